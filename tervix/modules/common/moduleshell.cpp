/*
 * Joins a module to the program: it builds the menu, connects the databases and shows the menu
 * page. BuildUI turns the module's specification into menu entries and connects the front, which
 * creates the data module; that one opens the listed databases and puts a service over each. Menu
 * entries and page links carry only an index and the front, so a click is resolved when it
 * happens. Notifications 4 and 5 drop and renew the data module while the menu stays, and
 * TeardownUI takes all of it apart, windows first. The question before replacing a document and
 * the maintenance description are separate helpers.
 */
#include "tervix/forms/central/stubmodules.h"
#include "tervix/modules/common/moduleshell.h"

#include <algorithm>
#include <cstdlib>

#include "platform/sys/codepage.h"
#include "platform/sys/literal.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/stdctrls.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/param/paramcds.h"
#include "tervix/db/records/param.h"
#include "tervix/forms/central/tervixguiform.h"
#include "tervix/forms/dbbaseform.h"
#include "tervix/forms/formcenter.h"
#include "tervix/forms/karbantartform.h"
#include "tervix/forms/placecontrol.h"
#include "tervix/framework/core/modulemanager.h"
#include "tervix/framework/services/msgsink.h"
#include "tervix/framework/services/utilities.h"
#include "tervix/services/DBWAnyag.h"
#include "tervix/services/DBWBiltosys.h"
#include "tervix/services/DBWParam.h"
#include "tervix/services/DBWPartner.h"
#include "tervix/services/DBWPenzugy.h"
#include "tervix/services/DBWSzamla.h"
#include "tervix/services/QzKeszletezes.h"
#include "tervix/services/QzTorzsadatok.h"
#include "vclkit/Imageutils.h"

namespace {
// Texts of a specification may be null, which gives an empty string.
AnsiString Cp(const char* text) { return text ? AnsiString(text) : AnsiString(); }
}  // namespace

// Only a changed document or one in progress needs the user's consent. Without a form, or without
// a form center to ask through, the answer is yes.
bool MayReplaceDocument(TDbBaseForm* form) {
    if (!form) return true;
    const int state = form->getState();
    if (state != esChanged && state != esInProgress) return true;
    return !form->formCenter || form->formCenter->confirmClose(form->getTitle());
}

// ---- data module --------------------------------------------------------------------------------

TShellDMod::TShellDMod(TComponent* owner, const ShellDModSpec& spec)
    : TDataModule(owner), spec_(spec), paramCds_(std::make_unique<TDBWParamCDS>(nullptr)) {
    // The dataset has to exist before readParams can empty and fill it.
    paramCds_->CreateDataSet();
}

// Running after an explicit Disconnect does no harm: by then no database is noted as open and the
// session pointer is null.
TShellDMod::~TShellDMod() { Disconnect(); }

bool TShellDMod::IsOpen(int moduleIndex) const {
    return std::find(opened_.begin(), opened_.end(), moduleIndex) != opened_.end();
}

// True needs both the param_ and the biltosys_ service; any other database may fail to open and
// only leaves its service null. Without a connection, or with a session of another type, no
// database is opened.
bool TShellDMod::Connect(ModuleManager* connection, ConfigData* messages) {
    connection_ = connection;
    session_ = connection ? dynamic_cast<DKYSession*>(connection->GetUserDbSession().session) : nullptr;
    cegkod_ = connection ? std::atoi(connection->GetLoginInfo().database.c_str()) : 0;
    // Has to come before the loop, which reads the company of each database from modCeg_.
    if (session_) session_->moduleCompanies(modCeg_, cegkod_);
    if (session_) {
        for (int index : spec_.databases) {
            // Database 0 is opened with company 0, the others with the company found for their
            // index; Disconnect repeats the same choice.
            const int company = index == 0 ? 0 : modCeg_[index];
            if (!session_->openModuleDb(index, company)) continue;
            // Only what really opened is noted, so that Disconnect releases no database that was
            // refused.
            opened_.push_back(index);
            switch (index) {
                case 0: biltosys_ = std::make_unique<DBWBiltosys>(session_); break;
                case 1: param_ = std::make_unique<DBWParam>(session_); break;
                case 2: penzugy_ = std::make_unique<DBWPenzugy>(session_); break;
                case 6: szamla_ = std::make_unique<DBWSzamla>(session_); break;
                case 7: anyag_ = std::make_unique<DBWAnyag>(session_); break;
                case 11: partner_ = std::make_unique<DBWPartner>(session_); break;
                default: break;
            }
        }
        // The sessions are attached in a second pass, when every listed database has been tried
        // and the services that could be made exist.
        if (biltosys_) biltosys_->AttachSession(session_);
        if (param_) param_->AttachSession(session_);
        if (partner_) {
            partner_->AttachSession();
            partner_->messages = messages;
        }
        if (penzugy_) penzugy_->AttachSession();
        if (anyag_) anyag_->AttachSession();
        if (szamla_) szamla_->AttachSession();
    }
    // These two are made even without a session, so a caller finds the object but must expect it
    // to have no database behind it.
    if (spec_.torzsadatok) {
        torzsadatok_ = std::make_unique<QzTorzsadatok>(session_, cegkod_);
        if (session_) torzsadatok_->AttachSession();
    }
    if (spec_.keszletezes) {
        keszletezes_ = std::make_unique<QzKeszletezes>(session_, cegkod_);
    }
    // A negative group means the module keeps no parameters.
    if (param_ && spec_.paramGroup >= 0) readParams();
    return param_ && biltosys_;
}

void TShellDMod::readParams() {
    paramCds_->EmptyDataSet();
    CDSRecStore<str50param_rec, dbrec::param::STR50PARAM> store(paramCds_.get());
    param_->ReadParamok(store, spec_.paramGroup);
    // Stored parameters win: the defaults are used only when the group has no row at all, and are
    // then written to the database, so the next connect reads them as stored.
    if (paramCds_->RecordCount() > 0 || !spec_.defaults) return;
    FillParamDefaults(paramCds_.get(), spec_.defaults);
    if (paramCds_->RecordCount() == 0) return;
    CDSRecStore<str50param_rec, dbrec::param::STR50PARAM> rows(paramCds_.get());
    param_->CreateParam(rows, 0, true);
}

// The cases mirror those in Connect; an index added there needs its line here too, or its service
// outlives its database.
void TShellDMod::releaseService(int index) {
    switch (index) {
        case 0: biltosys_.reset(); break;
        case 1: param_.reset(); break;
        case 2: penzugy_.reset(); break;
        case 6: szamla_.reset(); break;
        case 7: anyag_.reset(); break;
        case 11: partner_.reset(); break;
        default: break;
    }
}

void TShellDMod::Disconnect() {
    for (int index : spec_.databases) {
        // The service goes before the database it works on. modCeg_ is cleared only after the
        // release, which needs the company the database was opened with.
        releaseService(index);
        if (session_ && IsOpen(index)) session_->releaseModuleDb(index, index == 0 ? 0 : modCeg_[index]);
        modCeg_[index] = 0;
    }
    opened_.clear();
    keszletezes_.reset();
    torzsadatok_.reset();
    // Cleared last, as the loop above still releases through the session; neither pointer is owned
    // here.
    session_ = nullptr;
    connection_ = nullptr;
}

// ---- front --------------------------------------------------------------------------------------

ShellGuiFront::~ShellGuiFront() { Disconnect(); }

// Serves an index that has no action: true tells the caller it was handled.
bool ShellGuiFront::Nothing(int, void*) { return true; }

bool ShellGuiFront::NotImplemented(int index, void*) {
    MessageboxMachine* boxes = module_ ? module_->MessageBoxes() : nullptr;
    if (!boxes) return true;
    // The box names the function as the user knows it: the entry the central module forwards,
    // else the module's own menu entry of the index, else the module.
    AnsiString name = RunningFunctionName::Current();
    // Looks up the first clickable entry of the index, and stops at once when the central module
    // has already given a name. Groups and separators are passed over because they start no
    // function.
    for (const ShellMenuEntry& e : module_->Spec().menu) {
        if (!name.IsEmpty()) break;
        if (e.key && e.index == index && (e.kind == ShellMenuEntry::Item || e.kind == ShellMenuEntry::Child))
            name = module_->GetText(e.key);
    }
    boxes->notImplementedMsg(NotImplementedNote(name, module_->Spec().name).c_str());
    return true;
}

// A living data module is kept as it is, so moving to new databases takes a Disconnect first.
bool ShellGuiFront::Connect(TComponent* owner, const UIModuleShared& context) {
    if (dmod_) return true;
    owner_ = owner;
    context_.Assign(context);
    dmod_ = new TShellDMod(owner, module_->Spec().dmod);
    // The data module stays even when this is false; callers learn from its null services what did
    // not open.
    return dmod_->Connect(context_.moduleHost, context_.formTexts);
}

void ShellGuiFront::Disconnect() {
    if (!dmod_) return;
    dmod_->Disconnect();
    delete dmod_;
    dmod_ = nullptr;
}

// ---- picture holder -----------------------------------------------------------------------------

void TShellGuiForm::LoadImages(const UIModuleShared& context, const char* modulePicture) {
    const TColor mask = 0;  // the skin's bitmaps mask black
    LoadNamedImages(imgShared16, context.skinDir, context.toolbarBitmaps[0], "joker16.bmp", mask);
    LoadNamedImages(imgShared24, context.skinDir, context.toolbarBitmaps[1], "joker24.bmp", mask);
    // The index is set only when the picture was loaded; the menu page draws none while it is
    // negative.
    if (LoadNamedImages(imgShared32, context.skinDir, modulePicture, "joker32.bmp", mask)) moduleImageIndex = 0;
}

// ---- module -------------------------------------------------------------------------------------

namespace {

// Opens the module's menu page.
class MenuPageOper : public GenericOperation {
public:
    explicit MenuPageOper(ShellGuiModule* module) : module_(module) {}
    void Execute(PtrHandle&) override { module_->ShowMenuPage(); }

private:
    ShellGuiModule* module_;
};

// The module's navigator node: its command opens the menu page.
class ShellVisitor : public NavigatorVisitor {
public:
    ShellVisitor(int id, const AnsiString& caption, GenericOperation* operation)
        : NavigatorVisitor(0, id, caption.c_str(), operation, 0, true) {}
    // A node without an operation ignores the click. The handle is passed empty because the menu
    // page operation does not use it.
    void activate() override {
        if (!operation) return;
        PtrHandle empty;
        operation->Execute(empty);
    }
};

using ShellFuncOper = PublicFuncOper<UIModulePublics, int>;

}  // namespace

ShellGuiModule::ShellGuiModule(const char* argument, const ShellModuleSpec& spec, ShellGuiFront* front)
    : ProgramGuiModule(argument, spec.name), spec_(spec), front_(front) {
    textFileName_ = spec.name;
    senderName_ = spec.name;
    builtInTexts_ = spec.texts;
}

// The derived module tears its user interface down while its front still lives.
ShellGuiModule::~ShellGuiModule() = default;

bool ShellGuiModule::Init(const UIModuleShared& context) { return InitProgramModule(context, spec_.paramFile, nullptr); }

// May be called again: the earlier interface is taken down first, so entries are not doubled and
// no old window stays on the front.
void ShellGuiModule::BuildUI() {
    if (moduleInfo_) TeardownUI();
    const AnsiString caption = GetText(spec_.captionKey);
    moduleInfo_ = new UIModuleInfo(caption.c_str());
    moduleInfo_->pageName = spec_.menuName;
    // Only this variant gets the navigator node and menu entries; the others still get the module
    // information, the front and the pictures.
    if (context_.productVariant == 7) {
        UIFuncInfo node(caption.c_str(), spec_.menuName, 0, nullptr,
                        new ShellVisitor(spec_.navigatorId, caption, new MenuPageOper(this)));
        node.pageName = spec_.menuName;
        moduleInfo_->functions.push_back(node);
        for (const ShellMenuEntry& e : spec_.menu) {
            // A negative onlyWith means no condition. Each entry is tested by itself, so switching
            // a group off does not remove its children, which need the same switch.
            if (e.onlyWith >= 0 && !Switches().IsOn(e.onlyWith)) continue;
            switch (e.kind) {
                case ShellMenuEntry::Item:
                    moduleInfo_->AddFunc(GetText(e.key).c_str(), new ShellFuncOper(e.index, front_));
                    break;
                case ShellMenuEntry::Separator: moduleInfo_->AddSeparator(); break;
                // A group has no operation of its own; its children follow it in the
                // specification, so the order of the entries matters.
                case ShellMenuEntry::Group: moduleInfo_->AddFunc(GetText(e.key).c_str(), nullptr); break;
                case ShellMenuEntry::Child:
                    moduleInfo_->AddSubFunc(GetText(e.key).c_str(), new ShellFuncOper(e.index, front_));
                    break;
                case ShellMenuEntry::ChildSeparator: moduleInfo_->AddSubSeparator(); break;
            }
        }
    }
    // The entries made above hold just the front's address and an index, so they need no data
    // module until one is clicked.
    front_->Connect(Application->MainForm(), context_);
    moduleInfo_->front = front_;
    delete guiForm_;
    // Made without an owner, so the module has to delete it itself, here or in TeardownUI.
    guiForm_ = new TShellGuiForm(nullptr);
    guiForm_->LoadImages(context_, spec_.picture);
}

// Deleting null does nothing, so this also holds when the page was never opened.
void ShellGuiModule::CloseWindows() { delete menuPage_; }

// Windows close first because they work through the front and its data module, and the menu
// entries go only after the front is disconnected. The pointers are cleared, so a second call
// finds nothing to do.
void ShellGuiModule::TeardownUI() {
    CloseWindows();
    if (front_) front_->Disconnect();
    if (moduleInfo_) {
        moduleInfo_->ClearFuncs();
        delete moduleInfo_;
        moduleInfo_ = nullptr;
    }
    delete guiForm_;
    guiForm_ = nullptr;
}

void ShellGuiModule::bindFronts() {
    bound_.clear();
    if (!publics_) return;
    for (int id : spec_.boundIds) {
        const char* name = FindModuleById(host_, id);
        // A module that is not found keeps its place with a null front, so BoundFront gives null
        // for it just as for an id that is not listed.
        bound_.emplace_back(id, name && *name ? publics_->Find(name, '=', 62) : nullptr);
    }
}

UIModulePublics* ShellGuiModule::BoundFront(int moduleId) const {
    for (const auto& [id, front] : bound_)
        if (id == moduleId) return front;
    return nullptr;
}

// Code 4 drops the data module and code 5 makes it again; 5 without a 4 before it keeps the living
// one. The fronts of other modules are looked up anew on every code, but after 4 only when the
// specification asks for it.
void ShellGuiModule::OnNotify(int code, void*) {
    if (code == 4) front_->Disconnect();
    if (code == 5) front_->Connect(Application->MainForm(), context_);
    if (code != 4 || spec_.bindOnRelease) bindFronts();
}

// The page is held in menuPage_, so a second call shows the living page instead of making another.
TTervixPageBase* ShellGuiModule::ShowMenuPage() {
    bool created = false;
    return ShowSingleForm(menuPage_, [&] { return new TShellMenuForm(front_->Owner(), &menuPage_, this); }, created);
}

// ---- menu page ----------------------------------------------------------------------------------

namespace {
constexpr int kPageWidth = 792;
constexpr int kPageHeight = 553;
// The columns stand 255 apart, so a description of 235 leaves a gap of 20, and the last one ends
// at 775, inside the page width of 792.
constexpr int kColumnLeft[3] = {30, 285, 540};
constexpr int kColumnWidth = 235;  // of a description on a three-column page
}  // namespace

TShellMenuForm::TShellMenuForm(TComponent* owner, TTervixPageBase** global, ShellGuiModule* module)
    : TTervixPageBase(owner, global, Cp(module->Spec().pageCaption), kPageWidth, kPageHeight) {
    const ShellModuleSpec& spec = module->Spec();
    if (spec.pageHeading) labMenuForm->SetCaption(Cp(spec.pageHeading));
    panMain->TabStop = true;
    SetActiveControl(panMain);
    UIModulePublics* front = module->ShellFront();
    // Counts up to the highest column used, not the number of filled ones: links in columns 0 and
    // 2 give 3, which selects the three-column layout.
    const int columns = [&] {
        int c = 0;
        for (const ShellPageLink& l : spec.links) c = std::max(c, l.column + 1);
        return c;
    }();
    for (const ShellPageLink& l : spec.links) {
        // With one or two columns there are two fixed left edges, 35 and 420; from three on the
        // table of edges is used, which has places for columns 0 to 2 only.
        const int left = columns <= 2 ? (l.column ? 420 : 35) : kColumnLeft[l.column];
        // A three-column page wraps its descriptions onto two lines.
        const int top = 62 + l.row * 60;
        TControl* control = nullptr;
        if (l.button) {
            // In column 0 of a two-column page the button stands at 215, and in row 2, whose top
            // is 182, at height 179.
            auto* b = PlaceControl<TSpeedButton>(this, panMain, l.name, left + 180, top - 3, 26, 26);
            b->SetFlat(true);
            control = b;
        } else {
            TPageLink* link = AddLinkControls(l.name, Cp(l.caption), left, top, Cp(l.description));
            if (columns > 2) {
                TLabel* desc = Description(link);
                desc->SetWidth(kColumnWidth);
                desc->SetHeight(30);
                desc->SetWordWrap(true);
            }
            control = link;
        }
        // A link with a negative index gets no operation and stays a plain control.
        if (l.index >= 0) bindings.Append(new PublicCtrlOperation<UIModulePublics, int>(control, l.index, front));
        if (l.onlyWith == kShellHidden || (l.onlyWith >= 0 && !module->Switches().IsOn(l.onlyWith))) {
            const AnsiString name = l.name;
            // A link consists of up to three controls found by name: "lnkAru" also hides
            // "lnkAruDesc" and "shpAru", the first three letters being exchanged. The name must
            // therefore have at least three characters; parts that do not exist are skipped.
            for (const AnsiString& n : {name, name + "Desc", "shp" + AnsiString(l.name + 3)})
                if (auto* c = dynamic_cast<TControl*>(FindComponent(n.c_str()))) {
                    c->SetVisible(false);
                    c->SetEnabled(false);
                }
        }
    }
    // Comes after the loop, when the bindings of all the links have been added.
    assignClickHandler();
    TShellGuiForm* pictures = module->GuiForm();
    if (pictures && pictures->moduleImageIndex >= 0)
        GetImageListBmp(imgModule, pictures->imgShared32, pictures->moduleImageIndex);
    labVersion = PlaceControl<TLabel>(this, panMain, "labVersion", 8, kPageHeight - 8 - 16, kPageWidth - 16, 14);
    labVersion->SetAutoSize(false);
    labVersion->SetAlignment(taRightJustify);
    labVersion->SetAlign(alBottom);
    // A version given in the specification is shown as written; the one read from the program file
    // gets a "v" before it.
    labVersion->SetCaption(spec.pageVersion ? Cp(spec.pageVersion) : "v" + ShownVersionText(GetFileVersionText(4)));
}

// ---- maintenance information frame --------------------------------------------------------------

AnsiString MaintenanceDescriptionText() {
    // Adjacent literals are joined before the suffix applies, so one _a at the end of a paragraph
    // converts all its pieces.
    return "\n"_a + "A karbantartási ablak több, különálló karbantartási műveletet tartalmaz.\n\n"_a +
           "A bal oldali panelen kell kiválasztani a kívánt műveletet, és a hozzá tartozó lapon kell megadni a "
           "beállításait.\n\n"_a +
           "Minden művelet külön indítható, a saját lapján található gombokkal. \n\n"_a +
           "Ezeket a funkciókat minden esetben fokozott figyelemmel kell kezelni, mert olyan változásokat "
           "okozhatnak, amik a program számára félreértelmezhető, esetenként szabálytalan adatokat "
           "eredményezhetnek! A paraméterek megadásánál, adatbevitelnél is különösen oda kell figyelni!"_a;
}

namespace {
// A page of the maintenance window that only informs: its text is read-only and it adds no
// settings or buttons.
class TKarbIsmFrame : public TQzKarbantartasFrame {
public:
    explicit TKarbIsmFrame(TDbBaseForm* window) : TQzKarbantartasFrame(window) {
        labCaption = PlaceControl<TLabel>(window, this, "labCaption", 12, 12, 400, 20);
        labCaption->Font().SetStyle(fsBold);
        labCaption->Font().SetSize(10);
        labCaption->SetCaption(" Ismertetés"_a);
        // The caption begins with a space for its look; the title is taken without it, as
        // "Ismertetés".
        title = labCaption->Caption().Trim();
        Memo1 = PlaceControl<TMemo>(window, this, "Memo1", 12, 40, 460, 260);
        Memo1->SetReadOnly(true);
        Memo1->SetWordWrap(true);
        Memo1->SetText(MaintenanceDescriptionText());
    }
    TLabel* labCaption;
    TMemo* Memo1;
};
}  // namespace

// The frame class stays private to this file, so callers work with it only through the base class.
TQzKarbantartasFrame* NewKarbIsmFrame(TDbBaseForm* window) { return new TKarbIsmFrame(window); }
