#include "tervix/forms/listconn/szamlalistconnector.h"

#include <memory>

#include "tervix/lists/szlalst/printwindow.h"

SzamlaListConnector::~SzamlaListConnector() { releaseListAndWindow(); }

TWindow* SzamlaListConnector::createPrintWindow(TWindow*, const char* listPath, const char* listName, TPrintInfo* info,
                                                TModule* module) {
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
}

namespace {
const bool kRegistered = (RegisterSzamlaListConnector(), true);
}  // namespace
