// The code screens over a temporary company: new codes (1 in an empty table, the highest + 1,
// gaps not reused), mandatory fields named by their labels, a duplicate refused with the form
// kept edited, the delete refusals, the rights refusals, a screen left open across the release
// and reconnect of the databases, a save over another user's save of the shown row.
#include <QApplication>

#include <cstddef>

#include "tests/tervix/modules/felugyelet/fixture.h"
#include "platform/sys/codepage.h"
#include "tervix/db/engine/dbwriters.h"
#include "tervix/db/engine/opguard.h"
#include "tervix/db/engine/recselector.h"
#include "tervix/db/records/anyag.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/db/records/partner.h"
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

// Where another workstation finds a screen's record and its name.
struct StoredName {
    const char* screen;
    int module;
    int type;
    int key;
    size_t offset, size;
};
const StoredName kStoredNames[] = {
    {"bank", 0, dbrec::biltosys::BANK, dbrec::biltosys::K_BANK_BANKKOD, offsetof(bank_rec, rovidnev),
     sizeof(bank_rec::rovidnev)},
    {"jellemzo", 7, dbrec::anyag::ANYAGJELLEMZO, dbrec::anyag::K_ANYAGJELLEMZO_JELLEMZOKOD,
     offsetof(anyagjellemzo_rec, jellemzonev), sizeof(anyagjellemzo_rec::jellemzonev)},
    {"cikkcsoport", 7, dbrec::anyag::CIKKCSOPORT, dbrec::anyag::K_CIKKCSOPORT_CIKKCSOPORTKOD,
     offsetof(cikkcsoport_rec, nev), sizeof(cikkcsoport_rec::nev)},
    {"besorolas", 11, dbrec::partner::BESOROLAS, dbrec::partner::K_BESOROLAS_BESOROLASKOD,
     offsetof(besorolas_rec, besorolasnev), sizeof(besorolas_rec::besorolasnev)},
};

// Another workstation (a session of its own) renames the record of the code and saves it.
void OtherUserRenames(const std::string& root, const StoredName& where, int32_t code, const char* name) {
    DKYSession other;
    other.setup(root.c_str(), "", "INTERNAL");
    other.busyRetryPauseMs = 1;
    ASSERT_TRUE(other.open() && other.openModuleDb(0, 0) && other.loadCatalogue());
    int companies[kModuleCount] = {};
    other.moduleCompanies(companies, 1);
    RDMDb* db = where.module ? other.openModuleDb(where.module, companies[where.module]) : other.getModuleDb(0, 0);
    ASSERT_NE(db, nullptr);
    {
        OperationGuard g(db);
        ASSERT_TRUE(g.beginTrans("rename"));
        g.request().add('w', where.type);
        ASSERT_TRUE(g.lock());
        std::vector<char> record(4096);
        ASSERT_EQ(db->keyFind(where.key, &code), 0);
        ASSERT_EQ(db->recRead(record.data(), record.size()), 0);
        std::memset(record.data() + where.offset, 0, where.size);
        std::memcpy(record.data() + where.offset, name, std::min(std::strlen(name), where.size - 1));
        ASSERT_EQ(g.finish(db->recWrite(record.data())), 0);
    }
    other.closeAll();
    other.close();
}

TEST_P(CodeScreens, ASaveOverAnotherUsersSaveIsRefusedUntilRefreshed) {
    const ScreenCase& c = GetParam();
    const StoredName* where = nullptr;
    for (const StoredName& n : kStoredNames)
        if (std::strcmp(n.screen, c.name) == 0) where = &n;
    if (!where) GTEST_SKIP() << "the screen's only field is its key";
    TCodeScreenForm* f = Open();
    ASSERT_NE(f, nullptr);
    // the row edited is not the list's first
    ASSERT_TRUE(SaveNew(f, "Első"));
    ASSERT_TRUE(SaveNew(f, "Második"));
    f->refreshRec(8);
    ASSERT_TRUE(f->list->Locate(c.nameField, Variant(A("Második")), {}));
    const int32_t code = f->edit->FieldByName(c.keyField)->AsInteger();
    OtherUserRenames(root, *where, code, "Masik");
    if (HasFatalFailure()) return;
    auto type = [&](const char* name) {
        f->edit->Edit();
        f->edit->FieldByName(c.nameField)->SetAsString(A(name));
        f->edit->Post();
        f->setState(esChanged);
    };
    auto save = [&] {
        formCenter->activate(f->getConnector(), true);
        return formCenter->execute(opSave);
    };
    // refused through the record toolbar: the message, the typed name kept, nothing written
    type("Saját");
    formSlots.calls.clear();
    EXPECT_FALSE(save());
    bool told = false;
    for (const std::string& s : formSlots.calls)
        told = told || (s.rfind("error ", 0) == 0 && s.find(A("másik felhasználó").str()) != std::string::npos);
    EXPECT_TRUE(told) << ::testing::PrintToString(formSlots.calls);
    EXPECT_EQ(U(f->edit->FieldByName(c.nameField)->AsString()), "Saját");
    EXPECT_EQ(f->getState(), esChanged);
    // refreshed, the row in view stays in view with the other name; the own name saved over it,
    // and saved again
    f->refreshRec(8);
    EXPECT_EQ(f->edit->FieldByName(c.keyField)->AsInteger(), code) << "Frissítés keeps the row in view";
    EXPECT_EQ(U(f->edit->FieldByName(c.nameField)->AsString()), "Masik");
    ASSERT_TRUE(f->list->Locate(c.keyField, Variant(code), {}));
    EXPECT_EQ(U(f->list->FieldByName(c.nameField)->AsString()), "Masik") << code;
    EXPECT_EQ(U(f->edit->FieldByName(c.nameField)->AsString()), "Masik");
    type("Saját");
    EXPECT_TRUE(save());
    type("Harmadik");
    EXPECT_TRUE(save()) << "the screen's own save is no other user's";
    f->refreshRec(8);
    ASSERT_TRUE(f->list->Locate(c.keyField, Variant(code), {}));
    EXPECT_EQ(U(f->list->FieldByName(c.nameField)->AsString()), "Harmadik");
}

INSTANTIATE_TEST_SUITE_P(Screens, CodeScreens, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

}  // namespace
