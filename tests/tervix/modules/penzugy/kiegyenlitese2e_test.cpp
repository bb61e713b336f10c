// The program on a freshly prepared data root: after the first login "Új kiegyenlítés" of the
// central main menu records two payments of an invoice, one is corrected and one deleted, and
// "Kiegyenlítések" lists what is left. The run holds no invoice module, so the invoice the
// chooser would answer with is handed to the form as the chooser's answer.
#include <QApplication>
#include <QTimer>

#include <cstring>

#include "platform/sys/literal.h"
#include "tests/tervix/modules/e2ehelpers.h"
#include "tests/tervix/services/szamlatest.h"
#include "tervix/db/datasets/penzugy/kiegyenlitescds.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/modules/penzugy/kiegyenliteskeresesform.h"
#include "tervix/modules/penzugy/kiegyenlitesparams.h"
#include "tervix/modules/penzugy/szamlakiegyenlitesform.h"
#include "tervix/services/DBWSzamla.h"
#include "tervix/services/dbwkeys.h"

namespace {

class SettlementRun : public ModulesRunFixture {};

void TypePayment(TSzamlaKiegyenlitesForm* f, double value, const char* number) {
    f->edit->Edit();
    f->edit->ertek->SetAsFloat(value);
    f->edit->kiallitva->SetAsDateTime(TDateTime(2010, 3, 5));
    f->edit->bizonylatszam->SetAsString(number);
    f->edit->Post();
}

TEST_F(SettlementRun, RecordCorrectAndDeleteFromTheMainMenu) {
    EXPECT_TRUE(RunAfterFirstLogin(
        root, [] { return GetPenzugyGuiModule() && GetPenzugyGuiModule()->GetDMod(); },
        [&] {
            TShellDMod* d = GetPenzugyGuiModule()->GetDMod();
            if (!d->GetSzamla()) {
                ADD_FAILURE() << "no invoice service";
                return;
            }
            // invoice pad 1 (the shipped company may have it already) with one invoice of 1000
            RDMDb* invoices = d->GetSzamla()->GetSzamlaDb();
            // ... and keeping its payments ("Kiegyenlítés kezelés" on)
            szamlaallomany_rec pad = szamlatest::Pad(1, 1), existing{};
            pad.folyoszamlara |= 1 << 7;
            dbw::Long2 padKey{1, 1};
            if (invoices->findRead(dbrec::szamla::K_SZAMLAALLOMANY_AZON, &padKey, &existing) != 0) {
                EXPECT_EQ(invoices->fillNew(dbrec::szamla::SZAMLAALLOMANY, &pad), 0);
            } else {
                existing.folyoszamlara |= 1 << 7;
                EXPECT_EQ(invoices->recWrite(&existing), 0);
            }
            szamlafej_rec h = szamlatest::Header(1, 1);
            h.ertek = 1000;
            szamlatest::Invoice inv;
            inv.add(h);
            int32_t serial = 0;
            EXPECT_EQ(inv.insert(*d->GetSzamla(), serial), 0);

            RunMenu(QZForm, "Új kiegyenlítés"_a);
            TSzamlaKiegyenlitesForm* f = SzamlaKiegyenlitesForm;
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->getMode(), 4);
            KiegyenlitesKeszitesFuncParams chosen;
            chosen.mode = 4;
            chosen.szamlajelleg = 1;
            chosen.szamlaallomany = 1;
            chosen.szamlasorszam = serial;
            f->applyRequest(&chosen);
            EXPECT_DOUBLE_EQ(f->Payable(), 1000);
            // two payments
            int reason = -1;
            TypePayment(f, 300, "B-1");
            EXPECT_TRUE(f->commitRec(reason)) << reason;
            EXPECT_TRUE(f->newRec());
            TypePayment(f, 200, "B-2");
            EXPECT_TRUE(f->commitRec(reason)) << reason;
            EXPECT_DOUBLE_EQ(f->Payable(), 500);
            // the first corrected, the second deleted
            EXPECT_TRUE(f->kiegyenlitesek->Locate("bizonylatszam", Variant(AnsiString("B-1")), {}));
            TypePayment(f, 400, "B-1");
            EXPECT_TRUE(f->commitRec(reason)) << reason;
            EXPECT_TRUE(f->kiegyenlitesek->Locate("bizonylatszam", Variant(AnsiString("B-2")), {}));
            EXPECT_TRUE(f->deleteRec(reason)) << reason;
            EXPECT_DOUBLE_EQ(f->Payable(), 600);
            // the search lists what is left
            RunMenu(QZForm, "Kiegyenlítések"_a);
            TKiegyenlitesKeresesForm* s = KiegyenlitesKeresesForm;
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->talalatok->RecordCount(), 1);
            EXPECT_EQ(s->talalatok->bizonylatszam->AsString().str(), "B-1");
            EXPECT_DOUBLE_EQ(s->talalatok->ertek->AsFloat(), 400);
        }));
}

}  // namespace
