// The printouts of one stock document run through the stock print window on a company whose
// documents were posted through the stock service: the queue of each case against its golden
// copy (tests/tervix/lists/golden/doc_<case>.que), and the statuses of the runs that print nothing.
#include <cstring>
#include <algorithm>
#include <functional>

#include "tests/unwritablefolder.h"
#include "listfixture.h"
#include "printwindow_test.h"
#include "platform/sys/literal.h"
#include "tervix/lists/anyagdoc.h"

using namespace listfix;

namespace {


// Warehouses 2 (FIFO, 2 decimals), 7 (3 decimals) and 40960; items of two groups, a two-unit
// item; movement types; collector codes, a ledger account and a partner.
void MasterData(StockCompany& c) {
    c.Stock(dbrec::anyag::RAKTAR, std::vector<raktar_rec>{Warehouse(2, "Központi raktár"_cp, 1),
                                                          Warehouse(7, "Alkatrész raktár"_cp, 5, 3),
                                                          Warehouse(40960, "Saját sorozat"_cp)});
    cikkcsoport_rec g1{}, g2{};
    g1.cikkcsoportkod = 1, g2.cikkcsoportkod = 2;
    Text(g1.nev, "Kötőelemek"_cp);
    Text(g2.nev, "Szerszámok"_cp);
    c.Stock(dbrec::anyag::CIKKCSOPORT, std::vector<cikkcsoport_rec>{g1, g2});
    // The one item with two units; szamlalo and nevezo tie them in the ratio 1 to 4. The product
    // cases put 10 of it on a line, so figures in the two units differ.
    arutorzs_rec two = Item("DOB", "Doboz csavar"_cp, 1, "karton");
    two.ketegyseges = 1;
    Text(two.mennyegyseg2, "db");
    two.szamlalo = 1;
    two.nevezo = 4;
    arutorzs_rec exempt = Item("KONYV", "Szakkönyv"_cp, 2, "db", -2);
    arutorzs_rec first = Item("CS-M6", "Csavar M6 horganyzott"_cp, 1);
    Text(first.itj, "7318");
    Text(first.idegennev, "Screw M6 zinc");
    // The article NINCS is left out, so a line that names it takes the path of an article without
    // a master record.
    c.Stock(dbrec::anyag::ARUTORZS, std::vector<arutorzs_rec>{first, Item("AL-6", "Alátét 6 mm"_cp, 1),
                                                              Item("FUR-6", "Fúrószár 6 mm"_cp, 2, "db", 5),
                                                              two, exempt});
    std::vector<mozgasnem_rec> kinds;
    for (auto [code, name] : std::vector<std::pair<int, const char*>>{
             {1, "Felhasználás"_cp}, {2, "Beszerzés"_cp}, {3, "Eladás"_cp}, {5, "Átértékelés"_cp}, {6, "Értékhelyesbítés"_cp}}) {
        mozgasnem_rec m{};
        m.mozgasnemkod = code;
        Text(m.nev, name);
        kinds.push_back(m);
    }
    c.Stock(dbrec::anyag::MOZGASNEM, kinds);
    std::vector<gyujtokod_rec> codes;
    // P001 and K02 also exist, under other names, as a partner and as a ledger account below. The
    // golden copies thus show from which table a name was taken.
    for (auto [code, name] : std::vector<std::pair<const char*, const char*>>{
             {"P001", "Vevő Bt."_cp}, {"K01", "Karbantartás"_cp}, {"K02", "Üzemeltetés"_cp}}) {
        gyujtokod_rec g{};
        Text(g.gyujtokod, code);
        Text(g.gyujtonev, name);
        codes.push_back(g);
    }
    c.Param(dbrec::param::GYUJTOKOD, codes);
    fkvszamla_rec account{};
    Text(account.fkvszamlaszam, "K02");
    Text(account.fkvszamlanev, "Anyagköltség"_cp);
    c.Param(dbrec::param::FKVSZAMLA, std::vector<fkvszamla_rec>{account});
    partner_rec p{};
    Text(p.partnerkod, "P001");
    Text(p.partnernev, "Vevő és Társa Bt."_cp);
    Text(p.iranyitoszam, "6720");
    Text(p.varos, "Szeged");
    Text(p.utca, "Kárász utca 5."_cp);
    c.Partner(dbrec::partner::PARTNER, std::vector<partner_rec>{p});
}

// Works on a copy of the header and returns it with its texts filled in. The partner is P001 of
// MasterData, so its name and address can be found.
anyagfej_rec Described(anyagfej_rec h) {
    Text(h.bizonylatszam, "B-2009/17");
    Text(h.szallitoszam, "SZ-0042");
    Text(h.szoveg, "Tavaszi beszerzés"_cp);
    Text(h.partner1, "P001");
    return h;
}

anyaglab_rec Coded(anyaglab_rec l, const char* code1, const char* code2) {
    Text(l.gyujtokod1, code1);
    Text(l.gyujtokod2, code2);
    return l;
}

// An issue line of 10 taken from two receipt lots of 6 and 4.
void FifoLots(StockCompany& c, int32_t warehouse, int32_t number, int32_t line) {
    // The issue records refer to a document line by warehouse, number and line, so the arguments
    // must match a posted line of CS-M6 whose quantity is the 10 that the lots of 6 and 4 add up
    // to. Both records are stored before Connect links them.
    listtest::WithDb<ListDb::Stock>(c.StockDb(), [&](StoreDb&) {
        for (auto [lot, quantity] : std::vector<std::pair<const char*, double>>{{"LOT-2009-01", 6}, {"LOT-2009-02", 4}}) {
            FIFOBE in;
            Text(in.rec.cikkszam, "CS-M6");
            Text(in.rec.azonosito, lot);
            ASSERT_EQ(in.NewObj(), 0);
            FIFOKI out;
            Text(out.rec.cikkszam, "CS-M6");
            out.rec.raktarkod = warehouse;
            out.rec.tetelszam = number;
            out.rec.tetelsorszam = line;
            out.rec.mennyiseg = quantity;
            ASSERT_EQ(out.NewObj(), 0);
            ASSERT_EQ(out.Connect(in, dbrec::anyag::S_FIFOBEFIFOKI), 0);
        }
    });
}

// One printout: the job and settings to run with, the function that posts the documents and the
// status expected. The name serves as test name and as golden file name, so it must consist of
// letters, digits or underscores and be unique over the three suites below, which share the doc_
// prefix.
struct DocCase {
    const char* name;
    const char* job;       // after LISTAKOD=710
    const char* settings;  // "ANYAGLST"
    std::function<void(StockCompany&)> data;
    int status;
};
void PrintTo(const DocCase& c, std::ostream* os) { *os << c.name; }

class DocumentPrintTest : public ::testing::TestWithParam<DocCase> {};

// Each case gets a fresh company, so the cases can all post number 17 without meeting each other's
// documents. Master data, documents, settings and queries are in place before the run. The queue
// is compared for status 0 alone, as the other expected statuses belong to runs that print
// nothing.
TEST_P(DocumentPrintTest, QueueAsGolden) {
    const DocCase& c = GetParam();
    StockCompany company;
    MasterData(company);
    c.data(company);
    company.Settings(c.settings);
    RegisterAnyagDokumentumQueries();
    ListRun run = RunStockList(company, std::string("LISTAKOD=710\n") + c.job);
    ASSERT_EQ(run.status, c.status);
    if (c.status == 0) ExpectGolden(run.queue, std::string("doc_") + c.name + ".que");
}

void receipt17(StockCompany& c) {
    Document d{Described(Head(2, 17, 2, true)),
               {Coded(Line("CS-M6", 100, 12.5), "K01", "K02"), Line("AL-6", 250, 3.2, 0, "SN-001"),
                Line("NINCS", 1, 99)}};
    ASSERT_EQ(c.Post(d), 0);
}
// Returns a function rather than posting at once, because the company is created later, when the
// case runs. The arguments are captured by value as they are gone by then. The lines carry two
// prices each, 12.5 and 19.9 on the first, so the golden copy shows which one was printed.
std::function<void(StockCompany&)> issue(int32_t warehouse, int mozgasnem) {
    return [=](StockCompany& c) {
        Document d{Described(Head(warehouse, 17, mozgasnem, false)),
                   {Line("CS-M6", 10, 12.5, 19.9), Line("FUR-6", 2, 850, 1290)}};
        ASSERT_EQ(c.Post(d), 0);
    };
}
// Quantity times price would give 0 and 2400 for these lines, the price alone 1200 for both, so
// the golden copy tells the two ways of taking the value apart.
void revaluation(StockCompany& c) {
    Document d{Head(2, 17, 5, true), {Line("CS-M6", 0, 1200), Line("AL-6", 2, 1200)}};
    ASSERT_EQ(c.Post(d), 0);
}
void fifoIssue(StockCompany& c) {
    Document d{Described(Head(2, 17, 1, false)), {Line("CS-M6", 10, 12.5), Line("AL-6", 3, 3.2, 0, "SN-7")}};
    ASSERT_EQ(c.Post(d), 0);
    FifoLots(c, 2, 17, 1);
}
// A header without lines: the vouchers and delivery notes still print it with status 0, while the
// label job ends with 103.
void lineless(StockCompany& c) { ASSERT_EQ(c.Post(Document{Described(Head(2, 17, 2, true)), {}}), 0); }
void ledger(StockCompany& c) {
    receipt17(c);
    c.LongParam(ListParamId(7, 0, 9), 1);
}
// The header's utobizszam holds CS-M6, whose secondary code is stored after posting. konyvmod is 1
// or 2 in the cases, the one difference between ProductFirstUnit and ProductSecondUnit.
std::function<void(StockCompany&)> product(unsigned char konyvmod) {
    return [=](StockCompany& c) {
        anyagfej_rec h = Described(Head(2, 17, 2, true));
        h.konyvmod = konyvmod;
        Text(h.utobizszam, "CS-M6");
        Document d{h, {Line("DOB", 10, 40), Line("CS-M6", 4, 12.5), Line("NINCS", 1, 5)}};
        ASSERT_EQ(c.Post(d), 0);
        c.Stock(dbrec::anyag::MASODCIKK, std::vector<masodcikk_rec>{[] {
                    masodcikk_rec m{};
                    Text(m.cikkszam, "CS-M6");
                    Text(m.vonalkod, "RAJZ-6-2009");
                    return m;
                }()});
    };
}

// PARAM1 is the warehouse, SORSZAM1 the document number and PARAM2 the kind of printout, 1 or 3
// here. Warehouse and number must be those the data function posted; NoSuchDocument asks for 18
// where 17 was posted and gets 103.
INSTANTIATE_TEST_SUITE_P(
    Vouchers, DocumentPrintTest,
    ::testing::Values(
        DocCase{"ReceiptCopies0", "PARAM1=2\nPARAM2=1\nPARAM3=0\nSORSZAM1=17\n", "", receipt17, 0},
        DocCase{"IssueCopies40SellingPrices", "PARAM1=2\nPARAM2=1\nPARAM3=40\nSORSZAM1=17\n", "", issue(2, 3), 0},
        DocCase{"IssueMovementPrices", "PARAM1=7\nPARAM2=1\nSORSZAM1=17\n", "", issue(7, 1), 0},
        DocCase{"StorageList1283", "PARAM1=2\nPARAM2=1\nPARAM4=1283\nSORSZAM1=17\n", "", receipt17, 0},
        DocCase{"IssueWith1283ShowsPrices", "PARAM1=7\nPARAM2=1\nPARAM4=1283\nSORSZAM1=17\n", "", issue(7, 1), 0},
        DocCase{"Movement5ValueInPrice", "PARAM1=2\nPARAM2=1\nSORSZAM1=17\n", "", revaluation, 0},
        DocCase{"PostingVoucherR2", "PARAM1=2\nPARAM2=3\nSORSZAM1=17\n", "", receipt17, 0},
        DocCase{"PostingVoucherOwnSeriesN", "PARAM1=40960\nPARAM2=3\nSORSZAM1=17\n", "", issue(40960, 3), 0},
        DocCase{"FifoLots", "PARAM1=2\nPARAM2=1\nSORSZAM1=17\n", "", fifoIssue, 0},
        DocCase{"FifoLotsSwitchedOff", "PARAM1=2\nPARAM2=1\nSORSZAM1=17\n", "BIZONYLATFIFOKIAZONOSITO=0\n", fifoIssue,
                0},
        DocCase{"HalfPage", "PARAM1=2\nPARAM2=1\nSORSZAM1=17\n", "BIZONYLATFELOLDALON=1\n", lineless, 0},
        DocCase{"LedgerLabels", "PARAM1=2\nPARAM2=1\nSORSZAM1=17\n", "", ledger, 0},
        DocCase{"SupplierItemNumbers", "PARAM1=2\nPARAM2=1\nSORSZAM1=17\n", "AZON2SZALLCIKK=1\n", receipt17, 0},
        DocCase{"VoucherWithoutLines", "PARAM1=2\nPARAM2=1\nSORSZAM1=17\n", "", lineless, 0},
        DocCase{"NoSuchDocument", "PARAM1=2\nPARAM2=1\nSORSZAM1=18\n", "", receipt17, 103},
        DocCase{"ProductFirstUnit", "PARAM1=2\nPARAM2=1\nSORSZAM1=17\n", "BIZONYLATSPEC=1\n", product(1), 0},
        DocCase{"ProductSecondUnit", "PARAM1=2\nPARAM2=1\nSORSZAM1=17\n", "BIZONYLATSPEC=1\n", product(2), 0},
        DocCase{"ProductWithoutLines", "PARAM1=2\nPARAM2=1\nSORSZAM1=17\n", "BIZONYLATSPEC=1\n", lineless, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- delivery notes ----

std::function<void(StockCompany&)> note(int mozgasnem, const char* currency = "") {
    // The capture copies the currency pointer and not its text, so callers must pass a string that
    // lives until the case has run, such as a literal. The default, an empty text, serves the
    // forint case.
    return [=](StockCompany& c) {
        anyagfej_rec h = Described(Head(2, 17, mozgasnem, false));
        Text(h.mnbkod, currency);
        Document d{h,
                   {Line("CS-M6", 10, 12.5, 19.99, "GY-1"), Line("KONYV", 1, 4200, 5990, "GY-2"),
                    Line("FUR-6", 3, 850.5, 1290.45), Line("NINCS", 2, 100, 150)}};
        ASSERT_EQ(c.Post(d), 0);
    };
}
// The three CS-M6 lines add up to 10 + 2.5 + 0.125 = 12.625, which needs a third decimal, and the
// AL-6 line between them shows whether the summary also joins lines that do not follow each other.
void sameItemThrice(StockCompany& c) {
    Document d{Described(Head(2, 17, 1, false)),
               {Line("CS-M6", 10, 12.5, 0, "GY-1"), Line("AL-6", 5, 3, 0, "GY-2"), Line("CS-M6", 2.5, 12.5),
                Line("CS-M6", 0.125, 12.5)}};
    ASSERT_EQ(c.Post(d), 0);
}
// 46 lines are one more than the 45 the case is named for. The articles alternate and the
// quantities run from 1 to 46, so each line can be told apart in the queue.
void longNote(StockCompany& c) {
    Document d{Described(Head(2, 17, 1, false)), {}};
    for (int i = 0; i < 46; ++i) d.lines.push_back(Line(i % 2 ? "AL-6" : "CS-M6", i + 1, 10));
    ASSERT_EQ(c.Post(d), 0);
}
// Selling prices of price forms 3 (a currency, no decimals given) and 4 (a currency and 3
// decimals) with the precision file beside the parameter database.
void priceForms(StockCompany& c) {
    note(3, "EUR")(c);
    std::vector<eladasiar_rec> prices;
    for (const char* code : {"CS-M6", "KONYV", "FUR-6"})
        for (int32_t form : {3, 4}) {
            eladasiar_rec p{};
            p.raktarkod = 2;
            Text(p.cikkszam, code);
            p.arforma = form;
            // Form 3 gets 3.70368 and form 4 gets 4.93824, so rounding shows: two decimals give
            // 3.70, three give 4.938.
            p.ar = 1.23456 * form;
            prices.push_back(p);
        }
    c.Stock(dbrec::anyag::ELADASIAR, prices);
    // PARAM4 of the job picks the form: form 4 finds 3 decimals and a currency here, form 3 a
    // currency alone. Entry 7 has decimals without a currency, and no case asks for it.
    listtest::WriteFile(c.root + "001/01/000/param_db.ini",
                        "[arforma_pontossag]\n4=3\n7=4\n[arforma_deviza]\n3=EUR\n4=EURO\n");
}

// PARAM2=2 asks for a delivery note, and PARAM4 holds a price form, 3 or 4, or the 1283 of the
// cases named without prices. In the last case number 17 does exist, but in warehouse 2 and not in
// 7, so the search has to use both.
INSTANTIATE_TEST_SUITE_P(
    DeliveryNotes, DocumentPrintTest,
    ::testing::Values(
        DocCase{"NoteMovementPrices", "PARAM1=2\nPARAM2=2\nPARAM3=40\nSORSZAM1=17\n", "SZALLITOMOZGASNEM=1\n", note(1), 0},
        DocCase{"NoteSellingPricesForint", "PARAM1=2\nPARAM2=2\nSORSZAM1=17\n", "", note(3), 0},
        DocCase{"NoteSellingPricesCurrency", "PARAM1=2\nPARAM2=2\nSORSZAM1=17\n", "", note(3, "EUR"), 0},
        DocCase{"NoteWithoutPrices1283", "PARAM1=2\nPARAM2=2\nPARAM4=1283\nPARAM3=0\nSORSZAM1=17\n", "", note(1), 0},
        DocCase{"NoteOldForm", "PARAM1=2\nPARAM2=2\nSORSZAM1=17\n", "SZALLITOFORMA=0\nSZALLITOAZONOSITO=Gyári szám:\n"_cp,
                note(1), 0},
        DocCase{"NoteOldFormWithoutPrices", "PARAM1=2\nPARAM2=2\nPARAM4=1283\nSORSZAM1=17\n", "SZALLITOFORMA=0\n", note(1),
                0},
        DocCase{"NoteGrossUnitPrice", "PARAM1=2\nPARAM2=2\nSORSZAM1=17\n", "SZALLITOEGYSEGAR=1\n", note(3), 0},
        DocCase{"NoteSummaryAndIdentifiers", "PARAM1=2\nPARAM2=2\nSORSZAM1=17\n",
                "SZALLITOOSSZESITO=1\nSZALLITOAZONOSITO=Gyári szám:\n"_cp, sameItemThrice, 0},
        DocCase{"NoteNoPaddingAfterLine45", "PARAM1=2\nPARAM2=2\nSORSZAM1=17\n", "", longNote, 0},
        DocCase{"NotePriceFormPrecision", "PARAM1=2\nPARAM2=2\nPARAM4=4\nSORSZAM1=17\n", "", priceForms, 0},
        DocCase{"NoteCurrencyWithoutPrecisionKeeps2", "PARAM1=2\nPARAM2=2\nPARAM4=3\nSORSZAM1=17\n", "", priceForms, 0},
        DocCase{"NoteWithoutLines", "PARAM1=2\nPARAM2=2\nSORSZAM1=17\n", "", lineless, 0},
        DocCase{"NoteNoSuchDocument", "PARAM1=7\nPARAM2=2\nSORSZAM1=17\n", "", lineless, 103}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- labels ----

std::function<void(StockCompany&)> labels(std::vector<std::pair<const char*, double>> lines) {
    return [=](StockCompany& c) {
        Document d{Described(Head(2, 17, 2, true)), {}};
        for (auto [code, q] : lines) d.lines.push_back(Line(code, q, 1));
        ASSERT_EQ(c.Post(d), 0);
    };
}

// PARAM5 turns the delivery note job into a label job. Three labels make a row: 7 take rows of 3,
// 3 and 1, while 2 of one article and 1 of another share a full row. A document without lines
// gives 103 here.
INSTANTIATE_TEST_SUITE_P(
    Labels, DocumentPrintTest,
    ::testing::Values(
        DocCase{"Labels7", "PARAM1=2\nPARAM2=2\nPARAM5=2\nSORSZAM1=17\n", "", labels({{"CS-M6", 7}}), 0},
        DocCase{"Labels2And1FillARow", "PARAM1=2\nPARAM2=2\nPARAM5=5\nSORSZAM1=17\n", "",
                labels({{"CS-M6", 2}, {"FUR-6", 1}}), 0},
        DocCase{"Labels2Point4ZeroAndNegative", "PARAM1=2\nPARAM2=2\nPARAM5=6\nSORSZAM1=17\n", "",
                labels({{"CS-M6", 2.4}, {"AL-6", 0}, {"FUR-6", -3}}), 0},
        DocCase{"Labels28NextSheet", "PARAM1=2\nPARAM2=2\nPARAM5=2\nSORSZAM1=17\n", "", labels({{"AL-6", 28}}), 0},
        DocCase{"LabelsMissingArticle", "PARAM1=2\nPARAM2=2\nPARAM5=2\nSORSZAM1=17\n", "",
                labels({{"NINCS", 2}, {"CS-M6", 1}}), 0},
        DocCase{"LabelsWithoutLines", "PARAM1=2\nPARAM2=2\nPARAM5=2\nSORSZAM1=17\n", "", lineless, 103}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// ---- the text export ----

// Document 123 of warehouse 7 dated 2009-03-05: an identifier to shorten, a quantity of 12.5, a
// zero quantity, an article without a secondary code and a missing article.
void ExportData(StockCompany& c) {
    c.Stock(dbrec::anyag::RAKTAR, std::vector<raktar_rec>{Warehouse(7, "Alkatrész raktár"_cp)});
    c.Stock(dbrec::anyag::ARUTORZS,
            std::vector<arutorzs_rec>{Item("CS-M6", "Csavar M6 horganyzott"_cp, 1), Item("AL-6", "Alátét 6 mm"_cp, 1)});
    masodcikk_rec m{};
    Text(m.cikkszam, "CS-M6");
    Text(m.vonalkod, "5991234567890");
    c.Stock(dbrec::anyag::MASODCIKK, std::vector<masodcikk_rec>{m});
    raktartorzs_rec s{};
    s.raktarkod = 7;
    Text(s.cikkszam, "CS-M6");
    // Differs from the line's price of 10, so the case with 1280 shows whether the book price was
    // taken.
    s.nyilvar = 12.34;
    c.Stock(dbrec::anyag::RAKTARTORZS, std::vector<raktartorzs_rec>{s});
    Document d{Head(7, 123, 2, true, 20090305),
               {Line("CS-M6", 12.5, 10, 0, "AB-CD-RUV12345678"), Line("AL-6", 0, 3, 0, "X1"), Line("NINCS", 2, 1, 0, "")}};
    ASSERT_EQ(c.Post(d), 0);
}

struct ExportCase {
    const char* name;
    const char* param4;
};
void PrintTo(const ExportCase& c, std::ostream* os) { *os << c.name; }

class DocumentExportTest : public ::testing::TestWithParam<ExportCase> {};

TEST_P(DocumentExportTest, FileAsGolden) {
    StockCompany company;
    ExportData(company);
    sys::ForceDirectories(company.root + "TEXT");
    RegisterAnyagDokumentumQueries();
    ListRun run = RunStockList(company, std::string("LISTAKOD=710\nPARAM1=7\nPARAM2=4\nSORSZAM1=123\nPARAM4=") +
                                            GetParam().param4 + "\n", 2);
    ASSERT_EQ(run.status, 0);
    const std::string file = ReadFileText(company.root + "TEXT/BIZEXP.TXT");
    ExpectGolden(file, std::string("bizexp_") + GetParam().name + ".txt");
    // 14 tabs in the header row, 15 in every data row, CR LF line ends.
    size_t start = 0, rows = 0;
    // Each step looks for the next CR LF and moves start behind it. After the loop start must
    // equal the file size, otherwise text follows the last line end.
    for (size_t end; (end = file.find("\r\n", start)) != std::string::npos; start = end + 2, ++rows) {
        const std::string row = file.substr(start, end - start);
        EXPECT_EQ(std::count(row.begin(), row.end(), '\t'), rows == 0 ? 14 : 15) << row;
        EXPECT_EQ(row.find('\n'), std::string::npos);
    }
    // The header row and one row for each of the three posted lines, the missing article included.
    EXPECT_EQ(rows, 4u);
    EXPECT_EQ(start, file.size());
}

INSTANTIATE_TEST_SUITE_P(Cases, DocumentExportTest,
                         ::testing::Values(ExportCase{"NoPriceForm", "0"}, ExportCase{"NoPrices1283", "1283"},
                                           ExportCase{"BookPrice1280", "1280"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DocumentExportFailureTest, AFileThatCannotBeWrittenGives110AndKeepsTheEarlierOne) {
    StockCompany company;
    ExportData(company);
    // Stands for an earlier export and has to be written before the folder is locked.
    listtest::WriteFile(company.root + "TEXT/BIZEXP.TXT", "earlier export\r\n");
    // Nothing can be made in the export's folder (not even by root).
    testfs::UnwritableFolder locked(sys::ToOsPath(company.root + "TEXT"));
    if (!locked.holds()) GTEST_SKIP() << "the folder cannot be made unwritable here";
    RegisterAnyagDokumentumQueries();
    ListRun run = RunStockList(company, "LISTAKOD=710\nPARAM1=7\nPARAM2=4\nSORSZAM1=123\n", 2);
    EXPECT_EQ(run.status, 110);
    EXPECT_EQ(ReadFileText(company.root + "TEXT/BIZEXP.TXT"), "earlier export\r\n");
}

TEST(DocumentExportFailureTest, NoSuchDocumentGives103AndKeepsTheEarlierFile) {
    StockCompany company;
    ExportData(company);
    listtest::WriteFile(company.root + "TEXT/BIZEXP.TXT", "earlier export\r\n");
    RegisterAnyagDokumentumQueries();
    ListRun run = RunStockList(company, "LISTAKOD=710\nPARAM1=7\nPARAM2=4\nSORSZAM1=124\n", 2);
    EXPECT_EQ(run.status, 103);
    EXPECT_EQ(ReadFileText(company.root + "TEXT/BIZEXP.TXT"), "earlier export\r\n");
}

TEST(DocumentExportLinelessTest, ADocumentWithoutLinesWritesTheHeaderRowAlone) {
    StockCompany company;
    ExportData(company);
    ASSERT_EQ(company.Post(Document{Head(7, 124, 2, true, 20090306), {}}), 0);
    sys::ForceDirectories(company.root + "TEXT");
    RegisterAnyagDokumentumQueries();
    ListRun run = RunStockList(company, "LISTAKOD=710\nPARAM1=7\nPARAM2=4\nSORSZAM1=124\n", 2);
    ASSERT_EQ(run.status, 0);
    const std::string file = ReadFileText(company.root + "TEXT/BIZEXP.TXT");
    // The first line end sits in the last two bytes, so the file is a single row.
    ASSERT_EQ(file.find("\r\n"), file.size() - 2) << file;
    EXPECT_EQ(file.rfind("bizazon\t", 0), 0u);
}

TEST(DocumentExportFieldTest, IdentifierAndSecondaryCodeTexts) {
    // Hyphens go first, which leaves 15 characters; of these RUV in the middle is dropped, so the
    // first four and the last eight remain. A short text just loses its hyphens.
    const char id[21] = "AB-CD-RUV12345678";
    EXPECT_EQ(ExportIdentifier(id, sizeof id), "ABCD12345678");
    const char shortId[21] = "AB-C";
    EXPECT_EQ(ExportIdentifier(shortId, sizeof shortId), "ABC");
    const char empty[21] = "";
    EXPECT_EQ(ExportIdentifier(empty, sizeof empty), "");
    const char code[20] = "5991234567890";
    EXPECT_EQ(ExportSecondaryCode(code, sizeof code), "1234567890");
    // The first three characters are dropped and at most 13 of the rest are kept: 19 characters
    // leave 16, of which the last three are cut.
    const char longCode[20] = "ABC1234567890123456";
    EXPECT_EQ(ExportSecondaryCode(longCode, sizeof longCode), "1234567890123");
    EXPECT_EQ(ExportSecondaryCode(empty, sizeof code), "");
}

}  // namespace

#include <QTimer>

#include "pageout/abortwin.h"
#include "pageout/printinfo.h"
#include "pageout/prnout.h"

namespace {

// A cancel pressed while a line of a million labels is being placed stops the placing.
TEST(LabelCancelTest, ACancelWhilePlacingStopsWith102) {
    listtest::EnsureApplication();
    StockCompany company;
    MasterData(company);
    // All the labels come from one line, so the cancel has to take effect in the middle of a line
    // and not between two.
    ASSERT_EQ(company.Post(Document{Described(Head(2, 17, 2, true)), {Line("CS-M6", 1000000, 1)}}), 0);
    QueueJob job(company.root, "LISTAKOD=710\nPARAM1=2\nPARAM2=2\nPARAM5=2\nSORSZAM1=17\n");
    TAbortWindow abort(nullptr, "Lista", "", "", "", "", ptQueueOnly, 1);
    long status = -1;
    {
        // The printer object and the query live in this block, so they are gone before the queue
        // is read; abort is declared outside, as the query and the timer both use it.
        TPrnOut out(job.info.get());
        TAnyagCimkeQuery q(nullptr, &abort, company.root.c_str(), "JOB", &out);
        listtest::Aim(q, company.root, 1, 7, 0);
        // The timer fires when Qt events are handled, so the cancel arrives in time only if
        // MakeQuery handles them while it places labels.
        QTimer::singleShot(300, [&abort] { abort.HandleButtonStop(); });
        status = q.MakeQuery();
        out.End();
    }
    EXPECT_EQ(status, 102);
    // Far fewer than the 333 334 rows of the whole line were printed.
    const std::string queue = ReadFileText(job.queue);
    // A row shows in the queue as a line that starts with "4,". At three labels a row a million
    // take 333 334 rows, so fewer than 300 000 prove that the cancel cut the work short, and more
    // than none that placing had begun.
    size_t rows = 0;
    for (size_t at = 0; (at = queue.find("\r\n4,", at)) != std::string::npos; ++at) ++rows;
    EXPECT_GT(rows, 0u);
    EXPECT_LT(rows, 300000u);
}

}  // namespace
