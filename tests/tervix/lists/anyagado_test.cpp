// The tax lists run through the stock print window on a company whose sales were posted through
// the stock service: the queue of each case against its golden copy (golden/ado_<case>.que), and
// the statuses of the runs that print nothing.
#include <functional>
#include <string>

#include "listfixture.h"
#include "platform/sys/literal.h"
#include "tervix/lists/anyagado.h"

using namespace listfix;

namespace {

// Warehouse 3 (3 decimals); a special item with product tax, a plain one with product tax, one
// without product tax; the consumption-tax rate 25 % when `rate`.
void MasterData(StockCompany& c, bool rate = true) {
    c.Stock(dbrec::anyag::RAKTAR, std::vector<raktar_rec>{Warehouse(3, "Bolt"_cp, 5, 3)});
    arutorzs_rec bor = Item("BOR-1", "Tokaji furmint 0,75 l"_cp);
    bor.specialis = 1;
    bor.termekado = 12.5f;
    arutorzs_rec doboz = Item("DOB-2", "Ajándékdoboz"_cp);
    doboz.termekado = 3;
    arutorzs_rec pohar = Item("POH-3", "Pohár"_cp);
    arutorzs_rec kicsi = Item("bor-4", "Őszi rosé"_cp);
    kicsi.specialis = 1;
    kicsi.termekado = 10;
    c.Stock(dbrec::anyag::ARUTORZS, std::vector<arutorzs_rec>{bor, doboz, pohar, kicsi});
    if (rate) {
        doubleparam_rec p{};
        p.kod = ListParamId(7, 0, 8);
        p.ertek = 25;
        c.Param(dbrec::param::DOUBLEPARAM, std::vector<doubleparam_rec>{p});
    }
}

anyagfej_rec Sale(int32_t number, int32_t datum, int32_t mozgasnem = 3, unsigned char konyvmod = 1) {
    anyagfej_rec h = Head(3, number, mozgasnem, false, datum);
    h.konyvmod = konyvmod;
    return h;
}

// Sales between 2009.03.01 and 2009.03.31 and around them.
void Sales(StockCompany& c) {
    auto post = [&](const anyagfej_rec& h, std::vector<anyaglab_rec> lines) {
        ASSERT_EQ(c.Post(Document{h, std::move(lines)}), 0);
    };
    post(Sale(1, 20090302), {Line("BOR-1", 2, 100, 125), Line("POH-3", 6, 80, 150), Line("NINCS", 1, 1, 1)});
    post(Sale(2, 20090331, 11), {Line("BOR-1", 1, 100, 125), Line("DOB-2", 4, 50, 90)});
    post(Sale(3, 20090401), {Line("BOR-1", 50, 100, 125)});           // the day after the range
    post(Sale(4, 20090310, 3, 2), {Line("BOR-1", 70, 100, 125)});     // posting mode 2
    post(Sale(5, 20090311, 4, 4), {Line("DOB-2", 80, 100, 125)});     // posting mode 4
    post(Sale(6, 20090312, 2), {Line("BOR-1", 90, 100, 125)});        // a purchase
    post(Sale(7, 20090315, 12), {Line("bor-4", 3, 200, 240), Line("DOB-2", 1, 50, 90)});
    post(Sale(8, 20090301, 4), {Line("BOR-1", 2, 100, 125)});
}

struct TaxCase {
    const char* name;
    const char* job;       // after LISTAKOD=709
    const char* settings;  // "ANYAGLST"
    bool rate;
    int status;
};
void PrintTo(const TaxCase& c, std::ostream* os) { *os << c.name; }

class TaxListTest : public ::testing::TestWithParam<TaxCase> {};

TEST_P(TaxListTest, QueueAsGolden) {
    const TaxCase& c = GetParam();
    StockCompany company;
    MasterData(company, c.rate);
    Sales(company);
    company.Settings(c.settings);
    RegisterAnyagAdoQueries();
    ListRun run = RunStockList(company, std::string("LISTAKOD=709\nPARAM1=3\nDATUM1=20090301\nDATUM2=20090331\n") + c.job);
    ASSERT_EQ(run.status, c.status);
    if (c.status == 0) ExpectGolden(run.queue, std::string("ado_") + c.name + ".que");
}

INSTANTIATE_TEST_SUITE_P(
    Lists, TaxListTest,
    ::testing::Values(TaxCase{"Consumption", "PARAM2=1\n", "", true, 0},
                      TaxCase{"ConsumptionExtraGoodsOnly", "PARAM2=1\n", "FOGYASZTASIADOSPECIALIS=1\n", true, 0},
                      TaxCase{"ConsumptionWithoutRate", "PARAM2=1\n", "", false, 103},
                      TaxCase{"Product", "PARAM2=2\n", "", true, 0},
                      TaxCase{"ProductExtraGoodsSwitchIgnored", "PARAM2=2\n", "FOGYASZTASIADOSPECIALIS=1\n", true, 0},
                      TaxCase{"ProductWithoutRate", "PARAM2=2\n", "", false, 0},
                      TaxCase{"OtherSubKindRefused", "PARAM2=3\n", "", true, 198}),
    [](const auto& info) { return std::string(info.param.name); });

// A warehouse without sales in the range collects nothing.
TEST(TaxListRun, AnEmptyRangeCollectsNothing) {
    StockCompany company;
    MasterData(company);
    Sales(company);
    RegisterAnyagAdoQueries();
    ListRun run = RunStockList(company, "LISTAKOD=709\nPARAM1=3\nPARAM2=1\nDATUM1=20100101\nDATUM2=20100131\n");
    EXPECT_EQ(run.status, 103);
}

}  // namespace
