/*
 * Drives a printout through a printer context and holds the margins in hundredths of an inch.
 * Print settles the page range, makes the context and the progress window, then follows one of two
 * paths: documents split where the page name changes, or one document per copy. Two values steer
 * its loops: Error, which lets them go on while it is above 0, and the user's stop, which comes
 * through the progress window or UserAbortDC. The printout borrows the context, so it must let go
 * of it before the context is deleted.
 */
#include "pageout/xyprinter.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

#include "pageout/abortwin.h"
#include "pageout/msgdlg.h"
#include "pageout/printinfo.h"
#include "pageout/xyprintout.h"
#include "pageout/xyprofile.h"
#include "platform/owl/dc.h"
#include "platform/sys/literal.h"

TXyPrinter::TXyPrinter() {
    GetSetup().Flags |= PD_HIDEPRINTTOFILE;
    GetSetup().Copies = 1;
}

void TXyPrinter::SetNumofCopy(int copies) {
    // Only one earlier value is kept: a second call before ResetNumofCopy replaces it with the
    // first call's count.
    savedCopies_ = GetSetup().Copies;
    GetSetup().Copies = copies;
}

int TXyPrinter::ResetNumofCopy() {
    GetSetup().Copies = savedCopies_;
    return savedCopies_;
}

int TXyPrinter::TXyPrinterAbortProc(intptr_t dc, int code) {
    // Handling the waiting events here lets the user's stop arrive while the print loop holds the
    // thread.
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (UserAbortDC == dc || UserAbortDC == -1) {
        // The stop is consumed as it is reported, so a caller that still needs it must set it
        // again.
        UserAbortDC = 0;
        return 0;
    }
    // Being out of disk space does not stop the job here; other non-zero codes do.
    return code == 0 || code == SP_OUTOFDISK ? 1 : 0;
}

namespace {


// Disables the parent for the run.
struct DisabledParent {
    explicit DisabledParent(TWindow* p) : parent(p) {
        if (parent) parent->EnableWindow(false);
    }
    ~DisabledParent() {
        if (parent) parent->EnableWindow(true);
    }
    TWindow* parent;
};

std::string progressTitle(TXyRootPrintout& p) { return std::string(p.GetProgramName()) + " nyomtatás"_cp; }

}  // namespace

int TXyPrinter::Print(TWindow* parent, TAbortWindow* progress, int goOn, TXyRootPrintout& printout, int prompt) {
    TPrintDialog::TData& d = GetSetup();
    // Above 0 means success throughout the run, so the page loops can start.
    Error = 1;
    {
        // The wait cursor lasts for this block only and is gone before a print dialog opens.
        TWaitCursor wait;
        int first = 0, last = 0;
        printout.GetDialogInfo(first, last);
        d.MinPage = first;
        d.MaxPage = last;
        d.Flags |= PD_NOSELECTION;
        if (d.MinPage != 0) {
            d.Flags &= ~PD_NOPAGENUMS;
            // Both ends are clamped to the printout's pages: with pages 1 to 5, a leftover
            // FromPage of 0 becomes 1 and a ToPage of 9 becomes 5. A MinPage of 0 means that no
            // page numbers are offered.
            d.FromPage = std::max(d.MinPage, std::min(d.FromPage, d.MaxPage));
            d.ToPage = std::max(d.MinPage, std::min(d.ToPage, d.MaxPage));
        } else {
            d.Flags |= PD_NOPAGENUMS;
        }
    }
    // The destructor enables the parent again on every return path, a refused dialog included.
    DisabledParent disabled(parent);
    int from = 1, to = INT_MAX;
    // Fills from and to by priority: the range chosen by the user, then the printout's own pages,
    // then everything from page 1, where HasPage alone ends the loop.
    auto takeRange = [&] {
        if (d.Flags & PD_PAGENUMS) {
            from = d.FromPage;
            to = d.ToPage;
        } else if (d.MinPage != 0) {
            from = d.MinPage;
            to = d.MaxPage;
        } else {
            from = 1;
            to = INT_MAX;
        }
    };
    takeRange();

    // The device context: from the print dialog (once more after a changed default printer),
    // else from the set-up. A refused dialog ends the run with 0.
    bool refused = false;
    auto makeDC = [&]() -> TPrintDC* {
        if (prompt && parent) {
            d.Flags &= ~(PD_PRINTSETUP | PD_RETURNDEFAULT);
            d.Flags |= PD_RETURNDC;
            TPrintDC* dc = nullptr;
            if (!ExecPrintDialog(parent, &dc)) {
                // Only a changed default printer earns a second try. ClearDevice must come first,
                // as the comma operator ensures, so the dialog does not start from the same stale
                // device.
                if (d.Error != PDERR_DEFAULTDIFFERENT || (ClearDevice(), !ExecPrintDialog(parent, &dc))) {
                    refused = true;
                    return nullptr;
                }
            }
            // The range and copies chosen in the dialog hold for this run.
            takeRange();
            return dc;
        }
        return MakeDC();
    };

    std::unique_ptr<TAbortWindow> own;
    // With a parent, a new window owned by this run takes the place of the one passed in. The old
    // one is destroyed before its successor is built, and the context is handed over so that a
    // stop can name it.
    auto openProgress = [&](TPrintDC* dc) -> TAbortWindow* {
        TAbortWindow* w = progress;
        if (parent) {
            own.reset();
            std::string title = progressTitle(printout);
            own = std::make_unique<TAbortWindow>(parent, title.c_str(), printout.GetModulName(), printout.GetFunctionName(),
                                                 d.GetDeviceName(), d.GetOutputName(), 2, goOn);
            own->Create();
            own->Show();
            w = own.get();
        }
        if (w) w->SetPrnDC(reinterpret_cast<intptr_t>(dc));
        return w;
    };
    auto check = [](TAbortWindow* w) { return w ? w->CheckStatus() : 1; };
    auto aborted = [](TPrintDC* dc) { return UserAbortDC == reinterpret_cast<intptr_t>(dc) || UserAbortDC == -1; };
    auto endPrinting = [&](TPrintDC* dc) {
        printout.EndPrinting();
        // A later context may get the same address; a stop left here would end that one too.
        if (UserAbortDC == reinterpret_cast<intptr_t>(dc)) UserAbortDC = 0;
        // The printout drops its pointer to the context before the delete below.
        printout.SetPrintParams(nullptr, printout.GetPageSize());
        delete dc;
    };

    bool stopped = false;
    TRect rect;
    // The split by page name needs a single copy and a name on the current page; otherwise the
    // other branch makes a document for each copy.
    if (d.Copies == 1 && printout.GetCurrPageName()[0]) {
        printout.BeginPrinting();
        TPrintDC* dc = makeDC();
        if (!dc) {
            printout.EndPrinting();
            return refused ? 0 : (Error = SP_ERROR);
        }
        printout.SetPrintParams(dc, {dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES)});
        TAbortWindow* w = openProgress(dc);
        // The first page of the range names the first document.
        if (from > printout.GetCurrentPage() && printout.HasPage(from) && printout.Queue()->GotoPage(from))
            printout.SetCurrentPage(from);
        std::string name = printout.GetCurrPageName();
        bool newDoc = true;
        // A document is started only when newDoc is set, so pages with the same name share one.
        // Pages named A, A, B give one document with pages 1 and 2 and another with page 3.
        for (int page = from; Error > 0 && page <= to && printout.HasPage(page) && !stopped; ++page) {
            Error = newDoc ? dc->StartDoc(name.c_str()) : 1;
            newDoc = false;
            if (Error > 0) {
                Error = dc->StartPage();
                printout.PrintPage(page, rect, 1);
                if (Error > 0) {
                    int e = dc->EndPage();
                    // EndPage may return 0 without an error; it is turned into 1 because the loop
                    // goes on only above 0.
                    Error = e == 0 ? 1 : e;
                }
            }
            // The abort procedure has just cleared the stop it reported, so it is put back under
            // this context's value, where aborted and endPrinting look for it.
            if (!TXyPrinterAbortProc(reinterpret_cast<intptr_t>(dc), 0)) UserAbortDC = reinterpret_cast<intptr_t>(dc);
            stopped = !check(w);
            if (Error > 0 && !stopped) {
                if (aborted(dc)) {
                    dc->AbortDoc();
                    stopped = true;
                } else if (page + 1 <= to && printout.HasPage(page + 1) && printout.LoadNextPage()) {
                    if (name != printout.GetCurrPageName()) {
                        dc->EndDoc();
                        newDoc = true;
                        name = printout.GetCurrPageName();
                    }
                } else {
                    dc->EndDoc();
                }
            } else {
                dc->AbortDoc();
            }
        }
        endPrinting(dc);
    } else {
        for (int k = 1; k <= d.Copies && Error > 0; ++k) {
            printout.BeginPrinting();
            TPrintDC* dc = makeDC();
            if (!dc) {
                printout.EndPrinting();
                if (refused) return 0;
                Error = SP_ERROR;
                break;
            }
            // The printout gets its context and page size before BeginDocument and the first
            // PrintPage, which draws on that context.
            printout.SetPrintParams(dc, {dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES)});
            TAbortWindow* w = openProgress(dc);
            Error = dc->StartDoc(printout.GetTitle(d.Copies, k));
            printout.BeginDocument(from, to, 3);
            for (int page = from; Error > 0 && printout.HasPage(page) && page <= to && !stopped; ++page) {
                Error = dc->StartPage();
                if (Error > 0) {
                    printout.PrintPage(page, rect, static_cast<unsigned>(k));
                    int e = dc->EndPage();
                    Error = e == 0 ? 1 : e;
                }
                if (!TXyPrinterAbortProc(reinterpret_cast<intptr_t>(dc), 0)) UserAbortDC = reinterpret_cast<intptr_t>(dc);
                stopped = !check(w);
            }
            // A stop or an error discards the copy's whole document; EndDoc would send the pages
            // finished so far.
            if (Error <= 0 || stopped || aborted(dc)) dc->AbortDoc();
            else dc->EndDoc();
            printout.EndDocument();
            endPrinting(dc);
        }
    }
    own.reset();
    // Small negative codes such as -1 have this bit set in two's complement, while 1 does not. A
    // stop by the user brings no message.
    if ((Error & 0x4000) && parent && !stopped) ReportError(parent, printout);
    // Positive spooler values, such as a job number from StartDoc, all become 1 for the caller.
    if (Error > 1) Error = 1;
    return Error;
}

void TXyPrinter::ReportError(TWindow* parent, TXyRootPrintout& printout) {
    std::string title = printout.GetProgramName()[0] ? progressTitle(printout) : std::string("Nyomtatás"_cp);
    const char* text = nullptr;
    switch (Error) {
        case SP_OUTOFMEMORY: text = "Nincs elég szabad memória!"_cp; break;
        case SP_OUTOFDISK: text = "Nincs elég szabad 'disk' kapacitás!"_cp; break;
        case SP_USERABORT:
        case SP_APPABORT: text = "A nyomtatás megszakítva!"_cp; break;
        case SP_ERROR: text = "A nyomtatás közben hiba történt!"_cp; break;
        default: return;
    }
    ErrorMessageBox(parent, title.c_str(), text);
}

void TXyPrinter::SetupPrinter(const char* driver, const char* device, const char* port, const char*) {
    const TPrintDialog::TData& d = GetSetup();
    // When the device is already selected, its copies and margins stay as they are. The driver is
    // compared only if one was given.
    if (device && *device && std::strcmp(device, d.GetDeviceName()) == 0 &&
        (!driver || !*driver || std::strcmp(driver, d.GetDriverName()) == 0))
        return;
    if (!SetPrinter(driver, device, port)) return;
    GetSetup().Flags |= PD_HIDEPRINTTOFILE;
    GetSetup().Copies = 1;
    // A new device starts without margins, so SetMargin has to follow SetupPrinter.
    left_ = right_ = top_ = bottom_ = 0;
}

void TXyPrinter::SetMargin(enum_margin margin, long value, enum_measure measure) {
    int* slot = margin == mTop ? &top_ : margin == mBottom ? &bottom_ : margin == mLeft ? &left_ : margin == mRight ? &right_ : nullptr;
    if (!slot) return;
    bool vertical = margin == mTop || margin == mBottom;
    switch (measure) {
        // Tenths of a millimetre become hundredths of an inch: 254 is stored as 100.
        case msMetric10: *slot = static_cast<int>(value * 0.393700787401575); break;
        // Vertical lines count six to the inch and horizontal columns ten, so a left margin of 8
        // is stored as 80.
        case msLines: *slot = vertical ? static_cast<int>(value * 16.666666) : static_cast<int>(value * 10); break;
        default: *slot = static_cast<int>(value); break;
    }
}

int TXyPrinter::GetMargin(enum_margin margin, enum_measure measure) const {
    const int* slot = margin == mTop ? &top_ : margin == mBottom ? &bottom_ : margin == mLeft ? &left_ : margin == mRight ? &right_ : nullptr;
    if (!slot) return 0;
    bool vertical = margin == mTop || margin == mBottom;
    switch (measure) {
        // The way back to tenths of a millimetre: a stored 100 gives 254.
        case msMetric10: return static_cast<int>(*slot * 2.54);
        case msLines: return vertical ? static_cast<int>(*slot * 0.06000024) : *slot / 10;
        default: return *slot;
    }
}

int TXyPrinter::GetMargin(enum_margin margin, TDC* dc) const {
    if (!dc) return 0;
    bool horizontal = margin == mLeft || margin == mRight;
    int stored = margin == mTop ? top_ : margin == mLeft ? left_ : margin == mRight ? right_ : bottom_;
    int res = dc->GetDeviceCaps(horizontal ? LOGPIXELSX : LOGPIXELSY);
    // Hundredths of an inch become device units: 25 at 600 dots per inch gives 150.
    return static_cast<int>(res * stored * 0.01);
}
