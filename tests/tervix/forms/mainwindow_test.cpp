// The main window's side of the data forms: function keys and the record actions, the print
// page range and kinds, the status line and the mode box, the message log, the window list, the
// module menus and the language switch.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTimer>
#include <QTest>
#include <QPalette>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sys/literal.h"
#include "platform/vcl/dbclient.h"
#include "platform/vcl/qtbridge.h"
#include "testutil.h"
#include "tervix/forms/dbbaseform.h"
#include "tervix/forms/formoperations.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/forms/qzform.h"
#include "tervix/framework/core/mainformmessages.h"
#include "tervix/framework/services/msgsink.h"
#include "tervix/framework/services/uimodel.h"
#include "tervix/framework/services/utilities.h"

namespace {

// Records the boxes of the main window.
class RecordingBoxes : public MessageboxMachine {
public:
    std::vector<std::string> shown;
    bool showing = false;
    // An entry is the kind, a blank and the first text, then "|" and the second text if there is
    // one: ("warning", "Vigyazat", "reszlet") becomes "warning Vigyazat|reszlet". A null first
    // text reads as empty, while a null second text also drops the bar.
    void add(const char* kind, const char* a, const char* b = nullptr) {
        shown.push_back(std::string(kind) + " " + (a ? a : "") + (b ? std::string("|") + b : std::string()));
    }
    void exceptionMsg(const char* h, const char* t, const char*) override { add("exception", h, t); }
    // Methods that do not call add leave no entry, so a test that looks at `shown` cannot tell
    // that such a box was asked for.
    void emptyMsg() override {}
    int notImplementedMsg(const char* t) override { add("notimpl", t); return 1; }
    void accessDeniedMsg(int, const char* d) override { add("denied", d); }
    void stdFuncFailedMsg(const char* t, const char* d) override { add("failed", t, d); }
    int insufficientInputMsg(const char* t) override { add("insufficient", t); return 1; }
    int commitFailedMsg(const char* t) override { return 1; }
    // The question is recorded before the answer is given, so a test can check both that it was
    // asked and what the window did with the reply in loseData.
    bool confirmLoseData(const char* d) override { add("losedata", d); return loseData; }
    bool loseData = true;
    bool confirmYesNo(const char* h, const char* t) override { return true; }
    int insufficientSelectionMsg(const char*) override { return 1; }
    void commitSuccessMsg(const char*) override {}
    void queryEmptyMsg(const char*) override {}
    int circularFormsMsg(const char*) override { return 1; }
    int notLoadedMsg(const char*) override { return 1; }
    void featureOffMsg(int, const char*, const char*) override {}
    void mustSelectMsg(int, const char* d) override { add("mustselect", d); }
    int infoBox(const char* h, const char* t, const char*) override { add("info", h, t); return 1; }
    int warningBox(const char* h, const char* t, const char*) override { add("warning", h, t); return 1; }
    int errorBox(const char* h, const char* t, const char*) override { add("error", h, t); return 1; }
    int successBox(const char* h, const char* t, const char*) override { add("success", h, t); return 1; }
    int questionBox(const char*, const char*, int, int, const char*) override { return 1; }
    // Tests set the flag by hand to pretend that a box is open, since nothing here ever blocks.
    bool isShowing() override { return showing; }
};

// A data form that records the record slots it receives.
class RecForm;
// The form's base constructor and CreateFormFunc both get the address of this pointer, and
// OpenForm returns what it holds after the command has run.
RecForm* Rec = nullptr;
class RecForm : public TDbBaseForm {
public:
    explicit RecForm(TComponent* owner) : TDbBaseForm(owner, &Rec) {
        SetCaption("Partnerek");
        edit = new TEdit(this);
        edit->SetParent(this);
        edit->SetBounds(10, 10, 120, 22);
        initActionSetup(actionSetup, 1);
        actionSetup.setNavigation(2);
        // Set after initActionSetup and setNavigation, so that neither of them can overwrite these
        // two entries.
        actionSetup.entries[DatasetActionSetup::PrintUpdate] = 3;
        actionSetup.entries[DatasetActionSetup::PreviewUpdate] = 3;
    }
    // DoDestroy runs in the most derived destructor, while RecForm's own members and overrides
    // still exist.
    ~RecForm() override { DoDestroy(); }
    bool commitRec(int& reason) override { return log("commit"); }
    bool newRec() override { return log("new"); }
    bool refreshRec(int mode) override { return log("refresh " + std::to_string(mode)); }
    bool navigateRec(int op) override { return log("navigate " + std::to_string(op)); }
    bool browseRec(int argument) override { return log("browse " + std::to_string(argument)); }
    // The entry reads from, to, zoom, orientation, kind; the last argument is not recorded. Since
    // log returns true, the result is printResult, and a print that is made to fail still leaves
    // its entry.
    bool printRec(int from, int to, int zoom, int orientation, int kind, int) override {
        return log("print " + std::to_string(from) + " " + std::to_string(to) + " " + std::to_string(zoom) + " " +
                   std::to_string(orientation) + " " + std::to_string(kind)) && printResult;
    }
    void languageChanged(int language) override { log("language " + std::to_string(language)); }
    // Returns true so that an override can record its call and report success in one expression.
    bool log(const std::string& s) {
        calls.push_back(s);
        return true;
    }
    std::vector<std::string> calls;
    bool printResult = true;
    TEdit* edit;
};

// Each test gets a fresh main window whose boxes go to the recorder, so no dialog of the window
// waits for an answer. Message texts are replaced by their keys, which keeps the expected captions
// independent of a text file.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        InitWindows();
        // The window has no owner, so the unique_ptr alone decides when it is deleted.
        main = std::make_unique<TQZForm>(nullptr, QZFormSettings{});
        Application->SetMainForm(main.get());
        main->boxes = &boxes;
        main->MessageText = [](const AnsiString& key) { return key; };
        main->LoadStatusImages();
        main->LoadStage();
        main->Show();
        QApplication::processEvents();
    }
    void TearDown() override {
        // The window holds a plain pointer to `boxes`. Members are destroyed in reverse order, so
        // leaving the window to the fixture's destructor would destroy the recorder first;
        // resetting it here keeps the pointer valid for as long as the window lives.
        main.reset();
        // Application outlives the test and must not keep the address of the deleted window.
        Application->SetMainForm(nullptr);
        QApplication::processEvents();
    }
    // Calling this again while the form is open gives back the same form, brought to the front;
    // the printer test relies on that to return from the menu page.
    RecForm* OpenForm() {
        CreateFormFunc cmd(main.get(), &Rec, new FormCreator<RecForm>, true, true, true);
        cmd.execute();
        QApplication::processEvents();
        return Rec;
    }
    std::unique_ptr<TQZForm> main;
    RecordingBoxes boxes;
};

TEST_F(MainWindow, FunctionKeysReachTheActiveFormsSlots) {
    // Without a form no record action can run.
    for (int item : {0, 1, 2, 3, 4, 6, 7, 8, 9, 11}) {
        QWidget* b = main->RecToolBar->ButtonOf(item);
        ASSERT_NE(b, nullptr) << item;
        EXPECT_FALSE(b->isEnabled()) << item;
    }
    RecForm* f = OpenForm();
    for (int item : {0, 1, 6, 11}) EXPECT_TRUE(main->RecToolBar->ButtonOf(item)->isEnabled()) << item;
    ASSERT_NE(f, nullptr);
    // `handled` is what DispatchKey must return and `call` is the one slot entry expected. The
    // modifiers have to match: F2 commits, while Shift+F2 is not handled at all, and F7 navigates
    // with 9 alone but with 8 when Ctrl is held.
    struct Case {
        int key;
        bool shift, ctrl;
        bool handled;
        const char* call;  // "" for none
    };
    const Case cases[] = {
        {VK_F2, false, false, true, "commit"},      {VK_F3, false, false, true, "new"},
        {VK_F5, false, false, true, "refresh 7"},   {VK_F7, false, true, true, "navigate 8"},
        {VK_F7, false, false, true, "navigate 9"},  {VK_F8, false, false, true, "navigate 10"},
        {VK_F8, false, true, true, "navigate 11"},  {VK_F9, false, false, true, "browse 1"},
        {VK_F9, true, false, true, "browse 2"},     {VK_F2, true, false, false, ""},
        {VK_ESCAPE, false, false, false, ""},       {VK_F1, false, false, false, ""},
    };
    for (const Case& c : cases) {
        // Without this the entries of the previous key would still be there and the comparison
        // with a single call would fail.
        f->calls.clear();
        EXPECT_EQ(main->DispatchKey(c.key, c.shift, c.ctrl, false), c.handled) << c.key << c.shift << c.ctrl;
        // Comparing the whole vector also catches a key that runs its slot twice or runs a second
        // slot besides the expected one.
        if (*c.call) ASSERT_EQ(f->calls, std::vector<std::string>{c.call}) << c.call;
        else EXPECT_TRUE(f->calls.empty());
    }
    // The toolbar's save button runs the same slot; the key went there with argument 1, the
    // button with 0 (browse shows it).
    f->calls.clear();
    main->DataBrowse->Execute();
    EXPECT_EQ(f->calls, std::vector<std::string>{"browse 0"});

    // In page mode F9 shows the preview.
    f->formMode = fmPage;
    // formMode is written directly here instead of through setMode, so refreshModebox is called to
    // let the main window take notice before the key is sent.
    f->refreshModebox();
    f->calls.clear();
    EXPECT_TRUE(main->DispatchKey(VK_F9, false, false, false));
    ASSERT_EQ(f->calls.size(), 1u);
    // rfind with position 0 can match only at the start, so this means "begins with print"; the
    // page range and the other arguments do not matter here.
    EXPECT_EQ(f->calls[0].rfind("print", 0), 0u);

    // A real key press through the application's hook, with its modifier.
    f->formMode = fmRead;
    f->refreshModebox();
    f->edit->SetFocus();
    QApplication::processEvents();
    f->calls.clear();
    // Unlike the DispatchKey calls above, this sends a Qt key event to the field that has the
    // focus, so the translation of key and modifier is tested as well. Ctrl+F8 must arrive as the
    // same "navigate 11" as in the table.
    QTest::keyClick(f->edit->Widget(), Qt::Key_F8, Qt::ControlModifier);
    EXPECT_EQ(f->calls, std::vector<std::string>{"navigate 11"});
    // F2 would commit otherwise, as the table above shows, so an empty call list can only come
    // from the open box.
    boxes.showing = true;
    f->calls.clear();
    QTest::keyClick(f->edit->Widget(), Qt::Key_F2);
    EXPECT_TRUE(f->calls.empty()) << "no key is dispatched while a box of the main window is open";
}

// A page without record operations (a menu page) switches every toolbar entry off.
class MenuPage;
MenuPage* Menu = nullptr;
class MenuPage : public TDbBaseForm {
public:
    explicit MenuPage(TComponent* owner) : TDbBaseForm(owner, &Menu) {
        SetCaption("Menü"_a);
        actionSetup.setAll(0);
    }
    ~MenuPage() override { DoDestroy(); }
};

// The record toolbar as the user sees it: which buttons are shown, and of those which can act
// and which look as if they could (a disabled button's caption greyed like its picture).
struct ToolbarLook {
    std::vector<std::string> enabled, lookEnabled, shown;
};
// Reads the toolbar from the live buttons. An item's index is also its button's index, and items
// without a button, without an action or not visible are skipped. An enabled button is listed
// under both `enabled` and `lookEnabled`, so a name found only in `lookEnabled` is a button that
// misleads the user.
ToolbarLook LookOf(TQZForm* main) {
    ToolbarLook look;
    for (int i = 0; i < main->RecToolBar->Items().Count(); ++i) {
        TActionClientItem* item = main->RecToolBar->Items().Items(i);
        QWidget* b = main->RecToolBar->ButtonOf(i);
        // isVisible is also false when a parent widget is hidden, so a hidden toolbar gives an
        // empty `shown` even if its buttons were never hidden one by one.
        if (!b || !item->Action || !b->isVisible()) continue;
        const std::string name = item->Caption.str();
        look.shown.push_back(name);
        if (b->isEnabled()) look.enabled.push_back(name);
        const QPalette& p = b->palette();
        // A disabled button still looks usable when its palette has the same text colour for the
        // disabled and the active group, because its caption is then drawn no differently.
        if (b->isEnabled() || p.color(QPalette::Disabled, QPalette::ButtonText) == p.color(QPalette::Active, QPalette::ButtonText))
            look.lookEnabled.push_back(name);
    }
    return look;
}

TEST_F(MainWindow, TheRecordToolbarFollowsWhatThePageCanDo) {
    using Names = std::vector<std::string>;
    main->SetBounds(0, 0, 1280, 800);
    QApplication::processEvents();
    // No page open: the entries are shown (the default set-up) but nothing can act, and none
    // looks as if it could; the printer's controls cannot print either.
    ToolbarLook none = LookOf(main.get());
    EXPECT_FALSE(none.shown.empty());
    EXPECT_EQ(none.enabled, Names{});
    EXPECT_EQ(none.lookEnabled, Names{});
    // The panel may stay visible without a page as long as its printer combo is disabled; only
    // both together would offer a print that has no form to go to.
    EXPECT_FALSE(main->panPrinter->Visible() && main->cbPrinters->Widget()->isEnabled());
    SaveScreenshot(main->WindowWidget(), "toolbar_nopage");

    // A menu page: no record operation, no entry and no printer panel.
    CreateFormFunc menu(main.get(), &Menu, new FormCreator<MenuPage>, true, true, true);
    menu.execute();
    QApplication::processEvents();
    ASSERT_NE(Menu, nullptr);
    EXPECT_EQ(LookOf(main.get()).shown, Names{});
    EXPECT_FALSE(main->panPrinter->Visible());

    // A data form: its operations act; closing it leaves the menu page's empty toolbar.
    RecForm* f = OpenForm();
    ASSERT_NE(f, nullptr);
    const ToolbarLook form = LookOf(main.get());
    // One known caption is looked up instead of comparing the whole list, so adding a record
    // operation does not break this test.
    EXPECT_NE(std::find(form.enabled.begin(), form.enabled.end(), "Tallózás"_a.str()), form.enabled.end());
    EXPECT_TRUE(main->cbPrinters->Widget()->isEnabled());
    f->Close();
    QApplication::processEvents();
    Menu->Close();
    QApplication::processEvents();
    // The page's own pointer must be null once the page has closed, which shows that it is really
    // gone before the toolbar is read again.
    ASSERT_EQ(Menu, nullptr);
    none = LookOf(main.get());
    EXPECT_EQ(none.enabled, Names{});
    EXPECT_EQ(none.lookEnabled, Names{});
    EXPECT_FALSE(main->panPrinter->Visible() && main->cbPrinters->Widget()->isEnabled());
}

// First calls the close handler directly for a table of states and answers, then takes the same
// refusal through the exit action to see that nothing was closed.
TEST_F(MainWindow, ExitAsksBeforeUnsavedWorkIsLost) {
    RecForm* f = OpenForm();
    ASSERT_NE(f, nullptr);
    // In the clean and empty states the prepared answer is false and the window still closes,
    // which proves that the question was not asked. With esChanged the answer decides: false keeps
    // the window, true lets it go.
    const struct {
        int state;
        bool answer;
        bool asked, closes;
    } cases[] = {
        {esClean, false, false, true},     {esNone, false, false, true},     {esChanged, false, true, false},
        {esInProgress, false, true, false}, {esChanged, true, true, true},
    };
    for (const auto& c : cases) {
        f->setState(c.state);
        boxes.shown.clear();
        boxes.loseData = c.answer;
        // The handler gets this by reference and has to turn it to false to stop the close, so it
        // starts as true.
        bool can = true;
        main->OnCloseQuery(main.get(), can);
        EXPECT_EQ(can, c.closes) << c.state << c.answer;
        // The empty check comes first because shown[0] does not exist when no box was asked for.
        EXPECT_EQ(!boxes.shown.empty() && boxes.shown[0].rfind("losedata", 0) == 0, c.asked) << c.state << c.answer;
    }
    // "Kilépés" refused: the program and its form stay
    f->setState(esChanged);
    boxes.loseData = false;
    main->actExit->Execute();
    QApplication::processEvents();
    EXPECT_EQ(Rec, f);
    EXPECT_TRUE(main->WindowWidget()->isVisible());
    EXPECT_FALSE(Application->Terminated());
    // Leaves no unsaved work behind for the window's teardown to ask about.
    f->setState(esClean);
}

TEST_F(MainWindow, AModuleWindowOpensInTheFreeAreaNeverOverTheToolbar) {
    main->SetBounds(0, 0, 1024, 730);
    QApplication::processEvents();
    bool created = false;
    // ShowSingleForm gets the form's pointer and a factory; `created` reports that the factory was
    // used, as it must be here because no RecForm is open yet.
    RecForm* f = ShowSingleForm(Rec, [&] { return new RecForm(main.get()); }, created);
    QApplication::processEvents();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(created);
    auto* sub = qobject_cast<QMdiSubWindow*>(f->WindowWidget());
    ASSERT_NE(sub, nullptr) << "a module window is a child of the main window's free area";
    EXPECT_EQ(sub->mdiArea(), main->MDIArea());
    EXPECT_EQ(f->WindowState(), wsMaximized);
    QWidget* top = main->Widget();
    // Both rectangles are mapped to the main window's coordinates, since the subwindow and the
    // toolbar have different parents and their own positions cannot be compared.
    const QRect window(sub->mapTo(top, QPoint(0, 0)), sub->size());
    QWidget* bar = main->panToolbar->Widget();
    const QRect toolbar(bar->mapTo(top, QPoint(0, 0)), bar->size());
    EXPECT_FALSE(window.intersects(toolbar));
    // QRect::bottom() is the last row inside the rectangle. A toolbar at top 0 and 50 high has
    // bottom 49, so a window starting right under it at 50 passes both this check and the one for
    // overlap.
    EXPECT_GE(window.top(), toolbar.bottom());
    delete f;
    QApplication::processEvents();
}

TEST_F(MainWindow, FormCenterKnowsTheFreeClientArea) {
    main->SetBounds(0, 0, 1100, 760);
    QApplication::processEvents();
    int l, t, r, b;
    main->formCenter->clientRect(l, t, r, b);
    EXPECT_EQ(r, main->ClientWidth());
    // The toolbar and the status bar are taken off the height, while the width stays whole. With a
    // client height of 700, a toolbar of 100 and a status bar of 20, the bottom is 580.
    EXPECT_EQ(b, main->ClientHeight() - main->panToolbar->Height() - main->StatusBar->Height());
}

TEST_F(MainWindow, HidingTheNavigatorDisablesTheFrameActionsButExit) {
    // The last argument hides the navigator with 0 and shows it with 1. SendMessage returns after
    // the message has been handled, so the checks can follow without processing events.
    SendMessage(main->Handle(), WM_MAIN_STARTUP, 1, 0);
    EXPECT_FALSE(main->panNavigator->Visible());
    EXPECT_FALSE(main->actNevjegy->Enabled);
    EXPECT_TRUE(main->actExit->Enabled);
    SendMessage(main->Handle(), WM_MAIN_STARTUP, 1, 1);
    EXPECT_TRUE(main->panNavigator->Visible());
    EXPECT_TRUE(main->actNevjegy->Enabled);

    // "*" in the navigator's head moves it to the right side of the window and back.
    main->btnNavSideAlign->Click();
    QApplication::processEvents();
    EXPECT_EQ(main->panNavigator->Align(), alRight);
    EXPECT_EQ(main->panNavigator->Left() + main->panNavigator->Width(), main->ClientWidth());
    // The button keeps 3 pixels from the panel's right edge: in a panel 200 wide, a button 20 wide
    // stands at 177.
    EXPECT_EQ(main->btnNavSideAlign->Left() + main->btnNavSideAlign->Width(), main->panNavigator->Width() - 3);
    main->btnNavSideAlign->Click();
    QApplication::processEvents();
    EXPECT_EQ(main->panNavigator->Align(), alLeft);
    EXPECT_EQ(main->panNavigator->Left(), 0);
}

// Builds the key table from text assignments and reads it in both directions, from key to
// operation and from operation to key.
TEST_F(MainWindow, KeyTableKeepsTheFirstAssignmentOfAKey) {
    std::vector<KeyboardAssignment> list;
    for (const char* t : {"save=F2", "insert=F2", "add=F6", "sticky=F10", "navigator=F11"}) {
        KeyboardAssignment a;
        ASSERT_TRUE(a.Parse(t)) << t;
        list.push_back(a);
    }
    FunctionKeyTable table;
    table.Build(list);
    // Five assignments leave two entries. "insert=F2" comes too late because "save" already has
    // F2, and the "sticky" and "navigator" assignments get no entry, so F2 and F6 remain.
    ASSERT_EQ(table.entries.size(), 2u);
    EXPECT_EQ(table.Find(VK_F2, false, false, false)->operation, opSave);
    EXPECT_EQ(table.SubOperationOf(VK_F6, false, false, false), 13);
    FunctionKeyEntry e;
    EXPECT_TRUE(table.KeyOf(13, &e));
    EXPECT_EQ(e.key, VK_F6);
    // A null output pointer only asks whether the operation has a key, and 21 has none in this
    // table. The cast states which pointer type is meant.
    EXPECT_FALSE(table.KeyOf(21, static_cast<FormAction::Key*>(nullptr)));
    // The same table is read through its base type, which hands out the plain key; the key found
    // for 13 must lead back to 13.
    const FormAction& keys = table;
    FormAction::Key k;
    EXPECT_TRUE(keys.KeyOf(13, &k));
    EXPECT_EQ(keys.SubOperationOf(k), 13);
    table.Build({});
    EXPECT_EQ(table.entries.size(), 9u) << "an empty list takes the defaults";
}

TEST_F(MainWindow, PrintTurnsThePageEditsIntoARangeAndTheSenderIntoAKind) {
    RecForm* f = OpenForm();
    struct Range {
        const char* from;
        const char* to;
        const char* expected;
    };
    // Empty fields or two negative numbers give 0 0. Otherwise the smaller number comes first and
    // is raised to at least 1: "7".."2" becomes 2 7 and "-3".."5" becomes 1 5. An empty end counts
    // as 0, so "5".."" is turned round to 0 5 and then raised to 1 5.
    const Range ranges[] = {{"", "", "print 0 0"},   {"0", "5", "print 1 5"}, {"-3", "5", "print 1 5"},
                            {"7", "2", "print 2 7"}, {"5", "", "print 1 5"},  {"3", "1", "print 1 3"},
                            {"-4", "-2", "print 0 0"}};
    for (const Range& r : ranges) {
        main->edPageFrom->SetText(r.from);
        main->edPageTo->SetText(r.to);
        f->calls.clear();
        main->DataSetPrintExecute(main->DataSetPrint);
        ASSERT_EQ(f->calls.size(), 1u);
        // Only the beginning is compared, because zoom, orientation and kind follow the range in
        // the entry.
        EXPECT_EQ(f->calls[0].rfind(r.expected, 0), 0u) << r.from << ".." << r.to << " gave " << f->calls[0];
    }
    // With both fields empty the range is 0 0 in the entries that follow, so they differ only by
    // their sender.
    main->edPageFrom->SetText("");
    main->edPageTo->SetText("");
    struct Kind {
        TObject* sender;
        const char* expected;
    };
    // The sender alone selects the numbers. The three zoom senders and btnLandscape keep the last
    // number of PrintPreview, -1; the zooms change the third number and btnLandscape the fourth.
    const Kind kinds[] = {
        {main->PrintPreview, "print 0 0 0 0 -1"}, {main->DataSetPrint, "print 0 0 0 0 -2"},
        {main->PrintPDF, "print 0 0 0 0 -11"},    {main->PrintCharacter, "print 0 0 0 0 -17"},
        {main->ZoomFullPage, "print 0 0 -2 0 -1"}, {main->ZoomPageWidth, "print 0 0 -1 0 -1"},
        {main->ZoomOptimal, "print 0 0 -3 0 -1"},  {main->btnLandscape, "print 0 0 0 2 -1"},
    };
    for (const Kind& k : kinds) {
        f->calls.clear();
        main->DataSetPrintExecute(k.sender);
        EXPECT_EQ(f->calls, std::vector<std::string>{k.expected});
    }
    // The slot still runs and records its call, but now reports failure, which has to bring up a
    // box.
    f->printResult = false;
    main->DataSetPrintExecute(main->DataSetPrint);
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown.back(), "failed " + ("Partnerek - nyomtatás"_a).str()) << "a failed print names the form";
}

// Follows the print toolbar through what could take it away from the data form: a menu page
// behind, an activation of the main window, the opening of the combo and the choice itself. After
// most steps the connector is checked too, since a visible toolbar could still serve the wrong
// page.
TEST_F(MainWindow, ThePrinterIsChosenInThePrintToolbarOfTheActiveForm) {
    main->SetBounds(0, 0, 1280, 800);
    main->FillPrinters({"Iroda", "PDF", "Raktar"}, {"Iroda", "PDF", "Raktar"}, 0);
    // The data form, then the module's menu page over it, then back to the data form: both stay
    // open, the menu page behind, as they do in the program.
    RecForm* f = OpenForm();
    ASSERT_NE(f, nullptr);
    CreateFormFunc menu(main.get(), &Menu, new FormCreator<MenuPage>, true, true, true);
    menu.execute();
    QApplication::processEvents();
    ASSERT_EQ(OpenForm(), f);
    f->edit->SetFocus();
    QApplication::processEvents();
    EXPECT_TRUE(main->panPrinter->Visible()) << "the form brought back shows its print toolbar";
    EXPECT_EQ(main->formCenter->activeConnector(), f->getConnector());

    // A click in the main window's toolbar activates the main window; the form stays the one
    // its toolbars serve.
    QApplication::setActiveWindow(nullptr);
    QApplication::processEvents();
    QApplication::setActiveWindow(main->WindowWidget());
    QApplication::processEvents();
    ASSERT_TRUE(main->panPrinter->Visible()) << "activating the main window keeps the form's print toolbar";
    EXPECT_EQ(main->formCenter->activeConnector(), f->getConnector());
    // From here on the only call allowed is the print started by the choice of a printer.
    f->calls.clear();

    // The user opens the combo with the mouse and picks the second printer.
    auto* combo = qobject_cast<QComboBox*>(main->cbPrinters->Widget());
    ASSERT_NE(combo, nullptr);
    QTest::mouseClick(combo, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(main->panPrinter->Visible()) << "opening the combo keeps the form's print toolbar";
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(list->isVisible()) << "the combo's list opened";
    SaveScreenshot(main->WindowWidget(), "print_toolbar_printer_list");
    // visualRect answers in the coordinates of the list's viewport, so the mouse events below go
    // to the viewport and not to the list itself.
    const QRect second = list->visualRect(list->model()->index(1, 0));
    // The list ignores a release that follows its opening too closely (the opening click's own).
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseMove(list->viewport(), second.center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    QApplication::processEvents();

    EXPECT_EQ(main->cbPrinters->ItemIndex(), 1);
    EXPECT_TRUE(main->panPrinter->Visible()) << "the choice keeps the form's print toolbar";
    EXPECT_EQ(main->formCenter->activeConnector(), f->getConnector()) << "the toolbar still serves the data form";
    // The entry at index 1 arrives as print kind 2, one above its index, whereas the buttons of
    // the print toolbar send negative kinds.
    EXPECT_EQ(f->calls, std::vector<std::string>{"print 0 0 0 0 2"}) << "the chosen printer reaches the form";
    SaveScreenshot(main->WindowWidget(), "print_toolbar_printer_chosen");
    Menu->Close();
    QApplication::processEvents();
}

// A message box over a data form: when it closes, the form the user worked in is active again
// and the record toolbar still serves it, with the maximised menu page behind it.
TEST_F(MainWindow, AClosedMessageBoxGivesTheActivationBackToTheForm) {
    main->SetBounds(0, 0, 1280, 800);
    CreateFormFunc menu(main.get(), &Menu, new FormCreator<MenuPage>, true, true, true);
    menu.execute();
    QApplication::processEvents();
    ASSERT_NE(Menu, nullptr);
    // The menu page fills the whole free area behind the form, so it is the other candidate for
    // the activation when the box closes.
    Menu->SetWindowState(wsMaximized);
    RecForm* f = OpenForm();
    ASSERT_NE(f, nullptr);
    f->edit->SetFocus();
    QApplication::processEvents();
    // Kept for comparison: after the box the same buttons must be enabled again, whichever they
    // are.
    const ToolbarLook before = LookOf(main.get());
    ASSERT_NE(std::find(before.enabled.begin(), before.enabled.end(), "Tallózás"_a.str()), before.enabled.end());

    // The second round shows that the first one left everything in a state from which it works
    // again.
    for (int round = 0; round < 2; ++round) {
        // The box is answered as soon as it shows.
        QTimer::singleShot(0, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) box->accept();
        });
        // The hook is taken out for the call so that a real QMessageBox opens and takes the
        // activation, and it is put back right afterwards for the tests that follow.
        auto hook = Application->MessageBoxHook;
        Application->MessageBoxHook = nullptr;
        Application->MessageBox("Sikeres mentés.", "tervix", MB_OK | MB_ICONINFORMATION);
        Application->MessageBoxHook = hook;
        // Lets the activation and focus changes caused by the closing box arrive before they are
        // checked.
        QApplication::processEvents();

        EXPECT_EQ(QApplication::activeWindow(), main->WindowWidget()) << "round " << round;
        EXPECT_EQ(main->ActiveMDIChild(), f) << "round " << round;
        EXPECT_EQ(main->formCenter->activeConnector(), f->getConnector()) << "round " << round;
        const ToolbarLook after = LookOf(main.get());
        EXPECT_EQ(after.enabled, before.enabled) << "the record toolbar stays, round " << round;
        EXPECT_EQ(QApplication::focusWidget(), f->edit->Widget()) << "the focus is back in the field, round " << round;
    }
    f->Close();
    QApplication::processEvents();
    Menu->Close();
    QApplication::processEvents();
}

// ShowStatus takes the operation, its result and a count. Result 1 gives a green success text and
// 2 a red failure text; the second half follows the mode and state buttons of an open form.
TEST_F(MainWindow, StatusLineColoursPicturesAndTheModeBox) {
    main->ShowStatus(opRefresh, 1, 12);
    EXPECT_EQ(main->labStatusMessage->Caption(), "msg_status_search_ok_count");
    EXPECT_EQ(main->labStatusMessage->Font().Color(), 0x008000);
    EXPECT_GT(main->imgResultType->Picture.Width(), 0);
    // The count text comes from the text file: only its first "%d" is filled, so a text with
    // other printf fields shows them as they stand instead of reading what is not there.
    struct CountText {
        AnsiString text, shown;
    };
    // In "%s: %d tétel (%d%%)" the count 12 goes into the first "%d", the "%s" and the second "%d"
    // stay as text, and "%%" becomes one "%". A single "%" as in "100%" is kept, and a text
    // without any field is shown unchanged.
    const CountText texts[] = {
        {"%d tétel"_a, "12 tétel"_a},
        {"%s: %d tétel (%d%%)"_a, "%s: 12 tétel (%d%)"_a},
        {"100%"_a, "100%"_a},
        {"Találatok"_a, "Találatok"_a},
    };
    for (const CountText& t : texts) {
        main->MessageText = [&](const AnsiString& key) { return key == "msg_status_search_ok_count" ? t.text : key; };
        main->ShowStatus(opRefresh, 1, 12);
        EXPECT_EQ(main->labStatusMessage->Caption(), t.shown) << t.text.str();
    }
    // The lambda set in the loop refers to `texts`, which dies with this test body, so it must be
    // replaced before the fixture takes the window down.
    main->MessageText = [](const AnsiString& key) { return key; };
    main->ShowStatus(opSave, 2, 0);
    EXPECT_EQ(main->labStatusMessage->Caption(), "msg_status_commit_failure");
    // Colours are in the VCL order with red in the lowest byte, so 0x0000FF is red and not blue.
    EXPECT_EQ(main->labStatusMessage->Font().Color(), 0x0000FF);
    main->ShowStatus(opNew, 1, 0);
    EXPECT_EQ(main->labStatusMessage->Caption(), "msg_status_commit_failure") << "other operations change nothing";
    // opNone is the way to clear the line: the caption is emptied and statusShown goes back to
    // false.
    main->ShowStatus(opNone, 0, 0);
    EXPECT_TRUE(main->labStatusMessage->Caption().IsEmpty());
    EXPECT_FALSE(main->statusShown);

    RecForm* f = OpenForm();
    f->setMode(fmModify);
    EXPECT_EQ(main->btnModebox->Caption(), "Módosít"_a);
    f->setState(esChanged);
    EXPECT_EQ(main->btnStatebox->Caption(), "Változott"_a);
    EXPECT_EQ(main->lastStateImage, 16);
    // A caption the program would never set serves as a marker: if the button were loaded again,
    // "x" would be overwritten.
    main->btnStatebox->SetCaption("x");
    main->modebox->stateChanged();
    EXPECT_EQ(main->btnStatebox->Caption(), "x") << "the same state does not reload the button";
}

// The page status is CP1250 like every caption: a UTF-8 format showed "NagyitĂˇs".
TEST_F(MainWindow, PageStatusReadsInHungarian) {
    // The entry has to be on for the page status; the three values set below it are what the text
    // is made of.
    main->actionSetup.entries[DatasetActionSetup::PageStatus] = 1;
    main->actionSetup.currentPage = 0;
    main->actionSetup.pageCount = 0;
    main->actionSetup.zoomPercent = 100;
    main->ShowPageStatus();
    EXPECT_EQ(main->labStatusMessage->Caption(), "Lapok: 0/0   Nagyitás:100%"_a);
    // The line above compares the text in its own code page, this one after conversion to Unicode.
    // Together they show that the accented letter is right both as stored and as Qt gets it.
    EXPECT_EQ(vcl::ToQ(main->labStatusMessage->Caption()), QString::fromUtf8("Lapok: 0/0   Nagyitás:100%"));
    SaveScreenshot(main->StatusBar->Widget(), "mainwindow_page_status");
}

// Sends each kind of message from the form centre, and failed operations from its slots, and
// checks which box they reach and with what text.
TEST_F(MainWindow, FormCenterMessagesReachTheirBoxes) {
    RecForm* f = OpenForm();
    DbFormConnector* c = f->getConnector();
    FormCenter* fc = main->formCenter;
    struct Route {
        std::function<void()> call;
        AnsiString box;  // what the main window's box sink received
    };
    // Some texts are filled in on the way. showInsufficientInput passes no text and the box gets
    // the form's caption, while confirmClose arrives with an empty description, which leaves the
    // blank after the kind. A failed operation adds its own wording to the title, but opNew has
    // none here and gives "Partnerek?".
    const Route routes[] = {
        {[&] { fc->showException(c, "Hiba", "reszlet"); }, "exception Hiba|reszlet"},
        {[&] { fc->showMessage(c, "Kesz", "reszlet"); }, "info Kesz|reszlet"},
        {[&] { fc->showWarning(c, "Vigyazat", "reszlet", nullptr); }, "warning Vigyazat|reszlet"},
        {[&] { fc->showError(c, "Rossz", "reszlet", nullptr); }, "error Rossz|reszlet"},
        {[&] { fc->showSuccess(c, "Jo", "reszlet", nullptr); }, "success Jo|reszlet"},
        {[&] { fc->showNotImplemented(c, "jegyzet"); }, "notimpl jegyzet"},
        {[&] { fc->showAccessDenied(c, "felirat"); }, "denied felirat"},
        {[&] { fc->showMustSelect(c, "felirat"); }, "mustselect felirat"},
        {[&] { fc->showInsufficientInput(c); }, "insufficient Partnerek"},
        {[&] { fc->askLoseData(c, "felirat"); }, "losedata felirat"},
        {[&] { fc->confirmClose("Partnerek"); }, "losedata "},
        {[&] { main->centerSlots.operationFailed(opRefresh, "Partnerek", nullptr); }, "failed Partnerek - beolvasás"_a},
        {[&] { main->centerSlots.operationFailed(opDelete, "Partnerek", nullptr); }, "failed Partnerek - törlés"_a},
        {[&] { main->centerSlots.operationFailed(opSave, "Partnerek", nullptr); }, "failed Partnerek - rögzítés"_a},
        {[&] { main->centerSlots.operationFailed(opNew, "Partnerek", nullptr); }, "failed Partnerek?"},
    };
    for (const Route& r : routes) {
        boxes.shown.clear();
        r.call();
        // Exactly one box may appear; a second one would be a message shown twice. As an ASSERT it
        // also protects the access to shown[0] below.
        ASSERT_EQ(boxes.shown.size(), 1u) << r.box.str();
        EXPECT_EQ(boxes.shown[0], r.box.str());
    }
}

TEST_F(MainWindow, MessageLogRowsAndTheStartFailureDisplay) {
    // Both line targets are left empty, so the machine has nothing to write to but the log's data
    // set.
    MainFormMessageMachine machine(main->messageLog, MainFormMessageMachine::LineTarget(),
                                   MainFormMessageMachine::LineTarget());
    machine.MessageFrom('w', "Figyelmeztetés"_a, nullptr);
    TClientDataSet* log = main->messageLog;
    log->Last();
    // The last argument of MessageFrom was null, and the row then names "Belső" as its sender.
    EXPECT_EQ(log->FieldByName("sender")->AsString(), "Belső"_a);
    EXPECT_EQ(log->FieldByName("type")->AsString(), "w");
    EXPECT_FALSE(log->FieldByName("date")->IsNull());
    const int before = log->RecordCount();
    main->ShowStartFailure({"egy\n\nkettő"_a, "három\n"_a, "négy"_a});
    // Three texts make five rows, so they are split at their line breaks and not stored whole.
    EXPECT_EQ(log->RecordCount() - before, 5);
    log->Last();
    EXPECT_EQ(log->FieldByName("text")->AsString(), "négy"_a);
    EXPECT_TRUE(log->FieldByName("date")->IsNull()) << "failure rows have no date";
    EXPECT_EQ(log->FieldByName("type")->AsString(), "1");
    // The toolbar no longer exists after a start failure, so code that can run afterwards has to
    // check panToolbar before using it.
    EXPECT_EQ(main->panToolbar, nullptr);
    EXPECT_TRUE(main->panMessages->Visible());
    EXPECT_EQ(main->pageMessages->ActivePage(), main->sheetEvents);
    EXPECT_FALSE(main->sheetMsgs->TabVisible());
    SaveScreenshot(main->WindowWidget(), "mainwindow_start_failure");
}

// Follows the numbers in the window list while forms open and close in different orders. The
// number is part of the entry's caption, but an entry has to find its form by the form itself.
TEST_F(MainWindow, WindowListNumbersTheFormsAndFindsThemByForm) {
    class Named : public TDbBaseForm {
    public:
        // No pointer is passed to the base constructor, unlike in RecForm, so several of these
        // forms can be open side by side.
        Named(TComponent* owner, const char* caption) : TDbBaseForm(owner) {
            SetFormStyle(fsMDIChild);
            SetCaption(caption);
        }
        ~Named() override { DoDestroy(); }
    };
    auto open = [&](const char* caption) {
        auto* f = new Named(main.get(), caption);
        f->Show();
        QApplication::processEvents();
        return f;
    };
    // Reads the captions from the menu's actions each time, so the result shows the list as it is
    // at that moment.
    auto captions = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < main->WindowListItem->Count(); ++i)
            out.push_back(main->WindowListItem->Items(i)->Action->Caption.str());
        return out;
    };
    // The events are processed so that the entry has left the list before the next check.
    auto close = [](Named* f) {
        f->closeForm(true);
        QApplication::processEvents();
    };
    Named* a = open("A");
    Named* b = open("B");
    Named* c = open("C");
    EXPECT_EQ(captions(), (std::vector<std::string>{"&1 - A", "&2 - B", "&3 - C"}));
    close(c);
    // C held the highest number, and closing it frees that number, so D becomes 3 again.
    Named* d = open("D");
    EXPECT_EQ(captions().back(), "&3 - D");
    close(b);
    // Closing B from the middle leaves the counter at 3. The other entries keep their numbers, and
    // the next form gets 4 instead of filling the gap at 2.
    EXPECT_EQ(main->windowListCounter, 3);
    Named* e = open("E");
    EXPECT_EQ(captions().back(), "&4 - E");

    // A title that begins with a digit comes to the front and leaves no entry behind.
    Named* digits = open("2024. évi zárás"_a.c_str());
    // The new form is in front after opening, so another one has to come forward first; otherwise
    // its entry would have nothing to do.
    main->WindowListItem->Items(0)->Action->Execute();  // A to the front
    QApplication::processEvents();
    TAction* entry = main->WindowListItem->Items(main->WindowListItem->Count() - 1)->Action;
    EXPECT_EQ(entry->Caption, "&5 - 2024. évi zárás"_a);
    entry->Execute();
    QApplication::processEvents();
    EXPECT_EQ(main->ActiveMDIChild(), digits);
    close(digits);
    EXPECT_EQ(captions(), (std::vector<std::string>{"&1 - A", "&3 - D", "&4 - E"}));

    // A disabled form shows the warning and stays behind.
    e->setEnabled(false);
    boxes.shown.clear();
    // The entry is enabled by hand and ShowListedWindow is called directly, so that it is the
    // form's own disabled state that stops it and not a disabled menu entry.
    main->WindowListItem->Items(2)->Action->Enabled = true;
    main->ShowListedWindow(main->WindowListItem->Items(2)->Action);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0], "warning msg_disabled_window_notshown|msg_disabled_window_notshown_desc");
    e->setEnabled(true);
    for (Named* f : {a, d, e}) close(f);
    // With the last form gone the counter starts again from 0.
    EXPECT_EQ(main->windowListCounter, 0);
    EXPECT_EQ(main->WindowListItem->Count(), 0);
}

// Counts its runs in a variable of the caller. It keeps only a reference, so that variable must
// outlive every place where the operation can still be run.
class CountingOperation : public GenericOperation {
public:
    explicit CountingOperation(int& runs) : runs(runs) {}
    void Execute(PtrHandle&) override { ++runs; }
    int& runs;
};

// Takes module functions through the main menu and the navigator tree: added, run, blocked and
// removed. One counter is shared by the operations, so each step is checked by how far it has
// risen.
TEST_F(MainWindow, ModuleMenusAreAddedRunAndRemoved) {
    int runs = 0;
    UIModuleInfo module("szamla");
    module.text = "Számlázás"_a;
    TActionClientItem* top = main->MainMenuBar->Items().Add();
    // The module's text has no "&", yet its functions land under this item, so the accelerator
    // mark does not count when the two are matched.
    top->Caption = "&Számlázás"_a;
    UIFuncInfo func("Számlák"_a.c_str(), "szamlak", 0, new CountingOperation(runs));
    // The three children cover the three cases: one with an operation, a separator, and one with
    // neither, which gets no menu item.
    func.children.emplace_back("Új számla"_a.c_str(), "uj", 0, new CountingOperation(runs));
    func.children.emplace_back("-", "", 0, nullptr);
    func.children.emplace_back("Nincs művelet"_a.c_str(), "", 0, nullptr);
    main->AddModuleMenu(module, func);
    ASSERT_EQ(top->Count(), 1);
    ASSERT_EQ(top->Items(0)->Count(), 2) << "a sub-function without an operation is left out, a separator kept";
    top->Items(0)->Action->Execute();
    top->Items(0)->Items(0)->Action->Execute();
    // One run comes from the function itself and one from its child: an item with a submenu keeps
    // an operation of its own.
    EXPECT_EQ(runs, 2);

    UIModuleInfo other("idegen");
    other.text = "Nincs ilyen menü"_a;
    main->AddModuleMenu(other, func);
    EXPECT_EQ(main->MainMenuBar->Items().Count(), 3) << "a module without a top-level item gets nothing";

    UIFuncInfo nav("Navigátor pont"_a.c_str(), "navpont", 0, nullptr, new NavigatorVisitor(new CountingOperation(runs)));
    // The visitor's caption becomes the category of the action, as checked below.
    nav.visitor->caption = "Modulok";
    main->AddFuncAction(module, nav);
    // AddFuncAction appends its item at the end of the main menu bar, so the newest entry is the
    // last one.
    TActionClientItem* navItem = main->MainMenuBar->Items().Items(main->MainMenuBar->Items().Count() - 1);
    EXPECT_EQ(navItem->Action->Category, "Modulok");
    navItem->Action->Execute();
    EXPECT_EQ(runs, 3);
    // The navigator tree: the module's first entry is a top-level node, the next one its child;
    // choosing a node runs its entry.
    UIFuncInfo nav2("Második pont"_a.c_str(), "navpont2", 0, nullptr, new NavigatorVisitor(new CountingOperation(runs)));
    main->AddFuncAction(module, nav2);
    TTreeNodes& nodes = main->NavigatorTree->Items();
    ASSERT_EQ(nodes.Count(), 1);
    EXPECT_EQ(nodes.Item(0)->Text(), "Navigátor pont"_a);
    ASSERT_EQ(nodes.Item(0)->Count(), 1);
    EXPECT_EQ(nodes.Item(0)->Item(0)->Text(), "Második pont"_a);
    main->ChooseNavigatorNode(nodes.Item(0)->Item(0));
    EXPECT_EQ(runs, 4);
    // Switched off only around this one choice, of a node whose entry ran a moment ago through its
    // menu item.
    main->moduleUiEnabled = false;
    main->ChooseNavigatorNode(nodes.Item(0));
    EXPECT_EQ(runs, 4) << "no module function runs while the module interface is off";
    main->moduleUiEnabled = true;
    // For the removal the module's text is the caption of the entry itself and not the text of the
    // module that added it; navModule below is made in the same way.
    UIModuleInfo secondModule("nav2");
    secondModule.text = "Második pont"_a;
    main->RemoveFuncAction(secondModule, nav2);
    ASSERT_EQ(nodes.Count(), 1);
    EXPECT_EQ(nodes.Item(0)->Count(), 0) << "a removed entry leaves the tree";
    // The operations go only after their entry has left the menu and the tree, so nothing that can
    // still be clicked leads to them.
    nav2.DeleteOwned();

    main->RemoveModuleMenu(module, func);
    EXPECT_EQ(top->Count(), 0);
    UIModuleInfo navModule("nav");
    navModule.text = "Navigátor pont"_a;
    // These are the three items from before plus the one for `nav`; nothing of `nav2` is left.
    EXPECT_EQ(main->MainMenuBar->Items().Count(), 4);
    main->RemoveFuncAction(navModule, nav);
    EXPECT_EQ(main->MainMenuBar->Items().Count(), 3);
    EXPECT_EQ(nodes.Count(), 0);
    func.DeleteOwned();
    nav.DeleteOwned();
}

// Covers the flags, the menu built from the languages, a switch that is accepted and one that is
// refused.
TEST_F(MainWindow, LanguageMenuAndSwitch) {
    main->LoadLanguageImages({"hun", "xx", "eng"});
    EXPECT_EQ(main->imgsLanguages->Count(), 3) << "the flag of an unknown code is still requested";
    int asked = 0;
    // Stands in for the language service: it notes the requested id and refuses only 1031.
    main->SetLanguage = [&](int id) {
        asked = id;
        return id != 1031;
    };
    main->CurrentLanguage = [] { return 0; };
    main->BuildLanguageMenu();
    ASSERT_EQ(main->languageMenu->Items()->Count(), 2);
    EXPECT_EQ(main->languageMenu->Items()->Items(1)->Caption, "English");
    // The unknown "xx" keeps its place in the image list, so the flags are 0 for "hun", 1 for "xx"
    // and 2 for "eng". The menu has only two items, which is why English is item 1 but image 2.
    EXPECT_EQ(main->languageMenu->Items()->Items(1)->ImageIndex, 2) << "English shows the third flag, not the unknown one's";
    EXPECT_EQ(main->btnLanguages->Caption(), "Magyar");
    RecForm* f = OpenForm();
    // Drops whatever opening the form recorded, so that only the language change is left to
    // compare.
    f->calls.clear();
    main->languageMenu->Items()->Items(1)->Click();
    EXPECT_EQ(asked, 1033);
    EXPECT_EQ(main->btnLanguages->Caption(), "English");
    // The open form is told the new language once, after it was accepted.
    EXPECT_EQ(f->calls, std::vector<std::string>{"language 1033"});
    // When SetLanguage refuses, the switch reports false and the button keeps the language that is
    // still in force.
    EXPECT_FALSE(main->SwitchLanguage(1031));
    EXPECT_EQ(main->btnLanguages->Caption(), "English");
}

}  // namespace
