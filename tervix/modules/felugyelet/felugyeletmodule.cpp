/*
 * Connects the supervision functions to the rest of the program through a front, which turns a
 * function index into a permission check and a window, and a module object, which owns the front,
 * builds the menu and reacts to notifications. A call enters at CallFunc, goes through the table
 * to one front method and from there to an opener that receives the front itself. The front also
 * holds the data module: BuildUI has it created, and notifications 4 and 5 drop it and make it
 * again, so dmod_ can be null in between. Teardown closes the windows first, then releases the
 * data module, then the menu.
 */
#include "tervix/forms/central/stubmodules.h"
#include "tervix/modules/felugyelet/felugyeletmodule.h"

#include <array>
#include <cstring>
#include <utility>

#include "platform/sys/ansistring.h"
#include "platform/vcl/forms.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/engine/rdmlocks.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/framework/core/modulemanager.h"
#include "tervix/framework/core/qzcore.h"
#include "tervix/framework/services/dynamodule.h"
#include "tervix/framework/services/msgsink.h"
#include "tervix/modules/felugyelet/beallitasokform.h"
#include "tervix/modules/felugyelet/convtvv6form.h"
#include "tervix/modules/felugyelet/lightconvform.h"
#include "tervix/modules/felugyelet/felugyeletdmod.h"
#include "tervix/modules/felugyelet/felugyeletguiform.h"
#include "tervix/modules/felugyelet/felugyeletmsg.h"
#include "tervix/modules/felugyelet/felugyeletwindows.h"
#include "tervix/services/DBWParam.h"

namespace {

using Front = FelugyeletGuiFront;

// Entry i holds index i and its function; the table ends with an entry without a function.
const std::array<FrontFunc<Front>, kFelugyeletFuncCount + 1> kFrontTable = {{
    {0, &Front::Cegek},
    {1, &Front::Func1},
    {2, &Front::Felhasznalok},
    {3, &Front::Jogosultsagok},
    {4, &Front::Parameterek},
    {5, &Front::Nyomtatok},
    {6, &Front::Testreszabas},
    {7, &Front::Jelszo},
    {8, &Front::Backup},
    {9, &Front::Func9},
    {10, &Front::Tavfelugyelet},
    {11, &Front::ProgramUpdate},
    {12, &Front::Func12},
    {13, &Front::NimbrelImportDBW},
    {14, &Front::Func14},
    {15, &Front::LightConv},
    {16, &Front::UpgradeV6},
    {17, &Front::RendszerKarbantartas},
    {18, &Front::Cegvalasztas},
    {0, nullptr},
}};

// A null request counts as not selecting, so a call without one goes on to open the window.
bool SelectRequest(void* request) { return request && static_cast<DKYOperationParam*>(request)->select; }

constexpr int kModFelugyeletTorzs = 104;
constexpr int kModFelugyeletPartner = 105;

}  // namespace

// ---- front --------------------------------------------------------------------------------------

FelugyeletGuiFront::~FelugyeletGuiFront() { ReleaseDMod(); }

// Index 24 is taken out before the table because the table covers only 0 to 18 and because its
// argument is a printer name, not a DKYOperationParam. The cast is unchecked, so a caller using 24
// must pass a C string or null.
bool FelugyeletGuiFront::CallFunc(int index, void* argument) {
    if (index == ffSetProgramDefs) {
        return SetProgramDefs(static_cast<const char*>(argument));
    }
    return DispatchFrontFunc(*this, kFrontTable.data(), kFelugyeletFuncCount, index, argument);
}

// Shared body of the functions that have no window yet. It reports the name of the running
// function when a message box service is available, and returns true either way, so the index
// still counts as handled.
bool FelugyeletGuiFront::notImplemented(int, void*) {
    if (MessageboxMachine* boxes = module_ ? module_->MessageBoxes() : nullptr) boxes->notImplementedMsg(NotImplementedNote(RunningFunctionName::Current(), "felugyelet").c_str());
    return true;
}

// True means the call was dealt with, not that a window opened: a refused right and a select
// request both end here with true. The other openers follow the same pattern.
bool FelugyeletGuiFront::Cegek(int, void* request) {
    if (!module_ || !module_->CheckFunctionRight(8, 0, 0)) return true;
    if (SelectRequest(request)) return true;
    return OpenCegForm(*this, static_cast<DKYOperationParam*>(request));
}

// Needs the function right and access level 63 together; the level is tested only once the right
// has been granted.
bool FelugyeletGuiFront::Felhasznalok(int, void* request) {
    if (!module_ || !module_->CheckFunctionRight(8, 0, 0) || !module_->CheckAccessLevel(63, 0, 0)) return true;
    if (SelectRequest(request)) return true;
    return OpenFelhasznaloForm(*this, static_cast<DKYOperationParam*>(request));
}

// The right is checked for the database in element 1 of the data module's GetModCeg, or for 0
// while there is no data module. Select requests are not filtered out here but are passed on to
// the window.
bool FelugyeletGuiFront::Parameterek(int index, void* request) {
    const int database = dmod_ ? dmod_->GetModCeg()[1] : 0;
    if (!module_ || !module_->CheckFunctionRight(8, 1, database)) return true;
    return OpenBeallitasokForm(*this, static_cast<DKYOperationParam*>(request));
}

bool FelugyeletGuiFront::Jelszo(int, void*) {
    if (!module_ || !module_->CheckFunctionRight(8, 0, 0)) return true;
    RunJelszoForm(false);
    return true;
}

int FelugyeletGuiFront::RunJelszoForm(bool initial) { return ::RunJelszoForm(*this, initial); }

bool FelugyeletGuiFront::Backup(int, void* request) {
    if (!module_ || !module_->CheckFunctionRight(8, 0, 0)) return true;
    if (SelectRequest(request)) return true;
    return OpenAdatmentesForm(*this);
}

// Guarded by access level 63 alone, with no function right, as is UpgradeV6. Both ignore their
// request, so a select request opens the window too.
bool FelugyeletGuiFront::LightConv(int, void*) {
    if (!module_ || !module_->CheckAccessLevel(63, 0, 0)) return true;
    return OpenLightConvForm(*this);
}

bool FelugyeletGuiFront::UpgradeV6(int, void*) {
    if (!module_ || !module_->CheckAccessLevel(63, 0, 0)) return true;
    return OpenConvTVv6Form(*this);
}

bool FelugyeletGuiFront::RendszerKarbantartas(int, void* request) {
    const int database = dmod_ ? dmod_->GetModCeg()[1] : 0;
    if (!module_ || !module_->CheckFunctionRight(8, 1, database)) return true;
    if (SelectRequest(request)) return true;
    return OpenRendszerKarbantartForm(*this);
}

// Works in two steps: the printer parameter through DBWParam, then the registered-user record in a
// transaction of its own. Without a data module or a session it returns false before either step.
bool FelugyeletGuiFront::SetProgramDefs(const char* printerName) {
    if (!dmod_ || !dmod_->GetSession()) return false;
    const AnsiString printer = printerName ? printerName : "";
    if (DBWParam* param = dmod_->GetParam()) {
        AnsiString current;
        param->GetParamStr(current, 0, 1, true);
        // Only an empty value or the placeholder is replaced: "Rendszer" gives way to the passed
        // name, while a printer chosen earlier stays. This runs before beginTrans, so a false
        // result further down does not mean the parameter was left untouched.
        if (current.IsEmpty() || sys::SameTextIC(current.view(), "rendszer")) param->SetParamStr(printer.c_str(), 0, 1, true);
    }
    DKYSession* session = dmod_->GetSession();
    RDMDb* db = session->getModuleDb(0, 0);
    if (!db || !session->beginTrans("setProgramDefs")) return false;
    RDMLocks locks(db, 'w', dbrec::biltosys::VEVO, 0);
    if (!db->lock(locks)) {
        session->endTrans(false);
        return false;
    }
    const int number = module_ ? module_->RegisteredNumber() : 0;
    const AnsiString name = module_ ? module_->RegisteredName() : AnsiString();
    vevo_rec rec{};
    int status = db->recFirst(dbrec::biltosys::VEVO);
    // The existing record is read in full first, so that writing it back changes only the number
    // and the name and keeps its other fields.
    if (status == 0) status = db->recRead(rec);
    // Status 2 is handled as "no record yet": found is then false and fillNew adds one from the
    // zeroed rec. Any other non-zero status skips the write.
    if (status == 0 || status == 2) {
        const bool found = status == 0;
        rec.vevokod = number;
        // The field is cleared and at most its size less one byte is copied, so a long name is cut
        // but stays zero-terminated, and no remains of a longer old name are left behind.
        std::memset(rec.vevonev, 0, sizeof rec.vevonev);
        std::strncpy(rec.vevonev, name.c_str(), sizeof rec.vevonev - 1);
        status = found ? db->recWrite(&rec) : db->fillNew(dbrec::biltosys::VEVO, &rec);
    }
    db->unlock(locks);
    session->endTrans(status != 0);
    return true;
}

// Repeated calls are harmless: with a data module present nothing is assigned or attached again.
// The context is copied first because the connection passed to Attach is taken from that copy.
bool FelugyeletGuiFront::CreateDMod(TComponent* owner, const UIModuleShared& context) {
    if (dmod_) return true;
    owner_ = owner;
    context_.Assign(context);
    connection_ = context_.moduleHost;
    dmod_ = new TFelugyeletDMod(owner);
    return dmod_->Attach(connection_);
}

// The windows have to go before the data module they work on. Resetting dmod_ makes a second call
// do nothing and lets CreateDMod build a new one, which the notification pair 4 and 5 depends on.
void FelugyeletGuiFront::ReleaseDMod() {
    if (!dmod_) return;
    CloseFelugyeletWindows();
    CloseBeallitasokForm();
    dmod_->Release();
    delete dmod_;
    dmod_ = nullptr;
}

// ---- module -------------------------------------------------------------------------------------

FelugyeletGuiModule::FelugyeletGuiModule(const char* argument) : ProgramGuiModule(argument, "felugyelet"), front_(this) {
    textFileName_ = "felugyelet";
    senderName_ = "felugyelet";
    builtInTexts_ = &FelugyeletMsg;
}

// TeardownUI repeats these steps, which is harmless because ReleaseDMod returns at once when
// nothing is left. The front's own destructor runs after this body and finds dmod_ null as well.
FelugyeletGuiModule::~FelugyeletGuiModule() {
    CloseLightConvForm();
    CloseAllFelugyeletWindows();
    front_.ReleaseDMod();
    TeardownUI();
}

bool FelugyeletGuiModule::Init(const UIModuleShared& context) {
    return InitProgramModule(context, "felugyelet.cfg", nullptr);
}

// A missing value gives 0, and so does text that does not start with a number, since atoi stops at
// the first character it cannot use.
int FelugyeletGuiModule::RegisteredNumber() const {
    const char* v = moduleParams_.GetValue("regszam");
    return v ? std::atoi(v) : 0;
}

AnsiString FelugyeletGuiModule::RegisteredName() const {
    const char* v = moduleParams_.GetValue("regnev");
    return v ? AnsiString(v) : AnsiString();
}

namespace {
using FelugyeletFuncOper = PublicFuncOper<FelugyeletGuiFront, FelugyeletFuncIndex>;

// A separator is recognised by its null key alone; the index in such a row is only a filler and is
// not read.
struct MenuEntry {
    const char* key;  // null: a separator
    FelugyeletFuncIndex index;
};

constexpr MenuEntry kMainMenu[] = {
    {"felugyeletmsg_Cegek", ffCegek},
    {"felugyeletmsg_Felhasznalok", ffFelhasznalok},
    {"felugyeletmsg_Jogosultsagok", ffJogosultsagok},
    {"felugyeletmsg_Jelszo", ffJelszo},
    {nullptr, ffCegek},
    {"felugyeletmsg_Backup", ffBackup},
    {"felugyeletmsg_Nyomtatok", ffNyomtatok},
    {"felugyeletmsg_ProgramUpdate", ffProgramUpdate},
    {"felugyeletmsg_Tavfelugyelet", ffTavfelugyelet},
    {nullptr, ffCegek},
    {"felugyeletmsg_NimbrelImportDBW", ffNimbrelImportDBW},
    {nullptr, ffCegek},
    {"felugyeletmsg_RendszerKarbantartas", ffRendszerKarbantartas},
};
}  // namespace

// The menu entries are made only for product variant 7, but the module info, the image form and
// the data module are created for every variant, so the front can be called even where no menu
// shows.
void FelugyeletGuiModule::BuildUI() {
    if (moduleInfo_) TeardownUI();
    delete FelugyeletGuiForm;
    FelugyeletGuiForm = new TFelugyeletGuiForm(nullptr);
    const AnsiString caption = GetText("felugyeletmsg_main_menu");
    moduleInfo_ = new UIModuleInfo(caption.c_str());
    moduleInfo_->pageName = "FelugyeletModul";
    if (context_.productVariant == 7) {
        UIFuncInfo node(caption.c_str(), "FelugyeletModul", 0, nullptr, NewFelugyeletVisitor(this, caption));
        node.pageName = "FelugyeletModul";
        // The navigator node goes in first, ahead of the menu rows, which follow in table order.
        moduleInfo_->functions.push_back(node);
        for (const MenuEntry& e : kMainMenu) {
            if (!e.key) moduleInfo_->AddSeparator();
            else moduleInfo_->AddFunc(GetText(e.key).c_str(), new FelugyeletFuncOper(e.index, &front_));
        }
    }
    front_.CreateDMod(Application->MainForm(), context_);
    moduleInfo_->front = &front_;
    FelugyeletGuiForm->LoadImages(context_);
}

// Also called by BuildUI when a menu already exists, so everything released here must be something
// BuildUI can create again. The pointers are set to null to allow repeated calls.
void FelugyeletGuiModule::TeardownUI() {
    CloseLightConvForm();
    CloseAllFelugyeletWindows();
    front_.ReleaseDMod();
    if (moduleInfo_) {
        moduleInfo_->ClearFuncs();
        delete moduleInfo_;
        moduleInfo_ = nullptr;
    }
    delete FelugyeletGuiForm;
    FelugyeletGuiForm = nullptr;
}

// Code 4 releases the data module and its windows, code 5 brings the data module back, and code 2
// is the login. The neighbouring fronts are looked up again on every notification, whatever its
// code.
void FelugyeletGuiModule::OnNotify(int code, void*) {
    if (code == 4) front_.ReleaseDMod();
    if (code == 5) front_.CreateDMod(Application->MainForm(), context_);
    if (publics_) {
        const char* torzs = FindModuleById(host_, kModFelugyeletTorzs);
        const char* partner = FindModuleById(host_, kModFelugyeletPartner);
        // A module that is missing or has an empty name yields null, so a pointer from an earlier
        // lookup does not linger. Users of TorzsFront and PartnerFront must therefore expect null.
        torzsFront_ = torzs && *torzs ? publics_->Find(torzs, '=', 62) : nullptr;
        partnerFront_ = partner && *partner ? publics_->Find(partner, '=', 62) : nullptr;
    }
    // The first login with the installation's initial password: the password is changed before
    // the program goes on; giving it up ends the program (the user is logged out).
    if (code == 2 && GetCore()->InitialPasswordInUse()) {
        if (front_.RunJelszoForm(true) == mrOk) {
            GetCore()->InitialPasswordChanged();
        } else if (TForm* main = Application->MainForm()) {
            main->Close();
        }
    }
}

// ---- registration -------------------------------------------------------------------------------

namespace {
// One function serves three purposes, chosen by the slot: a null slot only asks for the current
// instance, an empty slot is filled, and a slot holding the instance destroys it. A slot holding
// some other module is left alone.
DynaModule* FelugyeletCreator(DynaModule** slot, const char* argument) {
    static FelugyeletGuiModule* instance = nullptr;
    if (!slot) return instance;
    if (*slot == nullptr) {
        // An existing instance is handed out again, in which case the argument is ignored.
        if (!instance) {
            instance = new FelugyeletGuiModule(argument ? argument : "");
            SetGuiModuleInstance(GuiModuleSlot::Felugyelet, instance);
        }
        *slot = instance;
        return instance;
    }
    if (*slot == instance && instance) {
        // The global registration is cleared before the delete, so that it does not point to an
        // object being destroyed.
        SetGuiModuleInstance(GuiModuleSlot::Felugyelet, nullptr);
        delete instance;
        instance = nullptr;
        *slot = nullptr;
        return nullptr;
    }
    return instance;
}
}  // namespace

void RegisterFelugyeletModule() { RegisterStaticModule("felugyelet", &FelugyeletCreator); }
