/*
 * Drives TClientDataSet through its public calls and checks what a caller sees: events, states,
 * orders, searches, ranges, filters, computed fields, totals, linked controls, files and clones. A
 * typical test takes the rows of MakeWarehouses, narrows or changes the view, and compares
 * Column's joined text or the current row's code with a literal. Column leaves the cursor at the
 * end, so a step that needs a certain row moves there first. The event and link recorders keep
 * names in a list, which checks the order of calls as well as their number.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dataset_fixture.h"
#include "platform/sys/codepage.h"

namespace {

// Records the dataset's events by name.
struct EventLog {
    // The attached handlers hold the address of this log, so it must not be copied or moved once
    // Attach has run.
    std::vector<std::string> events;
    void Attach(TDataSet& ds) {
        // Makes one handler per event, bound to its name. The names are string literals, so
        // keeping the bare pointer is enough.
        auto rec = [this](const char* name) { return [this, name](TDataSet*) { events.push_back(name); }; };
        ds.BeforeInsert = rec("BeforeInsert");
        ds.AfterInsert = rec("AfterInsert");
        ds.OnNewRecord = rec("OnNewRecord");
        ds.BeforeEdit = rec("BeforeEdit");
        ds.AfterEdit = rec("AfterEdit");
        ds.BeforePost = rec("BeforePost");
        ds.AfterPost = rec("AfterPost");
        ds.BeforeCancel = rec("BeforeCancel");
        ds.AfterCancel = rec("AfterCancel");
        ds.BeforeDelete = rec("BeforeDelete");
        ds.AfterDelete = rec("AfterDelete");
        ds.BeforeScroll = rec("BeforeScroll");
        ds.AfterScroll = rec("AfterScroll");
    }
    // Reading also empties the log, so an expectation covers just the events since the previous
    // Take.
    std::string Take() {
        std::string s;
        for (auto& e : events) s += (s.empty() ? "" : " ") + e;
        events.clear();
        return s;
    }
};

}  // namespace

TEST(DataSetEditing, EventsComeInTheClassLibraryOrder) {
    auto ds = MakeWarehouses();
    EventLog log;
    log.Attach(*ds);
    TField* kod = ds->FieldByName("raktarkod");

    ds->Append();
    // The scroll events enclose the filling of the new row: BeforeScroll comes ahead of
    // OnNewRecord, and AfterScroll is the last of all, after AfterInsert.
    EXPECT_EQ(log.Take(), "BeforeInsert BeforeScroll OnNewRecord AfterInsert AfterScroll");
    EXPECT_EQ(ds->State(), dsInsert);
    kod->SetAsInteger(7);
    ds->Post();
    EXPECT_EQ(log.Take(), "BeforePost AfterPost");

    ds->Edit();
    EXPECT_EQ(log.Take(), "BeforeEdit AfterEdit");
    ds->Edit();  // already editing: nothing happens
    EXPECT_EQ(log.Take(), "");
    kod->SetAsInteger(8);
    ds->Cancel();
    EXPECT_EQ(log.Take(), "BeforeCancel AfterCancel");
    // Cancel brings back the posted 7; the 8 was held only in the edit.
    EXPECT_EQ(kod->AsInteger(), 7);

    ds->Delete();
    // The deleted row was the current one, so the cursor has to land on another row, and that is
    // why a delete scrolls while a post does not.
    EXPECT_EQ(log.Take(), "BeforeDelete BeforeScroll AfterDelete AfterScroll");

    // dropping a new row moves back to a stored one, with the scroll events
    ds->Append();
    // Throws away the events of the Append, which were checked above.
    log.Take();
    ds->Cancel();
    EXPECT_EQ(log.Take(), "BeforeCancel BeforeScroll AfterCancel AfterScroll");

    // leaving a modified row by navigation posts it; an unmodified one is cancelled
    ds->First();
    log.Take();
    ds->Edit();
    kod->SetAsInteger(11);
    ds->Next();
    EXPECT_EQ(log.Take(), "BeforeEdit AfterEdit BeforePost AfterPost BeforeScroll AfterScroll");
    ds->Edit();
    ds->Next();
    EXPECT_EQ(log.Take(), "BeforeEdit AfterEdit BeforeCancel AfterCancel BeforeScroll AfterScroll");

    // Next at the end fires BeforeScroll only, and so does a Locate that finds nothing
    ds->Last();
    log.Take();
    ds->Next();
    EXPECT_EQ(log.Take(), "BeforeScroll");
    EXPECT_TRUE(ds->Eof());
    EXPECT_FALSE(ds->Locate("raktarkod", 123));
    EXPECT_EQ(log.Take(), "BeforeScroll");
    EXPECT_TRUE(ds->Locate("raktarkod", 2));
    EXPECT_EQ(log.Take(), "BeforeScroll AfterScroll");

    // OnNewRecord may fill fields; the new row is still unmodified afterwards
    ds->OnNewRecord = [&](TDataSet* d) { d->FieldByName("ertek")->SetAsFloat(1); };
    ds->Append();
    EXPECT_FALSE(ds->Modified());
    EXPECT_EQ(ds->FieldByName("ertek")->AsFloat(), 1);
    ds->Next();  // nothing changed by the user: the row is dropped
    // The five rows of the start: code 7 was posted and then deleted, and the two later appends
    // ended without a stored row.
    EXPECT_EQ(ds->RecordCount(), 5);
    // an error in OnNewRecord leaves the dataset browsing
    ds->OnNewRecord = [](TDataSet*) { throw EDatabaseError("nem"); };
    // The exception reaches the caller of Append, and the half-made row must not leave the dataset
    // in dsInsert.
    EXPECT_THROW(ds->Append(), EDatabaseError);
    EXPECT_EQ(ds->State(), dsBrowse);
}

TEST(DataSetEditing, StatesAndErrors) {
    // The empty braces choose the overload that takes rows, which gives the fields without a
    // single row. A call without them would bring the five default rows.
    auto ds = MakeWarehouses({});
    EXPECT_TRUE(ds->IsEmpty());
    // With no current row the record number is -1, and both ends are reported at once.
    EXPECT_EQ(ds->RecNo(), -1);
    EXPECT_TRUE(ds->Bof() && ds->Eof());
    EXPECT_THROW(ds->Post(), EDatabaseError);    // not editing
    EXPECT_THROW(ds->Delete(), EDatabaseError);  // empty
    EXPECT_THROW(ds->FieldByName("raktarkod")->SetAsInteger(1), EDatabaseError);  // browsing

    ds->Edit();  // edit on an empty dataset inserts
    EXPECT_EQ(ds->State(), dsInsert);
    // Opening a row for input does not mark it as modified; the first value set does.
    EXPECT_FALSE(ds->Modified());
    ds->FieldByName("raktarkod")->SetAsInteger(5);
    EXPECT_TRUE(ds->Modified());
    ds->Delete();  // deleting a row being inserted cancels it
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_TRUE(ds->IsEmpty());

    TField* nev = ds->FieldByName("nev");
    // Required is looked at when the row is posted, so a row may lack the value while it is being
    // filled.
    nev->Required = true;
    ds->Append();
    ds->FieldByName("raktarkod")->SetAsInteger(5);
    // Caught by hand because the message text is checked as well as the type. FAIL ends the test
    // if Post lets the row through.
    try {
        ds->Post();
        FAIL() << "a required field without a value was posted";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message, "Field 'nev' must have a value");
    }
    // The refused row stays open with what was entered, so filling in the one missing field is
    // enough for the next Post.
    EXPECT_EQ(ds->State(), dsInsert);
    nev->SetAsString("x");
    ds->Post();
    EXPECT_EQ(ds->RecordCount(), 1);

    // text that is no number for a numeric field
    ds->Edit();
    EXPECT_THROW(ds->FieldByName("raktarkod")->SetAsString("abc"), EDatabaseError);
    // An empty text clears a numeric field to null, while "abc" is an error.
    ds->FieldByName("raktarkod")->SetAsString("");
    EXPECT_TRUE(ds->FieldByName("raktarkod")->IsNull());
    ds->Cancel();
    EXPECT_EQ(ds->FieldByName("raktarkod")->AsInteger(), 5);

    // ReadOnly refuses the value even though the dataset itself is being edited.
    ds->FieldByName("raktarkod")->ReadOnly = true;
    ds->Edit();
    EXPECT_THROW(ds->FieldByName("raktarkod")->SetAsInteger(6), EDatabaseError);
    ds->Cancel();

    // a filter that names a missing field keeps the dataset closed and clean
    TClientDataSet bad(nullptr);
    bad.FieldDefs()->Add("a", ftInteger);
    // A closed dataset has no fields yet to check the names against, so the filter is accepted
    // here. The name "b" is looked up when CreateDataSet opens the data, and that failure also
    // takes back the field made for "a". On an open dataset SetFilter itself throws.
    bad.SetFilter("b = 1");
    bad.SetFiltered(true);
    EXPECT_THROW(bad.CreateDataSet(), EDatabaseError);
    EXPECT_FALSE(bad.Active());
    EXPECT_EQ(bad.FieldCount(), 0);
}

TEST(DataSetEditing, UniqueIndexRefusesDuplicateKeys) {
    auto ds = MakeWarehouses();
    ds->IndexDefs()->Add("pk", "raktarkod", ixPrimary | ixUnique);
    ds->SetIndexName("pk");
    TField* kod = ds->FieldByName("raktarkod");
    ds->Append();
    kod->SetAsInteger(2);
    EXPECT_THROW(ds->Post(), EDBClient);
    EXPECT_EQ(ds->State(), dsInsert);  // the row stays open for correction
    // 4 is not among the codes 1, 2, 3, 40960 and 50000, so the corrected row can be posted.
    kod->SetAsInteger(4);
    ds->Post();
    EXPECT_EQ(ds->RecordCount(), 6);

    // an edit that takes another row's key is refused too, whatever order is shown
    ds->SetIndexName("");
    ds->First();
    ds->Edit();
    kod->SetAsInteger(3);
    try {
        ds->Post();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message, "Key violation.");
    }
    ds->Cancel();
    ds->Edit();
    // The check has to leave out the row being edited, or posting an unchanged key would count as
    // a duplicate.
    kod->SetAsInteger(1);  // its own key again
    ds->Post();
}

TEST(DataSetEditing, OnValidateRefusalKeepsTheOldValue) {
    auto ds = MakeWarehouses();
    TField* kod = ds->FieldByName("raktarkod");
    std::vector<int> seen;
    // OnValidate runs with the new value already readable in the field. Throwing from it refuses
    // the value, so the field goes back to what it held before, here 9.
    kod->OnValidate = [&](TField* f) {
        seen.push_back(f->AsInteger());  // the new value is visible while validating
        if (f->AsInteger() < 0) throw EDatabaseError("negatív");
    };
    int changes = 0;
    kod->OnChange = [&](TField*) { ++changes; };
    ds->Edit();
    kod->SetAsInteger(9);
    EXPECT_THROW(kod->SetAsInteger(-1), EDatabaseError);
    EXPECT_EQ(kod->AsInteger(), 9);
    EXPECT_EQ(seen, (std::vector<int>{9, -1}));
    // OnChange comes only after a value has passed validation: the 9 counts, the refused -1 does
    // not.
    EXPECT_EQ(changes, 1);
}

TEST(DataSetEditing, InsertPlacesTheRowBeforeTheCurrentOne) {
    auto ds = MakeWarehouses();
    // Record numbers start at 1, so this is the row with code 3.
    ds->SetRecNo(3);
    ds->Insert();
    ds->FieldByName("raktarkod")->SetAsInteger(99);
    ds->Post();
    EXPECT_EQ(ds->RecNo(), 3);
    EXPECT_EQ(Column(*ds, "raktarkod"), "1,2,99,3,40960,50000");
    // many inserts at one place keep their order
    ds->First();
    // The row just posted stays current, so the next Insert goes in front of it. The newest row
    // ends up first: 1079 at record 1, 1000 at record 80 and the old code 1 at record 81.
    for (int i = 0; i < 80; ++i) {
        ds->Insert();
        ds->FieldByName("raktarkod")->SetAsInteger(1000 + i);
        ds->Post();
    }
    ds->First();
    EXPECT_EQ(ds->FieldByName("raktarkod")->AsInteger(), 1079);
    ds->SetRecNo(80);
    EXPECT_EQ(ds->FieldByName("raktarkod")->AsInteger(), 1000);
    ds->Next();
    EXPECT_EQ(ds->FieldByName("raktarkod")->AsInteger(), 1);
    // inserting again and again between the same two rows splits the gap until it is used up
    ds->SetRecNo(81);
    // Record 81 is code 1. The first row goes between 1000 and 1, and each later one between 1000
    // and the row posted just before, so the neighbour on the left stays the same for all 120
    // inserts and the codes read 5119 down to 5000.
    for (int i = 0; i < 120; ++i) {
        ds->Insert();
        ds->FieldByName("raktarkod")->SetAsInteger(5000 + i);
        ds->Post();
    }
    ds->SetRecNo(80);
    EXPECT_EQ(ds->FieldByName("raktarkod")->AsInteger(), 1000);
    // Walks the inserted rows from newest to oldest; one misplaced row shows at its own step.
    for (int i = 119; i >= 0; --i) {
        ds->Next();
        ASSERT_EQ(ds->FieldByName("raktarkod")->AsInteger(), 5000 + i);
    }
    ds->Next();
    EXPECT_EQ(ds->FieldByName("raktarkod")->AsInteger(), 1);
}

TEST(DataSetNavigation, MoveByRecNoAndEnds) {
    auto ds = MakeWarehouses();
    EXPECT_EQ(ds->RecordCount(), 5);
    EXPECT_TRUE(ds->Bof());
    // MoveBy returns the rows really moved, with their sign. From record 1 a step of 2 gives 2; 10
    // more are cut to 2 at record 5; -10 from there is cut to -4. Running into an end is what sets
    // Eof or Bof.
    EXPECT_EQ(ds->MoveBy(2), 2);
    EXPECT_EQ(ds->RecNo(), 3);
    EXPECT_EQ(ds->MoveBy(10), 2);
    EXPECT_TRUE(ds->Eof());
    EXPECT_EQ(ds->RecNo(), 5);
    EXPECT_EQ(ds->MoveBy(-10), -4);
    EXPECT_TRUE(ds->Bof());
    ds->SetRecNo(4);
    EXPECT_EQ(ds->FieldByName("raktarkod")->AsInteger(), 40960);
    ds->Last();
    // Last sets Eof while the cursor still stands on a row, and one step back clears it. Standing
    // on the last row and being at the end are therefore not the same thing.
    EXPECT_TRUE(ds->Eof());
    ds->Prior();
    EXPECT_FALSE(ds->Eof());
    EXPECT_EQ(ds->RecNo(), 4);
    int n = 0;
    for (ds->First(); !ds->Eof(); ds->Next()) ++n;
    EXPECT_EQ(n, 5);
}

TEST(DataSetNavigation, BookmarksSurviveInsertsAndDeletes) {
    auto ds = MakeWarehouses();
    ds->SetRecNo(3);
    TBookmark bm = ds->GetBookmark();
    ds->First();
    TBookmark first = ds->GetBookmark();
    // The new row 7 pushes code 3 to record 4. Deleting the last row and then the 7 brings it back
    // to record 3, so the bookmark must follow the row and not its number.
    ds->Insert();
    ds->FieldByName("raktarkod")->SetAsInteger(7);
    ds->Post();
    ds->Last();
    ds->Delete();
    ds->First();
    ds->Delete();  // the new row 7
    ASSERT_TRUE(ds->BookmarkValid(bm));
    ds->GotoBookmark(bm);
    EXPECT_EQ(ds->FieldByName("raktarkod")->AsInteger(), 3);
    EXPECT_EQ(ds->RecNo(), 3);
    // The sign tells which bookmark comes first: code 1 stands before code 3.
    EXPECT_LT(ds->CompareBookmarks(first, bm), 0);
    EXPECT_GT(ds->CompareBookmarks(bm, first), 0);
    EXPECT_EQ(ds->CompareBookmarks(bm, bm), 0);

    ds->GotoBookmark(first);
    // Deleting the row ends its bookmark for good: BookmarkValid says so, and GotoBookmark throws
    // instead of going to a neighbour.
    ds->Delete();
    EXPECT_FALSE(ds->BookmarkValid(first));
    EXPECT_THROW(ds->GotoBookmark(first), EDatabaseError);
    // A bookmark that was never taken from a dataset is simply not valid; asking about it is no
    // error.
    TBookmark none;
    EXPECT_FALSE(ds->BookmarkValid(none));
    ds->FreeBookmark(bm);
    EXPECT_TRUE(bm.empty());

    // a bookmark follows its row into another order
    ds->Locate("raktarkod", 40960);
    TBookmark b2 = ds->GetBookmark();
    // Among the rows left, the order by name has other places than the stored order, so finding
    // 40960 shows that the bookmark does not depend on the index.
    ds->SetIndexFieldNames("nev");
    ds->First();
    ds->GotoBookmark(b2);
    EXPECT_EQ(ds->FieldByName("raktarkod")->AsInteger(), 40960);
}

TEST(DataSetNavigation, DeletingMovesToTheNextRowOrThePriorAtTheEnd) {
    auto ds = MakeWarehouses();
    ds->SetRecNo(2);
    ds->Delete();
    // Code 3 moves into the place of the deleted code 2 and becomes current.
    EXPECT_EQ(ds->FieldByName("raktarkod")->AsInteger(), 3);
    ds->Last();
    ds->Delete();
    EXPECT_EQ(ds->FieldByName("raktarkod")->AsInteger(), 40960);
    // Last had set Eof. Stepping back to the row before the deleted one clears it, so a loop that
    // tests Eof would still handle that row.
    EXPECT_FALSE(ds->Eof());
    while (!ds->IsEmpty()) ds->Delete();
    EXPECT_TRUE(ds->Eof() && ds->Bof());
}

// ---- indexes ----

struct OrderCase {
    // Field names are joined by ";", the leading one first.
    const char* indexFields;
    TIndexOptions options;
    // Turns round the fields named here and no others, whereas ixDescending in the options turns
    // the whole index.
    const char* descFields;
    const char* expected;  // nev column, UTF-8
};
void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.indexFields << " " << IndexOptionsName(c.options) << " desc:" << c.descFields;
}

// Runs once for each OrderCase; the rows and the steps are the same, only the index definition
// differs.
class DataSetIndexOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(DataSetIndexOrder, OrdersTheRows) {
    const OrderCase& c = GetParam();
    auto ds = MakeWarehouses({
        {1, "alma", false, "HUF", 3},
        {2, "Béla", true, "EUR", 1},
        {3, "Ábel", false, "HUF", 2},
        {4, "ágnes", true, "EUR", 2},
        {5, "zoltán", false, "EUR", 1},
        {6, "Éva", true, "HUF", 3},
    });
    ds->IndexDefs()->Add("ix", c.indexFields, c.options);
    // The fixture defines no index of its own, so item 0 is the one just added. The descending
    // fields are set before SetIndexName puts the index to use.
    ds->IndexDefs()->Items(0)->DescFields = c.descFields;
    ds->SetIndexName("ix");
    EXPECT_EQ(Column(*ds, "nev"), c.expected) << c.indexFields;
}

// The compound case gives EUR first: ágnes with 2, then Béla and zoltán with 1 each, settled by
// code. HUF follows with alma and Éva at 3, then Ábel at 2. In the last case false sorts before
// true.
INSTANTIATE_TEST_SUITE_P(
    Orders, DataSetIndexOrder,
    ::testing::Values(
        // texts in the Hungarian order: an accented letter right after its base letter
        OrderCase{"nev", 0, "", "alma,Ábel,ágnes,Béla,Éva,zoltán"},
        OrderCase{"nev", ixCaseInsensitive, "", "alma,Ábel,ágnes,Béla,Éva,zoltán"},
        OrderCase{"nev", ixCaseInsensitive | ixDescending, "", "zoltán,Éva,Béla,ágnes,Ábel,alma"},
        // compound: currency, then value descending, then code
        OrderCase{"devizanem;ertek;raktarkod", 0, "ertek", "ágnes,Béla,zoltán,alma,Éva,Ábel"},
        OrderCase{"segednaplo;raktarkod", 0, "", "alma,Ábel,zoltán,Béla,ágnes,Éva"}),
    [](const auto& info) {
        return CaseName(info.index, {info.param.indexFields, IndexOptionsName(info.param.options), info.param.descFields});
    });

TEST(DataSetIndex, DefaultOrderAndIndexFieldNames) {
    auto ds = MakeWarehouses();
    ds->SetIndexFieldNames("nev");
    // By name the first row is ábel, code 3, followed by Központi, Segéd, Tiltott and Zárt.
    EXPECT_EQ(Column(*ds, "raktarkod"), "3,1,2,40960,50000");
    EXPECT_EQ(ds->IndexFieldCount(), 1);
    EXPECT_EQ(ds->IndexFields(0)->FieldName, "nev");
    ds->SetIndexName("DEFAULT_ORDER");
    EXPECT_EQ(Column(*ds, "raktarkod"), "1,2,3,40960,50000");
    // Choosing an index by name clears the field list that was set before, so only one way of
    // ordering is in force.
    EXPECT_EQ(ds->IndexFieldNames(), "");
    EXPECT_THROW(ds->SetIndexName("nincs"), EDatabaseError);
    // an order change keeps the current row
    ds->Locate("raktarkod", 3);
    ds->SetIndexFieldNames("nev");
    EXPECT_EQ(ds->FieldByName("raktarkod")->AsInteger(), 3);
    EXPECT_EQ(ds->RecNo(), 1);
    // an edited key moves the row within the index
    ds->First();
    ds->Edit();
    // The current row is ábel, the first by name. As "Zz" it sorts after Zárt, and the cursor goes
    // with it from record 1 to record 5.
    ds->FieldByName("nev")->SetAsString("Zz");
    ds->Post();
    EXPECT_EQ(ds->RecNo(), 5);
    EXPECT_EQ(Column(*ds, "nev"), "Központi,Segéd,Tiltott,Zárt,Zz");
}

// ---- searching ----

TEST(DataSetSearch, FindKeyAndFindNearest) {
    auto ds = MakeWarehouses();
    ds->IndexDefs()->Add("nev", "nev", ixCaseInsensitive);
    ds->SetIndexName("nev");
    EXPECT_TRUE(ds->FindKey({"segéd"_a}));
    EXPECT_EQ(ds->FieldByName("raktarkod")->AsInteger(), 2);
    // FindKey wants the whole value, so the beginning of "Segéd" is not a match.
    EXPECT_FALSE(ds->FindKey({"Seg"}));
    EXPECT_EQ(ds->FieldByName("raktarkod")->AsInteger(), 2);  // stays where it was
    ds->FindNearest({"T"});
    EXPECT_EQ(ds->FieldByName("raktarkod")->AsInteger(), 40960);
    ds->FindNearest({"zz"});  // after every key: the last row
    EXPECT_EQ(ds->FieldByName("raktarkod")->AsInteger(), 50000);
    ds->FindNearest({"b"});  // á sorts right after a, before b
    EXPECT_EQ(ds->FieldByName("raktarkod")->AsInteger(), 1);
    ds->FindNearest({"úú"_a});  // ú right after u: before Zárt
    EXPECT_EQ(ds->FieldByName("raktarkod")->AsInteger(), 50000);
    ds->FindNearest({"ÁBEL"_a});
    EXPECT_EQ(ds->FieldByName("raktarkod")->AsInteger(), 3);

    ds->IndexDefs()->Add("compound", "segednaplo;raktarkod", 0);
    ds->SetIndexName("compound");
    // The compound order is 1, 3, 40960 for false and then 2, 50000 for true, which puts this row
    // at record 5.
    EXPECT_TRUE(ds->FindKey({true, 50000}));
    EXPECT_EQ(ds->RecNo(), 5);
    EXPECT_TRUE(ds->FindKey({true}));  // leading field only: the first such row
    EXPECT_EQ(ds->FieldByName("raktarkod")->AsInteger(), 2);
    ds->SetIndexName("");
    // Without an index there is no key to search by, so FindKey throws instead of returning false.
    EXPECT_THROW(ds->FindKey({1}), EDatabaseError);
}

TEST(DataSetSearch, DescendingIndexSearchesAndRanges) {
    auto ds = MakeWarehouses();
    ds->IndexDefs()->Add("le", "raktarkod", ixDescending);
    ds->SetIndexName("le");
    ASSERT_EQ(Column(*ds, "raktarkod"), "50000,40960,3,2,1");
    EXPECT_TRUE(ds->FindKey({40960}));
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_FALSE(ds->FindKey({4}));
    // nearest: the first row at or after the key in the index order, here the next smaller one
    const struct { int key; int expected; } nearest[] = {{4, 3}, {60000, 50000}, {3, 3}, {0, 1}};
    // The order is 50000, 40960, 3, 2, 1. Key 4 falls between 40960 and 3 and gives 3; 60000 comes
    // before all rows and gives the first; 0 comes after all and gives the last.
    for (const auto& n : nearest) {
        ds->FindNearest({n.key});
        EXPECT_EQ(ds->FieldByName("raktarkod")->AsInteger(), n.expected) << n.key;
    }
    ds->SetRange({40960}, {2});  // start and end in the index order
    EXPECT_EQ(Column(*ds, "raktarkod"), "40960,3,2");
    EXPECT_TRUE(ds->Locate("raktarkod", 3));
    EXPECT_FALSE(ds->Locate("raktarkod", 1));  // outside the range
}

// With several fields in the list, values is an array holding one value for each of them, in the
// same order.
struct LocateCase {
    const char* fields;
    Variant values;
    TLocateOptions options;
    int expectedCode;  // 0: not found
};

TEST(DataSetSearch, LocateWithAndWithoutAnIndex) {
    // A text is converted to the type of the field, so "3" finds the integer 3. The partial key
    // option lets "Seg" find Segéd, and null finds both the row given an empty currency and the
    // one given none.
    const LocateCase cases[] = {
        {"raktarkod", 40960, 0, 40960},
        {"raktarkod", "3", 0, 3},
        {"raktarkod", 4, 0, 0},
        {"nev", "Segéd"_a, 0, 2},
        {"nev", "segéd"_a, 0, 0},
        {"nev", "SEGÉD"_a, loCaseInsensitive, 2},
        {"nev", "Seg", 0, 0},
        {"nev", "Seg", loPartialKey, 2},
        {"nev", "ÁB"_a, loCaseInsensitive | loPartialKey, 3},
        {"segednaplo;nev", VarArrayOf({true, "Zárt"_a}), 0, 50000},
        {"segednaplo;nev", VarArrayOf({false, "Zárt"_a}), 0, 0},
        {"devizanem;raktarkod", VarArrayOf({Variant::Null(), 1}), 0, 1},  // an empty text is no value
        {"devizanem;raktarkod", VarArrayOf({Variant::Null(), 3}), 0, 3},
    };
    // The answers must not depend on the order shown: stored order, an index on the code, one on
    // the name, and a compound one that fits some of the field lists exactly.
    for (const char* order : {"", "raktarkod", "nev", "segednaplo;nev"}) {
        auto ds = MakeWarehouses();
        ds->SetIndexFieldNames(order);
        for (const LocateCase& c : cases) {
            // A fixed starting row makes the cases independent of each other, and a match in front
            // of the cursor must still be found.
            ds->Last();
            bool found = ds->Locate(c.fields, c.values, c.options);
            EXPECT_EQ(found, c.expectedCode != 0) << order << " / " << c.fields << " = " << c.values;
            if (found) {
                EXPECT_EQ(ds->FieldByName("raktarkod")->AsInteger(), c.expectedCode) << order << " / " << c.fields;
            }
        }
    }
}

TEST(DataSetSearch, LookupDoesNotMove) {
    auto ds = MakeWarehouses();
    ds->SetRecNo(2);
    // Counts scroll events, so a Lookup that moved away and came back would show even though the
    // record number is unchanged.
    int scrolls = 0;
    ds->AfterScroll = [&](TDataSet*) { ++scrolls; };
    EXPECT_EQ(ds->Lookup("raktarkod", 40960, "nev").AsString(), "Tiltott");
    // Several result fields come back as an array in the order they are named; a single one comes
    // back as a plain value.
    Variant both = ds->Lookup("nev", "Zárt"_a, "raktarkod;ertek");
    ASSERT_TRUE(both.IsArray());
    EXPECT_EQ(both[0].AsInteger(), 50000);
    EXPECT_EQ(both[1].AsDouble(), 500);
    EXPECT_TRUE(ds->Lookup("raktarkod", 12345, "nev").IsNull());
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_EQ(scrolls, 0);
}

// ---- ranges ----

TEST(DataSetRange, SetRangeAndKeyEditing) {
    auto ds = MakeWarehouses();
    ds->SetIndexFieldNames("raktarkod");
    // Both bounds belong to the range, and RecordCount then counts the rows in view, not the
    // stored ones.
    ds->SetRange({2}, {40960});
    EXPECT_TRUE(ds->RangeActive());
    EXPECT_EQ(Column(*ds, "raktarkod"), "2,3,40960");
    EXPECT_EQ(ds->RecordCount(), 3);
    // a row posted outside the range leaves the view
    ds->First();
    ds->Edit();
    // This is the row that had code 2. Its new code lies past the upper bound, so it leaves the
    // view at Post but stays stored, as the count of 5 after CancelRange shows.
    ds->FieldByName("raktarkod")->SetAsInteger(60000);
    ds->Post();
    EXPECT_EQ(Column(*ds, "raktarkod"), "3,40960");
    EXPECT_FALSE(ds->Locate("raktarkod", 1));
    ds->CancelRange();
    EXPECT_EQ(ds->RecordCount(), 5);

    // In dsSetKey a value set on a field goes into the bound being entered and not into a row. The
    // start and the end are filled one after the other, and nothing in the view changes until
    // ApplyRange.
    ds->SetRangeStart();
    EXPECT_EQ(ds->State(), dsSetKey);
    ds->FieldByName("raktarkod")->SetAsInteger(3);
    ds->SetRangeEnd();
    ds->FieldByName("raktarkod")->SetAsInteger(50000);
    ds->ApplyRange();
    EXPECT_EQ(ds->State(), dsBrowse);
    // The row renumbered to 60000 lies beyond the new end and stays out.
    EXPECT_EQ(Column(*ds, "raktarkod"), "3,40960,50000");

    // compound index, range on the leading field only
    ds->SetIndexFieldNames("segednaplo;raktarkod");
    EXPECT_FALSE(ds->RangeActive());  // an order change drops the range
    // A bound may give just the leading field; then the rows that agree in it are taken whatever
    // their code. Here these are 50000 and the former code 2.
    ds->SetRange({true}, {true});
    EXPECT_EQ(Column(*ds, "raktarkod"), "50000,60000");
}

TEST(DataSetRange, EnteringKeysLeavesTheAppliedRangeAlone) {
    auto ds = MakeWarehouses();
    ds->SetIndexFieldNames("raktarkod");
    ds->SetRange({2}, {3});
    // keys entered and dropped: the range in force stays, also once the data changes
    ds->SetRangeStart();
    ds->FieldByName("raktarkod")->SetAsInteger(1);
    ds->Cancel();
    // Posting an edit makes the dataset check its rows against the range again. Had the cancelled
    // start key 1 been kept, row 1 would appear at this point.
    ds->Edit();
    ds->FieldByName("ertek")->SetAsFloat(1);
    ds->Post();
    EXPECT_EQ(Column(*ds, "raktarkod"), "2,3");
    // a new start key goes with the end key of the last range
    ds->SetRangeStart();
    ds->FieldByName("raktarkod")->SetAsInteger(1);
    // The start is now 1 and the end is still the 3 given to SetRange, so the range is 1 to 3.
    ds->ApplyRange();
    EXPECT_EQ(Column(*ds, "raktarkod"), "1,2,3");
    // Delete while a key is entered drops the key entry, not a row
    ds->SetRangeEnd();
    ds->Delete();
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(ds->RecordCount(), 3);
    ds->CancelRange();
    EXPECT_EQ(ds->RecordCount(), 5);
}

// ---- filters ----

struct FilterCase {
    const char* expression;
    TFilterOptions options;
    const char* expected;  // raktarkod column
};
void PrintTo(const FilterCase& c, std::ostream* os) { *os << "\"" << c.expression << "\" options " << c.options; }

class DataSetFilter : public ::testing::TestWithParam<FilterCase> {};

// The filter text and options are set first and then switched on, after which the matching rows
// are compared with the expected codes.
TEST_P(DataSetFilter, ShowsTheMatchingRows) {
    const FilterCase& c = GetParam();
    auto ds = MakeWarehouses();
    ds->SetFilter(AnsiString(sys::FromUtf8(c.expression)));
    ds->SetFilterOptions(c.options);
    ds->SetFiltered(true);
    EXPECT_EQ(Column(*ds, "raktarkod"), c.expected) << c.expression;
    // RecordCount has to agree with a real walk over the view, so counting the stored rows would
    // fail here.
    int n = 0;
    for (ds->First(); !ds->Eof(); ds->Next()) ++n;
    EXPECT_EQ(ds->RecordCount(), n);
}

// "ertek * 2 = raktarkod + 199" holds for row 1 alone, as 200 = 200. The range from 'S' to 'Zz'
// leaves out Zárt: filters place á after z, unlike the Hungarian order of the indexes. In "-nev =
// 1 or raktarkod = 2" the left side fails for each row and the right side decides.
INSTANTIATE_TEST_SUITE_P(
    Expressions, DataSetFilter,
    ::testing::Values(
        FilterCase{"not segednaplo and raktarkod < 40960", 0, "1,3"},
        FilterCase{"devizanem = '' or devizanem is null", 0, "1,3,50000"},
        FilterCase{"devizanem is not null", 0, "2,40960"},
        FilterCase{"segednaplo", 0, "2,50000"},
        FilterCase{"segednaplo = true", 0, "2,50000"},
        FilterCase{"SEGEDNAPLO = FALSE AND ertek >= 300", 0, "3,40960"},
        FilterCase{"raktarkod <> 2 and (ertek < 150 or ertek > 450)", 0, "1,50000"},
        FilterCase{"not (raktarkod > 2)", 0, "1,2"},
        FilterCase{"nev = 'Tiltott'", 0, "40960"},
        FilterCase{"nev = 'tiltott'", 0, ""},
        FilterCase{"nev = 'tiltott'", foCaseInsensitive, "40960"},
        FilterCase{"nev = 'Z*'", 0, "50000"},
        FilterCase{"nev = 'Z*'", foNoPartialCompare, ""},
        FilterCase{"nev > 'S' and nev < 'Zz'", 0, "2,40960"},
        FilterCase{"ertek * 2 = raktarkod + 199", 0, "1"},
        FilterCase{"[raktarkod] = 3", 0, "3"},
        FilterCase{"nev = 'It''s'", 0, ""},
        // a text where a number belongs fails the row instead of the walk
        FilterCase{"nev * 2 = 4", 0, ""},
        FilterCase{"-nev = 1 or raktarkod = 2", 0, "2"},
        FilterCase{"", 0, "1,2,3,40960,50000"}),
    [](const auto& info) {
        // The same expression appears with different options, so the options become part of the
        // test's name.
        std::string options = (info.param.options & foCaseInsensitive) ? "CaseInsensitive" : "";
        if (info.param.options & foNoPartialCompare) options += "NoPartialCompare";
        return CaseName(info.index, {info.param.expression, options});
    });

// A null value fails every comparison but "is null", also under "not"; "and" and "or" let the
// other side decide where it can.
TEST(DataSetFilter, NullValuesFailUnderNot) {
    auto ds = MakeWarehouses();
    ds->Locate("raktarkod", 3, {});
    ds->Edit();
    // Row 3 gets a flag that is neither true nor false, the state the cases below are about.
    ds->FieldByName("segednaplo")->Clear();
    ds->Post();
    ASSERT_TRUE(ds->FieldByName("segednaplo")->IsNull());
    // For row 3 "segednaplo and raktarkod > 100000" is false whatever the flag would be, so "not"
    // lets the row through. "segednaplo or raktarkod = 1" stays undecided for it, and the row
    // fails with and without "not".
    const std::pair<const char*, const char*> cases[] = {
        {"not segednaplo", "1,40960"},
        {"segednaplo", "2,50000"},
        {"not (segednaplo = true)", "1,40960"},
        {"not (segednaplo <> false)", "1,40960"},
        {"not not segednaplo", "2,50000"},
        {"not (devizanem = 'EUR')", "40960"},  // an empty text is stored as null
        {"not (devizanem > 'A')", ""},
        {"segednaplo is null", "3"},
        {"not (segednaplo is null)", "1,2,40960,50000"},
        {"not segednaplo or segednaplo is null", "1,3,40960"},
        {"segednaplo or raktarkod = 3", "2,3,50000"},
        {"not (segednaplo and raktarkod > 100000)", "1,2,3,40960,50000"},
        {"not (segednaplo or raktarkod = 1)", "40960"},
    };
    for (const auto& [expression, expected] : cases) {
        ds->SetFilter(expression);
        ds->SetFiltered(true);
        EXPECT_EQ(Column(*ds, "raktarkod"), expected) << expression;
        // Switching off after each case lets the next filter start from the full set of rows.
        ds->SetFiltered(false);
    }
}

TEST(DataSetFilter, ErrorsEventAndSwitching) {
    auto ds = MakeWarehouses();
    EXPECT_THROW(ds->SetFilter("nincsilyen = 1"), EDatabaseError);
    EXPECT_THROW(ds->SetFilter("raktarkod = "), EDatabaseError);
    EXPECT_THROW(ds->SetFilter("(raktarkod = 1"), EDatabaseError);
    EXPECT_THROW(ds->SetFilter("nev = 'open"), EDatabaseError);
    // A refused text is not stored, so the filter is still the empty one from before the four
    // attempts.
    EXPECT_EQ(ds->Filter(), "");

    // The event and the filter text must both accept a row: 50000 passes the event with 500 but
    // fails the text, which leaves 3 and 40960. While the event runs the state is dsFilter, and it
    // returns to dsBrowse afterwards.
    ds->OnFilterRecord = [](TDataSet* d, bool& accept) {
        EXPECT_EQ(d->State(), dsFilter);
        accept = d->FieldByName("ertek")->AsFloat() >= 300;
    };
    ds->SetFilter("raktarkod < 50000");
    EXPECT_EQ(Column(*ds, "raktarkod"), "1,2,3,40960,50000");  // not switched on yet
    ds->SetFiltered(true);
    EXPECT_EQ(Column(*ds, "raktarkod"), "3,40960");
    EXPECT_EQ(ds->State(), dsBrowse);
    ds->Last();
    EXPECT_EQ(ds->RecNo(), 2);
    // a posted row that no longer passes leaves the view
    ds->First();
    ds->Edit();
    // 10 is below the 300 the event asks for, so code 3 drops out at Post and the cursor lands on
    // the next visible row.
    ds->FieldByName("ertek")->SetAsFloat(10);
    ds->Post();
    EXPECT_EQ(ds->FieldByName("raktarkod")->AsInteger(), 40960);
    EXPECT_EQ(ds->RecordCount(), 1);
    ds->SetFiltered(false);
    EXPECT_EQ(ds->RecordCount(), 5);
}

TEST(DataSetFilter, StarEndsAPrefixUnlessPartialCompareIsOff) {
    // The first name really contains a star. It tells the two readings apart: as a prefix 'Z*'
    // takes rows 1 and 2, as plain text row 1 alone.
    auto ds = MakeWarehouses({{1, "Z*", false, "", 0}, {2, "Zárt", false, "", 0}, {3, "Abc", false, "", 0}});
    // The star works on either side of the comparison, and "<>" gives exactly the rows that "="
    // leaves out.
    const FilterCase cases[] = {
        {"nev = 'Z*'", 0, "1,2"},
        {"'Z*' = nev", 0, "1,2"},
        {"nev <> 'Z*'", 0, "3"},
        {"nev = 'Z*'", foNoPartialCompare, "1"},
        {"'Z*' = nev", foNoPartialCompare, "1"},
        {"nev <> 'Z*'", foNoPartialCompare, "2,3"},
        {"nev = 'z*'", foCaseInsensitive, "1,2"},
    };
    for (const FilterCase& c : cases) {
        // The filter is off while text and options change, so a new expression is never applied
        // with the options of the case before.
        ds->SetFiltered(false);
        ds->SetFilter(c.expression);
        ds->SetFilterOptions(c.options);
        ds->SetFiltered(true);
        EXPECT_EQ(Column(*ds, "raktarkod"), c.expected) << c.expression << " / " << c.options;
    }
}

TEST(DataSetFilter, MalformedTextsRaiseAClearError) {
    auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    // The first two hold malformed numbers. The other four are well formed but nested or chained
    // 100000 deep, and must be refused with an ordinary error.
    const std::string texts[] = {
        "raktarkod = 1.2.3",
        "raktarkod = 1..",
        // nesting and chains deep enough to exhaust the stack while parsing or evaluating
        repeat("(", 100000) + "raktarkod = 1" + repeat(")", 100000),
        repeat("not ", 100000) + "segednaplo",
        "raktarkod = " + repeat("-", 100000) + "1",
        repeat("raktarkod = 0 or ", 100000) + "raktarkod = 1",
    };
    auto ds = MakeWarehouses();
    for (const std::string& t : texts) {
        try {
            ds->SetFilter(t.c_str());
            // Records the failure without leaving the loop, so the remaining texts are still
            // tried.
            ADD_FAILURE() << "accepted: " << t.substr(0, 40);
        } catch (const EDatabaseError& e) {
            // The fixed beginning is 28 characters long, the space after the colon included;
            // SubString counts from 1.
            EXPECT_EQ(e.Message.SubString(1, 28), "Error in filter expression: ") << t.substr(0, 40);
            // The longest text has about 1.7 million characters, so the message must not quote it
            // whole.
            EXPECT_LT(e.Message.Length(), 400);
        }
    }
    EXPECT_EQ(ds->Filter(), "");
    // a long chain within the limits works
    ds->SetFilter((repeat("raktarkod = 0 or ", 1000) + "raktarkod = 3").c_str());
    // The first 1000 links are false for each row, so the result rests on the very last term of
    // the chain.
    ds->SetFiltered(true);
    EXPECT_EQ(Column(*ds, "raktarkod"), "3");
}

// ---- calculated and lookup fields ----

TEST(DataSetFields, CalculatedAndLookupFields) {
    // Declared before ds, so it is destroyed after it: the lookup field below keeps a plain
    // pointer to this dataset.
    TClientDataSet currencies(nullptr);
    currencies.FieldDefs()->Add("mnbkod", ftString, 4);
    currencies.FieldDefs()->Add("nev", ftString, 20);
    currencies.CreateDataSet();
    currencies.AppendRecord({"EUR", "euró"_a});
    currencies.AppendRecord({"HUF", "forint"});

    TClientDataSet ds(nullptr);
    // The fields are made by hand and attached before CreateDataSet, which then builds the stored
    // structure from them. ds is passed as their owner, so the test does not delete them.
    auto* kod = new TIntegerField(&ds);
    kod->FieldName = "raktarkod";
    kod->SetDataSet(&ds);
    auto* dev = new TStringField(&ds);
    dev->FieldName = "devizanem";
    dev->Size = 4;
    dev->SetDataSet(&ds);
    auto* dupla = new TIntegerField(&ds);
    dupla->FieldName = "dupla";
    dupla->SetCalculated(true);
    dupla->SetDataSet(&ds);
    auto* devnev = new TStringField(&ds);
    devnev->FieldName = "devnev";
    // The value of devizanem in the current row is looked for in mnbkod of currencies, and nev of
    // the row found becomes the value here.
    devnev->SetLookup(true);
    devnev->KeyFields = "devizanem";
    devnev->LookupDataSet = &currencies;
    devnev->LookupKeyFields = "mnbkod";
    devnev->LookupResultField = "nev";
    devnev->SetDataSet(&ds);
    int calcs = 0;
    // A calculated field can be written in this handler, which runs in the dsCalcFields state. The
    // same write further down, while browsing, throws.
    ds.OnCalcFields = [&](TDataSet* d) {
        ++calcs;
        EXPECT_EQ(d->State(), dsCalcFields);
        d->FieldByName("dupla")->SetAsInteger(d->FieldByName("raktarkod")->AsInteger() * 2);
    };
    ds.CreateDataSet();
    EXPECT_EQ(ds.FieldDefs()->Count(), 2);  // built from the stored fields
    // The values go to the fields in order, and those left out stay null. Row 2 has a currency
    // that is not in the list and row 3 has none; the lookup gives null for both.
    ds.AppendRecord({1, "EUR"});
    ds.AppendRecord({2, "XXX"});
    ds.AppendRecord({3});

    ds.First();
    EXPECT_EQ(dupla->AsInteger(), 2);
    EXPECT_EQ(devnev->AsString(), "euró"_a);
    ds.Next();
    EXPECT_EQ(dupla->AsInteger(), 4);
    EXPECT_TRUE(devnev->IsNull());
    ds.Next();
    EXPECT_TRUE(devnev->IsNull());
    // while editing the values follow the edited fields
    ds.Edit();
    kod->SetAsInteger(10);
    dev->SetAsString("HUF");
    // The computed values follow at once, before Post: 10 doubled gives 20, and HUF gives forint.
    EXPECT_EQ(dupla->AsInteger(), 20);
    EXPECT_EQ(devnev->AsString(), "forint");
    ds.Post();
    EXPECT_EQ(dupla->AsInteger(), 20);
    // How often the event runs is left open; it just has to have run.
    EXPECT_GT(calcs, 0);
    EXPECT_THROW(dupla->SetAsInteger(1), EDatabaseError);  // browsing
    // a filter on a computed row still sees the stored fields only
    EXPECT_EQ(ds.Lookup("raktarkod", 10, "dupla").AsInteger(), 20);
}

// ---- aggregates ----

TEST(DataSetAggregates, GroupingLevelsAndGroupState) {
    auto ds = MakeWarehouses({
        {1, "a", false, "EUR", 10},
        {2, "b", false, "EUR", 20},
        {3, "c", false, "HUF", 5},
        {4, "d", true, "HUF", 7},
        {5, "e", true, "HUF", 8},
    });
    // The aggregate fields are attached while the dataset is closed, and closing gives up the rows
    // filled in above.
    ds->Close();
    auto* total = new TAggregateField(ds.get());
    total->FieldName = "osszes";
    total->Expression = "sum(ertek)";
    total->Active = true;
    total->SetDataSet(ds.get());
    auto* perCurrency = new TAggregateField(ds.get());
    perCurrency->FieldName = "devizankent";
    perCurrency->Expression = "sum(ertek) / count(*)";
    // Level 1 sums over the rows that agree in the first field of the index "dev", the currency.
    // Such a total has a value only while that index is the current one.
    perCurrency->GroupingLevel = 1;
    perCurrency->IndexName = "dev";
    perCurrency->Active = true;
    perCurrency->SetDataSet(ds.get());
    auto* maxi = new TAggregateField(ds.get());
    maxi->FieldName = "legnagyobb";
    maxi->Expression = "max(raktarkod)";
    // Level 2 groups by the first two index fields, currency and flag.
    maxi->GroupingLevel = 2;
    maxi->IndexName = "dev";
    maxi->Active = true;
    maxi->DisplayFormat = "0.00";
    maxi->SetDataSet(ds.get());
    ds->IndexDefs()->Add("dev", "devizanem;segednaplo;raktarkod", 0);
    ds->CreateDataSet();  // closed: the rows are gone, fill again
    // Aggregate fields are counted apart from the five stored ones.
    EXPECT_EQ(ds->FieldCount(), 5);
    EXPECT_EQ(ds->AggFieldCount(), 3);
    ds->SetIndexName("dev");
    ds->AppendRecord({1, "a", false, "EUR", 10});
    ds->AppendRecord({2, "b", false, "EUR", 20});
    ds->AppendRecord({3, "c", false, "HUF", 5});
    ds->AppendRecord({4, "d", true, "HUF", 7});
    ds->AppendRecord({5, "e", true, "HUF", 8});
    ds->First();
    EXPECT_TRUE(total->IsNull());  // aggregates are off
    EXPECT_EQ(ds->GetGroupState(1), 0u);
    ds->SetAggregatesActive(true);
    // The deepest level among the active aggregates sets the grouping level. The index has three
    // fields, but asking for the group state at level 3 is an error.
    EXPECT_EQ(ds->GroupingLevel(), 2);
    EXPECT_THROW(ds->GetGroupState(3), EDatabaseError);
    EXPECT_EQ(total->AsFloat(), 50);
    // For EUR the sum is 10 + 20 and the count 2, which gives 15. The largest code in the group
    // EUR with false is 2, shown by DisplayFormat with a decimal comma.
    EXPECT_EQ(perCurrency->AsFloat(), 15);
    EXPECT_EQ(ds->FieldByName("legnagyobb")->DisplayText(), "2,00");

    struct Expect { int code; TGroupPosInds level1; TGroupPosInds level2; double perCurrency; int max; };
    // HUF holds 5, 7 and 8, so its rows show 20 / 3. Row 3 is alone in HUF with false and
    // therefore both first and last at level 2. Row 4 is in the middle of its currency but opens
    // the group HUF with true.
    const Expect rows[] = {
        {1, gbFirst, gbFirst, 15, 2},
        {2, gbLast, gbLast, 15, 2},
        {3, gbFirst, gbFirst | gbLast, 20.0 / 3, 3},
        {4, gbMiddle, gbFirst, 20.0 / 3, 5},
        {5, gbLast, gbLast, 20.0 / 3, 5},
    };
    ds->First();
    for (const Expect& e : rows) {
        ASSERT_FALSE(ds->Eof());
        EXPECT_EQ(ds->FieldByName("raktarkod")->AsInteger(), e.code);
        EXPECT_EQ(ds->GetGroupState(1), e.level1) << e.code;
        EXPECT_EQ(ds->GetGroupState(2), e.level2) << e.code;
        EXPECT_DOUBLE_EQ(perCurrency->AsFloat(), e.perCurrency) << e.code;
        EXPECT_EQ(maxi->AsInteger(), e.max) << e.code;
        ds->Next();
    }
    // the totals follow edits, filters and another order
    ds->First();
    ds->Edit();
    ds->FieldByName("ertek")->SetAsFloat(110);
    ds->Post();
    // The edit raised 10 to 110, so the total of 50 grows by 100.
    EXPECT_EQ(total->AsFloat(), 150);
    ds->SetFilter("devizanem = 'HUF'");
    ds->SetFiltered(true);
    // Only rows that pass the filter are summed: 5 + 7 + 8.
    EXPECT_EQ(total->AsFloat(), 20);
    ds->SetIndexFieldNames("raktarkod");
    EXPECT_TRUE(perCurrency->IsNull());  // its index is not the current one
    EXPECT_EQ(total->AsFloat(), 20);
    total->Expression = "count(*)";  // a changed expression is worked out anew
    EXPECT_EQ(total->AsInteger(), 3);
}

// ---- data sources and controls ----

TEST(DataSetControls, DisableControlsNests) {
    auto ds = MakeWarehouses();
    TDataSource src(nullptr);
    src.SetDataSet(ds.get());
    int changes = 0, fieldChanges = 0, states = 0;
    // A null field means that the record as a whole changed, otherwise one field did; the two are
    // counted separately.
    src.OnDataChange = [&](TObject*, TField* f) { f ? ++fieldChanges : ++changes; };
    src.OnStateChange = [&](TObject*) { ++states; };

    ds->Next();
    EXPECT_EQ(changes, 1);
    // Calls are counted, so controls disabled twice need two calls to enable them again. The first
    // EnableControls below changes nothing.
    ds->DisableControls();
    ds->DisableControls();
    EXPECT_TRUE(ds->ControlsDisabled());
    ds->Next();
    ds->Edit();
    ds->FieldByName("ertek")->SetAsFloat(1);
    ds->Post();
    ds->EnableControls();
    EXPECT_TRUE(ds->ControlsDisabled());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(fieldChanges, 0);
    EXPECT_EQ(states, 0);
    ds->EnableControls();
    EXPECT_FALSE(ds->ControlsDisabled());
    EXPECT_EQ(changes, 2);  // one change for all that happened meanwhile
    ds->EnableControls();   // unbalanced: ignored
    EXPECT_FALSE(ds->ControlsDisabled());

    ds->Edit();
    // The Edit is reported at once as a change of state, now that the controls are enabled.
    EXPECT_EQ(states, 1);
    ds->FieldByName("ertek")->SetAsFloat(2);
    EXPECT_EQ(fieldChanges, 1);
    ds->Post();
    EXPECT_EQ(states, 2);

    src.SetEnabled(false);
    ds->Next();
    // The count was 2 before the Edit, which adds one, and Post adds another. The Next adds none,
    // because the data source is switched off.
    EXPECT_EQ(changes, 4);  // the edit's record change and the post
    src.SetEnabled(true);
}

namespace {
// Writes down one word for each notification, so a test can compare the whole sequence and not
// just the totals.
struct RecordingLink : TDataLink {
    std::vector<std::string> calls;
    void ActiveChanged() override { calls.push_back("active"); }
    void DataSetChanged() override { calls.push_back("changed"); }
    void DataSetScrolled(int d) override { calls.push_back("scrolled " + std::to_string(d)); }
    void LayoutChanged() override { calls.push_back("layout"); }
    // Null stands for the record as a whole, as in OnDataChange.
    void RecordChanged(TField* f) override { calls.push_back(f ? "field " + f->FieldName.str() : "record"); }
    void EditingChanged() override { calls.push_back(Editing() ? "editing" : "browsing"); }
    void UpdateData() override { calls.push_back("update"); }
};
}  // namespace

TEST(DataSetControls, DataLinkHearsTheDataSet) {
    auto ds = MakeWarehouses();
    TDataSource src(nullptr);
    RecordingLink link;
    // The link joins the source before there is a dataset, so setting the dataset is what it hears
    // first, as "active".
    link.SetDataSource(&src);
    src.SetDataSet(ds.get());
    EXPECT_TRUE(link.Active());
    ds->MoveBy(2);
    EXPECT_TRUE(link.Edit());
    ds->FieldByName("nev")->SetAsString("x");
    ds->Post();
    ds->Close();
    EXPECT_FALSE(link.Active());
    // The move by two arrives as one scroll with its distance. Edit gives "editing" and "record",
    // the new value "field nev". At Post, "update" comes while the row is still being edited, so a
    // control can hand over its pending text; "browsing" and "changed" follow. The last "active"
    // is the Close.
    std::vector<std::string> expected = {"active", "scrolled 2", "editing", "record", "field nev",
                                         "update", "browsing", "changed", "active"};
    EXPECT_EQ(link.calls, expected);
}

TEST(DataSetControls, ReopeningWhileDisabledAsksForANewLayout) {
    TClientDataSet ds(nullptr);
    ds.FieldDefs()->Add("kod", ftInteger);
    ds.CreateDataSet();
    TDataSource src(nullptr);
    src.SetDataSet(&ds);
    RecordingLink link;
    link.SetDataSource(&src);
    // Drops the calls made while connecting, so the list holds just what follows.
    link.calls.clear();
    ds.DisableControls();
    ds.Close();  // the field "kod" goes with the data
    ds.CreateDataSet();
    ds.EnableControls();
    // The reopened dataset has new field objects, so a control that remembers the old ones must
    // look them up again. One "layout" stands for the close and the open together.
    EXPECT_EQ(link.calls, std::vector<std::string>{"layout"});
    // without a close in between a plain change is enough
    link.calls.clear();
    ds.DisableControls();
    ds.AppendRecord({1});
    ds.EnableControls();
    EXPECT_EQ(link.calls, std::vector<std::string>{"changed"});
}

// ---- data, files and clones ----

TEST(DataSetData, CopyIgnoresTheFilterAndKeepsTheSource) {
    auto src = MakeWarehouses();
    src->SetFilter("raktarkod = 1");
    src->SetFiltered(true);
    TClientDataSet dst(nullptr);
    // Data() hands over the stored rows, all five of them, although the filter shows one.
    dst.SetData(src->Data());
    EXPECT_EQ(dst.RecordCount(), 5);
    EXPECT_EQ(Column(dst, "nev"), "Központi,Segéd,ábel,Tiltott,Zárt");
    dst.First();
    dst.Edit();
    dst.FieldByName("nev")->SetAsString("más");
    dst.Post();
    src->SetFiltered(false);
    // The name written in dst does not show here, so the copy has rows of its own.
    EXPECT_EQ(src->FieldByName("nev")->AsString(), "Központi"_a);

    // into a dataset with persistent fields: they must all be in the data
    TClientDataSet typed(nullptr);
    auto* f = new TIntegerField(&typed);
    f->FieldName = "nincs";
    f->SetDataSet(&typed);
    // The field "nincs" is not in the data, so loading is refused and the dataset stays closed.
    EXPECT_THROW(typed.SetData(src->Data()), EDatabaseError);
    EXPECT_FALSE(typed.Active());
}

class DataSetFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so it needs a writable array and
        // not a string literal.
        char tmpl[] = "/tmp/vcl_dataset_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
    // A new directory for each test, removed with its contents in TearDown.
    std::string dir_;
};

TEST_F(DataSetFile, SaveAndLoadRoundTrip) {
    TClientDataSet ds(nullptr);
    ds.FieldDefs()->Add("kod", ftInteger);
    ds.FieldDefs()->Add("nev", ftString, 10);
    ds.FieldDefs()->Add("kis", ftSmallint);
    ds.FieldDefs()->Add("nagy", ftLargeint);
    ds.FieldDefs()->Add("ar", ftCurrency);
    ds.FieldDefs()->Add("jelzo", ftBoolean);
    ds.FieldDefs()->Add("nap", ftDate);
    ds.FieldDefs()->Add("megj", ftMemo);
    ds.FieldDefs()->Add("nyers", ftBytes, 4);
    ds.CreateDataSet();
    // The values test the limits of their types: 1LL << 40 does not fit in 32 bits, the amount has
    // four decimals, the date is a leap day and the memo has a line break. The bytes contain a
    // zero, so they are given with a length of 4.
    ds.AppendRecord({1, "árvíztűrő"_a, 12, 1LL << 40, 12.3456, true, Variant(EncodeDate(2024, 2, 29)),
                     "hosszú\r\nszöveg"_a, AnsiString("\x01\x00\x02\x03", 4)});
    // All fields but the code are null in this row, so the file must tell a missing value from an
    // empty or zero one.
    ds.AppendRecord({2});
    std::string path = dir_ + "/adat.cds";
    ds.SaveToFile(path.c_str());

    TClientDataSet back(nullptr);
    // the name as the program writes it: a backslash and other letter case find the file
    back.LoadFromFile((dir_ + "\\ADAT.CDS").c_str());
    ASSERT_EQ(back.RecordCount(), 2);
    ASSERT_EQ(back.FieldCount(), 9);
    for (int i = 0; i < back.FieldCount(); ++i) EXPECT_EQ(back.Fields(i)->DataType(), ds.Fields(i)->DataType());
    back.First();
    ds.First();
    // Both cursors step together, so each row is compared with the one at the same place.
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < ds.FieldCount(); ++i)
            EXPECT_TRUE(back.Fields(i)->Value() == ds.Fields(i)->Value()) << ds.Fields(i)->FieldName << " row " << row;
        back.Next();
        ds.Next();
    }
    back.First();
    EXPECT_EQ(back.FieldByName("nev")->Size, 10);
    EXPECT_EQ(back.FieldByName("nap")->AsString(), "2024.02.29");
    EXPECT_EQ(back.FieldByName("nyers")->AsString(), AnsiString("\x01\x00\x02\x03", 4));
}

TEST_F(DataSetFile, BrokenFileLeavesTheDataSetAsItWas) {
    auto ds = MakeWarehouses();
    std::string path = dir_ + "/jo.cds";
    ds->SaveToFile(path.c_str());
    std::string bad = dir_ + "/rossz.cds";
    {
        // The inner block ends with both files closed, so the shortened copy is complete on disk
        // before it is loaded.
        FILE* in = std::fopen(path.c_str(), "rb");
        FILE* out = std::fopen(bad.c_str(), "wb");
        char buf[4096];
        size_t n = std::fread(buf, 1, sizeof buf, in);
        // Leaves off the last 7 bytes of what was read, so the file begins correctly and breaks
        // off before its end.
        std::fwrite(buf, 1, n - 7, out);  // cut short
        std::fclose(in);
        std::fclose(out);
    }
    EXPECT_THROW(ds->LoadFromFile(bad.c_str()), EDBClient);
    // A missing file, damaged contents and a file that cannot be created each have an exception
    // type of their own.
    EXPECT_THROW(ds->LoadFromFile((dir_ + "/nincs.cds").c_str()), EFOpenError);
    // The failed loads must not have closed the dataset or taken its rows.
    EXPECT_TRUE(ds->Active());
    EXPECT_EQ(ds->RecordCount(), 5);
    EXPECT_THROW(ds->SaveToFile((dir_ + "/nincs/ilyen.cds").c_str()), EFCreateError);
}

// Files that made the loader fail: each is refused with the dataset's error, and the data shown
// stays.
TEST_F(DataSetFile, RefusesTheRegressionFiles) {
    auto ds = MakeWarehouses();
    for (const char* name : {"dataset_rowsize_wrap.dat"}) {
        // Puts the file name into the message of any failure inside the loop.
        SCOPED_TRACE(name);
        EXPECT_THROW(ds->LoadFromFile((std::string(TERVIX_TEST_DATA) + "/data/regress/" + name).c_str()), EDBClient);
    }
    EXPECT_TRUE(ds->Active());
    EXPECT_EQ(ds->RecordCount(), 5);
}

// Field widths whose sum passes 4 GiB make no dataset: the row would not hold them.
TEST(DataSetCreate, ARowTooLargeIsRefused) {
    TClientDataSet ds(nullptr);
    // 4096 fields of 1048576 characters make exactly 4294967296, which is one more than 32 bits
    // can hold; a 32-bit sum would come out as 0.
    for (int i = 0; i < 4096; ++i) {
        std::string name = "f";
        name += std::to_string(i);
        ds.FieldDefs()->Add(name.c_str(), ftString, 1 << 20);
    }
    EXPECT_THROW(ds.CreateDataSet(), EDatabaseError);
    EXPECT_FALSE(ds.Active());
}

TEST(DataSetClone, SharesTheRowsWithItsOwnCursor) {
    auto ds = MakeWarehouses();
    ds->SetIndexFieldNames("nev");
    ds->SetRecNo(2);
    TClientDataSet clone(nullptr);
    // With false the clone takes over the order and the current row of its source; with true, as
    // for plain below, it starts in the stored order.
    clone.CloneCursor(ds.get(), false);
    EXPECT_EQ(clone.IndexFieldNames(), "nev");
    EXPECT_EQ(clone.FieldByName("raktarkod")->AsInteger(), ds->FieldByName("raktarkod")->AsInteger());

    TClientDataSet plain(nullptr);
    plain.CloneCursor(ds.get(), true);
    EXPECT_EQ(Column(plain, "raktarkod"), "1,2,3,40960,50000");
    plain.SetFilter("raktarkod > 2");
    // Filters belong to the cursor and not to the shared rows, so ds still counts five.
    plain.SetFiltered(true);
    EXPECT_EQ(plain.RecordCount(), 3);
    EXPECT_EQ(ds->RecordCount(), 5);

    // changes through one cursor show in the others
    plain.First();
    plain.Edit();
    // The first row above 2 is ábel, code 3. As "Aaa" it is still first by name, which is where ds
    // looks for it.
    plain.FieldByName("nev")->SetAsString("Aaa");
    plain.Post();
    ds->First();
    EXPECT_EQ(ds->FieldByName("nev")->AsString(), "Aaa");
    TBookmark bm = ds->GetBookmark();
    // The clones share their rows, so a bookmark taken from one cursor can be used on another.
    EXPECT_TRUE(clone.BookmarkValid(bm));
    clone.GotoBookmark(bm);
    EXPECT_EQ(clone.FieldByName("raktarkod")->AsInteger(), 3);
    // Deletes code 3, the row ds is standing on, so ds has to end up on a different one.
    clone.Delete();
    EXPECT_EQ(ds->RecordCount(), 4);
    EXPECT_NE(ds->FieldByName("raktarkod")->AsInteger(), 3);  // its row went away
    // Emptying through one cursor empties the rows for all of them.
    ds->EmptyDataSet();
    EXPECT_TRUE(plain.IsEmpty());
    // a bookmark of the emptied data does not find a new row in the old place
    ds->AppendRecord({1});
    ds->AppendRecord({2});
    EXPECT_FALSE(ds->BookmarkValid(bm));
    TClientDataSet copy(nullptr);
    copy.SetData(ds->Data());
    EXPECT_FALSE(copy.BookmarkValid(ds->GetBookmark()));  // bookmarks belong to their data
}

TEST(DataSetClone, ARowGoneThroughAnotherCursorIsNeitherWrittenNorDeletedAgain) {
    auto ds = MakeWarehouses();
    TClientDataSet other(nullptr);
    other.CloneCursor(ds.get(), true);

    // the row being edited is deleted through the other cursor
    ds->SetRecNo(2);
    ds->Edit();
    ds->FieldByName("ertek")->SetAsFloat(1);
    other.SetRecNo(2);
    other.Delete();
    // The edited row no longer exists, so there is nothing to write to. The dataset stays in the
    // edit until Cancel, which is why the Delete after it is refused too.
    EXPECT_THROW(ds->Post(), EDatabaseError);
    EXPECT_THROW(ds->Delete(), EDatabaseError);
    ds->Cancel();
    EXPECT_EQ(Column(other, "raktarkod"), "1,3,40960,50000");

    // the current row goes the same way: Delete takes no other row with it
    ds->SetRecNo(2);
    // Both cursors stand on code 3, and other removes it. Had ds slid on to the row now in that
    // place, its own Delete would have taken 40960.
    other.SetRecNo(2);
    other.Delete();
    EXPECT_THROW(ds->Delete(), EDatabaseError);
    EXPECT_EQ(Column(other, "raktarkod"), "1,40960,50000");
    EXPECT_EQ(Column(*ds, "raktarkod"), "1,40960,50000");

    // the data emptied and filled again while a row is edited: the edit lands on no new row
    ds->First();
    ds->Edit();
    ds->FieldByName("nev")->SetAsString("régi"_a);
    other.EmptyDataSet();
    // The new row may take up the place of the one being edited, but it is a different row, and
    // Post must not overwrite it with "régi".
    other.AppendRecord({7, "új"_a});
    EXPECT_THROW(ds->Post(), EDatabaseError);
    ds->Cancel();
    EXPECT_EQ(Column(other, "nev"), "új");

    // a cursor that had no row when the other one appended
    ds->EmptyDataSet();
    other.AppendRecord({8});
    // ds had no current row when other appended code 8. It does not pick the new row up by itself,
    // so Delete has nothing to remove.
    EXPECT_THROW(ds->Delete(), EDatabaseError);
    EXPECT_EQ(other.RecordCount(), 1);
}

TEST(DataSetClone, ResetAndKeepSettingsDecideTheClonesSettings) {
    auto ds = MakeWarehouses();
    ds->SetFilter("raktarkod < 50000");
    ds->OnFilterRecord = [](TDataSet* d, bool& accept) { accept = d->FieldByName("ertek")->AsFloat() >= 300; };
    ds->SetFiltered(true);
    ASSERT_EQ(Column(*ds, "raktarkod"), "3,40960");

    TClientDataSet same(nullptr);  // the source's filter text and filter event
    // The filter event comes along with the text: the text alone would also let codes 1 and 2
    // through.
    same.CloneCursor(ds.get(), false);
    EXPECT_TRUE(same.Filtered());
    EXPECT_EQ(Column(same, "raktarkod"), "3,40960");

    TClientDataSet reset(nullptr);  // none of them
    reset.CloneCursor(ds.get(), true);
    EXPECT_FALSE(reset.OnFilterRecord);
    EXPECT_EQ(reset.RecordCount(), 5);

    TClientDataSet own(nullptr);  // its own order and no filter, as it was set before
    own.SetIndexFieldNames("nev");
    // The third argument keeps the settings the clone had before, here the order by name and no
    // filter, while the rows still come from ds.
    own.CloneCursor(ds.get(), false, true);
    EXPECT_FALSE(own.Filtered());
    EXPECT_EQ(Column(own, "raktarkod"), "3,1,2,40960,50000");
}

TEST(DataSetStructure, OpenCloseAndFieldAccess) {
    TClientDataSet ds(nullptr);
    EXPECT_THROW(ds.Open(), EDatabaseError);  // no data yet
    ds.FieldDefs()->Add("kod", ftInteger);
    ds.FieldDefs()->Add("nev", ftString, 5);
    ds.CreateDataSet();
    // The dataset is already open, and creating it again without a Close is an error.
    EXPECT_THROW(ds.CreateDataSet(), EDatabaseError);
    ASSERT_EQ(ds.FieldCount(), 2);
    EXPECT_EQ(ds.Fields(1)->Size, 5);
    // Field names are found regardless of letter case. For an unknown name FindField returns null
    // and FieldByName throws.
    EXPECT_EQ(ds.FieldByName("NEV"), ds.Fields(1));
    EXPECT_EQ(ds.FindField("x"), nullptr);
    EXPECT_THROW(ds.FieldByName("x"), EDatabaseError);
    ds.Append();
    ds.FieldByName("nev")->SetAsString("abcdefgh");  // cut to its size
    EXPECT_EQ(ds.FieldByName("nev")->AsString(), "abcde");
    // Five characters and the terminating zero, which GetData writes as well.
    char raw[6];
    EXPECT_TRUE(ds.FieldByName("nev")->GetData(raw));
    EXPECT_STREQ(raw, "abcde");
    int32_t k = 77;
    ds.FieldByName("kod")->SetData(&k);
    EXPECT_EQ(ds.FieldByName("kod")->AsInteger(), 77);
    // A null pointer clears the field. GetData then returns false, and that is the way to tell
    // null from a stored value.
    ds.FieldByName("kod")->SetData(nullptr);
    EXPECT_FALSE(ds.FieldByName("kod")->GetData(&k));
    ds.Post();
    // Without a label of its own the field shows its name.
    EXPECT_EQ(ds.FieldByName("nev")->DisplayLabel(), "nev");
    ds.FieldByName("nev")->SetDisplayLabel("Név"_a);
    EXPECT_EQ(ds.FieldByName("nev")->DisplayName(), "Név"_a);
    ds.Close();
    EXPECT_EQ(ds.FieldCount(), 0);  // fields made from the data go with it
    EXPECT_THROW(ds.Open(), EDatabaseError);  // closing gives the data up
    ds.CreateDataSet();
    EXPECT_TRUE(ds.IsEmpty());
}
