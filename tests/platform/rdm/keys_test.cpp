// Keys, records and the current record.
#include <cmath>
#include <algorithm>
#include <stdexcept>
#include <string>

#include "rdm_fixture.h"

using namespace rdmtest;

namespace {

class RdmKeys : public RdmTest {
protected:
    static int Add(RDM_TASK t) {
        Item it = MakeItem("base");
        return d_fillnew(kItem, &it, t, 0);
    }
};

TEST_F(RdmKeys, UniqueKeyRefusesDuplicateAndWritesNothing) {
    RDM_TASK t = NewTask();
    Item a = MakeItem("A1", "alma", 10, 1);
    ASSERT_EQ(d_fillnew(kItem, &a, t, 0), S_OKAY);
    DB_ADDR first = 0;
    d_crget(&first, t, 0);
    Item dup = MakeItem("A1", "other", 20, 2);
    EXPECT_EQ(d_fillnew(kItem, &dup, t, 0), S_DUPLICATE);
    EXPECT_EQ(Count(t, kItem), 1);
    // Nothing of the refused record reached the other keys, and the current record stayed.
    char name[21] = "other";
    EXPECT_EQ(d_keyfind(kName, name, t, 0), S_NOTFOUND);
    DB_ADDR cur = 0;
    d_crget(&cur, t, 0);
    EXPECT_EQ(cur, first);
    // Bytes after the terminating zero of a text do not make a different key.
    Item dirty = MakeItem("A1");
    std::memset(dirty.code + 3, 'x', 5);
    EXPECT_EQ(d_fillnew(kItem, &dirty, t, 0), S_DUPLICATE);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(RdmKeys, FailedFindPositionsNextAndPrevious) {
    RDM_TASK t = NewTask();
    for (int32_t q : {10, 20, 20, 30}) {
        Item it = MakeItem(("c" + std::to_string(q) + std::to_string(Count(t, kItem))).c_str(), "", 0, q);
        ASSERT_EQ(d_fillnew(kItem, &it, t, 0), S_OKAY);
    }
    struct Case {
        int32_t find;
        int status;
        int32_t next;   // 0: none
        int32_t prev;
    } cases[] = {
        {15, S_NOTFOUND, 20, 10}, {5, S_NOTFOUND, 10, 0}, {35, S_NOTFOUND, 0, 30}, {20, S_OKAY, 20, 10}, {30, S_OKAY, 0, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.find);
        int32_t v = c.find, got = 0;
        EXPECT_EQ(d_keyfind(kQty, &v, t, 0), c.status);
        int st = d_keynext(kQty, t, 0);
        if (c.next) {
            ASSERT_EQ(st, S_OKAY);
            d_keyread(&got, t);
            EXPECT_EQ(got, c.next);
        } else
            EXPECT_EQ(st, S_NOTFOUND);
        EXPECT_EQ(d_keyfind(kQty, &v, t, 0), c.status);
        st = d_keyprev(kQty, t, 0);
        if (c.prev) {
            ASSERT_EQ(st, S_OKAY);
            d_keyread(&got, t);
            EXPECT_EQ(got, c.prev);
        } else
            EXPECT_EQ(st, S_NOTFOUND);
    }
    // Running off the end, a step back gives the last key (and off the start, the first).
    int32_t v = 35, got = 0;
    d_keyfind(kQty, &v, t, 0);
    EXPECT_EQ(d_keynext(kQty, t, 0), S_NOTFOUND);
    ASSERT_EQ(d_keyprev(kQty, t, 0), S_OKAY);
    d_keyread(&got, t);
    EXPECT_EQ(got, 30);
    v = 5;
    d_keyfind(kQty, &v, t, 0);
    EXPECT_EQ(d_keyprev(kQty, t, 0), S_NOTFOUND);
    ASSERT_EQ(d_keynext(kQty, t, 0), S_OKAY);
    d_keyread(&got, t);
    EXPECT_EQ(got, 10);
}

TEST_F(RdmKeys, DuplicatesWalkInInsertionOrderBothWays) {
    RDM_TASK t = NewTask();
    const char* codes[] = {"d1", "d2", "d3"};
    for (const char* c : codes) {
        Item it = MakeItem(c, "same", 0, 7);
        ASSERT_EQ(d_fillnew(kItem, &it, t, 0), S_OKAY);
    }
    std::vector<std::string> fwd, back;
    for (int st = d_keyfrst(kName, t, 0); st == S_OKAY; st = d_keynext(kName, t, 0)) {
        Item r;
        d_recread(&r, t, 0);
        fwd.push_back(r.code);
    }
    for (int st = d_keylast(kName, t, 0); st == S_OKAY; st = d_keyprev(kName, t, 0)) {
        Item r;
        d_recread(&r, t, 0);
        back.push_back(r.code);
    }
    EXPECT_EQ(fwd, (std::vector<std::string>{"d1", "d2", "d3"}));
    EXPECT_EQ(back, (std::vector<std::string>{"d3", "d2", "d1"}));
}

TEST_F(RdmKeys, NumbersOrderBySignedValue) {
    RDM_TASK t = NewTask();
    const int32_t qtys[] = {5, -1, 0, 2147483647, -2147483647 - 1, 256, -256};
    const double prices[] = {1.5, -0.25, 0, 1e12, -1e12, 0.125, -3};
    for (int i = 0; i < 7; ++i) {
        Item it = MakeItem(("n" + std::to_string(i)).c_str(), "", prices[i], qtys[i]);
        ASSERT_EQ(d_fillnew(kItem, &it, t, 0), S_OKAY);
    }
    std::vector<int32_t> q(std::begin(qtys), std::end(qtys));
    std::sort(q.begin(), q.end());
    EXPECT_EQ(Walk<int32_t>(t, kQty), q);
    std::vector<double> p(std::begin(prices), std::end(prices));
    std::sort(p.begin(), p.end());
    EXPECT_EQ(Walk<double>(t, kPrice), p);
    std::reverse(p.begin(), p.end());
    EXPECT_EQ(Walk<double>(t, kPrice, true), p);

    // A NaN sorts after every number and leaves the other keys findable.
    Item nan = MakeItem("nan", "", std::nan(""), 7);
    ASSERT_EQ(d_fillnew(kItem, &nan, t, 0), S_OKAY);
    std::vector<double> withNan = Walk<double>(t, kPrice);
    ASSERT_EQ(withNan.size(), 8u);
    EXPECT_TRUE(std::isnan(withNan.back()));
    withNan.pop_back();
    std::reverse(p.begin(), p.end());
    EXPECT_EQ(withNan, p);
    for (double v : prices) EXPECT_EQ(d_keyfind(kPrice, &v, t, 0), S_OKAY) << v;
}

TEST_F(RdmKeys, CompoundKeyWithDescendingPart) {
    RDM_TASK t = NewTask();
    struct {
        const char* code;
        int16_t grp;
        const char* name;
    } rows[] = {{"a", 2, "bb"}, {"b", -1, "zz"}, {"c", 2, "cc"}, {"d", -1, "aa"}, {"e", 300, "mm"}};
    for (const auto& r : rows) {
        Item it = MakeItem(r.code, r.name, 0, 0, r.grp);
        ASSERT_EQ(d_fillnew(kItem, &it, t, 0), S_OKAY);
    }
#pragma pack(push, 1)
    struct GrpName {
        int16_t grp;
        char name[21];
    };
#pragma pack(pop)
    std::vector<std::string> order;
    for (const GrpName& k : Walk<GrpName>(t, kGrpName)) order.push_back(std::to_string(k.grp) + k.name);
    EXPECT_EQ(order, (std::vector<std::string>{"-1zz", "-1aa", "2cc", "2bb", "300mm"}));
    // A compound value is found as the parts laid one after another.
    GrpName key{};
    key.grp = 2;
    std::strcpy(key.name, "bb");
    ASSERT_EQ(d_keyfind(kGrpName, &key, t, 0), S_OKAY);
    Item r;
    d_recread(&r, t, 0);
    EXPECT_STREQ(r.code, "a");
}

TEST_F(RdmKeys, WritesMoveKeysAndRefuseDuplicates) {
    RDM_TASK t = NewTask();
    Item a = MakeItem("A", "alma", 1, 10), b = MakeItem("B", "barack", 2, 20);
    ASSERT_EQ(d_fillnew(kItem, &a, t, 0), S_OKAY);
    ASSERT_EQ(d_fillnew(kItem, &b, t, 0), S_OKAY);
    // b is current: rename it to a's code: refused, nothing changed.
    Item b2 = b;
    std::strcpy(b2.code, "A");
    b2.qty = 99;
    EXPECT_EQ(d_recwrite(&b2, t, 0), S_DUPLICATE);
    int32_t q = 99;
    EXPECT_EQ(d_keyfind(kQty, &q, t, 0), S_NOTFOUND);
    // A whole-record write and a one-field write both move the keys.
    b2 = b;
    b2.qty = 25;
    ASSERT_EQ(d_recwrite(&b2, t, 0), S_OKAY);
    EXPECT_EQ(Walk<int32_t>(t, kQty), (std::vector<int32_t>{10, 25}));
    char code[9] = "Z";
    ASSERT_EQ(d_keyfind(kCode, "B\0\0\0\0\0\0\0", t, 0), S_OKAY);
    ASSERT_EQ(d_crwrite(kCode, code, t, 0), S_OKAY);
    EXPECT_EQ(d_keyfind(kCode, "B\0\0\0\0\0\0\0", t, 0), S_NOTFOUND);
    ASSERT_EQ(d_keyfind(kCode, code, t, 0), S_OKAY);
    int32_t got = 0;
    ASSERT_EQ(d_crread(kQty, &got, t, 0), S_OKAY);
    EXPECT_EQ(got, 25);
    EXPECT_TRUE(Errors().empty());
    // A field of another record type is refused through the error callback.
    EXPECT_EQ(d_crread(kOrderNo, &got, t, 0), S_BADFIELD);
    EXPECT_EQ(Errors(), std::vector<int>{S_BADFIELD});
}

TEST_F(RdmKeys, OptionalKeyExistsOnlyWhenStored) {
    RDM_TASK t = NewTask();
    Item a = MakeItem("A");
    std::strcpy(a.alias, "al");
    Item b = MakeItem("B");
    std::strcpy(b.alias, "al");
    ASSERT_EQ(d_fillnew(kItem, &a, t, 0), S_OKAY);
    char alias[9] = "al";
    EXPECT_EQ(d_keyfind(kAlias, alias, t, 0), S_NOTFOUND);
    EXPECT_EQ(d_keyexist(kAlias, t, 0), S_NOTFOUND);
    ASSERT_EQ(d_keystore(kAlias, t, 0), S_OKAY);
    EXPECT_EQ(d_keyexist(kAlias, t, 0), S_OKAY);
    ASSERT_EQ(d_keyfind(kAlias, alias, t, 0), S_OKAY);
    // The same unique value may be in a record; storing it for a second record is refused.
    ASSERT_EQ(d_fillnew(kItem, &b, t, 0), S_OKAY);
    EXPECT_EQ(d_keystore(kAlias, t, 0), S_DUPLICATE);
    // Removing it from a, then b may store it.
    ASSERT_EQ(d_keyfind(kCode, "A\0\0\0\0\0\0\0", t, 0), S_OKAY);
    ASSERT_EQ(d_keydel(kAlias, t, 0), S_OKAY);
    EXPECT_EQ(d_keyexist(kAlias, t, 0), S_NOTFOUND);
    ASSERT_EQ(d_keyfind(kCode, "B\0\0\0\0\0\0\0", t, 0), S_OKAY);
    EXPECT_EQ(d_keystore(kAlias, t, 0), S_OKAY);
    // A stored optional key follows a write of its field; deleting removes it.
    char other[9] = "xy";
    ASSERT_EQ(d_crwrite(kAlias, other, t, 0), S_OKAY);
    EXPECT_EQ(d_keyfind(kAlias, alias, t, 0), S_NOTFOUND);
    ASSERT_EQ(d_keyfind(kAlias, other, t, 0), S_OKAY);
    ASSERT_EQ(d_delete(t, 0), S_OKAY);
    EXPECT_EQ(d_keyfind(kAlias, other, t, 0), S_NOTFOUND);
    EXPECT_EQ(d_keystore(kName, t, 0), S_NOTOPTKEY);
}

// Records with no key entries to write (a type without keys, one whose keys are all optional
// and none stored) are stored as those with keys are: each at the type's next address.
TEST_F(RdmKeys, RecordsWithAndWithoutKeyEntriesAreStored) {
    WriteFile("notes.dbd", R"(database notes
record note 0 8
  field 0 no long 0 4
  field 1 qty long 4 4
end
record tag 1 8
  field 0 no long 0 4 unique optional
  field 1 qty long 4 4 key optional
end
record doc 2 8
  field 0 no long 0 4 unique
  field 1 qty long 4 4 key
end
)");
    constexpr int kNote = 10000, kTag = 10001, kDoc = 10002;
    RDM_TASK t = NewTask("notes");
    for (int type : {kNote, kTag, kDoc}) {
        for (int32_t no = 1; no <= 3; ++no) {
            int32_t rec[2] = {no, 7};
            ASSERT_EQ(d_fillnew(type, rec, t, 0), S_OKAY) << type;
            DB_ADDR a = 0;
            ASSERT_EQ(d_crget(&a, t, 0), S_OKAY);
            EXPECT_EQ(a, static_cast<DB_ADDR>((type - kNote) << 24 | no)) << type;
        }
        std::vector<int32_t> read;
        for (int st = d_recfrst(type, t, 0); st == S_OKAY; st = d_recnext(t, 0)) {
            int32_t rec[2] = {};
            ASSERT_EQ(d_recread(rec, t, 0), S_OKAY);
            EXPECT_EQ(rec[1], 7);
            read.push_back(rec[0]);
        }
        EXPECT_EQ(read, (std::vector<int32_t>{1, 2, 3})) << type;
    }
    // The optional keys hold nothing until stored; the unique key refuses a number it holds,
    // the duplicate one holds every record's.
    EXPECT_EQ(d_keyfrst(1000, t, 0), S_NOTFOUND);
    EXPECT_EQ(d_keyfrst(1001, t, 0), S_NOTFOUND);
    int32_t dup[2] = {2, 7};
    EXPECT_EQ(d_fillnew(kDoc, dup, t, 0), S_DUPLICATE);
    EXPECT_EQ(Walk<int32_t>(t, 2001), (std::vector<int32_t>{7, 7, 7}));
    EXPECT_EQ(Walk<int32_t>(t, 2000), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(Count(t, kDoc), 3);
    EXPECT_TRUE(Errors().empty());
}

// A database whose schema has no record types yet (kept for its place in the installation) is
// opened and emptied as any other.
TEST_F(RdmKeys, ADatabaseWithoutRecordTypesIsInitialized) {
    WriteFile("empty.dbd", "database empty\n");
    RDM_TASK t = NewTask("empty", "x");
    EXPECT_EQ(d_initialize(t, 0), S_OKAY);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(RdmKeys, DeleteWhileWalkingGoesOnAtTheNextKey) {
    RDM_TASK t = NewTask();
    for (int32_t q = 1; q <= 6; ++q) {
        Item it = MakeItem((std::string("e") + std::to_string(q)).c_str(), "", 0, q);
        ASSERT_EQ(d_fillnew(kItem, &it, t, 0), S_OKAY);
    }
    int32_t from = 2;
    int st = d_keyfind(kQty, &from, t, 0);
    while (st == S_OKAY) {
        int32_t q = 0;
        d_keyread(&q, t);
        if (q > 4) break;
        ASSERT_EQ(d_delete(t, 0), S_OKAY);
        st = d_keynext(kQty, t, 0);
    }
    EXPECT_EQ(Walk<int32_t>(t, kQty), (std::vector<int32_t>{1, 5, 6}));
}

TEST_F(RdmKeys, StorageOrderScanAndAddresses) {
    RDM_TASK t = NewTask();
    std::vector<DB_ADDR> addrs;
    for (const char* c : {"z", "a", "m"}) {
        Item it = MakeItem(c);
        ASSERT_EQ(d_fillnew(kItem, &it, t, 0), S_OKAY);
        DB_ADDR a = 0;
        d_crget(&a, t, 0);
        addrs.push_back(a);
    }
    Order o{};
    o.no = 1;
    ASSERT_EQ(d_fillnew(kOrder, &o, t, 0), S_OKAY);
    std::vector<std::string> codes;
    for (int st = d_recfrst(kItem, t, 0); st == S_OKAY; st = d_recnext(t, 0)) {
        Item r;
        d_recread(&r, t, 0);
        codes.push_back(r.code);
    }
    EXPECT_EQ(codes, (std::vector<std::string>{"z", "a", "m"}));
    // An address brings its record back; d_recset continues the scan from it.
    ASSERT_EQ(d_crset(&addrs[1], t, 0), S_OKAY);
    ASSERT_EQ(d_recset(kItem, t, 0), S_OKAY);
    ASSERT_EQ(d_recnext(t, 0), S_OKAY);
    Item r;
    d_recread(&r, t, 0);
    EXPECT_STREQ(r.code, "m");
    EXPECT_EQ(d_recnext(t, 0), S_NOTFOUND);
    // The address survives other records' deletion; d_curkey puts the key positions on it.
    ASSERT_EQ(d_crset(&addrs[0], t, 0), S_OKAY);
    ASSERT_EQ(d_delete(t, 0), S_OKAY);
    ASSERT_EQ(d_crset(&addrs[2], t, 0), S_OKAY);
    ASSERT_EQ(d_curkey(t, 0), S_OKAY);
    ASSERT_EQ(d_keyprev(kCode, t, 0), S_OKAY);
    char code[9];
    d_keyread(code, t);
    EXPECT_STREQ(code, "a");
    EXPECT_EQ(addrs[0] >> 24, 0u);
    EXPECT_EQ(Count(t, kOrder), 1);
    d_recfrst(kOrder, t, 0);
    DB_ADDR oa = 0;
    d_crget(&oa, t, 0);
    EXPECT_EQ(oa >> 24, 1u);
}

// A new record takes the address after the last record its type holds, so a type whose last
// records were deleted takes new ones at the freed addresses: its addresses run out only while
// it holds a record at the last one, however many records it has had over its life.
TEST_F(RdmKeys, NewRecordsFollowTheLastRecordTheTypeHolds) {
    RDM_TASK t = NewTask();
    constexpr DB_ADDR kOrderType = 1u << 24;
    DB_ADDR last = kOrderType | 0xFFFFFFu;
    Order o{};
    o.no = 1;
    ASSERT_EQ(rdm_fillat(kOrder, &o, last, t, 0), S_OKAY);
    o.no = 2;
    EXPECT_EQ(d_fillnew(kOrder, &o, t, 0), S_RECLIMIT);
    ASSERT_EQ(d_crset(&last, t, 0), S_OKAY);
    ASSERT_EQ(d_delete(t, 0), S_OKAY);
    for (int32_t no = 2; no <= 3; ++no) {
        o.no = no;
        ASSERT_EQ(d_fillnew(kOrder, &o, t, 0), S_OKAY);
        DB_ADDR a = 0;
        ASSERT_EQ(d_crget(&a, t, 0), S_OKAY);
        EXPECT_EQ(a, kOrderType | static_cast<DB_ADDR>(no - 1));
    }
    EXPECT_EQ(Count(t, kOrder), 2);
}

TEST_F(RdmKeys, BadCallsReachTheErrorCallback) {
    RDM_TASK t = NewTask();
    Item it = MakeItem("x");
    // Each call fails with a negative status that the error callback sees first.
    const int got[] = {
        d_fillnew(10099, &it, t, 0), d_recread(&it, t, 0),  d_keyfrst(7, t, 0),
        d_keyfrst(99, t, 0),         d_findfm(kItemOrders, t, 0), d_setrm(kOrderFirst, t, 0),
        d_recread(&it, t, 5),        d_trend(t),            d_lock(1, nullptr, t, 0),
    };
    const std::vector<int> expected = {S_INVREC, S_NOCR, S_NOTKEY, S_INVFLD, S_NOCO, S_NOCM, S_DBOPEN, S_TRNOTACT, S_INVPTR};
    EXPECT_EQ(std::vector<int>(std::begin(got), std::end(got)), expected);
    EXPECT_EQ(Errors(), expected);
    EXPECT_EQ(d_keyfrst(kCode, nullptr, 0), S_INVTASK);
}

}  // namespace

namespace {

void Throwing(int status, char* message) { throw std::runtime_error(std::to_string(status) + " " + message); }

TEST_F(RdmKeys, ThrowingCallbackLeavesTheEngineUsable) {
    RDM_TASK t = NewTask();
    d_set_dberr(Throwing, t);
    ASSERT_EQ(Add(t), S_OKAY);
    ASSERT_EQ(d_trbegin("t", t), S_OKAY);
    Item it = MakeItem("in");
    ASSERT_EQ(d_fillnew(kItem, &it, t, 0), S_OKAY);
    try {
        d_crread(kOrderNo, &it, t, 0);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "-38 field is not defined in current record type");
    }
    ASSERT_EQ(d_trabort(t), S_OKAY);
    EXPECT_EQ(Count(t, kItem), 1);
    // The task still writes, and another task is not held up by it.
    ASSERT_EQ(d_fillnew(kItem, &it, t, 0), S_OKAY);
    RDM_TASK other = NewTask();
    Item o = MakeItem("other");
    EXPECT_EQ(d_fillnew(kItem, &o, other, 0), S_OKAY);
    // d_initialize empties the database.
    ASSERT_EQ(d_initialize(t, 0), S_OKAY);
    EXPECT_EQ(Count(other, kItem), 0);
    EXPECT_EQ(d_keyfrst(kCode, other, 0), S_NOTFOUND);
}

}  // namespace

namespace {

// A record whose type the dictionary makes longer than the reader's buffer is not read into it:
// nothing of the buffer changes; a buffer of the record's size gets it.
TEST_F(RdmKeys, ARecordLongerThanTheBufferIsRefused) {
    RDM_TASK t = NewTask();
    Item it = MakeItem("a1", "alma");
    ASSERT_EQ(d_fillnew(kItem, &it, t, 0), S_OKAY);
    unsigned char small[63];
    std::memset(small, 0x5A, sizeof small);
    EXPECT_EQ(rdm_recread(small, sizeof small, t, 0), S_INCOMPAT);
    for (unsigned char b : small) ASSERT_EQ(b, 0x5A);
    unsigned char whole[64] = {};
    ASSERT_EQ(rdm_recread(whole, sizeof whole, t, 0), S_OKAY);
    EXPECT_STREQ(reinterpret_cast<const char*>(whole), "a1");
    unsigned char larger[80] = {};
    EXPECT_EQ(rdm_recread(larger, sizeof larger, t, 0), S_OKAY);
}

}  // namespace
