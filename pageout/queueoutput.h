// What the character, raw and export outputs share: the job's queue read back page by page and
// copy by copy, the progress window's stop, and the two ways bytes leave: to a port or file
// (every failed write asks whether to try again) and to a printer driver as pass-through
// records.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "pageout/prnqueue.h"

class TAbortWindow;
class TPrintInfo;
class TPortFile;
class TRawPrintDC;

// Result codes of the outputs.
enum : int {
    poStopped = 101,      // the user stopped the output or refused to try a write again
    poExportOpen = 2131,  // the export file cannot be opened
    poPortOpen = 2141,    // the port, file or printer document cannot be opened
};

// The pass-through record of a write: a 16-bit little-endian count and the bytes. A write of
// more than 65 535 bytes is not one record: the caller sends it in pieces.
std::string PassThroughRecord(const char* data, size_t count);

class TQueueOutput {
public:
    TQueueOutput(TAbortWindow* progress, TPrintInfo* job);
    virtual ~TQueueOutput();
    TQueueOutput(const TQueueOutput&) = delete;
    TQueueOutput& operator=(const TQueueOutput&) = delete;

    int GetResult() const { return result_; }

protected:
    // Asks the progress window; a stop makes the result 101. True while the result is 0.
    bool goOn();
    // Loads page n unless it is the current one (the next page by NextPage, others by GotoPage).
    // A page the reader fails on makes the result the reader's code.
    void gotoPage(int n);
    // Writes to the port or file, asking whether to try again while it fails (five lines of
    // the yes/no dialog); No makes the result 101. Nothing is written while the result is not 0,
    // unless `always`.
    bool portWrite(TPortFile& port, const char* data, size_t count, bool always = false);
    // One pass-through escape per write (pieces of 65 535 bytes for longer ones); a write the
    // driver refuses makes the result -1 (a print error). Nothing is sent while the result is not
    // 0, unless `always`.
    void passThrough(TRawPrintDC& dc, const char* data, size_t count, bool always = false);
    // For copy 1 to the job's copies and page 1 to the page count, while the result is 0: goes to
    // the page and, when it loaded, calls `writePage`.
    void eachPage(const std::function<void()>& writePage);
    // Starts a document named `name` on the job's printer (dc_); false, with the result 2141, when
    // there is no such printer or the document does not start.
    bool startDocument(const std::string& name);
    // Ends the document after a run without error; aborts it otherwise (the spooler drops it).
    void endDocument();
    // The yes/no question of a failed write: true when the user answers Yes.
    static bool askRetry(const char* l1, const char* l2, const char* l3, const char* l4, const char* l5);

    TAbortWindow* progress_;
    TPrintInfo* job_;
    std::unique_ptr<TInputQueue> queue_;
    int result_ = 0;
    int currentPage_ = 1;
    int pageCount_ = 0;
    int copy_ = 1;
    std::unique_ptr<TRawPrintDC> dc_;
};
