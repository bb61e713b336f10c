#include "tervix/forms/startlap/startlapmodule.h"

#include <cstring>

#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "platform/vcl/extctrls.h"
#include "tervix/forms/central/tervixguiform.h"
#include "tervix/forms/central/tervixtexts.h"
#include "tervix/framework/core/appserver.h"
#include "tervix/framework/services/exexception.h"

namespace {
const ModuleTextPair kTexts[] = {
    {"StartlapMenu_Main", "Információ"_cp},
    {"startlap_msg_load_module_failed", "Nem sikerült betölteni a startlap modult."_cp},
    {"startlap_msg_load_brothers_failed", "Nem sikerült betölteni egy kapcsolt modult."_cp},
    {"startlap_msg_unload_brothers_failed", "Nem sikerült elengedni egy kapcsolt modult."_cp},
    {"startlap_msg_missing_file", "Hiányzó fájl: "_cp},
    {"startlap_msg_load_userface_failed", "Nem sikerült egy vagy több képfájl betöltése: %s"_cp},
    {nullptr, nullptr},
};

// Runs the page opener with an empty context.
class StartlapPageOper : public GenericOperation {
public:
    explicit StartlapPageOper(StartlapGuiModule* m) : module_(m) {}
    void Execute(PtrHandle&) override {
        if (StartlapGuiModule::PageOpener()) StartlapGuiModule::PageOpener()(*module_);
    }

private:
    StartlapGuiModule* module_;
};
}  // namespace

const char* LookupStartlapText(const char* key) { return LookupModuleText(kTexts, key); }

TStartlapGuiForm* StartlapGuiForm = nullptr;

void StartlapVisitor::activate() {
    if (!operation) return;
    PtrHandle empty;
    operation->Execute(empty);
}

std::function<void(StartlapGuiModule&)>& StartlapGuiModule::PageOpener() {
    static std::function<void(StartlapGuiModule&)> f;
    return f;
}

StartlapGuiModule::StartlapGuiModule(const char* argument) : ProgramGuiModule(argument, "startlap") {
    textFileName_ = "startlap";
    senderName_ = "startlap";
    majorVersion_ = 0;
    minorVersion_ = 1;
    builtInTexts_ = &LookupStartlapText;
}

StartlapGuiModule::~StartlapGuiModule() { TeardownUI(); }

bool StartlapGuiModule::Init(const UIModuleShared& context) {
    return InitProgramModule(context, "startlap.cfg", nullptr);
}

void StartlapGuiModule::BuildUI() {
    if (moduleInfo_) TeardownUI();
    const AnsiString caption = GetText("StartlapMenu_Main");
    moduleInfo_ = new UIModuleInfo(caption.c_str());
    moduleInfo_->pageName = "StartlapModul";
    UIFuncInfo f(caption.c_str(), "StartlapModul", 0, nullptr, new StartlapVisitor(caption.c_str(), new StartlapPageOper(this)));
    f.pageName = "StartlapModul";
    moduleInfo_->functions.push_back(f);
    moduleInfo_->front = &front_;
    delete StartlapGuiForm;
    StartlapGuiForm = new TStartlapGuiForm(nullptr);
    const TColor mask = 0;
    LoadNamedImages(StartlapGuiForm->imgShared16, context_.skinDir, context_.toolbarBitmaps[0], "joker16.bmp", mask);
    LoadNamedImages(StartlapGuiForm->imgShared24, context_.skinDir, context_.toolbarBitmaps[1], "joker24.bmp", mask);
    if (LoadNamedImages(StartlapGuiForm->imgShared32, context_.skinDir, "StartlapModul.bmp", "joker32.bmp", mask))
        StartlapGuiForm->moduleImageIndex = 0;
}

void StartlapGuiModule::TeardownUI() {
    if (moduleInfo_) {
        moduleInfo_->ClearFuncs();
        delete moduleInfo_;
        moduleInfo_ = nullptr;
    }
    delete StartlapGuiForm;
    StartlapGuiForm = nullptr;
}

void StartlapGuiModule::OnNotify(int, void*) {
    if (!publics_) return;
    const char* name = FindModuleById(host_, 103);
    supervision_ = name && *name ? publics_->Find(name, '=', 62) : nullptr;
}

void RegisterStartlapModule() { RegisterStaticModule("startlap", &SingleModuleCreator<StartlapGuiModule>); }

StartlapGuiModule* GetStartlapGuiModule() {
    return static_cast<StartlapGuiModule*>(SingleModuleCreator<StartlapGuiModule>(nullptr, nullptr));
}
