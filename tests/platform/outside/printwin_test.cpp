// The list print window and list: the job section of the hand-over file, the list run through
// the window's query, the list statuses in the print error dialog, and the set-up refusals.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "outsidetest.h"
#include "optbase/optset.h"
#include "pageout/printinfo.h"
#include "pageout/prnout.h"
#include "tervix/lists/listcore/printwin.h"
#include "platform/owl/module.h"
#include "platform/sys/codepage.h"
#include "platform/sys/literal.h"

namespace {

std::string cp(const char* utf8) { return sys::FromUtf8(utf8); }

// The section name must match the one given to SetFormFileSection, and SetUp must save this text
// under the file name given to AddFormFile.
const char kForm[] =
    "[LISTA]\r\nNAME=Lista\r\nHEADER#1=0,0,0,0,0,40;\r\nHEADLINE#1=0,0,0,0,0,40;\r\n"
    "FOOTER#1=0,0,0,0,0,40;\r\nDATA#1=0,0,0,0,0,10;0,0,2,20,0,10;\r\n";

class StockWindow : public TQueryPrintWindow {
public:
    using TQueryPrintWindow::TQueryPrintWindow;
    // The base set-up goes first, and when it fails its own error stands and nothing is added. The
    // module is checked before the list code, so a job wrong in both reports the module.
    int SetupPrint() override {
        if (!TQueryPrintWindow::SetupPrint()) return 0;
        if (Modul() != 7) {
            IniError(kIniOtherModule);
            return 0;
        }
        // Both ends are accepted: 705 passes, 799 is refused.
        if (ListCode() < 701 || ListCode() > 725) {
            SetListCode(-1);
            IniError(kIniListCode);
            return 0;
        }
        Info->AddFormFile("lista.ini");
        Info->SetFormFileSection("LISTA");
        return 1;
    }
    // Writes one short line whatever status it will return, so a failing case differs from a good
    // one only in the returned code. Without a stream the run is still counted.
    int RunQuery(TAbortWindow* abort, TPrnOut* stream) override {
        ++runs;
        gotAbort = abort != nullptr;
        if (stream) {
            stream->AddTo(3);
            stream->AddStr("alma");
            stream->AddLineFeed();
        }
        return status;
    }
    int status = 0;
    int runs = 0;
    bool gotAbort = false;
};

class PrintWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char arg0[] = "test_platform_outside";
        static char* argv[] = {arg0, nullptr};
        // QApplication keeps referring to argc and argv, hence the statics above. One instance
        // serves the whole process and is not deleted here.
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
    void SetUp() override {
        // The folder is both the hand-over folder and the data root, whose "FORM" holds the forms.
        setenv("TERVIX_DATA", tmp.path.c_str(), 1);
        sys::ForceDirectories(tmp.path + "/FORM");
        std::ofstream(sys::ToOsPath(tmp.path + "/FORM/lista.ini").c_str(), std::ios::binary) << kForm;
        // The default job passes every check in SetupPrint; tests that need another one call job()
        // again.
        job("[JOB]\r\nMODUL=7\r\nLISTAKOD=705\r\n");
        info.SetQueueFile((tmp.path + "/job.que").c_str());
        info.SetQueueIndex((tmp.path + "/job.idx").c_str());
        info.Target = ptQueueOnly;
        info.InitialStatus(0);
        // Runs in place of the dialog and captures the fixture, so TearDown has to remove it
        // before the fixture is gone.
        TDialog::SetExecuteHook([this](TDialog& d) {
            std::vector<std::string> lines;
            // Five items give five lines: index 0 is item 981, so lines[2] and lines[3] in the
            // tests are items 983 and 984.
            for (int i = 981; i <= 985; ++i) lines.push_back(d.GetDlgItemText(i));
            shown.push_back({d.GetTemplateName(), lines});
            return std::strcmp(d.GetTemplateName(), "INIT_DLG") == 0 ? 1 : 2;
        });
    }
    void TearDown() override {
        TDialog::SetExecuteHook(nullptr);
        unsetenv("TERVIX_DATA");
    }
    // Opening the stream truncates the file, so each call replaces the whole job; the temporary
    // stream is closed at the end of the statement, before a window can read it.
    void job(const char* text) {
        std::ofstream(sys::ToOsPath(tmp.path + "/DBWPRINT.INI").c_str(), std::ios::binary) << text;
    }
    // A failed ASSERT here leaves only this function, not the calling test.
    void run(StockWindow& w) {
        ASSERT_TRUE(w.Create());
        // The window has to close by itself while events are processed; the limit of 20 rounds
        // turns one that stays open into a failed check instead of an endless loop.
        for (int i = 0; i < 20 && w.IsCreated(); ++i) QCoreApplication::processEvents();
        EXPECT_FALSE(w.IsCreated());
    }
    // Gives the first error dialog recorded since shown was last cleared, or an empty list when
    // there was none.
    std::vector<std::string> errorLines() const {
        for (const auto& s : shown)
            if (s.first == "ERROR_DLG") return s.second;
        return {};
    }
    // Declared first, so it is destroyed last: the folder outlives the print info that was given
    // paths in it.
    TempFolder tmp;
    TPrintInfo info;
    std::vector<std::pair<std::string, std::vector<std::string>>> shown;
};

TEST_F(PrintWindowTest, TheListRunsThroughTheWindowsQuery) {
    StockWindow w(nullptr, tmp.path.c_str(), "JOB", &info, GetPrinterDLLModul());
    run(w);
    EXPECT_EQ(w.Modul(), 7);
    EXPECT_EQ(w.ListCode(), 705);
    EXPECT_EQ(w.runs, 1);
    EXPECT_TRUE(w.gotAbort);
    EXPECT_EQ(w.ListStatus(), 0);
    EXPECT_TRUE(errorLines().empty());
    EXPECT_TRUE(sys::FileExists(tmp.path + "/job.que"));
    char ini[300];
    EXPECT_EQ(std::string(w.ModulINIPath(ini)), std::string(tmp.path.c_str()) + "/FORM\\listform.ini");
    EXPECT_EQ(w.ListProfile()->GetInt("LISTAKOD", 0), 705);
}

// The job's output key sets the target: the printer, the preview, the text file (the export
// target); a key that names none keeps the target the job was given.
TEST_F(PrintWindowTest, TheOutputKeyChoosesTheTarget) {
    const struct {
        const char* cel;
        int target;
    } cases[] = {{"0", ptPrinter}, {"1", ptPreview}, {"2", ptExport}, {"7", ptQueueOnly}, {nullptr, ptQueueOnly}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cel ? c.cel : "none");
        job((std::string("[JOB]\r\nMODUL=7\r\nLISTAKOD=705\r\n") + (c.cel ? std::string("CEL=") + c.cel + "\r\n" : ""))
                .c_str());
        // All rounds share info, and the previous round may have changed its target; without this
        // reset the "keeps the target" cases would see the old value.
        info.Target = ptQueueOnly;
        StockWindow w(nullptr, tmp.path.c_str(), "JOB", &info, GetPrinterDLLModul());
        // Set-up is called directly and the window is never created, so no list is printed to the
        // chosen target.
        ASSERT_EQ(w.SetupPrint(), 1);
        EXPECT_EQ(info.GetTarget(), c.target);
    }
}

TEST_F(PrintWindowTest, ListStatusesAreWordedInTheErrorDialog) {
    struct Case {
        int status;
        const char* line3;
        const char* line4;
    };
    const Case cases[] = {{103, "Nincs listázható adat!", ""},
                          {601, "Az adatok zárolása nem sikerült!", "Próbálja meg később!"},
                          {102, "A lekérdezés megszakítva!", ""},
                          {502, "A paraméter adatbázis", "nem nyitható meg!"},
                          {626, "Az adatbázis kapcsolat beállítása", "nem sikerült (626)!"}};
    for (const Case& c : cases) {
        // errorLines returns the first match, so a dialog left from the previous round would hide
        // this one's.
        shown.clear();
        StockWindow w(nullptr, tmp.path.c_str(), "JOB", &info, GetPrinterDLLModul());
        w.status = c.status;
        run(w);
        // The window reports the same general failure for every query code; the particular code
        // shows only in the dialog's wording, as with 626.
        EXPECT_EQ(w.ListStatus(), plQueryFailed) << c.status;
        std::vector<std::string> lines = errorLines();
        // Must be an ASSERT: with no error dialog the list is empty and the indexing below would
        // run past its end.
        ASSERT_EQ(lines.size(), 5u) << c.status;
        EXPECT_EQ(lines[2], cp(c.line3)) << c.status;
        EXPECT_EQ(lines[3], cp(c.line4)) << c.status;
    }
}

TEST_F(PrintWindowTest, SetUpRefusalsShowTheirTextAndRunNothing) {
    struct Case {
        // The first job lacks the section the window asks for, so the base set-up refuses it; the
        // other two pass that step and fail on module 6 and on list code 799.
        const char* ini;
        int error;
        const char* line;
    };
    const Case cases[] = {
        {"[OTHER]\r\nMODUL=7\r\n", kIniMissing, "A nyomtatás paramétereit tartalmazó"},
        {"[JOB]\r\nMODUL=6\r\nLISTAKOD=705\r\n", kIniOtherModule, "A nyomtatási feladat"},
        {"[JOB]\r\nMODUL=7\r\nLISTAKOD=799\r\n", kIniListCode, "A megadott listakódhoz"},
    };
    for (const Case& c : cases) {
        shown.clear();
        job(c.ini);
        StockWindow w(nullptr, tmp.path.c_str(), "JOB", &info, GetPrinterDLLModul());
        run(w);
        EXPECT_EQ(w.runs, 0);
        EXPECT_EQ(w.ErrorStatus(), c.error);
        // Exactly one dialog means that the start dialog was not shown either.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].first, "ERROR_DLG");
        const auto& lines = shown[0].second;
        // Looks for the text in all five lines, so its position in the dialog is not fixed by this
        // test.
        EXPECT_NE(std::find(lines.begin(), lines.end(), cp(c.line)), lines.end()) << c.error;
    }
}

TEST(ModulIniPathTest, ByModuleShortName) {
    char buf[300];
    // A folder that already ends in a separator gets no second one, "/p" gets a slash, and an
    // empty folder gives the bare file name.
    EXPECT_STREQ(ModulIniPath("c:\\prg\\", 6, buf), "c:\\prg\\SZAMLA.INI");
    EXPECT_STREQ(ModulIniPath("/p", 7, buf), "/p/ANYAG.INI");
    EXPECT_STREQ(ModulIniPath("", 0, buf), "LISTA.INI");
}

}  // namespace
