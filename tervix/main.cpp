// Program entry of tervix: reads the command line and the main configuration file, makes sure
// the data folder exists and tells what it found.
#include <cstdio>
#include <string>

#include "platform/sys/ansistring.h"
#include "platform/sys/codepage.h"
#include "platform/sys/exceptions.h"
#include "platform/sys/files.h"
#include "tervix/framework/startparams.h"
#include "tervix/framework/services/configdata.h"
#include "tervix/framework/services/easyparam.h"

namespace {

void Print(const AnsiString& text) { std::printf("%s\n", sys::ToUtf8(text.view()).c_str()); }

int run(int argc, char** argv) {
    const AnsiString programPath = ProgramPath(argc > 0 ? argv[0] : nullptr);
    EasyParam params;
    ParseCommandLine(params, programPath, argc, argv);

    Print("tervix "_a + TERVIX_VERSION);
    Print("Program: "_a + programPath);
    Print(params.Count() <= 1 ? "Paraméterek: nincsenek"_a : "Paraméterek:"_a);
    for (int i = 1; i < params.Count(); ++i) {
        const AnsiString item = ShownParameter(params, i);
        if (!item.IsEmpty()) Print("  "_a + item);
    }

    const AnsiString userConfig = sys::ConfigFolder();
    const ConfigLocation cfg = FindConfigFile(params, sys::ExtractFileDir(programPath), "tervix.cfg", userConfig);
    ConfigData options;
    options.Open(cfg.path, "options");
    if (cfg.exists) {
        Print("Konfigurációs fájl: "_a + sys::ExpandFileName(cfg.path));
        AnsiString text;
        for (const char* key : {"language", "languages", "logfile", "modules", "sys_modules", "autoload",
                                "skip_appserver", "client"}) {
            if (options.ValueExists(key)) Print("  "_a + key + " = " + options.ReadSectionText("options", key, text));
        }
    } else {
        Print("Nem található konfigurációs fájl (keresve: "_a + cfg.path + ")");
    }

    const AnsiString data = sys::DataRoot();
    if (!data.IsEmpty() && sys::DirectoryExists(data))
        Print("Adatmappa: "_a + data);
    else
        Print("Az adatmappa nem hozható létre: "_a + data);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A folder that cannot be used (an unreadable name in the environment, no rights) ends the
    // program with its message instead of an uncaught exception.
    try {
        return run(argc, argv);
    } catch (const Exception& e) {
        Print("Indítási probléma: "_a + e.Message);
    } catch (const std::exception& e) {
        Print("Indítási probléma: "_a + AnsiString(sys::FromUtf8(e.what())));
    }
    return 1;
}
