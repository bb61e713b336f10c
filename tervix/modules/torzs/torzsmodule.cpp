/*
 * Sets up the master data module of the shell: a table from function index to front method, a
 * specification of its menu, page and parameters, and the windows behind them. A menu or page
 * entry carries an index, CallFunc looks it up in the table, and the front method found there
 * passes the module and the request on to the opener of a screen. The two Select methods take the
 * same path with a selecting request and read the choice back from it. An index must therefore
 * mean the same in the enum, the table and the specification.
 */
#include "tervix/modules/torzs/torzsmodule.h"

#include <array>
#include <cstring>

#include "platform/sys/literal.h"
#include "tervix/db/datasets/param/paramcds.h"
#include "tervix/db/records/param.h"
#include "tervix/forms/karbantartform.h"
#include "tervix/modules/torzs/afakulcsform.h"
#include "tervix/modules/torzs/arformaform.h"
#include "tervix/modules/torzs/argeneralasform.h"
#include "tervix/modules/torzs/arfolyamform.h"
#include "tervix/modules/torzs/codescreens.h"
#include "tervix/modules/torzs/devizaform.h"
#include "tervix/modules/torzs/fkvszamform.h"
#include "tervix/modules/torzs/gyujtokodform.h"
#include "tervix/modules/torzs/termekafakulcsframe.h"
#include "tervix/modules/torzs/termekexpimpform.h"
#include "tervix/modules/torzs/termekform.h"
#include "tervix/modules/torzs/termektorlesframe.h"
#include "tervix/modules/torzs/torzsmsg.h"

// Holds the one maintenance window, null until it is first opened. TorzsKarbantartas, the form's
// base class and CloseWindows all work on this variable.
TTorzsKarbantartForm* TorzsKarbantartForm = nullptr;

namespace {

using Front = TorzsGuiFront;
using M = ShellMenuEntry;

// Entry i holds index i and its function; the table ends with an entry without a function.
const std::array<FrontFunc<Front>, kTorzsFuncCount + 1> kFrontTable = {{
    {0, &Front::FokonyviSzamok},  {1, &Front::Devizanemek},  {2, &Front::DevizaArfolyamok},
    {3, &Front::Nothing},         {4, &Front::AfaKulcsok},  {5, &Front::Bankok},
    {6, &Front::Mennyegysegek},  {7, &Front::Nothing},         {8, &Front::Nothing},
    {9, &Front::NotImplemented},  {10, &Front::Nothing},        {11, &Front::Gyujtokodok},
    {12, &Front::Gyujtotipusok}, {13, &Front::Nothing},        {14, &Front::TermekKereses},
    {15, &Front::TermekKeszites}, {16, &Front::Cikkcsoportok}, {17, &Front::Nothing},
    {18, &Front::CikkcsoportArformak}, {19, &Front::TermekJellemzok}, {20, &Front::Argeneralas},
    {21, &Front::Nothing},        {22, &Front::Nothing},        {23, &Front::Nothing},
    {24, &Front::Nothing},        {25, &Front::Nothing},        {26, &Front::Nothing},
    {27, &Front::Nothing},        {28, &Front::Nothing},        {29, &Front::TorzsKarbantartas},
    {30, &Front::Nothing},        {31, &Front::TermekExportImport}, {0, nullptr},
}};

// Parameter group 1: the home currency and the decimals of prices and quantities.
const ParamDefault kDefaults[] = {
    {1, 1, 1, "HUF", "", 0}, {2, 1, 3, "2", "", 0}, {3, 1, 3, "2", "", 0}, {4, 1, 3, "2", "", 0}, {0, 0, 0, "", "", 0},
};

// Shared by the Esemenyek menu item, the separator before it and the labEsemeny page entry, so all
// three carry the same value; change it here and not in one of them.
constexpr int kEsemenyek = 22;

// The number after each menu name, and after each page entry's texts, is an index into
// kFrontTable: 14 leads to TermekKereses from both the menu and the page. Group headings carry -1,
// which matches no table entry. Separators carry 0, which is also the ledger accounts' index, so
// only the entry kind tells the two apart. In the page entries the next two numbers give a block
// from 0 to 2 and a place within it, with the three lists at place 7.
const ShellModuleSpec kSpec{
    "torzs",
    "TorzsModul",
    "torzs.cfg",
    "torzsmsg_main_menu",
    &TorzsMsg,
    4000,
    {
        {M::Item, "torzsmsg_TermekKereses", 14},
        {M::Item, "torzsmsg_TermekKeszites", 15},
        {M::Item, "torzsmsg_Cikkcsoportok", 16},
        {M::Item, "torzsmsg_CikkcsoportArformak", 18},
        {M::Item, "torzsmsg_TermekJellemzok", 19},
        {M::Separator, nullptr, 0},
        {M::Item, "torzsmsg_Gyujtokodok", 11},
        {M::Item, "torzsmsg_Gyujtotipusok", 12},
        {M::Item, "torzsmsg_FokonyviSzamok", 0},
        {M::Separator, nullptr, 0, kEsemenyek},
        {M::Item, "torzsmsg_Esemenyek", 13, kEsemenyek},
        {M::Separator, nullptr, 0},
        {M::Item, "torzsmsg_DevizaArfolyamok", 2},
        {M::Item, "torzsmsg_Devizanemek", 1},
        {M::Item, "torzsmsg_Bankok", 5},
        {M::Item, "torzsmsg_Mennyegysegek", 6},
        {M::Item, "torzsmsg_AfaKulcsok", 4},
        {M::Item, "torzsmsg_Kamatszintek", 3},
        {M::Item, "torzsmsg_Fkvtipusok", 8},
        {M::Item, "torzsmsg_VTSZ", 7},
        {M::Item, "torzsmsg_Iranyitoszamok", 9},
        {M::Item, "torzsmsg_Orszagok", 10},
        {M::Separator, nullptr, 0},
        {M::Group, "torzsmsg_Termekfunkciok", -1},
        {M::Child, "torzsmsg_Argeneralas", 20},
        {M::Child, "torzsmsg_Vonalkodgeneralas", 21},
        {M::Child, "torzsmsg_MennyKedvezmeny", 22},
        {M::Child, "torzsmsg_EtikettNyomt", 23},
        {M::Child, "torzsmsg_AfakulcsModositas", 27},
        {M::Separator, nullptr, 0},
        {M::Group, "torzsmsg_Listak", -1},
        {M::Child, "torzsmsg_FkvszamLista", 24},
        {M::Child, "torzsmsg_GyujtokodLista", 25},
        {M::Child, "torzsmsg_ArfolyamLista", 26},
        {M::Separator, nullptr, 0},
        {M::Item, "torzsmsg_TorzsParameterek", 28},
        {M::Separator, nullptr, 0},
        {M::Item, "torzsmsg_TorzsKarbantartas", 29},
        {M::Separator, nullptr, 0},
        {M::Group, "torzsmsg_TorzsExpImp", -1},
        {M::Child, "torzsmsg_TermekExpImp", 31},
    },
    {105},  // the partner front, for the collector codes' partner search
    true,
    "Törzsadatok"_cp,
    nullptr,
    "Törzsadat modul  - v0.1 - 2010.02.23."_cp,
    {
        {"labAru", "Termékek"_cp, "", 14, 0, 0},
        {"btnAru", "", nullptr, 15, 0, 0, true},
        {"labCikkcsoport", "Termék csoportok"_cp, "Kódok a termékek besorolásához"_cp, 16, 0, 1},
        {"labArforma", "Árformák"_cp, "", 18, 0, 2},
        {"labArujellemzo", "Termék jellemzők"_cp, "Termékhez rendelhető jellemzők"_cp, 19, 0, 3},
        {"labArszamitas", "Eladási ár számítása"_cp, "", -1, 0, 4},
        {"labEsemeny", "Esemény típusok"_cp, "", 13, 0, 5, false, kEsemenyek},
        {"labGyujtokod", "Gyűjtőkódok"_cp, "", 11, 1, 0},
        {"labGyujtotipus", "Gyűjtőtípusok"_cp, "", 12, 1, 1},
        {"labFkvszam", "Főkönyvi számok"_cp, "", 0, 1, 2},
        {"labFkvtipus", "Főkönyvi típusok"_cp, "", 8, 1, 3},
        {"labAFAtipus", "ÁFA típusok"_cp, "", -1, 1, 4},
        {"labVTSZ", "VTSZ", "", 7, 1, 5},
        {"labArfolyam", "Deviza árfolyamok"_cp, "", 2, 2, 0},
        {"labDeviza", "Devizanemek", "Gyakori devizanemek", 1, 2, 1},
        {"labBank", "Bankok", "Banki adatok (nevek, címek, számlaszámok)"_cp, 5, 2, 2},
        {"labMertekegyseg", "Mennyiségi egységek"_cp, "Termékek könyvelési és számlázási egységei"_cp, 6, 2, 3},
        {"labAFAkulcs", "ÁFA kulcsok"_cp, "ÁFA kulcsok regisztrálása"_cp, 4, 2, 4},
        {"labKamatszint", "Kamatszintek", "", 3, 2, 5},
        {"labSzamlaszamLista", "Számlaszám lista"_cp, "", 24, 0, 7},
        {"labGyujtokodLista", "Gyűjtőkód lista"_cp, "", 25, 1, 7},
        {"labArfolyamLista", "Árfolyam lista"_cp, "", 26, 2, 7},
    },
    {{1, 11, 6, 7, 0}, true, false, 1, kDefaults},
    "TorzsModul.bmp",
};

}  // namespace

TorzsGuiFront::TorzsGuiFront(TorzsGuiModule* module) : ShellGuiFront(module) {}

bool TorzsGuiFront::CallFunc(int index, void* request) {
    // The count passed is 32 although the array holds 33 entries, so the closing entry without a
    // function is not counted: 31 is the last valid index. A new function needs its enum value,
    // its table entry at the same position and a higher kTorzsFuncCount.
    return DispatchFrontFunc(*this, kFrontTable.data(), kTorzsFuncCount, index, request);
}

bool TorzsGuiFront::TorzsKarbantartas(int, void* request) {
    ShellGuiModule* module = Module();
    TShellDMod* dmod = GetDMod();
    // The right is checked against element 1 of the data module's GetModCeg, or 0 without a data
    // module. A refusal still returns true, because the index was handled even though no window
    // opens.
    if (!module->CheckFunctionRight(8, 1, dmod ? dmod->GetModCeg()[1] : 0)) return true;
    // This window has nothing to choose from, so a selecting request ends here with its contents
    // untouched.
    if (request && static_cast<DKYOperationParam*>(request)->select) return true;
    bool created = false;
    // Creates the window only if the global is not already holding one, and reports through
    // created which case applied. The lambda runs just for a new window.
    TTorzsKarbantartForm* form = ShowSingleForm(
        TorzsKarbantartForm, [&] { return new TTorzsKarbantartForm(Owner(), static_cast<TorzsGuiModule*>(module)); },
        created);
    // The frames are run once, for a newly created window; a repeated call does not run them again
    // on the open one.
    if (form && created) form->runFrames(request);
    return true;
}

// This method and the other short ones down to Gyujtotipusok differ only in the opener they call.
// They ignore the index, since the table has already chosen the method by it. The downcast holds
// because the front's constructor accepts nothing but a TorzsGuiModule.
bool TorzsGuiFront::Devizanemek(int, void* request) { return OpenDevizaForm(static_cast<TorzsGuiModule*>(Module()), request); }
bool TorzsGuiFront::DevizaArfolyamok(int, void* request) {
    return OpenArfolyamForm(static_cast<TorzsGuiModule*>(Module()), request);
}
bool TorzsGuiFront::AfaKulcsok(int, void* request) { return OpenAfakulcsForm(static_cast<TorzsGuiModule*>(Module()), request); }
bool TorzsGuiFront::Bankok(int, void* request) { return OpenBankForm(static_cast<TorzsGuiModule*>(Module()), request); }
bool TorzsGuiFront::Mennyegysegek(int, void* request) {
    return OpenMennyegysegForm(static_cast<TorzsGuiModule*>(Module()), request);
}
bool TorzsGuiFront::Cikkcsoportok(int, void* request) {
    return OpenCikkcsoportForm(static_cast<TorzsGuiModule*>(Module()), request);
}
bool TorzsGuiFront::TermekKereses(int, void* request) {
    return OpenTermekKereses(static_cast<TorzsGuiModule*>(Module()), request);
}
bool TorzsGuiFront::TermekKeszites(int, void* request) {
    return OpenTermekKeszites(static_cast<TorzsGuiModule*>(Module()), request);
}
bool TorzsGuiFront::TermekExportImport(int, void* request) {
    return OpenTermekExpImp(static_cast<TorzsGuiModule*>(Module()), request);
}
bool TorzsGuiFront::TermekJellemzok(int, void* request) {
    return OpenAnyagjellemzoForm(static_cast<TorzsGuiModule*>(Module()), request);
}

bool TorzsGuiFront::FokonyviSzamok(int, void* request) {
    return OpenFkvszamForm(static_cast<TorzsGuiModule*>(Module()), request);
}
bool TorzsGuiFront::Gyujtokodok(int, void* request) {
    return OpenGyujtokodForm(static_cast<TorzsGuiModule*>(Module()), request);
}
bool TorzsGuiFront::CikkcsoportArformak(int, void* request) {
    return OpenCikkcsoportArformaForm(static_cast<TorzsGuiModule*>(Module()), request);
}
bool TorzsGuiFront::Argeneralas(int, void* request) {
    return OpenArgeneralasForm(static_cast<TorzsGuiModule*>(Module()), request);
}
bool TorzsGuiFront::Gyujtotipusok(int, void* request) {
    return OpenGyujtotipusForm(static_cast<TorzsGuiModule*>(Module()), request);
}

namespace {
template <size_t N>
void CopyText(char (&target)[N], const AnsiString& text, int most) {
    // Zeroing the whole array and copying at most N - 1 characters keeps the last byte zero, so
    // the text is always terminated. SubString counts from 1, so with most at 6 the text
    // "12345678" is stored as "123456", provided the array has room for it. The template takes the
    // size from the array itself, so a plain pointer will not compile.
    std::memset(target, 0, N);
    std::strncpy(target, text.SubString(1, most).c_str(), N - 1);
}
}  // namespace

bool TorzsGuiFront::SelectFkvszam(const AnsiString& code, const AnsiString& name, AnsiString& outCode,
                                  AnsiString& outName) {
    // The request lives on the stack and is read right after CallFunc, so the screen has to finish
    // the selection before the call returns.
    FkvszamokFuncParams r;
    r.select = 1;
    r.mode = 64;
    // The code takes precedence: with both given the search goes by account number, and the name
    // is used only when the code is empty. With both empty it also goes by number, from an empty
    // start.
    if (code.IsEmpty() && !name.IsEmpty()) {
        r.kulcs = dbrec::param::K_FKVSZAMLA_FKVSZAMLANEV;
        CopyText(r.nev, name, 30);
    } else {
        r.kulcs = dbrec::param::K_FKVSZAMLA_FKVSZAMLASZAM;
        CopyText(r.kod, code, 6);
    }
    CallFunc(tzFokonyviSzamok, &r);
    // The code field decides the result. If it is empty nothing was chosen, and outCode and
    // outName keep their former values.
    if (!r.kod[0]) return false;
    outCode = AnsiString(r.kod);
    outName = AnsiString(r.nev);
    return true;
}

bool TorzsGuiFront::SelectGyujtokod(int tipus, const AnsiString& code, const AnsiString& name, AnsiString& outCode,
                                    AnsiString& outName) {
    GyujtokodokFuncParams r;
    r.select = 1;
    r.mode = 64;
    // Types start at 1. For 0 or a negative type the request carries 0 and the keys without a type
    // are used, so the lookup is not limited to one type.
    const bool typed = tipus >= 1;
    r.tipus = typed ? tipus : 0;
    // Here the name takes precedence, the reverse of SelectFkvszam: if both are given the search
    // goes by name and the code is not passed on. Type 3 with the name "Bank" uses
    // K_TIPUSOSGYUJTONEV, and type 0 with the same name uses K_GYUJTOKOD_GYUJTONEV.
    if (name.IsEmpty()) {
        r.kulcs = typed ? dbrec::param::K_TIPUSOSGYUJTOKOD : dbrec::param::K_GYUJTOKOD_GYUJTOKOD;
        CopyText(r.kod, code, 6);
    } else {
        r.kulcs = typed ? dbrec::param::K_TIPUSOSGYUJTONEV : dbrec::param::K_GYUJTOKOD_GYUJTONEV;
        CopyText(r.nev, name, 30);
    }
    CallFunc(tzGyujtokodok, &r);
    if (!r.kod[0]) return false;
    outCode = AnsiString(r.kod);
    outName = AnsiString(r.nev);
    return true;
}

// The base class is constructed before front_, so at that point it may keep the pointer but must
// not call through it.
TorzsGuiModule::TorzsGuiModule(const char* argument) : ShellGuiModule(argument, kSpec, &front_), front_(this) {}

// The teardown is started here because front_ and this class's overrides still exist in this body;
// by the time the base destructor runs, both are gone.
TorzsGuiModule::~TorzsGuiModule() { TeardownUI(); }

void TorzsGuiModule::CloseWindows() {
    // Deleting a null pointer does nothing, so windows that were never opened need no test. The
    // module's own windows go first and the base class closes the rest afterwards. A new screen
    // kept in a global has to be added to this list.
    delete CikkcsoportArformaForm;
    delete ArgeneralasForm;
    delete GyujtokodForm;
    delete GyujtotipusForm;
    delete FkvszamForm;
    delete TermekExpImpForm;
    delete TorzsKarbantartForm;
    delete TermekForm;
    CloseTorzsCodeScreens();
    delete AfakulcsForm;
    delete DevizaForm;
    delete ArfolyamForm;
    ShellGuiModule::CloseWindows();
}

// The base receives the address of the typed global as a TKarbantartForm**, so it and
// ShowSingleForm refer to the same variable. The cast relies on the base part lying at the start
// of the object; adding another base class in front of it would break that.
TTorzsKarbantartForm::TTorzsKarbantartForm(TComponent* owner, TorzsGuiModule* module)
    : TKarbantartForm(owner, reinterpret_cast<TKarbantartForm**>(&TorzsKarbantartForm)) {
    SetCaption("Törzsadatok karbantartása"_a);
    // The order of the addFrame calls sets the order of the pages: information, VAT key change,
    // product deletion. Only the VAT frame is kept in a member; the other two are reachable just
    // through the page list.
    addFrame(this, NewKarbIsmFrame(this), true);
    afakulcsFrame = new TTermekAfakulcsFrame(this, module);
    addFrame(this, afakulcsFrame, true);
    addFrame(this, new TTermekTorlesFrame(this, module), true);
    // Has to come after the last addFrame, since it hides the tabs of the pages that exist at this
    // moment.
    for (int i = pageFunc.PageCount() - 1; i >= 0; --i) pageFunc.Page(i).sheet->SetTabVisible(false);
}

void RegisterTorzsModule() {
    // Registers a creator for the module rather than an instance, so no TorzsGuiModule is built
    // here. The name is the same as the first one in kSpec.
    RegisterStaticModule("torzs", &ShellModuleCreator<TorzsGuiModule, static_cast<int>(GuiModuleSlot::Torzs)>);
}
