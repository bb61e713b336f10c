// Reading another row than the current one (SetDisplayRecNo), as grids draw their rows: every
// row of the view in order, under a filter, a range and an edit, with calculated fields, without
// moving the cursor or raising a scroll event.
#include <gtest/gtest.h>

#include "dataset_fixture.h"

namespace {

// The "raktarkod" values the rows 1..RecordCount show, read without moving.
std::string Shown(TDataSet& ds) {
    std::string out;
    for (int r = 1; ds.SetDisplayRecNo(r); ++r) {
        if (!out.empty()) out += ",";
        out += std::to_string(ds.FieldByName("raktarkod")->AsInteger());
        EXPECT_EQ(ds.RecNo(), r) << "the shown row answers RecNo";
    }
    ds.SetDisplayRecNo(0);
    return out;
}

TEST(DisplayRow, ShowsEveryRowOfTheViewWithoutMoving) {
    auto ds = MakeWarehouses();
    int scrolls = 0;
    ds->AfterScroll = [&](TDataSet*) { ++scrolls; };
    ds->SetRecNo(2);
    scrolls = 0;
    const int current = ds->FieldByName("raktarkod")->AsInteger();

    EXPECT_EQ(Shown(*ds), "1,2,3,40960,50000");
    ds->SetRecNo(2);
    scrolls = 0;
    EXPECT_FALSE(ds->SetDisplayRecNo(6)) << "beyond the view: the current row again";
    EXPECT_EQ(ds->FieldByName("raktarkod")->AsInteger(), current);

    ds->SetFilter("raktarkod > 2");
    ds->SetFiltered(true);
    scrolls = 0;
    EXPECT_EQ(Shown(*ds), "3,40960,50000");
    // a filtered view asked for its rows backwards and forwards alike
    ASSERT_TRUE(ds->SetDisplayRecNo(3));
    EXPECT_EQ(ds->FieldByName("raktarkod")->AsInteger(), 50000);
    ASSERT_TRUE(ds->SetDisplayRecNo(1));
    EXPECT_EQ(ds->FieldByName("raktarkod")->AsInteger(), 3);
    ds->SetDisplayRecNo(0);
    EXPECT_EQ(scrolls, 0) << "showing rows never scrolls";
}

TEST(DisplayRow, TheEditedRowShowsItsBufferAndOthersTheirStoredValues) {
    auto ds = MakeWarehouses();
    ds->SetRecNo(1);
    ds->Edit();
    ds->FieldByName("ertek")->SetAsFloat(99);
    ASSERT_TRUE(ds->SetDisplayRecNo(1));
    EXPECT_DOUBLE_EQ(ds->FieldByName("ertek")->AsFloat(), 99) << "the edit buffer";
    ASSERT_TRUE(ds->SetDisplayRecNo(2));
    EXPECT_EQ(ds->FieldByName("raktarkod")->AsInteger(), 2);
    ds->SetDisplayRecNo(0);
    EXPECT_DOUBLE_EQ(ds->FieldByName("ertek")->AsFloat(), 99);
    ds->Post();
    ASSERT_TRUE(ds->SetDisplayRecNo(1));
    EXPECT_FALSE(ds->GetBookmark().empty());
    ds->SetDisplayRecNo(0);
}

TEST(DisplayRow, CalculatedFieldsFollowTheShownRow) {
    auto ds = std::make_unique<TClientDataSet>(nullptr);
    auto* code = new TIntegerField(ds.get());
    code->FieldName = "kod";
    code->SetDataSet(ds.get());
    auto* twice = new TIntegerField(ds.get());
    twice->FieldName = "ketszer";
    twice->SetCalculated(true);
    twice->SetDataSet(ds.get());
    ds->OnCalcFields = [&](TDataSet*) { twice->SetAsInteger(code->AsInteger() * 2); };
    ds->CreateDataSet();
    for (int i = 1; i <= 4; ++i) ds->AppendRecord({Variant(i)});
    ds->First();
    for (int r = 4; r >= 1; --r) {
        ASSERT_TRUE(ds->SetDisplayRecNo(r));
        EXPECT_EQ(twice->AsInteger(), r * 2);
    }
    ds->SetDisplayRecNo(0);
    EXPECT_EQ(twice->AsInteger(), 2) << "the current row's value again";
}

}  // namespace
