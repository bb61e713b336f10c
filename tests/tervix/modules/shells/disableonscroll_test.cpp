// The scroll-handler guard over a dataset with both, one or no scroll handlers: none runs inside
// the scope, and exactly those that were set come back.
#include <gtest/gtest.h>

#include "tervix/db/datasets/work/nevcds.h"
#include "vclkit/Datasetguards.h"

namespace {

// The two flags say which handlers are set before the guard and also serve as the expected state
// after it.
struct ScrollCase {
    const char* name;
    bool after, before;
};

class DisableOnScrollTest : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(DisableOnScrollTest, PutsBackExactlyTheHandlersThatWereSet) {
    const ScrollCase c = GetParam();
    TNevCDS ds(nullptr);
    ds.CreateDataSet();
    // The rows are added before the handlers are assigned, so the scrolling done by Append and
    // Post is not counted.
    for (int i = 1; i <= 3; ++i) {
        ds.Append();
        ds.FieldByName("kod")->SetAsInteger(i);
        ds.Post();
    }
    int afters = 0, befores = 0;
    if (c.after) ds.AfterScroll = [&](TDataSet*) { ++afters; };
    if (c.before) ds.BeforeScroll = [&](TDataSet*) { ++befores; };
    {
        // The inner block matters: the handlers come back when the guard is destroyed at its end,
        // before the checks that follow.
        DisableOnScroll guard(&ds);
        EXPECT_FALSE(ds.AfterScroll);
        EXPECT_FALSE(ds.BeforeScroll);
        ds.First();
        ds.Next();
        ds.Last();
    }
    EXPECT_EQ(afters, 0);
    EXPECT_EQ(befores, 0);
    EXPECT_EQ(static_cast<bool>(ds.AfterScroll), c.after);
    EXPECT_EQ(static_cast<bool>(ds.BeforeScroll), c.before);
    // The guarded block left the cursor on row 3, so First really moves and fires whatever handler
    // was put back.
    ds.First();
    EXPECT_EQ(afters > 0, c.after);
    EXPECT_EQ(befores > 0, c.before);
}

// The case name becomes the suffix of the test name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Handlers, DisableOnScrollTest,
                         ::testing::Values(ScrollCase{"both", true, true}, ScrollCase{"afterOnly", true, false},
                                           ScrollCase{"beforeOnly", false, true}, ScrollCase{"none", false, false}),
                         [](const ::testing::TestParamInfo<ScrollCase>& info) { return std::string(info.param.name); });

}  // namespace
