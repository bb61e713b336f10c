// The generic writers, the compare of a rewrite with the row's read image, and the database
// reference.
#include "dbtest.h"
#include "tervix/db/engine/dbwriters.h"
#include "tests/packedvalue.h"
#include "tests/casename.h"

namespace {

using GrpNumSingle = TypedSingleRecSelector<grpnum_key, kTetel, kGrpNum, ByteStructManipL2>;
using FejSingle = TypedSingleRecSelector<int32_t, kFej, kFejKod, ByteStructManipL>;

// Gives the writer tests their read-back helpers and their closing check. A test calls a writer on
// stores built in memory, then looks at the stored records through the fixture's db and session
// rather than trusting the returned status alone. The helpers use the same db handle as the
// writers, so they also see what an open transaction of this session has written so far.
class WriterTest : public DbTest {
protected:
    // ertek of the record with the key, -1 when there is none
    int valueOf(int grp, int num) {
        // A stored ertek of -1 would look the same as no record, so the tests here store positive
        // values only.
        grpnum_key k{grp, num};
        tetel_rec r{};
        return db->findRead(kGrpNum, &k, &r) == 0 ? r.ertek : -1;
    }
    // Counts by walking the records of the type from first to last. Any nonzero status ends the
    // loop, an error just like the normal end, so a failed scan shows up as a count that is too
    // low.
    int records(int type) {
        int n = 0;
        for (int st = db->recFirst(type); st == 0; st = db->recNext()) ++n;
        return n;
    }
    // Reads the owner's members through select_set and returns their menny values in the order the
    // store received them. The tests compare whole vectors, so both the content and the order of
    // the set are checked.
    std::vector<int> members(int fejkod) {
        FejSingle owner(fejkod);
        SetSelector set(kFej, kFejSor);
        auto got = VecStore::of<sor_rec>(kSor);
        // EXPECT and not ASSERT: the ASSERT macros return without a value, which a function
        // returning a vector does not allow. After a failure the rows collected so far are still
        // returned.
        EXPECT_EQ(select_set(owner, nullptr, set, *got, true, db), 0);
        std::vector<int> out;
        for (size_t i = 0; i < got->rows.size(); ++i) out.push_back(Val(got->row<sor_rec>(i).menny));
        return out;
    }
    // Both values must be back at zero once the outermost writer has returned, whether it
    // committed or aborted. A writer that leaves a level open on one of its error paths is caught
    // here, not in some later test.
    void expectClosed() {
        EXPECT_EQ(session.transDepth(), 0);
        EXPECT_EQ(db->heldLocks().count(), 0);
    }
    // Stores one owner and its members in a single create_set call. The members are numbered from
    // 1 for each owner: makeOwner(5, {1, 2, 3}) writes {5,1,1}, {5,2,2} and {5,3,3}. A failing
    // ASSERT leaves only this helper, and the calling test runs on.
    void makeOwner(int fejkod, std::vector<int> menny) {
        fej_rec f{fejkod, "fej"};
        std::vector<sor_rec> rows;
        int i = 0;
        for (int m : menny) rows.push_back({fejkod, ++i, m});
        auto owner = VecStore::of<fej_rec>(kFej, {f});
        auto mem = VecStore::of<sor_rec>(kSor, rows);
        SetSelector set(kFej, kFejSor);
        ASSERT_EQ(create_set(nullptr, owner.get(), set, *mem, true, nullptr, db), 0);
    }
};

TEST_F(WriterTest, CreateWritesEveryRowAndAFailureUndoesThemAll) {
    auto ok = VecStore::of<tetel_rec>(kTetel, {Tetel(1, 1, "a", 1), Tetel(1, 2, "b", 2)});
    EXPECT_EQ(create_rec(*ok, true, nullptr, db), 0);
    // Two rows were written but the counter stands at 1: the store is told of the end once for the
    // whole write, not once for each row.
    EXPECT_EQ(ok->ends, 1);
    EXPECT_EQ(valueOf(1, 2), 2);

    // The duplicate key {1, 1} stands in the middle on purpose. The row before it shows that a
    // successful insert is undone, the row after it that nothing is left of the remainder either.
    auto dup = VecStore::of<tetel_rec>(kTetel, {Tetel(2, 1, "c", 3), Tetel(1, 1, "dup", 4), Tetel(2, 2, "d", 5)});
    EXPECT_EQ(create_rec(*dup, true, nullptr, db), 3);
    EXPECT_EQ(session.transState(), 2);
    EXPECT_EQ(valueOf(2, 1), -1);  // the first row went with the aborted transaction
    EXPECT_EQ(valueOf(2, 2), -1);
    expectClosed();
}

// One line of the table: the starting state (exists, hasRow) and the expected result. The stored
// record has ertek 1 and the offered row 2, so the value of after tells which of them survived: 1
// the old one, 2 the new one.
struct UpsertCase {
    const char* what;
    // The common signature of the single-record writers, which lets one test body run them all.
    int (*writer)(SingleRecSelector&, RecStore&, bool, const char*, RDMDb*);
    bool exists;
    bool hasRow;
    int status;
    int after;  // ertek of the record afterwards, -1 none
};

// WithParamInterface is used because WriterTest already brings in the gtest Test base;
// TestWithParam would add a second one.
class UpsertTest : public WriterTest, public ::testing::WithParamInterface<UpsertCase> {};

TEST_P(UpsertTest, WritesByTheTable) {
    const UpsertCase& c = GetParam();
    if (c.exists) insert({Tetel(4, 4, "regi", 1)});
    // An empty store still carries its record type. It stands for a window without a row, which
    // some writers take as a request to delete.
    auto store = c.hasRow ? VecStore::of<tetel_rec>(kTetel, {Tetel(4, 4, "uj", 2)}) : VecStore::of<tetel_rec>(kTetel);
    GrpNumSingle sel(grpnum_key{4, 4});
    EXPECT_EQ(c.writer(sel, *store, true, nullptr, db), c.status) << c.what;
    EXPECT_EQ(valueOf(4, 4), c.after) << c.what;
    expectClosed();
}

// With an empty store crud_rec deletes the record found (1 becomes -1), while crup_rec leaves it
// at 1. cr_rec leaves a found record alone even when it is given a row. update_rec creates
// nothing: for a key that is not there it returns 2.
INSTANTIATE_TEST_SUITE_P(
    Table, UpsertTest,
    ::testing::Values(UpsertCase{"crud found row", crud_rec, true, true, 0, 2},
                      UpsertCase{"crud found empty", crud_rec, true, false, 0, -1},
                      UpsertCase{"crud missing row", crud_rec, false, true, 0, 2},
                      UpsertCase{"crud missing empty", crud_rec, false, false, 0, -1},
                      UpsertCase{"crup found row", crup_rec, true, true, 0, 2},
                      UpsertCase{"crup found empty", crup_rec, true, false, 0, 1},
                      UpsertCase{"crup missing row", crup_rec, false, true, 0, 2},
                      UpsertCase{"cr found row", cr_rec, true, true, 0, 1},
                      UpsertCase{"cr missing row", cr_rec, false, true, 0, 2},
                      UpsertCase{"cr missing empty", cr_rec, false, false, 0, -1},
                      UpsertCase{"update found", update_rec, true, true, 0, 2},
                      UpsertCase{"update missing", update_rec, false, true, 2, -1}),
    [](const auto& info) {
        const auto& p = info.param;
        // gtest accepts only letters, digits and underscores in a test name, and the descriptions
        // contain spaces.
        return casename::Make(info.index, p.what);
    });

TEST_F(WriterTest, FindEraseOfAMissingKeyCommits) {
    insert({Tetel(1, 1, "a", 1)});
    // The two keys differ only in their second part, so a search that looked at the group alone
    // would erase the wrong record.
    GrpNumSingle missing(grpnum_key{1, 2}), hit(grpnum_key{1, 1});
    EXPECT_EQ(find_erase_rec(missing, true, nullptr, db), 0);
    // Checked before the second call, which ends a transaction of its own and would overwrite the
    // state. The aborted writes in the other tests leave 2 here.
    EXPECT_EQ(session.transState(), 0);
    EXPECT_EQ(find_erase_rec(hit, true, nullptr, db), 0);
    EXPECT_EQ(valueOf(1, 1), -1);
    expectClosed();
}

TEST_F(WriterTest, CreateSetWithoutAnyOwnerIsRefusedAndAborted) {
    auto emptyOwner = VecStore::of<fej_rec>(kFej);
    auto mem = VecStore::of<sor_rec>(kSor, {{1, 1, 1}});
    SetSelector set(kFej, kFejSor);
    // An owner store without a row and no owner store at all must end alike when there is no
    // selector either: a member cannot be connected without an owner, so the write is refused with
    // -7.
    EXPECT_EQ(create_set(nullptr, emptyOwner.get(), set, *mem, true, nullptr, db), -7);
    EXPECT_EQ(session.transState(), 2);
    EXPECT_EQ(create_set(nullptr, nullptr, set, *mem, true, nullptr, db), -7);
    EXPECT_EQ(records(kSor), 0);
    expectClosed();
}

TEST_F(WriterTest, CreateSetMembersUnderAFoundOwner) {
    makeOwner(3, {1});
    FejSingle owner(3);
    SetSelector set(kFej, kFejSor);
    auto more = VecStore::of<sor_rec>(kSor, {{3, 2, 2}, {3, 3, 3}});
    // The owner is found by its selector and the new members are connected behind the existing
    // one. The create_set call further down reaches the same result with a selector and a null
    // owner store.
    EXPECT_EQ(create_set_members(&owner, kFej, true, set, *more, true, nullptr, db), 0);
    EXPECT_EQ(members(3), (std::vector<int>{1, 2, 3}));
    auto byOwner = VecStore::of<sor_rec>(kSor, {{3, 4, 4}});
    EXPECT_EQ(create_set(&owner, nullptr, set, *byOwner, true, nullptr, db), 0);
    EXPECT_EQ(members(3), (std::vector<int>{1, 2, 3, 4}));
    expectClosed();
}

TEST_F(WriterTest, CrudSetReplacesOrDeletesAnOwnerWithItsMembers) {
    makeOwner(5, {1, 2, 3});
    // A second owner with its own member shows that replacing and deleting stay within the set of
    // owner 5.
    makeOwner(6, {9});
    FejSingle owner(5);
    SetSelector set(kFej, kFejSor);

    fej_rec changed{5, "uj"};
    auto ownerRow = VecStore::of<fej_rec>(kFej, {changed});
    auto replaced = VecStore::of<sor_rec>(kSor, {{5, 1, 7}, {5, 2, 8}});
    // The old members are replaced, not merged: menny 1, 2, 3 become 7, 8, although the new rows
    // reuse the numbers 1 and 2.
    EXPECT_EQ(crud_set(&owner, ownerRow.get(), set, *replaced, true, nullptr, db), 0);
    EXPECT_EQ(members(5), (std::vector<int>{7, 8}));
    fej_rec back{};
    int32_t k = 5;
    ASSERT_EQ(db->findRead(kFejKod, &k, &back), 0);
    EXPECT_STREQ(back.megj, "uj");

    auto noOwnerRow = VecStore::of<fej_rec>(kFej);
    auto none = VecStore::of<sor_rec>(kSor);
    // A selector that finds the owner, together with an owner store without a row, means delete.
    // The members have to go as well, because the engine refuses to delete the owner of a
    // non-empty set.
    EXPECT_EQ(crud_set(&owner, noOwnerRow.get(), set, *none, true, nullptr, db), 0);
    EXPECT_EQ(db->keyFind(kFejKod, &k), 2);
    EXPECT_EQ(records(kSor), 1);  // only the other owner's member is left
    EXPECT_EQ(members(6), (std::vector<int>{9}));

    // a missing owner with a row is created with its members
    FejSingle fresh(8);
    fej_rec f8{8, "nyolc"};
    auto row8 = VecStore::of<fej_rec>(kFej, {f8});
    auto mem8 = VecStore::of<sor_rec>(kSor, {{8, 1, 80}});
    EXPECT_EQ(crud_set(&fresh, row8.get(), set, *mem8, true, nullptr, db), 0);
    EXPECT_EQ(members(8), (std::vector<int>{80}));
    expectClosed();
}

TEST_F(WriterTest, UpdateSetMembersErasesNestedMembersFirst) {
    makeOwner(2, {1, 2});
    // each line owns two sub-records
    SetSelector lines(kFej, kFejSor), subs(kSor, kSorAl);
    for (int s = 1; s <= 2; ++s) {
        // Finds the line by the number makeOwner gave it, 1 or 2. This works because the test has
        // a single owner, so the numbers do not repeat.
        TypedSingleRecSelector<int32_t, kSor, kSorszam, ByteStructManipL> line(s);
        auto al = VecStore::of<al_rec>(kAl, {{s, 1}, {s, 2}});
        ASSERT_EQ(create_set_members(&line, kSor, true, subs, *al, true, nullptr, db), 0);
    }
    ASSERT_EQ(records(kAl), 4);

    FejSingle owner(2);
    auto fresh = VecStore::of<sor_rec>(kSor, {{2, 3, 30}});
    // kSorAl names the set below the lines. Its members must be erased before the lines that own
    // them, or deleting a line would fail as the owner of a non-empty set. Two lines and four
    // sub-records go, one line comes.
    EXPECT_EQ(update_set_members(&owner, true, lines, *fresh, true, kSorAl, true, nullptr, db), 0);
    EXPECT_EQ(fresh->begins, 1);
    EXPECT_EQ(fresh->ends, 1);
    EXPECT_EQ(members(2), (std::vector<int>{30}));
    EXPECT_EQ(records(kAl), 0);
    EXPECT_EQ(records(kSor), 1);

    // The store now refuses to begin, and the writer must hand its status 5 on and abort instead
    // of committing a half-done replacement.
    fresh->refuseBegin = true;
    EXPECT_EQ(update_set_members(&owner, true, lines, *fresh, true, kSorAl, true, nullptr, db), 5);
    EXPECT_EQ(session.transState(), 2);
    expectClosed();
}

TEST_F(WriterTest, AnEngineErrorInsideAWriterLeavesNoTransactionAndNoLock) {
    makeOwner(4, {1});
    RDMSession s2;
    RDMDb* o = other(s2);
    FejSingle owner(4);
    auto empty = VecStore::of<fej_rec>(kFej);
    // deleting an owner of a non-empty set is an engine error: raised through the callback
    EXPECT_THROW(crud_rec(owner, *empty, true, nullptr, db), std::runtime_error);
    expectClosed();
    EXPECT_EQ(session.transState(), 2);
    // Asked from the second session, since a lock left behind would not hinder the session that
    // owns it.
    EXPECT_TRUE(othersCanLock(o, 'w', kFej));

    // the same inside a caller's transaction: the inner level ends, the caller's stays
    ASSERT_TRUE(session.beginTrans("caller"));
    // The exception passes through the writer, which ends only the level it opened: depth goes
    // from 2 back to 1. The caller still has to abort its own level, and only after that is the
    // lock expected to be free.
    EXPECT_THROW(crud_rec(owner, *empty, true, nullptr, db), std::runtime_error);
    EXPECT_EQ(session.transDepth(), 1);
    EXPECT_TRUE(session.abortTrans());
    EXPECT_TRUE(othersCanLock(o, 'w', kFej));
    s2.close();
}

TEST_F(WriterTest, TheDatabaseReference) {
    RDMDb* slot = nullptr;
    // The reference keeps the address of the pointer, not its value. Setting slot later in the
    // test is therefore enough to make ref usable, but slot must outlive ref.
    DbRef ref(&slot);
    auto store = VecStore::of<tetel_rec>(kTetel, {Tetel(1, 1, "a", 5)});
    TypedRecSelector<grpnum_key, kTetel, kGrpNum, ByteStructManipL2> all;
    GrpNumSingle one(grpnum_key{1, 1});
    // With neither a database argument nor a filled slot the calls return -4 before they open a
    // transaction, as the depth and the record count below confirm.
    EXPECT_EQ(ref.createRecords(*store, true), -4);
    EXPECT_EQ(ref.select(*store, all, true), -4);
    EXPECT_EQ(ref.exists(one, true), -4);
    EXPECT_EQ(session.transDepth(), 0);
    EXPECT_EQ(records(kTetel), 0);

    EXPECT_EQ(ref.createRecords(*store, true, nullptr, db), 0);  // the database given
    slot = db;                                                   // the service's own
    EXPECT_EQ(ref.exists(one, true), 0);
    auto upd = VecStore::of<tetel_rec>(kTetel, {Tetel(1, 1, "a", 6)});
    EXPECT_EQ(ref.updateRecord(*upd, one, true), 0);
    TypedSingleRecStore<tetel_rec, kTetel> single;
    EXPECT_EQ(ref.selectSingle(single, one, true), 0);
    const int ertek = single.record()->ertek;
    EXPECT_EQ(ertek, 6);
    auto got = VecStore::of<tetel_rec>(kTetel);
    EXPECT_EQ(ref.selectRecords(*got, all, true), 0);
    EXPECT_EQ(got->rows.size(), 1u);
    EXPECT_EQ(ref.erase(all, true), 0);
    // The erase above has emptied the table, so there is no neighbour to find and the status is 2.
    EXPECT_EQ(ref.selectNeighbour(single, one, 0, true), 2);
    expectClosed();
}

// A one-row store that knows the bytes its row was read from, as a window's dataset does, and
// takes what the writers hand back as the row's new image.
class ReadRowStore : public VecStore {
public:
    // Row and image start as the same bytes. The row is held as a string built with an explicit
    // length, so zero bytes inside the record do not cut it short.
    explicit ReadRowStore(const tetel_rec& read) : VecStore(kTetel, sizeof(tetel_rec)) {
        rows.emplace_back(reinterpret_cast<const char*>(&read), sizeof read);
        image = rows.back();
    }
    // Changes the row and leaves the image alone, like a user typing into a window. The writer
    // compares the image, not the edited row, with the stored record.
    void edit(int ertek) {
        tetel_rec r = row<tetel_rec>(0);
        r.ertek = ertek;
        std::memcpy(rows[0].data(), &r, sizeof r);
    }
    const void* readImage() override { return image.data(); }
    // Returns the update of the image as a function instead of doing it at once, so that the
    // writer can decide when, or whether, it takes effect. The bytes are copied because the record
    // pointer need not stay valid until then; the store itself is captured by pointer and must
    // still exist when the function runs.
    std::function<void()> imageAfterWrite(const void* record) override {
        std::string written(static_cast<const char*>(record), sizeof(tetel_rec));
        return [this, written] { image = written; };
    }
    std::string image;
};

// What happens to the stored record {1, 1} between the window's read and its save.
struct ReadThenSave {
    const char* name;
    int between;   // 0 nothing; 1 another task saves ertek 7; 2 the window's own save, committed;
                   // 3 the window's own save in a transaction that is aborted
    bool upsert;   // saved by crup_rec instead of update_rec
    int status;    // of the save after that
    int stored;    // ertek stored at the end
};

class ReadImageTest : public WriterTest, public ::testing::WithParamInterface<ReadThenSave> {};

TEST_P(ReadImageTest, TheSaveWritesOnlyOverTheRecordTheRowWasReadFrom) {
    const ReadThenSave& c = GetParam();
    insert({Tetel(1, 1, "a", 1)});
    // Built from the same values as the inserted record, so the first compare matches unless
    // something happens in between.
    ReadRowStore window(Tetel(1, 1, "a", 1));
    GrpNumSingle one(grpnum_key{1, 1});
    auto save = [&](bool lock) {
        return c.upsert ? crup_rec(one, window, lock, nullptr, db) : update_rec(one, window, lock, nullptr, db);
    };
    // The other session stores 7 while the window's image still says 1. The later save finds the
    // difference, returns kChangedByAnother and leaves the 7 in place.
    if (c.between == 1) {
        RDMSession s2;
        RDMDb* o = other(s2);
        auto theirs = VecStore::of<tetel_rec>(kTetel, {Tetel(1, 1, "a", 7)});
        ASSERT_EQ(update_rec(one, *theirs, true, nullptr, o), 0);
        s2.close();
    } else if (c.between == 2) {
        // The window's own committed save must move the image from 1 to 2. Otherwise the next save
        // would take the window's own change for somebody else's.
        window.edit(2);
        ASSERT_EQ(save(true), 0);
    } else if (c.between == 3) {
        window.edit(2);
        // The record is written as 2 and then falls back to 1 with the abort, so the image has to
        // be 1 as well. Had the image moved to 2 at the moment of writing, the last save would be
        // refused instead of storing 3.
        ASSERT_TRUE(session.beginTrans("aborted"));
        ASSERT_EQ(save(false), 0);
        ASSERT_TRUE(session.abortTrans());
    }
    window.edit(3);
    EXPECT_EQ(save(true), c.status);
    EXPECT_EQ(valueOf(1, 1), c.stored);
    expectClosed();
}

const ReadThenSave kReadThenSave[] = {
    {"unchanged", 0, false, 0, 3},
    {"changed by another", 1, false, kChangedByAnother, 7},
    {"upsert changed by another", 1, true, kChangedByAnother, 7},
    {"own save committed", 2, false, 0, 3},
    {"upsert after own save committed", 2, true, 0, 3},
    {"own save aborted", 3, false, 0, 3},
};

INSTANTIATE_TEST_SUITE_P(Outcomes, ReadImageTest, ::testing::ValuesIn(kReadThenSave),
                         [](const ::testing::TestParamInfo<ReadThenSave>& info) {
                             return casename::Make(info.index, info.param.name);
                         });

TEST(StripPathAndExtension, Cases) {
    EXPECT_EQ(StripPathAndExtension("C:\\adat\\001\\szamla.dbd"), "szamla");
    EXPECT_EQ(StripPathAndExtension("/tmp/x/partner"), "partner");
    // Both kinds of separator count, whichever comes last, and only the text after the last dot is
    // dropped: c.d.e gives c.d.
    EXPECT_EQ(StripPathAndExtension("a/b\\c.d.e"), "c.d");
    EXPECT_EQ(StripPathAndExtension("irszam"), "irszam");
}

}  // namespace
