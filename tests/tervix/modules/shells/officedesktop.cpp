// The whole test program runs on the office desktop of 1280 x 1024: its application object is
// made by whichever test comes first, and a screen looked at after another test would otherwise
// meet the platform's small default screen and report its windows cut off.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "tests/tervix/modules/e2ehelpers.h"

namespace {

std::string desktopFolder() {
    return (std::filesystem::temp_directory_path() / ("tervix-desktop-" + std::to_string(::getpid()))).string();
}

const bool officeDesktopFromTheStart = [] {
    std::error_code e;
    std::filesystem::create_directories(desktopFolder(), e);
    if (e) return false;
    UseOfficeDesktop(desktopFolder());
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(desktopFolder(), ignored);
    });
    return true;
}();

}  // namespace
