// File and folder dialogs of the class library. Every dialog goes through DialogHook when it is
// set (tests answer through it); otherwise a Qt dialog is shown.
#pragma once
#include <functional>

#include "platform/vcl/component.h"

enum class DialogKind { Open, Save, Folder };
// Gets the dialog's kind, title and initial path; returns true with the chosen path, or false
// for a cancelled dialog.
using TDialogHook = std::function<bool(DialogKind kind, const AnsiString& title, AnsiString& path)>;

namespace vcl {
void SetDialogHook(TDialogHook hook);
}

class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* owner) : TComponent(owner) {}
    AnsiString FileName;
    AnsiString InitialDir;
    AnsiString Title;
    AnsiString DefaultExt;
    // "Text|*.txt|All|*.*"
    AnsiString Filter;
    virtual bool Execute();

protected:
    DialogKind kind_ = DialogKind::Open;
};

class TSaveDialog : public TOpenDialog {
public:
    explicit TSaveDialog(TComponent* owner) : TOpenDialog(owner) { kind_ = DialogKind::Save; }
};

// The folder selection dialog: true with the chosen folder in `directory`.
bool SelectDirectory(const AnsiString& caption, const AnsiString& root, AnsiString& directory);
