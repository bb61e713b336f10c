/*
 * Gives the stock lists their common ground: it opens and closes the stock database, loads the
 * warehouse settings, converts quantities, looks up prices and matches item codes.
 * OpenModulDatabase comes first, as the record reads need the database it opens. ReadRaktar then
 * fills the decimals, the currency flag and the heading that the lists use when printing. The
 * price functions at the end are free functions without a query object, and they give 0.0 when a
 * record can't be read. The code filter works in two steps: BuildCodeMask prepares the mask once,
 * then CodeMatchesMask tests each code against it.
 */
#include "tervix/lists/anyagquery.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kHeadingChars = 63;
// At 59 characters the separator would bring the line to 62 and leave room for a single character
// of text, so nothing is added from there on.
constexpr int kHeadingFull = 59;
constexpr int kMaskBytes = 16;

// Reads a record by key under a read lock of its type, unless the type is read-locked already.
template <class Rec, class Key>
bool readLocked(Rec& record, int keyField, const Key& key) {
    // A read lock that the caller holds is used and left in place; only a lock taken here is freed
    // below.
    bool lockHere = record.LockStatus() != 'r';
    // A refused lock gives the same false as a missing record, so callers can't tell the two
    // apart.
    if (lockHere && record.Lock("r") != 0) return false;
    bool found = record.Find(KeyObj(keyField, &key, sizeof key)) == 0;
    if (lockHere) record.FreeLock();
    return found;
}

#pragma pack(push, 1)
// The key structs are byte images handed over with their sizeof, so they must stay packed: 21
// bytes here and 25 for EladasiarKey. Padding would move arforma and change the length.
struct RaktartorzsKey {
    int32_t raktarkod;
    char cikkszam[17];
};
struct EladasiarKey {
    int32_t raktarkod;
    char cikkszam[17];
    int32_t arforma;
};
#pragma pack(pop)

double sellingPrice(long warehouse, const char* itemCode, int priceForm) {
    ELADASIAR price;
    // Zeroing the key first makes the bytes after a short code well defined; a code longer than 16
    // characters is cut.
    EladasiarKey key{};
    key.raktarkod = static_cast<int32_t>(warehouse);
    std::snprintf(key.cikkszam, sizeof key.cikkszam, "%s", itemCode ? itemCode : "");
    key.arforma = priceForm;
    return readLocked(price, dbrec::anyag::K_ELADASIAR_AZON, key) ? price.rec.ar : 0.0;
}

}  // namespace

TAnyagQuery::TAnyagQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                         TPrnOut* stream)
    : TModulQuery(window, abort, handOverFolder, jobSection, stream) {
    needsPartnerDb = false;
}

long TAnyagQuery::HeadlineDate() { return headlineDate_ ? headlineDate_ : runDate_; }

int TAnyagQuery::OpenModulDatabase() {
    if (!modulDbPath[0]) {
        classStatus_ = kListNoStockDb;
        return 0;
    }
    if (!OpenModuleDb<ANYAG_DB>(task.stock, modulDbPath, "anyag")) {
        classStatus_ = kListStockDbFailed;
        return 0;
    }
    DbEntry v = Version(task.stock);
    // With 20 files or more, 36 records or more give 600 and 30 to 35 give 400; everything else
    // gives 0.
    stockLevel = v.fileCount > 19 && v.recordCount > 35 ? 600 : (v.fileCount > 19 && v.recordCount > 29 ? 400 : 0);
    ReadHeadlineDate();
    if (needsTempDb && !OpenTempDatabase()) return 0;
    return 1;
}

int TAnyagQuery::CloseModulDatabase() {
    // The temporary database is closed even when the task, and with it the stock database, is
    // kept.
    if (needsTempDb) CloseTempDatabase();
    if (KeepsTask()) return 1;   // kept with the task after a run that succeeded, else closed with it
    if (task.stock) {
        MakeCurrent();
        if (task.stock->IsOpen()) task.stock->Close();
    }
    return 1;
}

int TAnyagQuery::SelectRaktar(long warehouse) {
    MakeCurrent();
    RAKTAR raktar;
    return ReadRaktar(&raktar, warehouse);
}

// An unknown warehouse also returns 0 and leaves decimals, currency flag and heading as they were;
// only a refused lock is reported.
int TAnyagQuery::ReadRaktar(RAKTAR* record, long warehouse) {
    GroupLock read('r', record, nullptr);
    if (read.Lock() != 0 || read.GetLockStatus() != 2) return kListLockRefused;
    int32_t key = static_cast<int32_t>(warehouse);
    if (record->Find(KeyObj(dbrec::anyag::K_RAKTAR_RAKTARKOD, &key, sizeof key)) == 0 &&
        record->rec.raktarkod == warehouse) {
        quantityDecimals = static_cast<signed char>(record->rec.tizedes);
        foreignWarehouse = static_cast<signed char>(record->rec.devizas);
        char name[sizeof record->rec.nev + 1] = {};
        std::memcpy(name, record->rec.nev, sizeof record->rec.nev);
        AddTitleSuffix(name, foreignWarehouse);
    }
    read.Unlock();
    return 0;
}

void TAnyagQuery::AddTitleSuffix(const char* text, int flag) {
    size_t used = strnlen(heading, sizeof heading);
    if (!text || !*text || used >= static_cast<size_t>(kHeadingFull)) return;
    std::string line(heading, used);
    line += " / ";
    line += text;
    if (flag) line += "*";
    // The cut comes after the star is added, so a long name can lose its star.
    std::snprintf(heading, sizeof heading, "%s", line.substr(0, kHeadingChars).c_str());
}

double TAnyagQuery::UnitRatio(const char* itemCode) {
    ARUTORZS item;
    char key[sizeof item.rec.cikkszam] = {};
    std::snprintf(key, sizeof key, "%s", itemCode ? itemCode : "");
    if (item.Find(KeyObj(dbrec::anyag::K_ARUTORZS_CIKKSZAM, key, sizeof key)) != 0) return 1.0;
    if (!item.rec.ketegyseges || item.rec.szamlalo == 0 || item.rec.nevezo == 0) return 1.0;
    return static_cast<double>(item.rec.szamlalo / item.rec.nevezo);
}

double TAnyagQuery::ConvertQuantity(const char* itemCode, int unitKind, double quantity) {
    // Only these two pairings convert. With a ratio of 12, kind 4 turns 24 into 2 in unit mode,
    // and kind 3 turns 2 into 24 outside it.
    if (unitMode && unitKind == 4) return quantity / UnitRatio(itemCode);
    if (!unitMode && unitKind == 3) return quantity * UnitRatio(itemCode);
    return quantity;
}

double TAnyagQuery::ConvertQuantityByKind(const char* itemCode, int unitKind, int movementKind, double quantity,
                                          long codeA1, long codeA2, long codeB1, long codeB2, long* codes) {
    if (codes) {
        // The movement kind only chooses which pair of codes is handed back; it has no effect on
        // the quantity. The caller's array must hold two values.
        bool second = movementKind == 3 || movementKind == 4 || movementKind == 11 || movementKind == 12;
        codes[0] = unitMode ? (second ? codeB1 : codeA1) : 0;
        codes[1] = unitMode ? (second ? codeB2 : codeA2) : 0;
    }
    return ConvertQuantity(itemCode, unitKind, quantity);
}

double MovementValue(int kind, double quantity, double price) {
    // With a price of 1200 and quantity 0, kind 5 gives 1200 where kind 1 gives 0.
    if ((kind == 5 || kind == 6) && quantity == 0) return price;
    return quantity * price;
}

double GetArformaAr(long warehouse, const char* itemCode, int priceForm) {
    if (priceForm == kArformaNincs) return 0.0;
    // Forms outside 1280 to 1282 are looked up as selling prices; the three inside come from the
    // warehouse stock record.
    if (priceForm < kArformaNyilvar || priceForm > kArformaUtolsoDev) return sellingPrice(warehouse, itemCode, priceForm);
    RAKTARTORZS item;
    RaktartorzsKey key{};
    key.raktarkod = static_cast<int32_t>(warehouse);
    std::snprintf(key.cikkszam, sizeof key.cikkszam, "%s", itemCode ? itemCode : "");
    if (!readLocked(item, dbrec::anyag::K_RAKTARTORZS_AZON, key)) return 0.0;
    return RaktartorzsArformaAr(&item, priceForm);
}

double RaktartorzsArformaAr(RAKTARTORZS* item, int priceForm) {
    if (!item) return 0.0;
    switch (priceForm) {
    // Form 0 means the book price here, while GetArformaAr looks it up as a selling price form.
    case 0:
    case kArformaNyilvar: return item->rec.nyilvar;
    case kArformaUtolsoFt: return item->rec.utolsoftar;
    case kArformaUtolsoDev: return item->rec.utolsodevar;
    case kArformaNincs: return 0.0;
    default: {
        // The extra byte keeps the copy terminated even when the code fills its whole field.
        char code[sizeof item->rec.cikkszam + 1] = {};
        std::memcpy(code, item->rec.cikkszam, sizeof item->rec.cikkszam);
        return sellingPrice(item->rec.raktarkod, code, priceForm);
    }
    }
}

void BuildCodeMask(const char* pattern, unsigned char* mask) {
    if (!mask) return;
    size_t n = pattern ? strnlen(pattern, kMaskBytes) : 0;
    // "AB*D" gives 255, 255, 0, 255 and then zeros, so "ABXD1" matches it. A null or empty pattern
    // gives a mask that accepts every code.
    for (size_t i = 0; i < kMaskBytes; ++i) mask[i] = i < n && pattern[i] != '*' ? 255 : 0;
}

int CodeMatchesMask(const unsigned char* mask, const char* code1, const char* code2) {
    if (!mask || !code1 || !code2) return 0;
    // Bytes past a code's end count as zeros.
    size_t n1 = strnlen(code1, kMaskBytes), n2 = strnlen(code2, kMaskBytes);
    for (size_t i = 0; i < kMaskBytes; ++i) {
        unsigned char a = i < n1 ? static_cast<unsigned char>(code1[i]) : 0;
        unsigned char b = i < n2 ? static_cast<unsigned char>(code2[i]) : 0;
        if ((a & mask[i]) != (b & mask[i])) return 0;
    }
    return 1;
}
