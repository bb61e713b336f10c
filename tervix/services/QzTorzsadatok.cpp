/*
 * Reads and writes master data that is spread over several databases: collection codes with their
 * partner records, VAT rates, an item with its stock and price, price forms with the rules of an
 * item group, and the bulk change or deletion of items. Rows come in through fillRecord of a
 * RecStore and go out through receive. Writers that span two databases lock param first and the
 * other one second, an order new code has to keep. In the bulk run SelectArutorzs feeds items to
 * TermekkarbantartasMuvelet, which changes or deletes them and keeps the error and the counts for
 * Termekkarbantartas to read afterwards.
 */
#include "tervix/services/QzTorzsadatok.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>

#include "platform/sys/ansistring.h"
#include "platform/sys/literal.h"
#include "platform/sys/rounding.h"
#include "tervix/db/datasets/anyag/cikkarformacds.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/param/arformacds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/datasets/szamla/afakulcscds.h"
#include "tervix/db/engine/dbwriters.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/db/engine/opguard.h"
#include "tervix/db/engine/recselector.h"
#include "tervix/db/records/anyag.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/db/records/param.h"
#include "tervix/db/records/partner.h"
#include "tervix/services/DBWAnyag.h"
#include "tervix/services/DBWBiltosys.h"
#include "tervix/services/DBWParam.h"
#include "tervix/services/DBWPartner.h"
#include "tervix/services/dbwframe.h"
#include "tervix/services/anyagkeys.h"
#include "tervix/services/dbwkeys.h"
#include "tervix/services/servicedb.h"

namespace {

using dbrec::param::GYUJTOKOD;
using dbrec::param::K_GYUJTOKOD_GYUJTOKOD;
using dbrec::partner::K_PARTNER_PARTNERKOD;
using dbrec::partner::K_PARTNER_PARTNERNEV;
using dbrec::partner::PARTNER;

const dbw::CodeListEntry kFizetesiModFajtak[] = {
    {0, "Átutalás"_cp}, {1, "Készpénzes"_cp}, {2, "Bankkártyás"_cp}, {3, "Utánvét"_cp}, {-1, ""},
};

// A VAT key known by a text code instead of a percentage. Its ertek is 0 or negative, so it cannot
// collide with a percentage row, whose ertek is the rate times 100 and above 0.
struct KulonlegesKulcs {
    const char* kod;
    const char* afaprint;
    const char* nev;
    int32_t ertek;
};
const KulonlegesKulcs kKulonlegesKulcsok[] = {
    {"0", "0", "0%-os ÁFA"_cp, 0},          {"tam", "TAM", "Tárgyi adómentes"_cp, -100},
    {"akk", "AKK", "ÁFA körön kívüli"_cp, -200}, {"aam", "AAM", "Alanyi adómentes"_cp, -300},
    {"fa", "FA", "Fordított adózású"_cp, -400},  {"am", "MAA", "Mentes az adó alól"_cp, -500},
    {"csm", "CSM", "Csoportos ÁFA mentes"_cp, -600},
};

// A partner record of a collection code: code and name, the rest as every new partner.
partner_rec MirrorPartner(const gyujtokod_rec& g) {
    // The record starts uninitialised, so the new-partner defaults have to go in first and the
    // code and name of the collection code on top of them.
    partner_rec p;
    DBWPartner::NewPartnerRecord(p);
    dbw::CopyMemberText(p.partnerkod, g.gyujtokod);
    dbw::CopyMemberText(p.partnernev, g.gyujtonev);
    return p;
}

// The name key is stored by a call of its own, after fillNew has made the new partner the current
// record. Without that step the partner would have no entry under its name key.
int CreatePartner(RDMDb& pd, const partner_rec& p) {
    int s = pd.fillNew(PARTNER, &p);
    if (s == 0) s = pd.keyStore(K_PARTNER_PARTNERNEV);
    return s;
}

// A writer over the param and (unless null) partner databases: with the flag the named
// transaction and write locks on 10002, then 10012; refused: 5 with the transaction aborted.
template <class Work>
int TwoDbWrite(RDMDb* pm, RDMDb* pt, bool flag, const char* name, Work work) {
    // The second guard is optional because the partner database takes part only with the flag and
    // a non-null pt. DeleteGyujtokod passes null and so locks just the param side here.
    try {
        OperationGuard gParam(pm);
        std::optional<OperationGuard> gPartner;
        // Without the flag nothing is begun or locked here: the work runs under whatever
        // transaction and locks the caller already holds.
        if (flag) {
            if (!gParam.beginTrans(name)) return dbw::kNoTrans;
            gParam.request().add('w', GYUJTOKOD);
            bool ok = gParam.lock();
            if (ok && pt) {
                gPartner.emplace(pt);
                gPartner->request().add('w', PARTNER);
                ok = gPartner->lock();
            }
            if (!ok) {
                if (gPartner) gPartner->unlock();
                gParam.unlock();
                gParam.endTrans(true);
                return dbw::kLockRefused;
            }
        }
        // The status of the work goes into finish, which closes the param guard and gives the
        // result returned. The partner locks are released before that.
        int status = work();
        if (gPartner) gPartner->unlock();
        return gParam.finish(status);
    } catch (const RDMEngineError& e) {
        return e.status;
    }
}

// A price-form writer: its own transaction of the name, write locks on the price forms (param
// 10005), then on the rules (anyag 10008); refused: 5 with the transaction aborted. A non-zero
// result of the work aborts everything it wrote.
template <class Work>
int PriceFormWrite(RDMDb* pm, RDMDb* an, const char* name, Work work) {
    // Both databases are checked before the transaction is begun. The lock on the rules is taken
    // inside the work of dbw::Write, so a refusal there comes back as its non-zero result and the
    // transaction is aborted.
    if (!pm || !an) return dbw::kNoDb;
    return dbw::Write(pm, true, name, {dbrec::param::ARFORMA}, {}, [&](RDMDb&) {
        OperationGuard gAnyag(an);
        gAnyag.request().add('w', dbrec::anyag::CIKKARFORMA);
        if (!gAnyag.lock()) return dbw::kLockRefused;
        int status = work();
        gAnyag.unlock();
        return status;
    });
}

// The digest of a price form, which the save of a rule of it rewrites.
MemberDigest ArformaDigest(int32_t arformakod) {
    // The tag is made of the record type and the code alone; callers add the record's bytes.
    // Reading, checking and writing all have to start from this function, or the digest kept at
    // reading would not be found under the same tag at the save.
    return MemberDigest(dbrec::param::ARFORMA, &arformakod, sizeof arformakod);
}

// The texts are rounded to a whole percent while ertek and kulcs are stored as given: 27 gives kod
// "27", afaprint and nev "27%", and the caller passes 2700 as ertek. The record is cleared first,
// as one record is reused for row after row.
void RateRow(afakulcs_rec& r, int32_t id, int32_t ertek, double kulcs) {
    std::memset(&r, 0, sizeof r);
    r.id = id;
    r.ertek = ertek;
    r.kulcs = kulcs;
    std::snprintf(r.kod, sizeof r.kod, "%.0lf", kulcs);
    std::snprintf(r.afaprint, sizeof r.afaprint, "%.0lf%%", kulcs);
    std::snprintf(r.nev, sizeof r.nev, "%.0lf%%", kulcs);
}

}  // namespace

QzTorzsadatok::QzTorzsadatok(DKYSession* session, int kontextus)
    : session_(session), kontextus_(kontextus), biltosys_(std::make_unique<DBWBiltosys>(session)),
      param_(std::make_unique<DBWParam>(session)), partner_(std::make_unique<DBWPartner>(session)),
      anyag_(std::make_unique<DBWAnyag>(session)) {}

QzTorzsadatok::~QzTorzsadatok() = default;

// All four services are attached before the results are combined. Joining the calls with && would
// skip the later ones as soon as one failed.
bool QzTorzsadatok::AttachSession() {
    bool a = biltosys_->AttachSession();
    bool b = param_->AttachSession();
    bool c = partner_->AttachSession();
    bool d = anyag_->AttachSession();
    return a && b && c && d;
}

// Stores every row of the source as a collection code, and a partner for those of the partner
// type. The loop ends at the first non-zero status, which covers the codes and partners of the
// whole run; an empty source gives 0.
int QzTorzsadatok::CreateGyujtokod(RecStore& source, bool flag, RDMDb* paramDb, RDMDb* partnerDb) {
    RDMDb* pm = dbw::CallDb(paramDb, GetServiceDb(param_.get()));
    RDMDb* pt = dbw::CallDb(partnerDb, GetServiceDb(partner_.get()));
    if (!pm || !pt) return dbw::kNoDb;
    return TwoDbWrite(pm, pt, flag, "CreateGyujtokod", [&] {
        int status = 0;
        for (bool row = source.first(); row && status == 0; row = source.next()) {
            gyujtokod_rec g{};
            if (!source.fillRecord(&g, 0)) return dbw::kNoRow;
            status = pm->fillNew(GYUJTOKOD, &g);
            if (status == 0 && g.gyujtotipuskod == kPartnerGyujtotipus) status = CreatePartner(*pt, MirrorPartner(g));
        }
        return status;
    });
}

// Rewrites one collection code, found by the code given and not by the one in the row, and brings
// its partner's name into line. Only the current row of the source is used.
int QzTorzsadatok::UpdateGyujtokod(RecStore& source, const char* kod, bool flag, RDMDb* paramDb, RDMDb* partnerDb) {
    RDMDb* pm = dbw::CallDb(paramDb, GetServiceDb(param_.get()));
    RDMDb* pt = dbw::CallDb(partnerDb, GetServiceDb(partner_.get()));
    if (!pm || !pt) return dbw::kNoDb;
    return TwoDbWrite(pm, pt, flag, "UpdateGyujtokod", [&] {
        gyujtokod_rec g{};
        if (!source.fillRecord(&g, 0)) return dbw::kNoRow;
        auto key = dbw::MakeTextKey<7>(kod);
        gyujtokod_rec old{};
        // The old record is read for its side effect: it becomes the current record, which
        // recWrite then overwrites with the new one. Its content is not used.
        int status = pm->findRead(K_GYUJTOKOD_GYUJTOKOD, key.text, &old);
        if (status == 0) status = pm->recWrite(&g);
        if (status != 0 || g.gyujtotipuskod != kPartnerGyujtotipus) return status;
        partner_rec p{};
        status = pt->findRead(K_PARTNER_PARTNERKOD, key.text, &p);
        // A partner-type code without a partner gets one now, for instance when the code has just
        // been changed to that type.
        if (status == dbw::kNotFound) return CreatePartner(*pt, MirrorPartner(g));
        if (status != 0) return status;
        partner_rec mirror = MirrorPartner(g);
        // An unchanged name needs no write. Otherwise the name alone is replaced in the stored
        // partner, so the details entered there since its creation are kept.
        if (std::strncmp(p.partnernev, mirror.partnernev, sizeof p.partnernev) == 0) return 0;
        std::memcpy(p.partnernev, mirror.partnernev, sizeof p.partnernev);
        return pt->recWrite(&p);
    });
}

// Deletes the collection code and, for the partner type, hands the partner side to
// DeletePartnerKapcs. That call gets the flag and the caller's own partnerDb, which is why null
// goes to TwoDbWrite for the partner database.
int QzTorzsadatok::DeleteGyujtokod(const char* kod, bool flag, RDMDb* paramDb, RDMDb* partnerDb) {
    RDMDb* pm = dbw::CallDb(paramDb, GetServiceDb(param_.get()));
    RDMDb* pt = dbw::CallDb(partnerDb, GetServiceDb(partner_.get()));
    if (!pm || !pt) return dbw::kNoDb;
    return TwoDbWrite(pm, nullptr, flag, "DeleteGyujtokod", [&] {
        auto key = dbw::MakeTextKey<7>(kod);
        gyujtokod_rec g{};
        // The record is read before it is deleted because its type still decides afterwards
        // whether a partner has to go too.
        int status = pm->findRead(K_GYUJTOKOD_GYUJTOKOD, key.text, &g);
        if (status == 0) status = pm->deleteRec();
        if (status == 0 && g.gyujtotipuskod == kPartnerGyujtotipus)
            status = partner_->DeletePartnerKapcs(key.text, flag, partnerDb);
        return status;
    });
}

namespace {
// The VAT tables FillAfakulcsok's walk back from the last one reads first.
constexpr int kAfatorzsAhead = 4;
}  // namespace

// Asks for the end of the validity key that FillAfakulcsok starts from, walked backwards. It hands
// over no rows, and has to follow the key and direction of that walk if they are changed.
int QzTorzsadatok::AskAfakulcsok(RDMDb* db) {
    RDMDb* d = dbw::CallDb(db, biltosys_->GetBiltosysDb());
    if (!d) return dbw::kNoDb;
    return d->walkAhead(dbrec::biltosys::K_AFATORZS_ERVENYES, nullptr, true, kAfatorzsAhead);
}

// Hands over the rates in force on the day, then the special keys, and with mindenKulcs a "---"
// row and the rates of all other tables not listed yet. Ids run on from 1: with three positive
// rates in force they take 1 to 3, the special keys 4 to 10, the "---" row 11 and further rates 12
// onwards.
int QzTorzsadatok::FillAfakulcsok(RecStore& receiver, int32_t datum, bool mindenKulcs, RDMDb* db) {
    RDMDb* d = dbw::CallDb(db, biltosys_->GetBiltosysDb());
    if (!d) return dbw::kNoDb;
    try {
        OperationGuard g(d);
        g.request().add('r', dbrec::biltosys::AFATORZS);
        if (!g.lock()) return dbw::kNoTrans;
        using dbrec::biltosys::K_AFATORZS_ERVENYES;
        int32_t id = 1;
        std::set<int32_t> latott;
        afakulcs_rec r;
        // Turns the rates of one table into rows in the order given. ertek is the rate times 100,
        // cut to a whole number, so 27 becomes 2700. With csakUj a rate already seen is skipped,
        // which also removes repeats within the same table.
        auto rates = [&](const afatorzs_rec& a, std::initializer_list<double> order, bool csakUj) {
            for (double kulcs : order) {
                auto ertek = static_cast<int32_t>(kulcs * 100);
                if (csakUj && latott.count(ertek)) continue;
                if (mindenKulcs) latott.insert(ertek);
                // An unused or zero rate gives no row; 0% is covered by the special key "0".
                if (ertek <= 0) continue;
                RateRow(r, id++, ertek, kulcs);
                receiver.receive(&r, 0);
            }
            (void)a;
        };
        // The table in force on the day: the latest one valid from it or before, walked back to
        // from the last one (mostly the one in force), so that one read brings it with its record.
        int32_t ervenyes = 0;
        // Walks from the latest table back until one starts on or before the day. With tables
        // valid from 10, 20 and 30 and the day 25 it passes 30 and stops at 20. When no table is
        // early enough the status is non-zero and the rates in force are left out, but the special
        // keys below are still handed over.
        int status = d->keyLast(K_AFATORZS_ERVENYES);
        while (status == 0 && (status = d->keyRead(&ervenyes)) == 0 && ervenyes > datum)
            status = d->keyPrev(K_AFATORZS_ERVENYES);
        afatorzs_rec a{};
        if (status == 0) status = d->recRead(a);
        if (status == 0) rates(a, {a.afa2, a.afa1, a.afa3}, false);
        // kulcs stays 0 in these rows, so a reader has to tell them apart by kod or ertek.
        for (const KulonlegesKulcs& k : kKulonlegesKulcsok) {
            std::memset(&r, 0, sizeof r);
            r.id = id++;
            dbw::CopyMemberText(r.kod, k.kod);
            dbw::CopyMemberText(r.afaprint, k.afaprint);
            dbw::CopyMemberText(r.nev, k.nev);
            r.ertek = k.ertek;
            receiver.receive(&r, 0);
        }
        // The "---" row keeps the relation of the other percentage rows, 1000.0 times 100 being
        // 100000.
        if (mindenKulcs) {
            std::memset(&r, 0, sizeof r);
            r.id = id++;
            dbw::CopyMemberText(r.kod, "---");
            dbw::CopyMemberText(r.afaprint, "---");
            dbw::CopyMemberText(r.nev, "---");
            r.ertek = 100000;
            r.kulcs = 1000.0;
            receiver.receive(&r, 0);
            // The table in force comes up again in this pass, but its rates are in latott by now,
            // so just the rates that differ from it and from each other are added.
            for (status = d->keyFirst(K_AFATORZS_ERVENYES); status == 0; status = d->keyNext(K_AFATORZS_ERVENYES)) {
                status = d->recRead(a);
                if (status != 0) break;
                rates(a, {a.afa1, a.afa2, a.afa3}, true);
            }
        }
        g.unlock();
        return status;
    } catch (const RDMEngineError& e) {
        return e.status;
    }
}

namespace {

// The selling price of the item in the warehouse by the price form to `to`; none is no failure.
int FindPrice(RDMDb& d, RecStore* to, const char* cikkszam, int32_t raktar, int32_t arforma) {
#pragma pack(push, 1)
    // The key is compared as bytes, so it is packed to 4 + 17 + 4 = 25 bytes. With normal
    // alignment padding would follow the item code and arforma would sit at the wrong place.
    struct {
        int32_t raktar;
        char cikkszam[17];
        int32_t arforma;
    } k{raktar, {}, arforma};
#pragma pack(pop)
    auto kod = dbw::MakeTextKey<17>(cikkszam);
    std::memcpy(k.cikkszam, kod.text, sizeof k.cikkszam);
    eladasiar_rec e{};
    int status = d.keyFind(dbrec::anyag::K_ELADASIAR_AZON, &k);
    // A missing price returns 0 and hands over nothing, so the caller learns of it from the
    // receiver staying empty and not from the status.
    if (status == dbw::kNotFound) return 0;
    if (status == 0) status = d.recRead(e);
    if (status == 0 && to) to->receive(&e, 0);
    return status;
}

}  // namespace

// Reads the item, its stock record in one warehouse and its price under one set of read locks, so
// the three belong together. The item has to exist; a missing stock record or price is no failure
// and leaves that receiver untouched.
int QzTorzsadatok::ReadCikkKeszlet(RecStore* cikk, RecStore* keszlet, RecStore* ar, const char* cikkszam,
                                   int32_t raktar, int32_t arforma, RDMDb* db) {
    using namespace dbrec::anyag;
    RDMDb* d = dbw::CallDb(db, anyag_->GetAnyagDb());
    if (!d) return dbw::kNoDb;
    try {
        OperationGuard g(d);
        for (int t : {ARUTORZS, RAKTARTORZS, ELADASIAR}) g.request().add('r', t);
        if (!g.lock()) return dbw::kNoTrans;
        // Reads the current record and hands it on. With a null receiver the record is still read,
        // so a read error shows in the status either way.
        auto hand = [&](RecStore* to, auto& rec) {
            int s = d->recRead(rec);
            if (s == 0 && to) to->receive(&rec, 0);
            return s;
        };
        auto kod = dbw::MakeTextKey<17>(cikkszam);
        arutorzs_rec a{};
        int status = d->keyFind(K_ARUTORZS_CIKKSZAM, kod.text);
        if (status == 0) status = hand(cikk, a);
        if (status == 0) {
            dbw::LongTextKey<17> k{raktar, {}};
            std::memcpy(k.text, kod.text, sizeof k.text);
            raktartorzs_rec r{};
            status = d->keyFind(K_RAKTARTORZS_AZON, &k);
            // Not found becomes 0 here, which lets the price be looked up for an item that has no
            // stock record in the warehouse yet.
            status = status == 0 ? hand(keszlet, r) : status == dbw::kNotFound ? 0 : status;
        }
        if (status == 0) status = FindPrice(*d, ar, cikkszam, raktar, arforma);
        g.unlock();
        return status;
    } catch (const RDMEngineError& e) {
        return e.status;
    }
}

// The price step of ReadCikkKeszlet alone, with a lock on the prices only. It does not check that
// the item exists.
int QzTorzsadatok::ReadEladasiar(RecStore* ar, const char* cikkszam, int32_t raktar, int32_t arforma, RDMDb* db) {
    RDMDb* d = dbw::CallDb(db, anyag_->GetAnyagDb());
    if (!d) return dbw::kNoDb;
    try {
        OperationGuard g(d);
        g.request().add('r', dbrec::anyag::ELADASIAR);
        if (!g.lock()) return dbw::kNoTrans;
        const int status = FindPrice(*d, ar, cikkszam, raktar, arforma);
        g.unlock();
        return status;
    } catch (const RDMEngineError& e) {
        return e.status;
    }
}

// Fills the dataset with one row for each price form: the item group's stored rule where there is
// one, else a new default row. The price forms come from the given list, whose cursor this moves,
// or are read here from the param database.
int QzTorzsadatok::ReadCikkarformak(TDBWCikkarformaCDS* dataSet, int32_t cikkcsoport, TDBWArformaCDS* given) {
    using namespace dbrec::anyag;
    LocalCds<TDBWArformaCDS> read;
    TDBWArformaCDS* formak = given ? given : read.get();
    int status = 0;
    if (!given)
        status = dbw::Read(GetServiceDb(param_.get()), true, {dbrec::param::ARFORMA},
                           [&](RDMDb& d) { return param_->ReadArformak(formak, false, &d); });
    if (status != 0) return status;
    status = dbw::Read(anyag_->GetAnyagDb(), true, {CIKKARFORMA}, [&](RDMDb& d) {
        // The range {group, 0} to {group, largest long} takes in all price forms of the one group.
        CDSRecStore<cikkarforma_rec, CIKKARFORMA> store(dataSet);
        TypedRecSelector<dbw::Long2, CIKKARFORMA, K_CIKKARFORMA_AZON, ByteStructManipL2> sel(
            dbw::Long2{cikkcsoport, 0}, dbw::Long2{cikkcsoport, dbw::kMaxLong});
        return RecSelector::select(sel, store, false, &d);
    });
    if (status != 0) return status;
    for (formak->First(); !formak->Eof(); formak->Next()) {
        const int32_t kod = formak->arformakod->AsInteger();
        // the price form a save of its rule rewrites: its digest as read is that save's compare
        if (const std::string* image = formak->readImage(dbrec::param::ARFORMA)) {
            MemberDigest form = ArformaDigest(kod);
            form.add(image->data(), image->size());
            dataSet->keepMembersImage(form.tag(), form.value());
        }
        // FindKey searches by the dataset's current index, so that index has to run over the group
        // and then the price form code.
        if (dataSet->FindKey({Variant(cikkcsoport), Variant(kod)})) {
            dataSet->Edit();
        } else {
            dataSet->Append();
            dataSet->cikkcsoportkod->SetAsInteger(cikkcsoport);
            dataSet->arforma->SetAsInteger(kod);
            dataSet->brutto->SetAsBoolean(false);
        }
        // Precision and currency belong to the price form, so they are written into existing rules
        // and new rows alike.
        dataSet->pontossag->SetAsInteger(formak->pontossag->AsInteger());
        dataSet->devizanem->SetAsString(formak->devizanem->AsString());
        dataSet->Post();
    }
    return status;
}

int QzTorzsadatok::CreateCikkarforma(RecStore& szabalyok, RecStore& formak, int32_t cikkcsoport) {
    return writeCikkarforma(szabalyok, formak, cikkcsoport, true);
}

int QzTorzsadatok::UpdateCikkarforma(RecStore& szabalyok, RecStore& formak, int32_t cikkcsoport) {
    return writeCikkarforma(szabalyok, formak, cikkcsoport, false);
}

// Saves rules and price forms in pairs: the first rule belongs to the first form, and so on until
// the shorter list ends. The form is written first because a new one may get its code here and the
// rule is stored under that code. A failure at any pair undoes the pairs before it.
int QzTorzsadatok::writeCikkarforma(RecStore& szabalyok, RecStore& formak, int32_t cikkcsoport, bool uj) {
    using namespace dbrec::anyag;
    using dbrec::param::ARFORMA;
    using dbrec::param::K_ARFORMA_ARFORMAKOD;
    RDMDb* pm = GetServiceDb(param_.get());
    RDMDb* an = anyag_->GetAnyagDb();
    return PriceFormWrite(pm, an, uj ? "CreateCikkarforma" : "UpdateCikkarforma", [&] {
        int32_t kovetkezo = 1;
        int status = 0;
        // New forms are numbered on from the highest stored code, or from 1 when there is none.
        // The number moves on with every pair, even if that pair needs no new code: after 7 the
        // first pair has 8 and the second 9.
        if (uj) {
            status = pm->keyLast(K_ARFORMA_ARFORMAKOD);
            if (status == 0) status = pm->keyRead(&kovetkezo);
            if (status == 0) ++kovetkezo;
            else if (status == dbw::kEndOfSet || status == dbw::kNotFound) status = 0;
        }
        bool a = szabalyok.first(), b = formak.first();
        for (; a && b && status == 0; a = szabalyok.next(), b = formak.next(), ++kovetkezo) {
            cikkarforma_rec c{};
            arforma_rec f{};
            if (!szabalyok.fillRecord(&c, 0) || !formak.fillRecord(&f, 0)) return dbw::kNoRow;
            status = pm->keyFind(K_ARFORMA_ARFORMAKOD, &f.arformakod);
            if (status == 0) {
                // the stored price form and rule must still be those the rule's row read
                MemberDigest stored = ArformaDigest(f.arformakod);
                // The form as stored now is compared with the digest kept when the rule's row was
                // read. If someone else has changed it since, the non-zero status stops the save
                // before anything is overwritten.
                status = CheckMembers(&szabalyok, stored, [&](MemberDigest& out) {
                    arforma_rec r{};
                    const int s = pm->recRead(&r, sizeof r);
                    if (s == 0) out.add(&r, sizeof r);
                    return s;
                });
                if (status == 0) status = pm->recWrite(&f);
                // The digest of what was just written replaces the old one, so another save from
                // the same dataset compares with this state and not with the one before it.
                MemberDigest written = ArformaDigest(f.arformakod);
                written.add(&f, sizeof f);
                if (status == 0) KeepWrittenMembers(&szabalyok, written, pm);
            } else if (status == dbw::kNotFound) {
                // Only a creation assigns a number. An update whose form is missing stores it
                // under the code it came with.
                if (uj) f.arformakod = kovetkezo;
                status = pm->fillNew(ARFORMA, &f);
            }
            if (status != 0) break;
            // The rule takes its group from the argument and its price form from the record just
            // written, whatever its own row held.
            c.cikkcsoportkod = cikkcsoport;
            c.arforma = f.arformakod;
            dbw::Long2 k{c.cikkcsoportkod, c.arforma};
            status = an->keyFind(K_CIKKARFORMA_AZON, &k);
            // The stored rule gets the same comparison with its image as read; a rule not found is
            // stored as new.
            if (status == 0) status = CheckReadImage(szabalyok, an);
            if (status == 0) status = an->recWrite(&c);
            else if (status == dbw::kNotFound) status = an->fillNew(CIKKARFORMA, &c);
            if (status == 0) KeepWrittenImage(szabalyok, &c, an);
        }
        return status;
    });
}

// Removes the rule of one group for a price form. Group 0 stands for the form itself, so its
// record goes first and then the rule under {0, form}. A record that is already gone counts as
// deleted.
int QzTorzsadatok::deleteCikkarforma(int32_t cikkcsoport, int32_t arforma) {
    RDMDb* pm = GetServiceDb(param_.get());
    RDMDb* an = anyag_->GetAnyagDb();
    return PriceFormWrite(pm, an, "deleteCikkarforma", [&] {
        int status = 0;
        if (cikkcsoport == 0) {
            status = pm->keyFind(dbrec::param::K_ARFORMA_ARFORMAKOD, &arforma);
            if (status == 0) status = pm->deleteRec();
            if (status == dbw::kNotFound) status = 0;
        }
        if (status == 0) {
            dbw::Long2 k{cikkcsoport, arforma};
            status = an->keyFind(dbrec::anyag::K_CIKKARFORMA_AZON, &k);
            if (status == 0) status = an->deleteRec();
            if (status == dbw::kNotFound) status = 0;
        }
        return status;
    });
}

int QzTorzsadatok::ListFizetesiModFajtak(RecStore& receiver) { return dbw::HandCodeList(kFizetesiModFajtak, receiver); }

// ---- bulk product maintenance ----

namespace {

using namespace dbrec::anyag;

constexpr int kAfakulcsCsere = 0;
constexpr int kTorles = 1;

// What a deletion writes, locked for the whole run: remarks, characteristics, second codes,
// warehouses, stock records, prices, running totals, FIFO records and inventory rows; the
// document lines are read to keep the items they name.
constexpr int kTorlesTipusok[] = {ARUTORZSMEGJ, ARUJELLEMZO, MASODCIKK, RAKTAR, RAKTARTORZS,
                                  ELADASIAR,    HALMOZAS,    FIFOBE,    FIFOKI, LELTAR};

// Deletes every record of the key {warehouse, item code, any long} (7004, 17011).
int DeleteRaktarCikkRange(RDMDb& d, int key, int32_t raktarkod, const char* cikkszam) {
    // The search starts again from the lowest key after each deletion, so it does not depend on
    // where the deletion left the key position. It ends when the key found belongs to another
    // warehouse or item, or when no key follows.
    const dbw::RaktarCikkLong start = dbw::MakeRaktarCikkLong(raktarkod, cikkszam, 0);
    for (;;) {
        dbw::RaktarCikkLong at{};
        int s = d.findKeyOrNextRead(key, &start, &at);
        if (s == dbw::kNotFound) return dbw::kOk;
        if (s != dbw::kOk) return s;
        if (at.raktarkod != raktarkod || std::strncmp(at.cikkszam, cikkszam, sizeof at.cikkszam) != 0)
            return dbw::kOk;
        if ((s = dbw::DeleteCurrentRec(d)) != dbw::kOk) return s;
    }
}

#pragma pack(push, 1)
// Key 16016 of the document lines: {warehouse, item code, document number, line number}.
struct LabCikkKey {
    int32_t raktarkod;
    char cikkszam[17];
    int32_t tetelszam;
    int32_t tetelsorszam;
};
#pragma pack(pop)
// Without the packing the number after the 17-byte code would move from offset 21 to 24 and the
// key would grow to 32 bytes.
static_assert(sizeof(LabCikkKey) == 29);

// Whether a document line of any of the warehouses names the item.
int HasDocumentLines(RDMDb& d, const std::vector<int32_t>& raktarak, const char* cikkszam, bool& found) {
    found = false;
    for (int32_t w : raktarak) {
        // Document and line number stay 0, so the search lands on the first line of this warehouse
        // and item if there is one. One look per warehouse is enough, however many lines exist.
        LabCikkKey start{};
        start.raktarkod = w;
        dbw::CopyKeyText(start.cikkszam, cikkszam);
        LabCikkKey at{};
        int s = d.findKeyOrNextRead(K_ANYAGLAB_CIKKSZAM, &start, &at);
        if (s == dbw::kNotFound) continue;
        if (s != dbw::kOk) return s;
        if (at.raktarkod == w && std::strncmp(at.cikkszam, cikkszam, sizeof at.cikkszam) == 0) {
            found = true;
            return dbw::kOk;
        }
    }
    return dbw::kOk;
}

}  // namespace

TermekkarbantartasMuvelet::TermekkarbantartasMuvelet(const termekkarbantartas_rec& job, TAfakulcsCDS* afakulcsok,
                                                     RDMDb* anyag)
    : RecStore(ARUTORZS, static_cast<int>(sizeof(arutorzs_rec))), anyag_(anyag), job_(job),
      afakulcsok_(std::make_unique<TAfakulcsCDS>(nullptr)) {
    // An empty copy without a list still answers the lookups: rates as whole numbers.
    afakulcsok_->CreateDataSet();
    // The rates go into a dataset of its own, so the index set below and the lookups do not
    // disturb the caller's list.
    if (afakulcsok && afakulcsok->Active()) afakulcsok_->SetData(afakulcsok->Data());
    afakulcsok_->SetIndexFieldNames("kod");
}

TermekkarbantartasMuvelet::~TermekkarbantartasMuvelet() = default;

// Called once for each selected item. The work is done on a local copy because ChangeAfakulcs
// alters the record before writing it back.
bool TermekkarbantartasMuvelet::receive(const void* record, int) {
    arutorzs_rec item;
    std::memcpy(&item, record, sizeof item);
    switch (job_.muvelet) {
        case kAfakulcsCsere: return ChangeAfakulcs(item);
        case kTorles: return DeleteCikk(item);
        default: return false;
    }
}

// Gives the item the new VAT rate if its present rate, written as a key text, equals the job's old
// key without regard to case. Other items return true, so the run goes on past them.
bool TermekkarbantartasMuvelet::ChangeAfakulcs(arutorzs_rec& item) {
    char text[16] = {};
    TAfakulcsCDS* list = afakulcsok_.get();
    TAfakulcsCDS::lookupAfaText(list, item.afakulcs, text, sizeof text);
    // The buffers are one byte longer than the job's fields and zeroed, so the text ends properly
    // even when a field is filled to its last byte.
    char regi[sizeof job_.afakulcsrol + 1] = {};
    std::memcpy(regi, job_.afakulcsrol, sizeof job_.afakulcsrol);
    if (sys::CompareIC(text, regi) != 0) return true;

    char uj[sizeof job_.afakulcsra + 1] = {};
    std::memcpy(uj, job_.afakulcsra, sizeof job_.afakulcsra);
    double rate = 0;
    TAfakulcsCDS::afaText(0, list, rate, uj, sizeof uj, false);
    item.afakulcs = static_cast<float>(rate);
    // The item read by the selection is the engine's current record.
    int s = anyag_->recWrite(&item);
    if (s != dbw::kOk) {
        error = s;
        return false;
    }
    ++valtozott;
    return true;
}

// The warehouse codes are read at the first item to be deleted and reused for the rest of the run.
// Running out of keys is the normal end; another status is an error and leaves the list marked as
// not loaded.
int TermekkarbantartasMuvelet::loadRaktarak() {
    if (raktarakLoaded_) return dbw::kOk;
    int s = anyag_->keyFirst(K_RAKTAR_RAKTARKOD);
    while (s == dbw::kOk) {
        int32_t kod = 0;
        if ((s = anyag_->keyRead(&kod)) != dbw::kOk) break;
        raktarak_.push_back(kod);
        s = anyag_->keyNext(K_RAKTAR_RAKTARKOD);
    }
    if (s != dbw::kNotFound) return s;
    raktarakLoaded_ = true;
    return dbw::kOk;
}

// Deletes an item with everything that hangs on it, or leaves it alone. The checks come before the
// first deletion, so an item that is kept stays whole. True means go on, also for a kept item;
// false means stop, with the status in error.
bool TermekkarbantartasMuvelet::DeleteCikk(const arutorzs_rec& item) {
    RDMDb& d = *anyag_;
    const char* code = item.cikkszam;
    auto fail = [&](int s) {
        error = s;
        return false;
    };
    // The searches below make other records current, so the item's address is saved here to return
    // to it at the end.
    DB_ADDR itemAddr{};
    int s = d.crGet(&itemAddr);
    if (s != dbw::kOk) return fail(s);

    if ((s = loadRaktarak()) != dbw::kOk) return fail(s);
    // Restricted to blocked items: every stock record is looked at before anything goes.
    if (job_.tartomany == 0) {
        // The item goes only if it has a stock record and all of them are blocked. Blocked in
        // warehouse 1 but open in 3, it stays; with no stock record at all it stays as well.
        bool any = false;
        for (int32_t w : raktarak_) {
            auto key = dbw::MakeRaktarCikk(w, code);
            raktartorzs_rec stock{};
            s = d.findRead(K_RAKTARTORZS_AZON, &key, &stock);
            if (s == dbw::kNotFound) continue;
            if (s != dbw::kOk) return fail(s);
            if (!(stock.evzarastorles & dbw::kTiltottaru)) return true;
            any = true;
        }
        if (!any) return true;
    }
    // Stock document lines name the item by its code: the documents would lose their item. Only
    // an item that would go otherwise counts as kept for them.
    bool onDocument = false;
    if ((s = HasDocumentLines(d, raktarak_, code, onDocument)) != dbw::kOk) return fail(s);
    if (onDocument) {
        ++megtartott;
        return true;
    }
    dbw::TextKey<17> codeKey = dbw::MakeTextKey<17>(code);

    for (int32_t w : raktarak_) {
        auto key = dbw::MakeRaktarCikk(w, code);
        s = d.keyFind(K_RAKTARTORZS_AZON, &key);
        if (s == dbw::kOk) {
            // The FIFO records of the stock record (with their issues) go with it.
            s = EraseSetMembers(S_RAKTARTORZSFIFOBE, true, S_FIFOBEFIFOKI, 0, &d);
            if (s == dbw::kOk) s = d.keyFind(K_RAKTARTORZS_AZON, &key);
            if (s == dbw::kOk) s = dbw::DeleteCurrentRec(d);
        } else if (s == dbw::kNotFound) {
            s = dbw::kOk;
        }
        // Prices and running totals are removed even where the warehouse has no stock record,
        // since they are stored under keys of their own.
        if (s == dbw::kOk) s = DeleteRaktarCikkRange(d, K_ELADASIAR_AZON, w, code);
        if (s == dbw::kOk) s = DeleteRaktarCikkRange(d, K_HALMOZAS_AZON, w, code);
        if (s != dbw::kOk) return fail(s);
    }
    // An item can have several second codes. The first one left is deleted until the search finds
    // none, and any other status is a failure.
    while ((s = d.keyFind(K_MASODCIKK_CIKKSZAM, codeKey.text)) == dbw::kOk)
        if ((s = dbw::DeleteCurrentRec(d)) != dbw::kOk) return fail(s);
    if (s != dbw::kNotFound) return fail(s);

    // The item has to be current as the owner before each of its sets is erased, and again for its
    // own deletion, since the erasing moves the position. It goes last because the sets are
    // reached through it.
    s = d.crSet(&itemAddr);
    if (s == dbw::kOk) s = EraseSetMembers(S_ARUTORZSMEGJ, true, &d);
    if (s == dbw::kOk) s = d.crSet(&itemAddr);
    if (s == dbw::kOk) s = EraseSetMembers(S_ARUTORZSARUJELLEMZO, true, &d);
    if (s == dbw::kOk) s = d.crSet(&itemAddr);
    if (s == dbw::kOk) s = dbw::DeleteCurrentRec(d);
    if (s != dbw::kOk) return fail(s);
    ++valtozott;
    return true;
}

// Runs one maintenance job over the selected items in a single transaction, so a failure part way
// takes back the items already done. megtartott is set to 0 at the start and gets the number of
// items kept because of document lines.
int QzTorzsadatok::Termekkarbantartas(TTermekKarbantartasCDS* job, TAfakulcsCDS* afakulcsok, long* megtartott) {
    if (megtartott) *megtartott = 0;
    termekkarbantartas_rec r{};
    if (!job || !job->readRecord(&r, 0)) return dbw::kNoRow;
    int kind = r.cikkcsoport != 0 ? 2 : 1;
    char from[sizeof r.cikkszamtol + 1] = {}, to[sizeof r.cikkszamig + 1] = {};
    std::memcpy(from, r.cikkszamtol, sizeof r.cikkszamtol);
    std::memcpy(to, r.cikkszamig, sizeof r.cikkszamig);
    // With tartomany 0 the group and the code range of the job are passed over: kind becomes 0 and
    // both bounds are emptied. For a deletion DeleteCikk then narrows the items to the blocked
    // ones.
    if (r.tartomany == 0) {
        kind = 0;
        from[0] = to[0] = 0;
    }
    RDMDb* a = anyag_->GetAnyagDb();
    if (!a) return dbw::kNoDb;
    try {
        OperationGuard g(a);
        if (!g.beginTrans("Termekkarbantartas")) return dbw::kNoTrans;
        g.request().add('w', ARUTORZS);
        // A VAT change writes just the item records. A deletion also needs the dependent types,
        // locked in advance so that it cannot be refused a lock halfway through.
        if (r.muvelet == kTorles) {
            for (int t : kTorlesTipusok) g.request().add('w', t);
            g.request().add('r', ANYAGLAB);
        }
        if (!g.lock()) {
            g.endTrans(true);
            return dbw::kLockRefused;
        }
        TermekkarbantartasMuvelet muvelet(r, afakulcsok, a);
        int status = anyag_->SelectArutorzs(muvelet, K_ARUTORZS_CIKKSZAM, kind, from, to, nullptr, r.cikkcsoport,
                                            false, a);
        // The selection can end with 0 although an item failed, so the error kept by the operation
        // is taken over before finish decides on the transaction.
        if (status == dbw::kOk) status = muvelet.error;
        if (megtartott) *megtartott = muvelet.megtartott;
        int result = g.finish(status);
        // A result for the user and not a failure: the run is finished and its deletions stand,
        // but some items were kept because documents name them.
        if (result == dbw::kOk && muvelet.megtartott > 0) return kBizonylatosTermek;
        return result;
    } catch (const RDMEngineError& e) {
        return e.status;
    }
}
