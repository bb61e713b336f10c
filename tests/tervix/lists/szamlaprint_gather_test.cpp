// The pieces of the invoice job every layout shares: the postal cheque's payer codes (their check
// digits against python3-stdnum's Luhn), the job names of invoices (always a file name of their
// own), the VAT rates of an invoice when the VAT table has no period for it, the early-payment
// discount lines, the refusal to print an invoice not marked printed and the one-line street address.
#include <cstdio>
#include <string>
#include <vector>

#include "../../casename.h"
#include "printwindow_test.h"
#include "szamlaprint_fixture.h"
#include "tervix/lists/szlalst/printwindow.h"
#include "tervix/modules/felugyelet/cim.h"

using namespace szamlaprint;

namespace {

// The Luhn check digit of python3-stdnum, or -1 when it cannot be asked.
int StdnumLuhn(const std::string& digits) {
    // The digits are pasted between quotes into the command line as they stand, so callers pass
    // nothing but decimal digits. Python's error text is dropped: without the module the output is
    // empty, not a message that could be taken for a digit.
    const std::string cmd = "/usr/bin/python3 -c \"import stdnum.luhn as l; print(l.calc_check_digit('" + digits +
                            "'))\" 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buf[16] = {};
    const bool read = std::fgets(buf, sizeof buf, p) != nullptr;
    pclose(p);
    // Only a leading decimal digit counts as an answer. Empty output gives -1, as a failed popen
    // does, and the caller then skips instead of failing.
    return read && buf[0] >= '0' && buf[0] <= '9' ? buf[0] - '0' : -1;
}

// One row serves both code makers. With `pad` set, `customer` carries the pad's mark and
// `withCustomer` is not read.
struct PayerCase {
    const char* name;
    bool pad;  // MakePadPayerCode (pad mark in `customer`)
    const char* customer;
    const char* number;
    int withCustomer;
    const char* body;  // the code without its check digit ("" for no code)
};

// Without a pad the body has 15 digits: "AB1C23" gives 123, filled on the left to 000123, then the
// digits of the number, 202400017. Without the customer the number starts the code and zeros fill
// the right side; the long number is cut after 11 digits. With a pad each character of the mark
// becomes its two-digit character code (A is 65, B is 66), zeros fill the mark to 12 digits, then
// come six digits of serial and two of year. The dash of "S-Z" adds nothing, so that body has 18
// digits instead of 20.
const PayerCase kPayers[] = {
    {"customer letters and digits", false, "AB1C23", "2024/00017", 1, "000123202400017"},
    {"customer code cut at six", false, "12345678", "9", 1, "123456900000000"},
    {"without customer", false, "AB1C23", "2024/00017", 0, "202400017000000"},
    {"long invoice number", false, "", "SZ-2024-1234567890123", 0, "202412345670000"},
    {"pad mark", true, "AB", "AB-123/24", 0, "6566" "00000000" "000123" "24"},
    {"pad mark of six", true, "SZLA01", "SZLA01/45/26", 0, "839076654849000045" "26"},
    {"pad mark with a dash", true, "S-Z", "S-Z-7/25", 0, "839000000000000725"},
    {"number not serial and year", true, "AB", "AB-123", 0, ""},
    {"empty pad mark", true, "", "AB-123/24", 0, ""},
};

class PayerCodeTest : public ::testing::TestWithParam<PayerCase> {};

// The body is compared with the table and only the last digit with the outside oracle, so the
// layout of the code is tested even where Python or its module is absent.
TEST_P(PayerCodeTest, CodeEndsInTheLuhnDigit) {
    const PayerCase& c = GetParam();
    char out[64];
    if (c.pad)
        MakePadPayerCode(out, c.customer, c.number);
    else
        MakePayerCode(out, c.customer, c.number, c.withCustomer);
    const std::string code = out;
    // An empty body means that no code may be made at all. The test returns here because there is
    // no check digit to compare.
    if (!*c.body) {
        EXPECT_EQ(code, "");
        return;
    }
    // This has to be an ASSERT: on an empty code the size() - 1 below would wrap around and back()
    // would have no character to read.
    ASSERT_EQ(code.size(), std::string(c.body).size() + 1) << code;
    EXPECT_EQ(code.substr(0, code.size() - 1), c.body);
    const int oracle = StdnumLuhn(c.body);
    if (oracle < 0) GTEST_SKIP() << "python3-stdnum is missing (scripts/install-deps)";
    EXPECT_EQ(code.back() - '0', oracle) << code;
}

INSTANTIATE_TEST_SUITE_P(Codes, PayerCodeTest, ::testing::ValuesIn(kPayers),
                         [](const auto& info) { return casename::Make(info.index, info.param.name); });

// All codes go to Python in one call, because starting an interpreter for each of 200 codes would
// be slow. The digits come from a fixed seed, so a failure repeats with the same codes.
TEST(PayerCode, LuhnDigitsOfManyCodesAgreeWithStdnum) {
    std::string list;
    std::vector<std::string> codes;
    unsigned seed = 12345;
    for (int i = 0; i < 200; ++i) {
        std::string s;
        // Lengths run from 1 to 24 and start again, which covers odd and even lengths alike. Luhn
        // doubles every second digit counted from the right, so an error in the direction shows up
        // at one parity only.
        const int length = 1 + i % 24;
        for (int k = 0; k < length; ++k) {
            // The unsigned product wraps by definition, which the generator relies on. Digits are
            // taken from bit 16 upwards because the low bits of such a generator repeat after
            // short periods.
            seed = seed * 1103515245u + 12345u;
            s += static_cast<char>('0' + (seed >> 16) % 10);
        }
        codes.push_back(s);
        // The comma after the last entry stays, since Python accepts it in a list.
        list += "'" + s + "',";
    }
    const std::string cmd = "/usr/bin/python3 -c \"import stdnum.luhn as l; print(''.join(l.calc_check_digit(c) for c in [" +
                            list + "]))\" 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_TRUE(p);
    // The answer is one line with a digit for each code, 200 characters and a line end, so the
    // buffer holds it whole. More codes than about 500 would need a larger one.
    char buf[512] = {};
    const bool read = std::fgets(buf, sizeof buf, p) != nullptr;
    pclose(p);
    // A short answer skips the test too; this also keeps the index into `buf` below within what
    // was read.
    if (!read || std::string(buf).size() < codes.size()) GTEST_SKIP() << "python3-stdnum is missing";
    for (size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(LuhnCheckDigit(codes[i].c_str()), buf[i] - '0') << codes[i];
}

// ---- job names ----

struct JobNameCase {
    const char* name;
    const char* settings;
    const char* job;
    const char* padMark;
    bool padIsInvoices;
    long serial;
    const char* number;
    const char* customer;
    const char* expect;
};

// The XML names have eight characters. A mark is followed by five digits of serial and as much of
// the year's end as still fits: "SZ", 123 and 24 give SZ + 00123 + 4, while the three-letter "SZL"
// leaves no room for the year. Without a mark the serial takes its last six digits, so 1234567 of
// year 26 gives 234567 + 26. The mark is ignored when `padIsInvoices` is false. In "../" the
// leading dot and the slash are replaced, and the inner dot stays.
const JobNameCase kJobNames[] = {
    {"number with slash", "", "", "SZ", true, 17, "SZ-17/2024", "V01", "SZ-17_2024"},
    {"number with every unsafe character", "", "", "", true, 1, "a*b?c\\d:e|f<g>h[i]j\"k", "", "a_b_c_d_e_f_g_h_i_j_k"},
    {"customer code", "", "FILENAME_PARTNER=1\n", "SZ", true, 17, "SZ-17/2024", "V/01", "V_01"},
    {"xml mark and year", "XMLEXPORT=1\n", "", "SZ", true, 123, "SZ-123/24", "", "SZ001234"},
    {"xml three-letter mark", "XMLEXPORT=1\n", "", "SZL", true, 123, "SZL-123/24", "", "SZL00123"},
    {"xml without pad", "XMLEXPORT=1\n", "", "SZ", false, 123, "123/24", "", "00012324"},
    {"xml one-letter mark", "XMLEXPORT=1\n", "", "A", true, 5, "A-5/26", "", "A0000526"},
    {"xml mark leaving the folder", "XMLEXPORT=1\n", "", "../", true, 9, "../9/26", "", "_._00009"},
    {"xml serial cut", "XMLEXPORT=1\n", "", "", false, 1234567, "x/26", "", "23456726"},
    {"no job name", "PRINTJOBNAME=0\n", "", "SZ", true, 17, "SZ-17/2024", "", ""},
};

class JobNameTest : public ::testing::TestWithParam<JobNameCase> {};

TEST_P(JobNameTest, JobNameIsASafeFileName) {
    const JobNameCase& c = GetParam();
    PrintSetup setup;
    // Settings and job lines are written before the query is made, because the query is built over
    // what the ini files hold at that moment.
    setup.Settings(c.settings);
    setup.Job(c.job);
    auto q = setup.Query(2);
    q->MakeInvoiceJobName(c.padMark, c.padIsInvoices, c.serial, c.number, c.customer);
    EXPECT_STREQ(q->jobName, c.expect);
}

INSTANTIATE_TEST_SUITE_P(Names, JobNameTest, ::testing::ValuesIn(kJobNames),
                         [](const auto& info) { return casename::Make(info.index, info.param.name); });

// ---- VAT rates ----

struct RateCase {
    const char* name;
    bool table;
    double tableRates[3];
    float header[3];
    std::vector<double> items;
    double expect[3];
};

// The rows go down the order of sources: the table period wins over the rest, then the header's
// rates, then the rates found on the items. From the items 18, 27, 18, 0 and -1 the repeated 18
// counts once and the negative key is no rate, which leaves 27, 18 and 0. Places without a rate
// stay 0.
const RateCase kRates[] = {
    {"table period", true, {5, 27, 18}, {0, 0, 0}, {27}, {27, 18, 5}},
    {"header rates", false, {}, {27, 5, 0}, {27, 5}, {27, 5, 0}},
    {"item rates", false, {}, {0, 0, 0}, {18, 27, 18, 0, -1}, {27, 18, 0}},
    {"no rates", false, {}, {0, 0, 0}, {0, -2}, {0, 0, 0}},
};

class RateTest : public ::testing::TestWithParam<RateCase> {};

TEST_P(RateTest, InvoiceRatesHighestFirst) {
    const RateCase& c = GetParam();
    // A null table pointer stands for a VAT table without a period for the invoice, which differs
    // from a period whose rates are all zero.
    const TInvoiceRates r = ChooseInvoiceRates(c.table ? c.tableRates : nullptr, c.header, c.items);
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(r.rate[i], c.expect[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(Rates, RateTest, ::testing::ValuesIn(kRates),
                         [](const auto& info) { return casename::Make(info.index, info.param.name); });

// ---- discount lines ----

struct DiscountCase {
    const char* name;
    const char* settings;
    int wholeUnits;
    long issued, due;
    double total;
    const char* currency;
    int lines;
    const char* first;
};

// A tier's last day is the issue date plus its days: 1 May plus 8 is 9 May, and plus 15 is 16 May,
// which is past a due date of 11 May and gets no line. The day must lie before the due date, so 1
// May plus 10 against 11 May gives none either. In whole units 3% of 12345 is 370.35, written as
// 370, and 11975 remains. An empty currency prints as Ft.
const DiscountCase kDiscounts[] = {
    {"first tier only", "SCONTO_NAP_1=8\nSCONTO_KEDVEZMENY_1=2\nSCONTO_NAP_2=15\nSCONTO_KEDVEZMENY_2=1\n", 0, 20240501,
     20240511, 10000, "",  1,
     "2024.05.09-ig történő fizetés esetén 2,00%, azaz 200,00 Ft kedvezményt adunk, vagyis 9.800,00 Ft fizetendő!"},
    {"two tiers", "SCONTO_NAP_1=8\nSCONTO_KEDVEZMENY_1=2\nSCONTO_NAP_2=15\nSCONTO_KEDVEZMENY_2=1\n", 0, 20240501,
     20240531, 10000, "EUR", 2,
     "2024.05.09-ig történő fizetés esetén 2,00%, azaz 200,00 EUR kedvezményt adunk, vagyis 9.800,00 EUR fizetendő!"},
    {"whole units", "SCONTO_NAP_1=8\nSCONTO_KEDVEZMENY_1=3\n", 1, 20240501, 20240531, 12345, "", 1,
     "2024.05.09-ig történő fizetés esetén 3,00%, azaz 370,00 Ft kedvezményt adunk, vagyis 11.975,00 Ft fizetendő!"},
    {"tier after the due date", "SCONTO_NAP_1=10\nSCONTO_KEDVEZMENY_1=2\n", 0, 20240501, 20240511, 10000, "", 0, ""},
    {"paid at once", "SCONTO_NAP_1=8\nSCONTO_KEDVEZMENY_1=2\n", 0, 20240501, 20240501, 10000, "", 0, ""},
};

class DiscountTest : public ::testing::TestWithParam<DiscountCase> {};

TEST_P(DiscountTest, TiersBeforeTheDueDateAreWritten) {
    const DiscountCase& c = GetParam();
    PrintSetup setup;
    setup.Settings(c.settings);
    auto q = setup.Query(2);
    // The rounding mode is set by hand because no invoice is read here; it must stand before the
    // lines are made, as the amounts are rounded while they are written.
    q->wholeUnits = c.wholeUnits;
    q->MakeDiscountLines(c.issued, c.due, c.total, c.currency);
    EXPECT_EQ(q->discountLineCount, c.lines);
    // The first line is looked at only when one is expected, so the rows without a discount do not
    // depend on what the line store holds.
    if (c.lines) {
        EXPECT_EQ(Utf8(q->discountLines->c_str()), c.first);
    }
}

INSTANTIATE_TEST_SUITE_P(Tiers, DiscountTest, ::testing::ValuesIn(kDiscounts),
                         [](const auto& info) { return casename::Make(info.index, info.param.name); });

// Print mark 0 gives status 301 on the targets of the first list and 0 on those of the second,
// which include preview and PDF. A mark of 1 passes on the first list as well. Each check uses a
// query of its own, so no state carries over from one to the next.
TEST(PrintRefusal, AnUnprintedInvoiceIsRefusedOnDevicesOnly) {
    PrintSetup setup;
    for (int target : {2, 16, 32, 128, 256}) {
        EXPECT_EQ(setup.Query(target)->CheckPrinted(0), 301) << target;
        EXPECT_EQ(setup.Query(target)->CheckPrinted(1), 0) << target;
    }
    for (int target : {1, 4, 8, 64}) EXPECT_EQ(setup.Query(target)->CheckPrinted(0), 0) << target;
}

TEST(UpperFirst, AccentedSmallLettersBecomeCapitals) {
    for (const auto& [in, out] : std::vector<std::pair<std::string, std::string>>{
             {"ötezer", "Ötezer"}, {"űr", "Űr"}, {"egy", "Egy"}, {"Ár", "Ár"}, {"", ""}, {"*x", "*x"}}) {
        std::string t = Cp(in);
        // The letter is changed in place in the CP1250 text, where an accented letter is one byte;
        // in UTF-8 it would be two. For the empty text the function gets a pointer to the
        // terminating zero and must leave it alone.
        UpperFirstLetter(t.data());
        EXPECT_EQ(Utf8(t.c_str()), out);
    }
}

}  // namespace

// ---- street address of the parties ----

namespace {

struct AddressCase {
    const char* name;
    const char* parts[8];  // district, street, type, number, building, staircase, floor, door
    const char* expect;
};

// The dot after the number is written only when none was typed, and a building replaces it with a
// slash: "9." with building B becomes 9/B. A building without a number is left out. A door without
// a floor follows the number's dot with no space, as in "1.4", and with no number at all the line
// keeps its space at the end.
const AddressCase kAddresses[] = {
    {"street only", {"", "Fő", "utca", "", "", "", "", ""}, "Fő utca "},
    {"number", {"", "Fő", "utca", "1", "", "", "", ""}, "Fő utca 1."},
    {"building", {"", "Fő", "utca", "1", "B", "", "", ""}, "Fő utca 1/B"},
    {"district", {"V.", "Fő", "utca", "1", "", "", "", ""}, "V., Fő utca 1."},
    {"staircase floor door", {"", "Fő", "utca", "1", "", "C", "2", "4"}, "Fő utca 1. C. 2/4"},
    {"door without floor", {"", "Fő", "utca", "1", "", "", "", "4"}, "Fő utca 1.4"},
    {"floor without door", {"", "Fő", "utca", "1", "", "", "fszt", ""}, "Fő utca 1. fszt"},
    {"building without number", {"", "Fő", "tér", "", "B", "", "", ""}, "Fő tér "},
    {"number typed with its dot", {"", "Kárász", "utca", "9.", "", "", "", ""}, "Kárász utca 9."},
    {"number with its dot and building", {"", "Kárász", "utca", "9.", "B", "", "", ""}, "Kárász utca 9/B"},
    {"staircase typed with its dot", {"", "Fő", "utca", "1.", "", "C.", "2", "4"}, "Fő utca 1. C. 2/4"},
};

class AddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(AddressTest, PartsMakeOneLine) {
    const AddressCase& a = GetParam();
    // This order must match the columns of `parts`: a swapped pair would put values under the
    // wrong part and the rows would fail for no fault of Format().
    const int index[8] = {Cim::Kerulet, Cim::Utca, Cim::Kozttipus, Cim::Hazszam,
                          Cim::Epulet,  Cim::Lepcsohaz, Cim::Emelet, Cim::Ajto};
    Cim c;
    for (int i = 0; i < 8; ++i) c.SetPart(index[i], AnsiString(Cp(a.parts[i])));
    EXPECT_EQ(Utf8(c.Format().c_str()), a.expect);
}

INSTANTIATE_TEST_SUITE_P(Parts, AddressTest, ::testing::ValuesIn(kAddresses),
                         [](const auto& info) { return casename::Make(info.index, info.param.name); });

}  // namespace

// ---- the cash document of a printed invoice ----

namespace {

// An invoice paid in cash at once, posted to the finance document (1, 5, 77) whose write-off is
// the cash document (4, cash desk 3, 12) of the linked finance database 1.
void CashInvoice(InvoiceCompany& c, int printed) {
    // The three database steps below share their keys: the invoice's posting (1, 5, 77) is the
    // finance document, and that document's write-off (4, 3, 12) is the cash document. Changing
    // one number means changing it in the other places too, or the chain from invoice to cash
    // document breaks.
    c.data.Add({{1, 2, 1, 0, "001\\02\\001\\", "Pénzügy", "penzugy"}});
    c.data.Link(6, 0, 2, 1);
    listtest::WithDb<ListDb::Invoice>(c.data.Db("001/06/000", "szamla"), [](StoreDb&) {
        SZAMLAALLOMANY a;
        const int32_t key[2] = {1, 1};
        // An ASSERT that fails in here leaves only this lambda: the rest of the setup still runs,
        // and the test is reported as failed.
        ASSERT_EQ(a.Find(KeyObj(dbrec::szamla::K_SZAMLAALLOMANY_AZON, key, sizeof key)), 0);
        a.rec.vevokod = 1;
        a.rec.penztarkod = 3;
        ASSERT_EQ(a.Write(), 0);
    });
    InvoiceSpec inv;
    inv.printed = printed;
    // A due date equal to the issue date makes it an invoice paid at once; the default would be
    // ten days later.
    inv.due = inv.issued;
    inv.items = {{"X-1", "Tétel", 1, "db", 1000, 27}};
    c.Add(inv);
    // The header is looked up by its key, so this step can run only after the invoice was added.
    listtest::WithDb<ListDb::Invoice>(c.data.Db("001/06/000", "szamla"), [](StoreDb&) {
        SZAMLAFEJ h;
        const int32_t key[3] = {1, 1, 1};
        ASSERT_EQ(h.Find(KeyObj(dbrec::szamla::K_SZAMLAFEJ_AZON, key, sizeof key)), 0);
        SZLAPENZKONTIR k;
        k.rec.bizjelleg = 1, k.rec.bizadatbaziskod = 5, k.rec.biztetelszam = 77;
        // The record is stored first and connected afterwards, since the connection joins two
        // stored records.
        ASSERT_EQ(k.NewObj(), 0);
        ASSERT_EQ(k.Connect(h, dbrec::szamla::S_SZAMLAFEJSZLAPENZKONTIR), 0);
    });
    listtest::WithDb<ListDb::Finance>(c.data.Db("001/02/001", "penzugy"), [](StoreDb&) {
        BIZONYLATFEJ posted;
        posted.rec.bizjellegkod = 1, posted.rec.bizadatbaziskod = 5, posted.rec.tetelszam = 77;
        ASSERT_EQ(posted.NewObj(), 0);
        KIVEZETES w;
        w.rec.bizjellegkod = 4, w.rec.bizadatbaziskod = 3, w.rec.tetelszam = 12;
        ASSERT_EQ(w.NewObj(), 0);
        ASSERT_EQ(w.Connect(posted, dbrec::penzugy::S_BIZONYLATFEJKIVEZETES), 0);
        BIZONYLATFEJ cash;
        cash.rec.bizjellegkod = 4, cash.rec.bizadatbaziskod = 3, cash.rec.tetelszam = 12;
        ASSERT_EQ(cash.NewObj(), 0);
    });
    listtest::WriteFile(c.data.root + "PENZUGY.INI", "[BIZPRINT]\nPELDANY=3\nKARAKTERES=1\n");
    c.Job("PARAM11=1\n");
}

TEST(CashDocument, APrintedCashInvoiceHandsItsCashDocumentToFinance) {
    listtest::EnsureApplication();
    // The pending request outlives a single printout, so it is cleared before the run; a request
    // left by another test would otherwise pass for this one's result.
    PendingCashPrint() = TPendingCashPrint();
    InvoiceCompany c;
    CashInvoice(c, 1);
    ASSERT_EQ(c.Run(2), 0);
    const TPendingCashPrint& p = PendingCashPrint();
    EXPECT_EQ(p.pending, 1);
    EXPECT_EQ(p.financeDb, 1);
    EXPECT_EQ(p.cashDesk, 3);
    EXPECT_EQ(p.serial, 12);
    EXPECT_EQ(p.division, 1);
    // The copies and the character mode come from the PELDANY=3 and KARAKTERES=1 lines of
    // "PENZUGY.INI", the desk and serial from the cash document's key.
    EXPECT_EQ(p.copies, 3);
    EXPECT_EQ(p.character, 1);
    EXPECT_EQ(p.posted, 0);
    PendingCashPrint() = TPendingCashPrint();
}

TEST(CashDocument, AReprintOrThePreviewAsksForNoCashDocument) {
    listtest::EnsureApplication();
    // Each pair changes one thing against the test above: an invoice with print mark 2 on the
    // printer, then mark 1 on the preview. The rest of the setup is the same, so the missing
    // request can only come from that change.
    for (auto [printed, target] : {std::pair{2, 2}, std::pair{1, 1}}) {
        PendingCashPrint() = TPendingCashPrint();
        InvoiceCompany c;
        CashInvoice(c, printed);
        ASSERT_EQ(c.Run(target), 0);
        EXPECT_EQ(PendingCashPrint().pending, 0) << printed << " " << target;
    }
}

}  // namespace
