// The sales summary: its three print modes, the converted foreign-currency invoices, the party
// walk on the buyer or partner code, the item range and pattern, and the refused lock and stop.
#include "tervix/lists/szlalst/szlaeladasossz.h"

#include <string>
#include <vector>

#include "listtest.h"
#include "pageout/abortwin.h"
#include "pageout/printinfo.h"
#include "szlalst_fixture.h"

namespace szlalst {
namespace {

// Runs the sales summary query over a few stored invoices and compares its status and printed text
// with what is expected. Sale builds one invoice, Standard fills a fresh ListCompany with them,
// and RunSummary writes the job and runs the query, so the data must be stored before the run and
// the output read after it. The golden cases compare head and body with a stored text; the fault
// cases look at the status and at whether a grand total came out. Every run has its own company,
// so nothing carries over from one case to the next.
Invoice Sale(long kind, long pad, long serial, long date, const char* buyer, std::vector<Item> items,
             const char* currency = "", double rate = 0) {
    Invoice inv{kind, pad, serial, date, std::move(items)};
    inv.buyerCode = buyer;
    inv.buyer = buyer;
    inv.partner = "Q9";
    inv.partnerName = "Partner";
    inv.currency = currency;
    inv.rate = rate;
    return inv;
}

void Standard(ListCompany& c) {
    c.AddPad({1, 1, "Számlák"});
    c.AddPad({4, 2, "Devizás"});
    c.Currency("EUR", 1);
    c.Put({
        Sale(1, 1, 1, 20090305, "P1", {{2, 10.005, 27, 0, "A1", "Alma"}, {1, 7, 27, 0, "B2", "Bab"}}),
        Sale(1, 1, 2, 20090306, "P2", {{1, 10, 27, 0, "A1", "Alma"}, {1, 1, 27, 0, "", "Szöveg"}}),
        Sale(1, 1, 3, 20090307, "P1", {{3, 10, 27, 0, "A1", "Alma"}}),
        Sale(4, 2, 1, 20090308, "P3", {{1, 2.5, 27, 0, "C3", "Citrom"}}, "EUR", 380),
        Sale(1, 1, 4, 20090401, "P1", {{50, 10, 27, 0, "A1", "Alma"}}),  // after the last date
    });
}

int RunSummary(ListCompany& c, const std::string& job) {
    // The case's own lines go in front of the fixed ones. The no-pad case depends on this order:
    // its empty PARAM5 and PARAM6 have to win over the [1:1] and [4:2] that follow them.
    c.Job(job + "DATUM1=20090301\nDATUM2=20090331\nPARAM5=[1:1]\nPARAM6=[4:2]\n");
    return c.Run<TEladasQuery>();
}

struct ListCase {
    const char* name;
    const char* job;
    const char* settings;
    const char* golden;
};

// The plain TESTs further down share this name but not this class. The instantiated cases are
// registered as Lists/SalesSummary, so the two groups do not clash.
class SalesSummary : public ::testing::TestWithParam<ListCase> {};

TEST_P(SalesSummary, Golden) {
    const ListCase& k = GetParam();
    ListCompany c;
    Standard(c);
    c.Settings(k.settings);
    EXPECT_EQ(RunSummary(c, k.job), 0);
    ExpectGolden(c.head + c.Body(), k.golden);
}

// The name of a case becomes part of the test name, so it must be unique and made of letters,
// digits or underscores. In the Ranges case the bounds P1 to P2 leave out P3, and A to B2 leaves
// out C3.
INSTANTIATE_TEST_SUITE_P(
    Lists, SalesSummary,
    ::testing::Values(ListCase{"Mode0", "", "ELADASOSSZESITO=0\n", "szlalst/eladas_0.txt"},
                      ListCase{"Mode1", "", "ELADASOSSZESITO=1\n", "szlalst/eladas_1.txt"},
                      ListCase{"Mode2", "", "ELADASOSSZESITO=2\n", "szlalst/eladas_2.txt"},
                      // modes out of range print as mode 0
                      ListCase{"Mode3", "", "ELADASOSSZESITO=3\n", "szlalst/eladas_0.txt"},
                      ListCase{"ModeNegative", "", "ELADASOSSZESITO=-1\n", "szlalst/eladas_0.txt"},
                      ListCase{"ThePartner", "PARAM3=2\n", "", "szlalst/eladas_partner.txt"},
                      ListCase{"Ranges", "GYUJTO1=P1\nGYUJTO2=P2\nPARAM1=A\nPARAM2=B2\n", "",
                               "szlalst/eladas_ranges.txt"},
                      ListCase{"Pattern", "PARAM4=*2\n", "", "szlalst/eladas_pattern.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

// The summary whose stop is pressed once the rows are collected.
class StoppedAtPrint : public TEladasQuery {
public:
    using TEladasQuery::TEladasQuery;
    int PrintList() override {
        // Uses abortWindow without a null check, so this class can run only with a window set in
        // c.abort.
        abortWindow->HandleButtonStop();
        return TEladasQuery::PrintList();
    }
};

TEST(SalesSummary, Faults) {
    struct Case {
        const char* name;
        const char* job;
        bool lock;
        bool stop;
        int status;
        // Rows that end before this member get false for it and for the next one.
        bool stopAtPrint = false;
        bool total = false;  // the grand total printed
    };
    // Item codes A1, B2 and C3 all sort before X, so PARAM1=X leaves nothing to list and gives
    // 103, the same status as an empty pad selection.
    const Case cases[] = {
        {"invoice headers locked", "", true, false, 601},
        {"stop during the collection", "", false, true, 102},
        {"no pad selected", "PARAM5=\nPARAM6=\n", false, false, 103},
        {"nothing in the item range", "PARAM1=X\n", false, false, 103},
        {"stop during the printing: the grand total is printed", "", false, false, 102, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ListCompany c;
        Standard(c);
        TAbortWindow abort(nullptr, "Lista", "", "", "", "", ptQueueOnly, 1);
        if (k.stop) {
            abort.HandleButtonStop();
            c.abort = &abort;
        }
        // Declared before the lock that is given it, so it is destroyed after that lock.
        SZAMLAFEJ header;
        std::unique_ptr<InvoiceLock> held;
        if (k.lock) held = std::make_unique<InvoiceLock>(c.InvoiceDb(), header);
        if (k.stopAtPrint) {
            c.abort = &abort;
            // The same job as in RunSummary, written again because that function runs TEladasQuery
            // itself and not the derived class.
            c.Job(std::string(k.job) + "DATUM1=20090301\nDATUM2=20090331\nPARAM5=[1:1]\nPARAM6=[4:2]\n");
            EXPECT_EQ(c.Run<StoppedAtPrint>(), k.status);
        } else {
            EXPECT_EQ(RunSummary(c, k.job), k.status);
        }
        held.reset();
        EXPECT_EQ(!LinesWith(c.Body(), "Összesen").empty(), k.total);
    }
}

// Sales and their credit that cancel out print a total quantity of 0 with its decimals.
TEST(SalesSummary, AZeroTotalQuantityPrintsItsDecimals) {
    ListCompany c;
    c.AddPad({1, 1, "Számlák"});
    c.Put({Sale(1, 1, 1, 20090305, "P1", {{2, 10, 27, 0, "A1", "Alma"}}),
           Sale(1, 1, 2, 20090306, "P1", {{-2, 10, 27, 0, "A1", "Alma"}})});
    c.Job("DATUM1=20090301\nDATUM2=20090331\nPARAM5=[1:1]\n");
    EXPECT_EQ(c.Run<TEladasQuery>(), 0);
    const std::vector<std::string> total = LinesWith(c.Body(), "Összesen");
    ASSERT_EQ(total.size(), 1u);
    // The brackets are part of the search: a bare 0,00 would also be found inside 10,00.
    EXPECT_NE(total[0].find("[0,00]"), std::string::npos) << total[0];
}

TEST(SalesSummary, ItemCodePattern) {
    const struct {
        const char* code;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"A1", "", true},     {"A1", "A*", true},  {"A1", "*1", true},   {"A1", "B*", false},
        {"A1", "A1*", true},  {"A1", "A12", false}, {"AB12", "A*1", true}, {"A", "A*", true},
    };
    // An asterisk may stand for nothing, as A against A* shows. AB12 passes A*1 although the code
    // goes on after the 1, while A1 fails A12 because the pattern asks for more than the code has.
    for (const auto& k : cases) EXPECT_EQ(ItemCodeMatches(k.code, k.pattern), k.matches) << k.code << " " << k.pattern;
}

}  // namespace
}  // namespace szlalst
