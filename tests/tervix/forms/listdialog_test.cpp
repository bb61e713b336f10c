// The list connector and the list dialog: a list composed through the print library into its
// queue, previewed inside the dialog's panel, paged, fitted and closed with its queue files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "platform/vcl/dbclient.h"
#include "listjob/listjob.h"
#include "testutil.h"
#include "tervix/forms/listdialog.h"

namespace {

class ListDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitWindows();
        dir = sys::MakePrivateTempFolder("listdialog");
        oldTmp = getenv("TMPDIR") ? getenv("TMPDIR") : "";
        setenv("TMPDIR", sys::ToOsPath(dir).c_str(), 1);
        listjob::AnswerDialogs(true);
    }
    void TearDown() override {
        listjob::AnswerDialogs(false);
        if (oldTmp.empty()) unsetenv("TMPDIR");
        else setenv("TMPDIR", oldTmp.c_str(), 1);
        sys::RemoveDirTree(dir);
    }
    // A shown list dialog that owns a connector to the three-page test list.
    TListDialogForm* OpenDialog(DBWListConnector*& connector) {
        auto* form = new TListDialogForm(nullptr, nullptr);
        form->SetBounds(0, 0, 900, 700);
        form->Show();
        connector = listjob::MakeConnector();
        connector->attach(form->panPreviewParent->Widget(), dir.c_str(), "LISTA");
        listjob::Prepare(connector, dir);
        form->setListConnector(connector);
        return form;
    }
    AnsiString dir;
    std::string oldTmp;
};

TEST_F(ListDialogTest, AttachNamesAndPaths) {
    for (auto [path, name, wantPath, wantName] :
         {std::tuple{"C:\\lista", "", "C:\\lista\\", "DBWLIST"}, std::tuple{"C:\\lista\\", "SZLALST", "C:\\lista\\", "SZLALST"},
          std::tuple{"", static_cast<const char*>(nullptr), "\\", "DBWLIST"}}) {
        std::unique_ptr<DBWListConnector> c(listjob::MakeConnector());
        EXPECT_FALSE(c->attach(nullptr, path, name));
        EXPECT_STREQ(c->ListPath(), wantPath);
        EXPECT_STREQ(c->ListName(), wantName);
    }
    for (auto [kind, out] : {std::pair{-2, 0}, std::pair{-1, 1}, std::pair{-13, 2}, std::pair{-11, -11}, std::pair{3, 3}})
        EXPECT_EQ(ListOutputFromPrintKind(kind), out);
}

TEST_F(ListDialogTest, DialogComposesTheListAndPreviewsIt) {
    DBWListConnector* connector = nullptr;
    TListDialogForm* form = OpenDialog(connector);
    const int queriesBefore = listjob::QueriesRun();

    form->setPreviewMode(1);
    EXPECT_TRUE(form->isPreviewActive());
    EXPECT_TRUE(form->panList->Visible());
    EXPECT_FALSE(form->panMain->Visible());
    ASSERT_NE(connector->PreviewPage(), nullptr);
    EXPECT_EQ(connector->getPageCount(), 3);
    EXPECT_EQ(form->actionSetup.pageCount, 3);
    EXPECT_EQ(form->actionSetup.currentPage, 1);
    const std::string queue = listjob::QueueFile(connector);
    ASSERT_FALSE(queue.empty());
    EXPECT_TRUE(sys::FileExists(queue));

    form->navigateRec(11);
    EXPECT_EQ(form->actionSetup.currentPage, 3);
    form->navigateRec(9);
    EXPECT_EQ(form->actionSetup.currentPage, 2);
    form->navigateRec(12);  // no page turned; the current page is sent again
    EXPECT_EQ(form->actionSetup.currentPage, 2);
    form->navigateRec(8);
    EXPECT_EQ(form->actionSetup.currentPage, 1);

    // Page width fills the panel's width; the whole page centres it in the area's height.
    form->setZoom(-3);
    QWidget* panel = form->panPreviewParent->Widget();
    EXPECT_EQ(panel->x(), 0);
    EXPECT_GT(panel->height(), panel->width());
    // The whole page width lies inside the area's frame, beside its vertical scroll bar: nothing
    // is left to scroll sideways to.
    auto* area = static_cast<QScrollArea*>(form->ScrollBox->Widget());
    Application->ProcessMessages();
    EXPECT_LE(panel->width(), area->viewport()->width());
    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
    form->setZoom(-5);
    EXPECT_GT(panel->x(), 0);
    form->PageWidthAct->Execute();  // the list bar's actions zoom too
    EXPECT_EQ(panel->x(), 0);
    form->PageHeightAct->Execute();
    EXPECT_EQ(panel->y(), 0);
    EXPECT_LE(panel->height(), form->ScrollBox->Widget()->height());
    EXPECT_GT(panel->x(), 0);
    SaveScreenshot(form->Widget(), "list_dialog_preview");
    // The list bar is framed on its four edges, inside the bar's border.
    const TShape* frame[] = {form->shpCmd1, form->shpCmd2, form->shpCmd3, form->shpCmd4};
    for (const TShape* side : frame) EXPECT_EQ(side->PenColor(), 6709579);
    const int barWidth = form->panListCmd->Width(), barHeight = form->panListCmd->Height();
    EXPECT_EQ(form->shpCmd1->Top(), 2);
    EXPECT_EQ(form->shpCmd2->Top() + form->shpCmd2->Height(), barHeight - 2);
    EXPECT_EQ(form->shpCmd3->Left(), 2);
    EXPECT_EQ(form->shpCmd4->Left() + form->shpCmd4->Width(), barWidth - 2);
    EXPECT_GE(form->ListToolbar->Left(), 4) << "the buttons lie inside the frame";

    // A second preview removes the first job's queue before it composes the next.
    form->setPreviewMode(2);
    EXPECT_FALSE(form->isPreviewActive());
    form->setPreviewMode(1);
    EXPECT_EQ(listjob::ListsMade(connector), 2);
    // Each preview ran the list once: the print window leaves the run to the connector, also
    // while the list handles the events that wait and after it.
    Application->ProcessMessages();
    EXPECT_EQ(listjob::QueriesRun() - queriesBefore, 2);
    const std::string second = listjob::QueueFile(connector);
    if (second != queue) {
        EXPECT_FALSE(sys::FileExists(queue));
    }
    // A print kind other than the printer toggles the page; 5 is only stored.
    EXPECT_TRUE(form->printRec(0, 0, 0, 0, -11, 1));
    EXPECT_EQ(form->viewMode, 0);
    form->setPreviewMode(5);
    EXPECT_EQ(form->viewMode, 5);
    delete form;  // releases the connector, its job and its queue files
    EXPECT_FALSE(sys::FileExists(second));
}

// The printer kind prints the list without leaving the page, a page range when both ends are
// given and the whole list after a ranged print when they are not; without a connector both
// pages say what is missing.
TEST_F(ListDialogTest, PrinterKindPrintsTheQueueAndAMissingConnectorIsReported) {
    struct Dialog : TListDialogForm {
        Dialog() : TListDialogForm(nullptr, nullptr) {}
        void reportException(const AnsiString& text, const char* detail) override { details.push_back(detail); }
        std::vector<std::string> details;
    };
    auto* bare = new Dialog;
    bare->Show();
    bare->setPreviewMode(1);
    EXPECT_TRUE(bare->isPreviewActive());
    EXPECT_FALSE(bare->printRec(0, 0, 0, 0, -2, 1));
    EXPECT_EQ(bare->details, (std::vector<std::string>{"Hiányzik a ListConnector."_a.str(), "printRec()"}));
    delete bare;

    DBWListConnector* connector = nullptr;
    TListDialogForm* form = OpenDialog(connector);
    form->setPreviewMode(1);
    ASSERT_EQ(connector->getPageCount(), 3);
    // The PDF printer writes into its output folder.
    const AnsiString folder = sys::JoinPath(dir, "pdf");
    struct Range {
        int from, to, pages;
    };
    for (const Range& r : {Range{2, 2, 1}, Range{0, 3, 3}, Range{2, 0, 3}}) {
        SCOPED_TRACE(r.from * 10 + r.to);
        sys::RemoveDirTree(folder);
        ASSERT_TRUE(sys::ForceDirectories(folder));
        EXPECT_TRUE(form->printRec(r.from, r.to, 0, 0, -2, 1));
        EXPECT_TRUE(form->isPreviewActive()) << "printing stays on the preview page";
        const std::vector<AnsiString> files = sys::ListFiles(folder, "*.pdf");
        ASSERT_EQ(files.size(), 1u);
        const AnsiString pdf = sys::JoinPath(folder, files[0]);
        const std::string cmd = "pdfinfo '" + sys::ToOsPath(pdf) + "' | grep -q '^Pages: *" + std::to_string(r.pages) + "$'";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    delete form;
}

// A list dialog with a report: the preview page renders it, the page and zoom keys turn and fit
// it and leave the keys with the preview, the printer kind prints it (a refused refresh is a
// failed print, not a success), and a run shows the waiting panel with its bar.
class ReportListDialog : public TListDialogForm {
public:
    ReportListDialog() : TListDialogForm(nullptr, nullptr) {
        hasReport = true;
        ds = new TClientDataSet(this);
        ds->FieldDefs()->Add("kod", ftString, 7);
        ds->FieldDefs()->Add("nev", ftString, 31);
        ds->CreateDataSet();
        for (int i = 1; i <= 90; ++i)
            ds->AppendRecord({Variant(AnsiString::Format("T%05d", i)), Variant("Tétel "_a + AnsiString(i))});
        ds->First();
        project.ProjectFile = "lista.rav";
        project.AddReport("Lista", "Tételek"_a, report::DataSetReport(ds, "Tételek"_a, {{"kod", "", 30}, {"nev", "", 90}}));
        reportName = "Lista";
    }
    bool refreshRec(int) override { return allowRefresh; }
    TClientDataSet* ds;
    bool allowRefresh = true;
};

TEST_F(ListDialogTest, AReportDialogRendersPrintsAndKeepsTheKeysOnItsPreview) {
    auto* form = new ReportListDialog;
    form->SetBounds(0, 0, 900, 700);
    form->Show();
    form->Widget()->activateWindow();
    QApplication::processEvents();
    ASSERT_NE(form->report, nullptr);
    form->report->PrinterName = "PDF";
    form->report->Engine().PdfFileName = sys::JoinPath(dir, "lista.pdf");
    // The preview action opens the preview page, which renders the report.
    EXPECT_TRUE(form->printRec(0, 0, 0, 0, -1, 1));
    EXPECT_TRUE(form->isPreviewActive());
    EXPECT_EQ(form->previewState, 2);
    ASSERT_GE(form->actionSetup.pageCount, 2);
    EXPECT_EQ(form->actionSetup.currentPage, 1);
    SaveScreenshot(form->Widget(), "listdialog_report_preview");
    QScrollArea* area = form->report->Preview().ScrollBox();
    ASSERT_NE(area, nullptr);
    struct Step {
        int operation, page;
    };
    for (const Step& s : {Step{11, form->actionSetup.pageCount}, Step{9, form->actionSetup.pageCount - 1}, Step{8, 1}}) {
        form->SetFocus();
        EXPECT_TRUE(form->navigateRec(s.operation));
        EXPECT_EQ(form->actionSetup.currentPage, s.page);
        EXPECT_TRUE(area->hasFocus()) << "page " << s.operation;
    }
    form->SetFocus();
    form->setZoom(-2);
    EXPECT_EQ(form->actionSetup.zoomCode, -2);
    EXPECT_TRUE(area->hasFocus()) << "zoom";
    // The printer kind prints the rendered pages.
    EXPECT_TRUE(form->printRec(1, 1, 0, 0, -2, 1));
    EXPECT_TRUE(sys::FileExists(form->report->Engine().PdfFileName));
    delete form;

    // A refused refresh prints nothing and says so.
    auto* refused = new ReportListDialog;
    refused->Show();
    QApplication::processEvents();
    refused->allowRefresh = false;
    EXPECT_FALSE(refused->printRec(0, 0, 0, 0, -2, 1));
    // The waiting panel of a run: the text and a bar of 0 to 100 that counts the pages.
    refused->showProgress(0);
    auto* bar = refused->Widget()->findChild<QProgressBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_EQ(bar->value(), 0);
    SaveScreenshot(refused->Widget(), "listdialog_report_progress");
    refused->showProgress(3);
    EXPECT_EQ(refused->Widget()->findChild<QProgressBar*>(), nullptr);
    delete refused;
}

// The list bar shows the skin's zoom pictures until a subclass picks pictures of the form's
// image list for its zoom actions.
TEST_F(ListDialogTest, ZoomPicturesFromTheFormsImageList) {
    TImageList images(nullptr);
    for (bool chosen : {false, true}) {
        TListDialogForm form(nullptr, nullptr);
        form.imageList = &images;
        if (chosen) form.pageWidthImage = 7, form.pageHeightImage = 8, form.pageOptImage = 9;
        form.Show();
        Application->ProcessMessages();
        EXPECT_EQ(form.actionManager->Images, chosen ? &images : form.zoomImages);
        EXPECT_EQ(form.PageOptAct->ImageIndex, chosen ? 9 : 2);
        // The empty image list gives no pictures: the buttons show their captions, whole.
        for (int i = 0; i < form.ListToolbar->Items().Count(); ++i) {
            QWidget* button = form.ListToolbar->ButtonOf(i);
            ASSERT_NE(button, nullptr);
            EXPECT_GE(button->width(), button->sizeHint().width()) << i;
            EXPECT_LE(form.ListToolbar->Left() + button->x() + button->width(), form.panListCmd->Width() - 4) << i;
        }
    }
}

TEST_F(ListDialogTest, QueueKeptForAnotherReader) {
    std::unique_ptr<DBWListConnector> c(listjob::MakeConnector());
    c->attach(nullptr, dir.c_str(), "LISTA");
    listjob::Prepare(c.get(), dir);
    listjob::KeepQueue(c.get());
    EXPECT_TRUE(c->run());
    const std::string queue = listjob::QueueFile(c.get());
    ASSERT_FALSE(queue.empty());
    c->close();
    EXPECT_TRUE(sys::FileExists(queue));
}

}  // namespace
