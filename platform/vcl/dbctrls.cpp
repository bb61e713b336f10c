// The data-aware controls over their Qt widgets.
#include "platform/vcl/dbctrls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>
#include <utility>

#include "platform/vcl/qtbridge.h"

// ---- TFieldDataLink ----

void TFieldDataLink::SetFieldName(const AnsiString& name) {
    fieldName_ = name;
    FindField();
    RecordChanged(nullptr);
}

// Binds field_ only while the dataset is open, so when ActiveChanged reports a closing, no pointer
// to an old field is kept.
void TFieldDataLink::FindField() {
    TDataSet* ds = DataSet();
    field_ = Active() && ds && !fieldName_.IsEmpty() ? ds->FindField(fieldName_) : nullptr;
}

bool TFieldDataLink::CanModify() const {
    if (ReadOnly || !field_ || field_->ReadOnly || !Active()) return false;
    // Also true in browse state when AutoEdit would let Edit() start editing, so a control can
    // show its edit text before the first key.
    return Editing() || (DataSource()->AutoEdit && DataSource()->State() == dsBrowse);
}

void TFieldDataLink::Reset() {
    modified_ = false;
    if (OnDataChange) OnDataChange(nullptr);
}

void TFieldDataLink::ActiveChanged() {
    FindField();
    if (OnActiveChange) OnActiveChange(nullptr);
    Reset();
}

void TFieldDataLink::LayoutChanged() {
    FindField();
    RecordChanged(nullptr);
}

// A null field means the whole record changed; a change of some other field is ignored. The flag
// is cleared after the handler, so marks set while the value is being shown do not count as the
// user's change.
void TFieldDataLink::RecordChanged(TField* field) {
    if (field && field != field_) return;
    if (OnDataChange) OnDataChange(nullptr);
    modified_ = false;
}

void TFieldDataLink::EditingChanged() {
    if (OnEditingChange) OnEditingChange(nullptr);
}

void TFieldDataLink::UpdateData() {
    // An untouched control writes nothing, so the field is not overwritten with its own formatted
    // text.
    if (!modified_) return;
    if (field_ && OnUpdateData) OnUpdateData(nullptr);
    // Not reached when the handler throws: rejected input stays modified and is tried again on the
    // next update.
    modified_ = false;
}

namespace {
QLineEdit* LineOf(const TControl* c) { return static_cast<QLineEdit*>(c->Widget()); }
Qt::Alignment AlignOf(const TField* f) {
    if (!f) return Qt::AlignLeft | Qt::AlignVCenter;
    switch (f->Alignment) {
        case taRightJustify: return Qt::AlignRight | Qt::AlignVCenter;
        case taCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
        default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}
// A handler of a Qt event: no exception may reach the event loop.
template <class F>
void Barrier(F&& f) {
    GuardedCall(std::function<void()>(std::forward<F>(f)));
}
}  // namespace

// ---- TDBEdit ----

TDBEdit::TDBEdit(TComponent* owner) : TEdit(owner), TDBFieldControl(this) {
    link_.OnDataChange = [this](TObject*) { DataChange(); };
    link_.OnUpdateData = [this](TObject*) { UpdateDataFromText(); };
    // Entering or leaving edit state reloads too, since the shown text may switch between the
    // field's edit form and its display form.
    link_.OnEditingChange = [this](TObject*) { DataChange(); };
    QLineEdit* e = LineOf(this);
    // textEdited comes from the user's editing alone, while textChanged also follows a SetText
    // from code; both are ignored while showing_ is set.
    QObject::connect(e, &QLineEdit::textEdited, e, [this](const QString&) {
        if (!showing_) Barrier([this] { UserChanged(); });
    });
    QObject::connect(e, &QLineEdit::textChanged, e, [this](const QString&) {
        if (!showing_) Barrier([this] { Change(); });
    });
}
TDBEdit::~TDBEdit() { Detach(); }

void TDBEdit::SetReadOnly(bool r) {
    TDBFieldControl::SetReadOnly(r);
    TEdit::SetReadOnly(r);
}

void TDBEdit::Change() { link_.Modify(); }

void TDBEdit::ShowText(const AnsiString& text) {
    // The earlier value is restored rather than false, so a nested call does not unmute the outer
    // one.
    const bool was = showing_;
    showing_ = true;
    SetText(text);
    showing_ = was;
}

void TDBEdit::DataChange() {
    TField* f = Field();
    if (QLineEdit* e = LineOf(this)) e->setAlignment(AlignOf(f));
    if (!f) {
        ShowText(AnsiString());
        return;
    }
    // The edit form is shown only with the focus and a field that can be modified; otherwise the
    // formatted display text is.
    ShowText(Focused() && link_.CanModify() ? f->Text() : f->DisplayText());
}

void TDBEdit::UpdateDataFromText() {
    if (TField* f = Field()) f->SetText(Text());
}

// Puts the dataset into edit state on the first keystroke. Edit() leads to EditingChanged, and
// DataChange then overwrites the control with the field's text, so the typed text and the caret
// are saved first and put back afterwards.
void TDBEdit::UserChanged() {
    QLineEdit* e = LineOf(this);
    if (!e || link_.Editing()) return;
    const AnsiString typed = Text();
    const int caret = e->cursorPosition();
    if (!link_.Edit()) {
        // the dataset cannot edit: the field's value stays in view
        link_.Reset();
        return;
    }
    if (Text() != typed) SetText(typed);
    e->setCursorPosition(caret);
    link_.Modify();
}

void TDBEdit::ExitMessage() {
    try {
        link_.UpdateRecord();
    } catch (...) {
        SelectAll();
        // The focus change is still under way inside the focus-out event, so taking the focus back
        // waits for the next turn of the event loop. With w as context, the call is dropped if the
        // widget dies first.
        if (QWidget* w = Widget()) QTimer::singleShot(0, w, [w] { w->setFocus(Qt::OtherFocusReason); });
        throw;
    }
    DataChange();
}

bool TDBEdit::QtEvent(QObject* obj, QEvent* e) {
    if (obj == Widget() && !destroying_) {
        // Modified text is not reloaded on focus, or input not yet written would be lost.
        if (e->type() == QEvent::FocusIn) {
            // a focused edit shows the field's edit text
            if (!link_.Modified()) DataChange();
        } else if (e->type() == QEvent::FocusOut) {
            Barrier([this] { ExitMessage(); });
        }
    }
    return TEdit::QtEvent(obj, e);
}

// ---- TDBText ----

TDBText::TDBText(TComponent* owner) : TLabel(owner), TDBFieldControl(this) {
    SetAutoSize(false);
    SetShowAccelChar(false);  // it shows a field's value
    link_.OnDataChange = [this](TObject*) { SetCaption(Field() ? Field()->DisplayText() : AnsiString()); };
}
TDBText::~TDBText() { Detach(); }

// ---- TDBMemo ----

TDBMemo::TDBMemo(TComponent* owner) : TMemo(owner), TDBFieldControl(this) {
    auto* m = static_cast<QPlainTextEdit*>(Widget());
    link_.OnDataChange = [this](TObject*) {
        showing_ = true;
        SetText(Field() ? Field()->AsString() : AnsiString());
        showing_ = false;
    };
    link_.OnUpdateData = [this](TObject*) {
        // Qt separates lines with a line feed alone, while the field gets a carriage return and
        // line feed, so each line break grows from one character to two.
        QString t = static_cast<QPlainTextEdit*>(Widget())->toPlainText();
        t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        Field()->SetAsString(vcl::FromQ(t));
    };
    QObject::connect(m, &QPlainTextEdit::textChanged, m, [this] {
        // textChanged fires for text set from code as well, so showing_ tells a reload from the
        // user's input.
        if (showing_) return;
        Barrier([this] {
            if (!link_.Editing()) {
                auto* w = static_cast<QPlainTextEdit*>(Widget());
                // Entering edit state can reload the control from the field, so text and caret are
                // saved before Edit().
                const QString typed = w->toPlainText();
                const int caret = w->textCursor().position();
                if (!link_.Edit()) {
                    link_.Reset();
                    return;
                }
                if (w->toPlainText() != typed) {
                    showing_ = true;
                    w->setPlainText(typed);
                    showing_ = false;
                    // setPlainText puts the caret at the start, so it is moved back, held within
                    // the text's length.
                    QTextCursor c = w->textCursor();
                    c.setPosition(std::min(caret, static_cast<int>(typed.size())));
                    w->setTextCursor(c);
                }
            }
            link_.Modify();
        });
    });
}
TDBMemo::~TDBMemo() { Detach(); }

void TDBMemo::SetReadOnly(bool r) {
    TDBFieldControl::SetReadOnly(r);
    TMemo::SetReadOnly(r);
}

bool TDBMemo::QtEvent(QObject* obj, QEvent* e) {
    if (obj == Widget() && e->type() == QEvent::FocusOut && !destroying_) Barrier([this] { link_.UpdateRecord(); });
    return TMemo::QtEvent(obj, e);
}

// ---- TDBCheckBox ----

namespace {
bool TextIsOneOf(const AnsiString& text, const AnsiString& values) {
    // The loop runs one past the end so that the last part is closed like the others. With "Y;N",
    // i = 2 closes "Y", start becomes 3, and i = 4 closes "N". An empty list matches an empty
    // text.
    int start = 1;
    for (int i = 1; i <= values.Length() + 1; ++i)
        if (i > values.Length() || values[i] == ';') {
            if (sys::SameTextIC(values.SubString(start, i - start).view(), text.view())) return true;
            start = i + 1;
        }
    return false;
}
// Of several accepted texts the first is the one written: "Yes;Y" stores "Yes".
AnsiString FirstOf(const AnsiString& values) {
    const int p = values.Pos(";");
    return p ? values.SubString(1, p - 1) : values;
}
}  // namespace

TDBCheckBox::TDBCheckBox(TComponent* owner) : TCheckBox(owner), TDBFieldControl(this) {
    link_.OnDataChange = [this](TObject*) { DataChange(); };
    link_.OnUpdateData = [this](TObject*) {
        TField* f = Field();
        if (f->DataType() == ftBoolean) f->SetAsBoolean(Checked());
        else f->SetAsString(FirstOf(Checked() ? ValueChecked : ValueUnchecked));
    };
    auto* c = static_cast<QCheckBox*>(Widget());
    QObject::connect(c, &QCheckBox::clicked, c, [this](bool) {
        if (showing_) return;
        Barrier([this] {
            // Qt has already flipped the box, and Edit() may reload the old value, so the wanted
            // state is saved and set again. It is then written at once rather than on leaving the
            // control.
            const bool wanted = Checked();
            if (!link_.Edit()) {
                DataChange();
                return;
            }
            showing_ = true;
            SetChecked(wanted);
            showing_ = false;
            link_.Modify();
            link_.UpdateRecord();
        });
    });
}
TDBCheckBox::~TDBCheckBox() { Detach(); }

void TDBCheckBox::SetReadOnly(bool r) {
    TDBFieldControl::SetReadOnly(r);
    if (QWidget* w = Widget()) w->setAttribute(Qt::WA_TransparentForMouseEvents, r);
}

void TDBCheckBox::DataChange() {
    TField* f = Field();
    bool on = false;
    // A null field or a text outside ValueChecked shows as unchecked. ValueUnchecked is not
    // consulted, so an unknown value looks the same as an unchecked one.
    if (f && !f->IsNull()) on = f->DataType() == ftBoolean ? f->AsBoolean() : TextIsOneOf(f->Text(), ValueChecked);
    showing_ = true;
    SetChecked(on);
    showing_ = false;
}

// ---- TDBRadioGroup ----

TDBRadioGroup::TDBRadioGroup(TComponent* owner) : TRadioGroup(owner), TDBFieldControl(this) {
    link_.OnDataChange = [this](TObject*) { DataChange(); };
    link_.OnUpdateData = [this](TObject*) { Field()->SetText(value_); };
    values_.OnChange = [this](TStrings*) { DataChange(); };
    items_.OnChange = [this](TStrings*) {
        Rebuild();
        DataChange();
    };
}
TDBRadioGroup::~TDBRadioGroup() {
    values_.OnChange = nullptr;
    Detach();
}

void TDBRadioGroup::SetReadOnly(bool r) {
    TDBFieldControl::SetReadOnly(r);
    if (QWidget* w = Widget()) w->setAttribute(Qt::WA_TransparentForMouseEvents, r);
}

// A button's value is its entry in values_ if that is not empty, else its caption: items Yes and
// No with the single value Y give "Y" and "No".
AnsiString TDBRadioGroup::ValueOf(int index) const {
    if (index < 0 || index >= items_.Count()) return AnsiString();
    if (index < values_.Count() && !values_[index].IsEmpty()) return values_[index];
    return items_[index];
}

void TDBRadioGroup::DataChange() {
    TField* f = Field();
    // value_ keeps the field's text even when no button matches it and the index becomes -1.
    value_ = f ? f->Text() : AnsiString();
    int found = -1;
    for (int i = 0; i < items_.Count() && found < 0; ++i)
        if (ValueOf(i) == value_) found = i;
    SetItemIndex(found);
}

void TDBRadioGroup::ButtonClicked(int index) {
    if (!link_.Edit()) {
        DataChange();
        return;
    }
    value_ = ValueOf(index);
    link_.Modify();
    link_.UpdateRecord();
    // The base class hears of the click last, when the write has gone through; a write that throws
    // keeps this from being reached.
    TRadioGroup::ButtonClicked(index);
}

// ---- TDBComboBox ----

TDBComboBox::TDBComboBox(TComponent* owner) : TComboBox(owner), TDBFieldControl(this) {
    link_.OnDataChange = [this](TObject*) { DataChange(); };
    link_.OnUpdateData = [this](TObject*) { Field()->SetText(Text()); };
    auto* c = static_cast<QComboBox*>(Widget());
    QObject::connect(c, &QComboBox::currentTextChanged, c, [this](const QString&) {
        if (showing_ || rebuilding_) return;
        Barrier([this] {
            const AnsiString wanted = Text();
            if (!link_.Editing()) {
                if (!link_.Edit()) {
                    link_.Reset();
                    return;
                }
                // Edit() may bring the field's text back, so the wanted text is set again with the
                // signal ignored.
                showing_ = true;
                SetText(wanted);
                showing_ = false;
            }
            link_.Modify();
        });
    });
    // Choosing from the list writes at once; typed text waits for the focus to leave.
    QObject::connect(c, QOverload<int>::of(&QComboBox::activated), c, [this](int) {
        Barrier([this] { link_.UpdateRecord(); });
    });
}
TDBComboBox::~TDBComboBox() { Detach(); }

void TDBComboBox::SetMaxLength(int n) {
    maxLength_ = n;
    auto* c = static_cast<QComboBox*>(Widget());
    // 32767 is Qt's own default and stands for no limit when n is 0 or less. A combo that is not
    // editable has no line edit to set.
    if (c && c->lineEdit()) c->lineEdit()->setMaxLength(n > 0 ? n : 32767);
}

void TDBComboBox::DataChange() {
    showing_ = true;
    const AnsiString t = Field() ? Field()->Text() : AnsiString();
    // A drop-down list can show just its own items, so a value outside them leaves it without a
    // selection, while the other styles show the text itself.
    if (style_ == csDropDownList) SetItemIndex(items_.IndexOf(t));
    else SetText(t);
    showing_ = false;
}

bool TDBComboBox::QtEvent(QObject* obj, QEvent* e) {
    if (obj == Widget() && e->type() == QEvent::FocusOut && !destroying_) Barrier([this] { link_.UpdateRecord(); });
    return TComboBox::QtEvent(obj, e);
}

// ---- TDBListBox ----

TDBListBox::TDBListBox(TComponent* owner) : TListBox(owner), TDBFieldControl(this) {
    link_.OnDataChange = [this](TObject*) { DataChange(); };
    link_.OnUpdateData = [this](TObject*) {
        const int i = ItemIndex();
        Field()->SetText(i >= 0 ? items_[i] : AnsiString());
    };
}
TDBListBox::~TDBListBox() { Detach(); }

void TDBListBox::Rebuild() {
    TListBox::Rebuild();
    DataChange();
}

void TDBListBox::DataChange() { SetItemIndex(Field() ? items_.IndexOf(Field()->Text()) : -1); }

void TDBListBox::UserSelected(int index) {
    Barrier([this] {
        // Read before Edit(), which may reload the selection from the field.
        const int wanted = ItemIndex();
        if (!link_.Edit()) {
            DataChange();
            return;
        }
        SetItemIndex(wanted);
        link_.Modify();
        link_.UpdateRecord();
    });
}

// ---- lookup controls ----

TDBLookupControl::TDBLookupControl(TComponent* owner, QWidget* w) : TWinControl(owner), TDBFieldControl(this) {
    bounds_[2] = 145;
    bounds_[3] = 21;
    SetWidget(w);
    link_.OnDataChange = [this](TObject*) { DataChange(); };
    link_.OnUpdateData = [this](TObject*) { Field()->SetValue(keyValue_); };
    listLink_.OnChanged = [this] { RebuildList(); };
}
TDBLookupControl::~TDBLookupControl() {
    // The callback goes first, so detaching the list link cannot start RebuildList on a control
    // whose derived part, with its ShowList and ShowChoice, is already gone.
    listLink_.OnChanged = nullptr;
    listLink_.SetDataSource(nullptr);
    Detach();
}

void TDBLookupControl::SetListSource(TDataSource* s) {
    listLink_.SetDataSource(s);
    RebuildList();
}
void TDBLookupControl::SetKeyField(const AnsiString& f) {
    keyField_ = f;
    RebuildList();
}
void TDBLookupControl::SetListField(const AnsiString& f) {
    listField_ = f;
    RebuildList();
}

// Fills keys_ and texts_ in step, one entry for each row read, so a list row number indexes both.
// They stay empty without an open dataset or when the key or text field is not found.
void TDBLookupControl::RebuildList() {
    chosenRow_ = -1;
    keys_.clear();
    texts_.clear();
    TDataSet* ds = listLink_.DataSet();
    if (ds && ds->Active() && !keyField_.IsEmpty()) {
        TField* key = ds->FindField(keyField_);
        // several list fields ("a;b"): the first is shown
        AnsiString shown = listField_.IsEmpty() ? keyField_ : listField_;
        // In "name;city" the semicolon is at 5, so the first four characters are taken.
        if (int p = shown.Pos(";")) shown = shown.SubString(1, p - 1);
        TField* text = ds->FindField(shown);
        if (key && text) {
            const int n = ds->RecordCount();
            keys_.reserve(static_cast<size_t>(n));
            texts_.reserve(static_cast<size_t>(n));
            // The fields are read for row r, counted from 1, after SetDisplayRecNo(r); the call
            // with 0 after the loop ends that.
            for (int r = 1; r <= n && ds->SetDisplayRecNo(r); ++r) {
                keys_.push_back(key->Value());
                texts_.push_back(text->DisplayText());
            }
            ds->SetDisplayRecNo(0);
        }
    }
    // Filling the widget can emit selection signals; syncing_ keeps them from being taken as the
    // user's choice.
    syncing_ = true;
    ShowList();
    ShowChoice();
    syncing_ = false;
}

// Keys are compared as text, so the number 5 matches "5", and null keys match nothing. When
// several rows share a key, the chosen row is preferred: with keys 7, 7, 9 and row 1 chosen the
// result is 1, where the search would give 0.
int TDBLookupControl::ChoiceIndex() const {
    if (keyValue_.IsNull() || keyValue_.IsEmpty()) return -1;
    const AnsiString k = VarToStr(keyValue_);
    if (chosenRow_ >= 0 && chosenRow_ < ListCount() && !keys_[static_cast<size_t>(chosenRow_)].IsNull() &&
        VarToStr(keys_[static_cast<size_t>(chosenRow_)]) == k)
        return chosenRow_;
    for (size_t i = 0; i < keys_.size(); ++i)
        if (!keys_[i].IsNull() && VarToStr(keys_[i]) == k) return static_cast<int>(i);
    return -1;
}

AnsiString TDBLookupControl::Text() const {
    const int i = ChoiceIndex();
    return i >= 0 ? texts_[static_cast<size_t>(i)] : AnsiString();
}

void TDBLookupControl::DataChange() {
    // Without a field, the key set by SetKeyValue or by a selection is kept.
    if (Field()) keyValue_ = Field()->Value();
    syncing_ = true;
    ShowChoice();
    syncing_ = false;
}

// Changes the shown choice only; the field is not written and OnClick does not fire.
void TDBLookupControl::SetKeyValue(const Variant& v) {
    chosenRow_ = -1;
    keyValue_ = v;
    syncing_ = true;
    ShowChoice();
    syncing_ = false;
}

// Takes the user's choice. With a bound field the key is set after Edit(), since a reload from the
// field would overwrite keyValue_, and UpdateRecord then writes it through OnUpdateData. Without a
// field the key is just kept here. A refused edit returns before OnClick.
void TDBLookupControl::SelectListRow(int i) {
    if (i < 0 || i >= ListCount()) return;
    if (!DataField().IsEmpty() && Field()) {
        if (!link_.Edit()) {
            DataChange();
            return;
        }
        chosenRow_ = i;
        keyValue_ = keys_[static_cast<size_t>(i)];
        link_.Modify();
        link_.UpdateRecord();
    } else {
        chosenRow_ = i;
        keyValue_ = keys_[static_cast<size_t>(i)];
    }
    syncing_ = true;
    ShowChoice();
    syncing_ = false;
    FireNotify(OnClick);
}

namespace {
// Qt also calls hidePopup when the combo itself is hidden (a form swapping its controls), so the
// close-up is reported only for a drop-down that was really shown.
class LookupCombo : public QComboBox {
public:
    std::function<void()> onShow, onHide;
    void showPopup() override {
        if (onShow) onShow();
        QComboBox::showPopup();
        poppedUp_ = true;
    }
    void hidePopup() override {
        QComboBox::hidePopup();
        // The flag is cleared before the callback, so a repeated hidePopup reports nothing.
        const bool wasShown = std::exchange(poppedUp_, false);
        if (wasShown && onHide) onHide();
    }

private:
    bool poppedUp_ = false;
};
}  // namespace

TDBLookupComboBox::TDBLookupComboBox(TComponent* owner) : TDBLookupControl(owner, new LookupCombo) {
    auto* c = static_cast<LookupCombo*>(Widget());
    c->setEditable(false);
    c->setMaxVisibleItems(dropDownRows_);
    c->onShow = [this] { FireNotify(OnDropDown); };
    // the close-up event follows the choice, which Qt reports after the list has closed
    c->onHide = [this, c] { QTimer::singleShot(0, c, [this] { FireNotify(OnCloseUp); }); };
    QObject::connect(c, QOverload<int>::of(&QComboBox::activated), c, [this](int i) {
        if (!syncing_) Barrier([this, i] { SelectListRow(i); });
    });
}

void TDBLookupComboBox::SetDropDownRows(int n) {
    dropDownRows_ = n;
    // The widget gets at least one row, while dropDownRows_ keeps the number as given.
    if (auto* c = static_cast<QComboBox*>(Widget())) c->setMaxVisibleItems(std::max(1, n));
}

void TDBLookupComboBox::DropDown() {
    if (auto* c = static_cast<QComboBox*>(Widget())) c->showPopup();
}

void TDBLookupComboBox::CloseUp(bool accept) {
    auto* c = static_cast<QComboBox*>(Widget());
    // The view's row can be used as a list row, because ShowList adds texts_ in order.
    if (accept && c && c->view() && c->view()->currentIndex().isValid()) SelectListRow(c->view()->currentIndex().row());
    if (c && c->view() && c->view()->isVisible()) {
        // onHide is taken out for this hidePopup, so OnCloseUp fires once, from the end of this
        // method, and not a second time through the timer.
        static_cast<LookupCombo*>(c)->onHide = nullptr;
        c->hidePopup();
        static_cast<LookupCombo*>(c)->onHide = [this, c] { QTimer::singleShot(0, c, [this] { FireNotify(OnCloseUp); }); };
    }
    FireNotify(OnCloseUp);
}

void TDBLookupComboBox::ShowList() {
    auto* c = static_cast<QComboBox*>(Widget());
    if (!c) return;
    c->clear();
    QStringList list;
    list.reserve(static_cast<qsizetype>(texts_.size()));
    for (const AnsiString& t : texts_) list << vcl::ToQ(t);
    // Qt selects the first item when items go into an empty combo, so ShowChoice has to follow, as
    // it does in RebuildList.
    c->addItems(list);
}

void TDBLookupComboBox::ShowChoice() {
    if (auto* c = static_cast<QComboBox*>(Widget())) c->setCurrentIndex(ChoiceIndex());
}

TDBLookupListBox::TDBLookupListBox(TComponent* owner) : TDBLookupControl(owner, new QListWidget) {
    bounds_[2] = 121;
    bounds_[3] = 97;
    if (QWidget* w = Widget()) w->resize(121, 97);
    auto* l = static_cast<QListWidget*>(Widget());
    // currentRowChanged follows setCurrentRow as well as the user, so the syncing_ test is what
    // stops ShowChoice from writing to the field. A row of -1, meaning no selection, is turned
    // away by SelectListRow.
    QObject::connect(l, &QListWidget::currentRowChanged, l, [this](int row) {
        if (!syncing_) Barrier([this, row] { SelectListRow(row); });
    });
}

void TDBLookupListBox::ShowList() {
    auto* l = static_cast<QListWidget*>(Widget());
    if (!l) return;
    l->clear();
    for (const AnsiString& t : texts_) l->addItem(vcl::ToQ(t));
}

void TDBLookupListBox::ShowChoice() {
    if (auto* l = static_cast<QListWidget*>(Widget())) l->setCurrentRow(ChoiceIndex());
}
