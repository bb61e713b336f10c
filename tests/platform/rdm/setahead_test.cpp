// Set walks that read ahead: the members of the owners a key walk reaches are read together with
// their records, and every step and read gives what the database holds at that moment.
#include <map>
#include <string>
#include <vector>

#include "rdm_fixture.h"

using namespace rdmtest;

namespace {

class RdmSetAhead : public RdmTest {
protected:
    // Orders 1..n by number, each with `lines(no)` lines connected to the three line sets; the
    // line numbers are no * 10000 + i, the quantities cycle so that the sorted set reorders them.
    void Fill(RDM_TASK t, int orders, const std::function<int(int)>& lines) {
        // One transaction: the file is synced once.
        ASSERT_EQ(d_trbegin("fill", t), S_OKAY);
        LOCK_REQUEST locks[] = {{kOrder, 'w'}, {kLine, 'w'}, {kOrderFirst, 'w'}, {kOrderSorted, 'w'}};
        ASSERT_EQ(d_lock(4, locks, t, 0), S_OKAY);
        for (int32_t no = 1; no <= orders; ++no) {
            Order o{};
            o.no = no;
            ASSERT_EQ(d_fillnew(kOrder, &o, t, 0), S_OKAY);
            DB_ADDR owner = 0;
            d_crget(&owner, t, 0);
            for (int set : {kOrderFirst, kOrderSorted}) {
                ASSERT_EQ(d_crset(&owner, t, 0), S_OKAY);
                ASSERT_EQ(d_setor(set, t, 0), S_OKAY);
            }
            for (int i = 0; i < lines(no); ++i) {
                Line l{};
                l.no = no * 10000 + i;
                l.qty = (i * 7) % 5;
                const std::string name = "n" + std::to_string(i);
                std::memcpy(l.name, name.data(), std::min(name.size(), sizeof l.name - 1));
                ASSERT_EQ(d_fillnew(kLine, &l, t, 0), S_OKAY);
                for (int set : {kOrderFirst, kOrderSorted}) ASSERT_EQ(d_connect(set, t, 0), S_OKAY);
                Add(no, l);
            }
        }
        ASSERT_EQ(d_trend(t), S_OKAY);
    }
    void Add(int32_t order, const Line& l) {
        first[order].insert(first[order].begin(), l);  // "first": a new member goes before the others
        std::vector<Line>& s = sorted[order];
        auto at = std::find_if(s.begin(), s.end(), [&](const Line& o) {
            return o.qty < l.qty || (o.qty == l.qty && std::strcmp(o.name, l.name) > 0);
        });
        s.insert(at, l);
    }
    // The members of the current owner as the walk reads them: line number and quantity.
    static std::vector<std::pair<int32_t, int32_t>> Members(RDM_TASK t, int set) {
        std::vector<std::pair<int32_t, int32_t>> out;
        int st = d_findfm(set, t, 0);
        while (st == S_OKAY) {
            Line l;
            EXPECT_EQ(d_recread(&l, t, 0), S_OKAY);
            out.emplace_back(l.no, l.qty);
            st = d_findnm(set, t, 0);
        }
        EXPECT_EQ(st, S_EOS);
        return out;
    }
    static std::vector<std::pair<int32_t, int32_t>> Expected(const std::vector<Line>& lines) {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (const Line& l : lines) out.emplace_back(l.no, l.qty);
        return out;
    }
    std::map<int32_t, std::vector<Line>> first, sorted;
};

// Orders walked by their key, the lines of each by both sets: owners without members, owners
// with a few and one with more members than one read takes.
TEST_F(RdmSetAhead, MembersOfTheOwnersAKeyWalkReaches) {
    RDM_TASK t = NewTask();
    Fill(t, 80, [](int no) { return no == 70 ? 1030 : no % 4; });
    ASSERT_FALSE(HasFatalFailure());
    for (int set : {kOrderFirst, kOrderSorted}) {
        SCOPED_TRACE(set);
        int owners = 0;
        for (int st = d_keyfrst(kOrderNo, t, 0); st == S_OKAY; st = d_keynext(kOrderNo, t, 0)) {
            Order o;
            ASSERT_EQ(d_recread(&o, t, 0), S_OKAY);
            SCOPED_TRACE(o.no);
            ASSERT_EQ(d_setor(set, t, 0), S_OKAY);
            EXPECT_EQ(Members(t, set), Expected((set == kOrderFirst ? first : sorted)[o.no]));
            // The walk back from the last member goes the other way round.
            std::vector<std::pair<int32_t, int32_t>> back;
            for (int m = d_findlm(set, t, 0); m == S_OKAY; m = d_findpm(set, t, 0)) {
                Line l;
                ASSERT_EQ(d_recread(&l, t, 0), S_OKAY);
                back.emplace_back(l.no, l.qty);
            }
            std::reverse(back.begin(), back.end());
            EXPECT_EQ(back, Expected((set == kOrderFirst ? first : sorted)[o.no]));
            ++owners;
        }
        EXPECT_EQ(owners, 80);
    }
}

// Between two steps of a walk another process, another task or the walking task itself
// changes a member's record, adds a member to the owner of the walk and to an owner ahead of
// it: the next steps and reads give the database as it is then.
TEST_F(RdmSetAhead, StepsSeeWhatIsWrittenBetweenThem) {
    enum Writer { OtherProcess, OtherTask, Self };
    for (Writer w : {OtherProcess, OtherTask, Self}) {
        SCOPED_TRACE(w);
        Destroy("shop");
        first.clear(), sorted.clear();
        RDM_TASK t = NewTask();
        Fill(t, 20, [](int) { return 3; });
        ASSERT_FALSE(HasFatalFailure());
        // The walk stands on the first line of order 5 (its members and those of the orders
        // after it read ahead).
        int32_t no = 1;
        ASSERT_EQ(d_keyfind(kOrderNo, &no, t, 0), S_OKAY);
        for (int i = 1; i < 5; ++i) ASSERT_EQ(d_keynext(kOrderNo, t, 0), S_OKAY);
        DB_ADDR order5 = 0;
        d_crget(&order5, t, 0);
        ASSERT_EQ(d_setor(kOrderFirst, t, 0), S_OKAY);
        ASSERT_EQ(d_findfm(kOrderFirst, t, 0), S_OKAY);
        Line l;
        ASSERT_EQ(d_recread(&l, t, 0), S_OKAY);
        EXPECT_EQ(l.no, 50002);
        DB_ADDR at = 0;
        d_crget(&at, t, 0);
        // Line 50001 (the next member) gets quantity 99; orders 5 and 6 get a line each.
        auto change = [&](RDM_TASK o) -> int {
            int32_t line = 50001;
            int32_t qty = 99;
            if (d_keyfind(kLineNo, &line, o, 0) != S_OKAY || d_crwrite(kLineNo + 1, &qty, o, 0) != S_OKAY) return 1;
            for (int32_t order : {5, 6}) {
                if (d_keyfind(kOrderNo, &order, o, 0) != S_OKAY || d_setor(kOrderFirst, o, 0) != S_OKAY) return 2;
                Line added{};
                added.no = order * 10000 + 50;
                added.qty = 1;
                if (d_fillnew(kLine, &added, o, 0) != S_OKAY || d_connect(kOrderFirst, o, 0) != S_OKAY) return 3;
            }
            return 0;
        };
        if (w == OtherProcess) {
            ASSERT_EQ(InChild([&] {
                RDM_TASK o = nullptr;
                d_opentask(&o);
                const int st = d_open(Path("shop").c_str(), "s", o) == S_OKAY ? change(o) : 9;
                d_closetask(o);
                return st;
            }), 0);
        } else if (w == OtherTask) {
            RDM_TASK o = NewTask();
            ASSERT_EQ(change(o), 0);
            d_closetask(o);
            tasks.pop_back();
        } else {
            ASSERT_EQ(change(t), 0);
            // Back to where the walk stood.
            ASSERT_EQ(d_crset(&order5, t, 0), S_OKAY);
            ASSERT_EQ(d_setor(kOrderFirst, t, 0), S_OKAY);
            ASSERT_EQ(d_crset(&at, t, 0), S_OKAY);
            ASSERT_EQ(d_setmr(kOrderFirst, t, 0), S_OKAY);
        }
        if (OnServer() && w != Self) Sync(t);
        ASSERT_EQ(d_findnm(kOrderFirst, t, 0), S_OKAY);
        ASSERT_EQ(d_recread(&l, t, 0), S_OKAY);
        EXPECT_EQ(l.no, 50001);
        EXPECT_EQ(l.qty, 99);
        ASSERT_EQ(d_findnm(kOrderFirst, t, 0), S_OKAY);
        ASSERT_EQ(d_recread(&l, t, 0), S_OKAY);
        EXPECT_EQ(l.no, 50000);
        EXPECT_EQ(d_findnm(kOrderFirst, t, 0), S_EOS);
        // The new lines stand first in their orders.
        for (int32_t order : {5, 6}) {
            SCOPED_TRACE(order);
            ASSERT_EQ(d_keyfind(kOrderNo, &order, t, 0), S_OKAY);
            ASSERT_EQ(d_setor(kOrderFirst, t, 0), S_OKAY);
            std::vector<std::pair<int32_t, int32_t>> m = Members(t, kOrderFirst);
            ASSERT_EQ(m.size(), 4u);
            EXPECT_EQ(m[0].first, order * 10000 + 50);
        }
        d_closetask(t);
        tasks.pop_back();
    }
}

// Lines stored before their record type grew by a field: read along a key and along the sets,
// from the walks' read-ahead as by a single read, their new bytes are zeros.
TEST_F(RdmSetAhead, RecordsStoredBeforeTheTypeGrewReadWithZeros) {
    RDM_TASK t = NewTask();
    Fill(t, 30, [](int no) { return 1 + no % 3; });
    ASSERT_FALSE(HasFatalFailure());
    d_closetask(t);
    tasks.clear();
    std::string grown = kShopSchema;
    const std::string from = "record line 2 16\n  field 0 no long 0 4 key\n  field 1 qty long 4 4\n  field 2 name char 8 8\n";
    ASSERT_NE(grown.find(from), std::string::npos);
    grown.replace(grown.find(from), from.size(), from.substr(0, 14) + "20" + from.substr(16) + "  field 3 extra long 16 4\n");
    WriteFile("shop.dbd", grown);
    t = NewTask();
    struct Grown {
        Line line;
        int32_t extra;
    };
    // The record and its new field as the calls give them, over bytes that are not zero.
    auto read = [&](Grown& g) {
        std::memset(&g, 0x5a, sizeof g);
        ASSERT_EQ(d_recread(&g, t, 0), S_OKAY);
        int32_t extra = -1;
        ASSERT_EQ(d_crread(2003, &extra, t, 0), S_OKAY);
        EXPECT_EQ(g.extra, 0);
        EXPECT_EQ(extra, 0);
    };
    std::vector<int32_t> byKey, bySet;
    for (int st = d_keyfrst(kLineNo, t, 0); st == S_OKAY; st = d_keynext(kLineNo, t, 0)) {
        Grown g;
        read(g);
        byKey.push_back(g.line.no);
    }
    for (int st = d_keyfrst(kOrderNo, t, 0); st == S_OKAY; st = d_keynext(kOrderNo, t, 0)) {
        ASSERT_EQ(d_setor(kOrderSorted, t, 0), S_OKAY);
        for (int m = d_findfm(kOrderSorted, t, 0); m == S_OKAY; m = d_findnm(kOrderSorted, t, 0)) {
            Grown g;
            read(g);
            bySet.push_back(g.line.no);
        }
    }
    std::vector<int32_t> lines;
    for (const auto& [no, members] : sorted)
        for (const Line& l : members) lines.push_back(l.no);
    EXPECT_EQ(bySet, lines);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(byKey, lines);
}

}  // namespace
