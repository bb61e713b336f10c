/*
 * Renders a form's report into an on-screen preview and sends the same pages to a printer or an
 * export file. A request enters through the form's record slots, reaches printReport or
 * navigatePreview, and calls back into the form, whose refreshRec reads the data before the engine
 * executes the project. The shared state is the form's previewState (1 after setup, 2 after a run)
 * and its actionSetup, which sendSetup hands to FormCenter after changes of page or zoom. setup
 * has to come first, because it ties the preview to the engine; release drops the rendered pages
 * and unhooks the engine.
 */
#include "tervix/forms/dbformreport.h"

#include <QEvent>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "platform/sys/datetime.h"
#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/printers.h"
#include "platform/vcl/stdctrls.h"
#include "tervix/forms/dbbaseform.h"
#include "vclkit/Imageutils.h"

using namespace report;

// Shared by all reports and worked out once, by the first setup; 0 means not yet computed.
int DbFormReport::optimalZoom_ = 0;

namespace {
struct ExportType {
    const char* filter;
    const char* extension;
};
// The order is fixed by the export kinds: printReport takes -11 - kind as the index, so -11 gives
// row 0 (pdf) and -16 gives row 5 (html). A row added here also needs the bound 6 in Filter and
// Extension raised.
const ExportType kExports[] = {
    {"PDF fájl (*.pdf)|*.pdf"_cp, "pdf"},         {"Formázott szöveg (*.rtf)|*.rtf"_cp, "rtf"},
    {"Egyszerű szöveg (*.txt)|*.txt"_cp, "txt"}, {"Excel táblázat(*.xls)|*.xls"_cp, "xls"},
    {"XML adatfájl(*.xml)|*.xml"_cp, "xml"},     {"Web lap (*.html)|*.html", "html"},
};
}  // namespace

// An index outside the table gives an empty text instead of reading past it; kind -17, for
// example, would give index 6.
const char* DbFormReport::Filter(int index) { return index >= 0 && index < 6 ? kExports[index].filter : ""; }
const char* DbFormReport::Extension(int index) { return index >= 0 && index < 6 ? kExports[index].extension : ""; }

namespace {
// Puts the engine back to the preview, without renderer and output file, when it goes; clears
// the export file name when one is given.
class ExportReset {
public:
    ExportReset(TRvSystem& engine, AnsiString* fileName) : engine_(engine), fileName_(fileName) {}
    ~ExportReset() {
        engine_.RenderObject = nullptr;
        engine_.OutputFileName = AnsiString();
        engine_.DefaultDest = rdPreview;
        if (fileName_) *fileName_ = AnsiString();
    }
    ExportReset(const ExportReset&) = delete;
    ExportReset& operator=(const ExportReset&) = delete;

private:
    // Held by reference, so the guard must live in a scope that ends before the engine does.
    TRvSystem& engine_;
    AnsiString* fileName_;
};

// Hands the keys and the wheel of the preview's scroll area to the report.
class PreviewInput : public QObject {
public:
    PreviewInput(DbFormReport* report, QObject* parent) : QObject(parent), report_(report) {}
    // Returning true ends the event here, false lets Qt deliver it as usual. A paging key the
    // report does not take falls through to the character test, where its text decides.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            const int vk = k->key() == Qt::Key_PageUp     ? VK_PRIOR
                           : k->key() == Qt::Key_PageDown ? VK_NEXT
                           : k->key() == Qt::Key_Home     ? VK_HOME
                           : k->key() == Qt::Key_End      ? VK_END
                                                          : 0;
            if (vk && report_->previewKeyDown(vk)) return true;
            const QString text = k->text();
            // Only single characters are tried as zoom keys. One that has no Latin-1 form becomes
            // 0, which matches no zoom key, so the event goes on.
            return text.size() == 1 && report_->previewKeyPress(static_cast<char>(text.at(0).toLatin1()));
        }
        if (e->type() == QEvent::Wheel) {
            auto* w = static_cast<QWheelEvent*>(e);
            report_->previewMouseWheel(w->angleDelta().y(), w->modifiers() & Qt::ControlModifier,
                                       w->modifiers() & Qt::ShiftModifier);
            // The wheel is consumed even when the report did nothing with it; otherwise the scroll
            // area would scroll a second time on its own.
            return true;
        }
        return false;
    }

private:
    DbFormReport* report_;
};
}  // namespace

DbFormReport::DbFormReport(TDbBaseForm* form, TRvProject* project, QWidget* previewHost)
    : form_(form), project_(project), host_(previewHost) {}

DbFormReport::~DbFormReport() { release(); }

// Null until the preview has a scroll box, so callers test the result before using it.
QScrollBar* DbFormReport::verticalBar() const {
    QScrollArea* area = preview_.ScrollBox();
    return area ? area->verticalScrollBar() : nullptr;
}

void DbFormReport::scrollTo(int position) {
    if (QScrollBar* bar = verticalBar()) bar->setValue(position);
}

// Pages through the report by half a viewport at a time and turns the page only when the edge of
// the current one is reached. The result says whether the key was used; without a scroll box no
// key is.
bool DbFormReport::previewKeyDown(int key) {
    QScrollBar* bar = verticalBar();
    if (!bar) return false;
    const int p = bar->value();
    const int h = preview_.ScrollBox()->viewport()->height();
    // maximum plus pageStep is the height of the whole content, so the limit is the last scroll
    // position less 2 pixels of tolerance. With content 1000 and viewport 400 it is 598: from 500
    // the next key goes to 598, not 700, and the one after turns the page. If the page fits
    // entirely, the limit is negative and the key turns the page at once.
    const int limit = bar->maximum() + bar->pageStep() - h - 2;
    switch (key) {
        case VK_PRIOR:
            if (p > 2) {
                // With a viewport of 400, position 300 goes to 100, and 100 goes to 0 because -100
                // is cut off. Only a further key, at 2 or less, asks for the previous page.
                const int to = p - h / 2;
                scrollTo(to > 2 ? to : 0);
            } else {
                navigatePreview(9);
                scrollTo(0);
            }
            return true;
        case VK_NEXT:
            if (p < limit) {
                scrollTo(std::min(p + h / 2, limit));
            } else {
                navigatePreview(10);
                scrollTo(0);
            }
            return true;
        case VK_HOME:
        case VK_END:
            navigatePreview(key == VK_HOME ? 8 : 11);
            scrollTo(0);
            return true;
        default: return false;
    }
}

// Translates + and - into the zoom steps -4 and -5, / into the page width (-1) and * into the
// whole page (-2). While the form's preview is not active the key is left to others.
bool DbFormReport::previewKeyPress(char key) {
    if (!form_->isPreviewActive()) return false;
    const int code = key == '+' ? -4 : key == '-' ? -5 : key == '/' ? -1 : key == '*' ? -2 : 0;
    if (!code) return false;
    applyZoom(code);
    return true;
}

void DbFormReport::previewMouseWheel(int delta, bool ctrl, bool shift) {
    if (delta == 0) return;
    const bool forward = delta > 0;
    if (ctrl) {
        applyZoom(forward ? -5 : -4);
    } else if (shift) {
        navigatePreview(forward ? 10 : 9);
        scrollTo(0);
    } else if (QScrollBar* bar = verticalBar()) {
        // One event moves by one single step whatever the size of delta; only its sign counts. The
        // lower end is held at 0 here, and the bar itself limits the upper end.
        const int step = bar->singleStep();
        scrollTo(forward ? std::max(0, bar->value() - step) : bar->value() + step);
    }
}

// Starts dragging the page with button 0. The focus moves to the scroll area so that the paging
// and zoom keys work after a click on the page.
void DbFormReport::imageMouseDown(int button, int x, int y) {
    QScrollArea* area = preview_.ScrollBox();
    if (button != 0 || !area) return;
    dragging_ = true;
    dragX_ = x;
    dragY_ = y;
    area->viewport()->setCursor(Qt::ClosedHandCursor);
    area->setFocus(Qt::MouseFocusReason);
}

void DbFormReport::imageMouseMove(int x, int y) {
    QScrollArea* area = preview_.ScrollBox();
    if (!dragging_ || !area) return;
    // The bars move against the pointer, so the page follows it: a move from x 100 to 130 lowers
    // the horizontal value by 30. The start point is then advanced, so each event adds only its
    // own distance.
    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->value() - (x - dragX_));
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() - (y - dragY_));
    dragX_ = x;
    dragY_ = y;
}

void DbFormReport::imageMouseUp(int button, int, int) {
    if (button != 0 || !dragging_) return;
    if (QScrollArea* area = preview_.ScrollBox()) area->viewport()->unsetCursor();
    dragging_ = false;
}

// Prepares the engine, the toolbar binding and the preview's handlers. It needs the form's
// previewInput, autoReport and reportName already set, because it reads them here, and it may run
// the report before it returns.
void DbFormReport::setup() {
    engine_.DefaultDest = rdPreview;
    engine_.StatusFormatPrinting = "Nyomtatott lapok: %p";
    form_->actionSetup.setEditing(0);
    form_->actionSetup.entries[DatasetActionSetup::Browse] = 0;
    for (auto e : {DatasetActionSetup::First, DatasetActionSetup::Next, DatasetActionSetup::Prior, DatasetActionSetup::Last})
        form_->actionSetup.entries[e] = 2;
    form_->actionSetup.entries[DatasetActionSetup::PageStatus] = 2;
    form_->actionSetup.entries[DatasetActionSetup::Spare] = 2;
    form_->actionSetup.entries[DatasetActionSetup::EditingUpdate] = 0;
    form_->actionSetup.entries[DatasetActionSetup::NavigationUpdate] = 2;
    form_->actionSetup.entries[DatasetActionSetup::PrintUpdate] = 3;
    form_->actionSetup.entries[DatasetActionSetup::PreviewUpdate] = 0;
    preview_.SetScrollBox(host_);
    // The test of inputFilter_ keeps a repeated setup from installing a second filter, which would
    // handle each key twice. The filter has no Qt parent since the unique_ptr owns it.
    if (QScrollArea* area = preview_.ScrollBox(); area && form_->previewInput && !inputFilter_) {
        inputFilter_ = std::make_unique<PreviewInput>(this, nullptr);
        area->installEventFilter(inputFilter_.get());
        // The viewport is a widget of its own and receives events that the area's filter does not
        // see first, so both get the filter.
        area->viewport()->installEventFilter(inputFilter_.get());
        area->setFocusPolicy(Qt::StrongFocus);
    }
    preview_.OnImageMouseDown = [this](int b, int x, int y) { imageMouseDown(b, x, y); };
    preview_.OnImageMouseMove = [this](int x, int y) { imageMouseMove(x, y); };
    preview_.OnImageMouseUp = [this](int b, int x, int y) { imageMouseUp(b, x, y); };
    // In phase 0 the engine is given this object's preview to render into, in place of one of its
    // own. In phase 1 the zoom starts at the smaller of the page and page-width factors, and the
    // form hears of every phase afterwards.
    engine_.OnOverridePreview = [this](TRvSystem&, int phase, TRvRenderPreview*& p) {
        if (phase == 0) p = &preview_;
        if (phase == 1) {
            preview_.ShadowDepth = 2;
            preview_.ZoomInc = 10;
            preview_.SetZoomFactor(std::round(std::min(preview_.ZoomPageFactor(), preview_.ZoomPageWidthFactor())));
        }
        form_->previewEvent(phase);
    };
    engine_.OnOverrideStatus = [this](TRvSystem&, int phase) {
        // Phases 0 and 3 open and remove the progress panel; the steps between them come from
        // OnPrintPage as phase 1.
        if (phase == 0 || phase == 3) showProgress(phase);
    };
    engine_.OnPrintPage = [this](TRvSystem&, int) { showProgress(1); };
    int current = -1;
    const std::vector<AnsiString> printers = vcl::InstalledPrinters(current);
    // Without a current printer the index stays -1 and PrinterPortrait keeps the value it had. 2
    // stands for landscape; the other values are treated as portrait.
    if (current >= 0) PrinterPortrait = vcl::PrinterDefaultPortrait(printers[current]) ? 1 : 2;
    engine_.Orientation = PrinterPortrait == 2 ? poLandscape : poPortrait;
    form_->actionSetup.portrait = PrinterPortrait != 2;
    engine_.StatusFormatGenerating = "Pörgetem a lapokat: %P"_a;
    if (!optimalZoom_) optimalZoom_ = LifesizeScale();
    form_->reportSetupChanged();
    form_->previewState = 1;
    // This has to stay last: the run uses the handlers, orientation and previewState set above.
    if (form_->autoReport && project_ && project_->Active && !form_->reportName.IsEmpty()) runReport(form_->reportName);
}

// Does nothing while the form has no FormCenter or no registered connector, so it may be called at
// any stage.
void DbFormReport::sendSetup() {
    if (form_->formCenter && form_->getConnector()) form_->formCenter->sendActionSetup(form_->getConnector(), &form_->actionSetup);
}

// An empty name repeats the report named last. The run goes through the form's printRec rather
// than straight to printReport, so a form that overrides the slot keeps control. A current page of
// 0 makes the preview kinds read the data and render anew.
bool DbFormReport::runReport(const AnsiString& name) {
    if (!name.IsEmpty()) form_->reportName = name;
    const TRvReport* r = project_ ? project_->FindReport(form_->reportName) : nullptr;
    // The title is the report's full name, else its short name, else the requested name when the
    // project does not hold the report.
    engine_.TitlePrinter = r ? (!r->fullName.IsEmpty() ? r->fullName : r->name) : form_->reportName;
    pdf_.DocumentTitle = engine_.TitlePrinter;
    const int page = form_->actionSetup.currentPage;
    const bool result = form_->printRec(page, page, 0, form_->actionSetup.portrait ? 1 : 2,
                                        form_->actionSetup.printKind, 1);
    sendSetup();
    return result;
}

// Turns a zoom code into a percentage: -1 and -2 depend on the present size of the preview, -3 is
// the shared optimal zoom, and other values already are percentages.
int DbFormReport::zoomPercentFor(int code) const {
    if (code == -2) return static_cast<int>(std::lround(preview_.ZoomPageFactor()));
    if (code == -1) return static_cast<int>(std::lround(preview_.ZoomPageWidthFactor()));
    if (code == -3) return optimalZoom_;
    return code;
}

// Does one job chosen by kind: 0 and -1 show the preview, -2 prints, -11 to -17 export, and a
// positive kind only selects a printer once pages are rendered. Returns false without a project,
// an active project file or a report name, when refreshRec refuses, and when the work throws.
bool DbFormReport::printReport(int from, int to, int zoom, int orientation, int kind) {
    if (!project_) return false;
    project_->Engine = &engine_;
    if (!project_->Active || project_->ProjectFile.IsEmpty() || form_->reportName.IsEmpty()) return false;
    DatasetActionSetup& setup = form_->actionSetup;
    // Once a report has been run, a non-zero zoom is a pure zoom request: the pages and kind are
    // ignored. A caller that wants to print or turn pages then must pass zoom 0.
    if (form_->previewState == 2 && zoom != 0) {
        applyZoom(zoom);
        return true;
    }
    if (zoom == 0) zoom = setup.zoomCode ? setup.zoomCode : -2;
    // previewState alone is not enough, because the stream may have been released since the run;
    // without it the printing and export kinds execute the report again.
    const bool rendered = form_->previewState == 2 && preview_.HasStream();
    // selectPrinter returns at once for a printer below 1, so this acts only for positive kinds,
    // which are printer numbers counted from 1.
    if (rendered && orientation) selectPrinter(kind, orientation);
    if (from == -1 && to == -1) from = to = preview_.CurrentPage();
    // The form is disabled while the engine works and enabled again behind the handlers, so the
    // caught failures also reach that line.
    form_->setEnabled(false);
    bool result = true;
    try {
        if (kind == -2) {
            if (!rendered) {
                reportRunTime_ = Now().Val;
                // The slot reads the report's data again; when it returns false the engine is not
                // started and the operation fails.
                if (form_->refreshRec(4)) {
                    engine_.DefaultDest = rdPrinter;
                    engine_.PrinterName = PrinterName;
                    engine_.FirstPage = from;
                    engine_.LastPage = to;
                    preview_.ReleaseStream();
                    engine_.Execute(*project_, form_->reportName);
                    form_->previewState = 2;
                    engine_.DefaultDest = rdPreview;
                } else {
                    result = false;
                }
            } else {
                printerRenderer_.PrinterName = PrinterName;
                printerRenderer_.PdfFileName = engine_.PdfFileName;
                printerRenderer_.Orientation = engine_.Orientation;
                printerRenderer_.DocumentTitle = engine_.TitlePrinter;
                // One page when from equals to, else the range (0 = from the first / to the last).
                result = printerRenderer_.Print(*preview_.Stream(), from, to);
            }
        } else if (kind <= -11 && kind >= -17) {
            // For example, kind -13 gives index 2, the txt row.
            const int index = -11 - kind;
            TRvRenderer* renderer = nullptr;
            if (kind == -11) renderer = &pdf_;
            else if (kind == -12) renderer = &rtf_;
            else if (kind == -13) renderer = &text_;
            else if (kind == -16) renderer = &html_;
            // The spreadsheet, XML and character kinds have no writer here: refused before a file
            // name is asked for.
            AnsiString file = renderer ? form_->exportFileName : AnsiString();
            const bool asked = renderer && file.IsEmpty();
            // However the export ends (a failed or aborted run included), the engine goes back to
            // the preview and forgets the chosen file: it is the user's file, not the engine's own
            // output that a later release deletes, and an asked name is asked again next time.
            const ExportReset reset(engine_, asked ? &form_->exportFileName : nullptr);
            if (asked && !chooseFile(index, file)) file = AnsiString();
            if (!renderer || file.IsEmpty()) {
                result = false;
            } else if (!rendered) {
                reportRunTime_ = Now().Val;
                if (form_->refreshRec(4)) {
                    engine_.DefaultDest = rdFile;
                    engine_.OutputFileName = file;
                    engine_.RenderObject = renderer;
                    engine_.Execute(*project_, form_->reportName);
                    form_->previewState = 2;
                } else {
                    result = false;
                }
            } else {
                // Pages already rendered are written from the stored stream, so the export matches
                // what the preview shows and no data is read.
                result = renderer->Render(*preview_.Stream(), file, from, to);
            }
        } else if (kind == 0 || kind == -1) {
            bool ran = true;
            // Page 0 asks for a fresh run, after which page 1 is shown, fitted to the whole page
            // in a maximized window and to the page width otherwise. A page above 0 is only turned
            // to.
            if (from == 0) {
                reportRunTime_ = Now().Val;
                if (form_->refreshRec(4)) {
                    engine_.DefaultDest = rdPreview;
                    preview_.ReleaseStream();
                    engine_.Execute(*project_, form_->reportName);
                    form_->previewState = 2;
                    from = 1;
                    zoom = form_->WindowState() == wsMaximized ? -2 : -1;
                } else {
                    ran = result = false;
                }
            }
            if (ran) {
                if (form_->previewState == 2 && from > 0 && from != preview_.CurrentPage()) preview_.PrintPage(from);
                setup.currentPage = preview_.CurrentPage();
                setup.pageCount = preview_.Pages();
                setup.printKind = kind;
                if (zoom != 0) {
                    setup.zoomCode = zoom;
                    setup.zoomPercent = zoomPercentFor(zoom);
                    preview_.SetZoomFactor(setup.zoomPercent);
                }
                sendSetup();
            }
        }
    } catch (const ERvAborted&) {
        // A run the user broke off is not a failure, so no error is reported for it. This handler
        // must stand before the general one.
        result = true;
    } catch (const std::exception&) {
        result = false;
    }
    form_->setEnabled(true);
    return result;
}

// Applies a zoom code, then sends the new state to the toolbar. Codes outside -5 to -1 and 1 to
// 199 change nothing, and neither the toolbar nor the focus is touched for them.
void DbFormReport::applyZoom(int code) {
    DatasetActionSetup& setup = form_->actionSetup;
    if (code == -4 || code == -5) {
        if (code == -4) preview_.ZoomIn();
        else preview_.ZoomOut();
        // A step has no lasting code of its own, so the percentage reached is stored as the code;
        // a later render then returns to that size. The fitting codes below are stored as they are
        // and are computed anew after each render.
        setup.zoomCode = static_cast<int>(std::lround(preview_.ZoomFactor()));
    } else if (code == -1 || code == -2 || code == -3) {
        preview_.SetZoomFactor(zoomPercentFor(code));
        setup.zoomCode = code;
    } else if (code >= 1 && code <= 199) {
        preview_.SetZoomFactor(code);
        setup.zoomCode = code;
    } else {
        return;
    }
    setup.zoomPercent = static_cast<int>(std::lround(preview_.ZoomFactor()));
    sendSetup();
    // The keys go on to the preview: the focus leaves its area and comes back to it.
    focusPreview(true);
}

void DbFormReport::focusPreview(bool away) {
    QScrollArea* area = preview_.ScrollBox();
    // A hidden area is left alone, so the focus is not pulled out of another part of the form.
    if (!area || !area->isVisible()) return;
    if (away) area->clearFocus();
    area->setFocus(Qt::OtherFocusReason);
}

// Turns to the first (8), previous (9), next (10) or last (11) page. The result tells whether
// pages are rendered, not whether the page changed: at page 1, operation 9 still returns true.
bool DbFormReport::navigatePreview(int operation) {
    const bool rendered = form_->previewState == 2 && preview_.HasStream();
    if (rendered) {
        switch (operation) {
            case 8: preview_.PrintPage(1); break;
            case 9: if (preview_.CurrentPage() > 1) preview_.PrevPage(); break;
            case 10: if (preview_.CurrentPage() < preview_.Pages()) preview_.NextPage(); break;
            case 11: preview_.PrintPage(preview_.Pages()); break;
            default: break;
        }
        form_->actionSetup.currentPage = preview_.CurrentPage();
        sendSetup();
    }
    // The page keys go on to the preview, turned or not.
    focusPreview(false);
    return rendered;
}

// Runs the report again without calling refreshRec, for changes of layout such as the orientation.
// It refuses before the first run. After a failure the page, page count and zoom are still brought
// up to date and sent.
bool DbFormReport::rerenderReport() {
    if (!project_ || !project_->Active || form_->previewState != 2) return false;
    preview_.ReleaseStream();
    reportRunTime_ = Now().Val;
    form_->setEnabled(false);
    bool ok = true;
    try {
        engine_.DefaultDest = rdPreview;
        engine_.Execute(*project_, form_->reportName);
    } catch (const std::exception&) {
        ok = false;
    }
    form_->setEnabled(true);
    form_->previewState = 2;
    DatasetActionSetup& setup = form_->actionSetup;
    setup.currentPage = preview_.CurrentPage();
    setup.pageCount = preview_.Pages();
    setup.zoomPercent = zoomPercentFor(setup.zoomCode);
    preview_.SetZoomFactor(setup.zoomPercent);
    sendSetup();
    return ok;
}

// Printer numbers count from 1. A number beyond the list keeps the printer name but still applies
// the orientation; an orientation other than 1 or 2 falls back to PrinterPortrait. Pages already
// rendered stay as they are.
void DbFormReport::selectPrinter(int printer, int orientation) {
    if (printer < 1) return;
    int current = -1;
    const std::vector<AnsiString> printers = vcl::InstalledPrinters(current);
    if (printer <= static_cast<int>(printers.size())) PrinterName = printers[static_cast<size_t>(printer - 1)];
    const int wanted = orientation == 1 || orientation == 2 ? orientation : PrinterPortrait;
    const TRvOrientation o = wanted == 2 ? poLandscape : poPortrait;
    if (engine_.Orientation != o) {
        engine_.Orientation = o;
        form_->reportSetupChanged();
    }
    form_->actionSetup.portrait = o == poPortrait;
}

void DbFormReport::orientationMessage(int wParam) {
    if (wParam != 1 && wParam != 2) return;
    // The engine must have the new orientation before rerenderReport, which lays the pages out
    // with it.
    engine_.Orientation = wParam == 2 ? poLandscape : poPortrait;
    form_->actionSetup.portrait = wParam == 1;
    form_->reportSetupChanged();
    rerenderReport();
}

// Asks for the export file and writes fileName only on success, so a cancelled dialog or an
// unusable folder leaves the caller's value untouched.
bool DbFormReport::chooseFile(int index, AnsiString& fileName) {
    TSaveDialog dialog(nullptr);
    dialog.Title = "Riport mentése mint..."_a;
    dialog.FileName = form_->exportFileName;
    dialog.Filter = Filter(index);
    if (!dialog.Execute()) return false;
    AnsiString name = dialog.FileName;
    const AnsiString ext = AnsiString(".") + Extension(index);
    // The test ignores case: for pdf, "list" becomes "list.pdf" while "LIST.PDF" stays as typed.
    if (name.LowerCase().Pos(ext) == 0) name += ext;
    // The folder must take the file: a probe beside it is created and removed again. An existing
    // file of that name stays until the export replaces it with a whole new one.
    if (sys::DirectoryExists(name)) return false;
    const AnsiString probe = name + ".probe";
    // A file that already bears the probe's name is refused rather than overwritten, and a probe
    // that cannot be removed again also counts as a refusal.
    if (sys::PathExists(probe) || !sys::AtomicWriteFile(probe, "") || !sys::DeleteFile(probe)) return false;
    fileName = name;
    return true;
}

// Phase 0 builds the panel unless it is there already, phase 1 advances the bar and phase 3
// removes the panel. Phase 1 without a panel does nothing.
void DbFormReport::showProgress(int phase) {
    if (phase == 0 && !progress_) {
        progress_ = new TPanel(form_);
        progress_->SetParent(form_);
        // Centred in the form: a client width of 800 gives a left edge of 246. In a smaller form
        // the edge stops at 0.
        progress_->SetBounds(std::max(0, (form_->ClientWidth() - 308) / 2), std::max(0, (form_->ClientHeight() - 62) / 2), 308,
                             62);
        progress_->SetColor(15793151);
        progress_->SetBevelOuter(bvNone);
        progress_->SetBorderWidth(8);
        progress_->SetCaption("");
        progressText_ = new TLabel(progress_);
        progressText_->SetParent(progress_);
        progressText_->SetAutoSize(false);
        progressText_->SetAlignment(taCenter);
        progressText_->SetBounds(8, 8, 292, 20);
        progressText_->SetCaption("Türelmét kérem!"_a);
        // The bar fills the panel under the text; it counts the pages the engine has made.
        progressBar_ = new TProgressBar(progress_);
        progressBar_->SetParent(progress_);
        progressBar_->SetBorderWidth(1);
        progressBar_->SetBounds(8, 28, 292, 26);
        progressBar_->SetMin(0);
        progressBar_->SetMax(100);
        progressBar_->SetPosition(0);
        progress_->BringToFront();
    } else if (phase == 1 && progressBar_) {
        const int page = engine_.CurrentPage();
        const int max = progressBar_->Max();
        // The number of pages is not known beforehand, so the bar starts over past its maximum:
        // with 100, page 100 fills it and page 250 shows 50.
        progressBar_->SetPosition(page > max && max > 0 ? page % max : page);
    } else if (phase == 3) {
        // The label and the bar belong to the panel and go with it, so their pointers must be
        // cleared too, or the next phase 1 would use a deleted bar.
        delete progress_;
        progress_ = nullptr;
        progressText_ = nullptr;
        progressBar_ = nullptr;
    }
}

void DbFormReport::release() {
    preview_.ReleaseStream();
    // A name still set here is the engine's own output. Exports clear theirs through ExportReset
    // before this can see it.
    if (!engine_.OutputFileName.IsEmpty()) sys::DeleteFile(engine_.OutputFileName);
    // The engine is a member of this object, so the project must not keep its address. An engine
    // set by someone else is left in place.
    if (project_ && project_->Engine == &engine_) project_->Engine = nullptr;
}

// ---- data form with a report ---------------------------------------------------------------------

TReportDbForm::TReportDbForm(TComponent* owner) : TQzBaseForm(owner) { construct(); }

// previewInput is set here because setup reads it later to decide on the input filter. The panel
// comes before the report, which takes the panel's widget as the place of its preview.
void TReportDbForm::construct() {
    hasReport = true;
    previewInput = true;
    previewPanel = new TPanel(this);
    previewPanel->SetParent(this);
    previewPanel->SetAlign(alClient);
    previewPanel->SetBevelOuter(bvNone);
    previewPanel->SetCaption("");
    report = std::make_unique<DbFormReport>(this, &project, previewPanel->Widget());
    SetMessageHandler(kMsgReportOrientation, [this](TMessage& m) { report->orientationMessage(static_cast<int>(m.WParam)); });
}

TReportDbForm::~TReportDbForm() = default;

void TReportDbForm::initForm() {
    TQzBaseForm::initForm();
    // The base comes first: setup may run the report at once, and that calls back into the form's
    // slots.
    report->setup();
}

// The last argument, ownPrint, is not used; direct calls and those from runReport take the same
// path.
bool TReportDbForm::printRec(int from, int to, int zoom, int orientation, int kind, int) {
    return report->printReport(from, to, zoom, orientation, kind);
}

bool TReportDbForm::navigateRec(int operation) { return report->navigatePreview(operation); }

bool TReportDbForm::canClose(bool force) {
    report->release();
    return TQzBaseForm::canClose(force);
}
