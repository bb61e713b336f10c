/*
 * Carries a print job from set-up to preview or paper and keeps a registry of connector makers and
 * release callbacks per module number. attach() builds the long-lived objects (window, module,
 * print info); run() adds a print window and a list made through the subclass hooks; preview() and
 * print() then work from the shared info_. close() drops what a run and a preview made but keeps
 * the attach() objects, so one connector can serve several jobs. attach() has to come first,
 * because the job calls use info_ without a null check.
 */
#include "tervix/forms/listconnector.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "pageout/preview.h"
#include "pageout/printinfo.h"
#include "pageout/prnlist.h"
#include "pageout/prnwin.h"
#include "pageout/xyprinter.h"
#include "pageout/xyprintout.h"
#include "platform/owl/dc.h"
#include "platform/owl/module.h"
#include "platform/owl/window.h"
#include "platform/sys/files.h"

int ListOutputFromPrintKind(int printKind) {
    switch (printKind) {
        case -2: return 0;
        case -1: return 1;
        case -13: return 2;
        default: return printKind;
    }
}

DBWListConnector::DBWListConnector() = default;

// list_ and printWindow_ are not freed here: their delete hooks are pure virtual, and a base
// destructor can no longer reach the subclass's versions. The subclass's destructor therefore
// calls releaseListAndWindow() itself.
DBWListConnector::~DBWListConnector() {
    delete previewPage_;
    previewPage_ = nullptr;
    delete window_;
    window_ = nullptr;
    delete module_;
    delete printout_;
    if (info_) {
        // The queue file names are read from info_, so the files have to go before info_ is
        // deleted.
        removeQueueFiles(false);
        delete info_;
    }
    delete dc_;
}

bool DBWListConnector::attach(void* parent, const char* listPath, const char* listName) {
    parent_ = parent;
    window_ = new TWindow(nullptr, "");
    // Without a parent the window object exists but gets no widget here, and fitPreview() returns
    // at once.
    if (parent_) {
        // The window object stands for the preview panel: its window fills the panel.
        window_->Create();
        if (QWidget* w = window_->GetWidget()) {
            auto* panel = static_cast<QWidget*>(parent_);
            w->setParent(panel);
            w->setGeometry(0, 0, panel->width(), panel->height());
            w->show();
        }
    }
    module_ = new TModule(nullptr, sys::ToOsPath("tervix"));
    info_ = new TPrintInfo();
    const char* path = listPath ? listPath : "";
    // Two bytes are held back, one for the backslash that may be added and one for the terminator.
    // A 300-character path is cut to 258, and the backslash makes it 259 in the 260-byte field.
    // The zero-initialised array supplies the terminator. A null or empty path ends up as a lone
    // backslash.
    std::strncpy(listPath_, path, sizeof listPath_ - 2);
    const size_t n = std::strlen(listPath_);
    if (n == 0 || listPath_[n - 1] != '\\') std::strcat(listPath_, "\\");
    std::strncpy(listName_, listName && *listName ? listName : "DBWLIST", sizeof listName_ - 1);
    info_->GetPrinterA();
    return false;
}

// With checkName set, an empty queue file name ends the call before the index is looked at;
// without it, the index is deleted even when there is no queue name. A job with a non-zero source
// or with target 8 keeps its files in both cases.
void DBWListConnector::removeQueueFiles(bool checkName) {
    if (!info_) return;
    if (checkName && !*info_->GetQueueFile()) return;
    if (info_->GetSource() != 0 || info_->GetTarget() == 8) return;
    if (*info_->GetQueueFile()) sys::DeleteFile(info_->GetQueueFile());
    if (*info_->GetQueueIndex()) sys::DeleteFile(info_->GetQueueIndex());
}

void DBWListConnector::releaseListAndWindow() {
    if (list_) deleteList(list_);
    list_ = nullptr;
    if (printWindow_) deletePrintWindow(printWindow_);
    printWindow_ = nullptr;
}

// The preview page was built over the printout and the device context, so it goes before both; the
// list was built on the print window, so it goes before that window. Each pointer is cleared,
// which lets close() be called again or before the first run.
void DBWListConnector::close() {
    delete previewPage_;
    previewPage_ = nullptr;
    delete printout_;
    printout_ = nullptr;
    if (list_) deleteList(list_);
    list_ = nullptr;
    delete dc_;
    dc_ = nullptr;
    if (printWindow_) deletePrintWindow(printWindow_);
    printWindow_ = nullptr;
    removeQueueFiles(true);
}

bool DBWListConnector::run() {
    // Reset first, so that a run that stops before the list driver starts leaves outcomeShown()
    // false and the caller still reports the failure.
    lastRunCode_ = kNotRun;
    // The old printWindow_ and list_ pointers are overwritten, not freed, so close() must come
    // before a repeated run, as it does in preview() and print().
    printWindow_ = createPrintWindow(window_, listPath_, listName_, info_, module_);
    if (!printWindow_) return false;
    // The connector runs the job below; a print window left to run it as well would run the
    // list twice (a printed list printed twice).
    if (auto* w = dynamic_cast<TPrnWin*>(printWindow_)) w->SetRunByCaller(true);
    if (!printWindow_->Create()) return false;
    list_ = createList(printWindow_, info_, printWindow_);
    if (list_) {
        list_->beforeList = beforeList_;
        lastRunCode_ = list_->Run();
        return lastRunCode_ == 0;
    }
    // With no list from the subclass, a plain TPrnList takes its place. The result is false
    // whatever its code, but the code is kept for outcomeShown() and cancelled().
    TPrnList plain(printWindow_, info_);
    plain.beforeList = beforeList_;
    lastRunCode_ = plain.Run();
    return false;
}

bool DBWListConnector::cancelled() const { return lastRunCode_ == plDialogCancelled; }

bool DBWListConnector::preview() {
    info_->SetFlag(pfQueueToCaller);
    // Ends the previous job, its preview and its queue files before the new run. info_ survives,
    // and with it the flag set above.
    close();
    if (!run()) return false;
    dc_ = info_->GetPrinterA()->MakeDC();
    if (!dc_) return false;
    printout_ = new TXyPreviewPrintout("PrtTitle", info_);
    const TSize size(dc_->GetDeviceCaps(HORZRES), dc_->GetDeviceCaps(VERTRES));
    previewPage_ = new TXyPreviewPage(window_, *printout_, *dc_, size, 1);
    previewPage_->MoveWindow(TRect(0, 0, 0, 0));
    previewPage_->Create();
    previewPage_->Show();
    fitPreview(-1);
    return true;
}

bool DBWListConnector::print(int fromPage, int toPage, int printKind, int, bool ownPrint) {
    lastRunCode_ = kNotRun;
    bool result = true;
    if (ownPrint) info_->SetFlag(pfQueueToCaller);
    // Only an empty module name leads to a new run, which also closes a preview that is open.
    // Otherwise the job already held in info_ is printed as it stands.
    if (!*info_->GetModulName()) {
        close();
        result = run();
    }
    if (result && ownPrint) {
        TXyPrevPrnPrintout printout("test", info_);
        TXyPrinter* printer = info_->GetPrinterA();
        // The job's printer lives as long as the connector: a print without a range must not
        // inherit the range of the one before it.
        auto& data = printer->GetSetup();
        if (fromPage > 0 && toPage > 0) {
            data.Flags |= 2;
            data.FromPage = fromPage;
            data.ToPage = toPage;
        } else {
            data.Flags &= ~2u;
        }
        // The copies the job asked for (read back from its queue) hold for this print.
        printer->SetNumofCopy(info_->GetNumofCopy());
        printer->Print(window_, nullptr, 1, printout, 0);
        printer->ResetNumofCopy();
    }
    return result;
}

void DBWListConnector::fitPreview(int code) {
    if (!previewPage_ || !dc_ || !parent_) return;
    int width = dc_->GetDeviceCaps(HORZRES), height = dc_->GetDeviceCaps(VERTRES);
    const int rx = dc_->GetDeviceCaps(LOGPIXELSX), ry = dc_->GetDeviceCaps(LOGPIXELSY);
    // Unequal resolutions: the page keeps its aspect in screen terms.
    if (rx != ry && ry > 0) {
        // Scales one side so that both use the same dots per inch. At 300 x 600 dpi a page of 2400
        // x 6600 dots gives r = 0.5 and width 4800, and 4800:6600 is the true 8:11 shape of the
        // sheet. When r is above 1, the height is stretched instead.
        const double r = static_cast<double>(rx) / ry;
        if (r < 1) width = static_cast<int>(width / r);
        else height = static_cast<int>(height * r);
    }
    auto* panel = static_cast<QWidget*>(parent_);
    QWidget* box = panel->parentWidget();
    QScrollArea* area = nullptr;
    for (QWidget* w = box; w && !area; w = w->parentWidget()) area = qobject_cast<QScrollArea*>(w);
    const int bar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The area's outer size is taken, not its viewport, so the result does not depend on whether a
    // scroll bar is showing at the moment.
    const QSize room = area ? area->size() : box ? box->size() : panel->size();
    // The page fits inside the area's frame, beside the room kept for its vertical scroll bar.
    const int frame = area ? 2 * area->frameWidth() : 0;
    const int availW = std::max(0, room.width() - frame - bar), availH = std::max(0, room.height() - frame);
    int left = 0, top = 0, w = 0, h = 0;
    // Code -2 shows the whole page, centred; any other code fills the width and lets the height
    // run over. With 800 x 600 available and a page of 2400 x 3300, code -2 gives h = 600, w = 436
    // and left = 182, while the other branch gives w = 800 and h = 1100, which needs scrolling.
    if (code == -2) {
        h = availH;
        w = height > 0 ? h * width / height : 0;
        left = std::max(0, (availW - w) / 2);
    } else {
        w = availW;
        h = width > 0 ? w * height / width : 0;
    }
    panel->setGeometry(left, top, w, h);
    if (area && area->widget()) area->widget()->resize(std::max(availW, left + w), std::max(availH, h));
    if (QWidget* win = window_->GetWidget()) {
        win->setGeometry(0, 0, w, h);
        win->show();
    }
    previewPage_->SetPageSize(TSize(width, height));
    previewPage_->MoveWindow(TRect(0, 0, w, h));
    if (area) area->setVerticalScrollBarPolicy(code == -2 ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    panel->update();
}

void DBWListConnector::showPage(int code) {
    if (!printout_) return;
    printout_->PaintPage(code);
    if (previewPage_) previewPage_->Invalidate();
}

int DBWListConnector::getCurrentPage() { return printout_ ? printout_->GetCurrentPage() : 0; }

int DBWListConnector::getPageCount() { return printout_ ? printout_->GetMaxPage() : 0; }

namespace {
// The lock and both maps are function-local statics, built on first use. Makers can register from
// static initialisers in other source files, where the order of construction between files is not
// fixed.
std::mutex& makersLock() {
    static std::mutex m;
    return m;
}
std::map<int, ListConnectorMaker>& makers() {
    static std::map<int, ListConnectorMaker> m;
    return m;
}
std::map<int, ListSideRelease>& releases() {
    static std::map<int, ListSideRelease> m;
    return m;
}
}  // namespace

// A second registration for the same module replaces the first, and a null pointer removes the
// entry.
void RegisterListSideRelease(int module, ListSideRelease release) {
    std::lock_guard<std::mutex> g(makersLock());
    if (release) releases()[module] = release;
    else releases().erase(module);
}

void ReleaseListSide(int module) {
    ListSideRelease release = nullptr;
    {
        std::lock_guard<std::mutex> g(makersLock());
        auto it = releases().find(module);
        if (it != releases().end()) release = it->second;
    }
    // Called after the lock is dropped: the mutex is not recursive, so a callback that registers
    // or removes an entry would otherwise deadlock. The entry stays in the map, so a later call
    // runs it again.
    if (release) release();
}

void RegisterListConnectorMaker(int module, ListConnectorMaker maker) {
    std::lock_guard<std::mutex> g(makersLock());
    if (maker) makers()[module] = maker;
    else makers().erase(module);
}

DBWListConnector* MakeListConnector(int module) {
    ListConnectorMaker maker = nullptr;
    {
        std::lock_guard<std::mutex> g(makersLock());
        auto it = makers().find(module);
        if (it != makers().end()) maker = it->second;
    }
    // The maker also runs outside the lock. A connector created with new, as the invoice module's
    // maker does, belongs to the caller and ends with release().
    return maker ? maker() : nullptr;
}
