// Pieces the planning and control lists of the stock module share: the key images of the
// warehouse stock and accumulation records, a code copied into a fixed field, the balance of an
// accumulation kind and the warehouse read for the title.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "tervix/lists/anyagquery.h"
#include "tervix/lists/anyagrec.h"

#pragma pack(push, 1)
// Key 4033 of the warehouse stock records.
struct StockItemKey {
    int32_t raktarkod;
    char cikkszam[17];
};
// Key 17011 of the accumulation records.
struct AccumulationItemKey {
    int32_t raktarkod;
    char cikkszam[17];
    int32_t kind;
};
#pragma pack(pop)

// A text into a fixed field of `size` bytes, cut to size - 1 and zero-filled.
void CopyCode(char* field, size_t size, const std::string& text);
StockItemKey MakeStockItemKey(long warehouse, const std::string& code);
// The balance (incoming - outgoing, first unit) of an item's accumulation of a kind: false, with
// a balance of 0, when there is none.
bool AccumulationBalance(HALMOZAS& halmozas, long warehouse, const std::string& code, int kind, double& balance);
double AccumulationBalance(HALMOZAS& halmozas, long warehouse, const std::string& code, int kind);
// Reads the warehouse under a read lock of its own: its name goes into the title (never marked
// as a currency warehouse) and, with `takeDecimals`, its decimals are taken. 0, or 601 when the
// lock is refused.
int ReadWarehouseForTitle(TAnyagQuery& query, long warehouse, int tries, bool takeDecimals);
