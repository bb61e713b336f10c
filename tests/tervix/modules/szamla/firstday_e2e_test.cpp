// A new company's first day on a freshly prepared data root, through the windows as a new user
// works: the first login with the password change, the own company, two partners, three products
// (one a service), a receipt, an invoice with fractional quantities printed into a PDF (its text
// checked against amounts worked out by hand here), the stock going down by the invoiced
// quantities, the invoice's cancellation (printed as "Érvénytelenítő számla") with the stock coming
// back, a delivery note, a currency pad and a euro invoice on it with the rate typed on it (its PDF
// in euros with the rate and the forint VAT), and the VAT list. Every window
// of the road is saved as a screenshot (build/<type>/screenshots/firstday_*.png).
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sys/codepage.h"
#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "tervix/db/datasets/biltosys/cegcds.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/db/datasets/szamla/szamlafejcds.h"
#include "tervix/db/datasets/szamla/szamlatetelcds.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/db/records/szamla.h"
#include "tervix/lists/listconn/szamlalistconnector.h"
#include "tervix/modules/felugyelet/cegform.h"
#include "tervix/modules/keszlet/rkonyvkeszites.h"
#include "tervix/modules/partner/partnerkeszitesform.h"
#include "tervix/modules/szamla/szamladmod.h"
#include "tervix/modules/szamla/szamlaallomanyform.h"
#include "tervix/modules/szamla/szamlakeszites.h"
#include "tervix/modules/szamla/szamlalistaform.h"
#include "tervix/modules/szamla/szamlamodule.h"
#include "tervix/modules/szamla/szamlanyomtatasform.h"
#include "tervix/modules/torzs/termekform.h"
#include "tervix/services/DBWAnyag.h"
#include "tervix/services/DBWSzamla.h"
#include "tests/tervix/forms/listjob/listjob.h"
#include "tests/tervix/modules/szamla/e2eszamla.h"
#include "tests/tervix/modules/szamla/pdftext.h"
#include "vclkit/Messageboxform.h"
#include "vclkit/Qzdbedit.h"

using namespace e2e;

namespace {

class FirstDay : public InvoicingRunFixture {
protected:
    // The windows' road after the login, run once the main window is up.
    void road();
};

void Shot(TWinControl* form, const std::string& name) { SaveShot(form, "firstday_" + name); }

// The invoice of the road, its amounts computed here by hand: net = quantity x net unit price, VAT
// = net x rate, gross = net + VAT; the VAT summary adds the lines of each rate.
void CheckInvoicePdf(const std::string& text, const std::string& title) {
    SCOPED_TRACE(text);
    EXPECT_NE(text.find(title), std::string::npos) << title;
    for (const char* seller : {"Első Lépés Kft.", "6720 Szeged", "Kárász", "12345676-2-06"})
        EXPECT_NE(text.find(seller), std::string::npos) << seller;
    for (const char* buyer : {"Gyümölcsös Bt.", "6000 Kecskemét", "Rákóczi", "23456789-2-03"})
        EXPECT_NE(text.find(buyer), std::string::npos) << buyer;
    struct Line {
        const char *name, *rate, *quantity, *unit;
        double price, q, vat;
    };
    const Line lines[] = {{"Jonatán alma", "27", "12,50", "kg", 480, 12.5, 0.27},
                          {"Félbarna kenyér", "5", "4,00", "db", 350, 4, 0.05},
                          {"Szerelés", "27", "2,50", "óra", 8000, 2.5, 0.27}};
    double net = 0, vat = 0, net27 = 0, vat27 = 0;
    for (const Line& l : lines) {
        const double n = l.price * l.q, v = n * l.vat;
        EXPECT_TRUE(
            HasLine(text, {l.name, l.rate, l.quantity, l.unit, Money(l.price), Money(n), Money(v), Money(n + v)}))
            << l.name;
        net += n;
        vat += v;
        if (l.vat > 0.1) net27 += n, vat27 += v;
    }
    EXPECT_TRUE(HasLine(text, {"Összesen", Money(net), Money(vat), Money(net + vat)}));
    EXPECT_TRUE(HasLine(text, {"27", Money(net27), Money(vat27), Money(net27 + vat27)}));
    EXPECT_TRUE(HasLine(text, {"5", Money(net - net27), Money(vat - vat27), Money(net - net27 + vat - vat27)}));
    EXPECT_TRUE(HasLine(text, {"Fizetendő", "34.490"}));
}

TEST_F(FirstDay, FromTheFirstLoginToTheVatList) {
    RunDay([this] { road(); });
}

void FirstDay::road() {
    KeszletGuiModule* k = GetKeszletGuiModule();
    Shot(QZForm, "01_main");
    DBWAnyag* anyag = k->GetDMod()->GetAnyag();
    auto stock = [&](const char* code) {
        double q = 0;
        anyag->GetKeszlet(1, code, &q, true);
        return q;
    };

    // 1. The own company.
    ASSERT_NO_FATAL_FAILURE(FillOwnCompany("firstday_02_sajat_ceg"));

    // 2. Two partners through their editor.
    const Partner partners[] = {
        {"VEVO1", "Gyümölcsös Bt.", "6000", "Kecskemét", "Rákóczi", "út", "12", "23456789-2-03"},
        {"VEVO2", "Kovács és Társa Kft.", "1011", "Budapest", "Fő", "utca", "1", "34567893-2-41"},
    };
    for (const Partner& p : partners)
        ASSERT_NO_FATAL_FAILURE(NewPartner(p, &p == partners ? "firstday_03_partner" : ""));

    // 3. Three products, one a service, each with its consumer price in "Központi raktár".
    const Product products[] = {
        {"ALMA", "Jonatán alma", "kg", "27", false, "609,6"},
        {"KENYER", "Félbarna kenyér", "db", "5", false, "367,5"},
        {"SZERELES", "Szerelés", "óra", "27", true, "10160"},
    };
    for (const Product& p : products) ASSERT_NO_FATAL_FAILURE(NewProduct(p, p.service ? "firstday_04_termek" : ""));

    // 4. The receipt of the two goods.
    ASSERT_NO_FATAL_FAILURE(BookReceipt({{"ALMA", "100", "300"}, {"KENYER", "50", "300"}}, "firstday_05_bevetelezes"));
    EXPECT_DOUBLE_EQ(stock("ALMA"), 100);
    EXPECT_DOUBLE_EQ(stock("KENYER"), 50);

    // 5. The invoice: 12,5 kg of apples, 4 loaves, 2,5 hours of work.
    ASSERT_NO_FATAL_FAILURE(NewDocument("Új számla"_a, SzamlaKeszitesForm, "VEVO1"));
    TSzamlaKeszitesForm& inv = *SzamlaKeszitesForm;
    EXPECT_EQ(U(inv.fej->vevonev->AsString()), "Gyümölcsös Bt.") << lastBox();
    const std::pair<const char*, const char*> lines[] = {{"ALMA", "12,5"}, {"KENYER", "4"}, {"SZERELES", "2,5"}};
    for (const auto& [code, quantity] : lines) TypeLine(inv, code, quantity);
    ASSERT_EQ(inv.tetelek->RecordCount(), 3) << lastBox();
    std::vector<std::string> typedLines;
    for (inv.tetelek->First(); !inv.tetelek->Eof(); inv.tetelek->Next())
        typedLines.push_back(U(inv.tetelek->arukod->AsString()) + " " + U(inv.tetelek->mennyiseg->AsString()) + " " +
                             U(inv.tetelek->kialar->AsString()));
    EXPECT_EQ(typedLines, (std::vector<std::string>{"ALMA 12,5 480", "KENYER 4 350", "SZERELES 2,5 8000"}));
    Shot(&inv, "06_szamla");
    Key(inv.edArukod, Qt::Key_F2);
    EXPECT_EQ(inv.getState(), esClean) << lastBox();
    ASSERT_GT(inv.currentSerial, 0) << lastBox();

    // 6. Printed into the PDF printer from the printing screen the invoice opens.
    Click(inv.btnNyomtatas);
    ASSERT_NE(SzamlaNyomtatasForm, nullptr) << lastBox();
    EXPECT_EQ(U(SzamlaNyomtatasForm->bookingNotice()), "") << "the first start's pad and type book the goods";
    Shot(SzamlaNyomtatasForm, "07_szamla_nyomtatas");
    QZForm->DataSetPrint->Execute();
    QApplication::processEvents();
    const auto pdfs = Pdfs(root);
    ASSERT_EQ(pdfs.size(), 1u) << lastBox();
    const std::string text = PdfText(pdfs[0]);
    CheckInvoicePdf(text, "SZÁMLA");
    EXPECT_DOUBLE_EQ(stock("ALMA"), 100 - 12.5);
    EXPECT_DOUBLE_EQ(stock("KENYER"), 50 - 4);

    // 7. The invoice cancelled: its cancelling invoice printed with its own title books the goods back.
    PopupItem(inv.egyebMenu, "Érvénytelenítés");
    Shot(&inv, "08_ervenytelenito");
    ASSERT_EQ(inv.tetelek->RecordCount(), 4) << lastBox();  // the lines negated and the text line naming the invoice
    EXPECT_EQ(U(inv.fej->szamlaszam->AsString()), "N1-000002/26");
    Key(inv.edArukod, Qt::Key_F2);
    EXPECT_EQ(inv.getState(), esClean) << lastBox();
    Click(inv.btnNyomtatas);
    ASSERT_NE(SzamlaNyomtatasForm, nullptr) << lastBox();
    QZForm->DataSetPrint->Execute();
    QApplication::processEvents();
    const auto twoPdfs = Pdfs(root);
    ASSERT_EQ(twoPdfs.size(), 2u) << lastBox();
    const std::string cancelling = PdfText(twoPdfs[0].find("000002") != std::string::npos ? twoPdfs[0] : twoPdfs[1]);
    EXPECT_NE(cancelling.find("Érvénytelenítő számla"), std::string::npos) << cancelling;
    EXPECT_DOUBLE_EQ(stock("ALMA"), 100);
    EXPECT_DOUBLE_EQ(stock("KENYER"), 50);
    inv.Close();
    QApplication::processEvents();

    // 8. A delivery note of two loaves to the second partner, printed.
    ASSERT_NO_FATAL_FAILURE(NewDocument("Új szállítólevél"_a, SzallitolevelKeszitesForm, "VEVO2"));
    TSzamlaKeszitesForm& note = *SzallitolevelKeszitesForm;
    TypeLine(note, "KENYER", "2");
    ASSERT_EQ(note.tetelek->RecordCount(), 1) << lastBox();
    Shot(&note, "09_szallitolevel");
    Key(note.edArukod, Qt::Key_F2);
    EXPECT_EQ(note.getState(), esClean) << lastBox();
    Click(note.btnNyomtatas);
    ASSERT_NE(SzallitolevelNyomtatasForm, nullptr) << lastBox();
    EXPECT_EQ(U(SzallitolevelNyomtatasForm->bookingNotice()), "");
    Shot(SzallitolevelNyomtatasForm, "10_szallitolevel_nyomtatas");
    QZForm->DataSetPrint->Execute();
    QApplication::processEvents();
    const auto threePdfs = Pdfs(root);
    ASSERT_EQ(threePdfs.size(), 3u) << lastBox();
    std::string notePdf;
    for (const auto& f : threePdfs)
        if (f.find("S1") != std::string::npos) notePdf = PdfText(f);
    EXPECT_NE(notePdf.find("Kovács és Társa Kft."), std::string::npos) << notePdf;
    EXPECT_TRUE(HasLine(notePdf, {"Félbarna kenyér", "2,00", "db"})) << notePdf;
    EXPECT_DOUBLE_EQ(stock("KENYER"), 48);
    note.Close();
    QApplication::processEvents();

    // 9. A currency pad for the euro invoices, made in "Számlatömbök": named, ticked "Devizás" with
    // its currency EUR; a currency pad keeps its amounts in cents, so no whole-unit rounding box
    // stays ticked.
    ASSERT_NO_FATAL_FAILURE(NewCurrencyPad("Euró számlák", "EUR"_a, "firstday_11_deviza_szamlatomb"));

    // 10. A euro invoice on that pad: the pad chosen in the new invoice, the rate typed on it, then
    // 3 hours of work at a net price of 20 EUR typed in the entry row (the product's consumer
    // price is a gross forint price: the row is switched to net prices first).
    ASSERT_NO_FATAL_FAILURE(NewDocument("Új számla"_a, SzamlaKeszitesForm, "VEVO2"));
    TSzamlaKeszitesForm& eur = *SzamlaKeszitesForm;
    ASSERT_FALSE(eur.cbAllomany->ReadOnly()) << "a new invoice without lines chooses its pad";
    ASSERT_TRUE(Choose(eur.cbAllomany, "Euró számlák"_a));
    EXPECT_EQ(U(eur.fej->mnbkod->AsString()), "EUR") << lastBox();
    Type(eur.edArfolyam, "400");
    TypeNetLine(eur, "SZERELES", "3", "20");
    Shot(&eur, "12_deviza_szamla");
    EXPECT_DOUBLE_EQ(eur.fej->arfolyam->AsFloat(), 400);
    ASSERT_EQ(eur.tetelek->RecordCount(), 1) << lastBox();
    EXPECT_TRUE(eur.cbAllomany->ReadOnly()) << "an invoice with lines keeps its pad";
    // By hand: 3 x 20 EUR = 60 EUR net, 27 % VAT 16,20 EUR, 76,20 EUR gross; in forints at 400 the
    // base is 24 000 Ft and its VAT 6 480 Ft.
    const double net = 3 * 20.0, vatEur = net * 0.27, netFt = net * 400, vatFt = netFt * 0.27;
    EXPECT_DOUBLE_EQ(eur.tetelek->mennyiseg->AsFloat(), 3);
    EXPECT_DOUBLE_EQ(eur.tetelek->kialar->AsFloat(), 20);
    EXPECT_EQ(U(eur.edNettoErtek->Text()), "60,00");
    EXPECT_EQ(U(eur.edBruttoErtek->Text()), "76,20");
    Key(eur.edArukod, Qt::Key_F2);
    EXPECT_EQ(eur.getState(), esClean) << lastBox();
    EXPECT_EQ(U(eur.fej->szamlaszam->AsString()).substr(0, 3), "D2-") << "numbered in the currency pad";
    Click(eur.btnNyomtatas);
    ASSERT_NE(SzamlaNyomtatasForm, nullptr) << lastBox();
    Shot(SzamlaNyomtatasForm, "13_deviza_szamla_nyomtatas");
    {
        const auto before = Pdfs(root);
        QZForm->DataSetPrint->Execute();
        QApplication::processEvents();
        const std::string pdf = NewPdf(before, Pdfs(root));
        ASSERT_FALSE(pdf.empty()) << lastBox();
        const std::string eurText = PdfText(pdf);
        SCOPED_TRACE(eurText);
        EXPECT_NE(eurText.find("Kovács és Társa Kft."), std::string::npos);
        EXPECT_TRUE(HasLine(eurText, {"Deviza"}));
        EXPECT_TRUE(HasLine(eurText, {"EUR"}));
        EXPECT_TRUE(HasLine(eurText, {"Szerelés", "27", "3", "óra", Money(20), Money(net), Money(vatEur),
                                      Money(net + vatEur)}));
        EXPECT_TRUE(HasLine(eurText, {"Összesen", Money(net), Money(vatEur), Money(net + vatEur)}));
        EXPECT_TRUE(HasLine(eurText, {"Fizetendő", Money(net + vatEur)}));
        EXPECT_NE(eurText.find("EUR"), std::string::npos);
        EXPECT_TRUE(HasLine(eurText, {"árfolyam:", "400,0000", "HUF/EUR"}));
        EXPECT_TRUE(HasLine(eurText, {"27% alap:", Money(netFt) + "Ft,", "27% ÁFA:", Money(vatFt) + "Ft;"}));
    }
    eur.Close();
    QApplication::processEvents();

    // 10b. A cash invoice at gross prices: 5 cakes at a consumer price of 2 140 Ft (27 %), paid
    // "Készpénz". By hand: the net unit price 2 140 / 1,27 = 1 685,04 Ft; the pad keeps whole
    // forints: the net 5 x 1 685,04 = 8 425 Ft, its VAT 2 274,75 = 2 275 Ft, 10 700 Ft to pay, a
    // multiple of 5: no rounding line.
    ASSERT_NO_FATAL_FAILURE(NewProduct({"TORTA", "Torta", "db", "27", true, "2140"}, ""));
    ASSERT_NO_FATAL_FAILURE(NewDocument("Új számla"_a, SzamlaKeszitesForm, "VEVO1"));
    TSzamlaKeszitesForm& cash = *SzamlaKeszitesForm;
    ASSERT_TRUE(Choose(cash.cbAllomany, "Számlák"_a)) << "back on the forint pad";
    ASSERT_TRUE(Choose(cash.cbFizetesimod, "Készpénz"_a));
    TypeLine(cash, "TORTA", "5");
    ASSERT_EQ(cash.tetelek->RecordCount(), 1) << lastBox();
    EXPECT_DOUBLE_EQ(cash.tetelek->kialar->AsFloat(), 1685.04);
    EXPECT_DOUBLE_EQ(cash.fej->ertek->AsFloat(), 10700);
    Key(cash.edArukod, Qt::Key_F2);
    ASSERT_EQ(cash.getState(), esClean) << lastBox();
    const std::string cashNumber = U(cash.fej->szamlaszam->AsString());
    Click(cash.btnNyomtatas);
    ASSERT_NE(SzamlaNyomtatasForm, nullptr) << lastBox();
    {
        const std::string text = PrintedText();
        SCOPED_TRACE(text);
        EXPECT_TRUE(HasLine(text, {"Torta", "27", "5", "db", Money(1685.04), Money(8425), Money(2275)}));
        EXPECT_TRUE(HasLine(text, {"Fizetendő", "10.700"}));
    }
    // Its cancellation reverses it as it stands: the line negated, no rounding line of its own,
    // -10 700 Ft in the form, in print and as stored.
    PopupItem(cash.egyebMenu, "Érvénytelenítés");
    ASSERT_EQ(cash.tetelek->RecordCount(), 2) << "the line negated and the text line; no rounding line";
    cash.tetelek->First();
    EXPECT_DOUBLE_EQ(cash.tetelek->mennyiseg->AsFloat(), -5);
    EXPECT_DOUBLE_EQ(cash.tetelek->kialar->AsFloat(), 1685.04);
    EXPECT_DOUBLE_EQ(cash.fej->ertek->AsFloat(), -10700);
    Key(cash.edArukod, Qt::Key_F2);
    ASSERT_EQ(cash.getState(), esClean) << lastBox();
    const std::string cashCancel = U(cash.fej->szamlaszam->AsString());
    EXPECT_DOUBLE_EQ(cash.fej->ertek->AsFloat(), -10700);
    Click(cash.btnNyomtatas);
    ASSERT_NE(SzamlaNyomtatasForm, nullptr) << lastBox();
    {
        const std::string text = PrintedText();
        SCOPED_TRACE(text);
        EXPECT_TRUE(HasLine(text, {"Torta", "27", "-5", "db", Money(1685.04), "-" + Money(8425), "-" + Money(2275)}));
        EXPECT_TRUE(HasLine(text, {"Fizetendő", "-10.700"}));
        EXPECT_EQ(text.find("kerekítés"), std::string::npos) << "no rounding line";
    }
    cash.Close();
    QApplication::processEvents();

    // 11. The VAT list of the invoice pad, printed.
    ASSERT_TRUE(RunMenu(QZForm, "ÁFA lista"_a));
    ASSERT_NE(AFAListaForm, nullptr);
    TAFAListaForm& vat = *AFAListaForm;
    for (vat.allPads->First(); !vat.allPads->Eof(); vat.allPads->Next())
        if (U(vat.allPads->FieldByName("allomanykod")->AsString()) == "1") break;
    Click(vat.btnAdd);
    EXPECT_EQ(vat.chosenPads->RecordCount(), 1);
    Shot(&vat, "12_afa_lista");
    const auto before = Pdfs(root);
    QZForm->DataSetPrint->Execute();
    QApplication::processEvents();
    const auto after = Pdfs(root);
    ASSERT_EQ(after.size(), before.size() + 1) << lastBox();
    std::string vatPdf;
    for (const auto& f : after)
        if (std::find(before.begin(), before.end(), f) == before.end()) vatPdf = PdfText(f);
    // The invoice and its cancellation, each with its bases and VAT by rate.
    EXPECT_TRUE(HasLine(vatPdf, {"N1-000001/26", "Gyümölcsös Bt.", Money(26000), "27%", Money(7020)})) << vatPdf;
    EXPECT_TRUE(HasLine(vatPdf, {Money(1400), "5%", Money(70)})) << vatPdf;
    EXPECT_TRUE(HasLine(vatPdf, {"N1-000002/26", "Gyümölcsös Bt.", "-" + Money(26000), "27%", "-" + Money(7020)}))
        << vatPdf;
    EXPECT_TRUE(HasLine(vatPdf, {"-" + Money(1400), "5%", "-" + Money(70)})) << vatPdf;
    // The cash invoice and its cancellation with the pad's figures.
    EXPECT_TRUE(HasLine(vatPdf, {cashNumber, "Gyümölcsös Bt.", Money(8425), "27%", Money(2275)})) << vatPdf;
    EXPECT_TRUE(HasLine(vatPdf, {cashCancel, "Gyümölcsös Bt.", "-" + Money(8425), "27%", "-" + Money(2275)}))
        << vatPdf;
    vat.Close();
    QApplication::processEvents();

    // 12. The month-end: the VAT list of both pads, the euro invoice in forints as it printed
    // (24 000 Ft and 6 480 Ft at 400); the cancelled invoices net out, so the 27 % total is the
    // euro invoice's.
    {
        ASSERT_TRUE(RunMenu(QZForm, "ÁFA lista"_a));
        ASSERT_NE(AFAListaForm, nullptr);
        TAFAListaForm& month = *AFAListaForm;
        while (month.allPads->RecordCount() > 0) {
            month.allPads->First();
            Click(month.btnAdd);
        }
        EXPECT_EQ(month.chosenPads->RecordCount(), 2);
        const auto before2 = Pdfs(root);
        QZForm->DataSetPrint->Execute();
        QApplication::processEvents();
        const std::string pdf = NewPdf(before2, Pdfs(root));
        ASSERT_FALSE(pdf.empty()) << lastBox();
        const std::string list = PdfText(pdf);
        SCOPED_TRACE(list);
        EXPECT_TRUE(HasLine(list, {"Kovács és Társa Kft.", Money(netFt), "27%", Money(vatFt)}));
        EXPECT_TRUE(HasLine(list, {"27% ÁFA összesen:", Money(netFt), "27%", Money(vatFt)}));
        month.Close();
        QApplication::processEvents();
    }
    // The 2013 export of the month, pad by pad: the invoices with their types (1 invoice, 4
    // cancelling) and totals.
    const QDate today = QDate::currentDate();
    const int32_t to = today.year() * 10000 + today.month() * 100 + today.day(), from = to - today.day() + 1;
    {
        EXPECT_EQ(ExportedInvoices(Export2013("Számlák"_a, from, to, "firstday_15_adatszolgaltatas")),
                  (std::vector<std::string>{"N1-000001/26 1 27400.00 7090.00 34490.00",
                                            "N1-000002/26 4 -27400.00 -7090.00 -34490.00",
                                            cashNumber + " 1 8425.00 2275.00 10700.00",
                                            cashCancel + " 4 -8425.00 -2275.00 -10700.00"}));
    }
    {
        const std::vector<std::string> got =
            ExportedInvoices(Export2013("Euró számlák"_a, from, to, "firstday_16_adatszolgaltatas_euro"));
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].substr(got[0].find(' ')), " 1 60.00 16.20 76.20");
    }
    // No refusal or error on the whole road: the password change's box and the two exports'.
    EXPECT_EQ(boxes, (std::vector<std::string>{
                         "Jelszó átírása sikeresen megtörtént!|",
                         "Az alábbi számlák exportja sikeresen megtörtént.\nN1-000001/26 - " + cashCancel + "|",
                         "Az alábbi számlák exportja sikeresen megtörtént.\nD2-000001/26 - D2-000001/26|"}));
}

}  // namespace
