/*
 * Converts data of an earlier version in the system, partner and invoice databases and logs to a
 * file. Attach must succeed first: it fetches the three database pointers without which
 * ReadSummary and Run return false. ReadSummary takes read locks of its own and delivers company
 * data and counts. Run puts the three upgrade steps between Prepare, which opens the transaction
 * and takes the locks, and Finish, which gives them back and ends the transaction according to the
 * resulting status.
 */
#include "tervix/modules/felugyelet/tvv6converter.h"

#include <cstring>

#include "platform/rdm/rdm.h"
#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "tervix/db/datasets/work/nevcds.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/engine/rdmlocks.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/modules/felugyelet/cim.h"

// ---- The log file.

UpgradeLoggerFile::UpgradeLoggerFile(const AnsiString& path) {
    file_ = sys::OpenAppendLogStream(path);
}

UpgradeLoggerFile::~UpgradeLoggerFile() {
    if (!file_) return;
    // The blank line separates this run's entries from later ones; a run that wrote nothing adds
    // none.
    if (written_) std::fputs("\n", file_);
    std::fclose(file_);
}

// If the file couldn't be opened the text is dropped, so a missing log doesn't stop the
// conversion.
void UpgradeLoggerFile::write(const char* text) {
    written_ = true;
    if (file_ && text) std::fputs(text, file_);
}
void UpgradeLoggerFile::write(const AnsiString& text) { write(text.c_str()); }
void UpgradeLoggerFile::write(int32_t value) { write(std::to_string(value).c_str()); }
void UpgradeLoggerFile::write(uint32_t value) { write(std::to_string(value).c_str()); }

// ---- The converter.

namespace {

const char* const kCannotOpen = "Nem sikerült megnyitni a Tervix adatbázist!"_cp;

template <size_t N>
AnsiString fieldText(const char (&f)[N]) {
    // A field that fills its whole array has no closing zero, so the length is limited to N: a
    // char[4] holding "1234" gives 4 characters, one holding "12" gives 2.
    return AnsiString(f, static_cast<int>(strnlen(f, N)));
}

// Counts the entries of a key from its first to its last; the walk's end status in `end`.
int countKeys(RDMDb* db, int field, int& end) {
    int count = 0;
    // For an empty key the first call already fails, which gives the count 0 and that status in
    // `end`.
    int st = db->keyFirst(field);
    while (st == S_OKAY) {
        ++count;
        st = db->keyNext(field);
    }
    end = st;
    return count;
}

}  // namespace

// The lock sets of the conversion, kept from Prepare to Finish. After Prepare, held_ is set only
// if all three were granted.
struct TVv6Converter::Held {
    RDMLocks system, partner, szamla;
};

void TVv6Converter::message(const AnsiString& text) {
    if (messages_) messages_->push_back(text);
}

// All or nothing: if one database is missing, all three pointers go back to null, so later calls
// can't work on a half attached set.
bool TVv6Converter::Attach(DKYSession& session) {
    system_ = szamla_ = partner_ = nullptr;
    const struct { int module, code; RDMDb** slot; } wanted[] = {
        {0, 0, &system_}, {11, 1, &partner_}, {6, 1, &szamla_}};
    for (const auto& w : wanted) {
        RDMDb* db = session.getModuleDb(w.module, w.code);
        if (!db) {
            system_ = szamla_ = partner_ = nullptr;
            message(kCannotOpen);
            return false;
        }
        *w.slot = db;
    }
    return true;
}

bool TVv6Converter::ReadSummary(DKYSession&, DBv6Summary& summary, TNevCDS* dataset) {
    if (!system_ || !partner_ || !szamla_) return false;
    RDMLocks sysLocks(system_, 'r', 10017, 10016, 10006, 0);
    RDMLocks partnerLocks(partner_, 'r', 10012, 0);
    RDMLocks szamlaLocks(szamla_, 'r', 10015, 10016, 10029, 0);
    // A refused lock gives back those granted before it, in reverse order, so a failed attempt
    // leaves no read lock behind.
    if (!system_->lock(sysLocks)) {
        message(kCannotOpen);
        return false;
    }
    if (!partner_->lock(partnerLocks)) {
        system_->unlock(sysLocks);
        message(kCannotOpen);
        return false;
    }
    if (!szamla_->lock(szamlaLocks)) {
        partner_->unlock(partnerLocks);
        system_->unlock(sysLocks);
        message(kCannotOpen);
        return false;
    }

    ceg_rec ceg{};
    const int32_t one = 1;
    // Reads the company with key 1. If there is none, the texts stay as the caller passed them and
    // the counting still goes on.
    if (system_->findRead(17006, &one, &ceg) == S_OKAY) {
        AnsiString* t = summary.text;
        t[0] = fieldText(ceg.cegnev);
        t[1] = fieldText(ceg.hosszunev);
        t[2] = fieldText(ceg.iranyitoszam);
        t[3] = fieldText(ceg.varos);
        t[5] = fieldText(ceg.utca);
        t[6] = fieldText(ceg.kozttipus);
        t[7] = fieldText(ceg.hazszam);
        t[8] = fieldText(ceg.epulet);
        t[9] = fieldText(ceg.lepcsohaz);
        t[10] = fieldText(ceg.emelet);
        t[11] = fieldText(ceg.ajto);
        t[12] = fieldText(ceg.orszagkod);
        t[13] = fieldText(ceg.orszag);
        t[15] = fieldText(ceg.bankszamla);
        t[16] = fieldText(ceg.adoszam);
        // Without a positive bank code, or if the bank isn't found, the bank name is left
        // untouched.
        if (ceg.bankkod > 0) {
            bank_rec bank{};
            if (system_->findRead(16006, &ceg.bankkod, &bank) == S_OKAY) t[14] = fieldText(bank.banknev);
        }
    }

    const struct { RDMDb* db; int field; const char* label; } counts[] = {
        {szamla_, 15023, "Számlatömbök száma"_cp},
        {szamla_, 16046, "Számlák száma"_cp},
        {partner_, 12006, "Vevők száma"_cp},
    };
    int end = S_NOTFOUND;
    int row = 0;
    for (const auto& c : counts) {
        const int n = countKeys(c.db, c.field, end);
        if (dataset) {
            dataset->Append();
            dataset->kod->SetAsInteger(++row);
            dataset->nev->SetAsString(c.label);
            dataset->rovidnev->SetAsString(AnsiString(n));
            dataset->Post();
        }
    }
    szamla_->unlock(szamlaLocks);
    partner_->unlock(partnerLocks);
    system_->unlock(sysLocks);
    return end == S_NOTFOUND;
}

// True means that the transaction is open and all three lock sets are held. If the transaction
// can't be opened, no lock is tried.
bool TVv6Converter::Prepare(DKYSession& session) {
    if (!session.beginTrans("TVv6Converter")) return false;
    held_ = new Held;
    held_->system.reset(system_);
    held_->system.add('w', 10017);
    held_->system.add('r', 10015);
    held_->partner.reset(partner_);
    for (int t : {10012, 10016, 10015, 10014, 10007, 10008, 10013, 10004, 10003}) held_->partner.add('w', t);
    for (int t : {10000, 10009, 10006, 10005}) held_->partner.add('r', t);
    held_->szamla.reset(szamla_);
    for (int t : {10015, 10016, 10017, 10018, 10019, 10022, 10020, 10023, 10024, 10021, 10029})
        held_->szamla.add('w', t);
    for (int t : {10000, 10001, 10002, 10003, 10004, 10007, 10005, 10008, 10009, 10006, 10014})
        held_->szamla.add('r', t);
    // 10012 of the invoice database (the print modes) is written too.
    held_->szamla.add('w', 10027);
    held_->szamla.add('r', 10012);
    bool granted = system_->lock(held_->system);
    // Each lock is tried only after the one before it was granted. If the invoice lock is refused,
    // partner and then system are unlocked, and the block below ends the transaction as failed.
    if (granted && !partner_->lock(held_->partner)) {
        system_->unlock(held_->system);
        granted = false;
    } else if (granted && !szamla_->lock(held_->szamla)) {
        partner_->unlock(held_->partner);
        system_->unlock(held_->system);
        granted = false;
    }
    if (!granted) {
        delete held_;
        held_ = nullptr;
        session.endTrans(true);
    }
    return granted;
}

void TVv6Converter::Finish(DKYSession& session, int status) {
    if (held_) {
        szamla_->unlock(held_->szamla);
        partner_->unlock(held_->partner);
        system_->unlock(held_->system);
        delete held_;
        held_ = nullptr;
    }
    // The argument is true for a failure: status 0 passes false, any other status true.
    session.endTrans(status != S_OKAY);
}

bool TVv6Converter::Run(DKYSession& session) {
    nothing_ = false;
    // Stays -1 if Attach hasn't succeeded, becomes 5 if Prepare fails, and otherwise takes the
    // result of the upgrade.
    status_ = -1;
    if (!system_ || !partner_ || !szamla_) return false;
    UpgradeLoggerFile log(logPath_);
    DbUpgrade upgrade(szamla_, partner_, system_, log);
    if (!Prepare(session)) {
        status_ = 5;
        log.write("[ERROR] ");
        log.write("TVv6Converter locks refused: ");
        log.write(static_cast<int32_t>(status_));
        message("A konvertáláshoz szükséges adatbázisok zároltak, próbálja később!"_cp);
        return false;
    }
    int st = S_OKAY;
    try {
        // The first bad status stops the chain, so after a failed partner upgrade the invoice and
        // company steps don't run.
        st = upgrade.UpgradePartner();
        if (st == S_OKAY) st = upgrade.UpgradeSzamla();
        if (st == S_OKAY) st = upgrade.UpgradeCeg();
    } catch (const RDMEngineError& e) {
        // An exception that carries S_OKAY becomes -1; otherwise Finish would end the transaction
        // as a success.
        st = e.status != S_OKAY ? e.status : -1;
        log.write("[ERROR] ");
        log.write("TVv6Converter engine error: ");
        log.write(static_cast<int32_t>(st));
    }
    Finish(session, st);
    status_ = st;
    if (st != S_OKAY) {
        message(AnsiString("A konvertálás hibával leállt, az adatbázisok változatlanok maradtak. Hibakód: "_cp) +
                AnsiString(st));
        return false;
    }
    // All three upgrade steps were skipped, so there was nothing to convert. This still counts as
    // success; nothing_ tells the two cases apart.
    nothing_ = upgrade.skipped() == 3;
    if (nothing_) message("Nem található konvertálandó előző verziós adat."_cp);
    return true;
}
