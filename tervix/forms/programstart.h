// The program's start-up over the core: the window side's adapters to the core's window
// interfaces (window factory, main window, login dialog, standard boxes), the module
// registrations and the run from the first message to the shut-down.
#pragma once
#include <vector>
#include "platform/sys/ansistring.h"

// Registers the built-in modules by name: "dkmsys" (users and rights) and the GUI modules
// "startlap", "torzs", "partner", "szamla", "penzugy", "keszlet", "tervix"; a GUI module whose
// screens are not built yet is a module object with its name and no functions. The modules of
// tervix/modules (the supervision module "felugyelet") are registered by the program entry.
void RegisterBuiltinModules();

// Runs the program with its configuration command line (the program path in double quotes, a
// blank, then the arguments): configure the core, splash, hidden main window, login background,
// the start message, the event loop, then the shut-down in order. Returns the exit status:
// 0 after a normal end or a cancelled login, 1 when the configuration or the start-up failed.
int RunProgram(const AnsiString& commandLine);

// The print toolbar's printer box: the installed printers (full names, and the names shown) and
// the print library's PDF printer after them; `selected` the default printer, the PDF printer
// when none is installed.
void PrintToolbarPrinters(std::vector<AnsiString>& full, std::vector<AnsiString>& shown, int& selected);

// Loads Qt's Hungarian texts (qtbase_hu from Qt's translation folder) into the application, so
// that Qt's own dialogs (folder and file dialogs, standard buttons) speak Hungarian. Needs the
// application object; true when the texts were found and installed (once per process).
bool LoadQtTranslations();

// A start that ends before the main window: the text goes to the terminal and, when a display
// is at hand, into an error box with the heading "Indítási probléma!".
void ReportStartProblem(const AnsiString& text);
