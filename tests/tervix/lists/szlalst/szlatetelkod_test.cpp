// The item-code summaries: the rows of the items that carry an item code, the four lists item
// code first and partner first, the turnover per item code; and the item-code master list.
#include "tervix/lists/szlalst/szlatetelkod.h"

#include <string>
#include <vector>

#include "listtest.h"
#include "pageout/abortwin.h"
#include "pageout/printinfo.h"
#include "szlalst_fixture.h"
#include "tervix/lists/szlalst/szlatetelkodlista.h"
#include "tervix/services/dbwprintparams.h"

namespace szlalst {
namespace {

Item Coded(const char* itemCode, double quantity, double price, double vat, const char* name) {
    Item i{quantity, price, vat};
    i.itemCode = itemCode;
    i.name = name;
    i.goods = "G";
    return i;
}

Invoice Sale(long kind, long pad, long serial, const char* partner, std::vector<Item> items, const char* currency = "",
             double rate = 0, long date = 20090310) {
    Invoice inv{kind, pad, serial, date, std::move(items)};
    inv.partner = partner;
    inv.partnerName = partner;
    inv.buyerCode = "V1";
    inv.buyer = "Vevő Bt.";
    inv.currency = currency;
    inv.rate = rate;
    return inv;
}

// Pads of every letter; three partners; item codes beginning with a capital, a lower-case and an
// accented letter; an item without an item code on every invoice that has one.
void CodedSales(ListCompany& c) {
    c.AddPad({1, 1, "Számlák"});
    c.AddPad({4, 2, "Devizás"});
    c.AddPad({8, 3, "Szállítók"});
    c.AddPad({64, 4, "Egyéb"});
    c.AddPad({2, 5, "Készpénzes"});
    c.AddPad({16, 6, "Más"});
    c.Currency("EUR", 0);  // a unit of 0 counts as 1
    const Item uncoded{9, 1000, 27, 0, "X9", "Kód nélkül"};
    c.Put({
        Sale(1, 1, 1, "P1", {Coded("A1", 1, 100, 27, "Alma"), uncoded}),
        Sale(1, 1, 2, "P2", {Coded("A1", 2, 100, 27, "Alma"), Coded("B2", 1, 10.5, 27, "Banán")}),
        Sale(1, 1, 3, "P3", {Coded("a3", 1, 20, 27, "kisbetűs"), Coded("Á4", 2, 30, 5, "Ékezetes"), uncoded}),
        Sale(4, 2, 1, "P1", {Coded("B2", 1, 2.5, 27, "Banán")}, "EUR", 300.5),
        Sale(8, 3, 1, "P2", {Coded("A1", 1, 100, 0, "Alma")}),
        Sale(64, 4, 1, "P2", {Coded("A1", 1, 100, 27, "Alma")}),
        Sale(2, 5, 1, "P3", {Coded("B2", 1, 10, 27, "Banán")}),
        Sale(16, 6, 1, "P3", {Coded("B2", 1, 10, 27, "Banán")}),
        // outside the date range
        Sale(1, 1, 9, "P1", {Coded("A1", 100, 100, 27, "Alma")}, "", 0, 20090401),
    });
}

const char* const kPads = "PARAM5=[1:1],[4:2],[8:3],[64:4],[2:5],[16:6]\n";

enum class List { AruTeteles, PartnerTeteles, AruKivonat, PartnerKivonat, Forgalom };

int RunCodeList(ListCompany& c, List list, const std::string& job) {
    // The first of two equal keys holds: the case's own keys come first.
    c.Job(job + "DATUM1=20090301\nDATUM2=20090331\nPARAM2=2\n" + kPads);
    switch (list) {
    case List::AruTeteles: return c.Run<TTetelAruTetelesListaQuery>();
    case List::PartnerTeteles: return c.Run<TTetelPartnerTetelesListaQuery>();
    case List::AruKivonat: return c.Run<TTetelAruKivonatListaQuery>();
    case List::PartnerKivonat: return c.Run<TTetelPartnerKivonatListaQuery>();
    case List::Forgalom: return c.Run<TTetelOsszesitoForgalomQuery>();
    }
    return -1;
}

struct CodeListCase {
    const char* name;
    List list;
    const char* job;
    const char* golden;
};

class ItemCodeLists : public ::testing::TestWithParam<CodeListCase> {};

// Items without an item code never appear; the letters of the pad kinds; a foreign-currency
// pad's VAT with its decimals and a forint pad's VAT in whole units; the codes beginning with a
// lower-case and an accented letter for the last partner of a partner range.
TEST_P(ItemCodeLists, Golden) {
    const CodeListCase& k = GetParam();
    ListCompany c;
    CodedSales(c);
    EXPECT_EQ(RunCodeList(c, k.list, k.job), 0);
    std::string titles;
    for (const std::string& t : c.titles) titles += t + "\n";
    ExpectGolden(c.head + c.Body() + "=== titles\n" + titles, k.golden);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ItemCodeLists,
    ::testing::Values(
        CodeListCase{"ItemisedItemFirst", List::AruTeteles, "PARAM1=1\nPARAM3=1\n", "szlalst/tetel_aru_teteles.txt"},
        // PARAM1 2 bounds the partners: the partner-first list keeps P2 and P3 with every item
        // code of P3; the item-first list then covers every code and partner
        CodeListCase{"ItemisedPartnerFirstPartnerRange", List::PartnerTeteles, "PARAM1=2\nPARAM3=1\nGYUJTO1=P2\nGYUJTO2=P3\n",
                     "szlalst/tetel_partner_teteles_p23.txt"},
        CodeListCase{"SummaryItemFirstPartnerRange", List::AruKivonat, "PARAM1=2\nPARAM3=2\nGYUJTO1=P2\nGYUJTO2=P3\n",
                     "szlalst/tetel_aru_kivonat_all.txt"},
        // PARAM1 1 bounds the item codes: the item-first list keeps B2 alone, the partner-first
        // list covers every partner and code
        CodeListCase{"SummaryItemFirstItemRange", List::AruKivonat, "PARAM1=1\nPARAM3=2\nGYUJTO1=B\nGYUJTO2=B2\n",
                     "szlalst/tetel_aru_kivonat_b2.txt"},
        CodeListCase{"SummaryPartnerFirstItemRange", List::PartnerKivonat, "PARAM1=1\nPARAM3=2\nGYUJTO1=B\nGYUJTO2=B2\n",
                     "szlalst/tetel_partner_kivonat_all.txt"},
        CodeListCase{"Turnover", List::Forgalom, "PARAM1=1\nPARAM3=3\n", "szlalst/tetel_forgalom.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

// A refused lock, a stop, no pad selected and a range without invoices end every list with
// nothing printed; a run after them in the same process collects and prints again.
TEST(ItemCodeSummaries, Faults) {
    const std::vector<List> all = {List::AruTeteles, List::PartnerTeteles, List::AruKivonat, List::PartnerKivonat,
                                   List::Forgalom};
    struct Case {
        const char* name;
        const char* job;
        bool lock;
        bool stop;
        int status;
        std::vector<List> lists;
    };
    const std::vector<Case> cases = {
        {"invoice headers locked by another user", "", true, false, 601, all},
        {"stop during the collection", "", false, true, 102, all},
        // the collection is the family's: one list of each order shows it
        {"no pad selected", "PARAM5=\n", false, false, 103, {List::AruTeteles, List::PartnerKivonat}},
        {"no invoice in the date range", "DATUM1=20100101\nDATUM2=20100131\n", false, false, 103,
         {List::AruKivonat, List::PartnerTeteles}},
    };
    for (const Case& k : cases) {
        for (List list : k.lists) {
            SCOPED_TRACE(std::string(k.name) + " list " + std::to_string(static_cast<int>(list)));
            ListCompany c;
            CodedSales(c);
            EXPECT_EQ(RunInterrupted<SZAMLAFEJ>(c, k.lock, k.stop,
                                                [&] { return RunCodeList(c, list, std::string(k.job) + "PARAM1=1\n"); }),
                      k.status);
            EXPECT_TRUE(LinesWith(c.Body(), "Összesen").empty());
            EXPECT_EQ(RunCodeList(c, list, "PARAM1=1\n"), 0);
            EXPECT_FALSE(LinesWith(c.Body(), "Összesen").empty());
        }
    }
}

// ---- the item-code master list ----

void PutMaster(ListCompany& c, const char* code, const char* name, double price, double vat) {
    listtest::WithDb<ListDb::Invoice>(c.InvoiceDb(), [&](StoreDb&) {
        TETELTORZS t;
        std::snprintf(t.rec.tetelkod, sizeof t.rec.tetelkod, "%s", Cp(code).c_str());
        std::snprintf(t.rec.nev, sizeof t.rec.nev, "%s", Cp(name).c_str());
        t.rec.egysegar = price;
        std::snprintf(t.rec.itj, sizeof t.rec.itj, "%s", "0806");
        std::snprintf(t.rec.egyseg, sizeof t.rec.egyseg, "%s", "kg");
        t.rec.afakulcs = vat;
        std::snprintf(t.rec.fkvszamla, sizeof t.rec.fkvszamla, "%s", "911");
        ASSERT_EQ(t.NewObj(), 0);
    });
}

void Masters(ListCompany& c) {
    PutMaster(c, "A1", "Alma", 120.5, 27);
    PutMaster(c, "B2", "Banán", 300, 0);
    PutMaster(c, "C3", "Citrom", 80, -1);
    PutMaster(c, "D4", "Dió", 1500, -2);
    PutMaster(c, "E5", "Eper", 900, -3);
    PutMaster(c, "F6", "Füge", 700, -4);
    PutMaster(c, "a7", "kisbetűs", 1, 5);
    PutMaster(c, "Ú8", "Újhagyma", 2, 18);
}

TEST(ItemCodeMaster, Golden) {
    ListCompany c;
    Masters(c);
    c.Job("SORSZAM1=\nSORSZAM2=\n");
    EXPECT_EQ(c.Run<TTetelkodQuery>(), 0);
    ExpectGolden(c.head + c.Body(), "szlalst/tetelkod_lista.txt");
}

// The codes of the range as printed: both codes empty list the whole master (an empty last code
// is open); a last code bounds as a text.
TEST(ItemCodeMaster, Ranges) {
    struct Case {
        const char* name;
        const char* job;
        int status;
        std::vector<std::string> codes;
        const char* vat;  // a line of the list holds this VAT cell
    };
    const std::vector<Case> cases = {
        // the codes in the key's order, which does not regard letter case
        {"both codes empty", "", 0, {"A1", "a7", "B2", "C3", "D4", "E5", "F6", "Ú8"}, "1:27%|"},
        {"first code only", "SORSZAM1=E\n", 0, {"E5", "F6", "Ú8"}, "1:aam|"},
        {"both codes", "SORSZAM1=B2\nSORSZAM2=D4\n", 0, {"B2", "C3", "D4"}, "1:akk|"},
        {"a last code between records", "SORSZAM1=C\nSORSZAM2=E\n", 0, {"C3", "D4"}, "1:tam|"},
        {"a first code between records", "SORSZAM1=B\nSORSZAM2=B2\n", 0, {"B2"}, "1:0%|"},
        {"nothing in the range", "SORSZAM1=G\nSORSZAM2=H\n", 103, {}, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ListCompany c;
        Masters(c);
        c.Job(k.job);
        EXPECT_EQ(c.Run<TTetelkodQuery>(), k.status);
        std::vector<std::string> codes;
        for (const std::string& line : LinesWith(c.Body(), "1:kg|"))
            codes.push_back(line.substr(2, line.find('|') - 2));
        EXPECT_EQ(codes, k.codes);
        if (k.vat) {
            EXPECT_FALSE(LinesWith(c.Body(), k.vat).empty()) << c.Body();
        }
    }
}

TEST(ItemCodeMaster, Faults) {
    struct Case {
        const char* name;
        bool lock;
        bool stop;
        int status;
    };
    const Case cases[] = {
        {"master locked by another user", true, false, 601},
        {"stop", false, true, 102},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ListCompany c;
        Masters(c);
        c.Job("");
        EXPECT_EQ(RunInterrupted<TETELTORZS>(c, k.lock, k.stop, [&] { return c.Run<TTetelkodQuery>(); }), k.status);
        EXPECT_TRUE(LinesWith(c.Body(), "1:kg|").empty());
        EXPECT_EQ(c.Run<TTetelkodQuery>(), 0);
        EXPECT_EQ(LinesWith(c.Body(), "1:kg|").size(), 8u);
    }
}

// The invoice print window runs the item-code lists by list code and kind over the hand-over.
TEST(ItemCodeLists, ThroughThePrintWindow) {
    struct Case {
        const char* name;
        int code;
        int kind;   // PARAM3
        int order;  // PARAM1
        const char* line;
    };
    const Case cases[] = {
        {"itemised item first", 604, 1, 1, "1:N1/2|1:P2|1:P2|1:2,00|1:100,00|1:200,00|1:27%|1:254,00|"},
        {"summary partner first", 604, 2, 2, "1:B2|1:Banán|1:1,00|1:10,50|1:13,50|"},
        {"turnover", 604, 3, 1, "1:A1|1:Alma|1:3,00|1:300,00|"},
        {"item-code master", 607, 0, 0, "1:A1|1:Alma|1:120,50|1:0806|1:kg|1:27%|1:911|"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ListCompany c;
        c.AddPad({1, 1, "Számlák"});
        c.Put({Sale(1, 1, 1, "P1", {Coded("A1", 1, 100, 27, "Alma")}),
               Sale(1, 1, 2, "P2", {Coded("A1", 2, 100, 27, "Alma"), Coded("B2", 1, 10.5, 27, "Banán")})});
        Masters(c);
        sys::ForceDirectories(c.data.root + "cat/dbd");
        ASSERT_TRUE(sys::CopyFile(AnsiString(listtest::ShippedData()) + "/cat/dbd/dbwtemp.dbd",
                                  c.data.root + "cat/dbd/dbwtemp.dbd", true));
        const int status = c.RunWindow(
            [&](DBWPrintParams& p) {
                p.listakod = k.code;
                p.cel = 8;
                p.WriteInteger("DATUM1", 20090301);
                p.WriteInteger("DATUM2", 20090331);
                p.WriteInteger("PARAM1", k.order);
                p.WriteInteger("PARAM2", 2);
                p.WriteInteger("PARAM3", k.kind);
                p.WriteString("PARAM5", "[1:1]");
            },
            ptQueueOnly);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(LinesWith(c.Body(), k.line).size(), 1u) << c.Body();
    }
}

}  // namespace
}  // namespace szlalst
