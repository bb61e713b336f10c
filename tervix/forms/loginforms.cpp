/*
 * Keeps the skin folder setting and builds the maximised background window of the start-up. The
 * window shows itself from its constructor and then tries to load its picture from that folder, so
 * the folder has to be set beforehand; without a picture only the background colour is seen.
 */
#include "tervix/forms/loginforms.h"

#include "platform/sys/files.h"
#include "tervix/forms/pathutils.h"
#include "vclkit/Imageutils.h"

TLoginFrameForm* LoginFrameForm = nullptr;

namespace {
AnsiString& SkinFolder() {
    // Created on first use, so the folder can be set or read even during static initialisation.
    static AnsiString folder;
    return folder;
}
}  // namespace

AnsiString SkinDir() {
    return SkinFolder().IsEmpty() ? vclkit::DefaultSkinFolder() : SkinFolder();
}
void SetSkinDir(const AnsiString& folder) { SkinFolder() = folder; }

TLoginFrameForm::TLoginFrameForm(TComponent* owner) : TForm(owner) {
    SetCaption("Tervix");
    SetBorderIcons(biSystemMenu | biMinimize);
    Position = poDefault;
    SetColor(RGB(0x2E, 0x4A, 0x62));
    imgLoginFrame = new TImage(this);
    imgLoginFrame->SetParent(this);
    imgLoginFrame->SetAlign(alClient);
    imgLoginFrame->Center = true;
    imgLoginFrame->Stretch = true;
    OnClose = [](TObject*, TCloseAction& action) {
        action = caFree;
        LoginFrameForm = nullptr;
    };
    OnDestroy = [this](TObject*) {
        if (LoginFrameForm == this) LoginFrameForm = nullptr;
    };
    SetWindowState(wsMaximized);
    Show();
    char path[1024];
    const AnsiString skin = SkinDir();
    try {
        // The 16 covers a separator, the 14 characters of "LoginFrame.jpg" and the closing zero.
        if (skin.Length() + 16 > static_cast<int>(sizeof path)) throw Exception("path too long");
        JoinPath(path, skin.c_str(), "LoginFrame.jpg", nullptr);
        if (!sys::FileExists(path)) throw Exception("missing");
        imgLoginFrame->Picture.LoadFromFile(path);
    } catch (const Exception&) {
        imgLoginFrame->SetVisible(false);
    }
}

TLoginFrameForm::~TLoginFrameForm() {
    DoDestroy();
    if (LoginFrameForm == this) LoginFrameForm = nullptr;
}
