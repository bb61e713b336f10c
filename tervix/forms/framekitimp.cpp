/*
 * Builds the program's main, login and splash windows and keeps the pointers through which the
 * framework reaches them. The main window should exist before the login window, which takes it as
 * owner and receives its image lists. Windows are released rather than deleted, and their pointers
 * are cleared in the same call, so the getters return null from then on.
 */
#include "tervix/forms/framekitimp.h"

#include <thread>

TQZForm* FrameworkMainForm = nullptr;
TLoginForm* FrameworkLoginForm = nullptr;

namespace {
FramekitPublicImp* g_factory = nullptr;
TLoginForm* g_loginForm = nullptr;
}  // namespace

FramekitPublicImp* CreateFramekitPublicImp() {
    if (!g_factory) g_factory = new FramekitPublicImp;
    return g_factory;
}
FramekitPublicImp* GetFramekitPublicImp() { return g_factory; }
void DeleteFramekitPublicImp() {
    delete g_factory;
    g_factory = nullptr;
}

TForm* FramekitPublicImp::CreateMainForm() {
    Application->ShowMainForm = false;
    Application->ShowHint = true;
    auto* form = new TQZForm(Application, mainFormSettings);
    Application->SetMainForm(form);
    QZForm = form;
    FrameworkMainForm = form;
    return form;
}

void FramekitPublicImp::ReleaseMainForm() {
    if (!QZForm) return;
    QZForm->Release();
    QZForm = nullptr;
    FrameworkMainForm = nullptr;
}

TForm* FramekitPublicImp::GetMainForm() { return QZForm; }

TLoginBaseForm* FramekitPublicImp::CreateLoginForm(int) {
    TQZForm* main = QZForm;
    // Without a main window the login window is still made, with no owner and no image lists.
    g_loginForm = new TLoginForm(main, main ? main->imgShared16 : nullptr, main ? main->imgsLanguages : nullptr);
    FrameworkLoginForm = g_loginForm;
    return g_loginForm;
}

TLoginBaseForm* FramekitPublicImp::GetLoginForm() { return g_loginForm; }

void FramekitPublicImp::ReleaseLoginForm() {
    if (g_loginForm) g_loginForm->Release();
    g_loginForm = nullptr;
    FrameworkLoginForm = nullptr;
}

void FramekitPublicImp::ShowSplash(int productId, TColor statusColor) {
    // The picture is chosen only at creation: a later call for another product keeps the existing
    // splash and its picture.
    if (!SplashForm) SplashForm = new TSplashForm(nullptr, productId == 6 ? "TervixSplash.jpg" : "NimbrelSplash.jpg");
    if (statusColor != 0) SplashForm->labConnect->Font().SetColor(statusColor);
    SplashForm->Show();
    SplashForm->Repaint();
    splashShown = std::chrono::steady_clock::now();
}

void FramekitPublicImp::ReshowSplash() {
    if (!SplashForm) return;
    SplashForm->Show();
    SplashForm->Repaint();
}

void FramekitPublicImp::ReleaseSplash() {
    if (!SplashForm) return;
    SplashForm->Release();
    SplashForm = nullptr;
}

void FramekitPublicImp::HideSplash() {
    if (!SplashForm) return;
    // A splash visible for 300 ms makes the calling thread sleep the remaining 700 ms;
    // ReshowSplash does not restart this count.
    const auto shown = std::chrono::steady_clock::now() - splashShown;
    if (shown < kSplashMinimum) std::this_thread::sleep_for(kSplashMinimum - shown);
    TSplashForm* splash = SplashForm;
    splash->Hide();
    SplashForm = nullptr;
    splash->Release();
}

void FramekitPublicImp::SetSplashStatus(const char* text) {
    if (!SplashForm) return;
    SplashForm->labConnect->SetCaption(text ? text : "");
    SplashForm->labConnect->Repaint();
}
