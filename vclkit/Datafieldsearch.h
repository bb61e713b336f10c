// DatafieldSearch: search as you type for a coded field of a data form. The form shows a key
// edit (the code) and usually a text edit beside it (the name of the code), both bound to fields
// of the record being edited. Down in either edit fills a list dataset with the matching records
// and drops a lookup combo box over the edits; choosing a row writes its key and text into the
// record. Leaving the key edit looks the typed code up exactly: a code that exists brings its
// text, a missing one puts the not-found mark "-?-" into the text field, an emptied code clears
// the text.
//
// The class is abstract: a subclass reads the database (exactLookup, fillList). It owns none of
// the controls, fields and datasets it is given; the form creates it after its controls and
// deletes it with itself.
#pragma once
#include "platform/vcl/dbclient.h"
#include "platform/vcl/dbctrls.h"
#include "platform/vcl/forms.h"

class DatafieldSearch : public TObject {
public:
    // The not-found mark.
    static const char* NotfoundPrint;

    DatafieldSearch() = default;
    DatafieldSearch(TForm* form, TDBLookupComboBox* comboBox, TField* listKeyField, TField* listTextField,
                    TField* keyField, TField* textField, bool searchByText, bool checkTextOnExit, TDBEdit* keyEdit,
                    TDBEdit* textEdit, int width);
    ~DatafieldSearch() override = default;
    DatafieldSearch(const DatafieldSearch&) = delete;
    DatafieldSearch& operator=(const DatafieldSearch&) = delete;

    // Reads into the list dataset the record whose key (or text, for the text field) equals the
    // field's value; 0 when found.
    virtual int exactLookup(TField* field) = 0;
    // Reads into the list dataset the records that match the field's value.
    virtual int fillList(TField* field) = 0;

    // Event handlers (public, so that a form can bind them to further controls).
    void OnKeyDown(TObject* sender, WORD& key, TShiftState shift);
    // Virtual so that a search can hold what its lookup and the reads after it need.
    virtual void OnExit(TObject* sender);
    void OnCloseUp(TObject* sender);

    // The exact lookup of a leaving edit: brings the record's key and text, or marks the other
    // field not found, or (clearOther) clears it when the changed field was emptied. Forms call
    // it to check a code filled in without typing.
    void findFieldData(TField* changed, TField* other, bool clearOther);

    // Set by the caller after construction.
    TWinControl* belowControl = nullptr;  // where the drop-down goes (null: over the edit)
    int minSearchLength = 1;              // 0: no least length
    bool keepOtherOnClear = false;        // emptying the key leaves the text alone
    int notFoundMode = 1;                 // 1: a value not found marks the other field
    TNotifyEvent OnChange;                // after every exit handling and close-up

    TDBLookupComboBox* ComboBox() const { return comboBox_; }
    // The edit the open drop-down was opened from (null while closed).
    TWinControl* Opener() const { return opener_; }

protected:
    // The width rule of the lookups: width 0 with both edits spans the combo box from the key
    // edit's left edge to the text edit's right edge; with single, width 0 and one edit alone
    // gives that edit's width.
    void spanComboOverEdits(int width, bool single);

    TDBLookupComboBox* comboBox_ = nullptr;
    TField* listKeyField_ = nullptr;
    TField* listTextField_ = nullptr;
    TField* keyField_ = nullptr;
    TField* textField_ = nullptr;
    bool searchByText_ = false;
    bool checkTextOnExit_ = false;
    TDBEdit* keyEdit_ = nullptr;
    TDBEdit* textEdit_ = nullptr;
    TDataSet* editedDataSet_ = nullptr;
    TClientDataSet* listDataSet_ = nullptr;
    TForm* form_ = nullptr;

private:
    // Gives the opener its parked exit handler back and forgets it.
    void restoreExit();
    TNotifyEvent savedKeyExit_;
    TNotifyEvent savedTextExit_;
    TWinControl* opener_ = nullptr;
};
