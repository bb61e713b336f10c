#include "tervix/lists/anyprintwinmaker.h"

#include <memory>

#include "tervix/lists/anyprintwin.h"
#include "tervix/modules/keszlet/anyaglistconn.h"

namespace {

// A window whose set-up fails is not handed out: the connector then has nothing to run.
TQueryPrintWindow* MakeAnyPrintWindow(TWindow* window, const char* folder, const char* section, TPrintInfo* info,
                                      TModule* module) {
    auto w = std::make_unique<TAnyPrintWindow>(window, folder, section, info, module);
    return w->SetupPrint() ? w.release() : nullptr;
}

}  // namespace

void RegisterAnyPrintWindowMaker() { SetAnyPrintWindowMaker(&MakeAnyPrintWindow); }
