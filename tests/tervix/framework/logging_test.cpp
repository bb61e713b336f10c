/*
 * Checks how log lines travel through LogGroup objects. A line is started with Begin, streamed
 * into a buffer and sent out by Flush; a group with a parent passes this up the chain, so the
 * root's buffer and target do the work. The tests catch the output in local string streams or by
 * capturing standard output. GetModKitLog and FrameworkLogChannel return the same object on each
 * call, so the tests that set a target on them detach it again before their stream goes away.
 */
#include "tervix/framework/services/logging.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Writes one line in the full order of calls: the level check first, then Enter and Leave around
// the steps from Begin to Flush. It asks for level 1, so a group with a higher threshold writes
// nothing.
void WriteLine(LogGroup& g, const std::string& text) {
    if (!g.IsEnabled(1)) return;
    g.Enter();
    g.Begin();
    g.Stream() << text;
    g.Flush();
    g.Leave();
}

// A level passes when the group is enabled and the level is at least the threshold: threshold 3
// drops level 2, and a disabled group drops even level 9 over threshold 0.
TEST(LogGroup, ThresholdDecidesWhichLevelsAreWritten) {
    const struct {
        bool enabled;
        int threshold;
        int level;
        bool expected;
    } cases[] = {
        {true, 1, 0, false}, {true, 1, 1, true}, {true, 1, 5, true},
        {true, 3, 2, false}, {false, 1, 1, false}, {false, 0, 9, false},
    };
    for (const auto& c : cases) {
        LogGroup g(c.enabled, c.threshold, "g");
        EXPECT_EQ(g.IsEnabled(c.level), c.expected) << c.enabled << " " << c.threshold << " " << c.level;
    }
}

TEST(LogGroup, LinesGoToTheTargetWithALineEnd) {
    std::ostringstream out;
    LogGroup g(true, 1, "Framekit");
    g.SetTarget(&out);
    WriteLine(g, "first");
    WriteLine(g, "second");
    EXPECT_EQ(out.str(), "first\nsecond\n");
}

TEST(LogGroup, ChildWritesThroughItsParentOnly) {
    std::ostringstream parentOut, childOut;
    LogGroup parent(true, 1, "ModKit");
    LogGroup child(true, 1, "module");
    parent.SetTarget(&parentOut);
    // The child gets a target of its own to show that it stays unused while a parent is set.
    child.SetTarget(&childOut);
    child.SetParent(&parent);

    child.Begin();
    child.Stream() << "from child";
    EXPECT_EQ(parent.Text(), "from child");  // the parent's buffer holds the line
    child.Flush();
    EXPECT_EQ(parentOut.str(), "from child\n");
    EXPECT_EQ(childOut.str(), "");
}

TEST(LogGroup, ChainRoutesToTheRoot) {
    std::ostringstream rootOut;
    LogGroup root(true, 1, "root"), middle(true, 1, "middle"), leaf(true, 1, "leaf");
    root.SetTarget(&rootOut);
    middle.SetParent(&root);
    leaf.SetParent(&middle);
    WriteLine(leaf, "deep");
    EXPECT_EQ(rootOut.str(), "deep\n");
}

TEST(LogGroup, DisabledGroupsSwallowLines) {
    std::ostringstream out;
    LogGroup parent(false, 1, "off");
    LogGroup child(true, 1, "on");
    parent.SetTarget(&out);
    child.SetParent(&parent);
    WriteLine(child, "lost");
    EXPECT_EQ(out.str(), "");

    LogGroup enabledParent(true, 1, "on");
    LogGroup disabledChild(false, 1, "off");
    enabledParent.SetTarget(&out);
    disabledChild.SetParent(&enabledParent);
    // This skips the level check that WriteLine makes, so the group itself has to hold the line
    // back.
    disabledChild.Begin();
    disabledChild.Stream() << "not flushed";
    disabledChild.Flush();
    EXPECT_EQ(out.str(), "");
}

TEST(LogGroup, FlushWithoutBeginRepeatsTheLineAndBeginEmptiesIt) {
    std::ostringstream out;
    LogGroup g(true, 1, "g");
    g.SetTarget(&out);
    g.Begin();
    g.Stream() << "twice";
    g.Flush();
    // Flush leaves the buffer filled, so this writes "twice" again; after the next Begin only the
    // line end is left to write.
    g.Flush();
    g.Begin();
    g.Flush();
    EXPECT_EQ(out.str(), "twice\ntwice\n\n");
}

TEST(LogGroup, DetachedModKitWritesToStandardOutput) {
    std::ostringstream out;
    LogGroup& modkit = GetModKitLog();
    EXPECT_EQ(modkit.Name(), "ModKit");
    EXPECT_EQ(&modkit, &GetModKitLog());
    modkit.SetTarget(&out);
    WriteLine(modkit, "to file \xE1");
    // Detach clears both target and parent, and from here on lines go to standard output.
    modkit.Detach();
    testing::internal::CaptureStdout();
    WriteLine(modkit, "to console \xE1");
    // the console gets UTF-8, a log file keeps the CP1250 bytes
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "to console \xC3\xA1\n");
    EXPECT_EQ(out.str(), "to file \xE1\n");
    EXPECT_EQ(modkit.Target(), nullptr);
    EXPECT_EQ(modkit.Parent(), nullptr);
}

TEST(LogGroup, ParentThatWouldMakeACycleIsRefused) {
    std::ostringstream out;
    LogGroup root(true, 1, "root"), middle(true, 1, "middle"), leaf(true, 1, "leaf");
    root.SetTarget(&out);
    ASSERT_TRUE(middle.SetParent(&root));
    ASSERT_TRUE(leaf.SetParent(&middle));
    // Each pair would close a loop: a group under itself, or a group under its own descendant, one
    // step down (root under middle) or two (root under leaf). Lines in a loop would have no root
    // to end at.
    struct {
        LogGroup* group;
        LogGroup* parent;
    } cycles[] = {{&root, &root}, {&root, &middle}, {&root, &leaf}, {&middle, &leaf}, {&leaf, &leaf}};
    for (const auto& c : cycles) {
        // A refused call must leave the old link in place, including the null parent of root.
        LogGroup* before = c.group->Parent();
        EXPECT_FALSE(c.group->SetParent(c.parent)) << c.group->Name() << " under " << c.parent->Name();
        EXPECT_EQ(c.group->Parent(), before) << c.group->Name();
    }
    // the chain still ends at its root: a line written at the leaf arrives once
    WriteLine(leaf, "still routed");
    EXPECT_EQ(out.str(), "still routed\n");
    // a new parent outside the chain and clearing are accepted
    LogGroup other(true, 1, "other");
    EXPECT_TRUE(leaf.SetParent(&other));
    EXPECT_TRUE(leaf.SetParent(nullptr));
    EXPECT_TRUE(root.SetParent(&other));
}

TEST(ProgramWideGroups, ModuleGroupRoutedIntoTheProgramLog) {
    std::ostringstream out;
    LogGroup& core = FrameworkLogChannel();
    LogGroup& modkit = GetModKitLog();
    EXPECT_EQ(&core, &FrameworkLogChannel());
    core.SetTarget(&out);
    ASSERT_TRUE(modkit.SetParent(&core));
    // the program log takes lines from level 1 on; level 0 is below its threshold
    EXPECT_FALSE(modkit.IsEnabled(0));
    ASSERT_TRUE(modkit.IsEnabled(1));
    WriteLine(modkit, "modul indul");
    EXPECT_FALSE(core.SetParent(&modkit));
    // Both groups are shared with other tests while the stream is local, so they must let go of it
    // before it is destroyed.
    modkit.Detach();
    core.Detach();
    EXPECT_EQ(out.str(), "modul indul\n");
}

TEST(DefaultMessageMachine, WritesTextsAsUtf8WithoutLineEnd) {
    testing::internal::CaptureStdout();
    // The two calls come out as one text, with nothing added for the 'E'.
    GetDefaultMessageMachine().Message('E', "Hiba");
    GetDefaultMessageMachine().MessageText(" és más"_a);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Hiba és más");  // this source file is UTF-8
}

}  // namespace
