// The invoice calculation: item values with the pad's rounding (halves away from zero, 1.005
// reads as 1.005), the second currency's factor, the totals from the rounded item VATs, the
// VAT summary over mixed keys; and the VAT key list's conversions between rates and key texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/sys/literal.h"
#include "recordbytes.h"
#include "testdatasets.h"
#include "tervix/db/datasets/szamla/afakulcscds.h"
#include "tervix/db/datasets/szamla/szamlafejcds.h"
#include "tervix/db/datasets/szamla/szamlaszamitas.h"
#include "tervix/db/datasets/szamla/szamlatetelcds.h"

using namespace dstest;

namespace {

// ---- item values ----

struct ItemCase {
    // The name becomes the last part of the generated test name, so it has to be unique in the
    // list and use only letters, digits and underscores.
    const char* name;
    double quantity, price, rate;
    // Direction 1 multiplies by exchangeRate / unit, direction 0 by unit / exchangeRate. With a
    // rate and unit of 1 both give the factor 1, so the rounding cases show the same amounts in
    // both currencies.
    unsigned char direction;
    double exchangeRate;
    int unit;
    // Decimals for net and VAT, first in the item's own currency, then in the second one. They are
    // plain ints here, yet 258 is expected to act as 2, since its low byte is 2 (258 = 256 + 2).
    int netDec, vatDec, devNetDec, devVatDec;
    double net, vat, gross, devPrice, devNet, devVat, devGross;
};

class ItemValues : public ::testing::TestWithParam<ItemCase> {};

// The row is posted before the calculation, so calcTetel has to open it for editing itself and
// post it again. The browse state checked afterwards shows that no edit is left open.
TEST_P(ItemValues, OneRow) {
    const ItemCase& c = GetParam();
    TDBWSzamlatetelCDS items(nullptr);
    items.CreateDataSet();
    items.Append();
    items.mennyiseg->SetAsFloat(c.quantity);
    items.kialar->SetAsFloat(c.price);
    items.afakulcs->SetAsFloat(c.rate);
    items.Post();
    TetelSzamitas calc(c.direction, c.exchangeRate, c.unit, c.netDec, c.vatDec, c.devNetDec, c.devVatDec);
    calc.calcTetel(&items);
    EXPECT_EQ(items.State(), dsBrowse);
    EXPECT_DOUBLE_EQ(items.nettoertek->AsFloat(), c.net);
    EXPECT_DOUBLE_EQ(items.afaertek->AsFloat(), c.vat);
    EXPECT_DOUBLE_EQ(items.bruttoertek->AsFloat(), c.gross);
    EXPECT_DOUBLE_EQ(items.devkialar->AsFloat(), c.devPrice);
    EXPECT_DOUBLE_EQ(items.devnettoertek->AsFloat(), c.devNet);
    EXPECT_DOUBLE_EQ(items.devafaertek->AsFloat(), c.devVat);
    EXPECT_DOUBLE_EQ(items.devbruttoertek->AsFloat(), c.devGross);
}

// WholeUnits traced: 1 x 2.5 rounds to 3, the VAT to 1, the gross is 4, while the second price
// keeps 2.5 although its net has 0 decimals. ForeignInverse traced: 3 x 333.33 = 999.99 gives
// 1000, VAT 270, gross 1270. The factor 1 / 400 = 0.0025 then gives net 2.5 and VAT 0.675, rounded
// to 0.68. The second gross is 1270 x 0.0025 = 3.175, neither rounded nor the sum 3.18.
INSTANTIATE_TEST_SUITE_P(
    Szamitas, ItemValues,
    ::testing::Values(
        ItemCase{"OnePointZeroZeroFive", 1, 1.005, 0, 1, 1, 1, 2, 2, 2, 2, 1.01, 0, 1.01, 1.01, 1.01, 0, 1.01},
        ItemCase{"HalfUp", 1, 0.125, 0, 1, 1, 1, 2, 2, 2, 2, 0.13, 0, 0.13, 0.13, 0.13, 0, 0.13},
        ItemCase{"NegativeHalfAwayFromZero", -1, 0.125, 0, 1, 1, 1, 2, 2, 2, 2, -0.13, 0, -0.13, 0.13, -0.13, 0, -0.13},
        ItemCase{"VatRounded", 1, 0.5, 27, 1, 1, 1, 2, 2, 2, 2, 0.5, 0.14, 0.64, 0.5, 0.5, 0.14, 0.64},
        ItemCase{"NegativeVatHalf", -1, 0.5, 27, 1, 1, 1, 2, 2, 2, 2, -0.5, -0.14, -0.64, 0.5, -0.5, -0.14, -0.64},
        ItemCase{"RateOfOneHundredthHasNoVat", 10, 100, 0.01, 1, 1, 1, 2, 2, 2, 2, 1000, 0, 1000, 100, 1000, 0, 1000},
        ItemCase{"WholeUnits", 1, 2.5, 27, 1, 1, 1, 0, 0, 0, 0, 3, 1, 4, 2.5, 3, 1, 4},
        ItemCase{"NegativeWholeUnits", -1, 2.5, 27, 1, 1, 1, 0, 0, 0, 0, -3, -1, -4, 2.5, -3, -1, -4},
        ItemCase{"DecimalsFromTheLowByte", 1, 0.125, 0, 1, 1, 1, 258, 2, 2, 2, 0.13, 0, 0.13, 0.13, 0.13, 0, 0.13},
        // rate / unit: 250 per 100 units
        ItemCase{"ForeignRatePerUnit", 4, 10, 27, 1, 250, 100, 2, 2, 2, 2, 40, 10.8, 50.8, 25, 100, 27, 127},
        // unit 0: the rate itself
        ItemCase{"ForeignUnitZero", 1, 10, 5, 1, 2.5, 0, 2, 2, 2, 2, 10, 0.5, 10.5, 25, 25, 1.25, 26.25},
        // unit / rate: from forints into euros at 400
        ItemCase{"ForeignInverse", 3, 333.33, 27, 0, 400, 1, 0, 0, 2, 2, 1000, 270, 1270, 0.83, 2.5, 0.68, 3.175},
        // no rate: every second amount is 0
        ItemCase{"ForeignRateZero", 1, 100, 27, 0, 0, 1, 2, 2, 2, 2, 100, 27, 127, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<ItemCase>& i) { return std::string(i.param.name); });

// True divides the rate by the unit (250 / 100 = 2.5) and takes the rate as it is when the unit is
// 0. False divides the unit by the rate (1 / 400 = 0.0025), and a rate of 0 gives 0 instead of a
// division by zero.
TEST(CurrencyFactor, BothDirections) {
    EXPECT_EQ(DevizaSzorzo(true, 250, 100), 2.5);
    EXPECT_EQ(DevizaSzorzo(true, 395.5, 0), 395.5);
    EXPECT_EQ(DevizaSzorzo(false, 400, 1), 0.0025);
    EXPECT_EQ(DevizaSzorzo(false, 0, 1), 0);
}

// ---- totals ----

class InvoiceTotals : public ::testing::Test {
protected:
    // The header gets one posted row, because the totals are written into the current row of the
    // dataset passed to calc.
    void SetUp() override {
        items.CreateDataSet();
        header.CreateDataSet();
        header.Append();
        header.tetelszam->SetAsInteger(1);
        header.Post();
    }
    // The quantity is fixed at 1, so the price is also the net value. The row being appended is
    // not yet in RecordCount(), hence the + 1 for numbers that start at 1. A null key leaves
    // afakod null, which differs from an empty text.
    void item(double net, double rate, const char* key) {
        items.Append();
        items.tetelsorszam->SetAsInteger(items.RecordCount() + 1);
        items.mennyiseg->SetAsFloat(1);
        items.kialar->SetAsFloat(net);
        items.afakulcs->SetAsFloat(rate);
        if (key) items.afakod->SetAsString(key);
        items.Post();
    }
    // Has to run after the last item() and before any totals or summary, as those add up the
    // amounts calcTetel stores in the rows. The net is kept at 2 decimals and only the VAT
    // decimals vary. The loop depends on calcTetel staying on its row, and it leaves the items at
    // the end.
    void calcItems(int vatDecimals) {
        TetelSzamitas calc(1, 1, 1, 2, vatDecimals, 2, 2);
        for (items.First(); !items.Eof(); items.Next()) calc.calcTetel(&items);
    }
    TDBWSzamlatetelCDS items{nullptr};
    TDBWSzamlafejCDS header{nullptr};
};

// Three VATs of 0.0135 are stored as 0.01 each and add up to 0.03. Calculated from the net total
// it would be 0.15 x 27% = 0.0405, so 0.04. The header must show the same sums as the object and
// be posted again.
TEST_F(InvoiceTotals, VatIsTheSumOfTheRoundedItemVats) {
    for (int i = 0; i < 3; ++i) item(0.05, 27, "27");  // 0.0135 each: 0.01
    calcItems(2);
    SzamlaOsszesito totals(1, 1, 1, 99, 2, 2);
    totals.calc(&items, &header);
    EXPECT_TRUE(items.Eof());
    EXPECT_DOUBLE_EQ(totals.netto, 0.15);
    EXPECT_DOUBLE_EQ(totals.afa, 0.03) << "not 0.04, the VAT of the net total";
    EXPECT_DOUBLE_EQ(totals.brutto, 0.18);
    EXPECT_EQ(header.State(), dsBrowse);
    EXPECT_EQ(FieldText(header.ertek), "0,18");
    EXPECT_EQ(FieldText(header.afaertek), "0,03");
    EXPECT_EQ(FieldText(header.nettoertek), "0,15");
    EXPECT_EQ(FieldText(header.devertek), "0,18");
}

TEST_F(InvoiceTotals, SecondCurrencyRoundedToItsDecimals) {
    item(1000, 27, "27");
    item(333.33, 5, "5");
    item(-100, 0, "0");
    calcItems(0);
    // into euros at 395.12 a euro, to 2 decimals
    SzamlaOsszesito totals(0, 395.12, 1, 0, 0, 2);
    // A null header is allowed: the totals are then left in the object only, and the fixture's own
    // header row must stay as it was.
    totals.calc(&items, nullptr);
    EXPECT_DOUBLE_EQ(totals.netto, 1233.33);
    EXPECT_DOUBLE_EQ(totals.afa, 270 + 17);
    EXPECT_DOUBLE_EQ(totals.brutto, 1520.33);
    EXPECT_DOUBLE_EQ(totals.devnetto, 3.12);   // 3.1214...
    EXPECT_DOUBLE_EQ(totals.devafa, 0.73);     // 0.7263...
    EXPECT_DOUBLE_EQ(totals.devbrutto, 3.85);  // 3.8477...
    EXPECT_TRUE(header.nettoertek->IsNull()) << "no header given";
}

TEST_F(InvoiceTotals, VatSummaryOverMixedKeys) {
    TDBWAfaosszesitesCDS summary(nullptr);
    summary.CreateDataSet();
    // Built with no items first, since the total row is added only when there is something to sum.
    AfaOsszesitesTotals none = BuildAfaOsszesites(&items, nullptr, &summary);
    EXPECT_EQ(summary.RecordCount(), 0) << "no items: no total row either";
    EXPECT_EQ(none.brutto, 0);

    item(100, 27, "27");
    item(10, 5, "5");
    item(200, 27, "27");
    item(50, 0, "aam");
    item(999, 27, nullptr);  // no key: neither a row nor in the totals
    calcItems(2);
    AfaOsszesitesTotals t = BuildAfaOsszesites(&items, nullptr, &summary);
    // 100 + 10 + 200 + 50 = 360, with VATs of 27 + 0.5 + 54 + 0 = 81.5. The keyless row would add
    // 999 and 269.73.
    EXPECT_DOUBLE_EQ(t.netto, 360);
    EXPECT_DOUBLE_EQ(t.afa, 81.5);
    EXPECT_DOUBLE_EQ(t.brutto, 441.5);
    // The build leaves the summary on its first row, and the loop below reads from there without
    // calling First().
    EXPECT_EQ(summary.RecNo(), 1);
    // Rows come in the text order of the key, so "27" stands before "5" and the letters follow.
    // The total's key "zzzz" sorts it behind the keys used here. Both items with key 27 share one
    // row: 100 + 200 = 300. Without a name field the key serves as the name.
    const struct {
        const char* key;
        const char* name;
        const char* net;
        const char* vat;
        const char* gross;
    } rows[] = {{"27", "27", "300", "81", "381"},
                {"5", "5", "10", "0,5", "10,5"},
                {"aam", "aam", "50", "0", "50"},
                {"zzzz", "Összesen"_cp, "360", "81,5", "441,5"}};
    ASSERT_EQ(summary.RecordCount(), 4);
    for (const auto& r : rows) {
        EXPECT_EQ(FieldText(summary.afakod), r.key);
        EXPECT_EQ(FieldText(summary.nev), r.name);
        EXPECT_EQ(FieldText(summary.netto), r.net);
        EXPECT_EQ(FieldText(summary.afa), r.vat);
        EXPECT_EQ(FieldText(summary.brutto), r.gross);
        summary.Next();
    }
    // a second build starts again; with a name field its text names the new rows
    BuildAfaOsszesites(&items, items.megnevezes, &summary);
    // Still 4 rows and not 8, as the old ones are dropped. The name is null because no item has
    // megnevezes filled in.
    EXPECT_EQ(summary.RecordCount(), 4);
    EXPECT_EQ(FieldText(summary.nev), "(null)");
}

// ---- VAT key list ----

class VatKeys : public ::testing::Test {
protected:
    // In these rows ertek is the rate times 100: 2700 for 27%, and -300 for "aam", which therefore
    // reads as the rate -3. The lettered keys have kulcs 0, so their rate can only come from
    // ertek. "am" prints as "MAA" to tell the key from the printed text. The item gets a code
    // because a row with neither code nor name counts as empty.
    void SetUp() override {
        keys.CreateDataSet();
        for (double rate : {27.0, 5.0, 18.0}) add(WholeRateText(rate).c_str(), (WholeRateText(rate) + "%").c_str(),
                                                  static_cast<int>(rate * 100), rate);
        add("0", "0", 0, 0);
        add("tam", "TAM", -100, 0);
        add("akk", "AKK", -200, 0);
        add("aam", "AAM", -300, 0);
        add("fa", "FA", -400, 0);
        add("am", "MAA", -500, 0);
        add("csm", "CSM", -600, 0);
        add("---", "---", 100000, 1000);
        items.CreateDataSet();
        items.Append();
        items.arukod->SetAsString("ARU-1");
        items.Post();
    }
    void add(const char* kod, const char* print, int ertek, double kulcs) {
        auto r = Zeroed<afakulcs_rec>();
        r.id = keys.RecordCount() + 1;
        DS_SET_TEXT(r, kod, kod);
        DS_SET_TEXT(r, afaprint, print);
        DS_SET_TEXT(r, nev, print);
        r.ertek = ertek;
        r.kulcs = kulcs;
        AppendRecord(keys, r);
    }
    TAfakulcsCDS keys{nullptr};
    TDBWSzamlatetelCDS items{nullptr};
    TStringField* print() { return items.egysegnev; }  // a text field as the printable VAT
};

struct RateToKey {
    double rate;
    double amount;
    const char* key;
    const char* print;
};

TEST_F(VatKeys, RateToKey) {
    // A rate found in the list by ertek gives that row's key and print text. Any other is rounded
    // to a whole number, halves away from zero: 12.5 gives "13" and -0.5 gives "-1". With an
    // amount of 0 a rate of 0 or 0.005 clears both texts, while -1 still gives "tam".
    const RateToKey cases[] = {
        {27, 100, "27", "27%"},    {27.6, 1, "28", "28%"},  {12.5, 1, "13", "13%"},    {-3, 1, "aam", "AAM"},
        {0, 5, "0", "0"},          {-7, 1, "-7", "-7%"},    {-1, 0, "tam", "TAM"},     {0, 0, "(null)", "(null)"},
        {0.005, 0, "(null)", "(null)"}, {-0.5, 1, "-1", "-1%"}};
    items.Edit();
    for (const RateToKey& c : cases) {
        items.afakulcs->SetAsFloat(c.rate);
        items.kialar->SetAsFloat(c.amount);
        // A leftover value that must be replaced or cleared, so a call that did nothing would be
        // noticed.
        items.afakod->SetAsString("x");
        // Mode 3 looks the rate up by ertek and modes 0 and 1 look the key up by kod, so the
        // caller sets the matching order before the call.
        keys.SetIndexFieldNames("ertek");
        keys.syncAfaFields(items.afakulcs, items.afakod, print(), items.arukod, items.megnevezes, items.kialar, 3);
        EXPECT_EQ(FieldText(items.afakod), c.key) << c.rate;
        EXPECT_EQ(FieldText(print()), c.print) << c.rate;
    }
    // an empty item (no code, no name) is cleared in both directions
    items.arukod->Clear();
    // Rate and amount are still -0.5 and 1 from the last case, so it is the missing code and name
    // that clear the key here.
    keys.syncAfaFields(items.afakulcs, items.afakod, print(), items.arukod, items.megnevezes, items.kialar, 3);
    EXPECT_TRUE(items.afakod->IsNull());
    items.afakod->SetAsString("27");
    keys.SetIndexFieldNames("kod");
    keys.syncAfaFields(items.afakulcs, items.afakod, print(), items.arukod, items.megnevezes, items.kialar, 1);
    EXPECT_TRUE(items.afakulcs->IsNull());
    EXPECT_TRUE(print()->IsNull());
    items.Cancel();
}

struct KeyToRate {
    const char* key;
    const char* rate;
    const char* print;
};

TEST_F(VatKeys, KeyToRate) {
    // A key missing from the list is read as a number up to the first character that does not fit:
    // "12.6x" gives 12.6 and prints as 13%. Text without a number gives 0. The lookup is case
    // sensitive, so "AAM" is not "aam" and ends as 0 with "0%", whereas the listed "0" prints as
    // "0".
    const KeyToRate cases[] = {{"27", "27", "27%"},  {"aam", "-3", "AAM"},     {"am", "-5", "MAA"},
                               {"---", "1000", "---"}, {"12.6x", "12,6", "13%"}, {"abc", "0", "0%"},
                               {"0", "0", "0"},      {"AAM", "0", "0%"}};
    items.Edit();
    // A nonzero amount keeps the cases with rate 0 from being cleared as empty rows.
    items.kialar->SetAsFloat(10);
    for (const KeyToRate& c : cases) {
        items.afakod->SetAsString(c.key);
        items.afakulcs->SetAsFloat(99);
        keys.SetIndexFieldNames("kod");
        keys.syncAfaFields(items.afakulcs, items.afakod, print(), items.arukod, items.megnevezes, items.kialar, 0);
        EXPECT_EQ(FieldText(items.afakulcs), c.rate) << c.key;
        EXPECT_EQ(FieldText(print()), c.print) << c.key;
    }
    // a zero rate with a zero amount is an empty row
    items.kialar->SetAsFloat(0);
    items.afakulcs->SetAsFloat(0);
    keys.syncAfaFields(items.afakulcs, items.afakod, print(), items.arukod, items.megnevezes, items.kialar, 0);
    EXPECT_TRUE(items.afakulcs->IsNull());
    items.Cancel();
}

TEST_F(VatKeys, TextConversionsOnPlainValues) {
    char text[16];
    // 0.01 is how a rate says "key 0": afaText returns "0" for it, while a true 0, or -0.004 which
    // is as good as 0, returns an empty text. lookupAfaText returns an empty text for 0.01 too.
    const struct {
        double rate;
        const char* afaText;
        const char* lookup;
    } cases[] = {{0.01, "0", ""}, {27, "27", "27"}, {-3, "aam", "aam"}, {-7, "-7", "-7"}, {0, "", ""},
                 {27.5, "28", "28"}, {-0.004, "", ""}};
    keys.SetIndexName("id");
    keys.First();
    keys.Next();  // on "5"
    for (const auto& c : cases) {
        // afaText takes one rate variable for both directions: mode 2 reads it, mode 0 further
        // down writes it. A copy keeps the const table out of it.
        double rate = c.rate;
        TAfakulcsCDS::afaText(2, &keys, rate, text, sizeof text, true);
        EXPECT_STREQ(text, c.afaText) << c.rate;
        EXPECT_EQ(keys.IndexName(), "id");
        std::strcpy(text, "unchanged");
        TAfakulcsCDS* list = &keys;
        TAfakulcsCDS::lookupAfaText(list, c.rate, text, sizeof text);
        EXPECT_STREQ(text, c.lookup) << c.rate;
        EXPECT_EQ(keys.IndexName(), "id");
    }
    TAfakulcsCDS* none = nullptr;
    std::strcpy(text, "unchanged");
    // Without a key list the buffer is left alone, so the caller's earlier text remains.
    TAfakulcsCDS::lookupAfaText(none, 27, text, sizeof text);
    EXPECT_STREQ(text, "unchanged");

    const struct {
        const char* text;
        double rate;
    } back[] = {{"aam", -3}, {"27", 27}, {"---", 1000}, {"", 0}, {"x", 0}, {"12.6", 12.6}};
    for (const auto& b : back) {
        std::strcpy(text, b.text);
        // A start value found in no case, so the 0 expected for "" and "x" must have been written
        // by the call.
        double rate = 55;
        TAfakulcsCDS::afaText(0, &keys, rate, text, sizeof text, false);
        EXPECT_DOUBLE_EQ(rate, b.rate) << b.text;
        EXPECT_EQ(keys.IndexFieldNames(), "kod") << "without restore the order searched stays";
    }
    // a key text longer than the buffer is cut, never written past it
    char small[3];
    // The rate is not in the list, so its text would be "1000000". Three bytes hold two characters
    // and the closing zero.
    double rate = 1000000;
    TAfakulcsCDS::afaText(3, &keys, rate, small, sizeof small, true);
    EXPECT_STREQ(small, "10");
}

TEST_F(VatKeys, ItemRowsInBothDirections) {
    const struct {
        double rate;
        const char* key;
    } lines[] = {{27, nullptr}, {-3, nullptr}, {5, nullptr}};
    // Removes the row from SetUp, so the numbering starts at 1.
    items.EmptyDataSet();
    for (const auto& l : lines) {
        items.Append();
        items.tetelsorszam->SetAsInteger(items.RecordCount() + 1);
        items.arukod->SetAsString("A");
        items.mennyiseg->SetAsFloat(2);
        items.kialar->SetAsFloat(10);
        items.afakulcs->SetAsFloat(l.rate);
        items.afatipus->SetAsInteger(27);
        // Mode 1 packs the three fields into the filler text. Clearing afatipus afterwards means
        // the 27 checked below can only have come back from the filler.
        SyncTetelToltelek(items.toltelek, nullptr, items.afatipus, items.arforma, items.devnem, 1);
        items.afatipus->Clear();  // mode 2 reads it from the filler
        items.Post();
    }
    keys.SetIndexName("id");
    keys.Last();
    items.First();
    items.Next();
    // One call fills the amounts, the VAT keys and the filler fields of all three rows. Both
    // datasets were placed away from their first row beforehand, so a walk that failed to restore
    // its position or the index would show.
    UpdateTetelErtekek(&items, 2, &keys, nullptr);
    EXPECT_EQ(items.tetelsorszam->AsInteger(), 2) << "the items return to their row";
    EXPECT_EQ(keys.IndexName(), "id");
    EXPECT_EQ(FieldText(keys.kod), "---") << "the key list returns to its row";
    const char* want[] = {"27", "aam", "5"};
    items.First();
    for (const char* w : want) {
        EXPECT_EQ(FieldText(items.afakod), w);
        EXPECT_EQ(FieldText(items.nettoertek), "20");
        EXPECT_EQ(items.afatipus->AsInteger(), 27);
        items.Next();
    }
    // the keys typed back give their rates
    items.First();
    items.Edit();
    items.afakod->SetAsString("tam");
    items.Post();
    // Mode 0 goes from key to rate: the first row had the rate 27 and gets -1 from "tam". The edit
    // is posted first, so the walk starts from a browsing dataset.
    UpdateTetelAfaFields(&items, 0, &keys, nullptr);
    items.First();
    EXPECT_EQ(FieldText(items.afakulcs), "-1");
}

TEST(VatDatasets, FieldsAndIndexes) {
    TAfakulcsCDS keys(nullptr);
    TDBWAfaosszesitesCDS summary(nullptr);
    TErvenyesAfakulcsCDS valid(nullptr);
    EXPECT_EQ(keys.FieldCount(), 6);
    EXPECT_EQ(keys.Fields(3)->FieldName, "nev") << "listed before ertek";
    EXPECT_EQ(summary.FieldCount(), 7);
    EXPECT_EQ(summary.IndexName(), "afakod");
    EXPECT_EQ(valid.FieldCount(), 6);
    EXPECT_EQ(valid.IndexName(), "ervenyes");
    EXPECT_EQ(valid.FieldByName("afa5")->DisplayLabel(), "ÁFA5"_a);
    valid.CreateDataSet();
    // Filled by position: the date as yyyymmdd, then five rates, so 18 lands in afa2. The dataset
    // shows the date as a real date and must return the same integer when the record is read back.
    ervenyesafakulcs_rec r{20260101, 27, 18, 5, 0, 0};
    AppendRecord(valid, r);
    EXPECT_EQ(FieldText(valid.ervenyes), "2026.01.01");
    auto back = Zeroed<ervenyesafakulcs_rec>();
    ASSERT_TRUE(valid.readRecord(&back, 0));
    EXPECT_EQ(back.afa2, 18);
    EXPECT_EQ(back.ervenyes, 20260101);
}

}  // namespace
