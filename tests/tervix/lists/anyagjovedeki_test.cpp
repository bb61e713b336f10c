// The excise registers run through the stock print window on a company whose documents were
// posted through the stock service (golden/jovedeki_<case>.que, the clock fixed), the tax-number
// and member-state tables, and the statuses of runs that print nothing or are refused.
#include <string>

#include "faultyquery.h"
#include "listfixture.h"
#include "optbase/optset.h"
#include "platform/sys/literal.h"
#include "tervix/lists/anyagjovedeki.h"

using namespace listfix;

namespace {

// Serves as the list clock of the golden and PDF runs, so a time a list takes from that clock is
// the same on every run. Changing a field here means renewing the golden copies that show it.
ListClockTime FixedClock() {
    ListClockTime t;
    t.year = 2009, t.month = 3, t.day = 31, t.hour = 14, t.minute = 5, t.second = 9, t.millisecond = 42;
    return t;
}

// The direction goes through signed char because irany is an unsigned byte: 1 stays 1 and -1 is
// stored as 255. Code that reads irany back has to turn it into a signed value again to see the
// issue direction.
mozgasnem_rec Kind(int32_t number, const char* name, int direction) {
    mozgasnem_rec k{};
    k.mozgasnemkod = number;
    k.mozgastipuskod = 1;
    Text(k.nev, name);
    k.irany = static_cast<unsigned char>(static_cast<signed char>(direction));
    return k;
}

// The licence extension has no field of its own here: it goes into the filler bytes from offset
// 83, at most six characters and without a terminator. The record starts zeroed, so a shorter
// extension is followed by zeros and the empty default copies nothing.
partner_rec Partner(const char* code, const char* name, const char* tax, const char* licence = "",
                    const char* extension = "") {
    partner_rec p{};
    Text(p.partnerkod, code);
    Text(p.partnernev, name);
    Text(p.adoszam, tax);
    Text(p.jovedekiengedely, licence);
    Text(p.iranyitoszam, "1010");
    Text(p.varos, "Wien");
    Text(p.utca, "Ring 1.");
    std::memcpy(p.toltelek + 83, extension, strnlen(extension, 6));
    return p;
}

arujellemzo_rec Feature(const char* item, int32_t code, const char* value) {
    arujellemzo_rec f{};
    Text(f.cikkszam, item);
    f.jellemzokod = code;
    Text(f.jellemzoertek, value);
    return f;
}

// The eko argument fills szallitoszam and invoice fills bizonylatszam; documents 3, 20 and 21 give
// both the same text on purpose. The booking mode comes last and defaults to 1, so only documents
// 11 and 12, which pass 2 and 3, have to spell out the empty texts before it.
anyagfej_rec Doc(int32_t warehouse, int32_t number, int32_t kind, bool receipt, int32_t datum, const char* partner,
                 const char* currency = "", const char* invoice = "", const char* eko = "", const char* text = "",
                 unsigned char konyvmod = 1) {
    anyagfej_rec h = Head(warehouse, number, kind, receipt, datum);
    h.konyvmod = konyvmod;
    Text(h.partner1, partner);
    Text(h.mnbkod, currency);
    Text(h.bizonylatszam, invoice);
    Text(h.szallitoszam, eko);
    Text(h.szoveg, text);
    Text(h.utobizszam, "UB-1");
    return h;
}

// Loads the master tables first and posts the documents afterwards, as posting runs through the
// stock service against those tables. The quantities and dates below feed every golden copy and
// the texts expected in the PDFs, so a new or changed document can shift several registers at
// once.
void ExciseCompany(StockCompany& c) {
    c.Stock(dbrec::anyag::RAKTAR,
            std::vector<raktar_rec>{Warehouse(1, "Jövedéki raktár Központ"_cp), Warehouse(2, "Bolt", 5, 1)});
    c.Stock(dbrec::anyag::MOZGASNEM,
            std::vector<mozgasnem_rec>{Kind(1, "Kisker", -1), Kind(2, "Beszerzés"_cp, 1), Kind(3, "Eladás"_cp, -1),
                                       Kind(5, "Import beszerzés"_cp, 1), Kind(7, "Visszáru"_cp, 1)});
    arutorzs_rec bor = Item("BOR", "Tokaji bor", 1, "l"), sor = Item("SOR", "Világos sör"_cp, 1, "l");
    arutorzs_rec viz = Item("VIZ", "Ásványvíz"_cp, 1, "l");
    // Wine and beer are the excise items. VIZ keeps the value Item gave it, which makes it the
    // ordinary article in document 3, next to wine, and in document 13, alone.
    bor.specialis = sor.specialis = 2;
    Text(bor.itj, "22042110");
    Text(sor.itj, "22030001");
    c.Stock(dbrec::anyag::ARUTORZS, std::vector<arutorzs_rec>{bor, sor, viz});
    c.Stock(dbrec::anyag::ARUJELLEMZO,
            std::vector<arujellemzo_rec>{Feature("BOR", 4, "0,7"), Feature("BOR", 6, "40"), Feature("BOR", 5, "B1"),
                                         Feature("SOR", 4, "0,5")});
    // Only BOR gets a warehouse record and a tariff name. SOR has just the itj number of its
    // article record, so the registers also meet an item with neither.
    raktartorzs_rec r{};
    r.raktarkod = 1;
    Text(r.cikkszam, "BOR");
    Text(r.vamtarifakod, "22042110");
    c.Stock(dbrec::anyag::RAKTARTORZS, std::vector<raktartorzs_rec>{r});
    vamtarifa_rec v{};
    Text(v.vamtarifakod, "22042110");
    Text(v.vamtarifanev, "Bor friss szőlőből, legfeljebb 2 l"_cp);
    c.Stock(dbrec::anyag::VAMTARIFA, std::vector<vamtarifa_rec>{v});
    // The tax numbers cover the forms the registers must tell apart: Hungarian without a prefix
    // and with HU, member states, HR and a country outside the EU. Only the two Austrian partners
    // have a licence, and the second licence is two characters shorter than the first.
    c.Partner(dbrec::partner::PARTNER,
              std::vector<partner_rec>{
                  Partner("HAZAI", "Hazai Kft.", "12345678-1-23"),
                  Partner("OSZTR", "Wiener GmbH", "ATU12345678", "AT0000000000015", "EXT001"),
                  Partner("OSZTR2", "Grazer KG", "ATU87654321", "AT00000000013", "EXT002"),
                  Partner("NEMET", "Berliner AG", "DE123456789"), Partner("HUEU", "Magyar EU Kft.", "HU12345678"),
                  Partner("HORV", "Zagreb d.o.o.", "HR12345678901"), Partner("ORSZ", "Moszkva OOO", "RU7701234567")});
    // ASSERT_EQ needs a function returning void and on failure leaves only this lambda. The
    // remaining documents are still posted and the calling test goes on, so the first reported
    // tetelszam is the one to look at.
    auto post = [&](const anyagfej_rec& h, std::vector<anyaglab_rec> lines) {
        ASSERT_EQ(c.Post(Document{h, std::move(lines)}), 0) << h.tetelszam;
    };
    // Documents 1 and 2 are the February movements of wine in warehouse 1: 10 received less 4
    // issued leave the 6 that a March list opens with.
    post(Doc(1, 1, 2, true, 20090201, "HAZAI"), {Line("BOR", 10, 100)});
    post(Doc(1, 2, 3, false, 20090210, "HAZAI"), {Line("BOR", 4, 100, 150)});
    post(Doc(1, 3, 5, true, 20090305, "OSZTR", "EUR", "A1", "A1"), {Line("BOR", 10, 100), Line("VIZ", 3, 10)});
    post(Doc(1, 4, 1, false, 20090305, "", "", "A1"), {Line("BOR", 4, 100, 150)});
    post(Doc(1, 5, 5, true, 20090306, "ORSZ", "USD", "I-5", "VK-55", "Belépés/Forgalmazás"_cp),
         {Line("SOR", 5, 50)});
    post(Doc(1, 6, 5, true, 20090307, "HAZAI"), {Line("BOR", 5, 100)});
    post(Doc(1, 7, 3, false, 20090308, "HAZAI"), {Line("BOR", 2, 100, 150)});
    post(Doc(1, 8, 3, false, 20090309, "NEMET", "EUR"), {Line("BOR", 1, 100, 150)});
    post(Doc(1, 9, 3, false, 20090310, "ORSZ", "USD"), {Line("BOR", 1, 100, 150)});
    post(Doc(1, 10, 7, true, 20090311, "HAZAI"), {Line("BOR", 1, 100)});
    // Booking mode 2 with a quantity of 100, far above the others, so it shows at once in a
    // balance whether this document was counted. Document 12 does the same for mode 3 with a
    // single litre.
    post(Doc(1, 11, 5, true, 20090312, "HAZAI", "", "", "", "", 2), {Line("BOR", 100, 100)});
    post(Doc(1, 12, 2, true, 20090313, "HAZAI", "", "", "", "", 3), {Line("BOR", 1, 100)});
    post(Doc(1, 13, 2, true, 20090314, "HAZAI"), {Line("VIZ", 8, 10)});
    // Dated one day after the end of March, so it lies just outside the March period. Document 15
    // is numbered after it but dated before it, so number order and date order differ.
    post(Doc(1, 14, 2, true, 20090401, "HAZAI"), {Line("BOR", 50, 100)});
    // This text begins with a date before the slash, while document 17 has a text without one.
    // Document 16 writes its eko number in lower case, unlike its neighbours.
    post(Doc(1, 15, 5, true, 20090316, "OSZTR", "EUR", "SZ-15", "EKO123", "09.03.05/behozatal"),
         {Line("BOR", 12, 100)});
    post(Doc(1, 16, 3, false, 20090317, "OSZTR2", "EUR", "SZ-16", "eko456"), {Line("BOR", 12, 100, 150)});
    post(Doc(1, 17, 5, true, 20090318, "NEMET", "EUR", "SZ-17", "EKO789", "nincs dátum"_cp),
         {Line("SOR", 10, 40)});
    post(Doc(1, 18, 5, true, 20090319, "HUEU", "EUR", "SZ-18", "EKO999"), {Line("BOR", 1, 100)});
    post(Doc(1, 19, 5, true, 20090320, "HORV", "EUR", "SZ-19", "EKO555"), {Line("SOR", 2, 40)});
    post(Doc(1, 20, 5, true, 20090321, "OSZTR2", "EUR", "C3", "C3"), {Line("SOR", 1, 40)});
    // The only document of warehouse 2, with the partner and date of document 3. It shows whether
    // a register run with PARAM1=1 keeps to that warehouse.
    post(Doc(2, 1, 5, true, 20090305, "OSZTR", "EUR", "B2", "B2"), {Line("BOR", 3, 100)});
}

struct ExciseCase {
    const char* name;
    const char* job;       // after LISTAKOD=702
    const char* settings;  // "ANYAGLST"
    long version;          // the excise version
    int status;
};
// GoogleTest finds this by argument lookup and prints the case name in its messages instead of the
// raw bytes of the struct.
void PrintTo(const ExciseCase& c, std::ostream* os) { *os << c.name; }

class ExciseRegisterTest : public ::testing::TestWithParam<ExciseCase> {};

TEST_P(ExciseRegisterTest, QueueAsGolden) {
    const ExciseCase& c = GetParam();
    StockCompany company;
    ExciseCompany(company);
    company.Settings(c.settings);
    RegisterAnyagJovedekiQueries();
    SetListClock(FixedClock);
    // The option is global to the process, so the value it had before is kept and put back right
    // after the run. Both it and the clock are restored before ASSERT_EQ, which leaves the
    // function on failure and would otherwise pass this case's version and clock on to later
    // tests.
    const long before = SetOPTSETLong(31, c.version);
    ListRun run = RunStockList(company, std::string("LISTAKOD=702\n") + c.job);
    SetOPTSETLong(31, before);
    SetListClock(nullptr);
    ASSERT_EQ(run.status, c.status);
    if (c.status == 0) ExpectGolden(run.queue, std::string("jovedeki_") + c.name + ".que");
}

// Joined to the neighbouring literals by the compiler. It has to end with a line break, because
// each job line stands on its own and further settings may follow.
#define MARCH "PARAM1=1\nDATUM1=20090301\nDATUM2=20090331\n"

// PARAM5 picks the register, 6 to 10. The case name is both the test's name and part of the golden
// file's name, so it must be unique, hold only letters, digits and underscores, and be renamed
// together with its golden copy.
INSTANTIATE_TEST_SUITE_P(
    Lists, ExciseRegisterTest,
    ::testing::Values(
        // Opening 6 from the receipts and issues before the first date, every amount column, the
        // mixed document's excise line only, version 102 as 1.2.
        ExciseCase{"Itemised", "PARAM5=6\n" MARCH, "", 102, 0},
        ExciseCase{"ItemisedReturnsVersion110", "PARAM5=6\n" MARCH, "VISSZARU=1\nVISSZARUMOZGASNEM=Visszáru\n"_cp,
                   110, 0},
        ExciseCase{"ItemisedBookModeOther", "PARAM5=6\nPARAM9=0\n" MARCH, "", 102, 0},
        // DATUM2 stored as 0 lists up to the first date.
        ExciseCase{"ItemisedLastDateZero", "PARAM5=6\nPARAM1=1\nDATUM1=20090305\nDATUM2=0\n", "", 102, 0},
        ExciseCase{"Summary", "PARAM5=8\n" MARCH, "", 102, 0},
        ExciseCase{"Import", "PARAM5=7\n" MARCH, "", 102, 0},
        ExciseCase{"EURegister", "PARAM5=9\n" MARCH, "", 102, 0},
        ExciseCase{"EUTaxDerivation", "PARAM5=10\n" MARCH, "", 102, 0},
        // Nothing to list: 103, not a silent success.
        ExciseCase{"ItemisedEmptyWarehouse", "PARAM5=6\nPARAM1=7\nDATUM1=20090301\nDATUM2=20090331\n", "", 102, 103},
        ExciseCase{"SummaryBeforeAnyDocument", "PARAM5=8\nPARAM1=1\nDATUM1=20080101\nDATUM2=20080131\n", "", 102,
                   103},
        ExciseCase{"ImportEmptyPeriod", "PARAM5=7\nPARAM1=1\nDATUM1=20080101\nDATUM2=20080131\n", "", 102, 103},
        ExciseCase{"EUTaxDerivationEmptyPeriod", "PARAM5=10\nPARAM1=1\nDATUM1=20080101\nDATUM2=20080131\n", "",
                   102, 103}),
    [](const auto& info) { return std::string(info.param.name); });

#undef MARCH

// A second task writing the documents or the articles refuses the collection and the printing.
TEST(ExciseRegisterRun, LockedRecordsAreRefused) {
    StockCompany company;
    ExciseCompany(company);
    RegisterAnyagJovedekiQueries();
    // Ends with an open "PARAM5=", which each loop completes with a register number and a line
    // break.
    const std::string job = "LISTAKOD=702\nPARAM1=1\nDATUM1=20090301\nDATUM2=20090331\nPARAM5=";
    {
        // The table is declared before the task that uses it, so it outlives that task. The block
        // ends the first task before the second one starts, so each refusal comes from one table
        // alone.
        ANYAGFEJ heads;
        SecondTask other(company.StockDb(), heads);
        for (const char* kind : {"6", "7", "8", "9", "10"})
            EXPECT_EQ(RunStockList(company, job + kind + "\n").status, 601) << kind;
    }
    {
        // Here the warehouse table is the one held, and only registers 6, 7 and 10 are run against
        // it.
        RAKTAR warehouses;
        SecondTask other(company.StockDb(), warehouses);
        for (const char* kind : {"6", "7", "10"}) EXPECT_EQ(RunStockList(company, job + kind + "\n").status, 601) << kind;
    }
}

// The itemised and the EU registers printed to PDF: pictures excise_register and
// eu_excise_register (build/<type>/screenshots) to look at.
TEST(ExciseRegisterPdf, RegistersPrint) {
    StockCompany company;
    ExciseCompany(company);
    RegisterAnyagJovedekiQueries();
    SetListClock(FixedClock);
    PdfRun itemised = RunStockListToPdf(
        company, "LISTAKOD=702\nPARAM5=6\nPARAM1=1\nDATUM1=20090301\nDATUM2=20090331\n", "excise_register");
    // The first run's status and text are already held in itemised, so its output can go before
    // the second run writes to the same place.
    sys::RemoveDirTree(company.root + "pdf");
    PdfRun eu = RunStockListToPdf(company, "LISTAKOD=702\nPARAM5=9\nPARAM1=1\nDATUM1=20090301\nDATUM2=20090331\n",
                                  "eu_excise_register");
    SetListClock(nullptr);
    ASSERT_EQ(itemised.status, 0);
    for (const char* expected : {"Nyitókészlet:", "Zárókészlet:", "Tagáll.ból", "Wiener GmbH", "15,00"})
        EXPECT_NE(itemised.text.find(expected), std::string::npos) << expected << "\n" << itemised.text;
    ASSERT_EQ(eu.status, 0);
    // The first text is the licence of OSZTR with its extension straight after it: AT0000000000015
    // and EXT001 print without a gap.
    for (const char* expected : {"AT0000000000015EXT001", "Összes", "13,00 l"})
        EXPECT_NE(eu.text.find(expected), std::string::npos) << expected << "\n" << eu.text;
}

// A cancel while collecting or printing ends every register with 102, a row that cannot be
// stored with the store's status.
TEST(ExciseRegisterRun, FaultsEndTheRunWithTheirStatus) {
    StockCompany company;
    ExciseCompany(company);
    // No PARAM5 here: the template argument of RunFaulty names the query class directly.
    const std::string job = "PARAM1=1\nDATUM1=20090301\nDATUM2=20090331\n";
    // The fault-free run comes last on the same company, so its 0 also shows that the cancelled
    // and failed runs before it left nothing behind that stops a list. The statuses are cast to
    // long because every pair in the list must have the same type.
    for (auto [fault, status] : {std::pair{ListFault::CancelCollect, 102L}, std::pair{ListFault::CancelPrint, 102L},
                                 std::pair{ListFault::StoreFails, static_cast<long>(S_DBOPEN)},
                                 std::pair{ListFault::None, 0L}}) {
        EXPECT_EQ(RunFaulty<TAnyagKartonJovedekiTetelesQuery>(company, job, fault), status);
        EXPECT_EQ(RunFaulty<TAnyagKartonJovedekiKivonatQuery>(company, job, fault), status);
        EXPECT_EQ(RunFaulty<TAnyagKartonEUJovedekiQuery>(company, job, fault), status);
        EXPECT_EQ(RunFaulty<TAnyagKartonEUJovedekiKulonQuery>(company, job, fault), status);
    }
    EXPECT_EQ(RunFaulty<TAnyagKartonImportJovedekiQuery>(company, job, ListFault::CancelPrint), 102);
}

// Accepted are exactly eight digits, with or without HU in either case, and the long form with
// hyphens. Nine digits, a letter among the digits or slashes as separators are refused.
TEST(ExciseTaxNumbers, HungarianForms) {
    struct Case {
        const char* text;
        bool hungarian;
    };
    for (const Case& c : {Case{"12345678", true}, Case{"hu12345678", true}, Case{"HU12345678", true},
                          Case{"12345678-1-23", true}, Case{"1234567", false}, Case{"HU1234567X", false},
                          Case{"12345678/1/23", false}, Case{"", false}, Case{"ATU12345678", false},
                          Case{"123456789", false}})
        EXPECT_EQ(IsHungarianTaxNumber(c.text), c.hungarian) << c.text;
}

// The first two letters decide, in either case, and "hu" alone is enough. Greece goes by EL, and
// HR gives an empty name like an unknown code, which matters for the partner HORV above.
TEST(ExciseTaxNumbers, MemberStates) {
    struct Case {
        const char* text;
        const char* name;
    };
    for (const Case& c : {Case{"hu", "Magyarország"_cp}, Case{"EL123456789", "Görögország"_cp},
                          Case{"at", "Ausztria"}, Case{"BG", "Bulgária"_cp}, Case{"X1", ""}, Case{"HR", ""},
                          Case{"QQ", ""}, Case{"", ""}, Case{"1A", ""}})
        EXPECT_STREQ(EUCountryName(c.text), c.name) << c.text;
}

// Comma and point both separate decimals, and an empty text counts as 0, so an article without the
// feature needs no special value. Features such as "0,7" are stored as text in this form.
TEST(ExciseTaxNumbers, CommaDecimals) {
    EXPECT_DOUBLE_EQ(ParseCommaDecimal("0,7"), 0.7);
    EXPECT_DOUBLE_EQ(ParseCommaDecimal("40"), 40);
    EXPECT_DOUBLE_EQ(ParseCommaDecimal("1.5"), 1.5);
    EXPECT_DOUBLE_EQ(ParseCommaDecimal(""), 0);
}

}  // namespace
