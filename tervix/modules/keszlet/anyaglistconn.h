// The stock module's list connector: the list connector whose print window is the list engine's
// stock print window and whose list object is the engine's list of that window.
#pragma once
#include "tervix/forms/listconnector.h"

// The list engine's side of the connector: its stock print window and the list job over such a
// window. The program sets both at start (the engine's library sits above the modules).
using AnyPrintWindowMaker = TWindow* (*)(TWindow* window, const char* folder, const char* section, TPrintInfo* info,
                                         TModule* module);
using AnyListMaker = TPrnList* (*)(TWindow* parent, TPrintInfo* info, TWindow* printWindow);
void SetAnyPrintWindowMaker(AnyPrintWindowMaker maker, AnyListMaker listMaker);
AnyPrintWindowMaker GetAnyPrintWindowMaker();

class AnyagListConnector : public DBWListConnector {
public:
    ~AnyagListConnector() override;

protected:
    // Null while no maker is set: the run then fails and the dialog shows nothing.
    TWindow* createPrintWindow(TWindow* window, const char* listPath, const char* listName, TPrintInfo* info,
                               TModule* module) override;
    void deletePrintWindow(TWindow* printWindow) override;
    // Null while no maker is set, or when the window is none of the engine's.
    TPrnList* createList(TWindow* parent, TPrintInfo* info, TWindow* printWindow) override;
    void deleteList(TPrnList* list) override;
};

AnyagListConnector* NewAnyagListConnector();
