// The stock service's item data: characteristics split into their groups and merged back,
// the second code, the note, item names, units, characteristic definitions, item kinds, and
// the product import; the shared item-name store and field operator.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "anyagtest.h"
#include "platform/vcl/dbclient.h"
#include "tervix/db/datasets/anyag/anyagbizcds.h"
#include "tervix/db/datasets/anyag/cikknevcds.h"
#include "tervix/db/datasets/anyag/jellemzocds.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/services/dbwkeys.h"
#include "tervix/services/qzstores.h"
#include "tests/packedvalue.h"

namespace {

using namespace std::string_literals;
using namespace svctest;
using namespace dbrec::anyag;

// Fields not set here stay zero from the empty initialiser, so a record carries its item code, its
// characteristic code and a value, which is "v" unless the test gives one.
arujellemzo_rec Char(const char* code, int32_t kod, const char* value = "v") {
    arujellemzo_rec r{};
    SVC_TEXT(r, cikkszam, code);
    r.jellemzokod = kod;
    SVC_TEXT(r, jellemzoertek, value);
    return r;
}

// Reads the store through its first/next cursor and sorts the codes, so expectations don't depend
// on the order in which the rows were stored. A row that fillRecord can't deliver is left out and
// shows up as a shorter list.
std::vector<int32_t> Kods(RecStore& s) {
    std::vector<int32_t> out;
    arujellemzo_rec r;
    for (bool row = s.first(); row; row = s.next())
        if (s.fillRecord(&r, 0)) out.push_back(Val(r.jellemzokod));
    std::sort(out.begin(), out.end());
    return out;
}

using CharStore = CDSRecStore<arujellemzo_rec, ARUJELLEMZO>;

// Shared by the item tests and, through ImportTest, by the import tests, which need the same look
// at the stored second code.
class ItemDataTest : public AnyagTest {
protected:
    // Looks the record up by item code straight in the database, not through the service, so it
    // can check what the service wrote. The result is 1 or 0, not a count of records; with 0 the
    // caller's barcode string is left untouched.
    int32_t secondCodes(const char* code, std::string* barcode = nullptr) {
        dbw::TextKey<17> k = dbw::MakeTextKey<17>(code);
        masodcikk_rec m{};
        if (!readByKey(K_MASODCIKK_CIKKSZAM, &k, m)) return 0;
        if (barcode) *barcode = m.vonalkod;
        return 1;
    }
};

TEST_F(ItemDataTest, CharacteristicGroupsRoundTrip) {
    put(anyag, ARUTORZS, std::vector<arutorzs_rec>{Item("A", "alma"), Item("B", "banan")});
    // written as one list, read back split by code: 20099 stays ordinary, 21000 is the second group
    auto all = CollectOf<arujellemzo_rec>(ARUJELLEMZO, {Char("A", 5), Char("A", 20001), Char("A", 20150),
                                                         Char("A", 20099), Char("A", 21000), Char("A", 19999)});
    ASSERT_EQ(svc->WriteAruAdat("A", nullptr, all.get(), nullptr, nullptr, nullptr, true), 0);
    // A second item with one characteristic of its own shows later that rewriting the list of A
    // leaves other items alone.
    ASSERT_EQ(svc->WriteAruAdat("B", nullptr, CollectOf<arujellemzo_rec>(ARUJELLEMZO, {Char("B", 7)}).get(),
                                nullptr, nullptr, nullptr, true),
              0);

    // Three separate datasets receive the groups, each behind its own store. The stores f and s
    // are kept, because the write further down takes them as input.
    LocalCds<TDBWArujellemzoCDS> plain, first, second;
    CharStore p(plain), f(first), s(second);
    auto item = CollectOf<arutorzs_rec>(ARUTORZS);
    ASSERT_EQ(svc->ReadArutorzs("A", item.get(), nullptr, &p, &f, &s, nullptr, true), 0);
    ASSERT_EQ(item->rows.size(), 1u);
    EXPECT_EQ(std::string(item->row<arutorzs_rec>(0).nev), "alma");
    // Written in the order 5, 20001, 20150, 20099, 21000, 19999; the ordinary group holds three of
    // these, sorted here by Kods.
    EXPECT_EQ(Kods(p), (std::vector<int32_t>{5, 19999, 20099}));
    EXPECT_EQ(Kods(f), (std::vector<int32_t>{20001}));
    EXPECT_EQ(Kods(s), (std::vector<int32_t>{20150, 21000}));

    // the groups come back merged; the ordinary list replaces the old members
    auto edited = CollectOf<arujellemzo_rec>(ARUJELLEMZO, {Char("A", 6)});
    // The ordinary list now holds just 6, while f still carries 20001 and s carries 20150 and
    // 21000 from the read above. After the write A has four characteristics: 5, 19999 and 20099
    // are gone.
    ASSERT_EQ(svc->WriteAruAdat("A", nullptr, edited.get(), &f, &s, nullptr, true), 0);
    LocalCds<TDBWArujellemzoCDS> back;
    CharStore b(back);
    ASSERT_EQ(svc->ReadArutorzs("A", nullptr, nullptr, &b, nullptr, nullptr, nullptr, true), 0);
    EXPECT_EQ(Kods(b), (std::vector<int32_t>{6}));  // the special groups were handed to no one
    // Counted in the table itself, because the read above had no stores for the special groups and
    // so can't tell whether they survived. Before the second write there were 6 + 1 = 7 rows.
    EXPECT_EQ(countOf(anyag, ARUJELLEMZO), 5);        // 6, 20001, 20150, 21000 of A and 7 of B
    auto bs = CollectOf<arujellemzo_rec>(ARUJELLEMZO);
    ASSERT_EQ(svc->ReadArutorzs("B", nullptr, nullptr, bs.get(), nullptr, nullptr, nullptr, true), 0);
    EXPECT_EQ(bs->rows.size(), 1u);

    // An unknown item code gives 2 for reading and writing alike, even when the read asks for no
    // part of the item.
    EXPECT_EQ(svc->ReadArutorzs("Z", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, true), 2);
    EXPECT_EQ(svc->WriteAruAdat("Z", nullptr, edited.get(), nullptr, nullptr, nullptr, true), 2);
}

// The cases run in order on the same item, and each starts from what the one before left:
// "updated" needs the record made by "created", and "nothing to delete" needs the deletion just
// before it.
TEST_F(ItemDataTest, SecondCodeAndNote) {
    put(anyag, ARUTORZS, std::vector<arutorzs_rec>{Item("A")});
    struct Case {
        const char* what;
        std::vector<masodcikk_rec> rows;
        bool stored;
        const char* barcode;
    } cases[] = {
        {"created", {Barcode("A", "599001")}, true, "599001"},
        {"updated", {Barcode("A", "599002")}, true, "599002"},
        {"empty barcode deletes", {Barcode("A", "")}, false, ""},
        {"created again", {Barcode("A", "599003")}, true, "599003"},
        {"empty store deletes", {}, false, ""},
        {"nothing to delete", {}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto store = CollectOf<masodcikk_rec>(MASODCIKK, c.rows);
        // An empty store is still passed as a store, not as null; that is how the last two cases
        // ask for the second code to be removed.
        ASSERT_EQ(svc->WriteAruAdat("A", store.get(), nullptr, nullptr, nullptr, nullptr, true), 0);
        std::string barcode;
        // The barcode string is new in each round, so when no record is found it stays empty and
        // matches the empty text expected by the deleting cases.
        EXPECT_EQ(secondCodes("A", &barcode), c.stored ? 1 : 0);
        EXPECT_EQ(barcode, c.barcode);
        auto read = CollectOf<masodcikk_rec>(MASODCIKK);
        EXPECT_EQ(svc->ReadArutorzs("A", nullptr, read.get(), nullptr, nullptr, nullptr, nullptr, true), 0);
        EXPECT_EQ(read->rows.size(), c.stored ? 1u : 0u);
    }

    // The text is copied without its terminator (10 and 6 characters); the zeroed record supplies
    // the zero byte that the string comparison below relies on. The segments don't name their
    // item, which comes from the code passed to the write.
    arutorzsmegj_rec seg1{}, seg2{};
    std::memcpy(seg1.szegmens, "first part", 10);
    std::memcpy(seg2.szegmens, "second", 6);
    auto note = CollectOf<arutorzsmegj_rec>(ARUTORZSMEGJ, {seg1, seg2});
    ASSERT_EQ(svc->WriteAruAdat("A", nullptr, nullptr, nullptr, nullptr, note.get(), true), 0);
    auto back = CollectOf<arutorzsmegj_rec>(ARUTORZSMEGJ);
    ASSERT_EQ(svc->ReadArutorzs("A", nullptr, nullptr, nullptr, nullptr, nullptr, back.get(), true), 0);
    ASSERT_EQ(back->rows.size(), 2u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(back->row<arutorzsmegj_rec>(1).szegmens)), "second");
}

TEST_F(ItemDataTest, NamesUnitsDefinitionsAndKinds) {
    put(anyag, ARUTORZS, std::vector<arutorzs_rec>{Item("A", "alma"), Item("b", "banán"_cp)});
    LocalCds<TCikknevCDS> names;
    CikknevCDSStore store(names);
    for (const char* code : {"A", "B"}) {
        cikknev_rec r{};
        SVC_TEXT(r, cikkszam, code);
        ASSERT_TRUE(store.receive(&r, 0));
    }
    // The store goes in with codes alone and the names and units are filled into its rows. The
    // item is stored as "b" but asked for as "B", so the lookup has to ignore case.
    ASSERT_EQ(svc->ReadCikknevek(store, true), 0);
    names->First();
    EXPECT_EQ(std::string(names->nev->AsString().c_str()), "alma");
    EXPECT_EQ(std::string(names->egyseg->AsString().c_str()), "db");
    names->Next();
    EXPECT_EQ(std::string(names->nev->AsString().c_str()), "banán"_cp);
    EXPECT_EQ(store.rowLimit(), 0);
    // Q has no item record. One unknown code among known ones is enough for the result to be 2.
    cikknev_rec q{};
    SVC_TEXT(q, cikkszam, "Q");
    store.receive(&q, 0);
    EXPECT_EQ(svc->ReadCikknevek(store, true), 2);

    // Stored as kg, db, m and read back with db first, so the units don't come in the order of
    // storing.
    put(anyag, ANYAGMEGYSEG, std::vector<anyagmegyseg_rec>{{"kg"}, {"db"}, {"m"}});
    auto units = CollectOf<anyagmegyseg_rec>(ANYAGMEGYSEG);
    EXPECT_EQ(svc->ReadMegysegek(*units, true), 0);
    ASSERT_EQ(units->rows.size(), 3u);
    EXPECT_EQ(std::string(units->row<anyagmegyseg_rec>(0).egysegnev), "db");

    // Codes 3 and 19999 count as ordinary, 20001 belongs to a special group, and so two
    // definitions are expected out of three.
    put(anyag, ANYAGJELLEMZO, std::vector<anyagjellemzo_rec>{{3, "szin"}, {19999, "utolso"}, {20001, "kulonleges"}});
    auto defs = CollectOf<anyagjellemzo_rec>(ANYAGJELLEMZO);
    EXPECT_EQ(svc->ReadAnyagjellemzok(*defs, true), 0);
    EXPECT_EQ(defs->rows.size(), 2u);

    // The dataset gets its two columns before it is created, and the result is read by position:
    // field 0 is the code, field 1 the name.
    TClientDataSet kinds(nullptr);
    NewIntegerField("kod", 0, &kinds);
    NewStringField("nev", 44, &kinds);
    kinds.CreateDataSet();
    EXPECT_EQ(svc->FillArutipusok(&kinds), 0);
    std::vector<std::string> got;
    for (kinds.First(); !kinds.Eof(); kinds.Next())
        got.push_back(std::string(kinds.Fields(0)->AsString().c_str()) + " " + kinds.Fields(1)->AsString().c_str());
    EXPECT_EQ(got, (std::vector<std::string>{"0 "s + "Áru"_cp, "1 "s + "Összetett termék"_cp,
                                             "2 "s + "Szolgáltatás"_cp}));
}

TEST_F(ItemDataTest, ItemNameStoreAndFieldOperator) {
    LocalCds<TCikknevCDS> names;
    CikknevCDSStore store(names);
    // "ABC" differs from "abc" in case alone and adds no row, so three codes give two rows and the
    // first spelling stays. The result of receive isn't checked here because one of the codes is a
    // repeat.
    for (const char* code : {"abc", "ABC", "abd"}) {
        cikknev_rec r{};
        SVC_TEXT(r, cikkszam, code);
        store.receive(&r, 0);
    }
    ASSERT_EQ(names->RecordCount(), 2);
    names->First();
    EXPECT_EQ(std::string(names->cikkszam->AsString().c_str()), "abc");
    // with row limit -1 the current row is overwritten even though its code is listed
    store.setRowLimit(-1);
    // The cursor stands on "abc" after First() above, so that is the row the new name lands in;
    // the count of two shows that nothing was appended.
    cikknev_rec over{};
    SVC_TEXT(over, cikkszam, "ABC");
    SVC_TEXT(over, nev, "felulirt");
    ASSERT_TRUE(store.receive(&over, 0));
    EXPECT_EQ(names->RecordCount(), 2);
    names->First();
    EXPECT_EQ(std::string(names->nev->AsString().c_str()), "felulirt");

    LocalCds<TDBWAnyaglabCDS> lines;
    for (int i = 0; i < 3; ++i) {
        lines->Append();
        lines->tetelsorszam->SetAsInteger(i + 1);
        lines->Post();
    }
    // The first value goes to the first field and the second to the other, so all three lines end
    // up with raktarkod 3 and tetelszam 17.
    IntegerFieldsAssignOperator stamp(3, 17);
    ApplyToAllRows(lines->raktarkod, lines->tetelszam, stamp);
    for (lines->First(); !lines->Eof(); lines->Next()) {
        EXPECT_EQ(lines->raktarkod->AsInteger(), 3);
        EXPECT_EQ(lines->tetelszam->AsInteger(), 17);
    }
    // The largest 16-bit value; read as a signed number it would come out as -1.
    EXPECT_EQ(std::string(WordToText(65535).c_str()), "65535");
}

// Import rows: the parts of one product as a row of record parts.
class ImportTest : public ItemDataTest {
protected:
    // Reads the prices of warehouse 1 through the service as pairs of price form and price. They
    // are not sorted, so the expected lists also fix the order in which the service returns them.
    std::vector<std::pair<int32_t, double>> pricesOf(const char* code) {
        auto p = CollectOf<eladasiar_rec>(ELADASIAR);
        EXPECT_EQ(svc->ReadRaktartorzs(code, 1, nullptr, p.get(), true), 0);
        std::vector<std::pair<int32_t, double>> out;
        for (size_t i = 0; i < p->rows.size(); ++i)
            out.emplace_back(Val(p->row<eladasiar_rec>(i).arforma), Val(p->row<eladasiar_rec>(i).ar));
        return out;
    }
    using P = std::vector<std::pair<int32_t, double>>;
};

TEST_F(ImportTest, NewAndChangedProducts) {
    priceForms({1, 2, 3});
    // Z exists with its stock record, barcode and two prices
    put(anyag, ARUTORZS, std::vector<arutorzs_rec>{Item("Z", "regi")});
    put(anyag, RAKTARTORZS, std::vector<raktartorzs_rec>{Stock(1, "Z", 5)});
    put(anyag, MASODCIKK, std::vector<masodcikk_rec>{Barcode("Z", "999")});
    put(anyag, ELADASIAR, std::vector<eladasiar_rec>{Price(1, "Z", 1, 7), Price(1, "Z", 2, 8)});

    // The parts carry warehouse 0 and an empty code; the import has to take the code from the
    // row's item and the warehouse from its argument, or the lookups by (1, "X") below would find
    // nothing.
    ImportRows rows({
        {Item("X", "uj"), Stock(0, "", 11), Barcode("", ""), {{1, 10}}},           // no barcode record
        {Item("Y", "masik"), Stock(0, "", 12), Barcode("", "123"), {{1, 10}, {2, 0}, {3, 30}}},
        {Item("Z", "friss"), Stock(0, "", 6), Barcode("", ""), {{1, 0}, {2, 9}}},  // 0 deletes, "" deletes
    });
    // Starting from -1 shows that the import really sets both counters: X and Y are new, Z is
    // changed.
    long added = -1, changed = -1;
    ASSERT_EQ(svc->ImportTermek(rows, 1, true, 2, &added, &changed, true), 0);
    EXPECT_EQ(added, 2);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(secondCodes("X"), 0);
    std::string y;
    EXPECT_EQ(secondCodes("Y", &y), 1);
    EXPECT_EQ(y, "123");
    EXPECT_EQ(secondCodes("Z"), 0);
    EXPECT_DOUBLE_EQ(stockOf(1, "X").nyilvar, 11);
    EXPECT_DOUBLE_EQ(stockOf(1, "Z").nyilvar, 6);
    EXPECT_EQ(pricesOf("X"), (P{{1, 10}}));
    EXPECT_EQ(pricesOf("Y"), (P{{1, 10}}));  // 0 creates nothing; form 3 lies beyond the two asked for
    // Z had 7 for form 1 and 8 for form 2; the zero removes the first and 9 replaces the second.
    EXPECT_EQ(pricesOf("Z"), (P{{2, 9}}));
    dbw::TextKey<17> k = dbw::MakeTextKey<17>("Z");
    arutorzs_rec z{};
    ASSERT_TRUE(readByKey(K_ARUTORZS_CIKKSZAM, &k, z));
    EXPECT_EQ(std::string(z.nev), "friss");

    // more price forms asked for than there are: the existing three
    ImportRows more({{Item("Z", "friss"), Stock(0, "", 6), Barcode("", "1"), {{3, 33}, {4, 44}}}});
    // Five forms are asked for but three exist, so the price 44 of form 4 is dropped while 33 is
    // created for form 3. Form 2 isn't in the row and keeps its 9. Both counters may be null.
    ASSERT_EQ(svc->ImportTermek(more, 1, true, 5, nullptr, nullptr, true), 0);
    EXPECT_EQ(pricesOf("Z"), (P{{2, 9}, {3, 33}}));
}

TEST_F(ImportTest, EveryRowOrNone) {
    put(anyag, ARUTORZS, std::vector<arutorzs_rec>{Item("Z")});
    const int items = countOf(anyag, ARUTORZS);
    // without updating existing items a row of an existing code is a duplicate
    ImportRows rows({{Item("W"), Stock(0, "", 1), Barcode("", "5"), {}}, {Item("Z"), Stock(0, "", 1), Barcode("", ""), {}}});
    long added = -1, changed = -1;
    EXPECT_EQ(svc->ImportTermek(rows, 1, false, 0, &added, &changed, true), 3);
    EXPECT_EQ(countOf(anyag, ARUTORZS), items);
    EXPECT_EQ(countOf(anyag, RAKTARTORZS), 0);
    EXPECT_EQ(countOf(anyag, MASODCIKK), 0);
    // A service constructed with a null argument answers the import with -4.
    DBWAnyag none(nullptr);
    EXPECT_EQ(none.ImportTermek(rows, 1, false, 0, nullptr, nullptr, true), -4);
}

}  // namespace
