// The stock card lists run through the stock print window on a company whose documents were
// posted through the stock service: the queue of each case against its golden copy
// (golden/karton_<case>.que), and the statuses of the runs that print nothing.
#include <string>

#include "faultyquery.h"
#include "listfixture.h"
#include "platform/sys/literal.h"
#include "tervix/lists/anyagkarton.h"

using namespace listfix;

namespace {

mozgasnem_rec Kind(int32_t number, int32_t klass, const char* name, int direction) {
    mozgasnem_rec k{};
    k.mozgasnemkod = number;
    k.mozgastipuskod = klass;
    Text(k.nev, name);
    k.irany = static_cast<unsigned char>(static_cast<signed char>(direction));
    return k;
}

mozgastipus_rec Class(int32_t number, const char* name) {
    mozgastipus_rec c{};
    c.mozgastipuskod = number;
    Text(c.nev, name);
    return c;
}

gyujtokod_rec Collector(const char* code, const char* name) {
    gyujtokod_rec g{};
    g.gyujtotipuskod = 1;
    Text(g.gyujtokod, code);
    Text(g.gyujtonev, name);
    return g;
}

anyagfej_rec Doc(int32_t warehouse, int32_t number, int32_t kind, bool receipt, int32_t datum,
                 const char* partner = "", unsigned char konyvmod = 1, int32_t klass = 1) {
    anyagfej_rec h = Head(warehouse, number, kind, receipt, datum);
    h.konyvmod = konyvmod;
    h.mozgastipus = klass;
    Text(h.partner1, partner);
    char text[32];
    std::snprintf(text, sizeof text, "B-%03d", number);
    Text(h.bizonylatszam, text);
    std::snprintf(text, sizeof text, "Bizonylat %d", number);
    Text(h.szoveg, text);
    return h;
}

// Movement types and classes, items, groups, partners and the stock records of warehouses 1
// (two decimals) and 3 (consignment, one decimal).
void MasterData(StockCompany& c) {
    c.Stock(dbrec::anyag::RAKTAR,
            std::vector<raktar_rec>{Warehouse(1, "Központ"_cp), Warehouse(3, "Bizomány"_cp, 5, 1)});
    c.Stock(dbrec::anyag::MOZGASTIPUS,
            std::vector<mozgastipus_rec>{Class(1, "Raktári"_cp), Class(2, "Foglalás"_cp), Class(3, "Rendelés"_cp),
                                         Class(4, "Biz.adás"_cp), Class(5, "Biz.vétel"_cp), Class(6, "Leltár"_cp),
                                         Class(7, "Egyéb"_cp)});
    c.Stock(dbrec::anyag::MOZGASNEM,
            std::vector<mozgasnem_rec>{Kind(1, 1, "Kisker", -1), Kind(2, 1, "Beszerzés"_cp, 1),
                                       Kind(3, 1, "Eladás"_cp, -1), Kind(7, 1, "Visszáru"_cp, 1),
                                       Kind(9, 1, "Átvezetés"_cp, 0), Kind(13, 1, "Bizományba vétel"_cp, 1),
                                       Kind(14, 1, "Bizományos vissza"_cp, -1), Kind(20, 2, "Foglalás"_cp, 1),
                                       Kind(21, 7, "Egyéb"_cp, -1)});
    arutorzs_rec ossz = Item("\xD5SZI", "Őszibarack"_cp, 7, "kg");
    c.Stock(dbrec::anyag::ARUTORZS,
            std::vector<arutorzs_rec>{Item("ABCD", "Alma"_cp, 1, "kg"), Item("ABXDEF", "Barack", 2, "kg"),
                                      Item("ACCD", "Citrom", 1, "db"), ossz, Item("NOLINE", "Nincs mozgás"_cp, 1),
                                      Item("BIZ-A", "Bizományos bor"_cp, 1, "pal"),
                                      Item("BIZ-B", "Késői bor"_cp, 1, "pal"), Item("BIZ-C", "Fogyó bor"_cp, 1),
                                      Item("ZERO", "Csak átvezetés"_cp, 2)});
    cikkcsoport_rec g1{}, g2{}, g3{};
    g1.cikkcsoportkod = 1, g2.cikkcsoportkod = 2, g3.cikkcsoportkod = 3;
    Text(g1.nev, "Gyümölcs"_cp), Text(g2.nev, "Csonthéjas"_cp), Text(g3.nev, "Üres csoport"_cp);
    c.Stock(dbrec::anyag::CIKKCSOPORT, std::vector<cikkcsoport_rec>{g1, g2, g3});
    raktartorzs_rec r1{}, r2{};
    r1.raktarkod = r2.raktarkod = 1;
    Text(r1.cikkszam, "ABCD"), Text(r2.cikkszam, "ACCD");
    r1.nyilvar = 90, r1.utolsoftar = 95, r2.nyilvar = 40, r2.utolsoftar = 45;
    c.Stock(dbrec::anyag::RAKTARTORZS, std::vector<raktartorzs_rec>{r1, r2});
    c.Param(dbrec::param::GYUJTOKOD,
            std::vector<gyujtokod_rec>{Collector("P1", "Vevő Kft."_cp), Collector("P2", "Második Bt."_cp),
                                       Collector("K1", "Első bizományos"_cp), Collector("K2", "Másik bizományos"_cp)});
}

void Documents(StockCompany& c) {
    auto post = [&](const anyagfej_rec& h, std::vector<anyaglab_rec> lines) {
        ASSERT_EQ(c.Post(Document{h, std::move(lines)}), 0) << h.tetelszam;
    };
    post(Doc(1, 1, 2, true, 20090210, "P2"), {Line("ABCD", 10, 100), Line("ACCD", 3, 50)});
    post(Doc(1, 2, 3, false, 20090305, "P1"), {Line("ABCD", 4, 100, 150), Line("ABXDEF", 5, 80, 120)});
    post(Doc(1, 3, 9, true, 20090306), {Line("ABCD", 1, 100), Line("ZERO", 4, 10)});
    post(Doc(1, 4, 99, true, 20090307), {Line("ABCD", 2, 100)});
    post(Doc(1, 5, 7, true, 20090308, "P1"), {Line("ABCD", 1, 100)});
    post(Doc(1, 6, 2, true, 20090309, "P2"), {Line("\xD5SZI", 6, 20, 0, "SN-001"), Line("ACCD", 3, 50)});
    post(Doc(1, 7, 3, false, 20090310, "P1"), {Line("ACCD", 6, 50, 60)});
    post(Doc(1, 8, 2, true, 20090401, "P2"), {Line("ABCD", 50, 110)});
    post(Doc(1, 9, 20, true, 20090311, "P1", 1, 2), {Line("ABCD", 7, 100), Line("NOLINE", 1, 1)});
    post(Doc(1, 10, 2, true, 20090312, "P2", 2), {Line("ABCD", 100, 100)});
    post(Doc(1, 11, 2, true, 20090313, "", 3), {Line("ABCD", 2, 100)});
    post(Doc(1, 12, 21, false, 20090314, "P1", 1, 7), {Line("ABCD", 3, 100)});
    // Consignment in warehouse 3.
    post(Doc(3, 1, 13, true, 20090201, "K1"), {Line("BIZ-A", 10, 200)});
    post(Doc(3, 2, 3, false, 20090215), {Line("BIZ-A", 2, 200, 300)});
    post(Doc(3, 3, 13, true, 20090305, "K2"), {Line("BIZ-A", 5, 210)});
    post(Doc(3, 4, 3, false, 20090310), {Line("BIZ-A", 3, 210, 300)});
    post(Doc(3, 5, 14, false, 20090320, "K1"), {Line("BIZ-A", 1, 200)});
    post(Doc(3, 6, 3, false, 20090405), {Line("BIZ-A", 4, 210, 300)});
    post(Doc(3, 7, 13, true, 20090410, "K1"), {Line("BIZ-B", 3, 150)});
    post(Doc(3, 8, 13, true, 20090101, "K1"), {Line("BIZ-C", 1, 50)});
    post(Doc(3, 10, 3, false, 20090312), {Line("BIZ-C", 3, 50, 70), Line("BIZ-D", 1, 10, 20)});
}

struct CardCase {
    const char* name;
    const char* job;       // after LISTAKOD=702
    const char* settings;  // "ANYAGLST"
    int status;
};
void PrintTo(const CardCase& c, std::ostream* os) { *os << c.name; }

class StockCardTest : public ::testing::TestWithParam<CardCase> {};

TEST_P(StockCardTest, QueueAsGolden) {
    const CardCase& c = GetParam();
    StockCompany company;
    MasterData(company);
    Documents(company);
    company.Settings(c.settings);
    RegisterAnyagKartonQueries();
    ListRun run = RunStockList(company, std::string("LISTAKOD=702\n") + c.job);
    ASSERT_EQ(run.status, c.status);
    if (c.status == 0) ExpectGolden(run.queue, std::string("karton_") + c.name + ".que");
}

// Every item of warehouse 1 (the open upper bound of tildes), documents 1 to 99.
#define ALL "PARAM1=1\nPARAM2=\nPARAM3=~~~~~~~~~~~~~~~~\nSORSZAM1=1\nSORSZAM2=99\n"

INSTANTIATE_TEST_SUITE_P(
    Lists, StockCardTest,
    ::testing::Values(
        // Unknown and neutral movement types print the balance only; the negative closing stock
        // stands under "Kiadás"; NOLINE has no line of class 1; the item beginning with "Ő" is listed.
        CardCase{"ItemisedAll", "PARAM5=1\n" ALL, "", 0},
        CardCase{"ItemisedIdentifiersAndTitles", "PARAM5=1\n" ALL, "EGYEDIAZONOSITO=1\nKARTONCIM=0\n", 0},
        // The dialog's upper bound of 17 Z's is open too: "ŐSZI" is listed.
        CardCase{"SummaryDialogUpperBound",
                 "PARAM5=2\nPARAM1=1\nPARAM3=ZZZZZZZZZZZZZZZZZ\nPARAM7=****************\nSORSZAM1=1\nSORSZAM2=99\n",
                 "", 0},
        CardCase{"ItemisedPattern", "PARAM5=1\n" ALL "PARAM7=AB*D\n", "", 0},
        // A card of a date range opens with the stock and value of the day before it: ABCD 6 at
        // 600, ACCD 3 at 150 (closing at 0), the others 0.
        CardCase{"ItemisedDateRange", "PARAM5=1\n" ALL "DATUM1=20090306\nDATUM2=20090310\n", "KARTONCIM=1\n", 0},
        // Documents 9 to 12 are numbered after document 8 but dated before its day: ABCD opens
        // with 9 at 900 (document 11 among them) and closes with 59 at 6 400.
        CardCase{"SummaryDateRangeOpening", "PARAM5=2\n" ALL "DATUM1=20090401\nDATUM2=20090401\n", "", 0},
        CardCase{"ItemisedSecondUnit", "PARAM5=1\n" ALL "PARAM9=0\n", "", 0},
        CardCase{"ItemisedCompanyHeader", "PARAM5=1\nPARAM1=1\nPARAM2=ACCD\nSORSZAM1=1\nSORSZAM2=99\n",
                 "CEGADATOK=1\nCEGADATOKCIMKE=Cég:\n"_cp, 0},
        CardCase{"ItemisedEmptyRange", "PARAM5=1\nPARAM1=1\nPARAM2=ZZZ\nSORSZAM1=1\nSORSZAM2=99\n", "", 103},
        CardCase{"Summary", "PARAM5=2\n" ALL, "", 0},
        CardCase{"PartnerItemised", "PARAM5=4\n" ALL "PARAM6=p1\n", "EGYEDIAZONOSITO=1\n", 0},
        // Seven movement classes give six columns; the item range applies when printing only.
        CardCase{"PartnerSummary", "PARAM5=3\nPARAM1=1\nPARAM2=ABCD\nPARAM3=ABXDEF\nSORSZAM1=1\nSORSZAM2=99\n",
                 "", 0},
        CardCase{"PartnerSummaryOutsideRange", "PARAM5=3\nPARAM1=1\nPARAM2=X\nSORSZAM1=1\nSORSZAM2=99\n", "", 103},
        CardCase{"Turnover", "PARAM5=5\n" ALL "DATUM1=20090301\nDATUM2=20090331\n", "", 0},
        CardCase{"TurnoverFilteredRegisterPrice", "PARAM5=5\n" ALL "DATUM1=20090301\nDATUM2=20090331\n",
                 "FORGALOMSZURO=1\nKARTONFORGNYILVAR=1\n", 0},
        CardCase{"TurnoverReturns", "PARAM5=5\n" ALL "DATUM1=20090301\nDATUM2=20090331\n",
                 "VISSZARU=1\nVISSZARUMOZGASNEM=Visszáru\n"_cp, 0},
        CardCase{"TurnoverUnknownReturnName", "PARAM5=5\n" ALL "DATUM1=20090301\nDATUM2=20090331\n",
                 "VISSZARU=1\nVISSZARUMOZGASNEM=Nincs ilyen\n", 0},
        CardCase{"TurnoverDocumentRange",
                 "PARAM5=5\nPARAM1=1\nPARAM3=~~~~~~~~~~~~~~~~\nSORSZAM1=2\nSORSZAM2=5\nDATUM1=20090301\n"
                 "DATUM2=20090331\n",
                 "", 0},
        CardCase{"Consignment", "PARAM5=5\nPARAM1=3\nDATUM1=20090301\nDATUM2=20090331\n", "KARTONBIZOMANYOS=1\n", 0},
        CardCase{"ConsignmentOnePartner", "PARAM5=5\nPARAM1=3\nPARAM6=K2\nDATUM1=20090301\nDATUM2=20090331\n",
                 "KARTONBIZOMANYOS=1\n", 0},
        CardCase{"ConsignmentEmptyWarehouse", "PARAM5=5\nPARAM1=2\nDATUM1=20090301\nDATUM2=20090331\n",
                 "KARTONBIZOMANYOS=1\n", 103},
        CardCase{"Register", "PARAM5=1\n" ALL, "NYILVANTARTAS=1\n", 0},
        // The register's balance of a date range starts from the stock of the day before: ACCD 3.
        CardCase{"RegisterDateRange", "PARAM5=1\n" ALL "PARAM2=ACCD\nPARAM3=ACCD\nDATUM1=20090309\nDATUM2=20090310\n",
                 "NYILVANTARTAS=1\n", 0},
        // 40 counts as 0; 32 leaves two data lines a page; with the first page only, the later
        // pages take 34 lines.
        CardCase{"RegisterEmptyLines40", "PARAM5=1\n" ALL "PARAM2=ACCD\nPARAM3=ACCD\n",
                 "NYILVANTARTAS=1\nNYILVURESSOROK=40\n", 0},
        CardCase{"RegisterEmptyLines32", "PARAM5=1\n" ALL "PARAM2=ABCD\nPARAM3=ABCD\n",
                 "NYILVANTARTAS=1\nNYILVURESSOROK=32\n", 0},
        CardCase{"RegisterEmptyLinesFirstPageOnly", "PARAM5=1\n" ALL "PARAM2=ABCD\nPARAM3=ABCD\n",
                 "NYILVANTARTAS=1\nNYILVURESSOROK=32\nNYILVURESSOROK1OLDALON=1\n", 0},
        // ACCD has three lines: with 31 empty lines the page takes exactly three.
        CardCase{"RegisterItemFillsPage", "PARAM5=1\n" ALL "PARAM2=ACCD\nPARAM3=ACCD\n",
                 "NYILVANTARTAS=1\nNYILVURESSOROK=31\n", 0}),
    [](const auto& info) { return std::string(info.param.name); });

#undef ALL

// A second task holding the lines' write lock refuses the card's printing walk and the
// consignment's collection.
TEST(StockCardRun, ALockedDocumentBaseIsRefused) {
    StockCompany company;
    MasterData(company);
    Documents(company);
    RegisterAnyagKartonQueries();
    ANYAGLAB lines;
    SecondTask other(company.StockDb(), lines);
    EXPECT_EQ(RunStockList(company, "LISTAKOD=702\nPARAM5=1\nPARAM1=1\nPARAM3=~~~~~~~~~~~~~~~~\n").status, 601);
    company.Settings("KARTONBIZOMANYOS=1\n");
    EXPECT_EQ(RunStockList(company, "LISTAKOD=702\nPARAM5=5\nPARAM1=3\nDATUM1=20090301\n").status, 601);
}

TEST(StockCardRun, ALockedMovementTableIsRefused) {
    StockCompany company;
    MasterData(company);
    RegisterAnyagKartonQueries();
    MOZGASNEM kinds;
    SecondTask other(company.StockDb(), kinds);
    EXPECT_EQ(RunStockList(company, "LISTAKOD=702\nPARAM5=2\nPARAM1=1\nPARAM3=~~~~~~~~~~~~~~~~\n").status, 601);
}

// The itemised card, its summary and the turnover list printed to PDF: pictures stock_card,
// stock_card_summary and stock_card_turnover (build/<type>/screenshots) to look at.
TEST(StockCardPdf, CardAndTurnoverPrint) {
    StockCompany company;
    MasterData(company);
    Documents(company);
    RegisterAnyagKartonQueries();
    PdfRun card = RunStockListToPdf(
        company, "LISTAKOD=702\nPARAM5=1\nPARAM1=1\nPARAM2=ABCD\nSORSZAM1=1\nSORSZAM2=99\n", "stock_card");
    ASSERT_EQ(card.status, 0);
    ASSERT_EQ(card.files, 1);
    for (const char* expected : {"[ABCD] Alma", "Bevétel összesen:", "Készlet összesen:", "6.400,00"})
        EXPECT_NE(card.text.find(expected), std::string::npos) << expected << "\n" << card.text;
    sys::RemoveDirTree(company.root + "pdf");
    PdfRun summary = RunStockListToPdf(
        company, "LISTAKOD=702\nPARAM5=2\nPARAM1=1\nPARAM3=~~~~~~~~~~~~~~~~\nSORSZAM1=1\nSORSZAM2=99\n",
        "stock_card_summary");
    ASSERT_EQ(summary.status, 0);
    // The head's captions stand apart, each over its own column.
    for (const char* expected : {"Karton kivonat", "Össz.bevétel ", "Össz.kiadás ", "Menny.egyenleg", "Átlagár"})
        EXPECT_NE(summary.text.find(expected), std::string::npos) << expected << "\n" << summary.text;
    sys::RemoveDirTree(company.root + "pdf");
    PdfRun turnover = RunStockListToPdf(
        company, "LISTAKOD=702\nPARAM5=5\nPARAM1=1\nPARAM3=~~~~~~~~~~~~~~~~\nSORSZAM1=1\nSORSZAM2=99\nDATUM1=20090301\n"
        "DATUM2=20090331\n",
        "stock_card_turnover");
    ASSERT_EQ(turnover.status, 0);
    for (const char* expected : {"Forgalom lista", "Őszibarack", "Hibás(!) cikkcsoport", "1.140,00"})
        EXPECT_NE(turnover.text.find(expected), std::string::npos) << expected << "\n" << turnover.text;
}

// A cancel while collecting or printing ends the run with 102, a row that cannot be stored with
// the store's status.
TEST(StockCardRun, FaultsEndTheRunWithTheirStatus) {
    StockCompany company;
    MasterData(company);
    Documents(company);
    const std::string card = "PARAM5=1\nPARAM1=1\nPARAM3=~~~~~~~~~~~~~~~~\nSORSZAM1=1\nSORSZAM2=99\n";
    const std::string partners = "PARAM5=3\nPARAM1=1\nPARAM3=~~~~~~~~~~~~~~~~\nSORSZAM1=1\nSORSZAM2=99\n";
    const std::string consignment = "PARAM5=5\nPARAM1=3\nDATUM1=20090301\nDATUM2=20090331\n";
    EXPECT_EQ(RunFaulty<TAnyagKartonTetelesQuery>(company, card, ListFault::CancelPrint), 102);
    EXPECT_EQ(RunFaulty<TAnyagKartonKivonatQuery>(company, card, ListFault::CancelPrint), 102);
    EXPECT_EQ(RunFaulty<TAnyagKartonNyilvQuery>(company, card, ListFault::CancelPrint), 102);
    const std::string turnover = "PARAM5=5\nPARAM1=1\nPARAM3=~~~~~~~~~~~~~~~~\nSORSZAM1=1\nSORSZAM2=99\nDATUM1=20090301\n";
    EXPECT_EQ(RunFaulty<TAnyagKartonForgalomQuery>(company, turnover, ListFault::CancelPrint), 102);
    for (auto [fault, status] : {std::pair{ListFault::CancelCollect, 102L}, std::pair{ListFault::CancelPrint, 102L},
                                 std::pair{ListFault::StoreFails, static_cast<long>(S_DBOPEN)},
                                 std::pair{ListFault::None, 0L}}) {
        EXPECT_EQ(RunFaulty<TAnyagKartonPrtKivonatQuery>(company, partners, fault), status);
        EXPECT_EQ(RunFaulty<TAnyagKartonBizomanyosQuery>(company, consignment, fault), status);
    }
}

TEST(ItemGroupTable, GroupsStayInNumberOrderAndUnknownOnesAreFaulty) {
    TCikkCsoport groups;
    groups.AddCsoport(5, "Öt");
    groups.AddCsoport(1, "Egy");
    groups.AddCsoport(3, "Három");
    groups.AddTotals(3, 1, 2, 3, 4);
    groups.AddTotals(3, 1, 0, 0, 0);
    groups.AddTotals(4, 0, 1, 0, 0);
    std::vector<long> numbers;
    for (const auto& g : groups.Groups()) numbers.push_back(g.number);
    EXPECT_EQ(numbers, (std::vector<long>{1, 3, 4, 5}));
    ASSERT_NE(groups.FindCsoport(4), nullptr);
    EXPECT_EQ(groups.FindCsoport(4)->name, "Hibás(!) cikkcsoport"_cp);
    EXPECT_EQ(groups.FindCsoport(3)->sums[0], 2);   // opening
    EXPECT_EQ(groups.FindCsoport(3)->sums[3], 4);   // value
}

}  // namespace
