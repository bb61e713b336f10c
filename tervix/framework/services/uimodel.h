// The plain data classes through which the core and the GUI modules talk: the shared context a
// module receives when it is loaded, the description of its menus and navigator entries, the
// published fronts of the modules and the core's own front, and the value types they carry.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sys/ansistring.h"
#include "tervix/framework/services/generalparams.h"

class ModuleManager;
class MessageMachine;
class MessageboxMachine;
class ConfigData;
class CoreMainWindow;
class FormCenter;
class UIPublicsStore;

// A holder of one pointer, the context of a command object's execution.
class PtrHandle {
public:
    explicit PtrHandle(void* p = nullptr) : ptr(p) {}
    virtual ~PtrHandle() = default;
    void* ptr;
};

// The command-object base: a menu function or navigator node runs it.
class GenericOperation {
public:
    virtual ~GenericOperation() = default;
    virtual void Execute(PtrHandle& context) = 0;
};

struct FontDesc {
    std::u16string name;
    int size = 0;
    int style = 0;
};

struct Look {
    int value = 0;
    struct Pair {
        int value = 0;
        FontDesc font;
    } pairs[3];
    int ints1[2] = {};
    FontDesc fonts[3];
    int ints2[7] = {};
};

constexpr int kDisplayFormatCount = 17;

// The 17 number display patterns (positive;negative;zero sections), as 8-bit texts.
struct FormatProfile {
    AnsiString formats[kDisplayFormatCount];
};

// The 17 display patterns: 0-4 numbers with 0..4 decimals, 5 date, 6 amount, 7-11 percentages,
// 12-16 numbers (second set). Accessors outside 0..4 decimals give "0?".
class DisplayFormats {
public:
    DisplayFormats();
    const std::u16string& NumberFormat(int decimals) const { return Pick(0, decimals); }
    const std::u16string& PercentFormat(int decimals) const { return Pick(7, decimals); }
    const std::u16string& DecimalFormat(int decimals) const { return Pick(12, decimals); }
    const std::u16string& RateFormat() const { return DecimalFormat(4); }
    const std::u16string& DateFormat() const { return formats[5]; }
    const std::u16string& MoneyFormat() const { return formats[6]; }

    void Set(int index, const AnsiString& text);
    AnsiString Get(int index) const;
    FormatProfile Profile() const;
    void FromProfile(const FormatProfile& profile);

    std::u16string formats[kDisplayFormatCount];

private:
    const std::u16string& Pick(int base, int decimals) const;
};

class NavigatorVisitor;

// One menu function; the references are owned (deleted by DeleteOwned, never by Clear).
class UIFuncInfo {
public:
    UIFuncInfo() = default;
    UIFuncInfo(const char* caption, const char* text, int kind, GenericOperation* operation,
               NavigatorVisitor* visitor = nullptr, void* hook1 = nullptr, void* hook2 = nullptr);
    virtual ~UIFuncInfo() = default;

    void DeleteOwned();
    void Clear();

    std::vector<UIFuncInfo> children;
    AnsiString caption;  // "-" is a separator
    AnsiString text;
    int kind = 0;
    GenericOperation* operation = nullptr;
    NavigatorVisitor* visitor = nullptr;
    void* hook1 = nullptr;
    void* hook2 = nullptr;
    AnsiString pageName;
};

class UIModulePublics;

class UIModuleInfo {
public:
    explicit UIModuleInfo(const char* name = nullptr) : name(name ? name : "") {}
    virtual ~UIModuleInfo() = default;

    void AddFunc(const char* caption, GenericOperation* operation);
    // Needs a function to add to.
    void AddSubFunc(const char* caption, GenericOperation* operation);
    void AddSeparator();
    void AddSubSeparator();
    // Deletes the owned objects of every function (children included) and empties the list.
    void ClearFuncs();

    AnsiString name;
    std::vector<UIFuncInfo> functions;
    AnsiString text;
    AnsiString pageName;
    UIModulePublics* front = nullptr;  // not owned
};

class NavTreeItemData {
public:
    virtual ~NavTreeItemData() = default;
    int value1 = 0;
    AnsiString id;  // "%d.%d" of the long constructor's numbers
    int value2 = 0;
    AnsiString text;
    int value3 = 0;
};

// A tree node of the main window's navigator, opaque to the framework.
class NavTreeNode;

class NavigatorVisitor {
public:
    NavigatorVisitor(int first, int second, const char* caption, GenericOperation* operation, int unused, bool flag);
    explicit NavigatorVisitor(GenericOperation* operation);
    virtual ~NavigatorVisitor();
    NavigatorVisitor(const NavigatorVisitor&) = delete;
    NavigatorVisitor& operator=(const NavigatorVisitor&) = delete;

    virtual void fillNode(NavTreeNode* node) {}
    virtual void clearNode(NavTreeNode* node) {}
    virtual void select() {}
    virtual void activate();
    // clearNode, the node's children removed (by the hook the main window sets), fillNode.
    virtual void refreshNode(NavTreeNode* node);
    virtual int query() { return 0; }

    int group = 0;
    AnsiString caption;
    bool expandable = false;
    bool secondFlag = true;
    GenericOperation* operation = nullptr;  // owned
    NavTreeItemData* itemData = nullptr;    // owned
    // Removes the children of a node; set by the main window that owns the tree.
    static void (*deleteChildren)(NavTreeNode* node);
};

// Base of every module front and of the core's front.
class UIModulePublics {
public:
    virtual ~UIModulePublics() = default;
    virtual int getVersion() { return 0; }
    // Runs the front's function `index` with the parameter record (null for none); false when the
    // front has no such function.
    virtual bool CallFunc(int index, void* argument) { return false; }
};

// The dispatch of a front's functions by index through a table of {index, member function}
// ended by an entry without a function.
template <class Front>
struct FrontFunc {
    int index;
    bool (Front::*func)(int index, void* argument);
};

template <class Front>
bool DispatchFrontFunc(Front& front, const FrontFunc<Front>* table, int count, int index, void* argument) {
    if (index < 0 || index >= count) return false;
    const FrontFunc<Front>* entry = &table[index];
    if (entry->index != index) {
        const FrontFunc<Front>* e = table;
        while (e->func && e->index != index) ++e;
        entry = e;
    }
    if (!entry->func) return false;
    (front.*(entry->func))(index, argument);
    return true;
}

class UIPublicsStore {
public:
    struct publics_info {
        AnsiString name;
        int version = 0;
        UIModulePublics* front = nullptr;  // not owned
    };
    virtual ~UIPublicsStore() = default;

    void Publish(const char* name, UIModulePublics* front);
    void Unpublish(const char* name, UIModulePublics* front);
    // comparison '=', '+' (at least), '-' (at most); version 0 takes the first of the name.
    UIModulePublics* Find(const char* name, char comparison, int version) const;
    const std::vector<publics_info>& Entries() const { return entries_; }

private:
    int FindIndex(const char* name, int version) const;
    std::vector<publics_info> entries_;
};

// The core's published front: selects the main window's printer for a module.
// The main window's function-key table as the data-entry controls ask it: the editing
// sub-operation a key stands for, and the key of a sub-operation.
class FormAction {
public:
    struct Key {
        int key = 0;
        bool ctrl = false, alt = false, shift = false;
    };
    virtual ~FormAction() = default;
    virtual int SubOperationOf(const Key& key) const = 0;
    virtual int SubOperationOf(int key, bool ctrl, bool alt, bool shift) const = 0;
    // False when no key has the sub-operation; `out` may be null.
    virtual bool KeyOf(int subOperation, Key* out) const = 0;
};

struct PrinterRequest {
    int index = 0;
    char name[50] = {};
    void FillIdText(int idx, const char* text);
};

class CentralGuiBase : public UIModulePublics {
public:
    virtual int Reserved() = 0;
    virtual bool CallFunc(int index, void* argument) = 0;
    virtual bool SelectPrinter(int index, void* request) = 0;
    virtual void GetSelectedPrinter(PrinterRequest& out) = 0;
};

class CentralGui : public CentralGuiBase {
public:
    int Reserved() override { return 0; }
    bool CallFunc(int index, void* argument) override;
    bool SelectPrinter(int index, void* request) override;
    void GetSelectedPrinter(PrinterRequest& out) override;

    CoreMainWindow* mainWindow = nullptr;  // not owned
};

// One database of the login's database list.
struct DbGroupInfo {
    AnsiString name;
    AnsiString idText;
    int number = 0;
};

// The context the core hands to a GUI module when it loads it; the module keeps a copy.
class UIModuleShared {
public:
    UIModuleShared() = default;
    void Assign(const UIModuleShared& other) { *this = other; }

    void* application = nullptr;
    int productVariant = 0;
    ModuleManager* moduleHost = nullptr;
    CoreMainWindow* mainWindow = nullptr;
    void* mainWindowHandle = nullptr;
    FormCenter* formCenter = nullptr;
    FormAction* keyTable = nullptr;
    MessageMachine* messageLog = nullptr;
    MessageboxMachine* messageBoxes = nullptr;
    ConfigData* formTexts = nullptr;
    const void* mainWindowLook = nullptr;
    AnsiString skinDir;
    AnsiString skinDir2;
    AnsiString skinDir3;
    AnsiString textDir;
    AnsiString logDir;
    AnsiString cfgDir;
    AnsiString dbCfgFile;
    AnsiString userCfgDir;
    int mainWindowColour = 0;
    bool moduleFlag = true;
    AnsiString toolbarBitmaps[3];
    int mainWindowImages = 0;
    UIPublicsStore* publics = nullptr;
    Look look;
    FormatProfile formats;
    GeneralParameters generalParams;
};

// The interface of a GUI module, as the core drives it.
class UIModuleBase {
public:
    virtual ~UIModuleBase() = default;
    virtual bool InitModule(const UIModuleShared& context) = 0;
    virtual bool UnloadModule() = 0;
    virtual void ModuleInfo(UIModuleInfo*& out) = 0;
    virtual void Notify(int code, void* argument) = 0;
};
