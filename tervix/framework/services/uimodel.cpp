/*
 * Carries the data that the core and the GUI modules exchange: display patterns, menu and
 * navigator entries, and published fronts. Menu entries and navigator nodes hold command objects
 * by raw pointer, so explicit deletion calls and the visitor's destructor decide when these die.
 * The front store deletes no front and searches its entries in publishing order. The core's own
 * front reaches its function by index through a table and forwards to the main window.
 */
#include "tervix/framework/services/uimodel.h"

#include <cstdio>
#include <cstring>

#include "platform/sys/codepage.h"
#include "tervix/framework/services/corewindows.h"

namespace {
const char* const kDefaultFormats[kDisplayFormatCount] = {
    "0.,;-0.,;#", "0.0,;-0.0,;#", "0.00,;-0.00,;#", "0.000,;-0.000,;#", "0.0000,;-0.0000,;#",
    "0.00,;-0.00,;#", "0.00,;-0.00,;#",
    "0%;-0%;#", "0.0%;-0.0%;#", "0.00%;-0.00%;#", "0.000%;-0.000%;#", "0.0000%;-0.0000%;#",
    "0.,;-0.,;#", "0.0,;-0.0,;#", "0.00,;-0.00,;#", "0.000,;-0.000,;#", "0.0000,;-0.0000,;#",
};
// A static object, because Pick returns a reference that must outlive the call.
const std::u16string& OutOfRange() {
    static const std::u16string text = u"0?";
    return text;
}
}  // namespace

DisplayFormats::DisplayFormats() {
    for (int i = 0; i < kDisplayFormatCount; ++i) Set(i, kDefaultFormats[i]);
}

const std::u16string& DisplayFormats::Pick(int base, int decimals) const {
    // PercentFormat(2) reads formats[7 + 2], "0.00%;-0.00%;#" by default; without the range check,
    // 5 decimals would run into the next set.
    return decimals < 0 || decimals > 4 ? OutOfRange() : formats[base + decimals];
}

void DisplayFormats::Set(int index, const AnsiString& text) {
    if (index >= 0 && index < kDisplayFormatCount) formats[index] = sys::ToUtf16(text.view());
}

AnsiString DisplayFormats::Get(int index) const {
    return index >= 0 && index < kDisplayFormatCount ? AnsiString(sys::FromUtf16(formats[index])) : AnsiString();
}

FormatProfile DisplayFormats::Profile() const {
    FormatProfile p;
    for (int i = 0; i < kDisplayFormatCount; ++i) p.formats[i] = Get(i);
    return p;
}

void DisplayFormats::FromProfile(const FormatProfile& profile) {
    for (int i = 0; i < kDisplayFormatCount; ++i) Set(i, profile.formats[i]);
}

// ---- menu functions -----------------------------------------------------------------------

UIFuncInfo::UIFuncInfo(const char* caption, const char* text, int kind, GenericOperation* operation,
                       NavigatorVisitor* visitor, void* hook1, void* hook2)
    : caption(caption ? caption : ""), text(text ? text : ""), kind(kind), operation(operation), visitor(visitor),
      hook1(hook1), hook2(hook2) {}

// The visitor's destructor deletes its own operation, so this entry and its visitor must not share
// one command object.
void UIFuncInfo::DeleteOwned() {
    delete operation;
    operation = nullptr;
    delete visitor;
    visitor = nullptr;
    // The hook objects are never set by this program; they carry no type to delete them by.
    hook1 = nullptr;
    hook2 = nullptr;
    for (auto& child : children) child.DeleteOwned();
    children.clear();
}

// Drops the pointers without deleting, those of the children too; the objects must have another
// owner by now.
void UIFuncInfo::Clear() {
    kind = 0;
    caption = text = pageName = AnsiString();
    operation = nullptr;
    visitor = nullptr;
    hook1 = hook2 = nullptr;
    children.clear();
}

void UIModuleInfo::AddFunc(const char* caption, GenericOperation* operation) {
    functions.emplace_back(caption, "", 0, operation);
}

void UIModuleInfo::AddSubFunc(const char* caption, GenericOperation* operation) {
    if (functions.empty()) return;
    // The child goes under the entry added last, so the order of the Add calls shapes the menu.
    functions.back().children.emplace_back(caption, "", 0, operation);
}

void UIModuleInfo::AddSeparator() { functions.emplace_back("-", "", 0, nullptr); }

void UIModuleInfo::AddSubSeparator() {
    if (functions.empty()) return;
    functions.back().children.emplace_back("-", "", 0, nullptr);
}

void UIModuleInfo::ClearFuncs() {
    // The destructor of an entry frees nothing, so the owned objects must go before the list is
    // emptied.
    for (auto& f : functions) f.DeleteOwned();
    functions.clear();
}

// ---- navigator ----------------------------------------------------------------------------

void (*NavigatorVisitor::deleteChildren)(NavTreeNode*) = nullptr;

NavigatorVisitor::NavigatorVisitor(int first, int second, const char* caption, GenericOperation* operation, int,
                                   bool flag)
    : group(second), caption(caption ? caption : ""), expandable(flag), secondFlag(flag), operation(operation),
      itemData(new NavTreeItemData) {
    char id[32];
    // Numbers 3 and 12 give "3.12"; two full-length 32-bit ints with the dot still fit the buffer.
    std::snprintf(id, sizeof id, "%d.%d", first, second);
    itemData->id = id;
}

NavigatorVisitor::NavigatorVisitor(GenericOperation* operation) : operation(operation), itemData(new NavTreeItemData) {}

NavigatorVisitor::~NavigatorVisitor() {
    delete operation;
    delete itemData;
}

void NavigatorVisitor::activate() {
    if (!operation) return;
    // The command receives this visitor as a bare void pointer and must cast it back to
    // NavigatorVisitor.
    PtrHandle handle(this);
    operation->Execute(handle);
}

void NavigatorVisitor::refreshNode(NavTreeNode* node) {
    // clearNode runs while the children still exist; with no hook set they stay, and fillNode
    // works on a node that still has them.
    clearNode(node);
    if (deleteChildren) deleteChildren(node);
    fillNode(node);
}

// ---- published fronts -----------------------------------------------------------------------

int UIPublicsStore::FindIndex(const char* name, int version) const {
    // Version 0 matches whatever version an entry has, so the first entry of the name wins.
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].name == name && (version == 0 || entries_[i].version == version)) return static_cast<int>(i);
    return -1;
}

void UIPublicsStore::Publish(const char* name, UIModulePublics* front) {
    if (!name || !front) return;
    const int version = front->getVersion();
    const int i = FindIndex(name, version);
    if (i < 0)
        entries_.push_back({name, version, front});
    else
        entries_[static_cast<size_t>(i)].front = front;
}

void UIPublicsStore::Unpublish(const char* name, UIModulePublics* front) {
    if (!name || !front) return;
    const int i = FindIndex(name, front->getVersion());
    if (i >= 0) entries_.erase(entries_.begin() + i);
}

UIModulePublics* UIPublicsStore::Find(const char* name, char comparison, int version) const {
    if (!name) return nullptr;
    for (const auto& e : entries_) {
        if (e.name != name) continue;
        if (version == 0) return e.front;
        // The first match in publishing order wins, not the closest: with versions 2, 5, 3
        // published, '+' and 3 gives 5.
        const bool match = (comparison == '=' && e.version == version) || (comparison == '+' && e.version >= version) ||
                           (comparison == '-' && e.version <= version);
        if (match) return e.front;
    }
    return nullptr;
}

// ---- the core's front -------------------------------------------------------------------------

void PrinterRequest::FillIdText(int idx, const char* text) {
    index = idx;
    // strncpy adds no terminator to a text that fills its limit; zeroing first and copying at most
    // 49 characters keeps the name terminated.
    std::memset(name, 0, sizeof name);
    if (text) std::strncpy(name, text, sizeof name - 1);
}

namespace {
// The entry without a function ends the dispatch scan: index 1 passes the range check, finds no
// function and yields false.
const FrontFunc<CentralGui> kCentralTable[] = {
    {0, &CentralGui::SelectPrinter},
    {0, nullptr},
};
}  // namespace

// The dispatcher drops the function's own result, so index 0 gives true even when SelectPrinter
// returns false.
bool CentralGui::CallFunc(int index, void* argument) { return DispatchFrontFunc(*this, kCentralTable, 2, index, argument); }

bool CentralGui::SelectPrinter(int, void* request) {
    auto* r = static_cast<PrinterRequest*>(request);
    if (!mainWindow || !r) return false;
    // Only the name selects the printer; the index in the request is not passed on.
    mainWindow->SelectPrinter(-1, r->name);
    return true;
}

void CentralGui::GetSelectedPrinter(PrinterRequest& out) {
    // Filled in advance, so that without a main window the caller gets index -1 and an empty name.
    out.FillIdText(-1, "");
    if (!mainWindow) return;
    int index = -1;
    AnsiString name;
    mainWindow->GetSelectedPrinter(index, name);
    out.FillIdText(index, name.c_str());
}
