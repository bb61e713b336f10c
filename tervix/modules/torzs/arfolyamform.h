// The exchange rates "Deviza árfolyamok": the rates of the currency chosen in the filter over
// the chosen period ("10 nap", "30 nap", "Év", "Összes"), one row per validity date with the
// buying, middle and selling rate, kept as a code screen keyed by {currency, date}; and the
// download of the national bank's middle rates of this year for that currency.
#pragma once
#include "tervix/modules/common/codescreen.h"
#include "tervix/modules/torzs/mnbarfolyam.h"

class TButton;
class TDBLookupComboBox;
class TDBWArfolyamCDS;
class TDBWDevizaCDS;
class TEdit;
class TNevCDS;
class TorzsGuiModule;

class TArfolyamForm : public TCodeScreenForm {
public:
    TArfolyamForm(TComponent* owner, TorzsGuiModule* module);

    void initForm() override;
    // The download of this year's middle rates of the chosen currency, stored where a day has
    // no rate yet; shows whether it succeeded.
    bool downloadRates();
    // The service's address and time-out: "torzs.cfg" key "mnbarfolyam_url" over the default.
    MnbServiceSettings serviceSettings() const;
    AnsiString chosenCurrency() const;
    // Chooses the currency and the period (kod 1, 2, 4 or 0) as the user would, then reloads.
    void choose(const AnsiString& currency, int period);

    TDBWDevizaCDS* devizak;
    TDataSource* devizakSource = nullptr;
    TDBWArfolyamCDS* filter;
    TDataSource* filterSource = nullptr;
    TNevCDS* periods;
    TDataSource* periodsSource = nullptr;
    TNevCDS* period;
    TDataSource* periodSource = nullptr;
    TGroupBox* grpFilter;
    TDBLookupComboBox* cbDevizaFilter;
    TDBLookupComboBox* cbDatumFilter;
    TEdit* edDatumFilter;
    TButton* btnArfolyam;
    TButton* btnDeviza;

protected:
    void fillNewRow() override;
    bool beforeCheck() override;
    void afterLoad() override;

private:
    // The period's first and last validity date from today.
    void periodRange(int32_t& from, int32_t& to) const;
    bool loading_ = false;
};

extern TCodeScreenForm* ArfolyamForm;

// Front function 2: the function right of level 16, the form's modes of right kind 16, default
// request mode 16.
bool OpenArfolyamForm(TorzsGuiModule* module, void* request);
