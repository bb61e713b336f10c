// The VAT table "Érvényes ÁFA kulcsok": one row per validity date with its three rates, smallest
// first. A code screen keyed by the validity date; rows are never deleted here.
#pragma once
#include "tervix/modules/common/codescreen.h"

class TorzsGuiModule;

class TAfakulcsForm : public TCodeScreenForm {
public:
    TAfakulcsForm(TComponent* owner, TorzsGuiModule* module);
    // Shows the "not implemented" warning: false.
    bool deleteRec(int& reason) override;

protected:
    void fillNewRow() override;
};

extern TCodeScreenForm* AfakulcsForm;

// Front function 4: the function right of level 16, the form's modes of right kind 16, default
// request mode 16.
bool OpenAfakulcsForm(TorzsGuiModule* module, void* request);
