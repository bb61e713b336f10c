/*
 * Keeps one printer set-up (device names, device mode, copies, page range) and lets the system
 * default, SetPrinter or a dialog change it. MakeDC and both dialogs first call EnsureDevice,
 * which picks a default when the device name is empty. The dialogs follow one path: register the
 * templates, list the printers, fill the controls, run, and copy the controls back only after OK.
 * MakeDC turns the resulting set-up into a device context.
 */
#include "platform/owl/printer.h"

#include <QPrinterInfo>
#include <algorithm>
#include <cstdlib>

#include "platform/owl/dc.h"
#include "platform/owl/qtbridge.h"
#include "platform/owl/window.h"
#include "platform/sys/files.h"
#include "platform/sys/literal.h"

intptr_t TPrinter::UserAbortDC = 0;

void TPrintDialog::TData::SetDevNames(const char* driver, const char* device, const char* output) {
    driver_ = driver ? driver : "";
    device_ = device ? device : "";
    output_ = output ? output : "";
}

namespace {

bool isPdf(const std::string& device) { return device == "PDF"; }

// The print dialog and the printer set-up dialog.
enum { idPrinter = 101, idCopies = 102, idFrom = 103, idTo = 104, idOrientation = 105 };

void registerDialogs() {
    static bool done = false;
    if (done) return;
    done = true;
    // Static, so the c_str() pointers handed to the templates stay valid after this function
    // returns.
    static const std::string cap = "Nyomtatás"_cp, printer = "Nyomtató:"_cp, copies = "Példányszám:"_cp,
                             pages = "Oldalak (üres: mind):"_cp, dash = "-", ok = "&OK", cancel = "&Mégsem"_cp,
                             setup = "Nyomtató beállítás"_cp, orient = "Tájolás:"_cp;
    owl::RegisterDialogTemplate({"OWL_PRINT_DLG", cap.c_str(), 40, 40, 220, 110,
                                 {{TDlgItem::Static, 0, printer.c_str(), 8, 10, 60, 10, 0, nullptr},
                                  {TDlgItem::Combo, idPrinter, "", 70, 8, 140, 14, 0, nullptr},
                                  {TDlgItem::Static, 0, copies.c_str(), 8, 30, 60, 10, 0, nullptr},
                                  {TDlgItem::Edit, idCopies, "", 70, 28, 30, 12, 0, nullptr},
                                  {TDlgItem::Static, 0, pages.c_str(), 8, 50, 80, 10, 0, nullptr},
                                  {TDlgItem::Edit, idFrom, "", 90, 48, 30, 12, 0, nullptr},
                                  {TDlgItem::Static, 0, dash.c_str(), 123, 50, 6, 10, 1, nullptr},
                                  {TDlgItem::Edit, idTo, "", 130, 48, 30, 12, 0, nullptr},
                                  {TDlgItem::DefButton, IDOK, ok.c_str(), 60, 80, 44, 20, 0, "btn_10.png"},
                                  {TDlgItem::Button, IDCANCEL, cancel.c_str(), 116, 80, 44, 20, 0, "btn_12.png"}}});
    owl::RegisterDialogTemplate({"OWL_SETUP_DLG", setup.c_str(), 40, 40, 220, 90,
                                 {{TDlgItem::Static, 0, printer.c_str(), 8, 10, 60, 10, 0, nullptr},
                                  {TDlgItem::Combo, idPrinter, "", 70, 8, 140, 14, 0, nullptr},
                                  {TDlgItem::Static, 0, orient.c_str(), 8, 30, 60, 10, 0, nullptr},
                                  {TDlgItem::Combo, idOrientation, "", 70, 28, 80, 14, 0, nullptr},
                                  {TDlgItem::DefButton, IDOK, ok.c_str(), 60, 60, 44, 20, 0, "btn_10.png"},
                                  {TDlgItem::Button, IDCANCEL, cancel.c_str(), 116, 60, 44, 20, 0, "btn_12.png"}}});
}

// Finds the first entry whose device name matches exactly, case included; a null name is compared
// as an empty one. The result is -1 when none matches, so callers test or clamp it before
// indexing.
int indexOf(const std::vector<TPrinterEntry>& list, const char* device) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].device == (device ? device : "")) return static_cast<int>(i);
    return -1;
}

std::vector<std::string> deviceNames(const std::vector<TPrinterEntry>& list) {
    std::vector<std::string> names;
    for (const TPrinterEntry& e : list) names.push_back(e.device);
    return names;
}

// The printer chosen in a dialog's list, unless it is the present one (whose output is kept).
void takeChosenPrinter(TPrintDialog::TData& setup, const std::vector<TPrinterEntry>& list, int sel) {
    if (sel < 0 || sel >= static_cast<int>(list.size())) return;
    const TPrinterEntry& e = list[static_cast<size_t>(sel)];
    // Choosing the same device again must not touch the names: a PDF printer set to a folder of
    // its own would otherwise fall back to the entry's default folder.
    if (e.device != setup.GetDeviceName()) setup.SetDevNames(e.driver.c_str(), e.device.c_str(), e.output.c_str());
}

}  // namespace

TPrinter::TPrinter() = default;

std::vector<TPrinterEntry> TPrinter::Printers() {
    owl::EnsureApplication();
    std::vector<TPrinterEntry> list;
    for (const QPrinterInfo& p : QPrinterInfo::availablePrinters()) {
        std::string name = owl::FromQ(p.printerName());
        // The queue name serves as both device and output, since a CUPS queue is addressed by its
        // name alone.
        list.push_back({"CUPS", name, name});
    }
    list.push_back(PdfPrinter());
    return list;
}

TPrinterEntry TPrinter::PdfPrinter() {
    std::string folder;
    // Printers() calls this for each listing, so a data root that cannot be had must not make the
    // listing fail; an exception falls back to /tmp.
    try {
        folder = (sys::DataRoot() + "/pdf").str();
    } catch (...) {
        folder = "/tmp";
    }
    return {"PDF", "PDF", folder};
}

void TPrinter::GetDefaultPrinter() {
    owl::EnsureApplication();
    QPrinterInfo def = QPrinterInfo::defaultPrinter();
    std::vector<TPrinterEntry> list = Printers();
    // Starts from the PDF entry, which Printers() puts last, so the pointer is valid even without
    // a CUPS queue. That entry stays picked when the system's default is not in the list; with no
    // system default at all, the first CUPS queue is taken.
    const TPrinterEntry* pick = &list.back();
    if (!def.isNull()) {
        int i = indexOf(list, owl::FromQ(def.printerName()).c_str());
        if (i >= 0) pick = &list[static_cast<size_t>(i)];
    } else if (list.size() > 1) {
        pick = &list.front();
    }
    setup_.SetDevNames(pick->driver.c_str(), pick->device.c_str(), pick->output.c_str());
}

bool TPrinter::SetPrinter(const char* driver, const char* device, const char* output) {
    std::vector<TPrinterEntry> list = Printers();
    int i = indexOf(list, device);
    if (i < 0) return false;
    const TPrinterEntry& e = list[static_cast<size_t>(i)];
    // Only the PDF printer takes the caller's output, which is its folder. Device "PDF" with
    // output "/home/out" keeps "/home/out"; with a null or empty output it gets the entry's
    // default folder, and other devices get the listed output.
    std::string out = isPdf(e.device) && output && *output ? output : e.output;
    setup_.SetDevNames(e.driver.c_str(), e.device.c_str(), out.c_str());
    return true;
}

// Resets the names and the device mode only; flags, page range and copies keep their values. The
// empty device name is what EnsureDevice tests later.
void TPrinter::ClearDevice() {
    setup_.SetDevNames("", "", "");
    setup_.SetDevMode(TDevMode());
}

void TPrinter::EnsureDevice() {
    if (!*setup_.GetDeviceName()) GetDefaultPrinter();
}

TPrintDC* TPrinter::MakeDC() {
    EnsureDevice();
    std::string device = setup_.GetDeviceName();
    // GetDefaultPrinter is virtual, so a derived class may leave the name empty even after
    // EnsureDevice.
    if (device.empty()) return nullptr;
    const TDevMode* m = setup_.GetDevMode();
    TPrintDC* dc = isPdf(device) ? new TPrintDC(device.c_str(), setup_.GetOutputName(), m->dmOrientation == TDevMode::Landscape, m->dmPaperSize)
                                 : new TPrintDC(device.c_str(), nullptr, m->dmOrientation == TDevMode::Landscape, m->dmPaperSize);
    // A context that did not open is destroyed here, so the caller gets either an open one, which
    // it must delete, or null.
    if (!dc->IsOK()) {
        delete dc;
        return nullptr;
    }
    return dc;
}

bool TPrinter::ExecPrintDialog(TWindow* parent, TPrintDC** dc) {
    registerDialogs();
    EnsureDevice();
    std::vector<TPrinterEntry> list = Printers();
    TDialog d(parent, "OWL_PRINT_DLG");
    if (!d.Create()) return false;
    // A set-up device that is no longer listed gives -1, which is clamped to the first entry;
    // accepting the dialog then moves the set-up to that printer.
    d.SetComboItems(idPrinter, deviceNames(list), std::max(0, indexOf(list, setup_.GetDeviceName())));
    d.SetDlgItemText(idCopies, std::to_string(setup_.Copies).c_str());
    // PD_NOPAGENUMS wins over PD_PAGENUMS: the range fields are disabled and left empty, and the
    // test after OK clears PD_PAGENUMS.
    if (setup_.Flags & PD_NOPAGENUMS) {
        d.EnableDlgItem(idFrom, false);
        d.EnableDlgItem(idTo, false);
    } else if (setup_.Flags & PD_PAGENUMS) {
        d.SetDlgItemText(idFrom, std::to_string(setup_.FromPage).c_str());
        d.SetDlgItemText(idTo, std::to_string(setup_.ToPage).c_str());
    }
    if (d.Execute() != IDOK) {
        // A refusal is not an error: the result is false with Error at 0, and copies, range and
        // flags stay as they were.
        setup_.Error = 0;
        return false;
    }
    takeChosenPrinter(setup_, list, d.GetComboSelection(idPrinter));
    // A count above the limit is the limit; no count (or below 1) keeps the present one.
    long copies = std::strtol(d.GetDlgItemText(idCopies).c_str(), nullptr, 10);
    if (copies >= 1) setup_.Copies = static_cast<int>(std::min<long>(copies, TPrintDialog::MaxCopies));
    std::string from = d.GetDlgItemText(idFrom), to = d.GetDlgItemText(idTo);
    if (!(setup_.Flags & PD_NOPAGENUMS) && (!from.empty() || !to.empty())) {
        // A blank end of the range takes the document's limit. With MinPage 1 and MaxPage 12, an
        // empty first field and "5" give 1 to 5, while "3" and an empty second field give 3 to 12.
        // Both fields empty means all pages.
        setup_.FromPage = from.empty() ? setup_.MinPage : std::atoi(from.c_str());
        setup_.ToPage = to.empty() ? setup_.MaxPage : std::atoi(to.c_str());
        setup_.Flags |= PD_PAGENUMS;
    } else {
        setup_.Flags &= ~PD_PAGENUMS;
    }
    // Made last, so the context reflects the printer just chosen. MakeDC may store null here while
    // the dialog still returns true, so the caller must check the pointer as well.
    if (dc && (setup_.Flags & PD_RETURNDC)) *dc = MakeDC();
    return true;
}

bool TPrinter::Setup(TWindow* parent) {
    registerDialogs();
    EnsureDevice();
    std::vector<TPrinterEntry> list = Printers();
    TDialog d(parent, "OWL_SETUP_DLG");
    if (!d.Create()) return false;
    d.SetComboItems(idPrinter, deviceNames(list), std::max(0, indexOf(list, setup_.GetDeviceName())));
    // The order of the items matters: index 1 means landscape, both for the preselection here and
    // when the choice is read back below.
    d.SetComboItems(idOrientation, {"Álló"_cp, "Fekvő"_cp}, IsLandscape() ? 1 : 0);
    if (d.Execute() != IDOK) return false;
    takeChosenPrinter(setup_, list, d.GetComboSelection(idPrinter));
    SetOrientation(d.GetComboSelection(idOrientation) == 1 ? TDevMode::Landscape : TDevMode::Portrait);
    return true;
}
