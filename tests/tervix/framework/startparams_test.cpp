#include "tervix/framework/startparams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tempdir.h"
#include "tervix/framework/services/easyparam.h"

namespace {

struct LookupCase {
    const char* name;
    std::vector<std::string> files;  // created below the temporary folder
    std::string args;                // "@" stands for the temporary folder
    std::string expected;            // "@" as above
    bool exists;
};

std::string Expand(std::string s, const std::string& root) {
    for (size_t p; (p = s.find('@')) != std::string::npos;) s.replace(p, 1, root);
    return s;
}

TEST(ConfigLookup, WhereTheMainConfigurationFileIsFound) {
    const LookupCase cases[] = {
        {"cfgdir folder", {"x/tervix.cfg", "cfg/tervix.cfg"}, "-cfgdir=@/x", "@/x/tervix.cfg", true},
        {"cfgdir folder with backslashes", {"x/tervix.cfg"}, "-cfgdir=@\\x", "@/x/tervix.cfg", true},
        {"cfgdir file", {"x/other.cfg"}, "-cfgdir=@/x/other.cfg", "@/x/other.cfg", true},
        {"cfgdir missing", {"cfg/tervix.cfg"}, "-cfgdir=@/nope", "@/nope", false},
        {"cfgdir relative to the program", {"prog/conf/tervix.cfg"}, "-cfgdir=conf", "@/prog/conf/tervix.cfg", true},
        {"cfgdir in other letter case is not taken", {"cfg/tervix.cfg", "x/tervix.cfg"}, "-Cfgdir=@/x",
         "cfg/tervix.cfg", true},
        {"cfg folder first", {"cfg/tervix.cfg", "tervix.cfg", "user/tervix.cfg"}, "", "cfg/tervix.cfg", true},
        {"current folder next", {"tervix.cfg", "user/tervix.cfg"}, "", "tervix.cfg", true},
        {"user folder last", {"user/tervix.cfg"}, "", "@/user/tervix.cfg", true},
        {"none found", {}, "-x=1", "@/user/tervix.cfg", false},
    };
    for (const auto& c : cases) {
        TempDir dir;
        for (const auto& f : c.files) dir.Write(f, "[options]\n");
        CurrentDirGuard cwd(dir.path());
        EasyParam params;
        params.ParseText(("\"" + dir.path() + "/prog/tervix\" " + Expand(c.args, dir.path())).c_str());
        const ConfigLocation loc =
            FindConfigFile(params, (dir / "prog").c_str(), "tervix.cfg", (dir / "user").c_str());
        EXPECT_EQ(loc.path.str(), Expand(c.expected, dir.path())) << c.name;
        EXPECT_EQ(loc.exists, c.exists) << c.name;
    }
}

TEST(ConfigLookup, NoUserFolderFallsBackToTheBareName) {
    TempDir dir;
    CurrentDirGuard cwd(dir.path());
    EasyParam params;
    params.ParseText("prog");
    const ConfigLocation loc = FindConfigFile(params, dir.path().c_str(), "tervix.cfg", "");
    EXPECT_EQ(loc.path, "tervix.cfg");
    EXPECT_FALSE(loc.exists);
}

TEST(CommandLine, EachArgumentIsOneItemAsTheSystemSplitIt) {
    const char* argv[] = {"ignored", "-usr=admin", "-autologin", "árvíz", "-db=Kis Bolt", "-pwd=titkos jelszo",
                          "két szó", "-note=\"idézet\""};
    EasyParam p;
    ParseCommandLine(p, "/opt/my programs/tervix", 8, argv);
    ASSERT_EQ(p.Count(), 8);
    EXPECT_STREQ(p.GetArg(0), "/opt/my programs/tervix");
    EXPECT_STREQ(p.GetValue("usr"), "admin");
    EXPECT_TRUE(p.HasFlag("autologin"));
    EXPECT_EQ(AnsiString(p.GetArg(2)), "árvíz"_a);  // the flag "autologin" is plain item 1
    EXPECT_STREQ(p.GetValue("db"), "Kis Bolt");
    EXPECT_STREQ(p.GetValue("pwd"), "titkos jelszo");
    EXPECT_EQ(AnsiString(p.GetArg(3)), "két szó"_a);
    EXPECT_EQ(AnsiString(p.GetValue("note")), "\"idézet\""_a);

    EasyParam none;
    ParseCommandLine(none, "/p", 1, argv);
    EXPECT_EQ(none.Count(), 1);
    EXPECT_STREQ(none.GetArg(0), "/p");
}

// The text handed to the core reads back into exactly the items of the argument list.
TEST(CommandLine, TheCoresTextGivesBackEveryArgumentWhole) {
    const std::vector<std::vector<const char*>> lists = {
        {"x", "-pwd=titkos jelszo", "-db=Kis Bolt"},
        {"x", "-note=\"idézet\" benne", "\"", "\"\"", "", "a\"\"b", "  két  szó  "},
        {"x", "-autologin", "/autologin", "sima", "-k=v=w"},
        {"x"},
    };
    for (const auto& list : lists) {
        EasyParam direct, fromText;
        ParseCommandLine(direct, "/opt/my \"programs\"/tervix", static_cast<int>(list.size()), list.data());
        const AnsiString text = CommandLineText("/opt/my \"programs\"/tervix", static_cast<int>(list.size()), list.data());
        ASSERT_TRUE(fromText.ParseText(text.c_str())) << text.c_str();
        ASSERT_EQ(fromText.Count(), direct.Count()) << text.c_str();
        for (int i = 0; i < direct.Count(); ++i) {
            EXPECT_STREQ(fromText.GetItem(i), direct.GetItem(i)) << text.c_str();
            EXPECT_EQ(fromText.Kind(i), direct.Kind(i)) << text.c_str();
        }
    }
    const char* argv[] = {"x", "-pwd=titkos jelszo", "-db=Kis Bolt"};
    EasyParam p;
    ASSERT_TRUE(p.ParseText(CommandLineText("/p", 3, argv).c_str()));
    EXPECT_EQ(p.Count(), 3) << "program path and two items";
    EXPECT_STREQ(p.GetValue("pwd"), "titkos jelszo");
    EXPECT_STREQ(p.GetValue("db"), "Kis Bolt");
}

TEST(CommandLine, NoPartOfAPasswordIsShown) {
    const char* argv[] = {"ignored", "-pwd=titkos jelszo", "/PWD=titkos", "-pwdx=latszik", "-db=Kis Bolt", "pwd=szo",
                          "-pwd="};
    EasyParam p;
    ParseCommandLine(p, "/p", 7, argv);
    const char* shown[] = {"/p", "-pwd=***", "/PWD=***", "-pwdx=latszik", "-db=Kis Bolt", "pwd=szo", "-pwd=***"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(ShownParameter(p, i), shown[i]) << i;
    for (int i = 0; i < p.Count(); ++i) EXPECT_EQ(ShownParameter(p, i).Pos("titkos"), 0) << i;
    EXPECT_EQ(ShownParameter(p, 7), "");
}

TEST(ConfigLookup, ProgramPathIsTheRunningExecutable) {
    const AnsiString path = ProgramPath(nullptr);
    EXPECT_EQ(path.SubString(1, 1), "/");
    EXPECT_NE(path.Pos("test_tervix_framework"), 0);
}

}  // namespace
