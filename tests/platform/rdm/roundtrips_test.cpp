// Round trips to the database server of the engine's common work: each operation on a hundred
// rows or so stays within a budget that a round trip per row (or per lock) would break. Only on
// the server; the files have none.
#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "rdm_fixture.h"

using namespace rdmtest;

namespace {

// Two tables of named operations drive two parameterised tests, and a test instance takes one
// entry by its index. The first test seeds the database through one task, runs the operation twice
// in a second task and counts the server's round trips over the second run. The other test splits
// an entry into a preparation that isn't counted and the work that is, so it measures a task's
// first use of things. Both read a global counter before and after the work and compare the
// difference with the entry's limit. The checks inside the operations rest on the exact rows
// PutItems and PutOrders store, so seed and table must change together.
constexpr int kOrders = 100, kLinesEach = 4, kItems = 60;

// One operation: what it does in a round (checking its results; each round writes rows of its
// own), and the round trips it may take.
struct Budget {
    const char* name;
    // Called with round 0 to warm up and round 1 to be counted, on the same task and database. A
    // case that stores orders therefore builds their numbers from the round, or the second run
    // would meet its own earlier rows.
    std::function<void(RDM_TASK, int round)> run;
    // An inclusive limit: a case allowed 3 passes with 3 trips and fails with 4.
    long long atMost;
};

// Seeds sixty items whose fields all follow from i, which lets the cases work out a key or a
// result without reading it first. Item 7 has the code C1007, the name name7, the price 17 and the
// quantity 7. An ASSERT here leaves this helper but not its caller, so the tests look at
// HasFatalFailure afterwards.
void PutItems(RDM_TASK t) {
    ASSERT_EQ(d_trbegin("items", t), S_OKAY);
    LOCK_REQUEST w{kItem, 'w'};
    ASSERT_EQ(d_lock(1, &w, t, 0), S_OKAY);
    for (int i = 0; i < kItems; ++i) {
        const std::string code = "C" + std::to_string(1000 + i);
        Item it = MakeItem(code.c_str(), ("name" + std::to_string(i)).c_str(), 10 + i, i);
        ASSERT_EQ(d_fillnew(kItem, &it, t, 0), S_OKAY);
    }
    ASSERT_EQ(d_trend(t), S_OKAY);
}

// Orders 1..kOrders with kLinesEach lines each in their "first" set, and order 1000 with 300.
void PutOrders(RDM_TASK t) {
    ASSERT_EQ(d_trbegin("orders", t), S_OKAY);
    // The set is locked for writing along with the two record types because d_connect changes the
    // set's membership, not just the line.
    LOCK_REQUEST w[] = {{kOrder, 'w'}, {kLine, 'w'}, {kOrderFirst, 'w'}};
    ASSERT_EQ(d_lock(3, w, t, 0), S_OKAY);
    // A failing ASSERT returns from this lambda alone; the loop below would go on to the next
    // order, and the failure is picked up by the test body.
    auto order = [&](int32_t no, int lines) {
        Order o{};
        o.no = no;
        ASSERT_EQ(d_fillnew(kOrder, &o, t, 0), S_OKAY);
        // Makes the order just stored the owner that the connects below attach to. It must come
        // before the first line is stored, since from then on the current record is a line.
        ASSERT_EQ(d_setor(kOrderFirst, t, 0), S_OKAY);
        for (int i = 0; i < lines; ++i) {
            Line l{};
            // Keeps line numbers of different orders apart: order 1 has 1000 to 1003, order 100
            // has 100000 to 100003, order 1000 has 1000000 to 1000299. A sum of line numbers then
            // shows whose lines were read.
            l.no = no * 1000 + i;
            l.qty = i;
            ASSERT_EQ(d_fillnew(kLine, &l, t, 0), S_OKAY);
            ASSERT_EQ(d_connect(kOrderFirst, t, 0), S_OKAY);
        }
    };
    for (int32_t no = 1; no <= kOrders; ++no) order(no, kLinesEach);
    // Number 1000 lies outside 1..kOrders, so it can't clash with the small orders. The total
    // comes to 100 * 4 + 300 = 700 lines.
    order(1000, 300);
    ASSERT_EQ(d_trend(t), S_OKAY);
}

// The members of the current owner of the "first" set, read with their records: their line
// numbers summed.
long long SumMembers(RDM_TASK t) {
    long long sum = 0;
    // The owner must have been set with d_setor before the call. An owner without members gives
    // S_EOS at once, and the sum stays 0.
    int st = d_findfm(kOrderFirst, t, 0);
    for (; st == S_OKAY; st = d_findnm(kOrderFirst, t, 0)) {
        Line l{};
        EXPECT_EQ(d_recread(&l, t, 0), S_OKAY);
        sum += l.no;
    }
    // Tells the normal end of the set from a walk broken off by an error. EXPECT is used because
    // an ASSERT can't return from a function that yields a value.
    EXPECT_EQ(st, S_EOS);
    return sum;
}

// Repeats the numbering of PutOrders: ExpectedSum(1, 4) is 1000 + 1001 + 1002 + 1003 = 4006. The
// product is computed as int, which the order numbers used here, up to 7000, fit easily.
long long ExpectedSum(int32_t order, int lines) {
    long long sum = 0;
    for (int i = 0; i < lines; ++i) sum += order * 1000 + i;
    return sum;
}

// A code as the key's value.
std::array<char, 9> CodeKey(const std::string& code) {
    // Starts as nine zero bytes and takes at most eight characters, so a terminator always
    // remains. C1007 fills five bytes and leaves four zeros; a longer code would be cut.
    std::array<char, 9> key{};
    std::memcpy(key.data(), code.data(), std::min(code.size(), key.size() - 1));
    return key;
}

// A record of the item type found by its code and read, as a window looks one up.
void FindItem(RDM_TASK t, int i) {
    // The temporary key array lives until the end of this full expression, so the pointer is valid
    // for the whole call, though not beyond it.
    ASSERT_EQ(d_keyfind(kCode, CodeKey("C" + std::to_string(1000 + i)).data(), t, 0), S_OKAY);
    Item it{};
    ASSERT_EQ(d_recread(&it, t, 0), S_OKAY);
    // PutItems stored the quantity i with the code 1000 + i, so a wrong record can't pass for the
    // right one.
    EXPECT_EQ(it.qty, i);
}

// One item found by each of several keys (field, value) and read.
void FindEach(RDM_TASK t, std::initializer_list<std::pair<int, const void*>> finds, int32_t qty) {
    // The list holds bare pointers to the caller's values, whose types must match the key fields
    // they are paired with. The field is printed on failure to tell which key went wrong.
    for (const auto& [field, value] : finds) {
        ASSERT_EQ(d_keyfind(field, value, t, 0), S_OKAY) << field;
        Item it{};
        ASSERT_EQ(d_recread(&it, t, 0), S_OKAY);
        EXPECT_EQ(it.qty, qty) << field;
    }
}

// The table is built on the first call and lives to the end of the program. The registration below
// asks it for its size and the test body for one entry, so both see the same order.
const std::vector<Budget>& Budgets() {
    static const std::vector<Budget> cases = {
        {"the members of a hundred orders with their records, the orders walked by their key",
         [](RDM_TASK t, int) {
             long long sum = 0, expected = 0;
             int orders = 0;
             // The walk by order number must keep its place while SumMembers moves the current
             // record through the lines. There are 101 orders, so even one trip per order would go
             // far beyond the limit of 16.
             for (int st = d_keyfrst(kOrderNo, t, 0); st == S_OKAY; st = d_keynext(kOrderNo, t, 0)) {
                 Order o{};
                 ASSERT_EQ(d_recread(&o, t, 0), S_OKAY);
                 ASSERT_EQ(d_setor(kOrderFirst, t, 0), S_OKAY);
                 sum += SumMembers(t);
                 // Summed alongside the walk from the number actually read, so the comparison
                 // doesn't depend on the sequence in which the orders come.
                 expected += ExpectedSum(o.no, o.no == 1000 ? 300 : kLinesEach);
                 ++orders;
             }
             // The hundred small orders and order 1000. This case stores none itself, so the count
             // is the same in both rounds.
             EXPECT_EQ(orders, kOrders + 1);
             EXPECT_EQ(sum, expected);
         },
         16},
        {"the 300 members of one order with their records",
         [](RDM_TASK t, int) {
             int32_t no = 1000;
             ASSERT_EQ(d_keyfind(kOrderNo, &no, t, 0), S_OKAY);
             ASSERT_EQ(d_setor(kOrderFirst, t, 0), S_OKAY);
             EXPECT_EQ(SumMembers(t), ExpectedSum(1000, 300));
         },
         4},
        {"sixty items found and read, each under read locks of its type and two sets freed after it",
         [](RDM_TASK t, int) {
             for (int i = 0; i < kItems; ++i) {
                 LOCK_REQUEST r[] = {{kItem, 'r'}, {kItemOrders, 'r'}, {kAllItems, 'r'}};
                 // Three locks asked for in one call. The limit of 180 allows three trips per
                 // item: this call, the find together with its read, and the free.
                 ASSERT_EQ(d_lock(3, r, t, 0), S_OKAY);
                 FindItem(t, i);
                 const int items[] = {kItem, kItemOrders, kAllItems};
                 ASSERT_EQ(rdm_freelocks(3, items, t, 0), S_OKAY);
             }
         },
         3 * kItems},
        {"sixty items found and read in a transaction each, its read locks freed at its end",
         [](RDM_TASK t, int) {
             for (int i = 0; i < kItems; ++i) {
                 ASSERT_EQ(d_trbegin("look", t), S_OKAY);
                 LOCK_REQUEST r[] = {{kItem, 'r'}, {kItemOrders, 'r'}, {kAllItems, 'r'}};
                 ASSERT_EQ(d_lock(3, r, t, 0), S_OKAY);
                 FindItem(t, i);
                 // Ending the transaction takes the place of a call to free the locks, which keeps
                 // the item at three trips: the lock, the find with its read, and the end.
                 ASSERT_EQ(d_trend(t), S_OKAY);
             }
         },
         3 * kItems},
        {"sixty items found, read and written back in one transaction",
         [](RDM_TASK t, int round) {
             ASSERT_EQ(d_trbegin("write", t), S_OKAY);
             LOCK_REQUEST w[] = {{kItem, 'w'}, {kAllItems, 'w'}};
             ASSERT_EQ(d_lock(2, w, t, 0), S_OKAY);
             for (int i = 0; i < kItems; ++i) {
                 FindItem(t, i);
                 Item it{};
                 // FindItem leaves the item current but keeps its copy to itself, so the record is
                 // read again to be changed. A trip for this second read would double the sixty
                 // finds and break the limit of 70.
                 ASSERT_EQ(d_recread(&it, t, 0), S_OKAY);
                 // Prices rise in the order of i, so item 0 goes from 10 to 11 while item 1 still
                 // has 11. The price key must accept such duplicates in the middle of the
                 // transaction.
                 it.price += 1;   // a key: its entry moves
                 ASSERT_EQ(d_recwrite(&it, t, 0), S_OKAY);
             }
             ASSERT_EQ(d_trend(t), S_OKAY);
             // What was written is what is stored.
             for (int i = 0; i < kItems; ++i) {
                 // Each round adds 1 to the seeded price: item 5 starts at 15, has 16 after round
                 // 0 and 10 + 5 + 1 + 1 = 17 after round 1. Whole numbers of this size are exact
                 // in a double, so a find by equality works.
                 double price = 10 + i + round + 1;
                 ASSERT_EQ(d_keyfind(kPrice, &price, t, 0), S_OKAY) << i;
             }
         },
         // the finds alone: the writes go with the next find and the commit
         kItems + 10},
        {"a range of twenty codes walked with their records from its find",
         [](RDM_TASK t, int) {
             int n = 0;
             int st = rdm_keywalkfind(kCode, CodeKey("C1010").data(), t, 0);
             // The step runs before n is tested, so after the twentieth item the walk moves once
             // more, from C1029 to C1030, and then stops. That extra step has to fit in the single
             // trip as well.
             for (; st == S_OKAY && n < 20; st = d_keynext(kCode, t, 0)) {
                 Item it{};
                 ASSERT_EQ(d_recread(&it, t, 0), S_OKAY);
                 EXPECT_EQ(it.qty, 10 + n);
                 ++n;
             }
             EXPECT_EQ(n, 20);
         },
         1},
        {"twenty items far apart read ahead by their codes, then found and read",
         [](RDM_TASK t, int) {
             // The keys lie one after another, nine bytes apart, and the zero fill supplies the
             // terminators. The codes run C1000, C1003 and so on to C1057, which is still within
             // the sixty items.
             char codes[20][9] = {};
             for (int i = 0; i < 20; ++i) {
                 const std::string code = "C" + std::to_string(1000 + 3 * i);
                 std::memcpy(codes[i], code.data(), code.size());
             }
             ASSERT_EQ(rdm_keyprefetch(kCode, codes, 20, t, 0), S_OKAY);
             for (int i = 0; i < 20; ++i) FindItem(t, 3 * i);
         },
         // one read for all the codes, not one per code
         4},
        {"one item read ahead by four keys under a read lock, then found by each of them and read",
         [](RDM_TASK t, int) {
             LOCK_REQUEST r{kItem, 'r'};
             ASSERT_EQ(d_lock(1, &r, t, 0), S_OKAY);
             const int i = 7;
             const std::array<char, 9> code = CodeKey("C" + std::to_string(1000 + i));
             // Zeroed so that the five characters copied below are terminated. The literal name7
             // has to agree with i = 7 above.
             char name[21] = {};
             std::memcpy(name, "name7", 5);
             const double price = 10 + i;
             const int32_t qty = i;
             // Were the four requests sent one by one, they would alone exceed the limit of 3, so
             // none of them may go out before the first find needs an answer.
             ASSERT_EQ(rdm_keyprefetch(kCode, code.data(), 1, t, 0), S_OKAY);
             ASSERT_EQ(rdm_keyprefetch(kName, name, 1, t, 0), S_OKAY);
             ASSERT_EQ(rdm_keyprefetch(kPrice, &price, 1, t, 0), S_OKAY);
             ASSERT_EQ(rdm_keyprefetch(kQty, &qty, 1, t, 0), S_OKAY);
             // The four values, C1007, name7, 17 and 7, belong to the same item, so the quantity
             // must come out as 7 whichever key finds it.
             FindEach(t, {{kCode, code.data()}, {kName, name}, {kPrice, &price}, {kQty, &qty}}, i);
             // The lock was taken outside a transaction, so nothing else in the case releases it;
             // left alone, it would still be held when the next round asks for it.
             ASSERT_EQ(d_recfree(kItem, t, 0), S_OKAY);
         },
         // the lock, one round trip for the read-aheads and the first find, the free
         3},
        {"three walks of the sixty items, each asked for before the first, under a read lock",
         [](RDM_TASK t, int) {
             LOCK_REQUEST r{kItem, 'r'};
             ASSERT_EQ(d_lock(1, &r, t, 0), S_OKAY);
             const int32_t fromQty = 10;
             // one more entry than each walk takes: its end is known from its first read
             ASSERT_EQ(rdm_walkahead(kCode, nullptr, 0, kItems + 1, t, 0), S_OKAY);
             // The third argument is 1 here because this walk goes backwards, from the highest
             // price down; it has to match the d_keylast and d_keyprev used below.
             ASSERT_EQ(rdm_walkahead(kPrice, nullptr, 1, kItems + 1, t, 0), S_OKAY);
             ASSERT_EQ(rdm_walkahead(kQty, &fromQty, 0, kItems + 1, t, 0), S_OKAY);
             // Describes a walk together with its expected quantities: the n-th item must have
             // first + by * n, and count items must come in all.
             struct Walk {
                 int field;
                 std::function<int()> start, step;
                 int first, by, count;
             };
             const Walk walks[] = {
                 {kCode, [&] { return d_keyfrst(kCode, t, 0); }, [&] { return d_keynext(kCode, t, 0); }, 0, 1, kItems},
                 {kPrice, [&] { return d_keylast(kPrice, t, 0); }, [&] { return d_keyprev(kPrice, t, 0); }, kItems - 1, -1,
                  kItems},
                 {kQty, [&] { return rdm_keywalkfind(kQty, &fromQty, t, 0); }, [&] { return d_keynext(kQty, t, 0); },
                  fromQty, 1, kItems - fromQty},
             };
             // The walks run one after the other, although all were announced before the first
             // began; the answers for the later two must survive the earlier ones.
             for (const Walk& w : walks) {
                 int n = 0, st = w.start();
                 for (; st == S_OKAY; st = w.step(), ++n) {
                     Item it{};
                     ASSERT_EQ(d_recread(&it, t, 0), S_OKAY);
                     // The price walk expects 59 - n, so 59 first and 0 at n = 59. The quantity
                     // walk expects 10 + n, so 10 first and 59 at n = 49, which makes its 50
                     // items.
                     EXPECT_EQ(it.qty, w.first + w.by * n) << w.field;
                 }
                 // A walk along a key ends with S_NOTFOUND, whereas a walk through a set ends with
                 // S_EOS.
                 EXPECT_EQ(st, S_NOTFOUND) << w.field;
                 EXPECT_EQ(n, w.count) << w.field;
             }
             ASSERT_EQ(d_recfree(kItem, t, 0), S_OKAY);
         },
         // the lock, one round trip for the three walks, the free
         3},
        {"a walk of the sixty items by their codes that says how many it takes, in a transaction",
         [](RDM_TASK t, int) {
             ASSERT_EQ(d_trbegin("walk", t), S_OKAY);
             LOCK_REQUEST r{kItem, 'r'};
             ASSERT_EQ(d_lock(1, &r, t, 0), S_OKAY);
             // Asks for 61 entries where 60 exist, so the answer also shows that the walk ends
             // there and the last d_keynext needs no trip to find out.
             ASSERT_EQ(rdm_walkahead(kCode, nullptr, 0, kItems + 1, t, 0), S_OKAY);
             int n = 0, st = d_keyfrst(kCode, t, 0);
             for (; st == S_OKAY; st = d_keynext(kCode, t, 0), ++n) {
                 Item it{};
                 ASSERT_EQ(d_recread(&it, t, 0), S_OKAY);
                 EXPECT_EQ(it.qty, n);
             }
             EXPECT_EQ(n, kItems);
             ASSERT_EQ(d_trend(t), S_OKAY);
         },
         // the lock, one read of the walk with its records, the end
         3},
        {"forty items read ahead by three keys under a read lock, then found by each of them and read",
         [](RDM_TASK t, int) {
             // A constant expression, so it can size the arrays below.
             constexpr int n = 40;
             LOCK_REQUEST r{kItem, 'r'};
             ASSERT_EQ(d_lock(1, &r, t, 0), S_OKAY);
             char codes[n][9] = {};
             double prices[n];
             int32_t qtys[n];
             for (int i = 0; i < n; ++i) {
                 const std::string code = "C" + std::to_string(1000 + i);
                 std::memcpy(codes[i], code.data(), code.size());
                 prices[i] = 10 + i;
                 qtys[i] = i;
             }
             ASSERT_EQ(rdm_keyprefetch(kCode, codes, n, t, 0), S_OKAY);
             ASSERT_EQ(rdm_keyprefetch(kPrice, prices, n, t, 0), S_OKAY);
             ASSERT_EQ(rdm_keyprefetch(kQty, qtys, n, t, 0), S_OKAY);
             // These are 120 finds, each with a read, that may add no trip after the first. Item
             // 39, for example, is found as C1039, as price 49 and as quantity 39.
             for (int i = 0; i < n; ++i) FindEach(t, {{kCode, codes[i]}, {kPrice, &prices[i]}, {kQty, &qtys[i]}}, i);
             ASSERT_EQ(d_recfree(kItem, t, 0), S_OKAY);
         },
         // the lock, one round trip for the three read-aheads and the first find, the free
         3},
        {"an order of sixty lines stored, each line connected to two sets",
         [](RDM_TASK t, int round) {
             ASSERT_EQ(d_trbegin("order", t), S_OKAY);
             LOCK_REQUEST w[] = {{kOrder, 'w'}, {kLine, 'w'}, {kOrderFirst, 'w'}, {kOrderSorted, 'w'}};
             ASSERT_EQ(d_lock(4, w, t, 0), S_OKAY);
             Order o{};
             // Gives 5000 in round 0 and 5001 in round 1, both clear of the seeded orders 1 to 100
             // and 1000.
             o.no = 5000 + round;
             ASSERT_EQ(d_fillnew(kOrder, &o, t, 0), S_OKAY);
             // The order is made owner in both sets while it is still the current record. The
             // owners then hold for the whole loop, and d_connect links whichever line was stored
             // last.
             ASSERT_EQ(d_setor(kOrderFirst, t, 0), S_OKAY);
             ASSERT_EQ(d_setor(kOrderSorted, t, 0), S_OKAY);
             for (int i = 0; i < 60; ++i) {
                 Line l{};
                 l.no = (5000 + round) * 1000 + i;
                 l.qty = i % 7;
                 ASSERT_EQ(d_fillnew(kLine, &l, t, 0), S_OKAY);
                 ASSERT_EQ(d_connect(kOrderFirst, t, 0), S_OKAY);
                 ASSERT_EQ(d_connect(kOrderSorted, t, 0), S_OKAY);
             }
             ASSERT_EQ(d_trend(t), S_OKAY);
             int n = 0;
             // Goes through the members without reading their records; the order is still the
             // owner after the transaction has ended. Sixty inserts and 120 connects come before
             // it, all within the 15 trips.
             for (int st = d_findfm(kOrderSorted, t, 0); st == S_OKAY; st = d_findnm(kOrderSorted, t, 0)) ++n;
             EXPECT_EQ(n, 60);
         },
         // the lines' slots and places known after the first: no round trip per line
         15},
        {"sixty orders numbered one after another stored under one write lock",
         [](RDM_TASK t, int round) {
             ASSERT_EQ(d_trbegin("orders", t), S_OKAY);
             LOCK_REQUEST w{kOrder, 'w'};
             ASSERT_EQ(d_lock(1, &w, t, 0), S_OKAY);
             for (int i = 0; i < 60; ++i) {
                 Order o{};
                 // The rounds take 9000 to 9059 and 9100 to 9159. Numbers must rise and lie above
                 // all stored ones, or what the first insert learned would not cover the rest.
                 o.no = 9000 + 100 * round + i;
                 ASSERT_EQ(d_fillnew(kOrder, &o, t, 0), S_OKAY);
             }
             ASSERT_EQ(d_trend(t), S_OKAY);
         },
         // the first order's insert tells that no number above it is taken: the others need no
         // check of their own
         3},
        {"the seven hundred lines walked in the order they were stored, each read",
         [](RDM_TASK t, int) {
             long long sum = 0;
             int lines = 0;
             // With 700 lines and a limit of 8, a batch must bring close to a hundred lines on
             // average.
             for (int st = d_recfrst(kLine, t, 0); st == S_OKAY; st = d_recnext(t, 0)) {
                 Line l{};
                 ASSERT_EQ(d_recread(&l, t, 0), S_OKAY);
                 sum += l.no;
                 ++lines;
             }
             EXPECT_EQ(lines, kOrders * kLinesEach + 300);
             long long expected = ExpectedSum(1000, 300);
             for (int32_t no = 1; no <= kOrders; ++no) expected += ExpectedSum(no, kLinesEach);
             // The small orders give 20200600 and order 1000 gives 300044850, together 320245450.
             // Count and sum show that the right lines came, though not in which sequence.
             EXPECT_EQ(sum, expected);
         },
         // batches growing with the records in them, not a slot and a record per line
         8},
        {"the items walked by their names under a read lock, after such a walk that read none of their records",
         [](RDM_TASK t, int) {
             LOCK_REQUEST r{kItem, 'r'};
             // A pass takes and frees the lock twice, which is four trips, so of the nine allowed
             // five remain for the short walk and the full one.
             for (int pass = 0; pass < 5; ++pass) {
                 ASSERT_EQ(d_lock(1, &r, t, 0), S_OKAY);
                 int n = 0;
                 // Stops after four names and reads no record. The full walk that follows does
                 // read them, so it mustn't be held to the habit this one suggests.
                 for (int st = d_keyfrst(kName, t, 0); st == S_OKAY && n < 4; st = d_keynext(kName, t, 0)) ++n;
                 EXPECT_EQ(n, 4);
                 ASSERT_EQ(d_recfree(kItem, t, 0), S_OKAY);
                 ASSERT_EQ(d_lock(1, &r, t, 0), S_OKAY);
                 n = 0;
                 for (int st = d_keyfrst(kName, t, 0); st == S_OKAY; st = d_keynext(kName, t, 0)) {
                     Item it{};
                     ASSERT_EQ(d_recread(&it, t, 0), S_OKAY);
                     // Names sort as text, with name10 ahead of name2, so the quantity doesn't
                     // follow n. The check compares the two fields of one record instead.
                     EXPECT_EQ(std::string(it.name), "name" + std::to_string(it.qty));
                     ++n;
                 }
                 EXPECT_EQ(n, kItems);
                 ASSERT_EQ(d_recfree(kItem, t, 0), S_OKAY);
             }
         },
         // the locks and a few batches a walk, not a read of each record of the first batch
         5 * 9},
        {"the codes walked without their records up to the tenth, the records read from there on",
         [](RDM_TASK t, int) {
             LOCK_REQUEST r{kItem, 'r'};
             ASSERT_EQ(d_lock(1, &r, t, 0), S_OKAY);
             int i = 0;
             for (int st = d_keyfrst(kCode, t, 0); st == S_OKAY; st = d_keynext(kCode, t, 0), ++i) {
                 // The loop's step and ++i still run, so the first ten codes are passed without a
                 // read and i stays equal to the item's quantity.
                 if (i < 10) continue;
                 Item it{};
                 ASSERT_EQ(d_recread(&it, t, 0), S_OKAY);
                 EXPECT_EQ(it.qty, i);
             }
             EXPECT_EQ(i, kItems);
             ASSERT_EQ(d_recfree(kItem, t, 0), S_OKAY);
         },
         // the lock and its free, and a few batches: the records of the keys-only batch the
         // reads begin in come in one read
         6},
        {"twenty prices no item has looked up, each time the item below it taken and read",
         [](RDM_TASK t, int) {
             for (int i = 0; i < 20; ++i) {
                 // Falls halfway between two stored prices: i = 0 gives 10.5, just above item 0 at
                 // 10, and i = 19 gives 67.5, just above item 57 at 67.
                 double price = 10 + 3 * i + 0.5;
                 ASSERT_EQ(d_keyfind(kPrice, &price, t, 0), S_NOTFOUND);
                 // A find that fails still leaves a place in the key, so the step back lands on
                 // the nearest lower price.
                 ASSERT_EQ(d_keyprev(kPrice, t, 0), S_OKAY);
                 Item it{};
                 ASSERT_EQ(d_recread(&it, t, 0), S_OKAY);
                 EXPECT_EQ(it.qty, 3 * i);
             }
         },
         // the find and the step back, the record with the step
         2 * 20},
        {"twenty codes after the last one looked up, each with the step after it",
         [](RDM_TASK t, int) {
             for (int i = 0; i < 20; ++i) {
                 // All codes stored begin with C, so D1000 to D1019 sort after the last of them.
                 // The 40 calls of the loop may take two trips in all.
                 ASSERT_EQ(d_keyfind(kCode, CodeKey("D" + std::to_string(1000 + i)).data(), t, 0), S_NOTFOUND);
                 ASSERT_EQ(d_keynext(kCode, t, 0), S_NOTFOUND);
             }
         },
         // the first find tells that the key ends before them all
         2},
        {"sixty items found by their codes and written back, each with an order numbered after the last, in one transaction",
         [](RDM_TASK t, int round) {
             ASSERT_EQ(d_trbegin("booking", t), S_OKAY);
             LOCK_REQUEST w[] = {{kItem, 'w'}, {kOrder, 'w'}};
             ASSERT_EQ(d_lock(2, w, t, 0), S_OKAY);
             for (int i = 0; i < kItems; ++i) {
                 FindItem(t, i);
                 Item it{};
                 ASSERT_EQ(d_recread(&it, t, 0), S_OKAY);
                 // Writes 1 in round 0 and 2 in round 1, so the counted round changes the stored
                 // value again.
                 it.grp = static_cast<int16_t>(round + 1);   // not a key: the item's entries stay
                 ASSERT_EQ(d_recwrite(&it, t, 0), S_OKAY);
                 Order o{};
                 o.no = 7000 + 100 * round + i;
                 // Looks whether the number is free before the order is stored, as a program
                 // would. It runs between writes of the same transaction and must not force them
                 // out item by item.
                 ASSERT_EQ(d_keyfind(kOrderNo, &o.no, t, 0), S_NOTFOUND);
                 ASSERT_EQ(d_fillnew(kOrder, &o, t, 0), S_OKAY);
             }
             ASSERT_EQ(d_trend(t), S_OKAY);
         },
         // a few batches: the finds are answered from what was read ahead before the writes, and
         // the first order's insert tells that no number above it is taken
         9},
        {"sixty items found by their codes, each looked for orders of its own (none has any)",
         [](RDM_TASK t, int) {
             for (int i = 0; i < kItems; ++i) {
                 ASSERT_EQ(d_keyfind(kCode, CodeKey("C" + std::to_string(1000 + i)).data(), t, 0), S_OKAY);
                 // Needs just the current record, so the item is found but never read. With 60
                 // trips for 60 items, neither this call nor the search for a first member may
                 // cost one.
                 ASSERT_EQ(d_setor(kItemOrders, t, 0), S_OKAY);
                 EXPECT_EQ(d_findfm(kItemOrders, t, 0), S_EOS);
             }
         },
         // an empty read ahead of members is an answer: no step after it
         kItems},
    };
    return cases;
}

// The parameter is an index into Budgets(), not the entry itself.
class RdmRoundTrips : public RdmTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(RdmRoundTrips, StayWithinTheBudget) {
    if (!OnServer()) GTEST_SKIP() << "round trips are the server's";
    const Budget& b = Budgets()[GetParam()];
    // This task does the seeding; the work runs in a task of its own further down, so what was
    // learned while storing the rows can't lower its count.
    RDM_TASK t = NewTask();
    PutItems(t);
    PutOrders(t);
    // The ASSERTs in the helpers return from the helpers alone; without this check the case would
    // run on half a seed.
    ASSERT_FALSE(HasFatalFailure());
    // The task's statements are prepared by a first round (once in the task's life, as the
    // program's first window does it): the second one is counted.
    RDM_TASK w = NewTask();
    b.run(w, 0);
    ASSERT_FALSE(HasFatalFailure());
    // Stands before the counter is read, so whatever it costs is not charged to the case.
    Sync(w);
    // The counter takes no task, so nothing but the work of the case may run between its two
    // readings.
    const long long at = rdm_server_round_trips();
    b.run(w, 1);
    const long long trips = rdm_server_round_trips() - at;
    // Puts the actual number into the test report even when the case passes, so a rise can be seen
    // before the limit is reached.
    RecordProperty("round_trips", static_cast<int>(trips));
    EXPECT_LE(trips, b.atMost) << b.name;
}

// The range excludes its end, so the indexes follow the table's size and a new entry is picked up
// by itself. Instances are numbered by position, so inserting an entry in the middle shifts the
// ones after it.
INSTANTIATE_TEST_SUITE_P(Operations, RdmRoundTrips, ::testing::Range<size_t>(0, Budgets().size()));

// Work of a task from its start: what it does first (its connection's first statements, the
// first use of each statement, the opening of databases the server already holds) costs no
// more round trips than the same work done again.
struct FirstWork {
    const char* name;
    // Runs in the same task as the counted work and brings it into the state the case is about.
    // The path comes in as a function because the table is static and has no fixture to ask.
    std::function<void(RDM_TASK, const std::function<std::string(const char*)>& path)> before;   // not counted
    std::function<void(RDM_TASK, const std::function<std::string(const char*)>& path)> run;
    long long atMost;
    // Statements prepared on the server at most by the counted work; not checked when negative.
    long long preparesAtMost = -1;
};

using PathOf = std::function<std::string(const char*)>;

// Both databases open in a task, a read lock of each held and an item found; with a user id
// (the task's connection then stays when its databases close) or without.
void OpenBothLocked(RDM_TASK t, const PathOf& path, const char* userId) {
    // The id is set before the first open, as the task has no connection yet.
    if (userId) {
        ASSERT_EQ(d_dbuserid(Uid(userId).c_str(), t), S_OKAY);
    }
    ASSERT_EQ(d_open(path("shop").c_str(), "s", t), S_OKAY);
    // The second database gets index 1, the one from d_open has index 0; the same lock request is
    // then used for both.
    ASSERT_EQ(d_iopen(path("shop2").c_str(), t), S_OKAY);
    LOCK_REQUEST r{kItem, 'r'};
    ASSERT_EQ(d_lock(1, &r, t, 0), S_OKAY);
    ASSERT_EQ(d_lock(1, &r, t, 1), S_OKAY);
    FindItem(t, 3);
}

// Built once, like the table above. The entries run a single time, so the numbers they store need
// no round in them.
const std::vector<FirstWork>& FirstWorks() {
    static const std::vector<FirstWork> cases = {
        {"a database the server holds opened by a task not yet connected", [](RDM_TASK, const PathOf&) {},
         [](RDM_TASK t, const PathOf& path) { ASSERT_EQ(d_open(path("shop").c_str(), "s", t), S_OKAY); }, 1},
        {"a second database opened by the task",
         [](RDM_TASK t, const PathOf& path) { ASSERT_EQ(d_open(path("shop").c_str(), "s", t), S_OKAY); },
         [](RDM_TASK t, const PathOf& path) { ASSERT_EQ(d_iopen(path("shop2").c_str(), t), S_OKAY); }, 1},
        {"an item found by its code and read by a task that has read nothing",
         [](RDM_TASK t, const PathOf& path) { ASSERT_EQ(d_open(path("shop").c_str(), "s", t), S_OKAY); },
         [](RDM_TASK t, const PathOf&) { FindItem(t, 7); }, 1},
        {"an item found under read locks by a task that has locked nothing",
         [](RDM_TASK t, const PathOf& path) { ASSERT_EQ(d_open(path("shop").c_str(), "s", t), S_OKAY); },
         [](RDM_TASK t, const PathOf&) {
             // Two locks in one call, the find with its read, and two separate frees, one for the
             // type and one for the set, add up to the limit of 4.
             LOCK_REQUEST r[] = {{kItem, 'r'}, {kAllItems, 'r'}};
             ASSERT_EQ(d_lock(2, r, t, 0), S_OKAY);
             FindItem(t, 8);
             ASSERT_EQ(d_recfree(kItem, t, 0), S_OKAY);
             ASSERT_EQ(d_setfree(kAllItems, t, 0), S_OKAY);
         },
         4},
        {"an order of ten lines stored and walked by a task that has written nothing",
         [](RDM_TASK t, const PathOf& path) { ASSERT_EQ(d_open(path("shop").c_str(), "s", t), S_OKAY); },
         [](RDM_TASK t, const PathOf&) {
             ASSERT_EQ(d_trbegin("order", t), S_OKAY);
             LOCK_REQUEST w[] = {{kOrder, 'w'}, {kLine, 'w'}, {kOrderFirst, 'w'}};
             ASSERT_EQ(d_lock(3, w, t, 0), S_OKAY);
             Order o{};
             o.no = 7000;
             ASSERT_EQ(d_fillnew(kOrder, &o, t, 0), S_OKAY);
             ASSERT_EQ(d_setor(kOrderFirst, t, 0), S_OKAY);
             for (int i = 0; i < 10; ++i) {
                 Line l{};
                 l.no = 7000 * 1000 + i;
                 ASSERT_EQ(d_fillnew(kLine, &l, t, 0), S_OKAY);
                 ASSERT_EQ(d_connect(kOrderFirst, t, 0), S_OKAY);
             }
             ASSERT_EQ(d_trend(t), S_OKAY);
             // The order is still the owner after the commit, so the walk starts without a find.
             // The ten numbers 7000000 to 7000009 sum to 70000045, and this walk counts toward the
             // limit of 5.
             EXPECT_EQ(SumMembers(t), ExpectedSum(7000, 10));
         },
         5},
        {"read locks set on two databases at once, then the two found and read",
         [](RDM_TASK t, const PathOf& path) {
             ASSERT_EQ(d_open(path("shop").c_str(), "s", t), S_OKAY);
             ASSERT_EQ(d_iopen(path("shop2").c_str(), t), S_OKAY);
         },
         [](RDM_TASK t, const PathOf&) {
             LOCK_REQUEST first[] = {{kItem, 'r'}, {kAllItems, 'r'}}, second[] = {{kOrder, 'r'}, {kOrderFirst, 'r'}};
             // An entry holds the database's index, the number of requests and the requests; the
             // number must match the length of the array beside it.
             const RDM_LOCKSET sets[] = {{0, 2, first}, {1, 2, second}};
             ASSERT_EQ(rdm_lockdbs(2, sets, t), S_OKAY);
             FindItem(t, 9);
             int32_t no = 1000;
             // Orders were seeded in the first database alone, so number 1000 is absent from the
             // second. That proves the find went to the database it named.
             EXPECT_EQ(d_keyfind(kOrderNo, &no, t, 1), S_NOTFOUND);
         },
         3},
        {"read locks of two databases freed at once",
         [](RDM_TASK t, const PathOf& path) {
             ASSERT_EQ(d_open(path("shop").c_str(), "s", t), S_OKAY);
             ASSERT_EQ(d_iopen(path("shop2").c_str(), t), S_OKAY);
             LOCK_REQUEST first[] = {{kItem, 'r'}, {kAllItems, 'r'}}, second[] = {{kOrder, 'r'}, {kOrderFirst, 'r'}};
             const RDM_LOCKSET sets[] = {{0, 2, first}, {1, 2, second}};
             ASSERT_EQ(rdm_lockdbs(2, sets, t), S_OKAY);
         },
         [](RDM_TASK t, const PathOf&) {
             // Freeing takes bare type and set numbers, without the mode that a lock request
             // carries.
             const int first[] = {kItem, kAllItems}, second[] = {kOrder, kOrderFirst};
             const RDM_FREESET sets[] = {{0, 2, first}, {1, 2, second}};
             ASSERT_EQ(rdm_freedbs(2, sets, t), S_OKAY);
         },
         1},
        {"a task's two databases closed, each with a lock held",
         [](RDM_TASK t, const PathOf& path) { OpenBothLocked(t, path, nullptr); },
         [](RDM_TASK t, const PathOf&) { ASSERT_EQ(d_close(t), S_OKAY); }, 1},
        {"a database closed while the task stays connected, a lock of it held",
         [](RDM_TASK t, const PathOf& path) { OpenBothLocked(t, path, "closer"); },
         [](RDM_TASK t, const PathOf&) { ASSERT_EQ(d_iclose(t, 1), S_OKAY); }, 1},
        {"a task's two databases closed while it stays connected, each with a lock held",
         [](RDM_TASK t, const PathOf& path) { OpenBothLocked(t, path, "closer"); },
         [](RDM_TASK t, const PathOf&) { ASSERT_EQ(d_close(t), S_OKAY); }, 1},
        {"a closed database opened again on the same connection, an item found and read as before",
         [](RDM_TASK t, const PathOf& path) {
             // With a user id the connection outlives d_close below, which is what lets the
             // counted part find its statements already prepared.
             ASSERT_EQ(d_dbuserid(Uid("reopener").c_str(), t), S_OKAY);
             ASSERT_EQ(d_open(path("shop").c_str(), "s", t), S_OKAY);
             FindItem(t, 3);
             ASSERT_EQ(d_close(t), S_OKAY);
         },
         [](RDM_TASK t, const PathOf& path) {
             ASSERT_EQ(d_open(path("shop").c_str(), "s", t), S_OKAY);
             // A different item from the one found before the close, so the record has to be
             // fetched, while the statement for it must not be prepared again: two trips and no
             // prepares.
             FindItem(t, 4);
         },
         2, 0},
        {"the task's user id changed while it is connected",
         [](RDM_TASK t, const PathOf& path) {
             ASSERT_EQ(d_dbuserid(Uid("first").c_str(), t), S_OKAY);
             ASSERT_EQ(d_open(path("shop").c_str(), "s", t), S_OKAY);
         },
         [](RDM_TASK t, const PathOf&) { ASSERT_EQ(d_dbuserid(Uid("second").c_str(), t), S_OKAY); }, 1},
        {"a database looked for on the server by a task that has one open",
         [](RDM_TASK t, const PathOf& path) { ASSERT_EQ(d_open(path("shop").c_str(), "s", t), S_OKAY); },
         [](RDM_TASK t, const PathOf& path) { EXPECT_EQ(d_stored(path("shop2").c_str(), t), S_OKAY); }, 1},
    };
    return cases;
}

class RdmFirstWork : public RdmTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(RdmFirstWork, CostsNoMoreThanWhenDoneAgain) {
    if (!OnServer()) GTEST_SKIP() << "round trips are the server's";
    // The second database uses the same schema as the first, so the same type, set and key numbers
    // are valid in both. The file must exist before the open below.
    WriteFile("shop2.dbd", kShopSchema);
    const FirstWork& w = FirstWorks()[GetParam()];
    RDM_TASK t = NewTask();
    // This task keeps both databases open through the test, so the counted task opens databases
    // the server already holds.
    ASSERT_EQ(d_iopen(Path("shop2").c_str(), t), S_OKAY);
    PutItems(t);
    PutOrders(t);
    ASSERT_FALSE(HasFatalFailure());
    const PathOf path = [this](const char* db) { return Path(db); };
    // Starts without an open database, since the entries open what they need themselves, in the
    // counted part or before it.
    RDM_TASK n = NewTask(nullptr);
    w.before(n, path);
    // Without the state that the preparation should leave, the count would measure something else.
    ASSERT_FALSE(HasFatalFailure());
    // Both counters are read after the preparation, so its opens and prepares stay out of the
    // differences.
    const long long at = rdm_server_round_trips(), preparedAt = rdm_server_statements_prepared();
    w.run(n, path);
    const long long trips = rdm_server_round_trips() - at, prepared = rdm_server_statements_prepared() - preparedAt;
    RecordProperty("round_trips", static_cast<int>(trips));
    EXPECT_LE(trips, w.atMost) << w.name;
    // Zero is a real limit, meaning no prepare at all, which is why a negative number stands for
    // not checked.
    if (w.preparesAtMost >= 0) {
        EXPECT_LE(prepared, w.preparesAtMost) << w.name << ": statements prepared";
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, RdmFirstWork, ::testing::Range<size_t>(0, FirstWorks().size()));

}  // namespace
