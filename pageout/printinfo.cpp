#include "pageout/printinfo.h"

#include <cstring>

#include "pageout/xyprinter.h"
#include "pageout/xyprofile.h"

namespace {

// Copies `src` into a buffer of `size` bytes when it fits whole (at most `limit` characters);
// 1 when copied, 0 (buffer unchanged) for null or a longer text.
int setIfFits(char* dst, size_t limit, const char* src) {
    if (!src || std::strlen(src) > limit) return 0;
    std::memcpy(dst, src, std::strlen(src) + 1);
    return 1;
}

// Appends `src` when the result has at most `limit` characters.
int addIfFits(char* dst, size_t limit, const char* src) {
    if (!src) return 0;
    size_t have = std::strlen(dst), add = std::strlen(src);
    if (have + add > limit) return 0;
    std::memcpy(dst + have, src, add + 1);
    return 1;
}

// Copies `src` cut to the buffer (size - 1 characters); null is ignored.
template <size_t N>
void setCut(char (&dst)[N], const char* src) {
    xstrncpy(dst, src, N);
}

}  // namespace

TPrintInfo::TPrintInfo() {
    PrgName[0] = 0;
    std::strcpy(PrgShortName, "RUV");
    PrgLongName[0] = 0;
    ModulName[0] = 0;
    ShortModulName[0] = 0;
    SubModulName[0] = 0;
    FunctionName[0] = 0;
    FormFile[0] = 0;
    FormSection[0] = 0;
    FormChkMode = 1;
    NumofCopy = 1;
    Driver[0] = 0;
    Port[0] = 0;
    CodePage[0] = 0;
    OutFile[0] = 0;
    Source = 0;
    Target = 0;
    AskFlag = 1;
    Flags = 0;
    Query = nullptr;
    Printer = new TXyPrinter;
    AbortDlg = nullptr;
    PrnOut = nullptr;
    NumofPage = 1;
    QueueFile[0] = 0;
    QueueIndex[0] = 0;
    OwnsPrinter = 1;
}

TPrintInfo::~TPrintInfo() {
    if (OwnsPrinter) delete Printer;
}

int TPrintInfo::SetQueueFile(const char* name) { return setIfFits(QueueFile, 195, name); }
int TPrintInfo::SetQueueIndex(const char* name) { return setIfFits(QueueIndex, 195, name); }
int TPrintInfo::AddQueueFile(const char* text) { return addIfFits(QueueFile, 195, text); }
int TPrintInfo::AddQueueIndex(const char* text) { return addIfFits(QueueIndex, 195, text); }
int TPrintInfo::SetFormFile(const char* name) { return setIfFits(FormFile, 194, name); }
int TPrintInfo::AddFormFile(const char* text) { return addIfFits(FormFile, 194, text); }

void TPrintInfo::SetFormFileSection(const char* section) { setCut(FormSection, section); }

int TPrintInfo::SetFormChkMode(int mode) {
    int old = FormChkMode;
    if (mode >= 0 && mode <= 3) FormChkMode = mode;
    return old;
}

void TPrintInfo::SetNumofCopy(int n) {
    // A count the queue file could not carry (above the print dialog's limit) is not taken.
    if (n >= 1 && n <= TPrintDialog::MaxCopies) NumofCopy = n;
}

void TPrintInfo::SetNumofPage(int n) {
    if (n >= 1) NumofPage = n;
}

void TPrintInfo::SetPrgName(const char* name) { setCut(PrgName, name); }
void TPrintInfo::SetPrgShortName(const char* name) { setCut(PrgShortName, name); }
void TPrintInfo::SetPrgLongName(const char* name) { setCut(PrgLongName, name); }
void TPrintInfo::SetModulName(const char* name) { setCut(ModulName, name); }
void TPrintInfo::SetShortModulName(const char* name) { setCut(ShortModulName, name); }
void TPrintInfo::SetSubModulName(const char* name) { setCut(SubModulName, name); }
void TPrintInfo::SetFunctionName(const char* name) { setCut(FunctionName, name); }

unsigned long TPrintInfo::SetFlag(unsigned long bits) { return Flags |= bits; }
unsigned long TPrintInfo::ResetFlag(unsigned long bits) { return Flags &= ~bits; }

int TPrintInfo::SetTarget(int target) {
    int old = Target;
    if (target >= 1 && target <= 256) Target = target;
    return old;
}

int TPrintInfo::SetSource(int source) {
    int old = Source;
    if (source >= 1 && source <= 256) Source = source;
    return old;
}

void TPrintInfo::SetDriver(const char* driver) { setCut(Driver, driver); }

void TPrintInfo::SetPortA(const char* port) {
    if (!port) return;
    if (std::strlen(port) <= 15) {
        std::strcpy(Port, port);
    } else {
        Port[0] = 0;
        SetFile(port);
    }
}

void TPrintInfo::SetCodePage(const char* codePage) {
    if (!codePage || !*codePage) return;
    setCut(CodePage, codePage);
}

void TPrintInfo::SetFile(const char* file) { setCut(OutFile, file); }

void TPrintInfo::SetPrinterA(TXyPrinter* printer) {
    // The printer the job holds already stays as it is (deleting it would leave it dangling).
    if (printer && printer == Printer) return;
    if (OwnsPrinter) delete Printer;
    Printer = printer;
    OwnsPrinter = 0;
}
