// Recording invoice settlements: payment documents with their line and settlement, numbered
// after the register's last document and the invoice's last settlement; corrections, take-backs
// and range deletions with the register's closing balance following each; refused locks and a
// failing row that leaves nothing of the call.
#include <string>
#include <vector>

#include "penzugytest.h"
#include "tervix/db/datasets/penzugy/kiegyenlitescds.h"
#include "tervix/db/records/penzugy.h"
#include "tervix/db/records/szamla.h"
#include "tervix/services/DBWPenzugy.h"
#include "tervix/services/dbwframe.h"
#include "tervix/services/dbwkeys.h"
#include "tests/packedvalue.h"

namespace {

using namespace svctest;
using namespace dbrec::penzugy;

// Builds one payment as the insert and correction calls take it. One date serves as both issue and
// completion date, and the currency is HUF at rate 1, so the forint and currency amounts of a
// settlement must agree. The invoice is not part of the row: insert() passes its serial
// separately.
kiegyenlites_rec Row(double ertek, const char* szam = "B-1", int32_t kiallitva = 20260310) {
    kiegyenlites_rec k{};
    SVC_TEXT(k, bizonylatszam, szam);
    k.kiallitva = kiallitva;
    k.teljesitve = kiallitva;
    SVC_TEXT(k, vevokod, "AB001");
    SVC_TEXT(k, mnbkod, "HUF");
    k.arfolyam = 1;
    k.ertek = ertek;
    SVC_TEXT(k, szoveg, "Kiegyenlítés");
    SVC_TEXT(k, gyujtokod, "GY1");
    return k;
}

class SettlementWrites : public FinanceService {
protected:
    void SetUp() override {
        FinanceService::SetUp();
        // An ASSERT that fails in the base SetUp only leaves that function, so the check must be
        // repeated here before session and the databases are used.
        if (HasFatalFailure()) return;
        svc = std::make_unique<DBWPenzugy>(&session);
        // register {8, 3} holds documents 1 to 4 (codes 1 to 4) and a balance of 1000
        std::vector<bizonylatfej_rec> old;
        // These heads have value 0 and no lines. With serial and code both ending at 4, the first
        // payment of a test must get 5 for each.
        for (int32_t s = 1; s <= 4; ++s) old.push_back(Head(8, 3, s));
        put(finance, BIZONYLATFEJ, old);
        // No register row was put before, so the call has to create it with the 1000 that the
        // balance checks start from.
        ASSERT_EQ(svc->UpdateBizonylatZaroegyenleg(8, 3, 1000, true), 0);
        // Only invoice 17 of pad 3 gets a header, worth 100000. The range deletion test settles
        // invoices 20 to 24, for which none is put.
        szamlafej_rec f{};
        f.allomanyjelleg = 1;
        f.allomanykod = 3;
        f.tetelszam = 17;
        f.ertek = 100000;
        put(invoices, dbrec::szamla::SZAMLAFEJ, std::vector<szamlafej_rec>{f});
    }
    void TearDown() override {
        // The service was given the session's address, so it goes before the base fixture is taken
        // down.
        svc.reset();
        ModuleServiceTest::TearDown();
    }
    // Settles an invoice of pad 3 with all the rows in a single call and returns its status. The
    // two output pointers may stay null when a test does not need the last serial and settlement
    // number.
    int insert(std::vector<kiegyenlites_rec> rows, int32_t* serial = nullptr, int32_t* number = nullptr,
               int32_t invoice = 17) {
        auto store = CollectOf<kiegyenlites_rec>(0, rows);
        return svc->InsertSzamlaKiegyenlites(*store, 3, invoice, serial, number, true);
    }
    // Reads the balance from the stored register row. A missing row fails the expectation and then
    // gives 0, since r starts zeroed.
    double balance(int32_t reg = 3) {
        dbw::Long2 key{8, reg};
        bizadatbazis_rec r{};
        EXPECT_EQ(finance->findRead(K_BIZADATBAZIS_AZON, &key, &r), 0);
        return r.egyenleg;
    }
    // The status of the sum is dropped, so a test using this compares the amount only.
    double paid(int32_t invoice = 17) {
        double p = 0, p2 = 0;
        char currency[5];
        int32_t latest = 0;
        svc->SumSzamlaKiegyenlites(p, currency, p2, latest, 1, 3, invoice, true);
        return p;
    }
    // Payment documents of register {8, 3}: "serial:code:value" for each, in serial order.
    std::vector<std::string> documents() {
        std::vector<std::string> out;
        bizonylatfej_rec h;
        // Walking by key gives serial order whatever the order of storage; a status other than 0
        // ends the loop.
        for (int s = finance->keyFirst(K_BIZONYLATFEJ_AZON); s == 0; s = finance->keyNext(K_BIZONYLATFEJ_AZON)) {
            EXPECT_EQ(finance->recRead(h), 0);
            // Hides the four documents put by SetUp. A test that must know whether those survived
            // counts the BIZONYLATFEJ records instead.
            if (h.tetelszam > 4)
                out.push_back(std::to_string(h.tetelszam) + ":" + std::to_string(h.bizonylatkod) + ":" +
                              std::to_string(static_cast<int>(h.ertek)));
        }
        return out;
    }
    // Settlements: "invoice/number>document:value"; lines: "document>invoice/number:value".
    std::vector<std::string> settlements() {
        std::vector<std::string> out;
        kivezetes_rec k;
        // The key orders by invoice and then by settlement number, so 17/1 comes before 17/2 in
        // the expected lists.
        for (int s = finance->keyFirst(K_KIVEZETES_AZON); s == 0; s = finance->keyNext(K_KIVEZETES_AZON)) {
            EXPECT_EQ(finance->recRead(k), 0);
            // At rate 1 both amounts of a settlement must be the same, after a correction too.
            EXPECT_EQ(Val(k.ft_ertek), Val(k.dev_ertek));
            out.push_back(std::to_string(k.szamlasorszam) + "/" + std::to_string(k.kivezeteskod) + ">" +
                          std::to_string(k.tetelszam) + ":" + std::to_string(static_cast<int>(k.ft_ertek)));
        }
        return out;
    }
    std::vector<std::string> lines() {
        std::vector<std::string> out;
        bizonylattetel_rec l;
        // The walk goes by record and not by key, so the expected lists follow the order in which
        // the lines are stored.
        for (int s = finance->recFirst(BIZONYLATTETEL); s == 0; s = finance->recNext()) {
            EXPECT_EQ(finance->recRead(l), 0);
            // A payment document has exactly one line. Its ellentetelszam holds the invoice serial
            // and its ellensorkiegy the settlement number, which ties the line to the settlement
            // listed above.
            EXPECT_EQ(Val(l.tetelsorszam), 1);
            out.push_back(std::to_string(l.tetelszam) + ">" + std::to_string(l.ellentetelszam) + "/" +
                          std::to_string(l.ellensorkiegy) + ":" + std::to_string(static_cast<int>(l.ft_alap)));
        }
        return out;
    }
    using V = std::vector<std::string>;
    std::unique_ptr<DBWPenzugy> svc;
};

TEST_F(SettlementWrites, PaymentsAreNumberedAndTheBalanceFollows) {
    int32_t serial = 0, number = 0;
    // The last document is 4 and invoice 17 has no settlement yet, hence serial 5 and number 1.
    // The balance goes from 1000 to 41000.
    ASSERT_EQ(insert({Row(40000)}, &serial, &number), 0);
    EXPECT_EQ(serial, 5);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(documents(), (V{"5:5:40000"}));
    EXPECT_EQ(lines(), (V{"5>17/1:40000"}));
    EXPECT_EQ(settlements(), (V{"17/1>5:40000"}));
    EXPECT_EQ(balance(), 41000);
    EXPECT_EQ(paid(), 40000) << "60000 is left to pay";

    // two rows of one call: documents and settlements of their own, one after the other
    ASSERT_EQ(insert({Row(10000, "B-2"), Row(5000, "B-3")}, &serial, &number), 0);
    EXPECT_EQ(serial, 7);
    EXPECT_EQ(number, 3);
    EXPECT_EQ(documents(), (V{"5:5:40000", "6:6:10000", "7:7:5000"}));
    EXPECT_EQ(settlements(), (V{"17/1>5:40000", "17/2>6:10000", "17/3>7:5000"}));
    EXPECT_EQ(balance(), 56000);
    EXPECT_EQ(paid(), 55000);

    bizonylatfej_rec h{};
    dbw::Long3 key{8, 3, 6};
    ASSERT_EQ(finance->findRead(K_BIZONYLATFEJ_AZON, &key, &h), 0);
    EXPECT_STREQ(h.bizonylatszam, "B-2");
    EXPECT_STREQ(h.partnerkod, "AB001");
    EXPECT_STREQ(h.gyujtokod, "GY1");
    EXPECT_EQ(Val(h.mozgasiranykod), 1);
    EXPECT_EQ(Val(h.fizhatarido), 0);

    // a correction from 40000 to 45000 adds 5000
    auto fixed = CollectOf<kiegyenlites_rec>(0, {Row(45000, "B-1k", 20260311)});
    // The payment is found by its document serial 5. Document, line and settlement all take the
    // new value, while the balance moves only by the difference, from 56000 to 61000.
    ASSERT_EQ(svc->UpdateSzamlaKiegyenlites(*fixed, 3, 5, true), 0);
    EXPECT_EQ(documents(), (V{"5:5:45000", "6:6:10000", "7:7:5000"}));
    EXPECT_EQ(lines(), (V{"5>17/1:45000", "6>17/2:10000", "7>17/3:5000"}));
    EXPECT_EQ(settlements(), (V{"17/1>5:45000", "17/2>6:10000", "17/3>7:5000"}));
    EXPECT_EQ(balance(), 61000);
    // The assignment yields key itself, so its address stays valid for the lookup.
    ASSERT_EQ(finance->findRead(K_BIZONYLATFEJ_AZON, &(key = dbw::Long3{8, 3, 5}), &h), 0);
    EXPECT_STREQ(h.bizonylatszam, "B-1k");
    EXPECT_EQ(Val(h.kiallitva), 20260311);
    // Serial 99 has no document at all, while serial 1 exists but was put without a line; the two
    // give different statuses and neither touches the balance.
    EXPECT_EQ(svc->UpdateSzamlaKiegyenlites(*fixed, 3, 99, true), dbw::kNotFound);
    EXPECT_EQ(svc->UpdateSzamlaKiegyenlites(*fixed, 3, 1, true), dbw::kEndOfSet) << "a document without a line";
    EXPECT_EQ(balance(), 61000);

    // taking back settlement 2 removes it and its document only, and its value from the balance
    ASSERT_EQ(svc->DeleteSzamlaKivezetes(3, 17, 2, true), 0);
    EXPECT_EQ(documents(), (V{"5:5:45000", "7:7:5000"}));
    EXPECT_EQ(lines(), (V{"5>17/1:45000", "7>17/3:5000"}));
    EXPECT_EQ(settlements(), (V{"17/1>5:45000", "17/3>7:5000"}));
    EXPECT_EQ(balance(), 51000);
    EXPECT_EQ(paid(), 50000);
    // Repeating the deletion succeeds, but must not subtract the 10000 a second time.
    EXPECT_EQ(svc->DeleteSzamlaKivezetes(3, 17, 2, true), 0) << "already gone";
    EXPECT_EQ(balance(), 51000);
    // the next payment still comes after the highest number
    ASSERT_EQ(insert({Row(1)}, &serial, &number), 0);
    EXPECT_EQ(serial, 8);
    EXPECT_EQ(number, 4);
}

TEST_F(SettlementWrites, RangeDeletionTakesExactlyTheDocumentsOfTheRange) {
    // Each payment settles another invoice, so each settlement has number 1. The values add up to
    // 1500 on top of the opening 1000.
    for (int i = 0; i < 5; ++i) ASSERT_EQ(insert({Row(100 * (i + 1))}, nullptr, nullptr, 20 + i), 0);
    ASSERT_EQ(documents(), (V{"5:5:100", "6:6:200", "7:7:300", "8:8:400", "9:9:500"}));
    ASSERT_EQ(balance(), 2500);

    // Both ends belong to the range: 200, 300 and 400 go, and 2500 falls by 900 to 1600.
    ASSERT_EQ(svc->DeleteSzamlaKiegyenlites(3, 6, 8, true), 0);
    EXPECT_EQ(documents(), (V{"5:5:100", "9:9:500"}));
    EXPECT_EQ(lines(), (V{"5>20/1:100", "9>24/1:500"}));
    EXPECT_EQ(settlements(), (V{"20/1>5:100", "24/1>9:500"}));
    EXPECT_EQ(balance(), 1600);

    // the last serial 0: from the first serial on; the older documents without lines go too
    ASSERT_EQ(svc->DeleteSzamlaKiegyenlites(3, 4, 0, true), 0);
    EXPECT_TRUE(documents().empty());
    EXPECT_TRUE(settlements().empty());
    EXPECT_TRUE(lines().empty());
    // Serial 4 went with the range and 1 to 3 remain. Its value was 0, so the balance loses only
    // the 100 and 500 of the two payments and is back at 1000.
    EXPECT_EQ(countOf(finance, BIZONYLATFEJ), 3);
    EXPECT_EQ(balance(), 1000);
}

// The closing balance is the settlements' running total: rewriting the register's other fields
// (a row prepared with the name only, or a copy read before another user's payment) keeps it.
TEST_F(SettlementWrites, RewritingTheRegisterKeepsItsClosingBalance) {
    bizadatbazis_rec stale{};
    dbw::Long2 key{8, 3};
    // Read before the payment, so this copy still carries 1000 while the stored balance becomes
    // 41000.
    ASSERT_EQ(finance->findRead(K_BIZADATBAZIS_AZON, &key, &stale), 0);
    ASSERT_EQ(insert({Row(40000)}), 0);
    ASSERT_EQ(balance(), 41000);

    bizadatbazis_rec prepared{};
    prepared.bizjellegkod = 8;
    prepared.bizadatbaziskod = 3;
    SVC_TEXT(prepared, nev, "Uj nev");
    SVC_TEXT(stale, nev, "Masik nev");
    // Storing the rows as they are would set the balance to 0 with the first and to 1000 with the
    // second. The name must change and 41000 must stay.
    for (const bizadatbazis_rec& row : {prepared, stale}) {
        auto store = CollectOf<bizadatbazis_rec>(BIZADATBAZIS, {row});
        ASSERT_EQ(svc->WriteAllomany(*store, true), 0);
        bizadatbazis_rec r{};
        ASSERT_EQ(finance->findRead(K_BIZADATBAZIS_AZON, &key, &r), 0);
        EXPECT_STREQ(r.nev, row.nev);
        EXPECT_EQ(Val(r.egyenleg), 41000) << row.nev;
    }
    // a register that is not there yet is created as given
    bizadatbazis_rec fresh = prepared;
    // Register 4 has no stored balance to keep, so the 250 of the given row counts.
    fresh.bizadatbaziskod = 4;
    fresh.egyenleg = 250;
    auto store = CollectOf<bizadatbazis_rec>(BIZADATBAZIS, {fresh});
    ASSERT_EQ(svc->WriteAllomany(*store, true), 0);
    EXPECT_EQ(balance(4), 250);
}

TEST_F(SettlementWrites, AFailingRowOrARefusedLockLeavesNothing) {
    // a stray line where the second payment's line would go
    bizonylattetel_rec stray{};
    stray.bizjellegkod = 8;
    stray.bizadatbaziskod = 3;
    stray.tetelszam = 6;
    stray.tetelsorszam = 1;
    put(finance, BIZONYLATTETEL, std::vector<bizonylattetel_rec>{stray});
    int32_t serial = -1;
    EXPECT_NE(insert({Row(100), Row(200)}, &serial), 0);
    EXPECT_EQ(serial, -1);
    EXPECT_TRUE(documents().empty());
    EXPECT_TRUE(settlements().empty());
    EXPECT_EQ(balance(), 1000);

    // A lock held on any one of the three record types must refuse all four writes. The correction
    // of document 1 and the take-back of settlement 17/1 have nothing to work on, yet the refusal
    // is what they report.
    for (int type : {BIZONYLATFEJ, KIVEZETES, BIZADATBAZIS}) {
        // The lock lives as long as held, so it is released at the end of each round, before the
        // next type is locked.
        auto held = holdWriteLock(2, type);
        EXPECT_EQ(insert({Row(100)}), dbw::kLockRefused) << type;
        auto row = CollectOf<kiegyenlites_rec>(0, {Row(1)});
        EXPECT_EQ(svc->UpdateSzamlaKiegyenlites(*row, 3, 1, true), dbw::kLockRefused);
        EXPECT_EQ(svc->DeleteSzamlaKiegyenlites(3, 1, 0, true), dbw::kLockRefused);
        EXPECT_EQ(svc->DeleteSzamlaKivezetes(3, 17, 1, true), dbw::kLockRefused);
    }
    EXPECT_EQ(countOf(finance, BIZONYLATFEJ), 4);
    EXPECT_EQ(balance(), 1000);
}

}  // namespace
