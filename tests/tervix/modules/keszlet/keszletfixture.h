// The stock module on a prepared data root with a small company made by the tests: warehouses 1
// and 2 (2 with round values), 3 with an auxiliary journal and 40960 (never offered), products in
// stock, a service, partners and collector codes; fake fronts of the master-data, partner and
// invoice modules record what the forms ask of them.
#pragma once
#include <QApplication>
#include <QTimer>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/sys/codepage.h"
#include "platform/sys/literal.h"
#include "platform/vcl/forms.h"
#include "tests/tervix/modules/felugyelet/fixture.h"
#include "tests/tervix/modules/fixturehelpers.h"
#include "tervix/db/datasets/partner/partnercds.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/records/anyag.h"
#include "tervix/db/records/param.h"
#include "tervix/db/records/partner.h"
#include "tervix/modules/keszlet/keszletmodule.h"
#include "tervix/modules/keszlet/keszletparams.h"
#include "tervix/modules/partner/partnerparams.h"
#include "tervix/modules/szamla/szamlaparams.h"
#include "tervix/modules/torzs/gyujtokodparams.h"
#include "tervix/modules/torzs/torzsmodule.h"
#include "tervix/modules/torzs/torzsparams.h"
#include "tervix/services/DBWAnyag.h"
#include "tervix/services/DBWParam.h"
#include "tervix/services/DBWPartner.h"
#include "tervix/services/rowstore.h"
#include "tests/tervix/services/szamlatest.h"
#include "tests/fieldtext.h"

namespace keszlettest {

// One call a fake front received.
struct FrontCall {
    int index = 0;
    int mode = 0;
    int padKind = 0;
    int pad = 0;
    int serial = 0;
    int warehouse = 0;
    int number = 0;
    int flag = 0;
    int sourceKind = 0;
    std::string code;
};

// A front that records its calls; `answer` may fill a select request's choice.
class FakeFront : public UIModulePublics {
public:
    explicit FakeFront(int id) : id(id) {}
    int getVersion() override { return 62; }
    // The argument arrives without a type, so id and index together decide which parameter struct
    // it is cast to; a pair with no branch here is recorded by its index alone.
    bool CallFunc(int index, void* argument) override {
        FrontCall c;
        c.index = index;
        // Module 106 has two structs: its two search functions use one, and the argument of
        // another function is read as SzamlaKeszitesFuncParams. A function taking some third
        // struct needs its own branch before that one.
        if (id == 106 && argument) {
            if (index == sfSzamlaKereses || index == sfSzallitoLevelKereses) {
                auto* r = static_cast<SzamlaKeresesFuncParams*>(argument);
                c.mode = r->mode;
                c.padKind = r->allomanyjelleg;
                c.serial = r->tetelszam;
            } else {
                auto* r = static_cast<SzamlaKeszitesFuncParams*>(argument);
                c.mode = r->mode;
                c.padKind = r->allomanyjelleg;
                c.pad = r->allomanykod;
                c.serial = r->tetelszam;
                c.warehouse = r->raktarkod;
                c.number = r->bizonylatszam;
                c.flag = r->nyomtatasmodkod;
                c.sourceKind = r->forrasfajta;
            }
        } else if (id == 104 && index == tzTermekKereses && argument) {
            auto* r = static_cast<AruKeresesFuncParams*>(argument);
            c.mode = r->mode;
            c.code = r->cikkszam;
        }
        // The copy is taken before answer runs, so it holds the request as it came even when
        // answer writes a choice into the same struct, and answer finds its own call last in
        // calls.
        calls.push_back(c);
        if (answer) return answer(index, argument);
        return true;
    }
    int id;
    std::vector<FrontCall> calls;
    std::function<bool(int, void*)> answer;
};

// Ids and long names match the fakes: 104, 105 and 106 are the ids given to them in the fixture,
// and Start publishes them under the same three names. The entry with id 0 closes the table.
inline const ModuleEntry kModuleTable[] = {
    {103, "FEL", "felugyelet"}, {104, "TOR", "torzs"},   {105, "PAR", "partner"},
    {106, "SZA", "szamla"},     {108, "PEN", "penzugy"}, {111, "KES", "keszlet"}, {0, "", ""},
};

// A line of a document posted through the service.
struct Line {
    const char* code;
    double qty;
    double price;
    double sale = 0;
};

// A test calls Start first, since the helpers that reach a database go through the module it
// makes; Company then fills the records and Post adds movements to them.
class KeszletFixture : public FelugyeletFixture {
protected:
    void SetUp() override {
        FelugyeletFixture::SetUp();
        session->busyRetryPauseMs = 1;
        host->SetModuleTable(kModuleTable);
        context.publics = &publics;
    }
    // The windows close and their pending events run while the module still exists; the module
    // then goes before the base fixture tears down its own part. The pointer is null if the test
    // did not call Start.
    void TearDown() override {
        if (keszlet) keszlet->CloseWindows();
        QApplication::processEvents();
        keszlet.reset();
        FelugyeletFixture::TearDown();
    }
    // The module with the switches of the program, `off` and `on` changed.
    void Start(std::vector<int> off = {}, std::vector<int> on = {}) {
        // Order matters: variant 6 sets the base, 2, 27 and 28 are then switched on, then `off`
        // and last `on` are applied, so a switch named in both lists ends up on. Start({27}) turns
        // off a switch that had just been set.
        NimbrelComplexity s;
        FillFeatureSwitchesForVariant(s, 6);
        s.GetSwitch(2) = 1;
        s.GetSwitch(27) = 1;
        s.GetSwitch(28) = 1;
        for (int i : off) s.GetSwitch(i) = 0;
        for (int i : on) s.GetSwitch(i) = 1;
        s.WriteTo(context.generalParams);
        keszlet = std::make_unique<KeszletGuiModule>("");
        ASSERT_TRUE(keszlet->Init(context));
        publics.Publish("torzs", &torzs);
        publics.Publish("partner", &partners);
        publics.Publish("szamla", &invoices);
        keszlet->OnNotify(2, nullptr);
        // the documents of an earlier start go with the service's erase
        std::vector<int32_t> warehouses;
        // The codes are collected first and the erasing is done in a second loop, so the recFirst
        // and recNext walk does not run over a database that is being changed under it.
        raktar_rec w{};
        for (int st = Stock()->recFirst(dbrec::anyag::RAKTAR); st == 0; st = Stock()->recNext())
            if (Stock()->recRead(w) == 0) warehouses.push_back(w.raktarkod);
        for (int32_t code : warehouses) Anyag()->EraseRaktariKonyveles(code, 0, 0, true);
        // Products, partners and collector codes are not cleared here, which is why their helpers
        // accept a record that is already there.
        for (int type : {dbrec::anyag::HALMOZAS, dbrec::anyag::RAKTARTORZS, dbrec::anyag::ELADASIAR, dbrec::anyag::RAKTAR})
            Clear(Stock(), type);
        ASSERT_EQ(Anyag()->InsertGyariMozgasnemek(true), 0);
    }
    TShellDMod* DMod() { return keszlet->GetDMod(); }
    DBWAnyag* Anyag() { return DMod()->GetAnyag(); }
    RDMDb* Stock() { return Anyag()->GetAnyagDb(); }
    RDMDb* Param() { return Anyag()->GetParamDb(); }
    // Goes back to the first record after each delete rather than stepping on from a deleted one,
    // and ends when recFirst returns non-zero. The ASSERT also ends the loop when a delete fails,
    // as the same record would otherwise be found again and again.
    static void Clear(RDMDb* db, int type) {
        for (int s = db->recFirst(type); s == 0; s = db->recFirst(type)) ASSERT_EQ(db->deleteRec(), 0);
    }
    void Warehouse(int32_t code, const char* name, int decimals = 2, int bookDecimals = 2, bool round = false,
                   bool journal = false) {
        raktar_rec r{};
        r.raktarkod = code;
        FieldText(r.nev, name);
        r.artipus = 5;
        r.tizedes = static_cast<unsigned char>(decimals);
        // The book decimals are stored in rogzitesido and the round-value switch in
        // szallitosorszam, whatever those names suggest: warehouse 2 of Company gets tizedes 0,
        // rogzitesido 0 and szallitosorszam 1.
        r.rogzitesido = bookDecimals;
        if (round) r.szallitosorszam = 1;
        if (journal) r.naplo = 1;
        ASSERT_EQ(Stock()->fillNew(dbrec::anyag::RAKTAR, &r), 0);
    }
    void Product(const char* code, const char* name, const char* unit = "db", float vat = 27, int kind = 0) {
        arutorzs_rec r{};
        FieldText(r.cikkszam, code);
        FieldText(r.nev, name);
        FieldText(r.mennyegyseg, unit);
        r.afakulcs = vat;
        r.termek = static_cast<unsigned char>(kind);
        char key[17] = {};
        FieldText(key, code);
        arutorzs_rec old{};
        // An existing product is kept with its old name, unit and VAT rate; calling Product again
        // with other values changes nothing.
        if (Stock()->findRead(dbrec::anyag::K_ARUTORZS_CIKKSZAM, key, &old) == 0) return;
        ASSERT_EQ(Stock()->fillNew(dbrec::anyag::ARUTORZS, &r), 0);
    }
    // Sets prices and no quantity: for A1 in Company, 100 goes to nyilvar and 90 to utolsoftar.
    // Movements come from the documents given to Post.
    void StockRecord(int32_t warehouse, const char* code, double nyilvar, double lastPurchase = 0) {
        raktartorzs_rec r{};
        r.raktarkod = warehouse;
        FieldText(r.cikkszam, code);
        r.nyilvar = nyilvar;
        r.utolsoftar = lastPurchase;
        ASSERT_EQ(Stock()->fillNew(dbrec::anyag::RAKTARTORZS, &r), 0);
    }
    void Price(int32_t warehouse, const char* code, int32_t form, double price) {
        eladasiar_rec r{};
        r.raktarkod = warehouse;
        FieldText(r.cikkszam, code);
        r.arforma = form;
        r.ar = price;
        ASSERT_EQ(Stock()->fillNew(dbrec::anyag::ELADASIAR, &r), 0);
    }
    void Partner(const char* code, const char* name, int32_t priceForm = 0) {
        TDBWPartnerCDS ds(nullptr);
        ds.CreateDataSet();
        partner_rec p;
        DBWPartner::NewPartnerRecord(p);
        FieldText(p.partnerkod, code);
        FieldText(p.partnernev, name);
        p.arforma = priceForm;
        ds.Append();
        ds.writeRecord(&p, 0);
        ds.Post();
        const int status = DMod()->GetPartner()->InsertPartnerKapcs(&ds, nullptr, nullptr, nullptr, nullptr, true);
        ASSERT_TRUE(status == 0 || status == 3) << code;  // 3: made by an earlier start
    }
    void CollectorCode(int32_t type, const char* code, const char* name) {
        gyujtokod_rec r{};
        r.gyujtotipuskod = type;
        FieldText(r.gyujtokod, code);
        FieldText(r.gyujtonev, name);
        const int status = Param()->fillNew(dbrec::param::GYUJTOKOD, &r);
        ASSERT_TRUE(status == 0 || status == 3);  // 3: made by an earlier start
    }
    // A switch parameter (kind 5) of the company.
    void SetFlag(int group, int index, bool on) {
        dbw::RowStore<str50param_rec> rows(dbrec::param::STR50PARAM);
        str50param_rec r{};
        // The group sits in rogzitette, the kind in rogzitesdatum and the on/off value in
        // rogzitesido. The code joins group and index, so group 12, index 7 gives 12007, and an
        // index of 1000 or more would run into the next group.
        r.rogzitette = group;
        r.rogzitesdatum = 5;
        r.rogzitesido = on ? 1 : 0;
        r.kod = group * 1000 + index;
        rows.rows.push_back(r);
        ASSERT_EQ(DMod()->GetParam()->UpdateParam(rows, true), 0) << group << "." << index;
    }
    void SetParam(int group, int index, int value) {
        ASSERT_EQ(DMod()->GetParam()->SetParamInt(value, group, index, true), 0) << group << "." << index;
    }
    // Warehouses 1 (2 decimals), 2 (round values), 3 (auxiliary journal), 40960; products A1,
    // A2, B1 and the service S1 with stock records in warehouse 1; partners; collector codes.
    void Company() {
        // Start must have emptied the warehouse, stock and price records, as these inserts demand
        // status 0. Names with accented letters carry _cp, the plain ones go without.
        Warehouse(1, "Központi"_cp);
        Warehouse(2, "Bolt", 0, 0, true);
        Warehouse(3, "Napló"_cp, 2, 2, false, true);
        Warehouse(40960, "Rejtett");
        Product("A1", "alma", "kg");
        Product("A2", "almalé"_cp, "l", 18);
        Product("B1", "barack", "kg", 5);
        Product("S1", "szállítás"_cp, "", 27, 2);
        StockRecord(1, "A1", 100, 90);
        StockRecord(1, "A2", 200, 180);
        StockRecord(1, "B1", 50, 45);
        Price(1, "A1", 3, 250);
        Partner("P0001", "Partner Egy Kft");
        Partner("P0002", "Partner Kettő Bt"_cp, 3);
        CollectorCode(2000, "MSZ1", "Első munka"_cp);
    }
    // Posts a document of the warehouse through the stock service (number given automatically).
    int32_t Post(int32_t warehouse, int32_t type, std::vector<Line> lines, const char* partner = "",
                 const char* docNumber = "", int32_t date = 20261201) {
        dbw::RowStore<anyagfej_rec> heads(dbrec::anyag::ANYAGFEJ);
        dbw::RowStore<anyaglab_rec> rows(dbrec::anyag::ANYAGLAB);
        anyagfej_rec h{};
        h.raktarkod = warehouse;
        h.mozgasnem = type;
        h.mozgastipus = DBWAnyag::GetMozgasCsoport(type);
        // Callers give positive quantities in both directions; the head holds the direction, 255
        // when the sign of the movement type is negative and 1 otherwise.
        h.beki = DBWAnyag::GetKeszletElojel(type) < 0 ? 255 : 1;
        h.datum = date;
        h.konyvmod = 1;
        FieldText(h.partner1, partner);
        FieldText(h.bizonylatszam, docNumber);
        double value = 0;
        int n = 0;
        for (const Line& l : lines) {
            anyaglab_rec r{};
            r.raktarkod = warehouse;
            r.tetelsorszam = ++n;
            r.datum = date;
            FieldText(r.cikkszam, l.code);
            r.mozgas = l.qty;
            r.mozgasiar = l.price;
            r.eladasiar = l.sale;
            value += l.qty * l.price;
            rows.rows.push_back(r);
        }
        // The head is stored after the loop because its value is the sum of quantity times price:
        // 10 at 100 and 4 at 50 give 1200. Sale prices do not count.
        h.ertek = value;
        heads.rows.push_back(h);
        // Number 0 asks the service for a number, which it writes back into key; that number is
        // what Post returns.
        AnyagfejKulcs key{warehouse, 0};
        EXPECT_EQ(Anyag()->InsertRaktariKonyveles(heads, rows, key, nullptr, true, 3, true), 0);
        return key.tetelszam;
    }
    // The stock record of an item: {quantity, book price} as the running totals and stock
    // values give it.
    double Quantity(int32_t warehouse, const char* code) {
        double q = 0;
        Anyag()->GetKeszlet(warehouse, code, &q, true);
        return q;
    }
    raktartorzs_rec StockOf(int32_t warehouse, const char* code) {
        raktartorzs_rec r{};
        // The store fills r through its pointer, so r comes back zeroed when nothing was read into
        // it.
        TypedSingleRecStore<raktartorzs_rec, dbrec::anyag::RAKTARTORZS> store(&r);
        Anyag()->ReadRaktartorzs(code, warehouse, &store, nullptr, true);
        return r;
    }
    // Gives a zeroed head when the warehouse has no document of that number, so a test should look
    // at a field that cannot be zero.
    anyagfej_rec Head(int32_t warehouse, int32_t number) {
        AnyagfejKulcs k{warehouse, number};
        anyagfej_rec h{};
        Stock()->findRead(dbrec::anyag::K_ANYAGFEJ_AZON, &k, &h);
        return h;
    }
    // Invoice pad {1, 1} alone in the invoice database.
    void InvoicePad() {
        // Within this method the name stands for the invoice database and hides the fake front of
        // the same name.
        RDMDb* invoices = DMod()->GetSzamla()->GetSzamlaDb();
        ASSERT_NE(invoices, nullptr);
        Clear(invoices, dbrec::szamla::SZAMLAALLOMANY);
        szamlaallomany_rec pad = szamlatest::Pad(1, 1);
        ASSERT_EQ(invoices->fillNew(dbrec::szamla::SZAMLAALLOMANY, &pad), 0);
    }
    // An invoice of pad {1, 1} stored through the invoice service with its lines of warehouse 1
    // and the stock reference `link` ("" for none); its serial.
    int32_t IssueInvoice(std::vector<Line> lines, const char* link = "") {
        szamlatest::Invoice inv;
        szamlafej_rec h = szamlatest::Header(1, 1);
        std::strcpy(h.vevokod, "P0001");
        std::vector<szamlatetel_rec> rows;
        for (const Line& l : lines) {
            szamlatetel_rec t = szamlatest::Line(l.code, l.qty);
            t.raktarkod = 1;
            t.kialar = l.price;
            // The rate is 27 for each line, whatever rate the product itself has; Company gives A2
            // 18 and B1 5.
            t.afakulcs = 27;
            rows.push_back(t);
        }
        inv.add(h, rows);
        szlaanyagkontir_rec k{};
        FieldText(k.anyagtetelszam, link);
        inv.anyag->rows.clear();  // in place of the empty link row `add` gives
        inv.anyag->add(k);
        int32_t serial = 0;
        EXPECT_EQ(inv.insert(*DMod()->GetSzamla(), serial), 0);
        return serial;
    }
    // What the forms showed, as UTF-8.
    std::vector<std::string> Shown() const { return formSlots.calls; }
    // Gives an empty string when nothing was shown, since back() needs a non-empty list.
    std::string LastShown() const {
        return formSlots.calls.empty() ? std::string() : sys::ToUtf8(std::string_view(formSlots.calls.back()));
    }

    // Declared before publics and the fakes, so by itself it would be destroyed after them;
    // TearDown resets it while they still exist.
    std::unique_ptr<KeszletGuiModule> keszlet;
    UIPublicsStore publics;
    FakeFront torzs{104}, partners{105}, invoices{106};
};

}  // namespace keszlettest
