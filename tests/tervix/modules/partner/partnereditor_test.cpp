// The partner editor: a new partner, loading with the account kind and agent, the optional pages,
// navigation at both ends, the select run, saving with its checks, classifications, sites and
// contacts, a save refused by another user's lock or over another user's save, passivation, and
// the invoice commands.
#include "tervix/framework/services/configdata.h"
#include "tests/casename.h"
#include "tests/tervix/modules/fixturehelpers.h"
#include "tests/tervix/modules/partner/partnerfixture.h"
#include "tervix/db/engine/rdmlocks.h"
#include "tervix/db/records/param.h"
#include "tervix/services/DBWParam.h"
#include "tervix/modules/partner/partnerkeszitesform.h"
#include "vclkit/Qzdbedit.h"

namespace partnertest {
namespace {

// Drives the partner editor as the program would and checks the outcome in the stored records. A
// test starts the module with a list of switches, stores partners, opens the editor through the
// module's front, types into its datasets and saves, mostly with commitRec. The helpers then scan
// the partner database directly, so a check of what was stored does not depend on what the window
// shows. Messages and errors gather in the shared statusSlots, whose answers also decide the
// questions the editor asks. Start comes before a helper touches the database, and whatever the
// module takes from its context is set before Start.
class PartnerEditorTest : public PartnerFixture {
protected:
    // The editor goes before the base fixture takes down what it set up. Deleting a null pointer
    // does nothing, so a test whose window is already gone needs no special case.
    void TearDown() override {
        delete PartnerKeszitesForm;
        PartnerFixture::TearDown();
    }
    // Stores the classifications 1, 2 and 3. The record starts zeroed and at most size - 1
    // characters are copied, so the name stays terminated. A failed ASSERT leaves this helper but
    // not the calling test.
    void Classes() {
        for (auto [code, name] : {std::pair{1, "Vevő"_cp}, std::pair{2, "Szállító"_cp}, std::pair{3, "Bolt"}}) {
            besorolas_rec r{};
            r.besorolaskod = code;
            std::strncpy(r.besorolasnev, name, sizeof r.besorolasnev - 1);
            ASSERT_EQ(PartnerDb()->fillNew(dbrec::partner::BESOROLAS, &r), 0);
        }
    }
    // Without a request the editor opens for a new partner in mode 4. The window is taken from the
    // global PartnerKeszitesForm, not from the call, so callers check it for null before use.
    TPartnerKeszitesForm* OpenEditor(PartnerKeszitesFuncParams* request = nullptr) {
        partner->Front()->CallFunc(pfPartnerKeszites, request);
        QApplication::processEvents();
        return PartnerKeszitesForm;
    }
    // Mode 8 opens a stored partner. Tests call this again while keeping their earlier pointer, so
    // they rely on the open window being reused. The code is copied without a length check and
    // must fit r.kod.
    TPartnerKeszitesForm* Load(const char* code) {
        PartnerKeszitesFuncParams r;
        r.mode = 8;
        std::strcpy(r.kod, code);
        return OpenEditor(&r);
    }
    // Walks the list in its own order and leaves the cursor at the end, so a test has to Locate a
    // row again before toggling it.
    static std::vector<int> Marked(TPartnerKeszitesForm* f) {
        std::vector<int> out;
        for (f->besorolas->First(); !f->besorolas->Eof(); f->besorolas->Next())
            if (f->besorolas->selected->AsBoolean()) out.push_back(f->besorolas->besorolaskod->AsInteger());
        return out;
    }
    // Scans the whole table and keeps this partner's records in scan order, which the expected
    // vectors depend on. A nonzero status ends the loop, and a record that cannot be read is
    // passed over.
    std::vector<int> StoredClasses(const char* code) {
        std::vector<int> out;
        partnerbesorolas_rec r{};
        for (int s = PartnerDb()->recFirst(dbrec::partner::PARTNERBESOROLAS); s == 0; s = PartnerDb()->recNext())
            if (PartnerDb()->recRead(r) == 0 && std::strcmp(r.partnerkod, code) == 0) out.push_back(r.besorolaskod);
        return out;
    }
    // The stored site records of a partner: id and name, "K" marking a contact.
    std::vector<std::string> StoredSites(const char* code) {
        // Record 1 named Raktár becomes "1:Raktár", and record 3 named Kiss Anna with "K" in
        // iranyitoszam becomes "3:Kiss Anna:K". Sites and contacts come from the same table, so
        // both appear here.
        std::vector<std::string> out;
        telephely_rec r{};
        for (int s = PartnerDb()->recFirst(dbrec::partner::TELEPHELY); s == 0; s = PartnerDb()->recNext())
            if (PartnerDb()->recRead(r) == 0 && std::strcmp(r.partnerkod, code) == 0)
                out.push_back(std::to_string(r.telephelykod) + ":" + r.telephelynev +
                              (std::strcmp(r.iranyitoszam, "K") == 0 ? ":K" : ""));
        return out;
    }
    // The key is zeroed and takes at most 6 characters, so its seventh byte ends the string. A
    // partner that is not found fails the test but still returns a record, so look at that failure
    // before later ones on its fields.
    partner_rec Stored(const char* code) {
        partner_rec r{};
        char key[7] = {};
        std::strncpy(key, code, 6);
        EXPECT_EQ(PartnerDb()->findRead(dbrec::partner::K_PARTNER_PARTNERKOD, key, &r), 0) << code;
        return r;
    }
    int PartnerCount() {
        int n = 0;
        for (int s = PartnerDb()->recFirst(dbrec::partner::PARTNER); s == 0; s = PartnerDb()->recNext()) ++n;
        return n;
    }
    // Keeps the calls that begin with "error " and cuts off those 6 characters. The calls pile up
    // over the whole test, so a second refused save gives two entries unless statusSlots.calls was
    // cleared in between.
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const std::string& c : statusSlots.calls)
            if (c.rfind("error ", 0) == 0) out.push_back(c.substr(6));
        return out;
    }
    // The field must belong to f->partner, because that is the dataset put into edit mode and
    // posted. Post changes the window's dataset alone; the database is written by a later save.
    static void Type(TPartnerKeszitesForm* f, TField* field, const char* text) {
        f->partner->Edit();
        field->SetAsString(text);
        f->partner->Post();
    }
    // The framework's texts, handed to the module through its context.
    ConfigData texts;
};

TEST_F(PartnerEditorTest, OpeningWithoutARequestPreparesANewPartner) {
    Start();
    Classes();
    TPartnerKeszitesForm* f = OpenEditor();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getMode(), 4);
    EXPECT_EQ(f->besorolas->RecordCount(), 3);
    EXPECT_TRUE(Marked(f).empty());
    // Item 0 goes with the plain account edits and item 1 with the IBAN edit; the next test covers
    // the other side.
    EXPECT_EQ(f->cbSzamlatipus->ItemIndex(), 0);
    EXPECT_TRUE(f->edBankszla1->Visible());
    EXPECT_FALSE(f->edIban->Visible());
    EXPECT_FALSE(f->edKod->ReadOnly());
    EXPECT_FALSE(f->partner->passziv->AsBoolean()) << "a new partner starts active";
    EXPECT_FALSE(f->btnSelect->Visible());
    EXPECT_EQ(f->loadedCode(), "");
}

TEST_F(PartnerEditorTest, AnIbanPartnerShowsOnlyTheIbanAndSwitchingClearsIt) {
    Start();
    Partners({{"AB001", "Alfa Kft", "Budapest"}, {"UG001", "Ügynök Béla"_cp, "Pécs"_cp}});
    TPartnerKeszitesForm* f = Load("AB001");
    ASSERT_NE(f, nullptr);
    f->partner->Edit();
    f->partner->iban->SetAsString("HU42117730161111101800000000");
    f->partner->kapcsolodo_partnerkod->SetAsString("UG001");
    f->partner->Post();
    int reason = 0;
    ASSERT_TRUE(f->commitRec(reason));
    // The reload makes the editor work out the account kind and the agent's name from the stored
    // record, not from what was just typed.
    f->refreshRec(0);
    EXPECT_EQ(f->cbSzamlatipus->ItemIndex(), 1);
    EXPECT_TRUE(f->edIban->Visible());
    EXPECT_FALSE(f->edBankszla1->Visible());
    EXPECT_EQ(f->edUgynoknev->Text(), "Ügynök Béla"_a) << "the agent's name";
    EXPECT_TRUE(f->edKod->ReadOnly()) << "the code is read-only in mode 8";
    f->cbSzamlatipus->SetItemIndex(0);
    // The handler is called directly, so the test does not depend on SetItemIndex raising it.
    f->cbSzamlatipus->OnChange(f->cbSzamlatipus);
    EXPECT_EQ(f->partner->iban->AsString(), "");
    EXPECT_TRUE(f->edBankszla1->Visible());
    EXPECT_FALSE(f->edIban->Visible());
    // a partner without an agent shows no agent name
    Load("UG001");
    EXPECT_EQ(f->edUgynoknev->Text(), "");
}

// The agent's name is that of its collection code, whether or not the code has a partner.
TEST_F(PartnerEditorTest, AnAgentKnownOnlyAsACollectionCodeShowsItsNameAfterReload) {
    Start();
    Partners({{"AB001", "Alfa Kft", "Budapest"}});
    gyujtokod_rec agent{};
    // No partner UG9 is stored in this test, so the name expected below can come from this
    // GYUJTOKOD record alone.
    agent.gyujtotipuskod = 7;
    std::strcpy(agent.gyujtokod, "UG9");
    std::strcpy(agent.gyujtonev, "Üzletkötő Kft"_cp);
    ASSERT_EQ(partner->GetDMod()->GetParam()->GetParamDb()->fillNew(dbrec::param::GYUJTOKOD, &agent), 0);
    TPartnerKeszitesForm* f = Load("AB001");
    ASSERT_NE(f, nullptr);
    Type(f, f->partner->kapcsolodo_partnerkod, "UG9");
    int reason = 0;
    // The typed code has to be saved first, since refreshRec reads the partner again from the
    // database.
    ASSERT_TRUE(f->commitRec(reason)) << reason;
    f->refreshRec(0);
    EXPECT_EQ(f->partner->kapcsolodo_partnerkod->AsString().str(), "UG9");
    EXPECT_EQ(f->edUgynoknev->Text(), "Üzletkötő Kft"_a);
    // an agent code that names nothing shows no name
    Type(f, f->partner->kapcsolodo_partnerkod, "NINCS");
    ASSERT_TRUE(f->commitRec(reason)) << reason;
    f->refreshRec(0);
    EXPECT_EQ(f->edUgynoknev->Text(), "");
}

// Switch 7 is the whole difference from the usual case: in mode 8 without it the code edit is
// read-only.
TEST_F(PartnerEditorTest, TheDbEditorSwitchKeepsTheCodeWritable) {
    Start({7});
    Partners({{"AB001", "Alfa Kft", "Budapest"}});
    TPartnerKeszitesForm* f = Load("AB001");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getMode(), 8);
    EXPECT_FALSE(f->edKod->ReadOnly());
}

// One set of switches, handed to Start, with the visibility expected of each page and of the
// rating box.
struct PagesCase {
    const char* name;
    std::vector<int> on;
    bool jellemzokTab, kapcsolatok, telephelyek, feljegyzesek, minosites;
};

class PartnerPagesTest : public PartnerEditorTest, public ::testing::WithParamInterface<PagesCase> {};

TEST_P(PartnerPagesTest, OptionalPagesFollowTheirSwitches) {
    const PagesCase& c = GetParam();
    Start(c.on);
    TPartnerKeszitesForm* f = OpenEditor();
    ASSERT_NE(f, nullptr);
    // This tab follows the others: it is expected as soon as contacts, or sites and notes, are
    // switched on, but ratings alone do not bring it up.
    EXPECT_EQ(f->sheetJellemzok->TabVisible(), c.jellemzokTab);
    EXPECT_EQ(f->sheetKapcsolatok->TabVisible(), c.kapcsolatok);
    EXPECT_EQ(f->sheetTelephelyek->TabVisible(), c.telephelyek);
    EXPECT_EQ(f->sheetFeljegyzesek->TabVisible(), c.feljegyzesek);
    // the rating's box and its label show together
    auto* label = dynamic_cast<TLabel*>(f->FindComponent("labMinosites"));
    // The label is looked up by its component name. A missing component and one of another type
    // both give null here, and the test stops before using it.
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(f->cbMinosites->Visible(), c.minosites);
    EXPECT_EQ(label->Visible(), c.minosites);
}

// Switch 23 brings the contacts and 24 the rating box. 25 and 26 are set together in one case, so
// it does not show which of them brings the sites and which the notes.
INSTANTIATE_TEST_SUITE_P(Switches, PartnerPagesTest,
                         ::testing::Values(PagesCase{"NoneNoTabs", {}, false, false, false, false, false},
                                           PagesCase{"Contacts", {23}, true, true, false, false, false},
                                           PagesCase{"SitesAndNotes", {25, 26}, true, false, true, true, false},
                                           PagesCase{"Ratings", {24}, false, false, false, false, true}),
                         [](const auto& info) { return casename::Make(info.index, info.param.name); });

// The operations, as the cases use them, are 8 first, 9 prior, 10 next and 11 last. At an end of
// the list the expected code equals the starting one.
struct NavCase {
    const char* name;
    const char* from;
    int operation;
    const char* to;
};

class PartnerNavigateTest : public PartnerEditorTest, public ::testing::WithParamInterface<NavCase> {};

TEST_P(PartnerNavigateTest, NavigationStaysAtTheEnds) {
    const NavCase& c = GetParam();
    Start();
    Partners({{"AB001", "Alfa"}, {"BC001", "Beta"}, {"CD001", "Cedrus"}});
    TPartnerKeszitesForm* f = Load(c.from);
    ASSERT_NE(f, nullptr);
    // The result is true even when there is nowhere to go, so it cannot tell a step from a
    // standstill; the loaded code does that.
    EXPECT_TRUE(f->navigateRec(c.operation));
    EXPECT_EQ(f->loadedCode(), c.to);
    EXPECT_EQ(f->partner->partnerkod->AsString(), c.to);
}

// With AB001, BC001 and CD001 stored, operation 10 leads from AB001 to BC001, while from CD001 it
// stays on CD001.
INSTANTIATE_TEST_SUITE_P(Steps, PartnerNavigateTest,
                         ::testing::Values(NavCase{"First", "CD001", 8, "AB001"}, NavCase{"Last", "AB001", 11, "CD001"},
                                           NavCase{"Next", "AB001", 10, "BC001"}, NavCase{"Prior", "CD001", 9, "BC001"},
                                           NavCase{"NextOnLast", "CD001", 10, "CD001"},
                                           NavCase{"PriorOnFirst", "AB001", 9, "AB001"}),
                         [](const auto& info) { return casename::Make(info.index, info.param.name); });

// The mandatory-field box is headed by the framework's text.
TEST_F(PartnerEditorTest, SavingChecksTheMandatoryFieldsAndTheEInvoiceAddress) {
    // The texts are filled and put into the context before Start, so that the module finds them
    // when it starts.
    texts.Open(AnsiString((dir / "msg/tervix.txr").c_str()));
    // The value is written in quotes, yet the message expected below has none.
    texts.WriteString("msg_mandatory_fields", "\"Kötelező mezők!\""_cp);
    context.formTexts = &texts;
    Start();
    TPartnerKeszitesForm* f = OpenEditor();
    ASSERT_NE(f, nullptr);
    Type(f, f->partner->partnerkod, "NEW01");
    int reason = 0;
    EXPECT_FALSE(f->commitRec(reason));
    ASSERT_EQ(Errors().size(), 1u);
    // Both mandatory fields are named in the message although the code is already filled in and
    // just the name is empty.
    const std::string labels = std::string(f->partner->partnerkod->DisplayLabel().c_str()) + ", " +
                               f->partner->partnernev->DisplayLabel().c_str();
    EXPECT_EQ(Errors()[0], "Kötelező mezők!|"_cp + labels);
    Type(f, f->partner->partnernev, "Uj Kft");
    f->partner->Edit();
    f->partner->eszamla->SetAsBoolean(true);
    f->partner->Post();
    EXPECT_FALSE(f->commitRec(reason));
    ASSERT_EQ(Errors().size(), 2u);
    EXPECT_EQ(Errors()[1], "E-számlázáshoz kötelező az e-mail címet megadni!|"_cp);
    // Neither refused save may leave a record behind, not even a partial one.
    EXPECT_EQ(PartnerCount(), 0);
    Type(f, f->partner->email, "uj@pelda.hu");
    EXPECT_TRUE(f->commitRec(reason));
    EXPECT_EQ(PartnerCount(), 1);
    // The first successful save turns the new partner (mode 4) into a loaded one (mode 8), so a
    // further save changes that record.
    EXPECT_EQ(f->getMode(), 8);
    EXPECT_TRUE(f->saved());
}

// Only the marked classifications are stored, unmarking removes one; two added sites follow the
// largest id, a contact is stored marked "K".
TEST_F(PartnerEditorTest, SaveStoresMarkedClassificationsSitesAndContacts) {
    Start({23, 26});
    Classes();
    TPartnerKeszitesForm* f = OpenEditor();
    ASSERT_NE(f, nullptr);
    Type(f, f->partner->partnerkod, "AB001");
    Type(f, f->partner->partnernev, "Alfa Kft");
    for (int code : {1, 3}) {
        // toggleClassification takes no code and works on the current row, so the cursor has to be
        // placed first.
        ASSERT_TRUE(f->besorolas->Locate("besorolaskod", code, {}));
        f->toggleClassification();
    }
    for (const char* name : {"Raktár"_cp, "Iroda"}) {
        f->telephelyEdit->Edit();
        f->telephelyEdit->telephelynev->SetAsString(name);
        f->telephelyEdit->Post();
        // The command moves the edited row into the list of sites; nothing reaches the database
        // until commitRec.
        f->siteCommand(13);
    }
    f->kapcsolatEdit->Edit();
    f->kapcsolatEdit->ugyintezonev->SetAsString("Kiss Anna");
    f->kapcsolatEdit->Post();
    f->contactCommand(13);
    // an empty name adds nothing
    f->contactCommand(13);
    EXPECT_EQ(f->kapcsolatok->RecordCount(), 1);
    int reason = 0;
    ASSERT_TRUE(f->commitRec(reason));
    EXPECT_EQ(StoredClasses("AB001"), (std::vector<int>{1, 3}));
    // Sites and contacts share one run of ids in the table: the two sites get 1 and 2, the contact
    // 3.
    EXPECT_EQ(StoredSites("AB001"), (std::vector<std::string>{"1:Raktár"_cp, "2:Iroda", "3:Kiss Anna:K"}));
    // reloaded: two more sites follow the largest id, one classification unmarked
    Load("AB001");
    EXPECT_EQ(Marked(f), (std::vector<int>{1, 3}));
    // The three stored records are split again on loading: two go to the sites and the one marked
    // "K" to the contacts.
    EXPECT_EQ(f->telephelyek->RecordCount(), 2);
    EXPECT_EQ(f->kapcsolatok->RecordCount(), 1);
    for (const char* name : {"Bolt", "Telep"}) {
        f->telephelyEdit->Edit();
        f->telephelyEdit->telephelynev->SetAsString(name);
        f->telephelyEdit->Post();
        f->siteCommand(13);
    }
    std::vector<int> ids;
    for (f->telephelyek->First(); !f->telephelyek->Eof(); f->telephelyek->Next())
        ids.push_back(f->telephelyek->telephelykod->AsInteger());
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4}));
    ASSERT_TRUE(f->besorolas->Locate("besorolaskod", 1, {}));
    f->toggleClassification();
    ASSERT_TRUE(f->commitRec(reason));
    // Unmarking 1 must remove its stored record, and saving 3 again must not double it.
    EXPECT_EQ(StoredClasses("AB001"), (std::vector<int>{3}));
    f->pageReszlet->SetActivePage(f->sheetTelephelyek);
    Shot(f, "partner_adatlap_telephelyek", 800, 660);
    f->pageReszlet->SetActivePage(f->sheetKapcsolatok);
    Shot(f, "partner_adatlap_kapcsolatok", 800, 660);
}

TEST_F(PartnerEditorTest, AnotherUsersLockFailsTheSaveAndKeepsTheLists) {
    Start({26});
    Partners({{"AB001", "Alfa Kft", "Budapest"}});
    TPartnerKeszitesForm* f = Load("AB001");
    ASSERT_NE(f, nullptr);
    f->telephelyEdit->Edit();
    f->telephelyEdit->telephelynev->SetAsString("Raktár"_cp);
    f->telephelyEdit->Post();
    f->siteCommand(13);
    Type(f, f->partner->partnernev, "Alfa Zrt");
    {
        // The lock lasts as long as this block, so the save after the closing brace meets a free
        // table.
        OtherUserLock lock(root, 11, partner->GetDMod()->GetModCeg()[11], 'w', dbrec::partner::PARTNER);
        ASSERT_TRUE(lock.held);
        int reason = 0;
        EXPECT_FALSE(f->commitRec(reason));
        EXPECT_NE(reason, 0);
    }
    EXPECT_EQ(f->telephelyek->RecordCount(), 1);
    EXPECT_EQ(f->partner->partnernev->AsString(), "Alfa Zrt");
    // A filter left on by the failed save would hide rows of the classification list.
    EXPECT_FALSE(f->besorolas->Filtered());
    EXPECT_STREQ(Stored("AB001").partnernev, "Alfa Kft");
    int reason = 0;
    // The same window saves its kept edits without a reload or retyping, since nobody changed the
    // partner meanwhile.
    EXPECT_TRUE(f->commitRec(reason));
    EXPECT_STREQ(Stored("AB001").partnernev, "Alfa Zrt");
}

// Another workstation: its own session on the data root, saving the partner through the service
// as its editor does (read, change the phone, save).
int OtherSavesPhone(const std::string& root, TShellDMod* dmod, const char* code, const char* phone) {
    // Returns 0 when the phone was saved, -1 when the session or one of its databases did not
    // open, and otherwise the status of the failed read or update.
    DKYSession other;
    other.setup(root.c_str(), "", "INTERNAL");
    other.busyRetryPauseMs = 1;
    if (!other.open() || !other.openModuleDb(0, 0) || !other.loadCatalogue()) return -1;
    // Modules 11 and 1 are opened with the same GetModCeg values the window's module has, so both
    // sessions work on the same data.
    if (!other.openModuleDb(11, dmod->GetModCeg()[11]) || !other.openModuleDb(1, dmod->GetModCeg()[1])) return -1;
    int status;
    {
        // The service and the datasets live in this inner block so that they are gone before the
        // session they use is closed.
        DBWPartner svc(&other);
        TDBWPartnerCDS p(nullptr);
        p.CreateDataSet();
        TDBWSzlacimCDS a(nullptr);
        a.CreateDataSet();
        CDSRecStore<partner_rec, dbrec::partner::PARTNER> ps(&p);
        CDSRecStore<szlacim_rec, dbrec::partner::SZLACIM> as(&a);
        status = svc.ReadPartner(&ps, &as, nullptr, nullptr, nullptr, code, true);
        // The update uses the partner and address just read into p and a, so after a failed read
        // there is nothing to send.
        if (status == 0) {
            p.First();
            p.Edit();
            p.telefonszam->SetAsString(phone);
            p.Post();
            status = svc.UpdatePartnerKapcs(&p, &a, nullptr, nullptr, nullptr, code, true);
        }
    }
    other.closeAll();
    other.close();
    return status;
}

// Two workstations on one partner: the save after the other's save is refused with the message
// that says so, keeps what was typed and writes nothing; after a reload it succeeds beside the
// other change, and so does a further save of the same window.
TEST_F(PartnerEditorTest, ASaveOverAnotherUsersSaveIsRefusedUntilReloaded) {
    Start();
    Partners({{"DUNA", "Duna Kft", "Budapest"}});
    TPartnerKeszitesForm* f = Load("DUNA");
    ASSERT_NE(f, nullptr);
    // Saves as a command of formCenter. execute names no window, so this one is marked as changed
    // and made the active one first.
    auto save = [&] {
        f->setState(esChanged);
        formCenter->activate(f->getConnector(), true);
        return formCenter->execute(opSave);
    };
    // The other save has to come after Load: the window then holds an older reading of the
    // partner, which is what the refusal is about.
    ASSERT_EQ(OtherSavesPhone(root, partner->GetDMod(), "DUNA", "06-1-111"), 0);
    Type(f, f->partner->email, "duna@pelda.hu");
    statusSlots.calls.clear();
    EXPECT_FALSE(save());
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("másik felhasználó"_cp), std::string::npos) << Errors()[0];
    EXPECT_NE(Errors()[0].find("Frissítés"_cp), std::string::npos) << Errors()[0];
    EXPECT_EQ(f->partner->email->AsString(), "duna@pelda.hu");
    EXPECT_EQ(f->editState, esChanged);
    EXPECT_STREQ(Stored("DUNA").telefonszam, "06-1-111");
    EXPECT_EQ(std::string(Stored("DUNA").toltelek, 13), std::string(13, '\0')) << "no e-mail stored";
    // reloaded, the phone is there; the e-mail typed again is saved beside it
    ASSERT_TRUE(f->refreshRec(0));
    EXPECT_EQ(f->partner->telefonszam->AsString(), "06-1-111");
    // The reload replaced the refused entry with the stored values, so the e-mail must be typed
    // again.
    Type(f, f->partner->email, "duna@pelda.hu");
    statusSlots.calls.clear();
    EXPECT_TRUE(save());
    EXPECT_TRUE(Errors().empty());
    EXPECT_STREQ(Stored("DUNA").telefonszam, "06-1-111");
    EXPECT_STREQ(Stored("DUNA").toltelek, "duna@pelda.hu");
    // the window's own save is no other user's: a further change saves at once
    Type(f, f->partner->partnernev, "Duna Zrt");
    EXPECT_TRUE(save());
    EXPECT_STREQ(Stored("DUNA").partnernev, "Duna Zrt");
    EXPECT_STREQ(Stored("DUNA").toltelek, "duna@pelda.hu");
}

TEST_F(PartnerEditorTest, F4MakesAPartnerPassiveAndNeverDeletes) {
    Start();
    Partners({{"AB001", "Alfa Kft", "Budapest"}, {"BC001", "Beta Bt", "Pécs"_cp, true}});
    TPartnerKeszitesForm* f = Load("AB001");
    ASSERT_NE(f, nullptr);
    int reason = 0;
    // False means that no record was deleted, although the partner has just been made passive. The
    // change is only in the window until the save below.
    EXPECT_FALSE(f->deleteRec(reason));
    EXPECT_TRUE(f->partner->passziv->AsBoolean());
    EXPECT_EQ(f->editState, esChanged);
    EXPECT_EQ(PartnerCount(), 2);
    ASSERT_TRUE(f->commitRec(reason));
    // The two flags are opposites: passziv true in the window is stored as aktiv 0.
    EXPECT_EQ(Stored("AB001").aktiv, 0);
    // BC001 was stored as passive, so there is nothing left for the command to switch and it
    // answers with a message.
    Load("BC001");
    statusSlots.calls.clear();
    EXPECT_FALSE(f->deleteRec(reason));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Partner törlése nem lehetséges közvetlenül!"_cp}));
    EXPECT_EQ(PartnerCount(), 2);
    // answered No: nothing changes
    Partners({{"CD001", "Cedrus"}});
    Load("CD001");
    statusSlots.answer = kAnswerNo;
    EXPECT_FALSE(f->deleteRec(reason));
    EXPECT_FALSE(f->partner->passziv->AsBoolean());
}

TEST_F(PartnerEditorTest, InvoiceCommandsRefuseAnUnsavedPartner) {
    Start();
    Partners({{"AB001", "Alfa Kft", "Budapest"}});
    TPartnerKeszitesForm* f = OpenEditor();
    ASSERT_NE(f, nullptr);
    // The window holds a new partner without a record, so the command ends with an error and no
    // call reaches the invoice side.
    f->newInvoice(0);
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Csak már rögzített partnerhez lehet számlázást kérni!|"_cp}));
    EXPECT_TRUE(invoices.calls.empty());
    Load("AB001");
    // the popup's entries run the commands: the invoice, then the partner's invoices
    ASSERT_EQ(f->popupEgyeb->Items()->Count(), 8);
    f->popupEgyeb->Items()->Items(0)->OnClick(nullptr);
    f->popupEgyeb->Items()->Items(5)->OnClick(nullptr);
    ASSERT_EQ(invoices.calls.size(), 2u);
    // The invoice call carries both the code and the name of the partner, the search below just
    // the code.
    InvoiceCall invoice{1, 4, 1, 1, 0, 2, 0, "AB001", "Alfa Kft"};
    EXPECT_EQ(invoices.calls[0], invoice);
    InvoiceCall search{0, 64, 1, 0, 0, 0, 16049, "AB001", ""};
    EXPECT_EQ(invoices.calls[1], search);
}

// A select run: "Kiválasztás" returns the loaded code and the saved flag, a cancel an empty code.
TEST_F(PartnerEditorTest, SelectRunReturnsTheCodeAndTheSavedFlag) {
    Start();
    Partners({{"AB001", "Alfa Kft", "Budapest"}});
    auto run = [&](bool save, bool ok) {
        PartnerKeszitesFuncParams r;
        r.select = 1;
        r.mode = 8;
        std::strcpy(r.kod, "AB001");
        // PartnerKeszites does not return until the window is closed, so whatever presses its
        // buttons must be scheduled before the call.
        QTimer::singleShot(5, [&] {
            std::function<void()> poll = [&] {
                TPartnerKeszitesForm* f = nullptr;
                for (int i = 0; i < Screen->FormCount(); ++i)
                    if (auto* e = dynamic_cast<TPartnerKeszitesForm*>(Screen->Forms(i))) f = e;
                if (!f || !f->inOwnModalLoop || !f->initialized) {
                    QTimer::singleShot(5, poll);
                    return;
                }
                EXPECT_TRUE(f->btnSelect->Visible());
                EXPECT_FALSE(f->btnEgyeb->Enabled());
                if (save) {
                    int reason = 0;
                    f->commitRec(reason);
                }
                if (ok) f->btnSelect->Click();
                else f->SetModalResult(mrCancel);
            };
            poll();
        });
        const bool result = partner->Front()->PartnerKeszites(pfPartnerKeszites, &r);
        // Folds the result into one text: an accepted run with a save gives "ok AB001 saved", and
        // a cancelled one "no " with nothing after the space, because the code comes back empty.
        return std::string(result ? "ok " : "no ") + r.kod + (r.mentve ? " saved" : "");
    };
    EXPECT_EQ(run(true, true), "ok AB001 saved");
    EXPECT_EQ(run(false, true), "ok AB001");
    EXPECT_EQ(run(false, false), "no ");
    EXPECT_EQ(PartnerKeszitesForm, nullptr);
}

// F9 on the code edit loads the partner the search hands back; typed changes first get the
// lose-data question, and a No keeps them.
TEST_F(PartnerEditorTest, F9LoadsTheChosenPartnerAfterTheLoseDataQuestion) {
    Start();
    Partners({{"AB001", "Alfa Kft", "Budapest"}, {"BC001", "Beta Bt", "Szeged"}, {"BC002", "Bolt Bt", "Eger"}});
    TPartnerKeszitesForm* f = Load("AB001");
    ASSERT_NE(f, nullptr);
    // The window is shown because an edit can take the keyboard focus only in a visible window,
    // and pick relies on the focus.
    f->Show();
    QApplication::processEvents();
    auto pick = [&](const char* typed, const char* choose) {
        if (typed) Type(f, f->partner->partnerkod, typed);
        (typed ? f->edKod : f->edNev)->SetFocus();
        QApplication::processEvents();
        // Set up before browseRec, which runs the search. The choice is captured by value because
        // the callback runs later.
        WhenSelecting([choose](TPartnerKeresesForm* s) {
            Go(s, choose);
            s->select();
        });
        return f->browseRec(0);
    };
    // a clean form: no question (the name search of the partner's own name)
    EXPECT_TRUE(pick(nullptr, "AB001"));
    EXPECT_EQ(f->loadedCode(), "AB001");
    EXPECT_EQ(statusSlots.loseDataAsked, 0);
    // unsaved changes kept on a No: the typed name stays
    Type(f, f->partner->partnernev, "Bolt Zrt");
    statusSlots.loseData = false;
    // The search still returns true after the No. What shows the refusal is the loaded code, still
    // AB001, and the kept name.
    EXPECT_TRUE(pick("BC", "BC001"));
    EXPECT_EQ(statusSlots.loseDataAsked, 1);
    EXPECT_EQ(f->loadedCode(), "AB001");
    EXPECT_EQ(f->partner->partnernev->AsString(), "Bolt Zrt");
    statusSlots.loseData = true;
    EXPECT_TRUE(pick("BC", "BC002"));
    // The counter runs on through the test, so 2 means that this pick asked once more.
    EXPECT_EQ(statusSlots.loseDataAsked, 2);
    EXPECT_EQ(f->loadedCode(), "BC002");
}

// The payment methods (and the other lookups) list an empty "none" row of key 0 besides the
// stored ones; the chosen key is saved with the partner.
TEST_F(PartnerEditorTest, LookupListsOfferNoneAndTheChosenKeyIsSaved) {
    Start();
    fizetesimod_rec m{};
    m.fizetesimodkod = 77;
    std::strcpy(m.fizetesimodnev, "Átutalás"_cp);
    m.fizetesihatarido = 8;
    ASSERT_EQ(partner->GetDMod()->GetParam()->GetParamDb()->fillNew(dbrec::param::FIZETESIMOD, &m), 0);
    Partners({{"AB001", "Alfa Kft", "Budapest"}});
    TPartnerKeszitesForm* f = Load("AB001");
    ASSERT_NE(f, nullptr);
    // The test stores no method with key 0, so this row is added by the editor; the stored one,
    // 77, is listed beside it.
    EXPECT_TRUE(f->fizetesimodok->Locate("fizetesimodkod", 0, {}));
    EXPECT_TRUE(f->fizetesimodok->Locate("fizetesimodkod", 77, {}));
    EXPECT_TRUE(f->bankok->Locate("bankkod", 0, {}));
    f->partner->Edit();
    f->partner->fizetesimodkod->SetAsInteger(77);
    f->partner->Post();
    int reason = 0;
    ASSERT_TRUE(f->commitRec(reason));
    EXPECT_EQ(static_cast<int>(Stored("AB001").fizetesimodkod), 77);
}

TEST_F(PartnerEditorTest, EditorPagesScreenshots) {
    Start({23, 24, 26});
    Classes();
    // The row also has an e-mail and an invoice name and town, so the invoice address page has
    // something to show.
    Partners({{"AB001", "Alfa Kft", "Budapest", false, false, "alfa@pelda.hu", "Alfa Számla"_cp, "Győr"_cp}});
    TPartnerKeszitesForm* f = Load("AB001");
    ASSERT_NE(f, nullptr);
    Shot(f, "partner_adatlap", 800, 660);
    f->pageCim->SetActivePage(f->sheetSzamlazasi);
    Shot(f, "partner_adatlap_szamlazasi", 800, 660);
    f->pageCim->SetActivePage(f->sheetTorolt);
    Shot(f, "partner_adatlap_torolt", 800, 660);
}

// A save while the server is away fails and the editor keeps what was typed; once the server is
// back the same save stores it, with no restart of the program.
TEST_F(PartnerEditorTest, ASaveDuringAServerOutageKeepsTheEditsAndTheNextSaveStoresThem) {
    if (!serverrun::OnServer()) GTEST_SKIP() << "an outage of the database server";
    Start();
    Partners({{"AB001", "Alfa Kft", "Budapest"}});
    TPartnerKeszitesForm* f = Load("AB001");
    ASSERT_NE(f, nullptr);
    Type(f, f->partner->varos, "Szeged");
    ASSERT_TRUE(serverrun::Outage());
    int reason = 0;
    EXPECT_FALSE(f->commitRec(reason));
    EXPECT_EQ(f->partner->varos->AsString(), "Szeged");
    ASSERT_TRUE(serverrun::Back());
    // Same window, same typed town and no reload in between: the editor's session has to find the
    // server again by itself.
    EXPECT_TRUE(f->commitRec(reason)) << reason;
    EXPECT_STREQ(Stored("AB001").varos, "Szeged");
}

}  // namespace
}  // namespace partnertest
