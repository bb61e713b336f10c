// The report of a data form: the form renders its report into a preview inside the form, turns
// and zooms its pages, prints page ranges from the rendered pages, exports them to PDF, RTF, text
// and HTML files, and keeps the main window's page and zoom display current through the form's
// action set-up. A form with a report holds one and sends its print, navigation and zoom slots
// to it.
#pragma once
#include <memory>

#include "platform/report/report.h"
#include "platform/sys/ansistring.h"

class TDbBaseForm;
class TPanel;
class TLabel;
class TProgressBar;
class QWidget;
class QScrollBar;
class QObject;

// The message that changes a report's print orientation: wParam 1 portrait, 2 landscape.
constexpr unsigned kMsgReportOrientation = 0x8451;

class DbFormReport {
public:
    // `previewHost` is the widget the preview's scroll area fills.
    DbFormReport(TDbBaseForm* form, report::TRvProject* project, QWidget* previewHost);
    ~DbFormReport();

    // The set-up at the first show: the report objects, the preview, the orientation of the
    // default printer, the optimal zoom; previewState 1.
    void setup();
    bool runReport(const AnsiString& name = AnsiString());
    bool printReport(int from, int to, int zoom, int orientation, int kind);
    void applyZoom(int code);
    bool navigatePreview(int operation);
    bool rerenderReport();
    void selectPrinter(int printer, int orientation);
    // The save dialog for export file type `index` (0 PDF ... 5 HTML): true with the name.
    bool chooseFile(int index, AnsiString& fileName);
    void showProgress(int phase);
    // Before the form closes: the rendered pages and the output file go, the engine is detached.
    void release();
    void orientationMessage(int wParam);

    // The preview's keys and mouse (installed on the preview's scroll area by setup): Page Up and
    // Page Down scroll half a view and turn the page at its top or bottom, Home and End show the
    // first and the last page; "+" "-" "/" "*" zoom in, out, to the page width and the whole page;
    // the wheel scrolls, with Ctrl zooms (forward out), with Shift turns the pages; the left
    // button drags the page. True when the key was the preview's.
    bool previewKeyDown(int key);
    bool previewKeyPress(char key);
    void previewMouseWheel(int delta, bool ctrl, bool shift);
    void imageMouseDown(int button, int x, int y);
    void imageMouseMove(int x, int y);
    void imageMouseUp(int button, int x, int y);
    bool Dragging() const { return dragging_; }

    report::TRvSystem& Engine() { return engine_; }
    report::TRvRenderPreview& Preview() { return preview_; }
    int PrinterPortrait = 1;  // the default printer's orientation (1 portrait, 2 landscape)
    AnsiString PrinterName;   // the report device's printer ("PDF" prints into PdfFileName)
    // Export file types by filter index.
    static const char* Filter(int index);
    static const char* Extension(int index);

private:
    void sendSetup();
    // The vertical scroll bar of the preview's area (null before setup).
    QScrollBar* verticalBar() const;
    void scrollTo(int position);
    bool dragging_ = false;
    int dragX_ = 0, dragY_ = 0;
    // The preview's input filter on the scroll area. The report owns it: a deleted filter leaves
    // the area's filters by itself, and a filter that outlives its area sees no more events.
    std::unique_ptr<QObject> inputFilter_;
    int zoomPercentFor(int code) const;
    TDbBaseForm* form_;
    report::TRvProject* project_;
    report::TRvSystem engine_;
    report::TRvRenderPreview preview_;
    report::TRvRenderPrinter printerRenderer_;
    report::TRvRenderPDF pdf_;
    report::TRvRenderText text_;
    report::TRvRenderRTF rtf_;
    report::TRvRenderHTML html_;
    QWidget* host_;
    TPanel* progress_ = nullptr;
    TLabel* progressText_ = nullptr;
    TProgressBar* progressBar_ = nullptr;
    // Gives the preview's area the focus (`away`: takes it off first, so the area sees it come).
    void focusPreview(bool away);
    double reportRunTime_ = 0;
    static int optimalZoom_;
};

#include "tervix/forms/qzbaseform.h"

// A data form with a report: its preview fills `previewPanel`; the print, navigation and zoom
// slots go to the report. The subclass adds the project's reports and sets reportName.
class TReportDbForm : public TQzBaseForm {
public:
    explicit TReportDbForm(TComponent* owner);
    template <class T>
    TReportDbForm(TComponent* owner, T** global) : TQzBaseForm(owner, global) {
        construct();
    }
    ~TReportDbForm() override;
    void initForm() override;
    bool printRec(int from, int to, int zoom, int orientation, int kind, int ownPrint) override;
    bool navigateRec(int operation) override;
    void setZoom(int zoomCode) override { report->applyZoom(zoomCode); }
    bool isPreviewActive() override { return previewState == 2; }
    void selectPrinter(int printer, int orientation) override { report->selectPrinter(printer, orientation); }
    void showProgress(int phase) override { report->showProgress(phase); }
    bool canClose(bool force) override;

    report::TRvProject project;
    TPanel* previewPanel = nullptr;
    std::unique_ptr<DbFormReport> report;

private:
    void construct();
};
