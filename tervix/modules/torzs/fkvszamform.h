// The ledger accounts ("Főkönyvi számok", front function 0): a code screen over the parameter
// database's accounts with a free-text description kept as segments beside each account. The
// list is filled by a number prefix (50 rows) or by "&Mind"; accounts are never deleted here. The
// window also runs as the chooser of the ledger-account lookups.
#pragma once
#include <memory>

#include "tervix/modules/common/codescreen.h"
#include "tervix/modules/torzs/fkvszamparams.h"

class TBlobSegmentCDS;
class TDBMemo;
class TDBWFkvszamlaCDS;
class TDBWFkvszlaleirasfejCDS;
class TorzsGuiModule;

class TFkvszamForm : public TCodeScreenForm {
public:
    TFkvszamForm(TComponent* owner, TFkvszamForm** global, TorzsGuiModule* module);
    ~TFkvszamForm() override;

    // Before the first show the request is kept; mode 1 changes nothing; mode 4 prepares a new
    // account; any other mode lists the accounts whose number begins with the request's number
    // (at most 50), every account with the all flag and an empty number, none otherwise. True.
    bool applyRequest(const FkvszamokFuncParams* request);
    void initForm() override;
    bool commitRec(int& reason) override;
    bool newRec() override;
    bool deleteRec(int& reason) override;
    bool refreshRec(int mode) override;

    // "&Mind": every account.
    void listAll();
    void btnZarolasClick(TObject* sender);
    // The current row's number and name into the request (empty for an empty list).
    void takeChoice(FkvszamokFuncParams* request) const;
    // The description shown in the memo.
    AnsiString Description() const;

    TDBWFkvszamlaCDS* accounts() const;
    TDBWFkvszamlaCDS* filter = nullptr;
    TDataSource* filterSource = nullptr;
    TDBWFkvszlaleirasfejCDS* fej = nullptr;
    std::unique_ptr<TBlobSegmentCDS> leiras;
    TDataSource* leirasSource = nullptr;
    TQzDBEdit* edKodFilter = nullptr;
    TButton* btnFunc = nullptr;
    TButton* btnZarolas = nullptr;
    TDBMemo* edMegjegyzes = nullptr;
    FkvszamokFuncParams stored;

protected:
    bool checkRow() override;
    int writeRow(int mode) override;
    void rowChanged(TObject* sender, TField* field);
    void readDescription(const AnsiString& number);
    void clearDescription();
    AnsiString text(const char* key) const;

    TorzsGuiModule* torzs_;
};

extern TFkvszamForm* FkvszamForm;

// Front function 0: the window, or its select run for a selecting request (the chosen number and
// name written back, an empty number when none was chosen).
bool OpenFkvszamForm(TorzsGuiModule* module, void* request);
