// The users window on a prepared data root: the checks of a save, the password panel and the
// stored hash, the first user's id, the last active administrator, and the refusals for a user
// who is no administrator.
#include "fixture.h"
#include "platform/sys/codepage.h"
#include "platform/sys/literal.h"
#include "tervix/db/datasets/biltosys/felhasznalocds.h"
#include "tervix/db/datasets/work/nevcds.h"
#include "tervix/db/engine/rdmlocks.h"
#include "tervix/modules/felugyelet/felhasznaloform.h"
#include "tervix/services/DBWBiltosys.h"
#include "vclkit/Qzdbedit.h"

namespace {

// The helpers work on the global FelhasznaloForm, so a test calls Open before SaveNew or
// SaveCurrent. StoredUser reads the database directly and shows what was really written, whatever
// the window displays.
class UsersWindow : public FelugyeletFixture {
protected:
    // Starts the module only if the test has not done so, which leaves room to prepare the
    // database first. The checks are EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    TFelhasznaloForm& Open() {
        if (!module) Start();
        EXPECT_TRUE(Front().CallFunc(ffFelhasznalok, nullptr));
        EXPECT_NE(FelhasznaloForm, nullptr);
        return *FelhasznaloForm;
    }
    // The window goes before the fixture takes down what it was opened on. Deleting a null pointer
    // is harmless, so a test without a window passes through here too.
    void TearDown() override {
        delete FelhasznaloForm;
        FelugyeletFixture::TearDown();
    }
    // A new user typed into the window: login name, right, automatic login; the password panel
    // with both entries when `p1` is given.
    bool SaveNew(const AnsiString& login, int right, bool autologin, const char* p1 = nullptr, const char* p2 = nullptr,
                 int* reasonOut = nullptr) {
        TFelhasznaloForm& f = *FelhasznaloForm;
        EXPECT_TRUE(f.newRec());
        f.edit->Edit();
        f.edit->FieldByName("rovidnev")->SetAsString(login);
        f.edit->FieldByName("felhasznalonev")->SetAsString("Teszt Elek");
        f.edit->FieldByName("defaultjogkod")->SetAsInteger(right);
        f.edit->FieldByName("deflogin")->SetAsBoolean(autologin);
        f.edit->Post();
        // Without p1 the panel is never opened, and the save runs as for a user who touched no
        // password. A missing p2 repeats p1, so a test gives both only when they should differ.
        if (p1) {
            f.btnJelszoClick(nullptr);
            f.edPwd1->SetText(p1);
            f.edPwd2->SetText(p2 ? p2 : p1);
        }
        int reason = 0;
        const bool ok = f.commitRec(reason);
        if (reasonOut) *reasonOut = reason;
        return ok;
    }
    // Looks the user up by login name and then reads the record the key search has found. False
    // means either not found or not readable.
    bool StoredUser(const char* login, felhasznalo_rec& out) {
        char key[9] = {};
        // Copies at most eight characters into nine zeroed bytes, so the key is terminated at any
        // length and a longer login is searched by its first eight.
        std::strncpy(key, login, 8);
        if (SystemDb()->keyFind(dbrec::biltosys::K_FELHASZNALO_ROVIDNEV, key) != 0) return false;
        return SystemDb()->recRead(out) == 0;
    }
    // Searches the recorded calls from the newest back, so an earlier error does not hide the
    // latest one. The result is empty if no error was reported.
    std::string LastError() const {
        for (auto it = formSlots.calls.rbegin(); it != formSlots.calls.rend(); ++it)
            if (it->rfind("error ", 0) == 0) return *it;
        return "";
    }
    // Saves the window's current user with the changes.
    bool SaveCurrent(int right, int active, int* reasonOut = nullptr) {
        TFelhasznaloForm& f = *FelhasznaloForm;
        f.edit->Edit();
        f.edit->FieldByName("defaultjogkod")->SetAsInteger(right);
        f.edit->FieldByName("aktiv")->SetAsInteger(active);
        // Post closes the edit in the dataset before commitRec is asked to save, the same order as
        // in SaveNew.
        f.edit->Post();
        int reason = 0;
        const bool ok = f.commitRec(reason);
        if (reasonOut) *reasonOut = reason;
        return ok;
    }
};

struct SaveCase {
    const char* name;
    const char* login;  // CP1250 through _a in the body
    int right;
    bool autologin;
    const char* p1;
    const char* p2;
    // Either a text key beginning with "felugyeletmsg_", which the module resolves, or the error
    // title itself in UTF-8.
    const char* errorKey;  // null: saved
};

class UsersValidation : public UsersWindow, public ::testing::WithParamInterface<SaveCase> {};

// A case without errorKey must be found in the database with its right and password. The others
// must report the named title and leave no record behind.
TEST_P(UsersValidation, SavesOrNamesTheFault) {
    const SaveCase& c = GetParam();
    Open();
    const AnsiString login = AnsiString(sys::FromUtf8(c.login));
    const bool saved = SaveNew(login, c.right, c.autologin, c.p1, c.p2);
    felhasznalo_rec stored{};
    if (!c.errorKey) {
        EXPECT_TRUE(saved) << LastError();
        ASSERT_TRUE(StoredUser(login.c_str(), stored));
        EXPECT_EQ(Val(stored.defaultjogkod), c.right);
        if (c.p1) {
            // Only the first eight characters of a password count: "abcdefghi" is checked as
            // "abcdefgh".
            const std::string kept = std::string(c.p1).substr(0, 8);
            EXPECT_TRUE(DMod().GetBiltosys()->CheckPassword(login.c_str(), kept.c_str()));
        }
        return;
    }
    EXPECT_FALSE(saved);
    EXPECT_FALSE(StoredUser(login.c_str(), stored)) << "nothing written";
    const AnsiString title = std::string(c.errorKey).rfind("felugyeletmsg_", 0) == 0 ? module->GetText(c.errorKey)
                                                                                       : AnsiString(sys::FromUtf8(c.errorKey));
    // Compares from the start of the entry up to the "|", so the title must match completely while
    // the message behind it is free.
    EXPECT_EQ(LastError().rfind("error " + title.str() + "|", 0), 0u) << LastError();
}

// The cases sit on both sides of each limit. A login needs two characters, may hold a digit, but
// no space or accented letter. Automatic login is refused with right 15 and accepted with 63. A
// password of two characters is refused, one of three is saved, and both entries must agree.
const SaveCase kSaveCases[] = {
    {"two_letters", "ab", 15, false, nullptr, nullptr, nullptr},
    {"one_letter", "a", 15, false, nullptr, nullptr, "felugyeletmsg_invalidusrname"},
    {"accented", "Ádám", 15, false, nullptr, nullptr, "felugyeletmsg_invalidusrname"},
    {"with_space", "ab c", 15, false, nullptr, nullptr, "felugyeletmsg_invalidusrname"},
    {"with_digit", "ab1", 1, false, nullptr, nullptr, nullptr},
    {"autologin_write", "auto15", 15, true, nullptr, nullptr, "Automatikus belépés"},
    {"autologin_admin", "auto63", 63, true, nullptr, nullptr, nullptr},
    {"password_three", "pw3", 15, false, "abc", "abc", nullptr},
    {"password_differs", "pwx", 15, false, "abc", "abd", "felugyeletmsg_unsafepwd"},
    {"password_short", "pw2", 15, false, "ab", "ab", "felugyeletmsg_unsafepwd"},
    {"password_nine_kept_eight", "pw9", 15, false, "abcdefghi", "abcdefghi", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Felugyelet, UsersValidation, ::testing::ValuesIn(kSaveCases),
                         [](const ::testing::TestParamInfo<SaveCase>& i) { return std::string(i.param.name); });

TEST_F(UsersWindow, AUserMadeHereLogsInWithHisPasswordOnly) {
    Open();
    ASSERT_TRUE(SaveNew("kata", 15, false, "titok7"));
    // Opened for the picture alone and cancelled afterwards. The password was already saved by
    // SaveNew.
    FelhasznaloForm->btnJelszoClick(nullptr);
    SaveScreenshot(FelhasznaloForm->WindowWidget(), "supervision_users");
    FelhasznaloForm->btnPwdCancelClick(nullptr);
    felhasznalo_rec stored{};
    ASSERT_TRUE(StoredUser("kata", stored));
    // The prepared data already holds user 1, so the new one gets 2 and the list below shows two
    // rows.
    EXPECT_EQ(Val(stored.felhasznalokod), 2);
    for (unsigned char b : stored.jelszo) EXPECT_EQ(b, 0) << "the legacy member holds no secret";
    EXPECT_TRUE(DMod().GetBiltosys()->CheckPassword("kata", "titok7"));
    EXPECT_FALSE(DMod().GetBiltosys()->CheckPassword("kata", "titok8"));
    EXPECT_EQ(FelhasznaloForm->list->RecordCount(), 2);
    EXPECT_FALSE(FelhasznaloForm->grpPwd->Visible()) << "the panel closes after a save";
}

TEST_F(UsersWindow, SavingWithoutThePanelKeepsTheStoredPassword) {
    Open();
    TFelhasznaloForm& f = *FelhasznaloForm;
    ASSERT_EQ(f.currentId, 1);
    f.edit->Edit();
    f.edit->FieldByName("felhasznalonev")->SetAsString("Rendszergazda");
    f.edit->Post();
    int reason = 0;
    ASSERT_TRUE(f.commitRec(reason)) << LastError();
    EXPECT_TRUE(DMod().GetBiltosys()->CheckPassword("tervix", "kalmor"));
    // the panel opened and given up again ("Eredeti jelszó") keeps it too
    f.btnJelszoClick(nullptr);
    // Both entries agree and are long enough to be saved, so it is the cancel alone that keeps
    // them from replacing the stored password.
    f.edPwd1->SetText("masik1");
    f.edPwd2->SetText("masik1");
    f.btnPwdCancelClick(nullptr);
    ASSERT_TRUE(f.commitRec(reason));
    EXPECT_TRUE(DMod().GetBiltosys()->CheckPassword("tervix", "kalmor"));
    EXPECT_FALSE(DMod().GetBiltosys()->CheckPassword("tervix", "masik1"));
}

// The records are removed before Open, so the window meets an empty table when it loads.
TEST_F(UsersWindow, TheFirstUserOfAnEmptySystemGetsIdOne) {
    ASSERT_TRUE(session->beginTrans("ures"));
    RDMDb* db = SystemDb();
    // Starts again from the first record after each deletion instead of stepping on from a deleted
    // one. The loop ends when recFirst finds no more.
    for (int s = db->recFirst(dbrec::biltosys::FELHASZNALO); s == 0; s = db->recFirst(dbrec::biltosys::FELHASZNALO))
        ASSERT_EQ(db->deleteRec(), 0);
    ASSERT_TRUE(session->commitTrans());
    Open();
    EXPECT_EQ(FelhasznaloForm->list->RecordCount(), 0);
    ASSERT_TRUE(FelhasznaloForm->newRec());
    EXPECT_EQ(FelhasznaloForm->edit->FieldByName("felhasznalokod")->AsInteger(), 1);
    EXPECT_EQ(FelhasznaloForm->edit->FieldByName("aktiv")->AsInteger(), 1);
    EXPECT_EQ(FelhasznaloForm->getMode(), fmNew);
}

TEST_F(UsersWindow, TheLastActiveAdministratorStays) {
    Open();
    TFelhasznaloForm& f = *FelhasznaloForm;
    ASSERT_EQ(f.currentId, 1);
    // Any question is answered with yes, so a refusal below comes from the administrator check and
    // not from a declined box.
    boxes.answer = kAnswerYes;
    struct Step {
        const char* what;
        int right, active;
    } steps[] = {{"deactivated", 63, 0}, {"lowered", 15, 1}};
    // User 1 can stop being an active administrator in two ways: aktiv drops to 0 with right 63
    // kept, or the right drops to 15 while he stays active. Both must fail and leave the stored
    // record at 63 and 1.
    for (const Step& s : steps) {
        // Emptied for each step, otherwise LastError could find the message of the step before.
        formSlots.calls.clear();
        // Starts at -1, so the expected 0 proves that commitRec sets the reason on a refusal.
        int reason = -1;
        EXPECT_FALSE(SaveCurrent(s.right, s.active, &reason)) << s.what;
        EXPECT_EQ(reason, 0) << s.what;
        EXPECT_NE(LastError().find("utolsó aktív rendszergazd"_a.str()), std::string::npos) << s.what << LastError();
        felhasznalo_rec stored{};
        ASSERT_TRUE(StoredUser("tervix", stored));
        EXPECT_EQ(Val(stored.defaultjogkod), 63) << s.what;
        EXPECT_EQ(Val(stored.aktiv), 1) << s.what;
    }
    f.refreshRec(fmModify);
    int reason = -1;
    formSlots.calls.clear();
    EXPECT_FALSE(f.deleteRec(reason));
    EXPECT_NE(LastError().find("utolsó aktív rendszergazdát nem lehet törölni"_a.str()), std::string::npos) << LastError();
    felhasznalo_rec stored{};
    EXPECT_TRUE(StoredUser("tervix", stored));

    // with a second active administrator the first may go
    ASSERT_TRUE(SaveNew("fonok", 63, false, "fonok1"));
    // SaveNew left the window on the new user. The reload must bring it back to user 1, which the
    // next line makes sure of before his right is lowered.
    f.refreshRec(fmModify);
    ASSERT_EQ(f.currentId, 1);
    EXPECT_TRUE(SaveCurrent(15, 1)) << LastError();
    ASSERT_TRUE(StoredUser("tervix", stored));
    EXPECT_EQ(Val(stored.defaultjogkod), 15);
}

TEST_F(UsersWindow, ANonAdministratorIsRefusedWithFalse) {
    Open();
    TFelhasznaloForm& f = *FelhasznaloForm;
    // Lowered after the window is open, so the refusals come from the save, the deletion and the
    // new record themselves.
    rights.level = 15;
    boxes.boxes.clear();
    int reason = -1;
    f.edit->Edit();
    f.edit->FieldByName("felhasznalonev")->SetAsString("Más");
    f.edit->Post();
    EXPECT_FALSE(f.commitRec(reason));
    EXPECT_EQ(reason, 0);
    reason = -1;
    boxes.answer = kAnswerYes;
    EXPECT_FALSE(f.deleteRec(reason));
    EXPECT_EQ(reason, 0);
    EXPECT_TRUE(f.newRec()) << "a refused new record answers true";
    // One box for each of the three actions and no other kind: the right is checked before any
    // question about deleting is asked.
    EXPECT_EQ(BoxKinds(), (std::vector<std::string>{"accessDenied", "accessDenied", "accessDenied"}));
    felhasznalo_rec stored{};
    ASSERT_TRUE(StoredUser("tervix", stored));
    EXPECT_STRNE(stored.felhasznalonev, "Más"_a.c_str());
}

TEST_F(UsersWindow, TheChoiceListOffersThreeRightsTheGridNamesAllSix) {
    Open();
    TFelhasznaloForm& f = *FelhasznaloForm;
    // The choice list for editing is shorter than the table of rights behind the grid, so a stored
    // right that cannot be chosen here still has a name to show.
    EXPECT_EQ(f.jogValaszto->RecordCount(), 3);
    EXPECT_EQ(f.jogszintek->RecordCount(), 6);
    EXPECT_EQ(f.list->FieldByName("jognev")->AsString(), "Rendszergazda");
    EXPECT_EQ(f.list->FieldByName("statusznev")->AsString(), "Aktív"_a);
    EXPECT_FALSE(f.grpJogok->Visible()) << "switch DbJogosultsagok is off in this program";
    // The same eight characters that a saved password keeps, so nothing typed into the field is
    // cut off later.
    EXPECT_EQ(f.edPwd1->MaxLength(), 8);
    EXPECT_EQ(f.edPwd1->PasswordChar(), '*');
}

}  // namespace
