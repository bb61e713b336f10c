// The typed parameters (value by type in the audit members, defaults, merging), price forms,
// payment methods and collection codes of the parameter database; a parameter row refused on
// its way to the database leaves the database as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/sys/literal.h"
#include "recordbytes.h"
#include "testdatasets.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/param/arformacds.h"
#include "tervix/db/datasets/param/fizetesimodcds.h"
#include "tervix/db/datasets/param/gyujtokodcds.h"
#include "tervix/db/datasets/param/paramcds.h"
#include "tervix/db/datasets/recvalues.h"
#include "tervix/db/engine/dbwriters.h"
#include "tervix/db/engine/recselector.h"
#include "tests/packedvalue.h"
#include "tests/casename.h"

using namespace dstest;

namespace {

// Builds a parameter record in the layout the dataset stores: the audit members carry the payload,
// with the module in rogzitette, the type in rogzitesdatum, the value in rogzitesido and the right
// in modositasido. kod is fixed at 6001, so a test that needs several rows side by side has to set
// its own codes.
str50param_rec Param(int32_t type, int32_t value, const char* adat = "", int32_t jog = 0) {
    auto r = Zeroed<str50param_rec>();
    r.rogzitette = 6;
    r.rogzitesdatum = type;
    r.rogzitesido = value;
    r.modositasido = jog;
    r.kod = 6001;
    DS_SET_TEXT(r, adat, adat);
    return r;
}

// ---- record -> row by value type ----

struct ParamReadCase {
    int32_t type, value;
    const char* adat;
    const char* typedField;  // the field that shows the value; nullptr: none
    // Left empty when typedField is nullptr, because there is then no typed field to compare it
    // with.
    std::string typedText;
    // Expected text of the ertek field, which shows the value of each known type; "(null)" is what
    // FieldText gives for a null field.
    std::string ertek;
    int32_t storedBack;  // member 8 after the row is stored again
};

class ParamRead : public ::testing::TestWithParam<ParamReadCase> {};

// Takes one record into a row and out again, so a case fixes both how the members are read and
// what a later save makes of them.
TEST_P(ParamRead, TypedFieldAndTextThenBack) {
    const ParamReadCase& c = GetParam();
    TDBWParamCDS ds(nullptr);
    ds.CreateDataSet();
    AppendRecord(ds, Param(c.type, c.value, c.adat));
    EXPECT_EQ(ds.modul->AsInteger(), 6);
    EXPECT_EQ(ds.tipus->AsInteger(), c.type);
    // All four typed fields are visited, not just the expected one, so a value that also lands in
    // a second field fails the case.
    for (const char* name : {"egeszertek", "szamertek", "datumertek", "boolertek"}) {
        TField* f = ds.FieldByName(name);
        if (c.typedField && std::strcmp(name, c.typedField) == 0) EXPECT_EQ(FieldText(f), c.typedText) << name;
        else EXPECT_TRUE(f->IsNull()) << name;
    }
    EXPECT_EQ(FieldText(ds.ertek), c.ertek);

    auto out = Store(ds);
    ASSERT_TRUE(out);
    // The type number is kept even where the dataset knows no value for it: types 0 and 2 come
    // back as 0 and 2 although their value is dropped.
    EXPECT_EQ(Val(out->rogzitesdatum), c.type);
    EXPECT_EQ(Val(out->rogzitesido), c.storedBack);
    // Compares the whole array and not the string, because bytes left behind the terminator would
    // reach the stored record. Param starts from a zeroed record, so its adat is the expected
    // image: the text followed by zeros, or zeros alone when the type is not 1.
    EXPECT_EQ(Hex(out->adat, sizeof out->adat), Hex(Param(1, 0, c.type == 1 ? c.adat : "").adat, sizeof out->adat))
        << "adat holds the text of a text parameter only, zero-filled";
}

// Numbers of type 6 are scaled by 10000, so 123456 shows as 12,3456 and -1 as -0,0001. A logical 2
// reads as True and is stored back as 1. Dates are year, month and day in one number: 20240229
// exists, while 20230229 does not, so it reads as null and is stored back as 0. A text parameter
// drops its number, 99 becoming 0, and types 2 and 0 lose both value and text.
INSTANTIATE_TEST_SUITE_P(
    Tipus, ParamRead,
    ::testing::Values(ParamReadCase{1, 0, "C:\\logo\\ceg.bmp", nullptr, "", "C:\\logo\\ceg.bmp", 0},
                      ParamReadCase{1, 99, "", nullptr, "", "(null)", 0},
                      ParamReadCase{3, -42, "", "egeszertek", "-42", "-42", -42},
                      ParamReadCase{5, 2, "", "boolertek", "True", "True", 1},
                      ParamReadCase{5, 0, "", "boolertek", "False", "False", 0},
                      ParamReadCase{6, 123456, "", "szamertek", "12,3456", "12,3456", 123456},
                      ParamReadCase{6, -1, "", "szamertek", "-0,0001", "-0,0001", -1},
                      ParamReadCase{11, 20240229, "", "datumertek", "2024.02.29", "2024.02.29", 20240229},
                      ParamReadCase{11, 20230229, "", nullptr, "", "(null)", 0},
                      ParamReadCase{11, 0, "", nullptr, "", "(null)", 0},
                      ParamReadCase{2, 77, "szöveg", nullptr, "", "(null)", 0},
                      ParamReadCase{0, 5, "", nullptr, "", "(null)", 0}),
    [](const auto& info) {
        // Googletest wants distinct names made of letters, digits and underscores, so a text such
        // as a path cannot serve as a name unchanged; the name is built from the index and the
        // values of the case.
        const auto& p = info.param;
        return casename::Make(info.index, p.type, p.value, p.adat);
    });

// A right is accepted from 0 to 63. Both neighbours of that range, -1 and 64, show as 0, while the
// limits themselves pass unchanged.
TEST(ParamRead, RightOutsideItsRangeReadsAsZero) {
    TDBWParamCDS ds(nullptr);
    ds.CreateDataSet();
    const struct {
        int32_t stored, shown;
    } cases[] = {{64, 0}, {-1, 0}, {63, 63}, {0, 0}, {31, 31}};
    // kod is the field that FindKey searches in the merge tests below, so each row gets a number
    // of its own instead of the 6001 set by Param.
    int kod = 1;
    for (const auto& c : cases) {
        auto r = Param(3, 1, "", c.stored);
        r.kod = kod++;
        AppendRecord(ds, r);
        EXPECT_EQ(ds.jog->AsInteger(), c.shown) << c.stored;
    }
}

// ---- row -> record: numbers, dates, texts ----

TEST(ParamWrite, EmptyDateIsZeroAndRowWithoutTypeStoresNothing) {
    // The date field is never set before the first Post, so it is null. A TDateTime of 0 means 30
    // December 1899, which is why a null date has to be told apart before it is converted.
    TDBWParamCDS ds(nullptr);
    ds.CreateDataSet();
    ds.Append();
    ds.kod->SetAsInteger(1);
    ds.tipus->SetAsInteger(kParamDate);
    ds.Post();
    auto out = Store(ds);
    ASSERT_TRUE(out);
    EXPECT_EQ(Val(out->rogzitesido), 0) << "an empty date is 0, not 18991230";
    EXPECT_EQ(Val(out->modositasdatum), 0);

    ds.Edit();
    // The same row then gets a real date, which shows that the 0 above came from the null field
    // and not from the type.
    ds.datumertek->SetAsDateTime(EncodeDate(2026, 12, 16));
    ds.Post();
    EXPECT_EQ(Val(Store(ds)->rogzitesido), 20261216);

    // a row without a type: value 0, empty text, whatever the typed fields hold
    ds.Edit();
    // With the type cleared, nothing says which field holds the value. datumertek still has the
    // date from the step before and egeszertek, ertek and adat are filled here, yet the record
    // must come out with type 0, value 0 and no text.
    ds.tipus->Clear();
    ds.egeszertek->SetAsInteger(5);
    ds.ertek->SetAsString("x");
    ds.adat->SetAsString("y");
    ds.Post();
    out = Store(ds);
    ASSERT_TRUE(out);
    EXPECT_EQ(Val(out->rogzitesdatum), 0);
    EXPECT_EQ(Val(out->rogzitesido), 0);
    // Hex gives two digits per byte, so a fully zeroed adat is a string of twice its size in
    // zeros.
    EXPECT_EQ(Hex(out->adat, sizeof out->adat), std::string(2 * sizeof out->adat, '0'));
}

// Fifty characters are the longest text that fits: they take bytes 0 to 49 and the terminator
// takes byte 50. The text is typed into ertek and not into adat, so this also shows that ertek is
// the source of the stored text for a text parameter.
TEST(ParamWrite, TextOfFiftyCharactersFits) {
    TDBWParamCDS ds(nullptr);
    ds.CreateDataSet();
    ds.Append();
    ds.kod->SetAsInteger(6201);
    ds.modul->SetAsInteger(6);
    ds.tipus->SetAsInteger(kParamText);
    ds.jog->SetAsInteger(15);
    ds.ertek->SetAsString(std::string(50, 'a').c_str());
    ds.Post();
    auto out = Store(ds);
    ASSERT_TRUE(out);
    EXPECT_EQ(std::string(out->adat), std::string(50, 'a'));
    EXPECT_EQ(out->adat[50], 0);
    EXPECT_EQ(Val(out->rogzitette), 6);
    EXPECT_EQ(Val(out->modositasido), 15);
}

// ---- defaults ----

struct InitCase {
    int type;
    const char* text;  // nullptr: absent
    // Expected number in the record; unused when the case is refused, as is adat below.
    int32_t value;
    const char* adat;
    bool refused;
};

class InitParam : public ::testing::TestWithParam<InitCase> {};

// Checks the conversion of a default text into a record. An accepted text has to set each member,
// a refused one has to throw before the first byte is written.
TEST_P(InitParam, ValueFromTheDefaultText) {
    const InitCase& c = GetParam();
    str50param_rec r;
    // A pattern that none of the expected values contains: a member that InitParamRec forgets
    // keeps 0x77 and fails its comparison, and after a refusal the record can be compared byte by
    // byte with this state.
    std::memset(&r, 0x77, sizeof r);
    const std::string before = Bytes(r);
    if (c.refused) {
        try {
            // Number 201 of module 6 gives code 6 * 1000 + 201 = 6201, the code that the message
            // must name so that the faulty entry can be found.
            InitParamRec(&r, 201, 6, c.type, c.text, 15);
            ADD_FAILURE() << "accepted: " << (c.text ? c.text : "(absent)");
        } catch (const ERecordValueError& e) {
            EXPECT_NE(std::string(e.Message.c_str()).find("Paraméter 6201"_cp), std::string::npos) << e.Message.c_str();
        }
        // The record belongs to the caller, so a refusal must not leave it partly filled.
        EXPECT_EQ(Bytes(r), before);
        return;
    }
    InitParamRec(&r, 201, 6, c.type, c.text, 15);
    EXPECT_EQ(Val(r.kod), 6201);
    EXPECT_EQ(Val(r.rogzitette), 6);
    EXPECT_EQ(Val(r.rogzitesdatum), c.type);
    EXPECT_EQ(Val(r.rogzitesido), c.value);
    EXPECT_EQ(Val(r.modositotta), 0);
    EXPECT_EQ(Val(r.modositasdatum), 0);
    EXPECT_EQ(Val(r.modositasido), 15);
    // Also proves the zeros behind the text, since the record started out full of 0x77.
    EXPECT_EQ(Hex(r.adat, sizeof r.adat), Hex(Param(1, 0, c.adat).adat, sizeof r.adat));
}

// InitCase keeps plain pointers into these strings, so they need static lifetime: a local or
// temporary string would be gone by the time the test reads its case.
const std::string k260(260, 'x');
const std::string k51(51, 'y');
const std::string k50(50, 'z');

// Unreadable logical, integer and number texts fall back to 0: "igen", "4x" and "abc". Values that
// are readable but impossible are refused: 300000 would need 3000000000 after scaling, above the
// 2147483647 of a 32-bit member, 30 February does not exist, and 51 characters leave no room for
// the terminator. "0,00005" is half a unit of the fourth decimal and rounds up to 1. An unknown
// type 9 yields 0 without a refusal.
INSTANTIATE_TEST_SUITE_P(
    Defaults, InitParam,
    ::testing::Values(InitCase{kParamLogical, "True", 1, "", false}, InitCase{kParamLogical, "1", 1, "", false},
                      InitCase{kParamLogical, "igen", 0, "", false}, InitCase{kParamLogical, nullptr, 0, "", false},
                      InitCase{kParamInteger, "42", 42, "", false}, InitCase{kParamInteger, "4x", 0, "", false},
                      InitCase{kParamInteger, nullptr, 0, "", false},
                      InitCase{kParamNumber, "12,3456", 123456, "", false},
                      InitCase{kParamNumber, "0,00005", 1, "", false}, InitCase{kParamNumber, "abc", 0, "", false},
                      InitCase{kParamNumber, "300000", 0, "", true}, InitCase{kParamDate, "0", 0, "", false},
                      InitCase{kParamDate, "", 0, "", false}, InitCase{kParamDate, nullptr, 0, "", false},
                      InitCase{kParamDate, "2026.12.16", 20261216, "", false},
                      InitCase{kParamDate, "2026.02.30", 0, "", true},
                      InitCase{kParamText, "C:\\logo.bmp", 0, "C:\\logo.bmp", false},
                      InitCase{kParamText, k50.c_str(), 0, k50.c_str(), false},
                      InitCase{kParamText, k51.c_str(), 0, "", true}, InitCase{kParamText, k260.c_str(), 0, "", true},
                      InitCase{kParamText, nullptr, 0, "", false}, InitCase{9, "5", 0, "", false}),
    [](const auto& info) {
        const auto& p = info.param;
        return casename::Make(info.index, p.type, p.text);
    });

// Builds a table entry of module 6. The entry is zeroed first and strncpy leaves the last byte
// alone, so defaultValue is terminated even when the text is too long and gets cut.
ParamDefault Default(int number, int type, const char* value, int right = 7) {
    ParamDefault d{};
    d.number = number;
    d.module = 6;
    d.type = type;
    std::strncpy(d.defaultValue, value, sizeof d.defaultValue - 1);
    d.right = right;
    return d;
}

// The table has no length argument: the entry with number 0 ends it, so the "never" entry behind
// it must not become a row. Each table passed to FillParamDefaults needs such an end entry.
TEST(FillParamDefaults, OneRowPerEntryUpToTheEnd) {
    const ParamDefault table[] = {Default(1, kParamInteger, "3"), Default(2, kParamLogical, "True"),
                                  Default(3, kParamNumber, "0,5"), Default(4, kParamText, "Számla"_cp),
                                  Default(0, kParamText, "ignored"), Default(5, kParamText, "never")};
    TDBWParamCDS ds(nullptr);
    ds.CreateDataSet();
    // This row has the code of the first table entry, 6001, so a fill that did not empty the
    // dataset would show in the count or in the value.
    AppendRecord(ds, Param(3, 1));  // emptied first
    FillParamDefaults(&ds, table);
    ASSERT_EQ(ds.RecordCount(), 4);
    ds.First();
    EXPECT_EQ(ds.kod->AsInteger(), 6001);
    EXPECT_EQ(ds.egeszertek->AsInteger(), 3);
    ds.Next();
    EXPECT_TRUE(ds.boolertek->AsBoolean());
    ds.Next();
    EXPECT_EQ(ds.szamertek->AsFloat(), 0.5);
    ds.Next();
    EXPECT_EQ(ds.ertek->AsString(), "Számla"_a);
    EXPECT_EQ(ds.jog->AsInteger(), 7);

    // With the end entry in first place nothing is added, but the four rows of the previous fill
    // still have to go.
    const ParamDefault empty[] = {Default(0, kParamText, "")};
    FillParamDefaults(&ds, empty);
    EXPECT_EQ(ds.RecordCount(), 0);
}

// The second entry is no date, so the fill stops there: the first row stays, the third entry is
// not reached, and the dataset is back in browse state, with no appended row left open for a later
// Post to save.
TEST(FillParamDefaults, RefusedEntryLeavesNoHalfRow) {
    ParamDefault table[] = {Default(1, kParamInteger, "3"), Default(2, kParamDate, "nem dátum"_cp),
                            Default(3, kParamInteger, "4"), Default(0, 0, "")};
    TDBWParamCDS ds(nullptr);
    ds.CreateDataSet();
    EXPECT_THROW(FillParamDefaults(&ds, table), ERecordValueError);
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.RecordCount(), 1);
}

class MergeParams : public ::testing::Test {
protected:
    // Source holds 6001 = 1, 6002 = 2 and a row of module 7; target holds 6001 = 99 alone. Code
    // 6001 therefore shows the conflict, 6002 the missing key and module 7 the row to be passed
    // over.
    void SetUp() override {
        source.CreateDataSet();
        target.CreateDataSet();
        FillParamDefaults(&source, defaults);
        auto mine = Param(3, 99);
        mine.kod = 6001;
        AppendRecord(target, mine);
    }
    // Moves the target to the row it finds, so a test cannot count on the position it had before
    // the call.
    int valueOf(int kod) {
        EXPECT_TRUE(target.FindKey({Variant(kod)})) << kod;
        return target.egeszertek->AsInteger();
    }
    // The module 7 entry is written out member by member because Default always sets module 6.
    ParamDefault defaults[4] = {Default(1, kParamInteger, "1"), Default(2, kParamInteger, "2"),
                                {3, 7, kParamInteger, "3", "", 0}, Default(0, 0, "")};
    TDBWParamCDS source{nullptr}, target{nullptr};
};

// The result tells whether anything changed: true when 6002 was added, false on the second run,
// when there is nothing left to add.
TEST_F(MergeParams, WithoutOverwriteOnlyMissingKeysAreAdded) {
    EXPECT_TRUE(MergeModuleParams(&target, &source, 6, false));
    EXPECT_EQ(target.RecordCount(), 2) << "the row of module 7 is not copied";
    EXPECT_EQ(valueOf(6001), 99) << "an existing row stays as it is";
    EXPECT_EQ(valueOf(6002), 2);
    EXPECT_FALSE(MergeModuleParams(&target, &source, 6, false)) << "every key already present";
}

TEST_F(MergeParams, WithOverwriteExistingRowsTakeTheSource) {
    // Here the 99 is replaced by the 1 of the source, where the test without overwriting keeps it.
    EXPECT_TRUE(MergeModuleParams(&target, &source, 6, true));
    EXPECT_EQ(valueOf(6001), 1);
    EXPECT_EQ(valueOf(6002), 2);
    EXPECT_FALSE(MergeModuleParams(&target, &source, 8, true)) << "no row of that module";
}

// ---- price forms ----

struct PriceFormCase {
    // Named by byte offset, as the audit names say nothing of the content here: the member at 4
    // holds the currency, the one at 16 the start of validity and the one at 20 its end.
    int32_t member4, member16, member20;
    std::string devizanem, datumtol, datumig;
};

class PriceFormRead : public ::testing::TestWithParam<PriceFormCase> {};

TEST_P(PriceFormRead, CurrencyAndValidity) {
    const PriceFormCase& c = GetParam();
    TDBWArformaCDS ds(nullptr);
    ds.CreateDataSet();
    auto r = Zeroed<arforma_rec>();
    r.rogzitesdatum = c.member4;
    r.modositasdatum = c.member16;
    r.modositasido = c.member20;
    AppendRecord(ds, r);
    EXPECT_EQ(FieldText(ds.devizanem), c.devizanem);
    EXPECT_EQ(FieldText(ds.datumtol), c.datumtol);
    EXPECT_EQ(FieldText(ds.datumig), c.datumig);
}

// Dates count from 1970.01.01 to 2999.12.31; the days just outside, 19691231 and 30000101, read as
// null, as does the nonexistent 20230229. A currency is three characters and a zero byte: "EURO"
// has a fourth character, "HU" lacks the third and "eu1" contains a digit. "a[z" passes, '[' lying
// between 'Z' and 'a' in ASCII.
INSTANTIATE_TEST_SUITE_P(
    Arforma, PriceFormRead,
    ::testing::Values(PriceFormCase{Chars4("EUR"), 19700101, 29991231, "EUR", "1970.01.01", "2999.12.31"},
                      PriceFormCase{20100101, 19691231, 30000100, "(null)", "(null)", "(null)"},  // an old creation date
                      PriceFormCase{Chars4("EURO"), 20240229, 20230229, "(null)", "2024.02.29", "(null)"},
                      PriceFormCase{Chars4("eu1"), 0, 18991230, "(null)", "(null)", "(null)"},
                      PriceFormCase{Chars4("a[z"), 30000101, 0, "a[z", "(null)", "(null)"},
                      PriceFormCase{Chars4("HU"), 0, 0, "(null)", "(null)", "(null)"}),
    [](const auto& info) {
        const auto& p = info.param;
        return casename::Make(info.index, p.member4, p.devizanem);
    });

TEST(PriceFormWrite, EmptyDatesAreZeroAndTheCurrencyIsPacked) {
    TDBWArformaCDS ds(nullptr);
    ds.CreateDataSet();
    ds.Append();
    ds.arformakod->SetAsInteger(1);
    ds.pontossag->SetAsInteger(4);
    ds.devizanem->SetAsString("EUR");
    ds.Post();
    auto out = Store(ds);
    ASSERT_TRUE(out);
    EXPECT_EQ(Val(out->modositasdatum), 0) << "an empty datumtol is 0, not 18991230";
    EXPECT_EQ(Val(out->modositasido), 0);
    EXPECT_EQ(Val(out->rogzitesido), 4);
    // The bytes of E, U and R followed by a zero, in memory order; the number itself would depend
    // on the byte order of the machine.
    EXPECT_EQ(Hex(&out->rogzitesdatum, 4), "45555200");

    ds.Edit();
    ds.devizanem->SetAsString("EURO");
    ds.datumtol->SetAsDateTime(EncodeDate(2026, 1, 1));
    ds.Post();
    out = Store(ds);
    ASSERT_TRUE(out);
    EXPECT_EQ(Hex(&out->rogzitesdatum, 4), "4555524f");
    EXPECT_EQ(Val(out->modositasdatum), 20260101);
    ds.Edit();
    // writeRecord goes from the record into the row, and needs the row in edit state; the stored
    // bytes replace the "EURO" typed before.
    ds.writeRecord(&*out, 0);
    ds.Post();
    EXPECT_TRUE(ds.devizanem->IsNull()) << "four characters are stored but read back empty";
}

// ---- payment methods ----

struct PaymentCase {
    int tipus;
    bool gyakori;
    int32_t stored;  // -1: refused
};

class PaymentWrite : public ::testing::TestWithParam<PaymentCase> {};

// The stored number is the type plus 64 for a frequent method, so type 7 gives 71 and type 2 gives
// 66. A type outside 0 to 7 would spill into other bits, 66 for instance reading back as a
// frequent type 2, so the row is refused instead.
TEST_P(PaymentWrite, TypeInThreeBitsAndFrequentInBitSix) {
    const PaymentCase& c = GetParam();
    TDBWFizetesimodCDS ds(nullptr);
    ds.CreateDataSet();
    ds.Append();
    ds.tipus->SetAsInteger(c.tipus);
    ds.gyakori->SetAsBoolean(c.gyakori);
    ds.Post();
    auto out = Store(ds);
    if (c.stored == -1) {
        EXPECT_FALSE(out) << c.tipus;
        return;
    }
    ASSERT_TRUE(out);
    EXPECT_EQ(Val(out->rogzitesido), c.stored);
    ds.Edit();
    ds.writeRecord(&*out, 0);
    ds.Post();
    EXPECT_EQ(ds.tipus->AsInteger(), c.tipus);
    EXPECT_EQ(ds.gyakori->AsBoolean(), c.gyakori);
}

INSTANTIATE_TEST_SUITE_P(Fizetesimod, PaymentWrite,
                         ::testing::Values(PaymentCase{0, false, 0}, PaymentCase{7, true, 71},
                                           PaymentCase{2, true, 66}, PaymentCase{1, false, 1},
                                           PaymentCase{9, false, -1}, PaymentCase{66, false, -1},
                                           PaymentCase{-1, true, -1}),
    [](const auto& info) {
        const auto& p = info.param;
        return casename::Make(info.index, p.tipus, p.gyakori);
    });

// Reading masks where writing refuses: 9 is 8 + 1 and shows type 1, 127 and -1 have the low three
// bits and bit six set and show a frequent type 7.
TEST(PaymentRead, StoredTypeNineAndSixtySix) {
    TDBWFizetesimodCDS ds(nullptr);
    ds.CreateDataSet();
    const struct {
        int32_t stored;
        int tipus;
        bool gyakori;
    } cases[] = {{9, 1, false}, {66, 2, true}, {127, 7, true}, {-1, 7, true}};
    int kod = 1;
    for (const auto& c : cases) {
        auto r = Zeroed<fizetesimod_rec>();
        r.fizetesimodkod = kod++;
        r.rogzitesido = c.stored;
        AppendRecord(ds, r);
        EXPECT_EQ(ds.tipus->AsInteger(), c.tipus) << c.stored;
        EXPECT_EQ(ds.gyakori->AsBoolean(), c.gyakori) << c.stored;
    }
}

// ---- collection codes ----

class CollectionTypeNames : public ::testing::Test {
protected:
    void SetUp() override {
        types.CreateDataSet();
        codes.CreateDataSet();
        for (auto [type, name] : {std::pair{4, "Vevő"_cp}, std::pair{5, "Partner"}}) {
            auto r = Zeroed<gyujtotipus_rec>();
            r.gyujtotipuskod = type;
            DS_SET_TEXT(r, gyujtotipusnev, name);
            AppendRecord(types, r);
        }
        // One code for each outcome of the lookup: type 0 means no type, 5 is in the type list and
        // 7 is not.
        for (auto [type, code] : {std::pair{0, "A"}, std::pair{5, "B"}, std::pair{7, "C"}}) {
            auto r = Zeroed<gyujtokod_rec>();
            r.gyujtotipuskod = type;
            DS_SET_TEXT(r, gyujtokod, code);
            AppendRecord(codes, r);
        }
        codes.First();
        codes.Next();  // on B
        types.First();  // on 4
    }
    // Walks the codes to the end and leaves them there, so a test that relies on the position has
    // to set it again.
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (codes.First(); !codes.Eof(); codes.Next()) out.push_back(FieldText(codes.gyujtotipusnev));
        return out;
    }
    TDBWGyujtotipusCDS types{nullptr};
    TDBWGyujtokodCDS codes{nullptr};
};

// A type of 0 leaves the name empty, and an unknown type shows its number with a question mark.
// Both datasets are walked or searched during the fill, so the rows they stood on, B and 4, must
// be current again afterwards.
TEST_F(CollectionTypeNames, EveryRowAndBothPositionsKept) {
    for (int mode : {0, 2}) {
        FillGyujtotipusNev(&codes, &types, mode);
        EXPECT_EQ(codes.gyujtokod->AsString(), "B");
        EXPECT_EQ(types.gyujtotipuskod->AsInteger(), 4);
        EXPECT_EQ(names(), (std::vector<std::string>{"(null)", "Partner", "7?"})) << mode;
        codes.First();
        codes.Next();
    }
}

// Mode 1 works on the row that the caller has already put into edit state and neither posts it nor
// moves away. A and B keep their null names, although B has a known type.
TEST_F(CollectionTypeNames, CurrentRowOnly) {
    codes.Last();  // C, type 7
    codes.Edit();
    FillGyujtotipusNev(&codes, &types, 1);
    EXPECT_EQ(codes.State(), dsEdit) << "the caller posts";
    codes.Post();
    EXPECT_EQ(names(), (std::vector<std::string>{"(null)", "(null)", "7?"}));
}

// ---- through the database ----

using ParamStore = CDSRecStore<str50param_rec, 10014>;
using ParamSelector = TypedRecSelector<int32_t, 10014, 14006, ByteStructManipL>;

class ParamDatabase : public ParamDbTest {};

// Sends the rows through the real record store: create_rec takes them from the source dataset, the
// selector brings them back into an empty one. The number travels as 123456 and the date as
// 20261216, so the typed fields of the target have to be rebuilt from the stored form.
TEST_F(ParamDatabase, TypedRowsWrittenAndReadBack) {
    const ParamDefault table[] = {Default(1, kParamNumber, "12,3456"), Default(2, kParamDate, "2026.12.16"),
                                  Default(3, kParamText, "Bolt"), Default(0, 0, "")};
    TDBWParamCDS source(nullptr);
    source.CreateDataSet();
    FillParamDefaults(&source, table);
    ParamStore writer(&source);
    ASSERT_EQ(create_rec(writer, true, nullptr, db), 0);

    TDBWParamCDS target(nullptr);
    target.CreateDataSet();
    ParamStore reader(&target);
    // The limits cover all codes from 0 up to the largest 32-bit number, so the count below is
    // that of the whole table.
    ParamSelector all(0, 0x7FFFFFFF);
    ASSERT_EQ(RecSelector::select(all, reader, true, db), 0);
    ASSERT_EQ(target.RecordCount(), 3);
    ASSERT_TRUE(target.FindKey({6001}));
    EXPECT_EQ(target.szamertek->AsFloat(), 12.3456);
    ASSERT_TRUE(target.FindKey({6002}));
    EXPECT_EQ(sys::DateToLong(target.datumertek->AsDateTime()), 20261216);
    ASSERT_TRUE(target.FindKey({6003}));
    EXPECT_EQ(target.ertek->AsString(), "Bolt");
}

// The first row, 1.5, is valid and 1e9 is too large for a number with four decimals. As the
// refusal comes only at the second row, the first must be taken back too, which the second
// selection confirms with an empty target.
TEST_F(ParamDatabase, RefusedRowStoresNothing) {
    TDBWParamCDS source(nullptr);
    source.CreateDataSet();
    for (int kod : {6001, 6002}) {
        source.Append();
        source.kod->SetAsInteger(kod);
        source.tipus->SetAsInteger(kParamNumber);
        source.szamertek->SetAsFloat(kod == 6002 ? 1e9 : 1.5);
        source.Post();
    }
    ParamStore writer(&source);
    EXPECT_EQ(create_rec(writer, true, nullptr, db), kMissingRecord);

    TDBWParamCDS target(nullptr);
    target.CreateDataSet();
    ParamStore reader(&target);
    ParamSelector all(0, 0x7FFFFFFF);
    ASSERT_EQ(RecSelector::select(all, reader, true, db), 0);
    EXPECT_EQ(target.RecordCount(), 0) << "the row before the refused one is not kept either";
}

// The same 'K' is what MarkUgyintezoRows puts into iranyitoszam, so the mark and this filter text
// have to change together.
TEST(ContactFilter, SelectsSitesMarkedK) { EXPECT_EQ(UgyintezoFilter, "iranyitoszam = 'K'"); }

}  // namespace
