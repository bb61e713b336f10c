// "Raktári könyvelések": the stock-posting search. It lists the document heads of one warehouse
// by number (at most 50 rows), date, document number or partner, optionally of one movement
// type; cancelled documents are drawn grey and negative ones blue. From the list a posting is
// opened in the posting editor, copied, reversed, invoiced or turned into a delivery note; other
// forms use it as a modal chooser of a posting number.
#pragma once
#include <memory>

#include "platform/vcl/dbctrls.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/stdctrls.h"
#include "tervix/db/datasets/anyag/anyagbizcds.h"
#include "tervix/db/datasets/anyag/kodtablacds.h"
#include "tervix/db/datasets/anyag/raktarcds.h"
#include "tervix/db/datasets/param/gyujtokodcds.h"
#include "tervix/db/engine/dbwriters.h"
#include "tervix/forms/qzbaseform.h"
#include "tervix/modules/keszlet/keszletparams.h"

class GridCustomizer;
class KeszletGuiModule;
class PartnerBrowser;
class PartnerFldSearch;
class TDBWPartnerCDS;
class TQzDBEdit;

class TRaktariKonyvelesKeresesForm : public TDialogForm {
public:
    TRaktariKonyvelesKeresesForm(TComponent* owner, TRaktariKonyvelesKeresesForm** global, KeszletGuiModule* module);
    ~TRaktariKonyvelesKeresesForm() override;

    static constexpr int kRowLimit = 50;
    static constexpr TColor kErvenytelenitettColor = TColor(8421504);
    static constexpr TColor kStornoColor = TColor(16711680);

    void initForm() override;
    bool newRec() override;
    bool deleteRec(int& reason) override;
    bool refreshRec(int mode) override;
    bool browseRec(int argument) override;

    // Before the first show the request is only kept; mode 1 does nothing; otherwise the search.
    bool applyRequest(RaktariKonyvKeresesFuncParams* request);
    // The current row's warehouse, number and movement type; false (zeros) on an empty list.
    bool returnSelection(RaktariKonyvKeresesFuncParams* request);
    void writeFilter(const RaktariKonyvKeresesFuncParams& request);

    void openSelected();
    void lastPostings();
    void copyPosting(int sourceKind);
    void invoicePosting(int padKind);
    void copyToClipboard();
    void exportXls();
    void filterEnter(TObject* sender);
    // The text colour of the current row (clWindowText for a plain one).
    TColor rowColor() const;

    bool selectMode() const { return isModal(); }
    RaktariKonyvKeresesFuncParams& ownRequest() { return request_; }
    // The status of the last head reading (0 when it succeeded or found nothing).
    int lastStatus = 0;

    TDBLookupComboBox* cbRaktar;
    TQzDBEdit* edTetelszam;
    TDBLookupComboBox* cbMozgasnem;
    TQzDBEdit* edDatum;
    TQzDBEdit* edBizonylat;
    TQzDBEdit* edPartnerkod;
    TQzDBEdit* edPartnernev;
    TButton* btnValaszt;
    TButton* btnElvet;
    TButton* btnFunc;
    TPopupMenu* popupList;
    TDBGrid* grid;
    TLabel* labErvenytelenitve;
    TLabel* labErvenytelenites;

    TDBWAnyagfejCDS* filter;
    TDataSource* filterSource;
    TClientDataSet* partnerRow;
    TDataSource* partnerSource;
    TDBWAnyagfejCDS* list;
    TDataSource* listSource;
    TDBWRaktarCDS* raktarak;
    TDataSource* raktarSource;
    TDBWMozgasnemCDS* mozgasnemek;
    TDataSource* mozgasnemSource;
    TDBWGyujtokodCDS* gyujtokodok;
    // The partners the name's drop-down offers (Down in the partner-name edit).
    TDBWPartnerCDS* partners;
    TDBLookupComboBox* cbPartnerList;
    int sortKey = kRkKeySorszam;
    int valueDecimals = 2;
    bool skipTitleClick = false;

private:
    void buildPopup();
    int currentWarehouse() const;
    int currentMovementType() const;
    bool checkRight();

    KeszletGuiModule* module_;
    RaktariKonyvKeresesFuncParams request_;
    std::unique_ptr<GridCustomizer> customizer_;
    std::unique_ptr<PartnerBrowser> partnerBrowser_;
    std::unique_ptr<PartnerFldSearch> partnerSearch_;
    RDMDb* partnerDb_ = nullptr;
    DbRef partnerRef_{&partnerDb_};
    int defaultDecimals_ = 2;
};

extern TRaktariKonyvelesKeresesForm* RaktariKonyvelesKeresesForm;

// Front function 0.
bool OpenRaktariKonyvKereses(KeszletGuiModule* module, void* request);
