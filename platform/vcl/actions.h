// Actions and action bars of the class library, as the main window uses them: TAction,
// TActionManager (actions, images, bars), TActionClientItem (an item of a bar: a caption or an
// action, an image, sub-items), TActionToolBar (buttons in a row or a column) and
// TActionMainMenuBar (a menu bar). After changing items, call the bar's RecreateControls. A
// button or menu item chosen runs its action when the event loop next turns.
#pragma once
#include <memory>
#include <vector>

#include "platform/vcl/controls.h"

class TImageList;
class TActionManager;

class TAction : public TComponent {
public:
    explicit TAction(TComponent* owner) : TComponent(owner) {}
    AnsiString Caption;
    AnsiString Hint;
    AnsiString Category;
    int ImageIndex = -1;
    bool Enabled = true;
    bool Visible = true;
    bool Checked = false;
    int ShortCut = 0;
    TNotifyEvent OnExecute;
    // Sets Enabled (and the like) before the action is shown; run by Update.
    TNotifyEvent OnUpdate;
    // Runs OnExecute inside the exception barrier; false when disabled or without a handler.
    bool Execute();
    // Runs OnUpdate inside the exception barrier; false without a handler.
    virtual bool Update();
    // A standard action's work on a target (a dataset action on a data source): whether it
    // accepts the target, running it, and setting Enabled from it. A plain action accepts none.
    virtual bool HandlesTarget(TObject* target) { return false; }
    virtual void ExecuteTarget(TObject* target) {}
    virtual void UpdateTarget(TObject* target) {}
};

class TActionClientItem {
public:
    AnsiString Caption;  // "-" or "|" is a separator
    TAction* Action = nullptr;
    int ImageIndex = -1;  // -1: the action's image
    bool Visible = true;
    bool ShowCaption = true;
    AnsiString Hint;
    TActionClientItem* Add();
    void Delete(int i);
    void Clear() { items_.clear(); }
    int Count() const { return static_cast<int>(items_.size()); }
    TActionClientItem* Items(int i) const { return items_.at(static_cast<size_t>(i)).get(); }
    // The shown caption and image (the action's when the item has none).
    AnsiString ShownCaption() const;
    int ShownImage() const;
    bool IsSeparator() const { return Caption == "-" || Caption == "|"; }

private:
    std::vector<std::unique_ptr<TActionClientItem>> items_;
};

enum TBarOrientation { boLeftToRight, boTopToBottom };

class TActionBar : public TWinControl {
public:
    TActionBar(TComponent* owner, QWidget* w);
    TActionClientItem& Items() { return root_; }
    TActionManager* ActionManager = nullptr;
    TImageList* Images() const;
    virtual void RecreateControls() = 0;

protected:
    // Runs the item's action once the bar's own handling of the click has ended.
    void RunLater(TActionClientItem* item);
    TActionClientItem root_;
};

class TActionToolBar : public TActionBar {
public:
    explicit TActionToolBar(TComponent* owner);
    TBarOrientation Orientation = boLeftToRight;
    // The width of a button (0: as wide as its text needs) and of a separator.
    int ButtonWidth = 0;
    int ButtonHeight = 0;
    int SeparatorWidth = 8;
    int HorzMargin = 1;
    // Captions under the images (true) or only images (false).
    bool ShowCaptions = true;
    void RecreateControls() override;
    // The widget of the button of top-level item i (null for a hidden item or separator).
    QWidget* ButtonOf(int i) const;
    // The extent of the shown buttons along the bar (after RecreateControls).
    int ContentWidth() const { return contentWidth_; }
    // Runs the items' actions' Update and gives the buttons the actions' Enabled.
    void UpdateStates();

private:
    std::vector<QWidget*> buttons_;
    int contentWidth_ = 0;
};

class TActionMainMenuBar : public TActionBar {
public:
    explicit TActionMainMenuBar(TComponent* owner);
    void RecreateControls() override;
};

class TActionManager : public TComponent {
public:
    explicit TActionManager(TComponent* owner) : TComponent(owner) {}
    TImageList* Images = nullptr;
    std::vector<TAction*> Actions;  // owned as components of the manager's owner
    std::vector<TActionBar*> ActionBars;
    TAction* AddAction(const AnsiString& name, const AnsiString& caption, TNotifyEvent onExecute);
    // Adds an action made elsewhere (its owner keeps it).
    void Add(TAction* action) { Actions.push_back(action); }
    // Forgets an action (it is not deleted).
    void Remove(TAction* action);
    // Runs Update of every action.
    void UpdateActions();
};
