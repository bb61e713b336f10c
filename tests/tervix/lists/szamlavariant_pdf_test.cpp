// The foreign-currency invoice printed from end to end: the job handed over in "DBWPRINT.INI"
// runs through the invoice module's list connector and print window, which chooses the
// currency printout and its form section, into a PDF; pdftotext shows the parties, the
// consignee and the trade data, and pdftoppm makes a picture of the page
// (build/<type>/screenshots).
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "optbase/optset.h"
#include "printwindow_test.h"
#include "szamlaprint_fixture.h"
#include "szamlavariant_pdf.h"
#include "tervix/lists/szlalst/szamladevizasquery.h"

using namespace szamlaprint;

namespace {

template <size_t N>
void Put(char (&field)[N], const char* utf8) {
    std::snprintf(field, N, "%s", Cp(utf8).c_str());
}

TEST(InvoiceVariantPdf, AForeignCurrencyInvoicePrintsItsPartiesAndTradeData) {
    listtest::EnsureApplication();
    listtest::DialogLog dialogs;
    InvoiceCompany c;
    SetOPTSETString(7, c.data.root.c_str());
    c.Job("MODUL=6\nLISTAKOD=601\nCEG=1\nADATBAZIS=0\nPARAM1=1\nPARAM2=1\nPARAM7=12\nDEVIZAS=1\nSORSZAM1=3\nSORSZAM2=3\n");
    InvoiceSpec inv;
    inv.serial = 3;
    inv.number = "EX-3/2026";
    inv.currency = "EUR";
    inv.rate = 390.5;
    inv.items = {{"E-1", "Export goods, type A", 10, "pcs", 12.5, 0},
                 {"E-2", "Export goods, type B", 4, "pcs", 80, 0},
                 {"F-1", "Freight to Vienna", 1, "lot", 40, 0}};
    c.Add(inv);
    listtest::WithDb<ListDb::Invoice>(c.data.Db("001/06/000", "szamla"), [&](StoreDb&) {
        SZAMLAFEJ h;
        const int32_t key[3] = {1, 1, 3};
        ASSERT_EQ(h.Find(KeyObj(dbrec::szamla::K_SZAMLAFEJ_AZON, key, sizeof key)), 0);
        SZAMLADEVADAT v;
        Put(v.rec.atvevokod, "C0001");
        Put(v.rec.atvevonev, "Empfänger GmbH");
        Put(v.rec.atvevoutca, "Hauptstraße 1");
        Put(v.rec.atvevovaros, "Wien");
        Put(v.rec.atvevoirszam, "1010");
        Put(v.rec.atvevoorszag, "Ausztria");
        Put(v.rec.paritas, "DAP Wien");
        Put(v.rec.szerzodesszam, "K-2026/7");
        Put(v.rec.felado, "Próba Kft.");
        Put(v.rec.rendeltetes, "Wien");
        Put(v.rec.szallitasmod, "közút");
        Put(v.rec.ugyintezo, "Kiss Anna");
        ASSERT_EQ(v.NewObj(), 0);
        ASSERT_EQ(v.Connect(h, dbrec::szamla::S_SZAMLAFEJSZAMLADEVADAT), 0);
    });

    const std::string pdf = PrintVariantPdf<TSzamlaDevizasQuery>(c, "TSzamlaDevizasQuery", "SZAMLA_DEVIZAS_GRAFIKUS_BRT");
    SetOPTSETString(7, "");
    ASSERT_FALSE(pdf.empty());
    const std::string text = PdfText(pdf);
    for (const char* expected : {"INVOICE", "Seller:", "Buyer:", "Próba Kereskedelmi Kft.", "Vevő Bt.", "Consignee:",
                                 "Empfänger GmbH", "Hauptstraße 1, Wien", "Parity:", "DAP Wien", "Contract number:",
                                 "K-2026/7", "EX-3/2026", "Kiss Anna"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_FALSE(PdfPicture(pdf, "invoice_variant_foreign_currency").empty());
}

}  // namespace
