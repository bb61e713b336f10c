/*
 * Fixes the byte layout and the numbering of the records in the "biltosys" database, and publishes
 * both as compile-time tables. The packed structs sit in the global namespace, so their names must
 * stay unique across the program; each is pinned by size and offset checks that stop the build
 * when a member moves. Record types, fields and keys then get numbers, and the field arrays feed
 * one record table that, with the key table, ends in the database constant. A changed member
 * therefore has to be carried through struct, checks, numbers, tables and schema file together.
 */
#pragma once
// Stored records of the system database "biltosys":
// packed layouts, record types, field and key numbers and set types. The schema file
// data/cat/dbd/biltosys.dbd describes the same layouts; a test checks the two against each other.

#include <cstddef>
#include <cstdint>

#include "tervix/db/records/layout.h"

#pragma pack(push, 1)

// 10000: Collection-code type.
// Keys: 6 gyujtotipuskod (unique).
struct gyujtotipus_rec {
    // The six int32_t members from here to modositasido form a 24-byte block that opens nine of
    // the twelve records. In those nine the first member of the record's own stands at offset 24
    // and has the seventh field number. vevo_rec, kapcsadatbazis_rec and jelszohash_rec do without
    // the block, so code that treats records generically cannot assume it is there.
    int32_t rogzitette;
    int32_t rogzitesdatum;
    int32_t rogzitesido;
    int32_t modositotta;
    int32_t modositasdatum;
    int32_t modositasido;
    int32_t gyujtotipuskod;
    // The record ends on an odd byte: 24 + 4 + 31 = 59. Without the pack(1) above, the compiler
    // would pad it to 60 to keep its integers aligned, and the stored length would no longer
    // match.
    char gyujtotipusnev[31];
};

// 10001: Currency.
// Keys: 1006 mnbkod (unique).
struct deviza_rec {
    int32_t rogzitette;
    int32_t rogzitesdatum;
    // Same offset, 8, as in the other records that open with the common block, but with a meaning
    // of its own here. Code that fills the block generically would overwrite the fontossag value,
    // so this member needs separate handling on both reading and writing.
    int32_t rogzitesido;  // carries fontossag (0 to 100)
    int32_t modositotta;
    int32_t modositasdatum;
    int32_t modositasido;
    // The unique key is this text itself; the currency has no numeric code. Two rows with the same
    // mnbkod cannot both be stored.
    char mnbkod[5];
    char devizanev[31];
    // Lands on offset 60, because the two texts before it take 5 + 31 = 36 bytes after the 24-byte
    // block. Changing the length of either text moves this member and breaks the stored format.
    int32_t valtasiegyseg;
};

// 10003: VAT rates valid from a date.
// Keys: 3006 ervenyes (unique).
struct afatorzs_rec {
    int32_t rogzitette;
    int32_t rogzitesdatum;
    int32_t rogzitesido;
    int32_t modositotta;
    int32_t modositasdatum;
    int32_t modositasido;
    // Start of validity and unique key in one, so there is at most one set of rates for a given
    // start. The record stores no end; a change of a single rate still needs a new row holding all
    // three.
    int32_t ervenyes;
    // Starts at offset 28, which is not a multiple of 8. Where doubles are aligned to 8 bytes,
    // natural alignment would move it to 32 and grow the record from 52 to 56 bytes. Copy the
    // value out rather than keeping a double pointer into the record.
    double afa1;
    double afa2;
    double afa3;
};

// 10005: Catalogue entry of a module database.
// Keys: 5008 cegkod (duplicates); 5013 {modulkod, adatbaziskod} (unique).
struct adatbazis_rec {
    int32_t rogzitette;
    int32_t rogzitesdatum;
    // Four characters fill all four bytes of the integer, which leaves no room for a terminator.
    // Code that unpacks them into a C string must add its own zero, and code that stores an
    // ordinary time here destroys the idoszak.
    int32_t rogzitesido;  // carries idoszak, four characters packed
    int32_t modositotta;
    int32_t modositasdatum;
    int32_t modositasido;
    // Together with adatbaziskod this identifies the catalogue entry through the unique key 5013.
    // Neither number is unique by itself, so a lookup needs both. jogosultsag_rec and
    // kapcsadatbazis_rec hold the same pair of members.
    int32_t modulkod;
    int32_t adatbaziskod;
    // Key 5008 allows duplicates because one company can own several module databases. A search by
    // company has to go on past the first hit to see the rest.
    int32_t cegkod;
    int32_t defaultjogkod;
    int32_t workstatus;
    char adatbazisnev[31];
    // Holds 79 bytes including any terminator. A longer path has to be refused or cut before it is
    // copied in, since this is the last member and an overrun would leave the record.
    char eleresiut[79];
};

// 10006: User.
// Keys: 6006 felhasznalokod (unique); 6007 rovidnev (unique).
struct felhasznalo_rec {
    int32_t rogzitette;
    int32_t rogzitesdatum;
    int32_t rogzitesido;
    int32_t modositotta;
    int32_t modositasdatum;
    // Test the flag with a mask, not by comparing the whole value: 5 & 1 gives 1 and 4 & 1 gives
    // 0, though both values are non-zero. When changing it, leave the other bits as they were.
    int32_t modositasido;  // bit 0: default login
    // Number by which jogosultsag_rec and jelszohash_rec refer to a user. Those records hold a
    // plain copy of it, so changing it here alone would cut the user off from both rights and
    // credential.
    int32_t felhasznalokod;
    // Second unique key of the record, so a user can be found by short name as well as by number,
    // and two users cannot share a short name.
    char rovidnev[9];
    char felhasznalonev[51];
    unsigned char jelszo[9];  // password, bytes 0-7 xor the short name
    // The three texts before it take 9 + 51 + 9 = 69 bytes, which puts this integer at the odd
    // offset 28 + 69 = 97. Read and assign it through the struct; an int32_t pointer to it would
    // be misaligned.
    int32_t defaultjogkod;
    int16_t aktiv;
};

// 10008: Right of a user on a module database.
// Keys: 8010 {modulkod, adatbaziskod, felhasznalokod} (unique); 8011 {felhasznalokod, modulkod,
// adatbaziskod} (unique).
struct jogosultsag_rec {
    int32_t rogzitette;
    int32_t rogzitesdatum;
    int32_t rogzitesido;
    int32_t modositotta;
    int32_t modositasdatum;
    int32_t modositasido;
    // The three codes that follow are the whole identity of the row, and both keys are built from
    // them in different orders. Key 8010 leads with the database, which suits listing the users of
    // one database; key 8011 leads with the user, which suits listing the databases of one user.
    int32_t modulkod;
    int32_t adatbaziskod;
    int32_t felhasznalokod;
    // Not part of either key. Since the three codes are unique together, a user has at most one
    // jogkod on a given database, and changing a right means updating the row, not adding a second
    // one.
    int32_t jogkod;
};

// 10009: The installation's registered user: its number and name (one record; the rest of
// the record is kept zero).
struct vevo_rec {
    // There is no 24-byte block here, so the record's own data begins at offset 0. No key is
    // declared either, which fits a record type that holds one row.
    int32_t vevokod;
    char vevonev[51];
    // Pads the record to its stored length: 4 + 51 + 109 = 164. The number in the name is its
    // offset. It has no field number and no entry in the field table, so a writer should clear the
    // whole struct before filling in the two real members.
    unsigned char toltelek55[109];
};

// 10012: Linked module databases.
struct kapcsadatbazis_rec {
    // The row joins two {modulkod, adatbaziskod} pairs, this one and the kapcs pair after it.
    // Either pair can be looked up in adatbazis_rec through key 5013. The link record itself
    // declares no key, so finding links means going through the rows.
    int32_t modulkod;
    int32_t adatbaziskod;
    int32_t kapcsmodulkod;
    int32_t kapcsadatbaziskod;
    // Unlike the toltelek members of other records, this one has a field number, 12004, and an
    // entry in the field table, so it counts as a regular field.
    int32_t tartalek;
};

// 10015: Company of the previous program version, read by the converter.
struct ceg1_rec {
    // The first 189 bytes, up to the end of varos, are laid out exactly as in ceg_rec. After that
    // the two differ in both members and order, so conversion has to go member by member; a block
    // copy would be right for the common start only.
    int32_t rogzitette;
    int32_t rogzitesdatum;
    int32_t rogzitesido;
    int32_t modositotta;
    int32_t modositasdatum;
    int32_t modositasido;
    int32_t cegkod;
    int32_t bankkod;
    char tbszam[16];
    char adoszam[16];
    char bankszamla[31];
    char csekkszamla[31];
    char cegnev[31];
    char iranyitoszam[11];
    char varos[21];
    // Fills bytes 189 to 198, so that utcacim starts at 199. It takes up a position in the field
    // numbering but gets no constant, which is why 15015 is absent below.
    unsigned char toltelek189[10];
    // The street address is a single text here, while ceg_rec spreads it over separate members
    // from utca to ajto.
    char utcacim[31];
    char euadoszam[31];
    char csopadoszam[31];
    char hosszunev[61];
    char orszag[26];
    // Fills bytes 379 to 383 between orszag and orszagkod. Its position, 15021, is likewise left
    // out of the field numbers.
    unsigned char toltelek379[5];
    char orszagkod[3];
    char jovedekiszam[31];
    char mukodesieng[31];
    char mukodesinyilv[31];
    char tiltakozom1[31];
    char tiltakozom2[31];
    char tiltakozom3[31];
};

// 10016: Bank.
// Keys: 16006 bankkod (unique).
struct bank_rec {
    int32_t rogzitette;
    int32_t rogzitesdatum;
    int32_t rogzitesido;
    int32_t modositotta;
    int32_t modositasdatum;
    int32_t modositasido;
    // Unique key 16006, and the value that the bankkod member of the company records can be
    // matched with. The link is by value only; nothing in this layout enforces that the bank
    // exists.
    int32_t bankkod;
    char banknev[51];
    char rovidnev[21];
    char varos[31];
    char iranyitoszam[11];
    char utcahazszam[31];
    char orszag[31];
    char orszagkod[3];
    // A SWIFT code has 8 or 11 characters, so the longest one fits with a terminating zero.
    char swift[12];
};

// 10017: Company.
// Keys: 17006 cegkod (unique).
struct ceg_rec {
    int32_t rogzitette;
    int32_t rogzitesdatum;
    int32_t rogzitesido;
    int32_t modositotta;
    int32_t modositasdatum;
    int32_t modositasido;
    // Unique key 17006. The cegkod of adatbazis_rec refers to a company by this number, and
    // several catalogue entries may carry the same one.
    int32_t cegkod;
    int32_t bankkod;
    char tbszam[16];
    char adoszam[16];
    char bankszamla[31];
    char csekkszamla[31];
    char cegnev[31];
    char iranyitoszam[11];
    char varos[21];
    // First of eight members that hold the address in parts, from here to ajto: 6 + 31 + 8 + 8 + 4
    // + 6 + 4 + 4 = 71 bytes, from offset 189 up to orszag at 260. The order belongs to the stored
    // format and cannot be rearranged for readability.
    char kerulet[6];
    char utca[31];
    char kozttipus[8];
    char hazszam[8];
    char epulet[4];
    char lepcsohaz[6];
    char emelet[4];
    char ajto[4];
    char orszag[26];
    char orszagkod[3];
    char euadoszam[31];
    char csopadoszam[31];
    char hosszunev[61];
    char jovedekiszam[31];
    char mukodesieng[31];
    char mukodesinyilv[31];
    // A GLN has 13 digits, so it fits well within the 31 bytes. Treat it as text; it does not fit
    // an int32_t.
    char tiltakozom1[31];  // carries the GLN
    // Counted from zero, idoszak is in bytes 0 to 3 and statusz in byte 4. The two follow each
    // other directly, so idoszak must be read with an explicit length of four, otherwise the
    // status character is taken along. Writing one of them must leave the other in place.
    char tiltakozom2[31];  // carries idoszak (characters 1-4) and statusz (character 5)
    char tiltakozom3[31];
};

// 10018: Credential of a user: the salted slow hash of the password (libsodium's Argon2id
// text form, zero-terminated). The user record's jelszo member holds no secret.
// Keys: 18000 felhasznalokod (unique).
struct jelszohash_rec {
    // Both the link to felhasznalo_rec and the unique key, so a user has at most one stored hash.
    // A new password replaces the text in the existing row.
    int32_t felhasznalokod;
    // Matches the 128 bytes libsodium sets aside for its text form, terminator included. The text
    // contains a random salt, so hashing the same password twice gives different strings; a
    // password is checked with libsodium's verify function, never by comparing two hashes.
    char jelszohash[128];
};

#pragma pack(pop)

// These checks cost nothing at run time. The size catches padding or a member added at the end;
// the offsets catch a reordering that leaves the size unchanged. If one fails, the struct no
// longer matches records already stored, so adjusting the number is right only when the stored
// format changes too.
static_assert(sizeof(gyujtotipus_rec) == 59);
static_assert(offsetof(gyujtotipus_rec, rogzitette) == 0);
static_assert(offsetof(gyujtotipus_rec, rogzitesdatum) == 4);
static_assert(offsetof(gyujtotipus_rec, rogzitesido) == 8);
static_assert(offsetof(gyujtotipus_rec, modositotta) == 12);
static_assert(offsetof(gyujtotipus_rec, modositasdatum) == 16);
static_assert(offsetof(gyujtotipus_rec, modositasido) == 20);
static_assert(offsetof(gyujtotipus_rec, gyujtotipuskod) == 24);
static_assert(offsetof(gyujtotipus_rec, gyujtotipusnev) == 28);

static_assert(sizeof(deviza_rec) == 64);
static_assert(offsetof(deviza_rec, rogzitette) == 0);
static_assert(offsetof(deviza_rec, rogzitesdatum) == 4);
static_assert(offsetof(deviza_rec, rogzitesido) == 8);
static_assert(offsetof(deviza_rec, modositotta) == 12);
static_assert(offsetof(deviza_rec, modositasdatum) == 16);
static_assert(offsetof(deviza_rec, modositasido) == 20);
static_assert(offsetof(deviza_rec, mnbkod) == 24);
static_assert(offsetof(deviza_rec, devizanev) == 29);
static_assert(offsetof(deviza_rec, valtasiegyseg) == 60);

static_assert(sizeof(afatorzs_rec) == 52);
static_assert(offsetof(afatorzs_rec, rogzitette) == 0);
static_assert(offsetof(afatorzs_rec, rogzitesdatum) == 4);
static_assert(offsetof(afatorzs_rec, rogzitesido) == 8);
static_assert(offsetof(afatorzs_rec, modositotta) == 12);
static_assert(offsetof(afatorzs_rec, modositasdatum) == 16);
static_assert(offsetof(afatorzs_rec, modositasido) == 20);
static_assert(offsetof(afatorzs_rec, ervenyes) == 24);
// The three doubles follow each other without gaps at 28, 36 and 44, and the last one ends at 52,
// the full size of the record.
static_assert(offsetof(afatorzs_rec, afa1) == 28);
static_assert(offsetof(afatorzs_rec, afa2) == 36);
static_assert(offsetof(afatorzs_rec, afa3) == 44);

static_assert(sizeof(adatbazis_rec) == 154);
static_assert(offsetof(adatbazis_rec, rogzitette) == 0);
static_assert(offsetof(adatbazis_rec, rogzitesdatum) == 4);
static_assert(offsetof(adatbazis_rec, rogzitesido) == 8);
static_assert(offsetof(adatbazis_rec, modositotta) == 12);
static_assert(offsetof(adatbazis_rec, modositasdatum) == 16);
static_assert(offsetof(adatbazis_rec, modositasido) == 20);
static_assert(offsetof(adatbazis_rec, modulkod) == 24);
static_assert(offsetof(adatbazis_rec, adatbaziskod) == 28);
static_assert(offsetof(adatbazis_rec, cegkod) == 32);
static_assert(offsetof(adatbazis_rec, defaultjogkod) == 36);
static_assert(offsetof(adatbazis_rec, workstatus) == 40);
static_assert(offsetof(adatbazis_rec, adatbazisnev) == 44);
static_assert(offsetof(adatbazis_rec, eleresiut) == 75);

static_assert(sizeof(felhasznalo_rec) == 103);
static_assert(offsetof(felhasznalo_rec, rogzitette) == 0);
static_assert(offsetof(felhasznalo_rec, rogzitesdatum) == 4);
static_assert(offsetof(felhasznalo_rec, rogzitesido) == 8);
static_assert(offsetof(felhasznalo_rec, modositotta) == 12);
static_assert(offsetof(felhasznalo_rec, modositasdatum) == 16);
static_assert(offsetof(felhasznalo_rec, modositasido) == 20);
static_assert(offsetof(felhasznalo_rec, felhasznalokod) == 24);
static_assert(offsetof(felhasznalo_rec, rovidnev) == 28);
static_assert(offsetof(felhasznalo_rec, felhasznalonev) == 37);
static_assert(offsetof(felhasznalo_rec, jelszo) == 88);
// Proof that packing is in force: with natural alignment this member would move from 97 to 100.
static_assert(offsetof(felhasznalo_rec, defaultjogkod) == 97);
static_assert(offsetof(felhasznalo_rec, aktiv) == 101);

static_assert(sizeof(jogosultsag_rec) == 40);
static_assert(offsetof(jogosultsag_rec, rogzitette) == 0);
static_assert(offsetof(jogosultsag_rec, rogzitesdatum) == 4);
static_assert(offsetof(jogosultsag_rec, rogzitesido) == 8);
static_assert(offsetof(jogosultsag_rec, modositotta) == 12);
static_assert(offsetof(jogosultsag_rec, modositasdatum) == 16);
static_assert(offsetof(jogosultsag_rec, modositasido) == 20);
static_assert(offsetof(jogosultsag_rec, modulkod) == 24);
static_assert(offsetof(jogosultsag_rec, adatbaziskod) == 28);
static_assert(offsetof(jogosultsag_rec, felhasznalokod) == 32);
static_assert(offsetof(jogosultsag_rec, jogkod) == 36);

static_assert(sizeof(vevo_rec) == 164);
static_assert(offsetof(vevo_rec, vevokod) == 0);
static_assert(offsetof(vevo_rec, vevonev) == 4);
// 55 + 109 gives the 164 bytes checked above. If vevonev is ever resized, the filler has to change
// by the same amount in the other direction to keep the total.
static_assert(offsetof(vevo_rec, toltelek55) == 55);

static_assert(sizeof(kapcsadatbazis_rec) == 20);
static_assert(offsetof(kapcsadatbazis_rec, modulkod) == 0);
static_assert(offsetof(kapcsadatbazis_rec, adatbaziskod) == 4);
static_assert(offsetof(kapcsadatbazis_rec, kapcsmodulkod) == 8);
static_assert(offsetof(kapcsadatbazis_rec, kapcsadatbaziskod) == 12);
static_assert(offsetof(kapcsadatbazis_rec, tartalek) == 16);

static_assert(sizeof(ceg1_rec) == 573);
static_assert(offsetof(ceg1_rec, rogzitette) == 0);
static_assert(offsetof(ceg1_rec, rogzitesdatum) == 4);
static_assert(offsetof(ceg1_rec, rogzitesido) == 8);
static_assert(offsetof(ceg1_rec, modositotta) == 12);
static_assert(offsetof(ceg1_rec, modositasdatum) == 16);
static_assert(offsetof(ceg1_rec, modositasido) == 20);
static_assert(offsetof(ceg1_rec, cegkod) == 24);
static_assert(offsetof(ceg1_rec, bankkod) == 28);
static_assert(offsetof(ceg1_rec, tbszam) == 32);
static_assert(offsetof(ceg1_rec, adoszam) == 48);
static_assert(offsetof(ceg1_rec, bankszamla) == 64);
static_assert(offsetof(ceg1_rec, csekkszamla) == 95);
static_assert(offsetof(ceg1_rec, cegnev) == 126);
static_assert(offsetof(ceg1_rec, iranyitoszam) == 157);
static_assert(offsetof(ceg1_rec, varos) == 168);
static_assert(offsetof(ceg1_rec, toltelek189) == 189);
// 189 + 10 = 199: the filler in front is counted in, although it is no field.
static_assert(offsetof(ceg1_rec, utcacim) == 199);
static_assert(offsetof(ceg1_rec, euadoszam) == 230);
static_assert(offsetof(ceg1_rec, csopadoszam) == 261);
static_assert(offsetof(ceg1_rec, hosszunev) == 292);
static_assert(offsetof(ceg1_rec, orszag) == 353);
static_assert(offsetof(ceg1_rec, toltelek379) == 379);
static_assert(offsetof(ceg1_rec, orszagkod) == 384);
static_assert(offsetof(ceg1_rec, jovedekiszam) == 387);
static_assert(offsetof(ceg1_rec, mukodesieng) == 418);
static_assert(offsetof(ceg1_rec, mukodesinyilv) == 449);
static_assert(offsetof(ceg1_rec, tiltakozom1) == 480);
static_assert(offsetof(ceg1_rec, tiltakozom2) == 511);
static_assert(offsetof(ceg1_rec, tiltakozom3) == 542);

static_assert(sizeof(bank_rec) == 219);
static_assert(offsetof(bank_rec, rogzitette) == 0);
static_assert(offsetof(bank_rec, rogzitesdatum) == 4);
static_assert(offsetof(bank_rec, rogzitesido) == 8);
static_assert(offsetof(bank_rec, modositotta) == 12);
static_assert(offsetof(bank_rec, modositasdatum) == 16);
static_assert(offsetof(bank_rec, modositasido) == 20);
static_assert(offsetof(bank_rec, bankkod) == 24);
static_assert(offsetof(bank_rec, banknev) == 28);
static_assert(offsetof(bank_rec, rovidnev) == 79);
static_assert(offsetof(bank_rec, varos) == 100);
static_assert(offsetof(bank_rec, iranyitoszam) == 131);
static_assert(offsetof(bank_rec, utcahazszam) == 142);
static_assert(offsetof(bank_rec, orszag) == 173);
static_assert(offsetof(bank_rec, orszagkod) == 204);
static_assert(offsetof(bank_rec, swift) == 207);

// 25 bytes more than ceg1_rec: the split address takes 71 bytes where the old record had 41 for
// filler and utcacim, and the 5-byte filler after orszag is gone.
static_assert(sizeof(ceg_rec) == 598);
static_assert(offsetof(ceg_rec, rogzitette) == 0);
static_assert(offsetof(ceg_rec, rogzitesdatum) == 4);
static_assert(offsetof(ceg_rec, rogzitesido) == 8);
static_assert(offsetof(ceg_rec, modositotta) == 12);
static_assert(offsetof(ceg_rec, modositasdatum) == 16);
static_assert(offsetof(ceg_rec, modositasido) == 20);
static_assert(offsetof(ceg_rec, cegkod) == 24);
static_assert(offsetof(ceg_rec, bankkod) == 28);
static_assert(offsetof(ceg_rec, tbszam) == 32);
static_assert(offsetof(ceg_rec, adoszam) == 48);
static_assert(offsetof(ceg_rec, bankszamla) == 64);
static_assert(offsetof(ceg_rec, csekkszamla) == 95);
static_assert(offsetof(ceg_rec, cegnev) == 126);
static_assert(offsetof(ceg_rec, iranyitoszam) == 157);
static_assert(offsetof(ceg_rec, varos) == 168);
static_assert(offsetof(ceg_rec, kerulet) == 189);
static_assert(offsetof(ceg_rec, utca) == 195);
static_assert(offsetof(ceg_rec, kozttipus) == 226);
static_assert(offsetof(ceg_rec, hazszam) == 234);
static_assert(offsetof(ceg_rec, epulet) == 242);
static_assert(offsetof(ceg_rec, lepcsohaz) == 246);
static_assert(offsetof(ceg_rec, emelet) == 252);
static_assert(offsetof(ceg_rec, ajto) == 256);
static_assert(offsetof(ceg_rec, orszag) == 260);
static_assert(offsetof(ceg_rec, orszagkod) == 286);
static_assert(offsetof(ceg_rec, euadoszam) == 289);
static_assert(offsetof(ceg_rec, csopadoszam) == 320);
static_assert(offsetof(ceg_rec, hosszunev) == 351);
static_assert(offsetof(ceg_rec, jovedekiszam) == 412);
static_assert(offsetof(ceg_rec, mukodesieng) == 443);
static_assert(offsetof(ceg_rec, mukodesinyilv) == 474);
static_assert(offsetof(ceg_rec, tiltakozom1) == 505);
static_assert(offsetof(ceg_rec, tiltakozom2) == 536);
static_assert(offsetof(ceg_rec, tiltakozom3) == 567);

static_assert(sizeof(jelszohash_rec) == 132);
static_assert(offsetof(jelszohash_rec, felhasznalokod) == 0);
static_assert(offsetof(jelszohash_rec, jelszohash) == 4);

namespace dbrec::biltosys {

// Record types.
constexpr int GYUJTOTIPUS = 10000;
// The last digits of a record type set the range of its field numbers: subtract 10000 and multiply
// by 1000. DEVIZA, 10001, thus has fields from 1000, and CEG, 10017, has fields from 17000. The
// type numbers have gaps, so they cannot be used as an index into the record table.
constexpr int DEVIZA = 10001;
constexpr int AFATORZS = 10003;
constexpr int ADATBAZIS = 10005;
constexpr int FELHASZNALO = 10006;
constexpr int JOGOSULTSAG = 10008;
constexpr int VEVO = 10009;
constexpr int KAPCSADATBAZIS = 10012;
// The older company layout keeps a type number of its own beside CEG, so both kinds of record can
// be told apart in the same database. Using one number with the other struct would misread
// everything after varos.
constexpr int CEG1 = 10015;
constexpr int BANK = 10016;
constexpr int CEG = 10017;
constexpr int JELSZOHASH = 10018;

// Field numbers of gyujtotipus_rec.
constexpr int F_GYUJTOTIPUS_ROGZITETTE = 0;
constexpr int F_GYUJTOTIPUS_ROGZITESDATUM = 1;
constexpr int F_GYUJTOTIPUS_ROGZITESIDO = 2;
constexpr int F_GYUJTOTIPUS_MODOSITOTTA = 3;
constexpr int F_GYUJTOTIPUS_MODOSITASDATUM = 4;
constexpr int F_GYUJTOTIPUS_MODOSITASIDO = 5;
constexpr int F_GYUJTOTIPUS_GYUJTOTIPUSKOD = 6;
constexpr int F_GYUJTOTIPUS_GYUJTOTIPUSNEV = 7;
// Keys of gyujtotipus_rec.
constexpr int K_GYUJTOTIPUS_GYUJTOTIPUSKOD = 6;

// Field numbers of deviza_rec.
constexpr int F_DEVIZA_ROGZITETTE = 1000;
constexpr int F_DEVIZA_ROGZITESDATUM = 1001;
constexpr int F_DEVIZA_ROGZITESIDO = 1002;
constexpr int F_DEVIZA_MODOSITOTTA = 1003;
constexpr int F_DEVIZA_MODOSITASDATUM = 1004;
constexpr int F_DEVIZA_MODOSITASIDO = 1005;
// A key over a single field has the same number as that field, so 1006 is both this field and
// K_DEVIZA_MNBKOD. The prefixes F_ and K_ show which one is meant.
constexpr int F_DEVIZA_MNBKOD = 1006;
constexpr int F_DEVIZA_DEVIZANEV = 1007;
constexpr int F_DEVIZA_VALTASIEGYSEG = 1008;
// Keys of deviza_rec.
constexpr int K_DEVIZA_MNBKOD = 1006;

// Field numbers of afatorzs_rec.
constexpr int F_AFATORZS_ROGZITETTE = 3000;
constexpr int F_AFATORZS_ROGZITESDATUM = 3001;
constexpr int F_AFATORZS_ROGZITESIDO = 3002;
constexpr int F_AFATORZS_MODOSITOTTA = 3003;
constexpr int F_AFATORZS_MODOSITASDATUM = 3004;
constexpr int F_AFATORZS_MODOSITASIDO = 3005;
constexpr int F_AFATORZS_ERVENYES = 3006;
constexpr int F_AFATORZS_AFA1 = 3007;
constexpr int F_AFATORZS_AFA2 = 3008;
constexpr int F_AFATORZS_AFA3 = 3009;
// Keys of afatorzs_rec.
constexpr int K_AFATORZS_ERVENYES = 3006;

// Field numbers of adatbazis_rec.
constexpr int F_ADATBAZIS_ROGZITETTE = 5000;
constexpr int F_ADATBAZIS_ROGZITESDATUM = 5001;
constexpr int F_ADATBAZIS_ROGZITESIDO = 5002;
constexpr int F_ADATBAZIS_MODOSITOTTA = 5003;
constexpr int F_ADATBAZIS_MODOSITASDATUM = 5004;
constexpr int F_ADATBAZIS_MODOSITASIDO = 5005;
constexpr int F_ADATBAZIS_MODULKOD = 5006;
constexpr int F_ADATBAZIS_ADATBAZISKOD = 5007;
constexpr int F_ADATBAZIS_CEGKOD = 5008;
constexpr int F_ADATBAZIS_DEFAULTJOGKOD = 5009;
constexpr int F_ADATBAZIS_WORKSTATUS = 5010;
constexpr int F_ADATBAZIS_ADATBAZISNEV = 5011;
constexpr int F_ADATBAZIS_ELERESIUT = 5012;
// Keys of adatbazis_rec.
constexpr int K_ADATBAZIS_CEGKOD = 5008;
// A key over several fields has no field number to borrow, so it takes the next one after the last
// field: eleresiut is 5012, this key 5013. A field appended to the record would collide with it.
constexpr int K_ADATBAZIS_AZON = 5013;

// Field numbers of felhasznalo_rec.
constexpr int F_FELHASZNALO_ROGZITETTE = 6000;
constexpr int F_FELHASZNALO_ROGZITESDATUM = 6001;
constexpr int F_FELHASZNALO_ROGZITESIDO = 6002;
constexpr int F_FELHASZNALO_MODOSITOTTA = 6003;
constexpr int F_FELHASZNALO_MODOSITASDATUM = 6004;
constexpr int F_FELHASZNALO_MODOSITASIDO = 6005;
constexpr int F_FELHASZNALO_FELHASZNALOKOD = 6006;
constexpr int F_FELHASZNALO_ROVIDNEV = 6007;
constexpr int F_FELHASZNALO_FELHASZNALONEV = 6008;
constexpr int F_FELHASZNALO_JELSZO = 6009;
constexpr int F_FELHASZNALO_DEFAULTJOGKOD = 6010;
constexpr int F_FELHASZNALO_AKTIV = 6011;
// Keys of felhasznalo_rec.
constexpr int K_FELHASZNALO_FELHASZNALOKOD = 6006;
constexpr int K_FELHASZNALO_ROVIDNEV = 6007;

// Field numbers of jogosultsag_rec.
constexpr int F_JOGOSULTSAG_ROGZITETTE = 8000;
constexpr int F_JOGOSULTSAG_ROGZITESDATUM = 8001;
constexpr int F_JOGOSULTSAG_ROGZITESIDO = 8002;
constexpr int F_JOGOSULTSAG_MODOSITOTTA = 8003;
constexpr int F_JOGOSULTSAG_MODOSITASDATUM = 8004;
constexpr int F_JOGOSULTSAG_MODOSITASIDO = 8005;
constexpr int F_JOGOSULTSAG_MODULKOD = 8006;
constexpr int F_JOGOSULTSAG_ADATBAZISKOD = 8007;
constexpr int F_JOGOSULTSAG_FELHASZNALOKOD = 8008;
constexpr int F_JOGOSULTSAG_JOGKOD = 8009;
// Keys of jogosultsag_rec.
constexpr int K_JOGOSULTSAG_AZON = 8010;
// Second combined key of the record, numbered after 8010. It covers the same three fields with the
// user first.
constexpr int K_JOGOSULTSAG_FELHASZNALO = 8011;

// Field numbers of vevo_rec.
constexpr int F_VEVO_VEVOKOD = 9000;
// Numbering stops here although the struct has a third member, because the filler is not a field.
constexpr int F_VEVO_VEVONEV = 9001;

// Field numbers of kapcsadatbazis_rec.
constexpr int F_KAPCSADATBAZIS_MODULKOD = 12000;
constexpr int F_KAPCSADATBAZIS_ADATBAZISKOD = 12001;
constexpr int F_KAPCSADATBAZIS_KAPCSMODULKOD = 12002;
constexpr int F_KAPCSADATBAZIS_KAPCSADATBAZISKOD = 12003;
constexpr int F_KAPCSADATBAZIS_TARTALEK = 12004;

// Field numbers of ceg1_rec.
constexpr int F_CEG1_ROGZITETTE = 15000;
constexpr int F_CEG1_ROGZITESDATUM = 15001;
constexpr int F_CEG1_ROGZITESIDO = 15002;
constexpr int F_CEG1_MODOSITOTTA = 15003;
constexpr int F_CEG1_MODOSITASDATUM = 15004;
constexpr int F_CEG1_MODOSITASIDO = 15005;
constexpr int F_CEG1_CEGKOD = 15006;
constexpr int F_CEG1_BANKKOD = 15007;
constexpr int F_CEG1_TBSZAM = 15008;
constexpr int F_CEG1_ADOSZAM = 15009;
constexpr int F_CEG1_BANKSZAMLA = 15010;
constexpr int F_CEG1_CSEKKSZAMLA = 15011;
constexpr int F_CEG1_CEGNEV = 15012;
constexpr int F_CEG1_IRANYITOSZAM = 15013;
constexpr int F_CEG1_VAROS = 15014;
// Jumps from 15014 to 15016, over the filler at offset 189. From here on, the position among the
// numbered fields and the last digits of the number no longer agree.
constexpr int F_CEG1_UTCACIM = 15016;
constexpr int F_CEG1_EUADOSZAM = 15017;
constexpr int F_CEG1_CSOPADOSZAM = 15018;
constexpr int F_CEG1_HOSSZUNEV = 15019;
constexpr int F_CEG1_ORSZAG = 15020;
constexpr int F_CEG1_ORSZAGKOD = 15022;
constexpr int F_CEG1_JOVEDEKISZAM = 15023;
constexpr int F_CEG1_MUKODESIENG = 15024;
constexpr int F_CEG1_MUKODESINYILV = 15025;
constexpr int F_CEG1_TILTAKOZOM1 = 15026;
constexpr int F_CEG1_TILTAKOZOM2 = 15027;
constexpr int F_CEG1_TILTAKOZOM3 = 15028;

// Field numbers of bank_rec.
constexpr int F_BANK_ROGZITETTE = 16000;
constexpr int F_BANK_ROGZITESDATUM = 16001;
constexpr int F_BANK_ROGZITESIDO = 16002;
constexpr int F_BANK_MODOSITOTTA = 16003;
constexpr int F_BANK_MODOSITASDATUM = 16004;
constexpr int F_BANK_MODOSITASIDO = 16005;
constexpr int F_BANK_BANKKOD = 16006;
constexpr int F_BANK_BANKNEV = 16007;
constexpr int F_BANK_ROVIDNEV = 16008;
constexpr int F_BANK_VAROS = 16009;
constexpr int F_BANK_IRANYITOSZAM = 16010;
constexpr int F_BANK_UTCAHAZSZAM = 16011;
constexpr int F_BANK_ORSZAG = 16012;
constexpr int F_BANK_ORSZAGKOD = 16013;
constexpr int F_BANK_SWIFT = 16014;
// Keys of bank_rec.
constexpr int K_BANK_BANKKOD = 16006;

// Field numbers of ceg_rec.
constexpr int F_CEG_ROGZITETTE = 17000;
constexpr int F_CEG_ROGZITESDATUM = 17001;
constexpr int F_CEG_ROGZITESIDO = 17002;
constexpr int F_CEG_MODOSITOTTA = 17003;
constexpr int F_CEG_MODOSITASDATUM = 17004;
constexpr int F_CEG_MODOSITASIDO = 17005;
constexpr int F_CEG_CEGKOD = 17006;
constexpr int F_CEG_BANKKOD = 17007;
constexpr int F_CEG_TBSZAM = 17008;
constexpr int F_CEG_ADOSZAM = 17009;
constexpr int F_CEG_BANKSZAMLA = 17010;
constexpr int F_CEG_CSEKKSZAMLA = 17011;
constexpr int F_CEG_CEGNEV = 17012;
constexpr int F_CEG_IRANYITOSZAM = 17013;
constexpr int F_CEG_VAROS = 17014;
// Numbers run without a gap from 17000 to 17033, as this record has no filler. Up to varos they
// equal the ceg1_rec numbers plus 2000; after that the rule fails, for example euadoszam is 15017
// there and 17025 here.
constexpr int F_CEG_KERULET = 17015;
constexpr int F_CEG_UTCA = 17016;
constexpr int F_CEG_KOZTTIPUS = 17017;
constexpr int F_CEG_HAZSZAM = 17018;
constexpr int F_CEG_EPULET = 17019;
constexpr int F_CEG_LEPCSOHAZ = 17020;
constexpr int F_CEG_EMELET = 17021;
constexpr int F_CEG_AJTO = 17022;
constexpr int F_CEG_ORSZAG = 17023;
constexpr int F_CEG_ORSZAGKOD = 17024;
constexpr int F_CEG_EUADOSZAM = 17025;
constexpr int F_CEG_CSOPADOSZAM = 17026;
constexpr int F_CEG_HOSSZUNEV = 17027;
constexpr int F_CEG_JOVEDEKISZAM = 17028;
constexpr int F_CEG_MUKODESIENG = 17029;
constexpr int F_CEG_MUKODESINYILV = 17030;
constexpr int F_CEG_TILTAKOZOM1 = 17031;
constexpr int F_CEG_TILTAKOZOM2 = 17032;
constexpr int F_CEG_TILTAKOZOM3 = 17033;
// Keys of ceg_rec.
constexpr int K_CEG_CEGKOD = 17006;

// Field numbers of jelszohash_rec.
constexpr int F_JELSZOHASH_FELHASZNALOKOD = 18000;
constexpr int F_JELSZOHASH_JELSZOHASH = 18001;
// Keys of jelszohash_rec.
constexpr int K_JELSZOHASH_FELHASZNALOKOD = 18000;

}  // namespace dbrec::biltosys

namespace dbrec::biltosys::layout {

// The entries name the members in struct order, which is also the order of their field numbers.
// Each array is named after its struct with _fields added; keep to that pattern, since the record
// table below passes just the struct name and the type number.
inline constexpr FieldLayout gyujtotipus_rec_fields[] = {
    TERVIX_DBREC_FIELD(gyujtotipus_rec, rogzitette),
    TERVIX_DBREC_FIELD(gyujtotipus_rec, rogzitesdatum),
    TERVIX_DBREC_FIELD(gyujtotipus_rec, rogzitesido),
    TERVIX_DBREC_FIELD(gyujtotipus_rec, modositotta),
    TERVIX_DBREC_FIELD(gyujtotipus_rec, modositasdatum),
    TERVIX_DBREC_FIELD(gyujtotipus_rec, modositasido),
    TERVIX_DBREC_FIELD(gyujtotipus_rec, gyujtotipuskod),
    TERVIX_DBREC_FIELD(gyujtotipus_rec, gyujtotipusnev),
};
inline constexpr FieldLayout deviza_rec_fields[] = {
    TERVIX_DBREC_FIELD(deviza_rec, rogzitette),
    TERVIX_DBREC_FIELD(deviza_rec, rogzitesdatum),
    TERVIX_DBREC_FIELD(deviza_rec, rogzitesido),
    TERVIX_DBREC_FIELD(deviza_rec, modositotta),
    TERVIX_DBREC_FIELD(deviza_rec, modositasdatum),
    TERVIX_DBREC_FIELD(deviza_rec, modositasido),
    TERVIX_DBREC_FIELD(deviza_rec, mnbkod),
    TERVIX_DBREC_FIELD(deviza_rec, devizanev),
    TERVIX_DBREC_FIELD(deviza_rec, valtasiegyseg),
};
inline constexpr FieldLayout afatorzs_rec_fields[] = {
    TERVIX_DBREC_FIELD(afatorzs_rec, rogzitette),
    TERVIX_DBREC_FIELD(afatorzs_rec, rogzitesdatum),
    TERVIX_DBREC_FIELD(afatorzs_rec, rogzitesido),
    TERVIX_DBREC_FIELD(afatorzs_rec, modositotta),
    TERVIX_DBREC_FIELD(afatorzs_rec, modositasdatum),
    TERVIX_DBREC_FIELD(afatorzs_rec, modositasido),
    TERVIX_DBREC_FIELD(afatorzs_rec, ervenyes),
    TERVIX_DBREC_FIELD(afatorzs_rec, afa1),
    TERVIX_DBREC_FIELD(afatorzs_rec, afa2),
    TERVIX_DBREC_FIELD(afatorzs_rec, afa3),
};
inline constexpr FieldLayout adatbazis_rec_fields[] = {
    TERVIX_DBREC_FIELD(adatbazis_rec, rogzitette),
    TERVIX_DBREC_FIELD(adatbazis_rec, rogzitesdatum),
    TERVIX_DBREC_FIELD(adatbazis_rec, rogzitesido),
    TERVIX_DBREC_FIELD(adatbazis_rec, modositotta),
    TERVIX_DBREC_FIELD(adatbazis_rec, modositasdatum),
    TERVIX_DBREC_FIELD(adatbazis_rec, modositasido),
    TERVIX_DBREC_FIELD(adatbazis_rec, modulkod),
    TERVIX_DBREC_FIELD(adatbazis_rec, adatbaziskod),
    TERVIX_DBREC_FIELD(adatbazis_rec, cegkod),
    TERVIX_DBREC_FIELD(adatbazis_rec, defaultjogkod),
    TERVIX_DBREC_FIELD(adatbazis_rec, workstatus),
    TERVIX_DBREC_FIELD(adatbazis_rec, adatbazisnev),
    TERVIX_DBREC_FIELD(adatbazis_rec, eleresiut),
};
inline constexpr FieldLayout felhasznalo_rec_fields[] = {
    TERVIX_DBREC_FIELD(felhasznalo_rec, rogzitette),
    TERVIX_DBREC_FIELD(felhasznalo_rec, rogzitesdatum),
    TERVIX_DBREC_FIELD(felhasznalo_rec, rogzitesido),
    TERVIX_DBREC_FIELD(felhasznalo_rec, modositotta),
    TERVIX_DBREC_FIELD(felhasznalo_rec, modositasdatum),
    TERVIX_DBREC_FIELD(felhasznalo_rec, modositasido),
    TERVIX_DBREC_FIELD(felhasznalo_rec, felhasznalokod),
    TERVIX_DBREC_FIELD(felhasznalo_rec, rovidnev),
    TERVIX_DBREC_FIELD(felhasznalo_rec, felhasznalonev),
    TERVIX_DBREC_FIELD(felhasznalo_rec, jelszo),
    TERVIX_DBREC_FIELD(felhasznalo_rec, defaultjogkod),
    TERVIX_DBREC_FIELD(felhasznalo_rec, aktiv),
};
inline constexpr FieldLayout jogosultsag_rec_fields[] = {
    TERVIX_DBREC_FIELD(jogosultsag_rec, rogzitette),
    TERVIX_DBREC_FIELD(jogosultsag_rec, rogzitesdatum),
    TERVIX_DBREC_FIELD(jogosultsag_rec, rogzitesido),
    TERVIX_DBREC_FIELD(jogosultsag_rec, modositotta),
    TERVIX_DBREC_FIELD(jogosultsag_rec, modositasdatum),
    TERVIX_DBREC_FIELD(jogosultsag_rec, modositasido),
    TERVIX_DBREC_FIELD(jogosultsag_rec, modulkod),
    TERVIX_DBREC_FIELD(jogosultsag_rec, adatbaziskod),
    TERVIX_DBREC_FIELD(jogosultsag_rec, felhasznalokod),
    TERVIX_DBREC_FIELD(jogosultsag_rec, jogkod),
};
// Only the two real members are listed, so the entries cover 55 of the 164 bytes. The record's
// size cannot be worked out from its field table.
inline constexpr FieldLayout vevo_rec_fields[] = {
    TERVIX_DBREC_FIELD(vevo_rec, vevokod),
    TERVIX_DBREC_FIELD(vevo_rec, vevonev),
};
inline constexpr FieldLayout kapcsadatbazis_rec_fields[] = {
    TERVIX_DBREC_FIELD(kapcsadatbazis_rec, modulkod),
    TERVIX_DBREC_FIELD(kapcsadatbazis_rec, adatbaziskod),
    TERVIX_DBREC_FIELD(kapcsadatbazis_rec, kapcsmodulkod),
    TERVIX_DBREC_FIELD(kapcsadatbazis_rec, kapcsadatbaziskod),
    TERVIX_DBREC_FIELD(kapcsadatbazis_rec, tartalek),
};
// 27 entries for 29 members, as both fillers are left out. An index into this array is therefore
// not the last part of the field number: utcacim is entry 15 but field 15016, and orszagkod is
// entry 20 but field 15022.
inline constexpr FieldLayout ceg1_rec_fields[] = {
    TERVIX_DBREC_FIELD(ceg1_rec, rogzitette),
    TERVIX_DBREC_FIELD(ceg1_rec, rogzitesdatum),
    TERVIX_DBREC_FIELD(ceg1_rec, rogzitesido),
    TERVIX_DBREC_FIELD(ceg1_rec, modositotta),
    TERVIX_DBREC_FIELD(ceg1_rec, modositasdatum),
    TERVIX_DBREC_FIELD(ceg1_rec, modositasido),
    TERVIX_DBREC_FIELD(ceg1_rec, cegkod),
    TERVIX_DBREC_FIELD(ceg1_rec, bankkod),
    TERVIX_DBREC_FIELD(ceg1_rec, tbszam),
    TERVIX_DBREC_FIELD(ceg1_rec, adoszam),
    TERVIX_DBREC_FIELD(ceg1_rec, bankszamla),
    TERVIX_DBREC_FIELD(ceg1_rec, csekkszamla),
    TERVIX_DBREC_FIELD(ceg1_rec, cegnev),
    TERVIX_DBREC_FIELD(ceg1_rec, iranyitoszam),
    TERVIX_DBREC_FIELD(ceg1_rec, varos),
    TERVIX_DBREC_FIELD(ceg1_rec, utcacim),
    TERVIX_DBREC_FIELD(ceg1_rec, euadoszam),
    TERVIX_DBREC_FIELD(ceg1_rec, csopadoszam),
    TERVIX_DBREC_FIELD(ceg1_rec, hosszunev),
    TERVIX_DBREC_FIELD(ceg1_rec, orszag),
    TERVIX_DBREC_FIELD(ceg1_rec, orszagkod),
    TERVIX_DBREC_FIELD(ceg1_rec, jovedekiszam),
    TERVIX_DBREC_FIELD(ceg1_rec, mukodesieng),
    TERVIX_DBREC_FIELD(ceg1_rec, mukodesinyilv),
    TERVIX_DBREC_FIELD(ceg1_rec, tiltakozom1),
    TERVIX_DBREC_FIELD(ceg1_rec, tiltakozom2),
    TERVIX_DBREC_FIELD(ceg1_rec, tiltakozom3),
};
inline constexpr FieldLayout bank_rec_fields[] = {
    TERVIX_DBREC_FIELD(bank_rec, rogzitette),
    TERVIX_DBREC_FIELD(bank_rec, rogzitesdatum),
    TERVIX_DBREC_FIELD(bank_rec, rogzitesido),
    TERVIX_DBREC_FIELD(bank_rec, modositotta),
    TERVIX_DBREC_FIELD(bank_rec, modositasdatum),
    TERVIX_DBREC_FIELD(bank_rec, modositasido),
    TERVIX_DBREC_FIELD(bank_rec, bankkod),
    TERVIX_DBREC_FIELD(bank_rec, banknev),
    TERVIX_DBREC_FIELD(bank_rec, rovidnev),
    TERVIX_DBREC_FIELD(bank_rec, varos),
    TERVIX_DBREC_FIELD(bank_rec, iranyitoszam),
    TERVIX_DBREC_FIELD(bank_rec, utcahazszam),
    TERVIX_DBREC_FIELD(bank_rec, orszag),
    TERVIX_DBREC_FIELD(bank_rec, orszagkod),
    TERVIX_DBREC_FIELD(bank_rec, swift),
};
// All 34 members are listed, so here entry n belongs to field 17000 + n; ajto, for instance, is
// entry 22 and field 17022.
inline constexpr FieldLayout ceg_rec_fields[] = {
    TERVIX_DBREC_FIELD(ceg_rec, rogzitette),
    TERVIX_DBREC_FIELD(ceg_rec, rogzitesdatum),
    TERVIX_DBREC_FIELD(ceg_rec, rogzitesido),
    TERVIX_DBREC_FIELD(ceg_rec, modositotta),
    TERVIX_DBREC_FIELD(ceg_rec, modositasdatum),
    TERVIX_DBREC_FIELD(ceg_rec, modositasido),
    TERVIX_DBREC_FIELD(ceg_rec, cegkod),
    TERVIX_DBREC_FIELD(ceg_rec, bankkod),
    TERVIX_DBREC_FIELD(ceg_rec, tbszam),
    TERVIX_DBREC_FIELD(ceg_rec, adoszam),
    TERVIX_DBREC_FIELD(ceg_rec, bankszamla),
    TERVIX_DBREC_FIELD(ceg_rec, csekkszamla),
    TERVIX_DBREC_FIELD(ceg_rec, cegnev),
    TERVIX_DBREC_FIELD(ceg_rec, iranyitoszam),
    TERVIX_DBREC_FIELD(ceg_rec, varos),
    TERVIX_DBREC_FIELD(ceg_rec, kerulet),
    TERVIX_DBREC_FIELD(ceg_rec, utca),
    TERVIX_DBREC_FIELD(ceg_rec, kozttipus),
    TERVIX_DBREC_FIELD(ceg_rec, hazszam),
    TERVIX_DBREC_FIELD(ceg_rec, epulet),
    TERVIX_DBREC_FIELD(ceg_rec, lepcsohaz),
    TERVIX_DBREC_FIELD(ceg_rec, emelet),
    TERVIX_DBREC_FIELD(ceg_rec, ajto),
    TERVIX_DBREC_FIELD(ceg_rec, orszag),
    TERVIX_DBREC_FIELD(ceg_rec, orszagkod),
    TERVIX_DBREC_FIELD(ceg_rec, euadoszam),
    TERVIX_DBREC_FIELD(ceg_rec, csopadoszam),
    TERVIX_DBREC_FIELD(ceg_rec, hosszunev),
    TERVIX_DBREC_FIELD(ceg_rec, jovedekiszam),
    TERVIX_DBREC_FIELD(ceg_rec, mukodesieng),
    TERVIX_DBREC_FIELD(ceg_rec, mukodesinyilv),
    TERVIX_DBREC_FIELD(ceg_rec, tiltakozom1),
    TERVIX_DBREC_FIELD(ceg_rec, tiltakozom2),
    TERVIX_DBREC_FIELD(ceg_rec, tiltakozom3),
};
inline constexpr FieldLayout jelszohash_rec_fields[] = {
    TERVIX_DBREC_FIELD(jelszohash_rec, felhasznalokod),
    TERVIX_DBREC_FIELD(jelszohash_rec, jelszohash),
};

// One entry for each record struct, in ascending order of type. The numbers are written out again
// instead of using the constants above, so a new or renumbered type has to be changed in both
// places; the compiler does not compare them here.
inline constexpr RecordLayout records[] = {
    TERVIX_DBREC_RECORD(gyujtotipus_rec, 10000),
    TERVIX_DBREC_RECORD(deviza_rec, 10001),
    TERVIX_DBREC_RECORD(afatorzs_rec, 10003),
    TERVIX_DBREC_RECORD(adatbazis_rec, 10005),
    TERVIX_DBREC_RECORD(felhasznalo_rec, 10006),
    TERVIX_DBREC_RECORD(jogosultsag_rec, 10008),
    TERVIX_DBREC_RECORD(vevo_rec, 10009),
    TERVIX_DBREC_RECORD(kapcsadatbazis_rec, 10012),
    TERVIX_DBREC_RECORD(ceg1_rec, 10015),
    TERVIX_DBREC_RECORD(bank_rec, 10016),
    TERVIX_DBREC_RECORD(ceg_rec, 10017),
    TERVIX_DBREC_RECORD(jelszohash_rec, 10018),
};

// Names and numbers repeat the K_ constants by hand, so the two lists have to be kept in step.
// vevo_rec, kapcsadatbazis_rec and ceg1_rec have no entry because they declare no key, while
// adatbazis_rec, felhasznalo_rec and jogosultsag_rec have two each.
inline constexpr NumberedName keys[] = {
    {"K_GYUJTOTIPUS_GYUJTOTIPUSKOD", 6},
    {"K_DEVIZA_MNBKOD", 1006},
    {"K_AFATORZS_ERVENYES", 3006},
    {"K_ADATBAZIS_CEGKOD", 5008},
    {"K_ADATBAZIS_AZON", 5013},
    {"K_FELHASZNALO_FELHASZNALOKOD", 6006},
    {"K_FELHASZNALO_ROVIDNEV", 6007},
    {"K_JOGOSULTSAG_AZON", 8010},
    {"K_JOGOSULTSAG_FELHASZNALO", 8011},
    {"K_BANK_BANKKOD", 16006},
    {"K_CEG_CEGKOD", 17006},
    {"K_JELSZOHASH_FELHASZNALOKOD", 18000},
};

}  // namespace dbrec::biltosys::layout

namespace dbrec::biltosys {
// Single entry point to the tables above; being inline, it is one object shared by all source
// files that include the header. The last span is empty because no set types are defined for this
// database: its records refer to each other by stored codes such as cegkod and felhasznalokod.
inline constexpr DatabaseLayout database{
    "biltosys", layout::records, layout::keys, Span<NumberedName>{}};
}  // namespace dbrec::biltosys
