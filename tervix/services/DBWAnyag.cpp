/*
 * Reads and writes the stock database: documents with their lines, running totals, stock records
 * with prices and values, and the item data around them. A posting runs from the header and line
 * stores through postDocuments to PostLineValues, which books each line first into the totals and
 * then into the stock record, since the average price needs the stock before the movement.
 * Re-posting clears both and sends the stored lines through the same PostLineValues. Item searches
 * stream records through chained stores that filter, look up related records in batches and hand
 * over rows in parts. Most methods take a flag that says whether they lock for themselves.
 */
#include "tervix/services/DBWAnyag.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/sys/rounding.h"
#include "platform/vcl/db.h"
#include "tervix/db/datasets/anyag/cikknevcds.h"
#include "tervix/db/datasets/anyag/jellemzocds.h"
#include "tervix/db/datasets/anyag/raktariarucds.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/db/engine/keymanip.h"
#include "tervix/db/engine/recselector.h"
#include "tervix/db/records/param.h"
#include "tervix/services/anyagkeys.h"
#include "tervix/services/DBWParam.h"
#include "tervix/services/dbwframe.h"
#include "tervix/services/dbwkeys.h"
#include "tervix/services/dbwwalk.h"

namespace {

using namespace dbrec::anyag;
using dbw::kMaxLong;

// A warehouse-item row is put together from several record types, and the part key tells the
// receiver which of them it is getting. It is the record type plus 7 * 100000, so the item record
// of type 10002 becomes part 710002.
constexpr int kModul = 7;
constexpr int kPartItem = ARUTORZS + kModul * 100000;       // 710002
constexpr int kPartStock = RAKTARTORZS + kModul * 100000;   // 710004
constexpr int kPartPrice = ELADASIAR + kModul * 100000;     // 710007
constexpr int kPartTotals = HALMOZAS + kModul * 100000;     // 710017
constexpr int kPartSecond = MASODCIKK + kModul * 100000;    // 710029

// Selections of a warehouse-item search hold at most this many price forms.
constexpr int kMaxPriceForms = 5;

// {warehouse, item code, number}: the running totals (17011) and selling prices (7004).
using dbw::RaktarCikkLong;

using RaktarCikk = dbw::LongTextKey<17>;  // 4033

#pragma pack(push, 1)
// {warehouse, partner code, number}: the documents of a partner (15026).
struct RaktarPartnerKey {
    int32_t raktarkod;
    char partner[7];
    int32_t number;
};
#pragma pack(pop)
// The struct is handed to the engine as a key value, so it may have no padding: 4 + 7 + 4 bytes
// are 15, where normal alignment would make it 16.
static_assert(sizeof(RaktarPartnerKey) == 15);

using Cikkszam = dbw::TextKey<17>;        // 2006, 29000

using ArutorzsCikkszamFinder = TypedSingleRecSelector<Cikkszam, ARUTORZS, K_ARUTORZS_CIKKSZAM, ByteStructManipS<17>>;
using ArutorzsCikkszamSelector = TypedRecSelector<Cikkszam, ARUTORZS, K_ARUTORZS_CIKKSZAM, ByteStructManipS<17>>;
using ArutorzsNevSelector = TypedRecSelector<dbw::TextKey<31>, ARUTORZS, K_ARUTORZS_NEV, ByteStructManipS<31>>;
using MasodcikkCikkszamFinder =
    TypedSingleRecSelector<Cikkszam, MASODCIKK, K_MASODCIKK_CIKKSZAM, ByteStructManipS<17>>;
using MasodcikkVonalkodSelector =
    TypedRecSelector<dbw::TextKey<20>, MASODCIKK, K_MASODCIKK_VONALKOD, ByteStructManipS<20>>;
using RaktartorzsAzonFinder = TypedSingleRecSelector<RaktarCikk, RAKTARTORZS, K_RAKTARTORZS_AZON, ByteStructManipLS<17>>;
using EladasiarAzonSelector = TypedRecSelector<RaktarCikkLong, ELADASIAR, K_ELADASIAR_AZON, ByteStructManipLSL<17>>;
using RaktarSelector = TypedRecSelector<int32_t, RAKTAR, K_RAKTAR_RAKTARKOD, ByteStructManipL>;
using AnyagjellemzoKodSelector =
    TypedRecSelector<int32_t, ANYAGJELLEMZO, K_ANYAGJELLEMZO_JELLEMZOKOD, ByteStructManipL>;
using AnyagmegysegEgysegnevSelector =
    TypedRecSelector<dbw::TextKey<7>, ANYAGMEGYSEG, K_ANYAGMEGYSEG_EGYSEGNEV, ByteStructManipS<7>>;

// A null pointer and an empty text mean the same to the selections: no bound on that side.
bool Empty(const char* text) { return !text || !text[0]; }

Cikkszam CikkKey(const char* cikkszam) { return dbw::MakeTextKey<17>(cikkszam); }

// The key starts out all zero, so the bytes behind a short code are equal for equal codes. KnownAt
// relies on this, as it compares keys byte by byte.
RaktarCikk StockKey(int32_t raktarkod, const char* cikkszam) {
    RaktarCikk k{};
    k.number = raktarkod;
    dbw::CopyKeyText(k.text, cikkszam);
    return k;
}

// The last number depends on the key it is used with: a price form for K_ELADASIAR_AZON, a
// movement type for K_HALMOZAS_AZON.
RaktarCikkLong TripleKey(int32_t raktarkod, const char* cikkszam, int32_t number) {
    RaktarCikkLong k{};
    k.raktarkod = raktarkod;
    dbw::CopyKeyText(k.cikkszam, cikkszam);
    k.number = number;
    return k;
}

// The price range of one item in one warehouse, every price form.
EladasiarAzonSelector PriceRange(int32_t raktarkod, const char* cikkszam) {
    // The price form is the last part of the key, so the span from 0 to kMaxLong covers the item's
    // prices in one piece.
    return EladasiarAzonSelector(TripleKey(raktarkod, cikkszam, 0), TripleKey(raktarkod, cikkszam, kMaxLong));
}

// The digest of an item's prices in one warehouse, the members its price save replaces.
MemberDigest PriceDigest(int32_t raktarkod, const char* cikkszam) {
    const RaktarCikk owner = StockKey(raktarkod, cikkszam);
    return MemberDigest(ELADASIAR, &owner, sizeof owner);
}

// The stock and total records of the items one posting books, found by their keys together
// before its lines (KnownRecordsScope): under the posting's write locks nobody else adds, moves
// or deletes them and their keys never change, so a line's look-ups go to the record itself,
// where a key find after a write of the same record type would ask the server again.
struct KnownRecords {
    RDMDb* db = nullptr;
    // Keyed by the key field together with the raw bytes of the key value, because stock and total
    // keys share one map.
    std::map<std::pair<int, std::string>, DB_ADDR> at;
};
KnownRecords* gKnown = nullptr;

size_t KnownKeySize(int key) {
    // A size of 0 means that the key is not remembered at all; KnownAt then answers false and the
    // look-up takes the normal find.
    return key == K_RAKTARTORZS_AZON ? sizeof(RaktarCikk) : key == K_HALMOZAS_AZON ? sizeof(RaktarCikkLong) : 0;
}

bool KnownAt(RDMDb& d, int key, const void* value, DB_ADDR& at) {
    const size_t n = KnownKeySize(key);
    // The database is compared too, because a record address means nothing in another database.
    if (!gKnown || gKnown->db != &d || n == 0) return false;
    auto it = gKnown->at.find({key, std::string(static_cast<const char*>(value), n)});
    if (it == gKnown->at.end()) return false;
    at = it->second;
    return true;
}

// findRead, with "not found" told apart: 0 found, 2 not found, else the engine status.
template <class R>
int Find(RDMDb& d, int key, const void* value, R* record) {
    // The remembered address is made current before the read, so a recWrite after Find hits this
    // record, as it would after findRead.
    if (DB_ADDR at = 0; KnownAt(d, key, value, at)) {
        int s = d.crSet(&at);
        return s ? s : d.recRead(*record);
    }
    return d.findRead(key, value, record);
}

// For the time of one posting: the stock and total records of its lines' items (the totals of
// the movement type and of type 1, which the stock check reads), read ahead in one read per key
// and remembered by address.
class KnownRecordsScope {
public:
    // Works only for a posting of exactly one document: if headers.next() finds a second header,
    // the read-ahead is given up. A return before the last statement leaves gKnown null, which
    // costs speed and nothing else, as Find then searches normally for each line. Both stores end
    // up on another row, so the caller has to position them again.
    KnownRecordsScope(RDMDb& d, RecStore& headers, RecStore& lines) {
        anyagfej_rec h;
        if (gKnown || !headers.first() || !headers.fillRecord(&h, 0) || headers.next()) return;
        std::vector<RaktarCikk> stock;
        std::vector<RaktarCikkLong> totals;
        std::set<std::string> seen;
        // One set serves both kinds of key, because a total key is longer than a stock key and the
        // two can never be equal as byte strings.
        auto fresh = [&](const auto& key) { return seen.insert(std::string(reinterpret_cast<const char*>(&key), sizeof key)).second; };
        anyaglab_rec l;
        for (bool row = lines.first(); row; row = lines.next()) {
            if (!lines.fillRecord(&l, 0)) return;
            // A line without a warehouse of its own belongs to the header's warehouse, just as
            // postDocuments treats it.
            const int32_t w = l.raktarkod != 0 ? l.raktarkod : h.raktarkod;
            if (const RaktarCikk k = StockKey(w, l.cikkszam); fresh(k)) stock.push_back(k);
            // For a document of movement type 1 both values are the same, and fresh drops the
            // second key.
            for (int32_t type : {1, h.mozgastipus})
                if (const RaktarCikkLong k = TripleKey(w, l.cikkszam, type); fresh(k)) totals.push_back(k);
        }
        // With fewer than two different items the read-ahead is skipped.
        if (stock.size() < 2) return;
        if (d.keyPrefetch(K_RAKTARTORZS_AZON, stock.data(), static_cast<int>(stock.size())) != 0 ||
            d.keyPrefetch(K_HALMOZAS_AZON, totals.data(), static_cast<int>(totals.size())) != 0)
            return;
        known_.db = &d;
        // Only records that exist get an address. An item posted for the first time gets its
        // records during the posting; they stay out of the map, and Find reaches them by the
        // normal find.
        auto note = [&](int key, const void* value) {
            DB_ADDR at = 0;
            if (d.keyFind(key, value) == 0 && d.crGet(&at) == 0)
                known_.at[{key, std::string(static_cast<const char*>(value), KnownKeySize(key))}] = at;
        };
        for (const RaktarCikk& k : stock) note(K_RAKTARTORZS_AZON, &k);
        for (const RaktarCikkLong& k : totals) note(K_HALMOZAS_AZON, &k);
        // Published last, when the map is complete.
        gKnown = &known_;
    }
    ~KnownRecordsScope() {
        // Only the scope that set the pointer clears it, so an inner scope that did nothing cannot
        // switch off the outer one.
        if (gKnown == &known_) gKnown = nullptr;
    }
    KnownRecordsScope(const KnownRecordsScope&) = delete;
    KnownRecordsScope& operator=(const KnownRecordsScope&) = delete;

private:
    KnownRecords known_;
};

// The record of a posted line's item by the key, or a new one all zero but for the line's
// warehouse and item code (isNew); a status other than found or not found is returned.
template <class Rec>
int ReadOrStart(RDMDb& d, int key, const void* value, Rec& r, const MozgasTetel& line, bool& isNew) {
    // Not found is turned into isNew and status 0. The caller then has to choose fillNew for a new
    // record and recWrite for a stored one, and to set any further key member itself, as
    // UpdateHalmozas does with mozgastipus.
    int s = Find(d, key, value, &r);
    isNew = s == dbw::kNotFound;
    if (s && !isNew) return s;
    if (isNew) {
        // The callers pass an uninitialised record, so this is what makes the sums of a first
        // posting start at 0.
        std::memset(&r, 0, sizeof r);
        r.raktarkod = line.raktarkod;
        std::memcpy(r.cikkszam, line.cikkszam, sizeof r.cikkszam);
    }
    return 0;
}

// Deletes the current record.
int DeleteCurrent(RDMDb& d) {
    // A status from beforeDelete keeps the record; deleteRec is reached only after it agreed.
    int s = d.beforeDelete();
    return s ? s : d.deleteRec();
}

// Stores an optional key of the current record when wanted; one stored already stays (the
// engine's key store answers that itself, without a look of its own first).
int StoreOptionalKey(RDMDb& d, int key, bool wanted) { return wanted ? d.keyStore(key) : 0; }

// The header has to be the current record, since the keys are stored for whatever is current.
int StoreHeaderKeys(RDMDb& d, const anyagfej_rec& h) {
    int s = StoreOptionalKey(d, K_ANYAGFEJ_PARTNER1, h.partner1[0] != 0);
    return s ? s : StoreOptionalKey(d, K_ANYAGFEJ_PARTNER2, h.partner2[0] != 0);
}

// A new line record with its optional keys, connected to the set of the current header.
int CreateLine(RDMDb& d, const anyaglab_rec& l) {
    // The caller must have made the header the owner of the set before this, or connect would have
    // no document to attach the line to. A line with an empty collection code or no date gets no
    // entry under that key, so it does not turn up in searches by it.
    int s = d.fillNew(ANYAGLAB, &l);
    if (!s) s = StoreOptionalKey(d, K_ANYAGLAB_GYUJTO1, l.gyujtokod1[0] != 0);
    if (!s) s = StoreOptionalKey(d, K_ANYAGLAB_GYUJTO2, l.gyujtokod2[0] != 0);
    if (!s) s = StoreOptionalKey(d, K_ANYAGLAB_DATUM, l.datum != 0);
    if (!s) s = d.connect(S_ANYAGFEJANYAGLAB);
    return s;
}

// The codes of the first `wanted` price forms of the parameter database in key order.
int PriceFormCodes(RDMDb* param, int wanted, std::vector<int32_t>& out) {
    out.clear();
    if (!param) return 0;
    int s;
    // The loop ends with status 0 when enough codes are read and with kNotFound at the end of the
    // key; both count as success. With 3 stored forms and 5 wanted, the list holds 3.
    for (s = param->keyFirst(dbrec::param::K_ARFORMA_ARFORMAKOD); s == 0 && static_cast<int>(out.size()) < wanted;
         s = param->keyNext(dbrec::param::K_ARFORMA_ARFORMAKOD)) {
        int32_t code = 0;
        s = param->keyRead(&code);
        if (s) return s;
        out.push_back(code);
    }
    return s == dbw::kNotFound ? 0 : s;
}

// A read lock on a second database for the length of one call; the guard of the call's main
// database is released by the caller.
std::unique_ptr<OperationGuard> ReadLockOn(RDMDb* db, std::initializer_list<int> types, bool& refused) {
    // Having no database is not a refusal: the result is null and refused stays false. After a
    // refused lock a guard is still returned, so callers have to test refused and not the pointer.
    refused = false;
    if (!db) return nullptr;
    auto g = std::make_unique<OperationGuard>(db);
    for (int t : types) g->request().add('r', t);
    refused = !g->lock();
    return g;
}

// The own transaction of a stock writer that also reads the parameter database: the named
// transaction (cannot begin: -26), the locks of the request, then a read lock on one record
// type of the parameters (either refused: everything released again, 5).
int BeginLocked(OperationGuard& g, const char* name, RDMDb* param, int paramType,
                std::unique_ptr<OperationGuard>& paramGuard) {
    // The locks wanted on the stock database must already be in g.request() when this is called.
    if (!g.beginTrans(name)) return dbw::kNoTrans;
    bool refused = !g.lock();
    if (!refused) paramGuard = ReadLockOn(param, {paramType}, refused);
    if (!refused) return 0;
    // Given back in reverse order: the parameter guard, the stock locks, then the transaction,
    // which is ended as failed.
    paramGuard.reset();
    g.unlock();
    g.endTrans(true);
    return dbw::kLockRefused;
}

// The built-in item kinds.
const dbw::CodeListEntry kArutipusok[] = {
    {0, "Áru"_cp}, {1, "Összetett termék"_cp}, {2, "Szolgáltatás"_cp}, {-1, ""},
};

// The book-price decimals a warehouse keeps in its record (any value outside 0 to 4 is 2).
int BookDecimals(const raktar_rec& w) { return w.rogzitesido >= 0 && w.rogzitesido <= 4 ? w.rogzitesido : 2; }

// The price type that values a warehouse's postings. The warehouses window never saves 0 (it
// saves the moving average, 5, in its place), so a 0 is a warehouse written without that window,
// such as the first start's: it is valued at the moving average too, not left without values.
int PriceType(const raktar_rec& w) { return w.artipus == 0 ? 5 : w.artipus; }

}  // namespace

bool NeedsPriceFill(int fillKind) { return fillKind == 2 || fillKind == 3; }

// anyagRef_ gets the address of the member and not its value, because AttachSession fills anyagDb_
// only in the constructor's body and may change it later.
DBWAnyag::DBWAnyag(DKYSession* session) : anyagRef_(&anyagDb_), session_(session) { AttachSession(); }

DBWAnyag::~DBWAnyag() = default;

// Module 7 is the stock database and module 1 the parameter database. Without a session both
// pointers become null, the case that the methods here answer with kNoDb.
bool DBWAnyag::AttachSession() {
    anyagDb_ = session_ ? session_->getModuleDb(7, 0) : nullptr;
    paramDb_ = session_ ? session_->getModuleDb(1, 0) : nullptr;
    return true;
}

// ---- posting ----

int DBWAnyag::GetKeszletElojel(int mozgasnem) {
    // The listed kinds take goods out; all others, unknown ones and 0 included, bring goods in.
    // ujrakonyveles and RaktariKonyvelesModositas write the direction of stored documents from
    // this list, so moving a kind to the other side also turns old documents round when they are
    // processed again.
    switch (mozgasnem) {
        case 1: case 3: case 4: case 7: case 10: case 11: case 12: case 15: return -1;
        default: return 1;
    }
}

int DBWAnyag::GetMozgasCsoport(int mozgasnem) {
    // The kinds go mostly in pairs, one for each direction: 7 and 8 share group 2, 9 and 10 group
    // 3. Kind 15 has no case of its own and falls into group 1 together with unknown kinds.
    switch (mozgasnem) {
        case 7: case 8: return 2;
        case 9: case 10: return 3;
        case 11: case 12: return 4;
        case 13: case 14: return 5;
        case 16: return 6;
        default: return 1;
    }
}

int DBWAnyag::GetKeszlet(int32_t raktarkod, const char* cikkszam, double* keszlet, bool lock, RDMDb* db) {
    if (keszlet) *keszlet = 0;
    return dbw::Read(anyagRef_.database(db), lock, {RAKTARTORZS, HALMOZAS}, [&](RDMDb& d) {
        // The item has to have a stock record in the warehouse, otherwise the answer is kNotFound.
        // A stock record without totals is no error: the item has not moved yet, and the quantity
        // stays 0 with status 0.
        RaktarCikk key = StockKey(raktarkod, cikkszam);
        DB_ADDR at = 0;
        int s = KnownAt(d, K_RAKTARTORZS_AZON, &key, at) ? 0 : d.keyFind(K_RAKTARTORZS_AZON, &key);
        if (s) return s;
        // The quantity comes from the totals of movement type 1; movements of other types are not
        // part of it.
        RaktarCikkLong tkey = TripleKey(raktarkod, cikkszam, 1);
        halmozas_rec h;
        s = Find(d, K_HALMOZAS_AZON, &tkey, &h);
        if (s == dbw::kNotFound) return 0;
        if (s == 0 && keszlet) *keszlet = h.bevetelmenny - h.kiadasmenny;
        return s;
    });
}

int DBWAnyag::PrefetchKeszlet(int32_t raktarkod, const std::vector<std::string>& codes, RDMDb* db, bool totals) {
    RDMDb* d = anyagRef_.database(db);
    if (!d) return dbw::kNoDb;
    std::vector<std::string> unique(codes);
    // Sorting comes first because std::unique only drops neighbours. Repeated codes would make the
    // key lists longer for nothing.
    std::sort(unique.begin(), unique.end());
    unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
    if (unique.empty()) return 0;
    std::vector<Cikkszam> items;
    std::vector<RaktarCikk> stock;
    std::vector<RaktarCikkLong> totalKeys;
    for (const std::string& code : unique) {
        items.push_back(CikkKey(code.c_str()));
        stock.push_back(StockKey(raktarkod, code.c_str()));
        totalKeys.push_back(TripleKey(raktarkod, code.c_str(), 1));
    }
    // The three lists were filled side by side, one entry per code, so this one count holds for
    // each of them.
    const int n = static_cast<int>(unique.size());
    int s = d->keyPrefetch(K_ARUTORZS_CIKKSZAM, items.data(), n);
    if (s == 0) s = d->keyPrefetch(K_RAKTARTORZS_AZON, stock.data(), n);
    if (s == 0 && totals) s = d->keyPrefetch(K_HALMOZAS_AZON, totalKeys.data(), n);
    return s;
}

int DBWAnyag::UpdateHalmozas(MozgasTetel& line, RDMDb* db) {
    RDMDb* d = anyagRef_.database(db);
    if (!d) return dbw::kNoDb;
    RaktarCikkLong key = TripleKey(line.raktarkod, line.cikkszam, line.mozgastipus);
    halmozas_rec h;
    bool isNew;
    int s = ReadOrStart(*d, K_HALMOZAS_AZON, &key, h, line, isNew);
    if (s) return s;
    if (isNew) h.mozgastipus = line.mozgastipus;
    // Taken before the quantity is added below. UpdateKeszletertek needs this earlier stock as the
    // weight of the old average price, and PostLineValues keeps it on the line as the amount
    // carried over.
    line.elozokeszlet = h.bevetelmenny - h.kiadasmenny;
    // Receipts and issues are summed apart, and the stock is their difference. A negative quantity
    // lowers the sum of its own side: a returned issue of -2 reduces kiadasmenny by 2, which
    // raises the stock by 2.
    if (line.irany == 1) {
        h.utolsobevetel = line.datum;
        h.bevetelmenny += line.mennyiseg;
    } else {
        h.utolsokiadas = line.datum;
        h.kiadasmenny += line.mennyiseg;
    }
    return isNew ? d->fillNew(HALMOZAS, &h) : d->recWrite(&h);
}

int DBWAnyag::UpdateKeszletertek(MozgasTetel& line, int artipus, int decimals, RDMDb* db) {
    RDMDb* d = anyagRef_.database(db);
    if (!d) return dbw::kNoDb;
    RaktarCikk key = StockKey(line.raktarkod, line.cikkszam);
    raktartorzs_rec r;
    bool isNew;
    int s = ReadOrStart(*d, K_RAKTARTORZS_AZON, &key, r, line, isNew);
    if (s) return s;
    // Kept for the comparison at the end, which decides whether the record has to be written at
    // all.
    const raktartorzs_rec before = r;
    const double q = line.mennyiseg, p = line.mozgasiar, b = line.elozokeszlet;
    // The change in stock with its sign: an issue of 3 gives -3, and an issue of -3, a return,
    // gives +3.
    const double signedQ = line.irany == 1 ? q : -q;
    // Computed before the switch, because line.mozgasiar may be replaced further down. The value
    // sums are therefore built with the price the line came in with.
    const double movementValue = q * p;
    const double sellingValue = q * line.eladasiar;
    const double after = b + signedQ;
    switch (artipus) {
        case 5:
            // moving weighted average of the receipts; a negative issue counts as a return
            if (line.irany == 1 || q < 0) {
                // A stock of 10 at 100 and a receipt of 5 at 130 give (1000 + 650) / 15 = 110.
                // When the new stock is about zero there is nothing to divide by and the old price
                // stays; when the earlier stock was about zero, the receipt's price is taken as it
                // is. The limit of 0.001 allows for small remainders of the floating-point
                // quantities.
                if (std::fabs(after) < 0.001) {
                } else if (std::fabs(b) < 0.001) {
                    r.nyilvar = p;
                } else {
                    // With a negative stock before the receipt the quotient can come out below
                    // zero; fabs keeps the book price positive.
                    r.nyilvar = std::fabs((b * r.nyilvar + signedQ * p) / after);
                }
                r.utolsoftar = p;
            }
            // The sum in elabe follows the movement kind alone, whatever the movement type, while
            // the value sums below take only movements of type 1.
            if (line.mozgasnem == 3 || line.mozgasnem == 4) r.elabe += movementValue;
            if (line.mozgastipus == 1) {
                if (line.irany == 1) r.beertek += movementValue;
                else r.kiertek += movementValue;
                if (line.irany == -1) r.eladasiertek += sellingValue;
            }
            // The two prices and elabe are rounded to the warehouse's decimals; the value sums
            // beertek, kiertek and eladasiertek are left unrounded.
            r.nyilvar = sys::RoundMoney(r.nyilvar, decimals);
            r.utolsoftar = sys::RoundMoney(r.utolsoftar, decimals);
            r.elabe = sys::RoundMoney(r.elabe, decimals);
            break;
        // A receipt of movement type 1 sets the book price to its own price. All other movements,
        // receipts of other types included, are valued at the book price instead; under price type
        // 4 such receipts keep their own price.
        case 3:
            if (line.mozgastipus == 1 && line.irany == 1) r.nyilvar = p;
            else line.mozgasiar = r.nyilvar;
            break;
        case 4:
            if (line.mozgastipus == 1 && line.irany == 1) r.nyilvar = p;
            break;
        default: break;
    }
    // An issue leaves at the book price that holds after the switch. This changes only the working
    // copy of the line; PostLineValues decides whether it reaches the stored line.
    if (line.irany == -1) line.mozgasiar = r.nyilvar;
    // A new record is stored even when its prices and values are all zero, because GetKeszlet
    // reports an item without a stock record as not found.
    if (isNew) return d->fillNew(RAKTARTORZS, &r);
    // Movements that leave the record as it was cost no write. The whole record was zeroed or read
    // in full before, so comparing its bytes is meaningful.
    if (std::memcmp(&before, &r, sizeof r) != 0) return d->recWrite(&r);
    return 0;
}

int DBWAnyag::InsertRaktariKonyveles(RecStore& headers, RecStore& lines, AnyagfejKulcs& numbering,
                                     const AnyagfejKulcs* cancelled, bool updateValues, int checkMode, bool flag,
                                     RDMDb* db) {
    RDMDb* d = anyagRef_.database(db);
    if (!d) return dbw::kNoDb;
    try {
        OperationGuard g(d);
        std::unique_ptr<OperationGuard> paramGuard;
        // Header, lines, totals and stock records are written under one transaction, so no
        // document stands without its totals. These write locks are also what keeps the addresses
        // in KnownRecordsScope valid; a caller that passes no flag has to hold the same locks.
        if (flag) {
            for (int t : {ANYAGFEJ, ANYAGLAB, HALMOZAS, RAKTARTORZS}) g.request().add('w', t);
            g.request().add('r', RAKTAR);
            int s = BeginLocked(g, "InsertRaktariKonyveles", paramDb_, dbrec::param::STR50PARAM, paramGuard);
            if (s) return s;
        }
        int status = postDocuments(*d, headers, lines, numbering, cancelled, updateValues, checkMode);
        // The parameter lock is given back before the transaction is closed.
        paramGuard.reset();
        return g.finish(status);
    } catch (const RDMEngineError& e) {
        return e.status;
    }
}

int DBWAnyag::PostLineValues(anyaglab_rec& l, const anyagfej_rec& h, int irany, int artipus, int decimals,
                             bool reprice, RDMDb& d) {
    MozgasTetel t;
    std::memcpy(t.cikkszam, l.cikkszam, sizeof t.cikkszam);
    // Warehouse, movement type, kind and date are taken from the header, so the lines of a
    // document are booked alike whatever they carry themselves.
    t.raktarkod = h.raktarkod;
    t.mennyiseg = l.mozgas;
    t.irany = irany;
    t.mozgastipus = h.mozgastipus;
    t.mozgasnem = h.mozgasnem;
    t.datum = h.datum;
    t.mozgasiar = l.mozgasiar;
    t.eladasiar = l.eladasiar;
    // The totals have to go first: they fill t.elozokeszlet, from which UpdateKeszletertek
    // computes the average.
    int s = UpdateHalmozas(t, &d);
    if (s) return s;
    l.athozat1 = t.elozokeszlet;
    s = UpdateKeszletertek(t, artipus, decimals, &d);
    if (s) return s;
    // Only an issue gets the book price written back, and only when asked; a receipt keeps the
    // price that was entered.
    if (irany == -1 && reprice) l.mozgasiar = t.mozgasiar;
    return 0;
}

// Posts the documents of the header store one after another, with the line store read alongside in
// the same order. For each one the number is fixed, the header stored and made owner of its line
// set, then each line is checked, booked and stored, and last the cancelled document is marked.
// Any status other than 0 ends the loop, and undoing what was written so far is left to the
// caller's transaction.
int DBWAnyag::postDocuments(RDMDb& d, RecStore& headers, RecStore& lines, AnyagfejKulcs& numbering,
                            const AnyagfejKulcs* cancelled, bool updateValues, int checkMode) {
    // The settings of the last warehouse are kept across documents and read again only when the
    // warehouse changes.
    int32_t heldWarehouse = 0;
    int decimals = 0, artipus = 5;
    bool auxiliary = false;
    int status = 0;
    anyagfej_rec h;
    anyaglab_rec l;
    std::optional<KnownRecordsScope> known;
    // This has to come before lines.first() below, because the scope walks through both stores.
    if (updateValues) known.emplace(d, headers, lines);
    lines.first();
    for (bool row = headers.first(); row && status == 0; row = headers.next()) {
        if (!headers.fillRecord(&h, 0)) return dbw::kNoRow;
        // The key as the row carries it, saved before h gets its final number, because the lines
        // still refer to the document by this one.
        const AnyagfejKulcs match{h.raktarkod, h.tetelszam};

        // the document's number: the one given, else the warehouse's last + 1
        if (numbering.tetelszam != 0) {
            h.tetelszam = numbering.tetelszam;
        } else {
            // The search goes back from the highest possible number. A warehouse without documents
            // yields the last document of a lower warehouse, hence the comparison of the warehouse
            // below. If the last number is 41 the new one is 42; if there is none it is 1.
            AnyagfejKulcs probe{h.raktarkod, kMaxLong};
            anyagfej_rec last;
            status = d.findOrPrevRead(K_ANYAGFEJ_AZON, &probe, &last);
            const bool found = status == 0;
            if (status == dbw::kNotFound) status = 0;
            if (status) break;
            h.tetelszam = found && last.raktarkod == h.raktarkod ? last.tetelszam + 1 : 1;
        }
        numbering.raktarkod = h.raktarkod;

        if (h.raktarkod != heldWarehouse) {
            raktar_rec w;
            status = Find(d, K_RAKTAR_RAKTARKOD, &h.raktarkod, &w);
            if (status) break;
            heldWarehouse = h.raktarkod;
            decimals = BookDecimals(w);
            artipus = PriceType(w);
            auxiliary = (w.naplo & 1) != 0;
        }

        // The order matters: setOwner takes the header just stored as the owner to which
        // CreateLine connects the lines, and the optional partner keys are stored while the header
        // is still current.
        status = d.fillNew(ANYAGFEJ, &h);
        if (!status) status = d.setOwner(S_ANYAGFEJANYAGLAB);
        if (!status) status = StoreHeaderKeys(d, h);
        if (status) break;

        // The direction is kept in one unsigned byte: 1 is a receipt, and 255 read as a signed
        // value is -1, an issue.
        const int irany = static_cast<signed char>(h.beki);
        int counter = 1;
        // The line store is not rewound for each document. It stands on the first line not yet
        // posted, so the lines have to come in the same order as their headers.
        while (status == 0 && lines.hasRow()) {
            if (!lines.fillRecord(&l, 0)) {
                status = dbw::kNoRow;
                break;
            }
            if ((l.raktarkod != 0 && l.raktarkod != match.raktarkod) ||
                (l.tetelszam != 0 && l.tetelszam != match.tetelszam))
                break;  // the next document's lines
            l.raktarkod = h.raktarkod;
            l.tetelszam = h.tetelszam;
            // Lines are numbered from 1 within the document, whatever number the row carried.
            l.tetelsorszam = counter++;
            if (updateValues && checkMode == kKeszletTilt) {
                double stock = 0;
                // An item without a stock record answers kNotFound and is treated as having a
                // stock of 0, so an issue of it is refused below.
                int s = GetKeszlet(h.raktarkod, l.cikkszam, &stock, false, &d);
                if (s != 0 && s != dbw::kNotFound) {
                    status = s;
                    break;
                }
                const int sign = GetKeszletElojel(h.mozgasnem) == 1 ? 1 : -1;
                // For movement type 1 the earlier lines of the document are already in the totals.
                // With a stock of 8 and two issue lines of 5, the first leaves 3 and the second
                // would leave -2, which refuses the posting. Rounding to 4 decimals keeps a
                // remainder such as -0.00001 from counting as a shortage.
                if (sys::RoundMoney(stock + sign * l.mozgas, 4) < 0) {
                    status = dbw::kRefused;
                    break;
                }
            }
            // In an auxiliary warehouse the lines are stored as they are, without touching totals,
            // prices or values.
            if (updateValues && !auxiliary) {
                status = PostLineValues(l, h, irany, artipus, decimals, true, d);
                if (status) break;
            }
            status = CreateLine(d, l);
            if (!status) lines.next();
        }
        if (status) break;

        if (cancelled && cancelled->raktarkod != 0 && cancelled->tetelszam != 0) {
            anyagfej_rec old;
            // Besides reading the flags, Find makes the old header the current record, which
            // crWrite below needs.
            status = Find(d, K_ANYAGFEJ_AZON, cancelled, &old);
            if (status) break;
            // Cancelled already (another user posted a reversal of it meanwhile): this reversal
            // would move its goods a second time, so the whole posting is refused.
            if (old.modositasido & 1) {
                status = dbw::kRefused;
                break;
            }
            // Only the lowest bit is added, and only this one member is written; the other bits
            // and the rest of the old document stay as they were.
            int32_t flags = old.modositasido | 1;
            status = d.crWrite(F_ANYAGFEJ_MODOSITASIDO, &flags);
            if (status) break;
        }
        // The next document continues from here without another search, and the surplus 1 is taken
        // back after the loop. With 41 as the last stored number, three documents get 42, 43 and
        // 44, the counter stands at 45, and the caller receives 44.
        numbering.tetelszam = h.tetelszam + 1;
    }
    if (status == 0) numbering.tetelszam -= 1;
    return status;
}

int DBWAnyag::UpdateRaktariKonyveles(RecStore& headers, RecStore& lines, AnyagfejKulcs& key, bool flag, RDMDb* db) {
    // Only the document itself is replaced. Totals and stock records are neither locked nor
    // changed here, so they keep what the earlier lines booked until Ujrakonyveles rebuilds them.
    return dbw::Write(anyagRef_.database(db), flag, "UpdateRaktariKonyveles", {ANYAGFEJ, ANYAGLAB}, {RAKTAR},
                      [&](RDMDb& d) {
                          anyagfej_rec h;
                          anyaglab_rec l;
                          int status = 0;
                          lines.first();
                          for (bool row = headers.first(); row && status == 0; row = headers.next()) {
                              if (!headers.fillRecord(&h, 0)) return dbw::kNoRow;
                              const AnyagfejKulcs rowKey{h.raktarkod, h.tetelszam};
                              // A row with a complete key names the document itself, and the
                              // caller gets that key back; otherwise the caller's key decides
                              // which document is changed.
                              if (rowKey.raktarkod != 0 && rowKey.tetelszam != 0) key = rowKey;
                              status = d.keyFind(K_ANYAGFEJ_AZON, &key);
                              if (status) break;
                              // the document keeps its key whatever the row carries
                              h.raktarkod = key.raktarkod;
                              h.tetelszam = key.tetelszam;
                              // The address is saved because storing keys and erasing lines can
                              // move the current record. The header is made current again before
                              // the old lines are erased and once more before the new ones are
                              // connected.
                              DB_ADDR header = 0;
                              status = d.crGet(&header);
                              if (!status) status = d.recWrite(&h);
                              if (!status) status = StoreHeaderKeys(d, h);
                              if (!status) status = d.crSet(&header);
                              if (!status) status = EraseSetMembers(S_ANYAGFEJANYAGLAB, true, &d);
                              if (!status) status = d.crSet(&header);
                              if (!status) status = d.setOwner(S_ANYAGFEJANYAGLAB);
                              while (status == 0 && lines.hasRow()) {
                                  if (!lines.fillRecord(&l, 0)) return dbw::kNoRow;
                                  // Stricter than in postDocuments: a line has to carry exactly
                                  // the key of its header row. For a row without a key this means
                                  // lines with zeros, and a line with zeros under a numbered row
                                  // ends the document.
                                  if (l.raktarkod != rowKey.raktarkod || l.tetelszam != rowKey.tetelszam) break;
                                  l.raktarkod = h.raktarkod;
                                  l.tetelszam = h.tetelszam;
                                  status = CreateLine(d, l);
                                  if (!status) lines.next();
                              }
                          }
                          return status;
                      });
}

// ---- stock documents ----

int DBWAnyag::ReadRaktariKonyveles(RecStore* headers, RecStore* lines, RecStore* names, AnyagfejKulcs& key,
                                   int direction) {
    RDMDb* db = session_ ? session_->getModuleDb(kModul, 0) : nullptr;
    return dbw::Read(db, true, {ANYAGFEJ, ANYAGLAB, ARUTORZS}, [&](RDMDb& d) {
        const int32_t wh = key.raktarkod;
        // got begins as the key asked for, so an exact hit leaves it right without reading the key
        // again.
        dbw::Long2 k{wh, key.tetelszam}, got = k;
        auto inWarehouse = [&](int s) { return s == 0 && got.a == wh; };
        int s = d.keyFind(K_ANYAGFEJ_AZON, &k);
        if (s == dbw::kNotFound) {
            // Number 0 asks for the first document of the warehouse and kMaxLong for the last one.
            if (key.tetelszam == 0) {
                s = dbw::FindOrNext(d, K_ANYAGFEJ_AZON, &k, &got);
            } else if (key.tetelszam == kMaxLong) {
                s = dbw::FindOrPrev(d, K_ANYAGFEJ_AZON, &k, &got);
            } else {
                // A missing number gives its neighbour in the wanted direction, and if there is
                // none in this warehouse, the one on the other side. With documents 3, 5 and 9,
                // asking for 6 upwards gives 9 and downwards 5; asking for 10 upwards falls back
                // to 9.
                s = direction >= 0 ? dbw::NextAfter(d, K_ANYAGFEJ_AZON, &k, &got)
                                   : dbw::PrevBefore(d, K_ANYAGFEJ_AZON, &k, &got);
                if (s != 0 && s != dbw::kNotFound) return s;
                if (!inWarehouse(s))
                    s = direction >= 0 ? dbw::PrevBefore(d, K_ANYAGFEJ_AZON, &k, &got)
                                       : dbw::NextAfter(d, K_ANYAGFEJ_AZON, &k, &got);
            }
            if (!inWarehouse(s)) return s == 0 || s == dbw::kNotFound ? dbw::kNotFound : s;
        }
        if (s != 0) return s;
        anyagfej_rec h{};
        s = d.recRead(h);
        if (s != 0) return s;
        // The caller learns which document was really read, as it can differ from the one asked
        // for.
        key.tetelszam = got.b;
        if (headers) headers->receive(&h, 0);

        // The lines are walked by their key and not by the set, so lines that are not connected to
        // the set appear as well. The name look-up in between moves the current record, which does
        // no harm, because NextAfter goes on from the key value in `at`.
        dbw::Long3 lo{wh, got.b, 0}, at{};
        s = dbw::FindOrNext(d, K_ANYAGLAB_AZON, &lo, &at);
        while (s == 0 && at.a == wh && at.b == got.b) {
            anyaglab_rec l{};
            s = d.recRead(l);
            if (s != 0) return s;
            if (names) {
                arutorzs_rec item{};
                Cikkszam ck = CikkKey(l.cikkszam);
                int f = Find(d, K_ARUTORZS_CIKKSZAM, &ck, &item);
                if (f == 0) {
                    cikknev_rec n{};
                    std::memcpy(n.cikkszam, l.cikkszam, sizeof n.cikkszam);
                    std::memcpy(n.nev, item.nev, sizeof n.nev);
                    std::memcpy(n.egyseg, item.mennyegyseg, sizeof n.egyseg);
                    names->receive(&n, 0);
                } else if (f != dbw::kNotFound) {
                    // An item that no longer exists only leaves its line without a name; other
                    // failures end the reading.
                    return f;
                }
            }
            if (lines && !lines->receive(&l, 0)) break;
            s = dbw::NextAfter(d, K_ANYAGLAB_AZON, &at, &at);
        }
        return s == dbw::kNotFound ? 0 : s;
    });
}

int DBWAnyag::GetElsoUtolsoSorszam(int32_t* first, int32_t* last, int32_t raktarkod, bool lock, RDMDb* db) {
    return dbw::Read(anyagRef_.database(db), lock, {ANYAGFEJ}, [&](RDMDb& d) {
        dbw::Long2 lo{raktarkod, 0}, hi{raktarkod, kMaxLong}, got{};
        int s = dbw::FindOrNext(d, K_ANYAGFEJ_AZON, &lo, &got);
        if (s != 0 && s != dbw::kNotFound) return s;
        // The neighbouring key may belong to another warehouse, so it counts only after this
        // comparison. A warehouse without documents gives 0 for both numbers.
        const int32_t f = s == 0 && got.a == raktarkod ? got.b : 0;
        s = dbw::FindOrPrev(d, K_ANYAGFEJ_AZON, &hi, &got);
        if (s != 0 && s != dbw::kNotFound) return s;
        const int32_t l = s == 0 && got.a == raktarkod ? got.b : 0;
        if (first) *first = f;
        if (last) *last = l;
        return 0;
    });
}

namespace {

// The documents of a warehouse from the first number to the last (0: no limit), in number
// order: work(header key) for each, the walk positioned by key after every step, so a work
// that deletes or rewrites the document does not lose the place.
template <class Work>
int ForDocuments(RDMDb& d, int32_t raktarkod, int32_t first, int32_t last, Work work) {
    const int32_t upper = last == 0 ? kMaxLong : last;
    dbw::Long2 at{raktarkod, first}, got{};
    int s = dbw::FindOrNext(d, K_ANYAGFEJ_AZON, &at, &got);
    while (s == 0 && got.a == raktarkod && got.b <= upper) {
        s = work(got);
        // A status from work ends the walk and is returned unchanged, kNotFound included, so work
        // has to turn a harmless "not found" into 0 itself.
        if (s != 0) return s;
        s = dbw::NextAfter(d, K_ANYAGFEJ_AZON, &got, &got);
    }
    return s == dbw::kNotFound ? 0 : s;
}

}  // namespace

int DBWAnyag::deleteHalmozasok(RDMDb& d, int32_t raktarkod) {
    RaktarCikkLong at = TripleKey(raktarkod, "", 0), got{};
    int s = dbw::FindOrNext(d, K_HALMOZAS_AZON, &at, &got);
    while (s == 0 && got.raktarkod == raktarkod) {
        s = DeleteCurrent(d);
        // The search starts again from the lowest key of the warehouse, because the record just
        // deleted no longer offers a place to go on from.
        if (s == 0) s = dbw::FindOrNext(d, K_HALMOZAS_AZON, &at, &got);
    }
    return s == dbw::kNotFound ? 0 : s;
}

int DBWAnyag::DeleteHalmozasok(int32_t raktarkod, bool lock, RDMDb* db) {
    return dbw::Write(anyagRef_.database(db), lock, "DeleteHalmozasok", {HALMOZAS}, {},
                      [&](RDMDb& d) { return deleteHalmozasok(d, raktarkod); });
}

int DBWAnyag::deleteKeszletertekek(RDMDb& d, int32_t raktarkod) {
    RaktarCikk at = StockKey(raktarkod, ""), got{};
    int s = dbw::FindOrNext(d, K_RAKTARTORZS_AZON, &at, &got);
    while (s == 0 && got.number == raktarkod) {
        raktartorzs_rec r{};
        s = d.recRead(r);
        if (s != 0) return s;
        // The record itself stays, with the blocked mark and other settings it holds; only these
        // prices, quantities and sums go back to 0. NextAfter can therefore go on from the key
        // just handled.
        r.nyilvar = r.korrkoltseg = r.utolsoftar = r.utolsodevar = 0;
        r.eladottmenny = r.idoszakatlag = r.beertek = r.kiertek = r.eladasiertek = r.elabe = 0;
        s = d.recWrite(&r);
        if (s == 0) s = dbw::NextAfter(d, K_RAKTARTORZS_AZON, &got, &got);
    }
    return s == dbw::kNotFound ? 0 : s;
}

int DBWAnyag::DeleteKeszletertekek(int32_t raktarkod, bool lock, RDMDb* db) {
    // Goes through the stock records of the whole warehouse; the documents are not consulted, so
    // the values stay 0 until new postings or a re-posting fill them.
    return dbw::Write(anyagRef_.database(db), lock, "DeleteKeszletertekek", {RAKTARTORZS}, {},
                      [&](RDMDb& d) { return deleteKeszletertekek(d, raktarkod); });
}

int DBWAnyag::ReadAnyagfejek(RecStore& headers, RecStore* codes, int keyField, int32_t raktarkod, const char* text,
                             int32_t mozgasnem, bool lock, RDMDb* db) {
    RDMDb* d0 = anyagRef_.database(db);
    if (!d0) return dbw::kNoDb;
    std::vector<std::string> partners;  // the collection codes met, each once
    const std::string t = text ? text : "";
    int status = dbw::Read(d0, lock, {ANYAGFEJ}, [&](RDMDb& d) {
        // hands one header; false ends the walk
        auto hand = [&](bool& go) {
            anyagfej_rec h{};
            int s = d.recRead(h);
            if (s != 0) return s;
            // A document of another kind is skipped without ending the walk, as go stays true.
            if (mozgasnem != 0 && h.mozgasnem != mozgasnem) return 0;
            go = headers.receive(&h, 0);
            const std::string p(h.partner1, strnlen(h.partner1, sizeof h.partner1));
            // The partner is noted only if the receiver took the header, so that no code is looked
            // up for a row that is not shown.
            if (go && !p.empty() && std::find(partners.begin(), partners.end(), p) == partners.end())
                partners.push_back(p);
            return 0;
        };
        // One walk for four different key layouts: the type of lo decides the type of the keys
        // read, and inRange ends the walk at the first key that does not belong.
        auto walk = [&](int key, auto lo, auto inRange) {
            decltype(lo) got{};
            int s = dbw::FindOrNext(d, key, &lo, &got);
            bool go = true;
            while (s == 0 && inRange(got) && go) {
                s = hand(go);
                if (s == 0) s = dbw::NextAfter(d, key, &got, &got);
            }
            return s == dbw::kNotFound ? 0 : s;
        };
        switch (keyField) {
            case K_ANYAGFEJ_AZON: {
                long n = dbw::SearchNumber(t.c_str());
                int32_t from = n > 0 ? static_cast<int32_t>(n) : 1;
                // A negative number asks for that many documents from the end. With 120 as the
                // last number, -10 gives 120 + 1 - 10 = 111, so 111 to 120 are listed. If fewer
                // documents exist, the start is held at 1.
                if (n < 0) {
                    dbw::Long2 hi{raktarkod, kMaxLong}, got{};
                    int s = dbw::FindOrPrev(d, K_ANYAGFEJ_AZON, &hi, &got);
                    if (s != 0 && s != dbw::kNotFound) return s;
                    const int32_t last = s == 0 && got.a == raktarkod ? got.b : 0;
                    from = static_cast<int32_t>(std::max<long>(1, last + 1 + n));
                }
                return walk(K_ANYAGFEJ_AZON, dbw::Long2{raktarkod, from},
                            [&](const dbw::Long2& k) { return k.a == raktarkod; });
            }
            // The date is only the starting point: the walk runs on through later dates until the
            // warehouse ends or the receiver has enough.
            case K_ANYAGFEJ_DATUM: {
                const int32_t datum = static_cast<int32_t>(dbw::SearchNumber(t.c_str()));
                return walk(K_ANYAGFEJ_DATUM, dbw::Long3{raktarkod, datum, 1},
                            [&](const dbw::Long3& k) { return k.a == raktarkod; });
            }
            case K_ANYAGFEJ_BIZSZAM: {
                dbw::LongTextKey<16> lo{};
                lo.number = raktarkod;
                // The text is cut to 15 characters, which leaves room for the closing zero in the
                // 16 bytes of the key.
                dbw::CopyMemberText(lo.text, t.substr(0, 15).c_str());
                return walk(K_ANYAGFEJ_BIZSZAM, lo, [&](const dbw::LongTextKey<16>& k) { return k.number == raktarkod; });
            }
            case K_ANYAGFEJ_PARTNER1: {
                const std::string prefix = t.substr(0, 6);
                RaktarPartnerKey lo{};
                lo.raktarkod = raktarkod;
                dbw::CopyMemberText(lo.partner, prefix.c_str());
                // This is the one search that ends with its text: it stops at the first partner
                // code that does not begin with it, upper and lower case being equal. An empty
                // text lets all partner codes of the warehouse through.
                return walk(K_ANYAGFEJ_PARTNER1, lo, [&](const RaktarPartnerKey& k) {
                    return k.raktarkod == raktarkod &&
                           sys::StartsWithIC(std::string_view(k.partner, strnlen(k.partner, sizeof k.partner)), prefix);
                });
            }
            default: return int{dbw::kNotFound};
        }
    });
    if (status != 0 || !codes || !paramDb_) return status;
    return dbw::Read(paramDb_, lock, {dbrec::param::GYUJTOKOD}, [&](RDMDb& p) {
        int s = 0;
        for (const std::string& code : partners) {
            gyujtokod_rec g{};
            const dbw::TextKey<7> k = dbw::MakeTextKey<7>(code.c_str());
            s = p.findRead(dbrec::param::K_GYUJTOKOD_GYUJTOKOD, &k, &g);
            if (s == 0) codes->receive(&g, 0);
            else if (s != dbw::kNotFound) return s;
        }
        return s;
    });
}

int DBWAnyag::EraseRaktariKonyveles(int32_t raktarkod, int32_t first, int32_t last, bool flag, RDMDb* db) {
    return dbw::Write(anyagRef_.database(db), flag, "EraseRaktariKonyveles", {ANYAGFEJ, ANYAGLAB, HALMOZAS, RAKTARTORZS},
                      {}, [&](RDMDb& d) {
                          int s = ForDocuments(d, raktarkod, first, last, [&](const dbw::Long2& k) {
                              DB_ADDR header = 0;
                              int st = d.keyFind(K_ANYAGFEJ_AZON, &k);
                              // The header's address is needed after its lines are gone, because
                              // deleting them moves the current record.
                              if (st == 0) st = d.crGet(&header);
                              if (st == 0) st = EraseSetMembers(S_ANYAGFEJANYAGLAB, true, &d);
                              // Lines stored without their set (imported records) go by their key,
                              // so no line outlives its document.
                              const dbw::Long3 lo{raktarkod, k.b, 0};
                              dbw::Long3 at{};
                              while (st == 0 && (st = dbw::FindOrNext(d, K_ANYAGLAB_AZON, &lo, &at)) == 0 &&
                                     at.a == raktarkod && at.b == k.b)
                                  st = DeleteCurrent(d);
                              // The loop ends either at a key of another document or with
                              // kNotFound behind the last line; both mean that the lines are gone.
                              if (st == dbw::kNotFound) st = 0;
                              if (st == 0) st = d.crSet(&header);
                              if (st == 0) st = DeleteCurrent(d);
                              return st;
                          });
                          // Totals and values are cleared for the whole warehouse, whatever range
                          // of documents was erased. Ujrakonyveles can build them again from the
                          // documents that remain.
                          if (s == 0) s = deleteHalmozasok(d, raktarkod);
                          if (s == 0) s = deleteKeszletertekek(d, raktarkod);
                          return s;
                      });
}

int DBWAnyag::ujrakonyveles(RDMDb& d, int32_t raktarkod, int32_t first, int32_t last, bool reprice) {
    raktar_rec w{};
    int s = Find(d, K_RAKTAR_RAKTARKOD, &raktarkod, &w);
    if (s != 0) return s;
    if (w.naplo & 1) return 0;  // an auxiliary journal keeps no values
    const int decimals = BookDecimals(w);
    // 1 is a usual way to say "from the first document", so it is treated like 0 and skips the
    // check of the start below.
    if (first == 1) first = 0;
    int32_t elso = 0, utolso = 0;
    s = GetElsoUtolsoSorszam(&elso, &utolso, raktarkod, false, &d);
    if (s != 0) return s;
    // The running values are rebuilt from nothing: a later start would post the documents after
    // it a second time on top of the values they already made, and an earlier end would leave
    // the documents after it out of the values.
    if (first > 1 && first > elso) return dbw::kRefused;
    if (last != 0 && last < utolso) return dbw::kRefused;
    // Clearing has to be complete before the first document is posted again, otherwise its
    // quantities would be added to the old totals.
    s = deleteHalmozasok(d, raktarkod);
    if (s == 0) s = deleteKeszletertekek(d, raktarkod);
    if (s != 0) return s;
    // The walk goes in number order, on which the moving average depends: each receipt is averaged
    // with the stock that the documents before it left.
    return ForDocuments(d, raktarkod, 0, last, [&](const dbw::Long2& k) {
        anyagfej_rec h{};
        DB_ADDR header = 0;
        int st = d.findRead(K_ANYAGFEJ_AZON, &k, &h);
        if (st == 0) st = d.crGet(&header);
        if (st == 0) st = d.setOwner(S_ANYAGFEJANYAGLAB);
        if (st != 0) return st;
        // The direction is worked out again from the movement kind and not taken from the stored
        // byte, so a document whose kind was changed is booked on its new side.
        const int irany = GetKeszletElojel(h.mozgasnem);
        h.beki = static_cast<unsigned char>(irany == 1 ? 1 : 255);
        double ertek = 0;
        for (st = d.findFirstMember(S_ANYAGFEJANYAGLAB); st == 0; st = d.findNextMember(S_ANYAGFEJANYAGLAB)) {
            anyaglab_rec l{};
            st = d.setRecFromMember(S_ANYAGFEJANYAGLAB);
            if (st == 0) st = d.recRead(l);
            if (st != 0) return st;
            st = PostLineValues(l, h, irany, PriceType(w), decimals, reprice, d);
            if (st != 0) return st;
            // PostLineValues has moved the current record to the totals and the stock record.
            // Without this step the changed line would be written over one of those.
            st = d.setRecFromMember(S_ANYAGFEJANYAGLAB);
            if (st == 0) st = d.recWrite(&l);
            if (st != 0) return st;
            // Each line is rounded to 2 decimals before it is added, so the header's value equals
            // the sum of the rounded line values.
            ertek += sys::RoundMoney(l.mozgas * l.mozgasiar, 2);
        }
        // The end of the set is the normal way out of the loop, also for a document without lines;
        // any other status is a failure.
        if (st != dbw::kEndOfSet) return st;
        h.ertek = ertek;
        // The header stopped being current when its lines were processed, so it is fetched by
        // address before its new direction and value are written.
        st = d.crSet(&header);
        return st == 0 ? d.recWrite(&h) : st;
    });
}

int DBWAnyag::Ujrakonyveles(int32_t raktarkod, int32_t first, int32_t last, bool reprice, bool flag, RDMDb* db) {
    RDMDb* d = anyagRef_.database(db);
    if (!d) return dbw::kNoDb;
    try {
        OperationGuard g(d);
        std::optional<OperationGuard> paramLock;
        if (flag) {
            // Headers and lines are locked for writing too, because re-posting stores the
            // direction and value in the header and the carried-over stock and price in the lines.
            const int s = dbw::BeginLocked(g, "Ujrakonyveles", {ANYAGFEJ, ANYAGLAB, RAKTARTORZS, HALMOZAS}, {RAKTAR},
                                           paramLock, paramDb_, {dbrec::param::STR50PARAM});
            if (s != 0) return s;
        }
        // The home-currency price decimals are read as the re-posting always did; a missing
        // parameter is no reason to refuse, as the value is not used.
        int status = 0;
        if (paramDb_) {
            int unused = 2;
            status = DBWParam(session_).GetParamIntDef(unused, 1, 2, 2, false, paramDb_);
            if (status == dbw::kNotFound) status = 0;
        }
        if (status == 0) status = ujrakonyveles(*d, raktarkod, first, last, reprice);
        // As in InsertRaktariKonyveles, the parameter lock goes before the transaction is closed.
        paramLock.reset();
        return g.finish(status);
    } catch (const RDMEngineError& e) {
        return e.status;
    }
}

int DBWAnyag::RaktariKonyvelesModositas(int32_t raktarkod, int32_t first, int32_t last, const MozgasnemValtas& v,
                                        bool flag, RDMDb* db) {
    // Rewrites headers only. Totals and stock values still reflect the earlier kinds afterwards,
    // and Ujrakonyveles is what brings them in line.
    return dbw::Write(anyagRef_.database(db), flag, "RaktariKonyvelesModositas", {ANYAGFEJ, MOZGASNEM}, {},
                      [&](RDMDb& d) {
                          // The movement type of each kind, read once before the walk, so that no
                          // document needs a look-up of its own.
                          std::map<int32_t, int32_t> tipus;
                          if (v.aktiv) {
                              int32_t at = 0, got = 0;
                              int s = dbw::FindOrNext(d, K_MOZGASNEM_MOZGASNEMKOD, &at, &got);
                              while (s == 0) {
                                  mozgasnem_rec m{};
                                  s = d.recRead(m);
                                  if (s != 0) return s;
                                  tipus[int32_t{m.mozgasnemkod}] = m.mozgastipuskod;
                                  s = dbw::NextAfter(d, K_MOZGASNEM_MOZGASNEMKOD, &got, &got);
                              }
                              if (s != dbw::kNotFound) return s;
                          }
                          return ForDocuments(d, raktarkod, first, last, [&](const dbw::Long2& k) {
                              anyagfej_rec h{};
                              int st = d.findRead(K_ANYAGFEJ_AZON, &k, &h);
                              // With an inactive change the documents are read but none is
                              // written.
                              if (st != 0 || !v.aktiv) return st;
                              // regi 0 selects all documents, -1 those without a valid kind (0 or
                              // below), and any other value exactly that kind.
                              const bool match = v.regi == 0 || (v.regi == -1 && h.mozgasnem <= 0) ||
                                                 v.regi == h.mozgasnem;
                              if (!match) return 0;
                              // With uj 0 the kind stays, yet type and direction are still set
                              // again below, which brings old documents in line with the present
                              // table of kinds.
                              if (v.uj != 0) h.mozgasnem = v.uj;
                              auto it = tipus.find(int32_t(h.mozgasnem));  // a copy: the record is packed
                              // A kind that is missing from the table gets movement type 0.
                              h.mozgastipus = it == tipus.end() ? 0 : it->second;
                              h.beki = static_cast<unsigned char>(GetKeszletElojel(h.mozgasnem) == 1 ? 1 : 255);
                              return d.recWrite(&h);
                          });
                      });
}

// ---- warehouses, items, stock records ----

int DBWAnyag::ReadRaktarak(RecStore& receiver, bool lock, RDMDb* db) {
    RaktarSelector sel(0, kMaxLong);
    return anyagRef_.select(receiver, sel, lock, db);
}

int DBWAnyag::ReadRaktar(RecStore& receiver, int32_t raktarkod, const char* cikkszam, bool lock, RDMDb* db) {
    return dbw::Read(anyagRef_.database(db), lock, {RAKTAR}, [&](RDMDb& d) {
        raktar_rec w;
        int s = Find(d, K_RAKTAR_RAKTARKOD, &raktarkod, &w);
        if (s) return s;
        raktartorzs_rec r;
        // The record handed out is not read from the database. It is an empty stock record with
        // only the warehouse, the item code and the warehouse's mnbkod filled in; nothing is
        // stored here.
        std::memset(&r, 0, sizeof r);
        r.raktarkod = raktarkod;
        dbw::CopyMemberText(r.cikkszam, cikkszam);
        std::memcpy(r.mnbkod, w.mnbkod, sizeof r.mnbkod);
        receiver.receive(&r, 0);
        return 0;
    });
}

int DBWAnyag::SelectArutorzs(RecStore& receiver, int keyField, int kind, const char* from, const char* to,
                             const char* pattern, int32_t cikkcsoport, bool lock, RDMDb* db) {
    return dbw::Read(anyagRef_.database(db), lock, {ARUTORZS}, [&](RDMDb& d) {
        if (keyField == K_ARUTORZS_CIKKSZAM) {
            switch (kind) {
                // Takes the whole item file; the group, the pattern and the limits have no effect
                // for this kind.
                case 0: {
                    ArutorzsCikkszamSelector sel;
                    return RecSelector::select(sel, receiver, false, &d);
                }
                case 1: {
                    Cikkszam lower = CikkKey(from), upper = CikkKey(to);
                    // An empty limit is passed as null and leaves that side open, so two empty
                    // limits select all items of the group.
                    ArutorzsCikkszamSelector sel(Empty(from) ? nullptr : &lower, Empty(to) ? nullptr : &upper);
                    // A lower limit alone is a search by beginning: "AB" without an upper limit
                    // gives the codes that start with AB, not all codes from AB onwards.
                    if (!Empty(from) && Empty(to)) sel.setPrefixMode(true, 0);
                    ArutorzsFilterStore filter(receiver, cikkcsoport, "");
                    return RecSelector::select(sel, filter, false, &d);
                }
                // Both kinds do the same: the whole code key is walked and the filter store drops
                // what does not fit the group or the pattern.
                case 2:
                case 3: {
                    ArutorzsCikkszamSelector sel;
                    ArutorzsFilterStore filter(receiver, cikkcsoport, pattern);
                    return RecSelector::select(sel, filter, false, &d);
                }
                default: return dbw::kNotFound;
            }
        }
        if (keyField == K_ARUTORZS_NEV) {
            // A search by name goes by the beginning of the name only. The upper limit, the kind,
            // the pattern and the group are not looked at here.
            dbw::TextKey<31> lower = dbw::MakeTextKey<31>(from);
            ArutorzsNevSelector sel(Empty(from) ? nullptr : &lower, nullptr);
            if (!Empty(from)) sel.setPrefixMode(true, 0);
            return RecSelector::select(sel, receiver, false, &d);
        }
        return dbw::kNotFound;
    });
}

int DBWAnyag::ReadRaktariaruk(RecStore& receiver, int keyField, int32_t raktarkod, const char* from, const char* to,
                              int32_t cikkcsoport, int termek, int blockedMode, RDMDb* anyag, RDMDb* param,
                              const std::vector<int32_t>* priceForms) {
    RDMDb* a = dbw::CallDb(anyag, anyagDb_);
    RDMDb* p = dbw::CallDb(param, paramDb_);
    if (!a || !p) return dbw::kNoDb;
    if (keyField != K_ARUTORZS_CIKKSZAM && keyField != K_ARUTORZS_NEV && keyField != K_MASODCIKK_VONALKOD)
        return dbw::kNotFound;
    try {
        OperationGuard g(a);
        // The locks cover the whole walk, because each row adds records of the other types to the
        // item found.
        for (int t : {ARUTORZS, RAKTARTORZS, HALMOZAS, MASODCIKK, ELADASIAR}) g.request().add('r', t);
        if (!g.lock()) return dbw::kLockRefused;
        bool refused;
        auto paramGuard = ReadLockOn(p, {dbrec::param::ARFORMA}, refused);
        if (refused) return dbw::kLockRefused;

        RaktariaruFromArutorzsStore items(a, p, receiver, cikkcsoport, raktarkod, termek, blockedMode);
        int status = items.loadPriceForms(priceForms);
        if (status == 0 && keyField != K_MASODCIKK_VONALKOD) {
            // The group is given as 0 because the items store filters by group itself; the kind of
            // item and the blocked state are judged there as well.
            status = SelectArutorzs(items, keyField, 1, from, to, nullptr, 0, false, a);
        } else if (status == 0) {
            // For a barcode search the walk runs over the second codes: this store finds the item
            // of each code and passes it to the items store, so the rows come out the same as in
            // the other searches.
            RaktariaruFromMasodcikkStore codes(a, p, items);
            dbw::TextKey<20> lower = dbw::MakeTextKey<20>(from), upper = dbw::MakeTextKey<20>(to);
            MasodcikkVonalkodSelector sel(Empty(from) ? nullptr : &lower, Empty(to) ? nullptr : &upper);
            if (!Empty(from) && Empty(to)) sel.setPrefixMode(true, 0);
            status = RecSelector::select(sel, codes, true, a);
        }
        // The items store collects its items in batches, and without this call the last incomplete
        // batch would be lost.
        if (status == 0) items.flush();
        paramGuard.reset();
        g.unlock();
        return status;
    } catch (const RDMEngineError& e) {
        return e.status;
    }
}

int DBWAnyag::ReadRaktartorzs(const char* cikkszam, int32_t raktarkod, RecStore* stockRecord, RecStore* prices,
                              bool lock, RDMDb* db) {
    return dbw::Read(anyagRef_.database(db), lock, {RAKTARTORZS, ELADASIAR}, [&](RDMDb& d) {
        if (stockRecord) {
            RaktarCikk key = StockKey(raktarkod, cikkszam);
            raktartorzs_rec r;
            // Without a stock record the receiver simply gets nothing and the prices are still
            // read.
            int s = Find(d, K_RAKTARTORZS_AZON, &key, &r);
            if (s == 0) stockRecord->receive(&r, 0);
            else if (s != dbw::kNotFound) return s;
        }
        if (prices) {
            EladasiarAzonSelector sel = PriceRange(raktarkod, cikkszam);
            MemberDigest read = PriceDigest(raktarkod, cikkszam);
            // The prices pass through the digest on their way to the receiver, and KeepReadMembers
            // leaves the result with the store. WriteRaktariErtek compares it with the stored
            // prices to notice that somebody changed them in the meantime.
            DigestingStore through(*prices, read);
            int s = RecSelector::select(sel, through, false, &d);
            if (s != 0 && s != dbw::kNotFound) return s;
            KeepReadMembers(prices, read);
        }
        return 0;
    });
}

int DBWAnyag::WriteRaktariErtek(const char* cikkszam, int32_t raktarkod, RecStore* stockRecord, RecStore* prices,
                                bool flag, RDMDb* db) {
    return dbw::Write(anyagRef_.database(db), flag, "WriteRaktariErtek", {RAKTARTORZS, ELADASIAR}, {},
                      [&](RDMDb& d) {
                          int status = 0;
                          if (prices) {
                              // the prices the window read must still be the stored ones
                              MemberDigest stored = PriceDigest(raktarkod, cikkszam);
                              status = CheckMembers(prices, stored, [&](MemberDigest& out) {
                                  EladasiarAzonSelector range = PriceRange(raktarkod, cikkszam);
                                  return DigestRange(&d, range, sizeof(eladasiar_rec), out);
                              });
                              EladasiarAzonSelector sel = PriceRange(raktarkod, cikkszam);
                              // The item's prices are replaced as a whole: the range is erased and
                              // then created again from the store, so a price missing from the
                              // store is a deleted price. An item that had none before gives
                              // kNotFound, which is no failure.
                              if (!status) status = RecSelector::erase(sel, false, nullptr, &d);
                              if (status == dbw::kNotFound) status = 0;
                              if (!status) status = create_rec(*prices, false, nullptr, &d);
                              if (!status) {
                                  // Works out the digest of what was just saved and leaves it with
                                  // the store, so a second save from the same window compares with
                                  // these prices and not with the ones first read.
                                  MemberDigest written = PriceDigest(raktarkod, cikkszam);
                                  eladasiar_rec r{};
                                  for (bool row = prices->first(); row; row = prices->next())
                                      if (prices->fillRecord(&r, 0)) written.add(&r, sizeof r);
                                  KeepWrittenMembers(prices, written, &d);
                              }
                          }
                          // The stock record is written only after the prices went through, within
                          // the same transaction.
                          if (!status && stockRecord) {
                              RaktartorzsAzonFinder sel(StockKey(raktarkod, cikkszam));
                              status = crup_rec(sel, *stockRecord, false, nullptr, &d);
                          }
                          return status;
                      });
}

// ---- item data ----

bool DBWAnyag::SplitArujellemzok(RecStore& characteristics, RecStore* group1, RecStore* group2) {
    arujellemzo_rec r;
    bool row = characteristics.first();
    while (row && characteristics.hasRow()) {
        if (!characteristics.fillRecord(&r, 0)) break;
        const int32_t code = r.jellemzokod;
        // The two code ranges leave a gap: 20098 belongs to the first group and 20100 to the
        // second, while 20099 is in neither and stays with the ordinary characteristics.
        const bool first = code >= 20000 && code <= 20098;
        const bool second = code >= 20100 && code <= 21000;
        if (!first && !second) {
            row = characteristics.next();
            continue;
        }
        RecStore* to = first ? group1 : group2;
        if (to) to->receive(&r, 0);
        // After a deletion the store already stands on the row that followed, so a further next()
        // would jump over it. Only when the row could not be deleted does the walk step on.
        row = characteristics.deleteRow() ? characteristics.hasRow() : characteristics.next();
    }
    return true;
}

int DBWAnyag::MergeArujellemzok(RecStore& target, RecStore* characteristics, RecStore* group1, RecStore* group2) {
    arujellemzo_rec r;
    // The sources are appended one after another without looking for duplicates; a null source
    // counts as empty.
    for (RecStore* source : {characteristics, group1, group2}) {
        if (!source) continue;
        for (bool row = source->first(); row; row = source->next())
            if (source->fillRecord(&r, 0)) target.receive(&r, 0);
    }
    return 0;
}

int DBWAnyag::ReadArutorzs(const char* cikkszam, RecStore* item, RecStore* secondCode, RecStore* characteristics,
                           RecStore* group1, RecStore* group2, RecStore* note, bool lock, RDMDb* db) {
    return dbw::Read(anyagRef_.database(db), lock, {ARUTORZS, ARUJELLEMZO, ARUTORZSMEGJ, MASODCIKK}, [&](RDMDb& d) {
        Cikkszam key = CikkKey(cikkszam);
        arutorzs_rec it;
        // The item itself has to exist even if the caller does not want its record, as the other
        // parts hang on it.
        int s = Find(d, K_ARUTORZS_CIKKSZAM, &key, &it);
        if (s) return s;
        if (item) item->receive(&it, 0);
        ArutorzsCikkszamFinder owner(key);
        if (characteristics) {
            SetSelector set(ARUTORZS, S_ARUTORZSARUJELLEMZO);
            s = select_set_members(owner, set, *characteristics, characteristics, false, &d);
            // The end of the set only says that there are no more members, so an item without
            // characteristics is a success.
            if (s == dbw::kEndOfSet) s = 0;
            if (s) return s;
            // Runs after the complete set was read into this one store. WriteAruAdat joins the
            // groups again before it saves, and uses the digest that was kept with this store.
            SplitArujellemzok(*characteristics, group1, group2);
        }
        if (secondCode) {
            masodcikk_rec m;
            s = Find(d, K_MASODCIKK_CIKKSZAM, &key, &m);
            if (s == 0) secondCode->receive(&m, 0);
            else if (s != dbw::kNotFound) return s;
        }
        if (note) {
            SetSelector set(ARUTORZS, S_ARUTORZSMEGJ);
            s = select_set_members(owner, set, *note, note, false, &d);
            if (s == dbw::kEndOfSet) s = 0;
            if (s) return s;
        }
        return 0;
    });
}

int DBWAnyag::WriteAruAdat(const char* cikkszam, RecStore* secondCode, RecStore* characteristics, RecStore* group1,
                           RecStore* group2, RecStore* note, bool flag, RDMDb* db) {
    return dbw::Write(anyagRef_.database(db), flag, "WriteAruAdat", {ARUTORZS, ARUJELLEMZO, ARUTORZSMEGJ, MASODCIKK},
                      {}, [&](RDMDb& d) {
                          Cikkszam key = CikkKey(cikkszam);
                          // The item has to be stored already; its own record is not written here,
                          // only the data belonging to it.
                          int s = d.keyFind(K_ARUTORZS_CIKKSZAM, &key);
                          if (s) return s;
                          ArutorzsCikkszamFinder owner(key);
                          // Characteristics and both groups lie in one stored set, so they are
                          // joined in a temporary dataset and saved as one. The digest still comes
                          // from the characteristics store, which is why that store is passed
                          // separately.
                          if (group1 || group2) {
                              LocalCds<TDBWArujellemzoCDS> merged;
                              CDSRecStore<arujellemzo_rec, ARUJELLEMZO> all(merged);
                              MergeArujellemzok(all, characteristics, group1, group2);
                              // the read kept the whole set's digest with the characteristics
                              SetSelector set(ARUTORZS, S_ARUTORZSARUJELLEMZO);
                              s = update_set_members(&owner, true, set, all, true, 0, false, nullptr, &d,
                                                     characteristics);
                          } else if (characteristics) {
                              SetSelector set(ARUTORZS, S_ARUTORZSARUJELLEMZO);
                              s = update_set_members(&owner, true, set, *characteristics, true, 0, false, nullptr, &d,
                                                     characteristics);
                          }
                          if (s) return s;
                          if (secondCode) {
                              masodcikk_rec m{};
                              const bool row = secondCode->first() && secondCode->fillRecord(&m, 0);
                              MasodcikkCikkszamFinder sel(key);
                              // A row whose barcode was emptied removes the stored second code, so
                              // no record with an empty barcode is kept.
                              if (row && m.vonalkod[0] == 0) s = find_erase_rec(sel, false, nullptr, &d);
                              else s = crud_rec(sel, *secondCode, false, nullptr, &d);
                              if (s) return s;
                          }
                          if (note) {
                              SetSelector set(ARUTORZS, S_ARUTORZSMEGJ);
                              s = update_set_members(&owner, true, set, *note, true, 0, false, nullptr, &d, note);
                          }
                          return s;
                      });
}

int DBWAnyag::ReadCikknevek(CDSRecStoreBase& names, bool lock, RDMDb* db) {
    return dbw::Read(anyagRef_.database(db), lock, {ARUTORZS}, [&](RDMDb& d) {
        const int rowLimit = names.rowLimit();
        int s = 0;
        cikknev_rec r;
        for (bool row = names.first(); row && s == 0; row = names.next()) {
            if (!names.fillRecord(&r, 0)) break;
            // The limit is lifted while the names are written into the rows, since these rows are
            // in the dataset already and must not be refused by it. The old limit is set again
            // after the loop.
            names.setRowLimit(-1);
            Cikkszam key = CikkKey(r.cikkszam);
            arutorzs_rec it;
            s = Find(d, K_ARUTORZS_CIKKSZAM, &key, &it);
            // The first item that cannot be read ends the filling, and its status is returned; the
            // rows before it keep their names.
            if (s) break;
            std::memcpy(r.nev, it.nev, sizeof r.nev);
            std::memcpy(r.egyseg, it.mennyegyseg, sizeof r.egyseg);
            names.receive(&r, 0);
        }
        names.setRowLimit(rowLimit);
        return s;
    });
}

int DBWAnyag::ReadAnyagjellemzok(RecStore& receiver, bool lock, RDMDb* db) {
    // The codes from 20000 upwards are left out: they are the ones SplitArujellemzok moves into
    // the two groups.
    AnyagjellemzoKodSelector sel(0, 19999);
    return anyagRef_.select(receiver, sel, lock, db);
}

int DBWAnyag::ReadMegysegek(RecStore& receiver, bool lock, RDMDb* db) {
    AnyagmegysegEgysegnevSelector sel;
    return anyagRef_.select(receiver, sel, lock, db);
}

int DBWAnyag::AskCodeLists(RDMDb* db) {
    RDMDb* d = anyagRef_.database(db);
    if (!d) return dbw::kNoDb;
    // These are the same selections that ReadRaktarak, ReadMegysegek and ReadAnyagjellemzok make.
    // Their limits have to be changed together, or the rows asked for ahead would not be the ones
    // read later.
    RaktarSelector raktarak(0, kMaxLong);
    AnyagmegysegEgysegnevSelector megysegek;
    AnyagjellemzoKodSelector jellemzok(0, 19999);
    for (RecSelector* sel : std::initializer_list<RecSelector*>{&raktarak, &megysegek, &jellemzok})
        if (int s = RecSelector::ahead(*sel, RecSelector::kListRows, d)) return s;
    return 0;
}

int DBWAnyag::FillArutipusok(TDataSet* dataSet) {
    if (!dataSet) return 0;
    // The list ends at the entry with code -1, so a new kind needs a code of 0 or more and a place
    // before it. The dataset is filled by position: field 0 is the code and field 1 the text.
    for (const dbw::CodeListEntry* r = kArutipusok; r->kod >= 0; ++r) {
        dataSet->Append();
        dataSet->Fields(0)->SetAsInteger(r->kod);
        dataSet->Fields(1)->SetAsString(r->szoveg);
        dataSet->Post();
    }
    return 0;
}

int DBWAnyag::ImportTermek(RecStore& rows, int32_t raktarkod, bool updateExisting, int priceForms, long* newCount,
                           long* changedCount, bool flag, RDMDb* db) {
    RDMDb* d = anyagRef_.database(db);
    if (!d) return dbw::kNoDb;
    try {
        OperationGuard g(d);
        std::unique_ptr<OperationGuard> paramGuard;
        // Items, stock records, prices and second codes of all rows are written under one
        // transaction, with the price forms locked for reading in the parameter database.
        if (flag) {
            for (int t : {ARUTORZS, RAKTARTORZS, ELADASIAR, MASODCIKK}) g.request().add('w', t);
            int s = BeginLocked(g, "ImportTermek", paramDb_, dbrec::param::ARFORMA, paramGuard);
            if (s) return s;
        }
        long added = 0, changed = 0;
        std::vector<int32_t> codes;
        // Fixes once which price forms the rows can bring prices for: the first ones in key order,
        // as many as the caller names.
        int status = PriceFormCodes(paramDb_, priceForms, codes);
        for (bool row = rows.first(); row && status == 0; row = rows.next()) {
            // the item
            arutorzs_rec it{};
            bool exists = false;
            // The row is read twice. The first fill only supplies the code to search by; Find then
            // replaces it with the stored item, and the second fill below lays the row over it, so
            // that what the row does not set keeps its stored value.
            if (updateExisting) {
                if (!rows.fillRecord(&it, kPartItem)) {
                    status = dbw::kNoRow;
                    break;
                }
                Cikkszam key = CikkKey(it.cikkszam);
                status = Find(*d, K_ARUTORZS_CIKKSZAM, &key, &it);
                exists = status == 0;
                if (status == dbw::kNotFound) status = 0;
                if (status) break;
            }
            if (!rows.fillRecord(&it, kPartItem)) {
                status = dbw::kNoRow;
                break;
            }
            if (exists) {
                status = d->recWrite(&it);
                ++changed;
            } else {
                // Without updateExisting each row arrives here and is stored as a new item, with
                // no look for an existing one first.
                status = d->fillNew(ARUTORZS, &it);
                ++added;
            }
            if (status) break;

            // its stock record in the warehouse
            raktartorzs_rec st{};
            RaktarCikk skey = StockKey(raktarkod, it.cikkszam);
            bool stockExists = false;
            // A new item is taken to have no stock record yet, so the search is saved.
            if (exists) {
                status = Find(*d, K_RAKTARTORZS_AZON, &skey, &st);
                stockExists = status == 0;
                if (status == dbw::kNotFound) status = 0;
                if (status) break;
            }
            rows.fillRecord(&st, kPartStock);
            // The key members are set after the fill, so that neither the row nor a missing part
            // can lead the record to another warehouse or item.
            st.raktarkod = raktarkod;
            std::memcpy(st.cikkszam, it.cikkszam, sizeof st.cikkszam);
            status = stockExists ? d->recWrite(&st) : d->fillNew(RAKTARTORZS, &st);
            if (status) break;

            // its second code
            masodcikk_rec mc{};
            Cikkszam ckey = CikkKey(it.cikkszam);
            bool codeExists = false;
            if (exists) {
                status = Find(*d, K_MASODCIKK_CIKKSZAM, &ckey, &mc);
                codeExists = status == 0;
                if (status == dbw::kNotFound) status = 0;
                if (status) break;
            }
            rows.fillRecord(&mc, kPartSecond);
            std::memcpy(mc.cikkszam, it.cikkszam, sizeof mc.cikkszam);
            // Four cases: a stored code is rewritten if a barcode is given and deleted if it is
            // empty; without a stored code a new record is made only for a barcode that is not
            // empty.
            if (codeExists) status = mc.vonalkod[0] ? d->recWrite(&mc) : DeleteCurrent(*d);
            else if (mc.vonalkod[0]) status = d->fillNew(MASODCIKK, &mc);
            if (status) break;

            // its prices of the price forms
            for (int32_t code : codes) {
                if (code == 0) continue;
                RaktarCikkLong pkey = TripleKey(raktarkod, it.cikkszam, code);
                eladasiar_rec pr{};
                status = Find(*d, K_ELADASIAR_AZON, &pkey, &pr);
                const bool priceExists = status == 0;
                if (status == dbw::kNotFound) status = 0;
                if (status) break;
                // Set before the fill so that the record already names the form whose price is
                // wanted, and again afterwards in case the fill replaced it.
                pr.arforma = code;
                const bool given = rows.fillRecord(&pr, kPartPrice);
                pr.raktarkod = raktarkod;
                std::memcpy(pr.cikkszam, it.cikkszam, sizeof pr.cikkszam);
                pr.arforma = code;
                // A row that brings no price for this form leaves the stored price alone; that is
                // different from a price of 0.
                if (!given) continue;
                if (!priceExists) {
                    // A price of 0 is never stored: it deletes an existing price and creates no
                    // new one.
                    if (pr.ar != 0) status = d->fillNew(ELADASIAR, &pr);
                } else {
                    status = pr.ar == 0 ? DeleteCurrent(*d) : d->recWrite(&pr);
                }
                if (status) break;
            }
        }
        if (newCount) *newCount = added;
        if (changedCount) *changedCount = changed;
        paramGuard.reset();
        return g.finish(status);
    } catch (const RDMEngineError& e) {
        return e.status;
    }
}

// ---- the stores of the item selections ----

ArutorzsFilterStore::ArutorzsFilterStore(RecStore& next, int32_t cikkcsoport, const char* pattern)
    : RecStore(ARUTORZS, static_cast<int>(sizeof(arutorzs_rec))), next_(next), cikkcsoport_(cikkcsoport) {
    if (pattern) std::strncpy(pattern_, pattern, sizeof pattern_ - 1);
    for (char& c : pattern_) c = sys::LowerChar(c);
}

// Compares position by position; a wildcard stands for exactly one place. The pattern only has to
// cover the beginning of the code: with W as the wildcard, "aWc" fits "abc" and "abc9". Where the
// code ends first, the rest of the pattern may hold only wildcards, so "abcW" fits "abc" but
// "abcd" does not. The pattern must already be in lower case.
bool ArutorzsFilterStore::Matches(const char* code, const char* lowerPattern) {
    size_t i = 0;
    for (; lowerPattern[i]; ++i) {
        const unsigned char p = static_cast<unsigned char>(lowerPattern[i]);
        if (i >= 17 || !code[i]) {
            // past the code's end only wildcards may follow
            for (; lowerPattern[i]; ++i)
                if (lowerPattern[i] != kWildcard) return false;
            return true;
        }
        if (p == kWildcard) continue;
        if (static_cast<unsigned char>(sys::LowerChar(code[i])) != p) return false;
    }
    return true;
}

// True means "go on with the walk" and is returned for dropped items too; only the next store can
// end the selection.
bool ArutorzsFilterStore::receive(const void* record, int partKey) {
    const auto* it = static_cast<const arutorzs_rec*>(record);
    if (cikkcsoport_ != 0 && it->cikkcsoport != cikkcsoport_) return true;
    if (pattern_[0] && !Matches(it->cikkszam, pattern_)) return true;
    return next_.receive(record, partKey);
}

RaktariaruFromArutorzsStore::RaktariaruFromArutorzsStore(RDMDb* anyag, RDMDb* param, RecStore& receiver,
                                                         int32_t cikkcsoport, int32_t raktarkod, int termek,
                                                         int blockedMode)
    : RecStore(ARUTORZS, static_cast<int>(sizeof(arutorzs_rec))),
      anyag_(anyag),
      param_(param),
      receiver_(receiver),
      cikkcsoport_(cikkcsoport),
      raktarkod_(raktarkod),
      termek_(termek),
      blockedMode_(blockedMode) {}

int RaktariaruFromArutorzsStore::loadPriceForms(const std::vector<int32_t>* known) {
    std::vector<int32_t> codes;
    int s = 0;
    // Codes the caller already has save the reading of the price forms, but no more than
    // kMaxPriceForms of them are taken.
    if (known) codes.assign(known->begin(), known->begin() + std::min<size_t>(known->size(), kMaxPriceForms));
    else s = PriceFormCodes(param_, kMaxPriceForms, codes);
    priceFormCount_ = static_cast<int>(codes.size());
    for (int i = 0; i < priceFormCount_; ++i) priceForms_[i] = codes[static_cast<size_t>(i)];
    return s;
}

int RaktariaruFromArutorzsStore::rowsWanted() {
    // A receiver with a row limit gets a batch of one item more than it still takes: the walk
    // reads no further than it did row by row (the item after the last row ends it).
    if (auto* rows = dynamic_cast<CDSRecStoreBase*>(&receiver_); rows && rows->rowLimit() > 0)
        return std::max(rows->rowLimit() - rows->rowsTaken(), 0) + 1;
    return 0;
}

bool RaktariaruFromArutorzsStore::receive(const void* record, int) {
    const auto* it = static_cast<const arutorzs_rec*>(record);
    if (cikkcsoport_ != 0 && it->cikkcsoport != cikkcsoport_) return true;
    if (termek_ != 100 && it->termek != termek_) return true;
    pending_.push_back(*it);
    // The batch is sized again for each item. With a limit of 50 and no rows yet, 51 items are
    // collected; if some of them were left out as blocked and 48 rows came of them, the next batch
    // holds 3. Without a limit the batch is 256.
    const int wanted = rowsWanted();
    const size_t batch = wanted > 0 ? static_cast<size_t>(wanted) : 256;
    return pending_.size() < batch || flush();
}

bool RaktariaruFromArutorzsStore::flush() {
    // The collected items are moved out first, so pending_ is empty again however the loop ends
    // and no item can be handled twice.
    std::vector<arutorzs_rec> items;
    items.swap(pending_);
    if (items.empty()) return true;
    // Read ahead only: a refusal leaves each row to its own finds. The whole price range of
    // each item: a list's first row is mostly shown with its details next.
    PrefetchRaktariaruLookups(anyag_, raktarkod_, items.data(), items.size(), priceForms_, priceFormCount_, 1, true);
    // A false from row, because the limit is reached or something failed, is passed back through
    // receive and ends the walk.
    for (const arutorzs_rec& item : items)
        if (!row(item)) return false;
    return true;
}

bool RaktariaruFromArutorzsStore::row(const arutorzs_rec& item) {
    const arutorzs_rec* it = &item;
    RDMDb& d = *anyag_;
    // The stock record is read before the row begins, since it decides whether the item is shown
    // at all.
    RaktarCikk skey = StockKey(raktarkod_, it->cikkszam);
    raktartorzs_rec stock;
    int s = Find(d, K_RAKTARTORZS_AZON, &skey, &stock);
    if (s != 0 && s != dbw::kNotFound) return false;
    const bool hasStock = s == 0;
    const bool blocked = hasStock && (stock.evzarastorles & 4) != 0;
    // Mode 0 leaves blocked items out, mode 2 shows only blocked ones, and any other mode shows
    // both. An item without a stock record counts as not blocked.
    if (blockedMode_ == 0 && blocked) return true;
    if (blockedMode_ == 2 && !blocked) return true;
    // a dataset receiver inside a row it was told to begin takes every part; its row limit
    // is asked here, before the row begins
    if (auto* rows = dynamic_cast<CDSRecStoreBase*>(&receiver_);
        rows && rows->rowLimit() > 0 && rows->rowsTaken() >= rows->rowLimit())
        return false;
    try {
        // From here on the row is open and has to be closed by finishRow: with 0 when the item
        // part was refused, with 1 when the parts are in.
        receiver_.startRow();
        const bool ok = receiver_.receive(it, kPartItem);
        if (!ok) {
            receiver_.finishRow(0);
            return false;
        }
        // Without a stock record the row still appears, with only the item, its prices and its
        // second code.
        if (hasStock) {
            receiver_.receive(&stock, kPartStock);
            RaktarCikkLong tkey = TripleKey(raktarkod_, it->cikkszam, 1);
            halmozas_rec totals;
            if (Find(d, K_HALMOZAS_AZON, &tkey, &totals) == 0) receiver_.receive(&totals, kPartTotals);
        }
        for (int i = 0; i < priceFormCount_; ++i) {
            RaktarCikkLong pkey = TripleKey(raktarkod_, it->cikkszam, priceForms_[i]);
            eladasiar_rec price;
            if (Find(d, K_ELADASIAR_AZON, &pkey, &price) != 0) {
                // A form without a price still hands over a record, with the price 0.
                std::memset(&price, 0, sizeof price);
                price.raktarkod = raktarkod_;
                std::memcpy(price.cikkszam, it->cikkszam, sizeof price.cikkszam);
            }
            // The receiver gets the position of the form in the list, 0 to 4, and not its code. If
            // the forms are 10, 20 and 35, the price of form 20 arrives as number 1.
            price.arforma = i;
            if (!receiver_.receive(&price, kPartPrice)) break;
        }
        Cikkszam ckey = CikkKey(it->cikkszam);
        masodcikk_rec code;
        if (Find(d, K_MASODCIKK_CIKKSZAM, &ckey, &code) == 0) receiver_.receive(&code, kPartSecond);
        return receiver_.finishRow(1);
    } catch (const EDatabaseError&) {
        return false;
    }
}

RaktariaruFromMasodcikkStore::RaktariaruFromMasodcikkStore(RDMDb* anyag, RDMDb* param,
                                                           RaktariaruFromArutorzsStore& next, int termek)
    : RecStore(MASODCIKK, static_cast<int>(sizeof(masodcikk_rec))),
      anyag_(anyag),
      param_(param),
      next_(next),
      termek_(termek) {}

bool RaktariaruFromMasodcikkStore::receive(const void* record, int) {
    const auto* code = static_cast<const masodcikk_rec*>(record);
    Cikkszam key = CikkKey(code->cikkszam);
    arutorzs_rec it;
    int s = Find(*anyag_, K_ARUTORZS_CIKKSZAM, &key, &it);
    // A second code whose item no longer exists is passed over and the walk goes on; another
    // failure ends it.
    if (s == dbw::kNotFound) return true;
    if (s) return false;
    if (termek_ != 100 && it.termek != termek_) return true;
    // Group, stock and blocked state are judged in the next store, which also collects the item
    // into its batch, so its flush has to follow this walk too.
    return next_.receive(&it, 0);
}
