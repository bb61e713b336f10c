/*
 * Runs a print job from the window's own message loop: set-up posts a command, Find recognises it
 * whichever message entry brings it, and RunPrintFunc prepares and runs the job, then closes the
 * window. The rest keeps one module object for the library and, apart from it, a user count; a
 * count of 0 does not delete the module.
 */
#include "pageout/prnwin.h"

#include "pageout/msgdlg.h"
#include "pageout/prnlist.h"
#include "platform/owl/module.h"
#include "platform/sys/literal.h"

TPrnWin::TPrnWin(TWindow* parent, TPrintInfo* info, TModule* module)
    : TWindow(parent, "XyZdIriziWindow"), Module(module), Parent(parent), Info(info) {}

TPrnWin::~TPrnWin() = default;

void TPrnWin::SetupWindow() {
    TWindow::SetupWindow();
    // Posted, not called, so the job starts only after set-up has returned and the loop delivers
    // the command.
    if (!runByCaller_) PostMessage(WM_COMMAND, CM_RUNPRINT, 0);
}

bool TPrnWin::Find(unsigned msg, uintptr_t wParam, intptr_t) {
    if (msg == WM_COMMAND && wParam == CM_RUNPRINT) {
        RunPrintFunc();
        return true;
    }
    return false;
}

void TPrnWin::EvMessage(unsigned msg, uintptr_t wParam, intptr_t lParam) {
    if (Find(msg, wParam, lParam)) return;
    // Goes straight to the base's handler; this class's EvCommand would ask Find a second time.
    if (msg == WM_COMMAND) TWindow::EvCommand(static_cast<int>(wParam));
    else TWindow::EvMessage(msg, wParam, lParam);
}

void TPrnWin::EvCommand(int id) {
    if (!Find(WM_COMMAND, static_cast<uintptr_t>(id), 0)) TWindow::EvCommand(id);
}

int TPrnWin::SetupPrint() {
    ErrorMessageBox(this, nullptr,
                    "\nA nyomtatás paramétereit tartalmazó\n'INI' file nem létezik,\nvagy hibás adatokat tartalmaz!\n"_cp);
    return 0;
}

void TPrnWin::RunPrintFunc() {
    if (SetupPrint()) {
        TPrnList list(this, Info);
        list.Run();
    }
    CloseWindow(0);
}

// ---- the library module ---------------------------------------------------------------------

namespace {
int users = 0;
// Constant-initialised, so it is already null when the constructor of loadHandler tests it.
TModule* libraryModule = nullptr;

// Makes the module object when the library is loaded and deletes it when it is unloaded.
struct LoadHandler {
    LoadHandler() { pageout::LibraryAttach(); }
    ~LoadHandler() { pageout::LibraryDetach(); }
} loadHandler;
}  // namespace

namespace pageout {
void LibraryAttach() {
    if (!libraryModule) libraryModule = new TModule(nullptr, TModule::ProgramInstance());
}
void LibraryDetach() {
    delete libraryModule;
    // Nulled so that a second detach deletes nothing and a later attach makes a new object.
    libraryModule = nullptr;
}
}  // namespace pageout

int LoginPrinterDLL() { return ++users; }

void LogoutPrinterDLL() {
    if (--users < 0) users = 0;
}

TModule* GetPrinterDLLModul() { return libraryModule; }
