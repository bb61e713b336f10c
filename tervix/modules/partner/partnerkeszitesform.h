// "Partner": the partner editor. It shows and edits one partner with its invoice address, its
// classifications (a check list of every classification type), its contacts and its sites, and
// saves them together through the partner service. F4 never deletes: it makes the partner
// passive, which the user then saves. Other modules' forms open it privately in select mode to
// get a partner's code back.
#pragma once
#include <memory>

#include "platform/vcl/comctrls.h"
#include "platform/vcl/dbctrls.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/stdctrls.h"
#include "platform/vcl/datectrls.h"
#include "tervix/db/datasets/biltosys/bankcds.h"
#include "tervix/db/datasets/irszam/irszamcds.h"
#include "tervix/db/datasets/param/arformacds.h"
#include "tervix/db/datasets/param/fizetesimodcds.h"
#include "tervix/db/datasets/param/gyujtokodcds.h"
#include "tervix/db/datasets/param/minositescds.h"
#include "tervix/db/datasets/partner/besorolascds.h"
#include "tervix/db/datasets/partner/partnercds.h"
#include "tervix/db/datasets/partner/szlacimcds.h"
#include "tervix/db/datasets/partner/telephelycds.h"
#include "tervix/db/engine/dbwriters.h"
#include "tervix/forms/qzbaseform.h"
#include "tervix/modules/partner/partnerparams.h"

class GridCustomizer;
class GyujtokodFldSearch;
class IrszamFldSearch;
class PartnerBrowser;
class PartnerGuiModule;
class TQzDBEdit;
class TShellDMod;

class TPartnerKeszitesForm : public TDialogForm {
public:
    TPartnerKeszitesForm(TComponent* owner, TPartnerKeszitesForm** global, PartnerGuiModule* module);
    ~TPartnerKeszitesForm() override;

    // Before the first show the request is only kept; mode 1 does nothing; mode 4 prepares a new
    // partner; any other mode loads the partner of the request's code. 1 done, 0 not read.
    int applyRequest(PartnerKeszitesFuncParams* request);
    // The loaded code and the saved flag into the request; true when a partner is loaded.
    bool returnResult(PartnerKeszitesFuncParams* request);
    // 1 domestic account (three groups), 2 IBAN; the other kind's fields are cleared.
    void setAccountKind(int kind);

    void initForm() override;
    bool commitRec(int& reason) override;
    bool deleteRec(int& reason) override;
    bool newRec() override;
    bool refreshRec(int mode) override;
    bool navigateRec(int operation) override;
    bool browseRec(int argument) override;
    // The lookups of the partner fields (edKod, edNev, labNev: the partner search, then the
    // chosen partner loaded) and of the agent fields (edUgynokkod, edUgynoknev, labUgynokkod: a
    // partner chosen into the agent code and name); any other control refreshes the mode box.
    void browseField(TObject* control);
    void afterModeChange() override;

    // Panel commands on the in-memory lists: 13 add, 14 update, 15 delete, 3 cancel.
    void contactCommand(int command);
    void siteCommand(int command);
    // A click on the classification grid's check cell of the current row.
    void toggleClassification();
    // The "Egyéb" commands that start invoice forms, and the e-mail link of the partner.
    // (kind: a PartnerSzamlaKind; refused for an unsaved partner)
    void newInvoice(int kind);
    void invoicesOfPartner();
    void sendEmail();
    // labUgyintezoMail: the e-mail link of the contact list's current row.
    void sendContactEmail();
    // The keys of a panel's grid and edits: Delete (grid only) deletes, F11 without Ctrl adds,
    // Enter updates, Esc cancels; a handled key is consumed.
    void panelKey(bool contacts, TObject* sender, WORD& key, TShiftState shift);
    // "Dátum" on the notes page: the month calendar under the date edit.
    void showNotesCalendar();
    // "(ellenőrzés)": the tax number, or with `group` the group tax number (an identifier of type
    // "Csoportos adószám"), looked up on its query page; false when refused or invalid.
    bool checkTaxNumber(bool group);

    bool selectMode() const { return isModal(); }
    const AnsiString& loadedCode() const { return loadedCode_; }
    bool saved() const { return saved_; }

    TPageControl* pageCim;
    TTabSheet* sheetLevelezesi;
    TTabSheet* sheetSzamlazasi;
    TTabSheet* sheetTorolt;
    TPageControl* pageReszlet;
    TTabSheet* sheetJellemzok;
    TTabSheet* sheetKapcsolatok;
    TTabSheet* sheetTelephelyek;
    TTabSheet* sheetFeljegyzesek;
    TLabel* labNev;
    TLabel* labEmail;
    TLabel* labUgynokkod;
    TLabel* labUgyintezoMail;
    TPanel* panMinosites;
    TQzDBEdit* edKod;
    TQzDBEdit* edNev;
    TQzDBEdit* edVaros;
    TQzDBEdit* edEmail;
    TQzDBEdit* edUgynokkod;
    TQzDBEdit* edUgynoknev;
    TQzDBEdit* edAdoszam;
    TDBComboBox* cbEngedelyTipus;
    TQzDBEdit* edEngedely;
    TComboBox* cbSzamlatipus;
    TDBLookupComboBox* cbFizetesimod;
    TDBLookupComboBox* cbArforma;
    TDBLookupComboBox* cbBank;
    TDBLookupComboBox* cbMinosites;
    TQzDBEdit* edBankszla1;
    TQzDBEdit* edBankszla2;
    TQzDBEdit* edBankszla3;
    TLabel* labSep1;
    TLabel* labSep2;
    TQzDBEdit* edIban;
    TQzDBEdit* edSzlanev1;
    TQzDBEdit* edSzlaVaros;
    TDBGrid* gridBesorolas;
    TDBGrid* gridKapcsolat;
    TDBGrid* gridTelephely;
    TQzDBEdit* edKapcsolatNev;
    TQzDBEdit* edTelephelyNev;
    TQzDBEdit* edIrszam;
    TQzDBEdit* edSzlaIrszam;
    TQzDBEdit* edEngedmeny;
    TQzDBEdit* edKamat;
    TQzDBEdit* edHitelkeret;
    // "Feljegyzések": unbound controls without commands
    TDBGrid* gridEsemeny;
    TEdit* edEsemenyDatum;
    TEdit* edEsemenyCim;
    TMemo* edEsemeny;
    TLabel* labEsemenyDatum;
    TMonthCalendar* calendar;
    TButton* btnSelect;
    TButton* btnEgyeb;
    TPopupMenu* popupEgyeb;

    TDBWPartnerCDS* partner = nullptr;
    TDataSource* partnerSource = nullptr;
    TDBWSzlacimCDS* szlacim = nullptr;
    TDataSource* szlacimSource = nullptr;
    TDBWPartnerbesorolasCDS* besorolas = nullptr;
    TDataSource* besorolasSource = nullptr;
    TDBWBesorolasCDS* besorolasNevek = nullptr;
    TDBWFizetesimodCDS* fizetesimodok = nullptr;
    TDBWArformaCDS* arformak = nullptr;
    TDBWMinositesCDS* minositesek = nullptr;
    TDBWBankCDS* bankok = nullptr;
    TDBWTelephelyCDS* telephelyek = nullptr;
    TDataSource* telephelySource = nullptr;
    TDBWTelephelyCDS* telephelyEdit = nullptr;
    TDataSource* telephelyEditSource = nullptr;
    TDBWUgyintezoCDS* kapcsolatok = nullptr;
    TDataSource* kapcsolatSource = nullptr;
    TDBWUgyintezoCDS* kapcsolatEdit = nullptr;
    TDataSource* kapcsolatEditSource = nullptr;
    TDBWGyujtokodCDS* ugynok = nullptr;  // the agent code row: the agent's name
    TDataSource* ugynokSource = nullptr;
    TDBWGyujtokodCDS* gyujtokodok = nullptr;  // the collection-code search's list
    TDBWIrszamCDS* irszamok = nullptr;        // the postal-code searches' lists
    TDBWIrszamCDS* szlaIrszamok = nullptr;
    TDBLookupComboBox* cbIrszamList = nullptr;
    TDBLookupComboBox* cbSzlaIrszamList = nullptr;
    TDBLookupComboBox* cbUgynokList = nullptr;

private:
    TShellDMod* dmod() const;
    int rightsCompany() const;
    bool switchOn(int index) const;
    void buildMain();
    void buildPages();
    void layoutPages();
    void emptyAll();
    void buildSearches();
    void applyDisplayFormats();
    template <class List, class Edit>
    void panelCommand(List* list, TDataSource* listSource, Edit* edit, TField* name, TIntegerField* id, int command,
                      bool contacts);
    bool loadCode(const AnsiString& code);
    // The agent code row: the collection code of the partner's agent code (an empty row when
    // there is none).
    void readAgent();

    PartnerGuiModule* module_;
    TPanel* egyebDrop_ = nullptr;
    PartnerKeszitesFuncParams request_;
    AnsiString loadedCode_;
    bool saved_ = false;
    bool dbEditor_ = false;
    bool loading_ = false;
    std::unique_ptr<GridCustomizer> besorolasCustomizer_;
    std::unique_ptr<GridCustomizer> kapcsolatCustomizer_;
    std::unique_ptr<GridCustomizer> telephelyCustomizer_;
    std::unique_ptr<IrszamFldSearch> irszamSearch_;
    std::unique_ptr<IrszamFldSearch> szlaIrszamSearch_;
    std::unique_ptr<GyujtokodFldSearch> ugynokSearch_;
    std::unique_ptr<PartnerBrowser> ugynokBrowser_;
    RDMDb* paramDb_ = nullptr;
    DbRef paramRef_{&paramDb_};
};

extern TPartnerKeszitesForm* PartnerKeszitesForm;

// Front function 1: a select request runs a private modal editor (its code emptied unless the
// run ends with OK); otherwise, with the right for the mode, the module's editor is shown or
// made and the request applied (a new partner without a request).
bool OpenPartnerKeszites(PartnerGuiModule* module, void* request);
