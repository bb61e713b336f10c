// The invoice lists' parameter rows (their resets, fields and records), the invoices-by-customer
// list with its heading and total rows, and the pad selection string in both directions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/sys/exceptions.h"
#include "platform/sys/literal.h"
#include "recordbytes.h"
#include "testdatasets.h"
#include "tervix/db/datasets/param/gyujtokodcds.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/db/datasets/szamla/szamlatombvalasztas.h"
#include "tervix/db/datasets/szamla/szlalstcds.h"

using namespace dstest;

namespace {

// ---- list parameters ----

TEST(ListParams, ResetsKeepWhatTheyDoNotName) {
    // The two checks before any assignment pin the constructor's defaults. The assignments that
    // follow move the other members away from the values expected later, so a reset that skipped
    // one of them would show. Nyomtatasimod is left alone, so its second check says that reset
    // keeps or restores 1.
    szlalstszamla_rec p;
    EXPECT_EQ(p.Peldanyszam, 1);
    EXPECT_EQ(p.Nyomtatasimod, 1);
    p.Id = p.Cel = 9;
    p.Eszamla = p.Devizas = p.KellJobnev = p.Karakteres = 1;
    p.Peldanyszam = 3;
    p.Sorszamig = 12;
    std::strcpy(p.Nyelv, "angol");
    std::strcpy(p.Nyomtato, "PDF");
    p.reset();
    // Id and Cel go back to 1, not to 0 like the flags and Sorszamig.
    EXPECT_EQ(p.Id, 1);
    EXPECT_EQ(p.Cel, 1);
    EXPECT_EQ(p.Peldanyszam, 1);
    EXPECT_EQ(p.Nyomtatasimod, 1);
    EXPECT_FALSE(p.Eszamla || p.Devizas || p.KellJobnev || p.Karakteres);
    EXPECT_EQ(p.Sorszamig, 0);
    EXPECT_EQ(p.Nyelv[0], 0);
    EXPECT_EQ(p.Nyomtato[0], 0);

    szlalstafalista_rec a;
    // The precisions get values of their own so that a reset which touched them would be noticed:
    // TetelPrec must still be 3 and AFAPrec still 1 afterwards.
    a.TetelPrec = 3;
    a.AFAPrec = 1;
    a.OsszegPrec = 0;
    a.Tipus = 7;
    std::strcpy(a.Blokkport, "COM1");
    std::strcpy(a.Tombok, "[1:5]");
    lst_rec& base = a;
    base.reset();  // through the base: the record's own reset
    // The default kind differs by record: 2 here, 1 for the invoice list record below.
    EXPECT_EQ(a.Tipus, 2);
    EXPECT_EQ(a.Blokkport[0], 0);
    EXPECT_EQ(a.Tombok[0], 0);
    EXPECT_EQ(a.TetelPrec, 3);
    EXPECT_EQ(a.AFAPrec, 1);

    szlalstszamlalista_rec l;
    l.Mod = 5;
    l.Tipus = 5;
    l.TetelPrec = 2;
    l.reset();
    EXPECT_EQ(l.Mod, 1);
    EXPECT_EQ(l.Tipus, 1);
    EXPECT_EQ(l.TetelPrec, 2);

    szlalstvevolista_rec v;
    // The reset reached here is an inherited one. It clears Allomanykod but leaves
    // Csakegyenleggel, a member it does not name, at 1.
    v.Allomanykod = 4;
    v.Csakegyenleggel = 1;
    v.reset();
    EXPECT_EQ(v.Allomanykod, 0);
    EXPECT_EQ(v.Csakegyenleggel, 1) << "600 has no reset of its own";
}

TEST(ListParams, FieldsInTheirOrder) {
    TDBWSzamlanyomtatasParamCDS p(nullptr);
    // Positions are checked as well as names, so a field inserted in the middle fails here even
    // when every name is still found. KellJobnev stands at 7 in this row but at 6 in the VAT
    // list's row below.
    EXPECT_EQ(p.FieldCount(), 43);
    EXPECT_EQ(p.Fields(6)->FieldName, "Kozvetlen");
    EXPECT_EQ(p.Fields(7)->FieldName, "KellJobnev");
    EXPECT_EQ(p.Fields(7)->DisplayLabel(), "KellJobnev") << "no label of its own";
    EXPECT_EQ(p.Fields(37)->FieldName, "UnitPrec");
    EXPECT_EQ(p.Fields(38)->FieldName, "AFAPrec");
    EXPECT_EQ(p.FieldByName("Peldanyszam")->DisplayLabel(), "példányszám"_a);
    EXPECT_EQ(p.IndexName(), "id");
    TDBWAFAListaParamCDS a(nullptr);
    EXPECT_EQ(a.FieldCount(), 21);
    EXPECT_EQ(a.Fields(6)->FieldName, "KellJobnev");
    EXPECT_EQ(a.FieldByName("Tombok")->Size, 599);
    TDBWSzamlalistaParamCDS l(nullptr);
    EXPECT_EQ(l.FieldCount(), 24);
    EXPECT_EQ(l.FieldByName("Tipus")->DisplayLabel(), "Lista típus"_a);
    TSzamlaVevoListaParamCDS v(nullptr);
    EXPECT_EQ(v.FieldCount(), 7);
    EXPECT_EQ(v.FieldByName("Csakegyenleggel")->DisplayLabel(), "Egyenleggel");
}

TEST(ListParams, RequestRecordIntoTheRowAndBack) {
    // Members not assigned here keep their constructor defaults, which is how Peldanyszam reaches
    // the row as 1.
    szlalstszamla_rec in;
    in.Allomanyjelleg = 1;
    in.Allomanykod = 5;
    in.Sorszamtol = 10;
    in.Sorszamig = 12;
    // Dates travel as yyyymmdd integers, so 20261201 shows as 2026.12.01. Datumig stays 0, which
    // becomes a null field and must come back as 0.
    in.Datumtol = 20261201;
    in.Kozvetlen = 1;
    in.Jellemzokod1 = 3;
    in.Jellemzonev1 = 1;
    in.UnitPrec = 4;
    in.AFAPrec = 2;
    std::strcpy(in.Nyelv, "magyar");
    std::strcpy(in.Fajlnev, "szamla_42");
    TDBWSzamlanyomtatasParamCDS ds(nullptr);
    ds.CreateDataSet();
    // writeRecord goes from the struct into the current row and readRecord from the row into the
    // struct. The row has to be open for input before the first of them, and Post closes it before
    // anything is read back.
    ds.Append();
    ASSERT_TRUE(ds.writeRecord(&in, 0));
    ds.Post();
    EXPECT_EQ(FieldText(ds.range.Datumtol), "2026.12.01");
    EXPECT_EQ(FieldText(ds.range.Datumig), "(null)");
    EXPECT_EQ(FieldText(ds.lst.Kozvetlen), "True");
    EXPECT_EQ(FieldText(ds.UnitPrec), "4");
    EXPECT_EQ(FieldText(ds.Nyelv), "magyar");
    szlalstszamla_rec out;
    // 77 is a marker: the 1 expected below shows that readRecord overwrote the member and that it
    // was not simply left from the constructor.
    out.Peldanyszam = 77;
    ASSERT_TRUE(ds.readRecord(&out, 0));
    EXPECT_EQ(out.Allomanykod, 5);
    EXPECT_EQ(out.Datumtol, 20261201);
    EXPECT_EQ(out.Datumig, 0);
    EXPECT_EQ(out.Kozvetlen, 1);
    EXPECT_EQ(out.Jellemzonev1, 1);
    EXPECT_EQ(out.Peldanyszam, 1);
    EXPECT_STREQ(out.Fajlnev, "szamla_42");
    EXPECT_EQ(out.UnitPrec, 4);
    EXPECT_EQ(out.AFAPrec, 2);
}

// ---- the customer list ----

class CustomerList : public ::testing::Test {
protected:
    void SetUp() override {
        list.SetAggregatesActive(true);
        list.CreateDataSet();
        codes.CreateDataSet();
        // The same struct serves both codes, so the empty name has to replace the first one. V001
        // then has a name and V002 has none, which gives two forms of heading text.
        auto c = Zeroed<gyujtokod_rec>();
        c.gyujtotipuskod = 5;
        DS_SET_TEXT(c, gyujtokod, "V001");
        DS_SET_TEXT(c, gyujtonev, "Kovács Bt."_cp);
        AppendRecord(codes, c);
        DS_SET_TEXT(c, gyujtokod, "V002");
        DS_SET_TEXT(c, gyujtonev, "");
        AppendRecord(codes, c);
    }
    // The number and the date both come from the serial: 7 gives SZ-7 and 20261208. The date is
    // plain integer addition, so serials have to stay at 30 or below to remain in December. The
    // balance is payable less paid, and the row kind stays 0, which marks an invoice among
    // headings (1) and totals (2).
    void invoice(const char* customer, const char* currency, int serial, double payable, double paid) {
        auto r = Zeroed<szamlavevolista_rec>();
        r.allomanyjelleg = 1;
        r.allomanykod = 5;
        r.tetelszam = serial;
        std::snprintf(r.bizonylatszam, sizeof r.bizonylatszam, "SZ-%d", serial);
        DS_SET_TEXT(r, vevokod, customer);
        DS_SET_TEXT(r, devizanem, currency);
        r.fizetendo = payable;
        r.fizetve = paid;
        r.egyenleg = payable - paid;
        r.kiallitva = 20261201 + serial;
        AppendRecord(list, r);
    }
    // The amounts are kept as text so that a null, shown as "(null)", can be told from a zero.
    struct Row {
        int id, kind, pad, serial;
        std::string customer, text;
        std::string payable, paid, balance;
    };
    // Rows come out in the order of whichever index is active, so after BuildVevolista this is the
    // id order. The walk moves the list's cursor and leaves it at the end.
    std::vector<Row> rows() {
        std::vector<Row> out;
        for (list.First(); !list.Eof(); list.Next())
            out.push_back({list.id->AsInteger(), list.sortipus->AsInteger(), list.allomanykod->AsInteger(),
                           list.tetelszam->AsInteger(), FieldText(list.vevokod), FieldText(list.szoveg),
                           FieldText(list.fizetendo), FieldText(list.fizetve), FieldText(list.egyenleg)});
        return out;
    }
    TSzamlaVevoListaCDS list{nullptr};
    TDBWGyujtokodCDS codes{nullptr};
};

TEST_F(CustomerList, OneInvoiceGroup) {
    invoice("V001", "", 7, 1270, 270);
    BuildVevolista(&list, &codes);
    EXPECT_EQ(list.IndexName(), "id");
    std::vector<Row> r = rows();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].id, 1);
    EXPECT_EQ(r[0].kind, 1);
    // The heading has pad 0 and serial 0, and the total below has the largest 32-bit integer as
    // its pad. Under the "pk" order of customer, currency, pad and serial, they therefore enclose
    // the invoices of their group.
    EXPECT_EQ(r[0].pad, 0);
    EXPECT_EQ(r[0].serial, 0);
    EXPECT_EQ(r[0].text, "V001 - Kovács Bt."_cp);
    EXPECT_EQ(r[1].id, 2);
    EXPECT_EQ(r[1].text, "SZ-7");
    EXPECT_EQ(r[2].id, 3);
    EXPECT_EQ(r[2].kind, 2);
    EXPECT_EQ(r[2].pad, 2147483647);
    // The total's serial is one above that of the group's invoice, 7 + 1.
    EXPECT_EQ(r[2].serial, 8);
    EXPECT_EQ(r[2].text, "V001 - Kovács Bt."_cp);
    EXPECT_EQ(r[2].payable, "1270");
    EXPECT_EQ(r[2].paid, "270");
    EXPECT_EQ(r[2].balance, "1000");
}

TEST_F(CustomerList, GroupsByCustomerAndCurrency) {
    // The invoices are entered out of order by customer, currency and serial, so the expected
    // sequence cannot come from the order of entry. V001 without a currency collects SZ-1 (50 - 20
    // = 30) and SZ-2 (100 - 100 = 0) and totals 30, while its EUR invoice forms a separate group
    // with total 4.
    invoice("V002", "EUR", 3, 10, 0);
    invoice("V001", "", 2, 100, 100);
    invoice("V001", "", 1, 50, 20);
    invoice("V001", "EUR", 4, 5, 1);
    invoice("X9", "", 5, 1, 0);  // not among the collection codes
    BuildVevolista(&list, &codes);
    std::vector<Row> r = rows();
    // each group shows heading, invoices, total, and the groups follow the "pk" order
    const struct {
        int kind;
        std::string text;
        std::string balance;
    } want[] = {{1, "V001 - Kovács Bt."_cp, "(null)"},
                {0, "SZ-1", "30"},
                {0, "SZ-2", "0"},
                {2, "V001 - Kovács Bt."_cp, "30"},
                {1, "V001 - Kovács Bt. - EUR"_cp, "(null)"},
                {0, "SZ-4", "4"},
                {2, "V001 - Kovács Bt. - EUR"_cp, "4"},
                {1, "V002 - EUR", "(null)"},
                {0, "SZ-3", "10"},
                {2, "V002 - EUR", "10"},
                {1, "X9", "(null)"},
                {0, "SZ-5", "1"},
                {2, "X9", "1"}};
    // The size is asserted first because the loop indexes both sequences with the same i.
    ASSERT_EQ(r.size(), std::size(want));
    for (size_t i = 0; i < r.size(); ++i) {
        EXPECT_EQ(r[i].kind, want[i].kind) << i;
        EXPECT_EQ(r[i].text, want[i].text) << i;
        EXPECT_EQ(r[i].balance, want[i].balance) << i;
        // The rows are read in id order, so the strict comparison mainly rules out two rows
        // sharing an id.
        if (i) {
            EXPECT_LT(r[i - 1].id, r[i].id) << i;
        }
    }
}

TEST_F(CustomerList, FieldsAndIndexes) {
    // Two differently cased members are compared: fieldCount gives 19 with the aggregates,
    // FieldCount gives 16 without them.
    EXPECT_EQ(list.fieldCount(), 19);
    EXPECT_EQ(list.FieldCount(), 16) << "the three aggregates are not among the data fields";
    EXPECT_EQ(list.IndexName(), "pk");
    TIndexDef* pk = list.IndexDefs()->Find("pk");
    EXPECT_EQ(pk->Fields, "vevokod;devizanem;allomanykod;tetelszam");
    EXPECT_EQ(pk->Options, ixPrimary | ixUnique | ixCaseInsensitive);
    // Level 2 groups by the first two key fields, customer and currency, the same grouping the
    // heading and total rows follow.
    EXPECT_EQ(pk->GroupingLevel, 2);
    // With no options the "id" index is not unique, so rows that invoice() appends without an id
    // can coexist.
    EXPECT_EQ(list.IndexDefs()->Find("id")->Options, 0u);
    EXPECT_EQ(list.egyenleg_sum->Expression, "sum(egyenleg)");
}

TEST_F(CustomerList, EmptyListEndsInTheIdOrder) {
    // With no invoices there is no heading and no total either, yet the switch from "pk" to "id"
    // still takes place.
    BuildVevolista(&list, &codes);
    EXPECT_EQ(list.RecordCount(), 0);
    EXPECT_EQ(list.IndexName(), "id");
}

// ---- pad selection string ----

class PadSelection : public ::testing::Test {
protected:
    void SetUp() override { pads.CreateDataSet(); }
    void add(int kind, int code) {
        pads.Append();
        pads.allomanyjelleg->SetAsInteger(kind);
        pads.allomanykod->SetAsInteger(code);
        pads.Post();
    }
    // Like build(), this walk leaves the dataset at its end, and it lists the pairs in the active
    // index's order.
    std::vector<std::pair<int, int>> shown() {
        std::vector<std::pair<int, int>> out;
        for (pads.First(); !pads.Eof(); pads.Next())
            out.emplace_back(pads.allomanyjelleg->AsInteger(), pads.allomanykod->AsInteger());
        return out;
    }
    TDBWSzamlaallomanyCDS pads{nullptr};
};

TEST_F(PadSelection, BuildAndParseBack) {
    SzamlatombValasztasString empty(pads.allomanyjelleg, pads.allomanykod);
    EXPECT_EQ(empty.build().text(), "");
    // The rows are added in descending order of kind, while the text below is ascending: -1, 1, 2.
    add(2, 17);
    add(1, 5);
    add(-1, 5);
    SzamlatombValasztasString sel(pads.allomanyjelleg, pads.allomanykod);
    EXPECT_EQ(sel.dataSet(), &pads);
    EXPECT_EQ(sel.build().text(), "[-1:5],[1:5],[2:17]") << "in the dataset's order";
    EXPECT_TRUE(pads.Eof());
    EXPECT_EQ(sel.build().text(), "[-1:5],[1:5],[2:17],[-1:5],[1:5],[2:17]") << "a second build appends";

    const struct {
        const char* text;
        std::vector<std::pair<int, int>> rows;
    } cases[] = {{"[1:5],[2:17]", {{1, 5}, {2, 17}}},
                 {"[1:5], [2:17]", {{1, 5}, {2, 17}}},
                 {"[-1:5]", {{-1, 5}}},
                 {"", {}}};
    // The cases run on the same dataset without clearing it between them, so each one also shows
    // that parse replaces the earlier rows. The last, empty text follows [-1:5] and has to leave
    // no rows.
    for (const auto& c : cases) {
        SzamlatombValasztasString(pads.allomanyjelleg, pads.allomanykod).parse(c.text);
        EXPECT_EQ(shown(), c.rows) << c.text;
    }
}

TEST_F(PadSelection, AStringThatDoesNotParseChangesNothing) {
    add(1, 5);
    add(2, 17);
    // Each text opens with a valid pair, so the error lies in the second one. That 2:17 survives
    // shows the whole text is checked before the existing rows are removed.
    for (const char* bad : {"[1:5],[:5]", "[1:5],[2-17]", "[1:5],[a:3]", "[1:5],[2:x]", "[1:5],[2:3:4]"}) {
        SzamlatombValasztasString sel(pads.allomanyjelleg, pads.allomanykod);
        EXPECT_THROW(sel.parse(bad), EConvertError) << bad;
        EXPECT_EQ(pads.State(), dsBrowse) << bad;
        EXPECT_EQ(shown(), (std::vector<std::pair<int, int>>{{1, 5}, {2, 17}})) << bad;
    }
    // a pad chosen twice is refused by the pad key; no row is left half made
    SzamlatombValasztasString sel(pads.allomanyjelleg, pads.allomanykod);
    // Here the text itself is well formed, so the old rows are already gone when the second 3:1 is
    // refused. The first 3:1 stays, unlike the outcome of a malformed text above.
    EXPECT_ANY_THROW(sel.parse("[3:1],[3:1]"));
    EXPECT_EQ(pads.State(), dsBrowse);
    EXPECT_EQ(shown(), (std::vector<std::pair<int, int>>{{3, 1}}));
}

TEST(PadPair, TextBothWays) {
    SzamlatombTartomany p(3, 12);
    EXPECT_EQ(p.toText(), "3:12");
    SzamlatombTartomany q;
    q.parse("3:12");
    EXPECT_EQ(q.first, 3);
    EXPECT_EQ(q.second, 12);
    // A missing side is ignored quietly and both numbers stay, whereas the list parser above
    // throws for "[:5]".
    for (const char* unchanged : {"12:", ":12", "12", ""}) {
        SzamlatombTartomany r(7, 8);
        r.parse(unchanged);
        EXPECT_EQ(r.first, 7) << unchanged;
        EXPECT_EQ(r.second, 8) << unchanged;
    }
    for (const char* bad : {"3:12:4", "a:3"}) {
        SzamlatombTartomany r(7, 8);
        EXPECT_THROW(r.parse(bad), EConvertError) << bad;
        EXPECT_EQ(r.first, 7) << "nothing changes on a bad text";
    }
}

}  // namespace
