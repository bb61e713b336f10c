// The product search: the key by filter, the row limit and its status, the list kept by an
// empty panel, the list-all functions, the price columns and their formats, the switches that
// hide columns and types, and the select mode of front function 14.
#include "tests/casename.h"
#include "tests/tervix/modules/torzs/termekfixture.h"

namespace {

// Drives the product window through its form object and compares the codes left in its list. The
// tests start the program with Start, store products, warehouses and price forms, and then call
// Open, which runs the first search. Later searches go through the filter row, which is edited and
// posted before filterEnter or refreshRec reads it. Results are read back from the list, the
// grid's columns and the calls recorded in statusSlots. Products stored after a search act as
// probes: they show up in the list only if it was really read again.
class TermekSearchTest : public TermekFixture {};

// One request: kulcs chooses the search and decides which field of the request gets the text;
// codes is the expected list in its order.
struct KeyCase {
    const char* name;
    int kulcs;
    const char* text;
    std::vector<std::string> codes;
};

class TermekKeyTest : public TermekFixture, public ::testing::WithParamInterface<KeyCase> {};

// Fills the field that belongs to the key and empties the other texts, so a search by the wrong
// field would not give the expected list. Key 31000 is the exception: its text goes into both
// cikkszam and azonosito. Had it searched by code, "A" would have found A1 and A2, so the empty
// list shows that it does not.
TEST_P(TermekKeyTest, RequestKeySelectsByItsText) {
    Start();
    Company();
    TTermekForm* f = Open();
    ASSERT_NE(f, nullptr);
    AruKeresesFuncParams r;
    r.mode = 8;
    r.kulcs = GetParam().kulcs;
    // key 31000 searches by the code text, which the search does not serve
    std::strcpy(r.cikkszam, GetParam().kulcs == 2006 || GetParam().kulcs == 31000 ? GetParam().text : "");
    std::strcpy(r.nev, GetParam().kulcs == 2008 ? GetParam().text : "");
    std::strcpy(r.vonalkod, GetParam().kulcs == 29001 ? GetParam().text : "");
    std::strcpy(r.azonosito, GetParam().kulcs == 31000 ? GetParam().text : "");
    f->applyRequest(&r);
    EXPECT_EQ(Codes(f), GetParam().codes);
    // An unserved key has to end in an empty list without an error box, just like a search that
    // finds nothing.
    EXPECT_TRUE(ErrorBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, TermekKeyTest,
                         ::testing::Values(KeyCase{"Code", 2006, "A", {"A1", "A2"}},
                                           KeyCase{"Name", 2008, "alma", {"A1", "A2"}},
                                           KeyCase{"Barcode", 29001, "5990002", {"A2"}},
                                           KeyCase{"Identifier", 31000, "A", {}}),
                         [](const auto& info) { return casename::Make(info.index, info.param.name); });

// The panel filters: Enter in an edit clears the other two and searches by its key.
TEST_F(TermekSearchTest, EnterInAFilterEditSearchesByItsKey) {
    Start();
    Company();
    TTermekForm* f = Open();
    ASSERT_NE(f, nullptr);
    f->filterRow->Edit();
    // The code "B" contradicts the name "alm". Had it stayed in the filter beside the name, A1 and
    // A2 could not both be listed.
    f->filterRow->cikkszam->SetAsString("B");
    f->filterRow->nev->SetAsString("alm");
    f->filterRow->Post();
    // The edit passed in decides the key: edNevFilter gives 2008, the same number a request uses
    // for a search by name, and it is kept in sortKey.
    f->filterEnter(f->edNevFilter);
    EXPECT_EQ(f->filterRow->cikkszam->AsString(), "");
    EXPECT_EQ(Codes(f), (std::vector<std::string>{"A1", "A2"}));
    EXPECT_EQ(f->sortKey, 2008);
    // the barcode edit
    f->filterRow->Edit();
    f->filterRow->vonalkod->SetAsString("5990001");
    f->filterRow->Post();
    f->filterEnter(f->edVonalkodFilter);
    EXPECT_EQ(Codes(f), (std::vector<std::string>{"A1"}));
}

TEST_F(TermekSearchTest, OpeningListsTheFirstProductsWithoutDetailsAndBringsItBack) {
    Start();
    Company();
    TTermekForm* f = Open();
    ASSERT_NE(f, nullptr);
    // B1 is blocked in warehouse 1, 40960 is no warehouse of the user
    EXPECT_EQ(Codes(f), (std::vector<std::string>{"A1", "A2", "S1"}));
    EXPECT_FALSE(f->panDetail->Visible());
    EXPECT_EQ(f->raktarak->RecordCount(), 2);
    EXPECT_EQ(f->filterRow->raktarkod->AsInteger(), 1);
    Shot(f, "torzs_termek_list");
    // The details panel was hidden after opening, so showing it here leaves a mark. If the second
    // Open reset the window, the panel would be hidden again.
    f->panDetail->SetVisible(true);
    f->list->Last();
    // A3 is stored after the list was read. A second search would make it four rows, so the size
    // of 3 below shows that Open did not search again.
    Product(Item("A3", "alma3"));
    EXPECT_EQ(Open(), f) << "opening again keeps the one window";
    EXPECT_EQ(Codes(f).size(), 3u) << "an open window is only brought to the front";
    EXPECT_TRUE(f->panDetail->Visible());
}

TEST_F(TermekSearchTest, RowLimitStatusEmptyPanelAndListAll) {
    Start();
    Company();
    // The codes run from C00 to C45. With A1, A2 and S1 they make 49 rows, one below the limit of
    // 50 that is reached further down.
    for (int i = 0; i < 46; ++i) {
        char code[8];
        std::snprintf(code, sizeof code, "C%02d", i);
        Product(Item(code, "cikk"));
    }
    TTermekForm* f = Open();
    ASSERT_NE(f, nullptr);
    // 3 + 46 = 49 rows
    f->refreshRec(0);
    EXPECT_EQ(f->list->RecordCount(), 49);
    // The last number is the row count and the middle one tells how the search ended: 1 when it
    // finished below the limit or without one, 2 when it failed, 3 when the limit was reached.
    EXPECT_EQ(statusSlots.lastSearch(), (std::array<int, 3>{3, 1, 49}));
    Product(Item("C99", "cikk"));
    f->filterRow->Edit();
    f->filterRow->cikkszam->SetAsString("A");
    f->filterRow->Post();
    f->refreshRec(0);
    f->filterRow->Edit();
    f->filterRow->cikkszam->SetAsString("");
    f->filterRow->Post();
    // an empty panel after the first search keeps the list
    f->refreshRec(0);
    EXPECT_EQ(Codes(f), (std::vector<std::string>{"A1", "A2"}));
    // C99 and C98 were both stored after the 49 rows were counted, so listing all gives 49 + 2 =
    // 51, which is more than the limit of 50 lets through.
    Product(Item("C98", "cikk"));
    f->listAll(false);
    EXPECT_EQ(f->list->RecordCount(), 51) << "no row limit";
    EXPECT_EQ(statusSlots.lastSearch(), (std::array<int, 3>{3, 1, 51}));
    f->filterRow->Edit();
    f->filterRow->cikkszam->SetAsString("C");
    f->filterRow->Post();
    f->refreshRec(0);
    // 46 products from the loop plus C99 and C98; A1, A2 and S1 do not match "C".
    EXPECT_EQ(f->list->RecordCount(), 48);
    f->filterRow->Edit();
    f->filterRow->cikkszam->SetAsString("");
    f->filterRow->nev->SetAsString("c");
    f->filterRow->Post();
    // These two bring the products named "cikk" from 48 to 50. Exactly 50 rows already count as
    // the limit reached, with status 3 instead of 1.
    Product(Item("C97", "cikk"));
    Product(Item("C96", "cikk"));
    f->refreshRec(0);
    EXPECT_EQ(f->list->RecordCount(), 50);
    EXPECT_EQ(statusSlots.lastSearch(), (std::array<int, 3>{3, 3, 50})) << "the limit reached";
    // With true the function lists the blocked products, here B1 alone, which the other searches
    // leave out.
    f->listAll(true);
    EXPECT_EQ(Codes(f), (std::vector<std::string>{"B1"}));
}

TEST_F(TermekSearchTest, RefusedLockIsShownInsteadOfAShortList) {
    Start();
    Company();
    TTermekForm* f = Open();
    ASSERT_NE(f, nullptr);
    // The lock is taken after Open because opening the window searches too and would meet the same
    // refusal. It is held until the reset at the end, so the checks run while the table is still
    // locked.
    auto lock = LockByOtherUser('w', dbrec::anyag::ARUTORZS);
    statusSlots.calls.clear();
    f->listAll(false);
    EXPECT_EQ(ErrorBoxes().size(), 1u);
    EXPECT_EQ(statusSlots.lastSearch()[1], 2) << "the failure stays on the status line, no \"done\" follows";
    bool shownFailed = false;
    // Looks for the failure among all recorded statuses, while lastSearch sees just the final one.
    // Together they show that status 2 was set and not overwritten.
    for (const auto& s : statusSlots.statuses) shownFailed = shownFailed || (s[0] == 3 && s[1] == 2);
    EXPECT_TRUE(shownFailed);
    lock.reset();
}

struct FormatCase {
    int precision;
    const char* format;
};
class PriceFormatTest : public TermekFixture, public ::testing::WithParamInterface<FormatCase> {};

// The formats have to be in the context before Start, and the price form stored before Open, since
// the column takes its format while the window opens. Company is not called, so price form 1 is
// the one stored here with the tested precision.
TEST_P(PriceFormatTest, PriceFormPrecisionGivesTheColumnFormat) {
    context.formats = DisplayFormats().Profile();  // the program's display formats
    Start();
    Warehouse(1, "K");
    PriceForm(1, "Egy", GetParam().precision);
    TTermekForm* f = Open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(static_cast<TFloatField*>(f->list->FieldByName("ar1"))->DisplayFormat, AnsiString(GetParam().format));
}

// Precisions 0 to 4 give that many decimals and -1 to -3 give none. Values outside -3 to 4 fall
// back to two decimals, as 7 and -4 show at both ends.
INSTANTIATE_TEST_SUITE_P(Precisions, PriceFormatTest,
                         ::testing::Values(FormatCase{0, "0.,;-0.,;#"}, FormatCase{1, "0.0,;-0.0,;#"},
                                           FormatCase{2, "0.00,;-0.00,;#"}, FormatCase{3, "0.000,;-0.000,;#"},
                                           FormatCase{4, "0.0000,;-0.0000,;#"},
                                           FormatCase{-1, "0.,;-0.,;#"}, FormatCase{-2, "0.,;-0.,;#"},
                                           FormatCase{-3, "0.,;-0.,;#"}, FormatCase{7, "0.00,;-0.00,;#"},
                                           FormatCase{-4, "0.00,;-0.00,;#"}),
                         [](const auto& info) { return casename::Make(info.index, info.param.precision); });

// Field names in grid order, whether or not a column is visible. A count of 0 therefore means that
// the column is missing from the grid, not merely hidden in it.
std::vector<std::string> ColumnFields(TDBGrid* grid) {
    std::vector<std::string> out;
    for (int i = 0; i < grid->Columns()->Count(); ++i) out.push_back(grid->Columns()->Items(i)->FieldName().c_str());
    return out;
}

TEST_F(TermekSearchTest, ThreePriceFormsGiveThreeTitledColumns) {
    Start();
    Company();
    TTermekForm* f = Open();
    ASSERT_NE(f, nullptr);
    const auto fields = ColumnFields(f->grid);
    EXPECT_EQ(std::count(fields.begin(), fields.end(), "ar1"), 1);
    EXPECT_EQ(std::count(fields.begin(), fields.end(), "ar3"), 1);
    EXPECT_EQ(std::count(fields.begin(), fields.end(), "ar4"), 0);
    EXPECT_EQ(std::count(fields.begin(), fields.end(), "ar5"), 0);
    std::vector<std::string> titles;
    // Keeps names of "ar" plus one character, such as ar1, and passes over longer names that begin
    // the same way. SubString counts from 1.
    for (int i = 0; i < f->grid->Columns()->Count(); ++i)
        if (f->grid->Columns()->Items(i)->FieldName().SubString(1, 2) == "ar" && f->grid->Columns()->Items(i)->FieldName().Length() == 3)
            titles.push_back(f->grid->Columns()->Items(i)->Title()->Caption().c_str());
    EXPECT_EQ(titles, (std::vector<std::string>{"Kisker", "Nagyker", "Akciós"_cp}));
    ASSERT_TRUE(Go(f, "A1"));
    EXPECT_DOUBLE_EQ(f->list->FieldByName("ar2")->AsFloat(), 199.5);
}

TEST_F(TermekSearchTest, SwitchesHideColumnsAndTheAssembledType) {
    // The first list holds the switches that are on, the second those that are off. The same three
    // numbers are used both ways, so the two halves of the test must give opposite results.
    Start({27, 17, 15});
    Company();
    TTermekForm* f = Open();
    ASSERT_NE(f, nullptr);
    const auto fields = ColumnFields(f->grid);
    EXPECT_EQ(std::count(fields.begin(), fields.end(), "szabadkeszlet"), 0);
    EXPECT_EQ(std::count(fields.begin(), fields.end(), "specialisaru"), 0);
    EXPECT_FALSE(f->cbRaktarFilter->Visible());
    for (TNevCDS* types : {f->tipusok, f->filterTipusok}) EXPECT_FALSE(types->Locate("kod", 1, {}));
    EXPECT_TRUE(f->filterTipusok->Locate("kod", 100, {}));
    // The window has to go before the new start. Open returns a window that already exists, and
    // its columns would still be those of the first switches.
    delete TermekForm;
    torzs.reset();
    Start({}, {27, 17, 15});
    TTermekForm* g = Open();
    ASSERT_NE(g, nullptr);
    const auto all = ColumnFields(g->grid);
    EXPECT_EQ(std::count(all.begin(), all.end(), "szabadkeszlet"), 1);
    EXPECT_EQ(std::count(all.begin(), all.end(), "specialisaru"), 1);
    EXPECT_TRUE(g->tipusok->Locate("kod", 1, {}));
}

// Select mode: OK returns the code of the current row, cancel (or OK on an empty list) an empty
// code; the global window is not touched.
TEST_F(TermekSearchTest, SelectModeReturnsTheChosenCodeOrNothing) {
    Start();
    Company();
    auto run = [&](const char* name, bool ok, const char* moveTo) {
        AruKeresesFuncParams r;
        r.select = 1;
        r.mode = 64;
        r.kulcs = 2008;
        std::strcpy(r.nev, name);
        // A code that no product has. An empty code afterwards proves that the function cleared
        // the field and did not just leave it alone.
        std::strcpy(r.cikkszam, "XX");
        // Set up before the call because the selection window runs inside TermekKereses, which
        // returns after the callback has given the form its modal result.
        WhenSelecting([&](TTermekForm* f) {
            if (moveTo) Go(f, moveTo);
            if (ok && moveTo) Shot(f, "torzs_termek_select");
            f->SetModalResult(ok ? mrOk : mrCancel);
        });
        // the function itself tells OK (the table's dispatch answers true for any run)
        const bool result = torzs->Front()->TermekKereses(tzTermekKereses, &r);
        return std::make_pair(result, std::string(r.cikkszam) + "|" + r.nev);
    };
    EXPECT_EQ(run("alma", true, "A2"), std::make_pair(true, std::string("A2|alma")));
    EXPECT_EQ(run("alma", false, nullptr), std::make_pair(false, std::string("|alma")));
    // OK on an empty list still answers true, so a caller has to look at the code as well to know
    // whether a product was chosen.
    EXPECT_EQ(run("zzz", true, nullptr), std::make_pair(true, std::string("|zzz"))) << "an empty list";
    EXPECT_EQ(TermekForm, nullptr);
}

}  // namespace
