// The work datasets' operations: appending a page of built-in settings rows, the flag list's
// unique key, and the screens' small edit and post helpers.
#include <gtest/gtest.h>

#include "platform/sys/literal.h"
#include "recordbytes.h"
#include "testdatasets.h"
#include "tervix/db/datasets/work/cfgcds.h"
#include "tervix/db/datasets/work/nevcds.h"
#include "tervix/db/datasets/work/workhelpers.h"

using namespace dstest;

namespace {

// Starting from a zeroed record keeps the fields not set here at a known value. The module is
// fixed at 6, since the test only tells rows apart by code, type and texts.
cfg_rec Cfg(int kod, int tipus, const char* ertek, const char* nev) {
    auto r = Zeroed<cfg_rec>();
    r.kod = kod;
    r.modul = 6;
    r.tipus = tipus;
    DS_SET_TEXT(r, ertek, ertek);
    DS_SET_TEXT(r, nev, nev);
    return r;
}

TEST(AppendCfgRows, UpToTheFirstZeroCodeWithoutEmptying) {
    const cfg_rec page[] = {Cfg(2, 1, "HUF", "Alap deviza"), Cfg(1, 5, "true", "Előnézet"_cp),
                            Cfg(0, 3, "9", "end"), Cfg(3, 3, "1", "never")};
    TCfgCDS ds(nullptr);
    ds.CreateDataSet();
    // Starting at page + 2 puts the code 0 row first, so the loop has to look at the code before
    // it appends anything.
    EXPECT_EQ(AppendCfgRows(&ds, page + 2), 0);
    EXPECT_EQ(ds.RecordCount(), 0) << "a table that begins with code 0 appends nothing";
    ds.Append();
    ds.kod->SetAsInteger(10);
    ds.Post();
    // The row with code 10 stays, and codes 2 and 1 join it, which makes 3. Code 3 stands after
    // the terminator and is not reached.
    EXPECT_EQ(AppendCfgRows(&ds, page), 0);
    ASSERT_EQ(ds.RecordCount(), 3);
    ds.First();  // ordered by kod
    EXPECT_EQ(ds.nev->AsString(), "Előnézet"_a);
    EXPECT_EQ(ds.tipus->AsInteger(), 5);
    ds.Next();
    EXPECT_EQ(ds.ertek->AsString(), "HUF");
    ds.Next();
    EXPECT_EQ(ds.kod->AsInteger(), 10);
}

TEST(BoolList, OneRowPerFlagValue) {
    TBoolCDS ds(nullptr);
    ds.CreateDataSet();
    for (bool v : {true, false}) {
        ds.Append();
        ds.kod->SetAsBoolean(v);
        ds.nev->SetAsString(v ? "Bruttó"_a : "Nettó"_a);
        ds.Post();
    }
    // A second row for true breaks the unique key. The failed Post leaves the new row pending, so
    // Cancel has to drop it before the rows are counted.
    ds.Append();
    ds.kod->SetAsBoolean(true);
    EXPECT_THROW(ds.Post(), EDatabaseError);
    ds.Cancel();
    EXPECT_EQ(ds.RecordCount(), 2);
}

TEST(WorkHelpers, EditIfBrowsingAndPostIfEditing) {
    TNevCDS ds(nullptr);
    EXPECT_FALSE(EditIfBrowsing(&ds)) << "closed";
    PostIfEditing(&ds, true);
    ds.CreateDataSet();
    ds.Append();
    ds.kod->SetAsInteger(1);
    EXPECT_FALSE(EditIfBrowsing(&ds)) << "already inserting";
    // With false the pending insert is left as it is; only true posts it.
    PostIfEditing(&ds, false);
    EXPECT_EQ(ds.State(), dsInsert);
    PostIfEditing(&ds, true);
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_TRUE(EditIfBrowsing(&ds));
    EXPECT_EQ(ds.State(), dsEdit);
    ds.nev->SetAsString("Egy");
    PostIfEditing(&ds, true);
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.nev->AsString(), "Egy");
    PostIfEditing(&ds, true);  // browsing: nothing
    EXPECT_EQ(MaxFieldValueInline(ds.kod, false), 1);
}

TEST(WorkHelpers, LookupFieldInline) {
    TNevCDS names(nullptr);
    names.CreateDataSet();
    names.Append();
    names.kod->SetAsInteger(5);
    names.nev->SetAsString("Öt"_a);
    names.Post();
    TCfgCDS cfg(nullptr);
    // The lookup field is added before cfg is created. On reading, modul 5 is looked up in the kod
    // of names, which gives that row's nev.
    TStringField* f = NewLookupFieldInline(&cfg, &cfg, &names, "modulnev", "modul", "kod", "nev");
    EXPECT_EQ(f->Size, 30);
    cfg.CreateDataSet();
    cfg.Append();
    cfg.kod->SetAsInteger(1);
    cfg.modul->SetAsInteger(5);
    cfg.Post();
    EXPECT_EQ(f->AsString(), "Öt"_a);
}

}  // namespace
