// The previous-version conversion: the street address splitter and the record converters on old
// records built byte by byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/sys/ansistring.h"
#include "platform/sys/literal.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/db/records/partner.h"
#include "tervix/db/records/szamla.h"
#include "tervix/modules/felugyelet/cim.h"
#include "tervix/modules/felugyelet/dbupgrade.h"

namespace {

// One address text and the outcome Parse must give. With result 0 the whole text is expected in
// utca and the other three strings are empty, so a refused address loses nothing.
struct CimCase {
    const char* name;
    const char* text;  // CP1250
    int result;
    const char* utca;
    const char* tipus;
    const char* hazszam;
    const char* epulet;
};

class CimParse : public ::testing::TestWithParam<CimCase> {};

// Parse is checked by its return value and by the parts it fills. The indices in the loop are
// parts that must stay empty in both outcomes, so a parser that begins to fill one of them fails
// here.
TEST_P(CimParse, SplitsOrKeepsTheWholeText) {
    const CimCase& c = GetParam();
    Cim cim;
    EXPECT_EQ(cim.Parse(AnsiString(c.text)), c.result);
    EXPECT_EQ(cim.part(Cim::Utca).str(), c.utca);
    EXPECT_EQ(cim.part(Cim::Kozttipus).str(), c.tipus);
    EXPECT_EQ(cim.part(Cim::Hazszam).str(), c.hazszam);
    EXPECT_EQ(cim.part(Cim::Epulet).str(), c.epulet);
    for (int i : {0, 1, 2, 6, 8, 9}) EXPECT_TRUE(cim.part(i).IsEmpty()) << "part " << i;
}

// The street part alone is 38 characters, more than the 30 that SplitUtca keeps. Parse must hand
// it back whole, because cutting to the field width belongs to SplitUtca.
const char* const kLongStreet = "Nagyon hosszu nevu kozterulet neve itt utca 7";

// The pairs mark the borders of the grammar. "12/A" gives number 12 and building A and drops what
// follows the letter, while "12/Á" is refused as a whole. "12. " passes, but "12. fsz" does not.
// In "Kútvölgyi út 5" the type text already occurs inside the first word, and the address stays
// unsplit although a separate "út" follows. A type at the very start has no street name before it
// and is refused too.
INSTANTIATE_TEST_SUITE_P(
    Cases, CimParse,
    ::testing::Values(
        CimCase{"Number", "Fő utca 12"_cp, 1, "Fő"_cp, "utca", "12", ""},
        CimCase{"SlashLetter", "Fő utca 12/A"_cp, 1, "Fő"_cp, "utca", "12", "A"},
        CimCase{"SlashLetterRestIgnored", "Fő utca 12/A. em. 3"_cp, 1, "Fő"_cp, "utca", "12", "A"},
        CimCase{"DotThenSpace", "Fő utca 12. "_cp, 1, "Fő"_cp, "utca", "12", ""},
        CimCase{"TextAfterNumber", "Fő utca 12. fsz"_cp, 0, "Fő utca 12. fsz"_cp, "", "", ""},
        CimCase{"StreetAndTypeOnly", "Fő utca"_cp, 1, "Fő"_cp, "utca", "", ""},
        CimCase{"NoDigitAfterType", "Fő utca nincs"_cp, 0, "Fő utca nincs"_cp, "", "", ""},
        CimCase{"NumberRange", "Kossuth tér 1-3"_cp, 1, "Kossuth", "tér"_cp, "1-3", ""},
        CimCase{"TypeInsideWord", "Kútvölgyi út 5"_cp, 0, "Kútvölgyi út 5"_cp, "", "", ""},
        CimCase{"TypeAtStart", "utca 5", 0, "utca 5", "", "", ""},
        CimCase{"AccentAfterSlash", "Fő utca 12/Á"_cp, 0, "Fő utca 12/Á"_cp, "", "", ""},
        CimCase{"Empty", "", 0, "", "", "", ""},
        CimCase{"Korut", "Szent István körút 14"_cp, 1, "Szent István"_cp, "körút"_cp, "14", ""},
        CimCase{"Dulo", "Határ dűlő 3"_cp, 1, "Határ"_cp, "dűlő"_cp, "3", ""},
        CimCase{"Hidfo", "Margit hídfő 2"_cp, 1, "Margit"_cp, "hídfő"_cp, "2", ""},
        CimCase{"LongStreet", kLongStreet, 1, "Nagyon hosszu nevu kozterulet neve itt", "utca", "7", ""}),
    [](const ::testing::TestParamInfo<CimCase>& i) { return std::string(i.param.name); });

TEST(CimClear, EmptiesEveryPart) {
    Cim cim;
    // A successful parse has to come first: on a fresh object the loop below could pass without
    // Clear doing anything. ASSERT stops the test if nothing was filled.
    ASSERT_EQ(cim.Parse("Fő utca 12/A"_a), 1);
    cim.Clear();
    for (int i = 0; i < Cim::kParts; ++i) EXPECT_TRUE(cim.part(i).IsEmpty());
}

// ---- SplitUtca: every part cut to its field, nothing spilling into the next field.

template <size_t N>
std::string field(const char (&f)[N]) { return std::string(f, strnlen(f, N)); }

// An old street field and the texts expected in the new fields. The whole-or-split result shows in
// the fields themselves, so there is no result code here.
struct SplitCase {
    const char* name;
    const char* old;
    const char* utca;
    const char* tipus;
    const char* hazszam;
    const char* epulet;
};

class SplitUtcaCase : public ::testing::TestWithParam<SplitCase> {};

// Runs the splitter on a raw field and checks the street fields and the one behind them, so that
// both a missing clear and an overrun show up.
TEST_P(SplitUtcaCase, FillsTheStreetFieldsOfTheNewRecord) {
    const SplitCase& c = GetParam();
    // The buffer has the 31 bytes of an old street field. A text of 31 or more characters fills it
    // with no terminator, as in the case FailedWholeTextCutTo30, so SplitUtca has to go by the
    // size passed to it.
    char old[31] = {};
    std::memcpy(old, c.old, strnlen(c.old, sizeof old));
    szlacim_rec r;
    // The record starts as 0x55 instead of zero. The fields expected to be empty then pass only if
    // SplitUtca writes to them, and orszag shows whether it wrote too far.
    std::memset(&r, 0x55, sizeof r);
    SplitUtca(old, sizeof old, UtcaFieldsOf(r));
    EXPECT_EQ(field(r.kerulet), "");
    EXPECT_EQ(field(r.utca), c.utca);
    EXPECT_EQ(field(r.kozttipus), c.tipus);
    EXPECT_EQ(field(r.hazszam), c.hazszam);
    EXPECT_EQ(field(r.epulet), c.epulet);
    EXPECT_EQ(field(r.lepcsohaz), "");
    EXPECT_EQ(field(r.emelet), "");
    EXPECT_EQ(field(r.ajto), "");
    EXPECT_EQ(static_cast<unsigned char>(r.orszag[0]), 0x55) << "the field after the street ones is untouched";
}

// The cuts count CP1250 bytes, where an accented letter takes one. "üdülőpart" has nine and loses
// its last letter, "pincesor" has eight and fits, and "123456789" keeps eight digits. When the
// address cannot be split, the whole text goes to utca and is cut to 30.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitUtcaCase,
    ::testing::Values(
        SplitCase{"Parsed", "Fő utca 12/B"_cp, "Fő"_cp, "utca", "12", "B"},
        SplitCase{"FailedWholeTextCutTo30", "Kútvölgyi út 5 nagyon hosszú szöveg"_cp,
                  "Kútvölgyi út 5 nagyon hosszú s"_cp, "", "", ""},
        SplitCase{"TypeOfEight", "Alsó pincesor 4"_cp, "Alsó"_cp, "pincesor", "4", ""},
        SplitCase{"TypeOfNineCutToEight", "Balaton üdülőpart 9"_cp, "Balaton", "üdülőpar"_cp, "9", ""},
        SplitCase{"HouseNumberCut", "Fő utca 123456789"_cp, "Fő"_cp, "utca", "12345678", ""}),
    [](const ::testing::TestParamInfo<SplitCase>& i) { return std::string(i.param.name); });

// ---- Record converters: old records built by offset, compared byte for byte with new records
// built field by field.

class RecordingLog : public UpgradeLogger {
public:
    // The pieces of a log line are joined without separators, numbers in decimal, so a test can
    // compare the complete text whichever overloads the converter picks.
    std::string text;
    void write(const char* t) override { text += t; }
    void write(const AnsiString& t) override { text += t.str(); }
    void write(int32_t v) override { text += std::to_string(v); }
    void write(uint32_t v) override { text += std::to_string(v); }
};

// Writes no terminator and leaves the rest of the field as it was, so the record must start
// zeroed. A text as long as the width fills the field completely, and the offset is not checked
// against the record's size.
void put(std::vector<unsigned char>& rec, int offset, const char* s, int width) {
    const size_t n = strnlen(s, static_cast<size_t>(width));
    std::memcpy(rec.data() + offset, s, n);
}
// Copied with memcpy because old offsets such as 239 are not aligned for their type. Callers name
// T explicitly: a plain literal would be an int and write four bytes, spilling over the next field
// where the old one is an int16_t.
template <class T>
void putNum(std::vector<unsigned char>& rec, int offset, T v) { std::memcpy(rec.data() + offset, &v, sizeof v); }
// Mirrors put for a named field: the text is cut to the array and gets no terminator if it fills
// it. The record must be zeroed before, or old bytes remain behind a short text.
template <size_t N>
void set(char (&f)[N], const char* s) { std::memcpy(f, s, strnlen(s, N)); }

// Takes the record's complete memory, padding included if there is any. Expected records are
// therefore zeroed with memset before their fields are set.
template <class R>
std::vector<unsigned char> bytes(const R& r) {
    const auto* p = reinterpret_cast<const unsigned char*>(&r);
    return {p, p + sizeof r};
}

// Lists the differing bytes as decimal offset, then the first and the second argument in hex, for
// example "@20 41!=00 ". It covers just the common length. A difference in size is caught by the
// vector comparison that prints this text.
std::string hexDiff(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    std::string out;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i]) {
            char buf[48];
            std::snprintf(buf, sizeof buf, "@%zu %02x!=%02x ", i, a[i], b[i]);
            out += buf;
        }
    return out;
}

// The converted record against its hex dump beside the test ("golden/<name>.hex", 16 bytes a
// line behind the offset), so a change of a new record's layout shows in a diff.
// TERVIX_UPDATE_GOLDEN=1 writes the dump instead, to be reviewed before it is kept.
void ExpectHexGolden(const std::string& name, const std::vector<unsigned char>& rec) {
    std::string dump;
    for (size_t i = 0; i < rec.size(); i += 16) {
        char line[24];
        std::snprintf(line, sizeof line, "%04zx:", i);
        dump += line;
        for (size_t j = i; j < rec.size() && j < i + 16; ++j) {
            // Exactly a space, two hex digits and the terminator.
            char b[4];
            std::snprintf(b, sizeof b, " %02x", rec[j]);
            dump += b;
        }
        dump += '\n';
    }
    const std::string path = std::string(TERVIX_TEST_DATA) + "/golden/" + name + ".hex";
    // It is enough that the variable exists; its value is not read, so "0" writes the dump as
    // well. The test then returns without comparing anything.
    if (std::getenv("TERVIX_UPDATE_GOLDEN")) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // Binary mode here and in the read below keeps the line ends as '\n' on every platform,
        // which the exact string comparison relies on.
        std::ofstream(path, std::ios::binary) << dump;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    // ASSERT leaves this helper but not the calling test, so checks after the call, such as the
    // log text in ConvertCeg, still run.
    ASSERT_TRUE(in) << "missing golden file " << path;
    const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(dump, expected) << "differs from golden " << path;
}

// Audit fields 1..6 and two codes, as every record with them carries at its start.
void putAudit(std::vector<unsigned char>& rec) {
    // Gives 100 to 107 in the first 32 bytes. The values all differ, so two swapped members cannot
    // pass unnoticed.
    for (int i = 0; i < 8; ++i) putNum<int32_t>(rec, i * 4, 100 + i);
}
// The expected side of putAudit. It copies over the start of the record and so requires that R
// begins with eight 32-bit integers in the same order.
template <class R>
void setAudit(R& r) {
    int32_t v[8];
    for (int i = 0; i < 8; ++i) v[i] = 100 + i;
    std::memcpy(&r, v, sizeof v);
}

// The old record is filled by offset and the expected one by member name, so the test holds the
// whole mapping between the two layouts. The single old street field must end up in utca,
// kozttipus, hazszam and epulet.
TEST(ConvertCeg, MapsEveryFieldAndLogsTheCompany) {
    std::vector<unsigned char> old(573, 0);
    putAudit(old);  // cegkod 106, bankkod 107
    put(old, 32, "11111111-2-42", 16);
    put(old, 48, "12345678-1-42", 16);
    put(old, 64, "11700000-22222222", 31);
    put(old, 95, "CSEKK", 31);
    put(old, 126, "Minta Kft.", 31);
    put(old, 157, "1051", 11);
    put(old, 168, "Budapest", 21);
    std::memset(old.data() + 189, 'x', 10);  // not used: must not reach the new record
    put(old, 199, "Fő utca 12/A"_cp, 31);
    put(old, 230, "HU12345678", 31);
    put(old, 261, "CSOP", 31);
    put(old, 292, "Minta Kereskedelmi Korlátolt Felelősségű Társaság"_cp, 61);
    put(old, 353, "Magyarország"_cp, 26);
    // Copying this as a C string would run on into the next field, which begins at 387 with
    // "JOV-1".
    put(old, 384, "HUN", 3);  // fills its field without a terminator
    put(old, 387, "JOV-1", 31);
    put(old, 418, "ENG-2", 31);
    put(old, 449, "NYILV-3", 31);
    // All 31 bytes are set, terminator position included, so a converter that copies strings
    // instead of the full width fails on the last byte.
    std::memset(old.data() + 480, 'g', 31);  // carried values: copied as they stand
    std::memset(old.data() + 511, 'h', 31);
    std::memset(old.data() + 542, 'i', 31);

    ceg_rec e;
    // Members not set below are expected to be zero. Together with the 0xEE in the output buffer
    // this demands that the converter clears what it has no value for.
    std::memset(&e, 0, sizeof e);
    setAudit(e);
    set(e.tbszam, "11111111-2-42");
    set(e.adoszam, "12345678-1-42");
    set(e.bankszamla, "11700000-22222222");
    set(e.csekkszamla, "CSEKK");
    set(e.cegnev, "Minta Kft.");
    set(e.iranyitoszam, "1051");
    set(e.varos, "Budapest");
    set(e.utca, "Fő"_cp);
    set(e.kozttipus, "utca");
    set(e.hazszam, "12");
    set(e.epulet, "A");
    set(e.orszag, "Magyarország"_cp);
    std::memcpy(e.orszagkod, "HUN", 3);
    set(e.euadoszam, "HU12345678");
    set(e.csopadoszam, "CSOP");
    set(e.hosszunev, "Minta Kereskedelmi Korlátolt Felelősségű Társaság"_cp);
    set(e.jovedekiszam, "JOV-1");
    set(e.mukodesieng, "ENG-2");
    set(e.mukodesinyilv, "NYILV-3");
    std::memset(e.tiltakozom1, 'g', 31);
    std::memset(e.tiltakozom2, 'h', 31);
    std::memset(e.tiltakozom3, 'i', 31);

    // The length is written out as a number: if sizeof ceg_rec changes, the comparison fails even
    // when the fields still agree. The 0xEE fill exposes bytes the converter never writes.
    std::vector<unsigned char> out(598, 0xEE);
    RecordingLog log;
    ConvertCeg(old.data(), out.data(), log);
    EXPECT_EQ(out, bytes(e)) << hexDiff(out, bytes(e));
    ExpectHexGolden("ceg", out);
    // 106 is the cegkod that putAudit stored at offset 24, and the name comes from offset 126.
    EXPECT_EQ(log.text, "[INFO ] COPY: CEG: 106, Minta Kft.");
}

// The old record has the town before the postcode and the new members are filled by name, so a
// plain block copy of the address would fail.
TEST(ConvertPartner, CopiesTheHeadAndMovesTheAddressFields) {
    std::vector<unsigned char> old(476, 0);
    // The head gets the values 1 to 230, none repeated and none zero, so a shifted or shortened
    // copy of it shows at once.
    for (int i = 0; i < 230; ++i) old[static_cast<size_t>(i)] = static_cast<unsigned char>(i + 1);
    put(old, 230, "Szeged", 21);
    put(old, 251, "6720", 11);
    put(old, 262, "Kossuth tér 1-3"_cp, 31);
    put(old, 293, "Magyarország"_cp, 16);
    put(old, 309, "+36 62 123456", 19);
    put(old, 328, "+36 62 654321", 19);
    put(old, 347, "P00002", 7);
    put(old, 354, "87654321-2-06", 16);
    put(old, 370, "JE-99", 16);
    // The cast keeps the low byte: offset 386 gives 130 and offset 475 gives 219, again without
    // repeats.
    for (int i = 386; i < 476; ++i) old[static_cast<size_t>(i)] = static_cast<unsigned char>(i);

    partner_rec e;
    std::memset(&e, 0, sizeof e);
    // The first 230 bytes have the same layout in both records, so one block stands for all their
    // fields.
    std::memcpy(&e, old.data(), 230);
    set(e.iranyitoszam, "6720");
    set(e.varos, "Szeged");
    set(e.utca, "Kossuth");
    set(e.kozttipus, "tér"_cp);
    set(e.hazszam, "1-3");
    set(e.orszag, "Magyarország"_cp);
    set(e.telefonszam, "+36 62 123456");
    set(e.faxszam, "+36 62 654321");
    set(e.kapcsolodo_partnerkod, "P00002");
    set(e.adoszam, "87654321-2-06");
    set(e.jovedekiengedely, "JE-99");
    std::memcpy(e.toltelek, old.data() + 386, 90);

    std::vector<unsigned char> out(526, 0xEE);
    NullLog log;
    ConvertPartner(old.data(), out.data(), log);
    EXPECT_EQ(out, bytes(e)) << hexDiff(out, bytes(e));
    ExpectHexGolden("partner", out);
}

// The third address line is expected twice, whole in cim1 and cut in varos. The fourth stays whole
// in cim2 and is also split into the street fields, so the original lines survive the conversion.
TEST(ConvertSzlacim, TakesTheTownFromTheThirdLineAndSplitsTheFourth) {
    std::vector<unsigned char> old(240, 0);
    put(old, 0, "P00001", 7);
    put(old, 7, "Minta Bt.", 41);
    put(old, 48, "Pénzügy"_cp, 41);
    // The text has 38 bytes: it fits its own field of 41, while varos takes the first 21,
    // "Debrecen, a város főt".
    put(old, 89, "Debrecen, a város főterén túli résznél"_cp, 41);  // longer than varos (21)
    put(old, 130, "Piac utca 20/C", 41);
    put(old, 171, "4025", 11);
    put(old, 187, "Magyarország"_cp, 26);
    for (int i = 213; i < 240; ++i) old[static_cast<size_t>(i)] = static_cast<unsigned char>(i);

    szlacim_rec e;
    std::memset(&e, 0, sizeof e);
    set(e.partnerkod, "P00001");
    set(e.nev1, "Minta Bt.");
    set(e.nev2, "Pénzügy"_cp);
    set(e.cim1, "Debrecen, a város főterén túli résznél"_cp);
    set(e.cim2, "Piac utca 20/C");
    set(e.iranyitoszam, "4025");
    set(e.varos, "Debrecen, a város főterén túli résznél"_cp);  // cut to 21, unterminated
    set(e.utca, "Piac");
    set(e.kozttipus, "utca");
    set(e.hazszam, "20");
    set(e.epulet, "C");
    set(e.orszag, "Magyarország"_cp);
    // The last 27 bytes, 213 to 239, are carried over unchanged.
    std::memcpy(e.toltelek300, old.data() + 213, 27);

    std::vector<unsigned char> out(327, 0xEE);
    NullLog log;
    ConvertSzlacim(old.data(), out.data(), log);
    EXPECT_EQ(out, bytes(e)) << hexDiff(out, bytes(e));
    ExpectHexGolden("szlacim", out);
}

// The numbers behind the texts have mixed widths and lie without gaps in the old record, so one
// wrong width would shift the fields after it. Their values differ from each other, which tells
// swapped fields apart.
TEST(ConvertSzamlafej, MovesEveryFieldToItsNewOffset) {
    std::vector<unsigned char> old(294, 0);
    for (int i = 0; i < 36; ++i) old[static_cast<size_t>(i)] = static_cast<unsigned char>(i + 1);
    put(old, 36, "SZ-2006/000123", 17);
    put(old, 53, "V00001", 7);
    put(old, 60, "Vevő Kft."_cp, 31);
    put(old, 91, "Győr"_cp, 21);
    put(old, 112, "9021", 11);
    // The dot behind the number is accepted and dropped: hazszam is expected as "7".
    put(old, 123, "Baross út 7."_cp, 31);
    putNum<int32_t>(old, 154, 2);
    putNum<int32_t>(old, 158, 20061201);
    putNum<int32_t>(old, 162, 20061202);
    putNum<int32_t>(old, 166, 20061215);
    put(old, 170, "EUR", 5);
    // Bytes 0x80 to 0x97 in place of real numbers: they must arrive bit for bit, with no
    // conversion on the way.
    for (int i = 175; i < 199; ++i) old[static_cast<size_t>(i)] = static_cast<unsigned char>(0x80 + i - 175);
    put(old, 199, "P00009", 7);
    put(old, 206, "Partner Zrt.", 31);
    putNum<int16_t>(old, 237, 3);
    putNum<int32_t>(old, 239, 11);
    putNum<int16_t>(old, 243, 1);
    putNum<int32_t>(old, 245, 77);
    putNum<int16_t>(old, 249, 4);
    putNum<int32_t>(old, 251, 88);
    put(old, 255, "ISMALL", 21);
    putNum<int16_t>(old, 276, 5);
    putNum<int32_t>(old, 278, 99);
    putNum<float>(old, 282, 20.0f);
    putNum<float>(old, 286, 15.0f);
    putNum<float>(old, 290, 5.0f);

    szamlafej_rec e;
    std::memset(&e, 0, sizeof e);
    std::memcpy(&e, old.data(), 36);
    set(e.szamlaszam, "SZ-2006/000123");
    set(e.vevokod, "V00001");
    set(e.vevonev, "Vevő Kft."_cp);
    set(e.iranyitoszam, "9021");
    set(e.varos, "Győr"_cp);
    set(e.utca, "Baross");
    set(e.kozttipus, "út"_cp);
    set(e.hazszam, "7");
    e.fizmodkod = 2;
    e.teljesites = 20061201;
    e.kelt = 20061202;
    e.hatarido = 20061215;
    set(e.mnbkod, "EUR");
    // The 24 bytes from arfolyam on move as one block, so the new record must keep their inner
    // layout.
    std::memcpy(&e.arfolyam, old.data() + 175, 24);
    set(e.partnerkod, "P00009");
    set(e.partnernev, "Partner Zrt.");
    e.nyomtatva = 3;
    e.nyomtatasmodkod = 11;
    e.sztornirozva = 1;
    e.stornosorszam = 77;
    e.gyujtoperiodus = 4;
    e.gyujtvesorszam = 88;
    set(e.ismallomanynev, "ISMALL");
    e.ismetles = 5;
    e.ismtetelszam = 99;
    e.afakulcs1 = 20.0f;
    e.afakulcs2 = 15.0f;
    e.afakulcs3 = 5.0f;

    std::vector<unsigned char> out(360, 0xEE);
    NullLog log;
    ConvertSzamlafej(old.data(), out.data(), log);
    EXPECT_EQ(out, bytes(e)) << hexDiff(out, bytes(e));
    ExpectHexGolden("szamlafej", out);
}

// In the old record the bank name follows the street at once, at 89. The text at 120 is expected
// in tbszam.
TEST(ConvertSzlaceg, MovesTheBankFieldsBehindTheStreetFields) {
    std::vector<unsigned char> old(183, 0);
    put(old, 0, "Kiállító Kft."_cp, 31);
    put(old, 31, "1111", 11);
    put(old, 42, "Budapest", 16);
    // The street name itself has two words. The split must come at the type, not at the first
    // space.
    put(old, 58, "Bartók Béla út 62"_cp, 31);
    put(old, 89, "Minta Bank", 31);
    put(old, 120, "MINTHUHB", 16);
    put(old, 136, "11111111-2-43", 16);
    put(old, 152, "10000000-20000000-30000000", 31);

    szlaceg_rec e;
    std::memset(&e, 0, sizeof e);
    set(e.cegnev, "Kiállító Kft."_cp);
    set(e.iranyitoszam, "1111");
    set(e.varos, "Budapest");
    set(e.utca, "Bartók Béla"_cp);
    set(e.kozttipus, "út"_cp);
    set(e.hazszam, "62");
    set(e.banknev, "Minta Bank");
    set(e.tbszam, "MINTHUHB");
    set(e.adoszam, "11111111-2-43");
    set(e.bankszamla, "10000000-20000000-30000000");

    std::vector<unsigned char> out(254, 0xEE);
    NullLog log;
    ConvertSzlaceg(old.data(), out.data(), log);
    EXPECT_EQ(out, bytes(e)) << hexDiff(out, bytes(e));
    ExpectHexGolden("szlaceg", out);
}

// The third line is expected only as the town and the fourth only as the split street. Unlike in
// ConvertSzlacim, no whole copy of them is set in the expected record.
TEST(ConvertSzamlacim, KeepsTheKeyAndSplitsTheStreet) {
    std::vector<unsigned char> old(218, 0);
    // Three different numbers at 0, 4 and 8, so an exchanged part of the key is noticed.
    putNum<int32_t>(old, 0, 1);
    putNum<int32_t>(old, 4, 3);
    putNum<int32_t>(old, 8, 42);
    put(old, 12, "Címzett Bt."_cp, 41);
    put(old, 53, "Raktár"_cp, 41);
    put(old, 94, "Pécs"_cp, 41);
    put(old, 135, "Zsolnay Vilmos utca 37"_cp, 41);
    put(old, 176, "7630", 11);
    put(old, 192, "Magyarország"_cp, 26);

    szamlacim_rec e;
    std::memset(&e, 0, sizeof e);
    e.allomanyjelleg = 1;
    e.allomanykod = 3;
    e.tetelszam = 42;
    set(e.nev1, "Címzett Bt."_cp);
    set(e.nev2, "Raktár"_cp);
    set(e.iranyitoszam, "7630");
    set(e.varos, "Pécs"_cp);
    set(e.utca, "Zsolnay Vilmos");
    set(e.kozttipus, "utca");
    set(e.hazszam, "37");
    set(e.orszag, "Magyarország"_cp);

    std::vector<unsigned char> out(223, 0xEE);
    NullLog log;
    ConvertSzamlacim(old.data(), out.data(), log);
    EXPECT_EQ(out, bytes(e)) << hexDiff(out, bytes(e));
    ExpectHexGolden("szamlacim", out);
}

}  // namespace
