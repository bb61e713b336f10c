/*
 * Plugs the finance module into the shell, mostly through constant tables. ShellGuiModule is
 * constructed from kSpec, whose menu and navigator rows refer to functions by their index in
 * kFrontTable. A request enters at CallFunc, which looks the index up in that table; 27 and 28
 * lead to the member functions that open the two settlement forms, while the other indices go to
 * Nothing. Captions are looked up by key through PenzugyMsg. The two forms live in global pointers
 * shared with their own sources, so the module has to delete them itself when its windows are
 * closed.
 */
#include "tervix/modules/penzugy/penzugymodule.h"

#include <array>

#include "platform/sys/literal.h"
#include "tervix/db/datasets/param/paramcds.h"
#include "tervix/forms/central/tervixtexts.h"
#include "tervix/modules/penzugy/kiegyenliteskeresesform.h"
#include "tervix/modules/penzugy/szamlakiegyenlitesform.h"

namespace {

using Front = PenzugyGuiFront;
using M = ShellMenuEntry;

// Entry i holds index i and its function; every entry is filled.
const std::array<FrontFunc<Front>, kPenzugyFuncCount + 1> kFrontTable = {{
    {0, &Front::Nothing},
    {1, &Front::Nothing},
    {2, &Front::Nothing},
    {3, &Front::Nothing},
    {4, &Front::Nothing},
    {5, &Front::Nothing},
    {6, &Front::Nothing},
    {7, &Front::Nothing},
    {8, &Front::Nothing},
    {9, &Front::Nothing},
    {10, &Front::Nothing},
    {11, &Front::Nothing},
    {12, &Front::Nothing},
    {13, &Front::Nothing},
    {14, &Front::Nothing},
    {15, &Front::Nothing},
    {16, &Front::Nothing},
    {17, &Front::Nothing},
    {18, &Front::Nothing},
    {19, &Front::Nothing},
    {20, &Front::Nothing},
    {21, &Front::Nothing},
    {22, &Front::Nothing},
    {23, &Front::Nothing},
    {24, &Front::Nothing},
    {25, &Front::Nothing},
    {26, &Front::Nothing},
    {27, &Front::KiegyenlitesKereses},
    {28, &Front::KiegyenlitesKeszites},
    {29, &Front::Nothing},
    {30, &Front::Nothing},
    {31, &Front::Nothing},
    {32, &Front::Nothing},
    {33, &Front::Nothing},
    {34, &Front::Nothing},
    {35, &Front::Nothing},
    {36, &Front::Nothing},
    {37, &Front::Nothing},
    {38, &Front::Nothing},
    {39, &Front::Nothing},
    {40, &Front::Nothing},
    {41, &Front::Nothing},
    {42, &Front::Nothing},
    {43, &Front::Nothing},
    {44, &Front::Nothing},
    {45, &Front::Nothing},
    {46, &Front::Nothing},
    {47, &Front::Nothing},
    {48, &Front::Nothing},
    {49, &Front::Nothing},
    {50, &Front::Nothing},
    {0, nullptr},
}};

// The function captions first (functions 32 and 33 have none), then the module's other texts;
// a key whose text this system never shows has none.
const ModuleTextPair kTexts[] = {
    {"penzmsg_PenztarKereses", "Pénztárbizonylatok"_cp},
    {"penzmsg_PenztarKeszites", "Új pénztárbizonylat"_cp},
    {"penzmsg_BankKereses", "Banki tételek"_cp},
    {"penzmsg_BankKeszites", "Új banki tétel"_cp},
    {"penzmsg_VevoSzamlaKereses", "Vevőszámlák"_cp},
    {"penzmsg_VevoSzamlaKeszites", "Új vevőszámla"_cp},
    {"penzmsg_SzallitoSzamlaKereses", "Szállítói számlák"_cp},
    {"penzmsg_SzallitoSzamlaKeszites", "Új szállítói számla"_cp},
    {"penzmsg_IgazolandoKereses", "Igazolandó számlák"_cp},
    {"penzmsg_IgazolandoKeszites", "Új igazolandó számla"_cp},
    {"penzmsg_FolyoszamlaKereses", "Folyószámlák"_cp},
    {"penzmsg_FolyoszamlaKeszites", "Új folyószámla"_cp},
    {"penzmsg_PenzugyiAllomanyok", "Pénzügyi állományok"_cp},
    {"penzmsg_PenztarAllomanyok", "Pénztár állományok"_cp},
    {"penzmsg_BankAllomanyok", "Banki állományok"_cp},
    {"penzmsg_VevoAllomanyok", "Vevő állományok"_cp},
    {"penzmsg_SzallitoAllomanyok", "Szállítói állományok"_cp},
    {"penzmsg_FokonyviFeladas", "Főkönyvi feladás"_cp},
    {"penzmsg_Afatipusok", "ÁFA típusok"_cp},
    {"penzmsg_DevizasSzamlak", "Devizás számlák"_cp},
    {"penzmsg_PenzugyParameterek", "Beállítások"_cp},
    {"penzmsg_ABEVOsszerendelesek", "ABEV"},
    {"penzmsg_GazdasagiEsemenyek", "Gazdasági események"_cp},
    {"penzmsg_Evnyitas", "Évnyitás"_cp},
    {"penzmsg_PuLogo", "Logo"},
    {"penzmsg_PenzugyBizonylatKereses", "Bizonylatok keresése"_cp},
    {"penzmsg_PenzugyBizonylatKeszites", "Új bizonylat"_cp},
    {"penzmsg_KiegyenlitesKereses", "Kiegyenlítések"_cp},
    {"penzmsg_KiegyenlitesKeszites", "Új kiegyenlítés"_cp},
    {"penzmsg_PenzugyKarbantartas", "Karabantartás"_cp},
    {"penzmsg_PenzugyExpImp", "Export/Import"},
    {"penzmsg_PenzugyTetelExpImp", "Tételek export/import"_cp},
    {"penzmsg_VevoOsszesites", "Vevő összesítés"_cp},
    {"penzmsg_SzallitoOsszesites", "Szállító összesítés"_cp},
    {"penzmsg_LikviditasiMerleg", "Likviditási mérleg"_cp},
    {"penzmsg_PuPartnerLista", "Partner lista"},
    {"penzmsg_PuSorszamLista", "Sorszám lista"_cp},
    {"penzmsg_PenzugyAfaLista", "ÁFA lista"_cp},
    {"penzmsg_LejartSzamlaLista", "Lejárt számla lista"_cp},
    {"penzmsg_KesedelmiKamatLista", "Késedelmi kamat lista"_cp},
    {"penzmsg_AtutalasLista", "Átutalás lista"_cp},
    {"penzmsg_ArfolyamErtekelesLista", "Árfolyam értékelési lista"_cp},
    {"penzmsg_KintlevosegLista", "Kintlevőségi lista"_cp},
    {"penzmsg_IgazolandoSzamlakLista", "Igazolandó számlák lista"_cp},
    {"penzmsg_PenztarJelentes", "Pénztár jelentés"_cp},
    {"penzmsg_PenztarForgalom", "Készpénz forgalom lista"_cp},
    {"penzmsg_PuGyujtokodLista", "Gyűjtőkód lista"_cp},
    {"penzmsg_PuGykodPartnerLista", "Gyűjtőkód/Partner lista"_cp},
    {"penzmsg_KontirozasiLista", "Kontirozási lista"_cp},
    {"penzmsg_main_menu", "Pénzügy"_cp},
    {"penzmsg_Listak", "Listák"_cp},
    {"penzmsg_Alapadatok", "Alap adatok"},
    {"penzmsg_Parameterek", nullptr},
    {"penzmsg_Karbantartas", nullptr},
    {"penzmsg_ExportImport", nullptr},
    {"penzmsg_Riportok", nullptr},
    {"penzmsg_load_module_failed", nullptr},
    {"penzmsg_load_brothers_failed", nullptr},
    {"penzmsg_unload_brothers_failed", nullptr},
    {"penzmsg_missing_file", nullptr},
    {"penzmsg_load_userface_failed", nullptr},
    {"penzmsg_szamla_nem_talalhato", "A megadott számla nem található!"_cp},
    {"penzmsg_allomany_torlese", nullptr},
    {"penzmsg_allomany_torlese_desc", nullptr},
    {"penzmsg_allomany_torlese_desc2", nullptr},
    {"penzmsg_tetelek_torlese", nullptr},
    {"penzmsg_volt_mar_sztornozva", nullptr},
    {"penzmsg_volt_mar_sztornozva_desc", nullptr},
    {"penzmsg_nincs_nyomtatva_sztorno", nullptr},
    {"penzmsg_nincs_nyomtatva_sztorno_desc", nullptr},
    {"penzmsg_nincs_storno_masolas", nullptr},
    {"penzmsg_allomanyvaltas_tilos", nullptr},
    {"penzmsg_allomany_torlese_valoban", nullptr},
    {"penzmsg_allomany_torlese_nemures", nullptr},
    {"penzmsg_allomany_torlese_count", nullptr},
    {"penzmsg_allomany_torlese_count2", nullptr},
    {"penzmsg_allomany_torlese_ures", nullptr},
    {"penzmsg_kiegyenlites_ujmod", "Új kiegyenlítés rögzítéséhez új módba kell lépni!"_cp},
    {"penzmsg_import_sure", nullptr},
    {"penzmsg_import_success", nullptr},
    {"penzmsg_import_fail", nullptr},
    {"penzmsg_penzimport_kotelezomezo", nullptr},
    {"penzmsg_partner_frissitese", nullptr},
    {"penzmsg_partner_frissitese_desc", nullptr},
    {"penzmsg_csak_clean_desc", nullptr},
    {"penzmsg_nincs_stornotetel", nullptr},
    {"penzmsg_bizonylat_torles", nullptr},
    {"penzmsg_bizonylat_torles_desc", nullptr},
    {"penzmsg_biztorles_nem_lehet", nullptr},
    {"penzmsg_szamlatorles_csak_tisztan", nullptr},
    {"penzmsg_biztorles_csak_tisztan", nullptr},
    {"penzmsg_bizrogzites_soroknelkul", nullptr},
    {"penzmsg_hianyzo_partner", nullptr},
    {"penzmsg_tiltott_partner", nullptr},
    {"penzmsg_bizrogzites_marvolt", nullptr},
    {"penzmsg_bizonylat_hibasevjarat", nullptr},
    {"penzmsg_bizonylat_hibasevjarat_desc", nullptr},
    {"penzmsg_stop_print_dberr", nullptr},
    {"penzmsg_stop_print_dberr_desc", nullptr},
    {"penzmsg_print_csak_clean", nullptr},
    {"penzmsg_print_csak_clean_desc", nullptr},
    {"penzmsg_print_failed", nullptr},
    {"penzmsg_print_failed_desc", nullptr},
    {"penzmsg_hibas_fkvszam", nullptr},
    {"penzmsg_hibas_gyujtokod", nullptr},
    {"penzmsg_kiegyenlites_deviza_hiba", nullptr},
    {nullptr, nullptr},
};

// Parameter group 2: the finance settings (1 text, 3 integer, 5 logical).
const ParamDefault kDefaults[] = {
    {1, 2, 1, "", "", 0},      {2, 2, 1, "", "", 0},       {3, 2, 1, "", "", 0},      {4, 2, 1, "", "", 0},
    {5, 2, 1, "", "", 0},      {6, 2, 1, "", "", 0},       {7, 2, 1, "", "", 0},      {8, 2, 1, "", "", 0},
    {9, 2, 3, "1", "", 0},     {10, 2, 5, "false", "", 0}, {11, 2, 5, "true", "", 0}, {12, 2, 3, "0", "", 0},
    {13, 2, 3, "0", "", 0},    {14, 2, 3, "0", "", 0},     {15, 2, 1, "", "", 0},     {16, 2, 5, "false", "", 0},
    {17, 2, 5, "false", "", 0}, {0, 0, 0, "", "", 0},
};

// The last number of a menu row is a function index: "penzmsg_VevoSzamlaKereses" with 4 means
// entry 4 of kFrontTable. Group rows open nothing and carry -1. Separators carry 0, which is also
// the index of penzmsg_PenztarKereses, so the kind of a row has to be looked at before its number.
// The navigator rows use the same indices, but spell their captions out instead of naming a key,
// so a changed caption has to be edited both here and in kTexts. Neither list contains 27 or 28;
// those have to be requested by other code.
const ShellModuleSpec kSpec{
    "penzugy",
    "PenzugyModul",
    "penzugy.cfg",
    "penzmsg_main_menu",
    &PenzugyMsg,
    8000,
    {
        {M::Item, "penzmsg_VevoSzamlaKereses", 4},
        {M::Item, "penzmsg_VevoSzamlaKeszites", 5},
        {M::Separator, nullptr, 0},
        {M::Item, "penzmsg_SzallitoSzamlaKereses", 6},
        {M::Item, "penzmsg_SzallitoSzamlaKeszites", 7},
        {M::Separator, nullptr, 0},
        {M::Item, "penzmsg_BankKereses", 2},
        {M::Item, "penzmsg_BankKeszites", 3},
        {M::Separator, nullptr, 0},
        {M::Item, "penzmsg_PenztarKereses", 0},
        {M::Item, "penzmsg_PenztarKeszites", 1},
        {M::Separator, nullptr, 0},
        {M::Group, "penzmsg_PenzugyiAllomanyok", -1},
        {M::Child, "penzmsg_VevoAllomanyok", 15},
        {M::Child, "penzmsg_SzallitoAllomanyok", 16},
        {M::Child, "penzmsg_BankAllomanyok", 14},
        {M::Child, "penzmsg_PenztarAllomanyok", 13},
        {M::Separator, nullptr, 0},
        {M::Item, "penzmsg_FokonyviFeladas", 17},
        {M::Separator, nullptr, 0},
        {M::Group, "penzmsg_Listak", -1},
        {M::Child, "penzmsg_PuPartnerLista", 37},
        {M::Child, "penzmsg_PuSorszamLista", 38},
        {M::Child, "penzmsg_PuGyujtokodLista", 48},
        {M::Child, "penzmsg_PuGykodPartnerLista", 49},
        {M::Child, "penzmsg_PenzugyAfaLista", 39},
        {M::ChildSeparator, nullptr, 0},
        {M::Child, "penzmsg_LejartSzamlaLista", 40},
        {M::Child, "penzmsg_KesedelmiKamatLista", 41},
        {M::Child, "penzmsg_KintlevosegLista", 44},
        {M::Child, "penzmsg_ArfolyamErtekelesLista", 43},
        {M::ChildSeparator, nullptr, 0},
        {M::Child, "penzmsg_AtutalasLista", 42},
        {M::Child, "penzmsg_IgazolandoSzamlakLista", 45},
        {M::Child, "penzmsg_KontirozasiLista", 50},
        {M::ChildSeparator, nullptr, 0},
        {M::Child, "penzmsg_VevoOsszesites", 34},
        {M::Child, "penzmsg_SzallitoOsszesites", 35},
        {M::Child, "penzmsg_LikviditasiMerleg", 36},
        {M::ChildSeparator, nullptr, 0},
        {M::Child, "penzmsg_PenztarJelentes", 46},
        {M::Child, "penzmsg_PenztarForgalom", 47},
        {M::Separator, nullptr, 0},
        {M::Group, "penzmsg_Alapadatok", -1},
        {M::Child, "penzmsg_Afatipusok", 18},
        {M::Child, "penzmsg_GazdasagiEsemenyek", 22},
        {M::Child, "penzmsg_ABEVOsszerendelesek", 21},
        {M::Child, "penzmsg_PuLogo", 24},
        {M::Separator, nullptr, 0},
        {M::Item, "penzmsg_PenzugyParameterek", 20},
        {M::Separator, nullptr, 0},
        {M::Item, "penzmsg_PenzugyKarbantartas", 29},
        {M::Separator, nullptr, 0},
        {M::Group, "penzmsg_PenzugyExpImp", -1},
        {M::Child, "penzmsg_PenzugyTetelExpImp", 31},
    },
    {104, 105, 106},
    false,
    "Pénzügy"_cp,
    nullptr,
    "Pénzügy modul  - v0.1 - 2010.02.23."_cp,
    {
        {"labPenztar", "Pénztárbizonylatok"_cp, "", 0, 0, 0},
        {"btnPenztar", "", nullptr, 1, 0, 0, true},
        {"labBank", "Banki tételek"_cp, "", 2, 0, 1},
        {"btnBank", "", nullptr, 3, 0, 1, true},
        {"labVevoSzamla", "Vevőszámlák"_cp, "", 4, 0, 2},
        {"btnVevoSzamla", "", nullptr, 5, 0, 2, true},
        {"labSzallitoSzamla", "Szállítói számlák"_cp, "", 6, 0, 3},
        {"btnSzallitoSzamla", "", nullptr, 7, 0, 3, true},
        {"labFolyoszamla", "Folyószámlák"_cp, "", 10, 0, 4},
        {"btnFolyoszamla", "", nullptr, 11, 0, 4, true},
        {"labFkvFeladas", "Főkönyvi feladás"_cp, "", 17, 0, 5},
        {"labPuParameter", "Beállítások"_cp, "", 20, 0, 6},
        {"labGazdasagiEsemeny", "Gazdasági események"_cp, "", 22, 0, 7},
        {"labVevoossz", "Vevő összesítés"_cp, "", 34, 1, 0},
        {"labSzallitoossz", "Szállító összesítés"_cp, "", 35, 1, 1},
        {"labLikviditasiMerleg", "Likviditási mérleg"_cp, "", 36, 1, 2},
        {"labPartnerLista", "Partner lista", "", 37, 1, 3},
        {"labSorszamLista", "Sorszám lista"_cp, "", 38, 1, 4},
        {"labAFALista", "ÁFA lista"_cp, "", 39, 1, 5},
        {"labLejartLista", "Lejárt számla lista"_cp, "", 40, 1, 6},
        {"labArfolyam", "Árfolyam értékelési lista"_cp, "", 43, 2, 0},
        {"labKintlevoseg", "Kintlevőségi lista"_cp, "", 44, 2, 1},
        {"labPenztarJelentes", "Pénztár jelentés"_cp, "", 46, 2, 2},
        {"labGyujtokodLista", "Gyűjtőkód lista"_cp, "", 48, 2, 3},
        {"labGyujtoPartnerLista", "Gyűjtőkód/Partner lista"_cp, "", 49, 2, 4},
    },
    {{2, 6, 1, 11, 0}, true, false, 2, kDefaults},
    "PenzugyModul.bmp",
};

}  // namespace

// Looks the key up in kTexts; kSpec also takes this function's address, so the shell resolves the
// menu keys through it. The call passes no length and the table closes with a {nullptr, nullptr}
// pair, so new texts belong above that pair. A key such as penzmsg_Riportok is listed with a null
// text, so being in the table does not mean there is something to show.
const char* PenzugyMsg(const char* key) { return LookupModuleText(kTexts, key); }

// Accepts only a PenzugyGuiModule, which is what lets the functions below cast Module() back to
// that type. The module is still under construction when it passes itself in, so at this point its
// address may be stored but the module not yet used.
PenzugyGuiFront::PenzugyGuiFront(PenzugyGuiModule* module) : ShellGuiFront(module) {}

// Reached through entry 27 of kFrontTable. The index parameter stays unnamed because the table has
// already made the choice; it is there so that the signature fits the table's member pointers.
bool PenzugyGuiFront::KiegyenlitesKereses(int, void* request) {
    // The request travels as an untyped pointer, so the compiler cannot catch a wrong structure:
    // for 27 it has to be a KiegyenlitesKeresesFuncParams. For example, kulcs 37 with kiallitva
    // 20100223 asks for a search by the issue date 23 February 2010.
    return OpenKiegyenlitesKereses(static_cast<PenzugyGuiModule*>(Module()), request);
}

// Entry 28, built like the search above but with its own request type,
// KiegyenlitesKeszitesFuncParams. The invoice is named by the three fields szamlajelleg,
// szamlaallomany and szamlasorszam together; the mode then tells a new settlement (4) from viewing
// the invoice with its settlements (8). Passing the search's request here would compile, yet its
// fields lie in a different order.
bool PenzugyGuiFront::KiegyenlitesKeszites(int, void* request) {
    return OpenSzamlaKiegyenlites(static_cast<PenzugyGuiModule*>(Module()), request);
}

// Turns a function index into a member call on this front. To give a function a body, declare the
// member in the header and replace Nothing in the row of that index; the row's position has to
// stay equal to its index.
bool PenzugyGuiFront::CallFunc(int index, void* request) {
    // The count passed is 51, the real entries 0 to 50, and not the array's size of 52, which
    // includes the closing null row. If kPenzugyFuncCount were raised to 52 without a new row,
    // index 51 would land on that null function pointer.
    return DispatchFrontFunc(*this, kFrontTable.data(), kPenzugyFuncCount, index, request);
}

// Bases are constructed before members, so ShellGuiModule receives the address of front_ before
// front_ exists: it may keep the pointer, but must not call through it until this constructor's
// body is reached. For the same reason the settings file name, assigned in the body, is not yet
// visible to anything the base constructor does.
PenzugyGuiModule::PenzugyGuiModule(const char* argument) : ShellGuiModule(argument, kSpec, &front_), front_(this) {
    // The module's ini file in the user's folder: the settlement search remembers its pad there.
    settingsFileName_ = "penzugy.ini";
}

// The teardown is called here and not left to the base destructor, because at this point front_ is
// still alive and virtual calls still reach this class's CloseWindows. Once the base destructor
// runs, both are gone and a virtual call would get the base version, which does not know the two
// settlement forms.
PenzugyGuiModule::~PenzugyGuiModule() { TeardownUI(); }

// The forms go before the module because the search form keeps a pointer to it. A form that was
// never opened is a null global, and deleting null does nothing. The globals are not reset here,
// so calling this twice relies on each form clearing its own. The deletes also need the full class
// definitions, hence the two form headers included above.
void PenzugyGuiModule::CloseWindows() {
    delete KiegyenlitesKeresesForm;
    delete SzamlaKiegyenlitesForm;
    // The base closes what it manages only after the module's own forms are gone; an override
    // without this call would leave the base's part undone.
    ShellGuiModule::CloseWindows();
}

// An ordinary function and not a static initializer, so the module becomes known only if the
// program calls this at startup, before "penzugy" is first asked for.
void RegisterPenzugyModule() {
    // Only the creator's address is handed over; no module is built here. The name is the same
    // "penzugy" that opens kSpec, so a rename has to cover both. The slot needs the cast because a
    // scoped enum does not convert to int by itself.
    RegisterStaticModule("penzugy", &ShellModuleCreator<PenzugyGuiModule, static_cast<int>(GuiModuleSlot::Penzugy)>);
}
