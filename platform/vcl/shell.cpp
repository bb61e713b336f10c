/*
 * Hands files and links to the desktop through QDesktopServices. Once a hook is set, both openers
 * instead pass it the text they were given, before any path is resolved or checked, with a flag
 * that is true for links, and return its answer.
 */
#include "platform/vcl/shell.h"

#include <QDesktopServices>
#include <QUrl>

#include "platform/sys/files.h"
#include "platform/vcl/qtbridge.h"

namespace {
std::function<bool(const AnsiString&, bool)>& Hook() {
    static std::function<bool(const AnsiString&, bool)> hook;
    return hook;
}
}  // namespace

void vcl::SetShellOpenHook(std::function<bool(const AnsiString&, bool)> hook) { Hook() = std::move(hook); }

bool vcl::ShellOpen(const AnsiString& path) {
    if (Hook()) return Hook()(path, false);
    const AnsiString resolved = sys::ResolvePath(path);
    if (!sys::PathExists(resolved)) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(sys::ToOsPath(resolved))));
}

bool vcl::OpenUrl(const AnsiString& url) {
    if (Hook()) return Hook()(url, true);
    return QDesktopServices::openUrl(QUrl(ToQ(url), QUrl::TolerantMode));
}
