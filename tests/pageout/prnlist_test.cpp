// The print-job driver and the hidden print window: checks, the print dialog, the queue files,
// the outputs by target and the error lines by code, with every dialog answered by the test.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QWidget>
#include <unistd.h>
#include <cstring>
#include <string>
#include <vector>

#include "pageout/abortwin.h"
#include "pageout/printinfo.h"
#include "pageout/prnlist.h"
#include "pageout/prnout.h"
#include "pageout/prnwin.h"
#include "pageout/xyprinter.h"
#include "platform/owl/module.h"
#include "platform/sys/codepage.h"
#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "platform/sys/profile.h"
#include "renderutil.h"

using namespace pageout;

namespace {

// Expected texts are compared byte for byte with what the dialogs show, so accented literals have
// to be brought from UTF-8 into the program's code page first.
std::string cp(const char* utf8) { return sys::FromUtf8(utf8); }

// The stream of the running job, for the query functions.
TPrintInfo* runningJob = nullptr;
// SetUp resets this for every test. A count of 0 after a run proves that the job ended before any
// list was built.
int queryCalls = 0;
// What fillQuery answers to the job. 0 lets the job go on to its output; a nonzero code makes Run
// return plQueryFailed.
int queryResult = 0;

// A query function takes no arguments, so it reaches the stream through runningJob, which must be
// set before a run. It writes one header line and one data line and leaves out the final form
// feed, so the page is ended when the stream is closed.
int fillQuery() {
    ++queryCalls;
    TPrnOut& out = *runningJob->GetPrnOut();
    out << header << "Lista" << linefeed;
    out << data << form(0) << "alma" << "12" << "kg" << linefeed;
    return queryResult;
}

// Gives each test a job that can run to its end unattended: names, a query function, a printer
// that writes into a temporary folder, and an answer for every dialog. Tests change single
// settings of info before they call run.
class PrnListTest : public pagetest::JobFixture {
protected:
    // The base goes first, because the lines below already use its info and tmp.
    void SetUp() override {
        JobFixture::SetUp();
        runningJob = &info;
        queryCalls = 0;
        queryResult = 0;
        info.SetPrgShortName("RUV");
        info.SetPrgLongName("Teszt");
        info.SetModulName("Készlet"_cp);
        info.SetFunctionName("Lista");
        info.SetQueryFunction(fillQuery);
        // With 0 the job starts without the print question, so a successful run shows no dialog at
        // all. Tests that need the question set 1 themselves.
        info.InitialStatus(0);
        // The printer's port is a folder that does not exist yet. Several tests take its absence
        // after a run as proof that nothing was printed.
        pdf = tmp.file("pdf");
        info.GetPrinterA()->SetPrinter("PDF", "PDF", pdf.c_str());
        // An unset variable and an empty one are both kept as an empty string, and TearDown unsets
        // it in both cases.
        oldTmp_ = getenv("TMPDIR") ? getenv("TMPDIR") : "";
        setenv("TMPDIR", tmp.path().c_str(), 1);
        // The print question is accepted with 1. Every other dialog gets 2, which also answers
        // "no" to the question whether to go on after a failed write.
        answerDialogs([](TDialog& d) { return std::strcmp(d.GetTemplateName(), "INIT_DLG") == 0 ? 1 : 2; });
    }
    // The environment belongs to the whole test program, so TMPDIR must be put back, or later
    // tests would look for their temporary files in a folder of this test.
    void TearDown() override {
        if (oldTmp_.empty()) unsetenv("TMPDIR");
        else setenv("TMPDIR", oldTmp_.c_str(), 1);
        runningJob = nullptr;
        JobFixture::TearDown();
    }
    // Runs the job with a fresh driver on the shared info. The two checks hold for failed and
    // refused runs as well: neither the progress window nor the stream may stay attached to the
    // job, since both belong to the run that has ended.
    int run(int target) {
        info.Target = target;
        TPrnList list(nullptr, &info);
        int r = list.Run();
        EXPECT_EQ(info.GetAbortDlg(), nullptr);
        EXPECT_EQ(info.GetPrnOut(), nullptr);
        return r;
    }
    // Returns the lines of the first error box since dialogs was last cleared. A test with several
    // failing runs has to clear the list between them, or it reads the old message again. Without
    // an error box the result is empty and must not be indexed.
    std::vector<std::string> errorLines() const {
        for (const Shown& s : dialogs)
            if (s.templ == "ERROR_DLG") return s.lines;
        return {};
    }
    // The files of the temporary folder whose name begins with the prefix.
    std::vector<std::string> tempFiles(const char* prefix) const {
        std::vector<std::string> names;
        for (const AnsiString& f : sys::ListFiles(AnsiString(tmp.path()), AnsiString(std::string(prefix) + "*")))
            names.push_back(f.str());
        return names;
    }
    std::string pdf;
    std::string oldTmp_;
};

// Both runs print under the same document name, built from the short name and the function name.
// The first takes "RUV - Lista.prn", so the second has to step aside to "RUV - Lista(2).prn"
// instead of overwriting it.
TEST_F(PrnListTest, TheDriverTargetsSpoolRawDocumentsOnTheJobPrinter) {
    EXPECT_EQ(run(ptCharDriver), 0);
    EXPECT_EQ(run(ptRawDriver), 0);
    EXPECT_EQ(pagetest::readFile(pdf + "/RUV - Lista(2).prn"), "Lista\r\nalma12kg\r\n");
    std::string chars = pagetest::readFile(pdf + "/RUV - Lista.prn");
    // The character driver opens its document with the reset sequence ESC @; the raw document
    // above starts directly with the text of the list.
    EXPECT_EQ(chars.substr(0, 2), "\x1B@");
    EXPECT_NE(chars.find("\ralma"), std::string::npos);
    // A printer that is not installed cannot take the document.
    info.GetPrinterA()->GetSetup().SetDevNames("x", "Nincs ilyen", "");
    dialogs.clear();
    EXPECT_EQ(run(ptRawDriver), 2141);
    EXPECT_EQ(errorLines()[2], cp("A nyomtatás alatt hiba történt (2141)!"));
}

// A driver whose error code the test chooses, to read the lines of every code.
class CodeList : public TPrnList {
public:
    using TPrnList::TPrnList;
    // Fills the two codes that a run would leave behind, so ErrorMsg and ErrorLines can be tried
    // without running a job.
    void set(int code, int query) {
        ErrorCode = code;
        QueryCode = query;
    }
};

// The box has five lines, and short messages are centred by leaving the outer ones empty. The form
// file and its section appear in upper case, accented letters included, while the queue and export
// names keep their case.
TEST_F(PrnListTest, ErrorLinesByCode) {
    info.SetFormFile("/adat/form/lista.ini");
    info.SetFormFileSection("Készlet"_cp);
    info.SetQueueFile("/tmp/RUV1234.TMP");
    info.SetFile("/adat/export/keszlet.txt");
    const std::string stopped = cp("A nyomtatás megszakítva!");
    // The query code counts only next to code 190: 102 and 198 have texts of their own, and 601 is
    // shown as a number. The codes -5 to -1 share their lines with the values 16384 higher, so -5
    // and 16379 give the same box.
    struct Case {
        int code, query;
        std::vector<std::string> lines;
    } cases[] = {
        {101, 0, {"", "", stopped, "", ""}},
        {104, 0, {"", cp("Legalább egy nyomtatót telepíteni"), cp("kell, hogy a nyomtatás illetve"), cp("a 'preview' funkció müködjön!"), ""}},
        {105, 0, {"", "", "Nincs 'queue' file!", "", ""}},
        {106, 0, {"", cp("A nyomtatáshoz szükséges"), "/ADAT/FORM/LISTA.INI", cp("formátum file hiányzik!"), ""}},
        {107, 0, {cp("A nyomtatáshoz szükséges"), "/ADAT/FORM/LISTA.INI", cp("formátum file"), cp("KÉSZLET"), cp("formátum szekciója hiányzik!")}},
        {108, 0, {"", "", cp("Ismeretlen nyomtató eszköz!"), "", ""}},
        {109, 0, {"", cp("A nyomtatási képet"), cp("nem lehet létrehozni!"), "", ""}},
        {121, 0, {"", cp("A nyomtatás elkészítéséhez"), cp("szükséges 'PRNOUT' változót"), cp("nem lehet létrehozni!"), ""}},
        {190, 102, {"", "", cp("A lekérdezés megszakítva!"), "", ""}},
        {190, 198, {"", "", cp("Fejlesztés alatt!"), "", ""}},
        {190, 601, {"", "", cp("A lekérdezés alatt hiba történt (601)!"), "", ""}},
        {2111, 0, {"", "A(z) /tmp/RUV1234.TMP", "output 'QUEUE' file-t nem lehet", cp("létrehozni(megnyitni) vagy abba írni!"), ""}},
        {2113, 0, {"", "A(z) /tmp/RUV1234.TMP", "output 'QUEUE' file-t nem lehet", cp("létrehozni(megnyitni) vagy abba írni!"), ""}},
        {2112, 0, {"", "A(z) /tmp/RUV1234.TMP", cp("output 'QUEUE' file kezelése"), cp("közben hiba lépett fel!"), ""}},
        {2114, 0, {"", "A(z) /tmp/RUV1234.TMP", cp("output 'QUEUE' file kezelése"), cp("közben hiba lépett fel!"), ""}},
        {2121, 0, {"", "A(z) /tmp/RUV1234.TMP", cp("input 'QUEUE' file kezelése"), cp("alatt hiba lépett fel!"), ""}},
        {2124, 0, {"", "A(z) /tmp/RUV1234.TMP", cp("input 'QUEUE' file kezelése"), cp("alatt hiba lépett fel!"), ""}},
        {2131, 0, {"", "A(z) /adat/export/keszlet.txt", "'EXPORT' file-t nem lehet", cp("létrehozni(megnyitni) vagy abba írni!"), ""}},
        {2132, 0, {"", "A(z) /adat/export/keszlet.txt", "'EXPORT' file-t nem lehet", cp("létrehozni(megnyitni) vagy abba írni!"), ""}},
        {-5, 0, {"", cp("Nincs elég szabad memória"), cp("a nyomtatás elkészítéséhez!"), stopped, ""}},
        {16379, 0, {"", cp("Nincs elég szabad memória"), cp("a nyomtatás elkészítéséhez!"), stopped, ""}},
        {-4, 0, {"", cp("Nincs elég szabad 'disk' kapacitás"), cp("a nyomtatási 'file' elkészítéséhez!"), stopped, ""}},
        {16380, 0, {"", cp("Nincs elég szabad 'disk' kapacitás"), cp("a nyomtatási 'file' elkészítéséhez!"), stopped, ""}},
        {-3, 0, {"", "", stopped, "", ""}},
        {-2, 0, {"", "", stopped, "", ""}},
        {16381, 0, {"", "", stopped, "", ""}},
        {16382, 0, {"", "", stopped, "", ""}},
        {-1, 0, {"", "", cp("A nyomtatás alatt hiba történt!"), "", ""}},
        {16383, 0, {"", "", cp("A nyomtatás alatt hiba történt!"), "", ""}},
        {2141, 0, {"", "", cp("A nyomtatás alatt hiba történt (2141)!"), "", ""}},
        {3012, 0, {"", "", cp("A nyomtatás alatt hiba történt (3012)!"), "", ""}},
    };
    // The dialog list is cleared in every round, so the size check also proves that one code opens
    // exactly one box.
    for (const Case& c : cases) {
        CodeList list(nullptr, &info);
        list.set(c.code, c.query);
        dialogs.clear();
        list.ErrorMsg();
        ASSERT_EQ(dialogs.size(), 1u) << c.code;
        EXPECT_EQ(dialogs[0].templ, "ERROR_DLG");
        EXPECT_EQ(dialogs[0].caption, cp("Teszt nyomtatás"));
        EXPECT_EQ(dialogs[0].lines, c.lines) << c.code << "/" << c.query;
    }
    // The fullest message, for the eye: upper-cased names in all five lines.
    info.SetFormFile("/home/konyvelo/tervix/form/keszletlista.ini");
    // This replaces the answer set in SetUp for the rest of the test. The picture has to be taken
    // inside the answer, while the dialog is still open.
    answerDialogs([](TDialog& d) {
        d.GetWidget()->grab().toImage().save(QString::fromStdString(pagetest::artifact("print_error.png")));
        return 1;
    });
    CodeList full(nullptr, &info);
    full.set(plNoFormSection, 0);
    full.ErrorMsg();
    ASSERT_FALSE(dialogs.empty());
    EXPECT_EQ(dialogs.back().lines[1], "/HOME/KONYVELO/TERVIX/FORM/KESZLETLISTA.INI");
    // A name longer than a line is cut to its 63 characters, and the dialog grows to show them.
    bool fits = false;
    // The layout is measured while the dialog is open. The text must fit the width of its label,
    // and the label must end left of the right edge of item 900, so a label that merely grew out
    // of the dialog would fail.
    answerDialogs([&fits](TDialog& d) {
        auto* l = qobject_cast<QLabel*>(d.Item(982));
        fits = l && l->fontMetrics().horizontalAdvance(l->text()) <= l->width() &&
               l->geometry().right() < d.Item(900)->geometry().right();
        return 1;
    });
    info.SetFormFile(("/" + std::string(100, 'k')).c_str());
    full.ErrorMsg();
    // The slash and 62 letters make up the 63 characters.
    EXPECT_EQ(dialogs.back().lines[1], "/" + std::string(62, 'K'));
    EXPECT_TRUE(fits);
    // A long file name is cut to 58 characters after "A(z) ".
    info.SetQueueFile(("/" + std::string(100, 'q')).c_str());
    CodeList list(nullptr, &info);
    list.set(2111, 0);
    char l[5][TPrnList::LineSize];
    list.ErrorLines(l);
    // "A(z) " takes 5 characters, and the slash with 57 letters takes 58, so the line is again
    // exactly 63 long.
    EXPECT_EQ(std::string(l[1]), "A(z) /" + std::string(57, 'q'));
    // Success and a refused print dialog show nothing.
    dialogs.clear();
    // The braces around the constant turn it into an int, because both elements of the list must
    // have the same type for the loop.
    for (int code : {0, int{plDialogCancelled}}) {
        list.set(code, 0);
        list.ErrorMsg();
    }
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(PrnListTest, TheTemporaryQueueFilesBeginWithTheShortName) {
    // An empty name makes the run create its own temporary file. Both names are emptied, since the
    // queue and its index are separate files.
    info.QueueFile[0] = 0;
    info.QueueIndex[0] = 0;
    EXPECT_EQ(run(ptQueueOnly), 0);
    std::string q = info.GetQueueFile(), x = info.GetQueueIndex();
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and not mere presence.
    EXPECT_EQ(q.rfind(tmp.path() + "/RUV", 0), 0u) << q;
    EXPECT_EQ(x.rfind(tmp.path() + "/RUV", 0), 0u) << x;
    EXPECT_NE(q, x);
    // The queue of target 8 is the product: composed and closed, with its page.
    TInputQueue in(&info);
    ASSERT_TRUE(in.isOK());
    EXPECT_EQ(in.GetPageCount(), 1);
    EXPECT_EQ(std::string(in.GetPage()[0][0].GetText()), "alma");
    EXPECT_EQ(queryCalls, 1);
    EXPECT_TRUE(dialogs.empty());
    // A short name that would name a folder stays inside the temporary folder.
    info.QueueFile[0] = 0;
    info.QueueIndex[0] = 0;
    info.SetPrgShortName("../a/b");
    EXPECT_EQ(run(ptQueueOnly), 0);
    // The slashes become underscores and the dots stay: "../a/b" turns into ".._a_b", which is a
    // plain file name.
    EXPECT_EQ(std::string(info.GetQueueFile()).rfind(tmp.path() + "/.._a_b", 0), 0u) << info.GetQueueFile();
}

// Whatever nonzero code the query answers, Run returns plQueryFailed. The query's own code
// survives only in the text of the error box.
TEST_F(PrnListTest, AFailedQueryDeletesTheQueueFiles) {
    info.QueueFile[0] = 0;
    info.QueueIndex[0] = 0;
    for (int code : {102, 198, 601}) {
        queryResult = code;
        dialogs.clear();
        EXPECT_EQ(run(ptPrinter), plQueryFailed);
        // Checked in every round, so files left by one failed run cannot be hidden by the next.
        EXPECT_TRUE(tempFiles("RUV").empty()) << code;
        ASSERT_EQ(errorLines().size(), 5u);
    }
    EXPECT_EQ(errorLines()[2], cp("A lekérdezés alatt hiba történt (601)!"));
    // The printer's folder was not even created, so the output phase did not begin after any of
    // the failures.
    EXPECT_FALSE(sys::DirectoryExists(AnsiString(pdf)));
}

TEST_F(PrnListTest, ThePrintDialogAsksFirstAndItsRefusalPrintsNothing) {
    info.InitialStatus(1);
    info.QueueFile[0] = 0;
    info.QueueIndex[0] = 0;
    // Starts at -1, so a dialog that was never asked cannot be mistaken for one with the item
    // disabled.
    int mayCancel = -1;
    answerDialogs([&](TDialog& d) {
        // Item 21 is the back button. Its state is read inside the answer, while the dialog is
        // still open.
        mayCancel = d.IsDlgItemEnabled(21);
        return 2;
    });
    EXPECT_EQ(run(ptPrinter), plDialogCancelled);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].templ, "INIT_DLG");
    EXPECT_EQ(dialogs[0].caption, cp("Teszt nyomtatás"));
    EXPECT_EQ(dialogs[0].lines[0], cp("Nyomtatás?"));
    EXPECT_EQ(mayCancel, 1);
    // The question comes before the query: a refusal costs no list and leaves no temporary file.
    EXPECT_EQ(queryCalls, 0);
    EXPECT_TRUE(tempFiles("RUV").empty());
    // A job the user may not cancel shows the dialog without its back button.
    info.SetFlag(pfNoCancel);
    answerDialogs([&](TDialog& d) {
        mayCancel = d.IsDlgItemEnabled(21);
        return 1;
    });
    EXPECT_EQ(run(ptQueueOnly), 0);
    // The 0 comes from the second dialog, as the first one had left a 1 here.
    EXPECT_EQ(mayCancel, 0);
    EXPECT_EQ(queryCalls, 1);
}

// The caller's step before the list runs only once the print question is answered "yes", and
// its refusal ends the job without a list and without a box.
struct BeforeListCase {
    // Shown with a failing check, so that the row can be told apart.
    const char* name;
    int answer;       // the print question: 1 "yes", 2 "Vissza"
    bool stepAgrees;  // what the caller's step answers
    // What Run returns for the row.
    int result;
    bool stepRuns;
    // How often the query ran: 1 when the list was built, 0 when the job ended before it.
    int queries;
};

// In the last row the step would agree, yet it must not be asked at all, because the print
// question has already ended the job.
const BeforeListCase kBeforeList[] = {
    {"yes, the step agrees", 1, true, 0, true, 1},
    {"yes, the step refuses", 1, false, plRefusedByCaller, true, 0},
    {"Vissza", 2, true, plDialogCancelled, false, 0},
};

TEST_F(PrnListTest, TheCallersStepBeforeTheListFollowsThePrintQuestion) {
    info.InitialStatus(1);
    for (const BeforeListCase& c : kBeforeList) {
        SCOPED_TRACE(c.name);
        queryCalls = 0;
        dialogs.clear();
        answerDialogs([&](TDialog& d) { return std::strcmp(d.GetTemplateName(), "INIT_DLG") == 0 ? c.answer : 2; });
        info.Target = ptQueueOnly;
        // The driver is built here and not through run, because the step has to be hung on it
        // before Run starts.
        TPrnList list(nullptr, &info);
        bool ran = false;
        list.beforeList = [&] {
            ran = true;
            EXPECT_EQ(queryCalls, 0) << "the step comes before the list";
            return c.stepAgrees;
        };
        EXPECT_EQ(list.Run(), c.result);
        EXPECT_EQ(ran, c.stepRuns);
        EXPECT_EQ(queryCalls, c.queries);
        // Neither refusal is an error: the caller's has a result code of its own, but no message.
        EXPECT_TRUE(errorLines().empty());
    }
}

// The print question is switched on, yet the first run shows just the error box. The missing
// printer is therefore found before the user is asked anything.
TEST_F(PrnListTest, ChecksBeforeAnyDialog) {
    info.InitialStatus(1);
    // No printer: the printer targets fail with 104; the character port never asks for one.
    info.SetPrinterA(nullptr);
    EXPECT_EQ(run(ptPrinter), plNoPrinter);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].templ, "ERROR_DLG");
    // A list that builds its queue without the checks gets the same code from the output.
    {
        TPrnList direct(nullptr, &info);
        // Calling MakeList directly passes by the checks of Run. The query count of 1 belongs to
        // this call, since the run above failed before its query, and here the code comes after
        // the query has run.
        EXPECT_EQ(direct.MakeList(), plNoPrinter);
        EXPECT_EQ(queryCalls, 1);
    }
    dialogs.clear();
    info.SetPortA(tmp.file("port.prn").c_str());
    // The same job without a printer succeeds once its target is a port. The print question is
    // shown this time, and the answer from SetUp accepts it.
    EXPECT_EQ(run(ptCharPort), 0);
    EXPECT_TRUE(sys::FileExists(AnsiString(tmp.file("port.prn"))));
    // The form file: missing (106), a section without "DATA#1" (passes in mode 1, 107 in mode 2).
    info.InitialStatus(0);
    pagetest::writeFile(tmp.file("ures.ini"), "[LISTA]\r\nNAME=x\r\n");
    info.SetFormFile(tmp.file("ures.ini").c_str());
    EXPECT_EQ(run(ptCharPort), 0);
    info.SetFormChkMode(2);
    EXPECT_EQ(run(ptCharPort), plNoFormSection);
    // The fourth line of this message names the section. It is the first error box since the list
    // was cleared; the later failure in this test could not be read this way without clearing
    // again.
    EXPECT_EQ(errorLines()[3], "LISTA");
    info.SetFormFile(tmp.file("nincs.ini").c_str());
    EXPECT_EQ(run(ptCharPort), plNoFormFile);
    // Raw output and the export never need the form file.
    EXPECT_EQ(run(ptRawPort), 0);
    info.SetFile(tmp.file("e.txt").c_str());
    EXPECT_EQ(run(ptExport), 0);
    info.SetFormChkMode(0);
    // The form file is still missing, but mode 0 switches the check off.
    EXPECT_EQ(run(ptCharPort), 0);
}

// A driver that makes the missing form.
class FormMaker : public TPrnList {
public:
    using TPrnList::TPrnList;
    int made = 0;
    std::string section;
    // The driver hands over writable buffers with the file and section it looked for, and the
    // answer 1 says that the form was made. The form is written to exactly that file, so the
    // repeated look in mode 2 can find it.
    int MakeForm(char* file, char* sect) override {
        ++made;
        section = sect;
        pagetest::writeFile(file, pagetest::kForm);
        // Scribbles over the section buffer on purpose. The job must not take the new name over,
        // which the test sees from GetFormFileSection still giving "LISTA".
        std::strcpy(sect, "OTHER");
        return 1;
    }
};

TEST_F(PrnListTest, MakeFormMakesTheMissingFormAndTheSectionIsKept) {
    info.SetFormFile(tmp.file("uj.ini").c_str());
    info.SetFormChkMode(2);
    info.Target = ptQueueOnly;
    FormMaker list(nullptr, &info);
    EXPECT_EQ(list.Run(), 0);
    EXPECT_EQ(list.made, 1);
    EXPECT_EQ(list.section, "LISTA");
    EXPECT_STREQ(info.GetFormFileSection(), "LISTA");
}

TEST_F(PrnListTest, TargetsWithoutAnOutputLeaveTheQueueToTheCaller) {
    info.SetFlag(pfQueueToCaller);
    for (int target : {ptPreview, ptPrinter, ptNoOutput, ptCheckedNoOutput}) {
        // The old queue is removed before each run, so a readable one afterwards must come from
        // that run and not from the target before it.
        sys::DeleteFile(AnsiString(info.GetQueueFile()));
        EXPECT_EQ(run(target), 0) << target;
        TInputQueue in(&info);
        EXPECT_TRUE(in.isOK()) << target;
        EXPECT_EQ(in.GetPageCount(), 1);
    }
    // The loop included ptPrinter, and with the flag set even that target printed nothing.
    EXPECT_FALSE(sys::DirectoryExists(AnsiString(pdf)));
    // An unknown target builds the queue and then fails.
    dialogs.clear();
    EXPECT_EQ(run(3), plUnknownTarget);
    EXPECT_EQ(errorLines()[2], cp("Ismeretlen nyomtató eszköz!"));
    // The caller named this queue file, and the failed output does not take it away.
    EXPECT_TRUE(sys::FileExists(AnsiString(info.GetQueueFile())));
}

// Two copies become two documents. The device setup must then stand at 1: if it still held 2, a
// printer that obeys it would make 2 times 2, four copies.
TEST_F(PrnListTest, ThePrinterTargetPrintsTheCopies) {
    info.SetNumofCopy(2);
    EXPECT_EQ(run(ptPrinter), 0);
    std::vector<AnsiString> files = sys::ListFiles(AnsiString(pdf), AnsiString("*.pdf"));
    EXPECT_EQ(files.size(), 2u);
    EXPECT_EQ(info.GetPrinterA()->GetSetup().Copies, 1);
}

// A driver with a preview that may forget to say how it went.
class Previewer : public TPrnList {
public:
    // A negative answer means that the preview leaves its result untouched.
    Previewer(TPrintInfo* info, int answer) : TPrnList(nullptr, info), answer_(answer) {}
    bool dialogGone = false;
    // Reaches the base version past the override below.
    int PreviewList_(int* result) { return TPrnList::PreviewList(result); }
    int PreviewList(int* result) override {
        // Recorded at the moment of the call: the progress window must be gone before the preview
        // opens.
        dialogGone = AbortDlg == nullptr;
        // The outcome travels through the pointer, while the return value is 0 in every case.
        if (answer_ >= 0) *result = answer_;
        return 0;
    }

private:
    int answer_;
};

TEST_F(PrnListTest, ThePreviewSaysHowItWent) {
    info.Target = ptPreview;
    struct {
        // Both 1 and 0 count as success. An untouched result becomes plNoPreview, and an error
        // code such as 2141 is handed on as it is.
        int answer, result;
    } cases[] = {{1, 0}, {0, 0}, {-1, plNoPreview}, {2141, 2141}};
    for (auto c : cases) {
        Previewer list(&info, c.answer);
        EXPECT_EQ(list.Run(), c.result) << c.answer;
        EXPECT_TRUE(list.dialogGone);
    }
    // The base shows nothing and reports success.
    Previewer base(&info, 0);
    // Starts at 7 so that the 0 below must have been written by the base.
    int r = 7;
    EXPECT_EQ(base.PreviewList_(&r), 0);
    EXPECT_EQ(r, 0);
}

TEST_F(PrnListTest, AnExistingQueueIsPlayedWithoutTheQuery) {
    EXPECT_EQ(run(ptQueueOnly), 0);
    ASSERT_EQ(queryCalls, 1);
    // From here on the job takes the queue left by the first run as its source, so the query count
    // has to stay at 1.
    info.SetSource(1);
    info.SetPortA(tmp.file("raw.prn").c_str());
    EXPECT_EQ(run(ptRawPort), 0);
    EXPECT_EQ(queryCalls, 1);
    // The raw port gets the data line and a closing ESC @, but not the header line "Lista" that
    // the raw driver's document begins with.
    EXPECT_EQ(pagetest::readFile(tmp.file("raw.prn")), "alma12kg\r\n\x1B@");
    // It survives an error of the job.
    EXPECT_EQ(run(3), plUnknownTarget);
    EXPECT_TRUE(sys::FileExists(AnsiString(info.GetQueueFile())));
}

// The folder "nincs" does not exist, so neither file can be created. The query itself answers 0,
// and the status of the queue file becomes the result of the job.
TEST_F(PrnListTest, AQueueFileThatCannotBeWrittenIsTheResult) {
    info.SetQueueFile(tmp.file("nincs/job.que").c_str());
    info.SetQueueIndex(tmp.file("nincs/job.idx").c_str());
    EXPECT_EQ(run(ptQueueOnly), 2111);
    EXPECT_EQ(errorLines()[1], "A(z) " + tmp.file("nincs/job.que"));
}

TEST_F(PrnListTest, ATemporaryFileThatCannotBeMadeIsToldAndEndsTheJob) {
    info.QueueFile[0] = 0;
    info.QueueIndex[0] = 0;
    // No file can be made in this folder.
    setenv("TMPDIR", "/proc", 1);
    info.Target = ptQueueOnly;
    TPrnList list(nullptr, &info);
    EXPECT_EQ(list.Run(), plNoQueueFile);
    ASSERT_EQ(dialogs.size(), 2u);
    // Two boxes follow each other: the first tells which temporary file could not be made, the
    // second is the job's own error.
    EXPECT_EQ(dialogs[0].caption, "Error");
    EXPECT_NE(dialogs[0].lines[2].find("/proc/RUV"), std::string::npos) << dialogs[0].lines[2];
    EXPECT_EQ(dialogs[1].lines[2], "Nincs 'queue' file!");
    // The name stays empty, so the job does not point to a file that was never made.
    EXPECT_STREQ(info.GetQueueFile(), "");
}

TEST_F(PrnListTest, AFailedWriteOfEveryOutputEndsTheJobAsAFailure) {
    // Every write fails: the port, the export file and the document of the job's printer.
    WriteProfileString("ports", "LPT3", "/dev/full");
    info.SetPortA("LPT3");
    info.SetFile("/dev/full");
    // The printer's folder has to exist already, because the loop puts a link into it before the
    // job runs.
    ASSERT_TRUE(sys::ForceDirectories(AnsiString(pdf)));
    // The questions: the failed write, on a port also each byte of the closing reset; then the
    // job's error.
    struct {
        int target, result;
        const char* line;
        // Counts the questions and the final error box. The export asks once: 1 + 1 = 2. A port
        // asks once more for each of the two bytes of ESC @: 1 + 2 + 1 = 4. The driver targets ask
        // nothing and show only the error.
        size_t dialogs;
    } cases[] = {{ptExport, plStopped, "A nyomtatás megszakítva!", 2},
                 {ptCharPort, plStopped, "A nyomtatás megszakítva!", 4},
                 {ptRawPort, plStopped, "A nyomtatás megszakítva!", 4},
                 {ptCharDriver, -1, "A nyomtatás alatt hiba történt!", 1},
                 {ptRawDriver, -1, "A nyomtatás alatt hiba történt!", 1}};
    for (auto c : cases) {
        // The document is written under this partial name first. A link of that name leads the
        // write to /dev/full without touching the printer's settings.
        const std::string part = pdf + "/.RUV - Lista.prn.part";
        // Creating a link fails if the name is taken, so a leftover of the previous round has to
        // go first.
        std::remove(part.c_str());
        ASSERT_EQ(symlink("/dev/full", part.c_str()), 0);
        dialogs.clear();
        EXPECT_EQ(run(c.target), c.result) << c.target;
        ASSERT_EQ(dialogs.size(), c.dialogs) << c.target;
        for (size_t i = 0; i + 1 < c.dialogs; ++i) EXPECT_EQ(dialogs[i].templ, "YESNO_DLG") << c.target;
        EXPECT_EQ(dialogs.back().templ, "ERROR_DLG") << c.target;
        EXPECT_EQ(dialogs.back().lines[2], cp(c.line)) << c.target;
    }
    std::remove((pdf + "/.RUV - Lista.prn.part").c_str());
    // No failed document may be left under its final name.
    EXPECT_TRUE(sys::ListFiles(AnsiString(pdf), AnsiString("*")).empty());
}

TEST_F(PrnListTest, TheProgressWindowCarriesTheJobAndGoes) {
    int shownTarget = -1;
    TAbortWindow* seen = nullptr;
    // The plus sign turns the lambda into a plain function pointer, which works because it
    // captures nothing; queryCalls is a global. This query writes no lines, and the job still has
    // to pass through its output phase.
    info.SetQueryFunction(+[]() -> int {
        ++queryCalls;
        return 0;
    });
    // Looks into the output phase from inside, because the progress window is gone by the time Run
    // returns.
    class Probe : public TPrnList {
    public:
        using TPrnList::TPrnList;
        // Both pointers lead to variables of the test and have to be set before Run.
        int* target;
        TAbortWindow** seen;
        int PrintList() override {
            *seen = Info->GetAbortDlg();
            int r = TPrnList::PrintList();
            *target = AbortDlg ? AbortDlg->GetTarget() : -1;
            // The output phase as the user sees it, for the eye.
            if (AbortDlg && AbortDlg->GetWidget())
                AbortDlg->GetWidget()->grab().toImage().save(QString::fromStdString(pagetest::artifact("progress_job.png")));
            return r;
        }
    };
    info.Target = ptCharPort;
    info.SetDriver("EPSON LQ-570");
    info.SetPortA(tmp.file("nyomtatas_keszletlista.prn").c_str());
    Probe list(nullptr, &info);
    list.target = &shownTarget;
    list.seen = &seen;
    EXPECT_EQ(list.Run(), 0);
    // Only the address may be looked at here, as the window it pointed to is no longer attached to
    // the job.
    EXPECT_NE(seen, nullptr);
    EXPECT_EQ(shownTarget, ptCharPort);
    EXPECT_EQ(info.GetAbortDlg(), nullptr);
}

// Without texts from the caller the target decides: the printer's name and port, the file name
// without a port, or the driver with its port. Texts that are passed in win over all of these.
TEST_F(PrnListTest, DialogTextsByTarget) {
    info.SetFile("ki.txt");
    info.SetDriver("EPSON");
    info.SetPortA("LPT2");
    struct {
        int target;
        const char* device;
        // A null port stands for the printer's folder, whose path is known only at run time.
        const char* port;
    } cases[] = {{ptPrinter, "PDF", nullptr}, {ptExport, "ki.txt", ""}, {ptQueueOnly, "ki.txt", ""},
                 {ptCharPort, "EPSON", "LPT2"}, {ptRawPort, "EPSON", "LPT2"}, {ptPreview, "", ""}};
    for (auto c : cases) {
        info.Target = c.target;
        TPrnList list(nullptr, &info);
        list.SetupTexts(nullptr, nullptr);
        EXPECT_STREQ(list.GetDeviceText(), c.device) << c.target;
        EXPECT_STREQ(list.GetPortText(), c.port ? c.port : pdf.c_str()) << c.target;
    }
    TPrnList list(nullptr, &info);
    list.SetupTexts("a", "b");
    EXPECT_STREQ(list.GetDeviceText(), "a");
    EXPECT_STREQ(list.GetPortText(), "b");
}

// ---- the hidden print window ------------------------------------------------------------------

class PrintWindow : public TPrnWin {
public:
    // The second argument is what SetupPrint will answer: 1 lets the job run, 0 closes the window
    // without it.
    PrintWindow(TPrintInfo* info, int setup) : TPrnWin(nullptr, info, GetPrinterDLLModul()), setup_(setup) {}
    int SetupPrint() override {
        ++setups;
        return setup_;
    }
    int setups = 0;

private:
    int setup_;
};

// The job starts from the event loop, not from Create, so events are processed until the window
// has closed itself. The limit of 20 rounds turns a window that stays open into a failed check
// instead of an endless loop.
void runWindow(TPrnWin& w) {
    ASSERT_TRUE(w.Create());
    EXPECT_FALSE(w.IsVisible());
    for (int i = 0; i < 20 && w.IsCreated(); ++i) QCoreApplication::processEvents();
    EXPECT_FALSE(w.IsCreated());
}

TEST_F(PrnListTest, ThePrintWindowRunsItsJobOnceAndCloses) {
    info.Target = ptQueueOnly;
    PrintWindow w(&info, 1);
    EXPECT_EQ(w.GetCaption(), "XyZdIriziWindow");
    runWindow(w);
    // The window lived through the event loop, yet set itself up only once.
    EXPECT_EQ(w.setups, 1);
    EXPECT_EQ(queryCalls, 1);
    EXPECT_TRUE(dialogs.empty());
    // A window that may not print closes without a job or a message.
    PrintWindow refused(&info, 0);
    runWindow(refused);
    EXPECT_EQ(refused.setups, 1);
    EXPECT_EQ(queryCalls, 1);
    EXPECT_TRUE(dialogs.empty());
    // The base tells that the parameter file is missing.
    TPrnWin base(nullptr, &info, GetPrinterDLLModul());
    // The base SetupPrint has no parameters to offer, so the window tells the user and closes
    // without running the query.
    runWindow(base);
    EXPECT_EQ(queryCalls, 1);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].templ, "ERROR_DLG");
    EXPECT_EQ(dialogs[0].lines, (std::vector<std::string>{"", cp("A nyomtatás paramétereit tartalmazó"),
                                                          cp("'INI' file nem létezik,"), cp("vagy hibás adatokat tartalmaz!"), ""}));
}

TEST(PrinterLibrary, ModuleAndUserCount) {
    TModule* m = GetPrinterDLLModul();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetName(), "");
    EXPECT_EQ(m->GetInstance(), TModule::ProgramInstance());
    EXPECT_NE(m->GetInstance().find("test_pageout"), std::string::npos);
    EXPECT_NE(std::find(TModule::Modules().begin(), TModule::Modules().end(), m), TModule::Modules().end());
    EXPECT_EQ(LoginPrinterDLL(), 1);
    EXPECT_EQ(LoginPrinterDLL(), 2);
    // Two logins are followed by three logouts. The count has to stop at 0, since otherwise the
    // next login would give 0 instead of 1.
    for (int i = 0; i < 3; ++i) LogoutPrinterDLL();
    EXPECT_EQ(LoginPrinterDLL(), 1);
    LogoutPrinterDLL();
    // Before the load handler and after the unload handler there is no module.
    pageout::LibraryDetach();
    EXPECT_EQ(GetPrinterDLLModul(), nullptr);
    // The module has to be attached again, because the print window tests in this program ask for
    // it too.
    pageout::LibraryAttach();
    EXPECT_NE(GetPrinterDLLModul(), nullptr);
}

}  // namespace
