// Choice controls of the class library beside stdctrls.h, each over one Qt widget: TRadioButton,
// TRadioGroup (a framed group of radio buttons made from its items), TListBox, TMaskEdit (an
// edit with an input mask), and the clipboard's text. Texts are plain CP1250 AnsiStrings.
#pragma once
#include <vector>

#include "platform/sys/classes.h"
#include "platform/vcl/controls.h"
#include "platform/vcl/stdctrls.h"

class QButtonGroup;

class TRadioButton : public TWinControl {
public:
    explicit TRadioButton(TComponent* owner);
    void SetCaption(const AnsiString& c) override;
    bool Checked() const;
    void SetChecked(bool c);
};

class TRadioGroup : public TWinControl {
public:
    explicit TRadioGroup(TComponent* owner);
    ~TRadioGroup() override;
    void SetCaption(const AnsiString& c) override;
    // One radio button per item; changes show at once.
    TStringList& Items() { return items_; }
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int i);
    int Columns() const { return columns_; }
    void SetColumns(int n);
    void SetBounds(int left, int top, int width, int height) override;
    // Internal: a button was clicked by the user.
    virtual void ButtonClicked(int index);

protected:
    void Rebuild();
    void LayoutButtons();
    TStringList items_;
    int itemIndex_ = -1;
    int columns_ = 1;
    bool syncing_ = false;
    QButtonGroup* group_ = nullptr;
    std::vector<class QRadioButton*> buttons_;
};

class TListBox : public TWinControl {
public:
    explicit TListBox(TComponent* owner);
    ~TListBox() override;
    TStringList& Items() { return items_; }
    int ItemIndex() const;
    void SetItemIndex(int i);
    int ItemHeight() const;

protected:
    virtual void Rebuild();
    virtual void UserSelected(int index) {}
    TStringList items_;
    bool syncing_ = false;
};

// An edit whose text follows a mask ("9999.99.99;1;_": digits, literals, blank character);
// an empty mask is a plain edit.
class TMaskEdit : public TEdit {
public:
    explicit TMaskEdit(TComponent* owner) : TEdit(owner) {}
    AnsiString EditMask() const { return mask_; }
    // "body;save literals;blank": body positions 0 (digit), L (letter) and c (any character,
    // optional); other characters are literals kept in the text.
    void SetEditMask(const AnsiString& mask);
    // The text with the blank character in every empty position (the plain text leaves them out).
    AnsiString EditText() const;

private:
    AnsiString mask_;
};

// The system clipboard's text.
class TClipboard {
public:
    AnsiString AsText() const;
    void SetAsText(const AnsiString& text);
};
TClipboard* Clipboard();
