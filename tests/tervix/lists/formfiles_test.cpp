// The form files of a data root: the shipped ones are installed into a root that lacks them and
// never replace one that is there; the print windows read their settings from the root's
// "FORM\listform.ini" and take their layouts from its "FORM" folder.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "listtest.h"
#include "optbase/optset.h"
#include "pageout/printinfo.h"
#include "printwindow_test.h"
#include "tervix/forms/defaultdata.h"
#include "tervix/lists/listcore/printwin.h"
#include "tervix/lists/szlalst/printwindow.h"

using namespace listtest;
namespace fs = std::filesystem;

namespace {

const std::string kShipped = ShippedData();

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(FormFilesTest, MissingFilesAreInstalledAndExistingOnesKept) {
    const std::string base = sys::MakePrivateTempFolder("forms").c_str();
    const fs::path root = fs::path(base) / "adat";
    ASSERT_TRUE(PrepareDataRoot(root.c_str(), kShipped.c_str(), "kalmor").created);
    for (const char* name : {"szlalst.ini", "devszla.ini", "listform.ini"})
        EXPECT_EQ(Read(root / "FORM" / name), Read(fs::path(kShipped) / "form" / name)) << name;

    // The user's settings stay; a file removed since comes back at the next start.
    const std::string own = "[SZLALST]\r\nCEGLOGO=1\r\n";
    std::ofstream(root / "FORM" / "listform.ini", std::ios::binary) << own;
    fs::remove(root / "FORM" / "devszla.ini");
    const DataRootPreparation again = PrepareDataRoot(root.c_str(), kShipped.c_str(), "kalmor");
    EXPECT_TRUE(again.ok);
    EXPECT_FALSE(again.created);
    EXPECT_EQ(Read(root / "FORM" / "listform.ini"), own);
    EXPECT_EQ(Read(root / "FORM" / "devszla.ini"), Read(fs::path(kShipped) / "form" / "devszla.ini"));

    // A root whose folder is spelt in small letters gets no second folder.
    fs::rename(root / "FORM", root / "form");
    fs::remove(root / "form" / "szlalst.ini");
    ASSERT_TRUE(PrepareDataRoot(root.c_str(), kShipped.c_str(), "kalmor").ok);
    EXPECT_FALSE(fs::exists(root / "FORM"));
    EXPECT_TRUE(fs::exists(root / "form" / "szlalst.ini"));
    sys::RemoveDirTree(base.c_str());
}

TEST(FormFilesTest, TheWindowReadsTheDataRootsFormFolder) {
    EnsureApplication();
    Companies data;
    DialogLog dialogs;
    const std::string handOver = data.root.c_str() + std::string("atadas/");
    WriteFile((handOver + "DBWPRINT.INI").c_str(), "[JOB]\nMODUL=6\nLISTAKOD=601\nPARAM1=1\nPARAM7=1\n");
    // The hand-over folder's own settings file is not the one read.
    WriteFile((handOver + "SZAMLA.INI").c_str(), "[SZLALST]\nBRUTTO=0\n");
    TPrintInfo info;
    info.SetTarget(ptPrinter);
    TPrintWindow w(nullptr, handOver.c_str(), "JOB", &info, GetPrinterDLLModul());
    char ini[300];
    EXPECT_EQ(sys::ResolvePath(w.ModulINIPath(ini)), sys::ResolvePath(data.FormSettings()));
    ASSERT_EQ(w.SetupPrint(), 1);
    EXPECT_EQ(sys::ResolvePath(info.GetFormFile()), sys::ResolvePath(data.root + "FORM/szlalst.ini"));
    EXPECT_STREQ(info.GetFormFileSection(), "SZAMLA_GRAFIKUS_BRT");  // gross prices: the default
}

// The print library draws a full-width rule 76 character widths long: every cell of the stock
// lists' layouts (positions in character widths) ends within it, so that no column runs past
// the rules under and over it.
TEST(FormFilesTest, TheStockListLayoutsStayWithinTheFullRule) {
    std::istringstream in(Read(fs::path(kShipped) / "form" / "anyaglst.ini"));
    std::string section, outside;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > 2 && line.front() == '[') {
            section = line;
            continue;
        }
        const size_t eq = line.find('=');
        const std::string key = line.substr(0, eq);
        if (eq == std::string::npos || section == "[SETUP]" ||
            !(key.rfind("HEADER#", 0) == 0 || key.rfind("HEADLINE#", 0) == 0 || key.rfind("DATA#", 0) == 0 ||
              key.rfind("FOOTER#", 0) == 0))
            continue;
        std::istringstream cells(line.substr(eq + 1));
        for (std::string cell; std::getline(cells, cell, ';');) {
            int flags = 0, font = 0, align = 0, x = 0, y = 0, width = 0;
            if (std::sscanf(cell.c_str(), "%d,%d,%d,%d,%d,%d", &flags, &font, &align, &x, &y, &width) != 6) continue;
            if (flags & 1) continue;  // placed in hundredths of an inch
            if (x + width > 76) outside += section + " " + line + "\n";
        }
    }
    EXPECT_EQ(outside, "");
}

}  // namespace
