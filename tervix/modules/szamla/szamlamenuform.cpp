/*
 * Builds the invoice module's menu page from links and speed buttons set at fixed dot positions,
 * each tied to one function index of the invoice front. The constructor creates the controls
 * first, then assigns the click handler, greys links and loads pictures, because the later steps
 * look controls up by the names they got at creation. The front is taken from the module object
 * when a control is made, and is null when no module exists then. Pictures come from the image
 * lists of SzamlaGuiForm and are left out when that form does not exist.
 */
#include "tervix/modules/szamla/szamlamenuform.h"

#include "platform/sys/literal.h"
#include "platform/vcl/canvas.h"
#include "platform/vcl/extctrls.h"
#include "tervix/forms/placecontrol.h"
#include "tervix/framework/services/utilities.h"
#include "tervix/modules/szamla/szamlamodule.h"
#include "vclkit/Imageutils.h"

TSzamlaMenuForm* SzamlaMenuForm = nullptr;

TSzamlaMenuForm::TSzamlaMenuForm(TComponent* owner)
    : TTervixPageBase(owner, reinterpret_cast<TTervixPageBase**>(&SzamlaMenuForm), "Számlázás"_a, 792, 553) {
    SzamlaMenuForm = this;
    panMain->TabStop = true;
    SetActiveControl(panMain);
    bindControls();
    assignClickHandler();
    greyOffLinks();
    if (SzamlaGuiForm) {
        // LoadImages sets this index to 0 only once the module's picture list is loaded; with a
        // negative index the module picture is left alone.
        if (SzamlaGuiForm->moduleImageIndex >= 0)
            GetImageListBmp(imgModule, SzamlaGuiForm->imgShared32, SzamlaGuiForm->moduleImageIndex);
        GetImageListBmp(imgReports, SzamlaGuiForm->imgShared24, 16);
        GetImageListBmp(imgTopInfo, SzamlaGuiForm->imgShared24, 17);
        // These names must match the ones bindControls gives, since the buttons are found by name
        // and not by pointer. All four show picture 14.
        for (const char* b : {"btnNormalSzamla", "btnEgyszeruSzamla", "btnSzallitoLevel", "btnEgyebSzamla"})
            GetImageListBmp(FindComponent(b), SzamlaGuiForm->imgShared24, 14);
    }
    // The starting place works out as top 529 and width 776; alBottom then hands place and width
    // to the panel's alignment. AutoSize goes off because a label that shrinks to its text would
    // leave right justification nothing to work on.
    labVersion = PlaceControl<TLabel>(this, panMain, "labVersion", 8, 553 - 8 - 16, 792 - 16, 14);
    labVersion->SetAutoSize(false);
    labVersion->SetAlignment(taRightJustify);
    labVersion->SetAlign(alBottom);
    labVersion->SetCaption("v" + ShownVersionText(GetFileVersionText(4)));
}

void TSzamlaMenuForm::greyOffLinks() {
    // Links of switched-off features are grey; they stay bound and clickable.
    SzamlaGuiModule* module = GetSzamlaGuiModule();
    // Without a module there are no switches to ask, so every link keeps its normal colour.
    if (!module) return;
    const struct {
        int sw;
        const char* names[2];
    } greyed[] = {
        {35, {"labSzallitoLevel", "labSzallitotombok"}},
        {38, {"labEgyebSzamla", "labEgyebtombok"}},
    };
    // The cast skips a name that finds no page link, so a link renamed in bindControls but not in
    // this table would silently stop turning grey.
    for (const auto& g : greyed) {
        if (module->Switches().IsOn(g.sw)) continue;
        for (const char* name : g.names)
            if (auto* link = dynamic_cast<TPageLink*>(FindComponent(name))) GreyLink(link, Description(link));
    }
}

// Makes the link, its bullet and the operation that carries the function index.
TPageLink* TSzamlaMenuForm::AddSzamlaLink(const char* name, const AnsiString& caption, int left, int top,
                                          SzamlaGuiFuncIndex index) {
    auto* link = PlaceControl<TPageLink>(this, panMain, name, left, top, 200, 20);
    link->SetCaption(caption);
    // As wide as its text, so that a button beside it is not part of the link.
    TCanvas measure;
    // The measuring canvas needs the link's own font, otherwise the width would fit another
    // typeface. A caption 60 dots wide gives a link of 64, replacing the 200 it was placed with.
    measure.Font()->Assign(link->Font());
    link->SetWidth(measure.TextWidth(caption) + 4);
    // The bullet sits 15 dots left of the text and 7 below its top: the link at 35, 60 gets its
    // bullet at 20, 67.
    auto* bullet = PlaceControl<TShape>(this, panMain, "", left - 15, top + 7, 5, 5);
    bullet->SetBrushColor(kTitleColor);
    bullet->SetPenColor(kTitleColor);
    links_.push_back({link, nullptr, bullet});
    SzamlaGuiFront* front = GetSzamlaGuiModule() ? GetSzamlaGuiModule()->Front() : nullptr;
    bindings.Append(new PublicCtrlOperation<SzamlaGuiFront, SzamlaGuiFuncIndex>(link, index, front));
    return link;
}

// The caption may be empty; such a button shows only the picture the constructor loads into it
// later.
TSpeedButton* TSzamlaMenuForm::AddSzamlaButton(const char* name, const AnsiString& caption, int left, int top,
                                               int width, SzamlaGuiFuncIndex index) {
    auto* b = PlaceControl<TSpeedButton>(this, panMain, name, left, top, width, 26);
    b->SetFlat(true);
    b->SetCaption(caption);
    SzamlaGuiFront* front = GetSzamlaGuiModule() ? GetSzamlaGuiModule()->Front() : nullptr;
    bindings.Append(new PublicCtrlOperation<SzamlaGuiFront, SzamlaGuiFuncIndex>(b, index, front));
    return b;
}

void TSzamlaMenuForm::bindControls() {
    constexpr int kCol2 = 283, kCol3 = 545;
    // In the binding order of the page.
    AddSzamlaLink("labNormalSzamla", "Számlák"_a, 35, 60, sfSzamlaKereses);
    AddSzamlaButton("btnNormalSzamla", "", 111, 57, 26, sfSzamlaKeszites);
    // Kept in a variable because its layout differs: blGlyphRight puts the picture after the
    // caption.
    TSpeedButton* simplified = AddSzamlaButton("btnEgyszeruSzamla", "Egyszerűsített "_a, 149, 57, 105,
                                               sfEgyszeruSzamlaKeszites);
    simplified->SetLayout(blGlyphRight);
    AddSzamlaLink("labSzallitoLevel", "Szállítólevelek"_a, 35, 100, sfSzallitoLevelKereses);
    AddSzamlaButton("btnSzallitoLevel", "", 160, 97, 26, sfSzallitoLevelKeszites);
    AddSzamlaLink("labEgyebSzamla", "Egyéb bizonylatok"_a, 35, 140, sfEgyebbizKereses);
    AddSzamlaButton("btnEgyebSzamla", "", 192, 137, 26, sfEgyebbizKeszites);
    AddSzamlaLink("labSzamlatombok", "Számlatömbök"_a, kCol2, 60, sfSzamlaAllomanyok);
    AddSzamlaLink("labSzallitotombok", "Szállítólevél tömbök"_a, kCol2, 100, sfSzallitolevelAllomanyok);
    AddSzamlaLink("labEgyebtombok", "Egyéb tömbök"_a, kCol2, 140, sfEgyebbizAllomanyok);
    AddSzamlaLink("labParameterek", "Paraméterek"_a, kCol3, 100, sfSzamlazasParameterek);
    AddSzamlaLink("labGyujtoSzamlak", "Gyűjtő számlák"_a, 35, 180, sfGyujtoSzamlaKeszites);
    AddSzamlaLink("labFizmod", "Fizetési módok"_a, kCol3, 60, sfFizetesiModok);
    AddSzamlaLink("labSzamlaLista", "Számla lista"_a, 35, 262, sfSzamlaTetelesLista);
    AddSzamlaLink("labAFALista", "ÁFA lista"_a, 35, 302, sfSzamlaAfaLista);
    AddSzamlaLink("labKontirLista", "Kontír lista"_a, 35, 342, sfSzamlaKontirLista);
    AddSzamlaLink("labVevoErtekeles", "Vevő értékelés"_a, 35, 382, sfVevoErtekeles);
    AddSzamlaLink("labTetelOsszesito", "Tétel összesítő"_a, kCol2, 262, sfTetelOsszesitok);
    AddSzamlaLink("labAruOsszesito", "Termék összesítő"_a, kCol2, 302, sfAruOsszesitok);
    AddSzamlaLink("labEladasOsszesito", "Eladás összesítő"_a, kCol2, 342, sfEladasOsszesitoLista);
    AddSzamlaLink("labBankiAtutalas", "Banki átutalások"_a, kCol2, 382, sfBankiAtutalasLista);
    AddSzamlaLink("labTermekdijLista", "Termékdíj lista"_a, kCol3, 262, sfTermekdijLista);
    AddSzamlaLink("labPenzugyiEllenorzes", "Pénzügyi ellenőrzés"_a, kCol3, 302, sfPenzugyiEllenorzes);
    AddSzamlaLink("labKeszletEllenorzes", "Készletcsökkentés ellenőrzés"_a, kCol3, 342, sfKeszletcsokkentesEllenorzes);
    AddSzamlaLink("labTetelkodOsszesito", "Tételkód lista"_a, kCol3, 382, sfTetelkodLista);
    // The constructor fills these two images after bindControls has returned, so both must be set
    // here.
    imgReports = AddSection("Listák"_a, 10, 220, 35, 228, 243, 20, 760);
    imgTopInfo = AddSection("Kiemelt információk"_a, 10, 420, 35, 428, 443, 20, 760);
}
