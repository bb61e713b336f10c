// The checks of a stock document before it is posted: the findings of each line, the walk
// over the lines with its line number and shortage collection, and the whole document's
// header, partner and posting-line tests.
#include "moduletest.h"
#include "qztest.h"
#include "tervix/db/datasets/anyag/anyagbizcds.h"
#include "tervix/db/datasets/param/paramcds.h"
#include "tervix/db/records/partner.h"
#include "tervix/services/DBWParam.h"
#include "tervix/services/TetelOsszesito.h"

namespace {

using namespace qztest;

// One line of a test document. The defaults give a priced line in warehouse 1 without a collection
// code, so a case states little more than what it breaks. Initialisers go by position: {"A", 1,
// 100, 0} changes the warehouse, so a new member belongs at the end.
struct L {
    const char* code;
    double qty;
    double price = 100;  // movement and selling price
    int32_t wh = 1;
    const char* gyujto = "";
};

class CheckTest : public QzTest {
protected:
    void SetUp() override {
        QzTest::SetUp();
        // A failed ASSERT in the base SetUp leaves just that function, so the failure has to be
        // tested here before its handles are used.
        if (HasFatalFailure()) return;
        ASSERT_NE(catalogue(11, "partner"), nullptr);
        stockUp(10, 10);
        // N and S both lose their unit, and S also gets termek 2. The cases expect N to be
        // reported as an unknown item and S to pass, so the pair shows that a missing unit is
        // excused for a service.
        arutorzs_rec n = Item("N", "Egység nélkül"_cp);
        n.mennyegyseg[0] = 0;
        arutorzs_rec s = Item("S", "Szerviz");
        s.mennyegyseg[0] = 0;
        s.termek = 2;
        put(anyag, dbrec::anyag::ARUTORZS, std::vector<arutorzs_rec>{n, s, Item("T", "Tiltott")});
        // T's item record is left as Item() makes it, unlike N and S, so the blocked-item cases
        // rest on this stock record.
        put(anyag, dbrec::anyag::RAKTARTORZS, std::vector<raktartorzs_rec>{Stock(1, "T", 1, 4)});
        gyujtokod_rec g{};
        SVC_TEXT(g, gyujtokod, "G1");
        put(param, dbrec::param::GYUJTOKOD, std::vector<gyujtokod_rec>{g});
        // P1 is usable and P2 is blocked. The tests also use P9, which is deliberately not stored,
        // to stand for an unknown partner.
        partner_rec ok{}, blocked{};
        SVC_TEXT(ok, partnerkod, "P1");
        SVC_TEXT(blocked, partnerkod, "P2");
        blocked.tiltott = 1;
        put(session.getModuleDb(11, 0), dbrec::partner::PARTNER, std::vector<partner_rec>{ok, blocked});
        qk = std::make_unique<QzKeszletezes>(&session, 0);
    }
    void TearDown() override {
        // The checker was built with a pointer to the session, so it goes before the base class
        // tears the session down.
        qk.reset();
        QzTest::TearDown();
    }
    // A document of the movement code with the lines.
    void document(int32_t mozgasnem, std::vector<L> lines, bool storno = false, const char* partner = "") {
        // Each call replaces both datasets, so a test can build several documents in turn.
        // Pointers and record stores taken from the previous document must not be used afterwards.
        fej = std::make_unique<LocalCds<TDBWAnyagfejCDS>>();
        tetelek = std::make_unique<LocalCds<TDBWAnyaglabCDS>>();
        TDBWAnyagfejCDS* h = fej->get();
        h->Append();
        // The header stays on warehouse 1 whatever the lines say; a warehouse finding therefore
        // comes from the lines.
        h->raktarkod->SetAsInteger(1);
        h->mozgasnem->SetAsInteger(mozgasnem);
        h->datum->SetAsDateTime(::Date());
        h->ervenytelenito->SetAsBoolean(storno);
        if (partner[0]) h->partner1->SetAsString(partner);
        h->Post();
        TDBWAnyaglabCDS* t = tetelek->get();
        int n = 0;
        for (const L& l : lines) {
            t->Append();
            t->raktarkod->SetAsInteger(l.wh);
            // Numbering starts at 1 and follows the order of the list, so the expected line
            // numbers in the cases can be counted straight from their initialisers.
            t->tetelsorszam->SetAsInteger(++n);
            // An empty code leaves the field unset instead of storing an empty text; the
            // collection code and the header's partner are treated the same way.
            if (l.code[0]) t->cikkszam->SetAsString(l.code);
            t->mozgas->SetAsFloat(l.qty);
            t->mozgasiar->SetAsFloat(l.price);
            t->eladasiar->SetAsFloat(l.price);
            if (l.gyujto[0]) t->gyujtokod1->SetAsString(l.gyujto);
            t->Post();
        }
        // The line values are derived from quantity and price, so this runs once all lines are
        // posted. A line of price 0 ends with value 0.
        RecalcDokumentum(t, 2);
    }
    std::unique_ptr<LocalCds<TDBWAnyagfejCDS>> fej;
    std::unique_ptr<LocalCds<TDBWAnyaglabCDS>> tetelek;
    std::unique_ptr<QzKeszletezes> qk;
};

TEST_F(CheckTest, FindingsOfTheLines) {
    using Q = QzKeszletezes;
    struct Case {
        const char* what;
        int32_t mozgasnem;
        std::vector<L> lines;
        int mode;
        int finding;
        // The expected line counts from 1, and 0 means that no line is at fault.
        int line;
        bool storno = false;
    };
    const Case cases[] = {
        {"sale in stock", 3, {{"A", 5}, {"B", 10}}, 1, Q::kRendben, 0},
        {"sale price 0.00004", 3, {{"A", 1, 0.00004}}, 1, Q::kHianyzoErtek, 1},
        {"priced receipt without price", 5, {{"A", 1, 0}}, 1, Q::kHianyzoErtek, 1},
        {"unpriced kind without price", 4, {{"A", 1, 0}}, 1, Q::kRendben, 0},
        {"no item code", 2, {{"", 1}}, 1, Q::kHianyzoErtek, 1},
        {"no quantity", 2, {{"A", 0}}, 1, Q::kHianyzoErtek, 1},
        {"unknown item", 2, {{"X", 1}}, 1, Q::kIsmeretlenCikk, 1},
        {"item without unit", 2, {{"N", 1}}, 1, Q::kIsmeretlenCikk, 1},
        {"service without unit", 2, {{"S", 1}}, 1, Q::kRendben, 0},
        {"blocked item", 2, {{"T", 1}}, 1, Q::kTiltottCikk, 1},
        {"blocked item in a reversal", 2, {{"T", 1}}, 1, Q::kRendben, 0, true},
        {"two warehouses", 2, {{"A", 1}, {"B", 1, 100, 2}}, 1, Q::kTobbRaktar, 2},
        {"no warehouse", 2, {{"A", 1, 100, 0}}, 1, Q::kNincsRaktar, 1},
        {"unknown collection code", 2, {{"A", 1, 100, 1, "G9"}}, 1, Q::kIsmeretlenGyujtokod, 1},
        {"known collection code", 2, {{"A", 1, 100, 1, "G1"}}, 1, Q::kRendben, 0},
        {"shortage", 3, {{"B", 1}, {"A", 11}}, 1, Q::kKeszlethiany, 2},
        {"shortage only in sum", 3, {{"A", 6}, {"B", 1}, {"A", 5}}, 1, Q::kKeszlethiany, 3},
        {"shortage skipped", 3, {{"A", 11}}, Q::kKeszletNelkul, Q::kRendben, 0},
        {"shortage of a reversal", 3, {{"A", 11}}, 1, Q::kRendben, 0, true},
        {"receipt never short", 2, {{"A", 11}}, 1, Q::kRendben, 0},
        {"shortage collected, code after it", 3,
         {{"B", 1}, {"B", 1}, {"A", 11}, {"B", 1}, {"B", 1, 100, 1, "G9"}}, Q::kFigyelmeztet,
         Q::kIsmeretlenGyujtokod, 5},
        {"shortage collected alone", 3, {{"B", 1}, {"B", 1}, {"A", 11}, {"B", 1}}, Q::kFigyelmeztet, Q::kKeszlethiany,
         3},
        {"finding on the fourth line", 2, {{"A", 1}, {"A", 1}, {"B", 1}, {"X", 1}}, 1, Q::kIsmeretlenCikk, 4},
    };
    for (const Case& c : cases) {
        document(c.mozgasnem, c.lines, c.storno);
        int line = 0;
        // The start value of -1 cannot be mistaken for a reported stock, so a shortage that leaves
        // the output unwritten fails the test.
        double stock = -1;
        EXPECT_EQ(qk->CheckTetelek(fej->get(), tetelek->get(), &line, &stock, c.mode, true), c.finding) << c.what;
        EXPECT_EQ(line, c.line) << c.what;
        if (c.finding == Q::kKeszlethiany) {
            // The reported figure is the stock before the document, not what earlier lines leave:
            // after 6 of A it is still 10, not 4.
            EXPECT_DOUBLE_EQ(stock, 10) << c.what;
        }
    }
}

TEST_F(CheckTest, ServicesForbiddenReplaceAnEarlierFinding) {
    LocalCds<TDBWParamCDS> rows;
    str50param_rec r{};
    InitParamRec(&r, 7, 7, 5, "1", 15);
    rows->Append();
    rows->writeRecord(&r, 0);
    rows->Post();
    CDSRecStore<str50param_rec, dbrec::param::STR50PARAM> store(rows.get());
    DBWParam params(&session);
    ASSERT_EQ(params.UpdateParam(store, true), 0);
    // Warehouse 0 alone would give kNincsRaktar, as in the table above. Expecting kSzolgaltatas
    // shows that the ban on services overrides it.
    document(2, {{"S", 1, 100, 0}});  // no warehouse as well
    int line = 0;
    EXPECT_EQ(qk->CheckTetelek(fej->get(), tetelek->get(), &line, nullptr, 1, true), QzKeszletezes::kSzolgaltatas);
    document(2, {{"A", 1}});
    // The same parameter must not touch ordinary goods. The document has a single line, so the
    // current row is the one meant.
    EXPECT_EQ(qk->CheckAktTetel(fej->get(), tetelek->get(), nullptr, 1, true), 0);
}

TEST_F(CheckTest, WholeDocument) {
    using Q = QzKeszletezes;
    int line = 0;
    document(3, {{"A", 1}}, false, "P1");
    EXPECT_EQ(qk->CheckKonyveles(fej->get(), tetelek->get(), &line, nullptr, 1, true, true), Q::kRendben);
    document(3, {{"A", 1}}, false, "");
    EXPECT_EQ(qk->CheckKonyveles(fej->get(), tetelek->get(), &line, nullptr, 1, true, true), Q::kHiba);
    // The same document without a partner passes once the sixth argument is false, so that
    // argument decides whether a partner is required.
    EXPECT_EQ(qk->CheckKonyveles(fej->get(), tetelek->get(), &line, nullptr, 1, false, true), Q::kRendben);
    for (const char* p : {"P2", "P9"}) {
        document(3, {{"A", 1}}, false, p);
        EXPECT_EQ(qk->CheckKonyveles(fej->get(), tetelek->get(), &line, nullptr, 1, true, true), Q::kPartnerHiba) << p;
    }
    document(3, {{"A", 1}}, true, "P9");  // a reversal does not look at the partner
    EXPECT_EQ(qk->CheckKonyveles(fej->get(), tetelek->get(), &line, nullptr, 1, true, true), Q::kRendben);
    document(5, {{"A", 1, 0}, {"B", 2, 0}});  // priced kind, no value on any line
    // The line walk alone reports a priced receipt without price as kHianyzoErtek; the
    // whole-document check gives a different answer when no line has a value. The partner test is
    // switched off so that the missing partner does not answer first.
    EXPECT_EQ(qk->CheckKonyveles(fej->get(), tetelek->get(), &line, nullptr, 1, false, true), Q::kNincsKonyvelendo);
    document(3, {{"A", 11}}, false, "P1");
    double stock = 0;
    EXPECT_EQ(qk->CheckKonyveles(fej->get(), tetelek->get(), &line, &stock, 1, true, true), Q::kKeszlethiany);
    EXPECT_EQ(line, 1);
    EXPECT_DOUBLE_EQ(stock, 10);
    // another user's write lock on the stock records refuses the read locks
    auto other = otherUser();
    ASSERT_NE(other->openModuleDb(7, 1), nullptr);
    RDMDb* theirs = other->getModuleDb(7, 0);
    RDMLocks held;
    held.reset(theirs);
    held.add('w', dbrec::anyag::HALMOZAS);
    ASSERT_TRUE(theirs->lock(held));
    // The document is still the one that is short by 1, so kZarolas instead of kKeszlethiany shows
    // that a refused lock is reported before any stock comparison.
    EXPECT_EQ(qk->CheckKonyveles(fej->get(), tetelek->get(), &line, &stock, 1, true, true), Q::kZarolas);
    theirs->unlock(held);
    other->closeAll();
    other->close();
}

TEST_F(CheckTest, TheChecksAndThePostingTakeOneStockCheckMode) {
    // one product on two outgoing lines, short only in their sum (stock 10); the cases run in
    // order on the same stock: a refused posting leaves it, a posting through takes it below 0
    using Q = QzKeszletezes;
    struct Case {
        int mode;
        int finding;
        int posting;
        double after;
    };
    // The document takes 6 + 5 = 11. The refusing mode leaves 10, the warning mode reports the
    // shortage but posts, giving 10 - 11 = -1, and the mode without a stock check gives -1 - 11 =
    // -12. Reordering the cases changes the expected balances.
    for (const Case& c : {Case{Q::kKeszletTilt, Q::kKeszlethiany, dbw::kRefused, 10},
                          Case{Q::kFigyelmeztet, Q::kKeszlethiany, 0, -1},
                          Case{Q::kKeszletNelkul, Q::kRendben, 0, -12}}) {
        document(3, {{"A", 6}, {"A", 5}}, false, "P1");
        // document() does not set the movement type or direction. This test really posts, so it
        // fills them in before the check and the posting read the header.
        fej->get()->Edit();
        fej->get()->mozgastipus->SetAsInteger(1);
        fej->get()->beki->SetAsInteger(255);  // outgoing
        fej->get()->Post();
        int line = 0;
        EXPECT_EQ(qk->CheckKonyveles(fej->get(), tetelek->get(), &line, nullptr, c.mode, true, true), c.finding)
            << c.mode;
        CDSRecStore<anyagfej_rec, dbrec::anyag::ANYAGFEJ> hs(fej->get());
        CDSRecStore<anyaglab_rec, dbrec::anyag::ANYAGLAB> ls(tetelek->get());
        AnyagfejKulcs k{1, 0};
        EXPECT_EQ(qk->InsertRaktariKonyveles(hs, ls, k, nullptr, c.mode, true), c.posting) << c.mode;
        // The balance is read after a refusal too, which proves that a refused posting took
        // nothing.
        EXPECT_DOUBLE_EQ(balanceOf(1, "A"), c.after) << c.mode;
    }
}

}  // namespace
