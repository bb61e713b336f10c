// The sale-price generation window: the selection it hands the run (code range, prefix, mask in
// any letter case), the refused selections, the result rows, the delete question, a refused lock
// and the rights of a run.
#include "platform/vcl/choicectrls.h"
#include "platform/vcl/dbclient.h"
#include "tests/tervix/modules/torzs/termekfixture.h"
#include "tervix/modules/torzs/argeneralasform.h"

namespace {

// The store holds one usable pairing: warehouse 1 with stock, and price form 1 whose rule doubles
// the book price. A run therefore writes one price of 200 per selected product, and the tests read
// the outcome back from the store through Priced.
class ArgeneralasTest : public TermekFixture {
protected:
    void SetUp() override {
        TermekFixture::SetUp();
        Start();
        for (int type : {dbrec::anyag::ARUTORZS, dbrec::anyag::RAKTARTORZS, dbrec::anyag::ELADASIAR,
                         dbrec::anyag::CIKKARFORMA})
            Clear(Stock(), type);
        Warehouse(1, "Központi"_cp);
        Warehouse(2, "Bolt");
        // This warehouse does not appear in the window's list, which the opening test counts as
        // two.
        Warehouse(40960, "Rejtett");
        PriceForm(1, "Kisker", 0);
        // Base 10000 is the book price: the 100 given to the products below becomes 100 * 2 = 200.
        Rule(1, 10000, 2);
        // products with a stock record in warehouse 1 at book price 100
        for (const char* code : {"AB1", "ab22", "XAB", "ABCD5X", "ABCDE", "B", "C1", "C2"}) {
            Product(Item(code, code));
            StockRecord(1, code, 100);
        }
    }
    void TearDown() override {
        delete ArgeneralasForm;
        TermekFixture::TearDown();
    }
    void Rule(int32_t form, int32_t base, float multiplier) {
        cikkarforma_rec r{};
        r.arforma = form;
        r.alaparforma = base;
        r.szorzoszam = multiplier;
        r.netto = 1;
        ASSERT_EQ(Stock()->fillNew(dbrec::anyag::CIKKARFORMA, &r), 0);
    }
    TArgeneralasForm* Open() {
        torzs->Front()->CallFunc(tzArgeneralas, nullptr);
        QApplication::processEvents();
        return ArgeneralasForm;
    }
    // A nonempty mask switches the window to mask mode, an empty one to range mode. The click
    // handler runs after the index is set, so that the mask edit follows the new mode. Both range
    // ends are written even when empty, so nothing of the previous case lingers.
    static void Select(TArgeneralasForm* f, const char* from, const char* to, const char* mask) {
        f->radSzures->SetItemIndex(mask[0] ? 1 : 0);
        f->radSzuresClick();
        LocalCdsEdit e(f->params);
        f->params->FieldByName("cikktol")->SetAsString(from);
        f->params->FieldByName("cikkig")->SetAsString(to);
        f->edSzuro->SetText(mask);
    }
    // Lists one code per stored price, so a product with two prices would appear twice. Prices
    // whose record can't be read are left out. The sort is by byte: capitals come before small
    // letters, which puts ab22 last.
    std::vector<std::string> Priced() {
        std::vector<std::string> out;
        eladasiar_rec p{};
        for (int s = Stock()->recFirst(dbrec::anyag::ELADASIAR); s == 0; s = Stock()->recNext())
            if (Stock()->recRead(p) == 0) out.push_back(p.cikkszam);
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<std::pair<std::string, int>> Result(TArgeneralasForm* f) {
        std::vector<std::pair<std::string, int>> out;
        for (f->result->First(); !f->result->Eof(); f->result->Next())
            out.emplace_back(f->result->FieldByName("name")->AsString().str(), f->result->FieldByName("count")->AsInteger());
        return out;
    }
};

TEST_F(ArgeneralasTest, OpensOnTheFirstListedWarehouseWithEveryFormAndGroup) {
    TArgeneralasForm* f = Open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->raktarak->RecordCount(), 2) << "the hidden warehouse is not listed";
    EXPECT_EQ(f->params->FieldByName("raktar")->AsInteger(), 1);
    EXPECT_EQ(f->params->FieldByName("arforma")->AsInteger(), 0);
    // Price form 0 is the row that stands for all of them.
    EXPECT_TRUE(f->arformak->Locate("arformakod", Variant(0), {}));
    EXPECT_EQ(f->arformak->arformanev->AsString().str(), "Mind");
    EXPECT_EQ(f->radSzures->ItemIndex(), 0);
    EXPECT_FALSE(f->edSzuro->Enabled());
    // The window prints nothing, so the record toolbar offers neither print nor preview.
    EXPECT_EQ(f->actionSetup.entries[DatasetActionSetup::PrintUpdate], 0);
    EXPECT_EQ(f->actionSetup.entries[DatasetActionSetup::PreviewUpdate], 0);
    // the mask edit keeps its blanks in the text it hands on
    f->radSzures->SetItemIndex(1);
    f->radSzuresClick();
    f->edSzuro->SetText("AB");
    // The mask is 16 characters long: the two typed and 14 times @, the mark for a position where
    // any character will do.
    EXPECT_EQ(f->edSzuro->EditText().str(), "AB" + std::string(14, '@'));
    f->SetWindowState(wsNormal);
    f->SetBounds(0, 0, 760, 540);
    QApplication::processEvents();
    SaveScreenshot(f->WindowWidget(), "torzs_argeneralas");
}

// Which products a selection prices: a prefix, a range from the first code, both ends, a mask in
// any letter case, a character in position 5, a code shorter than the mask's last character.
TEST_F(ArgeneralasTest, TheSelectionChoosesTheProducts) {
    TArgeneralasForm* f = Open();
    ASSERT_NE(f, nullptr);
    // In key order the codes run AB1, ab22, ABCD5X, ABCDE, B, C1, C2, XAB. A from alone works as a
    // prefix, and the to end is included. ABCD to C1 leaves out AB1 and ab22, as digits sort
    // before letters. A mask is anchored at the first character, so ab does not match XAB. @@@@@X
    // wants X as the sixth character: ABCD5X has it, ABCDE is too short. @@@@@@X wants it seventh,
    // and no code here is that long.
    struct Case {
        const char *from, *to, *mask;
        std::vector<std::string> priced;
    } cases[] = {
        {"AB", "", "", {"AB1", "ABCD5X", "ABCDE", "ab22"}},  // codes are keyed without regard to case
        {"", "ABCDE", "", {"AB1", "ABCD5X", "ABCDE", "ab22"}},
        {"ABCD", "C1", "", {"ABCD5X", "ABCDE", "B", "C1"}},
        {"", "", "ab", {"AB1", "ABCD5X", "ABCDE", "ab22"}},
        {"", "", "@@@@5", {"ABCD5X"}},
        {"", "", "@@@@@@X", {}},
        {"", "", "@@@@@X", {"ABCD5X"}},
    };
    for (const Case& c : cases) {
        // Prices and recorded calls are emptied for each case; otherwise a price from an earlier
        // selection would count as a result of this one.
        Clear(Stock(), dbrec::anyag::ELADASIAR);
        statusSlots.calls.clear();
        Select(f, c.from, c.to, c.mask);
        f->btnClick(f->btnSzamitas);
        auto priced = Priced();
        std::vector<std::string> expected = c.priced;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(priced, expected) << c.from << "|" << c.to << "|" << c.mask;
        // With one price form in one stocked warehouse the number of prices equals the number of
        // products. The mask that matches nothing is also reported as a success, with two zeros.
        EXPECT_EQ(Result(f), (std::vector<std::pair<std::string, int>>{
                                 {"Érintett termékek száma"_cp, static_cast<int>(expected.size())},
                                 {"Módosított árak száma"_cp, static_cast<int>(expected.size())}}))
            << c.mask;
        EXPECT_EQ(statusSlots.calls.back().rfind("success", 0), 0u) << c.mask;
    }
    EXPECT_EQ(Prices(1, "ABCD5X"), (std::map<int, double>{{1, 200}}));
}

TEST_F(ArgeneralasTest, RangeAndMaskTogetherOrNeitherAreRefused) {
    TArgeneralasForm* f = Open();
    ASSERT_NE(f, nullptr);
    struct Case {
        const char *from, *to, *mask;
    } cases[] = {{"", "", ""}, {"AB", "", "X"}, {"", "C", "X"}};
    for (const Case& c : cases) {
        statusSlots.calls.clear();
        // Select is called with an empty mask to stay in range mode, and the mask is then set
        // straight into the edit: this is how both can be filled at once.
        Select(f, c.from, c.to, "");
        f->edSzuro->SetText(c.mask);
        f->btnClick(f->btnSzamitas);
        EXPECT_EQ(ErrorBoxes(),
                  std::vector<std::string>{"error Cikkszám tartomány és a maszk közül csak az egyik lehet megadva!|"_cp})
            << c.from << c.to << c.mask;
        EXPECT_TRUE(Priced().empty());
    }
}

TEST_F(ArgeneralasTest, DeletingAsksFirstAndCountsTheDeletedPrices) {
    TArgeneralasForm* f = Open();
    ASSERT_NE(f, nullptr);
    Select(f, "C", "", "");
    f->btnClick(f->btnSzamitas);
    ASSERT_EQ(Priced(), (std::vector<std::string>{"C1", "C2"}));
    statusSlots.answer = kAnswerNo;
    f->btnClick(f->btnTorles);
    EXPECT_EQ(Priced().size(), 2u) << "No keeps the prices";
    // The question is the last recorded call, so no result message follows a No.
    EXPECT_EQ(statusSlots.calls.back(), "yesno Biztosan törölni akarja az eladási árakat?"_cp);
    statusSlots.answer = kAnswerYes;
    f->btnClick(f->btnTorles);
    EXPECT_TRUE(Priced().empty());
    EXPECT_EQ(Result(f), (std::vector<std::pair<std::string, int>>{{"Érintett termékek száma"_cp, 2},
                                                                   {"Törölt árak száma"_cp, 2}}));
}

TEST_F(ArgeneralasTest, ARefusedLockWritesNothing) {
    TArgeneralasForm* f = Open();
    ASSERT_NE(f, nullptr);
    Select(f, "AB", "", "");
    // The lock is kept in a variable so that it is still held when the button is clicked.
    auto lock = LockByOtherUser('w', dbrec::anyag::ELADASIAR);
    f->btnClick(f->btnSzamitas);
    EXPECT_TRUE(Priced().empty());
    EXPECT_EQ(f->result->RecordCount(), 0);
    EXPECT_EQ(ErrorBoxes().size(), 1u);
}

// Any right opens the window, but a run writes or deletes prices: a user who may only look is
// refused both, before the delete question.
TEST_F(ArgeneralasTest, ALookingUserIsRefusedTheRun) {
    rights.level = 1;
    TArgeneralasForm* f = Open();
    ASSERT_NE(f, nullptr);
    Select(f, "AB", "", "");
    statusSlots.calls.clear();
    f->btnClick(f->btnSzamitas);
    f->btnClick(f->btnTorles);
    EXPECT_TRUE(Priced().empty());
    EXPECT_TRUE(statusSlots.calls.empty()) << "no question, no result";
    const auto kinds = BoxKinds();
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "accessDenied"), 2);
    // The same open window works once the level is raised, so the right is looked up at the click
    // and not when the window opens. The prefix AB selects AB1, ab22, ABCD5X and ABCDE.
    rights.level = 7;
    f->btnClick(f->btnSzamitas);
    EXPECT_EQ(Priced().size(), 4u);
}

}  // namespace
