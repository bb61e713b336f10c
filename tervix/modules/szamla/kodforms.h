// The two code windows of the invoice module on one pattern: every record in a grid above an
// edit panel of the current one, saved, created and deleted through the record toolbar.
// "Fizetési módok" keeps the payment methods of the parameter database, "Számlatípusok" the
// user-defined invoice types of the invoice database.
#pragma once
#include <memory>
#include <vector>

#include "platform/vcl/dbctrls.h"
#include "platform/vcl/dbgrids.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/modules/szamla/szamlaformkit.h"

class GridCustomizer;
class RDMDb;
class TDBWFizetesimodCDS;
class TDBWSzamlatipusCDS;
class TNevCDS;

class TSzamlaKodForm : public TSzamlaDialogForm {
public:
    ~TSzamlaKodForm() override;
    void initForm() override;
    bool commitRec(int& reason) override;
    bool newRec() override;
    bool deleteRec(int& reason) override;
    bool refreshRec(int mode) override;
    bool browseRec(int argument) override;

    // Before the first show the request is only kept; mode 4 starts a new record, any other mode
    // but 1 reloads the list.
    bool applyRequest(const DKYOperationParam& request);

    TRecCDS* list;
    TRecCDS* edit;
    TNevCDS* baseList;
    TDataSource* listSource;
    TDataSource* editSource;
    TDataSource* baseSource;
    TDBGrid* grid;
    TGroupBox* grpJellemzok;
    TDBLookupComboBox* cbBase;
    std::unique_ptr<GridCustomizer> customizer;
    int currentCode = 0;
    int listStatus_ = 0;   // the last list's read: a failure is no empty list
    int sortKey;
    DKYOperationParam request;

    struct Setup {
        const char* caption;
        int recordType;
        int recordSize;
        int keyField;
        const char* codeField;
        int moduleIndex;
        const char* baseField;   // the field bound to the base list
        const char* lookupName;  // the grid's lookup field
        const char* lookupTitle;
    };

protected:
    template <class T>
    TSzamlaKodForm(TComponent* owner, T** global, SzamlaGuiFront* front, const Setup& setup)
        : TSzamlaDialogForm(owner, global, front), setup_(setup) {}
    // With list and edit made by the screen: the lookup field, the sources, the grid and the
    // edit group.
    void construct();
    // The screen's database, base list, defaults of a new record and further save rule.
    virtual RDMDb* database() const = 0;
    virtual void fillBaseList() = 0;
    virtual void setDefaults() = 0;
    virtual std::vector<TField*> requiredFields() = 0;
    virtual bool furtherRule() { return true; }
    void listRowChanged();
    void reload();
    void startNew();
    Setup setup_;
    bool initDone_ = false;
    bool quiet_ = false;
};

class TFizetesimodForm : public TSzamlaKodForm {
public:
    TFizetesimodForm(TComponent* owner, SzamlaGuiFront* front);
    TDBWFizetesimodCDS* rows() const;
    TDBWFizetesimodCDS* editRow() const;
    TDBEdit* edKod;
    TDBEdit* edNev;
    TLabel* labHatarido;
    TDBEdit* edNap;
    TDBLookupComboBox* cbTipus;
    TDBCheckBox* chkGyakori;

protected:
    RDMDb* database() const override;
    void fillBaseList() override;
    void setDefaults() override;
    std::vector<TField*> requiredFields() override;
    bool furtherRule() override;
};

class TSzamlatipusForm : public TSzamlaKodForm {
public:
    TSzamlatipusForm(TComponent* owner, SzamlaGuiFront* front);
    TDBWSzamlatipusCDS* rows() const;
    TDBWSzamlatipusCDS* editRow() const;
    TDBEdit* edNev;
    TDBEdit* edFejlec;
    TDBCheckBox* chkKeszlet;
    TDBCheckBox* chkBizomanyos;
    TDBCheckBox* chkFoglalas;
    TDBLookupComboBox* cbAlaptipus;

protected:
    RDMDb* database() const override;
    void fillBaseList() override;
    void setDefaults() override;
    std::vector<TField*> requiredFields() override;
};

extern TFizetesimodForm* FizetesimodForm;
extern TSzamlatipusForm* SzamlatipusForm;
