/*
 * Joins the stock module's list connector to a list engine it knows only through two factory
 * functions: the program registers them, and the connector's overrides call them to make the print
 * window and the list. Both pointers are file-wide, so one registration serves every connector.
 */
#include "tervix/modules/keszlet/anyaglistconn.h"

#include "pageout/prnlist.h"
#include "platform/owl/window.h"

namespace {
AnyPrintWindowMaker gMaker = nullptr;
AnyListMaker gListMaker = nullptr;
}  // namespace

void SetAnyPrintWindowMaker(AnyPrintWindowMaker maker, AnyListMaker listMaker) {
    gMaker = maker;
    gListMaker = listMaker;
}
AnyPrintWindowMaker GetAnyPrintWindowMaker() { return gMaker; }

AnyagListConnector* NewAnyagListConnector() { return new AnyagListConnector; }

// Released here because virtual calls made from the base destructor would no longer reach the
// delete overrides below.
AnyagListConnector::~AnyagListConnector() { releaseListAndWindow(); }

TWindow* AnyagListConnector::createPrintWindow(TWindow* window, const char* listPath, const char* listName,
                                               TPrintInfo* info, TModule* module) {
    return gMaker ? gMaker(window, listPath, listName, info, module) : nullptr;
}

// The window is one the maker made.
void AnyagListConnector::deletePrintWindow(TWindow* printWindow) { delete printWindow; }

TPrnList* AnyagListConnector::createList(TWindow* parent, TPrintInfo* info, TWindow* printWindow) {
    return gListMaker ? gListMaker(parent, info, printWindow) : nullptr;
}

void AnyagListConnector::deleteList(TPrnList* list) { delete list; }
