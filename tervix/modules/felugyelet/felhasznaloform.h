// The users window "Felhasználók": the users of the system database in a grid and the one being
// edited in the edits above it (login name, full name, default right, status, automatic login, a
// new password). Only an administrator (default right 63) saves, creates and deletes; the last
// active administrator is never deleted, deactivated or lowered. A password typed here is stored
// as its hash; stored passwords are never shown.
#pragma once
#include "platform/vcl/dbctrls.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/stdctrls.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/forms/qzbaseform.h"

class FelugyeletGuiModule;
class GridCustomizer;
class TDBWFelhasznaloCDS;
class TFelugyeletDMod;
class TNevCDS;
class TQzDBEdit;

class TFelhasznaloForm : public TDialogForm {
public:
    TFelhasznaloForm(TComponent* owner, FelugyeletGuiModule* module);
    ~TFelhasznaloForm() override;

    // Before the first show the request is kept; mode 1 changes nothing, mode 4 prepares a new
    // user, any other mode reloads the list. True.
    bool runRequest(DKYOperationParam* request);

    void initForm() override;
    bool commitRec(int& reason) override;
    bool newRec() override;
    bool deleteRec(int& reason) override;
    bool refreshRec(int mode) override;
    bool browseRec(int argument) override;

    void listDataChange(TObject* sender, TField* field);
    void btnJelszoClick(TObject* sender);
    void btnPwdCancelClick(TObject* sender);
    // Title and text of the last failed check of the edit record; false when one failed.
    bool validate(AnsiString& title, AnsiString& text);
    bool isAdministrator() const;

    TPanel* panEdit;
    TQzDBEdit* edLoginnev;
    TQzDBEdit* edNev;
    TDBLookupComboBox* cbAlapjog;
    TDBLookupComboBox* cbAktiv;
    TDBCheckBox* chkAutologin;
    TButton* btnJelszo;
    TGroupBox* grpPwd;
    TEdit* edPwd1;
    TEdit* edPwd2;
    TButton* btnPwdCancel;
    TGroupBox* grpJogok;
    TButton* btnMindehol;
    TButton* btnAlapjogok;
    TButton* btnTorles;
    TButton* btnEgyedileg;
    TGroupBox* grpSzuro;
    TCheckBox* chkAktivFilter;
    TDBGrid* grid;

    TDBWFelhasznaloCDS* list = nullptr;
    TDataSource* listSource = nullptr;
    TDBWFelhasznaloCDS* edit = nullptr;
    TDataSource* editSource = nullptr;
    TNevCDS* jogszintek = nullptr;
    TNevCDS* jogValaszto = nullptr;
    TDataSource* jogSource = nullptr;
    TNevCDS* allapotok = nullptr;
    TDataSource* allapotSource = nullptr;
    TNevCDS* allapotNevek = nullptr;

    int currentId = 0;
    int sortKey = 6007;
    int listStatus_ = 0;   // the last list's read: a failure is no empty list

private:
    void load();
    void prepareNew();
    void fillLists();
    // True when, besides the user of `id`, an active user of right 63 is stored.
    bool otherActiveAdministrator(int id);
    void showLastAdministrator(const char* text);

    FelugyeletGuiModule* module_;
    TFelugyeletDMod* dmod_;
    DKYOperationParam request_;
    GridCustomizer* customizer_ = nullptr;
};

extern TFelhasznaloForm* FelhasznaloForm;
