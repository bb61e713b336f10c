// The invoice list dialogs: the list of the documents of one pad over a range of serials and
// dates (itemised, summary or labels; list 606, one window per document kind) and the VAT list of
// the chosen invoice pads over a date range (list 602). Each hands its row over through the
// module's hand-over writer and shows the list the list engine composes.
#pragma once
#include <functional>
#include <memory>

#include "platform/vcl/dbctrls.h"
#include "tervix/forms/listdialog.h"
#include "tervix/modules/szamla/szamlafront.h"

class GridCustomizer;
class RowSelector;
class TDBGrid;
class TDBWNyomtatasimodCDS;
class TDBWSzamlaallomanyCDS;
class TLabelLink;
class TSzamlaDMod;

// The serial of a pad chosen through the invoice search in select mode (front function 0); the
// request comes back with the chosen serial, or 0.
using SzamlaSerialSearch = std::function<void(SzamlaKeresesFuncParams&)>;

class TSzamlaListaForm : public TListDialogForm {
public:
    template <class T>
    TSzamlaListaForm(TComponent* owner, T** global, SzamlaGuiFront* front, int kind)
        : TListDialogForm(owner, nullptr, global), front_(front), kind_(kind) {
        construct();
    }
    ~TSzamlaListaForm() override;

    void initForm() override;
    bool printRec(int from, int to, int zoom, int orientation, int kind, int ownPrint) override;
    bool ApplyRequest(const SzamlaListaFuncParams& request);
    void pickSerial(TObject* sender);

    int kind() const { return kind_; }
    int padKind() const { return kind_ == 1 ? 8 : kind_ == 2 ? 64 : 1; }
    SzamlaSerialSearch searchInvoice;

    TDBWSzamlalistaParamCDS* params;
    TDBWSzamlaallomanyCDS* pads;
    TDBWNyomtatasimodCDS* types;
    TDBLookupComboBox* cbAllomany;
    TDBEdit* edDatumtol;
    TDBEdit* edDatumig;
    TDBEdit* edSorszamtol;
    TDBEdit* edSorszamig;
    TLabelLink* labDatumtol;
    TLabelLink* labDatumig;
    TLabelLink* labSorszamtol;
    TLabelLink* labSorszamig;
    TLabel* labSorszamok;
    TLabel* labDatumok;
    TDBRadioGroup* radTipus;
    TDBCheckBox* chkBlokk;
    TDBCheckBox* chkUgyintezo;
    TDBEdit* edEtikettol;
    TLabel* labEtikettol;
    TDBRadioGroup* radMod;
    TDBLookupComboBox* cbNyomtatasimod;
    TLabel* labNyomtatasimod;
    int invoicePrecision = 2, foreignPrecision = 2;

private:
    void construct();
    void typeChanged();
    SzamlaGuiFront* front_;
    int kind_;
    SzamlaListaFuncParams own_;
    BrowseFieldEntry browseTable_[5];
};

class TAFAListaForm : public TListDialogForm {
public:
    template <class T>
    TAFAListaForm(TComponent* owner, T** global, SzamlaGuiFront* front)
        : TListDialogForm(owner, nullptr, global), front_(front) {
        construct();
    }
    ~TAFAListaForm() override;

    void initForm() override;
    bool printRec(int from, int to, int zoom, int orientation, int kind, int ownPrint) override;
    bool ApplyRequest(const AFAListaFuncParams& request);

    TDBWAFAListaParamCDS* params;
    TDBWSzamlaallomanyCDS* allPads;
    TDBWSzamlaallomanyCDS* chosenPads;
    TDBGrid* gridAll;
    TDBGrid* gridSel;
    TButton* btnAdd;
    TButton* btnRemove;
    TDBEdit* edDatumtol;
    TDBEdit* edDatumig;
    TDBCheckBox* chkBlokk;
    TDBRadioGroup* radTipus;
    std::unique_ptr<RowSelector> mover;
    int invoicePrecision = 2, foreignPrecision = 2;

private:
    void construct();
    SzamlaGuiFront* front_;
    AFAListaFuncParams own_;
    std::unique_ptr<GridCustomizer> allLook, selLook;
};

extern TSzamlaListaForm* SzamlaListaForm;
extern TSzamlaListaForm* SzallitolevelListaForm;
extern TSzamlaListaForm* EgyebbizListaForm;
extern TAFAListaForm* AFAListaForm;

// Front functions 42 to 44 (kinds 0 to 2) and 45: the window shown or made, the request applied
// (none: a new window gets the default of its kind). Null for a selection request.
TSzamlaListaForm* OpenSzamlaListaForm(SzamlaGuiFront* front, int kind, const SzamlaListaFuncParams* request);
TAFAListaForm* OpenAFAListaForm(SzamlaGuiFront* front, const AFAListaFuncParams* request);
// The text the VAT list hands over for the chosen pads.
AnsiString ChosenPadsText(TDBWSzamlaallomanyCDS* chosen);
