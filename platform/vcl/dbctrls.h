// The data-aware controls of the class library, each over one Qt widget and one data link:
// TDBEdit, TDBText, TDBMemo, TDBCheckBox, TDBRadioGroup, TDBComboBox, TDBListBox, and the lookup
// controls TDBLookupComboBox and TDBLookupListBox (rows of a list source, a key and a list
// field, KeyValue, OnCloseUp).
//
// TFieldDataLink connects a control to one field of a data source: the control shows the field
// when the row or the field changes (OnDataChange), and writes its text into the field when the
// link asks for the record's pending changes (OnUpdateData, only after the control marked itself
// modified). A control whose dataset cannot edit refuses typing. A write that the field refuses
// (a bad number, a bad date) raises out of UpdateRecord; an edit leaving the control then keeps
// the focus with its text selected.
#pragma once
#include <functional>

#include "platform/vcl/choicectrls.h"
#include "platform/vcl/db.h"
#include "platform/vcl/stdctrls.h"

class TFieldDataLink : public TDataLink {
public:
    explicit TFieldDataLink(TComponent* control = nullptr) : control_(control) {}
    AnsiString FieldName() const { return fieldName_; }
    void SetFieldName(const AnsiString& name);
    // The field of that name in the open dataset, or null.
    TField* Field() const { return field_; }
    TComponent* Control() const { return control_; }
    // Whether the field can be written now (an active dataset that is editing or can edit).
    bool CanModify() const;
    bool Modified() const { return modified_; }
    // The control's text differs from the field: the next UpdateRecord writes it.
    void Modify() { modified_ = true; }
    // Throws the control's change away and shows the field again.
    void Reset();

    std::function<void(TObject* sender)> OnDataChange;
    std::function<void(TObject* sender)> OnUpdateData;
    std::function<void(TObject* sender)> OnEditingChange;
    std::function<void(TObject* sender)> OnActiveChange;

protected:
    void ActiveChanged() override;
    void LayoutChanged() override;
    void RecordChanged(TField* field) override;
    void EditingChanged() override;
    void UpdateData() override;

private:
    void FindField();
    TComponent* control_;
    AnsiString fieldName_;
    TField* field_ = nullptr;
    bool modified_ = false;
};

// What every single-field data-aware control offers.
class TDBFieldControl {
public:
    virtual ~TDBFieldControl() = default;
    TFieldDataLink* DataLink() { return &link_; }
    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* s) { link_.SetDataSource(s); }
    AnsiString DataField() const { return link_.FieldName(); }
    void SetDataField(const AnsiString& name) { link_.SetFieldName(name); }
    TField* Field() const { return link_.Field(); }
    bool ReadOnly() const { return link_.ReadOnly; }
    virtual void SetReadOnly(bool r) { link_.ReadOnly = r; }

protected:
    explicit TDBFieldControl(TComponent* self) : link_(self) {}
    // Leaves the data source without showing anything more (the widgets may be gone already).
    void Detach() {
        link_.OnDataChange = nullptr;
        link_.OnUpdateData = nullptr;
        link_.OnEditingChange = nullptr;
        link_.OnActiveChange = nullptr;
        link_.SetDataSource(nullptr);
    }
    TFieldDataLink link_;
};

class TDBEdit : public TEdit, public TDBFieldControl {
public:
    explicit TDBEdit(TComponent* owner);
    ~TDBEdit() override;
    bool ReadOnly() const { return TDBFieldControl::ReadOnly(); }
    void SetReadOnly(bool r) override;
    // The handling of the focus leaving the control: writes the pending change (UpdateRecord);
    // when that raises, the whole text is selected, the focus goes back to the control and the
    // error is passed on.
    virtual void ExitMessage();
    bool QtEvent(QObject* obj, QEvent* e) override;

protected:
    // Shows the field (its edit text while the control is focused and editing).
    virtual void DataChange();
    // Writes the control's text into the field.
    virtual void UpdateDataFromText();
    // The user changed the text.
    virtual void UserChanged();
    // Any change of the text but the control's own showing of the field: marks it modified.
    virtual void Change();
    // Sets the shown text without counting it as the user's change.
    void ShowText(const AnsiString& text);
    bool showing_ = false;
};

class TDBText : public TLabel, public TDBFieldControl {
public:
    explicit TDBText(TComponent* owner);
    ~TDBText() override;
};

class TDBMemo : public TMemo, public TDBFieldControl {
public:
    explicit TDBMemo(TComponent* owner);
    ~TDBMemo() override;
    bool ReadOnly() const { return TDBFieldControl::ReadOnly(); }
    void SetReadOnly(bool r) override;
    bool QtEvent(QObject* obj, QEvent* e) override;

private:
    bool showing_ = false;
};

class TDBCheckBox : public TCheckBox, public TDBFieldControl {
public:
    explicit TDBCheckBox(TComponent* owner);
    ~TDBCheckBox() override;
    // The texts a text field holds for the two states ("True" / "False"; several separated by ";").
    AnsiString ValueChecked = "True";
    AnsiString ValueUnchecked = "False";
    void SetReadOnly(bool r) override;

private:
    void DataChange();
    bool showing_ = false;
};

class TDBRadioGroup : public TRadioGroup, public TDBFieldControl {
public:
    explicit TDBRadioGroup(TComponent* owner);
    ~TDBRadioGroup() override;
    // The field values of the items, in item order (an item without one stands for its caption).
    TStringList& Values() { return values_; }
    AnsiString Value() const { return value_; }
    void SetReadOnly(bool r) override;
    void ButtonClicked(int index) override;

private:
    void DataChange();
    AnsiString ValueOf(int index) const;
    TStringList values_;
    AnsiString value_;
};

class TDBComboBox : public TComboBox, public TDBFieldControl {
public:
    explicit TDBComboBox(TComponent* owner);
    ~TDBComboBox() override;
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int n);
    bool QtEvent(QObject* obj, QEvent* e) override;

private:
    void DataChange();
    bool showing_ = false;
    int maxLength_ = 0;
};

class TDBListBox : public TListBox, public TDBFieldControl {
public:
    explicit TDBListBox(TComponent* owner);
    ~TDBListBox() override;

protected:
    void UserSelected(int index) override;
    void Rebuild() override;

private:
    void DataChange();
};

// The rows of a list source as the lookup controls show them.
class TLookupListLink : public TDataLink {
public:
    std::function<void()> OnChanged;

protected:
    void ActiveChanged() override { if (OnChanged) OnChanged(); }
    void DataSetChanged() override { if (OnChanged) OnChanged(); }
    void DataSetScrolled(int) override {}
    void RecordChanged(TField*) override {}
};

// The shared part of the lookup controls: the list of (key, shown text) pairs read from the list
// dataset without moving its cursor, the chosen key, and the field it is written into.
class TDBLookupControl : public TWinControl, public TDBFieldControl {
public:
    ~TDBLookupControl() override;
    TDataSource* ListSource() const { return listLink_.DataSource(); }
    void SetListSource(TDataSource* s);
    AnsiString KeyField() const { return keyField_; }
    void SetKeyField(const AnsiString& f);
    AnsiString ListField() const { return listField_; }
    void SetListField(const AnsiString& f);
    // The key of the chosen row (Null: none). Setting it shows that row's list text.
    Variant KeyValue() const { return keyValue_; }
    void SetKeyValue(const Variant& v);
    AnsiString Text() const;
    // The list row of the current choice (-1: none). Rows that share one key stay apart: the
    // row chosen last is the choice while its key is the key value.
    int ChoiceRow() const { return ChoiceIndex(); }
    int ListCount() const { return static_cast<int>(keys_.size()); }
    AnsiString ListText(int i) const { return texts_.at(static_cast<size_t>(i)); }
    // Chooses list row i as the user would (writes the bound field).
    void SelectListRow(int i);
    // Reads the list rows again.
    void RebuildList();

protected:
    TDBLookupControl(TComponent* owner, QWidget* w);
    virtual void ShowList() = 0;
    virtual void ShowChoice() = 0;
    int ChoiceIndex() const;
    void DataChange();
    TLookupListLink listLink_;
    AnsiString keyField_, listField_;
    Variant keyValue_ = Variant::Null();
    std::vector<Variant> keys_;
    std::vector<AnsiString> texts_;
    int chosenRow_ = -1;  // the row chosen last (SelectListRow)
    bool syncing_ = false;
};

class TDBLookupComboBox : public TDBLookupControl {
public:
    explicit TDBLookupComboBox(TComponent* owner);
    int DropDownRows() const { return dropDownRows_; }
    void SetDropDownRows(int n);
    // Opens and closes the drop-down list (CloseUp raises OnCloseUp).
    void DropDown();
    void CloseUp(bool accept);
    TNotifyEvent OnCloseUp;
    TNotifyEvent OnDropDown;

protected:
    void ShowList() override;
    void ShowChoice() override;

private:
    int dropDownRows_ = 7;
};

class TDBLookupListBox : public TDBLookupControl {
public:
    explicit TDBLookupListBox(TComponent* owner);

protected:
    void ShowList() override;
    void ShowChoice() override;
};
