// The collector codes ("Gyűjtőkódok", front function 11) and the collector types ("Gyűjtőtípusok",
// front function 12): code screens over the parameter database's codes and the system database's
// types. The code window lists the codes of one type by code or name prefix (50 rows unless
// "&Mind" lists every code of the type) and runs as a chooser for the collector-code lookups.
#pragma once
#include "tervix/modules/common/codescreen.h"
#include "tervix/modules/torzs/gyujtokodparams.h"

class TDBLookupComboBox;
class TDBWGyujtokodCDS;
class TDBWGyujtotipusCDS;
class TDropdownButton;
class TPopupMenu;
class TorzsGuiModule;

class TGyujtokodForm : public TCodeScreenForm {
public:
    TGyujtokodForm(TComponent* owner, TGyujtokodForm** global, TorzsGuiModule* module);

    // Before the first show the request is kept; mode 1 changes nothing; mode 4 prepares a new
    // code of the request's type; any other mode lists the codes the request asks for. True.
    bool applyRequest(const GyujtokodokFuncParams* request);
    void initForm() override;
    bool commitRec(int& reason) override;
    bool newRec() override;
    bool deleteRec(int& reason) override;
    bool refreshRec(int mode) override;

    // "&Mind": every code of the filter's type (refused for "Összes típus").
    void listAll(TObject* sender);
    // The type lists read again from the system database.
    void reloadTypes(bool removeHidden);
    void btnUjTipusClick(TObject* sender);
    void btnZarolasClick(TObject* sender);
    void btnCsoportClick(TObject* sender) {}
    void searchPartner();
    void exportXls();
    // The current row's code, name and type into the request (empty texts and type 0 for an
    // empty list).
    void takeChoice(GyujtokodokFuncParams* request) const;
    // Enter in a filter edit: the other filter edit emptied, then the search.
    void filterEnter(TObject* edit);

    TDBWGyujtokodCDS* codes() const;
    TDBWGyujtokodCDS* filter = nullptr;
    TDataSource* filterSource = nullptr;
    TDBWGyujtotipusCDS* tipusok = nullptr;
    TDBWGyujtotipusCDS* filterTipusok = nullptr;
    TQzDBEdit* edKodFilter = nullptr;
    TQzDBEdit* edNevFilter = nullptr;
    TDBLookupComboBox* cbTipusFilter = nullptr;
    TDBLookupComboBox* cbTipus = nullptr;
    TLabel* labTipus = nullptr;
    TDropdownButton* btnFunc = nullptr;
    TButton* btnUjTipus = nullptr;
    TButton* btnZarolas = nullptr;
    TButton* btnCsoport = nullptr;
    TPanel* panButtons = nullptr;
    TPopupMenu* popupFunc = nullptr;
    TPopupMenu* popupGrid = nullptr;
    GyujtokodokFuncParams stored;

protected:
    bool checkRow() override;
    void rowChanged(TObject* sender, TField* field);
    bool switchOn(int index) const;
    AnsiString text(const char* key) const;
    void fillTypeLists(bool removeHidden);

    TorzsGuiModule* torzs_;
    bool firstLoad_ = false;
};

class TGyujtotipusForm : public TCodeScreenForm {
public:
    TGyujtotipusForm(TComponent* owner, TGyujtotipusForm** global, TorzsGuiModule* module);
    bool commitRec(int& reason) override;
    bool deleteRec(int& reason) override;

protected:
    bool checkRow() override;
};

extern TGyujtokodForm* GyujtokodForm;
extern TGyujtotipusForm* GyujtotipusForm;

// Front function 11: the code window, or its select run for a selecting request (the chosen
// code, name and type written back, an empty code when none was chosen).
bool OpenGyujtokodForm(TorzsGuiModule* module, void* request);
// Front function 12: the type window (a selecting request shows a private one modally).
bool OpenGyujtotipusForm(TorzsGuiModule* module, void* request);
