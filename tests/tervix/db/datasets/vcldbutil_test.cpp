/*
 * Tests the helpers that build datasets and fields, walk and change rows, look up texts, check
 * values and guard edits. Most tests share a fixture with a small in-memory list that each test
 * fills itself; the rest build their own data or check plain functions. The recurring question is
 * what a helper leaves behind: the current row, the active index, the edit state and the event
 * handlers must be as the caller had them. Adding a field to an open dataset recreates it empty,
 * so tests add their extra fields before the rows they check.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/sys/literal.h"
#include "testdatasets.h"
#include "tervix/db/datasets/reportconnection.h"
#include "tervix/db/datasets/vcldbutil.h"

using namespace dstest;

namespace {

// A small list: kod, nev, ertek, aktiv, datum.
class ListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the fields are made, because the factories build the component name from it,
        // as in lista_nev.
        ds.Name = "lista";
        kod = NewIntegerField("kod", 0, &ds);
        nev = NewStringField("nev", 21, &ds);
        ertek = NewFloatField("ertek", 0, &ds);
        aktiv = NewBooleanField("aktiv", 0, &ds);
        datum = NewDateTimeField("datum", 0, &ds);
        nev->SetDisplayLabel("Név"_a);
        // Only nev and kod get labels; the required-field test relies on ertek being reported by
        // its plain field name.
        kod->SetDisplayLabel("Kód"_a);
        ds.CreateDataSet();
    }
    // An empty name leaves nev null, but ertek is set even by default, to 0. aktiv and datum stay
    // null.
    void Add(int k, const char* n, double e = 0) {
        ds.Append();
        kod->SetAsInteger(k);
        if (*n) nev->SetAsString(n);
        ertek->SetAsFloat(e);
        ds.Post();
    }
    // Lists the rows in the dataset's present order and leaves the cursor on the last one, so a
    // caller that needs its row must go back to it.
    std::vector<int> Kods() {
        std::vector<int> out;
        for (ds.First(); !ds.Eof(); ds.Next()) out.push_back(kod->AsInteger());
        return out;
    }

    TClientDataSet ds{nullptr};
    TIntegerField* kod;
    TStringField* nev;
    TFloatField* ertek;
    TBooleanField* aktiv;
    TDateTimeField* datum;
};

}  // namespace

TEST_F(ListTest, FactoriesNameAndSizeTheFields) {
    // The size passed in counts the closing zero: 21 gives 20, and the 9 bytes below give 8.
    EXPECT_EQ(nev->Size, 20);
    EXPECT_EQ(nev->Name, "lista_nev");
    EXPECT_EQ(nev->Index(), 1);
    EXPECT_EQ(datum->Index(), 4);
    // Closed first, since each field added to an open dataset would recreate it.
    ds.Close();
    // A size of 0 stays 0 and doesn't fall to -1.
    EXPECT_EQ(NewStringField("ures", 0, &ds)->Size, 0);
    EXPECT_EQ(NewBytesField("nyers", 9, &ds)->Size, 8);
    // The last argument 1 makes the field calculated instead of stored.
    TFloatField* calc = NewFloatField("szamitott", 0, &ds, 1);
    EXPECT_EQ(calc->FieldKind, fkCalculated);
    EXPECT_EQ(NewSmallintField("kicsi", 0, &ds)->DataType(), ftSmallint);
    EXPECT_EQ(NewByteField("bajt", 0, &ds)->DataType(), ftByte);
    EXPECT_EQ(NewMemoField("megj", 0, &ds)->DataType(), ftMemo);
}

TEST_F(ListTest, AddingAFieldToAnOpenDatasetRecreatesItEmpty) {
    Add(1, "egy");
    // The row added above is lost here, though the dataset is open again afterwards.
    TIntegerField* extra = NewIntegerField("extra", 0, &ds);
    EXPECT_TRUE(ds.Active());
    EXPECT_TRUE(ds.IsEmpty());
    Add(2, "ketto");
    ds.Edit();
    extra->SetAsInteger(77);
    ds.Post();
    EXPECT_EQ(ds.FieldByName("extra")->AsInteger(), 77);
}

TEST_F(ListTest, IndexDefinitionsAndTheIndexAroundAWalk) {
    ds.Close();
    // With no field list given, the index name also serves as the field list.
    TIndexDef* d = NewIndexDef("kod", "", true, true, false, &ds);
    EXPECT_EQ(d->Fields, "kod");
    EXPECT_EQ(d->Options, ixPrimary | ixUnique);
    EXPECT_EQ(NewIndexDef("nevsor", "nev;kod", false, false, true, &ds)->Options, ixCaseInsensitive);
    ds.CreateDataSet();
    Add(3, "c");
    Add(1, "a");
    Add(2, "b");

    struct Case {
        const char* indexName;
        const char* fieldNames;
        int kind;
        std::vector<int> order;
    };
    // kind records how the order was set: 1 by index name, 2 by field names, 0 not at all. The
    // rows go in as 3, 1, 2 with names c, a, b, so either order gives 1, 2, 3 and can be told from
    // record order.
    const Case cases[] = {
        {"kod", "", 1, {1, 2, 3}},
        {"", "nev", 2, {1, 2, 3}},
        {"", "", 0, {3, 1, 2}},
    };
    for (const Case& c : cases) {
        if (*c.indexName) ds.SetIndexName(c.indexName);
        else ds.SetIndexFieldNames(c.fieldNames);
        // The saved text and kind belong together: RestoreIndex needs both to know which property
        // to set again.
        AnsiString text;
        int kind = 0;
        // Also switches the order off, so rows changed during a walk can't move under it.
        SaveIndex(&ds, text, kind);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(text, AnsiString(*c.indexName ? c.indexName : c.fieldNames));
        EXPECT_EQ(Kods(), (std::vector<int>{3, 1, 2})) << "record order during the walk";
        RestoreIndex(&ds, text, kind);
        EXPECT_EQ(Kods(), c.order);
    }
}

namespace {

// apply only sets the value; opening and posting each row's edit is left to ApplyToAllRows.
struct Suffix : CdsFieldOperator<TStringField> {
    bool apply(TStringField* f) override {
        f->SetAsString(f->AsString() + "!");
        return true;
    }
};

// Multiplying makes a repeated visit visible: a row handled twice would show 300, not 30.
struct Stamp : CdsFieldsOperator<TIntegerField> {
    bool apply(TIntegerField* a, TIntegerField* b) override {
        a->SetAsInteger(a->AsInteger() * 10);
        b->SetAsInteger(b->AsInteger() + 1);
        return true;
    }
};

}  // namespace

TEST_F(ListTest, ApplyToAllRowsKeepsTheIndex) {
    Add(2, "b");
    Add(1, "a");
    ds.SetIndexFieldNames("kod");
    Suffix suffix;
    ApplyToAllRows(nev, suffix);
    EXPECT_EQ(ds.IndexFieldNames(), "kod");
    std::vector<std::string> names;
    for (ds.First(); !ds.Eof(); ds.Next()) names.push_back(nev->AsString().c_str());
    EXPECT_EQ(names, (std::vector<std::string>{"a!", "b!"}));

    // This recreates the dataset, so a! and b! are gone and the second half sees only the rows
    // added next.
    TIntegerField* other = NewIntegerField("masik", 0, &ds);
    ds.SetIndexFieldNames("kod");
    Add(4, "d");
    Add(3, "c");
    Stamp stamp;
    ApplyToAllRows(kod, other, stamp);
    // kod is both the sort key and the changed field, yet 3 and 4 become 30 and 40, each changed
    // once.
    EXPECT_EQ(Kods(), (std::vector<int>{30, 40}));
    // Kods left the cursor on the last row; its null masik counted as 0 and became 1.
    EXPECT_EQ(other->AsInteger(), 1);
}

TEST_F(ListTest, RenumberRowsNeverRepeatsAValueInUse) {
    ds.Close();
    NewIndexDef("kod", "kod", true, true, false, &ds);
    ds.CreateDataSet();
    ds.SetIndexName("kod");
    // Entered out of order: by index the rows run 5, 9, 12 and must become 1, 2, 3 in that
    // sequence, with the names a, b, c staying on their rows.
    Add(9, "b");
    Add(12, "c");
    Add(5, "a");
    RenumberRows(kod);  // a unique index would refuse any collision on the way
    EXPECT_EQ(Kods(), (std::vector<int>{1, 2, 3}));
    std::vector<std::string> names;
    for (ds.First(); !ds.Eof(); ds.Next()) names.push_back(nev->AsString().c_str());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(ListTest, MaxFieldValues) {
    EXPECT_EQ(MaxFieldValue(kod), 0);
    EXPECT_EQ(MaxFieldValueOrLast(kod, true), 0);
    Add(-4, "a");
    EXPECT_EQ(MaxFieldValue(kod), 0) << "never below 0";
    Add(12, "b");
    Add(7, "c");
    // Row 2 holds the 12, so the checks also show that the search puts the cursor back.
    ds.SetRecNo(2);
    EXPECT_EQ(MaxFieldValue(kod), 12);
    EXPECT_EQ(ds.RecNo(), 2);
    // With true the value comes from the last row, 7, and not from the largest, 12.
    EXPECT_EQ(MaxFieldValueOrLast(kod, true), 7);
    EXPECT_EQ(ds.RecNo(), 2);

    int scrolls = 0;
    // Counts the scroll events that reach the caller; the quiet search must cause none and must
    // leave the handler attached.
    ds.AfterScroll = [&](TDataSet*) { ++scrolls; };
    EXPECT_EQ(MaxFieldValueQuiet(kod, false), 12);
    EXPECT_EQ(scrolls, 0);
    EXPECT_FALSE(ds.ControlsDisabled());
    ds.Next();
    EXPECT_EQ(scrolls, 1) << "the handler is back";
}

TEST_F(ListTest, ZeroNullFields) {
    // Only nev is set, so the other four fields start out null.
    ds.Append();
    nev->SetAsString("x");
    ds.Post();
    ZeroNullFields(&ds);
    ds.First();
    EXPECT_FALSE(kod->IsNull());
    EXPECT_FALSE(ertek->IsNull());
    EXPECT_FALSE(aktiv->IsNull());
    EXPECT_FALSE(aktiv->AsBoolean());
    EXPECT_TRUE(datum->IsNull()) << "dates stay empty";
}

TEST_F(ListTest, CopyFieldValues) {
    TClientDataSet target(nullptr);
    TIntegerField* tkod = NewIntegerField("kod", 0, &target);
    TStringField* tnev = NewStringField("nev", 21, &target);
    TFloatField* tertek = NewFloatField("ertek", 0, &target);
    target.CreateDataSet();
    // The copy goes by the target's settings: a key flag holds kod back unless asked for, and
    // read-only holds ertek back in both calls.
    tkod->ProviderFlags |= pfInKey;
    tertek->ReadOnly = true;
    Add(5, "forras", 2.5);

    // The caller opens and posts the edit. Both copies go into the same new row, so the second
    // only has to add the key.
    target.Append();
    CopyFieldValues(&target, &ds, false);
    EXPECT_TRUE(tkod->IsNull()) << "key fields only when asked";
    EXPECT_EQ(tnev->AsString(), "forras");
    EXPECT_TRUE(tertek->IsNull()) << "read-only";
    CopyFieldValues(&target, &ds, true);
    EXPECT_EQ(tkod->AsInteger(), 5);
    target.Post();
}

TEST_F(ListTest, FillFromLookup) {
    TClientDataSet names(nullptr);
    NewStringField("kod", 5, &names);
    NewIntegerField("id", 0, &names);
    TStringField* text = NewStringField("szoveg", 31, &names);
    names.CreateDataSet();
    names.AppendRecord({"A", 1, "Alfa"});
    names.AppendRecord({"B", 2, "Béta"_a});
    // An order other than the one the search needs, to show that it is restored.
    names.SetIndexFieldNames("szoveg");

    // Both fields recreate ds, so they come before the rows. The values in AppendRecord go by
    // position: kod, nev, ertek, aktiv, datum, kulcs, nevfelirat.
    TStringField* key = NewStringField("kulcs", 5, &ds);
    TStringField* shown = NewStringField("nevfelirat", 31, &ds);
    ds.AppendRecord({1, "", 0, false, Variant(), "B", "regi"});
    ds.AppendRecord({2, "", 0, false, Variant(), "X", "regi"});
    ds.AppendRecord({3, "", 0, false, Variant(), "", ""});
    // B finds its text; the unknown key X clears the old text regi instead of leaving it; the
    // empty key stays empty.
    FillFromLookup(shown, key, text, "", "kod");
    std::vector<std::string> got;
    for (ds.First(); !ds.Eof(); ds.Next()) got.push_back(shown->AsString().c_str());
    EXPECT_EQ(got, (std::vector<std::string>{"Béta"_cp, "", ""}));
    EXPECT_EQ(names.IndexFieldNames(), "szoveg") << "the lookup's order is put back";

    // by number; 0 keeps the text when asked, a missing id shows ???
    names.SetIndexFieldNames("id");
    ds.First();
    ds.Edit();
    kod->SetAsInteger(2);
    ds.Post();
    ds.Next();
    ds.Edit();
    kod->SetAsInteger(0);
    shown->SetAsString("marad");
    ds.Post();
    ds.Next();
    ds.Edit();
    kod->SetAsInteger(9);
    ds.Post();
    // Stands on the middle row, so a walk that forgot to return would be noticed.
    ds.SetRecNo(2);
    // The three rows take the three ways: id 2 is found, id 0 keeps marad, and id 9 is missing.
    FillFromLookupById(kod, shown, text, true, 1, false, true);
    EXPECT_EQ(ds.RecNo(), 2);
    got.clear();
    for (ds.First(); !ds.Eof(); ds.Next()) got.push_back(shown->AsString().c_str());
    EXPECT_EQ(got, (std::vector<std::string>{"Béta"_cp, "marad", "???"}));
}

namespace {
struct CopyName : MasterDetailCdsOper {
    // The number of the call that refuses. Counting starts at 1, so the default -1 doesn't match
    // and no call refuses.
    int stopAt;
    int calls = 0;
    explicit CopyName(int stopAt = -1) : stopAt(stopAt) {}
    bool apply(TDataSet* master, TDataSet* detail) override {
        // The refusing call is counted as well, so stopping at 2 leaves calls at 2 with one row
        // changed.
        if (++calls == stopAt) return false;
        master->FieldByName("nev")->SetAsString(detail->FieldByName("nev")->AsString());
        return true;
    }
};
}  // namespace

TEST_F(ListTest, JoinRowsReturnsBothDatasetsToTheirRows) {
    Add(1, "a");
    Add(2, "b");
    Add(3, "c");
    TClientDataSet other(nullptr);
    NewStringField("nev", 21, &other);
    other.CreateDataSet();
    other.AppendRecord({"x"});
    other.AppendRecord({"y"});
    other.First();
    ds.SetRecNo(2);

    CopyName all;
    // true visits each row of ds. Row 2 gets x and not y, because other stays on its current row
    // and doesn't advance with the master.
    EXPECT_TRUE(JoinRows(&ds, &other, all, true));
    EXPECT_EQ(all.calls, 3);
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(nev->AsString(), "x");
    EXPECT_EQ(other.RecNo(), 1);

    CopyName stops(2);
    // A refusal ends the walk with false and must not leave the refused row in edit.
    EXPECT_FALSE(JoinRows(&ds, &other, stops, true));
    EXPECT_EQ(stops.calls, 2);
    EXPECT_EQ(ds.State(), dsBrowse);

    CopyName current;
    // With false only the current row is handled, inside an edit that the caller opens and posts.
    ds.Edit();
    other.Last();
    EXPECT_TRUE(JoinRows(&ds, &other, current, false));
    ds.Post();
    EXPECT_EQ(current.calls, 1);
    EXPECT_EQ(nev->AsString(), "y");
}

// The helpers that change every row must reach every row even when the dataset is ordered by
// the field they change (a changed row moves within the order while the walk goes on).
TEST_F(ListTest, RowWalksReachRowsThatMoveInTheOrder) {
    TStringField* kulcs = NewStringField("kulcs", 5, &ds);  // recreates the dataset
    TClientDataSet names(nullptr);
    NewStringField("kod", 5, &names);
    NewIntegerField("id", 0, &names);
    TStringField* szoveg = NewStringField("szoveg", 31, &names);
    names.CreateDataSet();
    names.AppendRecord({"A", 1, "x1"});
    names.AppendRecord({"B", 2, "x2"});
    names.AppendRecord({"C", 3, "x3"});
    TClientDataSet other(nullptr);
    NewStringField("nev", 21, &other);
    other.CreateDataSet();
    other.AppendRecord({"x0"});

    // The starting names a, b, c don't begin with x, while each text the helpers can write does,
    // so the first letter shows whether a row was reached. SubString counts from 1.
    auto filled = [&] { return nev->AsString().SubString(1, 1) == "x"; };
    struct Case {
        const char* helper;
        const char* orderedBy;
        std::function<void()> run;
        std::function<bool()> rowDone;
    };
    // Ordered by nev, the first row a becomes x3 and moves behind b and c. A walk that simply went
    // on from there would be at the end, with b and c untouched.
    const Case cases[] = {
        {"ZeroNullFields", "ertek", [&] { ZeroNullFields(&ds); }, [&] { return !ertek->IsNull(); }},
        {"FillFromLookupById", "nev", [&] { FillFromLookupById(kod, nev, szoveg, false, 1, false, false); }, filled},
        {"FillFromLookup", "nev", [&] { FillFromLookup(nev, kulcs, szoveg, "", "kod"); }, filled},
        {"JoinRows", "nev",
         [&] {
             CopyName op;
             EXPECT_TRUE(JoinRows(&ds, &other, op, true));
             EXPECT_EQ(op.calls, 3) << "each row once";
         },
         filled},
    };
    for (const Case& c : cases) {
        // Drops the previous case's order and rows, so the cases don't depend on each other.
        ds.SetIndexFieldNames("");
        ds.EmptyDataSet();
        // ertek is null in these rows, which gives ZeroNullFields something to change in its own
        // sort field.
        ds.AppendRecord({3, "a", Variant(), false, Variant(), "C"});
        ds.AppendRecord({1, "b", Variant(), false, Variant(), "A"});
        ds.AppendRecord({2, "c", Variant(), false, Variant(), "B"});
        names.SetIndexFieldNames("id");
        ds.SetIndexFieldNames(c.orderedBy);
        c.run();
        int rows = 0, missed = 0;
        for (ds.First(); !ds.Eof(); ds.Next(), ++rows)
            if (!c.rowDone()) ++missed;
        EXPECT_EQ(rows, 3) << c.helper;
        EXPECT_EQ(missed, 0) << c.helper;
        EXPECT_EQ(ds.IndexFieldNames(), c.orderedBy) << c.helper;
    }
}

TEST_F(ListTest, RequiredFields) {
    TStringField* empty = nev;
    ds.Append();
    // A number that is set but 0 still counts as missing.
    kod->SetAsInteger(0);
    datum->SetAsDateTime(EncodeDate(2026, 1, 1));
    AnsiString err;
    EXPECT_FALSE(CheckRequiredField(kod, err));
    EXPECT_FALSE(CheckRequiredField(empty, err));
    // Missing fields are appended to err by label, so err has to be emptied before a new check.
    EXPECT_EQ(err, "Kód, Név"_a);
    EXPECT_TRUE(CheckRequiredField(datum, err));

    err = AnsiString();
    ertek->SetAsFloat(0);
    // This form goes on after a missing field and so reports both kod and ertek. nev is missing
    // too, but lies behind the null entry.
    EXPECT_FALSE(CheckRequiredFields(err, {kod, datum, ertek, nullptr, nev}));
    EXPECT_EQ(err, "Kód, ertek"_a) << "the list ends at the null entry";

    err = AnsiString();
    // datum is filled in, so kod is the first one missing and nev is not reported any more.
    EXPECT_FALSE(CheckRequiredFields(err, std::vector<TField*>{datum, kod, nev}));
    EXPECT_EQ(err, "Kód"_a) << "the list form stops at the first missing field";

    kod->SetAsInteger(4);
    nev->SetAsString("van");
    err = AnsiString();
    EXPECT_TRUE(CheckRequiredFields(err, {kod, nev}));
    EXPECT_TRUE(err.IsEmpty());
    ds.Cancel();
}

TEST_F(ListTest, ZeroAndEmptyTests) {
    ds.Append();
    EXPECT_TRUE(FieldIsZero(ertek, 2)) << "null";
    EXPECT_TRUE(StringFieldIsEmpty(nev));
    ertek->SetAsFloat(0.004);
    EXPECT_TRUE(FieldIsZero(ertek, 2));
    // Rounded to 2 decimals this is -0.01 and so not zero; to 1 decimal it is.
    ertek->SetAsFloat(-0.005);
    EXPECT_FALSE(FieldIsZero(ertek, 2)) << "halves round away from zero";
    EXPECT_TRUE(FieldIsZero(ertek, 1));
    nev->SetAsString(" ");
    EXPECT_FALSE(StringFieldIsEmpty(nev));
    ds.Cancel();
}

TEST_F(ListTest, ScaleAndUnknownText) {
    Add(1, "a", 10.0);
    // 10 / 3 is rounded to 3.33, and the next call works from that stored value: 3.33 * 3 = 9.99.
    // Last, 9.99 * 100 = 999 is rounded to thousands, 1000.
    ScaleFieldValue({ertek, 1.0 / 3.0, 2}, &ds);
    EXPECT_DOUBLE_EQ(ertek->AsFloat(), 3.33);
    ScaleFieldValue({ertek, 3.0, 5}, &ds);
    EXPECT_DOUBLE_EQ(ertek->AsFloat(), 9.99) << "decimals outside -3..3 are not rounded";
    ScaleFieldValue({ertek, 100.0, -3}, &ds);
    EXPECT_DOUBLE_EQ(ertek->AsFloat(), 1000.0);
    // The scaling opens and posts its own edit, so the row is not left in edit.
    EXPECT_EQ(ds.State(), dsBrowse);

    ds.Edit();
    SetUnknownText(nev, 1);
    EXPECT_EQ(nev->AsString(), "???");
    SetUnknownText(nev, 0);
    EXPECT_TRUE(nev->IsNull());
    ds.Cancel();
}

TEST(DatasetValues, Dates) {
    struct Case {
        int32_t value;
        bool accepted;
    };
    // The first accepted day is 19700101, and 30000101 is already too late. Within that range the
    // day must exist: 29 February passes in 2024 but not in 2023.
    const Case cases[] = {
        {19700101, true}, {19691231, false}, {30000100, false}, {30000101, false},
        {20240229, true}, {20230229, false}, {20261301, false}, {0, false},
    };
    for (const Case& c : cases) {
        // Starts from an unrelated date, so the conversion back shows that an accepted value
        // really overwrote it.
        TDateTime d(12345.0);
        EXPECT_EQ(LongToDateChecked(d, c.value), c.accepted) << c.value;
        if (c.accepted) {
            EXPECT_EQ(DateToLong(d), c.value);
        }
    }
    EXPECT_EQ(DateToLong(EncodeDate(2026, 12, 16)), 20261216);
    // Day 0 of TDateTime is 30 December 1899; the day before it converts normally, as the next
    // line shows.
    EXPECT_EQ(DateToLong(TDateTime(0.0)), 0) << "the empty date is stored as 0, not as 18991230";
    EXPECT_EQ(DateToLong(TDateTime(-1.0)), 18991229);
    EXPECT_EQ(LongToDate(20261216).Val, EncodeDate(2026, 12, 16).Val);
    EXPECT_EQ(LongToDate(0).Val, 0.0);
    // Failure takes two forms here: 0 and 20261300 give the empty date, but 30 February raises
    // EConvertError. LongToDateChecked reports a bad date by its result instead.
    EXPECT_EQ(LongToDate(20261300).Val, 0.0);
    EXPECT_THROW(LongToDate(20260230), EConvertError);

    TClientDataSet ds(nullptr);
    TDateTimeField* f = NewDateTimeField("d", 0, &ds);
    ds.CreateDataSet();
    ds.Append();
    ValidateDateField(f, 20260101);
    EXPECT_EQ(DateToLong(f->AsDateTime()), 20260101);
    // A date out of range clears the field; the valid date set before is not kept.
    ValidateDateField(f, 19600101);
    EXPECT_TRUE(f->IsNull());
    ds.Cancel();
}

TEST(DatasetValues, SmallHelpers) {
    // true divides the second argument by the third, false the third by the second. When the
    // divisor is 0 the second argument itself comes back: 10 here, and 0 in the third line.
    EXPECT_EQ(SafeRatio(true, 10, 0), 10);
    EXPECT_EQ(SafeRatio(true, 10, 4), 2.5);
    EXPECT_EQ(SafeRatio(false, 0, 5), 0);
    EXPECT_EQ(SafeRatio(false, 4, 10), 2.5);
    // An unset variant and a Null both give the default.
    EXPECT_EQ(VariantToInt(Variant(), 7), 7);
    EXPECT_EQ(VariantToInt(Variant::Null(), -1), -1);
    EXPECT_EQ(VariantToInt(Variant(42), 7), 42);
    EXPECT_EQ(PriceKindCaptions[0], "Nyilvántartási ár"_a);
    EXPECT_EQ(PriceKindCaptions[2], "Bevizás beszerzési ár"_a);
}

TEST_F(ListTest, LocalCdsEditPostsOnlyWhatItStarted) {
    Add(1, "a");
    {
        // The guard opens the edit here and posts it at the end of the block, so the checks come
        // after the brace.
        LocalCdsEdit guard(&ds);
        EXPECT_TRUE(guard.started());
        nev->SetAsString("b");
    }
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(nev->AsString(), "b");

    ds.Edit();
    {
        LocalCdsEdit guard(&ds);
        // The dataset was already in edit, so the guard must leave posting or cancelling to
        // whoever began it.
        EXPECT_FALSE(guard.started()) << "the caller's edit";
    }
    EXPECT_EQ(ds.State(), dsEdit);
    ds.Cancel();

    {
        // With false nothing is opened until edit() is called.
        LocalCdsEdit guard(&ds, false);
        guard.edit();
        nev->SetAsString("c");
        ds.Cancel();  // already ended: nothing to post
    }
    EXPECT_EQ(nev->AsString(), "b");

    // a failing post while an exception is on its way does not end the program
    ds.Close();
    // The unique index makes the post fail on purpose: the current row is 2, and changing it to 1
    // collides with the first row.
    NewIndexDef("kod", "kod", true, true, false, &ds);
    ds.CreateDataSet();
    ds.SetIndexName("kod");
    Add(1, "a");
    Add(2, "b");
    EXPECT_THROW(
        {
            LocalCdsEdit guard(&ds);
            kod->SetAsInteger(1);
            throw EAbort("stop");
        },
        EAbort);
    // The guard's destructor runs while EAbort is on its way. A second exception leaving it then
    // would call std::terminate, so the post's error is held back and EAbort arrives.
    EXPECT_EQ(ds.State(), dsEdit) << "the refused row is still being edited";
    // Drops the refused value; otherwise the next guard would find an edit already open and post
    // nothing.
    ds.Cancel();
    EXPECT_THROW(
        {
            LocalCdsEdit guard(&ds);
            kod->SetAsInteger(1);
        },
        EDBClient)
        << "without another exception the post's error reaches the caller";
    ds.Cancel();
}

TEST_F(ListTest, AutoBookmarkReturnsToTheRow) {
    Add(1, "a");
    Add(2, "b");
    Add(3, "c");
    ds.SetRecNo(2);
    {
        // Remembers row 2 now and goes back to it when the block ends.
        AutoBookmark mark(&ds);
        ds.Last();
    }
    EXPECT_EQ(kod->AsInteger(), 2);
    {
        AutoBookmark mark(&ds);
        ds.Delete();  // the remembered row is gone: stay where the dataset is
        ds.First();
    }
    EXPECT_EQ(kod->AsInteger(), 1);
    // A null dataset is accepted: there is nothing to remember, and restore() does nothing.
    AutoBookmark none(nullptr);
    none.restore();
}

TEST(DatasetHelpers, LocalCdsAndReportConnection) {
    {
        // The local dataset is already created and open here, with no owner component.
        LocalCds<TAfatipusCDS> local;
        EXPECT_TRUE(local->Active());
        EXPECT_EQ(local->recordType(), 10008);
        EXPECT_EQ(local->IndexName(), "afatipuskod");
        EXPECT_EQ(local->Owner(), nullptr);
    }
    TComponent owner(nullptr);
    TClientDataSet fej(nullptr);
    NewIntegerField("id", 0, &fej);
    // Opens fej, which has a field but was not created yet, and adds DC to the given name, the
    // name under which the owner finds the connection.
    TRvDataSetConnection* c = CreateRaveConnection(&fej, "SzamlakepFej", &owner);
    EXPECT_TRUE(fej.Active());
    EXPECT_EQ(c->Name, "SzamlakepFejDC");
    EXPECT_EQ(c->DataSet, &fej);
    EXPECT_EQ(c->RuntimeVisibility, rtDeveloper);
    EXPECT_EQ(owner.FindComponent("SzamlakepFejDC"), c);
}

TEST_F(ListTest, AggregateAndLookupFields) {
    ds.Close();
    NewIndexDef("nevkod", "nev;kod", false, false, false, &ds);
    // Selected before the aggregate is made, because the aggregate takes over the index that is
    // active then.
    ds.SetIndexName("nevkod");
    // The last argument 1 groups by the first index field, nev, so the sum restarts whenever the
    // name changes.
    TAggregateField* total = NewAggregateField("osszeg", 0, &ds, "sum(ertek)", "", 1);
    EXPECT_EQ(total->IndexName, "nevkod");
    EXPECT_TRUE(total->Active);

    TClientDataSet kinds(nullptr);
    NewIntegerField("id", 0, &kinds);
    NewStringField("megnevezes", 41, &kinds);
    kinds.CreateDataSet();
    kinds.AppendRecord({3, "Harmadik"});
    TComponent form(nullptr);
    // Owned by the form although it belongs to ds. Its size follows the text field it shows, 40,
    // and its value is found through kod in the id column of kinds.
    TStringField* look = NewLookupField(&form, &ds, "fajtanev", "kod", &kinds, "id", "megnevezes");
    EXPECT_EQ(look->Size, 40);
    EXPECT_EQ(look->FieldKind, fkLookup);
    EXPECT_EQ(look->Owner(), &form);

    ds.CreateDataSet();
    ds.SetAggregatesActive(true);
    Add(3, "a", 1.5);
    Add(4, "a", 2.0);
    Add(5, "b", 7.0);
    // The first row in nevkod order is a with kod 3. Its group sums 1.5 + 2.0 = 3.5 without the
    // 7.0 of b, and kod 3 finds Harmadik.
    ds.First();
    EXPECT_DOUBLE_EQ(total->Value().AsDouble(), 3.5);
    EXPECT_EQ(look->AsString(), "Harmadik");
}
