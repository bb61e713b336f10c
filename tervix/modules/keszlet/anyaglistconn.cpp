#include "tervix/modules/keszlet/anyaglistconn.h"

#include "tervix/lists/listcore/printwin.h"

namespace {
AnyPrintWindowMaker gMaker = nullptr;
}  // namespace

void SetAnyPrintWindowMaker(AnyPrintWindowMaker maker) { gMaker = maker; }
AnyPrintWindowMaker GetAnyPrintWindowMaker() { return gMaker; }

AnyagListConnector* NewAnyagListConnector() { return new AnyagListConnector; }

AnyagListConnector::~AnyagListConnector() { releaseListAndWindow(); }

TWindow* AnyagListConnector::createPrintWindow(TWindow* window, const char* listPath, const char* listName,
                                               TPrintInfo* info, TModule* module) {
    return gMaker ? gMaker(window, listPath, listName, info, module) : nullptr;
}

void AnyagListConnector::deletePrintWindow(TWindow* printWindow) {
    if (auto* w = dynamic_cast<TQueryPrintWindow*>(printWindow)) delete w;
}

TPrnList* AnyagListConnector::createList(TWindow* parent, TPrintInfo* info, TWindow* printWindow) {
    auto* window = dynamic_cast<TQueryPrintWindow*>(printWindow);
    return window ? new TList(parent, info, window) : nullptr;
}

void AnyagListConnector::deleteList(TPrnList* list) { delete list; }
