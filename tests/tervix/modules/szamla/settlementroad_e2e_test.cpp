// A payment recorded on a freshly prepared data root the way a bookkeeper finds it: the central
// page's "Kiegyenlítések", its "+", the invoice chosen in the invoice search, the amount and
// "F2". The pad's "Kiegyenlítés kezelés" ticked and saved counts at once.
#include <QApplication>
#include <QTimer>

#include <functional>

#include "platform/sys/literal.h"
#include "tervix/db/datasets/szamla/szamlafejcds.h"
#include "tervix/db/datasets/szamla/szamlatetelcds.h"
#include "tervix/modules/penzugy/kiegyenliteskeresesform.h"
#include "tervix/modules/penzugy/szamlakiegyenlitesform.h"
#include "tervix/modules/szamla/szamlaallomanyform.h"
#include "tervix/modules/szamla/szamlakereses.h"
#include "tervix/modules/szamla/szamlakeszites.h"
#include "tervix/modules/szamla/szamlanyomtatasform.h"
#include "tests/tervix/modules/szamla/e2eszamla.h"

using namespace e2e;

namespace {

// The steps live in a void member function because the ASSERT macros return from the function they
// stand in, and because a member reaches the fixture's protected helpers. The test itself only
// hands road() to RunDay.
class SettlementRoad : public InvoicingRunFixture {
protected:
    void road();
};

// The invoice search the chooser opens in its own loop: the row of `number` chosen.
void ChooseInSearch(const char* number, bool& chosen) {
    std::function<void()> poll;
    auto* again = &poll;
    poll = [again, number, &chosen] {
        // The road keeps an ordinary invoice search open at the same time. Without the isModal
        // condition the loop could move and close that window instead of the chooser.
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (auto* s = dynamic_cast<TSzamlaKeresesForm*>(Screen->Forms(i)); s && s->Visible() && s->isModal()) {
                for (s->list->First(); !s->list->Eof(); s->list->Next())
                    if (U(s->list->szamlaszam->AsString()) == number) {
                        // The list is left standing on the matching record when the window closes
                        // with mrOk, so the record must not be moved after this point.
                        chosen = true;
                        s->SetModalResult(mrOk);
                        return;
                    }
                // No such invoice: the window is cancelled so that its loop ends, and chosen stays
                // false. The caller's ASSERT_TRUE(chosen) then reports it instead of the test
                // hanging in an open window.
                s->SetModalResult(mrCancel);
                return;
            }
        QTimer::singleShot(5, *again);
    };
    QTimer::singleShot(5, poll);
}

TEST_F(SettlementRoad, APaymentFromTheCentralPagesSettlements) {
    RunDay([this] { road(); });
}

void SettlementRoad::road() {
    // A fatal failure inside a helper returns only from the helper. The wrapper ends the road too,
    // so later steps do not run on missing master data.
    ASSERT_NO_FATAL_FAILURE(BreadFirstDay());
    ASSERT_NO_FATAL_FAILURE(NewDocument("Új számla"_a, SzamlaKeszitesForm, "VEVO1"));
    TSzamlaKeszitesForm& inv = *SzamlaKeszitesForm;
    TypeLine(inv, "KENYER", "6");
    ASSERT_EQ(inv.tetelek->RecordCount(), 1) << lastBox();
    Key(inv.edArukod, Qt::Key_F2);
    ASSERT_EQ(inv.getState(), esClean) << lastBox();
    Click(inv.btnNyomtatas);
    ASSERT_NE(SzamlaNyomtatasForm, nullptr) << lastBox();
    QZForm->DataSetPrint->Execute();
    QApplication::processEvents();
    // By hand: 6 x 350 = 2100 net, with 5 % on top 2205. After the payment of 1000 the open amount
    // expected below is 1205.
    const double gross = 6 * 350 * 1.05;
    inv.Close();
    QApplication::processEvents();

    // The invoice search is open before the pad keeps payments, and stays open: it read the
    // pads then.
    ASSERT_TRUE(RunMenu(QZForm, "Számlák"_a));
    ASSERT_NE(SzamlaKeresesForm, nullptr);
    TSzamlaKeresesForm& search = *SzamlaKeresesForm;

    ASSERT_TRUE(RunMenu(QZForm, "Számlatömbök"_a));
    ASSERT_NE(SzamlaAllomanyForm, nullptr);
    TSzamlaAllomanyForm& pads = *SzamlaAllomanyForm;
    ClickOn(pads.chkKiegyenlites);
    Key(pads.chkKiegyenlites, Qt::Key_F2);
    ASSERT_EQ(pads.getState(), esClean) << lastBox();
    pads.Close();
    QApplication::processEvents();

    ASSERT_TRUE(RunMenu(QZForm, "Kiegyenlítések"_a));
    ASSERT_NE(KiegyenlitesKeresesForm, nullptr) << lastBox();
    TKiegyenlitesKeresesForm& found = *KiegyenlitesKeresesForm;
    QZForm->DataSetInsert->Execute();  // "+"
    QApplication::processEvents();
    ASSERT_NE(SzamlaKiegyenlitesForm, nullptr) << lastBox();
    TSzamlaKiegyenlitesForm& pay = *SzamlaKiegyenlitesForm;
    // Mode 4 is expected while the new payment is being entered, mode 8 once F2 has stored it.
    EXPECT_EQ(pay.getMode(), 4) << lastBox();
    bool chosen = false;
    // Must come before the click: the click opens the search in a loop of its own, and only a
    // timer set beforehand can act inside that loop.
    ChooseInSearch("N1-000001/26", chosen);
    Click(pay.btnBrowseSzamla);
    QApplication::processEvents();
    ASSERT_TRUE(chosen) << lastBox();
    EXPECT_EQ(U(pay.szamla->szamlaszam->AsString()), "N1-000001/26") << lastBox();
    Type(pay.edTetelsorErtek, "1000");
    Type(Named(&pay, "edMegnevezes"), "BANK-0001");
    SaveShot(&pay, "settlementroad_kiegyenlites");
    // Counted before saving, so boxes shown earlier on the road do not matter: the save itself
    // must show none.
    const size_t boxesBefore = boxes.size();
    Key(pay.edTetelsorErtek, Qt::Key_F2);
    EXPECT_EQ(pay.getState(), esClean) << lastBox();
    EXPECT_EQ(pay.getMode(), 8) << lastBox();
    EXPECT_EQ(boxes.size(), boxesBefore) << lastBox();
    EXPECT_DOUBLE_EQ(pay.Paid(), 1000);
    EXPECT_DOUBLE_EQ(pay.Payable(), gross - 1000);
    EXPECT_EQ(pay.kiegyenlitesek->RecordCount(), 1);
    pay.Close();
    QApplication::processEvents();
    found.Close();
    QApplication::processEvents();

    // The invoice search opened before the tick shows the payment, and its "Kiegyenlítés" opens
    // the invoice's payments: the tick counts without a restart.
    ASSERT_TRUE(RunMenu(QZForm, "Számlák"_a));
    // The menu has to bring back the window that was open before the tick. A new window would read
    // the pads afresh and prove nothing about the old one.
    ASSERT_EQ(SzamlaKeresesForm, &search);
    Key(search.grid, Qt::Key_F5);
    // The loop runs to the end without a break, so at counts the rows and row keeps the invoice's
    // position, or -1 when it is not listed.
    int row = -1, at = 0;
    for (search.list->First(); !search.list->Eof(); search.list->Next(), ++at)
        if (U(search.list->szamlaszam->AsString()) == "N1-000001/26") row = at;
    ASSERT_GE(row, 0);
    // The loop left the list at its end. The click makes the invoice's record current again, and
    // the two amounts below are read from the current record.
    ClickRow(search.grid, row);
    EXPECT_DOUBLE_EQ(search.list->FieldByName("fizetve")->AsFloat(), 1000);
    EXPECT_DOUBLE_EQ(search.list->FieldByName("fizetendo")->AsFloat(), gross - 1000);
    // A refusal would appear as a box, so the count must not change when the popup item is chosen.
    const size_t boxesThen = boxes.size();
    PopupItem(search.popupMenu, "Kiegyenlítés");
    EXPECT_EQ(boxes.size(), boxesThen) << lastBox();
    ASSERT_NE(SzamlaKiegyenlitesForm, nullptr) << lastBox();
    EXPECT_EQ(SzamlaKiegyenlitesForm->kiegyenlitesek->RecordCount(), 1);
    SzamlaKiegyenlitesForm->Close();
    QApplication::processEvents();
    search.Close();
    QApplication::processEvents();
}

}  // namespace
