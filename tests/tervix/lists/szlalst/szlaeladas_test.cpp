// The goods sales summary: opening, period and closing columns, the second unit, thousands, the
// item groups and the pad list of each page, and the refused locks and stops.
#include "tervix/lists/szlalst/szlaeladas.h"

#include <string>
#include <vector>

#include "listtest.h"
#include "pageout/abortwin.h"
#include "pageout/printinfo.h"
#include "szlalst_fixture.h"
#include "tervix/lists/anyagrec.h"

namespace szlalst {
namespace {

// The partner's code serves as its name too, so both fields hold P1 or P2.
Invoice Sale(long serial, long date, const char* partner, std::vector<Item> items) {
    Invoice inv{1, 1, serial, date, std::move(items)};
    inv.partner = partner;
    inv.partnerName = partner;
    return inv;
}

// Stock and the lock in the Faults test both take the path from here, so the lock falls on the
// database that holds the goods.
AnsiString StockDb(ListCompany& c) { return c.data.Db("001/07/000", "anyag"); }

// Group 5 with A1; S1 counted in cartons of 12; Z0 with a second unit of numerator 0; group 9
// without sales; G9 has no goods record.
void Stock(ListCompany& c) {
    listtest::WithDb<ListDb::Stock>(StockDb(c), [](StoreDb&) {
        for (auto [number, name] : {std::pair<long, const char*>{5, "Gyümölcs"}, {9, "Üres"}}) {
            CIKKCSOPORT r;
            r.rec.cikkcsoportkod = static_cast<int32_t>(number);
            std::snprintf(r.rec.nev, sizeof r.rec.nev, "%s", Cp(name).c_str());
            ASSERT_EQ(r.NewObj(), 0);
        }
        const struct {
            const char* code;
            long group;
            float numerator, denominator;
        } goods[] = {{"A1", 5, 0, 0}, {"S1", 5, 1, 12}, {"Z0", 5, 0, 12}};
        for (const auto& g : goods) {
            ARUTORZS a;
            std::snprintf(a.rec.cikkszam, sizeof a.rec.cikkszam, "%s", g.code);
            a.rec.cikkcsoport = static_cast<int32_t>(g.group);
            // A denominator of 0 marks goods with one unit, such as A1. S1 has 1/12, so 24 pieces
            // make 2 cartons; Z0 has the second unit switched on with a ratio of 0/12.
            if (g.denominator != 0) {
                a.rec.ketegyseges = 1;
                std::snprintf(a.rec.mennyegyseg2, sizeof a.rec.mennyegyseg2, "karton");
                a.rec.szamlalo = g.numerator;
                a.rec.nevezo = g.denominator;
            }
            ASSERT_EQ(a.NewObj(), 0);
        }
    });
}

std::vector<Invoice> Sales() {
    // A1 is sold to both partners, so the partner list has to keep them apart. The price of
    // 1234567.89 is large enough to leave digits in the list in thousands.
    return {
        Sale(1, 20090228, "P1", {{1, 10, 27, 0, "A1", "Alma"}}),    // the day before: opening
        Sale(2, 20090301, "P1", {{2, 10, 27, 0, "A1", "Alma"}}),    // the start date: period
        Sale(3, 20090401, "P1", {{100, 10, 27, 0, "A1", "Alma"}}),  // after the end: not read
        Sale(4, 20090310, "P2", {{24, 5, 27, 0, "S1", "Sör"}, {24, 5, 27, 0, "Z0", "Zab"}}),
        Sale(5, 20090311, "P2", {{3, 1, 27, 0, "G9", "Gomba"}, {1, 1234567.89, 27, 0, "A1", "Alma"}}),
    };
}

// Order 2 runs the partner query, any other value the goods query, both on the same period and
// pad. A test can change the query through `before`.
int RunSales(ListCompany& c, int order, const std::string& extra,
             const std::function<void(TModulRootQuery&)>& before = {}) {
    c.Job(extra + "DATUM1=20090301\nDATUM2=20090331\nPARAM2=2\nPARAM3=6\nPARAM5=[1:1]\nPARAM1=" +
          std::to_string(order) + "\n");
    return order == 2 ? c.Run<TSzamlaAruEladasPartnerQuery>(1, before) : c.Run<TSzamlaAruEladasAruQuery>(1, before);
}

struct ListCase {
    const char* name;
    int order;
    const char* job;
    const char* settings;
    const char* golden;
};

class GoodsSales : public ::testing::TestWithParam<ListCase> {};

TEST_P(GoodsSales, Golden) {
    const ListCase& k = GetParam();
    ListCompany c;
    c.AddPad({1, 1, "Számlák"});
    Stock(c);
    c.Put(Sales());
    c.Settings(k.settings);
    EXPECT_EQ(RunSales(c, k.order, k.job), 0);
    ExpectGolden(c.head + c.Body(), k.golden);
}

// The case name becomes part of the test's name, so it has to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Lists, GoodsSales,
    ::testing::Values(ListCase{"Goods", 1, "", "", "szlalst/aru_eladas.txt"},
                      ListCase{"GoodsSecondUnit", 1, "PARAM4=1\n", "", "szlalst/aru_eladas_2menny.txt"},
                      ListCase{"GoodsThousands", 1, "", "ARUELADASOSZTAS=1\n", "szlalst/aru_eladas_ezer.txt"},
                      ListCase{"Partner", 2, "", "", "szlalst/partner_eladas.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

// A plain TEST can use the name GoodsSales because the parameterized tests run under
// Lists/GoodsSales, which is a separate suite.
TEST(GoodsSales, Faults) {
    struct Case {
        const char* name;
        int lock;  // 1 the invoice headers, 2 the goods records
        bool noStock;
        bool stop;
        int status;
    };
    const Case cases[] = {
        {"invoice headers locked", 1, false, false, 601},
        {"goods records locked", 2, false, false, 601},
        {"stock database not open", 0, true, false, 507},
        {"stop during the collection", 0, false, true, 102},
    };
    for (const Case& k : cases) {
        for (int order : {1, 2}) {
            SCOPED_TRACE(std::string(k.name) + " order " + std::to_string(order));
            ListCompany c;
            c.AddPad({1, 1, "Számlák"});
            Stock(c);
            c.Put(Sales());
            TAbortWindow abort(nullptr, "Lista", "", "", "", "", ptQueueOnly, 1);
            if (k.stop) {
                abort.HandleButtonStop();
                c.abort = &abort;
            }
            // The records are declared before the locks made with them, so they are destroyed
            // after those locks.
            SZAMLAFEJ header;
            ARUTORZS goods;
            std::unique_ptr<InvoiceLock> heldHeaders;
            std::unique_ptr<HeldLock<ListDb::Stock>> heldGoods;
            // The lock is held through the whole run, so the query meets records it cannot get and
            // answers 601 for either kind.
            if (k.lock == 1) heldHeaders = std::make_unique<InvoiceLock>(c.InvoiceDb(), header);
            if (k.lock == 2) heldGoods = std::make_unique<HeldLock<ListDb::Stock>>(StockDb(c), goods);
            // With needsStockDb cleared the stock database is not opened, and the query ends with
            // 507 instead of listing without goods data.
            EXPECT_EQ(RunSales(c, order, "",
                               [&](TModulRootQuery& q) {
                                   if (k.noStock) static_cast<TSzamlaModulQuery&>(q).needsStockDb = false;
                               }),
                      k.status);
            // The locks have to be gone before the second run, which would be refused like the
            // first; resetting an empty pointer does nothing.
            heldHeaders.reset();
            heldGoods.reset();
            EXPECT_TRUE(LinesWith(c.Body(), "Összesen").empty());
            // The next run of the process collects and prints.
            c.abort = nullptr;
            // The same company without the fault: status 0 and a total line show that the failed
            // run left nothing behind that blocks the next.
            EXPECT_EQ(RunSales(c, order, ""), 0);
            EXPECT_FALSE(LinesWith(c.Body(), "Összesen").empty());
        }
    }
}

}  // namespace
}  // namespace szlalst
