/*
 * Brings the core up and takes it down in a fixed order: ConfigureCore has to succeed before
 * RunCoreStartup can use the core, and ShutdownCore ends the run. A failed configuration deletes
 * the core, while a failed start-up only shuts it down, so its queued messages can still be read.
 * Windows are reached through the registered factory, which may be absent.
 */
#include "tervix/framework/core/startup.h"

#include "platform/sys/exceptions.h"
#include "platform/sys/literal.h"
#include "tervix/framework/core/biltosysservice.h"
#include "tervix/framework/core/qzcore.h"
#include "tervix/framework/services/corewindows.h"
#include "tervix/framework/services/exexception.h"
#include "tervix/framework/services/msgsink.h"

void RegisterCoreModules() { UseBiltosysRightsModule(); }

QZCore* ConfigureCore(const AnsiString& commandLine, MessageboxMachine* sink) {
    QZCore* core = GetCore();
    if (core->Configure(commandLine.c_str())) return core;
    // Copied out of the core here, because DeleteCore destroys the object before the box shows the
    // text.
    const AnsiString problem = core->ConfigProblem().IsEmpty() ? "Konfigurációs probléma!"_a : core->ConfigProblem();
    WriteDisasterLog(nullptr, problem.c_str());
    core->Shutdown();
    DeleteCore();
    if (sink) sink->errorBox("Indítási probléma!"_cp, problem.c_str(), "");
    return nullptr;
}

StartupResult RunCoreStartup(QZCore& core, MessageboxMachine* sink) {
    // Failure is the starting value, so a refused start or login only has to queue its message.
    StartupResult result = kStartupFailed;
    CoreWindowFactory* windows = GetCoreWindowFactory();
    try {
        if (!core.Start()) {
            core.QueueSystemMessage("Indítási feltétel nem teljesül!"_a);
        } else {
            if (windows) windows->HideSplash();
            const int login = core.Login(sink);
            if (login == kLoginOk) {
                if (windows) windows->ShowSplash(core.ProductId(), core.MainForm() ? core.MainForm()->StatusColour() : 0);
                core.LoadModules();
                result = kStartupOk;
            } else if (login == kLoginCancelled) {
                result = kStartupCancelled;
            } else {
                core.QueueSystemMessage("Nem sikerült a felhasználói belépés!"_a);
            }
        }
    } catch (const ExException& e) {
        core.QueueSystemMessage(e.Caption());
        core.QueueSystemMessage(e.Message());
        result = kStartupFailed;
    }
    // Modules go before the logout, and the logout before the shutdown. UnloadModules also runs
    // when loading was broken off by an exception or never began.
    if (result != kStartupOk) {
        core.UnloadModules();
        if (core.IsLoggedIn()) core.Logout();
        core.Shutdown();
    }
    if (windows) {
        windows->ReleaseLoginFrameForm();
        windows->ReleaseSplash();
    }
    return result;
}

bool ShutdownCore(QZCore& core, MessageboxMachine* sink) {
    // Taken before the steps below, so that the log can name the user even when the exception
    // comes after the logout.
    const AnsiString user = core.UserName();
    const char* first = nullptr;
    AnsiString text;
    try {
        core.UnloadModules();
        if (core.IsLoggedIn()) core.Logout();
        core.Shutdown();
        return true;
    } catch (const Exception& e) {
        first = "Váratlan VCL hiba: "_cp;
        text = e.Message;
    } catch (const ExException& e) {
        first = "Váratlan hiba"_cp;
        text = e.FullText();
    } catch (const std::exception& e) {
        first = "Váratlan RTL hiba: "_cp;
        text = e.what();
    }
    WriteDisasterLog(user.c_str(), first, text.c_str());
    if (sink) sink->errorBox("", "Probléma a leállításnál!"_cp, "");
    return false;
}
