// The service test data root with company 1's invoice database catalogued and open, and
// builders of pads, invoice headers and lines.
#pragma once
#include "servicetest.h"
#include "platform/sys/literal.h"
#include "tervix/db/records/szamla.h"
#include "tervix/services/DBWSzamla.h"
#include "tests/packedvalue.h"

namespace szamlatest {

using namespace dbrec::szamla;

struct PadSettings {
    int forma = 1;
    const char* szamlajel = "N";
    const char* idoszak = "2010";
    int32_t kezdo = 0;
    int tombtipus = 2;  // as stored: the foreign-currency flag in bit 0
};

inline szamlaallomany_rec Pad(int jelleg, int kod, const PadSettings& s = {}) {
    szamlaallomany_rec p{};
    p.allomanyjelleg = jelleg;
    p.allomanykod = kod;
    p.rogzitette = s.forma;
    char year[4] = {};
    std::memcpy(year, s.idoszak, strnlen(s.idoszak, 4));
    int32_t packed;
    std::memcpy(&packed, year, 4);
    p.modositasdatum = packed;
    SVC_TEXT(p, szamlajel, s.szamlajel);
    SVC_TEXT(p, nev, "Tömb"_cp);
    p.kezdotetelszam = s.kezdo;
    p.azonnalnyomtat = static_cast<int16_t>(s.tombtipus);
    return p;
}

inline szamlafej_rec Header(int jelleg, int kod, int32_t tetelszam = 0, const char* vevo = "Vevő Kft."_cp) {
    szamlafej_rec h{};
    h.allomanyjelleg = jelleg;
    h.allomanykod = kod;
    h.tetelszam = tetelszam;
    SVC_TEXT(h, vevonev, vevo);
    h.kelt = 20100301 + tetelszam % 28;
    return h;
}

inline szamlatetel_rec Line(const char* arukod, double mennyiseg, int jelleg = 0, int kod = 0, int32_t tetelszam = 0) {
    szamlatetel_rec t{};
    t.allomanyjelleg = jelleg;
    t.allomanykod = kod;
    t.tetelszam = tetelszam;
    SVC_TEXT(t, arukod, arukod);
    t.mennyiseg = mennyiseg;
    t.kialar = 100;
    return t;
}

// The stores of one InsertSzamla / UpdateSzamla call; every part but the address and the note
// has one row per header unless the test says otherwise.
struct Invoice {
    std::unique_ptr<svctest::Collect> fej = svctest::CollectOf<szamlafej_rec>(SZAMLAFEJ);
    std::unique_ptr<svctest::Collect> tetelek = svctest::CollectOf<szamlatetel_rec>(SZAMLATETEL);
    std::unique_ptr<svctest::Collect> cim = svctest::CollectOf<szamlacim_rec>(SZAMLACIM);
    std::unique_ptr<svctest::Collect> ceg = svctest::CollectOf<szlaceg_rec>(SZLACEG);
    std::unique_ptr<svctest::Collect> megj = svctest::CollectOf<szmegj_rec>(SZMEGJ);
    std::unique_ptr<svctest::Collect> penz = svctest::CollectOf<szlapenzkontir_rec>(SZLAPENZKONTIR);
    std::unique_ptr<svctest::Collect> anyag = svctest::CollectOf<szlaanyagkontir_rec>(SZLAANYAGKONTIR);

    // A header with its lines and one row of every other part.
    Invoice& add(const szamlafej_rec& h, std::vector<szamlatetel_rec> lines = {Line("A1", 1)}) {
        fej->add(h);
        for (const auto& l : lines) tetelek->add(l);
        szamlacim_rec a{};
        SVC_TEXT(a, nev1, h.vevonev);
        cim->add(a);
        szlaceg_rec c{};
        SVC_TEXT(c, cegnev, "Eladó Bt."_cp);
        ceg->add(c);
        szmegj_rec m{};
        std::memcpy(m.szegmens, "megjegyzés"_cp, std::strlen("megjegyzés"_cp));
        megj->add(m);
        penz->add(szlapenzkontir_rec{});
        anyag->add(szlaanyagkontir_rec{});
        return *this;
    }
    int insert(DBWSzamla& s, int32_t& serial, bool flag = true) {
        return s.InsertSzamla(*fej, *tetelek, cim.get(), *ceg, megj.get(), *penz, *anyag, serial, flag);
    }
    int update(DBWSzamla& s, bool flag = true) {
        return s.UpdateSzamla(*fej, *tetelek, cim.get(), *ceg, megj.get(), *penz, *anyag, flag);
    }
};

class SzamlaTest : public svctest::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        if (HasFatalFailure()) return;
        szamla = catalogue(6, "szamla");
        ASSERT_NE(szamla, nullptr);
        svc = std::make_unique<DBWSzamla>(&session);
        ASSERT_EQ(svc->GetSzamlaDb(), szamla);
    }
    void TearDown() override {
        svc.reset();
        ServiceTest::TearDown();
    }

    void putPads(const std::vector<szamlaallomany_rec>& pads) { put(szamla, SZAMLAALLOMANY, pads); }

    // Stores one invoice (serial 0: the pad's next) and returns its serial.
    int32_t issue(const szamlafej_rec& h, std::vector<szamlatetel_rec> lines = {Line("A1", 1)}) {
        Invoice inv;
        inv.add(h, std::move(lines));
        int32_t serial = -1;
        EXPECT_EQ(inv.insert(*svc, serial), 0);
        return serial;
    }

    // The stored header of an invoice; its serial is -1 when it is missing.
    szamlafej_rec header(int jelleg, int kod, int32_t tetelszam) {
        dbw::Long3 k{jelleg, kod, tetelszam};
        szamlafej_rec h{};
        if (szamla->findRead(K_SZAMLAFEJ_AZON, &k, &h) != 0) h.tetelszam = -1;
        return h;
    }

    // The serials of a pad's stored invoices in key order.
    std::vector<int32_t> serials(int jelleg, int kod) {
        std::vector<int32_t> out;
        for (int s = szamla->keyFirst(K_SZAMLAFEJ_AZON); s == 0; s = szamla->keyNext(K_SZAMLAFEJ_AZON)) {
            dbw::Long3 k{};
            szamla->keyRead(&k);
            if (k.a == jelleg && k.b == kod) out.push_back(Val(k.c));
        }
        return out;
    }

    // Another user's session on the same data root with the invoice database open.
    std::unique_ptr<DKYSession> otherInvoiceUser() {
        auto o = otherUser();
        EXPECT_NE(o->openModuleDb(6, 1), nullptr);
        return o;
    }

    RDMDb* szamla = nullptr;
    std::unique_ptr<DBWSzamla> svc;
};

}  // namespace szamlatest
