// The standard controls of the class library, each a thin class over one Qt widget: TLabel,
// TPanel, TShape, TImage, TButton, TBitBtn, TSpeedButton, TEdit, TComboBox, TComboBoxEx,
// TCheckBox, TGroupBox, TMemo, TListView, TStatusBar. Every shown text is plain text (never
// interpreted as rich text); texts are CP1250 AnsiStrings, converted at the widget.
#pragma once
#include <memory>
#include <vector>

#include "platform/sys/classes.h"
#include "platform/vcl/controls.h"

class TImageList;

class TLabel : public TControl {
public:
    explicit TLabel(TComponent* owner);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool a) { autoSize_ = a; AdjustSize(); }
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);
    TTextLayout Layout() const { return layout_; }
    void SetLayout(TTextLayout l);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool w);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool t);
    // Whether a single "&" of the caption marks the accelerator key (hidden, "&&" shows "&"); off,
    // the caption shows as it stands (texts that are data, not designed captions).
    bool ShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool on);
    void SetCaption(const AnsiString& c) override;
    void SetColor(TColor c) override;
    // The size the caption needs with the label's font (and its width when word-wrapped).
    void TextExtent(int& w, int& h) const;

protected:
    void AdjustSize() override;

private:
    void ApplyAlignment();
    bool autoSize_ = true;
    bool showAccelChar_ = true;
    bool wordWrap_ = false;
    bool transparent_ = false;
    TAlignment alignment_ = taLeftJustify;
    TTextLayout layout_ = tlTop;
};

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

class TPanel : public TWinControl {
public:
    explicit TPanel(TComponent* owner);
    void SetCaption(const AnsiString& c) override;
    TBevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelCut b);
    TBevelCut BevelInner() const { return bevelInner_; }
    void SetBevelInner(TBevelCut b);
    bool ParentBackground = false;
    TAlignment Alignment = taCenter;

private:
    void ApplyFrame();
    TBevelCut bevelOuter_ = bvRaised;
    TBevelCut bevelInner_ = bvNone;
    class QLabel* captionLabel_ = nullptr;
};

enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

class TShape : public TControl {
public:
    explicit TShape(TComponent* owner);
    TShapeType Shape() const { return shape_; }
    void SetShape(TShapeType s) { shape_ = s; Invalidate(); }
    TColor BrushColor() const { return brushColor_; }
    void SetBrushColor(TColor c) { brushColor_ = c; Invalidate(); }
    bool BrushClear = false;
    TColor PenColor() const { return penColor_; }
    void SetPenColor(TColor c) { penColor_ = c; Invalidate(); }
    int PenWidth() const { return penWidth_; }
    void SetPenWidth(int w) { penWidth_ = w; Invalidate(); }

private:
    TShapeType shape_ = stRectangle;
    TColor brushColor_ = clWhite;
    TColor penColor_ = clBlack;
    int penWidth_ = 1;
};

class TImage : public TControl {
public:
    explicit TImage(TComponent* owner);
    TPicture Picture;
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool a) { autoSize_ = a; PictureChanged(); }
    bool Center = false;
    bool Stretch = false;
    bool Proportional = false;
    bool Transparent = false;
    void PictureChanged();

private:
    bool autoSize_ = false;
};

class TButton : public TWinControl {
public:
    explicit TButton(TComponent* owner);
    void SetCaption(const AnsiString& c) override;
    // Enter runs the form's Default button and Escape its Cancel button.
    bool Default = false;
    bool Cancel = false;
    // A non-zero value becomes the form's ModalResult when the button is clicked.
    int ModalResult = 0;
    // Clicks the button: sets the form's ModalResult, then OnClick.
    virtual void Click();
    // The picture shown beside the caption (TBitBtn's Glyph, a speed button's picture).
    void SetGlyph(const TBitmap& bmp);
    void ClearGlyph();

protected:
    TButton(TComponent* owner, QWidget* w);
};

class TBitBtn : public TButton {
public:
    explicit TBitBtn(TComponent* owner) : TButton(owner) {}
};

enum TButtonLayout { blGlyphLeft, blGlyphRight };

class TSpeedButton : public TButton {
public:
    explicit TSpeedButton(TComponent* owner);
    void SetFlat(bool f);
    bool Flat() const { return flat_; }
    // Which side of the caption the picture stands on.
    void SetLayout(TButtonLayout layout);
    // A popup menu shown under the button when it is clicked (when no OnClick is set).
    TPopupMenu* DropdownMenu = nullptr;
    void Click() override;

private:
    bool flat_ = false;
};

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

class TEdit : public TWinControl {
public:
    explicit TEdit(TComponent* owner);
    AnsiString Text() const;
    void SetText(const AnsiString& t);
    int MaxLength() const { return maxLength_; }
    // At most that many characters can be typed or set (0: no limit).
    void SetMaxLength(int n);
    char PasswordChar() const { return passwordChar_; }
    // A non-zero character hides what is typed, each character shown as it.
    void SetPasswordChar(char c);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool r);
    void SelectAll();
    TNotifyEvent OnChange;

private:
    int maxLength_ = 0;
    char passwordChar_ = 0;
    bool readOnly_ = false;
    bool settingText_ = false;
};

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList };

class TComboBox : public TWinControl {
public:
    explicit TComboBox(TComponent* owner);
    ~TComboBox() override;
    // The entries with their objects; changes show at once.
    TStringList& Items() { return items_; }
    TComboBoxStyle Style() const { return style_; }
    void SetStyle(TComboBoxStyle s);
    int ItemIndex() const;
    void SetItemIndex(int i);
    AnsiString Text() const;
    void SetText(const AnsiString& t);
    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;
    // The images of the entries (TComboBoxEx).
    TImageList* Images = nullptr;

protected:
    virtual void Rebuild();
    TStringList items_;
    TComboBoxStyle style_ = csDropDown;
    bool rebuilding_ = false;
};

// An entry of an extended combo box: a caption, an image index and a data pointer.
struct TComboExItem {
    AnsiString Caption;
    int ImageIndex = -1;
    void* Data = nullptr;
};

class TComboBoxEx : public TComboBox {
public:
    explicit TComboBoxEx(TComponent* owner);
    // Adds an entry; returns its index.
    int AddItem(const AnsiString& caption, int imageIndex, void* data);
    int ItemCount() const { return static_cast<int>(itemsEx_.size()); }
    const TComboExItem& ItemsEx(int i) const { return itemsEx_.at(static_cast<size_t>(i)); }
    void ClearItems();
    void SetImages(TImageList* images);

protected:
    void Rebuild() override;

private:
    std::vector<TComboExItem> itemsEx_;
};

class TCheckBox : public TWinControl {
public:
    explicit TCheckBox(TComponent* owner);
    void SetCaption(const AnsiString& c) override;
    bool Checked() const;
    void SetChecked(bool c);

private:
    bool settingState_ = false;
};

class TGroupBox : public TWinControl {
public:
    explicit TGroupBox(TComponent* owner);
    void SetCaption(const AnsiString& c) override;

protected:
    void ClientRect(int& x, int& y, int& w, int& h) const override;
};

class TMemo : public TWinControl {
public:
    explicit TMemo(TComponent* owner);
    ~TMemo() override;
    // The lines; changes show at once.
    TStringList& Lines() { return lines_; }
    AnsiString Text() const;
    void SetText(const AnsiString& t);
    void SetReadOnly(bool r);
    void SetWordWrap(bool w);
    TNotifyEvent OnChange;

private:
    void Show();
    TStringList lines_;
    bool syncing_ = false;
};

class TListView;
class TListItem {
public:
    AnsiString Caption;
    TStringList SubItems;
    int ImageIndex = -1;
    void* Data = nullptr;
};

class TListView : public TWinControl {
public:
    explicit TListView(TComponent* owner);
    ~TListView() override;
    void AddColumn(const AnsiString& caption, int width);
    int ColumnCount() const;
    TListItem* AddItem();
    int ItemCount() const { return static_cast<int>(items_.size()); }
    TListItem* Items(int i) const { return items_.at(static_cast<size_t>(i)).get(); }
    void ClearItems();
    // Shows the items as they are now (after editing them).
    void UpdateItems();
    int ItemIndex() const;
    void SetItemIndex(int i);
    TImageList* SmallImages = nullptr;
    // The report look: column heads shown or not, a border or none, rows read-only and chosen
    // whole, no sideways scroll bar (a long last column runs out under the edge), whether the
    // control takes the focus (TabStop follows).
    void SetShowColumnHeaders(bool show);
    void SetBorder(bool border);
    void SetReadOnly(bool readOnly);
    void SetRowSelect(bool rowSelect);
    void SetHorizontalScrollBar(bool shown);
    void SetTakesFocus(bool takes);

private:
    std::vector<std::unique_ptr<TListItem>> items_;
};

enum TStatusPanelStyle { psText, psOwnerDraw };

class TStatusBar;
class TStatusPanel {
public:
    int Width() const { return width_; }
    void SetWidth(int w);
    AnsiString Text() const { return text_; }
    void SetText(const AnsiString& t);
    TAlignment Alignment = taLeftJustify;
    TStatusPanelStyle Style = psText;
    // A picture shown before the text (a status image).
    void SetImage(const TBitmap* bmp);

private:
    friend class TStatusBar;
    TStatusBar* bar_ = nullptr;
    class QLabel* label_ = nullptr;
    class QLabel* icon_ = nullptr;
    int width_ = 50;
    AnsiString text_;
};

class TStatusBar : public TWinControl {
public:
    explicit TStatusBar(TComponent* owner);
    ~TStatusBar() override;
    TStatusPanel* AddPanel();
    int PanelCount() const { return static_cast<int>(panels_.size()); }
    TStatusPanel* Panels(int i) const { return panels_.at(static_cast<size_t>(i)).get(); }
    bool SimplePanel = false;
    void LayoutPanels();
    void AlignControls() override { TWinControl::AlignControls(); LayoutPanels(); }

private:
    std::vector<std::unique_ptr<TStatusPanel>> panels_;
};
