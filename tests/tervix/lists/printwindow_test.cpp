// The invoice list print window: list code and options choose the form section, title, target,
// printer orientation and printout class (with stand-in queries registered under the class
// names); a refused set-up runs nothing; closing an invoice print run starts the outside
// programs from the program folder with their arguments and hands a pending cash-document
// print over.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "printwindow_test.h"
#include "pageout/prnwin.h"
#include "pageout/xyprinter.h"
#include "pageout/xyprofile.h"
#include "platform/sys/profile.h"
#include "tervix/lists/modulquery.h"
#include "tervix/lists/szlalst/printwindow.h"
#include "tervix/lists/szlalst/szamlaquery.h"

using namespace listtest;

namespace {

const char* const kInvoiceQueries[] = {
    "TSzamlaSpecQuery", "TSzamlaSpec3Query", "TAllatorvosiMegrendeloQuery", "TSzamlaSpec4Query", "TSzamlaSpec2Query",
    "TSzamlaQuery", "TSzamlaVelkoBlockQuery", "TSzamlaBlockQuery", "TSzamlaDevizasQuery", "TSzamlaKiseroQuery",
    "TSzamlaSzallitoQuery", "TAFA2009KivonatQuery", "TCimkeQuery", "TBankListTextQuery", "TRaktarRootQuery"};

// One job with the layout it must lead to. The fields from job to target are the input; the rest
// is what must be seen after set-up and after the run.
struct InvoiceCase {
    // Becomes the suffix of the test name through the lambda at the end of the table, so it must
    // be unique and made of letters, digits and underscores.
    const char* name;
    int code;
    const char* job;       // lines of the job section after MODUL=6 and LISTAKOD
    const char* settings;  // lines of the "SZLALST" section
    // The target the job is given before set-up. Set-up may replace it, so it is kept apart from
    // targetAfterSetup: the receipt rows go in with 2 and come out with 32.
    int target;
    // Checked twice: as the section name in the print info, and as a section of the shipped form
    // file that must have a DATA#1 entry.
    const char* section;
    const char* title;
    int targetAfterSetup;
    const char* query;  // null: no query ran (status 0)
    bool landscape;     // the job's printer ends up landscape
    // Expected severalInvoices flag. In the table it is true just for the rows whose SORSZAM1 is
    // below SORSZAM2 and whose target after set-up is the printer's 2.
    bool several;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// InvoiceCase. Without it a failing case would be shown as a dump of bytes.
void PrintTo(const InvoiceCase& c, std::ostream* os) { *os << c.name; }

// Gives each case fresh company data and a dialog hook that answers at once, so a message box
// cannot stop the run waiting for a user.
class InvoiceWindowTest : public ::testing::TestWithParam<InvoiceCase> {
protected:
    static void SetUpTestSuite() { EnsureApplication(); }
    // The last argument 1 overwrites an existing value. The variable outlives a test, while the
    // data folder belongs to the fixture object, so it has to be pointed at the current folder
    // each time.
    void SetUp() override { setenv("TERVIX_CONFIG", data.root.c_str(), 1); }
    Companies data;
    DialogLog dialogs;
};


TEST_P(InvoiceWindowTest, ChoosesTheLayout) {
    const InvoiceCase& c = GetParam();
    // The whole job file is written anew with one section, JOB, the same name that is handed to
    // the window below. The case's own lines come last, so they land in that section.
    WriteFile(data.root + "DBWPRINT.INI",
              "[JOB]\nMODUL=6\nLISTAKOD=" + std::to_string(c.code) + "\n" + c.job);
    WriteFile(data.FormSettings(), std::string("[SZLALST]\n") + c.settings);
    // Must live until RunList has returned: the registered makers record into this object, and its
    // destructor takes the names out of the registry again. The default status 0 is what RunList
    // is expected to hand back.
    StubQueries stubs({kInvoiceQueries[0], kInvoiceQueries[1], kInvoiceQueries[2], kInvoiceQueries[3],
                       kInvoiceQueries[4], kInvoiceQueries[5], kInvoiceQueries[6], kInvoiceQueries[7],
                       kInvoiceQueries[8], kInvoiceQueries[9], kInvoiceQueries[10], kInvoiceQueries[11],
                       kInvoiceQueries[12], kInvoiceQueries[13], kInvoiceQueries[14]});
    TPrintInfo info;
    info.SetTarget(c.target);
    // Fetched before set-up and read after it, so the orientation is checked on the printer object
    // that the job started with.
    TXyPrinter* printer = info.GetPrinterA();
    TPrintWindow w(nullptr, data.root.c_str(), "JOB", &info, GetPrinterDLLModul());
    // The form file has to be in the company's FORM folder before SetupPrint runs. It is the
    // shipped one, so a section name that the program chooses but the shipped file lacks makes the
    // test fail.
    ASSERT_TRUE(sys::CopyFile(AnsiString(ShippedData()) + "/form/szlalst.ini", data.root + "FORM/szlalst.ini", true));
    // 1 means that the job was accepted, 0 that it was refused. A refused job has no layout worth
    // checking, so the test stops here.
    ASSERT_EQ(w.SetupPrint(), 1);
    EXPECT_STREQ(info.GetFormFileSection(), c.section);
    EXPECT_STREQ(info.GetFunctionName(), c.title);
    EXPECT_EQ(info.GetTarget(), c.targetAfterSetup);
    // The shipped form file has the layout chosen.
    char data1[64] = {};
    // The default is the empty string, so a missing section and a missing key both leave data1
    // empty and fail the next check, which then names the section.
    TXyProfile(info.GetFormFileSection(), info.GetFormFile()).GetString("DATA#1", data1, sizeof data1, "");
    EXPECT_NE(data1[0], '\0') << info.GetFormFileSection();
    EXPECT_EQ(w.severalInvoices, c.several);
    if (c.targetAfterSetup == ptRawPort) {  // a receipt: the receipt printer's driver on the job's port
        EXPECT_STREQ(info.GetDriver(), "DP8340/SP300 blokk");
        EXPECT_STREQ(info.GetPort(), "USB001");
    }
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->IsLandscape(), c.landscape);
    EXPECT_EQ(w.RunList(nullptr, nullptr, nullptr), 0);
    if (c.query) {
        // Exactly one printout may be created. The assertion also guards the index 0 used in the
        // next two lines.
        ASSERT_EQ(stubs.created.size(), 1u);
        EXPECT_EQ(stubs.created[0].query, c.query);
        // The query must be created with the target that set-up decided on. For
        // ReceiptNumberedGross that is 32, though the job came in with 2.
        EXPECT_EQ(stubs.created[0].args.target, c.targetAfterSetup);
    } else {
        EXPECT_TRUE(stubs.created.empty());
    }
}

// The section for a receipt with both numbering and gross prices. The two receipt rows without
// SORSZAMOZAS=1 expect DEFAULT_BRT instead.
const char kBlokk[] = "DEFAULT_NUM_BRT";
// The rows pin which option wins when several apply. BRUTTO=0 drops the _BRT ending of the
// section. PARAM7=10 asks for landscape, yet target 16 still gets SZAMLA_KARAKTERES while the
// printer stays landscape. ESZAMLA=1 turns target 16 into 2 unless ESZAMLA_MASOLAT=1 is set too.
// PARAM7=14 beats the wine document that PARAM2=3 and BORKISERO=3 would give. A range 3 to 5 on
// target 2 counts as several invoices; the same range on target 1, or 5 to 3 on target 2, does
// not.
INSTANTIATE_TEST_SUITE_P(
    Cases, InvoiceWindowTest,
    ::testing::Values(
        InvoiceCase{"Invoice", 601, "", "", 2, "SZAMLA_GRAFIKUS_BRT", "Számla nyomtatás"_cp, 2, "TSzamlaQuery", false, false},
        InvoiceCase{"InvoiceNetForm", 601, "", "BRUTTO=0\n", 1, "SZAMLA_GRAFIKUS", "Számla nyomtatás"_cp, 1, "TSzamlaQuery",
                    false, false},
        InvoiceCase{"InvoiceRange", 601, "SORSZAM1=3\nSORSZAM2=5\n", "", 2, "SZAMLA_GRAFIKUS_BRT", "Számla nyomtatás"_cp, 2,
                    "TSzamlaQuery", false, true},
        // The job's output key: 1 previews (a range then shows its first invoice), 0 prints,
        // 2 leaves the target the job was given.
        InvoiceCase{"JobAsksForThePreview", 601, "CEL=1\nSORSZAM1=3\nSORSZAM2=5\n", "", 2, "SZAMLA_GRAFIKUS_BRT",
                    "Számla nyomtatás"_cp, 1, "TSzamlaQuery", false, false},
        InvoiceCase{"JobAsksForThePrinter", 601, "CEL=0\nSORSZAM1=3\nSORSZAM2=5\n", "", 0, "SZAMLA_GRAFIKUS_BRT",
                    "Számla nyomtatás"_cp, 2, "TSzamlaQuery", false, true},
        InvoiceCase{"JobTextFileTakesTheExportTarget", 601, "CEL=2\n", "", 16, "SZAMLA_GRAFIKUS_BRT", "Számla nyomtatás"_cp,
                    4, "TSzamlaQuery", false, false},
        InvoiceCase{"RangeBackwardsPrintsTheFirst", 601, "SORSZAM1=5\nSORSZAM2=3\n", "", 2, "SZAMLA_GRAFIKUS_BRT",
                    "Számla nyomtatás"_cp, 2, "TSzamlaQuery", false, false},
        InvoiceCase{"PreviewOfARangePrintsTheFirst", 601, "SORSZAM1=3\nSORSZAM2=5\n", "", 1, "SZAMLA_GRAFIKUS_BRT",
                    "Számla nyomtatás"_cp, 1, "TSzamlaQuery", false, false},
        InvoiceCase{"LandscapeDualCurrencyFixedPitch", 601, "PARAM7=10\n", "KETTOSDEVIZANEM=1\nVARNIKO=1\n", 2,
                    "SZAMLA_FEKVO_DEV_COURIER", "Számla nyomtatás"_cp, 2, "TSzamlaSpec2Query", true, false},
        InvoiceCase{"CharacterTargetWinsOverLandscape", 601, "PARAM7=10\n", "", 16, "SZAMLA_KARAKTERES",
                    "Számla nyomtatás"_cp, 16, "TSzamlaQuery", true, false},
        InvoiceCase{"EInvoiceGoesToTheGraphicPrinter", 601, "ESZAMLA=1\n", "", 16, "SZAMLA_GRAFIKUS_BRT",
                    "Számla nyomtatás"_cp, 2, "TSzamlaQuery", false, false},
        InvoiceCase{"EInvoiceCopyStaysOnTheCharacterPrinter", 601, "ESZAMLA=1\nESZAMLA_MASOLAT=1\n", "", 16,
                    "SZAMLA_KARAKTERES_BRT", "Számla nyomtatás"_cp, 16, "TSzamlaQuery", false, false},
        InvoiceCase{"ReceiptNumberedGross", 601, "PARAM1=2\nSORSZAMOZAS=1\n", "", 2, kBlokk,
                    "Számla/Szállítólevél nyomtatás"_cp, 32, "TSzamlaBlockQuery", false, false},
        InvoiceCase{"Format6OnAPrinterIsAReceipt", 601, "PARAM7=6\n", "", 2, "DEFAULT_BRT", "Számla/Szállítólevél nyomtatás"_cp,
                    32, "TSzamlaBlockQuery", false, false},
        InvoiceCase{"CustomerReceiptVariant", 601, "PARAM1=8\nPARAM12=1\n", "", 2, "DEFAULT_BRT",
                    "Számla/Szállítólevél nyomtatás"_cp, 32, "TSzamlaVelkoBlockQuery", false, false},
        InvoiceCase{"ForeignCurrency", 601, "PARAM1=4\n", "", 2, "SZAMLA_DEVIZAS_GRAFIKUS_BRT",
                    "Devizás számla nyomtatás"_cp, 2, "TSzamlaDevizasQuery", false, false},
        InvoiceCase{"NormalPrintedAsForeign", 601, "", "NORMALSZAMLAMINTDEVIZAS=1\n", 2, "SZAMLA_DEVIZAS_GRAFIKUS_BRT",
                    "Devizás számla nyomtatás"_cp, 2, "TSzamlaDevizasQuery", false, false},
        InvoiceCase{"ForeignPrintedAsNormal", 601, "PARAM1=4\n", "DEVIZASSZAMLAMINTNORMAL=1\n", 2, "SZAMLA_GRAFIKUS_BRT",
                    "Számla nyomtatás"_cp, 2, "TSzamlaQuery", false, false},
        InvoiceCase{"DeliveryNote", 601, "PARAM1=8\n", "", 2, "SZAMLA_GRAFIKUS_BRT", "Szállítólevél nyomtatás"_cp, 2,
                    "TSzamlaSzallitoQuery", false, false},
        InvoiceCase{"WineDocument", 601, "PARAM1=8\nPARAM2=3\n", "BORKISERO=3\n", 2, "BORKISERO",
                    "Borkísérő okmány"_cp, 2, "TSzamlaKiseroQuery", false, false},
        InvoiceCase{"VetOrderOnAWineDocumentPad", 601, "PARAM1=8\nPARAM2=3\nPARAM7=14\n", "BORKISERO=3\n", 2,
                    "ALLATORVOSI_MEGRENDELO", "Állatorvosi megrendelő"_cp, 2, "TAllatorvosiMegrendeloQuery", false,
                    false},
        InvoiceCase{"SpecialLayoutA", 601, "PARAM7=8\n", "", 2, "SZAMLA_EGYEDI_DUVA", "Számla nyomtatás"_cp, 2,
                    "TSzamlaSpecQuery", false, false},
        InvoiceCase{"SpecialLayoutC", 601, "PARAM7=11\n", "", 2, "SZAMLA_EGYEDI_QUAV", "Számla nyomtatás"_cp, 2,
                    "TSzamlaSpec3Query", false, false},
        InvoiceCase{"SpecialLayoutD", 601, "PARAM7=13\n", "", 2, "SZAMLA_EGYEDI_OPTIK", "Számla nyomtatás"_cp, 2,
                    "TSzamlaSpec4Query", false, false},
        InvoiceCase{"VatExtract", 602, "PARAM1=1\n", "", 2, "AFA_KIVONAT", "ÁFA kivonat lista"_cp, 2,
                    "TAFA2009KivonatQuery", false, false},
        InvoiceCase{"PostingOptionWithoutARow", 603, "PARAM1=4\n", "", 2, "DEFAULT", "", 2, nullptr, false, false},
        InvoiceCase{"AddressLabels", 606, "PARAM3=3\n", "", 2, "ZWECKFORM_3422", "Cimlista (ZWECKFORM 3422)", 2,
                    "TCimkeQuery", false, false},
        InvoiceCase{"CollectionFileHasNoOutput", 609, "", "BANKLISTA=1\n", 2, "ATUTALAS_LISTA",
                    "Beszedési állomány készítés"_cp, 64, "TBankListTextQuery", false, false},
        InvoiceCase{"PickingList", 610, "", "SZEDESILISTAAZONOSITO=0\n", 2, "RAKTAR_LISTA", "Szedési lista"_cp, 2,
                    "TRaktarRootQuery", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Separates two kinds of failure: a printout missing from the registry comes to light at RunList,
// after a successful set-up, while a wrong list code or module is already turned down by
// SetupPrint.
TEST(InvoiceWindowStatusTest, UnregisteredPrintoutGives198AndRefusalsRunNothing) {
    EnsureApplication();
    Companies data;
    DialogLog dialogs;
    setenv("TERVIX_CONFIG", data.root.c_str(), 1);
    WriteFile(data.root + "DBWPRINT.INI", "[JOB]\nMODUL=6\nLISTAKOD=601\n");
    TPrintInfo info;
    info.SetTarget(ptPrinter);
    {
        // The invoice printout registers itself when the list engine is loaded.
        RegisterListQuery("TSzamlaQuery", nullptr);
        TPrintWindow w(nullptr, data.root.c_str(), "JOB", &info, GetPrinterDLLModul());
        ASSERT_EQ(w.SetupPrint(), 1);
        // Set-up has succeeded although nothing is registered under the chosen name: the registry
        // is consulted only when the list is run.
        EXPECT_EQ(w.RunList(nullptr, nullptr, nullptr), kListNoQuery);
        // The registry is shared by the whole process, so the real invoice printouts are put back
        // before the rest of the program's tests go on.
        RegisterInvoicePrintQueries();
    }
    struct Case {
        const char* job;
        int error;
    };
    // Each job has one thing wrong. The first has the right module and list code 614, which is
    // refused; the second has the valid code 601 under module 7, so its error can come only from
    // the module.
    for (Case c : {Case{"MODUL=6\nLISTAKOD=614\n", kIniListCode}, Case{"MODUL=7\nLISTAKOD=601\n", kIniOtherModule}}) {
        WriteFile(data.root + "DBWPRINT.INI", std::string("[JOB]\n") + c.job);
        TPrintWindow w(nullptr, data.root.c_str(), "JOB", &info, GetPrinterDLLModul());
        // A refusal returns 0, and the reason is then read from ErrorStatus of the same window.
        EXPECT_EQ(w.SetupPrint(), 0);
        EXPECT_EQ(w.ErrorStatus(), c.error);
    }
}

// Outside programs: scripts in a fake program folder record their arguments, one line each.
class OutsideProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureApplication(); }
    // Builds a program folder of four shell scripts made executable with mode 0755. A script joins
    // its arguments, each followed by a bar, then adds a blank and its own name, so a run leaves a
    // line such as "DBWPRINT_CALL|JOB| billpack.exe" in calls.txt.
    void SetUp() override {
        setenv("TERVIX_CONFIG", data.root.c_str(), 1);
        for (const char* p : {"billpack.exe", "billnote.exe", "billpick.exe", "dbwprint.exe"}) {
            AnsiString path = data.root + p;
            // One write per run, so runs at once do not mix their lines.
            WriteFile(path, std::string("#!/bin/sh\nline=\"\"\nfor a in \"$@\"; do line=\"$line$a|\"; done\n"
                                        "echo \"$line ") + p + "\" >> '" + data.root.c_str() + "calls.txt'\n");
            ::chmod(sys::ToOsPath(path).c_str(), 0755);
        }
        // With these keys and the one written to win.ini below, closing an invoice print is
        // expected to start billpack, billnote and billpick. The fourth script, dbwprint.exe, runs
        // only when a cash document is waiting.
        WriteFile(data.FormSettings(), "[SZLALST]\nPACK=1\nLEVEL=1\n");
        WriteFile(data.root + "win.ini", "[SZEDESILISTA]\nSTART=1\n");
    }
    // The pending request is one object shared by the process. Without the reset, a request left
    // by one test would start an extra program in the next.
    void TearDown() override { PendingCashPrint() = TPendingCashPrint(); }
    // Runs one window through set-up and closes it; the recorded calls after the programs ended.
    std::vector<std::string> Close(const std::string& section, int code) {
        // Replaces the whole file, so keys that an earlier run wrote into the section, such as
        // those of a cash document, are gone before the new set-up reads it.
        WriteFile(data.root + "DBWPRINT.INI", "[" + section + "]\nMODUL=6\nLISTAKOD=" + std::to_string(code) + "\n");
        TPrintInfo info;
        info.SetTarget(ptPrinter);
        {
            // The inner block is what closes the window: its destructor starts the outside
            // programs. The result of SetupPrint is not looked at because a refused job is one of
            // the cases under test.
            TPrintWindow w(nullptr, data.root.c_str(), section.c_str(), &info, GetPrinterDLLModul());
            w.SetupPrint();
        }
        std::vector<std::string> calls;
        // At most 100 rounds of 20 ms, about two seconds. The list is read from the start in each
        // round, since a later round sees the earlier lines again.
        for (int i = 0; i < 100; ++i) {  // the programs run on their own: wait for their lines
            calls.clear();
            std::ifstream in(sys::ToOsPath(data.root + "calls.txt").c_str());
            for (std::string line; std::getline(in, line);) calls.push_back(line);
            // Stops as soon as the expected number of lines has arrived. If fewer come, the loop
            // runs to its end and the caller gets what is there, so its own size check reports the
            // shortfall.
            if (expected ? calls.size() >= expected : i >= 10) break;
            usleep(20000);
        }
        // Lets a test call Close twice: the second call starts counting from an empty file.
        std::remove(sys::ToOsPath(data.root + "calls.txt").c_str());
        return calls;
    }
    Companies data;
    DialogLog dialogs;
    // The number of lines Close waits for. A test has to set it before calling Close.
    size_t expected = 0;
};

// Follows one request all the way: three programs start, the waiting cash document is written into
// the job section as a new job, dbwprint.exe is started for it, and the request is cleared so that
// the next window does not print it again.
TEST_F(OutsideProgramTest, OrderArgumentsAndTheCashDocumentHandOver) {
    // The first value marks the request as pending. The 3 and the 77 can be followed into the job
    // file below, as ADATBAZIS and as both ends of the serial range.
    PendingCashPrint() = {1, 3, 2, 77, 1, 2, 1, 1};
    // Holds blanks and a semicolon, which a shell would split. The scripts must receive it as a
    // single argument, and it must also work as the section name of the job file.
    const std::string section = "Kiss P\xE9ter; rm -rf x";  // the user's name: one argument
    expected = 4;
    std::vector<std::string> calls = Close(section, 601);
    ASSERT_EQ(calls.size(), 4u);
    // Each got the same two arguments; they were started in this order (the log of the starts).
    for (const std::string& c : calls) EXPECT_EQ(c.substr(0, c.rfind('|') + 1), "DBWPRINT_CALL|" + section + "|");
    // The order is taken from the log and not from calls.txt, because the programs run side by
    // side and may write their lines in a different order from the one they were started in.
    std::vector<std::string> started;
    std::ifstream log(sys::ToOsPath(data.root + "dbwprint.log").c_str());
    for (std::string line; std::getline(log, line);)
        for (const char* p : {"billpack", "billnote", "billpick", "dbwprint.exe"})
            if (line.find("started: ") != std::string::npos && line.find(p) != std::string::npos) started.push_back(p);
    EXPECT_EQ(started, (std::vector<std::string>{"billpack", "billnote", "billpick", "dbwprint.exe"}));
    EXPECT_EQ(PendingCashPrint().pending, 0);
    // The job section that held the invoice job now describes the cash document: module 2 and list
    // code 210 in place of 6 and 601. The defaults of 0 make a missing key fail its check.
    TListProfile job(section.c_str(), (data.root + "DBWPRINT.INI").c_str());
    EXPECT_EQ(job.GetLong("MODUL", 0), 2);
    EXPECT_EQ(job.GetLong("LISTAKOD", 0), 210);
    EXPECT_EQ(job.GetLong("ADATBAZIS", 0), 3);
    EXPECT_EQ(job.GetLong("SORSZAM1", 0), 77);
    EXPECT_EQ(job.GetLong("SORSZAM2", 0), 77);
    EXPECT_EQ(job.GetLong("PARAM2", 0), 2);
    EXPECT_EQ(job.GetLong("PARAM4", 0), 2);
    EXPECT_EQ(job.GetLong("KARAKTERES", 0), 1);
    // No new request: the next window starts the three programs only.
    expected = 3;
    // This rewrites the job file too, so the only thing that could start dbwprint.exe again is a
    // request still marked as pending.
    calls = Close("JOB", 601);
    EXPECT_EQ(calls.size(), 3u);
    for (const std::string& c : calls) EXPECT_EQ(c.find("dbwprint"), std::string::npos) << c;
}

// List 606 is accepted but is no invoice print, and 614 is refused. Neither may start a program or
// use up the waiting request.
TEST_F(OutsideProgramTest, NothingAfterASetUpErrorOrForAnotherListCode) {
    PendingCashPrint() = {1, 3, 2, 77, 1, 2, 1, 1};
    // No line is expected, but a value of 1 makes Close wait through all of its rounds, so a
    // program that was wrongly started has time to show itself.
    expected = 1;
    EXPECT_TRUE(Close("JOB", 606).empty());
    EXPECT_TRUE(Close("JOB", 614).empty());  // refused at set-up
    EXPECT_EQ(PendingCashPrint().pending, 1);
}

// A cash document whose print program is missing is not dropped: the request stays for the next
// invoice print, and the user is told that it was not printed.
TEST_F(OutsideProgramTest, ACashDocumentWhoseProgramIsMissingStaysRequestedAndTheUserIsTold) {
    // Taken away after SetUp has written it, so the other three programs can still be started.
    std::remove(sys::ToOsPath(data.root + "dbwprint.exe").c_str());
    PendingCashPrint() = {1, 3, 2, 77, 1, 2, 1, 1};
    expected = 3;
    EXPECT_EQ(Close("JOB", 601).size(), 3u);
    EXPECT_EQ(PendingCashPrint().pending, 1);
    EXPECT_EQ(PendingCashPrint().serial, 77);
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

// The other programs must not suffer from the gap: billnote is left out, while billpack and
// billpick still run.
TEST_F(OutsideProgramTest, AMissingProgramIsNotStarted) {
    std::remove(sys::ToOsPath(data.root + "billnote.exe").c_str());
    expected = 2;
    std::vector<std::string> calls = Close("JOB", 601);
    EXPECT_EQ(calls.size(), 2u);
    for (const std::string& c : calls) EXPECT_EQ(c.find("billnote"), std::string::npos) << c;
}

}  // namespace
