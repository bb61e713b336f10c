// The print window of the invoice module's lists (list codes 601 to 613) and its list job: the
// list options and printer from the job's parameters, the form section and title, the query of
// the list code, and, when an invoice print run closes, the outside programs and the hand-over
// of a pending cash-document print.
#pragma once
#include <cstdint>

#include "tervix/lists/listcore/printwin.h"
#include "tervix/lists/queryregistry.h"

// A cash document of a printed invoice that waits to be printed by the finance module's print
// program (one per process).
struct TPendingCashPrint {
    int32_t pending = 0;
    int32_t financeDb = 0;
    int32_t cashDesk = 0;
    int32_t serial = 0;
    int32_t division = 0;
    int32_t copies = 0;
    int32_t posted = 0;
    int32_t character = 0;
};
TPendingCashPrint& PendingCashPrint();

class TPrintWindow;

class TSzamlaList : public TList {
public:
    TSzamlaList(TWindow* parent, TPrintInfo* info, TPrintWindow* window);
    int MakeQuery() override;
    // Several invoices: the query runs once for the range and handles each invoice's output.
    int MakeList() override;
    // Whether this run is such a range (no job is open while the query runs).
    bool IsSeries() const;

private:
    TPrintWindow* printWindow_;
};

// What a list code and its options choose besides the 601 printouts.
struct TSzamlaListChoice : TListChoice {
    int flag = 0;
    int targetBefore = 0;
    int targetAfter = 0;  // set after the run when the target is 4 (or always, with afterAlways)
    bool afterAlways = false;
};

class TPrintWindow : public TQueryPrintWindow {
public:
    TPrintWindow(TWindow* parent, const char* handOverFolder, const char* jobSection, TPrintInfo* info,
                 TModule* module);
    ~TPrintWindow() override;

    int SetupPrint() override;
    // Nothing: the list connector calls SetupPrint and runs the TSzamlaList, whose MakeQuery runs
    // RunList, so the run the window posts to itself when it is created must not start a second.
    void RunPrintFunc() override {}
    int RunQuery(TAbortWindow*, TPrnOut*) override { return 0; }
    virtual int SetupPrinter();
    virtual void SetupForm();
    // Creates, runs and deletes the query of the list code: the list status.
    int RunList(TAbortWindow* abort, TPrnOut* stream, TSzamlaList* list);
    // The printout class of an invoice run (601).
    const char* InvoiceQuery() const;
    // The row of list codes 602 to 613.
    TSzamlaListChoice Choose();

    int firstOption = 0;
    int secondOption = 0;  // 601: the document kind
    char formSection[64] = {};
    char formFileName[128] = {};
    int titleId = 0;
    int receiptVariant = 0;
    int specialA = 0;
    int landscapeFixedPitch = 0;
    int specialC = 0;
    int specialD = 0;
    int wineDocument = 0;
    int dualCurrency = 0;
    int vetOrder = 0;
    char receiptPort[192] = {};
    int alternate = 0;
    int userPrinter = 0;
    char printerDriver[16] = {};
    char printerDevice[64] = {};
    char printerPort[192] = {};
    bool severalInvoices = false;

private:
    int Setting(const char* key, int def);
    long SettingLong(const char* key, long def);
    void ReadUserPrinter();
    void SetupUserPrinter();
    void SwitchToLandscape();
    const char* Title601() const;
    void StartOutsidePrograms();
};
