/*
 * Moves records into dataset rows and rows back into records through one store class. On the way
 * in, receive asks the pre-filter before the post-filter, posts a row unless the caller began it,
 * and answers whether the record was accepted or may be passed over. On the way out, writers walk
 * the rows with first, hasRow, fillRecord and next. The dataset's cursor and state are shared
 * between store and test, so a test that reads rows also moves the store's position. The last
 * tests send the rows through the database engine.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/sys/literal.h"
#include "testdatasets.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/engine/dbwriters.h"
#include "tervix/db/engine/recselector.h"
#include "tests/packedvalue.h"

using namespace dstest;

namespace {

using AfatipusStore = CDSRecStore<afatipus_rec, 10008>;
using AfatipusSelector = TypedRecSelector<int32_t, 10008, 8006, ByteStructManipL>;
using AfatipusFinder = TypedSingleRecSelector<int32_t, 10008, 8006, ByteStructManipL>;

afatipus_rec Vat(int32_t code, const char* name, int16_t kind = 0) {
    afatipus_rec r;
    // Clearing the whole struct zeroes the members not set here and the bytes behind the name, so
    // records do not carry stray memory.
    std::memset(&r, 0, sizeof r);
    r.afatipuskod = code;
    DS_SET_TEXT(r, afatipusnev, name);
    r.fajta = kind;
    return r;
}

std::vector<int> Codes(TDataSet& ds) {
    std::vector<int> out;
    // Rows come in the order of the current index, and the loop leaves the dataset at its end. A
    // test that needs a current row afterwards has to position it again.
    for (ds.First(); !ds.Eof(); ds.Next()) out.push_back(ds.FieldByName("afatipuskod")->AsInteger());
    return out;
}

// Keeps codes below a limit; counts the ends of selections it hears of.
struct CodeFilter : RecordFilter {
    explicit CodeFilter(int limit, std::vector<std::string>* log = nullptr, const char* name = "")
        : limit(limit), log(log), name(name) {}
    bool accept(const void* record, int) override {
        // Counting before the comparison makes asked include refused records, so a test can tell a
        // refusal from a record that was not shown to the filter.
        ++asked;
        return static_cast<const afatipus_rec*>(record)->afatipuskod < limit;
    }
    void end() override {
        // The log is optional; two filters that share one reveal the order in which they were told
        // of the end.
        if (log) log->push_back(name);
    }
    int limit;
    int asked = 0;
    std::vector<std::string>* log;
    const char* name;
};

class DatasetStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ds.CreateDataSet(); }
    TAfatipusCDS ds{nullptr};
};

}  // namespace

TEST_F(DatasetStoreTest, AppendsOneRowPerRecord) {
    AfatipusStore store(&ds);
    afatipus_rec a = Vat(5, "Öt"_cp), b = Vat(27, "Huszonhét"_cp);
    EXPECT_TRUE(store.receive(&a, 0));
    EXPECT_TRUE(store.receive(&b, 0));
    EXPECT_EQ(store.rowsTaken(), 2);
    EXPECT_EQ(Codes(ds), (std::vector<int>{5, 27}));
    EXPECT_EQ(ds.State(), dsBrowse);
}

TEST_F(DatasetStoreTest, RowLimitStopsTheSelection) {
    // The second argument is the row limit. The record that reaches it is still answered with
    // true; the refusal comes with the next one, which leaves no row.
    AfatipusStore store(&ds, 1);
    afatipus_rec a = Vat(1, "a"), b = Vat(2, "b");
    EXPECT_TRUE(store.receive(&a, 0));
    EXPECT_FALSE(store.receive(&b, 0));
    EXPECT_EQ(Codes(ds), (std::vector<int>{1}));
}

TEST_F(DatasetStoreTest, LimitMinusOneOverwritesTheCurrentRow) {
    // With -1 the store keeps a single row: the first record creates it and later ones write over
    // it.
    AfatipusStore store(&ds, -1);
    afatipus_rec a = Vat(1, "a"), b = Vat(2, "b"), c = Vat(3, "c");
    EXPECT_TRUE(store.receive(&a, 0));  // an empty dataset gets its one row
    EXPECT_TRUE(store.receive(&b, 0));
    EXPECT_TRUE(store.receive(&c, 0));
    EXPECT_EQ(Codes(ds), (std::vector<int>{3}));
    EXPECT_EQ(ds.FieldByName("afatipusnev")->AsString(), "c");
}

TEST_F(DatasetStoreTest, FiltersRefuseWithoutLeavingRows) {
    std::vector<std::string> log;
    CodeFilter pre(10, &log, "pre"), post(5, &log, "post");
    AfatipusStore store(&ds);
    store.preFilter = &pre;
    store.postFilter = &post;
    // The codes take each path once or more: 1 and 2 pass both limits, 20 fails the pre-filter's
    // 10, and 7 passes that but fails the post-filter's 5.
    afatipus_rec recs[] = {Vat(1, "a"), Vat(20, "b"), Vat(7, "c"), Vat(2, "d")};
    std::vector<bool> answers;
    for (const auto& r : recs) answers.push_back(store.receive(&r, 0));
    EXPECT_EQ(answers, (std::vector<bool>{true, false, false, true}));
    EXPECT_EQ(pre.asked, 4);
    EXPECT_EQ(post.asked, 3) << "a record the pre-filter refused is not shown to the post-filter";
    EXPECT_EQ(Codes(ds), (std::vector<int>{1, 2}));
    EXPECT_EQ(store.rowsTaken(), 2);
    // end is passed on to both filters, the pre-filter first.
    store.end();
    EXPECT_EQ(log, (std::vector<std::string>{"pre", "post"}));
}

TEST_F(DatasetStoreTest, DatasetErrorsCancelTheRowAndAnswerFalse) {
    AfatipusStore store(&ds);
    afatipus_rec a = Vat(5, "a"), dup = Vat(5, "dup");
    ASSERT_TRUE(store.receive(&a, 0));
    // The failure arrives as an answer, not as an exception, and the half-written row is
    // cancelled: the dataset is back in browse state and the count stays at 1.
    EXPECT_FALSE(store.receive(&dup, 0)) << "the unique index refuses the second row";
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(Codes(ds), (std::vector<int>{5}));
    EXPECT_EQ(store.rowsTaken(), 1);

    // a value the field cannot take: the read-only field raises a database error
    ds.FieldByName("afatipusnev")->ReadOnly = true;
    afatipus_rec b = Vat(6, "b");
    EXPECT_FALSE(store.receive(&b, 0));
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(Codes(ds), (std::vector<int>{5}));
}

TEST_F(DatasetStoreTest, ARowTheCallerBeganIsNeitherPostedNorCancelled) {
    AfatipusStore store(&ds);
    // The row belongs to the caller, so receive fills in the fields and leaves the dataset in
    // insert state. The store does not count it, since it did not post it.
    ds.Append();
    afatipus_rec a = Vat(9, "kilenc");
    EXPECT_TRUE(store.receive(&a, 0));
    EXPECT_EQ(ds.State(), dsInsert);
    EXPECT_EQ(store.rowsTaken(), 0);
    ds.Post();
    EXPECT_EQ(Codes(ds), (std::vector<int>{9}));
}

// A record handed to a dataset store with a part key: the dataset's own part (key 0, its record
// type, its record type of a module) is written; a part the dataset does not know writes
// nothing, leaves no row behind and lets the walk go on.
namespace {

struct PartCase {
    const char* name;
    int partKey;
    bool callerBeganRow;
    std::vector<int> codes;  // the rows afterwards
    // Counts the asking about the tested record alone; the record that opens a begun row is added
    // in the test.
    int postAsked;           // how often the post-filter was asked about the record
};

void PrintTo(const PartCase& c, std::ostream* os) { *os << c.name; }

class DatasetStorePartTest : public ::testing::TestWithParam<PartCase> {
protected:
    void SetUp() override { ds.CreateDataSet(); }
    TAfatipusCDS ds{nullptr};
};

}  // namespace

TEST_P(DatasetStorePartTest, OnlyTheDatasetsOwnPartIsWritten) {
    const PartCase& c = GetParam();
    // The limit of 1000 lets both codes through, so this filter serves purely as a counter.
    CodeFilter post(1000);
    AfatipusStore store(&ds);
    store.postFilter = &post;
    afatipus_rec own = Vat(1, "saját"_cp), other = Vat(77, "idegen"_cp);
    if (c.callerBeganRow) {
        // startRow opens a row that several receive calls may write into, one part after another,
        // and finishRow posts it. With the dataset's own part the second record therefore
        // overwrites the first in the same row, and {77} comes out instead of {1, 77}.
        store.startRow();
        ASSERT_TRUE(store.receive(&own, 0));
    }
    // The answer is true for the unknown part as well, because false would tell the selection to
    // stop.
    EXPECT_TRUE(store.receive(&other, c.partKey)) << "the walk goes on";
    if (c.callerBeganRow) {
        EXPECT_TRUE(store.finishRow(1));
    }
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(Codes(ds), c.codes);
    EXPECT_EQ(store.rowsTaken(), static_cast<int>(c.codes.size()));
    // For an own part in a begun row the filter is asked twice, 1 + 1; for an unknown part once, 0
    // + 1, about the opening record.
    EXPECT_EQ(post.asked, c.postAsked + (c.callerBeganRow ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(
    Parts, DatasetStorePartTest,
    ::testing::Values(PartCase{"OwnRecord", 0, false, {77}, 1}, PartCase{"OwnRecordType", 10008, false, {77}, 1},
                      PartCase{"OwnRecordTypeOfAModule", TRecCDS::partKey(10008, 6), false, {77}, 1},
                      PartCase{"UnknownPartAlone", 10029, false, {}, 0},
                      PartCase{"UnknownPartInARowBegun", 10029, true, {1}, 0},
                      PartCase{"OwnPartInARowBegun", 10008, true, {77}, 1}),
    [](const ::testing::TestParamInfo<PartCase>& info) { return std::string(info.param.name); });

TEST(DatasetStorePart, TheStructDatasetRefusesAnUnknownPart) {
    TAfatipusCDS ds(nullptr);
    ds.CreateDataSet();
    ds.Append();
    afatipus_rec own = Vat(3, "három"_cp), other = Vat(4, "négy"_cp);
    EXPECT_TRUE(ds.writeRecord(&own, 0));
    // At this level an unknown part is answered with false and the fields keep their values; it is
    // the store above that turns this into "go on".
    EXPECT_FALSE(ds.writeRecord(&other, 10029)) << "no part with this key";
    EXPECT_EQ(ds.FieldByName("afatipuskod")->AsInteger(), 3);
    EXPECT_EQ(ds.FieldByName("afatipusnev")->AsString(), "három"_a);
    ds.Cancel();
}

TEST_F(DatasetStoreTest, SourceOfRowsForTheWriters) {
    AfatipusStore store(&ds);
    afatipus_rec rec;
    EXPECT_FALSE(store.first());
    EXPECT_FALSE(store.hasRow());
    EXPECT_FALSE(store.fillRecord(&rec, 0)) << "no current row";
    afatipus_rec a = Vat(1, "a"), b = Vat(2, "b");
    store.receive(&a, 0);
    store.receive(&b, 0);
    std::vector<int> seen;
    for (bool row = store.first(); row; row = store.next()) {
        ASSERT_TRUE(store.hasRow());
        ASSERT_TRUE(store.fillRecord(store.recordBuffer(), 0));
        seen.push_back(Val(store.record()->afatipuskod));
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    // The loop above ran past the last row, so there is no current row to delete until first is
    // called.
    EXPECT_FALSE(store.deleteRow()) << "at the end";
    store.first();
    EXPECT_TRUE(store.deleteRow());
    EXPECT_EQ(Codes(ds), (std::vector<int>{2}));
    store.clear();
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_EQ(store.rowsTaken(), 0);

    // A store without a dataset answers false to these calls instead of failing.
    AfatipusStore none(nullptr);
    EXPECT_FALSE(none.receive(&a, 0));
    EXPECT_FALSE(none.first());
    EXPECT_FALSE(none.hasRow());
}

namespace {

// A dataset that decodes a flag word into a field of its own after the generic copy, and
// encodes it back after the generic copy, as the record datasets do.
class TFlagCDS : public TAfatipusCDS {
public:
    TFlagCDS() : TAfatipusCDS(nullptr) {
        fizetendo = NewBooleanField("fizetendo", 0, this);
        addField(fizetendo, "Fizetendő"_a);
    }
    void recordToFields(const afatipus_rec* r) override {
        // The generic copy comes first and fills the fields that have a member; the flag is then
        // read from bit 0 of the same record.
        TAfatipusCDS::recordToFields(r);
        fizetendo->SetAsBoolean(r->fajta & 1);
    }
    bool fieldsToRecord(afatipus_rec* r) override {
        if (!TAfatipusCDS::fieldsToRecord(r)) return false;
        // The generic copy has just written fajta from its own field, so this line has to follow
        // it. Bit 0 is replaced and the other bits stay: 3 with the flag off becomes (3 & ~1) | 0
        // = 2.
        r->fajta = static_cast<int16_t>((r->fajta & ~1) | (fizetendo->AsBoolean() ? 1 : 0));
        return true;
    }
    TBooleanField* fizetendo;
};

}  // namespace

TEST(DatasetStoreOverride, ConversionsOfTheConcreteDatasetRun) {
    TFlagCDS ds;
    ds.CreateDataSet();
    EXPECT_EQ(ds.descriptors().size(), 10u) << "the decoded field has no member";
    AfatipusStore store(&ds);
    afatipus_rec in = Vat(1, "a", 3);
    ASSERT_TRUE(store.receive(&in, 0));
    EXPECT_TRUE(ds.fizetendo->AsBoolean());
    EXPECT_EQ(ds.fizetendo->DisplayLabel(), "Fizetendő"_a);
    // The change is made to the decoded field alone, so the stored value can differ only if the
    // store calls the override of the concrete dataset.
    ds.Edit();
    ds.fizetendo->SetAsBoolean(false);
    ds.Post();
    ASSERT_TRUE(store.first());
    ASSERT_TRUE(store.fillRecord(store.recordBuffer(), 0));
    EXPECT_EQ(Val(store.record()->fajta), 2);
}

// ---- through the engine ----

class DatasetStoreDbTest : public ParamDbTest {};

TEST_F(DatasetStoreDbTest, WriteRowsThenSelectThemBack) {
    TAfatipusCDS source(nullptr);
    source.CreateDataSet();
    {
        AfatipusStore fill(&source);
        afatipus_rec recs[] = {Vat(27, "Általános"_cp, 9), Vat(5, "Kedvezményes"_cp, 1), Vat(18, "Közepes"_cp, 2)};
        // One record has a real date, to check that the yyyymmdd long survives the trip through
        // the dataset's date field.
        recs[0].rogzitesdatum = 20260101;
        for (const auto& r : recs) ASSERT_TRUE(fill.receive(&r, 0));
    }
    AfatipusStore writer(&source);
    // The writer takes its records from the store's walk, so the three source rows are written in
    // this one call.
    ASSERT_EQ(create_rec(writer, true, nullptr, db), 0);

    // every code from 0 up, in key order
    TAfatipusCDS target(nullptr);
    target.CreateDataSet();
    AfatipusStore reader(&target);
    AfatipusSelector all(0, 0x7FFFFFFF);
    ASSERT_EQ(RecSelector::select(all, reader, true, db), 0);
    EXPECT_EQ(reader.rowsTaken(), 3);
    target.SetIndexName("DEFAULT_ORDER");
    EXPECT_EQ(Codes(target), (std::vector<int>{5, 18, 27}));
    // FindKey looks the value up in the current index, so the index on the code must be chosen
    // first.
    target.SetIndexName("afatipuskod");
    ASSERT_TRUE(target.FindKey({27}));
    EXPECT_EQ(target.FieldByName("afatipusnev")->AsString(), "Általános"_a);
    EXPECT_EQ(target.FieldByName("fajta")->AsInteger(), 9);
    EXPECT_EQ(sys::DateToLong(target.FieldByName("rogzitesdatum")->AsDateTime()), 20260101);

    // a row changed on screen goes back through the single-record writer
    target.Edit();
    target.FieldByName("afatipusnev")->SetAsString("Módosított"_a);
    target.Post();
    // The limit of -1 ties the store to the current row, which is still the edited 27.
    CDSRecStore<afatipus_rec, 10008> one(&target, -1);
    AfatipusFinder key(27);
    // the writer reads the current row only
    ASSERT_EQ(update_rec(key, one, true, nullptr, db), 0);

    TAfatipusCDS again(nullptr);
    again.CreateDataSet();
    // The third record is refused by the limit of 2, so the walk stops after 5 and 18 in key
    // order.
    AfatipusStore limited(&again, 2);
    ASSERT_EQ(RecSelector::select(all, limited, true, db), 0) << "a full store ends the walk without an error";
    EXPECT_EQ(Codes(again), (std::vector<int>{5, 18}));
    TypedSingleRecStore<afatipus_rec, 10008> single;
    ASSERT_EQ(SingleRecSelector::select(key, single, true, db), 0);
    EXPECT_STREQ(single.record()->afatipusnev, "Módosított"_cp);
}
