// The database check runner of the backup window against small stand-in tools (shell scripts)
// and against the check tool itself on a database made through the engine, and the report lines
// taken from a check's output.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/rdm/rdm.h"
#include "platform/sys/literal.h"
#include "tests/platform/sys/numbered_lines.h"
#include "tervix/modules/felugyelet/adatmentescheck.h"

namespace fs = std::filesystem;

namespace {

// Runs the database check through RunDbCheck and filters its output through DbCheckFindings. One
// group replaces the tool with a short shell script, to pin down the arguments, exit status,
// output and environment. The other builds a small database, damages it if the case says so, and
// runs the actual tool on it. Both work in temporary directories that are removed after each test.
struct ToolCase {
    const char* name;
    const char* script;   // the tool's body; $2 is the database path
    bool ok;
    const char* expected; // the whole output
};

class DbCheckRun : public ::testing::TestWithParam<ToolCase> {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes that run at the same time out of each
        // other's files.
        dir = fs::temp_directory_path() / ("tervix-check-" + std::to_string(getpid()));
        fs::create_directories(dir);
        tool = dir / "qzdbchk";
    }
    void TearDown() override { fs::remove_all(dir); }
    void writeTool(const std::string& body) {
        // The unnamed stream is closed at the end of this statement, so the script is complete on
        // disk before it is made executable and run.
        std::ofstream(tool) << "#!/bin/sh\n" << body << "\n";
        chmod(tool.c_str(), 0755);
    }
    fs::path dir, tool;
};

TEST_P(DbCheckRun, ResultAndOutput) {
    const ToolCase& c = GetParam();
    writeTool(c.script);
    AnsiString out;
    EXPECT_EQ(RunDbCheck(tool.string().c_str(), "/data/001/06/000/szamla", "/data", out), c.ok);
    EXPECT_EQ(std::string(out.c_str()), c.expected);
}

// The exit status alone decides the result: 0 gives true and 3 gives false, with the output kept
// either way. Both output streams arrive as one text in the order written. The environment case
// filters out PWD, SHLVL and _, which a shell may set by itself, leaving only CTBPATH, whose value
// is RunDbCheck's third argument.
INSTANTIATE_TEST_SUITE_P(
    Tools, DbCheckRun,
    ::testing::Values(ToolCase{"CleanExitsZero", "echo \"clean $1 $2\"", true, "clean -a /data/001/06/000/szamla\n"},
                      ToolCase{"ExitThreeFails", "echo findings; exit 3", false, "findings\n"},
                      ToolCase{"OutputAndErrorBothKept", "echo out; echo err >&2; echo out2", true, "out\nerr\nout2\n"},
                      ToolCase{"OnlyCtbpathInEnvironment", "env | grep -v '^PWD=' | grep -v '^SHLVL=' | grep -v '^_='", true,
                               "CTBPATH=/data\n"}),
    [](const ::testing::TestParamInfo<ToolCase>& i) { return std::string(i.param.name); });

// 5 000 bytes, each line different, arrive whole and in order.
TEST_F(DbCheckRun, LongOutputArrivesWhole) {
    // A plain test on the parameterized fixture has no parameter, so GetParam must not be called
    // here.
    const std::string expected = systest::NumberedLines();
    ASSERT_EQ(expected.size(), 5000u);
    writeTool(systest::kNumberedLinesCommand);
    AnsiString out;
    EXPECT_TRUE(RunDbCheck(tool.string().c_str(), "/x", "/data", out));
    EXPECT_EQ(std::string(out.c_str()), expected);
}

TEST_F(DbCheckRun, MissingProgramGivesTheReason) {
    AnsiString out;
    // SetUp creates only the directory, so this program does not exist. The call must return false
    // and put a reason in the output.
    EXPECT_FALSE(RunDbCheck((dir / "nothing").string().c_str(), "/x", "/data", out));
    EXPECT_FALSE(out.IsEmpty());
}

// Ends each line with a bar, so an empty list gives "" while a list of one empty line gives "|".
std::string Joined(const std::vector<AnsiString>& v) {
    std::string s;
    for (const AnsiString& a : v) s += std::string(a.c_str()) + "|";
    return s;
}

TEST(DbCheckFindings, OnlyStarLinesAndAtMostEleven) {
    // Of these lines only the last is a finding: "**" and "ab*" contain stars but are not kept.
    // The leading blanks stay and the carriage return goes.
    std::string out = "qzdbchk 1.0\r\n**\r\nab*\n  * key 1 missing\r\n";
    EXPECT_EQ(Joined(DbCheckFindings(out.c_str())), "  * key 1 missing|");
    std::string many;
    for (int i = 1; i <= 15; ++i) many += "  * fault " + std::to_string(i) + "\n";
    std::vector<AnsiString> lines = DbCheckFindings(many.c_str());
    // Fifteen faults give the first eleven plus one closing line saying there are more, twelve in
    // all.
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(std::string(lines[10].c_str()), "  * fault 11");
    EXPECT_TRUE(lines[11] == "és még további hibák is..."_a);
    // Exactly eleven faults fit, so no closing line is added.
    std::string eleven;
    for (int i = 1; i <= 11; ++i) eleven += "  * fault " + std::to_string(i) + "\n";
    EXPECT_EQ(DbCheckFindings(eleven.c_str()).size(), 11u);
}

// The check tool beside the program on a system database made through the engine: clean, then
// with a key entry deleted by the sqlite3 tool, the finding in the lines the window logs.
struct RealCase {
    const char* name;
    const char* damage;    // a statement of the sqlite3 tool; empty: none
    const char* finding;   // a text of the first finding; empty: clean
};

class DbCheckTool : public ::testing::TestWithParam<RealCase> {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("tervix-checktool-" + std::to_string(getpid()));
        // Clears what an earlier process with the same id may have left behind.
        fs::remove_all(root);
        fs::create_directories(root / "biltosys");
        base = (root / "biltosys" / "biltosys").string();
        // The schema describes a 40 byte record: the code in bytes 0 to 3 and the name in the 36
        // bytes from 4 on. The buffer filled below must keep to the same layout.
        std::ofstream(base + ".dbd") << "database biltosys\nrecord item 0 40\n  field 0 code long 0 4 unique\n"
                                        "  field 1 name char 4 36 key\nend\n";
        RDM_TASK t = nullptr;
        ASSERT_EQ(d_opentask(&t), S_OKAY);
        ASSERT_EQ(d_open(base.c_str(), "s", t), S_OKAY);
        for (int i = 1; i <= 20; ++i) {
            char rec[40] = {};
            std::memcpy(rec, &i, 4);
            std::snprintf(rec + 4, 36, "item %d", i);
            ASSERT_EQ(d_fillnew(10000, rec, t, 0), S_OKAY);
        }
        // Closed here so that the check tool, and sqlite3 before it, find the files no longer held
        // open by this process.
        d_close(t);
        d_closetask(t);
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
    std::string base;
};

TEST_P(DbCheckTool, ResultAndFindings) {
    const RealCase& c = GetParam();
    if (*c.damage) {
        // The statement stands in double quotes for the shell, so a damage text must not contain
        // double quotes, dollar signs or backticks.
        std::string cmd = "sqlite3 '" + base + ".db3' \"" + c.damage + "\"";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    AnsiString out;
    // The last two separators of the path are backslashes, and the check still has to reach the
    // files under the biltosys directory.
    bool ok = RunDbCheck(QZDBCHK_PROGRAM, (root.string() + "\\biltosys\\biltosys").c_str(), root.string().c_str(), out);
    std::vector<AnsiString> findings = DbCheckFindings(out);
    // An empty finding text means a clean database, so success is expected exactly when there is
    // none.
    EXPECT_EQ(ok, !*c.finding) << out.c_str();
    if (!*c.finding) {
        EXPECT_TRUE(findings.empty()) << out.c_str();
        return;
    }
    ASSERT_FALSE(findings.empty()) << out.c_str();
    EXPECT_NE(findings.front().str().find(c.finding), std::string::npos) << out.c_str();
}

// SetUp stores twenty records, so deleting the key entry with the highest address hits the last
// one, and the tool names record 0:20.
INSTANTIATE_TEST_SUITE_P(
    Databases, DbCheckTool,
    ::testing::Values(RealCase{"Clean", "", ""},
                      RealCase{"KeyEntryDeleted", "DELETE FROM k_0_1 WHERE dba = (SELECT max(dba) FROM k_0_1)",
                               "key item.name: record 0:20 has no entry"}),
    [](const ::testing::TestParamInfo<RealCase>& i) { return std::string(i.param.name); });

}  // namespace
