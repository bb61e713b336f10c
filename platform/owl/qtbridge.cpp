/*
 * Converts texts between CP1250 and Qt strings by way of UTF-16, creates the QApplication on
 * demand and loads skin pictures.
 */
#include "platform/owl/qtbridge.h"

#include <QApplication>
#include <QCoreApplication>
#include <clocale>

#include "platform/sys/codepage.h"
#include "platform/sys/files.h"

namespace owl {

QString ToQ(const char* cp1250) {
    if (!cp1250) return {};
    std::u16string u = sys::ToUtf16(cp1250);
    return QString::fromUtf16(u.data(), static_cast<qsizetype>(u.size()));
}

std::string FromQ(const QString& s) {
    std::u16string u(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<size_t>(s.size()));
    return sys::FromUtf16(u);
}

void EnsureApplication() {
    if (QCoreApplication::instance()) return;
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so both are
    // static; the object itself is not deleted here.
    static int argc = 1;
    static char name[] = "tervix";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    // Qt sets the locale from the environment; numbers keep the C locale.
    std::setlocale(LC_NUMERIC, "C");
}

QImage SkinImage(const char* name) {
    EnsureApplication();
    std::string path = sys::ToOsPath(sys::ProgramDataFolder() + "/skin/print/" + name);
    return QImage(QString::fromStdString(path));
}

}  // namespace owl
