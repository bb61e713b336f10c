// Printing invoices with their stock posting: the posting modes, the run's bounds, the links
// both ways, and a failure in the middle of a run that leaves nothing half-done.
#include "qztest.h"
#include "tests/packedvalue.h"

namespace {

using namespace qztest;

class PrintTest : public QzTest {
protected:
    void SetUp() override {
        QzTest::SetUp();
        if (HasFatalFailure()) return;
        stockUp(10, 10);
        qz = std::make_unique<QzSzamlazas>(&session, 0);
    }
    void TearDown() override {
        qz.reset();
        QzTest::TearDown();
    }
    int print(int32_t first, int32_t last, int mode = QzSzamlazas::kCsakUjat, int check = 1, int32_t wh = 0) {
        counter = -1;
        return qz->NyomtatSzamla(SzamlaKulcs{1, 1, first}, last, counter, mode, check, wh, true);
    }
    std::unique_ptr<QzSzamlazas> qz;
    int counter = -1;
};

TEST_F(PrintTest, PrintPostsTheStockAndLinksBothWays) {
    const int32_t s = issue({WLine("A", 3, 250), WLine("B", 2, 300), szamlatest::Line("", 0)});
    ASSERT_EQ(print(s, s), 0);
    EXPECT_DOUBLE_EQ(balanceOf(1, "A"), 7);
    EXPECT_DOUBLE_EQ(balanceOf(1, "B"), 8);
    EXPECT_EQ(int{invoice(s).nyomtatva}, 1);
    EXPECT_EQ(counter, 1);
    auto docs = documentsOf(s);
    ASSERT_EQ(docs.size(), 1u);
    const anyagfej_rec& d = docs[0];
    EXPECT_EQ(Val(d.mozgasnem), 3);
    EXPECT_EQ(int{d.beki}, 255);
    EXPECT_STREQ(d.szoveg, "Eladás (V1)"_cp);
    EXPECT_STREQ(d.partner1, "V1");
    EXPECT_STREQ(d.szallitoszam, invoice(s).szamlaszam);
    EXPECT_DOUBLE_EQ(Val(d.ertek), 500);  // 5 pieces at book price 100
    EXPECT_EQ(reference(s), "R1-" + std::to_string(Val(d.tetelszam)));
}

TEST_F(PrintTest, PostingModes) {
    const int32_t a = issue({WLine("A", 1)});
    const int32_t b = issue({WLine("A", 1)});
    // mode 1: printed only
    ASSERT_EQ(print(a, b, QzSzamlazas::kNemKonyvel), 0);
    EXPECT_DOUBLE_EQ(balanceOf(1, "A"), 10);
    EXPECT_EQ(int{invoice(a).nyomtatva}, 1);
    EXPECT_EQ(int{invoice(b).nyomtatva}, 1);
    EXPECT_EQ(counter, 1);
    // mode 2 posts each once; printing again posts nothing more
    ASSERT_EQ(print(a, b), 0);
    EXPECT_DOUBLE_EQ(balanceOf(1, "A"), 8);
    ASSERT_EQ(print(a, b), 0);
    EXPECT_DOUBLE_EQ(balanceOf(1, "A"), 8);
    EXPECT_EQ(int{invoice(b).nyomtatva}, 3);
    EXPECT_EQ(counter, 3);
    // every invoice (mode 3) refuses one posted already, and the run changes nothing
    EXPECT_EQ(print(a, a, 3), dbw::kRefused);
    EXPECT_DOUBLE_EQ(balanceOf(1, "A"), 8);
    EXPECT_EQ(int{invoice(a).nyomtatva}, 3);
}

TEST_F(PrintTest, ReferenceOfAnotherDocumentIsNotPostedAgain) {
    const int32_t a = issue({WLine("A", 1)});
    ASSERT_EQ(szsvc->WriteAnyagkontir(SzamlaKulcs{1, 1, a}, 3, 17, true, true), 0);
    const int32_t b = issue({WLine("A", 2)});
    ASSERT_EQ(print(a, b), 0);
    EXPECT_DOUBLE_EQ(balanceOf(1, "A"), 8);
    EXPECT_EQ(reference(a), "R3-17");
    EXPECT_TRUE(documentsOf(a).empty());
}

TEST_F(PrintTest, RunWithAGapAndAnEmptyRun) {
    const int32_t a = issue({WLine("A", 1)});
    const int32_t b = issue({WLine("A", 2)});
    const int32_t c = issue({WLine("A", 3)});
    ASSERT_EQ(szsvc->EraseSzamla(1, 1, b, b, true), 0);
    ASSERT_EQ(print(a, c), 0);
    EXPECT_DOUBLE_EQ(balanceOf(1, "A"), 6);
    EXPECT_EQ(documentsOf(a).size(), 1u);
    EXPECT_EQ(documentsOf(c).size(), 1u);
    // nothing from serial c + 1 on
    const int before = documentCount();
    EXPECT_EQ(qz->NyomtatasRKonyvelesKulon(SzamlaKulcs{1, 1, c + 1}, dbw::kMaxLong, 1, 0, true), 0);
    EXPECT_EQ(documentCount(), before);
}

TEST_F(PrintTest, NothingPostedLeavesNoReferenceOfAnotherDocument) {
    // a: a line of warehouse 1; b: only a service line (no warehouse); c: warehouse 1 again
    const int32_t a = issue({WLine("A", 1)});
    const int32_t b = issue({WLine("", 1, 50, 0)});
    const int32_t c = issue({WLine("B", 1)});
    ASSERT_EQ(print(a, c), 0);
    EXPECT_EQ(reference(a).substr(0, 3), "R1-");
    EXPECT_EQ(reference(b), "");
    EXPECT_TRUE(documentsOf(b).empty());
    EXPECT_NE(reference(c), reference(a));
    EXPECT_EQ(int{invoice(b).nyomtatva}, 1);
    EXPECT_DOUBLE_EQ(balanceOf(1, "B"), 9);
}

// A pad without a warehouse of its own: its invoices book from the warehouse their lines name,
// and lines that name none post nothing.
TEST_F(PrintTest, PadWithoutWarehousePostsFromTheLinesWarehouse) {
    szamlaallomany_rec p = Pad(1, 2);
    put(szamla, SZAMLAALLOMANY, std::vector<szamlaallomany_rec>{p});
    const int32_t a = issue({WLine("A", 1)}, 1, 2);
    counter = 0;
    ASSERT_EQ(qz->NyomtatSzamla(SzamlaKulcs{1, 2, a}, a, counter, QzSzamlazas::kCsakUjat, 1, 0, true), 0);
    EXPECT_DOUBLE_EQ(balanceOf(1, "A"), 9);
    EXPECT_EQ(reference(a, 1, 2).substr(0, 3), "R1-");
    EXPECT_EQ(int{invoice(a, 1, 2).nyomtatva}, 1);
    const int32_t b = issue({WLine("A", 1, 100, 0)}, 1, 2);
    ASSERT_EQ(qz->NyomtatSzamla(SzamlaKulcs{1, 2, b}, b, counter, QzSzamlazas::kCsakUjat, 1, 0, true), 0);
    EXPECT_DOUBLE_EQ(balanceOf(1, "A"), 9);
    EXPECT_EQ(reference(b, 1, 2), "");
    EXPECT_EQ(int{invoice(b, 1, 2).nyomtatva}, 1);
    // a target warehouse given by the caller posts all the same
    const int32_t c = issue({WLine("A", 1)}, 1, 2);
    ASSERT_EQ(qz->NyomtatasRKonyvelesKulon(SzamlaKulcs{1, 2, c}, c, 1, 1, true), 0);
    EXPECT_DOUBLE_EQ(balanceOf(1, "A"), 8);
}

TEST_F(PrintTest, FailureOnTheSecondInvoiceLeavesItUntouchedAndTheFirstWhole) {
    const int32_t a = issue({WLine("A", 4)});
    const int32_t b = issue({WLine("B", 4), WLine("A", 7)});  // A would go below 0
    const int docs = documentCount();
    EXPECT_EQ(print(a, b), dbw::kRefused);
    // the first invoice is printed and booked in its own transaction
    EXPECT_EQ(int{invoice(a).nyomtatva}, 1);
    EXPECT_NE(reference(a), "");
    EXPECT_EQ(documentsOf(a).size(), 1u);
    EXPECT_DOUBLE_EQ(balanceOf(1, "A"), 6);
    // the second has neither its booking (of neither line) nor its mark
    EXPECT_EQ(int{invoice(b).nyomtatva}, 0);
    EXPECT_EQ(reference(b), "");
    EXPECT_TRUE(documentsOf(b).empty());
    EXPECT_EQ(documentCount(), docs + 1);
    EXPECT_DOUBLE_EQ(balanceOf(1, "B"), 10);
    // with the check off the rest of the run goes through; the first is not posted again
    ASSERT_EQ(print(a, b, QzSzamlazas::kCsakUjat, 0), 0);
    EXPECT_DOUBLE_EQ(balanceOf(1, "A"), -1);
    EXPECT_DOUBLE_EQ(balanceOf(1, "B"), 6);
    EXPECT_EQ(int{invoice(b).nyomtatva}, 1);
    EXPECT_EQ(documentsOf(a).size(), 1u);
}

TEST_F(PrintTest, RefusedLocksChangeNothing) {
    const int32_t a = issue({WLine("A", 1)});
    auto other = otherUser();
    ASSERT_NE(other->openModuleDb(6, 1), nullptr);
    RDMDb* theirs = other->getModuleDb(6, 0);
    RDMLocks held;
    held.reset(theirs);
    held.add('w', SZAMLAFEJ);
    ASSERT_TRUE(theirs->lock(held));
    EXPECT_EQ(print(a, a), dbw::kLockRefused);
    theirs->unlock(held);
    other->closeAll();
    other->close();
    EXPECT_EQ(int{invoice(a).nyomtatva}, 0);
    EXPECT_DOUBLE_EQ(balanceOf(1, "A"), 10);
}

}  // namespace
