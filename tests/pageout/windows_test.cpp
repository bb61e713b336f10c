/*
 * Drives the print dialogs, progress windows and preview window without a user and checks their
 * texts, buttons and results. Modal dialogs are answered by a hook, which the fixture removes
 * after each test; it stores what the dialog showed and then clicks for the user. Progress windows
 * are created directly and stopped through their commands. Preview tests compose a job, open a
 * frame around a layout and send it clicks and commands, pumping events so that the window can
 * follow. Texts are kept in the program's code page and turned into UTF-8 for comparison.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cstring>
#include <string>

#include "pageout/abortwin.h"
#include "pageout/msgdlg.h"
#include "pageout/preview.h"
#include "pageout/xyprinter.h"
#include "pageout/xyprintout.h"
#include "pageout/xyprofile.h"
#include "platform/sys/codepage.h"
#include "platform/sys/literal.h"
#include "platform/sys/profile.h"
#include "renderutil.h"

using namespace pageout;

namespace {

std::string u8(const std::string& cp) { return sys::ToUtf8(cp); }
std::string cp(const char* utf8) { return sys::FromUtf8(utf8); }

// Several rounds give events that were posted while others were being handled a chance to run
// before the test looks at the window.
void pump() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Adds nothing to the base but the suite's name. The base's TearDown matters here: the answers
// often refer to local variables of a test, so the hook must not outlast it.
class DialogTest : public pagetest::JobFixture {};

TEST_F(DialogTest, ErrorBoxPlacesItsTextInTheMiddle) {
    answerDialogs([](TDialog& d) {
        d.ClickDlgItem(10);
        return 99;
    });
    ErrorMessageBox(nullptr, cp("Hibás adat").c_str(), cp("Nem sikerült").c_str());
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].templ, "ERROR_DLG");
    EXPECT_EQ(u8(dialogs[0].caption), "Hibás adat");
    EXPECT_EQ(dialogs[0].lines, (std::vector<std::string>{"", "", cp("Nem sikerült"), "", ""}));
    // No title: the template's caption stays.
    TPrintErrorDialog d(nullptr, "", "x");
    EXPECT_EQ(u8(d.GetCaption()), "Nyomtatás");
}

TEST_F(DialogTest, LinesArePlacedByTheirNumber) {
    struct {
        const char* lines[5];
        int n;
        const char* placed[5];
    } cases[] = {
        {{"a", "", "", "", ""}, 0, {"", "", "a", "", ""}},
        {{"a", "b", "", "", ""}, 0, {"", "a", "b", "", ""}},
        {{"a", "b", "c", "", ""}, 0, {"", "a", "b", "c", ""}},
        {{"a", "b", "c", "d", "e"}, 4, {"a", "b", "c", "d", ""}},
        {{"a", "b", "c", "d", "e"}, 5, {"a", "b", "c", "d", "e"}},
        {{"a", "b", "c", "d", "e"}, 1, {"", "", "a", "", ""}},
        {{"", "b", "", "", ""}, 0, {"", "", "", "", ""}},
        {{"", "", "", "", ""}, 2, {"", "", "", "", ""}},
    };
    for (const auto& c : cases) {
        TPrintErrorDialog d(nullptr, "t", c.lines[0], c.lines[1], c.lines[2], c.lines[3], c.lines[4]);
        d.SetTextAlign(c.n);
        for (int i = 0; i < 5; ++i) EXPECT_STREQ(d.GetLine(i + 1), c.placed[i]) << c.n << " line " << i + 1;
    }
    // A long text is broken into at most five lines of 63 characters; align 0 keeps them on top.
    std::string longText(63, 'x');
    // The text is 63 + 1 + 10 = 74 characters with its only blank after the 63rd, so the break has
    // to fall there.
    longText += " " + std::string(10, 'y');
    TPrintErrorDialog d(nullptr, "t", "");
    d.SetTextPuffer(longText.c_str(), 0);
    EXPECT_EQ(std::string(d.GetLine(1)), std::string(63, 'x'));
    EXPECT_NE(std::string(d.GetLine(2)).find(std::string(10, 'y')), std::string::npos);
    std::string cut(80, 'z');
    // This form takes five separate lines and does not wrap, so the 80 characters are cut to 63
    // and the rest is lost.
    d.SetTextPuffer(cut.c_str(), "", "", "", "");
    EXPECT_EQ(std::strlen(d.GetLine(1)), 63u);
    ASSERT_TRUE(d.Create());
    // GetText reads what the window shows, so the dialog is created and its lines are copied into
    // it first. Numbers outside 1 to 5 give an empty text.
    d.SetupTexts();
    EXPECT_EQ(std::strlen(d.GetText(1)), 63u);
    EXPECT_STREQ(d.GetText(0), "");
    EXPECT_STREQ(d.GetText(6), "");
}

TEST_F(DialogTest, TheTargetQuestionByTarget) {
    TXyPrinter printer;
    ASSERT_TRUE(printer.SetPrinter("PDF", "PDF", "/tmp/kimenet"));
    std::string longName(30, 'N');
    // Targets 1, 2 and 512 show the device of the printer object and offer the printer setup; the
    // others show the names passed in, or none. Targets 4 and 8 say "file-ba" instead of a port. 3
    // is not a known target, so the question stays empty and the names stand without any wording.
    struct {
        int target;
        const char* device;
        const char* lines[5];
        int picture;
        bool setupItem;
    } cases[] = {
        {1, "PDF", {"Nyomtatási kép?", "Modul", "Lista", "PDF nyomtatóra", "csatlakoztatva: /tmp/kimenet"}, 106, true},
        {2, "PDF", {"Nyomtatás?", "Modul", "Lista", "PDF nyomtatóra", "csatlakoztatva: /tmp/kimenet"}, 107, true},
        {512, "PDF", {"Karakteres nyomtatás?", "Modul", "Lista", "PDF nyomtatóra", "csatlakoztatva: /tmp/kimenet"}, 108, true},
        {32, "PDF", {"Nyomtatás?", "Modul", "Lista", "EPSON nyomtatóra", "csatlakoztatva: LPT1"}, 902, false},
        {16, "PDF", {"Karakteres nyomtatás?", "Modul", "Lista", "EPSON nyomtatóra", "csatlakoztatva: LPT1"}, 108, false},
        {4, "PDF", {"Adat exportálás?", "Modul", "Lista", "EPSON", "file-ba"}, 109, false},
        {8, "PDF", {"File-ba nyomtatás?", "Modul", "Lista", "EPSON", "file-ba"}, 109, false},
        {64, "PDF", {"Nyomtatás...", "", "Modul", "Lista", ""}, 902, false},
        {3, "PDF", {"", "Modul", "Lista", "EPSON", "LPT1"}, 902, false},
    };
    for (const auto& c : cases) {
        TPrintInitDialog d(nullptr, "Teszt nyomtatás", &printer, "Modul", "Lista", "EPSON", "LPT1", c.target, true);
        ASSERT_TRUE(d.Create());
        for (int i = 0; i < 5; ++i) EXPECT_EQ(u8(d.GetText(i + 1)), c.lines[i]) << c.target << " line " << i + 1;
        EXPECT_EQ(d.PictureId(), c.picture) << c.target;
        EXPECT_EQ(d.GetItemPicture(c.picture), "pic_" + std::to_string(c.picture) + ".png");
        EXPECT_EQ(d.HasSystemMenuItem(210), c.setupItem) << c.target;
    }
    // A device name of 28 characters or more stands bare.
    printer.GetSetup().SetDevNames("PDF", longName.c_str(), "x");
    // The name has 30 characters, so the word for printer is not added after it.
    TPrintInitDialog d(nullptr, "t", &printer, "a", "b", "c", "d", 2, true);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(d.GetText(4), longName);
}

TEST_F(DialogTest, TheTargetQuestionAnswers) {
    TXyPrinter printer;
    // The hook returns 99, which no button gives. A result of 99 therefore means that the command
    // did not close the dialog, as happens with both ways of cancelling when mayCancel is false.
    struct {
        bool mayCancel;
        int command;
        int result;
    } cases[] = {{true, 25, 1}, {true, 21, 2}, {true, IDCANCEL, 2}, {false, 25, 1}, {false, IDCANCEL, 99}, {false, 21, 99}};
    for (const auto& c : cases) {
        answerDialogs([&](TDialog& d) {
            // The cancel button is clicked and not sent as a command, so that its disabled state
            // counts too.
            if (c.command == 21) d.ClickDlgItem(21);
            else d.SendCommand(c.command);
            return 99;
        });
        TPrintInitDialog d(nullptr, "t", &printer, "", "", "", "", 2, c.mayCancel);
        EXPECT_EQ(d.Execute(), c.result) << c.mayCancel << "/" << c.command;
        EXPECT_EQ(d.IsDlgItemEnabled(21), c.mayCancel);
        EXPECT_EQ(d.IsSystemCloseGreyed(), !c.mayCancel);
    }
}

TEST_F(DialogTest, YesNoAndHelp) {
    // The results are the usual Windows codes: 6 for yes, 7 for no and 2 for cancel.
    struct {
        int button;
        int result;
    } cases[] = {{14, 6}, {15, 7}, {IDCANCEL, 2}};
    for (const auto& c : cases) {
        answerDialogs([&](TDialog& d) {
            if (c.button == IDCANCEL) d.SendCommand(IDCANCEL);
            else d.ClickDlgItem(c.button);
            return 99;
        });
        EXPECT_EQ(YesNoMessageBox(nullptr, "Kérdés", "Újra?"), c.result) << c.button;
    }
    // The counter is shared by the whole program, so the test compares it with its earlier value
    // and not with a fixed number.
    int before = HelpRequests();
    TYesNoDialog d(nullptr, "t", "x");
    d.SendCommand(206);
    EXPECT_EQ(HelpRequests(), before + 1);
    EXPECT_EQ(LastHelpContext(), 0);
}

// ---- progress windows -------------------------------------------------------------------------

TEST_F(DialogTest, ProgressLinesByTarget) {
    struct {
        int target;
        const char* lines[5];
    } cases[] = {
        {0, {"Az adatok összegyüjtése/elökészítése...", "", "Modul", "Lista", ""}},
        {64, {"Az adatok összegyüjtése/elökészítése...", "", "Modul", "Lista", ""}},
        {4, {"Az adat exportálás folyamatban...", "Modul", "Lista", "EPSON", "file-ba"}},
        {8, {"A 'file'-ba nyomtatás folyamatban...", "Modul", "Lista", "EPSON", "file-ba"}},
        {512, {"Karakteres nyomtatás...", "Modul", "Lista", "EPSON nyomtatóra,", "csatlakoztatva : LPT1"}},
        {2, {"A nyomtatás folyamatban...", "Modul", "Lista", "EPSON nyomtatóra", "csatlakoztatva : LPT1"}},
    };
    // One window is led through all targets. It starts with target 0, so the first case also
    // checks that the texts set up at creation are right.
    TAbortWindow w(nullptr, "Teszt nyomtatás", "Modul", "Lista", "EPSON", "LPT1", 0, 1);
    ASSERT_TRUE(w.Create());
    // The last case leaves the window at target 2, and the check after the loop depends on it: a
    // text changed by hand survives only because SetTarget sees no change.
    for (const auto& c : cases) {
        w.SetTarget(c.target);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(u8(w.GetText(i + 1)), c.lines[i]) << c.target << " line " << i + 1;
    }
    // The same target again rewrites nothing.
    w.SetDlgItemText(981, "kézzel"_cp);
    w.SetTarget(2);
    EXPECT_EQ(u8(w.GetText(1)), "kézzel");
    EXPECT_TRUE(w.IsSystemCloseGreyed());
}

TEST_F(DialogTest, StopAndItsLimits) {
    // A goOn of 0 means that the job was stopped. Only the Stop button and Escape can do that, and
    // only when stopping is allowed; closing the widget never does.
    struct {
        int allowed;
        int command;  // 16 Stop, IDCANCEL Escape, 0 the close box (greyed in every case)
        int goOn;
    } cases[] = {{1, 16, 0}, {1, IDCANCEL, 0}, {1, 0, 1}, {0, IDCANCEL, 1}, {0, 0, 1}, {0, 16, 1}};
    for (const auto& c : cases) {
        TAbortWindow w(nullptr, "t", "a", "b", "c", "d", 2, c.allowed);
        EXPECT_EQ(w.IsEnabled(), c.allowed);
        ASSERT_TRUE(w.Create());
        w.Show();
        // Showing the window sets IsEnabled() to 1 even when stopping is not allowed. In that case
        // it is the disabled Stop button that tells the user.
        EXPECT_EQ(w.IsEnabled(), 1);
        EXPECT_EQ(w.IsDlgItemEnabled(16), c.allowed != 0);
        // A nonzero number is enough here, because the test only looks at whether it turns up in
        // UserAbortDC.
        w.SetPrnDC(1234);
        // UserAbortDC is static and shared by all windows, so the mark of the previous case has to
        // be wiped before this one.
        TPrinter::UserAbortDC = 0;
        if (c.command == 16) w.ClickDlgItem(16);
        else if (c.command == IDCANCEL) w.SendCommand(IDCANCEL);
        else w.GetWidget()->close();
        EXPECT_EQ(w.CheckStatus(), c.goOn) << c.allowed << "/" << c.command;
        EXPECT_EQ(TPrinter::UserAbortDC, c.goOn ? 0 : 1234);
        // Stopping does not hide the window.
        EXPECT_TRUE(w.IsVisible());
    }
    // A second Stop only sets the printer's abort mark again.
    TAbortWindow w(nullptr, "t", "a", "b", "c", "d", 2, 1);
    ASSERT_TRUE(w.Create());
    w.SetPrnDC(77);
    w.HandleButtonStop();
    // The mark is wiped between the two calls, so finding 77 again proves that the second call set
    // it and that the first did not block it.
    TPrinter::UserAbortDC = 0;
    w.HandleButtonStop();
    EXPECT_EQ(TPrinter::UserAbortDC, 77);
    EXPECT_EQ(w.IsEnabled(), 0);
    EXPECT_FALSE(w.IsDlgItemEnabled(16));
    TPrinter::UserAbortDC = 0;
    // The second progress window never touches the printer.
    TXAbortWindow x(nullptr, "t", "Egy szöveg"_cp, 1);
    ASSERT_TRUE(x.Create());
    EXPECT_EQ(u8(x.GetText(3)), "Egy szöveg");
    // Escape stops this window as well, but only CheckStatus() tells; UserAbortDC stays 0.
    x.SendCommand(IDCANCEL);
    EXPECT_EQ(x.CheckStatus(), 0);
    EXPECT_EQ(TPrinter::UserAbortDC, 0);
    TXAbortWindow y(nullptr, "t", "a", "b", "c", "d", "e", 0);
    ASSERT_TRUE(y.Create());
    y.SendCommand(IDCANCEL);
    EXPECT_EQ(y.CheckStatus(), 1);
}

// The frames are moved by calling Tick() directly, so the test does not wait for a timer.
TEST_F(DialogTest, HourglassFrames) {
    TAbortWindow w(nullptr, "t", "a", "b", "c", "d", 2, 1);
    ASSERT_TRUE(w.Create());
    TTimerWindow* a = w.Animation();
    std::vector<int> seen;
    for (int i = 0; i < 10; ++i) {
        seen.push_back(a->CurrentPicture());
        a->Tick();
    }
    EXPECT_EQ(seen, (std::vector<int>{121, 122, 123, 124, 125, 126, 127, 128, 129, 121}));
    // Ten ticks have left the default animation at 122, so the 121 seen next shows that a new icon
    // starts from its first frame. The default runs through nine pictures, the hourglass through
    // eight.
    w.SetWaitIcon(wiHourglass);
    seen.clear();
    for (int i = 0; i < 9; ++i) {
        seen.push_back(a->CurrentPicture());
        a->Tick();
    }
    EXPECT_EQ(seen, (std::vector<int>{121, 122, 123, 124, 125, 126, 127, 128, 121}));
    w.SetWaitIcon(wiStill);
    a->Tick();
    EXPECT_EQ(a->CurrentPicture(), 151);
    // A value outside the known icons is ignored and the still picture stays.
    w.SetWaitIcon(static_cast<waitIcon>(5));
    EXPECT_EQ(a->CurrentPicture(), 151);
    EXPECT_EQ(w.CheckStatus(), 1);
}

TEST_F(DialogTest, ScreenshotOfTheProgressWindow) {
    TAbortWindow w(nullptr, "Számlázó nyomtatás"_cp, "Számla modul"_cp, "Számla nyomtatás"_cp, "PDF", "/tmp/pdf", 2, 1);
    ASSERT_TRUE(w.Create());
    w.Show();
    w.Animation()->Tick();
    w.Animation()->Tick();
    // The window gets time to lay itself out and paint before it is grabbed; the two ticks above
    // put the third frame into the picture.
    pump();
    QImage shot = w.GetWidget()->grab().toImage();
    EXPECT_TRUE(shot.save(QString::fromStdString(pagetest::artifact("progress.png"))));
    // The question is built without a printer here, which the dialog accepts.
    TPrintInitDialog q(nullptr, "Számlázó nyomtatás"_cp, nullptr, "Számla modul"_cp, "Számla"_cp, "", "", 1, true);
    ASSERT_TRUE(q.Create());
    q.Show();
    pump();
    EXPECT_TRUE(q.GetWidget()->grab().toImage().save(QString::fromStdString(pagetest::artifact("question.png"))));
}

// ---- preview ----------------------------------------------------------------------------------

class PreviewTest : public pagetest::JobFixture {
protected:
    // The PDF printer writes into the temporary folder. The two names become part of the PDF's
    // file name, SZLA_ Lista.pdf, which a later test looks for.
    void SetUp() override {
        JobFixture::SetUp();
        ASSERT_TRUE(printer.SetPrinter("PDF", "PDF", tmp.file("pdf").c_str()));
        info.SetPrgShortName("SZLA");
        info.SetFunctionName("Lista");
    }
    void composePages(int pages) {
        compose([&](TPrnOut& out) {
            out << header << "Árvíztűrő tükörfúrógép"_cp << linefeed;
            out << footer << totalpaging() << linefeed;
            out << data;
            for (int p = 0; p < pages; ++p) {
                for (int i = 0; i < 30; ++i) out << form(0) << "Sor" << "12,50" << "db" << linefeed;
                // No form feed after the last page, because compose() writes that one itself.
                if (p + 1 < pages) out << formfeed;
            }
        });
    }
    // Composing must come first, since the layout reads the job from info. The flags go to both
    // the layout and the frame; flag 1 turns printing off.
    void open(long flags = 0) {
        layout = new TXyPreviewLayout(nullptr, &info, "Lista", &result, flags, &printer);
        frame = std::make_unique<TXyPreviewWindow>(nullptr, "Nyomtatási kép"_cp, layout, &result, flags);
        frame->SetAccelerators(PreviewAccelerators());
        ASSERT_TRUE(frame->Create());
        frame->Show();
        pump();
    }
    void TearDown() override {
        // The frame goes first because it was built around the layout and may still refer to it. A
        // test that opens a second preview repeats the same two steps by hand.
        frame.reset();
        delete layout;
        JobFixture::TearDown();
    }
    // The order is go to page, first, previous, next and last, and the expected lists below follow
    // it.
    std::vector<bool> buttons() {
        std::vector<bool> b;
        for (int id : {201, 202, 203, 204, 205}) b.push_back(frame->IsGadgetEnabled(id));
        return b;
    }

    TXyPrinter printer;
    // Starts at a number the preview does not give, so finding 0 after open() shows that the
    // windows have set it.
    int result = 555;
    TXyPreviewLayout* layout = nullptr;
    std::unique_ptr<TXyPreviewWindow> frame;
};

TEST_F(PreviewTest, ButtonStatesFollowThePage) {
    composePages(1);
    open();
    EXPECT_EQ(result, 0);
    // With a single page there is nowhere to go, so even the go-to-page button is off, while
    // printing stays possible.
    EXPECT_EQ(buttons(), (std::vector<bool>{false, false, false, false, false}));
    EXPECT_EQ(frame->GetGadgetText(213), "1/1. oldal");
    EXPECT_EQ(frame->GetGadgetText(215), "PDF");
    EXPECT_TRUE(frame->IsGadgetEnabled(208));
}

TEST_F(PreviewTest, PagingMovesThroughTheJob) {
    composePages(4);
    open();
    // The steps build on each other, and command 0 only looks at the state after opening. Next on
    // page 4 and previous on page 1 meet a disabled button, so the page stays.
    struct {
        int command;
        int page;
        std::vector<bool> buttons;
    } steps[] = {
        {0, 1, {true, false, false, true, true}},   {204, 2, {true, true, true, true, true}},
        {205, 4, {true, true, true, false, false}}, {204, 4, {true, true, true, false, false}},
        {203, 3, {true, true, true, true, true}},   {202, 1, {true, false, false, true, true}},
        {203, 1, {true, false, false, true, true}},
    };
    for (const auto& s : steps) {
        if (s.command) frame->ClickGadget(s.command);
        pump();
        EXPECT_EQ(layout->GetPrintout()->GetCurrentPage(), s.page) << s.command;
        EXPECT_EQ(buttons(), s.buttons) << s.command;
        EXPECT_EQ(frame->GetGadgetText(213), std::to_string(s.page) + "/4. oldal");
    }
}

TEST_F(PreviewTest, GoToAPage) {
    composePages(4);
    open();
    // Only a whole number from 1 to 4 moves the page. After the first case the preview stands on
    // page 3, and 0, -2, abc and 5 leave it there, as does a valid 2 when the dialog is cancelled.
    struct {
        const char* text;
        bool ok;
        int page;
    } cases[] = {{"3", true, 3}, {"0", true, 3}, {"-2", true, 3}, {"abc", true, 3}, {"5", true, 3},
                 {"2", false, 3}, {"4", true, 4}, {"1", true, 1}};
    for (const auto& c : cases) {
        // The answer is set before the click, because the click opens the modal dialog and returns
        // only when it has been closed.
        answerDialogs([&](TDialog& d) {
            EXPECT_EQ(d.GetTemplateName(), std::string("PAGEPOS_DLG"));
            d.SetDlgItemText(219, c.text);
            d.ClickDlgItem(c.ok ? 10 : 12);
            return 99;
        });
        frame->ClickGadget(201);
        pump();
        EXPECT_EQ(layout->GetPrintout()->GetCurrentPage(), c.page) << c.text;
    }
}

TEST_F(PreviewTest, ZoomStatesAndScrolling) {
    composePages(2);
    open();
    // -1 is the whole page, 0 the page width and 1 the enlarged page. 212 steps down and stops at
    // -1. 211 steps up, but from 1 it goes back to 0, so repeated use switches between the two.
    struct {
        int command;
        int zoom;
        bool hBar, vBar;
        const char* cursor;
    } steps[] = {
        {212, -1, false, false, "MAGNIFY_PLUS"}, {212, -1, false, false, "MAGNIFY_PLUS"},
        {211, 0, false, true, "MAGNIFY"},        {211, 1, true, true, "MAGNIFY_MINUS"},
        {211, 0, false, true, "MAGNIFY"},        {211, 1, true, true, "MAGNIFY_MINUS"},
        {212, 0, false, true, "MAGNIFY"},
    };
    EXPECT_EQ(layout->GetZoom(), 0);
    EXPECT_FALSE(layout->IsScrollBarShown(true));
    for (const auto& s : steps) {
        layout->SendCommand(s.command);
        EXPECT_EQ(layout->GetZoom(), s.zoom) << s.command;
        EXPECT_EQ(layout->IsScrollBarShown(true), s.hBar) << s.command;
        EXPECT_EQ(layout->IsScrollBarShown(false), s.vBar) << s.command;
        EXPECT_EQ(layout->GetPage()->GetCursorName(), s.cursor) << s.command;
    }
    // The page's place and size in each state (the page is taller than it is wide).
    TLayoutMetrics m;
    layout->SendCommand(212);
    ASSERT_TRUE(layout->GetChildLayoutMetrics(*layout->GetPage(), m));
    EXPECT_TRUE(m.centerY);
    EXPECT_EQ(m.heightPercent, 95);
    // The width depends on the paper's shape, so it is kept here and compared with the enlarged
    // one.
    double wholeWidth = m.widthPercent;
    layout->SendCommand(211);
    layout->SendCommand(211);
    ASSERT_TRUE(layout->GetChildLayoutMetrics(*layout->GetPage(), m));
    EXPECT_EQ(m.heightPercent, 380);
    // The enlarged page is four times the whole one: 4 * 95 = 380 in height. The width is a
    // multiple of 4 too, but rounding can make it a little less than four times the exact value,
    // hence the limit of 3.5.
    EXPECT_EQ(static_cast<int>(m.widthPercent) % 4, 0);
    EXPECT_GT(m.widthPercent, 3.5 * wholeWidth);
    EXPECT_EQ(layout->GetRangeY(), 80);

    struct {
        int zoom;  // reached from the page-width state
        int command;
        int dx, dy;
    } scrolls[] = {{-1, 233, 0, 0}, {-1, 234, 0, 0}, {-1, 231, 0, 0}, {0, 234, 0, 10}, {0, 233, 0, -10},
                   {0, 232, 0, 0},  {1, 234, 0, 10}, {1, 232, 10, 0}, {1, 231, -10, 0}};
    // Each case first returns to page width and then goes to its own state, so the cases do not
    // depend on each other.
    for (const auto& s : scrolls) {
        while (layout->GetZoom() != 0) layout->SendCommand(layout->GetZoom() < 0 ? 211 : 212);
        if (s.zoom == -1) layout->SendCommand(212);
        if (s.zoom == 1) layout->SendCommand(211);
        // Starting at 20 leaves room for a step of 10 in both directions, so neither end of the
        // range can hide a move. The whole page does not scroll at all, and the page width scrolls
        // only up and down.
        layout->ScrollTo(20, 20);
        layout->SendCommand(s.command);
        EXPECT_EQ(layout->GetScrollX() - 20, s.dx) << s.zoom << "/" << s.command;
        EXPECT_EQ(layout->GetScrollY() - 20, s.dy) << s.zoom << "/" << s.command;
    }
}

TEST_F(PreviewTest, TheStoredWindowRectangle) {
    composePages(1);
    // A stored rectangle counts only when it has a size: a width of 0 is treated like missing
    // keys, and the frame then fills the primary screen.
    struct {
        const char *x, *y, *w, *h;
        bool stored;
    } cases[] = {{"10", "20", "640", "480", true}, {"10", "20", "0", "480", false}, {nullptr, nullptr, nullptr, nullptr, false}};
    for (const auto& c : cases) {
        WriteProfileString("PAGEOUT", "X", c.x);
        WriteProfileString("PAGEOUT", "Y", c.y);
        WriteProfileString("PAGEOUT", "W", c.w);
        WriteProfileString("PAGEOUT", "H", c.h);
        open();
        EXPECT_EQ(frame->UsesStoredRect(), c.stored) << (c.w ? c.w : "-");
        EXPECT_EQ(frame->IsSystemMenuItemChecked(216), c.stored);
        EXPECT_TRUE(frame->HasSystemMenuItem(210));
        TRect r = frame->GetWindowRect();
        if (c.stored) {
            EXPECT_EQ(r.Width(), 640);
            EXPECT_EQ(r.Height(), 480);
        } else {
            QRect s = QGuiApplication::primaryScreen()->geometry();
            EXPECT_EQ(r.Width(), s.width());
            EXPECT_EQ(r.Height(), s.height());
        }
        // The next round opens a new preview, which reads the profile again; the old one has to go
        // first.
        frame.reset();
        delete layout;
        layout = nullptr;
    }
    // Keeping the size writes the frame's rectangle; unchecking writes zeros.
    open();
    // The rectangle is given by its corners, (30, 40) and (730, 540), while the profile keeps the
    // width and height, 700 and 500.
    frame->MoveWindow({30, 40, 30 + 700, 40 + 500});
    frame->SystemCommand(216);
    EXPECT_TRUE(frame->IsSystemMenuItemChecked(216));
    TXyProfile prof("PAGEOUT", nullptr);
    EXPECT_EQ(prof.GetInt("W", 0), 700);
    EXPECT_EQ(prof.GetInt("H", 0), 500);
    frame->SystemCommand(216);
    EXPECT_FALSE(frame->IsSystemMenuItemChecked(216));
    // The default of 9 tells a written zero from a missing key, which would come back as 9.
    for (const char* k : {"X", "Y", "W", "H"}) EXPECT_EQ(prof.GetInt(k, 9), 0) << k;
}

TEST_F(PreviewTest, PrintingFromThePreview) {
    composePages(3);
    open(2);
    int answers = 0;
    // Only the print dialogs are counted: the first is accepted and the second cancelled. Any
    // other dialog on the way is answered with 2.
    answerDialogs([&](TDialog& d) {
        if (d.GetTemplateName() == std::string("OWL_PRINT_DLG")) return ++answers == 1 ? int(IDOK) : int(IDCANCEL);
        return 2;
    });
    frame->ClickGadget(208);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(FileExists(AnsiString(tmp.file("pdf/SZLA_ Lista.pdf"))));
    frame->ClickGadget(208);
    // Cancelling the second print leaves the result of the first one in place.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(answers, 2);
    frame.reset();
    delete layout;
    layout = nullptr;
    // Flag 1 leaves the print button disabled.
    open(1);
    EXPECT_FALSE(frame->IsGadgetEnabled(208));
}

TEST_F(PreviewTest, ChangingThePrinterRebuildsThePage) {
    composePages(2);
    open();
    // Page 2 and the enlarged view are chosen first, so the test can see which of them outlives
    // the change of paper: the zoom does, while the page number goes back to 1.
    frame->ClickGadget(204);
    layout->SendCommand(211);
    ASSERT_EQ(layout->GetZoom(), 1);
    TSize before = layout->GetPreviewPageSize();
    // The paper must start upright, or the turned size checked below would prove nothing.
    ASSERT_GT(before.cy, before.cx);
    answerDialogs([](TDialog& d) {
        EXPECT_EQ(d.GetTemplateName(), std::string("OWL_SETUP_DLG"));
        d.SetComboSelection(105, 1);  // landscape
        return int(IDOK);
    });
    frame->SystemCommand(210);
    pump();
    TSize after = layout->GetPreviewPageSize();
    EXPECT_GT(after.cx, after.cy);
    EXPECT_EQ(layout->GetZoom(), 1);
    EXPECT_EQ(layout->GetPrintout()->GetCurrentPage(), 1);
    EXPECT_EQ(frame->GetGadgetText(213), "1/2. oldal");
    EXPECT_EQ(layout->GetPage()->GetCursorName(), "MAGNIFY_PLUS");
    EXPECT_TRUE(printer.IsLandscape());
}

TEST_F(PreviewTest, ScreenshotOfThePreviewWindow) {
    composePages(2);
    // A fixed rectangle gives the screenshots the same size on any screen.
    WriteProfileString("PAGEOUT", "X", "0");
    WriteProfileString("PAGEOUT", "Y", "0");
    WriteProfileString("PAGEOUT", "W", "900");
    WriteProfileString("PAGEOUT", "H", "700");
    open();
    frame->ClickGadget(204);
    pump();
    // This first picture is kept for the last check, which looks for dark text below y = 40. The
    // zoomed-out view is only saved.
    QImage shot = frame->GetWidget()->grab().toImage();
    EXPECT_TRUE(shot.save(QString::fromStdString(pagetest::artifact("preview.png"))));
    layout->SendCommand(212);
    pump();
    EXPECT_TRUE(frame->GetWidget()->grab().toImage().save(QString::fromStdString(pagetest::artifact("preview_whole.png"))));
    // The page is drawn: dark text on the white page inside the teal background.
    EXPECT_GT(pagetest::dark(shot, 0, 40, shot.width(), shot.height()), 100);
}

}  // namespace
