// The master-data module on a prepared data root whose stock and parameter databases hold a
// small company made by the tests: warehouses, product groups, price forms, products with their
// stock records, prices and barcodes. The status line the forms show is recorded.
#pragma once
#include <QApplication>
#include <QTimer>

#include <array>
#include <functional>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/sys/literal.h"
#include "platform/vcl/forms.h"
#include "tests/tervix/modules/felugyelet/fixture.h"
#include "tests/tervix/modules/fixturehelpers.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/engine/rdmlocks.h"
#include "vclkit/Qzdbedit.h"
#include "tervix/db/records/anyag.h"
#include "tervix/db/records/param.h"
#include "tervix/modules/torzs/termekform.h"
#include "tervix/modules/torzs/torzsmodule.h"

// Replaces the form slots with recording ones and builds a module on real databases for the
// product tests. A derived test calls Start first, since the database accessors go through the
// module it creates, and then Company or the single record builders. The builders write directly
// to the tables, bypassing the forms and jobs under test, and the readers such as Stored and
// Prices look at the tables the same way. The recorded calls and statuses let a test check what
// the user would have been shown.
class StatusSlots : public FormSlots {
public:
    std::vector<std::array<int, 3>> statuses;
    void showStatus(int op, int state, int count, DbFormConnector*) override { statuses.push_back({op, state, count}); }
    // The last status of the search (operation 3).
    std::array<int, 3> lastSearch() const {
        // Searching from the end finds the newest entry; three zeros come back when no search has
        // reported yet.
        for (auto it = statuses.rbegin(); it != statuses.rend(); ++it)
            if ((*it)[0] == 3) return *it;
        return {0, 0, 0};
    }
};

// The status slots with the default button of every question.
class QuestionSlots : public StatusSlots {
public:
    int askQuestion(const AnsiString& h, const AnsiString& text, const char* d, int buttons, int def,
                    const char* c) override {
        // The default button is noted before the base class answers, so the two records stay in
        // the order of the questions.
        defaults.push_back(def);
        return StatusSlots::askQuestion(h, text, d, buttons, def, c);
    }
    std::vector<int> defaults;
};

class TermekFixture : public FelugyeletFixture {
protected:
    void SetUp() override {
        FelugyeletFixture::SetUp();
        // Resetting first destroys the old form center before the new one is constructed; a plain
        // assignment would construct the second while the first still lives.
        formCenter.reset();
        formCenter = std::make_unique<FormCenter>(&statusSlots);
        session->busyRetryPauseMs = 1;
    }
    void TearDown() override {
        // The forms are deleted before the module that opened them, and a form that was not opened
        // is a null pointer, on which delete does nothing.
        delete TermekForm;
        delete TorzsKarbantartForm;
        torzs.reset();
        FelugyeletFixture::TearDown();
    }
    // The module started with the feature switches of the program, `off` and `on` changed.
    void Start(std::vector<int> off = {}, std::vector<int> on = {}) {
        NimbrelComplexity s;
        FillFeatureSwitchesForVariant(s, 6);
        // Switch 2 is turned on before the two lists are applied, so `off` can still clear it.
        // `on` comes last and wins for a number given in both.
        s.GetSwitch(2) = 1;
        for (int i : off) s.GetSwitch(i) = 0;
        for (int i : on) s.GetSwitch(i) = 1;
        // The switches must be in the context before Init, which receives that context.
        s.WriteTo(context.generalParams);
        torzs = std::make_unique<TorzsGuiModule>("");
        ASSERT_TRUE(torzs->Init(context));
        // Clearing has to wait for Init, because Stock() and Param() need the module. Product,
        // stock, price and barcode records are not touched here; a test that counts them clears
        // them itself.
        for (int type : {dbrec::anyag::RAKTAR, dbrec::anyag::CIKKCSOPORT, dbrec::anyag::ANYAGJELLEMZO}) Clear(Stock(), type);
        Clear(Param(), dbrec::param::ARFORMA);
    }
    std::unique_ptr<OtherUserLock> LockByOtherUser(char kind, int type) {
        auto lock = std::make_unique<OtherUserLock>(root, 7, torzs->GetDMod()->GetModCeg()[7], kind, type);
        // EXPECT is used because ASSERT cannot return from a function with a result. The caller
        // gets the lock even if it was not obtained, and owns it.
        EXPECT_TRUE(lock->held);
        return lock;
    }
    // The index 7 picks both the module and its entry in the company table, so the two must change
    // together; Param() does the same with 1. Neither can be called before Start.
    RDMDb* Stock() { return session->getModuleDb(7, torzs->GetDMod()->GetModCeg()[7]); }
    RDMDb* Param() { return session->getModuleDb(1, torzs->GetDMod()->GetModCeg()[1]); }
    static void Clear(RDMDb* db, int type) {
        // Each round asks for the first record again instead of stepping on from a deleted one. A
        // failed delete leaves through the ASSERT, which also prevents an endless loop on the same
        // record.
        for (int s = db->recFirst(type); s == 0; s = db->recFirst(type)) ASSERT_EQ(db->deleteRec(), 0);
    }
    void Warehouse(int32_t code, const char* name, int decimals = 2, int bookDecimals = 2, bool round = false) {
        raktar_rec r{};
        r.raktarkod = code;
        // The record starts zeroed and one byte is kept back, so a name that is too long is cut
        // and stays terminated. The other builders copy their texts the same way.
        std::strncpy(r.nev, name, sizeof r.nev - 1);
        r.artipus = 5;
        r.tizedes = static_cast<unsigned char>(decimals);
        r.rogzitesido = bookDecimals;
        // The rounding flag is carried by szallitosorszam, whatever that field's name suggests.
        if (round) r.szallitosorszam = 1;
        ASSERT_EQ(Stock()->fillNew(dbrec::anyag::RAKTAR, &r), 0);
    }
    void Group(int32_t code, const char* name, const char* itj = "") {
        cikkcsoport_rec r{};
        r.cikkcsoportkod = code;
        std::strncpy(r.nev, name, sizeof r.nev - 1);
        std::strncpy(r.itj, itj, sizeof r.itj - 1);
        ASSERT_EQ(Stock()->fillNew(dbrec::anyag::CIKKCSOPORT, &r), 0);
    }
    void PriceForm(int32_t code, const char* name, int precision) {
        arforma_rec r{};
        r.arformakod = code;
        std::strncpy(r.arformanev, name, sizeof r.arformanev - 1);
        // The precision may be negative: Company() passes -2 for its third form.
        r.rogzitesido = precision;
        // Four bytes are copied, the three letters and the terminating zero, so this field holds a
        // currency text and not a date.
        std::memcpy(&r.rogzitesdatum, "HUF", 4);
        ASSERT_EQ(Param()->fillNew(dbrec::param::ARFORMA, &r), 0);
    }
    void CharacteristicType(int32_t code, const char* name) {
        anyagjellemzo_rec r{};
        r.jellemzokod = code;
        std::strncpy(r.jellemzonev, name, sizeof r.jellemzonev - 1);
        ASSERT_EQ(Stock()->fillNew(dbrec::anyag::ANYAGJELLEMZO, &r), 0);
    }
    // Only builds the record, without storing it, so a test can change further fields before
    // handing it to Product. The defaults give goods at 27 percent; kind 2 makes a service.
    static arutorzs_rec Item(const char* code, const char* name, const char* unit = "db", int32_t group = 0,
                             float vat = 27, int kind = 0) {
        arutorzs_rec r{};
        std::strncpy(r.cikkszam, code, sizeof r.cikkszam - 1);
        std::strncpy(r.nev, name, sizeof r.nev - 1);
        std::strncpy(r.mennyegyseg, unit, sizeof r.mennyegyseg - 1);
        r.cikkcsoport = group;
        r.afakulcs = vat;
        r.termek = static_cast<unsigned char>(kind);
        return r;
    }
    void Product(const arutorzs_rec& r) {
        // fillNew takes a pointer to a record that is not const, so the caller's record is copied
        // first.
        arutorzs_rec copy = r;
        ASSERT_EQ(Stock()->fillNew(dbrec::anyag::ARUTORZS, &copy), 0);
    }
    void Barcode(const char* code, const char* barcode) {
        masodcikk_rec r{};
        std::strncpy(r.cikkszam, code, sizeof r.cikkszam - 1);
        std::strncpy(r.vonalkod, barcode, sizeof r.vonalkod - 1);
        ASSERT_EQ(Stock()->fillNew(dbrec::anyag::MASODCIKK, &r), 0);
    }
    void StockRecord(int32_t warehouse, const char* code, double nyilvar, bool blocked = false) {
        raktartorzs_rec r{};
        r.raktarkod = warehouse;
        std::strncpy(r.cikkszam, code, sizeof r.cikkszam - 1);
        r.nyilvar = nyilvar;
        // Blocking is one bit of evzarastorles and belongs to this warehouse's record, so the same
        // product can be free in another one.
        if (blocked) r.evzarastorles = 1 << kTiltottaruBit;
        ASSERT_EQ(Stock()->fillNew(dbrec::anyag::RAKTARTORZS, &r), 0);
    }
    void Price(int32_t warehouse, const char* code, int32_t form, double price) {
        eladasiar_rec r{};
        r.raktarkod = warehouse;
        std::strncpy(r.cikkszam, code, sizeof r.cikkszam - 1);
        r.arforma = form;
        r.ar = price;
        ASSERT_EQ(Stock()->fillNew(dbrec::anyag::ELADASIAR, &r), 0);
    }
    // A small company: warehouses 1 and 2 (and 40960, never listed), groups 1 and 2, three price
    // forms, products A1, A2, B1 (blocked in warehouse 1) and a service S1.
    void Company() {
        // The differences between the products are what the tests rely on: A1 has two prices in
        // warehouse 1 and one in warehouse 2, A2 has a barcode but no stock record or price, B1 is
        // blocked, and S1 has neither barcode nor price. Changing them alters the expected exports
        // and the count of four.
        Warehouse(1, "Központi"_cp);
        Warehouse(2, "Bolt", 0, 0, true);
        Warehouse(40960, "Rejtett");
        Group(1, "Italok", "2202");
        Group(2, "Élelmiszer"_cp);
        PriceForm(1, "Kisker", 0);
        PriceForm(2, "Nagyker", 2);
        PriceForm(3, "Akciós"_cp, -2);
        CharacteristicType(1, "Szín"_cp);
        CharacteristicType(2, "Méret"_cp);
        Product(Item("A1", "alma", "kg", 2, 27));
        Product(Item("A2", "almalé"_cp, "l", 1, 18));
        Product(Item("B1", "barack", "kg", 2, 5));
        Product(Item("S1", "szállítás"_cp, "", 0, 27, 2));
        Barcode("A1", "5990001");
        Barcode("A2", "5990002");
        StockRecord(1, "A1", 100);
        StockRecord(1, "B1", 50, true);
        Price(1, "A1", 1, 250);
        Price(1, "A1", 2, 199.5);
        Price(2, "A1", 1, 260);
    }
    TTermekForm* Open(AruKeresesFuncParams* request = nullptr) {
        torzs->Front()->CallFunc(tzTermekKereses, request);
        QApplication::processEvents();
        // The form stays owned by the global pointer and is deleted in TearDown, so callers must
        // not delete it.
        return TermekForm;
    }
    // The window at the size it is designed for, saved as a picture.
    static void Shot(TTermekForm* f, const char* name) {
        f->SetWindowState(wsNormal);
        f->SetBounds(0, 0, 1060, 780);
        QApplication::processEvents();
        SaveScreenshot(f->WindowWidget(), name);
    }
    std::vector<std::string> Codes(TTermekForm* f) {
        std::vector<std::string> out;
        // Walking the list moves its cursor, so the position is remembered and put back; an empty
        // list has none to restore.
        const int at = f->list->RecNo();
        for (f->list->First(); !f->list->Eof(); f->list->Next()) out.push_back(f->list->cikkszam->AsString().c_str());
        if (at > 0) f->list->SetRecNo(at);
        return out;
    }
    bool Go(TTermekForm* f, const char* code) {
        return f->list->Locate("cikkszam", Variant(AnsiString(code)), {});
    }
    arutorzs_rec Stored(const char* code) {
        arutorzs_rec r{};
        char key[17] = {};
        std::strncpy(key, code, 16);
        // A code that is not found marks the test as failed and still returns the zeroed record,
        // so checks on it go on without a crash.
        EXPECT_EQ(Stock()->findRead(dbrec::anyag::K_ARUTORZS_CIKKSZAM, key, &r), 0) << code;
        return r;
    }
    std::map<int, double> Prices(int32_t warehouse, const char* code) {
        std::map<int, double> out;
        eladasiar_rec p{};
        // Reads the whole table and keeps the matching records by price form; for A1 in warehouse
        // 1 the company gives {1: 250, 2: 199.5}. A removed price is absent from the map, not
        // zero, and of two records with the same form the later one read would remain.
        for (int s = Stock()->recFirst(dbrec::anyag::ELADASIAR); s == 0; s = Stock()->recNext())
            if (Stock()->recRead(p) == 0 && p.raktarkod == warehouse && std::strcmp(p.cikkszam, code) == 0)
                out[static_cast<int>(p.arforma)] = p.ar;
        return out;
    }
    std::vector<std::string> ErrorBoxes() const {
        std::vector<std::string> out;
        for (const std::string& c : statusSlots.calls)
            if (c.rfind("error ", 0) == 0) out.push_back(c);
        return out;
    }
    // Runs `act` once the private select-mode form runs its modal loop with its first search done.
    static void WhenSelecting(std::function<void(TTermekForm*)> act) { WhenPrivateFormSelecting(&TermekForm, act); }
    static TTermekForm* SelectForm() { return PrivateForm(TermekForm); }

    StatusSlots statusSlots;
    // Empty until Start is called.
    std::unique_ptr<TorzsGuiModule> torzs;
};
