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
    const char* caption;      // UTF-8
    const char* description;  // UTF-8
    FelugyeletFuncIndex index;
    int column, row;
};

constexpr PageLink kLinks[] = {
    {"labCeg", "Cégek", "Nyilvántartott cégek és pénzügyi évek adatai", ffCegek, 0, 0},
    {"labFelhasznalo", "Felhasználók", "Felhasználók felvétele, adataik módosítása", ffFelhasznalok, 0, 1},
    {"labJogosultsag", "Jogosultságok", "Felhasználók jogai az egyes adatbázisokhoz", ffJogosultsagok, 0, 2},
    {"labPwd", "Jelszó", "Saját belépési jelszó módosítása", ffJelszo, 0, 3},
    {"labSelectceg", "Cég választás", "Több cég vagy több év nyilvántartása közötti váltás", ffCegvalasztas, 0, 4},
    {"labNyomtatok", "Nyomtatók", "Alapértelmezett nyomtató kiválasztása", ffNyomtatok, 1, 0},
    {"labTestreszabas", "Testreszabás", "Felhasználói felület testreszabása", ffTestreszabas, 1, 1},
    {"labBackup", "Biztonsági mentés", "Adatok ellenőrzése és archiválása", ffBackup, 1, 2},
    {"labTavfelugyelet", "Távfelügyelet", "Segítség igénybevétele távoli eléréssel", ffTavfelugyelet, 1, 3},
    {"labUpdate", "Program frissítés", "Javítások és új képességek letöltése", ffProgramUpdate, 1, 4},
};

AnsiString Cp(const char* utf8) { return AnsiString(sys::FromUtf8(utf8)); }

}  // namespace

TFelugyeletMenuForm::TFelugyeletMenuForm(TComponent* owner, FelugyeletGuiModule* module)
    : TTervixPageBase(owner, reinterpret_cast<TTervixPageBase**>(&FelugyeletMenuForm), "Felügyeleti eszközök"_a, 792,
                      553) {
    FelugyeletMenuForm = this;
    labMenuForm->Font().SetColor(5718035);
    shpCaptionLine->SetPenColor(5718035);
    panMain->TabStop = true;
    SetActiveControl(panMain);
    FelugyeletGuiFront* front = module ? module->Front() : nullptr;
    for (const PageLink& l : kLinks) {
        TPageLink* link = AddLinkControls(l.name, Cp(l.caption), l.column ? 420 : 35, 62 + l.row * 60, Cp(l.description));
        bindings.Append(new PublicCtrlOperation<FelugyeletGuiFront, FelugyeletFuncIndex>(link, l.index, front));
    }
    // The company choice: a button beside its link.
    btnSelectceg = PlaceControl<TSpeedButton>(this, panMain, "btnSelectceg", 180, 62 + 4 * 60 - 3, 26, 26);
    btnSelectceg->SetFlat(true);
    bindings.Append(new PublicCtrlOperation<FelugyeletGuiFront, FelugyeletFuncIndex>(btnSelectceg, ffCegvalasztas, front));
    assignClickHandler();
    if (!module || !module->Switches().IsOn(1)) {
        // One company only: nothing to choose between.
        for (const char* name : {"btnSelectceg", "labSelectceg", "labSelectcegDesc", "shpSelectceg"})
            if (auto* c = dynamic_cast<TControl*>(FindComponent(name))) c->SetVisible(false);
    }
    if (FelugyeletGuiForm && FelugyeletGuiForm->moduleImageIndex >= 0)
        GetImageListBmp(imgModule, FelugyeletGuiForm->imgShared32, FelugyeletGuiForm->moduleImageIndex);
    labVersion = PlaceControl<TLabel>(this, panMain, "labVersion", 8, 553 - 8 - 16, 792 - 16, 14);
    labVersion->SetAutoSize(false);
    labVersion->SetAlignment(taRightJustify);
    labVersion->SetAlign(alBottom);
    labVersion->SetCaption("Felügyelet modul  - v0.1 - 2010.02.23."_a);
}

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
