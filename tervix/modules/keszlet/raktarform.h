// The warehouses "Raktárak": a code screen whose codes stay below 40960, with the number of
// postings of each warehouse; a warehouse is deleted only while it has no postings, together
// with its selling prices, in one transaction. With the switch `TobbRaktar` off the screen shows
// warehouse 1 alone and neither adds nor deletes.
#pragma once
#include "platform/vcl/dbctrls.h"
#include "platform/vcl/stdctrls.h"
#include "tervix/modules/common/codescreen.h"

class KeszletGuiModule;
class TNevCDS;

class TRaktarForm : public TCodeScreenForm {
public:
    TRaktarForm(TComponent* owner, KeszletGuiModule* module);
    void initForm() override;
    bool newRec() override;
    bool deleteRec(int& reason) override;

    // The precisions of quantities and of the registered price (from the rounding list) and the
    // round item value.
    TDBLookupComboBox* cbPontossag;
    TDBLookupComboBox* cbNyilvarPrec;
    TDBCheckBox* chkKerekertek;
    // Shown with the switch `FokonyviKonyveles`; carries no data.
    TCheckBox* chkErtekkonyveles;
    // Shown with the switch `ArNyilvantartasimod`; they carry no data.
    TLabel* labArforma;
    TComboBox* cbArforma;
    TCheckBox* chkDevizas;
    TLabel* labDeviza;
    TComboBox* cbDevizanem;

protected:
    void fillNewRow() override;
    bool beforeCheck() override;
    void afterLoad() override;
    int writeRow(int mode) override;
    int eraseRow() override;
    // The erase of the warehouse record inside the delete's transaction.
    virtual int eraseWarehouse(RDMDb* stockDb, int32_t code);

private:
    int nextCode();
    bool several_;
    int defaultDecimals_ = 2;
    TNevCDS* kerekitesek_ = nullptr;
    TDataSource* kerekitesSource_ = nullptr;
};

extern TCodeScreenForm* RaktarForm;

// Front function 2: the switch `RaktariKonyveles`, the function right (level 8, module 7, the
// stock company), no select mode.
bool OpenRaktarForm(KeszletGuiModule* module, void* request);
