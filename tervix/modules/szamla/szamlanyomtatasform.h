// The invoice printing screen: the documents of a pad over a serial range with their print
// settings (copies, language, layout, invoice type and options), a preview of the invoice print
// list, and the print itself through the module's print procedure. One screen per document kind:
// 0 invoices, 1 delivery notes, 2 other documents (proforma).
#pragma once
#include <functional>

#include "platform/vcl/dbctrls.h"
#include "tervix/forms/listdialog.h"
#include "tervix/modules/szamla/szamlafront.h"

class SzamlaGuiFront;
class TDBWAnyagjellemzoCDS;
class TDBWNyomtatasimodCDS;
class TDBWSzamlaallomanyCDS;
class TDBWSzamlanyomtatasParamCDS;
class TLabelLink;
class TNevCDS;
class TSzamlaDMod;
class TShape;

class TSzamlaNyomtatasForm : public TListDialogForm {
public:
    template <class T>
    TSzamlaNyomtatasForm(TComponent* owner, T** global, SzamlaGuiFront* front, int kind)
        : TListDialogForm(owner, nullptr, global), front_(front), kind_(kind) {
        construct();
    }
    ~TSzamlaNyomtatasForm() override;

    void initForm() override;
    bool printRec(int from, int to, int zoom, int orientation, int kind, int ownPrint) override;

    // Applies a print request: stored until the first show has run, else written into the row.
    bool applyRequest(const SzamlaNyomtatasFuncParams& request);
    // The opening is over: what it read is read anew by the next request.
    void endOpening() { openingPrinterRead_ = false; }
    // The layout filter of the selected pad: the receipt layout alone for a receipt pad, every
    // other one but "Jellemzővel" (2) otherwise.
    AnsiString formatFilter() const;
    bool stockPostingWanted() const;
    // Why the documents of the row would not be booked to stock: the screen says it before it
    // prints ("" when they are booked, or when nothing of the kind ever moves goods).
    AnsiString bookingNotice() const;
    void pickSerial(TObject* sender);

    int kind() const { return kind_; }
    int padKind() const { return kind_ == 1 ? 8 : kind_ == 2 ? 64 : 1; }
    bool initialised() const { return initialised_; }

    // The invoice search in select mode (front function 0); tests put a fake in its place.
    std::function<void(SzamlaKeresesFuncParams&)> searchInvoice;

    TDBWSzamlanyomtatasParamCDS* params;
    TDBWSzamlaallomanyCDS* pads;
    TDBWNyomtatasimodCDS* types;
    TNevCDS* languages;
    TNevCDS* allLayouts;
    TNevCDS* layouts;
    TDBWAnyagjellemzoCDS* characteristics;
    TDBWAnyagjellemzoCDS* characteristics2;
    TGroupBox* grpJellemzok;
    TDBLookupComboBox* cbAllomany;
    TLabelLink* labSorszamtol;
    TLabelLink* labSorszamig;
    TDBEdit* edSorszamtol;
    TDBEdit* edSorszamig;
    TDBEdit* edPeldanyszam;
    TDBEdit* edUressorok;
    TDBLookupComboBox* cbNyelv;
    TDBLookupComboBox* cbFormatum;
    TDBLookupComboBox* cbMod;
    TDBCheckBox* chkCikkszammal;
    TDBCheckBox* chkSorszamozas;
    TDBCheckBox* chkJellemzo1;
    TDBLookupComboBox* cbJellemzo1;
    TDBCheckBox* chkJellemzo2;
    TDBLookupComboBox* cbJellemzo2;
    TDBCheckBox* chkSzallitoar;
    TDBCheckBox* chkTargyimentes;
    TDBCheckBox* chkHamis;
    TShape* lineAboveSzallitoar;
    TShape* lineBelowSzallitoar;
    TLabel* labKonyveles;  // the booking notice under the settings

    int negativeStock = 1;
    int invoicePrecision = 2, foreignPrecision = 2, unitPrecision = 2, foreignUnitPrecision = 2;
    bool stockPosting = false;

private:
    void construct();
    TSzamlaDMod* dmod() const;
    SzamlaGuiModule* module() const;
    // Positions the pad list on the row's pad; false when the row's pad is not offered.
    bool locatePad() const;
    bool receiptPad() const;
    void refilterLayouts();
    // Printer, precisions, currency and the serial range of the row being edited.
    void completeRow(const AnsiString& printer);

    SzamlaGuiFront* front_;
    int kind_;
    TDataSource* rowSource_ = nullptr;
    bool initialised_ = false;
    bool haveStored_ = false;
    // The printer parameter the opening read, for the first request of the same opening only: a
    // later request reads it anew, since another workstation may have changed it meanwhile.
    bool openingPrinterRead_ = false;
    AnsiString openingPrinter_;
    BrowseFieldEntry browseTable_[5];
    SzamlaNyomtatasFuncParams stored_;
};

extern TSzamlaNyomtatasForm* SzamlaNyomtatasForm;
extern TSzamlaNyomtatasForm* SzallitolevelNyomtatasForm;
extern TSzamlaNyomtatasForm* EgyebbizNyomtatasForm;

// The screen of the front function's kind (15 and 16 invoices, 19 and 20 delivery notes, 21 and
// 22 other documents), shown or made, with its connector and the request (none: a new screen gets
// the default request of the function, an open one keeps its row). Null for a selection request.
TSzamlaNyomtatasForm* OpenSzamlaNyomtatasForm(SzamlaGuiFront* front, int function, const SzamlaNyomtatasFuncParams* request);
// The default request of a printing-screen front function (15, 16, 19 to 22).
SzamlaNyomtatasFuncParams DefaultPrintRequest(int function);
