// The record datasets of the stock database and the two code tables that follow their
// pattern: record images built at the stored offsets into rows and back, the fields each
// dataset derives from flag bytes and reused members, and the routines that fill names.
#include <gtest/gtest.h>

#include <vector>

#include "tervix/db/datasets/anyag/anyagbizcds.h"
#include "tervix/db/datasets/anyag/arutorzscds.h"
#include "tervix/db/datasets/anyag/cikkarformacds.h"
#include "tervix/db/datasets/anyag/eladasiarcds.h"
#include "tervix/db/datasets/anyag/jellemzocds.h"
#include "tervix/db/datasets/anyag/kodtablacds.h"
#include "tervix/db/datasets/anyag/raktarcds.h"
#include "tervix/db/datasets/anyag/raktartorzscds.h"
#include "tervix/db/datasets/param/minositescds.h"
#include "tervix/db/datasets/partner/besorolascds.h"
#include "tests/tervix/db/datasets/goldenbytes.h"

using golden::Audit;
using golden::Image;
using golden::RoundTrip;
using golden::Shape;

namespace {

// Expected text for a null field, so that null is told apart from a 0 or a False that a field
// really shows.
const char* kNull = "(null)";

// The count takes in fields that have no member in the record. TDBWEladasiarCDS has 7 although its
// 33-byte image holds four members (4 + 17 + 4 + 8): arformanev, devizanem and arformaprec are
// filled from the price forms. A field added to a dataset changes its number here.
TEST(StockRecordDatasets, FieldsLabelsAndIndexes) {
    Shape<TDBWArutorzsCDS>(30, "cikkszam", {{"itj", "SZJ"}, {"afakod", "ÁFAkulcs"_cp}, {"rogzitette", "Rögzitette"_cp}});
    Shape<TDBWMasodcikkCDS>(2, "cikkszam", {{"vonalkod", "Vonalkód"_cp}});
    Shape<TDBWArujellemzoCDS>(4, "arujellemzo_azon", {{"jellemzoertek", "Érték"_cp}});
    Shape<TDBWAnyagjellemzoCDS>(2, "jellemzokod", {{"jellemzonev", "Név"_cp}});
    Shape<TDBWAnyagmegysegCDS>(1, "egysegnev", {{"egysegnev", "Egységnév"_cp}});
    Shape<TDBWCikkcsoportCDS>(9, "cikkcsoportkod", {{"itj", "VTSZ"}});
    Shape<TDBWCikkarformaCDS>(9, "cikkarforma_azon", {{"alaparforma", "Bázis"_cp}, {"brutto", "Bruttó"_cp}});
    Shape<TDBWVamtarifaCDS>(2, "vamtarifakod", {{"vamtarifanev", "Név"_cp}});
    Shape<TDBWMozgasnemCDS>(10, "mozgasnemkod", {{"irany", "Irány"_cp}});
    Shape<TDBWBesorolasCDS>(8, "besorolaskod", {{"besorolasnev", "Név"_cp}});
    Shape<TDBWMinositesCDS>(8, "osztalyzat", {{"osztalyzat", "Osztályzat"_cp}});
    Shape<TDBWRaktarCDS>(24, "raktarkod", {{"fkvkonyveles", "Kontírozás"_cp}, {"nyilvartizedes", "Nyilv.ár prec"_cp}});
    Shape<TDBWRaktartorzsCDS>(42, "raktartorzs_azon", {{"ertek", "Ki/Be egyenleg"}, {"elabe", "ELABÉ"_cp}});
    Shape<TDBWEladasiarCDS>(7, "eladasiar_azon", {{"arformaprec", "Prec"}});
    Shape<TDBWAnyagfejCDS>(31, "azon", {{"bizallomany", "Biz.tömb"_cp}, {"parositastetel", "parositastetel"}});
    Shape<TDBWAnyaglabCDS>(18, "azon", {{"mozgasiardev", "Dev.nyilv.ár"_cp}});
    // a field holds one character less than its member
    TDBWArutorzsCDS items(nullptr);
    // The code takes 17 bytes in the record, the last for the closing zero, which leaves 16
    // characters to type.
    EXPECT_EQ(items.cikkszam->Size, 16);
    EXPECT_EQ(items.FieldByName("mennyegyseg2")->Size, 6);
}

// --- the item and its three flag bytes ---

Image Item() {
    // Audit fills the members in front, so the first one set here is at 24 and the two dates
    // expected of this record are not set here. The members follow each other without padding up
    // to 169 (165 + 4), so a float can stand at an odd offset such as 161.
    Image r = Audit(169);
    // The setter's letter gives the member's width: t is text with its width as second argument, l
    // takes 4 bytes, f 4, d 8, s 2 and b 1. Each offset is therefore the one before plus its
    // width, as in 24 + 17 = 41.
    r.t(24, 17, "ALMA-01").l(41, 12).t(45, 31, "Jonatán alma"_cp).t(76, 31, "Apple").t(107, 16, "0808");
    r.t(123, 7, "kg").f(130, 27.0f).f(134, 0.5f).f(138, 1.25f).f(142, 2.0f).l(146, 3);
    // The bytes at 151, 152 and 153 are the ones the booleans are decoded from. 151 and 152 get
    // different values, so that swapped offsets show up.
    r.b(150, 1).b(151, 2).b(152, 3).b(153, 1).t(154, 7, "db").f(161, 4.0f).f(165, 8.0f);
    return r;
}

TEST(StockRecordDatasets, ItemRoundTripShowsMembersAsStored) {
    // Loading a record leaves afakod and specialisaru null, since UpdateAfaFields fills them as a
    // separate step. Without that step the raw bytes 2 and 3 have to come back as they were, not
    // reduced to 0 or 1.
    Image in = Item();
    RoundTrip<TDBWArutorzsCDS>(in,
                               {{"cikkszam", "ALMA-01"},
                                {"nev", "Jonatán alma"_cp},
                                {"rogzitesdatum", "2024.02.29"},
                                {"modositasdatum", "2023.12.31"},
                                {"afakulcs", "27"},
                                {"koltsegszorzo", "2"},
                                {"specialis", "3"},
                                {"egyediazonosito", "2"},
                                {"nevezo", "8"},
                                {"afakod", kNull},
                                {"specialisaru", kNull}},
                               in);
}

// A VAT key list that records how the item routines call it: the mode, and the order the list
// stands in at that moment.
struct FakeAfaList {
    TClientDataSet list{nullptr};
    std::vector<std::string> calls;
    AfaKeyList keys;
    FakeAfaList() {
        NewStringField("kod", 7, &list);
        NewIntegerField("ertek", 0, &list);
        // The index is defined before the dataset is created and selected afterwards. It is the
        // order the item routines find on entry and have to put back.
        NewIndexDef("kod_idx", "kod", false, false, false, &list);
        list.CreateDataSet();
        list.SetIndexName("kod_idx");
        keys.list = &list;
        // The callback holds the address of this object, as keys.list does of its list. A copy of
        // the struct would go on recording into the first one, so each test keeps its own in
        // place.
        keys.sync = [this](TField* rate, TField* key, TField* print, int mode) {
            // The order is read during the call, because the routine may switch the index for its
            // search and restore it before returning.
            calls.push_back(std::to_string(mode) + " by " + list.IndexFieldNames().str() + (print ? " print" : ""));
            // From mode 2 up the key is made from the rate, cut to a whole number: 27.0 gives
            // "27". Below 2 the rate is made from the key, so the key must hold a number, as
            // std::stod throws on other text.
            if (mode >= 2) key->SetAsString(AnsiString(std::to_string(static_cast<int>(rate->AsFloat())).c_str()));
            else rate->SetAsFloat(std::stod(key->AsString().str()));
        };
    }
};

TEST(StockRecordDatasets, ItemFlagsAndVatKeyByMode) {
    // Covers both directions: bytes to booleans and rate to key in mode 2, then booleans to bytes
    // and key to rate in mode 0.
    struct Case {
        int specialis, egyedi, ket;  // stored bytes
    };
    // mode 2 shows the bytes; every bit pattern of the two special bits gives its two flags
    for (Case c : {Case{0, 0, 0}, Case{1, 5, 1}, Case{2, 0, 0}, Case{3, 1, 7}, Case{0xF1, 0, 0}}) {
        TDBWArutorzsCDS items(nullptr);
        items.CreateDataSet();
        // Setters called later overwrite what Item() put at the same offsets.
        Image in = Item().b(152, static_cast<unsigned char>(c.specialis)).b(151, c.egyedi).b(153, c.ket);
        items.Append();
        items.writeRecord(in.data(), 0);
        items.Post();
        FakeAfaList vat;
        UpdateAfaFields(&items, &vat.keys, 2);
        // Mode 2 walks the rows and stops past the last one, so the row has to be found again
        // before its fields are read.
        items.First();
        SCOPED_TRACE(c.specialis);
        EXPECT_EQ(items.specialisaru->AsBoolean(), (c.specialis & 1) != 0);
        EXPECT_EQ(items.jovedeki->AsBoolean(), (c.specialis & 2) != 0);
        EXPECT_EQ(items.egyediazonositos->AsBoolean(), c.egyedi != 0);
        EXPECT_EQ(items.ketegyseg->AsBoolean(), c.ket != 0);
        EXPECT_EQ(items.afakod->AsString(), "27");
        // Mode 2 reaches the list as mode 3, once for the single row, with the list ordered by
        // ertek because the search is by rate.
        EXPECT_EQ(vat.calls, std::vector<std::string>{"3 by ertek"});
        EXPECT_EQ(vat.list.IndexName(), "kod_idx") << "the list's order is given back";
    }
    // before writing (mode 0) the booleans build the bytes: other bits of specialis are cleared
    TDBWArutorzsCDS items(nullptr);
    items.CreateDataSet();
    // 0xF3 has both special bits and the four high bits set. With specialisaru off and jovedeki on
    // the byte becomes 2: bit 0 is cleared, bit 1 stays and the high bits are dropped.
    Image in = Item().b(152, 0xF3);
    items.Append();
    items.writeRecord(in.data(), 0);
    items.specialisaru->SetAsBoolean(false);
    items.jovedeki->SetAsBoolean(true);
    items.egyediazonositos->SetAsBoolean(false);
    items.ketegyseg->SetAsBoolean(true);
    // The key is the side that counts in mode 0: "5" has to replace the rate of 27 loaded from the
    // image.
    items.afakod->SetAsString("5");
    items.Post();
    FakeAfaList vat;
    // Called after Post, as the routine goes through the rows of the dataset itself and edits
    // them.
    UpdateAfaFields(&items, &vat.keys, 0);
    EXPECT_TRUE(items.Eof()) << "modes 0 and 2 leave the items at their end";
    // Mode 0 reaches the list as mode 1, this time in the order of kod, since the key is known and
    // the rate is looked up.
    EXPECT_EQ(vat.calls, std::vector<std::string>{"1 by kod"});
    items.First();
    // The buffer starts out as 0xEE, so a member that readRecord left unwritten could not pass for
    // the 0 expected at 151.
    Image out(169, 0xEE);
    ASSERT_TRUE(items.readRecord(out.data(), 0));
    EXPECT_EQ(out.get<unsigned char>(152), 2);
    EXPECT_EQ(out.get<unsigned char>(151), 0);
    EXPECT_EQ(out.get<unsigned char>(153), 1);
    EXPECT_EQ(out.get<float>(130), 5.0f);
    // the VAT step alone, on the current row (mode 3): the key from the rate
    items.Edit();
    SyncArutorzsAfa(&items, &vat.keys, 3);
    items.Post();
    EXPECT_EQ(vat.calls.back(), "3 by ertek");
}

// --- code tables ---

TEST(StockRecordDatasets, CodeTableRoundTrips) {
    // Tables built with Image have no audit members, so their first member is at 0; those built
    // with Audit begin at 24.
    Image code = Image(37).t(0, 17, "ALMA-01").t(17, 20, "5991234567890");
    RoundTrip<TDBWMasodcikkCDS>(code, {{"vonalkod", "5991234567890"}}, code);
    // Six characters and the closing zero fill the 7-byte member exactly, the longest unit name
    // that fits.
    Image unit = Image(7).t(0, 7, "csomag");
    RoundTrip<TDBWAnyagmegysegCDS>(unit, {{"egysegnev", "csomag"}}, unit);
    Image group = Audit(75).l(24, 40).t(28, 31, "Gyümölcs"_cp).t(59, 16, "0808");
    RoundTrip<TDBWCikkcsoportCDS>(group, {{"cikkcsoportkod", "40"}, {"nev", "Gyümölcs"_cp}, {"itj", "0808"}}, group);
    Image tariff = Image(47).t(0, 16, "08081080").t(16, 31, "Alma, friss");
    RoundTrip<TDBWVamtarifaCDS>(tariff, {{"vamtarifakod", "08081080"}, {"vamtarifanev", "Alma, friss"}}, tariff);
    // the movement type shows its audit dates as plain numbers
    Image movement = Audit(64).l(24, 11).l(28, 2).t(32, 31, "Beszerzés"_cp).b(63, 0xFF);
    RoundTrip<TDBWMozgasnemCDS>(movement,
                                {{"rogzitesdatum", "20240229"}, {"modositasdatum", "20231231"}, {"irany", "255"},
                                 {"nev", "Beszerzés"_cp}},
                                movement);
    Image grade = Audit(59).l(24, 3).t(28, 31, "Megbízható"_cp);
    RoundTrip<TDBWMinositesCDS>(grade, {{"osztalyzat", "3"}, {"minositesnev", "Megbízható"_cp}}, grade);
    Image klass = Audit(59).l(24, 9).t(28, 31, "Nagyker");
    RoundTrip<TDBWBesorolasCDS>(klass, {{"besorolaskod", "9"}, {"besorolasnev", "Nagyker"}}, klass);
    Image definition = Image(35).l(0, 4).t(4, 31, "Szín"_cp);
    RoundTrip<TDBWAnyagjellemzoCDS>(definition, {{"jellemzokod", "4"}, {"jellemzonev", "Szín"_cp}}, definition);
    // The three members fill the 52 bytes (17 + 4 + 31). jellemzonev has no place among them, so
    // it is null after loading until FillJellemzoNev looks it up.
    Image value = Image(52).t(0, 17, "ALMA-01").l(17, 4).t(21, 31, "piros");
    RoundTrip<TDBWArujellemzoCDS>(value, {{"jellemzokod", "4"}, {"jellemzoertek", "piros"}, {"jellemzonev", kNull}},
                                  value);
}

TEST(StockRecordDatasets, ItemGroupPriceFormNetGrossAndEmptyMultiplier) {
    // brutto is the opposite of the netto byte: 0 shows True and another value shows False. On
    // writing the tick decides and the byte becomes 0 or 1, so the 7 with brutto ticked is stored
    // as 0.
    struct Case {
        unsigned char netto;
        float multiplier;
        const char* bruttoShown;
        const char* multiplierShown;
        bool tick;              // brutto typed before posting
        unsigned char stored;   // netto stored back
    };
    for (Case c : {Case{1, 1.5f, "False", "1,5", false, 1}, Case{0, 0.0f, "True", kNull, true, 0},
                   Case{7, 2.0f, "False", "2", true, 0}, Case{0, 3.0f, "True", "3", false, 1}}) {
        SCOPED_TRACE(c.netto);
        // A multiplier of 0 shows as null, and the null is written back as 0, which is why the
        // expected image keeps the float at 12 unchanged.
        Image in = Image(21).l(0, 40).l(4, 1280).l(8, 1024).f(12, c.multiplier).f(16, 10.0f).b(20, c.netto);
        Image out = in;
        out.b(20, c.stored);
        RoundTrip<TDBWCikkarformaCDS>(in, {{"brutto", c.bruttoShown}, {"szorzoszam", c.multiplierShown}}, out,
                                      [&](TDBWCikkarformaCDS& ds) { ds.brutto->SetAsBoolean(c.tick); });
    }
}

TEST(StockRecordDatasets, CharacteristicNames) {
    TDBWAnyagjellemzoCDS definitions(nullptr);
    definitions.CreateDataSet();
    for (auto [code, name] : {std::pair{4, "Szín"_cp}, std::pair{7, "Méret"_cp}}) {
        definitions.Append();
        definitions.jellemzokod->SetAsInteger(code);
        definitions.jellemzonev->SetAsString(AnsiString(name));
        definitions.Post();
    }
    // Puts the definitions on code 4, so that the check after the call can tell whether the
    // lookups gave this position back.
    definitions.First();
    TDBWArujellemzoCDS values(nullptr);
    values.CreateDataSet();
    int i = 0;
    // One code that is defined, one that is not, and 0 for no code.
    for (int code : {4, 9, 0}) {
        values.Append();
        values.cikkszam->SetAsString("A");
        values.jellemzokod->SetAsInteger(code);
        // An old name stands in each row beforehand, so a row that the routine passed over would
        // show it.
        values.jellemzonev->SetAsString("régi"_a);
        values.jellemzoertek->SetAsString(AnsiString(std::to_string(i++).c_str()));
        values.Post();
    }
    values.First();
    values.Next();
    // Mode 0 goes through all the rows, unlike mode 0 of UpdateAfaFields, which leaves its dataset
    // at the end: here the current row is restored.
    FillJellemzoNev(&values, &definitions, 0);
    EXPECT_EQ(values.jellemzokod->AsInteger(), 4) << "back on the row it was on";  // order 0, 4, 9
    EXPECT_EQ(definitions.jellemzokod->AsInteger(), 4);
    std::map<int, std::string> names;
    for (values.First(); !values.Eof(); values.Next()) names[values.jellemzokod->AsInteger()] = dstest::FieldText(values.jellemzonev);
    EXPECT_EQ(names, (std::map<int, std::string>{{0, kNull}, {4, "Szín"_cp}, {9, "???"}}));
}

// --- warehouses, stock records and prices ---

Image Warehouse() {
    // The 4 bytes at 8 lie in the audit part, but this record keeps the number of decimals there:
    // the 3 set here is what nyilvartizedes shows.
    return Audit(139).l(8, 3).l(24, 2).t(28, 31, "Központi raktár"_cp).l(59, 1).b(63, 2).b(64, 2).b(65, 1).b(66, 5)
        .b(67, 0xFE).t(68, 5, "EUR").l(73, 0x101).t(77, 31, "Fő utca 1."_cp).t(108, 31, "Budapest");
}

TEST(StockRecordDatasets, WarehouseDecodedSettingsWinOnWriting) {
    Image in = Warehouse();
    // bit 0 of the member at 73 is the whole-total flag; the raw value is not written back
    Image out = in;
    // Bytes with other bits set are reduced to their flags: 5 at 66 shows True and is stored as 1,
    // 0xFE at 67 shows False and is stored as 0, and 0x101 at 73 keeps bit 0 alone.
    out.b(64, 2).b(66, 1).b(67, 0).l(73, 1);
    RoundTrip<TDBWRaktarCDS>(in,
                             {{"fkvkonyveles", "False"}, {"jovedeki", "True"}, {"devizasnyilv", "True"},
                              {"segednaplo", "False"}, {"kerekvegosszeg", "True"}, {"nyilvartizedes", "3"},
                              {"szallitosorszam", "257"}, {"nev", "Központi raktár"_cp}},
                             out);
    // decimals outside 0 to 4 show as 2 and are stored as 2; the ticks build the bytes
    in.l(8, 7);
    out = in;
    // The byte at 64 carries two flags: fkvkonyveles is bit 0 and jovedeki bit 1. Ticking the
    // first turns 2 into 3, as jovedeki keeps the value it was loaded with.
    out.l(8, 2).b(64, 3).b(66, 0).b(67, 1).l(73, 0);
    RoundTrip<TDBWRaktarCDS>(in, {{"nyilvartizedes", "2"}}, out, [](TDBWRaktarCDS& ds) {
        ds.fkvkonyveles->SetAsBoolean(true);
        ds.devizasnyilv->SetAsBoolean(false);
        ds.segednaplo->SetAsBoolean(true);
        ds.kerekvegosszeg->SetAsBoolean(false);
        // This edit has to be without effect: szallitosorszam shows the raw member at 73, but that
        // member is written from kerekvegosszeg, so 0 is stored and not 77.
        ds.szallitosorszam->SetAsInteger(77);
    });
}

// Sales and purchase are the last two doubles, at 198 and 206, and the flag byte is at 101. The
// 1000 at 182 less the 400 at 190 is the 600 expected in ertek.
Image StockRecord(double sales, double purchase, unsigned char flags) {
    Image r = Audit(214).l(24, 2).t(28, 17, "ALMA-01").d(45, 120.5).d(53, 1.5).d(61, 118.0).d(69, 0.4);
    r.t(77, 17, "SZ-77").t(94, 7, "P0001").b(101, flags).b(102, 1).d(103, 5).d(111, 50).d(119, 100).d(127, 900);
    r.t(135, 16, "08081080").t(151, 5, "HUF").s(156, 2).s(158, 1).s(160, -3).s(162, 14).d(164, 33.5).d(172, 2.25);
    r.s(180, 1).d(182, 1000).d(190, 400).d(198, sales).d(206, purchase);
    return r;
}

TEST(StockRecordDatasets, StockRecordBalanceMarginsAndFlags) {
    struct Case {
        double sales, purchase;
        const char *arres, *also, *felso;
    };
    // arres is sales less purchase: 150 - 100 = 50. arresalso is that as a percentage of sales (50
    // / 150) and arresfelso of purchase (50 / 100). If either amount is 0 both percentages are 0,
    // even the one whose divisor is not: 0 and 100 give 0 for arresfelso, not -100.
    for (Case c : {Case{150, 100, "50", "33,3333333333333", "50"}, Case{0, 100, "-100", "0", "0"},
                   Case{80, 0, "80", "0", "0"}}) {
        SCOPED_TRACE(c.sales);
        // 5 is bits 0 and 2, the two flags expected True; bit 1, inkurrensaru, is clear.
        Image in = StockRecord(c.sales, c.purchase, 5);
        RoundTrip<TDBWRaktartorzsCDS>(in,
                                      {{"ertek", "600"}, {"arres", c.arres}, {"arresalso", c.also},
                                       {"arresfelso", c.felso}, {"evzarastorli", "True"}, {"inkurrensaru", "False"},
                                       {"tiltottaru", "True"}, {"inkurrens", "-3"}, {"keszletertek", kNull}},
                                      in);
    }
    // the decoded flags win over the raw byte on writing; the computed values are not stored
    Image in = StockRecord(150, 100, 0xF8);
    Image out = in;
    out.b(101, 2);
    RoundTrip<TDBWRaktartorzsCDS>(in, {{"evzarastorles", "248"}}, out, [](TDBWRaktartorzsCDS& ds) {
        ds.tiltottaru->SetAsBoolean(false);
        ds.inkurrensaru->SetAsBoolean(true);
        ds.arres->SetAsFloat(1);
    });
}

TEST(StockRecordDatasets, SellingPricesTakeTheirPriceFormNames) {
    Image price = Image(33).l(0, 2).t(4, 17, "ALMA-01").l(21, 1280).d(25, 249.9);
    RoundTrip<TDBWEladasiarCDS>(price, {{"ar", "249,9"}, {"arforma", "1280"}, {"arformanev", kNull}}, price);

    TDBWArformaCDS forms(nullptr);
    forms.CreateDataSet();
    for (auto [code, name, decimals, currency] :
         {std::tuple{1280, "Kisker", 2, "HUF"}, std::tuple{1024, "Export", 4, "EUR"}}) {
        forms.Append();
        forms.arformakod->SetAsInteger(code);
        forms.arformanev->SetAsString(name);
        forms.pontossag->SetAsInteger(decimals);
        forms.devizanem->SetAsString(currency);
        forms.Post();
    }
    forms.First();
    TDBWEladasiarCDS prices(nullptr);
    prices.CreateDataSet();
    // The rows are appended out of order and are expected back by number: 0, 77, 1024, 1280. 77
    // has no price form and 0 stands for none.
    for (int form : {0, 1024, 77, 1280}) {
        prices.Append();
        prices.raktarkod->SetAsInteger(2);
        prices.cikkszam->SetAsString("ALMA-01");
        prices.arforma->SetAsInteger(form);
        prices.arformanev->SetAsString("régi"_a);
        prices.devizanem->SetAsString("XXX");
        prices.Post();
    }
    // The last row is form 1280, so coming back to it shows that the walk through all rows in mode
    // 2 restores the position.
    prices.Last();
    FillEladasiarArforma(&prices, &forms, 2);
    EXPECT_EQ(prices.arforma->AsInteger(), 1280) << "back on its row";
    std::vector<std::string> rows;
    for (prices.First(); !prices.Eof(); prices.Next())
        rows.push_back(prices.arforma->AsString().str() + ":" + dstest::FieldText(prices.arformanev) + ":" +
                       dstest::FieldText(prices.devizanem) + ":" + prices.arformaprec->AsString().str());
    EXPECT_EQ(rows, (std::vector<std::string>{"0:(null):(null):0", "77:???:(null):0", "1024:Export:EUR:4",
                                              "1280:Kisker:HUF:2"}));
    // the current row alone (mode 3), already in edit
    prices.First();
    prices.Edit();
    prices.raktarkod->SetAsInteger(3);
    // The new form is still an unposted edit when the routine runs, so the name has to come from
    // the value in the edited row, here 1024 in place of 0.
    prices.arforma->SetAsInteger(1024);
    FillEladasiarArforma(&prices, &forms, 3);
    EXPECT_EQ(prices.arformanev->AsString(), "Export");
    prices.Post();
}

// --- stock documents ---

Image DocumentHeader(int32_t flags) {
    // This record has no usual audit part: the members at 0, 4 and 8 hold the invoice link that
    // shows as bizjelleg, bizallomany and biztetelszam.
    Image r(168);
    r.l(0, 3).l(4, 12).l(8, 4711).l(12, 6).l(16, 20240105).l(20, flags).l(24, 2).l(28, 158).l(32, 1).l(36, 11);
    // The same date number stands at 16 and at 57, yet datum shows it as a date and modositasdatum
    // as the plain 20240105.
    r.b(40, 0xFF).t(41, 16, "B-2024/158").l(57, 20240105).d(61, 15000.5).t(69, 31, "Beszerzés"_cp);
    r.t(100, 16, "U-1").t(116, 16, "SZ-9").l(132, 3).l(136, 97).t(140, 5, "HUF").d(145, 1.0).b(153, 2);
    r.t(154, 7, "P0001").t(161, 7, "P0002");
    return r;
}

TEST(StockRecordDatasets, DocumentHeaderInvoiceLinkCancellationAndPair) {
    // Bit 0 of the member at 20 is ervenytelenitve and bit 1 ervenytelenito. The members at 132
    // and 136 always show as receiving warehouse and price form, and also as the pair when one of
    // the two bits is set.
    struct Case {
        int32_t flags;
        const char *cancelled, *cancels, *pairWarehouse, *pairNumber;
    };
    for (Case c : {Case{0, "False", "False", kNull, kNull}, Case{1, "True", "False", "3", "97"},
                   Case{2, "False", "True", "3", "97"}, Case{6, "False", "True", "3", "97"}}) {
        SCOPED_TRACE(c.flags);
        Image in = DocumentHeader(c.flags);
        Image out = in;
        // Only the two known bits are written back, so 6 is stored as 2.
        out.l(20, c.flags & 3);
        RoundTrip<TDBWAnyagfejCDS>(in,
                                   {{"ervenytelenitve", c.cancelled}, {"ervenytelenito", c.cancels},
                                    {"parositasraktar", c.pairWarehouse}, {"parositastetel", c.pairNumber},
                                    {"atvevoraktar", "3"}, {"atveteliarforma", "97"}, {"bizjelleg", "3"},
                                    {"bizallomany", "12"}, {"biztetelszam", "4711"}, {"datum", "2024.01.05"},
                                    {"modositasdatum", "20240105"}, {"beki", "255"}},
                                   out);
    }
    // the decoded fields win: the invoice triple and, with a cancellation flag, the pair
    Image in = DocumentHeader(0);
    Image out = in;
    out.l(0, 1).l(4, 2).l(8, 0).l(20, 1).l(132, 4).l(136, 5);
    RoundTrip<TDBWAnyagfejCDS>(in, {}, out, [](TDBWAnyagfejCDS& ds) {
        // Has to be without effect: the member at 0 takes the 1 from bizjelleg, not this 99.
        ds.rogzitette->SetAsInteger(99);
        ds.bizjelleg->SetAsInteger(1);
        ds.bizallomany->SetAsInteger(2);
        // A cleared number is stored as 0 in the member at 8.
        ds.biztetelszam->Clear();
        ds.ervenytelenitve->SetAsBoolean(true);
        ds.parositasraktar->SetAsInteger(4);
        ds.parositastetel->SetAsInteger(5);
    });
    // without a flag the receiving warehouse and price form stay as edited
    out = in;
    out.l(132, 8).l(136, 1280);
    RoundTrip<TDBWAnyagfejCDS>(in, {}, out, [](TDBWAnyagfejCDS& ds) {
        ds.atvevoraktar->SetAsInteger(8);
        ds.atveteliarforma->SetAsInteger(1280);
        // With neither flag set the pair is ignored on writing, so 132 keeps the 8 from
        // atvevoraktar and not this 4.
        ds.parositasraktar->SetAsInteger(4);
    });
}

TEST(StockRecordDatasets, DocumentLinesAndTheirItemNames) {
    Image line = Image(124).l(0, 2).l(4, 158).l(8, 1).l(12, 20240105).t(16, 17, "ALMA-01").d(33, 10).d(41, 120.5);
    line.d(49, 199).t(57, 7, "GY1").t(64, 7, "GY2").t(71, 21, "SN-1").d(92, 1).d(100, 2).d(108, 0.3).d(116, 0.5);
    RoundTrip<TDBWAnyaglabCDS>(line, {{"datum", "20240105"}, {"mozgas", "10"}, {"azonosito", "SN-1"}}, line);

    TCikknevCDS names(nullptr);
    names.CreateDataSet();
    names.Append();
    names.cikkszam->SetAsString("ALMA-01");
    names.nev->SetAsString("Jonatán alma"_a);
    names.egyseg->SetAsString("kg");
    names.Post();
    // the item-name dataset keeps one row per code whatever the letter case
    names.Append();
    names.cikkszam->SetAsString("alma-01");
    EXPECT_THROW(names.Post(), EDatabaseError);
    // The refused row is still being inserted after the exception; cancelling drops it before the
    // dataset is used for lookups.
    names.Cancel();

    TDBWAnyaglabCDS lines(nullptr);
    // The unit is not one of the dataset's own fields, so it is added before the dataset is
    // created and handed to the routine by pointer.
    TStringField* unit = NewStringField("egyseg", 7, &lines);
    lines.CreateDataSet();
    struct Row {
        const char* code;
        const char* name;  // before
    };
    int n = 0;
    // The first code is in the name list and the other two are not. The "?" put in each unit tells
    // a line left alone from one that was cleared.
    for (Row r : {Row{"ALMA-01", ""}, Row{"KORTE", "x"}, Row{"SZILVA", ""}}) {
        lines.Append();
        lines.raktarkod->SetAsInteger(2);
        lines.tetelszam->SetAsInteger(1);
        lines.tetelsorszam->SetAsInteger(++n);
        lines.cikkszam->SetAsString(r.code);
        lines.megnevezes->SetAsString(r.name);
        unit->SetAsString("?");
        lines.Post();
    }
    UpdateMegysegNevek(&lines, &names, unit);
    // The routine ends past the last line and does not return to a row, so a caller has to
    // position the dataset again.
    EXPECT_TRUE(lines.Eof());
    std::vector<std::string> rows;
    for (lines.First(); !lines.Eof(); lines.Next())
        rows.push_back(dstest::FieldText(lines.megnevezes) + "/" + dstest::FieldText(unit));
    // a missing item clears a name it shows (and the unit); a line without a name is not touched
    EXPECT_EQ(rows, (std::vector<std::string>{"Jonatán alma/kg"_cp, "(null)/(null)", "(null)/?"}));
}

}  // namespace
