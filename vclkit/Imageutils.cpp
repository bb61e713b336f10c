/*
 * Gathers diagnostic text, loads picture files into image lists, hands single pictures to
 * controls, and reads printer names and orientation. LoadImageList reports missing and unreadable
 * files through Log, which handles one message as reset, stream with header, then flush, in that
 * order. A group with a parent passes its buffer work to that parent, so several groups can share
 * one output. The printer queries turn exceptions into plain return values.
 */
#include "vclkit/Imageutils.h"

#include <cstdio>
#include <iostream>

#include "platform/sys/files.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/printers.h"
#include "platform/vcl/stdctrls.h"

namespace vclkit {

DiagGroup::DiagGroup(bool enabled, bool secondFlag, const char* name)
    : enabled_(enabled), secondFlag_(secondFlag), buffer_(std::make_unique<std::ostringstream>()), name_(name ? name : "") {}
DiagGroup::~DiagGroup() = default;

void DiagGroup::reset() {
    if (parent) return parent->reset();
    buffer_->str(std::string());
    buffer_->clear();
}
std::ostream& DiagGroup::stream() { return parent ? parent->stream() : *buffer_; }

// The text lives in one static buffer shared by all groups, and anything past 255 characters is
// cut. With a parent set, the number shown is the parent's, so its child groups share one running
// sequence. While the header is off, no counter advances.
const char* DiagGroup::header(const char* level, const char* file, int line) {
    static char text[256];
    if (headerOn == 0) {
        text[0] = 0;
        return text;
    }
    unsigned count = ++counter_;
    if (parent) count = ++parent->counter_;
    std::string f = file ? file : "file?";
    if (file) {
        const size_t p = f.find_last_of("\\/");
        if (p != std::string::npos) f = f.substr(p + 1);
    }
    std::snprintf(text, sizeof text, "%-5s %-13s (%4u) %-25s %4u: ", level ? level : "", name_.c_str(), count, f.c_str(),
                  static_cast<unsigned>(line));
    return text;
}

// The parent test comes first, so a child's own enabled flag has no effect here. The buffer keeps
// its text after writing; without a reset before the next message, the old text would be written
// again.
void DiagGroup::flush() {
    if (parent) return parent->flush();
    if (!enabled_) return;
    std::ostream& out = output ? *output : std::cout;
    out << buffer_->str() << '\n';
    out.flush();
}

AnsiString DefaultSkinFolder() {
    try {
        return sys::JoinPath(sys::ProgramDataFolder(), "skin");
    } catch (const std::exception&) {
        return "skin";
    }
}

DiagGroup& DefaultDiagGroup() {
    static DiagGroup g(true, false, "Def");
    return g;
}

}  // namespace vclkit

namespace {
void Log(vclkit::DiagGroup* diag, int line, const std::string& text) {
    if (!diag || !diag->enabled()) return;
    diag->reset();
    diag->stream() << diag->header("trace", __FILE__, line) << text << '\n';
    diag->flush();
}
bool Exists(const std::string& path) { return sys::FileExists(AnsiString(path)); }
}  // namespace

bool LoadImageList(TImageList* list, const char* folder, const char* altFolder, const char** names,
                   const char* fallbackName, int mode, TColor maskColor, vclkit::DiagGroup* diag,
                   std::string& failed) {
    if (!list) return false;
    const std::string base = std::string(folder ? folder : ".") + "\\";
    if (mode == 0) list->Clear();
    bool lastLoaded = true;
    for (int i = 0; names && names[i]; ++i) {
        std::string path = base + names[i];
        if (!Exists(path) && altFolder) path = std::string(altFolder) + "\\" + names[i];
        if (!Exists(path) && fallbackName) {
            std::string fb = base + fallbackName;
            if (!Exists(fb) && altFolder) fb = std::string(altFolder) + "\\" + fallbackName;
            if (Exists(fb)) {
                path = fb;
                Log(diag, __LINE__, std::string("joker image betoltese az eredeti helyett: ") + names[i]);
            }
        }
        // A skipped name adds nothing, so in modes 0 and 2 the later pictures move down one index:
        // with the second of three files missing, the third lands at 1. The path is logged but not
        // put in failed.
        if (!Exists(path)) {
            Log(diag, __LINE__, "missing file: " + path);
            lastLoaded = false;
            continue;
        }
        try {
            TBitmap bmp;
            bmp.LoadFromFile(AnsiString(path));
            if (bmp.Height() != list->Height) bmp.SetHeight(list->Height);
            // With two pictures in the list, mode 1 and three names replace 0 and 1 and append the
            // third.
            if (mode != 0 && mode != 2 && i < list->Count()) list->ReplaceMasked(i, bmp, maskColor);
            else list->AddMasked(bmp, maskColor);
            lastLoaded = true;
        } catch (const std::exception& e) {
            lastLoaded = false;
            if (!failed.empty()) failed += ",";
            failed += path;
            Log(diag, __LINE__, "can't load image: " + path + "\n" + e.what());
        }
    }
    return lastLoaded;
}

void GetImageListBmp(TComponent* target, TImageList* list, int index) {
    if (!target || !list || index < 0) return;
    TBitmap bmp;
    if (!list->GetBitmap(index, bmp)) return;
    if (auto* b = dynamic_cast<TButton*>(target); b && (dynamic_cast<TSpeedButton*>(target) || dynamic_cast<TBitBtn*>(target)))
        b->SetGlyph(bmp);
    else if (auto* img = dynamic_cast<TImage*>(target))
        img->Picture.Assign(bmp);
}

// The division is in whole numbers: 120 pixels per inch give 80 - 2 = 78.
int LifesizeScale() {
    const int ppi = Screen ? Screen->PixelsPerInch() : 96;
    return 9600 / (ppi > 0 ? ppi : 96) - 2;
}

int PrinterNames(TStringList* list, bool simplify) {
    try {
        if (!list) return 0;
        int current = -1;
        const auto names = vcl::InstalledPrinters(current);
        list->Clear();
        for (const AnsiString& n : names) list->Add(n);
        if (simplify) SimplifyPrinterNames(list);
        // A result of 0 can mean the first printer or no current one; a null list and a failure
        // return it too.
        return current < 0 ? 0 : current;
    } catch (...) {
        return 0;
    }
}

void SimplifyPrinterNames(TStrings* list) {
    if (!list) return;
    for (int i = 0; i < list->Count(); ++i) {
        const AnsiString s = list->Strings(i);
        if (s.Length() < 2 || s[1] != '\\' || s[2] != '\\') continue;
        // Positions count from 1: \\srv\Laser leaves srv\Laser, whose backslash is at 4, so the
        // entry becomes Laser.
        const AnsiString rest = s.SubString(3, s.Length() - 2);
        const int p = rest.Pos("\\");
        if (p > 0) list->Put(i, rest.SubString(p + 1, rest.Length() - p));
    }
}

bool PrinterPortrait(const char* printerName) {
    try {
        return printerName && vcl::PrinterDefaultPortrait(printerName);
    } catch (...) {
        // False also stands for a null name or a failed query, so it does not prove landscape.
        return false;
    }
}
