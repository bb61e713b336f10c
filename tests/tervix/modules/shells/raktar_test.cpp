// The warehouses: new codes below 40960, the one-warehouse switch, the price kind default, the
// posting count and the delete of a warehouse without postings.
#include <QApplication>

#include <cstring>

#include "tests/tervix/modules/felugyelet/fixture.h"
#include "platform/sys/literal.h"
#include "tervix/db/records/anyag.h"
#include "tervix/modules/keszlet/keszletmodule.h"
#include "tervix/modules/keszlet/raktarform.h"

namespace {

class RaktarTest : public FelugyeletFixture {
protected:
    void TearDown() override {
        delete RaktarForm;
        module_.reset();
        FelugyeletFixture::TearDown();
    }
    TCodeScreenForm* Open() {
        delete RaktarForm;
        module_ = std::make_unique<KeszletGuiModule>("");
        EXPECT_TRUE(module_->Init(context));
        module_->Front()->CallFunc(kfRaktarak, nullptr);
        QApplication::processEvents();
        return RaktarForm;
    }
    RDMDb* StockDb() { return session->getModuleDb(7, module_->GetDMod()->GetModCeg()[7]); }
    void AddWarehouse(int32_t code, int32_t artipus = 5) {
        raktar_rec r{};
        r.raktarkod = code;
        std::strcpy(r.nev, "Kézi"_cp);
        r.artipus = artipus;
        ASSERT_EQ(StockDb()->fillNew(dbrec::anyag::RAKTAR, &r), 0);
    }
    std::vector<int> Codes() {
        std::vector<int> out;
        raktar_rec r{};
        for (int s = StockDb()->recFirst(dbrec::anyag::RAKTAR); s == 0; s = StockDb()->recNext())
            if (StockDb()->recRead(&r) == 0) out.push_back(r.raktarkod);
        std::sort(out.begin(), out.end());
        return out;
    }
    void ClearWarehouses() {
        for (int s = StockDb()->recFirst(dbrec::anyag::RAKTAR); s == 0; s = StockDb()->recFirst(dbrec::anyag::RAKTAR))
            StockDb()->deleteRec();
    }
    std::unique_ptr<KeszletGuiModule> module_;
};

TEST_F(RaktarTest, CodesLimitArtipusAndDelete) {
    TCodeScreenForm* f = Open();
    ASSERT_NE(f, nullptr);
    ClearWarehouses();
    AddWarehouse(40960);
    AddWarehouse(50000);
    f->refreshRec(8);
    EXPECT_EQ(f->list->RecordCount(), 0);
    f->newRec();
    EXPECT_EQ(f->edit->FieldByName("raktarkod")->AsInteger(), 1);
    AddWarehouse(1);
    AddWarehouse(2);
    AddWarehouse(5, 0);
    f->refreshRec(8);
    EXPECT_EQ(f->list->RecordCount(), 3);
    f->newRec();
    EXPECT_EQ(f->edit->FieldByName("raktarkod")->AsInteger(), 6);
    // price kind 0 is saved as 5
    f->refreshRec(8);
    f->list->Last();
    ASSERT_EQ(f->list->FieldByName("raktarkod")->AsInteger(), 5);
    EXPECT_EQ(f->list->FieldByName("tetelszam")->AsInteger(), 0);
    int reason = 0;
    EXPECT_TRUE(f->commitRec(reason)) << reason;
    raktar_rec r{};
    for (int s = StockDb()->recFirst(dbrec::anyag::RAKTAR); s == 0; s = StockDb()->recNext())
        if (StockDb()->recRead(&r) == 0 && r.raktarkod == 5) break;
    EXPECT_EQ(r.artipus, 5);
    SaveScreenshot(f->WindowWidget(), "keszlet_raktarak");
    // a warehouse without postings is deleted
    boxes.answer = kAnswerYes;
    formSlots.answer = kAnswerYes;
    f->list->First();
    f->list->Next();
    ASSERT_EQ(f->list->FieldByName("raktarkod")->AsInteger(), 2);
    EXPECT_TRUE(f->deleteRec(reason)) << reason;
    EXPECT_EQ(Codes(), (std::vector<int>{1, 5, 40960, 50000}));
}

TEST_F(RaktarTest, OneWarehouseShowsWarehouseOneAlone) {
    SetSwitches(true, 28);
    TCodeScreenForm* f = Open();
    ASSERT_NE(f, nullptr);
    ClearWarehouses();
    AddWarehouse(1);
    AddWarehouse(2);
    f->refreshRec(8);
    ASSERT_EQ(f->list->RecordCount(), 1);
    EXPECT_EQ(f->list->FieldByName("raktarkod")->AsInteger(), 1);
    EXPECT_FALSE(f->newRec());
    EXPECT_EQ(f->getMode(), 8);
    int reason = 0;
    EXPECT_FALSE(f->deleteRec(reason));
    EXPECT_EQ(Codes(), (std::vector<int>{1, 2}));
}

}  // namespace
