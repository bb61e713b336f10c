// The operating parameters window on a company with all five modules loaded: loading, the named
// settings, saving per group (only what changed here, a page refused by another task's lock, a
// text too long for a parameter), the completion of missing parameters, in-place editing of the
// grids, the visibility of pages and groups, the cash customer and the window reached through the
// central menu.
#include <QApplication>
#include <QTableView>
#include <QLineEdit>
#include <QTest>

#include <map>

#include "fixture.h"
#include "platform/sys/codepage.h"
#include "platform/sys/literal.h"
#include "tests/casename.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/param/paramcds.h"
#include "tervix/db/engine/dbwriters.h"
#include "tervix/db/engine/rdmlocks.h"
#include "tervix/db/engine/recselector.h"
#include "tervix/db/engine/keymanip.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/records/param.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/modules/common/moduleshell.h"
#include "tervix/modules/felugyelet/beallitasokform.h"
#include "tervix/modules/keszlet/keszletmodule.h"
#include "tervix/modules/partner/partnermodule.h"
#include "tervix/modules/partner/partnerparams.h"
#include "tervix/modules/szamla/szamladmod.h"
#include "tervix/modules/szamla/szamlafront.h"
#include "tervix/modules/szamla/szamlamodule.h"
#include "tervix/modules/torzs/torzsmodule.h"
#include "tervix/services/DBWParam.h"
#include "vclkit/Gridhelper.h"
#include "vclkit/Qzdbedit.h"

namespace {

// The entry with number 0 closes the table, which SetModuleTable gets without a separate count.
const ModuleEntry kModules[] = {
    {103, "FEL", "felugyelet"}, {104, "TOR", "torzs"},   {105, "PAR", "partner"},
    {106, "SZA", "szamla"},     {111, "KES", "keszlet"}, {0, "", ""},
};

// The partner search in select mode: records the request and hands back a chosen code.
class FakePartnerFront : public UIModulePublics {
public:
    int getVersion() override { return 62; }
    // Records the request before kod is overwritten, so a test sees the code the window sent. It
    // reports success even with nothing chosen; an empty chosen then clears kod, as strncpy fills
    // the rest with zeros. A call without an argument is recorded with -1 and an empty code.
    bool CallFunc(int index, void* argument) override {
        auto* p = static_cast<PartnerKeresesFuncParams*>(argument);
        calls.push_back({index, p ? p->select : -1, p ? p->mode : -1, p ? std::string(p->kod) : std::string()});
        if (p) std::strncpy(p->kod, chosen.c_str(), sizeof p->kod - 1);
        return true;
    }
    struct Call {
        int index, select, mode;
        std::string kod;
    };
    std::vector<Call> calls;
    std::string chosen = "000042";
};

// Runs the window against real modules on the fixture's company, with the partner search replaced
// by a fake. A test sets the switches first if it needs them, then calls StartAll, changes stored
// parameters, and only then calls Open, because the window reads the groups as it opens. Parameter
// keys are group * 1000 + index, so group 6, index 11 is row 6011.
class ParametersTest : public FelugyeletFixture {
protected:
    void SetUp() override {
        FelugyeletFixture::SetUp();
        host->SetModuleTable(kModules);
        publics.Publish("partner", &partnerFront);
        context.publics = &publics;
        // Shortens the pause between retries, so a save refused by a lock ends quickly.
        session->busyRetryPauseMs = 1;
    }
    // The window goes first, as it works on the modules' data. The slots are emptied before the
    // module objects are destroyed, so nobody can reach a dead module through them, and the
    // modules go in the reverse order of StartAll.
    void TearDown() override {
        delete BeallitasokForm;
        QApplication::processEvents();
        SetGuiModuleInstance(GuiModuleSlot::Torzs, nullptr);
        SetGuiModuleInstance(GuiModuleSlot::Partner, nullptr);
        SetGuiModuleInstance(GuiModuleSlot::Szamla, nullptr);
        SetGuiModuleInstance(GuiModuleSlot::Keszlet, nullptr);
        keszlet.reset();
        szamla.reset();
        partner.reset();
        torzs.reset();
        FelugyeletFixture::TearDown();
    }
    // The supervision module and the four others, as the core loads them.
    void StartAll() {
        // Each module is put into its slot only after its Init has succeeded. The assertions
        // return from this helper alone, so a test goes on after a failure here. The supervision
        // module starts last, when the four slots are filled, and is then notified.
        torzs = std::make_unique<TorzsGuiModule>("torzs");
        ASSERT_TRUE(torzs->Init(context));
        SetGuiModuleInstance(GuiModuleSlot::Torzs, torzs.get());
        partner = std::make_unique<PartnerGuiModule>("partner");
        ASSERT_TRUE(partner->Init(context));
        SetGuiModuleInstance(GuiModuleSlot::Partner, partner.get());
        szamla = std::make_unique<SzamlaGuiModule>("szamla");
        ASSERT_TRUE(szamla->Init(context));
        SetGuiModuleInstance(GuiModuleSlot::Szamla, szamla.get());
        keszlet = std::make_unique<KeszletGuiModule>("keszlet");
        ASSERT_TRUE(keszlet->Init(context));
        SetGuiModuleInstance(GuiModuleSlot::Keszlet, keszlet.get());
        Start();
        module->OnNotify(1, nullptr);
    }
    TBeallitasokForm* Open() {
        EXPECT_TRUE(Front().CallFunc(ffParameterek, nullptr));
        QApplication::processEvents();
        EXPECT_NE(BeallitasokForm, nullptr);
        return BeallitasokForm;
    }
public:
    DBWParam& Param() { return *DMod().GetParam(); }
    // The stored rows of a group, by key.
    std::map<int, str50param_rec> Stored(int group) {
        // Reads through the service into a client dataset, so the rows come from the database and
        // not from the window's copies. The map is keyed by the full key, such as 6011, and keeps
        // the keys in ascending order.
        TDBWParamCDS rows(nullptr);
        if (!rows.Active()) rows.CreateDataSet();
        CDSRecStore<str50param_rec, dbrec::param::STR50PARAM> store(&rows);
        Param().ReadParamok(store, group);
        std::map<int, str50param_rec> out;
        for (rows.First(); !rows.Eof(); rows.Next()) {
            str50param_rec r{};
            rows.fieldsToRecord(&r);
            out[rows.kod->AsInteger()] = r;
        }
        return out;
    }
    int StoredInt(int group, int index) {
        // A value no parameter here has, so a read that leaves it untouched cannot pass for a
        // stored number.
        int v = -999;
        Param().GetParamInt(v, group, index, true);
        return v;
    }
    std::string StoredStr(int group, int index) {
        AnsiString v;
        Param().GetParamStr(v, group, index, true);
        return v.str();
    }
    // Writes one parameter row of any kind as the engine stores it.
    void StoreParam(int group, int index, int kind, const char* text) {
        // The value is given as text whatever the kind, for instance 20100305 for a whole number
        // or 2,25 for a decimal one. It is written by the service of the supervision module, so
        // StartAll must have run.
        TDBWParamCDS rows(nullptr);
        if (!rows.Active()) rows.CreateDataSet();
        str50param_rec r{};
        // InitParamRec takes the index before the group, the other way round than the helpers
        // here.
        InitParamRec(&r, index, group, kind, text, 0);
        rows.Append();
        rows.recordToFields(&r);
        rows.Post();
        CDSRecStore<str50param_rec, dbrec::param::STR50PARAM> store(&rows);
        ASSERT_EQ(Param().UpdateParam(store, true), 0);
    }
    void EraseGroup(int group) {
        // Covers the whole number range of the group, for example 6000 to 6999 for group 6, and
        // deletes in the engine without going through the service.
        TypedRecSelector<int32_t, dbrec::param::STR50PARAM, dbrec::param::K_STR50PARAM_KOD, ByteStructManipL> sel(
            group * 1000, group * 1000 + 999);
        DbRef ref;
        ref.erase(sel, true, nullptr, Param().GetParamDb());
    }
    void EraseParam(int group, int index) {
        const int key = group * 1000 + index;
        TypedRecSelector<int32_t, dbrec::param::STR50PARAM, dbrec::param::K_STR50PARAM_KOD, ByteStructManipL> sel(key,
                                                                                                                  key);
        DbRef ref;
        ref.erase(sel, true, nullptr, Param().GetParamDb());
    }
    // Clears the reason first, so a value from an earlier refused save is not read as that of this
    // one.
    bool Commit(TBeallitasokForm* form, int& reason) {
        reason = 0;
        return form->commitRec(reason);
    }
    // Changes one named setting as its control would.
    void SetSetting(TBeallitasokForm* form, const char* field, const Variant& value) {
        // Edit, the value and Post are the steps a data-aware control takes, so the form sees a
        // change in the same way. The change stays in the settings dataset until a commit.
        TClientDataSet* s = form->Settings();
        s->Edit();
        s->FieldByName(field)->SetValue(value);
        s->Post();
    }
    // Picks the shown errors out of the recorded form calls by their prefix; a test clears
    // formSlots.calls first when earlier ones must not count.
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const std::string& c : formSlots.calls)
            if (c.rfind("error ", 0) == 0) out.push_back(c);
        return out;
    }

    UIPublicsStore publics;
    FakePartnerFront partnerFront;
    std::unique_ptr<TorzsGuiModule> torzs;
    std::unique_ptr<PartnerGuiModule> partner;
    std::unique_ptr<SzamlaGuiModule> szamla;
    std::unique_ptr<KeszletGuiModule> keszlet;
};

// ---- loading ----------------------------------------------------------------------------------

// What one stored state shows after opening the window.
struct LoadCase {
    const char* name;
    // Runs after StartAll and before the window opens, since it needs the parameter service and
    // the window must still find what it stores.
    std::function<void(ParametersTest&)> prepare;
    std::function<void(TBeallitasokForm&)> check;
};

class Loading : public ParametersTest, public ::testing::WithParamInterface<LoadCase> {};

// The date cases cover numbers that cannot be shown as they are stored: 0 and 20101399, with its
// month 13, come up empty, while 20100305 survives the way to a date and back.
const LoadCase kLoadCases[] = {
    {"company without invoicing parameters",
     [](ParametersTest& t) { t.EraseGroup(6); },
     [](TBeallitasokForm& f) {
         EXPECT_EQ(f.PageDataSet(TBeallitasokForm::pgSzamla)->RecordCount(), 0);
         TClientDataSet* s = f.Settings();
         // With no rows of group 6, these settings stay null while a switch still gets a value, so
         // the two kinds need separate checks.
         for (const char* name : {"szamlaprec", "devszamlaprec", "adoarfolyamtipus", "szamlakelte"})
             EXPECT_TRUE(s->FieldByName(name)->IsNull()) << name;
         EXPECT_EQ(s->FieldByName("szamlanyomtato")->AsString(), "");
         EXPECT_FALSE(s->FieldByName("keszpmintkiegyenlitett")->AsBoolean());
         EXPECT_FALSE(s->FieldByName("keszpmintkiegyenlitett")->IsNull()) << "a missing switch is false";
         EXPECT_EQ(s->FieldByName("arprec")->AsInteger(), 2) << "the other groups are read";
     }},
    {"invoice date 0 shows empty",
     [](ParametersTest& t) { t.StoreParam(6, 20, kParamInteger, "0"); },
     [](TBeallitasokForm& f) { EXPECT_TRUE(f.Settings()->FieldByName("szamlakelte")->IsNull()); }},
    {"invalid invoice date shows empty",
     [](ParametersTest& t) { t.StoreParam(6, 20, kParamInteger, "20101399"); },
     [](TBeallitasokForm& f) { EXPECT_TRUE(f.Settings()->FieldByName("szamlakelte")->IsNull()); }},
    {"valid invoice date",
     [](ParametersTest& t) { t.StoreParam(6, 20, kParamInteger, "20100305"); },
     [](TBeallitasokForm& f) {
         EXPECT_EQ(DateToLong(f.Settings()->FieldByName("szamlakelte")->AsDateTime()), 20100305);
     }},
    {"key 1004 is number 4 of its group",
     [](ParametersTest&) {},
     [](TBeallitasokForm& f) {
         TDBWParamCDS* ds = f.PageDataSet(TBeallitasokForm::pgTorzs);
         ASSERT_TRUE(ds->FindKey({Variant(1004)}));
         EXPECT_EQ(ds->FieldByName("sorszam")->AsInteger(), 4);
         EXPECT_EQ(ds->FieldByName("nev")->AsString(), "Mennyiség pontossága"_a);
         EXPECT_EQ(ds->FieldByName("tipusnev")->AsString(), "Egész"_a);
         EXPECT_EQ(ds->FieldByName("modulnev")->AsString(), "Törzsadatok"_a);
     }},
    {"precision lists",
     [](ParametersTest&) {},
     [](TBeallitasokForm& f) {
         // Joins the codes of the box's list in list order; the walk leaves that list at its end.
         auto codes = [](TDBLookupComboBox* box) {
             TDataSet* ds = box->ListSource()->DataSet();
             std::string out;
             for (ds->First(); !ds->Eof(); ds->Next()) out += std::to_string(ds->FieldByName("kod")->AsInteger()) + " ";
             return out;
         };
         for (TDBLookupComboBox* b : {f.cbFtArPrec, f.cbDevArPrec, f.cbMennyPrec}) {
             EXPECT_EQ(codes(b), "0 1 2 3 4 ");
             EXPECT_EQ(b->DropDownRows(), 5);
         }
         for (TDBLookupComboBox* b : {f.cbSzamlaPrec, f.cbSzamlaDevPrec}) EXPECT_EQ(codes(b), "1 2 3 4 ");
         EXPECT_EQ(f.cbFtArPrec->Text(), "2 tizedes");
     }},
    {"negative stock 0 shows empty",
     [](ParametersTest& t) { t.StoreParam(7, 4, kParamInteger, "0"); },
     [](TBeallitasokForm& f) {
         // The stored 0 is kept in the field, but the lookup has no name for it, so the box is
         // blank.
         EXPECT_EQ(f.Settings()->FieldByName("negativkeszlet")->AsInteger(), 0);
         EXPECT_EQ(f.cbNegativKeszlet->Text(), "");
     }},
    {"negative stock 2 shows its name",
     [](ParametersTest& t) { t.StoreParam(7, 4, kParamInteger, "2"); },
     [](TBeallitasokForm& f) { EXPECT_EQ(f.cbNegativKeszlet->Text(), "Figyelmeztetés"_a); }},
};

TEST_P(Loading, ShowsTheStoredParameters) {
    StartAll();
    GetParam().prepare(*this);
    TBeallitasokForm* form = Open();
    ASSERT_NE(form, nullptr);
    GetParam().check(*form);
    EXPECT_EQ(form->getMode(), fmModify);
}

INSTANTIATE_TEST_SUITE_P(Parameters, Loading, ::testing::ValuesIn(kLoadCases),
                         [](const ::testing::TestParamInfo<LoadCase>& i) { return casename::Make(i.index, std::string(i.param.name)); });

TEST_F(ParametersTest, TheDataModulesCopiesAreFilledByTheLoad) {
    StartAll();
    // Stored after the modules have started, so a copy filled at their start would still hold the
    // old value.
    StoreParam(6, 11, kParamInteger, "3");
    TBeallitasokForm* form = Open();
    ASSERT_NE(form, nullptr);
    TDBWParamCDS* copy = szamla->Front()->GetDMod()->GetParamCDS();
    ASSERT_TRUE(copy->FindKey({Variant(6011)}));
    EXPECT_EQ(copy->egeszertek->AsInteger(), 3);
    EXPECT_EQ(DMod().GetParamCDS()->RecordCount(), form->PageDataSet(1)->RecordCount());
}

// ---- saving -----------------------------------------------------------------------------------

TEST_F(ParametersTest, ASaveOnACompanyWithoutInvoicingParametersAppendsTheNamedOnes) {
    StartAll();
    EraseGroup(6);
    TBeallitasokForm* form = Open();
    ASSERT_NE(form, nullptr);
    int reason = 0;
    ASSERT_TRUE(Commit(form, reason)) << reason;
    const std::map<int, str50param_rec> rows = Stored(6);
    std::vector<int> keys;
    for (const auto& [k, r] : rows) keys.push_back(k);
    // These are the rows behind named settings; others, such as 6010, exist only in the grid and
    // are not created by a save. The map gives the keys in order, so the lists can be compared
    // directly.
    EXPECT_EQ(keys, (std::vector<int>{6002, 6007, 6008, 6009, 6011, 6012, 6013, 6014, 6015, 6016, 6017, 6018, 6019,
                                      6020}));
    EXPECT_EQ(StoredInt(6, 20), 0) << "an empty invoice date is stored as 0";
    EXPECT_EQ(form->PageDataSet(TBeallitasokForm::pgSzamla)->RecordCount(), 14);
}

TEST_F(ParametersTest, ChangedSettingsAreStoredAndTheModulesWorkWithThemAtOnce) {
    StartAll();
    // Starts from a real date, so that clearing the field below is a change and the stored 0 is
    // not simply the old value.
    StoreParam(6, 20, kParamInteger, "20100305");
    TBeallitasokForm* form = Open();
    ASSERT_NE(form, nullptr);
    // These five changes touch all four pages: szamlaprec and szamlanyomtato are rows 6011 and
    // 6002, negativkeszlet is 7004, arprec 1002 and blokkport row 2 of group 0.
    SetSetting(form, "szamlaprec", Variant(3));
    SetSetting(form, "szamlanyomtato", Variant(AnsiString("Irodai lézer"_a)));
    SetSetting(form, "negativkeszlet", Variant(2));
    SetSetting(form, "arprec", Variant(4));
    SetSetting(form, "blokkport", Variant(AnsiString("LPT1")));
    form->Settings()->Edit();
    // Clear makes the field null, which is how the form holds no date; the save turns that null
    // into 0.
    form->Settings()->FieldByName("szamlakelte")->Clear();
    form->Settings()->Post();
    int reason = 0;
    ASSERT_TRUE(Commit(form, reason)) << reason;
    EXPECT_EQ(StoredInt(6, 11), 3);
    EXPECT_EQ(StoredStr(6, 2), "Irodai lézer"_a.str());
    EXPECT_EQ(StoredInt(7, 4), 2);
    EXPECT_EQ(StoredInt(1, 2), 4);
    EXPECT_EQ(StoredStr(0, 2), "LPT1");
    EXPECT_EQ(StoredInt(6, 20), 0) << "a cleared invoice date is stored as 0";
    EXPECT_EQ(form->getMode(), fmModify);
    // the modules' copies hold the saved values
    TDBWParamCDS* invoice = szamla->Front()->GetDMod()->GetParamCDS();
    // The copies are read without opening the window again or restarting a module, so the save
    // itself must have refreshed them.
    ASSERT_TRUE(invoice->FindKey({Variant(6011)}));
    EXPECT_EQ(invoice->egeszertek->AsInteger(), 3);
    TDBWParamCDS* stock = keszlet->Front()->GetDMod()->GetParamCDS();
    ASSERT_TRUE(stock->FindKey({Variant(7004)}));
    EXPECT_EQ(stock->egeszertek->AsInteger(), 2);
    TDBWParamCDS* master = torzs->Front()->GetDMod()->GetParamCDS();
    ASSERT_TRUE(master->FindKey({Variant(1002)}));
    EXPECT_EQ(master->egeszertek->AsInteger(), 4);
}

TEST_F(ParametersTest, ARowAnotherTaskChangedAndThisWindowDidNotTouchKeepsThatValue) {
    StartAll();
    // Both rows lie in the same group as szamlaprec, which this window does change. A save writing
    // the whole group back would restore 2 and 1 here and undo the other task's values.
    StoreParam(6, 12, kParamInteger, "2");
    StoreParam(6, 10, kParamInteger, "1");
    TBeallitasokForm* form = Open();
    ASSERT_NE(form, nullptr);
    // another task changes a named setting and a grid-only row after the load
    {
        DKYSession other;
        ASSERT_NE(OpenCompanyParamDb(other, root), nullptr);
        DBWParam theirs(&other);
        ASSERT_EQ(theirs.SetParamInt(4, 6, 12, true), 0);
        ASSERT_EQ(theirs.SetParamInt(3, 6, 10, true), 0);
        other.closeAll();
        other.close();
    }
    SetSetting(form, "szamlaprec", Variant(1));
    int reason = 0;
    ASSERT_TRUE(Commit(form, reason)) << reason;
    EXPECT_EQ(StoredInt(6, 11), 1);
    EXPECT_EQ(StoredInt(6, 12), 4) << "the other task's named setting";
    EXPECT_EQ(StoredInt(6, 10), 3) << "the other task's grid row";
}

TEST_F(ParametersTest, APageRefusedByAnotherTasksLockStopsTheSaveAfterTheGeneralPage) {
    StartAll();
    TBeallitasokForm* form = Open();
    ASSERT_NE(form, nullptr);
    // The old values serve twice: to pick a new value that differs, and to prove below that the
    // refused pages were not written. With arprec at 3 the new value is 4, otherwise 3.
    const int arprec = StoredInt(1, 2), szamlaprec = StoredInt(6, 11), negativ = StoredInt(7, 4);
    SetSetting(form, "blokkport", Variant(AnsiString("COM2")));
    SetSetting(form, "arprec", Variant(arprec == 3 ? 4 : 3));
    SetSetting(form, "szamlaprec", Variant(szamlaprec == 3 ? 4 : 3));
    SetSetting(form, "negativkeszlet", Variant(negativ == 3 ? 1 : 3));
    DKYSession other;
    RDMDb* theirs = OpenCompanyParamDb(other, root);
    ASSERT_NE(theirs, nullptr);
    RDMLocks held;
    held.reset(theirs);
    // A write lock on the parameter record type refuses this window's writing, whichever group it
    // belongs to.
    held.add('w', dbrec::param::STR50PARAM);
    std::vector<int> pages;
    // The hook runs before a page is written. Taking the lock only at the master data page lets
    // the general page go through, which puts the failure in the middle of the save.
    form->OnBeforePageSave = [&](int page) {
        pages.push_back(page);
        if (page == TBeallitasokForm::pgTorzs) {
            ASSERT_TRUE(theirs->lock(held));
        }
    };
    int reason = 0;
    EXPECT_FALSE(Commit(form, reason));
    EXPECT_EQ(reason, 5);
    theirs->unlock(held);
    other.closeAll();
    other.close();
    // The hook is not called for the invoice and stock pages, so the save stops at the first
    // refused one.
    EXPECT_EQ(pages, (std::vector<int>{TBeallitasokForm::pgGeneral, TBeallitasokForm::pgTorzs}));
    EXPECT_EQ(StoredStr(0, 2), "COM2") << "the general page stays written";
    EXPECT_EQ(StoredInt(1, 2), arprec);
    EXPECT_EQ(StoredInt(6, 11), szamlaprec);
    EXPECT_EQ(StoredInt(7, 4), negativ);
    EXPECT_EQ(form->getState(), esChanged) << "the window stays in edit state";
    TDBWParamCDS* invoice = szamla->Front()->GetDMod()->GetParamCDS();
    ASSERT_TRUE(invoice->FindKey({Variant(6011)}));
    EXPECT_EQ(invoice->egeszertek->AsInteger(), szamlaprec) << "no copy refreshed after a failed save";
    // a second save, with the lock gone, writes the rest
    form->OnBeforePageSave = nullptr;
    // The hook is removed first, as it would ask the closed session for the lock again. The form
    // still holds the unsaved pages as changed, so nothing has to be entered anew.
    ASSERT_TRUE(Commit(form, reason)) << reason;
    EXPECT_EQ(StoredInt(1, 2), arprec == 3 ? 4 : 3);
    EXPECT_EQ(StoredInt(6, 11), szamlaprec == 3 ? 4 : 3);
}

TEST_F(ParametersTest, APrinterNameLongerThanAParameterHoldsIsRefusedNamingTheSetting) {
    StartAll();
    TBeallitasokForm* form = Open();
    ASSERT_NE(form, nullptr);
    const std::string before = StoredStr(6, 2);
    // 51 characters, one more than the parameter holds; the 50 tried below is the longest that
    // fits.
    const AnsiString longName(std::string(51, 'P').c_str());
    SetSetting(form, "szamlanyomtato", Variant(longName));
    SetSetting(form, "szamlaprec", Variant(4));
    int reason = 0;
    formSlots.calls.clear();
    EXPECT_FALSE(Commit(form, reason));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("Számlazás nyomtató"_a.str()), std::string::npos) << Errors()[0];
    EXPECT_EQ(StoredStr(6, 2), before);
    EXPECT_NE(StoredInt(6, 11), 4) << "nothing of the save is written";
    EXPECT_EQ(form->getState(), esChanged);
    // 50 characters fit
    SetSetting(form, "szamlanyomtato", Variant(AnsiString(std::string(50, 'P').c_str())));
    ASSERT_TRUE(Commit(form, reason)) << reason;
    EXPECT_EQ(StoredStr(6, 2), std::string(50, 'P'));
}

TEST_F(ParametersTest, AModuleNotLoadedIsSkipped) {
    StartAll();
    // Empties the slot while the module object lives on: the window finds modules by slot, so this
    // is enough to count as not loaded.
    SetGuiModuleInstance(GuiModuleSlot::Keszlet, nullptr);
    TBeallitasokForm* form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->PageDataSet(TBeallitasokForm::pgKeszlet)->RecordCount(), 0) << "its group is not read";
    SetSetting(form, "szamlaprec", Variant(4));
    int reason = 0;
    EXPECT_FALSE(Commit(form, reason)) << "the stock group has no service to write it";
    EXPECT_EQ(reason, -4);
    // The stock page comes after the invoice page, so the invoice change is already stored when
    // the save is refused. Nothing is rolled back.
    EXPECT_EQ(StoredInt(6, 11), 4) << "the pages before it are written";
}

TEST_F(ParametersTest, NewSettingsAddTheMissingCatalogueRowsButNotTheMasterDataOnes) {
    StartAll();
    EraseGroup(6);
    // Single rows are missing in three groups and the whole of group 6, so the completion has to
    // fill both small gaps and an empty group; key 1001 belongs to the master data and must stay
    // missing.
    EraseParam(0, 9);
    EraseParam(7, 8);
    EraseParam(1, 1);
    TBeallitasokForm* form = Open();
    ASSERT_NE(form, nullptr);
    StoreParam(0, 10, kParamInteger, "7");  // another task's value of a row this window already read
    // Calls the button's handler directly. It works on the loaded datasets, and the rows reach the
    // database only with the commit further down.
    form->btnSyncClick(nullptr);
    EXPECT_EQ(form->PageDataSet(TBeallitasokForm::pgSzamla)->RecordCount(), 30);
    EXPECT_EQ(form->PageDataSet(TBeallitasokForm::pgGeneral)->RecordCount(), 18);
    EXPECT_EQ(form->PageDataSet(TBeallitasokForm::pgKeszlet)->RecordCount(), 8);
    EXPECT_FALSE(form->PageDataSet(TBeallitasokForm::pgTorzs)->FindKey({Variant(1001)})) << "master data untouched";
    TDBWParamCDS* general = form->PageDataSet(TBeallitasokForm::pgGeneral);
    ASSERT_TRUE(general->FindKey({Variant(9)}));
    // The added row carries a default value, 0x71, not an empty one.
    EXPECT_EQ(general->egeszertek->AsInteger(), 0x71);
    for (int page : {1, 4, 5}) EXPECT_TRUE(form->Marked(page)) << page;
    EXPECT_EQ(Stored(6).size(), 0u) << "nothing is stored before the save";
    int reason = 0;
    ASSERT_TRUE(Commit(form, reason)) << reason;
    EXPECT_EQ(Stored(6).size(), 30u);
    EXPECT_EQ(StoredInt(0, 9), 0x71);
    EXPECT_EQ(StoredInt(7, 8), 0);
    EXPECT_EQ(StoredInt(0, 10), 7) << "a row the completion did not add keeps another task's value";
    EXPECT_EQ(Stored(1).count(1001), 0u);
}

TEST_F(ParametersTest, NewAndDeleteChangeNothing) {
    StartAll();
    TBeallitasokForm* form = Open();
    ASSERT_NE(form, nullptr);
    const int rows = form->PageDataSet(4)->RecordCount();
    int reason = 0;
    // Returns true although it adds nothing, while deleting reports failure; the row counts show
    // that neither touches the data.
    EXPECT_TRUE(form->newRec());
    EXPECT_FALSE(form->deleteRec(reason));
    EXPECT_EQ(form->PageDataSet(4)->RecordCount(), rows);
    EXPECT_EQ(Stored(6).size(), static_cast<size_t>(rows));
}

// ---- in-place editing ------------------------------------------------------------------------

struct EditCase {
    const char* name;
    int page;
    // The number within the group; the test adds 7000 for the stock page and nothing for the
    // general one.
    int key;
    const char* typed;  // UTF-8
    bool accepted;
    std::function<void(TDBWParamCDS&)> checkRow;
    // Null for a case without a save, where the checks end at the row.
    std::function<void(ParametersTest&)> checkStored;
};

class InPlaceEditing : public ParametersTest, public ::testing::WithParamInterface<EditCase> {};

// Every refused text must leave the value the row had: 0x73 in the fixture's row 11, and 2,25 and
// 2009.12.31 in the two rows the test stores itself. Decimals use a comma, and whole numbers also
// accept hexadecimal, 0x71 being 7 * 16 + 1 = 113.
const EditCase kEditCases[] = {
    {"integer 12", 1, 9, "12", true, [](TDBWParamCDS& r) { EXPECT_EQ(r.egeszertek->AsInteger(), 12); },
     [](ParametersTest& t) { EXPECT_EQ(t.StoredInt(0, 9), 12); }},
    {"integer 0x71", 1, 10, "0x71", true, [](TDBWParamCDS& r) { EXPECT_EQ(r.egeszertek->AsInteger(), 113); },
     [](ParametersTest& t) { EXPECT_EQ(t.StoredInt(0, 10), 113); }},
    {"integer abc refused", 1, 11, "abc", false, [](TDBWParamCDS& r) { EXPECT_EQ(r.egeszertek->AsInteger(), 0x73); },
     [](ParametersTest& t) { EXPECT_EQ(t.StoredInt(0, 11), 0x73); }},
    {"number 1,5", 5, 100, "1,5", true, [](TDBWParamCDS& r) { EXPECT_DOUBLE_EQ(r.szamertek->AsFloat(), 1.5); },
     [](ParametersTest& t) { EXPECT_EQ(t.StoredStr(7, 100), "1,5"); }},
    {"number x refused", 5, 100, "x", false, [](TDBWParamCDS& r) { EXPECT_DOUBLE_EQ(r.szamertek->AsFloat(), 2.25); },
     nullptr},
    {"date 2010.03.05", 5, 101, "2010.03.05", true,
     [](TDBWParamCDS& r) { EXPECT_EQ(DateToLong(r.datumertek->AsDateTime()), 20100305); },
     [](ParametersTest& t) {
         TDBWParamCDS rows(nullptr);
         // A date parameter is stored in rogzitesido as a number, with year, month and day in one:
         // 20100305.
         EXPECT_EQ(t.Stored(7).at(7101).rogzitesido, 20100305);
     }},
    {"date 2010.02.30 refused", 5, 101, "2010.02.30", false,
     [](TDBWParamCDS& r) { EXPECT_EQ(DateToLong(r.datumertek->AsDateTime()), 20091231); }, nullptr},
    {"text", 1, 3, "Epson LX-300", true, [](TDBWParamCDS& r) { EXPECT_EQ(r.ertek->AsString(), "Epson LX-300"); },
     [](ParametersTest& t) { EXPECT_EQ(t.StoredStr(0, 3), "Epson LX-300"); }},
    {"text with accents", 1, 3, "Kódlap ű", true, [](TDBWParamCDS& r) { EXPECT_EQ(r.ertek->AsString(), "Kódlap ű"_a); },
     [](ParametersTest& t) { EXPECT_EQ(t.StoredStr(0, 3), "Kódlap ű"_a.str()); }},
};

TEST_P(InPlaceEditing, TheTypedValueIsParsedIntoTheRowAndStored) {
    const EditCase& c = GetParam();
    // Without this switch the general page has no visible tab and the detail panels stay hidden;
    // it has to be set before the window opens.
    SetSwitches(true, -1, 4);  // ParameterReszletek
    StartAll();
    StoreParam(7, 100, kParamNumber, "2,25");
    StoreParam(7, 101, kParamDate, "2009.12.31");
    TBeallitasokForm* form = Open();
    ASSERT_NE(form, nullptr);
    // A grid on a page that is not shown has no usable cell geometry, so the page is activated and
    // the events processed before the click.
    form->pageCfg->SetActivePage(c.page == 1 ? form->sheetGeneral : form->sheetKeszlet);
    QApplication::processEvents();
    TDBWParamCDS* ds = form->PageDataSet(c.page);
    const int key = (c.page == 1 ? 0 : 7000) + c.key;
    ASSERT_TRUE(ds->FindKey({Variant(key)}));
    QTableView* view = form->Grid(c.page)->View();
    // RecNo counts from 1 and the model's rows from 0; column 2 holds the value.
    const QRect cell = view->visualRect(view->model()->index(ds->RecNo() - 1, 2));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    const QString typed = QString::fromUtf8(c.typed);
    // Typing the first character opens the in-place editor, which can only be looked up after
    // that.
    QTest::keyClicks(view, typed.left(1));
    auto* editor = view->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(typed);  // the rest as typed (the test keyboard knows no accented letters)
    formSlots.calls.clear();
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    // Positions on the row again, since Return may have moved the dataset to another one.
    ASSERT_TRUE(ds->FindKey({Variant(key)}));
    c.checkRow(*ds);
    // Refused or accepted, the row must not stay in edit state; a refused text shows one error and
    // leaves the page unmarked.
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(Errors().size(), c.accepted ? 0u : 1u);
    EXPECT_EQ(form->Marked(c.page), c.accepted);
    if (!c.checkStored) return;
    int reason = 0;
    ASSERT_TRUE(Commit(form, reason)) << reason;
    c.checkStored(*this);
}

INSTANTIATE_TEST_SUITE_P(Parameters, InPlaceEditing, ::testing::ValuesIn(kEditCases),
                         [](const ::testing::TestParamInfo<EditCase>& i) { return casename::Make(i.index, std::string(i.param.name)); });

// The dark pixels inside the check box drawn in the value cell of a row (a tick has some).
int TickPixels(TBeallitasokForm* form, int page, int row) {
    QTableView* view = form->Grid(page)->View();
    QApplication::processEvents();
    const QImage image = view->viewport()->grab().toImage();
    const QRect cell = view->visualRect(view->model()->index(row, 2));
    int dark = 0;
    const QPoint c = cell.center();
    // Counts in the 9 by 9 pixels around the centre of the cell, an area kept inside the box's
    // frame so that the frame's own dark lines do not count.
    for (int x = c.x() - 4; x <= c.x() + 4; ++x)
        for (int y = c.y() - 4; y <= c.y() + 4; ++y)
            if (QColor(image.pixel(x, y)).lightness() < 110) ++dark;
    return dark;
}

TEST_F(ParametersTest, AClickOnASwitchsValueInvertsItAndMarksThePageAClickOnItsNameDoesNothing) {
    SetSwitches(true, -1, 4);
    StartAll();
    TBeallitasokForm* form = Open();
    ASSERT_NE(form, nullptr);
    form->pageCfg->SetActivePage(form->sheetKeszlet);
    QApplication::processEvents();
    TDBWParamCDS* ds = form->PageDataSet(TBeallitasokForm::pgKeszlet);
    ASSERT_TRUE(ds->FindKey({Variant(7006)}));
    const bool before = ds->boolertek->AsBoolean();
    const int row = ds->RecNo() - 1;
    QTableView* view = form->Grid(TBeallitasokForm::pgKeszlet)->View();
    const int ticksBefore = TickPixels(form, TBeallitasokForm::pgKeszlet, row);
    // Column 1 is the name, column 2 the switch; the name is clicked first, when a wrong inversion
    // would still show against the starting value.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(row, 1)).center());
    QApplication::processEvents();
    ASSERT_TRUE(ds->FindKey({Variant(7006)}));
    EXPECT_EQ(ds->boolertek->AsBoolean(), before) << "the name cell";
    EXPECT_FALSE(form->Marked(TBeallitasokForm::pgKeszlet));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(row, 2)).center());
    QApplication::processEvents();
    ASSERT_TRUE(ds->FindKey({Variant(7006)}));
    EXPECT_EQ(ds->boolertek->AsBoolean(), !before);
    EXPECT_TRUE(form->Marked(TBeallitasokForm::pgKeszlet));
    const int ticksAfter = TickPixels(form, TBeallitasokForm::pgKeszlet, row);
    // The starting value depends on the fixture, so both checks are tied to it: no dark pixels if
    // the switch was off before, and none after the click if it was on.
    EXPECT_EQ(ticksBefore == 0, !before);
    EXPECT_EQ(ticksAfter == 0, before) << "the drawn box follows the value";
    // a switch whose value field is empty is drawn unticked
    ds->Edit();
    // Clear gives a null, which is neither true nor false; the drawing must treat it like false.
    ds->boolertek->Clear();
    ds->Post();
    EXPECT_EQ(TickPixels(form, TBeallitasokForm::pgKeszlet, row), 0);
    // the switch row of the saved grid reaches the database
    int reason = 0;
    ds->Edit();
    ds->boolertek->SetAsBoolean(true);
    ds->ertek->SetAsString(ds->boolertek->AsString());
    ds->Post();
    SetSetting(form, "eladascsakpartnerrel", Variant(true));
    ASSERT_TRUE(Commit(form, reason)) << reason;
    bool stored = false;
    Param().GetParamBool(stored, 7, 6, true);
    EXPECT_TRUE(stored);
}

// ---- visibility ---------------------------------------------------------------------------------

struct VisibilityCase {
    const char* name;
    int off;  // switch turned off (-1 none)
    int on;   // switch turned on (-1 none)
    std::vector<std::string> tabs;  // UTF-8
    std::function<void(TBeallitasokForm&)> check;
};

class Visibility : public ParametersTest, public ::testing::WithParamInterface<VisibilityCase> {};

// Lists the captions of the pages whose tab is visible, in tab order. Captions are held in the
// program's code page and turned into UTF-8 here to compare with the literals below.
std::vector<std::string> Tabs(TBeallitasokForm& f) {
    std::vector<std::string> out;
    for (int i = 0; i < f.pageCfg->PageCount(); ++i)
        if (f.pageCfg->Pages(i)->TabVisible()) out.push_back(sys::ToUtf8(f.pageCfg->Pages(i)->Caption().view()));
    return out;
}

// The two lists differ in the general grid page, which shows up only with switch 4 on.
const std::vector<std::string> kThreeTabs = {"Működés", "Számlázás", "Készletkezelés"};
const std::vector<std::string> kFourTabs = {"Működés", "Általános", "Számlázás", "Készletkezelés"};

// Each switch is tried both off and on, so a case does not depend on what the fixture sets by
// default.
const VisibilityCase kVisibilityCases[] = {
    {"details off", 4, -1, kThreeTabs,
     [](TBeallitasokForm& f) {
         EXPECT_FALSE(f.panSzamlaReszletek->Visible());
         EXPECT_FALSE(f.panKeszletReszletek->Visible());
     }},
    {"details on", -1, 4, kFourTabs,
     [](TBeallitasokForm& f) {
         EXPECT_TRUE(f.panSzamlaReszletek->Visible());
         EXPECT_TRUE(f.panKeszletReszletek->Visible());
     }},
    {"character printing off", 6, -1, kThreeTabs, [](TBeallitasokForm& f) { EXPECT_FALSE(f.grpKarakteres->Visible()); }},
    {"character printing on", -1, 6, kThreeTabs, [](TBeallitasokForm& f) { EXPECT_TRUE(f.grpKarakteres->Visible()); }},
    {"label printing off", 5, -1, kThreeTabs, [](TBeallitasokForm& f) { EXPECT_FALSE(f.grpCimke->Visible()); }},
    {"label printing on", -1, 5, kThreeTabs, [](TBeallitasokForm& f) { EXPECT_TRUE(f.grpCimke->Visible()); }},
    {"receipts off", 37, -1, kThreeTabs,
     [](TBeallitasokForm& f) {
         EXPECT_FALSE(f.grpBlokk->Visible());
         EXPECT_FALSE(f.grpBlokk->Enabled());
     }},
    {"receipts on", -1, 37, kThreeTabs, [](TBeallitasokForm& f) { EXPECT_TRUE(f.grpBlokk->Visible()); }},
    {"e-invoice off", 43, -1, kThreeTabs, [](TBeallitasokForm& f) { EXPECT_FALSE(f.grpESzamla->Visible()); }},
    {"e-invoice on", -1, 43, kThreeTabs, [](TBeallitasokForm& f) { EXPECT_TRUE(f.grpESzamla->Visible()); }},
    {"database editor off", 7, -1, kThreeTabs,
     [](TBeallitasokForm& f) { EXPECT_FALSE(f.chkKonyvModositas->Visible()); }},
    {"database editor on", -1, 7, kThreeTabs, [](TBeallitasokForm& f) { EXPECT_TRUE(f.chkKonyvModositas->Visible()); }},
};

TEST_P(Visibility, PagesGroupsAndControlsFollowTheSwitches) {
    const VisibilityCase& c = GetParam();
    SetSwitches(true, c.off, c.on);
    StartAll();
    TBeallitasokForm* form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Tabs(*form), c.tabs);
    EXPECT_EQ(form->pageCfg->ActivePage(), form->sheetMukodes);
    c.check(*form);
}

INSTANTIATE_TEST_SUITE_P(Parameters, Visibility, ::testing::ValuesIn(kVisibilityCases),
                         [](const ::testing::TestParamInfo<VisibilityCase>& i) { return casename::Make(i.index, std::string(i.param.name)); });

// ---- the cash customer, opening again, screenshots -----------------------------------------------

TEST_F(ParametersTest, TheCashCustomerIsChosenInThePartnerSearchAndOpeningAgainDropsUnsavedChanges) {
    SetSwitches(true, -1, 37);
    StartAll();
    StoreParam(6, 17, kParamText, "000007");
    TBeallitasokForm* form = Open();
    ASSERT_NE(form, nullptr);
    form->BrowseField(form->labNyugtaVevo);
    ASSERT_EQ(partnerFront.calls.size(), 1u);
    EXPECT_EQ(partnerFront.calls[0].index, pfPartnerKereses);
    EXPECT_EQ(partnerFront.calls[0].select, 1);
    EXPECT_EQ(partnerFront.calls[0].mode, 64);
    // The code held before goes along with the request, so the search can start from it.
    EXPECT_EQ(partnerFront.calls[0].kod, "000007");
    EXPECT_EQ(form->Settings()->FieldByName("nyugtavevo")->AsString(), "000042");
    // nothing chosen: the code stays
    partnerFront.chosen = "";
    // The fake still reports success but hands back an empty code, so the window has to look at
    // the code and not only at the result.
    form->BrowseField(form->edNyugtaVevo);
    EXPECT_EQ(form->Settings()->FieldByName("nyugtavevo")->AsString(), "000042");
    // opening the window again reads everything again
    SetSetting(form, "szamlaprec", Variant(4));
    // No second form is made: the existing one drops its changes, the chosen 000042 as well as the
    // precision, and reads the stored 000007 again.
    EXPECT_EQ(Open(), form);
    EXPECT_EQ(form->Settings()->FieldByName("nyugtavevo")->AsString(), "000007");
    EXPECT_EQ(form->Settings()->FieldByName("szamlaprec")->AsInteger(), StoredInt(6, 11));
    EXPECT_EQ(StoredStr(6, 17), "000007");
}

TEST_F(ParametersTest, ScreenshotWithTheGrids) {
    SetSwitches(true, -1, 4);
    StartAll();
    TBeallitasokForm* form = Open();
    ASSERT_NE(form, nullptr);
    QWidget* w = form->WindowWidget();
    w->resize(1000, 720);
    form->pageCfg->SetActivePage(form->sheetGeneral);
    SaveScreenshot(w, "parameters_general_grid");
    form->pageCfg->SetActivePage(form->sheetSzamla);
    SaveScreenshot(w, "parameters_szamlazas_grid");
    form->pageCfg->SetActivePage(form->sheetKeszlet);
    SaveScreenshot(w, "parameters_keszlet_grid");
}
}  // namespace
