// "Árformák" (front function 18): the price forms of the parameter database with the price rule
// of each in product group 0 (base, multiplier, constant, gross flag), the rules the sale-price
// generation computes by. A code screen whose edit row carries the price form's name beside the
// rule; the grid names the precision, the gross flag, the base and the multiplier.
#pragma once
#include <memory>

#include "tervix/db/datasets/anyag/cikkarformacds.h"
#include "tervix/modules/common/codescreen.h"

class ArfolyamBrowser;
class TBoolCDS;
class TDBCheckBox;
class TDBLookupComboBox;
class TDBWArformaCDS;
class TDBWDevizaCDS;
class TEdit;
class TNevCDS;
class TorzsGuiModule;

// The rules with the names the window shows.
class TArformaSzabalyCDS : public TDBWCikkarformaCDS {
public:
    explicit TArformaSzabalyCDS(TComponent* owner);
    int fieldCount() const override { return TDBWCikkarformaCDS::fieldCount() + 5; }

    TStringField* arformanev;      // the price form's name (edited with the rule)
    TStringField* alaparformanev;  // the base's name
    TStringField* prec2;           // the precision's name
    TStringField* bruttonev;       // "Bruttó" or "Nettó"
    TStringField* szorzonev;       // the multiplier, or "ÁFA%" for the product's VAT
};

class QzTorzsadatok;

// The screen's save of its edit row: the rule and its price form (a new pair, or the stored
// pair when they are still as the row read them).
int WriteArformaSzabaly(QzTorzsadatok& qz, TArformaSzabalyCDS* row, bool create);

class TCikkcsoportArformaForm : public TCodeScreenForm {
public:
    TCikkcsoportArformaForm(TComponent* owner, TCikkcsoportArformaForm** global, TorzsGuiModule* module);
    ~TCikkcsoportArformaForm() override;

    void initForm() override;
    bool commitRec(int& reason) override;
    bool refreshRec(int mode) override;

    // The currency's current rate shown and taken as the multiplier; a currency without a rate
    // keeps the multiplier.
    void currencyStep();
    void btnReciprokClick();
    void btnAFAClick();
    // Backspace or Delete in the VAT box: the multiplier edit back with 0.
    void clearAfa();
    void btnGenerClick();
    // The names of the current row's precision, gross flag, price form, base and multiplier.
    void fillNames(TArformaSzabalyCDS* row);
    // The multiplier shown: the VAT box for 1000000, the multiplier edit otherwise.
    void showMultiplier();

    TArformaSzabalyCDS* rules() const;
    TArformaSzabalyCDS* editRow() const;
    TDBWArformaCDS* bazisok = nullptr;  // the bases: no base, the three stock prices, every form
    TDBWArformaCDS* nevek = nullptr;    // the same without the no-base row
    TDBWDevizaCDS* devizak = nullptr;
    TNevCDS* precList = nullptr;       // 0 to 4 decimals, offered
    TNevCDS* precNames = nullptr;      // every rounding kind, named in the grid
    TBoolCDS* bruttoList = nullptr;
    TClientDataSet* rate = nullptr;    // the rate lookup's currency, rate and date
    std::unique_ptr<ArfolyamBrowser> arfolyam;
    TDBLookupComboBox* cbPrec = nullptr;
    TDBLookupComboBox* cbDevizanem = nullptr;
    TDBLookupComboBox* cbBazis = nullptr;
    TDBCheckBox* chkBrutto = nullptr;
    TQzDBEdit* edSzorzo = nullptr;
    TEdit* edAFA = nullptr;
    TEdit* edArfolyam = nullptr;
    TButton* btnArf = nullptr;
    TButton* btnReciprok = nullptr;
    TButton* btnAFA = nullptr;
    TButton* btnGener = nullptr;

protected:
    void fillNewRow() override;
    void afterLoad() override;
    bool beforeCheck() override;
    int writeRow(int mode) override;
    bool confirmMore() override;
    void rowChanged(TObject* sender, TField* field);
    void refreshLookups();
    void setMultiplier(double value);

    TorzsGuiModule* torzs_;
};

extern TCikkcsoportArformaForm* CikkcsoportArformaForm;

// Front function 18.
bool OpenCikkcsoportArformaForm(TorzsGuiModule* module, void* request);
