// Shared set-up of the window tests: the Qt application, the skin folder of the source tree, and
// screenshots into the build folder.
#pragma once
#include <QApplication>
#include <QDir>
#include <QWidget>

#include "platform/vcl/forms.h"
#include "tervix/forms/framekitimp.h"
#include "tervix/forms/loginforms.h"
#include "tervix/forms/qzform.h"
#include "vclkit/Messageboxform.h"

inline void InitWindows() {
    Application->Initialize();
    Application->ResetTerminated();
    const AnsiString skin = AnsiString(TERVIX_SOURCE_DIR) + "/data/skin";
    SetSkinDir(skin);
    SetMessageboxPictureFolder(skin);
}

inline void SaveScreenshot(QWidget* w, const char* name) {
    QDir().mkpath(QString::fromUtf8(TERVIX_SCREENSHOT_DIR));
    QApplication::processEvents();
    w->grab().save(QString::fromUtf8(TERVIX_SCREENSHOT_DIR) + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

// One step of the scripted login of the end-to-end tests, run from a timer: types the
// administrator "tervix" with "kalmor" into the shown login window once. True while the caller
// must wait (no login typed yet, the main window not shown yet, or its start-up still running).
inline bool AwaitMainWindowAfterLogin(bool& typed) {
    if (!typed && FrameworkLoginForm && FrameworkLoginForm->WindowWidget()->isVisible()) {
        FrameworkLoginForm->edUsr->SetText("tervix");
        FrameworkLoginForm->edPwd->SetText("kalmor");
        FrameworkLoginForm->btnOk->Click();
        typed = true;
        return true;
    }
    return !typed || !QZForm || !QZForm->WindowWidget()->isVisible() || QZForm->startingUp;
}
