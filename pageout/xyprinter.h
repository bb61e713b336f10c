// TXyPrinter: the printer of a print job. Print runs a printout on it: one spooled document per
// copy, or one per named group of pages, with the progress window and the user's stop; it keeps
// four page margins and switches to an installed printer by name (SetupPrinter).
#pragma once
#include <cstdint>

#include "platform/owl/printer.h"

class TWindow;
class TAbortWindow;
class TXyRootPrintout;
class TDC;

enum enum_margin { mTop = 0, mBottom = 1, mLeft = 2, mRight = 3 };
enum enum_measure { msInch100 = 0, msMetric10 = 1, msLines = 2 };

class TXyPrinter : public TPrinter {
public:
    TXyPrinter();
    ~TXyPrinter() override = default;

    void SetNumofCopy(int copies);
    int ResetNumofCopy();

    // 1 when the whole job went to the spooler; 0 when the print dialog was refused; a negative
    // spooler code otherwise (-1 also when no printer device context can be made).
    int Print(TWindow* parent, TAbortWindow* progress, int goOn, TXyRootPrintout& printout, int prompt);
    virtual void ReportError(TWindow* parent, TXyRootPrintout& printout);
    // Switches to the installed printer named `device` (the driver and profile are not used to
    // load anything); unknown names leave the printer as it was.
    virtual void SetupPrinter(const char* driver, const char* device, const char* port, const char* profile);

    void SetMargin(enum_margin margin, long value, enum_measure measure);
    int GetMargin(enum_margin margin, enum_measure measure) const;
    int GetMargin(enum_margin margin, TDC* dc) const;

    // Pumps the waiting events; 0 (stop) when the user's stop names the context or every one.
    static int TXyPrinterAbortProc(intptr_t dc, int code);

private:
    int savedCopies_ = 1;
    int left_ = 0, right_ = 0, top_ = 0, bottom_ = 0;
};
