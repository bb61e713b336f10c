// The VAT-key change frame of the master-data maintenance window: the ranges, the empty old key,
// the refused empty new key and a refused lock that changes no product.
#include "tests/casename.h"
#include "tests/tervix/modules/torzs/termekfixture.h"
#include "tervix/modules/torzs/termekafakulcsframe.h"

namespace {

// Runs the VAT-key change frame on products stored with known rates and judges it by the product
// records read back. A test stores the warehouse, groups and products, opens the maintenance form
// to get its frame, posts the choices into the frame's params row and presses the change button.
// The stored rates are taken before and after the press, so both a wrong product and a missed one
// show. The range cases check which products a range takes, and the last test checks that a
// refused change leaves the rates alone.
class AfakulcsFrameTest : public TermekFixture {
protected:
    TTermekAfakulcsFrame* OpenFrame() {
        torzs->Front()->CallFunc(tzTorzsKarbantartas, nullptr);
        QApplication::processEvents();
        return TorzsKarbantartForm ? TorzsKarbantartForm->afakulcsFrame : nullptr;
    }
    void Products() {
        Product(Item("AB1", "a", "db", 1, 27));
        Product(Item("AB2", "b", "db", 2, 27));
        Product(Item("XY1", "c", "db", 1, 27));
        Product(Item("C0", "d", "db", 2, 0));
        Product(Item("R5", "e", "db", 1, 5));
    }
    // Reads the rates from the stored records, not from the frame's datasets. The map orders them
    // by product code, whatever order the table is walked in.
    std::map<std::string, float> Rates() {
        std::map<std::string, float> out;
        arutorzs_rec r{};
        for (int s = Stock()->recFirst(dbrec::anyag::ARUTORZS); s == 0; s = Stock()->recNext())
            if (Stock()->recRead(r) == 0) out[r.cikkszam] = r.afakulcs;
        return out;
    }
    // The params row takes key codes, not rates, so the code is looked up by its rate. Locate
    // moves the cursor of the key list, and a rate that is not listed fails the test.
    static AnsiString KeyOf(TAfakulcsCDS* keys, double rate) {
        EXPECT_TRUE(keys->Locate("kulcs", rate, {})) << rate;
        return keys->kod->AsString();
    }
    static void Choose(TTermekAfakulcsFrame* f, int range, int group, const char* from, const AnsiString& oldKey,
                       const AnsiString& newKey) {
        f->params->Edit();
        f->params->tartomany->SetAsInteger(range);
        f->params->cikkcsoport->SetAsInteger(group);
        f->params->cikkszamtol->SetAsString(from);
        f->params->afakulcsrol->SetAsString(oldKey);
        f->params->afakulcsra->SetAsString(newKey);
        f->params->Post();
    }
};

struct RangeCase {
    const char* name;
    int range;
    int group;
    const char* from;
    double oldRate;  // -1: the empty key
    // Codes in ascending order, since the test collects them from a map and compares the two
    // vectors element by element.
    std::vector<std::string> changed;
};

class AfakulcsRangeTest : public AfakulcsFrameTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(AfakulcsRangeTest, RangeSelectsTheProductsChanged) {
    Start();
    Warehouse(1, "K");
    Group(1, "G1");
    Group(2, "G2");
    Products();
    TTermekAfakulcsFrame* f = OpenFrame();
    ASSERT_NE(f, nullptr);
    const RangeCase& c = GetParam();
    const AnsiString oldKey = c.oldRate < 0 ? AnsiString() : KeyOf(f->regiKulcsok, c.oldRate);
    // The new rate has to differ from the old one, or a changed product could not be told from an
    // untouched one: 27 goes to 18, and the empty key's products go from 0 to 27.
    const double target = c.oldRate == 27 ? 18 : 27;
    Choose(f, c.range, c.group, c.from, oldKey, KeyOf(f->ujKulcsok, target));
    const auto before = Rates();
    EXPECT_EQ(f->btnAfaModositasClick(), 0);
    const auto after = Rates();
    std::vector<std::string> changed;
    for (const auto& [code, rate] : after)
        if (rate != before.at(code)) {
            changed.push_back(code);
            EXPECT_FLOAT_EQ(rate, static_cast<float>(target)) << code;
        }
    EXPECT_EQ(changed, c.changed);
    bool success = false;
    // A status text that starts with "success" counts as the report of the change; a message box
    // is accepted in its place.
    for (const auto& call : statusSlots.calls) success = success || call.rfind("success", 0) == 0;
    EXPECT_TRUE(success || !boxes.boxes.empty());
}

// For 27 % the first case sets group 2 and prefix AB, yet XY1 of group 1 changes too, so range 0
// ignores both. In range 1 with group 0 the prefix decides, and in range 2 a chosen group
// outweighs the single product.
INSTANTIATE_TEST_SUITE_P(
    Ranges, AfakulcsRangeTest,
    ::testing::Values(RangeCase{"AllProducts", 0, 2, "AB", 27, {"AB1", "AB2", "XY1"}},
                      RangeCase{"Group", 1, 1, "", 27, {"AB1", "XY1"}},
                      RangeCase{"GroupNoneChosenIsAPrefix", 1, 0, "AB", 27, {"AB1", "AB2"}},
                      RangeCase{"SingleWithAGroupTakesTheGroup", 2, 2, "", 27, {"AB2"}},
                      RangeCase{"SinglePrefix", 2, 0, "AB", 27, {"AB1", "AB2"}},
                      RangeCase{"EmptyOldKeyTakesProductsWithoutOne", 0, 0, "", -1, {"C0"}}),
    [](const auto& info) { return casename::Make(info.index, info.param.name); });

TEST_F(AfakulcsFrameTest, ListsAnEmptyNewKeyAndARefusedLock) {
    Start();
    Warehouse(1, "K");
    Group(1, "G1");
    Products();
    TTermekAfakulcsFrame* f = OpenFrame();
    ASSERT_NE(f, nullptr);
    // the old keys end with one empty entry, the new keys have none
    f->regiKulcsok->Last();
    EXPECT_EQ(f->regiKulcsok->kod->AsString(), "");
    EXPECT_EQ(f->regiKulcsok->RecordCount(), f->ujKulcsok->RecordCount() + 1);
    EXPECT_FALSE(f->ujKulcsok->Locate("kod", AnsiString(""), {}));
    EXPECT_EQ(f->params->tartomany->AsInteger(), 0);
    EXPECT_EQ(f->params->muvelet->AsInteger(), 0);
    EXPECT_EQ(f->cikkcsoportok->RecordCount(), 2);
    TorzsKarbantartForm->SetWindowState(wsNormal);
    TorzsKarbantartForm->SetBounds(0, 0, 900, 560);
    TorzsKarbantartForm->pageFunc.SetActivePageIndex(1);
    QApplication::processEvents();
    SaveScreenshot(TorzsKarbantartForm->WindowWidget(), "torzs_termek_afakulcs");
    const auto before = Rates();
    // an empty new key would give every product 0 %
    Choose(f, 0, 0, "", KeyOf(f->regiKulcsok, 27), "");
    statusSlots.calls.clear();
    EXPECT_NE(f->btnAfaModositasClick(), 0);
    EXPECT_EQ(Rates(), before);
    EXPECT_EQ(ErrorBoxes().size(), 1u);
    // another user reads the products: the change is refused and changes none
    auto lock = LockByOtherUser('r', dbrec::anyag::ARUTORZS);
    Choose(f, 0, 0, "", KeyOf(f->regiKulcsok, 27), KeyOf(f->ujKulcsok, 18));
    // With the earlier calls cleared, the one error box counted below belongs to this attempt.
    statusSlots.calls.clear();
    EXPECT_EQ(f->btnAfaModositasClick(), 5);
    EXPECT_EQ(Rates(), before);
    EXPECT_EQ(ErrorBoxes().size(), 1u);
    lock.reset();
}

}  // namespace
