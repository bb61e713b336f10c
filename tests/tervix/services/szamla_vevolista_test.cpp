// The customer list of invoice pads: buyer-code bounds, the delivery-date range, open-only
// balances from the settlements, the buyer table and refused locks.
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "moduletest.h"
#include "tervix/db/datasets/szamla/szlalstcds.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/db/records/param.h"
#include "tervix/db/records/penzugy.h"
#include "tervix/db/records/szamla.h"
#include "tervix/services/DBWSzamla.h"
#include "tervix/services/dbwkeys.h"
#include "tests/packedvalue.h"

namespace {

using namespace svctest;
using namespace dbrec::penzugy;

// Builds an unpaid forint invoice of pad kind 1. The other dates come from the delivery date by
// plain integer arithmetic: 20100305 gives the issue date 20100304 and the due date 20100313. For
// 20100301 the issue date becomes 20100300, and the cash test expects exactly that number.
szamlafej_rec Fej(int32_t pad, int32_t serial, const char* vevo, int32_t teljesites, double ertek = 100) {
    szamlafej_rec f{};
    f.allomanyjelleg = 1;
    f.allomanykod = pad;
    f.tetelszam = serial;
    char number[17];
    std::snprintf(number, sizeof number, "%d/%d", pad, serial);
    SVC_TEXT(f, szamlaszam, number);
    SVC_TEXT(f, vevokod, vevo);
    SVC_TEXT(f, vevonev, (std::string(vevo) + " Kft").c_str());
    SVC_TEXT(f, mnbkod, "HUF");
    f.teljesites = teljesites;
    f.kelt = teljesites - 1;
    f.hatarido = teljesites + 8;
    // A non-cash method. Tests that need a cash invoice overwrite it in the stored record.
    f.fizmodkod = 2;
    f.ertek = ertek;
    return f;
}

// Builds the payment document a settlement points to. It is found by kind 8, database code and
// serial, and its kiallitva is what the list reports as the payment date.
bizonylatfej_rec Doc(int32_t serial, double ertek, int32_t kiallitva) {
    bizonylatfej_rec h{};
    h.bizjellegkod = 8;
    h.bizadatbaziskod = 1;
    h.tetelszam = serial;
    h.mozgasiranykod = 1;
    SVC_TEXT(h, mnbkod, "HUF");
    h.kiallitva = kiallitva;
    h.ertek = ertek;
    return h;
}

// Ties an invoice to a payment document: the first three fields name the invoice, the last three
// the document. Both ends default to code 1, so a test on another pad has to change szamlaallomany
// and bizadatbaziskod together.
kivezetes_rec Paid(int32_t serial, int32_t docSerial, double value) {
    kivezetes_rec k{};
    k.szamlajelleg = 1;
    k.szamlaallomany = 1;
    k.szamlasorszam = serial;
    k.kivezeteskod = docSerial;
    k.ft_ertek = value;
    k.dev_ertek = value;
    k.bizjellegkod = 8;
    k.bizadatbaziskod = 1;
    k.tetelszam = docSerial;
    return k;
}

class Vevolista : public ModuleServiceTest {
protected:
    void SetUp() override {
        ModuleServiceTest::SetUp();
        if (HasFatalFailure()) return;
        openModules({{2, "penzugy"}, {6, "szamla"}});
        if (HasFatalFailure()) return;
        // Buyers A1 and a1 differ only in case, and B2 has two invoices in pad 1 and one in pad 2.
        // That lets the tests tell code comparison apart from the gathering of buyers.
        put(module(6), dbrec::szamla::SZAMLAFEJ,
            std::vector<szamlafej_rec>{Fej(1, 1, "A1", 20100301), Fej(1, 2, "B2", 20100305), Fej(1, 3, "a1", 20100310),
                                       Fej(1, 4, "C3", 20100320), Fej(1, 5, "B2", 20100401), Fej(2, 1, "B2", 20100302),
                                       Fej(3, 1, "A1", 20100302)});
        // Each invoice is worth 100, so these payments leave 0.005 on invoice 2 and 0.02 on
        // invoice 4. The limit below which an invoice counts as settled lies between the two.
        put(module(2), BIZONYLATFEJ, std::vector<bizonylatfej_rec>{Doc(1, 99.995, 20100310), Doc(2, 99.98, 20100311)});
        put(module(2), KIVEZETES, std::vector<kivezetes_rec>{Paid(2, 1, 99.995), Paid(4, 2, 99.98)});
        svc = std::make_unique<DBWSzamla>(&session);
    }
    void TearDown() override {
        // The service uses the session and is released before the base class closes it.
        svc.reset();
        ModuleServiceTest::TearDown();
    }

    struct Result {
        int status;
        std::vector<std::string> rows;    // "pad/serial"
        std::vector<std::string> buyers;  // codes
    };
    // Runs the list and reduces it to short strings, checking on the way what must hold for every
    // row. The default dates span all the fixture's invoices.
    Result list(const char* tol, const char* ig, bool open, const char* pads, int32_t from = 20100101,
                int32_t to = 20101231) {
        Collect rows(0, sizeof(szamlavevolista_rec)), buyers(dbrec::param::GYUJTOKOD, sizeof(gyujtokod_rec));
        Result r;
        r.status = svc->ReadVevolista(rows, buyers, tol, ig, from, to, open, pads);
        for (size_t i = 0; i < rows.rows.size(); ++i) {
            auto row = rows.row<szamlavevolista_rec>(i);
            // The ids run from 1 over the whole result and do not start again at the next pad.
            EXPECT_EQ(row.id, static_cast<int32_t>(i + 1));
            EXPECT_DOUBLE_EQ(row.egyenleg, row.fizetendo - row.fizetve);
            r.rows.push_back(std::to_string(row.allomanykod) + "/" + std::to_string(row.tetelszam));
        }
        for (size_t i = 0; i < buyers.rows.size(); ++i) r.buyers.push_back(buyers.row<gyujtokod_rec>(i).gyujtokod);
        return r;
    }
    std::unique_ptr<DBWSzamla> svc;
};

using Strings = std::vector<std::string>;

TEST_F(Vevolista, CodeBoundsDatesOpenOnlyAndBuyers) {
    struct Case {
        // Lower and upper buyer code, where an empty one sets no limit. The comparison ignores
        // case and is no prefix match: from "B" on gives B2 and C3, and up to "b2" gives A1, a1
        // and B2.
        const char *tol, *ig;
        bool open;
        const char* pads;
        int32_t from, to;
        // Buyers come in the order of their first listed invoice, and here case does count: A1 and
        // a1 are two entries. In the open-only case B2 moves to the end, because its invoice 1/2
        // is settled and 1/5 is the first one listed. In the three-pad case B2 leads, because pad
        // 2 is named first.
        Strings rows, buyers;
    } cases[] = {
        {"", "", false, "[1:1]", 20100101, 20101231, {"1/1", "1/2", "1/3", "1/4", "1/5"}, {"A1", "B2", "a1", "C3"}},
        // the lower bound only: codes from B on; the upper only: codes up to B2 (case ignored)
        {"B", "", false, "[1:1]", 20100101, 20101231, {"1/2", "1/4", "1/5"}, {"B2", "C3"}},
        {"", "b2", false, "[1:1]", 20100101, 20101231, {"1/1", "1/2", "1/3", "1/5"}, {"A1", "B2", "a1"}},
        {"A1", "A1", false, "[1:1]", 20100101, 20101231, {"1/1", "1/3"}, {"A1", "a1"}},
        // open only: 99.995 paid on 100 is settled, 99.98 is not
        {"", "", true, "[1:1]", 20100101, 20101231, {"1/1", "1/3", "1/4", "1/5"}, {"A1", "a1", "C3", "B2"}},
        // delivery dates, both ends included
        {"", "", false, "[1:1]", 20100305, 20100320, {"1/2", "1/3", "1/4"}, {"B2", "a1", "C3"}},
        // pads in the order given, each buyer once over all of them
        {"", "", false, "[1:2], [1:1],[1:3]", 20100301, 20100305, {"2/1", "1/1", "1/2", "3/1"}, {"B2", "A1"}},
    };
    for (const Case& c : cases) {
        Result r = list(c.tol, c.ig, c.open, c.pads, c.from, c.to);
        EXPECT_EQ(r.status, 0) << c.pads;
        EXPECT_EQ(r.rows, c.rows) << c.tol << "-" << c.ig << " " << c.open << " " << c.pads;
        EXPECT_EQ(r.buyers, c.buyers) << c.tol << "-" << c.ig << " " << c.open << " " << c.pads;
    }
}

TEST_F(Vevolista, PaidTotalsAndDatesFromTheSettlements) {
    Collect rows(0, sizeof(szamlavevolista_rec)), buyers(dbrec::param::GYUJTOKOD, sizeof(gyujtokod_rec));
    ASSERT_EQ(svc->ReadVevolista(rows, buyers, "", "", 20100305, 20100320, false, "[1:1]"), 0);
    ASSERT_EQ(rows.rows.size(), 3u);
    auto paid = rows.row<szamlavevolista_rec>(0);
    EXPECT_EQ(paid.tetelszam, 2);
    // The amount comes from the settlement and the date below from the payment document it points
    // to, not from the invoice.
    EXPECT_DOUBLE_EQ(paid.fizetve, 99.995);
    EXPECT_EQ(paid.fizetes, 20100310);
    EXPECT_STREQ(paid.bizonylatszam, "1/2");
    EXPECT_STREQ(paid.vevokod, "B2");
    EXPECT_STREQ(paid.devizanem, "HUF");
    EXPECT_EQ(paid.kiallitva, 20100304);
    EXPECT_EQ(paid.teljesitve, 20100305);
    EXPECT_EQ(paid.hatarido, 20100313);
    EXPECT_EQ(paid.sortipus, 0);
    // Invoice 3 has no settlement, so it is listed with nothing paid and its full value as the
    // balance.
    auto unpaid = rows.row<szamlavevolista_rec>(1);
    EXPECT_DOUBLE_EQ(unpaid.fizetve, 0);
    EXPECT_DOUBLE_EQ(unpaid.egyenleg, 100);
    // The name is taken from the invoice header, as no partner record is stored here.
    EXPECT_STREQ(buyers.row<gyujtokod_rec>(0).gyujtonev, "B2 Kft");
}

// Search rows of a header and, for non-cash invoices, its payment summary.
class SummaryRows : public RecStore {
public:
    SummaryRows() : RecStore(dbrec::szamla::SZAMLAFEJ, sizeof(szamlafej_rec)) {}
    struct Row {
        int32_t serial = 0;
        bool summary = false;
        SzamlaKiegyenlitesOsszeg o{};
    };
    // Opens the row ahead of its parts and notes that, so the header part that follows fills this
    // row and does not add a second one.
    void startRow() override {
        rows.emplace_back();
        begun_ = true;
    }
    bool receive(const void* record, int part) override {
        // A header that arrives without startRow opens its own row, so the collector works with
        // either way of delivery.
        if (part == DBWSzamla::kReszFej && !begun_) rows.emplace_back();
        // Cleared by every part, so one startRow covers one header only.
        begun_ = false;
        if (part == DBWSzamla::kReszFej) rows.back().serial = static_cast<const szamlafej_rec*>(record)->tetelszam;
        // The summary goes to the newest row, so its header has to be delivered before it.
        if (part == DBWSzamla::kReszKiegyenlites) {
            rows.back().summary = true;
            std::memcpy(&rows.back().o, record, sizeof(SzamlaKiegyenlitesOsszeg));
        }
        return true;
    }
    std::vector<Row> rows;

private:
    bool begun_ = false;
};

// A payment counts as much as it pays in the invoice's currency: a forint invoice paid in euros
// at the payment's rate, a euro pad's invoice paid in euros or in forints at the invoice's rate,
// a currency quoted for 100 units by its unit; what was typed stays stored as it was.
TEST_F(Vevolista, PaymentsCountInTheInvoicesCurrency) {
    deviza_rec jpy{};
    SVC_TEXT(jpy, mnbkod, "JPY");
    // The rate is quoted for this many units: 1000 yen at 250 count as 1000 / 100 * 250 = 2500
    // forints.
    jpy.valtasiegyseg = 100;
    put(biltosys, dbrec::biltosys::DEVIZA, std::vector<deviza_rec>{jpy});
    szamlaallomany_rec eurPad{};
    eurPad.allomanyjelleg = 1;
    eurPad.allomanykod = 6;
    eurPad.azonnalnyomtat = 3;  // a currency pad
    // Only pad 6 gets a record. Pad 5 has none and its invoices are treated as forint ones.
    put(module(6), dbrec::szamla::SZAMLAALLOMANY, std::vector<szamlaallomany_rec>{eurPad});
    struct Case {
        const char* what;
        int32_t pad;
        double value;          // the invoice's, in the currency it is kept in
        // An empty code counts as forints: in the last case 39215 / 392.15 = 100 euros.
        const char* paidIn;
        // A rate of 0 means the payment has none, and the invoice's is used: 150 * 392.15 =
        // 58822.5. When the payment is already in the currency of a euro pad's invoice, its rate
        // of 400 plays no part and 150 counts as 150.
        double paid, paidRate;
        double counts;
    } cases[] = {
        {"euros on a forint invoice", 5, 121520, "EUR", 150, 392.15, 58822.5},
        {"euros at no rate of their own on a forint invoice", 5, 121520, "EUR", 150, 0, 58822.5},
        {"forints on a forint invoice", 5, 121520, "HUF", 5000, 0, 5000},
        {"yen quoted for 100", 5, 121520, "JPY", 1000, 250, 2500},
        {"euros on a euro invoice", 6, 310, "EUR", 150, 400, 150},
        {"forints on a euro invoice", 6, 310, "", 39215, 0, 100},
    };
    int32_t serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++serial;
        szamlafej_rec f = Fej(c.pad, serial, "E1", 20100601, c.value);
        // Set on the forint pad's invoices too, so the header's currency code alone does not say
        // what the value is kept in; the pad does.
        SVC_TEXT(f, mnbkod, "EUR");
        f.arfolyam = 392.15;
        put(module(6), dbrec::szamla::SZAMLAFEJ, std::vector<szamlafej_rec>{f});
        // Counting from 101 keeps these documents apart from numbers 1 and 2 of the fixture.
        bizonylatfej_rec h = Doc(100 + serial, c.paid, 20100605);
        h.bizadatbaziskod = c.pad;
        SVC_TEXT(h, mnbkod, c.paidIn);
        h.arfolyam = c.paidRate;
        kivezetes_rec k = Paid(serial, 100 + serial, c.paid);
        k.szamlaallomany = c.pad;
        k.bizadatbaziskod = c.pad;
        put(module(2), BIZONYLATFEJ, std::vector<bizonylatfej_rec>{h});
        put(module(2), KIVEZETES, std::vector<kivezetes_rec>{k});
        Collect rows(0, sizeof(szamlavevolista_rec)), buyers(dbrec::param::GYUJTOKOD, sizeof(gyujtokod_rec));
        const std::string pads = "[1:" + std::to_string(c.pad) + "]";
        ASSERT_EQ(svc->ReadVevolista(rows, buyers, "E1", "E1", 20100601, 20100601, false, pads.c_str()), 0);
        bool found = false;
        // Invoices of earlier cases stay in the pad and match the same buyer and date, so the row
        // is picked by serial.
        for (size_t i = 0; i < rows.rows.size(); ++i) {
            const auto row = rows.row<szamlavevolista_rec>(i);
            if (row.tetelszam != serial) continue;
            found = true;
            EXPECT_DOUBLE_EQ(row.fizetve, c.counts);
            EXPECT_DOUBLE_EQ(row.egyenleg, c.value - c.counts);
        }
        EXPECT_TRUE(found);
        // The invoice search's payment summary counts it the same way.
        SummaryRows searched;
        // A plain number searches from that serial upwards, so the wanted invoice is the first row
        // even if others follow.
        ASSERT_EQ(svc->KeresSzamla(searched, DBWSzamla::kKeresSorszam, 1, c.pad, std::to_string(serial).c_str(), true),
                  0);
        ASSERT_FALSE(searched.rows.empty());
        EXPECT_EQ(searched.rows[0].serial, serial);
        EXPECT_TRUE(searched.rows[0].summary);
        EXPECT_DOUBLE_EQ(searched.rows[0].o.fizetve, c.counts);
        // Read back from the store to show that converting for the list and the summary changed
        // nothing in the payment document.
        bizonylatfej_rec stored{};
        const dbw::Long3 key{8, c.pad, 100 + serial};
        ASSERT_EQ(module(2)->findRead(K_BIZONYLATFEJ_AZON, &key, &stored), 0);
        EXPECT_DOUBLE_EQ(stored.ertek, c.paid) << "the payment stays as typed";
    }
}

TEST_F(Vevolista, BadSelectionAndRefusedLocks) {
    // One bad part spoils the whole selection: the last text starts with a valid pad, but no row
    // of it may be delivered.
    for (const char* bad : {"[1:x]", "1:1", "[1]", "[:1]", "[1:1],[2:"}) {
        Result r = list("", "", false, bad);
        EXPECT_EQ(r.status, -100) << bad;
        EXPECT_TRUE(r.rows.empty()) << bad;
    }
    // The list needs the settlements, the buyer table and the payment methods, and a write lock on
    // any one of them refuses it before the first row.
    for (auto [modul, type] : std::vector<std::pair<int, int>>{
             {2, KIVEZETES}, {1, dbrec::param::GYUJTOKOD}, {1, dbrec::param::FIZETESIMOD}}) {
        auto held = holdWriteLock(modul, type);
        Result r = list("", "", false, "[1:1]");
        EXPECT_EQ(r.status, 5) << modul;
        EXPECT_TRUE(r.rows.empty() && r.buyers.empty()) << modul;
    }
    // All five rows are back once the locks are released.
    EXPECT_EQ(list("", "", false, "[1:1]").rows.size(), 5u);
}

// The paid totals of an earlier pad cannot be read (the settlement key is taken away): that
// error is the list's result, although the last pad has nothing to list, and no buyer comes.
TEST_F(Vevolista, AnErrorInAnEarlierPadIsTheResult) {
    const std::string file = std::string(root.c_str()) + "/001/02/001/penzugy.db3";
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "the finance database is not a file of its own here";
    // With the key's table under another name, reading the settlements of pad 1 fails while the
    // invoices themselves can still be read.
    RenameTable(file, "k_5_19", "k_5_19_away");
    Result r = list("", "", false, "[1:1],[1:9]");
    // Neither success nor 2 will do: the empty pad 9, handled last, must not replace the error of
    // pad 1.
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.status, 2);
    EXPECT_TRUE(r.buyers.empty());
    // Put back before the second run, which shows that the error came from the missing key and
    // that an empty last pad alone still gives status 0.
    RenameTable(file, "k_5_19_away", "k_5_19");
    r = list("", "", false, "[1:1],[1:9]");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.rows.size(), 5u);
}

// A cash invoice is paid when it is issued: whatever its payment method's code, one of the
// cash kind owes nothing (paid in full on its issue day) and is no open invoice; a transfer
// invoice stays owed, and a cash-on-delivery one too.
TEST_F(Vevolista, ACashInvoiceIsPaidOnIssue) {
    // The kind of a payment method is kept in rogzitesido; the code is just its number.
    auto method = [](int32_t code, int32_t kind) {
        fizetesimod_rec m{};
        m.fizetesimodkod = code;
        m.rogzitesido = kind;
        return m;
    };
    put(param, dbrec::param::FIZETESIMOD,
        std::vector<fizetesimod_rec>{method(1, 1), method(2, 0), method(3, 3), method(7, 1 | 64)});
    ASSERT_TRUE(session.beginTrans("cash"));
    // Invoices 1 and 3 become cash through codes 1 and 7, whose kinds are 1 and 65, so the extra
    // 64 must not hide the cash kind. Invoice 5 gets kind 3, which also has the lowest bit set but
    // is not cash, so testing that bit alone would be wrong.
    for (auto [serial, code] : std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {3, 7}, {5, 3}}) {
        const dbw::Long3 k{1, 1, serial};
        szamlafej_rec h{};
        // recWrite is given no key, so the record has to be found first and is then written back
        // in its place.
        ASSERT_EQ(module(6)->findRead(dbrec::szamla::K_SZAMLAFEJ_AZON, &k, &h), 0);
        h.fizmodkod = code;
        h.ertek = 10700;
        ASSERT_EQ(module(6)->recWrite(&h), 0);
    }
    ASSERT_TRUE(session.commitTrans());
    Collect rows(0, sizeof(szamlavevolista_rec)), buyers(dbrec::param::GYUJTOKOD, sizeof(gyujtokod_rec));
    ASSERT_EQ(svc->ReadVevolista(rows, buyers, "", "", 20100101, 20101231, false, "[1:1]"), 0);
    ASSERT_EQ(rows.rows.size(), 5u);
    // One entry for each of the invoices 1 to 5, in list order. A cash invoice shows its whole
    // value as paid on its issue date, so invoice 3, delivered on 20100310, has 20100309.
    struct Want {
        double fizetve, egyenleg;
        int32_t fizetes;
    } want[] = {{10700, 0, 20100300}, {99.995, 0.005, 20100310}, {10700, 0, 20100309}, {99.98, 0.02, 20100311},
                {0, 10700, 0}};
    for (size_t i = 0; i < rows.rows.size(); ++i) {
        const auto row = rows.row<szamlavevolista_rec>(i);
        SCOPED_TRACE(row.tetelszam);
        // The balance is a difference of decimals such as 100 - 99.995, which binary numbers do
        // not hold exactly, hence the small tolerance.
        EXPECT_NEAR(row.fizetve, want[i].fizetve, 1e-9);
        EXPECT_NEAR(row.egyenleg, want[i].egyenleg, 1e-9);
        EXPECT_EQ(row.fizetes, want[i].fizetes);
    }
    // Invoices 1 and 3 drop out as cash and 2 because only 0.005 is left; 4 still owes 0.02 and 5
    // everything.
    EXPECT_EQ(list("", "", true, "[1:1]").rows, (Strings{"1/4", "1/5"}));
}

TEST_F(Vevolista, SearchRowsCarryThePaymentSummaryOfNonCashInvoices) {
    // invoice 4 is paid in cash: no summary
    ASSERT_TRUE(session.beginTrans("fill"));
    dbw::Long3 k{1, 1, 4};
    szamlafej_rec h{};
    ASSERT_EQ(module(6)->findRead(dbrec::szamla::K_SZAMLAFEJ_AZON, &k, &h), 0);
    // The test stores no payment method for code 1, yet the invoice has to count as cash.
    h.fizmodkod = 1;
    ASSERT_EQ(module(6)->recWrite(&h), 0);
    ASSERT_TRUE(session.commitTrans());
    for (int mod : {DBWSzamla::kKeresSorszam, DBWSzamla::kKeresVevonev, DBWSzamla::kKeresTeljesites}) {
        SummaryRows got;
        // Each text makes invoice 2 the first row with at least one more after it: "b2" finds 2
        // and 5, serial "2" finds 2 to 5, and the date range finds 2, 3 and 4.
        ASSERT_EQ(svc->KeresSzamla(got, mod, 1, 1, mod == DBWSzamla::kKeresVevonev ? "b2" : mod == DBWSzamla::kKeresSorszam ? "2" : "20100305-20100320", true), 0) << mod;
        ASSERT_GE(got.rows.size(), 2u) << mod;
        EXPECT_EQ(got.rows[0].serial, 2) << mod;
        EXPECT_TRUE(got.rows[0].summary) << mod;
        EXPECT_DOUBLE_EQ(got.rows[0].o.fizetve, 99.995) << mod;
        EXPECT_EQ(Val(got.rows[0].o.utolsoDatum), 20100310) << mod;
        EXPECT_STREQ(got.rows[0].o.mnbkod, "HUF") << mod;
        // An invoice with no payment at all, such as 3 or 5, still gets a summary; only the cash
        // one goes without.
        for (const auto& r : got.rows) EXPECT_EQ(r.summary, r.serial != 4) << mod << " " << r.serial;
    }
    // the finance locks are taken only with the summary
    auto held = holdWriteLock(2, KIVEZETES);
    SummaryRows refused, plain;
    // The lock on the settlements refuses the whole search, not just its summary part, so no
    // header is delivered either. The same search without the summary returns all five.
    EXPECT_EQ(svc->KeresSzamla(refused, DBWSzamla::kKeresSorszam, 1, 1, "", true), 5);
    EXPECT_TRUE(refused.rows.empty());
    EXPECT_EQ(svc->KeresSzamla(plain, DBWSzamla::kKeresSorszam, 1, 1, "", false), 0);
    EXPECT_EQ(plain.rows.size(), 5u);
}

}  // namespace
