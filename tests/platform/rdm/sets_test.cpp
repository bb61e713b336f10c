// Sets: orders, member navigation, disconnecting, and the refusals of deleting.
#include <string>

#include "rdm_fixture.h"

using namespace rdmtest;

namespace {

class RdmSets : public RdmTest {
protected:
    DB_ADDR NewOrder(RDM_TASK t, int32_t no) {
        Order o{};
        o.no = no;
        EXPECT_EQ(d_fillnew(kOrder, &o, t, 0), S_OKAY);
        DB_ADDR a = 0;
        d_crget(&a, t, 0);
        return a;
    }
    DB_ADDR NewLine(RDM_TASK t, int32_t no, int32_t qty, const char* name) {
        Line l{};
        l.no = no;
        l.qty = qty;
        std::strncpy(l.name, name, sizeof l.name - 1);
        EXPECT_EQ(d_fillnew(kLine, &l, t, 0), S_OKAY);
        DB_ADDR a = 0;
        d_crget(&a, t, 0);
        return a;
    }
    // The line numbers of the current owner's members, first to last (or last to first).
    static std::vector<int32_t> Members(RDM_TASK t, int set, bool backwards = false) {
        std::vector<int32_t> out;
        int st = backwards ? d_findlm(set, t, 0) : d_findfm(set, t, 0);
        while (st == S_OKAY) {
            Line l;
            EXPECT_EQ(d_recread(&l, t, 0), S_OKAY);
            out.push_back(l.no);
            st = backwards ? d_findpm(set, t, 0) : d_findnm(set, t, 0);
        }
        EXPECT_EQ(st, S_EOS);
        return out;
    }
};

TEST_F(RdmSets, EachOrderPlacesNewMembers) {
    RDM_TASK t = NewTask();
    DB_ADDR o = NewOrder(t, 1);
    struct Row {
        int32_t no, qty;
        const char* name;
    } rows[] = {{1, 5, "b"}, {2, 7, "a"}, {3, 5, "a"}, {4, 7, "a"}, {5, 9, "z"}};
    for (int set : {kOrderFirst, kOrderSorted, kOrderNext}) {
        ASSERT_EQ(d_crset(&o, t, 0), S_OKAY);
        ASSERT_EQ(d_setor(set, t, 0), S_OKAY);
        for (const auto& r : rows) {
            NewLine(t, r.no + set % 10 * 10, r.qty, r.name);
            ASSERT_EQ(d_connect(set, t, 0), S_OKAY);
            // In the "next" set, go back to the first member after the second connect, so
            // that the following ones are placed right after it.
            if (set == kOrderNext && r.no == 2) {
                ASSERT_EQ(d_findfm(set, t, 0), S_OKAY);
            }
        }
    }
    // first: newest in front; sorted: qty descending, then name, equals in arrival order;
    // next: each after the current member.
    EXPECT_EQ(Members(t, kOrderFirst), (std::vector<int32_t>{15, 14, 13, 12, 11}));
    EXPECT_EQ(Members(t, kOrderSorted), (std::vector<int32_t>{25, 22, 24, 23, 21}));
    EXPECT_EQ(Members(t, kOrderNext), (std::vector<int32_t>{31, 33, 34, 35, 32}));
    EXPECT_EQ(Members(t, kOrderSorted, true), (std::vector<int32_t>{21, 23, 24, 22, 25}));
    // d_setro and d_setrm make the owner and the member current.
    ASSERT_EQ(d_findlm(kOrderFirst, t, 0), S_OKAY);
    ASSERT_EQ(d_setro(kOrderFirst, t, 0), S_OKAY);
    DB_ADDR cur = 0;
    d_crget(&cur, t, 0);
    EXPECT_EQ(cur, o);
    ASSERT_EQ(d_setrm(kOrderFirst, t, 0), S_OKAY);
    Line l;
    d_recread(&l, t, 0);
    EXPECT_EQ(l.no, 11);
    // d_setmr goes the other way: from a member record to its owner, and walks on from it.
    DB_ADDR o2 = NewOrder(t, 2);
    ASSERT_EQ(d_setor(kOrderFirst, t, 0), S_OKAY);
    DB_ADDR other = NewLine(t, 99, 0, "");
    ASSERT_EQ(d_connect(kOrderFirst, t, 0), S_OKAY);
    NewLine(t, 98, 0, "");   // connected to nothing
    EXPECT_EQ(d_setmr(kOrderFirst, t, 0), S_NOTCON);
    ASSERT_EQ(d_crset(&o, t, 0), S_OKAY);
    EXPECT_EQ(d_setmr(kOrderFirst, t, 0), S_INVMEM);
    ASSERT_EQ(d_crset(&other, t, 0), S_OKAY);
    ASSERT_EQ(d_setmr(kOrderFirst, t, 0), S_OKAY);
    ASSERT_EQ(d_setro(kOrderFirst, t, 0), S_OKAY);
    d_crget(&cur, t, 0);
    EXPECT_EQ(cur, o2);
    ASSERT_EQ(d_crset(&o, t, 0), S_OKAY);
    ASSERT_EQ(d_setor(kOrderFirst, t, 0), S_OKAY);
    ASSERT_EQ(d_findfm(kOrderFirst, t, 0), S_OKAY);
    ASSERT_EQ(d_findnm(kOrderFirst, t, 0), S_OKAY);    // line 14
    DB_ADDR second = 0;
    d_crget(&second, t, 0);
    ASSERT_EQ(d_crset(&o2, t, 0), S_OKAY);             // the set stands on order 2 now
    ASSERT_EQ(d_setor(kOrderFirst, t, 0), S_OKAY);
    ASSERT_EQ(d_crset(&second, t, 0), S_OKAY);
    ASSERT_EQ(d_setmr(kOrderFirst, t, 0), S_OKAY);
    ASSERT_EQ(d_findnm(kOrderFirst, t, 0), S_OKAY);
    d_recread(&l, t, 0);
    EXPECT_EQ(l.no, 13);
}

TEST_F(RdmSets, NextOrderKeepsPlacingBetweenNeighbours) {
    // Many members put right after the same member use up the room between positions.
    RDM_TASK t = NewTask();
    DB_ADDR o = NewOrder(t, 1);
    d_setor(kOrderNext, t, 0);
    NewLine(t, 0, 0, "");
    ASSERT_EQ(d_connect(kOrderNext, t, 0), S_OKAY);
    NewLine(t, 1000, 0, "");
    ASSERT_EQ(d_connect(kOrderNext, t, 0), S_OKAY);
    std::vector<int32_t> expected{0};
    for (int i = 60; i >= 1; --i) {
        ASSERT_EQ(d_crset(&o, t, 0), S_OKAY);
        ASSERT_EQ(d_findfm(kOrderNext, t, 0), S_OKAY);
        NewLine(t, i, 0, "");
        ASSERT_EQ(d_connect(kOrderNext, t, 0), S_OKAY);
    }
    for (int i = 1; i <= 60; ++i) expected.push_back(i);
    expected.push_back(1000);
    EXPECT_EQ(Members(t, kOrderNext), expected);
}

TEST_F(RdmSets, DeleteRefusesOwnersAndMembersUntilDisconnected) {
    RDM_TASK t = NewTask();
    DB_ADDR o = NewOrder(t, 1);
    d_setor(kOrderFirst, t, 0);
    DB_ADDR l1 = NewLine(t, 1, 0, "");
    ASSERT_EQ(d_connect(kOrderFirst, t, 0), S_OKAY);
    EXPECT_EQ(d_connect(kOrderFirst, t, 0), S_ISOWNED);
    ASSERT_EQ(d_crset(&o, t, 0), S_OKAY);
    EXPECT_EQ(d_delete(t, 0), S_HASMEM);
    ASSERT_EQ(d_crset(&l1, t, 0), S_OKAY);
    EXPECT_EQ(d_delete(t, 0), S_ISMEM);
    EXPECT_EQ(Errors(), (std::vector<int>{S_ISOWNED, S_HASMEM, S_ISMEM}));
    EXPECT_EQ(Count(t, kLine), 1);
    // The pattern of the program: first member, disconnect, delete, until the set is empty.
    NewLine(t, 2, 0, "");
    ASSERT_EQ(d_crset(&o, t, 0), S_OKAY);
    ASSERT_EQ(d_setor(kOrderFirst, t, 0), S_OKAY);
    NewLine(t, 2, 0, "");
    ASSERT_EQ(d_connect(kOrderFirst, t, 0), S_OKAY);
    int n = 0;
    while (d_findfm(kOrderFirst, t, 0) == S_OKAY) {
        ASSERT_EQ(d_discon(kOrderFirst, t, 0), S_OKAY);
        ASSERT_EQ(d_delete(t, 0), S_OKAY);
        ++n;
    }
    EXPECT_EQ(n, 2);
    ASSERT_EQ(d_crset(&o, t, 0), S_OKAY);
    EXPECT_EQ(d_delete(t, 0), S_OKAY);
    EXPECT_EQ(Count(t, kLine), 1);   // the unconnected line
    EXPECT_EQ(Count(t, kOrder), 0);
}

TEST_F(RdmSets, MembershipRulesAndTheSystemSet) {
    RDM_TASK t = NewTask();
    DB_ADDR o = NewOrder(t, 1);
    EXPECT_EQ(d_setor(kAllItems, t, 0), S_INVOWN);   // only the system owns it
    EXPECT_EQ(d_setor(kItemOrders, t, 0), S_INVOWN);  // an order does not own orders
    EXPECT_EQ(d_connect(kOrderFirst, t, 0), S_INVMEM);
    for (const char* n : {"korte", "alma", "szilva"}) {
        Item it = MakeItem(n, n);
        ASSERT_EQ(d_fillnew(kItem, &it, t, 0), S_OKAY);
        ASSERT_EQ(d_connect(kAllItems, t, 0), S_OKAY);
    }
    std::vector<std::string> names;
    for (int st = d_findfm(kAllItems, t, 0); st == S_OKAY; st = d_findnm(kAllItems, t, 0)) {
        Item it;
        d_recread(&it, t, 0);
        names.push_back(it.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"alma", "korte", "szilva"}));
    // A write of a sort field moves the member to its new place.
    ASSERT_EQ(d_findfm(kAllItems, t, 0), S_OKAY);
    char name[21] = "zab";
    ASSERT_EQ(d_crwrite(kName, name, t, 0), S_OKAY);
    ASSERT_EQ(d_findlm(kAllItems, t, 0), S_OKAY);
    Item it;
    d_recread(&it, t, 0);
    EXPECT_STREQ(it.name, "zab");
    // An empty set answers end of set; without a current member d_discon is an error.
    ASSERT_EQ(d_crset(&o, t, 0), S_OKAY);
    ASSERT_EQ(d_setor(kOrderSorted, t, 0), S_OKAY);
    EXPECT_EQ(d_findfm(kOrderSorted, t, 0), S_EOS);
    EXPECT_EQ(d_findnm(kOrderSorted, t, 0), S_EOS);
    EXPECT_EQ(d_discon(kOrderSorted, t, 0), S_NOCM);
}

}  // namespace

namespace {

TEST_F(RdmSets, ChangedAndNewKeysAreBuiltFromTheRecords) {
    {
        RDM_TASK t = NewTask();
        for (const char* n : {"b", "c", "a"}) {
            Item it = MakeItem(n, n);
            ASSERT_EQ(d_fillnew(kItem, &it, t, 0), S_OKAY);
            ASSERT_EQ(d_connect(kAllItems, t, 0), S_OKAY);
        }
        d_close(t);
    }
    std::string changed = kShopSchema;
    auto replace = [&](const std::string& from, const std::string& to) {
        auto p = changed.find(from);
        ASSERT_NE(p, std::string::npos);
        changed.replace(p, from.size(), to);
    };
    replace("field 1 name char 9 21 key", "field 1 name char 9 20 key");
    replace("sorted:name item", "sorted:name:desc item");
    replace("field 8 flag byte 57 1", "field 8 flag byte 57 1\n  compound 9 flagname key flag name");
    WriteFile("shop.dbd", changed);
    RDM_TASK t = NewTask();
    std::vector<std::string> byKey, bySet;
    for (int st = d_keyfrst(kName, t, 0); st == S_OKAY; st = d_keynext(kName, t, 0)) {
        Item it;
        d_recread(&it, t, 0);
        byKey.push_back(it.name);
    }
    for (int st = d_findfm(kAllItems, t, 0); st == S_OKAY; st = d_findnm(kAllItems, t, 0)) {
        Item it;
        d_recread(&it, t, 0);
        bySet.push_back(it.name);
    }
    EXPECT_EQ(byKey, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(bySet, (std::vector<std::string>{"c", "b", "a"}));
    // A key added to the schema holds the records that were there before it.
    std::vector<std::string> byNewKey;
    for (int st = d_keylast(9, t, 0); st == S_OKAY; st = d_keyprev(9, t, 0)) {
        Item it;
        d_recread(&it, t, 0);
        byNewKey.push_back(it.name);
    }
    EXPECT_EQ(byNewKey, (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
