// The installed printers as the class library's printer object sees them.
#pragma once
#include <vector>

#include "platform/sys/ansistring.h"

namespace vcl {
// The printers' names; `current` is the index of the default printer (-1 when there is none).
std::vector<AnsiString> InstalledPrinters(int& current);
// Whether the printer's default page set-up is portrait; false for an unknown printer.
bool PrinterDefaultPortrait(const AnsiString& name);
}  // namespace vcl
