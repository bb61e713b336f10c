/*
 * Keeps the payment registers of the finance database and records how invoices are paid. A payment
 * is three linked records: a document header, its line, and a settlement stored under the
 * invoice's key. The line names the settlement and the settlement names the document, so the
 * payment writers can start from either side and keep all three in step. They carry the change in
 * value into the register's closing balance within the same write. Readers walk key ranges and
 * pass rows to the caller's store. AttachSession has to supply the databases before any call that
 * relies on them.
 */
#include "tervix/services/DBWPenzugy.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>

#include "platform/sys/rounding.h"
#include "tervix/db/datasets/penzugy/kiegyenlitesstore.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/db/engine/keymanip.h"
#include "tervix/db/engine/recselector.h"
#include "tervix/db/records/penzugy.h"
#include "tervix/db/records/szamla.h"
#include "tervix/db/datasets/penzugy/kiegyenlitescds.h"
#include "tervix/services/QzFelugyelet.h"
#include "tervix/services/dbwframe.h"
#include "tervix/services/dbwkeys.h"

namespace {

using namespace dbrec::penzugy;
using dbrec::szamla::K_SZAMLAFEJ_AZON;
using dbrec::szamla::SZAMLAFEJ;
using dbw::CopySearchText;
using dbw::kMaxLong;
using dbw::LockRead;
using dbw::Long2TextLong;
using dbw::SearchNumber;

#pragma pack(push, 1)
// These structs are images of compound keys, so they are packed. In Long2HL a 16-bit field stands
// before a 32-bit one; normal alignment would put two bytes between them and make the key 16 bytes
// instead of 14.
struct Long4 {
    int32_t a, b, c, d;
};
struct Long2HL {
    int32_t a, b;
    int16_t h;
    int32_t d;
};
template <int N>
struct Long2Text {
    int32_t a, b;
    char text[N];
};
#pragma pack(pop)

using RegisterRange = TypedRecSelector<dbw::Long2, BIZADATBAZIS, K_BIZADATBAZIS_AZON, ByteStructManipL2>;
using SerialRange = TypedRecSelector<dbw::Long3, BIZONYLATFEJ, K_BIZONYLATFEJ_AZON, ByteStructManipL3>;
using SettlementRange = TypedRecSelector<Long4, KIVEZETES, K_KIVEZETES_AZON, ByteStructManipL4>;

// Hands each record of a walk to a function; its answer goes on or stops the walk.
class EachStore : public RecStore {
public:
    EachStore(int type, int size, std::function<bool(const void*)> each)
        : RecStore(type, size), each_(std::move(each)) {}
    bool receive(const void* record, int) override { return each_(record); }

private:
    std::function<bool(const void*)> each_;
};

// Deletes the payment document {8, register, serial} when it exists: the settlement its first
// line names (a missing one is no error), its lines, the members of its settlement set, the
// header. `value` receives the header's value (0 when there is none).
int DeletePaymentDocument(RDMDb& d, const dbw::Long3& key, double& value) {
    // Cleared first, so a missing document or a failure on the way leaves 0 and the caller takes
    // nothing off the balance.
    value = 0;
    bizonylatfej_rec h{};
    int s = d.findRead(K_BIZONYLATFEJ_AZON, &key, &h);
    if (s == dbw::kNotFound) return dbw::kOk;
    if (s != dbw::kOk) return s;
    // The header's address is kept because finding and deleting the line's settlement moves the
    // current record away from it.
    DB_ADDR header{};
    if ((s = d.crGet(&header)) != dbw::kOk) return s;
    if ((s = d.setOwner(S_BIZONYLATFEJTETEL)) != dbw::kOk) return s;
    s = d.findFirstMember(S_BIZONYLATFEJTETEL);
    if (s == dbw::kOk) {
        bizonylattetel_rec line{};
        if ((s = d.recRead(line)) != dbw::kOk) return s;
        // The line's four counter fields together form the full key of the settlement, as
        // InsertSzamlaKiegyenlites wrote them.
        Long4 ref{line.ellenbizjellegkod, line.ellenbizadatbaziskod, line.ellentetelszam, line.ellensorkiegy};
        s = d.keyFind(K_KIVEZETES_AZON, &ref);
        if (s == dbw::kOk) s = dbw::DeleteCurrentRec(d);
        // DeleteSzamlaKivezetes removes the settlement before it calls this function, so not
        // finding it here is a normal case.
        if (s == dbw::kNotFound) s = dbw::kOk;
    } else if (s == S_EOS) {
        // A document without lines has no settlement to follow; its header is still deleted.
        s = dbw::kOk;
    }
    // The header is made current again before each of the next steps, since each of them works
    // from the current record and leaves another one behind.
    if (s == dbw::kOk) s = d.crSet(&header);
    if (s == dbw::kOk) s = EraseSetMembers(S_BIZONYLATFEJTETEL, true, &d);
    if (s == dbw::kOk) s = d.crSet(&header);
    if (s == dbw::kOk) s = EraseSetMembers(S_BIZONYLATFEJKIVEZETES, true, &d);
    if (s == dbw::kOk) s = d.crSet(&header);
    // The header goes last because it owns the sets through which the other records are reached.
    if (s == dbw::kOk) s = dbw::DeleteCurrentRec(d);
    // Handed out only after everything is deleted, so the balance is never reduced for a document
    // that failed part way.
    if (s == dbw::kOk) value = h.ertek;
    return s;
}

}  // namespace

// The reference receives the address of penzugyDb_, not its value, because AttachSession fills
// that pointer only in the constructor body.
DBWPenzugy::DBWPenzugy(DKYSession* session) : penzugyRef_(&penzugyDb_), session_(session) { AttachSession(); }

DBWPenzugy::~DBWPenzugy() = default;

bool DBWPenzugy::AttachSession() {
    // Without a session all four pointers become null and the result is still true; methods that
    // need a database answer kNoDb when they find none.
    penzugyDb_ = session_ ? session_->getModuleDb(2, 0) : nullptr;
    szamlaDb_ = session_ ? session_->getModuleDb(6, 0) : nullptr;
    partnerDb_ = session_ ? session_->getModuleDb(11, 0) : nullptr;
    paramDb_ = session_ ? session_->getModuleDb(1, 0) : nullptr;
    return true;
}

// ---- registers ----

int DBWPenzugy::ReadBizadatbazisok(RecStore& receiver, int bizjelleg, bool lock, RDMDb* db) {
    // Kind 3 gives the range {3, 1} to {3, kMaxLong}, the registers of that kind alone. A kind
    // below 1 opens the upper end, so 0 lists the registers of every kind from there on.
    dbw::Long2 lower{bizjelleg, 1}, upper{bizjelleg, kMaxLong};
    if (bizjelleg < 1) upper = {kMaxLong, kMaxLong};
    RegisterRange sel(lower, upper);
    return penzugyRef_.select(receiver, sel, lock, db);
}

// Shared body of InsertAllomany and WriteAllomany. With newId the row is always stored as a new
// register; otherwise the register with the row's key is rewritten, or created when there is none.
// Only the first row of the store is used.
int DBWPenzugy::registerWrite(RecStore& store, bool flag, RDMDb* db, bool newId, int32_t* id, const char* name) {
    return dbw::Write(penzugyRef_.database(db), flag, name, {BIZADATBAZIS}, {}, [&](RDMDb& d) {
        bizadatbazis_rec r{};
        if (!store.first() || !store.fillRecord(&r, 0)) return dbw::kNoRow;
        if (newId) {
            if (id && *id == 0) {
                // An id of 0 asks for the next free number within the register's kind: with 4 as
                // the highest stored number the new one is 5, and the first register of a kind
                // gets 1. The number goes back to the caller through id; a non-zero id is used as
                // given.
                RegisterRange range(dbw::Long2{r.bizjellegkod, 1}, dbw::Long2{r.bizjellegkod, kMaxLong});
                int s = RecSelector::lastKeyInRange(range, false, &d);
                if (s != 0 && s != dbw::kNotFound) return s;
                *id = s == 0 ? range.upper()->b + 1 : 1;
            }
            if (id) r.bizadatbaziskod = *id;
            return d.fillNew(BIZADATBAZIS, &r);
        }
        dbw::Long2 key{r.bizjellegkod, r.bizadatbaziskod};
        bizadatbazis_rec stored{};
        int s = d.findRead(K_BIZADATBAZIS_AZON, &key, &stored);
        if (s == 0) {
            // The closing balance is the running total of the register's documents, kept by the
            // settlement writers; a rewrite of the register's own fields (from a row prepared
            // with its name only, or read before another user's payment) must not reset it.
            r.egyenleg = stored.egyenleg;
            return d.recWrite(&r);
        }
        return s == dbw::kNotFound ? d.fillNew(BIZADATBAZIS, &r) : s;
    });
}

int DBWPenzugy::InsertAllomany(RecStore& store, int32_t* id, bool flag, RDMDb* db) {
    return registerWrite(store, flag, db, true, id, "InsertAllomany");
}

int DBWPenzugy::WriteAllomany(RecStore& store, bool flag, RDMDb* db) {
    return registerWrite(store, flag, db, false, nullptr, "WriteAllomany");
}

// Adds a signed amount to the register's running total rather than setting it. The payment writers
// call it with their own open database, so the balance changes in the same write as the documents.
int DBWPenzugy::UpdateBizonylatZaroegyenleg(int bizjelleg, int allomany, double amount, bool flag, RDMDb* db) {
    return dbw::Write(penzugyRef_.database(db), flag, "UpdateBizonylatZaroegyenleg", {BIZADATBAZIS}, {}, [&](RDMDb& d) {
        dbw::Long2 key{bizjelleg, allomany};
        bizadatbazis_rec r{};
        int s = d.findRead(K_BIZADATBAZIS_AZON, &key, &r);
        if (s == 0) {
            r.egyenleg += amount;
            return d.recWrite(&r);
        }
        if (s != dbw::kNotFound) return s;
        // The first movement of a register that has no record creates one holding just the key and
        // this amount. A later WriteAllomany fills in the other fields and keeps the balance.
        r = bizadatbazis_rec{};
        r.bizjellegkod = bizjelleg;
        r.bizadatbaziskod = allomany;
        r.egyenleg = amount;
        return d.fillNew(BIZADATBAZIS, &r);
    });
}

int DBWPenzugy::LastBizonylatSorszam(int32_t& lastSerial, int bizjelleg, int allomany, int32_t& lastCode, int direction,
                                     bool lock, RDMDb* db) {
    // Both outputs start at 0 and stay so when the register is empty, so a caller that adds 1
    // begins its numbering at 1.
    lastSerial = 0;
    lastCode = 0;
    return dbw::Read(penzugyRef_.database(db), lock, {BIZONYLATFEJ}, [&](RDMDb& d) {
        SerialRange serials(dbw::Long3{bizjelleg, allomany, 1}, dbw::Long3{bizjelleg, allomany, kMaxLong});
        int s = RecSelector::lastKeyInRange(serials, false, &d);
        // lastKeyInRange narrows the range to the highest stored key, so the answer is read from
        // the upper bound.
        if (s == 0) lastSerial = serials.upper()->c;
        else if (s != dbw::kNotFound) return s;
        // The key holds the direction as a 16-bit field. Document codes are counted separately for
        // each direction, while serials run through the whole register.
        const auto dir = static_cast<int16_t>(direction);
        TypedRecSelector<Long2HL, BIZONYLATFEJ, K_BIZONYLATFEJ_BIZONYLATKOD, ByteStructManipLLHL> codes(
            Long2HL{bizjelleg, allomany, dir, 1}, Long2HL{bizjelleg, allomany, dir, kMaxLong});
        s = RecSelector::lastKeyInRange(codes, false, &d);
        if (s == 0) lastCode = codes.upper()->d;
        else if (s != dbw::kNotFound) return s;
        return 0;
    });
}

// ---- documents and settlements ----

int DBWPenzugy::SelectBizonylatfej(RecStore& store, int mode, int bizjelleg, int allomany, const char* text, bool lock,
                                   RDMDb* db) {
    return dbw::Read(penzugyRef_.database(db), lock, {BIZONYLATFEJ}, [&](RDMDb& d) {
        // The mode picks the index to walk and how the text becomes a key bound. Every mode stays
        // within one kind and one register; an unknown mode answers kNotFound without reading.
        switch (mode) {
            case kKeresSorszam: {
                long from = SearchNumber(text);
                if (from < 0) {
                    // counted back from the last serial: "-50" gives the last 50 documents
                    SerialRange all(dbw::Long3{bizjelleg, allomany, 1}, dbw::Long3{bizjelleg, allomany, kMaxLong});
                    long last = RecSelector::lastKeyInRange(all, false, &d) == 0 ? all.upper()->c : 0;
                    // With 120 as the last serial, "-50" gives 120 - 50 + 1 = 71, and 71 to 120
                    // are 50 serials. Gaps in the numbering make the list shorter.
                    from = last + from + 1;
                }
                // Counting back past the beginning, such as "-50" with only 30 documents, would
                // give -19; the range then starts at 1.
                SerialRange sel(dbw::Long3{bizjelleg, allomany, static_cast<int32_t>(std::max(from, 1L))},
                                dbw::Long3{bizjelleg, allomany, kMaxLong});
                return RecSelector::select(sel, store, false, &d);
            }
            case kKeresKiallitva: {
                auto date = static_cast<int32_t>(SearchNumber(text));
                // The date is only a lower bound: documents of that day and of every later day
                // follow in date order. The last key field starts at 0 so that none of the first
                // day is left out.
                TypedRecSelector<Long4, BIZONYLATFEJ, K_BIZONYLATFEJ_KIALLITVA, ByteStructManipL4> sel(
                    Long4{bizjelleg, allomany, date, 0}, Long4{bizjelleg, allomany, kMaxLong, kMaxLong});
                return RecSelector::select(sel, store, false, &d);
            }
            case kKeresBizonylatszam: {
                // Only a lower key is given; prefix mode ends the walk where the document number
                // no longer begins with the text. The text is the last field of this key, so no
                // trailing field has to be left out of the comparison.
                Long2Text<21> lower{bizjelleg, allomany, {}};
                CopySearchText(lower.text, text);
                TypedRecSelector<Long2Text<21>, BIZONYLATFEJ, K_BIZONYLATFEJ_BIZONYLATSZAM, ByteStructManipLLS<21>> sel(
                    lower);
                sel.setPrefixMode(true, 0);
                return RecSelector::select(sel, store, false, &d);
            }
            case kKeresPartner: {
                Long2TextLong<7> lower{bizjelleg, allomany, {}, 0};
                CopySearchText(lower.text, text);
                TypedRecSelector<Long2TextLong<7>, BIZONYLATFEJ, K_BIZONYLATFEJ_PARTNER, ByteStructManipLLSL<7>> sel(
                    lower);
                // the serial is not compared: every document of the matching partners
                sel.setPrefixMode(true, 1);
                return RecSelector::select(sel, store, false, &d);
            }
            default: return dbw::kNotFound;
        }
    });
}

// Runs a document search, but sends the documents through a store that turns them into settlement
// rows with the help of the invoice database. The customers met on the way are handed over at the
// end, and only after a search without error.
int DBWPenzugy::ReadKiegyenlitesek(RecStore& rows, RecStore& customers, int mode, int bizjelleg, int allomany,
                                   const char* text, bool lock, RDMDb* db) {
    RDMDb* d = penzugyRef_.database(db);
    if (!d) return dbw::kNoDb;
    try {
        std::optional<OperationGuard> gFinance, gInvoice, gParam;
        // All locks are taken before the first read; if one is refused, nothing is read and the
        // caller gets kLockRefused.
        if (lock && (!LockRead(gFinance, d, {BIZONYLATFEJ, BIZONYLATTETEL}) ||
                     !LockRead(gInvoice, szamlaDb_, {SZAMLAFEJ}) ||
                     !LockRead(gParam, paramDb_, {dbrec::param::GYUJTOKOD})))
            return dbw::kLockRefused;
        KiegyenlitesFromBizonylatfejStore store(&rows, d, szamlaDb_);
        // Locking is switched off for the inner search because the guards above already hold the
        // document type.
        int status = SelectBizonylatfej(store, mode, bizjelleg, allomany, text, false, d);
        // The store can fail on its own while the walk itself ends well, so its status is checked
        // separately.
        if (status == 0 && store.status() != 0) status = store.status();
        if (status == 0) store.handCustomers(customers);
        // Released in the reverse of the order in which they were taken.
        for (auto* g : {&gParam, &gInvoice, &gFinance})
            if (*g) (*g)->unlock();
        return status;
    } catch (const RDMEngineError& e) {
        return e.status;
    }
}

namespace {

// The walk over the settlements of one invoice {1, pad, serial, 1..}, each handed to a
// function that answers its status (non-zero ends the walk with it).
int EachSettlement(RDMDb& d, int allomany, int sorszam, const std::function<int(const kivezetes_rec&)>& each) {
    const int32_t jelleg = DBWPenzugy::kSzamlaJelleg;
    // Settlement numbers of an invoice start at 1, so this range covers all of them in ascending
    // order.
    SettlementRange range(Long4{jelleg, allomany, sorszam, 1}, Long4{jelleg, allomany, sorszam, kMaxLong});
    int status = 0;
    EachStore store(KIVEZETES, sizeof(kivezetes_rec), [&](const void* r) {
        status = each(*static_cast<const kivezetes_rec*>(r));
        return status == 0;
    });
    int walk = RecSelector::select(range, store, false, &d);
    // A walk stopped by the function does not carry the function's own status, so that status
    // comes first and the walk's result counts only when it is 0.
    return status != 0 ? status : walk;
}

// Copies between fixed text fields of different sizes. The target always ends in a zero: into a
// field of 5, at most 4 characters are taken and a longer text is cut. A shorter source leaves the
// rest zeroed.
template <int N, int M>
void CopyField(char (&to)[N], const char (&from)[M]) {
    std::memset(to, 0, N);
    std::memcpy(to, from, static_cast<size_t>(std::min(N - 1, M)));
    to[N - 1] = 0;
}

}  // namespace

// Common frame of the two invoice readers: takes the locks, reads the invoice header into the
// caller's record, then passes each settlement to the function. The invoice is filled before the
// first call, so the function may use its fields. A missing invoice ends the call with the status
// of that read, and engine exceptions become a status too.
int DBWPenzugy::invoiceSettlements(RDMDb* db, bool lock, int jelleg, int allomany, int sorszam,
                                   szamlafej_rec& invoice, const std::function<int(RDMDb&, const kivezetes_rec&)>& each) {
    RDMDb* d = penzugyRef_.database(db);
    if (!d || !szamlaDb_) return dbw::kNoDb;
    try {
        std::optional<OperationGuard> gFinance, gInvoice;
        if (lock && (!LockRead(gFinance, d, {BIZONYLATFEJ, BIZONYLATTETEL, KIVEZETES}) ||
                     !LockRead(gInvoice, szamlaDb_, {SZAMLAFEJ})))
            return dbw::kLockRefused;
        dbw::Long3 invoiceKey{jelleg, allomany, sorszam};
        int status = szamlaDb_->findRead(K_SZAMLAFEJ_AZON, &invoiceKey, &invoice);
        if (status == 0)
            status = EachSettlement(*d, allomany, sorszam, [&](const kivezetes_rec& k) { return each(*d, k); });
        if (gInvoice) gInvoice->unlock();
        if (gFinance) gFinance->unlock();
        return status;
    } catch (const RDMEngineError& e) {
        return e.status;
    }
}

// Builds one row for each settlement of the invoice. The row starts with the settlement's and the
// invoice's data, and where the payment line still exists, the document's data replace the value,
// rate and partner.
int DBWPenzugy::ReadSzamlaKiegyenlitesek(RecStore& receiver, int allomany, int sorszam, bool lock, RDMDb* db) {
    szamlafej_rec invoice{};
    int32_t id = 0;
    return invoiceSettlements(db, lock, kSzamlaJelleg, allomany, sorszam, invoice, [&](RDMDb& d, const kivezetes_rec& k) {
        kiegyenlites_rec row{};
        // Rows are numbered from 0 in the order of the walk; the stored settlement number is in
        // kivezeteskod.
        row.id = id++;
        row.szamlajelleg = kSzamlaJelleg;
        row.szamlaallomany = allomany;
        row.szamlasorszam = sorszam;
        row.kivezeteskod = k.kivezeteskod;
        CopyField(row.szamlaszam, invoice.szamlaszam);
        row.szamlaertek = invoice.ertek;
        CopyField(row.vevokod, invoice.partnerkod);
        row.ertek = k.ft_ertek;
        row.arfolyam = k.arfolyam;
        // The final 1 is the line number: a payment document recorded here has a single line,
        // numbered 1.
        Long4 lineKey{k.bizjellegkod, k.bizadatbaziskod, k.tetelszam, 1};
        bizonylattetel_rec line{};
        int s = d.findRead(K_BIZONYLATTETEL_AZON, &lineKey, &line);
        if (s == 0) {
            dbw::Long3 headKey{k.bizjellegkod, k.bizadatbaziskod, k.tetelszam};
            bizonylatfej_rec head{};
            s = d.findRead(K_BIZONYLATFEJ_AZON, &headKey, &head);
            // A line without its header ends the whole walk with that status, unlike a missing
            // line, which only leaves the row with the settlement's own data.
            if (s != 0) return s;
            row.bizjellegkod = head.bizjellegkod;
            row.bizadatbaziskod = head.bizadatbaziskod;
            row.tetelszam = head.tetelszam;
            row.mozgasiranykod = head.mozgasiranykod;
            row.kiallitva = head.kiallitva;
            CopyField(row.bizonylatszam, head.bizonylatszam);
            CopyField(row.mnbkod, head.mnbkod);
            row.arfolyam = head.arfolyam;
            CopyField(row.szoveg, head.szoveg);
            CopyField(row.gyujtokod, head.gyujtokod);
            CopyField(row.vevokod, head.partnerkod);
            row.teljesitve = line.sordatum;
            row.ertek = line.ft_alap;
        } else if (s != dbw::kNotFound) {
            return s;
        }
        receiver.receive(&row, 0);
        return 0;
    });
}

namespace {

// Reads at most size characters, so a field filled to its end without a terminator is handled, and
// strips blanks on both sides. Null gives an empty code.
std::string CurrencyCode(const char* text, size_t size) {
    std::string s(text ? text : "", text ? strnlen(text, size) : 0);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    return s;
}

// An empty code counts as forint, which is why codes are passed through Penznem before they are
// compared.
bool IsForint(const std::string& code) { return code.empty() || code == "HUF"; }

}  // namespace

// Describes the currency of an invoice. The table of units is not filled here; a currency missing
// from it counts as quoted per 1 unit.
SzamlaPenznem SzamlaPenznem::Szamla(bool devizas, const char* mnbkod, double arfolyam) {
    SzamlaPenznem p;
    p.devizas = devizas;
    p.mnbkod = CurrencyCode(mnbkod, 5);
    p.arfolyam = arfolyam;
    return p;
}

// The number of currency units that one rate refers to. A rate of 250 for 100 units turns 1000
// into 1000 * 250 / 100 = 2500 forints. Missing, zero or negative entries give 1, so the division
// in Atszamit cannot be by zero.
int32_t SzamlaPenznem::Egyseg(const std::string& kod) const {
    const auto it = egysegek.find(kod);
    return it != egysegek.end() && it->second > 0 ? it->second : 1;
}

std::string SzamlaPenznem::Penznem(const char* kod) {
    const std::string own = CurrencyCode(kod, 5);
    return IsForint(own) ? "HUF" : own;
}

// Converts an amount to the invoice's currency by way of forint. On an invoice at rate 400, an
// amount of 100 in another currency at rate 360 is 36000 forints and then 90, with units of 1. The
// result is not rounded; it is empty when a needed rate is missing.
std::optional<double> SzamlaPenznem::Atszamit(double ertek, const char* kod, double rate) const {
    const std::string from = Penznem(kod);
    // An invoice that is not marked as foreign currency is settled in forint, even when it carries
    // a currency code and a rate.
    const std::string to = Penznem(devizas ? mnbkod.c_str() : "");
    if (from == to) return ertek;
    double forint = ertek;
    if (from != "HUF") {
        // The amount's own rate comes first. The invoice's rate stands in only for the invoice's
        // own currency code, which matters for a forint invoice that carries such a code.
        const double r = rate > 0 ? rate : from == mnbkod ? arfolyam : 0;
        if (!(r > 0)) return std::nullopt;
        forint = ertek * r / Egyseg(from);
    }
    if (to == "HUF") return forint;
    // Written as a negated comparison so that a rate that is not a number is turned away along
    // with zero and negative ones.
    if (!(arfolyam > 0)) return std::nullopt;
    return forint * Egyseg(to) / arfolyam;
}

// The value with which a payment counts against the invoice. In the same currency it is returned
// untouched, otherwise rounded to two decimals. Without a usable rate the payment counts with its
// own figure, whereas Egysegar reports that case to its caller.
double SzamlaPenznem::Kiegyenlites(double ertek, const char* kod, double rate) const {
    if (Penznem(kod) == Penznem(devizas ? mnbkod.c_str() : "")) return ertek;
    const std::optional<double> v = Atszamit(ertek, kod, rate);
    return v ? sys::RoundMoney(*v, 2) : ertek;
}

// Passes 0 as the rate, so a foreign price can be converted only when its currency is the
// invoice's code; others give an empty result. A price already in the invoice's currency keeps all
// its decimals.
std::optional<double> SzamlaPenznem::Egysegar(double ar, const char* kod, int tizedesek) const {
    if (Penznem(kod) == Penznem(devizas ? mnbkod.c_str() : "")) return ar;
    const std::optional<double> v = Atszamit(ar, kod, 0);
    if (v) return sys::RoundMoney(*v, tizedesek);
    return v;
}

// Rounded because subtracting doubles leaves traces: 0.3 - 0.1 gives 0.19999999999999998. An
// overpaid invoice gives a negative remainder.
double SzamlaPenznem::Hatralek(double ertek, double fizetve) { return sys::RoundMoney(ertek - fizetve, 2); }

// Adds up the payment documents behind an invoice's settlements. In paid each value is converted
// through penznem; paid2 adds the same values unconverted, so without penznem the two are equal.
int DBWPenzugy::SumSzamlaKiegyenlites(double& paid, char (&mnbkod)[5], double& paid2, int32_t& latest, int jelleg,
                                      int allomany, int sorszam, bool lock, RDMDb* db, const SzamlaPenznem* penznem) {
    paid = 0;
    paid2 = 0;
    latest = 0;
    std::memset(mnbkod, 0, sizeof mnbkod);
    szamlafej_rec invoice{};
    return invoiceSettlements(db, lock, jelleg, allomany, sorszam, invoice, [&](RDMDb& d, const kivezetes_rec& k) {
        dbw::Long3 headKey{k.bizjellegkod, k.bizadatbaziskod, k.tetelszam};
        bizonylatfej_rec head{};
        int s = d.findRead(K_BIZONYLATFEJ_AZON, &headKey, &head);
        // A settlement left without its document counts nothing; the others still do.
        if (s == dbw::kNotFound) return 0;
        if (s != 0) return s;
        paid += penznem ? penznem->Kiegyenlites(head.ertek, head.mnbkod, head.arfolyam) : head.ertek;
        paid2 += head.ertek;
        // Overwritten at each step, so the caller gets the currency of the last settlement walked,
        // not a sign that all were in one currency.
        CopyField(mnbkod, head.mnbkod);
        latest = std::max(latest, int32_t(head.kiallitva));  // a copy: the record is packed
        return 0;
    });
}

// ---- recording settlements ----

namespace {
// The record types every payment writer names for its write. The registers belong here because
// each change of a payment also moves the closing balance.
constexpr std::initializer_list<int> kKiegyenlitesTipusok = {BIZONYLATFEJ, BIZONYLATTETEL, KIVEZETES, BIZADATBAZIS};
}

// Records each row of the store as a separate payment of one invoice, in the payment register with
// the same number as the invoice's. The balance is changed once, by the sum: rows of 100 and 250
// add 350.
int DBWPenzugy::InsertSzamlaKiegyenlites(RecStore& store, int allomany, int sorszam, int32_t* bizonylatSorszam,
                                         int32_t* kivezetesKod, bool flag, RDMDb* db) {
    int32_t lastSerial = 0, lastCode = 0, usedSerial = 0, usedNumber = 0;
    int result = dbw::Write(penzugyRef_.database(db), flag, "InsertSzamlaKiegyenlites", kKiegyenlitesTipusok, {},
                            [&](RDMDb& d) {
        // Read inside the write and on the same database, so that the numbers given out below
        // follow the latest stored ones.
        int s = LastBizonylatSorszam(lastSerial, kKiegyenlitesJelleg, allomany, lastCode, 1, false, &d);
        if (s != dbw::kOk) return s;
        int32_t serial = lastSerial, code = lastCode;
        double total = 0;
        for (bool row = store.first(); row && s == dbw::kOk; row = store.next()) {
            kiegyenlites_rec k{};
            if (!store.fillRecord(&k, 0)) return dbw::kNoRow;
            // Every payment of the call is a document of its own: the next serial and code.
            ++serial;
            ++code;
            bizonylatfej_rec h{};
            QzFelugyelet::BizonylatfejFromKiegyenlites(h, k, 1);
            // The key fields are set after the conversion from the row, so whatever the row says,
            // the document gets this register and the new serial.
            h.bizjellegkod = kKiegyenlitesJelleg;
            h.bizadatbaziskod = allomany;
            h.tetelszam = serial;
            h.mozgasiranykod = 1;
            h.bizonylatkod = code;
            h.fizhatarido = 0;
            total += h.ertek;

            // Looked up anew for each row, because the row before has just stored a settlement: an
            // invoice with settlements 1 and 2 gives 3 to the first row and 4 to the second.
            SettlementRange numbers(Long4{kSzamlaJelleg, allomany, sorszam, 1},
                                    Long4{kSzamlaJelleg, allomany, sorszam, kMaxLong});
            s = RecSelector::lastKeyInRange(numbers, false, &d);
            int32_t number = 1;
            if (s == dbw::kOk) number = numbers.upper()->d + 1;
            else if (s != dbw::kNotFound) return s;

            if ((s = d.fillNew(BIZONYLATFEJ, &h)) != dbw::kOk) return s;
            // The new header has to become the owner before the line is created, since the line
            // then takes its place as the current record and is connected to that owner.
            if ((s = d.setOwner(S_BIZONYLATFEJTETEL)) != dbw::kOk) return s;
            bizonylattetel_rec line{};
            line.bizjellegkod = h.bizjellegkod;
            line.bizadatbaziskod = h.bizadatbaziskod;
            line.tetelszam = h.tetelszam;
            line.mozgasiranykod = h.mozgasiranykod;
            line.bizonylatkod = h.bizonylatkod;
            line.tetelsorszam = 1;
            line.ft_alap = line.dev_alap = h.ertek;
            std::memcpy(line.gyujtokod, h.gyujtokod, sizeof line.gyujtokod);
            // These four fields point to the settlement stored below. The deleting and updating
            // methods find it through them, so they must equal its key.
            line.ellenbizjellegkod = kSzamlaJelleg;
            line.ellenbizadatbaziskod = allomany;
            line.ellentetelszam = sorszam;
            line.ellensorkiegy = number;
            if ((s = d.fillNew(BIZONYLATTETEL, &line)) != dbw::kOk) return s;
            if ((s = d.connect(S_BIZONYLATFEJTETEL)) != dbw::kOk) return s;

            kivezetes_rec kv{};
            kv.szamlajelleg = kSzamlaJelleg;
            kv.szamlaallomany = allomany;
            kv.szamlasorszam = sorszam;
            kv.kivezeteskod = number;
            kv.mozgasiranykod = 1;
            kv.bizonylatkod = h.bizonylatkod;
            // The whole-number amount is cut, not rounded: 1234.56 becomes 1234. The limits come
            // first because converting a double outside the range of int32_t is undefined; the
            // full value stays in ft_ertek.
            kv.osszeg = static_cast<int32_t>(std::clamp(double(h.ertek), -2147483647.0, 2147483647.0));
            kv.ft_ertek = kv.dev_ertek = h.ertek;
            kv.arfolyam = h.arfolyam;
            kv.bizjellegkod = h.bizjellegkod;
            kv.bizadatbaziskod = h.bizadatbaziskod;
            kv.tetelszam = h.tetelszam;
            if ((s = d.fillNew(KIVEZETES, &kv)) != dbw::kOk) return s;
            usedSerial = serial;
            usedNumber = number;
        }
        return UpdateBizonylatZaroegyenleg(kKiegyenlitesJelleg, allomany, total, false, &d);
    });
    // Set only on success, and with the numbers of the last row; an empty store gives 0 for both.
    if (result == dbw::kOk) {
        if (bizonylatSorszam) *bizonylatSorszam = usedSerial;
        if (kivezetesKod) *kivezetesKod = usedNumber;
    }
    return result;
}

// Changes one payment, taking only the first row of the store; an empty store is a success that
// changes nothing. The value is rewritten in header, line and settlement alike, because the
// readers take it from different ones.
int DBWPenzugy::UpdateSzamlaKiegyenlites(RecStore& store, int allomany, int bizonylatSorszam, bool flag, RDMDb* db) {
    return dbw::Write(penzugyRef_.database(db), flag, "UpdateSzamlaKiegyenlites", kKiegyenlitesTipusok, {},
                      [&](RDMDb& d) {
        if (!store.first()) return dbw::kOk;
        kiegyenlites_rec k{};
        if (!store.fillRecord(&k, 0)) return dbw::kNoRow;
        dbw::Long3 key{kKiegyenlitesJelleg, allomany, bizonylatSorszam};
        bizonylatfej_rec h{};
        int s = d.findRead(K_BIZONYLATFEJ_AZON, &key, &h);
        if (s != dbw::kOk) return s;
        // Taken before the header's value is overwritten: a payment corrected from 1000 to 1200
        // adds 200 to the balance, not 1200.
        const double difference = k.ertek - h.ertek;
        h.ertek = k.ertek;
        std::memcpy(h.bizonylatszam, k.bizonylatszam, sizeof h.bizonylatszam);
        h.kiallitva = k.kiallitva;
        h.teljesitve = k.teljesitve;
        std::memcpy(h.gyujtokod, k.gyujtokod, sizeof h.gyujtokod);
        h.arfolyam = k.arfolyam;
        if ((s = d.recWrite(&h)) != dbw::kOk) return s;
        if ((s = d.setOwner(S_BIZONYLATFEJTETEL)) != dbw::kOk) return s;
        s = d.findFirstMember(S_BIZONYLATFEJTETEL);
        // Without a line there is no way to the settlement, so the update ends with an error
        // status here.
        if (s == S_EOS) return dbw::kEndOfSet;
        if (s != dbw::kOk) return s;
        bizonylattetel_rec line{};
        if ((s = d.recRead(line)) != dbw::kOk) return s;
        line.ft_alap = line.dev_alap = k.ertek;
        line.ft_afa = line.dev_afa = 0;
        std::memcpy(line.gyujtokod, k.gyujtokod, sizeof line.gyujtokod);
        if ((s = d.recWrite(&line)) != dbw::kOk) return s;
        // The settlement must exist for an update; a missing one is returned as an error, while
        // the delete path accepts it.
        Long4 ref{line.ellenbizjellegkod, line.ellenbizadatbaziskod, line.ellentetelszam, line.ellensorkiegy};
        kivezetes_rec kv{};
        if ((s = d.findRead(K_KIVEZETES_AZON, &ref, &kv)) != dbw::kOk) return s;
        kv.ft_ertek = kv.dev_ertek = k.ertek;
        kv.arfolyam = k.arfolyam;
        kv.osszeg = static_cast<int32_t>(std::clamp(k.ertek, -2147483647.0, 2147483647.0));
        if ((s = d.recWrite(&kv)) != dbw::kOk) return s;
        return UpdateBizonylatZaroegyenleg(kKiegyenlitesJelleg, allomany, difference, false, &d);
    });
}

// Deletes the payment documents of one register between two serials, both included, and takes
// their total off the balance in one step. A last serial of 0 or kMaxLong means up to the end of
// the register.
int DBWPenzugy::DeleteSzamlaKiegyenlites(int allomany, int elsoSorszam, int utolsoSorszam, bool flag, RDMDb* db) {
    const bool limited = utolsoSorszam != 0 && utolsoSorszam != kMaxLong;
    return dbw::Write(penzugyRef_.database(db), flag, "DeleteSzamlaKiegyenlites", kKiegyenlitesTipusok, {},
                      [&](RDMDb& d) {
        double total = 0;
        dbw::Long3 start{kKiegyenlitesJelleg, allomany, elsoSorszam};
        for (;;) {
            // Each round searches by key for the next serial at or after start, so neither gaps
            // nor the deletion just made disturb the walk. For 5 to 7 without a 6 it finds 5, then
            // 7 from start 6, and stops at whatever follows.
            dbw::Long3 at{};
            int s = d.findKeyOrNextRead(K_BIZONYLATFEJ_AZON, &start, &at);
            if (s == dbw::kNotFound) break;
            if (s != dbw::kOk) return s;
            // The search runs on into the next register or kind, so the found key is checked
            // before anything is deleted.
            if (at.a != kKiegyenlitesJelleg || at.b != allomany || (limited && at.c > utolsoSorszam)) break;
            double value = 0;
            if ((s = DeletePaymentDocument(d, at, value)) != dbw::kOk) return s;
            total += value;
            // Adding 1 to the largest serial would overflow, and nothing can follow it anyway.
            if (at.c == kMaxLong) break;
            start = dbw::Long3{at.a, at.b, at.c + 1};
        }
        return total == 0 ? dbw::kOk : UpdateBizonylatZaroegyenleg(kKiegyenlitesJelleg, allomany, -total, false, &d);
    });
}

// Removes one settlement of an invoice together with the payment document behind it. Repeating the
// call is harmless: a settlement that is already gone gives kOk.
int DBWPenzugy::DeleteSzamlaKivezetes(int allomany, int sorszam, int kivezetesKod, bool flag, RDMDb* db) {
    return dbw::Write(penzugyRef_.database(db), flag, "DeleteSzamlaKivezetes", kKiegyenlitesTipusok, {},
                      [&](RDMDb& d) {
        Long4 key{kSzamlaJelleg, allomany, sorszam, kivezetesKod};
        kivezetes_rec kv{};
        int s = d.findRead(K_KIVEZETES_AZON, &key, &kv);
        if (s == dbw::kNotFound) return dbw::kOk;
        if (s != dbw::kOk) return s;
        // The record was copied into kv by the read, so the document's key is still at hand after
        // the deletion.
        if ((s = dbw::DeleteCurrentRec(d)) != dbw::kOk) return s;
        double value = 0;
        s = DeletePaymentDocument(d, dbw::Long3{kKiegyenlitesJelleg, kv.bizadatbaziskod, kv.tetelszam}, value);
        // A document that was missing or had no value leaves the balance as it is.
        if (s != dbw::kOk || value == 0) return s;
        return UpdateBizonylatZaroegyenleg(kKiegyenlitesJelleg, kv.bizadatbaziskod, -value, false, &d);
    });
}
