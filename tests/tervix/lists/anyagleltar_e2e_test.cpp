// The inventory list from end to end: the inventory dialog's hand-over written by its filler
// through the program's hand-over file, run by the stock module's list connector into its
// preview; the list's value total against the stock records themselves. Then the inventory,
// its ledger-account variant, the itemised currency and tariff lists printed to PDF, their text read back
// (pdftotext) and their first pages saved as pictures (build/<type>/screenshots) to look at.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "listfixture.h"
#include "pageout/printinfo.h"
#include "pageout/prnutil.h"
#include "platform/sys/literal.h"
#include "platform/vcl/dbclient.h"
#include "printwindow_test.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/lists/anyagdeviza.h"
#include "tervix/lists/anyagleltar.h"
#include "tervix/lists/anyagtarifa.h"
#include "tervix/lists/anyprintwinmaker.h"
#include "tervix/modules/keszlet/anyaglistconn.h"
#include "tervix/services/dbwprintparams.h"
#include "tervix/services/lstprintparams.h"

using namespace listfix;

namespace {

// Σ(balance × book price + correction cost) over the items of warehouse 1 that the inventory
// lists: products and balances that round to zero are not.
double ExpectedInventoryValue(StockCompany& company) {
    double total = 0;
    listtest::WithDb<ListDb::Stock>(company.StockDb(), [&](StoreDb&) {
        RAKTARTORZS item{KeyObj(dbrec::anyag::K_RAKTARTORZS_AZON, nullptr)};
        for (int st = item.Goto(NavFirst); st == 0; st = item.Goto(NavNext)) {
            if (item.rec.raktarkod != 1) continue;
            const std::string code = FieldText(item.rec.cikkszam);
            ARUTORZS goods;
            if (FindArticleRecord(goods, code.c_str()) && goods.rec.termek) continue;
#pragma pack(push, 1)
            struct {
                int32_t raktarkod;
                char cikkszam[17];
                int32_t kind;
            } key{1, {}, 1};
#pragma pack(pop)
            std::memcpy(key.cikkszam, item.rec.cikkszam, sizeof key.cikkszam);
            HALMOZAS h;
            if (h.Find(KeyObj(dbrec::anyag::K_HALMOZAS_AZON, &key, sizeof key)) != 0) continue;
            const double balance = h.rec.bevetelmenny - h.rec.kiadasmenny;
            if (Round(balance, 2) == 0) continue;
            total += balance * item.rec.nyilvar + item.rec.korrkoltseg;
        }
    });
    return total;
}

// The last cell of the queue line that begins with the label, as a number ("9.155,75"). Cells
// end in 0x7F and begin with their form line and a comma.
double LastAmountOf(const std::string& queue, const std::string& label) {
    const size_t at = queue.find("1," + label);
    if (at == std::string::npos) return NAN;
    std::string line = queue.substr(at, queue.find('\n', at) - at);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\x7F')) line.pop_back();
    std::string text = line.substr(line.rfind('\x7F') + 1);
    text = text.substr(text.find(',') + 1);
    std::string plain;
    for (char ch : text)
        if (ch == ',')
            plain += '.';
        else if (ch != '.')
            plain += ch;
    return std::strtod(plain.c_str(), nullptr);
}

// The fields of the inventory dialog's row, the dataset created empty.
void InventoryRowFields(TClientDataSet& row) {
    for (const char* f : {"Cel", "Raktar", "Sorszamtol", "Sorszamig", "Arforma"}) NewIntegerField(f, 0, &row);
    for (const char* f : {"Nyomtato", "Port", "Fajlnev", "Cikktol", "Cikkig"}) NewStringField(f, 65, &row);
    NewBooleanField("KellJobnev", 0, &row);
    row.CreateDataSet();
}

TEST(InventoryEndToEndTest, TheDialogsHandOverPreviewsTheInventory) {
    listtest::EnsureApplication();
    listtest::DialogLog dialogs;
    StockCompany company;
    SeedStockStatus(company);
    RegisterAnyagLeltarQueries();
    RegisterAnyPrintWindowMaker();

    // The inventory dialog's row: warehouse 1, every code, the book price.
    TClientDataSet row(nullptr);
    InventoryRowFields(row);
    row.Append();
    row.FieldByName("Cel")->SetAsInteger(1);
    row.FieldByName("Raktar")->SetAsInteger(1);
    row.FieldByName("Arforma")->SetAsInteger(1280);
    row.FieldByName("Cikkig")->SetAsString("ZZZZZZZZZZZZZZZZ");
    row.Post();
    {
        DBWPrintParams params(company.root, 7);
        params.SetSection("JOB", 1, 0);
        FillLeltarListaParams(&params, &row, 707);
        ASSERT_TRUE(params.Save());
    }

    AnyagListConnector* c = NewAnyagListConnector();
    c->attach(nullptr, company.root.c_str(), "JOB");
    const bool previewed = c->preview();
    std::string shown;
    for (const std::string& d : dialogs.shown) shown += d + " ";
    ASSERT_TRUE(previewed) << shown;
    EXPECT_GE(c->getPageCount(), 1);
    const std::string queue = ReadFileText(AnsiString(c->JobInfo()->GetQueueFile()));
    EXPECT_NE(queue.find("Section : LELTAR_LISTA"), std::string::npos) << queue;
    const double expected = ExpectedInventoryValue(company);
    EXPECT_NEAR(expected, 9155.75, 0.001);
    EXPECT_NEAR(LastAmountOf(queue, "Összesen:"_cp), expected, 0.005) << queue;
    c->close();
    c->release();
}

// What the connector tells its dialog after a run: a print question turned back ("Vissza") and a
// list with nothing to list were told to the user already (no second failure box); a run that
// printed is no failure at all.
TEST(InventoryEndToEndTest, TheConnectorKnowsWhatTheUserWasTold) {
    listtest::EnsureApplication();
    StockCompany company;
    SeedStockStatus(company);
    RegisterAnyagLeltarQueries();
    RegisterAnyPrintWindowMaker();
    TClientDataSet row(nullptr);
    InventoryRowFields(row);
    const struct {
        const char* name;
        int answer;  // of the print question: 1 go on, 2 "Vissza"
        const char* firstCode;
        bool printed;
        bool shown;
    } cases[] = {
        {"turned back", 2, "", false, true},
        {"nothing to list", 1, "X9", false, true},
        {"previewed", 1, "", true, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        row.Append();
        row.FieldByName("Cel")->SetAsInteger(1);
        row.FieldByName("Raktar")->SetAsInteger(1);
        row.FieldByName("Arforma")->SetAsInteger(1280);
        row.FieldByName("Cikktol")->SetAsString(k.firstCode);
        row.Post();
        {
            DBWPrintParams params(company.root, 7);
            params.SetSection("JOB", 1, 0);
            FillLeltarListaParams(&params, &row, 707);
            ASSERT_TRUE(params.Save());
        }
        // The job asks its print question first ("Nyomtatási kép?").
        {
            std::string job = ReadFileText(company.root + "dbwprint.ini");
            const size_t at = job.find("INITDIALOG=0");
            ASSERT_NE(at, std::string::npos) << job;
            job.replace(at, std::strlen("INITDIALOG=0"), "INITDIALOG=1");
            listtest::WriteFile(company.root + "dbwprint.ini", job);
        }
        std::vector<std::string> shown;
        TDialog::SetExecuteHook([&](TDialog& d) {
            shown.push_back(d.GetTemplateName());
            return k.answer;
        });
        AnyagListConnector* c = NewAnyagListConnector();
        c->attach(nullptr, company.root.c_str(), "JOB");
        EXPECT_EQ(c->preview(), k.printed);
        EXPECT_EQ(c->outcomeShown(), k.shown);
        TDialog::SetExecuteHook(nullptr);
        EXPECT_FALSE(shown.empty());
        c->close();
        c->release();
        row.Delete();
    }
}

struct PdfCase {
    const char* name;
    bool movements;  // the currency list's documents, else the stock of the stock status lists
    const char* job;
    std::vector<const char*> texts;
};
void PrintTo(const PdfCase& c, std::ostream* os) { *os << c.name; }

class StockStatusPdfTest : public ::testing::TestWithParam<PdfCase> {};

TEST_P(StockStatusPdfTest, PrintsToPdf) {
    const PdfCase& c = GetParam();
    StockCompany company;
    if (c.movements)
        SeedMovements(company);
    else
        SeedStockStatus(company);
    RegisterAnyagLeltarQueries();
    RegisterAnyagDevizaQueries();
    RegisterAnyagTarifaQueries();
    PdfRun run = RunStockListToPdf(company, c.job, c.name);
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.files, 1);
    for (const char* expected : c.texts)
        EXPECT_NE(run.text.find(expected), std::string::npos) << expected << "\n" << run.text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StockStatusPdfTest,
    ::testing::Values(
        PdfCase{"stock_inventory", false,
                "LISTAKOD=707\nPARAM1=1\nPARAM3=ZZZZZZZZZZZZZZZZ\nPARAM4=****************\n",
                {"Leltár lista", "Központi raktár", "Fúrószár 6 mm, kobaltos", "Ékszíj A-13", "1.133,75",
                 "9.155,75", "[307,50]"}},
        PdfCase{"stock_inventory_by_account", false,
                "LISTAKOD=707\nPARAM1=1\nPARAM3=ZZZZZZZZZZZZZZZZ\nPARAM4=****************\nPARAM8=2\n",
                {"Fkv-i. számlaszám nélkül", "Kereskedelmi áruk", "[2621]", "Leltárérték összesen:", "9.155,75"}},
        PdfCase{"stock_currency_itemised", true,
                "LISTAKOD=717\nPARAM1=1\nPARAM2=1\nPARAM3=2\nDATUM1=20090301\nDATUM2=20090331\n",
                {"Devizanem tételes lista", "HUF (Forint)", "EUR(Euró)", "Össz.bevétel:", "Egyenleg:", "7.520,00"}},
        PdfCase{"stock_value_list", false,
                "LISTAKOD=707\nPARAM1=1\nPARAM3=ZZZZZZZZZZZZZZZZ\nPARAM4=****************\nPARAM5=6\n",
                {"Érték lista", "Érték egyenleg", "1.118,75"}},
        PdfCase{"stock_margin_list", false,
                "LISTAKOD=707\nPARAM1=1\nPARAM3=ZZZZZZZZZZZZZZZZ\nPARAM4=****************\nPARAM5=5\n",
                {"Árrés lista", "ELÁBÉ", "37,19"}},
        PdfCase{"stock_free_stock", false,
                "LISTAKOD=707\nPARAM1=1\nPARAM3=ZZZZZZZZZZZZZZZZ\nPARAM4=****************\nPARAM5=2\n",
                {"Szabad készlet lista", "Biz.véve", "[310,50]"}},
        PdfCase{"stock_batches", false,
                "LISTAKOD=707\nPARAM1=1\nPARAM3=ZZZZZZZZZZZZZZZZ\nPARAM4=****************\nPARAM8=4\n",
                {"Leltár lista", "Azonosító", "B-0902", "5.500,00"}},
        PdfCase{"stock_tariff_itemised", true,
                "LISTAKOD=717\nPARAM1=1\nPARAM2=1\nPARAM3=1\nDATUM1=20090301\nDATUM2=20090331\n",
                {"Vámtarifa tételes lista", "Tarifaszám:", "Csavar M6 horganyzott", "USD"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
