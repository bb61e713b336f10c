// The stock-service fixture with company 1's invoice database beside it, for the invoicing and
// stock operations: a warehouse with items in stock, pads that post to it, invoices issued
// through the invoice service, and reads of what the operations left (stock balance, stock
// reference, print counter, the sale documents of an invoice).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "anyagtest.h"
#include "szamlatest.h"
#include "tervix/db/datasets/blobsegmentcds.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/db/datasets/szamla/szamlafejcds.h"
#include "tervix/db/datasets/szamla/szamlatetelcds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/services/QzKeszletezes.h"
#include "tervix/services/qzstores.h"
#include "tervix/services/QzSzamlazas.h"
#include "tervix/services/dbwframe.h"

namespace qztest {

using namespace szamlatest;

// A line of warehouse 1 at the given unit price.
inline szamlatetel_rec WLine(const char* arukod, double qty, double price = 100, int32_t wh = 1) {
    szamlatetel_rec t = Line(arukod, qty);
    t.kialar = price;
    t.raktarkod = wh;
    t.afakulcs = 27;
    return t;
}

// The editing datasets of one fill.
struct Editing {
    LocalCds<TDBWSzamlafejCDS> fej;
    LocalCds<TDBWSzamlatetelCDS> tetelek;
    LocalCds<TDBWSzamlaallomanyCDS> tombok;
    LocalCds<TDBWSzamlacimCDS> cim;
    LocalCds<TDBWSzlacegCDS> ceg;
    LocalCds<TDBWSzlaanyagkontirCDS> kontir;
    TBlobSegmentCDS megj;
    QzSzamlazas::FillSzamlaParams p;
    Editing(const SzamlaKulcs& cel, const SzamlaKulcs& forras) {
        megj.DataSet()->CreateDataSet();
        p.cel = cel;
        p.forras = forras;
        p.fej = fej.get();
        p.tetelek = tetelek.get();
        p.tombok = tombok.get();
        p.cim = cim.get();
        p.ceg = ceg.get();
        p.anyagkontir = kontir.get();
        p.megj = &megj;
    }
    // Stores the edited invoice as a new invoice of the target pad (header and lines take the
    // target pad with serial 0); created receives its serial (the insert's counter).
    int insert(DBWSzamla& s, int32_t& created) {
        fej->Edit();
        fej->allomanyjelleg->SetAsInteger(p.cel.allomanyjelleg);
        fej->allomanykod->SetAsInteger(p.cel.allomanykod);
        fej->tetelszam->SetAsInteger(0);
        fej->Post();
        IntegerFieldsAssignOperator key(p.cel.allomanyjelleg, p.cel.allomanykod, 0);
        ApplyToAllRows(tetelek->allomanyjelleg, tetelek->allomanykod, tetelek->tetelszam, key);
        CDSRecStore<szamlafej_rec, SZAMLAFEJ> fs(fej.get());
        CDSRecStore<szamlatetel_rec, SZAMLATETEL> ts(tetelek.get());
        CDSRecStore<szamlacim_rec, SZAMLACIM> cs(cim.get());
        CDSRecStore<szlaceg_rec, SZLACEG> gs(ceg.get());
        CDSRecStore<szlaanyagkontir_rec, SZLAANYAGKONTIR> ks(kontir.get());
        auto penz = svctest::CollectOf<szlapenzkontir_rec>(SZLAPENZKONTIR, {szlapenzkontir_rec{}});
        int32_t next = 0;
        const int r = s.InsertSzamla(fs, ts, &cs, gs, nullptr, *penz, ks, next, true);
        created = next;
        return r;
    }
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (tetelek->First(); !tetelek->Eof(); tetelek->Next())
            out.push_back(std::to_string(tetelek->tetelsorszam->AsInteger()) + " " +
                          (tetelek->arukod->IsNull() ? std::string(tetelek->megnevezes->AsString().c_str())
                                                     : std::string(tetelek->arukod->AsString().c_str())));
        return out;
    }
};

class QzTest : public svctest::AnyagTest {
protected:
    void SetUp() override {
        AnyagTest::SetUp();
        if (HasFatalFailure()) return;
        szamla = catalogue(6, "szamla");
        ASSERT_NE(szamla, nullptr);
        szsvc = std::make_unique<DBWSzamla>(&session);
    }
    void TearDown() override {
        szsvc.reset();
        AnyagTest::TearDown();
    }

    // Warehouse 1 (moving average), items A and B with book price 100 and the given stock,
    // pad 1/1 (invoices) and pad 8/1 (delivery notes) posting to warehouse 1.
    void stockUp(double a = 10, double b = 10) {
        put(anyag, dbrec::anyag::RAKTAR, std::vector<raktar_rec>{Warehouse(1), Warehouse(2)});
        put(anyag, dbrec::anyag::ARUTORZS, std::vector<arutorzs_rec>{Item("A", "Alma"), Item("B", "Barack")});
        receive({{"A", a}, {"B", b}});
        szamlaallomany_rec p1 = Pad(1, 1), p8 = Pad(8, 1, {.szamlajel = "SZ"});
        p1.raktarkod = 1;
        p8.raktarkod = 1;
        put(szamla, SZAMLAALLOMANY, std::vector<szamlaallomany_rec>{p1, p8});
    }
    // Warehouse 1 with `count` goods "ARU100", "ARU101" ... (their codes) each with `qty` in
    // stock, and pad 1/1 booking to it.
    std::vector<std::string> stockGoods(int count, double qty) {
        put(anyag, dbrec::anyag::RAKTAR, std::vector<raktar_rec>{Warehouse(1)});
        std::vector<std::string> codes;
        std::vector<arutorzs_rec> goods;
        std::vector<std::pair<const char*, double>> stock;
        for (int i = 0; i < count; ++i) codes.push_back("ARU" + std::to_string(100 + i));
        for (const std::string& c : codes) {
            goods.push_back(Item(c.c_str(), "termek"));
            stock.emplace_back(c.c_str(), qty);
        }
        put(anyag, dbrec::anyag::ARUTORZS, goods);
        receive(stock);
        szamlaallomany_rec p = szamlatest::Pad(1, 1);
        p.raktarkod = 1;
        put(szamla, SZAMLAALLOMANY, std::vector<szamlaallomany_rec>{p});
        return codes;
    }
    // A receipt (movement code 2) of warehouse 1 at book price 100.
    void receive(std::vector<std::pair<const char*, double>> items, int32_t wh = 1) {
        auto h = svctest::CollectOf<anyagfej_rec>(dbrec::anyag::ANYAGFEJ, {Header(wh, 0, 2)});
        std::vector<anyaglab_rec> lines;
        for (auto [code, qty] : items) lines.push_back(AnyagTest::Line(code, qty, 100));
        auto l = svctest::CollectOf<anyaglab_rec>(dbrec::anyag::ANYAGLAB, lines);
        AnyagfejKulcs n;
        ASSERT_EQ(svc->InsertRaktariKonyveles(*h, *l, n, nullptr, true, 1, true), 0);
    }
    int32_t issue(std::vector<szamlatetel_rec> lines, int jelleg = 1, int kod = 1, const char* vevo = "V1") {
        Invoice inv;
        szamlafej_rec h = szamlatest::Header(jelleg, kod);
        SVC_TEXT(h, vevokod, vevo);
        inv.add(h, std::move(lines));
        int32_t serial = -1;
        EXPECT_EQ(inv.insert(*szsvc, serial), 0);
        return serial;
    }
    szamlafej_rec invoice(int32_t serial, int jelleg = 1, int kod = 1) {
        dbw::Long3 k{jelleg, kod, serial};
        szamlafej_rec h{};
        if (szamla->findRead(K_SZAMLAFEJ_AZON, &k, &h) != 0) h.tetelszam = -1;
        return h;
    }
    // The invoice's stock reference ("-" without a link record).
    std::string reference(int32_t serial, int jelleg = 1, int kod = 1) {
        szlaanyagkontir_rec r{};
        TypedSingleRecStore<szlaanyagkontir_rec, SZLAANYAGKONTIR> s(&r);
        if (szsvc->ReadAnyagkontir(s, SzamlaKulcs{jelleg, kod, serial}, true) != 0) return "-";
        return r.anyagtetelszam;
    }
    // The stock documents whose invoice link names the invoice.
    std::vector<anyagfej_rec> documentsOf(int32_t serial, int jelleg = 1, int kod = 1) {
        std::vector<anyagfej_rec> out;
        for (int s = anyag->recFirst(dbrec::anyag::ANYAGFEJ); s == 0; s = anyag->recNext()) {
            anyagfej_rec h{};
            EXPECT_EQ(anyag->recRead(h), 0);
            if (h.rogzitette == jelleg && h.rogzitesdatum == kod && h.rogzitesido == serial) out.push_back(h);
        }
        return out;
    }
    int documentCount() { return countOf(anyag, dbrec::anyag::ANYAGFEJ); }

    RDMDb* szamla = nullptr;
    std::unique_ptr<DBWSzamla> szsvc;
};

}  // namespace qztest
