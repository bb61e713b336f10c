/*
 * Shows the open, save and folder dialogs through one hook shared by the whole process or, when
 * none is set, through Qt's blocking file dialogs. Paths are converted on the way into Qt and back
 * on the way out. The caller's path changes only when the choice is accepted.
 */
#include "platform/vcl/dialogs.h"

#include <QFileDialog>

#include "platform/sys/files.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/qtbridge.h"

namespace {
// A function-local static is built on first use, so a hook can be set even during static
// initialisation.
TDialogHook& Hook() {
    static TDialogHook hook;
    return hook;
}
QString Native(const AnsiString& p) { return QString::fromStdString(sys::ToOsPath(sys::NativePath(p))); }
AnsiString FromNative(const QString& p) { return sys::FromOsPath(p.toStdString()); }
QString QtFilter(const AnsiString& filter) {
    // "Name|*.a;*.b|Name2|*.c" -> "Name (*.a *.b);;Name2 (*.c)"
    QStringList parts = vcl::ToQ(filter).split(QLatin1Char('|'));
    QStringList out;
    // Takes parts in pairs; a name left without a pattern is dropped, and an empty filter yields
    // an empty string.
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')');
    return out.join(QStringLiteral(";;"));
}
}  // namespace

void vcl::SetDialogHook(TDialogHook hook) { Hook() = std::move(hook); }

bool TOpenDialog::Execute() {
    AnsiString path = FileName.IsEmpty() ? InitialDir : FileName;
    // The hook works on the local copy, so a refusal leaves FileName as it was.
    if (Hook()) {
        if (!Hook()(kind_, Title, path)) return false;
        FileName = path;
        return true;
    }
    Application->ModalStarted();
    const QString r = kind_ == DialogKind::Save
                          ? QFileDialog::getSaveFileName(nullptr, vcl::ToQ(Title), Native(path), QtFilter(Filter))
                          : QFileDialog::getOpenFileName(nullptr, vcl::ToQ(Title), Native(path), QtFilter(Filter));
    Application->ModalFinished();
    if (r.isEmpty()) return false;
    FileName = FromNative(r);
    return true;
}

bool SelectDirectory(const AnsiString& caption, const AnsiString& root, AnsiString& directory) {
    AnsiString path = directory.IsEmpty() ? root : directory;
    if (Hook()) {
        if (!Hook()(DialogKind::Folder, caption, path)) return false;
        directory = path;
        return true;
    }
    // Only the Qt path is bracketed as modal; the hook returns before this.
    Application->ModalStarted();
    const QString r = QFileDialog::getExistingDirectory(nullptr, vcl::ToQ(caption), Native(path));
    Application->ModalFinished();
    if (r.isEmpty()) return false;
    directory = FromNative(r);
    return true;
}
