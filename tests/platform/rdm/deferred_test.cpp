// Writes of a transaction that the server store sends later than their call: a failure found
// then ends the transaction whole; what a task writes under its write byte is not seen by others
// before its commit; what it knows of a database (its next slots, an owner's positions) does not
// outlive its holding of the write byte.
#include <cstring>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "rdm_fixture.h"

using namespace rdmtest;

namespace {

class RdmDeferred : public RdmTest {
protected:
    static int LockAll(RDM_TASK t) {
        LOCK_REQUEST w[] = {{kOrder, 'w'}, {kLine, 'w'}, {kOrderFirst, 'w'}, {kOrderSorted, 'w'}};
        return d_lock(4, w, t, 0);
    }
    static int AddOrder(RDM_TASK t, int32_t no, const char* text = "") {
        Order o{};
        o.no = no;
        std::strncpy(o.text, text, sizeof o.text - 1);
        return d_fillnew(kOrder, &o, t, 0);
    }
    static int AddLine(RDM_TASK t, int32_t no, int32_t qty = 1) {
        Line l{};
        l.no = no;
        l.qty = qty;
        return d_fillnew(kLine, &l, t, 0);
    }
    static int FindOrder(RDM_TASK t, int32_t no) { return d_keyfind(kOrderNo, &no, t, 0); }
    // The line numbers of an order's members in the "first" set, in the set's order.
    static std::vector<int32_t> Members(RDM_TASK t, int32_t order) {
        std::vector<int32_t> out;
        EXPECT_EQ(FindOrder(t, order), S_OKAY);
        EXPECT_EQ(d_setor(kOrderFirst, t, 0), S_OKAY);
        for (int st = d_findfm(kOrderFirst, t, 0); st == S_OKAY; st = d_findnm(kOrderFirst, t, 0)) {
            Line l{};
            EXPECT_EQ(d_recread(&l, t, 0), S_OKAY);
            out.push_back(l.no);
        }
        return out;
    }
};

// A write the server refuses when it receives it (a trigger installed beside the engine): its
// table and the step that makes it, a call that reports success on the server.
struct Refusal {
    const char* name;
    const char* table;
    const char* trigger;   // BEFORE ... ON table
    const char* when;      // the rows refused
    std::function<int(RDM_TASK)> step;
};

const Refusal kRefusals[] = {
    {"RecordWrittenBack", "r_1", "UPDATE", "true",
     [](RDM_TASK t) {
         Order o{};
         if (int st = d_recread(&o, t, 0); st != S_OKAY) return st;
         o.amount = 7;
         return d_recwrite(&o, t, 0);
     }},
    {"MemberConnected", "s_1", "INSERT", "true",
     [](RDM_TASK t) {
         Line l{};
         l.no = 20001;
         if (int st = d_setor(kOrderFirst, t, 0); st != S_OKAY) return st;
         if (int st = d_fillnew(kLine, &l, t, 0); st != S_OKAY) return st;
         return d_connect(kOrderFirst, t, 0);
     }},
    {"SecondRecordOfAType", "r_2", "INSERT", "get_byte(NEW.data, 4) = 99",
     [](RDM_TASK t) {
         // The transaction's first line took its slot from the server; the next slot is known.
         Line l{};
         l.no = 20002;
         l.qty = 99;
         return d_fillnew(kLine, &l, t, 0);
     }},
};

// Who meets the refusal and how the transaction ends.
enum class Ending { CallThenEnd, CallThenAbort, End };
const char* const kEndings[] = {"_MetByACallThenEnded", "_MetByACallThenAborted", "_MetByTheCommit"};

class RdmDeferredFailure : public RdmDeferred, public ::testing::WithParamInterface<std::tuple<size_t, Ending>> {};

TEST_P(RdmDeferredFailure, EndsTheTransactionWhole) {
    if (!OnServer()) GTEST_SKIP() << "the files write at once";
    const Refusal& r = kRefusals[std::get<0>(GetParam())];
    const Ending ending = std::get<1>(GetParam());
    RDM_TASK a = NewTask();
    ASSERT_EQ(AddOrder(a, 1, "kept"), S_OKAY);
    Query("shop",
          std::string("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN IF ") + r.when +
              " THEN RAISE EXCEPTION 'refused by the test'; END IF; RETURN NEW; END$$; CREATE TRIGGER refuse BEFORE " +
              r.trigger + " ON " + r.table + " FOR EACH ROW EXECUTE FUNCTION refuse()",
          true);

    ASSERT_EQ(d_trbegin("refused", a), S_OKAY);
    ASSERT_EQ(LockAll(a), S_OKAY);
    ASSERT_EQ(AddOrder(a, 2), S_OKAY);
    ASSERT_EQ(AddLine(a, 20000), S_OKAY);
    ASSERT_EQ(FindOrder(a, 2), S_OKAY);
    ASSERT_EQ(r.step(a), S_OKAY) << r.name << ": sent later";
    Errors().clear();
    if (ending == Ending::End) {
        // The commit meets it: it tells the failure.
        EXPECT_LT(d_trend(a), 0);
        EXPECT_EQ(Errors().size(), 1u);
    } else {
        // The next call that reaches the server meets the failure; every later one fails too.
        EXPECT_LT(FindOrder(a, 1), 0);
        EXPECT_LT(AddOrder(a, 3), 0);
        DB_ADDR at = 0;
        EXPECT_LT(d_crget(&at, a, 0), 0);
        EXPECT_EQ(Errors().size(), 3u);
        if (ending == Ending::CallThenEnd) EXPECT_LT(d_trend(a), 0);
        else EXPECT_EQ(d_trabort(a), S_OKAY);
    }
    EXPECT_EQ(d_trend(a), S_TRNOTACT);

    // Nothing of the transaction stays.
    RDM_TASK b = NewTask();
    EXPECT_EQ(FindOrder(b, 1), S_OKAY);
    EXPECT_EQ(FindOrder(b, 2), S_NOTFOUND);
    EXPECT_EQ(FindOrder(b, 3), S_NOTFOUND);
    EXPECT_EQ(Count(b, kLine), 0);

    // The task goes on: its next transaction (the refusing trigger gone) is kept whole.
    Query("shop", "DROP TRIGGER refuse ON " + std::string(r.table), true);
    ASSERT_EQ(d_trbegin("next", a), S_OKAY);
    ASSERT_EQ(LockAll(a), S_OKAY);
    ASSERT_EQ(AddOrder(a, 4), S_OKAY);
    ASSERT_EQ(d_setor(kOrderFirst, a, 0), S_OKAY);
    ASSERT_EQ(AddLine(a, 40000), S_OKAY);
    ASSERT_EQ(d_connect(kOrderFirst, a, 0), S_OKAY);
    ASSERT_EQ(AddLine(a, 40001), S_OKAY);
    ASSERT_EQ(d_connect(kOrderFirst, a, 0), S_OKAY);
    ASSERT_EQ(d_trend(a), S_OKAY);
    Sync(b);
    EXPECT_EQ(Members(b, 4), (std::vector<int32_t>{40001, 40000}));
    EXPECT_EQ(Count(b, kLine), 2);
}

INSTANTIATE_TEST_SUITE_P(Refusals, RdmDeferredFailure,
                         ::testing::Combine(::testing::Range<size_t>(0, std::size(kRefusals)),
                                            ::testing::Values(Ending::CallThenEnd, Ending::CallThenAbort, Ending::End)),
                         [](const auto& info) {
                             return std::string(kRefusals[std::get<0>(info.param)].name) +
                                    kEndings[static_cast<int>(std::get<1>(info.param))];
                         });

// A write refused within its own call takes back that call alone: the transaction goes on.
TEST_F(RdmDeferred, ARefusalOfTheCallItselfLeavesTheTransaction) {
    RDM_TASK a = NewTask();
    ASSERT_EQ(AddOrder(a, 1), S_OKAY);
    const std::string trigger =
        OnServer() ? "CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN IF get_byte(NEW.data, 8) = 88 "
                     "THEN RAISE EXCEPTION 'refused by the test'; END IF; RETURN NEW; END$$; CREATE TRIGGER refuse "
                     "BEFORE INSERT ON r_1 FOR EACH ROW EXECUTE FUNCTION refuse()"
                   : "CREATE TRIGGER refuse BEFORE INSERT ON r_1 WHEN substr(NEW.data, 9, 1) = X'58' BEGIN "
                     "SELECT RAISE(ABORT, 'refused by the test'); END";
    Query("shop", trigger, true);
    ASSERT_EQ(d_trbegin("partly", a), S_OKAY);
    ASSERT_EQ(LockAll(a), S_OKAY);
    ASSERT_EQ(AddOrder(a, 5), S_OKAY);
    // Below the one stored: its unique number is checked on the server within the call.
    EXPECT_LT(AddOrder(a, 3, "X"), 0);
    ASSERT_EQ(AddOrder(a, 7), S_OKAY);
    ASSERT_EQ(FindOrder(a, 5), S_OKAY);
    ASSERT_EQ(d_trend(a), S_OKAY);
    RDM_TASK b = NewTask();
    EXPECT_EQ(FindOrder(b, 5), S_OKAY);
    EXPECT_EQ(FindOrder(b, 3), S_NOTFOUND);
    EXPECT_EQ(FindOrder(b, 7), S_OKAY);
}

// What A wrote and has not committed: B does not see it, sees all of it after the commit.
TEST_F(RdmDeferred, WritesAreSeenByOthersOnlyAfterTheCommit) {
    RDM_TASK a = NewTask(), b = NewTask();
    ASSERT_EQ(AddOrder(a, 1), S_OKAY);
    ASSERT_EQ(d_trbegin("unseen", a), S_OKAY);
    ASSERT_EQ(LockAll(a), S_OKAY);
    ASSERT_EQ(FindOrder(a, 1), S_OKAY);
    Order o{};
    ASSERT_EQ(d_recread(&o, a, 0), S_OKAY);
    o.amount = 55;
    ASSERT_EQ(d_recwrite(&o, a, 0), S_OKAY);
    ASSERT_EQ(d_setor(kOrderFirst, a, 0), S_OKAY);
    for (int32_t i = 0; i < 3; ++i) {
        ASSERT_EQ(AddLine(a, 100 + i), S_OKAY);
        ASSERT_EQ(d_connect(kOrderFirst, a, 0), S_OKAY);
    }
    // A reads its own writes.
    EXPECT_EQ(Members(a, 1), (std::vector<int32_t>{102, 101, 100}));
    int32_t amount = 55;
    EXPECT_EQ(d_keyfind(kAmount, &amount, a, 0), S_OKAY);

    Sync(b);
    EXPECT_EQ(d_keyfind(kAmount, &amount, b, 0), S_NOTFOUND);
    EXPECT_EQ(Count(b, kLine), 0);
    EXPECT_EQ(Members(b, 1), std::vector<int32_t>{});

    ASSERT_EQ(d_trend(a), S_OKAY);
    Sync(b);
    EXPECT_EQ(d_keyfind(kAmount, &amount, b, 0), S_OKAY);
    EXPECT_EQ(Members(b, 1), (std::vector<int32_t>{102, 101, 100}));
}

// Unique numbers stored under the write byte, after orders 10 and 20 that another task stored
// before: each step's status, the one that repeats a number refused on its own call, and the
// orders the transaction leaves.
struct UniqueSteps {
    const char* name;
    struct Step {
        char op;   // 'a' add the order, 'r' renumber order `no` to `to`, 'd' delete order `no`
        int32_t no, to;
        int status;
    };
    std::vector<Step> steps;
    std::set<int32_t> left;
};

void PrintTo(const UniqueSteps& c, std::ostream* os) { *os << c.name; }

class RdmDeferredUnique : public RdmDeferred, public ::testing::WithParamInterface<UniqueSteps> {};

TEST_P(RdmDeferredUnique, ARepeatedNumberIsRefusedOnItsOwnCall) {
    RDM_TASK other = NewTask(), a = NewTask();
    ASSERT_EQ(AddOrder(other, 10), S_OKAY);
    ASSERT_EQ(AddOrder(other, 20), S_OKAY);
    ASSERT_EQ(d_trbegin("numbers", a), S_OKAY);
    ASSERT_EQ(LockAll(a), S_OKAY);
    for (const UniqueSteps::Step& s : GetParam().steps) {
        SCOPED_TRACE(std::string(1, s.op) + std::to_string(s.no));
        if (s.op == 'a') {
            EXPECT_EQ(AddOrder(a, s.no), s.status);
            continue;
        }
        ASSERT_EQ(FindOrder(a, s.no), S_OKAY);
        if (s.op == 'd') {
            EXPECT_EQ(d_delete(a, 0), s.status);
            continue;
        }
        Order o{};
        ASSERT_EQ(d_recread(&o, a, 0), S_OKAY);
        o.no = s.to;
        EXPECT_EQ(d_recwrite(&o, a, 0), s.status);
    }
    ASSERT_EQ(d_trend(a), S_OKAY);
    RDM_TASK b = NewTask();
    std::vector<int32_t> left;
    for (int st = d_keyfrst(kOrderNo, b, 0); st == S_OKAY; st = d_keynext(kOrderNo, b, 0)) {
        Order o{};
        ASSERT_EQ(d_recread(&o, b, 0), S_OKAY);
        left.push_back(o.no);
    }
    EXPECT_EQ(left, std::vector<int32_t>(GetParam().left.begin(), GetParam().left.end()));
    EXPECT_EQ(Count(b, kOrder), static_cast<int>(GetParam().left.size())) << "a refused order left a record";
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, RdmDeferredUnique,
    ::testing::Values(
        UniqueSteps{"TheTasksOwnNumberAgain",
                    {{'a', 11, 0, S_OKAY}, {'a', 12, 0, S_OKAY}, {'a', 12, 0, S_DUPLICATE}, {'a', 13, 0, S_OKAY}},
                    {10, 11, 12, 13, 20}},
        UniqueSteps{"AnotherTasksNumberAboveTheTasksFirst",
                    {{'a', 11, 0, S_OKAY}, {'a', 15, 0, S_OKAY}, {'a', 20, 0, S_DUPLICATE}, {'a', 21, 0, S_OKAY},
                     {'a', 22, 0, S_OKAY}, {'a', 10, 0, S_DUPLICATE}},
                    {10, 11, 15, 20, 21, 22}},
        UniqueSteps{"ANumberTakenByARenumbering",
                    {{'a', 11, 0, S_OKAY}, {'r', 10, 15, S_OKAY}, {'a', 15, 0, S_DUPLICATE}, {'a', 16, 0, S_OKAY},
                     {'a', 10, 0, S_OKAY}},
                    {10, 11, 15, 16, 20}},
        UniqueSteps{"ANumberFreedByADeleteAndARefusedCall",
                    {{'a', 11, 0, S_OKAY}, {'a', 12, 0, S_OKAY}, {'d', 12, 0, S_OKAY}, {'a', 12, 0, S_OKAY},
                     {'a', 11, 0, S_DUPLICATE}, {'a', 13, 0, S_OKAY}, {'a', 13, 0, S_DUPLICATE}},
                    {10, 11, 12, 13, 20}}),
    [](const ::testing::TestParamInfo<UniqueSteps>& info) { return std::string(info.param.name); });

// A record of two unique numbers: one checked on the server because the other lay where the
// task knew no entry, then both repeated, is refused.
TEST_F(RdmDeferred, AValueStoredBesideOneCheckedOnTheServerIsTaken) {
    WriteFile("pairs.dbd", R"(database pairs
record pair 0 8
  field 0 a long 0 4 unique
  field 1 b long 4 4 unique
end
)");
    constexpr int kPair = 10000;
    RDM_TASK t = NewTask("pairs");
    ASSERT_EQ(d_trbegin("pairs", t), S_OKAY);
    LOCK_REQUEST w{kPair, 'w'};
    ASSERT_EQ(d_lock(1, &w, t, 0), S_OKAY);
    const int32_t pairs[][2] = {{1, 100}, {2, 50}, {2, 200}, {3, 50}, {4, 300}};
    const int want[] = {S_OKAY, S_OKAY, S_DUPLICATE, S_DUPLICATE, S_OKAY};
    for (size_t i = 0; i < std::size(pairs); ++i)
        EXPECT_EQ(d_fillnew(kPair, pairs[i], t, 0), want[i]) << pairs[i][0] << " " << pairs[i][1];
    ASSERT_EQ(d_trend(t), S_OKAY);
    EXPECT_EQ(Count(t, kPair), 3);
}

// Two tasks adding records and members in turn: each holding starts from what the database
// holds, not from what the task knew at its last one.
TEST_F(RdmDeferred, TasksTakingTurnsNeverShareASlotOrAPosition) {
    RDM_TASK a = NewTask(), b = NewTask();
    ASSERT_EQ(AddOrder(a, 1), S_OKAY);
    int32_t next = 1;
    for (int turn = 0; turn < 6; ++turn) {
        RDM_TASK t = turn % 2 ? b : a;
        ASSERT_EQ(d_trbegin("turn", t), S_OKAY);
        ASSERT_EQ(LockAll(t), S_OKAY);
        ASSERT_EQ(FindOrder(t, 1), S_OKAY);
        ASSERT_EQ(d_setor(kOrderFirst, t, 0), S_OKAY);
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(AddLine(t, next++), S_OKAY);
            ASSERT_EQ(d_connect(kOrderFirst, t, 0), S_OKAY);
        }
        ASSERT_EQ(d_trend(t), S_OKAY) << turn;
    }
    RDM_TASK c = NewTask();
    std::set<DB_ADDR> addresses;
    for (int st = d_recfrst(kLine, c, 0); st == S_OKAY; st = d_recnext(c, 0)) {
        DB_ADDR at = 0;
        ASSERT_EQ(d_crget(&at, c, 0), S_OKAY);
        addresses.insert(at);
    }
    EXPECT_EQ(addresses.size(), 18u);
    // The newest member first, every one once: no two share a position.
    std::vector<int32_t> expected;
    for (int32_t i = 18; i >= 1; --i) expected.push_back(i);
    EXPECT_EQ(Members(c, 1), expected);
    if (OnServer()) {
        EXPECT_EQ(Query("shop", "SELECT count(DISTINCT pos) FROM s_1"), "18\n");
    }
}

}  // namespace
