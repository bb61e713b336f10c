// The retail sales journal (list kind 720) and the daily sales of a cash register (list kind 722)
// run through the stock print window, each case a list with its parameters and settings against
// its golden queue (golden/kisker_<case>.que); the journal to PDF; the document number and register
// text rules; the ways a run fails.
#include <string>

#include "faultyquery.h"
#include "listfixture.h"
#include "platform/sys/literal.h"
#include "printwindow_test.h"
#include "tervix/lists/anyagkisker.h"

using namespace listfix;

namespace {

namespace a = dbrec::anyag;

anyagfej_rec Sale(int32_t warehouse, int32_t number, const char* documentNumber, const char* text,
                  int32_t datum = 20240315, int32_t mozgasnem = 3) {
    anyagfej_rec h = Head(warehouse, number, mozgasnem, mozgasnem != 3, datum);
    Text(h.bizonylatszam, documentNumber);
    Text(h.szoveg, text);
    Text(h.partner1, "P001");
    Text(h.partner2, "P002");
    return h;
}

// A sold line: net selling price and the booked line value.
anyaglab_rec Sold(const char* code, double quantity, double price, double value, const char* collector = "") {
    anyaglab_rec l = Line(code, quantity, price * 0.6, price);
    l.eladasiardev = value;
    Text(l.gyujtokod1, collector);
    return l;
}

// Warehouse 1 "Bolt" on 15 and 16 March 2024: retail sales 1 (K1 and K2 through register
// PENZTAR01), 5 (booked without value, register KASSZA7 of seven characters), 6 (the 16th, an
// item without goods record), 7 (only K2, its register in small letters), 8 (a register named
// with a dash); sales whose number ends in three digits (2) or has no slash (3) and a receipt
// numbered as a sale (4), none of them retail. Warehouse 2 keeps currency in whole units; the
// warehouse journal (40960, whose own record no list reads) holds one retail sale in euros.
void SeedRetail(StockCompany& c) {
    c.Stock(a::RAKTAR, std::vector<raktar_rec>{Warehouse(1, "Bolt", 5, 2), [] {
                                                   raktar_rec w = Warehouse(2, "Devizás bolt"_cp, 5, 0);
                                                   w.devizas = 1;
                                                   return w;
                                               }(),
                                               Warehouse(40960, "Napló"_cp, 5, 3)});
    c.Stock(a::ARUTORZS, std::vector<arutorzs_rec>{Item("K1", "Kenyér 1 kg"_cp), Item("K2", "Tej 2,8%", 0, "l", 18)});
    c.Stock(a::RAKTARTORZS, std::vector<raktartorzs_rec>{StockItem(1, "K1", 600), StockItem(1, "K2", 300),
                                                         StockItem(1, "X1", 60), StockItem(40960, "K1", 600)});
    gyujtokod_rec buyer{};
    Text(buyer.gyujtokod, "P001");
    Text(buyer.gyujtonev, "Vevő Kft."_cp);
    c.Param(dbrec::param::GYUJTOKOD, std::vector<gyujtokod_rec>{buyer});
    std::vector<Document> docs{
        {Sale(1, 1, "PT01/0001", "PENZTAR01-240315"), {Sold("K1", 2, 1000, 2540, "GY1"), Sold("K2", 1, 500, 590)}},
        {Sale(1, 2, "PT01/001", "PENZTAR01-240315"), {Sold("K1", 1, 1000, 1270)}},
        {Sale(1, 3, "PT010001", "PENZTAR01-240315"), {Sold("K1", 1, 1000, 1270)}},
        {Sale(1, 4, "PT01/0002", "PENZTAR01-240315", 20240315, 2), {Line("K1", 50, 600)}},
        {Sale(1, 5, "PT02/0003", "kassza7-240315"), {Sold("K1", 1, 1000, 1270)}},
        {Sale(1, 6, "PT01/0004", "PENZTAR01-240316", 20240316), {Sold("X1", 3, 100, 300.126)}},
        {Sale(1, 7, "PT01/0005", "penztar01-240315"), {Sold("K2", 4, 500, 2360)}},
        {Sale(1, 8, "PT03/0006", " BOLT-A-240315 "), {Sold("K1", 0.5, 1000, 635)}},
        {Sale(40960, 1, "PT09/0001", "DEV01-240315"), {Sold("K1", 3, 4, 15.24)}},
    };
    docs[4].head.konyvmod = 2;
    Text(docs[0].head.utobizszam, "SZ-2024/17");
    Text(docs[8].head.mnbkod, "EUR");
    docs[8].head.arfolyam = 392.5;
    for (const Document& d : docs) ASSERT_EQ(c.Post(d), 0) << d.head.tetelszam;
}

struct RetailCase {
    const char* name;
    const char* job;       // after MODUL=7 and the company (the first line of a key holds)
    const char* settings;  // "ANYAGLST"
    int status;
};
void PrintTo(const RetailCase& c, std::ostream* os) { *os << c.name; }

class RetailListTest : public ::testing::TestWithParam<RetailCase> {
protected:
    static void SetUpTestSuite() {
        company_ = new StockCompany;
        SeedRetail(*company_);
    }
    static void TearDownTestSuite() {
        delete company_;
        company_ = nullptr;
    }
    static StockCompany* company_;
};
StockCompany* RetailListTest::company_ = nullptr;

TEST_P(RetailListTest, QueueAsGolden) {
    const RetailCase& c = GetParam();
    company_->Settings(c.settings);
    RegisterAnyagKiskerQueries();
    ListRun run = RunStockList(*company_, c.job);
    ASSERT_EQ(run.status, c.status) << run.queue;
    if (c.status == 0) ExpectGolden(run.queue, std::string("kisker_") + c.name + ".que");
}

INSTANTIATE_TEST_SUITE_P(
    Lists, RetailListTest,
    ::testing::Values(
        // Journal: documents 1, 5, 6, 7 and 8 with sum lines; 5 with zero amounts adding nothing;
        // 6 without goods record: no name, the price without VAT, its value rounded into the sums.
        RetailCase{"Journal", "LISTAKOD=720\nPARAM1=1\nSORSZAM1=1\nSORSZAM2=20\n", "", 0},
        RetailCase{"JournalWithoutItemTotals", "LISTAKOD=720\nPARAM1=1\nSORSZAM1=1\nSORSZAM2=20\n",
                   "TETELOSSZESITES=0\n", 0},
        // PARAM3 empty takes PARAM2: only the K1 lines; document 7 (K2 only) is left out.
        RetailCase{"JournalOneItem", "LISTAKOD=720\nPARAM1=1\nSORSZAM1=1\nSORSZAM2=20\nPARAM2=K1\n", "", 0},
        RetailCase{"JournalFollowUpAndPartnerName", "LISTAKOD=720\nPARAM1=1\nSORSZAM1=1\nSORSZAM2=1\nPARAM7=K*\n",
                   "NAPLOUTOBIZONYLAT=1\nNAPLOPARTNERNEV=1\n", 0},
        // The warehouse journal: " / Raktár napló*", warehouse 2's currency columns and decimals.
        RetailCase{"WarehouseJournal", "LISTAKOD=720\nPARAM1=40960\nPARAM8=2\nSORSZAM1=1\nSORSZAM2=9\n", "", 0},
        RetailCase{"JournalEmptyRange", "LISTAKOD=720\nPARAM1=1\nSORSZAM1=50\nSORSZAM2=60\n", "", 103},
        // Daily: register identifiers of nine and seven characters, small letters, a dash in the
        // identifier; the day as YYMMDD.
        RetailCase{"DailyNineCharacters", "LISTAKOD=722\nPARAM1=1\nDATUM1=20240315\nPARAM9=Penztar01\n", "", 0},
        RetailCase{"DailySevenCharacters", "LISTAKOD=722\nPARAM1=1\nDATUM1=20240315\nPARAM9=KASSZA7\n", "", 0},
        RetailCase{"DailyDashInRegister", "LISTAKOD=722\nPARAM1=1\nDATUM1=20240315\nPARAM9=bolt-a\n", "", 0},
        RetailCase{"DailyNextDay", "LISTAKOD=722\nPARAM1=1\nDATUM1=20240316\nPARAM9=PENZTAR01\n", "", 0},
        RetailCase{"DailyNoDocuments", "LISTAKOD=722\nPARAM1=1\nDATUM1=20240401\nPARAM9=PENZTAR01\n", "", 103}),
    [](const auto& info) { return std::string(info.param.name); });

// The retail journal in the PDF: the documents with their lines, sums and the grand total.
TEST(RetailListPdf, Journal) {
    StockCompany company;
    SeedRetail(company);
    RegisterAnyagKiskerQueries();
    PdfRun run = RunStockListToPdf(company, "LISTAKOD=720\nPARAM1=1\nSORSZAM1=1\nSORSZAM2=20\n", "retail_journal");
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.files, 1);
    for (const char* expected : {"Kiskereskedelmi készpénzes értékesítés", "Tételérték", "PT01/0001", "Kenyér 1 kg",
                                 "1.270,00", "2.540,00", "[3,00]", "3.130,00", "Összesen:", "6.425,13"})
        EXPECT_NE(run.text.find(expected), std::string::npos) << expected << "\n" << run.text;
}

TEST(RetailDocumentNumber, EndsInSlashAndFourDigits) {
    struct Case {
        const char* number;
        bool retail;
    };
    for (Case c : {Case{"PT01/0001", true}, Case{"/2024", true}, Case{"A/12/0007", true}, Case{"PT01/001", false},
                   Case{"PT010001", false}, Case{"PT01/00a1", false}, Case{"PT01/0001 ", false}, Case{"2024", false},
                   Case{"", false}})
        EXPECT_EQ(TAnyagKiskerTetelesQuery::RetailNumber(c.number), c.retail) << c.number;
}

TEST(RetailRegisterDay, SplitAtTheLastDash) {
    struct Case {
        const char* text;
        bool read;
        const char* reg;
        long day;
    };
    for (Case c : {Case{"PENZTAR01-240315", true, "PENZTAR01", 240315}, Case{"KASSZA7-240315", true, "KASSZA7", 240315},
                   Case{"BOLT-A-240315", true, "BOLT-A", 240315}, Case{"  R1 -240315  ", true, "R1", 240315},
                   Case{"PENZTARGEP12-000101", true, "PENZTARGEP12", 101}, Case{"R1-24031", false, "", 0},
                   Case{"R1-2403156", false, "", 0}, Case{"R1-24031x", false, "", 0}, Case{"-240315", false, "", 0},
                   Case{"R1 240315", false, "", 0}, Case{"", false, "", 0}}) {
        std::string reg;
        long day = 0;
        EXPECT_EQ(TAnyagKiskerNapiQuery::ReadRegisterDay(c.text, reg, day), c.read) << c.text;
        if (c.read) {
            EXPECT_EQ(reg, c.reg) << c.text;
            EXPECT_EQ(day, c.day) << c.text;
        }
    }
}

// A refused lock (601, nothing printed) and a stop (102 with the total line).
struct RetailFault {
    const char* name;
    bool daily;
    int held;  // the record type a second task holds
    ListFault fault;
    long status;
};
void PrintTo(const RetailFault& c, std::ostream* os) { *os << c.name; }

class RetailFaultTest : public ::testing::TestWithParam<RetailFault> {};

TEST_P(RetailFaultTest, StatusAndPrintout) {
    const RetailFault& c = GetParam();
    StockCompany company;
    SeedRetail(company);
    const std::string job = c.daily ? "PARAM1=1\nDATUM1=20240315\nPARAM9=PENZTAR01\n" : "PARAM1=1\nSORSZAM1=1\nSORSZAM2=20\n";
    FaultyRun run = c.daily ? RunFaultyHolding<TAnyagKiskerNapiQuery>(company, job, c.fault, c.held)
                            : RunFaultyHolding<TAnyagKiskerTetelesQuery>(company, job, c.fault, c.held);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.body.find("PT01/0001"), std::string::npos) << run.body;
    EXPECT_EQ(run.body.find("Összesen:"_cp) != std::string::npos, c.status == 102) << run.body;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RetailFaultTest,
    ::testing::Values(RetailFault{"JournalWarehouseLocked", false, a::RAKTAR, ListFault::None, 601},
                      RetailFault{"JournalHeadsLocked", false, a::ANYAGFEJ, ListFault::None, 601},
                      RetailFault{"DailyLinesLocked", true, a::ANYAGLAB, ListFault::None, 601},
                      RetailFault{"DailyGoodsLocked", true, a::ARUTORZS, ListFault::None, 601},
                      RetailFault{"JournalStopped", false, 0, ListFault::CancelPrint, 102},
                      RetailFault{"DailyStopped", true, 0, ListFault::CancelPrint, 102}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
