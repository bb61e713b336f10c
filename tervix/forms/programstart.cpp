/*
 * Starts the program, runs it and shuts it down again. The adapter classes translate the core's
 * window, login and message box interfaces into calls on the real forms, so the core does not deal
 * with the form classes themselves. RunProgram registers the modules, configures the core, creates
 * the main window and hangs callbacks on it, then enters the event loop. The callbacks carry the
 * later phases: startup, shutdown and the change of company. They share the adapter, the main
 * window and the exit status, which are locals of RunProgram and so must outlive the loop.
 */
#include "tervix/forms/programstart.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/sys/codepage.h"
#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "tervix/forms/central/helpdocument.h"
#include "tervix/forms/central/stubmodules.h"
#include "tervix/forms/central/tervixmenuforms.h"
#include "tervix/forms/central/tervixmodule.h"
#include "tervix/forms/framekitimp.h"
#include "tervix/forms/startlap/startlapmodule.h"
#include "tervix/framework/core/appserver.h"
#include "tervix/forms/defaultdata.h"
#include "tervix/framework/core/guimodule.h"
#include "tervix/framework/core/qzcore.h"
#include "tervix/framework/core/startup.h"
#include "tervix/framework/services/corewindows.h"
#include "tervix/framework/services/dynamodule.h"
#include "tervix/framework/services/logging.h"
#include "tervix/framework/services/msgsink.h"
#include "tervix/framework/core/mainformmessages.h"
#include "tervix/framework/services/configdata.h"
#include "tervix/framework/services/uimodel.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/services/DBWParam.h"
#include "platform/vcl/dbclient.h"
#include "platform/vcl/shell.h"
#include "vclkit/Imageutils.h"
#include "vclkit/Msgbox.h"

namespace {

// ---- the standard boxes of the component package ----
class VclkitBoxes : public StandardBoxes {
public:
    // The owner is looked up at each call, so a box shown before the main window exists gets
    // whatever MainForm() gives then. Only the yes/no and question boxes use defaultAnswer, only
    // the question box uses buttons and only the timed one uses ticks; for the other kinds these
    // arguments are dropped. A kind without its own case ends as a plain message box.
    int Show(Kind kind, const AnsiString& heading, const AnsiString& text, const AnsiString& details, int buttons,
             int defaultAnswer, int ticks) override {
        TComponent* owner = Application->MainForm();
        const char* h = heading.c_str();
        const char* t = text.c_str();
        // Empty details become null here, so the boxes get either null or a non-empty text.
        const char* d = details.IsEmpty() ? nullptr : details.c_str();
        switch (kind) {
            case kWarningbox: return Warningbox(owner, h, t, d);
            case kErrorbox: return Errorbox(owner, h, t, d);
            case kSuccessbox: return Successbox(owner, h, t, d);
            case kExceptionbox: return Exceptionbox(owner, h, t, d);
            case kOkCancelbox: return OkCancelbox(owner, h, t, d);
            case kYesNobox: return YesNobox(owner, h, t, d, defaultAnswer);
            case kMsgboxTimed: return MsgboxTimed(owner, h, ticks, t, d);
            case kQuestionbox: return Questionbox(owner, h, t, buttons, defaultAnswer, d);
            default: return Msgbox(owner, h, t, d);
        }
    }
};

// ---- the login dialog ----
// The company names of the login's database list by id text, and the id last chosen: the main
// window shows the chosen company's name.
struct LoginChoices {
    std::vector<LoginDbChoice> databases;
    AnsiString chosen;
    // Gives an empty text while no id was chosen or when the chosen id is not in the list; with a
    // repeated id the first entry wins.
    AnsiString CompanyName() const {
        for (const LoginDbChoice& d : databases)
            if (d.id == chosen) return d.name;
        return AnsiString();
    }
};

// Wraps a login form it does not own. The choices live in the factory adapter and are held by
// reference, so the list and the chosen id are still there for the main window after the login
// dialog and this wrapper are gone.
class LoginAdapter : public LoginDialog {
public:
    LoginAdapter(TLoginForm* form, LoginChoices& choices) : form(form), choices(choices) {}
    void SetDatabases(const std::vector<DbGroupInfo>& databases, const AnsiString& languages) override {
        // This local hides the member of the same name: below, `choices` is the list alone.
        // Clearing it leaves the id chosen earlier in place.
        std::vector<LoginDbChoice>& choices = this->choices.databases;
        choices.clear();
        for (const DbGroupInfo& d : databases) choices.push_back({d.idText, d.name});
        form->SetDatabases(&choices, languages.IsEmpty() ? nullptr : languages.c_str());
    }
    void SetFields(const AnsiString* user, const AnsiString* password, const AnsiString* database,
                   const AnsiString* language, const bool* remember) override {
        form->SetFields(user ? user->c_str() : nullptr, password ? password->c_str() : nullptr,
                        database ? database->c_str() : nullptr, language ? language->c_str() : nullptr, remember);
    }
    // The database id is read into a local even when the caller passes null for it, so each call
    // records the choice that CompanyName() later looks up.
    void GetFields(AnsiString* user, AnsiString* password, AnsiString* database, AnsiString* language,
                   bool* remember) override {
        AnsiString db;
        form->GetFields(user, password, &db, language, remember);
        choices.chosen = db;
        if (database) *database = db;
    }
    void SetStyle(bool db, bool lang, bool third) override { form->SetStyle(db, lang, third); }
    void SetProduct(const AnsiString* title, const AnsiString* picture) override {
        form->SetProduct(title ? title->c_str() : nullptr, picture ? picture->c_str() : nullptr);
    }
    int ShowModal() override { return form->ShowModal(); }
    int ModalResult() override { return form->ModalResult(); }
    void SetModalResult(int r) override { form->SetModalResult(r); }
    TLoginForm* form;
    LoginChoices& choices;
};

// ---- the main window ----
class MainWindowAdapter : public CoreMainWindow {
public:
    // The sink takes the address of `boxes`, so `boxes` has to stay declared before it: members
    // are made in that order and destroyed in reverse. The sink has no core until RunProgram binds
    // it. The adapter itself exists before the main window does, hence the QZForm checks in the
    // methods.
    MainWindowAdapter() : sink(nullptr, &boxes) {}
    void AddFuncAction(const UIModuleInfo& m, const UIFuncInfo& f) override {
        if (QZForm) QZForm->AddFuncAction(m, f);
    }
    void RemoveFuncAction(const UIModuleInfo& m, const UIFuncInfo& f) override {
        if (QZForm) QZForm->RemoveFuncAction(m, f);
    }
    void AddNavigatorEntry(const UIModuleInfo& m, const UIFuncInfo& f) override {
        if (QZForm) QZForm->AddModuleMenu(m, f);
    }
    void RemoveNavigatorEntry(const UIModuleInfo& m, const UIFuncInfo& f) override {
        if (QZForm) QZForm->RemoveModuleMenu(m, f);
    }
    // Without a main window there is nothing to lay out, but pending events are still handled, so
    // a caller reporting progress keeps the other windows alive.
    void Relayout() override {
        if (!QZForm) {
            Application->ProcessMessages();
            return;
        }
        QZForm->Relayout();
        // The navigator's width follows the entries the modules brought.
        QZForm->LayoutNavigator();
    }
    FormCenter* GetFormCenter() override { return QZForm ? QZForm->formCenter : nullptr; }
    FormAction* GetFormAction() override { return QZForm ? &QZForm->keyTable : nullptr; }
    void SelectPrinter(int index, const AnsiString& name) override {
        if (QZForm) QZForm->SelectPrinter(name, index);
    }
    // Without a main window both arguments stay as they were, so the caller must give them their
    // starting values.
    void GetSelectedPrinter(int& index, AnsiString& name) override {
        if (QZForm) QZForm->GetSelectedPrinter(index, name);
    }
    // Null until RunProgram has made the log, which needs the main window first.
    MessageMachine* GetMessageMachine() override { return messages.get(); }
    MessageboxMachine* GetMessageboxMachine() override { return &sink; }
    void* WindowHandle() override { return QZForm; }
    int StatusColour() override { return QZForm ? QZForm->statusColor : 0; }
    // The "::" is needed, as this method hides the global function of the same name.
    void SendMessage(unsigned message, int wParam, int lParam) override {
        if (QZForm) ::SendMessage(QZForm->Handle(), message, static_cast<uintptr_t>(wParam), lParam);
    }
    void ProcessMessages() override { Application->ProcessMessages(); }

    VclkitBoxes boxes;
    // The main window's message log (made with the main window).
    std::unique_ptr<MainFormMessageMachine> messages;
    MainFormMsgboxM sink;
};

// ---- the window factory ----
class FactoryAdapter : public CoreWindowFactory {
public:
    explicit FactoryAdapter(FramekitPublicImp* f) : f(f) {}
    void CreateMainForm() override { f->CreateMainForm(); }
    void ReleaseMainForm() override { f->ReleaseMainForm(); }
    // The adapter is a member and so exists all the time; null is answered while the real window
    // does not, so that callers can test for the window through this pointer.
    CoreMainWindow* GetMainForm() override { return f->GetMainForm() ? &main : nullptr; }
    void* CreateLoginFrameForm() override { return f->CreateLoginFrameForm(); }
    void* GetLoginFrameForm() override { return f->GetLoginFrameForm(); }
    void ReleaseLoginFrameForm() override { f->ReleaseLoginFrameForm(); }
    // The returned wrapper belongs to this object. A second call replaces it, and a pointer kept
    // from the first is then no longer valid.
    LoginDialog* CreateLoginForm(int unused) override {
        login = std::make_unique<LoginAdapter>(static_cast<TLoginForm*>(f->CreateLoginForm(unused)), choices);
        return login.get();
    }
    LoginDialog* GetLoginForm() override { return f->GetLoginForm() ? login.get() : nullptr; }
    // Pointers got from CreateLoginForm or GetLoginForm are invalid after this; `choices` is kept,
    // as the company name is read from it once the login is over.
    void ReleaseLoginForm() override {
        f->ReleaseLoginForm();
        login.reset();
    }
    void ShowSplash(int productId, int colour) override { f->ShowSplash(productId, colour); }
    void ReshowSplash() override { f->ReshowSplash(); }
    void ReleaseSplash() override { f->ReleaseSplash(); }
    void HideSplash() override { f->HideSplash(); }
    void SetSplashStatus(const AnsiString& text) override { f->SetSplashStatus(text.c_str()); }
    void RepaintLoginFrameForm() override {
        if (TLoginFrameForm* frame = f->GetLoginFrameForm()) frame->Repaint();
    }
    FramekitPublicImp* f;
    MainWindowAdapter main;
    LoginChoices choices;
    std::unique_ptr<LoginAdapter> login;
};

// Cuts a comma separated list, which must not be null. For "hu,en" the comma is at 2, giving "hu"
// and start 3, and the rest gives "en". An empty item in the middle is kept ("a,,b" gives three),
// while an empty list or a trailing comma adds nothing.
std::vector<AnsiString> SplitList(const char* list) {
    std::vector<AnsiString> out;
    std::string s = list;
    size_t start = 0;
    for (size_t p; (p = s.find(',', start)) != std::string::npos; start = p + 1) out.emplace_back(s.substr(start, p - start));
    if (start < s.size()) out.emplace_back(s.substr(start));
    return out;
}

// The core's toolbar picture lists.
const char kSmallBitmaps[] =
    "ok.bmp,cancel.bmp,help.bmp,browse.bmp,fullrange.bmp,select.bmp,select_l.bmp,selectall.bmp,selectall_l.bmp,"
    "deselect.bmp,deselect_r.bmp,deselectall.bmp,deselectall_r.bmp,rowadd.bmp,rowupdate.bmp,rowdel.bmp,rowcancel.bmp,"
    "printer.bmp,printview.bmp,closeform.bmp,helpform.bmp,fileopen.bmp,filesave.bmp";
// The lines join into one text, so each line but the last must end with a comma; without it
// "recnext.bmp" and "reclast.bmp" would become one name.
const char kLargeBitmaps[] =
    "recsave.bmp,recnew.bmp,reccancel.bmp,recdel.bmp,print.bmp,preview.bmp,recfirst.bmp,recprev.bmp,recnext.bmp,"
    "reclast.bmp,recbrowse.bmp,pagewidth.bmp,pageheight.bmp,pageopt.bmp,newdata.bmp,browsedata.bmp,reports.bmp,"
    "topinfo.bmp,listparams.bmp,basedata.bmp,hirek.bmp,updatelist.bmp,impexp.bmp";

// Reads the parameters from the core, so the core must be configured before.
QZFormSettings SettingsOf(QZCore& core) {
    QZFormSettings s;
    s.productId = core.ProductId();
    s.window = core.ParamText("window");
    s.docFolder = sys::JoinPath(core.ShippedDir(), "doc");
    s.supportMail = core.ParamText("supportmail");
    s.smallBitmaps = SplitList(kSmallBitmaps);
    s.largeBitmaps = SplitList(kLargeBitmaps);
    return s;
}

}  // namespace

// Loads Qt's own Hungarian texts once; later calls return true at once. Before the application
// object exists it returns false, and since a failure is not remembered, a later call tries again.
bool LoadQtTranslations() {
    static QTranslator* installed = nullptr;
    if (installed) return true;
    if (!QCoreApplication::instance()) return false;
    auto* texts = new QTranslator(QCoreApplication::instance());
    // Installing is tried only after a successful load. On either failure the translator is
    // deleted here, as its parent would otherwise keep it until the application ends.
    if (!texts->load(QStringLiteral("qtbase_hu"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(texts)) {
        delete texts;
        return false;
    }
    installed = texts;
    return true;
}

// Fills two lists matched by position: the full name to print to and the shortened name to show at
// the same index. `selected` is an index into both.
void PrintToolbarPrinters(std::vector<AnsiString>& full, std::vector<AnsiString>& shown, int& selected) {
    // The print library's own PDF printer (the jobs print to it by this name).
    const AnsiString kPdfPrinter = "PDF";
    full.clear();
    shown.clear();
    TStringList names;
    selected = PrinterNames(&names, false);
    for (int i = 0; i < names.Count(); ++i) full.push_back(names[i]);
    SimplifyPrinterNames(&names);
    for (int i = 0; i < names.Count(); ++i) shown.push_back(names[i]);
    bool listed = false;
    // The full names are searched, not the shortened ones, so a printer merely shortened to "PDF"
    // does not count. The entry is added at the end, which leaves the selected index valid.
    for (const AnsiString& n : full) listed = listed || n == kPdfPrinter;
    if (!listed) {
        full.push_back(kPdfPrinter);
        shown.push_back(kPdfPrinter);
    }
    // With no printers the lists hold only "PDF", so the size is 1 and the selected index becomes
    // 0.
    if (names.Count() == 0) selected = static_cast<int>(full.size()) - 1;
}

// The line goes to the standard output and is flushed first, so the problem is on record even if
// showing the box fails.
void ReportStartProblem(const AnsiString& text) {
    std::printf("%s\n", sys::ToUtf8(("Indítási probléma: "_a + text).view()).c_str());
    std::fflush(stdout);
    // Without a display (a terminal start over ssh) the line above is all there is.
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    // A variable that is set but empty counts as missing. QT_QPA_PLATFORM alone is enough, because
    // it can name a Qt platform that needs no display.
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("QT_QPA_PLATFORM")) return;
    Application->Initialize();
    LoadQtTranslations();
    Errorbox(Application->MainForm(), "Indítási probléma!"_a.c_str(), text.c_str());
}

namespace {

// The parameter database of the login's company held open while the modules start, with every
// module's parameters read once in it (each module's start reads its group from there).
class ModuleStartParams {
public:
    // The session turns the login's company into one company number for each module, and the
    // parameter module's entry decides which database is opened. That number is kept because the
    // release must name the same module and company. If the database does not open, nothing is
    // read ahead.
    ModuleStartParams(DKYSession* session, int company) : session_(session) {
        int companies[kModuleCount] = {};
        session_->moduleCompanies(companies, company);
        company_ = companies[kParamModule];
        db_ = session_->openModuleDb(kParamModule, company_);
        if (db_) ahead_ = std::make_unique<ParamReadAhead>(db_);
    }
    ~ModuleStartParams() {
        // Its lock goes before the database it holds can close.
        ahead_.reset();
        // Members are destroyed only after this body, so ahead_ left to itself would go after this
        // release; hence the reset above.
        if (db_) session_->releaseModuleDb(kParamModule, company_);
    }
    ModuleStartParams(const ModuleStartParams&) = delete;
    ModuleStartParams& operator=(const ModuleStartParams&) = delete;

private:
    static constexpr int kParamModule = 1;
    // Not owned: the session must stay alive until this object has released the database.
    DKYSession* session_;
    int company_ = 0;
    RDMDb* db_ = nullptr;
    std::unique_ptr<ParamReadAhead> ahead_;
};

// Returns null when the user database session is of another kind or not open, and then no database
// is held. The company is the login's database id read as a number, "12" giving 12 and a text
// without leading digits 0. The database stays open until the last holder of the returned object
// lets it go.
ModuleStartShare ShareModuleStart(ModuleManager& manager) {
    auto* session = dynamic_cast<DKYSession*>(manager.GetUserDbSession().session);
    if (!session || !session->isOpen()) return nullptr;
    return std::make_shared<ModuleStartParams>(session, std::atoi(manager.GetLoginInfo().database.c_str()));
}

}  // namespace

void RegisterBuiltinModules() {
    RegisterCoreModules();
    SetModuleStartShareMaker(&ShareModuleStart);
    RegisterStubGuiModules();
    RegisterStartlapModule();
    RegisterTervixModule();
}

// Returns 1 when the core cannot be configured, otherwise the exit code of the event loop if it is
// not zero, and else 1 after a failed startup or 0.
int RunProgram(const AnsiString& commandLine) {
    RegisterBuiltinModules();
    Application->Initialize();
    LoadQtTranslations();
    Application->Title = "Tervix";
    // These serve the messages of the configuration, when neither the factory adapter nor the main
    // window with its own sink exists yet.
    VclkitBoxes boxes;
    MainFormMsgboxM startSink(nullptr, &boxes);
    QZCore* core = ConfigureCore(commandLine, &startSink);
    if (!core) return 1;

    FramekitPublicImp* factory = CreateFramekitPublicImp();
    auto adapter = std::make_unique<FactoryAdapter>(factory);
    // Only a plain pointer is handed over; the adapter stays owned here, so it is unset again
    // before this function returns.
    SetCoreWindowFactory(adapter.get());
    SetSkinDir(core->GetSkinDir());
    SetMessageboxPictureFolder(core->GetSkinDir());
    factory->mainFormSettings = SettingsOf(*core);

    int status = 0;
    factory->ShowSplash(core->ProductId(), 0);
    factory->CreateMainForm();
    TQZForm* main = QZForm;
    // Made only now because it writes to the new window's log. The Bind call further down takes
    // this object's address, so it has to come later.
    adapter->main.messages = std::make_unique<MainFormMessageMachine>(main->messageLog, MainFormMessageMachine::LineTarget(), MainFormMessageMachine::LineTarget());
    adapter->main.messages->boxes = &adapter->main.boxes;
    main->boxes = &adapter->main.sink;
    // The core is asked for at each call, since SwitchCompany replaces it and the `core` of this
    // function is then no longer valid. The other callbacks do the same.
    main->MessageText = [](const AnsiString& key) { return GetCore()->GetMessageText(key.c_str()); };
    SetHelpFolder(factory->mainFormSettings.docFolder);
    main->OpenDocument = [main](const char* topic) {
        // Only a page of the installation's "doc" folder is opened, never a path from the topic.
        ShowHelp(main, HelpFolder(), topic);
    };
    main->ShowAboutBox = [main] {
        TTervixNevjegyForm about(main);
        about.ShowModal();
    };
    core->SetMainForm(&adapter->main);
    adapter->main.sink.Bind(core, adapter->main.messages.get(), 0);
    {
        std::vector<AnsiString> full, shown;
        int selected = 0;
        PrintToolbarPrinters(full, shown, selected);
        main->FillPrinters(full, shown, selected);
    }
    // Without a login frame the main window may show from the start; otherwise StartUp shows it
    // once the core startup has ended.
    if (!factory->CreateLoginFrameForm()) Application->ShowMainForm = true;
    factory->ReshowSplash();

    // Serves the first start and the start after a change of company alike, so it must not count
    // on anything being in its first state.
    main->StartUp = [&] {
        Application->ProcessMessages();
        QZCore* c = GetCore();
        AnsiString list;
        c->GetLanguages(list);
        main->LoadLanguageImages(SplitList(list.c_str()));
        const StartupResult r = RunCoreStartup(*c, &adapter->main.sink);
        // A cancelled startup ends the program with 0, without the main window having been shown
        // here.
        if (r == kStartupCancelled) {
            Application->ProcessMessages();
            Application->Terminate(0);
            return;
        }
        if (r == kStartupOk) {
            if (ConfigData* texts = c->FormTexts(); texts && texts->IsOpen()) main->formCenter->loadMessages(texts->Path());
            main->LoadStatusImages();
            main->LoadStage();
            AnsiString user;
            // The second label text is a fallback, asked for only when the first gives none.
            if (!c->GetUserLabelText1(user)) c->GetUserLabelText2(user);
            main->userText = user;
            main->companyName = adapter->choices.CompanyName();
            main->dataPath = c->ParamText("dbdev_path");
            main->freeDbPath = c->HasFlagOrKey("freedbpath");
            main->ShowUserInfo();
            main->LayoutRecToolBar();
            main->SetupFormatting();
            main->Show();
            c->AfterStart();
            Application->ProcessMessages();
            // Posted, not sent, so it is handled only after this callback has returned to the
            // event loop.
            PostMessage(main->Handle(), WM_MAIN_NOTIFY, 2, 0);
        } else {
            status = 1;
            main->Show();
        }
        // Taken after AfterStart, so messages queued during that call are included. They go to the
        // message log after a good start and to the failure view otherwise.
        std::vector<AnsiString> queued;
        c->TakeSystemMessages(queued);
        if (r == kStartupOk) {
            for (const AnsiString& q : queued) adapter->main.messages->MessageFrom('i', q, nullptr);
        } else {
            main->ShowStartFailure(queued);
        }
        const AnsiString startFailed = "Indítási feltétel nem teljesül!"_a;
        // The queued message is recognised by its whole text, so this literal must stay letter for
        // letter the same as the one the core queues, or the box with the advice does not appear.
        if (r == kStartupFailed && std::find(queued.begin(), queued.end(), startFailed) != queued.end()) {
            // The box names the data folder whose rights are to be checked.
            AnsiString folder = c->ParamText("dbdev_path", 1024);
            // An empty parameter means the current folder, and the box should name a real path.
            if (folder.IsEmpty()) folder = sys::GetCurrentDir();
            adapter->main.sink.errorBox(startFailed.c_str(),
                                        ("Ellenőrizze a Tervix adatmappájának írási jogosultságait:\n"_a + folder +
                                         "\nDe lehet naplófájl- vagy nyelvi beállítási probléma is."_a)
                                            .c_str(),
                                        "");
        }
    };
    main->Notify = [](uintptr_t code, intptr_t param) {
        GetCore()->NotifyUIModules(static_cast<int>(code), reinterpret_cast<void*>(param));
    };
    main->ShutDown = [&] {
        factory->ReleaseLoginFrameForm();
        if (!ShutdownCore(*GetCore(), &adapter->main.sink)) status = status ? status : 0;
    };
    // True only when the option was accepted and also saved; a refused value is not written. The
    // window's own dataPath is not touched here, StartUp sets it.
    main->SetDatabasePath = [](const AnsiString& path) {
        QZCore* c = GetCore();
        return c->SetOption("dbdev_path", path.c_str()) && c->SaveOptions();
    };
    main->CheckDatabasePath = [](const AnsiString& path) {
        // The chosen folder is read the way the running core reads its own data folder.
        Appserver* server = GetCore()->GetServer();
        // Without a server the check runs with default settings.
        const ServerSettings settings = server ? server->GetSettings() : ServerSettings{};
        return CompanyFolderProblem(path, settings.dbServerType, settings.lockManagerName, settings.lockComm);
    };
    // Replaces the core while the window, its message log and the event loop live on. The order
    // matters: the forms close, the old core shuts down and is deleted, and only then does
    // GetCore() give the new one.
    main->SwitchCompany = [&] {
        main->Hide();
        // The open forms belong to the company that is left: they close (with force) before its
        // modules are unloaded, as they do when the program ends.
        main->CloseForms();
        // Lets messages left over from the closing forms run while the old core still exists.
        Application->ProcessMessages();
        ShutdownCore(*GetCore(), &adapter->main.sink);
        DeleteCore();
        QZCore* fresh = GetCore();
        // Without a configured core there is nothing to return to, so the program ends; the 1
        // comes back as the loop's result and becomes the exit status.
        if (!fresh->Configure(nullptr)) {
            Application->Terminate(1);
            return;
        }
        fresh->SetMainForm(&adapter->main);
        // The sink still points to the deleted core, so it must be bound to the new one before
        // startup reports anything.
        adapter->main.sink.Bind(fresh, adapter->main.messages.get(), 0);
        factory->ShowSplash(fresh->ProductId(), main->statusColor);
        factory->CreateLoginFrameForm();
        main->AttachFormCenter();
        PostMessage(main->Handle(), WM_MAIN_STARTUP, 0, 0);
    };

    // The loop is not running yet; the posted message waits in the queue until Run starts handling
    // events.
    PostMessage(main->Handle(), WM_MAIN_STARTUP, 0, 0);
    const int loop = Application->Run();
    // A zero result does not erase an earlier failure: after a failed startup and a normal close,
    // status stays 1.
    if (loop != 0) status = loop;
    // Deletes the current core, which after a change of company is not the one `core` points to.
    // It goes before the main window, because it was given the window's adapter and sink.
    DeleteCore();
    factory->ReleaseSplash();
    factory->ReleaseMainForm();
    Application->ProcessMessages();
    SetCoreWindowFactory(nullptr);
    DeleteFramekitPublicImp();
    return status;
}
