// "Raktári könyvelés": the stock-posting editor. One stock document (a head and its lines) of
// one warehouse is entered, shown, copied, reversed, built from an invoice or a delivery note and
// saved through the stock operations object. Lines are typed into a one-row edit line and enter
// the document with F11 (new) or Enter (modify); each line is filled from the product's stock
// record and price form, its values rounded to the warehouse's decimals and checked against the
// free stock before it is taken.
#pragma once
#include <memory>

#include "platform/vcl/dbctrls.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/stdctrls.h"
#include "tervix/db/datasets/anyag/anyagbizcds.h"
#include "tervix/db/datasets/anyag/cikkarformacds.h"
#include "tervix/db/datasets/anyag/cikknevcds.h"
#include "tervix/db/datasets/anyag/kodtablacds.h"
#include "tervix/db/datasets/anyag/raktarcds.h"
#include "tervix/db/datasets/param/arformacds.h"
#include "tervix/db/engine/dbwriters.h"
#include "tervix/forms/qzbaseform.h"
#include "tervix/modules/keszlet/keszletparams.h"
#include "tervix/services/DBWAnyag.h"

class AruBrowser;
class AruFldSearch;
class DatafieldSearch;
class GridCustomizer;
class GyujtokodFldSearch;
class PartnerFldSearch;
class TDBLookupComboBox;
class TDBWGyujtokodCDS;
class TDBWPartnerCDS;
class TDBWRaktariaruCDS;
class GyujtokodBrowser;
class KeszletGuiModule;
class PartnerBrowser;
class TDropdownButton;
class TQzDBEdit;
class TShellDMod;

class TRaktarikonyvKeszitesForm : public TDialogForm {
public:
    TRaktarikonyvKeszitesForm(TComponent* owner, TRaktarikonyvKeszitesForm** global, KeszletGuiModule* module);
    ~TRaktarikonyvKeszitesForm() override;

    // Item-line operations.
    enum LineOp { loNew = 1, loModify = 2, loCancel = 3, loDelete = 4 };

    void initForm() override;
    // Activated again (after another window changed master data): the lookup lists are read anew.
    void activated() override;
    void reloadMovementTypes();
    bool listsRead_ = false;
    bool commitRec(int& reason) override;
    bool newRec() override;
    bool deleteRec(int& reason) override;
    bool refreshRec(int mode) override;
    bool navigateRec(int operation) override;
    bool browseRec(int argument) override;

    // True when the form took the request (before the first show it is only kept).
    bool applyRequest(RaktariKonyvKeszitesFuncParams* request);
    // Reads a document into the head and the lines; false when the read fails.
    bool readDocument(AnyagfejKulcs key, int direction = 0);
    // Sets a new document up for the warehouse: the proposed number and its decimals.
    void setupWarehouse(int32_t warehouse);
    // Builds the head and the lines from the request's source; the build's result.
    int buildFromSource(const RaktariKonyvKeszitesFuncParams& request);

    // Movement type chosen (userClick: by the user, so lines may be emptied).
    void movementTypeChanged(bool userClick);
    void warehouseClicked();
    // The four item-line operations; false when the edit line was refused.
    bool lineOperation(int op);
    void clearEditLine();
    void fillFromArticle();
    void lookupPartner();
    void convertGrossPrice();
    void recalcLines(TDBWAnyaglabCDS* lines);
    void recalcTotals();
    bool checkEditLine();
    // The texts of a check finding; `error` false shows them as a warning.
    void showCheckResult(int code, TDBWAnyaglabCDS* lines, int line, double stock, bool error = true);
    bool checkDocument();
    bool requireCleanDocument();

    // The "Egyéb" entries.
    void copyEarlier(int sourceKind);
    void copyCurrent(int sourceKind);
    // a new document of the current warehouse built from the given posting
    void buildFrom(int32_t raktarkod, int32_t tetelszam, int sourceKind);
    void invoiceDocument(int padKind);
    void postInvoice(int padKind);
    void openLinkedInvoice();
    void openPartner();
    void openProduct();
    // "Nyomtatás": the stored document's voucher on the printer.
    void printDocument();
    // The posting search (from the number or the document-number field).
    void openPostingSearch(bool byDocumentNumber);

    // The article lookup and the two collector lookups (browse key or link label).
    void browseArticle(TObject* sender);
    void browseCollector(TObject* sender, int which);
    void browsePartner(TObject* sender);
    // Identifier mode 1 item code, 2 barcode, 3 identifier.
    void setIdentifierMode(int mode);

    // The form's state.
    AnyagfejKulcs currentKey{};
    AnyagfejKulcs cancelledKey{};
    int previousMovementType = 0;
    int quantityDecimals = 2, priceDecimals = 2, valueDecimals = 2;
    int identifierMode = 1;
    int stockMode = 1;         // 7.4
    int collectorType1 = 2000, collectorType2 = 2001;
    int defaultValueDecimals = 2;  // 6.11
    bool modifyAllowed = false;    // 7.5
    int stockDecimals = 2;         // 1.4
    bool partnerRequired = false;  // 7.6
    int grossDecimals = 2;         // 1.2
    bool noServices = false;       // 7.7
    bool lastPurchasePrice = false;  // 7.8
    bool dbEditor = false;
    bool several = false;
    int lastBuildResult = 0;
    RaktariKonyvKeszitesFuncParams request;

    TDBWRaktarCDS* raktarak;
    TDataSource* raktarSource;
    TDBWMozgasnemCDS* mozgasnemek;
    TDataSource* mozgasnemSource;
    TDBWArformaCDS* arformak;
    TDBWCikkarformaCDS* cikkarformak;
    TDataSource* cikkarformaSource;
    TDBWAnyagfejCDS* fej;
    TDataSource* fejSource;
    TDBWAnyaglabCDS* tetelek;
    TDataSource* tetelSource;
    TDBWAnyaglabCDS* tetel;  // the edit line
    TDataSource* editSource;
    TCikknevCDS* cikknevek;

    TGroupBox* grpHead;
    TDBLookupComboBox* cbRaktar;
    TLabel* labTetelszam;
    TQzDBEdit* edTetelszam;
    TDBLookupComboBox* cbMozgasnem;
    TLabel* labBizonylatszam;
    TQzDBEdit* edBizonylatszam;
    TQzDBEdit* edDatum;
    TQzDBEdit* edSzoveg;
    TLabel* labPartnerkod;
    TQzDBEdit* edPartnerkod;
    TLabel* labPartnernev;
    TQzDBEdit* edPartnernev;
    TDBCheckBox* chkErvenytelenitve;
    TEdit* edSzallitoszam;
    TQzDBEdit* edErtek;
    TQzDBEdit* edEladasiertek;
    TLabel* labKod;
    TQzDBEdit* edCikkszam;
    TLabel* labCikknev;
    TQzDBEdit* edCikknev;
    TQzDBEdit* edMenny;
    TQzDBEdit* edEgyseg;
    TQzDBEdit* edNyilvar;
    TQzDBEdit* edSorertek;
    TDBLookupComboBox* cbArforma;
    TQzDBEdit* edEladasiar;
    TLabel* labGyujto1;
    TQzDBEdit* edGyujto1;
    TLabel* labGyujto2;
    TQzDBEdit* edGyujto2;
    TLabel* labCikkszam;
    TLabel* labVonalkod;
    TLabel* labAzonosito;
    TButton* btnTetelsorAdd;
    TButton* btnTetelsorUpdate;
    TButton* btnTetelsorCancel;
    TButton* btnTetelsorDel;
    TDBGrid* grid;
    TButton* btnPartner;
    TButton* btnAru;
    TButton* btnEgyeb;
    TButton* btnNyomtatas;
    TButton* btnTetelsorok;
    TPopupMenu* popupEgyeb;
    TPopupMenu* popupGrid;
    TPopupMenu* popupAzonosito;

private:
    TShellDMod* dmod() const;
    int rightsCompany() const;
    void buildControls();
    void buildEgyeb();
    void readParameters();
    void takeWarehouseDecimals(int32_t warehouse);
    bool locateWarehouse(int32_t warehouse);
    bool locateMovementType(int32_t type);
    void emptyDocument();
    void fillUnits();
    void copyRowToEditLine();
    void editKey(TObject* sender, WORD& key, TShiftState shift);
    // The drop-down field searches of the article, the partner and the two collector codes (Down
    // in their edits), over the data module's services reached at each use.
    void setupFieldSearches();
    void bindFieldSearches();
    void setNewHead(const RaktariKonyvKeszitesFuncParams& r);
    int saveModified(AnyagfejKulcs& key);

    KeszletGuiModule* module_;
    std::unique_ptr<GridCustomizer> customizer_;
    std::unique_ptr<AruBrowser> aruBrowser_;
    std::unique_ptr<GyujtokodBrowser> gyujto1Browser_, gyujto2Browser_;
    std::unique_ptr<PartnerBrowser> partnerBrowser_;

public:
    // The field searches' lists and hidden drop-downs.
    TDBWRaktariaruCDS* cikkek = nullptr;
    TDBWPartnerCDS* partnerek = nullptr;
    TDBWGyujtokodCDS* gyujtokodok[2] = {};
    TDBLookupComboBox *cbCikkList = nullptr, *cbPartnerList = nullptr, *cbGyujto1List = nullptr,
                      *cbGyujto2List = nullptr;
    std::unique_ptr<AruFldSearch> aruSearch_;
    std::unique_ptr<PartnerFldSearch> partnerSearch_;
    std::unique_ptr<GyujtokodFldSearch> gyujto1Search_, gyujto2Search_;

private:
    RDMDb* partnerDb_ = nullptr;
    RDMDb* paramDb_ = nullptr;
    DbRef partnerRef_{&partnerDb_};
    DbRef paramRef_{&paramDb_};
    bool suspendScroll_ = false;
    int readDirection_ = 0;
};

extern TRaktarikonyvKeszitesForm* RaktarikonyvKeszitesForm;

// Front function 1: the feature check, the right for a new document without a request, a
// private modal form for a select request, else the module's window with the request (or a new
// receipt in the first warehouse).
bool OpenRaktarikonyvKeszites(KeszletGuiModule* module, void* request);
