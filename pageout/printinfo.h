// TPrintInfo: the parameters of one print job (who prints, what, where, how often and how) and
// its run-time links (printer, progress dialog, print stream, query callback).
// Texts are NUL-terminated CP1250 bytes in fixed buffers; the getters return the buffers.
#pragma once
#include <cstdint>

class TXyPrinter;
class TAbortWindow;
class TPrnOut;

// Output kinds of a job (one at a time).
enum TPrintTarget : int {
    ptPreview = 1,
    ptPrinter = 2,
    ptExport = 4,
    ptQueueOnly = 8,
    ptCharPort = 16,
    ptRawPort = 32,
    ptNoOutput = 64,
    ptCharDriver = 128,
    ptRawDriver = 256,
    ptCheckedNoOutput = 512,
};

// Job flags.
enum : unsigned long {
    pfPrintControl = 1,    // set by callers together with pfNoCancel; not read here
    pfNoCancel = 2,        // the user may not cancel the job
    pfNoFormFeed = 4,      // character outputs: no form feed after a page
    pfNoLastFormFeed = 8,  // character outputs: no form feed after the last page
    pfOverwrite = 16,      // text export: overwrite the export file instead of appending
    pfQueueToCaller = 32,  // targets 1 and 2: the finished queue file is left to the caller
};

class TPrintInfo {
public:
    typedef int (*QueryFunction)();

    TPrintInfo();
    ~TPrintInfo();
    TPrintInfo(const TPrintInfo&) = delete;
    TPrintInfo& operator=(const TPrintInfo&) = delete;

    char* GetQueueFile() { return QueueFile; }
    char* GetQueueIndex() { return QueueIndex; }
    int SetQueueFile(const char* name);
    int SetQueueIndex(const char* name);
    int AddQueueFile(const char* text);
    int AddQueueIndex(const char* text);

    char* GetFormFile() { return FormFile; }
    int SetFormFile(const char* name);
    int AddFormFile(const char* text);
    char* GetFormFileSection() { return FormSection; }
    void SetFormFileSection(const char* section);
    int GetFormChkMode() const { return FormChkMode; }
    int SetFormChkMode(int mode);

    int GetNumofCopy() const { return NumofCopy; }
    void SetNumofCopy(int n);
    int GetNumofPage() const { return NumofPage; }
    void SetNumofPage(int n);

    char* GetPrgName() { return PrgName; }
    char* GetPrgShortName() { return PrgShortName; }
    char* GetPrgLongName() { return PrgLongName; }
    char* GetModulName() { return ModulName; }
    char* GetShortModulName() { return ShortModulName; }
    char* GetSubModulName() { return SubModulName; }
    char* GetFunctionName() { return FunctionName; }
    void SetPrgName(const char* name);
    void SetPrgShortName(const char* name);
    void SetPrgLongName(const char* name);
    void SetModulName(const char* name);
    void SetShortModulName(const char* name);
    void SetSubModulName(const char* name);
    void SetFunctionName(const char* name);

    unsigned long SetFlag(unsigned long bits);
    unsigned long ResetFlag(unsigned long bits);
    unsigned long Flag(unsigned long mask) const { return Flags & mask; }

    int SetTarget(int target);
    int GetTarget() const { return Target; }
    bool isGraphTarget() const { return Target == 1 || Target == 2 || Target == 8; }
    int SetSource(int source);
    int GetSource() const { return Source; }
    int InitialStatus() const { return AskFlag; }
    int InitialStatus(int ask) { AskFlag = ask; return ask; }

    char* GetDriver() { return Driver; }
    void SetDriver(const char* driver);
    // The port, or the output file when the port is empty.
    char* GetPort() { return Port[0] ? Port : OutFile; }
    // Up to 15 characters: the port. Longer: the port is cleared and the text is the output file.
    void SetPortA(const char* port);
    char* GetCodePage() { return CodePage; }
    void SetCodePage(const char* codePage);
    char* GetFile() { return OutFile; }
    void SetFile(const char* file);

    QueryFunction SetQueryFunction(QueryFunction f) { Query = f; return f; }
    QueryFunction GetQueryFunction() const { return Query; }
    // Deletes an owned printer; a non-null printer is then used without being owned.
    void SetPrinterA(TXyPrinter* printer);
    TXyPrinter* GetPrinterA() const { return Printer; }
    TAbortWindow* SetAbortDlg(TAbortWindow* dlg) { AbortDlg = dlg; return dlg; }
    TAbortWindow* GetAbortDlg() const { return AbortDlg; }
    TPrnOut* SetPrnOut(TPrnOut* out) { PrnOut = out; return out; }
    TPrnOut* GetPrnOut() const { return PrnOut; }

    // The fields, in their order; the list layer reads and writes some of them directly.
    char PrgName[32];
    char PrgShortName[16];
    char PrgLongName[64];
    char ModulName[64];
    char ShortModulName[16];
    char SubModulName[32];
    char FunctionName[32];
    char FormFile[196];
    char FormSection[64];
    int FormChkMode;
    int NumofCopy;
    char Driver[64];
    char Port[16];
    char CodePage[16];
    char OutFile[196];
    int Source;
    int Target;
    int AskFlag;
    unsigned long Flags;
    QueryFunction Query;
    TXyPrinter* Printer;
    TAbortWindow* AbortDlg;
    TPrnOut* PrnOut;
    int NumofPage;
    char QueueFile[196];
    char QueueIndex[196];
    int OwnsPrinter;
};
