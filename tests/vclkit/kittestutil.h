// Shared set-up of the component tests: the Qt application, the process-wide formatter with a
// fixed "today" (2016.05.31), a small client dataset, key presses and screenshots.
#pragma once
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QWidget>

#include "platform/sys/codepage.h"
#include "platform/sys/format.h"
#include "platform/vcl/dbclient.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/qtbridge.h"
#include "vclkit/Qzedit.h"
#include "vclkit/Valueformatter.h"

inline ValueFormatterImp& KitFormatter() {
    static ValueFormatterImp f = [] {
        ValueFormatterImp v;
        v.SetFormat(sys::FormatSettingsForLcid(1038));
        v.SetToday(20160531);
        return v;
    }();
    return f;
}

inline void InitKit() {
    Application->Initialize();
    Application->ResetTerminated();
    GlobalValueFormatter::set(&KitFormatter());
    TQzEditBase::TodayOverride = 20160531;
}

// A key press with its text, delivered as the user's typing would be.
inline void Type(QWidget* w, const QString& keys) {
    for (QChar ch : keys) {
        Qt::Key k = static_cast<Qt::Key>(ch.toUpper().unicode());
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
    }
}
inline void PressKey(QWidget* w, Qt::Key key, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
}

inline void SaveShot(QWidget* w, const char* name) {
    QDir().mkpath(QString::fromUtf8(TERVIX_SCREENSHOT_DIR));
    QApplication::processEvents();
    w->grab().save(QString::fromUtf8(TERVIX_SCREENSHOT_DIR) + QLatin1Char('/') + QLatin1String(name) +
                   QStringLiteral(".png"));
}

inline AnsiString Cp(const char* utf8) { return AnsiString(sys::FromUtf8(utf8)); }

// A first base of a fixture: the application exists before the fixture's own widgets.
struct KitInit {
    KitInit() { InitKit(); }
};
