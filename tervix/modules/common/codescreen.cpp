/*
 * Shows a small table in a grid and its current row in an edit panel, and carries the toolbar's
 * commands to the table. Two datasets share the work: list holds the rows read, edit holds one row
 * copied from it. Moving in the grid copies the row into edit and remembers its key; a save goes
 * the other way, first to the database, then from edit back into list. The form's mode (8 for a
 * stored row, 4 for a new one) and currentKey_ decide whether a save creates or updates, so they
 * have to change together with the edit row.
 */
#include "tervix/modules/common/codescreen.h"

#include "platform/sys/codepage.h"
#include "platform/sys/literal.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/datasets/work/workhelpers.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/forms/placecontrol.h"
#include "tervix/framework/services/msgsink.h"
#include "vclkit/Gridhelper.h"
#include "vclkit/Qzdbedit.h"

namespace {
AnsiString Cp(const char* text) { return AnsiString(text); }
// TColor keeps blue in the high byte and red in the low one, so this is red 250, green 246, blue
// 233.
constexpr TColor kAltRow = TColor(233 << 16 | 246 << 8 | 250);
constexpr int kEditRows = 5;  // edits per column of the edit panel
constexpr int kLabelWidth = 130;
}  // namespace

// The form keeps a reference to spec, so the caller's specification must outlive the window; the
// table is owned by the form.
TCodeScreenForm::TCodeScreenForm(TComponent* owner, TCodeScreenForm** global, ShellGuiModule* module,
                                 const CodeScreenSpec& spec, std::unique_ptr<CodeTable> table)
    : TDialogForm(owner, global), sortKey(spec.keyNumber), module_(module), spec_(spec), table_(std::move(table)) {
    if (global) *global = this;
    SetCaption(Cp(spec.caption));
    SetFormStyle(fsMDIChild);
    const int columns = (static_cast<int>(spec.edits.size()) + kEditRows - 1) / kEditRows;
    // Seven edits give 5 rows and a panel of 36 + 5 * 30 = 186 pixels; three edits give 126. The
    // grid takes the rest of the height.
    const int rows = std::min<int>(kEditRows, static_cast<int>(spec.edits.size()));
    const int panelHeight = 36 + rows * 30;
    SetClientWidth(720);
    SetClientHeight(460);
    designPanel(720, 460, akLeft | akTop | akRight | akBottom);
    request_.mode = 8;

    list = table_->makeListDataSet(this);
    createCDSWithDS(list, listSource, [this](TObject* s, TField* f) { listDataChange(s, f); }, this);
    edit = table_->makeDataSet(this);
    // Only a change of a field marks the row as edited; an event without a field comes from moving
    // or reloading.
    createCDSWithDS(edit, editSource, [this](TObject* s, TField* f) {
        if (f) markEditing(s, true);
    }, this);

    grpEdit = PlaceControl<TGroupBox>(this, panMain, "grpEdit", 0, 460 - panelHeight, 708, panelHeight);
    grpEdit->SetAlign(alBottom);
    grpEdit->SetCaption(" Jellemzők"_a);
    for (size_t i = 0; i < spec.edits.size(); ++i) {
        const CodeEdit& e = spec.edits[i];
        // The edits fill a column downwards before the next one starts: number 6 stands in column
        // 1, row 1, so its label starts at 382 and its edit at 516.
        const int column = static_cast<int>(i) / kEditRows, row = static_cast<int>(i) % kEditRows;
        const int left = 12 + column * 370;
        TField* field = edit->FieldByName(e.field);
        addLabel(e.label ? Cp(e.label) : field->DisplayLabel(), left, 26 + row * 30, kLabelWidth);
        auto* ed = PlaceControl<TQzDBEdit>(this, grpEdit, e.name, left + kLabelWidth + 4, 22 + row * 30, e.width, 22);
        BindToField(ed, editSource, field);
        ed->SetReadOnly(e.readOnly);
        ed->TabStop = e.tabStop && !e.readOnly;
        edits_.push_back(ed);
    }
    (void)columns;

    grid = PlaceControl<TDBGrid>(this, panMain, "grid", 0, 0, 708, 460 - panelHeight);
    grid->SetAlign(alClient);
    grid->SetDataSource(listSource);
    customizer_ = new GridCustomizer(grid, kAltRow, clBlue);
    // The customizer works on the form's own sortKey, so a sort chosen there is the one the next
    // load applies.
    customizer_->sortKeyVar = &sortKey;
    for (const CodeColumn& c : spec.columns) {
        TColumn* column = c.sortKey ? customizer_->addColumn(c.field, c.width, c.fixed, c.sortKey, c.sortIndex ? c.sortIndex : c.field)
                                    : customizer_->addColumn(c.field, c.width, c.fixed);
        if (c.title) column->Title()->SetCaption(Cp(c.title));
    }
    SetupGridLook(customizer_, spec.keyNumber, kAltRow, clBlue);
    if (spec.titleSort) grid->OnTitleClick = [this](TColumn* column) { customizer_->TitleClick(column); };
    // The handler already on the grid is chained, not replaced. The destructor clears customizer_,
    // hence the test.
    grid->OnResize = [this, before = grid->OnResize](TObject* s) {
        if (before) before(s);
        if (customizer_) customizer_->fixColumnsWidth();
    };

    initActionSetup(actionSetup, 1);
    actionSetup.gridSource = listSource;
    actionSetup.editSource = editSource;
}

TCodeScreenForm::~TCodeScreenForm() {
    DoDestroy();
    delete customizer_;
    customizer_ = nullptr;
}

TLabel* TCodeScreenForm::addLabel(const AnsiString& caption, int left, int top, int width) {
    return PlaceLabel(this, grpEdit, caption, left, top, width);
}

TQzDBEdit* TCodeScreenForm::Edit(const char* name) const { return dynamic_cast<TQzDBEdit*>(FindComponent(name)); }

TShellDMod* TCodeScreenForm::dmod() const { return module_ ? module_->GetDMod() : nullptr; }

RDMDb* TCodeScreenForm::database() const {
    TShellDMod* d = dmod();
    return d ? spec_.database(d) : nullptr;
}

int TCodeScreenForm::rightsCompany() const {
    TShellDMod* d = dmod();
    return d ? d->GetModCeg()[spec_.rightsModule] : 0;
}

// Only the half that fits the table's kind of key is filled; the other stays 0 or empty, so
// emptiness has to be asked with textKey().
CodeKey CodeTable::keyOf(TClientDataSet* data, const char* keyField) const {
    CodeKey k;
    TField* f = data->FieldByName(keyField);
    if (textKey()) k.text = f->AsString();
    else k.number = f->AsInteger();
    return k;
}

CodeKey TCodeScreenForm::keyOf(TClientDataSet* data) const { return table_->keyOf(data, spec_.keyField); }

void TCodeScreenForm::initForm() {
    TQzBaseForm::initForm();
    // A modal window applies its kept request here by itself; any other waits for a further call
    // of applyRequest.
    if (isModal()) applyRequest(&request_);
}

bool TCodeScreenForm::applyRequest(DKYOperationParam* request) {
    if (!request) return true;
    if (!initialized) {
        request_.select = request->select;
        request_.mode = request->mode;
        return true;
    }
    if (request->mode == 1) return true;
    if (spec_.titleSort) customizer_->changeSortOrder(sortKey);
    if (request->mode == 4) prepareNew();
    else loadList();
    return true;
}

// A text key is left to the user. With 41 as the last key the new row gets 42; an empty table or
// no database gives 1.
void TCodeScreenForm::fillNewRow() {
    if (table_->textKey()) return;
    int32_t last = 0;
    RDMDb* db = database();
    const int status = db ? table_->lastKey(last, db) : 2;
    edit->FieldByName(spec_.keyField)->SetAsInteger(status == 0 ? last + 1 : 1);
}

void TCodeScreenForm::prepareNew() {
    {
        // Muted, because clearing the fields would otherwise mark the untouched new row as edited.
        DisableDataChange quiet(editSource);
        if (edit->RecordCount() == 0) edit->Append();
        else edit->Edit();
        for (int i = 0; i < edit->FieldCount(); ++i)
            if (!edit->Fields(i)->ReadOnly) edit->Fields(i)->Clear();
        // Must follow the clearing, which would wipe the new key.
        fillNewRow();
        edit->Post();
    }
    // An empty key is right for a new row: commitRec refuses it only in mode 8.
    currentKey_ = CodeKey{};
    setMode(4);
    if (TQzDBEdit* first = Edit(spec_.focusAfterNew); first && first->CanFocus()) first->SetFocus();
}

void TCodeScreenForm::loadList() {
    list->DisableControls();
    edit->DisableControls();
    list->EmptyDataSet();
    {
        DisableDataChange quiet(editSource);
        edit->EmptyDataSet();
    }
    listStatus_ = 0;
    if (RDMDb* db = database()) {
        // Without this each row read would run listDataChange and be copied into the edit row.
        DisableDataChange quiet(listSource);
        listStatus_ = ListRead([&] { return table_->selectAll(list, db, dmod()); });
        if (listStatus_ == 0) afterLoad();
    }
    list->EnableControls();
    edit->EnableControls();
    list->First();
    // On an empty list the call below returns at once, so the key is cleared here; mode 8 with an
    // empty key is what commitRec answers with 2.
    currentKey_ = CodeKey{};
    listDataChange(listSource, nullptr);
    setMode(8);
}

// A field means a value changed inside the row; only a move to another row, which comes without
// one, refills the edit panel.
void TCodeScreenForm::listDataChange(TObject*, TField* field) {
    if (field || list->RecordCount() == 0) return;
    {
        DisableDataChange quiet(editSource);
        if (edit->RecordCount() == 0) edit->Append();
        else edit->Edit();
        CopyFieldValues(edit, list, true);
        edit->Post();
    }
    currentKey_ = keyOf(edit);
    setMode(8);
    resetState();
    showStatus(1, 0, list->RecordCount());
}

// The update looks for the key the row had when it was shown, not the one now in the edit, so a
// key the user changed still finds its old record.
int TCodeScreenForm::writeRow(int mode) {
    return mode == 4 ? table_->create(edit, database(), dmod()) : table_->update(currentKey_, edit, database(), dmod());
}

// False with reason 0 means the user has already been told or has refused; any other reason is
// left to the caller to report.
bool TCodeScreenForm::commitRec(int& reason) {
    reason = 0;
    selectFirstControl();
    PostIfEditing(edit, true);
    const int mode = getMode();
    if (mode == 8 && currentKey_.empty(table_->textKey())) {
        reason = 2;
        return false;
    }
    // A refusal shows the module's no-right message.
    if (!module_ || !module_->CheckAccess(mode, spec_.rightsModule, rightsCompany())) return false;
    if (!beforeCheck()) return false;
    AnsiString missing;
    for (const char* name : spec_.mandatory) CheckRequiredField(edit->FieldByName(name), missing);
    if (!missing.IsEmpty()) {
        showError(module_->GetMessage("msg_mandatory_fields").c_str(), missing.c_str());
        return false;
    }
    if (!checkRow()) return false;
    if (!database()) {
        reason = kNoDatabase;
        setState(esChanged);
        return false;
    }
    const int status = writeRow(mode);
    if (status != 0) {
        reason = status;
        setState(esChanged);
        return false;
    }
    // The list is touched only after the write succeeded, so the grid does not show a row the
    // database refused. Muting listSource keeps the half-written list row from being copied back
    // over the edit row.
    list->DisableControls();
    {
        DisableDataChange quiet(listSource);
        if (mode == 4) list->Append();
        else list->Edit();
        CopyFieldValues(list, edit, true);
        list->Post();
    }
    list->EnableControls();
    // Taken again from the edit row, since a new row had no key until now and an update may have
    // changed it.
    currentKey_ = keyOf(edit);
    setMode(8);
    resetState();
    return true;
}

bool TCodeScreenForm::newRec() {
    request_.reset();
    request_.mode = 4;
    return applyRequest(&request_);
}

int TCodeScreenForm::eraseRow() { return table_->erase(currentKey_, database(), dmod()); }

bool TCodeScreenForm::deleteRec(int& reason) {
    reason = 0;
    const int mode = getMode();
    // With deleteOnlyShown a new row (mode 4) and an empty key both end with 2; without it the key
    // is tested only in mode 16.
    if ((mode == 16 || spec_.deleteOnlyShown) && (currentKey_.empty(table_->textKey()) || (spec_.deleteOnlyShown && mode != 8))) {
        reason = 2;
        return false;
    }
    if (!module_ || !module_->CheckAccess(16, spec_.rightsModule, rightsCompany())) return false;
    if (module_->ConfirmDelete(Caption().c_str()) != kAnswerYes || !confirmMore()) return false;
    if (!database()) {
        reason = kNoDatabase;
        return false;
    }
    const int status = eraseRow();
    if (status != 0) {
        reason = status;
        return false;
    }
    // listSource is not muted here, so the move to the neighbouring row refills the edit panel
    // through listDataChange.
    if (list->RecordCount() > 0) list->Delete();
    return true;
}

bool TCodeScreenForm::refreshRec(int) {
    // The row in view is shown again, read anew with the list (after another user's change the
    // window is told to refresh).
    const Variant shown =
        getMode() == 8 && edit->RecordCount() > 0 ? edit->FieldByName(spec_.keyField)->Value() : Variant::Null();
    request_.reset();
    request_.mode = 8;
    selectFirstControl();
    // Set before the request is applied, because applyRequest sorts by sortKey; a refresh thus
    // returns to the order of the key field.
    if (spec_.titleSort) sortKey = spec_.keyNumber;
    const bool ok = applyRequest(&request_);
    // The reload ends on the first row. When the earlier row is no longer in the list, the first
    // one stays shown.
    if (ok && !shown.IsNull() && list->RecordCount() > 0) list->Locate(spec_.keyField, shown, {});
    if (ok && list->RecordCount() > 0 && grid->CanFocus()) grid->SetFocus();
    showSearchStatus(listStatus_, 1, list->RecordCount());
    return ok;
}

bool TCodeScreenForm::browseRec(int) {
    if (grid->CanFocus()) grid->SetFocus();
    return true;
}
