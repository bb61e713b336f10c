// The field lookups of the data forms: search-as-you-type fields over the package's
// DatafieldSearch for items (AruFldSearch), ledger accounts (FkvszamFldSearch), collection codes
// (GyujtokodFldSearch), postal codes (IrszamFldSearch) and partners (PartnerFldSearch). Each
// reads the exact record of a typed code and the list of records that start with what was
// typed, with a read lock, into the form's list dataset (a record dataset of the right record
// type; for the items a TDBWRaktariaruCDS).
//
// The constructor arguments are the same for all five: form, combo box, list dataset, list key
// field, list text field, key field, text field, key edit, text edit, width. Down in the text
// edit searches by the text; leaving the text edit looks nothing up. The database member of each
// lookup (not owned) is set by the form after construction; without it the exact lookup reports
// found and reads nothing.
#pragma once
#include <cstdint>

#include "vclkit/Datafieldsearch.h"

class DBWAnyag;
class DBWBiltosys;
class DbRef;

class FldSearchBase : public DatafieldSearch {
public:
    FldSearchBase(TForm* form, TDBLookupComboBox* comboBox, TClientDataSet* listDataSet, TField* listKeyField,
                  TField* listTextField, TField* keyField, TField* textField, TDBEdit* keyEdit, TDBEdit* textEdit,
                  int width, bool singleEditWidth);

protected:
    // The field's value as the text of a key.
    static AnsiString KeyText(TField* field);
    // Posts the field's dataset when it is being edited.
    static void PostIfEditing(TField* field);
    // Appends the "???" row that tells the user the lookup has no database.
    void appendNoDatabaseRow();
    // The exact lookup's result: a zero result that put no row into the list dataset is 2.
    int foundOrNot(int status) const;

    TClientDataSet* list_;
};

// The lookups' common constructor; SingleEditWidth: width 0 with one edit alone gives that
// edit's width.
template <bool SingleEditWidth>
class FldSearchOf : public FldSearchBase {
public:
    FldSearchOf(TForm* form, TDBLookupComboBox* comboBox, TClientDataSet* listDataSet, TField* listKeyField,
                TField* listTextField, TField* keyField, TField* textField, TDBEdit* keyEdit, TDBEdit* textEdit,
                int width)
        : FldSearchBase(form, comboBox, listDataSet, listKeyField, listTextField, keyField, textField, keyEdit,
                        textEdit, width, SingleEditWidth) {}
};

class AruFldSearch : public FldSearchOf<true> {
public:
    using FldSearchOf::FldSearchOf;
    int exactLookup(TField* field) override;
    int fillList(TField* field) override;
    // The code's lookup and what the entry row then reads of the item (its price) under one set
    // of read locks, so that the price read ahead with the item still serves that read.
    // Leaving the code edit with the code, name and warehouse the entry row already holds from the
    // last lookup, or from settle(), looks nothing up again: only a changed code is looked up.
    void OnExit(TObject* sender) override;
    // The code and warehouse now in the entry row are those of a line read whole (a stored line
    // shown in the entry row): leaving the code edit unchanged needs no lookup.
    void settle();

    TField* raktarField = nullptr;  // its integer value is the warehouse (none or 0: warehouse 1)
    DBWAnyag* anyag = nullptr;
    int codeKey = 2006;

private:
    int32_t warehouse() const;
    bool settled_ = false;
    AnsiString settledCode_, settledName_;
    int32_t settledWarehouse_ = 0;
};

class FkvszamFldSearch : public FldSearchOf<false> {
public:
    using FldSearchOf::FldSearchOf;
    int exactLookup(TField* field) override;
    int fillList(TField* field) override;

    DbRef* db = nullptr;
};

class GyujtokodFldSearch : public FldSearchOf<false> {
public:
    using FldSearchOf::FldSearchOf;
    int exactLookup(TField* field) override;
    int fillList(TField* field) override;

    TField* tipusField = nullptr;  // its integer value is the collection type
    int tipus = 0;                 // the collection type when there is no type field
    DbRef* db = nullptr;

private:
    // True when the codes are read by type: a type value, or a type field holding one; the
    // type is the type field's value when there is a type field, else the type value.
    bool byType(int32_t& type) const;
};

class IrszamFldSearch : public FldSearchOf<false> {
public:
    using FldSearchOf::FldSearchOf;
    int exactLookup(TField* field) override;
    int fillList(TField* field) override;

    DBWBiltosys* biltosys = nullptr;
};

class PartnerFldSearch : public FldSearchOf<true> {
public:
    using FldSearchOf::FldSearchOf;
    int exactLookup(TField* field) override;
    int fillList(TField* field) override;

    DbRef* db = nullptr;
};
