// A small shop's third day on a freshly prepared data root, through the windows as a bookkeeper
// works: a second warehouse with a receipt of its own and a delivery note from it (the stock going
// down there and not in "Központi raktár"); a currency pad for euros and an invoice on it to a
// German buyer at a typed rate (its PDF in euros with cents, the rate and the forint VAT); a partial
// payment in euros and the rest of the invoice paid in forints; a correction of
// the invoice by one chair typed "-1" (the invoice stays valid, the correction's PDF names it, the
// chair comes back to stock) and the correction's cancellation at the same rate. Every figure is
// worked out here by hand; every window of the road is saved as a screenshot
// (build/<type>/screenshots/thirdday_*.png).
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QTest>

#include <cmath>
#include <string>
#include <vector>

#include "platform/sys/literal.h"
#include "tervix/db/datasets/penzugy/kiegyenlitescds.h"
#include "tervix/db/datasets/szamla/afakulcscds.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/db/datasets/szamla/szamlafejcds.h"
#include "tervix/db/datasets/szamla/szamlatetelcds.h"
#include "tervix/modules/common/codescreen.h"
#include "tervix/modules/keszlet/raktarform.h"
#include "tervix/modules/penzugy/szamlakiegyenlitesform.h"
#include "tervix/modules/szamla/szamlaallomanyform.h"
#include "tervix/modules/szamla/szamlakereses.h"
#include "tervix/modules/szamla/szamlakeszites.h"
#include "tervix/modules/szamla/szamlalistaform.h"
#include "tervix/modules/szamla/szamlanyomtatasform.h"
#include "tests/tervix/modules/szamla/e2eszamla.h"
#include "tests/tervix/modules/szamla/pdftext.h"
#include "vclkit/Qzdbgrid.h"

using namespace e2e;

namespace {

class ThirdDay : public InvoicingRunFixture {
protected:
    void road();
};

void Shot(TWinControl* form, const std::string& name) { SaveShot(form, "thirdday_" + name); }

bool Ticked(TWinControl* box) { return static_cast<QCheckBox*>(box->Widget())->isChecked(); }

// A date as the printouts write it in words: "2026.január 5.".
std::string LongDate(const QDate& d) {
    static const char* const months[] = {"január",    "február", "március",  "április", "május",    "június",
                                         "július",    "augusztus", "szeptember", "október", "november", "december"};
    return std::to_string(d.year()) + "." + months[d.month() - 1] + " " + std::to_string(d.day()) + ".";
}

// Cents as stored and printed: half a cent away from zero.
double Cents(double v) { return std::round(v * 100) / 100; }

TEST_F(ThirdDay, FromASecondWarehouseToACorrectedEuroInvoice) {
    RunDay([this] { road(); });
}

void ThirdDay::road() {
    // The master data: the own company, a Hungarian customer, a German company and a garden chair
    // at a consumer price of 12 700 Ft (10 000 Ft net and 27 %).
    ASSERT_NO_FATAL_FAILURE(FillOwnCompany(""));
    ASSERT_NO_FATAL_FAILURE(
        NewPartner({"VEVO1", "Gyümölcsös Bt.", "6000", "Kecskemét", "Rákóczi", "út", "12", "23456789-2-03"}, ""));
    {
        ASSERT_TRUE(RunMenu(QZForm, "Új partner"_a));
        ASSERT_NE(PartnerKeszitesForm, nullptr);
        TPartnerKeszitesForm& e = *PartnerKeszitesForm;
        Type(e.edKod, "GARTEN");
        Type(e.edNev, "Gartenwelt GmbH");
        Type(Named(&e, "edOrszagnev"), "Németország");
        Type(e.edIrszam, "10115");
        Type(e.edVaros, "Berlin");
        Type(Named(&e, "edUtca"), "Invalidenstraße");
        Type(Named(&e, "edHazszam"), "117");
        Choose(e.cbFizetesimod, "Átutalás"_a);
        ClickInto(e.edNev);
        EXPECT_EQ(U(e.partner->varos->AsString()), "Berlin") << "a foreign postal code keeps the typed town";
        Shot(&e, "01_kulfoldi_partner");
        Key(e.edNev, Qt::Key_F2);
        ASSERT_EQ(e.getState(), esClean) << lastBox();
    }
    ASSERT_NO_FATAL_FAILURE(NewProduct({"SZEK", "Kerti szék", "db", "27", false, "12700"}, ""));

    // 1. A second warehouse, "Váci bolt", made in "Raktár".
    ASSERT_TRUE(RunMenu(QZForm, "Raktár"_a));
    ASSERT_NE(RaktarForm, nullptr);
    TCodeScreenForm& stores = *RaktarForm;
    TQzDBEdit* name = stores.Edit("edNev");
    ASSERT_NE(name, nullptr);
    Key(name, Qt::Key_F3);  // "Új"
    Type(name, "Váci bolt");
    Shot(&stores, "02_raktarak");
    Key(name, Qt::Key_F2);
    EXPECT_EQ(stores.getState(), esClean) << lastBox();
    ASSERT_EQ(stores.list->RecordCount(), 2) << lastBox();
    int vaci = 0;
    for (stores.list->First(); !stores.list->Eof(); stores.list->Next())
        if (U(stores.list->FieldByName("nev")->AsString()) == "Váci bolt")
            vaci = stores.list->FieldByName("raktarkod")->AsInteger();
    ASSERT_GT(vaci, 1);
    stores.Close();
    QApplication::processEvents();

    // 2. The receipts: 20 chairs into "Központi raktár" at 8 000 Ft, 10 into "Váci bolt" at 8 200 Ft.
    ASSERT_NO_FATAL_FAILURE(BookReceipt({{"SZEK", "20", "8000"}}, ""));
    ASSERT_NO_FATAL_FAILURE(BookReceipt({{"SZEK", "10", "8200"}}, "thirdday_03_bevetelezes_vaci", "Váci bolt"_a));
    EXPECT_DOUBLE_EQ(Stock("SZEK"), 20);
    EXPECT_DOUBLE_EQ(Stock("SZEK", vaci), 10);

    // 3. A delivery note of 3 chairs from "Váci bolt" to the Hungarian customer: the line's
    // warehouse chosen in the entry row and, as the shop has no price list of its own, the net
    // price typed; the note printed; the chairs leave "Váci bolt" only.
    ASSERT_NO_FATAL_FAILURE(NewDocument("Új szállítólevél"_a, SzallitolevelKeszitesForm, "VEVO1"));
    {
        TSzamlaKeszitesForm& note = *SzallitolevelKeszitesForm;
        ASSERT_TRUE(note.cbRaktar->Visible());
        ASSERT_TRUE(Choose(note.cbRaktar, "Váci bolt"_a));
        TypeNetLine(note, "SZEK", "3", "10000");
        ASSERT_EQ(note.tetelek->RecordCount(), 1) << lastBox();
        EXPECT_DOUBLE_EQ(note.tetelek->kialar->AsFloat(), 10000);
        EXPECT_EQ(note.tetelek->raktarkod->AsInteger(), vaci);
        Shot(&note, "04_szallitolevel_vaci");
        Key(note.edArukod, Qt::Key_F2);
        ASSERT_EQ(note.getState(), esClean) << lastBox();
        Click(note.btnNyomtatas);
        ASSERT_NE(SzallitolevelNyomtatasForm, nullptr) << lastBox();
        EXPECT_EQ(U(SzallitolevelNyomtatasForm->bookingNotice()), "");
        Shot(SzallitolevelNyomtatasForm, "05_szallitolevel_nyomtatas");
        const std::string text = PrintedText();
        ASSERT_FALSE(text.empty()) << lastBox();
        EXPECT_TRUE(HasLine(text, {"Kerti szék", "3,00", "db"})) << text;
        EXPECT_DOUBLE_EQ(Stock("SZEK", vaci), 10 - 3);
        EXPECT_DOUBLE_EQ(Stock("SZEK"), 20);
        note.Close();
        QApplication::processEvents();
    }

    // 4. A currency pad for euros, made in "Számlatömbök": "Devizás" ticked, its currency EUR; a
    // currency pad keeps cents, so ticking "Devizás" leaves no whole-unit rounding ticked. The pad
    // keeps payments ("Kiegyenlítés kezelés") and books its goods ("Raktári könyvelés").
    auto keepsPaymentsAndStock = [](TSzamlaAllomanyForm& pads) {
        if (!Ticked(pads.chkKiegyenlites)) Tick(pads.chkKiegyenlites);
        if (!Ticked(pads.chkRaktkonyv)) Tick(pads.chkRaktkonyv);
    };
    ASSERT_NO_FATAL_FAILURE(NewCurrencyPad("Euró számlák", "EUR"_a, "thirdday_06_euro_szamlatomb", keepsPaymentsAndStock));

    // 5. The euro invoice to the German company: the pad chosen, the rate 395,50 typed, 4 chairs
    // at a net price of 24,40 EUR.
    ASSERT_NO_FATAL_FAILURE(NewDocument("Új számla"_a, SzamlaKeszitesForm, "GARTEN"));
    TSzamlaKeszitesForm& inv = *SzamlaKeszitesForm;
    ASSERT_TRUE(Choose(inv.cbAllomany, "Euró számlák"_a));
    EXPECT_EQ(U(inv.fej->mnbkod->AsString()), "EUR") << lastBox();
    EXPECT_EQ(U(inv.fej->varos->AsString()), "Berlin");
    EXPECT_EQ(U(inv.fej->orszag->AsString()), "Németország") << "the buyer's country is copied to the invoice";
    Type(inv.edArfolyam, "395,50");
    TypeNetLine(inv, "SZEK", "4", "24,40");
    ASSERT_EQ(inv.tetelek->RecordCount(), 1) << lastBox();
    Shot(&inv, "07_euro_szamla");
    // By hand: 4 x 24,40 = 97,60 EUR net, 27 % VAT 26,352 = 26,35 EUR, 123,95 EUR gross; at 395,50
    // the forint base is 38 600,80 Ft and its VAT 10 422,216 = 10 422,22 Ft.
    const double rate = 395.5, net = 4 * 24.40, vat = Cents(net * 0.27), gross = Cents(net + vat);
    const double netFt = Cents(net * rate), vatFt = Cents(netFt * 0.27);
    EXPECT_DOUBLE_EQ(inv.fej->arfolyam->AsFloat(), rate);
    EXPECT_EQ(U(inv.edNettoErtek->Text()), "97,60");
    EXPECT_EQ(U(inv.edBruttoErtek->Text()), "123,95");
    Key(inv.edArukod, Qt::Key_F2);
    ASSERT_EQ(inv.getState(), esClean) << lastBox();
    const std::string number = U(inv.fej->szamlaszam->AsString());
    // The sheet "ÁFA összesítés forintban" in forints, to the company's forint decimals (whole
    // forints): the base 38 600,80 = 38 601 Ft and the line's VAT converted, 26,35 x 395,50 =
    // 10 421 Ft (its notice says it may differ from the VAT of the converted base).
    ASSERT_TRUE(inv.afaosszesites->Locate("afakod", Variant(AnsiString("zzzz")), TLocateOptions()));
    EXPECT_DOUBLE_EQ(inv.afaosszesites->netto->AsFloat(), std::round(netFt));
    EXPECT_DOUBLE_EQ(inv.afaosszesites->afa->AsFloat(), std::round(vat * rate));
    const QDate issued = QDate::currentDate();  // a new invoice is dated today
    Click(inv.btnNyomtatas);
    ASSERT_NE(SzamlaNyomtatasForm, nullptr) << lastBox();
    EXPECT_EQ(U(SzamlaNyomtatasForm->bookingNotice()), "");
    Shot(SzamlaNyomtatasForm, "08_euro_szamla_nyomtatas");
    {
        const std::string text = PrintedText();
        ASSERT_FALSE(text.empty()) << lastBox();
        SCOPED_TRACE(text);
        EXPECT_NE(text.find("Gartenwelt GmbH"), std::string::npos);
        EXPECT_TRUE(HasLine(text, {"Invalidenstraße 117.", "Berlin"}));
        EXPECT_TRUE(HasLine(text, {"10115", "Németország"}));
        EXPECT_TRUE(HasLine(text, {"Kerti szék", "27", "4", "db", Money(24.40), Money(net), Money(vat), Money(gross)}));
        EXPECT_TRUE(HasLine(text, {"Összesen", Money(net), Money(vat), Money(gross)}));
        EXPECT_TRUE(HasLine(text, {"Fizetendő", Money(gross)}));
        EXPECT_TRUE(HasLine(text, {"árfolyam:", "395,5000", "HUF/EUR"}));
        EXPECT_TRUE(HasLine(text, {"27% alap:", Money(netFt) + "Ft,", "27% ÁFA:", Money(vatFt) + "Ft;"}));
    }
    EXPECT_DOUBLE_EQ(Stock("SZEK"), 20 - 4);
    EXPECT_DOUBLE_EQ(Stock("SZEK", vaci), 7);

    // 6. 50 EUR paid of it, booked from the invoice search: open 73,95 EUR, which is 29 247,23 Ft at
    // the invoice's rate, paid by a forint transfer.
    const double paid = 50, open = Cents(gross - paid);
    ASSERT_TRUE(RunMenu(QZForm, "Számlák"_a));
    ASSERT_NE(SzamlaKeresesForm, nullptr);
    TSzamlaKeresesForm& search = *SzamlaKeresesForm;
    ASSERT_TRUE(Choose(search.cbAllomany, "Euró számlák"_a));
    Key(search.grid, Qt::Key_F5);  // "Frissítés"
    auto rowOf = [&](const std::string& wanted) {
        int row = 0;
        for (search.list->First(); !search.list->Eof(); search.list->Next(), ++row)
            if (U(search.list->szamlaszam->AsString()) == wanted) return row;
        ADD_FAILURE() << "no invoice " << wanted << " in the search";
        return -1;
    };
    {
        const int row = rowOf(number);
        ASSERT_GE(row, 0);
        ClickRow(search.grid, row);
        ASSERT_EQ(U(search.list->szamlaszam->AsString()), number);
        PopupItem(search.popupMenu, "Kiegyenlítés");
        ASSERT_NE(SzamlaKiegyenlitesForm, nullptr) << lastBox();
        TSzamlaKiegyenlitesForm& pay = *SzamlaKiegyenlitesForm;
        EXPECT_DOUBLE_EQ(pay.szamla->ertek->AsFloat(), gross);
        Key(pay.edTetelsorErtek, Qt::Key_F3);  // "Új"
        Type(pay.edTetelsorErtek, "50");
        Type(Named(&pay, "edMegnevezes"), "BANK-EUR-0001");
        Key(pay.edTetelsorErtek, Qt::Key_F2);
        EXPECT_EQ(pay.getMode(), 8) << lastBox();
        EXPECT_DOUBLE_EQ(pay.Paid(), paid);
        EXPECT_DOUBLE_EQ(pay.Payable(), open);
        EXPECT_EQ(U(pay.edFizetendo->Text()), "73,95");
        Shot(&pay, "09_kiegyenlites_euro");
        // The rest comes by a forint transfer: the open 73,95 EUR at the invoice's rate is 7 395
        // cents x 395,50 = 29 247,225, 29 247,23 Ft, which leaves nothing open.
        const double openFt = std::round(std::llround(open * 100) * rate) / 100;
        EXPECT_EQ(Money(openFt), "29.247,23");
        Key(pay.edTetelsorErtek, Qt::Key_F3);
        Type(pay.edTetelsorErtek, "29247,23");
        ASSERT_TRUE(Choose(pay.cbDeviza, ""_a));  // no currency: forints
        EXPECT_EQ(U(pay.edit->mnbkod->AsString()), "");
        Type(Named(&pay, "edMegnevezes"), "BANK-HUF-0002");
        Shot(&pay, "09b_kiegyenlites_forint");
        Key(pay.edTetelsorErtek, Qt::Key_F2);
        EXPECT_EQ(pay.getMode(), 8) << lastBox();
        EXPECT_DOUBLE_EQ(pay.Paid(), gross);
        EXPECT_DOUBLE_EQ(pay.Payable(), 0);
        EXPECT_EQ(U(pay.edFizetendo->Text()), "0,00");
        Shot(&pay, "09c_kiegyenlites_kiegyenlitve");
        pay.Close();
        QApplication::processEvents();
    }
    // The invoice search, refreshed, counts both payments in euros: nothing is left open.
    ClickRow(search.grid, 0);  // the search's window in front
    Key(search.grid, Qt::Key_F5);  // "Frissítés"
    ASSERT_GE(rowOf(number), 0);
    EXPECT_NEAR(search.list->FieldByName("fizetve")->AsFloat(), gross, 0.001);
    EXPECT_EQ(U(search.list->FieldByName("fizetendo")->DisplayText()), "0,00");

    // 7. The correction: one chair came back. The invoice copied as a new one, its type
    // "Helyesbítő", the corrected invoice's serial typed beside it, the chairs' line corrected by -1.
    PopupItem(inv.egyebMenu, "Másolás újként");
    ASSERT_EQ(inv.tetelek->RecordCount(), 1) << lastBox();
    Choose(inv.cbSzamlatipus, "Helyesbítő"_a);
    Type(inv.edStornoszam, "1");  // the serial of the invoice it corrects, "1 sorszámon"
    ClickRow(inv.gridTetelsor, 0, true);  // the one line into the entry row: a double click
    EXPECT_EQ(U(inv.edArukod->Text()), "SZEK");
    Type(inv.edMennyiseg, "-1");
    Key(inv.edMennyiseg, Qt::Key_F11);
    ASSERT_EQ(inv.tetelek->RecordCount(), 1) << lastBox();
    EXPECT_DOUBLE_EQ(inv.tetelek->mennyiseg->AsFloat(), -1);
    EXPECT_DOUBLE_EQ(inv.tetelek->kialar->AsFloat(), 24.40);
    EXPECT_DOUBLE_EQ(inv.fej->arfolyam->AsFloat(), rate);
    EXPECT_EQ(inv.fej->nyomtatasmodkod->AsInteger(), 5);
    EXPECT_EQ(inv.fej->stornosorszam->AsInteger(), 1) << "the correction names the invoice it corrects";
    Shot(&inv, "10_helyesbito");
    Key(inv.edArukod, Qt::Key_F2);
    ASSERT_EQ(inv.getState(), esClean) << lastBox();
    const std::string correction = U(inv.fej->szamlaszam->AsString());
    EXPECT_NE(correction, number);
    Click(inv.btnNyomtatas);
    ASSERT_NE(SzamlaNyomtatasForm, nullptr) << lastBox();
    {
        const std::string text = PrintedText();
        ASSERT_FALSE(text.empty()) << lastBox();
        SCOPED_TRACE(text);
        // -1 x 24,40 EUR: VAT -6,588 = -6,59, gross -30,99.
        const double cnet = -24.40, cvat = Cents(cnet * 0.27);
        // The export layout keeps its title; the correction names the invoice it corrects.
        EXPECT_NE(text.find("Helyesbített számla: " + number + ", kelte: " + LongDate(issued)), std::string::npos);
        EXPECT_TRUE(HasLine(text, {"Kerti szék", "27", "-1", "db", Money(24.40), Money(cnet), Money(cvat),
                                   Money(cnet + cvat)}));
        EXPECT_TRUE(HasLine(text, {"Fizetendő", Money(cnet + cvat)}));
        EXPECT_TRUE(HasLine(text, {"árfolyam:", "395,5000", "HUF/EUR"}));
        // In forints: -24,40 x 395,50 = -9 650,20 Ft, its VAT -2 605,554 = -2 605,55 Ft.
        const double cnetFt = Cents(cnet * rate);
        EXPECT_TRUE(HasLine(text, {"27% alap:", Money(cnetFt) + "Ft,", "27% ÁFA:", Money(Cents(cnetFt * 0.27)) + "Ft;"}));
    }
    EXPECT_DOUBLE_EQ(Stock("SZEK"), 16 + 1);
    EXPECT_DOUBLE_EQ(Stock("SZEK", vaci), 7);

    // The corrected invoice stays valid in the invoice search, the correction beside it.
    ClickRow(search.grid, 0);
    Key(search.grid, Qt::Key_F5);
    EXPECT_EQ(search.list->RecordCount(), 2);
    ASSERT_GE(rowOf(number), 0);
    EXPECT_FALSE(search.list->ervenytelenitve->AsBoolean()) << "a correction leaves its invoice valid";
    ASSERT_GE(rowOf(correction), 0);
    EXPECT_DOUBLE_EQ(search.list->ertek->AsFloat(), -30.99);
    Shot(&search, "11_szamlak");

    // 8. The correction cancelled: the cancelling invoice keeps the rate, printed with it.
    PopupItem(inv.egyebMenu, "Érvénytelenítés");
    EXPECT_DOUBLE_EQ(inv.fej->arfolyam->AsFloat(), rate) << "a cancellation keeps the rate";
    EXPECT_EQ(U(inv.edArfolyam->Text()), "395,5000");
    Shot(&inv, "12_helyesbito_ervenytelenito");
    Key(inv.edArukod, Qt::Key_F2);
    ASSERT_EQ(inv.getState(), esClean) << lastBox();
    const std::string cancelling = U(inv.fej->szamlaszam->AsString());
    EXPECT_DOUBLE_EQ(inv.fej->arfolyam->AsFloat(), rate);
    Click(inv.btnNyomtatas);
    ASSERT_NE(SzamlaNyomtatasForm, nullptr) << lastBox();
    {
        const std::string text = PrintedText();
        ASSERT_FALSE(text.empty()) << lastBox();
        SCOPED_TRACE(text);
        // The correction's line negated: +1 chair, 24,40 EUR net, 6,59 EUR VAT, 30,99 EUR.
        EXPECT_TRUE(HasLine(text, {"Kerti szék", "27", "1", "db", Money(24.40), Money(24.40), Money(6.59),
                                   Money(30.99)}));
        EXPECT_TRUE(HasLine(text, {"árfolyam:", "395,5000", "HUF/EUR"}));
        EXPECT_TRUE(HasLine(text, {"27% alap:", Money(9650.20) + "Ft,", "27% ÁFA:", Money(2605.55) + "Ft;"}));
    }
    // The chair the correction brought back leaves the stock again.
    EXPECT_DOUBLE_EQ(Stock("SZEK"), 16);
    inv.Close();
    QApplication::processEvents();
    search.Close();
    QApplication::processEvents();

    // 9. The month-end. The euro invoice's sheet "ÁFA összesítés forintban" shows its forint
    // figures: the three documents' lines in forints at 395,50.
    ASSERT_TRUE(RunMenu(QZForm, "ÁFA lista"_a));
    ASSERT_NE(AFAListaForm, nullptr);
    {
        TAFAListaForm& vat = *AFAListaForm;
        ASSERT_TRUE(vat.allPads->Locate("nev", Variant("Euró számlák"_a), TLocateOptions()));
        Click(vat.btnAdd);
        ASSERT_EQ(vat.chosenPads->RecordCount(), 1);
        const std::string list = PrintedText();
        ASSERT_FALSE(list.empty()) << lastBox();
        SCOPED_TRACE(list);
        // The VAT list gives each document the forint base and VAT it printed: the invoice
        // 38 600,80 and 10 422,22 Ft (not 26,35 EUR x 395,50 = 10 421 Ft), the correction
        // -9 650,20 and -2 605,55 Ft, its cancellation the same with the sign flipped.
        EXPECT_TRUE(HasLine(list, {number, "Gartenwelt GmbH", Money(netFt), "27%", Money(vatFt)}));
        EXPECT_TRUE(HasLine(list, {correction, "Gartenwelt GmbH", Money(-9650.20), "27%", Money(-2605.55)}));
        EXPECT_TRUE(HasLine(list, {cancelling, "Gartenwelt GmbH", Money(9650.20), "27%", Money(2605.55)}));
        EXPECT_TRUE(HasLine(list, {"27% ÁFA összesen:", Money(netFt), "27%", Money(vatFt)}));
        vat.Close();
        QApplication::processEvents();
    }
    // The 2013 export of the month: the invoice (1), the correction as a correction (3), its
    // cancellation as cancelling (4), with their euro totals.
    const int32_t to = issued.year() * 10000 + issued.month() * 100 + issued.day(), from = to - issued.day() + 1;
    EXPECT_EQ(ExportedInvoices(Export2013("Euró számlák"_a, from, to, "thirdday_13_adatszolgaltatas")),
              (std::vector<std::string>{number + " 1 97.60 26.35 123.95", correction + " 3 -24.40 -6.59 -30.99",
                                        cancelling + " 4 24.40 6.59 30.99"}));
    // No refusal or error on the whole road: the password change's box and the export's.
    EXPECT_EQ(boxes, (std::vector<std::string>{"Jelszó átírása sikeresen megtörtént!|",
                                               "Az alábbi számlák exportja sikeresen megtörtént.\n" + number + " - " +
                                                   cancelling + "|"}));
}

}  // namespace
