#include "tervix/lists/anyprintwinmaker.h"

#include <memory>
#include <string>

#include "pageout/printinfo.h"
#include "tervix/lists/anyprintwin.h"
#include "tervix/lists/listcore/listcore.h"
#include "tervix/lists/listcore/printwin.h"
#include "tervix/modules/keszlet/anyaglistconn.h"

namespace {

// A window whose set-up fails is not handed out: the connector then has nothing to run. The
// job's "INITDIALOG" decides whether the print library asks before the run, as with the invoices.
TWindow* MakeAnyPrintWindow(TWindow* window, const char* folder, const char* section, TPrintInfo* info,
                            TModule* module) {
    auto w = std::make_unique<TAnyPrintWindow>(window, folder, section, info, module);
    if (!w->SetupPrint()) return nullptr;
    if (info) {
        std::string file = folder ? folder : "";
        while (!file.empty() && (file.back() == '\\' || file.back() == '/')) file.pop_back();
        TListProfile job(section ? section : "", (file + "/dbwprint.ini").c_str());
        info->InitialStatus(job.GetInt("INITDIALOG", 0) != 0);
    }
    return w.release();
}

// The list job of one of the stock print windows; none over another window.
TPrnList* MakeAnyList(TWindow* parent, TPrintInfo* info, TWindow* printWindow) {
    auto* window = dynamic_cast<TQueryPrintWindow*>(printWindow);
    return window ? new TList(parent, info, window) : nullptr;
}

}  // namespace

void RegisterAnyPrintWindowMaker() { SetAnyPrintWindowMaker(&MakeAnyPrintWindow, &MakeAnyList); }
