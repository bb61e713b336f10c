// Files from outside that must not make the print library misbehave: queue files asking for
// endless copies, form files whose values overflow the page arithmetic, document names taken by
// links, and output files whose writer is killed. The inputs that once crashed or hung a reader
// are kept in regress/ (see its README) and each must be refused or survived.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <ostream>
#include <string>
#include <vector>

#include "pageout/abortwin.h"
#include "pageout/formfile.h"
#include "pageout/printinfo.h"
#include "pageout/prnchar.h"
#include "pageout/prnexport.h"
#include "pageout/prnout.h"
#include "pageout/prnqueue.h"
#include "pageout/xyprinter.h"
#include "pageout/xyprintout.h"
#include "platform/owl/dc.h"
#include "platform/owl/rawdc.h"
#include "platform/sys/files.h"
#include "platform/sys/profile.h"
#include "renderutil.h"

using namespace pageout;

namespace {

// A test-case name from any text: letters and digits kept, every other run one '_'.
std::string caseName(const std::string& text) {
    // GoogleTest accepts only ASCII letters, digits and underscores in a case name, and each name
    // once per suite. "pdf to nowhere" becomes pdf_to_nowhere; texts that differ only in
    // punctuation would collide.
    std::string n;
    for (char c : text) {
        bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (alnum) n += c;
        else if (!n.empty() && n.back() != '_') n += '_';
    }
    while (!n.empty() && n.back() == '_') n.pop_back();
    // A name may not be empty either: the dialog case with nothing typed becomes typed_empty.
    return n.empty() ? "empty" : n;
}

std::string regressFile(const std::string& name) { return std::string(TERVIX_TEST_DATA) + "/regress/" + name; }

// The two parts enclose the line under test, so whatever a case supplies stands where the reader
// expects the copies.
const std::string kQueueHead = "XyZdIriziQueue\r\nForm : \r\nSection : \r\n";
const std::string kQueueRest = ";\r\nheader:\r\nheadline:\r\nfooter:\r\ndata:\r\n*1*\r\n0,Lap\x7F\r\n*end*\r\n1\r\n";

// ---- the copies line of a queue file ----------------------------------------------------------

struct CopiesCase {
    const char* name;
    std::string line;  // the line after the images ("" for none at all)
    int status;        // of the reader
    int copies;        // the job's copies after reading (it held 1)
};

// GoogleTest finds this by the argument's type and shows the name in its messages; without it the
// bytes of the struct would be printed.
void PrintTo(const CopiesCase& c, std::ostream* os) { *os << c.name; }

class QueueCopies : public ::testing::TestWithParam<CopiesCase> {};

TEST_P(QueueCopies, AreTakenOnlyFromACopiesLineWithinTheLimit) {
    // There are three outcomes: 1 to 999 is taken; a count below 1 or no number leaves the job's
    // own 1 and the queue readable; a larger count or a foreign line refuses the queue.
    const CopiesCase& c = GetParam();
    pagetest::TempFolder tmp;
    pagetest::writeFile(tmp.file("job.que"), kQueueHead + c.line + kQueueRest);
    TPrintInfo job;
    job.SetQueueFile(tmp.file("job.que").c_str());
    job.SetQueueIndex(tmp.file("job.idx").c_str());
    TInputQueue in(&job);
    EXPECT_EQ(in.GetClassStatus(), c.status);
    EXPECT_EQ(job.GetNumofCopy(), c.copies);
    if (c.status != 0) {
        EXPECT_EQ(in.FirstPage(), 0);  // a refused queue gives no page
    }
}

// The thousand million still fits 32 bits, so only the limit can refuse it, while the 23 digits do
// not fit 64 bits. The foreign line holds a long number, so finding digits is not enough to take
// it for a copies line.
INSTANTIATE_TEST_SUITE_P(
    Lines, QueueCopies,
    ::testing::Values(CopiesCase{"two", "Copies : 2\r\n", 0, 2},
                      CopiesCase{"the limit", "Copies : 999\r\n", 0, 999},
                      CopiesCase{"none asked", "Copies : 0\r\n", 0, 1},
                      CopiesCase{"negative", "Copies : -5\r\n", 0, 1},
                      CopiesCase{"no number", "Copies : sok\r\n", 0, 1},
                      CopiesCase{"one above the limit", "Copies : 1000\r\n", pqBadCopies, 1},
                      CopiesCase{"a thousand million", "Copies : 1000000000\r\n", pqBadCopies, 1},
                      CopiesCase{"longer than a long", "Copies : 99999999999999999999999\r\n", pqBadCopies, 1},
                      CopiesCase{"another line in its place", "Copi99999999999 : Szamlak 2024\r\n", pqBadCopies, 1},
                      CopiesCase{"the job line in its place", "Job : Lista\r\n", pqBadCopies, 1}),
    [](const ::testing::TestParamInfo<CopiesCase>& p) { return caseName(p.param.name); });

TEST(JobCopies, ACountAboveTheLimitIsNotTaken) {
    TPrintInfo job;
    job.SetNumofCopy(TPrintDialog::MaxCopies);
    EXPECT_EQ(job.GetNumofCopy(), 999);
    job.SetNumofCopy(TPrintDialog::MaxCopies + 1);
    EXPECT_EQ(job.GetNumofCopy(), 999);
}

struct DialogCase {
    const char* typed;
    int copies;  // the set-up's copies after OK (it held 2)
};

void PrintTo(const DialogCase& c, std::ostream* os) { *os << '"' << c.typed << '"'; }

class DialogCopies : public pagetest::JobFixture, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(DialogCopies, AreHeldToTheLimit) {
    TXyPrinter printer;
    ASSERT_TRUE(printer.SetPrinter("PDF", "PDF", tmp.file("pdf").c_str()));
    // Starting from 2 tells a kept count from a default of 1.
    printer.GetSetup().Copies = 2;
    // The handler answers the dialog in place of a user: it types into control 102, the number of
    // copies, and presses OK. A typed count above the limit is lowered to 999, where a queue file
    // would be refused; 0 and an empty field keep the earlier count.
    answerDialogs([](TDialog& d) {
        d.SetDlgItemText(102, GetParam().typed);
        return IDOK;
    });
    ASSERT_TRUE(printer.ExecPrintDialog(nullptr));
    EXPECT_EQ(printer.GetSetup().Copies, GetParam().copies);
}

INSTANTIATE_TEST_SUITE_P(Typed, DialogCopies,
                         ::testing::Values(DialogCase{"3", 3}, DialogCase{"999", 999}, DialogCase{"1000", 999},
                                           DialogCase{"5000", 999}, DialogCase{"99999999999", 999},
                                           DialogCase{"0", 2}, DialogCase{"", 2}),
                         [](const ::testing::TestParamInfo<DialogCase>& p) {
                             return "typed_" + caseName(p.param.typed);
                         });

// ---- output files whose writer is killed ------------------------------------------------------

struct KillCase {
    const char* name;
    bool append;  // the export's default; print to file replaces
};

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

class KilledWriter : public ::testing::TestWithParam<KillCase> {};

TEST_P(KilledWriter, LeavesTheOldFileWhole) {
    const bool append = GetParam().append;
    pagetest::TempFolder tmp;
    const std::string target = tmp.file("ki.txt");
    std::string old;
    // The old text is long enough that a file cut short or partly overwritten would show in the
    // comparison.
    for (int i = 0; i < 1000; ++i) old += "régi sor " + std::to_string(i) + "\r\n";
    pagetest::writeFile(target, old);
    // The pipe makes the parent wait until the child has really written, so the kill falls in the
    // middle of the output and not before it.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Writes chunk after chunk until it is killed; tells the parent after the fourth.
        ::close(ready[0]);
        TPortFile f;
        // The child leaves by _exit, so no destructors or exit handlers of the copied test process
        // run in it. The codes 2, 3 and 4 tell a failed open, a failed write and a failed message
        // apart.
        if (!f.Open(target.c_str(), append)) _exit(2);
        const std::string chunk(64 * 1024, 'x');
        for (int i = 0;; ++i) {
            if (!f.Write(chunk)) _exit(3);
            // The fourth chunk brings the output to 4 * 64 = 256 KiB.
            if (i == 3) {
                char c = 1;
                if (::write(ready[1], &c, 1) != 1) _exit(4);
            }
            // Slows the endless writer down, so that it does not fill the disk before the signal
            // comes.
            if (i > 3) usleep(1000);
        }
    }
    ::close(ready[1]);
    char c = 0;
    // Blocks until the child reports. If the child ends early, the read returns 0 instead of
    // hanging, but only because the parent has closed its own writing end first.
    const ssize_t told = ::read(ready[0], &c, 1);
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // This comes after the kill and the wait, so that a failure here leaves no child running. A
    // child that had already ended keeps its exit code in status.
    ASSERT_EQ(told, 1) << "the writer did not start (exit " << WEXITSTATUS(status) << ")";
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(pagetest::readFile(target), old);
    // A writer that ends puts its bytes in place whole.
    TPortFile f;
    ASSERT_TRUE(f.Open(target.c_str(), append));
    ASSERT_TRUE(f.Write("új"));
    // Written bytes do not show in the target before Close; until then it keeps its old content in
    // both modes.
    EXPECT_EQ(pagetest::readFile(target), old);
    ASSERT_TRUE(f.Close());
    EXPECT_EQ(pagetest::readFile(target), append ? old + "új" : std::string("új"));
}

INSTANTIATE_TEST_SUITE_P(Modes, KilledWriter,
                         ::testing::Values(KillCase{"replacing", false}, KillCase{"appending", true}),
                         [](const ::testing::TestParamInfo<KillCase>& p) { return std::string(p.param.name); });

class StoppedExport : public pagetest::JobFixture {};

TEST_F(StoppedExport, ThatWasToReplaceAFileLeavesItAsItWas) {
    compose([](TPrnOut& out) { out << data << form(0) << "a" << linefeed; });
    const std::string file = tmp.file("export.txt");
    pagetest::writeFile(file, "régi\r\n");
    // Export appends unless this flag is set, so without it the second export below would keep the
    // old line.
    info.SetFlag(pfOverwrite);
    TAbortWindow progress(nullptr, "", "", "", "", "", 4, 1);
    // The stop is asked for before the export begins, so the export meets it without any timing.
    // Its result is then 101.
    progress.TStopDialog::HandleButtonStop();
    TExport stopped(nullptr, &progress, &info);
    EXPECT_EQ(stopped.Export(file.c_str(), ""), 101);
    EXPECT_EQ(pagetest::readFile(file), "régi\r\n");
    // Not stopped, it replaces the file.
    TExport done(nullptr, nullptr, &info);
    EXPECT_EQ(done.Export(file.c_str(), ""), 0);
    // The cell's text is followed by a tab, and the line by CR LF.
    EXPECT_EQ(pagetest::readFile(file), "a\t\r\n");
}

// ---- document files named like a link -------------------------------------------------------

struct LinkCase {
    const char* name;
    const char* ext;  // ".pdf": the PDF printer's page document; ".prn": its raw document
    bool targetExists;
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class DocumentNamedLikeALink : public ::testing::TestWithParam<LinkCase> {};

TEST_P(DocumentNamedLikeALink, TakesTheNextNameAndLeavesTheLinkAlone) {
    const LinkCase& c = GetParam();
    pagetest::TempFolder tmp;
    const std::string folder = tmp.file("pdf"), outside = tmp.file("kint");
    ASSERT_TRUE(sys::ForceDirectories(AnsiString(folder)));
    ASSERT_TRUE(sys::ForceDirectories(AnsiString(outside)));
    const std::string target = outside + "/cel" + c.ext, link = folder + "/Lista" + c.ext;
    // Without the target the link points to nowhere. That case is the harder one: a check that
    // follows links finds no file, and opening the name for writing would create the target
    // outside the folder.
    if (c.targetExists) pagetest::writeFile(target, "eredeti");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    std::string written;
    // Each extension has its own writer, a page document drawn through TPrintDC or raw bytes sent
    // through TRawPrintDC; both have to pick the name in the same way.
    if (std::string(c.ext) == ".pdf") {
        TPrintDC dc("PDF", folder.c_str(), false, 9);
        ASSERT_TRUE(dc.IsOK());
        ASSERT_EQ(dc.StartDoc("Lista"), 1);
        ASSERT_EQ(dc.StartPage(), 1);
        dc.TextOut(100, 100, "Lista");
        dc.EndPage();
        ASSERT_EQ(dc.EndDoc(), 1);
        written = dc.LastFile();
    } else {
        TPrintDialog::TData setup;
        setup.SetDevNames("PDF", "PDF", folder.c_str());
        std::unique_ptr<TRawPrintDC> dc = TRawPrintDC::Create(setup);
        ASSERT_TRUE(dc);
        ASSERT_EQ(dc->StartDoc("Lista"), 1);
        // The record wraps the three bytes for the escape; the escape answers how many it passed
        // on, and the file holds those bytes alone.
        const std::string rec = PassThroughRecord("abc", 3);
        ASSERT_EQ(dc->Escape(PASSTHROUGH, rec.data(), rec.size()), 3);
        ASSERT_EQ(dc->EndDoc(), 1);
        written = dc->LastFile();
        EXPECT_EQ(pagetest::readFile(written), "abc");
    }
    // The name is taken, though only by a link, so the numbering goes on with (2).
    EXPECT_EQ(written, folder + "/Lista(2)" + c.ext);
    struct stat st {};
    // lstat looks at the link itself; stat would follow it and could not tell whether the link had
    // been replaced by a file.
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    if (c.targetExists) {
        EXPECT_EQ(pagetest::readFile(target), "eredeti");
    } else {
        EXPECT_NE(lstat(target.c_str(), &st), 0) << "the document was written outside its folder";
    }
}

INSTANTIATE_TEST_SUITE_P(Links, DocumentNamedLikeALink,
                         ::testing::Values(LinkCase{"pdf to nowhere", ".pdf", false},
                                           LinkCase{"pdf to a file", ".pdf", true},
                                           LinkCase{"raw to nowhere", ".prn", false}),
                         [](const ::testing::TestParamInfo<LinkCase>& p) { return caseName(p.param.name); });

// ---- form-file values far off the page --------------------------------------------------------

// Draws page 1 of the job at 100 dpi on a page of 1000 x 1400 pixels.
QImage drawPage(TPrintInfo& info) {
    // The preview's own drawing goes into an image, so no printer is needed.
    TXyPreviewPrintout p("Lista", &info);
    TImageDC dc(1000, 1400, 100, 100);
    p.SetPrintParams(&dc, {1000, 1400});
    TRect r;
    p.PrintPage(1, r, 1);
    // The image is destroyed before the printout, being declared after it, so the printout has to
    // let go of it first.
    p.SetPrintParams(nullptr, {});
    // The deep copy owns its pixels and stays valid when the drawing surface is gone.
    return dc.Finish().copy();
}

struct FarCell {
    const char* name;
    const char* cell;  // data line 1 of the form
    const char* text;
    bool onPage;       // whether anything of it is drawn on the page
};

void PrintTo(const FarCell& c, std::ostream* os) { *os << c.name; }

class FarCellsOnThePage : public pagetest::JobFixture, public ::testing::WithParamInterface<FarCell> {};

TEST_P(FarCellsOnThePage, AreHeldOffThePage) {
    const FarCell& c = GetParam();
    // The form has one font and one data line, so every dark pixel on the page comes from the cell
    // under test.
    pagetest::writeFile(tmp.file("lista.ini"), std::string("[SETUP]\r\nFont#1=0,10.00,12,Courier New CE\r\n[LISTA]\r\nDATA#1=") +
                                                   c.cell + "\r\n");
    compose([&](TPrnOut& out) { out << data << form(0) << c.text << linefeed; });
    QImage page = drawPage(info);
    const int drawn = pagetest::dark(page, 0, 0, page.width(), page.height());
    if (c.onPage) {
        EXPECT_GT(drawn, 0);
    } else {
        EXPECT_EQ(drawn, 0);
    }
}

// The first two cells show that this form does draw, so no dark pixels in the next four means that
// the text was held off. The last two start on the page and are huge only in size: they must be
// cut at its edge and not vanish.
INSTANTIATE_TEST_SUITE_P(
    Cells, FarCellsOnThePage,
    ::testing::Values(
        FarCell{"grid cell on the page", "0,0,0,10,0,10;", "XXXX", true},
        FarCell{"absolute cell on the page", "1,0,0,100,100,10;", "XXXX", true},
        // 100 dpi x 1073742124 wraps in 32 bits to 30000, three inches in.
        FarCell{"absolute x that wraps", "1,0,0,1073742124,100,10;", "XXXX", false},
        FarCell{"absolute y that wraps", "1,0,0,100,1073742124,10;", "XXXX", false},
        FarCell{"grid x past any page", "0,0,0,777777770,0,10;", "XXXX", false},
        FarCell{"right aligned in a huge width", "0,0,2,0,0,2000000000;", "XXXX", false},
        FarCell{"vertical line of a huge height", "0,0,0,10,0,10,2000000000;", "!/*line-vertical-left*/|", true},
        FarCell{"separator of a huge width", "0,0,0,10,0,2000000000;", "!/*separator-cell*/x", true}),
    [](const ::testing::TestParamInfo<FarCell>& p) { return caseName(p.param.name); });

struct FarCharCell {
    const char* name;
    const char* cell;  // data line 1 of the form (font 0: 10 cpi, font 1: 17 cpi)
    const char* text;
    int column;        // where the text starts
    size_t length;     // of what is printed there
};

void PrintTo(const FarCharCell& c, std::ostream* os) { *os << c.name; }

class FarCharCells : public pagetest::JobFixture, public ::testing::WithParamInterface<FarCharCell> {};

TEST_P(FarCharCells, StayOnTheCarriage) {
    const FarCharCell& c = GetParam();
    pagetest::writeFile(tmp.file("lista.ini"),
                        std::string("[SETUP]\r\nFont#1=0,10.00,12,Courier New CE\r\nFont#2=0,17.00,8,Courier New CE\r\n"
                                    "[LISTA]\r\nDATA#1=") +
                            c.cell + "\r\n");
    compose([&](TPrnOut& out) { out << data << form(0) << c.text << linefeed; });
    const std::string port = tmp.file("out.prn");
    // No window and no progress display are given; the job goes straight to a file that stands for
    // the port.
    TByCharPrint out(nullptr, nullptr, "RUV - Lista", &info);
    ASSERT_EQ(out.Print(port.c_str(), "", ""), 0);
    const std::string bytes = pagetest::readFile(port);
    // The cell: a CR, the column's blanks, the text up to the line's CR LF.
    const size_t cr = bytes.find('\r');
    ASSERT_NE(cr, std::string::npos);
    // From here the blanks are counted: a CR, 137 blanks, abc and CR LF give column 137 and length
    // 3.
    size_t p = cr + 1;
    while (p < bytes.size() && bytes[p] == ' ') ++p;
    const size_t end = bytes.find("\r\n", p);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(static_cast<int>(p - cr - 1), c.column);
    EXPECT_EQ(end - p, c.length);
}

// Text far to the right is pulled back until it fits: 137 + 3 is column 140, whatever the pitch or
// alignment. A negative place becomes column 0. A separator is cut at 1000 characters, while one
// of 20 keeps its width.
INSTANTIATE_TEST_SUITE_P(
    Cells, FarCharCells,
    ::testing::Values(FarCharCell{"right aligned at 17 cpi in a huge width", "0,1,2,0,0,1300000000;", "abc", 137, 3},
                      FarCharCell{"centred in a huge width", "0,0,1,0,0,2000000000;", "abc", 137, 3},
                      FarCharCell{"far right", "0,0,0,2000000000,0,10;", "abc", 137, 3},
                      FarCharCell{"far left", "0,0,0,-2000000000,0,10;", "abc", 0, 3},
                      FarCharCell{"separator of a huge width", "0,0,0,0,0,5000;", "!/*separator-cell*/=", 0, 1000},
                      FarCharCell{"separator of its own width", "0,0,0,0,0,20;", "!/*separator-cell*/=", 0, 20}),
    [](const ::testing::TestParamInfo<FarCharCell>& p) { return caseName(p.param.name); });

// ---- the inputs that once crashed or hung a reader --------------------------------------------

enum InputKind { kForm, kQueue };

struct RegressInput {
    const char* file;
    InputKind kind;
};

void PrintTo(const RegressInput& c, std::ostream* os) { *os << c.file; }

class RegressInputs : public pagetest::JobFixture, public ::testing::WithParamInterface<RegressInput> {};

TEST_P(RegressInputs, AreRefusedOrSurvived) {
    const RegressInput& c = GetParam();
    const std::string bytes = pagetest::readFile(regressFile(c.file));
    // An input that cannot be read must fail here, as an empty form or queue would prove nothing.
    ASSERT_FALSE(bytes.empty()) << regressFile(c.file);
    const std::string port = tmp.file("out.prn");
    if (c.kind == kQueue) {
        // Refused at its header: nothing is printed, however many copies it asks for.
        pagetest::writeFile(tmp.file("job.que"), bytes);
        info.SetQueueIndex(tmp.file("nincs.idx").c_str());
        {
            // The block ends the reader before the queue is used again by the two printouts.
            TInputQueue in(&info);
            ASSERT_EQ(in.GetClassStatus(), pqBadCopies);
        }
        TByCharPrint out(nullptr, nullptr, "RUV - Lista", &info);
        // The refusal has to reach each user of the queue: printing by character returns the
        // reader's status and creates no output, and the preview has no pages.
        EXPECT_EQ(out.Print(port.c_str(), "", ""), pqBadCopies);
        EXPECT_FALSE(sys::FileExists(AnsiString(port)));
        TXyPreviewPrintout p("Lista", &info);
        EXPECT_EQ(p.GetMaxPage(), 0);
        return;
    }
    // A form file: a job of header, headline, footer and data lines of several cells is drawn
    // and printed by character through it.
    pagetest::writeFile(tmp.file("lista.ini"), bytes);
    info.SetFormFileSection("CHAR");
    compose([](TPrnOut& out) {
        // The separators are included because their length comes from the cell's width, which
        // these files may set to any number.
        out << header << "Fej" << "!/*separator-cell*/=" << "Jobb" << linefeed;
        out << headline << title() << linefeed << footer << paging(nullptr) << linefeed;
        // Three data lines use forms 0 to 2, so several DATA entries of the file are put to work,
        // not just the first.
        out << data;
        for (int l = 0; l < 3; ++l)
            out << form(l) << "Egy" << "!/*line-vertical-left*/|" << "!/*separator-line*/=" << "Negy" << linefeed;
    });
    // The picture is not looked at; getting through the drawing is the check.
    drawPage(info);
    TByCharPrint out(nullptr, nullptr, "RUV - Lista", &info);
    EXPECT_EQ(out.Print(port.c_str(), "", ""), 0);
}

// The kind chooses the path through the test: a form is drawn and printed to the end, a queue has
// to be refused.
INSTANTIATE_TEST_SUITE_P(Files, RegressInputs,
                         ::testing::Values(RegressInput{"render-crash-6c6b5c29", kForm},
                                           RegressInput{"form_render_x_overflow.ini", kForm},
                                           RegressInput{"form_big_values.ini", kForm},
                                           RegressInput{"form_char_width_overflow.ini", kForm},
                                           RegressInput{"queue-timeout-1595cda1", kQueue},
                                           RegressInput{"queue_copies_hang.que", kQueue}),
                         [](const ::testing::TestParamInfo<RegressInput>& p) { return caseName(p.param.file); });

}  // namespace
