/*
 * Pins down the byte layout and the numbering of three packed record types. The structs stand in
 * the global namespace because the layout.h macros name them as ::rec, while the constants live in
 * dbrec::dbwtemp. The tables in the layout namespace take field names, offsets and sizes from the
 * structs, and the database object at the end gathers those tables into one DatabaseLayout. Record
 * and key numbers are written twice, once as constants and once as literals in the tables, so a
 * change has to reach both places. The static_asserts stop the build when a struct moves away from
 * the expected offsets.
 */
#pragma once
// Stored records of the temporary list database "dbwtemp":
// packed layouts, record types, field and key numbers and set types. The schema file
// data/cat/dbd/dbwtemp.dbd describes the same layouts; a test checks the two against each other.

#include <cstddef>
#include <cstdint>

#include "tervix/db/records/layout.h"

#pragma pack(push, 1)

// 10000: List row with a sort key.
// Keys: 19 {mezo01, mezo02, mezo03, mezo04, mezo05, mezo06} (duplicates).
struct templist_rec {
    // Columns mezo01 to mezo06 form the sort key and fill the first 6 * 21 = 126 bytes without a
    // gap. Column n starts at (n - 1) * 21, for example mezo05 at 84.
    char mezo01[21];
    char mezo02[21];
    char mezo03[21];
    char mezo04[21];
    char mezo05[21];
    char mezo06[21];
    // From here on the columns are outside key 19. Rows that differ only in these columns have
    // equal keys, which the index accepts because it allows duplicates.
    char mezo07[21];
    char mezo08[21];
    char mezo09[21];
    char mezo10[21];
    char mezo11[21];
    char mezo12[21];
    char mezo13[21];
    char mezo14[21];
    char mezo15[21];
    char mezo16[21];
    char mezo17[21];
    char mezo18[21];
    char mezo19[21];
    char mezo20[21];
    char mezo21[21];
    char mezo22[21];
    char mezo23[21];
    char mezo24[21];
};

// 10001: Invoice item summary row.
// Keys: 1014 {arukod, partnerkod, allomanyjelleg, allomanykod, tetelszam} (duplicates); 1015
// {partnerkod, arukod, allomanyjelleg, allomanykod, tetelszam} (duplicates).
struct szamlaosszesito_rec {
    // The members up to and including szamlaszam have the same types and offsets as in
    // eladasosszesito_rec. The two records part at byte 115, so mennyiseg is at 120 here and at
    // 136 there.
    int32_t allomanyjelleg;
    int32_t allomanykod;
    int32_t tetelszam;
    char arukod[17];
    char partnerkod[7];
    char megnevezes[31];
    char partnernev[31];
    char szamlaszam[17];
    // Filler that takes the record from byte 115 to 120, a multiple of 8, where the doubles begin.
    // Packing to 1 byte inserts no padding, so the gap has to be spelled out. It gets no field
    // number and no entry in the field table.
    unsigned char toltelek115[5];
    double mennyiseg;
    double nyilvar;
    double arformaar;
    double kedvar;
    double kialar;
    double afakulcs;
};

// 10002: Sales summary row.
// Keys: 2014 {partnerkod, arukod, teljesites} (duplicates); 2015 {arukod, partnerkod, teljesites}
// (duplicates).
struct eladasosszesito_rec {
    // The opening 115 bytes match szamlaosszesito_rec. Code that relies on this common part needs
    // both structs changed together.
    int32_t allomanyjelleg;
    int32_t allomanykod;
    int32_t tetelszam;
    char arukod[17];
    char partnerkod[7];
    char megnevezes[31];
    char partnernev[31];
    char szamlaszam[17];
    // One filler byte moves teljesites from 115 to 116, a multiple of 4. As in the invoice row,
    // the filler has no field number.
    unsigned char toltelek115[1];
    // Last component of both keys of this record, where the invoice summary keys end in tetelszam
    // instead.
    int32_t teljesites;
    // Eight bytes here, from 120 to 127, which puts arfolyam at 128. The mnbkod of arfolyam_rec in
    // the param database has only 5 bytes, so a copy between the two must respect the shorter
    // length.
    char mnbkod[8];
    double arfolyam;
    double mennyiseg;
    double nyilvar;
    double kialar;
};

#pragma pack(pop)

// 24 columns of 21 bytes give 504. Widening one column shifts every later one, and the asserts
// after it then fail.
static_assert(sizeof(templist_rec) == 504);
static_assert(offsetof(templist_rec, mezo01) == 0);
static_assert(offsetof(templist_rec, mezo02) == 21);
static_assert(offsetof(templist_rec, mezo03) == 42);
static_assert(offsetof(templist_rec, mezo04) == 63);
static_assert(offsetof(templist_rec, mezo05) == 84);
static_assert(offsetof(templist_rec, mezo06) == 105);
static_assert(offsetof(templist_rec, mezo07) == 126);
static_assert(offsetof(templist_rec, mezo08) == 147);
static_assert(offsetof(templist_rec, mezo09) == 168);
static_assert(offsetof(templist_rec, mezo10) == 189);
static_assert(offsetof(templist_rec, mezo11) == 210);
static_assert(offsetof(templist_rec, mezo12) == 231);
static_assert(offsetof(templist_rec, mezo13) == 252);
static_assert(offsetof(templist_rec, mezo14) == 273);
static_assert(offsetof(templist_rec, mezo15) == 294);
static_assert(offsetof(templist_rec, mezo16) == 315);
static_assert(offsetof(templist_rec, mezo17) == 336);
static_assert(offsetof(templist_rec, mezo18) == 357);
static_assert(offsetof(templist_rec, mezo19) == 378);
static_assert(offsetof(templist_rec, mezo20) == 399);
static_assert(offsetof(templist_rec, mezo21) == 420);
static_assert(offsetof(templist_rec, mezo22) == 441);
static_assert(offsetof(templist_rec, mezo23) == 462);
static_assert(offsetof(templist_rec, mezo24) == 483);

// The filler ends at 120 and six doubles follow: 120 + 6 * 8 = 168.
static_assert(sizeof(szamlaosszesito_rec) == 168);
static_assert(offsetof(szamlaosszesito_rec, allomanyjelleg) == 0);
static_assert(offsetof(szamlaosszesito_rec, allomanykod) == 4);
static_assert(offsetof(szamlaosszesito_rec, tetelszam) == 8);
static_assert(offsetof(szamlaosszesito_rec, arukod) == 12);
static_assert(offsetof(szamlaosszesito_rec, partnerkod) == 29);
static_assert(offsetof(szamlaosszesito_rec, megnevezes) == 36);
static_assert(offsetof(szamlaosszesito_rec, partnernev) == 67);
static_assert(offsetof(szamlaosszesito_rec, szamlaszam) == 98);
static_assert(offsetof(szamlaosszesito_rec, toltelek115) == 115);
static_assert(offsetof(szamlaosszesito_rec, mennyiseg) == 120);
static_assert(offsetof(szamlaosszesito_rec, nyilvar) == 128);
static_assert(offsetof(szamlaosszesito_rec, arformaar) == 136);
static_assert(offsetof(szamlaosszesito_rec, kedvar) == 144);
static_assert(offsetof(szamlaosszesito_rec, kialar) == 152);
static_assert(offsetof(szamlaosszesito_rec, afakulcs) == 160);

// Four doubles start at 128, which gives 128 + 4 * 8 = 160 bytes.
static_assert(sizeof(eladasosszesito_rec) == 160);
static_assert(offsetof(eladasosszesito_rec, allomanyjelleg) == 0);
static_assert(offsetof(eladasosszesito_rec, allomanykod) == 4);
static_assert(offsetof(eladasosszesito_rec, tetelszam) == 8);
static_assert(offsetof(eladasosszesito_rec, arukod) == 12);
static_assert(offsetof(eladasosszesito_rec, partnerkod) == 29);
static_assert(offsetof(eladasosszesito_rec, megnevezes) == 36);
static_assert(offsetof(eladasosszesito_rec, partnernev) == 67);
static_assert(offsetof(eladasosszesito_rec, szamlaszam) == 98);
static_assert(offsetof(eladasosszesito_rec, toltelek115) == 115);
static_assert(offsetof(eladasosszesito_rec, teljesites) == 116);
static_assert(offsetof(eladasosszesito_rec, mnbkod) == 120);
static_assert(offsetof(eladasosszesito_rec, arfolyam) == 128);
static_assert(offsetof(eladasosszesito_rec, mennyiseg) == 136);
static_assert(offsetof(eladasosszesito_rec, nyilvar) == 144);
static_assert(offsetof(eladasosszesito_rec, kialar) == 152);

namespace dbrec::dbwtemp {

// Record types.
constexpr int TEMPLIST = 10000;
// The field numbers of a record start at (type - 10000) * 1000, so type 10001 starts at 1000 and
// type 10002 at 2000. Other databases use the same type numbers for other records, so a type has a
// meaning only together with its database.
constexpr int SZAMLAOSSZESITO = 10001;
constexpr int ELADASOSSZESITO = 10002;

// Field numbers of templist_rec.
constexpr int F_TEMPLIST_MEZO01 = 0;
constexpr int F_TEMPLIST_MEZO02 = 1;
constexpr int F_TEMPLIST_MEZO03 = 2;
constexpr int F_TEMPLIST_MEZO04 = 3;
constexpr int F_TEMPLIST_MEZO05 = 4;
constexpr int F_TEMPLIST_MEZO06 = 5;
constexpr int F_TEMPLIST_MEZO07 = 6;
constexpr int F_TEMPLIST_MEZO08 = 7;
constexpr int F_TEMPLIST_MEZO09 = 8;
constexpr int F_TEMPLIST_MEZO10 = 9;
constexpr int F_TEMPLIST_MEZO11 = 10;
constexpr int F_TEMPLIST_MEZO12 = 11;
constexpr int F_TEMPLIST_MEZO13 = 12;
constexpr int F_TEMPLIST_MEZO14 = 13;
constexpr int F_TEMPLIST_MEZO15 = 14;
constexpr int F_TEMPLIST_MEZO16 = 15;
constexpr int F_TEMPLIST_MEZO17 = 16;
constexpr int F_TEMPLIST_MEZO18 = 17;
constexpr int F_TEMPLIST_MEZO19 = 18;
// Number 19 is skipped because it belongs to the key K_TEMPLIST_INDEX. Up to mezo19 the field
// number is the column number minus one, but from mezo20 on it equals the column number, so an
// index computed from the column must allow for the jump.
constexpr int F_TEMPLIST_MEZO20 = 20;
constexpr int F_TEMPLIST_MEZO21 = 21;
constexpr int F_TEMPLIST_MEZO22 = 22;
constexpr int F_TEMPLIST_MEZO23 = 23;
constexpr int F_TEMPLIST_MEZO24 = 24;
// Keys of templist_rec.
constexpr int K_TEMPLIST_INDEX = 19;

// Field numbers of szamlaosszesito_rec.
constexpr int F_SZAMLAOSSZESITO_ALLOMANYJELLEG = 1000;
constexpr int F_SZAMLAOSSZESITO_ALLOMANYKOD = 1001;
constexpr int F_SZAMLAOSSZESITO_TETELSZAM = 1002;
constexpr int F_SZAMLAOSSZESITO_ARUKOD = 1003;
constexpr int F_SZAMLAOSSZESITO_PARTNERKOD = 1004;
constexpr int F_SZAMLAOSSZESITO_MEGNEVEZES = 1005;
constexpr int F_SZAMLAOSSZESITO_PARTNERNEV = 1006;
constexpr int F_SZAMLAOSSZESITO_SZAMLASZAM = 1007;
// Follows 1007 directly although five filler bytes lie between the two members. Field numbers
// count the described members, not the bytes.
constexpr int F_SZAMLAOSSZESITO_MENNYISEG = 1008;
constexpr int F_SZAMLAOSSZESITO_NYILVAR = 1009;
constexpr int F_SZAMLAOSSZESITO_ARFORMAAR = 1010;
constexpr int F_SZAMLAOSSZESITO_KEDVAR = 1011;
constexpr int F_SZAMLAOSSZESITO_KIALAR = 1012;
constexpr int F_SZAMLAOSSZESITO_AFAKULCS = 1013;
// Keys of szamlaosszesito_rec.
constexpr int K_SZAMLAOSSZESITO_ARU = 1014;
// Composite keys continue the count after the last field of their record: the fields end at 1013,
// the keys are 1014 and 1015.
constexpr int K_SZAMLAOSSZESITO_PARTNER = 1015;

// Field numbers of eladasosszesito_rec.
constexpr int F_ELADASOSSZESITO_ALLOMANYJELLEG = 2000;
constexpr int F_ELADASOSSZESITO_ALLOMANYKOD = 2001;
constexpr int F_ELADASOSSZESITO_TETELSZAM = 2002;
constexpr int F_ELADASOSSZESITO_ARUKOD = 2003;
constexpr int F_ELADASOSSZESITO_PARTNERKOD = 2004;
constexpr int F_ELADASOSSZESITO_MEGNEVEZES = 2005;
constexpr int F_ELADASOSSZESITO_PARTNERNEV = 2006;
constexpr int F_ELADASOSSZESITO_SZAMLASZAM = 2007;
// Takes the next number after szamlaszam, since the filler byte before it is not counted.
constexpr int F_ELADASOSSZESITO_TELJESITES = 2008;
constexpr int F_ELADASOSSZESITO_MNBKOD = 2009;
constexpr int F_ELADASOSSZESITO_ARFOLYAM = 2010;
constexpr int F_ELADASOSSZESITO_MENNYISEG = 2011;
constexpr int F_ELADASOSSZESITO_NYILVAR = 2012;
constexpr int F_ELADASOSSZESITO_KIALAR = 2013;
// Keys of eladasosszesito_rec.
constexpr int K_ELADASOSSZESITO_PARTNER = 2014;
// The order is the reverse of the invoice summary: there the ARU key is the lower number (1014),
// here the PARTNER key is (2014). Adding 1000 to a key number of one record therefore gives the
// other kind of key.
constexpr int K_ELADASOSSZESITO_ARU = 2015;

}  // namespace dbrec::dbwtemp

namespace dbrec::dbwtemp::layout {

// The array name must be the struct name plus _fields, because TERVIX_DBREC_RECORD builds that
// name by token pasting.
inline constexpr FieldLayout templist_rec_fields[] = {
    TERVIX_DBREC_FIELD(templist_rec, mezo01),
    TERVIX_DBREC_FIELD(templist_rec, mezo02),
    TERVIX_DBREC_FIELD(templist_rec, mezo03),
    TERVIX_DBREC_FIELD(templist_rec, mezo04),
    TERVIX_DBREC_FIELD(templist_rec, mezo05),
    TERVIX_DBREC_FIELD(templist_rec, mezo06),
    TERVIX_DBREC_FIELD(templist_rec, mezo07),
    TERVIX_DBREC_FIELD(templist_rec, mezo08),
    TERVIX_DBREC_FIELD(templist_rec, mezo09),
    TERVIX_DBREC_FIELD(templist_rec, mezo10),
    TERVIX_DBREC_FIELD(templist_rec, mezo11),
    TERVIX_DBREC_FIELD(templist_rec, mezo12),
    TERVIX_DBREC_FIELD(templist_rec, mezo13),
    TERVIX_DBREC_FIELD(templist_rec, mezo14),
    TERVIX_DBREC_FIELD(templist_rec, mezo15),
    TERVIX_DBREC_FIELD(templist_rec, mezo16),
    TERVIX_DBREC_FIELD(templist_rec, mezo17),
    TERVIX_DBREC_FIELD(templist_rec, mezo18),
    TERVIX_DBREC_FIELD(templist_rec, mezo19),
    TERVIX_DBREC_FIELD(templist_rec, mezo20),
    TERVIX_DBREC_FIELD(templist_rec, mezo21),
    TERVIX_DBREC_FIELD(templist_rec, mezo22),
    TERVIX_DBREC_FIELD(templist_rec, mezo23),
    TERVIX_DBREC_FIELD(templist_rec, mezo24),
};
// The filler is left out, so the sizes listed here add up to 163, five less than the packed size
// of 168.
inline constexpr FieldLayout szamlaosszesito_rec_fields[] = {
    TERVIX_DBREC_FIELD(szamlaosszesito_rec, allomanyjelleg),
    TERVIX_DBREC_FIELD(szamlaosszesito_rec, allomanykod),
    TERVIX_DBREC_FIELD(szamlaosszesito_rec, tetelszam),
    TERVIX_DBREC_FIELD(szamlaosszesito_rec, arukod),
    TERVIX_DBREC_FIELD(szamlaosszesito_rec, partnerkod),
    TERVIX_DBREC_FIELD(szamlaosszesito_rec, megnevezes),
    TERVIX_DBREC_FIELD(szamlaosszesito_rec, partnernev),
    TERVIX_DBREC_FIELD(szamlaosszesito_rec, szamlaszam),
    TERVIX_DBREC_FIELD(szamlaosszesito_rec, mennyiseg),
    TERVIX_DBREC_FIELD(szamlaosszesito_rec, nyilvar),
    TERVIX_DBREC_FIELD(szamlaosszesito_rec, arformaar),
    TERVIX_DBREC_FIELD(szamlaosszesito_rec, kedvar),
    TERVIX_DBREC_FIELD(szamlaosszesito_rec, kialar),
    TERVIX_DBREC_FIELD(szamlaosszesito_rec, afakulcs),
};
// Leaves out the single filler byte: the listed sizes add up to 159 of the 160 bytes.
inline constexpr FieldLayout eladasosszesito_rec_fields[] = {
    TERVIX_DBREC_FIELD(eladasosszesito_rec, allomanyjelleg),
    TERVIX_DBREC_FIELD(eladasosszesito_rec, allomanykod),
    TERVIX_DBREC_FIELD(eladasosszesito_rec, tetelszam),
    TERVIX_DBREC_FIELD(eladasosszesito_rec, arukod),
    TERVIX_DBREC_FIELD(eladasosszesito_rec, partnerkod),
    TERVIX_DBREC_FIELD(eladasosszesito_rec, megnevezes),
    TERVIX_DBREC_FIELD(eladasosszesito_rec, partnernev),
    TERVIX_DBREC_FIELD(eladasosszesito_rec, szamlaszam),
    TERVIX_DBREC_FIELD(eladasosszesito_rec, teljesites),
    TERVIX_DBREC_FIELD(eladasosszesito_rec, mnbkod),
    TERVIX_DBREC_FIELD(eladasosszesito_rec, arfolyam),
    TERVIX_DBREC_FIELD(eladasosszesito_rec, mennyiseg),
    TERVIX_DBREC_FIELD(eladasosszesito_rec, nyilvar),
    TERVIX_DBREC_FIELD(eladasosszesito_rec, kialar),
};

// Has to come after the field tables, since each entry makes a Span over one of them. The type is
// passed as a literal and must equal the constant of the same record above.
inline constexpr RecordLayout records[] = {
    TERVIX_DBREC_RECORD(templist_rec, 10000),
    TERVIX_DBREC_RECORD(szamlaosszesito_rec, 10001),
    TERVIX_DBREC_RECORD(eladasosszesito_rec, 10002),
};

// Holds only names and numbers. Which members make up a key, and whether it allows duplicates, is
// not expressed here.
inline constexpr NumberedName keys[] = {
    {"K_TEMPLIST_INDEX", 19},
    {"K_SZAMLAOSSZESITO_ARU", 1014},
    {"K_SZAMLAOSSZESITO_PARTNER", 1015},
    {"K_ELADASOSSZESITO_PARTNER", 2014},
    {"K_ELADASOSSZESITO_ARU", 2015},
};

}  // namespace dbrec::dbwtemp::layout

namespace dbrec::dbwtemp {
// Defined after the layout namespace because it refers to its arrays, which convert to Spans that
// carry their length. The Spans own nothing and point at arrays with static storage. This database
// has no sets, so the last one is empty.
inline constexpr DatabaseLayout database{
    "dbwtemp", layout::records, layout::keys, Span<NumberedName>{}};
}  // namespace dbrec::dbwtemp
