// End to end: invoices made, cancelled and printed through the invoicing services, then the VAT
// lists, the VAT summary receipt and the itemised register run through the invoice print window
// with the hand-over the VAT and invoice list dialogs write; their figures reconciled with the
// invoices as stored.
#include <cmath>
#include <cstdlib>
#include <map>

#include "szlalst_fixture.h"
#include "szlalst_services.h"
#include "pageout/printinfo.h"
#include "pageout/xyprinter.h"
#include "platform/sys/files.h"
#include "tervix/db/datasets/szamla/afakulcscds.h"
#include "tervix/db/datasets/szamla/szamlaszamitas.h"
#include "tervix/db/datasets/szamla/szamlatetelcds.h"
#include "tervix/db/datasets/szamla/szlalstcds.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/modules/szamla/szamlanyomtatas.h"
#include "tervix/services/DBWParam.h"
#include "tervix/services/DBWSzamla.h"
#include "tervix/services/QzSzamlazas.h"
#include "tervix/services/dbwprintparams.h"
#include "tervix/services/lstprintparams.h"
#include "tervix/services/rowstore.h"
#include "tervix/lists/szlalst/szlarecords.h"

namespace szlalst {
namespace {

using listtest::WithDb;

struct Sum {
    double base = 0, vat = 0;
};

// The totals lines of a VAT list by key name: "<name> összesen:", blanks, base, label, blank, VAT.
std::map<std::string, Sum> VatTotals(const std::string& body) {
    std::map<std::string, Sum> out;
    for (const std::string& line : LinesWith(body, " összesen:")) {
        std::vector<std::string> c = Cells(line);
        if (c.size() < 4) continue;
        const std::string name = c[0].substr(0, c[0].find(" összesen:"));
        out[name] = {Amount(c[c.size() - 4]), Amount(c.back())};
    }
    return out;
}

// The VAT list's key name of an item's rate (the VAT table's rates, the exempt keys, the rest).
std::string KeyName(double rate) {
    if (rate == 27 || rate == 18 || rate == 5) return std::to_string(static_cast<int>(rate)) + "% ÁFA";
    if (rate == -1) return "Tárgyi mentes";
    if (rate == -2) return "Tárgyi hatályon kívül";
    if (rate == -3) return "Alanyi mentes";
    return "Egyéb";
}

class InvoiceListsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        c.AddPad({1, 2, "Devizás számlák", 2, 0, true, 0, "DV"});
        c.Currency("EUR", 1);
        // The receipt printer's port is a file.
        ASSERT_TRUE(sys::AtomicWriteFile(c.data.root + "win.ini", "[ports]\nLPT2=" + std::string(c.data.root.c_str()) + "receipt.prn\n"));
        c.ReceiptSettings("CODEPAGE=0\n");
        c.Session([&](DKYSession& session) {
            DBWParam param(&session);
            EXPECT_EQ(param.SetParamInt(2, 6, 11, true), 0);
            EXPECT_EQ(param.SetParamInt(2, 6, 12, true), 0);
            const char* rounding = QzSzamlazas::kKerekitesSzoveg;
            home = {
                Insert(session, {1, 20261201, {{3, 1000.4, 27}, {2, 155.5, 18}, {1, 99.99, 5}, {1, 500.55, 0},
                                               {1, 300.1, -1}, {1, 200, -3}}}),
                Insert(session, {1, 20261201, {{1, 12345.67, 27}, {3, 33.33, 5}}}),
                Insert(session, {1, 20261203, {{7, 17.17, 18}, {1, -1, -2, rounding}}}),
            };
            // The second one cancelled by an invoice of its own.
            home.push_back(Insert(session, {1, 20261203, {{-1, 12345.67, 27}, {-3, 33.33, 5}}, home[1]}));
            foreign = Insert(session, {2, 20261202, {{2, 10.55, 27}, {1, 5, 0}}, 0, "EUR", 400.25});
            QzSzamlazas qz(&session, 0);
            int counter = 0;
            EXPECT_EQ(qz.NyomtatSzamla(SzamlaKulcs{1, 1, 1}, 99, counter, QzSzamlazas::kNemKonyvel, 0, 0, true), 0);
            EXPECT_EQ(qz.NyomtatSzamla(SzamlaKulcs{1, 2, 1}, 99, counter, QzSzamlazas::kNemKonyvel, 0, 0, true), 0);
            // Left unprinted.
            unprinted = Insert(session, {1, 20261204, {{2, 1000, 27}, {1, 100, 5}}});
        });
        WithDb<ListDb::Invoice>(c.InvoiceDb(), [&](StoreDb&) {
            SZAMLAFEJ h(KeyObj(dbrec::szamla::K_SZAMLAFEJ_AZON, nullptr));
            for (int st = h[NavFirst]; st == 0; st = h[NavNext]) {
                stored[{h.rec.allomanykod, h.rec.tetelszam}] = h.rec;
                SZAMLATETEL t(SetObj(dbrec::szamla::S_SZAMLAFEJSZAMLATETEL));
                for (int on = FirstSZAMLATETEL(h, t); on == 0; on = t[NavNext])
                    items[{h.rec.allomanykod, h.rec.tetelszam}].push_back(t.rec);
            }
        });
    }

    // The hand-over of the VAT list dialog: the pads, the kind, the precisions from the pads.
    int RunVatList(int kind, const char* pads, bool receipt, const std::function<void(TPrintInfo&)>& prepare = {},
                   int target = 0, const char* jobName = nullptr) {
        return c.RunWindow(
            [&](DBWPrintParams& p) {
                TDBWAFAListaParamCDS ds(nullptr);
                ds.CreateDataSet();
                szlalstafalista_rec r;
                r.Cel = receipt ? 0 : 8;
                r.Tipus = kind;
                r.Blokknyomtatora = receipt ? 1 : 0;
                std::strcpy(r.Blokkport, "LPT2");
                std::strcpy(r.Tombok, pads);
                r.Datumtol = 20261201;
                r.Datumig = 20261231;
                if (jobName) {
                    r.KellJobnev = 1;
                    std::snprintf(r.Fajlnev, sizeof r.Fajlnev, "%s", jobName);
                }
                ds.Append();
                ds.writeRecord(&r, 0);
                // Pads that round nothing: the invoice precisions of the parameters (2 and 2).
                SetPadPrecisions(&ds, nullptr, 2, 2);
                ds.Post();
                FillAfaListaParams(&p, &ds, 602);
            },
            target ? target : receipt ? ptRawPort : ptQueueOnly, prepare);
    }

    // The hand-over of the invoice list dialog for pad 1/1: by serial (2) or by date (1).
    int RunRegister(int by, const std::function<void(TPrintInfo&)>& prepare = {}, int target = ptQueueOnly) {
        return c.RunWindow(
            [&](DBWPrintParams& p) {
                TDBWSzamlalistaParamCDS ds(nullptr);
                ds.CreateDataSet();
                szlalstszamlalista_rec r;
                r.Cel = 8;
                r.Sorszamtol = 1;
                r.Sorszamig = 99;
                r.Datumtol = 20261201;
                r.Datumig = 20261231;
                r.Allomanyjelleg = 1;
                r.Allomanykod = 1;
                r.Tipus = by;
                r.Mod = 1;
                r.TetelPrec = 2;
                r.AFAPrec = 2;
                ds.Append();
                ds.writeRecord(&r, 0);
                ds.Post();
                FillSzamlaListaParams(&p, &ds, 606);
            },
            target, prepare);
    }

    ListCompany c;
    std::vector<int32_t> home;
    int32_t foreign = 0, unprinted = 0;
    std::map<std::pair<int32_t, int32_t>, szamlafej_rec> stored;
    std::map<std::pair<int32_t, int32_t>, std::vector<szamlatetel_rec>> items;
};

TEST_F(InvoiceListsEndToEnd, VatListsMatchTheInvoicesAsStored) {
    ASSERT_EQ(home.size(), 4u);
    ASSERT_EQ(stored.size(), 6u);
    for (int32_t s : home) EXPECT_GE(static_cast<int>(stored[{1, s}].nyomtatva), 1) << s;
    EXPECT_EQ(static_cast<int>(stored[{1, unprinted}].nyomtatva), 0);
    EXPECT_EQ((stored[{1, home[1]}].sztornirozva & 1), 1) << "the second invoice is cancelled";

    // The invoices' own VAT summaries, by the list's key names.
    std::map<std::string, Sum> expected;
    double storedGross = 0;
    for (int32_t s : home) {
        TDBWSzamlatetelCDS ds(nullptr);
        ds.CreateDataSet();
        TetelSzamitas calc(1, 1, 1, 2, 2, 2, 2);
        for (const szamlatetel_rec& t : items[{1, s}]) {
            ds.Append();
            ds.writeRecord(&t, 0);
            ds.afakod->SetAsString(std::to_string(static_cast<int>(t.afakulcs)).c_str());
            ds.Post();
            calc.calcTetel(&ds);
        }
        TDBWAfaosszesitesCDS summary(nullptr);
        summary.CreateDataSet();
        BuildAfaOsszesites(&ds, nullptr, &summary);
        for (summary.First(); !summary.Eof(); summary.Next()) {
            const std::string code = summary.afakod->AsString().str();
            if (code == "zzzz") continue;
            const std::string key = KeyName(std::atof(code.c_str()));
            expected[key].base += summary.netto->AsFloat();
            expected[key].vat += summary.afa->AsFloat();
        }
        storedGross += stored[{1, s}].ertek;
    }

    ASSERT_EQ(RunVatList(2, "[1:1]", false), 0);
    const std::string itemised = c.Body();
    std::map<std::string, Sum> totals = VatTotals(itemised);
    ASSERT_EQ(totals.size(), expected.size()) << itemised;
    double listGross = 0;
    for (const auto& [key, sum] : expected) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(totals.count(key));
        EXPECT_NEAR(totals[key].base, sum.base, 0.005);
        EXPECT_NEAR(totals[key].vat, sum.vat, 0.005);
        listGross += totals[key].base + totals[key].vat;
    }
    EXPECT_NEAR(listGross, storedGross, 0.005);
    // The cancelled invoice and the one that cancels it are both listed; the unprinted one not.
    EXPECT_EQ(LinesWith(itemised, "|1:Vevő Bt.|").size(), 4u);

    // The extract's day lines add up to the itemised list's totals.
    ASSERT_EQ(RunVatList(1, "[1:1]", false), 0);
    const std::string extract = c.Body();
    std::map<std::string, Sum> days;
    for (const std::string& line : LinesWith(extract, "|")) {
        std::vector<std::string> cells = Cells(line);
        if (cells.size() < 4 || line.find("összesen") != std::string::npos) continue;
        const std::string label = cells[cells.size() - 3];
        days[label].base += Amount(cells[cells.size() - 4]);
        days[label].vat += Amount(cells.back());
    }
    EXPECT_EQ(VatTotals(extract).size(), totals.size());
    double dayGross = 0;
    for (const auto& [label, sum] : days) dayGross += sum.base + sum.vat;
    EXPECT_NEAR(dayGross, listGross, 0.005) << extract;
    EXPECT_EQ(LinesWith(extract, "2026.12.01|1:    1 -     2|").size(), 1u) << extract;
    EXPECT_EQ(LinesWith(extract, "2026.12.03|1:    3 -     4|").size(), 1u) << extract;

    // The foreign-currency pad in forints at the invoice's rate.
    ASSERT_EQ(RunVatList(2, "[1:2]", false), 0);
    std::map<std::string, Sum> converted = VatTotals(c.Body());
    EXPECT_NEAR(converted["27% ÁFA"].base, 2 * 10.55 * 400.25, 0.005);
    // The VAT as the invoice prints it: 27 % of the forint base, to the fillér.
    EXPECT_NEAR(converted["27% ÁFA"].vat, std::round(2 * 10.55 * 400.25 * 27) / 100, 0.005);
    EXPECT_NEAR(converted["Egyéb"].base, 5 * 400.25, 0.005);
}

// The VAT lists and the register printed to PDF: their text holds the totals, their first pages
// are saved to look at.
TEST_F(InvoiceListsEndToEnd, ListsOnPaper) {
    const PdfPrinter pdf((c.data.root + "pdf").c_str());
    const auto toPdf = [&](TPrintInfo& info) { pdf.Prepare(info); };
    const auto pdfText = [&](const std::string& picture) { return pdf.Text(picture); };
    for (int kind : {2, 1}) {
        ASSERT_EQ(RunVatList(kind, "[1:1],[1:2]", false, toPdf, ptPrinter), 0);
        const std::string text = pdfText(kind == 2 ? "szlalst_vat_itemised" : "szlalst_vat_extract");
        EXPECT_NE(text.find("27% ÁFA összesen:"), std::string::npos) << text;
        EXPECT_NE(text.find(kind == 2 ? "ÁFA tételes lista" : "ÁFA kivonat"), std::string::npos) << text;
    }
    for (int by : {2, 1}) {
        ASSERT_EQ(RunRegister(by, toPdf, ptPrinter), 0);
        const std::string text = pdfText(by == 2 ? "szlalst_register" : "szlalst_register_by_day");
        EXPECT_NE(text.find("Összesen:"), std::string::npos) << text;
        EXPECT_NE(text.find(by == 2 ? "Számlalista" : "Számla összesítő"), std::string::npos) << text;
    }
}

// A printed list's PDF file is named after the list and its period, or after the job name the
// dialog handed over; the itemised list prints each stored number after its pad prefix.
TEST_F(InvoiceListsEndToEnd, PrintedListsNameTheirFilesAfterTheListAndItsPeriod) {
    const PdfPrinter pdf((c.data.root + "pdf").c_str());
    const auto toPdf = [&](TPrintInfo& info) { pdf.Prepare(info); };
    const auto fileName = [&] {
        const std::vector<AnsiString> files = sys::ListFiles(pdf.folder.c_str(), "*.pdf");
        EXPECT_EQ(files.size(), 1u);
        return files.empty() ? std::string() : szamlaprint::Utf8(files[0].c_str());
    };
    ASSERT_EQ(RunVatList(2, "[1:1]", false, toPdf, ptPrinter), 0);
    EXPECT_EQ(fileName(), "ÁFA tételes lista_261201-261231.pdf");
    const std::string text = pdf.Text("szlalst_vat_itemised_numbers");
    for (int32_t s : home) {
        const std::string number = szamlaprint::Utf8(stored[{1, s}].szamlaszam);
        EXPECT_NE(text.find(" N1/" + number + " "), std::string::npos) << number << "\n" << text;
    }
    ASSERT_EQ(RunVatList(1, "[1:1]", false, toPdf, ptPrinter), 0);
    EXPECT_EQ(fileName(), "ÁFA kivonat lista_261201-261231.pdf");
    ASSERT_EQ(RunVatList(2, "[1:1]", false, toPdf, ptPrinter, "afa_december"), 0);
    EXPECT_EQ(fileName(), "afa_december.pdf");
}

TEST_F(InvoiceListsEndToEnd, ReceiptSummaryCountsTheUnprintedInvoice) {
    ASSERT_EQ(RunVatList(2, "[1:1]", false), 0);
    std::map<std::string, Sum> printed = VatTotals(c.Body());
    sys::DeleteFile(c.data.root + "receipt.prn");
    ASSERT_EQ(RunVatList(1, "[1:1]", true), 0);
    std::string bytes;
    ASSERT_TRUE(sys::ReadFileBytes(c.data.root + "receipt.prn", bytes));
    const std::string& receipt = bytes;  // the program's code page: 40 bytes a line
    // "27% össz.:" net and VAT of the receipt, which rounds VAT to whole units per item.
    auto footer = [&](const std::string& label) {
        const size_t at = receipt.find(Cp(label));
        EXPECT_NE(at, std::string::npos) << label << "\n" << receipt;
        if (at == std::string::npos) return Sum{};
        const std::string line = receipt.substr(at, receipt.find('\n', at) - at);
        const std::string net = line.substr(10, 15), vat = line.substr(25, 15);
        auto trim = [](std::string s) {
            s.erase(0, s.find_first_not_of(' '));
            s.erase(s.find_last_not_of(" \r") + 1);
            return s;
        };
        return Sum{Amount(trim(net)), Amount(trim(vat))};
    };
    const Sum r27 = footer("27% össz.:"), r5 = footer("5% össz.:"), r18 = footer("18% össz.:");
    // The unprinted invoice: 2000 at 27 % (540 VAT) and 100 at 5 % (5 VAT).
    EXPECT_NEAR(r27.base - printed["27% ÁFA"].base, 2000, 0.005);
    EXPECT_NEAR(r5.base - printed["5% ÁFA"].base, 100, 0.005);
    EXPECT_NEAR(r18.base, printed["18% ÁFA"].base, 0.005);
    // VAT: the receipt rounds each item's VAT to whole units, the list to 2 decimals.
    EXPECT_NEAR(r27.vat - printed["27% ÁFA"].vat, 540, 1.0);
    EXPECT_NEAR(r5.vat - printed["5% ÁFA"].vat, 5, 1.0);
}

TEST_F(InvoiceListsEndToEnd, RegisterValuesAreTheStoredGrossValues) {
    const int status = RunRegister(2);
    ASSERT_EQ(status, 0);
    const std::string body = c.Body();
    int rows = 0;
    for (const std::string& line : LinesWith(body, "|1:2026.12.0")) {
        std::vector<std::string> cells = Cells(line);
        ASSERT_EQ(cells.size(), 7u) << line;
        const int32_t serial = std::atoi(cells[0].c_str());
        SCOPED_TRACE(serial);
        EXPECT_NEAR(Amount(cells[6]), (stored[{1, serial}].ertek), 0.005);
        ++rows;
    }
    EXPECT_EQ(rows, 5) << body;
    EXPECT_NE(c.head.find(":Számlalista|"), std::string::npos) << c.head;
}

}  // namespace
}  // namespace szlalst
