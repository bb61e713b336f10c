// Master-data operations: collection codes with their mirror partners, the VAT-key list and
// the payment kinds.
#include <algorithm>

#include "torzsadatoktest.h"
#include "tervix/db/datasets/szamla/afakulcscds.h"
#include "tervix/db/records/anyag.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/db/records/param.h"
#include "tervix/db/records/partner.h"
#include "tervix/services/DBWPartner.h"
#include "tervix/services/QzTorzsadatok.h"
#include "tervix/services/dbwframe.h"
#include "tervix/services/servicedb.h"
#include "tests/packedvalue.h"

namespace {

using namespace svctest;
using dbrec::param::GYUJTOKOD;
using dbrec::partner::PARTNER;

// Builds a row from a zeroed record, so fields the tests don't set hold zero. The type decides
// what the operations under test do with the row: 5 ties the code to a partner, while the tests
// use 3 for a plain code without one.
gyujtokod_rec Kod(int tipus, const char* kod, const char* nev) {
    gyujtokod_rec g{};
    g.gyujtotipuskod = tipus;
    SVC_TEXT(g, gyujtokod, kod);
    SVC_TEXT(g, gyujtonev, nev);
    return g;
}

using Torzsadatok = TorzsadatokTest;

// A service yields the database its session already has open, compared here by pointer. Each way
// of having no session yields null instead of failing.
TEST_F(Torzsadatok, ServiceDatabasesAreTheSessionsOpenOnesOrNone) {
    EXPECT_EQ(GetServiceDb(&qz->partner()), module(11));
    EXPECT_EQ(GetServiceDb(&qz->param()), param);
    // The cast gives the null pointer a service type, which the call needs to pick its overload.
    EXPECT_EQ(GetServiceDb(static_cast<const DBWPartner*>(nullptr)), nullptr);
    DBWPartner unattached(nullptr);
    // Unlike the partner service above, this one does go through attaching, but with a null
    // session, so it still ends up without a database.
    DBWParam noSession(nullptr);
    noSession.AttachSession();
    EXPECT_EQ(GetServiceDb(&unattached), nullptr);
    EXPECT_EQ(GetServiceDb(&noSession), nullptr);
}

TEST_F(Torzsadatok, TypeFiveCodesAreMirroredAsActivePartners) {
    // The type 3 row stands between two type 5 rows, so the mirroring must be decided row by row:
    // three codes are stored but only two partners.
    auto rows = CollectOf(GYUJTOKOD, std::vector<gyujtokod_rec>{Kod(5, "P1", "Első Kft."_cp), Kod(3, "G1", "Csoport"),
                                                                Kod(5, "P2", "Második")});
    ASSERT_EQ(qz->CreateGyujtokod(*rows, true), 0);
    EXPECT_EQ(countOf(param, GYUJTOKOD), 3);
    auto partners = all<partner_rec>(module(11), PARTNER);
    ASSERT_EQ(partners.size(), 2u);
    EXPECT_STREQ(partners[0].partnerkod, "P1");
    EXPECT_STREQ(partners[0].partnernev, "Első Kft."_cp);
    EXPECT_EQ(Val(partners[0].aktiv), 1);
    EXPECT_EQ(module(11)->keyFind(dbrec::partner::K_PARTNER_PARTNERNEV, "Második"), 0) << "the name key is stored";

    // a second create of an existing code fails and leaves nothing of the call
    auto again = CollectOf(GYUJTOKOD, std::vector<gyujtokod_rec>{Kod(5, "P3", "Harmadik"), Kod(5, "P1", "Ismét")});
    // P3 is new and comes before the duplicate P1, so it could have been stored by the time P1
    // fails. Counts still at 3 and 2 show that P3 and its partner are undone with the rest of the
    // call.
    EXPECT_NE(qz->CreateGyujtokod(*again, true), 0);
    EXPECT_EQ(countOf(param, GYUJTOKOD), 3);
    EXPECT_EQ(countOf(module(11), PARTNER), 2);
}

TEST_F(Torzsadatok, UpdateRenamesCreatesOrLeavesTheMirror) {
    // P1 starts with a partner and P2, being type 3, without one, so the cases below begin from a
    // single partner.
    auto rows = CollectOf(GYUJTOKOD, std::vector<gyujtokod_rec>{Kod(5, "P1", "Régi"_cp), Kod(3, "P2", "Csoport")});
    ASSERT_EQ(qz->CreateGyujtokod(*rows, true), 0);
    // The cases run in order on the same data, each starting from what the one before left; the
    // partner count goes 1, 1, 2, 2, 2. Reordering them changes the expected values.
    struct Case {
        gyujtokod_rec row;
        const char* regi;
        int partners;
        const char* nev;  // of the partner with the row's code, null: none
    } cases[] = {
        {Kod(5, "P1", "Új"_cp), "P1", 1, "Új"_cp},       // renamed
        {Kod(5, "P1", "Új"_cp), "P1", 1, "Új"_cp},       // the same name: nothing written
        {Kod(5, "P2", "Csoport"), "P2", 2, "Csoport"},   // became type 5: its partner created once
        {Kod(5, "P2", "Csoport"), "P2", 2, "Csoport"},
        {Kod(3, "P1", "Más"_cp), "P1", 2, "Új"_cp},      // not type 5: the partner stays
    };
    for (const Case& c : cases) {
        auto src = CollectOf(GYUJTOKOD, std::vector<gyujtokod_rec>{c.row});
        // The update works on one row, so the store is placed on it first; the create calls are
        // handed a whole set of rows without this step.
        ASSERT_TRUE(src->first());
        EXPECT_EQ(qz->UpdateGyujtokod(*src, c.regi, true), 0) << c.row.gyujtonev;
        EXPECT_EQ(countOf(module(11), PARTNER), c.partners) << c.row.gyujtonev;
        partner_rec p{};
        ASSERT_EQ(module(11)->findRead(dbrec::partner::K_PARTNER_PARTNERKOD, c.row.gyujtokod, &p), 0);
        EXPECT_STREQ(p.partnernev, c.nev);
    }
    // No code XX is stored, so the update reports 2 (not found). Although the row is type 5, no
    // partner may be created for it, and the count stays at 2.
    auto src = CollectOf(GYUJTOKOD, std::vector<gyujtokod_rec>{Kod(5, "XX", "Nincs")});
    ASSERT_TRUE(src->first());
    EXPECT_EQ(qz->UpdateGyujtokod(*src, "XX", true), 2);
    EXPECT_EQ(countOf(module(11), PARTNER), 2);
}

TEST_F(Torzsadatok, DeleteRemovesTheMirrorAndReportsItsFailure) {
    auto rows = CollectOf(GYUJTOKOD, std::vector<gyujtokod_rec>{Kod(5, "P1", "Egy"), Kod(3, "G1", "Csoport")});
    ASSERT_EQ(qz->CreateGyujtokod(*rows, true), 0);
    // G1 never had a partner, and the lack of one doesn't count as a failure.
    EXPECT_EQ(qz->DeleteGyujtokod("G1", true), 0);
    EXPECT_EQ(qz->DeleteGyujtokod("P1", true), 0);
    EXPECT_EQ(countOf(param, GYUJTOKOD), 0);
    EXPECT_EQ(countOf(module(11), PARTNER), 0);
    EXPECT_EQ(qz->DeleteGyujtokod("P1", true), 2);

    // the partner cannot be deleted (another user holds its lock): the result says so and the
    // collection code stays
    ASSERT_EQ(qz->CreateGyujtokod(*rows, true), 0);
    // Kept in a variable so that the result outlives this statement and the delete below meets the
    // held lock.
    auto held = holdWriteLock(11, PARTNER);
    EXPECT_EQ(qz->DeleteGyujtokod("P1", true), 5);
    // Both codes, P1 and G1, and P1's partner are still there: a code and its mirror go together
    // or not at all.
    EXPECT_EQ(countOf(param, GYUJTOKOD), 2);
    EXPECT_EQ(countOf(module(11), PARTNER), 1);
}

// The list is the rates in force on the date, then the fixed special keys, then, if the whole
// table is asked for, a separator and the remaining rates.
TEST_F(Torzsadatok, VatKeysOfTheDateAndOfTheWholeTable) {
    auto entry = [](int32_t ervenyes, double a, double b, double c) {
        afatorzs_rec r{};
        r.ervenyes = ervenyes;
        r.afa1 = a;
        r.afa2 = b;
        r.afa3 = c;
        return r;
    };
    put(biltosys, dbrec::biltosys::AFATORZS,
        std::vector<afatorzs_rec>{entry(20060101, 20, 15, 5), entry(20090701, 25, 18, 5), entry(20120101, 27, 18, 0.004)});
    const std::vector<std::string> special = {"0", "tam", "akk", "aam", "fa", "am", "csm"};
    auto keys = [&](int32_t datum, bool all, int expected) {
        Collect got(0, sizeof(afakulcs_rec));
        EXPECT_EQ(qz->FillAfakulcsok(got, datum, all), expected) << datum;
        std::vector<std::string> out;
        for (size_t i = 0; i < got.rows.size(); ++i) {
            auto r = got.row<afakulcs_rec>(i);
            EXPECT_EQ(r.id, static_cast<int32_t>(i + 1));
            // A rate shows as its code and its value in hundredths of a percent, so 18 % reads
            // 18=1800. Rows whose value is zero, negative or 100000 show by code alone.
            out.push_back(std::string(r.kod) + (r.ertek > 0 && r.ertek != 100000 ? "=" + std::to_string(r.ertek) : ""));
        }
        return out;
    };
    // Puts the special keys between the rates of the date and the rest of the table, as they are
    // expected in each list.
    auto with = [&](std::vector<std::string> head, std::vector<std::string> tail = {}) {
        head.insert(head.end(), special.begin(), special.end());
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // The date precedes the first entry, so no rate applies and the status is 2, yet the special
    // keys are still listed.
    EXPECT_EQ(keys(20050101, false, 2), with({}));
    // The rates come in the order of their code text, not of their size or their place in the
    // entry: 5 stands after 20.
    EXPECT_EQ(keys(20060101, false, 0), with({"15=1500", "20=2000", "5=500"}));
    // The entry in force is the latest one not after the date: 2010-01-01 falls between the
    // entries of 2009-07-01 and 2012-01-01, so the 2009 rates apply.
    EXPECT_EQ(keys(20100101, false, 0), with({"18=1800", "25=2500", "5=500"}));
    // 0.004 % truncates to 0 and gives no row
    EXPECT_EQ(keys(20260101, false, 0), with({"18=1800", "27=2700"}));
    // every other rate once, in table order
    EXPECT_EQ(keys(20100101, true, 2), with({"18=1800", "25=2500", "5=500"}, {"---", "20=2000", "15=1500", "27=2700"}));
    // With no rate in force, every rate goes after the separator. The second 5 and the second 18
    // in the table are dropped as repeats.
    EXPECT_EQ(keys(20050101, true, 2),
              with({}, {"---", "20=2000", "15=1500", "5=500", "25=2500", "18=1800", "27=2700"}));

    Collect got(0, sizeof(afakulcs_rec));
    qz->FillAfakulcsok(got, 20100101, false);
    // Three rates (18, 25, 5) and the key 0 come first, which puts tam at index 4.
    auto tam = got.row<afakulcs_rec>(4);
    EXPECT_STREQ(tam.afaprint, "TAM");
    EXPECT_STREQ(tam.nev, "Tárgyi adómentes"_cp);
    EXPECT_EQ(tam.ertek, -100);
    auto rate = got.row<afakulcs_rec>(0);
    EXPECT_STREQ(rate.afaprint, "18%");
    EXPECT_DOUBLE_EQ(rate.kulcs, 18);
}

// A rule is a pair of item group and price form. Form 1 starts with rules for groups 0, 3 and 4,
// and form 2 with one for group 3.
TEST_F(Torzsadatok, DeletingAGroupRuleKeepsThePriceFormOfEveryGroup) {
    std::vector<arforma_rec> forms;
    for (int32_t kod : {1, 2}) {
        arforma_rec f{};
        f.arformakod = kod;
        forms.push_back(f);
    }
    put(param, dbrec::param::ARFORMA, forms);
    put(module(7), dbrec::anyag::CIKKARFORMA,
        std::vector<cikkarforma_rec>{{0, 1, 0, 1, 0, 1}, {3, 1, 0, 1, 0, 1}, {4, 1, 0, 1, 0, 1}, {3, 2, 0, 1, 0, 1}});
    // Sorted so that the comparison doesn't depend on the order in which the records are read.
    auto rules = [&] {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (const auto& r : all<cikkarforma_rec>(module(7), dbrec::anyag::CIKKARFORMA))
            out.emplace_back(Val(r.cikkcsoportkod), Val(r.arforma));
        std::sort(out.begin(), out.end());
        return out;
    };
    using Rules = std::vector<std::pair<int32_t, int32_t>>;
    // The cases build on one another. In the third, form 1 and its group 0 rule go, taking the
    // forms from 2 to 1, while the rule of group 4 for the same form stays.
    struct Case {
        int32_t csoport, arforma;
        int forms;
        Rules left;
    } cases[] = {
        {3, 1, 2, {{0, 1}, {3, 2}, {4, 1}}},  // the group's rule only
        {3, 1, 2, {{0, 1}, {3, 2}, {4, 1}}},  // neither exists any more: success
        {0, 1, 1, {{3, 2}, {4, 1}}},          // group 0: the price form itself and its group-0 rule
        {9, 7, 1, {{3, 2}, {4, 1}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qz->deleteCikkarforma(c.csoport, c.arforma), 0) << c.csoport << "/" << c.arforma;
        EXPECT_EQ(countOf(param, dbrec::param::ARFORMA), c.forms) << c.csoport << "/" << c.arforma;
        EXPECT_EQ(rules(), c.left) << c.csoport << "/" << c.arforma;
    }
    // With the rules locked by another user the call returns 5 and the rule of group 3 for form 2
    // survives.
    auto held = holdWriteLock(7, dbrec::anyag::CIKKARFORMA);
    EXPECT_EQ(qz->deleteCikkarforma(3, 2), 5);
    EXPECT_EQ(rules(), (Rules{{3, 2}, {4, 1}}));
}

// The status depends on the item alone: a missing stock or price record leaves its store empty but
// the result 0, while an unknown item gives 2.
TEST_F(Torzsadatok, OneItemWithItsStockAndPrice) {
    using namespace dbrec::anyag;
    arutorzs_rec item{};
    SVC_TEXT(item, cikkszam, "C1");
    put(module(7), ARUTORZS, std::vector<arutorzs_rec>{item});
    raktartorzs_rec stock{};
    stock.raktarkod = 2;
    SVC_TEXT(stock, cikkszam, "C1");
    stock.nyilvar = 12.5;
    put(module(7), RAKTARTORZS, std::vector<raktartorzs_rec>{stock});
    eladasiar_rec price{};
    price.raktarkod = 2;
    SVC_TEXT(price, cikkszam, "C1");
    price.arforma = 3;
    price.ar = 99;
    put(module(7), ELADASIAR, std::vector<eladasiar_rec>{price});
    struct Case {
        const char* cikk;
        int32_t raktar, arforma;
        int status;
        size_t items, stocks, prices;
    } cases[] = {
        {"C1", 2, 3, 0, 1, 1, 1},
        {"C1", 2, 4, 0, 1, 1, 0},  // no price of that form
        {"C1", 5, 3, 0, 1, 0, 0},  // not in that warehouse
        {"C2", 2, 3, 2, 0, 0, 0},  // no such item: nothing else is read
    };
    for (const Case& c : cases) {
        Collect items(ARUTORZS, sizeof(arutorzs_rec)), stocks(RAKTARTORZS, sizeof(raktartorzs_rec)),
            prices(ELADASIAR, sizeof(eladasiar_rec));
        EXPECT_EQ(qz->ReadCikkKeszlet(&items, &stocks, &prices, c.cikk, c.raktar, c.arforma), c.status) << c.cikk;
        EXPECT_EQ(items.rows.size(), c.items) << c.cikk << c.raktar << c.arforma;
        EXPECT_EQ(stocks.rows.size(), c.stocks) << c.cikk << c.raktar << c.arforma;
        EXPECT_EQ(prices.rows.size(), c.prices) << c.cikk << c.raktar << c.arforma;
        // Only the cases that expect a price have a first row to look at; the same goes for the
        // stock below.
        if (c.prices) {
            EXPECT_DOUBLE_EQ(prices.row<eladasiar_rec>(0).ar, 99);
        }
        if (c.stocks) {
            EXPECT_DOUBLE_EQ(stocks.row<raktartorzs_rec>(0).nyilvar, 12.5);
        }
    }
    // Each store may be null, and the item is still looked up.
    EXPECT_EQ(qz->ReadCikkKeszlet(nullptr, nullptr, nullptr, "C1", 2, 3), 0);
    auto held = holdWriteLock(7, ELADASIAR);
    // The lock on the prices is needed even when no store asks for them. A refused lock gives -26
    // here, not the 5 of the deletions.
    EXPECT_EQ(qz->ReadCikkKeszlet(nullptr, nullptr, nullptr, "C1", 2, 3), -26);
}

TEST_F(Torzsadatok, PaymentKinds) {
    Collect got(0, sizeof(dbw::CodeListRow));
    EXPECT_EQ(qz->ListFizetesiModFajtak(got), 0);
    // Each row is compared as its code and name joined by a space, so the codes 0 to 3 and their
    // order are checked too.
    EXPECT_EQ(CodeRows(got), (std::vector<std::string>{"0 Átutalás"_cp, "1 Készpénzes"_cp, "2 Bankkártyás"_cp,
                                                        "3 Utánvét"_cp}));
    EXPECT_EQ(qz->NoOp(), 0);
}

}  // namespace
