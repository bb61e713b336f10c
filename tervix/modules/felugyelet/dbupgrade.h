// Conversion of the previous program version's records: the log interface and the record
// converters that turn an old record layout into the current one.
#pragma once
#include <cstdint>

#include "platform/sys/ansistring.h"

// Where the conversion writes its entries; each entry is a chain of writes.
class UpgradeLogger {
public:
    virtual ~UpgradeLogger() = default;
    virtual void write(const char* text) = 0;
    virtual void write(const AnsiString& text) = 0;
    virtual void write(int32_t value) = 0;
    virtual void write(uint32_t value) = 0;
};

class NullLog : public UpgradeLogger {
public:
    void write(const char*) override {}
    void write(const AnsiString&) override {}
    void write(int32_t) override {}
    void write(uint32_t) override {}
};

// Copies the text of `src` (at most `srcSize` bytes, up to its terminator) into `dst` of
// `dstSize` bytes: cut to the field, unterminated only when it fills the field; the rest of
// `dst` is left as it is (the converters start from a zeroed record).
void CopyFieldText(char* dst, int dstSize, const char* src, int srcSize);

// The street fields of a new record, in their stored order.
struct UtcaFields {
    char* kerulet; int keruletSize;
    char* utca; int utcaSize;
    char* kozttipus; int kozttipusSize;
    char* hazszam; int hazszamSize;
    char* epulet; int epuletSize;
    char* lepcsohaz; int lepcsohazSize;
    char* emelet; int emeletSize;
    char* ajto; int ajtoSize;
};

template <class R>
UtcaFields UtcaFieldsOf(R& r) {
    return {r.kerulet, sizeof r.kerulet, r.utca, sizeof r.utca, r.kozttipus, sizeof r.kozttipus,
            r.hazszam, sizeof r.hazszam, r.epulet, sizeof r.epulet, r.lepcsohaz, sizeof r.lepcsohaz,
            r.emelet, sizeof r.emelet, r.ajto, sizeof r.ajto};
}

// Clears the eight street fields and fills them from the old one-line address (`oldSize` bytes
// at most): the parts of a successful parse, else the whole text in `utca`, cut to one less than its field (30).
void SplitUtca(const char* old, int oldSize, const UtcaFields& f);

// Record converters: `oldRec` is the old layout, `newRec` the new one (cleared first). A
// converter returns nothing; the sizes are those of the record types.
using RecordConverter = void (*)(const void* oldRec, void* newRec, UpgradeLogger& log);
void ConvertCeg(const void* oldRec, void* newRec, UpgradeLogger& log);        // 573 -> 598
void ConvertPartner(const void* oldRec, void* newRec, UpgradeLogger& log);    // 476 -> 526
void ConvertTelephely(const void* oldRec, void* newRec, UpgradeLogger& log);  // 140 -> 140
void ConvertSzlacim(const void* oldRec, void* newRec, UpgradeLogger& log);    // 240 -> 327
void ConvertSzamlafej(const void* oldRec, void* newRec, UpgradeLogger& log);  // 294 -> 360
void ConvertSzlaceg(const void* oldRec, void* newRec, UpgradeLogger& log);    // 183 -> 254
void ConvertSzamlacim(const void* oldRec, void* newRec, UpgradeLogger& log);  // 218 -> 223

class RDMDb;

// Every record of `type` deleted. 0, or the engine status (logged under `what`, the record's
// name, or under its number when `what` is null).
int DeleteRecs(RDMDb* db, int type, UpgradeLogger& log, const char* what);
// Every record of `oldType` stored again as a new record of `newType` (`size` bytes), through
// `convert` or as the same bytes. 0, or the engine status (logged).
int CopyRecs(RDMDb* db, int oldType, int newType, int size, RecordConverter convert, UpgradeLogger& log,
             const char* what);

// The delete and copy work of the conversion over company 1's invoice, partner and system
// databases (not owned). It takes no locks: the caller holds them inside its transaction.
class DbUpgrade {
public:
    DbUpgrade(RDMDb* szamla, RDMDb* partner, RDMDb* system, UpgradeLogger& log)
        : szamla_(szamla), partner_(partner), system_(system), log_(log) {}
    virtual ~DbUpgrade() = default;

    int DeletePartner();
    int CopyPartner();
    int DeleteSzamlaall();
    int DeleteSzamla();
    int CopySzamlaall();
    int CopySzamla();

    // The three steps. A step whose old main records are all absent changes nothing (so a
    // current database is never emptied) and counts in `skipped()`.
    int UpgradePartner();
    int UpgradeSzamla();
    int UpgradeCeg();
    int skipped() const { return skipped_; }

private:
    int fail(int status, const char* entry);
    int deleteMembers(RDMDb* db, int set);
    int copyMembers(RDMDb* db, int oldSet, int newType, int size, RecordConverter convert, int newSet);
    bool hasRecords(RDMDb* db, int type);

    RDMDb* szamla_;
    RDMDb* partner_;
    RDMDb* system_;
    UpgradeLogger& log_;
    int skipped_ = 0;
};
