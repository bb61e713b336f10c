// The agent sales list: one row per invoice of the selected pads and dates whose customer is a
// partner, printed one page per agent with the agent's commission total.
#include "tervix/lists/szlalst/szlaugynok.h"

#include <string>
#include <vector>

#include "listtest.h"
#include "pageout/abortwin.h"
#include "pageout/printinfo.h"
#include "szlalst_fixture.h"
#include "tervix/services/dbwprintparams.h"

namespace szlalst {
namespace {

// Builds one invoice with an agent and a customer. The agent goes in as the partner and the
// customer as the buyer. The second character of the customer code picks the name, so it must be
// present: "V1" gets the first name, and any other code, "V9" included, gets the second.
Invoice Sold(long kind, long pad, long serial, long date, const char* agent, const char* agentName,
             const char* customer, std::vector<Item> items) {
    Invoice inv{kind, pad, serial, date, std::move(items)};
    inv.partner = agent;
    inv.partnerName = agentName;
    inv.buyerCode = customer;
    inv.buyer = customer[1] == '1' ? "Első Vevő Kereskedelmi Bt." : "Második Vevő Kft.";
    return inv;
}

// Two agents, two customers with their commission percentages, a cancelled and a cancelling
// invoice, a customer missing from the partner database, a foreign-currency invoice (its
// currency's unit 0 counts as 1) and an invoice after the range.
void AgentSales(ListCompany& c) {
    c.AddPad({1, 1, "Számlák"});
    c.AddPad({4, 2, "Devizás"});
    c.Currency("EUR", 0);
    c.Partner({"V1", "Első Vevő Kereskedelmi Bt.", "", 0, "", "", "", "", "", 10});
    c.Partner({"V2", "Második Vevő Kft.", "", 0, "", "", "", "", "", 5.5});
    // The cancelled pair belongs to agent A1 and the 10 percent customer, so counting either one
    // alone would move A1's total by 70,00.
    Invoice cancelled = Sold(1, 1, 3, 20090305, "A1", "Első Ügynök", "V1", {{1, 700, 27}});
    cancelled.cancelled = 1;
    Invoice cancelling = Sold(1, 1, 4, 20090305, "A1", "Első Ügynök", "V1", {{-1, 700, 27}});
    // Points back at serial 3, the invoice cancelled just above. The two have to stay in step if
    // the serials change.
    cancelling.storno = 3, cancelling.printMode = 2;
    Invoice foreign = Sold(4, 2, 1, 20090307, "A1", "Első Ügynök", "V1", {{1, 2.5, 27}});
    foreign.currency = "EUR";
    foreign.rate = 300;
    // Over March, A1 earns 10 percent of 2 x 100 + 50 = 250, which is 25,00, and of 2.5 x 300 =
    // 750, which is 75,00: together 100,00. A2 earns 5.5 percent of 1000, which is 55,00. The
    // totals expected in the tests below follow from these rows.
    c.Put({
        Sold(1, 1, 1, 20090305, "A1", "Első Ügynök", "V1", {{2, 100, 27}, {1, 50, 27}}),
        Sold(1, 1, 2, 20090306, "A2", "Második Ügynök Kereskedelmi", "V2", {{1, 1000, 27}}),
        cancelled,
        cancelling,
        Sold(1, 1, 5, 20090305, "A1", "Első Ügynök", "V9", {{1, 900, 27}}),
        foreign,
        Sold(1, 1, 6, 20090401, "A2", "Második Ügynök Kereskedelmi", "V2", {{1, 800, 27}}),
    });
}

// One title a line, so that a changed title shows up as a single line in the golden file.
std::string Titles(const ListCompany& c) {
    std::string t;
    for (const std::string& s : c.titles) t += s + "\n";
    return t;
}

TEST(AgentSales, Golden) {
    ListCompany c;
    AgentSales(c);
    c.Job("DATUM1=20090301\nDATUM2=20090331\nGYUJTO1=\nGYUJTO2=ZZZZ\nPARAM5=[1:1],[4:2]\n");
    EXPECT_EQ(c.Run<TUgynokiEladasQuery>(), 0);
    ExpectGolden(c.head + c.Body() + "=== titles\n" + Titles(c), "szlalst/ugynoki_eladas.txt");
}

// The invoices listed: the agents' pages and their totals by the agent range and the dates.
TEST(AgentSales, Selection) {
    struct Case {
        const char* name;
        const char* job;
        int status;
        std::vector<std::string> totals;  // the agents' commission totals, page by page
    };
    // Every range leaves out some rows of AgentSales. From 6 March to 1 April A1 keeps only the
    // foreign invoice, 75,00, while A2 gains 5.5 percent of 800, giving 55 + 44 = 99,00. When
    // nothing qualifies the status is 103 and no total is printed.
    const std::vector<Case> cases = {
        {"every agent", "DATUM1=20090301\nDATUM2=20090331\nGYUJTO2=ZZZZ\n", 0, {"100,00", "55,00"}},
        {"an empty last agent code is open", "DATUM1=20090301\nDATUM2=20090331\n", 0, {"100,00", "55,00"}},
        {"the second agent", "DATUM1=20090301\nDATUM2=20090331\nGYUJTO1=A2\nGYUJTO2=A2\n", 0, {"55,00"}},
        {"the dates bound the fulfilment date", "DATUM1=20090306\nDATUM2=20090401\n", 0, {"75,00", "99,00"}},
        {"default dates 1 to 1", "", 103, {}},
        {"no agent in the range", "DATUM1=20090301\nDATUM2=20090331\nGYUJTO1=B\nGYUJTO2=C\n", 103, {}},
        {"no pad selected", "DATUM1=20090301\nDATUM2=20090331\nPARAM5=\n", 103, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A new company for each case, so no job or printed page carries over from the one before.
        ListCompany c;
        AgentSales(c);
        // The first of two equal keys holds: the case's own keys come first.
        c.Job(std::string(k.job) + "PARAM5=[1:1],[4:2]\n");
        EXPECT_EQ(c.Run<TUgynokiEladasQuery>(), k.status);
        std::vector<std::string> totals;
        // The amount lies between the last colon and the closing bar of the total line. For
        // "1:100,00|", 9 characters with the colon at 1, it takes 9 - 1 - 2 = 6 characters from
        // position 2: "100,00".
        for (const std::string& line : LinesWith(c.Body(), "Összesen:"))
            totals.push_back(line.substr(line.rfind(":", line.size() - 2) + 1, line.size() - line.rfind(":", line.size() - 2) - 2));
        EXPECT_EQ(totals, k.totals) << c.Body();
    }
}

TEST(AgentSales, Faults) {
    struct Case {
        const char* name;
        bool lock;
        bool stop;
        bool noPartners;
        int status;
    };
    const Case cases[] = {
        {"invoice headers locked by another user", true, false, false, 601},
        {"stop during the collection", false, true, false, 102},
        {"partner database not open", false, false, true, 103},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ListCompany c;
        AgentSales(c);
        c.Job("DATUM1=20090301\nDATUM2=20090331\nPARAM5=[1:1],[4:2]\n");
        // The hook receives the query as its base class, and the cast is valid because Run is
        // given this same query type. Clearing the flag affects that one query object, so the
        // plain run further down has its partner database again.
        const auto run = [&] {
            return c.Run<TUgynokiEladasQuery>(1, [&](TModulRootQuery& q) {
                if (k.noPartners) static_cast<TUgynokiEladasQuery&>(q).needsPartnerDb = false;
            });
        };
        // With neither lock nor stop set, as in the partner database case, the status comes from
        // the run alone. It is then 103, the same as for an empty selection.
        EXPECT_EQ(RunInterrupted<SZAMLAFEJ>(c, k.lock, k.stop, run), k.status);
        EXPECT_TRUE(LinesWith(c.Body(), "Összesen").empty());
        // The same company must list normally once the fault is gone, with one total for each of
        // the two agents. A lock or a stop left behind would show here.
        EXPECT_EQ(c.Run<TUgynokiEladasQuery>(), 0);
        EXPECT_EQ(LinesWith(c.Body(), "Összesen").size(), 2u);
    }
}

TEST(AgentSales, ThroughThePrintWindow) {
    ListCompany c;
    AgentSales(c);
    // The run through the window needs the temporary database's dictionary in the company's own
    // data folder, so it is copied there first.
    sys::ForceDirectories(c.data.root + "cat/dbd");
    ASSERT_TRUE(sys::CopyFile(AnsiString(listtest::ShippedData()) + "/cat/dbd/dbwtemp.dbd",
                              c.data.root + "cat/dbd/dbwtemp.dbd", true));
    const int status = c.RunWindow(
        [&](DBWPrintParams& p) {
            p.listakod = 605;
            p.cel = 8;
            p.WriteInteger("DATUM1", 20090301);
            p.WriteInteger("DATUM2", 20090331);
            p.WriteInteger("PARAM3", 5);
            p.WriteString("PARAM5", "[1:1]");
        },
        ptQueueOnly);
    EXPECT_EQ(status, 0);
    // Pad 1:1 alone leaves out the foreign invoice, so the row of 250,00 at 10,00 percent with
    // 25,00 commission must appear exactly once.
    EXPECT_EQ(LinesWith(c.Body(), "1:1|1:2009.03.05|1:Első Vevő Kereskedelmi Bt.|1:250,00|1:10,00|1:25,00|").size(), 1u)
        << c.Body();
}

}  // namespace
}  // namespace szlalst
