// The invoice module's list connector: its print window is the invoice lists' print window,
// set up from the job's hand-over section when it is made, and its list job the invoice list,
// whose query is the one of the job's list code. The library that holds it registers its maker
// for module 6 when it is loaded (MakeListConnector(6)).
#pragma once
#include "tervix/forms/listconnector.h"

class SzamlaListConnector : public DBWListConnector {
public:
    ~SzamlaListConnector() override;

protected:
    TWindow* createPrintWindow(TWindow* window, const char* listPath, const char* listName, TPrintInfo* info,
                               TModule* module) override;
    // Deletes only a print window of the invoice lists.
    void deletePrintWindow(TWindow* printWindow) override;
    TPrnList* createList(TWindow* parent, TPrintInfo* info, TWindow* printWindow) override;
    void deleteList(TPrnList* list) override;
};

// The module number under which the invoice connector is registered.
inline constexpr int kSzamlaListModule = 6;
// Registers the maker again (the registration also runs when the library is loaded).
void RegisterSzamlaListConnector();
