// The selling prices of a warehouse computed from the price forms: the chain in dependency
// order, the gross forms, rounding to the form's decimals, a circle of forms refused, and a run
// whose item fails leaving every price as it was; the deletion of prices.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "anyagtest.h"
#include "tervix/services/Argeneralas.h"
#include "tervix/services/DBWParam.h"
#include "tervix/services/DBWPenzugy.h"
#include "tests/packedvalue.h"

namespace {

using namespace svctest;
using namespace dbrec::anyag;

// The one warehouse that item() and pricesOf() work on; prices of another warehouse have to be put
// and counted separately.
constexpr int32_t kWh = 1;
constexpr int32_t kNyilvar = Argeneralas::kBaseNyilvar;
constexpr int32_t kUtolsoftar = Argeneralas::kBaseUtolsoftar;

// One price form as the cases write it. alaparforma is the code of another form, one of the two
// stock bases above, or 0 for a price entered by hand. A pontossag of 100 asks for the default
// decimals, a negative one rounds before the decimal point, and an empty devizanem stands for the
// home currency.
struct Form {
    int32_t arforma, alaparforma;
    float szorzoszam, konstans;
    bool brutto;
    int32_t pontossag;
    const char* devizanem;
};

using Prices = std::map<int32_t, double>;

class PricesTest : public AnyagTest {
protected:
    // Splits each form over two databases: decimals and currency go to the parameter database, the
    // calculation to the stock database under item group 0. A form needs both records.
    void forms(const std::vector<Form>& list) {
        std::vector<arforma_rec> own;
        std::vector<cikkarforma_rec> group;
        for (const Form& f : list) {
            arforma_rec a{};
            a.arformakod = f.arforma;
            // The two fields are used for other things than their names say: rogzitesido carries
            // the decimals, and rogzitesdatum the bytes of the currency code. At most four bytes
            // are copied, without a terminator; "EUR" fills three and the rest stays zero from
            // a{}.
            a.rogzitesido = f.pontossag;
            std::memcpy(&a.rogzitesdatum, f.devizanem, std::strlen(f.devizanem) < 4 ? std::strlen(f.devizanem) : 4);
            own.push_back(a);
            cikkarforma_rec g{};
            g.cikkcsoportkod = 0;
            g.arforma = f.arforma;
            g.alaparforma = f.alaparforma;
            g.szorzoszam = f.szorzoszam;
            g.konstans = f.konstans;
            // The stored flag has the opposite sense of brutto.
            g.netto = f.brutto ? 0 : 1;
            group.push_back(g);
        }
        put(param, dbrec::param::ARFORMA, own);
        put(anyag, CIKKARFORMA, group);
    }
    // Puts an item together with its stock record in warehouse 1. The two prices are the bases
    // that forms can start from, and flags goes to the stock record.
    void item(const char* code, float afakulcs, double nyilvar, double utolsoftar, unsigned char flags = 0) {
        arutorzs_rec i = Item(code);
        i.afakulcs = afakulcs;
        put(anyag, ARUTORZS, std::vector<arutorzs_rec>{i});
        raktartorzs_rec s = Stock(kWh, code, nyilvar, flags);
        s.utolsoftar = utolsoftar;
        put(anyag, RAKTARTORZS, std::vector<raktartorzs_rec>{s});
    }
    // Reads all stored prices and keeps those of this item in warehouse 1. The map sorts them by
    // form, so the order of storage does not matter in comparisons.
    Prices pricesOf(const char* code) {
        Prices out;
        for (int s = anyag->recFirst(ELADASIAR); s == 0; s = anyag->recNext()) {
            eladasiar_rec r{};
            anyag->recRead(r);
            if (r.raktarkod == kWh && std::string(r.cikkszam) == code) out[Val(r.arforma)] = r.ar;
        }
        return out;
    }
    std::vector<int32_t> chainOf(const Argeneralas& g) {
        std::vector<int32_t> out;
        for (const auto& e : g.chain()) out.push_back(e.arforma);
        return out;
    }
};

TEST_F(PricesTest, ChainInDependencyOrder) {
    // The price is base times multiplier plus addend, then rounded: 80 * 1.3333 = 106.664 gives
    // 106.66, and with 0.5 added and no decimals 107. A gross form with multiplier 1000000 adds
    // the VAT instead, 100 at 27 percent giving 127, while 1.5 and 2 give a plain 152.
    struct Case {
        const char* what;
        std::vector<Form> forms;
        float afakulcs;
        double nyilvar, utolsoftar;
        // Prices left from before. In "based on a lower code" form 5 has 100 stored, but form 3
        // must start from the new 2 * 10 = 20 and become 21.
        Prices stored;  // before the run
        // The expected chain. A form with base 0 is not in it, as its price is entered by hand; a
        // form whose base does not exist is, and counts from 0, so form 3 of the last case becomes
        // 0 * 2 + 1.5.
        std::vector<int32_t> order;
        // All prices of the item after the run, including those the run must leave alone, such as
        // the hand-entered 12.5.
        Prices expected;
    } cases[] = {
        {"multiplier, two decimals", {{1, kUtolsoftar, 1.3333f, 0, false, 2, ""}}, 27, 0, 80, {}, {1}, {{1, 106.66}}},
        {"addend, no decimals", {{1, kUtolsoftar, 1.3333f, 0.5f, false, 0, ""}}, 27, 0, 80, {}, {1}, {{1, 107}}},
        {"negative decimals round to tens", {{1, kNyilvar, 1, 0, false, -1, ""}}, 27, 1234, 0, {}, {1}, {{1, 1230}}},
        {"gross form adds the VAT", {{1, kNyilvar, 1000000, 0, true, 2, ""}}, 27, 100, 0, {}, {1}, {{1, 127}}},
        {"gross form with another multiplier", {{1, kNyilvar, 1.5f, 2, true, 2, ""}}, 27, 100, 0, {}, {1}, {{1, 152}}},
        // the special VAT keys and rates up to 0.01 add nothing: never a gross price below the net
        {"special VAT key", {{1, kNyilvar, 1000000, 0, true, 2, ""}}, -1, 100, 0, {}, {1}, {{1, 100}}},
        {"special VAT key 6", {{1, kNyilvar, 1000000, 0, true, 2, ""}}, -6, 100, 0, {}, {1}, {{1, 100}}},
        {"zero rate", {{1, kNyilvar, 1000000, 0, true, 2, ""}}, 0, 100, 0, {}, {1}, {{1, 100}}},
        {"rate 0.01", {{1, kNyilvar, 1000000, 0, true, 2, ""}}, 0.01f, 100, 0, {}, {1}, {{1, 100}}},
        {"rate 5", {{1, kNyilvar, 1000000, 0, true, 2, ""}}, 5, 100, 0, {}, {1}, {{1, 105}}},
        {"default decimals, home currency", {{1, kNyilvar, 1, 0, false, 100, ""}}, 27, 10.555, 0, {}, {1},
         {{1, 10.56}}},
        {"default decimals, foreign currency", {{1, kNyilvar, 1, 0, false, 100, "EUR"}}, 27, 10.555, 0, {}, {1},
         {{1, 10.56}}},
        // a form based on another comes after it whatever the codes, and starts from its new price
        {"based on a lower code",
         {{5, kNyilvar, 2, 0, false, 2, ""}, {3, 5, 1, 1, false, 2, ""}},
         27, 10, 0, {{5, 100}, {3, 7}}, {5, 3}, {{5, 20}, {3, 21}}},
        {"three deep against the codes",
         {{9, kNyilvar, 2, 0, false, 2, ""}, {4, 9, 1, 1, false, 2, ""}, {2, 4, 1, 1, false, 2, ""}},
         27, 10, 0, {{4, 500}}, {9, 4, 2}, {{9, 20}, {4, 21}, {2, 22}}},
        {"stock bases first, then by base and code",
         {{7, 3, 1, 5, false, 2, ""}, {6, kUtolsoftar, 1, 0, false, 2, ""}, {3, kNyilvar, 1, 0, false, 2, ""},
          {8, 3, 2, 0, false, 2, ""}},
         27, 10, 40, {}, {3, 6, 7, 8}, {{3, 10}, {6, 40}, {7, 15}, {8, 20}}},
        {"hand-entered base, missing base",
         {{1, 0, 0, 0, false, 2, ""}, {2, 1, 2, 0, false, 2, ""}, {3, 4, 2, 1.5f, false, 2, ""}},
         27, 10, 0, {{1, 12.5}}, {2, 3}, {{1, 12.5}, {2, 25}, {3, 1.5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Taking the fixture down and setting it up by hand gives each case empty databases. The
        // framework still runs its own TearDown after the last one.
        TearDown();
        SetUp();
        forms(c.forms);
        item("A", c.afakulcs, c.nyilvar, c.utolsoftar);
        std::vector<eladasiar_rec> stored;
        for (auto [form, ar] : c.stored) stored.push_back(Price(kWh, "A", form, ar));
        if (!stored.empty()) put(anyag, ELADASIAR, stored);

        Argeneralas g(&session);
        // Init orders the forms into the chain, so they must be stored before it, and the order
        // can be checked before any price is made.
        ASSERT_EQ(g.Init(kWh, 0, 0, 0, anyag), 0);
        EXPECT_EQ(chainOf(g), c.order);
        ASSERT_EQ(g.GenerateCikk("A"), 0);
        // The doubles are compared exactly, so a stored price must be the rounded value itself and
        // not merely close to it.
        EXPECT_EQ(pricesOf("A"), c.expected);
        EXPECT_EQ(g.pricedItems, 1);
        // One price is written for each form in the chain; a hand-entered one is not counted.
        EXPECT_EQ(g.writtenPrices, static_cast<long>(c.order.size()));
    }
}

TEST_F(PricesTest, DefaultDecimalsFromParameters) {
    DBWParam params(&session);
    // With these two values set, the home currency form rounds 10.5555 to 11 and the euro form to
    // 10.556. In the chain cases, where neither is set, both kinds round to two decimals.
    ASSERT_EQ(params.SetParamInt(0, 1, 2, true), 0);
    ASSERT_EQ(params.SetParamInt(3, 1, 3, true), 0);
    forms({{1, kNyilvar, 1, 0, false, 100, ""}, {2, kNyilvar, 1, 0, false, 100, "EUR"}});
    item("A", 27, 10.5555, 0);
    Argeneralas g(&session);
    ASSERT_EQ(g.Init(kWh, 0, 0, 0, anyag), 0);
    ASSERT_EQ(g.GenerateCikk("A"), 0);
    EXPECT_EQ(pricesOf("A"), (Prices{{1, 11}, {2, 10.556}}));
}

TEST_F(PricesTest, FilterBlockedAndMissingStock) {
    forms({{1, kNyilvar, 2, 0, false, 2, ""}, {2, 1, 1, 1, false, 2, ""}});
    item("A", 27, 10, 0);
    item("B", 27, 10, 0, 0x04);  // blocked in the warehouse
    put(anyag, ELADASIAR, std::vector<eladasiar_rec>{Price(kWh, "A", 1, 50), Price(kWh, "B", 1, 50)});
    Argeneralas g(&session);
    // Form 1 is outside the filter, so it is not recomputed: form 2 becomes 50 + 1 = 51 from the
    // stored price, not 2 * 10 + 1 = 21.
    ASSERT_EQ(g.Init(kWh, 2, 0, 0, anyag), 0);  // only form 2: from form 1's stored price
    EXPECT_EQ(chainOf(g), std::vector<int32_t>{2});
    EXPECT_EQ(g.GenerateCikk("A"), 0);
    // A blocked item is passed over with status 0 and keeps its old price, while the unknown item
    // "C" gives 2. Neither is counted below.
    EXPECT_EQ(g.GenerateCikk("B"), 0);
    EXPECT_EQ(g.GenerateCikk("C"), 2);
    EXPECT_EQ(pricesOf("A"), (Prices{{1, 50}, {2, 51}}));
    EXPECT_EQ(pricesOf("B"), (Prices{{1, 50}}));
    EXPECT_EQ(g.pricedItems, 1);
    EXPECT_EQ(g.writtenPrices, 1);
}

// Forms in a circle have no first one to compute. Init refuses the whole set with -100, even when
// form 1 on its own could be priced, and the run passes that status on with the old price and the
// counters untouched.
TEST_F(PricesTest, CircleOfFormsRefused) {
    struct Case {
        const char* what;
        std::vector<Form> forms;
    } cases[] = {
        {"two forms", {{1, 2, 1, 0, false, 2, ""}, {2, 1, 1, 0, false, 2, ""}}},
        {"itself", {{1, kNyilvar, 1, 0, false, 2, ""}, {3, 3, 1, 0, false, 2, ""}}},
        {"three forms behind a sound one",
         {{1, kNyilvar, 1, 0, false, 2, ""}, {2, 4, 1, 0, false, 2, ""}, {3, 2, 1, 0, false, 2, ""},
          {4, 3, 1, 0, false, 2, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        forms(c.forms);
        item("A", 27, 10, 0);
        put(anyag, ELADASIAR, std::vector<eladasiar_rec>{Price(kWh, "A", 1, 5)});
        Argeneralas g(&session);
        EXPECT_EQ(g.Init(kWh, 0, 0, 0, anyag), -100);
        DBWEladasiar run(*svc, &session);
        long items = -1, prices = -1;
        EXPECT_EQ(run.GenerateEladasiarak(&items, &prices, 1, kWh, 0, "", "", "", 0, 0, true), -100);
        EXPECT_EQ(pricesOf("A"), (Prices{{1, 5}}));
        EXPECT_EQ(items, -1);
    }
}

// A generator whose item "B" fails after its prices were stored.
class FailingGenerator : public Argeneralas {
public:
    using Argeneralas::Argeneralas;
    int GenerateCikk(const char* cikkszam) override {
        int s = Argeneralas::GenerateCikk(cikkszam);
        return s == 0 && std::string(cikkszam) == "B" ? -7 : s;
    }
};
// Puts the failing generator into a run through newGenerator(). The inherited constructors do not
// fill s, so it has to be set before the run starts, or the generator gets a null session.
class FailingRun : public DBWEladasiar {
public:
    using DBWEladasiar::DBWEladasiar;
    DKYSession* s = nullptr;

protected:
    std::unique_ptr<Argeneralas> newGenerator() override { return std::make_unique<FailingGenerator>(s); }
};

TEST_F(PricesTest, GenerationRun) {
    forms({{1, kNyilvar, 2, 0, false, 2, ""}, {2, 1, 1, 1, false, 2, ""}});
    item("A", 27, 10, 0);
    item("B", 27, 20, 0);
    item("C", 27, 30, 0);
    // An item without stock must not end the run; it is left out of the counts and gets no price.
    put(anyag, ARUTORZS, std::vector<arutorzs_rec>{Item("N")});  // no stock record: skipped
    put(anyag, ELADASIAR, std::vector<eladasiar_rec>{Price(kWh, "A", 1, 1), Price(kWh, "C", 2, 3)});
    const Prices beforeA{{1, 1}}, beforeC{{2, 3}};

    // the failing item ends the run with its status, and nothing of the run stays
    FailingRun failing(*svc, &session);
    failing.s = &session;
    long items = -1, prices = -1;
    // "A" must be back at its old price of 1 and "B" must have none, although prices were stored
    // for "B" before the failure. The counters keep their -1.
    EXPECT_EQ(failing.GenerateEladasiarak(&items, &prices, 1, kWh, 0, "", "", "", 0, 0, true), -7);
    EXPECT_EQ(pricesOf("A"), beforeA);
    EXPECT_TRUE(pricesOf("B").empty());
    EXPECT_EQ(pricesOf("C"), beforeC);
    EXPECT_EQ(items, -1);

    DBWEladasiar run(*svc, &session);
    // The same data with the ordinary generator: three items with stock and two forms give 6
    // prices. For "A" these are 2 * 10 = 20 and 20 + 1 = 21, replacing the old 1.
    EXPECT_EQ(run.GenerateEladasiarak(&items, &prices, 1, kWh, 0, "", "", "", 0, 0, true), 0);
    EXPECT_EQ(items, 3);
    EXPECT_EQ(prices, 6);
    EXPECT_EQ(pricesOf("A"), (Prices{{1, 20}, {2, 21}}));
    EXPECT_EQ(pricesOf("C"), (Prices{{1, 60}, {2, 61}}));
    EXPECT_TRUE(pricesOf("N").empty());
    EXPECT_EQ(run.GenerateEladasiarak(&items, &prices, 7, kWh, 0, "", "", "", 0, 0, true), 2);
}

TEST_F(PricesTest, RefusedLocks) {
    forms({{1, kNyilvar, 2, 0, false, 2, ""}});
    item("A", 27, 10, 0);
    auto other = otherUser();
    // Generation needs the prices and also the forms in the parameter database, so a lock on
    // either must stop it; deletion is tried against a lock on the prices.
    struct Case {
        RDMDb* db;
        int type;
        int mode;
    } cases[] = {
        {other->openModuleDb(7, 1), ELADASIAR, DBWEladasiar::kGenerate},
        {other->openModuleDb(7, 1), ELADASIAR, DBWEladasiar::kDelete},
        {other->openModuleDb(1, 1), dbrec::param::ARFORMA, DBWEladasiar::kGenerate},
    };
    DBWEladasiar run(*svc, &session);
    for (const Case& c : cases) {
        ASSERT_NE(c.db, nullptr);
        RDMLocks req;
        req.reset(c.db);
        req.add('w', c.type);
        // The lock belongs to another user's session; the run in this session then has to give 5.
        ASSERT_TRUE(c.db->lock(req));
        long items = -1, prices = -1;
        EXPECT_EQ(run.WriteEladasiar(c.mode, &items, &prices, 1, kWh, 0, "", "", "", 0, 0, true), 5) << c.type;
        EXPECT_EQ(items, -1);
        // A refused run must not leave a transaction open, or the next one would start inside it.
        EXPECT_EQ(session.transDepth(), 0);
        // Released in every round, so that the next case meets only its own lock.
        c.db->unlock(req);
    }
    EXPECT_TRUE(pricesOf("A").empty());
}

TEST_F(PricesTest, DeletionRun) {
    forms({{1, kNyilvar, 2, 0, false, 2, ""}});
    item("A", 27, 10, 0);
    item("AB", 27, 10, 0);
    item("B", 27, 10, 0);
    // Form 5 is priced for "A" in both warehouses and for "AB", and "B" has no price at all. That
    // separates the filters on form, item range and warehouse.
    put(anyag, ELADASIAR,
        std::vector<eladasiar_rec>{Price(kWh, "A", 1, 1), Price(kWh, "A", 5, 2), Price(kWh, "A", 9, 3),
                                   Price(2, "A", 5, 4), Price(kWh, "AB", 5, 5)});
    DBWEladasiar run(*svc, &session);
    long items = 0, prices = 0;
    // The cases build on each other. Form 0 means all forms: after form 5 is gone, "A" still has
    // forms 1 and 9, hence 2 prices. With form 0 every item of the range is counted, priced or
    // not, so the last case reports 3 items and 0 prices.
    struct Case {
        int32_t arforma;
        const char* from;
        const char* to;
        long items, prices;
        Prices leftA;
    } cases[] = {
        {5, "A", "B", 2, 2, {{1, 1}, {9, 3}}},  // only A and AB have a price of form 5
        {0, "A", "A", 1, 2, {}},
        {0, "A", "B", 3, 0, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run.DeleteEladasiarak(1, kWh, c.arforma, c.from, c.to, "", 0, &items, &prices, true), 0);
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(prices, c.prices);
        EXPECT_EQ(pricesOf("A"), c.leftA);
    }
    EXPECT_EQ(countOf(anyag, ELADASIAR), 1);  // the other warehouse's price
    // Clears a whole warehouse without naming items or forms, which takes the last price left.
    EXPECT_EQ(run.DeleteRaktarEladasiarak(2, true), 0);
    EXPECT_EQ(countOf(anyag, ELADASIAR), 0);
}

// A price of a price form enters an invoice line in the invoice's currency: a forint price on a
// euro pad at the invoice's rate (1 110 Ft at 401,37 is 2,77 EUR), a euro price on a forint
// invoice at its second currency's rate, a price of the pad's own currency as it is; without the
// rate it needs the price stays empty, never the forint figure taken as euros.
TEST(PriceCurrencyTest, APriceOfAnotherCurrencyEntersAtTheInvoicesRate) {
    // Each case gives the invoice first, then the price and what should enter the line. Forint to
    // euro divides by the rate, 1270 / 401.37 = 3.16, and euro to forint multiplies, 2.85 * 401.37
    // = 1143.90. A price already in the pad's currency is not even rounded: 2.853 stays with
    // decimals set to 2. Dollars on a euro pad have no rate to use, so nothing is entered.
    struct Case {
        const char* what;
        bool foreignPad;
        const char* invoiceCurrency;
        double rate;
        const char* priceCurrency;
        double price;
        int decimals;
        std::optional<double> entered;
    } cases[] = {
        {"forint price, euro pad", true, "EUR", 401.37, "", 1110, 2, 2.77},
        {"forint price named HUF, euro pad", true, "EUR", 401.37, "HUF", 1270, 2, 3.16},
        {"euro price, euro pad", true, "EUR", 401.37, "EUR", 2.853, 2, 2.853},
        {"forint price, forint pad", false, "", 0, "", 1110, 0, 1110},
        {"euro price, forint invoice at its euro rate", false, "EUR", 401.37, "EUR", 2.85, 2, 1143.90},
        {"forint price, euro pad without a rate", true, "EUR", 0, "", 1110, 2, std::nullopt},
        {"euro price, forint invoice without a second currency", false, "", 0, "EUR", 2.85, 2, std::nullopt},
        {"dollar price, euro pad", true, "EUR", 401.37, "USD", 3, 2, std::nullopt},
        {"yen price quoted for 100, forint invoice", false, "JPY", 250, "JPY", 1000, 0, 2500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SzamlaPenznem invoice = SzamlaPenznem::Szamla(c.foreignPad, c.invoiceCurrency, c.rate);
        // The yen rate is for 100 units, so 1000 yen at 250 is 1000 * 250 / 100 = 2500 forints.
        // Without the unit it would be a hundred times more.
        invoice.egysegek = {{"JPY", 100}};
        const std::optional<double> got = invoice.Egysegar(c.price, c.priceCurrency, c.decimals);
        // Must stop the test on a mismatch, because the comparison below reads the expected value
        // whenever a price was returned.
        ASSERT_EQ(got.has_value(), c.entered.has_value());
        if (got) {
            EXPECT_DOUBLE_EQ(*got, *c.entered);
        }
    }
}

}  // namespace
