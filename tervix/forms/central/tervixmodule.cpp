/*
 * Routes the central module's 63 function indexes to the fronts of the other modules and builds
 * the navigator, menu and start page that call them. A call enters at TervixGuiFront::CallFunc,
 * goes through a table of template instances and ends in the front of another module, or in one of
 * the few functions handled here. The module looks those fronts up at each notification, so
 * forwarding works only after the first one that finds them. BuildUI and TeardownUI pair up around
 * the module info, the front's prepared state and the global TervixGuiForm. Pages are reached
 * through static hooks, so this code needs no page class.
 */
#include "tervix/forms/central/tervixmodule.h"

#include <utility>

#include "platform/sys/files.h"
#include "platform/sys/inifiles.h"
#include "platform/sys/literal.h"
#include "platform/vcl/printers.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/framework/core/appserver.h"
#include "tervix/framework/services/exexception.h"
#include "tervix/framework/services/logging.h"
#include "tervix/framework/services/msgsink.h"
#include "tervix/forms/central/tervixguiform.h"
#include "tervix/forms/central/stubmodules.h"
#include "tervix/forms/central/tervixmenuforms.h"
#include "tervix/forms/central/tervixtexts.h"

namespace {

// Function index -> {module id, function index of that module's front}; module 0: own.
constexpr TervixForward kForward[63] = {
    {kModSzamla, 0},      {kModSzamla, 1},      {kModSzamla, 2},      {kModSzamla, 3},      {kModSzamla, 6},
    {kModSzamla, 7},      {kModSzamla, 8},      {kModSzamla, 9},      {kModSzamla, 12},     {kModSzamla, 13},
    {kModSzamla, 14},     {kModPenzugy, 27},    {kModPenzugy, 28},    {kModKeszlet, 0},     {kModKeszlet, 1},
    {kModKeszlet, 2},     {0, 0},               {kModTorzs, 14},      {kModTorzs, 15},      {kModTorzs, 16},
    {kModTorzs, 18},      {kModTorzs, 20},      {kModSzamla, 33},     {kModPartner, 0},     {kModPartner, 1},
    {kModPartner, 2},     {kModTorzs, 11},      {kModTorzs, 2},       {kModTorzs, 1},       {kModTorzs, 5},
    {kModTorzs, 4},       {kModTorzs, 9},       {kModSzamla, 31},     {kModTorzs, 19},      {kModTorzs, 6},
    {kModKeszlet, 4},     {kModSzamla, 42},     {kModSzamla, 43},     {kModSzamla, 44},     {kModSzamla, 45},
    {kModSzamla, 41},     {kModKeszlet, 13},    {kModKeszlet, 14},    {kModKeszlet, 15},    {0, 0},
    {kModFelugyelet, 0},  {kModFelugyelet, 4},  {kModFelugyelet, 5},  {kModSzamla, 35},     {kModFelugyelet, 2},
    {kModFelugyelet, 7},  {kModFelugyelet, 8},  {kModFelugyelet, 15}, {kModFelugyelet, 16}, {0, 0},
    {kModPartner, 6},     {kModSzamla, 36},     {kModKeszlet, 10},    {kModFelugyelet, 17}, {kModTorzs, 29},
    {kModPartner, 7},     {kModTorzs, 31},      {kModSzamla, 40},
};

// Function index -> the text key of its name as the menu, the navigator and the pages show it.
constexpr const char* kFunctionKeys[63] = {
    "tervixmsg_TervixSzamlaKereses",          "tervixmsg_TervixSzamlaKeszites",
    "tervixmsg_TervixSzallitoLevelKereses",   "tervixmsg_TervixSzallitoLevelKeszites",
    "tervixmsg_TervixEgyszeruSzamlaKereses",  "tervixmsg_TervixEgyszeruSzamlaKeszites",
    "tervixmsg_TervixEgyebbizKereses",        "tervixmsg_TervixEgyebbizKeszites",
    "tervixmsg_TervixSzamlaAllomany",         "tervixmsg_TervixSzallitoAllomany",
    "tervixmsg_TervixEgyebbizAllomany",       "tervixmsg_TervixBefizetesKereses",
    "tervixmsg_TervixBefizetesKeszites",      "tervixmsg_TervixRaktariKonyvelesKereses",
    "tervixmsg_TervixRaktariKonyvelesKeszites", "tervixmsg_TervixRaktar",
    "tervixmsg_TervixEvnyitas",               "tervixmsg_TervixAruKereses",
    "tervixmsg_TervixAruKeszites",            "tervixmsg_TervixCikkcsoport",
    "tervixmsg_TervixArforma",                "tervixmsg_TervixArgeneralas",
    "tervixmsg_TervixFizetesiModok",          "tervixmsg_TervixPartnerKereses",
    "tervixmsg_TervixPartnerKeszites",        "tervixmsg_TervixBesorolas",
    "tervixmsg_TervixGyujtokod",              "tervixmsg_TervixDevizaArfolyam",
    "tervixmsg_TervixDevizanem",              "tervixmsg_TervixBank",
    "tervixmsg_TervixAFAkulcs",               "tervixmsg_TervixIranyitoszam",
    "tervixmsg_TervixSzamlatipus",            "tervixmsg_TervixAnyagjellemzo",
    "tervixmsg_TervixMennyegyseg",            "tervixmsg_TervixMozgasnem",
    "tervixmsg_TervixSzamlaLista",            "tervixmsg_TervixSzallitolevelLista",
    "tervixmsg_TervixEgyebbizLista",          "tervixmsg_TervixAFALista",
    "tervixmsg_TervixVevoLista",              "tervixmsg_TervixNaploLista",
    "tervixmsg_TervixKartonLista",            "tervixmsg_TervixLeltarLista",
    "tervixmsg_TervixEtikettNyomtatas",       "tervixmsg_TervixCeg",
    "tervixmsg_TervixParameterek",            "tervixmsg_TervixNyomtato",
    "tervixmsg_TervixLogo",                   "tervixmsg_TervixFelhasznalo",
    "tervixmsg_TervixJelszo",                 "tervixmsg_TervixAdatmentes",
    "tervixmsg_TervixConvertDKL",             "tervixmsg_TervixUpgradeV6",
    "tervixmsg_TervixKarbantartas",           "tervixmsg_TervixPartnerKarbantartas",
    "tervixmsg_TervixSzamlaKarbantartas",     "tervixmsg_TervixRaktariKonyvelesKarbantartas",
    "tervixmsg_TervixRendszerKarbantartas",   "tervixmsg_TervixTermekKarbantartas",
    "tervixmsg_TervixPartnerExpImp",          "tervixmsg_TervixTermekExpImp",
    "tervixmsg_TervixSzamlaExport",
};

// The order in which the fronts are bound at a notification, and their slots.
constexpr int kBoundIds[6] = {kModTorzs, kModPartner, kModSzamla, kModPenzugy, kModKeszlet, kModFelugyelet};

template <std::size_t... I>
constexpr auto MakeTable(std::index_sequence<I...>) {
    return std::array<FrontFunc<TervixGuiFront>, sizeof...(I) + 1>{
        FrontFunc<TervixGuiFront>{static_cast<int>(I), &TervixGuiFront::Func<static_cast<int>(I)>}...,
        FrontFunc<TervixGuiFront>{0, nullptr}};
}

// 64 entries: entry i (0..62) holds index i and function i; entry 63 holds index 0 and none.
const auto kFrontTable = MakeTable(std::make_index_sequence<63>());

}  // namespace

// An index outside 0..62 gives {0, 0}, the same value as the table's entries for functions without
// a target module. For example 5 gives function 7 of kModSzamla, and 63 gives {0, 0}.
TervixForward TervixForwardOf(int index) { return index >= 0 && index < 63 ? kForward[index] : TervixForward{0, 0}; }

// ---- front --------------------------------------------------------------------------------------

template <int I>
bool TervixGuiFront::Func(int index, void* argument) {
    // The choice is made at compile time, so each instance contains just its own branch. Forward
    // gets the template's I, while the functions handled here get the index passed at run time.
    if constexpr (I == tfNotImplemented16 || I == tfEtikettNyomtatas) return showNotImplemented(index, argument);
    else if constexpr (I == tfKarbantartasMenu) return showMaintenanceMenu(index, argument);
    else return Forward(I, argument);
}

// The table size passed on includes the closing null entry, so it is 64 and not 63.
bool TervixGuiFront::CallFunc(int index, void* argument) {
    return DispatchFrontFunc(*this, kFrontTable.data(), static_cast<int>(kFrontTable.size()), index, argument);
}

// Null for an index outside 0..62; FunctionCaption relies on that to return an empty caption.
const char* TervixFunctionKey(int index) { return index >= 0 && index < 63 ? kFunctionKeys[index] : nullptr; }

// Translates the central index into another front's own index and hands over the argument
// unchanged, so the argument must be what the target function expects. Returns false when there is
// no module or the target front is not bound, otherwise the target's own result. Example: index 11
// calls function 27 of the kModPenzugy front.
bool TervixGuiFront::Forward(int index, void* argument) {
    const TervixForward f = TervixForwardOf(index);
    UIModulePublics* target = module_ ? module_->BoundFront(f.moduleId) : nullptr;
    if (!target) return false;
    // A non-null target implies a non-null module_, so no further check is needed. The object must
    // stay a named local: it has to live until the target call returns, and a temporary would end
    // before the call. It takes the caption of the central index, not of the target's index.
    const RunningFunctionName running(module_->FunctionCaption(index));
    return target->CallFunc(f.function, argument);
}

// Reports the function as handled even when no message boxes are available; the result therefore
// doesn't tell whether the user saw the note.
bool TervixGuiFront::showNotImplemented(int index, void*) {
    if (MessageboxMachine* boxes = module_ ? module_->MessageBoxes() : nullptr)
        boxes->notImplementedMsg(NotImplementedNote(module_->FunctionCaption(index), "tervix").c_str());
    return true;
}

// A non-null argument is read as a DKYOperationParam, so no other kind of pointer may be passed
// for this index. With its select flag set the call reports success without opening the page. It
// also returns true when no opener has been installed.
bool TervixGuiFront::showMaintenanceMenu(int, void* argument) {
    if (argument && static_cast<DKYOperationParam*>(argument)->select) return true;
    if (module_ && TervixGuiModule::MaintenancePageOpener()) TervixGuiModule::MaintenancePageOpener()(*module_);
    return true;
}

// Asks for the printers, picks the current one and passes its name to the supervision front. False
// means no printer, no module or no bound front; otherwise the result is the front's. A current
// index outside the list falls back to the first printer: with three printers, -1 or 3 selects
// entry 0.
bool TervixGuiFront::DefaultPrinterToSupervision() {
    int current = -1;
    const std::vector<AnsiString> printers = TervixGuiModule::PrinterLister()(current);
    if (printers.empty() || !module_) return false;
    UIModulePublics* supervision = module_->BoundFront(kModFelugyelet);
    if (!supervision) return false;
    // The name of the default printer is the function's only argument.
    const AnsiString name = printers[current >= 0 && current < static_cast<int>(printers.size()) ? current : 0];
    // The pointer refers to the local name and is valid only during this call. The const_cast is
    // there just to fit the void* parameter.
    return supervision->CallFunc(24, const_cast<char*>(name.c_str()));
}

// Takes effect once until Release; further calls in between are ignored and the first context
// stays. The host is read from the front's own context_, after Assign has filled it.
void TervixGuiFront::Prepare(void* mainWindow, const UIModuleShared& context) {
    if (prepared_) return;
    mainWindow_ = mainWindow;
    context_.Assign(context);
    host_ = context_.moduleHost;
    prepared_ = true;
}

// Clears only the flag, so that the next Prepare accepts a new window and context. The old window,
// context and host pointers stay in place until then.
void TervixGuiFront::Release() { prepared_ = false; }

// ---- module -------------------------------------------------------------------------------------

std::function<void(TervixGuiModule&)>& TervixGuiModule::MenuPageOpener() {
    // A function-local static is created at first use, so the hook can be set before a module
    // object exists. It is shared by all instances and starts empty, which is why callers test it
    // before the call.
    static std::function<void(TervixGuiModule&)> f;
    return f;
}

std::function<void(TervixGuiModule&)>& TervixGuiModule::MaintenancePageOpener() {
    static std::function<void(TervixGuiModule&)> f;
    return f;
}

// While this hook is empty, StartupActions shows its warning through the module's message boxes
// instead.
std::function<void(const AnsiString&, const AnsiString&)>& TervixGuiModule::WarningShower() {
    static std::function<void(const AnsiString&, const AnsiString&)> f;
    return f;
}

// Unlike the other hooks this one starts with a working default, and DefaultPrinterToSupervision
// calls it without a test. A replacement must be callable and may set the current index through
// the reference; the caller starts it at -1.
std::function<std::vector<AnsiString>(int&)>& TervixGuiModule::PrinterLister() {
    static std::function<std::vector<AnsiString>(int&)> f = [](int& current) { return vcl::InstalledPrinters(current); };
    return f;
}

TervixGuiModule::TervixGuiModule(const char* argument) : ProgramGuiModule(argument, "tervix"), front_(this) {
    textFileName_ = "qz";
    senderName_ = "tervix";
    majorVersion_ = 6;
    minorVersion_ = 4;
    builtInTexts_ = &LookupTervixText;
}

// Runs the teardown while front_ and the other members still exist. TeardownUI tolerates a UI that
// was never built or is already gone.
TervixGuiModule::~TervixGuiModule() { TeardownUI(); }

// The callback uses host_ and cfgFolder_, so it must run only once both are set.
bool TervixGuiModule::Init(const UIModuleShared& context) {
    return InitProgramModule(context, "tervix.cfg", [this] { WriteBiltoIni(); });
}

// Keeps the DBPATH entry equal to the application server's data folder and touches the file only
// when the value differs. Without a server the folder counts as empty: a missing section then
// matches and nothing is written, but an older non-empty path is replaced by an empty one.
void TervixGuiModule::WriteBiltoIni() {
    Appserver* server = host_->GetAppserver();
    const AnsiString dbFolder = server ? AnsiString(server->GetSettings().dataFolder) : AnsiString();
    // The list layer's "bilto.ini" names the database folder. It lives in the configuration
    // folder (the program folder is not writable); a failed write is logged, not fatal.
    TMemIniFile bilto(sys::JoinPath(cfgFolder_, "bilto.ini"));
    const AnsiString known = bilto.SectionExists("modulok") ? bilto.ReadString("modulok", "DBPATH", "") : AnsiString();
    if (known == dbFolder) return;
    try {
        bilto.WriteString("modulok", "DBPATH", dbFolder);
        // WriteString changes only the copy in memory; this call puts it on disk, so both stand
        // inside the try block.
        bilto.UpdateFile();
    } catch (const std::exception& e) {
        LogMessageFrom(messageLog_, 'w', "A bilto.ini nem írható: "_a + AnsiString(e.what()), senderName_.c_str());
    }
}

namespace {

// A navigator node whose operation runs with an empty context (no parameter record).
class CentralNavVisitor : public NavigatorVisitor {
public:
    CentralNavVisitor(int id, const char* caption, GenericOperation* operation)
        : NavigatorVisitor(0, id, caption, operation, 0, true) {}
    // Execute takes its handle by non-const reference, so an empty local is passed rather than a
    // temporary. A node without an operation does nothing.
    void activate() override {
        if (!operation) return;
        PtrHandle empty;
        operation->Execute(empty);
    }
};

// The module's own node: opens the central menu page.
class MenuPageOper : public GenericOperation {
public:
    explicit MenuPageOper(TervixGuiModule* m) : module_(m) {}
    void Execute(PtrHandle&) override {
        if (TervixGuiModule::MenuPageOpener()) TervixGuiModule::MenuPageOpener()(*module_);
    }

private:
    // Not owned; the module must outlive the operation.
    TervixGuiModule* module_;
};

using TervixFuncOper = PublicFuncOper<TervixGuiFront, TervixGuiFuncIndex>;

struct NavEntry {
    int id;
    const char* key;
    // Used twice for an entry: as the second argument of its UIFuncInfo and as its page name.
    const char* node;
    int index;  // -1: the central menu page
};

constexpr NavEntry kNavigator[] = {
    {14000, "tervixmsg_mainmenu", "TervixModul", -1},
    {14001, "tervixmsg_TervixSzamlaKereses", "Szamlak", tfSzamlaKereses},
    {14002, "tervixmsg_TervixSzallitoLevelKereses", "SzallitoLevelek", tfSzallitoKereses},
    {14003, "tervixmsg_TervixBefizetesKereses", "Kiegyenlitesek", tfBefizetesKereses},
    {14004, "tervixmsg_TervixRaktariKonyvelesKereses", "Arumozgasok", tfRaktariKonyvKereses},
    {14005, "tervixmsg_TervixAruKereses", "Aruk", tfAruKereses},
    {14006, "tervixmsg_TervixPartnerKereses", "Partnerek", tfPartnerKereses},
    {14007, "tervixmsg_TervixSzamlaLista", "Listazas", tfSzamlaLista},
    {14008, "tervixmsg_TervixAFALista", "AFALista", tfAfaLista},
};

// The main menu: a key with an index, "-" a separator, a key with -1 a submenu whose children
// follow with `child` set.
struct MenuEntry {
    const char* key;
    // Ignored for separators. Their 0 is also the index of a real function, so a separator must be
    // recognised by its key before the index is looked at.
    int index;
    bool child;
};

// The order here is the order on screen. Submenu children name no parent, so they have to stand
// directly after their head; moving a head or putting another head between them would regroup the
// children.
constexpr MenuEntry kMainMenu[] = {
    {"tervixmsg_TervixSzamlaKereses", tfSzamlaKereses, false},
    {"tervixmsg_TervixSzamlaKeszites", tfSzamlaKeszites, false},
    {"tervixmsg_TervixEgyszeruSzamlaKeszites", tfEgyszeruKeszites, false},
    {"tervixmsg_TervixSzamlaAllomany", tfSzamlaAllomany, false},
    {"-", 0, false},
    {"tervixmsg_TervixSzallitoLevelKereses", tfSzallitoKereses, false},
    {"tervixmsg_TervixSzallitoLevelKeszites", tfSzallitoKeszites, false},
    {"tervixmsg_TervixSzallitoAllomany", tfSzallitoAllomany, false},
    {"-", 0, false},
    {"tervixmsg_TervixEgyebbizKereses", tfEgyebbizKereses, false},
    {"tervixmsg_TervixEgyebbizKeszites", tfEgyebbizKeszites, false},
    {"tervixmsg_TervixEgyebbizAllomany", tfEgyebbizAllomany, false},
    {"-", 0, false},
    {"tervixmsg_TervixRaktariKonyvelesKereses", tfRaktariKonyvKereses, false},
    {"tervixmsg_TervixRaktariKonyvelesKeszites", tfRaktariKonyvKeszites, false},
    {"-", 0, false},
    {"tervixmsg_TervixAruKereses", tfAruKereses, false},
    {"tervixmsg_TervixAruKeszites", tfAruKeszites, false},
    {"-", 0, false},
    {"tervixmsg_TervixRaktar", tfRaktar, false},
    {"-", 0, false},
    {"tervixmsg_TervixBefizetesKereses", tfBefizetesKereses, false},
    {"tervixmsg_TervixBefizetesKeszites", tfBefizetesKeszites, false},
    {"-", 0, false},
    {"tervixmsg_TervixPartnerKereses", tfPartnerKereses, false},
    {"tervixmsg_TervixPartnerKeszites", tfPartnerKeszites, false},
    {"-", 0, false},
    {"tervixmsg_Alapadatok", -1, false},
    {"tervixmsg_TervixGyujtokod", tfGyujtokod, true},
    {"tervixmsg_TervixCikkcsoport", tfCikkcsoport, true},
    {"tervixmsg_TervixFizetesiModok", tfFizetesiModok, true},
    {"tervixmsg_TervixArforma", tfArforma, true},
    {"tervixmsg_TervixArgeneralas", tfArgeneralas, true},
    {"tervixmsg_TervixBesorolas", tfBesorolas, true},
    {"tervixmsg_TervixSzamlatipus", tfSzamlatipus, true},
    {"tervixmsg_TervixDevizaArfolyam", tfDevizaArfolyam, true},
    {"tervixmsg_TervixDevizanem", tfDevizanem, true},
    {"tervixmsg_TervixAFAkulcs", tfAfaKulcs, true},
    {"tervixmsg_TervixAnyagjellemzo", tfAnyagjellemzo, true},
    {"tervixmsg_TervixMennyegyseg", tfMennyegyseg, true},
    {"tervixmsg_TervixMozgasnem", tfMozgasnem, true},
    {"tervixmsg_TervixBank", tfBank, true},
    {"-", 0, false},
    {"tervixmsg_Listak", -1, false},
    {"tervixmsg_TervixSzamlaLista", tfSzamlaLista, true},
    {"tervixmsg_TervixSzallitolevelLista", tfSzallitoLista, true},
    {"tervixmsg_TervixAFALista", tfAfaLista, true},
    {"tervixmsg_TervixVevoLista", tfVevoLista, true},
    {"tervixmsg_TervixKartonLista", tfKartonLista, true},
    {"tervixmsg_TervixLeltarLista", tfLeltarLista, true},
    {"tervixmsg_TervixEtikettNyomtatas", tfEtikettNyomtatas, true},
    {"-", 0, false},
    {"tervixmsg_Parameterek", -1, false},
    {"tervixmsg_TervixParameterek", tfParameterek, true},
    {"tervixmsg_TervixLogo", tfLogo, true},
    {"-", 0, false},
    {"tervixmsg_Karbantartas", -1, false},
    {"tervixmsg_TervixCeg", tfCeg, true},
    {"tervixmsg_TervixFelhasznalo", tfFelhasznalo, true},
    {"tervixmsg_TervixJelszo", tfJelszo, true},
    {"tervixmsg_TervixKarbantartas", tfKarbantartasMenu, true},
};

}  // namespace

void TervixGuiModule::addNavigatorEntries(UIModuleInfo* info) {
    if (!info) return;
    for (const NavEntry& e : kNavigator) {
        const AnsiString caption = GetText(e.key);
        // The cast gives both branches of the conditional a common type, as the two operation
        // classes are otherwise unrelated pointers. A negative index selects the page opener, any
        // other one a call through front_.
        GenericOperation* op = e.index < 0 ? static_cast<GenericOperation*>(new MenuPageOper(this))
                                           : new TervixFuncOper(static_cast<TervixGuiFuncIndex>(e.index), &front_);
        auto* visitor = new CentralNavVisitor(e.id, caption.c_str(), op);
        UIFuncInfo f(caption.c_str(), e.node, 0, nullptr, visitor);
        f.pageName = e.node;
        // The entry is copied into the list, so its page name has to be set before this line.
        info->functions.push_back(f);
    }
}

void TervixGuiModule::addMainMenuEntries(UIModuleInfo* info, void*, bool, int) {
    if (!info) return;
    for (const MenuEntry& e : kMainMenu) {
        // Tested before the index, because a separator carries index 0 and would otherwise become
        // a menu item for function 0.
        if (e.key[0] == '-') {
            info->AddSeparator();
        } else if (e.index < 0) {
            // A submenu head has no operation; the children that follow are added with AddSubFunc.
            info->AddFunc(GetText(e.key).c_str(), nullptr);
        } else {
            auto* op = new TervixFuncOper(static_cast<TervixGuiFuncIndex>(e.index), &front_);
            if (e.child) info->AddSubFunc(GetText(e.key).c_str(), op);
            else info->AddFunc(GetText(e.key).c_str(), op);
        }
    }
}

// Can be called again: an existing UI is torn down first, which also releases the front so that
// Prepare takes the new context. The module info is created for each product variant.
void TervixGuiModule::BuildUI() {
    if (moduleInfo_) TeardownUI();
    moduleInfo_ = new UIModuleInfo(GetText("tervixmsg_mainmenu").c_str());
    moduleInfo_->pageName = "TervixModul";
    // Other variants get no navigator or menu entries, yet their module info still carries the
    // front, so its functions stay reachable through it.
    if (context_.productVariant == 6) {
        addNavigatorEntries(moduleInfo_);
        addMainMenuEntries(moduleInfo_, context_.mainWindow, context_.moduleFlag, 0);
    }
    front_.Prepare(context_.mainWindow, context_);
    moduleInfo_->front = &front_;
    // TeardownUI has run only if there was a module info, so a form left from elsewhere is removed
    // here; deleting null has no effect.
    delete TervixGuiForm;
    TervixGuiForm = new TTervixGuiForm(nullptr);
    TervixGuiForm->LoadImages(context_);
}

// Undoes BuildUI and can run repeatedly, since both pointers are set to null after the delete. The
// functions are cleared before the module info that holds them is deleted.
void TervixGuiModule::TeardownUI() {
    front_.Release();
    if (moduleInfo_) {
        moduleInfo_->ClearFuncs();
        delete moduleInfo_;
        moduleInfo_ = nullptr;
    }
    delete TervixGuiForm;
    TervixGuiForm = nullptr;
}

// Empty for an index outside 0..62, and also when GetText gives back the key itself, so that a raw
// key such as "tervixmsg_TervixBank" never appears as a caption.
AnsiString TervixGuiModule::FunctionCaption(int index) const {
    const char* key = TervixFunctionKey(index);
    if (!key) return AnsiString();
    const AnsiString text = GetText(key);
    return text == key ? AnsiString() : text;
}

// kBoundIds and bound_ are parallel: the position of the id is the slot of its front. Null means
// an id not in the list or a module that was not found at the last binding.
UIModulePublics* TervixGuiModule::BoundFront(int moduleId) const {
    for (int i = 0; i < 6; ++i)
        if (kBoundIds[i] == moduleId) return bound_[i];
    return nullptr;
}

// Refreshes every slot, so a module that can no longer be found goes back to null instead of
// keeping an old pointer. Without publics_ the earlier bindings stay as they are.
void TervixGuiModule::BindFronts() {
    if (!publics_) return;
    for (int i = 0; i < 6; ++i) {
        const char* name = FindModuleById(host_, kBoundIds[i]);
        bound_[i] = name && *name ? publics_->Find(name, '=', 62) : nullptr;
    }
}

void TervixGuiModule::OnNotify(int code, void*) {
    // Must come before the startup actions, because these call functions that are forwarded
    // through the bound fronts. It runs for each code, including those up to 1 that start nothing.
    BindFronts();
    if (code > 1) StartupActions(code);
}

// Only types 2 and 3 open anything; a higher type gets at most the warning. Type 2 depends on the
// "run" value of setup.cfg: empty opens the menu page, the two upgrade words start their function,
// and another value opens nothing. Type 3 does not read the file and goes to the menu page.
void TervixGuiModule::StartupActions(int type) {
    AnsiString run;
    if (type == 2) {
        TMemIniFile setup(sys::JoinPath(cfgFolder_, "setup.cfg"));
        run = setup.ReadString("setup", "run", "");
    }
    // Independent of the type, and placed before the branches below so that the warning also
    // appears ahead of an upgrade run.
    if (Switches().IsOn(7)) {
        const AnsiString title = GetText("tervixmsg_dbeditor_danger"), text = GetText("tervixmsg_dbeditor_danger_desc");
        if (WarningShower()) WarningShower()(title, text);
        else if (messageBoxes_) messageBoxes_->warningBox(title.c_str(), text.c_str(), "");
    }
    // The comparison ignores case. Both upgrade branches return early, so the default printer is
    // not passed on and the menu page is not opened.
    if (type == 2 && sys::SameTextIC(run.view(), "dklupgrade")) {
        front_.CallFunc(tfConvertDKL, nullptr);
        return;
    }
    if (type == 2 && sys::SameTextIC(run.view(), "tvv6upgrade")) {
        front_.CallFunc(tfUpgradeV6, nullptr);
        return;
    }
    if ((type == 2 && run.IsEmpty()) || type == 3) {
        // The result is ignored: without a printer or a supervision front the menu page still
        // opens.
        front_.DefaultPrinterToSupervision();
        if (MenuPageOpener()) MenuPageOpener()(*this);
    }
}

// ---- registration -------------------------------------------------------------------------------

void RegisterTervixModule() {
    // Registers only the creator function; the page hooks are set separately by the next call, and
    // without that the menu and maintenance entries would do nothing.
    RegisterStaticModule("tervix", &SingleModuleCreator<TervixGuiModule>);
    InstallTervixPages();
}

// Goes through the same creator that is registered for "tervix" and keeps no pointer of its own.
// The downcast relies on the creator being instantiated for this class.
TervixGuiModule* GetTervixGuiModule() {
    return static_cast<TervixGuiModule*>(SingleModuleCreator<TervixGuiModule>(nullptr, nullptr));
}
