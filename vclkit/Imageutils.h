// Picture lists, printers and the package's diagnostics group.
#pragma once
#include <iosfwd>
#include <memory>
#include <sstream>
#include <string>

#include "platform/sys/classes.h"
#include "platform/vcl/component.h"
#include "platform/vcl/extctrls.h"

namespace vclkit {

// Collects a message in a text buffer and writes it, after a header line prefix, to a stream.
class DiagGroup {
public:
    DiagGroup(bool enabled, bool secondFlag, const char* name);
    ~DiagGroup();
    bool enabled() const { return enabled_; }
    void reset();
    std::ostream& stream();
    // "%-5s %-13s (%4u) %-25s %4u: " of level, group name, count, the file's name after its last
    // backslash or slash ("file?" for none) and the line; empty while the header is off. The text
    // stays valid until the next call.
    const char* header(const char* level, const char* file, int line);
    void flush();

    std::ostream* output = nullptr;  // null: standard output
    DiagGroup* parent = nullptr;
    int headerOn = 1;

private:
    unsigned counter_ = 0;
    bool enabled_;
    bool secondFlag_;
    std::unique_ptr<std::ostringstream> buffer_;
    std::string name_;
};

// The package's own group "Def".
DiagGroup& DefaultDiagGroup();

// The skin folder of the program's data (data/skin), the default of every picture folder.
AnsiString DefaultSkinFolder();

}  // namespace vclkit

// Fills the list from the named picture files (a null-terminated array) of `folder` (or of
// `altFolder` when missing there), a missing one replaced by the fallback picture; mode 0 clears
// the list first, 2 adds, any other value replaces by position. `failed` collects the paths that
// could not be read. True when the last name was loaded (true for no names).
bool LoadImageList(TImageList* list, const char* folder, const char* altFolder, const char** names,
                   const char* fallbackName, int mode, TColor maskColor, vclkit::DiagGroup* diag,
                   std::string& failed);
// Copies picture `index` of the list onto a TSpeedButton, TBitBtn or TImage.
void GetImageListBmp(TComponent* target, TImageList* list, int index);
// 9600 / the screen's pixels per inch - 2 (98 at 96 dpi).
int LifesizeScale();

// Printers.
int PrinterNames(TStringList* list, bool simplify);
void SimplifyPrinterNames(TStrings* list);
bool PrinterPortrait(const char* printerName);
