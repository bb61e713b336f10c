// The invoice module started on a fresh company, whose company record carries a seller's tax
// number and address, with builders of pads, buyers, invoice types and invoices: an invoice is
// stored through DBWSzamla::InsertSzamla with the seller block the service reads for its pad,
// and its totals are recomputed by QzSzamlazas, as the issuing form stores one.
#pragma once
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "szamlafixture.h"
#include "platform/sys/codepage.h"
#include "platform/sys/files.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/db/records/partner.h"
#include "tervix/db/records/szamla.h"
#include "tervix/services/DBWBiltosys.h"
#include "tervix/services/DBWPartner.h"
#include "tervix/services/DBWSzamla.h"
#include "tervix/services/QzSzamlazas.h"
#include "tervix/services/rowstore.h"

namespace szamlatest {

// UTF-8 text into a record's CP1250 field, cut to leave the terminator.
template <size_t N>
void NgmText(char (&to)[N], const char* utf8) {
    std::memset(to, 0, N);
    const std::string cp = sys::FromUtf8(utf8);
    std::memcpy(to, cp.data(), std::min(N - 1, cp.size()));
}

struct NgmTetel {
    const char* nev;
    double menny;
    double ar;
    double kulcs;
    const char* egyseg = "db";
    const char* itj = "";
};

struct NgmSzamla {
    int32_t kod = 11;  // pad code (kind 1)
    const char* vevokod = "V1";
    const char* vevonev = "Vevő Kft.";
    int32_t kelt = 20260105;
    int32_t teljesites = 20260105;
    std::vector<NgmTetel> tetelek;
    const char* mnbkod = "HUF";
    double arfolyam = 1;
    int32_t tipus = 1;   // nyomtatasmodkod
    int32_t storno = 0;  // the serial this invoice cancels
    const char* irsz = "1111";
    // A buyer name that fills the whole field, stored without a terminator.
    bool fullName = false;
};

class NgmTest : public SzamlaModuleTest {
public:
    void SetUp() override {
        SzamlaModuleTest::SetUp();
        if (HasFatalFailure()) return;
        Start();
        ASSERT_NE(DMod(), nullptr);
        Seller();
    }

    RDMDb* Szamla() { return DMod()->szamla->GetSzamlaDb(); }

    template <class R>
    void Put(RDMDb* db, int type, const std::vector<R>& rows) {
        ASSERT_TRUE(session.beginTrans("fill"));
        for (const R& r : rows) ASSERT_EQ(db->fillNew(type, &r), 0);
        ASSERT_TRUE(session.commitTrans());
    }

    // The company record: the seller's tax numbers and address.
    void Seller(const char* euadoszam = "HU12345678") {
        RDMDb* sys = DMod()->biltosys->GetBiltosysDb();
        ASSERT_NE(sys, nullptr);
        int32_t kod = DMod()->companyId;
        ceg_rec c{};
        ASSERT_EQ(sys->findRead(dbrec::biltosys::K_CEG_CEGKOD, &kod, &c), 0);
        NgmText(c.cegnev, "Minta Kft.");
        NgmText(c.adoszam, "12345678-2-42");
        NgmText(c.euadoszam, euadoszam);
        NgmText(c.iranyitoszam, "6720");
        NgmText(c.varos, "Szeged");
        NgmText(c.utca, "Kárász");
        NgmText(c.kozttipus, "utca");
        NgmText(c.hazszam, "5");
        NgmText(c.emelet, "2");
        ASSERT_TRUE(session.beginTrans("ceg"));
        ASSERT_EQ(sys->recWrite(&c), 0);
        ASSERT_TRUE(session.commitTrans());
    }

    // A pad of kind 1: tombtipus 2 normal or 4 simplified; a foreign-currency pad in devizanem;
    // kerekertek's bits round net, VAT and gross.
    void Pad(int32_t kod, int tombtipus = 2, const char* devizanem = "", int16_t kerekertek = 0) {
        szamlaallomany_rec p{};
        p.allomanyjelleg = DBWSzamla::kSzamla;
        p.allomanykod = kod;
        p.rogzitette = 1;
        int32_t packed = 0;
        std::memcpy(&packed, "2026", 4);
        p.modositasdatum = packed;
        if (*devizanem) {
            char d[4] = {};
            std::memcpy(d, devizanem, std::min<size_t>(4, std::strlen(devizanem)));
            std::memcpy(&p.modositasido, d, 4);
        }
        NgmText(p.nev, ("Tömb " + std::to_string(kod)).c_str());
        NgmText(p.szamlajel, "N");
        p.azonnalnyomtat = static_cast<int16_t>(tombtipus | (*devizanem ? 1 : 0));
        p.kerekertek = kerekertek;
        dbw::RowStore<szamlaallomany_rec> store(dbrec::szamla::SZAMLAALLOMANY);
        store.rows.push_back(p);
        ASSERT_EQ(DMod()->szamla->InsertSzamlaallomany(store, "", true), 0);
    }

    void Buyer(const char* kod, const char* adoszam) {
        partner_rec p{};
        NgmText(p.partnerkod, kod);
        NgmText(p.partnernev, "Vevő");
        NgmText(p.adoszam, adoszam);
        p.aktiv = 1;
        Put(DMod()->partner->GetPartnerDb(), dbrec::partner::PARTNER, std::vector<partner_rec>{p});
    }

    // A user-defined invoice type with its base type.
    void Type(int32_t kod, int32_t alaptipus) {
        nyomtatasimod_rec t{};
        t.nyomtatasimodkod = kod;
        t.rogzitesido = alaptipus;
        NgmText(t.nev, "Helyesbítő számla");
        NgmText(t.fejlec, "Helyesbítő számla");
        Put(Szamla(), dbrec::szamla::NYOMTATASIMOD, std::vector<nyomtatasimod_rec>{t});
    }

    // Stores the invoice and returns its serial.
    int32_t Issue(const NgmSzamla& s) {
        szamlafej_rec h{};
        h.allomanyjelleg = DBWSzamla::kSzamla;
        h.allomanykod = s.kod;
        NgmText(h.vevokod, s.vevokod);
        if (s.fullName) {
            const std::string cp = sys::FromUtf8(s.vevonev);
            std::memcpy(h.vevonev, cp.data(), std::min(sizeof h.vevonev, cp.size()));
        } else {
            NgmText(h.vevonev, s.vevonev);
        }
        NgmText(h.iranyitoszam, s.irsz);
        NgmText(h.varos, "Budapest");
        NgmText(h.kerulet, "XI");
        NgmText(h.utca, "Fehérvári");
        NgmText(h.kozttipus, "út");
        NgmText(h.hazszam, "12");
        h.kelt = s.kelt;
        h.teljesites = s.teljesites;
        h.hatarido = s.kelt;
        h.fizmodkod = 2;
        NgmText(h.mnbkod, s.mnbkod);
        h.arfolyam = s.arfolyam;
        h.nyomtatasmodkod = s.tipus;
        h.stornosorszam = s.storno;
        dbw::RowStore<szamlafej_rec> fej(dbrec::szamla::SZAMLAFEJ);
        fej.rows.push_back(h);
        dbw::RowStore<szamlatetel_rec> tetelek(dbrec::szamla::SZAMLATETEL);
        for (const NgmTetel& t : s.tetelek) {
            szamlatetel_rec r{};
            NgmText(r.megnevezes, t.nev);
            NgmText(r.egysegnev, t.egyseg);
            NgmText(r.itj, t.itj);
            r.mennyiseg = t.menny;
            r.kialar = t.ar;
            r.afakulcs = t.kulcs;
            tetelek.rows.push_back(r);
        }
        dbw::RowStore<szlaceg_rec> ceg(dbrec::szamla::SZLACEG);
        EXPECT_EQ(DMod()->szamla->ReadSzallitoAdatok(ceg, DMod()->companyId, false, DBWSzamla::kSzamla, s.kod, true),
                  0);
        dbw::RowStore<szlapenzkontir_rec> penz(dbrec::szamla::SZLAPENZKONTIR);
        penz.rows.push_back({});
        dbw::RowStore<szlaanyagkontir_rec> anyag(dbrec::szamla::SZLAANYAGKONTIR);
        anyag.rows.push_back({});
        int32_t serial = 0;
        EXPECT_EQ(DMod()->szamla->InsertSzamla(fej, tetelek, nullptr, ceg, nullptr, penz, anyag, serial, true), 0);
        SzamlaKulcs key{DBWSzamla::kSzamla, s.kod, serial};
        EXPECT_EQ(DMod()->GetSzamlazas()->CalcSzamlaVegosszeg(key, serial, true), 0);
        return serial;
    }

    // The printed number of a stored invoice.
    std::string Number(int32_t kod, int32_t serial) {
        dbw::Long3 k{DBWSzamla::kSzamla, kod, serial};
        szamlafej_rec h{};
        EXPECT_EQ(Szamla()->findRead(dbrec::szamla::K_SZAMLAFEJ_AZON, &k, &h), 0);
        return std::string(h.szamlaszam, strnlen(h.szamlaszam, sizeof h.szamlaszam));
    }

    // Another user's session on the same data root with this company's invoice database open.
    struct OtherUser {
        DKYSession session;
        RDMDb* szamla = nullptr;
        ~OtherUser() {
            session.closeAll();
            while (session.isOpen()) session.close();
        }
    };
    std::unique_ptr<OtherUser> AnotherUser() {
        auto o = std::make_unique<OtherUser>();
        o->session.setup(root, "", "INTERNAL");
        o->session.busyRetryPauseMs = 1;
        EXPECT_TRUE(o->session.open());
        EXPECT_NE(o->session.openModuleDb(0, 0), nullptr);
        EXPECT_TRUE(o->session.loadCatalogue());
        o->szamla = o->session.openModuleDb(6, DMod()->moduleCompanies[6]);
        EXPECT_NE(o->szamla, nullptr);
        return o;
    }

    // The schema copied into the tests' data; "" when the file validates, else xmllint's words.
    static std::string Validate(const std::string& file) {
        const std::string schema = std::string(TERVIX_SOURCE_DIR) + "/tests/tervix/modules/szamla/data/szamla-2013.xsd";
        const std::string log = file + ".xmllint";
        const std::string cmd = "xmllint --noout --schema '" + schema + "' '" + file + "' > '" + log + "' 2>&1";
        const int rc = std::system(cmd.c_str());
        std::string out;
        sys::ReadFileBytes(AnsiString(log.c_str()), out);
        std::remove(log.c_str());
        return rc == 0 ? std::string() : out.empty() ? "xmllint failed" : out;
    }

    static std::string ReadAll(const std::string& file) {
        std::string bytes;
        sys::ReadFileBytes(AnsiString(file.c_str()), bytes);
        return bytes;
    }
};

}  // namespace szamlatest
