/*
 * Searches, reads, checks and saves business partners together with their billing address,
 * classifications, sites and contacts, and keeps a collection code in the parameter database in
 * step with the partner's code and name. A search walks partners, addresses or collection codes
 * into a joining store, which looks up the remaining parts and hands the receiver one row at a
 * time. The saving methods run their work inside write(), which opens the transaction, takes the
 * locks and ends both according to the status returned. Within a save the order matters: a partner
 * has to exist and be the current owner before its set members can be connected. The three
 * database pointers are shared by the methods and come from the session.
 */
#include "tervix/services/DBWPartner.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/partner/besorolascds.h"
#include "tervix/db/datasets/partner/partnercds.h"
#include "tervix/db/datasets/partner/partnerkeresescds.h"
#include "tervix/db/datasets/partner/szlacimcds.h"
#include "tervix/db/datasets/partner/telephelycds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/db/engine/keymanip.h"
#include "tervix/db/engine/recselector.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/db/records/param.h"
#include "tervix/db/records/partner.h"
#include "tervix/framework/services/configdata.h"
#include "tervix/services/dbwframe.h"
#include "tervix/services/dbwkeys.h"
#include "tervix/services/rowstore.h"

namespace {

using namespace dbrec::partner;
using dbrec::param::GYUJTOKOD;
using dbrec::param::K_GYUJTOKOD_GYUJTOKOD;
using dbrec::param::K_TIPUSOSGYUJTONEV;
using dbw::kMaxLong;

// The partner record types, in the order of every lock request.
#define PARTNER_TYPES {PARTNER, SZLACIM, PARTNERBESOROLAS, TELEPHELY, 10007, 10008, TORTENET, 10004, 10003, KEDVEZMENY, 10011}
// The same list as an array, because write() loops over it while ReadPartner() hands the macro on
// as a braced list. A type added to the macro reaches both.
constexpr int kPartnerTypes[] = PARTNER_TYPES;
// The mirror collection codes of the partners.
constexpr int kPartnerGyujtotipus = 5;
// Sets below a site and a history record, emptied before their owner is deleted.
constexpr int kTelephelyAlatt = 20003;
constexpr int kTelephelyAlatt2 = 20004;
constexpr int kTortenetAlatt = 20005;

using PartnerByKod = TypedSingleRecSelector<dbw::TextKey<7>, PARTNER, K_PARTNER_PARTNERKOD, ByteStructManipS<7>>;
using SzlacimByKod = TypedSingleRecSelector<dbw::TextKey<7>, SZLACIM, K_SZLACIM_PARTNERKOD, ByteStructManipS<7>>;
using GyujtokodByKod =
    TypedSingleRecSelector<dbw::TextKey<7>, GYUJTOKOD, K_GYUJTOKOD_GYUJTOKOD, ByteStructManipS<7>>;

#pragma pack(push, 1)
// Mirrors the stored key byte for byte: 7 + 4 + 4 = 15 bytes. Without the packing the first number
// would move to offset 8 and the key would no longer match. A range from (code, 0, 0) to (code,
// kMaxLong, kMaxLong) covers the non-negative numbers under one code.
struct KedvezmenyKey {
    char partnerkod[7];
    int32_t tipus;
    int32_t kod;
};
#pragma pack(pop)
using KedvezmenyRange = TypedRecSelector<KedvezmenyKey, KEDVEZMENY, K_KEDVEZMENY_AZON, ByteStructManipSLL<7>>;

// Two partner codes are the same code whatever their case.
bool SameKod(const char* a, const char* b) {
    // The length is capped at 7 because a code that fills its field has no terminating zero.
    // "ab12" and "AB12" compare equal here, whereas the strncmp test for a changed code in
    // UpdatePartnerKapcs tells them apart.
    return AnsiString(a, static_cast<int>(strnlen(a, 7))).LowerCase() ==
           AnsiString(b, static_cast<int>(strnlen(b, 7))).LowerCase();
}

// Reads a fixed-size member that may fill its array without a terminating zero, so the scan stops
// at size at the latest.
AnsiString Text(const char* member, size_t size) { return AnsiString(member, static_cast<int>(strnlen(member, size))); }
// Takes the bound from the member itself, which therefore has to be a char array; with a pointer,
// sizeof would give the pointer's size.
#define PARTNER_TEXT(rec, member) Text((rec).member, sizeof((rec).member))

// Members not set here stay zero. That suits a new record, but a caller overwriting a stored one
// has to carry over what it wants to keep, as ImportPartner does.
gyujtokod_rec MirrorCode(const partner_rec& p) {
    gyujtokod_rec g{};
    g.gyujtotipuskod = kPartnerGyujtotipus;
    dbw::CopyMemberText(g.gyujtokod, p.partnerkod);
    dbw::CopyMemberText(g.gyujtonev, p.partnernev);
    return g;
}

// The receiver's row limit reached: the search stops rather than walking on.
bool LimitReached(RecStore& receiver) {
    // A receiver of another kind gives a null pointer here and counts as unlimited, as does a
    // limit of 0. With a limit of 50 the check turns true once 50 rows are taken, so the 51st
    // match ends the walk before a row is begun for it.
    auto* cds = dynamic_cast<CDSRecStoreBase*>(&receiver);
    return cds && cds->rowLimit() > 0 && cds->rowsTaken() >= cds->rowLimit();
}

// ---- the joining stores of the search ----

// What every search store shares: the receiver, the databases of the joined parts, the
// activity filter and an engine status that ended the walk.
class KeresesStore : public RecStore {
public:
    // The type and size describe the record the walk delivers, not what the receiver gets. The
    // receiver and the databases are only referred to, so they have to outlive the store.
    KeresesStore(int type, int size, RecStore& receiver, RDMDb* partnerDb, RDMDb* biltosysDb, int filter)
        : RecStore(type, size), receiver_(receiver), partnerDb_(partnerDb), biltosysDb_(biltosysDb),
          filter_(filter) {}
    // A walk sees no more than a false answer from receive(), which may mean a refusal, a full
    // receiver or an engine error. This value tells the error apart: it stays 0 unless a lookup
    // failed.
    int status() const { return status_; }

protected:
    // Just one filter value restricts anything: kCsakPassziv keeps partners with aktiv 0. With
    // another value active and passive partners both pass.
    bool passes(const partner_rec& p) const { return filter_ != DBWPartner::kCsakPassziv || p.aktiv == 0; }

    // One row: the partner part (with the skip rule: a refused part while the receiver still
    // stands on a row skips the partner), then the billing address and the bank. The answer is
    // the receiver's answer for the last part given.
    bool partnerRow(const partner_rec& p, bool skipRule) {
        if (LimitReached(receiver_)) return false;
        receiver_.startRow();
        bool last = receiver_.receive(&p, partnerkereses::kPartner);
        if (!last) {
            // hasRow() is asked before finishRow(0) ends the row, since the skip rule concerns the
            // state at the moment of the refusal. A true result drops this partner and lets the
            // walk go on; false ends the walk.
            bool skip = skipRule && receiver_.hasRow();
            receiver_.finishRow(0);
            return skip;
        }
        return joinRest(p, true);
    }

    // The billing address (unless given already) and the bank of a row begun; ends the row.
    bool joinRest(const partner_rec& p, bool withAddress) {
        // Two answers are tracked: all decides whether the row is finished with 1 or 0, last
        // decides whether the walk continues. If the address is refused and the bank taken, the
        // row ends with 0 but the walk goes on; if the address is refused and there is no bank,
        // the row ends with 0 and the walk stops. With neither part found, the row is kept.
        bool all = true, last = true;
        if (withAddress) {
            szlacim_rec a;
            int s = partnerDb_->findRead(K_SZLACIM_PARTNERKOD, p.partnerkod, &a);
            if (s == 0) {
                last = receiver_.receive(&a, partnerkereses::kSzlacim);
                all = all && last;
            } else if (s != dbw::kNotFound) {
                return fail(s);
            }
        }
        // Code 0 stands for no bank, so no lookup is made. Without the bank's database the row is
        // finished with the parts it has.
        if (p.bankkod != 0 && biltosysDb_) {
            bank_rec b;
            int s = biltosysDb_->findRead(dbrec::biltosys::K_BANK_BANKKOD, &p.bankkod, &b);
            if (s == 0) {
                last = receiver_.receive(&b, partnerkereses::kBank);
                all = all && last;
            } else if (s != dbw::kNotFound) {
                return fail(s);
            }
        }
        receiver_.finishRow(all ? 1 : 0);
        return last;
    }

    // Needs a row already begun, because it ends that row with 0 before stopping the walk.
    bool fail(int s) {
        status_ = s;
        receiver_.finishRow(0);
        return false;
    }

    // The partner of a code; false (skipped) when there is none, an error kept in status_.
    bool findPartner(const char* kod, partner_rec& out) {
        // A missing partner and an engine error both return false. The callers answer with status_
        // == 0, so a missing partner lets the walk continue while an error stops it.
        int s = partnerDb_->findRead(K_PARTNER_PARTNERKOD, kod, &out);
        if (s != 0 && s != dbw::kNotFound) status_ = s;
        return s == 0;
    }

    RecStore& receiver_;
    RDMDb* partnerDb_;
    RDMDb* biltosysDb_;
    int filter_;
    int status_ = 0;
};

// The one store that uses the skip rule. In the other searches a refused partner part ends the
// walk.
class PartnerKeresesFromPartner : public KeresesStore {
public:
    PartnerKeresesFromPartner(RecStore& receiver, RDMDb* p, RDMDb* b, int filter)
        : KeresesStore(PARTNER, sizeof(partner_rec), receiver, p, b, filter) {}
    bool receive(const void* record, int) override {
        const auto& p = *static_cast<const partner_rec*>(record);
        return !passes(p) || partnerRow(p, true);
    }
};

// Partners whose town contains the text, both lower-cased.
class PartnerKeresesFromVaros : public KeresesStore {
public:
    PartnerKeresesFromVaros(RecStore& receiver, RDMDb* p, RDMDb* b, int filter, const AnsiString& text)
        : KeresesStore(PARTNER, sizeof(partner_rec), receiver, p, b, filter), text_(text.LowerCase()) {}
    bool receive(const void* record, int) override {
        const auto& p = *static_cast<const partner_rec*>(record);
        // Pos() counts from 1 and gives 0 when the text is absent: "pest" is found in "budapest"
        // at 5, so that partner is kept. An empty text is tested first and lets every town
        // through.
        if (!passes(p) || (!text_.IsEmpty() && PARTNER_TEXT(p, varos).LowerCase().Pos(text_) <= 0)) return true;
        return partnerRow(p, false);
    }

private:
    AnsiString text_;
};

// The partner of each type-5 collection code.
class PartnerKeresesFromGyujtokod : public KeresesStore {
public:
    PartnerKeresesFromGyujtokod(RecStore& receiver, RDMDb* p, RDMDb* b, int filter)
        : KeresesStore(GYUJTOKOD, sizeof(gyujtokod_rec), receiver, p, b, filter) {}
    bool receive(const void* record, int) override {
        const auto& g = *static_cast<const gyujtokod_rec*>(record);
        partner_rec p;
        // The collection code itself is the partner code, as MirrorCode() writes it, so it serves
        // directly as the key of the lookup.
        if (!findPartner(g.gyujtokod, p)) return status_ == 0;
        return !passes(p) || partnerRow(p, false);
    }
};

// Billing addresses whose first name line (or first address line) starts with the text,
// case-insensitively; the activity filter does not apply.
class PartnerKeresesFromSzlacim : public KeresesStore {
public:
    PartnerKeresesFromSzlacim(RecStore& receiver, RDMDb* p, RDMDb* b, bool byName, const AnsiString& text)
        : KeresesStore(SZLACIM, sizeof(szlacim_rec), receiver, p, b, 0), byName_(byName), text_(text.LowerCase()) {}
    bool receive(const void* record, int) override {
        const auto& a = *static_cast<const szlacim_rec*>(record);
        AnsiString value = (byName_ ? PARTNER_TEXT(a, nev1) : PARTNER_TEXT(a, cim1)).LowerCase();
        // Position 1 means the value starts with the text: "kis" matches "kis kft" but not
        // "nagykis", where it stands at 5.
        if (value.Pos(text_) != 1 && !text_.IsEmpty()) return true;
        partner_rec p;
        // The partner is looked up before startRow(), so an address without a partner leaves no
        // half-begun row behind.
        if (!findPartner(a.partnerkod, p)) return status_ == 0;
        if (LimitReached(receiver_)) return false;
        receiver_.startRow();
        receiver_.receive(&a, partnerkereses::kSzlacim);
        if (!receiver_.receive(&p, partnerkereses::kPartner)) {
            receiver_.finishRow(0);
            return false;
        }
        // The address has been handed over already, so only the bank is left to join; passing true
        // would read and deliver an address a second time.
        return joinRest(p, false);
    }

private:
    bool byName_;
    AnsiString text_;
};

// The result of a search walk: an engine error a store met, else the walk's own.
int Walked(int walk, const KeresesStore& store) { return store.status() != 0 ? store.status() : walk; }

// A walk of a text key of the partners: from the text on as a prefix, or the whole key
// without a text.
template <int N, int KeyField>
int SearchPartnerKey(RecStore& receiver, const char* text, int filter, RDMDb* partnerDb, RDMDb* biltosysDb) {
    // N has to be the width of the text in the chosen key: 7 for the code, 31 for the name. A null
    // and an empty text are treated alike and walk the whole key.
    const bool empty = !text || !text[0];
    dbw::TextKey<N> lower{};
    dbw::CopyMemberText(lower.text, text);
    TypedRecSelector<dbw::TextKey<N>, PARTNER, KeyField, ByteStructManipS<N>> sel(empty ? nullptr : &lower, nullptr);
    // No upper bound is given, so without the prefix mode a search for "ab" would run on past the
    // matching keys to the end of the index.
    if (!empty) sel.setPrefixMode(true, 0);
    PartnerKeresesFromPartner store(receiver, partnerDb, biltosysDb, filter);
    // The store goes to Walked() by reference, so its status is read after the walk has finished,
    // although both stand in the same call.
    return Walked(RecSelector::select(sel, store, false, partnerDb), store);
}

// ---- the merged site rows of a save ----

// Rows handed to the set writers from memory.
struct RowStore : dbw::RowStore<telephely_rec> {
    // Fixes the record type, so that the merged rows can be passed wherever a set writer expects a
    // store.
    RowStore() : dbw::RowStore<telephely_rec>(TELEPHELY) {}
};

// The sites, then the contacts numbered on from the largest site number, all renumbered 1..n
// in (partner code, number) order, so that the sites come first.
void MergeSites(TDBWTelephelyCDS* sites, TDBWUgyintezoCDS* contacts, RowStore& out) {
    auto readAll = [](TRecCDS* ds, std::vector<telephely_rec>& rows) {
        CDSRecStore<telephely_rec, TELEPHELY> s(ds);
        telephely_rec r{};
        for (bool row = s.first(); row; row = s.next())
            if (s.fillRecord(&r, 0)) rows.push_back(r);
    };
    if (sites) readAll(sites, out.rows);
    if (contacts) {
        // Contacts give up their own numbers and follow the largest site number. Sites 1 and 4
        // with two contacts make the contacts 5 and 6, and the renumbering below turns the four
        // into 1, 2, 3 and 4. Without sites the contacts start at 1.
        int32_t next = 0;
        for (const telephely_rec& r : out.rows) next = std::max(next, int32_t(r.telephelykod));  // a copy: the record is packed
        std::vector<telephely_rec> persons;
        readAll(contacts, persons);
        for (telephely_rec& r : persons) {
            r.telephelykod = ++next;
            out.rows.push_back(r);
        }
    }
    // Grouping by code is what CreateMembers() relies on, since it stops at the first row of
    // another partner. strncmp is bounded because a full code has no terminator, and the stable
    // sort leaves rows with equal code and number in the order they were read.
    std::stable_sort(out.rows.begin(), out.rows.end(), [](const telephely_rec& a, const telephely_rec& b) {
        int c = std::strncmp(a.partnerkod, b.partnerkod, sizeof a.partnerkod);
        return c != 0 ? c < 0 : a.telephelykod < b.telephelykod;
    });
    // The count is not restarted for a new code: two partners with two rows each get 1, 2 and 3,
    // 4.
    int32_t n = 0;
    for (telephely_rec& r : out.rows) r.telephelykod = ++n;
}

// Puts one text into a string field of every row of its dataset.
class StringFieldAssignOperator : public CdsFieldOperator<TStringField> {
public:
    explicit StringFieldAssignOperator(const AnsiString& text) : text_(text) {}
    bool apply(TStringField* field) override {
        field->SetAsString(text_);
        return true;
    }

private:
    AnsiString text_;
};

// Creates the set members of the rows of one dataset that carry the partner's code (the rows
// are walked in order and the first row of another partner ends the list).
template <class Rec, int Type>
int CreateMembers(RDMDb& d, RecStore& rows, bool& more, const char* kod, int set) {
    Rec r{};
    // There is no first() here: the caller positions the rows once, and more carries the position
    // from call to call. With rows A, A, B the call for A creates two members and stops on B,
    // which stays current for the next call. The rows therefore have to follow the order of the
    // partners.
    for (; more; more = rows.next()) {
        if (!rows.fillRecord(&r, 0)) return dbw::kNoRow;
        if (!SameKod(r.partnerkod, kod)) break;
        // The new record becomes the current one, and connect() links it to the current owner of
        // the set. The caller has to have made the partner that owner beforehand.
        int s = d.fillNew(Type, &r);
        if (s == 0) s = d.connect(set);
        if (s != 0) return s;
    }
    return 0;
}

}  // namespace

// The reference gets the address of partnerDb_ rather than its value, because the pointer is
// filled in afterwards by AttachSession().
DBWPartner::DBWPartner(DKYSession* session) : partnerRef_(&partnerDb_), session_(session) { AttachSession(); }

DBWPartner::~DBWPartner() = default;

// Returns true even without a session; the pointers are then null. A missing partner database is
// answered with kNoDb by the methods, while a missing parameter database just leaves out the work
// on collection codes.
bool DBWPartner::AttachSession() {
    partnerDb_ = session_ ? session_->getModuleDb(11, 0) : nullptr;
    biltosysDb_ = session_ ? session_->getModuleDb(0, 0) : nullptr;
    paramDb_ = session_ ? session_->getModuleDb(1, 0) : nullptr;
    return true;
}

// A new partner starts active, so the passive filter, which looks for aktiv 0, does not pick it
// up.
void DBWPartner::NewPartnerRecord(partner_rec& out) {
    std::memset(&out, 0, sizeof out);
    out.aktiv = 1;
}

// ---- reads ----

int DBWPartner::KeresPartner(RecStore& receiver, int mode, const char* text, int aktivFilter, bool lock, RDMDb* db) {
    RDMDb* d = partnerRef_.database(db);
    if (!d) return dbw::kNoDb;
    try {
        // The three read locks, in order; a refusal frees the ones taken (the guards).
        OperationGuard gPartner(d);
        // Declared outside the if so that the locks last through the whole walk. They stay empty
        // when no lock is asked for or when their database is absent.
        std::optional<OperationGuard> gParam, gBank;
        if (lock) {
            gPartner.request().add('r', PARTNER);
            gPartner.request().add('r', SZLACIM);
            if (!gPartner.lock()) return dbw::kLockRefused;
            if (paramDb_) {
                gParam.emplace(paramDb_);
                gParam->request().add('r', GYUJTOKOD);
                if (!gParam->lock()) return dbw::kLockRefused;
            }
            if (biltosysDb_) {
                gBank.emplace(biltosysDb_);
                gBank->request().add('r', dbrec::biltosys::BANK);
                if (!gBank->lock()) return dbw::kLockRefused;
            }
        }
        const bool empty = !text || !text[0];
        const AnsiString searched = text ? AnsiString(text) : AnsiString();
        // The search is written as the argument of finish(), so it has completed before the first
        // unlock. The locks are released in the reverse of the order they were taken.
        auto finish = [&](int status) {
            if (gBank) gBank->unlock();
            if (gParam) gParam->unlock();
            gPartner.unlock();
            return status;
        };
        switch (mode) {
            case kKeresKod:
                return finish(SearchPartnerKey<7, K_PARTNER_PARTNERKOD>(receiver, text, aktivFilter, d, biltosysDb_));
            case kKeresNev:
                return finish(SearchPartnerKey<31, K_PARTNER_PARTNERNEV>(receiver, text, aktivFilter, d, biltosysDb_));
            case kKeresGyujtokod: {
                // Collection codes live in the parameter database; without it this mode can find
                // nothing.
                if (!paramDb_) return finish(dbw::kNotFound);
                // the type-5 codes whose name starts with the text (every one without a text)
                dbw::LongTextKey<31> lower{kPartnerGyujtotipus, {}}, upper{kPartnerGyujtotipus, {}};
                // Both bounds carry type 5, so the walk cannot stray into the codes of another
                // type. For "ab" it runs from (5, "ab") up to (5, highest text), and the prefix
                // mode narrows it to names starting with "ab".
                dbw::CopyMemberText(lower.text, text);
                dbw::SetHighestText(upper.text);
                TypedRecSelector<dbw::LongTextKey<31>, GYUJTOKOD, K_TIPUSOSGYUJTONEV, ByteStructManipLS<31>> sel(
                    lower, upper);
                if (!empty) sel.setPrefixMode(true, 0);
                PartnerKeresesFromGyujtokod store(receiver, d, biltosysDb_, aktivFilter);
                return finish(Walked(RecSelector::select(sel, store, false, paramDb_), store));
            }
            case kKeresVaros: {
                // No key range is given for the town: the walk goes over the partner records and
                // the store does the matching, so the cost grows with the table and not with the
                // number of hits.
                DbaSelector sel(PARTNER);
                PartnerKeresesFromVaros store(receiver, d, biltosysDb_, aktivFilter, searched);
                return finish(Walked(RecSelector::select(sel, store, false, d), store));
            }
            case kKeresSzlaNev:
            case kKeresSzlaCim: {
                DbaSelector sel(SZLACIM);
                PartnerKeresesFromSzlacim store(receiver, d, biltosysDb_, mode == kKeresSzlaNev, searched);
                return finish(Walked(RecSelector::select(sel, store, false, d), store));
            }
            // An unknown mode looks to the caller like a search without a result.
            default: return finish(dbw::kNotFound);
        }
    } catch (const RDMEngineError& e) {
        // The guards have been destroyed by the time this handler runs, so the locks are no longer
        // held when the status is returned.
        return e.status;
    }
}

int DBWPartner::ReadPartner(RecStore* partner, RecStore* szlacim, RecStore* besorolas, RecStore* telephely,
                            RecStore* telephely2, const char* partnerkod, bool lock, RDMDb* db) {
    return dbw::Read(partnerRef_.database(db), lock, PARTNER_TYPES, [&](RDMDb& d) {
        // Under the request above the selections lock nothing of their own.
        const bool own = !lock;
        dbw::TextKey<7> key{};
        dbw::CopyMemberText(key.text, partnerkod);
        int status = 0;
        // A partner that is not found leaves a non-zero status, and the parts below are then
        // passed over. With a null partner store the status stays 0 and the other parts are read
        // by the code alone.
        if (partner) {
            PartnerByKod sel(key);
            status = SingleRecSelector::select(sel, *partner, own, &d);
        }
        if (status == 0 && szlacim) {
            SzlacimByKod sel(key);
            status = SingleRecSelector::select(sel, *szlacim, own, &d);
            // A partner may have no billing address, so its absence must not stop the parts that
            // follow.
            if (status == dbw::kNotFound) status = 0;
        }
        if (status == 0 && besorolas) {
            // The bounds differ only in the number: (code, 0) to (code, kMaxLong) takes in the
            // classifications of this one partner.
            dbw::TextLongKey<7> lower{{}, 0}, upper{{}, kMaxLong};
            dbw::CopyMemberText(lower.text, partnerkod);
            dbw::CopyMemberText(upper.text, partnerkod);
            TypedRecSelector<dbw::TextLongKey<7>, PARTNERBESOROLAS, K_PARTNERBESOROLAS_AZON, ByteStructManipSL<7>> sel(
                lower, upper);
            // the classifications are the partner's set members: their digest is the save's compare
            MemberDigest read(S_PARTNERPARTNERBESOROLAS, PartnerByKod(key));
            // The rows pass through to the caller's store while the digest is built from the same
            // walk, so what is compared later is what was actually handed out.
            DigestingStore through(*besorolas, read);
            status = RecSelector::select(sel, through, own, &d);
            if (status == dbw::kNotFound) status = 0;
            // Not found has just been turned into 0, so an empty list keeps its digest too; after
            // an error none is kept.
            if (status == 0) KeepReadMembers(besorolas, read);
        }
        // Both stores are filled from the same set in separate walks, because sites and contacts
        // are two views of one record type. A failure in the first walk skips the second.
        for (RecStore* sites : {telephely, telephely2}) {
            if (status != 0 || !sites) continue;
            PartnerByKod owner(key);
            SetSelector set(PARTNER, S_PARTNERTELEPHELY);
            status = select_set_members(owner, set, *sites, sites, own, &d);
        }
        return status;
    });
}

int DBWPartner::GetPartner(RecStore& store, const char* partnerkod, bool lock, RDMDb* db) {
    return ReadPartner(&store, nullptr, nullptr, nullptr, nullptr, partnerkod, lock, db);
}

// Gives a blank partner to the receiver with the same start, receive and finish steps as a search
// hit, so a form can be filled the same way in both cases. No database is touched.
int DBWPartner::InitPartner(RecStore& receiver) {
    partner_rec p;
    NewPartnerRecord(p);
    receiver.startRow();
    bool taken = receiver.receive(&p, partnerkereses::kPartner);
    receiver.finishRow(taken ? 1 : 0);
    return taken ? 0 : dbw::kNoRow;
}

void DBWPartner::MoveRows(TDBWUgyintezoCDS* target, TDBWTelephelyCDS* source) {
    if (!target || !source) return;
    // The target's previous rows are dropped, so the result holds just the rows moved now.
    target->EmptyDataSet();
    source->SetFilter("");
    source->SetFilterOptions(foCaseInsensitive);
    source->SetFiltered(true);
    // Both views are of the same site record: the contact fields are the site members they
    // correspond to, so the record carries the row over whole.
    telephely_rec r{};
    for (source->First(); !source->Eof(); source->Next()) {
        if (!source->readRecord(&r, TELEPHELY)) continue;
        target->Append();
        target->writeRecord(&r, TELEPHELY);
        target->Post();
    }
    // Deleting is a second pass, and it has no Next(): Delete() itself moves on to the following
    // row, so an extra step would skip every other one. The filter stays on until the end, which
    // limits the deletion to the rows it lets through.
    source->First();
    while (!source->Eof()) source->Delete();
    source->SetFiltered(false);
}

// ---- validation ----

bool DBWPartner::CheckPartner(TDataSet* row, AnsiString& message, AnsiString& detail, int mode) {
    // The checks run only if bit 4 or bit 8 is set: mode 5 is checked because 5 & 12 is 4, while
    // mode 3 passes at once. The two texts are written only when a check fails.
    if ((mode & (4 | 8)) == 0) return true;
    TField* kod = row->FieldByName("partnerkod");
    TField* nev = row->FieldByName("partnernev");
    if (kod->AsString().IsEmpty() || nev->AsString().IsEmpty()) {
        // The headline is the framework's text, or its key when no texts were handed over.
        message = GetMessageTextOrKey(messages, "msg_mandatory_fields");
        // Both labels are listed even if just one of the fields is empty.
        detail = kod->DisplayLabel() + ", " + nev->DisplayLabel();
        return false;
    }
    if (row->FieldByName("eszamla")->AsBoolean() && row->FieldByName("email")->AsString().IsEmpty()) {
        message = "E-számlázáshoz kötelező az e-mail címet megadni!"_a;
        // Cleared so that a detail left from an earlier check is not shown under this message.
        detail = AnsiString();
        return false;
    }
    return true;
}

// ---- writes ----

// The writers' frame: the transaction of the method's name, write locks on every partner type
// and on the collection codes of the parameter database (refused: the transaction is closed
// again, 5); the work; the locks freed and the transaction ended with the result.
template <class Work>
int DBWPartner::write(RDMDb* d, bool flag, const char* name, Work work) {
    if (!d) return dbw::kNoDb;
    try {
        OperationGuard g(d);
        std::optional<OperationGuard> gParam;
        if (paramDb_) gParam.emplace(paramDb_);
        // With flag false neither a transaction nor a lock is requested here; both are then the
        // caller's to provide.
        if (flag) {
            if (!g.beginTrans(name)) return dbw::kNoTrans;
            for (int t : kPartnerTypes) g.request().add('w', t);
            if (!g.lock()) {
                g.endTrans(true);
                return dbw::kLockRefused;
            }
            if (gParam) {
                gParam->request().add('w', GYUJTOKOD);
                if (!gParam->lock()) {
                    // The partner locks are held already at this point, so they are given back
                    // before the transaction is closed. No record has been changed yet.
                    g.unlock();
                    g.endTrans(true);
                    return dbw::kLockRefused;
                }
            }
        }
        // A return inside the work leaves only the lambda, so an early kNoRow or kRefused still
        // comes through here, and finish() learns the outcome from the status alone.
        int status = work(*d);
        if (gParam) gParam->unlock();
        return g.finish(status);
    } catch (const RDMEngineError& e) {
        return e.status;
    }
}

int DBWPartner::InsertPartnerKapcs(TDBWPartnerCDS* partner, TDBWSzlacimCDS* szlacim, TDBWPartnerbesorolasCDS* besorolas,
                                   TDBWTelephelyCDS* telephely, TDBWUgyintezoCDS* ugyintezo, bool flag, RDMDb* db) {
    return write(partnerRef_.database(db), flag, "InsertPartnerKapcs", [&](RDMDb& d) {
        if (!partner) return dbw::kNoRow;
        RowStore sites;
        // Sites and contacts become one ordered list before the loop, since they are stored as
        // members of the same set.
        MergeSites(telephely, ugyintezo, sites);
        CDSRecStore<partner_rec, PARTNER> partners(partner);
        CDSRecStore<szlacim_rec, SZLACIM> addresses(szlacim);
        CDSRecStore<partnerbesorolas_rec, PARTNERBESOROLAS> classes(besorolas);
        // Each dataset is positioned once, and the three flags then carry its place from partner
        // to partner. Addresses and classifications therefore have to be in the order of the
        // partner rows. A null dataset gives false and is not touched.
        bool address = szlacim && addresses.first();
        bool moreClasses = besorolas && classes.first();
        bool moreSites = sites.first();
        int status = 0;
        partner_rec p{};
        for (bool row = partners.first(); row && status == 0; row = partners.next()) {
            if (!partners.fillRecord(&p, 0)) return dbw::kNoRow;
            status = d.fillNew(PARTNER, &p);
            // The name key is stored in a step of its own. Without it the partner would exist but
            // stay out of the searches by name.
            if (status == 0) status = d.keyStore(K_PARTNER_PARTNERNEV);
            if (status == 0 && paramDb_) {
                gyujtokod_rec g = MirrorCode(p);
                status = paramDb_->fillNew(GYUJTOKOD, &g);
            }
            // Done while the new partner is still the current record: the address created below
            // takes that place, and the members would then have no proper owner to be connected
            // to. The mirror code is in another database and does not disturb this.
            if (status == 0 && besorolas) status = d.setOwner(S_PARTNERPARTNERBESOROLAS);
            if (status == 0) status = d.setOwner(S_PARTNERTELEPHELY);
            if (status == 0 && address) {
                szlacim_rec a{};
                if (!addresses.fillRecord(&a, 0)) return dbw::kNoRow;
                // An address row of another partner would be left unsaved while the save
                // reports success: the whole save is refused instead.
                if (!SameKod(a.partnerkod, p.partnerkod)) return dbw::kRefused;
                status = d.fillNew(SZLACIM, &a);
                // One address at most is used per partner. After the last one the flag turns
                // false, and the remaining partners are saved without an address; a partner
                // lacking one ahead of them would meet the next partner's row and be refused.
                address = addresses.next();
            }
            if (status == 0)
                status = CreateMembers<partnerbesorolas_rec, PARTNERBESOROLAS>(d, classes, moreClasses, p.partnerkod,
                                                                               S_PARTNERPARTNERBESOROLAS);
            if (status == 0)
                status = CreateMembers<telephely_rec, TELEPHELY>(d, sites, moreSites, p.partnerkod, S_PARTNERTELEPHELY);
        }
        return status;
    });
}

int DBWPartner::UpdatePartnerKapcs(TDBWPartnerCDS* partner, TDBWSzlacimCDS* szlacim, TDBWPartnerbesorolasCDS* besorolas,
                                   TDBWTelephelyCDS* telephely, TDBWUgyintezoCDS* ugyintezo, const char* regiKod,
                                   bool flag, RDMDb* db) {
    return write(partnerRef_.database(db), flag, "UpdatePartnerKapcs", [&](RDMDb& d) {
        if (!partner) return dbw::kNoRow;
        CDSRecStore<partner_rec, PARTNER> partners(partner);
        partner_rec p{};
        if (!partners.first() || !partners.fillRecord(&p, 0)) return dbw::kNoRow;
        dbw::TextKey<7> oldKey{}, newKey{};
        dbw::CopyMemberText(oldKey.text, regiKod);
        dbw::CopyMemberText(newKey.text, p.partnerkod);
        // The comparison is case-sensitive, so a change from "ab1" to "AB1" counts as a new code
        // and is carried through to the dependent records.
        const bool changed = std::strncmp(oldKey.text, newKey.text, sizeof oldKey.text) != 0;

        // the partner, with its name key
        PartnerByKod bySelf(oldKey);
        // Found by the old code while the dataset already holds the new one. After this step the
        // partner can be reached only under the new code, hence ownerKey further down.
        int status = update_rec(bySelf, partners, false, nullptr, &d);
        // Works on the record the update left current. The test comes first because the key may be
        // there already.
        if (status == 0 && d.keyExist(K_PARTNER_PARTNERNEV) == dbw::kNotFound) status = d.keyStore(K_PARTNER_PARTNERNEV);

        // the mirror collection code
        if (status == 0 && paramDb_) {
            gyujtokod_rec g{};
            // The mirror is still stored under the old code, so that is the one to look for. If it
            // is missing, it is created from the new values.
            int found = paramDb_->findRead(K_GYUJTOKOD_GYUJTOKOD, oldKey.text, &g);
            if (found == dbw::kNotFound) {
                gyujtokod_rec mirror = MirrorCode(p);
                status = paramDb_->fillNew(GYUJTOKOD, &mirror);
            } else if (found != 0) {
                status = found;
            } else if (changed || std::strncmp(g.gyujtonev, p.partnernev, sizeof g.gyujtonev) != 0) {
                // Just the code and the name are replaced in the record that was read, so its
                // other members go back unchanged.
                dbw::CopyMemberText(g.gyujtokod, p.partnerkod);
                dbw::CopyMemberText(g.gyujtonev, p.partnernev);
                status = paramDb_->recWrite(&g);
            }
        }

        // the billing address: rewritten, created, or deleted with an empty dataset
        if (status == 0 && szlacim) {
            // The row needs the new code before the comparison below, which would otherwise refuse
            // the partner's own address after a change of code.
            if (changed && !szlacim->IsEmpty()) {
                szlacim->First();
                szlacim->Edit();
                szlacim->FieldByName("partnerkod")->SetAsString(AnsiString(newKey.text));
                szlacim->Post();
            }
            CDSRecStore<szlacim_rec, SZLACIM> addresses(szlacim);
            szlacim_rec a{};
            // as in a create: an address row of another partner is refused, never stored
            if (addresses.first() && addresses.fillRecord(&a, 0) && !SameKod(a.partnerkod, newKey.text))
                return dbw::kRefused;
            // The stored address still carries the old code, although the dataset row has the new
            // one by now.
            SzlacimByKod sel(oldKey);
            status = crud_rec(sel, addresses, false, nullptr, &d);
        }

        // the classifications and the sites, replaced under the partner's code now
        const dbw::TextKey<7>& ownerKey = changed ? newKey : oldKey;
        if (status == 0 && besorolas) {
            if (changed) {
                // The rows were read under the old code, so each gets the new one before being
                // stored as a member again.
                StringFieldAssignOperator op{AnsiString(newKey.text)};
                ApplyToAllRows(static_cast<TStringField*>(besorolas->FieldByName("partnerkod")), op);
            }
            CDSRecStore<partnerbesorolas_rec, PARTNERBESOROLAS> classes(besorolas);
            PartnerByKod owner(ownerKey);
            SetSelector set(PARTNER, S_PARTNERPARTNERBESOROLAS);
            // The classifications are passed twice: as the rows to store and as the holder of the
            // digest kept when they were read.
            status = update_set_members(&owner, true, set, classes, true, 0, false, nullptr, &d, &classes);
        }
        if (status == 0 && (telephely || ugyintezo)) {
            RowStore sites;
            // The set is replaced by what the two datasets hold together. A caller that passes
            // only one of them thus saves its rows as the complete list.
            MergeSites(telephely, ugyintezo, sites);
            // The code is changed in the merged copies in memory; the two datasets keep the old
            // one.
            if (changed)
                for (telephely_rec& r : sites.rows) dbw::CopyMemberText(r.partnerkod, newKey.text);
            PartnerByKod owner(ownerKey);
            SetSelector set(PARTNER, S_PARTNERTELEPHELY);
            // the sites' digest is kept with the sites the read filled
            CDSRecStore<telephely_rec, TELEPHELY> holder(telephely);
            status = update_set_members(&owner, true, set, sites, true, kTelephelyAlatt, false, nullptr, &d,
                                        telephely ? &holder : nullptr);
        }

        // the discounts follow a new code, so that none is left under a code no partner has
        if (status == 0 && changed) {
            KedvezmenyKey lower{{}, 0, 0}, upper{{}, kMaxLong, kMaxLong};
            dbw::CopyMemberText(lower.partnerkod, oldKey.text);
            dbw::CopyMemberText(upper.partnerkod, oldKey.text);
            // The records are copied out before anything is erased, because the erase removes the
            // only stored ones. They are then created again with the new code, which also keeps
            // the walk from meeting records it has just changed.
            std::vector<kedvezmeny_rec> discounts;
            KedvezmenyRange range(lower, upper);
            class Keep : public RecStore {
            public:
                explicit Keep(std::vector<kedvezmeny_rec>& out) : RecStore(KEDVEZMENY, sizeof(kedvezmeny_rec)), out_(out) {}
                bool receive(const void* r, int) override {
                    out_.push_back(*static_cast<const kedvezmeny_rec*>(r));
                    return true;
                }

            private:
                std::vector<kedvezmeny_rec>& out_;
            } keep(discounts);
            status = RecSelector::select(range, keep, false, &d);
            if (status == 0 && !discounts.empty()) status = RecSelector::erase(range, false, nullptr, &d);
            for (kedvezmeny_rec& k : discounts) {
                if (status != 0) break;
                dbw::CopyMemberText(k.partnerkod, newKey.text);
                status = d.fillNew(KEDVEZMENY, &k);
            }
        }
        return status;
    });
}

int DBWPartner::DeletePartnerKapcs(const char* partnerkod, bool flag, RDMDb* db) {
    return write(partnerRef_.database(db), flag, "DeletePartnerKapcs", [&](RDMDb& d) {
        dbw::TextKey<7> key{};
        dbw::CopyMemberText(key.text, partnerkod);
        int status = d.keyFind(K_PARTNER_PARTNERKOD, key.text);
        // A partner that is already gone counts as deleted, so repeating the call succeeds.
        if (status == dbw::kNotFound) return 0;
        if (status != 0) return status;
        DB_ADDR self;
        // The steps below make other records current, so the partner's address is kept here to
        // find the way back to it.
        status = d.crGet(&self);
        // The partner is made the owner of its three sets while it is the current record; the set
        // erasures below depend on that.
        for (int set : {S_PARTNERPARTNERBESOROLAS, S_PARTNERTELEPHELY, S_PARTNERTORTENET})
            if (status == 0) status = d.setOwner(set);
        if (status == 0) status = EraseSetMembers(S_PARTNERPARTNERBESOROLAS, false, &d);
        if (status == 0) status = EraseSetMembers(S_PARTNERTELEPHELY, false, kTelephelyAlatt, kTelephelyAlatt2, &d);
        if (status == 0) status = EraseSetMembers(S_PARTNERTORTENET, false, kTortenetAlatt, 0, &d);
        if (status == 0) {
            SzlacimByKod sel(key);
            status = find_erase_rec(sel, false, nullptr, &d);
        }
        if (status == 0 && paramDb_) {
            GyujtokodByKod sel(key);
            status = find_erase_rec(sel, false, nullptr, paramDb_);
        }
        if (status == 0) {
            // Takes in the discounts under this code with their numbers from 0 to kMaxLong, so
            // none of them outlives the partner.
            KedvezmenyKey lower{{}, 0, 0}, upper{{}, kMaxLong, kMaxLong};
            dbw::CopyMemberText(lower.partnerkod, key.text);
            dbw::CopyMemberText(upper.partnerkod, key.text);
            KedvezmenyRange range(lower, upper);
            status = RecSelector::erase(range, false, nullptr, &d);
        }
        // Makes the partner current again. deleteRec() works on the current record, and after the
        // erasures that need not be the partner.
        if (status == 0) status = d.crSet(&self);
        if (status == 0) status = d.beforeDelete();
        if (status == 0) status = d.deleteRec();
        return status;
    });
}

int DBWPartner::ImportPartner(RecStore& source, bool updateExisting, int* created, int* updated, bool flag, RDMDb* db) {
    // Zeroed before the locks are requested, so a refused call reports 0 as well.
    if (created) *created = 0;
    if (updated) *updated = 0;
    return write(partnerRef_.database(db), flag, "ImportPartner", [&](RDMDb& d) {
        int status = 0;
        for (bool row = source.first(); row && status == 0; row = source.next()) {
            partner_rec p{};
            bool exists = false;
            if (updateExisting) {
                // This first fill serves to get the code for the lookup. The stored record is then
                // read over it, and the second fill lays the source row on top, so a member the
                // source leaves alone keeps its stored value. Without updateExisting each row is
                // treated as a new partner.
                if (!source.fillRecord(&p, partnerkereses::kPartner)) return dbw::kNoRow;
                status = d.findRead(K_PARTNER_PARTNERKOD, p.partnerkod, &p);
                exists = status == 0;
                if (status == dbw::kNotFound) status = 0;
                if (status != 0) break;
            }
            if (!source.fillRecord(&p, partnerkereses::kPartner)) return dbw::kNoRow;
            if (exists) {
                // Overwrites the record the lookup left current; filling p from the source in
                // between does not move that position.
                status = d.recWrite(&p);
                if (status == 0 && updated) ++*updated;
            } else {
                status = d.fillNew(PARTNER, &p);
                if (status == 0) status = d.keyStore(K_PARTNER_PARTNERNEV);
                if (status == 0 && created) ++*created;
            }
            if (status == 0 && paramDb_) {
                gyujtokod_rec g = MirrorCode(p);
                // For a new partner the lookup is left out and its result set to not found, which
                // leads straight to creating the code.
                int found = exists ? paramDb_->keyFind(K_GYUJTOKOD_GYUJTOKOD, g.gyujtokod) : dbw::kNotFound;
                if (found == 0) {
                    gyujtokod_rec stored{};
                    status = paramDb_->recRead(stored);
                    // MirrorCode() leaves these three members at zero, and writing the record
                    // would wipe the stored values, so they are carried over first.
                    g.rogzitette = stored.rogzitette;
                    g.rogzitesdatum = stored.rogzitesdatum;
                    g.rogzitesido = stored.rogzitesido;
                    if (status == 0) status = paramDb_->recWrite(&g);
                } else if (found == dbw::kNotFound) {
                    status = paramDb_->fillNew(GYUJTOKOD, &g);
                } else {
                    status = found;
                }
            }
            if (status != 0) break;
            szlacim_rec a{};
            dbw::CopyMemberText(a.partnerkod, p.partnerkod);
            bool stored = false;
            if (exists) {
                int s = d.findRead(K_SZLACIM_PARTNERKOD, a.partnerkod, &a);
                // Remembers whether to overwrite or create. As with the partner, the stored
                // address is read first and the source row is laid over it.
                stored = s == 0;
                if (s != 0 && s != dbw::kNotFound) return s;
            }
            if (!source.fillRecord(&a, partnerkereses::kSzlacim)) return dbw::kNoRow;
            // The address is always its partner's, whatever code the row's address part holds.
            dbw::CopyMemberText(a.partnerkod, p.partnerkod);
            status = stored ? d.recWrite(&a) : d.fillNew(SZLACIM, &a);
        }
        return status;
    });
}

int DBWPartner::PartnernevStore() {
    return dbw::Write(partnerDb_, true, "PartnernevStore", {PARTNER}, {}, [&](RDMDb& d) {
        int status;
        for (status = d.recFirst(PARTNER); status == 0; status = d.recNext()) {
            // Tests the partner the walk stands on and adds the name key only if it is missing, so
            // a second run changes nothing.
            int s = d.keyExist(K_PARTNER_PARTNERNEV);
            if (s == dbw::kNotFound) s = d.keyStore(K_PARTNER_PARTNERNEV);
            if (s != 0) return s;
        }
        // Not found is how the walk ends, and also what an empty table gives at once; both count
        // as success.
        return status == dbw::kNotFound ? 0 : status;
    });
}
