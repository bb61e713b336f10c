/*
 * Checks that datasets laid over fixed binary records turn record members into typed fields and
 * back. A row is filled either from a record or field by field, posted, and then read into a
 * buffer whose earlier content is known, so bytes that were skipped or wrongly changed show up.
 * The cases cover exact round trips, dates that cannot be shown, flags, floats, text limits,
 * reading without a row, and rows made of several records. The tests share no dataset, and each
 * sets up its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>



#include "platform/sys/literal.h"
#include "recordbytes.h"
#include "testdatasets.h"
#include "tests/packedvalue.h"
#include "tests/casename.h"

using namespace dstest;

namespace {

// Fills the header with values near the limits of their types, such as -32768, 32767 and
// 2147483647, beside accented texts and texts of full length. The dates must be ones the dataset
// accepts, because a refused date becomes null and would come back as 0, breaking the byte
// comparison.
szamlafej_rec SampleInvoiceHeader() {
    szamlafej_rec r;
    // The whole record is compared later, including the bytes behind the end of each text, so none
    // may be left undefined.
    std::memset(&r, 0, sizeof r);
    r.rogzitette = 3;
    r.rogzitesdatum = 20261216;
    r.rogzitesido = 143015;
    r.modositotta = -1;
    r.modositasdatum = 20240229;
    // No valid time of day, yet it must return unchanged, so this member has to travel as a plain
    // number.
    r.modositasido = 2147483647;
    r.allomanyjelleg = 1;
    r.allomanykod = 12;
    r.tetelszam = 100045;
    DS_SET_TEXT(r, szamlaszam, "SZ-2026/00012345");  // 16 characters: the whole member
    DS_SET_TEXT(r, vevokod, "V0017");
    DS_SET_TEXT(r, vevonev, "Kovács és Társa Kft."_cp);
    DS_SET_TEXT(r, iranyitoszam, "9021");
    DS_SET_TEXT(r, varos, "Győr"_cp);
    DS_SET_TEXT(r, kerulet, "II.");
    DS_SET_TEXT(r, utca, "Árpád"_cp);
    DS_SET_TEXT(r, kozttipus, "út"_cp);
    DS_SET_TEXT(r, hazszam, "12/B");
    DS_SET_TEXT(r, epulet, "C");
    DS_SET_TEXT(r, lepcsohaz, "2");
    DS_SET_TEXT(r, emelet, "3");
    DS_SET_TEXT(r, ajto, "14");
    DS_SET_TEXT(r, orszag, "Magyarország"_cp);
    r.fizmodkod = 2;
    r.teljesites = 20261231;
    r.kelt = 20270101;
    // The last day the dataset accepts; a date in 3001 would be read as null.
    r.hatarido = 30001231;
    DS_SET_TEXT(r, mnbkod, "EUR");
    r.arfolyam = 391.25;
    r.ertek = -123456.789;
    r.arszorzo = 1.1f;
    r.arformakod = 5;
    DS_SET_TEXT(r, partnerkod, "P00001");
    DS_SET_TEXT(r, partnernev, "Ügyfél Zrt."_cp);
    r.nyomtatva = 1;
    r.nyomtatasmodkod = 7;
    r.sztornirozva = -32768;
    r.stornosorszam = 99;
    r.gyujtoperiodus = 32767;
    r.gyujtvesorszam = 4;
    DS_SET_TEXT(r, ismallomanynev, "Havi");
    r.ismetles = 12;
    r.ismtetelszam = 8;
    r.afakulcs1 = 27.0f;
    r.afakulcs2 = 0.1f;
    r.afakulcs3 = -5.0f;
    return r;
}

}  // namespace

TEST(RecordDataset, InvoiceHeaderRoundTripIsByteExact) {
    TSzamlafejCDS ds(nullptr);
    ds.CreateDataSet();
    // Fields and descriptors must agree in number, since a descriptor ties a field to its place in
    // the record.
    ASSERT_EQ(ds.FieldCount(), 46);
    ASSERT_EQ(ds.descriptors().size(), 46u);
    szamlafej_rec in = SampleInvoiceHeader();
    AppendRecord(ds, in);

    struct Shown {
        const char* field;
        std::string text;
    };
    const Shown shown[] = {
        {"szamlaszam", "SZ-2026/00012345"},
        {"vevonev", "Kovács és Társa Kft."_cp},
        {"varos", "Győr"_cp},
        {"rogzitesdatum", "2026.12.16."},
        {"modositasdatum", "2024.02.29."},
        {"hatarido", "3000.12.31."},
        {"modositotta", "-1"},
        {"sztornirozva", "-32768"},
        {"tetelszam", "100045"},
    };
    for (const Shown& s : shown) {
        TField* f = ds.FieldByName(s.field);
        // Dates get a fixed pattern so that the expected text does not depend on the default date
        // format. The temporaries behind both c_str calls live until the string has been built
        // from them.
        std::string text = f->DataType() == ftDateTime ? FormatDateTime("yyyy.mm.dd.", f->AsDateTime()).c_str()
                                                      : f->AsString().c_str();
        EXPECT_EQ(text, s.text) << s.field;
    }
    EXPECT_EQ(ds.FieldByName("ertek")->AsFloat(), -123456.789);
    // A float member is widened to double, which gives about 1.10000002, so comparing with the
    // double 1.1 would fail.
    EXPECT_EQ(ds.FieldByName("arszorzo")->AsFloat(), static_cast<double>(1.1f));
    EXPECT_EQ(ds.FieldByName("szamlaszam")->Size, 16);
    EXPECT_EQ(ds.FieldByName("vevokod")->DisplayLabel(), "L_vevokod");

    szamlafej_rec out;
    // A byte that readRecord does not write stays 5A and shows in the hex text below.
    std::memset(&out, 0x5A, sizeof out);
    ASSERT_TRUE(ds.readRecord(&out, 0));
    EXPECT_EQ(Hex(&out, sizeof out), Hex(&in, sizeof in));
}

TEST(RecordDataset, RowToRecordGolden) {
    // A row set field by field, stored into a record buffer prefilled with 0xEE.
    TArutorzsCDS ds(nullptr);
    ds.CreateDataSet();
    ds.Append();
    // Four different bytes make the byte order visible: the lowest, 04, comes first in the record.
    ds.FieldByName("rogzitette")->SetAsInteger(0x01020304);
    // A date is stored as year * 10000 + month * 100 + day, here 20261216 or hex 01352960, which
    // appears below as 60293501.
    ds.FieldByName("rogzitesdatum")->SetAsDateTime(EncodeDate(2026, 12, 16));
    ds.FieldByName("mennyegyseg")->SetAsString("kg");
    ds.FieldByName("afakulcs")->SetAsFloat(0.5);
    ds.FieldByName("specialis")->SetAsInteger(2);
    ds.FieldByName("ketegyseges")->SetAsBoolean(true);
    ds.Post();  // the rest stays null
    arutorzs_rec out;
    std::memset(&out, 0xEE, sizeof out);
    ASSERT_TRUE(ds.readRecord(&out, 0));
    // Two hex digits stand for each byte, in the order of the members. The text adds up to 169
    // bytes with no gaps, and the first float starts at offset 130, so the record has no alignment
    // padding; adding or widening a member shifts all that follows.
    std::string expect = "04030201"  // rogzitette
                         "60293501"  // 20261216
                         "00000000" "00000000" "00000000" "00000000";  // null numbers and dates
    expect += std::string(34, '0');             // cikkszam: a null text clears its whole member
    expect += "00000000";                       // cikkcsoport
    expect += std::string(62, '0');             // nev
    expect += std::string(62, '0');             // idegennev
    expect += std::string(32, '0');             // itj
    expect += "6b670000000000";                 // "kg", its NUL and the rest of the member zeroed
    // 0.5f has the bits 3F000000, written lowest byte first.
    expect += "0000003f";                       // 0.5f
    expect += "00000000" "00000000" "00000000"; // null floats are 0.0
    expect += "00000000";                       // fkvtipus
    expect += "00" "00" "02" "01";              // termek, egyediazonosito (null: first byte 0), specialis, flag
    expect += std::string(14, '0');             // mennyegyseg2
    expect += "00000000" "00000000";            // szamlalo, nevezo
    EXPECT_EQ(Hex(&out, sizeof out), expect);
}

TEST(RecordDataset, VatTypeRoundTrip) {
    TAfatipusCDS ds(nullptr);
    ds.CreateDataSet();
    afatipus_rec in;
    std::memset(&in, 0, sizeof in);
    in.rogzitette = 1;
    in.rogzitesdatum = 20000101;
    in.afatipuskod = 27;
    DS_SET_TEXT(in, afatipusnev, "Általános kulcs"_cp);
    DS_SET_TEXT(in, fkvszamla, "467");
    in.fajta = 9;
    AppendRecord(ds, in);
    // The date left at 0 in the record becomes a null field, and the null is stored as 0 again,
    // which is why the byte comparison below still holds.
    EXPECT_TRUE(ds.FieldByName("modositasdatum")->IsNull());
    afatipus_rec out;
    std::memset(&out, 0x33, sizeof out);
    ASSERT_TRUE(ds.readRecord(&out, 0));
    EXPECT_EQ(Hex(&out, sizeof out), Hex(&in, sizeof in));
}

// One stored number and the date expected from it; year 0 marks a number that must give a null
// field.
struct DateCase {
    int32_t stored;
    int year, month, day;  // 0: a null field
};

class RecordDateTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(RecordDateTest, MemberToField) {
    const DateCase& c = GetParam();
    TAfatipusCDS ds(nullptr);
    ds.CreateDataSet();
    afatipus_rec rec;
    std::memset(&rec, 0, sizeof rec);
    rec.rogzitesdatum = c.stored;
    AppendRecord(ds, rec);
    TField* f = ds.FieldByName("rogzitesdatum");
    if (c.year == 0) {
        EXPECT_TRUE(f->IsNull()) << c.stored;
        afatipus_rec out;
        ds.readRecord(&out, 0);
        // A refused number is not kept: 20230229 goes in, and 0 comes back out.
        EXPECT_EQ(Val(out.rogzitesdatum), 0) << "a null date is stored as 0";
    } else {
        ASSERT_FALSE(f->IsNull()) << c.stored;
        // The exact comparison also proves that the field carries no time of day.
        EXPECT_EQ(f->AsDateTime().Val, EncodeDate(c.year, c.month, c.day).Val);
    }
}

// Years from 1000 to 3000 are accepted, both ends included. The refused numbers are February 29 of
// a common year, month 13, years 999 and 3001, zero, April 31, day 0, month 0 and a negative
// number.
INSTANTIATE_TEST_SUITE_P(Dates, RecordDateTest,
                         ::testing::Values(DateCase{20240229, 2024, 2, 29}, DateCase{20230229, 0, 0, 0},
                                           DateCase{19991301, 0, 0, 0}, DateCase{9990101, 0, 0, 0},
                                           DateCase{30010101, 0, 0, 0}, DateCase{0, 0, 0, 0},
                                           DateCase{20240431, 0, 0, 0}, DateCase{20240100, 0, 0, 0},
                                           DateCase{20240015, 0, 0, 0}, DateCase{-20240101, 0, 0, 0},
                                           DateCase{10000101, 1000, 1, 1}, DateCase{30001231, 3000, 12, 31}),
    [](const auto& info) {
        // GoogleTest wants unique names of letters, digits and underscores, so a negative number
        // such as -20240101 cannot be used as it is printed.
        const auto& p = info.param;
        return casename::Make(info.index, p.stored);
    });

// The two directions have different limits. Storing writes 999 * 10000 + 101 = 9990101 without
// complaint, while loading the same number refuses the year and leaves the field null.
TEST(RecordDataset, DateBeforeYear1000IsStoredButReadsBackNull) {
    TAfatipusCDS ds(nullptr);
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName("rogzitesdatum")->SetAsDateTime(EncodeDate(999, 1, 1));
    ds.Post();
    afatipus_rec rec;
    std::memset(&rec, 0, sizeof rec);
    ASSERT_TRUE(ds.readRecord(&rec, 0));
    EXPECT_EQ(Val(rec.rogzitesdatum), 9990101);
    // The record is written into the current row, so the row is put into edit state first and
    // posted afterwards.
    ds.Edit();
    ds.writeRecord(&rec, 0);
    ds.Post();
    EXPECT_TRUE(ds.FieldByName("rogzitesdatum")->IsNull());
}

TEST(RecordDataset, FloatFlagAndTextMembers) {
    TArutorzsCDS ds(nullptr);
    ds.CreateDataSet();
    arutorzs_rec in;
    std::memset(&in, 0, sizeof in);
    in.szamlalo = 0.1f;
    // Any flag value but 0 would do for true; the 2 shows that the original number is lost,
    // because true is stored back as 1.
    in.ketegyseges = 2;
    // The literal is six bytes and its closing NUL, which fills the member exactly.
    std::memcpy(in.mennyegyseg2, "AB\0XYZ", 7);  // bytes after the NUL are not text
    AppendRecord(ds, in);

    EXPECT_EQ(ds.FieldByName("szamlalo")->AsFloat(), static_cast<double>(0.1f));
    EXPECT_NE(ds.FieldByName("szamlalo")->AsFloat(), 0.1);
    EXPECT_TRUE(ds.FieldByName("ketegyseges")->AsBoolean());
    EXPECT_EQ(ds.FieldByName("mennyegyseg2")->AsString(), "AB");

    arutorzs_rec out;
    std::memset(&out, 0, sizeof out);
    ASSERT_TRUE(ds.readRecord(&out, 0));
    // Compares the bits, so the trip from float to double and back must be exact.
    EXPECT_EQ(std::memcmp(&out.szamlalo, &in.szamlalo, 4), 0);
    EXPECT_EQ(out.ketegyseges, 1);
    // The explicit length keeps the embedded NULs in the comparison. XYZ is gone because the field
    // held only "AB" and the rest of the member is zeroed.
    EXPECT_EQ(std::string(out.mennyegyseg2, 7), std::string("AB\0\0\0\0\0", 7));

    // a text member of char[7] holds at most 6 characters
    ds.Edit();
    // Eight characters are cut to six without an error, which leaves the seventh byte for the NUL.
    ds.FieldByName("mennyegyseg2")->SetAsString("ABCDEFGH");
    ds.Post();
    EXPECT_EQ(ds.FieldByName("mennyegyseg2")->AsString(), "ABCDEF");
    // Filling with x proves that the closing NUL is really written and was not there before.
    std::memset(&out, 'x', sizeof out);
    ds.readRecord(&out, 0);
    EXPECT_EQ(std::string(out.mennyegyseg2, 7), std::string("ABCDEF\0", 7));

    // a null text clears its whole member: nothing of an earlier text stays behind
    ds.Edit();
    ds.FieldByName("mennyegyseg2")->Clear();
    ds.Post();
    std::memset(&out, 'x', sizeof out);
    ds.readRecord(&out, 0);
    EXPECT_EQ(std::string(out.mennyegyseg2, 7), std::string(7, '\0'));
}

// Both calls must return false and leave the buffer alone, first with the dataset closed and then
// with it open but without a row. The loop at the end checks each byte, so a caller can keep
// defaults in the record.
TEST(RecordDataset, ReadRecordWithoutCurrentRow) {
    TAfatipusCDS ds(nullptr);
    afatipus_rec rec;
    std::memset(&rec, 0x11, sizeof rec);
    EXPECT_FALSE(ds.readRecord(&rec, 0)) << "closed";
    ds.CreateDataSet();
    EXPECT_FALSE(ds.readRecord(&rec, 0)) << "empty";
    for (size_t i = 0; i < sizeof rec; ++i) ASSERT_EQ(reinterpret_cast<unsigned char*>(&rec)[i], 0x11);
}

// A row made of two records of two module databases, as the search views build them.
class TwoPartCDS : public TRecCDS {
public:
    // Each part has its own descriptor list, and the offsets of its fields count from the start of
    // that part's record. A field added to the wrong list would read and write at an offset that
    // belongs to the other record.
    TwoPartCDS() : TRecCDS(nullptr) {
        FieldDescriptors* a = addRecordPart(10000, 0);  // gyujtotipus_rec of the system database
        addField(NewIntegerField("gyujtotipuskod", 0, this), offsetof(gyujtotipus_rec, gyujtotipuskod), 0, 0, "Kód"_a, a);
        addField(NewStringField("gyujtotipusnev", 31, this), offsetof(gyujtotipus_rec, gyujtotipusnev), 31, 1, "Név"_a, a);
        FieldDescriptors* b = addRecordPart(10002, 1);  // gyujtokod_rec of the parameter database
        addField(NewStringField("gyujtokod", 7, this), offsetof(gyujtokod_rec, gyujtokod), 7, 2, "Gyűjtőkód"_a, b);
        addField(NewDateTimeField("rogzitesdatum", 0, this), offsetof(gyujtokod_rec, rogzitesdatum), 0, 3, "Dátum"_a, b);
    }
};

TEST(RecordDataset, PartsAreChosenByKey) {
    TwoPartCDS ds;
    ASSERT_EQ(ds.partCount(), 2);
    // Table 10002 with database number 1 gives the key 110002, so the database number is part of
    // the key and the table number alone does not find the part.
    EXPECT_EQ(ds.partKeyAt(1), 110002);
    ds.CreateDataSet();

    gyujtotipus_rec type{};
    type.gyujtotipuskod = 4;
    DS_SET_TEXT(type, gyujtotipusnev, "Típus"_cp);
    gyujtokod_rec code{};
    DS_SET_TEXT(code, gyujtokod, "GY1");
    code.rogzitesdatum = 20260101;

    // Both records go into the same pending row, and a single Post completes it. Each writeRecord
    // fills only the fields of its own part.
    ds.Append();
    EXPECT_TRUE(ds.writeRecord(&type, 0));  // key 0: the first part
    EXPECT_TRUE(ds.writeRecord(&code, TRecCDS::partKey(10002, 1)));
    EXPECT_FALSE(ds.writeRecord(&code, 10002)) << "no part with this key";
    ds.Post();
    EXPECT_EQ(ds.FieldByName("gyujtotipuskod")->AsInteger(), 4);
    EXPECT_EQ(ds.FieldByName("gyujtokod")->AsString(), "GY1");
    EXPECT_FALSE(ds.FieldByName("rogzitesdatum")->IsNull());

    gyujtokod_rec back;
    std::memset(&back, 0, sizeof back);
    ASSERT_TRUE(ds.readRecord(&back, 110002));
    EXPECT_STREQ(back.gyujtokod, "GY1");
    EXPECT_EQ(Val(back.rogzitesdatum), 20260101);

    gyujtokod_rec untouched;
    std::memset(&untouched, 0x44, sizeof untouched);
    // Reading and writing differ here: writeRecord returns false for an unknown key, while
    // readRecord returns true and leaves the buffer as it was. The result alone does not tell a
    // caller that the record was filled.
    EXPECT_TRUE(ds.readRecord(&untouched, 999)) << "an unknown part is no failure";
    EXPECT_EQ(reinterpret_cast<unsigned char*>(&untouched)[0], 0x44);
}
