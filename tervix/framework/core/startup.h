// The start-up and shut-down steps of the program around the core, as the program entry and the
// main window call them. The windows themselves (splash, login dialog, main window) are given
// through the interfaces of corewindows.h.
#pragma once
#include "platform/sys/ansistring.h"

class MessageboxMachine;
class QZCore;

// Registers the built-in users-and-rights module "dkmsys" over the system data service. The
// program entry calls it first, with the other module registrations.
void RegisterCoreModules();

// Creates the core and configures it with the command-line text (the program path in double
// quotes, a blank, then the arguments). On failure: "Konfigurációs probléma!" to the emergency
// log, the core shut down and deleted, the box "Konfigurációs probléma!" under the title
// "Indítási probléma!" shown through the sink (when given); null is returned.
QZCore* ConfigureCore(const AnsiString& commandLine, MessageboxMachine* sink);

// The results of the start-up after the start message.
enum StartupResult { kStartupOk = 0, kStartupFailed = 1, kStartupCancelled = 2 };

// The core's part of the start-up on the start message: start, the splash hidden, login through
// the sink, the splash shown again, loading of the GUI modules, then the login background and
// the splash released (through the registered window factory). On a failed start or login the messages stay in the core's queue ("Indítási feltétel nem
// teljesül!" or "Nem sikerült a felhasználói belépés!" added), the modules are unloaded, the
// user is logged out and the core is shut down. A cancelled login is shut down the same way and
// reported as kStartupCancelled (the program then ends). The window then shows itself, calls
// AfterStart and posts 0x8516 with wParam 2 (success) or shows the queued messages (failure).
StartupResult RunCoreStartup(QZCore& core, MessageboxMachine* sink);

// The core's part of the shut-down: unloads the GUI modules, logs the user out and shuts the core
// down. An exception goes to the emergency log (with the user's name) and to the box "Probléma a
// leállításnál!"; false then.
bool ShutdownCore(QZCore& core, MessageboxMachine* sink);
