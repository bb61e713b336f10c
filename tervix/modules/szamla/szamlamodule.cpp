/*
 * Implements the module object that brings the invoice functions into the host program. BuildUI
 * makes the menu entries, connects the front and loads the pictures; TeardownUI undoes this, and
 * OnNotify follows the host's events. The front is a member of the module and the menu operations
 * are given its address, so those entries must be gone before the module is. The main menu is laid
 * out by one table read from top to bottom, in which children stand under their group. While it
 * exists, the module is registered in a slot through which the menu page finds the front.
 */
#include "tervix/modules/szamla/szamlamodule.h"

#include "platform/sys/literal.h"
#include "tervix/framework/core/modulemanager.h"
#include "tervix/framework/services/publicfuncoper.h"
#include "tervix/forms/formoperations.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/modules/szamla/szamladmod.h"
#include "tervix/modules/szamla/szamlamenuform.h"
#include "tervix/modules/szamla/szamlatexts.h"

TSzamlaGuiForm* SzamlaGuiForm = nullptr;

TSzamlaGuiForm::TSzamlaGuiForm(TComponent* owner) : TModuleImageHolder(owner) {}

void TSzamlaGuiForm::LoadImages(const UIModuleShared& context) {
    const TColor mask = 0;  // the skin's bitmaps mask black
    LoadNamedImages(imgShared16, context.skinDir, context.toolbarBitmaps[0], "joker16.bmp", mask);
    LoadNamedImages(imgShared24, context.skinDir, context.toolbarBitmaps[1], "joker24.bmp", mask);
    // The index becomes 0, the first picture of the list, only when loading succeeds; the menu
    // page tests it before drawing.
    if (LoadNamedImages(imgShared32, context.skinDir, "SzamlaModul.bmp", "joker32.bmp", mask)) moduleImageIndex = 0;
}

SzamlaGuiModule::SzamlaGuiModule(const char* argument) : ProgramGuiModule(argument, "szamla"), front_(this) {
    // The module object while it exists (made by the factory, or directly by a test).
    SetGuiModuleInstance(GuiModuleSlot::Szamla, this);
    textFileName_ = "szamla";
    senderName_ = "szamla";
    builtInTexts_ = &LookupSzamlaText;
}

// The teardown runs in the destructor's body, while the member front_ is still alive to be
// disconnected. The slot is cleared only if it still holds this object, so a newer module that has
// taken it over stays registered.
SzamlaGuiModule::~SzamlaGuiModule() {
    TeardownUI();
    if (GetSzamlaGuiModule() == this) SetGuiModuleInstance(GuiModuleSlot::Szamla, nullptr);
}

bool SzamlaGuiModule::Init(const UIModuleShared& context) { return InitProgramModule(context, "szamla.cfg", nullptr); }

void SzamlaGuiModule::BuildUI() {
    // A repeated build first removes the earlier one; otherwise the old menu information would
    // leak.
    if (moduleInfo_) TeardownUI();
    moduleInfo_ = new UIModuleInfo(GetText("szamlamsg_main_menu").c_str());
    moduleInfo_->pageName = "SzamlaModul";
    if (context_.productVariant == 7) {
        addNavigatorEntries(moduleInfo_);
        addMainMenuEntries(moduleInfo_);
    }
    // The entries above were given the address of front_, whose place is fixed for the module's
    // life, so it can be connected after them. This step and the pictures below do not depend on
    // the product.
    front_.Connect(nullptr, context_);
    moduleInfo_->front = &front_;
    delete SzamlaGuiForm;
    SzamlaGuiForm = new TSzamlaGuiForm(nullptr);
    SzamlaGuiForm->LoadImages(context_);
}

// The front is disconnected before the entries and pictures go. Both pointers are set to null, so
// the destructor can run this again after an earlier teardown without deleting twice.
void SzamlaGuiModule::TeardownUI() {
    front_.Disconnect();
    if (moduleInfo_) {
        moduleInfo_->ClearFuncs();
        delete moduleInfo_;
        moduleInfo_ = nullptr;
    }
    delete SzamlaGuiForm;
    SzamlaGuiForm = nullptr;
}

void SzamlaGuiModule::OnNotify(int code, void*) {
    if (code == 4) front_.Disconnect();
    if (code == 5) front_.Connect(front_.Owner(), context_);
    // Without the host's register of fronts the three pointers keep their earlier values.
    if (!publics_) return;
    // Turns a module id into its name and looks that name up. An unknown or unnamed module gives
    // null, which replaces the earlier pointer, so users of these fronts must be ready for null.
    auto bound = [this](int id) -> UIModulePublics* {
        const char* name = FindModuleById(host_, id);
        return name && *name ? publics_->Find(name, '=', 62) : nullptr;
    };
    torzsFront_ = bound(104);
    partnerFront_ = bound(105);
    keszletFront_ = bound(111);
}

namespace {

using SzamlaFuncOper = PublicFuncOper<SzamlaGuiFront, SzamlaGuiFuncIndex>;

// The main menu: a key with an index, "-" a separator, a key with -1 a group whose children
// follow with `child` set.
struct MenuEntry {
    const char* key;
    int index;
    bool child;
};

// Entries with a null key take their caption from SzamlaCaptionKey for their index. Order matters:
// AddSubFunc is told no parent, so a child belongs right after its group.
constexpr MenuEntry kMainMenu[] = {
    {nullptr, sfSzamlaKereses, false},
    {nullptr, sfSzamlaKeszites, false},
    {nullptr, sfEgyszeruSzamlaKeszites, false},
    {nullptr, sfSzamlaAllomanyok, false},
    {"-", 0, false},
    {nullptr, sfSzallitoLevelKereses, false},
    {nullptr, sfSzallitoLevelKeszites, false},
    {nullptr, sfSzallitolevelAllomanyok, false},
    {"-", 0, false},
    {nullptr, sfEgyebbizKereses, false},
    {nullptr, sfEgyebbizKeszites, false},
    {nullptr, sfEgyebbizAllomanyok, false},
    {"-", 0, false},
    {nullptr, sfGyujtoSzamlaKeszites, false},
    {"-", 0, false},
    {nullptr, sfIsmetlodoSzamlaKereses, false},
    {nullptr, sfIsmetlodoSzamlaKeszites, false},
    {"-", 0, false},
    {"szamlamsg_Listak", -1, false},
    {nullptr, sfSzamlaTetelesLista, true},
    {nullptr, sfSzamlaAfaLista, true},
    {nullptr, sfSzamlaKontirLista, true},
    {nullptr, sfVevoErtekeles, true},
    {nullptr, sfTetelOsszesitok, true},
    {nullptr, sfAruOsszesitok, true},
    {nullptr, sfEladasOsszesitoLista, true},
    {nullptr, sfBankiAtutalasLista, true},
    {nullptr, sfTermekdijLista, true},
    {nullptr, sfPenzugyiEllenorzes, true},
    {nullptr, sfKeszletcsokkentesEllenorzes, true},
    {"-", 0, false},
    {"szamlamsg_Alapadatok", -1, false},
    {nullptr, sfFizetesiModok, true},
    {nullptr, sfSzamlatipusok, true},
    {nullptr, sfDevizasFkvszla, true},
    {nullptr, sfKedvezmenyTablazat, true},
    {"-", 0, false},
    {"szamlamsg_Parameterek", -1, false},
    {nullptr, sfSzamlazasParameterek, true},
    {nullptr, sfSzamlaLogo, true},
    {"-", 0, false},
    {nullptr, sfSzamlaKarbantartas, false},
    {"-", 0, false},
    {"szamlamsg_ExportImport", -1, false},
    {nullptr, sfTetelExpImp, true},
};

}  // namespace

void SzamlaGuiModule::addMainMenuEntries(UIModuleInfo* info) {
    if (!info) return;
    for (const MenuEntry& e : kMainMenu) {
        // The separator is tested first because its index is 0 and it would otherwise pass for a
        // function.
        if (e.key && e.key[0] == '-') {
            info->AddSeparator();
        } else if (e.index < 0) {
            // A group only opens a submenu, so it gets a caption and no operation.
            info->AddFunc(GetText(e.key).c_str(), nullptr);
        } else {
            const AnsiString caption = GetText(SzamlaCaptionKey(e.index));
            auto* op = new SzamlaFuncOper(static_cast<SzamlaGuiFuncIndex>(e.index), &front_);
            if (e.child) info->AddSubFunc(caption.c_str(), op);
            else info->AddFunc(caption.c_str(), op);
        }
    }
}

namespace {

// The module's node: opens (or brings forward) the menu page.
class SzamlaVisitor : public NavigatorVisitor {
public:
    // CreateFormFunc is given the address of SzamlaMenuForm rather than its value, because the
    // page may be made only after this node.
    SzamlaVisitor(const char* caption, bool show)
        : NavigatorVisitor(0, 6000, caption,
                           new CreateFormFunc(nullptr, &SzamlaMenuForm, new FormCreator<TSzamlaMenuForm>, true, show, true),
                           0, true) {}
    // The page needs no parameters, so the operation runs with an empty handle.
    void activate() override {
        if (!operation) return;
        PtrHandle empty;
        operation->Execute(empty);
    }
};

}  // namespace

void SzamlaGuiModule::addNavigatorEntries(UIModuleInfo* info) {
    if (!info) return;
    const AnsiString caption = GetText("szamlamsg_main_menu");
    // The page name is the same one BuildUI gives the module information; change the two together.
    UIFuncInfo node(caption.c_str(), "SzamlaModul", 0, nullptr, new SzamlaVisitor(caption.c_str(), context_.moduleFlag));
    node.pageName = "SzamlaModul";
    info->functions.push_back(node);
}

// ---- registration ------------------------------------------------------------------------------

void RegisterSzamlaModule() { RegisterStaticModule("szamla", &SingleModuleCreator<SzamlaGuiModule>); }
