// Key images of the stock database that the price generator and the bulk product maintenance
// walk: {warehouse, item code} of the stock records (4033) and {warehouse, item code, long} of
// the selling prices (7004) and running totals (17011), and the blocked mark of a stock record.
#pragma once
#include <cstdint>

#include "tervix/db/engine/rdmdb.h"
#include "tervix/services/dbwframe.h"
#include "tervix/services/dbwkeys.h"

namespace dbw {

#pragma pack(push, 1)
// {warehouse, item code, long}: key 7004 {raktarkod, cikkszam, arforma} and key 17011.
struct RaktarCikkLong {
    int32_t raktarkod;
    char cikkszam[17];
    int32_t number;
};
#pragma pack(pop)
static_assert(sizeof(RaktarCikkLong) == 25);

// Bit 2 of evzarastorles: the item is blocked in the warehouse.
constexpr unsigned char kTiltottaru = 0x04;

inline RaktarCikkLong MakeRaktarCikkLong(int32_t raktarkod, const char* cikkszam, int32_t number) {
    RaktarCikkLong k{};
    k.raktarkod = raktarkod;
    CopyKeyText(k.cikkszam, cikkszam);
    k.number = number;
    return k;
}

inline LongTextKey<17> MakeRaktarCikk(int32_t raktarkod, const char* cikkszam) {
    LongTextKey<17> k{};
    k.number = raktarkod;
    CopyKeyText(k.text, cikkszam);
    return k;
}

}  // namespace dbw
