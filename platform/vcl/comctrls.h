// The class library's common controls used by the main window and the data forms: TPageControl
// with its TTabSheet pages, TScrollBox, TProgressBar and TTreeView with its TTreeNode items.
//
// A TPageControl shows a tab for every page whose TabVisible is on; the active page fills the
// area under the tabs, the other pages are hidden. A page is made with the control as owner and
// parent (its PageControl).
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/vcl/controls.h"

class TImageList;
class TTreeView;
class QTreeWidgetItem;

class TPageControl;

class TTabSheet : public TWinControl {
public:
    explicit TTabSheet(TComponent* owner);
    ~TTabSheet() override;
    // Makes the sheet a page of the control (its parent).
    void SetPageControl(TPageControl* pc);
    TPageControl* PageControl() const { return pageControl_; }
    void SetCaption(const AnsiString& c) override;
    bool TabVisible() const { return tabVisible_; }
    void SetTabVisible(bool v);
    int PageIndex() const;

private:
    friend class TPageControl;
    TPageControl* pageControl_ = nullptr;
    bool tabVisible_ = true;
};

class TPageControl : public TWinControl {
public:
    explicit TPageControl(TComponent* owner);
    // The pages forget the control first: the pages it owns are deleted after its own parts.
    ~TPageControl() override;
    int PageCount() const { return static_cast<int>(pages_.size()); }
    TTabSheet* Pages(int i) const { return pages_.at(static_cast<size_t>(i)); }
    TTabSheet* ActivePage() const;
    void SetActivePage(TTabSheet* page);
    int ActivePageIndex() const { return active_; }
    void SetActivePageIndex(int i);
    // The position of the active page among the shown tabs (hidden pages are not counted); -1
    // when no page is active or the active page has no tab.
    int TabIndex() const;
    TNotifyEvent OnChange;
    void AlignControls() override;

    // Internal: the pages tell their control.
    void InsertPage(TTabSheet* page);
    void RemovePage(TTabSheet* page);
    void PagesChanged();

protected:
    void ClientRect(int& x, int& y, int& w, int& h) const override;

private:
    std::vector<TTabSheet*> pages_;
    int active_ = -1;
    class QTabBar* tabs_ = nullptr;
    bool syncing_ = false;
};

// A panel whose contents scroll: the children are placed on an inner area as large as they need.
class TScrollBox : public TWinControl {
public:
    explicit TScrollBox(TComponent* owner);
    QWidget* ClientWidget() const override;
    // Sizes the inner area to its children (at least the visible area).
    void UpdateScrollRange();
    void AlignControls() override;

private:
    QWidget* inner_ = nullptr;
};

class TProgressBar : public TWinControl {
public:
    explicit TProgressBar(TComponent* owner);
    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return position_; }
    void SetMin(int v);
    void SetMax(int v);
    void SetPosition(int v);
    void StepBy(int delta) { SetPosition(position_ + delta); }

private:
    void Apply();
    int min_ = 0, max_ = 100, position_ = 0;
};

// An up-down control: two arrow buttons that step a position by the increment within min and
// max; each click moves the position, then tells OnClick which button it was (btNext up, btPrev
// down).
enum TUDBtnType { btNext, btPrev };

class TUpDown : public TWinControl {
public:
    explicit TUpDown(TComponent* owner);
    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return position_; }
    int Increment() const { return increment_; }
    void SetMin(int v);
    void SetMax(int v);
    // Kept within min and max.
    void SetPosition(int v);
    void SetIncrement(int v) { increment_ = v; }
    // A click of the button, as the user makes it.
    void Click(TUDBtnType button);
    std::function<void(TObject*, TUDBtnType)> OnClick;

private:
    int min_ = 0, max_ = 100, position_ = 0, increment_ = 1;
};

// One node of a tree view: a text, a picture, a pointer of the caller's, children.
class TTreeNode {
public:
    AnsiString Text() const { return text_; }
    void SetText(const AnsiString& t);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int i);
    void* Data = nullptr;
    TTreeNode* Parent() const { return parent_; }
    int Count() const { return static_cast<int>(children_.size()); }
    TTreeNode* Item(int i) const { return children_.at(static_cast<size_t>(i)).get(); }
    int Index() const;
    bool Expanded() const;
    void SetExpanded(bool e);
    void DeleteChildren();
    TTreeView* TreeView() const { return tree_; }

private:
    friend class TTreeView;
    friend class TTreeNodes;
    TTreeView* tree_ = nullptr;
    TTreeNode* parent_ = nullptr;
    QTreeWidgetItem* item_ = nullptr;
    AnsiString text_;
    int imageIndex_ = -1;
    std::vector<std::unique_ptr<TTreeNode>> children_;
};

// The nodes of a tree view (the top-level ones are its children).
class TTreeNodes {
public:
    explicit TTreeNodes(TTreeView* tree) : tree_(tree) {}
    // Appends a top-level node (parent null) or a child of the parent.
    TTreeNode* AddChild(TTreeNode* parent, const AnsiString& text, void* data = nullptr);
    TTreeNode* Add(const AnsiString& text, void* data = nullptr) { return AddChild(nullptr, text, data); }
    // Deletes the node with its children.
    void Delete(TTreeNode* node);
    void Clear();
    int Count() const { return static_cast<int>(roots_.size()); }
    TTreeNode* Item(int i) const { return roots_.at(static_cast<size_t>(i)).get(); }

private:
    friend class TTreeView;
    friend class TTreeNode;
    TTreeView* tree_;
    std::vector<std::unique_ptr<TTreeNode>> roots_;
};

using TTVChangedEvent = std::function<void(TObject* sender, TTreeNode* node)>;

class TTreeView : public TWinControl {
public:
    explicit TTreeView(TComponent* owner);
    ~TTreeView() override;
    TTreeNodes& Items() { return items_; }
    TImageList* Images = nullptr;
    TTreeNode* Selected() const;
    void SetSelected(TTreeNode* node);
    bool ShowRoot = true;
    // After the selection changed (by the user or SetSelected).
    TTVChangedEvent OnChange;
    // A node was chosen: clicked, or Enter pressed on the selected node (a double click chooses
    // it once).
    TTVChangedEvent OnChoose;
    // The indentation of a level in pixels.
    void SetIndent(int pixels);
    // Pictures only (false): the nodes show their pictures, their texts become their tooltips and
    // the tree never scrolls sideways; for a narrow tree. True (the default): pictures and texts.
    void SetShowTexts(bool show);
    bool ShowTexts() const { return showTexts_; }
    // The rectangle of a shown node in the tree's own coordinates (empty when it is not shown).
    void NodeRect(const TTreeNode* node, int& x, int& y, int& w, int& h) const;
    // Internal.
    TTreeNode* NodeOf(const QTreeWidgetItem* item) const;
    void ApplyImage(TTreeNode* node);
    void ApplyText(TTreeNode* node);

private:
    TTreeNodes items_;
    bool showTexts_ = true;
};
