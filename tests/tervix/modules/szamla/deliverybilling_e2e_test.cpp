// A printed delivery note billed on a freshly prepared data root, both ways a bookkeeper finds:
// "Szállítólevél számlázása" of the delivery-note list after a euro invoice made the euro pad the
// remembered one, and "Új számla" › "Korábbi" › "Szállítólevél számlázása" with the note chosen.
// Each forint note's invoice is on a forint pad, is saved with "F2" and printed, and the note's
// goods leave the stock once, by the note.
#include <QApplication>
#include <QTimer>
#include <functional>
#include "platform/sys/literal.h"
#include "tervix/db/datasets/szamla/szamlafejcds.h"
#include "tervix/db/datasets/szamla/szamlatetelcds.h"
#include "tervix/modules/szamla/szamlakereses.h"
#include "tervix/modules/szamla/szamlakeszites.h"
#include "tervix/modules/szamla/szamlanyomtatasform.h"
#include "tests/tervix/modules/szamla/e2eszamla.h"

using namespace e2e;

namespace {

class DeliveryBilling : public InvoicingRunFixture {
protected:
    void road();
    // A printed delivery note of `quantity` loaves to VEVO1.
    void PrintedNote(const char* quantity) {
        ASSERT_NO_FATAL_FAILURE(NewDocument("Új szállítólevél"_a, SzallitolevelKeszitesForm, "VEVO1"));
        TSzamlaKeszitesForm& note = *SzallitolevelKeszitesForm;
        TypeLine(note, "KENYER", quantity);
        ASSERT_EQ(note.tetelek->RecordCount(), 1) << lastBox();
        Key(note.edArukod, Qt::Key_F2);
        ASSERT_EQ(note.getState(), esClean) << lastBox();
        Click(note.btnNyomtatas);
        ASSERT_NE(SzallitolevelNyomtatasForm, nullptr) << lastBox();
        ASSERT_FALSE(PrintedText().empty()) << lastBox();
        note.Close();
        QApplication::processEvents();
    }
    // The filled invoice saved with F2 and printed: its pad's currency, its gross value.
    void SaveAndPrint(TSzamlaKeszitesForm& inv, double gross) {
        int goods = 0;
        for (inv.tetelek->First(); !inv.tetelek->Eof(); inv.tetelek->Next())
            goods += U(inv.tetelek->arukod->AsString()) == "KENYER";
        ASSERT_EQ(goods, 1) << lastBox();
        EXPECT_FALSE(inv.foreignPad()) << "a forint note on a forint pad";
        EXPECT_DOUBLE_EQ(inv.fej->ertek->AsFloat(), gross);
        Key(inv.edArukod, Qt::Key_F2);
        ASSERT_EQ(inv.getState(), esClean) << lastBox();
        ASSERT_GT(inv.currentSerial, 0) << lastBox();
        Click(inv.btnNyomtatas);
        ASSERT_NE(SzamlaNyomtatasForm, nullptr) << lastBox();
        const std::string text = PrintedText();
        ASSERT_FALSE(text.empty()) << lastBox();
        EXPECT_TRUE(HasLine(text, {"Félbarna kenyér"})) << text;
    }
};

TEST_F(DeliveryBilling, ANoteIsBilledFromTheListAndFromANewInvoice) {
    RunDay([this] { road(); });
}

void DeliveryBilling::road() {
    ASSERT_NO_FATAL_FAILURE(BreadFirstDay());
    // A euro pad, and an invoice saved on it: the invoice window remembers it.
    ASSERT_NO_FATAL_FAILURE(NewCurrencyPad("Euró számlák", "EUR", ""));
    ASSERT_NO_FATAL_FAILURE(NewDocument("Új számla"_a, SzamlaKeszitesForm, "VEVO1"));
    {
        TSzamlaKeszitesForm& eur = *SzamlaKeszitesForm;
        ASSERT_TRUE(Choose(eur.cbAllomany, "Euró számlák"_a)) << lastBox();
        ASSERT_TRUE(eur.foreignPad());
        Type(eur.edArfolyam, "401,37");
        TypeNetLine(eur, "KENYER", "1", "0,87");
        ASSERT_EQ(eur.tetelek->RecordCount(), 1) << lastBox();
        Key(eur.edArukod, Qt::Key_F2);
        ASSERT_EQ(eur.getState(), esClean) << lastBox();
        eur.Close();
        QApplication::processEvents();
    }

    // (a) From the delivery-note list.
    ASSERT_NO_FATAL_FAILURE(PrintedNote("6"));
    EXPECT_DOUBLE_EQ(Stock("KENYER"), 44);
    ASSERT_TRUE(RunMenu(QZForm, "Szállítólevelek"_a));
    ASSERT_NE(SzallitolevelKeresesForm, nullptr);
    TSzamlaKeresesForm& notes = *SzallitolevelKeresesForm;
    Key(notes.grid, Qt::Key_F5);
    ASSERT_GE(notes.list->RecordCount(), 1) << lastBox();
    ClickRow(notes.grid, 0);
    PopupItem(notes.popupMenu, "Szállítólevél számlázása");
    ASSERT_NE(SzamlaKeszitesForm, nullptr) << lastBox();
    ASSERT_NO_FATAL_FAILURE(SaveAndPrint(*SzamlaKeszitesForm, 6 * 350 * 1.05));
    EXPECT_DOUBLE_EQ(Stock("KENYER"), 44) << "the invoice books the note's goods no second time";
    SzamlaKeszitesForm->Close();
    QApplication::processEvents();
    notes.Close();
    QApplication::processEvents();

    // (b) From a new invoice on the forint pad: "Korábbi" › "Szállítólevél számlázása", the
    // second note chosen in the delivery-note search.
    ASSERT_NO_FATAL_FAILURE(PrintedNote("4"));
    EXPECT_DOUBLE_EQ(Stock("KENYER"), 40);
    ASSERT_TRUE(RunMenu(QZForm, "Új számla"_a));
    ASSERT_NE(SzamlaKeszitesForm, nullptr);
    TSzamlaKeszitesForm& inv = *SzamlaKeszitesForm;
    ASSERT_TRUE(Choose(inv.cbAllomany, "Számlák"_a)) << lastBox();
    bool chosen = false;
    std::function<void()> poll;
    poll = [&] {
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (auto* s = dynamic_cast<TSzamlaKeresesForm*>(Screen->Forms(i)); s && s->Visible() && s->isModal()) {
                for (s->list->First(); !s->list->Eof(); s->list->Next())
                    if (s->list->tetelszam->AsInteger() == 2) {
                        chosen = true;
                        s->SetModalResult(mrOk);
                        return;
                    }
                s->SetModalResult(mrCancel);
                return;
            }
        QTimer::singleShot(5, poll);
    };
    QTimer::singleShot(5, poll);
    PopupItem(inv.egyebMenu, "Szállítólevél számlázása");
    QApplication::processEvents();
    ASSERT_TRUE(chosen) << lastBox();
    EXPECT_TRUE(QZForm->DataSetPost->Enabled) << "the toolbar is the invoice's again";
    SaveShot(&inv, "deliverybilling_korabbi");
    ASSERT_NO_FATAL_FAILURE(SaveAndPrint(inv, 4 * 350 * 1.05));
    EXPECT_DOUBLE_EQ(Stock("KENYER"), 40) << "the invoice books the note's goods no second time";
}

}  // namespace
