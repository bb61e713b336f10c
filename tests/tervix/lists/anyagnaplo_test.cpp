// The stock journal (list kind 701) run through the stock print window on documents posted
// through the stock service: each case's queue against its golden copy (golden/naplo_<case>.que),
// the movement-type table read from hand-written "MOZGAS.INI" files, the per-identifier export
// against its golden bytes, and the statuses of runs that cannot list.
#include <fstream>
#include <functional>
#include <string>
#include <tuple>

#include "tests/unwritablefolder.h"
#include "listfixture.h"
#include "pageout/abortwin.h"
#include "pageout/printinfo.h"
#include "pageout/prnout.h"
#include "platform/sys/literal.h"
#include "printwindow_test.h"
#include "tervix/lists/anyagnaplo.h"

using namespace listfix;

namespace {

// irany comes in as an int and is narrowed to one byte: Journal passes 255 for types 1, 3 and 4, 1
// for type 2 and 0 for type 20. Fields not set here stay zero.
mozgasnem_rec Type(int32_t code, const char* name, int irany) {
    mozgasnem_rec m{};
    m.mozgasnemkod = code;
    m.mozgastipuskod = 1;
    Text(m.nev, name);
    m.irany = static_cast<unsigned char>(irany);
    return m;
}

// Adds to Head what the cases vary. The voucher number is made from the document number alone, so
// document 1 is B-1 in warehouses 2, 3 and 40960 alike. konyvmod stays 1 unless a caller passes
// another value, as documents 5 and 6 do in Journal.
anyagfej_rec Doc(int32_t warehouse, int32_t number, int32_t mozgasnem, bool receipt, unsigned char konyvmod = 1,
                 const char* text = "") {
    anyagfej_rec h = Head(warehouse, number, mozgasnem, receipt);
    h.konyvmod = konyvmod;
    Text(h.bizonylatszam, ("B-" + std::to_string(number)).c_str());
    Text(h.szoveg, text);
    Text(h.partner1, "P001");
    return h;
}

// The issue of document 3 took its 10 pieces of AB001 from the receipt lots L1 (6 at 20) and
// L2 (4 at 22); the stock records of AB001 and ÖKO-1 in warehouse 2.
void Lots(StockCompany& c) {
    // The lots and issues are written in one transaction. A failed assertion leaves only this
    // lambda, so the summary records after it are still stored, while the test is already marked
    // as failed.
    listtest::WithDb<ListDb::Stock>(c.StockDb(), [](StoreDb& db) {
        TransAction trans(db.Task());
        ASSERT_EQ(trans.Begin("lots"), 0);
        for (auto [id, price, taken] : {std::tuple{"L1", 20.0, 6.0}, std::tuple{"L2", 22.0, 4.0}}) {
            FIFOBE lot;
            Text(lot.rec.cikkszam, "AB001");
            Text(lot.rec.azonosito, id);
            lot.rec.beszar = price;
            ASSERT_EQ(lot.NewObj(), 0);
            FIFOKI issue;
            Text(issue.rec.cikkszam, "AB001");
            issue.rec.raktarkod = 2, issue.rec.tetelszam = 3, issue.rec.tetelsorszam = 1;
            issue.rec.mennyiseg = taken;
            Text(issue.rec.azonosito, "ki");
            ASSERT_EQ(issue.NewObj(), 0);
            // Both records have to exist before they can be linked, so Connect follows the two
            // NewObj calls.
            ASSERT_EQ(issue.Connect(lot, dbrec::anyag::S_FIFOBEFIFOKI), 0);
        }
        ASSERT_EQ(trans.End(nullptr), 0);
    });
    // The sums repeat the quantities that Journal posts in warehouse 2. AB001 comes in as 100 + 50
    // = 150 and goes out as 10 + 7 + 20 = 37. Change a document there and these figures have to
    // follow.
    halmozas_rec h{};
    h.raktarkod = 2;
    Text(h.cikkszam, "AB001");
    h.mozgastipus = 1;
    h.bevetelmenny = 150;
    h.kiadasmenny = 37;
    // Copying h keeps the warehouse and mozgastipus, so only the code and the two quantities are
    // replaced: 1234.5 in by document 2 and 1 out by document 3.
    halmozas_rec o = h;
    Text(o.cikkszam, "ÖKO-1"_cp);
    o.bevetelmenny = 1234.5;
    o.kiadasmenny = 1;
    c.Stock(dbrec::anyag::HALMOZAS, std::vector<halmozas_rec>{h, o});
    raktartorzs_rec w{};
    w.raktarkod = 2;
    Text(w.cikkszam, "AB001");
    // 20.5 differs from both lot prices, 20 and 22, so a list that takes this price gives other
    // figures than one that takes the lots.
    w.nyilvar = 20.5;
    c.Stock(dbrec::anyag::RAKTARTORZS, std::vector<raktartorzs_rec>{w});
}

// Warehouse 2 (FIFO, 2 decimals), warehouse 3 (currency, 3 decimals), warehouse 5 (average
// prices), the warehouse journal's own number; movement types 1 to 4 and 20; five articles, one of them two-unit, one with an accented
// code; documents 1 to 7 in warehouse 2, one in warehouse 3 and one in the warehouse journal.
void Journal(StockCompany& c) {
    // Built apart from the others because devizas has to be set on it before the records are
    // stored.
    raktar_rec bolt = Warehouse(3, "Bolt", 5, 3);
    bolt.devizas = 1;
    c.Stock(dbrec::anyag::RAKTAR, std::vector<raktar_rec>{Warehouse(2, "Központi raktár"_cp, 1, 2), bolt,
                                                          Warehouse(5, "Átlagáras"_cp, 5, 2),
                                                          Warehouse(40960, "Napló"_cp, 5, 0)});
    // Types 1 to 4 have a direction, while type 20 has 0. Document 7 uses type 20, so the lists
    // meet a movement that is neither 1 nor 255.
    c.Stock(dbrec::anyag::MOZGASNEM,
            std::vector<mozgasnem_rec>{Type(1, "Kiadás"_cp, 255), Type(2, "Bevételezés"_cp, 1),
                                       Type(3, "Eladás"_cp, 255), Type(4, "Bolti eladás"_cp, 255),
                                       Type(20, "Különleges"_cp, 0)});
    // The only article with a second unit, in the ratio 10 to 1. QuantitySecondUnit, with
    // PARAM6=2, runs over documents that contain it.
    arutorzs_rec ketto = Item("AB001", "Csavar doboz"_cp);
    ketto.ketegyseges = 1;
    Text(ketto.mennyegyseg2, "doboz");
    ketto.szamlalo = 10;
    ketto.nevezo = 1;
    c.Stock(dbrec::anyag::ARUTORZS,
            std::vector<arutorzs_rec>{ketto, Item("ABCD1X", "Anyacsavar"_cp), Item("AC001", "Alátét"_cp),
                                      Item("ab002", "Kis csavar"), Item("ÖKO-1"_cp, "Öko tisztító"_cp, 0, "l")});
    // Posts one document and requires status 0. The master records above are stored before the
    // first call. ASSERT_EQ needs a function that returns void and leaves only this lambda, so
    // later documents are still posted after a failure.
    auto post = [&](const anyagfej_rec& h, std::vector<anyaglab_rec> lines) {
        ASSERT_EQ(c.Post(Document{h, std::move(lines)}), 0);
    };
    // The AB001 lines of documents 1 and 2 name the lots L1 and L2, the same identifiers that Lots
    // later gives to its FIFOBE records at the same prices, 20 and 22.
    post(Doc(2, 1, 2, true, 1, "Nyitó"_cp), {Line("AB001", 100, 20, 0, "L1"), Line("ABCD1X", 50, 4), Line("AC001", 10, 2)});
    post(Doc(2, 2, 2, true, 1, "Második lot"_cp), {Line("AB001", 50, 22, 0, "L2"), Line("ÖKO-1"_cp, 1234.5, 900)});
    post(Doc(2, 3, 3, false), {Line("AB001", 10, 20, 100), Line("ab002", 4, 5, 8), Line("ÖKO-1"_cp, 1, 900, 1500)});
    post(Doc(2, 4, 1, false), {Line("AC001", 3, 2)});                                // wholly outside the range
    post(Doc(2, 5, 3, false, 2), {Line("AB001", 7, 20, 100)});                       // posting mode 2
    post(Doc(2, 6, 4, false, 4), {Line("AB001", 20, 20, 100)});                      // posting mode 4
    post(Doc(2, 7, 20, false), {Line("ABCD1X", 2, 4)});                              // unknown type 20
    post(Doc(3, 1, 3, false), {Line("AB001", 1.5, 20, 30)});
    // Document 2 of warehouse 3 carries a currency and a rate, while document 1 there has neither,
    // so the currency warehouse holds both kinds.
    anyagfej_rec d = Doc(3, 2, 4, false);
    Text(d.mnbkod, "EUR");
    d.arfolyam = 390.5;
    post(d, {Line("AB001", 2, 20, 35)});
    post(Doc(40960, 1, 2, true), {Line("AB001", 1, 20)});
    // Lots comes last because its records describe the documents posted above: the issue of
    // document 3 and the summed quantities.
    Lots(c);
}

struct JournalCase {
    // Serves both as the test's name and as part of the golden file's name, so it must be unique
    // and made of letters and digits, and renaming a case means renaming its file.
    const char* name;
    const char* job;       // after LISTAKOD=701
    const char* settings;  // "ANYAGLST"
    // 0 means that a queue was made and is compared. In these suites the other value is 103, for
    // runs that have nothing to list or cannot list.
    int status;
};
// googletest finds this by argument type and prints the case name in its messages instead of the
// bytes of the struct.
void PrintTo(const JournalCase& c, std::ostream* os) { *os << c.name; }

class JournalTest : public ::testing::TestWithParam<JournalCase> {};

// Each case builds its own company, so no case sees another's data. The settings and the
// registration of the queries come before the run that uses them. JournalFaultTest needs no
// registration, because it constructs the queries itself.
TEST_P(JournalTest, QueueAsGolden) {
    const JournalCase& c = GetParam();
    StockCompany company;
    Journal(company);
    company.Settings(c.settings);
    RegisterAnyagNaploQueries();
    ListRun run = RunStockList(company, std::string("LISTAKOD=701\n") + c.job);
    ASSERT_EQ(run.status, c.status);
    // A run with another status is judged by that status alone, so the 103 cases need no golden
    // file.
    if (c.status == 0) ExpectGolden(run.queue, std::string("naplo_") + c.name + ".que");
}

// PARAM5 chooses the journal: absent for itemised, 2 for movement types, 3 for quantities, or per
// identifier with PARAM9=1, and 4 for sales. PARAM1 is the warehouse, and SORSZAM1 and SORSZAM2
// bound the document numbers. The range 50 to 60 lies above document 7 and gives 103. For the
// pattern AB**1, both AB001 and the first five characters of ABCD1X agree in A, B and 1. The
// per-identifier journal also gives 103 for warehouse 5 and for the second unit.
INSTANTIATE_TEST_SUITE_P(
    Lists, JournalTest,
    ::testing::Values(
        // the itemised journal
        JournalCase{"ItemisedBracketedTypes", "PARAM1=2\nPARAM4=0\nSORSZAM1=1\nSORSZAM2=7\n", "", 0},
        JournalCase{"ItemisedNumberedTypes", "PARAM1=2\nPARAM4=0\nSORSZAM1=1\nSORSZAM2=7\n", "MOZGASNEMFORMA=0\n", 0},
        JournalCase{"ItemisedOneType", "PARAM1=2\nPARAM4=3\nSORSZAM1=1\nSORSZAM2=7\n", "", 0},
        JournalCase{"ItemisedPattern", "PARAM1=2\nPARAM4=0\nSORSZAM1=1\nSORSZAM2=7\nPARAM7=AB**1\n", "", 0},
        JournalCase{"ItemisedFromFirstCode", "PARAM1=2\nPARAM4=0\nSORSZAM1=1\nSORSZAM2=7\nPARAM2=AB002\n", "", 0},
        JournalCase{"ItemisedNoTotalsFollowUpPartnerName", "PARAM1=2\nPARAM4=0\nSORSZAM1=1\nSORSZAM2=3\n",
                    "TETELOSSZESITES=0\nNAPLOUTOBIZONYLAT=1\nNAPLOPARTNERNEV=1\nCEGADATOK=1\nCEGADATOKCIMKE=Cég:\n"_cp, 0},
        JournalCase{"ItemisedCurrencyWarehouse", "PARAM1=3\nPARAM4=0\nSORSZAM1=1\nSORSZAM2=9\n", "", 0},
        JournalCase{"WarehouseJournalSettingsOf3", "PARAM1=40960\nPARAM8=3\nPARAM4=0\nSORSZAM1=1\nSORSZAM2=9\n", "", 0},
        JournalCase{"ItemisedNothingInRange", "PARAM1=2\nPARAM4=0\nSORSZAM1=50\nSORSZAM2=60\n", "", 103},
        // the movement-type summary
        JournalCase{"MovementTypeTotals", "PARAM1=2\nPARAM5=2\nSORSZAM1=1\nSORSZAM2=7\n", "", 0},
        // the quantity summary
        JournalCase{"QuantityAllCodes", "PARAM1=2\nPARAM5=3\nPARAM4=0\nSORSZAM1=1\nSORSZAM2=7\n", "", 0},
        JournalCase{"QuantityDocuments2To3", "PARAM1=2\nPARAM5=3\nPARAM4=0\nSORSZAM1=2\nSORSZAM2=3\n", "", 0},
        JournalCase{"QuantityFirstCodeAlone", "PARAM1=2\nPARAM5=3\nPARAM4=0\nSORSZAM1=1\nSORSZAM2=7\nPARAM2=AB001\n",
                    "", 0},
        JournalCase{"QuantitySecondUnit", "PARAM1=2\nPARAM5=3\nPARAM4=0\nPARAM6=2\nSORSZAM1=1\nSORSZAM2=7\n", "", 0},
        // the sales summary
        JournalCase{"SalesMarginOfSales", "PARAM1=2\nPARAM5=4\nSORSZAM1=1\nSORSZAM2=7\n", "", 0},
        JournalCase{"SalesMarginOfBook", "PARAM1=2\nPARAM5=4\nSORSZAM1=1\nSORSZAM2=7\n", "ARRES=0\n", 0},
        JournalCase{"SalesForintOnCurrencyWarehouse", "PARAM1=3\nPARAM5=4\nPARAM10=1\nSORSZAM1=1\nSORSZAM2=9\n", "",
                    103},
        JournalCase{"SalesCurrencyOnly", "PARAM1=3\nPARAM5=4\nPARAM10=2\nSORSZAM1=1\nSORSZAM2=9\n", "", 0},
        // the per-identifier journal
        JournalCase{"PerIdentifierAllTypes", "PARAM1=2\nPARAM5=3\nPARAM9=1\nPARAM4=0\nSORSZAM1=1\nSORSZAM2=7\n", "", 0},
        JournalCase{"PerIdentifierIssuesOnly", "PARAM1=2\nPARAM5=3\nPARAM9=1\nPARAM4=3\nSORSZAM1=1\nSORSZAM2=7\n", "",
                    0},
        JournalCase{"PerIdentifierAverageWarehouse", "PARAM1=5\nPARAM5=3\nPARAM9=1\nPARAM4=0\n", "", 103},
        JournalCase{"PerIdentifierSecondUnit", "PARAM1=2\nPARAM5=3\nPARAM9=1\nPARAM6=2\n", "", 103}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the stocktaking journal ----

leltar_rec Count(int32_t warehouse, int32_t number, const char* code, double quantity) {
    // Fields not set here stay zero.
    leltar_rec r{};
    r.raktarkod = warehouse;
    r.leltarszam = number;
    Text(r.cikkszam, code);
    r.mennyiseg = quantity;
    return r;
}

// Reuses JournalCase, but settings here holds the whole text of ANYAG.INI with its section line,
// not keys handed to company.Settings.
class StocktakingTest : public ::testing::TestWithParam<JournalCase> {};

TEST_P(StocktakingTest, QueueAsGolden) {
    const JournalCase& c = GetParam();
    StockCompany company;
    Journal(company);
    // The posted documents leave 10 - 3 = 7 of AC001, equal to its count, and 150 - 37 = 113 of
    // AB001 against 112.5 counted. NINCS has no article record. The count in warehouse 3 shares
    // number 1 with one in warehouse 2, so a list that ignored the warehouse would show it. Number
    // order and code order differ: AC001 is count 1 and AB001 count 2.
    company.Stock(dbrec::anyag::LELTAR,
                  std::vector<leltar_rec>{Count(2, 1, "AC001", 7), Count(2, 2, "AB001", 112.5), Count(2, 3, "ÖKO-1"_cp, 5),
                                          Count(2, 4, "NINCS", 1), Count(3, 1, "AB001", 99)});
    // ANYAG.INI is written only for a case that brings settings, and before the run.
    if (*c.settings) listtest::WriteFile(company.root + "ANYAG.INI", c.settings);
    RegisterAnyagNaploQueries();
    ListRun run = RunStockList(company, std::string("LISTAKOD=701\n") + c.job);
    ASSERT_EQ(run.status, c.status);
    if (c.status == 0) ExpectGolden(run.queue, std::string("naplo_") + c.name + ".que");
}

// PARAM5=5 chooses the stocktaking journal. The first two cases select by count number, the next
// two by article code without any number range. CountsOneCode gives PARAM2 without PARAM3. Numbers
// 10 to 20 lie above the highest count, 4, and give 103.
INSTANTIATE_TEST_SUITE_P(
    Lists, StocktakingTest,
    ::testing::Values(
        JournalCase{"CountsByNumber", "PARAM1=2\nPARAM5=5\nSORSZAM1=1\nSORSZAM2=9\n", "", 0},
        JournalCase{"CountsByNumberWithDates", "PARAM1=2\nPARAM5=5\nSORSZAM1=2\nSORSZAM2=3\n",
                    "[LELTAR02]\nELSO_DATUM=20090101\nUTOLSO_DATUM=20090131\n", 0},
        JournalCase{"CountsByCode", "PARAM1=2\nPARAM5=5\nPARAM2=AB001\nPARAM3=AC001\n", "", 0},
        JournalCase{"CountsOneCode", "PARAM1=2\nPARAM5=5\nPARAM2=AB001\n", "", 0},
        JournalCase{"CountsNoneInRange", "PARAM1=2\nPARAM5=5\nSORSZAM1=10\nSORSZAM2=20\n", "", 103}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the movement-type table ----

struct IniCase {
    const char* name;
    // The whole text of the file, section line included.
    const char* ini;
    // The movement type looked up after loading. Two cases may share one file and differ only in
    // this code, as the two about the gap do.
    long code;
    const char* codeText;
    // Expected szam1 and szam2, which are the sixth and seventh fields of an entry.
    long number1, number2;
};
void PrintTo(const IniCase& c, std::ostream* os) { *os << c.name; }

class MozgasIniTest : public ::testing::TestWithParam<IniCase> {};

// Loads one file into a table of four known types and checks one of them, along with the size and
// order of the table.
TEST_P(MozgasIniTest, Fields) {
    const IniCase& c = GetParam();
    listtest::Companies root;
    const AnsiString path = root.root + "MOZGAS.INI";
    listtest::WriteFile(path, c.ini);
    TMozgasNemArray table;
    // Added from 4 down to 1, so that the later checks of front and back show that the table is
    // ordered by code and not by insertion.
    for (int code : {4, 3, 2, 1}) table.Add(Type(code, "x", 1));
    // LoadMozgasIni takes only a path and reaches the table through this global pointer, so it has
    // to be set before the call.
    TheMozgasNemArray() = &table;
    LoadMozgasIni(path.c_str());
    // The table is local to this test, so the pointer must not outlive it. Clearing it before the
    // first ASSERT matters, since a failed ASSERT returns at once.
    TheMozgasNemArray() = nullptr;
    // Still four: loading fills in existing records and adds none, even when an entry names code
    // 9.
    ASSERT_EQ(table.Items().size(), 4u);
    EXPECT_EQ(table.Items().front().mozgasnemkod, 1);
    EXPECT_EQ(table.Items().back().mozgasnemkod, 4);
    const mozgasnem* m = table.Find(c.code);
    // Find may give null, so this has to stop the test before the fields are read.
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->kodszoveg, c.codeText);
    EXPECT_EQ(m->szam1, c.number1);
    EXPECT_EQ(m->szam2, c.number2);
}

// Entries are read as MOZGASNEM1, MOZGASNEM2 and so on until a number is missing: with 1 and 3
// present, type 1 gets KI, 5, 5 and type 2 stays empty. An entry with one comma changes nothing, a
// missing seventh field or a field that is not a number gives 0, and the 16 letters of the long
// code text are cut to 11. An entry for an unknown code is passed over and the next one is still
// read.
INSTANTIATE_TEST_SUITE_P(
    Table, MozgasIniTest,
    ::testing::Values(
        IniCase{"SaleWithNumber2", "[FELADAS]\nMOZGASNEM1=3,EL,I,Eladás,N,1,1\nMOZGASNEM2=4,BE,I,Bel,N,1\n"_cp, 3, "EL", 1, 1},
        IniCase{"SixFieldsNumber2Zero", "[FELADAS]\nMOZGASNEM1=3,EL,I,Eladás,N,1,1\nMOZGASNEM2=4,BE,I,Bel,N,1\n"_cp, 4, "BE", 1, 0},
        IniCase{"GapStopsReading", "[FELADAS]\nMOZGASNEM1=1,KI,I,Ki,N,5,5\nMOZGASNEM3=2,BV,I,Be,N,6,6\n", 2, "", 0, 0},
        IniCase{"BeforeTheGap", "[FELADAS]\nMOZGASNEM1=1,KI,I,Ki,N,5,5\nMOZGASNEM3=2,BV,I,Be,N,6,6\n", 1, "KI", 5, 5},
        IniCase{"OneCommaChangesNothing", "[FELADAS]\nMOZGASNEM1=3,EL\n", 3, "", 0, 0},
        IniCase{"LongCodeTextCut", "[FELADAS]\nMOZGASNEM1=2,ABCDEFGHIJKLMNOP,I,Szöveg,N,7,8\n"_cp, 2, "ABCDEFGHIJK", 7, 8},
        IniCase{"NumberFieldNotANumber", "[FELADAS]\nMOZGASNEM1=2,B,I,T,N,x,x\n", 2, "B", 0, 0},
        IniCase{"CodeWithoutRecordIgnored", "[FELADAS]\nMOZGASNEM1=9,Z,I,T,N,1,1\nMOZGASNEM2=1,K,I,T,N,2,3\n", 1, "K", 2, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// A sales summary with a "MOZGAS.INI" beside the stock database counts the movement types that
// the file marks as sales, here type 1 and not type 3.
TEST(JournalSales, TheMovementTypeTableChoosesTheSales) {
    StockCompany company;
    Journal(company);
    // The entry of type 1 has the seventh field, 1, and that of type 3 ends after six, which
    // leaves its szam2 at 0. In documents 1 to 7 only document 4 has type 1, while documents 3 and
    // 5 have type 3.
    listtest::WriteFile(company.root + "001/07/000/MOZGAS.INI",
                        "[FELADAS]\nMOZGASNEM1=1,KI,I,Kiadás,N,1,1\nMOZGASNEM2=3,EL,I,Eladás,N,1\n"_cp);
    RegisterAnyagNaploQueries();
    ListRun run = RunStockList(company, "LISTAKOD=701\nPARAM1=2\nPARAM5=4\nSORSZAM1=1\nSORSZAM2=7\n");
    ASSERT_EQ(run.status, 0);
    ExpectGolden(run.queue, "naplo_SalesByMovementTable.que");
    // The table belongs to the run, so the global pointer has to be null again once the run is
    // over.
    EXPECT_EQ(TheMozgasNemArray(), nullptr);
}

// ---- the per-identifier export ----

ListRun RunExport(StockCompany& company, const std::string& job) {
    // Shared by the export tests: the per-identifier journal over documents 1 to 7, with the
    // caller's EXPORTNEV line appended to the job.
    company.Settings("NAPLOMENNYISEGLELTAR=1\n");
    RegisterAnyagNaploQueries();
    // SetFile gives the print window a file name of its own, while the rows are expected in the
    // file that EXPORTNEV names.
    return RunStockList(company, "LISTAKOD=701\nPARAM1=2\nPARAM5=3\nPARAM9=1\nPARAM4=0\nSORSZAM1=1\nSORSZAM2=7\n" + job,
                        ptExport, [&](TPrintInfo& info) { info.SetFile((company.root + "unused.txt").c_str()); });
}

// Reads the file back after the run and compares it whole, so separators, line ends and code page
// count as much as the figures.
TEST(JournalExport, RowsAsGoldenBytes) {
    StockCompany company;
    Journal(company);
    const AnsiString file = company.root + "egyedi.txt";
    ListRun run = RunExport(company, std::string("EXPORTNEV=") + file.c_str() + "\n");
    ASSERT_EQ(run.status, 0);
    ExpectGolden(ReadFileText(file), "naplo_export.txt");
}

// The empty name is not replaced by the unused.txt that RunExport sets: the run ends with 110.
TEST(JournalExport, AnEmptyFileNameGives110) {
    StockCompany company;
    Journal(company);
    EXPECT_EQ(RunExport(company, "EXPORTNEV=\n").status, 110);
}

// A file that cannot be written leaves an earlier export of that name whole: nothing can be
// made in its folder (not even by root).
TEST(JournalExport, AnUnwritablePlaceKeepsTheEarlierFile) {
    StockCompany company;
    Journal(company);
    sys::ForceDirectories(company.root + "ki");
    const AnsiString file = company.root + "ki/egyedi.txt";
    // Has to be written before the folder is locked, as nothing can be made there afterwards.
    listtest::WriteFile(file, "earlier\n");
    testfs::UnwritableFolder locked(sys::ToOsPath(company.root + "ki"));
    // Without a working lock the export could succeed and the checks below would mean nothing, so
    // the test is skipped instead of failed.
    if (!locked.holds()) GTEST_SKIP() << "the folder cannot be made unwritable here";
    ListRun run = RunExport(company, std::string("EXPORTNEV=") + file.c_str() + "\n");
    EXPECT_EQ(run.status, 110);
    // The old text must be there in full, so a failed export may neither empty the file nor remove
    // it.
    EXPECT_EQ(ReadFileText(file), "earlier\n");
}

}  // namespace

namespace {

// ---- faults: a lock refused by a second task, a cancel, an empty range ----

struct JournalFault {
    const char* name;
    const char* job;
    // Compared with the record types in JournalFaultTest. Only ANYAGLAB and LELTAR are handled
    // there, so another type needs its own line in that test.
    int lockType;  // a record type a second task holds locked, or 0
    bool cancel;   // the stop button pressed before the walk
    int status;
};
void PrintTo(const JournalFault& c, std::ostream* os) { *os << c.name; }

// Returns shared_ptr<void> so that holds on different record types fit one variable; the pointer
// still destroys the real object. The pair destroys its second member first, so the task goes
// before the record it refers to.
template <class Record>
std::shared_ptr<void> LockBySecondTask(StockCompany& c) {
    auto r = std::make_shared<Record>();
    return std::make_shared<std::pair<std::shared_ptr<Record>, std::shared_ptr<SecondTask>>>(
        r, std::make_shared<SecondTask>(c.StockDb(), *r));
}

// Picks the query class as the job's PARAM5 and PARAM9 would. perIdentifier counts only for
// sub-kind 3, and a number without a case of its own gives the itemised journal. The query keeps
// to the section "JOB", the same one JournalFaultTest reads.
std::unique_ptr<TAnyagNaploRootQuery> MakeJournal(int subKind, bool perIdentifier, TAbortWindow* abort,
                                                  const char* root, TPrnOut* out) {
    switch (subKind) {
    case 2: return std::make_unique<TAnyagNaploMozgasQuery>(nullptr, abort, root, "JOB", out);
    case 3:
        if (perIdentifier) return std::make_unique<TAnyagNaploMennyEgyediQuery>(nullptr, abort, root, "JOB", out);
        return std::make_unique<TAnyagNaploMennyQuery>(nullptr, abort, root, "JOB", out);
    case 4: return std::make_unique<TAnyagNaploEladasQuery>(nullptr, abort, root, "JOB", out);
    case 5: return std::make_unique<TAnyagNaploLeltarQuery>(nullptr, abort, root, "JOB", out);
    default: return std::make_unique<TAnyagNaploTetelesQuery>(nullptr, abort, root, "JOB", out);
    }
}

class JournalFaultTest : public ::testing::TestWithParam<JournalFault> {};

// Drives a query directly, without the print window, so that the stop button can be pressed and a
// lock held before the walk begins.
TEST_P(JournalFaultTest, Status) {
    const JournalFault& c = GetParam();
    listtest::EnsureApplication();
    StockCompany company;
    Journal(company);
    company.Stock(dbrec::anyag::LELTAR, std::vector<leltar_rec>{Count(2, 1, "AC001", 7)});
    // Declared at test level so that the lock lasts through MakeQuery. It comes after company, so
    // it is released before the company goes. With lockType 0 it stays empty.
    std::shared_ptr<void> hold;
    if (c.lockType == dbrec::anyag::ANYAGLAB) hold = LockBySecondTask<ANYAGLAB>(company);
    if (c.lockType == dbrec::anyag::LELTAR) hold = LockBySecondTask<LELTAR>(company);
    // Has to precede the profile below, which reads the job's PARAM5 and PARAM9 back from
    // DBWPRINT.INI in the same folder.
    QueueJob job(company.root, std::string("LISTAKOD=701\n") + c.job);
    TAbortWindow abort(nullptr, "Lista", "", "", "", "", ptQueueOnly, 1);
    long status = -1;
    {
        // Declared before q, so it is destroyed after the query that was given its address.
        TPrnOut out(job.info.get());
        TListProfile p("JOB", (company.root + "DBWPRINT.INI").c_str());
        auto q = MakeJournal(p.GetInt("PARAM5", 1), p.GetInt("PARAM9", 0) != 0, &abort, company.root.c_str(), &out);
        // 1, 7 and 0 match the folder 001/07/000 that holds the stock database.
        listtest::Aim(*q, company.root, 1, 7, 0);
        // Pressed before MakeQuery, so the walk finds the stop already requested and has to end
        // with 102.
        if (c.cancel) abort.HandleButtonStop();
        status = q->MakeQuery();
        out.End();
    }
    EXPECT_EQ(status, c.status);
}

constexpr int kLab = dbrec::anyag::ANYAGLAB;
constexpr int kCount = dbrec::anyag::LELTAR;

// Expected statuses are 601 for a lock, 102 for a cancel and 103 for an empty range. The counts
// lock is on LELTAR, the other locks are on ANYAGLAB. Empty runs use documents 70 to 80, above the
// highest number 7, or the code ZZ, which no posted line has.
INSTANTIATE_TEST_SUITE_P(
    Faults, JournalFaultTest,
    ::testing::Values(
        JournalFault{"ItemisedLock", "PARAM1=2\nPARAM4=0\nSORSZAM1=1\nSORSZAM2=7\n", kLab, false, 601},
        JournalFault{"ItemisedCancel", "PARAM1=2\nPARAM4=0\nSORSZAM1=1\nSORSZAM2=7\n", 0, true, 102},
        JournalFault{"MovementLock", "PARAM1=2\nPARAM5=2\nSORSZAM1=1\nSORSZAM2=7\n", kLab, false, 601},
        JournalFault{"MovementCancel", "PARAM1=2\nPARAM5=2\nSORSZAM1=1\nSORSZAM2=7\n", 0, true, 102},
        JournalFault{"MovementEmpty", "PARAM1=2\nPARAM5=2\nSORSZAM1=70\nSORSZAM2=80\n", 0, false, 103},
        JournalFault{"QuantityLock", "PARAM1=2\nPARAM5=3\nPARAM4=0\nSORSZAM1=1\nSORSZAM2=7\n", kLab, false, 601},
        JournalFault{"QuantityCancel", "PARAM1=2\nPARAM5=3\nPARAM4=0\nSORSZAM1=1\nSORSZAM2=7\n", 0, true, 102},
        JournalFault{"QuantityEmpty", "PARAM1=2\nPARAM5=3\nPARAM4=0\nPARAM2=ZZ\n", 0, false, 103},
        JournalFault{"SalesLock", "PARAM1=2\nPARAM5=4\nSORSZAM1=1\nSORSZAM2=7\n", kLab, false, 601},
        JournalFault{"SalesCancel", "PARAM1=2\nPARAM5=4\nSORSZAM1=1\nSORSZAM2=7\n", 0, true, 102},
        JournalFault{"SalesEmpty", "PARAM1=2\nPARAM5=4\nPARAM2=ZZ\n", 0, false, 103},
        JournalFault{"CountsLock", "PARAM1=2\nPARAM5=5\nSORSZAM1=1\nSORSZAM2=9\n", kCount, false, 601},
        JournalFault{"CountsCancel", "PARAM1=2\nPARAM5=5\nSORSZAM1=1\nSORSZAM2=9\n", 0, true, 102},
        JournalFault{"PerIdentifierLock", "PARAM1=2\nPARAM5=3\nPARAM9=1\nPARAM4=0\nSORSZAM1=1\nSORSZAM2=7\n", kLab,
                     false, 601},
        JournalFault{"PerIdentifierCancel", "PARAM1=2\nPARAM5=3\nPARAM9=1\nPARAM4=0\nSORSZAM1=1\nSORSZAM2=7\n", 0,
                     true, 102},
        JournalFault{"PerIdentifierEmpty", "PARAM1=2\nPARAM5=3\nPARAM9=1\nPARAM4=0\nPARAM2=ZZ\n", 0, false, 103}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// ---- printed to PDF: the pictures stock_journal and sales_summary ----

TEST(JournalPdf, ItemisedJournal) {
    StockCompany company;
    Journal(company);
    RegisterAnyagNaploQueries();
    PdfRun run = RunStockListToPdf(company, "LISTAKOD=701\nPARAM1=2\nPARAM4=0\nSORSZAM1=1\nSORSZAM2=7\n", "stock_journal");
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.files, 1);
    // Looks for each text anywhere in the PDF, so layout and order are not checked. The quantities
    // of document 1 add up to 100 + 50 + 10 = 160.
    for (const char* expected : {"Könyvelési tételek", "Csavar doboz", "[bev]", "Bevételezés", "[160,00]"})
        EXPECT_NE(run.text.find(expected), std::string::npos) << expected << "\n" << run.text;
}

TEST(JournalPdf, SalesSummary) {
    StockCompany company;
    Journal(company);
    RegisterAnyagNaploQueries();
    PdfRun run = RunStockListToPdf(company, "LISTAKOD=701\nPARAM1=2\nPARAM5=4\nSORSZAM1=1\nSORSZAM2=7\n", "sales_summary");
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.files, 1);
    // Öko tisztító is there because document 3 sells ÖKO-1 as movement type 3.
    for (const char* expected : {"Eladás összesítő", "Árrés/%", "Öko tisztító", "Átlag:"})
        EXPECT_NE(run.text.find(expected), std::string::npos) << expected << "\n" << run.text;
}

}  // namespace
