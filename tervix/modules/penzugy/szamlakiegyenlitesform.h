// "Számla kiegyenlítése" (finance front function 28): the payments of one invoice, recorded,
// corrected and deleted, with the invoice's value, the total paid and what is still payable. A
// payment is a finance document of kind 8 in the register of the invoice's pad, tied to the
// invoice by a settlement line.
#pragma once
#include <memory>

#include "tervix/forms/qzbaseform.h"
#include "tervix/modules/penzugy/kiegyenlitesparams.h"
#include "tervix/services/DBWPenzugy.h"

class ArfolyamBrowser;
class GridCustomizer;
class GyujtokodBrowser;
class PenzugyGuiModule;
class TDBGrid;
class TDBLookupComboBox;
class TDBWDevizaCDS;
class TDBWKiegyenlitesCDS;
class TDBWSzamlaallomanyCDS;
class TDBWSzamlafejCDS;
class TEdit;
class TQzDBEdit;
class TShellDMod;

class TSzamlaKiegyenlitesForm : public TDialogForm {
public:
    TSzamlaKiegyenlitesForm(TComponent* owner, TSzamlaKiegyenlitesForm** global, PenzugyGuiModule* module);
    ~TSzamlaKiegyenlitesForm() override;

    // Before the first show the request is kept; mode 1 changes nothing; any other mode opens the
    // invoice of the request (mode 4 with a new settlement). False when the invoice key was
    // complete but the invoice or its settlements could not be read.
    bool applyRequest(const KiegyenlitesKeszitesFuncParams* request);
    void initForm() override;
    bool commitRec(int& reason) override;
    bool newRec() override;
    bool deleteRec(int& reason) override;
    bool refreshRec(int mode) override;
    bool navigateRec(int operation) override;
    bool browseRec(int argument) override;

    // "Számla kiválasztása": the invoice search of the invoice module as a chooser.
    void chooseInvoice();
    // "Számla megtekintése": the invoice in the invoice module's issuing form.
    void viewInvoice();
    // The collector-code lookup of the master-data module (partner codes).
    void browseCollector(TObject* sender);
    // The rate of the chosen currency on the settlement's date.
    void fetchRate();
    // The next item number of the pad's register (1 for an empty one or no pad).
    int32_t nextItem(int32_t pad) const;

    double Paid() const { return paid_; }
    double Payable() const { return payable_; }

    TDBWSzamlafejCDS* szamla = nullptr;
    TDataSource* szamlaSource = nullptr;
    TDBWKiegyenlitesCDS* kiegyenlitesek = nullptr;
    TDataSource* kiegyenlitesSource = nullptr;
    TDBWKiegyenlitesCDS* edit = nullptr;
    TDataSource* editSource = nullptr;
    TDBWSzamlaallomanyCDS* tombok = nullptr;
    TDBWDevizaCDS* devizak = nullptr;
    TDBGrid* grid = nullptr;
    TQzDBEdit* edTetelsorErtek = nullptr;
    TQzDBEdit* edGykod = nullptr;
    TDBLookupComboBox* cbDeviza = nullptr;
    TEdit* edSzamlaErtek = nullptr;
    TEdit* edFizetve = nullptr;
    TEdit* edFizetendo = nullptr;
    TEdit* edTombnev = nullptr;
    TLabel* labGykod = nullptr;
    TLabel* labArfolyam = nullptr;
    TButton* btnSzamla = nullptr;
    TButton* btnBrowseSzamla = nullptr;
    KiegyenlitesKeszitesFuncParams request;
    // The shown settlement {kind, pad, item} and the invoice {kind, pad, serial}.
    int32_t docKind = 0, docPad = 0, docItem = 0;
    int32_t invKind = 0, invPad = 0, invSerial = 0;

protected:
    // The two steps of a delete, inside the form's transaction: the payment document, then the
    // settlement line.
    virtual int deleteDocument(int32_t pad, int32_t item);
    virtual int deleteLine(int32_t pad, int32_t serial, int32_t line);

private:
    TShellDMod* dmod() const;
    void recomputeTotals();
    // The invoice's currency, in which its settlements are summed.
    SzamlaPenznem penznem() const;
    // The settlement and currency flags of an invoice pad (kind 1); false when it cannot be read.
    bool padFlags(int32_t pad, bool& kiegyenlites, bool& devizas) const;
    void afterScroll();
    bool validate();
    AnsiString text(const char* key) const;
    void showTotals();

    PenzugyGuiModule* module_;
    std::unique_ptr<GridCustomizer> customizer_;
    std::unique_ptr<GyujtokodBrowser> gyujtokod_;
    std::unique_ptr<ArfolyamBrowser> arfolyam_;
    double paid_ = 0, payable_ = 0;
};

extern TSzamlaKiegyenlitesForm* SzamlaKiegyenlitesForm;

// Front function 28.
bool OpenSzamlaKiegyenlites(PenzugyGuiModule* module, void* request);
