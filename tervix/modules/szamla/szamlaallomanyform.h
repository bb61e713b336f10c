// The pads window: the pads of one kind (invoices, delivery notes or other documents) in a grid
// above the detail of the current pad, its finance register (invoice pads) and its standing
// note. A new or changed pad is written with its register and note in one transaction.
#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "platform/vcl/dbctrls.h"
#include "platform/vcl/dbgrids.h"
#include "tervix/db/engine/dbwriters.h"
#include "tervix/modules/szamla/szamlafront.h"
#include "tervix/modules/szamla/szamlaformkit.h"

class FkvszamFldSearch;
class GridCustomizer;
class TBlobSegmentCDS;
class TDBWAfatipusCDS;
class TDBWArformaCDS;
class TDBWBankCDS;
class TDBWBizadatbazisCDS;
class TDBWDevizaCDS;
class TDBWFkvszamlaCDS;
class TDBWNyomtatasimodCDS;
class TDBWRaktarCDS;
class TDBWSzamlaallomanyCDS;
class TNevCDS;
class TSpeedButton;

class TSzamlaAllomanyForm : public TSzamlaDialogForm {
public:
    // Validation results.
    enum { kOk = 0, kIncorrect = 1, kMandatory = 2, kSameSign = 3, kFixedFields = 4, kAskNumberForm = 5 };

    TSzamlaAllomanyForm(TComponent* owner, TSzamlaAllomanyForm** cell, SzamlaGuiFront* front, int windowKind);
    ~TSzamlaAllomanyForm() override;

    void initForm() override;
    bool commitRec(int& reason) override;
    bool newRec() override;
    bool deleteRec(int& reason) override;
    bool refreshRec(int mode) override;
    bool browseRec(int argument) override;

    // Before the first show the request is only kept; afterwards mode 4 starts a new pad, any
    // other mode but 1 reloads the list.
    bool applyRequest(const SzamlaallomanyKeresesFuncParams& request);
    void listRowChanged();
    // The sign a new pad gets: a letter by the window kind and type, then the pad code.
    AnsiString defaultSign() const;
    // The validation of the detail row: a code and the two texts of its message.
    int validate(AnsiString& text, AnsiString& detail);
    // The ledger-account selection for the customer account (sender: its label or edits) or the
    // revenue account (any other sender); a chosen account goes into the pad and its name row.
    void chooseLedgerAccount(TObject* sender);

    int windowKind;
    int padKind;
    bool withType;
    bool dbEditor, stockPosting, manyWarehouses;
    int rememberedKind = 0, rememberedCode = 0;
    int listStatus_ = 0;   // the last list's read: a failure is no empty list
    int sortKey = 15023;
    SzamlaallomanyKeresesFuncParams request;

    TDBWSzamlaallomanyCDS* list;
    TDBWSzamlaallomanyCDS* detail;
    TDBWSzamlaallomanyCDS* filterRow;
    TDataSource* listSource;
    TDataSource* detailSource;
    TDataSource* filterSource;
    TNevCDS* padTypes;
    TNevCDS* filterTypes;
    TNevCDS* roundings;
    TNevCDS* numberForms;
    TDBWAfatipusCDS* vatTypes;
    TDBWBankCDS* banks;
    TDBWNyomtatasimodCDS* invoiceTypes;
    TDBWRaktarCDS* warehouses;
    TDBWBizadatbazisCDS* customerRegisters;
    TDBWBizadatbazisCDS* cashRegisters;
    TDBWArformaCDS* priceForms;
    TDBWDevizaCDS* currencies;
    std::unique_ptr<TBlobSegmentCDS> note;
    TDataSource* noteSource;
    // The ledger accounts: a one-row name row each (shown in the name edit), the list the search
    // fields fill, their drop-downs and the search fields over the number edits.
    TDBWFkvszamlaCDS* vevoNameRow;
    TDBWFkvszamlaCDS* tetelNameRow;
    TDBWFkvszamlaCDS* vevoAccounts;
    TDBWFkvszamlaCDS* tetelAccounts;
    TDataSource* vevoNameSource;
    TDataSource* tetelNameSource;
    TDBLookupComboBox* cbVevofkvszamList;
    TDBLookupComboBox* cbTetelfkvszamList;
    std::unique_ptr<FkvszamFldSearch> vevoSearch;
    std::unique_ptr<FkvszamFldSearch> tetelSearch;

    TDBGrid* grid;
    std::unique_ptr<GridCustomizer> customizer;
    TGroupBox* grpSzuro;
    TPanel* panFilter;
    TDBLookupComboBox* cbTombtipusFilter;
    TGroupBox* grpJellemzok;
    TDBEdit* edNev;
    TDBEdit* edElotag;
    TDBEdit* edKezdosorszam;
    TDBEdit* edIdoszak;
    TLabel* labTombtipus;
    TDBLookupComboBox* cbTombtipus;
    TDBLookupComboBox* cbSzamlaszamforma;
    TDBLookupComboBox* cbMennyTizedes;
    TDBLookupComboBox* cbArforma;
    TDBLookupComboBox* cbDeviza;
    TLabel* labBank;
    TDBLookupComboBox* cbBank;
    TLabel* labBankszamla;
    TDBEdit* edBankszamla;
    TShape* shpBank;
    TDBLookupComboBox* cbNyomtmod;
    TDBLookupComboBox* cbNyomtmod2;
    TDBCheckBox* chkKerekNetto;
    TDBCheckBox* chkKerekAFA;
    TDBCheckBox* chkKerekOsszeg;
    TDBCheckBox* chkDevizaAFA;
    TDBCheckBox* chkFolyamatos;
    TDBCheckBox* chkNyomtatas;
    TDBCheckBox* chkESzamla;
    TDBCheckBox* chkOsszesitendo;
    TDBCheckBox* chkRaktkonyv;
    TDBCheckBox* chkBlokknyomtatas;
    TDBCheckBox* chkKiegyenlites;
    TDBCheckBox* chkDevizas;
    TGroupBox* grpPenzugy;
    TLabel* labVevofkvszam;
    TDBEdit* edVevofkvszam;
    TDBEdit* edVevofkvszamNev;
    TLabel* labTetelfkvszam;
    TDBEdit* edTetelfkvszam;
    TDBEdit* edTetelfkvszamNev;
    TDBLookupComboBox* cbVevo;
    TDBLookupComboBox* cbPenztar;
    TDBLookupComboBox* cbAfatipus;
    TGroupBox* grpRaktar;
    TDBLookupComboBox* cbRaktar;
    TGroupBox* grpMegj;
    TDBMemo* edMegj;
    TButton* btnSzamlatorles;

private:
    void buildControls();
    // Stacks the visible rows and check boxes of the detail group without gaps.
    void compactDetail();
    std::vector<std::pair<TLabel*, TControl*>> rows_;
    std::vector<TControl*> checks_;
    void setupGrid();
    void loadLists();
    // The highest pad code of the kind + 1 (1 for none or a failed read).
    int nextCode();
    void startNew();
    void reload();
    void currencyRule();
    void warehouseRule();
    void detailFieldChanged(TField* field);
    bool save(int& reason);
    void setupLedgerSearch();
    // Empties both name rows (each keeps its one row).
    void clearLedgerNames();
    // The search fields look the names of the pad's two accounts up.
    void lookupLedgerNames();
    RDMDb* ledgerDb_ = nullptr;
    DbRef ledgerRef_{&ledgerDb_};
    bool initDone_ = false;
    bool handling_ = false;
};

extern TSzamlaAllomanyForm* SzamlaAllomanyForm;
extern TSzamlaAllomanyForm* SzallitoAllomanyForm;
extern TSzamlaAllomanyForm* EgyebAllomanyForm;
