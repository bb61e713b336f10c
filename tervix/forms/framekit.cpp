/*
 * Keeps at most one login background window, made on the first request and made anew after a
 * release clears the pointer.
 */
#include "tervix/forms/framekit.h"

TLoginFrameForm* FramekitPublic::CreateLoginFrameForm() {
    if (!LoginFrameForm) LoginFrameForm = new TLoginFrameForm(GetMainForm());
    return LoginFrameForm;
}
TLoginFrameForm* FramekitPublic::GetLoginFrameForm() { return LoginFrameForm; }
void FramekitPublic::ReleaseLoginFrameForm() {
    if (!LoginFrameForm) return;
    LoginFrameForm->Release();
    LoginFrameForm = nullptr;
}
