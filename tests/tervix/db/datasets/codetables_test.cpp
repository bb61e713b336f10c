// The derived fields of the VAT types and currencies: flags in bits, the VAT split read only
// from 1 to 100 percent, a second ledger account in two longs, and the currency's exchange-unit
// lookup.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/sys/literal.h"
#include "recordbytes.h"
#include "testdatasets.h"
#include "tervix/db/datasets/biltosys/devizacds.h"
#include "tervix/db/datasets/param/afatipuscds.h"
#include "tervix/db/datasets/recvalues.h"
#include "tests/packedvalue.h"
#include "tests/casename.h"

using namespace dstest;

namespace {

// ---- VAT types ----

struct VatFlagsCase {
    bool fizetendo, visszaigenyelheto, eusszolgaltatas;
    // The word as stored, with bit 0, bit 1 and bit 3 for the three flags in the order above.
    int16_t fajta;
};

class VatTypeFlags : public ::testing::TestWithParam<VatFlagsCase> {};

TEST_P(VatTypeFlags, BitsBothWays) {
    const VatFlagsCase& c = GetParam();
    TDBWAfatipusCDS ds(nullptr);
    ds.CreateDataSet();
    auto r = Zeroed<afatipus_rec>();
    r.fajta = c.fajta;
    AppendRecord(ds, r);
    EXPECT_EQ(ds.fizetendo->AsBoolean(), c.fizetendo);
    EXPECT_EQ(ds.visszaigenyelheto->AsBoolean(), c.visszaigenyelheto);
    EXPECT_EQ(ds.eusszolgaltatas->AsBoolean(), c.eusszolgaltatas);
    // whatever else fajta held is replaced by the three flags alone
    auto out = Store(ds);
    ASSERT_TRUE(out);
    // The flags are worth 1, 2 and 8, and the word is rebuilt from them. A stored 5 therefore
    // comes back as 1, and -1, with its bits all set, as 11.
    EXPECT_EQ(Val(out->fajta), (c.fizetendo ? 1 : 0) | (c.visszaigenyelheto ? 2 : 0) | (c.eusszolgaltatas ? 8 : 0));
}

INSTANTIATE_TEST_SUITE_P(Fajta, VatTypeFlags,
                         ::testing::Values(VatFlagsCase{true, false, true, 9}, VatFlagsCase{false, true, false, 2},
                                           VatFlagsCase{false, false, false, 0}, VatFlagsCase{true, true, true, 11},
                                           VatFlagsCase{true, false, false, 5},  // bit 2 is no flag
                                           VatFlagsCase{true, true, true, -1}),
    [](const auto& info) {
        const auto& p = info.param;
        return casename::Make(info.index, p.fizetendo, p.visszaigenyelheto, p.eusszolgaltatas);
    });

TEST(VatSplit, StoredOutsideOneToHundredPercentReadsAsZero) {
    TDBWAfatipusCDS ds(nullptr);
    ds.CreateDataSet();
    // 99 and 10001 lie just outside 100 to 10000, the range that stands for 1 to 100 percent in
    // hundredths.
    for (int32_t stored : {50, 20000, -100, 99, 10001}) {
        auto r = Zeroed<afatipus_rec>();
        // The same number serves as the code, which gives each row a key of its own.
        r.afatipuskod = stored;
        r.rogzitesido = stored;
        AppendRecord(ds, r);
        EXPECT_EQ(ds.megosztas->AsFloat(), 0.0) << stored;
        // The field holds a real zero, not a null, so code that reads it need not tell the two
        // apart.
        EXPECT_FALSE(ds.megosztas->IsNull());
    }
}

struct AccountCase {
    const char* text;
    std::string member16, member20;  // the bytes of the two longs
};

class VatSecondAccount : public ::testing::TestWithParam<AccountCase> {};

TEST_P(VatSecondAccount, CharactersInTwoLongs) {
    const AccountCase& c = GetParam();
    TDBWAfatipusCDS ds(nullptr);
    ds.CreateDataSet();
    ds.Append();
    // An empty case leaves the field null, which must be stored as eight zero bytes and read back
    // as null.
    if (*c.text) ds.masodfkvszam->SetAsString(c.text);
    ds.Post();
    auto out = Store(ds);
    ASSERT_TRUE(out);
    // The first four characters go into one long and the rest into the other, as plain bytes
    // without a terminator between them: "384123" becomes "3841" and "23" with two zeros.
    EXPECT_EQ(Hex(&out->modositasdatum, 4), Hex(c.member16.data(), 4)) << c.text;
    EXPECT_EQ(Hex(&out->modositasido, 4), Hex(c.member20.data(), 4)) << c.text;
    ds.Edit();
    // The stored record is written back over the same row, so the text must be joined again from
    // the two longs.
    ds.writeRecord(&*out, 0);
    ds.Post();
    EXPECT_EQ(FieldText(ds.masodfkvszam), *c.text ? c.text : "(null)");
}

// Strings with zeros inside are given with their length, because a bare literal would end at the
// first zero.
INSTANTIATE_TEST_SUITE_P(Masodfkvszam, VatSecondAccount,
                         ::testing::Values(AccountCase{"381", std::string("381\0", 4), std::string(4, '\0')},
                                           AccountCase{"", std::string(4, '\0'), std::string(4, '\0')},
                                           AccountCase{"3841", "3841", std::string(4, '\0')},
                                           AccountCase{"384123", "3841", std::string("23\0\0", 4)}),
    [](const auto& info) {
        const auto& p = info.param;
        return casename::Make(info.index, p.text);
    });

// ---- currencies ----

TEST(Currency, ImportanceOutsideItsRangeReadsAsHundred) {
    TDBWDevizaCDS ds(nullptr);
    ds.CreateDataSet();
    const struct {
        int32_t stored, shown;
    } cases[] = {{-1, 100}, {101, 100}, {0, 0}, {100, 100}, {55, 55}};
    int row = 0;
    for (const auto& c : cases) {
        auto r = Zeroed<deviza_rec>();
        // The running number gives each row a different currency code.
        DS_SET_TEXT(r, mnbkod, std::to_string(row++).c_str());
        r.rogzitesido = c.stored;
        AppendRecord(ds, r);
        EXPECT_EQ(ds.fontossag->AsInteger(), c.shown) << c.stored;
        auto out = Store(ds);
        ASSERT_TRUE(out);
        // The corrected value is what gets stored: a record read with -1 or 101 is written back
        // with 100.
        EXPECT_EQ(Val(out->rogzitesido), c.shown);
    }
}

class CurrencyUnit : public ::testing::Test {
protected:
    void SetUp() override {
        ds.CreateDataSet();
        for (auto [code, unit] : {std::pair{"EUR", 1}, std::pair{"JPY", 100}, std::pair{"HUF", 1}}) {
            auto r = Zeroed<deviza_rec>();
            DS_SET_TEXT(r, mnbkod, code);
            r.valtasiegyseg = unit;
            AppendRecord(ds, r);
        }
        // The tests start on HUF, a row that the lookups do not ask for, so a lookup that failed
        // to restore the position would be noticed.
        ASSERT_TRUE(ds.FindKey({Variant(AnsiString("HUF"))}));
    }
    std::string current() { return ds.mnbkod->AsString().c_str(); }
    TDBWDevizaCDS ds{nullptr};
};

TEST_F(CurrencyUnit, FoundMissingAndNullKeepTheRow) {
    EXPECT_EQ(ds.valtasiegyseg("JPY"), 100);
    EXPECT_EQ(current(), "HUF");
    EXPECT_EQ(ds.valtasiegyseg(AnsiString("XXX")), 1);
    EXPECT_EQ(current(), "HUF");
    // A null code is answered like an unknown one, with a unit of 1, and the row stays put.
    EXPECT_EQ(ds.valtasiegyseg(static_cast<const char*>(nullptr)), 1);
    EXPECT_EQ(current(), "HUF");
}

TEST_F(CurrencyUnit, IndexByFieldNamesIsPutBack) {
    ds.SetIndexFieldNames("valtasiegyseg;mnbkod");
    ds.First();
    // Ordered by unit and then code, the second row is HUF. The lookup goes by code, so it needs
    // another index for a moment and has to restore both the order and the row.
    ds.Next();  // EUR 1, HUF 1, JPY 100
    EXPECT_EQ(ds.valtasiegyseg("JPY"), 100);
    EXPECT_EQ(ds.IndexFieldNames(), "valtasiegyseg;mnbkod");
    EXPECT_EQ(current(), "HUF");
    // With a named index the outcome differs: after the lookup the dataset stays on the index by
    // code.
    ds.SetIndexName("DEFAULT_ORDER");
    EXPECT_EQ(ds.valtasiegyseg("EUR"), 1);
    EXPECT_EQ(ds.IndexName(), "mnbkod") << "an index given by name is not put back";
}

}  // namespace
