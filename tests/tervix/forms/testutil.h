// Shared set-up of the window tests: the Qt application, the skin folder of the source tree, and
// screenshots into the build folder.
#pragma once
#include <QApplication>
#include <QDir>
#include <QWidget>

#include "platform/vcl/forms.h"
#include "tervix/forms/loginforms.h"
#include "vclkit/Messageboxform.h"

inline void InitWindows() {
    Application->Initialize();
    Application->ResetTerminated();
    const AnsiString skin = AnsiString(TERVIX_SOURCE_DIR) + "/data/skin";
    SetSkinDir(skin);
    SetMessageboxPictureFolder(skin);
}

inline void SaveScreenshot(QWidget* w, const char* name) {
    QDir().mkpath(QStringLiteral(TERVIX_SCREENSHOT_DIR));
    QApplication::processEvents();
    w->grab().save(QStringLiteral(TERVIX_SCREENSHOT_DIR) + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}
