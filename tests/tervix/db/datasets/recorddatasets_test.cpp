// Every record dataset of the code tables, the parameter database and the work lists: a record
// with every member set becomes a row whose stored and derived fields show the values, and the
// row gives back the same bytes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sys/literal.h"
#include "recordbytes.h"
#include "testdatasets.h"
#include "tervix/db/datasets/biltosys/devizacds.h"
#include "tervix/db/datasets/biltosys/gyujtotipuscds.h"
#include "tervix/db/datasets/param/afatipuscds.h"
#include "tervix/db/datasets/param/arfolyamcds.h"
#include "tervix/db/datasets/param/arformacds.h"
#include "tervix/db/datasets/param/fizetesimodcds.h"
#include "tervix/db/datasets/param/fkvszamlacds.h"
#include "tervix/db/datasets/param/gyujtokodcds.h"
#include "tervix/db/datasets/param/paramcds.h"
#include "tervix/db/datasets/work/cfgcds.h"
#include "tervix/db/datasets/work/dbmaintaincds.h"
#include "tervix/db/datasets/work/nevcds.h"

using namespace dstest;

namespace {

// One line of the parameter table, handed whole to CheckRecordRoundTrip by RecordRowRecord. It
// keeps a factory instead of a dataset because the table is copied into the test suite and a
// unique_ptr could not be, and so that a run starts from a fresh, empty dataset.
struct RoundTripCase {
    const char* name;
    std::function<std::unique_ptr<TRecCDS>()> make;
    // Held as a string with its own length, so zero bytes inside the record survive; that length
    // also sizes the buffer read back.
    std::string record;        // the stored bytes
    std::vector<Shown> shown;  // fields after record -> row
    int fields;                // field count
    const char* index;         // default index: name, fields, options
    const char* indexFields;
    TIndexOptions options;
    // With 0x5A, a member that readRecord skipped would come back as 5a bytes and differ from the
    // record. With 0, a skipped byte goes unnoticed where the record itself holds zero.
    unsigned char prefill = 0x5A;  // a stored record gets every byte written; in-memory rows 0
};

// Gives back a function, so building the table creates no dataset; the test does that when it
// calls make. The dataset gets no owner component, which leaves the unique_ptr as its sole owner.
template <class DS>
std::function<std::unique_ptr<TRecCDS>()> Make() {
    return [] { return std::unique_ptr<TRecCDS>(new DS(nullptr)); };
}

// Options are compared for equality, so an extra flag fails a case just as a missing one does.
constexpr TIndexOptions kPU = ixPrimary | ixUnique;
// Expected for text keys such as fkvszamlaszam, but also for the numeric kod of nev and the id of
// navexpparam.
constexpr TIndexOptions kPUC = ixPrimary | ixUnique | ixCaseInsensitive;

// m must point at the first of six adjacent longs: callers pass &r.rogzitette and the writes run
// on through modositasido. Call it before giving one of these members a value of its own, or that
// value is overwritten.
void Audit(int32_t* m) {  // the six audit longs with plain values
    m[0] = 7;
    // Dates are decimal yyyymmdd numbers: 20261216 shows as 2026.12.16. The second date below is a
    // leap day, and the negative and the largest long test the range.
    m[1] = 20261216;
    m[2] = 143015;
    m[3] = -1;
    m[4] = 20240229;
    m[5] = 2147483647;
}

// Audit is not used here, since these members carry other data. 2750 hundredths show as megosztas
// 27,5, and fajta 9 must give fizetendo and eusszolgaltatas True but visszaigenyelheto False.
std::string VatType() {
    auto r = Zeroed<afatipus_rec>();
    r.rogzitette = 7;
    r.rogzitesdatum = 20261216;
    r.rogzitesido = 2750;                  // megosztas 27.5 %
    r.modositotta = 3;
    // The six characters are split over two longs, "3841" here and "23" in the next. As a date
    // this one is meaningless, so the case expects modositasdatum to be null while masodfkvszam
    // shows 384123.
    r.modositasdatum = Chars4("3841");     // masodfkvszam "384123"
    r.modositasido = Chars4("23");
    r.afatipuskod = 27;
    DS_SET_TEXT(r, afatipusnev, "Általános 27%"_cp);
    DS_SET_TEXT(r, fkvszamla, "467");
    r.fajta = 9;
    return Bytes(r);
}

// kozep comes from rogzitesido in thousandths: 396875 / 1000 = 396.875, which is also the mean of
// 391.25 and 402.5. The three decimals are exact in binary, so the byte comparison does not hang
// on rounding.
std::string Rate() {
    auto r = Zeroed<arfolyam_rec>();
    Audit(&r.rogzitette);
    // Replaces the 143015 that Audit put here, so it has to come after that call.
    r.rogzitesido = 396875;  // kozep 396.875
    DS_SET_TEXT(r, mnbkod, "EUR");
    r.ervenyes = 20261216;
    r.vetel = 391.25;
    r.eladas = 402.5;
    return Bytes(r);
}

// rogzitesido is given again after Audit, because this record shows it as fontossag 80.
std::string Currency() {
    auto r = Zeroed<deviza_rec>();
    Audit(&r.rogzitette);
    r.rogzitesido = 80;
    DS_SET_TEXT(r, mnbkod, "JPY");
    DS_SET_TEXT(r, devizanev, "Japán jen"_cp);
    r.valtasiegyseg = 100;
    return Bytes(r);
}

// The account number has letters in it, and its index is expected to ignore case.
std::string LedgerAccount() {
    auto r = Zeroed<fkvszamla_rec>();
    Audit(&r.rogzitette);
    DS_SET_TEXT(r, fkvszamlaszam, "311ABC");
    DS_SET_TEXT(r, fkvszamlanev, "Belföldi vevők"_cp);
    return Bytes(r);
}

// Has no audit longs: three members give three fields, and the negative blank1 checks that the
// sign survives.
std::string LedgerHead() {
    auto r = Zeroed<fkvszlaleirasfej_rec>();
    DS_SET_TEXT(r, fkvszamlaszam, "311");
    r.blank1 = -5;
    DS_SET_TEXT(r, blank2, "tartalék"_cp);
    return Bytes(r);
}

// rogzitesido keeps the 143015 from Audit. The case lists no text for it, but the byte comparison
// still covers it.
std::string CollectionType() {
    auto r = Zeroed<gyujtotipus_rec>();
    Audit(&r.rogzitette);
    r.gyujtotipuskod = 5;
    DS_SET_TEXT(r, gyujtotipusnev, "Partner");
    return Bytes(r);
}

// The value 6 in rogzitesdatum makes this a number parameter, so -123456 / 10000 shows as -12,3456
// in both szamertek and ertek, while egeszertek, datumertek and boolertek stay null.
std::string Parameter() {
    auto r = Zeroed<str50param_rec>();
    r.rogzitette = 6;          // modul
    r.rogzitesdatum = 6;       // a number
    r.rogzitesido = -123456;   // -12.3456
    r.modositotta = 0;
    r.modositasdatum = 20261216;
    r.modositasido = 15;       // jog
    r.kod = 6012;
    return Bytes(r);
}

// The audit longs serve as devizanem, pontossag and the two ends of the date range. "HUF" is no
// date, so rogzitesdatum is null, yet modositasdatum still shows 2026.01.01 beside datumtol.
std::string PriceForm() {
    auto r = Zeroed<arforma_rec>();
    r.rogzitette = 2;
    r.rogzitesdatum = Chars4("HUF");
    r.rogzitesido = 2;
    r.modositotta = 4;
    r.modositasdatum = 20260101;
    r.modositasido = 20261231;
    r.arformakod = 3;
    DS_SET_TEXT(r, arformanev, "Bolti ár"_cp);
    return Bytes(r);
}

// One long feeds two fields: 66, that is 64 + 2, must show as tipus 2 and gyakori True, and the
// two must combine to 66 again on the way back.
std::string PaymentMethod() {
    auto r = Zeroed<fizetesimod_rec>();
    Audit(&r.rogzitette);
    r.rogzitesido = 66;  // type 2, used often
    r.fizetesimodkod = 2;
    r.fizetesihatarido = 8;
    DS_SET_TEXT(r, fizetesimodnev, "Átutalás"_cp);
    return Bytes(r);
}

// The record gives the type's code but not its name, so gyujtotipusnev is expected to be null
// after the write.
std::string CollectionCode() {
    auto r = Zeroed<gyujtokod_rec>();
    Audit(&r.rogzitette);
    r.gyujtotipuskod = 5;
    DS_SET_TEXT(r, gyujtokod, "P00001");
    DS_SET_TEXT(r, gyujtonev, "Kovács és Társa Kft."_cp);
    return Bytes(r);
}

// ertek is text, so "true" must show in lower case as written, unlike the Boolean fields of other
// cases, which show True.
std::string CfgRow() {
    auto r = Zeroed<cfg_rec>();
    r.kod = 3;
    r.modul = 6;
    r.tipus = 5;
    DS_SET_TEXT(r, ertek, "true");
    DS_SET_TEXT(r, nev, "Nyomtatás előnézettel"_cp);
    return Bytes(r);
}

// A negative key has to survive both directions.
std::string NevRow() {
    auto r = Zeroed<nev_rec>();
    r.kod = -2;
    DS_SET_TEXT(r, nev, "Készpénz"_cp);
    DS_SET_TEXT(r, rovidnev, "KP");
    return Bytes(r);
}

// kod shows as True and must be stored back as exactly 1; another nonzero value would fail the
// byte comparison.
std::string BoolRow() {
    auto r = Zeroed<bool_rec>();
    r.kod = 1;
    DS_SET_TEXT(r, nev, "Bruttó"_cp);
    return Bytes(r);
}

// Sets check and saved but not checked and save. The case expects True for the first pair and
// False for the second, which catches a mix-up between the similar names.
std::string MaintainRow() {
    auto r = Zeroed<dbmaintain_rec>();
    DS_SET_TEXT(r, nev, "Számla"_cp);
    DS_SET_TEXT(r, path, "001\\szamla");
    r.tipus = 2;
    DS_SET_TEXT(r, tipusnev, "Cégadatbázis"_cp);
    r.kod = 6;
    r.ceg = 1;
    DS_SET_TEXT(r, cegnev, "Minta Kft.");
    r.id = 12;
    r.size = 1048576;
    r.check = 1;
    r.saved = 1;
    DS_SET_TEXT(r, fajlnev, "szamla_20261216.zip");
    r.savesize = 524288;
    return Bytes(r);
}

// Sets eleven members for eleven fields, so each field's text is checked. The dates are yyyymmdd
// longs here too.
std::string ExportRow() {
    auto r = Zeroed<navexpparam_rec>();
    r.id = 1;
    r.tipus = 1;
    r.allomanyjelleg = 1;
    r.allomanykod = 12;
    r.datumtol = 20260101;
    r.datumig = 20261231;
    DS_SET_TEXT(r, szamlaszamtol, "SZ-2026/00000001");
    DS_SET_TEXT(r, szamlaszamig, "SZ-2026/00012345");
    r.sorszamtol = 1;
    r.sorszamig = 12345;
    DS_SET_TEXT(r, fajlnev, "export.xml");
    return Bytes(r);
}

// rogzitesido is left out because some records give it a meaning of their own. This must stay
// above kCases, whose initializer reads it through WithAudit.
const std::vector<Shown> kAuditShown = {{"rogzitette", "7"},          {"rogzitesdatum", "2026.12.16"},
                                        {"modositotta", "-1"},        {"modositasdatum", "2024.02.29"},
                                        {"modositasido", "2147483647"}};

// Works on its own copy of the list and puts the audit texts first; the order affects just the
// order of reported failures.
std::vector<Shown> WithAudit(std::vector<Shown> own) {
    own.insert(own.begin(), kAuditShown.begin(), kAuditShown.end());
    return own;
}

// The records are built while the table is initialized, before the tests run. The first ten
// entries omit the prefill and get 0x5A; the five in-memory ones end in 0. Expected texts use a
// decimal comma, so they depend on the format settings in force. arfolyam is the one entry whose
// index name differs from its field list.
const RoundTripCase kCases[] = {
    {"afatipus", Make<TDBWAfatipusCDS>(), VatType(),
     {{"rogzitesido", "2750"}, {"modositasdatum", "(null)"}, {"afatipusnev", "Általános 27%"_cp},
      {"fkvszamla", "467"}, {"fajta", "9"}, {"fizetendo", "True"}, {"visszaigenyelheto", "False"},
      {"eusszolgaltatas", "True"}, {"masodfkvszam", "384123"}, {"megosztas", "27,5"}},
     15, "afatipuskod", "afatipuskod", kPU},
    {"arfolyam", Make<TDBWArfolyamCDS>(), Rate(),
     WithAudit({{"rogzitesido", "396875"}, {"mnbkod", "EUR"}, {"ervenyes", "2026.12.16"}, {"vetel", "391,25"},
                {"eladas", "402,5"}, {"kozep", "396,875"}}),
     11, "arfolyam_azon", "mnbkod;ervenyes", kPU},
    {"deviza", Make<TDBWDevizaCDS>(), Currency(),
     WithAudit({{"mnbkod", "JPY"}, {"devizanev", "Japán jen"_cp}, {"valtasiegyseg", "100"}, {"fontossag", "80"}}),
     10, "mnbkod", "mnbkod", kPU},
    {"fkvszamla", Make<TDBWFkvszamlaCDS>(), LedgerAccount(),
     WithAudit({{"fkvszamlaszam", "311ABC"}, {"fkvszamlanev", "Belföldi vevők"_cp}}), 8, "fkvszamlaszam",
     "fkvszamlaszam", kPUC},
    {"fkvszlaleirasfej", Make<TDBWFkvszlaleirasfejCDS>(), LedgerHead(),
     {{"fkvszamlaszam", "311"}, {"blank1", "-5"}, {"blank2", "tartalék"_cp}}, 3, "fkvszamlaszam", "fkvszamlaszam",
     kPU},
    {"gyujtotipus", Make<TDBWGyujtotipusCDS>(), CollectionType(),
     WithAudit({{"gyujtotipuskod", "5"}, {"gyujtotipusnev", "Partner"}}), 8, "gyujtotipuskod", "gyujtotipuskod", kPU},
    {"str50param", Make<TDBWParamCDS>(), Parameter(),
     {{"rogzitette", "6"}, {"rogzitesdatum", "6"}, {"rogzitesido", "-123456"}, {"modositasdatum", "2026.12.16"},
      {"modositasido", "15"}, {"kod", "6012"}, {"adat", "(null)"}, {"modul", "6"}, {"tipus", "6"},
      {"szamertek", "-12,3456"}, {"ertek", "-12,3456"}, {"egeszertek", "(null)"}, {"datumertek", "(null)"},
      {"boolertek", "(null)"}, {"jog", "15"}},
     16, "kod", "kod", kPU},
    {"arforma", Make<TDBWArformaCDS>(), PriceForm(),
     {{"rogzitesdatum", "(null)"}, {"rogzitesido", "2"}, {"modositasdatum", "2026.01.01"}, {"arformakod", "3"},
      {"arformanev", "Bolti ár"_cp}, {"pontossag", "2"}, {"devizanem", "HUF"}, {"datumtol", "2026.01.01"},
      {"datumig", "2026.12.31"}},
     12, "arformakod", "arformakod", kPU},
    {"fizetesimod", Make<TDBWFizetesimodCDS>(), PaymentMethod(),
     WithAudit({{"rogzitesido", "66"}, {"fizetesimodkod", "2"}, {"fizetesihatarido", "8"},
                {"fizetesimodnev", "Átutalás"_cp}, {"tipus", "2"}, {"gyakori", "True"}}),
     11, "fizetesimodkod", "fizetesimodkod", kPU},
    {"gyujtokod", Make<TDBWGyujtokodCDS>(), CollectionCode(),
     WithAudit({{"gyujtotipuskod", "5"}, {"gyujtokod", "P00001"}, {"gyujtonev", "Kovács és Társa Kft."_cp},
                {"gyujtotipusnev", "(null)"}}),
     10, "gyujtokod", "gyujtokod", kPUC},
    {"cfg", Make<TCfgCDS>(), CfgRow(),
     {{"kod", "3"}, {"modul", "6"}, {"tipus", "5"}, {"ertek", "true"}, {"nev", "Nyomtatás előnézettel"_cp}}, 5, "kod",
     "kod", kPU, 0},
    {"nev", Make<TNevCDS>(), NevRow(), {{"kod", "-2"}, {"nev", "Készpénz"_cp}, {"rovidnev", "KP"}}, 3, "kod", "kod",
     kPUC, 0},
    {"bool", Make<TBoolCDS>(), BoolRow(), {{"kod", "True"}, {"nev", "Bruttó"_cp}}, 2, "kod", "kod", kPUC, 0},
    {"dbmaintain", Make<TDbMaintainCDS>(), MaintainRow(),
     {{"nev", "Számla"_cp}, {"path", "001\\szamla"}, {"tipus", "2"}, {"tipusnev", "Cégadatbázis"_cp}, {"kod", "6"},
      {"ceg", "1"}, {"cegnev", "Minta Kft."}, {"id", "12"}, {"size", "1048576"}, {"check", "True"},
      {"checked", "False"}, {"save", "False"}, {"saved", "True"}, {"fajlnev", "szamla_20261216.zip"},
      {"savesize", "524288"}},
     15, "id", "id", kPU, 0},
    {"navexpparam", Make<TNavExpParamCDS>(), ExportRow(),
     {{"id", "1"}, {"tipus", "1"}, {"allomanyjelleg", "1"}, {"allomanykod", "12"}, {"datumtol", "2026.01.01"},
      {"datumig", "2026.12.31"}, {"szamlaszamtol", "SZ-2026/00000001"}, {"szamlaszamig", "SZ-2026/00012345"},
      {"sorszamtol", "1"}, {"sorszamig", "12345"}, {"fajlnev", "export.xml"}},
     11, "id", "id", kPUC, 0},
};

// Needs no members, since a case brings its own dataset and data.
class RecordRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// The dataset made here passes to the helper and is destroyed when it returns. A failed ASSERT in
// the helper leaves just the helper, so nothing that relies on its success may follow this call.
TEST_P(RecordRoundTrip, RecordRowRecord) {
    const RoundTripCase& c = GetParam();
    CheckRecordRoundTrip(c.make(), c.record, c.shown, c.fields, c.index, c.indexFields, c.options, c.prefill);
}

// The name becomes the last part of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Datasets, RecordRoundTrip, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RoundTripCase>& i) { return std::string(i.param.name); });

}  // namespace
