/*
 * Pins down the packed layouts and numbers of twelve record types, most of them small code tables
 * looked up by a unique key. Ten of them open with the same six 32-bit columns, and several
 * records keep unrelated values in those columns, so a column name alone does not tell what is
 * stored there. Two further types form an owner and member pair joined by a set. Constants give
 * the record, field, key and set numbers. The layout tables describe the structs under their
 * stored names, and the database object collects them. Record, key and set numbers are repeated as
 * literals in those tables and must be kept equal to the constants.
 */
#pragma once
// Stored records of the parameter database "param":
// packed layouts, record types, field and key numbers and set types. The schema file
// data/cat/dbd/param.dbd describes the same layouts; a test checks the two against each other.

#include <cstddef>
#include <cstdint>

#include "tervix/db/records/layout.h"

#pragma pack(push, 1)

// 10000: Exchange rates of a currency from a day.
// Keys: 10 {mnbkod, ervenyes} (unique).
struct arfolyam_rec {
    // These six int32_t columns take the first 24 bytes, at offsets 0 to 20, in this record and in
    // nine others below. The notes beside them say where a column carries some other value; such a
    // column must not be overwritten as if it held what its name says.
    int32_t rogzitette;
    int32_t rogzitesdatum;
    // With three decimals kept as an integer, a middle rate of 395.25 is stored as 395250. The
    // largest rate that fits in 32 bits is 2147483.647.
    int32_t rogzitesido;  // carries kozep (middle rate) x 1000
    int32_t modositotta;
    int32_t modositasdatum;
    int32_t modositasido;
    // The odd length of 5 bytes takes the record from 24 to 29, so no later member lies on its
    // natural alignment.
    char mnbkod[5];
    // Second part of the unique key: a currency can have many rows, but only one for a given day.
    // At offset 29 the member is unaligned, so read or write it through the struct and do not hand
    // out a plain int32_t pointer to it.
    int32_t ervenyes;
    double vetel;
    double eladas;
};

// 10001: Rating grade of partners.
// Keys: 1006 osztalyzat (unique).
struct minosites_rec {
    // No carried values are noted for the six columns of this record, unlike in arfolyam_rec.
    int32_t rogzitette;
    int32_t rogzitesdatum;
    int32_t rogzitesido;
    int32_t modositotta;
    int32_t modositasdatum;
    int32_t modositasido;
    // The unique key on this member allows one row per grade.
    int32_t osztalyzat;
    char minositesnev[31];
};

// 10002: Collection code.
// Keys: 2007 gyujtokod (duplicates); 2008 gyujtonev (duplicates); 2009 {gyujtotipuskod, gyujtokod}
// (unique); 2010 {gyujtotipuskod, gyujtonev} (duplicates).
struct gyujtokod_rec {
    // The six common columns again, followed by a type and code pair that identifies the row.
    int32_t rogzitette;
    int32_t rogzitesdatum;
    int32_t rogzitesido;
    int32_t modositotta;
    int32_t modositasdatum;
    int32_t modositasido;
    // Part of the unique key 2009 with gyujtokod. The same code may occur under types 1 and 2, but
    // only once within each, so a lookup by gyujtokod alone (key 2007) can match several rows.
    int32_t gyujtotipuskod;
    char gyujtokod[7];
    char gyujtonev[31];
};

// 10004: Payment method.
// Keys: 4006 fizetesimodkod (unique).
struct fizetesimod_rec {
    int32_t rogzitette;
    int32_t rogzitesdatum;
    // Two values share this integer, so changing one must keep the other. A frequent method of
    // type 2 has bits 64 + 2 = 66, and replacing only the type means clearing the low three bits
    // first.
    int32_t rogzitesido;  // carries tipus (bits 0-2) and gyakori (bit 6)
    int32_t modositotta;
    int32_t modositasdatum;
    int32_t modositasido;
    // The unique key uses this code alone, so neither the name nor the type has to differ between
    // methods.
    int32_t fizetesimodkod;
    int32_t fizetesihatarido;
    char fizetesimodnev[21];
};
// The kind of a payment method (0 transfer, 1 cash, 2 card, 3 cash on delivery).
inline constexpr int32_t kFizetesimodKeszpenz = 1;
// Masks out bits 0 to 2, so the gyakori flag in bit 6 does not disturb the result: 65 (64 + 1)
// gives 1, which equals kFizetesimodKeszpenz. Comparing rogzitesido itself with that constant
// would miss such a row. The mask lets through values from 0 to 7, although only 0 to 3 have a
// listed meaning, so a caller's switch needs a default.
inline int32_t FizetesimodTipus(const fizetesimod_rec& r) { return r.rogzitesido & 7; }

// 10005: Price form.
// Keys: 5006 arformakod (unique).
struct arforma_rec {
    int32_t rogzitette;
    // Four one-byte characters fill the whole 32-bit column, which leaves no room for a
    // terminator. Code that unpacks them into a string has to add one.
    int32_t rogzitesdatum;  // carries devizanem, four characters packed
    // A count of decimals, not a scaled amount, so unlike kozep in arfolyam_rec it is used as it
    // stands.
    int32_t rogzitesido;  // carries pontossag (decimals)
    int32_t modositotta;
    // Together with the next column this gives a validity period. Dates written as YYYYMMDD
    // compare correctly as plain integers, for example 20231231 < 20240101, but subtracting them
    // does not give a number of days.
    int32_t modositasdatum;  // carries datumtol (YYYYMMDD)
    int32_t modositasido;  // carries datumig (YYYYMMDD)
    int32_t arformakod;
    char arformanev[31];
};

// 10006: Ledger account.
// Keys: 6006 fkvszamlaszam (unique); 6007 fkvszamlanev (duplicates).
struct fkvszamla_rec {
    // No carried values are noted here; the account itself starts at byte 24.
    int32_t rogzitette;
    int32_t rogzitesdatum;
    int32_t rogzitesido;
    int32_t modositotta;
    int32_t modositasdatum;
    int32_t modositasido;
    // Seven bytes, the same width as fkvszamla in afatipus_rec and fkvszamlaszam in
    // fkvszlaleirasfej_rec. Widening the account number means changing all three structs and their
    // asserts.
    char fkvszamlaszam[7];
    char fkvszamlanev[31];
};

// 10008: VAT type.
// Keys: 8006 afatipuskod (unique).
struct afatipus_rec {
    int32_t rogzitette;
    int32_t rogzitesdatum;
    // Two decimals are kept in the integer: 12.5 is stored as 1250.
    int32_t rogzitesido;  // carries megosztas x 100
    int32_t modositotta;
    // The eight characters run over two adjacent columns, bytes 16 to 23, so both have to be read
    // and written together. They fill the space completely and leave no terminator.
    int32_t modositasdatum;  // with modositasido carries masodfkvszam (eight characters packed)
    int32_t modositasido;
    int32_t afatipuskod;
    char afatipusnev[31];
    // Seven bytes, one less than the packed second account number above, so the two cannot be
    // copied into each other by a common length.
    char fkvszamla[7];
    // A bit mask, to be tested with & and not by equality: 3 means both fizetendo and
    // visszaigenyelheto, and 9 means fizetendo with eusszolgaltatas (1 + 8). Bit 2 has no listed
    // meaning.
    int16_t fajta;  // bit 0 fizetendo, bit 1 visszaigenyelheto, bit 3 eusszolgaltatas
};

// 10011: Integer parameter.
// Keys: 11006 kod (unique).
struct longparam_rec {
    int32_t rogzitette;
    int32_t rogzitesdatum;
    int32_t rogzitesido;
    int32_t modositotta;
    int32_t modositasdatum;
    int32_t modositasido;
    // Unique within this record type only. Parameter codes of longparam_rec, doubleparam_rec and
    // str50param_rec are indexed by separate keys, so the same code may exist in each.
    int32_t kod;
    // Same name and offset (28) as in doubleparam_rec but a different type, so the record type
    // must be known before the value is read.
    int32_t ertek;
};

// 10012: Number parameter.
// Keys: 12006 kod (unique).
struct doubleparam_rec {
    int32_t rogzitette;
    int32_t rogzitesdatum;
    int32_t rogzitesido;
    int32_t modositotta;
    int32_t modositasdatum;
    int32_t modositasido;
    int32_t kod;
    // Lies at offset 28, directly after kod. Without the packing a double would usually move to 32
    // and the record would no longer be 36 bytes.
    double ertek;
};

// 10014: Typed module parameter.
// Keys: 14006 kod (unique).
struct str50param_rec {
    // Several of the common columns carry other data in this record, so general code that fills in
    // all six would damage the parameter.
    int32_t rogzitette;  // carries modul
    // Decides where the value is: for the types named in the next note it is in rogzitesido. Read
    // this column before interpreting the rest.
    int32_t rogzitesdatum;  // carries tipus (value type)
    // A value scaled by 10000 keeps four decimals, so 1.5 becomes 15000, and it cannot exceed
    // 214748.3647 in 32 bits.
    int32_t rogzitesido;  // carries the value of types 3, 5, 6 (x 10000) and 11
    int32_t modositotta;
    int32_t modositasdatum;
    int32_t modositasido;  // carries jog (access right)
    // The unique key holds the code alone, without modul. Two modules therefore cannot use the
    // same code for different parameters.
    int32_t kod;
    char adat[51];
};

// 10015: Head of a ledger-account description.
// Keys: 15000 fkvszamlaszam (unique).
// Owner of set 20001.
struct fkvszlaleirasfej_rec {
    // This record lacks the six common columns, so the account number starts at byte 0. The unique
    // key allows one head per account.
    char fkvszamlaszam[7];
    // Unlike the filler in the dbwtemp records, blank1 and blank2 have field numbers and table
    // entries, so they cannot be dropped or renamed here alone.
    int32_t blank1;
    char blank2[31];
};

// 10016: Text segment of a ledger-account description.
// Member of set 20001.
struct fkvszlaleiras_rec {
    // The record consists of this one block and has neither a key nor an account number of its
    // own. What ties a segment to its account is its place in set 20001 under the head record. The
    // whole 42 bytes may be in use, so do not count on a terminator.
    unsigned char szegmens[42];  // text segment
};

#pragma pack(pop)

// 24 bytes of common columns, then 5 + 4 + 8 + 8 give 49. The offsets 29, 33 and 41 hold only
// under the 1-byte packing; with natural alignment these asserts would fail.
static_assert(sizeof(arfolyam_rec) == 49);
static_assert(offsetof(arfolyam_rec, rogzitette) == 0);
static_assert(offsetof(arfolyam_rec, rogzitesdatum) == 4);
static_assert(offsetof(arfolyam_rec, rogzitesido) == 8);
static_assert(offsetof(arfolyam_rec, modositotta) == 12);
static_assert(offsetof(arfolyam_rec, modositasdatum) == 16);
static_assert(offsetof(arfolyam_rec, modositasido) == 20);
static_assert(offsetof(arfolyam_rec, mnbkod) == 24);
static_assert(offsetof(arfolyam_rec, ervenyes) == 29);
static_assert(offsetof(arfolyam_rec, vetel) == 33);
static_assert(offsetof(arfolyam_rec, eladas) == 41);

// 24 + 4 + 31 = 59. The odd size means that in an array of these records the integers of every
// second element are unaligned too.
static_assert(sizeof(minosites_rec) == 59);
static_assert(offsetof(minosites_rec, rogzitette) == 0);
static_assert(offsetof(minosites_rec, rogzitesdatum) == 4);
static_assert(offsetof(minosites_rec, rogzitesido) == 8);
static_assert(offsetof(minosites_rec, modositotta) == 12);
static_assert(offsetof(minosites_rec, modositasdatum) == 16);
static_assert(offsetof(minosites_rec, modositasido) == 20);
static_assert(offsetof(minosites_rec, osztalyzat) == 24);
static_assert(offsetof(minosites_rec, minositesnev) == 28);

// 24 + 4 + 7 + 31 = 66 bytes.
static_assert(sizeof(gyujtokod_rec) == 66);
static_assert(offsetof(gyujtokod_rec, rogzitette) == 0);
static_assert(offsetof(gyujtokod_rec, rogzitesdatum) == 4);
static_assert(offsetof(gyujtokod_rec, rogzitesido) == 8);
static_assert(offsetof(gyujtokod_rec, modositotta) == 12);
static_assert(offsetof(gyujtokod_rec, modositasdatum) == 16);
static_assert(offsetof(gyujtokod_rec, modositasido) == 20);
static_assert(offsetof(gyujtokod_rec, gyujtotipuskod) == 24);
static_assert(offsetof(gyujtokod_rec, gyujtokod) == 28);
static_assert(offsetof(gyujtokod_rec, gyujtonev) == 35);

// 24 + 4 + 4 + 21 = 53 bytes.
static_assert(sizeof(fizetesimod_rec) == 53);
static_assert(offsetof(fizetesimod_rec, rogzitette) == 0);
static_assert(offsetof(fizetesimod_rec, rogzitesdatum) == 4);
static_assert(offsetof(fizetesimod_rec, rogzitesido) == 8);
static_assert(offsetof(fizetesimod_rec, modositotta) == 12);
static_assert(offsetof(fizetesimod_rec, modositasdatum) == 16);
static_assert(offsetof(fizetesimod_rec, modositasido) == 20);
static_assert(offsetof(fizetesimod_rec, fizetesimodkod) == 24);
static_assert(offsetof(fizetesimod_rec, fizetesihatarido) == 28);
static_assert(offsetof(fizetesimod_rec, fizetesimodnev) == 32);

// The same size as minosites_rec, 59 bytes, and the same member types in the same order, so a
// mix-up of the two would not show in the length.
static_assert(sizeof(arforma_rec) == 59);
static_assert(offsetof(arforma_rec, rogzitette) == 0);
static_assert(offsetof(arforma_rec, rogzitesdatum) == 4);
static_assert(offsetof(arforma_rec, rogzitesido) == 8);
static_assert(offsetof(arforma_rec, modositotta) == 12);
static_assert(offsetof(arforma_rec, modositasdatum) == 16);
static_assert(offsetof(arforma_rec, modositasido) == 20);
static_assert(offsetof(arforma_rec, arformakod) == 24);
static_assert(offsetof(arforma_rec, arformanev) == 28);

// 24 + 7 + 31 = 62. The text members follow the common columns directly, with no integer code
// between them.
static_assert(sizeof(fkvszamla_rec) == 62);
static_assert(offsetof(fkvszamla_rec, rogzitette) == 0);
static_assert(offsetof(fkvszamla_rec, rogzitesdatum) == 4);
static_assert(offsetof(fkvszamla_rec, rogzitesido) == 8);
static_assert(offsetof(fkvszamla_rec, modositotta) == 12);
static_assert(offsetof(fkvszamla_rec, modositasdatum) == 16);
static_assert(offsetof(fkvszamla_rec, modositasido) == 20);
static_assert(offsetof(fkvszamla_rec, fkvszamlaszam) == 24);
static_assert(offsetof(fkvszamla_rec, fkvszamlanev) == 31);

// 24 + 4 + 31 + 7 + 2 = 68. The asserts at 16 and 20 also secure that the two columns holding
// masodfkvszam stay adjacent.
static_assert(sizeof(afatipus_rec) == 68);
static_assert(offsetof(afatipus_rec, rogzitette) == 0);
static_assert(offsetof(afatipus_rec, rogzitesdatum) == 4);
static_assert(offsetof(afatipus_rec, rogzitesido) == 8);
static_assert(offsetof(afatipus_rec, modositotta) == 12);
static_assert(offsetof(afatipus_rec, modositasdatum) == 16);
static_assert(offsetof(afatipus_rec, modositasido) == 20);
static_assert(offsetof(afatipus_rec, afatipuskod) == 24);
static_assert(offsetof(afatipus_rec, afatipusnev) == 28);
static_assert(offsetof(afatipus_rec, fkvszamla) == 59);
static_assert(offsetof(afatipus_rec, fajta) == 66);

// 24 + 4 + 4 = 32 bytes; doubleparam_rec differs only in the wider value at the end.
static_assert(sizeof(longparam_rec) == 32);
static_assert(offsetof(longparam_rec, rogzitette) == 0);
static_assert(offsetof(longparam_rec, rogzitesdatum) == 4);
static_assert(offsetof(longparam_rec, rogzitesido) == 8);
static_assert(offsetof(longparam_rec, modositotta) == 12);
static_assert(offsetof(longparam_rec, modositasdatum) == 16);
static_assert(offsetof(longparam_rec, modositasido) == 20);
static_assert(offsetof(longparam_rec, kod) == 24);
static_assert(offsetof(longparam_rec, ertek) == 28);

// 24 + 4 + 8 = 36 bytes.
static_assert(sizeof(doubleparam_rec) == 36);
static_assert(offsetof(doubleparam_rec, rogzitette) == 0);
static_assert(offsetof(doubleparam_rec, rogzitesdatum) == 4);
static_assert(offsetof(doubleparam_rec, rogzitesido) == 8);
static_assert(offsetof(doubleparam_rec, modositotta) == 12);
static_assert(offsetof(doubleparam_rec, modositasdatum) == 16);
static_assert(offsetof(doubleparam_rec, modositasido) == 20);
static_assert(offsetof(doubleparam_rec, kod) == 24);
static_assert(offsetof(doubleparam_rec, ertek) == 28);

// 24 + 4 + 51 = 79 bytes.
static_assert(sizeof(str50param_rec) == 79);
static_assert(offsetof(str50param_rec, rogzitette) == 0);
static_assert(offsetof(str50param_rec, rogzitesdatum) == 4);
static_assert(offsetof(str50param_rec, rogzitesido) == 8);
static_assert(offsetof(str50param_rec, modositotta) == 12);
static_assert(offsetof(str50param_rec, modositasdatum) == 16);
static_assert(offsetof(str50param_rec, modositasido) == 20);
static_assert(offsetof(str50param_rec, kod) == 24);
static_assert(offsetof(str50param_rec, adat) == 28);

// 7 + 4 + 31 = 42 bytes, with blank1 unaligned at 7.
static_assert(sizeof(fkvszlaleirasfej_rec) == 42);
static_assert(offsetof(fkvszlaleirasfej_rec, fkvszamlaszam) == 0);
static_assert(offsetof(fkvszlaleirasfej_rec, blank1) == 7);
static_assert(offsetof(fkvszlaleirasfej_rec, blank2) == 11);

// Also 42 bytes, so the length cannot tell a head from a segment; the record type has to.
static_assert(sizeof(fkvszlaleiras_rec) == 42);
static_assert(offsetof(fkvszlaleiras_rec, szegmens) == 0);

namespace dbrec::param {

// Record types.
constexpr int ARFOLYAM = 10000;
// The types are not consecutive: 10003, 10007, 10009, 10010 and 10013 have no struct here. Do not
// loop over the range or use type - 10000 as an index into the records table.
constexpr int MINOSITES = 10001;
constexpr int GYUJTOKOD = 10002;
constexpr int FIZETESIMOD = 10004;
constexpr int ARFORMA = 10005;
constexpr int FKVSZAMLA = 10006;
constexpr int AFATIPUS = 10008;
constexpr int LONGPARAM = 10011;
constexpr int DOUBLEPARAM = 10012;
constexpr int STR50PARAM = 10014;
constexpr int FKVSZLALEIRASFEJ = 10015;
constexpr int FKVSZLALEIRAS = 10016;

// Field numbers of arfolyam_rec.
constexpr int F_ARFOLYAM_ROGZITETTE = 0;
// A field number is (type - 10000) * 1000 plus the position of the member, counted from 0. For
// arfolyam_rec the base is 0; fajta, the tenth member of type 10008, gets 8009.
constexpr int F_ARFOLYAM_ROGZITESDATUM = 1;
constexpr int F_ARFOLYAM_ROGZITESIDO = 2;
constexpr int F_ARFOLYAM_MODOSITOTTA = 3;
constexpr int F_ARFOLYAM_MODOSITASDATUM = 4;
constexpr int F_ARFOLYAM_MODOSITASIDO = 5;
constexpr int F_ARFOLYAM_MNBKOD = 6;
constexpr int F_ARFOLYAM_ERVENYES = 7;
constexpr int F_ARFOLYAM_VETEL = 8;
constexpr int F_ARFOLYAM_ELADAS = 9;
// Keys of arfolyam_rec.
constexpr int K_ARFOLYAM_AZON = 10;

// Field numbers of minosites_rec.
constexpr int F_MINOSITES_ROGZITETTE = 1000;
constexpr int F_MINOSITES_ROGZITESDATUM = 1001;
constexpr int F_MINOSITES_ROGZITESIDO = 1002;
constexpr int F_MINOSITES_MODOSITOTTA = 1003;
constexpr int F_MINOSITES_MODOSITASDATUM = 1004;
constexpr int F_MINOSITES_MODOSITASIDO = 1005;
// The key on this single field has the same number, 1006. Keys over several fields get a number of
// their own after the last field, like 10 for arfolyam_rec.
constexpr int F_MINOSITES_OSZTALYZAT = 1006;
constexpr int F_MINOSITES_MINOSITESNEV = 1007;
// Keys of minosites_rec.
constexpr int K_MINOSITES_OSZTALYZAT = 1006;

// Field numbers of gyujtokod_rec.
constexpr int F_GYUJTOKOD_ROGZITETTE = 2000;
constexpr int F_GYUJTOKOD_ROGZITESDATUM = 2001;
constexpr int F_GYUJTOKOD_ROGZITESIDO = 2002;
constexpr int F_GYUJTOKOD_MODOSITOTTA = 2003;
constexpr int F_GYUJTOKOD_MODOSITASDATUM = 2004;
constexpr int F_GYUJTOKOD_MODOSITASIDO = 2005;
constexpr int F_GYUJTOKOD_GYUJTOTIPUSKOD = 2006;
constexpr int F_GYUJTOKOD_GYUJTOKOD = 2007;
constexpr int F_GYUJTOKOD_GYUJTONEV = 2008;
// Keys of gyujtokod_rec.
constexpr int K_GYUJTOKOD_GYUJTOKOD = 2007;
constexpr int K_GYUJTOKOD_GYUJTONEV = 2008;
// The two composite keys continue after the last field, 2008. Both start with gyujtotipuskod,
// which suits listing the codes of one type, while 2007 and 2008 search across all types.
constexpr int K_TIPUSOSGYUJTOKOD = 2009;
constexpr int K_TIPUSOSGYUJTONEV = 2010;

// Field numbers of fizetesimod_rec.
constexpr int F_FIZETESIMOD_ROGZITETTE = 4000;
constexpr int F_FIZETESIMOD_ROGZITESDATUM = 4001;
constexpr int F_FIZETESIMOD_ROGZITESIDO = 4002;
constexpr int F_FIZETESIMOD_MODOSITOTTA = 4003;
constexpr int F_FIZETESIMOD_MODOSITASDATUM = 4004;
constexpr int F_FIZETESIMOD_MODOSITASIDO = 4005;
constexpr int F_FIZETESIMOD_FIZETESIMODKOD = 4006;
constexpr int F_FIZETESIMOD_FIZETESIHATARIDO = 4007;
constexpr int F_FIZETESIMOD_FIZETESIMODNEV = 4008;
// Keys of fizetesimod_rec.
constexpr int K_FIZETESIMOD_FIZETESIMODKOD = 4006;

// Field numbers of arforma_rec.
constexpr int F_ARFORMA_ROGZITETTE = 5000;
// The field constants follow the stored column names. To reach devizanem, use this number and
// unpack the characters.
constexpr int F_ARFORMA_ROGZITESDATUM = 5001;
constexpr int F_ARFORMA_ROGZITESIDO = 5002;
constexpr int F_ARFORMA_MODOSITOTTA = 5003;
constexpr int F_ARFORMA_MODOSITASDATUM = 5004;
constexpr int F_ARFORMA_MODOSITASIDO = 5005;
constexpr int F_ARFORMA_ARFORMAKOD = 5006;
constexpr int F_ARFORMA_ARFORMANEV = 5007;
// Keys of arforma_rec.
constexpr int K_ARFORMA_ARFORMAKOD = 5006;

// Field numbers of fkvszamla_rec.
constexpr int F_FKVSZAMLA_ROGZITETTE = 6000;
constexpr int F_FKVSZAMLA_ROGZITESDATUM = 6001;
constexpr int F_FKVSZAMLA_ROGZITESIDO = 6002;
constexpr int F_FKVSZAMLA_MODOSITOTTA = 6003;
constexpr int F_FKVSZAMLA_MODOSITASDATUM = 6004;
constexpr int F_FKVSZAMLA_MODOSITASIDO = 6005;
constexpr int F_FKVSZAMLA_FKVSZAMLASZAM = 6006;
constexpr int F_FKVSZAMLA_FKVSZAMLANEV = 6007;
// Keys of fkvszamla_rec.
constexpr int K_FKVSZAMLA_FKVSZAMLASZAM = 6006;
constexpr int K_FKVSZAMLA_FKVSZAMLANEV = 6007;

// Field numbers of afatipus_rec.
constexpr int F_AFATIPUS_ROGZITETTE = 8000;
// The second account number needs this field and the next one, 8005; updating only one leaves half
// of the old value.
constexpr int F_AFATIPUS_ROGZITESDATUM = 8001;
constexpr int F_AFATIPUS_ROGZITESIDO = 8002;
constexpr int F_AFATIPUS_MODOSITOTTA = 8003;
constexpr int F_AFATIPUS_MODOSITASDATUM = 8004;
constexpr int F_AFATIPUS_MODOSITASIDO = 8005;
constexpr int F_AFATIPUS_AFATIPUSKOD = 8006;
constexpr int F_AFATIPUS_AFATIPUSNEV = 8007;
constexpr int F_AFATIPUS_FKVSZAMLA = 8008;
constexpr int F_AFATIPUS_FAJTA = 8009;
// Keys of afatipus_rec.
constexpr int K_AFATIPUS_AFATIPUSKOD = 8006;

// Field numbers of longparam_rec.
constexpr int F_LONGPARAM_ROGZITETTE = 11000;
constexpr int F_LONGPARAM_ROGZITESDATUM = 11001;
constexpr int F_LONGPARAM_ROGZITESIDO = 11002;
constexpr int F_LONGPARAM_MODOSITOTTA = 11003;
constexpr int F_LONGPARAM_MODOSITASDATUM = 11004;
constexpr int F_LONGPARAM_MODOSITASIDO = 11005;
constexpr int F_LONGPARAM_KOD = 11006;
constexpr int F_LONGPARAM_ERTEK = 11007;
// Keys of longparam_rec.
constexpr int K_LONGPARAM_KOD = 11006;

// Field numbers of doubleparam_rec.
constexpr int F_DOUBLEPARAM_ROGZITETTE = 12000;
constexpr int F_DOUBLEPARAM_ROGZITESDATUM = 12001;
constexpr int F_DOUBLEPARAM_ROGZITESIDO = 12002;
constexpr int F_DOUBLEPARAM_MODOSITOTTA = 12003;
constexpr int F_DOUBLEPARAM_MODOSITASDATUM = 12004;
constexpr int F_DOUBLEPARAM_MODOSITASIDO = 12005;
constexpr int F_DOUBLEPARAM_KOD = 12006;
constexpr int F_DOUBLEPARAM_ERTEK = 12007;
// Keys of doubleparam_rec.
constexpr int K_DOUBLEPARAM_KOD = 12006;

// Field numbers of str50param_rec.
constexpr int F_STR50PARAM_ROGZITETTE = 14000;
// Number of the column that carries tipus. A change of a parameter's type and of its value touches
// different fields, 14001 and, depending on the type, 14002.
constexpr int F_STR50PARAM_ROGZITESDATUM = 14001;
constexpr int F_STR50PARAM_ROGZITESIDO = 14002;
constexpr int F_STR50PARAM_MODOSITOTTA = 14003;
constexpr int F_STR50PARAM_MODOSITASDATUM = 14004;
constexpr int F_STR50PARAM_MODOSITASIDO = 14005;
constexpr int F_STR50PARAM_KOD = 14006;
constexpr int F_STR50PARAM_ADAT = 14007;
// Keys of str50param_rec.
constexpr int K_STR50PARAM_KOD = 14006;

// Field numbers of fkvszlaleirasfej_rec.
constexpr int F_FKVSZLALEIRASFEJ_FKVSZAMLASZAM = 15000;
// The blank members are numbered like ordinary fields, as they are also listed in the field table.
constexpr int F_FKVSZLALEIRASFEJ_BLANK1 = 15001;
constexpr int F_FKVSZLALEIRASFEJ_BLANK2 = 15002;
// Keys of fkvszlaleirasfej_rec.
constexpr int K_FKVSZLALEIRASFEJ_FKVSZAMLASZAM = 15000;

// Field numbers of fkvszlaleiras_rec.
constexpr int F_FKVSZLALEIRAS_SZEGMENS = 16000;

// Set types.
constexpr int S_FKVSZLALEIRASFEJLEIRAS = 20001;

}  // namespace dbrec::param

namespace dbrec::param::layout {

// Entries follow the member order of the struct. A new member needs a line here as well as a field
// constant and an assert, since the table is not generated from the struct.
inline constexpr FieldLayout arfolyam_rec_fields[] = {
    TERVIX_DBREC_FIELD(arfolyam_rec, rogzitette),
    TERVIX_DBREC_FIELD(arfolyam_rec, rogzitesdatum),
    TERVIX_DBREC_FIELD(arfolyam_rec, rogzitesido),
    TERVIX_DBREC_FIELD(arfolyam_rec, modositotta),
    TERVIX_DBREC_FIELD(arfolyam_rec, modositasdatum),
    TERVIX_DBREC_FIELD(arfolyam_rec, modositasido),
    TERVIX_DBREC_FIELD(arfolyam_rec, mnbkod),
    TERVIX_DBREC_FIELD(arfolyam_rec, ervenyes),
    TERVIX_DBREC_FIELD(arfolyam_rec, vetel),
    TERVIX_DBREC_FIELD(arfolyam_rec, eladas),
};
inline constexpr FieldLayout minosites_rec_fields[] = {
    TERVIX_DBREC_FIELD(minosites_rec, rogzitette),
    TERVIX_DBREC_FIELD(minosites_rec, rogzitesdatum),
    TERVIX_DBREC_FIELD(minosites_rec, rogzitesido),
    TERVIX_DBREC_FIELD(minosites_rec, modositotta),
    TERVIX_DBREC_FIELD(minosites_rec, modositasdatum),
    TERVIX_DBREC_FIELD(minosites_rec, modositasido),
    TERVIX_DBREC_FIELD(minosites_rec, osztalyzat),
    TERVIX_DBREC_FIELD(minosites_rec, minositesnev),
};
inline constexpr FieldLayout gyujtokod_rec_fields[] = {
    TERVIX_DBREC_FIELD(gyujtokod_rec, rogzitette),
    TERVIX_DBREC_FIELD(gyujtokod_rec, rogzitesdatum),
    TERVIX_DBREC_FIELD(gyujtokod_rec, rogzitesido),
    TERVIX_DBREC_FIELD(gyujtokod_rec, modositotta),
    TERVIX_DBREC_FIELD(gyujtokod_rec, modositasdatum),
    TERVIX_DBREC_FIELD(gyujtokod_rec, modositasido),
    TERVIX_DBREC_FIELD(gyujtokod_rec, gyujtotipuskod),
    TERVIX_DBREC_FIELD(gyujtokod_rec, gyujtokod),
    TERVIX_DBREC_FIELD(gyujtokod_rec, gyujtonev),
};
inline constexpr FieldLayout fizetesimod_rec_fields[] = {
    TERVIX_DBREC_FIELD(fizetesimod_rec, rogzitette),
    TERVIX_DBREC_FIELD(fizetesimod_rec, rogzitesdatum),
    TERVIX_DBREC_FIELD(fizetesimod_rec, rogzitesido),
    TERVIX_DBREC_FIELD(fizetesimod_rec, modositotta),
    TERVIX_DBREC_FIELD(fizetesimod_rec, modositasdatum),
    TERVIX_DBREC_FIELD(fizetesimod_rec, modositasido),
    TERVIX_DBREC_FIELD(fizetesimod_rec, fizetesimodkod),
    TERVIX_DBREC_FIELD(fizetesimod_rec, fizetesihatarido),
    TERVIX_DBREC_FIELD(fizetesimod_rec, fizetesimodnev),
};
// Offsets and sizes come from the struct, but the names are the stored ones: devizanem, pontossag,
// datumtol and datumig do not appear.
inline constexpr FieldLayout arforma_rec_fields[] = {
    TERVIX_DBREC_FIELD(arforma_rec, rogzitette),
    TERVIX_DBREC_FIELD(arforma_rec, rogzitesdatum),
    TERVIX_DBREC_FIELD(arforma_rec, rogzitesido),
    TERVIX_DBREC_FIELD(arforma_rec, modositotta),
    TERVIX_DBREC_FIELD(arforma_rec, modositasdatum),
    TERVIX_DBREC_FIELD(arforma_rec, modositasido),
    TERVIX_DBREC_FIELD(arforma_rec, arformakod),
    TERVIX_DBREC_FIELD(arforma_rec, arformanev),
};
inline constexpr FieldLayout fkvszamla_rec_fields[] = {
    TERVIX_DBREC_FIELD(fkvszamla_rec, rogzitette),
    TERVIX_DBREC_FIELD(fkvszamla_rec, rogzitesdatum),
    TERVIX_DBREC_FIELD(fkvszamla_rec, rogzitesido),
    TERVIX_DBREC_FIELD(fkvszamla_rec, modositotta),
    TERVIX_DBREC_FIELD(fkvszamla_rec, modositasdatum),
    TERVIX_DBREC_FIELD(fkvszamla_rec, modositasido),
    TERVIX_DBREC_FIELD(fkvszamla_rec, fkvszamlaszam),
    TERVIX_DBREC_FIELD(fkvszamla_rec, fkvszamlanev),
};
// masodfkvszam is visible here only as two separate 4-byte fields.
inline constexpr FieldLayout afatipus_rec_fields[] = {
    TERVIX_DBREC_FIELD(afatipus_rec, rogzitette),
    TERVIX_DBREC_FIELD(afatipus_rec, rogzitesdatum),
    TERVIX_DBREC_FIELD(afatipus_rec, rogzitesido),
    TERVIX_DBREC_FIELD(afatipus_rec, modositotta),
    TERVIX_DBREC_FIELD(afatipus_rec, modositasdatum),
    TERVIX_DBREC_FIELD(afatipus_rec, modositasido),
    TERVIX_DBREC_FIELD(afatipus_rec, afatipuskod),
    TERVIX_DBREC_FIELD(afatipus_rec, afatipusnev),
    TERVIX_DBREC_FIELD(afatipus_rec, fkvszamla),
    TERVIX_DBREC_FIELD(afatipus_rec, fajta),
};
inline constexpr FieldLayout longparam_rec_fields[] = {
    TERVIX_DBREC_FIELD(longparam_rec, rogzitette),
    TERVIX_DBREC_FIELD(longparam_rec, rogzitesdatum),
    TERVIX_DBREC_FIELD(longparam_rec, rogzitesido),
    TERVIX_DBREC_FIELD(longparam_rec, modositotta),
    TERVIX_DBREC_FIELD(longparam_rec, modositasdatum),
    TERVIX_DBREC_FIELD(longparam_rec, modositasido),
    TERVIX_DBREC_FIELD(longparam_rec, kod),
    TERVIX_DBREC_FIELD(longparam_rec, ertek),
};
inline constexpr FieldLayout doubleparam_rec_fields[] = {
    TERVIX_DBREC_FIELD(doubleparam_rec, rogzitette),
    TERVIX_DBREC_FIELD(doubleparam_rec, rogzitesdatum),
    TERVIX_DBREC_FIELD(doubleparam_rec, rogzitesido),
    TERVIX_DBREC_FIELD(doubleparam_rec, modositotta),
    TERVIX_DBREC_FIELD(doubleparam_rec, modositasdatum),
    TERVIX_DBREC_FIELD(doubleparam_rec, modositasido),
    TERVIX_DBREC_FIELD(doubleparam_rec, kod),
    TERVIX_DBREC_FIELD(doubleparam_rec, ertek),
};
// Describes the columns alone; the dependence of the value on tipus is not recorded in the table.
inline constexpr FieldLayout str50param_rec_fields[] = {
    TERVIX_DBREC_FIELD(str50param_rec, rogzitette),
    TERVIX_DBREC_FIELD(str50param_rec, rogzitesdatum),
    TERVIX_DBREC_FIELD(str50param_rec, rogzitesido),
    TERVIX_DBREC_FIELD(str50param_rec, modositotta),
    TERVIX_DBREC_FIELD(str50param_rec, modositasdatum),
    TERVIX_DBREC_FIELD(str50param_rec, modositasido),
    TERVIX_DBREC_FIELD(str50param_rec, kod),
    TERVIX_DBREC_FIELD(str50param_rec, adat),
};
// Every byte of the head is covered: 7 + 4 + 31 = 42, blanks included.
inline constexpr FieldLayout fkvszlaleirasfej_rec_fields[] = {
    TERVIX_DBREC_FIELD(fkvszlaleirasfej_rec, fkvszamlaszam),
    TERVIX_DBREC_FIELD(fkvszlaleirasfej_rec, blank1),
    TERVIX_DBREC_FIELD(fkvszlaleirasfej_rec, blank2),
};
// A table with a single entry is still needed, because TERVIX_DBREC_RECORD refers to
// fkvszlaleiras_rec_fields by name.
inline constexpr FieldLayout fkvszlaleiras_rec_fields[] = {
    TERVIX_DBREC_FIELD(fkvszlaleiras_rec, szegmens),
};

// Each entry pairs a struct with its type literal and the field table found by name, so the tables
// above must be declared first. To find a record, search by recordType, because the gaps in the
// numbering make the position differ from the type.
inline constexpr RecordLayout records[] = {
    TERVIX_DBREC_RECORD(arfolyam_rec, 10000),
    TERVIX_DBREC_RECORD(minosites_rec, 10001),
    TERVIX_DBREC_RECORD(gyujtokod_rec, 10002),
    TERVIX_DBREC_RECORD(fizetesimod_rec, 10004),
    TERVIX_DBREC_RECORD(arforma_rec, 10005),
    TERVIX_DBREC_RECORD(fkvszamla_rec, 10006),
    TERVIX_DBREC_RECORD(afatipus_rec, 10008),
    TERVIX_DBREC_RECORD(longparam_rec, 10011),
    TERVIX_DBREC_RECORD(doubleparam_rec, 10012),
    TERVIX_DBREC_RECORD(str50param_rec, 10014),
    TERVIX_DBREC_RECORD(fkvszlaleirasfej_rec, 10015),
    TERVIX_DBREC_RECORD(fkvszlaleiras_rec, 10016),
};

// Single-field keys repeat the number of their field, so a number such as 4006 is ambiguous by
// itself between field and key. No entry exists for fkvszlaleiras_rec, which has no key.
inline constexpr NumberedName keys[] = {
    {"K_ARFOLYAM_AZON", 10},
    {"K_MINOSITES_OSZTALYZAT", 1006},
    {"K_GYUJTOKOD_GYUJTOKOD", 2007},
    {"K_GYUJTOKOD_GYUJTONEV", 2008},
    {"K_TIPUSOSGYUJTOKOD", 2009},
    {"K_TIPUSOSGYUJTONEV", 2010},
    {"K_FIZETESIMOD_FIZETESIMODKOD", 4006},
    {"K_ARFORMA_ARFORMAKOD", 5006},
    {"K_FKVSZAMLA_FKVSZAMLASZAM", 6006},
    {"K_FKVSZAMLA_FKVSZAMLANEV", 6007},
    {"K_AFATIPUS_AFATIPUSKOD", 8006},
    {"K_LONGPARAM_KOD", 11006},
    {"K_DOUBLEPARAM_KOD", 12006},
    {"K_STR50PARAM_KOD", 14006},
    {"K_FKVSZLALEIRASFEJ_FKVSZAMLASZAM", 15000},
};

// Gives the name and number only. That the head record owns the set and the segments are its
// members is not stated in this table.
inline constexpr NumberedName sets[] = {
    {"S_FKVSZLALEIRASFEJLEIRAS", 20001},
};

}  // namespace dbrec::param::layout

namespace dbrec::param {
// All three Spans are filled here, since this database has a set. They refer to the static arrays
// above and copy nothing.
inline constexpr DatabaseLayout database{
    "param", layout::records, layout::keys, layout::sets};
}  // namespace dbrec::param
