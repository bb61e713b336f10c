// "Számlák keresése", "Szállítólevelek keresése", "Proformák keresése": the list of the stored
// documents of one pad found by one search key (serial, fulfilment date, buyer code or name,
// agent, amount, cancelled or cancelling), its rows coloured by cancellation and payment state.
// From a row the user opens, copies, cancels or invoices a document, prints or previews it,
// records a payment or exports the grid. Other screens run it modally as a chooser that hands
// the chosen key (and for delivery notes the serials of several rows) back.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/vcl/dbctrls.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/stdctrls.h"
#include "tervix/db/engine/dbwriters.h"
#include "tervix/modules/szamla/szamlaformkit.h"
#include "tervix/modules/szamla/szamlaparams.h"

class GridCustomizer;
class PartnerFldSearch;
class TDBWFizetesimodCDS;
class TDBWNyomtatasimodCDS;
class TDBWPartnerCDS;
class TDBWSzamlaallomanyCDS;
class TDBWSzamlafejCDS;
class TQzDBEdit;
class TRadioGroup;
struct SzamlaNyomtatasFuncParams;

// One entry of an invoice window's popup menu: its caption (CP1250), its tag, whether a chooser
// shows it, and its action (none for a separator).
struct SzamlaMenuEntry {
    const char* caption;
    int tag;
    bool modal;
    std::function<void()> run;
};
// Refills the menu with the entries; with modalOnly only those a chooser shows.
void FillSzamlaMenu(TComponent* owner, TPopupMenu* menu, const std::vector<SzamlaMenuEntry>& entries, bool modalOnly);

class TSzamlaKeresesForm : public TSzamlaDialogForm {
public:
    // Form kinds: the document kind of the issuing form.
    enum { kSzamla = 0, kSzallitolevel = 1, kEgyszerusitett = 2, kEgyeb = 3 };
    static constexpr int kRowLimit = 50;
    static constexpr TColor kErvenytelenitve = TColor(8421504);   // grey: cancelled
    static constexpr TColor kErvenytelenites = TColor(16711680);  // blue: a cancelling document
    static constexpr TColor kHatralek = TColor(255);              // red: overdue
    static constexpr TColor kTulfizetes = TColor(32768);          // green: settled

    TSzamlaKeresesForm(TComponent* owner, TSzamlaKeresesForm** global, SzamlaGuiFront* front, int kind);
    ~TSzamlaKeresesForm() override;

    // The pad kind of a form kind: 8 delivery notes, 64 other documents, else 1.
    static int PadKindOf(int kind);
    // The ini key under which the form kind remembers its pad.
    static const char* PadKeyOf(int kind);

    // Before the first show the request is only kept; mode 1 changes nothing; otherwise the
    // list is rebuilt by the request's key. True.
    bool applySearch(const SzamlaKeresesFuncParams& q);
    // The current row's key (and for several selected rows their serials) into r; false with
    // the key cleared on an empty list.
    bool getResult(SzamlaKeresesFuncParams& r);

    void initForm() override;
    bool newRec() override;
    bool deleteRec(int& reason) override;
    bool refreshRec(int mode) override;
    bool browseRec(int argument) override;

    // The popup actions.
    void valaszt();
    void utolsoTetelek();
    void ervenytelenitettek(int key);
    void masolasUjkent();
    void ervenytelenites();
    void szamlazas();
    void kiegyenlites();
    void nyomtatas();
    void nyomtatasiKep(int tag);
    void vagolapra();
    void xlsExport();
    void gridDblClick();
    // Enter in a filter edit: the other filters emptied, the sort follows the edit, a search.
    void filterEnter(TObject* sender);

    // The text colour of the current row; clWindowText when no rule applies.
    TColor rowColor() const;
    // The issuing index of a pad: 3 for kind 8, 9 for kind 64, 7 for a simplified pad, else 1.
    static int IssuingIndex(int padKind, int tombtipus);
    // The print request of the current row (preview: the preview's fixed settings).
    void fillPrintRequest(SzamlaNyomtatasFuncParams& p, bool preview);

    bool selectMode() const { return isModal(); }
    SzamlaKeresesFuncParams& ownRequest() { return request_; }
    int formKind() const { return kind_; }
    int lastStatus() const { return lastStatus_; }
    bool dueColumnOn() const { return dueColumnOn_; }

    TGroupBox* grpSzures;
    TQzDBEdit* edTetelszam;
    TQzDBEdit* edTeljesites;
    TQzDBEdit* edVevokod;
    TQzDBEdit* edVevonev;
    TQzDBEdit* edPartner;
    TQzDBEdit* edErtek;
    TDBLookupComboBox* cbAllomany;
    TDBLookupComboBox* cbVevoList = nullptr;
    TLabel* labUgynok;
    TLabel* labAllomany;
    TRadioGroup* radNev;
    TCheckBox* chkSzlacim;
    TQzDBEdit* edFizetesDatum;
    TLabel* labFizetesDatum;
    TButton* btnValaszt;
    TButton* btnElvet;
    TButton* btnFunc;
    TPopupMenu* popupMenu;
    TDBGrid* grid;
    TLabel* labSzinek;
    TLabel* labErvenytelenitve;
    TLabel* labTulfizetes;
    TLabel* labErvenytelenites;
    TLabel* labFizetendo;

    TDBWSzamlafejCDS* list;
    TDataSource* listSource;
    TDBWSzamlafejCDS* filter;
    TDataSource* filterSource;
    TDBWSzamlaallomanyCDS* pads;
    TDataSource* padSource;
    TDBWNyomtatasimodCDS* types;
    TDBWFizetesimodCDS* payments;
    TDBWPartnerCDS* partners;
    TField* tipusnev;
    TField* fizetendo;
    int currentKey = 16046;
    bool skipTitleClick = false;
    TDateTime today;

private:
    void buildControls();
    void buildPopup();
    void readPads();
    // Moves the pad list to the pad; false when it is not there.
    bool locatePad(int jelleg, int kod);
    // Whether the current pad keeps settlements, as it is stored now.
    bool padKeepsSettlements();
    void showFilter();
    void openIssuing(int function, int index, SzamlaKeszitesFuncParams& r);
    // A new document of the last search's pad from the current row (source kind 1 copy, 2 cancel).
    void issueFromRow(int sourceKind, int invoiceKind);
    void runPrint(bool preview, int tag);
    AnsiString rememberedPad() const;
    void rememberPad(int jelleg, int kod);

    int kind_;
    SzamlaKeresesFuncParams request_;
    RDMDb* partnerDb_ = nullptr;
    DbRef partnerRef_{&partnerDb_};
    std::unique_ptr<GridCustomizer> customizer_;
    std::unique_ptr<PartnerFldSearch> partnerSearch_;
    bool settlementSwitch_ = false;
    bool stockSwitch_ = false;
    int negativeStockMode_ = 1;
    bool dueColumnOn_ = false;
    int lastStatus_ = 0;
    int dueColumn_ = -1;
    int padFilter_ = 0;  // the pad type the pad list is filtered to (0: every type)
};

extern TSzamlaKeresesForm* SzamlaKeresesForm;
extern TSzamlaKeresesForm* SzallitolevelKeresesForm;
extern TSzamlaKeresesForm* EgyebbizKeresesForm;

// The chooser's kind for a front index: 0 -> 0, 2 -> 1, 6 -> 2, 8 -> 3, any other -> 0.
int SzamlaKeresesKindOfIndex(int index);
// Front functions 0, 4, 6, 25 (index = the function or the caller's kind), 2 and 8.
bool OpenSzamlaKereses(SzamlaGuiFront* front, int function, int index, void* argument);
