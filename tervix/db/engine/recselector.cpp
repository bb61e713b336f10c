#include "tervix/db/engine/recselector.h"

#include <algorithm>
#include <vector>

#include "tervix/db/engine/dbwriters.h"
#include "tervix/db/engine/opguard.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/engine/rdmsession.h"
#include "tervix/db/engine/recstore.h"

namespace {

// A data field read for a keyless walk may be longer than the key length: its buffer has room
// for the largest field a record can hold.
constexpr size_t kFieldBuffer = 65536;

// The engine reads and writes whole stored keys. Bounds and key buffers have room for the
// longest key a schema may declare, so a caller whose key length is shorter than the stored
// key cannot make the engine read or write past them; comparisons still use the key length.
constexpr size_t kKeyRoom = RDM_MAXKEYLEN;

// The frame of a read: the read lock on the record type when asked, and the store (when
// given) begun. 0, or 5 when the lock or the store refused (nothing is then held).
int beginRead(OperationGuard& g, int recordType, RecStore* store, bool lock) {
    if (lock) {
        g.request().add('r', recordType);
        if (!g.lock()) return S_UNAVAIL;
    }
    if (store && !g.beginStore(store)) {
        g.unlock();
        return S_UNAVAIL;
    }
    return 0;
}

// A walk compares key texts by the collation of the task of the database it walks.
void useCollationOf(RecSelector& s, RDMDb* db) {
    RDMSession* session = db->GetSession();
    s.setCollation(session ? session->getCmp() : nullptr);
}

char* newBound(int keyLength, const void* from) {
    auto* b = new char[std::max(static_cast<size_t>(keyLength > 0 ? keyLength : 1), kKeyRoom)]();
    if (from && keyLength > 0) std::memcpy(b, from, static_cast<size_t>(keyLength));
    return b;
}

}  // namespace

RecSelector::RecSelector(int recordType, int keyField, int keyLength, bool useUpper, bool ignoreCase, int dataField)
    : recordType(recordType), keyField(keyField), keyLength(keyLength), dataField(dataField), useUpper(useUpper),
      ignoreCase(ignoreCase) {}

RecSelector::RecSelector(int recordType, int keyField, int keyLength, bool useUpper, bool ignoreCase, int dataField,
                         const void* lower, const void* upper)
    : RecSelector(recordType, keyField, keyLength, useUpper, ignoreCase, dataField) {
    setLower(lower);
    setUpper(upper);
}

RecSelector::RecSelector(int recordType, int keyField, int keyLength, bool useUpper, bool ignoreCase, int dataField,
                         const char* lowerText)
    : RecSelector(recordType, keyField, keyLength, useUpper, ignoreCase, dataField) {
    if (lowerText) {
        lower_ = newBound(keyLength, nullptr);
        if (keyLength > 0) std::strncpy(lower_, lowerText, static_cast<size_t>(keyLength));
        hasLower_ = true;
    }
}

RecSelector::~RecSelector() {
    delete[] lower_;
    delete[] upper_;
}

void RecSelector::setLower(const void* lower) {
    delete[] lower_;
    lower_ = lower ? newBound(keyLength, lower) : nullptr;
    hasLower_ = lower != nullptr;
}

void RecSelector::setUpper(const void* upper) {
    delete[] upper_;
    upper_ = upper ? newBound(keyLength, upper) : nullptr;
    hasUpper_ = upper != nullptr;
}

int RecSelector::select(RecSelector& s, RecStore& store, bool lock, RDMDb* db) {
    return run(s, &store, false, nullptr, lock, nullptr, db);
}

int RecSelector::ahead(RecSelector& S, int rows, RDMDb* db) {
    if (!db) return S_INVDB;
    const int K = S.getKeyField();
    if (K == 0 || (K > 19999 && S.getKeyLength() == 0)) return 0;
    return db->walkAhead(K, S.lowerBound(), false, rows);
}

int RecSelector::erase(RecSelector& s, bool lock, const char* trName, RDMDb* db) {
    return run(s, nullptr, true, nullptr, lock, trName, db);
}

int RecSelector::count(RecSelector& s, int* count, bool lock, RDMDb* db) {
    return run(s, nullptr, false, count, lock, nullptr, db);
}

int RecSelector::run(RecSelector& S, RecStore* store, bool erase, int* count, bool lock, const char* trName,
                     RDMDb* db) {
    if (count) *count = 0;
    if (!db) return S_INVDB;
    useCollationOf(S, db);
    void* buffer = store ? store->recordBuffer() : nullptr;
    const size_t bufferSize = store ? static_cast<size_t>(store->getRecordSize()) : 0;
    const int K = S.getKeyField();
    const int kl = S.getKeyLength();
    const int df = S.dataField;
    const bool U = S.getUseUpper();
    const void* L = S.lowerBound();
    const void* up = S.upperBound();

    // A set selector walks the members of the set of its current owner. Key fields of record
    // types from 10020 on are numbered above 19999 too; a key walk has a key length.
    const bool setWalk = K > 19999 && kl == 0;
    const int memberType = setWalk && store ? store->getRecordType() : 0;

    OperationGuard g(db);
    if (lock) {
        if (erase) {
            if (!g.beginTrans(trName ? trName : "erase_rec")) return S_TRACTIVE;
            g.request().add('w', S.getRecordType());
            if (!g.lock()) {
                g.endTrans(true);
                return S_UNAVAIL;
            }
        } else {
            g.request().add('r', S.getRecordType());
            if (memberType && memberType != S.getRecordType()) g.request().add('r', memberType);
            if (!g.lock()) return S_UNAVAIL;
        }
    }
    if (setWalk && erase) return g.finish(EraseSetMembers(K, false, db));
    if (!erase && store && !g.beginStore(store)) {
        g.unlock();
        return S_UNAVAIL;
    }

    const size_t len = std::max(static_cast<size_t>(std::max(kl, 1)), kKeyRoom);
    std::vector<char> cur(K == 0 && df ? std::max(len, kFieldBuffer) : len), next(len);

    // An upper bound limits the walk: it stops at the first key above the bound in key order
    // (above the last key of the range, as no key lies between that one and the bound). An
    // upper bound below every key stops it at its first key.
    const bool hasEnd = U && K && up && kl > 0;

    auto lowerTest = [&](const char* key) {
        return S.prefixTest() ? S.prefixCompare(L, key, K) == 0 : S.compare(L, key, K) == 0;
    };
    auto stops = [&](const char* key) {
        if (hasEnd) {
            // The bound is compared by key order, as the keys are walked.
            if (S.orderCompare(key, up, K) > 0) return true;
            return L && S.prefixTest() && S.prefixCompare(L, key, K) != 0;
        }
        return L && !lowerTest(key);
    };
    auto matches = [&](const char* value) {
        if (!df || !L) return true;
        return S.prefixTest() ? S.prefixCompare(L, value, df) == 0 : S.compare(value, L, df) == 0;
    };

    // A store that says how many records it takes has the walk read them at once.
    if (!erase && !count && store && K && !setWalk) {
        if (const int rows = store->rowsWanted(); rows > 0) db->walkAhead(K, L, false, rows);
    }

    int status;
    if (setWalk) {
        status = db->findFirstMember(K);
    } else if (K && L) {
        // A range bounded above is walked on from its find: the find reads ahead for the walk.
        status = hasEnd ? db->keyWalkFind(K, L) : db->keyFind(K, L);
        if (status == 0) {
            if (S.stepAfterHit)
                status = db->keyNext(K);
            else if (S.stepBackAfterHit)
                status = db->keyPrev(K);
        } else if (status == S_NOTFOUND) {
            // The key before the bound counts only within the bound's group: a rate lookup
            // {currency, date} never starts at another currency's rate.
            auto prevInGroup = [&] {
                int st = db->keyPrev(K);
                if (st == 0) st = db->keyRead(cur.data());
                return st == 0 && S.groupCompare(L, cur.data()) != 0 ? S_NOTFOUND : st;
            };
            if (S.prevIfNotFound && !S.nextThenPrev) {
                // No key before it in the group: start at the first key after the bound.
                status = prevInGroup();
                if (status == S_NOTFOUND && db->keyFind(K, L) == S_NOTFOUND) status = db->keyNext(K);
            } else {
                status = db->keyNext(K);
                if (status == S_NOTFOUND && S.prevIfNotFound) status = prevInGroup();
            }
        }
        if (status == 0) status = db->keyRead(cur.data());
    } else if (K) {
        status = db->keyFirst(K);
        if (status == 0) status = db->keyRead(cur.data());
    } else {
        status = db->recFirst(S.getRecordType());
        if (status == 0 && df) status = db->crRead(df, cur.data());
    }

    bool stopped = status == 0 && K && !setWalk && stops(cur.data());
    bool match = status == 0 && (K || matches(cur.data()));
    int skip = S.skipCount;
    int n = 0;
    while (status == 0 && !stopped) {
        if (match) {
            if (skip > 0) {
                --skip;
            } else {
                ++n;
                if (erase) {
                    status = db->deleteRec();
                } else if (store) {
                    status = db->recRead(buffer, bufferSize);
                    if (status == 0 && !store->receive(buffer, 0)) break;
                }
                if (status != 0) break;
            }
        }
        if (setWalk) {
            status = db->findNextMember(K);
        } else if (K) {
            status = db->keyNext(K);
            if (status == 0) status = db->keyRead(next.data());
            if (status == 0) stopped = stops(next.data());
        } else {
            status = db->recNext();
            if (status == 0 && df) status = db->crRead(df, cur.data());
            if (status == 0) match = matches(cur.data());
        }
    }
    if (status == S_NOTFOUND || (setWalk && status == S_EOS)) status = 0;
    if (count) *count = n;
    g.endStore();
    return g.finish(status);
}

int RecSelector::firstKeyInRange(RecSelector& S, bool lock, RDMDb* db) {
    const int K = S.getKeyField();
    const int kl = S.getKeyLength();
    const void* L = S.lowerBound();
    const void* up = S.upperBound();
    if (K == 0 || kl == 0 || !up || !S.getUseUpper()) return S_NOTFOUND;
    if (!db) return S_INVDB;
    useCollationOf(S, db);
    OperationGuard g(db);
    if (int st = beginRead(g, S.getRecordType(), nullptr, lock)) return st;
    std::vector<char> start(std::max(static_cast<size_t>(kl), kKeyRoom)), end(std::max(static_cast<size_t>(kl), kKeyRoom));
    int st = db->keyFind(K, up);
    if (st == 0) {
        if (S.stepAfterHit)
            st = db->keyNext(K);
        else if (S.stepBackAfterHit)
            st = db->keyPrev(K);
    } else if (st == S_NOTFOUND) {
        st = db->keyPrev(K);
    }
    bool haveEnd = st == 0 && db->keyRead(end.data()) == 0;

    if (L) {
        st = db->keyFind(K, L);
        if (st == 0 && S.stepAfterHit)
            st = db->keyNext(K);
        else if (st == S_NOTFOUND)
            st = db->keyNext(K);
    } else {
        st = db->keyFirst(K);
    }
    bool haveStart = st == 0 && db->keyRead(start.data()) == 0;

    int result = S_NOTFOUND;
    if (haveStart && haveEnd) {
        const bool byPrefix = S.prefixLength > 0;
        auto atLeast = [&](const void* a, const void* b) {
            return byPrefix ? S.prefixCompare(a, b, K) == 0 : S.orderCompare(a, b, K) >= 0;
        };
        auto atMost = [&](const void* a, const void* b) {
            return byPrefix ? S.prefixCompare(a, b, K) == 0 : S.orderCompare(a, b, K) <= 0;
        };
        bool holds = false;
        if (L && atLeast(start.data(), L))
            holds = atLeast(end.data(), start.data());
        else
            holds = atMost(end.data(), up);
        if (holds) {
            std::memcpy(S.upperBuffer(), end.data(), static_cast<size_t>(kl));
            result = 0;
        }
    }
    g.unlock();
    return result;
}

int SingleRecSelector::select(SingleRecSelector& S, RecStore& store, bool lock, RDMDb* db) {
    if (!db) return S_INVDB;
    useCollationOf(S, db);
    OperationGuard g(db);
    if (int st = beginRead(g, S.getRecordType(), &store, lock)) return st;
    void* buffer = store.recordBuffer();
    const size_t bufferSize = static_cast<size_t>(store.getRecordSize());
    const int K = S.getKeyField();
    const void* key = S.key();
    int status = S_NOTFOUND;
    if (K) {
        status = key ? db->keyFind(K, key) : db->keyFirst(K);
        if (status == 0) status = db->recRead(buffer, bufferSize);
        if (status == 0) store.receive(buffer, 0);
    } else if (S.dataField && S.getKeyLength() > 0 && key) {
        std::vector<char> value(std::max(static_cast<size_t>(S.getKeyLength()), kFieldBuffer));
        status = db->recFirst(S.getRecordType());
        while (status == 0) {
            status = db->crRead(S.dataField, value.data());
            if (status != 0) break;
            if (S.compare(value.data(), key, S.dataField) == 0) {
                status = db->recRead(buffer, bufferSize);
                if (status == 0) store.receive(buffer, 0);
                break;
            }
            status = db->recNext();
        }
    }
    g.endStore();
    g.unlock();
    return status;
}

int SingleRecSelector::exists(SingleRecSelector& S, bool lock, RDMDb* db) {
    if (!db) return S_INVDB;
    if (!S.key()) return S_NOTFOUND;
    OperationGuard g(db);
    if (int st = beginRead(g, S.getRecordType(), nullptr, lock)) return st;
    int status = db->keyFind(S.getKeyField(), S.key());
    g.unlock();
    return status;
}

int SingleRecSelector::selectNeighbour(SingleRecSelector& S, int direction, RecStore& store, bool lock, RDMDb* db) {
    if (!db) return S_INVDB;
    if (!S.key()) return S_NOTFOUND;
    OperationGuard g(db);
    if (int st = beginRead(g, S.getRecordType(), &store, lock)) return st;
    const int K = S.getKeyField();
    int status = db->keyFind(K, S.key());
    if (direction > 0)
        status = db->keyNext(K);
    else if (direction < 0)
        status = db->keyPrev(K);
    if (status == 0) status = db->recRead(store.recordBuffer(), static_cast<size_t>(store.getRecordSize()));
    if (status == 0) store.receive(store.recordBuffer(), 0);
    g.endStore();
    g.unlock();
    return status;
}
