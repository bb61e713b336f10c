// The invoice issuing form: one editor for the four document kinds (invoice and foreign-currency
// invoice, delivery note, simplified invoice, other document). It edits one document at a time
// in in-memory record datasets: the header, the lines shown in the item grid and the entry row
// below it in which a line is typed before it is added, inserted, replaces the selected line or
// is discarded. Every amount, the VAT summary, the cash-rounding line and the totals come from
// the shared invoice calculation, so the screen shows what is stored and printed.
#pragma once
#include <memory>

#include "platform/vcl/comctrls.h"
#include "platform/vcl/dbctrls.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/menus.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/blobstore.h"
#include "tervix/db/engine/dbwriters.h"
#include "tervix/db/records/szamla.h"
#include "tervix/services/DBWSzamla.h"
#include "tervix/modules/szamla/szamlafront.h"
#include "tervix/modules/szamla/szamlaformkit.h"

class AruBrowser;
struct SzamlaPenznem;
class AruFldSearch;
class ArfolyamBrowser;
class FkvszamBrowser;
class FkvszamFldSearch;
class GridCustomizer;
class GyujtokodBrowser;
class GyujtokodFldSearch;
class IrszamFldSearch;
class PartnerBrowser;
class PartnerFldSearch;
class TAfakulcsCDS;
class TBlobSegmentCDS;
class TDBWAfaosszesitesCDS;
class TDBWAfatipusCDS;
class TDBWAnyagmegysegCDS;
class TDBWArformaCDS;
class TDBWCikkarformaCDS;
class TDBWDevizaCDS;
class TDBWFizetesimodCDS;
class TDBWFkvszamlaCDS;
class TDBWGyujtokodCDS;
class TDBWIrszamCDS;
class TDBWNyomtatasimodCDS;
class TDBWPartnerCDS;
class TDBWRaktarCDS;
class TDBWRaktariaruCDS;
class TDBWSzamlaallomanyCDS;
class TDBWSzamlacimCDS;
class TDBWSzamlafejCDS;
class TDBWSzamlatetelCDS;
class TDBWSzlaanyagkontirCDS;
class TDBWSzlacegCDS;
class TDBWSzlapenzkontirCDS;
class TDropdownButton;
class TLabelLink;
class TNevCDS;
class TQzDBEdit;
class TQzDBGrid;
class TQzDBMemo;
class TQzRadioButton;
class QzGuiModule;

class TSzamlaKeszitesForm : public TSzamlaDialogForm {
public:
    // Document kinds.
    enum { kSzamla = 0, kSzallitolevel = 1, kEgyszerusitett = 2, kEgyeb = 3 };
    // Line operations.
    enum { opElvet = 3, opUj = 13, opModosit = 14, opTorol = 15, opBeszur = 16 };
    // Item key modes.
    enum { kKeyCikkszam = 1, kKeyVonalkod = 2, kKeyAzonosito = 3 };

    TSzamlaKeszitesForm(TComponent* owner, TSzamlaKeszitesForm** cell, SzamlaGuiFront* front, int kind);
    ~TSzamlaKeszitesForm() override;

    // The pad kind of a document kind: 1 -> 8, 3 -> 64, every other kind -> 1.
    static int PadKindOf(int kind);
    // The window's title of a document kind, set at the first show.
    static AnsiString CaptionOf(int kind);
    // Read locks over what opening the form reads: its lists and a new document's pad, serials,
    // notes and seller, so that the reads of one opening cost no lock of their own.
    static void HoldOpeningLocks(szamlaui::ListReadLocks& locks, TSzamlaDMod* d);
    // After a print of the pad's serials from..to: every open, unchanged issuing window showing
    // one of them reads it again, so that it shows the print mark the print stored.
    static void ReloadPrinted(int padKind, int padCode, int32_t from, int32_t to);

    // First show: the lookup lists, the parameters and the search services.
    void initForm() override;
    // Activated again (after another window changed master data): the currencies are read anew.
    void activated() override;

    // ---- amounts and totals ----
    struct Decimals {
        int quantity = 0, amount = 2, net = 0, vat = 0, total = 0, other = 2;
    };
    // The header's pad in the pad list (the list stays on it); null when it is not there.
    bool locatePad() const;
    bool foreignPad() const;
    // The document cancels the invoice it names (by its kind's base type): it carries that
    // invoice's rounding line reversed and gets no cash rounding of its own.
    bool cancelling() const;
    Decimals decimals() const;
    // The currency unit of the header's currency (1 when none or unknown).
    int currencyUnit() const;
    // The factor from the pad's currency to the other one.
    double factor() const;
    // The line calculator of the current pad and rate.
    void recalcLine(TDBWSzamlatetelCDS* rows, bool allRows);
    // The entry row's amounts after the price or the quantity was typed.
    void recalcEntryRow();
    // Every line and the entry row, then the totals (after a rate change).
    void recalcAll();
    void recalcTotals();
    void rebuildVatSummary();
    void recalcRounding();
    // The type of the header's payment method (1 cash ...), -1 when it is not in the list.
    int paymentType() const;
    // Whether the display shows the pad's own currency.
    bool ownDisplay() const;
    void switchDisplay();
    // The radio buttons from the pad (their click handlers suspended), then the display.
    void setDisplayFromPad();
    void applyDisplayFormats();
    void refreshRate();
    // The amount still to be paid of a stored document and its colour.
    void calcOutstanding();
    bool overdue = false;

    // ---- entry row and line operations ----
    void lineOperation(int code);
    // The line check; false with the refusal shown.
    bool checkLine();
    // The rows against the goods master and (stock on) the free stock: 0 accepted, else the save's
    // refusal code (5 unknown item, 6 two warehouses, 7 shortage, 8 forbidden item, 1 other), its
    // box shown; a shortage only warns in stock-shortage mode 2 and passes silently in mode 3.
    int checkStock(TDBWSzamlatetelCDS* rows, bool stock, const AnsiString& rowCode);
    void clearEntryRow();
    void setEntryDefaults();
    void selectPriceForm(int arforma, bool byClick);
    void fillEntryFromItem();
    bool browseItem(TObject* sender);
    void itemKeyDown(TObject* sender, WORD& key, TShiftState shift);
    void setKeyMode(int mode);
    void setGrossEntry(bool gross);
    void itemListScrolled();
    void openProductSheet();
    // The price precision of the entry row (its price form, else parameter 1.2).
    int entryPrecision() const;
    // The largest price precision of the lines (parameter 1.2 for lines without a price form, and
    // for an empty list).
    int listPriceDecimals();
    int priceFormPrecision(int arforma) const;
    // Loads the request a chooser filled and gives the toolbar back to this window.
    bool loadChosen();
    // The currency of a price form ("" forints) and the invoice's currency and rate the prices
    // of the lines are reckoned in.
    AnsiString priceFormCurrency(int arforma) const;
    SzamlaPenznem padCurrency() const;

    // ---- documents ----
    // The options key of the remembered pad of a document kind.
    static const char* PadKey(int kind);
    // The remembered pad of the document kind as "kind:code" (empty when none).
    static AnsiString RememberedPad(QzGuiModule* module, int kind);
    // Applies a request: before the first show it is only kept for it; mode 1 does nothing; mode 4
    // makes a new document in the request's pad (pad code 0: the remembered pad of the kind, else
    // the first); any other mode loads the stored document (mode 8 also switches to modify mode).
    bool load(SzamlaKeszitesFuncParams& params);
    // The stored document into the editing datasets; a missing key reads the pad's last one.
    bool readDocument(const SzamlaKulcs& key, int direction);
    // Numbers the new document provisionally in the pad {k, c} and takes the pad's seller block.
    void setupNewDocument(int k, int c);
    bool newRec() override;
    bool navigateRec(int operation) override;
    bool refreshRec(int mode) override;
    bool deleteRec(int& reason) override;
    bool commitRec(int& reason) override;
    // 0 when the document may be stored; otherwise the refusal code, its texts shown.
    int validate(AnsiString& message, AnsiString& detail);

    // ---- fills, commands, jumps and printing ----
    // Source kinds of a request.
    enum { kForrasMasolat = 1, kForrasStorno = 2, kForrasSzallitolevel = 3, kForrasSzamla = 4, kForrasKonyveles = 5,
           kForrasProforma = 7 };
    // The invoice service's fill of a source kind (0 for an unknown kind).
    static int FillKindOf(int sourceKind);
    // The front's search function for documents of a pad kind.
    static int SearchFunctionOf(int padKind);
    // The new document filled from the request's source: 0, or the fill's refusal code.
    int fillFromSource(const SzamlaKeszitesFuncParams& params, const SzamlaKulcs& target);
    // The box of a refused fill (codes 2 to 6; other codes show nothing).
    void showFillError(int code);
    // True for a stored, unchanged document; otherwise the refusal is shown.
    bool onlyCleanStored();
    bool mayCreate();
    // The key of a document chosen in the front's search (select mode) in the pad (pad code 0:
    // every pad of the kind); serial 0 when none was chosen.
    SzamlaKulcs searchDocument(int padKind, int padCode, AnsiString* text);
    // A new document filled from a document chosen in the search of the header's pad.
    bool fillFromSearch(int sourceKind, int invoiceKind);
    // The stored document of the key in modify mode.
    bool loadKey(const SzamlaKulcs& key);
    SzamlaKeszitesFuncParams fillRequest(int sourceKind, int invoiceKind, const SzamlaKulcs& source);
    int newInvoiceKind() const;
    bool copyEarlier();
    bool cancelEarlier();
    bool copyCurrent();
    bool cancelCurrent();
    bool billDeliveryNote();
    bool deliveryNoteFromInvoice();
    bool billProforma();
    bool fillFromStockDocument(int32_t warehouse, int32_t number);
    // An invoice of a stock sale chosen in the stock module's posting search (pads that post to
    // stock only); a posting of another movement type is refused.
    bool copyStockSale();
    // The front's invoice editor on a new invoice of the first invoice pad, filled from the source.
    bool openInvoiceEditor(int sourceKind, const SzamlaKulcs& source);
    // A pad chosen in the pad combo: a new document in that pad.
    void padChanged();
    // The pad combo is writable only in a new document without lines.
    void updatePadCombo();
    void afterModeChange() override { updatePadCombo(); }
    // The command of the other-actions menu by its caption.
    void runOtherAction(const AnsiString& caption);
    // Moves the pad list to {k, c}; false when the pad is not there.
    bool LocatePadOf(int k, int c) const;
    bool openCounterpart();
    bool openBilling();
    bool browseRec(int argument) override;
    // Print (or the document image) of the stored, unchanged document through the front; direct
    // skips the printing screen.
    bool print(bool preview, bool direct = false);
    bool eInvoice();

    // ---- header ----
    void issueDateEntered();
    void calcDeadline();
    void deadlineEntered();
    // The payment method into the header (0: the header's own), then deadline, rounding and totals.
    void applyPayment(int code = 0);
    // The buyer's data and invoice address from the partner master.
    void reloadBuyer();
    void openBuyerSheet();
    void openSettlements();
    void openStockDocument();
    void padNote();
    void clearNote();
    void toggleFooter();
    void showFinanceNumber();
    // The seller's bank account in its printed form.
    void formatSellerAccount();
    void showCodeNames();
    bool continuousPad() const;

    // ---- layout ----
    void alignGridColumns();
    // The decimal display format of the number of decimals.
    AnsiString decimalFormat(int decimals) const;

    int kind;
    int padKind;
    bool stockPosting, deliveryNotes, finance, contra, foreignCurrency, transport, manyWarehouses, otherDocs,
        settlements;
    bool modal = false;
    SzamlaKeszitesFuncParams request;
    int currentPadKind = 0, currentPadCode = 0, currentSerial = 0;
    int itemSortKey = 16046;
    AnsiString homeCurrency;
    TDateTime defaultDate;
    int unitPriceDecimals = 2, foreignUnitPriceDecimals = 2, quantityDecimals = 2, amountDecimals = 2,
        foreignAmountDecimals = 2;
    int priceDecimals = 2;
    int gyujtoTipus1 = 0, gyujtoTipus2 = 0;
    int stockShortageMode = 1;
    int rateType = 0;
    int unitPriceMode = 0;  // 0 net, 1 gross
    int itemKeyMode = kKeyCikkszam;
    int panelHeightCim = 0, panelHeightHead = 0;

    // ---- datasets ----
    TDBWSzamlafejCDS* fej;
    TDBWSzamlatetelCDS* tetelek;
    TDBWSzamlatetelCDS* tetel;  // the entry row
    TDBWSzamlaallomanyCDS* tombok;
    TAfakulcsCDS* afakulcsok;
    TDBWFizetesimodCDS* fizmodSource;
    TDBWFizetesimodCDS* fizmodok;
    TDBWDevizaCDS* devizak;
    TDBWDevizaCDS* tetelDevizak;
    TDBWAfatipusCDS* afatipusok;
    TDBWArformaCDS* arformak;
    TDBWCikkarformaCDS* cikkarformak;
    TDBWRaktarCDS* raktarak;
    TDBWIrszamCDS* vevoIrszamok;
    TDBWIrszamCDS* szamlaIrszamok;
    TDBWFkvszamlaCDS* arbevFkvszamlak;
    TDBWNyomtatasimodCDS* szamlatipusok;
    TDBWAnyagmegysegCDS* megysegek;
    TDBWPartnerCDS* partnerek;
    TDBWRaktariaruCDS* raktariaruk;
    TNevCDS* szamlafajtak;
    TDBWAfaosszesitesCDS* afaosszesites;
    TDBWSzamlacimCDS* szamlacim;
    TDBWSzlacegCDS* ceg;
    TDBWSzlapenzkontirCDS* penzkontir;
    TDBWSzlaanyagkontirCDS* anyagkontir;
    std::unique_ptr<TBlobSegmentCDS> megj;
    TDBWGyujtokodCDS* gyujtokodok[6];  // lists and name rows: work number, cost centre, revenue code
    TDBWFkvszamlaCDS* fkvszamlak[4];    // lists and name rows: buyer account, secondary account

    TDataSource* fejSource;
    TDataSource* tetelekSource;
    TDataSource* tetelSource;
    TDataSource* tombokSource;
    TDataSource* afakulcsSource;
    TDataSource* fizmodSourceSource;
    TDataSource* devizakSource;
    TDataSource* afatipusSource;
    TDataSource* cikkarformaSource;
    TDataSource* raktarSource;
    TDataSource* szamlatipusSource;
    TDataSource* afaosszesitesSource;
    TDataSource* szamlacimSource;
    TDataSource* cegSource;
    TDataSource* penzkontirSource;
    TDataSource* anyagkontirSource;
    TDataSource* megjSource;
    TDataSource* gyujtokodSource[6];
    TDataSource* fkvszamlaSource[4];

    std::unique_ptr<CDSRecStore<szamlafej_rec, dbrec::szamla::SZAMLAFEJ>> fejStore;
    std::unique_ptr<CDSRecStore<szamlatetel_rec, dbrec::szamla::SZAMLATETEL>> tetelStore;
    std::unique_ptr<CDSRecStore<szamlacim_rec, dbrec::szamla::SZAMLACIM>> cimStore;
    std::unique_ptr<CDSRecStore<szlaceg_rec, dbrec::szamla::SZLACEG>> cegStore;
    std::unique_ptr<CDSRecStore<szlapenzkontir_rec, dbrec::szamla::SZLAPENZKONTIR>> penzkontirStore;
    std::unique_ptr<CDSRecStore<szlaanyagkontir_rec, dbrec::szamla::SZLAANYAGKONTIR>> anyagkontirStore;
    std::unique_ptr<BlobRecStore<szmegj_rec, dbrec::szamla::SZMEGJ>> megjStore;

    // ---- searches and lookup helpers ----
    std::unique_ptr<IrszamFldSearch> vevoIrszamSearch, szamlaIrszamSearch;
    std::unique_ptr<PartnerFldSearch> vevoSearch, ugynokSearch;
    std::unique_ptr<AruFldSearch> aruSearch;
    std::unique_ptr<FkvszamFldSearch> arbevFkvSearch, vevoFkvSearch, masodFkvSearch;
    std::unique_ptr<GyujtokodFldSearch> arbevGyujtoSearch, munkaszamSearch, koltseghelySearch;
    std::unique_ptr<PartnerBrowser> vevoBrowser, ugynokBrowser;
    std::unique_ptr<AruBrowser> aruBrowser;
    std::unique_ptr<ArfolyamBrowser> arfolyamBrowser;
    std::unique_ptr<GyujtokodBrowser> munkaszamBrowser, koltseghelyBrowser, arbevGyujtoBrowser;
    std::unique_ptr<FkvszamBrowser> fkvszamBrowser;
    std::unique_ptr<GridCustomizer> tetelCustomizer, afaCustomizer;

    // ---- controls ----
    TPanel* panHead;
    TGroupBox* grpSzamla;
    TPageControl* pageCim;
    TTabSheet* tabVevo;
    TTabSheet* tabSzamlacim;
    TTabSheet* tabEgyeb;
    TTabSheet* tabSzallito;
    TQzDBEdit *edVevoKod, *edVevoNev, *edVevoIrszam, *edVevoVaros, *edVevoUtca, *edVevoUtcatipus, *edVevoHazszam,
        *edVevoEpulet, *edVevoLepcsohaz, *edVevoEmelet, *edVevoAjto, *edVevoKerulet, *edVevoOrszag;
    TLabelLink* labVevo;
    TQzDBEdit *edSzamlaVevonev, *edSzamlaVevonev2, *edSzamlaIrszam, *edSzamlaVaros, *edSzamlaUtca,
        *edSzamlaKozttipus, *edSzamlaHazszam, *edSzamlaEpulet, *edSzamlaLepcsohaz, *edSzamlaEmelet, *edSzamlaAjto,
        *edSzamlaKerulet, *edSzamlaOrszag;
    TLabel* labArszorzo;
    TQzDBEdit *edArszorzo, *edUgynokKod, *edUgynokNev;
    TLabelLink* labUgynok;
    TQzDBEdit *edCegNev, *edCegIrszam, *edCegVaros, *edCegUtca, *edCegKozttipus, *edCegHazszam, *edCegEpulet,
        *edCegLepcsohaz, *edCegEmelet, *edCegAjto, *edCegKerulet, *edCegAdoszam, *edCegBank, *edCegSzamlaszam,
        *edCegSwift;

    TPanel* panDatum;
    TLabel *labDeviza, *labKelt, *labFizetesimod, *labTeljesites, *labHatarido, *labSzamvitelitelj;
    TDBLookupComboBox* cbDeviza;
    TQzDBEdit *edKelt, *edTeljesites, *edHatarido, *edSzamvitelitelj, *edArfolyam, *edVegszamlazva;
    TDBLookupComboBox* cbFizetesimod;
    TLabelLink* labArfolyam;
    TDBCheckBox* chkVegszamlazva;

    TPanel* panDatum2;
    TDBLookupComboBox *cbSzamlatipus2, *cbAllomany2;
    TQzDBEdit *edSzamlaszam2, *edTetelszam2, *edTeljesites2, *edKelt2, *edStornoszam2;
    TDBCheckBox *chkNyomtatva2, *chkErvenytelenitve2;
    TLabelLink *labSzamlaszam2, *labTetelszam2;

    TPanel* panSzamlaszam1;
    TDBLookupComboBox *cbSzamlatipus, *cbAllomany;
    TQzDBEdit *edSzamlaszam, *edTetelszam, *edStornoszam;
    TDBCheckBox *chkNyomtatva, *chkErvenytelenitve;
    TLabelLink *labSzamlaszam, *labTetelszam;

    TPanel* panButtons;
    TButton *btnReszletek, *btnNyomtatas, *btnVevo, *btnEngedmeny, *btnPreview, *btnSztorno;
    TDropdownButton* btnEgyeb;
    TLabelLink* labDetails;
    TPopupMenu* egyebMenu;

    TPageControl* pageTetel;
    TTabSheet *tabTetelsorok, *tabMegjegyzes, *tabAfa, *tabRaktar, *tabSzallitas, *tabPenzugy;
    TQzDBGrid* gridTetelsor;
    TPanel* panTetelsorInput;
    TQzDBEdit *edArunev, *edArukod, *edVtsz, *edMennyiseg, *edAr, *edTetelsorErtek, *edArDev, *edTetelsorErtekDev,
        *edArbevszla, *edVonalkod, *edArszorzo2;
    TDBLookupComboBox *cbAfakulcs, *cbArforma, *cbAfatipus, *cbRaktar, *cbTetelDeviza;
    TDBComboBox* cbEgyseg;
    TLabelLink *labArukod, *labArunev, *labArbevszla;
    TLabel *labNetto, *labBrutto, *labCikkszam, *labVonalkod, *labAzonosito, *labVtsz, *labAfakulcs, *labMennyiseg,
        *labEgyseg, *labAr, *labTetelErtek, *labArforma, *labAfatipus, *labRaktar, *labTetelDeviza;
    TButton *btnTetelsorAdd, *btnTetelsorUpdate, *btnTetelsorDel, *btnTetelsorCancel;
    TGroupBox* panKedvezmeny;
    TQzDBMemo* edMegjegyzes;
    TButton *btnTombmegj, *btnMegjtorol;
    TQzDBGrid* gridAfa;
    TLabel *labAfaossz, *labAfaosszDesc;
    TQzDBEdit *edMunkaszam, *edMunkaszamnev, *edKoltseghely, *edKoltseghelynev, *edAnyagtetel;
    TLabelLink *labMunkaszam, *labKoltseghely;
    TQzDBEdit *edCimzettKod, *edCimzettNev, *edCimzettIrszam, *edCimzettVaros, *edCimzettUtca, *edCimzettOrszag,
        *edSzallitasKod, *edSzallitasNev, *edSzallitasIrszam, *edSzallitasVaros, *edSzallitasUtca,
        *edSzallitasOrszag, *edUgyintezo, *edParitas, *edKotesszam, *edCelallomas, *edSzallitasimod, *edFelado;
    TDBLookupComboBox* cbVevoAfatipus;
    TQzDBEdit *edVevoFkvszlaszam, *edVevoFkvszlanev, *edArbevGyujtokod, *edArbevGyujtonev, *edMasodFkvszlaszam,
        *edMasodFkvszlanev, *edPenzugyBizszam;
    TLabelLink *labVevoFkvszla, *labArbevGyujto, *labMasodFkvszla;
    TLabel* labPenzugyiTetel;

    TPanel* panFooter;
    TGroupBox* grpErtek;
    TQzDBEdit *edNettoErtek, *edAFAErtek, *edBruttoErtek, *edNettoErtekDev, *edAFAErtekDev, *edBruttoErtekDev,
        *edHatralek;
    TLabel *labHatralek, *labErtekDev;
    TGroupBox* grpPenznem;
    TQzRadioButton *radForint, *radDeviza;

    TPopupMenu *tetelMenu, *arMenu, *keresesMenu;
    // The hidden drop-downs of the field searches.
    TDBLookupComboBox *cbVevoIrszamList, *cbSzamlaIrszamList, *cbVevoList, *cbUgynokList, *cbAruList,
        *cbArbevFkvList, *cbVevoFkvList, *cbMasodFkvList, *cbArbevGyujtoList, *cbMunkaszamList, *cbKoltseghelyList;

private:
    void createDataSets();
    void buildHead();
    void buildItems();
    void buildFooter();
    void bindControls();
    void setupLookups();
    void setupSearches();
    void setupHelpers();
    void setupGrids();
    void setupMenus();
    void setupEvents();
    // The pictures of the print, preview and line buttons from the module's image lists.
    void applyButtonImages();
    void applyLayout();
    void loadLists();
    void readCurrencies();
    void readParams();
    void browseCollector(TObject* sender);
    void browseLedger(TObject* sender);
    void browsePartner(TObject* sender);
    void emptyDocument();
    bool loadStored(int serial);
    // The new invoice and, for one made from a stock document, that document's link in one
    // transaction under the pad's write lock; the assigned serial out.
    int insertWithLink(RecStore* cim, int32_t& assigned);
    bool busy_ = false;
    bool addressComplete();
    // The header's buyer into the partner master (with the typed invoice address): 0, the partner
    // service's status, or -100 when the partner row is incomplete.
    int saveBuyer(AnsiString& message, AnsiString& detail);
    bool onPadFlag(TField* flag) const;
    bool initDone_ = false;
    bool pendingRequest_ = false;
    // The load that shows a printed document again keeps the entry row's defaults when the
    // document keeps its buyer and pad (ReloadPrinted).
    bool keepEntryDefaults_ = false;
    bool fromDropDown_ = false;  // the item search's list was closed on a choice
    bool itemFromSearch_ = false;  // the entry row is filled after the item search's own read
    RDMDb* paramDb_ = nullptr;
    RDMDb* partnerDb_ = nullptr;
    DbRef paramRef_{&paramDb_};
    DbRef partnerRef_{&partnerDb_};
};

extern TSzamlaKeszitesForm* SzamlaKeszitesForm;
extern TSzamlaKeszitesForm* SzallitolevelKeszitesForm;
extern TSzamlaKeszitesForm* EgyszeruSzamlaKeszitesForm;
extern TSzamlaKeszitesForm* EgyebbizKeszitesForm;

// An issuing function: a select request runs a private form modally and hands the document's key
// back in the request; otherwise (the right to create checked when no request is given) the form
// of the kind is opened or reused and loads the request, or a new document of the pad kind.
void OpenSzamlaKeszites(SzamlaGuiFront* front, int kind, int padKind, int invoiceKind, void* argument);
