// Walks along a key while the key table changes between two steps: by the walking task itself
// (inside and outside a transaction), by a transaction rolled back, by another task and by
// another process. Each step must answer from what the key table holds at that moment.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "rdm_fixture.h"
#include "tests/packedvalue.h"

using namespace rdmtest;

namespace {

std::string CodeOf(int32_t qty) { return "q" + std::to_string(qty); }

class RdmWalk : public RdmTest {
public:
    // Items with the quantities 10, 20, ..., 300 (no two alike), and the address of each.
    void Fill(RDM_TASK t) {
        for (int32_t q = 10; q <= 300; q += 10) Add(t, q);
    }
    void Add(RDM_TASK t, int32_t q) {
        Item it = MakeItem(CodeOf(q).c_str(), "", 0, q);
        ASSERT_EQ(d_fillnew(kItem, &it, t, 0), S_OKAY);
        DB_ADDR a = 0;
        d_crget(&a, t, 0);
        addr[q] = a;
        model.insert(q);
    }
    // Another process (or another task of this one) commits an item of quantity `insert`,
    // deletes the one of `erase` and moves `from` to `to` along the quantity key.
    void OtherCommits(bool otherProcess, int32_t insert, int32_t erase, int32_t from, int32_t to) {
        auto write = [&]() -> int {
            RDM_TASK o = nullptr;
            d_opentask(&o);
            int fail = 0;
            if (d_open(Path("shop").c_str(), "s", o) != S_OKAY) fail = 10;
            Item it = MakeItem("other", "", 0, insert);
            if (!fail && d_fillnew(kItem, &it, o, 0) != S_OKAY) fail = 11;
            int32_t q = erase;
            if (!fail && (d_keyfind(kQty, &q, o, 0) != S_OKAY || d_delete(o, 0) != S_OKAY)) fail = 12;
            q = from;
            int32_t moved = to;
            if (!fail && (d_keyfind(kQty, &q, o, 0) != S_OKAY || d_crwrite(kQty, &moved, o, 0) != S_OKAY)) fail = 13;
            d_closetask(o);
            return fail;
        };
        if (otherProcess) {
            ASSERT_EQ(InChild(write), 0);
        } else {
            ASSERT_EQ(write(), 0);
        }
    }
    // Makes the item of quantity q the current record (the key positions stay).
    void Select(RDM_TASK t, int32_t q) {
        ASSERT_TRUE(addr.count(q));
        ASSERT_EQ(d_crset(&addr[q], t, 0), S_OKAY);
    }
    // Gives the item of quantity `from` the quantity (and code) of `to`.
    void SetQty(RDM_TASK t, int32_t from, int32_t to) {
        Select(t, from);
        Item it;
        ASSERT_EQ(d_recread(&it, t, 0), S_OKAY);
        std::memset(it.code, 0, sizeof it.code);
        std::strcpy(it.code, CodeOf(to).c_str());
        it.qty = to;
        ASSERT_EQ(d_recwrite(&it, t, 0), S_OKAY);
        addr[to] = addr[from];
        addr.erase(from);
        model.erase(from);
        model.insert(to);
    }

    // One step along the quantity key; checks that the key read and the current record agree.
    int Step(RDM_TASK t, bool forward, int32_t& q) {
        int st = forward ? d_keynext(kQty, t, 0) : d_keyprev(kQty, t, 0);
        if (st != S_OKAY) return st;
        EXPECT_EQ(d_keyread(&q, t), S_OKAY);
        Item it;
        EXPECT_EQ(d_recread(&it, t, 0), S_OKAY);
        const int32_t qty = it.qty;  // a member of the packed record, read by value
        EXPECT_EQ(qty, q);
        EXPECT_EQ(std::string(it.code), CodeOf(q)) << "the record made current is not the key's record";
        return st;
    }
    // Walks from an end until the key has the value `to`.
    void WalkTo(RDM_TASK t, bool forward, int32_t to) {
        int32_t q = 0;
        ASSERT_EQ(forward ? d_keyfrst(kQty, t, 0) : d_keylast(kQty, t, 0), S_OKAY);
        d_keyread(&q, t);
        while (q != to) ASSERT_EQ(Step(t, forward, q), S_OKAY) << "walking to " << to;
    }
    // The rest of the walk up to the end of the key.
    std::vector<int32_t> Rest(RDM_TASK t, bool forward) {
        std::vector<int32_t> out;
        int32_t q = 0;
        int st;
        while ((st = Step(t, forward, q)) == S_OKAY) out.push_back(q);
        EXPECT_EQ(st, S_NOTFOUND);
        return out;
    }
    // What the rest of a walk from the value `pos` must give by the model.
    std::vector<int32_t> Expected(int32_t pos, bool forward) const {
        std::vector<int32_t> out;
        if (forward)
            for (int32_t q : model)
                if (q > pos) out.push_back(q);
        if (!forward)
            for (auto it = model.rbegin(); it != model.rend(); ++it)
                if (*it < pos) out.push_back(*it);
        return out;
    }

    // The database made anew with the items of Fill, and a new task on it.
    RDM_TASK Refilled() {
        Destroy("shop");
        addr.clear();
        model.clear();
        RDM_TASK t = NewTask();
        Fill(t);
        return t;
    }

    std::map<int32_t, DB_ADDR> addr;
    std::set<int32_t> model;
};

// ---- writes of the walking task between two steps ------------------------------------------

struct WriteCase {
    const char* name;
    // The write, given the position's value and the walk's direction (+1 forward, -1 back).
    std::function<void(RdmWalk&, RDM_TASK, int32_t pos, int dir)> write;
};

// Where the walk and the write are: alone, in a transaction, or in a transaction that holds the
// item type's write lock from before the walk (its batches then follow its writes).
enum WalkIn { Alone, InTransaction, UnderWriteLock };

class RdmWalkWrites : public RdmWalk, public ::testing::WithParamInterface<std::tuple<int, bool, int>> {
public:
    void Run(const WriteCase& c, bool forward, int in) {
        RDM_TASK t = NewTask();
        Fill(t);
        const bool inTrans = in != Alone;
        if (inTrans) {
            ASSERT_EQ(d_trbegin("walk", t), S_OKAY);
        }
        if (in == UnderWriteLock) {
            LOCK_REQUEST w{kItem, 'w'};
            ASSERT_EQ(d_lock(1, &w, t, 0), S_OKAY);
        }
        // Far enough into the walk that the following keys have been read ahead.
        int32_t pos = forward ? 100 : 200;
        WalkTo(t, forward, pos);
        c.write(*this, t, pos, forward ? 1 : -1);
        EXPECT_EQ(Rest(t, forward), Expected(pos, forward));
        if (inTrans) {
            EXPECT_EQ(d_trend(t), S_OKAY);
        }
        // What the walk saw was stored.
        std::vector<int32_t> all = Walk<int32_t>(t, kQty);
        EXPECT_EQ(all, std::vector<int32_t>(model.begin(), model.end()));
    }
};

const WriteCase kWrites[] = {
    {"InsertAhead", [](RdmWalk& w, RDM_TASK t, int32_t pos, int dir) { w.Add(t, pos + dir * 55); }},
    {"InsertBehind", [](RdmWalk& w, RDM_TASK t, int32_t pos, int dir) { w.Add(t, pos - dir * 45); }},
    {"InsertRightAfter", [](RdmWalk& w, RDM_TASK t, int32_t pos, int dir) { w.Add(t, pos + dir * 1); }},
    {"DeleteNext",
     [](RdmWalk& w, RDM_TASK t, int32_t pos, int dir) {
         w.Select(t, pos + dir * 10);
         ASSERT_EQ(d_delete(t, 0), S_OKAY);
         w.model.erase(pos + dir * 10);
     }},
    {"DeleteCurrent",
     [](RdmWalk& w, RDM_TASK t, int32_t pos, int) {
         ASSERT_EQ(d_delete(t, 0), S_OKAY);
         w.model.erase(pos);
     }},
    {"KeyValueMovesNearer",
     [](RdmWalk& w, RDM_TASK t, int32_t pos, int dir) { w.SetQty(t, pos + dir * 30, pos + dir * 5); }},
    {"KeyValueMovesBehind",
     [](RdmWalk& w, RDM_TASK t, int32_t pos, int dir) { w.SetQty(t, pos + dir * 50, pos - dir * 55); }},
    {"KeyValueOfCurrentMovesAhead",
     [](RdmWalk& w, RDM_TASK t, int32_t pos, int dir) { w.SetQty(t, pos, pos + dir * 155); }},
    {"WholeRecordWritten",
     [](RdmWalk& w, RDM_TASK t, int32_t pos, int dir) {
         w.Select(t, pos + dir * 20);
         Item it = MakeItem(CodeOf(pos + dir * 7).c_str(), "", 0, pos + dir * 7);
         ASSERT_EQ(d_recwrite(&it, t, 0), S_OKAY);
         w.model.erase(pos + dir * 20);
         w.model.insert(pos + dir * 7);
     }},
    {"OtherRecordType",
     [](RdmWalk&, RDM_TASK t, int32_t, int) {
         Order o{1, 5, "x"};
         ASSERT_EQ(d_fillnew(kOrder, &o, t, 0), S_OKAY);
     }},
    {"RefusedDuplicate",
     [](RdmWalk&, RDM_TASK t, int32_t pos, int dir) {
         Item it = MakeItem(CodeOf(pos).c_str(), "", 0, pos + dir * 3);   // the code exists: nothing is written
         ASSERT_EQ(d_fillnew(kItem, &it, t, 0), S_DUPLICATE);
     }},
    {"Initialize",
     [](RdmWalk& w, RDM_TASK t, int32_t, int) {
         ASSERT_EQ(d_initialize(t, 0), S_OKAY);
         w.model.clear();
     }},
};

TEST_P(RdmWalkWrites, EachStepSeesTheTasksOwnWrites) {
    auto [index, forward, in] = GetParam();
    Run(kWrites[index], forward, in);
}

INSTANTIATE_TEST_SUITE_P(Writes, RdmWalkWrites,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kWrites))), ::testing::Bool(),
                                            ::testing::Values(Alone, InTransaction, UnderWriteLock)),
                         [](const auto& info) {
                             const int in = std::get<2>(info.param);
                             return std::string(kWrites[std::get<0>(info.param)].name) +
                                    (std::get<1>(info.param) ? "_Forward" : "_Backward") +
                                    (in == Alone ? "_Alone" : in == InTransaction ? "_InTransaction" : "_UnderWriteLock");
                         });

// ---- the position moved by other calls between two steps -----------------------------------

TEST_F(RdmWalk, StepsGoOnFromWherePositioningCallsLeftTheKey) {
    struct Case {
        const char* name;
        std::function<void(RdmWalk&, RDM_TASK)> move;
        bool forward;
        int32_t next;   // 0: the end of the key
    } cases[] = {
        {"found ahead", [](RdmWalk&, RDM_TASK t) { int32_t v = 200; ASSERT_EQ(d_keyfind(kQty, &v, t, 0), S_OKAY); }, true, 210},
        {"found behind", [](RdmWalk&, RDM_TASK t) { int32_t v = 50; ASSERT_EQ(d_keyfind(kQty, &v, t, 0), S_OKAY); }, true, 60},
        {"not found, next", [](RdmWalk&, RDM_TASK t) { int32_t v = 155; ASSERT_EQ(d_keyfind(kQty, &v, t, 0), S_NOTFOUND); }, true, 160},
        {"not found, previous", [](RdmWalk&, RDM_TASK t) { int32_t v = 155; ASSERT_EQ(d_keyfind(kQty, &v, t, 0), S_NOTFOUND); }, false, 150},
        {"found past the end", [](RdmWalk&, RDM_TASK t) { int32_t v = 300; ASSERT_EQ(d_keyfind(kQty, &v, t, 0), S_OKAY); }, true, 0},
        {"current key of another record", [](RdmWalk& w, RDM_TASK t) { w.Select(t, 250); ASSERT_EQ(d_curkey(t, 0), S_OKAY); }, true, 260},
        {"first", [](RdmWalk&, RDM_TASK t) { ASSERT_EQ(d_keyfrst(kQty, t, 0), S_OKAY); }, true, 20},
        {"last, previous", [](RdmWalk&, RDM_TASK t) { ASSERT_EQ(d_keylast(kQty, t, 0), S_OKAY); }, false, 290},
        {"turned back", [](RdmWalk&, RDM_TASK) {}, false, 90},
        {"another key walked", [](RdmWalk&, RDM_TASK t) {
             ASSERT_EQ(d_keyfrst(kCode, t, 0), S_OKAY);
             ASSERT_EQ(d_keynext(kCode, t, 0), S_OKAY);
         }, true, 110},
        {"record currency moved", [](RdmWalk& w, RDM_TASK t) { w.Select(t, 250); }, true, 110},
    };
    RDM_TASK t = NewTask();
    Fill(t);
    for (bool inTrans : {false, true}) {
        if (inTrans) {
            ASSERT_EQ(d_trbegin("walk", t), S_OKAY);
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (inTrans ? " in a transaction" : ""));
            WalkTo(t, true, 100);
            c.move(*this, t);
            int32_t q = 0;
            int st = Step(t, c.forward, q);
            if (c.next == 0) {
                EXPECT_EQ(st, S_NOTFOUND);
            } else {
                ASSERT_EQ(st, S_OKAY);
                EXPECT_EQ(q, c.next);
            }
        }
        if (inTrans) {
            ASSERT_EQ(d_trend(t), S_OKAY);
        }
    }
}

// ---- duplicates over several read-ahead batches ----------------------------------------------

TEST_F(RdmWalk, DuplicatesKeepTheirOrderOverManyBatches) {
    RDM_TASK t = NewTask();
    std::vector<std::string> byValue[3];   // codes of each value, in the order they were made
    for (int i = 0; i < 150; ++i) {
        std::string code = "d" + std::to_string(i);
        Item it = MakeItem(code.c_str(), "", 0, i % 3);
        ASSERT_EQ(d_fillnew(kItem, &it, t, 0), S_OKAY);
        byValue[i % 3].push_back(code);
    }
    std::vector<std::string> forward;
    for (const auto& v : byValue) forward.insert(forward.end(), v.begin(), v.end());
    std::vector<std::string> backward(forward.rbegin(), forward.rend());
    auto walk = [&](int first, bool fwd) {
        std::vector<std::string> out;
        for (int st = first; st == S_OKAY; st = fwd ? d_keynext(kQty, t, 0) : d_keyprev(kQty, t, 0)) {
            Item it;
            EXPECT_EQ(d_recread(&it, t, 0), S_OKAY);
            out.push_back(it.code);
        }
        return out;
    };
    for (bool inTrans : {false, true}) {
        SCOPED_TRACE(inTrans ? "in a transaction" : "alone");
        if (inTrans) {
            ASSERT_EQ(d_trbegin("walk", t), S_OKAY);
        }
        EXPECT_EQ(walk(d_keyfrst(kQty, t, 0), true), forward);
        EXPECT_EQ(walk(d_keylast(kQty, t, 0), false), backward);
        // From the first of the middle value, and back from within its duplicates.
        int32_t one = 1;
        std::vector<std::string> fromOne(forward.begin() + 50, forward.end());
        EXPECT_EQ(walk(d_keyfind(kQty, &one, t, 0), true), fromOne);
        ASSERT_EQ(d_keyfind(kQty, &one, t, 0), S_OKAY);
        for (int i = 0; i < 20; ++i) ASSERT_EQ(d_keynext(kQty, t, 0), S_OKAY);
        std::vector<std::string> back(backward.begin() + 80, backward.end());   // from d58
        EXPECT_EQ(walk(d_keyprev(kQty, t, 0), false), back);
        if (inTrans) {
            ASSERT_EQ(d_trend(t), S_OKAY);
        }
    }
}

TEST_F(RdmWalk, TextsInTheCountryTableOrderOverManyBatches) {
    // With the shipped table letter case separates nothing: "alma" and "ALMA" are one key value
    // (duplicates in the order they were made), and "á" follows "a".
    std::filesystem::copy_file(std::string(TERVIX_SOURCE_DIR) + "/data/vista.ctb", Path("vista.ctb"));
    RDM_TASK t = NewTask(nullptr);
    ASSERT_EQ(d_ctbpath(dir.c_str(), t), S_OKAY);
    ASSERT_EQ(d_open(Path("shop").c_str(), "s", t), S_OKAY);
    const char* variants[] = {"zebra", "ALMA", "\xE1" "bra", "alma", "Zebra", "\xC1" "bra"};
    const int rank[] = {2, 0, 1, 0, 2, 1};
    std::vector<std::string> byRank[3];
    for (int i = 0; i < 90; ++i) {
        std::string code = "n" + std::to_string(i);
        Item it = MakeItem(code.c_str(), variants[i % 6]);
        ASSERT_EQ(d_fillnew(kItem, &it, t, 0), S_OKAY);
        byRank[rank[i % 6]].push_back(code);
    }
    std::vector<std::string> forward;
    for (const auto& v : byRank) forward.insert(forward.end(), v.begin(), v.end());
    std::vector<std::string> backward(forward.rbegin(), forward.rend());
    for (bool inTrans : {false, true}) {
        SCOPED_TRACE(inTrans ? "in a transaction" : "alone");
        if (inTrans) {
            ASSERT_EQ(d_trbegin("walk", t), S_OKAY);
        }
        for (bool fwd : {true, false}) {
            std::vector<std::string> out;
            for (int st = fwd ? d_keyfrst(kName, t, 0) : d_keylast(kName, t, 0); st == S_OKAY;
                 st = fwd ? d_keynext(kName, t, 0) : d_keyprev(kName, t, 0)) {
                Item it;
                EXPECT_EQ(d_recread(&it, t, 0), S_OKAY);
                out.push_back(it.code);
            }
            EXPECT_EQ(out, fwd ? forward : backward);
        }
        if (inTrans) {
            ASSERT_EQ(d_trend(t), S_OKAY);
        }
    }
}

// ---- a transaction rolled back under a walk --------------------------------------------------

TEST_F(RdmWalk, AbortedWritesLeaveTheRestOfTheWalk) {
    struct Case {
        const char* name;
        std::function<void(RdmWalk&, RDM_TASK)> write;   // inside the transaction
    } cases[] = {
        {"insert ahead", [](RdmWalk&, RDM_TASK t) {
             Item it = MakeItem(CodeOf(155).c_str(), "", 0, 155);
             ASSERT_EQ(d_fillnew(kItem, &it, t, 0), S_OKAY);
         }},
        {"delete ahead", [](RdmWalk& w, RDM_TASK t) {
             DB_ADDR a = w.addr.at(160);
             ASSERT_EQ(d_crset(&a, t, 0), S_OKAY);
             ASSERT_EQ(d_delete(t, 0), S_OKAY);
         }},
        {"key moved ahead", [](RdmWalk& w, RDM_TASK t) {
             DB_ADDR a = w.addr.at(170);
             ASSERT_EQ(d_crset(&a, t, 0), S_OKAY);
             int32_t q = 175;
             ASSERT_EQ(d_crwrite(kQty, &q, t, 0), S_OKAY);
         }},
    };
    RDM_TASK t = NewTask();
    Fill(t);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(d_trbegin("walk", t), S_OKAY);
        WalkTo(t, true, 100);
        c.write(*this, t);
        // Walked on inside the transaction far enough that its writes have been read ahead.
        int32_t q = 0;
        while (q != 150) ASSERT_EQ(Step(t, true, q), S_OKAY);
        ASSERT_EQ(d_trabort(t), S_OKAY);
        EXPECT_EQ(Rest(t, true), Expected(150, true));
    }
    // A walk begun inside a transaction that is rolled back goes on from where it stood.
    ASSERT_EQ(d_trbegin("walk", t), S_OKAY);
    WalkTo(t, true, 100);
    Item it = MakeItem(CodeOf(105).c_str(), "", 0, 105);
    ASSERT_EQ(d_fillnew(kItem, &it, t, 0), S_OKAY);
    int32_t q = 0;
    ASSERT_EQ(Step(t, true, q), S_OKAY);
    EXPECT_EQ(q, 105);
    ASSERT_EQ(d_trabort(t), S_OKAY);
    EXPECT_EQ(Rest(t, true), Expected(105, true));
}

// ---- commits of others between two steps outside a transaction --------------------------------
// The embedded store sees them at the next step; the server store at the step after the walking
// task's next lock or transaction call (its read-ahead serves until then).

TEST_F(RdmWalk, StepsSeeWhatOthersCommitted) {
    struct Case {
        const char* name;
        bool otherProcess;
    } cases[] = {{"another process", true}, {"another task of the process", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Destroy("shop");
        addr.clear();
        model.clear();
        RDM_TASK t = NewTask();
        Fill(t);
        WalkTo(t, true, 100);
        // The other one inserts ahead of the position, deletes the next key and moves one.
        OtherCommits(c.otherProcess, 155, 110, 130, 135);
        ASSERT_FALSE(HasFatalFailure());
        if (OnServer()) Sync(t);
        model.insert(155);
        model.erase(110);
        model.erase(130);
        model.insert(135);
        std::vector<int32_t> rest;
        int32_t q = 0;
        int st;
        while ((st = d_keynext(kQty, t, 0)) == S_OKAY) {
            d_keyread(&q, t);
            rest.push_back(q);
        }
        EXPECT_EQ(st, S_NOTFOUND);
        EXPECT_EQ(rest, Expected(100, true));
        d_closetask(t);
        tasks.pop_back();
    }
}

// Finds read ahead as walks do: a run of finds along the key, then another process (or another
// task of the process) commits an insert, a delete and a move among the values the finds read
// ahead; the finds and the step after a failed find answer from what the key holds now.
// Finds under the item type's write lock read ahead as other finds do, and the task's own
// writes of items between them (a new item among the values read ahead, a key value moved
// inside or out of them, a field outside the key, a deletion) are seen by the next finds, the
// steps after them and the records they read.
TEST_F(RdmWalk, FindsUnderAWriteLockSeeTheTasksOwnWrites) {
    struct Case {
        const char* name;
        std::function<void(RdmWalk&, RDM_TASK)> write;
        int32_t grpOf = 0;   // the item whose group the write sets to 7
    } cases[] = {
        {"a new item among them", [](RdmWalk& w, RDM_TASK t) { w.Add(t, 105); }},
        {"a quantity moved among them", [](RdmWalk& w, RDM_TASK t) { w.SetQty(t, 120, 115); }},
        {"a quantity moved behind them", [](RdmWalk& w, RDM_TASK t) { w.SetQty(t, 130, 5); }},
        {"a quantity moved past them", [](RdmWalk& w, RDM_TASK t) { w.SetQty(t, 110, 1000); }},
        {"a field outside the key",
         [](RdmWalk& w, RDM_TASK t) {
             w.Select(t, 110);
             int16_t grp = 7;
             ASSERT_EQ(d_crwrite(4, &grp, t, 0), S_OKAY);
         },
         110},
        {"an item deleted",
         [](RdmWalk& w, RDM_TASK t) {
             w.Select(t, 120);
             ASSERT_EQ(d_delete(t, 0), S_OKAY);
             w.model.erase(120);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RDM_TASK t = Refilled();
        ASSERT_EQ(d_trbegin("finds", t), S_OKAY);
        LOCK_REQUEST w{kItem, 'w'};
        ASSERT_EQ(d_lock(1, &w, t, 0), S_OKAY);
        // a run of finds along the key: the batches grow over the next values
        for (int32_t q = 50; q <= 90; q += 10) {
            ASSERT_EQ(d_keyfind(kQty, &q, t, 0), S_OKAY) << q;
            Item it;
            ASSERT_EQ(d_recread(&it, t, 0), S_OKAY);
        }
        c.write(*this, t);
        ASSERT_FALSE(HasFatalFailure());
        for (int32_t v : {100, 105, 110, 115, 120, 130, 140, 1000}) {
            SCOPED_TRACE(v);
            int32_t q = v;
            const bool held = model.count(v) > 0;
            ASSERT_EQ(d_keyfind(kQty, &q, t, 0), held ? S_OKAY : S_NOTFOUND);
            if (held) {
                Item it;
                ASSERT_EQ(d_recread(&it, t, 0), S_OKAY);
                EXPECT_EQ(Val(it.qty), v);
                EXPECT_EQ(std::string(it.code), CodeOf(v));
                EXPECT_EQ(Val(it.grp), v == c.grpOf ? 7 : 0);
            }
            const auto after = model.upper_bound(v);
            if (after == model.end()) {
                EXPECT_EQ(d_keynext(kQty, t, 0), S_NOTFOUND);
                continue;
            }
            ASSERT_EQ(d_keynext(kQty, t, 0), S_OKAY);
            int32_t next = 0;
            ASSERT_EQ(d_keyread(&next, t), S_OKAY);
            EXPECT_EQ(next, *after);
            Item it;
            ASSERT_EQ(d_recread(&it, t, 0), S_OKAY);
            EXPECT_EQ(Val(it.qty), *after);
        }
        ASSERT_EQ(d_trend(t), S_OKAY);
        EXPECT_EQ(Walk<int32_t>(t, kQty), std::vector<int32_t>(model.begin(), model.end()));
        d_closetask(t);
        tasks.pop_back();
    }
}

TEST_F(RdmWalk, FindsSeeWhatOthersCommitted) {
    struct Case {
        const char* name;
        bool otherProcess;
    } cases[] = {{"another process", true}, {"another task of the process", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Destroy("shop");
        addr.clear();
        model.clear();
        RDM_TASK t = NewTask();
        Fill(t);
        // a run of finds along the key: the batches grow over the next values
        for (int32_t q = 50; q <= 90; q += 10) ASSERT_EQ(d_keyfind(kQty, &q, t, 0), S_OKAY) << q;
        OtherCommits(c.otherProcess, 105, 110, 120, 125);
        ASSERT_FALSE(HasFatalFailure());
        if (OnServer()) Sync(t);
        struct Find {
            int32_t value;
            int status;
            int32_t next;  // the value d_keynext reaches after the find
        } finds[] = {{100, S_OKAY, 105}, {105, S_OKAY, 125}, {110, S_NOTFOUND, 125}, {120, S_NOTFOUND, 125},
                     {125, S_OKAY, 130}, {130, S_OKAY, 140}};
        for (const Find& f : finds) {
            SCOPED_TRACE(f.value);
            int32_t q = f.value;
            EXPECT_EQ(d_keyfind(kQty, &q, t, 0), f.status);
            ASSERT_EQ(d_keynext(kQty, t, 0), S_OKAY);
            int32_t next = 0;
            ASSERT_EQ(d_keyread(&next, t), S_OKAY);
            EXPECT_EQ(next, f.next);
        }
        d_closetask(t);
        tasks.pop_back();
    }
}

// A walk that reads its records gets them with its batches; a record another task or process
// changes between two steps, or the walking task itself changes, is read as it is then.
TEST_F(RdmWalk, RecordReadsOfAWalkSeeEveryWrite) {
    enum Writer { OtherProcess, OtherTask, Self };
    for (Writer w : {OtherProcess, OtherTask, Self}) {
        SCOPED_TRACE(w);
        Destroy("shop");
        RDM_TASK t = NewTask();
        for (int i = 0; i < 300; ++i) {
            Item it = MakeItem(("r" + std::to_string(1000 + i)).c_str(), "", 0, i, 1);
            ASSERT_EQ(d_fillnew(kItem, &it, t, 0), S_OKAY);
        }
        // Far enough for batches of many entries that carry their records.
        int st = d_keyfrst(kCode, t, 0);
        for (int i = 0; i < 150 && st == S_OKAY; ++i) {
            Item it;
            ASSERT_EQ(d_recread(&it, t, 0), S_OKAY);
            EXPECT_EQ(Val(it.qty), i);
            st = d_keynext(kCode, t, 0);
        }
        ASSERT_EQ(st, S_OKAY);
        DB_ADDR at = 0;
        d_crget(&at, t, 0);
        auto change = [&](RDM_TASK o, int db) -> int {
            int32_t pos = 151;   // the record after the position and the current one
            int16_t grp = 7;
            if (d_keyfind(kQty, &pos, o, db) != S_OKAY || d_crwrite(4, &grp, o, db) != S_OKAY) return 1;
            pos = 150;
            return d_keyfind(kQty, &pos, o, db) == S_OKAY && d_crwrite(4, &grp, o, db) == S_OKAY ? 0 : 2;
        };
        if (w == OtherProcess) {
            ASSERT_EQ(InChild([&] {
                RDM_TASK o = nullptr;
                d_opentask(&o);
                return d_open(Path("shop").c_str(), "s", o) == S_OKAY ? change(o, 0) : 9;
            }), 0);
        } else if (w == OtherTask) {
            RDM_TASK o = NewTask();
            ASSERT_EQ(change(o, 0), 0);
            d_closetask(o);
            tasks.pop_back();
        } else {
            ASSERT_EQ(change(t, 0), 0);
            ASSERT_EQ(d_crset(&at, t, 0), S_OKAY);
            d_curkey(t, 0);
        }
        if (OnServer() && w != Self) Sync(t);
        Item it;
        ASSERT_EQ(d_recread(&it, t, 0), S_OKAY);
        EXPECT_EQ(Val(it.grp), 7);
        ASSERT_EQ(d_keynext(kCode, t, 0), S_OKAY);
        ASSERT_EQ(d_recread(&it, t, 0), S_OKAY);
        EXPECT_EQ(Val(it.qty), 151);
        EXPECT_EQ(Val(it.grp), 7);
        int16_t grp = 0;
        ASSERT_EQ(d_crread(4, &grp, t, 0), S_OKAY);
        EXPECT_EQ(grp, 7);
        d_closetask(t);
        tasks.pop_back();
    }
}

TEST_F(RdmWalk, ACommitBetweenEveryStepIsSeen) {
    // A child adds the key right after each position the parent reaches; the parent must step
    // onto every one of them.
    RDM_TASK t = NewTask();
    Fill(t);
    std::vector<int32_t> seen;
    int32_t q = 0;
    ASSERT_EQ(d_keyfrst(kQty, t, 0), S_OKAY);
    d_keyread(&q, t);
    while (q < 60) {
        int32_t add = q % 10 == 0 ? q + 1 : 0;
        if (add) {
            ASSERT_EQ(InChild([&] {
                          RDM_TASK o = nullptr;
                          d_opentask(&o);
                          Item it = MakeItem(CodeOf(add).c_str(), "", 0, add);
                          int r = d_open(Path("shop").c_str(), "s", o) == S_OKAY && d_fillnew(kItem, &it, o, 0) == S_OKAY ? 0 : 1;
                          d_closetask(o);
                          return r;
                      }),
                      0);
            if (OnServer()) Sync(t);
        }
        ASSERT_EQ(d_keynext(kQty, t, 0), S_OKAY);
        d_keyread(&q, t);
        seen.push_back(q);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{11, 20, 21, 30, 31, 40, 41, 50, 51, 60}));
}

// Finds of values read ahead all at once (rdm_keyprefetch), some close together (read as one
// range), some far apart (read one by one), after writes of others or of the task itself between
// the read-ahead and the finds: each find, the step after it and the record read must give what
// the key table holds then.
TEST_F(RdmWalk, PrefetchedFindsSeeEveryWrite) {
    struct Case {
        const char* name;
        int writer;   // 0 none, 1 another process, 2 another task of the process, 3 the task itself
        bool inTrans;
    } cases[] = {{"nothing written", 0, false},
                 {"another process", 1, false},
                 {"another task of the process", 2, false},
                 {"the task itself", 3, false},
                 {"the task itself inside a transaction", 3, true},
                 {"nothing written inside a transaction", 0, true}};
    const int32_t values[] = {290, 40, 105, 45, 200, 100};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RDM_TASK t = Refilled();
        if (HasFatalFailure()) return;
        if (c.inTrans) {
            ASSERT_EQ(d_trbegin("finds", t), S_OKAY);
        }
        ASSERT_EQ(rdm_keyprefetch(kQty, values, static_cast<int>(std::size(values)), t, 0), S_OKAY);
        if (c.writer == 1 || c.writer == 2) {
            OtherCommits(c.writer == 1, 105, 100, 200, 205);
            ASSERT_FALSE(HasFatalFailure());
            model.insert(105);
            model.erase(100);
            model.erase(200);
            model.insert(205);
            if (OnServer()) Sync(t);
        } else if (c.writer == 3) {
            Add(t, 105);
            Select(t, 100);
            ASSERT_EQ(d_delete(t, 0), S_OKAY);
            model.erase(100);
            SetQty(t, 200, 205);
            ASSERT_FALSE(HasFatalFailure());
        }
        for (int32_t v : {40, 45, 100, 105, 200, 290, 40}) {
            SCOPED_TRACE(v);
            int32_t q = v;
            const bool there = model.count(v) != 0;
            ASSERT_EQ(d_keyfind(kQty, &q, t, 0), there ? S_OKAY : S_NOTFOUND);
            if (there) {
                Item it;
                ASSERT_EQ(d_recread(&it, t, 0), S_OKAY);
                const int32_t qty = it.qty;
                EXPECT_EQ(qty, v);
            }
            auto next = model.upper_bound(v);
            int st = d_keynext(kQty, t, 0);
            if (next == model.end()) {
                EXPECT_EQ(st, S_NOTFOUND);
                continue;
            }
            ASSERT_EQ(st, S_OKAY);
            int32_t got = 0;
            ASSERT_EQ(d_keyread(&got, t), S_OKAY);
            EXPECT_EQ(got, *next);
            Item it;
            ASSERT_EQ(d_recread(&it, t, 0), S_OKAY);
            const int32_t qty = it.qty;
            EXPECT_EQ(qty, *next);
        }
        if (c.inTrans) {
            EXPECT_EQ(d_trend(t), S_OKAY);
        }
        d_closetask(t);
        tasks.pop_back();
    }
}

TEST_F(RdmWalk, PrefetchRefusesWhatAFindRefuses) {
    RDM_TASK t = NewTask();
    Fill(t);
    const int32_t values[] = {10, 20};
    EXPECT_EQ(rdm_keyprefetch(kQty, nullptr, 2, t, 0), S_INVPTR);
    EXPECT_EQ(rdm_keyprefetch(kQty, values, 0, t, 0), S_OKAY);
    EXPECT_EQ(rdm_keyprefetch(kItem * 1000 + 99, values, 2, t, 0), S_INVFLD);
    EXPECT_EQ(rdm_keyprefetch(kQty, values, 2, t, 7), S_DBOPEN);
    // a read-ahead changes no currency
    int32_t q = 30;
    ASSERT_EQ(d_keyfind(kQty, &q, t, 0), S_OKAY);
    ASSERT_EQ(rdm_keyprefetch(kQty, values, 2, t, 0), S_OKAY);
    ASSERT_EQ(d_keynext(kQty, t, 0), S_OKAY);
    ASSERT_EQ(d_keyread(&q, t), S_OKAY);
    EXPECT_EQ(q, 40);
}

// ---- optional keys -------------------------------------------------------------------------------

TEST_F(RdmWalk, OptionalKeyEntriesStoredAndDeletedDuringAWalk) {
    for (int in : {Alone, InTransaction, UnderWriteLock}) {
        const bool inTrans = in != Alone;
        SCOPED_TRACE(in == Alone ? "alone" : in == InTransaction ? "in a transaction" : "under the write lock");
        Destroy("shop");
        addr.clear();
        model.clear();
        RDM_TASK t = NewTask();
        Fill(t);
        // Every item but 150 has its quantity as its alias ("a0010" ...).
        auto alias = [](int32_t q) {
            char a[9] = {};
            std::snprintf(a, sizeof a, "a%04d", q);
            return std::string(a, sizeof a);
        };
        for (int32_t q : model) {
            if (q == 150) continue;
            Select(t, q);
            Item it;
            ASSERT_EQ(d_recread(&it, t, 0), S_OKAY);
            std::memcpy(it.alias, alias(q).data(), sizeof it.alias);
            ASSERT_EQ(d_recwrite(&it, t, 0), S_OKAY);
            ASSERT_EQ(d_keystore(kAlias, t, 0), S_OKAY);
        }
        if (inTrans) {
            ASSERT_EQ(d_trbegin("walk", t), S_OKAY);
        }
        if (in == UnderWriteLock) {
            LOCK_REQUEST w{kItem, 'w'};
            ASSERT_EQ(d_lock(1, &w, t, 0), S_OKAY);
        }
        ASSERT_EQ(d_keyfrst(kAlias, t, 0), S_OKAY);
        for (int i = 0; i < 9; ++i) ASSERT_EQ(d_keynext(kAlias, t, 0), S_OKAY);   // on a0100
        Select(t, 110);
        ASSERT_EQ(d_keydel(kAlias, t, 0), S_OKAY);
        Item it;
        Select(t, 150);
        ASSERT_EQ(d_recread(&it, t, 0), S_OKAY);
        std::memcpy(it.alias, alias(150).data(), sizeof it.alias);
        ASSERT_EQ(d_recwrite(&it, t, 0), S_OKAY);
        ASSERT_EQ(d_keystore(kAlias, t, 0), S_OKAY);
        std::vector<int32_t> rest;
        while (d_keynext(kAlias, t, 0) == S_OKAY) {
            char a[9];
            ASSERT_EQ(d_keyread(a, t), S_OKAY);
            ASSERT_EQ(d_recread(&it, t, 0), S_OKAY);
            const int32_t qty = it.qty;
            EXPECT_EQ(std::string(a, sizeof a), alias(qty));
            rest.push_back(qty);
            if (qty != 120) continue;
            // A new item, whose alias has an entry right ahead once it is stored.
            Item added = MakeItem("n135", "", 0, 135);
            std::memcpy(added.alias, alias(135).data(), sizeof added.alias);
            ASSERT_EQ(d_fillnew(kItem, &added, t, 0), S_OKAY);
            ASSERT_EQ(d_keystore(kAlias, t, 0), S_OKAY);
        }
        if (inTrans) {
            ASSERT_EQ(d_trend(t), S_OKAY);
        }
        std::vector<int32_t> want;
        for (int32_t q = 120; q <= 300; q += 10) {
            want.push_back(q);
            if (q == 130) want.push_back(135);
        }
        EXPECT_EQ(rest, want);
        d_closetask(t);
        tasks.pop_back();
    }
}

}  // namespace
