/*
 * Builds the module's menu page from a table of links and keeps it as a single instance in
 * FelugyeletMenuForm. Each link is bound to a function index and the module's front, so a click
 * reaches the function through that binding and not through a handler written here.
 * ShowFelugyeletMenuForm is the way in: it creates the page or raises the one already open.
 */
#include "tervix/modules/felugyelet/felugyeletmenuform.h"

#include "platform/sys/codepage.h"
#include "platform/sys/literal.h"
#include "platform/vcl/extctrls.h"
#include "tervix/forms/placecontrol.h"
#include "tervix/framework/services/publicfuncoper.h"
#include "tervix/modules/felugyelet/felugyeletguiform.h"
#include "tervix/modules/felugyelet/felugyeletmodule.h"
#include "vclkit/Imageutils.h"

TFelugyeletMenuForm* FelugyeletMenuForm = nullptr;

namespace {

struct PageLink {
    const char* name;
    const char* caption;      // CP1250
    const char* description;  // CP1250
    FelugyeletFuncIndex index;
    int column, row;
};

// Column and row place the link on the page, so two entries must not share a pair. The name
// becomes the component name; "labSelectceg" is looked up again in the constructor, so renaming it
// here means changing it there.
constexpr PageLink kLinks[] = {
    {"labCeg", "Cégek"_cp, "Nyilvántartott cégek és pénzügyi évek adatai"_cp, ffCegek, 0, 0},
    {"labFelhasznalo", "Felhasználók"_cp, "Felhasználók felvétele, adataik módosítása"_cp, ffFelhasznalok, 0, 1},
    {"labJogosultsag", "Jogosultságok"_cp, "Felhasználók jogai az egyes adatbázisokhoz"_cp, ffJogosultsagok, 0, 2},
    {"labPwd", "Jelszó"_cp, "Saját belépési jelszó módosítása"_cp, ffJelszo, 0, 3},
    {"labSelectceg", "Cég választás"_cp, "Több cég vagy több év nyilvántartása közötti váltás"_cp, ffCegvalasztas, 0, 4},
    {"labNyomtatok", "Nyomtatók"_cp, "Alapértelmezett nyomtató kiválasztása"_cp, ffNyomtatok, 1, 0},
    {"labTestreszabas", "Testreszabás"_cp, "Felhasználói felület testreszabása"_cp, ffTestreszabas, 1, 1},
    {"labBackup", "Biztonsági mentés"_cp, "Adatok ellenőrzése és archiválása"_cp, ffBackup, 1, 2},
    {"labTavfelugyelet", "Távfelügyelet"_cp, "Segítség igénybevétele távoli eléréssel"_cp, ffTavfelugyelet, 1, 3},
    {"labUpdate", "Program frissítés"_cp, "Javítások és új képességek letöltése"_cp, ffProgramUpdate, 1, 4},
};

AnsiString Cp(const char* text) { return AnsiString(text); }

}  // namespace

TFelugyeletMenuForm::TFelugyeletMenuForm(TComponent* owner, FelugyeletGuiModule* module)
    : TTervixPageBase(owner, reinterpret_cast<TTervixPageBase**>(&FelugyeletMenuForm), "Felügyeleti eszközök"_a, 792,
                      553) {
    FelugyeletMenuForm = this;
    labMenuForm->Font().SetColor(5718035);
    shpCaptionLine->SetPenColor(5718035);
    panMain->TabStop = true;
    SetActiveControl(panMain);
    // Null without a module; the links are still created and bound, but to no front.
    FelugyeletGuiFront* front = module ? module->Front() : nullptr;
    for (const PageLink& l : kLinks) {
        // Column 0 starts at x 35 and column 1 at 420, with rows 60 apart from 62: "labUpdate" in
        // column 1, row 4 lands at 420, 302.
        TPageLink* link = AddLinkControls(l.name, Cp(l.caption), l.column ? 420 : 35, 62 + l.row * 60, Cp(l.description));
        bindings.Append(new PublicCtrlOperation<FelugyeletGuiFront, FelugyeletFuncIndex>(link, l.index, front));
    }
    // The company choice: a button beside its link.
    btnSelectceg = PlaceControl<TSpeedButton>(this, panMain, "btnSelectceg", 180, 62 + 4 * 60 - 3, 26, 26);
    btnSelectceg->SetFlat(true);
    // Same function index as the link, so both start the same operation.
    bindings.Append(new PublicCtrlOperation<FelugyeletGuiFront, FelugyeletFuncIndex>(btnSelectceg, ffCegvalasztas, front));
    assignClickHandler();
    // Also taken when there is no module. The controls are hidden, not removed, and a name that is
    // not found is skipped because the cast then gives null.
    if (!module || !module->Switches().IsOn(1)) {
        // One company only: nothing to choose between.
        for (const char* name : {"btnSelectceg", "labSelectceg", "labSelectcegDesc", "shpSelectceg"})
            if (auto* c = dynamic_cast<TControl*>(FindComponent(name))) c->SetVisible(false);
    }
    // Both tests are needed: the picture holder may not exist, and its index is -1 while no module
    // picture is loaded.
    if (FelugyeletGuiForm && FelugyeletGuiForm->moduleImageIndex >= 0)
        GetImageListBmp(imgModule, FelugyeletGuiForm->imgShared32, FelugyeletGuiForm->moduleImageIndex);
    labVersion = PlaceControl<TLabel>(this, panMain, "labVersion", 8, 553 - 8 - 16, 792 - 16, 14);
    labVersion->SetAutoSize(false);
    labVersion->SetAlignment(taRightJustify);
    labVersion->SetAlign(alBottom);
    labVersion->SetCaption("Felügyelet modul  - v0.1 - 2010.02.23."_a);
}

// With a page already open, owner, module and maximized are ignored: the existing page keeps its
// bindings and window state and is only shown and brought to the front.
TFelugyeletMenuForm* ShowFelugyeletMenuForm(TComponent* owner, FelugyeletGuiModule* module, bool maximized) {
    if (FelugyeletMenuForm) {
        FelugyeletMenuForm->Show();
        FelugyeletMenuForm->BringToFront();
        return FelugyeletMenuForm;
    }
    try {
        auto* page = new TFelugyeletMenuForm(owner, module);
        if (maximized) page->SetWindowState(wsMaximized);
        page->Show();
    } catch (...) {
        delete FelugyeletMenuForm;
        FelugyeletMenuForm = nullptr;
    }
    return FelugyeletMenuForm;
}
