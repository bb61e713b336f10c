// Lock requests merged into the held list, keep locks across transactions, and the nesting of
// named transactions.
#include <memory>

#include "dbtest.h"
#include "tervix/db/engine/opguard.h"
#include "tests/packedvalue.h"
#include "tests/casename.h"

namespace {

class LocksTest : public DbTest {
protected:
    // A second database opened by the session (db2), and both opened by another session s2.
    void openSecond(RDMSession& s2, RDMDb*& db2, RDMDb*& o, RDMDb*& o2) {
        const AnsiString second = root.makeDb("masik", "masik", "proba.dbd");
        db2 = session.openDb(second.c_str(), nullptr, true);
        ASSERT_NE(db2, nullptr);
        o = other(s2);
        o2 = s2.openDb(second.c_str(), nullptr, true);
        ASSERT_NE(o2, nullptr);
    }
};

TEST_F(LocksTest, NestedReadLocksReachTheEngineOnceAndAreFreedByTheOuterUnlock) {
    RDMSession s2;
    RDMDb* o = other(s2);
    RDMLocks outer(db, 'r', kFej, 0), inner(db, 'r', kFej, 0);
    ASSERT_TRUE(db->lock(outer));
    ASSERT_TRUE(db->lock(inner));
    EXPECT_EQ(inner.count(), 0);  // held already: taken out of the request
    EXPECT_EQ(db->heldLocks().count(), 1);
    EXPECT_TRUE(db->unlock(inner));
    EXPECT_FALSE(othersCanLock(o, 'w', kFej));  // the inner unlock freed nothing
    EXPECT_TRUE(db->unlock(outer));
    EXPECT_EQ(db->heldLocks().count(), 0);
    EXPECT_TRUE(othersCanLock(o, 'w', kFej));
    s2.close();
}

TEST_F(LocksTest, AWriteRequestOverAHeldReadLockIsRequestedAndHeldBeside) {
    RDMSession s2;
    RDMDb* o = other(s2);
    RDMLocks r(db, 'r', kFej, 0), w(db, 'w', kFej, 0), w2(db, 'w', kFej, 0);
    ASSERT_TRUE(db->lock(r));
    ASSERT_TRUE(db->lock(w));
    EXPECT_EQ(w.count(), 1);
    EXPECT_EQ(db->heldLocks().count(), 2);
    EXPECT_EQ(db->heldLocks().entry(0)->upgradeMark, 'k');
    EXPECT_FALSE(othersCanLock(o, 'r', kFej));  // the engine holds it for writing
    ASSERT_TRUE(db->lock(w2));
    EXPECT_EQ(w2.count(), 0);
    EXPECT_EQ(db->heldLocks().count(), 2);
    db->unlock(w);
    db->unlock(r);
    EXPECT_EQ(db->heldLocks().count(), 0);
    s2.close();
}

// A session deleted without closing (its user never logged out) ends its task: its locks are
// freed and its databases closed with it.
TEST_F(LocksTest, ADeletedSessionFreesItsLocks) {
    auto gone = std::make_unique<RDMSession>();
    RDMDb* theirs = other(*gone);
    ASSERT_NE(theirs, nullptr);
    RDMLocks held(theirs, 'w', kFej, 0);
    ASSERT_TRUE(theirs->lock(held));
    EXPECT_FALSE(othersCanLock(db, 'r', kFej));
    gone.reset();
    EXPECT_TRUE(othersCanLock(db, 'w', kFej));
}

TEST_F(LocksTest, ARefusedRequestLeavesNothingInTheHeldList) {
    RDMSession s2;
    RDMDb* o = other(s2);
    RDMLocks theirs(o, 'w', kTetel, 0);
    ASSERT_TRUE(o->lock(theirs));

    RDMLocks mine(db, 'r', kFej, kTetel, 0);
    EXPECT_FALSE(db->lock(mine));
    EXPECT_EQ(db->getStatus(), 5);
    EXPECT_EQ(db->heldLocks().count(), 0);

    o->unlock(theirs);
    RDMLocks again(db, 'r', kFej, kTetel, 0);
    ASSERT_TRUE(db->lock(again));
    EXPECT_EQ(again.count(), 2);  // really requested, not taken for held
    EXPECT_FALSE(othersCanLock(o, 'w', kTetel));
    db->unlock(again);
    s2.close();
}

TEST_F(LocksTest, ARefusedUpgradeIsRequestedAgainLater) {
    RDMSession s2;
    RDMDb* o = other(s2);
    RDMLocks theirs(o, 'r', kFej, 0);
    ASSERT_TRUE(o->lock(theirs));
    RDMLocks r(db, 'r', kFej, 0);
    ASSERT_TRUE(db->lock(r));

    RDMLocks w(db, 'w', kFej, 0);
    EXPECT_FALSE(db->lock(w));
    EXPECT_EQ(db->heldLocks().count(), 1);
    EXPECT_EQ(db->heldLocks().entry(0)->upgradeMark, 0);

    o->unlock(theirs);
    RDMLocks w2(db, 'w', kFej, 0);
    ASSERT_TRUE(db->lock(w2));
    EXPECT_EQ(w2.count(), 1);
    EXPECT_FALSE(othersCanLock(o, 'r', kFej));
    s2.close();
}

TEST_F(LocksTest, AFreedUpgradeIsNotTakenForHeldByTheNextWriter) {
    RDMSession s2;
    RDMDb* o = other(s2);
    RDMLocks r(db, 'r', kFej, 0);
    ASSERT_TRUE(db->lock(r));
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(session.beginTrans("upgrade"));
        RDMLocks w(db, 'w', kFej, 0);
        ASSERT_TRUE(db->lock(w));
        EXPECT_EQ(w.count(), 1) << round;  // requested from the engine each time
        EXPECT_FALSE(othersCanLock(o, 'r', kFej)) << round;
        db->unlock(w);
        ASSERT_TRUE(session.commitTrans());
        EXPECT_TRUE(othersCanLock(o, 'r', kFej)) << round;
        EXPECT_FALSE(othersCanLock(o, 'w', kFej)) << round;  // the read lock is kept
    }
    db->unlock(r);
    s2.close();
}

// Outside a transaction, freeing a write lock taken over an outer read lock gives the item
// back to the read lock: others may read but not write until the outer operation unlocks.
TEST_F(LocksTest, AnInnerWriteLockOverAnOuterReadLockGoesBackToReading) {
    RDMSession s2;
    RDMDb* o = other(s2);
    RDMLocks r(db, 'r', kFej, kSor, 0);
    ASSERT_TRUE(db->lock(r));
    {
        RDMLocks w(db, 'w', kFej, kAl, 0);
        ASSERT_TRUE(db->lock(w));
        EXPECT_FALSE(othersCanLock(o, 'r', kFej));
        EXPECT_TRUE(db->unlock(w));
    }
    EXPECT_TRUE(othersCanLock(o, 'r', kFej));
    EXPECT_FALSE(othersCanLock(o, 'w', kFej));  // still read-locked by the outer operation
    EXPECT_TRUE(othersCanLock(o, 'w', kAl));    // taken by the inner one only: free
    EXPECT_FALSE(othersCanLock(o, 'w', kSor));
    ASSERT_EQ(db->heldLocks().count(), 2);
    EXPECT_EQ(db->heldLocks().entry(0)->upgradeMark, 0);
    // the next write over it is requested from the engine again
    RDMLocks w2(db, 'w', kFej, 0);
    ASSERT_TRUE(db->lock(w2));
    EXPECT_EQ(w2.count(), 1);
    EXPECT_TRUE(db->unlock(w2));
    EXPECT_TRUE(db->unlock(r));
    EXPECT_EQ(db->heldLocks().count(), 0);
    EXPECT_TRUE(othersCanLock(o, 'w', kFej));
    EXPECT_TRUE(othersCanLock(o, 'w', kSor));
    s2.close();
}

TEST_F(LocksTest, InsideATransactionUnlockFreesNothingAndOnlyKeepLocksSurvive) {
    RDMSession s2;
    RDMDb* o = other(s2);
    RDMLocks before(db, 'r', kFej, 0);
    ASSERT_TRUE(db->lock(before));
    ASSERT_TRUE(session.beginTrans("work"));
    EXPECT_EQ(db->heldLocks().packet(0).type, 'k');
    RDMLocks w(db, 'w', kTetel, 0), r(db, 'r', kSor, 0);
    ASSERT_TRUE(db->lock(w));
    ASSERT_TRUE(db->lock(r));
    EXPECT_TRUE(db->unlock(w));
    EXPECT_EQ(db->heldLocks().count(), 3);
    EXPECT_FALSE(othersCanLock(o, 'r', kTetel));
    ASSERT_TRUE(session.commitTrans());

    ASSERT_EQ(db->heldLocks().count(), 1);
    EXPECT_EQ(db->heldLocks().entry(0)->item, kFej);
    EXPECT_EQ(db->heldLocks().packet(0).type, 'k');
    EXPECT_TRUE(othersCanLock(o, 'w', kTetel));
    EXPECT_TRUE(othersCanLock(o, 'w', kSor));
    EXPECT_FALSE(othersCanLock(o, 'w', kFej));  // still held after the transaction
    db->unlock(before);
    EXPECT_TRUE(othersCanLock(o, 'w', kFej));
    s2.close();
}

TEST_F(LocksTest, RecordAndSetItemsAreFreedEachTheirWay) {
    RDMSession s2;
    RDMDb* o = other(s2);
    RDMLocks req(db, 'w', kFej, kFejSor, 0);
    ASSERT_TRUE(db->lock(req));
    EXPECT_FALSE(othersCanLock(o, 'r', kFejSor));
    EXPECT_TRUE(db->unlock(req));
    EXPECT_TRUE(othersCanLock(o, 'w', kFej));
    EXPECT_TRUE(othersCanLock(o, 'w', kFejSor));
    s2.close();
}

// A window's read locks over several databases are one request: held together they keep
// another task's writers out of each and are freed when the holder goes; refused as a whole
// (another task writes in one of them), each database is asked for on its own, so the others
// are still held and the refused one is told.
TEST_F(LocksTest, ReadLocksOfSeveralDatabasesAreTakenTogetherOrEachOnItsOwn) {
    RDMSession s2;
    RDMDb *db2 = nullptr, *o = nullptr, *o2 = nullptr;
    openSecond(s2, db2, o, o2);
    ASSERT_FALSE(HasFatalFailure());
    {
        ListReadLocks locks;
        EXPECT_TRUE(locks.hold({{db, {kFej}}, {nullptr, {kFej}}, {db2, {kFej, kTetel}}}));
        EXPECT_TRUE(locks.holds(db));
        EXPECT_TRUE(locks.holds(db2));
        EXPECT_FALSE(othersCanLock(o, 'w', kFej));
        EXPECT_FALSE(othersCanLock(o2, 'w', kTetel));
        EXPECT_TRUE(othersCanLock(o2, 'r', kTetel));
    }
    EXPECT_TRUE(othersCanLock(o, 'w', kFej));
    EXPECT_TRUE(othersCanLock(o2, 'w', kTetel));
    EXPECT_EQ(db->heldLocks().count(), 0);
    EXPECT_EQ(db2->heldLocks().count(), 0);

    RDMLocks theirs(o2, 'w', kTetel, 0);
    ASSERT_TRUE(o2->lock(theirs));
    {
        ListReadLocks locks;
        EXPECT_FALSE(locks.hold({{db, {kFej}}, {db2, {kFej, kTetel}}}));
        EXPECT_TRUE(locks.holds(db));
        EXPECT_FALSE(locks.holds(db2));
        EXPECT_EQ(db2->heldLocks().count(), 0);
        EXPECT_FALSE(othersCanLock(o, 'w', kFej));
    }
    o2->unlock(theirs);
    EXPECT_TRUE(othersCanLock(o, 'w', kFej));
    s2.close();
}

// Requests of several databases freed together: each database's items are free for others
// afterwards, a read lock held from before a write lock over
// it stays held, and inside a transaction nothing is freed until its end.
TEST_F(LocksTest, LocksOfSeveralDatabasesAreFreedTogether) {
    RDMSession s2;
    RDMDb *db2 = nullptr, *o = nullptr, *o2 = nullptr;
    openSecond(s2, db2, o, o2);
    ASSERT_FALSE(HasFatalFailure());
    {
        auto locks = std::make_unique<ListReadLocks>();
        ASSERT_TRUE(locks->hold({{db, {kFej, kSor}}, {db2, {kTetel}}}));
        locks.reset();
        EXPECT_EQ(db->heldLocks().count(), 0);
        EXPECT_EQ(db2->heldLocks().count(), 0);
        EXPECT_TRUE(othersCanLock(o, 'w', kFej));
        EXPECT_TRUE(othersCanLock(o, 'w', kSor));
        EXPECT_TRUE(othersCanLock(o2, 'w', kTetel));
    }
    {
        RDMLocks outer(db, 'r', kFej, 0), outer2(db2, 'r', kTetel, 0);
        ASSERT_TRUE(db->lock(outer));
        ASSERT_TRUE(db2->lock(outer2));
        RDMLocks w(db, 'w', kFej, kAl, 0), w2(db2, 'w', kTetel, kSor, 0);
        ASSERT_TRUE(RDMDb::lockTogether({{db, &w}, {db2, &w2}}));
        EXPECT_FALSE(othersCanLock(o, 'r', kFej));
        EXPECT_FALSE(othersCanLock(o2, 'r', kTetel));
        EXPECT_TRUE(RDMDb::unlockTogether({{db, &w}, {db2, &w2}}));
        EXPECT_TRUE(othersCanLock(o, 'r', kFej));
        EXPECT_FALSE(othersCanLock(o, 'w', kFej));   // back to the outer read lock
        EXPECT_TRUE(othersCanLock(o2, 'r', kTetel));
        EXPECT_FALSE(othersCanLock(o2, 'w', kTetel));
        EXPECT_TRUE(othersCanLock(o, 'w', kAl));
        EXPECT_TRUE(othersCanLock(o2, 'w', kSor));
        ASSERT_EQ(db->heldLocks().count(), 1);
        ASSERT_EQ(db2->heldLocks().count(), 1);
        EXPECT_EQ(db->heldLocks().entry(0)->upgradeMark, 0);
        EXPECT_EQ(db2->heldLocks().entry(0)->upgradeMark, 0);
        EXPECT_TRUE(RDMDb::unlockTogether({{db, &outer}, {db2, &outer2}}));
        EXPECT_TRUE(othersCanLock(o, 'w', kFej));
        EXPECT_TRUE(othersCanLock(o2, 'w', kTetel));
    }
    {
        ASSERT_TRUE(session.beginTrans("work"));
        RDMLocks w(db, 'w', kTetel, 0), w2(db2, 'w', kTetel, 0);
        ASSERT_TRUE(RDMDb::lockTogether({{db, &w}, {db2, &w2}}));
        EXPECT_TRUE(RDMDb::unlockTogether({{db, &w}, {db2, &w2}}));
        EXPECT_EQ(db->heldLocks().count(), 1);
        EXPECT_EQ(db2->heldLocks().count(), 1);
        EXPECT_FALSE(othersCanLock(o, 'r', kTetel));
        EXPECT_FALSE(othersCanLock(o2, 'r', kTetel));
        ASSERT_TRUE(session.commitTrans());
        EXPECT_EQ(db->heldLocks().count(), 0);
        EXPECT_EQ(db2->heldLocks().count(), 0);
        EXPECT_TRUE(othersCanLock(o, 'w', kTetel));
        EXPECT_TRUE(othersCanLock(o2, 'w', kTetel));
    }
    s2.close();
}

TEST(LockRequest, GrowsByDoubling) {
    RDMLocks req(nullptr);
    EXPECT_EQ(req.capacity(), 20);
    for (int i = 0; i < 41; ++i) {
        req.add('r', 10000 + i);
        if (i == 20) {
            EXPECT_EQ(req.capacity(), 40);
        }
    }
    EXPECT_EQ(req.capacity(), 80);
    EXPECT_EQ(req.count(), 41);
    EXPECT_EQ(Val(req.packet(40).item), 10040);
    EXPECT_EQ(req.packet(40).type, 'r');
}

TEST_F(LocksTest, AKeepLockThatCannotBeHadAgainAbortsTheCommit) {
    RDMSession s2;
    RDMDb* o = other(s2);
    RDMLocks r(db, 'r', kFej, 0);
    ASSERT_TRUE(db->lock(r));
    ASSERT_EQ(db->recFree(kFej), 0);  // the engine lets go behind the held list's back
    RDMLocks theirs(o, 'w', kFej, 0);
    ASSERT_TRUE(o->lock(theirs));

    ASSERT_TRUE(session.beginTrans("relock"));
    tetel_rec t = Tetel(1, 1, "elveszik");
    ASSERT_EQ(db->fillNew(kTetel, &t), 0);
    EXPECT_FALSE(session.commitTrans());
    EXPECT_EQ(session.transDepth(), 0);
    EXPECT_EQ(session.transState(), 2);
    EXPECT_EQ(db->heldLocks().count(), 0);  // the engine kept nothing of it
    grpnum_key k{1, 1};
    EXPECT_EQ(db->keyFind(kGrpNum, &k), 2);  // the write was undone
    EXPECT_TRUE(session.beginTrans("next")) << session.getStatus();  // a new transaction begins at the engine
    EXPECT_TRUE(session.commitTrans());
    o->unlock(theirs);
    s2.close();
}

// The same refused re-lock under an operation's frame: the operation reports 5, not success.
TEST_F(LocksTest, AnOperationWhoseCommitIsAbortedReportsUnavailable) {
    RDMSession s2;
    RDMDb* o = other(s2);
    RDMLocks r(db, 'r', kFej, 0);
    ASSERT_TRUE(db->lock(r));
    ASSERT_EQ(db->recFree(kFej), 0);
    RDMLocks theirs(o, 'w', kFej, 0);
    ASSERT_TRUE(o->lock(theirs));

    int status;
    {
        OperationGuard g(db);
        ASSERT_TRUE(g.beginTrans("iras"));
        g.request().add('w', kTetel);
        ASSERT_TRUE(g.lock());
        tetel_rec t = Tetel(2, 2, "elveszik");
        status = g.finish(db->fillNew(kTetel, &t));
    }
    EXPECT_EQ(status, S_UNAVAIL);
    grpnum_key k{2, 2};
    EXPECT_EQ(db->keyFind(kGrpNum, &k), 2);
    o->unlock(theirs);
    s2.close();
}

class TransTest : public DbTest {};

// The engine ends its transaction whatever d_trend answers; the session's level ends with it,
// so the next begin starts a real engine transaction again.
TEST_F(TransTest, AFailedEngineCommitEndsTheSessionLevel) {
    ASSERT_TRUE(session.beginTrans("elso"));
    ASSERT_EQ(d_trend(session.task()), 0);  // the engine transaction ends behind the session
    EXPECT_THROW(session.commitTrans(), RDMEngineError);
    EXPECT_EQ(session.transDepth(), 0);
    EXPECT_EQ(session.transState(), 2);

    ASSERT_TRUE(session.beginTrans("masodik"));
    tetel_rec t = Tetel(8, 8, "vissza");
    ASSERT_EQ(db->fillNew(kTetel, &t), 0);
    ASSERT_TRUE(session.abortTrans());
    grpnum_key k{8, 8};
    EXPECT_EQ(db->keyFind(kGrpNum, &k), 2);  // undone with the engine transaction
}

TEST_F(TransTest, OnlyTheOutermostLevelTalksToTheEngine) {
    RDMSession s2;
    RDMDb* o = other(s2);
    ASSERT_TRUE(session.beginTrans("outer"));
    ASSERT_TRUE(session.beginTrans("inner"));
    EXPECT_EQ(session.transDepth(), 2);
    tetel_rec t = Tetel(5, 5, "kint");
    ASSERT_EQ(db->fillNew(kTetel, &t), 0);
    ASSERT_TRUE(session.commitTrans());
    EXPECT_EQ(session.transDepth(), 1);
    EXPECT_EQ(session.transState(), 1);
    grpnum_key k{5, 5};
    EXPECT_EQ(o->keyFind(kGrpNum, &k), 2);  // not yet committed
    ASSERT_TRUE(session.commitTrans());
    EXPECT_EQ(session.transDepth(), 0);
    EXPECT_EQ(session.transState(), 0);
    EXPECT_EQ(o->keyFind(kGrpNum, &k), 0);
    s2.close();
}

struct NestCase {
    bool innerFailed;
    bool outerFailed;
    bool kept;
};

class NestTest : public DbTest, public ::testing::WithParamInterface<NestCase> {};

TEST_P(NestTest, TheOutermostEndDecides) {
    ASSERT_TRUE(session.beginTrans("outer"));
    ASSERT_TRUE(session.beginTrans("inner"));
    tetel_rec t = Tetel(7, 7, "x");
    ASSERT_EQ(db->fillNew(kTetel, &t), 0);
    EXPECT_TRUE(session.endTrans(GetParam().innerFailed));
    EXPECT_TRUE(session.endTrans(GetParam().outerFailed));
    EXPECT_EQ(session.transState(), GetParam().outerFailed ? 2 : 0);
    grpnum_key k{7, 7};
    EXPECT_EQ(db->keyFind(kGrpNum, &k), GetParam().kept ? 0 : 2);
}

INSTANTIATE_TEST_SUITE_P(Levels, NestTest,
                         ::testing::Values(NestCase{false, false, true}, NestCase{true, false, true},
                                           NestCase{false, true, false}, NestCase{true, true, false}),
    [](const auto& info) {
        const auto& p = info.param;
        return casename::Make(info.index, p.innerFailed ? "inner_failed" : "inner_done", p.outerFailed ? "outer_failed" : "outer_done");
    });

TEST_F(TransTest, EndingWithoutATransactionIsRefused) {
    EXPECT_FALSE(session.commitTrans());
    EXPECT_FALSE(session.abortTrans());
    EXPECT_EQ(session.transDepth(), 0);
}

}  // namespace
