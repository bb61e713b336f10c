// The program on a freshly prepared data root: after the first login "Új partner" of the central
// main menu creates a partner with an invoice address, a site and a contact, "Partnerek" finds it
// by town, the partner is changed and made passive, and "Passzív partnerek" lists it.
#include <QApplication>
#include <QTimer>

#include <cstring>
#include <filesystem>

#include "platform/sys/literal.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/shell.h"
#include "tests/tervix/modules/e2ehelpers.h"
#include "tests/tervix/modules/felugyelet/fixture.h"
#include "tervix/forms/framekitimp.h"
#include "tervix/forms/loginform.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/forms/programstart.h"
#include "tervix/forms/qzform.h"
#include "tervix/modules/felugyelet/jelszoform.h"
#include "tervix/modules/keszlet/keszletmodule.h"
#include "tervix/modules/partner/partnerkeresesform.h"
#include "tervix/modules/partner/partnerkeszitesform.h"
#include "tervix/modules/partner/partnermodule.h"
#include "tervix/modules/penzugy/penzugymodule.h"
#include "tervix/modules/torzs/torzsmodule.h"
#include "tervix/services/DBWPartner.h"
#include "vclkit/Qzdbedit.h"

namespace {

using PartnerRun = ModulesRunFixture;

std::vector<std::string> Codes(TPartnerKeresesForm& f) {
    std::vector<std::string> out;
    for (f.list->First(); !f.list->Eof(); f.list->Next()) out.push_back(f.list->partnerkod->AsString().c_str());
    f.list->First();
    return out;
}

TEST_F(PartnerRun, CreateFindChangeAndPassivateFromTheMainMenu) {
    EXPECT_TRUE(RunAfterFirstLogin(
        root, [] { return GetPartnerGuiModule() && GetPartnerGuiModule()->GetDMod(); },
        [&] {
            RDMDb* db = GetPartnerGuiModule()->GetDMod()->GetPartner()->GetPartnerDb();
            // a new partner with an invoice address, a site and a contact
            RunMenu(QZForm, "Új partner"_a);
            ASSERT_NE(PartnerKeszitesForm, nullptr);
            TPartnerKeszitesForm& e = *PartnerKeszitesForm;
            EXPECT_EQ(e.getMode(), 4);
            e.partner->Edit();
            e.partner->partnerkod->SetAsString("E2E01");
            e.partner->partnernev->SetAsString("Gyümölcs Kft"_a);
            e.partner->varos->SetAsString("Kecskemét"_a);
            e.partner->Post();
            e.szlacim->Append();
            e.szlacim->nev1->SetAsString("Gyümölcs Számla"_a);
            e.szlacim->varos->SetAsString("Szeged");
            e.szlacim->Post();
            e.telephelyEdit->Edit();
            e.telephelyEdit->telephelynev->SetAsString("Raktár"_a);
            e.telephelyEdit->Post();
            e.siteCommand(13);
            e.kapcsolatEdit->Edit();
            e.kapcsolatEdit->ugyintezonev->SetAsString("Kiss Anna");
            e.kapcsolatEdit->Post();
            e.contactCommand(13);
            int reason = 0;
            EXPECT_TRUE(e.getConnector()->commit(reason)) << reason;
            // found by town from the main menu's partner search
            RunMenu(QZForm, "Partnerek"_a);
            ASSERT_NE(PartnerKeresesForm, nullptr);
            TPartnerKeresesForm& s = *PartnerKeresesForm;
            s.filterRow->Edit();
            s.filterRow->varos->SetAsString("Kecsk");
            s.filterRow->Post();
            s.filterEnter(s.edVaros);
            EXPECT_EQ(Codes(s), (std::vector<std::string>{"E2E01"}));
            EXPECT_EQ(s.list->szlacimnev->AsString(), "Gyümölcs Számla"_a);
            // changed in the editor the search opens
            s.modify();
            EXPECT_EQ(e.loadedCode(), "E2E01");
            EXPECT_EQ(e.telephelyek->RecordCount(), 1);
            EXPECT_EQ(e.kapcsolatok->RecordCount(), 1);
            EXPECT_EQ(e.szlacim->nev1->AsString(), "Gyümölcs Számla"_a);
            e.partner->Edit();
            e.partner->telefonszam->SetAsString("+36 76 123 456");
            e.partner->Post();
            EXPECT_TRUE(e.getConnector()->commit(reason)) << reason;
            // F4 makes it passive (the question answered Yes), the save stores it
            e.getConnector()->deleteRecord(reason);
            EXPECT_TRUE(e.partner->passziv->AsBoolean());
            EXPECT_TRUE(e.getConnector()->commit(reason)) << reason;
            partner_rec stored{};
            char key[7] = "E2E01";
            EXPECT_EQ(db->findRead(dbrec::partner::K_PARTNER_PARTNERKOD, key, &stored), 0);
            EXPECT_EQ(stored.aktiv, 0);
            EXPECT_STREQ(stored.telefonszam, "+36 76 123 456");
            s.listAll(true);
            EXPECT_EQ(Codes(s), (std::vector<std::string>{"E2E01"}));
        }));
}

}  // namespace
