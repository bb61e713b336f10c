// "Termékek": the product master form. The upper half searches the products of a warehouse by
// code, name or barcode (narrowed by group and type) into a list of at most 50 rows unless all
// are asked for; the lower half edits the product under the list cursor: its base data, the
// warehouse record and one sale price per price form in the chosen warehouse, free
// characteristics, the three attachment links, the barcode and the description. A save writes
// the product, its own data and its warehouse values in one transaction. Other modules' forms
// open the form privately in select mode to pick a product code.
#pragma once
#include <memory>

#include "platform/vcl/comctrls.h"
#include "platform/vcl/dbclient.h"
#include "platform/vcl/dbctrls.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/stdctrls.h"
#include "tervix/db/datasets/anyag/arutorzscds.h"
#include "tervix/db/datasets/anyag/eladasiarcds.h"
#include "tervix/db/datasets/anyag/jellemzocds.h"
#include "tervix/db/datasets/anyag/kodtablacds.h"
#include "tervix/db/datasets/anyag/raktarcds.h"
#include "tervix/db/datasets/anyag/raktariarucds.h"
#include "tervix/db/datasets/anyag/raktartorzscds.h"
#include "tervix/db/datasets/param/arformacds.h"
#include "tervix/db/datasets/szamla/afakulcscds.h"
#include "tervix/db/datasets/work/nevcds.h"
#include "tervix/forms/cdsroweditor.h"
#include "tervix/forms/qzbaseform.h"
#include "tervix/modules/torzs/torzsparams.h"

class GridCustomizer;
class TBlobSegmentCDS;
class TQzDBEdit;
class TShellDMod;
class TorzsGuiModule;

// The price rows: a price form other than 0 and a price other than 0; the row then gets its
// price form's name, currency and decimals.
class ArSheetEditor : public CDSRowEditor<TDBWEladasiarCDS> {
public:
    ArSheetEditor(TDBWEladasiarCDS* edit, TDBWEladasiarCDS* list, TDataSource* listSource, TDBWArformaCDS* forms)
        : CDSRowEditor(edit, list, listSource), forms_(forms) {}
    bool validate(TDBWEladasiarCDS* row) override;

private:
    TDBWArformaCDS* forms_;
};

// The characteristic rows: a type other than 0 and a value; the row then gets the type's name.
class JellemzoSheetEditor : public CDSRowEditor<TDBWArujellemzoCDS> {
public:
    JellemzoSheetEditor(TDBWArujellemzoCDS* edit, TDBWArujellemzoCDS* list, TDataSource* listSource,
                        TDBWAnyagjellemzoCDS* types)
        : CDSRowEditor(edit, list, listSource), types_(types) {}
    bool validate(TDBWArujellemzoCDS* row) override;

private:
    TDBWAnyagjellemzoCDS* types_;
};

// One attachment: a dedicated characteristic whose value names a file.
struct TermekCsatolas {
    int kod;              // 20100, 20101, 20102
    const char* suffix;   // "_img1.jpg" ...
    TDBWArujellemzoCDS* row = nullptr;
    TDataSource* source = nullptr;
    TQzDBEdit* edit = nullptr;
    TLabel* labChoose = nullptr;
    TLabel* labName = nullptr;
    TLabel* labView = nullptr;
};

class TTermekForm : public TDialogForm {
public:
    TTermekForm(TComponent* owner, TTermekForm** global, TorzsGuiModule* module);
    ~TTermekForm() override;

    static constexpr int kRowLimit = 50;

    // Before initForm the request is only kept; then mode 1 does nothing, mode 4 prepares a new
    // product and any other mode searches. True.
    bool applyRequest(AruKeresesFuncParams* request);

    void initForm() override;
    bool commitRec(int& reason) override;
    bool newRec() override;
    bool deleteRec(int& reason) override;
    bool refreshRec(int mode) override;
    bool browseRec(int argument) override;
    void afterModeChange() override;

    // The list functions of the popup menu.
    void listAll(bool onlyBlocked);
    void copyToClipboard();
    void exportXls();
    // Enter in a filter edit.
    void filterEnter(TObject* sender);
    // Loads the product of the current list row into the details.
    void loadProduct();
    void groupChanged();
    void warehouseChanged();
    // Price and characteristic rows: operation 13 add, 14 modify, 15 delete, 5 cancel.
    bool priceButton(int operation);
    bool characteristicButton(int operation);
    bool checkPriceRow(int operation);
    void priceRowToEdit();
    // Attachment links of row 0..2: choose a file, name it after the code, open it.
    void attachmentChoose(int row);
    void attachmentName(int row);
    void attachmentView(int row);
    // The file an attachment value names (empty for an empty value).
    AnsiString attachmentPath(const AnsiString& value) const;
    void applyWarehouseFormats();
    void updateNyilvarEnabled();
    // The warehouse of the details and of the filter (0 when none).
    int32_t detailWarehouse() const;
    int32_t filterWarehouse() const;

    bool selectMode() const { return request_.select != 0; }
    AruKeresesFuncParams& ownRequest() { return request_; }
    const AnsiString& shownCode() const { return shownCode_; }
    bool characteristicsChanged() const { return jellemzoChanged_; }
    // The price forms read at the opening are held under the opener's lock until its first
    // search, which takes them in place of reading them again.
    void priceFormsHeld(bool held) { priceFormsHeld_ = held; }

    // Search panel and list.
    TGroupBox* grpSzures;
    TGroupBox* grpSzukites;
    TQzDBEdit* edKodFilter;
    TQzDBEdit* edNevFilter;
    TQzDBEdit* edVonalkodFilter;
    TDBLookupComboBox* cbRaktarFilter;
    TDBLookupComboBox* cbCikkcsoportFilter;
    TDBLookupComboBox* cbTermektipusFilter;
    TLabel* labRaktarFilter;
    TLabel* labTipusFilter;
    TCheckBox* chkJovedekiFilter;
    TButton* btnFunc;
    TButton* btnReszletek;
    TPopupMenu* popupList;
    TDBGrid* grid;
    TPanel* panDetail;
    // Base data.
    TGroupBox* grpAlapadatok;
    TQzDBEdit* edKod;
    TQzDBEdit* edNev;
    TQzDBEdit* edIdegennev;
    TQzDBEdit* edSzj;
    TDBComboBox* cbEgyseg;
    TDBLookupComboBox* cbAfakulcs;
    TDBLookupComboBox* cbCikkcsoport;
    TDBLookupComboBox* cbTermektipus;
    TDBCheckBox* chkSpec;
    TDBCheckBox* chkTiltott;
    TQzDBEdit* edVonalkod;
    TLabel* labTermekcsop;
    TLabel* labSzj;
    // Detail pages.
    TPageControl* pageReszlet;
    TTabSheet* sheetArak;
    TTabSheet* sheetLeiras;
    TTabSheet* sheetReszletes;
    TPageControl* pageEgyeb;
    TTabSheet* sheetJellemzok;
    TTabSheet* sheetArukonyveles;
    TTabSheet* sheetTermekdij;
    TTabSheet* sheetSzereles;
    TTabSheet* sheetIntrastat;
    TTabSheet* sheetHelyettesites;
    TTabSheet* sheetJovedeki;
    // Prices and values.
    TDBLookupComboBox* cbRaktar;
    TLabel* labRaktar;
    TPanel* panRaktar;
    TPanel* panErtekek;
    TGroupBox* grpForgalmi;
    TQzDBEdit* edNyilvar;
    TDBGrid* gridArak;
    TDBLookupComboBox* cbArforma;
    TQzDBEdit* edEladasiar;
    TQzDBEdit* edArformaDeviza;
    TButton* btnArAdd;
    TButton* btnArUpdate;
    TButton* btnArDel;
    TButton* btnArCancel;
    // Characteristics.
    TGroupBox* grpKiemelt;
    TDBGrid* gridJellemzo;
    TDBLookupComboBox* cbJellemzoTipus;
    TQzDBEdit* edJellemzoErtek;
    TButton* btnJellemzoAdd;
    TButton* btnJellemzoUpdate;
    TButton* btnJellemzoDel;
    TButton* btnJellemzoCancel;
    TDBMemo* edLeiras;

    // Datasets.
    TDBWRaktariaruCDS* list = nullptr;
    TDataSource* listSource = nullptr;
    TDBWRaktariaruCDS* filterRow = nullptr;
    TDataSource* filterSource = nullptr;
    TDBWRaktarCDS* raktarak = nullptr;
    TDBWCikkcsoportCDS* cikkcsoportok = nullptr;
    TNevCDS* filterTipusok = nullptr;
    TNevCDS* tipusok = nullptr;
    TDBWArformaCDS* arformak = nullptr;
    TAfakulcsCDS* afakulcsok = nullptr;
    TDBWAnyagmegysegCDS* egysegek = nullptr;
    TDBWArutorzsCDS* product = nullptr;
    TDataSource* productSource = nullptr;
    TDBWRaktartorzsCDS* raktartorzs = nullptr;
    TDataSource* raktartorzsSource = nullptr;
    TDBWEladasiarCDS* arak = nullptr;
    TDataSource* arakSource = nullptr;
    TDBWEladasiarCDS* arEdit = nullptr;
    TDataSource* arEditSource = nullptr;
    TDBWAnyagjellemzoCDS* jellemzoTipusok = nullptr;
    TDBWArujellemzoCDS* jellemzok = nullptr;
    TDataSource* jellemzokSource = nullptr;
    TDBWArujellemzoCDS* jovedekiJellemzok = nullptr;
    TDBWArujellemzoCDS* dedikaltJellemzok = nullptr;
    TDBWArujellemzoCDS* jellemzoEdit = nullptr;
    TDataSource* jellemzoEditSource = nullptr;
    TDBWMasodcikkCDS* masodcikk = nullptr;
    TDataSource* masodcikkSource = nullptr;
    std::unique_ptr<TBlobSegmentCDS> leiras;
    TDataSource* leirasSource = nullptr;
    TermekCsatolas csatolasok[3] = {{20100, "_img1.jpg"}, {20101, "_img2.jpg"}, {20102, "_doc.pdf"}};
    int sortKey = 2006;

private:
    TShellDMod* dmod() const;
    int rightsCompany() const;
    bool switchOn(int index) const;
    void buildSearch();
    void buildDetails();
    void buildPrices(TWinControl* sheet);
    void buildCharacteristics(TWinControl* sheet);
    void layoutTabs();
    void fillLookups();
    void search(AruKeresesFuncParams& request);
    void emptyDetails();
    void prepareNew();
    void readWarehouseValues(bool rowChange);
    void readProductData();
    // The book price edit enabled for a new product, or for one without a stored book price
    // (`stored`: the stock record in the detail warehouse holds one).
    void showNyilvarEnabled(bool stored);
    void spreadDedicated();
    void collectDedicated();
    bool checkMandatory();
    int writeProduct(int mode, int32_t warehouse);
    void updateListRow(int mode, int32_t warehouse);
    void showChangeFailed(const char* key, const char* descKey);
    AnsiString text(const char* key) const;
    AnsiString dataFolder() const;

    TorzsGuiModule* module_;
    AruKeresesFuncParams request_;
    bool firstSearch_ = false;
    // The list in view holds every product ("Mind"), not the rows of a filter.
    bool listedAll_ = false;
    int searchStatus_ = 0;   // the last search's status: a failed read is no short list
    bool priceFormsHeld_ = false;   // the price forms list is under a lock held since its read
    AnsiString shownCode_;
    bool jellemzoChanged_ = false;
    bool leirasChanged_ = false;
    bool loading_ = false;
    // What the last read of the warehouse values found: whether the stock record holds a book
    // price, and how many such reads there were (a caller tells whether one happened).
    bool nyilvarStored_ = false;
    int warehouseReads_ = 0;
    int valueDecimals_ = 2;
    int quantityDecimals_ = 2;
    std::unique_ptr<GridCustomizer> customizer_;
    std::unique_ptr<GridCustomizer> arCustomizer_;
    std::unique_ptr<GridCustomizer> jellemzoCustomizer_;
    std::unique_ptr<ArSheetEditor> arEditor_;
    std::unique_ptr<JellemzoSheetEditor> jellemzoEditor_;
    std::unique_ptr<AfaKeyList> afaKeys_;
};

extern TTermekForm* TermekForm;

// Front function 14: select mode with a selecting request (its code emptied unless the run ends
// with OK), else the single form shown or made and the request applied (a default search
// request of mode 64 when the form was not shown yet). Function 15: the same for a new product,
// after the rights check of mode 4.
bool OpenTermekKereses(TorzsGuiModule* module, void* request);
bool OpenTermekKeszites(TorzsGuiModule* module, void* request);
