#include "tervix/forms/startlap/startlapmodule.h"

#include <cstring>

#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/stdctrls.h"
#include "tervix/framework/services/utilities.h"
#include "vclkit/Imageutils.h"
#include "tervix/forms/central/tervixguiform.h"
#include "tervix/forms/central/tervixmenuforms.h"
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

void RegisterStartlapModule() {
    RegisterStaticModule("startlap", &SingleModuleCreator<StartlapGuiModule>);
    StartlapGuiModule::PageOpener() = [](StartlapGuiModule& m) {
        ShowStartlapMenuForm(Application->MainForm(), m.Context().moduleFlag);
    };
}

StartlapGuiModule* GetStartlapGuiModule() {
    return static_cast<StartlapGuiModule*>(SingleModuleCreator<StartlapGuiModule>(nullptr, nullptr));
}

// ---- the information page -----------------------------------------------------------------------

TStartlapMenuForm* StartlapMenuForm = nullptr;
const char* const kProductWebAddress = "https://www.tervix.hu";

namespace {
void PageFont(TFont& f, int height, bool bold, TColor color) {
    f.SetName("Tahoma");
    f.SetHeight(-height);
    f.SetStyle(bold ? fsBold : 0);
    f.SetColor(color);
}

template <class T>
T* Place(TWinControl* parent, const char* name, TAlign align, int height) {
    T* c = new T(parent);
    c->Name = name;
    c->SetParent(parent);
    c->SetHeight(height);
    c->SetAlign(align);
    return c;
}

// A header row of the page: picture, caption, and the silver line under it.
TPanel* HeaderRow(TWinControl* parent, const char* name, TImage*& image, TLabel*& label, const AnsiString& caption) {
    auto* row = Place<TPanel>(parent, name, alBottom, 24);
    row->SetBevelOuter(bvNone);
    row->SetColor(13623782);
    row->SetCaption("");
    image = new TImage(row);
    image->SetParent(row);
    image->SetBounds(0, 0, 24, 24);
    image->Transparent = true;
    label = new TLabel(row);
    label->SetParent(row);
    label->SetBounds(30, 4, 400, 18);
    PageFont(label->Font(), 13, true, 5718035);
    label->SetCaption(caption);
    auto* line = new TShape(row);
    line->SetParent(row);
    line->SetBounds(0, 23, 2000, 1);
    line->SetPenColor(clSilver);
    return row;
}
}  // namespace

TStartlapMenuForm::TStartlapMenuForm(TComponent* owner) : TQzBaseForm(owner) {
    actionSetup.reset();
    actionSetup.setAll(0);
    showHeader = false;
    SetCaption("Információs oldal"_a);
    SetFormStyle(fsMDIChild);
    Position = poDesktopCenter;
    SetColor(13623782);
    PageFont(Font(), 11, false, clWindowText);
    SetClientWidth(792);
    SetClientHeight(553);
    panMain = new TPanel(this);
    panMain->SetParent(this);
    panMain->SetAlign(alClient);
    panMain->SetBevelOuter(bvNone);
    panMain->SetBorderWidth(8);
    panMain->SetColor(13623782);
    panMain->SetCaption("");
    labMenuForm = Place<TLabel>(panMain, "labMenuForm", alTop, 24);
    labMenuForm->SetTop(0);
    labMenuForm->SetAutoSize(false);
    labMenuForm->SetAlignment(taCenter);
    PageFont(labMenuForm->Font(), 19, true, 5718035);
    labMenuForm->SetCaption("Információs oldal"_a);
    shpCaptionLine = Place<TShape>(panMain, "shpCaptionLine", alTop, 2);
    shpCaptionLine->SetTop(30);
    shpCaptionLine->SetPenColor(5718035);
    shpCaptionLine->SetBrushColor(5718035);
    imgModule = new TImage(panMain);
    imgModule->SetParent(panMain);
    imgModule->SetBounds(8, 2, 32, 32);
    imgModule->Transparent = true;

    labVersion = Place<TLabel>(panMain, "labVersion", alBottom, 16);
    labVersion->SetAutoSize(false);
    labVersion->SetAlignment(taRightJustify);
    lvHistory = Place<TListView>(panMain, "lvHistory", alBottom, 66);
    HeaderRow(panMain, "panUpdates", imgHistory, labHistory, "Program frissítések"_a);
    lvNews = Place<TListView>(panMain, "lvNews", alBottom, 84);
    HeaderRow(panMain, "panNews", imgNews, labNews, "Hírek, újdonságok"_a);
    for (TListView* lv : {lvNews, lvHistory}) {
        lv->SetColor(13623782);
        PageFont(lv->Font(), 13, false, clWindowText);
        // Report rows without column heads or a border, read-only, selected as whole rows; the
        // long description column runs out under the page edge rather than under a scroll bar.
        lv->SetShowColumnHeaders(false);
        lv->SetBorder(false);
        lv->SetReadOnly(true);
        lv->SetRowSelect(true);
        lv->SetHorizontalScrollBar(false);
        lv->SetTakesFocus(false);
    }
    panBrowser = Place<TPanel>(panMain, "panBrowser", alClient, 100);
    panBrowser->SetBevelOuter(bvNone);
    panBrowser->SetColor(13623782);
    panBrowser->SetCaption("");
    imgLogo = new TImage(panBrowser);
    imgLogo->SetParent(panBrowser);
    imgLogo->SetAlign(alClient);
    imgLogo->Center = true;
    imgLogo->Transparent = true;
    // The designed logo of the skin; ".\skin\StartLogo.png" of the current folder replaces it.
    try {
        imgLogo->Picture.LoadFromFile(sys::JoinPath(vclkit::DefaultSkinFolder(), "StartLogo.png"));
    } catch (...) {
    }
    if (sys::FileExists(".\\skin\\StartLogo.png")) {
        try {
            imgLogo->Picture.LoadFromFile(".\\skin\\StartLogo.png");
        } catch (...) {
        }
    }
    if (StartlapGuiForm) {
        if (StartlapGuiForm->moduleImageIndex >= 0)
            GetImageListBmp(imgModule, StartlapGuiForm->imgShared32, StartlapGuiForm->moduleImageIndex);
        GetImageListBmp(imgNews, StartlapGuiForm->imgShared24, 20);
        GetImageListBmp(imgHistory, StartlapGuiForm->imgShared24, 21);
    }
    labVersion->SetCaption(ShownVersionText());
}

TStartlapMenuForm::~TStartlapMenuForm() {
    if (StartlapMenuForm == this) StartlapMenuForm = nullptr;
}

void TStartlapMenuForm::initForm() {
    TQzBaseForm::initForm();
    lvHistory->AddColumn("Dátum"_a, 80);
    lvHistory->AddColumn("Leírás"_a, 700);
    TListItem* h = lvHistory->AddItem();
    h->Caption = "";
    h->SubItems.Add(AnsiString::Format("Az elérhető program frissítésekhez kérjük keresse fel weboldalunkat! (%s)"_cp,
                                       kProductWebAddress));
    lvHistory->UpdateItems();
    lvNews->AddColumn("Dátum"_a, 80);
    lvNews->AddColumn("Hír"_a, 700);
    TListItem* n = lvNews->AddItem();
    n->Caption = "";
    n->SubItems.Add(AnsiString::Format(
        "A %s értesítési rendszerén keresztül a jövőben mindíg tájékozódhat az újdonságokról."_cp, "Davek Tervix"));
    lvNews->UpdateItems();
}

TStartlapMenuForm* ShowStartlapMenuForm(TComponent* owner, bool maximized) {
    if (StartlapMenuForm) {
        StartlapMenuForm->Show();
        StartlapMenuForm->BringToFront();
        return StartlapMenuForm;
    }
    StartlapMenuForm = new TStartlapMenuForm(owner);
    if (maximized) StartlapMenuForm->SetWindowState(wsMaximized);
    StartlapMenuForm->Show();
    return StartlapMenuForm;
}
