// The warehouse item view filled from a stock database through the engine: one row per item
// of a warehouse with its stock record, current stock, bar code and prices, the VAT and name
// fields computed on the rows, and the parts written back: the item through the generic
// writer, the bar code and prices of a saved product into the current row.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tervix/db/datasets/anyag/arutorzscds.h"
#include "tervix/db/datasets/anyag/raktariarucds.h"
#include "tervix/db/engine/dbwriters.h"
#include "tervix/db/engine/keymanip.h"
#include "tervix/db/engine/recselector.h"
#include "tests/tervix/db/datasets/recordbytes.h"
#include "tests/tervix/db/datasets/stockdb.h"
#include "tests/packedvalue.h"

namespace {

using namespace dbrec::anyag;

arutorzs_rec Item(const char* code, const char* name, int group, unsigned char specialis) {
    arutorzs_rec r{};
    r.rogzitette = 9;
    r.rogzitesdatum = 20240105;
    DS_SET_TEXT(r, cikkszam, code);
    DS_SET_TEXT(r, nev, name);
    DS_SET_TEXT(r, mennyegyseg, "kg");
    r.cikkcsoport = group;
    r.afakulcs = 27.0f;
    r.termek = 1;
    r.egyediazonosito = 1;
    r.specialis = specialis;
    return r;
}

raktartorzs_rec Stock(int warehouse, const char* code, unsigned char flags) {
    raktartorzs_rec r{};
    r.raktarkod = warehouse;
    DS_SET_TEXT(r, cikkszam, code);
    r.nyilvar = 120.5;
    DS_SET_TEXT(r, szallitokod, "P0001");
    r.evzarastorles = flags;
    r.figyelendo = -2;
    r.beertek = 1000;
    r.kiertek = 400;
    r.eladasiertek = 150;
    r.elabe = 100;
    return r;
}

halmozas_rec Totals(int warehouse, const char* code, int kind, double in, double out) {
    halmozas_rec r{};
    r.raktarkod = warehouse;
    DS_SET_TEXT(r, cikkszam, code);
    r.mozgastipus = kind;
    r.bevetelmenny = in;
    r.kiadasmenny = out;
    return r;
}

eladasiar_rec Price(int warehouse, const char* code, int form, double price) {
    eladasiar_rec r{};
    r.raktarkod = warehouse;
    DS_SET_TEXT(r, cikkszam, code);
    r.arforma = form;
    r.ar = price;
    return r;
}

masodcikk_rec BarCode(const char* code, const char* bar) {
    masodcikk_rec r{};
    DS_SET_TEXT(r, cikkszam, code);
    DS_SET_TEXT(r, vonalkod, bar);
    return r;
}

class StockView : public dstest::ShippedDbTest {
protected:
    StockView() : ShippedDbTest({"anyag"}) {}
    void SetUp() override {
        ShippedDbTest::SetUp();
        if (HasFatalFailure()) return;
        stock = dbs[0];
        put(stock, ARUTORZS,
            std::vector<arutorzs_rec>{Item("ALMA", "Jonatán alma"_cp, 40, 1), Item("KORTE", "Körte"_cp, 41, 0),
                                      Item("SZILVA", "Szilva", 0, 2)});
        put(stock, RAKTARTORZS,
            std::vector<raktartorzs_rec>{Stock(2, "ALMA", 4), Stock(3, "KORTE", 0), Stock(2, "SZILVA", 0)});
        put(stock, HALMOZAS,
            std::vector<halmozas_rec>{Totals(2, "ALMA", 1, 10, 4), Totals(2, "ALMA", 2, 99, 0),
                                      Totals(3, "KORTE", 1, 5, 0)});
        put(stock, ELADASIAR,
            std::vector<eladasiar_rec>{Price(2, "ALMA", 1280, 249.9), Price(2, "ALMA", 1024, 0.99),
                                       Price(2, "ALMA", 77, 5), Price(3, "KORTE", 1280, 300)});
        put(stock, MASODCIKK, std::vector<masodcikk_rec>{BarCode("ALMA", "5991234567890")});
        view.CreateDataSet();
    }

    // Every item by code, each made one row of the warehouse's view.
    void Fill(int warehouse) {
        std::vector<arutorzs_rec> items;
        arutorzs_rec r;
        for (int s = stock->keyFirst(K_ARUTORZS_CIKKSZAM); s == 0; s = stock->keyNext(K_ARUTORZS_CIKKSZAM)) {
            ASSERT_EQ(stock->recRead(r), 0);
            items.push_back(r);
        }
        RaktariaruErtekekCDSStore store(&view);
        for (const arutorzs_rec& item : items) ASSERT_EQ(ReadRaktariaruRow(stock, store, warehouse, item, forms), 0);
        EXPECT_EQ(store.rowsTaken(), static_cast<int>(items.size()));
    }

    std::map<std::string, std::string> Row(const char* code, std::initializer_list<const char*> fields) {
        std::map<std::string, std::string> out;
        EXPECT_TRUE(view.FindKey({Variant(AnsiString(code))})) << code;
        for (const char* f : fields) out[f] = dstest::FieldText(view.FieldByName(f));
        return out;
    }

    RDMDb* stock = nullptr;
    TDBWRaktariaruCDS view{nullptr};
    int32_t forms[raktariaru::kArak] = {1280, 1024, 0, 0, 0};
};

// Every field of every row, in the view's order.
std::vector<std::string> Rows(TDBWRaktariaruCDS& v) {
    std::vector<std::string> out;
    for (v.First(); !v.Eof(); v.Next()) {
        std::string row;
        for (int i = 0; i < v.FieldCount(); ++i) row += dstest::FieldText(v.Fields(i)) + "|";
        out.push_back(row);
    }
    return out;
}

// The items' rows read together (their records read ahead) are those read one by one, for items
// in any order, in a warehouse where some have no stock record.
TEST_F(StockView, RowsReadTogetherAreTheRowsReadOneByOne) {
    std::vector<arutorzs_rec> items;
    arutorzs_rec r;
    for (int s = stock->keyLast(K_ARUTORZS_CIKKSZAM); s == 0; s = stock->keyPrev(K_ARUTORZS_CIKKSZAM)) {
        ASSERT_EQ(stock->recRead(r), 0);
        items.push_back(r);
    }
    ASSERT_EQ(items.size(), 3u);
    for (int warehouse : {2, 3, 4}) {
        SCOPED_TRACE(warehouse);
        TDBWRaktariaruCDS one(nullptr), together(nullptr);
        one.CreateDataSet();
        together.CreateDataSet();
        RaktariaruErtekekCDSStore oneStore(&one), togetherStore(&together);
        for (const arutorzs_rec& item : items) ASSERT_EQ(ReadRaktariaruRow(stock, oneStore, warehouse, item, forms), 0);
        ASSERT_EQ(ReadRaktariaruRows(stock, togetherStore, warehouse, items.data(), items.size(), forms), 0);
        EXPECT_EQ(togetherStore.rowsTaken(), 3);
        EXPECT_EQ(Rows(together), Rows(one));
    }
}

TEST_F(StockView, OneRowPerItemJoiningItsRecords) {
    Fill(2);
    EXPECT_EQ(view.RecordCount(), 3);
    EXPECT_EQ(view.FieldCount(), 57);
    const std::initializer_list<const char*> fields = {"nev",          "raktarkod", "nyilvar",  "szallitokod",
                                                       "evzarastorles", "figyelendo", "szabadkeszlet", "vonalkod",
                                                       "ar1",          "ar2",       "ar3",      "specialisaru",
                                                       "egyediazonositos", "foglaltkeszlet"};
    using M = std::map<std::string, std::string>;
    // the first running-total record gives the stock (10 in, 4 out); the price of form 77 has
    // no column; the bar code comes from the secondary code
    EXPECT_EQ(Row("ALMA", fields),
              (M{{"nev", "Jonatán alma"_cp}, {"raktarkod", "2"}, {"nyilvar", "120,5"}, {"szallitokod", "P0001"},
                 {"evzarastorles", "4"}, {"figyelendo", "-2"}, {"szabadkeszlet", "6"}, {"vonalkod", "5991234567890"},
                 {"ar1", "249,9"}, {"ar2", "0,99"}, {"ar3", "0"}, {"specialisaru", "True"},
                 {"egyediazonositos", "True"}, {"foglaltkeszlet", "(null)"}}));
    // no stock record in this warehouse: the stock fields stay empty, the prices are 0
    EXPECT_EQ(Row("KORTE", fields),
              (M{{"nev", "Körte"_cp}, {"raktarkod", "(null)"}, {"nyilvar", "(null)"}, {"szallitokod", "(null)"},
                 {"evzarastorles", "(null)"}, {"figyelendo", "(null)"}, {"szabadkeszlet", "(null)"},
                 {"vonalkod", "(null)"}, {"ar1", "0"}, {"ar2", "0"}, {"ar3", "0"}, {"specialisaru", "False"},
                 {"egyediazonositos", "True"}, {"foglaltkeszlet", "(null)"}}));
    // an excise-only item (specialis 2) is not a special item: bit 0 alone is that flag
    EXPECT_EQ(Row("SZILVA", {"specialis", "specialisaru", "szabadkeszlet", "raktarkod"}),
              (M{{"specialis", "2"}, {"specialisaru", "False"}, {"szabadkeszlet", "(null)"}, {"raktarkod", "2"}}));
}

TEST_F(StockView, VatAndNameFieldsOverTheRows) {
    Fill(2);
    // warehouses and item groups read into their datasets through the engine
    raktar_rec w{};
    w.raktarkod = 2;
    DS_SET_TEXT(w, nev, "Központi"_cp);
    put(stock, RAKTAR, std::vector<raktar_rec>{w});
    cikkcsoport_rec g{};
    g.cikkcsoportkod = 40;
    DS_SET_TEXT(g, nev, "Gyümölcs"_cp);
    put(stock, CIKKCSOPORT, std::vector<cikkcsoport_rec>{g});
    TDBWRaktarCDS warehouses(nullptr);
    warehouses.CreateDataSet();
    TDBWCikkcsoportCDS groups(nullptr);
    groups.CreateDataSet();
    {
        DbaSelector all(RAKTAR);
        CDSRecStore<raktar_rec, RAKTAR> into(&warehouses);
        ASSERT_EQ(RecSelector::select(all, into, false, stock), 0);
        DbaSelector allGroups(CIKKCSOPORT);
        CDSRecStore<cikkcsoport_rec, CIKKCSOPORT> intoGroups(&groups);
        ASSERT_EQ(RecSelector::select(allGroups, intoGroups, false, stock), 0);
    }
    TStringField* warehouseName = NewStringField("raktarnev", 31, &view);
    TStringField* groupName = NewStringField("cikkcsoportnev", 31, &view);
    ASSERT_EQ(view.RecordCount(), 0) << "adding fields makes the view again";
    Fill(2);

    TClientDataSet list(nullptr);
    NewStringField("kod", 7, &list);
    NewIntegerField("ertek", 0, &list);
    list.CreateDataSet();
    std::vector<int> modes;
    AfaKeyList keys{&list, [&](TField* rate, TField* key, TField* print, int mode) {
                        modes.push_back(mode);
                        key->SetAsString(AnsiString(std::to_string(static_cast<int>(rate->AsFloat())).c_str()));
                        if (print) print->SetAsString(key->AsString() + "%");
                    }};
    view.FindKey({Variant(AnsiString("KORTE"))});
    UpdateRaktariaruAfaFields(&view, &keys, warehouseName, &warehouses, groupName, &groups, 2);
    EXPECT_EQ(view.cikkszam->AsString(), "KORTE") << "mode 2 returns to the current row";
    EXPECT_EQ(modes, (std::vector<int>{2, 2, 2}));
    std::vector<std::string> rows;
    for (view.First(); !view.Eof(); view.Next())
        rows.push_back(view.cikkszam->AsString().str() + " " + view.afaprint->AsString().str() + " " +
                       dstest::FieldText(warehouseName) + " " + dstest::FieldText(groupName));
    // a code not found shows "???", code 0 shows nothing
    EXPECT_EQ(rows, (std::vector<std::string>{"ALMA 27% Központi Gyümölcs"_cp, "KORTE 27% (null) ???",
                                              "SZILVA 27% Központi (null)"_cp}));
    // modes 0 and 1 only bring the VAT fields into step, on the current row
    view.First();
    view.Edit();
    warehouseName->Clear();
    UpdateRaktariaruAfaFields(&view, &keys, warehouseName, &warehouses, groupName, &groups, 1);
    view.Post();
    EXPECT_TRUE(warehouseName->IsNull());
    EXPECT_EQ(modes.back(), 1);
}

TEST_F(StockView, StoreDispatchesPartsByKey) {
    RaktariaruErtekekCDSStore store(&view);
    arutorzs_rec item = Item("ALMA", "Alma", 40, 0);
    ASSERT_TRUE(store.receive(&item, 0));  // a new row
    EXPECT_EQ(view.RecordCount(), 1);
    EXPECT_EQ(view.State(), dsBrowse);
    // while browsing, another part edits the current row and posts it
    raktartorzs_rec s = Stock(2, "ALMA", 0);
    ASSERT_TRUE(store.receive(&s, raktariaru::kRaktartorzs));
    EXPECT_EQ(view.raktarkod->AsInteger(), 2);
    halmozas_rec t = Totals(2, "ALMA", 1, 2.5, 4);
    ASSERT_TRUE(store.receive(&t, raktariaru::kHalmozas));
    EXPECT_EQ(view.szabadkeszlet->AsFloat(), -1.5);
    // a price's arforma member names its column; positions outside 0 to 4 change nothing
    struct Case {
        int position;
        double price;
    };
    for (Case c : {Case{0, 10}, Case{4, 50}, Case{5, 60}, Case{-1, 70}}) {
        eladasiar_rec p = Price(2, "ALMA", c.position, c.price);
        EXPECT_TRUE(store.receive(&p, raktariaru::kEladasiar));
    }
    std::vector<std::string> prices;
    for (TField* f : view.ar) prices.push_back(dstest::FieldText(f));
    EXPECT_EQ(prices, (std::vector<std::string>{"10", "(null)", "(null)", "(null)", "50"}));
    masodcikk_rec b = BarCode("ALMA", "123");
    ASSERT_TRUE(store.receive(&b, raktariaru::kMasodcikk));
    EXPECT_EQ(view.vonalkod->AsString(), "123");
    // an unknown part is refused and leaves the row as it was
    EXPECT_FALSE(store.receive(&b, 710099));
    EXPECT_EQ(view.State(), dsBrowse);
    EXPECT_EQ(view.RecordCount(), 1);
    EXPECT_EQ(store.rowsTaken(), 1);
}

// A row the store refuses (its filter turns the item away) is cancelled whole: none of the
// item's other records is left behind in a row.
TEST_F(StockView, RefusedItemLeavesNoRow) {
    struct NotKorte : RecordFilter {
        bool accept(const void* record, int) override {
            return std::strcmp(static_cast<const arutorzs_rec*>(record)->cikkszam, "KORTE") != 0;
        }
    } filter;
    RaktariaruErtekekCDSStore store(&view);
    store.preFilter = &filter;
    arutorzs_rec korte = Item("KORTE", "Körte"_cp, 41, 0);
    arutorzs_rec alma = Item("ALMA", "Alma", 40, 0);
    EXPECT_EQ(ReadRaktariaruRow(stock, store, 3, korte, forms), 5);
    EXPECT_EQ(view.RecordCount(), 0);
    EXPECT_EQ(ReadRaktariaruRow(stock, store, 2, alma, forms), 0);
    EXPECT_EQ(view.RecordCount(), 1);
    EXPECT_EQ(store.rowsTaken(), 1);
    EXPECT_EQ(view.State(), dsBrowse);
}

TEST_F(StockView, ItemPartWrittenBackKeepsTheExciseBit) {
    Fill(2);
    ASSERT_TRUE(view.FindKey({Variant(AnsiString("SZILVA"))}));
    view.Edit();
    view.nev->SetAsString("Besztercei szilva");
    view.specialisaru->SetAsBoolean(true);  // special item; the excise bit 1 stays
    view.egyediazonositos->SetAsBoolean(false);
    view.afakulcs->SetAsFloat(5);
    view.Post();

    // the item part through the generic writer; the audit members are the stored ones
    CDSRecStore<arutorzs_rec, ARUTORZS> source(&view);
    ASSERT_EQ(stock->findRead(K_ARUTORZS_CIKKSZAM, "SZILVA\0\0\0\0\0\0\0\0\0\0\0", source.recordBuffer(),
                              static_cast<size_t>(source.getRecordSize())),
              0);
    struct Code {
        char text[17];
    } code{"SZILVA"};
    TypedSingleRecSelector<Code, ARUTORZS, K_ARUTORZS_CIKKSZAM, ByteStructManipS<17>> sel(code);
    ASSERT_EQ(update_rec(sel, source, true, nullptr, stock), 0);

    arutorzs_rec stored{};
    ASSERT_EQ(stock->findRead(K_ARUTORZS_CIKKSZAM, "SZILVA\0\0\0\0\0\0\0\0\0\0\0", &stored), 0);
    EXPECT_STREQ(stored.nev, "Besztercei szilva");
    EXPECT_EQ(stored.specialis, 3);
    EXPECT_EQ(stored.egyediazonosito, 0);
    EXPECT_EQ(Val(stored.afakulcs), 5.0f);
    EXPECT_EQ(Val(stored.rogzitette), 9);
    EXPECT_EQ(Val(stored.rogzitesdatum), 20240105);

    // and unticking the special flag clears bit 0 alone
    view.Edit();
    view.specialisaru->SetAsBoolean(false);
    view.Post();
    arutorzs_rec back = stored;
    ASSERT_TRUE(view.readRecord(&back, 0));
    EXPECT_EQ(back.specialis, 2);
}

// After a product is saved, the screen brings the current row up to date from its item
// dataset, the bar code and a price dataset, without reading the database again.
TEST_F(StockView, SavedProductRefreshesTheCurrentRow) {
    Fill(2);
    TDBWArutorzsCDS items(nullptr);
    items.CreateDataSet();
    items.Append();
    arutorzs_rec item = Item("ALMA", "Starking alma", 40, 0);
    items.writeRecord(&item, 0);
    items.Post();

    TDBWArformaCDS priceForms(nullptr);
    priceForms.CreateDataSet();
    for (int code : {1024, 1280, 1300, 1400, 1500, 1600}) {
        priceForms.Append();
        priceForms.arformakod->SetAsInteger(code);
        priceForms.Post();
    }
    TDBWEladasiarCDS prices(nullptr);
    prices.CreateDataSet();
    for (auto [form, price] : {std::pair{1280, 260.0}, std::pair{1600, 1.0}, std::pair{99, 2.0}, std::pair{1024, 1.5}}) {
        prices.Append();
        prices.raktarkod->SetAsInteger(2);
        prices.cikkszam->SetAsString("ALMA");
        prices.arforma->SetAsInteger(form);
        prices.ar->SetAsFloat(price);
        prices.Post();
    }

    ASSERT_TRUE(view.FindKey({Variant(AnsiString("ALMA"))}));
    view.Edit();
    CopyFieldValues(&view, &items, true);
    WriteRaktariaruMasodcikk(&view, BarCode("ALMA", "4001"));
    FillRaktariaruArak(&view, &prices, &priceForms);
    UpdateRaktariaruAfaFields(&view, nullptr, nullptr, nullptr, nullptr, nullptr, 3);
    view.Post();
    EXPECT_EQ(view.nev->AsString(), "Starking alma");
    EXPECT_EQ(view.vonalkod->AsString(), "4001");
    // a price lands in the column of its form's place among the first five price forms; the
    // sixth form and a form not listed are not shown
    std::vector<std::string> shown;
    for (TField* f : view.ar) shown.push_back(dstest::FieldText(f));
    EXPECT_EQ(shown, (std::vector<std::string>{"1,5", "260", "0", "0", "0"}));
    EXPECT_EQ(view.raktarkod->AsInteger(), 2) << "the stock part stays";
}

}  // namespace
