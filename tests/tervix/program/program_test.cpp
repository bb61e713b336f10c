// The program file itself: how it ends when its data folder cannot be used or prepared.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/tervix/framework/tempdir.h"

namespace {

struct Outcome {
    int status;
    std::string output;
};

// Runs the program with the environment settings given in front of it, as from a terminal
// without a display: a start that ends early then prints its reason only (the box it shows on a
// display is tested with the windows).
Outcome RunProgram(const TempDir& dir, const std::string& environment) {
    const std::string out = dir / "output.txt";
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM TERVIX_CONFIG='" + (dir / "cfg") + "' " + environment +
                                " '" + std::string(TERVIX_PROGRAM) + "' '-pwd=titkos jelszo' >'" + out + "' 2>&1";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, dir.Read("output.txt")};
}

TEST(ProgramEntry, AnUnusableDataFolderEndsWithItsMessageAndStatusOne) {
    TempDir dir;
    dir.Write("foglalt", "a file where a folder should be");
    dir.Write("ures/.keep", "");
    std::filesystem::remove(dir / "ures/.keep");
    struct Case {
        const char* name;
        std::string environment;
        std::string message;
    };
    const Case cases[] = {
        {"the data folder below a file", "TERVIX_DATA='" + (dir / "foglalt/adat") + "'",
         "Indítási probléma: Az adatmappa nem készíthető el: " + (dir / "foglalt/adat") + " ("},
        {"no shipped files to prepare from",
         "TERVIX_DATA='" + (dir / "adat") + "' TERVIX_PROGRAM_DATA='" + (dir / "ures") + "'",
         "Indítási probléma: Hiányzik a telepítési fájl"},
    };
    for (const auto& c : cases) {
        const Outcome o = RunProgram(dir, c.environment);
        EXPECT_EQ(o.status, 1) << c.name << "\n" << o.output;
        EXPECT_NE(o.output.find(c.message), std::string::npos) << c.name << "\n" << o.output;
        EXPECT_EQ(o.output.find("titkos"), std::string::npos) << c.name;
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir / "adat")) << "no half data folder is left";
}

}  // namespace
