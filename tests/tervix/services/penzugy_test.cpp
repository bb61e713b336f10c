// The finance service: register ids and closing balances, the document-header search modes
// (the count back from the last serial included), and the settlement reads: the settlement
// search with its customers, the settlements of one invoice and the paid total of one invoice.
#include <cmath>
#include <string>
#include <vector>

#include "penzugytest.h"
#include "tervix/db/datasets/penzugy/kiegyenlitescds.h"
#include "tervix/db/records/param.h"
#include "tervix/db/records/penzugy.h"
#include "tervix/db/records/szamla.h"
#include "tervix/services/DBWPenzugy.h"
#include "tervix/services/dbwkeys.h"
#include "tests/packedvalue.h"

namespace {

using namespace svctest;
using namespace dbrec::penzugy;

// In the SVC_TEXT line the first nev names the field and the second the parameter. The balance
// stays 0, and an id of 0 is what the tests give when the service is to choose one.
bizadatbazis_rec Register(int32_t kind, int32_t id, const char* nev) {
    bizadatbazis_rec r{};
    r.bizjellegkod = kind;
    r.bizadatbaziskod = id;
    SVC_TEXT(r, nev, nev);
    return r;
}

// The invoice number is made of pad and serial, as "1/10", and the name of the customer code plus
// " Kft", so expected texts can be worked out from the arguments. The number is cut at 16
// characters if it is longer.
szamlafej_rec Invoice(int32_t pad, int32_t serial, const char* vevo, double ertek) {
    szamlafej_rec f{};
    f.allomanyjelleg = 1;
    f.allomanykod = pad;
    f.tetelszam = serial;
    char number[17];
    std::snprintf(number, sizeof number, "%d/%d", pad, serial);
    SVC_TEXT(f, szamlaszam, number);
    SVC_TEXT(f, vevokod, vevo);
    SVC_TEXT(f, vevonev, (std::string(vevo) + " Kft").c_str());
    SVC_TEXT(f, partnerkod, vevo);
    f.ertek = ertek;
    return f;
}

// Ties invoice {1, pad, serial} to document {8, pad, docSerial}. Only the settlement is built, not
// the document it points to, so a test can leave that document out.
kivezetes_rec Settlement(int32_t pad, int32_t serial, int32_t n, int32_t docSerial, double value) {
    kivezetes_rec k{};
    k.szamlajelleg = 1;
    k.szamlaallomany = pad;
    k.szamlasorszam = serial;
    k.kivezeteskod = n;
    k.ft_ertek = value;
    k.dev_ertek = value;
    k.bizjellegkod = 8;
    k.bizadatbaziskod = pad;
    k.tetelszam = docSerial;
    return k;
}

// Keeps the order in which the rows arrived, so comparing with an expected list checks the order
// as well as the content.
std::vector<int32_t> Serials(const Collect& c) {
    std::vector<int32_t> out;
    for (size_t i = 0; i < c.rows.size(); ++i) out.push_back(Val(c.row<bizonylatfej_rec>(i).tetelszam));
    return out;
}

// Both ends are included; a from above to gives an empty list.
std::vector<int32_t> Range(int32_t from, int32_t to) {
    std::vector<int32_t> out;
    for (int32_t i = from; i <= to; ++i) out.push_back(i);
    return out;
}


TEST_F(FinanceService, RegisterIdsAndClosingBalance) {
    DBWPenzugy svc(&session);
    // The record itself goes in with id 0, and the wanted id travels in the variable that also
    // brings back the one given: 0 lets the service choose, 5 asks for that id.
    auto insert = [&](int32_t kind, int32_t want, const char* nev) {
        auto store = CollectOf(BIZADATBAZIS, std::vector<bizadatbazis_rec>{Register(kind, 0, nev)});
        int32_t id = want;
        EXPECT_EQ(svc.InsertAllomany(*store, &id, true), 0);
        return id;
    };
    EXPECT_EQ(insert(8, 0, "Elso"), 1);
    EXPECT_EQ(insert(8, 5, "Otodik"), 5);
    EXPECT_EQ(insert(8, 0, "Utana"), 6) << "the highest id plus 1, whatever lies unused between";
    // Ids are counted within a kind, so the 6 just reached in kind 8 has no effect on kind 3.
    EXPECT_EQ(insert(3, 0, "Masik fajta"), 1);
    Collect kind8(BIZADATBAZIS, sizeof(bizadatbazis_rec)), every(BIZADATBAZIS, sizeof(bizadatbazis_rec));
    ASSERT_EQ(svc.ReadBizadatbazisok(kind8, 8, true), 0);
    EXPECT_EQ(kind8.rows.size(), 3u);
    // Kind 0 reads every kind: the three registers of kind 8 and the one of kind 3.
    ASSERT_EQ(svc.ReadBizadatbazisok(every, 0, true), 0);
    EXPECT_EQ(every.rows.size(), 4u);

    // Writing renames register 5 in place and creates the missing register 9, so the count goes
    // from 4 to 5 and not to 6.
    auto rewrite = CollectOf(BIZADATBAZIS, std::vector<bizadatbazis_rec>{Register(8, 5, "Atnevezett")});
    ASSERT_EQ(svc.WriteAllomany(*rewrite, true), 0);
    auto created = CollectOf(BIZADATBAZIS, std::vector<bizadatbazis_rec>{Register(8, 9, "Uj")});
    ASSERT_EQ(svc.WriteAllomany(*created, true), 0);
    bizadatbazis_rec r{};
    dbw::Long2 key{8, 5};
    ASSERT_EQ(finance->findRead(K_BIZADATBAZIS_AZON, &key, &r), 0);
    EXPECT_STREQ(r.nev, "Atnevezett");
    EXPECT_EQ(countOf(finance, BIZADATBAZIS), 5);

    // Register 20 does not exist, so the first call creates it. The amounts are added to the
    // balance and do not replace it: 1500.5 - 500.5 = 1000.
    ASSERT_EQ(svc.UpdateBizonylatZaroegyenleg(8, 20, 1500.5, true), 0);
    ASSERT_EQ(svc.UpdateBizonylatZaroegyenleg(8, 20, -500.5, true), 0);
    key = {8, 20};
    ASSERT_EQ(finance->findRead(K_BIZADATBAZIS_AZON, &key, &r), 0);
    EXPECT_DOUBLE_EQ(r.egyenleg, 1000.0);
}

TEST_F(FinanceService, DocumentSearchModes) {
    std::vector<bizonylatfej_rec> heads;
    for (int32_t i = 1; i <= 120; ++i) heads.push_back(Head(8, 1, i));
    // The second register reuses serials 1 to 3, so a search that ignored the register would
    // return them twice.
    for (int32_t i = 1; i <= 3; ++i) heads.push_back(Head(8, 2, i));
    put(finance, BIZONYLATFEJ, heads);
    DBWPenzugy svc(&session);
    std::vector<int32_t> odd;
    // Head() gives the odd serials the partner AB001 and the even ones CD001, so the partner
    // prefix "AB" must find exactly these.
    for (int32_t i = 1; i <= 120; i += 2) odd.push_back(i);
    // In mode 30 a negative number counts back from the last serial: -50 with 120 documents starts
    // at 120 - 50 + 1 = 71, and -500 stops at 1. In mode 37 the text is a date: Head() moves to
    // the next month after 28 serials, so serial 113 is the first of 20260501. The quotes in mode
    // 32 are plain text that no partner code matches. An unknown mode gives 2 and no rows.
    struct Case {
        int mode;
        const char* text;
        int result;
        std::vector<int32_t> serials;
    } cases[] = {
        {30, "", 0, Range(1, 120)},
        {30, nullptr, 0, Range(1, 120)},
        {30, "-50", 0, Range(71, 120)},
        {30, "-500", 0, Range(1, 120)},
        {30, "100", 0, Range(100, 120)},
        {30, "abc", 0, Range(1, 120)},
        // eleven characters: only "SZ-000" is compared, as a prefix
        {35, "SZ-0001zzzz", 0, Range(1, 9)},
        {35, "SZ-01", 0, Range(100, 120)},
        {32, "AB", 0, odd},
        {32, "' OR ''='", 0, {}},
        {37, "20260501", 0, Range(113, 120)},
        {99, "1", 2, {}},
    };
    for (const Case& c : cases) {
        // A new store for each case, so rows of an earlier search cannot slip into the comparison.
        Collect got(BIZONYLATFEJ, sizeof(bizonylatfej_rec));
        // The null text is replaced before printing, since a null char pointer must not be sent to
        // a stream.
        EXPECT_EQ(svc.SelectBizonylatfej(got, c.mode, 8, 1, c.text, true), c.result) << c.mode << " " << (c.text ? c.text : "null");
        EXPECT_EQ(Serials(got), c.serials) << c.mode << " " << (c.text ? c.text : "null");
    }
    // a register with no document: counting back starts from 1
    Collect none(BIZONYLATFEJ, sizeof(bizonylatfej_rec));
    EXPECT_EQ(svc.SelectBizonylatfej(none, 30, 8, 7, "-50", true), 0);
    EXPECT_TRUE(none.rows.empty());

    // The -1 values show that both outputs are really written. An empty register is no error: it
    // gives status 0 and zeros, replacing the 120 left by the call before.
    int32_t lastSerial = -1, lastCode = -1;
    ASSERT_EQ(svc.LastBizonylatSorszam(lastSerial, 8, 1, lastCode, 1, true), 0);
    EXPECT_EQ(lastSerial, 120);
    EXPECT_EQ(lastCode, 120);
    ASSERT_EQ(svc.LastBizonylatSorszam(lastSerial, 8, 7, lastCode, 1, true), 0);
    EXPECT_EQ(lastSerial, 0);
    EXPECT_EQ(lastCode, 0);
}

TEST_F(FinanceService, SettlementSearchGivesEveryPaymentAndEachCustomerOnce) {
    put(invoices, dbrec::szamla::SZAMLAFEJ,
        std::vector<szamlafej_rec>{Invoice(1, 10, "V1", 100), Invoice(1, 11, "V1", 200), Invoice(1, 12, "V2", 50)});
    payment(1, 1, 100, 10);
    payment(1, 2, 150, 11);
    payment(1, 3, 50, 12);
    payment(1, 4, 20, 99);  // its invoice no longer exists
    DBWPenzugy svc(&session);
    Collect rows(0, sizeof(kiegyenlites_rec)), customers(dbrec::param::GYUJTOKOD, sizeof(gyujtokod_rec));
    // Mode 30 with an empty text takes all documents of the register, in serial order, so row 3 is
    // the payment of the missing invoice 99.
    ASSERT_EQ(svc.ReadKiegyenlitesek(rows, customers, 30, 8, 1, "", true), 0);
    ASSERT_EQ(rows.rows.size(), 4u);
    kiegyenlites_rec orphan = rows.row<kiegyenlites_rec>(3);
    // The fields taken from the invoice stay empty, but the payment is still listed with its
    // line's invoice serial and amount.
    EXPECT_EQ(orphan.szamlasorszam, 0);
    EXPECT_STREQ(orphan.szamlaszam, "");
    EXPECT_EQ(orphan.ellentetelszam, 99);
    EXPECT_DOUBLE_EQ(orphan.ft_alap, 20);
    EXPECT_EQ(rows.row<kiegyenlites_rec>(1).szamlasorszam, 11);
    // The value shown is the invoice's own 200, not the 150 paid on it.
    EXPECT_DOUBLE_EQ(rows.row<kiegyenlites_rec>(1).szamlaertek, 200);
    std::vector<std::string> codes;
    for (size_t i = 0; i < customers.rows.size(); ++i) codes.push_back(customers.row<gyujtokod_rec>(i).gyujtokod);
    // V1 has two paid invoices and appears once. The payment without an invoice adds no customer.
    EXPECT_EQ(codes, (std::vector<std::string>{"V1", "V2"}));
}

TEST_F(FinanceService, SettlementsOfOneInvoice) {
    put(invoices, dbrec::szamla::SZAMLAFEJ, std::vector<szamlafej_rec>{Invoice(1, 10, "V1", 100)});
    payment(1, 1, 60, 10);
    payment(1, 2, 40, 10);
    // payment() writes only the document and its line, so the settlements that lead from the
    // invoice to them are put separately.
    put(finance, KIVEZETES, std::vector<kivezetes_rec>{Settlement(1, 10, 1, 1, 60), Settlement(1, 10, 2, 2, 40)});
    DBWPenzugy svc(&session);
    Collect rows(0, sizeof(kiegyenlites_rec));
    ASSERT_EQ(svc.ReadSzamlaKiegyenlitesek(rows, 1, 10, true), 0);
    ASSERT_EQ(rows.rows.size(), 2u);
    kiegyenlites_rec second = rows.row<kiegyenlites_rec>(1);
    // The id is the row's position counted from 0, while the settlement number counts from 1.
    EXPECT_EQ(second.id, 1);
    EXPECT_EQ(second.kivezeteskod, 2);
    EXPECT_EQ(second.tetelszam, 2);
    EXPECT_STREQ(second.bizonylatszam, "SZ-0002");
    // The completion date comes from the line's sordatum; the document itself was issued on
    // 20260102.
    EXPECT_EQ(second.teljesitve, 20260315);
    EXPECT_DOUBLE_EQ(second.ertek, 40);
    EXPECT_STREQ(second.szamlaszam, "1/10");
    EXPECT_STREQ(second.vevokod, "CD001");  // the settling document's partner
    Collect none(0, sizeof(kiegyenlites_rec));
    // Invoice 77 does not exist, which is reported as 2 and not as an empty list.
    EXPECT_EQ(svc.ReadSzamlaKiegyenlitesek(none, 1, 77, true), 2);
}

// The paid total counts every settlement whose document exists; one whose document is missing
// is left out and the walk goes on.
TEST_F(FinanceService, PaidTotalOfOneInvoice) {
    put(invoices, dbrec::szamla::SZAMLAFEJ,
        std::vector<szamlafej_rec>{Invoice(1, 10, "V1", 100), Invoice(1, 11, "V1", 100), Invoice(1, 12, "V1", 100),
                                   Invoice(1, 13, "V1", 100)});
    // Document 50 is left out on purpose, as the first settlement of invoice 11 points to it.
    put(finance, BIZONYLATFEJ, std::vector<bizonylatfej_rec>{Head(8, 1, 1, 60), Head(8, 1, 2, 39.995), Head(8, 1, 3, 30),
                                                            Head(8, 1, 4, 99.98)});
    put(finance, KIVEZETES,
        std::vector<kivezetes_rec>{Settlement(1, 10, 1, 1, 60), Settlement(1, 10, 2, 2, 39.995),
                                   // the document of the first settlement of invoice 11 is missing
                                   Settlement(1, 11, 1, 50, 10), Settlement(1, 11, 2, 3, 30),
                                   Settlement(1, 13, 1, 4, 99.98)});
    DBWPenzugy svc(&session);
    // Invoice 10 is paid with 60 + 39.995 = 99.995, and the 0.005 left is within the tolerance, so
    // it counts as settled. Invoice 13 lacks 0.02 and stays open. Invoice 11 counts only the 30
    // whose document exists. Invoice 12 has no settlements and succeeds with 0, while 14 has no
    // header and gives 2.
    struct Case {
        int32_t serial;
        int result;
        double paid;
        const char* currency;
        bool open;  // more than 0.01 still to pay on 100
    } cases[] = {
        {10, 0, 99.995, "HUF", false},
        {11, 0, 30, "HUF", true},
        {12, 0, 0, "", true},
        {13, 0, 99.98, "HUF", true},
        {14, 2, 0, "", true},
    };
    for (const Case& c : cases) {
        // Starting values that no case expects show that each output is overwritten, even when the
        // invoice is not found.
        double paid = -1, paid2 = -1;
        char currency[5] = "x";
        int32_t latest = -1;
        EXPECT_EQ(svc.SumSzamlaKiegyenlites(paid, currency, paid2, latest, 1, 1, c.serial, true), c.result) << c.serial;
        EXPECT_NEAR(paid, c.paid, 1e-9) << c.serial;
        EXPECT_NEAR(paid2, c.paid, 1e-9) << c.serial;
        EXPECT_STREQ(currency, c.currency) << c.serial;
        EXPECT_EQ(std::abs(100 - paid) > 0.01, c.open) << c.serial;
        if (c.paid == 0) {
            EXPECT_EQ(latest, 0) << c.serial;
        }
    }
    double paid, paid2;
    char currency[5];
    int32_t latest;
    ASSERT_EQ(svc.SumSzamlaKiegyenlites(paid, currency, paid2, latest, 1, 1, 10, false), 0);
    // The later of the two settling documents counts: document 2 is dated 20260102 and document 1
    // 20260101.
    EXPECT_EQ(latest, Val(Head(8, 1, 2).kiallitva));
}

TEST_F(FinanceService, RefusedReadLockGivesFiveAndNoDatabaseMinusFour) {
    put(invoices, dbrec::szamla::SZAMLAFEJ, std::vector<szamlafej_rec>{Invoice(1, 10, "V1", 100)});
    // The lock is on the document headers only, yet all five reads below must be refused, as each
    // of them needs those headers.
    auto held = holdWriteLock(2, BIZONYLATFEJ, {6});
    DBWPenzugy svc(&session);
    Collect rows(0, sizeof(kiegyenlites_rec)), customers(0, sizeof(gyujtokod_rec));
    double paid, paid2;
    char currency[5];
    int32_t latest, a, b;
    EXPECT_EQ(svc.SelectBizonylatfej(rows, 30, 8, 1, "", true), 5);
    EXPECT_EQ(svc.ReadKiegyenlitesek(rows, customers, 30, 8, 1, "", true), 5);
    EXPECT_EQ(svc.ReadSzamlaKiegyenlitesek(rows, 1, 10, true), 5);
    EXPECT_EQ(svc.SumSzamlaKiegyenlites(paid, currency, paid2, latest, 1, 1, 10, true), 5);
    EXPECT_EQ(svc.LastBizonylatSorszam(a, 8, 1, b, 1, true), 5);
    // Released here because the rest of the test is about a service without a session, whose calls
    // must give -4 and not fail on the null pointer.
    held.reset();

    DBWPenzugy none(nullptr);
    EXPECT_EQ(none.GetPenzugyDb(), nullptr);
    EXPECT_EQ(none.ReadBizadatbazisok(rows, 8, true), -4);
    EXPECT_EQ(none.UpdateBizonylatZaroegyenleg(8, 1, 1.0, true), -4);
    EXPECT_EQ(none.SumSzamlaKiegyenlites(paid, currency, paid2, latest, 1, 1, 10, true), -4);
    EXPECT_EQ(none.ReadKiegyenlitesek(rows, customers, 30, 8, 1, "", true), -4);
}

}  // namespace
