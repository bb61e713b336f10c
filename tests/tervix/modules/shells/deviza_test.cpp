// The currency screen: exchange units, importance, and the delete that takes the currency's
// exchange rates with it in one transaction (a failed currency erase keeps the rates).
#include <QApplication>

#include <cstring>

#include "tests/tervix/modules/felugyelet/fixture.h"
#include "tervix/db/engine/dbwriters.h"
#include "tervix/db/engine/recselector.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/db/records/param.h"
#include "tervix/modules/torzs/devizaform.h"
#include "tervix/modules/torzs/torzsmodule.h"

namespace {

// A currency screen whose currency erase fails after the rates were erased.
class FailingDevizaForm : public TDevizaForm {
public:
    using TDevizaForm::TDevizaForm;

protected:
    // The 5 comes back unchanged as the reason of deleteRec in the delete test, so the two numbers
    // have to change together.
    int eraseCurrency(RDMDb*) override { return 5; }
};

// Currencies are written through the screen's own newRec and commitRec, so its checks apply, while
// rates go straight into the database behind it. The helpers that use module_ need Open to have
// run first.
class DevizaTest : public FelugyeletFixture {
protected:
    void TearDown() override {
        // The form goes before the module it was built with, and the fixture's session goes last.
        // Deleting a null pointer does nothing, so a test that never got a screen also ends here.
        delete DevizaForm;
        module_.reset();
        FelugyeletFixture::TearDown();
    }
    void SetUp() override {
        FelugyeletFixture::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the code below would go on to use a session that may not exist.
        if (HasFatalFailure()) return;
        // The screen starts from an empty currency table, without the new company's currencies.
        DbRef ref;
        DbaSelector all(dbrec::biltosys::DEVIZA);
        ASSERT_EQ(ref.erase(all, true, nullptr, session->getModuleDb(0, 0)), 0);
    }
    TCodeScreenForm* Open() {
        // On a second call the new module is constructed before the old one is destroyed. A form
        // built on the old module must be gone by then, or it would keep a dangling pointer; the
        // delete test deletes its failing form before reopening.
        module_ = std::make_unique<TorzsGuiModule>("");
        EXPECT_TRUE(module_->Init(context));
        module_->Front()->CallFunc(tzDevizanemek, nullptr);
        QApplication::processEvents();
        return DevizaForm;
    }
    // The fields are posted to the edit dataset first, so a refusal shows in the result of
    // commitRec and not in Post. A unit of 5, for example, is posted and then makes this return
    // false.
    bool Save(TCodeScreenForm* f, const char* code, int unit, int importance, int* reason = nullptr) {
        // Has to work straight after a refused commit too: the units test saves HHH right after
        // GGG was turned down.
        f->newRec();
        f->edit->Edit();
        f->edit->FieldByName("mnbkod")->SetAsString(code);
        f->edit->FieldByName("devizanev")->SetAsString(AnsiString(code) + " név");
        f->edit->FieldByName("valtasiegyseg")->SetAsInteger(unit);
        f->edit->FieldByName("fontossag")->SetAsInteger(importance);
        f->edit->Post();
        int r = 0;
        const bool ok = f->commitRec(r);
        if (reason) *reason = r;
        return ok;
    }
    RDMDb* ParamDb() { return session->getModuleDb(1, module_->GetDMod()->GetModCeg()[1]); }
    void AddRate(const char* code, int32_t date) {
        arfolyam_rec r{};
        // The record starts zeroed and the copy stops one byte short of the field, so the code
        // stays null-terminated. Rates depends on that when it builds a string from the field.
        std::strncpy(r.mnbkod, code, sizeof r.mnbkod - 1);
        r.ervenyes = date;
        ASSERT_EQ(ParamDb()->fillNew(dbrec::param::ARFOLYAM, &r), 0);
    }
    // Gives each rate as code and date, such as "EUR:20240101". An empty table gives an empty
    // vector, and a failed read ends the walk with what was gathered so far.
    std::vector<std::string> Rates() {
        std::vector<std::string> out;
        arfolyam_rec r{};
        for (int s = ParamDb()->recFirst(dbrec::param::ARFOLYAM); s == 0; s = ParamDb()->recNext()) {
            if (ParamDb()->recRead(r) != 0) break;
            out.push_back(std::string(r.mnbkod) + ":" + std::to_string(r.ervenyes));
        }
        // Sorting makes two snapshots comparable whatever order the records are walked in.
        std::sort(out.begin(), out.end());
        return out;
    }
    // The stored importance of the code, or -1.
    int Importance(TCodeScreenForm* f, const char* code) {
        f->refreshRec(8);
        // The walk moves the list's cursor and leaves it on the row found, or at the end when the
        // code is missing.
        for (f->list->First(); !f->list->Eof(); f->list->Next())
            if (f->list->FieldByName("mnbkod")->AsString() == code) return f->list->FieldByName("fontossag")->AsInteger();
        return -1;
    }
    std::unique_ptr<TorzsGuiModule> module_;
};

TEST_F(DevizaTest, ExchangeUnitsAndImportance) {
    TCodeScreenForm* f = Open();
    ASSERT_NE(f, nullptr);
    struct Unit {
        const char* code;
        int unit;
        bool ok;
    };
    // The units 1, 10, 100 and 1000 are accepted, and 0, 5 and 10000 refused. Importance stays at
    // 50 throughout, so the unit alone decides the outcome.
    for (const Unit& u : {Unit{"AAA", 1, true}, Unit{"BBB", 10, true}, Unit{"CCC", 100, true}, Unit{"DDD", 1000, true},
                          Unit{"EEE", 0, false}, Unit{"FFF", 5, false}, Unit{"GGG", 10000, false}}) {
        SCOPED_TRACE(u.code);
        EXPECT_EQ(Save(f, u.code, u.unit, 50), u.ok);
    }
    // An importance out of range does not refuse the save: 0 and 101 are both stored as 100, while
    // 1 is kept as the lowest valid value.
    ASSERT_TRUE(Save(f, "HHH", 1, 0));
    ASSERT_TRUE(Save(f, "III", 1, 101));
    ASSERT_TRUE(Save(f, "JJJ", 1, 1));
    EXPECT_EQ(Importance(f, "HHH"), 100);
    EXPECT_EQ(Importance(f, "III"), 100);
    EXPECT_EQ(Importance(f, "JJJ"), 1);
    // FFF was refused for its unit of 5, so -1 shows that nothing of it reached the list.
    EXPECT_EQ(Importance(f, "FFF"), -1);
    SaveScreenshot(f->WindowWidget(), "torzs_deviza");
}

TEST_F(DevizaTest, DeleteTakesTheRatesInOneTransaction) {
    TCodeScreenForm* f = Open();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(Save(f, "EUR", 1, 90));
    ASSERT_TRUE(Save(f, "USD", 1, 80));
    AddRate("EUR", 20240101);
    AddRate("EUR", 20250601);
    AddRate("USD", 20240101);
    const std::vector<std::string> all = Rates();
    ASSERT_EQ(all.size(), 3u);
    // Puts the list's cursor on EUR, the row deleteRec is to act on. Capturing f by reference lets
    // the same lambda serve each form that f is later pointed at.
    auto showEur = [&] {
        f->refreshRec(8);
        for (f->list->First(); !f->list->Eof(); f->list->Next())
            if (f->list->FieldByName("mnbkod")->AsString() == "EUR") break;
    };
    // No to the second question keeps everything
    showEur();
    // This yes to the first question stays in force for the later rounds, which change just the
    // answer to the second.
    boxes.answer = kAnswerYes;
    formSlots.answer = kAnswerNo;
    int reason = 0;
    EXPECT_FALSE(f->deleteRec(reason));
    EXPECT_EQ(Rates(), all);
    EXPECT_EQ(f->list->RecordCount(), 2);
    // a failed currency erase keeps the rates
    {
        delete DevizaForm;
        auto* failing = new FailingDevizaForm(module_->Front()->Owner(), module_.get());
        failing->Show();
        QApplication::processEvents();
        // This form was not opened through CallFunc, so its load is requested by hand, with the
        // same mode that refreshRec is given elsewhere.
        DKYOperationParam reload;
        reload.mode = 8;
        failing->applyRequest(&reload);
        f = failing;
        showEur();
        formSlots.answer = kAnswerYes;
        EXPECT_FALSE(f->deleteRec(reason));
        EXPECT_EQ(reason, 5);
        EXPECT_EQ(Rates(), all);
        delete failing;
    }
    // the delete removes every rate of the code and none of another
    f = Open();
    showEur();
    formSlots.answer = kAnswerYes;
    EXPECT_TRUE(f->deleteRec(reason)) << reason;
    // The USD rate shares its date, 20240101, with one of the EUR rates, so a delete that matched
    // on the date would be caught here.
    EXPECT_EQ(Rates(), std::vector<std::string>{"USD:20240101"});
    f->refreshRec(8);
    EXPECT_EQ(f->list->RecordCount(), 1);
}

}  // namespace
