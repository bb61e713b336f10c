// A company's second day on a freshly prepared data root, through the windows as a bookkeeper
// works: after the first day's master data, receipt and printed invoice, a correction invoice of
// that invoice with fewer pieces on one line (printed, the stock coming back by the corrected
// quantity), the payment of the invoice and its open amount, a second receipt at a new price with
// the product card's quantities and values, and the month's invoice list with its totals. Every
// figure is worked out here by hand. Every window of the road is saved as a screenshot
// (build/<type>/screenshots/secondday_*.png).
#include <QApplication>

#include <cmath>

#include <functional>
#include <string>
#include <vector>

#include "platform/sys/literal.h"
#include "tervix/db/datasets/szamla/szamlafejcds.h"
#include "tervix/db/datasets/szamla/szamlatetelcds.h"
#include "tervix/modules/keszlet/rkonyvkeszites.h"
#include "tervix/modules/penzugy/szamlakiegyenlitesform.h"
#include "tervix/modules/szamla/szamlaallomanyform.h"
#include "tervix/modules/szamla/szamlakereses.h"
#include "tervix/modules/szamla/szamlakeszites.h"
#include "tervix/modules/szamla/szamlalistaform.h"
#include "tervix/modules/szamla/szamlanyomtatasform.h"
#include "tervix/modules/torzs/termekform.h"
#include "vclkit/Qzdbgrid.h"
#include "vclkit/Qzdbmemo.h"
#include "tervix/services/DBWAnyag.h"
#include "tests/tervix/modules/szamla/e2eszamla.h"
#include "tests/tervix/modules/szamla/pdftext.h"

using namespace e2e;

namespace {

class SecondDay : public InvoicingRunFixture {
protected:
    void road();
};

void Shot(TWinControl* form, const std::string& name) { SaveShot(form, "secondday_" + name); }

// An amount as the product card shows it: thousands apart by a no-break space, `decimals`
// after a comma.
std::string Grouped(double v, int decimals = 0) {
    const long long scale = decimals == 0 ? 1 : decimals == 1 ? 10 : 100;
    const long long n = std::llround(std::fabs(v) * static_cast<double>(scale));
    std::string whole = std::to_string(n / scale);
    for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) whole.insert(static_cast<size_t>(at), "\u00a0");
    std::string out = (v < 0 ? "-" : "") + whole;
    if (decimals > 0) {
        std::string frac = std::to_string(n % scale);
        frac.insert(0, static_cast<size_t>(decimals) - frac.size(), '0');
        out += "," + frac;
    }
    return out;
}

TEST_F(SecondDay, FromTheCorrectionToTheMonthsInvoiceList) {
    RunDay([this] { road(); });
}

void SecondDay::road() {
    // The first day, in short: the own company, a partner, two goods, their receipt and an invoice.
    ASSERT_NO_FATAL_FAILURE(FillOwnCompany(""));
    ASSERT_NO_FATAL_FAILURE(
        NewPartner({"VEVO1", "Gyümölcsös Bt.", "6000", "Kecskemét", "Rákóczi", "út", "12", "23456789-2-03"}, ""));
    ASSERT_NO_FATAL_FAILURE(NewProduct({"ALMA", "Jonatán alma", "kg", "27", false, "609,6"}, ""));
    ASSERT_NO_FATAL_FAILURE(NewProduct({"KENYER", "Félbarna kenyér", "db", "5", false, "367,5"}, ""));
    ASSERT_NO_FATAL_FAILURE(BookReceipt({{"ALMA", "100", "300"}, {"KENYER", "50", "200"}}, ""));
    EXPECT_DOUBLE_EQ(Stock("ALMA"), 100);
    EXPECT_DOUBLE_EQ(Stock("KENYER"), 50);

    ASSERT_NO_FATAL_FAILURE(NewDocument("Új számla"_a, SzamlaKeszitesForm, "VEVO1"));
    TSzamlaKeszitesForm& inv = *SzamlaKeszitesForm;
    TypeLine(inv, "ALMA", "10");
    TypeLine(inv, "KENYER", "6");
    ASSERT_EQ(inv.tetelek->RecordCount(), 2) << lastBox();
    Key(inv.edArukod, Qt::Key_F2);
    ASSERT_EQ(inv.getState(), esClean) << lastBox();
    Click(inv.btnNyomtatas);
    ASSERT_NE(SzamlaNyomtatasForm, nullptr) << lastBox();
    QZForm->DataSetPrint->Execute();
    QApplication::processEvents();
    ASSERT_EQ(Pdfs(root).size(), 1u) << lastBox();
    EXPECT_DOUBLE_EQ(Stock("ALMA"), 90);
    EXPECT_DOUBLE_EQ(Stock("KENYER"), 44);

    // 1. The correction: the buyer took 8 kg of apples, not 10. The invoice copied as a new one,
    // its type "Helyesbítő", the apples' line corrected by -2 kg and the bread's line left out.
    PopupItem(inv.egyebMenu, "Másolás újként");
    ASSERT_EQ(inv.tetelek->RecordCount(), 2) << lastBox();
    Choose(inv.cbSzamlatipus, "Helyesbítő"_a);
    ClickRow(inv.gridTetelsor, 1);  // the selected line goes into the entry row when another is chosen
    ClickRow(inv.gridTetelsor, 0);
    EXPECT_EQ(U(inv.edArukod->Text()), "ALMA");
    Type(inv.edMennyiseg, "-2");  // a reducing correction typed as it reads
    Key(inv.edMennyiseg, Qt::Key_F11);
    ClickRow(inv.gridTetelsor, 1);
    EXPECT_EQ(U(inv.edArukod->Text()), "KENYER");
    Key(inv.gridTetelsor, Qt::Key_Delete);
    inv.pageTetel->SetActivePage(inv.tabMegjegyzes);
    Type(inv.edMegjegyzes, "Az N1-000001/26 számla helyesbítése: 2 kg alma visszáru.");
    Shot(&inv, "01_helyesbito_megjegyzes");
    inv.pageTetel->SetActivePage(inv.tabTetelsorok);
    Shot(&inv, "01_helyesbito");
    ASSERT_EQ(inv.tetelek->RecordCount(), 1) << lastBox();
    EXPECT_DOUBLE_EQ(inv.tetelek->mennyiseg->AsFloat(), -2);
    EXPECT_EQ(inv.fej->nyomtatasmodkod->AsInteger(), 5);
    Key(inv.edArukod, Qt::Key_F2);
    ASSERT_EQ(inv.getState(), esClean) << lastBox();
    EXPECT_EQ(U(inv.fej->szamlaszam->AsString()), "N1-000002/26");
    Click(inv.btnNyomtatas);
    ASSERT_NE(SzamlaNyomtatasForm, nullptr) << lastBox();
    Shot(SzamlaNyomtatasForm, "02_helyesbito_nyomtatas");
    EXPECT_EQ(U(SzamlaNyomtatasForm->bookingNotice()), "");
    const std::string text = PrintedText();
    ASSERT_FALSE(text.empty()) << lastBox();
    {
        SCOPED_TRACE(text);
        EXPECT_NE(text.find("Helyesbítő számla"), std::string::npos);
        EXPECT_NE(text.find("N1-000002/26"), std::string::npos);
        EXPECT_NE(text.find("Az N1-000001/26 számla helyesbítése"), std::string::npos);
        // -2 kg at 480 net: the VAT of the line in whole forints, as the pad rounds it.
        const double net = -2 * 480.0, vat = std::round(net * 0.27);
        EXPECT_TRUE(HasLine(text, {"Jonatán alma", "27", "-2,00", "kg", Money(480), Money(net), Money(vat),
                                   Money(net + vat)}));
        EXPECT_FALSE(HasLine(text, {"Félbarna kenyér"}));
        EXPECT_TRUE(HasLine(text, {"Összesen", Money(net), Money(vat), Money(net + vat)}));
        EXPECT_TRUE(HasLine(text, {"Fizetendő", "-1.219"}));
    }
    // The stock of apples comes back by the 2 kg, the bread's stays.
    EXPECT_DOUBLE_EQ(Stock("ALMA"), 92);
    EXPECT_DOUBLE_EQ(Stock("KENYER"), 44);

    // 1b. A loaf brought back: a delivery note of the return, its quantity typed "-1", printed; the
    // stock of bread comes back by one.
    ASSERT_NO_FATAL_FAILURE(NewDocument("Új szállítólevél"_a, SzallitolevelKeszitesForm, "VEVO1"));
    TSzamlaKeszitesForm& back = *SzallitolevelKeszitesForm;
    TypeLine(back, "KENYER", "-1");
    ASSERT_EQ(back.tetelek->RecordCount(), 1) << lastBox();
    EXPECT_DOUBLE_EQ(back.tetelek->mennyiseg->AsFloat(), -1);
    Shot(&back, "02b_visszaru_szallitolevel");
    Key(back.edArukod, Qt::Key_F2);
    ASSERT_EQ(back.getState(), esClean) << lastBox();
    Click(back.btnNyomtatas);
    ASSERT_NE(SzallitolevelNyomtatasForm, nullptr) << lastBox();
    const std::string noteText = PrintedText();
    ASSERT_FALSE(noteText.empty()) << lastBox();
    EXPECT_TRUE(HasLine(noteText, {"Félbarna kenyér", "-1,00", "db"})) << noteText;
    EXPECT_DOUBLE_EQ(Stock("KENYER"), 45);
    back.Close();
    QApplication::processEvents();

    // 2. The payment of the first invoice: 5 000 Ft came by transfer. The invoice pad keeps
    // payments once "Kiegyenlítés kezelés" is ticked in "Számlatömbök".
    ASSERT_TRUE(RunMenu(QZForm, "Számlatömbök"_a));
    ASSERT_NE(SzamlaAllomanyForm, nullptr);
    TSzamlaAllomanyForm& pads = *SzamlaAllomanyForm;
    ClickOn(pads.chkKiegyenlites);
    Shot(&pads, "03_szamlatombok");
    Key(pads.chkKiegyenlites, Qt::Key_F2);
    EXPECT_EQ(pads.getState(), esClean) << lastBox();
    pads.Close();
    QApplication::processEvents();

    // The payment is booked from the invoice search ("Számlák"), on the first invoice's row.
    ASSERT_TRUE(RunMenu(QZForm, "Számlák"_a));
    ASSERT_NE(SzamlaKeresesForm, nullptr);
    TSzamlaKeresesForm& search = *SzamlaKeresesForm;
    Shot(&search, "04_szamlak");
    auto rowOf = [&](const char* number) {
        int row = 0;
        for (search.list->First(); !search.list->Eof(); search.list->Next(), ++row)
            if (U(search.list->szamlaszam->AsString()) == number) return row;
        ADD_FAILURE() << "no invoice " << number << " in the search";
        return -1;
    };
    const int first = rowOf("N1-000001/26");
    ASSERT_GE(first, 0);
    ClickRow(search.grid, first);
    ASSERT_EQ(U(search.list->szamlaszam->AsString()), "N1-000001/26");
    PopupItem(search.popupMenu, "Kiegyenlítés");
    ASSERT_NE(SzamlaKiegyenlitesForm, nullptr) << lastBox();
    TSzamlaKiegyenlitesForm& pay = *SzamlaKiegyenlitesForm;
    Shot(&pay, "05_kiegyenlites_megnyitva");
    // The invoice's gross value by hand: 10 kg at 480 net and 27 %, 6 loaves at 350 net and 5 %.
    const double gross1 = 10 * 480 * 1.27 + 6 * 350 * 1.05;
    EXPECT_DOUBLE_EQ(pay.szamla->ertek->AsFloat(), gross1);
    Key(pay.edTetelsorErtek, Qt::Key_F3);  // "Új"
    Type(pay.edTetelsorErtek, "5000");
    Type(Named(&pay, "edMegnevezes"), "BANK-0001");
    Shot(&pay, "06_kiegyenlites");
    Key(pay.edTetelsorErtek, Qt::Key_F2);
    EXPECT_EQ(pay.getMode(), 8) << lastBox();
    EXPECT_DOUBLE_EQ(pay.Paid(), 5000);
    EXPECT_DOUBLE_EQ(pay.Payable(), gross1 - 5000);
    EXPECT_EQ(U(pay.edFizetendo->Text()), U(FormatFloat("#,##0.00", gross1 - 5000)));
    Shot(&pay, "07_kiegyenlites_mentve");
    pay.Close();
    QApplication::processEvents();

    // The invoice search, refreshed, shows what is still open of each invoice.
    ClickRow(search.grid, first);
    Key(search.grid, Qt::Key_F5);  // "Frissítés"
    ASSERT_GE(rowOf("N1-000001/26"), 0);
    EXPECT_DOUBLE_EQ(search.list->FieldByName("fizetve")->AsFloat(), 5000);
    EXPECT_DOUBLE_EQ(search.list->FieldByName("fizetendo")->AsFloat(), gross1 - 5000);
    ASSERT_GE(rowOf("N1-000002/26"), 0);
    EXPECT_DOUBLE_EQ(search.list->FieldByName("fizetendo")->AsFloat(), -1219);
    Shot(&search, "08_szamlak_kiegyenlitve");
    search.Close();
    QApplication::processEvents();

    // 3. A second receipt of apples, 50 kg at a new price of 320 Ft.
    ASSERT_NO_FATAL_FAILURE(BookReceipt({{"ALMA", "50", "320"}}, "secondday_09_bevetelezes"));
    EXPECT_DOUBLE_EQ(Stock("ALMA"), 142);
    ASSERT_TRUE(RunMenu(QZForm, "Termékek"_a));
    ASSERT_NE(TermekForm, nullptr);
    TTermekForm& products = *TermekForm;
    // The window made by "Új termék" is shown again with the list it read then: "Frissítés".
    Key(products.grid, Qt::Key_F5);
    int alma = -1, row = 0;
    for (products.list->First(); !products.list->Eof(); products.list->Next(), ++row)
        if (U(products.list->cikkszam->AsString()) == "ALMA") alma = row;
    ASSERT_GE(alma, 0);
    ClickRow(products.grid, alma);
    Shot(&products, "10_termek_alma");
    // By hand: 100 kg at 300 in, 10 kg out and 2 kg back at the book price of 300, then 50 kg at
    // 320: the moving average (92 x 300 + 50 x 320) / 142 = 307,04, kept in whole forints as the
    // warehouse keeps its book prices; the stock's value is 142 x 307.
    EXPECT_DOUBLE_EQ(products.list->szabadkeszlet->AsFloat(), 142);
    auto shown = [&](const char* edit) { return U(Named<TQzDBEdit>(&products, edit)->Text()); };
    const double book = std::round((92 * 300.0 + 50 * 320.0) / 142);
    EXPECT_EQ(shown("edNyilvar"), Grouped(book));
    EXPECT_EQ(shown("edBeertek"), Grouped(100 * 300 + 50 * 320));
    EXPECT_EQ(shown("edKiertek"), Grouped((10 - 2) * 300));
    EXPECT_EQ(shown("edKeszletertek"), Grouped(142 * book));
    EXPECT_EQ(shown("edUtolsoFtAr"), Grouped(320));
    products.list->Next();
    EXPECT_EQ(U(products.list->cikkszam->AsString()), "KENYER");
    EXPECT_DOUBLE_EQ(products.list->szabadkeszlet->AsFloat(), 45);
    products.Close();
    QApplication::processEvents();

    // 4. The month's itemised invoice list of the invoice pad, printed.
    ASSERT_TRUE(RunMenu(QZForm, "Számla lista"_a));
    ASSERT_NE(SzamlaListaForm, nullptr);
    TSzamlaListaForm& list = *SzamlaListaForm;
    // The itemised list walks the pad by serial: the month's invoices are the first two.
    Type(list.edSorszamtol, "1");
    Type(list.edSorszamig, "2");
    ClickRadio(list.radTipus, "Tételes");
    Shot(&list, "11_szamla_lista");
    const std::string listText = PrintedText();
    ASSERT_FALSE(listText.empty()) << lastBox();
    {
        SCOPED_TRACE(listText);
        EXPECT_NE(listText.find("Számlalista"), std::string::npos);
        // Each invoice's net as the sum of its lines, its VAT line by line in whole forints.
        const double net1 = 10 * 480 + 6 * 350, vat1 = std::round(10 * 480 * 0.27) + std::round(6 * 350 * 0.05);
        const double net2 = -2 * 480, vat2 = std::round(-2 * 480 * 0.27);
        EXPECT_TRUE(HasLine(listText, {"1", "Gyümölcsös Bt.", "Átutalás", Money(net1), Money(vat1), Money(net1 + vat1)}));
        EXPECT_TRUE(HasLine(listText, {"2", "Gyümölcsös Bt.", "Átutalás", Money(net2), Money(vat2), Money(net2 + vat2)}));
        const double net = net1 + net2, vat = vat1 + vat2;
        EXPECT_TRUE(HasLine(listText, {"[Átutalás", Money(net), Money(vat), Money(net + vat)}));
        EXPECT_TRUE(HasLine(listText, {"Összesen:", Money(net), Money(vat), Money(net + vat)}));
        EXPECT_EQ(Money(net + vat), "7.082,00");
    }
    list.Close();
    QApplication::processEvents();
    // No refusal or error on the whole road: the only box was the password change's.
    EXPECT_EQ(boxes, (std::vector<std::string>{"Jelszó átírása sikeresen megtörtént!|"}));
}

}  // namespace
