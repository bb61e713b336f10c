/*
 * Feeds a job's queued pages to an output and carries the bytes to a port or a printer driver. The
 * first non-zero result_ is the state that the steps share: it ends the page loop, blocks further
 * writes unless they are forced, and decides whether endDocument completes or aborts the document.
 * A document therefore runs from startDocument through eachPage to endDocument.
 */
#include "pageout/queueoutput.h"

#include "pageout/abortwin.h"
#include "pageout/msgdlg.h"
#include "pageout/printinfo.h"
#include "pageout/xyprinter.h"
#include "platform/owl/dc.h"
#include "platform/owl/rawdc.h"
#include "platform/sys/literal.h"

std::string PassThroughRecord(const char* data, size_t count) {
    std::string rec;
    rec.reserve(count + 2);
    // Low byte first: a count of 300 gives the bytes 0x2C, 0x01.
    rec += static_cast<char>(count & 0xFF);
    rec += static_cast<char>((count >> 8) & 0xFF);
    rec.append(data, count);
    return rec;
}

TQueueOutput::TQueueOutput(TAbortWindow* progress, TPrintInfo* job) : progress_(progress), job_(job) {
    queue_ = std::make_unique<TInputQueue>(job);
    // With 0 pages eachPage never calls its writer.
    pageCount_ = queue_->isOK() ? queue_->GetPageCount() : 0;
}

TQueueOutput::~TQueueOutput() = default;

bool TQueueOutput::goOn() {
    // An error already recorded is kept; the stop does not overwrite it.
    if (progress_ && progress_->CheckStatus() == 0 && result_ == 0) result_ = poStopped;
    return result_ == 0;
}

void TQueueOutput::gotoPage(int n) {
    if (n == currentPage_) return;
    // The second and later copies of a longer job go back to page 1 through GotoPage.
    if (n == currentPage_ + 1)
        queue_->NextPage();
    else
        queue_->GotoPage(n);
    currentPage_ = n;
    // A page the reader cannot give ends the output with the reader's code; the reader would
    // otherwise leave the page before it in place, printed again as if it were this one.
    if (!queue_->isOK() && result_ == 0) result_ = queue_->GetClassStatus();
}

bool TQueueOutput::askRetry(const char* l1, const char* l2, const char* l3, const char* l4, const char* l5) {
    TYesNoDialog d(nullptr, nullptr, l1, l2, l3, l4, l5);
    return d.Execute() == 6;
}

bool TQueueOutput::portWrite(TPortFile& port, const char* data, size_t count, bool always) {
    if (result_ != 0 && !always) return false;
    // Each new try sends the whole block again from its first byte.
    while (!port.Write(data, count)) {
        if (!askRetry("", "A nyomtatás közben hiba történt !"_cp, "", "Újra megpróbálja ?"_cp, "")) {
            if (result_ == 0) result_ = poStopped;
            return false;
        }
    }
    return true;
}

void TQueueOutput::passThrough(TRawPrintDC& dc, const char* data, size_t count, bool always) {
    if (result_ != 0 && !always) return;
    // The body runs at least once, so a count of 0 still sends one empty record; 70000 bytes go as
    // 65535 and 4465.
    do {
        size_t n = count > 0xFFFF ? 0xFFFF : count;
        std::string rec = PassThroughRecord(data, n);
        // A write the driver refused ends the job as a print error.
        if (dc.Escape(PASSTHROUGH, rec.data(), 0) < 0 && result_ == 0) result_ = SP_ERROR;
        data += n;
        count -= n;
    } while (count > 0);
}

void TQueueOutput::eachPage(const std::function<void()>& writePage) {
    for (copy_ = 1; copy_ <= job_->GetNumofCopy() && result_ == 0; ++copy_)
        for (int page = 1; page <= pageCount_ && result_ == 0; ++page) {
            gotoPage(page);
            if (result_ == 0) writePage();
        }
}

bool TQueueOutput::startDocument(const std::string& name) {
    TXyPrinter* printer = job_->GetPrinterA();
    if (printer) {
        printer->EnsureDevice();
        dc_ = TRawPrintDC::Create(printer->GetSetup());
    }
    if (!dc_ || dc_->StartDoc(name.c_str()) < 1) {
        // Without a context, a later endDocument does nothing.
        dc_.reset();
        result_ = poPortOpen;
        return false;
    }
    return true;
}

void TQueueOutput::endDocument() {
    if (!dc_) return;
    if (result_ == 0) {
        if (dc_->EndDoc() < 1) result_ = SP_ERROR;
    } else {
        dc_->AbortDoc();
    }
    dc_.reset();
}
