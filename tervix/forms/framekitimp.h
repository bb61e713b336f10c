// The program's window factory: the main window (TQZForm), the login window, the splash; the
// background window through the interface's own slots. One factory per process.
#pragma once
#include <chrono>

#include "tervix/forms/framekit.h"
#include "tervix/forms/loginform.h"
#include "tervix/forms/qzform.h"

class FramekitPublicImp : public FramekitPublic {
public:
    // The settings the main window is created with (the core fills them before slot 0).
    QZFormSettings mainFormSettings;

    TForm* CreateMainForm() override;
    void ReleaseMainForm() override;
    TForm* GetMainForm() override;
    TLoginBaseForm* CreateLoginForm(int unused) override;
    TLoginBaseForm* GetLoginForm() override;
    void ReleaseLoginForm() override;
    // Creates the splash when none exists ("TervixSplash.jpg" for product 6, else
    // "NimbrelSplash.jpg"), a non-zero colour for its status label, shows it and notes the time.
    void ShowSplash(int productId, TColor statusColor) override;
    void ReshowSplash() override;
    void ReleaseSplash() override;
    // Hides and releases the splash once it has been shown for at least a second.
    void HideSplash() override;
    void SetSplashStatus(const char* text) override;

    // The time the splash was shown last, and the least time it stays.
    std::chrono::steady_clock::time_point splashShown;
    static constexpr std::chrono::milliseconds kSplashMinimum{1000};
};

// The main window and login window as the framework reaches them (set by the factory).
extern TQZForm* FrameworkMainForm;
extern TLoginForm* FrameworkLoginForm;

FramekitPublicImp* CreateFramekitPublicImp();
FramekitPublicImp* GetFramekitPublicImp();
void DeleteFramekitPublicImp();
