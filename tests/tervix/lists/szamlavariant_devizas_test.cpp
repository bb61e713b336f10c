// The foreign-currency invoice and the delivery note on a form printer: the head of the first
// page (parties, tax numbers, consignee and disposer, SWIFT rows, document and trade data) by
// settings and data, as goldens; and the printouts of list code 601 registered under the names
// the print window chooses.
#include <cstring>

#include "../../casename.h"
#include "printwindow_test.h"
#include "szamlaprint_fixture.h"
#include "tervix/lists/queryregistry.h"
#include "tervix/lists/szlalst/szamladevizasquery.h"

using namespace szamlaprint;

namespace {

// The size of the record field is deduced from the array, so the text is cut to N - 1 bytes and
// always ends in a zero byte. A pointer does not compile here, which prevents a wrong size.
template <size_t N>
void Put(char (&field)[N], const char* utf8) {
    // The length that counts is the one after conversion to the code page, not that of the UTF-8
    // literal. The "%s" keeps a percent sign in the data from being read as a format.
    std::snprintf(field, N, "%s", Cp(utf8).c_str());
}

// The head of the first page: up to the end of the column captions.
std::string Head(const std::string& page) {
    const size_t at = page.find("\n\n", page.find("\n9:"));
    return page.substr(0, at == std::string::npos ? page.size() : at + 1);
}

// Only the values that vary between the rows are here; the rest of the currency record is fixed in
// the test. The empty defaults let a row without such a record write {}.
struct CurrencyData {
    const char* consigneeCode = "";
    const char* contract = "";
};

struct DevizasCase {
    const char* name;
    const char* settings;
    const char* buyerTax;     // the buyer's partner tax number
    const char* currency;     // the invoice's currency code
    // When false, no currency record is stored and the data member of the row is ignored.
    bool currencyData;        // a currency data record with consignee, disposer and trade data
    CurrencyData data;
    bool extraAddress;        // an extra address with postcode and country
    // Rows that leave this out get the foreign-currency job with format 12. The last row replaces
    // it with format 1 to reach another layout kind.
    const char* job = "DEVIZAS=1\nPARAM7=12\n";
};

// The consignee code decides which partner is meant: V0001 is the buyer, C0001 the separate
// partner the test adds. The two rows without a contract differ only in the currency code.
const DevizasCase kDevizas[] = {
    {"eu buyer with national tax number", "NEMZETIADOSZAM=1\n", "ATU12345678", "EUR", true, {"C0001", "K-2026/7"}, false},
    {"seller data off", "NEMZETIADOSZAM=1\nSZALLITOIADATOK=0\n", "ATU12345678", "EUR", true, {"C0001", "K-2026/7"},
     false},
    {"consignee is the buyer without swift", "", "12345678-2-42", "EUR", true, {"V0001", ""}, false},
    {"no contract and no currency", "", "12345678-2-42", "", true, {"C0001", ""}, false},
    {"no contract with currency", "", "12345678-2-42", "EUR", true, {"C0001", ""}, false},
    {"extra address", "", "12345678-2-42", "EUR", false, {}, true},
    {"layout kind other than 4", "", "12345678-2-42", "EUR", true, {"C0001", "K-1"}, false, "DEVIZAS=1\nPARAM7=1\n"},
};

class DevizasTest : public ::testing::TestWithParam<DevizasCase> {};

// The order of the steps matters: the company exists first, then its firm and partner records are
// changed, then the invoice is added, and only after that can its header be found and given
// currency data or an extra address. The print run comes last and reads all of it.
TEST_P(DevizasTest, HeadOfTheForeignCurrencyInvoice) {
    const DevizasCase& d = GetParam();
    listtest::EnsureApplication();
    InvoiceCompany c;
    c.Job(d.job);
    c.Settings(d.settings);
    // A failed ASSERT inside such a lambda leaves only the lambda, and the test goes on after it,
    // so the first reported failure is the one to look at.
    listtest::WithDb<ListDb::System>(c.data.root + "biltosys/biltosys", [](StoreDb&) {
        CEG firm;
        int32_t key = 1;
        ASSERT_EQ(firm.Find(KeyObj(dbrec::biltosys::K_CEG_CEGKOD, &key, sizeof key)), 0);
        Put(firm.rec.euadoszam, "HU11111111");
        ASSERT_EQ(firm.Write(), 0);
    });
    listtest::WithDb<ListDb::Partner>(c.data.Db("001/11/000", "partner"), [&](StoreDb&) {
        PARTNER p;
        // The key is passed with its full size of 7 bytes; the initialiser fills the bytes after
        // "V0001" with zeros.
        char key[7] = "V0001";
        ASSERT_EQ(p.Find(KeyObj(dbrec::partner::K_PARTNER_PARTNERKOD, key, sizeof key)), 0);
        Put(p.rec.adoszam, d.buyerTax);
        ASSERT_EQ(p.Write(), 0);
        // The consignee has a tax number of its own, different from the buyer's, so the golden
        // shows which of the two was printed.
        PARTNER consignee;
        Put(consignee.rec.partnerkod, "C0001");
        Put(consignee.rec.partnernev, "Empfänger GmbH");
        Put(consignee.rec.adoszam, "DE123456789");
        ASSERT_EQ(consignee.NewObj(), 0);
    });
    InvoiceSpec inv;
    inv.number = "EX-4/26";
    inv.currency = d.currency;
    inv.rate = 390.5;
    inv.items = {{"E-1", "Export goods", 10, "pcs", 12.5, 0}};
    c.Add(inv);
    listtest::WithDb<ListDb::Invoice>(c.data.Db("001/06/000", "szamla"), [&](StoreDb&) {
        SZAMLAFEJ h;
        // These three ones pick the header of the invoice just added; the extra address below
        // carries the same ones in its own key fields.
        const int32_t key[3] = {1, 1, 1};
        ASSERT_EQ(h.Find(KeyObj(dbrec::szamla::K_SZAMLAFEJ_AZON, key, sizeof key)), 0);
        Put(h.rec.orszag, "Ausztria");
        ASSERT_EQ(h.Write(), 0);
        if (d.currencyData) {
            SZAMLADEVADAT v;
            szamladevadat_rec& r = v.rec;
            Put(r.atvevokod, d.data.consigneeCode);
            Put(r.atvevonev, "Empfänger GmbH");
            Put(r.atvevoutca, "Hauptstraße 1");
            Put(r.atvevovaros, "Wien");
            Put(r.atvevoirszam, "1010");
            Put(r.atvevoorszag, "Ausztria");
            Put(r.rendelkezokod, "D0001");
            Put(r.rendelkezonev, "Disposer Ltd.");
            // The disposer has a town and a postcode but no street, so the head is also seen with
            // a partly filled address.
            Put(r.rendelkezoutca, "");
            Put(r.rendelkezovaros, "Graz");
            Put(r.rendelkezoirszam, "8010");
            Put(r.paritas, "DAP Wien");
            Put(r.szerzodesszam, d.data.contract);
            Put(r.felado, "Próba Kft.");
            Put(r.rendeltetes, "Wien");
            Put(r.szallitasmod, "közút");
            Put(r.ugyintezo, "Kiss Anna");
            // The record is stored before it is connected to the header h, which was found above
            // and has to stay the current one until then.
            ASSERT_EQ(v.NewObj(), 0);
            ASSERT_EQ(v.Connect(h, dbrec::szamla::S_SZAMLAFEJSZAMLADEVADAT), 0);
        }
        if (d.extraAddress) {
            SZAMLACIM a;
            a.rec.allomanyjelleg = 1, a.rec.allomanykod = 1, a.rec.tetelszam = 1;
            Put(a.rec.nev1, "Vevő Bt. bécsi telephelye");
            Put(a.rec.varos, "Wien");
            Put(a.rec.iranyitoszam, "1100");
            Put(a.rec.utca, "Favoritenstraße");
            Put(a.rec.hazszam, "20");
            Put(a.rec.orszag, "Ausztria");
            ASSERT_EQ(a.NewObj(), 0);
        }
    });
    // RunWith is given a function that builds the query, because the root, the output and the
    // target are supplied by the run itself.
    ASSERT_EQ(c.RunWith([](const char* root, TPrnOut* out, int target) -> std::unique_ptr<TSzamlaRootQuery> {
                  return std::make_unique<TSzamlaDevizasQuery>(nullptr, nullptr, root, "JOB", out, nullptr, target);
              }),
              0);
    // Stops the test here when nothing was printed, since the next line reads the first page.
    ASSERT_FALSE(c.pages.empty());
    // The golden file takes its name from the row, so renaming a row means renaming its file too.
    ExpectGolden(Head(c.pages[0]), "szamlavariant_devizas_" + casename::Clean(d.name) + ".txt");
}

INSTANTIATE_TEST_SUITE_P(Settings, DevizasTest, ::testing::ValuesIn(kDevizas),
                         [](const auto& info) { return casename::Make(info.index, info.param.name); });

// ---- the delivery note on a form printer ----

struct DeliveryCase {
    const char* name;
    const char* settings;
    const char* job;
};

// The last two rows share the pre-printed job and differ only in FEJLEC, so comparing their
// goldens shows what that setting changes.
const DeliveryCase kDeliveryNotes[] = {
    {"plain", "", "PARAM1=8\n"},
    {"pre-printed form with the header on", "FEJLEC=1\n", "PARAM1=8\nPARAM7=5\n"},
    {"pre-printed form with the header off", "FEJLEC=0\n", "PARAM1=8\nPARAM7=5\n"},
};

class DeliveryNoteTest : public ::testing::TestWithParam<DeliveryCase> {};

// Partner and header records are left as the company and Add make them; only the job and the
// settings vary.
TEST_P(DeliveryNoteTest, HeadOfTheDeliveryNote) {
    const DeliveryCase& d = GetParam();
    listtest::EnsureApplication();
    InvoiceCompany c;
    c.Job(d.job);
    c.Settings(d.settings);
    InvoiceSpec inv;
    // The same kind as PARAM1=8 in the job of each row, so the job and the stored document agree.
    inv.kind = 8;
    inv.number = "SZL-5/26";
    inv.items = {{"L1", "Léc 20x40", 4, "db", 250, 27}};
    c.Add(inv);
    ASSERT_EQ(c.RunWith([](const char* root, TPrnOut* out, int target) -> std::unique_ptr<TSzamlaRootQuery> {
                  return std::make_unique<TSzamlaSzallitoQuery>(nullptr, nullptr, root, "JOB", out, nullptr, target);
              }),
              0);
    ASSERT_FALSE(c.pages.empty());
    ExpectGolden(Head(c.pages[0]), "szamlavariant_delivery_" + casename::Clean(d.name) + ".txt");
}

INSTANTIATE_TEST_SUITE_P(Settings, DeliveryNoteTest, ::testing::ValuesIn(kDeliveryNotes),
                         [](const auto& info) { return casename::Make(info.index, info.param.name); });

// The names are looked up as plain text, so the compiler cannot notice a class renamed without its
// registration; this list does. A further printout the print window can choose belongs here as
// well.
TEST(InvoiceVariants, ThePrintWindowsChoicesAreRegistered) {
    // Called here explicitly, so the test does not depend on another one having filled the
    // registry before it.
    RegisterInvoicePrintQueries();
    for (const char* name : {"TSzamlaQuery", "TSzamlaBlockQuery", "TSzamlaVelkoBlockQuery", "TSzamlaDevizasQuery",
                             "TSzamlaSzallitoQuery", "TSzamlaSpecQuery", "TSzamlaSpec2Query", "TSzamlaSpec3Query",
                             "TSzamlaSpec4Query"})
        EXPECT_TRUE(IsListQueryRegistered(name)) << name;
}

}  // namespace
