// The whole road of a data form: the program starts, the user logs in, a command object opens a
// partner form as a maximized MDI child of the main window, and the record toolbar and the
// function keys drive it; screenshots of the main window with the form, the message log and the
// status bar.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <cstring>

#include "platform/sys/literal.h"
#include "platform/vcl/dbclient.h"
#include "platform/vcl/dbctrls.h"
#include "platform/vcl/dbgrids.h"
#include "tests/tervix/framekit/fixture.h"
#include "systemdb.h"
#include "testutil.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/forms/formoperations.h"
#include "tervix/forms/framekitimp.h"
#include "tervix/forms/programstart.h"
#include "tervix/forms/qzbaseform.h"
#include "tervix/services/DBWBiltosys.h"

namespace {

using namespace dbrec::biltosys;

// Runs the real program loop and operates it from inside. RunProgram blocks until the main window
// closes, so a repeating timer waits for the login to finish and then carries out all the steps in
// one callback. That callback opens a PartnerForm through a command object, and toolbar clicks and
// key presses then reach the form's data source or its newRec and commitRec slots. The global
// Partners pointer links the command object, the form and the test: it is set while the form lives
// and expected to be null after the program ends.
class PartnerForm;
PartnerForm* Partners = nullptr;

// A small data form over an in-memory partner list: the moves are the dataset actions of the
// main window, new, save and delete its own record slots.
class PartnerForm : public TQzBaseForm {
public:
    explicit PartnerForm(TComponent* owner) : TQzBaseForm(owner, &Partners) {
        SetCaption("Partnerek");
        SetColor(7564116);
        SetClientWidth(640);
        SetClientHeight(400);
        data = new TClientDataSet(this);
        data->FieldDefs()->Add("kod", ftString, 7);
        data->FieldDefs()->Add("nev", ftString, 31);
        // The fields come into being here from the definitions above, so the display labels and
        // the rows can only follow.
        data->CreateDataSet();
        data->FieldByName("kod")->SetDisplayLabel("Kód"_a);
        data->FieldByName("nev")->SetDisplayLabel("Név"_a);
        Add("P00001", "Kovács és Társa Kft."_a);
        Add("P00002", "Béta Bt."_a);
        Add("P00003", "Gamma Zrt.");
        // Appending leaves the cursor on the third row; the test counts its moves from record 1.
        data->First();
        source = new TDataSource(this);
        source->SetDataSet(data);
        // The field is null when the whole record changes, as on a move, and set when one field's
        // value changes. Without the test, merely stepping through the list would mark the form as
        // edited.
        source->OnDataChange = [this](TObject*, TField* f) {
            if (f) markEditing(nullptr, true);
        };
        auto* panel = new TPanel(this);
        panel->SetParent(this);
        panel->SetBevelOuter(bvNone);
        panel->SetHeight(70);
        panel->SetTop(30);
        panel->SetAlign(alTop);
        panel->SetColor(8881784);
        auto label = [&](const char* text, int x, int y) {
            auto* l = new TLabel(this);
            l->SetParent(panel);
            l->SetCaption(AnsiString(text));
            l->SetBounds(x, y, 60, 20);
            l->Font().SetColor(clWhite);
        };
        label("Kód"_a.c_str(), 12, 14);
        label("Név"_a.c_str(), 12, 42);
        code = new TDBEdit(this);
        code->SetParent(panel);
        code->SetBounds(80, 10, 100, 24);
        code->SetDataSource(source);
        code->SetDataField("kod");
        name = new TDBEdit(this);
        name->SetParent(panel);
        name->SetBounds(80, 38, 320, 24);
        name->SetDataSource(source);
        name->SetDataField("nev");
        grid = new TDBGrid(this);
        grid->SetParent(this);
        grid->SetAlign(alClient);
        grid->SetDataSource(source);
        grid->Columns()->Items(0)->SetWidth(90);
        grid->Columns()->Items(1)->SetWidth(320);
        initActionSetup(actionSetup, 1);
        // Grid and edits share one source, so a move from the toolbar also changes the record
        // shown in the edits.
        actionSetup.gridSource = source;
        actionSetup.editSource = source;
        setMode(fmModify);
    }
    // Called from this destructor, while the object is still a PartnerForm and its overrides are
    // in force; in a base destructor they no longer would be.
    ~PartnerForm() override { DoDestroy(); }
    void Add(const char* k, const AnsiString& n) {
        data->Append();
        data->FieldByName("kod")->SetAsString(k);
        data->FieldByName("nev")->SetAsString(n);
        data->Post();
    }
    // Marks the record as changed at once, before anything is typed, so the status box shows
    // "Változott" straight after F3.
    bool newRec() override {
        data->Append();
        setMode(fmNew);
        setState(esChanged);
        return true;
    }
    // Posts only while a record is being edited or inserted. Otherwise there is nothing to write,
    // yet the call still succeeds, returns to modify mode and adds to saves, which therefore
    // counts commits and not written records.
    bool commitRec(int& reason) override {
        reason = 0;
        if (data->State() == dsEdit || data->State() == dsInsert) data->Post();
        ++saves;
        setMode(fmModify);
        resetState();
        return true;
    }
    bool deleteRec(int& reason) override {
        // An empty list gives reason 2 and returns before Delete; otherwise reason is 0 and the
        // current row goes.
        reason = data->IsEmpty() ? 2 : 0;
        if (reason) return false;
        data->Delete();
        return true;
    }
    TClientDataSet* data;
    TDataSource* source;
    TDBEdit* code;
    TDBEdit* name;
    TDBGrid* grid;
    int saves = 0;
};

class DataFormEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        InitWindows();
        FillAdministrator(root.dir.path());
    }
    void TearDown() override {
        SetMessageboxSink(nullptr);
        // The Application object outlives the test, so the terminated state left by the closed
        // program is cleared for the next one.
        Application->ResetTerminated();
    }
    DataRoot root;
};

// Finds the button by its item number and handles the pending events, so that the effects of the
// click are in place when the caller checks them. A failed ASSERT leaves only this function, not
// the calling test.
void Click(TActionToolBar* bar, int item) {
    auto* b = qobject_cast<QAbstractButton*>(bar->ButtonOf(item));
    ASSERT_NE(b, nullptr) << "toolbar item " << item;
    b->click();
    QApplication::processEvents();
}

TEST_F(DataFormEndToEnd, APartnerFormFollowsTheToolbarAndTheFunctionKeys) {
    // typed is handed to the login helper by reference and carries its progress from one timer
    // tick to the next.
    bool typed = false, done = false;
    std::vector<AnsiString> boxes;
    // Answers any box with 1 so that none can hold up the run; the test expects that none appears.
    SetMessageboxSink([&](TFormMessagebox& box) {
        boxes.push_back(box.labTitle->Caption());
        return 1;
    });
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [&, timer] {
        if (AwaitMainWindowAfterLogin(typed)) return;
        // Stopped before anything else, because the processEvents calls below would otherwise let
        // the timer fire again and start the same steps inside themselves. It is deleted later
        // since its own signal is still being handled.
        timer->stop();
        timer->deleteLater();
        TQZForm* main = QZForm;
        main->SetBounds(main->Left(), main->Top(), 1280, 800);
        QApplication::processEvents();

        // The command object opens the form once, as a maximized MDI child.
        CreateFormFunc open(main, &Partners, new FormCreator<PartnerForm>, true, true, true);
        PtrHandle none;
        open.Execute(none);
        QApplication::processEvents();
        ASSERT_NE(Partners, nullptr);
        PartnerForm* f = Partners;
        // The second run finds Partners already set, so the child count stays at 1.
        open.Execute(none);
        EXPECT_EQ(main->MDIChildCount(), 1);
        EXPECT_EQ(f->FormStyle(), fsMDIChild);
        EXPECT_EQ(f->WindowState(), wsMaximized);
        EXPECT_TRUE(f->headerPanel->Visible()) << "the caption header of a maximized module form";
        EXPECT_EQ(main->formCenter->activeConnector(), f->getConnector());
        ASSERT_EQ(main->WindowListItem->Count(), 1);
        EXPECT_EQ(main->WindowListItem->Items(0)->Action->Caption, "&1 - Partnerek");
        EXPECT_EQ(main->btnModebox->Caption(), "Módosít"_a);

        // The record toolbar: the moves run on the form's data source.
        Click(main->RecToolBar, 8);
        EXPECT_EQ(f->data->RecNo(), 2);
        Click(main->RecToolBar, 9);
        EXPECT_EQ(f->data->RecNo(), 3);
        // The function keys, from the focused edit.
        f->name->SetFocus();
        QApplication::processEvents();
        // The keys go to the edit's widget, so this also shows that the focused control does not
        // swallow them. Ctrl+F7 returns from record 3 to 1, and F8 steps on to 2.
        QTest::keyClick(f->name->Widget(), Qt::Key_F7, Qt::ControlModifier);
        EXPECT_EQ(f->data->RecNo(), 1);
        QTest::keyClick(f->name->Widget(), Qt::Key_F8);
        EXPECT_EQ(f->data->RecNo(), 2);

        // F3 starts a new partner, F2 saves it through the form's own slot.
        QTest::keyClick(f->name->Widget(), Qt::Key_F3);
        EXPECT_EQ(f->getMode(), fmNew);
        EXPECT_EQ(main->btnModebox->Caption(), "Új"_a);
        EXPECT_EQ(main->btnStatebox->Caption(), "Változott"_a);
        f->code->SetFocus();
        QTest::keyClicks(f->code->Widget(), "P00004");
        // Leaving the code edit hands its text over to the field before the name is typed.
        f->name->SetFocus();
        QTest::keyClicks(f->name->Widget(), "Delta Kft.");
        // Pressed while the name edit still has the focus, so the save must also take in text that
        // no change of focus has handed over yet.
        QTest::keyClick(f->name->Widget(), Qt::Key_F2);
        QApplication::processEvents();
        EXPECT_EQ(f->saves, 1);
        // Three starting rows and the one new partner; being appended, it is the row that Last
        // finds.
        EXPECT_EQ(f->data->RecordCount(), 4);
        f->data->Last();
        EXPECT_EQ(f->data->FieldByName("nev")->AsString(), "Delta Kft.");
        EXPECT_EQ(main->labStatusMessage->Caption(), "Az adatok rögzítése sikerült."_a);
        EXPECT_EQ(main->btnStatebox->Caption(), "Eredeti");
        EXPECT_EQ(main->labStatusMessage->Font().Color(), 0x008000);

        // The message log below, and the pictures.
        main->btnMessages->Click();
        QApplication::processEvents();
        EXPECT_TRUE(main->panMessages->Visible());
        EXPECT_GT(main->messageLog->RecordCount(), 0);
        EXPECT_TRUE(f->headerPanel->Visible()) << "the smaller free area keeps the form maximized";
        SaveScreenshot(main->WindowWidget(), "e2e_mainwindow_dataform");
        SaveScreenshot(main->StatusBar->Widget(), "e2e_statusbar");
        SaveScreenshot(main->panMessages->Widget(), "e2e_messagelog");

        // Closing the window closes the form first.
        main->Close();
        // Shows that the callback reached its end; a program that stopped earlier, for instance
        // during the login, could still return 0.
        done = true;
    });
    timer->start(20);
    // The timer has to be running by now, since this call returns only after the callback has
    // closed the main window.
    EXPECT_EQ(RunProgram(AnsiString(root.CommandLine("-sys_modules=dkmsys -window=1280x800"))), 0);
    EXPECT_TRUE(done);
    EXPECT_EQ(Partners, nullptr);
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].c_str());
}

}  // namespace
