// The VAT summary on a receipt printer: sums per day and VAT category of the selected pads.
#include "tervix/lists/szlalst/afalista.h"
#include "szlalst_fixture.h"
#include "pageout/abortwin.h"
#include "pageout/printinfo.h"
#include "printwindow_test.h"

namespace szlalst {
namespace {

// Prints the VAT receipt of small made-up companies to the raw port, first against a golden file
// of raw bytes, then with a stop, a held lock, odd pad lists and equal rates, checked by status
// and text. A test fills a ListCompany with pads and invoices, sets the job and runs the query;
// the output is read after that. ReceiptLines turns the bytes into text lines that Has searches,
// while the golden test hands the bytes on undecoded.
afatorzs_rec Vat(int32_t date, double a, double b, double c) {
    afatorzs_rec r{};
    r.ervenyes = date;
    r.afa1 = a, r.afa2 = b, r.afa3 = c;
    return r;
}

// Pads 1/1 (rounds item nets), 2/1 (its only invoice lies after the range) and 8/1 (a delivery
// note in euro); the VAT table begins after the start date.
void Standard(ListCompany& c) {
    c.AddPad({1, 1, "Számlák", 2, 1});
    c.AddPad({2, 1, "Kp számlák"});
    c.AddPad({8, 1, "Szállítólevelek"});
    c.Currency("EUR", 1);
    c.ReceiptSettings("CODEPAGE=2\nCUTTER=1\nTYPE=1\nLASTLINECUTTER=2\n");
    // The first item nets 2 × 100.4 = 200.8, a fraction for the item rounding of pad 1/1 to work
    // on. The euro note is 2 × 10.5 = 21 EUR, which at its own rate of 270.33 makes 5 676.93
    // forint.
    c.Put({
        {1, 1, 1, 20090302, {{2, 100.4, 20}, {1, 50, 5}}},
        {1, 1, 2, 20090302, {{1, 200, 15}, {3, 10, 0}}, 0},  // unprinted: counted all the same
        {1, 1, 3, 20090305, {{1, 1000, -5}, {1, 999, -7}, {1, 300, -1}}},
        {1, 1, 4, 20090306, {{0, 100, 20}}},  // a day whose amounts are all zero
        {1, 1, 5, 20090307, {{1, 100, 20}}},
        {2, 1, 1, 20090401, {{1, 100, 20}}},
        {8, 1, 1, 20090303, {{2, 10.5, 20}}, 1, "Vevő Bt.", 1, "EUR", 270.33},
    });
    c.Job("DATUM1=20090101\nDATUM2=20090331\nPARAM1=1\nPARAM4=[1:1],[2:1]\nPARAM5=[8:1]\n");
}

TEST(VatReceipt, GoldenRawBytes) {
    listtest::EnsureApplication();
    ListCompany c;
    Standard(c);
    ASSERT_EQ(c.Run<TAFAKivonatBlockListaQuery>(ptRawPort), 0);
    const std::string bytes = c.RawBytes();
    ExpectGolden(bytes, "szlalst/vat_receipt.prn");
}

// The receipt's lines as text (code page 852 back to CP1250 is not needed: the settings keep
// the program's code page).
std::vector<std::string> ReceiptLines(ListCompany& c) {
    std::vector<std::string> lines;
    std::string bytes = c.RawBytes(), line;
    for (char ch : bytes) {
        if (ch == '\r') continue;
        if (ch == '\n') {
            while (!line.empty() && line.back() == ' ') line.pop_back();
            // Bytes under 32 never get into the line, so it holds no zero byte and c_str() passes
            // it whole.
            lines.push_back(Utf8(line.c_str()));
            line.clear();
        } else if (static_cast<unsigned char>(ch) >= 32) {
            // The cast in the condition keeps accented letters, whose codes above 127 would be
            // negative in a signed char. Only the control byte of a printer command is dropped:
            // its printable parameters stay in the text.
            line += ch;
        }
    }
    // Text after the last line feed is not returned.
    return lines;
}

// Matches a part of a line, so printer command remains around the text do no harm. With no lines
// it is false, which lets the absent checks pass on empty output.
bool Has(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& l : lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

TEST(VatReceipt, StatusesAndCategories) {
    listtest::EnsureApplication();
    struct Case {
        const char* name;
        const char* job;
        bool stop, lock, equalRates;
        int status;
        std::vector<std::string> present, absent;
    };
    const char* range = "DATUM1=20090101\nDATUM2=20090331\n";
    const std::vector<Case> cases = {
        {"no pad selected", "", false, false, false, 103, {}, {"ÁFA kivonat", "Készült"}},
        {"pad list not in brackets", "PARAM4=1:1\n", false, false, false, 103, {}, {"ÁFA kivonat"}},
        {"stopped after the first invoice: the footer follows", "PARAM4=[1:1]\n", true, false, false, 102,
         {"2009.03.02         200,00          40,00", "Készült: DavekBiltoWin+ programmal"}, {"2009.03.05"}},
        {"lock refused", "PARAM4=[1:1]\n", false, true, false, 601, {}, {"ÁFA kivonat"}},
        {"two equal table rates count under the first", "PARAM4=[1:1]\n", false, false, true, 0,
         {"25% össz.:         350,00          88,00", "AM össz.:"}, {"15% össz.:"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ListCompany c;
        c.AddPad({1, 1, "Számlák"});
        c.ReceiptSettings("CODEPAGE=0\n");
        // The third rate repeats the first. The 25 % items are 50 and 300, together 350 with 87.5
        // VAT, expected as 88,00 on one line.
        if (k.equalRates) c.VatTable({Vat(20090101, 25, 5, 25)});
        c.Put({{1, 1, 1, 20090302, {{2, 100, 20}, {1, 50, 25}}},
               {1, 1, 2, 20090305, {{1, 300, 25}, {1, 10, -5}}}});
        c.Job(std::string(range) + k.job);
        TAbortWindow abort(nullptr, "Lista", "", "", "", "", ptQueueOnly, 1);
        if (k.stop) {
            // Stop is pressed before the run begins, yet the first invoice is still expected in
            // the sums: 2 × 100 at 20 % gives 200,00 and 40,00.
            abort.HandleButtonStop();
            c.abort = &abort;
        }
        std::unique_ptr<InvoiceLock> held;
        SZAMLAFEJ record;
        if (k.lock) held = std::make_unique<InvoiceLock>(c.InvoiceDb(), record);
        EXPECT_EQ(c.Run<TAFAKivonatBlockListaQuery>(ptRawPort), k.status);
        // Locals die in reverse order, so without this the record would go before the lock that
        // was made with it.
        held.reset();
        const std::vector<std::string> lines = ReceiptLines(c);
        for (const std::string& p : k.present) EXPECT_TRUE(Has(lines, p)) << p;
        for (const std::string& a : k.absent) EXPECT_FALSE(Has(lines, a)) << a;
    }
}

}  // namespace
}  // namespace szlalst
