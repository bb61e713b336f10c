// TPrnList: the print-job driver. Run checks that the job can run (a printer, the form file),
// asks the user in the print dialog, shows the progress window, makes the print stream over a
// new queue file, lets the list code fill it (MakeQuery), closes it and plays the queue file to
// the output of the job's target, then shows any failure in the print error dialog, worded by
// its code. Subclasses fill the stream from a query, make missing form files, show the preview
// and word their own codes through the virtual operations.
//
// The queue files stay after PrintList: the caller deletes them unless the job's source flag is
// set or its target is 8. AbortList (a failed list) deletes them itself.
#pragma once
#include <functional>

class TWindow;
class TPrintInfo;
class TPrnOut;
class TAbortWindow;

// Result codes of the driver (the outputs' own codes pass through).
enum : int {
    plStopped = 101,           // an output was stopped by the user
    plDialogCancelled = 100,   // the user refused the print dialog: nothing was printed, no message
    plQueueWorking = 102,      // query code: the query was stopped
    plNoPrinter = 104,
    plNoQueueFile = 105,
    plNoFormFile = 106,
    plNoFormSection = 107,
    plUnknownTarget = 108,
    plNoPreview = 109,
    plRefusedByCaller = 110,   // the caller's step before the list refused: it told the user itself
    plNoStream = 121,
    plQueryFailed = 190,
    plUnderDevelopment = 198,  // query code of a list code without a query
};

class TPrnList {
public:
    enum { LineSize = 64, DeviceTextSize = 196, PortTextSize = 192 };

    TPrnList(TWindow* parent, TPrintInfo* info);
    // Deletes a progress window and a stream left over; deletes no file. Virtual, so a list
    // derived from the driver may be deleted through it.
    virtual ~TPrnList();
    TPrnList(const TPrnList&) = delete;
    TPrnList& operator=(const TPrnList&) = delete;

    virtual TPrnOut* InitList();
    virtual int PrintList();
    virtual void AbortList();
    virtual int MakeQuery();
    virtual int MakeList();
    virtual int StartAbortDlg();
    virtual int EndAbortDlg();
    // The whole job; the error code (0 success, plDialogCancelled when the user refused the
    // print dialog).
    virtual int Run();
    // Run after the print dialog was answered "yes" (or when the job asks nothing) and before the
    // list is made: work that must be done only for a list that really runs. False ends the job
    // with plRefusedByCaller, nothing printed and no message.
    std::function<bool()> beforeList;
    // May make a missing form file or section; 0 when it made nothing.
    virtual int MakeForm(char* formFile, char* section);
    // Word a code the driver does not know into the five lines (LineSize bytes each).
    virtual void SetQueryErrorText(int code, char* l1, char* l2, char* l3, char* l4, char* l5);
    virtual void SetPrintErrorText(int code, char* l1, char* l2, char* l3, char* l4, char* l5);
    // The preview: sets *result to 1 (or 0) when shown; any other value is the error code. The
    // base shows nothing and sets 0.
    virtual int PreviewList(int* result);

    // The device and port texts of the dialogs; null takes them from the job.
    void SetupTexts(const char* device, const char* port);
    int InitCheck();
    bool InitDialog();
    void ErrorMsg();
    // The five lines ErrorMsg shows for the error code (LineSize bytes each).
    void ErrorLines(char lines[5][LineSize]);

    int GetErrorCode() const { return ErrorCode; }
    int GetQueryCode() const { return QueryCode; }
    const char* GetDeviceText() const { return DeviceText; }
    const char* GetPortText() const { return PortText; }

protected:
    // The title of the dialogs: the long name and " nyomtatás"; empty without a long name.
    void dialogTitle(char* title, int size);
    // The job title of the outputs: the short name, " - " and the function name.
    void jobTitle(char* title, int size);

    TAbortWindow* AbortDlg = nullptr;
    TPrnOut* PrnOut = nullptr;
    TWindow* Parent;
    TPrintInfo* Info;
    int ErrorCode = 0;
    int QueryCode = 0;
    char DeviceText[DeviceTextSize];
    char* PortText;
};
