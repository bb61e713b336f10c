// A data form's report: previewed inside the form (screenshot), paged and zoomed, printed to the
// PDF printer and exported, the PDF turned into pictures by pdftoppm; the orientation message.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QString>
#include <cstdlib>
#include <functional>
#include <stdexcept>

#include "platform/sys/codepage.h"
#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "platform/vcl/dbclient.h"
#include "platform/vcl/dialogs.h"
#include "testutil.h"
#include "tervix/forms/dbformreport.h"

namespace {

class PartnerReportForm : public TReportDbForm {
public:
    explicit PartnerReportForm(TComponent* owner) : TReportDbForm(owner) {
        ds = new TClientDataSet(this);
        ds->FieldDefs()->Add("kod", ftString, 7);
        ds->FieldDefs()->Add("nev", ftString, 31);
        ds->FieldDefs()->Add("varos", ftString, 25);
        ds->FieldDefs()->Add("egyenleg", ftFloat);
        ds->CreateDataSet();
        const char* cities[] = {"Budapest", "Győr", "Pécs", "Szeged", "Debrecen"};
        for (int i = 1; i <= 75; ++i)
            ds->AppendRecord({Variant(AnsiString::Format("P%05d", i)), Variant("Partner Kft. "_a + AnsiString(i)),
                              Variant(AnsiString(sys::FromUtf8(cities[i % 5]))), Variant(i * 1250.5)});
        ds->FieldByName("kod")->SetDisplayLabel("Kód"_a);
        ds->FieldByName("nev")->SetDisplayLabel("Név"_a);
        ds->FieldByName("varos")->SetDisplayLabel("Város"_a);
        ds->FieldByName("egyenleg")->SetDisplayLabel("Egyenleg");
        ds->First();
        project.ProjectFile = "partner.rav";
        project.AddReport("PartnerLista", "Partnerek listája"_a,
                          report::DataSetReport(ds, "Partnerek listája"_a,
                                                {{"kod", "", 25}, {"nev", "", 70}, {"varos", "", 40},
                                                 {"egyenleg", "", 35, report::raRight}}));
        reportName = "PartnerLista";
        SetCaption("Partnerek");
    }
    bool refreshRec(int mode) override {
        ++refreshes;
        return allowRefresh;
    }
    TClientDataSet* ds;
    int refreshes = 0;
    bool allowRefresh = true;
};

class DbFormReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitWindows();
        dir = sys::MakePrivateTempFolder("formreport");
        form = new PartnerReportForm(nullptr);
        form->SetBounds(0, 0, 820, 640);
        form->Show();
        Application->ProcessMessages();  // the first show sets the report up
        form->report->PrinterName = "PDF";
        form->report->Engine().PdfFileName = sys::JoinPath(dir, "nyomtatas.pdf");
    }
    void TearDown() override {
        vcl::SetDialogHook(nullptr);
        delete form;
        sys::RemoveDirTree(dir);
    }
    static std::string Shots() { return TERVIX_SCREENSHOT_DIR; }
    PartnerReportForm* form = nullptr;
    AnsiString dir;
};

TEST_F(DbFormReportTest, PreviewPagesAndZoom) {
    EXPECT_EQ(form->previewState, 1);
    ASSERT_TRUE(form->printRec(0, 0, 0, 0, -1, 1));
    EXPECT_EQ(form->previewState, 2);
    EXPECT_EQ(form->refreshes, 1);
    DatasetActionSetup& s = form->actionSetup;
    EXPECT_EQ(s.currentPage, 1);
    EXPECT_EQ(s.pageCount, 2);
    EXPECT_EQ(s.zoomCode, -1);  // a form of normal size starts at page width
    EXPECT_EQ(s.zoomPercent, static_cast<int>(std::lround(form->report->Preview().ZoomPageWidthFactor())));
    SaveScreenshot(form->Widget(), "dataform_report_preview");

    EXPECT_TRUE(form->navigateRec(11));
    EXPECT_EQ(s.currentPage, 2);
    EXPECT_TRUE(form->navigateRec(10));  // on the last page it stays
    EXPECT_EQ(s.currentPage, 2);
    EXPECT_TRUE(form->navigateRec(9));
    EXPECT_EQ(s.currentPage, 1);

    form->setZoom(100);
    form->setZoom(-4);
    EXPECT_EQ(s.zoomCode, 110);
    EXPECT_EQ(s.zoomPercent, 110);
    form->setZoom(-2);
    EXPECT_EQ(s.zoomCode, -2);
    // A rendered report only zooms: no new run.
    EXPECT_TRUE(form->printRec(0, 0, -1, 0, -1, 1));
    EXPECT_EQ(form->refreshes, 1);

    // A refused refresh renders nothing.
    auto* other = new PartnerReportForm(nullptr);
    other->Show();
    Application->ProcessMessages();
    other->allowRefresh = false;
    EXPECT_FALSE(other->printRec(0, 0, 0, 0, -1, 1));
    EXPECT_EQ(other->previewState, 1);
    delete other;
}

TEST_F(DbFormReportTest, PreviewKeysWheelAndDragging) {
    ASSERT_TRUE(form->printRec(0, 0, 0, 0, -1, 1));
    form->setZoom(150);  // the page is taller and wider than the view
    Application->ProcessMessages();
    QScrollArea* area = form->report->Preview().ScrollBox();
    ASSERT_NE(area, nullptr);
    QScrollBar* bar = area->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 100);
    DatasetActionSetup& s = form->actionSetup;
    area->setFocus();
    auto key = [&](Qt::Key k, const QString& text = QString()) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
        QApplication::sendEvent(area, &press);
    };
    // Page Down scrolls half a view; at the bottom it turns to the next page's top.
    const int half = area->viewport()->height() / 2;
    key(Qt::Key_PageDown);
    EXPECT_EQ(bar->value(), half);
    EXPECT_EQ(s.currentPage, 1);
    for (int i = 0; i < 40 && s.currentPage == 1; ++i) key(Qt::Key_PageDown);
    EXPECT_EQ(s.currentPage, 2);
    EXPECT_EQ(bar->value(), 0);
    // Page Up at the top goes back to the previous page; End and Home.
    key(Qt::Key_PageUp);
    EXPECT_EQ(s.currentPage, 1);
    key(Qt::Key_End);
    EXPECT_EQ(s.currentPage, 2);
    key(Qt::Key_Home);
    EXPECT_EQ(s.currentPage, 1);
    // The zoom keys.
    key(Qt::Key_Plus, "+");
    EXPECT_EQ(s.zoomCode, 160);
    key(Qt::Key_Minus, "-");
    EXPECT_EQ(s.zoomCode, 150);
    key(Qt::Key_Asterisk, "*");
    EXPECT_EQ(s.zoomCode, -2);
    key(Qt::Key_Slash, "/");
    EXPECT_EQ(s.zoomCode, -1);
    form->setZoom(150);
    Application->ProcessMessages();
    // The wheel: scrolls by the bar's step, with Shift turns the page, with Ctrl zooms.
    auto wheel = [&](int delta, Qt::KeyboardModifiers mods) {
        const QPointF at(area->viewport()->width() / 2.0, area->viewport()->height() / 2.0);
        QWheelEvent e(at, area->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(area->viewport(), &e);
    };
    bar->setValue(0);
    wheel(-120, Qt::NoModifier);
    EXPECT_EQ(bar->value(), bar->singleStep());
    wheel(120, Qt::NoModifier);
    wheel(120, Qt::NoModifier);
    EXPECT_EQ(bar->value(), 0) << "not above the top";
    wheel(120, Qt::ShiftModifier);
    EXPECT_EQ(s.currentPage, 2);
    wheel(-120, Qt::ShiftModifier);
    EXPECT_EQ(s.currentPage, 1);
    wheel(120, Qt::ControlModifier);
    EXPECT_EQ(s.zoomCode, 140) << "Ctrl and forward zooms out";
    // Dragging the page with the left button moves the view the other way.
    bar->setValue(200);
    QWidget* page = form->report->Preview().PageImage();
    QTest::mousePress(page, Qt::LeftButton, Qt::NoModifier, QPoint(100, 300));
    EXPECT_TRUE(form->report->Dragging());
    QMouseEvent move(QEvent::MouseMove, QPointF(100, 240), page->mapToGlobal(QPointF(100, 240)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page, &move);
    EXPECT_EQ(bar->value(), 260);
    QTest::mouseRelease(page, Qt::LeftButton, Qt::NoModifier, QPoint(100, 240));
    EXPECT_FALSE(form->report->Dragging());
}

TEST_F(DbFormReportTest, PrintedPagesAndExportsTurnIntoPictures) {
    ASSERT_TRUE(form->printRec(0, 0, 0, 0, -1, 1));
    // Pages 2 to 2 of the rendered preview: only page 2, without running the report again.
    ASSERT_TRUE(form->printRec(2, 2, 0, 0, -2, 1));
    EXPECT_EQ(form->refreshes, 1);
    const AnsiString printed = form->report->Engine().PdfFileName;
    ASSERT_TRUE(sys::FileExists(printed));

    // PDF export: the name is asked, ".pdf" appended, asked again next time.
    int asked = 0;
    const AnsiString chosen = sys::JoinPath(dir, "partnerek");
    vcl::SetDialogHook([&](DialogKind, const AnsiString&, AnsiString& path) {
        ++asked;
        path = chosen;
        return true;
    });
    ASSERT_TRUE(form->printRec(1, 2, 0, 0, -11, 1));
    EXPECT_TRUE(sys::FileExists(chosen + ".pdf"));
    EXPECT_TRUE(form->exportFileName.IsEmpty());
    // Text, HTML and RTF from the rendered pages; the spreadsheet kind has no writer here.
    form->exportFileName = sys::JoinPath(dir, "partnerek.txt");
    EXPECT_TRUE(form->printRec(0, 0, 0, 0, -13, 1));
    form->exportFileName = sys::JoinPath(dir, "partnerek.html");
    EXPECT_TRUE(form->printRec(0, 0, 0, 0, -16, 1));
    form->exportFileName = sys::JoinPath(dir, "partnerek.rtf");
    EXPECT_TRUE(form->printRec(0, 0, 0, 0, -12, 1));
    std::string rtf;
    ASSERT_TRUE(sys::ReadFileBytes(form->exportFileName, rtf));
    EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
    EXPECT_NE(rtf.find("P00001"), std::string::npos);
    form->exportFileName = sys::JoinPath(dir, "partnerek.xls");
    EXPECT_FALSE(form->printRec(0, 0, 0, 0, -14, 1));
    EXPECT_FALSE(sys::FileExists(form->exportFileName));
    // Kinds without a writer ask for no file name.
    form->exportFileName = AnsiString();
    for (int kind : {-14, -15, -17}) EXPECT_FALSE(form->printRec(0, 0, 0, 0, kind, 1)) << kind;
    EXPECT_EQ(asked, 1);
    std::string text;
    ASSERT_TRUE(sys::ReadFileBytes(sys::JoinPath(dir, "partnerek.txt"), text));
    EXPECT_NE(text.find("P00001"), std::string::npos);

    for (auto [pdf, prefix] : {std::pair{printed, "dataform_printed"}, std::pair{chosen + ".pdf", "dataform_export"}}) {
        const std::string cmd = "pdftoppm -png -r 60 '" + sys::ToOsPath(pdf) + "' '" + Shots() + "/" + prefix + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    EXPECT_FALSE(QImage(QString::fromStdString(Shots() + "/dataform_printed-1.png")).isNull());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Shots() + "/dataform_printed-2.png")));
    EXPECT_FALSE(QImage(QString::fromStdString(Shots() + "/dataform_export-2.png")).isNull());
}

// A file chosen in the save dialog that already exists stays as it was until a whole new file
// replaces it: an export whose report does not run leaves it untouched.
TEST_F(DbFormReportTest, AnExistingFileIsReplacedOnlyByAWholeExport) {
    const AnsiString file = sys::JoinPath(dir, "meglevo.pdf");
    vcl::SetDialogHook([&](DialogKind, const AnsiString&, AnsiString& path) {
        path = file;
        return true;
    });
    for (bool runs : {false, true}) {
        SCOPED_TRACE(runs);
        ASSERT_TRUE(sys::AtomicWriteFile(file, "régi tartalom"));
        form->allowRefresh = runs;
        EXPECT_EQ(form->printRec(0, 0, 0, 0, -11, 1), runs);
        std::string bytes;
        ASSERT_TRUE(sys::ReadFileBytes(file, bytes));
        if (runs) EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
        else EXPECT_EQ(bytes, "régi tartalom");
        EXPECT_FALSE(sys::PathExists(file + ".probe"));
    }
}

// An export whose run breaks off (the report fails, the user aborts) leaves the engine as it was:
// the chosen file is not taken for the engine's own output, so closing the form keeps it; the
// next run goes to the preview and the next export asks for its file again.
TEST_F(DbFormReportTest, ABrokenExportLeavesTheChosenFileAndTheEngineAlone) {
    const AnsiString file = sys::JoinPath(dir, "meglevo.pdf");
    vcl::SetDialogHook([&](DialogKind, const AnsiString&, AnsiString& path) {
        path = file;
        return true;
    });
    struct Break {
        const char* name;
        std::function<void()> raise;
        bool result;
    };
    const Break breaks[] = {
        {"abort", [] { throw report::ERvAborted(); }, true},
        {"failure", [] { throw std::runtime_error("a riport hibás"); }, false},
    };
    for (const Break& b : breaks) {
        SCOPED_TRACE(b.name);
        ASSERT_TRUE(sys::AtomicWriteFile(file, "régi tartalom"));
        form->project.AddReport(b.name, b.name, [&b](report::TRvCanvas&) { b.raise(); });
        form->reportName = b.name;
        EXPECT_EQ(form->printRec(0, 0, 0, 0, -11, 1), b.result);
        EXPECT_TRUE(form->report->Engine().OutputFileName.IsEmpty());
        EXPECT_EQ(form->report->Engine().DefaultDest, report::rdPreview);
        EXPECT_TRUE(form->exportFileName.IsEmpty()) << "the next export asks for its name again";
        form->report->release();
        std::string bytes;
        ASSERT_TRUE(sys::ReadFileBytes(file, bytes));
        EXPECT_EQ(bytes, "régi tartalom");
    }
}

TEST_F(DbFormReportTest, OrientationMessageRendersAgain) {
    ASSERT_TRUE(form->printRec(0, 0, 0, 0, -1, 1));
    const double portraitWidth = form->report->Preview().Stream()->pageWidth;
    TMessage m;
    m.Msg = kMsgReportOrientation;
    m.WParam = 2;
    form->report->orientationMessage(2);
    EXPECT_FALSE(form->actionSetup.portrait);
    EXPECT_GT(form->report->Preview().Stream()->pageWidth, portraitWidth);
    EXPECT_EQ(form->report->Engine().Orientation, report::poLandscape);
}

}  // namespace
