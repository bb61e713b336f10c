/*
 * Describes eight fixed-length record types byte for byte and gives them the numbers that go with
 * their records, fields, keys and sets. The packed structs come first; static_asserts pin their
 * sizes and offsets at compile time, and the constants in dbrec::partner number their parts. The
 * layout tables then restate the same facts as constant data, and the object database at the end
 * gathers records, keys and sets into one value. A changed member therefore has to be carried
 * through its struct, asserts, field numbers and table together. Everything here is a type or a
 * constant, so there is no mutable state and no order of calls.
 */
#pragma once
// Stored records of the partner database "partner":
// packed layouts, record types, field and key numbers and set types. The schema file
// data/cat/dbd/partner.dbd describes the same layouts; a test checks the two against each other.

#include <cstddef>
#include <cstdint>

#include "tervix/db/records/layout.h"

#pragma pack(push, 1)

// 10000: Partner of the previous program version, read by the converter.
// Owner of sets 20000, 20001, 20002.
struct partner1_rec {
    // These six integers fill bytes 0 to 23, and besorolas_rec, partner_rec and telephely_rec
    // start with the same six at the same offsets. The other four structs have no such prefix, so
    // code that handles it generically must check the record type first.
    int32_t rogzitette;
    int32_t rogzitesdatum;
    int32_t rogzitesido;
    int32_t modositotta;
    int32_t modositasdatum;
    int32_t modositasido;
    // Seven bytes is an odd width, so what follows loses its natural alignment: 24 + 7 puts
    // bankkod at 31. Reading the member through the struct is fine, but a plain int32_t pointer to
    // it would be misaligned, which is undefined behaviour; copy the value to a local instead.
    char partnerkod[7];
    int32_t bankkod;
    int32_t osztalyzat;
    int32_t arforma;
    int32_t fizetesimodkod;
    char partnernev[31];
    double hitelkepesseg;
    double kesedelmikamat;
    double engedmeny;
    char ugyintezo[31];
    char beosztas[31];
    char bankszamlaszam[31];
    char csekkszamlaszam[31];
    int16_t aktiv;
    int16_t tiltott;
    // The layouts of partner1_rec and partner_rec part here, at byte 230. The first 230 bytes
    // agree member for member, but here varos comes before iranyitoszam and partner_rec has them
    // the other way round, so from this point values must be carried over by member and not as a
    // block.
    char varos[21];
    char iranyitoszam[11];
    char utcacim[31];
    char orszag[16];
    // From here to the end the members and widths are again those of partner_rec, only 50 bytes
    // earlier: telefonszam is at 309 here and at 359 there, toltelek at 386 and 436.
    char telefonszam[19];
    char faxszam[19];
    char kapcsolodo_partnerkod[7];
    char adoszam[16];
    char jovedekiengedely[16];
    char toltelek[90];
};

// 10001: Classification code.
// Keys: 1006 besorolaskod (unique).
struct besorolas_rec {
    int32_t rogzitette;
    int32_t rogzitesdatum;
    int32_t rogzitesido;
    int32_t modositotta;
    int32_t modositasdatum;
    int32_t modositasido;
    int32_t besorolaskod;
    // The record ends at 28 + 31 = 59, which is not a multiple of four. In an array the second
    // element starts at byte 59, so its integers are misaligned even though those of the first are
    // not.
    char besorolasnev[31];
};

// 10009: Billing address of the previous program version, read by the converter.
struct szlacim1_rec {
    char partnerkod[7];
    char nev1[41];
    char nev2[41];
    char cim1[41];
    char cim2[41];
    char iranyitoszam[11];
    // Named after its offset, 171 + 11 = 182. These five bytes keep orszag at 187; they have no
    // field number and no row in szlacim1_rec_fields, but must stay in the struct or the members
    // after them would shift.
    unsigned char toltelek182[5];
    char orszag[26];
    // Unlike toltelek182, this filler counts as a field: it has number 9008 and a row in the
    // table. It closes the record at 213 + 27 = 240.
    unsigned char toltelek[27];
};

// 10010: Discount of a partner: a percentage for one code of one kind.
// Keys: 10006 {partnerkod, kedvezmenytipus, kod} (unique).
struct kedvezmeny_rec {
    // The first three members are the parts of key 10006, in key order, and take 7 + 4 + 4 = 15
    // bytes. The key is unique, so a partner has at most one percentage for a given
    // kedvezmenytipus and kod; a new percentage for the same three values has to change the
    // existing record.
    char partnerkod[7];
    int32_t kedvezmenytipus;
    // Has meaning only together with kedvezmenytipus: kod 5 under type 1 and kod 5 under type 2
    // are two separate discounts.
    int32_t kod;
    double kedvezmeny;
};

// 10012: Partner.
// Keys: 12006 partnerkod (unique); 12011 partnernev (duplicates, optional).
// Owner of sets 20006, 20007, 20008.
struct partner_rec {
    int32_t rogzitette;
    int32_t rogzitesdatum;
    int32_t rogzitesido;
    int32_t modositotta;
    int32_t modositasdatum;
    int32_t modositasido;
    // Unique, so one code identifies one partner. Seven structs hold a partnerkod and all give it
    // seven bytes, as does kapcsolodo_partnerkod; a different width in one of them would no longer
    // match the rest.
    char partnerkod[7];
    int32_t bankkod;
    int32_t osztalyzat;
    int32_t arforma;
    int32_t fizetesimodkod;
    char partnernev[31];
    double hitelkepesseg;
    double kesedelmikamat;
    double engedmeny;
    char ugyintezo[31];
    char beosztas[31];
    char bankszamlaszam[31];
    char csekkszamlaszam[31];
    int16_t aktiv;
    int16_t tiltott;
    // The address from here through orszag takes 129 bytes, 230 to 358, and has the same members,
    // order and widths as in szlacim_rec, where it runs from 171 to 299. A change to one block
    // breaks that match unless the other follows.
    char iranyitoszam[11];
    char varos[21];
    char kerulet[6];
    char utca[31];
    char kozttipus[8];
    char hazszam[8];
    char epulet[4];
    char lepcsohaz[6];
    char emelet[4];
    char ajto[4];
    char orszag[26];
    char telefonszam[19];
    char faxszam[19];
    // Holds another partner's code in the same seven bytes as partnerkod. No key is declared on
    // it, so the key constants offer no lookup from a partner to the records that name it here.
    char kapcsolodo_partnerkod[7];
    char adoszam[16];
    // These 16 bytes may hold only the start of the value: its rest lies in toltelek from offset
    // 83, that is record bytes 436 + 83 = 519 to 525, seven bytes. Code that reads or writes the
    // licence has to handle both pieces, and must leave the other parts of toltelek as they are.
    char jovedekiengedely[16];
    // e-mail at 0, e-invoice flag at 51, country code at 79, special flag at 82, excise licence rest at 83
    char toltelek[90];
};

// 10014: Site or contact person of a partner.
// Owner of set 20003.
// Member of set 20007.
struct telephely_rec {
    int32_t rogzitette;
    int32_t rogzitesdatum;
    int32_t rogzitesido;
    int32_t modositotta;
    int32_t modositasdatum;
    int32_t modositasido;
    // The record has no key of its own, so this code cannot be looked up through a K_ constant;
    // the link from a partner to its sites is set 20007.
    int32_t telephelykod;
    char partnerkod[7];
    char telephelynev[31];
    // Narrower than in partner_rec: varos has 16 bytes here against 21, and orszag 16 against 26.
    // An address copied from the partner must be limited to these sizes, since a 20-character town
    // fits there but would run into iranyitoszam here.
    char varos[16];
    char iranyitoszam[11];
    char utcahazszam[31];
    char orszag[16];
};

// 10015: Classification of a partner.
// Keys: 15002 {partnerkod, besorolaskod} (unique).
// Member of set 20008.
struct partnerbesorolas_rec {
    // Stored first but second in key 15002, which is {partnerkod, besorolaskod}. The bytes of the
    // struct are therefore not in key order, and a key value has to be put together from the
    // members.
    int32_t besorolaskod;
    // Only the pair is unique: a partner may have several classification codes, and a code may
    // belong to many partners, but the same code cannot be given twice to one partner.
    char partnerkod[7];
};

// 10016: Billing address of a partner.
// Keys: 16000 partnerkod (unique).
struct szlacim_rec {
    // The whole unique key, so a partner has at most one billing address; saving a second one
    // means changing the record that exists.
    char partnerkod[7];
    char nev1[41];
    char nev2[41];
    char cim1[41];
    char cim2[41];
    char iranyitoszam[11];
    // Up to this point, byte 182, the layout equals szlacim1_rec. There the next five bytes are
    // filler and orszag follows at 187; here the split address comes in between and moves orszag
    // to 274.
    char varos[21];
    char kerulet[6];
    char utca[31];
    char kozttipus[8];
    char hazszam[8];
    char epulet[4];
    char lepcsohaz[6];
    char emelet[4];
    char ajto[4];
    char orszag[26];
    // The number in the name is the offset; 300 + 27 gives the record size of 327. The bytes have
    // neither a field number nor a table row, yet they count towards the size and must not be
    // dropped.
    unsigned char toltelek300[27];  // not used
};

#pragma pack(pop)

// The size check catches a member added or lost at the end, and the offset checks catch swapped
// members, changed widths and lost packing. Without packing, bankkod would move from 31 to 32 and
// the build would stop. A failing line means the struct no longer fits the stored bytes, so
// correct the struct rather than the number, unless the stored layout itself has changed.
static_assert(sizeof(partner1_rec) == 476);
static_assert(offsetof(partner1_rec, rogzitette) == 0);
static_assert(offsetof(partner1_rec, rogzitesdatum) == 4);
static_assert(offsetof(partner1_rec, rogzitesido) == 8);
static_assert(offsetof(partner1_rec, modositotta) == 12);
static_assert(offsetof(partner1_rec, modositasdatum) == 16);
static_assert(offsetof(partner1_rec, modositasido) == 20);
static_assert(offsetof(partner1_rec, partnerkod) == 24);
static_assert(offsetof(partner1_rec, bankkod) == 31);
static_assert(offsetof(partner1_rec, osztalyzat) == 35);
static_assert(offsetof(partner1_rec, arforma) == 39);
static_assert(offsetof(partner1_rec, fizetesimodkod) == 43);
static_assert(offsetof(partner1_rec, partnernev) == 47);
static_assert(offsetof(partner1_rec, hitelkepesseg) == 78);
static_assert(offsetof(partner1_rec, kesedelmikamat) == 86);
static_assert(offsetof(partner1_rec, engedmeny) == 94);
static_assert(offsetof(partner1_rec, ugyintezo) == 102);
static_assert(offsetof(partner1_rec, beosztas) == 133);
static_assert(offsetof(partner1_rec, bankszamlaszam) == 164);
static_assert(offsetof(partner1_rec, csekkszamlaszam) == 195);
static_assert(offsetof(partner1_rec, aktiv) == 226);
static_assert(offsetof(partner1_rec, tiltott) == 228);
static_assert(offsetof(partner1_rec, varos) == 230);
static_assert(offsetof(partner1_rec, iranyitoszam) == 251);
static_assert(offsetof(partner1_rec, utcacim) == 262);
static_assert(offsetof(partner1_rec, orszag) == 293);
static_assert(offsetof(partner1_rec, telefonszam) == 309);
static_assert(offsetof(partner1_rec, faxszam) == 328);
static_assert(offsetof(partner1_rec, kapcsolodo_partnerkod) == 347);
static_assert(offsetof(partner1_rec, adoszam) == 354);
static_assert(offsetof(partner1_rec, jovedekiengedely) == 370);
static_assert(offsetof(partner1_rec, toltelek) == 386);

// Six integers, the code and the name make 24 + 4 + 31 = 59. With natural alignment the size would
// be rounded up to 60, so this line also proves that packing is in force.
static_assert(sizeof(besorolas_rec) == 59);
static_assert(offsetof(besorolas_rec, rogzitette) == 0);
static_assert(offsetof(besorolas_rec, rogzitesdatum) == 4);
static_assert(offsetof(besorolas_rec, rogzitesido) == 8);
static_assert(offsetof(besorolas_rec, modositotta) == 12);
static_assert(offsetof(besorolas_rec, modositasdatum) == 16);
static_assert(offsetof(besorolas_rec, modositasido) == 20);
static_assert(offsetof(besorolas_rec, besorolaskod) == 24);
static_assert(offsetof(besorolas_rec, besorolasnev) == 28);

static_assert(sizeof(szlacim1_rec) == 240);
static_assert(offsetof(szlacim1_rec, partnerkod) == 0);
static_assert(offsetof(szlacim1_rec, nev1) == 7);
static_assert(offsetof(szlacim1_rec, nev2) == 48);
static_assert(offsetof(szlacim1_rec, cim1) == 89);
static_assert(offsetof(szlacim1_rec, cim2) == 130);
static_assert(offsetof(szlacim1_rec, iranyitoszam) == 171);
static_assert(offsetof(szlacim1_rec, toltelek182) == 182);
// 187 and not 182, because the five bytes of toltelek182 lie between iranyitoszam and orszag.
static_assert(offsetof(szlacim1_rec, orszag) == 187);
static_assert(offsetof(szlacim1_rec, toltelek) == 213);

// 50 bytes more than partner1_rec: the separate address parts from kerulet to ajto, other than
// utca, add 6 + 8 + 8 + 4 + 6 + 4 + 4 = 40, and the wider orszag adds 10.
static_assert(sizeof(partner_rec) == 526);
static_assert(offsetof(partner_rec, rogzitette) == 0);
static_assert(offsetof(partner_rec, rogzitesdatum) == 4);
static_assert(offsetof(partner_rec, rogzitesido) == 8);
static_assert(offsetof(partner_rec, modositotta) == 12);
static_assert(offsetof(partner_rec, modositasdatum) == 16);
static_assert(offsetof(partner_rec, modositasido) == 20);
static_assert(offsetof(partner_rec, partnerkod) == 24);
static_assert(offsetof(partner_rec, bankkod) == 31);
static_assert(offsetof(partner_rec, osztalyzat) == 35);
static_assert(offsetof(partner_rec, arforma) == 39);
static_assert(offsetof(partner_rec, fizetesimodkod) == 43);
static_assert(offsetof(partner_rec, partnernev) == 47);
static_assert(offsetof(partner_rec, hitelkepesseg) == 78);
static_assert(offsetof(partner_rec, kesedelmikamat) == 86);
static_assert(offsetof(partner_rec, engedmeny) == 94);
static_assert(offsetof(partner_rec, ugyintezo) == 102);
static_assert(offsetof(partner_rec, beosztas) == 133);
static_assert(offsetof(partner_rec, bankszamlaszam) == 164);
static_assert(offsetof(partner_rec, csekkszamlaszam) == 195);
static_assert(offsetof(partner_rec, aktiv) == 226);
static_assert(offsetof(partner_rec, tiltott) == 228);
static_assert(offsetof(partner_rec, iranyitoszam) == 230);
static_assert(offsetof(partner_rec, varos) == 241);
static_assert(offsetof(partner_rec, kerulet) == 262);
static_assert(offsetof(partner_rec, utca) == 268);
static_assert(offsetof(partner_rec, kozttipus) == 299);
static_assert(offsetof(partner_rec, hazszam) == 307);
static_assert(offsetof(partner_rec, epulet) == 315);
static_assert(offsetof(partner_rec, lepcsohaz) == 319);
static_assert(offsetof(partner_rec, emelet) == 325);
static_assert(offsetof(partner_rec, ajto) == 329);
static_assert(offsetof(partner_rec, orszag) == 333);
static_assert(offsetof(partner_rec, telefonszam) == 359);
static_assert(offsetof(partner_rec, faxszam) == 378);
static_assert(offsetof(partner_rec, kapcsolodo_partnerkod) == 397);
static_assert(offsetof(partner_rec, adoszam) == 404);
static_assert(offsetof(partner_rec, jovedekiengedely) == 420);
static_assert(offsetof(partner_rec, toltelek) == 436);

// This layout would be the same without packing, since the integers all come before the character
// arrays and 140 is a multiple of four. An integer added after partnerkod would end that.
static_assert(sizeof(telephely_rec) == 140);
static_assert(offsetof(telephely_rec, rogzitette) == 0);
static_assert(offsetof(telephely_rec, rogzitesdatum) == 4);
static_assert(offsetof(telephely_rec, rogzitesido) == 8);
static_assert(offsetof(telephely_rec, modositotta) == 12);
static_assert(offsetof(telephely_rec, modositasdatum) == 16);
static_assert(offsetof(telephely_rec, modositasido) == 20);
static_assert(offsetof(telephely_rec, telephelykod) == 24);
static_assert(offsetof(telephely_rec, partnerkod) == 28);
static_assert(offsetof(telephely_rec, telephelynev) == 35);
static_assert(offsetof(telephely_rec, varos) == 66);
static_assert(offsetof(telephely_rec, iranyitoszam) == 82);
static_assert(offsetof(telephely_rec, utcahazszam) == 93);
static_assert(offsetof(telephely_rec, orszag) == 124);

// 4 + 7 = 11; natural alignment would round it up to 12.
static_assert(sizeof(partnerbesorolas_rec) == 11);
static_assert(offsetof(partnerbesorolas_rec, besorolaskod) == 0);
static_assert(offsetof(partnerbesorolas_rec, partnerkod) == 4);

// 7 + 4 + 4 + 8 = 23. Without packing one byte would be inserted after partnerkod and the size
// would be 24.
static_assert(sizeof(kedvezmeny_rec) == 23);
static_assert(sizeof(szlacim_rec) == 327);
static_assert(offsetof(szlacim_rec, partnerkod) == 0);
static_assert(offsetof(szlacim_rec, nev1) == 7);
static_assert(offsetof(szlacim_rec, nev2) == 48);
static_assert(offsetof(szlacim_rec, cim1) == 89);
static_assert(offsetof(szlacim_rec, cim2) == 130);
static_assert(offsetof(szlacim_rec, iranyitoszam) == 171);
static_assert(offsetof(szlacim_rec, varos) == 182);
static_assert(offsetof(szlacim_rec, kerulet) == 203);
static_assert(offsetof(szlacim_rec, utca) == 209);
static_assert(offsetof(szlacim_rec, kozttipus) == 240);
static_assert(offsetof(szlacim_rec, hazszam) == 248);
static_assert(offsetof(szlacim_rec, epulet) == 256);
static_assert(offsetof(szlacim_rec, lepcsohaz) == 260);
static_assert(offsetof(szlacim_rec, emelet) == 266);
static_assert(offsetof(szlacim_rec, ajto) == 270);
static_assert(offsetof(szlacim_rec, orszag) == 274);
static_assert(offsetof(szlacim_rec, toltelek300) == 300);

namespace dbrec::partner {

// Record types.
constexpr int PARTNER1 = 10000;
// A record type gives the base of its field numbers: subtract 10000 and multiply by 1000. 10001
// leads to 1000 and 10012 to 12000. The types have gaps, so they cannot serve as an index into
// layout::records.
constexpr int BESOROLAS = 10001;
constexpr int SZLACIM1 = 10009;
constexpr int KEDVEZMENY = 10010;
constexpr int PARTNER = 10012;
// A number only: it has no struct and no row in layout::records, so code that walks that table
// does not meet type 10013.
constexpr int TORTENET = 10013;
constexpr int TELEPHELY = 10014;
constexpr int PARTNERBESOROLAS = 10015;
constexpr int SZLACIM = 10016;

// Field numbers of partner1_rec.
constexpr int F_PARTNER1_ROGZITETTE = 0;
// The base of partner1_rec is zero, so its field numbers are plain member positions. Zero is thus
// a real field number, rogzitette, and cannot stand for "no field".
constexpr int F_PARTNER1_ROGZITESDATUM = 1;
constexpr int F_PARTNER1_ROGZITESIDO = 2;
constexpr int F_PARTNER1_MODOSITOTTA = 3;
constexpr int F_PARTNER1_MODOSITASDATUM = 4;
constexpr int F_PARTNER1_MODOSITASIDO = 5;
constexpr int F_PARTNER1_PARTNERKOD = 6;
constexpr int F_PARTNER1_BANKKOD = 7;
constexpr int F_PARTNER1_OSZTALYZAT = 8;
constexpr int F_PARTNER1_ARFORMA = 9;
constexpr int F_PARTNER1_FIZETESIMODKOD = 10;
constexpr int F_PARTNER1_PARTNERNEV = 11;
constexpr int F_PARTNER1_HITELKEPESSEG = 12;
constexpr int F_PARTNER1_KESEDELMIKAMAT = 13;
constexpr int F_PARTNER1_ENGEDMENY = 14;
constexpr int F_PARTNER1_UGYINTEZO = 15;
constexpr int F_PARTNER1_BEOSZTAS = 16;
constexpr int F_PARTNER1_BANKSZAMLASZAM = 17;
constexpr int F_PARTNER1_CSEKKSZAMLASZAM = 18;
constexpr int F_PARTNER1_AKTIV = 19;
constexpr int F_PARTNER1_TILTOTT = 20;
constexpr int F_PARTNER1_VAROS = 21;
constexpr int F_PARTNER1_IRANYITOSZAM = 22;
constexpr int F_PARTNER1_UTCACIM = 23;
constexpr int F_PARTNER1_ORSZAG = 24;
constexpr int F_PARTNER1_TELEFONSZAM = 25;
constexpr int F_PARTNER1_FAXSZAM = 26;
constexpr int F_PARTNER1_KAPCSOLODO_PARTNERKOD = 27;
constexpr int F_PARTNER1_ADOSZAM = 28;
constexpr int F_PARTNER1_JOVEDEKIENGEDELY = 29;
constexpr int F_PARTNER1_TOLTELEK = 30;

// Field numbers of besorolas_rec.
constexpr int F_BESOROLAS_ROGZITETTE = 1000;
constexpr int F_BESOROLAS_ROGZITESDATUM = 1001;
constexpr int F_BESOROLAS_ROGZITESIDO = 1002;
constexpr int F_BESOROLAS_MODOSITOTTA = 1003;
constexpr int F_BESOROLAS_MODOSITASDATUM = 1004;
constexpr int F_BESOROLAS_MODOSITASIDO = 1005;
constexpr int F_BESOROLAS_BESOROLASKOD = 1006;
constexpr int F_BESOROLAS_BESOROLASNEV = 1007;
// Keys of besorolas_rec.
constexpr int K_BESOROLAS_BESOROLASKOD = 1006;

// Field numbers of szlacim1_rec.
constexpr int F_SZLACIM1_PARTNERKOD = 9000;
constexpr int F_SZLACIM1_NEV1 = 9001;
constexpr int F_SZLACIM1_NEV2 = 9002;
constexpr int F_SZLACIM1_CIM1 = 9003;
constexpr int F_SZLACIM1_CIM2 = 9004;
constexpr int F_SZLACIM1_IRANYITOSZAM = 9005;
// Skips 9006, the position of toltelek182. Numbers follow the member positions in the struct, so
// the unnumbered filler still uses one up.
constexpr int F_SZLACIM1_ORSZAG = 9007;
constexpr int F_SZLACIM1_TOLTELEK = 9008;

// Field numbers of kedvezmeny_rec.
constexpr int F_KEDVEZMENY_PARTNERKOD = 10000;
// 10001 is also the record type BESOROLAS. Field, key and record numbers overlap and are all plain
// int, so the compiler does not notice when one kind is passed in place of another.
constexpr int F_KEDVEZMENY_KEDVEZMENYTIPUS = 10001;
constexpr int F_KEDVEZMENY_KOD = 10002;
constexpr int F_KEDVEZMENY_KEDVEZMENY = 10003;
// Keys of kedvezmeny_rec.
constexpr int K_KEDVEZMENY_AZON = 10006;

// Field numbers of partner_rec.
constexpr int F_PARTNER_ROGZITETTE = 12000;
constexpr int F_PARTNER_ROGZITESDATUM = 12001;
constexpr int F_PARTNER_ROGZITESIDO = 12002;
constexpr int F_PARTNER_MODOSITOTTA = 12003;
constexpr int F_PARTNER_MODOSITASDATUM = 12004;
constexpr int F_PARTNER_MODOSITASIDO = 12005;
constexpr int F_PARTNER_PARTNERKOD = 12006;
constexpr int F_PARTNER_BANKKOD = 12007;
constexpr int F_PARTNER_OSZTALYZAT = 12008;
constexpr int F_PARTNER_ARFORMA = 12009;
constexpr int F_PARTNER_FIZETESIMODKOD = 12010;
constexpr int F_PARTNER_PARTNERNEV = 12011;
constexpr int F_PARTNER_HITELKEPESSEG = 12012;
constexpr int F_PARTNER_KESEDELMIKAMAT = 12013;
constexpr int F_PARTNER_ENGEDMENY = 12014;
constexpr int F_PARTNER_UGYINTEZO = 12015;
constexpr int F_PARTNER_BEOSZTAS = 12016;
constexpr int F_PARTNER_BANKSZAMLASZAM = 12017;
constexpr int F_PARTNER_CSEKKSZAMLASZAM = 12018;
constexpr int F_PARTNER_AKTIV = 12019;
constexpr int F_PARTNER_TILTOTT = 12020;
// From here on, the position no longer matches partner1_rec: 12021 is iranyitoszam, while field 21
// there is varos. Adding 12000 to an old field number gives the same field only for 0 to 20.
constexpr int F_PARTNER_IRANYITOSZAM = 12021;
constexpr int F_PARTNER_VAROS = 12022;
constexpr int F_PARTNER_KERULET = 12023;
constexpr int F_PARTNER_UTCA = 12024;
constexpr int F_PARTNER_KOZTTIPUS = 12025;
constexpr int F_PARTNER_HAZSZAM = 12026;
constexpr int F_PARTNER_EPULET = 12027;
constexpr int F_PARTNER_LEPCSOHAZ = 12028;
constexpr int F_PARTNER_EMELET = 12029;
constexpr int F_PARTNER_AJTO = 12030;
constexpr int F_PARTNER_ORSZAG = 12031;
constexpr int F_PARTNER_TELEFONSZAM = 12032;
constexpr int F_PARTNER_FAXSZAM = 12033;
constexpr int F_PARTNER_KAPCSOLODO_PARTNERKOD = 12034;
constexpr int F_PARTNER_ADOSZAM = 12035;
constexpr int F_PARTNER_JOVEDEKIENGEDELY = 12036;
constexpr int F_PARTNER_TOLTELEK = 12037;
// Keys of partner_rec.
constexpr int K_PARTNER_PARTNERKOD = 12006;
// A key on a single field has the number of that field, here F_PARTNER_PARTNERNEV. Keys over
// several fields have a number that no field uses, such as 10006 and 15002. This key allows
// duplicates, so a search by name can find more than one partner.
constexpr int K_PARTNER_PARTNERNEV = 12011;

// Field numbers of telephely_rec.
constexpr int F_TELEPHELY_ROGZITETTE = 14000;
constexpr int F_TELEPHELY_ROGZITESDATUM = 14001;
constexpr int F_TELEPHELY_ROGZITESIDO = 14002;
constexpr int F_TELEPHELY_MODOSITOTTA = 14003;
constexpr int F_TELEPHELY_MODOSITASDATUM = 14004;
constexpr int F_TELEPHELY_MODOSITASIDO = 14005;
constexpr int F_TELEPHELY_TELEPHELYKOD = 14006;
constexpr int F_TELEPHELY_PARTNERKOD = 14007;
constexpr int F_TELEPHELY_TELEPHELYNEV = 14008;
constexpr int F_TELEPHELY_VAROS = 14009;
constexpr int F_TELEPHELY_IRANYITOSZAM = 14010;
constexpr int F_TELEPHELY_UTCAHAZSZAM = 14011;
constexpr int F_TELEPHELY_ORSZAG = 14012;

// Field numbers of partnerbesorolas_rec.
constexpr int F_PARTNERBESOROLAS_BESOROLASKOD = 15000;
constexpr int F_PARTNERBESOROLAS_PARTNERKOD = 15001;
// Keys of partnerbesorolas_rec.
constexpr int K_PARTNERBESOROLAS_AZON = 15002;

// Field numbers of szlacim_rec.
constexpr int F_SZLACIM_PARTNERKOD = 16000;
constexpr int F_SZLACIM_NEV1 = 16001;
constexpr int F_SZLACIM_NEV2 = 16002;
constexpr int F_SZLACIM_CIM1 = 16003;
constexpr int F_SZLACIM_CIM2 = 16004;
constexpr int F_SZLACIM_IRANYITOSZAM = 16005;
constexpr int F_SZLACIM_VAROS = 16006;
constexpr int F_SZLACIM_KERULET = 16007;
constexpr int F_SZLACIM_UTCA = 16008;
constexpr int F_SZLACIM_KOZTTIPUS = 16009;
constexpr int F_SZLACIM_HAZSZAM = 16010;
constexpr int F_SZLACIM_EPULET = 16011;
constexpr int F_SZLACIM_LEPCSOHAZ = 16012;
constexpr int F_SZLACIM_EMELET = 16013;
constexpr int F_SZLACIM_AJTO = 16014;
// The last numbered field; toltelek300 follows it in the struct without a number.
constexpr int F_SZLACIM_ORSZAG = 16015;
// Keys of szlacim_rec.
constexpr int K_SZLACIM_PARTNERKOD = 16000;

// Set types.
constexpr int S_PARTNER1TORTENET = 20000;
// Sets 20000 to 20002 belong to partner1_rec and 20006 to 20008 to partner_rec, in the same order,
// so each old set has its counterpart six higher: 20001 and 20007 both lead to TELEPHELY records.
// Code for one owner must not use the other's numbers.
constexpr int S_PARTNER1TELEPHELY = 20001;
constexpr int S_PARTNER1BESOROLAS = 20002;
constexpr int S_PARTNERTORTENET = 20006;
constexpr int S_PARTNERTELEPHELY = 20007;
constexpr int S_PARTNERPARTNERBESOROLAS = 20008;

}  // namespace dbrec::partner

namespace dbrec::partner::layout {

// One row for each numbered field, in struct order. Row n is therefore field number n here, and
// the base plus n in the other tables, except where a filler without a number is left out. A new
// member needs its row at the matching place.
inline constexpr FieldLayout partner1_rec_fields[] = {
    TERVIX_DBREC_FIELD(partner1_rec, rogzitette),
    TERVIX_DBREC_FIELD(partner1_rec, rogzitesdatum),
    TERVIX_DBREC_FIELD(partner1_rec, rogzitesido),
    TERVIX_DBREC_FIELD(partner1_rec, modositotta),
    TERVIX_DBREC_FIELD(partner1_rec, modositasdatum),
    TERVIX_DBREC_FIELD(partner1_rec, modositasido),
    TERVIX_DBREC_FIELD(partner1_rec, partnerkod),
    TERVIX_DBREC_FIELD(partner1_rec, bankkod),
    TERVIX_DBREC_FIELD(partner1_rec, osztalyzat),
    TERVIX_DBREC_FIELD(partner1_rec, arforma),
    TERVIX_DBREC_FIELD(partner1_rec, fizetesimodkod),
    TERVIX_DBREC_FIELD(partner1_rec, partnernev),
    TERVIX_DBREC_FIELD(partner1_rec, hitelkepesseg),
    TERVIX_DBREC_FIELD(partner1_rec, kesedelmikamat),
    TERVIX_DBREC_FIELD(partner1_rec, engedmeny),
    TERVIX_DBREC_FIELD(partner1_rec, ugyintezo),
    TERVIX_DBREC_FIELD(partner1_rec, beosztas),
    TERVIX_DBREC_FIELD(partner1_rec, bankszamlaszam),
    TERVIX_DBREC_FIELD(partner1_rec, csekkszamlaszam),
    TERVIX_DBREC_FIELD(partner1_rec, aktiv),
    TERVIX_DBREC_FIELD(partner1_rec, tiltott),
    TERVIX_DBREC_FIELD(partner1_rec, varos),
    TERVIX_DBREC_FIELD(partner1_rec, iranyitoszam),
    TERVIX_DBREC_FIELD(partner1_rec, utcacim),
    TERVIX_DBREC_FIELD(partner1_rec, orszag),
    TERVIX_DBREC_FIELD(partner1_rec, telefonszam),
    TERVIX_DBREC_FIELD(partner1_rec, faxszam),
    TERVIX_DBREC_FIELD(partner1_rec, kapcsolodo_partnerkod),
    TERVIX_DBREC_FIELD(partner1_rec, adoszam),
    TERVIX_DBREC_FIELD(partner1_rec, jovedekiengedely),
    TERVIX_DBREC_FIELD(partner1_rec, toltelek),
};
inline constexpr FieldLayout besorolas_rec_fields[] = {
    TERVIX_DBREC_FIELD(besorolas_rec, rogzitette),
    TERVIX_DBREC_FIELD(besorolas_rec, rogzitesdatum),
    TERVIX_DBREC_FIELD(besorolas_rec, rogzitesido),
    TERVIX_DBREC_FIELD(besorolas_rec, modositotta),
    TERVIX_DBREC_FIELD(besorolas_rec, modositasdatum),
    TERVIX_DBREC_FIELD(besorolas_rec, modositasido),
    TERVIX_DBREC_FIELD(besorolas_rec, besorolaskod),
    TERVIX_DBREC_FIELD(besorolas_rec, besorolasnev),
};
// With toltelek182 left out, orszag is row 6 although its number is 9007, and the fields are not
// contiguous: iranyitoszam ends at 182 and orszag starts at 187. Offsets cannot be found by adding
// up the widths of the rows.
inline constexpr FieldLayout szlacim1_rec_fields[] = {
    TERVIX_DBREC_FIELD(szlacim1_rec, partnerkod),
    TERVIX_DBREC_FIELD(szlacim1_rec, nev1),
    TERVIX_DBREC_FIELD(szlacim1_rec, nev2),
    TERVIX_DBREC_FIELD(szlacim1_rec, cim1),
    TERVIX_DBREC_FIELD(szlacim1_rec, cim2),
    TERVIX_DBREC_FIELD(szlacim1_rec, iranyitoszam),
    TERVIX_DBREC_FIELD(szlacim1_rec, orszag),
    TERVIX_DBREC_FIELD(szlacim1_rec, toltelek),
};
inline constexpr FieldLayout kedvezmeny_rec_fields[] = {
    TERVIX_DBREC_FIELD(kedvezmeny_rec, partnerkod),
    TERVIX_DBREC_FIELD(kedvezmeny_rec, kedvezmenytipus),
    TERVIX_DBREC_FIELD(kedvezmeny_rec, kod),
    TERVIX_DBREC_FIELD(kedvezmeny_rec, kedvezmeny),
};
inline constexpr FieldLayout partner_rec_fields[] = {
    TERVIX_DBREC_FIELD(partner_rec, rogzitette),
    TERVIX_DBREC_FIELD(partner_rec, rogzitesdatum),
    TERVIX_DBREC_FIELD(partner_rec, rogzitesido),
    TERVIX_DBREC_FIELD(partner_rec, modositotta),
    TERVIX_DBREC_FIELD(partner_rec, modositasdatum),
    TERVIX_DBREC_FIELD(partner_rec, modositasido),
    TERVIX_DBREC_FIELD(partner_rec, partnerkod),
    TERVIX_DBREC_FIELD(partner_rec, bankkod),
    TERVIX_DBREC_FIELD(partner_rec, osztalyzat),
    TERVIX_DBREC_FIELD(partner_rec, arforma),
    TERVIX_DBREC_FIELD(partner_rec, fizetesimodkod),
    TERVIX_DBREC_FIELD(partner_rec, partnernev),
    TERVIX_DBREC_FIELD(partner_rec, hitelkepesseg),
    TERVIX_DBREC_FIELD(partner_rec, kesedelmikamat),
    TERVIX_DBREC_FIELD(partner_rec, engedmeny),
    TERVIX_DBREC_FIELD(partner_rec, ugyintezo),
    TERVIX_DBREC_FIELD(partner_rec, beosztas),
    TERVIX_DBREC_FIELD(partner_rec, bankszamlaszam),
    TERVIX_DBREC_FIELD(partner_rec, csekkszamlaszam),
    TERVIX_DBREC_FIELD(partner_rec, aktiv),
    TERVIX_DBREC_FIELD(partner_rec, tiltott),
    TERVIX_DBREC_FIELD(partner_rec, iranyitoszam),
    TERVIX_DBREC_FIELD(partner_rec, varos),
    TERVIX_DBREC_FIELD(partner_rec, kerulet),
    TERVIX_DBREC_FIELD(partner_rec, utca),
    TERVIX_DBREC_FIELD(partner_rec, kozttipus),
    TERVIX_DBREC_FIELD(partner_rec, hazszam),
    TERVIX_DBREC_FIELD(partner_rec, epulet),
    TERVIX_DBREC_FIELD(partner_rec, lepcsohaz),
    TERVIX_DBREC_FIELD(partner_rec, emelet),
    TERVIX_DBREC_FIELD(partner_rec, ajto),
    TERVIX_DBREC_FIELD(partner_rec, orszag),
    TERVIX_DBREC_FIELD(partner_rec, telefonszam),
    TERVIX_DBREC_FIELD(partner_rec, faxszam),
    TERVIX_DBREC_FIELD(partner_rec, kapcsolodo_partnerkod),
    TERVIX_DBREC_FIELD(partner_rec, adoszam),
    TERVIX_DBREC_FIELD(partner_rec, jovedekiengedely),
    TERVIX_DBREC_FIELD(partner_rec, toltelek),
};
inline constexpr FieldLayout telephely_rec_fields[] = {
    TERVIX_DBREC_FIELD(telephely_rec, rogzitette),
    TERVIX_DBREC_FIELD(telephely_rec, rogzitesdatum),
    TERVIX_DBREC_FIELD(telephely_rec, rogzitesido),
    TERVIX_DBREC_FIELD(telephely_rec, modositotta),
    TERVIX_DBREC_FIELD(telephely_rec, modositasdatum),
    TERVIX_DBREC_FIELD(telephely_rec, modositasido),
    TERVIX_DBREC_FIELD(telephely_rec, telephelykod),
    TERVIX_DBREC_FIELD(telephely_rec, partnerkod),
    TERVIX_DBREC_FIELD(telephely_rec, telephelynev),
    TERVIX_DBREC_FIELD(telephely_rec, varos),
    TERVIX_DBREC_FIELD(telephely_rec, iranyitoszam),
    TERVIX_DBREC_FIELD(telephely_rec, utcahazszam),
    TERVIX_DBREC_FIELD(telephely_rec, orszag),
};
// Rows follow the struct, besorolaskod first, and not the order of the parts in key 15002.
inline constexpr FieldLayout partnerbesorolas_rec_fields[] = {
    TERVIX_DBREC_FIELD(partnerbesorolas_rec, besorolaskod),
    TERVIX_DBREC_FIELD(partnerbesorolas_rec, partnerkod),
};
// The rows cover bytes 0 to 299 only; the record is 327 bytes long, so its size cannot be worked
// out from the last field.
inline constexpr FieldLayout szlacim_rec_fields[] = {
    TERVIX_DBREC_FIELD(szlacim_rec, partnerkod),
    TERVIX_DBREC_FIELD(szlacim_rec, nev1),
    TERVIX_DBREC_FIELD(szlacim_rec, nev2),
    TERVIX_DBREC_FIELD(szlacim_rec, cim1),
    TERVIX_DBREC_FIELD(szlacim_rec, cim2),
    TERVIX_DBREC_FIELD(szlacim_rec, iranyitoszam),
    TERVIX_DBREC_FIELD(szlacim_rec, varos),
    TERVIX_DBREC_FIELD(szlacim_rec, kerulet),
    TERVIX_DBREC_FIELD(szlacim_rec, utca),
    TERVIX_DBREC_FIELD(szlacim_rec, kozttipus),
    TERVIX_DBREC_FIELD(szlacim_rec, hazszam),
    TERVIX_DBREC_FIELD(szlacim_rec, epulet),
    TERVIX_DBREC_FIELD(szlacim_rec, lepcsohaz),
    TERVIX_DBREC_FIELD(szlacim_rec, emelet),
    TERVIX_DBREC_FIELD(szlacim_rec, ajto),
    TERVIX_DBREC_FIELD(szlacim_rec, orszag),
};

// The type numbers are literals that repeat PARTNER1, BESOROLAS and the other constants above, so
// a changed number has to be changed in both places. A new struct needs a row here to become part
// of database.
inline constexpr RecordLayout records[] = {
    TERVIX_DBREC_RECORD(partner1_rec, 10000),
    TERVIX_DBREC_RECORD(besorolas_rec, 10001),
    TERVIX_DBREC_RECORD(szlacim1_rec, 10009),
    TERVIX_DBREC_RECORD(kedvezmeny_rec, 10010),
    TERVIX_DBREC_RECORD(partner_rec, 10012),
    TERVIX_DBREC_RECORD(telephely_rec, 10014),
    TERVIX_DBREC_RECORD(partnerbesorolas_rec, 10015),
    TERVIX_DBREC_RECORD(szlacim_rec, 10016),
};

// Each row repeats the name and value of a K_ constant as text and number. The compiler does not
// compare the two, so a renamed or renumbered key must be updated here by hand.
inline constexpr NumberedName keys[] = {
    {"K_BESOROLAS_BESOROLASKOD", 1006},
    {"K_KEDVEZMENY_AZON", 10006},
    {"K_PARTNER_PARTNERKOD", 12006},
    {"K_PARTNER_PARTNERNEV", 12011},
    {"K_PARTNERBESOROLAS_AZON", 15002},
    {"K_SZLACIM_PARTNERKOD", 16000},
};

// The same pairing for the S_ constants. The numbers jump from 20002 to 20006, so a row is found
// by comparing numbers and not by subtracting 20000.
inline constexpr NumberedName sets[] = {
    {"S_PARTNER1TORTENET", 20000},
    {"S_PARTNER1TELEPHELY", 20001},
    {"S_PARTNER1BESOROLAS", 20002},
    {"S_PARTNERTORTENET", 20006},
    {"S_PARTNERTELEPHELY", 20007},
    {"S_PARTNERPARTNERBESOROLAS", 20008},
};

}  // namespace dbrec::partner::layout

namespace dbrec::partner {
// Comes last because it is built from the three arrays, which must already be declared. They are
// constant expressions with static storage, so the object is complete at compile time and code in
// any source file can use it without depending on start-up order.
inline constexpr DatabaseLayout database{
    "partner", layout::records, layout::keys, layout::sets};
}  // namespace dbrec::partner
