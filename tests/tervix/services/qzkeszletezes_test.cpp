// The stock operations: line values and document sums, the document builds (copy, reversal,
// sale of an invoice), posting a built document with its invoice link, linking a document to
// an invoice, and reading documents back.
#include "qztest.h"
#include "tervix/db/datasets/anyag/anyagbizcds.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/services/TetelOsszesito.h"

namespace {

using namespace qztest;

// Sets quantity and prices but not the line value, which is left for RecalcDokumentum to work out.
void AddLine(TDBWAnyaglabCDS* l, double qty, double price, double sale = 0) {
    l->Append();
    l->tetelsorszam->SetAsInteger(l->RecordCount() + 1);
    l->mozgas->SetAsFloat(qty);
    l->mozgasiar->SetAsFloat(price);
    l->eladasiar->SetAsFloat(sale);
    l->Post();
}

TEST(TetelOsszesitoTest, LineValuesAndSums) {
    struct Case {
        std::vector<std::pair<double, double>> lines;  // quantity, price
        double sum;
        double firstValue;
    };
    // 3 x 0.333 is 0.999, rounded to 1.00. Three lines of 0.126 become 0.13 each and add up to
    // 0.39, whereas rounding only the total of 0.378 would give 0.38. An empty document sums to 0.
    const Case cases[] = {
        {{}, 0, 0},
        {{{3, 0.333}}, 1.00, 1.00},
        {{{1, 0.126}, {1, 0.126}, {1, 0.126}}, 0.39, 0.13},  // each line rounded first
        {{{-2, 1.234}}, -2.47, -2.47},                     // away from zero
    };
    for (const Case& c : cases) {
        LocalCds<TDBWAnyaglabCDS> l;
        // The selling price is twice the movement price, so a sum taken from the wrong price shows
        // up: the 3 x 0.333 line would give 2.00 instead of 1.00.
        for (auto [q, p] : c.lines) AddLine(l.get(), q, p, p * 2);
        const TetelOsszesito sum = RecalcDokumentum(l.get(), 2);
        EXPECT_DOUBLE_EQ(sum.mozgasertek, c.sum) << c.lines.size();
        // The empty case has no row to read a first value from.
        if (!c.lines.empty()) {
            l->First();
            EXPECT_DOUBLE_EQ(l->mozgasiertek->AsFloat(), c.firstValue);
        }
    }
    EXPECT_EQ(MaxDecimals(2, 4, 1), std::make_pair(4, 2));
}

class KeszletezesTest : public QzTest {
protected:
    void SetUp() override {
        QzTest::SetUp();
        if (HasFatalFailure()) return;
        stockUp(10, 10);
        // Created after the stock is in place, and released in TearDown before the session it
        // points to.
        qk = std::make_unique<QzKeszletezes>(&session, 0);
    }
    void TearDown() override {
        qk.reset();
        QzTest::TearDown();
    }
    // A build into fresh editing datasets.
    struct Built {
        // The parameters below hold raw pointers to these two datasets, so a Built has to stay
        // where it was created. That is why build() hands it out by unique_ptr.
        LocalCds<TDBWAnyagfejCDS> fej;
        LocalCds<TDBWAnyaglabCDS> tetelek;
        KeszletezesParams p;
        // Starts at -1 so that a build that was not run cannot pass for a successful one, which
        // gives 0.
        int result = -1;
    };
    // Runs one build and returns its result unasserted, so that tests can compare failures as
    // well. An invoice build is steered by the serial, always on pad 1, while a copy or reversal
    // takes its document from source; the value left out stays at its default.
    std::unique_ptr<Built> build(int kind, int32_t target, int32_t serial = 0, AnyagfejKulcs source = {}) {
        auto b = std::make_unique<Built>();
        b->p.Init();
        b->p.celRaktar = target;
        b->p.forras = source;
        b->p.szamla = SzamlaKulcs{1, 1, serial};
        b->p.fej = b->fej.get();
        b->p.tetelek = b->tetelek.get();
        b->result = qk->KeszitKonyveles(kind, b->p);
        return b;
    }
    std::vector<std::string> lineCodes(TDBWAnyaglabCDS* l) {
        std::vector<std::string> out;
        // The walk leaves the dataset at its end, so a caller has to go back with First() before
        // reading fields.
        for (l->First(); !l->Eof(); l->Next()) out.push_back(l->cikkszam->AsString().c_str());
        return out;
    }
    std::unique_ptr<QzKeszletezes> qk;
};

TEST_F(KeszletezesTest, SaleBuildTakesOnlyLinesOfTheTargetWarehouse) {
    // C is given an item record but no stock record, which is what leads to its book price of 0
    // below.
    put(anyag, dbrec::anyag::ARUTORZS, std::vector<arutorzs_rec>{Item("C", "Citrom")});
    const int32_t s = issue({WLine("A", 2, 150), WLine("B", 1, 200, 2), szamlatest::Line("", 0), WLine("C", 4, 10)});
    auto b = build(QzKeszletezes::kSzamlabol, 1, s);
    ASSERT_EQ(b->result, 0);
    // B is left out because its line names warehouse 2, and the text line because it has no goods
    // to move.
    EXPECT_EQ(lineCodes(b->tetelek.get()), (std::vector<std::string>{"A", "C"}));
    TDBWAnyaglabCDS* l = b->tetelek.get();
    l->First();
    EXPECT_EQ(l->tetelsorszam->AsInteger(), 1);
    EXPECT_DOUBLE_EQ(l->mozgasiar->AsFloat(), 100);  // the book price
    EXPECT_DOUBLE_EQ(l->eladasiar->AsFloat(), 150);
    EXPECT_STREQ(l->megnevezes->AsString().c_str(), "Alma");
    l->Next();
    EXPECT_DOUBLE_EQ(l->mozgasiar->AsFloat(), 0);  // no stock record: book price 0
    EXPECT_EQ(l->tetelsorszam->AsInteger(), 2);
    EXPECT_EQ(b->fej->raktarkod->AsInteger(), 1);
    // The document's value uses book prices: 2 x 100 + 4 x 0 = 200. The selling prices would have
    // given 340.
    EXPECT_DOUBLE_EQ(b->fej->ertek->AsFloat(), 200);
    EXPECT_EQ(b->fej->biztetelszam->AsInteger(), s);

    // the first warehouse of the lines is 1: a target of 2 builds nothing
    EXPECT_EQ(build(QzKeszletezes::kSzamlabol, 2, s)->result, QzKeszletezes::kNincsTetel);
    // an invoice without any warehouse line
    const int32_t t = issue({WLine("", 1, 50, 0)});
    EXPECT_EQ(build(QzKeszletezes::kSzamlabol, 1, t)->result, QzKeszletezes::kNincsTetel);
}

// A sale built from an invoice and posted: the selling prices of an invoice of a foreign-currency
// pad are its unit prices at the invoice's rate, in forints, rounded to 2 decimals whatever the
// warehouse's price decimals (40 x 2,85 EUR at 401,37 is 45 756, not 40 x 1 144); a forint
// invoice keeps its prices, whatever second-currency rate it carries.
struct SaleCase {
    const char* name;
    bool foreignPad;
    int32_t decimals;  // the warehouse's price decimals
    double rate, qtyA, unitA;
    // Expected selling prices of the two lines. Line B is the same in every case, one piece at
    // 0.015, chosen to show whether small prices are rounded.
    double priceA, priceB;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of the raw bytes of the struct. It has to stay in the namespace of SaleCase.
void PrintTo(const SaleCase& c, std::ostream* os) { *os << c.name; }

// KeszletezesTest already derives from the GoogleTest base class, so only the parameter interface
// is added; TestWithParam would bring in that base a second time.
class SaleCurrencyTest : public KeszletezesTest, public ::testing::WithParamInterface<SaleCase> {};

TEST_P(SaleCurrencyTest, SellingPricesAreForints) {
    const SaleCase& c = GetParam();
    receive({{"A", c.qtyA}});  // enough stock for the sale
    raktar_rec w{};
    const int32_t kod = 1;
    ASSERT_TRUE(session.beginTrans("decimals"));
    // The whole warehouse record is read first and written back with one field changed, so its
    // other settings survive. The read and the write share one transaction.
    ASSERT_EQ(anyag->findRead(dbrec::anyag::K_RAKTAR_RAKTARKOD, &kod, &w), 0);
    // This field carries the price decimals, despite its name.
    w.rogzitesido = c.decimals;
    ASSERT_EQ(anyag->recWrite(&w), 0);
    ASSERT_TRUE(session.commitTrans());
    szamlaallomany_rec pad = Pad(1, 2, {.szamlajel = "E", .tombtipus = c.foreignPad ? 3 : 2});
    // The currency code is kept in the bytes of this field. Copying 4 bytes takes the terminating
    // zero along with the three letters.
    if (c.foreignPad) std::memcpy(&pad.modositasido, "EUR", 4);
    pad.raktarkod = 1;
    put(szamla, SZAMLAALLOMANY, std::vector<szamlaallomany_rec>{pad});
    Invoice inv;
    szamlafej_rec h = szamlatest::Header(1, 2);
    SVC_TEXT(h, vevokod, "V1");
    // Every case gets the EUR code and a rate in the header, the forint pad included. What may
    // switch the conversion on is the pad, not these fields.
    SVC_TEXT(h, mnbkod, "EUR");
    h.arfolyam = c.rate;
    inv.add(h, {WLine("A", c.qtyA, c.unitA), WLine("B", 1, 0.015)});
    int32_t serial = -1;
    ASSERT_EQ(inv.insert(*szsvc, serial), 0);

    LocalCds<TDBWAnyagfejCDS> fej;
    LocalCds<TDBWAnyaglabCDS> tetelek;
    // build() is tied to pad 1, so the parameters for the invoice on pad 2 are filled in here.
    KeszletezesParams p;
    p.Init();
    p.celRaktar = 1;
    p.szamla = SzamlaKulcs{1, 2, serial};
    p.fej = fej.get();
    p.tetelek = tetelek.get();
    ASSERT_EQ(qk->KeszitKonyveles(QzKeszletezes::kSzamlabol, p), 0);
    tetelek->First();
    EXPECT_DOUBLE_EQ(tetelek->eladasiar->AsFloat(), c.priceA);
    tetelek->Next();
    EXPECT_DOUBLE_EQ(tetelek->eladasiar->AsFloat(), c.priceB);

    CDSRecStore<anyagfej_rec, dbrec::anyag::ANYAGFEJ> hs(fej.get());
    CDSRecStore<anyaglab_rec, dbrec::anyag::ANYAGLAB> ls(tetelek.get());
    AnyagfejKulcs k;
    ASSERT_EQ(qk->InsertRaktariKonyveles(hs, ls, k, nullptr, 1, true), 0);
    raktartorzs_rec stock{};
    TypedSingleRecStore<raktartorzs_rec, dbrec::anyag::RAKTARTORZS> one(&stock);
    ASSERT_EQ(svc->ReadRaktartorzs("A", 1, &one, nullptr, true), 0);
    // Ties the posting to the rounded unit price: 40 x 1143.90 = 45756. Had the price been rounded
    // to whole forints, it would be 40 x 1144 = 45760, far outside the tolerance.
    EXPECT_NEAR(stock.eladasiertek, c.qtyA * c.priceA, 0.005) << "the stock record's selling value";
}

// 96.63 x 401.237 = 38771.531, so 38771.53; 2.85 x 401.37 = 1143.9045, so 1143.90 even with 0
// price decimals. Line B's 0.015 comes to 6.02 at both rates. On the forint pad 0.015 keeps its
// third decimal, because nothing is converted or rounded. The case names become part of the test
// names, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Sales, SaleCurrencyTest,
                         ::testing::Values(SaleCase{"ForeignPad", true, 2, 401.237, 2, 96.63, 38771.53, 6.02},
                                           SaleCase{"ForeignPadWholeForints", true, 0, 401.37, 40, 2.85, 1143.90, 6.02},
                                           SaleCase{"ForintPadWithASecondCurrencyRate", false, 2, 401.237, 2, 96.63, 96.63,
                                                    0.015}),
                         [](const ::testing::TestParamInfo<SaleCase>& info) { return std::string(info.param.name); });

TEST_F(KeszletezesTest, BuildResults) {
    const int32_t s = issue({WLine("A", 1)});
    // Gives the invoice a booking reference directly, without this test posting a stock document
    // for it. The reference alone is enough for the build to answer kMarKonyvelt.
    ASSERT_EQ(szsvc->WriteAnyagkontir(SzamlaKulcs{1, 1, s}, 1, 5, true, true), 0);
    auto posted = build(QzKeszletezes::kSzamlabol, 1, s);
    EXPECT_EQ(posted->result, QzKeszletezes::kMarKonyvelt);
    EXPECT_EQ(posted->tetelek->RecordCount(), 1);  // built all the same
    EXPECT_EQ(build(QzKeszletezes::kSemmi, 1, s)->result, 0);
    // A kind the build does not handle gives 1, the same result as a missing invoice, so a caller
    // cannot tell the two apart by the number.
    EXPECT_EQ(build(4, 1, s)->result, 1);
    EXPECT_EQ(build(QzKeszletezes::kSzamlabol, 1, s + 1)->result, 1);  // no such invoice
    // a cancelled document in the header's row refuses every build
    auto b = std::make_unique<Built>();
    // build() always starts with an empty header dataset, so this case prepares the parameters
    // itself and puts a cancelled row in before the call.
    b->p.Init();
    b->p.fej = b->fej.get();
    b->p.tetelek = b->tetelek.get();
    b->fej->Append();
    b->fej->ervenytelenitve->SetAsBoolean(true);
    b->fej->Post();
    EXPECT_EQ(qk->KeszitKonyveles(QzKeszletezes::kMasolat, b->p), QzKeszletezes::kErvenytelenitett);
}

TEST_F(KeszletezesTest, CopyAndReversalOfADocument) {
    receive({{"A", 3}, {"B", 2}});  // document 1/2
    auto copy = build(QzKeszletezes::kMasolat, 2, 0, {1, 2});
    ASSERT_EQ(copy->result, 0);
    EXPECT_EQ(copy->fej->raktarkod->AsInteger(), 2);
    // A built document has number 0; it gets its real one when it is posted.
    EXPECT_EQ(copy->fej->tetelszam->AsInteger(), 0);
    EXPECT_EQ(copy->fej->bizjelleg->AsInteger(), 0);
    EXPECT_TRUE(copy->fej->szallitoszam->IsNull());
    // 3 x 100 + 2 x 100 = 500: the copy keeps quantities and prices although it moves to warehouse
    // 2.
    EXPECT_DOUBLE_EQ(copy->fej->ertek->AsFloat(), 500);
    for (copy->tetelek->First(); !copy->tetelek->Eof(); copy->tetelek->Next())
        EXPECT_EQ(copy->tetelek->raktarkod->AsInteger(), 2);

    auto rev = build(QzKeszletezes::kStorno, 1, 0, {1, 2});
    ASSERT_EQ(rev->result, 0);
    EXPECT_TRUE(rev->fej->ervenytelenito->AsBoolean());
    // The pairing fields hold the key of the document being reversed, here warehouse 1 and number
    // 2, and the text names the same document as R1-2.
    EXPECT_EQ(rev->fej->parositasraktar->AsInteger(), 1);
    EXPECT_EQ(rev->fej->parositastetel->AsInteger(), 2);
    EXPECT_STREQ(rev->fej->szoveg->AsString().c_str(), "R1-2 érvénytelenítése"_cp);
    rev->tetelek->First();
    // A reversal negates the quantity and keeps the price, so the value turns negative by itself:
    // -3 x 100 - 2 x 100 = -500.
    EXPECT_DOUBLE_EQ(rev->tetelek->mozgas->AsFloat(), -3);
    EXPECT_DOUBLE_EQ(rev->fej->ertek->AsFloat(), -500);
    EXPECT_STREQ(rev->tetelek->megnevezes->AsString().c_str(), "Alma");
}

TEST_F(KeszletezesTest, PostingABuiltDocumentWritesTheInvoiceReference) {
    const int32_t s = issue({WLine("A", 2)});
    auto b = build(QzKeszletezes::kSzamlabol, 1, s);
    ASSERT_EQ(b->result, 0);
    // The stores read from the datasets inside b, so b has to live until the posting is done.
    CDSRecStore<anyagfej_rec, dbrec::anyag::ANYAGFEJ> hs(b->fej.get());
    CDSRecStore<anyaglab_rec, dbrec::anyag::ANYAGLAB> ls(b->tetelek.get());
    AnyagfejKulcs k;
    ASSERT_EQ(qk->InsertRaktariKonyveles(hs, ls, k, nullptr, 1, true), 0);
    // The posting fills k with the new document's key, and the invoice's reference is built from
    // it as R, warehouse, dash, number.
    EXPECT_EQ(reference(s), "R1-" + std::to_string(k.tetelszam));
    EXPECT_DOUBLE_EQ(balanceOf(1, "A"), 8);

    // a document without an invoice link writes no reference
    const int32_t t = issue({WLine("A", 1)});
    // The source is the sale just posted, which does carry an invoice link. The copy must drop it,
    // or posting the copy would write a reference again.
    auto c = build(QzKeszletezes::kMasolat, 1, 0, k);
    ASSERT_EQ(c->result, 0);
    CDSRecStore<anyagfej_rec, dbrec::anyag::ANYAGFEJ> hs2(c->fej.get());
    CDSRecStore<anyaglab_rec, dbrec::anyag::ANYAGLAB> ls2(c->tetelek.get());
    AnyagfejKulcs k2;
    ASSERT_EQ(qk->InsertRaktariKonyveles(hs2, ls2, k2, nullptr, 1, true), 0);
    EXPECT_EQ(reference(t), "");
}

TEST_F(KeszletezesTest, InvoiceReferenceFailureAbortsThePosting) {
    // the header names an invoice that does not exist: the reference cannot be written
    receive({{"A", 1}});
    auto c = build(QzKeszletezes::kMasolat, 1, 0, {1, 2});
    ASSERT_EQ(c->result, 0);
    // A copy has no invoice link, so one is put in by hand. Serial 999 was not issued, which makes
    // the posting fail at the invoice and not at the stock lines.
    c->fej->Edit();
    c->fej->bizjelleg->SetAsInteger(1);
    c->fej->bizallomany->SetAsInteger(1);
    c->fej->biztetelszam->SetAsInteger(999);
    c->fej->Post();
    CDSRecStore<anyagfej_rec, dbrec::anyag::ANYAGFEJ> hs(c->fej.get());
    CDSRecStore<anyaglab_rec, dbrec::anyag::ANYAGLAB> ls(c->tetelek.get());
    const int before = documentCount();
    AnyagfejKulcs k;
    EXPECT_EQ(qk->InsertRaktariKonyveles(hs, ls, k, nullptr, 1, true), dbw::kNotFound);
    // The count must be as before: the document and its invoice reference are written together or
    // not at all.
    EXPECT_EQ(documentCount(), before);
}

TEST_F(KeszletezesTest, LinkingADocumentToAnInvoice) {
    const int32_t a = issue({WLine("A", 1)});
    const int32_t b = issue({WLine("A", 1)});
    receive({{"A", 1}});  // document 1/2, no link
    struct Case {
        int32_t serial;
        bool overwrite;
        int32_t linked;
    };
    // The cases build on each other, all on document 1/2. The first links the unlinked document to
    // a. The second may not overwrite, so it returns 0 and yet leaves a in place. The third
    // overwrites and moves the link to b.
    for (const Case& c : {Case{a, false, a}, Case{b, false, a}, Case{b, true, b}}) {
        ASSERT_EQ(qk->WriteSzamlaKapcsolat(SzamlaKulcs{1, 1, c.serial}, {1, 2}, c.overwrite, true), 0);
        EXPECT_EQ(documentsOf(c.linked).size(), 1u) << c.serial << c.overwrite;
        // The link also copies the invoice's number into the document, so a change of link has to
        // replace that text too.
        EXPECT_STREQ(documentsOf(c.linked)[0].szallitoszam, invoice(c.linked).szamlaszam);
    }
    // A missing invoice and a missing document both give kNotFound, even when overwriting is
    // allowed.
    EXPECT_EQ(qk->WriteSzamlaKapcsolat(SzamlaKulcs{1, 1, 99}, {1, 2}, true, true), dbw::kNotFound);
    EXPECT_EQ(qk->WriteSzamlaKapcsolat(SzamlaKulcs{1, 1, a}, {1, 99}, true, true), dbw::kNotFound);
}

TEST_F(KeszletezesTest, PostingInvoicesOfARun) {
    const int32_t a = issue({WLine("A", 1)});
    const int32_t b = issue({WLine("A", 2)});
    AnyagfejKulcs k;
    // The run goes from the serial in the key to the serial b, both included, and posts one
    // document for each invoice. On return k holds the key of the last one.
    ASSERT_EQ(qk->KonyvelesSzamlabol(SzamlaKulcs{1, 1, a}, b, k, 1, true), 0);
    EXPECT_EQ(k.raktarkod, 1);
    EXPECT_EQ(documentsOf(a).size(), 1u);
    EXPECT_EQ(k.tetelszam, int32_t{documentsOf(b)[0].tetelszam});
    // 10 - 1 - 2 = 7, so both invoices of the run were taken from stock.
    EXPECT_DOUBLE_EQ(balanceOf(1, "A"), 7);

    // an invoice already posted refuses the run; with its own transaction nothing is written
    const int32_t c = issue({WLine("A", 1)});
    const int32_t d = issue({WLine("A", 1)});
    // Only the second invoice of the run is marked as booked. The run therefore meets the refusal
    // after c, which on its own could have been posted.
    ASSERT_EQ(szsvc->WriteAnyagkontir(SzamlaKulcs{1, 1, d}, 2, 9, true, true), 0);
    const int before = documentCount();
    AnyagfejKulcs k2;
    EXPECT_EQ(qk->KonyvelesSzamlabol(SzamlaKulcs{1, 1, c}, d, k2, 1, true), dbw::kRefused);
    EXPECT_EQ(documentCount(), before);
    // Had c's posting survived the refusal, the balance would be 6.
    EXPECT_DOUBLE_EQ(balanceOf(1, "A"), 7);
}

TEST_F(KeszletezesTest, ReadingDocumentsByNumber) {
    receive({{"A", 1}});
    receive({{"A", 1}});
    receive({{"A", 1}});  // documents 1..4 of warehouse 1 (1 from the fixture)
    ASSERT_EQ(szamla, session.getModuleDb(6, 0));
    // Folds status and number into one value: a positive result is the number of the document
    // found, a negative one the negated error status. The key is both input and output, and the
    // datasets are null because just the number matters here.
    auto numberOf = [&](int32_t n, int dir) {
        AnyagfejKulcs k{1, n};
        const int s = svc->ReadRaktariKonyveles(nullptr, nullptr, nullptr, k, dir);
        return s == 0 ? k.tetelszam : -s;
    };
    // Number 0 with direction 0 asks for the first document of the warehouse; kMaxLong below asks
    // for the last in the same way.
    EXPECT_EQ(numberOf(0, 0), 1);
    EXPECT_EQ(numberOf(3, 0), 3);
    // Document 10 leaves a gap from 5 to 9, so a search from 7 gives 10 going forward and 4 going
    // back.
    put(anyag, dbrec::anyag::ANYAGFEJ, std::vector<anyagfej_rec>{Header(1, 10, 2)});
    EXPECT_EQ(numberOf(7, 1), 10);
    EXPECT_EQ(numberOf(7, -1), 4);
    EXPECT_EQ(numberOf(11, 1), 10);  // nothing after: the one before
    EXPECT_EQ(numberOf(dbw::kMaxLong, 0), 10);
    int32_t first = -1, last = -1;
    ASSERT_EQ(svc->GetElsoUtolsoSorszam(&first, &last, 1, true), 0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 10);
    // A warehouse without documents is no error here: the call succeeds and sets both numbers to
    // 0. Reading a document from the same warehouse gives kNotFound.
    ASSERT_EQ(svc->GetElsoUtolsoSorszam(&first, &last, 2, true), 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 0);
    AnyagfejKulcs none{2, 0};
    EXPECT_EQ(svc->ReadRaktariKonyveles(nullptr, nullptr, nullptr, none, 0), dbw::kNotFound);
}

}  // namespace

namespace {

// Printing books every invoice from the warehouse its lines name, whatever the pad's; lines that
// name no warehouse (services, or goods a delivery note booked) leave no stock.
TEST_F(KeszletezesTest, WithoutATargetEachInvoiceBooksFromTheWarehouseItsLinesName) {
    // Puts 10 of A in the second warehouse as well, so each case shows which of the two stocks it
    // took from.
    receive({{"A", 10}}, 2);
    struct Case {
        const char* what;
        int pad;
        std::vector<szamlatetel_rec> lines;
        int status;
        int32_t warehouse;  // the posted document's, 0 none
        // Balances after the case. They run on from case to case: warehouse 2 goes 10, 7, 6 and
        // warehouse 1 goes from 10 to 8, so the cases cannot be reordered or removed without new
        // figures.
        double stock1, stock2;
    } cases[] = {
        {"lines of the second warehouse", 1, {WLine("A", 3, 100, 2)}, 0, 2, 10, 7},
        {"a text line first, then the second warehouse", 1, {WLine("", 0, 0, 0), WLine("A", 1, 100, 2)}, 0, 2, 10, 6},
        {"lines of the pad's warehouse", 1, {WLine("A", 2, 100, 1)}, 0, 1, 8, 6},
        {"lines naming no warehouse", 1, {WLine("A", 1, 100, 0)}, 0, 0, 8, 6},
        {"services only", 1, {WLine("", 1, 100, 0)}, 0, 0, 8, 6},
    };
    QzSzamlazas qs(&session, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t s = issue(c.lines, 1, c.pad);
        const int before = documentCount();
        int printed = 0;
        EXPECT_EQ(qs.NyomtatSzamla(SzamlaKulcs{1, c.pad, s}, s, printed, QzSzamlazas::kCsakUjat, 1, 0, true),
                  c.status);
        // An invoice without a stock document still counts as printed; leaving no stock is not a
        // failure.
        EXPECT_EQ(int{invoice(s, 1, c.pad).nyomtatva}, c.status == 0 ? 1 : 0);
        const auto docs = documentsOf(s, 1, c.pad);
        // An ASSERT, because the checks below read the first document.
        ASSERT_EQ(docs.size(), c.warehouse != 0 ? 1u : 0u);
        // Counts all documents, not just those linked to the invoice, so a posting that lost its
        // link is noticed too.
        EXPECT_EQ(documentCount(), before + (c.warehouse != 0 ? 1 : 0));
        if (c.warehouse != 0) {
            EXPECT_EQ(int32_t{docs[0].raktarkod}, c.warehouse);
            EXPECT_EQ(reference(s, 1, c.pad), "R" + std::to_string(c.warehouse) + "-" +
                                                  std::to_string(int32_t{docs[0].tetelszam}));
        }
        EXPECT_DOUBLE_EQ(balanceOf(1, "A"), c.stock1);
        EXPECT_DOUBLE_EQ(balanceOf(2, "A"), c.stock2);
    }
    // a given warehouse still books only its own lines: nothing for a document of another one
    const int32_t s = issue({WLine("A", 1, 100, 2)});
    AnyagfejKulcs k{1, 0};
    // The key names warehouse 1 while the line names 2. The build on its own would answer
    // kNincsTetel, but the run passes over such an invoice and returns 0.
    EXPECT_EQ(qk->KonyvelesSzamlabol(SzamlaKulcs{1, 1, s}, s, k, 1, true), 0);
    EXPECT_TRUE(documentsOf(s).empty());
}

// A read of the sale build that meets another workstation's lock is a refused lock (5), which
// the print retries or reports as busy data, never the program's own stock refusal.
TEST_F(KeszletezesTest, ALockMetInsideTheSaleBuildIsALockRefusal) {
    szamlaallomany_rec eur = Pad(1, 2, {.szamlajel = "E", .tombtipus = 3});
    std::memcpy(&eur.modositasido, "EUR", 4);
    eur.raktarkod = 1;
    put(szamla, SZAMLAALLOMANY, std::vector<szamlaallomany_rec>{eur});
    struct Case {
        const char* what;
        int database;  // 6 invoices, 7 stock
        int type;
        int pad;
        // For the pad the flag has to be false: with its own transaction the posting would be
        // stopped at its own locks and would not reach the read inside the build that this case is
        // about.
        bool flag;  // the posting's own transaction (its own locks take the pad's before the build)
    } cases[] = {
        {"the pad", 6, SZAMLAALLOMANY, 1, false},
        {"the invoice lines", 6, SZAMLATETEL, 1, true},
        {"the invoice address", 6, SZAMLACIM, 1, true},
        {"the item's stock record", 7, dbrec::anyag::RAKTARTORZS, 1, true},
    };
    auto other = otherUser();
    ASSERT_NE(other->openModuleDb(6, 1), nullptr);
    ASSERT_NE(other->openModuleDb(7, 1), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Invoice inv;
        szamlafej_rec h = szamlatest::Header(1, c.pad);
        SVC_TEXT(h, vevokod, "V1");
        h.arfolyam = 400;
        inv.add(h, {WLine("A", 1)});
        int32_t s = -1;
        // The invoice is stored before the other user takes the lock, so the lock meets just the
        // build and the posting.
        ASSERT_EQ(inv.insert(*szsvc, s), 0);
        const int before = documentCount();
        RDMDb* theirs = other->getModuleDb(c.database, 1);
        RDMLocks hold(theirs);
        // A write lock on one record type per case, so a failure points to the single read that
        // did not pass the refusal on.
        hold.add('w', c.type);
        ASSERT_TRUE(theirs->lock(hold));
        auto b = std::make_unique<Built>();
        b->p.Init();
        b->p.celRaktar = 1;
        b->p.szamla = SzamlaKulcs{1, c.pad, s};
        b->p.fej = b->fej.get();
        b->p.tetelek = b->tetelek.get();
        // The build and the posting name the same obstacle differently: kZarolva from the build
        // becomes kLockRefused from the run. Callers have to test for the code of the method they
        // call.
        EXPECT_EQ(qk->KeszitKonyveles(QzKeszletezes::kSzamlabol, b->p), QzKeszletezes::kZarolva);
        AnyagfejKulcs k{1, 0};
        EXPECT_EQ(qk->KonyvelesSzamlabol(SzamlaKulcs{1, c.pad, s}, s, k, 1, c.flag), dbw::kLockRefused);
        // Released before the retry, since the other session lives through all cases and a lock
        // left behind would spoil the next one.
        theirs->unlock(hold);
        EXPECT_EQ(documentCount(), before);
        // with the lock gone the same posting goes through
        AnyagfejKulcs again{1, 0};
        EXPECT_EQ(qk->KonyvelesSzamlabol(SzamlaKulcs{1, c.pad, s}, s, again, 1, true), 0);
        // Exactly one more document shows that the refused attempt left nothing behind that would
        // block or double the posting.
        EXPECT_EQ(documentCount(), before + 1);
    }
}

}  // namespace
