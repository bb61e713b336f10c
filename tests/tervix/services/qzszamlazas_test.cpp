// The invoicing operations: amounts and totals with the pad's rounding, the cash-rounding line,
// the stored recomputation of totals, stock references, the filling modes and the stock check
// of invoice lines.
#include <array>

#include "qztest.h"
#include "tervix/db/datasets/anyag/anyagbizcds.h"
#include "tervix/db/datasets/blobsegmentcds.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/param/paramcds.h"
#include "tervix/db/datasets/partner/partnercds.h"
#include "tervix/db/datasets/partner/szlacimcds.h"
#include "tervix/db/datasets/szamla/afakulcscds.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/db/datasets/szamla/szamlafejcds.h"
#include "tervix/db/datasets/szamla/szamlakepcds.h"
#include "tervix/db/datasets/szamla/szamlatetelcds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/records/partner.h"

namespace {

using namespace qztest;

// Only the inputs of the calculation are set. Net, VAT and gross stay unset until SzamlaSzamitas
// runs or a test writes them, and an empty text leaves megnevezes untouched.
void AddItem(TDBWSzamlatetelCDS* t, double qty, double price, double rate, const char* text = "") {
    t->Append();
    t->tetelsorszam->SetAsInteger(t->RecordCount() + 1);
    t->mennyiseg->SetAsFloat(qty);
    t->kialar->SetAsFloat(price);
    t->afakulcs->SetAsFloat(rate);
    if (text[0]) t->megnevezes->SetAsString(text);
    t->Post();
}

// Each case runs SzamlaSzamitas on a header that holds only the exchange rate and on lines that
// hold only quantity, price and rate, then reads the totals back from the header.
TEST(SzamlaOsszegTest, LinesAndTotalsWithThePadsRounding) {
    struct Case {
        const char* what;
        std::vector<std::array<double, 3>> lines;  // quantity, price, rate
        // Decimals of the net amount, the VAT and the gross amount, in that order. In the "net
        // whole" case dn is 0, so 3 x 333.33 = 999.99 becomes 1000, the VAT is 270.00 and the
        // gross 1270.
        int dn, dv, dt;
        bool devizas;
        double rate;
        double net, vat, gross;
        double devNet;  // the first line's
        double devPrice;
    };
    // The whole-VAT case shows that rounding happens on the line: 10.03 x 27 % = 2.7081 becomes 3
    // on each of two lines, 6 together, while rounding the summed 5.4162 would give 5. In the last
    // two cases the second currency is reached by multiplying on a foreign pad (25 x 400 = 10000)
    // and by dividing on a forint pad (400 / 400 = 1).
    const Case cases[] = {
        {"2 decimals", {{3, 333.33, 27}}, 2, 2, 2, false, 1, 999.99, 270.00, 1269.99, 999.99, 333.33},
        {"net whole", {{3, 333.33, 27}}, 0, 2, 2, false, 1, 1000, 270.00, 1270, 1000, 333.33},
        {"VAT per line", {{1, 10.03, 27}, {1, 10.03, 27}}, 2, 2, 2, false, 1, 20.06, 5.42, 25.48, 10.03, 10.03},
        {"VAT whole per line", {{1, 10.03, 27}, {1, 10.03, 27}}, 2, 0, 2, false, 1, 20.06, 6, 26.06, 10.03, 10.03},
        {"0.01 is no VAT", {{1, 100, 0.01}}, 2, 2, 2, false, 1, 100, 0, 100, 100, 100},
        {"foreign pad", {{10, 2.5, 0}}, 2, 2, 2, true, 400, 25, 0, 25, 10000, 1000},
        {"forint pad in euro", {{1, 400, 0}}, 2, 2, 2, false, 400, 400, 0, 400, 1, 1},
    };
    for (const Case& c : cases) {
        LocalCds<TDBWSzamlafejCDS> fej;
        LocalCds<TDBWSzamlatetelCDS> t;
        fej->Append();
        fej->arfolyam->SetAsFloat(c.rate);
        fej->Post();
        for (auto [q, p, r] : c.lines) AddItem(t.get(), q, p, r);
        SzamlatombKerekites k(nullptr);
        k.adoalap = c.dn;
        k.afa = c.dv;
        k.vegosszeg = c.dt;
        SzamlatombDeviza dev(nullptr, nullptr);
        dev.devizas = c.devizas;
        QzSzamlazas::SzamlaSzamitas(fej.get(), t.get(), k, dev);
        EXPECT_DOUBLE_EQ(fej->nettoertek->AsFloat(), c.net) << c.what;
        EXPECT_DOUBLE_EQ(fej->afaertek->AsFloat(), c.vat) << c.what;
        EXPECT_DOUBLE_EQ(fej->ertek->AsFloat(), c.gross) << c.what;
        // devNet and devPrice describe the first line, so the cursor has to be put there whatever
        // row the calculation ended on.
        t->First();
        EXPECT_DOUBLE_EQ(t->devnettoertek->AsFloat(), c.devNet) << c.what;
        EXPECT_DOUBLE_EQ(t->devkialar->AsFloat(), c.devPrice) << c.what;
        // A line's gross can be compared with the invoice's gross only when it is the sole line.
        if (c.lines.size() == 1) {
            EXPECT_DOUBLE_EQ(t->bruttoertek->AsFloat(), c.gross) << c.what;
        }
    }
}

// KerekitesSor adds a line that brings the total to the nearest multiple of five: 1002 goes to
// 1000 with -2, 1003 to 1005 with 2. Negative totals mirror this, so -1003 goes to -1005 with -2.
// A total that is already a multiple, such as 1005, gets no line.
TEST(SzamlaOsszegTest, CashRoundingToFiveForints) {
    struct Case {
        double total;
        double adjustment;  // 0: no line
    };
    for (const Case& c : {Case{1002, -2}, Case{1003, 2}, Case{1005, 0}, Case{-1003, -2}, Case{1001, -1},
                          Case{1004, 1}, Case{-1004, -1}}) {
        LocalCds<TDBWSzamlatetelCDS> t;
        AddItem(t.get(), 1, c.total, 0);
        // AddItem leaves nettoertek unset and no SzamlaSzamitas runs in this test, so the total to
        // be rounded is stored by hand.
        t->Edit();
        t->nettoertek->SetAsFloat(c.total);
        t->Post();
        // The second run must leave a single rounding line with the same amount. If it stacked a
        // new line on the first, the count below would be 2.
        for (int run = 0; run < 2; ++run) QzSzamlazas::KerekitesSor(nullptr, t.get(), nullptr, true);
        int lines = 0;
        double adj = 0;
        for (t->First(); !t->Eof(); t->Next())
            if (t->megnevezes->AsString() == AnsiString(QzSzamlazas::kKerekitesSzoveg)) {
                ++lines;
                adj = t->nettoertek->AsFloat();
                // The rate -2 and the code "akk" are what set the rounding line apart from goods
                // lines, together with its fixed text. It is numbered after the one existing item.
                EXPECT_EQ(t->afakulcs->AsFloat(), -2);
                EXPECT_STREQ(t->afakod->AsString().c_str(), "akk");
                EXPECT_EQ(t->tetelsorszam->AsInteger(), 2);
            }
        EXPECT_EQ(lines, c.adjustment != 0 ? 1 : 0) << c.total;
        EXPECT_DOUBLE_EQ(adj, c.adjustment) << c.total;
        // With false as the last argument the rounding line is taken out again and only the
        // original item remains, also when there was no such line to remove.
        QzSzamlazas::KerekitesSor(nullptr, t.get(), nullptr, false);
        EXPECT_EQ(t->RecordCount(), 1);
        EXPECT_EQ(QzSzamlazas::CountTetelek(t.get()), 1);
    }
    // the caller stays on the row it stood on
    LocalCds<TDBWSzamlatetelCDS> t;
    AddItem(t.get(), 1, 1002, 0);
    t->Edit();
    t->nettoertek->SetAsFloat(1002);
    t->Post();
    // This note becomes the current row before the rounding. Afterwards there are three rows, and
    // reading megnevezes without moving the cursor must still give the note and not the new
    // rounding line.
    AddItem(t.get(), 0, 0, 0, "Megjegyzés"_cp);
    QzSzamlazas::KerekitesSor(nullptr, t.get(), nullptr, true);
    EXPECT_EQ(t->RecordCount(), 3);
    EXPECT_STREQ(t->megnevezes->AsString().c_str(), "Megjegyzés"_cp);
}

// A reference is the letter R, a number, a dash and a second number, with or without brackets
// around it. A missing dash or another letter is refused.
TEST(SzamlaOsszegTest, StockReferences) {
    struct Case {
        const char* text;
        bool ok;
        int32_t a, b;
    };
    for (const Case& c : {Case{"(R12-345)", true, 12, 345}, Case{"R3-17", true, 3, 17}, Case{"R12", false, 0, 0},
                          Case{"", false, 0, 0}, Case{"X1-2", false, 0, 0}, Case{"(R1)", false, 0, 0}}) {
        // Both outputs start at 0, and the refused texts are expected to leave them at 0, so a
        // half-read number such as the 12 of "R12" must not come through.
        int32_t a = 0, b = 0;
        EXPECT_EQ(QzSzamlazas::ParseKonyvelesRef(c.text, a, b), c.ok) << c.text;
        EXPECT_EQ(a, c.a) << c.text;
        EXPECT_EQ(b, c.b) << c.text;
    }
    int32_t a, b;
    // A null text is a valid argument and counts as no reference.
    EXPECT_FALSE(QzSzamlazas::ParseKonyvelesRef(nullptr, a, b));
}

// Both copy functions write into a row the caller has already opened with Append and leave posting
// to the caller. The target's lepcsohaz is filled beforehand with a value unlike the source's, so
// a field that is skipped can be told from one that is copied.
TEST(SzamlaPartnerTest, PartnerIntoTheBuyerAndTheInvoiceAddress) {
    LocalCds<TDBWPartnerCDS> partner;
    partner->Append();
    partner->partnerkod->SetAsString("P1");
    partner->partnernev->SetAsString("Partner Kft.");
    partner->varos->SetAsString("Pécs"_cp);
    partner->lepcsohaz->SetAsString("B");
    partner->Post();
    LocalCds<TDBWSzamlafejCDS> fej;
    fej->Append();
    fej->lepcsohaz->SetAsString("A");
    QzSzamlazas::CopyPartnerToVevo(partner.get(), fej.get());
    fej->Post();
    EXPECT_STREQ(fej->vevokod->AsString().c_str(), "P1");
    EXPECT_STREQ(fej->vevonev->AsString().c_str(), "Partner Kft.");
    EXPECT_STREQ(fej->varos->AsString().c_str(), "Pécs"_cp);
    EXPECT_STREQ(fej->lepcsohaz->AsString().c_str(), "A");  // not copied

    LocalCds<TDBWSzlacimCDS> szlacim;
    szlacim->Append();
    szlacim->nev1->SetAsString("Számla név"_cp);
    szlacim->orszag->SetAsString("HU");
    szlacim->lepcsohaz->SetAsString("C");
    szlacim->Post();
    LocalCds<TDBWSzamlacimCDS> cim;
    cim->Append();
    cim->lepcsohaz->SetAsString("D");
    // The source has no varos, so this value must disappear: a field that takes part in the copy
    // is cleared by an empty source instead of keeping its old content.
    cim->varos->SetAsString("Győr"_cp);
    QzSzamlazas::CopySzlacimToSzamlacim(szlacim.get(), cim.get());
    EXPECT_STREQ(cim->nev1->AsString().c_str(), "Számla név"_cp);
    EXPECT_STREQ(cim->orszag->AsString().c_str(), "HU");
    EXPECT_TRUE(cim->varos->IsNull());
    EXPECT_STREQ(cim->lepcsohaz->AsString().c_str(), "D");
    szlacim->Next();  // at the end: the fields are cleared
    QzSzamlazas::CopySzlacimToSzamlacim(szlacim.get(), cim.get());
    EXPECT_TRUE(cim->nev1->IsNull());
    EXPECT_STREQ(cim->lepcsohaz->AsString().c_str(), "D");
    cim->Post();
}

// Every test starts with 100 pieces of both A and B in warehouse 1, and the balances expected
// below are counted from there.
class FillTest : public QzTest {
protected:
    void SetUp() override {
        QzTest::SetUp();
        if (HasFatalFailure()) return;
        stockUp(100, 100);
        qz = std::make_unique<QzSzamlazas>(&session, 0);
    }
    void TearDown() override {
        // The service was built on the fixture's session, so it is released before the base class
        // tears that down.
        qz.reset();
        QzTest::TearDown();
    }
    // Reads the stored pads into the editing's own pad dataset. An ASSERT inside a helper leaves
    // only the helper, so after a failed read the calling test goes on without pads.
    void loadPads(Editing& e) {
        SzamlaallomanyCDSStore store(e.tombok.get());
        ASSERT_EQ(szsvc->ReadSzamlaallomanyok(store, 0, true), 0);
    }
    // Parameters 6/11 and 6/12: forint and foreign amounts at 2 decimals.
    void amountDecimals() {
        LocalCds<TDBWParamCDS> rows;
        for (auto [index, value] : {std::pair{11, "2"}, std::pair{12, "2"}}) {
            str50param_rec r{};
            InitParamRec(&r, index, 6, 3, value, 15);
            rows->Append();
            rows->writeRecord(&r, 0);
            rows->Post();
        }
        // The rows are gathered in a dataset first and handed to UpdateParam through a record
        // store, so both parameters are written in one call.
        CDSRecStore<str50param_rec, dbrec::param::STR50PARAM> ps(rows.get());
        ASSERT_EQ(qz->UpdateParam(ps, true), 0);
    }
    std::unique_ptr<QzSzamlazas> qz;
};

// The same source is filled once as a copy and once as a cancellation. The copy repeats the lines,
// while the cancellation negates the quantities, adds a line with the source's number and stores
// the source's serial in stornosorszam.
TEST_F(FillTest, CopyAndCancellation) {
    const int32_t s = issue({WLine("A", 3, 100), WLine("B", 1, 50)});
    // The source gets a stock reference so that the empty anyagtetelszam of both fills proves it
    // was dropped and not merely absent.
    ASSERT_EQ(szsvc->WriteAnyagkontir(SzamlaKulcs{1, 1, s}, 1, 7, true, true), 0);
    {
        Editing e({1, 1, 0}, {1, 1, s});
        loadPads(e);
        ASSERT_EQ(qz->FillSzamla(QzSzamlazas::kMasolat, e.p), 0);
        EXPECT_EQ(e.texts(), (std::vector<std::string>{"1 A", "2 B"}));
        EXPECT_DOUBLE_EQ(e.fej->ertek->AsFloat(), 444.5);  // 350 + 27 %
        EXPECT_TRUE(e.kontir->anyagtetelszam->IsNull());   // a copy is posted anew
    }
    // never printed: no cancellation
    {
        Editing e({1, 1, 0}, {1, 1, s});
        EXPECT_EQ(qz->FillSzamla(QzSzamlazas::kStorno, e.p), QzSzamlazas::kNemNyomtatott);
    }
    int n = 0;
    // Marks the source as printed. Without this the next fill would be refused with
    // kNemNyomtatott, as in the block above.
    ASSERT_EQ(szsvc->SzamlaNyomtatva(SzamlaKulcs{1, 1, s}, s, false, n, true), 0);
    Editing e({1, 1, 0}, {1, 1, s});
    loadPads(e);
    ASSERT_EQ(qz->FillSzamla(QzSzamlazas::kStorno, e.p), 0);
    const std::string number = invoice(s).szamlaszam;
    EXPECT_EQ(e.texts(), (std::vector<std::string>{"1 A", "2 B", "3 " + number + " érvénytelenítése"_cp}));
    e.tetelek->First();
    // The negated quantity carries through to the total: -3 x 100 and -1 x 50 give -350 net, and
    // with 27 % VAT -444.5.
    EXPECT_DOUBLE_EQ(e.tetelek->mennyiseg->AsFloat(), -3);
    EXPECT_EQ(e.fej->stornosorszam->AsInteger(), s);
    EXPECT_FALSE(e.fej->nyomtatott->AsBoolean());
    EXPECT_EQ(e.fej->nyomtatasmodkod->AsInteger(), 2);
    EXPECT_DOUBLE_EQ(e.fej->ertek->AsFloat(), -444.5);
    EXPECT_TRUE(e.kontir->anyagtetelszam->IsNull());
    // the cancelling invoice in the header row refuses every fill
    EXPECT_EQ(qz->FillSzamla(QzSzamlazas::kMasolat, e.p), QzSzamlazas::kStornozoSzamla);
}

// A correction names its original in stornosorszam just as a cancellation does, so only
// nyomtatasmodkod separates the two. The test checks that code which looks at stornosorszam alone
// does not mark the original as cancelled or refuse the correction as a source.
TEST_F(FillTest, ACorrectionIsAnInvoiceOfItsOwnThatCanBeCopiedAndCancelled) {
    const int32_t original = issue({WLine("A", 3, 100)});
    Invoice inv;
    szamlafej_rec h = szamlatest::Header(1, 1);
    SVC_TEXT(h, vevokod, "V1");
    h.nyomtatasmodkod = DBWSzamla::kHelyesbito;
    h.stornosorszam = original;
    inv.add(h, {WLine("A", -1, 100)});
    int32_t correction = 0;
    ASSERT_EQ(inv.insert(*szsvc, correction), 0);
    int n = 0;
    // The range runs from the original to the correction, so both are marked printed. The
    // correction needs this mark before it can be cancelled.
    ASSERT_EQ(szsvc->SzamlaNyomtatva(SzamlaKulcs{1, 1, original}, correction, false, n, true), 0);
    EXPECT_EQ(int{invoice(original).sztornirozva}, 0);
    {
        Editing e({1, 1, 0}, {1, 1, correction});
        loadPads(e);
        EXPECT_EQ(qz->FillSzamla(QzSzamlazas::kMasolat, e.p), 0);
    }
    Editing e({1, 1, 0}, {1, 1, correction});
    loadPads(e);
    ASSERT_EQ(qz->FillSzamla(QzSzamlazas::kStorno, e.p), 0);
    // The link is replaced and not inherited: the correction pointed to the original, but its
    // cancellation must point to the correction.
    EXPECT_EQ(e.fej->stornosorszam->AsInteger(), correction);
    EXPECT_EQ(e.fej->nyomtatasmodkod->AsInteger(), DBWSzamla::kErvenytelenito);
    int32_t canceller = 0;
    ASSERT_EQ(e.insert(*szsvc, canceller), 0);
    EXPECT_EQ(int{invoice(correction).sztornirozva}, DBWSzamla::kSztornozott);
    // Storing the cancellation marks its direct source only. The mark must not travel on through
    // the correction to the original.
    EXPECT_EQ(int{invoice(original).sztornirozva}, 0);
}

// The pad's note is stored first, then an invoice without a note is copied. The text found in the
// filled invoice can therefore come only from the pad.
TEST_F(FillTest, TheDefaultNoteOfThePadFillsAnEmptyNote) {
    TBlobSegmentCDS padNote;
    padNote.DataSet()->CreateDataSet();
    padNote.DataSet()->Edit();
    padNote.BlobField()->SetAsString("Köszönjük a vásárlást!"_cp);
    padNote.DataSet()->Post();
    BlobRecStore<szmegj_rec, SZMEGJ> store(&padNote);
    ASSERT_EQ(szsvc->WriteAllomanyMegj(store, 1, 1, true), 0);
    Invoice inv;
    szamlafej_rec h = szamlatest::Header(1, 1);
    inv.add(h, {WLine("A", 1)});
    inv.megj->rows.clear();  // an invoice without a note of its own
    int32_t s = 0;
    ASSERT_EQ(inv.insert(*szsvc, s), 0);
    Editing e({1, 1, 0}, {1, 1, s});
    loadPads(e);
    ASSERT_EQ(qz->FillSzamla(QzSzamlazas::kMasolat, e.p), 0);
    EXPECT_STREQ(e.megj.BlobField()->AsString().c_str(), "Köszönjük a vásárlást!"_cp);
}

// With kBizonylatbol8 a note of kind 8 becomes an invoice of kind 1. The note's lines are followed
// by a line that names its number, and the header records the source in vegjelleg and
// vegtetelszam.
TEST_F(FillTest, FinalInvoiceFromOneDeliveryNote) {
    const int32_t d = issue({WLine("A", 2)}, 8, 1);
    ASSERT_EQ(szsvc->WriteAnyagkontir(SzamlaKulcs{8, 1, d}, 1, 9, true, true), 0);
    Editing e({1, 1, 0}, {8, 1, d});
    loadPads(e);
    ASSERT_EQ(qz->FillSzamla(QzSzamlazas::kBizonylatbol8, e.p), 0);
    const std::string number = invoice(d, 8).szamlaszam;
    EXPECT_EQ(e.texts(), (std::vector<std::string>{"1 A", "2 " + ("Száll.levél: "_cp + number)}));
    EXPECT_EQ(e.fej->vegjelleg->AsInteger(), 8);
    // The source's serial is held negated in the filled header, so code that reads vegtetelszam
    // has to expect a negative value here.
    EXPECT_EQ(e.fej->vegtetelszam->AsInteger(), -d);
    // The note's R1-9 is taken over in brackets. The goods have already left the stock through
    // that document, and the reference keeps the final invoice from being posted as well.
    EXPECT_STREQ(e.kontir->anyagtetelszam->AsString().c_str(), "(R1-9)");
    // a copy of an invoice under the same kind keeps its reference marked
    const int32_t s = issue({WLine("A", 1)});
    ASSERT_EQ(szsvc->WriteAnyagkontir(SzamlaKulcs{1, 1, s}, 3, 17, true, true), 0);
    Editing c({1, 1, 0}, {1, 1, s});
    ASSERT_EQ(qz->FillSzamla(QzSzamlazas::kBizonylatbol5, c.p), 0);
    EXPECT_STREQ(c.kontir->anyagtetelszam->AsString().c_str(), "(R3-17)");
    // Source and target are of the same kind here, so no settled source is recorded, unlike in the
    // delivery note case above.
    EXPECT_EQ(c.fej->vegjelleg->AsInteger(), 0);
}

// Two users fill a cancellation (or a final invoice) of the same source at once: the first one
// stored marks the source, the second is refused and stores nothing; the first can still be
// stored again over itself.
TEST_F(FillTest, OnlyOneCancellationOrFinalInvoiceOfASourceIsStored) {
    const int32_t printed = issue({WLine("A", 1)});
    int n = 0;
    ASSERT_EQ(szsvc->SzamlaNyomtatva(SzamlaKulcs{1, 1, printed}, printed, false, n, true), 0);
    // The cancellation needs a printed source, but the final invoice does not, so this note stays
    // unprinted.
    const int32_t note = issue({WLine("B", 2)}, 8, 1);
    struct Case {
        int kind;
        SzamlaKulcs source;
    } cases[] = {{QzSzamlazas::kStorno, {1, 1, printed}}, {QzSzamlazas::kBizonylatbol8, {8, 1, note}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Both editings are filled before either is stored. Each fill therefore finds an unmarked
        // source and succeeds, which leaves the insert as the only place where the second one can
        // be stopped.
        Editing first({1, 1, 0}, c.source), second({1, 1, 0}, c.source);
        loadPads(first);
        loadPads(second);
        ASSERT_EQ(qz->FillSzamla(c.kind, first.p), 0);
        ASSERT_EQ(qz->FillSzamla(c.kind, second.p), 0);
        int32_t stored = 0, refused = 0;
        ASSERT_EQ(first.insert(*szsvc, stored), 0);
        // Counted after the first insert, so the same number afterwards shows that the refused
        // insert left no header behind.
        const int before = countOf(szamla, SZAMLAFEJ);
        EXPECT_EQ(second.insert(*szsvc, refused), dbw::kRefused);
        EXPECT_EQ(countOf(szamla, SZAMLAFEJ), before);
        const szamlafej_rec src = invoice(c.source.tetelszam, c.source.allomanyjelleg);
        if (c.kind == QzSzamlazas::kStorno) {
            // The mark on the source is the serial of the invoice that took it, kept in
            // stornosorszam for a cancellation and in ismtetelszam for a final invoice.
            EXPECT_EQ(Val(src.stornosorszam), stored);
        } else {
            EXPECT_EQ(Val(src.ismtetelszam), stored);
        }

        // the stored invoice written again over itself keeps its mark on the source
        first.fej->Edit();
        // An update has to carry the key of the stored invoice, so the serial is written into the
        // header and, through ApplyToAllRows, into every line.
        first.fej->tetelszam->SetAsInteger(stored);
        first.fej->Post();
        IntegerFieldsAssignOperator key(1, 1, stored);
        ApplyToAllRows(first.tetelek->allomanyjelleg, first.tetelek->allomanykod, first.tetelek->tetelszam, key);
        CDSRecStore<szamlafej_rec, SZAMLAFEJ> fs(first.fej.get());
        CDSRecStore<szamlatetel_rec, SZAMLATETEL> ts(first.tetelek.get());
        CDSRecStore<szamlacim_rec, SZAMLACIM> cs(first.cim.get());
        CDSRecStore<szlaceg_rec, SZLACEG> gs(first.ceg.get());
        CDSRecStore<szlaanyagkontir_rec, SZLAANYAGKONTIR> ks(first.kontir.get());
        auto penz = svctest::CollectOf<szlapenzkontir_rec>(SZLAPENZKONTIR, {szlapenzkontir_rec{}});
        // The source is already marked by this very invoice, so the check that refused the second
        // user must let the same serial through. The header count shows that it replaced the row
        // and added none.
        EXPECT_EQ(szsvc->UpdateSzamla(fs, ts, &cs, gs, nullptr, *penz, ks, true), 0);
        EXPECT_EQ(countOf(szamla, SZAMLAFEJ), before);
    }
}

TEST_F(FillTest, FinalInvoiceFromSeveralDeliveryNotes) {
    const int32_t d1 = issue({WLine("A", 1), WLine("B", 2)}, 8, 1);
    const int32_t d2 = issue({WLine("B", 3)}, 8, 1);
    const int32_t d3 = issue({WLine("A", 4), WLine("A", 5), WLine("B", 6)}, 8, 1, "V3");
    // every note posted to stock through a document of its own
    ASSERT_EQ(szsvc->WriteAnyagkontir(SzamlaKulcs{8, 1, d3}, 1, 2, true, true), 0);
    ASSERT_EQ(szsvc->WriteAnyagkontir(SzamlaKulcs{8, 1, d1}, 1, 3, true, true), 0);
    ASSERT_EQ(szsvc->WriteAnyagkontir(SzamlaKulcs{8, 1, d2}, 1, 4, true, true), 0);
    Editing e({1, 1, 0}, {8, 1, 0});
    loadPads(e);
    // The list is deliberately not in serial order, so the expected lines show that the sources
    // are taken in the order listed: d3, d1, d2.
    e.p.forrasLista = AnsiString::Format("%d,%d,%d", d3, d1, d2);
    ASSERT_EQ(qz->FillSzamla(QzSzamlazas::kBizonylatbol6, e.p), 0);
    auto ref = [&](int32_t d) { return "Száll.levél: "_cp + std::string(invoice(d, 8).szamlaszam); };
    // Each source contributes its goods lines and then a line with its own number, and the
    // numbering runs on across sources: 3 + 1, 2 + 1 and 1 + 1 make nine lines.
    EXPECT_EQ(e.texts(), (std::vector<std::string>{"1 A", "2 A", "3 B", "4 " + ref(d3), "5 A", "6 B", "7 " + ref(d1),
                                                   "8 B", "9 " + ref(d2)}));
    // The lines come from three different invoices, so a source's serial left in one of them would
    // tie it to the wrong invoice. All are reset to 0 until the insert gives the new serial.
    for (e.tetelek->First(); !e.tetelek->Eof(); e.tetelek->Next())
        EXPECT_EQ(e.tetelek->tetelszam->AsInteger(), 0);
    // posted through the notes' documents: not posted again at print
    EXPECT_STREQ(e.kontir->anyagtetelszam->AsString().c_str(), "(R1-2)");
    EXPECT_EQ(e.fej->allomanyjelleg->AsInteger(), 1);
    // the header is the first listed source's, settled by the insert
    EXPECT_STREQ(e.fej->vevokod->AsString().c_str(), "V3");
    EXPECT_EQ(e.fej->vegtetelszam->AsInteger(), -d3);

    // stored, every source is settled by the final invoice
    int32_t serial = 0;
    ASSERT_EQ(e.insert(*szsvc, serial), 0);
    // This step needs the serial of the stored invoice, so it can run only after the insert. It
    // goes through the listed sources, whereas the header itself can name just one of them.
    ASSERT_EQ(qz->VegszamlazForrasok(e.p, SzamlaKulcs{1, 1, serial}, true), 0);
    // The mark is tested as a bit because sztornirozva can hold other flags beside it.
    for (int32_t d : {d1, d2, d3}) EXPECT_TRUE(int{invoice(d, 8).sztornirozva} & DBWSzamla::kVegszamlazott) << d;
    // a note with a final invoice refuses another
    Editing again({1, 1, 0}, {8, 1, d1});
    EXPECT_EQ(qz->FillSzamla(QzSzamlazas::kBizonylatbol8, again.p), QzSzamlazas::kMarVegszamlazott);
}

// With one note posted and one not, a single reference on the invoice would be wrong either way:
// it would hold back the unposted goods, and without it the posted goods would leave twice. The
// fill settles this line by line through the warehouse.
TEST_F(FillTest, FinalInvoiceFromPostedAndUnpostedNotes) {
    const int32_t d1 = issue({WLine("A", 2), szamlatest::Line("", 0)}, 8, 1);
    const int32_t d2 = issue({WLine("B", 3)}, 8, 1);
    ASSERT_EQ(szsvc->WriteAnyagkontir(SzamlaKulcs{8, 1, d1}, 1, 4, true, true), 0);
    Editing e({1, 1, 0}, {8, 1, 0});
    loadPads(e);
    e.p.forrasLista = AnsiString::Format("%d,%d", d1, d2);
    ASSERT_EQ(qz->FillSzamla(QzSzamlazas::kBizonylatbol6, e.p), 0);
    // the posted note's lines name no warehouse, the invoice no reference
    std::vector<int32_t> warehouses;
    for (e.tetelek->First(); !e.tetelek->Eof(); e.tetelek->Next())
        warehouses.push_back(e.tetelek->raktarkod->AsInteger());
    // The rows are A, the blank line and the number line of d1, then B and the number line of d2.
    // Only B keeps warehouse 1, since a line without a warehouse is not posted.
    EXPECT_EQ(warehouses, (std::vector<int32_t>{0, 0, 0, 1, 0}));
    EXPECT_TRUE(e.kontir->anyagtetelszam->AsString().IsEmpty());
    // printed, only the unposted note's goods leave the stock
    int32_t serial = 0;
    ASSERT_EQ(e.insert(*szsvc, serial), 0);
    int counter = 0;
    ASSERT_EQ(qz->NyomtatSzamla(SzamlaKulcs{1, 1, serial}, serial, counter, QzSzamlazas::kCsakUjat, 1, 0, true), 0);
    // Writing the reference of d1 moved no stock, so A still stands at its opening 100. B drops by
    // the 3 pieces of d2.
    EXPECT_DOUBLE_EQ(balanceOf(1, "A"), 100);
    EXPECT_DOUBLE_EQ(balanceOf(1, "B"), 97);
    EXPECT_EQ(reference(serial).substr(0, 3), "R1-");
}

// Follows two pieces of A through a note, its final invoice and the cancellation of that invoice,
// printing each in turn. Only the first print may move stock.
TEST_F(FillTest, CancellingAFinalInvoiceLeavesTheNotesGoodsOut) {
    // the note is printed and takes its goods out of the stock; its final invoice posts nothing
    int counter = 0;
    auto print = [&](int jelleg, int32_t serial) {
        return qz->NyomtatSzamla(SzamlaKulcs{jelleg, 1, serial}, serial, counter, QzSzamlazas::kCsakUjat, 1, 0, true);
    };
    const int32_t d = issue({WLine("A", 2)}, 8, 1);
    ASSERT_EQ(print(8, d), 0);
    Editing e({1, 1, 0}, {8, 1, d});
    loadPads(e);
    ASSERT_EQ(qz->FillSzamla(QzSzamlazas::kBizonylatbol8, e.p), 0);
    int32_t final = 0;
    ASSERT_EQ(e.insert(*szsvc, final), 0);
    ASSERT_EQ(print(1, final), 0);
    EXPECT_DOUBLE_EQ(balanceOf(1, "A"), 98);
    // its cancellation keeps the mark, so its print brings back no goods the note still holds
    Editing c({1, 1, 0}, {1, 1, final});
    loadPads(c);
    ASSERT_EQ(qz->FillSzamla(QzSzamlazas::kStorno, c.p), 0);
    // Unlike the cancellation of an ordinary invoice, whose reference is left empty, this one
    // takes over the final invoice's reference.
    EXPECT_STREQ(c.kontir->anyagtetelszam->AsString().c_str(), reference(final).c_str());
    int32_t storno = 0;
    ASSERT_EQ(c.insert(*szsvc, storno), 0);
    // If the reference were missing, the line of -2 pieces would be posted here and the balance
    // would go back from 98 to 100 although the note still holds the goods.
    ASSERT_EQ(print(1, storno), 0);
    EXPECT_DOUBLE_EQ(balanceOf(1, "A"), 98);
    EXPECT_TRUE(documentsOf(storno).empty());
    EXPECT_EQ(int{invoice(storno).nyomtatva}, 1);
}

// Here the source is a stock document instead of an invoice, so it is named by warehouse and
// document number in forrasRaktar and forrasBizonylat while the source key stays empty.
TEST_F(FillTest, InvoiceFromAStockDocument) {
    // a sale document of warehouse 1 for partner P1 (unknown here)
    auto h = svctest::CollectOf<anyagfej_rec>(dbrec::anyag::ANYAGFEJ, {Header(1, 0, 3)});
    anyagfej_rec hr = Header(1, 0, 3);
    SVC_TEXT(hr, partner1, "P1");
    h = svctest::CollectOf<anyagfej_rec>(dbrec::anyag::ANYAGFEJ, {hr});
    anyaglab_rec l1 = AnyagTest::Line("A", 2, 100), l2 = AnyagTest::Line("B", 3, 100);
    // The sale prices differ from the 100 given as the line's price, which shows which of them
    // reaches the invoice: 2 x 150.5 + 3 x 10 = 331.
    l1.eladasiar = 150.5;
    l2.eladasiar = 10;
    auto l = svctest::CollectOf<anyaglab_rec>(dbrec::anyag::ANYAGLAB, {l1, l2});
    AnyagfejKulcs k;
    ASSERT_EQ(svc->InsertRaktariKonyveles(*h, *l, k, nullptr, true, 1, true), 0);
    Editing e({1, 1, 0}, {});
    loadPads(e);
    e.p.forrasRaktar = k.raktarkod;
    e.p.forrasBizonylat = k.tetelszam;
    ASSERT_EQ(qz->FillSzamla(QzSzamlazas::kKonyvelesbol, e.p), 0);
    EXPECT_EQ(e.texts(), (std::vector<std::string>{"1 A", "2 B"}));
    e.tetelek->First();
    EXPECT_DOUBLE_EQ(e.tetelek->kialar->AsFloat(), 150.5);
    EXPECT_STREQ(e.tetelek->egysegnev->AsString().c_str(), "db");
    EXPECT_EQ(e.tetelek->raktarkod->AsInteger(), 1);
    EXPECT_STREQ(e.fej->vevokod->AsString().c_str(), "P1");
    EXPECT_DOUBLE_EQ(e.fej->nettoertek->AsFloat(), 331);
    // The invoice points back to the document it came from, in brackets, so that printing it does
    // not take the same goods out again.
    EXPECT_STREQ(e.kontir->anyagtetelszam->AsString().c_str(),
                 ("(R1-" + std::to_string(k.tetelszam) + ")").c_str());
    // linked to an invoice already: refused
    const int32_t s = issue({WLine("A", 1)});
    QzKeszletezes qk(&session, 0);
    // Once the document is linked to an invoice, a further fill from it must be refused, or the
    // same sale could be invoiced twice.
    ASSERT_EQ(qk.WriteSzamlaKapcsolat(SzamlaKulcs{1, 1, s}, k, false, true), 0);
    Editing again({1, 1, 0}, {});
    again.p.forrasRaktar = k.raktarkod;
    again.p.forrasBizonylat = k.tetelszam;
    EXPECT_EQ(qz->FillSzamla(QzSzamlazas::kKonyvelesbol, again.p), QzSzamlazas::kMarSzamlazott);
}

// The document holds only the partner's code. From P1 the fill reaches the partner's name and
// town, the billing address and the payment method 3, and that method's row gives the days allowed
// for payment.
TEST_F(FillTest, InvoiceFromAStockDocumentTakesThePartner) {
    RDMDb* partnerDb = catalogue(11, "partner");
    ASSERT_NE(partnerDb, nullptr);
    partner_rec pr{};
    SVC_TEXT(pr, partnerkod, "P1");
    SVC_TEXT(pr, partnernev, "Partner Kft.");
    SVC_TEXT(pr, varos, "Eger");
    pr.fizetesimodkod = 3;
    put(partnerDb, dbrec::partner::PARTNER, std::vector<partner_rec>{pr});
    szlacim_rec sc{};
    SVC_TEXT(sc, partnerkod, "P1");
    SVC_TEXT(sc, nev1, "Számla Kft."_cp);
    put(partnerDb, dbrec::partner::SZLACIM, std::vector<szlacim_rec>{sc});
    fizetesimod_rec fm{};
    fm.fizetesimodkod = 3;
    fm.fizetesihatarido = 8;
    put(param, dbrec::param::FIZETESIMOD, std::vector<fizetesimod_rec>{fm});
    anyagfej_rec hr = Header(1, 0, 3);
    SVC_TEXT(hr, partner1, "P1");
    auto h = svctest::CollectOf<anyagfej_rec>(dbrec::anyag::ANYAGFEJ, {hr});
    auto l = svctest::CollectOf<anyaglab_rec>(dbrec::anyag::ANYAGLAB, {AnyagTest::Line("A", 1, 100)});
    AnyagfejKulcs k;
    ASSERT_EQ(svc->InsertRaktariKonyveles(*h, *l, k, nullptr, true, 1, true), 0);
    qz = std::make_unique<QzSzamlazas>(&session, 0);  // with the partner database now open
    Editing e({1, 1, 0}, {});
    loadPads(e);
    e.p.forrasRaktar = k.raktarkod;
    e.p.forrasBizonylat = k.tetelszam;
    ASSERT_EQ(qz->FillSzamla(QzSzamlazas::kKonyvelesbol, e.p), 0);
    EXPECT_STREQ(e.fej->vevonev->AsString().c_str(), "Partner Kft.");
    EXPECT_STREQ(e.fej->varos->AsString().c_str(), "Eger");
    EXPECT_STREQ(e.cim->nev1->AsString().c_str(), "Számla Kft."_cp);
    EXPECT_EQ(e.fej->fizmodkod->AsInteger(), 3);
    // Date values count in days, so the difference between due date and issue date is the 8 set in
    // the payment method.
    EXPECT_DOUBLE_EQ(e.fej->hatarido->AsDateTime() - e.fej->kelt->AsDateTime(), 8);
}

// The stored totals start at 0, so a value other than 0 shows that the recomputation reached the
// invoice.
TEST_F(FillTest, StoredTotalsRecomputed) {
    const int32_t a = issue({WLine("A", 3, 333.33)});
    const int32_t b = issue({WLine("A", 1, 10)});
    // without parameter 6/12 nothing is recomputed
    EXPECT_EQ(qz->CalcSzamlaVegosszeg(SzamlaKulcs{1, 1, a}, 0, true), dbw::kNotFound);
    amountDecimals();
    ASSERT_EQ(qz->CalcSzamlaVegosszeg(SzamlaKulcs{1, 1, b}, a, true), 0);  // last below first: nothing
    EXPECT_DOUBLE_EQ(double{invoice(a).ertek}, 0);
    // dbw::kMaxLong leaves the range open at the end, so one call covers both invoices: 999.99 +
    // 270.00 = 1269.99 and 10 + 2.70 = 12.70.
    ASSERT_EQ(qz->CalcSzamlaVegosszeg(SzamlaKulcs{1, 1, a}, dbw::kMaxLong, true), 0);
    EXPECT_DOUBLE_EQ(double{invoice(a).ertek}, 1269.99);
    EXPECT_DOUBLE_EQ(double{invoice(b).ertek}, 12.7);
}

TEST_F(FillTest, FilledAndRecomputedTotalsAgree) {
    // a pad with whole net amounts and VAT at 2 decimals: the totals add each line's VAT at the
    // VAT decimals, when an invoice is filled and when its stored total is recomputed
    szamlaallomany_rec pad = Pad(1, 3);
    pad.kerekertek = 1;
    put(szamla, SZAMLAALLOMANY, std::vector<szamlaallomany_rec>{pad});
    amountDecimals();
    const int32_t s = issue({WLine("A", 1, 10.03), WLine("B", 1, 10.03)}, 1, 3);
    Editing e({1, 3, 0}, {1, 3, s});
    loadPads(e);
    ASSERT_EQ(qz->FillSzamla(QzSzamlazas::kMasolat, e.p), 0);
    EXPECT_DOUBLE_EQ(e.fej->nettoertek->AsFloat(), 20);
    // The VAT is taken from the rounded net: 10.03 becomes 10, and 27 % of it is 2.70 a line. From
    // the unrounded price each line would give 2.71 and the sum 5.42.
    EXPECT_DOUBLE_EQ(e.fej->afaertek->AsFloat(), 5.4);  // 2 x 2.70, not 2 x 3
    ASSERT_EQ(qz->CalcSzamlaVegosszeg(SzamlaKulcs{1, 3, s}, s, true), 0);
    EXPECT_DOUBLE_EQ(double{invoice(s, 1, 3).ertek}, 25.4);
    EXPECT_DOUBLE_EQ(e.fej->ertek->AsFloat(), 25.4);
}

// CheckSzamlaKeszlet answers 0 when the stock is enough, 2 for an unknown item, 3 when the lines
// name more than one warehouse and 4 when an item is short. Only a shortage reports the item's
// code.
TEST_F(FillTest, StockCheckOfInvoiceLines) {
    put(anyag, dbrec::anyag::ARUTORZS, std::vector<arutorzs_rec>{Item("S", "Szerviz", 0, 2)});
    struct Case {
        const char* what;
        std::vector<szamlatetel_rec> lines;
        int result;
        const char* code;
    };
    // In the "short only in sum" case the lines of 60 and 41 each fit into the stock of 100 but
    // together need 101, so quantities must be added up per item, even with another item between
    // them. In the first case the line with warehouse 0 does not count as a second warehouse.
    const Case cases[] = {
        {"enough", {WLine("A", 100), WLine("", 1, 5, 0)}, 0, ""},
        {"two warehouses", {WLine("A", 1), WLine("B", 1, 100, 2)}, 3, ""},
        {"unknown item", {WLine("X", 1)}, 2, ""},
        {"short", {WLine("B", 100.0001)}, 4, "B"},
        {"short only in sum", {WLine("A", 60), WLine("B", 1), WLine("A", 41)}, 4, "A"},
        {"a service has no stock", {WLine("S", 1000)}, 0, ""},
    };
    for (const Case& c : cases) {
        LocalCds<TDBWSzamlatetelCDS> t;
        CDSRecStore<szamlatetel_rec, SZAMLATETEL> store(t.get());
        int n = 0;
        for (szamlatetel_rec r : c.lines) {
            r.tetelsorszam = ++n;
            store.receive(&r, 0);
        }
        // The starting -1 cannot be mistaken for a stock figure, so the 100 expected on a shortage
        // must have been written by the check.
        double stock = -1;
        char code[17] = {};
        EXPECT_EQ(qz->CheckSzamlaKeszlet(t.get(), &stock, &code, true, true), c.result) << c.what;
        EXPECT_STREQ(code, c.code) << c.what;
        if (c.result == 4) {
            EXPECT_DOUBLE_EQ(stock, 100) << c.what;
        }
    }
}

// With nothing stored yet, reading succeeds and supplies a row of defaults, which is why the test
// can go straight on to edit it.
TEST_F(FillTest, LogoParameters) {
    auto logo = std::make_unique<TSzamlaLogoCDS>(nullptr);
    logo->CreateDataSet();
    ASSERT_EQ(qz->ReadLogoParams(logo.get(), true), 0);
    EXPECT_EQ(logo->pozicio->AsInteger(), 1);
    EXPECT_FALSE(logo->aktiv->AsBoolean());
    EXPECT_EQ(logo->x->AsInteger(), 0);
    logo->Edit();
    logo->aktiv->SetAsBoolean(true);
    logo->file->SetAsString("logo.png");
    logo->x->SetAsInteger(12);
    logo->Post();
    ASSERT_EQ(qz->WriteLogoParams(logo.get(), true), 0);
    // The values are read back into a new dataset, so they must come from the stored parameters
    // and not from the row just edited. The position, which was not changed, has to survive the
    // round trip too.
    auto back = std::make_unique<TSzamlaLogoCDS>(nullptr);
    back->CreateDataSet();
    ASSERT_EQ(qz->ReadLogoParams(back.get(), true), 0);
    EXPECT_TRUE(back->aktiv->AsBoolean());
    EXPECT_STREQ(back->file->AsString().c_str(), "logo.png");
    EXPECT_EQ(back->x->AsInteger(), 12);
    EXPECT_EQ(back->pozicio->AsInteger(), 1);
}

}  // namespace
