// The address labels of an invoice pad and the label file.
#include "tervix/lists/szlalst/szlacimke.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "listtest.h"
#include "pageout/abortwin.h"
#include "pageout/xyprinter.h"
#include "platform/sys/codepage.h"
#include "platform/sys/files.h"
#include "tervix/services/dbwprintparams.h"
#include "pdfpage.h"
#include "szlalst_fixture.h"
#include "pageout/printinfo.h"
// Last: the application header defines words the list headers use.
#include "printwindow_test.h"

namespace szlalst {
namespace {

// Four invoices of pad 1/1, the first two of buyers in the partner database.
void Standard(ListCompany& c, long kind = 1) {
    // The last value is true for kind 4 alone: that is how the foreign-currency pad differs from
    // the others here.
    c.AddPad({kind, 1, "Számlák", 2, 0, kind == 4});
    c.Partner({"P1", "Alfa Kft.", "", 0, "", "", "", "Kovács Anna", "pénzügy"});
    // The tab inside this contact name is also the column separator of the label file, so the
    // golden of that file shows what becomes of a field holding the separator.
    c.Partner({"P2", "Béta Bt.", "", 0, "", "", "", "Nagy\tPéter", "igazgató"});
    std::vector<Invoice> invoices;
    // The street as the invoice stores it: name, kind and number apart (a number typed with its
    // dot or without).
    const char* const buyers[4][7] = {{"P1", "Alfa Kft.", "Győr", "Fő", "utca", "1", "9021"},
                                      {"P2", "Béta Bt.", "Pécs", "Kossuth", "tér", "2.", "7621"},
                                      {"", "Gamma Zrt.", "Eger", "Dobó", "tér", "3", "3300"},
                                      {"X9", "Delta Kft.", "Vác", "Híd", "utca", "4.", "2600"}};
    long serial = 0;
    // Only P1 and P2 have a partner record: the third buyer has no code and X9 belongs to no
    // partner, so neither has a contact to look up.
    for (const auto& b : buyers) {
        Invoice i{kind, 1, ++serial, 20090302, {}};
        i.buyerCode = b[0], i.buyer = b[1], i.city = b[2], i.street = b[3], i.streetKind = b[4], i.houseNumber = b[5],
        i.postcode = b[6];
        invoices.push_back(i);
    }
    c.Put(invoices);
}

// Three cases share one golden: a start of 0, a start of 25 and a foreign pad without receiver
// data must print exactly the same labels. Each case has its own company, so nothing carries over
// from the one before.
TEST(AddressLabels, Goldens) {
    struct Case {
        const char* name;
        const char* job;
        long kind;
        const char* golden;
    };
    // With start 5 on a sheet three labels wide, labels 1 to 4 stay blank and the first invoice
    // lands in the second row, second column.
    const Case cases[] = {
        {"start at 5, with contact", "ETIKETT_START=5\nUGYINTEZOVEL=1\n", 1, "szlalst/cimke_start5.txt"},
        {"start 0 counts as 1, no contact", "ETIKETT_START=0\n", 1, "szlalst/cimke_start1.txt"},
        {"start 25 counts as 1", "ETIKETT_START=25\n", 1, "szlalst/cimke_start1.txt"},
        {"a foreign pad without its data", "", 4, "szlalst/cimke_start1.txt"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ListCompany c;
        Standard(c, k.kind);
        c.Job(std::string("PARAM1=") + std::to_string(k.kind) + "\nPARAM2=1\nSORSZAM1=1\nSORSZAM2=9\n" + k.job);
        EXPECT_EQ(c.Run<TCimkeQuery>(), 0);
        ExpectGolden(c.Body(), k.golden);
    }
}

// The label's street line is the whole street of the invoice, cut to the label's 31 characters;
// the label file keeps it whole.
TEST(AddressLabels, TheStreetLineIsTheWholeStreetCutToTheLabel) {
    struct Case {
        const char* name;
        const char* street;
        const char* kind;
        const char* number;
        const char* label;  // UTF-8
        const char* file;
    };
    // Only the third street is over the limit. Whole it has 37 characters; the label keeps the
    // first 31, up to "körú". Those take 35 bytes in UTF-8, so the cut counts characters, not
    // UTF-8 bytes.
    const Case cases[] = {
        {"street kind and number", "Rákóczi", "út", "5", "Rákóczi út 5.", "Rákóczi út 5."},
        {"number typed with its dot", "Kárász", "utca", "9.", "Kárász utca 9.", "Kárász utca 9."},
        {"longer than the label", "Szent-Györgyi Albert tudós", "körút", "104", "Szent-Györgyi Albert tudós körú",
         "Szent-Györgyi Albert tudós körút 104."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ListCompany c;
        c.AddPad({1, 1, "Számlák", 2, 0, false});
        Invoice i{1, 1, 1, 20090302, {}};
        i.buyer = "Alfa Kft.", i.city = "Győr", i.street = k.street, i.streetKind = k.kind, i.houseNumber = k.number,
        i.postcode = "9021";
        c.Put({i});
        c.Job("PARAM1=1\nPARAM2=1\nSORSZAM1=1\nSORSZAM2=1\n");
        ASSERT_EQ(c.Run<TCimkeQuery>(), 0);
        const std::string body = c.Body();
        // The closing bar ends the cell. Without it the search would also match a label that kept
        // more than 31 characters.
        EXPECT_NE(body.find(std::string("3:") + k.label + "|"), std::string::npos) << body;
        const AnsiString file = c.data.root + "cimke.txt";
        c.Job(std::string("PARAM1=1\nPARAM2=1\nSORSZAM1=1\nSORSZAM2=1\nCEL=2\nEXPORTNEV=") + file.c_str() + "\n");
        ASSERT_EQ(c.Run<TCimkeQuery>(4), 0);
        std::ifstream in(file.c_str(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        // The file is in a one-byte code page, hence the conversion before the search. The tabs on
        // both sides demand the whole column, so a street cut as on the label would fail.
        EXPECT_NE(sys::ToUtf8(s.str()).find(std::string("\t") + k.file + "\t"), std::string::npos) << s.str();
    }
}

TEST(AddressLabels, RowsStartAtTheirLines) {
    ListCompany c;
    Standard(c);
    c.Job("PARAM1=1\nPARAM2=1\nSORSZAM1=1\nSORSZAM2=9\nETIKETT_START=5\n");
    EXPECT_EQ(c.Run<TCimkeQuery>(), 0);
    // The line at counter 10 holds the names of the second sheet row (labels 5 and 6).
    const std::string body = c.Body();
    std::vector<std::string> lines;
    std::istringstream in(body);
    // Lines starting with "===" are left out so that the index in the vector equals the line
    // counter; otherwise lines[10] would be another line.
    for (std::string l; std::getline(in, l);)
        if (l.rfind("===", 0) != 0) lines.push_back(l);
    ASSERT_GE(lines.size(), 11u);
    // Labels 5 and 6 lie side by side, so the names of the first two invoices have to stand in the
    // same line.
    EXPECT_NE(lines[10].find("Alfa Kft."), std::string::npos) << body;
    EXPECT_NE(lines[10].find("Béta Bt."), std::string::npos);
}

TEST(AddressLabels, NothingInRange) {
    ListCompany c;
    Standard(c);
    // The pad holds the serials 1 to 4, so this range selects nothing, and the query answers 103
    // instead of 0.
    c.Job("PARAM1=1\nPARAM2=1\nSORSZAM1=50\nSORSZAM2=60\n");
    EXPECT_EQ(c.Run<TCimkeQuery>(), 103);
}

TEST(AddressLabels, LabelFile) {
    ListCompany c;
    Standard(c);
    const AnsiString file = c.data.root + "cimke.txt";
    c.Job(std::string("PARAM1=1\nPARAM2=1\nSORSZAM1=1\nSORSZAM2=9\nCEL=2\nEXPORTNEV=") + file.c_str() + "\n");
    EXPECT_EQ(c.Run<TCimkeQuery>(4), 0);
    std::ifstream in(file.c_str(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    // The bytes go to the golden as read, without conversion to UTF-8.
    ExpectGolden(s.str(), "szlalst/cimke_file.txt");
    EXPECT_TRUE(c.pages.empty());
}

TEST(AddressLabels, LabelFileNotCreatable) {
    ListCompany c;
    Standard(c);
    // Neither folder of this path exists in the new company, and the run must not make up for
    // that: it ends with 110, with no file and no printed page in its place.
    const AnsiString file = c.data.root + "nincs/mappa/cimke.txt";
    c.Job(std::string("PARAM1=1\nPARAM2=1\nSORSZAM1=1\nSORSZAM2=9\nCEL=2\nEXPORTNEV=") + file.c_str() + "\n");
    EXPECT_EQ(c.Run<TCimkeQuery>(4), 110);
    EXPECT_FALSE(sys::FileExists(file));
    EXPECT_TRUE(c.pages.empty());
}

// Through the print window the status box names the file and the system's reason.
TEST(AddressLabels, LabelFileNotCreatableTellsTheFileAndWhy) {
    ListCompany c;
    Standard(c);
    const AnsiString file = c.data.root + "nincs/cimke.txt";
    const int status = c.RunWindow(
        [&](DBWPrintParams& p) {
            p.listakod = 611;
            p.cel = 2;
            p.WriteInteger("PARAM1", 1);
            p.WriteInteger("PARAM2", 1);
            p.WriteInteger("SORSZAM1", 1);
            p.WriteInteger("SORSZAM2", 9);
            p.WriteString("EXPORTNEV", file.c_str());
        },
        ptExport);
    EXPECT_EQ(status, 110);
    EXPECT_FALSE(sys::FileExists(file));
    ASSERT_EQ(c.statusLines.size(), 5u);
    EXPECT_EQ(c.statusLines[1], std::string("A(z) ") + file.c_str());
    EXPECT_EQ(c.statusLines[2], "Az export file nem hozható");
    EXPECT_EQ(c.statusLines[3], "létre!");
    // The system's text is taken to the code page and back, so it is compared in the form it has
    // after passing through the code page.
    EXPECT_EQ(c.statusLines[4], Utf8(sys::FromUtf8(std::strerror(ENOENT)).c_str()));
}

// Foreign-currency data of the first invoice: its receiver's address and country.
void ReceiverOfFirst(ListCompany& c) {
    listtest::WithDb<ListDb::Invoice>(c.InvoiceDb(), [&](StoreDb&) {
        SZAMLAFEJ h(KeyObj(dbrec::szamla::K_SZAMLAFEJ_AZON, nullptr));
        // Kind, pad and serial: the first invoice that Standard(c, 4) stores, so that has to run
        // before this function. Find places h on it, and Connect below ties the new record to it.
        const int32_t key[3] = {4, 1, 1};
        ASSERT_EQ(h.Find(KeyObj(dbrec::szamla::K_SZAMLAFEJ_AZON, key, sizeof key)), 0);
        SZAMLADEVADAT d;
        // At most n - 1 bytes are copied and the field's last byte is not written, so for a text
        // of full length the terminator has to be there already.
        const auto put = [](char* field, size_t n, const char* text) { std::strncpy(field, Cp(text).c_str(), n - 1); };
        put(d.rec.atvevonev, sizeof d.rec.atvevonev, "Wiener Wein GmbH");
        put(d.rec.atvevovaros, sizeof d.rec.atvevovaros, "Wien");
        put(d.rec.atvevoutca, sizeof d.rec.atvevoutca, "Ring 1.");
        put(d.rec.atvevoirszam, sizeof d.rec.atvevoirszam, "A-1010");
        put(d.rec.atvevoorszag, sizeof d.rec.atvevoorszag, "Ausztria");
        // The record is stored first and connected to its header after. A failed ASSERT leaves
        // only this lambda; the calling test goes on.
        ASSERT_EQ(d.NewObj(), 0);
        ASSERT_EQ(d.Connect(h, dbrec::szamla::S_SZAMLAFEJSZAMLADEVADAT), 0);
    });
}

TEST(AddressLabels, ForeignCurrencyDataGivesTheReceiverAndCountry) {
    ListCompany c;
    Standard(c, 4);
    ReceiverOfFirst(c);
    // No start is given, so the first three invoices fill the top row, and each search below
    // covers one line across three labels.
    c.Job("PARAM1=4\nPARAM2=1\nSORSZAM1=1\nSORSZAM2=9\n");
    EXPECT_EQ(c.Run<TCimkeQuery>(), 0);
    const std::string body = c.Body();
    // The first label: the receiver's lines and its country on line 6; the others as stored.
    EXPECT_EQ(LinesWith(body, "0:Wiener Wein GmbH|0:Béta Bt.|0:Gamma Zrt.|").size(), 1u) << body;
    EXPECT_EQ(LinesWith(body, "2:Wien|2:Pécs|2:Eger|").size(), 1u) << body;
    EXPECT_EQ(LinesWith(body, "4:A-1010|4:7621|4:3300|").size(), 1u) << body;
    EXPECT_EQ(LinesWith(body, "5:Ausztria|").size(), 1u) << body;
    EXPECT_EQ(body.find("Alfa Kft."), std::string::npos);
    // The same pad in the label file: the country column of the first line.
    const AnsiString file = c.data.root + "cimke.txt";
    c.Job(std::string("PARAM1=4\nPARAM2=1\nSORSZAM1=1\nSORSZAM2=9\nCEL=2\nEXPORTNEV=") + file.c_str() + "\n");
    EXPECT_EQ(c.Run<TCimkeQuery>(4), 0);
    std::string text;
    ASSERT_TRUE(sys::ReadFileBytes(file, text));
    // Name and address are the receiver's, but the contact is still that of partner P1, the buyer.
    // The contact columns are filled although the job does not set UGYINTEZOVEL, and the country
    // closes the line.
    EXPECT_NE(text.find(Cp("Wiener Wein GmbH\tKovács Anna\tpénzügy\tWien\tRing 1.\tA-1010\tAusztria\r\n")),
              std::string::npos)
        << Utf8(text.c_str());
}

TEST(AddressLabels, StopPrintsNoMoreAndKeepsTheEarlierFile) {
    for (bool toFile : {false, true}) {
        SCOPED_TRACE(toFile ? "label file" : "labels");
        ListCompany c;
        Standard(c);
        const AnsiString file = c.data.root + "cimke.txt";
        // The file has known content before the run, so a deletion and a partial overwrite would
        // both show at the end.
        ASSERT_TRUE(sys::AtomicWriteFile(file, "earlier"));
        c.Job(std::string("PARAM1=1\nPARAM2=1\nSORSZAM1=1\nSORSZAM2=9\n") +
              (toFile ? std::string("CEL=2\nEXPORTNEV=") + file.c_str() + "\n" : ""));
        TAbortWindow abort(nullptr, "Lista", "", "", "", "", ptQueueOnly, 1);
        // Stop is pressed before the run starts, so the query finds it already set and ends with
        // 102 on either output.
        abort.HandleButtonStop();
        c.abort = &abort;
        EXPECT_EQ(c.Run<TCimkeQuery>(toFile ? 4 : 1), 102);
        // As the later local, abort is destroyed before c, so the pointer to it is taken back
        // here.
        c.abort = nullptr;
        EXPECT_EQ(c.Body().find("Alfa Kft."), std::string::npos);
        std::string text;
        ASSERT_TRUE(sys::ReadFileBytes(file, text));
        EXPECT_EQ(text, "earlier");
    }
}

// The label sheet through the print window (list code 611) on paper: three labels across.
TEST(AddressLabels, SheetOnPaper) {
    ListCompany c;
    Standard(c);
    const AnsiString folder = c.data.root + "pdf";
    ASSERT_TRUE(sys::ForceDirectories(folder));
    const int status = c.RunWindow(
        [&](DBWPrintParams& p) {
            p.listakod = 611;
            p.cel = 8;
            p.WriteInteger("PARAM1", 1);
            p.WriteInteger("PARAM2", 1);
            p.WriteInteger("SORSZAM1", 1);
            p.WriteInteger("SORSZAM2", 9);
            // Without this key the contact line stays off the label, and the search for "Kovács
            // Anna" below would fail.
            p.WriteInteger("UGYINTEZOVEL", 1);
        },
        ptPrinter, [&](TPrintInfo& info) { info.GetPrinterA()->SetPrinter("PDF", "PDF", sys::ToOsPath(folder).c_str()); });
    ASSERT_EQ(status, 0);
    const std::string text = PdfTextAndFirstPage(folder, "szlalst_address_labels");
    // Every line of a label reaches the paper.
    for (const char* cell : {"Alfa Kft.", "Kovács Anna", "Győr", "Fő utca 1.", "9021", "Gamma Zrt.", "Delta Kft."})
        EXPECT_NE(text.find(cell), std::string::npos) << cell << "\n" << text;
}

}  // namespace
}  // namespace szlalst
