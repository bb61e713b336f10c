// The invoice registers of list code 606.
#include "tervix/lists/szlalst/szamlaregiszter.h"
#include "szlalst_fixture.h"
#include "pageout/printinfo.h"

namespace szlalst {
namespace {

// Pad 1/1 with invoices of four payment methods and two print modes; delivery notes in 8/1.
void Standard(ListCompany& c) {
    c.AddPad({1, 1, "Számlák"});
    c.PaymentMethod(2, "Készpénz");
    c.PaymentMethod(3, "Halasztott fizetés csekken keresztül");
    c.PaymentMethod(4, "Beszámítás");
    c.PrintMode(2, "Díjbekérő");
    c.PrintMode(12, "Érvénytelenítő szállítólevél", 2);  // a user type of the cancelling base
    Invoice unprinted{1, 1, 2, 20090302, {{2, 50, 5}}, 0, "Második Kft.", 2};
    unprinted.printMode = 2;
    // Print mode 5 gets no record in this company, and both the buyer and payment method 3 have
    // names longer than their fields: the register shows 30 and 20 characters of them.
    Invoice otherMode{1, 1, 3, 20090302, {{1, 10.01, 27}}, 1, "Harmadik és Társa Betéti Társaság", 3};
    otherMode.printMode = 5;
    // The second item of invoice 1 is 0.5 × 33.33 = 16.665, halfway between two fillér, so the
    // golden file also fixes the rounding.
    c.Put({
        {1, 1, 1, 20090302, {{1, 100, 27}, {0.5, 33.33, 18}}},
        unprinted,
        otherMode,
        // Net 0 with VAT: the payment method stays out of the summary.
        {1, 1, 4, 20090304, {{1, 100, 27}, {1, -100, 0}}, 1, "Negyedik Bt.", 4},
        {1, 1, 5, 20090305, {{1, 200, 18}}, 1, "Ötödik Zrt.", 1, "", 0, 1},
        {1, 1, 6, 20090305, {}, 1, "Tételek nélkül"},
    });
    // The four notes cover the pairs of cancelled and invoiced: note 1 is both, 2 only invoiced, 3
    // only cancelled and 4 neither. Note 1 decides which mark goes first, and note 3 tells the two
    // settings of SZTORNONELKUL apart.
    Invoice cancelledNote{8, 1, 1, 20090303, {{1, 10, 27}}};
    cancelledNote.storno = 7, cancelledNote.invoiced = 3, cancelledNote.printMode = 12;
    Invoice invoicedNote{8, 1, 2, 20090303, {{1, 20, 27}}};
    invoicedNote.invoiced = 4;
    Invoice openCancelled{8, 1, 3, 20090304, {{1, 30, 27}}};
    openCancelled.storno = 9, openCancelled.printMode = 12;
    c.Put({cancelledNote, invoicedNote, openCancelled, {8, 1, 4, 20090304, {{1, 40, 27}}}});
}

TEST(InvoiceRegisters, FullRegisterGolden) {
    ListCompany c;
    Standard(c);
    c.Job("SORSZAM1=1\nSORSZAM2=99\n");
    EXPECT_EQ(c.Run<TSzamlaTetelesListaQuery>(), 0);
    ExpectGolden(c.head + c.Body(), "szlalst/register_full.txt");
}

TEST(InvoiceRegisters, FiltersTitlesAndMarks) {
    struct Case {
        const char* name;
        const char* job;
        // PARAM1=8 turns the itemised register to the delivery notes. The query for notes not
        // invoiced lists them with PARAM1=1 and without PARAM1 as well.
        const char* settings;
        int query;  // 0 itemised, 1 delivery notes not invoiced
        int status;
        const char* title;
        std::vector<std::string> rows;  // the first cells of the data lines, "serial|buyer|third"
    };
    const Case cases[] = {
        {"unprinted only", "PARAM5=2\n", "", 0, 0, "Nem nyomtatott számlák", {"2|Második Kft.|Készpénz"}},
        {"a print mode with its record", "PARAM5=3\nPARAM6=2\n", "", 0, 0, "Díjbekérő", {"2|Második Kft.|Készpénz"}},
        {"a print mode without record", "PARAM5=3\nPARAM6=5\n", "", 0, 0, "Egyéb nyomtatási lista",
         // The stored texts are cut to their fields.
         {"3|Harmadik és Társa Betéti Társa|Halasztott fizetés c"}},
        {"an empty serial range", "SORSZAM1=50\nSORSZAM2=60\n", "", 0, 103, nullptr, {}},
        {"status marks of delivery notes: T before S", "PARAM1=8\n", "VELKO=1\n", 0, 0, "Számlalista",
         {"1|Vevő Bt.|T", "2|Vevő Bt.|S", "3|Vevő Bt.|T", "4|Vevő Bt.|A"}},
        {"status marks only on delivery notes", "SORSZAM2=2\n", "VELKO=1\n", 0, 0, "Számlalista",
         {"1|Vevő Bt.|Átutalás", "2|Második Kft.|Készpénz"}},
        {"notes not invoiced, cancelled ones with them", "PARAM1=1\n", "SZTORNONELKUL=0\n", 1, 0,
         "Nem számlázott szállítólevelek", {"3|Vevő Bt.|", "4|Vevő Bt.|"}},
        {"notes not invoiced without cancelled ones", "", "SZTORNONELKUL=1\n", 1, 0,
         "Nem számlázott szállítólevelek", {"4|Vevő Bt.|"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ListCompany c;
        Standard(c);
        // The case's own keys must come before the general range, because the first of two equal
        // keys has to win. With SORSZAM1=50 and SORSZAM2=60 in front, the 1 to 99 behind them must
        // not count, or the case would find invoices instead of ending with 103.
        c.Job(std::string(k.job) + "SORSZAM1=1\nSORSZAM2=99\n");
        c.Settings(k.settings);
        const int status = k.query ? c.Run<TSzamlaNonInvoiceQuery>() : c.Run<TSzamlaTetelesListaQuery>();
        EXPECT_EQ(status, k.status);
        if (k.title) {
            // The colon and the bar enclose the whole cell, so a longer title that merely contains
            // the expected one does not match.
            EXPECT_NE(c.head.find(std::string(":") + k.title + "|"), std::string::npos) << c.head;
        }
        std::vector<std::string> rows;
        // The invoices are dated 2 to 5 March, so this piece of a date picks out the data lines
        // and passes over titles and totals.
        for (const std::string& line : LinesWith(c.Body(), "2009.03.0")) {
            // form:cell|form:cell|...: the serial, the buyer and the third cell.
            std::vector<std::string> cells;
            // The text between a colon and the next bar is one cell: "1:2|1:Második Kft.|" gives
            // "2" and "Második Kft.". Each cell has to end in a bar, as the next search starts
            // right behind it.
            size_t at = 0;
            while (at < line.size()) {
                size_t colon = line.find(':', at), bar = line.find('|', at);
                cells.push_back(line.substr(colon + 1, bar - colon - 1));
                at = bar + 1;
            }
            if (cells.size() >= 3) rows.push_back(cells[0] + "|" + cells[1] + "|" + cells[2]);
        }
        // Compares order and number too, so an extra or repeated invoice fails the case.
        EXPECT_EQ(rows, k.rows);
    }
}

TEST(InvoiceRegisters, SummaryRegisterPagesAfterFiftyDays) {
    ListCompany c;
    c.AddPad({1, 1, "Számlák"});
    std::vector<Invoice> invoices;
    long serial = 0;
    for (long day = 0; day < 60; ++day) {
        // Day 27 gives 20090128, day 28 gives 20090201 and the last, day 59, gives 20090304: the
        // dates rise without a gap in the count and stay valid in February.
        const long date = 20090101 + (day / 28) * 100 + day % 28;  // 28 days a month
        // Each day has nets of 100 and 101 under consecutive serials, so a day's line must add up
        // two invoices and show a serial range.
        for (int n = 0; n < 2; ++n) invoices.push_back({1, 1, ++serial, date, {{1, 100.0 + n, 27}}});
    }
    c.Put(invoices);
    c.Job("PARAM3=1\nDATUM1=20090101\nDATUM2=20091231\n");
    EXPECT_EQ(c.Run<TSzamlaOsszesitoListaQuery>(), 0);
    ASSERT_EQ(c.pages.size(), 2u);
    // 49 and 11 make the 60 days, so no day is lost or printed twice at the page break.
    EXPECT_EQ(LinesWith(c.pages[0], "2009.0").size(), 49u);
    EXPECT_EQ(LinesWith(c.pages[1], "2009.0").size(), 11u);
    // The first day's line carries its first and last serial, padded to five places.
    EXPECT_EQ(LinesWith(c.pages[0], "    1 -     2").size(), 1u);
    // 120 invoices: net 60 × 201, VAT 60 × (27 + 27.27).
    EXPECT_EQ(LinesWith(c.pages[1], "Összesen:|1:|1:12.060,00|1:3.256,20|1:15.316,20|").size(), 1u) << c.pages[1];
    EXPECT_NE(c.head.find(":Számla összesítő|"), std::string::npos) << c.head;
}

TEST(InvoiceRegisters, SummaryReceiptGolden) {
    ListCompany c;
    Standard(c);
    c.ReceiptSettings("CODEPAGE=2\nCUTTER=0\nLASTLINE=3\n");
    c.Job("PARAM3=1\nDATUM1=20090301\nDATUM2=20090331\n");
    // The receipt goes to the raw port, so its output is taken from RawBytes and not from the page
    // body.
    EXPECT_EQ(c.Run<TSzamlaOsszesitoBlockListaQuery>(ptRawPort), 0);
    ExpectGolden(c.RawBytes(), "szlalst/register_receipt.prn");
}

TEST(InvoiceRegisters, RefusedLocksEndWith601) {
    // The register takes two locks, the pad first and then the headers. Holding one at a time
    // shows that a refusal at either step ends the run with 601.
    for (bool padLock : {true, false}) {
        SCOPED_TRACE(padLock ? "the pad" : "the headers (second lock)");
        ListCompany c;
        Standard(c);
        c.Job("SORSZAM1=1\nSORSZAM2=99\n");
        SZAMLAALLOMANY pad;
        SZAMLAFEJ header;
        std::unique_ptr<InvoiceLock> held =
            padLock ? std::make_unique<InvoiceLock>(c.InvoiceDb(), pad) : std::make_unique<InvoiceLock>(c.InvoiceDb(), header);
        EXPECT_EQ(c.Run<TSzamlaTetelesListaQuery>(), 601);
        // The lock is given up before the output is read; the missing totals line shows that the
        // refused run did not print a finished register.
        held.reset();
        EXPECT_TRUE(LinesWith(c.Body(), "Összesen").empty());
    }
}

}  // namespace
}  // namespace szlalst
