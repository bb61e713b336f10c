#include "tervix/forms/mainbaseform.h"

#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "tervix/forms/loginforms.h"
#include "vclkit/Imageutils.h"
#include "vclkit/Msgbox.h"

TMainBaseForm::TMainBaseForm(TComponent* owner) : TBaseForm(owner) {
    SetFormStyle(fsMDIForm);
    Font().SetName("Tahoma");
    Font().SetHeight(-12);

    panHead = new TPanel(this);
    panHead->SetParent(this);
    panHead->SetBevelOuter(bvNone);
    panHead->SetHeight(44);
    panHead->SetAlign(alTop);

    panToolbar = new TPanel(this);
    panToolbar->SetParent(this);
    panToolbar->SetBevelOuter(bvNone);
    panToolbar->SetTop(50);
    panToolbar->SetHeight(58);
    panToolbar->SetAlign(alTop);
    RecToolBar = new TActionToolBar(this);
    RecToolBar->SetParent(panToolbar);
    RecToolBar->SetAlign(alLeft);
    RecToolBar->SetWidth(40);
    panToolbarMiddle = new TPanel(this);
    panToolbarMiddle->SetParent(panToolbar);
    panToolbarMiddle->SetBevelOuter(bvNone);
    panToolbarMiddle->SetAlign(alClient);
    panPrinter = new TPanel(this);
    panPrinter->SetParent(panToolbar);
    panPrinter->SetBevelOuter(bvNone);
    panPrinter->SetWidth(214);
    panPrinter->SetAlign(alRight);
    panPrinter->SetVisible(false);
    cbPrinters = new TComboBox(this);
    cbPrinters->SetParent(panPrinter);
    cbPrinters->SetStyle(csDropDownList);
    cbPrinters->SetBounds(6, 6, 202, 24);
    edPageFrom = new TEdit(this);
    edPageFrom->SetParent(panPrinter);
    edPageFrom->SetBounds(8, 32, 60, 22);
    edPageTo = new TEdit(this);
    edPageTo->SetParent(panPrinter);
    edPageTo->SetBounds(76, 32, 60, 22);

    StatusBar = new TStatusBar(this);
    StatusBar->SetParent(this);
    for (int i = 0; i < 6; ++i) StatusBar->AddPanel();

    panMessages = new TPanel(this);
    panMessages->SetParent(this);
    panMessages->SetBevelOuter(bvNone);
    panMessages->SetHeight(112);
    panMessages->SetTop(2000);
    panMessages->SetAlign(alBottom);
    panMessages->SetVisible(false);
    memoMessages = new TMemo(this);
    memoMessages->SetParent(panMessages);
    memoMessages->SetAlign(alClient);
    memoMessages->SetReadOnly(true);

    panNavigator = new TPanel(this);
    panNavigator->SetParent(this);
    panNavigator->SetBevelOuter(bvNone);
    panNavigator->SetWidth(expandedNavigatorWidth);
    panNavigator->SetAlign(alLeft);
    labNavigator = new TLabel(this);
    labNavigator->SetParent(panNavigator);
    labNavigator->SetAutoSize(false);
    labNavigator->SetHeight(22);
    labNavigator->SetAlign(alTop);
    labNavigator->SetAlignment(taCenter);
    labNavigator->SetLayout(tlCenter);
    labNavigator->Font().SetStyle(fsBold);
    NavigatorToolBar = new TActionToolBar(this);
    NavigatorToolBar->SetParent(panNavigator);
    NavigatorToolBar->Orientation = boTopToBottom;
    NavigatorToolBar->SetTop(30);
    NavigatorToolBar->SetAlign(alTop);

    btnUser = new TSpeedButton(this);
    btnUser->SetParent(panHead);
    btnUser->SetFlat(true);
    btnVersion = new TSpeedButton(this);
    btnVersion->SetParent(panHead);
    btnVersion->SetFlat(true);
    btnMessages = new TSpeedButton(this);
    btnMessages->SetParent(panHead);
    btnMessages->SetFlat(true);
    btnMessages->SetCaption("Üzenetek"_a);
    btnMessages->SetHint("Üzenetek"_a);
    btnMessages->OnClick = [this](TObject*) { panMessages->SetVisible(!panMessages->Visible()); };
    labUser = new TLabel(this);
    labUser->SetParent(panHead);
    labVersion = new TLabel(this);
    labVersion->SetParent(panHead);
    labStatusMessage = new TLabel(this);
    labStatusMessage->SetParent(panHead);

    imgsLanguages = new TImageList(this);
    imgsLanguages->Width = 20;
    imgsLanguages->Height = 14;

    ShowWarning = [this](const AnsiString& heading, const AnsiString& text) {
        Warningbox(this, heading.c_str(), text.c_str());
    };

    SetMessageHandler(WM_MAIN_STARTUP, [this](TMessage& m) {
        switch (m.WParam) {
            case 0:
                if (StartUp) StartUp();
                break;
            case 1: ShowNavigator(m.LParam == 1); break;
            case 2:
                if (SwitchCompany) SwitchCompany();
                break;
            default: break;
        }
    });
    SetMessageHandler(WM_MAIN_NOTIFY, [this](TMessage& m) {
        if (!closing && Notify) Notify(m.WParam, m.LParam);
    });
    TCloseEvent close = [this](TObject*, TCloseAction&) {
        if (closing) return;
        closing = true;
        Application->ProcessMessages();
        if (ShutDown) ShutDown();
    };
    OnClose = close;
}

TMainBaseForm::~TMainBaseForm() { DoDestroy(); }

void TMainBaseForm::ShowNavigator(bool show) {
    panNavigator->SetVisible(show);
    AlignControls();
}

void TMainBaseForm::ShowMessages(const std::vector<AnsiString>& messages) {
    memoMessages->Lines().Clear();
    for (const AnsiString& m : messages) memoMessages->Lines().Add(m);
    panMessages->SetVisible(!messages.empty());
    AlignControls();
}

void TMainBaseForm::LoadLanguageImages(const std::vector<AnsiString>& codes) {
    imgsLanguages->Clear();
    std::vector<std::string> names;
    for (const AnsiString& c : codes) names.push_back(("lang_" + c + ".bmp").str());
    std::vector<const char*> ptrs;
    for (const std::string& n : names) ptrs.push_back(n.c_str());
    ptrs.push_back(nullptr);
    std::string failed;
    const AnsiString skin = SkinDir();
    LoadImageList(imgsLanguages, skin.c_str(), nullptr, ptrs.data(), "flag_joker.bmp", 2, clNone, nullptr, failed);
}
