// The choice controls over QRadioButton, QGroupBox, QListWidget and QLineEdit; the clipboard.
#include "platform/vcl/choicectrls.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include "platform/vcl/qtbridge.h"

// ---- TRadioButton ----

TRadioButton::TRadioButton(TComponent* owner) : TWinControl(owner) {
    auto* b = new QRadioButton;
    // Qt's own exclusivity would refuse to switch off the checked button of a set, and
    // SetChecked(false) has to be able to do that. SetChecked keeps the siblings exclusive
    // instead.
    b->setAutoExclusive(false);
    bounds_[2] = 113;
    bounds_[3] = 17;
    SetWidget(b);
    // Qt sends clicked for a user's click but not for setChecked, so setting the state from code
    // does not fire OnClick.
    QObject::connect(b, &QRadioButton::clicked, b, [this](bool) {
        // a radio button is switched on by a click, never off; its siblings go off
        SetChecked(true);
        FireNotify(OnClick);
    });
}
void TRadioButton::SetCaption(const AnsiString& c) {
    TControl::SetCaption(c);
    if (auto* b = static_cast<QRadioButton*>(Widget())) b->setText(vcl::ToQ(c));
}
bool TRadioButton::Checked() const {
    auto* b = static_cast<QRadioButton*>(Widget());
    return b && b->isChecked();
}
// Switching on walks the direct children of the same parent and switches the other radio buttons
// off. Those calls pass false and so skip the loop, which ends the recursion after one level.
void TRadioButton::SetChecked(bool c) {
    auto* b = static_cast<QRadioButton*>(Widget());
    if (!b) return;
    b->setChecked(c);
    if (c && Parent())
        for (int i = 0; i < Parent()->ControlCount(); ++i)
            if (auto* o = dynamic_cast<TRadioButton*>(Parent()->Controls(i)); o && o != this) o->SetChecked(false);
}

// ---- TRadioGroup ----

TRadioGroup::TRadioGroup(TComponent* owner) : TWinControl(owner) {
    auto* g = new QGroupBox;
    bounds_[2] = 185;
    bounds_[3] = 105;
    SetWidget(g);
    group_ = new QButtonGroup(g);
    group_->setExclusive(true);
    items_.OnChange = [this](TStrings*) { Rebuild(); };
    QObject::connect(group_, &QButtonGroup::idClicked, g, [this](int id) {
        if (!syncing_) ButtonClicked(id);
    });
}
// items_ outlives this body, so its handler is removed first; otherwise a late change could call
// Rebuild on a group that is being destroyed.
TRadioGroup::~TRadioGroup() { items_.OnChange = nullptr; }

void TRadioGroup::SetCaption(const AnsiString& c) {
    TControl::SetCaption(c);
    if (auto* g = static_cast<QGroupBox*>(Widget())) g->setTitle(vcl::ToQ(c));
}

// The index is stored before the event, so an OnClick handler already reads the new ItemIndex.
void TRadioGroup::ButtonClicked(int index) {
    itemIndex_ = index;
    FireNotify(OnClick);
}

// An index outside the items becomes -1, which leaves no button checked: with 3 items, 3 gives -1.
// OnClick is not fired from here.
void TRadioGroup::SetItemIndex(int i) {
    itemIndex_ = i >= 0 && i < items_.Count() ? i : -1;
    syncing_ = true;
    // An exclusive group does not let its checked button be unchecked, which index -1 needs, so
    // exclusivity is lifted while the states are written.
    group_->setExclusive(false);
    for (size_t k = 0; k < buttons_.size(); ++k) buttons_[k]->setChecked(static_cast<int>(k) == itemIndex_);
    group_->setExclusive(true);
    syncing_ = false;
}

void TRadioGroup::SetColumns(int n) {
    // LayoutButtons divides by columns_, so it must stay at least 1.
    columns_ = std::max(1, n);
    LayoutButtons();
}

void TRadioGroup::SetBounds(int left, int top, int width, int height) {
    TWinControl::SetBounds(left, top, width, height);
    LayoutButtons();
}

// Runs on each change of the items and makes all buttons anew. The button ids are the item
// indices, which is what ButtonClicked receives.
void TRadioGroup::Rebuild() {
    auto* g = static_cast<QGroupBox*>(Widget());
    if (!g) return;
    for (QRadioButton* b : buttons_) {
        group_->removeButton(b);
        delete b;
    }
    buttons_.clear();
    for (int i = 0; i < items_.Count(); ++i) {
        auto* b = new QRadioButton(vcl::ToQ(items_[i]), g);
        group_->addButton(b, i);
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        b->show();
        buttons_.push_back(b);
    }
    // The choice is kept by position, not by text: index 2 survives while there are at least 3
    // items and otherwise becomes -1.
    SetItemIndex(itemIndex_);
    LayoutButtons();
}

void TRadioGroup::LayoutButtons() {
    auto* g = static_cast<QGroupBox*>(Widget());
    if (!g || buttons_.empty()) return;
    const int top = QFontMetrics(g->font()).height() + 4;
    // Rounds up, and columns are filled top to bottom: 5 buttons in 2 columns give (5 + 2 - 1) / 2
    // = 3 rows, so buttons 0 to 2 stand in the first column and 3 and 4 in the second.
    const int rows = (static_cast<int>(buttons_.size()) + columns_ - 1) / columns_;
    const int colWidth = std::max(1, (Width() - 16) / columns_);
    // A row never gets lower than a line of text plus 4 pixels, so in a low box the last rows can
    // run past the bottom.
    const int rowHeight = std::max(QFontMetrics(g->font()).height() + 4, (Height() - top - 6) / std::max(1, rows));
    for (size_t k = 0; k < buttons_.size(); ++k) {
        const int col = static_cast<int>(k) / rows, row = static_cast<int>(k) % rows;
        buttons_[k]->setGeometry(8 + col * colWidth, top + row * rowHeight, colWidth - 4, rowHeight);
    }
}

// ---- TListBox ----

TListBox::TListBox(TComponent* owner) : TWinControl(owner) {
    auto* l = new QListWidget;
    bounds_[2] = 121;
    bounds_[3] = 97;
    SetWidget(l);
    items_.OnChange = [this](TStrings*) { Rebuild(); };
    QObject::connect(l, &QListWidget::currentRowChanged, l, [this](int row) {
        // Rebuild and SetItemIndex also move the current row; syncing_ keeps those moves from
        // being reported as a user's selection.
        if (syncing_) return;
        UserSelected(row);
        FireNotify(OnClick);
    });
}
TListBox::~TListBox() { items_.OnChange = nullptr; }

void TListBox::Rebuild() {
    auto* l = static_cast<QListWidget*>(Widget());
    if (!l) return;
    syncing_ = true;
    // clear() drops the current row, so it is read beforehand. It is restored by number: row 4
    // stays if 5 items remain, else nothing is selected.
    const int old = l->currentRow();
    l->clear();
    for (int i = 0; i < items_.Count(); ++i) l->addItem(vcl::ToQ(items_[i]));
    l->setCurrentRow(old < l->count() ? old : -1);
    syncing_ = false;
}
int TListBox::ItemIndex() const {
    auto* l = static_cast<QListWidget*>(Widget());
    return l ? l->currentRow() : -1;
}
void TListBox::SetItemIndex(int i) {
    auto* l = static_cast<QListWidget*>(Widget());
    if (!l) return;
    syncing_ = true;
    l->setCurrentRow(i >= 0 && i < l->count() ? i : -1);
    syncing_ = false;
}
int TListBox::ItemHeight() const {
    auto* l = static_cast<QListWidget*>(Widget());
    return l ? QFontMetrics(l->font()).height() + 2 : 13;
}

// ---- TMaskEdit ----

void TMaskEdit::SetEditMask(const AnsiString& mask) {
    mask_ = mask;
    auto* e = static_cast<QLineEdit*>(Widget());
    if (!e) return;
    // the class library's mask "body;save literals;blank" as Qt's "body;blank"
    QString m = vcl::ToQ(mask);
    const QStringList parts = m.split(QLatin1Char(';'));
    QString body = parts.value(0);
    // The middle part is not used, and a mask with fewer than three parts gets an underscore as
    // its blank. "0000.00;1;_" becomes "9999.00" with its zeros replaced too, so "9999.99;_".
    const QString blank = parts.size() > 2 ? parts.value(2) : QStringLiteral("_");
    // In Qt's masks 9 and A demand a digit and a letter, while 0 would make the digit optional. x,
    // used below, is an optional character.
    body.replace(QLatin1Char('0'), QLatin1Char('9')).replace(QLatin1Char('L'), QLatin1Char('A'));
    body.replace(QLatin1Char('c'), QLatin1Char('x'));
    e->setInputMask(body.isEmpty() ? QString() : body + QLatin1Char(';') + blank.left(1));
}

AnsiString TMaskEdit::EditText() const {
    auto* e = static_cast<QLineEdit*>(Widget());
    // displayText keeps the blanks that Qt's text() strips out of a masked edit.
    return e ? vcl::FromQ(e->displayText()) : Text();
}

// ---- clipboard ----

AnsiString TClipboard::AsText() const { return vcl::FromQ(QApplication::clipboard()->text()); }
void TClipboard::SetAsText(const AnsiString& text) { QApplication::clipboard()->setText(vcl::ToQ(text)); }
TClipboard* Clipboard() {
    // Made on the first call and shared by later ones; the caller must not delete it.
    static TClipboard clipboard;
    return &clipboard;
}
