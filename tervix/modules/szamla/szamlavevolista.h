// "Vevő lista": the invoices of the chosen invoice pads grouped by buyer, with what each invoice is
// to be paid, what was paid and the balance, per buyer and in total. The user picks the pads, a
// buyer range, a date range and whether only invoices with a balance count, and runs the list with
// the refresh key; from a row the invoice or the buyer's partner sheet opens, and the list goes to
// the clipboard or a spreadsheet. Nothing is written to the databases.
#pragma once
#include <memory>

#include "platform/vcl/dbgrids.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/stdctrls.h"
#include "tervix/modules/szamla/szamlaformkit.h"
#include "tervix/modules/szamla/szamlafront.h"

class GridCustomizer;
class RowSelector;
class TDBWGyujtokodCDS;
class TDBWSzamlaallomanyCDS;
class TLabelLink;
class TQzDBEdit;
class TSzamlaVevoListaCDS;
class TSzamlaVevoListaParamCDS;

class TSzamlaVevoListaForm : public TSzamlaDialogForm {
public:
    static constexpr TColor kSumRowColor = TColor(14737632);
    // The longest pad selection text the list request carries.
    static constexpr int kTombokMax = 600;

    TSzamlaVevoListaForm(TComponent* owner, TSzamlaVevoListaForm** global, SzamlaGuiFront* front);
    ~TSzamlaVevoListaForm() override;

    // Before the first show only kept; mode 1 nothing; otherwise the list is rebuilt. True when
    // it ran (or was kept).
    bool applyRequest(const SzamlaVevoListaFuncParams& request);

    void initForm() override;
    bool newRec() override { return true; }
    bool deleteRec(int& reason) override {
        reason = 0;
        return false;
    }
    // Runs the list from the filter and the chosen pads; false (with a message) when the pad
    // selection does not fit the request.
    bool refreshRec(int mode) override;
    bool browseRec(int argument) override;

    void szamlaMegtekintese();
    void partnerAdatlap();
    void vagolapra();
    void xlsExport();
    void gridDblClick();
    // The partner search for the "from" (true) or "to" buyer code.
    void partnerKereses(bool from);
    // The pads moved between the lists (as the buttons and double clicks do).
    void addPad();
    void removePad();

    TGroupBox* grpTartomany;
    TLabelLink* labDatumtol;
    TLabelLink* labDatumig;
    TLabelLink* labPartnertol;
    TLabelLink* labPartnerig;
    TQzDBEdit* edDatumtol;
    TQzDBEdit* edDatumig;
    TQzDBEdit* edPartnertol;
    TQzDBEdit* edPartnerig;
    TDBCheckBox* chkEgyenleg;
    TGroupBox* grpAllomanyok;
    TDBGrid* gridAll;
    TDBGrid* gridSel;
    TButton* btnAdd;
    TButton* btnRemove;
    TButton* btnFunc;
    TLabelLink* labSettings;
    TPopupMenu* funcMenu;
    TPopupMenu* settingsMenu;
    TDBGrid* grid;

    TSzamlaVevoListaCDS* list;
    TDataSource* listSource;
    TSzamlaVevoListaParamCDS* filter;
    TDataSource* filterSource;
    TDBWSzamlaallomanyCDS* allPads;
    TDataSource* allSource;
    TDBWSzamlaallomanyCDS* chosenPads;
    TDataSource* chosenSource;
    TDBWGyujtokodCDS* buyers;
    int sortKey = 16046;
    SzamlaVevoListaFuncParams& ownRequest() { return request_; }

private:
    void buildControls();
    void buildMenus();
    void drawCell(const TRect& rect, int dataCol, TColumn* column, TGridDrawState state);

    SzamlaVevoListaFuncParams request_;
    std::unique_ptr<GridCustomizer> customizer_;
    std::unique_ptr<GridCustomizer> allCustomizer_;
    std::unique_ptr<GridCustomizer> chosenCustomizer_;
    std::unique_ptr<RowSelector> selector_;
};

extern TSzamlaVevoListaForm* SzamlaVevoListaForm;

// Front function 41.
bool OpenSzamlaVevoLista(SzamlaGuiFront* front, void* argument);
