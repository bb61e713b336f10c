/*
 * Computes, stores and deletes the selling prices of a warehouse's items. DBWEladasiar takes the
 * transaction and the locks, has the generator read its price forms once and order them into a
 * chain, and then streams the selected items through one of two stores: one lets the generator
 * price each item, the other deletes its prices. Within an item the chain is walked from front to
 * back and each price is stored at once, because a later form reads its base from the database.
 * Init has to succeed before the first GenerateCikk. A store that meets an error stops the stream
 * and keeps the status for the run.
 */
#include "tervix/services/Argeneralas.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/sys/rounding.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/db/engine/keymanip.h"
#include "tervix/db/engine/opguard.h"
#include "tervix/db/engine/recselector.h"
#include "tervix/db/records/anyag.h"
#include "tervix/db/records/param.h"
#include "tervix/services/DBWAnyag.h"
#include "tervix/services/DBWParam.h"
#include "tervix/services/dbwframe.h"
#include "tervix/services/anyagkeys.h"
#include "tervix/services/dbwkeys.h"

namespace {

using namespace dbrec::anyag;

using PriceKey = dbw::RaktarCikkLong;
using EladasiarAzonSelector = TypedRecSelector<PriceKey, ELADASIAR, K_ELADASIAR_AZON, ByteStructManipLSL<17>>;
using dbw::kTiltottaru;

PriceKey MakePriceKey(int32_t raktarkod, const char* cikkszam, int32_t arforma) {
    return dbw::MakeRaktarCikkLong(raktarkod, cikkszam, arforma);
}

dbw::LongTextKey<17> StockKey(int32_t raktarkod, const char* cikkszam) { return dbw::MakeRaktarCikk(raktarkod, cikkszam); }

// The currency a price form carries in its member: three letters and a zero byte, else none.
std::string FormCurrency(int32_t member) {
    // The member is declared as a number, but its four bytes are read as characters in memory
    // order. The bytes of "EUR" and a zero give EUR; a member of 0 fails at the first byte and
    // gives an empty text.
    unsigned char b[4];
    std::memcpy(b, &member, 4);
    for (int i = 0; i < 3; ++i)
        if (b[i] < 'A' || b[i] > 'z') return {};
    if (b[3] != 0) return {};
    return std::string(reinterpret_cast<const char*>(b), 3);
}

int DeleteCurrent(RDMDb& d) { return dbw::DeleteCurrentRec(d); }

}  // namespace

// ---- the price generator ----

Argeneralas::Argeneralas(DKYSession* session) : param_(std::make_unique<DBWParam>(session)) {}

// Defined here because the header only forward-declares DBWParam, and the unique_ptr needs the
// complete type to delete it.
Argeneralas::~Argeneralas() = default;

// Each call starts with an empty chain, so one generator can be initialised again for another
// warehouse or form. The counters pricedItems and writtenPrices are not reset and go on adding up.
int Argeneralas::Init(int32_t raktarkod, int32_t arforma, double value, int, RDMDb* anyag, RDMDb* param) {
    raktarkod_ = raktarkod;
    arforma_ = arforma;
    value_ = value;
    anyag_ = anyag;
    chain_.clear();
    RDMDb* p = dbw::CallDb(param, param_->GetParamDb());
    int status = anyag && p ? dbw::kOk : dbw::kNoDb;
    if (status == dbw::kOk) {
        try {
            status = readForms(*anyag, *p);
        } catch (const RDMEngineError& e) {
            status = e.status;
        }
    }
    if (status == dbw::kOk) status = orderChain();
    // The default of 2 is set before the parameters are asked, and the statuses of the two reads
    // do not reach the result of Init.
    homeDecimals_ = foreignDecimals_ = 2;
    if (p) {
        param_->GetParamIntDef(homeDecimals_, 1, 2, 2, true, p);
        param_->GetParamIntDef(foreignDecimals_, 1, 3, 2, true, p);
    }
    return status;
}

// The item-group price forms of group 0 that derive their price (a base of 1 or more), with
// the decimals and currency of their price form (none when the form no longer exists).
int Argeneralas::readForms(RDMDb& anyag, RDMDb& param) {
    dbw::Long2 from{0, 0};
    int s = anyag.keyFind(K_CIKKARFORMA_AZON, &from);
    // The key {0, 0} need not exist; the walk then begins at the key that follows it.
    if (s == dbw::kNotFound) s = anyag.keyNext(K_CIKKARFORMA_AZON);
    for (; s == dbw::kOk; s = anyag.keyNext(K_CIKKARFORMA_AZON)) {
        dbw::Long2 key{};
        if ((s = anyag.keyRead(&key)) != 0) return s;
        // The group is the first part of the key, so the first key of another group ends the walk.
        if (key.a != 0) break;
        cikkarforma_rec r{};
        if ((s = anyag.recRead(r)) != 0) return s;
        // When a single form is wanted, the form it is based on stays out of the chain, and
        // calcElem then starts from the price already stored for that base.
        if (arforma_ != 0 && r.arforma != arforma_) continue;
        if (r.alaparforma < 1) continue;
        ArlancElem e;
        e.arforma = r.arforma;
        e.alaparforma = r.alaparforma;
        e.szorzoszam = r.szorzoszam;
        e.konstans = r.konstans;
        e.brutto = r.netto == 0;
        arforma_rec form{};
        int f = param.findRead(dbrec::param::K_ARFORMA_ARFORMAKOD, &r.arforma, &form);
        if (f == dbw::kOk) {
            // Whatever the two members are called, here rogzitesido supplies the decimals and the
            // bytes of rogzitesdatum the currency.
            e.pontossag = form.rogzitesido;
            e.devizanem = FormCurrency(form.rogzitesdatum);
        } else if (f != dbw::kNotFound) {
            return f;
        }
        chain_.push_back(std::move(e));
    }
    return s == dbw::kNotFound || s == dbw::kOk ? dbw::kOk : s;
}

// Puts the chain in dependency order: a form comes after the form it is based on; among the
// forms that are ready, the lowest sort key comes first (forms based on a stock price before
// forms based on another form, those by their base, then by their own code). -100 when forms
// are based on one another in a circle.
int Argeneralas::orderChain() {
    for (ArlancElem& e : chain_) {
        // Form codes below 10000 are lifted by 11000, which puts them behind the three stock
        // bases, and both numbers are padded to five digits so that text order equals number
        // order. Form 5 on base 10001 gets "1000100005"; form 7 on base 5 gets "1100500007" and
        // sorts later.
        int32_t adjusted = e.alaparforma < kBaseNyilvar ? e.alaparforma + 11000 : e.alaparforma;
        char key[32];
        std::snprintf(key, sizeof key, "%05d%05d", static_cast<int>(adjusted), static_cast<int>(e.arforma));
        e.sortKey = key;
    }
    std::vector<ArlancElem> pending = std::move(chain_);
    chain_.clear();
    std::sort(pending.begin(), pending.end(),
              [](const ArlancElem& a, const ArlancElem& b) { return a.sortKey < b.sortKey; });
    // A base outside the chain, such as a stock price or a form without a derived price, is never
    // pending and holds nobody up. A form based on itself waits for itself and ends in kRefused.
    auto waitsFor = [&](const ArlancElem& e) {
        return std::any_of(pending.begin(), pending.end(),
                           [&](const ArlancElem& base) { return base.arforma == e.alaparforma; });
    };
    while (!pending.empty()) {
        // The sort alone is not enough. With form 8 on base 10000, form 6 on 8 and form 4 on 6,
        // the sorted order is 8, 4, 6; form 4 still waits for 6 when 8 has gone, so 6 is taken
        // first and the chain becomes 8, 6, 4.
        auto ready = std::find_if(pending.begin(), pending.end(), [&](const ArlancElem& e) { return !waitsFor(e); });
        if (ready == pending.end()) {
            chain_.clear();
            return dbw::kRefused;
        }
        chain_.push_back(std::move(*ready));
        pending.erase(ready);
    }
    return dbw::kOk;
}

int Argeneralas::GenerateCikk(const char* cikkszam) {
    if (!anyag_) return dbw::kNoDb;
    RDMDb& d = *anyag_;
    try {
        // The stock record supplies the three stock bases and the blocked mark, the item record
        // only the VAT rate. Either one missing ends the item before any price is touched.
        auto stockKey = StockKey(raktarkod_, cikkszam);
        raktartorzs_rec stock{};
        int s = d.findRead(K_RAKTARTORZS_AZON, &stockKey, &stock);
        if (s) return s;
        auto itemKey = dbw::MakeTextKey<17>(cikkszam);
        arutorzs_rec item{};
        s = d.findRead(K_ARUTORZS_CIKKSZAM, &itemKey, &item);
        if (s) return s;
        // The special VAT keys store -1 .. -6 as the rate: they add no VAT to a gross price.
        double vatFraction = item.afakulcs > kNoVatRate ? item.afakulcs * 0.01 : 0.0;
        if (stock.evzarastorles & kTiltottaru) return dbw::kOk;

        // Remembered so that the item counts once, and only if at least one of its prices was
        // stored.
        long before = writtenPrices;
        // The chain is shared by all items, so what the previous item left has to be cleared; a
        // computed flag still set would skip the form for this item. A base that is another form
        // stays unknown until calcElem, because that form may only get its new price in the loop
        // below.
        for (ArlancElem& e : chain_) {
            e.baseKnown = true;
            switch (e.alaparforma) {
                case kBaseNyilvar: e.basePrice = stock.nyilvar; break;
                case kBaseUtolsoftar: e.basePrice = stock.utolsoftar; break;
                case kBaseUtolsodevar: e.basePrice = stock.utolsodevar; break;
                default:
                    e.basePrice = 0;
                    e.baseKnown = false;
            }
            e.vatFraction = vatFraction;
            e.price = 0;
            e.computed = false;
        }
        for (ArlancElem& e : chain_) {
            if (s) break;
            if (!e.computed && e.alaparforma != 0) s = calcElem(e, cikkszam);
        }
        if (writtenPrices > before) ++pricedItems;
        return s;
    } catch (const RDMEngineError& e) {
        return e.status;
    }
}

// One form of the current item. A form based on another form reads that form's stored price,
// which the chain's order has computed already in this run; a missing price is a base of 0.
int Argeneralas::calcElem(ArlancElem& e, const char* cikkszam) {
    if (e.alaparforma == 0) return dbw::kOk;
    RDMDb& d = *anyag_;
    if (!e.baseKnown) {
        PriceKey baseKey = MakePriceKey(raktarkod_, cikkszam, e.alaparforma);
        eladasiar_rec base{};
        int s = d.findRead(K_ELADASIAR_AZON, &baseKey, &base);
        if (s == dbw::kOk) e.basePrice = base.ar;
        else if (s != dbw::kNotFound) return s;
        e.baseKnown = true;
    }
    // With a base of 1000 and a VAT rate of 27, a gross form with the special multiplier gives (1
    // + 0.27) * 1000 = 1270 and leaves konstans out. A multiplier of 1.2 with a constant of 50
    // gives 1250, for net and gross forms alike.
    if (e.brutto && e.szorzoszam == kGrossMultiplier) e.price = (1.0 + e.vatFraction) * e.basePrice;
    else e.price = e.szorzoszam * e.basePrice + e.konstans;
    int decimals = e.pontossag;
    // The default mark of 100 is no usable precision and has to be replaced before the rounding. A
    // form without a currency takes the home decimals.
    if (decimals == kDefaultDecimals) decimals = e.devizanem.empty() ? homeDecimals_ : foreignDecimals_;
    e.price = sys::RoundMoney(e.price, decimals);

    PriceKey key = MakePriceKey(raktarkod_, cikkszam, e.arforma);
    eladasiar_rec rec{};
    int s = d.findRead(K_ELADASIAR_AZON, &key, &rec);
    if (s == dbw::kOk) {
        rec.ar = e.price;
        s = d.recWrite(&rec);
    } else if (s == dbw::kNotFound) {
        // Cleared again after the failed find, so the members not set below start at zero.
        rec = {};
        rec.raktarkod = raktarkod_;
        dbw::CopyMemberText(rec.cikkszam, cikkszam);
        rec.arforma = e.arforma;
        rec.ar = e.price;
        s = d.fillNew(ELADASIAR, &rec);
    }
    e.computed = true;
    if (s == dbw::kOk) ++writtenPrices;
    return s;
}

// ---- the stores of a run ----

ArgeneralasFromArutorzsStore::ArgeneralasFromArutorzsStore(Argeneralas& generator, RDMDb* anyag, int32_t raktarkod)
    : RecStore(ARUTORZS, sizeof(arutorzs_rec)), generator_(generator), anyag_(anyag), raktarkod_(raktarkod) {}

bool ArgeneralasFromArutorzsStore::receive(const void* record, int) {
    const auto* item = static_cast<const arutorzs_rec*>(record);
    // The code can fill its member to the last byte without a closing zero, so it is copied into a
    // buffer one byte longer.
    char code[sizeof item->cikkszam + 1] = {};
    std::memcpy(code, item->cikkszam, sizeof item->cikkszam);
    auto key = StockKey(raktarkod_, code);
    // Items that the warehouse does not keep are passed over here, before the generator reads
    // anything. Not found counts as "go on" from both steps.
    int s = anyag_->keyFind(K_RAKTARTORZS_AZON, &key);
    if (s == dbw::kOk) s = generator_.GenerateCikk(code);
    if (s == dbw::kOk || s == dbw::kNotFound) return true;
    status = s;
    return false;
}

ArtorlesFromArutorzsStore::ArtorlesFromArutorzsStore(RDMDb* anyag, int32_t raktarkod, int32_t arforma)
    : RecStore(ARUTORZS, sizeof(arutorzs_rec)), anyag_(anyag), raktarkod_(raktarkod), arforma_(arforma) {}

bool ArtorlesFromArutorzsStore::receive(const void* record, int) {
    const auto* item = static_cast<const arutorzs_rec*>(record);
    char code[sizeof item->cikkszam + 1] = {};
    std::memcpy(code, item->cikkszam, sizeof item->cikkszam);
    RDMDb& d = *anyag_;
    int s;
    if (arforma_ != 0) {
        PriceKey key = MakePriceKey(raktarkod_, code, arforma_);
        s = d.keyFind(K_ELADASIAR_AZON, &key);
        if (s == dbw::kOk) {
            s = DeleteCurrent(d);
            if (s == dbw::kOk) {
                ++items;
                ++prices;
            }
        } else if (s == dbw::kNotFound) {
            s = dbw::kOk;
        }
    } else {
        // Each round searches from this same key, because the price just deleted is gone and the
        // next one of the item has become the first. The loop ends at the first key of another
        // item or warehouse.
        PriceKey start = MakePriceKey(raktarkod_, code, 0);
        for (;;) {
            PriceKey at{};
            s = d.findKeyOrNextRead(K_ELADASIAR_AZON, &start, &at);
            if (s != dbw::kOk) break;
            if (at.raktarkod != raktarkod_ || strncasecmp(at.cikkszam, code, sizeof at.cikkszam) != 0) break;
            // findKeyOrNextRead leaves the price it found current.
            if ((s = DeleteCurrent(d)) != dbw::kOk) break;
            ++prices;
        }
        if (s == dbw::kNotFound) s = dbw::kOk;
        if (s == dbw::kOk) ++items;
    }
    if (s == dbw::kOk) return true;
    status = s;
    return false;
}

// ---- the run ----

DBWEladasiar::DBWEladasiar(DBWAnyag& anyag, DKYSession* session) : anyag_(anyag), session_(session) {}

std::unique_ptr<Argeneralas> DBWEladasiar::newGenerator() { return std::make_unique<Argeneralas>(session_); }

int DBWEladasiar::WriteEladasiar(int mode, long* first, long* second, int kind, int32_t raktarkod, int32_t arforma,
                                 const char* from, const char* to, const char* pattern, int32_t cikkcsoport,
                                 double value, bool flag, RDMDb* db) {
    RDMDb* a = dbw::CallDb(db, anyag_.GetAnyagDb());
    RDMDb* p = anyag_.GetParamDb();
    if (!a || !p) return dbw::kNoDb;
    try {
        OperationGuard g(a);
        std::unique_ptr<OperationGuard> paramGuard;
        // Without the flag neither the transaction nor the locks are taken here, so the caller has
        // to hold them.
        if (flag) {
            if (!g.beginTrans("WriteEladasiar")) return dbw::kNoTrans;
            for (int t : {ARUTORZS, RAKTARTORZS, CIKKARFORMA}) g.request().add('r', t);
            g.request().add('w', ELADASIAR);
            if (!g.lock()) {
                g.endTrans(true);
                return dbw::kLockRefused;
            }
            if (mode == kGenerate) {
                paramGuard = std::make_unique<OperationGuard>(p);
                paramGuard->request().add('r', dbrec::param::ARFORMA);
                // A refusal at this point has to give back what is already held: the stock locks
                // first, then the transaction.
                if (!paramGuard->lock()) {
                    g.unlock();
                    g.endTrans(true);
                    return dbw::kLockRefused;
                }
            }
        }
        int status = dbw::kOk;
        std::unique_ptr<Argeneralas> made = newGenerator();
        Argeneralas& generator = *made;
        if (generator.Init(raktarkod, arforma, value, 0, a, p) != dbw::kOk) status = dbw::kRefused;
        ArgeneralasFromArutorzsStore generate(generator, a, raktarkod);
        ArtorlesFromArutorzsStore erase(a, raktarkod, arforma);
        // Both stores exist in either mode; the mode only decides which one the selection feeds
        // and whose status and counters are read afterwards.
        RecStore& items = mode == kGenerate ? static_cast<RecStore&>(generate) : erase;
        if (status == dbw::kOk) {
            if (kind == 1) {
                status = anyag_.SelectArutorzs(items, K_ARUTORZS_CIKKSZAM, 1, from, to, nullptr, cikkcsoport, false, a);
            } else if (kind == 2 || kind == 3) {
                status =
                    anyag_.SelectArutorzs(items, K_ARUTORZS_CIKKSZAM, kind, nullptr, nullptr, pattern, cikkcsoport,
                                          false, a);
            } else {
                status = dbw::kNotFound;
            }
        }
        // The item that stopped the walk fails the run, so that its transaction is aborted.
        if (status == dbw::kOk) status = mode == kGenerate ? generate.status : erase.status;
        // The caller's counters are set only after a run without an error and otherwise keep their
        // old values.
        if (status == dbw::kOk) {
            if (first) *first = mode == kGenerate ? generator.pricedItems : erase.items;
            if (second) *second = mode == kGenerate ? generator.writtenPrices : erase.prices;
        }
        if (paramGuard) paramGuard->unlock();
        return g.finish(status);
    } catch (const RDMEngineError& e) {
        return e.status;
    }
}

int DBWEladasiar::GenerateEladasiarak(long* first, long* second, int kind, int32_t raktarkod, int32_t arforma,
                                      const char* from, const char* to, const char* pattern, int32_t cikkcsoport,
                                      double value, bool flag, RDMDb* db) {
    return WriteEladasiar(kGenerate, first, second, kind, raktarkod, arforma, from, to, pattern, cikkcsoport, value,
                          flag, db);
}

int DBWEladasiar::DeleteEladasiarak(int kind, int32_t raktarkod, int32_t arforma, const char* from, const char* to,
                                    const char* pattern, int32_t cikkcsoport, long* first, long* second, bool flag,
                                    RDMDb* db) {
    return WriteEladasiar(kDelete, first, second, kind, raktarkod, arforma, from, to, pattern, cikkcsoport, 0.0,
                          flag, db);
}

int DBWEladasiar::DeleteRaktarEladasiarak(int32_t raktarkod, bool lock, RDMDb* db) {
    // Goes by the price key alone, unlike WriteEladasiar, so prices whose item is no longer in
    // ARUTORZS are reached as well.
    RDMDb* a = dbw::CallDb(db, anyag_.GetAnyagDb());
    if (!a) return dbw::kNoDb;
    PriceKey lower = MakePriceKey(raktarkod, "", 0);
    PriceKey upper = MakePriceKey(raktarkod + 1, "", dbw::kMaxLong);
    EladasiarAzonSelector sel(&lower, &upper);
    try {
        return RecSelector::erase(sel, lock, nullptr, a);
    } catch (const RDMEngineError& e) {
        return e.status;
    }
}
