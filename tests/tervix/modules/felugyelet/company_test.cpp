// The own company window and the company data repair of the maintenance window, on a prepared
// data root whose first company is "Minta Kft." (id 1).
#include "fixture.h"
#include "platform/sys/codepage.h"
#include "platform/sys/literal.h"
#include "tervix/db/datasets/biltosys/cegcds.h"
#include "tervix/modules/felugyelet/cegform.h"
#include "tervix/modules/felugyelet/rendszerkarbantartform.h"
#include "tervix/services/FldSearch.h"
#include "vclkit/Qzdbedit.h"

namespace {

using namespace dbrec::biltosys;

// Drives the company window and the company repair through the supervision front, then reads the
// system database directly to see what was really stored. OpenCompany and Repair start the module
// only if it is not yet running, so a test can set switches or store odd companies first. Message
// boxes are not shown but recorded in formSlots, whose preset answer and list of calls the tests
// use. PutCompany prepares states such as a company with id 0.
class CompanyFixture : public FelugyeletFixture {
protected:
    void TearDown() override {
        // The windows go before the base fixture, and a test that opened just one of them leaves
        // the other pointer null, which delete accepts.
        delete CegForm;
        delete RendszerKarbantartForm;
        FelugyeletFixture::TearDown();
    }
    TCegForm& OpenCompany() {
        if (!module) Start();
        EXPECT_TRUE(Front().CallFunc(ffCegek, nullptr));
        EXPECT_NE(CegForm, nullptr);
        return *CegForm;
    }
    // The companies of the system database by id: id and name.
    std::vector<std::pair<int, std::string>> Companies() {
        std::vector<std::pair<int, std::string>> out;
        ceg_rec c{};
        // Walks the id key, so the result is in ascending id order and can be compared with a
        // fixed list. A nonzero status ends the walk.
        for (int s = SystemDb()->keyFirst(K_CEG_CEGKOD); s == 0; s = SystemDb()->keyNext(K_CEG_CEGKOD)) {
            SystemDb()->recRead(c);
            out.emplace_back(Val(c.cegkod), std::string(c.cegnev));
        }
        return out;
    }
    ceg_rec Company(int32_t id) {
        ceg_rec c{};
        EXPECT_EQ(SystemDb()->keyFind(K_CEG_CEGKOD, &id), 0) << id;
        SystemDb()->recRead(c);
        return c;
    }
    // Stores a company as the engine has it (a new one, or company `from` renumbered).
    void PutCompany(int32_t id, const char* name, int32_t from = -1) {
        // With `from` the stored record is read first and written back under the new id, so it
        // replaces the old company: PutCompany(0, name, 1) leaves company 0 and no company 1.
        // Without it a zeroed record is added beside the others.
        ASSERT_TRUE(session->beginTrans("ceg"));
        ceg_rec c{};
        if (from >= 0) {
            ASSERT_EQ(SystemDb()->keyFind(K_CEG_CEGKOD, &from), 0);
            SystemDb()->recRead(c);
        }
        c.cegkod = id;
        std::strncpy(c.cegnev, name, sizeof c.cegnev - 1);
        // Marks the record, so the repair tests can tell an emptied company from one left alone.
        std::strcpy(c.adoszam, "12345678-2-41");
        if (from >= 0) ASSERT_EQ(SystemDb()->recWrite(&c), 0);
        else ASSERT_EQ(SystemDb()->fillNew(CEG, &c), 0);
        ASSERT_TRUE(session->commitTrans());
    }
    void Repair() {
        // A second repair in the same test reuses the open window.
        if (!RendszerKarbantartForm) {
            if (!module) Start();
            ASSERT_TRUE(Front().CallFunc(ffRendszerKarbantartas, nullptr));
        }
        ASSERT_NE(RendszerKarbantartForm, nullptr);
        // Cleared after the window is open, so the recorded boxes come from the repair alone.
        formSlots.calls.clear();
        RendszerKarbantartForm->cegReset->btnStart2Click(nullptr);
    }
    std::string LastCall() const { return formSlots.calls.empty() ? "" : formSlots.calls.back(); }
    // A zero first byte means an empty text. The id and name are left out because a repaired
    // company has both.
    static bool EmptyBut(const ceg_rec& c) {
        return c.adoszam[0] == 0 && c.varos[0] == 0 && c.utca[0] == 0 && c.hosszunev[0] == 0 && c.bankkod == 0;
    }
};

TEST_F(CompanyFixture, OpensCompanyOneAndSavesAChangedName) {
    TCegForm& f = OpenCompany();
    EXPECT_EQ(f.getMode(), fmModify);
    EXPECT_EQ(f.currentId, 1);
    EXPECT_EQ(f.edit->FieldByName("cegnev")->AsString(), "Minta Kft.");
    f.edit->Edit();
    f.edit->FieldByName("cegnev")->SetAsString("Kovács és Társa Kft."_a);
    // Town and street are mandatory, so the save would be refused without them, even though only
    // the name is of interest here.
    f.edit->FieldByName("varos")->SetAsString("Szeged");
    f.edit->FieldByName("utca")->SetAsString("Kárász"_a);
    f.edit->Post();
    int reason = -1;
    // Post only puts the values into the window's dataset. The system database changes with
    // commitRec.
    ASSERT_TRUE(f.commitRec(reason)) << LastCall();
    EXPECT_STREQ(Company(1).cegnev, "Kovács és Társa Kft."_a.c_str());
    SaveScreenshot(f.WindowWidget(), "supervision_company");
}

// "Új" in the window enters a second company; its save creates it with its databases, lists it
// and keeps it shown for further changes.
TEST_F(CompanyFixture, ANewCompanyIsCreatedThroughTheWindow) {
    TCegForm& f = OpenCompany();
    ASSERT_TRUE(f.newRec());
    EXPECT_EQ(f.getMode(), fmNew);
    // The window holds no stored company yet, although the record already carries the next id, 2.
    // currentId takes that id only after the save.
    EXPECT_EQ(f.currentId, 0);
    EXPECT_EQ(f.edit->FieldByName("cegkod")->AsInteger(), 2) << "the next id";
    EXPECT_EQ(f.edit->FieldByName("cegnev")->AsString(), "") << "a new company starts empty";
    f.edit->Edit();
    f.edit->FieldByName("cegnev")->SetAsString("Második Bt."_a);
    f.edit->FieldByName("varos")->SetAsString("Pécs"_a);
    f.edit->FieldByName("utca")->SetAsString("Király utca 1."_a);
    f.edit->Post();
    int reason = -1;
    ASSERT_TRUE(f.commitRec(reason)) << reason << " " << LastCall();
    EXPECT_EQ(Companies(), (std::vector<std::pair<int, std::string>>{{1, "Minta Kft."}, {2, "Második Bt."_a.str()}}));
    // The save turns entry into modification, so the next commitRec changes company 2 instead of
    // creating a third.
    EXPECT_EQ(f.getMode(), fmModify);
    EXPECT_EQ(f.currentId, 2);
    EXPECT_EQ(f.list->RecordCount(), 2);
    EXPECT_EQ(f.list->FieldByName("cegnev")->AsString(), "Második Bt."_a) << "the new company is the current row";
    // the new company's databases open in a session of their own
    {
        DKYSession other;
        other.setup(root.c_str(), "", "INTERNAL");
        ASSERT_TRUE(other.open() && other.openModuleDb(0, 0) && other.loadCatalogue());
        int companies[kModuleCount] = {};
        // Fills one entry per module with the company whose database that module uses. Entry 1
        // must be 2, and it then selects the parameter database to open.
        other.moduleCompanies(companies, 2);
        EXPECT_EQ(companies[1], 2);
        EXPECT_NE(other.openModuleDb(1, companies[1]), nullptr) << "its parameter database";
        other.closeAll();
        other.close();
    }
    // a change of the new company is saved onto it, not onto the first one
    f.edit->Edit();
    f.edit->FieldByName("utca")->SetAsString("Király utca 2."_a);
    f.edit->Post();
    ASSERT_TRUE(f.commitRec(reason)) << reason;
    EXPECT_STREQ(Company(2).utca, "Király utca 2."_a.c_str());
    EXPECT_STREQ(Company(1).cegnev, "Minta Kft.");
    f.SetWindowState(wsNormal);
    f.SetBounds(0, 0, 900, 600);
    // Lets Qt carry out the new size and repaint before the picture is taken.
    QApplication::processEvents();
    SaveScreenshot(f.WindowWidget(), "supervision_company_new");
}

TEST_F(CompanyFixture, TheMissingFieldsAreNamedAndNothingIsSaved) {
    // The details list the names of the empty fields in the fixed order name, town, street, joined
    // by a comma and a blank. An empty name and street with the town filled give "Név, Utca".
    struct Case {
        const char* name;
        const char* city;
        const char* street;
        const char* details;
    } cases[] = {{"Alfa Kft.", "", "Fő utca", "Város"}, {"", "Pécs", "", "Név, Utca"}, {"", "", "", "Név, Város, Utca"}};
    TCegForm& f = OpenCompany();
    for (const Case& c : cases) {
        f.edit->Edit();
        // The _a suffix works only on literals, so texts from the table are converted from UTF-8
        // at run time.
        f.edit->FieldByName("cegnev")->SetAsString(AnsiString(sys::FromUtf8(c.name)));
        f.edit->FieldByName("varos")->SetAsString(AnsiString(sys::FromUtf8(c.city)));
        f.edit->FieldByName("utca")->SetAsString(AnsiString(sys::FromUtf8(c.street)));
        f.edit->Post();
        // Without this, a commit that showed no box would be judged by the message of the case
        // before.
        formSlots.calls.clear();
        int reason = -1;
        EXPECT_FALSE(f.commitRec(reason)) << c.details;
        EXPECT_EQ(LastCall(), "error msg_mandatory_fields|" + AnsiString(sys::FromUtf8(c.details)).str()) << c.details;
        EXPECT_STREQ(Company(1).cegnev, "Minta Kft.") << c.details;
    }
}

TEST_F(CompanyFixture, AStatusZeroIsSavedAsOne) {
    TCegForm& f = OpenCompany();
    f.edit->Edit();
    f.edit->FieldByName("varos")->SetAsString("Pécs"_a);
    f.edit->FieldByName("utca")->SetAsString("Király");
    f.edit->FieldByName("statusz")->SetAsInteger(0);
    f.edit->Post();
    int reason = -1;
    ASSERT_TRUE(f.commitRec(reason)) << LastCall();
    TDBWCegCDS check(nullptr);
    check.CreateDataSet();
    const ceg_rec stored = Company(1);
    // The stored record is decoded by the dataset itself. recordToFields fills the row being
    // edited, so it has to stand between Append and Post.
    check.Append();
    check.recordToFields(&stored);
    check.Post();
    EXPECT_EQ(check.FieldByName("statusz")->AsInteger(), 1);
}

TEST_F(CompanyFixture, TheExciseNumberFollowsSwitch33) {
    SetSwitches(true, -1, 33);
    TCegForm& f = OpenCompany();
    EXPECT_TRUE(f.edJovedekiszam->Visible());
    // Window and module are both dropped, so that OpenCompany starts a new module under the
    // changed switches. With the old module still there it would skip Start.
    delete CegForm;
    module.reset();
    SetSwitches(true, 33);
    TCegForm& g = OpenCompany();
    EXPECT_FALSE(g.edJovedekiszam->Visible());
    EXPECT_FALSE(g.edJovedekiszam->Enabled());
    EXPECT_FALSE(g.labJovedekiszam->Visible());
}

TEST_F(CompanyFixture, TheOnlyCompanyIsNotDeleted) {
    TCegForm& f = OpenCompany();
    int reason = -1;
    formSlots.calls.clear();
    EXPECT_FALSE(f.deleteRec(reason));
    // A recorded box is its kind, its text, a bar and the details. This warning has no details, so
    // it ends with the bar.
    EXPECT_EQ(LastCall(), "warning " + "Az egyetlen céget nem lehet törölni!"_a.str() + "|");
    EXPECT_EQ(Companies().size(), 1u);
}

TEST_F(CompanyFixture, ThePostalCodeFillsTheTown) {
    TCegForm& f = OpenCompany();
    f.edit->Edit();
    f.edit->FieldByName("iranyitoszam")->SetAsString("1011");
    // Emptied first, so the town found at the end can only come from the postal code.
    f.edit->FieldByName("varos")->Clear();
    f.edit->Post();
    // Calls the exit handler directly, as leaving the field would, and 1011 gives the first
    // district of Budapest.
    f.irszamSearch->OnExit(f.edIrszam);
    EXPECT_EQ(f.edit->FieldByName("varos")->AsString(), "Budapest I. kerület"_a);
}

// ---- repair ---------------------------------------------------------------------------------------

TEST_F(CompanyFixture, RepairOfTheOnlyCompanyZeroGivesCompanyOne) {
    // Renumbers company 1 to 0, so the repair finds 0 as the only company and has to bring it back
    // as 1 under the default name, without its tax number.
    PutCompany(0, "Régi hibás"_a.c_str(), 1);
    Repair();
    EXPECT_EQ(LastCall(), "success " + "A művelet sikeresen lefutott!"_a.str());
    ASSERT_EQ(Companies(), (std::vector<std::pair<int, std::string>>{{1, "Saját cég"_a.str()}}));
    EXPECT_TRUE(EmptyBut(Company(1)));
    SaveScreenshot(RendszerKarbantartForm->WindowWidget(), "supervision_maintenance");
}

TEST_F(CompanyFixture, RepairEmptiesCompanyOneAndLeavesTwoTwiceAlike) {
    PutCompany(2, "Második Bt."_a.c_str());
    // The second run starts from a company 1 that is already emptied and must end in the same
    // state, with company 2 still holding its tax number.
    for (int run = 0; run < 2; ++run) {
        Repair();
        EXPECT_EQ(LastCall(), "success " + "A művelet sikeresen lefutott!"_a.str()) << run;
        ASSERT_EQ(Companies(), (std::vector<std::pair<int, std::string>>{{1, "Saját cég"_a.str()}, {2, "Második Bt."_a.str()}}))
            << run;
        EXPECT_TRUE(EmptyBut(Company(1))) << run;
        EXPECT_STREQ(Company(2).adoszam, "12345678-2-41") << run;
    }
}

TEST_F(CompanyFixture, RepairAnsweredNoChangesNothing) {
    formSlots.answer = kAnswerNo;
    Repair();
    ASSERT_FALSE(formSlots.calls.empty());
    // rfind from position 0 checks only the beginning, so the wording of the question is free. It
    // must be the only box, since a refused repair reports no result.
    EXPECT_EQ(formSlots.calls.front().rfind("yesno ", 0), 0u);
    EXPECT_EQ(formSlots.calls.size(), 1u) << "no result box";
    EXPECT_STREQ(Company(1).cegnev, "Minta Kft.");
}

TEST_F(CompanyFixture, AnOpenCompanyWindowReadsTheRepairedCompany) {
    TCegForm& f = OpenCompany();
    Repair();
    EXPECT_EQ(f.edit->FieldByName("cegnev")->AsString(), "Saját cég"_a);
    f.edit->Edit();
    // The repair has emptied town and street, so they must be filled again before the window can
    // save.
    f.edit->FieldByName("varos")->SetAsString("Eger");
    f.edit->FieldByName("utca")->SetAsString("Dobó");
    f.edit->Post();
    int reason = -1;
    ASSERT_TRUE(f.commitRec(reason));
    EXPECT_STREQ(Company(1).cegnev, "Saját cég"_a.c_str()) << "the old name is not written back";
    EXPECT_STREQ(Company(1).adoszam, "");
}

TEST_F(CompanyFixture, RepairOfCompanyZeroBesideCompanyOneIsRefused) {
    // Added without `from`, so company 0 stands beside company 1 and there is no free id 1 to move
    // it to. The refusal must leave both records as they were.
    PutCompany(0, "Nulla");
    Repair();
    EXPECT_EQ(LastCall().rfind("error " + "A művelet nem sikerült!"_a.str(), 0), 0u) << LastCall();
    ASSERT_EQ(Companies(), (std::vector<std::pair<int, std::string>>{{0, "Nulla"}, {1, "Minta Kft."}}));
    EXPECT_STREQ(Company(0).adoszam, "12345678-2-41");
}

}  // namespace
