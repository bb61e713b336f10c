/*
 * Asks Qt for the installed printers, their names converted to AnsiString, and for a printer's
 * default page orientation.
 */
#include "platform/vcl/printers.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/vcl/qtbridge.h"

std::vector<AnsiString> vcl::InstalledPrinters(int& current) {
    std::vector<AnsiString> out;
    current = -1;
    const QString def = QPrinterInfo::defaultPrinterName();
    for (const QString& n : QPrinterInfo::availablePrinterNames()) {
        // Read before the push, out.size() is the index this name is about to get: 0 for the
        // first, 1 for the second.
        if (n == def) current = static_cast<int>(out.size());
        out.push_back(FromQ(n));
    }
    return out;
}

bool vcl::PrinterDefaultPortrait(const AnsiString& name) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(ToQ(name));
    // An unknown name gives a null info, so the function returns before a QPrinter is made from
    // it.
    if (info.isNull()) return false;
    QPrinter printer(info);
    return printer.pageLayout().orientation() == QPageLayout::Portrait;
}
