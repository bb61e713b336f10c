// Forms of the class library on real widgets (offscreen): modal loops, close actions, window
// messages, the exception barrier, key preview and dialog keys, alignment, plain texts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/sys/codepage.h"
#include "platform/sys/literal.h"
#include "platform/sys/useraction.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"
#include "platform/vcl/qtbridge.h"

namespace {

// Collects what the application reports as exceptions, so that a test can compare the messages
// instead of meeting a dialog. Application is shared by all tests, so what a test hangs on it has
// to be taken off again.
class FormsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application->Initialize();
        Application->ResetTerminated();
        // The handler holds a pointer to this fixture, which lives for one test only; TearDown
        // must clear it.
        Application->OnException = [this](TObject*, const std::exception& e) { exceptions.push_back(e.what()); };
    }
    void TearDown() override {
        // Both handlers go before the waiting events run, because those events could otherwise
        // call into a test body that has ended.
        Application->OnException = nullptr;
        Application->OnMessage = nullptr;
        QApplication::processEvents();
    }
    // Runs `fn` from the event loop once the loop that is about to start is running.
    static void Later(std::function<void()> fn, int ms = 0) { QTimer::singleShot(ms, qApp, std::move(fn)); }
    // The texts in the order in which the application reported them.
    std::vector<std::string> exceptions;
};

TEST_F(FormsTest, ShowModalEndsWithTheButtonsResultAndHidesTheForm) {
    TForm form(nullptr);
    auto* ok = new TButton(&form);
    ok->SetParent(&form);
    ok->ModalResult = mrOk;
    int clicks = 0;
    ok->OnClick = [&](TObject*) { ++clicks; };
    // Queued before ShowModal because that call does not return until the form closes. The timer
    // fires inside the modal loop, where the level is 1, and the click ends the loop.
    Later([&] {
        EXPECT_EQ(Application->ModalLevel(), 1);
        EXPECT_TRUE(form.IsShownModal());
        ok->Click();
    });
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Application->ModalLevel(), 0);
    // The form is hidden, not destroyed, so its window can still be asked.
    EXPECT_FALSE(form.WindowWidget()->isVisible());
    // A visible form cannot be made modal.
    form.Show();
    // The form is already on the screen from Show, so the call throws instead of starting a loop.
    EXPECT_THROW(form.ShowModal(), EInvalidOperation);
}

TEST_F(FormsTest, ModalLoopGoesOnWhileCloseQueryOrOnCloseRefuses) {
    struct Case {
        bool refuseQuery;
        bool actionNone;
    };
    // The first case refuses through OnCloseQuery and the second through OnClose. Both refuse only
    // once, so the second attempt gets through and the test ends.
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        TForm form(nullptr);
        int asked = 0;
        form.OnCloseQuery = [&](TObject*, bool& can) {
            ++asked;
            // False only for the first question of the first case; in the second case the query
            // always agrees.
            can = !(c.refuseQuery && asked == 1);
        };
        int closed = 0;
        form.OnClose = [&](TObject*, TCloseAction& a) {
            ++closed;
            EXPECT_EQ(a, caHide);
            if (c.actionNone && closed == 1) a = caNone;
        };
        // The result mrYes starts the first attempt to close, which is refused. The loop must drop
        // that result and go on, so the close 30 ms later returns mrCancel.
        Later([&] { form.SetModalResult(mrYes); });
        Later([&] {
            EXPECT_TRUE(form.IsShownModal()) << "the first close was refused, the loop must still run";
            form.Close();  // a close inside ShowModal asks again with mrCancel
        }, 30);
        EXPECT_EQ(form.ShowModal(), mrCancel);
        // The query is asked for each attempt, also in the case where OnClose is the one that
        // refuses.
        EXPECT_EQ(asked, 2);
    }
}

TEST_F(FormsTest, CloseCarriesOutTheAction) {
    struct Case {
        TCloseAction action;
        bool hidden, minimised, freed;
    };
    // For caFree only the last column is checked, since there is no form left whose window could
    // be asked.
    const Case cases[] = {{caHide, true, false, false}, {caNone, false, false, false},
                          {caMinimize, false, true, false}, {caFree, true, false, true}};
    for (const Case& c : cases) {
        bool destroyed = false;
        // Created on the heap because caFree makes the form delete itself.
        auto* form = new TForm(nullptr);
        form->OnDestroy = [&](TObject*) { destroyed = true; };
        form->OnClose = [&](TObject*, TCloseAction& a) {
            EXPECT_EQ(a, caHide) << "a normal form hides by default";
            a = c.action;
        };
        form->Show();
        form->Close();
        // Events run before the flag is read, so a deletion put off to the event loop counts as
        // well.
        QApplication::processEvents();
        EXPECT_EQ(destroyed, c.freed) << c.action;
        // After caFree the pointer is dead; in the other cases the test still has to delete the
        // form.
        if (!destroyed) {
            EXPECT_EQ(!form->WindowWidget()->isVisible(), c.hidden) << c.action;
            EXPECT_EQ(form->WindowState() == wsMinimized, c.minimised) << c.action;
            delete form;
        }
    }
}

TEST_F(FormsTest, TheMainFormsCloseEndsTheLoop) {
    TForm form(nullptr);
    // The form lives on the stack, so the former main form is put back before this one is gone.
    TForm* previous = Application->MainForm();
    Application->SetMainForm(&form);
    // Queued first because Run does not return until the application is terminated, which closing
    // the main form brings about.
    Later([&] { form.Close(); });
    EXPECT_EQ(Application->Run(), 0);
    EXPECT_TRUE(Application->Terminated());
    Application->SetMainForm(previous);
    Application->ResetTerminated();
}

TEST_F(FormsTest, WindowMessagesArePostedOrSentToTheRegisteredHandler) {
    TForm form(nullptr);
    std::vector<std::pair<unsigned, uintptr_t>> seen;
    // The Result set here is what SendMessage returns; the handler below leaves it alone.
    form.SetMessageHandler(0x8515, [&](TMessage& m) {
        seen.push_back({m.Msg, m.WParam});
        m.Result = 77;
    });
    form.SetMessageHandler(0x8516, [&](TMessage& m) { seen.push_back({m.Msg, m.WParam}); });
    std::vector<unsigned> hooked;
    Application->OnMessage = [&](TMessage& m, bool& handled) {
        hooked.push_back(m.Msg);
        // True only for the second of the three posted messages, so its handler never runs while
        // the hook still records it.
        handled = m.Msg == 0x8516 && m.WParam == 9;  // the hook may swallow a posted message
    };
    ASSERT_TRUE(PostMessage(form.Handle(), 0x8515, 0, 0));
    ASSERT_TRUE(PostMessage(form.Handle(), 0x8516, 9, 0));
    ASSERT_TRUE(PostMessage(form.Handle(), 0x8516, 2, 0));
    EXPECT_TRUE(seen.empty()) << "a posted message waits for the event loop";
    // A sent message is handled inside the call and so overtakes the posted ones: its WParam 1 is
    // the first entry in the list, before the 0 posted earlier.
    EXPECT_EQ(SendMessage(form.Handle(), 0x8515, 1, 0), 77);
    ASSERT_EQ(seen.size(), 1u);
    QApplication::processEvents();
    // The sent 1 comes first, then the posted messages in their order: 0, and 2. The 9 is absent
    // because the hook swallowed it.
    const std::vector<std::pair<unsigned, uintptr_t>> expected = {{0x8515, 1}, {0x8515, 0}, {0x8516, 2}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(hooked, (std::vector<unsigned>{0x8515, 0x8516, 0x8516})) << "sent messages skip the hook";
    // Without a window there is nothing to post to, and the call says so by returning false.
    EXPECT_FALSE(PostMessage(nullptr, 0x8515, 0, 0));
}

TEST_F(FormsTest, ExceptionsNeverLeaveAHandler) {
    TForm form(nullptr);
    form.SetMessageHandler(0xB000, [](TMessage&) { throw std::runtime_error("message failed"); });
    auto* button = new TButton(&form);
    button->SetParent(&form);
    button->OnClick = [](TObject*) { throw Exception("click failed"); };
    auto* timer = new TTimer(&form);
    timer->SetInterval(1);
    timer->OnTimer = [&](TObject*) {
        // Switched off before the throw; at an interval of 1 ms the timer would otherwise fire
        // again during the wait and add more entries.
        timer->SetEnabled(false);
        throw Exception("timer failed");
    };
    // Only queued here. It is handled in the wait below, which is why its text is third in the
    // list, after those of the sent message and the click.
    PostMessage(form.Handle(), 0xB000, 0, 0);
    EXPECT_NO_THROW(SendMessage(form.Handle(), 0xB000, 0, 0));
    EXPECT_NO_THROW(button->Click());
    QTest::qWait(30);
    EXPECT_EQ(exceptions, (std::vector<std::string>{"message failed", "click failed", "message failed", "timer failed"}));
    // Perform calls the window procedure directly: the caller gets the exception.
    EXPECT_THROW(form.Perform(0xB000), std::runtime_error);
}

TEST_F(FormsTest, EveryControlEventPassesThroughTheFormsWindowProc) {
    TForm form(nullptr);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    int changes = 0;
    edit->OnChange = [&](TObject*) { ++changes; };
    std::vector<unsigned> msgs;
    // The old procedure is kept and called from the new one, so the form goes on handling its
    // messages while they are recorded.
    TWndMethod old = form.WindowProc;
    form.WindowProc = [&](TMessage& m) {
        msgs.push_back(m.Msg);
        old(m);
    };
    // One change of the text makes exactly one WM_COMMAND at the form and one OnChange at the
    // edit.
    edit->SetText("alma");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(msgs, std::vector<unsigned>{WM_COMMAND});
}

TEST_F(FormsTest, KeyPreviewAndDialogKeys) {
    TForm form(nullptr);
    form.KeyPreview = true;
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    auto* ok = new TButton(&form);
    ok->SetParent(&form);
    // Enter presses this button and Escape the one marked Cancel, although the focus is in the
    // edit. Each closes the form with its own ModalResult.
    ok->Default = true;
    ok->ModalResult = mrOk;
    auto* cancel = new TButton(&form);
    cancel->SetParent(&form);
    cancel->Cancel = true;
    cancel->ModalResult = mrCancel;
    std::vector<std::string> order;
    form.OnKeyDown = [&](TObject*, WORD& key, TShiftState) {
        order.push_back("form");
        if (key == VK_F2) key = 0;  // swallowed: the edit never sees it
    };
    edit->OnKeyDown = [&](TObject*, WORD&, TShiftState) { order.push_back("edit"); };
    struct Case {
        Qt::Key key;
        TModalResult result;
    };
    // The same form is shown modally twice, so the second round also shows that no result is left
    // over from the first.
    for (const Case c : {Case{Qt::Key_Return, mrOk}, Case{Qt::Key_Escape, mrCancel}}) {
        order.clear();
        Later([&] {
            edit->SetFocus();
            QTest::keyClick(edit->Widget(), Qt::Key_F2);
            QTest::keyClick(edit->Widget(), c.key);
        });
        EXPECT_EQ(form.ShowModal(), c.result);
        // F2 gives the first "form" and stops there. Enter or Escape gives "form" and then "edit":
        // the form sees it first, and the edit gets its OnKeyDown even though the key also closes
        // the form.
        EXPECT_EQ(order, (std::vector<std::string>{"form", "form", "edit"}));
    }
}

// A key or a mouse button pressed begins a user action (what the action reads of the databases
// is then read afresh); a release, a move or a paint does not.
TEST_F(FormsTest, AKeyOrAMouseButtonPressedBeginsAUserAction) {
    TForm form(nullptr);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    form.Show();
    QWidget* w = edit->Widget();
    // The cases run in this order on the same edit, so each release follows its own press.
    struct Case {
        const char* name;
        std::function<void()> input;
        bool begins;
    } cases[] = {
        {"key press", [w] { QTest::keyPress(w, Qt::Key_A); }, true},
        {"key release", [w] { QTest::keyRelease(w, Qt::Key_A); }, false},
        {"mouse press", [w] { QTest::mousePress(w, Qt::LeftButton); }, true},
        {"mouse release", [w] { QTest::mouseRelease(w, Qt::LeftButton); }, false},
        {"double click", [w] { QTest::mouseDClick(w, Qt::LeftButton); }, true},
        {"mouse move", [w] { QTest::mouseMove(w, QPoint(3, 3)); }, false},
        {"paint", [w] { w->repaint(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Events left from the previous case are handled before the counter is read, so they
        // cannot be counted for this one.
        QApplication::processEvents();
        const unsigned long long before = sys::UserActions();
        c.input();
        // Only a rise is checked, not its size, because one input such as a double click may
        // consist of several presses.
        EXPECT_EQ(sys::UserActions() > before, c.begins);
    }
}

TEST_F(FormsTest, EditLimitsAndHidesItsText) {
    TForm form(nullptr);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetMaxLength(12);
    edit->SetPasswordChar('*');
    form.Show();
    // Sends one key press per character with the character as its text, so the limit is tested on
    // typing and not on a text set from code.
    for (QChar ch : QString::fromUtf8("árvíztűrőtükörfúrógép")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit->Widget(), &press);
    }
    // Of the 21 characters typed, the first 12 remain. The limit counts characters, not UTF-8
    // bytes, and Text gives the real text even though the screen shows asterisks.
    EXPECT_EQ(edit->Text(), "árvíztűrőtük"_a);
    auto* line = static_cast<QLineEdit*>(edit->Widget());
    EXPECT_EQ(line->echoMode(), QLineEdit::Password);
    EXPECT_EQ(line->displayText(), QString(12, QLatin1Char('*')));
}

TEST_F(FormsTest, AlignedControlsShareTheClientArea) {
    TForm form(nullptr);
    form.SetClientWidth(400);
    form.SetClientHeight(300);
    // The panel gets its size before its alignment, because the alignment keeps one side of it:
    // the height for top and bottom, the width for left. The other side comes from the space that
    // is left.
    auto add = [&](TAlign a, int size) {
        auto* p = new TPanel(&form);
        p->SetParent(&form);
        p->SetBounds(0, 0, size, size);
        p->SetAlign(a);
        return p;
    };
    // In the 400 by 300 area the top takes 40 and the bottom 30, so the left panel is 230 high.
    // The client panel gets what remains, 400 - 100 = 300 wide and 230 high. The form need not be
    // shown for this.
    TPanel* top = add(alTop, 40);
    TPanel* bottom = add(alBottom, 30);
    TPanel* left = add(alLeft, 100);
    TPanel* client = add(alClient, 10);
    EXPECT_EQ(top->Top(), 0);
    EXPECT_EQ(top->Width(), 400);
    EXPECT_EQ(bottom->Top(), 270);
    EXPECT_EQ(left->Top(), 40);
    EXPECT_EQ(left->Height(), 230);
    EXPECT_EQ(client->Left(), 100);
    EXPECT_EQ(client->Width(), 300);
    EXPECT_EQ(client->Height(), 230);
    // A hidden panel gives its room back at once: the client panel moves up to 0 and its height
    // becomes 300 - 30 = 270.
    top->SetVisible(false);
    EXPECT_EQ(client->Top(), 0);
    EXPECT_EQ(client->Height(), 270);
    // Resizing the form aligns again, so the client panel gets 500 - 100 = 400.
    form.SetClientWidth(500);
    EXPECT_EQ(client->Width(), 400);
}

TEST_F(FormsTest, ShownTextsArePlainTextInCp1250) {
    TForm form(nullptr);
    auto* label = new TLabel(&form);
    label->SetParent(&form);
    // The tags have to appear as they are written. Without the plain text format Qt could take the
    // caption for rich text and show it in bold.
    label->SetCaption("<b>Őrző && Társa</b> Kft."_a);
    auto* q = static_cast<QLabel*>(label->Widget());
    EXPECT_EQ(q->textFormat(), Qt::PlainText);
    EXPECT_EQ(q->text(), QString::fromUtf8("<b>Őrző & Társa</b> Kft."));
    EXPECT_GT(label->Width(), 0) << "an auto-sized label fits its text";
    // the accelerator mark of a caption is not shown; a doubled one is a literal "&"
    const struct {
        const char* caption;
        const char* shown;
    } marks[] = {{"N&yilvántartási ár", "Nyilvántartási ár"}, {"&Kód:", "Kód:"}, {"A && B", "A & B"},
                 {"&&&Név", "&Név"}, {"Vége&", "Vége"}, {"Nincs jel", "Nincs jel"}};
    // In "&&&Név" the first two marks make one "&" and the third marks the N. In "Vége&" the mark
    // has no character after it and is simply dropped.
    for (const auto& m : marks) {
        label->SetCaption(AnsiString(sys::FromUtf8(m.caption)));
        EXPECT_EQ(q->text(), QString::fromUtf8(m.shown)) << m.caption;
        // The marks are removed only from what is shown; code that reads the caption back gets
        // them all.
        EXPECT_EQ(label->Caption(), AnsiString(sys::FromUtf8(m.caption))) << "the caption itself keeps its mark";
    }
    form.SetCaption("Számlák"_a);
    EXPECT_EQ(form.WindowWidget()->windowTitle(), QString::fromUtf8("Számlák"));
}

TEST_F(FormsTest, ADisabledControlWithAFontColourLooksDisabled) {
    TForm form(nullptr);
    auto* button = new TButton(&form);
    button->SetParent(&form);
    button->SetCaption("Mind"_a);
    // The colour may go into the active and inactive groups of the palette only. Set for the
    // disabled group too, it would make a disabled button look like an enabled one.
    button->Font().SetColor(clBlack);
    QWidget* w = button->Widget();
    const QColor black(Qt::black);
    EXPECT_EQ(w->palette().color(QPalette::Active, QPalette::ButtonText), black);
    EXPECT_EQ(w->palette().color(QPalette::Inactive, QPalette::ButtonText), black);
    EXPECT_NE(w->palette().color(QPalette::Disabled, QPalette::ButtonText), black)
        << "the disabled text keeps the style's grey";
    EXPECT_NE(w->palette().color(QPalette::Disabled, QPalette::WindowText), black);
}

TEST_F(FormsTest, OwnerDeletesWhatItOwnsAndReleaseIsDeferred) {
    bool childGone = false;
    auto* owner = new TForm(nullptr);
    auto* child = new TForm(owner);
    child->OnDestroy = [&](TObject*) { childGone = true; };
    // The child has no other owner, so its OnDestroy runs within this delete.
    delete owner;
    EXPECT_TRUE(childGone);

    bool released = false;
    auto* form = new TForm(nullptr);
    form->OnDestroy = [&](TObject*) { released = true; };
    // The form lives on until the event loop runs, which lets a handler of the form release it and
    // still finish. After the loop has run the pointer must not be used.
    form->Release();
    EXPECT_FALSE(released);
    QApplication::processEvents();
    EXPECT_TRUE(released);
}

TEST_F(FormsTest, MdiChildLivesInTheMainFormsArea) {
    TForm main(nullptr);
    // The main form becomes an MDI form before any child is shown, so that the area exists when
    // the child needs it.
    main.SetFormStyle(fsMDIForm);
    TForm* previous = Application->MainForm();
    Application->SetMainForm(&main);
    main.Show();
    auto* child = new TForm(&main);
    child->SetFormStyle(fsMDIChild);
    child->SetCaption("Partnerek"_a);
    child->Show();
    EXPECT_EQ(main.MDIChildCount(), 1);
    EXPECT_EQ(main.MDIChildren(0), child);
    // The outer window of an MDI child is a subwindow of Qt and not a top-level window; the cast
    // gives null if it is anything else.
    auto* sub = qobject_cast<QMdiSubWindow*>(child->WindowWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->mdiArea(), main.MDIArea());
    // An MDI child's close does nothing by default (no minimise icon: none).
    child->SetBorderIcons(biSystemMenu);
    child->Close();
    EXPECT_TRUE(child->WindowWidget()->isVisible());
    // The child takes itself off the main form's list when it is deleted, which brings the count
    // back to 0.
    delete child;
    EXPECT_EQ(main.MDIChildCount(), 0);
    Application->SetMainForm(previous);
}

// How the child that opened over a maximised child goes away.
enum class ChildGoes { Hidden, Released, Deleted };
struct OverMaximisedCase {
    // Becomes part of the test's name, so it has to be unique and made of letters and digits.
    const char* name;
    TFormBorderStyle border;  // of the child that opens over it
    ChildGoes goes;
};

// Joins the set-up of FormsTest with a parameter; FormsTest already is a test class, so only the
// parameter interface is added.
class MdiChildOverAMaximisedOne : public FormsTest, public ::testing::WithParamInterface<OverMaximisedCase> {};

// A maximised child that a child opening over it restored is maximised again once that one goes,
// and its activation comes last, after everything the other child's going sent.
TEST_P(MdiChildOverAMaximisedOne, IsMaximisedAgainAndActivatedLastWhenItGoes) {
    const OverMaximisedCase& c = GetParam();
    TForm main(nullptr);
    main.SetFormStyle(fsMDIForm);
    main.SetBounds(0, 0, 1000, 700);
    TForm* previous = Application->MainForm();
    Application->SetMainForm(&main);
    main.Show();
    std::vector<std::string> activations;
    auto* search = new TForm(&main);
    search->SetFormStyle(fsMDIChild);
    search->SetBounds(0, 0, 500, 300);
    search->OnActivate = [&](TObject*) { activations.push_back("search"); };
    // Maximised before it is shown, while the bounds above remain the size it would have when
    // restored.
    search->SetWindowState(wsMaximized);
    search->Show();
    QApplication::processEvents();
    ASSERT_EQ(search->WindowState(), wsMaximized);

    auto* settle = new TForm(&main);
    settle->SetFormStyle(fsMDIChild);
    settle->SetBorderStyle(c.border);
    settle->SetBounds(0, 0, 400, 250);
    settle->OnActivate = [&](TObject*) { activations.push_back("settle"); };
    settle->OnDeactivate = [&](TObject*) { activations.push_back("settle off"); };
    settle->Show();
    QApplication::processEvents();
    EXPECT_EQ(main.ActiveMDIChild(), settle);
    // Drops the entries made while the two children opened, so only those caused by the going of
    // the second child remain.
    activations.clear();

    // Hide keeps the object, Release deletes it from the event loop and delete destroys it at
    // once. The first child has to recover after each of them.
    switch (c.goes) {
        case ChildGoes::Hidden: settle->Hide(); break;
        case ChildGoes::Released: settle->Release(); break;
        case ChildGoes::Deleted: delete settle; break;
    }
    // Two turns, because handling the first batch of events may queue further ones, and the state
    // is to be read when all has settled.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(search->WindowState(), wsMaximized) << "left at its designed size";
    EXPECT_EQ(main.ActiveMDIChild(), search);
    ASSERT_FALSE(activations.empty());
    // Other entries may come before it, such as "settle off"; only the last one is fixed.
    EXPECT_EQ(activations.back(), "search") << ::testing::PrintToString(activations);
    // In the other two cases the form is already gone and the pointer must not be touched.
    if (c.goes == ChildGoes::Hidden) delete settle;
    // Not left to the main form: the handlers write into the activations list, which is destroyed
    // before main at the end of the test.
    delete search;
    Application->SetMainForm(previous);
}

// Covers a sizeable and a fixed border, and each of the three ways to go at least once. The
// function at the end names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Children, MdiChildOverAMaximisedOne,
    ::testing::Values(OverMaximisedCase{"SizeableHidden", bsSizeable, ChildGoes::Hidden},
                      OverMaximisedCase{"SizeableReleased", bsSizeable, ChildGoes::Released},
                      OverMaximisedCase{"FixedReleased", bsSingle, ChildGoes::Released},
                      OverMaximisedCase{"FixedDeleted", bsSingle, ChildGoes::Deleted}),
    [](const ::testing::TestParamInfo<OverMaximisedCase>& info) { return std::string(info.param.name); });

TEST_F(FormsTest, OnCreateRunsOnceAfterTheConstructors) {
    int created = 0;
    auto* form = new TForm(nullptr);
    // The handler can only be assigned once the constructor has returned, so OnCreate must not be
    // raised from there. Show raises it at the latest.
    form->OnCreate = [&](TObject*) { ++created; };
    EXPECT_EQ(created, 0);
    form->Show();
    EXPECT_EQ(created, 1);
    // A creation still queued from the constructor must find that Show has already done it and not
    // run the handler again.
    QApplication::processEvents();
    EXPECT_EQ(created, 1);
    delete form;
    int queued = 0;
    TForm other(nullptr);
    other.OnCreate = [&](TObject*) { ++queued; };
    QApplication::processEvents();
    EXPECT_EQ(queued, 1) << "a form that is never shown is created on the loop's next turn";
}

}  // namespace
