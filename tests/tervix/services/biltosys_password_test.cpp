// Passwords of the system database service: the length rule, the salted hash in the credential
// record, who may change a password, the default-login user and the legacy form that the
// converters read.
#include <cstring>

#include "servicetest.h"
#include "tervix/db/datasets/biltosys/felhasznalocds.h"
#include "tervix/db/datasets/biltosys/passwordhash.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/services/DBWBiltosys.h"
#include "tests/packedvalue.h"

namespace {

using namespace svctest;
using namespace dbrec::biltosys;

// Checks how passwords are set, verified and stored, and who gets the default login. The fixture
// stores eight users without credentials; tests then set passwords through writeDBWPwd, try them
// with CheckPassword, and use stored and hashOf to look at the user record and the credential
// record behind the service. The legacy tests cover the reversible encoding and its move into a
// hash. The last test writes user and credential from one dataset row and logs in with the result.
felhasznalo_rec User(int id, const char* rovidnev, int jog = 7, bool deflogin = false, int aktiv = 1) {
    felhasznalo_rec u{};
    u.felhasznalokod = id;
    // A name as long as the field is copied without a terminator, and a longer one is cut.
    std::memcpy(u.rovidnev, rovidnev, strnlen(rovidnev, sizeof u.rovidnev));
    u.defaultjogkod = jog;
    u.modositasido = deflogin ? 1 : 0;
    u.aktiv = static_cast<int16_t>(aktiv);
    return u;
}

// Right 63 authorises the change by itself, so no current password is given.
const PasswordChangeAuth kAdmin{"admin", nullptr, 63};

class PasswordTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        // User 4 has an empty name and user 5 one of nine characters, so refusals for those names
        // can't be put down to a missing record. The others vary in right, flag and active state.
        put<felhasznalo_rec>(biltosys, FELHASZNALO,
                             {User(1, "anna"), User(2, "bela"), User(3, "admin", 63, true), User(4, ""),
                              User(5, "hosszunev"), User(6, "oper", 31, true), User(7, "alvo", 63, true, 0),
                              User(8, "fonok", 63)});
        svc = std::make_unique<DBWBiltosys>(&session);
    }
    felhasznalo_rec stored(int id) {
        felhasznalo_rec u{};
        // The key lookup makes the record current and recRead copies the current record, so the
        // two calls belong together.
        EXPECT_EQ(biltosys->keyFind(K_FELHASZNALO_FELHASZNALOKOD, &id), 0);
        EXPECT_EQ(biltosys->recRead(u), 0);
        return u;
    }
    AnsiString hashOf(int id) {
        jelszohash_rec c{};
        // A user without a credential gives an empty string instead of a test failure.
        if (biltosys->keyFind(K_JELSZOHASH_FELHASZNALOKOD, &id) != 0) return AnsiString();
        EXPECT_EQ(biltosys->recRead(c), 0);
        return AnsiString(c.jelszohash);
    }
    std::unique_ptr<DBWBiltosys> svc;
};

TEST_F(PasswordTest, LengthRuleThreeToEightCharacters) {
    // The cases share one user and run in order, so state carries over: "abc" is set, then
    // replaced by "abcdefgh", which the two later refusals must leave in place.
    struct Case {
        const char* password;
        int written;
    } cases[] = {{"ab", -100}, {"abc", 0}, {"abcdefgh", 0}, {"abcdefghi", -100}, {"", -100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        EXPECT_EQ(svc->writeDBWPwd("anna", c.password, kAdmin), c.written);
        // For "abcdefghi" this also rules out cutting to eight characters: a cut password would
        // match the stored "abcdefgh".
        EXPECT_EQ(svc->CheckPassword("anna", c.password), c.written == 0);
    }
    // the refused ones changed nothing: the last accepted password still holds
    EXPECT_TRUE(svc->CheckPassword("anna", "abcdefgh"));
}

TEST_F(PasswordTest, OnlyTheRightPasswordMatches) {
    ASSERT_EQ(svc->writeDBWPwd("bela", "titok1", kAdmin), 0);
    EXPECT_TRUE(svc->CheckPassword("bela", "titok1"));
    EXPECT_TRUE(svc->CheckPassword("BELA", "titok1")) << "login names ignore letter case";
    // "titok" and "titok12" would pass a comparison that stops at the shorter text, and "TITOK1"
    // shows that letter case counts in the password though not in the login name.
    for (const char* wrong : {"titok2", "TITOK1", "titok", "titok12", "", "ti"}) {
        SCOPED_TRACE(wrong);
        EXPECT_FALSE(svc->CheckPassword("bela", wrong));
    }
    EXPECT_FALSE(svc->CheckPassword("anna", "titok1")) << "a user without a password set";
    EXPECT_FALSE(svc->CheckPassword("nincs", "titok1")) << "no such user";
    EXPECT_FALSE(svc->CheckPassword("bela", nullptr));
}

TEST_F(PasswordTest, TheStoredFormIsASaltedHashAndTheUserRecordHoldsNoSecret) {
    // a legacy secret in the user record before the change
    felhasznalo_rec legacy = stored(1);
    ASSERT_TRUE(DBWBiltosys::EncodePassword(legacy.jelszo, "anna", "kozos1"));
    int id = 1;
    // recWrite replaces the current record, so user 1 is looked up again right before it.
    ASSERT_EQ(biltosys->keyFind(K_FELHASZNALO_FELHASZNALOKOD, &id), 0);
    ASSERT_EQ(biltosys->recWrite(&legacy), 0);

    ASSERT_EQ(svc->writeDBWPwd("anna", "kozos1", kAdmin), 0);
    ASSERT_EQ(svc->writeDBWPwd("bela", "kozos1", kAdmin), 0);
    AnsiString a = hashOf(1), b = hashOf(2);
    EXPECT_EQ(a.SubString(1, 10), "$argon2id$");
    EXPECT_NE(a, b) << "one password, two users, two salts";
    ASSERT_EQ(svc->writeDBWPwd("anna", "kozos1", kAdmin), 0);
    EXPECT_NE(hashOf(1), a) << "every change takes a new salt";
    // User 1 had legacy bytes that the change must clear; user 2 had none, and the change must not
    // add any.
    for (int user : {1, 2}) {
        felhasznalo_rec u = stored(user);
        for (unsigned char byte : u.jelszo) EXPECT_EQ(byte, 0) << user;
        EXPECT_EQ(Val(u.defaultjogkod), 7) << "the rest of the record stays";
    }
    // Three changes leave two records, because the second change for anna replaced her first
    // credential.
    EXPECT_EQ(countOf(biltosys, JELSZOHASH), 2) << "one credential per user";
}

TEST_F(PasswordTest, WhoMayChangeAPassword) {
    ASSERT_EQ(svc->writeDBWPwd("anna", "regi1", kAdmin), 0);
    ASSERT_EQ(svc->writeDBWPwd("bela", "bela1", kAdmin), 0);
    // The refused cases come first, while "regi1" is still valid; the own change needs it as the
    // current password, so it can't follow a successful change. In the fourth case bela's password
    // is right, but it gives no say over anna's, and 31 falls short of 63. The own change passes
    // with right 1.
    struct Case {
        const char* name;
        PasswordChangeAuth auth;
        int result;
    } cases[] = {
        {"nobody logged in", {nullptr, nullptr, 0}, -100},
        {"own, wrong current password", {"anna", "rossz1", 15}, -100},
        {"own, no current password", {"anna", nullptr, 15}, -100},
        {"another user, not an administrator", {"bela", "bela1", 31}, -100},
        {"own, with the current password", {"ANNA", "regi1", 1}, 0},
        {"an administrator", {"fonok", nullptr, 63}, 0},
    };
    const char* current = "regi1";
    // Each attempt has its own new password, so a change that was reported as refused but still
    // stored would show up in CheckPassword.
    const char* next[] = {"uj0001", "uj0002", "uj0003", "uj0004", "uj0005", "uj0006"};
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(svc->writeDBWPwd("anna", next[i], c.auth), c.result);
        if (c.result == 0) current = next[i];
        EXPECT_TRUE(svc->CheckPassword("anna", current));
        if (c.result != 0) {
            EXPECT_FALSE(svc->CheckPassword("anna", next[i]));
        }
        ++i;
    }
}

TEST_F(PasswordTest, UsersThatCannotHoldAPassword) {
    // Result 2 means no record with that name, -100 a refusal by rule. "hosszune9" gives 2 and not
    // -100, so for nine characters the missing record is reported ahead of the length.
    EXPECT_EQ(svc->writeDBWPwd("nincs", "abc", kAdmin), 2) << "no such user";
    EXPECT_EQ(svc->writeDBWPwd("", "abc", kAdmin), -100) << "an empty short name";
    EXPECT_FALSE(svc->CheckPassword("", "abc"));
    EXPECT_EQ(svc->writeDBWPwd("hosszunev", "abc", kAdmin), -100) << "nine characters, a record has them";
    EXPECT_EQ(svc->writeDBWPwd("hosszune9", "abc", kAdmin), 2) << "nine characters, no record";
    EXPECT_FALSE(svc->CheckPassword("hosszunev", "abc"));
    EXPECT_EQ(countOf(biltosys, JELSZOHASH), 0);

    // A service without a session has no database: checks answer false and a change returns -4.
    DBWBiltosys detached(nullptr);
    EXPECT_EQ(detached.GetBiltosysDb(), nullptr);
    EXPECT_FALSE(detached.CheckPassword("anna", "abc"));
    EXPECT_FALSE(detached.CheckDefaultLogin("admin"));
    EXPECT_EQ(detached.writeDBWPwd("anna", "abc", kAdmin), -4);
}

TEST_F(PasswordTest, ARefusedLockWritesNothing) {
    auto other = otherUser();
    RDMDb* theirs = other->getModuleDb(0, 0);
    felhasznalo_rec before = stored(1);
    // Nonzero legacy bytes make the later comparison meaningful: clearing the user record before
    // the credential lock is granted would show there.
    ASSERT_TRUE(DBWBiltosys::EncodePassword(before.jelszo, "anna", "regi"));
    int id = 1;
    ASSERT_EQ(biltosys->keyFind(K_FELHASZNALO_FELHASZNALOKOD, &id), 0);
    ASSERT_EQ(biltosys->recWrite(&before), 0);
    // the user record can be read, the credentials are locked by another user
    RDMLocks hold(theirs);
    hold.add('w', JELSZOHASH);
    ASSERT_TRUE(theirs->lock(hold));
    EXPECT_EQ(svc->writeDBWPwd("anna", "abc", kAdmin), 5);
    theirs->unlock(hold);
    EXPECT_EQ(countOf(biltosys, JELSZOHASH), 0);
    EXPECT_EQ(std::memcmp(stored(1).jelszo, before.jelszo, 9), 0) << "the user record unchanged";
    // The same call succeeds once the other user's lock is gone, so the refusal left nothing
    // behind that blocks a retry.
    EXPECT_EQ(svc->writeDBWPwd("anna", "abc", kAdmin), 0);
}

TEST_F(PasswordTest, DefaultLoginOnlyForAnActiveFlaggedAdministrator) {
    // The three near misses each fail one condition: "oper" has right 31, "fonok" lacks the flag
    // and "alvo" is inactive.
    struct Case {
        const char* user;
        bool allowed;
    } cases[] = {{"admin", true}, {"ADMIN", true}, {"oper", false},  {"fonok", false},
                 {"alvo", false}, {"anna", false}, {"nincs", false}, {"", false}};
    for (const Case& c : cases) EXPECT_EQ(svc->CheckDefaultLogin(c.user), c.allowed) << c.user;
}

TEST(LegacyPassword, TheReversibleFormOfOldDatabases) {
    struct Case {
        const char* name;
        const char* password;
    } cases[] = {{"anna", "titok"}, {"ab", "hosszu8k"}, {"abcdefgh", "abc"}, {"x", "ab"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unsigned char out[9];
        ASSERT_TRUE(DBWBiltosys::EncodePassword(out, c.name, c.password));
        size_t n = std::strlen(c.name), p = std::strlen(c.password);
        // Each byte is the password character XOR the name character, with the name repeated and
        // the password padded with zeros. For "anna" and "titok", byte 0 is 0x74 ^ 0x61 = 0x15,
        // byte 4 wraps to the first 'a' and gives 0x6B ^ 0x61 = 0x0A, and bytes 5 to 7 are the
        // plain name characters "nna".
        for (size_t i = 0; i < 8; ++i) {
            unsigned char plain = i < p ? static_cast<unsigned char>(c.password[i]) : 0;
            EXPECT_EQ(out[i], plain ^ static_cast<unsigned char>(c.name[i % n])) << i;
        }
        EXPECT_EQ(out[8], 0);
        EXPECT_EQ(pwhash::LegacyDecode(c.name, out), c.password);
    }
    unsigned char out[9];
    // The nonzero fill proves that a refused call clears the buffer instead of leaving it
    // untouched.
    std::memset(out, 0x55, sizeof out);
    EXPECT_FALSE(DBWBiltosys::EncodePassword(out, "", "abc")) << "an empty short name";
    for (unsigned char b : out) EXPECT_EQ(b, 0);
    EXPECT_FALSE(DBWBiltosys::EncodePassword(out, "hosszunev", "abc"));
    EXPECT_EQ(pwhash::LegacyDecode("", out), "");
    EXPECT_EQ(pwhash::LegacyDecode("hosszunev", out), "");
}

TEST_F(PasswordTest, AConverterHashesTheLegacyPasswordItReads) {
    felhasznalo_rec old = stored(2);
    ASSERT_TRUE(DBWBiltosys::EncodePassword(old.jelszo, "bela", "regi12"));
    EXPECT_FALSE(svc->CheckPassword("bela", "regi12")) << "the legacy form alone does not log in";
    // the converter decodes what it imports and stores it as a hash
    AnsiString plain = pwhash::LegacyDecode(old.rovidnev, old.jelszo);
    // Decoding needs the same short name that encoded the bytes, here taken from the record
    // itself.
    ASSERT_EQ(plain, "regi12");
    ASSERT_EQ(svc->writeDBWPwd("bela", plain.c_str(), kAdmin), 0);
    EXPECT_TRUE(svc->CheckPassword("bela", "regi12"));
}

}  // namespace

namespace {

TEST_F(PasswordTest, AUserRowWrittenWithAPasswordLogsInWithIt) {
    // the users screen: a new row with a typed password, written as the user record and the
    // row's credential record
    TDBWFelhasznaloCDS users(nullptr);
    users.CreateDataSet();
    users.Append();
    users.FieldByName("felhasznalokod")->SetAsInteger(20);
    users.FieldByName("rovidnev")->SetAsString("cecil");
    users.FieldByName("aktiv")->SetAsInteger(1);
    users.FieldByName("pwd")->SetAsString("jelszo1");
    users.Post();
    // Both stores read the same posted row: one builds the user record from it, the other the
    // credential from the typed password.
    CDSRecStore<felhasznalo_rec, FELHASZNALO> userRows(&users);
    CDSRecStore<jelszohash_rec, JELSZOHASH> credentialRows(&users);
    ASSERT_EQ(create_rec(userRows, true, nullptr, biltosys), 0);
    ASSERT_EQ(create_rec(credentialRows, true, nullptr, biltosys), 0);
    EXPECT_TRUE(svc->CheckPassword("cecil", "jelszo1"));
    EXPECT_FALSE(svc->CheckPassword("cecil", "jelszo2"));
    for (unsigned char b : stored(20).jelszo) EXPECT_EQ(b, 0);
}

}  // namespace
