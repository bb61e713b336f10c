// The supervision front: every function index with and without a select request, for users of
// the levels 1, 15 and 63 with the rights switch on and off; the program defaults; the default
// rows of the system parameters; the module's singleton and its texts.
#include <QApplication>

#include "fixture.h"
#include "platform/sys/literal.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/param/paramcds.h"
#include "tervix/db/engine/rdmlocks.h"
#include "tervix/db/records/param.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/framework/services/dynamodule.h"
#include "tervix/modules/felugyelet/adatmentesform.h"
#include "tervix/modules/felugyelet/cegform.h"
#include "tervix/modules/felugyelet/convtvv6form.h"
#include "tervix/modules/felugyelet/felhasznaloform.h"
#include "tervix/modules/felugyelet/felugyeletmenuform.h"
#include "tervix/modules/felugyelet/lightconvform.h"
#include "tervix/modules/felugyelet/rendszerkarbantartform.h"
#include "tervix/modules/felugyelet/beallitasokform.h"
#include "tervix/modules/felugyelet/felugyeletmsg.h"
#include "tervix/modules/felugyelet/jelszoform.h"
#include "tervix/services/DBWParam.h"

namespace {

// One combination to try; GetParam gives the index, and the loops of the test supply the rest.
struct FrontCase {
    int index;
    bool select;
    int level;
    bool rightsOn;
};

// What a call must show: the box kind (empty: none) and the window that opens (empty: none).
struct FrontOutcome {
    std::string box;
    std::string window;
    // The return value of CallFunc. A refused call still counts as called; false is for an index
    // that the front does not know.
    bool called;
};

// The expected table, written out independently of the front's own code. The order of the checks
// matters: a refusal is decided before the select request is looked at, so a select without the
// right still shows the box.
FrontOutcome Expected(const FrontCase& c) {
    // Switching the rights off lifts this check. With the rights on, level 1 is refused while 15
    // and 63 pass.
    const bool right8 = !c.rightsOn || c.level > 6;
    // Not affected by the switch: with the rights off, level 1 may open the company window (index
    // 0) but is still refused the users window (index 2).
    const bool admin = c.level >= 63;
    switch (c.index) {
        case 0:
            if (!right8) return {"accessDenied", "", true};
            // With a select request the call succeeds without a box and without one of the watched
            // windows.
            return {"", c.select ? "" : "company", true};
        case 2:
            if (!right8 || !admin) return {"accessDenied", "", true};
            return {"", c.select ? "" : "users", true};
        // These answer "notImplemented" to every level, so no right is looked at.
        case 3: case 5: case 6: case 10: case 11: return {"notImplemented", "", true};
        // Unlike index 0, this one and index 7 open their window for a select request too.
        case 4: return right8 ? FrontOutcome{"", "parameters", true} : FrontOutcome{"accessDenied", "", true};
        case 7: return right8 ? FrontOutcome{"", "password", true} : FrontOutcome{"accessDenied", "", true};
        case 8:
            if (!right8) return {"accessDenied", "", true};
            return {"", c.select ? "" : "backup", true};
        // Index 15 and 16 ask for the level alone; with the rights off, level 15 is still refused.
        case 15: return admin ? FrontOutcome{"", "light", true} : FrontOutcome{"accessDenied", "", true};
        case 16: return admin ? FrontOutcome{"", "upgrade", true} : FrontOutcome{"accessDenied", "", true};
        case 17:
            if (!right8) return {"accessDenied", "", true};
            return {"", c.select ? "" : "maintenance", true};
        // Known indexes without a visible effect: the call is accepted, and neither a box nor a
        // window follows.
        case 1: case 9: case 12: case 13: case 14: case 18: return {"", "", true};
        case 24: return {"", "", true};
        default: return {"", "", false};
    }
}

std::vector<int> AllIndexes() {
    std::vector<int> out;
    for (int i = 0; i <= 18; ++i) out.push_back(i);
    // Index 24 lies apart from the run 0 to 18. The values -1 and 19 are unknown to the front and
    // test the refusal just outside both ends of that run, which makes 22 rows.
    for (int i : {24, -1, 19}) out.push_back(i);
    return out;
}

std::string IndexName(const ::testing::TestParamInfo<int>& info) {
    // A test name may hold just letters, digits and underscores, so -1 cannot appear as it is: it
    // becomes "minus1", and 24 becomes "f24".
    return info.param < 0 ? std::string("minus1") : "f" + std::to_string(info.param);
}

// One row per function index; each row runs the index with and without a select request, for
// the levels 1, 15 and 63, with the rights switch on and off.
void SaveScreenshotAfterRun(TRendszerKarbantartForm* form) {
    // Fills the list of functions again, which the calling test has emptied, so that the picture
    // shows it.
    form->runFrames();
    SaveScreenshot(form->WindowWidget(), "supervision_maintenance");
}

// The index is the test parameter, so a failing function shows up as its own test. The other 2 x 3
// x 2 = 12 combinations run inside it.
class FrontTable : public FelugyeletFixture, public ::testing::WithParamInterface<int> {};

TEST_P(FrontTable, OpensShowsOrRefuses) {
    Start();
    for (bool select : {false, true})
        for (int level : {1, 15, 63})
            for (bool on : {true, false}) {
                const FrontCase c{GetParam(), select, level, on};
                SCOPED_TRACE((select ? "select" : "plain") + std::string(" level ") + std::to_string(level) +
                             (on ? " rights on" : " rights off"));
                // Level and switches are set before the module is started again, so that it begins
                // with them. The old module is reset first because there is just one instance.
                rights.level = level;
                SetSwitches(on);
                module.reset();
                Start();
                // Emptied after the start, so that just the boxes of the call itself are counted.
                boxes.boxes.clear();
                DKYOperationParam request;
                request.select = select ? 1 : 0;
                void* argument = select ? &request : nullptr;
                // This function takes a string and not a request, so the argument is replaced in
                // the select rounds too.
                if (c.index == 24) argument = const_cast<char*>("Nyomtato");
                const FrontOutcome want = Expected(c);
                // the modal password window is given up as soon as it shows
                std::string window;
                // CallFunc does not return while the password window is modal, so the window must
                // be closed from within its own event loop. For the other indexes the shot fires
                // in processEvents below, finds no password window and changes nothing. It must
                // fire within this round, as it refers to the local `window`.
                QTimer::singleShot(0, [&] {
                    if (JelszoForm) window = "password", JelszoForm->SetModalResult(mrCancel);
                });
                EXPECT_EQ(Front().CallFunc(c.index, argument), want.called);
                QApplication::processEvents();
                if (FelhasznaloForm) window = "users";
                if (CegForm) window = "company";
                if (RendszerKarbantartForm) window = "maintenance";
                if (AdatmentesForm) window = "backup";
                // Deleting null is harmless, so no check is needed. The next round relies on the
                // global pointers being null again, or it would report a window left over from
                // this one.
                delete AdatmentesForm;
                if (BeallitasokForm) window = "parameters";
                delete BeallitasokForm;
                if (ConvTVv6Form) window = "upgrade";
                delete ConvTVv6Form;
                if (LightConvForm) window = "light";
                delete LightConvForm;
                delete FelhasznaloForm;
                delete CegForm;
                delete RendszerKarbantartForm;
                EXPECT_EQ(window, want.window);
                const std::vector<std::string> kinds = BoxKinds();
                // The message part is evaluated on failure alone, so front() is not called on an
                // empty list.
                if (want.box.empty()) EXPECT_TRUE(kinds.empty()) << kinds.front();
                else EXPECT_EQ(kinds, std::vector<std::string>{want.box});
            }
}

INSTANTIATE_TEST_SUITE_P(Felugyelet, FrontTable, ::testing::ValuesIn(AllIndexes()), IndexName);

// The front keeps one window per function. A second call must return the same object and leave its
// contents alone.
TEST_F(FelugyeletFixture, ASecondCallBringsTheOpenWindowForwardAndRunsNoFramesAgain) {
    Start();
    ASSERT_TRUE(Front().CallFunc(ffRendszerKarbantartas, nullptr));
    ASSERT_NE(RendszerKarbantartForm, nullptr);
    TRendszerKarbantartForm* first = RendszerKarbantartForm;
    // One frame is registered, so one row is listed. Its page exists, but the tab stays hidden
    // because the list does the choosing.
    EXPECT_EQ(first->funcList->RecordCount(), 1);
    EXPECT_EQ(first->funcList->FieldByName("nev")->AsString(), "Cég adat javítása"_a);
    EXPECT_FALSE(first->pageFunc.Page(0).sheet->TabVisible());
    first->funcList->EmptyDataSet();  // a second run of the frames would list the frame again
    ASSERT_TRUE(Front().CallFunc(ffRendszerKarbantartas, nullptr));
    EXPECT_EQ(RendszerKarbantartForm, first);
    EXPECT_EQ(first->funcList->RecordCount(), 0) << "the frames ran once";
    SaveScreenshotAfterRun(first);
    delete RendszerKarbantartForm;

    for (int index : {ffCegek, ffFelhasznalok}) {
        ASSERT_TRUE(Front().CallFunc(index, nullptr));
        // The two windows have different types, so they are compared as plain addresses.
        void* opened = index == ffCegek ? static_cast<void*>(CegForm) : static_cast<void*>(FelhasznaloForm);
        ASSERT_NE(opened, nullptr) << index;
        ASSERT_TRUE(Front().CallFunc(index, nullptr));
        EXPECT_EQ(index == ffCegek ? static_cast<void*>(CegForm) : static_cast<void*>(FelhasznaloForm), opened) << index;
    }
    delete CegForm;
    delete FelhasznaloForm;
}

TEST_F(FelugyeletFixture, TheWindowsApplyTheCallersRequestOrModify) {
    Start();
    DKYOperationParam fresh;
    fresh.mode = fmNew;
    // The cast gives both list entries one type; a bare nullptr beside a pointer would not compile
    // here.
    for (DKYOperationParam* request : {static_cast<DKYOperationParam*>(nullptr), &fresh}) {
        // Without a request the window opens for changing a record; with one it takes the mode of
        // the request.
        const int want = request ? fmNew : fmModify;
        ASSERT_TRUE(Front().CallFunc(ffCegek, request));
        ASSERT_NE(CegForm, nullptr);
        EXPECT_EQ(CegForm->getMode(), want);
        ASSERT_TRUE(Front().CallFunc(ffFelhasznalok, request));
        ASSERT_NE(FelhasznaloForm, nullptr);
        EXPECT_EQ(FelhasznaloForm->getMode(), want);
        // Left open, the windows would just be brought forward in the next round and keep the mode
        // of this one.
        delete CegForm;
        delete FelhasznaloForm;
    }
}

// ---- program defaults ---------------------------------------------------------------------------

class ProgramDefs : public FelugyeletFixture {
protected:
    AnsiString Param1() {
        AnsiString v;
        // Number 1 of group 0, the printer. The answer is empty if the row is missing, since the
        // status is not looked at.
        DMod().GetParam()->GetParamStr(v, 0, 1, false);
        return v;
    }
    int VevoCount() {
        int n = 0;
        // A status of 0 means that the move reached a record, so an empty table ends the loop at
        // once and gives 0.
        for (int s = SystemDb()->recFirst(dbrec::biltosys::VEVO); s == 0; s = SystemDb()->recNext()) ++n;
        return n;
    }
    vevo_rec Vevo() {
        vevo_rec r{};
        // Reads the first record, so a test makes sure beforehand that there is exactly one.
        EXPECT_EQ(SystemDb()->recFirst(dbrec::biltosys::VEVO), 0);
        EXPECT_EQ(SystemDb()->recRead(r), 0);
        return r;
    }
    // The installation's registered number and name in the module's parameter file (CP1250).
    void WriteCfg() { dir.Write("cfg/felugyelet.cfg", ("regszam=4711\nregnev=Kovács Bt.\n"_a).str()); }
};

TEST_F(ProgramDefs, ThePrinterReplacesOnlyTheSystemDefault) {
    struct Row {
        const char* stored;
        const char* after;
    };
    // The system default is recognised in both spellings, and an empty value counts as unset. A
    // printer chosen by the user, here "HP", must survive the call.
    const Row rows[] = {{"rendszer", "HP LaserJet"}, {"RENDSZER", "HP LaserJet"}, {"", "HP LaserJet"}, {"HP", "HP"}};
    Start();
    for (const Row& r : rows) {
        ASSERT_EQ(DMod().GetParam()->SetParamStr(r.stored, 0, 1, true), 0) << r.stored;
        EXPECT_TRUE(Front().CallFunc(ffSetProgramDefs, const_cast<char*>("HP LaserJet"))) << r.stored;
        EXPECT_EQ(Param1(), r.after) << r.stored;
    }
}

// Three stages: no record, so one is made; that record is then filled with other values; after a
// restart with a parameter file, the same record is written over and no second one is added.
TEST_F(ProgramDefs, TheRegisteredUserIsCreatedThenOverwrittenInNumberAndName) {
    Start();
    ASSERT_EQ(VevoCount(), 0);
    ASSERT_TRUE(Front().SetProgramDefs("P"));
    ASSERT_EQ(VevoCount(), 1);
    vevo_rec r = Vevo();
    EXPECT_EQ(Val(r.vevokod), 0) << "no installation setting: number 0, empty name";
    EXPECT_STREQ(r.vevonev, "");

    // an existing record keeps its other bytes
    ASSERT_TRUE(session->beginTrans("t"));
    // recWrite writes the current record, so the position has to be set first.
    ASSERT_EQ(SystemDb()->recFirst(dbrec::biltosys::VEVO), 0);
    r.vevokod = 9;
    std::strcpy(r.vevonev, "Régi név"_a.c_str());
    // A pattern that a record rebuilt from zeros would not have; finding it later proves that the
    // old record was changed in place.
    std::memset(r.toltelek55, 0x5A, sizeof r.toltelek55);
    ASSERT_EQ(SystemDb()->recWrite(&r), 0);
    ASSERT_TRUE(session->commitTrans());
    // The parameter file has to be in place before the module starts, hence the order reset,
    // write, start.
    module.reset();
    WriteCfg();
    Start();
    ASSERT_TRUE(Front().SetProgramDefs("P"));
    ASSERT_EQ(VevoCount(), 1);
    r = Vevo();
    EXPECT_EQ(Val(r.vevokod), 4711);
    EXPECT_STREQ(r.vevonev, "Kovács Bt."_a.c_str());
    for (unsigned char b : r.toltelek55) ASSERT_EQ(b, 0x5A);
}

TEST_F(ProgramDefs, ALockOfAnotherUserRefusesAndWritesNothing) {
    Start();
    DKYSession other;
    other.setup(root.c_str(), "", "INTERNAL");
    // Keeps the second session from pausing long if it meets a busy database.
    other.busyRetryPauseMs = 1;
    ASSERT_TRUE(other.open());
    RDMDb* theirs = other.openModuleDb(0, 0);
    ASSERT_NE(theirs, nullptr);
    RDMLocks held;
    held.reset(theirs);
    // A write lock on this one record type is enough to make SetProgramDefs give up and answer
    // false.
    held.add('w', dbrec::biltosys::VEVO);
    ASSERT_TRUE(theirs->lock(held));
    EXPECT_FALSE(Front().SetProgramDefs("P"));
    // The lock is released and the other session closed before the count, which then shows that
    // the refused call left no record behind.
    theirs->unlock(held);
    other.closeAll();
    other.close();
    EXPECT_EQ(VevoCount(), 0);
}

TEST_F(ProgramDefs, AnEmptySystemGroupGetsItsDefaultRowsOnce) {
    // the prepared root's parameter database has no row of group 0
    Start();
    TDBWParamCDS rows(nullptr);
    rows.CreateDataSet();
    // Lets the service write the rows it reads into the in-memory data set, where they can be
    // counted.
    CDSRecStore<str50param_rec, dbrec::param::STR50PARAM> store(&rows);
    ASSERT_EQ(DMod().GetParam()->ReadParamok(store, 0), 0);
    // The rows come from starting the module: the test itself has written none before this point.
    ASSERT_EQ(rows.RecordCount(), 18);
    AnsiString v;
    DMod().GetParam()->GetParamStr(v, 0, 1, false);
    EXPECT_EQ(v, "rendszer");
    // Starts at 0, so a parameter that could not be read would not pass for the expected value.
    int code = 0;
    DMod().GetParam()->GetParamInt(code, 0, 13, false);
    EXPECT_EQ(code, 0x80);
    DMod().GetParam()->GetParamInt(code, 0, 18, false);
    EXPECT_EQ(code, 0x7a);
    // a group with a row gets nothing more
    ASSERT_EQ(DMod().GetParam()->SetParamStr("HP", 0, 1, true), 0);
    // The check for an empty group runs at the start of the module, so a second start is needed to
    // show that it adds nothing.
    module.reset();
    Start();
    // Emptied so that the 18 below counts the rows of the second read alone.
    rows.EmptyDataSet();
    ASSERT_EQ(DMod().GetParam()->ReadParamok(store, 0), 0);
    EXPECT_EQ(rows.RecordCount(), 18);
    DMod().GetParam()->GetParamStr(v, 0, 1, false);
    // The changed printer is still there, so the second start did not write the defaults over it.
    EXPECT_EQ(v, "HP");
}

// ---- module ---------------------------------------------------------------------------------------

TEST_F(FelugyeletFixture, TheSingletonLivesFromTheFactoryCallToItsDeletion) {
    RegisterFelugyeletModule();
    // Registering makes the module known by name but creates none; the instance appears with
    // CreateStaticModule below.
    EXPECT_EQ(GetFelugyeletGuiModule(), nullptr);
    DynaModule* slot = nullptr;
    ASSERT_TRUE(CreateStaticModule(&slot, "felugyelet", "felugyelet", 0));
    ASSERT_NE(slot, nullptr);
    // The slot holds a pointer to a base, whose address can differ from that of the whole object,
    // so it is cast down before the addresses are compared.
    EXPECT_EQ(static_cast<void*>(GetFelugyeletGuiModule()), static_cast<void*>(dynamic_cast<FelugyeletGuiModule*>(slot)));
    EXPECT_EQ(slot->Name(), "felugyelet");
    ReleaseModule(slot, nullptr);
    EXPECT_EQ(GetFelugyeletGuiModule(), nullptr);
    // Another module's accessor stays null, because that module was not created here.
    EXPECT_EQ(GetTorzsGuiModule(), nullptr);
}

TEST_F(FelugyeletFixture, TextsComeFromTheTextFileThenTheTable) {
    // Asked before Start, so the answer comes from the built-in table.
    EXPECT_STREQ(FelugyeletMsg("felugyeletmsg_egyetlen_ceg_torlese"), "Az egyetlen céget nem lehet törölni!"_cp);
    // A key that is not in the table gives null here, while GetText at the end of this test hands
    // the key itself back.
    EXPECT_EQ(FelugyeletMsg("FELUGYELETMSG_CEGEK"), nullptr);
    // Pos counts from 1, so the line break is the 60th character and the first line has 59.
    EXPECT_EQ(AnsiString(FelugyeletMsg("felugyeletmsg_unsafepwd_desc")).Pos("\n"), 60);
    Start();
    EXPECT_EQ(module->GetText("felugyeletmsg_main_menu"), "Felügyelet"_a);
    EXPECT_EQ(module->GetText("felugyeletmsg_nincs"), "felugyeletmsg_nincs");
}

TEST_F(FelugyeletFixture, NotificationsReleaseAndRemakeTheDataModule) {
    Start();
    ASSERT_NE(Front().GetDMod(), nullptr);
    EXPECT_NE(DMod().GetBiltosys(), nullptr);
    EXPECT_NE(DMod().GetParam(), nullptr);
    // The company code that the host carries in its login data, set to "1" by the fixture.
    EXPECT_EQ(DMod().GetCegkod(), 1);
    // Code 4 makes the module drop its data module and with it the use of the databases; code 5
    // makes a new one. Sending either twice must do no harm, so each is repeated.
    module->OnNotify(4, nullptr);
    EXPECT_EQ(Front().GetDMod(), nullptr);
    module->OnNotify(4, nullptr);
    EXPECT_EQ(Front().GetDMod(), nullptr);
    module->OnNotify(5, nullptr);
    TFelugyeletDMod* made = Front().GetDMod();
    ASSERT_NE(made, nullptr);
    module->OnNotify(5, nullptr);
    EXPECT_EQ(Front().GetDMod(), made) << "code 5 with a data module does nothing";
}

TEST_F(FelugyeletFixture, OnlyVariantSevenBuildsMenuAndNavigatorNode) {
    Start();
    UIModuleInfo* info = nullptr;
    module->GetModuleInfo(info);
    ASSERT_NE(info, nullptr);
    // With variant 6 the list is empty, but the front is there all the same.
    EXPECT_TRUE(info->functions.empty());
    EXPECT_EQ(info->front, &Front());
    // The variant is taken over when the module starts, so the old module goes before the context
    // is changed.
    module.reset();
    context.productVariant = 7;
    Start();
    module->GetModuleInfo(info);
    // The list holds the navigator node, which alone is checked for a visitor, then the menu
    // entries; the caption "-" is the usual mark of a separator line.
    ASSERT_EQ(info->functions.size(), 14u);
    EXPECT_NE(info->functions[0].visitor, nullptr);
    EXPECT_EQ(info->functions[0].caption, "Felügyelet"_a);
    EXPECT_EQ(info->functions[1].caption, "Cégek"_a);
    EXPECT_EQ(info->functions[5].caption, "-");
    EXPECT_EQ(info->functions.back().caption, "Karbantartás"_a);

    // the node opens the menu page; its links run the front's functions
    info->functions[0].visitor->activate();
    ASSERT_NE(FelugyeletMenuForm, nullptr);
    TFelugyeletMenuForm& page = *FelugyeletMenuForm;
    EXPECT_EQ(page.bindings.Count(), 11);
    // Emptied so that the box checked next can come from the click alone.
    boxes.boxes.clear();
    page.controlClick(page.FindComponent("labJogosultsag"));
    EXPECT_EQ(BoxKinds(), std::vector<std::string>{"notImplemented"});
    page.controlClick(page.FindComponent("labCeg"));
    EXPECT_NE(CegForm, nullptr) << "the link opens the own company window";
    delete CegForm;
    // Compared with the switch and not with a fixed value, so this holds whichever way the variant
    // sets switch 1. The second half of the test covers the case of the switch being off.
    EXPECT_TRUE(dynamic_cast<TControl*>(page.FindComponent("labSelectceg"))->Visible() ==
                module->Switches().IsOn(1));
    page.SetWindowState(wsMaximized);
    page.Show();
    SaveScreenshot(page.WindowWidget(), "supervision_menu_page");
    delete FelugyeletMenuForm;
    module.reset();
    SetSwitches(true, 1);
    Start();
    // The module is a new one, so the description is fetched again; the old pointer belonged to
    // the module that was reset.
    module->GetModuleInfo(info);
    info->functions[0].visitor->activate();
    ASSERT_NE(FelugyeletMenuForm, nullptr);
    // The button, the link, its description and its frame have to disappear together, or parts of
    // the entry would be left on the page.
    for (const char* name : {"btnSelectceg", "labSelectceg", "labSelectcegDesc", "shpSelectceg"})
        EXPECT_FALSE(dynamic_cast<TControl*>(FelugyeletMenuForm->FindComponent(name))->Visible()) << name;
    delete FelugyeletMenuForm;
}

}  // namespace
