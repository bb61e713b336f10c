// The bank lists of list code 609: the transfer list with its text file and the collection file.
#include "tervix/lists/szlalst/szlautalas.h"

#include <ctime>
#include <fstream>
#include <sstream>

#include "platform/sys/files.h"
#include "szlalst_fixture.h"
#include "pageout/abortwin.h"
#include "pageout/printinfo.h"
// Last: the application header defines words the list headers use.
#include "printwindow_test.h"

namespace szlalst {
namespace {

// Opened as binary so that the CR LF line ends and the code page bytes arrive unchanged. A file
// that cannot be opened reads as an empty string, so a comparison with "earlier" fails for a
// missing file too.
std::string ReadAll(const AnsiString& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Splits at CR LF. A closing line end adds no empty line, so "a\r\nb\r\n" gives two lines, while
// text after the last line end counts as a line of its own.
std::vector<std::string> Lines(const std::string& file) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < file.size()) {
        size_t end = file.find("\r\n", start);
        // For an unterminated last line, start then moves past the end of the text and the loop
        // stops.
        if (end == std::string::npos) end = file.size();
        out.push_back(file.substr(start, end - start));
        start = end + 2;
    }
    return out;
}

// The local date as eight digits, the form in which the collection file's head and trailer carry
// the day of the run.
std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    char d[16];
    std::strftime(d, sizeof d, "%Y%m%d", &t);
    return d;
}

// Pad 1/1: partners in two banks, invoices of payment method 1 and one of method 2, a cancelled
// and a cancelling invoice, a partner whose account holds only blanks.
void Standard(ListCompany& c) {
    c.AddPad({1, 1, "Számlák"});
    c.Bank(10, "Első Bank");
    c.Bank(20, "Második Bank");
    // P1 and P3 share the account prefix 117 but have different banks, while P2 and P3 share bank
    // 20 but not the prefix. Grouping by bank and grouping by prefix therefore give different
    // pages, and the two grouping tests depend on that.
    c.Partner({"P1", "Alfa Kft.", "11773016-11111018", 10, "Győr", "9021", "Fő utca 1."});
    c.Partner({"P2", "Béta Bt.", "10400016-12345678-00000008", 20, "Pécs", "7621", "Kossuth tér 2."});
    c.Partner({"P3", "Gamma Zrt.", "11773016-12345678", 20, "Eger", "3300", "Dobó tér 3."});
    c.Partner({"P4", "Üres Számla Kft.", "     ", 10, "Vác"});
    c.Partner({"P5", "Nincs Számla Bt.", "", 10, "Vác"});
    // Values with fractions show the rounding to whole forints: 1000.4 is listed as 1.000, and
    // 2500.5 together with the 300 of P3 as 2.801.
    Invoice a{1, 1, 1, 20090302, {}};
    a.buyerCode = "P1", a.value = 1000.4, a.number = "A-1";
    Invoice b{1, 1, 2, 20090303, {}};
    b.buyerCode = "P2", b.value = 2500.5, b.number = "A-2";
    Invoice g{1, 1, 3, 20090304, {}};
    g.buyerCode = "P3", g.value = 300, g.number = "A-3";
    Invoice blank{1, 1, 4, 20090304, {}};
    blank.buyerCode = "P4", blank.value = 50, blank.number = "A-4";
    Invoice none{1, 1, 5, 20090304, {}};
    none.buyerCode = "P5", none.value = 60, none.number = "A-5";
    Invoice cash{1, 1, 6, 20090305, {}};
    cash.buyerCode = "P1", cash.value = 70, cash.number = "A-6", cash.payment = 2;
    Invoice cancelled{1, 1, 7, 20090305, {}};
    cancelled.buyerCode = "P1", cancelled.value = 80, cancelled.number = "A-7", cancelled.cancelled = 1;
    Invoice cancelling{1, 1, 8, 20090305, {}};
    // Refers to serial 7, the cancelled invoice above, with its value negated. Neither of the two
    // may reach a list.
    cancelling.buyerCode = "P1", cancelling.value = -80, cancelling.number = "A-8", cancelling.storno = 7;
    cancelling.printMode = 2;
    Invoice late{1, 1, 9, 20090401, {}};
    late.buyerCode = "P1", late.value = 90, late.number = "A-9";
    c.Put({a, b, g, blank, none, cash, cancelled, cancelling, late});
}

// March 2009, payment method 1, pad 1:1. It ends with a line break so that a test can append its
// EXPORTNEV line directly.
constexpr const char* kRange = "DATUM1=20090301\nDATUM2=20090331\nPARAM1=1\nPARAM2=[1:1]\n";

// Runs either bank query, as both take the same constructor arguments. The abort window is read
// from the company when the query is built, so a test has to set c.abort before calling this.
template <class Query>
int RunBank(ListCompany& c, bool fileSwitch) {
    return c.RunQuery(
        [&](const char* root, TPrnOut* out) {
            return std::make_unique<Query>(nullptr, c.abort, root, "JOB", out, fileSwitch);
        },
        fileSwitch ? 4 : 1);
}

TEST(BankTransferList, GroupsByBankCodeAPageEach) {
    ListCompany c;
    Standard(c);
    c.Job(kRange);
    // This setting selects grouping by bank code. Without it, as in the next test, the pages
    // follow the first three digits of the account.
    c.Settings("BANKSORREND=0\n");
    EXPECT_EQ(RunBank<TBankListQuery>(c, false), 0);
    ExpectGolden(c.head + c.Body(), "szlalst/atutalas_bank.txt");
    ASSERT_EQ(c.pages.size(), 2u);
    // The bank of code 20 holds both of its partners, whatever their account prefixes.
    EXPECT_NE(c.pages[1].find("Béta Bt."), std::string::npos);
    EXPECT_NE(c.pages[1].find("Gamma Zrt."), std::string::npos);
    EXPECT_NE(c.pages[1].find("1:2.801|"), std::string::npos);
    // In order: the blank account, the empty account, the other payment method, the cancelled
    // invoice, the cancelling one, and the one after the range.
    for (const char* never : {"A-4", "A-5", "A-6", "A-7", "A-8", "A-9"})
        EXPECT_EQ(c.Body().find(never), std::string::npos) << never;
}

TEST(BankTransferList, GroupsByAccountPrefix) {
    ListCompany c;
    Standard(c);
    c.Job(kRange);
    EXPECT_EQ(RunBank<TBankListQuery>(c, false), 0);
    // "117" of two banks in one group, "104" in the other.
    ASSERT_EQ(c.pages.size(), 2u);
    // Pages come in prefix order, so 104 precedes 117. The second page totals 1000.4 + 300,
    // printed as 1.300.
    EXPECT_NE(c.pages[0].find("Béta Bt."), std::string::npos);
    EXPECT_NE(c.pages[1].find("Alfa Kft."), std::string::npos);
    EXPECT_NE(c.pages[1].find("Gamma Zrt."), std::string::npos);
    EXPECT_NE(c.pages[1].find("1:1.300|"), std::string::npos);
    EXPECT_NE(c.head.find("Banki átutalás lista"), std::string::npos);
}

TEST(BankTransferList, NothingToList) {
    struct Case {
        const char* name;
        const char* job;
        int status;
    };
    // Each job misses the invoices in a different way, by the dates, the payment method or the
    // year, and all of them end with the status for an empty list.
    const Case cases[] = {
        {"both dates unset", "PARAM1=1\nPARAM2=[1:1]\n", 103},
        {"a payment method of no invoice", "DATUM1=20090301\nDATUM2=20090331\nPARAM1=9\nPARAM2=[1:1]\n", 103},
        {"a pad without invoices in range", "DATUM1=20100301\nDATUM2=20100331\nPARAM1=1\nPARAM2=[1:1]\n", 103},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ListCompany c;
        Standard(c);
        c.Job(k.job);
        EXPECT_EQ(RunBank<TBankListQuery>(c, false), k.status);
    }
}

TEST(BankTransferList, TextFile) {
    ListCompany c;
    Standard(c);
    // The name holds a tab and a bar and the street a line break, characters that could upset a
    // text file of one row per line.
    c.Partner({"P6", "Tab\tés|cső", "12001008-98765432", 10, "Szeged", "6720", "Sor\r\nköz"});
    Invoice t{1, 1, 10, 20090310, {}};
    t.buyerCode = "P6", t.value = 12, t.number = "A-10";
    c.Put({t});
    const AnsiString file = c.data.root + "atutalas.txt";
    c.Job(std::string(kRange) + "EXPORTNEV=" + file.c_str() + "\n");
    EXPECT_EQ(RunBank<TBankListQuery>(c, true), 0);
    const std::string text = ReadAll(file);
    ExpectGolden(text, "szlalst/atutalas_file.txt");
    // Four invoices qualify: A-1, A-2, A-3 and A-10. That leaves one line which is no invoice row,
    // and a line break kept from P6's street would make it six lines.
    EXPECT_EQ(Lines(text).size(), 5u);
    // Both the tab and the bar have become blanks.
    EXPECT_NE(text.find(Cp("Tab és cső")), std::string::npos);
}

TEST(BankTransferList, FileNotCreatableWritesNothing) {
    ListCompany c;
    Standard(c);
    // The folders in this path do not exist. The run must end with 110 before a single page is
    // printed, and must not leave the file behind.
    const AnsiString file = c.data.root + "nincs/ilyen/mappa/atutalas.txt";
    c.Job(std::string(kRange) + "EXPORTNEV=" + file.c_str() + "\n");
    EXPECT_EQ(RunBank<TBankListQuery>(c, true), 110);
    EXPECT_FALSE(sys::FileExists(file));
    EXPECT_TRUE(c.pages.empty());
}

TEST(BankTransferList, StopPrintsNoTotalAndKeepsTheEarlierFile) {
    for (bool fileSwitch : {false, true}) {
        SCOPED_TRACE(fileSwitch ? "with the text file" : "printed");
        ListCompany c;
        Standard(c);
        const AnsiString file = c.data.root + "atutalas.txt";
        // Content put there beforehand shows whether a stopped run touched the file: it has to
        // read back unchanged in both modes.
        ASSERT_TRUE(sys::AtomicWriteFile(file, "earlier"));
        c.Job(std::string(kRange) + "EXPORTNEV=" + file.c_str() + "\n");
        TAbortWindow abort(nullptr, "Lista", "", "", "", "", ptQueueOnly, 1);
        // Stop is pressed before the run starts, so the query meets the request already set and
        // the outcome does not depend on timing.
        abort.HandleButtonStop();
        c.abort = &abort;
        EXPECT_EQ(RunBank<TBankListQuery>(c, fileSwitch), 102);
        // The window is declared after the company and so is destroyed first. Clearing the pointer
        // keeps the company from holding the address of a dead object.
        c.abort = nullptr;
        EXPECT_TRUE(LinesWith(c.Body(), "Összesen:").empty());
        EXPECT_EQ(ReadAll(file), "earlier");
    }
}

// ---- the collection file ----

struct Collection {
    // The company comes before the file path because the constructor builds the path from the
    // company's data folder. The default settings give the identifier AZON123, the number 7, the
    // sequence number 42 and the code K1, and the records expected below are made of these.
    ListCompany c;
    AnsiString file;
    explicit Collection(const std::string& settings = "BESZEDESAZONOSITO=AZON123\nBESZEDESSZAM=7\n"
                                                      "BESZEDESSORSZAM=42\nBESZEDESKOD=K1\n") {
        c.AddPad({1, 1, "Számlák"});
        file = c.data.root + "beszedes.txt";
        c.Job(std::string(kRange) + "EXPORTNEV=" + file.c_str() + "\n");
        c.Settings(settings);
    }
    int Run() {
        // The log lives only for the run, so its dialogs are copied out before it goes. Each run
        // replaces the list of the one before.
        listtest::DialogLog dialogs;
        const int st = RunBank<TBankListTextQuery>(c, false);
        shown = dialogs.shown;
        return st;
    }
    std::vector<std::string> shown;
};

// Fills up with blanks to the width of a fixed field. Text longer than n is cut, as resize works
// both ways.
std::string Pad(std::string s, size_t n) {
    s.resize(n, ' ');
    return s;
}

TEST(BankCollectionFile, OneInvoiceThreeRecords) {
    Collection k;
    k.c.Partner({"ABC123", "Alfa Kft.", "11773016-11111018", 10});
    Invoice a{1, 1, 1, 20090302, {}};
    a.buyerCode = "ABC123", a.value = 1234.4;
    k.c.Put({a});
    EXPECT_EQ(k.Run(), 0);
    const std::vector<std::string> lines = Lines(ReadAll(k.file));
    ASSERT_EQ(lines.size(), 3u);
    // Every record has the same length whatever its kind, which lets the tests below pick out
    // fields by fixed positions.
    for (const std::string& l : lines) EXPECT_EQ(l.size(), 178u);
    const std::string today = Today();
    // The head record: the number 7 is written with two digits, and the sequence number starts at
    // 5 + 16 + 8 + 2 + 10 + 8 = 49, left-aligned in 8 characters.
    EXPECT_EQ(lines[0], "80102" + Pad("AZON123", 16) + today + "07" + std::string(10, ' ') + "00000000" +
                            Pad("42", 8) + "00000000" + std::string(50, ' ') + "K1 " + std::string(60, ' '));
    // The item record: its number in 7 digits, then the amount in 14, with 1234.4 rounded to 1234.
    // The account loses its dash and starts at position 62, the name at 86.
    EXPECT_EQ(lines[1], "88000" "0000001" "00000000001234" "000" "HUF" + std::string(10, ' ') + Pad("ABC123", 20) +
                            Pad("1177301611111018", 24) + Pad("Alfa Kft.", 32) + std::string(8, ' ') + "000" +
                            std::string(49, ' '));
    // The trailer repeats the head's fields up to position 49, then gives the number of items in 7
    // digits and their sum in 14.
    EXPECT_EQ(lines[2], "88888" + Pad("AZON123", 16) + today + "07" + std::string(10, ' ') + "00000000" +
                            "0000001" "00000000001234" + std::string(27, '0') + std::string(81, ' '));
}

// Each whole file takes the next sequence number; a stopped run leaves it where it was.
TEST(BankCollectionFile, EachWholeFileAdvancesTheSequenceNumber) {
    Collection k;
    k.c.Partner({"ABC123", "Alfa Kft.", "11773016-11111018", 10});
    Invoice a{1, 1, 1, 20090302, {}};
    a.buyerCode = "ABC123", a.value = 10;
    k.c.Put({a});
    // Reads the sequence number from the head record of the file now on disk. With an empty file,
    // at(0) throws instead of reading past the vector.
    const auto number = [&] { return Lines(ReadAll(k.file)).at(0).substr(49, 8); };
    EXPECT_EQ(k.Run(), 0);
    EXPECT_EQ(number(), Pad("42", 8));
    // The job and settings are the same as before, so the 43 can only come from the number the
    // first run stored.
    EXPECT_EQ(k.Run(), 0);
    EXPECT_EQ(number(), Pad("43", 8));
    TAbortWindow abort(nullptr, "Lista", "", "", "", "", ptQueueOnly, 1);
    abort.HandleButtonStop();
    k.c.abort = &abort;
    EXPECT_EQ(k.Run(), 102);
    // The company must let go of the stopped window, or the next run would be stopped as well.
    k.c.abort = nullptr;
    EXPECT_EQ(k.Run(), 0);
    EXPECT_EQ(number(), Pad("44", 8)) << "the stopped run took no number";
    EXPECT_TRUE(k.shown.empty());
}

TEST(BankCollectionFile, AccountsAndAmountsLeftOutAndReported) {
    struct Row {
        const char* code;
        const char* account;
        double value;
        bool written;
    };
    // The flag tells whether the row should reach the file. P3's account differs from the valid
    // one of P4 in its last digit only, so the check digit alone decides there.
    const Row rows[] = {
        {"P1", "10400016-12345678-00000008", 100, true},   // 3 x 8 with dashes: all 24 digits
        {"P2", "11773016 11111018", 200, true},            // 2 x 8 with a blank
        {"P3", "11773016-11111019", 300, false},           // a wrong check digit
        {"P4", "11773016-11111018", 0, false},             // nothing to collect
        {"P5", "11773016-11111018", -50, false},           // a credit
        {"P6", "1177301611111018x", 60, false},            // a letter in the account
    };
    Collection k;
    long serial = 0;
    std::vector<Invoice> invoices;
    for (const Row& r : rows) {
        k.c.Partner({r.code, (std::string("Partner ") + r.code).c_str(), r.account, 10});
        Invoice i{1, 1, ++serial, 20090302, {}};
        i.buyerCode = r.code, i.value = r.value;
        invoices.push_back(i);
    }
    k.c.Put(invoices);
    EXPECT_EQ(k.Run(), 0);
    const std::vector<std::string> lines = Lines(ReadAll(k.file));
    // Head, two items and trailer: four of the six rows are left out.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1].substr(62, 24), "104000161234567800000008");
    EXPECT_EQ(lines[2].substr(62, 24), Pad("1177301611111018", 24));
    // Items are numbered one after the other, the second written being 2. The trailer agrees with
    // a count of 2 and 100 + 200 = 300, so amounts left out do not enter the sum.
    EXPECT_EQ(lines[2].substr(5, 7), "0000002");
    // The trailer counts and sums the items written.
    EXPECT_EQ(lines[3].substr(49, 21), "0000002" "00000000000300");
    // One dialog covers all the rows left out, not one for each.
    EXPECT_EQ(k.shown.size(), 1u);
}

TEST(BankCollectionFile, NameInCodePage852) {
    Collection k;
    k.c.Partner({"P1", "Árvíztűrő Őz Kft.", "11773016-11111018", 10});
    Invoice a{1, 1, 1, 20090302, {}};
    a.buyerCode = "P1", a.value = 10;
    k.c.Put({a});
    EXPECT_EQ(k.Run(), 0);
    const std::vector<std::string> lines = Lines(ReadAll(k.file));
    ASSERT_EQ(lines.size(), 3u);
    const AnsiString name = k.c.data.root + "name852.txt";
    {
        std::ofstream out(name.c_str(), std::ios::binary);
        // The 32 bytes of the name field. CP852 uses one byte a character, so the 17 characters of
        // the name leave 15 blanks.
        out << lines[1].substr(86, 32);
    }
    const std::string cmd = "iconv -f CP852 -t UTF-8 '" + std::string(name.c_str()) + "'";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buffer[200] = {};
    // One byte stays free in the buffer. The converted field is longer than 32 bytes, as each
    // accented letter takes two in UTF-8, but fits easily.
    const size_t n = fread(buffer, 1, sizeof buffer - 1, p);
    pclose(p);
    EXPECT_EQ(std::string(buffer, n), "Árvíztűrő Őz Kft." + std::string(15, ' '));
}

TEST(BankCollectionFile, RefusedOrFailedLeavesNoFile) {
    struct Case {
        const char* name;
        const char* settings;
        bool stop;
        int status;
    };
    // The first case sets no identifier and is refused with 110. The second has one but is
    // stopped, giving 102.
    const Case cases[] = {
        {"an empty identifier", "BESZEDESSZAM=1\n", false, 110},
        {"a stop keeps the earlier file", "BESZEDESAZONOSITO=X\n", true, 102},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Collection k(c.settings);
        k.c.Partner({"P1", "Alfa", "11773016-11111018", 10});
        Invoice a{1, 1, 1, 20090302, {}};
        a.buyerCode = "P1", a.value = 10;
        k.c.Put({a});
        ASSERT_TRUE(sys::AtomicWriteFile(k.file, "earlier"));
        TAbortWindow abort(nullptr, "Lista", "", "", "", "", ptQueueOnly, 1);
        // The window exists in both cases but is attached only for the stop, so the refusal in the
        // first case cannot come from it.
        if (c.stop) {
            abort.HandleButtonStop();
            k.c.abort = &abort;
        }
        EXPECT_EQ(k.Run(), c.status);
        // Whether refused or stopped, the run must leave the file already there with its old
        // content.
        EXPECT_EQ(ReadAll(k.file), "earlier");
        k.c.abort = nullptr;
    }
}

}  // namespace
}  // namespace szlalst
