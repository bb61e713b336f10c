// The invoice module's list connector as the tests run it: the invoice print window is set up
// when it is made, as the module does, and its list job runs the window's query.
#pragma once
#include <memory>

#include "tervix/forms/listconnector.h"
#include "tervix/lists/szlalst/printwindow.h"

namespace listtest {

class InvoiceConnector : public DBWListConnector {
public:
    ~InvoiceConnector() override { releaseListAndWindow(); }

protected:
    TWindow* createPrintWindow(TWindow* window, const char* path, const char* name, TPrintInfo* info,
                               TModule* module) override {
        auto w = std::make_unique<TPrintWindow>(window, path, name, info, module);
        return w->SetupPrint() ? w.release() : nullptr;
    }
    void deletePrintWindow(TWindow* w) override { delete w; }
    TPrnList* createList(TWindow* parent, TPrintInfo* info, TWindow* w) override {
        return new TSzamlaList(parent, info, static_cast<TPrintWindow*>(w));
    }
    void deleteList(TPrnList* l) override { delete l; }
};

}  // namespace listtest
