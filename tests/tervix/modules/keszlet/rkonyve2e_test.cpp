// The program on a freshly prepared data root: after the first login "Új könyvelés" of the
// central main menu opens the posting editor; a receipt of three products is typed through the
// real edits and keys (the code, the quantity, the price, F11 for each line, F2 to save), then a
// sale of one of them, then the sale's reversal; the stock records follow each save.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <cstring>

#include "platform/sys/literal.h"
#include "tests/tervix/modules/e2ehelpers.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/records/anyag.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/modules/keszlet/keszletmodule.h"
#include "tervix/modules/keszlet/rkonyvkeszites.h"
#include "tervix/services/DBWAnyag.h"
#include "vclkit/Messageboxform.h"
#include "vclkit/Qzdbedit.h"
#include "platform/sys/codepage.h"

namespace {

class PostingRun : public ModulesRunFixture {};

// Types the text into the edit as a user would, over what it held.
void Type(TQzDBEdit* edit, const char* text) {
    edit->SetFocus();
    QApplication::processEvents();
    if (auto* line = qobject_cast<QLineEdit*>(edit->Widget())) line->selectAll();
    QTest::keyClicks(edit->Widget(), text);
}

bool ChooseMovementType(TRaktarikonyvKeszitesForm* f, int type) {
    int row = 0;
    for (f->mozgasnemek->First(); !f->mozgasnemek->Eof(); f->mozgasnemek->Next(), ++row)
        if (f->mozgasnemek->FieldByName("mozgasnemkod")->AsInteger() == type) {
            f->cbMozgasnem->SelectListRow(row);
            return true;
        }
    return false;
}

TEST_F(PostingRun, AReceiptASaleAndItsReversalFromTheMainMenu) {
    // The boxes shown, answered Yes, say why a step failed.
    std::vector<std::string> boxes;
    SetMessageboxSink([&](TFormMessagebox& box) {
        boxes.push_back(sys::ToUtf8(std::string_view(box.labTitle->Caption().str())) + "|" +
                        sys::ToUtf8(std::string_view(box.labBody->Caption().str())));
        return kAnswerYes;
    });
    auto lastBox = [&] { return boxes.empty() ? std::string() : boxes.back(); };
    EXPECT_TRUE(RunAfterFirstLogin(
        root,
        [] {
            return GetKeszletGuiModule() && GetKeszletGuiModule()->GetDMod() &&
                   GetKeszletGuiModule()->GetDMod()->GetAnyag();
        },
        [&] {
            KeszletGuiModule* k = GetKeszletGuiModule();
            DBWAnyag* anyag = k->GetDMod()->GetAnyag();
            RDMDb* stock = anyag->GetAnyagDb();
            // warehouse 1 and three products, unless the shipped company has them
            raktar_rec w{};
            int32_t one = 1;
            if (stock->findRead(dbrec::anyag::K_RAKTAR_RAKTARKOD, &one, &w) != 0) {
                w.raktarkod = 1;
                std::strcpy(w.nev, "Központi"_cp);
                w.tizedes = 2;
                w.rogzitesido = 2;
                EXPECT_EQ(stock->fillNew(dbrec::anyag::RAKTAR, &w), 0);
            }
            for (const char* code : {"E2E1", "E2E2", "E2E3"}) {
                arutorzs_rec a{};
                std::strcpy(a.cikkszam, code);
                std::snprintf(a.nev, sizeof a.nev, "Termék %s"_cp, code);
                std::strcpy(a.mennyegyseg, "db");
                a.afakulcs = 27;
                EXPECT_EQ(stock->fillNew(dbrec::anyag::ARUTORZS, &a), 0);
            }
            // the built-in movement types, unless the company has its own
            if (stock->recFirst(dbrec::anyag::MOZGASNEM) != 0) {
                EXPECT_EQ(anyag->InsertGyariMozgasnemek(true), 0);
            }
            auto quantity = [&](const char* code) {
                double q = 0;
                anyag->GetKeszlet(1, code, &q, true);
                return q;
            };
            // a receipt types the book price, a sale its selling price
            auto line = [](TRaktarikonyvKeszitesForm* f, const char* code, const char* qty, const char* price,
                           bool sale = false) {
                Type(f->edCikkszam, code);
                Type(f->edMenny, qty);
                Type(sale ? f->edEladasiar : f->edNyilvar, price);
                QTest::keyClick(f->edMenny->Widget(), Qt::Key_F11);
                QApplication::processEvents();
            };
            auto save = [](TRaktarikonyvKeszitesForm* f) {
                QTest::keyClick(f->edCikkszam->Widget(), Qt::Key_F2);
                QApplication::processEvents();
            };

            // the receipt
            RunMenu(QZForm, "Új könyvelés"_a);
            TRaktarikonyvKeszitesForm* f = RaktarikonyvKeszitesForm;
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->getMode(), 4);
            EXPECT_TRUE(ChooseMovementType(f, 2));
            line(f, "E2E1", "10", "100");
            line(f, "E2E2", "4", "250");
            line(f, "E2E3", "5", "40");
            EXPECT_EQ(f->tetelek->RecordCount(), 3);
            EXPECT_EQ(f->tetel->cikkszam->AsString(), AnsiString()) << "the edit line is cleared after F11";
            save(f);
            EXPECT_EQ(f->getMode(), 8) << lastBox();
            const int32_t receipt = f->currentKey.tetelszam;
            EXPECT_GT(receipt, 0);
            EXPECT_DOUBLE_EQ(quantity("E2E1"), 10);
            EXPECT_DOUBLE_EQ(quantity("E2E2"), 4);
            EXPECT_DOUBLE_EQ(quantity("E2E3"), 5);

            // a sale of three of the first
            RunMenu(QZForm, "Új könyvelés"_a);
            f = RaktarikonyvKeszitesForm;
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->getMode(), 4);
            EXPECT_TRUE(ChooseMovementType(f, 3));
            line(f, "E2E1", "3", "150", true);
            // the record toolbar's "Mentés" saves as F2 does
            QZForm->UpdateRecordActions();
            EXPECT_TRUE(QZForm->DataSetPost->Enabled) << "the toolbar can save the posting";
            QZForm->DataSetPost->Execute();
            QApplication::processEvents();
            EXPECT_EQ(f->getMode(), 8) << lastBox();
            const int32_t sale = f->currentKey.tetelszam;
            EXPECT_GT(sale, receipt);
            EXPECT_DOUBLE_EQ(quantity("E2E1"), 7);

            // its reversal from the "Egyéb" menu
            bool reversed = false;
            for (int i = 0; i < f->popupEgyeb->Items()->Count(); ++i)
                if (TMenuItem* m = f->popupEgyeb->Items()->Items(i); m->Caption == "Érvénytelenítés"_a) {
                    m->OnClick(m);
                    reversed = true;
                }
            EXPECT_TRUE(reversed);
            EXPECT_EQ(f->getMode(), 4);
            EXPECT_EQ(f->tetelek->RecordCount(), 1);
            save(f);
            EXPECT_EQ(f->getMode(), 8) << lastBox();
            EXPECT_DOUBLE_EQ(quantity("E2E1"), 10);
            EXPECT_DOUBLE_EQ(quantity("E2E2"), 4);

            // F4 on a stored posting: deleting one is not built, and the status says no success
            const int32_t reversal = f->currentKey.tetelszam;
            boxes.clear();
            QTest::keyClick(f->edCikkszam->Widget(), Qt::Key_F4);
            QApplication::processEvents();
            EXPECT_EQ(boxes, std::vector<std::string>{"Ez a művelet még fejlesztés alatt áll!|Törlés"});
            EXPECT_NE(QZForm->labStatusMessage->Caption(), "A törlés sikerült."_a);
            EXPECT_EQ(f->getMode(), 8);
            EXPECT_EQ(f->currentKey.tetelszam, reversal);
        }));
}

}  // namespace
