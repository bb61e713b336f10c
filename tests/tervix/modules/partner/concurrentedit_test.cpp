// Two workstations on one partner: the editor's save after another user saved the same partner
// is refused with the message that says so, keeps what was typed and writes nothing; after a
// reload the save succeeds and keeps the other user's change, and so does a further save.
#include "tests/tervix/modules/fixturehelpers.h"
#include "tests/tervix/modules/partner/partnerfixture.h"
#include "tervix/modules/partner/partnerkeszitesform.h"

namespace partnertest {
namespace {

class ConcurrentPartnerEdit : public PartnerFixture {
protected:
    void TearDown() override {
        delete PartnerKeszitesForm;
        PartnerFixture::TearDown();
    }
    partner_rec Stored(const char* code) {
        partner_rec r{};
        char key[7] = {};
        std::strncpy(key, code, 6);
        EXPECT_EQ(PartnerDb()->findRead(dbrec::partner::K_PARTNER_PARTNERKOD, key, &r), 0) << code;
        return r;
    }
    // The other workstation: its own session on the data root, saving the partner through the
    // service as its editor does (read, change the phone, save).
    int OtherSavesPhone(const char* code, const char* phone) {
        DKYSession other;
        other.setup(root.c_str(), "", "INTERNAL");
        other.busyRetryPauseMs = 1;
        if (!other.open() || !other.openModuleDb(0, 0) || !other.loadCatalogue()) return -1;
        if (!other.openModuleDb(11, partner->GetDMod()->GetModCeg()[11])) return -1;
        if (!other.openModuleDb(1, partner->GetDMod()->GetModCeg()[1])) return -1;
        int status;
        {
            DBWPartner svc(&other);
            TDBWPartnerCDS p(nullptr);
            p.CreateDataSet();
            TDBWSzlacimCDS a(nullptr);
            a.CreateDataSet();
            CDSRecStore<partner_rec, dbrec::partner::PARTNER> ps(&p);
            CDSRecStore<szlacim_rec, dbrec::partner::SZLACIM> as(&a);
            status = svc.ReadPartner(&ps, &as, nullptr, nullptr, nullptr, code, true);
            if (status == 0) {
                p.First();
                p.Edit();
                p.telefonszam->SetAsString(phone);
                p.Post();
                status = svc.UpdatePartnerKapcs(&p, &a, nullptr, nullptr, nullptr, code, true);
            }
        }
        other.closeAll();
        other.close();
        return status;
    }
    static void Type(TPartnerKeszitesForm* f, TField* field, const char* text) {
        f->partner->Edit();
        field->SetAsString(text);
        f->partner->Post();
        f->setState(esChanged);
    }
    bool Save(TPartnerKeszitesForm* f) {
        formCenter->activate(f->getConnector(), true);
        return formCenter->execute(opSave);
    }
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const std::string& c : statusSlots.calls)
            if (c.rfind("error ", 0) == 0) out.push_back(c.substr(6));
        return out;
    }
};

TEST_F(ConcurrentPartnerEdit, TheSecondSaveIsRefusedUntilReloadedAndNoEditIsLost) {
    Start();
    Partners({{"DUNA", "Duna Kft", "Budapest"}});
    TPartnerKeszitesForm* f = LoadEditor("DUNA");
    ASSERT_NE(f, nullptr);
    // the other workstation changes the phone and saves
    ASSERT_EQ(OtherSavesPhone("DUNA", "06-1-111"), 0);
    // this one changes the e-mail and saves: refused, nothing written, the e-mail kept
    Type(f, f->partner->email, "duna@pelda.hu");
    statusSlots.calls.clear();
    EXPECT_FALSE(Save(f));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("másik felhasználó"_cp), std::string::npos) << Errors()[0];
    EXPECT_NE(Errors()[0].find("Frissítés"_cp), std::string::npos) << Errors()[0];
    EXPECT_EQ(f->partner->email->AsString(), "duna@pelda.hu");
    EXPECT_EQ(f->editState, esChanged);
    EXPECT_STREQ(Stored("DUNA").telefonszam, "06-1-111");
    EXPECT_EQ(std::string(Stored("DUNA").toltelek, 13), std::string(13, '\0')) << "no e-mail stored";
    // reloaded, the phone is there; the e-mail typed again is saved beside it
    ASSERT_TRUE(f->refreshRec(0));
    EXPECT_EQ(f->partner->telefonszam->AsString(), "06-1-111");
    Type(f, f->partner->email, "duna@pelda.hu");
    statusSlots.calls.clear();
    EXPECT_TRUE(Save(f));
    EXPECT_TRUE(Errors().empty());
    EXPECT_STREQ(Stored("DUNA").telefonszam, "06-1-111");
    EXPECT_STREQ(Stored("DUNA").toltelek, "duna@pelda.hu");
    // the window's own save is no other user's: a further change saves at once
    Type(f, f->partner->partnernev, "Duna Zrt");
    EXPECT_TRUE(Save(f));
    EXPECT_STREQ(Stored("DUNA").partnernev, "Duna Zrt");
    EXPECT_STREQ(Stored("DUNA").toltelek, "duna@pelda.hu");
}

}  // namespace
}  // namespace partnertest
