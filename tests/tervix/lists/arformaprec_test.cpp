// The price-form precision table from hand-written "param_db.ini" files beside a parameter
// database, and the decimals a caller then prints a form's prices with.
#include "listtest.h"
#include "printwindow_test.h"
#include "tervix/lists/arformaprec.h"

using namespace listtest;

namespace {

// Loads price-form precision tables from small ini files and checks what the table answers for one
// form. Load takes the path of the parameter database without its ending and reads the "_db.ini"
// file beside it. Precision and currency come from two sections and are merged by form number, so
// an entry may have just one of them. PriceDecimals uses the precision only when a currency is
// there too, and otherwise returns the caller's default.
struct PrecCase {
    const char* name;
    const char* ini;  // null: no file
    int form;
    int decimals;      // Decimals()
    const char* currency;  // Currency(), null: no entry
    int price;         // PriceDecimals(form, 2)
};
void PrintTo(const PrecCase& c, std::ostream* os) { *os << c.name; }

class ArformaPrecTest : public ::testing::TestWithParam<PrecCase> {};

TEST_P(ArformaPrecTest, EntryAndPriceDecimals) {
    const PrecCase& c = GetParam();
    Companies data;
    // Load gets the path with backslashes while the file is written with slashes, so both have to
    // lead to the same folder.
    const AnsiString folder = data.root + "001\\01\\000\\";
    sys::ForceDirectories(data.root + "001/01/000");
    if (c.ini) WriteFile(data.root + "001/01/000/param_db.ini", c.ini);
    ArformaPrec table;
    EXPECT_EQ(table.Load((folder + "param").c_str()), c.ini ? 1 : 0);
    EXPECT_EQ(table.Decimals(c.form), c.decimals);
    // Null and an empty text are different answers: null means no entry for the form, empty an
    // entry without a currency.
    if (c.currency)
        EXPECT_STREQ(table.Currency(c.form), c.currency);
    else
        EXPECT_EQ(table.Currency(c.form), nullptr);
    EXPECT_EQ(table.PriceDecimals(c.form, 2), c.price);
}

// Form 7 has a precision alone, 3 a currency alone, and 4 and 9 have both. Forms 0 and 50 have
// both too, but lie just outside the valid 1 to 49.
const char kIni[] =
    "[arforma_pontossag]\n7=4\n4=3\n0=5\n50=1\n9=0\n[arforma_deviza]\n3=EUR\n4=EURO\n0=USD\n50=CHF\n9=HUF\n";

// For form 4, "EURO" is cut to "EUR" and the price gets 3 decimals instead of 2. Form 9 shows that
// a precision of 0 is a real value and not a missing one.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArformaPrecTest,
    ::testing::Values(PrecCase{"PrecisionWithoutCurrencyIsNotUsed", kIni, 7, 4, "", 2},
                      PrecCase{"CurrencyWithoutPrecisionKeepsTheDefault", kIni, 3, -1, "EUR", 2},
                      PrecCase{"CurrencyCutToThreeAndPrecisionUsed", kIni, 4, 3, "EUR", 3},
                      PrecCase{"ZeroDecimalsWithCurrency", kIni, 9, 0, "HUF", 0},
                      PrecCase{"FormZeroIsNeverRead", kIni, 0, ArformaPrec::kNoEntry, nullptr, 2},
                      PrecCase{"Form50IsNeverRead", kIni, 50, ArformaPrec::kNoEntry, nullptr, 2},
                      PrecCase{"FormWithoutKeys", kIni, 12, ArformaPrec::kNoEntry, nullptr, 2},
                      PrecCase{"NoFile", nullptr, 4, ArformaPrec::kNoEntry, nullptr, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ArformaPrecLoadTest, ASecondLoadEmptiesTheTable) {
    Companies data;
    sys::ForceDirectories(data.root + "a");
    sys::ForceDirectories(data.root + "b");
    WriteFile(data.root + "a/param_db.ini", "[arforma_pontossag]\n1=2\n2=3\n");
    WriteFile(data.root + "b/param_db.ini", "[arforma_deviza]\n5=EUR\n");
    ArformaPrec table;
    ASSERT_EQ(table.Load((data.root + "a/param").c_str()), 1);
    EXPECT_EQ(table.Entries().size(), 2u);
    // The second file knows only form 5, so form 1 must be gone: one entry is left, with -1 for
    // its missing precision.
    ASSERT_EQ(table.Load((data.root + "b\\param").c_str()), 1);
    ASSERT_EQ(table.Entries().size(), 1u);
    EXPECT_EQ(table.Decimals(1), ArformaPrec::kNoEntry);
    EXPECT_EQ(table.Decimals(5), -1);
    // A failed load empties the table as well, so the entries of the previous company cannot
    // linger.
    EXPECT_EQ(table.Load((data.root + "c/param").c_str()), 0);
    EXPECT_TRUE(table.Entries().empty());
}

}  // namespace
