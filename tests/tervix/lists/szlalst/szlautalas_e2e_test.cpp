// End to end: invoices of two payment methods for partners with bank accounts made and printed
// through the invoicing services, then the bank transfer list and the bank collection file run
// through the invoice print window by list code; their totals reconciled with the invoices as
// stored, the transfer list printed to PDF and its first page saved to look at.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "pdfpage.h"
#include "szlalst_fixture.h"
#include "pageout/printinfo.h"
#include "pageout/xyprinter.h"
#include "platform/sys/files.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/lists/anyaglist.h"
#include "tervix/services/DBWParam.h"
#include "tervix/services/DBWSzamla.h"
#include "tervix/services/QzSzamlazas.h"
#include "tervix/services/dbwprintparams.h"
#include "tervix/services/rowstore.h"

namespace szlalst {
namespace {

using listtest::WithDb;

struct Sale {
    const char* buyer;
    long payment;
    double quantity, price, rate;
};

// Stores the invoice through the invoicing services and totals it: its serial.
int32_t Insert(DKYSession& session, const Sale& s) {
    szamlafej_rec h{};
    h.allomanyjelleg = 1;
    h.allomanykod = 1;
    std::strncpy(h.vevokod, s.buyer, sizeof h.vevokod - 1);
    std::strncpy(h.vevonev, s.buyer, sizeof h.vevonev - 1);
    h.fizmodkod = static_cast<int32_t>(s.payment);
    h.teljesites = h.kelt = h.hatarido = 20261210;
    h.nyomtatasmodkod = 1;
    szamlatetel_rec t{};
    t.allomanyjelleg = 1;
    t.allomanykod = 1;
    t.tetelsorszam = 1;
    std::strncpy(t.megnevezes, Cp("Áru").c_str(), sizeof t.megnevezes - 1);
    t.mennyiseg = s.quantity;
    t.kialar = s.price;
    t.afakulcs = s.rate;
    dbw::RowStore<szamlafej_rec> heads(dbrec::szamla::SZAMLAFEJ);
    heads.rows = {h};
    dbw::RowStore<szamlatetel_rec> items(dbrec::szamla::SZAMLATETEL);
    items.rows = {t};
    dbw::RowStore<szlaceg_rec> sellers(dbrec::szamla::SZLACEG);
    sellers.rows = {szlaceg_rec{}};
    dbw::RowStore<szlapenzkontir_rec> postings(dbrec::szamla::SZLAPENZKONTIR);
    postings.rows = {szlapenzkontir_rec{}};
    dbw::RowStore<szlaanyagkontir_rec> stock(dbrec::szamla::SZLAANYAGKONTIR);
    DBWSzamla invoices(&session);
    int32_t serial = 0;
    EXPECT_EQ(invoices.InsertSzamla(heads, items, nullptr, sellers, nullptr, postings, stock, serial, true), 0);
    QzSzamlazas qz(&session, 0);
    EXPECT_EQ(qz.CalcSzamlaVegosszeg(SzamlaKulcs{1, 1, serial}, serial, true), 0);
    return serial;
}

std::string ReadAll(const AnsiString& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// "1.234" as a number.
double Whole(const std::string& text) {
    std::string digits;
    for (char c : text)
        if (c != '.') digits += c;
    return std::strtod(digits.c_str(), nullptr);
}

class BankListsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        c.AddPad({1, 1, "Számlák"});
        c.Bank(10, "Első Bank");
        c.Bank(20, "Második Bank");
        c.Partner({"P1", "Alfa Kft.", "11773016-11111018", 10, "Győr", "9021", "Fő utca 1."});
        c.Partner({"P2", "Béta Bt.", "10400016-12345678-00000008", 20, "Pécs", "7621", "Kossuth tér 2."});
        c.Partner({"P3", "Gamma Zrt.", "11773016-22222222", 20, "Eger", "3300", "Dobó tér 3."});
        c.Session([&](DKYSession& session) {
            DBWParam param(&session);
            EXPECT_EQ(param.SetParamInt(2, 6, 11, true), 0);
            EXPECT_EQ(param.SetParamInt(2, 6, 12, true), 0);
            for (const Sale& s : {Sale{"P1", 1, 3, 1000.4, 27}, Sale{"P1", 1, 7, 17.17, 18}, Sale{"P2", 1, 1, 12345.67, 27},
                                  Sale{"P3", 1, 2, 99.99, 5}, Sale{"P3", 2, 1, 5000, 27}})
                Insert(session, s);
            QzSzamlazas qz(&session, 0);
            int counter = 0;
            EXPECT_EQ(qz.NyomtatSzamla(SzamlaKulcs{1, 1, 1}, 99, counter, QzSzamlazas::kNemKonyvel, 0, 0, true), 0);
        });
        // The temporary database's dictionary in the system data folder, as the program ships it.
        sys::ForceDirectories(c.data.root + "cat/dbd");
        ASSERT_TRUE(sys::CopyFile(AnsiString(listtest::ShippedData()) + "/cat/dbd/dbwtemp.dbd",
                                  c.data.root + "cat/dbd/dbwtemp.dbd", true));
        WithDb<ListDb::Invoice>(c.InvoiceDb(), [&](StoreDb&) {
            SZAMLAFEJ h(KeyObj(dbrec::szamla::K_SZAMLAFEJ_AZON, nullptr));
            for (int st = h[NavFirst]; st == 0; st = h[NavNext]) {
                EXPECT_GE(static_cast<int>(h.rec.nyomtatva), 1);
                if (h.rec.fizmodkod != 1) continue;
                const std::string buyer = FieldText(h.rec.vevokod);
                // Each invoice is one order of whole forints.
                (buyer == "P1" ? bank10 : bank20) += std::round(h.rec.ertek);
                all += std::round(h.rec.ertek);
                ++transfers;
            }
        });
    }

    // The hand-over of list code 609: the date range, the payment method, the pad.
    int RunBankList(int target, const AnsiString& file = "", const std::function<void(TPrintInfo&)>& prepare = {}) {
        return c.RunWindow(
            [&](DBWPrintParams& p) {
                p.listakod = 609;
                p.cel = 8;
                p.WriteInteger("DATUM1", 20261201);
                p.WriteInteger("DATUM2", 20261231);
                p.WriteInteger("PARAM1", 1);
                p.WriteString("PARAM2", "[1:1]");
                if (!file.IsEmpty()) p.WriteString("EXPORTNEV", file.c_str());
            },
            target, prepare);
    }

    ListCompany c;
    double bank10 = 0, bank20 = 0, all = 0;  // the stored values rounded to whole forints
    int transfers = 0;
};

TEST_F(BankListsEndToEnd, TransferListTotalsAreTheStoredValues) {
    ASSERT_EQ(transfers, 4);
    ASSERT_GT(bank10, 0);
    c.Settings("BANKSORREND=0\n");
    ASSERT_EQ(RunBankList(ptQueueOnly), 0);
    ASSERT_EQ(c.pages.size(), 2u) << c.Body();
    std::vector<double> totals;
    for (const std::string& page : c.pages)
        for (const std::string& line : LinesWith(page, "Összesen:"))
            totals.push_back(Whole(line.substr(line.rfind("1:") + 2, line.rfind('|') - line.rfind("1:") - 2)));
    ASSERT_EQ(totals.size(), 2u) << c.Body();
    EXPECT_EQ(totals[0], bank10) << c.Body();
    EXPECT_EQ(totals[1], bank20) << c.Body();
    EXPECT_TRUE(LinesWith(c.Body(), "5.000").empty()) << "the cash invoice is no transfer";
}

TEST_F(BankListsEndToEnd, CollectionTrailerTotalIsTheStoredValues) {
    c.Settings("BANKLISTA=1\nBESZEDESAZONOSITO=AZON123\nBESZEDESSZAM=7\nBESZEDESSORSZAM=42\nBESZEDESKOD=K1\n");
    const AnsiString file = c.data.root + "beszedes.txt";
    ASSERT_EQ(RunBankList(ptQueueOnly, file), 0);
    const std::string text = ReadAll(file);
    const size_t trailer = text.rfind("88888");
    ASSERT_NE(trailer, std::string::npos) << text;
    EXPECT_EQ(std::stol(text.substr(trailer + 49, 7)), transfers);
    // Each order in whole forints: the trailer sums the orders written.
    double orders = 0;
    for (size_t at = text.find("88000"); at != std::string::npos; at = text.find("88000", at + 178))
        orders += std::stod(text.substr(at + 12, 14));
    EXPECT_EQ(std::stod(text.substr(trailer + 56, 14)), orders);
    EXPECT_EQ(orders, all);
}

TEST_F(BankListsEndToEnd, TransferListOnPaper) {
    c.Settings("BANKSORREND=0\n");
    const AnsiString folder = c.data.root + "pdf";
    ASSERT_TRUE(sys::ForceDirectories(folder));
    ASSERT_EQ(RunBankList(ptPrinter, "",
                          [&](TPrintInfo& info) {
                              info.GetPrinterA()->SetPrinter("PDF", "PDF", sys::ToOsPath(folder).c_str());
                          }),
              0);
    const std::string text = PdfTextAndFirstPage(folder, "szlalst_transfer_list");
    // Every cell of a row reaches the paper: account, name, amount, city and street.
    for (const char* cell : {"Bankszámlaszám", "Utca/házszám", "11773016-11111018", "Alfa Kft.", "Győr", "Fő utca 1.",
                             "Összesen:"})
        EXPECT_NE(text.find(cell), std::string::npos) << cell << "\n" << text;
}

}  // namespace
}  // namespace szlalst
