// What every data service method shares: no database gives -4; a writer with its flag clear
// works inside the caller's transaction, with its flag set it nests in it; a refused lock
// gives 5 and changes nothing.
#include <functional>

#include "servicetest.h"
#include "tervix/db/datasets/biltosys/adatbaziscds.h"
#include "tervix/db/records/inmemory.h"
#include "tervix/services/DBWBiltosys.h"
#include "tervix/services/DBWParam.h"

namespace {

using namespace svctest;
using namespace dbrec::param;

// Checks the rules the service methods share by calling them through tables of lambdas and
// comparing status codes. One test runs both services without a session; the others use a fixture
// whose parameter database starts with the single row 6001, value 1, and two of them add a second
// session as the competing user. Transaction depth and values read back by key show what a call
// left behind, so a wrong status and a stray write are both caught. The last test opens a session
// step by step to see when the services find their databases.
str50param_rec Param(int kod, int32_t value) {
    str50param_rec r{};
    r.kod = kod;
    r.rogzitette = kod / 1000;
    r.rogzitesdatum = 3;
    r.rogzitesido = value;
    return r;
}

TEST(ServiceFrame, WithoutASessionEveryMethodFindsNoDatabase) {
    DBWBiltosys b(nullptr);
    DBWParam p(nullptr);
    EXPECT_EQ(b.GetBiltosysDb(), nullptr);
    EXPECT_EQ(p.GetParamDb(), nullptr);
    // AttachSession reports true even with no session, so its result does not tell a caller
    // whether a database was found; the database getters do.
    EXPECT_TRUE(b.AttachSession());
    EXPECT_TRUE(p.AttachSession());
    Collect c(0, 200);
    AnsiString text;
    int i = 0;
    bool flag = false;
    struct Case {
        const char* name;
        // The signatures differ, so each call is wrapped in a lambda that supplies the arguments
        // and returns just the status.
        std::function<int()> call;
    } cases[] = {
        {"ReadCegek", [&] { return b.ReadCegek(c); }},
        {"ReadAdatbazisok", [&] { return b.ReadAdatbazisok(c, 0); }},
        {"ReadJogosultsagok", [&] { return b.ReadJogosultsagok(c, "anna", true); }},
        {"ReadAdatbazisJogosultsagok", [&] { return b.ReadAdatbazisJogosultsagok(c); }},
        {"ReadGyujtotipusok", [&] { return b.ReadGyujtotipusok(c); }},
        {"ReadDevizak", [&] { return b.ReadDevizak(c, true); }},
        {"ReadIrszamok", [&] { return b.ReadIrszamok(c, "", true); }},
        {"writeDBWPwd", [&] { return b.writeDBWPwd("anna", "abc", PasswordChangeAuth{"a", nullptr, 63}); }},
        {"ReadParamok", [&] { return p.ReadParamok(c, 6); }},
        {"CreateParam", [&] { return p.CreateParam(c, 0, true); }},
        {"UpdateParam", [&] { return p.UpdateParam(c, true); }},
        {"GetParamInt", [&] { return p.GetParamInt(i, 1, 1, true); }},
        {"GetParamIntDef", [&] { return p.GetParamIntDef(i, 1, 1, 5, true); }},
        {"GetParamBool", [&] { return p.GetParamBool(flag, 1, 1, true); }},
        {"GetParamStr", [&] { return p.GetParamStr(text, 1, 1, true); }},
        {"SetParamInt", [&] { return p.SetParamInt(1, 1, 1, true); }},
        {"SetParamStr", [&] { return p.SetParamStr("x", 1, 1, true); }},
        {"GetAlapDeviza", [&] { return p.GetAlapDeviza(c, true); }},
        {"ReadGyujtokodok", [&] { return p.ReadGyujtokodok(c, 2007, 0, "", true); }},
        {"ReadArfolyamok", [&] { return p.ReadArfolyamok(c, "EUR", 20260101); }},
        {"updateArfolyam", [&] { return p.updateArfolyam(c, true); }},
        {"ReadAfatorzs", [&] { return p.ReadAfatorzs(c); }},
        {"CreateAfatorzs", [&] { return p.CreateAfatorzs(c); }},
        {"UpdateAfatorzs", [&] { return p.UpdateAfatorzs(c, 20260101); }},
    };
    for (const Case& k : cases) EXPECT_EQ(k.call(), -4) << k.name;
    // These two return no status, so the missing database shows as a refused password and a size
    // of 0 instead of -4.
    EXPECT_FALSE(b.CheckPassword("anna", "abc"));
    EXPECT_EQ(b.GetAdatbazisMeret("/nincs", 1), 0);
}

class FrameTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        put<str50param_rec>(param, STR50PARAM, {Param(6001, 1)});
        svc = std::make_unique<DBWParam>(&session);
    }
    // Reads through the fixture's own handle, so it also sees what the session has written but not
    // committed. A missing key gives -1, which is why no test row may use -1 as its value.
    int valueOf(int kod) {
        str50param_rec r{};
        if (param->keyFind(K_STR50PARAM_KOD, &kod) != 0) return -1;
        EXPECT_EQ(param->recRead(r), 0);
        return r.rogzitesido;
    }
    std::unique_ptr<DBWParam> svc;
};

TEST_F(FrameTest, AWriterNestsInTheCallersTransaction) {
    auto other = otherUser();
    DBWParam theirs(other.get());
    for (bool flag : {false, true}) {
        SCOPED_TRACE(flag ? "flag set" : "flag clear");
        ASSERT_TRUE(session.beginTrans("Hivo"));
        // With the flag clear the test takes the write lock itself, inside its transaction; with
        // the flag set that is left to the method.
        if (!flag) {
            RDMLocks locks(param);
            locks.add('w', STR50PARAM);
            ASSERT_TRUE(param->lock(locks));
        }
        // 6001 exists and 6002 does not, so one call covers both overwriting and creating.
        // SetParamInt then adds a third row: group 6, index 3 is 6 * 1000 + 3 = 6003.
        auto rows = CollectOf<str50param_rec>(STR50PARAM, {Param(6001, 2), Param(6002, 3)});
        EXPECT_EQ(svc->UpdateParam(*rows, flag), 0);
        EXPECT_EQ(svc->SetParamInt(4, 6, 3, flag), 0);
        EXPECT_EQ(session.transDepth(), 1) << "the method's own level is closed again";
        EXPECT_EQ(valueOf(6001), 2) << "written inside the caller's transaction";
        EXPECT_EQ(valueOf(6003), 4);
        int seen = 0;
        // The other user reads with the lock flag clear. The open transaction still holds the
        // write lock, so a locking read would be refused with 5 instead of showing the committed
        // value.
        EXPECT_EQ(theirs.GetParamInt(seen, 6, 1, false), 0);
        EXPECT_EQ(seen, 1) << "nothing committed before the caller ends";
        // The second pass depends on this abort too: it expects the committed value of 6001 to be
        // 1 again.
        ASSERT_TRUE(session.abortTrans());
        EXPECT_EQ(valueOf(6001), 1) << "the caller's abort undoes the method";
        EXPECT_EQ(valueOf(6002), -1);
        EXPECT_EQ(valueOf(6003), -1);
    }
    // on its own, the method commits
    auto rows = CollectOf<str50param_rec>(STR50PARAM, {Param(6001, 9)});
    EXPECT_EQ(svc->UpdateParam(*rows, true), 0);
    EXPECT_EQ(session.transDepth(), 0);
    EXPECT_EQ(valueOf(6001), 9);
}

TEST_F(FrameTest, AFailedWriteAbortsItsOwnTransaction) {
    // the second row repeats a key that create_rec cannot store twice
    auto rows = CollectOf<str50param_rec>(STR50PARAM, {Param(6005, 1), Param(6001, 2)});
    // The new row 6005 goes first and the colliding 6001 second. In the other order nothing would
    // have been written before the failure, and the rollback would go untested.
    EXPECT_EQ(svc->CreateParam(*rows, 0, true), 3);
    EXPECT_EQ(valueOf(6005), -1) << "nothing of the failed call remains";
    EXPECT_EQ(session.transDepth(), 0);
}

TEST_F(FrameTest, ARefusedLockGivesFiveAndChangesNothing) {
    auto other = otherUser();
    RDMDb* theirs = other->getModuleDb(1, 0);
    ASSERT_NE(theirs, nullptr);
    RDMLocks hold(theirs);
    hold.add('w', STR50PARAM);
    hold.add('w', ARFOLYAM);
    ASSERT_TRUE(theirs->lock(hold));

    // 6001 is already stored, so CreateParam would answer 3 if it got as far as writing; the
    // expected 5 shows that the lock decides first.
    auto rows = CollectOf<str50param_rec>(STR50PARAM, {Param(6001, 7), Param(6002, 7)});
    arfolyam_rec rate{};
    std::strcpy(rate.mnbkod, "EUR");
    rate.ervenyes = 20260101;
    auto rates = CollectOf<arfolyam_rec>(ARFOLYAM, {rate});
    Collect got(STR50PARAM, sizeof(str50param_rec));
    int i = 0;
    struct Case {
        const char* name;
        std::function<int()> call;
    } cases[] = {
        {"UpdateParam", [&] { return svc->UpdateParam(*rows, true); }},
        {"CreateParam", [&] { return svc->CreateParam(*rows, 0, true); }},
        {"SetParamInt", [&] { return svc->SetParamInt(7, 6, 1, true); }},
        {"SetParamStr", [&] { return svc->SetParamStr("x", 6, 2, true); }},
        {"updateArfolyam", [&] { return svc->updateArfolyam(*rates, true); }},
        {"ReadParamok", [&] { return svc->ReadParamok(got, 6); }},
        {"GetParamInt", [&] { return svc->GetParamInt(i, 6, 1, true); }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(), 5) << c.name;
        // A refused call must leave no transaction open, or the next call in the table would nest
        // inside the leftover one.
        EXPECT_EQ(session.transDepth(), 0) << c.name;
    }
    EXPECT_TRUE(got.rows.empty());
    theirs->unlock(hold);
    EXPECT_EQ(valueOf(6001), 1);
    EXPECT_EQ(valueOf(6002), -1);
    EXPECT_EQ(countOf(param, ARFOLYAM), 0);
    // once the other user lets go, the same calls work; the read without its lock flag did
    // not need the lock at all
    EXPECT_EQ(svc->GetParamInt(i, 6, 1, false), 0);
    // The rows refused above are sent again unchanged, and now 6001 goes from 1 to 7.
    EXPECT_EQ(svc->UpdateParam(*rows, true), 0);
    EXPECT_EQ(valueOf(6001), 7);
}

TEST_F(FrameTest, AttachFindsDatabasesOpenedLater) {
    DKYSession later;
    later.setup(root, "", "INTERNAL");
    ASSERT_TRUE(later.open());
    DBWParam p(&later);
    DBWBiltosys b(&later);
    // A service may be built on a session that has no open database yet; its pointers are then
    // null.
    EXPECT_EQ(p.GetParamDb(), nullptr);
    EXPECT_EQ(b.GetBiltosysDb(), nullptr);
    RDMDb* sys = later.openModuleDb(0, 0);
    ASSERT_NE(sys, nullptr);
    // The order is database 0, then the catalogue, then module 1.
    ASSERT_TRUE(later.loadCatalogue());
    RDMDb* par = later.openModuleDb(1, 1);
    ASSERT_NE(par, nullptr);
    // Without an argument, AttachSession looks again in the session the service was built with, so
    // it has to be called after the databases are opened.
    EXPECT_TRUE(p.AttachSession());
    EXPECT_TRUE(b.AttachSession());
    EXPECT_EQ(p.GetParamDb(), par);
    EXPECT_EQ(b.GetBiltosysDb(), sys);
    int i = 0;
    // The value was stored by SetUp through the fixture's session, so both sessions work on the
    // same data.
    EXPECT_EQ(p.GetParamInt(i, 6, 1, true), 0);
    EXPECT_EQ(i, 1);
    // a service given another session takes that one's databases
    EXPECT_TRUE(p.AttachSession(&session));
    EXPECT_EQ(p.GetParamDb(), param);
    later.closeAll();
    later.close();
}

}  // namespace
