/*
 * Turns a function number into a call: CallFunc looks the number up in a constant table whose
 * entries are instances of Func, and Func chooses the member at compile time. The pad, code and
 * export openers check the module and the user's right, then open their window, and answer true
 * even when they refuse, because the call was still handled. Connect and Disconnect own the data
 * module the screens work with; between Disconnect and the next Connect the pointer is null, so
 * the functions here pass company 0 to the rights check instead.
 */
#include "tervix/modules/szamla/szamlafront.h"

#include <array>
#include <cstring>
#include <utility>

#include "platform/sys/literal.h"
#include "tervix/forms/central/stubmodules.h"
#include "tervix/forms/listconnector.h"
#include "tervix/framework/core/modulemanager.h"
#include "tervix/framework/services/msgsink.h"
#include "tervix/modules/szamla/szamladmod.h"
#include "tervix/modules/szamla/szamlamodule.h"
#include "tervix/modules/szamla/szamlatexts.h"
#include "tervix/modules/szamla/szamlaforms.h"
#include "tervix/modules/szamla/szamlakereses.h"
#include "tervix/modules/szamla/szamlakeszites.h"
#include "tervix/services/DBWSzamla.h"

// ---- parameter records ---------------------------------------------------------------------------

void SzamlaallomanyKeresesFuncParams::reset() {
    DKYOperationParam::reset();
    allomanyjelleg = allomanykod = 0;
    tombtipus = 0;
}

void SzamlaNyomtatasFuncParams::reset() {
    DKYOperationParam::reset();
    lista.reset();
    raktarikonyveles = 0;
    // Two switches start at 1, this one and penzugyikonyveles; a caller who wants them off has to
    // clear them after the reset, not before.
    negativkeszlet = 1;
    penzugyikonyveles = 1;
    egyeb = 0;
    eredmeny = 0;
    // With the serial at 0 earlierPrinted answers false for every invoice, so nothing is taken as
    // printed until the caller fills in all three values.
    elozokNyomtatvaJelleg = elozokNyomtatvaKod = elozokNyomtatvaTetelszam = 0;
}

void SzamlaListaFuncParams::reset() {
    DKYOperationParam::reset();
    lista.reset();
}

void AFAListaFuncParams::reset() {
    DKYOperationParam::reset();
    lista.reset();
}

void SzamlaVevoListaFuncParams::reset() {
    DKYOperationParam::reset();
    std::memset(vevokodtol, 0, sizeof vevokodtol);
    std::memset(vevokodig, 0, sizeof vevokodig);
    datumtol = datumig = 0;
    csaknyitott = false;
    // Clearing the whole array leaves an empty text and keeps the closing zero in place for a text
    // of the full 600 characters.
    std::memset(tombok, 0, sizeof tombok);
}

void SzamlaLogoFuncParams::reset() {
    cegkod = 0;
    aktiv = 0;
    std::memset(fajl, 0, sizeof fajl);
}

// ---- function kinds and captions -------------------------------------------------------------

SzamlaFuncKind SzamlaFuncKindOf(int index) {
    switch (index) {
        case sfSzamlaAllomanyok:
        case sfSzallitolevelAllomanyok:
        case sfEgyebbizAllomanyok:
        case sfSzamlatipusok:
        case sfFizetesiModok:
        case sfNavExport:
        case sfSzamlaKeszites:
        case sfSzallitoLevelKeszites:
        case sfDevizasSzamlaKeszites:
        case sfEgyszeruSzamlaKeszites:
        case sfEgyebbizKeszites:
        case sfBizonylatKeszites:
        case sfSzamlaNyomtatas:
        case sfSzamlaPreview:
        case sfEgyszeruSzamlaNyomtatas:
        case sfEgyszeruSzamlaPreview:
        case sfSzallitolevelNyomtatas:
        case sfSzallitolevelPreview:
        case sfEgyebbizNyomtatas:
        case sfEgyebbizPreview:
        case sfBizonylatKinyomtatas:
        case sfBizonylatNyomtatas:
        case sfBizonylatPreview:
        case sfSzamlaLogo:
        case sfSzamlaTetelesLista:
        case sfSzallitolevelTetelesLista:
        case sfEgyebbizTetelesLista:
        case sfSzamlaAfaLista:
        case sfSzamlaKereses:
        case sfSzallitoLevelKereses:
        case sfDevizasSzamlaKereses:
        case sfEgyszeruSzamlaKereses:
        case sfEgyebbizKereses:
        case sfBizonylatKereses:
        case sfSzamlaVevoLista:
        case sfSzamlaKarbantartas: return sfkScreen;
        case sfIsmetlodoSzamlaKereses:
        case sfIsmetlodoSzamlaKeszites:
        case sfGyujtoSzamlaKeszites:
        case sfVevoErtekeles:
        case sfKedvezmenyTablazat:
        case sfDevizasFkvszla:
        case sfSzamlazasParameterek:
        case sfSzamlaExportImport:
        case sfTetelExpImp:
        case sfKedvezmenyExpImp: return sfkNothing;
        // An index without a case of its own ends here: from sfSzamlaKontirLista to 54 it does
        // nothing, while a negative one or 55 and above counts as sfkLater. The cases above win
        // over the range, so a new screen numbered inside it needs only its own case.
        default: return index >= sfSzamlaKontirLista && index < kSzamlaFuncCount ? sfkNothing : sfkLater;
    }
}

const char* SzamlaCaptionKey(int index) {
    if (index < 0 || index >= kSzamlaFuncCount || index == sfNavExport) return nullptr;
    // The message table has no row for the export, so rows after it are shifted by one: index 39
    // reads row 39, index 41 reads row 40 and index 54 reads row 53.
    return kSzamlaMsg[index < sfNavExport ? index : index - 1].key;
}

// ---- dispatch ------------------------------------------------------------------------------------

namespace {

// Positions 0..39 hold the indexes 0..39 and 40..53 the indexes 41..54, so those are found one
// position lower; position 54 holds 40, the tax-authority export, which the central menu reaches
// through CallFunc(40); position 55 ends the table.
template <std::size_t... I>
constexpr auto MakeTable(std::index_sequence<I...>) {
    // For example position 39 gives 39, position 40 gives 41, position 53 gives 54 and position 54
    // gives 40. Each index from 0 to 54 appears exactly once.
    constexpr auto at = [](std::size_t p) { return static_cast<int>(p < 40 ? p : p < 54 ? p + 1 : 40); };
    // Index 0 is also a real function, so it is the null pointer and not the index that tells the
    // closing entry from the others.
    return std::array<FrontFunc<SzamlaGuiFront>, sizeof...(I) + 1>{
        FrontFunc<SzamlaGuiFront>{at(I), &SzamlaGuiFront::Func<at(I)>}..., FrontFunc<SzamlaGuiFront>{0, nullptr}};
}

// Taking the addresses here instantiates Func for every index, which is why the template's body
// can stay in this source file.
const auto kFrontTable = MakeTable(std::make_index_sequence<kSzamlaFuncCount>());

}  // namespace

// The table fixes I, while index is whatever the caller passed on. Members that choose their work
// by number get I, the others get index. The order of the tests matters: the simplified invoice's
// print has a number inside the printing range and must be tested before that range, or
// SzamlaNyomtatasok would take it. What no test names falls to Nothing or NotYet by its kind.
template <int I>
bool SzamlaGuiFront::Func(int index, void* argument) {
    if constexpr (I == sfSzamlaKeszites || I == sfSzallitoLevelKeszites || I == sfDevizasSzamlaKeszites ||
                  I == sfEgyszeruSzamlaKeszites || I == sfEgyebbizKeszites)
        return BizonylatKeszitese(I, argument);
    else if constexpr (I == sfBizonylatKeszites) return BizonylatKeszites(index, argument);
    else if constexpr (I == sfSzamlaAllomanyok) return SzamlaAllomanyok(index, argument);
    else if constexpr (I == sfSzallitolevelAllomanyok) return SzallitolevelAllomanyok(index, argument);
    else if constexpr (I == sfEgyebbizAllomanyok) return EgyebbizAllomanyok(index, argument);
    else if constexpr (I == sfSzamlatipusok) return Szamlatipusok(index, argument);
    else if constexpr (I == sfFizetesiModok) return FizetesiModok(index, argument);
    else if constexpr (I == sfNavExport) return NavExport(index, argument);
    else if constexpr (I == sfEgyszeruSzamlaNyomtatas) return EgyszeruSzamlaNyomtatas(index, argument);
    else if constexpr (I >= sfSzamlaNyomtatas && I <= sfEgyebbizPreview) return SzamlaNyomtatasok(I, argument);
    else if constexpr (I == sfBizonylatKinyomtatas) return BizonylatKinyomtatas(index, argument);
    else if constexpr (I == sfBizonylatNyomtatas) return BizonylatNyomtatas(index, argument);
    else if constexpr (I == sfBizonylatPreview) return BizonylatPreview(index, argument);
    else if constexpr (I == sfSzamlaLogo) return SzamlaLogo(index, argument);
    else if constexpr (I >= sfSzamlaTetelesLista && I <= sfEgyebbizTetelesLista) return SzamlaListak(I, argument);
    else if constexpr (I == sfSzamlaAfaLista) return AfaLista(index, argument);
    else if constexpr (I == sfSzamlaKereses || I == sfSzallitoLevelKereses || I == sfDevizasSzamlaKereses ||
                       I == sfEgyszeruSzamlaKereses || I == sfEgyebbizKereses || I == sfBizonylatKereses)
        return SzamlaKeresesek(I, index, argument);
    else if constexpr (I == sfSzamlaVevoLista) return SzamlaVevoLista(index, argument);
    else if constexpr (I == sfSzamlaKarbantartas) return SzamlaKarbantartas(index, argument);
    else if (SzamlaFuncKindOf(I) == sfkNothing) return Nothing(index, argument);
    else return NotYet(I, argument);
}

bool SzamlaGuiFront::CallFunc(int index, void* argument) {
    // The length passed on counts the closing entry too, so it is 56 for the 55 functions.
    return DispatchFrontFunc(*this, kFrontTable.data(), static_cast<int>(kFrontTable.size()), index, argument);
}

// After an earlier Disconnect this finds no data module and only repeats the release of the
// printouts' side.
SzamlaGuiFront::~SzamlaGuiFront() { Disconnect(); }

// The id is first turned into a module name and the name is then looked up among the published
// fronts. A missing module, missing publics or an empty name gives null, so callers must test the
// result.
UIModulePublics* SzamlaGuiFront::ModuleFront(int moduleId) const {
    if (!module_ || !module_->Context().publics) return nullptr;
    const char* name = FindModuleById(module_->ModuleHost(), moduleId);
    return name && *name ? module_->Context().publics->Find(name, '=', 62) : nullptr;
}

bool SzamlaGuiFront::Connect(TComponent* owner, const UIModuleShared& context) {
    // A repeated call changes nothing: the owner and the context of the first one stay in force
    // until Disconnect.
    if (dmod_) return true;
    owner_ = owner;
    context_.Assign(context);
    host_ = context_.moduleHost;
    dmod_ = new TSzamlaDMod(owner);
    // The member and the global are both set before Open runs, so whatever Open reaches through
    // them already finds the new object.
    SzamlaDMod = dmod_;
    return dmod_->Open(host_);
}

void SzamlaGuiFront::Disconnect() {
    // The invoice printouts' task keeps the company's databases open between prints: it goes
    // with the module's own databases.
    ReleaseListSide(6);
    if (!dmod_) return;
    // The member is cleared before Close and delete, so a window that asks GetDMod while the
    // databases are closing gets null and not a half-closed object. The global is cleared only if
    // it still points to this front's data module.
    TSzamlaDMod* d = dmod_;
    dmod_ = nullptr;
    if (SzamlaDMod == d) SzamlaDMod = nullptr;
    d->Close();
    delete d;
}

bool SzamlaGuiFront::NotYet(int index, void*) {
    // The box names the function as the user knows it: the entry the central module forwards,
    // else this front's own caption of the index, else the module.
    AnsiString name = RunningFunctionName::Current();
    if (name.IsEmpty() && module_) {
        if (const char* key = SzamlaCaptionKey(index)) name = module_->GetText(key);
    }
    // Without a module or its message boxes nothing is shown, but the call still counts as
    // handled.
    if (MessageboxMachine* boxes = module_ ? module_->MessageBoxes() : nullptr)
        boxes->notImplementedMsg(NotImplementedNote(name, "szamla").c_str());
    return true;
}

// ---- issuing documents ---------------------------------------------------------------------------

bool SzamlaGuiFront::BizonylatKeszitese(int index, void* argument) {
    if (!module_) return true;
    switch (index) {
        case sfSzallitoLevelKeszites:
            OpenSzamlaKeszites(this, TSzamlaKeszitesForm::kSzallitolevel, DBWSzamla::kSzallitolevel, 1, argument);
            break;
        case sfDevizasSzamlaKeszites:
            // Without the foreign-currency feature nothing opens and nothing is shown.
            if (!module_->CheckFeature(36)) break;
            // The arguments equal those of the ordinary invoice in the default branch; the feature
            // check is the only difference made here.
            OpenSzamlaKeszites(this, TSzamlaKeszitesForm::kSzamla, DBWSzamla::kSzamla, 1, argument);
            break;
        case sfEgyszeruSzamlaKeszites:
            OpenSzamlaKeszites(this, TSzamlaKeszitesForm::kEgyszerusitett, DBWSzamla::kSzamla, 1, argument);
            break;
        case sfEgyebbizKeszites:
            OpenSzamlaKeszites(this, TSzamlaKeszitesForm::kEgyeb, DBWSzamla::kEgyebBizonylat, 3, argument);
            break;
        default: OpenSzamlaKeszites(this, TSzamlaKeszitesForm::kSzamla, DBWSzamla::kSzamla, 1, argument); break;
    }
    return true;
}

int SzamlaBizonylatFunction(int function, const void* argument) {
    // The argument is cast unchecked, so it must be null or point to SzamlaKeszitesFuncParams.
    const auto* params = static_cast<const SzamlaKeszitesFuncParams*>(argument);
    if (function == sfSzallitoLevelKeszites) return sfSzallitoLevelKeszites;
    // The request refines only sfSzamlaKeszites, and the pad type is tested before the currency. A
    // request with tombtipus 4 and devizas set therefore becomes the simplified invoice and does
    // not pass the foreign-currency feature check. With a null request the ordinary invoice is
    // chosen.
    if (function == sfEgyszeruSzamlaKeszites || (function == sfSzamlaKeszites && params && params->tombtipus == 4))
        return sfEgyszeruSzamlaKeszites;
    if (function == sfEgyebbizKeszites) return sfEgyebbizKeszites;
    if (function == sfDevizasSzamlaKeszites || (function == sfSzamlaKeszites && params && params->devizas))
        return sfDevizasSzamlaKeszites;
    return sfSzamlaKeszites;
}

bool SzamlaGuiFront::BizonylatKeszites(int function, void* argument) {
    // Through CallFunc the function is sfBizonylatKeszites itself, which matches none of the tests
    // above and so opens the ordinary invoice.
    return BizonylatKeszitese(SzamlaBizonylatFunction(function, argument), argument);
}

// ---- the screens of the module ---------------------------------------------------------------

bool SzamlaGuiFront::openPads(int windowKind, void* argument) {
    // Refusal and success both answer true.
    if (!module_ || !module_->CheckFunctionRight(8, 6, dmod_ ? dmod_->companyId : 0)) return true;
    auto* request = static_cast<SzamlaallomanyKeresesFuncParams*>(argument);
    // A request to select a record is ignored; this screen opens for work only.
    if (request && request->select) return true;
    SzamlaallomanyKeresesFuncParams defaults;
    defaults.mode = 8;
    // The opener gets a reference to the caller's request or to the local defaults. The defaults
    // are gone when this returns, so a window that needs the request later has to keep its own
    // copy.
    OpenSzamlaAllomanyForm(this, windowKind, request ? *request : defaults);
    return true;
}

bool SzamlaGuiFront::SzamlaAllomanyok(int, void* argument) { return openPads(0, argument); }
bool SzamlaGuiFront::SzallitolevelAllomanyok(int, void* argument) { return openPads(1, argument); }
bool SzamlaGuiFront::EgyebbizAllomanyok(int, void* argument) { return openPads(2, argument); }

// The shared path of the code windows: it differs from openPads in the module index, which the
// caller gives, and in the opener, which comes as a function pointer.
bool SzamlaGuiFront::openCodeForm(int moduleIndex, void* argument, void (*open)(SzamlaGuiFront*, const DKYOperationParam&)) {
    if (!module_ || !module_->CheckFunctionRight(8, moduleIndex, dmod_ ? dmod_->companyId : 0)) return true;
    auto* request = static_cast<DKYOperationParam*>(argument);
    if (request && request->select) return true;
    DKYOperationParam defaults;
    defaults.mode = 8;
    open(this, request ? *request : defaults);
    return true;
}

bool SzamlaGuiFront::FizetesiModok(int, void* argument) { return openCodeForm(1, argument, &OpenFizetesimodForm); }
// Asks for the same right as the pads, level 8 of index 6.
bool SzamlaGuiFront::Szamlatipusok(int, void* argument) { return openCodeForm(6, argument, &OpenSzamlatipusForm); }

bool SzamlaGuiFront::NavExport(int, void* argument) {
    // Level 2 is enough here, where the pad and code windows need 8. Of the request only the
    // select flag is read; the export window gets nothing from it.
    if (!module_ || !module_->CheckFunctionRight(2, 6, dmod_ ? dmod_->companyId : 0)) return true;
    auto* request = static_cast<DKYOperationParam*>(argument);
    if (request && request->select) return true;
    OpenNGMSzamlaExpForm(this);
    return true;
}

// ---- searches, invoices by customer, maintenance -----------------------------------------------

bool SzamlaGuiFront::SzamlaKeresesek(int function, int index, void* argument) {
    // Both numbers go on: function is the one fixed by the table and index is the caller's own.
    return OpenSzamlaKereses(this, function, index, argument);
}
