// The row selector (moves, binding, a move that fails) and the dataset scope guards (how often
// each disables and enables the controls of its datasets).
#include <gtest/gtest.h>

#include "kittestutil.h"
#include "platform/vcl/extctrls.h"
#include "vclkit/Datasetguards.h"
#include "vclkit/Qzdbedit.h"
#include "vclkit/Qzdbgrid.h"
#include "vclkit/Rowselector.h"

namespace {

// Checks two things against small in-memory datasets: rows moving between a source and a target
// through RowSelector, and the scope guards that disable and re-enable dataset controls or hold
// back an exit event. MakeRows builds a dataset with codes and derived names and leaves the cursor
// on the first row; Codes reads the codes back in dataset order. The guard tests measure their
// effect with Depth, which reads the disabling count and restores it. Each test compares the state
// inside a guard's scope with the state after it. A short last test covers the holder that copies
// a reconcile error.
void MakeRows(TClientDataSet& ds, std::initializer_list<int> codes, bool uniqueCode = false, bool extra = false) {
    ds.FieldDefs()->Add("kod", ftInteger);
    ds.FieldDefs()->Add("nev", ftString, 20);
    if (extra) ds.FieldDefs()->Add("csak_itt", ftString, 5);
    if (uniqueCode) ds.IndexDefs()->Add("ix_kod", "kod", ixUnique);
    ds.CreateDataSet();
    for (int c : codes) ds.AppendRecord({Variant(c), Variant(AnsiString("n") + AnsiString(c))});
    ds.First();
}

// Walks the cursor to the end and leaves it there, so a caller that needs a certain row afterwards
// must position the dataset again.
std::vector<int> Codes(TClientDataSet& ds) {
    std::vector<int> out;
    for (ds.First(); !ds.Eof(); ds.Next()) out.push_back(ds.FieldByName("kod")->AsInteger());
    return out;
}

// KitInit is a base class, so it is constructed before the form and the datasets and destroyed
// after them.
class SelectorTest : public ::testing::Test, protected KitInit {
protected:
    TForm form{nullptr};
    TClientDataSet source{nullptr}, target{nullptr};
};

TEST_F(SelectorTest, MovesRowsBothWays) {
    MakeRows(source, {1, 2, 3});
    MakeRows(target, {}, false, true);
    RowSelector sel;
    sel.init(&source, &target, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    source.Locate("kod", Variant(2));
    sel.Move(RowSelector::moveToTarget);
    EXPECT_EQ(Codes(source), (std::vector<int>{1, 3}));
    EXPECT_EQ(Codes(target), (std::vector<int>{2}));
    target.First();
    EXPECT_EQ(target.FieldByName("nev")->AsString(), "n2");
    EXPECT_TRUE(target.FieldByName("csak_itt")->IsNull()) << "a field without a counterpart stays as Append left it";
    sel.Move(RowSelector::moveAllToTarget);
    EXPECT_EQ(Codes(source), std::vector<int>{});
    // Row 2 went first, then 1 and 3 followed. The source stood at its end after Codes, so moving
    // all rows must start from the first one, not from the cursor.
    EXPECT_EQ(Codes(target), (std::vector<int>{2, 1, 3}));
    sel.Move(RowSelector::moveToTarget);  // an empty source: nothing happens
    EXPECT_EQ(target.RecordCount(), 3);
    sel.Move(RowSelector::moveAllToSource);
    // The rows come back in the target's order, 2, 1, 3; nothing sorts them by code.
    EXPECT_EQ(Codes(source), (std::vector<int>{2, 1, 3}));
    sel.Move(static_cast<RowSelector::Movements>(9));
    EXPECT_EQ(source.RecordCount(), 3);
}

TEST_F(SelectorTest, BindsButtonsAndGridsOnlyWithBothDatasets) {
    MakeRows(source, {1, 2});
    MakeRows(target, {});
    auto* add = new TButton(&form);
    auto* remove = new TBitBtn(&form);
    auto* panel = new TPanel(&form);
    auto* grid = new TQzDBGrid(&form);
    RowSelector sel;
    sel.init(&source, nullptr, add, remove, nullptr, nullptr, grid, panel);
    sel.Bind();
    EXPECT_FALSE(add->OnClick) << "one dataset missing: nothing is bound";
    // The selector reads the dataset at Bind, so filling in the missing one and binding again is
    // enough.
    sel.targetDataSet = &target;
    sel.Bind();
    EXPECT_TRUE(add->OnClick);
    EXPECT_TRUE(remove->OnClick);
    EXPECT_TRUE(grid->OnDblClick);
    // MakeRows left the source on code 1, so that is the row the click moves.
    add->Click();
    EXPECT_EQ(Codes(target), std::vector<int>{1});
    grid->OnDblClick(grid);
    EXPECT_EQ(Codes(target), (std::vector<int>{1, 2}));
    remove->Click();
    // Codes left the target at its end, so the check is on the number of rows that came back, not
    // on which row it was.
    EXPECT_EQ(source.RecordCount(), 1);
}

TEST_F(SelectorTest, AFailedMoveLeavesBothDatasetsControlsEnabledAndNoHalfRow) {
    MakeRows(source, {1, 2});
    // The unique index on the code already holds 1, so copying the source's first row must fail
    // when it is posted.
    MakeRows(target, {1}, true);
    auto* add = new TButton(&form);
    RowSelector sel;
    sel.init(&source, &target, add, nullptr, nullptr, nullptr, nullptr, nullptr);
    source.First();
    // the target refuses a second row with code 1
    EXPECT_THROW(sel.OnMove(add), EDBClient);
    EXPECT_FALSE(source.ControlsDisabled());
    EXPECT_FALSE(target.ControlsDisabled());
    // A failed post leaves a dataset in insert state unless the insert is cancelled, so browse
    // state shows that the move cancelled it.
    EXPECT_EQ(target.State(), dsBrowse) << "the refused copy is not left in the target";
    EXPECT_EQ(Codes(source), (std::vector<int>{1, 2})) << "the row stays where it was";
    EXPECT_EQ(Codes(target), std::vector<int>{1});
}

// ---- guards ----

class GuardTest : public ::testing::Test, protected KitInit {
protected:
    void SetUp() override {
        for (TClientDataSet* ds : {&a, &b, &c}) MakeRows(*ds, {1, 2});
    }
    // How many times the controls are disabled now (the counted disabling).
    static int Depth(TDataSet& ds) {
        int n = 0;
        // Enables until nothing is disabled, counting the steps, then disables as often again.
        // With a count of 2 the loop runs twice and two DisableControls calls restore it; in
        // between the controls are briefly enabled.
        while (ds.ControlsDisabled()) {
            ds.EnableControls();
            ++n;
        }
        for (int i = 0; i < n; ++i) ds.DisableControls();
        return n;
    }
    TClientDataSet a{nullptr}, b{nullptr}, c{nullptr};
};

TEST_F(GuardTest, EnableControlsGuardCounts) {
    {
        EnableControlsGuard g(&a, true);
        EXPECT_EQ(Depth(a), 1);
        g.EnableControls();
        g.EnableControls();
        EXPECT_EQ(Depth(a), 0) << "enabled once only";
        g.DisableControls();
        g.DisableControls();
        EXPECT_EQ(Depth(a), 1);
        // Moving the guard to another dataset must enable the old one and disable the new one, so
        // the count goes from a to b.
        g.reset(&b);
        EXPECT_EQ(Depth(a), 0);
        EXPECT_EQ(Depth(b), 1);
        g.reset(nullptr);
        EXPECT_EQ(Depth(b), 0);
    }
    EXPECT_EQ(Depth(a) + Depth(b), 0);
    {
        EnableControlsGuard g(&a, true);
        g.release();
    }
    EXPECT_EQ(Depth(a), 1) << "after release nothing is enabled";
    // The released guard left its disabling behind, so the test undoes it by hand before the next
    // case.
    a.EnableControls();
    {
        EnableControlsGuard idle(nullptr, true);
    }
    a.DisableControls();
    {
        EnableControlsGuard g(&a, false);  // does not disable, enables at the end
        EXPECT_EQ(Depth(a), 1);
    }
    EXPECT_EQ(Depth(a), 0);
    try {
        EnableControlsGuard g(&a, true);
        throw std::runtime_error("x");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(Depth(a), 0) << "an exception leaving the scope enables too";
}

TEST_F(GuardTest, ListGuardsCount) {
    {
        EnableControlsGuards g(&a, &b, static_cast<TDataSet*>(nullptr));
        EXPECT_EQ(Depth(a) + Depth(b), 2);
        g.EnableControls();
        g.EnableControls();
        EXPECT_EQ(Depth(a) + Depth(b), 0);
        g.DisableControls();
    }
    EXPECT_EQ(Depth(a) + Depth(b), 0);
    {
        EmptyDisableCds g(&a, &b, static_cast<TClientDataSet*>(nullptr));
        EXPECT_EQ(a.RecordCount() + b.RecordCount(), 0);
        // Two in total means one disabling for each dataset; the null pointer is passed over.
        EXPECT_EQ(Depth(a) + Depth(b), 2);
        g.add(&c, static_cast<TClientDataSet*>(nullptr));
        EXPECT_EQ(c.RecordCount(), 0);
        EXPECT_EQ(Depth(c), 1);
    }
    EXPECT_EQ(Depth(a) + Depth(b) + Depth(c), 0);
    {
        EmptyDisableCds g(&a, static_cast<TClientDataSet*>(nullptr));
        g.release();
    }
    EXPECT_EQ(Depth(a), 1);
}

TEST_F(GuardTest, EditExitEventHeldBack) {
    TForm form(nullptr);
    auto* edit = new TQzDBEdit(&form);
    int exits = 0;
    // The cast reaches the event of the base class, which the typed edit hides with an OnExit of
    // its own. The guard acts on the base event.
    static_cast<TWinControl*>(edit)->OnExit = [&](TObject*) { ++exits; };
    edit->OnExit = [](TObject*) {};  // the typed edit's own event is another one
    {
        DisableDBEditOnExit g(edit);
        EXPECT_FALSE(static_cast<TWinControl*>(edit)->OnExit);
        EXPECT_TRUE(edit->OnExit);
    }
    EXPECT_TRUE(static_cast<TWinControl*>(edit)->OnExit);
    {
        DisableDBEditOnExit g(edit);
        g.release();
    }
    EXPECT_FALSE(static_cast<TWinControl*>(edit)->OnExit) << "after release nothing is put back";
    {
        DisableDBEditOnExit g(edit);  // no exit event: nothing to put back
    }
    EXPECT_FALSE(static_cast<TWinControl*>(edit)->OnExit);
    (void)exits;
}

TEST(ReconcileErrorHolder, KeepsACopy) {
    ReconcileError r;
    EXPECT_TRUE(r.clean());
    r.set(EReconcileError("Hiba", "szamla", 7, 3), ukInsert);
    EXPECT_FALSE(r.clean());
    ReconcileError copy(r);
    EXPECT_EQ(copy.kind, ukInsert);
    ASSERT_TRUE(copy.error);
    // Different addresses prove that copying the holder duplicates the error object, so neither
    // holder depends on the other's lifetime.
    EXPECT_NE(copy.error.get(), r.error.get());
    EXPECT_EQ(copy.error->Message, "Hiba");
    EXPECT_EQ(copy.error->Context, "szamla");
    EXPECT_EQ(copy.error->ErrorCode, 7);
    EXPECT_EQ(copy.error->PreviousError, 3);
    r.clear();
    EXPECT_TRUE(r.clean());
    // The clean state is kept apart from the stored error: after clear the pointer is still set,
    // so ask clean() and do not test the pointer.
    EXPECT_TRUE(r.error) << "clear keeps the copy";
}

}  // namespace
