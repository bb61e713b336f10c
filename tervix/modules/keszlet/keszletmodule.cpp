/*
 * Ties the stock functions to the shell. A call reaches the front with a function index, is looked
 * up in kFrontTable and goes on to the code that opens the matching window. kSpec describes the
 * menu, the menu page, the text lookup and the parameter defaults, and its entries name functions
 * by the same indexes, so the front table, the texts and the spec have to change together. The
 * module holds the front as a member and hands it, with kSpec, to its shell base. The windows sit
 * in global pointers, through which CloseWindows deletes them.
 */
#include "tervix/modules/keszlet/keszletmodule.h"

#include <array>

#include "platform/sys/literal.h"
#include "tervix/db/datasets/param/paramcds.h"
#include "tervix/forms/central/tervixtexts.h"
#include "tervix/modules/keszlet/keszletkit.h"
#include "tervix/modules/keszlet/keszletlista.h"
#include "tervix/modules/keszlet/rkonyvkarban.h"
#include "tervix/modules/keszlet/raktarform.h"
#include "tervix/modules/keszlet/rkonyvkereses.h"
#include "tervix/modules/keszlet/rkonyvkeszites.h"

// Null until function 10 first opens the maintenance window. The form's constructor passes the
// address of this pointer to its base class, ShowSingleForm works on the pointer itself, and
// CloseWindows deletes through it.
TKeszletKarbantartForm* KeszletKarbantartForm = nullptr;

namespace {

using Front = KeszletGuiFront;
using M = ShellMenuEntry;

// Entry i holds index i and its function; the table ends with an entry without a function.
const std::array<FrontFunc<Front>, kKeszletFuncCount + 1> kFrontTable = {{
    {0, &Front::RaktariKonyvKereses},
    {1, &Front::RaktariKonyvKeszites},
    {2, &Front::Raktarak},
    {3, &Front::Nothing},
    {4, &Front::Mozgasnem},
    {5, &Front::Nothing},
    {6, &Front::Nothing},
    {7, &Front::Nothing},
    {8, &Front::Nothing},
    {9, &Front::Nothing},
    {10, &Front::RaktariKonyvKarbantartas},
    {11, &Front::Nothing},
    {12, &Front::Nothing},
    {13, &Front::RaktariKonyvLista},
    {14, &Front::KartonLista},
    {15, &Front::LeltarLista},
    {16, &Front::Nothing},
    {17, &Front::Nothing},
    {18, &Front::Nothing},
    {19, &Front::Nothing},
    {20, &Front::Nothing},
    {21, &Front::Nothing},
    {22, &Front::Nothing},
    {23, &Front::Nothing},
    {0, nullptr},
}};

// The function captions first, then the module's other texts; forms reach an entry by its index.
const ModuleTextPair kTexts[] = {
    {"keszletmsg_RaktariKonyvKereses", "Raktári könyvelések"_cp},
    {"keszletmsg_RaktariKonyvKeszites", "Új könyvelés"_cp},
    {"keszletmsg_Raktarak", "Raktárak"_cp},
    {"keszletmsg_LeltarFelvetel", "Leltár felvétel"_cp},
    {"keszletmsg_Mozgasnem", "Mozgásnemek"_cp},
    {"keszletmsg_KeszletertekSzamitas", "Készlet értékelés"_cp},
    {"keszletmsg_MinimumSzamitas", "Minimum készlet számítás"_cp},
    {"keszletmsg_FkvtipusHozzarendeles", "Fkv típus hozzárendelés"_cp},
    {"keszletmsg_RaktariKonyvParameterek", "Beállítások"_cp},
    {"keszletmsg_KeszletKarbantartas", "Készletkezelés karbantartás"_cp},
    {"keszletmsg_RaktariKonyvKarbantartas", "Karbantartás"_cp},
    {"keszletmsg_KeszletExportImport", "Export/Import"},
    {"keszletmsg_KonyvelesExpImp", "Tételek export/import"_cp},
    {"keszletmsg_RaktariKonyvLista", "Könyvelési lista"_cp},
    {"keszletmsg_KartonLista", "Karton lista"},
    {"keszletmsg_LeltarLista", "Leltár lista"_cp},
    {"keszletmsg_HalmozasLista", "Halmozás lista"_cp},
    {"keszletmsg_RaktariKonyvGyujtoLista", "Gyűjtő lista"_cp},
    {"keszletmsg_RaktariKonyvPartnerLista", "Partner lista"},
    {"keszletmsg_EladasOsszesito", "Eladás összesítő"_cp},
    {"keszletmsg_RaktariKonyvTermekLista", "Termék lista"_cp},
    {"keszletmsg_FoglalasLista", "Foglalás lista"_cp},
    {"keszletmsg_ForgasiLista", "Forgási lista"_cp},
    {"keszletmsg_InkurrensLista", "Inkurrens lista"},
    {"keszletmsg_main_menu", "Készletek"_cp},
    {"keszletmsg_Listak", "Listák"_cp},
    {"keszletmsg_Alapadatok", "Alap adatok"},
    {"keszletmsg_Parameterek", "Paraméterek"_cp},
    {"keszletmsg_Karbantartas", "Karbantartás"_cp},
    {"keszletmsg_ExportImport", "Export/Import"},
    {"keszletmsg_raktar_torlese", "Valóban törölni akarja a raktárat és a hozzá tartozó árakat és könyvelést?"_cp},
    {"keszletmsg_raktar_torlese_desc2", "A raktárhoz nincs könyvelve készletmozgás, így a törlés nem veszélyeztet bizonylatokat!"_cp},
    {"keszletmsg_konyveles_torlese_desc1", "%d db. bizonylat van a raktárhoz!\nA bizonylatok törlés után többet nem lesznek elérhetők, véglegesen törlődnek!"_cp},
    {"keszletmsg_raktar_torlese_nemures", "A raktár csak azután törölhető, ha a tételeket is törli! (Karbantartás)"_cp},
    {"keszletmsg_konyveles_torlese", "Valóban törölni akarja a raktárhoz tartozó teljes könyvelést?"_cp},
    {"keszletmsg_konyveles_nincstetel", "Ehhez a raktárhoz nincs könyvelési bizonylat, így erre nincs szükség/lehetőség!"_cp},
    {"keszletmsg_konyveles_nem_cikk", "Hiányzik az áru cikkszáma!"_cp},
    {"keszletmsg_raktarvaltas_tilos", "Raktárat csak új, üres tételben lehet váltani!"_cp},
    {"keszletmsg_hibas_konyvelesisorx", nullptr},
    {"keszletmsg_hibas_konyvelesisor", nullptr},
    {"keszletmsg_hibas_konyvelesisor_desc", nullptr},
    {"keszletmsg_rkonyv_soroknelkul", nullptr},
    {"keszletmsg_csak_clean_desc", "Csak rögzített, változatlan tétellel lehetséges."_cp},
    {"keszletmsg_konyveles_torles_ok", "Könyvelési tételek törlése megtörtént!"_cp},
    {"keszletmsg_konyveles_torles_fail", "Könyvelési tételek törlése nem sikerült!"_cp},
    {"keszletmsg_konyveles_repeat", "Valóban újra akarja rögzíteni a raktárhoz tartozó teljes könyvelést?"_cp},
    {"keszletmsg_konyveles_repeat_desc1", "%d db. tétel van a raktárban!\nA könyvelés újrarögzítése közben a készletek újraszámolódnak!"_cp},
    {"keszletmsg_konyveles_repeat_ok", "Könyvelési tételek újrarögzítése megtörtént!"_cp},
    {"keszletmsg_konyveles_repeat_fail", "Könyvelési tételek újrarögzítése nem sikerült!"_cp},
    {"keszletmsg_szlakonyveles_ok", "Számla készletcsökentés megtörtént!"_cp},
    {"keszletmsg_szlakonyveles_fail", "Számla készletcsökentése sikertelen!"_cp},
    {"keszletmsg_nincskeszlet_konyvsor", "Nincs elég készlet a kért termékből! (%s)"_cp},
    {"keszletmsg_nincskeszlet_konyvsor_desc", "A szabad készlet jelenleg %s."_cp},
    {"keszletmsg_konyveles_modositas_ok", "Könyvelési tételek módosítása megtörtént!"_cp},
    {"keszletmsg_konyveles_modositas_fail", "Könyvelési tételek módosítása nem sikerült!"_cp},
    {"keszletmsg_hibas_konyveles", "Hibás vagy hiányos a könyvelési tétel kitöltése!"_cp},
    {"keszletmsg_hibas_konyveles_desc", "Ellenőrizendők: cikkszám, eladásnál az eladási ár és vevő, dátum, mennyiségi egység, gyűjtőkód."_cp},
    {"keszletmsg_tiltott_cikk", "Tiltott cikkszám: %s!"_cp},
    {"keszletmsg_hibas_partnerkod", "Hibás, hiányzó vagy tiltott partner!"_cp},
    {"keszletmsg_hibas_gyujtokod", "Hibás a gyűjtőkód egy sorban (%d)!"_cp},
    {"keszletmsg_hibas_sorraktar", "Hibás a raktárkód egy sorban!"_cp},
    {"keszletmsg_hibas_cikkszam", "Hibás cikkszám: %s!"_cp},
    {"keszletmsg_konyvelt_szamla", "A számlához/szállítólevélhez már volt készletkezelés!"_cp},
    {"keszletmsg_evnyitas_torlese", "Indítja az évnyitást?"_cp},
    {"keszletmsg_evnyitas_torlese_desc", "Az évnyitás törli az összes raktári tételt, és aztán egyetlen nyitó tételt készít."_cp},
    {"keszletmsg_evnyitas_torlese_desc2", "Az évnyitás egy új nyitó tételt készít a megadott raktárba."_cp},
    {"keszletmsg_evnyitas_torles_ok", "Évnyitás sikeresen megtörtént!"_cp},
    {"keszletmsg_evnyitas_torles_fail", "Hiba történt az évnyitás közben!"_cp},
    {"keszletmsg_rkonyv_mar_szamlazva", "A tételt nem lehet újra számlázni!"_cp},
    {"keszletmsg_rkonyv_mar_szamlazva_desc", "A könyvelési tételről már készült számla vagy szállítólevél!"_cp},
    {"keszletmsg_nincs_uj_mnem", "Újabb mozgásnemeket nem lehet felvenni!"_cp},
    {"keszletmsg_gyarimozgasnem_ok", "Gyári mozgásnemek helyreállítása sikerült!"_cp},
    {"keszletmsg_gyarimozgasnem_fail", "Gyári mozgásnemek helyreállítása nem sikerült!"_cp},
    {"keszletmsg_import_sure", nullptr},
    {"keszletmsg_import_success", nullptr},
    {"keszletmsg_import_fail", nullptr},
    {"keszletmsg_szamlaimport_kotelezomezo", nullptr},
    {nullptr, nullptr},
};

// Parameter group 7: the stock settings read by the posting editor.
const ParamDefault kDefaults[] = {
    {1, 7, 5, "false", "", 0}, {2, 7, 3, "2000", "", 0}, {3, 7, 3, "2001", "", 0}, {4, 7, 3, "0", "", 0},
    {5, 7, 5, "false", "", 0}, {6, 7, 5, "false", "", 0}, {7, 7, 5, "false", "", 0}, {8, 7, 5, "false", "", 0},
    {0, 0, 0, "", "", 0},
};

// The number in a menu entry is the index of its front function, and a group heading has -1
// because it calls nothing. Entries stand in display order, not in index order: function 4 follows
// function 7 because it belongs to the group "Alap adatok". Functions 9 and 11 have a caption in
// kTexts but no entry here. In the page list the first number is again the function, and the last
// one restarts at 0 when the one before it rises: function 10 has 0, 6 and function 13 has 1, 0.
// kDefaults goes in beside its parameter group, 7.
const ShellModuleSpec kSpec{
    "keszlet",
    "KeszletModul",
    "keszlet.cfg",
    "keszletmsg_main_menu",
    &KeszletMsg,
    0,
    {
        {M::Item, "keszletmsg_RaktariKonyvKereses", 0},
        {M::Item, "keszletmsg_RaktariKonyvKeszites", 1},
        {M::Item, "keszletmsg_Raktarak", 2},
        {M::Separator, nullptr, 0},
        {M::Item, "keszletmsg_LeltarFelvetel", 3},
        {M::Item, "keszletmsg_KeszletertekSzamitas", 5},
        {M::Item, "keszletmsg_MinimumSzamitas", 6},
        {M::Item, "keszletmsg_FkvtipusHozzarendeles", 7},
        {M::Separator, nullptr, 0},
        {M::Group, "keszletmsg_Alapadatok", -1},
        {M::Child, "keszletmsg_Mozgasnem", 4},
        {M::Separator, nullptr, 0},
        {M::Group, "keszletmsg_Listak", -1},
        {M::Child, "keszletmsg_RaktariKonyvLista", 13},
        {M::Child, "keszletmsg_KartonLista", 14},
        {M::Child, "keszletmsg_LeltarLista", 15},
        {M::Child, "keszletmsg_HalmozasLista", 16},
        {M::Child, "keszletmsg_RaktariKonyvGyujtoLista", 17},
        {M::Child, "keszletmsg_RaktariKonyvPartnerLista", 18},
        {M::Child, "keszletmsg_EladasOsszesito", 19},
        {M::Child, "keszletmsg_RaktariKonyvTermekLista", 20},
        {M::Child, "keszletmsg_FoglalasLista", 21},
        {M::Child, "keszletmsg_ForgasiLista", 22},
        {M::Child, "keszletmsg_InkurrensLista", 23},
        {M::Separator, nullptr, 0},
        {M::Item, "keszletmsg_RaktariKonyvParameterek", 8},
        {M::Separator, nullptr, 0},
        {M::Item, "keszletmsg_RaktariKonyvKarbantartas", 10},
        {M::Separator, nullptr, 0},
        {M::Group, "keszletmsg_ExportImport", -1},
        {M::Child, "keszletmsg_KonyvelesExpImp", 12},
    },
    {105, 104, 106},
    true,
    "Készletek"_cp,
    "Készletek kezelése"_cp,
    nullptr,
    {
        {"labKonyveles", "Raktári könyvelések"_cp, "", 0, 0, 0},
        {"btnKonyveles", "", nullptr, 1, 0, 0, true},
        {"labRaktar", "Raktárak"_cp, "", 2, 0, 1},
        {"labLeltar", "Leltár felvétel"_cp, "", 3, 0, 2},
        {"labMozgasnem", "Mozgásnemek"_cp, "", 4, 0, 3},
        {"labKeszletertek", "Készlet érték számítás"_cp, "", 5, 0, 4},
        {"labParameter", "Paraméterek"_cp, "", 8, 0, 5},
        {"labKarbantartas", "Karbantartás"_cp, "", 10, 0, 6},
        {"labKonyvelesLista", "Könyvelési lista"_cp, "", 13, 1, 0},
        {"labKartonLista", "Karton lista", "", 14, 1, 1},
        {"labLeltarLista", "Leltár lista"_cp, "", 15, 1, 2},
        {"labHalmozasLista", "Halmozott adatok", "", 16, 1, 3},
        {"labGyujtokodLista", "Gyűjtőkód lista"_cp, "", 17, 1, 4},
        {"labPartnerLista", "Partner lista", "", 18, 1, 5},
        {"labEladasOsszesito", "Eladás összesítő"_cp, "", 19, 2, 0},
        {"labTermekLista", "Termék lista"_cp, "", 20, 2, 1},
        {"labFoglalasLista", "Foglalás lista"_cp, "", 21, 2, 2},
        {"labForgasiLista", "Forgási sebesség lista"_cp, "", 22, 2, 3},
        {"labInkurrensLista", "Inkurrens lista", "", 23, 2, 4},
    },
    {{7, 1, 11, 6, 0}, true, true, 7, kDefaults},
    "KeszletModul.bmp",
};

}  // namespace

// Looks the key up in kTexts. kSpec carries the address of this function, and its menu entries
// hold keys instead of captions, so a new menu entry needs a pair in kTexts under exactly the same
// key. For example "keszletmsg_Listak" stands for "Listák".
const char* KeszletMsg(const char* key) { return LookupModuleText(kTexts, key); }

// Accepts only a KeszletGuiModule, and that is what the static_casts of Module() in the methods
// below rely on: they check nothing at run time, so a front built over another kind of module
// would break them.
KeszletGuiFront::KeszletGuiFront(KeszletGuiModule* module) : ShellGuiFront(module) {}

// Passes the count without the closing row: kFrontTable has 25 rows, of which indexes 0 to 23 are
// functions. For index 14 the row names KartonLista, which opens the stock card dialog. A new
// function needs a higher kKeszletFuncCount and its own row before the closing one, at the
// position equal to its index.
bool KeszletGuiFront::CallFunc(int index, void* request) {
    return DispatchFrontFunc(*this, kFrontTable.data(), kKeszletFuncCount, index, request);
}

// The index is not used, since this function has a single window. The request goes on untouched
// and the opener's result becomes the result of the call.
bool KeszletGuiFront::Raktarak(int, void* request) { return OpenRaktarForm(static_cast<KeszletGuiModule*>(Module()), request); }

// Opens the code screen of the movement types, whose global pointer is MozgasnemForm. As with the
// warehouses, the index plays no part.
bool KeszletGuiFront::Mozgasnem(int, void* request) { return OpenMozgasnemForm(static_cast<KeszletGuiModule*>(Module()), request); }

// Returns true on every path: a missing right, a selection request, a window that is already open
// and a form that was not made all count as handled. The caller therefore cannot tell from the
// result whether the window came up.
bool KeszletGuiFront::RaktariKonyvKarbantartas(int, void* request) {
    ShellGuiModule* module = Module();
    TShellDMod* dmod = GetDMod();
    // The right is tested before anything else, so a user without it causes no window to be built.
    // The last argument comes from the data module, which may be absent; 0 then takes its place.
    if (!module->CheckFunctionRight(8, 1, dmod ? dmod->GetModCeg()[7] : 0)) return true;
    // A request that asks for a selection is finished here without opening the window. The cast
    // means that a request, when given, must point to a DKYOperationParam or to a record derived
    // from it.
    if (request && static_cast<DKYOperationParam*>(request)->select) return true;
    bool created = false;
    // The lambda builds the form only when it is called, and `created` reports whether this call
    // made a new one. The form belongs to the front's Owner().
    TKeszletKarbantartForm* form = ShowSingleForm(
        KeszletKarbantartForm,
        [&] { return new TKeszletKarbantartForm(Owner(), static_cast<KeszletGuiModule*>(module)); }, created);
    // The frames run only for a newly made window. If the window was open already, the new request
    // is not passed to it.
    if (!form || !created) return true;
    // Without a request the frames get a fresh parameter with mode 8. It lives on the stack, so
    // the pointer given to runFrames is valid only until this method returns.
    DKYOperationParam fresh;
    fresh.mode = 8;
    form->runFrames(request ? request : &fresh);
    return true;
}

// Unlike the maintenance function, this one passes on the result of the opener, so a false from
// the posting search reaches the caller.
bool KeszletGuiFront::RaktariKonyvKereses(int, void* request) {
    return OpenRaktariKonyvKereses(static_cast<KeszletGuiModule*>(Module()), request);
}

// A request meant for this function is a RaktariKonyvKeszitesFuncParams. The void pointer carries
// no type, so the caller has to pair the record with the right index.
bool KeszletGuiFront::RaktariKonyvKeszites(int, void* request) {
    return OpenRaktarikonyvKeszites(static_cast<KeszletGuiModule*>(Module()), request);
}

// The three list functions share one opener, so the index must be handed on unchanged: it is what
// tells the dialogs apart, 13 for the posting journal, 14 for the stock card and 15 for the
// inventory.
bool KeszletGuiFront::RaktariKonyvLista(int index, void* request) {
    return OpenKeszletLista(static_cast<KeszletGuiModule*>(Module()), index, request);
}
// Arrives with index 14; the request record that belongs to it is RaktarikartonListaFuncParams.
bool KeszletGuiFront::KartonLista(int index, void* request) {
    return OpenKeszletLista(static_cast<KeszletGuiModule*>(Module()), index, request);
}
// Arrives with index 15; the request record that belongs to it is LeltarListaFuncParams.
bool KeszletGuiFront::LeltarLista(int index, void* request) {
    return OpenKeszletLista(static_cast<KeszletGuiModule*>(Module()), index, request);
}

// The base class is constructed before the member front_, so it receives the address of a front
// that does not exist yet. It may store that pointer but must not call through it until this
// constructor has finished.
KeszletGuiModule::KeszletGuiModule(const char* argument) : ShellGuiModule(argument, kSpec, &front_), front_(this) {}

// The teardown has to start here and not in the base destructor. While this body runs, a virtual
// call still reaches the CloseWindows of this class and front_ is still alive; by the time the
// base destructor runs, both are gone.
KeszletGuiModule::~KeszletGuiModule() { TeardownUI(); }

// Deletes the stock windows first and leaves the rest to the base class. A window that was never
// opened has a null pointer, and deleting null does nothing. A VCL component leaves its owner's
// list when it is destroyed, so the owner does not delete it a second time. Each new window of
// this module with a global pointer needs its own line here.
void KeszletGuiModule::CloseWindows() {
    delete KeszletKarbantartForm;
    delete RaktarikonyvKeszitesForm;
    delete RaktariKonyvelesKeresesForm;
    delete KartonListaTervixForm;
    delete LeltarListaTervixForm;
    delete RaktariKonyvelesListaTervixForm;
    delete RaktarForm;
    delete MozgasnemForm;
    ShellGuiModule::CloseWindows();
}

// The base class wants the address of a TKarbantartForm pointer, and the address of a derived
// pointer does not convert to that by itself, hence the cast. It relies on TKarbantartForm being
// the form's only base, so that both pointer types hold the same address.
TKeszletKarbantartForm::TKeszletKarbantartForm(TComponent* owner, KeszletGuiModule* module)
    : TKarbantartForm(owner, reinterpret_cast<TKarbantartForm**>(&KeszletKarbantartForm)) {
    SetCaption("Raktári könyvelés karbantartása"_a);
    addFrame(this, NewKarbIsmFrame(this), true);
    rkonyvKarban = new TRkonyvKarbanFrame(this, module);
    addFrame(this, rkonyvKarban, true);
    mozgasnemKarban = new TMozgasnemKarbanFrame(this, module);
    addFrame(this, mozgasnemKarban, true);
    // The module may be null here, and the switch then counts as off. In that case
    // rkonyvtetelJavitas keeps its null from the header, so code using that member must test it
    // first.
    const bool dbEditor = module && module->Switches().IsOn(keszlet::kDbEditor);
    // the repair frame only with the switch of the database editor
    if (dbEditor) {
        rkonyvtetelJavitas = new TRKonyvtetelJavitasFrame(this, module);
        addFrame(this, rkonyvtetelJavitas, true);
    }
    szamlakRaktariKonyv = new TSzamlakRaktariKonyvFrame(this, module);
    addFrame(this, szamlakRaktariKonyv, true);
    // Runs after the last addFrame because it hides the tabs of the pages present at this moment;
    // a frame added below this loop would keep its tab visible.
    for (int i = pageFunc.PageCount() - 1; i >= 0; --i) pageFunc.Page(i).sheet->SetTabVisible(false);
}

// Hands over the address of a creator function, not a finished module, so no KeszletGuiModule is
// built by this call itself. The name is the same one that opens kSpec.
void RegisterKeszletModule() {
    RegisterStaticModule("keszlet", &ShellModuleCreator<KeszletGuiModule, static_cast<int>(GuiModuleSlot::Keszlet)>);
}
