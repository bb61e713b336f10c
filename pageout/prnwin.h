// TPrnWin: a hidden window that runs one print job from inside the message loop. Set-up posts
// it command 1123 (unless its caller runs the job itself); the command prepares the job
// (SetupPrint), runs the print-job driver over the window's job parameters and closes the
// window, whatever the job's result. Derived windows read their settings into the job in
// SetupPrint and chain their own messages through Find.
//
// The library's module object stands for the host program (resources, the companion library's
// folder); LoginPrinterDLL and LogoutPrinterDLL count the library's users.
#pragma once
#include <cstdint>

#include "platform/owl/window.h"

class TPrintInfo;
class TModule;

enum : int { CM_RUNPRINT = 1123 };

class TPrnWin : public TWindow {
public:
    TPrnWin(TWindow* parent, TPrintInfo* info, TModule* module);
    ~TPrnWin() override;

    void SetupWindow() override;
    void EvMessage(unsigned msg, uintptr_t wParam, intptr_t lParam) override;
    void EvCommand(int id) override;
    // The response table: command 1123 runs RunPrintFunc; true when the message was handled. A
    // derived window handles its own messages and hands the rest to this one.
    virtual bool Find(unsigned msg, uintptr_t wParam, intptr_t lParam);

    // Prepares the job; non-zero lets it run. The base reports a missing or wrong parameter ini
    // file and returns 0.
    virtual int SetupPrint();
    // SetupPrint, the job when it may run, then the window closes itself.
    virtual void RunPrintFunc();

    // The caller runs the job itself (a list connector drives the print-job driver over this
    // window): set-up then posts no run of its own, which would run the job a second time,
    // possibly from inside the first one while it handles its progress window's events.
    void SetRunByCaller(bool byCaller) { runByCaller_ = byCaller; }
    bool RunByCaller() const { return runByCaller_; }

    TPrintInfo* GetPrintInfo() const { return Info; }
    TModule* GetModule() const { return Module; }

protected:
    TModule* Module;
    TWindow* Parent;
    TPrintInfo* Info;

private:
    bool runByCaller_ = false;
};

// The users of the library: the new count; a logout below 0 leaves 0.
int LoginPrinterDLL();
void LogoutPrinterDLL();
// The library's module object (none before the library's load handler ran).
TModule* GetPrinterDLLModul();

namespace pageout {
// The library's load and unload handlers (run when the shared library is loaded and unloaded).
void LibraryAttach();
void LibraryDetach();
}  // namespace pageout
