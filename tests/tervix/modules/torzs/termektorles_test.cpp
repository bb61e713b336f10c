// The bulk product deletion frame of the master-data maintenance window: the refused empty group
// and code ranges, the blocked products, a code range, and the products kept because stock
// documents name them.
#include "tests/casename.h"
#include "tests/tervix/modules/torzs/termekfixture.h"
#include "tervix/modules/torzs/termektorlesframe.h"
#include "tervix/services/QzTorzsadatok.h"

namespace {

// Runs the deletion frame inside the real maintenance window and checks which products remain in
// the stock database. A test opens the frame, writes its choice into the params row with Choose
// and calls btnTorlesClick, whose return value tells refusal, success or kept products. Items then
// reads the remaining codes straight from the table, and Boxes picks the messages out of the calls
// recorded in statusSlots. Deletions add up within a test, so the order of the steps matters.
class TorlesFrameTest : public TermekFixture {
protected:
    // Products and their stock records are cleared between Start and Company, so the table holds
    // exactly the codes in all_ and Items can be compared as a whole.
    void SetUp() override {
        TermekFixture::SetUp();
        Start();
        Clear(Stock(), dbrec::anyag::ARUTORZS);
        Clear(Stock(), dbrec::anyag::RAKTARTORZS);
        Company();
    }
    // Gives null when the window did not open or has no such frame, so callers assert the result
    // before using it.
    TTermekTorlesFrame* OpenFrame() {
        torzs->Front()->CallFunc(tzTorzsKarbantartas, nullptr);
        QApplication::processEvents();
        if (!TorzsKarbantartForm) return nullptr;
        for (TQzKarbantartasFrame* f : TorzsKarbantartForm->frames)
            if (auto* t = dynamic_cast<TTermekTorlesFrame*>(f)) return t;
        return nullptr;
    }
    // Range 0 takes the blocked products, 1 a product group, 2 the codes from one to another. All
    // four fields are written, so nothing remains from an earlier choice.
    static void Choose(TTermekTorlesFrame* f, int range, int group, const char* from, const char* to = "") {
        f->params->Edit();
        f->params->tartomany->SetAsInteger(range);
        f->params->cikkcsoport->SetAsInteger(group);
        f->params->cikkszamtol->SetAsString(from);
        f->params->cikkszamig->SetAsString(to);
        f->params->Post();
    }
    std::vector<std::string> Items() {
        std::vector<std::string> out;
        arutorzs_rec r{};
        for (int s = Stock()->recFirst(dbrec::anyag::ARUTORZS); s == 0; s = Stock()->recNext())
            if (Stock()->recRead(r) == 0) out.push_back(r.cikkszam);
        // Sorted so that the comparison does not depend on the order in which the table is walked;
        // all_ is written in the same order.
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<std::string> Boxes() const {
        std::vector<std::string> out;
        for (const std::string& c : statusSlots.calls)
            if (c.rfind("error ", 0) == 0 || c.rfind("success ", 0) == 0) out.push_back(c);
        return out;
    }
    const std::vector<std::string> all_{"A1", "A2", "B1", "S1"};
};

TEST_F(TorlesFrameTest, RefusesEmptyRangesAndDeletesTheChosenOnes) {
    TTermekTorlesFrame* f = OpenFrame();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->params->tartomany->AsInteger(), 0);
    EXPECT_EQ(f->params->muvelet->AsInteger(), 1);
    EXPECT_EQ(f->cikkcsoportok->RecordCount(), 3);

    Choose(f, 1, 0, "");
    EXPECT_EQ(f->btnTorlesClick(), -1) << "a group range without a group";
    // An end code alone is refused too: without a start, everything up to "Z" would fall in the
    // range.
    Choose(f, 2, 0, "", "Z");
    EXPECT_EQ(f->btnTorlesClick(), -1) << "a code range without a code from";
    EXPECT_EQ(Items(), all_);
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0], "error Válasszon termékcsoportot!|Termékcsoport nélkül minden termék törlődne."_a.str());
    EXPECT_EQ(Boxes()[1], "error Adja meg a kezdő termék kódot!|Kezdő kód nélkül minden termék törlődne."_a.str());

    Choose(f, 2, 0, "A1", "A1");
    f->cikkcsoportClick();
    f->params->Post();
    EXPECT_EQ(f->params->cikkszamtol->AsString(), "") << "choosing a group clears the code range";

    Choose(f, 0, 0, "");
    EXPECT_EQ(f->btnTorlesClick(), 0);
    EXPECT_EQ(Items(), (std::vector<std::string>{"A1", "A2", "S1"})) << "the blocked product is deleted";
    // Both ends belong to the range: A2 and S1 are deleted and A1 before them stays. B1 would fall
    // in it as well but went in the step above.
    Choose(f, 2, 0, "A2", "S1");
    EXPECT_EQ(f->btnTorlesClick(), 0);
    EXPECT_EQ(Items(), (std::vector<std::string>{"A1"}));

    TorzsKarbantartForm->SetWindowState(wsNormal);
    TorzsKarbantartForm->SetBounds(0, 0, 900, 560);
    TorzsKarbantartForm->pageFunc.SetActivePageIndex(2);
    QApplication::processEvents();
    SaveScreenshot(TorzsKarbantartForm->WindowWidget(), "torzs_termek_torles");
}

TEST_F(TorlesFrameTest, ProductsNamedByStockDocumentsAreKeptAndCounted) {
    anyaglab_rec line{};
    line.raktarkod = 1;
    line.tetelszam = 1;
    line.tetelsorszam = 1;
    // Copies one byte less than the field holds; the record was zeroed, so the code stays
    // terminated.
    std::strncpy(line.cikkszam, "A1", sizeof line.cikkszam - 1);
    ASSERT_EQ(Stock()->fillNew(dbrec::anyag::ANYAGLAB, &line), 0);
    TTermekTorlesFrame* f = OpenFrame();
    ASSERT_NE(f, nullptr);
    // The range takes in A1 and A2. A2 is deleted, A1 is kept for its document line, and B1 and S1
    // lie outside.
    Choose(f, 2, 0, "A", "A9");
    EXPECT_EQ(f->btnTorlesClick(), QzTorzsadatok::kBizonylatosTermek);
    EXPECT_EQ(Items(), (std::vector<std::string>{"A1", "B1", "S1"}));
    ASSERT_FALSE(Boxes().empty());
    // The kept product is reported in a success box although the return value is not 0, because
    // the rest of the range was deleted.
    EXPECT_EQ(Boxes().back(), "success 1 termék megmaradt, mert készletbizonylat hivatkozik rá; a többi termék törlődött."_a.str());
}

}  // namespace
