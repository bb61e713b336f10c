// The own company window "Saját cég": the installation's own company (company 1 of the system
// database) with its names, address parts, tax numbers, bank and account, licence numbers and GLN.
// The postal-code field finds the town; the only company cannot be deleted.
#pragma once
#include "platform/vcl/dbctrls.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/stdctrls.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/forms/qzbaseform.h"

class FelugyeletGuiModule;
class GridCustomizer;
class IrszamFldSearch;
class TDBWBankCDS;
class TDBWCegCDS;
class TDBWIrszamCDS;
class TFelugyeletDMod;
class TQzDBEdit;

class TCegForm : public TDialogForm {
public:
    TCegForm(TComponent* owner, FelugyeletGuiModule* module);
    ~TCegForm() override;

    // Before the first show the request is kept; mode 1 changes nothing, mode 4 starts a new
    // company, any other mode reads the current company again. True.
    bool ApplyRequest(DKYOperationParam* request);

    void initForm() override;
    bool commitRec(int& reason) override;
    bool newRec() override;
    bool deleteRec(int& reason) override;
    bool refreshRec(int mode) override;
    bool browseRec(int) override { return true; }
    void listDataChange(TObject* sender, TField* field);

    TGroupBox* grpCeg;
    TQzDBEdit *edNev, *edHosszunev, *edIrszam, *edVaros, *edKerulet, *edUtca, *edKozttipus, *edHazszam, *edEpulet,
        *edLepcsohaz, *edEmelet, *edAjto, *edOrszagkod, *edOrszagnev, *edAdoszam, *edEUAdoszam, *edCsopadoszam,
        *edTBTorzsszam, *edBankszla1, *edBankszla2, *edBankszla3, *edJovedekiszam, *edMukodesieng, *edMukodesinyilv,
        *edGln, *edEv;
    TLabel* labJovedekiszam;
    TLabel* labEv;
    TLabel* labStatusz;
    TDBLookupComboBox* cbBank;
    TDBLookupComboBox* cbStatusz;
    TDBLookupComboBox* irszamDropDown;
    TDBGrid* grid;

    TDBWCegCDS* list = nullptr;
    TDataSource* listSource = nullptr;
    TDBWCegCDS* edit = nullptr;
    TDataSource* editSource = nullptr;
    TDBWBankCDS* bankList = nullptr;
    TDataSource* bankSource = nullptr;
    TDBWBankCDS* bankNames = nullptr;
    TDBWIrszamCDS* irszamList = nullptr;
    TDataSource* irszamSource = nullptr;
    IrszamFldSearch* irszamSearch = nullptr;
    int currentId = 1;
    int listStatus_ = 0;   // the last list's read: a failure is no empty list

private:
    void readCompany();
    void startNew();
    FelugyeletGuiModule* module_;
    TFelugyeletDMod* dmod_;
    DKYOperationParam request_;
    GridCustomizer* customizer_ = nullptr;
};

extern TCegForm* CegForm;
