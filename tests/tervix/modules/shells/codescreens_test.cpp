// The code screens over a temporary company: new codes (1 in an empty table, the highest + 1,
// gaps not reused), mandatory fields named by their labels, a duplicate refused with the form
// kept edited, the delete refusals, the rights refusals, a screen left open across the release
// and reconnect of the databases.
#include <QApplication>

#include "tests/tervix/modules/felugyelet/fixture.h"
#include "platform/sys/codepage.h"
#include "tervix/db/engine/dbwriters.h"
#include "tervix/db/engine/recselector.h"
#include "tervix/db/records/anyag.h"
#include "tervix/modules/partner/partnermodule.h"
#include "tervix/modules/torzs/codescreens.h"
#include "tervix/modules/torzs/torzsmodule.h"
#include "vclkit/Qzdbedit.h"

namespace {

std::string U(const AnsiString& s) { return sys::ToUtf8(s.c_str()); }
AnsiString A(const char* utf8) { return AnsiString(sys::FromUtf8(utf8)); }

struct ScreenCase {
    const char* name;
    bool partner;  // opened by the partner front
    int index;
    TCodeScreenForm** form;
    const char* caption;
    const char* keyField;  // null: a text key
    const char* nameField;
    const char* missing;  // the labels named when only the key is filled
};

const ScreenCase kScreens[] = {
    {"bank", false, tzBankok, &BankForm, "Bankok", "bankkod", "rovidnev", nullptr},
    {"jellemzo", false, tzTermekJellemzok, &AnyagjellemzoForm, "Jellemzők", "jellemzokod", "jellemzonev", nullptr},
    {"cikkcsoport", false, tzCikkcsoportok, &CikkcsoportForm, "Cikkcsoportok", "cikkcsoportkod", "nev", nullptr},
    {"mennyegyseg", false, tzMennyegysegek, &MennyegysegForm, "Mennyiségi egységek", nullptr, "egysegnev", nullptr},
    {"besorolas", true, pfBesorolasok, &BesorolasForm, "Besorolások", "besorolaskod", "besorolasnev", nullptr},
};

class CodeScreens : public FelugyeletFixture, public ::testing::WithParamInterface<ScreenCase> {
protected:
    void TearDown() override {
        for (const ScreenCase& c : kScreens) delete *c.form;
        shell.reset();
        FelugyeletFixture::TearDown();
    }
    TCodeScreenForm* Open() {
        const ScreenCase& c = GetParam();
        if (c.form == &MennyegysegForm) {
            // The screen starts from an empty table, without the new company's usual units.
            int companies[kModuleCount] = {};
            session->moduleCompanies(companies, 1);
            RDMDb* stock = session->openModuleDb(7, companies[7]);
            EXPECT_NE(stock, nullptr);
            DbRef ref;
            DbaSelector all(dbrec::anyag::ANYAGMEGYSEG);
            EXPECT_EQ(ref.erase(all, true, nullptr, stock), 0);
        }
        if (c.partner) shell = std::make_unique<PartnerGuiModule>("");
        else shell = std::make_unique<TorzsGuiModule>("");
        EXPECT_TRUE(shell->Init(context));
        shell->ShellFront()->CallFunc(c.index, nullptr);
        QApplication::processEvents();
        return *c.form;
    }
    // A new row with the name; the key field is overwritten when `key` is not 0.
    bool SaveNew(TCodeScreenForm* f, const char* name, int key = 0, int* reason = nullptr) {
        EXPECT_TRUE(f->newRec());
        f->edit->Edit();
        f->edit->FieldByName(GetParam().nameField)->SetAsString(A(name));
        if (key && GetParam().keyField) f->edit->FieldByName(GetParam().keyField)->SetAsInteger(key);
        f->edit->Post();
        int r = 0;
        const bool ok = f->commitRec(r);
        if (reason) *reason = r;
        return ok;
    }
    int NewCode(TCodeScreenForm* f) {
        f->newRec();
        return f->edit->FieldByName(GetParam().keyField)->AsInteger();
    }
    std::unique_ptr<ShellGuiModule> shell;
};

TEST_P(CodeScreens, NewCodesMandatoryDuplicatesAndDeletes) {
    const ScreenCase& c = GetParam();
    TCodeScreenForm* f = Open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(U(f->Caption()), c.caption);
    if (c.keyField) {
        EXPECT_EQ(NewCode(f), 1);
        ASSERT_TRUE(SaveNew(f, "Első"));
        ASSERT_TRUE(SaveNew(f, "Második"));
        ASSERT_TRUE(SaveNew(f, "Ötödik", 5));
        EXPECT_EQ(NewCode(f), 6);
        // a gap in the middle is not reused
        f->refreshRec(8);
        ASSERT_EQ(f->list->RecordCount(), 3);
        f->list->First();
        f->list->Next();
        int reason = 0;
        boxes.answer = kAnswerYes;
        EXPECT_TRUE(f->deleteRec(reason)) << reason;
        EXPECT_EQ(f->list->RecordCount(), 2);
        EXPECT_EQ(NewCode(f), 6);
        // a duplicate code is refused; the form stays edited in mode 4
        EXPECT_FALSE(SaveNew(f, "Dupla", 1, &reason));
        EXPECT_NE(reason, 0);
        EXPECT_EQ(f->getMode(), 4);
        EXPECT_EQ(f->getState(), esChanged);
        EXPECT_EQ(U(f->edit->FieldByName(c.nameField)->AsString()), "Dupla");
    } else {
        ASSERT_TRUE(SaveNew(f, "db"));
        ASSERT_TRUE(SaveNew(f, "kg"));
        int reason = 0;
        EXPECT_FALSE(SaveNew(f, "kg", 0, &reason));
        EXPECT_NE(reason, 0);
        EXPECT_EQ(f->getState(), esChanged);
        // renaming a unit replaces its key
        f->refreshRec(8);
        f->list->First();
        f->edit->Edit();
        f->edit->FieldByName("egysegnev")->SetAsString("darab");
        f->edit->Post();
        EXPECT_TRUE(f->commitRec(reason)) << reason;
        f->refreshRec(8);
        std::vector<std::string> names;
        for (f->list->First(); !f->list->Eof(); f->list->Next()) names.push_back(U(f->list->FieldByName("egysegnev")->AsString()));
        EXPECT_EQ(names, (std::vector<std::string>{"darab", "kg"}));
    }
    // mandatory fields: the error names the missing field's label
    f->newRec();
    formSlots.calls.clear();
    boxes.boxes.clear();
    int reason = 0;
    EXPECT_FALSE(f->commitRec(reason));
    const std::string label = f->edit->FieldByName(c.nameField)->DisplayLabel().str();
    bool named = false;
    for (const auto& s : formSlots.calls) named = named || (s.rfind("error ", 0) == 0 && s.find(label) != std::string::npos);
    for (const auto& b : boxes.boxes) named = named || b.text.find(label) != std::string::npos;
    EXPECT_TRUE(named) << U(A("")) << label;
    SaveScreenshot(f->WindowWidget(), (std::string(c.partner ? "partner_" : "torzs_") + c.name).c_str());
}

TEST_P(CodeScreens, RefusalsAndReconnect) {
    const ScreenCase& c = GetParam();
    TCodeScreenForm* f = Open();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(SaveNew(f, "Első"));
    // delete with nothing shown, or (product groups) in mode 4: code 2
    f->newRec();
    int reason = 0;
    if (c.form == &CikkcsoportForm) {
        EXPECT_FALSE(f->deleteRec(reason));
        EXPECT_EQ(reason, 2);
    }
    // the databases released and opened again: the open screen saves through the new ones
    shell->OnNotify(4, nullptr);
    shell->OnNotify(5, nullptr);
    EXPECT_TRUE(SaveNew(f, "Második", 0, &reason)) << reason;
    f->refreshRec(8);
    EXPECT_EQ(f->list->RecordCount(), 2);
    // while released, a save fails with -4 and writes nothing
    shell->OnNotify(4, nullptr);
    EXPECT_FALSE(SaveNew(f, "Harmadik", 0, &reason));
    EXPECT_EQ(reason, -4);
    shell->OnNotify(5, nullptr);
    // a reader may neither save nor delete
    rights.level = 1;
    boxes.boxes.clear();
    EXPECT_FALSE(SaveNew(f, "Negyedik"));
    f->refreshRec(8);
    EXPECT_FALSE(f->deleteRec(reason));
    EXPECT_EQ(BoxKinds(), (std::vector<std::string>{"accessDenied", "accessDenied"}));
    EXPECT_EQ(f->list->RecordCount(), 2);
    // a select request opens nothing
    delete f;
    DKYOperationParam select;
    select.select = 1;
    rights.level = 63;
    shell->ShellFront()->CallFunc(c.index, &select);
    EXPECT_EQ(*c.form, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Screens, CodeScreens, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

}  // namespace
