#include "tervix/services/QzKeszletezes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/sys/datetime.h"
#include "platform/sys/literal.h"
#include "platform/sys/rounding.h"
#include "tervix/db/datasets/anyag/anyagbizcds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/db/engine/opguard.h"
#include "tervix/db/records/param.h"
#include "tervix/db/records/partner.h"
#include "tervix/db/records/szamla.h"
#include "tervix/services/DBWBiltosys.h"
#include "tervix/services/DBWParam.h"
#include "tervix/services/DBWPartner.h"
#include "tervix/services/TetelOsszesito.h"
#include "tervix/services/dbwframe.h"
#include "tervix/services/dbwkeys.h"
#include "tervix/services/dbwwalk.h"
#include "tervix/services/qzstores.h"

namespace {

using dbw::kMaxLong;

using AnyagfejStore = CDSRecStore<anyagfej_rec, dbrec::anyag::ANYAGFEJ>;
using AnyaglabStore = CDSRecStore<anyaglab_rec, dbrec::anyag::ANYAGLAB>;

// The header's current row for a build: the last row, or a new one when there is none.
void EditCurrent(TDataSet* ds) {
    if (ds->State() != dsBrowse) return;
    if (ds->RecordCount() == 0) ds->Append();
    else ds->Edit();
}

bool Empty(const char* text) { return !text || !text[0]; }

// The text of a char[n] member up to its terminator.
template <size_t N>
std::string MemberText(const char (&m)[N]) {
    return std::string(m, strnlen(m, N));
}

// The two parts of an {invoice, document} link lock frame: the first database's guard
// released when the second is refused.
struct TwoDbLocks {
    std::optional<OperationGuard> first, second;
};

}  // namespace

QzKeszletezes::QzKeszletezes(DKYSession* session, int kontextus)
    : arazottMozgasnemek_{2, 5, 7, 9},
      session_(session),
      kontextus_(kontextus),
      anyag_(new DBWAnyag(session)),
      biltosys_(new DBWBiltosys(session)),
      param_(new DBWParam(session)),
      szamla_(new DBWSzamla(session)),
      partner_(new DBWPartner(session)) {}

QzKeszletezes::~QzKeszletezes() {
    delete anyag_;
    delete biltosys_;
    delete param_;
    delete szamla_;
    delete partner_;
}

bool QzKeszletezes::IsArazott(int32_t mozgasnem) const {
    return std::find(arazottMozgasnemek_.begin(), arazottMozgasnemek_.end(), mozgasnem) != arazottMozgasnemek_.end();
}

// ---- builds ----

int QzKeszletezes::KeszitKonyveles(int kind, KeszletezesParams& p) {
    if (p.fej && p.fej->RecordCount() > 0 && p.fej->ervenytelenitve->AsBoolean()) return kErvenytelenitett;
    switch (kind) {
        case kMasolat: return MasolKonyveles(p);
        case kStorno: return StornoKonyveles(p);
        case kSzamlabol:
        case kSzallitolevelbol: return KonyvelesSzamlabolEpit(p);
        case kSemmi: return 0;
        default: return 1;
    }
}

int QzKeszletezes::MasolKonyveles(KeszletezesParams& p) { return masol(p, false); }
int QzKeszletezes::StornoKonyveles(KeszletezesParams& p) { return masol(p, true); }

int QzKeszletezes::masol(KeszletezesParams& p, bool storno) {
    LocalCikknevCds names;
    CikknevCDSStore nameStore(names.get());
    AnyagfejStore headerStore(p.fej);
    AnyaglabStore lineStore(p.tetelek);
    AnyagfejKulcs key = p.forras;
    if (anyag_->ReadRaktariKonyveles(&headerStore, &lineStore, &nameStore, key, 0) != 0) return 1;
    TDBWAnyaglabCDS* l = p.tetelek;
    if (storno) {
        for (l->First(); !l->Eof(); l->Next()) {
            l->Edit();
            l->mozgas->SetAsFloat(-l->mozgas->AsFloat());
            l->Post();
        }
    }
    const TetelOsszesito sum = RecalcDokumentum(l, p.tizedesek);
    if (p.osszegMezo) {
        TDataSet* owner = p.osszegMezo->DataSet();
        if (owner) EditCurrent(owner);
        p.osszegMezo->SetAsFloat(sum.eladasertek);
        if (owner) owner->Post();
    }
    TDBWAnyagfejCDS* h = p.fej;
    EditCurrent(h);
    h->raktarkod->SetAsInteger(p.celRaktar);
    h->tetelszam->SetAsInteger(p.celTetelszam);
    h->ertek->SetAsFloat(sum.mozgasertek);
    h->szallitoszam->Clear();
    h->bizjelleg->SetAsInteger(0);
    h->bizallomany->SetAsInteger(0);
    h->biztetelszam->SetAsInteger(0);
    if (storno) {
        h->ervenytelenito->SetAsBoolean(true);
        h->parositasraktar->SetAsInteger(p.forras.raktarkod);
        h->parositastetel->SetAsInteger(p.forras.tetelszam);
        h->szoveg->SetAsString(AnsiString::Format("R%d-%d érvénytelenítése"_cp, p.forras.raktarkod,
                                                  p.forras.tetelszam));
    }
    h->Post();
    IntegerFieldsAssignOperator target(p.celRaktar, p.celTetelszam);
    ApplyToAllRows(l->raktarkod, l->tetelszam, target);
    UpdateMegysegNevek(l, names.get(), nullptr);
    return 0;
}

int QzKeszletezes::KonyvelesSzamlabolEpit(KeszletezesParams& p) {
    const SzamlaKulcs k =
        p.szallitolevel.allomanykod != 0 && p.szallitolevel.tetelszam != 0 ? p.szallitolevel : p.szamla;

    // the pad must exist
    TypedSingleRecStore<szamlaallomany_rec, dbrec::szamla::SZAMLAALLOMANY> pad;
    if (szamla_->ReadSzamlaallomany(pad, k.allomanyjelleg, k.allomanykod, true) != 0) return 1;

    szamlafej_rec inv{};
    TypedSingleRecStore<szamlafej_rec, dbrec::szamla::SZAMLAFEJ> fej(&inv);
    RecordListStore<szamlatetel_rec> tetelek(dbrec::szamla::SZAMLATETEL);
    RecordListStore<szlaanyagkontir_rec> kontir(dbrec::szamla::SZLAANYAGKONTIR);
    if (szamla_->ReadSzamla(&fej, &tetelek, nullptr, nullptr, nullptr, nullptr, &kontir, k, 0) != 0) return 1;

    const TDateTime today = ::Date();
    TDBWAnyagfejCDS* h = p.fej;
    EditCurrent(h);
    h->tetelszam->SetAsInteger(p.celTetelszam);
    h->mozgasnem->SetAsInteger(3);
    h->mozgastipus->SetAsInteger(1);
    h->beki->SetAsInteger(255);
    h->bizonylatszam->SetAsString(MemberText(inv.szamlaszam).c_str());
    h->datum->SetAsDateTime(today);
    const std::string vevo = MemberText(inv.vevokod);
    h->szoveg->SetAsString(vevo.empty() ? AnsiString("Eladás"_cp)
                                        : AnsiString::Format("Eladás (%s)"_cp, vevo.c_str()));
    h->konyvmod->SetAsInteger(1);
    h->partner1->SetAsString(vevo.c_str());
    h->partner2->SetAsString(vevo.c_str());
    h->bizjelleg->SetAsInteger(inv.allomanyjelleg);
    h->bizallomany->SetAsInteger(inv.allomanykod);
    h->biztetelszam->SetAsInteger(inv.tetelszam);
    h->szallitoszam->SetAsString(MemberText(inv.szamlaszam).c_str());
    h->Post();

    // The document's warehouse is the first one the lines name; only lines of that warehouse,
    // when it is the target, with an item code are taken: a line of another warehouse or a
    // line without an item (a service or a text line) does not leave this warehouse's stock.
    int32_t w = 0;
    for (const auto& t : tetelek.rows)
        if (t.raktarkod != 0) {
            w = t.raktarkod;
            break;
        }
    int result = 0;
    int sorszam = 0;
    std::map<std::string, double> nyilvar;  // book price by item code, read once
    LocalCikknevCds names;
    CikknevCDSStore nameStore(names.get());
    const int32_t datum = sys::DateToLong(today);
    TDBWAnyaglabCDS* l = p.tetelek;
    for (const auto& t : tetelek.rows) {
        if (t.raktarkod == 0 || t.raktarkod != w || w != p.celRaktar || Empty(t.arukod)) continue;
        const std::string code = MemberText(t.arukod);
        auto it = nyilvar.find(code);
        if (it == nyilvar.end()) {
            raktartorzs_rec stockRec{};
            TypedSingleRecStore<raktartorzs_rec, dbrec::anyag::RAKTARTORZS> stock(&stockRec);
            const int s = anyag_->ReadRaktartorzs(code.c_str(), w, &stock, nullptr, true);
            if (s != 0 && s != dbw::kNotFound) return 1;
            it = nyilvar.emplace(code, s == 0 ? stockRec.nyilvar : 0.0).first;
            cikknev_rec n{};
            dbw::CopyMemberText(n.cikkszam, code.c_str());
            nameStore.receive(&n, 0);
        }
        l->Append();
        l->raktarkod->SetAsInteger(w);
        l->tetelszam->SetAsInteger(h->tetelszam->AsInteger());
        l->tetelsorszam->SetAsInteger(++sorszam);
        l->datum->SetAsInteger(datum);
        l->cikkszam->SetAsString(code.c_str());
        l->mozgas->SetAsFloat(t.mennyiseg);
        l->mozgasiar->SetAsFloat(it->second);
        l->eladasiar->SetAsFloat(t.kialar);
        if (kontir.rows.size() == 1) {
            const szlaanyagkontir_rec& r = kontir.rows.front();
            if (!Empty(r.arugyujto1)) l->gyujtokod1->SetAsString(MemberText(r.arugyujto1).c_str());
            if (!Empty(r.arugyujto2)) l->gyujtokod2->SetAsString(MemberText(r.arugyujto2).c_str());
            if (!Empty(r.anyagtetelszam)) result = kMarKonyvelt;
        }
        l->Post();
    }
    const TetelOsszesito sum = RecalcDokumentum(l, p.tizedesek);
    EditCurrent(h);
    h->raktarkod->SetAsInteger(w);
    h->ertek->SetAsFloat(sum.mozgasertek);
    h->Post();
    if (p.osszegMezo) {
        TDataSet* owner = p.osszegMezo->DataSet();
        if (owner) EditCurrent(owner);
        p.osszegMezo->SetAsFloat(sum.eladasertek);
        if (owner) owner->Post();
    }
    if (names->RecordCount() > 0 && anyag_->ReadCikknevek(nameStore, true) == 0)
        UpdateMegysegNevek(l, names.get(), nullptr);
    return sorszam == 0 ? kNincsTetel : result;
}

// ---- posting and links ----

int QzKeszletezes::konyvelesSzamlabol(const SzamlaKulcs& elso, int32_t utolso, AnyagfejKulcs& bizonylat,
                                      int checkMode) {
    RDMDb* d = szamla_->GetSzamlaDb();
    int32_t sorozat = bizonylat.raktarkod;
    if (sorozat == 0) {
        szamlaallomany_rec pad{};
        dbw::Long2 pk{elso.allomanyjelleg, elso.allomanykod};
        const int s = d->findRead(dbrec::szamla::K_SZAMLAALLOMANY_AZON, &pk, &pad);
        if (s != 0) return s;
        sorozat = pad.raktarkod;
    }
    bizonylat = {sorozat, 0};
    if (sorozat == 0) return 0;

    const int kind = elso.allomanyjelleg == DBWSzamla::kSzallitolevel ? kSzallitolevelbol : kSzamlabol;
    dbw::Long3 at{elso.allomanyjelleg, elso.allomanykod, elso.tetelszam}, got{};
    int status = dbw::FindOrNext(*d, dbrec::szamla::K_SZAMLAFEJ_AZON, &at, &got);
    while (status == 0 && got.a == elso.allomanyjelleg && got.b == elso.allomanykod && got.c <= utolso) {
        LocalCds<TDBWAnyagfejCDS> fej;
        LocalCds<TDBWAnyaglabCDS> tetelek;
        KeszletezesParams p;
        p.Init();
        p.celRaktar = sorozat;
        p.fej = fej.get();
        p.tetelek = tetelek.get();
        const SzamlaKulcs kulcs{got.a, got.b, got.c};
        (kind == kSzallitolevelbol ? p.szallitolevel : p.szamla) = kulcs;
        const int built = KeszitKonyveles(kind, p);
        if (built == kNincsTetel) break;  // nothing to post for this warehouse
        if (built != 0) {
            status = dbw::kRefused;
            break;
        }
        AnyagfejStore hs(fej.get());
        AnyaglabStore ls(tetelek.get());
        bizonylat = {sorozat, 0};
        status = anyag_->InsertRaktariKonyveles(hs, ls, bizonylat, nullptr, true, checkMode, true);
        if (status != 0) break;
        status = dbw::NextAfter(*d, dbrec::szamla::K_SZAMLAFEJ_AZON, &got, &got);
    }
    return status == dbw::kNotFound ? 0 : status;
}

int QzKeszletezes::KonyvelesSzamlabol(const SzamlaKulcs& elso, int32_t utolso, AnyagfejKulcs& bizonylat,
                                      int checkMode, bool flag) {
    RDMDb* d = szamla_->GetSzamlaDb();
    if (!d || !anyag_->GetAnyagDb()) return dbw::kNoDb;
    try {
        OperationGuard g(d);
        if (flag) {
            const int s = dbw::BeginLocked(g, "KonyvelesSzamlabol", {dbrec::szamla::SZAMLAFEJ},
                                           {dbrec::szamla::SZAMLAALLOMANY});
            if (s != 0) return s;
        }
        return g.finish(konyvelesSzamlabol(elso, utolso, bizonylat, checkMode));
    } catch (const RDMEngineError& e) {
        return e.status;
    }
}

int QzKeszletezes::InsertRaktariKonyveles(RecStore& fej, RecStore& tetelek, AnyagfejKulcs& bizonylat,
                                          const AnyagfejKulcs* stornozott, int checkMode, bool flag) {
    RDMDb* d = anyag_->GetAnyagDb();
    if (!d) return dbw::kNoDb;
    try {
        OperationGuard g(d);
        std::optional<OperationGuard> paramLock;
        if (flag) {
            using namespace dbrec::anyag;
            const int s = dbw::BeginLocked(g, "InsertRaktariKonyveles", {ANYAGFEJ, ANYAGLAB, HALMOZAS, RAKTARTORZS},
                                           {RAKTAR}, paramLock, anyag_->GetParamDb(), {dbrec::param::STR50PARAM});
            if (s != 0) return s;
        }
        int status = anyag_->InsertRaktariKonyveles(fej, tetelek, bizonylat, stornozott, true, checkMode, false);
        if (status == 0 && fej.first()) {
            anyagfej_rec h{};
            if (!fej.fillRecord(&h, 0)) {
                status = dbw::kNoRow;
            } else if (h.rogzitette != 0 && h.rogzitesdatum != 0 && h.rogzitesido != 0) {
                // the header's invoice link: that invoice gets the document's reference
                const SzamlaKulcs inv{h.rogzitette, h.rogzitesdatum, h.rogzitesido};
                status = szamla_->WriteAnyagkontir(inv, bizonylat.raktarkod, bizonylat.tetelszam, true, true);
            }
        }
        paramLock.reset();
        return g.finish(status);
    } catch (const RDMEngineError& e) {
        return e.status;
    }
}

int QzKeszletezes::WriteSzamlaKapcsolat(const SzamlaKulcs& szamla, const AnyagfejKulcs& bizonylat, bool overwrite,
                                        bool flag) {
    RDMDb* a = anyag_->GetAnyagDb();
    RDMDb* sz = szamla_->GetSzamlaDb();
    if (!a || !sz) return dbw::kNoDb;
    try {
        OperationGuard g(a);
        std::optional<OperationGuard> szLock;
        if (flag) {
            const int s = dbw::BeginLocked(g, "WriteSzamlaKapcsolat", {dbrec::anyag::ANYAGFEJ}, {}, szLock, sz,
                                           {dbrec::szamla::SZAMLAFEJ});
            if (s != 0) return s;
        }
        auto work = [&]() {
            szamlafej_rec inv{};
            dbw::Long3 ik{szamla.allomanyjelleg, szamla.allomanykod, szamla.tetelszam};
            int s = sz->findRead(dbrec::szamla::K_SZAMLAFEJ_AZON, &ik, &inv);
            if (s != 0) return s;
            anyagfej_rec h{};
            dbw::Long2 dk{bizonylat.raktarkod, bizonylat.tetelszam};
            s = a->findRead(dbrec::anyag::K_ANYAGFEJ_AZON, &dk, &h);
            if (s != 0) return s;
            const bool linked = h.rogzitette != 0 || h.rogzitesdatum != 0 || h.rogzitesido != 0;
            if (linked && !overwrite) return 0;
            dbw::CopyMemberText(h.szallitoszam, MemberText(inv.szamlaszam).c_str());
            h.rogzitette = szamla.allomanyjelleg;
            h.rogzitesdatum = szamla.allomanykod;
            h.rogzitesido = szamla.tetelszam;
            return a->recWrite(&h);
        };
        const int status = work();
        szLock.reset();
        return g.finish(status);
    } catch (const RDMEngineError& e) {
        return e.status;
    }
}
