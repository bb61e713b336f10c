// The list connector: runs a list of the list layer as one print-library job into the job's queue
// file, shows the queue in a preview page inside a panel of the list dialog, turns its pages, fits
// the page to the panel, prints the queue and removes the queue files when the job is closed. A
// subclass per module makes the list's print window and list object.
#pragma once
#include <functional>

#include "platform/sys/ansistring.h"

class TWindow;
class TModule;
class TPrintInfo;
class TPrnList;
class TPrintDC;
class TXyPreviewPage;
class TXyPreviewPrintout;

class DBWListConnectorBase {
public:
    virtual ~DBWListConnectorBase() = default;
    // `parent` is the widget of the list dialog's preview panel (a QWidget), or null.
    virtual bool attach(void* parent, const char* listPath, const char* listName) = 0;
    virtual void close() = 0;
    virtual void release() = 0;
    virtual bool run() = 0;
    virtual bool preview() = 0;
    virtual bool print(int fromPage, int toPage, int printKind, int unused, bool ownPrint) = 0;
    virtual void fitPreview(int code) = 0;
    virtual void showPage(int code) = 0;
    virtual int getCurrentPage() = 0;
    virtual int getPageCount() = 0;
    // The last run ended in what the user already knows: the print question answered "Vissza",
    // or a refusal the list driver told in its own box ("Nincs listázható adat!" ...). A caller
    // reports no second failure for it.
    virtual bool outcomeShown() const { return false; }
    // The last run ended because the user answered "Vissza" in the print question.
    virtual bool cancelled() const { return false; }
    // Work the next runs do once the user accepted the print question and before the list is
    // made (see TPrnList::beforeList); false ends the run as failed, with no message of its own.
    void setBeforeList(std::function<bool()> work) { beforeList_ = std::move(work); }

protected:
    std::function<bool()> beforeList_;
};

class DBWListConnector : public DBWListConnectorBase {
public:
    DBWListConnector();
    ~DBWListConnector() override;
    bool attach(void* parent, const char* listPath, const char* listName) override;
    void close() override;
    void release() override { delete this; }
    bool run() override;
    bool preview() override;
    bool print(int fromPage, int toPage, int printKind, int unused, bool ownPrint) override;
    void fitPreview(int code) override;
    void showPage(int code) override;
    int getCurrentPage() override;
    int getPageCount() override;
    bool outcomeShown() const override { return lastRunCode_ != kNotRun && lastRunCode_ != 0; }
    bool cancelled() const override;

    TPrintInfo* JobInfo() const { return info_; }
    const char* ListName() const { return listName_; }
    const char* ListPath() const { return listPath_; }
    TXyPreviewPage* PreviewPage() const { return previewPage_; }

protected:
    virtual TWindow* createPrintWindow(TWindow* window, const char* listPath, const char* listName, TPrintInfo* info,
                                       TModule* module) = 0;
    virtual void deletePrintWindow(TWindow* printWindow) = 0;
    virtual TPrnList* createList(TWindow* parent, TPrintInfo* info, TWindow* printWindow) = 0;
    virtual void deleteList(TPrnList* list) = 0;
    // A subclass's destructor calls this for what it still holds.
    void releaseListAndWindow();

private:
    void removeQueueFiles(bool checkName);
    void* parent_ = nullptr;  // the preview panel's widget
    TWindow* window_ = nullptr;
    TModule* module_ = nullptr;
    TPrintInfo* info_ = nullptr;
    TPrnList* list_ = nullptr;
    TWindow* printWindow_ = nullptr;
    TPrintDC* dc_ = nullptr;
    TXyPreviewPage* previewPage_ = nullptr;
    TXyPreviewPrintout* printout_ = nullptr;
    static constexpr int kNotRun = -32768;
    int lastRunCode_ = kNotRun;  // the list driver's code of the last run (it shows its own box)
    char listName_[32] = {};
    char listPath_[260] = {};
};

// The output code of the list print parameters for a print kind: -2 printer 0, -1 preview 1,
// -13 text file 2; any other kind unchanged.
int ListOutputFromPrintKind(int printKind);

// The list connectors of the modules, made by the module's number (6 the invoice module): a
// module whose list side lives in a library of its own registers its maker when that library
// is loaded, and the module's screens ask for a connector by number. Null when no maker is
// registered for the number.
using ListConnectorMaker = DBWListConnector* (*)();
void RegisterListConnectorMaker(int module, ListConnectorMaker maker);
DBWListConnector* MakeListConnector(int module);
// What a module's list side keeps open between its runs (a task with its databases) is let go
// when the module releases its databases: the list library registers the release with its
// maker, and the module calls ReleaseListSide(module) as it releases them (nothing when none
// is registered).
using ListSideRelease = void (*)();
void RegisterListSideRelease(int module, ListSideRelease release);
void ReleaseListSide(int module);
