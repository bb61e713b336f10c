/*
 * Builds zero-filled key images and uses them for exact lookups: a record counts as found only
 * after its own key fields have been compared with the key. The title helper takes a short read
 * lock of its own and gives it back on both ways out.
 */
#include "tervix/lists/anyagkulcs.h"

#include <cstring>

#include "tervix/lists/anyaglist.h"

void CopyCode(char* field, size_t size, const std::string& text) {
    // The zero fill matters because AccumulationBalance compares the whole field with memcmp. In a
    // 17-byte field a code of 20 characters keeps its first 16 and a closing zero.
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), text.size() < size - 1 ? text.size() : size - 1);
}

StockItemKey MakeStockItemKey(long warehouse, const std::string& code) {
    StockItemKey k{};
    k.raktarkod = static_cast<int32_t>(warehouse);
    CopyCode(k.cikkszam, sizeof k.cikkszam, code);
    return k;
}

bool AccumulationBalance(HALMOZAS& halmozas, long warehouse, const std::string& code, int kind, double& balance) {
    AccumulationItemKey key{};
    key.raktarkod = static_cast<int32_t>(warehouse);
    CopyCode(key.cikkszam, sizeof key.cikkszam, code);
    key.kind = kind;
    const bool found = halmozas.Find(KeyObj(dbrec::anyag::K_HALMOZAS_AZON, &key, sizeof key)) == 0 &&
                       halmozas.rec.raktarkod == key.raktarkod && halmozas.rec.mozgastipus == kind &&
                       std::memcmp(halmozas.rec.cikkszam, key.cikkszam, sizeof key.cikkszam) == 0;
    balance = found ? halmozas.rec.bevetelmenny - halmozas.rec.kiadasmenny : 0;
    return found;
}

double AccumulationBalance(HALMOZAS& halmozas, long warehouse, const std::string& code, int kind) {
    double balance = 0;
    AccumulationBalance(halmozas, warehouse, code, kind, balance);
    return balance;
}

int ReadWarehouseForTitle(TAnyagQuery& query, long warehouse, int tries, bool takeDecimals) {
    query.MakeCurrent();
    RAKTAR raktar;
    GroupLock read('r', &raktar, nullptr);
    read.SetTries(tries);
    // A return of 0 from Lock() is not enough, the status must be 2 as well; Unlock() is called
    // after a refusal too.
    if (read.Lock() != 0 || read.GetLockStatus() != 2) {
        read.Unlock();
        return kListLockRefused;
    }
    int32_t key = static_cast<int32_t>(warehouse);
    if (raktar.Find(KeyObj(dbrec::anyag::K_RAKTAR_RAKTARKOD, &key, sizeof key)) == 0 && raktar.rec.raktarkod == key) {
        query.AddTitleSuffix(FieldText(raktar.rec.nev).c_str(), 0);
        if (takeDecimals) query.quantityDecimals = static_cast<signed char>(raktar.rec.tizedes);
    }
    read.Unlock();
    return 0;
}
