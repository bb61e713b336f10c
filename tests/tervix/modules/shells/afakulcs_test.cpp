// The VAT table screen over a hand-made 52-byte record: the rates read into the row by their
// bytes and written back byte for byte, a rate of 0 refused, a date change moving the record,
// delete only warning.
#include <QApplication>

#include <algorithm>
#include <cstring>

#include "tests/tervix/modules/felugyelet/fixture.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/forms/mainbaseform.h"
#include "tervix/modules/torzs/afakulcsform.h"
#include "tervix/modules/torzs/torzsmodule.h"

namespace {

class AfakulcsTest : public FelugyeletFixture {
protected:
    void TearDown() override {
        delete AfakulcsForm;
        module_.reset();
        FelugyeletFixture::TearDown();
    }
    TCodeScreenForm* Open() {
        module_ = std::make_unique<TorzsGuiModule>("");
        EXPECT_TRUE(module_->Init(context));
        module_->Front()->CallFunc(tzAfaKulcsok, nullptr);
        QApplication::processEvents();
        return AfakulcsForm;
    }
    // The stored records' bytes from the validity date on, by date.
    std::vector<std::string> Stored() {
        std::vector<std::string> out;
        RDMDb* db = SystemDb();
        afatorzs_rec r{};
        for (int s = db->recFirst(dbrec::biltosys::AFATORZS); s == 0; s = db->recNext()) {
            if (db->recRead(r) != 0) break;
            out.emplace_back(reinterpret_cast<const char*>(&r) + 24, sizeof r - 24);
        }
        return out;
    }
    std::unique_ptr<TorzsGuiModule> module_;
};

TEST_F(AfakulcsTest, RecordBytesRatesDatesAndDelete) {
    static_assert(sizeof(afatorzs_rec) == 52);
    // the hand-made record: rates 27 at byte 44, 5 at byte 28, 18 at byte 36
    unsigned char raw[52] = {};
    const int32_t date = 20240101;
    const double at28 = 5.0, at36 = 18.0, at44 = 27.0;
    std::memcpy(raw + 24, &date, 4);
    std::memcpy(raw + 28, &at28, 8);
    std::memcpy(raw + 36, &at36, 8);
    std::memcpy(raw + 44, &at44, 8);
    {
        // the table starts empty in a fresh company; the record is written as it stands
        RDMDb* db = SystemDb();
        for (int s = db->recFirst(dbrec::biltosys::AFATORZS); s == 0; s = db->recFirst(dbrec::biltosys::AFATORZS))
            db->deleteRec();
        ASSERT_EQ(db->fillNew(dbrec::biltosys::AFATORZS, raw), 0);
    }
    TCodeScreenForm* f = Open();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->list->RecordCount(), 1);
    EXPECT_DOUBLE_EQ(f->edit->FieldByName("afa1")->AsFloat(), 27.0);
    EXPECT_DOUBLE_EQ(f->edit->FieldByName("afa2")->AsFloat(), 5.0);
    EXPECT_DOUBLE_EQ(f->edit->FieldByName("afa3")->AsFloat(), 18.0);
    EXPECT_EQ(DateToLong(f->edit->FieldByName("ervenyes")->AsDateTime()), date);
    // saved unchanged: the same bytes
    int reason = 0;
    EXPECT_TRUE(f->commitRec(reason)) << reason;
    EXPECT_EQ(Stored(), std::vector<std::string>{std::string(reinterpret_cast<const char*>(raw) + 24, 28)});
    SaveScreenshot(f->WindowWidget(), "torzs_afakulcs");

    // a rate of 0 is refused and nothing changes
    f->edit->Edit();
    f->edit->FieldByName("afa2")->SetAsFloat(0);
    f->edit->Post();
    EXPECT_FALSE(f->commitRec(reason));
    EXPECT_EQ(Stored().size(), 1u);
    EXPECT_EQ(Stored()[0].substr(4, 8), std::string(reinterpret_cast<const char*>(raw) + 28, 8));

    // a new date moves the record
    f->refreshRec(8);
    f->edit->Edit();
    f->edit->FieldByName("ervenyes")->SetAsDateTime(LongToDate(20250101));
    f->edit->Post();
    EXPECT_TRUE(f->commitRec(reason)) << reason;
    ASSERT_EQ(Stored().size(), 1u);
    int32_t stored = 0;
    std::memcpy(&stored, Stored()[0].data(), 4);
    EXPECT_EQ(stored, 20250101);

    // a new row starts today; delete only warns
    f->newRec();
    EXPECT_EQ(DateToLong(f->edit->FieldByName("ervenyes")->AsDateTime()), DateToLong(Date()));
    boxes.boxes.clear();
    formSlots.calls.clear();
    f->refreshRec(8);
    EXPECT_FALSE(f->deleteRec(reason));
    EXPECT_EQ(Stored().size(), 1u);
    const bool warned = !formSlots.calls.empty() || !boxes.boxes.empty();
    EXPECT_TRUE(warned);
}

// The rates show in the program's 4-decimal number format, whatever the user's profile makes it.
TEST_F(AfakulcsTest, RatesUseTheFourDecimalNumberFormat) {
    context.formats.formats[4] = "0.000#";
    TCodeScreenForm* f = Open();
    ASSERT_NE(f, nullptr);
    for (const char* name : {"afa1", "afa2", "afa3", "afa4", "afa5"})
        EXPECT_EQ(static_cast<TFloatField*>(f->list->FieldByName(name))->DisplayFormat, AnsiString("0.000#")) << name;
    for (const char* name : {"afa1", "afa2", "afa3"})
        EXPECT_EQ(static_cast<TFloatField*>(f->edit->FieldByName(name))->DisplayFormat, AnsiString("0.000#")) << name;
}

// The delete key reaches the screen's delete through the main window's key table and the form
// center: it shows the not-implemented warning and removes no row.
TEST_F(AfakulcsTest, DeleteKeyOnlyWarns) {
    RDMDb* db = SystemDb();
    for (int s = db->recFirst(dbrec::biltosys::AFATORZS); s == 0; s = db->recFirst(dbrec::biltosys::AFATORZS))
        db->deleteRec();
    afatorzs_rec r{};
    r.ervenyes = 20240101;
    r.afa1 = 5;
    r.afa2 = 18;
    r.afa3 = 27;
    ASSERT_EQ(db->fillNew(dbrec::biltosys::AFATORZS, &r), 0);
    TCodeScreenForm* f = Open();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->list->RecordCount(), 1);
    FunctionKeyTable keys;
    keys.Build({});
    const FunctionKeyEntry* f4 = keys.Find(VK_F4, false, false, false);
    ASSERT_NE(f4, nullptr);
    ASSERT_EQ(f4->operation, opDelete);
    formCenter->activate(f->getConnector(), true);
    formSlots.calls.clear();
    boxes.boxes.clear();
    EXPECT_FALSE(formCenter->execute(f4->operation, 1));
    EXPECT_EQ(std::count(formSlots.calls.begin(), formSlots.calls.end(), "notimpl"), 1);
    EXPECT_EQ(f->list->RecordCount(), 1);
    EXPECT_EQ(Stored().size(), 1u);
}

}  // namespace
