// The movement types: new types only with `DbEditor`, a rename only with the right to modify,
// the restore of the built-in types from the stock maintenance window.
#include <QApplication>

#include "tests/tervix/modules/felugyelet/fixture.h"
#include "platform/sys/codepage.h"
#include "tervix/modules/keszlet/keszletmodule.h"
#include "tervix/db/datasets/anyag/kodtablacds.h"
#include "tervix/modules/keszlet/mozgasnemform.h"

namespace {

std::string U(const AnsiString& s) { return sys::ToUtf8(s.c_str()); }

class MozgasnemTest : public FelugyeletFixture {
protected:
    void TearDown() override {
        delete MozgasnemForm;
        delete KeszletKarbantartForm;
        module_.reset();
        FelugyeletFixture::TearDown();
    }
    KeszletGuiModule& Start() {
        module_ = std::make_unique<KeszletGuiModule>("");
        EXPECT_TRUE(module_->Init(context));
        return *module_;
    }
    TCodeScreenForm* Open() {
        Start().Front()->CallFunc(kfMozgasnem, nullptr);
        QApplication::processEvents();
        return MozgasnemForm;
    }
    std::vector<std::string> Rows(TDataSet* ds) {
        std::vector<std::string> out;
        for (ds->First(); !ds->Eof(); ds->Next())
            out.push_back(std::to_string(ds->FieldByName("mozgasnemkod")->AsInteger()) + " " +
                          U(ds->FieldByName("nev")->AsString()));
        return out;
    }
    bool ErrorShown(const std::string& utf8) {
        const std::string text = sys::FromUtf8(utf8.c_str());
        for (const auto& s : formSlots.calls)
            if (s.find(text) != std::string::npos) return true;
        for (const auto& b : boxes.boxes)
            if (b.text.find(text) != std::string::npos || b.heading.find(text) != std::string::npos) return true;
        return false;
    }
    std::unique_ptr<KeszletGuiModule> module_;
};

const std::vector<std::string> kBuiltIn = {"1 Kiadás", "2 Bevételezés", "3 Eladás", "5 Vásárlás"};

TEST_F(MozgasnemTest, RestoreNewTypesAndRights) {
    // the restore from the maintenance window: exactly the four built-in types, listed
    Start().Front()->CallFunc(kfRaktariKonyvKarbantartas, nullptr);
    QApplication::processEvents();
    ASSERT_NE(KeszletKarbantartForm, nullptr);
    TMozgasnemKarbanFrame* frame = KeszletKarbantartForm->mozgasnemKarban;
    EXPECT_EQ(frame->title.str(), sys::FromUtf8("Mozgásnemek helyreállítása"));
    frame->btnGyariMozgasnemClick(nullptr);
    EXPECT_EQ(Rows(frame->mozgasnemek), kBuiltIn);
    SaveScreenshot(KeszletKarbantartForm->WindowWidget(), "keszlet_karbantartas_mozgasnem");
    delete KeszletKarbantartForm;

    // without DbEditor a new type is refused, from the toolbar and at the save
    SetSwitches(true, 7);
    TCodeScreenForm* f = Open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Rows(f->list), kBuiltIn);
    formSlots.calls.clear();
    boxes.boxes.clear();
    EXPECT_FALSE(f->newRec());
    EXPECT_TRUE(ErrorShown("Újabb mozgásnemeket nem lehet felvenni!"));
    SaveScreenshot(f->WindowWidget(), "keszlet_mozgasnemek");

    // a rename needs the right to modify (level 7)
    rights.level = 3;
    f->list->First();
    f->edit->Edit();
    f->edit->FieldByName("nev")->SetAsString("Átnevezett");
    f->edit->Post();
    int reason = 0;
    EXPECT_FALSE(f->commitRec(reason));
    f->refreshRec(8);
    EXPECT_EQ(Rows(f->list), kBuiltIn);
    delete MozgasnemForm;

    // with DbEditor: after 1, 2, 3 and 5 the next code is 6
    rights.level = 63;
    SetSwitches(true, -1, 7);
    f = Open();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->newRec());
    EXPECT_EQ(f->edit->FieldByName("mozgasnemkod")->AsInteger(), 6);
    f->edit->Edit();
    f->edit->FieldByName("nev")->SetAsString("Selejt");
    f->edit->Post();
    EXPECT_TRUE(f->commitRec(reason)) << reason;
}

}  // namespace
