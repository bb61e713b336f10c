// "Kiegyenlítések keresése" (finance front function 27): the settlements of one invoice pad found
// by item number (the last 50 by default), document number, issue date or customer code; the
// chosen settlement opens in the invoice settlement form, or is handed back to a chooser's caller.
#pragma once
#include <memory>

#include "tervix/db/datasets/penzugy/kiegyenlitescds.h"
#include "tervix/forms/qzbaseform.h"
#include "tervix/modules/penzugy/kiegyenlitesparams.h"

class GridCustomizer;
class PenzugyGuiModule;
class TDBGrid;
class TDBLookupComboBox;
class TDBWBizonylatfejCDS;
class TDBWGyujtokodCDS;
class TDBWSzamlaallomanyCDS;
class TPopupMenu;
class TQzDBEdit;
class TDropdownButton;
class TShellDMod;

// The found settlements with the customer's name.
class TKiegyenlitesTalalatCDS : public TDBWKiegyenlitesCDS {
public:
    explicit TKiegyenlitesTalalatCDS(TComponent* owner);
    int fieldCount() const override { return TDBWKiegyenlitesCDS::fieldCount() + 1; }
    TStringField* VevonevFld;
};

class TKiegyenlitesKeresesForm : public TDialogForm {
public:
    TKiegyenlitesKeresesForm(TComponent* owner, TKiegyenlitesKeresesForm** global, PenzugyGuiModule* module);
    ~TKiegyenlitesKeresesForm() override;

    // The search of the request (mode 1 changes nothing); true.
    bool applyRequest(const KiegyenlitesKeresesFuncParams* request);
    void initForm() override;
    bool newRec() override;
    bool deleteRec(int& reason) override { return false; }
    bool refreshRec(int mode) override;
    bool browseRec(int argument) override;

    // The current row into the request; false (and the request reset) for an empty list.
    bool takeChoice(KiegyenlitesKeresesFuncParams* request) const;
    // Enter in a criteria edit: the other three cleared, then the search by its key.
    void criteriaEnter(TQzDBEdit* edit);
    // "&Utolsó tételek": the last 50 settlements of the chosen pad.
    void lastItems();
    // "Kiválasztás" and the double click.
    void select();
    void viewInvoice();
    void browsePartner();
    // "XLS export": the found settlements into a spreadsheet the user names, offered to open;
    // nothing for an empty list.
    void exportXls();

    TKiegyenlitesTalalatCDS* talalatok = nullptr;
    TDataSource* talalatSource = nullptr;
    TDBWSzamlaallomanyCDS* tombok = nullptr;
    TDBWBizonylatfejCDS* feltetel = nullptr;
    TDataSource* feltetelSource = nullptr;
    TDBWGyujtokodCDS* vevok = nullptr;
    TDBLookupComboBox* cbAllomany = nullptr;
    TQzDBEdit* edTetelszam = nullptr;
    TQzDBEdit* edSzamlaszam = nullptr;
    TQzDBEdit* edKiallitva = nullptr;
    TQzDBEdit* edPartner = nullptr;
    TButton* btnValaszt = nullptr;
    TButton* btnElvet = nullptr;
    // "Egyéb": the drop-down of the pop-up menu, its face "&Utolsó tételek".
    TDropdownButton* dropFunc = nullptr;
    TButton* btnFunc = nullptr;
    TDBGrid* grid = nullptr;
    TPopupMenu* popup = nullptr;
    KiegyenlitesKeresesFuncParams kept;
    int sortKey = 30;

private:
    TShellDMod* dmod() const;
    void openSettlement(int mode);

    PenzugyGuiModule* module_;
    std::unique_ptr<GridCustomizer> customizer_;
};

extern TKiegyenlitesKeresesForm* KiegyenlitesKeresesForm;

// Front function 27.
bool OpenKiegyenlitesKereses(PenzugyGuiModule* module, void* request);
