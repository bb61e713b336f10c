// Record selectors: key ranges, prefixes, positioning, skip, keyless walks, erase, count, the
// last key of a range, single records, neighbours and sets.
#include <algorithm>
#include <climits>

#include "dbtest.h"
#include "tervix/db/engine/dbwriters.h"
#include "tervix/db/engine/recselector.h"
#include "tests/packedvalue.h"
#include "tests/casename.h"

namespace {

using GrpNumSel = TypedRecSelector<grpnum_key, kTetel, kGrpNum, ByteStructManipL2, true, false>;
using GrpNevSel = TypedRecSelector<grpnev_key, kTetel, kGrpNev, ByteStructManipLS<17>, true, true>;
using NevSel = TypedRecSelector<char[17], kTetel, kNev, ByteStructManipS<17>, true, true>;
using GrpNumSingle = TypedSingleRecSelector<grpnum_key, kTetel, kGrpNum, ByteStructManipL2>;

// The eight records are chosen so that a list of ertek values tells both which records came and in
// what order, since no value occurs twice. By group and number they read 60, 70, 10, 20, 30, 40,
// 50, 80.
class SelectorTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Group 1 has no number 3, so bounds can miss inside a group, and "AB" is there twice (10
        // and 50) for duplicate keys. Group -3 checks that key parts are ordered as signed
        // numbers. Changing a record here shifts the expected lists of the tests below.
        insert({Tetel(1, 1, "AB", 10), Tetel(1, 2, "ABC", 20), Tetel(1, 4, "ABZ", 30), Tetel(1, 5, "AC", 40),
                Tetel(1, 6, "AB", 50), Tetel(-3, -2, "neg", 60), Tetel(-3, 7, "neg", 70), Tetel(2, 1, "Z", 80)});
    }
    static std::vector<int> nums(const VecStore& s) {
        std::vector<int> out;
        // the packed member is read by value, never bound to a reference
        for (size_t i = 0; i < s.rows.size(); ++i) out.push_back(static_cast<int>(s.row<tetel_rec>(i).ertek));
        return out;
    }
    // Fit only for walks that should succeed: status 0 is expected even when the range is empty,
    // as are exactly one begin and one end of the store. These checks do not stop the test, so the
    // rows that did arrive are still returned for comparison.
    std::vector<int> walk(RecSelector& sel, int* status = nullptr) {
        auto store = VecStore::of<tetel_rec>(kTetel);
        int st = RecSelector::select(sel, *store, true, db);
        if (status) *status = st;
        EXPECT_EQ(st, 0);
        EXPECT_EQ(store->begins, 1);
        EXPECT_EQ(store->ends, 1);
        return nums(*store);
    }
};

// One selector setup and the ertek values it should deliver, in walk order. A bound whose has-flag
// is false is passed as a null pointer and its key here is ignored.
struct RangeCase {
    const char* what;
    grpnum_key lower;
    bool hasLower;
    grpnum_key upper;
    bool hasUpper;
    // When off, the upper bound plays no part and only the lower key itself is delivered: {1,4} to
    // {1,99} gives just 30.
    bool useUpper;
    // These move the starting point. The two step flags act when the lower key exists: from {1,2},
    // stepping after starts at {1,4} and stepping back at {1,1}. The other two act when it is
    // missing: from {1,3}, prevIfNotFound starts at {1,2}, but with nextThenPrev set as well the
    // next key {1,4} is preferred.
    bool stepAfterHit, stepBackAfterHit, prevIfNotFound, nextThenPrev;
    int skip;
    std::vector<int> expected;
};

class RangeTest : public SelectorTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(RangeTest, DeliversTheRange) {
    const RangeCase& c = GetParam();
    GrpNumSel sel(c.hasLower ? &c.lower : nullptr, c.hasUpper ? &c.upper : nullptr);
    sel.useUpper = c.useUpper;
    sel.stepAfterHit = c.stepAfterHit;
    sel.stepBackAfterHit = c.stepBackAfterHit;
    sel.prevIfNotFound = c.prevIfNotFound;
    sel.nextThenPrev = c.nextThenPrev;
    sel.skipCount = c.skip;
    EXPECT_EQ(walk(sel), c.expected) << c.what;
    int n = -1;
    // The selector that has just been walked is counted, so a walk must leave it fit for reuse.
    // Skipped records are left out of the count too: skipping 3 of 5 gives 2. Starting n at -1
    // shows up a count that never writes its result, even where 0 is expected.
    EXPECT_EQ(RecSelector::count(sel, &n, true, db), 0);
    EXPECT_EQ(n, static_cast<int>(c.expected.size())) << c.what;
    EXPECT_EQ(db->heldLocks().count(), 0);
}

// Fills the place of a bound that is not passed. {0,0} could also be a real key, so the has-flags
// decide, not this value.
constexpr grpnum_key kNone{0, 0};
// Going back to an earlier key must not leave the group of the lower bound. For {2,0} the key
// before is {1,6}, in group 1, so the walk starts after the bound at {2,1} and gives 80. For {0,5}
// neither side has a key in group 0, so nothing comes, still with status 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, RangeTest,
    ::testing::Values(
        RangeCase{"every key", kNone, false, kNone, false, true, false, false, false, false, 0,
                  {60, 70, 10, 20, 30, 40, 50, 80}},
        RangeCase{"a range", {1, 0}, true, {1, 99}, true, true, false, false, false, false, 0, {10, 20, 30, 40, 50}},
        RangeCase{"skip 3 of 5", {1, 0}, true, {1, 99}, true, true, false, false, false, false, 3, {40, 50}},
        RangeCase{"skip past the end", {1, 0}, true, {1, 99}, true, true, false, false, false, false, 9, {}},
        RangeCase{"start at a hit", {1, 2}, true, {1, 5}, true, true, false, false, false, false, 0, {20, 30, 40}},
        RangeCase{"step after a hit", {1, 2}, true, {1, 5}, true, true, true, false, false, false, 0, {30, 40}},
        RangeCase{"step back after a hit", {1, 2}, true, {1, 5}, true, true, false, true, false, false, 0,
                  {10, 20, 30, 40}},
        RangeCase{"rate lookup: the date before", {1, 3}, true, {1, INT_MAX}, true, true, false, false, true, false,
                  0, {20, 30, 40, 50}},
        RangeCase{"next then prev: next exists", {1, 3}, true, {1, INT_MAX}, true, true, false, false, true, true, 0,
                  {30, 40, 50}},
        RangeCase{"next then prev: the key before lies in another group", {9, 9}, true, {9, INT_MAX}, true, true,
                  false, false, true, true, 0, {}},
        RangeCase{"rate lookup: no earlier key in the group starts after the bound", {2, 0}, true, {2, INT_MAX},
                  true, true, false, false, true, false, 0, {80}},
        RangeCase{"rate lookup: a group without keys delivers nothing", {0, 5}, true, {0, INT_MAX}, true, true, false,
                  false, true, false, 0, {}},
        RangeCase{"rate lookup: before the very first key", {-3, -5}, true, {-3, INT_MAX}, true, true, false, false,
                  true, false, 0, {60, 70}},
        RangeCase{"negative keys", {-3, INT_MIN}, true, {-3, INT_MAX}, true, true, false, false, false, false, 0,
                  {60, 70}},
        RangeCase{"upper below every key", kNone, false, {-9, 0}, true, true, false, false, false, false, 0, {}},
        RangeCase{"upper bound not used", {1, 4}, true, {1, 99}, true, false, false, false, false, false, 0, {30}},
        RangeCase{"lower only: exactly that key", {1, 4}, true, kNone, false, true, false, false, false, false, 0,
                  {30}},
        RangeCase{"lower only, missing", {1, 3}, true, kNone, false, false, false, false, false, false, 0, {}}),
    [](const auto& info) {
        // GoogleTest wants unique names of letters, digits and underscores, while these texts hold
        // blanks and colons, so the index and the text both go through casename::Make.
        const auto& p = info.param;
        return casename::Make(info.index, p.what);
    });

// The walk ends at the first key that differs from the lower one. Both "AB" records come, but
// "ABC" does not, although it begins with the same letters.
TEST_F(SelectorTest, LowerOnlyDeliversEveryDuplicate) {
    NevSel sel("AB");
    sel.useUpper = false;
    EXPECT_EQ(walk(sel), (std::vector<int>{10, 50}));
}

// The expected values must be listed in ascending order, not in key order, because the test sorts
// what it got before comparing.
struct PrefixCase {
    const char* prefix;
    std::vector<int> expected;
};

class PrefixTest : public SelectorTest, public ::testing::WithParamInterface<PrefixCase> {};

TEST_P(PrefixTest, DeliversTheKeysThatStartWithIt) {
    NevSel sel(GetParam().prefix);
    sel.setPrefixMode(true, 0);
    std::vector<int> got = walk(sel);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, GetParam().expected) << GetParam().prefix;
}

INSTANTIATE_TEST_SUITE_P(Cases, PrefixTest,
                         ::testing::Values(PrefixCase{"AB", {10, 20, 30, 50}},
                                           PrefixCase{"A", {10, 20, 30, 40, 50}}, PrefixCase{"", {}},
                                           PrefixCase{"X", {}}),
    [](const auto& info) {
        const auto& p = info.param;
        return casename::Make(info.index, p.prefix);
    });

// prefixLength counts key parts, not characters. The names of group 1 run AB, AB, ABC, ABZ, AC,
// hence 10, 50, 20, 30, 40, and the 80 of group 2 stays out.
TEST_F(SelectorTest, APrefixOfTheLeadingPartsWalksOneGroup) {
    grpnev_key lower{1, ""}, upper{1, "\xFF"};
    GrpNevSel sel(lower, upper);
    sel.prefixLength = 1;  // compare the group only
    EXPECT_EQ(walk(sel), (std::vector<int>{10, 50, 20, 30, 40}));
}

// A text prefix within a group, bounded by the start of the next group: the range end is found
// by key order, the prefix decides where the walk stops.
TEST_F(SelectorTest, APrefixWalkUpToTheNextGroup) {
    struct Case {
        const char* prefix;
        std::vector<int> expected;
    } cases[] = {{"AB", {10, 50, 20, 30}}, {"A", {10, 50, 20, 30, 40}}, {"ABZ", {30}}, {"B", {}}};
    for (const Case& c : cases) {
        grpnev_key lower{1, ""}, upper{2, ""};
        // The copy stops one byte short of the field, so the zero left in the last byte by the
        // initialiser still ends the text.
        std::strncpy(lower.nev, c.prefix, sizeof lower.nev - 1);
        GrpNevSel sel(lower, upper);
        sel.setPrefixMode(true, 0);
        // For "AB" the walk stops at "AC" (40), well before the upper bound in group 2 is reached.
        EXPECT_EQ(walk(sel), c.expected) << c.prefix;
    }
}

TEST_F(SelectorTest, AStoreThatStopsEndsTheWalkWithSuccess) {
    GrpNumSel sel;
    auto store = VecStore::of<tetel_rec>(kTetel);
    // A store that has had enough is no error: select returns 0 and keeps the one row taken. A
    // store that refuses to begin, tried further down, gives 5 instead, and no lock may remain
    // after either.
    store->limit = 1;
    EXPECT_EQ(RecSelector::select(sel, *store, true, db), 0);
    EXPECT_EQ(store->rows.size(), 1u);
    EXPECT_EQ(store->ends, 1);
    store->refuseBegin = true;
    EXPECT_EQ(RecSelector::select(sel, *store, true, db), 5);
    EXPECT_EQ(db->heldLocks().count(), 0);
}

// Fails on the first record delivered, but keeps the begin and end counting of its base so the
// test can see that the store was closed.
class ThrowingStore : public VecStore {
public:
    ThrowingStore() : VecStore(kTetel, sizeof(tetel_rec)) {}
    bool receive(const void*, int) override { throw std::runtime_error("dberr_handler"); }
};

TEST_F(SelectorTest, AnErrorDuringTheWalkStillEndsTheStoreAndFreesTheLock) {
    RDMSession s2;
    RDMDb* o = other(s2);
    GrpNumSel sel;
    ThrowingStore store;
    EXPECT_THROW(RecSelector::select(sel, store, true, db), std::runtime_error);
    EXPECT_EQ(store.ends, 1);
    EXPECT_EQ(db->heldLocks().count(), 0);
    // Asked from a second session as well, because an empty held list alone would not prove that
    // the engine let the lock go.
    EXPECT_TRUE(othersCanLock(o, 'w', kTetel));
    s2.close();
}

TEST_F(SelectorTest, AKeylessWalkVisitsEveryRecordOrTheMatchingOnes) {
    DbaSelector all(kTetel);
    EXPECT_EQ(walk(all).size(), 8u);

    int32_t value = 30;
    int n = -1;
    TypedRecSelector<int32_t, kTetel, 0, ByteStructManipL, false, false> typed(value);
    // With key number 0 there is no index to search, so the value is compared with this field of
    // the records. It has to be set before the walk.
    typed.dataField = kErtek;
    EXPECT_EQ(walk(typed), (std::vector<int>{30}));
    EXPECT_EQ(RecSelector::count(typed, &n, true, db), 0);
    EXPECT_EQ(n, 1);
}

TEST_F(SelectorTest, EraseDeletesTheRangeInOneTransactionLevel) {
    grpnum_key lo{1, 2}, hi{1, 5};
    GrpNumSel sel(lo, hi);
    // Both bounds are included, so 20, 30 and 40 go while 10 and 50 stay. Depth 0 and state 0
    // afterwards show that the erase committed the level it opened.
    EXPECT_EQ(RecSelector::erase(sel, true, nullptr, db), 0);
    EXPECT_EQ(session.transDepth(), 0);
    EXPECT_EQ(session.transState(), 0);
    GrpNumSel all;
    EXPECT_EQ(walk(all), (std::vector<int>{60, 70, 10, 50, 80}));

    // a keyless erase with a field match deletes only the matching records
    TypedRecSelector<int32_t, kTetel, 0, ByteStructManipL, false, false> typed(50);
    typed.dataField = kErtek;
    EXPECT_EQ(RecSelector::erase(typed, true, nullptr, db), 0);
    EXPECT_EQ(walk(all), (std::vector<int>{60, 70, 10, 80}));
}

// Another session's read lock is enough to refuse the write lock. The erase must then abort its
// own level, seen as state 2 at depth 0, and return 5 with all eight records still there.
TEST_F(SelectorTest, ARefusedWriteLockAbortsTheEraseLevel) {
    RDMSession s2;
    RDMDb* o = other(s2);
    RDMLocks theirs(o, 'r', kTetel, 0);
    ASSERT_TRUE(o->lock(theirs));
    GrpNumSel sel;
    EXPECT_EQ(RecSelector::erase(sel, true, "torles", db), 5);
    EXPECT_EQ(session.transDepth(), 0);
    EXPECT_EQ(session.transState(), 2);
    EXPECT_EQ(db->heldLocks().count(), 0);
    o->unlock(theirs);
    EXPECT_EQ(walk(sel).size(), 8u);
    s2.close();
}

TEST_F(SelectorTest, TheLastKeyOfTheRange) {
    grpnum_key lo{1, 0}, hi{1, 99};
    GrpNumSel sel(lo, hi);
    // The answer is written into the selector's own upper bound, so {1,99} becomes {1,6} and the
    // original bound is lost.
    EXPECT_EQ(RecSelector::lastKeyInRange(sel, true, db), 0);
    EXPECT_EQ(Val(sel.upper()->grp), 1);
    EXPECT_EQ(Val(sel.upper()->num), 6);

    grpnum_key elo{1, 7}, ehi{1, 99};
    GrpNumSel empty(elo, ehi);
    // No key lies between {1,7} and {1,99}: the status is 2 and the upper bound keeps its 99.
    EXPECT_EQ(RecSelector::firstKeyInRange(empty, true, db), 2);
    EXPECT_EQ(Val(empty.upper()->num), 99);

    GrpNumSel noUpper(&lo, nullptr);
    EXPECT_EQ(RecSelector::firstKeyInRange(noUpper, true, db), 2);

    // Receives the whole two-part key, so it needs room for both numbers. The last key of the
    // index is {2,1}, which makes the first part 2.
    int32_t last[2] = {0, 0};
    EXPECT_EQ(ReadLastKey(last, kGrpNum, kTetel, true, db), 0);
    EXPECT_EQ(last[0], 2);
}

TEST_F(SelectorTest, SingleRecordsAndNeighbours) {
    // Direction 0 wants the key itself, 1 the next and -1 the one before. From the missing {1,3}
    // these give status 2, {1,4} and {1,2}. {2,1} is the last key, so it has no next and gives 2.
    // The ertek of a case with status 2 is only a filler.
    struct Case {
        grpnum_key key;
        int direction;
        int status;
        int ertek;
    } cases[] = {
        {{1, 4}, 0, 0, 30}, {{1, 4}, 1, 0, 40}, {{1, 4}, -1, 0, 20},
        {{1, 3}, 1, 0, 30},  // not found: next greater
        {{1, 3}, -1, 0, 20}, {{1, 3}, 0, 2, 0}, {{2, 1}, 1, 2, 0},
    };
    for (const Case& c : cases) {
        GrpNumSingle sel(c.key);
        TypedSingleRecStore<tetel_rec, kTetel> store;
        EXPECT_EQ(SingleRecSelector::selectNeighbour(sel, c.direction, store, true, db), c.status)
            << Val(c.key.num) << " " << c.direction;
        if (c.status == 0) {
            // Copied first because EXPECT_EQ takes its arguments by reference, which a packed
            // member does not allow.
            const int ertek = store.record()->ertek;
            EXPECT_EQ(ertek, c.ertek);
        }
    }
    GrpNumSingle hit(grpnum_key{1, 5}), miss(grpnum_key{1, 3});
    TypedSingleRecStore<tetel_rec, kTetel> store;
    EXPECT_EQ(SingleRecSelector::select(hit, store, true, db), 0);
    EXPECT_EQ(int{store.record()->ertek}, 40);
    EXPECT_EQ(SingleRecSelector::select(miss, store, true, db), 2);
    // The result is a status, not a truth value: 0 means the record is there and 2 that it is not.
    EXPECT_EQ(SingleRecSelector::exists(hit, true, db), 0);
    EXPECT_EQ(SingleRecSelector::exists(miss, true, db), 2);
    EXPECT_EQ(db->heldLocks().count(), 0);
}

TEST_F(SelectorTest, AKeylessSingleSelectorFindsByItsDataField) {
    TypedSingleRecSelector<int32_t, kTetel, 0, ByteStructManipL> sel(70);
    sel.dataField = kErtek;
    TypedSingleRecStore<tetel_rec, kTetel> store;
    EXPECT_EQ(SingleRecSelector::select(sel, store, true, db), 0);
    // The value 70 belongs to the record {-3,7}, so its number shows that the right one was found.
    EXPECT_EQ(Val(store.record()->num), 7);
    TypedSingleRecSelector<int32_t, kTetel, 0, ByteStructManipL> none(71);
    none.dataField = kErtek;
    EXPECT_EQ(SingleRecSelector::select(none, store, true, db), 2);
}

TEST_F(SelectorTest, SetSelectorsReadAnOwnerAndItsMembers) {
    fej_rec f{7, "fej"};
    std::vector<sor_rec> sorok = {{7, 1, 10}, {7, 2, 20}, {7, 3, 30}};
    auto owner = VecStore::of<fej_rec>(kFej, {f});
    auto members = VecStore::of<sor_rec>(kSor, sorok);
    SetSelector set(kFej, kFejSor);
    ASSERT_EQ(create_set(nullptr, owner.get(), set, *members, true, nullptr, db), 0);

    TypedSingleRecSelector<int32_t, kFej, kFejKod, ByteStructManipL> ownerSel(7);
    auto gotOwner = VecStore::of<fej_rec>(kFej);
    auto got = VecStore::of<sor_rec>(kSor);
    // Looking up owner 7 also makes it the current owner, which the next two reads rely on, so
    // this call has to come before them.
    EXPECT_EQ(select_set(ownerSel, gotOwner.get(), set, *got, true, db), 0);
    ASSERT_EQ(gotOwner->rows.size(), 1u);
    EXPECT_STREQ(gotOwner->row<fej_rec>(0).megj, "fej");
    ASSERT_EQ(got->rows.size(), 3u);
    EXPECT_EQ(Val(got->row<sor_rec>(2).menny), 30);
    EXPECT_EQ(got->ends, 1);
    EXPECT_EQ(gotOwner->ends, 1);

    // the current owner is used when the owner is not looked up
    auto again = VecStore::of<sor_rec>(kSor);
    again->limit = 2;
    // Stopping at two of the three members still counts as success.
    EXPECT_EQ(select_set_members(nullptr, false, nullptr, set, *again, true, db), 0);
    EXPECT_EQ(again->rows.size(), 2u);

    // a set selector walks the members of the current owner
    auto walked = VecStore::of<sor_rec>(kSor);
    EXPECT_EQ(RecSelector::select(set, *walked, true, db), 0);
    EXPECT_EQ(walked->rows.size(), 3u);
    int n = 0;
    // The skip stays set on the shared selector for the calls after this one. They deliver no
    // members, so it does not affect them. Here it leaves 3 - 1 = 2.
    set.skipCount = 1;
    EXPECT_EQ(RecSelector::count(set, &n, true, db), 0);
    EXPECT_EQ(n, 2);

    TypedSingleRecSelector<int32_t, kFej, kFejKod, ByteStructManipL> missing(8);
    auto none = VecStore::of<sor_rec>(kSor);
    // An owner that is not found ends the call with 2 before a member is delivered.
    EXPECT_EQ(select_set(missing, nullptr, set, *none, true, db), 2);
    EXPECT_TRUE(none->rows.empty());
    none->refuseBegin = true;
    // The owner exists this time, so the 5 comes from the member store refusing to begin. The
    // locks must be gone after this path too.
    EXPECT_EQ(select_set(ownerSel, gotOwner.get(), set, *none, true, db), 5);
    EXPECT_EQ(db->heldLocks().count(), 0);
}

}  // namespace
