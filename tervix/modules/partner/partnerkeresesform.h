// "Partner keresése": the partner search. It lists partners found by code, name, town or
// invoice address (at most 50 rows unless all are asked for), draws blocked partners in red and
// passive ones in grey, and starts from the current row the partner editor, the invoice
// module's issuing and search forms and an e-mail. Front function 0 opens it as the module's
// window or, for a select request, as a private modal dialog that hands the chosen partner back.
#pragma once
#include <memory>

#include "platform/vcl/dbctrls.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/stdctrls.h"
#include "tervix/db/datasets/partner/partnercds.h"
#include "tervix/db/datasets/partner/partnerkeresescds.h"
#include "tervix/forms/qzbaseform.h"
#include "tervix/modules/partner/partnerparams.h"

class GridCustomizer;
class PartnerGuiModule;
class TQzDBEdit;
class TShellDMod;

// The "mailto:" link of a stored e-mail text: one plain address, or several separated by "," or
// ";", each percent-encoded and joined by ",". False (and an empty link) for an empty text or
// one that holds a blank, "?", "&", "%", a line break or a piece without exactly one "@".
bool PartnerMailtoLink(const AnsiString& stored, AnsiString& link);

// Opens the e-mail program for the partner's stored address; without a usable address the
// form shows "E-mail küldés nem lehetséges cím nélkül!" with the partner's name.
void SendPartnerEmail(TDbBaseForm* form, const AnsiString& address, const AnsiString& partnerName);

// Starts an invoice, simplified invoice, delivery note or proforma (by the menu item's tag and
// kind) for a partner through the invoice module's front, with the pad given and serial 0.
// False when that front is not bound.
enum class PartnerSzamlaKind { Szamla, EgyszeruSzamla, Szallitolevel, Proforma };
bool StartPartnerInvoice(PartnerGuiModule* module, PartnerSzamlaKind kind, const AnsiString& code,
                         const AnsiString& name, int32_t pad);

class TPartnerKeresesForm : public TDialogForm {
public:
    TPartnerKeresesForm(TComponent* owner, TPartnerKeresesForm** global, PartnerGuiModule* module);
    ~TPartnerKeresesForm() override;

    static constexpr int kRowLimit = 50;
    static constexpr TColor kTiltottColor = TColor(255);
    static constexpr TColor kPasszivColor = TColor(0x808080);

    // Before the first show the request is only kept; then mode 1 does nothing, mode 4 empties
    // the list and any other mode searches by the request's key. True.
    bool applyRequest(PartnerKeresesFuncParams* request);
    // The current row's code and name into the request; false (both cleared) on an empty list.
    bool returnSelection(PartnerKeresesFuncParams* request);

    void initForm() override;
    bool newRec() override;
    bool deleteRec(int& reason) override;
    bool refreshRec(int mode) override;
    bool browseRec(int argument) override;

    // The popup commands.
    void listAll(bool passiveOnly);
    void select();
    void modify();
    void invoicesOfPartner();
    void newInvoice(PartnerSzamlaKind kind);
    void sendEmail();
    void copyToClipboard();
    void exportXls();
    // The partner editor on the current row (function 1 of the front).
    void openEditor(int mode);
    // Enter in a filter edit.
    void filterEnter(TObject* sender);
    // The text colour of a row by its blocked and passive flags (clWindowText for neither).
    TColor rowColor() const;

    bool selectMode() const { return isModal(); }
    PartnerKeresesFuncParams& ownRequest() { return request_; }

    TGroupBox* grpSzures;
    TQzDBEdit* edPartnerkod;
    TQzDBEdit* edPartnernev;
    TQzDBEdit* edVaros;
    TCheckBox* chkSzlacim;
    TCheckBox* chkPasszivak;
    TButton* btnValaszt;
    TButton* btnElvet;
    TButton* btnFunc;
    TPopupMenu* popupList;
    TDBGrid* grid;
    TLabel* labSzinek;
    TLabel* labTiltott;
    TLabel* labPassziv;

    TDBWPartnerKeresesCDS* list = nullptr;
    TDataSource* listSource = nullptr;
    TDBWPartnerCDS* filterRow = nullptr;
    TDataSource* filterSource = nullptr;
    int sortKey = 12006;
    bool skipTitleClick = false;
    int lastStatus() const { return lastStatus_; }

private:
    TShellDMod* dmod() const;
    int rightsCompany() const;
    void buildPopup();
    void putFilter(const PartnerKeresesFuncParams& r);

    PartnerGuiModule* module_;
    PartnerKeresesFuncParams request_;
    std::unique_ptr<GridCustomizer> customizer_;
    int lastStatus_ = 0;   // the status of the last search (a failed read is no empty list)
};

extern TPartnerKeresesForm* PartnerKeresesForm;

// Front function 0: a select request runs a private modal instance (its code emptied unless the
// run ends with OK on a row); otherwise the module's window is shown or made and the request
// applied (a default name search on a new window; mode 2 on an open one only shows it).
bool OpenPartnerKereses(PartnerGuiModule* module, void* request);
