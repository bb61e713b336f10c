/*
 * Joins the partner screens to the shell: a menu or navigator entry carries a function number,
 * CallFunc looks that number up in a table of front methods, and the chosen method opens its
 * window for the module that owns the front. The request travels this path as an untyped pointer,
 * so the compiler cannot tell whether a record suits the number it is sent with. The windows are
 * held in global pointers, which CloseWindows deletes before the base class closes the rest.
 */
#include "tervix/modules/partner/partnermodule.h"

#include <array>

#include "platform/sys/literal.h"
#include "tervix/db/datasets/param/paramcds.h"
#include "tervix/db/datasets/partner/besorolascds.h"
#include "tervix/db/records/partner.h"
#include "tervix/forms/central/tervixtexts.h"
#include "tervix/modules/partner/partnerkeresesform.h"
#include "tervix/modules/partner/partnerkeszitesform.h"
#include "tervix/modules/partner/partnerexpimpform.h"
#include "tervix/modules/partner/partnerkarbantartform.h"
#include "tervix/services/DBWPartner.h"
#include "vclkit/Imageutils.h"

namespace {

using Front = PartnerGuiFront;
using M = ShellMenuEntry;

// Row n serves function n in the numbering of PartnerGuiFuncIndex, so a new function needs a row
// here, an enum value and a higher kPartnerFuncCount together. The array has 13 + 1 = 14 rows; the
// null row closes it and is left out of the count that CallFunc passes on.
const std::array<FrontFunc<Front>, kPartnerFuncCount + 1> kFrontTable = {{
    {0, &Front::PartnerKereses},
    {1, &Front::PartnerKeszites},
    {2, &Front::Besorolasok},
    {3, &Front::Nothing},
    {4, &Front::Nothing},
    {5, &Front::Nothing},
    {6, &Front::Karbantartas},
    {7, &Front::ExportImport},
    {8, &Front::Nothing},
    {9, &Front::Nothing},
    {10, &Front::Nothing},
    {11, &Front::Nothing},
    {12, &Front::Nothing},
    {0, nullptr},
}};

// kSpec names its menu entries by these keys, so a key changed here has to change there too. The
// null pair closes the list.
const ModuleTextPair kTexts[] = {
    {"partnermsg_PartnerKereses", "Partnerek"},
    {"partnermsg_PartnerKeszites", "Új partner"_cp},
    {"partnermsg_Besorolasok", "Besorolások"_cp},
    {"partnermsg_Minositesek", "Minősítések"_cp},
    {"partnermsg_EDIAdatok", "EDI adatok"},
    {"partnermsg_PartnerBeallitas", "Beállítások"_cp},
    {"partnermsg_PartnerKarbantartas", "Karbantartás"_cp},
    {"partnermsg_PartnerExpImp", "Export/Import"},
    {"partnermsg_PartnerLista", "Partner listák"_cp},
    {"partnermsg_BesorolasLista", "Besorolás listák"_cp},
    {"partnermsg_MinositesLista", "Minősités listák"_cp},
    {"partnermsg_EsemenyLista", "Esemény listák"_cp},
    {"partnermsg_TelefonkonyvLista", "Telefonkönyv listák"_cp},
    {"partnermsg_main_menu", "Partnerek"},
    {"partnermsg_Listak", "Listák"_cp},
    {"partnermsg_Alapadatok", "Alap adatok"},
    {"partnermsg_Parameterek", "Paraméterek"_cp},
    {"partnermsg_Karbantartas", "Karbantartás"_cp},
    {"partnermsg_ExportImport", "Export/Import"},
    {"partnermsg_import_sure", "Valóban betölti a megadott fájl tartalmát a partner adatok közé?"_cp},
    {"partnermsg_import_success", "Partner adatok importálása sikerült!"_cp},
    {"partnermsg_import_fail", "Hiba történt a partner adatok importálása közben!"_cp},
    {"partnermsg_export_success", "Partner adatok exportálása sikerült!"_cp},
    {"partnermsg_export_fail", "Hiba történt a partner adatok exportálása közben!"_cp},
    {"partnermsg_partnerimp_kotelezomezo", "Kötelező mező a partner kód!"_cp},
    {nullptr, nullptr},
};

// The number that ends an item row is the front function it starts: 6 reaches Karbantartas through
// kFrontTable. Separators also carry 0, so the kind of the row, not its number, tells them from
// function 0. The page entries below repeat the function numbers after their texts, so renumbering
// a function touches both lists.
const ShellModuleSpec kSpec{
    "partner",
    "PartnerModul",
    "partner.cfg",
    "partnermsg_main_menu",
    &PartnerMsg,
    5000,
    {
        {M::Item, "partnermsg_PartnerKereses", 0},
        {M::Item, "partnermsg_PartnerKeszites", 1},
        {M::Separator, nullptr, 0},
        {M::Item, "partnermsg_Besorolasok", 2},
        {M::Item, "partnermsg_Minositesek", 3},
        {M::Separator, nullptr, 0},
        {M::Group, "partnermsg_Listak", -1},
        {M::Child, "partnermsg_PartnerLista", 8},
        {M::Child, "partnermsg_BesorolasLista", 9},
        {M::Child, "partnermsg_MinositesLista", 10},
        {M::Separator, nullptr, 0},
        {M::Item, "partnermsg_PartnerKarbantartas", 6},
        {M::Separator, nullptr, 0},
        {M::Item, "partnermsg_PartnerExpImp", 7},
    },
    {104, 106},
    true,
    "Partnerek",
    nullptr,
    "Partner modul  - v0.1 - 2010.02.23.",
    {
        {"labPartner", "Partnerek", "Vevők és szállítók, címek és jellemzők"_cp, 0, 0, 0},
        {"btnPartner", "", nullptr, 1, 0, 0, true},
        {"labBesorolas", "Besorolások"_cp, "Csoportosítás saját kategóriákkal"_cp, 2, 0, 1},
        {"labMinosites", "Minősítések"_cp, "Értékelések saját szempontok szerint"_cp, 3, 0, 2},
        {"labEDI", "EDI adatok", "", 4, 0, 3, false, kShellHidden},
        {"labPartnerLista", "Partner lista", "Partnerek válogatása és listázása"_cp, 8, 1, 0},
        {"labBesorolasLista", "Besorolás listák"_cp, "", 9, 1, 1, false, kShellHidden},
        {"labMinositesLista", "Minősités listák"_cp, "", 10, 1, 1, false, kShellHidden},
        {"labEsemenyLista", "Esemény listák"_cp, "", 11, 1, 1, false, kShellHidden},
        {"labTelefonkonyvLista", "Telefonkönyv listák"_cp, "", 12, 1, 1, false, kShellHidden},
        {"labKarbantartas", "Karbantartás"_cp, "Passzív vevők, státuszok karbantartása"_cp, 6, 1, 1},
        {"labExpImp", "Export/Import", "Adatok betöltése, kimásolása"_cp, 7, 1, 2},
    },
    {{11, 1, 0}, false, false, 11, nullptr},
    "PartnerModul.bmp",
};

// Handed to the code screen as a function, so the database is looked up in the data module given
// at the call. Null means there is no partner service; d itself must not be null.
RDMDb* PartnerDb(TShellDMod* d) { return d->GetPartner() ? d->GetPartner()->GetPartnerDb() : nullptr; }

const CodeScreenSpec kBesorolas{
    "Besorolások"_cp,
    "besorolaskod",
    1006,
    {{"besorolaskod", 30, true, 1006, nullptr, nullptr}, {"besorolasnev", 100, false, 1007, nullptr, nullptr}},
    {{"edKod", "besorolaskod", nullptr, 60, true, false}, {"edNev", "besorolasnev", nullptr, 240}},
    {"besorolaskod", "besorolasnev"},
    true,
    "edNev",
    11,
    &PartnerDb,
};

using BesorolasTable = NumberedCodeTable<besorolas_rec, dbrec::partner::BESOROLAS,
                                         dbrec::partner::K_BESOROLAS_BESOROLASKOD, TDBWBesorolasCDS>;

}  // namespace

TCodeScreenForm* BesorolasForm = nullptr;

// The factory builds the form and its table only if OpenCodeScreen calls it. It captures local
// variables by reference, so it must not be kept beyond this call.
bool PartnerGuiFront::Besorolasok(int, void* request) {
    ShellGuiModule* module = Module();
    return OpenCodeScreen(
        module, kBesorolas.rightsModule, BesorolasForm,
        [&] { return new TCodeScreenForm(Owner(), &BesorolasForm, module, kBesorolas, std::make_unique<BesorolasTable>()); },
        request);
}

// The cast holds because a PartnerGuiFront can only be constructed with a PartnerGuiModule; the
// three methods below rely on the same rule. The function number is ignored, as the table has
// already used it.
bool PartnerGuiFront::PartnerKereses(int, void* request) {
    return OpenPartnerKereses(static_cast<PartnerGuiModule*>(Module()), request);
}

bool PartnerGuiFront::PartnerKeszites(int, void* request) {
    return OpenPartnerKeszites(static_cast<PartnerGuiModule*>(Module()), request);
}

bool PartnerGuiFront::Karbantartas(int, void* request) {
    return OpenPartnerKarbantartas(static_cast<PartnerGuiModule*>(Module()), request);
}

bool PartnerGuiFront::ExportImport(int, void* request) {
    return OpenPartnerExpImp(static_cast<PartnerGuiModule*>(Module()), request);
}

// Deleting a null pointer does nothing, so windows that were not opened need no test. A further
// window kept in a global of this module belongs in this list.
void PartnerGuiModule::CloseWindows() {
    delete PartnerKeszitesForm;
    delete PartnerKeresesForm;
    delete PartnerExpImpForm;
    delete PartnerKarbantartForm;
    delete BesorolasForm;
    ShellGuiModule::CloseWindows();
}

TImageList* PartnerImages16(PartnerGuiModule* module) {
    return module && module->GuiForm() ? module->GuiForm()->imgShared16 : nullptr;
}

// Pictures count from 0: with 5 in the list, index 4 is the last one drawn and 5 leaves the button
// as it is.
void PartnerButtonImage(PartnerGuiModule* module, TButton* button, int index) {
    TImageList* images = PartnerImages16(module);
    if (images && index < images->Count()) GetImageListBmp(button, images, index);
}

const char* PartnerMsg(const char* key) { return LookupModuleText(kTexts, key); }

PartnerGuiFront::PartnerGuiFront(PartnerGuiModule* module) : ShellGuiFront(module) {}

bool PartnerGuiFront::CallFunc(int index, void* request) {
    return DispatchFrontFunc(*this, kFrontTable.data(), kPartnerFuncCount, index, request);
}

// The base is constructed before front_, so at that moment &front_ is only an address: the base
// constructor may store it but must not call through it.
PartnerGuiModule::PartnerGuiModule(const char* argument) : ShellGuiModule(argument, kSpec, &front_), front_(this) {}

// Called here rather than left to the base destructor, while front_ still exists and virtual calls
// still reach this class's overrides, CloseWindows among them.
PartnerGuiModule::~PartnerGuiModule() { TeardownUI(); }

void RegisterPartnerModule() {
    RegisterStaticModule("partner", &ShellModuleCreator<PartnerGuiModule, static_cast<int>(GuiModuleSlot::Partner)>);
}
