// The goods and partner summaries: the summary rows of the temporary database, the row collection
// over the selected pads and the itemised and summary lists goods first and partner first.
#include "tervix/lists/szlalst/szlaosszesito.h"

#include <string>
#include <vector>

#include "listtest.h"
#include "pageout/abortwin.h"
#include "pageout/printinfo.h"
#include "szlalst_fixture.h"
#include "tervix/lists/tempdb.h"
#include "tervix/services/dbwprintparams.h"

namespace szlalst {
namespace {

// ---- summary rows ----

class SummaryRows : public ::testing::Test {
protected:
    // Builds a temporary database of its own for each test, in a private folder. The dictionary,
    // the files and the opening depend on one another in this order, so the assertions stop at the
    // first step that fails. These calls report success as 1, while the record calls below report
    // it as 0.
    void SetUp() override {
        folder = sys::IncludeTrailingPathDelimiter(sys::MakePrivateTempFolder("sumrows"));
        TEMP_TASK& t = TEMP_TASK::Instance();
        ASSERT_EQ(t.Setup(listtest::ShippedData()), 1);
        ASSERT_EQ(t.PrepareFiles(folder.c_str()), 1);
        ASSERT_EQ(t.OpenDb(), 1);
    }
    // Runs after a failed test too. The database is closed before its files go and the folder is
    // removed last. TEMP_TASK is one instance for the whole process, so a database left open here
    // would carry over into the next test.
    void TearDown() override {
        TEMP_TASK::Instance().CloseDb();
        TEMP_TASK::Instance().RemoveFiles(true);
        sys::RemoveDirTree(folder);
    }
    AnsiString folder;
};

// Stores one summary row on pad 1/1, so rows differ only in goods, party, serial and quantity. The
// assertion leaves this helper alone when it fails: the calling test goes on, with the failure
// recorded.
void PutRow(const char* goods, const char* party, int serial, double quantity) {
    SZAMLAOSSZESITO r;
    std::snprintf(r.rec.arukod, sizeof r.rec.arukod, "%s", goods);
    std::snprintf(r.rec.partnerkod, sizeof r.rec.partnerkod, "%s", party);
    r.rec.allomanyjelleg = 1, r.rec.allomanykod = 1, r.rec.tetelszam = serial;
    r.rec.mennyiseg = quantity;
    ASSERT_EQ(r.NewObj(), 0);
}

// Reads the rows back in the order of the chosen key, each as goods/party/serial/quantity. The
// quantity is cut to a whole number, so rows meant to be told apart by it need different whole
// quantities.
std::vector<std::string> WalkSummary(bool goodsFirst) {
    SZAMLAOSSZESITO r(KeyObj(goodsFirst ? dbrec::dbwtemp::K_SZAMLAOSSZESITO_ARU : dbrec::dbwtemp::K_SZAMLAOSSZESITO_PARTNER,
                             nullptr));
    // Both codes are empty on both bounds, and only the last argument tells the lower bound
    // (false) from the upper one (true). The pair therefore has to span every stored row, accented
    // codes included.
    const OsszesitoKey from = SzamlaOsszesitoKey(goodsFirst, "", "", false);
    const OsszesitoKey to = SzamlaOsszesitoKey(goodsFirst, "", "", true);
    TQueryRoot walk;
    std::vector<std::string> out;
    // InitQuery already delivers the first row into r, so the body reads r before GetNextObj moves
    // on. Any status other than 0 ends the walk; a walk broken off early shows up as missing rows
    // in the caller's comparison.
    for (int st = walk.InitQuery(&r, from.length, goodsFirst ? 1014 : 1015, from.bytes, to.bytes, 0); st == 0;
         st = walk.GetNextObj())
        out.push_back(std::string(r.rec.arukod) + "/" + r.rec.partnerkod + "/" + std::to_string(r.rec.tetelszam) + "/" +
                      std::to_string(static_cast<int>(r.rec.mennyiseg)));
    return out;
}

// The two A1/P2/1 rows agree in goods, party and serial and differ only in quantity, 1 and 2. Both
// must come back, so neither key may refuse or merge equal rows.
TEST_F(SummaryRows, EqualKeysKeptEmptyPartyFirstAccentedCodesInside) {
    PutRow("A1", "P2", 1, 1);
    PutRow("A1", "P2", 1, 2);  // a second item of the same goods on the same invoice
    PutRow("A1", "", 3, 3);
    // The literal is split because a hexadecimal escape takes in every hex digit after it, and B
    // is one. Joined together, the two parts would be read as a single escape too large for a
    // char.
    PutRow("\xC1" "B", "P1", 2, 4);  // an accented goods code under the open bound
    PutRow("A1", "P1", 2, 5);
    EXPECT_EQ(WalkSummary(true), (std::vector<std::string>{"A1//3/3", "A1/P1/2/5", "A1/P2/1/1", "A1/P2/1/2",
                                                           "\xC1" "B/P1/2/4"}));
    // With the party leading, the accented code of P1 moves ahead of both P2 rows, while the row
    // with the empty party stays first. Goods first, the same row came last.
    EXPECT_EQ(WalkSummary(false), (std::vector<std::string>{"A1//3/3", "A1/P1/2/5", "\xC1" "B/P1/2/4", "A1/P2/1/1",
                                                            "A1/P2/1/2"}));
}

TEST_F(SummaryRows, SalesRowsOfOnePartyAndGoodsComeInDateOrder) {
    // The dates are stored out of order, so a walk that merely returned the rows as inserted would
    // fail. Written as year, month and day in one number, they sort by time when compared as
    // integers.
    for (long date : {20090310L, 20090102L, 20090205L}) {
        ELADASOSSZESITO r;
        std::snprintf(r.rec.arukod, sizeof r.rec.arukod, "A");
        std::snprintf(r.rec.partnerkod, sizeof r.rec.partnerkod, "P");
        r.rec.teljesites = static_cast<int32_t>(date);
        ASSERT_EQ(r.NewObj(), 0);
    }
    // Party and goods are the same in all three rows, so only the date is left to order them and
    // both keys must give the same sequence.
    for (bool goodsFirst : {true, false}) {
        ELADASOSSZESITO r(KeyObj(goodsFirst ? dbrec::dbwtemp::K_ELADASOSSZESITO_ARU : dbrec::dbwtemp::K_ELADASOSSZESITO_PARTNER,
                                 nullptr));
        const OsszesitoKey from = EladasOsszesitoKey(goodsFirst, "", "", false);
        const OsszesitoKey to = EladasOsszesitoKey(goodsFirst, "", "", true);
        TQueryRoot walk;
        std::vector<long> dates;
        // The third argument is 2015 for goods first and 2014 for partner first, while WalkSummary
        // passes the lower number, 1014, for goods first. The pairs can't be carried over from one
        // walk to the other by position.
        for (int st = walk.InitQuery(&r, from.length, goodsFirst ? 2015 : 2014, from.bytes, to.bytes, 0); st == 0;
             st = walk.GetNextObj())
            dates.push_back(r.rec.teljesites);
        EXPECT_EQ(dates, (std::vector<long>{20090102, 20090205, 20090310}));
    }
}

// The same row is valued on two kinds of pad. 4 at 250.125 is 1000.50 net, and 27% of that is
// 270.135. Kind 1 gives the VAT as 270 and the gross as 1270.50; kind 4 keeps 270.135 and
// 1270.635. A rate of 0 leaves the gross equal to the net.
TEST(SummaryValues, RoundingByPadKind) {
    struct Case {
        long kind;
        double quantity, price, rate;
        double net, vat, gross;
    };
    const Case cases[] = {
        {1, 4, 250.125, 27, 1000.50, 270, 1270.50},
        {4, 4, 250.125, 27, 1000.50, 270.135, 1270.635},
        {1, 3, 10, 0, 30, 0, 30},
    };
    for (const Case& k : cases) {
        // The braces zero the fields the case doesn't set, so the values come from kind, quantity,
        // price and rate alone.
        szamlaosszesito_rec r{};
        r.allomanyjelleg = static_cast<int32_t>(k.kind);
        r.mennyiseg = k.quantity, r.kialar = k.price, r.afakulcs = k.rate;
        const OsszesitoRowValues v = SzamlaOsszesitoValues(r);
        EXPECT_DOUBLE_EQ(v.net, k.net);
        // 270.135 has no exact binary form, so VAT and gross are compared within a tolerance. It
        // is far smaller than the 0.135 by which the two kinds of pad differ.
        EXPECT_NEAR(v.vat, k.vat, 1e-9);
        EXPECT_NEAR(v.gross, k.gross, 1e-9);
    }
}

// ---- the lists ----

void Pads(ListCompany& c) {
    // The first number is the kind and the second the pad code, the same pair ListJob writes as
    // [4:2] in PARAM5. A pad added here also has to be named there to be collected.
    c.AddPad({1, 1, "Számlák"});
    c.AddPad({4, 2, "Devizás"});
    c.AddPad({8, 3, "Szállítók"});
    // EUR is the only currency registered here. The unknown currency case relies on XYZ staying
    // out of this table.
    c.Currency("EUR", 1);
}

// The extra lines go in front of the fixed ones because the first line of a name is the one that
// counts: "PARAM2=1" from a case overrides the PARAM2=2 written after it, and an empty PARAM5
// deselects the pads. Appended at the end, they would not take effect.
void ListJob(ListCompany& c, int kind, int order, const std::string& extra = "") {
    c.Job(extra + "DATUM1=20090301\nDATUM2=20090331\nPARAM1=" + std::to_string(order) + "\nPARAM2=2\nPARAM3=" +
          std::to_string(kind) + "\nPARAM5=[1:1],[4:2],[8:3]\n");
}

// Writes the job and picks the query class from the same kind and order, so the two agree. Kind 1
// is itemised and any other kind runs a summary; order 2 is partner first and any other order
// goods first.
int RunList(ListCompany& c, int kind, int order, const std::string& extra = "") {
    ListJob(c, kind, order, extra);
    if (kind == 1) return order == 2 ? c.Run<TPartnerTetelesListaQuery>() : c.Run<TAruTetelesListaQuery>();
    return order == 2 ? c.Run<TPartnerKivonatListaQuery>() : c.Run<TAruKivonatListaQuery>();
}

// One goods bought by three partners on two invoices each, other goods of one partner, and the
// pads of the collection cases.
Invoice Sale(long kind, long pad, long serial, long date, const char* partner, std::vector<Item> items,
             const char* currency = "", double rate = 0) {
    Invoice inv{kind, pad, serial, date, std::move(items)};
    // Partner and buyer are kept apart on purpose. The partner's code doubles as its name, which
    // is why the lists show P1 twice, while the buyer is V1 on each invoice. PARAM2=2 lists the
    // first and PARAM2=1 the second.
    inv.partner = partner;
    inv.partnerName = *partner ? partner : "";
    inv.buyerCode = "V1";
    inv.buyer = "Vevő Bt.";
    inv.currency = currency;
    inv.rate = rate;
    return inv;
}

// In the range A1 is sold 1+2+3+4+5+6 = 21 times at 100, so 2100 net, against 21 × 80 = 1680 at
// the registered price. P1 takes 1+4 = 5 of them. The two invoices outside the range carry 100
// pieces each, so one that slipped in would change the totals plainly.
std::vector<Invoice> ThreePartners() {
    return {
        Sale(1, 1, 1, 20090301, "P1", {{1, 100, 27, 0, "A1", "Alma", 80}}),
        Sale(1, 1, 2, 20090331, "P2", {{2, 100, 27, 0, "A1", "Alma", 80}}),
        Sale(1, 1, 3, 20090305, "P3", {{3, 100, 27, 0, "A1", "Alma", 80}, {1, 10, 5, 0, "B2", "Banán", 9}}),
        Sale(1, 1, 4, 20090306, "P1", {{4, 100, 27, 0, "A1", "Alma", 80}}),
        Sale(1, 1, 5, 20090307, "P2", {{5, 100, 27, 0, "A1", "Alma", 80}}),
        Sale(1, 1, 6, 20090308, "P3", {{6, 100, 27, 0, "A1", "Alma", 80}}),
        // out of the date range
        Sale(1, 1, 7, 20090228, "P1", {{100, 1, 27, 0, "A1", "Alma", 80}}),
        Sale(1, 1, 8, 20090401, "P1", {{100, 1, 27, 0, "A1", "Alma", 80}}),
    };
}

struct ListCase {
    const char* name;
    int kind;   // PARAM3: 1 itemised, 2 summary
    int order;  // PARAM1: 1 goods first, 2 partner first
    // Extra job lines, put in front of the standard ones by ListJob, so they can also replace a
    // standard parameter.
    const char* job;
    const char* settings;
    const char* golden;
};

class GoodsPartnerLists : public ::testing::TestWithParam<ListCase> {};

// The golden file holds the heading together with the body, so a change in either one fails the
// case. The status is checked separately, and a failure there still lets the output be compared.
TEST_P(GoodsPartnerLists, Golden) {
    const ListCase& k = GetParam();
    ListCompany c;
    Pads(c);
    c.Put(ThreePartners());
    c.Settings(k.settings);
    EXPECT_EQ(RunList(c, k.kind, k.order, k.job), 0);
    ExpectGolden(c.head + c.Body(), k.golden);
}

// The case names become part of the test names, where GoogleTest takes only letters, digits and
// underscores and wants no duplicates. They are used as they stand, so a new case needs a name of
// that form.
INSTANTIATE_TEST_SUITE_P(
    Lists, GoodsPartnerLists,
    ::testing::Values(ListCase{"ItemisedByGoods", 1, 1, "", "", "szlalst/aru_teteles.txt"},
                      ListCase{"ItemisedByGoodsRegisteredPrice", 1, 1, "", "ARULISTANYILVARRAL=1\n",
                               "szlalst/aru_teteles_nyilvar.txt"},
                      ListCase{"SummaryByGoods", 2, 1, "", "", "szlalst/aru_kivonat.txt"},
                      ListCase{"ItemisedByPartner", 1, 2, "", "", "szlalst/partner_teteles.txt"},
                      ListCase{"SummaryByPartner", 2, 2, "", "", "szlalst/partner_kivonat.txt"},
                      // the range bounds the goods code goods first and the party code partner
                      // first; the other code is listed whole
                      ListCase{"SummaryByGoodsRange", 2, 1, "GYUJTO1=B\nGYUJTO2=B2\n", "", "szlalst/aru_kivonat_b.txt"},
                      ListCase{"SummaryByPartnerRange", 2, 2, "GYUJTO1=P2\nGYUJTO2=P3\n", "",
                               "szlalst/partner_kivonat_p23.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

// The collected rows as the itemised list by goods prints them: one line per item.
TEST(GoodsSummaries, Collection) {
    struct Case {
        const char* name;
        std::vector<Invoice> invoices;
        const char* job;
        int status;
        // Cells of a repeated party stay blank: in the date range case the second line has "1:|1:"
        // where the first has P1 twice. An empty vector means that no item line may be printed.
        std::vector<std::string> lines;  // the item lines (cells after the form line), in order
    };
    // A converted price is the item price times the invoice rate: 2.5 × 380 = 950,00. The
    // registered price of 7,00 is not multiplied, and where an item has none the cell shows a
    // dash. The two cases with nothing to collect end in 103.
    const std::vector<Case> cases = {
        {"foreign-currency pad converted, registered price kept",
         {Sale(4, 2, 1, 20090310, "P1", {{1, 2.5, 27, 0, "A1", "Alma", 7}}, "EUR", 380)},
         "",
         0,
         {"1:D2/1|1:P1|1:P1|1:1,00|1:950,00|1:950,00|1:27%|1:7,00|"}},
        {"delivery note without currency unconverted",
         {Sale(8, 3, 1, 20090310, "P1", {{1, 2.5, 27, 0, "A1", "Alma", 7}}, "", 380)},
         "",
         0,
         {"1:S3/1|1:P1|1:P1|1:1,00|1:2,50|1:2,50|1:27%|1:7,00|"}},
        {"delivery note with currency converted",
         {Sale(8, 3, 1, 20090310, "P1", {{1, 2.5, 27, 0, "A1", "Alma", 7}}, "EUR", 380)},
         "",
         0,
         {"1:S3/1|1:P1|1:P1|1:1,00|1:950,00|1:950,00|1:27%|1:7,00|"}},
        {"unknown currency counts its unit as 1",
         {Sale(4, 2, 1, 20090310, "P1", {{1, 2.5, 27, 0, "A1", "Alma", 7}}, "XYZ", 380)},
         "",
         0,
         {"1:D2/1|1:P1|1:P1|1:1,00|1:950,00|1:950,00|1:27%|1:7,00|"}},
        {"negative VAT rate listed as 0, item without goods code left out",
         {Sale(1, 1, 1, 20090310, "P1", {{1, 10, -1, 0, "A1", "Alma", 7}, {1, 99, 27, 0, "", "Szöveg", 0}})},
         "",
         0,
         {"1:N1/1|1:P1|1:P1|1:1,00|1:10,00|1:10,00|1:0%|1:7,00|"}},
        {"both ends of the date range in",
         {Sale(1, 1, 1, 20090301, "P1", {{1, 1, 0, 0, "A1"}}), Sale(1, 1, 2, 20090331, "P1", {{2, 1, 0, 0, "A1"}}),
          Sale(1, 1, 3, 20090228, "P1", {{3, 1, 0, 0, "A1"}}), Sale(1, 1, 4, 20090401, "P1", {{4, 1, 0, 0, "A1"}})},
         "",
         0,
         {"1:N1/1|1:P1|1:P1|1:1,00|1:1,00|1:1,00|1:0%|1:-|", "1:N1/2|1:|1:|1:2,00|1:1,00|1:2,00|1:0%|1:-|"}},
        {"only the second pad has invoices",
         {Sale(8, 3, 1, 20090310, "P1", {{1, 1, 0, 0, "A1"}})},
         "",
         0,
         {"1:S3/1|1:P1|1:P1|1:1,00|1:1,00|1:1,00|1:0%|1:-|"}},
        {"cancelled invoice and its cancellation counted as stored",
         {[] {
              // Sale has no parameter for storno, so the lambda sets it on a finished invoice and
              // is called on the spot. Both invoices stay in the list, and their values of 5,00
              // and -5,00 cancel out.
              Invoice i = Sale(1, 1, 1, 20090310, "P1", {{1, 5, 0, 0, "A1"}});
              i.storno = 2;
              return i;
          }(),
          Sale(1, 1, 2, 20090310, "P1", {{-1, 5, 0, 0, "A1"}})},
         "",
         0,
         {"1:N1/1|1:P1|1:P1|1:1,00|1:5,00|1:5,00|1:0%|1:-|", "1:N1/2|1:|1:|1:-1,00|1:5,00|1:-5,00|1:0%|1:-|"}},
        {"the buyer as party", {Sale(1, 1, 1, 20090310, "P1", {{1, 1, 0, 0, "A1"}})}, "PARAM2=1\n", 0,
         {"1:N1/1|1:V1|1:Vevő Bt.|1:1,00|1:1,00|1:1,00|1:0%|1:-|"}},
        {"nothing in the date range", {Sale(1, 1, 1, 20090201, "P1", {{1, 1, 0, 0, "A1"}})}, "", 103, {}},
        {"no pad selected", {Sale(1, 1, 1, 20090310, "P1", {{1, 1, 0, 0, "A1"}})}, "PARAM5=\n", 103, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ListCompany c;
        Pads(c);
        c.Put(k.invoices);
        // Switches on the registered price column, the last cell of each expected line.
        c.Settings("ARULISTANYILVARRAL=1\n");
        EXPECT_EQ(RunList(c, 1, 1, k.job), k.status);
        std::vector<std::string> items;
        // Item lines are told from the goods headings and totals by the slash in the invoice
        // number, such as N1/1. A slash in the goods or party names of a new case would let other
        // lines through.
        for (const std::string& line : LinesWith(c.Body(), "1:"))
            if (line.find("/") != std::string::npos && line.find("separator") == std::string::npos) items.push_back(line);
        EXPECT_EQ(items, k.lines);
    }
}

// A refused lock and a stop end the run with nothing printed; the run after them in the same
// process collects and prints again (the collection's transaction was ended).
// A summary whose second collected invoice finds its rows refused: the row object is bound to
// a database that is not open, so the store answers as a failing database would. (Binding it to
// another open database would hand the engine a record of another type and size.)
template <class List>
class RefusedRowList : public List {
public:
    using List::List;
    // Counts the headers offered to the filter and rebinds the row object at the second, before
    // the base class handles it. The first invoice has gone through by then, so the refusal comes
    // in the middle of a collection. The row stays bound to the closed database for the rest of
    // the run. Since List is a template parameter, row is reached through this.
    int FilterFunc() override {
        if (++headers == 2) this->row->BindDb(&closed);
        return List::FilterFunc();
    }
    int headers = 0;
    // Members are initialised in the order they are declared, so this cell is already null when
    // closed receives its address, and it outlives closed on destruction.
    StoreDb* closedCell = nullptr;
    StoreDb closed{"nincs", &closedCell};
};

// Makes the same choice as RunList, with each query class wrapped. Because the wrapper is a type
// of its own, the RunList call that follows in the test works with an unaffected row object.
int RunRefusedRow(ListCompany& c, int kind, int order) {
    ListJob(c, kind, order);
    if (kind == 1)
        return order == 2 ? c.Run<RefusedRowList<TPartnerTetelesListaQuery>>() : c.Run<RefusedRowList<TAruTetelesListaQuery>>();
    return order == 2 ? c.Run<RefusedRowList<TPartnerKivonatListaQuery>>() : c.Run<RefusedRowList<TAruKivonatListaQuery>>();
}

TEST(GoodsSummaries, Faults) {
    struct Case {
        const char* name;
        bool lock;
        bool stop;
        bool refuseRow;
        int status;
    };
    const Case cases[] = {
        {"invoice headers locked by another user", true, false, false, 601},
        {"stop during the collection", false, true, false, 102},
        // the store's own status
        {"a row the temporary database refuses", false, false, true, S_DBOPEN},
    };
    for (const Case& k : cases) {
        // Each fault is met by all four list classes, itemised and summary, goods first and
        // partner first.
        for (int kind : {1, 2}) {
            for (int order : {1, 2}) {
                SCOPED_TRACE(std::string(k.name) + " kind " + std::to_string(kind) + " order " + std::to_string(order));
                ListCompany c;
                Pads(c);
                c.Put(ThreePartners());
                TAbortWindow abort(nullptr, "Lista", "", "", "", "", ptQueueOnly, 1);
                if (k.stop) {
                    // The stop is pressed before the run starts, so no timing is involved: the run
                    // finds it at its first check.
                    abort.HandleButtonStop();
                    c.abort = &abort;
                }
                {
                    // The block around this line ends the lock before the second run, which needs
                    // the same headers.
                    std::unique_ptr<InvoiceLock> held;
                    SZAMLAFEJ record;
                    if (k.lock) held = std::make_unique<InvoiceLock>(c.InvoiceDb(), record);
                    EXPECT_EQ(k.refuseRow ? RunRefusedRow(c, kind, order) : RunList(c, kind, order), k.status);
                }
                // "Összesen" marks the totals. None may be printed by the failed run, and the same
                // text must appear after the repeat, which proves that the search can find it.
                EXPECT_TRUE(LinesWith(c.Body(), "Összesen").empty());
                // The stopped window would end the repeat as well, and the pointer must not
                // outlast the local window it points to.
                c.abort = nullptr;
                EXPECT_EQ(RunList(c, kind, order), 0);
                EXPECT_FALSE(LinesWith(c.Body(), "Összesen").empty());
            }
        }
    }
}

}  // namespace
}  // namespace szlalst

namespace szlalst {
namespace {

// The invoice print window picks the list by list code and kind and runs it over the hand-over.
TEST(GoodsSummaries, ThroughThePrintWindow) {
    struct Case {
        const char* name;
        int code;
        int kind;
        int order;
        const char* line;  // a line of the body
    };
    // The figures follow from ThreePartners. The partner-first line is P1's: 5 pieces, 500,00 and
    // with 27% VAT 635,00. Turnover sets 1.680,00 against 2.100,00, a difference of 420,00. Goods
    // sales also takes in one of the invoices outside the range, 100 pieces at 1: 100 + 21 = 121
    // and 100 + 2.100 = 2.200.
    const Case cases[] = {
        {"sales summary", 608, 1, 1, "1:B2|1:Banán|1:V1|1:Vevő Bt.|1:1,00|1:10,00|"},
        {"partner-first summary", 605, 2, 2, "1:A1|1:Alma|1:5,00|1:500,00|1:635,00|"},
        {"goods turnover", 605, 3, 1, "1:A1|1:Alma|1:21,00|1:1.680,00|1:2.100,00|1:420,00|1:20,00|1:20,00|"},
        {"goods sales", 605, 6, 1, "1:A1|1:Alma|1:100,00|1:100,00|1:21,00|1:2.100,00|1:121,00|1:2.200,00|"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ListCompany c;
        Pads(c);
        c.Put(ThreePartners());
        // The temporary database's dictionary in the system data folder, as the program ships it.
        sys::ForceDirectories(c.data.root + "cat/dbd");
        ASSERT_TRUE(sys::CopyFile(AnsiString(listtest::ShippedData()) + "/cat/dbd/dbwtemp.dbd",
                                  c.data.root + "cat/dbd/dbwtemp.dbd", true));
        // The parameters go in through the window's hand-over object instead of a job text, under
        // the same names ListJob uses. The list code and PARAM3 together decide which list runs.
        const int status = c.RunWindow(
            [&](DBWPrintParams& p) {
                p.listakod = k.code;
                p.cel = 8;
                p.WriteInteger("DATUM1", 20090301);
                p.WriteInteger("DATUM2", 20090331);
                // The sales summary's PARAM1 and PARAM2 are its item code range.
                if (k.code != 608) {
                    p.WriteInteger("PARAM1", k.order);
                    p.WriteInteger("PARAM2", 2);
                }
                p.WriteInteger("PARAM3", k.kind);
                p.WriteString("PARAM5", "[1:1]");
            },
            ptQueueOnly);
        EXPECT_EQ(status, 0);
        // The line must occur exactly once. P2 and P3 buy 7 and 9 pieces of A1, so the line with
        // 5,00 can only belong to P1.
        EXPECT_EQ(LinesWith(c.Body(), k.line).size(), 1u) << c.Body();
    }
}

}  // namespace
}  // namespace szlalst
