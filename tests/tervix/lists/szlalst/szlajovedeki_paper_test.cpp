// The excise buyer register printed to PDF through the invoice print window, with the VTSZ
// column (landscape) and without it (portrait): every cell of the buyer block, the captions, the
// item lines and the total reaches the paper, and a full buyer page stays one sheet of paper.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "pdfpage.h"
#include "szlalst_fixture.h"
#include "pageout/printinfo.h"
#include "pageout/xyprinter.h"
#include "platform/sys/files.h"
#include "tervix/lists/anyaglist.h"
#include "tervix/lists/anyagrec.h"
#include "tervix/services/dbwprintparams.h"

namespace szlalst {
namespace {

using listtest::WithDb;

template <size_t N>
void Put(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

// Buyer V1 with an excise licence; goods B1 (excise) and N1 (not).
void Company(ListCompany& c) {
    c.AddPad({1, 1, "Számlák"});
    WithDb<ListDb::Partner>(c.data.Db("001/11/000", "partner"), [&](StoreDb&) {
        PARTNER p;
        Put(p.rec.partnerkod, "V1");
        Put(p.rec.partnernev, Cp("Borház Kereskedelmi Kft."));
        Put(p.rec.adoszam, "12345678-2-08");
        Put(p.rec.jovedekiengedely, "HU00012345678");
        Put(p.rec.iranyitoszam, "9022");
        Put(p.rec.varos, Cp("Győr"));
        Put(p.rec.utca, Cp("Széchenyi tér 12."));
        ASSERT_EQ(p.NewObj(), 0);
    });
    WithDb<ListDb::Stock>(c.data.Db("001/07/000", "anyag"), [&](StoreDb&) {
        for (auto [code, flag] : {std::pair<const char*, int>{"B1", 1}, {"N1", 0}}) {
            ARUTORZS a;
            Put(a.rec.cikkszam, code);
            a.rec.specialis = static_cast<unsigned char>(flag);
            ASSERT_EQ(a.NewObj(), 0);
        }
    });
    sys::ForceDirectories(c.data.root + "cat/dbd");
    ASSERT_TRUE(sys::CopyFile(AnsiString(listtest::ShippedData()) + "/cat/dbd/dbwtemp.dbd",
                              c.data.root + "cat/dbd/dbwtemp.dbd", true));
    c.Settings("EKO=EKO\nTKO=TKO\n");
}

Invoice Sale(long serial, std::vector<Item> items) {
    Invoice inv{1, 1, serial, 20090305, std::move(items)};
    inv.buyerCode = "V1";
    inv.buyer = "Számla vevő";
    return inv;
}

// The item codes, units and tariff numbers the fixture's items do not carry, by item name.
void PatchItems(ListCompany& c) {
    WithDb<ListDb::Invoice>(c.InvoiceDb(), [&](StoreDb&) {
        SZAMLATETEL t;
        for (int st = t[NavFirst]; st == 0; st = t[NavNext]) {
            const std::string name = FieldText(t.rec.megnevezes);
            if (name.rfind("EKO", 0) == 0) Put(t.rec.tetelkod, "EKO");
            else Put(t.rec.egysegnev, Cp("karton")), Put(t.rec.itj, "22042179");
            ASSERT_EQ(t.Write(), 0);
        }
    });
}

// The form file of the window without the section of the VTSZ column: the portrait form.
void WithoutTariffSection(ListCompany& c) {
    const AnsiString form = c.data.root + "FORM/szlalst.ini";
    std::string text;
    ASSERT_TRUE(sys::ReadFileBytes(form, text));
    const size_t at = text.find("[JOVEDEKI_LISTA_VTSZ]");
    ASSERT_NE(at, std::string::npos);
    text.erase(at, text.find("\r\n[", at) + 2 - at);
    ASSERT_TRUE(sys::AtomicWriteFile(form, text));
}

int PdfPages(const AnsiString& folder) {
    const std::vector<AnsiString> files = sys::ListFiles(folder, "*.pdf");
    if (files.size() != 1) return -1;
    const std::string pdf = sys::ToOsPath(sys::JoinPath(folder, files[0]));
    int pages = -1;
    if (FILE* p = popen(("pdfinfo '" + pdf + "' | sed -n 's/^Pages: *//p'").c_str(), "r")) {
        if (std::fscanf(p, "%d", &pages) != 1) pages = -1;
        pclose(p);
    }
    return pages;
}

struct PaperCase {
    const char* name;
    bool tariff;
    int items;  // excise items of the third invoice: with the two before, a full first page
    const char* settings = "";
};

class ExciseRegisterOnPaper : public ::testing::TestWithParam<PaperCase> {};

TEST_P(ExciseRegisterOnPaper, EveryCellReachesThePaper) {
    const PaperCase& k = GetParam();
    ListCompany c;
    Company(c);
    c.Settings(std::string("EKO=EKO\nTKO=TKO\n") + k.settings);
    std::vector<Item> many(static_cast<size_t>(k.items), Item{1, 10, 27, 0, "B1", "Tokaji"});
    c.Put({Sale(1, {{6, 1500, 27, 0, "B1", "Tokaji Aszú 5 puttonyos 0,5 l"}, {1, 0, 27, 0, "", "EKO-0001234"}}),
           Sale(2, {{2, 123456.78, 27, 0, "B1", "Egri Bikavér"}, {2, 100, 27, 0, "N1", "Pohár"}}), Sale(3, many)});
    PatchItems(c);
    if (!k.tariff) WithoutTariffSection(c);
    const AnsiString folder = c.data.root + "pdf";
    ASSERT_TRUE(sys::ForceDirectories(folder));
    const int status = c.RunWindow(
        [&](DBWPrintParams& p) {
            p.listakod = 605;
            p.cel = 8;
            p.WriteInteger("DATUM1", 20090301);
            p.WriteInteger("DATUM2", 20090331);
            p.WriteInteger("PARAM3", 4);
            p.WriteString("PARAM5", "[1:1]");
        },
        ptPrinter, [&](TPrintInfo& info) { info.GetPrinterA()->SetPrinter("PDF", "PDF", sys::ToOsPath(folder).c_str()); });
    ASSERT_EQ(status, 0);
    const std::string text = PdfTextAndFirstPage(folder, std::string("szlalst_excise_register_") + k.name);
    std::vector<const char*> cells = {"Vevő:", "Borház Kereskedelmi Kft.", "Cím:", "9022, Győr", "Széchenyi tér 12.",
                                      "Dátum:", "Adószám:", "12345678-2-08", "Engedélyszám:", "HU00012345678",
                                      "Cég:", "Adatbázis:", "Számlaszám / TKO/EKO", "Teljesítve", "Szla.kelte",
                                      "Anyag/áru neve", "Egységár", "Mennyiség", "Eladási ár", "Tokaji Aszú 5 puttonyos",
                                      "EKO: EKO-0001234", "1.500,00", "6,00", "karton", "9.000,00", "Egri Bikavér",
                                      "123.456,78", "246.913,56", "2009.03.05", "2009.03.01-2009.03.31 összesen:", "Készült a"};
    if (k.tariff) cells.insert(cells.end(), {"VTSZ", "22042179"});
    if (*k.settings) cells.push_back("Eladó: Próba Kft.");
    for (const char* cell : cells) EXPECT_NE(text.find(cell), std::string::npos) << cell << "\n" << text;
    // A buyer page of the queue is one sheet of paper.
    EXPECT_EQ(PdfPages(folder), static_cast<int>(c.pages.size())) << text;
}

INSTANTIATE_TEST_SUITE_P(Lists, ExciseRegisterOnPaper,
                         ::testing::Values(PaperCase{"Landscape", true, 32}, PaperCase{"Portrait", false, 47},
                                           PaperCase{"CompanyBlock", true, 2, "CEGADATOK=1\nCEGADATOKCIMKE=Eladó:\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace szlalst
