// "Eladási árak számítása" (front function 20): the selection of products of one warehouse (a
// product-code range or a code mask, a product group, a price form) whose sale prices are
// computed from the price rules or deleted in one run of the stock service; the run's counts are
// shown in the result grid.
#pragma once
#include <memory>

#include "tervix/db/engine/dkysession.h"
#include "tervix/forms/qzbaseform.h"

class AruBrowser;
class GridCustomizer;
class TClientDataSet;
class TDBGrid;
class TDBLookupComboBox;
class TDBWArformaCDS;
class TDBWCikkcsoportCDS;
class TDBWRaktarCDS;
class TMaskEdit;
class TQzDBEdit;
class TRadioGroup;
class TorzsGuiModule;

// The request of the window, fields in the order of the window's parameter record.
struct ArgeneralasFuncParams : DKYOperationParam {
    ArgeneralasFuncParams() { ArgeneralasFuncParams::reset(); }
    void reset() override;
    int kulcs;
    int raktar;
    char cikktol[17];
    char cikkig[17];
    char maszk[17];
    char ures;    // the blank character of the mask
    int szures;   // 1 code range, 3 mask
    int cikkcsoport;  // 0 every group
    int arforma;      // 0 every price form
};

class TArgeneralasForm : public TDialogForm {
public:
    TArgeneralasForm(TComponent* owner, TArgeneralasForm** global, TorzsGuiModule* module);
    ~TArgeneralasForm() override;

    bool applyRequest(const ArgeneralasFuncParams* request);
    void initForm() override;
    bool commitRec(int& reason) override { return false; }
    bool newRec() override { return false; }
    bool deleteRec(int& reason) override { return false; }
    bool refreshRec(int) override { return false; }
    bool navigateRec(int) override { return true; }
    bool browseRec(int argument) override;

    // "Árak kiszámítása" and "Árak törlése", told apart by the sender.
    void btnClick(TObject* sender);
    // The range or the mask chosen in the switch.
    void radSzuresClick();
    // The product lookup of the "from" or "to" code, asked by the control.
    void browseProduct(TObject* control);

    TClientDataSet* params = nullptr;
    TDataSource* paramsSource = nullptr;
    TClientDataSet* result = nullptr;
    TDataSource* resultSource = nullptr;
    TDBWRaktarCDS* raktarak = nullptr;
    TDBWCikkcsoportCDS* cikkcsoportok = nullptr;
    TDBWArformaCDS* arformak = nullptr;
    TDBLookupComboBox* cbRaktar = nullptr;
    TDBLookupComboBox* cbCikkcsoport = nullptr;
    TDBLookupComboBox* cbArforma = nullptr;
    TRadioGroup* radSzures = nullptr;
    TQzDBEdit* edCikkszamtol = nullptr;
    TQzDBEdit* edCikkszamtolNev = nullptr;
    TQzDBEdit* edCikkszamig = nullptr;
    TQzDBEdit* edCikkszamigNev = nullptr;
    TLabel* labCikktol = nullptr;
    TLabel* labCikkig = nullptr;
    TMaskEdit* edSzuro = nullptr;
    TButton* btnSzamitas = nullptr;
    TButton* btnTorles = nullptr;
    TDBGrid* grid = nullptr;
    ArgeneralasFuncParams working;

private:
    void fillLists();
    void setKind(int kind);
    AnsiString text(const char* key) const;

    TorzsGuiModule* torzs_;
    std::unique_ptr<GridCustomizer> customizer_;
    std::unique_ptr<AruBrowser> fromBrowser_, toBrowser_;
};

extern TArgeneralasForm* ArgeneralasForm;

// Front function 20.
bool OpenArgeneralasForm(TorzsGuiModule* module, void* request);
