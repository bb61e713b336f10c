#include "vclkit/Datafieldsearch.h"

#include <utility>
#include <vector>

#include "vclkit/Vclhelper.h"

const char* DatafieldSearch::NotfoundPrint = "-?-";

namespace {

// Two values count as equal only when the comparison reports equality: a Null on either side
// is a difference.
bool SameValue(const Variant& a, const Variant& b) { return !a.IsNull() && !b.IsNull() && a == b; }

// Writes field values dataset by dataset: a browsing dataset is put into edit before its fields
// are written and posted after them; one already editing or inserting is written and left so.
// Datasets are handled in the order of their first field, each closed before the next opens.
void WriteFields(const std::vector<std::pair<TField*, Variant>>& writes) {
    size_t i = 0;
    while (i < writes.size()) {
        TDataSet* ds = writes[i].first->DataSet();
        const bool browsing = ds->State() == dsBrowse;
        if (browsing) ds->Edit();
        for (; i < writes.size() && writes[i].first->DataSet() == ds; ++i) writes[i].first->SetValue(writes[i].second);
        if (browsing) ds->Post();
    }
}

bool IsEditing(TDataSet* ds) { return ds && ds->State() != dsBrowse && ds->State() != dsInactive; }

}  // namespace

DatafieldSearch::DatafieldSearch(TForm* form, TDBLookupComboBox* comboBox, TField* listKeyField, TField* listTextField,
                                 TField* keyField, TField* textField, bool searchByText, bool checkTextOnExit,
                                 TDBEdit* keyEdit, TDBEdit* textEdit, int width)
    : comboBox_(comboBox),
      listKeyField_(listKeyField),
      listTextField_(listTextField),
      keyField_(keyField),
      textField_(textField),
      searchByText_(searchByText),
      checkTextOnExit_(checkTextOnExit),
      keyEdit_(keyEdit),
      textEdit_(textEdit),
      editedDataSet_(keyField ? keyField->DataSet() : nullptr),
      listDataSet_(listKeyField ? dynamic_cast<TClientDataSet*>(listKeyField->DataSet()) : nullptr),
      form_(form) {
    if (!comboBox_) return;
    if (keyEdit_) {
        comboBox_->SetColor(keyEdit_->Color());
        comboBox_->Font().Assign(keyEdit_->Font());
    }
    comboBox_->SetWidth(width != 0 ? width : keyEdit_ ? keyEdit_->Width() : 100);
    // A combo box that the form left without a list gets one over the list dataset.
    if (!comboBox_->ListSource() && listDataSet_ && listKeyField_) {
        auto* source = new TDataSource(comboBox_);
        source->SetDataSet(listDataSet_);
        comboBox_->SetKeyField(listKeyField_->FieldName);
        comboBox_->SetListField(listTextField_ ? listTextField_->FieldName : listKeyField_->FieldName);
        comboBox_->SetListSource(source);
    }
    comboBox_->OnCloseUp = [this](TObject* s) { OnCloseUp(s); };
    if (keyEdit_) keyEdit_->OnKeyDown = [this](TObject* s, WORD& k, TShiftState sh) { OnKeyDown(s, k, sh); };
    if (textEdit_) textEdit_->OnKeyDown = [this](TObject* s, WORD& k, TShiftState sh) { OnKeyDown(s, k, sh); };
    if (keyEdit_ && textEdit_) keyEdit_->OnExit = [this](TObject* s) { OnExit(s); };
}

void DatafieldSearch::spanComboOverEdits(int width, bool single) {
    if (!comboBox_ || width != 0) return;
    if (keyEdit_ && textEdit_) comboBox_->SetWidth(textEdit_->BoundsRight() - keyEdit_->Left());
    else if (single && (keyEdit_ || textEdit_)) comboBox_->SetWidth((keyEdit_ ? keyEdit_ : textEdit_)->Width());
}

void DatafieldSearch::OnKeyDown(TObject* sender, WORD& key, TShiftState) {
    if (key != VK_DOWN || !sender) return;
    TDBEdit* edit = nullptr;
    if (sender == keyEdit_) edit = keyEdit_;
    else if (sender == textEdit_) edit = textEdit_;
    if (!edit) return;

    TField* searched = (edit == textEdit_ && searchByText_ && textField_) ? textField_ : keyField_;
    if (searched && IsEditing(searched->DataSet())) searched->DataSet()->Post();
    if (!searched || searched->IsNull()) return;
    if (minSearchLength != 0 && searched->Text().Length() < minSearchLength) return;

    if (listDataSet_) listDataSet_->EmptyDataSet();
    fillList(searched);

    // Leaving the edit for the list runs no exit handling. A second Down while the list is
    // open keeps the handler already parked (parking again would lose it).
    if (opener_ != edit) {
        if (opener_) restoreExit();
        TNotifyEvent& saved = edit == keyEdit_ ? savedKeyExit_ : savedTextExit_;
        saved = edit->OnExit;
        edit->OnExit = nullptr;
    }

    if (!comboBox_) return;
    if (!comboBox_->Enabled()) comboBox_->SetEnabled(true);
    showCtrlBelowOther(comboBox_, belowControl ? belowControl : edit, edit, form_);
    opener_ = edit;
    comboBox_->SetKeyValue(Variant::Null());
    comboBox_->DropDown();
    if (form_ && comboBox_->Visible() && comboBox_->Enabled()) form_->SetActiveControl(comboBox_);
}

void DatafieldSearch::OnCloseUp(TObject*) {
    // Only the close of a list this search dropped down counts: the combo box may report the
    // hiding of its list more than once, and a late report must not write the old choice over
    // what was typed since.
    if (!opener_) return;
    if (comboBox_ && !comboBox_->Text().IsEmpty() && keyField_ && listKeyField_) {
        // The chosen row becomes the list dataset's current row: by its place in the list, as
        // several rows may share one key (the villages of one postal code).
        bool onRow = !listDataSet_;
        const int row = comboBox_->ChoiceRow();
        if (listDataSet_ && row >= 0 && comboBox_->ListSource() && comboBox_->ListSource()->DataSet() == listDataSet_) {
            listDataSet_->SetRecNo(row + 1);
            onRow = listDataSet_->RecNo() == row + 1;
        } else if (listDataSet_) {
            onRow = listDataSet_->Locate(listKeyField_->FieldName, comboBox_->KeyValue());
        }
        if (onRow) {
            TDataSet* keyDs = keyField_->DataSet();
            keyDs->Edit();
            keyField_->SetValue(listKeyField_->Value());
            if (textField_) {
                TDataSet* textDs = textField_->DataSet();
                if (textDs != keyDs) {
                    keyDs->Post();
                    textDs->Edit();
                }
                textField_->SetValue(listTextField_ ? listTextField_->Value() : Variant::Null());
                if (textDs != keyDs) textDs->Post();
                else keyDs->Post();
            } else {
                keyDs->Post();
            }
        }
    }
    if (form_) form_->SetActiveControl(opener_);
    restoreExit();
    if (OnChange) OnChange(comboBox_);
    if (comboBox_) comboBox_->Hide();
}

void DatafieldSearch::restoreExit() {
    if (!opener_) return;
    TNotifyEvent& saved = opener_ == keyEdit_ ? savedKeyExit_ : savedTextExit_;
    opener_->OnExit = std::move(saved);
    saved = nullptr;
    opener_ = nullptr;
}

void DatafieldSearch::OnExit(TObject* sender) {
    TField* changed = nullptr;
    TField* other = nullptr;
    if (sender == keyEdit_ || !checkTextOnExit_) {
        changed = keyField_;
        other = textField_;
    } else if (sender == textEdit_) {
        changed = textField_;
        other = keyField_;
    }
    findFieldData(changed, other, sender == keyEdit_);
    if (comboBox_) comboBox_->SetEnabled(false);
    if (OnChange) OnChange(sender);
}

void DatafieldSearch::findFieldData(TField* changed, TField* other, bool clearOther) {
    if (!changed) return;
    const bool empty = changed->IsNull() || changed->Text().IsEmpty();
    if (listDataSet_) listDataSet_->EmptyDataSet();
    if (empty) {
        if (clearOther && !keepOtherOnClear && other && !other->IsNull()) WriteFields({{other, Variant::Null()}});
        return;
    }
    if (exactLookup(changed) == 0) {
        // A lookup that reports found but read no row (one without its database) has nothing to
        // copy: the typed code and its text stay.
        if (listDataSet_ && listDataSet_->IsEmpty()) return;
        TField* listChanged = changed == textField_ && changed != keyField_ ? listTextField_ : listKeyField_;
        TField* listOther = listChanged == listKeyField_ ? listTextField_ : listKeyField_;
        const bool differs = (listChanged && !SameValue(changed->Value(), listChanged->Value())) ||
                             (other && listOther && !SameValue(other->Value(), listOther->Value()));
        if (!differs) return;
        std::vector<std::pair<TField*, Variant>> writes;
        if (keyField_ && listKeyField_) writes.emplace_back(keyField_, listKeyField_->Value());
        if (textField_ && listTextField_) writes.emplace_back(textField_, listTextField_->Value());
        WriteFields(writes);
    } else if (other && notFoundMode == 1) {
        WriteFields({{other, Variant(AnsiString(NotfoundPrint))}});
    }
}
