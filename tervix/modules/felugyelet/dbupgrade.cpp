/*
 * Rebuilds the previous version's partner, invoice and company records as the current record
 * types, inside the same databases. Each Upgrade method looks for old records, deletes the current
 * ones and then copies, so a repeated run replaces the earlier result instead of doubling it.
 * Copying walks the old records, lets a converter or a byte copy build the new one, and connects
 * copied members to their new owner. The walks depend on the database's current record and set
 * owners, so the order of calls matters. The first failing status ends the work and goes back to
 * the caller.
 */
#include "tervix/modules/felugyelet/dbupgrade.h"

#include <cstring>

#include "tervix/db/records/biltosys.h"
#include "tervix/db/records/partner.h"
#include "tervix/db/records/szamla.h"
#include "tervix/modules/felugyelet/cim.h"

// The converters lay these structs over raw record buffers and copy some stretches as bytes, so a
// changed width or padding would shift data unnoticed; a different total size stops the build
// here.
static_assert(sizeof(ceg1_rec) == 573 && sizeof(ceg_rec) == 598);
static_assert(sizeof(partner1_rec) == 476 && sizeof(partner_rec) == 526);
static_assert(sizeof(szlacim1_rec) == 240 && sizeof(szlacim_rec) == 327);
static_assert(sizeof(szamlafej1_rec) == 294 && sizeof(szamlafej_rec) == 360);
static_assert(sizeof(telephely_rec) == 140);
static_assert(sizeof(szlaceg_rec) == 254 && sizeof(szamlacim_rec) == 223);

// Copies the text up to its first zero byte, at most the smaller of the two sizes, and writes no
// terminator, so the target must be zeroed beforehand. Five characters from a 16-byte field into a
// 31-byte one rely on the zero already in the sixth byte. Twenty characters from a 31-byte field
// into a 16-byte one are cut to 16, and the target is then full with no zero at its end.
void CopyFieldText(char* dst, int dstSize, const char* src, int srcSize) {
    const size_t n = strnlen(src, static_cast<size_t>(srcSize < dstSize ? srcSize : dstSize));
    std::memcpy(dst, src, n);
}

namespace {

// A text field of the old record into a field of the new one.
template <size_t D, size_t S>
void text(char (&dst)[D], const char (&src)[S]) {
    // The bounds come from the array types, so a field that changes its width needs no change at
    // the calls.
    CopyFieldText(dst, static_cast<int>(D), src, static_cast<int>(S));
}
template <size_t D>
void textAt(char (&dst)[D], const unsigned char* old, int offset, int size) {
    // The size is the width of the old field; it keeps a text that fills its field from running on
    // into the next one.
    CopyFieldText(dst, static_cast<int>(D), reinterpret_cast<const char*>(old + offset), size);
}

void putText(char* dst, int size, const AnsiString& s) { CopyFieldText(dst, size, s.c_str(), s.Length()); }

}  // namespace

// Splits a one-line street text into the separate fields that f points to. The sizes in f must be
// the true ones, as both the clearing and the cutting rest on them. Neither branch fills kerulet,
// so it stays empty.
void SplitUtca(const char* old, int oldSize, const UtcaFields& f) {
    std::memset(f.kerulet, 0, static_cast<size_t>(f.keruletSize));
    std::memset(f.utca, 0, static_cast<size_t>(f.utcaSize));
    std::memset(f.kozttipus, 0, static_cast<size_t>(f.kozttipusSize));
    std::memset(f.hazszam, 0, static_cast<size_t>(f.hazszamSize));
    std::memset(f.epulet, 0, static_cast<size_t>(f.epuletSize));
    std::memset(f.lepcsohaz, 0, static_cast<size_t>(f.lepcsohazSize));
    std::memset(f.emelet, 0, static_cast<size_t>(f.emeletSize));
    std::memset(f.ajto, 0, static_cast<size_t>(f.ajtoSize));
    // The old text may fill its field to the last byte, so the string is built with a bounded
    // length and does not count on a terminator.
    const AnsiString text(old, static_cast<int>(strnlen(old, static_cast<size_t>(oldSize))));
    Cim cim;
    if (cim.Parse(text)) {
        putText(f.utca, f.utcaSize, cim.part(Cim::Utca));
        putText(f.kozttipus, f.kozttipusSize, cim.part(Cim::Kozttipus));
        putText(f.hazszam, f.hazszamSize, cim.part(Cim::Hazszam));
        putText(f.epulet, f.epuletSize, cim.part(Cim::Epulet));
        putText(f.lepcsohaz, f.lepcsohazSize, cim.part(Cim::Lepcsohaz));
        putText(f.emelet, f.emeletSize, cim.part(Cim::Emelet));
        putText(f.ajto, f.ajtoSize, cim.part(Cim::Ajto));
    } else {
        // One byte less than the field, so the last zero from the memset above remains even when
        // the text is cut.
        putText(f.utca, f.utcaSize - 1, text);  // the whole old text, terminated
    }
}

// The only converter here that writes to the log: one progress entry for each company.
void ConvertCeg(const void* oldRec, void* newRec, UpgradeLogger& log) {
    const auto& o = *static_cast<const ceg1_rec*>(oldRec);
    auto& n = *static_cast<ceg_rec*>(newRec);
    log.write("[INFO ] ");
    log.write("COPY: CEG: ");
    log.write(o.cegkod);
    log.write(", ");
    log.write(AnsiString(o.cegnev, static_cast<int>(strnlen(o.cegnev, sizeof o.cegnev))));
    std::memset(&n, 0, sizeof n);
    // Both layouts must agree byte for byte up to tbszam; from there on the fields are copied by
    // name.
    std::memcpy(&n, &o, offsetof(ceg_rec, tbszam));  // audit fields, cegkod, bankkod
    text(n.tbszam, o.tbszam);
    text(n.adoszam, o.adoszam);
    text(n.bankszamla, o.bankszamla);
    text(n.csekkszamla, o.csekkszamla);
    text(n.cegnev, o.cegnev);
    text(n.iranyitoszam, o.iranyitoszam);
    text(n.varos, o.varos);
    SplitUtca(o.utcacim, sizeof o.utcacim, UtcaFieldsOf(n));
    text(n.orszag, o.orszag);
    text(n.orszagkod, o.orszagkod);
    text(n.euadoszam, o.euadoszam);
    text(n.csopadoszam, o.csopadoszam);
    text(n.hosszunev, o.hosszunev);
    text(n.jovedekiszam, o.jovedekiszam);
    text(n.mukodesieng, o.mukodesieng);
    text(n.mukodesinyilv, o.mukodesinyilv);
    // These carry other values (the GLN, the period and state): copied as they are.
    std::memcpy(n.tiltakozom1, o.tiltakozom1, sizeof n.tiltakozom1);
    std::memcpy(n.tiltakozom2, o.tiltakozom2, sizeof n.tiltakozom2);
    std::memcpy(n.tiltakozom3, o.tiltakozom3, sizeof n.tiltakozom3);
}

void ConvertPartner(const void* oldRec, void* newRec, UpgradeLogger&) {
    const auto& o = *static_cast<const partner1_rec*>(oldRec);
    auto& n = *static_cast<partner_rec*>(newRec);
    std::memset(&n, 0, sizeof n);
    // The block copied below ends where the new record has iranyitoszam and the old one varos. A
    // field added before that point in only one of the structs breaks this check instead of
    // shifting data.
    static_assert(offsetof(partner_rec, iranyitoszam) == offsetof(partner1_rec, varos));
    std::memcpy(&n, &o, offsetof(partner_rec, iranyitoszam));  // every field up to tiltott
    text(n.iranyitoszam, o.iranyitoszam);
    text(n.varos, o.varos);
    SplitUtca(o.utcacim, sizeof o.utcacim, UtcaFieldsOf(n));
    text(n.orszag, o.orszag);
    text(n.telefonszam, o.telefonszam);
    text(n.faxszam, o.faxszam);
    text(n.kapcsolodo_partnerkod, o.kapcsolodo_partnerkod);
    text(n.adoszam, o.adoszam);
    text(n.jovedekiengedely, o.jovedekiengedely);
    std::memcpy(n.toltelek, o.toltelek, sizeof n.toltelek);
}

void ConvertTelephely(const void* oldRec, void* newRec, UpgradeLogger&) {
    const auto& o = *static_cast<const telephely_rec*>(oldRec);
    auto& n = *static_cast<telephely_rec*>(newRec);
    // Old and new share one layout here, yet the record is not copied in one piece: field by field
    // onto zeros, whatever lay behind the terminator of a text is dropped.
    std::memset(&n, 0, sizeof n);
    std::memcpy(&n, &o, offsetof(telephely_rec, partnerkod));  // audit fields, telephelykod
    text(n.partnerkod, o.partnerkod);
    text(n.telephelynev, o.telephelynev);
    text(n.varos, o.varos);
    text(n.iranyitoszam, o.iranyitoszam);
    text(n.utcahazszam, o.utcahazszam);
    text(n.orszag, o.orszag);
}

// Two old fields are used twice: cim1 is kept and also gives varos, and cim2 is kept and also
// split into the street parts.
void ConvertSzlacim(const void* oldRec, void* newRec, UpgradeLogger&) {
    const auto& o = *static_cast<const szlacim1_rec*>(oldRec);
    auto& n = *static_cast<szlacim_rec*>(newRec);
    std::memset(&n, 0, sizeof n);
    text(n.partnerkod, o.partnerkod);
    text(n.nev1, o.nev1);
    text(n.nev2, o.nev2);
    text(n.cim1, o.cim1);
    text(n.cim2, o.cim2);
    text(n.iranyitoszam, o.iranyitoszam);
    text(n.varos, o.cim1);  // the old third line is the town
    SplitUtca(o.cim2, sizeof o.cim2, UtcaFieldsOf(n));
    text(n.orszag, o.orszag);
    // The count is the size of the new field, so the old toltelek has to be at least that long.
    std::memcpy(n.toltelek300, o.toltelek, sizeof n.toltelek300);
}

void ConvertSzamlafej(const void* oldRec, void* newRec, UpgradeLogger&) {
    const auto& o = *static_cast<const szamlafej1_rec*>(oldRec);
    auto& n = *static_cast<szamlafej_rec*>(newRec);
    std::memset(&n, 0, sizeof n);
    std::memcpy(&n, &o, offsetof(szamlafej_rec, szamlaszam));  // audit fields, pad and serial
    text(n.szamlaszam, o.szamlaszam);
    text(n.vevokod, o.vevokod);
    text(n.vevonev, o.vevonev);
    text(n.iranyitoszam, o.iranyitoszam);
    text(n.varos, o.varos);
    SplitUtca(o.utcacim, sizeof o.utcacim, UtcaFieldsOf(n));
    // Assigned by name, so the values land in the right place whatever offsets the two structs
    // give them.
    n.fizmodkod = o.fizmodkod;
    n.teljesites = o.teljesites;
    n.kelt = o.kelt;
    n.hatarido = o.hatarido;
    text(n.mnbkod, o.mnbkod);
    static_assert(offsetof(szamlafej_rec, partnerkod) - offsetof(szamlafej_rec, arfolyam) == 24);
    // The assert above checks the 24 bytes only in the new record; the old one must hold the same
    // four fields in the same order and widths.
    std::memcpy(&n.arfolyam, &o.arfolyam, 24);  // arfolyam, ertek, arszorzo, arformakod
    text(n.partnerkod, o.partnerkod);
    text(n.partnernev, o.partnernev);
    n.nyomtatva = o.nyomtatva;
    n.nyomtatasmodkod = o.nyomtatasmodkod;
    n.sztornirozva = o.sztornirozva;
    n.stornosorszam = o.stornosorszam;
    n.gyujtoperiodus = o.gyujtoperiodus;
    n.gyujtvesorszam = o.gyujtvesorszam;
    text(n.ismallomanynev, o.ismallomanynev);
    n.ismetles = o.ismetles;
    n.ismtetelszam = o.ismtetelszam;
    n.afakulcs1 = o.afakulcs1;
    n.afakulcs2 = o.afakulcs2;
    n.afakulcs3 = o.afakulcs3;
}

// The old record is read by byte offset. Each field starts where the one before it ends: 0 + 31 =
// 31, 31 + 11 = 42, 42 + 16 = 58, 58 + 31 = 89, then 120, 136 and 152, with the last field ending
// at 183. A change to one width moves every offset after it.
void ConvertSzlaceg(const void* oldRec, void* newRec, UpgradeLogger&) {
    const auto* o = static_cast<const unsigned char*>(oldRec);
    auto& n = *static_cast<szlaceg_rec*>(newRec);
    std::memset(&n, 0, sizeof n);
    textAt(n.cegnev, o, 0, 31);
    textAt(n.iranyitoszam, o, 31, 11);
    textAt(n.varos, o, 42, 16);
    SplitUtca(reinterpret_cast<const char*>(o + 58), 31, UtcaFieldsOf(n));
    textAt(n.banknev, o, 89, 31);
    textAt(n.tbszam, o, 120, 16);
    textAt(n.adoszam, o, 136, 16);
    textAt(n.bankszamla, o, 152, 31);
}

// Also read by byte offset, but not in stored order: in the old record the town at 94 and the
// street at 135 come before the postcode at 176 (94 + 41 = 135, 135 + 41 = 176).
void ConvertSzamlacim(const void* oldRec, void* newRec, UpgradeLogger&) {
    const auto* o = static_cast<const unsigned char*>(oldRec);
    auto& n = *static_cast<szamlacim_rec*>(newRec);
    std::memset(&n, 0, sizeof n);
    // Holds only while these three fields fill the 12 bytes that stand before the first name in
    // the old record.
    std::memcpy(&n, o, offsetof(szamlacim_rec, nev1));  // allomanyjelleg, allomanykod, tetelszam
    textAt(n.nev1, o, 12, 41);
    textAt(n.nev2, o, 53, 41);
    textAt(n.iranyitoszam, o, 176, 11);
    textAt(n.varos, o, 94, 41);
    SplitUtca(reinterpret_cast<const char*>(o + 135), 41, UtcaFieldsOf(n));
    textAt(n.orszag, o, 192, 26);
}

// ---- The database work.

#include "platform/rdm/rdm.h"
#include "tervix/db/engine/rdmdb.h"

namespace {

// Size of the stack buffers that hold one raw record. Neither recRead nor the converters are told
// this limit, so each record type handled here has to fit; the largest size passed below is 598,
// for CEG_REC.
constexpr int kMaxRecord = 1024;

// The end of a walk over records (no further record) or over set members (end of set) is success.
int endOfWalk(int status, int end) { return status == end ? S_OKAY : status; }

// The new record from the old one: through the converter, else the same `size` bytes.
void BuildRecord(const unsigned char* oldRec, unsigned char* newRec, int size, RecordConverter convert,
                 UpgradeLogger& log) {
    // The size counts only without a converter, which knows both layouts itself.
    if (convert)
        convert(oldRec, newRec, log);
    else
        std::memcpy(newRec, oldRec, static_cast<size_t>(size));
}

void logFailure(UpgradeLogger& log, const char* entry, int status) {
    log.write("[ERROR] ");
    log.write(entry);
    log.write(static_cast<int32_t>(status));
}

}  // namespace

// Goes back to the first record after each delete, because a deleted record cannot serve as the
// starting point for a next step. S_NOTFOUND is the normal end, also for an empty type. A failed
// delete ends the loop at once, so it cannot spin on the same record.
int DeleteRecs(RDMDb* db, int type, UpgradeLogger& log, const char* what) {
    int st = db->recFirst(type);
    while (st == S_OKAY) {
        st = db->deleteRec();
        if (st == S_OKAY) st = db->recFirst(type);
    }
    st = endOfWalk(st, S_NOTFOUND);
    if (st != S_OKAY) {
        log.write("[ERROR] ");
        log.write("DeleteRecs ");
        if (what) {
            log.write(what);
            log.write(" failed:");
        } else {
            log.write(static_cast<int32_t>(type));
            log.write(" failed: ");
        }
        log.write(static_cast<int32_t>(st));
    }
    return st;
}

// Adds one new record for each old one and leaves the old one in place. Set connections are not
// carried over; that is the work of copyMembers.
int CopyRecs(RDMDb* db, int oldType, int newType, int size, RecordConverter convert, UpgradeLogger& log,
             const char* what) {
    unsigned char oldRec[kMaxRecord] = {};
    unsigned char newRec[kMaxRecord] = {};
    int st = db->recFirst(oldType);
    while (st == S_OKAY) {
        DB_ADDR at{};
        st = db->recRead(oldRec);
        // The address of the old record is kept because fillNew makes the new record the current
        // one, and the walk would lose its place.
        if (st == S_OKAY) st = db->crGet(&at);
        if (st != S_OKAY) break;
        BuildRecord(oldRec, newRec, size, convert, log);
        st = db->fillNew(newType, newRec);
        // First the old record becomes current again, then recSet makes it the scan position of
        // its type, so that recNext gives the old record that follows it.
        if (st == S_OKAY) st = db->crSet(&at);
        if (st == S_OKAY) st = db->recSet(oldType);
        if (st == S_OKAY) st = db->recNext();
    }
    st = endOfWalk(st, S_NOTFOUND);
    if (st != S_OKAY) {
        log.write("[ERROR] ");
        log.write("CopyRecs ");
        if (what) {
            log.write(what);
        } else {
            log.write(static_cast<int32_t>(oldType));
            log.write("->");
            log.write(static_cast<int32_t>(newType));
        }
        log.write(" failed: ");
        log.write(static_cast<int32_t>(st));
    }
    return st;
}

// Hands back the status it was given, so a caller can log and return in one statement.
int DbUpgrade::fail(int status, const char* entry) {
    logFailure(log_, entry, status);
    return status;
}

// Moves the current record as a side effect. Any status but S_OKAY counts as no records.
bool DbUpgrade::hasRecords(RDMDb* db, int type) { return db->recFirst(type) == S_OKAY; }

// Empties the set of its current owner, which the caller must have chosen with setOwner. Each
// member is disconnected before it is deleted, since a record still connected to a set cannot be
// deleted. An empty set gives S_EOS at once, which is success.
int DbUpgrade::deleteMembers(RDMDb* db, int set) {
    int st = db->findFirstMember(set);
    while (st == S_OKAY) {
        // S_EOS from disconnect is no error here: the member just taken out still has to be
        // deleted.
        st = endOfWalk(db->disconnect(set), S_EOS);
        if (st == S_OKAY) st = db->deleteRec();
        if (st == S_OKAY) st = db->findFirstMember(set);
    }
    return endOfWalk(st, S_EOS);
}

// Both owners must be set beforehand: that of oldSet, whose members are read, and that of newSet,
// to which the copies are connected. The walk goes by the current member of oldSet, which a new
// record connected to another set does not move, so no address is saved here as it is in CopyRecs.
int DbUpgrade::copyMembers(RDMDb* db, int oldSet, int newType, int size, RecordConverter convert, int newSet) {
    unsigned char oldRec[kMaxRecord] = {};
    unsigned char newRec[kMaxRecord] = {};
    int st = db->findFirstMember(oldSet);
    while (st == S_OKAY) {
        st = db->recRead(oldRec);
        if (st != S_OKAY) break;
        BuildRecord(oldRec, newRec, size, convert, log_);
        st = db->fillNew(newType, newRec);
        if (st == S_OKAY) st = db->connect(newSet);
        if (st == S_OKAY) st = db->findNextMember(oldSet);
    }
    return endOfWalk(st, S_EOS);
}

// Deletes the members before their partner, because a record that still owns members cannot be
// deleted.
int DbUpgrade::DeletePartner() {
    RDMDb* db = partner_;
    int st = db->recFirst(10012);
    while (st == S_OKAY) {
        DB_ADDR at{};
        st = db->crGet(&at);
        // All three owners are set while the partner is the current record; once deleteMembers has
        // run, it no longer is.
        for (int set : {20007, 20008, 20006})
            if (st == S_OKAY) st = db->setOwner(set);
        if (st != S_OKAY) break;
        if ((st = deleteMembers(db, 20007)) != S_OKAY) return fail(st, "DeletePartner PARTNERTELEPHELY_SET failed: ");
        if ((st = deleteMembers(db, 20008)) != S_OKAY)
            return fail(st, "DeletePartner PARTNERPARTNERBESOROLAS_SET failed: ");
        if ((st = deleteMembers(db, 20006)) != S_OKAY) return fail(st, "DeletePartner PARTNERTORTENET_SET failed: ");
        // The partner has to be made current again, or deleteRec would not act on it.
        st = db->crSet(&at);
        if (st == S_OKAY) st = db->deleteRec();
        if (st == S_OKAY) st = db->recFirst(10012);
    }
    st = endOfWalk(st, S_NOTFOUND);
    if (st != S_OKAY) return fail(st, "DeletePartner failed: ");
    // History records (10013) are not swept here: the previous version's partners keep their
    // history under the same record type (old set 20000), and the new partners' history went
    // with them through set 20006 above.
    if ((st = DeleteRecs(db, 10012, log_, "PARTNER_REC")) != S_OKAY) return st;
    // Takes what no partner owned, as the loop above reaches members only through their owner.
    // DeleteRecs has logged a failure itself, hence the plain return.
    if ((st = DeleteRecs(db, 10014, log_, "TELEPHELY_REC")) != S_OKAY) return st;
    if ((st = DeleteRecs(db, 10015, log_, "PARTNERBESOROLAS_REC")) != S_OKAY) return st;
    return DeleteRecs(db, 10016, log_, "SZLACIM_REC");
}

int DbUpgrade::CopyPartner() {
    RDMDb* db = partner_;
    unsigned char oldRec[kMaxRecord] = {};
    unsigned char newRec[kMaxRecord] = {};
    // A failed step leaves two entries in the log, first the step and then the whole method.
    const auto failed = [&](int status, const char* entry) {
        logFailure(log_, entry, status);
        return fail(status, "CopyPartner failed: ");
    };
    int st = db->recFirst(10000);
    while (st == S_OKAY) {
        DB_ADDR at{};
        st = db->recRead(oldRec);
        if (st == S_OKAY) st = db->crGet(&at);
        // The old sets get their owner before fillNew, while the old partner is current. After
        // fillNew the new partner is current, and the same call makes it the owner of the new
        // sets.
        for (int set : {20001, 20002, 20000})
            if (st == S_OKAY) st = db->setOwner(set);
        if (st != S_OKAY) break;
        ConvertPartner(oldRec, newRec, log_);
        if ((st = db->fillNew(10012, newRec)) != S_OKAY) return failed(st, "CopyPartner PARTNER_REC failed: ");
        for (int set : {20007, 20008, 20006})
            if (st == S_OKAY) st = db->setOwner(set);
        if (st != S_OKAY) break;
        if ((st = copyMembers(db, 20001, 10014, 140, ConvertTelephely, 20007)) != S_OKAY)
            return failed(st, "CopyPartner PARTNERTELEPHELY_SET failed: ");
        if ((st = copyMembers(db, 20002, 10015, 11, nullptr, 20008)) != S_OKAY)
            return failed(st, "CopyPartner PARTNERPARTNERBESOROLAS failed: ");
        if ((st = copyMembers(db, 20000, 10013, 43, nullptr, 20006)) != S_OKAY)
            return failed(st, "CopyPartner PARTNERTORTENET failed: ");
        st = db->crSet(&at);
        if (st == S_OKAY) st = db->recSet(10000);
        if (st == S_OKAY) st = db->recNext();
    }
    st = endOfWalk(st, S_NOTFOUND);
    // These records belong to none of the sets copied above, so they are copied by type, and only
    // if the walk over the partners ended well.
    if (st == S_OKAY) st = CopyRecs(db, 10009, 10016, 327, ConvertSzlacim, log_, "SZLACIM1_REC->SZLACIM_REC");
    if (st != S_OKAY) return fail(st, "CopyPartner failed: ");
    return S_OKAY;
}

// Type and set numbers count within one database: 10015 is SZAMLAALLOMANY_REC here, but
// PARTNERBESOROLAS_REC in the partner database.
int DbUpgrade::DeleteSzamlaall() {
    RDMDb* db = szamla_;
    int st = db->recFirst(10015);
    while (st == S_OKAY) {
        DB_ADDR at{};
        st = db->crGet(&at);
        if (st == S_OKAY) st = db->setOwner(20014);
        if (st != S_OKAY) break;
        if ((st = deleteMembers(db, 20014)) != S_OKAY) return fail(st, "DeleteSzamlaall SZAMLAALLMEGJ_SET failed:");
        st = db->crSet(&at);
        if (st == S_OKAY) st = db->deleteRec();
        if (st == S_OKAY) st = db->recFirst(10015);
    }
    st = endOfWalk(st, S_NOTFOUND);
    if (st != S_OKAY) return fail(st, "DeleteSzamlaall failed: ");
    return DeleteRecs(db, 10015, log_, "SZAMLAALLOMANY_REC");
}

namespace {

// One member set of an invoice head and how it is carried over. DeleteSzamla uses only newSet and
// deleteEntry, CopySzamla the rest, so a row added to the table takes effect in both.
struct MemberSet {
    int oldSet;
    int newType;
    // Without a converter this many bytes are copied as they are, so it must then be the full
    // length of the record.
    int size;
    RecordConverter convert;
    int newSet;
    const char* deleteEntry;
    const char* copyEntry;
};

// The member sets of an invoice head, in the order they are deleted and copied.
const MemberSet kHeadSets[] = {
    {20000, 10017, 165, nullptr, 20009, "DeleteSzamla SZAMLAFEJSZAMLATETEL_SET failed:", "CopySzamla SZAMLATETEL_REC failed:"},
    {20001, 10018, 33, nullptr, 20010, "DeleteSzamla SZAMLAFEJSZLAPENZKONTIR_SET failed:", "CopySzamla SZLAPENZKONTIR_REC failed:"},
    {20002, 10019, 56, nullptr, 20011, "DeleteSzamla SZAMLAFEJSZLAANYAGKONTIR_SET failed:", "CopySzamla SZLAANYAGKONTIR_REC failed:"},
    {20003, 10022, 66, nullptr, 20012, "DeleteSzamla SZAMLAFEJMEGJ_SET failed:", "CopySzamla SZMEGJ_SET failed:"},
    {20004, 10020, 390, nullptr, 20013, "DeleteSzamla SZAMLAFEJSZAMLADEVADAT_SET failed:", "CopySzamla SZAMLADEVADAT_SET failed:"},
    {20008, 10021, 254, ConvertSzlaceg, 20017, "DeleteSzamla SZAMLAFEJSZLACEG_SET failed:", "CopySzamla SZLACEG_SET failed:"},
    {20006, 10023, 47, nullptr, 20015, "DeleteSzamla SZAMLAFEJISMSZLAPELDANY_SET failed:", "CopySzamla ISMSZLAPELDANY_REC failed:"},
    {20007, 10024, 7, nullptr, 20016, "DeleteSzamla SZAMLAFEJISMSZLAPARTNER_SET failed:", "CopySzamla ISMSZLAPARTNER_REC failed:"},
};

}  // namespace

int DbUpgrade::DeleteSzamla() {
    RDMDb* db = szamla_;
    int st = db->recFirst(10016);
    while (st == S_OKAY) {
        DB_ADDR at{};
        st = db->crGet(&at);
        // As in DeletePartner, every owner is set before the first member is deleted, while the
        // invoice head is still current.
        for (const MemberSet& m : kHeadSets)
            if (st == S_OKAY) st = db->setOwner(m.newSet);
        if (st != S_OKAY) break;
        for (const MemberSet& m : kHeadSets)
            if ((st = deleteMembers(db, m.newSet)) != S_OKAY) return fail(st, m.deleteEntry);
        st = db->crSet(&at);
        if (st == S_OKAY) st = db->deleteRec();
        if (st == S_OKAY) st = db->recFirst(10016);
    }
    st = endOfWalk(st, S_NOTFOUND);
    if (st != S_OKAY) return fail(st, "DeleteSzamla failed:");
    // Clears records that hang on no invoice head. Types 10029 and 10027 are in no row of
    // kHeadSets, so this is the only place that deletes them. Type 10022 is not listed: its
    // records go as members of sets 20012 and 20014.
    static const struct { int type; const char* what; } kSweep[] = {
        {10016, "SZAMLAFEJ_REC"},       {10017, "SZAMLATETEL_REC"},    {10021, "SZLACEG_REC"},
        {10029, "SZAMLACIM_REC"},       {10018, "SZLAPENZKONTIR_REC"}, {10019, "SZLAANYAGKONTIR_REC"},
        {10020, "SZAMLADEVADAT_REC"},   {10023, "ISMSZLAPELDANY_REC"}, {10024, "ISMSZLAPARTNER_REC"},
        {10027, nullptr},
    };
    // With the null name of 10027, DeleteRecs puts the type number into its error entry.
    for (const auto& s : kSweep)
        if ((st = DeleteRecs(db, s.type, log_, s.what)) != S_OKAY) return st;
    return S_OKAY;
}

// One buffer serves for reading and writing, because the record goes into the new type unchanged.
int DbUpgrade::CopySzamlaall() {
    RDMDb* db = szamla_;
    unsigned char rec[kMaxRecord] = {};
    int st = db->recFirst(10000);
    while (st == S_OKAY) {
        DB_ADDR at{};
        st = db->recRead(rec);
        if (st == S_OKAY) st = db->crGet(&at);
        if (st == S_OKAY) st = db->setOwner(20005);
        if (st != S_OKAY) break;
        if ((st = db->fillNew(10015, rec)) != S_OKAY) {
            logFailure(log_, "CopySzamlall SZAMLAALLOMANY_REC failed:", st);
            return fail(st, "CopySzamlall failed: ");
        }
        // Possible only now, since fillNew has just made the new record the current one.
        if ((st = db->setOwner(20014)) != S_OKAY) break;
        // The copies get type 10022, the same type that the invoice heads use for their set 20012.
        if ((st = copyMembers(db, 20005, 10022, 66, nullptr, 20014)) != S_OKAY) {
            logFailure(log_, "CopySzamlaall SZAMLAALLMEGJ_REC failed:", st);
            return fail(st, "CopySzamlall failed: ");
        }
        st = db->crSet(&at);
        if (st == S_OKAY) st = db->recSet(10000);
        if (st == S_OKAY) st = db->recNext();
    }
    st = endOfWalk(st, S_NOTFOUND);
    return st == S_OKAY ? S_OKAY : fail(st, "CopySzamlall failed: ");
}

int DbUpgrade::CopySzamla() {
    RDMDb* db = szamla_;
    unsigned char oldRec[kMaxRecord] = {};
    unsigned char newRec[kMaxRecord] = {};
    int st = db->recFirst(10001);
    while (st == S_OKAY) {
        DB_ADDR at{};
        st = db->recRead(oldRec);
        if (st == S_OKAY) st = db->crGet(&at);
        for (const MemberSet& m : kHeadSets)
            if (st == S_OKAY) st = db->setOwner(m.oldSet);
        if (st != S_OKAY) break;
        ConvertSzamlafej(oldRec, newRec, log_);
        if ((st = db->fillNew(10016, newRec)) != S_OKAY) return fail(st, "CopySzamla SZAMLAFEJ_REC failed:");
        for (const MemberSet& m : kHeadSets)
            if (st == S_OKAY) st = db->setOwner(m.newSet);
        if (st != S_OKAY) break;
        // All sixteen owners, eight old and eight new, are set by now. A setOwner inside this loop
        // would come too late, because copyMembers leaves another record current.
        for (const MemberSet& m : kHeadSets)
            if ((st = copyMembers(db, m.oldSet, m.newType, m.size, m.convert, m.newSet)) != S_OKAY)
                return fail(st, m.copyEntry);
        st = db->crSet(&at);
        if (st == S_OKAY) st = db->recSet(10001);
        if (st == S_OKAY) st = db->recNext();
    }
    st = endOfWalk(st, S_NOTFOUND);
    if (st != S_OKAY) return fail(st, "CopySzamla failed: ");
    // This type and the next are in no set of an invoice head, so they are copied by type. On a
    // failure CopyRecs logs its own entry first and this one follows.
    if ((st = CopyRecs(db, 10012, 10027, 92, nullptr, log_, "NYOMTATASIMOD1_REC->NYOMTATASIMOD_REC")) != S_OKAY)
        return fail(st, "CopySzamla NYOMTATASIMOD_REC failed:");
    if ((st = CopyRecs(db, 10014, 10029, 223, ConvertSzamlacim, log_, "SZAMLACIM1_REC->SZAMLACIM_REC")) != S_OKAY)
        return fail(st, "CopySzamla SZAMLACIM_REC failed:");
    return S_OKAY;
}

// The old records are looked for first: without them the delete would empty the current type and
// the copy would put nothing in its place. The comma expression counts the skip and still returns
// S_OKAY, so a skipped part is no error.
int DbUpgrade::UpgradePartner() {
    if (!hasRecords(partner_, 10000)) return ++skipped_, S_OKAY;
    const int st = DeletePartner();
    return st != S_OKAY ? st : CopyPartner();
}

// Either of the two old types is enough to go ahead. Both deletes run before the first copy, so
// neither can remove a record just copied, and each step starts only if the one before it returned
// S_OKAY.
int DbUpgrade::UpgradeSzamla() {
    if (!hasRecords(szamla_, 10000) && !hasRecords(szamla_, 10001)) return ++skipped_, S_OKAY;
    int st = DeleteSzamlaall();
    if (st == S_OKAY) st = DeleteSzamla();
    if (st == S_OKAY) st = CopySzamlaall();
    if (st == S_OKAY) st = CopySzamla();
    return st;
}

// In this database 10015 is the old company type and 10017 the new one. The 598 passed on is the
// size of the new record and has no effect, since ConvertCeg is given.
int DbUpgrade::UpgradeCeg() {
    if (!hasRecords(system_, 10015)) return ++skipped_, S_OKAY;
    const int st = DeleteRecs(system_, 10017, log_, "CEG_REC");
    return st != S_OKAY ? st : CopyRecs(system_, 10015, 10017, 598, ConvertCeg, log_, "CEG1_REC->CEG_REC");
}
