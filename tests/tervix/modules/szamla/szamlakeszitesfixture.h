// The issuing-form fixtures shared by the form's test files: a prepared company with products,
// prices and partners, the form opened on it, and the helpers that type a document as a user would.
#pragma once
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QTest>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include "platform/sys/datetime.h"
#include "platform/sys/inifiles.h"
#include "tests/tervix/modules/szamla/szamlafixture.h"
#include "tests/casename.h"
#include "tervix/db/datasets/anyag/cikkarformacds.h"
#include "tervix/db/datasets/anyag/kodtablacds.h"
#include "tervix/db/datasets/anyag/raktarcds.h"
#include "tervix/db/datasets/anyag/raktariarucds.h"
#include "tervix/db/datasets/param/afatipuscds.h"
#include "tervix/db/datasets/biltosys/devizacds.h"
#include "tervix/services/DBWBiltosys.h"
#include "tervix/db/datasets/param/fizetesimodcds.h"
#include "tervix/db/datasets/partner/partnercds.h"
#include "tervix/db/datasets/szamla/afakulcscds.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/db/datasets/szamla/szamlafejcds.h"
#include "tervix/db/datasets/szamla/szamlatetelcds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/records/anyag.h"
#include "tervix/db/records/param.h"
#include "tervix/db/records/partner.h"
#include "tervix/modules/szamla/szamlakeszites.h"
#include "tervix/modules/torzs/arubrowser.h"
#include "tervix/services/DBWAnyag.h"
#include "tervix/services/DBWParam.h"
#include "tervix/services/DBWPartner.h"
#include "tervix/services/DBWSzamla.h"
#include "tervix/services/FldSearch.h"
#include "tervix/services/QzSzamlazas.h"
#include "vclkit/Dropdownbutton.h"
#include "vclkit/Labellink.h"
#include "vclkit/Qzdbedit.h"
#include "vclkit/Qzdbgrid.h"
#include "vclkit/Qzradiobutton.h"

namespace szamlatest {
namespace {

constexpr int kSwitches[] = {27, 28, 35, 36, 38, 42, 45, 46};

template <size_t N>
void Text(char (&to)[N], const char* utf8) {
    std::memset(to, 0, N);
    const std::string cp = sys::FromUtf8(utf8);
    std::memcpy(to, cp.data(), std::min(N - 1, cp.size()));
}

// A stock-shortage mode and what it makes of a line or a save.
struct ShortageCase {
    const char* name;
    int mode;
    bool accepted;
    const char* box;  // the start of the box shown, "" for none
};

class KeszitesTest : public SzamlaModuleTest {
protected:
    void SetUp() override {
        SzamlaModuleTest::SetUp();
        if (HasFatalFailure()) return;
        Switches({});
        NoStockBooking();
    }
    // The new company's invoice and delivery-note pads book their goods; these tests issue
    // documents of goods never received, and the tests of the booking turn it on again.
    void NoStockBooking() {
        int companies[kModuleCount] = {};
        session.moduleCompanies(companies, 1);
        ASSERT_NE(session.openModuleDb(6, companies[6]), nullptr);
        DBWSzamla pads(&session);
        pads.AttachSession();
        for (int kind : {1, 8}) {
            LocalCds<TDBWSzamlaallomanyCDS> pad;
            SzamlaallomanyCDSStore store(pad.get());
            ASSERT_EQ(pads.ReadSzamlaallomanyok(store, kind, true), 0);
            ASSERT_EQ(pad->RecordCount(), 1);
            pad->Edit();
            pad->raktarikonyveles->SetAsBoolean(false);
            pad->Post();
            SzamlaallomanyCDSStore changed(pad.get());
            SzamlaallomanySelector one(dbw::Long2{kind, 1});
            ASSERT_EQ(pads.UpdateSzamlaallomany(changed, "", one, true), 0);
        }
        session.releaseModuleDb(6, companies[6]);
    }
    void TearDown() override {
        delete form;
        form = nullptr;
        SzamlaModuleTest::TearDown();
    }
    // Exactly the given switches of the form's eight on.
    void Switches(std::initializer_list<int> on) {
        for (int s : kSwitches) SetSwitch(s, std::find(on.begin(), on.end(), s) != on.end());
    }
    template <class R>
    void Put(RDMDb* db, int type, const std::vector<R>& rows) {
        ASSERT_TRUE(session.beginTrans("fill"));
        for (const R& r : rows) ASSERT_EQ(db->fillNew(type, &r), 0);
        ASSERT_TRUE(session.commitTrans());
    }
    // Products: A1 (27 %, 1000 Ft), B2 (5 %, 250 Ft), T9 a text item, S5 a service.
    void Products() {
        RDMDb* anyag = DMod()->anyag->GetAnyagDb();
        RDMDb* param = DMod()->param->GetParamDb();
        ASSERT_TRUE(anyag && param);
        auto item = [](const char* code, const char* name, float rate, unsigned char termek, unsigned char special) {
            arutorzs_rec r{};
            Text(r.cikkszam, code);
            Text(r.nev, name);
            Text(r.mennyegyseg, "db");
            Text(r.itj, "1234");
            r.afakulcs = rate;
            r.termek = termek;
            r.specialis = special;
            return r;
        };
        Put(anyag, dbrec::anyag::ARUTORZS,
            std::vector<arutorzs_rec>{item("A1", "Alma csomag", 27, 0, 0), item("B2", "Barack láda", 5, 0, 0),
                                      item("T9", "Szállítási megjegyzés", 0, 0, 1),
                                      item("S5", "Kiszállítás díja", 27, 2, 0)});
        std::vector<raktartorzs_rec> stock;
        std::vector<eladasiar_rec> prices;
        for (auto [code, price] : std::vector<std::pair<const char*, double>>{{"A1", 1000}, {"B2", 250}, {"S5", 5000}}) {
            raktartorzs_rec s{};
            s.raktarkod = 1;
            Text(s.cikkszam, code);
            stock.push_back(s);
            eladasiar_rec p{};
            p.raktarkod = 1;
            Text(p.cikkszam, code);
            p.arforma = 1;
            p.ar = price;
            prices.push_back(p);
        }
        Put(anyag, dbrec::anyag::RAKTARTORZS, stock);
        Put(anyag, dbrec::anyag::ELADASIAR, prices);
        arforma_rec f{};
        f.arformakod = 1;
        Text(f.arformanev, "Fogyasztói ár");
        f.rogzitesido = 0;  // whole forints
        DbRef ref;
        DbaSelector forms(dbrec::param::ARFORMA);  // in place of the new company's own price form
        ASSERT_EQ(ref.erase(forms, true, nullptr, param), 0);
        DbaSelector rules(dbrec::anyag::CIKKARFORMA);  // its prices are net prices here
        ASSERT_EQ(ref.erase(rules, true, nullptr, anyag), 0);
        Put(param, dbrec::param::ARFORMA, std::vector<arforma_rec>{f});
    }
    TSzamlaKeszitesForm* Open(int kind, int width = 1280, int height = 800) {
        if (!module) Start();
        form = new TSzamlaKeszitesForm(nullptr, &cell, module->Front(), kind);
        form->SetBounds(0, 0, width, height);
        form->Show();
        QApplication::processEvents();
        form->initForm();
        return form;
    }
    // The header on the pad of the form's kind (code 1), the entry row's defaults.
    void StartDocument(int payment = 2) {
        TDBWSzamlafejCDS* h = form->fej;
        h->Edit();
        h->allomanyjelleg->SetAsInteger(form->padKind);
        h->allomanykod->SetAsInteger(1);
        h->tetelszam->SetAsInteger(0);
        h->fizmodkod->SetAsInteger(payment);
        h->allomany_id->SetAsInteger(PackAllomanyAzon(form->padKind, 1));
        h->Post();
        form->applyDisplayFormats();
        form->setDisplayFromPad();
        form->clearEntryRow();
        form->setEntryDefaults();
    }
    // The pad's settings, changed in the form's pad list.
    void PadSetting(const std::function<void(TDBWSzamlaallomanyCDS*)>& change) {
        ASSERT_TRUE(form->locatePad());
        form->tombok->Edit();
        change(form->tombok);
        form->tombok->Post();
    }
    // Types into the entry row as the user would leave it: code, quantity, price.
    void Entry(const char* code, double qty, double price = -1) {
        TDBWSzamlatetelCDS* t = form->tetel;
        t->Edit();
        t->arukod->SetAsString(code);
        t->Post();
        form->fillEntryFromItem();
        t->Edit();
        t->mennyiseg->SetAsFloat(qty);
        if (price >= 0) t->kialar->SetAsFloat(price);
        t->Post();
        form->recalcEntryRow();
    }
    void Add(const char* code, double qty, double price = -1) {
        Entry(code, qty, price);
        form->lineOperation(TSzamlaKeszitesForm::opUj);
    }
    std::string Numbers() {
        std::string out;
        TDBWSzamlatetelCDS* l = form->tetelek;
        for (l->First(); !l->Eof(); l->Next())
            out += std::to_string(l->tetelsorszam->AsInteger()) + ":" + S(l->arukod->AsString()) + " ";
        return out;
    }
    void Shot(const char* name) { SaveScreenshot(form->Widget(), name); }

    TSzamlaKeszitesForm* form = nullptr;
    TSzamlaKeszitesForm* cell = nullptr;
};

class IssuingDocumentTest : public KeszitesTest {
protected:
    void SetUp() override {
        KeszitesTest::SetUp();
        if (HasFatalFailure()) return;
        // The module's options file lies in the user's folder.
        host->GetUserDbSession().user = "tervix";
        context.userCfgDir = dir;
        std::filesystem::create_directories(std::string(dir.c_str()) + "/tervix");
        Start();
        Products();
    }
    // The form the front's function opened in its cell.
    TSzamlaKeszitesForm* Issue(int function, SzamlaKeszitesFuncParams* request = nullptr) {
        EXPECT_TRUE(module->Front()->CallFunc(function, request));
        QApplication::processEvents();
        form = SzamlaKeszitesForm ? SzamlaKeszitesForm : form;
        if (form) form->SetBounds(0, 0, 1280, 800);
        return form;
    }
    void Buyer(const char* name = "Kovács Bt.") {
        TDBWSzamlafejCDS* h = form->fej;
        h->Edit();
        h->vevonev->SetAsString(sys::FromUtf8(name).c_str());
        h->iranyitoszam->SetAsString("1111");
        h->varos->SetAsString("Budapest");
        h->utca->SetAsString(sys::FromUtf8("Fő").c_str());
        h->hatarido->SetAsDateTime(h->kelt->AsDateTime() + 8);
        h->Post();
    }
    // The header's payment method becomes the first one other than cash (code 1) and of neither
    // type 1 nor 3; false when the company has none.
    bool PayByTransfer() {
        int transfer = 0;
        for (form->fizmodok->First(); !form->fizmodok->Eof() && transfer == 0; form->fizmodok->Next())
            if (form->fizmodok->fizetesimodkod->AsInteger() != 1 && form->fizmodok->tipus->AsInteger() != 1 &&
                form->fizmodok->tipus->AsInteger() != 3)
                transfer = form->fizmodok->fizetesimodkod->AsInteger();
        if (transfer == 0) return false;
        form->applyPayment(transfer);
        return true;
    }
    // The document's stock and collector row put into edit; appended when there is none.
    TDBWSzlaanyagkontirCDS* EditStockRow() {
        TDBWSzlaanyagkontirCDS* l = form->anyagkontir;
        if (l->RecordCount() == 0) l->Append();
        else {
            l->First();
            l->Edit();
        }
        return l;
    }
    // The collector code "M1" "Munka egy" of the form's first collector type.
    void StoreCollectorCode() {
        gyujtokod_rec code{};
        code.gyujtotipuskod = form ? form->gyujtoTipus1 : 0;
        Text(code.gyujtokod, "M1");
        Text(code.gyujtonev, "Munka egy");
        Put(DMod()->param->GetParamDb(), dbrec::param::GYUJTOKOD, std::vector<gyujtokod_rec>{code});
    }
    int LastSerial(int pad) {
        int32_t first = 0, last = 0;
        EXPECT_EQ(DMod()->szamla->GetElsoUtolsoSzamla(&first, &last, 1, pad, true), 0);
        return last;
    }
    int Count(int pad) {
        int32_t first = 0, last = 0;
        DMod()->szamla->GetElsoUtolsoSzamla(&first, &last, 1, pad, true);
        return last == 0 ? 0 : last - first + 1;
    }
    bool Save() {
        int reason = 0;
        return form->commitRec(reason);
    }
    void TearDown() override {
        // The front's form lives in its cell; the fixture deletes it.
        if (SzamlaKeszitesForm && !form) form = SzamlaKeszitesForm;
        KeszitesTest::TearDown();
    }
};

}  // namespace
}  // namespace szamlatest
