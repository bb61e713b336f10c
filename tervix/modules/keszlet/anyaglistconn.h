// The stock module's list connector: the list connector whose print window is the list engine's
// stock print window and whose list object is the engine's list of that window.
#pragma once
#include "tervix/forms/listconnector.h"

class TQueryPrintWindow;

// Makes the stock lists' print window of the list engine; the program sets it at start (the
// engine's library sits above the modules).
using AnyPrintWindowMaker = TQueryPrintWindow* (*)(TWindow* window, const char* folder, const char* section,
                                                   TPrintInfo* info, TModule* module);
void SetAnyPrintWindowMaker(AnyPrintWindowMaker maker);
AnyPrintWindowMaker GetAnyPrintWindowMaker();

class AnyagListConnector : public DBWListConnector {
public:
    ~AnyagListConnector() override;

protected:
    // Null while no maker is set: the run then fails and the dialog shows nothing.
    TWindow* createPrintWindow(TWindow* window, const char* listPath, const char* listName, TPrintInfo* info,
                               TModule* module) override;
    // Deletes only the engine's print windows.
    void deletePrintWindow(TWindow* printWindow) override;
    TPrnList* createList(TWindow* parent, TPrintInfo* info, TWindow* printWindow) override;
    void deleteList(TPrnList* list) override;
};

AnyagListConnector* NewAnyagListConnector();
