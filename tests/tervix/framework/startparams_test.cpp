/*
 * Tests how the program finds its main configuration file, turns its arguments into EasyParam
 * items and hides a password given among them. The lookup tests fill a temporary folder, make it
 * the current one and compare the path and the exists flag from FindConfigFile. The command line
 * tests check ParseCommandLine directly and against CommandLineText, whose text must parse back
 * into the same items. The last part runs a real child program over two pipes, because what other
 * processes see of its argument list has to be read from outside while it is alive.
 */
#include "tervix/framework/startparams.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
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

// The search starts again from the front after each replacement, so root must not contain "@"
// itself, or the loop would not end.
std::string Expand(std::string s, const std::string& root) {
    for (size_t p; (p = s.find('@')) != std::string::npos;) s.replace(p, 1, root);
    return s;
}

TEST(ConfigLookup, WhereTheMainConfigurationFileIsFound) {
    // The rows fix the order of search: -cfgdir, then cfg/ below the current folder, the current
    // folder itself, and the user folder. A -cfgdir that leads nowhere is final: "@/nope" comes
    // back with exists false although cfg/tervix.cfg is there. A relative one counts from the
    // program's folder, not from the current one.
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
        // Expected paths such as "cfg/tervix.cfg" are relative and count from this folder.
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
    // The path passed in takes the place of argv[0], so the 8 entries give 8 items, and its blank
    // must not split it.
    ParseCommandLine(p, "/opt/my programs/tervix", 8, argv);
    ASSERT_EQ(p.Count(), 8);
    // GetArg counts the program, flags and plain items but passes over name=value items: 0 is the
    // program, 1 "autologin", 2 "árvíz", 3 "két szó".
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
    // The second list gathers what quoting could break: a lone quote, an empty argument, doubled
    // quotes, and blanks at the ends or in a row. The program path used below has quotes too.
    const std::vector<std::vector<const char*>> lists = {
        {"x", "-pwd=titkos jelszo", "-db=Kis Bolt"},
        {"x", "-note=\"idézet\" benne", "\"", "\"\"", "", "a\"\"b", "  két  szó  "},
        {"x", "-autologin", "/autologin", "sima", "-k=v=w"},
        {"x"},
    };
    for (const auto& list : lists) {
        // The items in direct come straight from the array and serve as the reference. Kind is
        // compared as well, since an item could come back with the right text but as another kind.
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
    // Only the name pwd behind a dash or slash is masked, in small letters or capitals; -pwdx and
    // the bare pwd=szo stay readable. The three stars do not depend on the password, so neither
    // its length nor its being empty shows.
    const char* shown[] = {"/p", "-pwd=***", "/PWD=***", "-pwdx=latszik", "-db=Kis Bolt", "pwd=szo", "-pwd=***"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(ShownParameter(p, i), shown[i]) << i;
    for (int i = 0; i < p.Count(); ++i) EXPECT_EQ(ShownParameter(p, i).Pos("titkos"), 0) << i;
    // Index 7 is one past the last item and gives an empty text.
    EXPECT_EQ(ShownParameter(p, 7), "");
}

TEST(ConfigLookup, ProgramPathIsTheRunningExecutable) {
    // No path is handed in, so the result has to be found at run time: it must be absolute and
    // name this test program.
    const AnsiString path = ProgramPath(nullptr);
    EXPECT_EQ(path.SubString(1, 1), "/");
    EXPECT_NE(path.Pos("test_tervix_framework"), 0);
}

}  // namespace

namespace {

// A program started with password arguments: what it parsed and what its argument list shows,
// to itself and to a reader from outside (/proc/<pid>/cmdline, as ps and every local user see it).
struct ChildView {
    // The first three come from lines the child prints, the last from the parent's own look into
    // /proc. They stay empty if the child cannot be started.
    std::string parsed, forCore, ownCmdline, seenFromOutside;
};

// Starts PWD_CHILD_PROGRAM with args and reads its output until it ends, holding its input open
// until its argument list has been looked at. If a pipe or the start fails, the empty view makes
// the caller's comparisons of the argument list fail.
ChildView RunPasswordChild(const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>(PWD_CHILD_PROGRAM)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // posix_spawn finds the end of the list by this null pointer.
    argv.push_back(nullptr);
    int toChild[2], fromChild[2];
    ChildView view;
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) return view;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    // The child keeps just descriptors 0 and 1 of the pipes. With its own copy of toChild[1] open,
    // it would never see the end of its input.
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, PWD_CHILD_PROGRAM, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its copies of the child's ends; while fromChild[1] stayed open here, fgets
    // would never reach the end of the output.
    close(toChild[0]);
    close(fromChild[1]);
    if (spawned != 0) {
        close(toChild[1]);
        close(fromChild[0]);
        return view;
    }
    FILE* out = fdopen(fromChild[0], "r");
    char line[4096];
    // A line longer than 4095 characters would arrive in pieces, and only the first piece would
    // carry its key.
    while (out && std::fgets(line, sizeof line, out)) {
        std::string l(line);
        if (!l.empty() && l.back() == '\n') l.pop_back();
        if (l == "ready") {
            // The child has parsed its arguments and waits: read its argument list from outside.
            std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
            view.seenFromOutside.assign(std::istreambuf_iterator<char>(in), {});
            for (char& c : view.seenFromOutside)
                if (c == '\0') c = '|';
            // This close is the go-ahead: nothing is written to the pipe, so the child gets end of
            // file. The -1 tells the code after the loop that it is done.
            close(toChild[1]);
            toChild[1] = -1;
        } else if (l.rfind("pwd=", 0) == 0) {
            view.parsed = l.substr(4);
        } else if (l.rfind("core=", 0) == 0) {
            view.forCore = l.substr(5);
        } else if (l.rfind("cmdline=", 0) == 0) {
            view.ownCmdline = l.substr(8);
        }
    }
    if (out) fclose(out);
    // If no "ready" came, the pipe is still open here. It must be closed before waitpid, or a
    // child waiting for input and this process would wait for each other.
    if (toChild[1] >= 0) close(toChild[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    return view;
}

struct PasswordArgumentCase {
    const char* name;
    std::vector<std::string> args;
    std::string password;  // as parsed (UTF-8)
    std::string shown;     // the argument list after parsing, without the program, "|" after each
};

// GoogleTest finds this function through the type's namespace and prints the case name instead of
// raw bytes.
void PrintTo(const PasswordArgumentCase& c, std::ostream* os) { *os << c.name; }

class PasswordArgument : public ::testing::TestWithParam<PasswordArgumentCase> {};

// The password is replaced by one x per byte, so the list keeps its length: "titkos" gives 6,
// while "jelszó két" gives 12 for its 10 characters, as ó and é take two bytes each in UTF-8. An
// empty password leaves "-pwd=" unchanged.
const PasswordArgumentCase kPasswordArguments[] = {
    {"DashPwdAmongOthers", {"-usr=admin", "-pwd=titkos", "-db=1", "-autologin"}, "titkos",
     "-usr=admin|-pwd=xxxxxx|-db=1|-autologin|"},
    {"SlashInCapitalsLast", {"-usr=admin", "/PWD=Titkos99"}, "Titkos99", "-usr=admin|/PWD=xxxxxxxx|"},
    {"AccentedWithBlank", {"-pwd=jelszó két"}, "jelszó két", "-pwd=xxxxxxxxxxxx|"},
    {"SimilarArgumentsStay", {"-pwdx=latszik", "pwd=szo", "-pwd=titkos", "-pwd"}, "titkos",
     "-pwdx=latszik|pwd=szo|-pwd=xxxxxx|-pwd|"},
    {"EmptyPassword", {"-pwd=", "-usr=admin"}, "", "-pwd=|-usr=admin|"},
};

}  // namespace

TEST_P(PasswordArgument, IsParsedAndThenGoneFromTheArgumentList) {
    const PasswordArgumentCase& c = GetParam();
    const ChildView view = RunPasswordChild(c.args);
    EXPECT_EQ(view.parsed, c.password);
    EXPECT_EQ(view.forCore, c.password);
    const std::string program = std::string(PWD_CHILD_PROGRAM) + "|";
    EXPECT_EQ(view.ownCmdline, program + c.shown);
    EXPECT_EQ(view.seenFromOutside, program + c.shown);
    // Searching for an empty text succeeds at position 0, so the check would fail for the empty
    // password.
    if (!c.password.empty()) {
        EXPECT_EQ(view.seenFromOutside.find(c.password), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PasswordArgument, ::testing::ValuesIn(kPasswordArguments),
                         [](const ::testing::TestParamInfo<PasswordArgumentCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // needs distinct names, so the name column must keep to that.
                             return std::string(info.param.name);
                         });
