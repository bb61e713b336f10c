// The writers that put a file into a folder the user chose or shares, against a link planted at
// the file's name or at the name of its temporary file: the link is replaced or the write fails,
// and the file the link names is never written, truncated or read into the new file.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdarg>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/owl/rawdc.h"
#include "platform/sys/files.h"
#include "platform/sys/inifiles.h"
#include "tests/tervix/framework/tempdir.h"
#include "tervix/forms/pathutils.h"
#include "tervix/lists/listcore/listcore.h"
#include "tervix/lists/szlalst/xmlexport.h"
#include "tervix/modules/szamla/ngmreport.h"
#include "tervix/modules/torzs/sheet/sheetfile.h"

namespace fs = std::filesystem;

namespace {
// While set, the next temporary file made for this target name ("." + name + ".*.tmp") finds a
// link to `gPlantTo` at its name, as another user of the folder could put it there.
std::string gPlantFor;
std::string gPlantTo;

bool IsTemporaryOf(const char* path, const std::string& name) {
    const std::string base = fs::path(path).filename().string();
    const std::string head = "." + name + ".";
    return base.size() > head.size() + 4 && base.compare(0, head.size(), head) == 0 &&
           base.compare(base.size() - 4, 4, ".tmp") == 0;
}

int PlantingOpen(const char* name, const char* path, int flags, va_list args) {
    using Open = int (*)(const char*, int, ...);
    static const Open real = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, name));
    const mode_t mode = (flags & O_CREAT) ? static_cast<mode_t>(va_arg(args, int)) : 0;
    if (!gPlantFor.empty() && (flags & O_CREAT) && path && IsTemporaryOf(path, gPlantFor)) {
        gPlantFor.clear();
        if (::symlink(gPlantTo.c_str(), path) != 0) ADD_FAILURE() << "no link planted at " << path;
    }
    return real(path, flags, mode);
}
}  // namespace

// The process's own open: plants the link just before a writer makes its temporary file.
extern "C" int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const int fd = PlantingOpen("open", path, flags, args);
    va_end(args);
    return fd;
}
extern "C" int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const int fd = PlantingOpen("open64", path, flags, args);
    va_end(args);
    return fd;
}

namespace {

struct Writer {
    const char* name;
    // Writes the file; true when the writer reports success.
    std::function<bool(const std::string& path)> write;
    // The writer's temporary name after the target's, when it is a fixed one (planted before
    // the write); else the program's own ".<name>.<pid>.<random>.tmp", planted as it is made.
    const char* fixedTemporary = nullptr;
};

const char kNames[][32] = {"gyoker", "elem"};

const Writer kWriters[] = {
    {"text sheet export",
     [](const std::string& path) {
         auto w = NewSheetWriter(AnsiString(path), 1);
         return w && w->Open() && w->Close();
     }},
    {"list export",
     [](const std::string& path) {
         TTextOut out(path.c_str(), "w");
         out << "sor\n";
         return out.CloseTextOutput() == 0;
     }},
    {"list export appended",
     [](const std::string& path) {
         TTextOut out(path.c_str(), "a");
         out << "sor\n";
         return out.CloseTextOutput() == 0;
     }},
    {"XML export",
     [](const std::string& path) {
         xml_export x(kNames, 2, path.c_str(), xml_export::Utf8);
         x.Open(0);
         x.Text(1, "sor");
         x.Close(0);
         return x.Finish();
     }},
    {"2013 export",
     [](const std::string& path) {
         NGMReport r;
         return r.Open(AnsiString(path)) && r.Finish();
     }},
    {"report file", [](const std::string& path) { return sys::AtomicWriteFile(AnsiString(path), "oldal"); }},
    {"print to file",
     [](const std::string& path) {
         TPortFile f;
         return f.Open(path.c_str(), true) && f.Write("sor", 3) && f.Close();
     }},
    {"file copy",
     [](const std::string& path) {
         const std::string source = fs::path(path).parent_path() / "forras.txt";
         std::ofstream(source) << "masolat";
         AnsiString message;
         return CopyMoveFile(1, AnsiString(source), AnsiString(path), true, message) == 0;
     },
     ".tvxcopy"},
    {"shared settings file",
     [](const std::string& path) {
         TIniFile ini{AnsiString(path)};
         ini.WriteString("parameter", "backuppath", "/srv/mentes");
         return true;
     }},
};

enum class Planted { kAtTheTarget, kAtTheTemporary };

struct LinkCase {
    const Writer* writer;
    Planted planted;
};

void PrintTo(const LinkCase& c, std::ostream* os) {
    *os << c.writer->name << (c.planted == Planted::kAtTheTarget ? ", a link at the target" : ", a link at the temporary");
}

std::string CaseName(const ::testing::TestParamInfo<LinkCase>& i) {
    std::string n = std::string(i.param.writer->name) + (i.param.planted == Planted::kAtTheTarget ? "_target" : "_temporary");
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
}

class LinkedTarget : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkedTarget, NeverReachesTheFileTheLinkNames) {
    const LinkCase& c = GetParam();
    TempDir dir;
    // Another file of the user's, which the planted link names.
    const std::string victim = dir / "sajat.txt", target = dir / "export.txt";
    dir.Write("sajat.txt", "a felhasznalo fajlja");
    ::chmod(victim.c_str(), 0600);
    if (c.planted == Planted::kAtTheTarget) {
        fs::create_symlink(victim, target);
    } else if (c.writer->fixedTemporary) {
        fs::create_symlink(victim, target + c.writer->fixedTemporary);
        gPlantFor.clear();
    } else {
        gPlantFor = "export.txt";
        gPlantTo = victim;
    }
    const bool reported = c.writer->write(target);
    const bool planted = gPlantFor.empty();
    gPlantFor.clear();
    EXPECT_TRUE(planted) << "the writer made no temporary file beside its target";

    EXPECT_EQ(dir.Read("sajat.txt"), "a felhasznalo fajlja");
    struct stat st {};
    ASSERT_EQ(::stat(victim.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ASSERT_EQ(::lstat(target.c_str(), &st), 0);
    if (reported) {
        EXPECT_TRUE(S_ISREG(st.st_mode)) << "a written file is a file of its own";
        EXPECT_EQ(dir.Read("export.txt").find("a felhasznalo fajlja"), std::string::npos)
            << "what the link names is not carried into the new file";
    }
    EXPECT_TRUE(reported || S_ISLNK(st.st_mode)) << "a refused write reports its failure";
}

std::vector<LinkCase> AllCases() {
    std::vector<LinkCase> out;
    for (const Writer& w : kWriters)
        for (Planted p : {Planted::kAtTheTarget, Planted::kAtTheTemporary}) out.push_back({&w, p});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Writers, LinkedTarget, ::testing::ValuesIn(AllCases()), CaseName);

}  // namespace
