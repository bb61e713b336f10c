// Program entry of tervix: takes the arguments as the system split them, prepares the user's
// data folder on the first start, moves into it and runs the windowed program.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/sys/ansistring.h"
#include "platform/sys/codepage.h"
#include "platform/sys/exceptions.h"
#include "platform/sys/files.h"
#include "tervix/forms/programstart.h"
#include "tervix/forms/defaultdata.h"
#include "tervix/framework/services/easyparam.h"
#include "tervix/framework/startparams.h"
#include "tervix/lists/anyprintwinmaker.h"
#include "tervix/modules/felugyelet/felugyeletmodule.h"
#include "tervix/modules/keszlet/keszletmodule.h"
#include "tervix/modules/partner/partnermodule.h"
#include "tervix/modules/penzugy/penzugymodule.h"
#include "tervix/modules/szamla/szamlamodule.h"
#include "tervix/modules/torzs/torzsmodule.h"

namespace {

void Print(const AnsiString& text) {
    std::printf("%s\n", sys::ToUtf8(text.view()).c_str());
    std::fflush(stdout);
}

int run(int argc, char** argv) {
    const AnsiString programPath = ProgramPath(argc > 0 ? argv[0] : nullptr);
    EasyParam params;
    // The password of an automatic login leaves the argument list visible to other users at once.
    const AnsiString commandLine = TakeCommandLine(params, programPath, argc, argv);

    const AnsiString data = sys::DataRoot();
    // Without a data folder or a configuration folder of its own on the command line the program
    // works in the user's data folder, prepared as an installation ships it on the first start.
    if (!params.HasValue("dbdev_path") && !params.HasValueExact("cfgdir")) {
        const DataRootPreparation prepared = PrepareDataRoot(data, sys::ProgramDataFolder(), InitialAdminPassword());
        if (!prepared.ok) {
            ReportStartProblem(prepared.error);
            return 1;
        }
        if (prepared.created) Print("Új adatmappa: "_a + data);
    }
    // The core's relative files (its log, the user file, the emergency log) land in the data folder.
    std::error_code ec;
    std::filesystem::current_path(sys::ToOsPath(data), ec);
    if (ec) {
        ReportStartProblem("Az adatmappa nem használható: "_a + data + " (" + AnsiString(sys::FromUtf8(ec.message())) + ")");
        return 1;
    }
    // The GUI modules built on the form framework, before the core is configured.
    RegisterFelugyeletModule();
    RegisterTorzsModule();
    RegisterPartnerModule();
    RegisterSzamlaModule();
    RegisterPenzugyModule();
    RegisterKeszletModule();
    RegisterAnyPrintWindowMaker();
    return RunProgram(commandLine);
}

}  // namespace

int main(int argc, char** argv) {
    // A folder that cannot be used (an unreadable name in the environment, no rights) ends the
    // program with its message instead of an uncaught exception.
    try {
        return run(argc, argv);
    } catch (const Exception& e) {
        ReportStartProblem(e.Message);
    } catch (const std::exception& e) {
        ReportStartProblem(AnsiString(sys::FromUtf8(e.what())));
    }
    return 1;
}
