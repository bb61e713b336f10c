// The partner search's list commands beyond the searches: new and modify under the user's rights,
// the copy to the clipboard, the spreadsheet export; and the editor's two entries that are not
// built yet.
#include <QAbstractButton>

#include <filesystem>

#include "platform/vcl/choicectrls.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/shell.h"
#include "tests/casename.h"
#include "tests/tervix/modules/fixturehelpers.h"
#include "tests/tervix/modules/partner/partnerfixture.h"
#include "tervix/modules/partner/partnerkeszitesform.h"

namespace partnertest {
namespace {

class PartnerCommandTest : public PartnerFixture {
protected:
    void TearDown() override {
        vcl::SetDialogHook(nullptr);
        vcl::SetShellOpenHook(nullptr);
        delete PartnerKeszitesForm;
        PartnerFixture::TearDown();
    }
    std::vector<std::string> Calls(const char* prefix) const {
        std::vector<std::string> out;
        for (const std::string& c : statusSlots.calls)
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }
    TMenuItem* Entry(TPartnerKeresesForm* f, const char* caption) {
        for (int i = 0; i < f->popupList->Items()->Count(); ++i)
            if (f->popupList->Items()->Items(i)->Caption == AnsiString(caption)) return f->popupList->Items()->Items(i);
        return nullptr;
    }
};

struct RightsCase {
    const char* name;
    int level;
    bool isNew;       // F3, else F4
    int editorMode;   // 0: no editor opens
    const char* code; // the editor's loaded code
};

class PartnerRightsTest : public PartnerCommandTest, public ::testing::WithParamInterface<RightsCase> {};

// F3 opens a new partner and F4 the current one for modification, each only with its right;
// without it nothing opens (F4 never deletes).
TEST_P(PartnerRightsTest, NewAndDeleteNeedTheirRight) {
    const RightsCase& c = GetParam();
    Start();
    Company();
    TPartnerKeresesForm* f = OpenSearch();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(Go(f, "AB002"));
    rights.level = c.level;
    boxes.boxes.clear();
    int reason = 0;
    const bool result = c.isNew ? f->newRec() : f->deleteRec(reason);
    QApplication::processEvents();
    EXPECT_EQ(result, c.isNew && c.editorMode != 0);
    if (c.editorMode == 0) {
        EXPECT_EQ(PartnerKeszitesForm, nullptr);
    } else {
        ASSERT_NE(PartnerKeszitesForm, nullptr);
        EXPECT_EQ(PartnerKeszitesForm->getMode(), c.editorMode);
        EXPECT_EQ(PartnerKeszitesForm->loadedCode(), c.code);
    }
    // a refusal says so
    EXPECT_EQ(BoxKinds(), c.editorMode == 0 ? std::vector<std::string>{"accessDenied"} : std::vector<std::string>{});
    EXPECT_EQ(Codes(f).size(), 5u) << "nothing deleted";
}

INSTANTIATE_TEST_SUITE_P(Rights, PartnerRightsTest,
                         ::testing::Values(RightsCase{"NewAllowed", 63, true, 4, ""},
                                           RightsCase{"NewRefused", 1, true, 0, ""},
                                           RightsCase{"DeleteOpensTheEditor", 63, false, 8, "AB002"},
                                           RightsCase{"DeleteRefused", 3, false, 0, ""}),
                         [](const auto& info) { return casename::Make(info.index, info.param.name); });

// "Vágólapra másol" puts the shown rows on the clipboard, one line a row with the column titles
// first.
TEST_F(PartnerCommandTest, CopyPutsTheListOnTheClipboard) {
    Start({49});
    Company();
    TPartnerKeresesForm* f = OpenSearch();
    ASSERT_NE(f, nullptr);
    f->listAll(false);
    Clipboard()->SetAsText("");
    TMenuItem* copy = Entry(f, "Vágólapra másol"_cp);
    ASSERT_NE(copy, nullptr);
    copy->OnClick(copy);
    const std::string text = Clipboard()->AsText().c_str();
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
        at = end + 1;
    }
    ASSERT_EQ(lines.size(), 6u) << text;
    EXPECT_EQ(lines[0].rfind("Kód"_cp, 0), 0u) << lines[0];
    const char* codes[] = {"AB001", "AB002", "BC001", "CD001", "DE001"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(lines[i + 1].rfind(codes[i], 0), 0u) << lines[i + 1];
        EXPECT_NE(lines[i + 1].find('\t'), std::string::npos) << "columns apart";
    }
    EXPECT_NE(lines[1].find("Alfa Kft"), std::string::npos);
}

// "XLS export" offers "partnerek.xlsx", writes the chosen file and opens it; an empty list
// exports nothing.
TEST_F(PartnerCommandTest, ExportWritesAndOpensTheSpreadsheet) {
    Start({49});
    Company();
    TPartnerKeresesForm* f = OpenSearch();
    ASSERT_NE(f, nullptr);
    const std::string chosen = dir / "partnerek.xls";
    FileDialogRecorder files(chosen);
    std::vector<std::string>& offered = files.offered;
    std::vector<std::string>& opened = files.opened;
    boxes.answer = kAnswerYes;
    f->listAll(false);
    TMenuItem* xls = Entry(f, "XLS export");
    ASSERT_NE(xls, nullptr);
    xls->OnClick(xls);
    EXPECT_EQ(offered, (std::vector<std::string>{"partnerek.xlsx"}));
    EXPECT_TRUE(std::filesystem::exists(chosen + "x"));
    EXPECT_GT(std::filesystem::file_size(chosen + "x"), 0u);
    EXPECT_EQ(opened, (std::vector<std::string>{chosen + "x"}));
    // nothing to export: no dialog
    f->filterRow->Edit();
    f->filterRow->partnernev->SetAsString("Nincs ilyen");
    f->filterRow->Post();
    f->refreshRec(0);
    ASSERT_EQ(f->list->RecordCount(), 0);
    xls->OnClick(xls);
    EXPECT_EQ(offered.size(), 1u);
}

// The editor's "Kintlevőségek ellenőrzése" and "Vásárlások összesítése" tell that they are not
// built yet, naming their list.
TEST_F(PartnerCommandTest, TheEditorsUnbuiltEntriesSaySo) {
    Start();
    Company();
    TPartnerKeszitesForm* f = LoadEditor("AB001");
    ASSERT_NE(f, nullptr);
    statusSlots.calls.clear();
    for (int i : {6, 7}) f->popupEgyeb->Items()->Items(i)->OnClick(nullptr);
    EXPECT_EQ(Calls("notimpl"), (std::vector<std::string>{"notimpl Kintlevőségi lista"_cp,
                                                         "notimpl Vásárlás összesítés"_cp}));
    EXPECT_TRUE(invoices.calls.empty());
}

// The buttons carry the pictures of the module's 16-pixel list: "Választ" and "Elvet" its first
// two, the panel buttons 13 to 16; without the list they show their captions alone.
TEST_F(PartnerCommandTest, ButtonsShowTheModulesPictures) {
    auto pictured = [](TButton* b) { return !static_cast<QAbstractButton*>(b->Widget())->icon().isNull(); };
    for (bool withList : {false, true}) {
        SCOPED_TRACE(withList ? "with the list" : "without");
        if (withList) {
            // 17 pictures; only those the forms use are real, the rest the fallback's
            AnsiString names = "ok.bmp,cancel.bmp";
            for (int i = 2; i < 13; ++i) names += ",nincs.bmp";
            names += ",newdata.bmp,recbrowse.bmp,recdel.bmp,reccancel.bmp";
            context.toolbarBitmaps[0] = names;
        }
        Start({23, 26});
        if (!withList) Company();
        TPartnerKeresesForm* f = OpenSearch();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(pictured(f->btnValaszt), withList);
        EXPECT_EQ(pictured(f->btnElvet), withList);
        ASSERT_NE(LoadEditor("AB001"), nullptr);
        for (const char* name : {"btnKapcsAdd", "btnKapcsCancel", "btnTelepAdd", "btnTelepDel"})
            EXPECT_EQ(pictured(static_cast<TButton*>(PartnerKeszitesForm->FindComponent(name))), withList) << name;
        delete PartnerKeszitesForm;
        delete PartnerKeresesForm;
        partner.reset();
    }
}

}  // namespace
}  // namespace partnertest
