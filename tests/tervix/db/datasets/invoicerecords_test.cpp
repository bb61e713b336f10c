// The record datasets of the invoice database and the invoice logo block: records written byte
// by byte at their stored offsets become rows whose stored and derived fields show the values,
// and the rows give back the same bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sys/literal.h"
#include "recordbytes.h"
#include "testdatasets.h"
#include "tervix/db/datasets/szamla/nyomtatasimodcds.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/db/datasets/szamla/szamlafejcds.h"
#include "tervix/db/datasets/szamla/szamlakepcds.h"
#include "tervix/db/datasets/szamla/szamlatetelcds.h"

using namespace dstest;

namespace {

// A stored record built from offsets and values alone.
class Golden {
public:
    // The buffer has its final size from the start. A fill other than zero makes bytes that nobody
    // writes recognisable in a comparison.
    explicit Golden(size_t size, char fill = 0) : b_(size, fill) {}
    Golden& i32(size_t at, int32_t v) { return put(at, v); }
    Golden& i16(size_t at, int16_t v) { return put(at, v); }
    Golden& f64(size_t at, double v) { return put(at, v); }
    Golden& f32(size_t at, float v) { return put(at, v); }
    // The closing zero is written too, so a text takes one byte more than its length. The bytes
    // after that zero keep the fill.
    Golden& text(size_t at, const std::string& t) {
        std::memcpy(&b_.at(at), t.data(), t.size());
        b_.at(at + t.size()) = 0;
        return *this;
    }
    // Replaces n bytes by n bytes, so later offsets do not shift.
    Golden& fill(size_t at, size_t n, char c) {
        b_.replace(at, n, n, c);
        return *this;
    }
    const std::string& bytes() const { return b_; }

private:
    // The value's type decides how many bytes are written, which is why the callers go through
    // i32, i16, f64 and f32. Copying by memcpy also allows unaligned offsets such as the double at
    // 241 of the header.
    template <class T>
    Golden& put(size_t at, T v) {
        EXPECT_LE(at + sizeof v, b_.size());
        std::memcpy(&b_.at(at), &v, sizeof v);
        return *this;
    }
    std::string b_;
};

struct GoldenCase {
    const char* name;
    // A factory and not a dataset, so the static table holds no live datasets and each test makes
    // its own.
    std::function<std::unique_ptr<TRecCDS>()> make;
    size_t size;  // the stored record's size
    std::string record;
    // The fields whose displayed text is checked, a selection of the row; the fields member below
    // holds the full field count.
    std::vector<Shown> shown;
    int fields;
    const char* index;
    const char* indexFields;
    TIndexOptions options;
};

template <class DS>
std::function<std::unique_ptr<TRecCDS>()> Make() {
    // The dataset gets no owner, so the unique_ptr alone frees it. It does so through TRecCDS,
    // which therefore needs a virtual destructor.
    return [] { return std::unique_ptr<TRecCDS>(new DS(nullptr)); };
}

constexpr TIndexOptions kPU = ixPrimary | ixUnique;

// The fields are packed without padding. The distance to the next offset is a text's room
// including its zero: the number at 36 ends before 53, so it holds at most 16 characters. The
// integer at 261 feeds two fields of the row, arformakod as the number 20261214 and szamvitelitelj
// as the date 2026.12.14.
std::string Header() {
    return Golden(360)
        .i32(0, 7).i32(4, 20261216).i32(8, 101500).i32(12, 8).i32(16, 20261217).i32(20, 93000)
        .i32(24, 1).i32(28, 5).i32(32, 42)
        .text(36, "SZ-2026/0042").text(53, "V001").text(60, "Kovács és Társa Kft."_cp).text(91, "1051")
        .text(102, "Budapest").text(123, "V.").text(129, "Nádor"_cp).text(160, "utca").text(168, "16")
        .text(176, "A").text(180, "2").text(186, "3").text(190, "12").text(194, "Magyarország"_cp)
        .i32(220, 2).i32(224, 20261215).i32(228, 20261216).i32(232, 20261231).text(236, "EUR")
        .f64(241, 395.12).f64(249, 1270.0).f32(257, 1.5f).i32(261, 20261214)
        .text(265, "U01").text(272, "Ügynök Ödön"_cp).i16(303, 3).i32(305, 4).i16(309, 2).i32(311, 0)
        .i16(315, 2).i32(317, 9).text(321, "Havi").i16(342, 7).i32(344, 99)
        .f32(348, 27.0f).f32(352, 5.0f).f32(356, 18.0f)
        .bytes();
}

// The postal part from 94 onwards has the same widths as the one starting at 91 in the header: 11,
// 21, 6, 31, 8, 8, 4, 6, 4, 4 and 26 bytes.
std::string Address() {
    return Golden(223)
        .i32(0, 1).i32(4, 5).i32(8, 0).text(12, "Minta Bank").text(53, "Bankszámla"_cp).text(94, "1051")
        .text(105, "Budapest").text(126, "V.").text(132, "Kossuth Lajos"_cp).text(163, "tér"_cp)
        .text(171, "1-3").text(179, "B").text(183, "IV").text(189, "2").text(193, "5").text(197, "Magyarország"_cp)
        .bytes();
}

// The postal widths are those of the address again, but the last 26 bytes, where the address has
// its country, are not carried. The 0x5A filling there has to survive the way back. The record has
// no key at its front, so the row's allomanyjelleg is null. Empty texts show as null too, as
// kerulet does, and the text at 191 appears under both tbszam and bankswift.
std::string Company() {
    return Golden(254)
        .text(0, "Minta Kereskedő Kft."_cp).text(31, "6720").text(42, "Szeged").text(63, "").text(69, "Kárász"_cp)
        .text(100, "utca").text(108, "9").text(116, "").text(120, "").text(126, "1").text(130, "2")
        .fill(134, 26, 0x5A)  // not carried: left as the buffer held it
        .text(160, "OTP Bank Nyrt.").text(191, "OTPVHUHB").text(207, "12345678-2-06").text(223, "11773016-01234567")
        .bytes();
}

// The 12 at offset 0 shows up in two fields of the row, rogzitette and szamlaszamforma. No number
// 4 is written anywhere, so the expected tombtipus of 4 has to be derived from other values.
std::string Pad() {
    std::string pad = Golden(111)
        .i32(0, 12).i32(4, 3).i32(8, 117).i32(12, 5).i32(24, 1).i32(28, 5)
        .text(32, "Budapesti tömb"_cp).text(58, "311").text(65, "911").text(72, "BP")
        .i32(79, 100).i32(83, 1).i32(87, 2).i32(91, 27).i16(95, 2).i16(97, 5).i16(99, 1).i16(101, 5)
        .i16(103, 10).i16(105, 0x0301).i32(107, 1)
        .bytes();
    // text() would not do here: its closing zero would be a fifth byte and land at 20, where the
    // currency begins.
    std::memcpy(&pad[16], "2026", 4);  // the period, four characters
    std::memcpy(&pad[20], "EUR", 4);   // the currency, with its zero byte
    return pad;
}

// The last 12 bytes hold three values in one text separated by semicolons. The row splits them:
// afatipus 27, arforma 1 and devnem EUR.
std::string Item() {
    std::string item = Golden(165)
        .i32(0, 1).i32(4, 5).i32(8, 42).i32(12, 3).text(16, "T1").text(23, "ARU-001").text(40, "Csavar M6")
        .f64(71, 12.5).text(79, "db").f64(86, 27.0).text(94, "7318").text(110, "911").f64(117, 10.0)
        .f64(125, 12.0).f64(133, 11.0).f64(141, 11.5).i32(149, 2)
        .bytes();
    // Eight characters and four zeros make exactly 12 bytes, and 153 + 12 is the record's end at
    // 165. The length is given explicitly because a plain C string would stop at the first zero.
    std::memcpy(&item[153], "27;1;EUR\0\0\0\0", 12);
    return item;
}

// Four texts and no key, so the row's tetelszam comes out null.
std::string StockPosting() {
    return Golden(56).text(0, "M01").text(7, "K02").text(14, "A-2026-1").text(35, "K-2026-7").bytes();
}

// The integers at 7, 25, 27 and 29 follow the texts directly and are mostly unaligned.
std::string FinancePosting() {
    return Golden(33).text(0, "311").i32(7, 27).text(11, "G1").text(18, "466").i16(25, 3).i16(27, 1).i32(29, 77).bytes();
}

// Two datasets read this one layout and differ in the integer at 8: nyomtatasimod shows it as the
// time 103000, szamlatipus as the base kind 3. The 5 at 90, binary 101, goes with True, False,
// True in the three flag fields that follow hatas.
std::string PrintMode(int32_t at8) {
    return Golden(92)
        .i32(0, 1).i32(4, 20260105).i32(8, at8).i32(12, 2).i32(16, 0).i32(20, 0).i32(24, 4)
        .text(28, "Számla"_cp).text(59, "SZÁMLA"_cp).i16(90, 5)
        .bytes();
}

// The block expected after a round trip, not the one that goes in. The 0x33 fill marks the bytes
// between the path's zero and 264, which must come back untouched.
std::string LogoBlock() {
    // The test below spells out the same path for its input, so the two have to be changed
    // together.
    std::string path = "/home/tervix/kepek/logo/ceg/minta_kereskedo_kft_2026_nagy.png";  // 60 characters
    std::string block = Golden(296, 0x33).i32(0, 1).text(4, path)
        .i32(264, 2).i32(268, 3).i32(272, 1).i32(276, 100).i32(280, 10).i32(284, 20).i32(288, 300).i32(292, 80)
        .bytes();
    // written back: the first 50 characters and a zero, the rest of the path area as it was
    block[4 + 50] = 0;
    // The zero falls right after "kft_20". The characters "26_nagy.png" behind it stay in the
    // expected block, because writing back does not clear them.
    return block;
}

// The expected texts follow the display format: a decimal comma, dates with dots, True or False
// for flags and "(null)" for a field without a value. Each record is built by its function when
// the table is initialised.
const GoldenCase kCases[] = {
    {"szamlafej", Make<TDBWSzamlafejCDS>(), 360, Header(),
     {{"rogzitesdatum", "2026.12.16"}, {"szamlaszam", "SZ-2026/0042"}, {"vevonev", "Kovács és Társa Kft."_cp},
      {"orszag", "Magyarország"_cp}, {"ajto", "12"}, {"hatarido", "2026.12.31"}, {"mnbkod", "EUR"},
      {"arfolyam", "395,12"}, {"arszorzo", "1,5"}, {"arformakod", "20261214"}, {"partnernev", "Ügynök Ödön"_cp},
      {"afakulcs3", "18"}, {"szamvitelitelj", "2026.12.14"}, {"nyomtatott", "True"}, {"ervenytelenitve", "False"},
      {"vegszamlazva", "True"}, {"vegjelleg", "2"}, {"vegallomany", "7"}, {"vegtetelszam", "99"},
      {"allomany_id", "(null)"}, {"megjegyzes", "(null)"}},
     62, "szamlafej_azon", "allomanyjelleg;allomanykod;tetelszam", kPU},
    {"szamlacim", Make<TDBWSzamlacimCDS>(), 223, Address(),
     {{"nev1", "Minta Bank"}, {"nev2", "Bankszámla"_cp}, {"utca", "Kossuth Lajos"_cp}, {"kozttipus", "tér"_cp},
      {"orszag", "Magyarország"_cp}},
     16, "szamlacim_azon", "allomanyjelleg;allomanykod;tetelszam", kPU},
    {"szlaceg", Make<TDBWSzlacegCDS>(), 254, Company(),
     {{"cegnev", "Minta Kereskedő Kft."_cp}, {"kerulet", "(null)"}, {"banknev", "OTP Bank Nyrt."},
      {"tbszam", "OTPVHUHB"}, {"bankswift", "OTPVHUHB"}, {"bankszamla", "11773016-01234567"},
      {"allomanyjelleg", "(null)"}},
     19, "szlaceg_azon", "allomanyjelleg;allomanykod;tetelszam", kPU},
    {"szamlaallomany", Make<TDBWSzamlaallomanyCDS>(), 111, Pad(),
     {{"rogzitette", "12"}, {"rogzitesdatum", "(null)"}, {"modositasdatum", "(null)"}, {"nev", "Budapesti tömb"_cp},
      {"azonnalnyomtat", "5"}, {"id", "1"}, {"szamlaszamforma", "12"}, {"arforma", "3"}, {"bank", "117"},
      {"idoszak", "2026"}, {"devizanem", "EUR"}, {"tombtipus", "4"}, {"devizas", "True"}, {"kerekadoalap", "True"},
      {"kerekafa", "False"}, {"kerekvegosszeg", "True"}, {"folyoszamlas", "True"}, {"eszamla", "False"},
      {"zarolt", "True"}, {"blokknyomtatas", "True"}, {"kiegyenlites", "False"}, {"bankszamla", "(null)"}},
     46, "szamlaallomany_azon", "allomanyjelleg;allomanykod", kPU},
    {"szamlatetel", Make<TDBWSzamlatetelCDS>(), 165, Item(),
     {{"tetelsorszam", "3"}, {"arukod", "ARU-001"}, {"mennyiseg", "12,5"}, {"afakulcs", "27"}, {"kialar", "11,5"},
      {"afatipus", "27"}, {"arforma", "1"}, {"devnem", "EUR"}, {"nettoertek", "(null)"}, {"afakod", "(null)"}},
     29, "szamlatetel_azon", "allomanyjelleg;allomanykod;tetelszam;tetelsorszam", kPU},
    {"szlaanyagkontir", Make<TDBWSzlaanyagkontirCDS>(), 56, StockPosting(),
     {{"arugyujto1", "M01"}, {"arukonyvszam", "K-2026-7"}, {"tetelszam", "(null)"}},
     7, "szlaanyagkontir_azon", "allomanyjelleg;allomanykod;tetelszam", kPU},
    {"szlapenzkontir", Make<TDBWSzlapenzkontirCDS>(), 33, FinancePosting(),
     {{"afatipuskod", "27"}, {"masodlagosfkvszla", "466"}, {"bizadatbaziskod", "1"}, {"biztetelszam", "77"}},
     10, "szlapenzkontir_azon", "allomanyjelleg;allomanykod;tetelszam", kPU},
    {"nyomtatasimod", Make<TDBWNyomtatasimodCDS>(), 92, PrintMode(103000),
     {{"rogzitesido", "103000"}, {"nev", "Számla"_cp}, {"fejlec", "SZÁMLA"_cp}, {"hatas", "5"},
      {"keszletcsokkentes", "True"}, {"bizomanyosfeloldas", "False"}, {"foglalasfeloldas", "True"}},
     13, "nyomtatasimodkod", "nyomtatasimodkod", kPU},
    {"szamlatipus", Make<TDBWSzamlatipusCDS>(), 92, PrintMode(3),
     {{"alaptipus", "3"}, {"hatas", "5"}, {"bizomanyosfeloldas", "False"}},
     14, "nyomtatasimodkod", "nyomtatasimodkod", kPU},
};

class InvoiceRecordGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(InvoiceRecordGolden, BytesRowBytes) {
    const GoldenCase& c = GetParam();
    // Checks the hand-built record itself first, so a wrong offset table is not mistaken for a
    // fault of the dataset.
    ASSERT_EQ(c.record.size(), c.size);
    CheckRecordRoundTrip(c.make(), c.record, c.shown, c.fields, c.index, c.indexFields, c.options);
}

// The case name becomes part of the test's name, so it has to be unique and made of letters,
// digits or underscores. These tests run under the prefix Invoice/, apart from the plain tests
// below that use the same suite name.
INSTANTIATE_TEST_SUITE_P(Invoice, InvoiceRecordGolden, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GoldenCase>& i) { return std::string(i.param.name); });

TEST(InvoiceRecordGolden, LogoBlockKeepsFiftyCharactersOfThePath) {
    std::string in = Golden(296, 0x33).i32(0, 1).text(4, "/home/tervix/kepek/logo/ceg/minta_kereskedo_kft_2026_nagy.png")
                         .i32(264, 2).i32(268, 3).i32(272, 1).i32(276, 100).i32(280, 10).i32(284, 20).i32(288, 300)
                         .i32(292, 80).bytes();
    TSzamlaLogoCDS ds(nullptr);
    ds.CreateDataSet();
    EXPECT_EQ(ds.FieldCount(), 11);
    EXPECT_EQ(ds.IndexDefs()->Find("id")->Options, ixPrimary | ixUnique | ixCaseInsensitive);
    ds.Append();
    // The id is set by hand; the integer at offset 0 of the block is the aktiv flag.
    ds.id->SetAsInteger(1);
    ASSERT_TRUE(ds.writeRecord(in.data(), 0));
    ds.Post();
    EXPECT_EQ(FieldText(ds.file), "/home/tervix/kepek/logo/ceg/minta_kereskedo_kft_20");
    EXPECT_EQ(FieldText(ds.aktiv), "True");
    EXPECT_EQ(FieldText(ds.w), "300");
    // Starts as a copy of the input because readRecord leaves some bytes alone. The tail of the
    // long path and the 0x33 filling have to be there already for the whole block to match.
    std::string back = in;
    ASSERT_TRUE(ds.readRecord(back.data(), 0));
    EXPECT_EQ(Hex(back.data(), back.size()), Hex(LogoBlock().data(), 296));

    // an inactive logo, an empty path and empty measures write 0 and an empty text
    ds.Edit();
    ds.aktiv->SetAsBoolean(false);
    ds.file->Clear();
    ds.x->Clear();
    ds.Post();
    // The buffer still holds the previous result, so the difference shows exactly what this call
    // writes: the flag at 0, the measure x at 280, and a single zero at 4 for the empty path. The
    // old path's characters after that zero remain.
    ASSERT_TRUE(ds.readRecord(back.data(), 0));
    std::string expect = LogoBlock();
    std::memset(&expect[0], 0, 4);
    expect[4] = 0;
    std::memset(&expect[280], 0, 4);
    EXPECT_EQ(Hex(back.data(), back.size()), Hex(expect.data(), 296));
    // The same row is opened again and takes the block back, which shows that a stored 0 turns
    // into False.
    ds.Edit();
    ASSERT_TRUE(ds.writeRecord(back.data(), 0));
    ds.Post();
    EXPECT_EQ(FieldText(ds.aktiv), "False");
}

TEST(InvoiceRecordGolden, ImageRowsAreTheirStructs) {
    TSzamlakepFejCDS fej(nullptr);
    TSzamlakepSorCDS sor(nullptr);
    EXPECT_EQ(fej.FieldCount(), 31);
    EXPECT_EQ(sor.FieldCount(), 11);
    EXPECT_EQ(fej.IndexName(), "szamlakepfej_azon");
    EXPECT_EQ(sor.IndexDefs()->Find("szamlakepsor_azon")->Fields, "allomanyjelleg;allomanykod;tetelszam;tetelsorszam");
    // A field with a label of its own shows it; the next one has none and falls back to its field
    // name.
    EXPECT_EQ(fej.FieldByName("allomanykod")->DisplayLabel(), "Állománykód"_a);
    EXPECT_EQ(fej.FieldByName("vevo_jovengszam")->DisplayLabel(), "vevo_jovengszam");
    // The column name carries an accent although the struct's member is plain netto, so lookups by
    // name need the accented form.
    EXPECT_EQ(sor.Fields(7)->FieldName, "nettó"_a);

    fej.CreateDataSet();
    auto h = Zeroed<szamlakepfej_rec>();
    h.tetelszam = 42;
    DS_SET_TEXT(h, vevo_nev, "Vevő Bt."_cp);
    h.kiallitva = 20261216;
    h.ossz_brutto = 1270;
    h.eredeti = 7;  // any byte but 0 is the original
    h.peldany_count = 2;
    DS_SET_TEXT(h, user, "anna");
    AppendRecord(fej, h);
    EXPECT_EQ(FieldText(fej.FieldByName("eredeti")), "True");
    EXPECT_EQ(FieldText(fej.FieldByName("kiallitva")), "2026.12.16");
    // Zeroed first, so bytes that readRecord does not write cannot differ by chance when the whole
    // struct is compared.
    auto back = Zeroed<szamlakepfej_rec>();
    ASSERT_TRUE(fej.readRecord(&back, 0));
    auto expect = h;
    // The row keeps a boolean, so the 7 is lost and True comes back as 1. Every other byte has to
    // equal the input.
    expect.eredeti = 1;
    EXPECT_EQ(Hex(&back, sizeof back), Hex(&expect, sizeof expect));

    sor.CreateDataSet();
    auto s = Zeroed<szamlakepsor_rec>();
    s.tetelsorszam = 2;
    DS_SET_TEXT(s, megnevezes, "Csavar");
    // 143.75 has an exact binary form, so the double can be compared byte for byte after the round
    // trip.
    s.netto = 143.75;
    s.afakulcs = 27;
    AppendRecord(sor, s);
    EXPECT_EQ(FieldText(sor.FieldByName("nettó"_a)), "143,75");
    auto sback = Zeroed<szamlakepsor_rec>();
    ASSERT_TRUE(sor.readRecord(&sback, 0));
    EXPECT_EQ(Hex(&sback, sizeof sback), Hex(&s, sizeof s));
}

}  // namespace
