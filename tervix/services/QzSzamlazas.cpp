#include "tervix/services/QzSzamlazas.h"

#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/sys/literal.h"
#include "platform/sys/rounding.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/db/datasets/szamla/szamlafejcds.h"
#include "tervix/db/datasets/szamla/szamlaszamitas.h"
#include "tervix/db/datasets/szamla/szamlatetelcds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/db/engine/opguard.h"
#include "tervix/db/records/param.h"
#include "tervix/db/records/szamla.h"
#include "tervix/services/DBWAnyag.h"
#include "tervix/services/DBWBiltosys.h"
#include "tervix/services/DBWParam.h"
#include "tervix/services/DBWPartner.h"
#include "tervix/services/DBWPenzugy.h"
#include "tervix/services/QzKeszletezes.h"
#include "tervix/services/dbwframe.h"
#include "tervix/services/dbwkeys.h"
#include "tervix/services/dbwwalk.h"
#include "tervix/services/qzstores.h"

namespace {

using namespace dbrec::szamla;

constexpr double kNincsAfa = 0.01;  // rates up to this carry no VAT
constexpr int kAkkKulcs = -2;       // the special key "ÁFA körön kívüli"

#pragma pack(push, 1)
struct Long4 {
    int32_t a, b, c, d;
};
#pragma pack(pop)

bool SamePad(const dbw::Long3& k, const SzamlaKulcs& p) { return k.a == p.allomanyjelleg && k.b == p.allomanykod; }

}  // namespace

QzSzamlazas::QzSzamlazas(DKYSession* session, int kontextus) : session_(session), kontextus_(kontextus) {
    biltosys_ = new DBWBiltosys(session);
    param_ = new DBWParam(session);
    szamla_ = new DBWSzamla(session);
    anyag_ = new DBWAnyag(session);
    partner_ = new DBWPartner(session);
    penzugy_ = new DBWPenzugy(session);
}

QzSzamlazas::~QzSzamlazas() {
    delete biltosys_;
    delete param_;
    delete szamla_;
    delete anyag_;
    delete partner_;
    delete penzugy_;
}

// ---- amounts and totals ----

void QzSzamlazas::RecalcTetelek(TDBWSzamlatetelCDS* tetelek, const TetelSzamitas& szamitas) {
    for (tetelek->First(); !tetelek->Eof(); tetelek->Next()) szamitas.calcTetel(tetelek);
}

void QzSzamlazas::SzamlaSzamitas(TDBWSzamlafejCDS* fej, TDBWSzamlatetelCDS* tetelek,
                                 const SzamlatombKerekites& k, const SzamlatombDeviza& dev) {
    const double rate = fej->arfolyam->AsFloat();
    const int unit = dev.valtasiegyseg;
    const unsigned char f = dev.devizas ? 1 : 0;
    RecalcTetelek(tetelek, TetelSzamitas(f, rate, unit, k.adoalap, k.afa, k.adoalap, k.afa));
    // The totals' VAT is summed per line with the VAT decimals the lines were computed with,
    // as the stored recomputation does, so a filled and a recomputed invoice agree.
    SzamlaOsszesito(f, rate, unit, k.adoalap, k.afa, k.vegosszeg).calc(tetelek, fej);
}

int QzSzamlazas::CalcSzamlaVegosszeg(const SzamlaKulcs& elso, int32_t utolso, bool flag) {
    RDMDb* d = szamla_->GetSzamlaDb();
    if (!d) return dbw::kNoDb;
    try {
        OperationGuard g(d);
        std::optional<OperationGuard> paramLock;
        if (flag) {
            const int s = dbw::BeginLocked(g, "CalcSzamlaVegosszeg", {SZAMLAALLOMANY, SZAMLAFEJ, SZAMLATETEL}, {},
                                           paramLock, param_->GetParamDb(), {dbrec::param::STR50PARAM});
            if (s != 0) return s;
        }
        auto work = [&]() -> int {
            int p11 = 0, p12 = 0;
            param_->GetParamInt(p11, 6, 11, false);
            int s = param_->GetParamInt(p12, 6, 12, false);
            if (s != 0) return s;
            szamlaallomany_rec pad{};
            dbw::Long2 pk{elso.allomanyjelleg, elso.allomanykod};
            s = d->findRead(K_SZAMLAALLOMANY_AZON, &pk, &pad);
            if (s != 0) return s;
            const bool devizas = (pad.azonnalnyomtat & 1) != 0;
            const int alap = devizas ? p12 : p11;
            const int dn = (pad.kerekertek & 1) ? 0 : alap;
            const int dv = (pad.kerekertek & 2) ? 0 : alap;
            const int dt = (pad.kerekertek & 4) ? 0 : alap;
            const int32_t last = utolso == 0 ? dbw::kMaxLong : utolso;
            LocalCds<TDBWSzamlatetelCDS> lines;
            CDSRecStore<szamlatetel_rec, SZAMLATETEL> lineStore(lines.get());
            dbw::Long3 at{elso.allomanyjelleg, elso.allomanykod, elso.tetelszam}, got{};
            s = dbw::FindOrNext(*d, K_SZAMLAFEJ_AZON, &at, &got);
            while (s == 0 && SamePad(got, elso) && got.c <= last) {
                szamlafej_rec h{};
                DB_ADDR addr = 0;
                s = d->recRead(&h);
                if (s == 0) s = d->crGet(&addr);
                if (s != 0) return s;
                lines->EmptyDataSet();
                Long4 lo{got.a, got.b, got.c, 1}, line{};
                s = dbw::FindOrNext(*d, K_SZAMLATETEL_AZON, &lo, &line);
                while (s == 0 && line.a == got.a && line.b == got.b && line.c == got.c) {
                    szamlatetel_rec t{};
                    s = d->recRead(&t);
                    if (s != 0) return s;
                    lineStore.receive(&t, 0);
                    s = dbw::NextAfter(*d, K_SZAMLATETEL_AZON, &line, &line);
                }
                if (s != 0 && s != dbw::kNotFound) return s;
                RecalcTetelek(lines.get(), TetelSzamitas(devizas, h.arfolyam, 1, dn, dv, p12, p12));
                SzamlaOsszesito sum(devizas, h.arfolyam, 1, 0, dv, devizas ? dt : p12);
                sum.calc(lines.get(), nullptr);
                s = d->crSet(&addr);
                if (s != 0) return s;
                h.ertek = sum.brutto;
                s = d->recWrite(&h);
                if (s != 0) return s;
                s = dbw::NextAfter(*d, K_SZAMLAFEJ_AZON, &got, &got);
            }
            return s == dbw::kNotFound ? 0 : s;
        };
        const int status = work();
        paramLock.reset();
        return g.finish(status);
    } catch (const RDMEngineError& e) {
        return e.status;
    }
}

void QzSzamlazas::KerekitesSor(TDBWSzamlafejCDS*, TDBWSzamlatetelCDS* t, TField* szoveg, bool flag) {
    const AnsiString text(kKerekitesSzoveg);
    for (t->First(); !t->Eof();) {
        if (t->megnevezes->AsString() == text) t->Delete();
        else t->Next();
    }
    if (!flag) {
        t->First();
        return;
    }
    double net = 0, vat = 0;
    int32_t jelleg = 0, kod = 0, szam = 0, maxSor = 0;
    bool first = true;
    for (t->First(); !t->Eof(); t->Next()) {
        const double n = t->nettoertek->AsFloat(), rate = t->afakulcs->AsFloat();
        net += n;
        vat += rate > kNincsAfa ? sys::RoundMoney(n * rate * 0.01, 0) : 0.0;
        if (first) {
            jelleg = t->allomanyjelleg->AsInteger();
            kod = t->allomanykod->AsInteger();
            szam = t->tetelszam->AsInteger();
            first = false;
        }
        maxSor = std::max(maxSor, t->tetelsorszam->AsInteger());
    }
    const long long total = static_cast<long long>(sys::RoundMoney(net + vat, 0));
    const int r = static_cast<int>(total % 5);  // the sign of the total
    int adj = 0;
    switch (r) {
        case 1: case -4: adj = -1; break;
        case 2: case -3: adj = -2; break;
        case 3: case -2: adj = 2; break;
        case 4: case -1: adj = 1; break;
        default: break;
    }
    if (adj != 0) {
        t->Append();
        t->allomanyjelleg->SetAsInteger(jelleg);
        t->allomanykod->SetAsInteger(kod);
        t->tetelszam->SetAsInteger(szam);
        t->tetelsorszam->SetAsInteger(maxSor + 1);
        t->megnevezes->SetAsString(text);
        t->mennyiseg->SetAsFloat(1);
        t->afakulcs->SetAsFloat(kAkkKulcs);
        t->kialar->SetAsFloat(adj);
        t->nettoertek->SetAsFloat(adj);
        t->bruttoertek->SetAsFloat(adj);
        t->afakod->SetAsString("akk");
        if (szoveg) szoveg->SetAsString("AKK");
        t->Post();
    }
    t->First();
}

int QzSzamlazas::CountTetelek(TDBWSzamlatetelCDS* t) {
    AutoBookmark back(t);
    int n = 0;
    for (t->First(); !t->Eof(); t->Next())
        if (t->nettoertek->AsFloat() != 0) ++n;
    return n;
}

// ---- printing with stock posting ----

int QzSzamlazas::futas(const SzamlaKulcs& elso, int32_t utolso, int mode, int checkMode, int32_t raktar,
                       int* szamlalo) {
    RDMDb* d = szamla_->GetSzamlaDb();
    QzKeszletezes keszlet(session_, kontextus_);
    dbw::Long3 at{elso.allomanyjelleg, elso.allomanykod, elso.tetelszam}, got{};
    int s = dbw::FindOrNext(*d, K_SZAMLAFEJ_AZON, &at, &got);
    while (s == 0 && SamePad(got, elso) && got.c <= utolso) {
        const SzamlaKulcs kulcs{got.a, got.b, got.c};
        bool post = mode != kNemKonyvel;
        if (mode == kCsakUjat) {
            szlaanyagkontir_rec link{};
            TypedSingleRecStore<szlaanyagkontir_rec, SZLAANYAGKONTIR> store(&link);
            s = szamla_->ReadAnyagkontir(store, kulcs, false);
            if (s == 0 && link.anyagtetelszam[0] != 0) post = false;
            else if (s != 0 && s != dbw::kNotFound) break;
            s = 0;
        }
        if (post) {
            // A new key for every invoice: only a document posted for this invoice becomes its
            // reference, never the previous invoice's.
            AnyagfejKulcs bizonylat{raktar, 0};
            s = keszlet.KonyvelesSzamlabol(kulcs, kulcs.tetelszam, bizonylat, checkMode, true);
            if (s == 0 && bizonylat.tetelszam != 0)
                s = szamla_->WriteAnyagkontir(kulcs, bizonylat.raktarkod, bizonylat.tetelszam, true, false);
            if (s != 0) break;
        }
        // The print mark goes with the invoice's own posting, so a run that stops half-way never
        // leaves one of them without the other.
        if (szamlalo) {
            s = szamla_->SzamlaNyomtatva(kulcs, kulcs.tetelszam, false, *szamlalo, true);
            if (s != 0) break;
        }
        s = dbw::NextAfter(*d, K_SZAMLAFEJ_AZON, &got, &got);
    }
    return s == dbw::kNotFound ? 0 : s;
}

int QzSzamlazas::konyvelesFrame(const SzamlaKulcs& elso, int32_t utolso, int mode, int checkMode, int32_t raktar,
                                int* szamlalo, bool flag) {
    RDMDb* d = szamla_->GetSzamlaDb();
    if (!d) return dbw::kNoDb;
    try {
        OperationGuard g(d);
        if (flag) {
            const int s = dbw::BeginLocked(g, "NyomtatasRKonyveles", {SZAMLAFEJ, SZLAANYAGKONTIR}, {SZAMLAALLOMANY});
            if (s != 0) return s;
        }
        return g.finish(futas(elso, utolso, mode, checkMode, raktar, szamlalo));
    } catch (const RDMEngineError& e) {
        return e.status;
    }
}

int QzSzamlazas::NyomtatasRKonyveles(const SzamlaKulcs& elso, int32_t utolso, int mode, int checkMode,
                                     int32_t raktar, bool flag) {
    return konyvelesFrame(elso, utolso, mode, checkMode, raktar, nullptr, flag);
}

int QzSzamlazas::NyomtatSzamla(const SzamlaKulcs& elso, int32_t utolso, int& szamlalo, int mode, int checkMode,
                               int32_t raktar, bool flag) {
    RDMDb* d = szamla_->GetSzamlaDb();
    if (!d) return dbw::kNoDb;
    try {
        OperationGuard g(d);
        if (flag && !g.beginTrans("NyomtatSzamla")) return dbw::kNoTrans;
        const int status = konyvelesFrame(elso, utolso, mode, checkMode, raktar, &szamlalo, flag);
        if (!flag) return status;
        return g.finish(status);
    } catch (const RDMEngineError& e) {
        return e.status;
    }
}

// ---- editing support ----

bool QzSzamlazas::ParseKonyvelesRef(const char* text, int32_t& sorozat, int32_t& szam) {
    if (!text) return false;
    int a = 0, b = 0;
    if (text[0] == 'R') {
        if (std::sscanf(text, "R%d-%d", &a, &b) != 2) return false;
    } else if (text[0] == '(') {
        if (std::sscanf(text, "(R%d-%d)", &a, &b) != 2) return false;
    } else {
        return false;
    }
    sorozat = a;
    szam = b;
    return true;
}
