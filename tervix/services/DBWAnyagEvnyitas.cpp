// DBWAnyag: the year opening of a warehouse, the deletion of a warehouse's documents with its
// running values, and the reset of the movement types to the built-in ones.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/sys/literal.h"
#include "platform/sys/rounding.h"
#include "tervix/db/engine/dbwriters.h"
#include "tervix/db/engine/opguard.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/records/anyag.h"
#include "tervix/db/records/param.h"
#include "tervix/services/DBWAnyag.h"
#include "tervix/services/anyagkeys.h"
#include "tervix/services/dbwframe.h"
#include "tervix/services/rowstore.h"

namespace {

using namespace dbrec::anyag;
using dbw::kMaxLong;

// One built-in movement type, as InsertGyariMozgasnemek writes it; irany is +1 for incoming and -1
// for outgoing.
struct GyariMozgasnem {
    int32_t kod;
    int32_t tipus;
    const char* nev;  // CP1250
    signed char irany;
};
// The row with kod 0 ends the table, because the loop that reads it stops there. A new type must
// therefore stand before that row and have a code other than 0.
const GyariMozgasnem kGyariMozgasnemek[] = {
    {1, 1, "Kiadás"_cp, -1}, {2, 1, "Bevételezés"_cp, 1}, {3, 1, "Eladás"_cp, -1}, {5, 1, "Vásárlás"_cp, 1}, {0, 0, "", 0},
};

using dbw::RowStore;

// The opening lines: one per item, in the order the items first appear; a later line of the
// same item adds its quantity. A new item takes the book price of its stock record in the
// source warehouse (and no selling price) when it has one.
class EvnyitasLabStore : public RowStore<anyaglab_rec> {
public:
    EvnyitasLabStore(int32_t forras, RDMDb& d) : RowStore(ANYAGLAB), forras_(forras), d_(d) {}
    // Takes the line by value because it may change the price and line number before storing it.
    // For an item already held only the quantity counts: lines of 5 and -3 leave one row of 2 with
    // the price set at the first line.
    int add(anyaglab_rec line) {
        // The code may fill the whole array without a closing zero, so its length is bounded by
        // the array.
        const std::string code(line.cikkszam, strnlen(line.cikkszam, sizeof line.cikkszam));
        auto it = index_.find(code);
        if (it != index_.end()) {
            rows[it->second].mozgas += line.mozgas;
            return dbw::kOk;
        }
        auto key = dbw::MakeRaktarCikk(forras_, line.cikkszam);
        raktartorzs_rec stock{};
        int s = d_.findRead(K_RAKTARTORZS_AZON, &key, &stock);
        if (s == dbw::kOk) {
            line.mozgasiar = stock.nyilvar;
            line.eladasiar = 0;
        } else if (s != dbw::kNotFound) {
            // Only a real read error ends the summing; an item without a stock record falls
            // through with its own prices.
            return s;
        }
        // The number is taken before the row is appended: the first item gets line number 1 and
        // index 0.
        line.tetelsorszam = static_cast<int32_t>(rows.size()) + 1;
        index_[code] = rows.size();
        rows.push_back(line);
        return dbw::kOk;
    }

private:
    int32_t forras_;
    RDMDb& d_;
    // Item code to position in rows; a position stays right while rows grows.
    std::map<std::string, size_t> index_;
};

}  // namespace

// Works in three steps under one set of locks: walk the source documents and collect their lines
// by item, build a single receipt header from the collected rows, then post both. The source may
// be the target, so nothing is written until the walk is complete.
int DBWAnyag::Evnyitas(int32_t forras, int32_t cel, int32_t elso, int32_t utolso, int32_t datum, RDMDb* db) {
    RDMDb* d = anyagRef_.database(db);
    if (!d) return dbw::kNoDb;
    // The whole warehouse means a start of at most 1 and no upper limit: 1 and 0 qualify, 5 and 0
    // do not.
    const bool egesz = elso <= 1 && (utolso == 0 || utolso == kMaxLong);
    // Into the same warehouse every document of it is replaced: only the whole year may be summed.
    if (forras == cel && !egesz) return dbw::kRefused;
    if (utolso == 0) utolso = kMaxLong;
    try {
        OperationGuard g(d);
        if (!g.beginTrans("Evnyitas")) return dbw::kNoTrans;
        for (int t : {ANYAGFEJ, ANYAGLAB, HALMOZAS, RAKTARTORZS}) g.request().add('w', t);
        for (int t : {ARUTORZS, RAKTAR}) g.request().add('r', t);
        if (!g.lock()) {
            // The transaction is already open when the locks are asked for, so a refusal has to
            // close it before returning.
            g.endTrans(true);
            return dbw::kLockRefused;
        }
        EvnyitasLabStore lines(forras, *d);
        int status = dbw::kOk;
        dbw::Long2 start{forras, elso};
        for (;;) {
            dbw::Long2 at{};
            status = d->findKeyOrNextRead(K_ANYAGFEJ_AZON, &start, &at);
            if (status == dbw::kNotFound) {
                status = dbw::kOk;
                break;
            }
            // The upper limit is exclusive: with utolso 10 the last document summed is 9. Leaving
            // the warehouse or reaching the limit ends the walk with status kOk, an engine error
            // with its own status.
            if (status != dbw::kOk || at.a != forras || at.b >= utolso) break;
            anyagfej_rec h{};
            if ((status = d->recRead(h)) != dbw::kOk) break;
            const int elojel = GetKeszletElojel(h.mozgasnem);
            dbw::Long3 from{forras, at.b, 0};
            for (;;) {
                dbw::Long3 la{};
                status = d->findKeyOrNextRead(K_ANYAGLAB_AZON, &from, &la);
                // The lines of a document end at the first key of another document or at the end
                // of the index; both are normal ends.
                if (status == dbw::kNotFound || (status == dbw::kOk && (la.a != forras || la.b != at.b))) {
                    status = dbw::kOk;
                    break;
                }
                anyaglab_rec l{};
                if (status == dbw::kOk) status = d->recRead(l);
                if (status != dbw::kOk) break;
                l.raktarkod = cel;
                // Number 0 lets the posting count every line to the one receipt; the old numbers
                // would each start another document.
                l.tetelszam = 0;
                l.mozgas *= elojel;
                if ((status = lines.add(l)) != dbw::kOk) break;
                // The highest line number has no successor, and adding 1 to it would overflow.
                if (la.c == kMaxLong) break;
                from = dbw::Long3{forras, at.b, la.c + 1};
            }
            if (status != dbw::kOk || at.b == kMaxLong) break;
            start = dbw::Long2{forras, at.b + 1};
        }

        if (status == dbw::kOk) {
            RowStore<anyagfej_rec> header(ANYAGFEJ);
            anyagfej_rec h{};
            h.raktarkod = cel;
            // Movement kind 1 with code 2 is the incoming type of the built-in table above, so
            // positive sums raise the stock.
            h.mozgastipus = 1;
            h.mozgasnem = 2;
            h.beki = 1;
            dbw::CopyMemberText(h.bizonylatszam, "Évnyitás"_cp);
            h.datum = datum;
            h.konyvmod = 1;
            double ertek = 0;
            // Each line is rounded before it is added, so the header agrees with the rounded
            // lines: two lines of 3.333 give 6.66, not 6.67.
            for (const anyaglab_rec& l : lines.rows) ertek += sys::RoundMoney(l.mozgas * l.mozgasiar, 2);
            h.ertek = sys::RoundMoney(ertek, 2);
            header.receive(&h, 0);
            // Deleting comes only after the summing, which needs the old lines and the book prices
            // in the stock records.
            if (forras == cel) status = EraseRaktariKonyveles(cel, 0, 0, false, d);
            AnyagfejKulcs numbering{cel, 0};
            // Mode 3 skips the stock test, so an item whose sum is negative is carried over too
            // instead of refusing the opening.
            if (status == dbw::kOk)
                status = InsertRaktariKonyveles(header, lines, numbering, nullptr, true, 3, true, d);
        }
        return g.finish(status);
    } catch (const RDMEngineError& e) {
        return e.status;
    }
}

int DBWAnyag::InsertGyariMozgasnemek(bool flag, RDMDb* db) {
    return dbw::Write(anyagRef_.database(db), flag, "InsertGyariMozgasnemek", {MOZGASNEM}, {}, [&](RDMDb& d) {
        int s;
        // Each pass asks for the first record again, since the one just read is gone; not found
        // means the type is empty.
        while ((s = d.recFirst(MOZGASNEM)) == dbw::kOk)
            if ((s = dbw::DeleteCurrentRec(d)) != dbw::kOk) return s;
        if (s != dbw::kNotFound) return s;
        for (const GyariMozgasnem* m = kGyariMozgasnemek; m->kod != 0; ++m) {
            mozgasnem_rec r{};
            r.mozgasnemkod = m->kod;
            r.mozgastipuskod = m->tipus;
            dbw::CopyMemberText(r.nev, m->nev);
            // The direction is stored in an unsigned byte, so -1 is kept as 255.
            r.irany = static_cast<unsigned char>(m->irany);
            s = d.fillNew(MOZGASNEM, &r);
            // A duplicate is passed over and the remaining types are still written.
            if (s != dbw::kOk && s != S_DUPLICATE) return s;
        }
        return dbw::kOk;
    });
}
