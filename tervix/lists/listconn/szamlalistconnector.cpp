#include "tervix/lists/listconn/szamlalistconnector.h"

#include <exception>
#include <memory>

#include "optbase/optset.h"
#include "platform/sys/files.h"
#include "tervix/lists/modulquery.h"
#include "tervix/lists/szlalst/printwindow.h"

SzamlaListConnector::~SzamlaListConnector() { releaseListAndWindow(); }

TWindow* SzamlaListConnector::createPrintWindow(TWindow*, const char* listPath, const char* listName, TPrintInfo* info,
                                                TModule* module) {
    // The list side finds the company databases below the database root; while it names no
    // folder of this machine (unset, or still the built-in default), it is the data root the
    // print window takes its forms from.
    const char* dbRoot = GetOPTSETString(7, nullptr);
    if (!dbRoot || !*dbRoot || !sys::DirectoryExists(dbRoot)) {
        try {
            SetOPTSETString(7, sys::IncludeTrailingPathDelimiter(sys::DataRoot()).c_str());
        } catch (const std::exception&) {
            // No data root: the queries report the databases they cannot open.
        }
    }
    // A job whose section cannot be served (no section, another module, an unknown list code)
    // was reported by the window's set-up; no window runs it.
    auto w = std::make_unique<TPrintWindow>(nullptr, listPath, listName, info, module);
    return w->SetupPrint() ? w.release() : nullptr;
}

void SzamlaListConnector::deletePrintWindow(TWindow* printWindow) {
    if (auto* w = dynamic_cast<TPrintWindow*>(printWindow)) delete w;
}

TPrnList* SzamlaListConnector::createList(TWindow* parent, TPrintInfo* info, TWindow* printWindow) {
    return new TSzamlaList(parent, info, dynamic_cast<TPrintWindow*>(printWindow));
}

void SzamlaListConnector::deleteList(TPrnList* list) { delete list; }

void RegisterSzamlaListConnector() {
    RegisterListConnectorMaker(kSzamlaListModule, []() -> DBWListConnector* { return new SzamlaListConnector; });
    RegisterListSideRelease(kSzamlaListModule, &ReleaseKeptListTask);
}

namespace {
const bool kRegistered = (RegisterSzamlaListConnector(), true);
}  // namespace
