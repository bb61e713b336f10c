// The stock list print window: list kind and options choose the form section, title, target and
// query (198 without one); a job of another module or an unserved kind does not run.
#include "printwindow_test.h"
#include "pageout/prnwin.h"
#include "pageout/xyprinter.h"
#include "tervix/lists/anyagkisker.h"
#include "tervix/lists/anyprintwin.h"
#include "tervix/lists/modulquery.h"

using namespace listtest;

namespace {

// Checks how the stock print window turns a job into a form section, a title, a target and a
// query, without running a real list. A test writes the job, and where needed the list settings,
// into a fresh data folder, and SetupPrint reads them and fills the shared TPrintInfo. RunQuery
// then creates the query by its registered name, and StubQueries takes the place of the real
// classes and records what was created with which arguments. SetupPrint has to succeed before
// RunQuery is called, and the target is compared only after the run, since a list without paper
// output changes it.
struct StockCase {
    const char* name;
    const char* job;       // lines of the job section after MODUL=7
    const char* settings;  // lines of the "ANYAGLST" section of the list settings
    int target;
    const char* section;
    const char* title;
    const char* query;  // null: 198
    int targetAfter;
    const char* file;  // the job's export file after the run, relative to the data folder
};
void PrintTo(const StockCase& c, std::ostream* os) { *os << c.name; }

// Every query a case expects has to be in this table. The test passes the entries on one by one,
// so a new name also needs its index there.
const char* const kAllStockQueries[] = {
    "TAnyagNaploLeltarQuery", "TAnyagNaploTetelesQuery", "TAnyagNaploMennyEgyediQuery",
    "TAnyagNaploMennyEgyediExportQuery", "TAnyagLeltarQuery", "TAnyagPartnerTetelesQuery",
    "TAnyagGyujtoTetelesQuery", "TAnyagINTRASTATExportQuery", "TAnyagKartonJovedekiTetelesQuery",
    "TAnyagSzallitoQuery", "TAnyagBizonylatTxtQuery", "TAnyagAruTorzsQuery", "TAnyagSpecForgalomExportQuery",
    "TAnyagKiskerTetelesQuery", "TAnyagKiskerNapiQuery"};

class StockWindowTest : public ::testing::TestWithParam<StockCase> {
protected:
    // The application object is made once for all cases of the suite. The tests outside this
    // fixture call EnsureApplication themselves.
    static void SetUpTestSuite() { EnsureApplication(); }
    // Folder and dialog log are new for each case, so no job file or dialog is left over from the
    // one before.
    Companies data;
    DialogLog dialogs;
};

TEST_P(StockWindowTest, ChoosesTheVariant) {
    const StockCase& c = GetParam();
    WriteFile(data.root + "DBWPRINT.INI", std::string("[JOB]\nMODUL=7\n") + c.job);
    // The section is written even when the case has no settings, so an empty string tests the
    // defaults.
    WriteFile(data.FormSettings(), std::string("[ANYAGLST]\n") + c.settings);
    // All the queries are replaced, not just the expected one. A wrong choice then shows up as
    // another name in created and does not start a real list.
    StubQueries stubs({kAllStockQueries[0], kAllStockQueries[1], kAllStockQueries[2], kAllStockQueries[3],
                       kAllStockQueries[4], kAllStockQueries[5], kAllStockQueries[6], kAllStockQueries[7],
                       kAllStockQueries[8], kAllStockQueries[9], kAllStockQueries[10], kAllStockQueries[11],
                       kAllStockQueries[12], kAllStockQueries[13], kAllStockQueries[14]});
    TPrintInfo info;
    info.SetTarget(c.target);
    TAnyPrintWindow w(nullptr, data.root.c_str(), "JOB", &info, GetPrinterDLLModul());
    // 1 means the job was accepted. Section, title and form file are already in the print info at
    // this point, before any query exists.
    ASSERT_EQ(w.SetupPrint(), 1);
    EXPECT_STREQ(info.GetFormFileSection(), c.section);
    EXPECT_STREQ(info.GetFunctionName(), c.title);
    // Only the end of the path is compared, since the folder before it varies. 17 is the length of
    // the compared text: 5 characters for the folder with its backslash and 12 for the file name.
    EXPECT_EQ(std::string(info.GetFormFile()).substr(std::string(info.GetFormFile()).size() - 17), "FORM\\anyaglst.ini");
    int status = w.RunQuery(nullptr, nullptr);
    if (c.query) {
        EXPECT_EQ(status, 0);
        // One creation exactly: a second query would mean the window tried more than one variant.
        ASSERT_EQ(stubs.created.size(), 1u);
        EXPECT_EQ(stubs.created[0].query, c.query);
    } else {
        EXPECT_EQ(status, kListNoQuery);
        EXPECT_TRUE(stubs.created.empty());
    }
    // The run may replace the target. The lists that end without paper leave 64, whether they were
    // started with 2 or with 4, and the printed ones keep their 2.
    EXPECT_EQ(info.GetTarget(), c.targetAfter);
    if (c.file) {
        // The expected name is joined to the window's own data folder, with the backslashes the
        // window writes.
        EXPECT_EQ(std::string(info.GetFile()), std::string(w.DataFolder()) + c.file);
    }
}

// Several cases come in pairs that differ in one input. The same 701 job takes the printing query
// with target 2 and the export query with target 4. In 703, PARAM2=0 changes the query but not the
// section or the title. In 701, PARAM1=-1 wins over PARAM5=2. Kind 705 is accepted by SetupPrint
// and fails only in RunQuery, unlike the kinds refused in the last but one test.
INSTANTIATE_TEST_SUITE_P(
    Cases, StockWindowTest,
    ::testing::Values(
        StockCase{"JournalStocktakingWhenParam1IsMinus1", "LISTAKOD=701\nPARAM1=-1\nPARAM5=2\n", "", 2, "NAPLO_LELTAR",
                  "Leltár felvétel napló lista"_cp, "TAnyagNaploLeltarQuery", 2, nullptr},
        StockCase{"JournalItems", "LISTAKOD=701\n", "", 2, "NAPLO_TETELES", "Tételes lista"_cp,
                  "TAnyagNaploTetelesQuery", 2, nullptr},
        StockCase{"JournalQuantityPerItemToPrinter", "LISTAKOD=701\nPARAM5=3\nPARAM9=1\n", "NAPLOMENNYISEGLELTAR=1\n",
                  2, "NAPLO_MENNYISEG_EGYEDI", "Mennyiségi összesítő lista"_cp, "TAnyagNaploMennyEgyediQuery", 2,
                  nullptr},
        StockCase{"JournalQuantityPerItemExported", "LISTAKOD=701\nPARAM5=3\nPARAM9=1\n", "NAPLOMENNYISEGLELTAR=1\n",
                  4, "NAPLO_MENNYISEG_EGYEDI", "Mennyiségi összesítő lista"_cp,
                  "TAnyagNaploMennyEgyediExportQuery", 64, nullptr},
        StockCase{"StocktakingSecondOptionForcedTo1", "LISTAKOD=707\nPARAM5=1\nPARAM8=9\n", "", 2, "LELTAR_LISTA",
                  "Leltár lista"_cp, "TAnyagLeltarQuery", 2, nullptr},
        StockCase{"TurnoverDefaultIsThePartnerFamily", "LISTAKOD=703\n", "", 2, "GYUJTO_TETELES", "Tételes lista"_cp,
                  "TAnyagPartnerTetelesQuery", 2, nullptr},
        StockCase{"TurnoverParam2ZeroIsTheCollectorFamily", "LISTAKOD=703\nPARAM2=0\n", "", 2, "GYUJTO_TETELES",
                  "Tételes lista"_cp, "TAnyagGyujtoTetelesQuery", 2, nullptr},
        StockCase{"IntrastatExport", "LISTAKOD=721\nMOD=4\nIRANY=2\nDATUM1=20161031\n", "", 2, "DEFAULT",
                  "INTRASTAT e-bevallás export"_cp, "TAnyagINTRASTATExportQuery", 64, "TEXT\\20110610.CSV"},
        StockCase{"DeliveryNoteWithoutPriceNewForm", "LISTAKOD=710\nPARAM2=2\nPARAM4=1283\n", "", 2,
                  "SZALLITO_AR_NELKUL_2", "Szállítólevél"_cp, "TAnyagSzallitoQuery", 2, nullptr},
        StockCase{"DeliveryNoteOldForm", "LISTAKOD=710\nPARAM2=2\nPARAM4=5\n", "SZALLITOFORMA=0\n", 2, "SZALLITO",
                  "Szállítólevél"_cp, "TAnyagSzallitoQuery", 2, nullptr},
        StockCase{"DocumentTextExport", "LISTAKOD=710\nPARAM2=4\n", "", 2, "DEFAULT", "Bizonylat",
                  "TAnyagBizonylatTxtQuery", 64, "TEXT\\BIZEXP.TXT"},
        StockCase{"ItemMasterExportedEndsWithoutOutput", "LISTAKOD=716\n", "", 4, "ARUTORZS",
                  "Anyag/áru törzsadat lista"_cp, "TAnyagAruTorzsQuery", 64, nullptr},
        StockCase{"SalesTableHasNoOutput", "LISTAKOD=724\n", "", 2, "DEFAULT", "Eladás tábla"_cp,
                  "TAnyagSpecForgalomExportQuery", 64, nullptr},
        StockCase{"RetailJournal", "LISTAKOD=720\n", "", 2, "KISKER", "Kisker. eladás"_cp, "TAnyagKiskerTetelesQuery", 2,
                  nullptr},
        StockCase{"RetailDaily", "LISTAKOD=722\n", "", 2, "KISKER", "Napi kisker. eladás"_cp, "TAnyagKiskerNapiQuery", 2,
                  nullptr},
        StockCase{"UnknownVariantGives198", "LISTAKOD=705\n", "", 2, "DEFAULT", "Ismeretlen lista", nullptr, 2,
                  nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// A list kind whose query class is not registered runs nothing and gives 198.
TEST(StockWindowNoQueryTest, UnregisteredFamilyGives198) {
    EnsureApplication();
    Companies data;
    DialogLog dialogs;
    WriteFile(data.root + "DBWPRINT.INI", "[JOB]\nMODUL=7\nLISTAKOD=722\n");
    // Registering null takes the class out of the registry, which all tests of the program share.
    // RegisterAnyagKiskerQueries at the end puts it back for those that follow.
    RegisterListQuery("TAnyagKiskerNapiQuery", nullptr);
    TPrintInfo info;
    info.SetTarget(2);
    TAnyPrintWindow w(nullptr, data.root.c_str(), "JOB", &info, GetPrinterDLLModul());
    ASSERT_EQ(w.SetupPrint(), 1);
    // The section is chosen from the list kind alone, so it is right even though no query can be
    // made.
    EXPECT_STREQ(info.GetFormFileSection(), "KISKER");
    EXPECT_EQ(w.RunQuery(nullptr, nullptr), kListNoQuery);
    RegisterAnyagKiskerQueries();
}

TEST(StockWindowRefusalTest, OtherModuleAndUnservedKindsDoNotRun) {
    EnsureApplication();
    struct Case {
        const char* job;
        int error;
    };
    // The first job has a kind that module 7 would serve, so only its module can be the reason for
    // refusal. The other two have the right module and fail on the kind.
    for (Case c : {Case{"MODUL=6\nLISTAKOD=701\n", kIniOtherModule}, Case{"MODUL=7\nLISTAKOD=723\n", kIniListCode},
                   Case{"MODUL=7\nLISTAKOD=726\n", kIniListCode}}) {
        Companies data;
        DialogLog dialogs;
        WriteFile(data.root + "DBWPRINT.INI", std::string("[JOB]\n") + c.job);
        TPrintInfo info;
        TAnyPrintWindow w(nullptr, data.root.c_str(), "JOB", &info, GetPrinterDLLModul());
        // A refusal comes from SetupPrint itself: it returns 0, keeps the reason in ErrorStatus
        // and shows one dialog. RunQuery is not called after it.
        EXPECT_EQ(w.SetupPrint(), 0) << c.job;
        EXPECT_EQ(w.ErrorStatus(), c.error) << c.job;
        EXPECT_EQ(dialogs.shown.size(), 1u);
    }
}

}  // namespace

namespace {

// An excise list going to a printer in portrait: the printer is switched to landscape before the
// query runs, and the query learns whether the form has a footer.
TEST(StockWindowLandscapeTest, ExciseListSwitchesThePrinter) {
    EnsureApplication();
    Companies data;
    DialogLog dialogs;
    WriteFile(data.root + "DBWPRINT.INI", "[JOB]\nMODUL=7\nLISTAKOD=702\nPARAM5=6\n");
    TPrintInfo info;
    // The switch to landscape concerns a real printer target, so the test needs a printer in the
    // print info and sets it to portrait first. Otherwise a printer already in landscape would
    // pass the check.
    info.SetTarget(ptPrinter);
    ASSERT_NE(info.GetPrinterA(), nullptr);
    info.GetPrinterA()->SetOrientation(TDevMode::Portrait);
    StubQueries stubs({"TAnyagKartonJovedekiTetelesQuery"});
    TAnyPrintWindow w(nullptr, data.root.c_str(), "JOB", &info, GetPrinterDLLModul());
    ASSERT_EQ(w.SetupPrint(), 1);
    // The form file can be written only now, as SetupPrint supplies its path, and it has to be
    // there before RunQuery looks for the footer.
    WriteFile(AnsiString(info.GetFormFile()), "[KARTON_JOVEDEKI_TETELES]\nFOOTER#1=0,0,0,0,0,40;\n");
    EXPECT_EQ(w.RunQuery(nullptr, nullptr), 0);
    EXPECT_TRUE(info.GetPrinterA()->IsLandscape());
    ASSERT_EQ(stubs.created.size(), 1u);
    // The FOOTER#1 line written above is what makes this 1.
    EXPECT_EQ(stubs.created[0].args.footer, 1);
    EXPECT_EQ(stubs.created[0].args.landscape, 0);  // portrait when the run started
}

}  // namespace
