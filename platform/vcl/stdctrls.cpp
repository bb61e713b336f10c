// The standard controls over their Qt widgets.
#include "platform/vcl/stdctrls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

#include "platform/vcl/extctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/qtbridge.h"

namespace {

// Line breaks of the class library (CR LF) as Qt shows them.
QString ShownText(const AnsiString& s) {
    QString q = vcl::ToQ(s);
    // Pairs go first, so that CR LF becomes one break; with lone CRs replaced first, "a\r\nb"
    // would turn into "a\n\nb" and show an empty line.
    q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    q.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return q;
}

// A label's caption as shown: a single "&" marks the accelerator key of the next letter and is
// not shown (the mark stays hidden, as it does until the user presses Alt); "&&" shows one "&".
QString LabelText(const AnsiString& s) {
    const QString q = ShownText(s);
    QString shown;
    shown.reserve(q.size());
    for (qsizetype i = 0; i < q.size(); ++i) {
        if (q[i] == QLatin1Char('&')) {
            // The extra step over the second "&" keeps it from being read as a mark of its own:
            // "Save && E&xit" gives "Save & Exit". A single "&" at the very end is dropped.
            if (i + 1 < q.size() && q[i + 1] == QLatin1Char('&')) shown += QLatin1Char('&'), ++i;
            continue;
        }
        shown += q[i];
    }
    return shown;
}

// Joins one horizontal and one vertical flag; values without a case of their own fall back to left
// and top.
Qt::Alignment QtAlign(TAlignment a, TTextLayout l) {
    Qt::Alignment r;
    switch (a) {
        case taRightJustify: r = Qt::AlignRight; break;
        case taCenter: r = Qt::AlignHCenter; break;
        default: r = Qt::AlignLeft; break;
    }
    switch (l) {
        case tlCenter: r |= Qt::AlignVCenter; break;
        case tlBottom: r |= Qt::AlignBottom; break;
        default: r |= Qt::AlignTop; break;
    }
    return r;
}

// Reads the shape's properties afresh at each paint and keeps no copy, so a changed property needs
// just a repaint. The pointer is not owned, and the control must still exist whenever the widget
// paints.
class ShapeWidget : public QWidget {
public:
    explicit ShapeWidget(TShape* s) : shape(s) {}
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Straight edges are drawn without smoothing so that they stay sharp; curved outlines need
        // it.
        p.setRenderHint(QPainter::Antialiasing, shape->Shape() != stRectangle && shape->Shape() != stSquare);
        const int pw = std::max(0, shape->PenWidth());
        QPen pen(vcl::ToQColor(shape->PenColor()));
        pen.setWidth(pw);
        p.setPen(pw > 0 ? pen : QPen(Qt::NoPen));
        p.setBrush(shape->BrushClear ? QBrush(Qt::NoBrush) : QBrush(vcl::ToQColor(shape->BrushColor())));
        // Qt centres the pen on the outline, so the rectangle is moved in by half the pen width on
        // each side. With a width of 65 and a pen of 1 it runs from 0.5 to 64.5, and the stroke
        // just fits the widget.
        QRectF r(pw / 2.0, pw / 2.0, width() - pw, height() - pw);
        if (shape->Shape() == stSquare || shape->Shape() == stCircle || shape->Shape() == stRoundSquare) {
            // The equal-sided shapes take the shorter side and are centred along the longer one:
            // 100 by 60 without a pen gives a side of 60 starting at x = 20.
            const double side = std::min(r.width(), r.height());
            r = QRectF(r.x() + (r.width() - side) / 2, r.y() + (r.height() - side) / 2, side, side);
        }
        switch (shape->Shape()) {
            case stEllipse:
            case stCircle: p.drawEllipse(r); break;
            case stRoundRect:
            case stRoundSquare: p.drawRoundedRect(r, 4, 4); break;
            default: p.drawRect(r); break;
        }
    }
    TShape* shape;
};

class ImageWidget : public QWidget {
public:
    explicit ImageWidget(TImage* i) : image(i) {}
    void paintEvent(QPaintEvent*) override {
        const QImage& img = image->Picture.Bitmap.Image();
        if (img.isNull()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Starts from the image's own size at the top left. Proportional counts just together with
        // Stretch, and it enlarges small images as well as shrinking big ones: 200 by 100 in a 105
        // by 105 control becomes 105 by 52.
        QRect target(0, 0, img.width(), img.height());
        if (image->Stretch) {
            if (image->Proportional) {
                QSize s = img.size();
                s.scale(width(), height(), Qt::KeepAspectRatio);
                target = QRect(0, 0, s.width(), s.height());
            } else {
                target = rect();
            }
        }
        // The offset turns negative when an unstretched image is larger than the control, so its
        // middle part shows and the edges are cut off.
        if (image->Center) target.moveTo((width() - target.width()) / 2, (height() - target.height()) / 2);
        p.drawImage(target, img);
    }
    TImage* image;
};

}  // namespace

// ---- TLabel ----

TLabel::TLabel(TComponent* owner) : TControl(owner) {
    auto* l = new QLabel;
    // Without this, QLabel would guess the format and render a caption that looks like HTML as
    // markup.
    l->setTextFormat(Qt::PlainText);
    l->setAutoFillBackground(false);
    SetWidget(l);
    ApplyAlignment();
}

void TLabel::ApplyAlignment() {
    if (auto* l = static_cast<QLabel*>(Widget())) l->setAlignment(QtAlign(alignment_, layout_));
}
void TLabel::SetAlignment(TAlignment a) { alignment_ = a; ApplyAlignment(); }
void TLabel::SetLayout(TTextLayout l) { layout_ = l; ApplyAlignment(); }
void TLabel::SetWordWrap(bool w) {
    wordWrap_ = w;
    if (auto* l = static_cast<QLabel*>(Widget())) l->setWordWrap(w);
    // Wrapping changes the measured size, so the label is fitted again after the switch.
    AdjustSize();
}
void TLabel::SetTransparent(bool t) {
    // Must be stored before the SetColor call below, which tests it. Turning transparency off
    // passes the current colour through SetColor again, this time without the fill being removed
    // at the end.
    transparent_ = t;
    if (t && Widget()) Widget()->setAutoFillBackground(false);
    else SetColor(Color());
}
void TLabel::SetColor(TColor c) {
    TControl::SetColor(c);
    // Comes after the base class has handled the colour, so a transparent label ends up unfilled
    // whatever colour it is given.
    if (transparent_ && Widget()) Widget()->setAutoFillBackground(false);
}
void TLabel::SetCaption(const AnsiString& c) {
    if (auto* l = static_cast<QLabel*>(Widget())) l->setText(showAccelChar_ ? LabelText(c) : ShownText(c));
    TControl::SetCaption(c);
}

void TLabel::SetShowAccelChar(bool on) {
    showAccelChar_ = on;
    // Starts from Caption(), which still has its "&" marks; they could not be recovered from the
    // text the QLabel shows.
    if (auto* l = static_cast<QLabel*>(Widget())) l->setText(on ? LabelText(Caption()) : ShownText(Caption()));
    AdjustSize();
}

// Measures the text as it is shown, not the raw caption, so hidden "&" marks take no room. A
// wrapped label keeps its width and gets the height its lines need; an unwrapped one gets the
// width of its longest line plus 2 pixels. The height is at least one font line, so an empty
// caption does not collapse the label.
void TLabel::TextExtent(int& w, int& h) const {
    w = h = 0;
    auto* l = static_cast<QLabel*>(Widget());
    if (!l) return;
    const QFontMetrics fm(l->font());
    const QString text = showAccelChar_ ? LabelText(Caption()) : ShownText(Caption());
    if (wordWrap_) {
        // The width is at least 1 so that there is a rectangle to wrap in, and the large height
        // keeps long texts from being limited.
        const QRect r = fm.boundingRect(QRect(0, 0, std::max(1, Width()), 100000), Qt::TextWordWrap, text);
        w = Width();
        h = std::max(r.height(), fm.height());
    } else {
        const QRect r = fm.boundingRect(QRect(0, 0, 100000, 100000), 0, text);
        w = r.width() + 2;
        h = std::max(r.height(), fm.height());
    }
}

void TLabel::AdjustSize() {
    if (!autoSize_ || Align() == alClient) return;
    int w, h;
    TextExtent(w, h);
    // An aligned label keeps the dimension that runs along its edge: the width at top or bottom,
    // the height at left or right. Just the other one follows the text.
    if (Align() == alTop || Align() == alBottom) w = Width();
    if (Align() == alLeft || Align() == alRight) h = Height();
    // A right-aligned label grows to the left, as the class library does.
    const int left = alignment_ == taRightJustify && !wordWrap_ && Align() == alNone ? BoundsRight() - w : Left();
    // With the right edge at 150 and a new width of 80, a right-aligned label moves to 70. A label
    // still without any size keeps its Left, as it has no right edge to hold on to.
    SetBounds(Width() == 0 && Height() == 0 ? Left() : left, Top(), w, h);
}

// ---- TPanel ----

TPanel::TPanel(TComponent* owner) : TWinControl(owner) {
    auto* f = new QFrame;
    auto* layout = new QVBoxLayout(f);
    layout->setContentsMargins(2, 2, 2, 2);
    captionLabel_ = new QLabel;
    captionLabel_->setTextFormat(Qt::PlainText);
    captionLabel_->setAlignment(Qt::AlignCenter);
    // Lets clicks on the caption pass through to the panel's frame beneath it.
    captionLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(captionLabel_);
    bounds_[2] = 185;
    bounds_[3] = 41;
    SetWidget(f);
    ApplyFrame();
}

void TPanel::SetCaption(const AnsiString& c) {
    TControl::SetCaption(c);
    captionLabel_->setText(ShownText(c));
    captionLabel_->setAlignment(QtAlign(Alignment, tlCenter));
    // Puts the caption below its sibling widgets, so controls placed on the panel cover it rather
    // than the reverse.
    captionLabel_->lower();
}
void TPanel::SetBevelOuter(TBevelCut b) { bevelOuter_ = b; ApplyFrame(); }
void TPanel::SetBevelInner(TBevelCut b) { bevelInner_ = b; ApplyFrame(); }
void TPanel::ApplyFrame() {
    auto* f = static_cast<QFrame*>(Widget());
    if (!f) return;
    // The frame shows a single bevel: the outer one wins, and the inner one counts when the outer
    // is bvNone.
    const TBevelCut b = bevelOuter_ != bvNone ? bevelOuter_ : bevelInner_;
    if (b == bvRaised) f->setFrameStyle(QFrame::Panel | QFrame::Raised);
    else if (b == bvLowered) f->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    else f->setFrameStyle(QFrame::NoFrame);
    f->setLineWidth(1);
}

// ---- TShape, TImage ----

TShape::TShape(TComponent* owner) : TControl(owner) {
    bounds_[2] = bounds_[3] = 65;
    SetWidget(new ShapeWidget(this));
}

TImage::TImage(TComponent* owner) : TControl(owner) {
    bounds_[2] = bounds_[3] = 105;
    SetWidget(new ImageWidget(this));
    // Any change reported by the picture goes through PictureChanged, which fits the size if
    // autoSize_ is set and then repaints.
    Picture.OnChange = [this] { PictureChanged(); };
}
void TImage::PictureChanged() {
    // An empty picture leaves the bounds alone, so clearing the image does not shrink the control
    // to nothing.
    if (autoSize_ && !Picture.Bitmap.Empty()) SetBounds(Left(), Top(), Picture.Width(), Picture.Height());
    Invalidate();
}

// ---- buttons ----

TButton::TButton(TComponent* owner) : TButton(owner, new QPushButton) {}

// Shared by the push and tool buttons. The widget passed in must be a QAbstractButton, because the
// methods here cast to that type without a check. Using it as the connection's context ends the
// connection when the widget is destroyed.
TButton::TButton(TComponent* owner, QWidget* w) : TWinControl(owner) {
    bounds_[2] = 75;
    bounds_[3] = 25;
    SetWidget(w);
    QObject::connect(static_cast<QAbstractButton*>(w), &QAbstractButton::clicked, w, [this] { Click(); });
}

void TButton::SetCaption(const AnsiString& c) {
    TControl::SetCaption(c);
    // The marks are passed on unchanged, because Qt's buttons read "&" and "&&" the same way;
    // labels need LabelText to remove them.
    QString text = vcl::ToQ(c);
    // "&" marks the hot key letter, "&&" is the character itself.
    if (auto* b = static_cast<QAbstractButton*>(Widget())) b->setText(text);
}

void TButton::Click() {
    Fire([this] {
        // Set before OnClick runs, so that the handler finds the result in place and can still
        // change it. A ModalResult of 0 leaves the form's result untouched.
        if (ModalResult != 0)
            if (TForm* f = ParentForm()) f->SetModalResult(ModalResult);
        if (OnClick) OnClick(this);
    });
}

void TButton::SetGlyph(const TBitmap& bmp) {
    auto* b = static_cast<QAbstractButton*>(Widget());
    // An empty bitmap keeps the present icon; removing it takes ClearGlyph.
    if (!b || bmp.Empty()) return;
    b->setIcon(QIcon(QPixmap::fromImage(bmp.Image())));
    b->setIconSize(QSize(bmp.Width(), bmp.Height()));
}
void TButton::ClearGlyph() {
    if (auto* b = static_cast<QAbstractButton*>(Widget())) b->setIcon(QIcon());
}

TSpeedButton::TSpeedButton(TComponent* owner) : TButton(owner, new QToolButton) {
    auto* b = static_cast<QToolButton*>(Widget());
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Clicking the button leaves the keyboard focus where it was, for instance in the edit field
    // it acts on.
    b->setFocusPolicy(Qt::NoFocus);
    // The TButton constructor has already attached the widget with the larger default size, so the
    // new size is given to the bounds and to the widget both.
    bounds_[2] = bounds_[3] = 23;
    b->resize(23, 23);
}
void TSpeedButton::SetFlat(bool f) {
    flat_ = f;
    if (auto* b = static_cast<QToolButton*>(Widget())) b->setAutoRaise(f);
}
void TSpeedButton::SetLayout(TButtonLayout layout) {
    // Qt puts the icon on the leading side of the text, so reversing the direction moves it to the
    // right. Every other layout value shows it on the left.
    if (QWidget* w = Widget()) w->setLayoutDirection(layout == blGlyphRight ? Qt::RightToLeft : Qt::LeftToRight);
}
void TSpeedButton::Click() {
    // The menu opens at the button's lower left corner, and just when there is no OnClick. This
    // path returns before TButton::Click, so ModalResult is not applied.
    if (DropdownMenu && !OnClick) {
        QWidget* w = Widget();
        const QPoint p = w ? w->mapToGlobal(QPoint(0, w->height())) : QPoint();
        DropdownMenu->Popup(p.x(), p.y());
        return;
    }
    TButton::Click();
}

// ---- TEdit ----

TEdit::TEdit(TComponent* owner) : TWinControl(owner) {
    auto* e = new QLineEdit;
    bounds_[2] = 121;
    bounds_[3] = 21;
    SetWidget(e);
    QObject::connect(e, &QLineEdit::textChanged, e, [this] {
        if (!settingText_) FireNotify(OnChange);
    });
}
AnsiString TEdit::Text() const {
    auto* e = static_cast<QLineEdit*>(Widget());
    return e ? vcl::FromQ(e->text()) : AnsiString();
}
void TEdit::SetText(const AnsiString& t) {
    auto* e = static_cast<QLineEdit*>(Widget());
    if (!e) return;
    const QString q = vcl::ToQ(t);
    // Setting the same text again does nothing, which keeps the cursor, the selection and the undo
    // history that setText would reset.
    if (q == e->text()) return;
    e->setText(q);
}
void TEdit::SetMaxLength(int n) {
    maxLength_ = n;
    // Zero or less means no limit of its own, for which QLineEdit's default of 32767 is used. A
    // lower limit cuts text that is already longer.
    if (auto* e = static_cast<QLineEdit*>(Widget())) e->setMaxLength(n > 0 ? n : 32767);
}
void TEdit::SetPasswordChar(char c) {
    passwordChar_ = c;
    auto* e = static_cast<QLineEdit*>(Widget());
    if (!e) return;
    if (c) {
        // Qt takes the mask character from the style sheet as its Unicode number, so '*' becomes
        // 42. Character 0 brings back plain display and drops the style sheet.
        e->setEchoMode(QLineEdit::Password);
        e->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: %1; }")
                             .arg(static_cast<int>(vcl::ToQ(AnsiString(c)).at(0).unicode())));
    } else {
        e->setEchoMode(QLineEdit::Normal);
        e->setStyleSheet(QString());
    }
}
void TEdit::SetReadOnly(bool r) {
    readOnly_ = r;
    if (auto* e = static_cast<QLineEdit*>(Widget())) e->setReadOnly(r);
}
void TEdit::SelectAll() {
    if (auto* e = static_cast<QLineEdit*>(Widget())) e->selectAll();
}

// ---- TComboBox ----

TComboBox::TComboBox(TComponent* owner) : TWinControl(owner) {
    auto* c = new QComboBox;
    c->setEditable(true);
    // Pressing Enter on typed text must not add an entry, or the widget would hold items that
    // items_ does not know of.
    c->setInsertPolicy(QComboBox::NoInsert);
    bounds_[2] = 145;
    bounds_[3] = 21;
    SetWidget(c);
    // items_ is the master copy; each change to it refills the widget.
    items_.OnChange = [this](TStrings*) { Rebuild(); };
    // Qt sends activated for a choice by the user, not for index changes made by code. OnSelect
    // runs before OnChange.
    QObject::connect(c, QOverload<int>::of(&QComboBox::activated), c, [this](int) {
        if (rebuilding_) return;
        FireNotify(OnSelect);
        FireNotify(OnChange);
    });
    QObject::connect(c, &QComboBox::editTextChanged, c, [this](const QString&) {
        if (!rebuilding_ && style_ != csDropDownList) FireNotify(OnChange);
    });
}
// Unhooked first, so that clearing the items during destruction cannot call Rebuild on a control
// that is partly gone.
TComboBox::~TComboBox() { items_.OnChange = nullptr; }

void TComboBox::SetStyle(TComboBoxStyle s) {
    style_ = s;
    if (auto* c = static_cast<QComboBox*>(Widget())) {
        // Switching the mode can change the edit text; the flag keeps that from reaching OnChange.
        rebuilding_ = true;
        c->setEditable(s != csDropDownList);
        rebuilding_ = false;
    }
}
// Refills the widget with events muted and keeps the selection by position, not by text. With
// index 3 selected and just 3 items left, nothing stays selected.
void TComboBox::Rebuild() {
    auto* c = static_cast<QComboBox*>(Widget());
    if (!c) return;
    rebuilding_ = true;
    const int old = c->currentIndex();
    c->clear();
    for (int i = 0; i < items_.Count(); ++i) c->addItem(vcl::ToQ(items_[i]));
    // Needed even when nothing was selected, since Qt selects the first item added to an empty
    // box; an old index of -1 passes the test and is restored.
    c->setCurrentIndex(old < c->count() ? old : -1);
    rebuilding_ = false;
}
int TComboBox::ItemIndex() const {
    auto* c = static_cast<QComboBox*>(Widget());
    return c ? c->currentIndex() : -1;
}
void TComboBox::SetItemIndex(int i) {
    auto* c = static_cast<QComboBox*>(Widget());
    if (!c) return;
    rebuilding_ = true;
    c->setCurrentIndex(i >= 0 && i < c->count() ? i : -1);
    // Text typed by the user belongs to no item, so setting the index to -1 would not remove it if
    // the index already was -1.
    if (i < 0 && c->isEditable()) c->setEditText(QString());
    rebuilding_ = false;
}
AnsiString TComboBox::Text() const {
    auto* c = static_cast<QComboBox*>(Widget());
    return c ? vcl::FromQ(c->currentText()) : AnsiString();
}
void TComboBox::SetText(const AnsiString& t) {
    auto* c = static_cast<QComboBox*>(Widget());
    if (!c) return;
    // Text set from code fires no OnChange here. In a list without an edit field, a text that
    // matches no item makes findText return -1 and clears the selection.
    rebuilding_ = true;
    if (c->isEditable()) c->setEditText(vcl::ToQ(t));
    else c->setCurrentIndex(c->findText(vcl::ToQ(t)));
    rebuilding_ = false;
}

TComboBoxEx::TComboBoxEx(TComponent* owner) : TComboBox(owner) { SetStyle(csDropDownList); }
int TComboBoxEx::AddItem(const AnsiString& caption, int imageIndex, void* data) {
    // Added before items_, whose change hook fires inside AddObject: a rebuild started there then
    // finds the new entry. The two lists must keep the same order and length, as the result is an
    // index into both.
    itemsEx_.push_back({caption, imageIndex, data});
    items_.AddObject(caption, data);
    return ItemCount() - 1;
}
void TComboBoxEx::ClearItems() {
    itemsEx_.clear();
    items_.Clear();
}
void TComboBoxEx::SetImages(TImageList* images) {
    Images = images;
    Rebuild();
}
void TComboBoxEx::Rebuild() {
    auto* c = static_cast<QComboBox*>(Widget());
    if (!c) return;
    rebuilding_ = true;
    const int old = c->currentIndex();
    c->clear();
    // Icons are 16 by 16 without an image list. An item whose image cannot be fetched shows its
    // text alone.
    int size = 16;
    if (Images) size = Images->Height;
    c->setIconSize(QSize(Images ? Images->Width : 16, size));
    for (size_t i = 0; i < itemsEx_.size(); ++i) {
        TBitmap bmp;
        if (Images && Images->GetBitmap(itemsEx_[i].ImageIndex, bmp))
            c->addItem(QIcon(QPixmap::fromImage(bmp.Image())), vcl::ToQ(itemsEx_[i].Caption));
        else
            c->addItem(vcl::ToQ(itemsEx_[i].Caption));
    }
    c->setCurrentIndex(old < c->count() ? old : -1);
    rebuilding_ = false;
}

// ---- TCheckBox, TGroupBox ----

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner) {
    auto* c = new QCheckBox;
    bounds_[2] = 97;
    bounds_[3] = 17;
    SetWidget(c);
    // The toggled signal also comes from SetChecked, so a change made by code fires OnClick too;
    // setting the state it already has does not.
    QObject::connect(c, &QCheckBox::toggled, c, [this](bool) { FireNotify(OnClick); });
}
void TCheckBox::SetCaption(const AnsiString& c) {
    TControl::SetCaption(c);
    if (auto* b = static_cast<QCheckBox*>(Widget())) b->setText(vcl::ToQ(c));
}
bool TCheckBox::Checked() const {
    auto* b = static_cast<QCheckBox*>(Widget());
    return b && b->isChecked();
}
void TCheckBox::SetChecked(bool c) {
    if (auto* b = static_cast<QCheckBox*>(Widget())) b->setChecked(c);
}

TGroupBox::TGroupBox(TComponent* owner) : TWinControl(owner) {
    bounds_[2] = 185;
    bounds_[3] = 105;
    SetWidget(new QGroupBox);
}
void TGroupBox::SetCaption(const AnsiString& c) {
    TControl::SetCaption(c);
    if (auto* g = static_cast<QGroupBox*>(Widget())) g->setTitle(vcl::ToQ(c));
}
void TGroupBox::ClientRect(int& x, int& y, int& w, int& h) const {
    TWinControl::ClientRect(x, y, w, h);
    // Leaves room for the title line and a margin of 2 pixels. With a font height of 16, top is
    // 18, and an area of 185 by 105 at 0, 0 becomes 181 by 85 at 2, 18.
    const int top = Widget() ? QFontMetrics(Widget()->font()).height() + 2 : 15;
    x += 2;
    y += top;
    w -= 4;
    h -= top + 2;
}

// ---- TMemo ----

TMemo::TMemo(TComponent* owner) : TWinControl(owner) {
    auto* m = new QPlainTextEdit;
    bounds_[2] = 185;
    bounds_[3] = 89;
    SetWidget(m);
    // The lines and the widget update each other, and syncing_ breaks the loop: whichever side
    // starts the change sets it, and the echo from the other side returns at once. Changes to the
    // lines made by code therefore fire no OnChange.
    lines_.OnChange = [this](TStrings*) { Show(); };
    QObject::connect(m, &QPlainTextEdit::textChanged, m, [this] {
        if (syncing_) return;
        syncing_ = true;
        lines_.SetText(vcl::FromQ(static_cast<QPlainTextEdit*>(Widget())->toPlainText()));
        // Cleared before OnChange runs, so that lines changed by the handler still reach the
        // widget.
        syncing_ = false;
        FireNotify(OnChange);
    });
}
// Keeps the lines from calling Show while the memo is being destroyed.
TMemo::~TMemo() { lines_.OnChange = nullptr; }
void TMemo::Show() {
    if (syncing_) return;
    auto* m = static_cast<QPlainTextEdit*>(Widget());
    if (!m) return;
    syncing_ = true;
    QStringList parts;
    for (int i = 0; i < lines_.Count(); ++i) parts << vcl::ToQ(lines_[i]);
    m->setPlainText(parts.join(QLatin1Char('\n')));
    syncing_ = false;
}
AnsiString TMemo::Text() const { return lines_.Text(); }
void TMemo::SetText(const AnsiString& t) { lines_.SetText(t); }
void TMemo::SetReadOnly(bool r) {
    if (auto* m = static_cast<QPlainTextEdit*>(Widget())) m->setReadOnly(r);
}
void TMemo::SetWordWrap(bool w) {
    if (auto* m = static_cast<QPlainTextEdit*>(Widget()))
        m->setLineWrapMode(w ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

// ---- TListView ----

TListView::TListView(TComponent* owner) : TWinControl(owner) {
    auto* t = new QTreeWidget;
    t->setRootIsDecorated(false);
    t->setColumnCount(0);
    t->setHeaderHidden(false);
    bounds_[2] = 250;
    bounds_[3] = 150;
    SetWidget(t);
    QObject::connect(t, &QTreeWidget::itemClicked, t, [this] { FireNotify(OnClick); });
}
TListView::~TListView() = default;
void TListView::AddColumn(const AnsiString& caption, int width) {
    auto* t = static_cast<QTreeWidget*>(Widget());
    if (!t) return;
    // The old column count is the index of the new column, so the count must grow before its
    // header and width are set.
    const int n = t->columnCount();
    t->setColumnCount(n + 1);
    QTreeWidgetItem* h = t->headerItem();
    h->setText(n, vcl::ToQ(caption));
    t->setColumnWidth(n, width);
}
int TListView::ColumnCount() const {
    auto* t = static_cast<QTreeWidget*>(Widget());
    return t ? t->columnCount() : 0;
}
// The list view owns the item; the pointer stays valid until ClearItems, since growing the vector
// moves the owners and not the items. The row appears once UpdateItems is called, after the caller
// has filled it in.
TListItem* TListView::AddItem() {
    items_.push_back(std::make_unique<TListItem>());
    return items_.back().get();
}
void TListView::ClearItems() {
    items_.clear();
    UpdateItems();
}
void TListView::UpdateItems() {
    auto* t = static_cast<QTreeWidget*>(Widget());
    if (!t) return;
    // All rows are built anew in the order of items_, so a row's index is also its index there.
    // The current row is lost with the old rows.
    t->clear();
    for (const auto& it : items_) {
        auto* row = new QTreeWidgetItem(t);
        row->setText(0, vcl::ToQ(it->Caption));
        // Column 0 holds the caption, so sub-item 0 goes to column 1.
        for (int i = 0; i < it->SubItems.Count(); ++i) row->setText(i + 1, vcl::ToQ(it->SubItems[i]));
        TBitmap bmp;
        if (SmallImages && SmallImages->GetBitmap(it->ImageIndex, bmp)) row->setIcon(0, QIcon(QPixmap::fromImage(bmp.Image())));
    }
}
int TListView::ItemIndex() const {
    auto* t = static_cast<QTreeWidget*>(Widget());
    return t && t->currentItem() ? t->indexOfTopLevelItem(t->currentItem()) : -1;
}
void TListView::SetItemIndex(int i) {
    auto* t = static_cast<QTreeWidget*>(Widget());
    // An index without a row yields a null item, which leaves no row current.
    if (t) t->setCurrentItem(t->topLevelItem(i));
}
void TListView::SetShowColumnHeaders(bool show) {
    if (auto* t = static_cast<QTreeWidget*>(Widget())) t->setHeaderHidden(!show);
}
void TListView::SetBorder(bool border) {
    if (auto* t = static_cast<QTreeWidget*>(Widget())) t->setFrameShape(border ? QFrame::StyledPanel : QFrame::NoFrame);
}
void TListView::SetReadOnly(bool readOnly) {
    if (auto* t = static_cast<QTreeWidget*>(Widget()))
        t->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers : QAbstractItemView::DoubleClicked);
}
void TListView::SetRowSelect(bool rowSelect) {
    if (auto* t = static_cast<QTreeWidget*>(Widget()))
        t->setSelectionBehavior(rowSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}
void TListView::SetHorizontalScrollBar(bool shown) {
    if (auto* t = static_cast<QTreeWidget*>(Widget()))
        t->setHorizontalScrollBarPolicy(shown ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}
void TListView::SetTakesFocus(bool takes) {
    TabStop = takes;
    if (auto* t = static_cast<QTreeWidget*>(Widget())) t->setFocusPolicy(takes ? Qt::StrongFocus : Qt::NoFocus);
}

// ---- TStatusBar ----

void TStatusPanel::SetWidth(int w) {
    width_ = w;
    // The panels after this one start where it ends, so a new width means placing them all again.
    if (bar_) bar_->LayoutPanels();
}
void TStatusPanel::SetText(const AnsiString& t) {
    text_ = t;
    if (label_) label_->setText(ShownText(t));
}
void TStatusPanel::SetImage(const TBitmap* bmp) {
    if (!icon_) return;
    if (bmp && !bmp->Empty()) {
        icon_->setPixmap(QPixmap::fromImage(bmp->Image()));
        icon_->show();
    } else {
        icon_->clear();
        icon_->hide();
    }
    // A hidden icon takes no room, so showing or hiding it moves the start of the text.
    if (bar_) bar_->LayoutPanels();
}

TStatusBar::TStatusBar(TComponent* owner) : TWinControl(owner) {
    auto* f = new QFrame;
    f->setFrameStyle(QFrame::NoFrame);
    bounds_[3] = 22;
    SetWidget(f);
    SetAlign(alBottom);
}
TStatusBar::~TStatusBar() = default;

TStatusPanel* TStatusBar::AddPanel() {
    auto p = std::make_unique<TStatusPanel>();
    p->bar_ = this;
    // Both labels are children of the bar's widget, which deletes them; the panel just points to
    // them.
    p->label_ = new QLabel(Widget());
    p->label_->setTextFormat(Qt::PlainText);
    p->label_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    p->label_->setContentsMargins(3, 0, 3, 0);
    // A child created after its parent is already on screen stays hidden until shown explicitly.
    p->label_->show();
    p->icon_ = new QLabel(Widget());
    p->icon_->setAlignment(Qt::AlignCenter);
    p->icon_->hide();
    panels_.push_back(std::move(p));
    LayoutPanels();
    return panels_.back().get();
}

void TStatusBar::LayoutPanels() {
    int x = 0;
    const int h = Height();
    for (size_t i = 0; i < panels_.size(); ++i) {
        TStatusPanel* p = panels_[i].get();
        const bool last = i + 1 == panels_.size();
        // The last panel takes the rest of the bar: with widths 100, 50 and 50 on a bar of 500 it
        // gets 350. On a bar too narrow for that it keeps its own width.
        const int w = last ? std::max(p->width_, Width() - x) : p->width_;
        int textX = x;
        if (p->icon_ && p->icon_->isVisible()) {
            // A 16 pixel icon takes 20, so in a panel 100 wide the text starts 20 further right
            // and has 79 left. The width is kept from going below 0 when the icon is wider than
            // the panel.
            const int iw = p->icon_->pixmap().isNull() ? 0 : p->icon_->pixmap().width() + 4;
            p->icon_->setGeometry(x + 1, 1, iw, h - 2);
            textX += iw;
        }
        p->label_->setGeometry(textX, 1, std::max(0, w - (textX - x) - 1), h - 2);
        p->label_->setAlignment(QtAlign(p->Alignment, tlCenter));
        x += w;
    }
}
