// The currency and customs tariff lists (list kind 717) run through the stock print window on
// the fixture's documents of March 2009 in forints, euros and dollars: each case a list with its
// parameters and its queue against the golden copy (golden/deviza_<case>.que), or the status of
// a run that prints nothing.
#include <memory>
#include <string>

#include "listfixture.h"
#include "platform/sys/literal.h"
#include "tervix/lists/anyagdeviza.h"
#include "tervix/lists/anyagtarifa.h"

using namespace listfix;

namespace {

struct CurrencyCase {
    const char* name;
    const char* job;       // after LISTAKOD=717 and PARAM1=1
    const char* settings;  // "ANYAGLST"
    int status;
    bool currencyLocked = false;  // a second task holds the currency records
};
void PrintTo(const CurrencyCase& c, std::ostream* os) { *os << c.name; }

class CurrencyListTest : public ::testing::TestWithParam<CurrencyCase> {
protected:
    static void SetUpTestSuite() {
        company_ = new StockCompany;
        SeedMovements(*company_);
    }
    static void TearDownTestSuite() {
        delete company_;
        company_ = nullptr;
    }
    static StockCompany* company_;
};
StockCompany* CurrencyListTest::company_ = nullptr;

TEST_P(CurrencyListTest, QueueAsGolden) {
    const CurrencyCase& c = GetParam();
    StockCompany& company = *company_;
    company.Settings(c.settings);
    RegisterAnyagDevizaQueries();
    RegisterAnyagTarifaQueries();
    DEVIZA deviza;
    std::unique_ptr<SecondTask> holder;
    if (c.currencyLocked) holder = std::make_unique<SecondTask>(company.root + "biltosys/biltosys", deviza, ListDb::System);
    ListRun run = RunStockList(company, std::string("LISTAKOD=717\nPARAM1=1\n") + c.job);
    ASSERT_EQ(run.status, c.status) << run.queue;
    if (c.status == 0) ExpectGolden(run.queue, std::string("deviza_") + c.name + ".que");
}


#define CASE(name, job, ...) \
    CurrencyCase { name, job, __VA_ARGS__ }

INSTANTIATE_TEST_SUITE_P(
    Lists, CurrencyListTest,
    ::testing::Values(
        // Forints first, then EUR with its name and USD (no name) by its code; the document of
        // February and those of booking modes 2 and 4 left out, as is the line of an item the
        // warehouse keeps no record of.
        CASE("Itemised", "PARAM3=2\nPARAM2=1\nDATUM1=20090301\nDATUM2=20090331\n", "", 0),
        CASE("Summary", "PARAM3=2\nPARAM2=2\nDATUM1=20090301\nDATUM2=20090331\n", "", 0),
        CASE("ItemisedBothEndDates", "PARAM3=2\nPARAM2=1\nDATUM1=20090305\nDATUM2=20090320\n", "", 0),
        // Receipts and issues of forints that balance: the zero balances stand in the issue column.
        CASE("ZeroBalance", "PARAM3=2\nPARAM2=1\nDATUM1=20090310\nDATUM2=20090315\n", "", 0),
        CASE("ZeroBalanceSummary", "PARAM3=2\nPARAM2=2\nDATUM1=20090310\nDATUM2=20090315\n", "", 0),
        CASE("NoneInRange", "PARAM3=2\nPARAM2=1\nDATUM1=20090401\nDATUM2=20090430\n", "", 103),
        CASE("OneDayDefault", "PARAM3=2\nPARAM2=1\nDATUM1=20090325\n", "", 0),
        // Tariff number 7318 with forint, euro and dollar values; the drill bit has none.
        CASE("TariffItemised", "PARAM3=1\nPARAM2=1\nDATUM1=20090301\nDATUM2=20090331\n", "", 0),
        CASE("TariffItemisedIdentifiers", "PARAM3=1\nPARAM2=1\nDATUM1=20090301\nDATUM2=20090331\n",
             "EGYEDIAZONOSITO=1\n", 0),
        CASE("TariffSummary", "PARAM3=1\nPARAM2=2\nDATUM1=20090301\nDATUM2=20090331\n", "", 0),
        CASE("TariffSummaryNoIdentifiers", "PARAM3=1\nPARAM2=2\nDATUM1=20090301\nDATUM2=20090331\n",
             "EGYEDIAZONOSITO=1\n", 0),
        CASE("TariffNone", "PARAM3=1\nPARAM2=1\nDATUM1=20090325\nDATUM2=20090325\n", "", 103),
        // The currency table cannot be read: the blocks keep their quantity totals.
        CASE("TariffCurrenciesLocked", "PARAM3=1\nPARAM2=1\nDATUM1=20090301\nDATUM2=20090331\n", "", 0, true)),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
