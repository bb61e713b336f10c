// The turnover lists: purchase value, sales value and margin per goods code, per party and per
// item group, the stops, the stock database and its locks.
#include "tervix/lists/szlalst/szlaforgalom.h"

#include <string>
#include <vector>

#include "listtest.h"
#include "pageout/abortwin.h"
#include "pageout/printinfo.h"
#include "szlalst_fixture.h"
#include "tervix/lists/anyagrec.h"

namespace szlalst {
namespace {

// Runs the three turnover queries, per goods code, per item group and per party, over two invoices
// and a small stock database. Stock and Turnover supply the data, RunTurnover writes the job and
// picks the query class, and the golden cases compare the printed text. The fault cases hold a
// lock, leave the stock database unopened or press stop just before printing, then check the
// status and which lines still came out. Goods records and invoices must be stored before a lock
// is taken, and the locks last until the run is over.
Invoice Sale(long serial, long date, const char* partner, std::vector<Item> items) {
    Invoice inv{1, 1, serial, date, std::move(items)};
    inv.partner = partner;
    inv.partnerName = partner;
    return inv;
}

AnsiString StockDb(ListCompany& c) { return c.data.Db("001/07/000", "anyag"); }

// Goods A1 in group 5, B2 in group 7, group 9 without turnover; G9 has no goods record.
void Stock(ListCompany& c) {
    listtest::WithDb<ListDb::Stock>(StockDb(c), [](StoreDb&) {
        // The numbers 9, 5, 7 are not in ascending order, so a list that merely followed the order
        // of storing would differ from one sorted by group number.
        const struct {
            long number;
            const char* name;
        } groups[] = {{9, "Üres"}, {5, "Gyümölcs"}, {7, "Zöldség"}};
        for (const auto& g : groups) {
            CIKKCSOPORT r;
            r.rec.cikkcsoportkod = static_cast<int32_t>(g.number);
            std::snprintf(r.rec.nev, sizeof r.rec.nev, "%s", Cp(g.name).c_str());
            // A failed ASSERT leaves only this lambda; Stock and the test that called it go on.
            ASSERT_EQ(r.NewObj(), 0);
        }
        const struct {
            const char* code;
            long group;
        } goods[] = {{"A1", 5}, {"B2", 7}};
        for (const auto& g : goods) {
            ARUTORZS a;
            std::snprintf(a.rec.cikkszam, sizeof a.rec.cikkszam, "%s", g.code);
            a.rec.cikkcsoport = static_cast<int32_t>(g.group);
            ASSERT_EQ(a.NewObj(), 0);
        }
    });
}

// Worked out by hand: A1 sells 10 x 125 = 1250 at a cost of 1000, margin 250; B2 sells 50 with a
// registered price of 0, margin 50; G9 sells 20 at a cost of 8, margin 12. By party, P1 has 550 -
// 400 = 150 and P2 has 770 - 608 = 162. Both ways the margin adds up to 312.
std::vector<Invoice> Turnover() {
    return {
        // 10 pieces sold for 1250.00 with a registered price of 100: margin 250.00
        Sale(1, 20090305, "P1", {{4, 125, 27, 0, "A1", "Alma", 100}, {1, 50, 27, 0, "B2", "Bab", 0}}),
        Sale(2, 20090306, "P2", {{6, 125, 27, 0, "A1", "Alma", 100}, {2, 10, 27, 0, "G9", "Gomba", 4}}),
    };
}

struct ListCase {
    const char* name;
    int order;
    bool groups;  // ARUFORGALOMCIKKCSOPORT: the item-group form
    const char* settings;
    const char* golden;
};

int RunTurnover(ListCompany& c, int order, bool groups, const std::function<void(TModulRootQuery&)>& before = {}) {
    c.Job("DATUM1=20090301\nDATUM2=20090331\nPARAM2=2\nPARAM3=3\nPARAM5=[1:1]\nPARAM1=" + std::to_string(order) +
          "\n");
    // Order 2 is tested first, so the groups flag has no effect on the party list.
    if (order == 2) return c.Run<TPartnerForgalomQuery>(1, before);
    // The flag picks the class directly; no setting is written for it.
    return groups ? c.Run<TAruOsszesitoForgalomSpecQuery>(1, before) : c.Run<TAruOsszesitoForgalomQuery>(1, before);
}

class TurnoverLists : public ::testing::TestWithParam<ListCase> {};

TEST_P(TurnoverLists, Golden) {
    const ListCase& k = GetParam();
    ListCompany c;
    c.AddPad({1, 1, "Számlák"});
    Stock(c);
    c.Put(Turnover());
    c.Settings(k.settings);
    EXPECT_EQ(RunTurnover(c, k.order, k.groups), 0);
    ExpectGolden(c.head + c.Body(), k.golden);
}

// The first two cases differ only in ARRES, so any difference between their golden texts comes
// from that setting alone.
INSTANTIATE_TEST_SUITE_P(
    Lists, TurnoverLists,
    ::testing::Values(ListCase{"GoodsOfSales", 1, false, "ARRES=1\n", "szlalst/aru_forgalom.txt"},
                      ListCase{"GoodsOfPurchase", 1, false, "ARRES=0\n", "szlalst/aru_forgalom_elabe.txt"},
                      ListCase{"ItemGroups", 1, true, "", "szlalst/aru_forgalom_csoport.txt"},
                      ListCase{"Partner", 2, false, "", "szlalst/partner_forgalom.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

// The stop pressed once the rows are collected.
template <class Base>
class StopAtPrint : public Base {
public:
    using Base::Base;
    int PrintPhase() override {
        // The base class is a template parameter, so the inherited member is found only through
        // this->. The window must be set, as it is used without a null check.
        this->abortWindow->HandleButtonStop();
        return Base::PrintPhase();
    }
};

TEST(TurnoverLists, Faults) {
    struct Case {
        const char* name;
        int order;
        bool groups;
        // 0 takes no lock.
        int lock;  // 1 the invoice headers, 2 the goods records
        bool noStock;
        bool stopAtPrint;
        int status;
        bool total;  // a total line printed
    };
    const Case cases[] = {
        {"invoice headers locked", 1, true, 1, false, false, 601, false},
        {"goods records locked", 1, true, 2, false, false, 601, false},
        {"stock database not open", 1, true, 0, true, false, 507, false},
        {"stop in the goods list: the grand total is printed", 1, false, 0, false, true, 102, true},
        {"stop in the item-group form: the grand total is printed", 1, true, 0, false, true, 102, true},
        {"stop in the partner list: no party total", 2, false, 0, false, true, 102, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ListCompany c;
        c.AddPad({1, 1, "Számlák"});
        Stock(c);
        c.Put(Turnover());
        TAbortWindow abort(nullptr, "Lista", "", "", "", "", ptQueueOnly, 1);
        // Set in every case, also where stop is not pressed, because StopAtPrint needs a window.
        c.abort = &abort;
        SZAMLAFEJ header;
        ARUTORZS goods;
        std::unique_ptr<InvoiceLock> heldHeaders;
        std::unique_ptr<HeldLock<ListDb::Stock>> heldGoods;
        if (k.lock == 1) heldHeaders = std::make_unique<InvoiceLock>(c.InvoiceDb(), header);
        if (k.lock == 2) heldGoods = std::make_unique<HeldLock<ListDb::Stock>>(StockDb(c), goods);
        const auto before = [&](TModulRootQuery& q) {
            // The cast is not checked at run time: every query run with this hook must derive from
            // TSzamlaModulQuery. Clearing the flag before the run is what leads to status 507.
            if (k.noStock) static_cast<TSzamlaModulQuery&>(q).needsStockDb = false;
        };
        // Needed for the StopAtPrint runs, which bypass RunTurnover; on the other path RunTurnover
        // writes the same job again.
        c.Job("DATUM1=20090301\nDATUM2=20090331\nPARAM2=2\nPARAM3=3\nPARAM5=[1:1]\nPARAM1=" + std::to_string(k.order) +
              "\n");
        int status;
        if (k.stopAtPrint)
            status = k.order == 2       ? c.Run<StopAtPrint<TPartnerForgalomQuery>>(1, before)
                     : k.groups         ? c.Run<StopAtPrint<TAruOsszesitoForgalomSpecQuery>>(1, before)
                                        : c.Run<StopAtPrint<TAruOsszesitoForgalomQuery>>(1, before);
        else
            status = RunTurnover(c, k.order, k.groups, before);
        EXPECT_EQ(status, k.status);
        heldHeaders.reset();
        heldGoods.reset();
        EXPECT_EQ(!LinesWith(c.Body(), "Összesen").empty(), k.total);
        // Holds for the stopped runs too: a stop at the start of printing may leave a total line,
        // but no row of goods.
        EXPECT_TRUE(LinesWith(c.Body(), "Alma").empty());
    }
}

}  // namespace
}  // namespace szlalst
