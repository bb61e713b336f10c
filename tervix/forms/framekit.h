// The window factory's interface: the main window, the login background window, the login
// window and the splash, each created, found and released through one slot. The background
// window's three slots are implemented here; the program's factory implements the others.
#pragma once
#include "platform/vcl/forms.h"
#include "tervix/forms/loginforms.h"

class FramekitPublic {
public:
    virtual ~FramekitPublic() = default;
    virtual TForm* CreateMainForm() = 0;                  // 0
    virtual void ReleaseMainForm() = 0;                   // 1
    virtual TForm* GetMainForm() = 0;                     // 2
    // Creates the background window once, owned by the main window.
    virtual TLoginFrameForm* CreateLoginFrameForm();      // 3
    virtual TLoginFrameForm* GetLoginFrameForm();         // 4
    // Releases it (freed after the queued events) and clears its pointer.
    virtual void ReleaseLoginFrameForm();                 // 5
    virtual TLoginBaseForm* CreateLoginForm(int unused) = 0;  // 6
    virtual TLoginBaseForm* GetLoginForm() = 0;           // 7
    virtual void ReleaseLoginForm() = 0;                  // 8
    virtual void ShowSplash(int productId, TColor statusColor) = 0;  // 9
    virtual void ReshowSplash() = 0;                      // 10
    virtual void ReleaseSplash() = 0;                     // 11
    virtual void HideSplash() = 0;                        // 12
    virtual void SetSplashStatus(const char* text) = 0;   // 13
};
