// Menus of the class library: TMenuItem (a caption, "-" for a separator, a tab before a text
// shown at the right edge, sub-items) and TPopupMenu. The Qt menu is built when it pops up.
#pragma once
#include <memory>
#include <vector>

#include "platform/vcl/component.h"
#include "platform/vcl/controls.h"

class QMenu;
class TImageList;

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* owner);
    ~TMenuItem() override;
    AnsiString Caption;
    AnsiString Hint;
    bool Enabled = true;
    bool Visible = true;
    bool Checked = false;
    int ImageIndex = -1;
    TNotifyEvent OnClick;

    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    void Remove(TMenuItem* item);
    void Clear();  // deletes the sub-items
    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int i) const { return items_.at(static_cast<size_t>(i)); }
    TMenuItem* Parent() const { return parent_; }
    bool IsLine() const { return Caption == "-"; }
    // Runs OnClick inside the exception barrier.
    void Click();
    // Fills a Qt menu with the sub-items.
    void BuildMenu(QMenu* menu, TImageList* images);

private:
    std::vector<TMenuItem*> items_;
    TMenuItem* parent_ = nullptr;
};

enum TMenuAutoFlag { maAutomatic, maManual, maParent };

class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* owner);
    ~TPopupMenu() override;
    TMenuItem* Items() { return items_; }
    TImageList* Images = nullptr;
    TMenuAutoFlag AutoHotkeys = maAutomatic;
    TNotifyEvent OnPopup;
    // Shows the menu at the screen position and returns when it is closed.
    void Popup(int x, int y);
    // The menu shown by the last Popup while it is open (tests pick an item through it).
    static QMenu* OpenMenu();

private:
    TMenuItem* items_;
};
