/*
 * Maps four kinds of finance record byte for byte onto packed structs, then describes the same
 * structs again as constant tables. Code reaches a record through its struct and the type, field,
 * key and set numbers, while the tables gathered in database at the end carry the same facts as
 * data. The static_asserts pin every size and member offset, so a layout slip stops the build. A
 * changed member therefore has to change in its struct, its asserts, its F_ numbers and its field
 * table together. Everything is constant, so there is no shared mutable state.
 */
#pragma once
// Stored records of the finance database "penzugy":
// packed layouts, record types, field and key numbers and set types. The schema file
// data/cat/dbd/penzugy.dbd describes the same layouts; a test checks the two against each other.

#include <cstddef>
#include <cstdint>

#include "tervix/db/records/layout.h"

#pragma pack(push, 1)

// 10000: Finance document header.
// Keys: 30 {bizjellegkod, bizadatbaziskod, tetelszam} (unique); 31 {bizjellegkod, bizadatbaziskod,
// mozgasiranykod, bizonylatkod} (duplicates); 32 {bizjellegkod, bizadatbaziskod, partnerkod,
// tetelszam} (duplicates); 35 {bizjellegkod, bizadatbaziskod, bizonylatszam} (duplicates); 37
// {bizjellegkod, bizadatbaziskod, kiallitva, tetelszam} (duplicates).
// Owner of sets 20000, 20001, 20002, 20003, 20004.
struct bizonylatfej_rec {
    int32_t rogzitette;
    int32_t rogzitesdatum;
    // As an integer this keeps four decimals: a rate of 385.25 is stored as 3852500 and has to be
    // divided by 10000 after reading. The largest rate that fits an int32_t is 214748.3647. Do not
    // treat the value as a time.
    int32_t rogzitesido;  // carries the supplier exchange rate x 10000
    int32_t modositotta;
    int32_t modositasdatum;
    int32_t modositasido;
    // This member and the next two form the unique key 30. The line and settlement records repeat
    // the three under the same names and types, so a change to them here has to reach those copies
    // too, or they name a different document.
    int32_t bizjellegkod;
    int32_t bizadatbaziskod;
    int32_t tetelszam;
    // Two bytes here, but int32_t in the line and settlement records. Copying towards those widens
    // without loss; copying back only preserves values from -32768 to 32767. The short width also
    // puts bizonylatkod at offset 38, off a four-byte boundary.
    int16_t mozgasiranykod;
    int32_t bizonylatkod;
    // Same width as sorbizonylat in the line record, so a copy of the whole array fits exactly in
    // either direction. If the text is kept null-terminated, 20 characters remain usable.
    char bizonylatszam[21];
    int32_t kiallitva;
    int32_t teljesitve;
    int32_t fizhatarido;
    char partnerkod[7];
    char mnbkod[5];
    // Sits at byte 87 of the record, so it is not aligned for a double. Access it through the
    // struct or copy it to a local; a plain double pointer to it would be misaligned, which is
    // undefined behaviour and faults on some processors.
    double arfolyam;
    double ertek;
    // bits: 0 deleted, 1 posted, 2 printed, 3 cancelled, 4 home currency, 5 foreign currency
    int16_t allapot;
    char bizfkvszamla[7];
    int32_t afatipuskod;
    char afafkvszamla[7];
    char szoveg[31];
    char masodlagosszla[7];
    char gyujtokod[7];
    int32_t fkvadatbazis;
    int32_t naplosorszam;
    int32_t stornosorszam;
    int32_t afadatum;
};

// 10001: Finance document line.
// Keys: 1022 {bizjellegkod, bizadatbaziskod, tetelszam, tetelsorszam} (unique).
// Member of set 20000.
struct bizonylattetel_rec {
    // The first three members repeat the header's key 30, and tetelsorszam completes the unique
    // key 1022. Lines of one document therefore differ in tetelsorszam alone, and a repeated
    // number within a document violates the key.
    int32_t bizjellegkod;
    int32_t bizadatbaziskod;
    int32_t tetelszam;
    int32_t tetelsorszam;
    int32_t mozgasiranykod;
    int32_t bizonylatkod;
    // The four amounts are binary doubles, which cannot hold a value such as 0.1 exactly. Round,
    // or allow a tolerance, before comparing a sum over several lines with a stored total.
    double ft_alap;
    double ft_afa;
    double dev_alap;
    double dev_afa;
    // Placeholder for bytes 56 to 100, keeping gyujtokod at 101; the number in the name is the
    // starting offset. It has no F_ constant and no row in the field table. When a record that was
    // read is written back, carry these bytes over unchanged.
    unsigned char toltelek56[45];
    char gyujtokod[7];
    // Covers bytes 108 to 123, so that ellenbizjellegkod starts at 124. Naming a member inside
    // this range means splitting the filler so that the total stays 16 bytes.
    unsigned char toltelek108[16];
    // With the two members below, this has the same three-part shape and types as the header's key
    // 30, so the values can be used to look up a header directly.
    int32_t ellenbizjellegkod;
    int32_t ellenbizadatbaziskod;
    int32_t ellentetelszam;
    int32_t ellensorkiegy;
    int32_t sordatum;
    char sorbizonylat[21];
    // Fills bytes 165 to 219 and brings the record to its full 220 bytes. A buffer sized to the
    // end of sorbizonylat would be 55 bytes short.
    unsigned char toltelek165[55];
};

// 10002: Document register.
// Keys: 2017 {bizjellegkod, bizadatbaziskod} (unique).
struct bizadatbazis_rec {
    int32_t rogzitette;
    // The type matches afatipuskod in the header record, so the value can be copied there without
    // conversion. It must not go through date handling.
    int32_t rogzitesdatum;  // carries afatipuskod
    // Four one-byte characters fill the int32_t completely and leave no room for a terminator, so
    // text code needs a buffer of at least five bytes and has to terminate it itself. Comparing
    // the integers need not sort like the text: on a little-endian machine, characters copied in
    // order make the last one the most significant byte.
    int32_t rogzitesido;  // carries idoszak, four characters packed
    int32_t modositotta;
    int32_t modositasdatum;
    int32_t modositasido;
    // This pair is the whole unique key 2017 and also the first two columns of the header's key
    // 30. A header thus leads to at most one register record by dropping its tetelszam.
    int32_t bizjellegkod;
    int32_t bizadatbaziskod;
    char nev[31];
    // Has to stay two bytes wide. A one-byte bool here would move mnbkod from offset 65 to 64 and
    // shift everything after it.
    int16_t devizas;
    char mnbkod[5];
    int16_t konyvelendo;
    char fkvszamlaszam[7];
    double egyenleg;
    double arfolyam;
    int16_t atszamitas;
    int16_t kerekitett;
};

// 10005: Settlement of an invoice by a finance document.
// Keys: 5019 {szamlajelleg, szamlaallomany, szamlasorszam, kivezeteskod} (unique).
// Member of set 20003.
struct kivezetes_rec {
    int32_t rogzitette;
    int32_t rogzitesdatum;
    int32_t rogzitesido;
    int32_t modositotta;
    int32_t modositasdatum;
    int32_t modositasido;
    // The three szamla members open the unique key 5019 but are not unique by themselves, since
    // one invoice may be settled in several steps.
    int32_t szamlajelleg;
    int32_t szamlaallomany;
    int32_t szamlasorszam;
    // Tells apart the settlements that share one invoice; a new settlement needs a value not yet
    // used for that invoice, or the unique key rejects it.
    int32_t kivezeteskod;
    int32_t mozgasiranykod;
    int32_t bizonylatkod;
    // A whole number, unlike the double amounts that follow. Assigning a double drops the
    // fraction, so 1250.75 becomes 1250, and a value outside the int32_t range is undefined
    // behaviour.
    int32_t osszeg;
    double ft_ertek;
    double dev_ertek;
    double arfolyam;
    // These last three members repeat the settling document's key 30, so its header can be found
    // by key as well as through set 20003.
    int32_t bizjellegkod;
    int32_t bizadatbaziskod;
    int32_t tetelszam;
};

#pragma pack(pop)

// The last member starts at 180 and takes 4 bytes, giving 184 with no padding. A member that
// changes width moves the offset of the next one, and a change to the last member shows up in the
// size, so these checks catch either case.
static_assert(sizeof(bizonylatfej_rec) == 184);
static_assert(offsetof(bizonylatfej_rec, rogzitette) == 0);
static_assert(offsetof(bizonylatfej_rec, rogzitesdatum) == 4);
static_assert(offsetof(bizonylatfej_rec, rogzitesido) == 8);
static_assert(offsetof(bizonylatfej_rec, modositotta) == 12);
static_assert(offsetof(bizonylatfej_rec, modositasdatum) == 16);
static_assert(offsetof(bizonylatfej_rec, modositasido) == 20);
static_assert(offsetof(bizonylatfej_rec, bizjellegkod) == 24);
static_assert(offsetof(bizonylatfej_rec, bizadatbaziskod) == 28);
static_assert(offsetof(bizonylatfej_rec, tetelszam) == 32);
static_assert(offsetof(bizonylatfej_rec, mozgasiranykod) == 36);
static_assert(offsetof(bizonylatfej_rec, bizonylatkod) == 38);
static_assert(offsetof(bizonylatfej_rec, bizonylatszam) == 42);
static_assert(offsetof(bizonylatfej_rec, kiallitva) == 63);
static_assert(offsetof(bizonylatfej_rec, teljesitve) == 67);
static_assert(offsetof(bizonylatfej_rec, fizhatarido) == 71);
static_assert(offsetof(bizonylatfej_rec, partnerkod) == 75);
static_assert(offsetof(bizonylatfej_rec, mnbkod) == 82);
static_assert(offsetof(bizonylatfej_rec, arfolyam) == 87);
static_assert(offsetof(bizonylatfej_rec, ertek) == 95);
static_assert(offsetof(bizonylatfej_rec, allapot) == 103);
static_assert(offsetof(bizonylatfej_rec, bizfkvszamla) == 105);
static_assert(offsetof(bizonylatfej_rec, afatipuskod) == 112);
static_assert(offsetof(bizonylatfej_rec, afafkvszamla) == 116);
static_assert(offsetof(bizonylatfej_rec, szoveg) == 123);
static_assert(offsetof(bizonylatfej_rec, masodlagosszla) == 154);
static_assert(offsetof(bizonylatfej_rec, gyujtokod) == 161);
static_assert(offsetof(bizonylatfej_rec, fkvadatbazis) == 168);
static_assert(offsetof(bizonylatfej_rec, naplosorszam) == 172);
static_assert(offsetof(bizonylatfej_rec, stornosorszam) == 176);
static_assert(offsetof(bizonylatfej_rec, afadatum) == 180);

// Here the offsets alone would not reveal lost packing, because the members already fall on
// natural boundaries. With doubles aligned to eight bytes, the unpacked struct would be padded at
// the end from 220 to 224, and only this size check would notice.
static_assert(sizeof(bizonylattetel_rec) == 220);
static_assert(offsetof(bizonylattetel_rec, bizjellegkod) == 0);
static_assert(offsetof(bizonylattetel_rec, bizadatbaziskod) == 4);
static_assert(offsetof(bizonylattetel_rec, tetelszam) == 8);
static_assert(offsetof(bizonylattetel_rec, tetelsorszam) == 12);
static_assert(offsetof(bizonylattetel_rec, mozgasiranykod) == 16);
static_assert(offsetof(bizonylattetel_rec, bizonylatkod) == 20);
static_assert(offsetof(bizonylattetel_rec, ft_alap) == 24);
static_assert(offsetof(bizonylattetel_rec, ft_afa) == 32);
static_assert(offsetof(bizonylattetel_rec, dev_alap) == 40);
static_assert(offsetof(bizonylattetel_rec, dev_afa) == 48);
static_assert(offsetof(bizonylattetel_rec, toltelek56) == 56);
static_assert(offsetof(bizonylattetel_rec, gyujtokod) == 101);
static_assert(offsetof(bizonylattetel_rec, toltelek108) == 108);
static_assert(offsetof(bizonylattetel_rec, ellenbizjellegkod) == 124);
static_assert(offsetof(bizonylattetel_rec, ellenbizadatbaziskod) == 128);
static_assert(offsetof(bizonylattetel_rec, ellentetelszam) == 132);
static_assert(offsetof(bizonylattetel_rec, ellensorkiegy) == 136);
static_assert(offsetof(bizonylattetel_rec, sordatum) == 140);
static_assert(offsetof(bizonylattetel_rec, sorbizonylat) == 144);
static_assert(offsetof(bizonylattetel_rec, toltelek165) == 165);

// The size is odd, 97 + 2 = 99, so consecutive records in an array start at alternating odd and
// even addresses and no member can count on alignment.
static_assert(sizeof(bizadatbazis_rec) == 99);
static_assert(offsetof(bizadatbazis_rec, rogzitette) == 0);
static_assert(offsetof(bizadatbazis_rec, rogzitesdatum) == 4);
static_assert(offsetof(bizadatbazis_rec, rogzitesido) == 8);
static_assert(offsetof(bizadatbazis_rec, modositotta) == 12);
static_assert(offsetof(bizadatbazis_rec, modositasdatum) == 16);
static_assert(offsetof(bizadatbazis_rec, modositasido) == 20);
static_assert(offsetof(bizadatbazis_rec, bizjellegkod) == 24);
static_assert(offsetof(bizadatbazis_rec, bizadatbaziskod) == 28);
static_assert(offsetof(bizadatbazis_rec, nev) == 32);
static_assert(offsetof(bizadatbazis_rec, devizas) == 63);
static_assert(offsetof(bizadatbazis_rec, mnbkod) == 65);
static_assert(offsetof(bizadatbazis_rec, konyvelendo) == 70);
static_assert(offsetof(bizadatbazis_rec, fkvszamlaszam) == 72);
static_assert(offsetof(bizadatbazis_rec, egyenleg) == 79);
static_assert(offsetof(bizadatbazis_rec, arfolyam) == 87);
static_assert(offsetof(bizadatbazis_rec, atszamitas) == 95);
static_assert(offsetof(bizadatbazis_rec, kerekitett) == 97);

// Packing matters from ft_ertek on: it starts at 52, where an eight-byte aligned double would be
// pushed to 56.
static_assert(sizeof(kivezetes_rec) == 88);
static_assert(offsetof(kivezetes_rec, rogzitette) == 0);
static_assert(offsetof(kivezetes_rec, rogzitesdatum) == 4);
static_assert(offsetof(kivezetes_rec, rogzitesido) == 8);
static_assert(offsetof(kivezetes_rec, modositotta) == 12);
static_assert(offsetof(kivezetes_rec, modositasdatum) == 16);
static_assert(offsetof(kivezetes_rec, modositasido) == 20);
static_assert(offsetof(kivezetes_rec, szamlajelleg) == 24);
static_assert(offsetof(kivezetes_rec, szamlaallomany) == 28);
static_assert(offsetof(kivezetes_rec, szamlasorszam) == 32);
static_assert(offsetof(kivezetes_rec, kivezeteskod) == 36);
static_assert(offsetof(kivezetes_rec, mozgasiranykod) == 40);
static_assert(offsetof(kivezetes_rec, bizonylatkod) == 44);
static_assert(offsetof(kivezetes_rec, osszeg) == 48);
static_assert(offsetof(kivezetes_rec, ft_ertek) == 52);
static_assert(offsetof(kivezetes_rec, dev_ertek) == 60);
static_assert(offsetof(kivezetes_rec, arfolyam) == 68);
static_assert(offsetof(kivezetes_rec, bizjellegkod) == 76);
static_assert(offsetof(kivezetes_rec, bizadatbaziskod) == 80);
static_assert(offsetof(kivezetes_rec, tetelszam) == 84);

namespace dbrec::penzugy {

// Record types.
constexpr int BIZONYLATFEJ = 10000;
// The last digits of a record type give the base of its field numbers: 10001 starts at 1000, 10002
// at 2000 and 10005 at 5000. Within a record, the key numbers continue after the last field
// number.
constexpr int BIZONYLATTETEL = 10001;
constexpr int BIZADATBAZIS = 10002;
constexpr int KIVEZETES = 10005;

// Field numbers of bizonylatfej_rec.
constexpr int F_BIZONYLATFEJ_ROGZITETTE = 0;
constexpr int F_BIZONYLATFEJ_ROGZITESDATUM = 1;
constexpr int F_BIZONYLATFEJ_ROGZITESIDO = 2;
constexpr int F_BIZONYLATFEJ_MODOSITOTTA = 3;
constexpr int F_BIZONYLATFEJ_MODOSITASDATUM = 4;
constexpr int F_BIZONYLATFEJ_MODOSITASIDO = 5;
constexpr int F_BIZONYLATFEJ_BIZJELLEGKOD = 6;
constexpr int F_BIZONYLATFEJ_BIZADATBAZISKOD = 7;
constexpr int F_BIZONYLATFEJ_TETELSZAM = 8;
constexpr int F_BIZONYLATFEJ_MOZGASIRANYKOD = 9;
constexpr int F_BIZONYLATFEJ_BIZONYLATKOD = 10;
constexpr int F_BIZONYLATFEJ_BIZONYLATSZAM = 11;
constexpr int F_BIZONYLATFEJ_KIALLITVA = 12;
constexpr int F_BIZONYLATFEJ_TELJESITVE = 13;
constexpr int F_BIZONYLATFEJ_FIZHATARIDO = 14;
constexpr int F_BIZONYLATFEJ_PARTNERKOD = 15;
constexpr int F_BIZONYLATFEJ_MNBKOD = 16;
constexpr int F_BIZONYLATFEJ_ARFOLYAM = 17;
constexpr int F_BIZONYLATFEJ_ERTEK = 18;
// One field number covers the whole word of flags, so changing one flag means reading the value,
// altering its bit and writing all of it back. Marking a posted document (2) as printed (bit 2,
// value 4) gives 6; writing just 4 would clear posted.
constexpr int F_BIZONYLATFEJ_ALLAPOT = 19;
constexpr int F_BIZONYLATFEJ_BIZFKVSZAMLA = 20;
constexpr int F_BIZONYLATFEJ_AFATIPUSKOD = 21;
constexpr int F_BIZONYLATFEJ_AFAFKVSZAMLA = 22;
constexpr int F_BIZONYLATFEJ_SZOVEG = 23;
constexpr int F_BIZONYLATFEJ_MASODLAGOSSZLA = 24;
constexpr int F_BIZONYLATFEJ_GYUJTOKOD = 25;
constexpr int F_BIZONYLATFEJ_FKVADATBAZIS = 26;
constexpr int F_BIZONYLATFEJ_NAPLOSORSZAM = 27;
constexpr int F_BIZONYLATFEJ_STORNOSORSZAM = 28;
constexpr int F_BIZONYLATFEJ_AFADATUM = 29;
// Keys of bizonylatfej_rec.
constexpr int K_BIZONYLATFEJ_AZON = 30;
// Neither this key nor 35 contains tetelszam, so a search can match several headers and has to
// step through all of them.
constexpr int K_BIZONYLATFEJ_BIZONYLATKOD = 31;
constexpr int K_BIZONYLATFEJ_PARTNER = 32;
constexpr int K_BIZONYLATFEJ_BIZONYLATSZAM = 35;
// Duplicates are allowed, yet none can occur: the columns include the full unique key 30. The same
// holds for key 32. The trailing tetelszam gives headers with the same kiallitva a definite order.
constexpr int K_BIZONYLATFEJ_KIALLITVA = 37;

// Field numbers of bizonylattetel_rec.
constexpr int F_BIZONYLATTETEL_BIZJELLEGKOD = 1000;
constexpr int F_BIZONYLATTETEL_BIZADATBAZISKOD = 1001;
constexpr int F_BIZONYLATTETEL_TETELSZAM = 1002;
constexpr int F_BIZONYLATTETEL_TETELSORSZAM = 1003;
constexpr int F_BIZONYLATTETEL_MOZGASIRANYKOD = 1004;
constexpr int F_BIZONYLATTETEL_BIZONYLATKOD = 1005;
constexpr int F_BIZONYLATTETEL_FT_ALAP = 1006;
constexpr int F_BIZONYLATTETEL_FT_AFA = 1007;
constexpr int F_BIZONYLATTETEL_DEV_ALAP = 1008;
constexpr int F_BIZONYLATTETEL_DEV_AFA = 1009;
// Numbers 1010 to 1012, and 1014 and 1015 just after this one, fall where the struct has filler
// bytes. Keep the gaps: renumbering without them would make the later constants address the wrong
// fields.
constexpr int F_BIZONYLATTETEL_GYUJTOKOD = 1013;
constexpr int F_BIZONYLATTETEL_ELLENBIZJELLEGKOD = 1016;
constexpr int F_BIZONYLATTETEL_ELLENBIZADATBAZISKOD = 1017;
constexpr int F_BIZONYLATTETEL_ELLENTETELSZAM = 1018;
constexpr int F_BIZONYLATTETEL_ELLENSORKIEGY = 1019;
constexpr int F_BIZONYLATTETEL_SORDATUM = 1020;
constexpr int F_BIZONYLATTETEL_SORBIZONYLAT = 1021;
// Keys of bizonylattetel_rec.
constexpr int K_BIZONYLATTETEL_AZON = 1022;

// Field numbers of bizadatbazis_rec.
constexpr int F_BIZADATBAZIS_ROGZITETTE = 2000;
constexpr int F_BIZADATBAZIS_ROGZITESDATUM = 2001;
constexpr int F_BIZADATBAZIS_ROGZITESIDO = 2002;
constexpr int F_BIZADATBAZIS_MODOSITOTTA = 2003;
constexpr int F_BIZADATBAZIS_MODOSITASDATUM = 2004;
constexpr int F_BIZADATBAZIS_MODOSITASIDO = 2005;
constexpr int F_BIZADATBAZIS_BIZJELLEGKOD = 2006;
constexpr int F_BIZADATBAZIS_BIZADATBAZISKOD = 2007;
constexpr int F_BIZADATBAZIS_NEV = 2008;
constexpr int F_BIZADATBAZIS_DEVIZAS = 2009;
constexpr int F_BIZADATBAZIS_MNBKOD = 2010;
constexpr int F_BIZADATBAZIS_KONYVELENDO = 2011;
constexpr int F_BIZADATBAZIS_FKVSZAMLASZAM = 2012;
constexpr int F_BIZADATBAZIS_EGYENLEG = 2013;
constexpr int F_BIZADATBAZIS_ARFOLYAM = 2014;
constexpr int F_BIZADATBAZIS_ATSZAMITAS = 2015;
constexpr int F_BIZADATBAZIS_KEREKITETT = 2016;
// Keys of bizadatbazis_rec.
constexpr int K_BIZADATBAZIS_AZON = 2017;

// Field numbers of kivezetes_rec.
constexpr int F_KIVEZETES_ROGZITETTE = 5000;
constexpr int F_KIVEZETES_ROGZITESDATUM = 5001;
constexpr int F_KIVEZETES_ROGZITESIDO = 5002;
constexpr int F_KIVEZETES_MODOSITOTTA = 5003;
constexpr int F_KIVEZETES_MODOSITASDATUM = 5004;
constexpr int F_KIVEZETES_MODOSITASIDO = 5005;
constexpr int F_KIVEZETES_SZAMLAJELLEG = 5006;
constexpr int F_KIVEZETES_SZAMLAALLOMANY = 5007;
constexpr int F_KIVEZETES_SZAMLASORSZAM = 5008;
constexpr int F_KIVEZETES_KIVEZETESKOD = 5009;
constexpr int F_KIVEZETES_MOZGASIRANYKOD = 5010;
constexpr int F_KIVEZETES_BIZONYLATKOD = 5011;
constexpr int F_KIVEZETES_OSSZEG = 5012;
constexpr int F_KIVEZETES_FT_ERTEK = 5013;
constexpr int F_KIVEZETES_DEV_ERTEK = 5014;
constexpr int F_KIVEZETES_ARFOLYAM = 5015;
constexpr int F_KIVEZETES_BIZJELLEGKOD = 5016;
constexpr int F_KIVEZETES_BIZADATBAZISKOD = 5017;
constexpr int F_KIVEZETES_TETELSZAM = 5018;
// Keys of kivezetes_rec.
constexpr int K_KIVEZETES_AZON = 5019;

// Set types.
constexpr int S_BIZONYLATFEJTETEL = 20000;
// Links a header, as owner, to its kivezetes_rec members, as 20000 does for its lines. Of the five
// sets the header owns, just these two have a constant here.
constexpr int S_BIZONYLATFEJKIVEZETES = 20003;

}  // namespace dbrec::penzugy

namespace dbrec::penzugy::layout {

// Rows follow the struct, and for this record the row index equals the field number: afadatum is
// row 29 and field 29. The inline keyword gives the program one shared array; plain constexpr
// would give each translation unit its own copy, while the inline database below has to refer to
// the same object everywhere.
inline constexpr FieldLayout bizonylatfej_rec_fields[] = {
    TERVIX_DBREC_FIELD(bizonylatfej_rec, rogzitette),
    TERVIX_DBREC_FIELD(bizonylatfej_rec, rogzitesdatum),
    TERVIX_DBREC_FIELD(bizonylatfej_rec, rogzitesido),
    TERVIX_DBREC_FIELD(bizonylatfej_rec, modositotta),
    TERVIX_DBREC_FIELD(bizonylatfej_rec, modositasdatum),
    TERVIX_DBREC_FIELD(bizonylatfej_rec, modositasido),
    TERVIX_DBREC_FIELD(bizonylatfej_rec, bizjellegkod),
    TERVIX_DBREC_FIELD(bizonylatfej_rec, bizadatbaziskod),
    TERVIX_DBREC_FIELD(bizonylatfej_rec, tetelszam),
    TERVIX_DBREC_FIELD(bizonylatfej_rec, mozgasiranykod),
    TERVIX_DBREC_FIELD(bizonylatfej_rec, bizonylatkod),
    TERVIX_DBREC_FIELD(bizonylatfej_rec, bizonylatszam),
    TERVIX_DBREC_FIELD(bizonylatfej_rec, kiallitva),
    TERVIX_DBREC_FIELD(bizonylatfej_rec, teljesitve),
    TERVIX_DBREC_FIELD(bizonylatfej_rec, fizhatarido),
    TERVIX_DBREC_FIELD(bizonylatfej_rec, partnerkod),
    TERVIX_DBREC_FIELD(bizonylatfej_rec, mnbkod),
    TERVIX_DBREC_FIELD(bizonylatfej_rec, arfolyam),
    TERVIX_DBREC_FIELD(bizonylatfej_rec, ertek),
    TERVIX_DBREC_FIELD(bizonylatfej_rec, allapot),
    TERVIX_DBREC_FIELD(bizonylatfej_rec, bizfkvszamla),
    TERVIX_DBREC_FIELD(bizonylatfej_rec, afatipuskod),
    TERVIX_DBREC_FIELD(bizonylatfej_rec, afafkvszamla),
    TERVIX_DBREC_FIELD(bizonylatfej_rec, szoveg),
    TERVIX_DBREC_FIELD(bizonylatfej_rec, masodlagosszla),
    TERVIX_DBREC_FIELD(bizonylatfej_rec, gyujtokod),
    TERVIX_DBREC_FIELD(bizonylatfej_rec, fkvadatbazis),
    TERVIX_DBREC_FIELD(bizonylatfej_rec, naplosorszam),
    TERVIX_DBREC_FIELD(bizonylatfej_rec, stornosorszam),
    TERVIX_DBREC_FIELD(bizonylatfej_rec, afadatum),
};
// The fillers are left out, so row index and field number part ways after dev_afa: gyujtokod is
// row 10 but field 1013, and ellenbizjellegkod is row 11 but field 1016. Do not compute a field
// number from the position in this table.
inline constexpr FieldLayout bizonylattetel_rec_fields[] = {
    TERVIX_DBREC_FIELD(bizonylattetel_rec, bizjellegkod),
    TERVIX_DBREC_FIELD(bizonylattetel_rec, bizadatbaziskod),
    TERVIX_DBREC_FIELD(bizonylattetel_rec, tetelszam),
    TERVIX_DBREC_FIELD(bizonylattetel_rec, tetelsorszam),
    TERVIX_DBREC_FIELD(bizonylattetel_rec, mozgasiranykod),
    TERVIX_DBREC_FIELD(bizonylattetel_rec, bizonylatkod),
    TERVIX_DBREC_FIELD(bizonylattetel_rec, ft_alap),
    TERVIX_DBREC_FIELD(bizonylattetel_rec, ft_afa),
    TERVIX_DBREC_FIELD(bizonylattetel_rec, dev_alap),
    TERVIX_DBREC_FIELD(bizonylattetel_rec, dev_afa),
    TERVIX_DBREC_FIELD(bizonylattetel_rec, gyujtokod),
    TERVIX_DBREC_FIELD(bizonylattetel_rec, ellenbizjellegkod),
    TERVIX_DBREC_FIELD(bizonylattetel_rec, ellenbizadatbaziskod),
    TERVIX_DBREC_FIELD(bizonylattetel_rec, ellentetelszam),
    TERVIX_DBREC_FIELD(bizonylattetel_rec, ellensorkiegy),
    TERVIX_DBREC_FIELD(bizonylattetel_rec, sordatum),
    TERVIX_DBREC_FIELD(bizonylattetel_rec, sorbizonylat),
};
// There are no gaps in this record, so field number is 2000 plus row index; kerekitett, row 16, is
// field 2016.
inline constexpr FieldLayout bizadatbazis_rec_fields[] = {
    TERVIX_DBREC_FIELD(bizadatbazis_rec, rogzitette),
    TERVIX_DBREC_FIELD(bizadatbazis_rec, rogzitesdatum),
    TERVIX_DBREC_FIELD(bizadatbazis_rec, rogzitesido),
    TERVIX_DBREC_FIELD(bizadatbazis_rec, modositotta),
    TERVIX_DBREC_FIELD(bizadatbazis_rec, modositasdatum),
    TERVIX_DBREC_FIELD(bizadatbazis_rec, modositasido),
    TERVIX_DBREC_FIELD(bizadatbazis_rec, bizjellegkod),
    TERVIX_DBREC_FIELD(bizadatbazis_rec, bizadatbaziskod),
    TERVIX_DBREC_FIELD(bizadatbazis_rec, nev),
    TERVIX_DBREC_FIELD(bizadatbazis_rec, devizas),
    TERVIX_DBREC_FIELD(bizadatbazis_rec, mnbkod),
    TERVIX_DBREC_FIELD(bizadatbazis_rec, konyvelendo),
    TERVIX_DBREC_FIELD(bizadatbazis_rec, fkvszamlaszam),
    TERVIX_DBREC_FIELD(bizadatbazis_rec, egyenleg),
    TERVIX_DBREC_FIELD(bizadatbazis_rec, arfolyam),
    TERVIX_DBREC_FIELD(bizadatbazis_rec, atszamitas),
    TERVIX_DBREC_FIELD(bizadatbazis_rec, kerekitett),
};
// Field number is 5000 plus row index throughout, ending with tetelszam at row 18, field 5018.
inline constexpr FieldLayout kivezetes_rec_fields[] = {
    TERVIX_DBREC_FIELD(kivezetes_rec, rogzitette),
    TERVIX_DBREC_FIELD(kivezetes_rec, rogzitesdatum),
    TERVIX_DBREC_FIELD(kivezetes_rec, rogzitesido),
    TERVIX_DBREC_FIELD(kivezetes_rec, modositotta),
    TERVIX_DBREC_FIELD(kivezetes_rec, modositasdatum),
    TERVIX_DBREC_FIELD(kivezetes_rec, modositasido),
    TERVIX_DBREC_FIELD(kivezetes_rec, szamlajelleg),
    TERVIX_DBREC_FIELD(kivezetes_rec, szamlaallomany),
    TERVIX_DBREC_FIELD(kivezetes_rec, szamlasorszam),
    TERVIX_DBREC_FIELD(kivezetes_rec, kivezeteskod),
    TERVIX_DBREC_FIELD(kivezetes_rec, mozgasiranykod),
    TERVIX_DBREC_FIELD(kivezetes_rec, bizonylatkod),
    TERVIX_DBREC_FIELD(kivezetes_rec, osszeg),
    TERVIX_DBREC_FIELD(kivezetes_rec, ft_ertek),
    TERVIX_DBREC_FIELD(kivezetes_rec, dev_ertek),
    TERVIX_DBREC_FIELD(kivezetes_rec, arfolyam),
    TERVIX_DBREC_FIELD(kivezetes_rec, bizjellegkod),
    TERVIX_DBREC_FIELD(kivezetes_rec, bizadatbaziskod),
    TERVIX_DBREC_FIELD(kivezetes_rec, tetelszam),
};

// The type numbers are written out again here and have to agree with the constants above. Look a
// record up by its number, not by position: 10005 is in row 3.
inline constexpr RecordLayout records[] = {
    TERVIX_DBREC_RECORD(bizonylatfej_rec, 10000),
    TERVIX_DBREC_RECORD(bizonylattetel_rec, 10001),
    TERVIX_DBREC_RECORD(bizadatbazis_rec, 10002),
    TERVIX_DBREC_RECORD(kivezetes_rec, 10005),
};

// Each row pairs a constant's name, as text, with its value. The compiler does not tie the text to
// the constant, so adding, renaming or renumbering a K_ constant means editing its row as well.
inline constexpr NumberedName keys[] = {
    {"K_BIZONYLATFEJ_AZON", 30},
    {"K_BIZONYLATFEJ_BIZONYLATKOD", 31},
    {"K_BIZONYLATFEJ_PARTNER", 32},
    {"K_BIZONYLATFEJ_BIZONYLATSZAM", 35},
    {"K_BIZONYLATFEJ_KIALLITVA", 37},
    {"K_BIZONYLATTETEL_AZON", 1022},
    {"K_BIZADATBAZIS_AZON", 2017},
    {"K_KIVEZETES_AZON", 5019},
};

// Holds the set types that have an S_ constant, under the same rule as the keys: name and number
// must be kept in step by hand.
inline constexpr NumberedName sets[] = {
    {"S_BIZONYLATFEJTETEL", 20000},
    {"S_BIZONYLATFEJKIVEZETES", 20003},
};

}  // namespace dbrec::penzugy::layout

namespace dbrec::penzugy {
// Single entry point to the tables, placed last because its initializer names the arrays above.
// Records, keys and sets are passed by position, and keys and sets have the same element type, so
// take care not to swap those two.
inline constexpr DatabaseLayout database{
    "penzugy", layout::records, layout::keys, layout::sets};
}  // namespace dbrec::penzugy
