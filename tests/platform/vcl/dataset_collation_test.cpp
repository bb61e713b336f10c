// The dataset's text order is the Hungarian one: indexes, ranges, FindKey, Locate and Lookup
// put an accented letter right after its base letter and ignore letter case only where the
// index or the option says so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dataset_fixture.h"
#include "platform/sys/codepage.h"

namespace {

// The names with their codes, stored in an order unlike any of the expected ones.
std::unique_ptr<TClientDataSet> MakeNames() {
    // The codes 1 to 13 follow the places of the names in kHungarianOrder, so an expected code in
    // the searches below can be read as a place in that list: 9 is Ödön, 10 is Őri. A name put
    // into the middle would shift the codes and the expectations that use them.
    return MakeWarehouses({
        {9, "Ödön", false, "", 0},   {13, "Zoltán", false, "", 0}, {2, "Ábel", false, "", 0},
        {6, "Cukor", false, "", 0},  {11, "Ugor", false, "", 0},   {4, "Béla", false, "", 0},
        {10, "Őri", false, "", 0},   {1, "Abel", false, "", 0},    {8, "Oszkár", false, "", 0},
        {12, "Úr", false, "", 0},    {3, "Ágnes", false, "", 0},   {7, "Olga", false, "", 0},
        {5, "Csaba", false, "", 0},
    });
}

// An accented vowel counts as a letter of its own and not as a tie-break: Oszkár stands before
// Ödön although d comes before s. The pair "cs" is compared as two letters, so Csaba comes before
// Cukor.
const char* kHungarianOrder = "Abel,Ábel,Ágnes,Béla,Csaba,Cukor,Olga,Oszkár,Ödön,Őri,Ugor,Úr,Zoltán";

struct IndexCase {
    TIndexOptions options;
    const char* expected;
};
// GoogleTest finds this by its name and prints the options as words when a case fails, in place of
// the raw bytes of the struct.
void PrintTo(const IndexCase& c, std::ostream* os) { *os << IndexOptionsName(c.options); }

class NameIndexOrder : public ::testing::TestWithParam<IndexCase> {};

TEST_P(NameIndexOrder, SortsTheNamesInHungarianOrder) {
    auto ds = MakeNames();
    // The index is defined after the rows are in, so selecting it has to order rows that are
    // already stored.
    ds->IndexDefs()->Add("ix", "nev", GetParam().options);
    ds->SetIndexName("ix");
    EXPECT_EQ(Column(*ds, "nev"), GetParam().expected);
}

// No two of these names are equal even without letter case, so the descending lists are exact
// mirrors of kHungarianOrder and leave no tie to settle.
INSTANTIATE_TEST_SUITE_P(
    Options, NameIndexOrder,
    ::testing::Values(IndexCase{0, kHungarianOrder}, IndexCase{ixCaseInsensitive, kHungarianOrder},
                      IndexCase{ixDescending, "Zoltán,Úr,Ugor,Őri,Ödön,Oszkár,Olga,Cukor,Csaba,Béla,Ágnes,Ábel,Abel"},
                      IndexCase{ixCaseInsensitive | ixDescending,
                                "Zoltán,Úr,Ugor,Őri,Ödön,Oszkár,Olga,Cukor,Csaba,Béla,Ágnes,Ábel,Abel"}),
    [](const auto& info) { return CaseName(info.index, {IndexOptionsName(info.param.options)}); });

// Both bounds belong to the range, and from is the one that comes first in the index order. A
// descending index therefore takes the larger text first, as in "Őz".."Ö".
struct RangeCase {
    TIndexOptions options;
    const char* from;
    const char* to;
    const char* expected;
};
void PrintTo(const RangeCase& c, std::ostream* os) { *os << IndexOptionsName(c.options) << " " << c.from << ".." << c.to; }

class NameRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(NameRange, HoldsTheAccentedNamesOfItsLetters) {
    const RangeCase& c = GetParam();
    auto ds = MakeNames();
    ds->IndexDefs()->Add("ix", "nev", c.options);
    ds->SetIndexName("ix");
    ds->SetRange({AnsiString(sys::FromUtf8(c.from))}, {AnsiString(sys::FromUtf8(c.to))});
    EXPECT_EQ(Column(*ds, "nev"), c.expected) << c.from << ".." << c.to;
}

// "O".."Oz" ends before Ödön because each word in Ö sorts after those in O, while "Ö".."Őz" takes
// in both Ödön and Őri. "Ú".."Z" leaves out Zoltán, since the longer text sorts after the bare
// "Z".
INSTANTIATE_TEST_SUITE_P(
    Bounds, NameRange,
    ::testing::Values(RangeCase{ixCaseInsensitive, "A", "Bz", "Abel,Ábel,Ágnes,Béla"},
                      RangeCase{0, "A", "Bz", "Abel,Ábel,Ágnes,Béla"},
                      RangeCase{ixCaseInsensitive, "á", "áz", "Ábel,Ágnes"},
                      RangeCase{ixCaseInsensitive, "O", "Oz", "Olga,Oszkár"},
                      RangeCase{ixCaseInsensitive, "Ö", "Őz", "Ödön,Őri"},
                      RangeCase{ixCaseInsensitive, "cs", "cz", "Csaba,Cukor"},
                      RangeCase{ixCaseInsensitive, "U", "Uz", "Ugor"},
                      RangeCase{ixCaseInsensitive, "Ú", "Z", "Úr"},
                      RangeCase{ixCaseInsensitive, "Ábel", "Ábel", "Ábel"},
                      RangeCase{ixDescending, "Őz", "Ö", "Őri,Ödön"}),
    [](const auto& info) {
        return CaseName(info.index, {IndexOptionsName(info.param.options), info.param.from, info.param.to});
    });

struct LocateCase {
    const char* value;  // UTF-8
    TLocateOptions options;
    int expected;  // code of the row found, 0 for none
};

// The same answers with no index, with a case-sensitive and with a case-insensitive one.
TEST(NameSearch, LocateAndLookupMatchByTheOptions) {
    // "ABEL" without letter case finds code 1 and not Ábel, and "ö" as a partial key finds Ödön
    // but not Őri. "Úrr" finds nothing: a partial key has to be a beginning of the stored text,
    // not the other way round.
    const LocateCase cases[] = {
        {"Ábel", 0, 2},
        {"ábel", 0, 0},
        {"ábel", loCaseInsensitive, 2},
        {"ABEL", loCaseInsensitive, 1},  // an accent is never ignored
        {"Agnes", loCaseInsensitive, 0},
        {"Ág", loPartialKey, 3},
        {"ág", loPartialKey, 0},
        {"ág", loPartialKey | loCaseInsensitive, 3},
        {"ö", loPartialKey | loCaseInsensitive, 9},
        {"ő", loPartialKey | loCaseInsensitive, 10},
        {"osz", loPartialKey | loCaseInsensitive, 8},
        {"Cs", loPartialKey, 5},
        {"úr", loCaseInsensitive, 12},
        {"Úrr", loPartialKey, 0},
    };
    // Round 0 uses no index, round 1 a case-sensitive one and round 2 a case-insensitive one.
    for (int order = 0; order < 3; ++order) {
        auto ds = MakeNames();
        if (order > 0) {
            ds->IndexDefs()->Add("ix", "nev", order == 2 ? static_cast<TIndexOptions>(ixCaseInsensitive) : TIndexOptions(0));
            ds->SetIndexName("ix");
        }
        for (const LocateCase& c : cases) {
            AnsiString value(sys::FromUtf8(c.value));
            // Starting from the last row keeps a case from leaning on where the one before left
            // the cursor, and a search that only looked forward from the current row would fail.
            ds->Last();
            bool found = ds->Locate("nev", value, c.options);
            EXPECT_EQ(found, c.expected != 0) << order << " / " << c.value << " / " << c.options;
            if (found) {
                EXPECT_EQ(ds->FieldByName("raktarkod")->AsInteger(), c.expected) << order << " / " << c.value;
            }
            // Lookup is called without options, so it can be held only to the answers for whole
            // texts with letter case. No row found comes back as null, counted here as code 0.
            if (c.options == 0) {
                Variant code = ds->Lookup("nev", value, "raktarkod");
                EXPECT_EQ(code.IsNull() ? 0 : code.AsInteger(), c.expected) << order << " / " << c.value;
            }
        }
    }
}

TEST(NameSearch, FindKeyIgnoresLetterCaseOnlyOnACaseInsensitiveIndex) {
    struct Case {
        TIndexOptions options;
        const char* key;
        int expected;
    } cases[] = {
        {ixCaseInsensitive, "ÁGNES", 3}, {ixCaseInsensitive, "agnes", 0}, {ixCaseInsensitive, "őri", 10},
        {0, "ágnes", 0},                 {0, "Ágnes", 3},                 {0, "Őri", 10},
    };
    for (const Case& c : cases) {
        auto ds = MakeNames();
        ds->IndexDefs()->Add("ix", "nev", c.options);
        ds->SetIndexName("ix");
        bool found = ds->FindKey({AnsiString(sys::FromUtf8(c.key))});
        EXPECT_EQ(found, c.expected != 0) << c.key;
        if (found) {
            EXPECT_EQ(ds->FieldByName("raktarkod")->AsInteger(), c.expected) << c.key;
        }
        // "Bz" falls between Béla and Csaba in either kind of index, so the nearest row is the
        // first one after the key.
        ds->FindNearest({AnsiString(sys::FromUtf8("Bz"))});
        EXPECT_EQ(ds->FieldByName("nev")->AsString(), AnsiString(sys::FromUtf8("Csaba")));
    }
}

// Names equal but for letter case stand in one fixed order (by their bytes) in either kind of
// index; a case-insensitive index finds and ranges over all of them.
TEST(NameSearch, NamesEqualButForLetterCase) {
    auto ds = MakeWarehouses({{1, "abel", false, "", 0}, {2, "Béla", false, "", 0}, {3, "ABEL", false, "", 0},
                              {4, "Abel", false, "", 0}, {5, "Ábel", false, "", 0}});
    for (TIndexOptions options : {TIndexOptions(0), TIndexOptions(ixCaseInsensitive)}) {
        ds->IndexDefs()->Clear();
        ds->IndexDefs()->Add("ix", "nev", options);
        // The name "ix" is the same in both rounds while its definition differs. Going through the
        // empty name first makes the next call a real change of order.
        ds->SetIndexName("");
        ds->SetIndexName("ix");
        EXPECT_EQ(Column(*ds, "nev"), "ABEL,Abel,abel,Ábel,Béla") << options;
        // an edit that changes only the letter case moves the row
        ASSERT_TRUE(ds->Locate("raktarkod", 1));
        ds->Edit();
        // Capital letters have the smaller byte values, so "AbeL" sorts before "Abel" and the row
        // moves from third place to second.
        ds->FieldByName("nev")->SetAsString("AbeL");
        ds->Post();
        EXPECT_EQ(Column(*ds, "nev"), "ABEL,AbeL,Abel,Ábel,Béla") << options;
        ASSERT_TRUE(ds->Locate("raktarkod", 1));
        ds->Edit();
        // The old text is put back so that the second round starts from the same rows.
        ds->FieldByName("nev")->SetAsString("abel");
        ds->Post();
    }
    // The case-insensitive index of the second round is still selected here.
    EXPECT_TRUE(ds->FindKey({"abel"}));
    EXPECT_EQ(ds->FieldByName("raktarkod")->AsInteger(), 3);  // the first of the three
    // By bytes "abel" comes after "ABEL", which would make this range empty. The bounds are
    // compared without letter case, so all three spellings fall inside.
    ds->SetRange({"abel"}, {"ABEL"});
    EXPECT_EQ(Column(*ds, "raktarkod"), "3,4,1");
    ds->CancelRange();
    ds->IndexDefs()->Clear();
    ds->IndexDefs()->Add("cs", "nev", 0);
    ds->SetIndexName("cs");
    // With letter case counted, the same key fits just one row, code 1.
    EXPECT_TRUE(ds->FindKey({"abel"}));
    EXPECT_EQ(ds->FieldByName("raktarkod")->AsInteger(), 1);
}

}  // namespace
