// The stock status lists (list kind 707) run through the stock print window on the fixture's
// stock of three warehouses: each case is a list with its parameters and settings, and its queue
// against the golden copy (golden/leltar_<case>.que; the certified stamp's time is masked).
#include <algorithm>
#include <regex>
#include <sstream>
#include <string>

#include "listfixture.h"
#include "printwindow_test.h"
#include "platform/sys/literal.h"
#include "tervix/lists/anyagleltar.h"

using namespace listfix;

namespace {

// Every item of warehouse 1; a case's own lines come after these and replace them.
constexpr const char* kAll = "PARAM1=1\nPARAM2=\nPARAM3=ZZZZZZZZZZZZZZZZ\nPARAM4=****************\n";

struct StatusCase {
    const char* name;
    const char* job;       // after LISTAKOD=707
    const char* settings;  // "ANYAGLST"
    int status;
    const char* version = nullptr;  // the "Version" of "LELTAR_LISTA", when not the shipped one
};
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class StockStatusListTest : public ::testing::TestWithParam<StatusCase> {
protected:
    static void SetUpTestSuite() {
        company_ = new StockCompany;
        SeedStockStatus(*company_);
        shippedForm_ = ReadFileText(company_->root + "FORM/anyaglst.ini");
    }
    static void TearDownTestSuite() {
        delete company_;
        company_ = nullptr;
    }
    static StockCompany* company_;
    static std::string shippedForm_;
};
StockCompany* StockStatusListTest::company_ = nullptr;
std::string StockStatusListTest::shippedForm_;

// The case's lines over those of kAll.
std::string WithDefaults(const std::string& own) {
    std::vector<std::pair<std::string, std::string>> lines;
    auto put = [&](const std::string& text) {
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            const size_t eq = line.find('=');
            if (eq == std::string::npos) continue;
            const std::string key = line.substr(0, eq);
            auto at = std::find_if(lines.begin(), lines.end(), [&](const auto& l) { return l.first == key; });
            if (at == lines.end())
                lines.emplace_back(key, line);
            else
                at->second = line;
        }
    };
    put(kAll);
    put(own);
    std::string job;
    for (const auto& l : lines) job += l.second + "\n";
    return job;
}

// The stamp's date and time as placeholders, after checking that it has three digits of
// milliseconds.
std::string MaskStamp(const std::string& queue) {
    static const std::regex stamp("K\xE9sz\xFClt: \\d{4}\\.\\d{2}\\.\\d{2}\\. \\d{2}:\\d{2}:\\d{2}\\.\\d{3}");
    return std::regex_replace(queue, stamp, "K\xE9sz\xFClt: YYYY.MM.DD. hh:mm:ss.mmm");
}

TEST_P(StockStatusListTest, QueueAsGolden) {
    const StatusCase& c = GetParam();
    StockCompany& company = *company_;
    company.Settings(c.settings);
    std::string form = shippedForm_;
    if (c.version) form = std::regex_replace(form, std::regex("Version=3\\.2"), std::string("Version=") + c.version);
    listtest::WriteFile(company.root + "FORM/anyaglst.ini", form);
    RegisterAnyagLeltarQueries();
    ListRun run = RunStockList(company, std::string("LISTAKOD=707\n") + WithDefaults(c.job));
    ASSERT_EQ(run.status, c.status) << run.queue;
    if (c.status == 0) ExpectGolden(MaskStamp(run.queue), std::string("leltar_") + c.name + ".que");
}

#define CASE(name, extra, settings, status, ...) \
    StatusCase { name, extra, settings, status, ##__VA_ARGS__ }

INSTANTIATE_TEST_SUITE_P(
    Lists, StockStatusListTest,
    ::testing::Values(
        // The inventory of warehouse 1: a product, a zero balance (0.004 at 2 decimals) and an
        // item with a correction cost only are left out.
        CASE("Inventory", "", "", 0),
        CASE("InventoryEmptyPattern", "PARAM4=\n", "", 0),
        CASE("InventoryTwoLetters", "PARAM4=CS\n", "", 0),
        CASE("InventoryTwoLettersAsterisks", "PARAM4=CS**\n", "", 0),
        CASE("InventoryZeroStock", "", "LELTAR_KESZLET=1\n", 0),
        CASE("InventoryWithoutMovementToo", "", "LELTAR_MOZGAS=1\nLELTAR_KESZLET=1\n", 0),
        CASE("InventorySecondUnit", "PARAM6=2\n", "", 0),
        CASE("InventoryForeignName", "PARAM7=1\nPARAM2=CS-M6\nPARAM3=\n", "", 0),
        CASE("InventoryName", "PARAM7=2\nPARAM2=CS-M6\nPARAM3=\n", "", 0),
        CASE("PriceForm0", "PARAM2=CS-M6\nPARAM3=\nPARAM9=0\n", "", 0),
        CASE("PriceForm1281", "PARAM2=CS-M6\nPARAM3=\nPARAM9=1281\n", "", 0),
        CASE("PriceForm1282", "PARAM2=CS-M6\nPARAM3=\nPARAM9=1282\n", "", 0),
        CASE("PriceForm1283", "PARAM2=CS-M6\nPARAM3=\nPARAM9=1283\n", "", 0),
        CASE("PriceFormSale", "PARAM2=CS-M6\nPARAM3=\nPARAM9=1\n", "", 0),
        CASE("PriceFormMissing", "PARAM2=CS-M6\nPARAM3=\nPARAM9=7\n", "", 0),
        CASE("Version31", "PARAM2=CS-M6\nPARAM3=\n", "", 0, "3.1"),
        CASE("Certified", "PARAM10=1\n", "HITELESCIM=Hiteles leltár\nNEMHITELESCIM=Leltár\n"_cp, 0),
        CASE("NotCertified", "PARAM10=0\nPARAM2=CS-M6\nPARAM3=\n", "HITELESCIM=Hiteles leltár\nNEMHITELESCIM=Leltár\n"_cp, 0),
        CASE("CertifiedIgnoredByOtherTypes", "PARAM5=6\nPARAM10=1\nPARAM2=CS-M6\nPARAM3=\n", "", 0),
        CASE("Characteristics", "PARAM2=CS-M6\nPARAM3=\n", "LELTAR_JELLEMZOK=1\n", 0),
        CASE("CharacteristicsAll", "PARAM2=CS-M6\nPARAM3=\n", "LELTAR_JELLEMZOK=5\n", 0),
        CASE("EmptyRange", "PARAM2=X\nPARAM3=X\n", "", 103),
        CASE("NoSuchWarehouse", "PARAM1=7\n", "", 103),
        CASE("OtherSubKindRefused", "PARAM5=7\n", "", 198),
        // By ledger account: the items without an account first.
        CASE("ByAccount", "PARAM8=2\n", "", 0),
        CASE("ByAccountOwnPages", "PARAM8=2\n", "LELTAR_FKVSZAMLA_CIM=1\n", 0),
        CASE("ByAccountSecondUnit", "PARAM8=2\nPARAM6=2\n", "", 0),
        // Over all warehouses: warehouses 0 and 40960 are never read.
        CASE("AllWarehouses", "PARAM8=3\nPARAM1=2\n", "", 0),
        CASE("AllWarehousesBreakdown", "PARAM8=3\n", "LELTAR_RAKTARBONTASBAN=1\n", 0),
        // By batch: used-up batches left out, a negative one listed, the item sub-totals.
        CASE("Batches", "PARAM8=4\n", "", 0),
        CASE("BatchesWithoutItemTotals", "PARAM8=4\n", "CIKKOSSZESITES=0\n", 0),
        CASE("BatchesNoDecimals", "PARAM8=4\nPARAM1=2\n", "", 0),
        CASE("BatchesSecondUnit", "PARAM8=4\nPARAM6=2\n", "", 0),
        CASE("FreeStock", "PARAM5=2\n", "", 0),
        CASE("Orders", "PARAM5=3\n", "", 0),
        CASE("Minimum", "PARAM5=4\n", "", 0),
        CASE("MinimumFreeStock", "PARAM5=4\n", "LELTARMINIMUM=1\n", 0),
        CASE("MinimumSecondUnit", "PARAM5=4\nPARAM6=2\n", "", 0),
        CASE("Margin", "PARAM5=5\n", "", 0),
        CASE("StockValue", "PARAM5=6\n", "", 0),
        CASE("StockValueSecondUnit", "PARAM5=6\nPARAM6=2\n", "", 0)),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Every form line the lists of kinds 707 and 717 select is in the shipped form file, with a cell
// for every cell they write on it.
TEST(StockStatusFormTest, EveryFormLineAListSelectsIsShipped) {
    const AnsiString file = AnsiString(listtest::ShippedData()) + "/form/anyaglst.ini";
    struct Line {
        const char* key;
        int cells;
    };
    const struct {
        const char* section;
        std::vector<Line> lines;
    } forms[] = {
        {"DEVIZA_TETELES", {{"DATA#1", 1}, {"DATA#2", 9}, {"DATA#3", 6}, {"HEADLINE#4", 9}, {"HEADLINE#5", 9}}},
        {"DEVIZA_KIVONAT", {{"DATA#1", 1}, {"DATA#2", 5}, {"HEADLINE#4", 5}}},
        {"TARIFA_TETELES", {{"DATA#1", 1}, {"DATA#2", 10}, {"DATA#3", 6}, {"HEADLINE#4", 10}}},
        {"TARIFA_KIVONAT", {{"DATA#1", 1}, {"DATA#2", 6}, {"DATA#3", 6}, {"HEADLINE#4", 6}}},
        {"LELTAR_LISTA", {{"DATA#1", 1}, {"DATA#2", 8}, {"HEADLINE#4", 8}, {"HEADLINE#5", 8}, {"FOOTER#2", 3}}},
        {"LELTAR_KESZLET", {{"DATA#1", 1}, {"DATA#2", 6}, {"HEADLINE#4", 6}, {"HEADLINE#5", 6}}},
        {"LELTAR_SZABAD", {{"DATA#1", 1}, {"DATA#2", 8}, {"HEADLINE#4", 8}}},
        {"LELTAR_RENDELES", {{"DATA#1", 1}, {"DATA#2", 7}, {"HEADLINE#4", 7}}},
        {"LELTAR_MINIMUM", {{"DATA#1", 1}, {"DATA#2", 7}, {"HEADLINE#4", 7}}},
        {"LELTAR_ARRES", {{"DATA#1", 1}, {"DATA#2", 8}, {"HEADLINE#4", 8}}},
        {"LELTAR_ERTEK", {{"DATA#1", 1}, {"DATA#2", 8}, {"HEADLINE#4", 8}}},
    };
    for (const auto& f : forms) {
        TListProfile form(f.section, file.c_str());
        for (const Line& l : f.lines) {
            char text[1024] = {};
            form.GetString(l.key, text, sizeof text, "");
            const std::string line = text;
            EXPECT_EQ(static_cast<int>(std::count(line.begin(), line.end(), ';')), l.cells) << f.section << " " << l.key;
        }
    }
    TListProfile inventory("LELTAR_LISTA", file.c_str());
    EXPECT_EQ(inventory.GetDouble("Version", 0), 3.2);
}

}  // namespace
