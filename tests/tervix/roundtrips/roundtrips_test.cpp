// Round trips to the database server of the itemised VAT list of a month, within a budget that
// a round trip per invoice item would break. Counted at the list's second run. Only on the
// server; the files have none.
#include <string>
#include <vector>

#include "platform/rdm/rdm.h"
#include "szlalst/szlalst_fixture.h"
#include "tervix/lists/szlalst/afalista.h"

namespace {

bool OnServer() { return std::string(rdm_dbserver_type()) == "pgsql"; }

// The itemised VAT list of a month of 60 printed invoices of 5 items each: its headers are
// walked by date, the items of each header by the header's set.
TEST(VatListRoundTrips, AMonthStaysWithinTheBudget) {
    if (!serverrun::OnServer()) GTEST_SKIP() << "round trips are the server's";
    szlalst::ListCompany c;
    c.AddPad({1, 1, "Számlák"});
    std::vector<szlalst::Invoice> month;
    for (long n = 1; n <= 60; ++n)
        month.push_back({1, 1, n, 20090301 + n % 28, {{1, 100, 27}, {2, 10.01, 18}, {1, 99.99, 5}, {3, 12, 0}, {1, 300, 27}}});
    c.Put(month);
    c.Job("DATUM1=20090301\nDATUM2=20090331\nPARAM1=2\nPARAM4=[1:1]\n");
    ASSERT_TRUE(OnServer());
    long long trips = 0;
    std::string first;
    for (int round = 0; round < 2; ++round) {
        const long long at = rdm_server_round_trips();
        ASSERT_EQ(c.Run<TAFA2009TetelesQuery>(), 0);
        trips = rdm_server_round_trips() - at;
        // Both runs list the same.
        if (round == 0) first = c.Body();
        else EXPECT_EQ(c.Body(), first);
    }
    EXPECT_NE(first.find("60"), std::string::npos) << first;
    RecordProperty("round_trips", static_cast<int>(trips));
    EXPECT_LE(trips, 120) << "the VAT list of 60 invoices of 5 items";
}

}  // namespace
