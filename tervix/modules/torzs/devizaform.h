// The currencies "Devizanemek": a code screen keyed by the code the user types, with the exchange
// unit limited to 1, 10, 100 or 1000 and the importance kept between 1 and 100. Deleting a
// currency deletes its exchange rates with it, in one transaction over both databases.
#pragma once
#include "tervix/modules/common/codescreen.h"

class TorzsGuiModule;

class TDevizaForm : public TCodeScreenForm {
public:
    TDevizaForm(TComponent* owner, TorzsGuiModule* module);

protected:
    bool checkRow() override;
    bool confirmMore() override;
    int eraseRow() override;
    // The erase of the currency record inside the delete's transaction.
    virtual int eraseCurrency(RDMDb* systemDb);
};

extern TCodeScreenForm* DevizaForm;

// Front function 1.
bool OpenDevizaForm(TorzsGuiModule* module, void* request);
