// Running a program with its output captured: exit codes, output and error text in one stream,
// a long output whole, the child's environment, a program that cannot be started.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/sys/numbered_lines.h"
#include "platform/sys/process.h"

namespace {

struct RunCase {
    const char* name;
    std::vector<std::string> argv;
    std::vector<std::string> environment;
    int exitCode;
    const char* output;   // the whole output
};

class RunCaptured : public ::testing::TestWithParam<RunCase> {};

TEST_P(RunCaptured, ExitCodeAndOutput) {
    const RunCase& c = GetParam();
    std::string out;
    EXPECT_EQ(sys::RunCaptured(c.argv, c.environment, &out), c.exitCode);
    EXPECT_EQ(out, c.output);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, RunCaptured,
    ::testing::Values(
        RunCase{"ExitZero", {"/bin/sh", "-c", "echo clean"}, {}, 0, "clean\n"},
        RunCase{"ExitThree", {"/bin/sh", "-c", "echo findings; exit 3"}, {}, 3, "findings\n"},
        RunCase{"OutputAndErrorInOrder", {"/bin/sh", "-c", "echo out; echo err >&2; echo out2"}, {}, 0,
                "out\nerr\nout2\n"},
        // The arguments reach the program as they stand: no shell splits or expands them.
        RunCase{"ArgumentsAsTheyStand", {"/bin/echo", "a b", "$HOME", "*;x"}, {}, 0, "a b $HOME *;x\n"},
        RunCase{"OnlyTheGivenEnvironment", {"/usr/bin/env"}, {"CTBPATH=/adat/x y"}, 0, "CTBPATH=/adat/x y\n"},
        RunCase{"NoInput", {"/bin/cat"}, {}, 0, ""}),
    [](const ::testing::TestParamInfo<RunCase>& i) { return std::string(i.param.name); });

// 5 000 bytes, every line different, arrive whole and in order: no piece lost or repeated.
TEST(RunCapturedOutput, LongOutputArrivesWhole) {
    const std::string expected = systest::NumberedLines();
    ASSERT_EQ(expected.size(), 5000u);
    std::string out;
    EXPECT_EQ(sys::RunCaptured({"/bin/sh", "-c", systest::kNumberedLinesCommand}, {}, &out), 0);
    EXPECT_EQ(out, expected);
}

TEST(RunCapturedOutput, OutputMayBeLeftOut) {
    EXPECT_EQ(sys::RunCaptured({"/bin/sh", "-c", "echo x; exit 4"}, {}, nullptr), 4);
}

TEST(RunCapturedOutput, MissingProgramGivesMinusOneAndTheReason) {
    std::string out = "earlier";
    EXPECT_EQ(sys::RunCaptured({"/nonexistent/qzdbchk", "-a", "x"}, {}, &out), -1);
    EXPECT_EQ(out, "No such file or directory");
}

TEST(RunCapturedOutput, KilledProgramGivesMinusOne) {
    std::string out;
    EXPECT_EQ(sys::RunCaptured({"/bin/sh", "-c", "kill -9 $$"}, {}, &out), -1);
    EXPECT_FALSE(out.empty());
}

}  // namespace
