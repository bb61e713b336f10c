/*
 * Fixes the byte layout of the stored invoice records and publishes the same facts as constants
 * and as tables. The structs give typed access to the raw bytes, and the assertions after them
 * stop the build when a size or offset moves. The constants in dbrec::szamla name the record
 * types, fields, keys and sets, and the tables in the layout namespace hold the fields, records,
 * keys and sets as data. Control ends at the database object, which bundles the last three tables
 * under one name. A changed field therefore has to be carried through the struct, its assertions,
 * its number and its table row together.
 */
#pragma once
// Stored records of the invoice database "szamla":
// packed layouts, record types, field and key numbers and set types. The schema file
// data/cat/dbd/szamla.dbd describes the same layouts; a test checks the two against each other.

#include <cstddef>
#include <cstdint>

#include "tervix/db/records/layout.h"

#pragma pack(push, 1)

// 10001: Invoice header of the previous program version, read by the converter.
// Owner of sets 20000, 20001, 20002, 20003, 20004, 20006, 20007, 20008.
struct szamlafej1_rec {
    // These six four-byte members fill bytes 0 to 23, and the same six names open
    // szamlaallomany_rec, szamlafej_rec, teteltorzs_rec and nyomtatasimod_rec at the same offsets.
    // The records that hang on an invoice only through a set do not have them.
    int32_t rogzitette;
    int32_t rogzitesdatum;
    int32_t rogzitesido;
    int32_t modositotta;
    int32_t modositasdatum;
    int32_t modositasido;
    // Bytes 24 to 35 hold the same three numbers in the same place as in szamlafej_rec, where they
    // form the unique key. No key is listed for this older header.
    int32_t allomanyjelleg;
    int32_t allomanykod;
    int32_t tetelszam;
    char szamlaszam[17];
    char vevokod[7];
    char vevonev[31];
    // The city stands before the postal code here, while szamlafej_rec stores them the other way
    // round. Copying the two as one block of 32 bytes would mix them up, so they have to be
    // carried over one by one.
    char varos[21];
    char iranyitoszam[11];
    // One text of at most 30 characters holds the address line. The newer header spreads the
    // address over separate members from utca to ajto, so there is no one-to-one target for this
    // text.
    char utcacim[31];
    int32_t fizmodkod;
    int32_t teljesites;
    int32_t kelt;
    int32_t hatarido;
    char mnbkod[5];
    double arfolyam;
    double ertek;
    float arszorzo;
    int32_t arformakod;
    char partnerkod[7];
    char partnernev[31];
    int16_t nyomtatva;
    int32_t nyomtatasmodkod;
    int16_t sztornirozva;
    int32_t stornosorszam;
    int16_t gyujtoperiodus;
    int32_t gyujtvesorszam;
    char ismallomanynev[21];
    int16_t ismetles;
    int32_t ismtetelszam;
    float afakulcs1;
    float afakulcs2;
    float afakulcs3;
};

// 10015: Invoice pad.
// Keys: 15023 {allomanyjelleg, allomanykod} (unique).
// Owner of set 20014.
struct szamlaallomany_rec {
    // The first six members keep their common names, but only modositotta has no other use noted.
    // Code that treats these six alike in all records, for example by stamping a user, date and
    // time on save, would overwrite the invoice number form, price form, bank, period and currency
    // of the pad.
    int32_t rogzitette;  // carries szamlaszamforma (invoice number form)
    int32_t rogzitesdatum;  // carries arforma (price form)
    int32_t rogzitesido;  // carries bank
    int32_t modositotta;
    // Four packed characters fill all 4 bytes of the integer, which leaves no room for a
    // terminating zero. The value has to be copied into a buffer of at least 5 bytes before it is
    // used as a C string, and it must not be read as a YYYYMMDD date. The same goes for
    // modositasido.
    int32_t modositasdatum;  // carries idoszak, four characters packed
    int32_t modositasido;  // carries devizanem, four characters packed
    // These two numbers are the whole unique key of a pad. An invoice header repeats them at the
    // same offsets, 24 and 28, and adds its serial, so the pad of a header can be found from the
    // header's own bytes.
    int32_t allomanyjelleg;
    int32_t allomanykod;
    char nev[26];
    char vevofkvszla[7];
    char tetelfkvszla[7];
    char szamlajel[7];
    // This is a number here, while the member of the same name in szamlafej_rec and szamlafej1_rec
    // is a text of up to 6 characters. A value cannot be copied between them without conversion.
    int32_t vevokod;
    int32_t penztarkod;
    int32_t raktarkod;
    int32_t afatipuskod;
    int16_t mennytizedes;
    // Test bit 0 with a mask and not the whole value, because a pad type alone already makes it
    // nonzero. With the value 5 bit 0 is set, and the remaining bits hold 4 in place, or 2 when
    // shifted down by one. Writing one part must keep the bits of the other.
    int16_t azonnalnyomtat;  // bit 0 devizas; the other bits the pad type (tombtipus)
    int16_t konyvelendo;
    // The three bits are independent and listed from the lowest up. The value 5 therefore turns on
    // kerekadoalap (1) and kerekvegosszeg (4) and leaves kerekafa (2) off.
    int16_t kerekertek;  // bits 0-2: kerekadoalap, kerekafa, kerekvegosszeg
    int16_t kerekalap;
    // Ten flags need values up to 1023, which fit in the positive range of a 16-bit integer. Set
    // or clear one flag with a mask so that the other nine survive.
    int16_t folyoszamlara;  // flag bits 0-9 of the pad
    int32_t kezdotetelszam;
};

// 10016: Invoice header.
// Keys: 16046 {allomanyjelleg, allomanykod, tetelszam} (unique); 16047 {allomanyjelleg,
// allomanykod, teljesites, tetelszam} (duplicates); 16048 {allomanyjelleg, allomanykod, kelt,
// tetelszam} (duplicates); 16049 {allomanyjelleg, allomanykod, vevokod, tetelszam} (duplicates);
// 16050 {allomanyjelleg, allomanykod, partnerkod, tetelszam} (duplicates).
// Owner of sets 20009, 20010, 20011, 20012, 20013, 20015, 20016, 20017.
struct szamlafej_rec {
    // The bytes up to and including vevonev lie exactly as in szamlafej1_rec. The address then
    // takes 129 bytes in place of 63, so each member from fizmodkod on sits 66 bytes further:
    // fizmodkod moves from 154 to 220, and the size grows from 294 to 360.
    int32_t rogzitette;
    int32_t rogzitesdatum;
    int32_t rogzitesido;
    int32_t modositotta;
    int32_t modositasdatum;
    int32_t modositasido;
    // Together with the next two members this identifies an invoice: pad kind, pad code and serial
    // within the pad. The four other keys of the record contain these three as well, with one more
    // member placed before the serial, so walking such a key inside one pad gives the invoices in
    // order of that member and then of the serial.
    int32_t allomanyjelleg;
    int32_t allomanykod;
    int32_t tetelszam;
    char szamlaszam[17];
    char vevokod[7];
    char vevonev[31];
    // The 129 bytes from here through orszag have the same members, widths and order as in
    // szamlacim_rec, where they start at 94 instead of 91. In szlaceg_rec the run stops at ajto,
    // after 103 bytes.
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
    int32_t fizmodkod;
    int32_t teljesites;
    int32_t kelt;
    int32_t hatarido;
    char mnbkod[5];
    double arfolyam;
    double ertek;
    float arszorzo;
    // Despite the name and the matching constant F_SZAMLAFEJ_ARFORMAKOD, the value is a date, so
    // it must not be looked up as a price form. By the general rule for dates, 0 means that there
    // is none.
    int32_t arformakod;  // carries szamvitelitelj, the accounting performance date (YYYYMMDD)
    char partnerkod[7];
    char partnernev[31];
    int16_t nyomtatva;  // print counter; 0 never printed
    int32_t nyomtatasmodkod;
    // The two bits answer different questions, so a check for nonzero is not a check for
    // cancelled. The value 2 is an invoice that was settled but not cancelled, 1 is cancelled
    // only, and 3 is both. Setting one bit must leave the other as it was.
    int16_t sztornirozva;  // bit 0 cancelled, bit 1 settled by a final invoice
    int32_t stornosorszam;
    // With ismetles and ismtetelszam this forms the reference to the final invoice, in the order
    // of the unique key 16046. The first two parts have 16 bits here but 32 bits in the key, so a
    // pad kind or pad code above 32767 does not fit and would be cut when stored.
    int16_t gyujtoperiodus;  // carries vegjelleg: pad kind of the final invoice
    int32_t gyujtvesorszam;
    char ismallomanynev[21];
    int16_t ismetles;  // carries vegallomany: pad code of the final invoice
    int32_t ismtetelszam;  // carries vegtetelszam: serial of the final invoice
    // The three rates are floats, while afakulcs of an item is a double. A whole number such as 27
    // is exact in both types, but a fraction such as 0.27 is rounded differently, so comparing the
    // two directly with == can fail for equal rates.
    float afakulcs1;
    float afakulcs2;
    float afakulcs3;
};

// 10017: Invoice item.
// Keys: 17018 {allomanyjelleg, allomanykod, tetelszam, tetelsorszam} (unique); 17019
// {arbevfkvszla, allomanyjelleg, allomanykod, tetelszam} (duplicates).
// Member of set 20009.
struct szamlatetel_rec {
    // The first 12 bytes repeat the unique key of the invoice, and tetelsorszam makes the item
    // unique within it. An item can thus be reached both through set 20009 and through key 17018,
    // which keeps the items of one invoice together in order of tetelsorszam. A change of the
    // invoice key would have to reach these copies too.
    int32_t allomanyjelleg;
    int32_t allomanykod;
    int32_t tetelszam;
    int32_t tetelsorszam;
    // Item code, description, unit, itj and revenue account have the same widths as their
    // counterparts in teteltorzs_rec (7, 31, 7, 16 and 7 bytes), and the rate is a double in both.
    // Widening a text in one record alone would cut or overrun it in the other when it is copied.
    char tetelkod[7];
    char arukod[17];
    char megnevezes[31];
    double mennyiseg;
    char egysegnev[7];
    double afakulcs;
    char itj[16];
    // Key 17019 starts with this account and so collects items across pads. It lacks tetelsorszam,
    // so two items of one invoice that post to the same account have equal key values, and a
    // search must go on past the first hit.
    char arbevfkvszla[7];
    double nyilvar;
    double arformaar;
    double kedvar;
    double kialar;
    int32_t raktarkod;
    // In spite of the name these bytes are in use, and the member has its own field number and
    // table row. The two semicolons take 2 of the 12 bytes, which leaves at most 10 for the three
    // parts together, so clearing the member or storing longer parts loses data.
    unsigned char toltelek[12];  // text "afatipus;arforma;devnem"
};

// 10018: Finance posting of an invoice.
// Member of set 20010.
struct szlapenzkontir_rec {
    // The record holds neither the invoice number nor a key of its own. Its tie to an invoice is
    // its membership in set 20010, so it has to be connected to the right header when it is
    // stored.
    char vevofkvszla[7];
    int32_t afatipuskod;
    char arbevgyujto[7];
    char masodlagosfkvszla[7];
    int16_t bizjelleg;
    int16_t bizadatbaziskod;
    int32_t biztetelszam;
};

// 10019: Stock posting of an invoice.
// Member of set 20011.
struct szlaanyagkontir_rec {
    // As with the finance posting, nothing in these bytes names the invoice, and set 20011
    // supplies the link. All members are texts with room for 6 or 20 characters before the
    // terminating zero.
    char arugyujto1[7];
    char arugyujto2[7];
    char anyagtetelszam[21];
    char arukonyvszam[21];
};

// 10020: Foreign-trade data of an invoice.
// Member of set 20013.
struct szamladevadat_rec {
    char atvevokod[7];
    char atvevonev[31];
    // This city holds only 15 characters, while rendelkezovaros holds 20. The two address groups
    // are otherwise equally wide, so copying one group over the other as a block shifts everything
    // after the city, and a long city name has to be shortened on its way here.
    char atvevovaros[16];
    char atvevoirszam[11];
    char atvevoutca[31];
    char atvevoorszag[21];
    char rendelkezokod[7];
    char rendelkezonev[31];
    char rendelkezovaros[21];
    char rendelkezoirszam[11];
    char rendelkezoutca[31];
    char rendelkezoorszag[21];
    char paritas[21];
    char szerzodesszam[21];
    char felado[31];
    char rendeltetes[31];
    char szallitasmod[21];
    char ugyintezo[26];
};

// 10021: Issuing company data stored with an invoice.
// Member of set 20017.
struct szlaceg_rec {
    // The company data is kept per invoice, so an invoice can show its issuer as it was stored
    // with it, whatever the current company data says. The address members match those of
    // szamlafej_rec in order and width, but there is no country.
    char cegnev[31];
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
    // The bytes have to stay because they hold banknev and all later members at their stored
    // offsets: 134 plus 26 gives 160.
    unsigned char toltelek[26];  // not used
    char banknev[31];
    // There is room for 15 characters, and a SWIFT code has 8 or 11. The name must not lead anyone
    // to print or check the value as a social security number.
    char tbszam[16];  // carries the SWIFT code of the bank
    char adoszam[16];
    char bankszamla[31];
};

// 10022: Note segment of an invoice or a pad.
// Member of sets 20012, 20014.
struct szmegj_rec {
    // The segment carries no owner, no sequence number and no length. Whether it belongs to an
    // invoice or to a pad follows from the set it was reached through, 20012 or 20014, and the
    // order of several segments cannot be read from the records themselves. The bytes are
    // unsigned, so string functions need a cast.
    unsigned char szegmens[66];  // text segment
};

// 10026: Item-code master.
// Keys: 26006 tetelkod (unique).
struct teteltorzs_rec {
    // Unlike in the pad record, the six opening members have no other use noted here. The unique
    // key is the single member tetelkod, so a code can appear only once in the master.
    int32_t rogzitette;
    int32_t rogzitesdatum;
    int32_t rogzitesido;
    int32_t modositotta;
    int32_t modositasdatum;
    int32_t modositasido;
    char tetelkod[7];
    char nev[31];
    double egysegar;
    char itj[16];
    char egyseg[7];
    double afakulcs;
    char fkvszamla[7];
    // The tail pads the record to its stored size of 129 bytes, since the last named member ends
    // at 108. It has neither a field number nor a table row, so code that goes by those never sees
    // it.
    unsigned char toltelek108[21];
};

// 10027: Print mode, invoice type.
// Keys: 27006 nyomtatasimodkod (unique).
struct nyomtatasimod_rec {
    int32_t rogzitette;
    int32_t rogzitesdatum;
    // In the invoice-type view this is not a time. Code that stamps the entry time into it would
    // replace the basic type of the invoice type.
    int32_t rogzitesido;  // carries alaptipus in the invoice-type view
    int32_t modositotta;
    int32_t modositasdatum;
    int32_t modositasido;
    // The name has one letter more than nyomtatasmodkod in the invoice headers, so a text search
    // for one spelling does not find the other. The member is the whole key of the record and must
    // be unique.
    int32_t nyomtatasimodkod;
    char nev[31];
    char fejlec[31];
    // The effects can be combined, so each bit is tested by itself. The value 5, for example,
    // means stock decrease and reservation release without consignment release.
    int16_t hatas;  // bit 0 stock decrease, bit 1 consignment release, bit 2 reservation release
};

// 10029: Address of an invoice or a pad.
// Keys: 29016 {allomanyjelleg, allomanykod, tetelszam} (unique).
struct szamlacim_rec {
    // The three numbers have the same names, types and order as the invoice key, but start at
    // offset 0 instead of 24. Because the key is unique, at most one address exists for a given
    // combination, and a second one has to replace the first. No set is listed for the record, so
    // the key is the way to it.
    int32_t allomanyjelleg;
    int32_t allomanykod;
    int32_t tetelszam;
    // Two names of up to 40 characters each fit here, while vevonev in the header holds 30. A name
    // taken from here into the header may therefore have to be shortened.
    char nev1[41];
    char nev2[41];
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
};

#pragma pack(pop)

// The assertions cost nothing at run time and fail the build if a type, a width or the packing
// changes. Without one-byte packing the first member to move here would be fizmodkod, from 154 to
// 156 under the usual four-byte alignment, and everything after it would be read from the wrong
// place.
static_assert(sizeof(szamlafej1_rec) == 294);
static_assert(offsetof(szamlafej1_rec, rogzitette) == 0);
static_assert(offsetof(szamlafej1_rec, rogzitesdatum) == 4);
static_assert(offsetof(szamlafej1_rec, rogzitesido) == 8);
static_assert(offsetof(szamlafej1_rec, modositotta) == 12);
static_assert(offsetof(szamlafej1_rec, modositasdatum) == 16);
static_assert(offsetof(szamlafej1_rec, modositasido) == 20);
static_assert(offsetof(szamlafej1_rec, allomanyjelleg) == 24);
static_assert(offsetof(szamlafej1_rec, allomanykod) == 28);
static_assert(offsetof(szamlafej1_rec, tetelszam) == 32);
static_assert(offsetof(szamlafej1_rec, szamlaszam) == 36);
static_assert(offsetof(szamlafej1_rec, vevokod) == 53);
static_assert(offsetof(szamlafej1_rec, vevonev) == 60);
static_assert(offsetof(szamlafej1_rec, varos) == 91);
static_assert(offsetof(szamlafej1_rec, iranyitoszam) == 112);
static_assert(offsetof(szamlafej1_rec, utcacim) == 123);
static_assert(offsetof(szamlafej1_rec, fizmodkod) == 154);
static_assert(offsetof(szamlafej1_rec, teljesites) == 158);
static_assert(offsetof(szamlafej1_rec, kelt) == 162);
static_assert(offsetof(szamlafej1_rec, hatarido) == 166);
static_assert(offsetof(szamlafej1_rec, mnbkod) == 170);
// An eight-byte double at the odd offset 175 is normal in a packed record. A pointer or reference
// to such a member is not aligned for its type, so copy the value into a local variable first
// instead of passing the member's address on.
static_assert(offsetof(szamlafej1_rec, arfolyam) == 175);
static_assert(offsetof(szamlafej1_rec, ertek) == 183);
static_assert(offsetof(szamlafej1_rec, arszorzo) == 191);
static_assert(offsetof(szamlafej1_rec, arformakod) == 195);
static_assert(offsetof(szamlafej1_rec, partnerkod) == 199);
static_assert(offsetof(szamlafej1_rec, partnernev) == 206);
static_assert(offsetof(szamlafej1_rec, nyomtatva) == 237);
static_assert(offsetof(szamlafej1_rec, nyomtatasmodkod) == 239);
static_assert(offsetof(szamlafej1_rec, sztornirozva) == 243);
static_assert(offsetof(szamlafej1_rec, stornosorszam) == 245);
static_assert(offsetof(szamlafej1_rec, gyujtoperiodus) == 249);
static_assert(offsetof(szamlafej1_rec, gyujtvesorszam) == 251);
static_assert(offsetof(szamlafej1_rec, ismallomanynev) == 255);
static_assert(offsetof(szamlafej1_rec, ismetles) == 276);
static_assert(offsetof(szamlafej1_rec, ismtetelszam) == 278);
static_assert(offsetof(szamlafej1_rec, afakulcs1) == 282);
static_assert(offsetof(szamlafej1_rec, afakulcs2) == 286);
static_assert(offsetof(szamlafej1_rec, afakulcs3) == 290);

// Packing matters here from vevokod on, which lies at 79 directly after a seven-byte text and
// would otherwise move to 80. The odd total of 111 also shows that there is no padding at the end.
static_assert(sizeof(szamlaallomany_rec) == 111);
static_assert(offsetof(szamlaallomany_rec, rogzitette) == 0);
static_assert(offsetof(szamlaallomany_rec, rogzitesdatum) == 4);
static_assert(offsetof(szamlaallomany_rec, rogzitesido) == 8);
static_assert(offsetof(szamlaallomany_rec, modositotta) == 12);
static_assert(offsetof(szamlaallomany_rec, modositasdatum) == 16);
static_assert(offsetof(szamlaallomany_rec, modositasido) == 20);
static_assert(offsetof(szamlaallomany_rec, allomanyjelleg) == 24);
static_assert(offsetof(szamlaallomany_rec, allomanykod) == 28);
static_assert(offsetof(szamlaallomany_rec, nev) == 32);
static_assert(offsetof(szamlaallomany_rec, vevofkvszla) == 58);
static_assert(offsetof(szamlaallomany_rec, tetelfkvszla) == 65);
static_assert(offsetof(szamlaallomany_rec, szamlajel) == 72);
static_assert(offsetof(szamlaallomany_rec, vevokod) == 79);
static_assert(offsetof(szamlaallomany_rec, penztarkod) == 83);
static_assert(offsetof(szamlaallomany_rec, raktarkod) == 87);
static_assert(offsetof(szamlaallomany_rec, afatipuskod) == 91);
static_assert(offsetof(szamlaallomany_rec, mennytizedes) == 95);
// The run of six 16-bit members starts at 95 and advances by 2, so the last one is at 105 and the
// closing 32-bit number at 107. Turning one of the flag members into a wider type would move all
// that follow.
static_assert(offsetof(szamlaallomany_rec, azonnalnyomtat) == 97);
static_assert(offsetof(szamlaallomany_rec, konyvelendo) == 99);
static_assert(offsetof(szamlaallomany_rec, kerekertek) == 101);
static_assert(offsetof(szamlaallomany_rec, kerekalap) == 103);
static_assert(offsetof(szamlaallomany_rec, folyoszamlara) == 105);
static_assert(offsetof(szamlaallomany_rec, kezdotetelszam) == 107);

// The size is 66 bytes more than that of szamlafej1_rec, exactly the growth of the address part. A
// buffer sized for the older header is too small for this one.
static_assert(sizeof(szamlafej_rec) == 360);
static_assert(offsetof(szamlafej_rec, rogzitette) == 0);
static_assert(offsetof(szamlafej_rec, rogzitesdatum) == 4);
static_assert(offsetof(szamlafej_rec, rogzitesido) == 8);
static_assert(offsetof(szamlafej_rec, modositotta) == 12);
static_assert(offsetof(szamlafej_rec, modositasdatum) == 16);
static_assert(offsetof(szamlafej_rec, modositasido) == 20);
static_assert(offsetof(szamlafej_rec, allomanyjelleg) == 24);
static_assert(offsetof(szamlafej_rec, allomanykod) == 28);
static_assert(offsetof(szamlafej_rec, tetelszam) == 32);
static_assert(offsetof(szamlafej_rec, szamlaszam) == 36);
static_assert(offsetof(szamlafej_rec, vevokod) == 53);
static_assert(offsetof(szamlafej_rec, vevonev) == 60);
static_assert(offsetof(szamlafej_rec, iranyitoszam) == 91);
static_assert(offsetof(szamlafej_rec, varos) == 102);
static_assert(offsetof(szamlafej_rec, kerulet) == 123);
static_assert(offsetof(szamlafej_rec, utca) == 129);
static_assert(offsetof(szamlafej_rec, kozttipus) == 160);
static_assert(offsetof(szamlafej_rec, hazszam) == 168);
static_assert(offsetof(szamlafej_rec, epulet) == 176);
static_assert(offsetof(szamlafej_rec, lepcsohaz) == 180);
static_assert(offsetof(szamlafej_rec, emelet) == 186);
static_assert(offsetof(szamlafej_rec, ajto) == 190);
static_assert(offsetof(szamlafej_rec, orszag) == 194);
static_assert(offsetof(szamlafej_rec, fizmodkod) == 220);
static_assert(offsetof(szamlafej_rec, teljesites) == 224);
static_assert(offsetof(szamlafej_rec, kelt) == 228);
static_assert(offsetof(szamlafej_rec, hatarido) == 232);
static_assert(offsetof(szamlafej_rec, mnbkod) == 236);
// Up to this point the integers happen to fall on multiples of four, so this double is the first
// member that packing keeps in place: five bytes of mnbkod starting at 236 end at 241.
static_assert(offsetof(szamlafej_rec, arfolyam) == 241);
static_assert(offsetof(szamlafej_rec, ertek) == 249);
static_assert(offsetof(szamlafej_rec, arszorzo) == 257);
static_assert(offsetof(szamlafej_rec, arformakod) == 261);
static_assert(offsetof(szamlafej_rec, partnerkod) == 265);
static_assert(offsetof(szamlafej_rec, partnernev) == 272);
static_assert(offsetof(szamlafej_rec, nyomtatva) == 303);
static_assert(offsetof(szamlafej_rec, nyomtatasmodkod) == 305);
static_assert(offsetof(szamlafej_rec, sztornirozva) == 309);
static_assert(offsetof(szamlafej_rec, stornosorszam) == 311);
static_assert(offsetof(szamlafej_rec, gyujtoperiodus) == 315);
static_assert(offsetof(szamlafej_rec, gyujtvesorszam) == 317);
static_assert(offsetof(szamlafej_rec, ismallomanynev) == 321);
static_assert(offsetof(szamlafej_rec, ismetles) == 342);
static_assert(offsetof(szamlafej_rec, ismtetelszam) == 344);
static_assert(offsetof(szamlafej_rec, afakulcs1) == 348);
static_assert(offsetof(szamlafej_rec, afakulcs2) == 352);
static_assert(offsetof(szamlafej_rec, afakulcs3) == 356);

// The offsets follow from adding the widths: four integers end at 16, and the texts of 7, 17 and
// 31 bytes end at 71, where mennyiseg begins. Unpacked, that double would start at 72.
static_assert(sizeof(szamlatetel_rec) == 165);
static_assert(offsetof(szamlatetel_rec, allomanyjelleg) == 0);
static_assert(offsetof(szamlatetel_rec, allomanykod) == 4);
static_assert(offsetof(szamlatetel_rec, tetelszam) == 8);
static_assert(offsetof(szamlatetel_rec, tetelsorszam) == 12);
static_assert(offsetof(szamlatetel_rec, tetelkod) == 16);
static_assert(offsetof(szamlatetel_rec, arukod) == 23);
static_assert(offsetof(szamlatetel_rec, megnevezes) == 40);
static_assert(offsetof(szamlatetel_rec, mennyiseg) == 71);
static_assert(offsetof(szamlatetel_rec, egysegnev) == 79);
static_assert(offsetof(szamlatetel_rec, afakulcs) == 86);
static_assert(offsetof(szamlatetel_rec, itj) == 94);
static_assert(offsetof(szamlatetel_rec, arbevfkvszla) == 110);
static_assert(offsetof(szamlatetel_rec, nyilvar) == 117);
static_assert(offsetof(szamlatetel_rec, arformaar) == 125);
static_assert(offsetof(szamlatetel_rec, kedvar) == 133);
static_assert(offsetof(szamlatetel_rec, kialar) == 141);
static_assert(offsetof(szamlatetel_rec, raktarkod) == 149);
// The last member starts at 153 and is 12 bytes long, which gives the total of 165.
static_assert(offsetof(szamlatetel_rec, toltelek) == 153);

// The seven-byte account text pushes afatipuskod to offset 7, so packing is needed from the second
// member on.
static_assert(sizeof(szlapenzkontir_rec) == 33);
static_assert(offsetof(szlapenzkontir_rec, vevofkvszla) == 0);
static_assert(offsetof(szlapenzkontir_rec, afatipuskod) == 7);
static_assert(offsetof(szlapenzkontir_rec, arbevgyujto) == 11);
static_assert(offsetof(szlapenzkontir_rec, masodlagosfkvszla) == 18);
static_assert(offsetof(szlapenzkontir_rec, bizjelleg) == 25);
static_assert(offsetof(szlapenzkontir_rec, bizadatbaziskod) == 27);
static_assert(offsetof(szlapenzkontir_rec, biztetelszam) == 29);

// This record consists of char arrays only, so it would have no gaps even without packing. The
// assertions guard the widths here: 7, 7, 21 and 21 add up to 56.
static_assert(sizeof(szlaanyagkontir_rec) == 56);
static_assert(offsetof(szlaanyagkontir_rec, arugyujto1) == 0);
static_assert(offsetof(szlaanyagkontir_rec, arugyujto2) == 7);
static_assert(offsetof(szlaanyagkontir_rec, anyagtetelszam) == 14);
static_assert(offsetof(szlaanyagkontir_rec, arukonyvszam) == 35);

static_assert(sizeof(szamladevadat_rec) == 390);
static_assert(offsetof(szamladevadat_rec, atvevokod) == 0);
static_assert(offsetof(szamladevadat_rec, atvevonev) == 7);
// The next member starts at 54, only 16 bytes later, which confirms the narrower city of the first
// address group. In the second group the city runs from 155 to 176, which is 21 bytes.
static_assert(offsetof(szamladevadat_rec, atvevovaros) == 38);
static_assert(offsetof(szamladevadat_rec, atvevoirszam) == 54);
static_assert(offsetof(szamladevadat_rec, atvevoutca) == 65);
static_assert(offsetof(szamladevadat_rec, atvevoorszag) == 96);
static_assert(offsetof(szamladevadat_rec, rendelkezokod) == 117);
static_assert(offsetof(szamladevadat_rec, rendelkezonev) == 124);
static_assert(offsetof(szamladevadat_rec, rendelkezovaros) == 155);
static_assert(offsetof(szamladevadat_rec, rendelkezoirszam) == 176);
static_assert(offsetof(szamladevadat_rec, rendelkezoutca) == 187);
static_assert(offsetof(szamladevadat_rec, rendelkezoorszag) == 218);
static_assert(offsetof(szamladevadat_rec, paritas) == 239);
static_assert(offsetof(szamladevadat_rec, szerzodesszam) == 260);
static_assert(offsetof(szamladevadat_rec, felado) == 281);
static_assert(offsetof(szamladevadat_rec, rendeltetes) == 312);
static_assert(offsetof(szamladevadat_rec, szallitasmod) == 343);
static_assert(offsetof(szamladevadat_rec, ugyintezo) == 364);

static_assert(sizeof(szlaceg_rec) == 254);
static_assert(offsetof(szlaceg_rec, cegnev) == 0);
static_assert(offsetof(szlaceg_rec, iranyitoszam) == 31);
static_assert(offsetof(szlaceg_rec, varos) == 42);
static_assert(offsetof(szlaceg_rec, kerulet) == 63);
static_assert(offsetof(szlaceg_rec, utca) == 69);
static_assert(offsetof(szlaceg_rec, kozttipus) == 100);
static_assert(offsetof(szlaceg_rec, hazszam) == 108);
static_assert(offsetof(szlaceg_rec, epulet) == 116);
static_assert(offsetof(szlaceg_rec, lepcsohaz) == 120);
static_assert(offsetof(szlaceg_rec, emelet) == 126);
static_assert(offsetof(szlaceg_rec, ajto) == 130);
// The unused bytes are asserted as well, because removing them would compile without complaint and
// move the bank data and tax number forward by 26 bytes.
static_assert(offsetof(szlaceg_rec, toltelek) == 134);
static_assert(offsetof(szlaceg_rec, banknev) == 160);
static_assert(offsetof(szlaceg_rec, tbszam) == 191);
static_assert(offsetof(szlaceg_rec, adoszam) == 207);
static_assert(offsetof(szlaceg_rec, bankszamla) == 223);

static_assert(sizeof(szmegj_rec) == 66);
static_assert(offsetof(szmegj_rec, szegmens) == 0);

// The first member that depends on packing is egysegar at 62, which would move to 64. The total of
// 129 includes the 21 spare bytes from 108 on.
static_assert(sizeof(teteltorzs_rec) == 129);
static_assert(offsetof(teteltorzs_rec, rogzitette) == 0);
static_assert(offsetof(teteltorzs_rec, rogzitesdatum) == 4);
static_assert(offsetof(teteltorzs_rec, rogzitesido) == 8);
static_assert(offsetof(teteltorzs_rec, modositotta) == 12);
static_assert(offsetof(teteltorzs_rec, modositasdatum) == 16);
static_assert(offsetof(teteltorzs_rec, modositasido) == 20);
static_assert(offsetof(teteltorzs_rec, tetelkod) == 24);
static_assert(offsetof(teteltorzs_rec, nev) == 31);
static_assert(offsetof(teteltorzs_rec, egysegar) == 62);
static_assert(offsetof(teteltorzs_rec, itj) == 70);
static_assert(offsetof(teteltorzs_rec, egyseg) == 86);
static_assert(offsetof(teteltorzs_rec, afakulcs) == 93);
static_assert(offsetof(teteltorzs_rec, fkvszamla) == 101);
static_assert(offsetof(teteltorzs_rec, toltelek108) == 108);

// The members fall on natural boundaries and the size is a multiple of four, so this record would
// look the same without packing. That ends as soon as one of the texts changes its width.
static_assert(sizeof(nyomtatasimod_rec) == 92);
static_assert(offsetof(nyomtatasimod_rec, rogzitette) == 0);
static_assert(offsetof(nyomtatasimod_rec, rogzitesdatum) == 4);
static_assert(offsetof(nyomtatasimod_rec, rogzitesido) == 8);
static_assert(offsetof(nyomtatasimod_rec, modositotta) == 12);
static_assert(offsetof(nyomtatasimod_rec, modositasdatum) == 16);
static_assert(offsetof(nyomtatasimod_rec, modositasido) == 20);
static_assert(offsetof(nyomtatasimod_rec, nyomtatasimodkod) == 24);
static_assert(offsetof(nyomtatasimod_rec, nev) == 28);
static_assert(offsetof(nyomtatasimod_rec, fejlec) == 59);
static_assert(offsetof(nyomtatasimod_rec, hatas) == 90);

// The address part ends the record: orszag starts at 197 and its 26 bytes reach 223. Without
// packing, one padding byte would be added at the end and the size would be 224.
static_assert(sizeof(szamlacim_rec) == 223);
static_assert(offsetof(szamlacim_rec, allomanyjelleg) == 0);
static_assert(offsetof(szamlacim_rec, allomanykod) == 4);
static_assert(offsetof(szamlacim_rec, tetelszam) == 8);
static_assert(offsetof(szamlacim_rec, nev1) == 12);
static_assert(offsetof(szamlacim_rec, nev2) == 53);
static_assert(offsetof(szamlacim_rec, iranyitoszam) == 94);
static_assert(offsetof(szamlacim_rec, varos) == 105);
static_assert(offsetof(szamlacim_rec, kerulet) == 126);
static_assert(offsetof(szamlacim_rec, utca) == 132);
static_assert(offsetof(szamlacim_rec, kozttipus) == 163);
static_assert(offsetof(szamlacim_rec, hazszam) == 171);
static_assert(offsetof(szamlacim_rec, epulet) == 179);
static_assert(offsetof(szamlacim_rec, lepcsohaz) == 183);
static_assert(offsetof(szamlacim_rec, emelet) == 189);
static_assert(offsetof(szamlacim_rec, ajto) == 193);
static_assert(offsetof(szamlacim_rec, orszag) == 197);

namespace dbrec::szamla {

// Record types.
constexpr int SZAMLAALLOMANY1 = 10000;
// The digit 1 at the end separates this type from SZAMLAFEJ, and the two have different sizes.
// Reading a record of one type into the struct of the other gives wrong values from the address
// on.
constexpr int SZAMLAFEJ1 = 10001;
constexpr int NYOMTATASIMOD1 = 10012;
constexpr int SZAMLACIM1 = 10014;
// The numbers are stored identifiers, so they must not be renumbered or closed up. The gaps, for
// example at 10025 and 10028, have no effect, because nothing here counts through the range.
constexpr int SZAMLAALLOMANY = 10015;
constexpr int SZAMLAFEJ = 10016;
constexpr int SZAMLATETEL = 10017;
constexpr int SZLAPENZKONTIR = 10018;
constexpr int SZLAANYAGKONTIR = 10019;
constexpr int SZAMLADEVADAT = 10020;
constexpr int SZLACEG = 10021;
constexpr int SZMEGJ = 10022;
// This type and the next have a number but no struct and no row in the records table. Code that
// looks up a layout by record type must expect to find none for them, as for SZAMLAALLOMANY1,
// NYOMTATASIMOD1 and SZAMLACIM1.
constexpr int ISMSZLAPELDANY = 10023;
constexpr int ISMSZLAPARTNER = 10024;
constexpr int TETELTORZS = 10026;
constexpr int NYOMTATASIMOD = 10027;
constexpr int SZAMLACIM = 10029;

// Field numbers of szamlafej1_rec.
constexpr int F_SZAMLAFEJ1_ROGZITETTE = 1000;
// Field numbers come from the record type: subtract 10000, multiply by 1000 and add the position
// of the member counted from 0. For the second member of type 10001 this gives 1 times 1000 plus
// 1, or 1001. The numbers thus follow the order of the struct, and inserting a member in the
// middle would shift all later ones.
constexpr int F_SZAMLAFEJ1_ROGZITESDATUM = 1001;
constexpr int F_SZAMLAFEJ1_ROGZITESIDO = 1002;
constexpr int F_SZAMLAFEJ1_MODOSITOTTA = 1003;
constexpr int F_SZAMLAFEJ1_MODOSITASDATUM = 1004;
constexpr int F_SZAMLAFEJ1_MODOSITASIDO = 1005;
constexpr int F_SZAMLAFEJ1_ALLOMANYJELLEG = 1006;
constexpr int F_SZAMLAFEJ1_ALLOMANYKOD = 1007;
constexpr int F_SZAMLAFEJ1_TETELSZAM = 1008;
constexpr int F_SZAMLAFEJ1_SZAMLASZAM = 1009;
constexpr int F_SZAMLAFEJ1_VEVOKOD = 1010;
constexpr int F_SZAMLAFEJ1_VEVONEV = 1011;
constexpr int F_SZAMLAFEJ1_VAROS = 1012;
constexpr int F_SZAMLAFEJ1_IRANYITOSZAM = 1013;
constexpr int F_SZAMLAFEJ1_UTCACIM = 1014;
constexpr int F_SZAMLAFEJ1_FIZMODKOD = 1015;
constexpr int F_SZAMLAFEJ1_TELJESITES = 1016;
constexpr int F_SZAMLAFEJ1_KELT = 1017;
constexpr int F_SZAMLAFEJ1_HATARIDO = 1018;
constexpr int F_SZAMLAFEJ1_MNBKOD = 1019;
constexpr int F_SZAMLAFEJ1_ARFOLYAM = 1020;
constexpr int F_SZAMLAFEJ1_ERTEK = 1021;
constexpr int F_SZAMLAFEJ1_ARSZORZO = 1022;
constexpr int F_SZAMLAFEJ1_ARFORMAKOD = 1023;
constexpr int F_SZAMLAFEJ1_PARTNERKOD = 1024;
constexpr int F_SZAMLAFEJ1_PARTNERNEV = 1025;
constexpr int F_SZAMLAFEJ1_NYOMTATVA = 1026;
constexpr int F_SZAMLAFEJ1_NYOMTATASMODKOD = 1027;
constexpr int F_SZAMLAFEJ1_SZTORNIROZVA = 1028;
constexpr int F_SZAMLAFEJ1_STORNOSORSZAM = 1029;
constexpr int F_SZAMLAFEJ1_GYUJTOPERIODUS = 1030;
constexpr int F_SZAMLAFEJ1_GYUJTVESORSZAM = 1031;
constexpr int F_SZAMLAFEJ1_ISMALLOMANYNEV = 1032;
constexpr int F_SZAMLAFEJ1_ISMETLES = 1033;
constexpr int F_SZAMLAFEJ1_ISMTETELSZAM = 1034;
constexpr int F_SZAMLAFEJ1_AFAKULCS1 = 1035;
constexpr int F_SZAMLAFEJ1_AFAKULCS2 = 1036;
constexpr int F_SZAMLAFEJ1_AFAKULCS3 = 1037;

// Field numbers of szamlaallomany_rec.
constexpr int F_SZAMLAALLOMANY_ROGZITETTE = 15000;
// The constants keep the stored names, not the meaning: this number addresses the price form of
// the pad, and the ones around it are reused in the same way as the members of the struct.
constexpr int F_SZAMLAALLOMANY_ROGZITESDATUM = 15001;
constexpr int F_SZAMLAALLOMANY_ROGZITESIDO = 15002;
constexpr int F_SZAMLAALLOMANY_MODOSITOTTA = 15003;
constexpr int F_SZAMLAALLOMANY_MODOSITASDATUM = 15004;
constexpr int F_SZAMLAALLOMANY_MODOSITASIDO = 15005;
constexpr int F_SZAMLAALLOMANY_ALLOMANYJELLEG = 15006;
constexpr int F_SZAMLAALLOMANY_ALLOMANYKOD = 15007;
constexpr int F_SZAMLAALLOMANY_NEV = 15008;
constexpr int F_SZAMLAALLOMANY_VEVOFKVSZLA = 15009;
constexpr int F_SZAMLAALLOMANY_TETELFKVSZLA = 15010;
constexpr int F_SZAMLAALLOMANY_SZAMLAJEL = 15011;
constexpr int F_SZAMLAALLOMANY_VEVOKOD = 15012;
constexpr int F_SZAMLAALLOMANY_PENZTARKOD = 15013;
constexpr int F_SZAMLAALLOMANY_RAKTARKOD = 15014;
constexpr int F_SZAMLAALLOMANY_AFATIPUSKOD = 15015;
constexpr int F_SZAMLAALLOMANY_MENNYTIZEDES = 15016;
constexpr int F_SZAMLAALLOMANY_AZONNALNYOMTAT = 15017;
constexpr int F_SZAMLAALLOMANY_KONYVELENDO = 15018;
constexpr int F_SZAMLAALLOMANY_KEREKERTEK = 15019;
constexpr int F_SZAMLAALLOMANY_KEREKALAP = 15020;
constexpr int F_SZAMLAALLOMANY_FOLYOSZAMLARA = 15021;
// The last field number is followed directly by the key number 15023. A member added after this
// one would need that number, so fields and multi-member keys share one range within a record.
constexpr int F_SZAMLAALLOMANY_KEZDOTETELSZAM = 15022;
// Keys of szamlaallomany_rec.
constexpr int K_SZAMLAALLOMANY_AZON = 15023;

// Field numbers of szamlafej_rec.
constexpr int F_SZAMLAFEJ_ROGZITETTE = 16000;
// The numbers run up to 16045 without a gap, one for each of the 46 members, and the five keys
// take the next five numbers.
constexpr int F_SZAMLAFEJ_ROGZITESDATUM = 16001;
constexpr int F_SZAMLAFEJ_ROGZITESIDO = 16002;
constexpr int F_SZAMLAFEJ_MODOSITOTTA = 16003;
constexpr int F_SZAMLAFEJ_MODOSITASDATUM = 16004;
constexpr int F_SZAMLAFEJ_MODOSITASIDO = 16005;
constexpr int F_SZAMLAFEJ_ALLOMANYJELLEG = 16006;
constexpr int F_SZAMLAFEJ_ALLOMANYKOD = 16007;
constexpr int F_SZAMLAFEJ_TETELSZAM = 16008;
constexpr int F_SZAMLAFEJ_SZAMLASZAM = 16009;
constexpr int F_SZAMLAFEJ_VEVOKOD = 16010;
constexpr int F_SZAMLAFEJ_VEVONEV = 16011;
constexpr int F_SZAMLAFEJ_IRANYITOSZAM = 16012;
constexpr int F_SZAMLAFEJ_VAROS = 16013;
constexpr int F_SZAMLAFEJ_KERULET = 16014;
constexpr int F_SZAMLAFEJ_UTCA = 16015;
constexpr int F_SZAMLAFEJ_KOZTTIPUS = 16016;
constexpr int F_SZAMLAFEJ_HAZSZAM = 16017;
constexpr int F_SZAMLAFEJ_EPULET = 16018;
constexpr int F_SZAMLAFEJ_LEPCSOHAZ = 16019;
constexpr int F_SZAMLAFEJ_EMELET = 16020;
constexpr int F_SZAMLAFEJ_AJTO = 16021;
constexpr int F_SZAMLAFEJ_ORSZAG = 16022;
constexpr int F_SZAMLAFEJ_FIZMODKOD = 16023;
constexpr int F_SZAMLAFEJ_TELJESITES = 16024;
constexpr int F_SZAMLAFEJ_KELT = 16025;
constexpr int F_SZAMLAFEJ_HATARIDO = 16026;
constexpr int F_SZAMLAFEJ_MNBKOD = 16027;
constexpr int F_SZAMLAFEJ_ARFOLYAM = 16028;
constexpr int F_SZAMLAFEJ_ERTEK = 16029;
constexpr int F_SZAMLAFEJ_ARSZORZO = 16030;
constexpr int F_SZAMLAFEJ_ARFORMAKOD = 16031;
constexpr int F_SZAMLAFEJ_PARTNERKOD = 16032;
constexpr int F_SZAMLAFEJ_PARTNERNEV = 16033;
constexpr int F_SZAMLAFEJ_NYOMTATVA = 16034;
constexpr int F_SZAMLAFEJ_NYOMTATASMODKOD = 16035;
constexpr int F_SZAMLAFEJ_SZTORNIROZVA = 16036;
constexpr int F_SZAMLAFEJ_STORNOSORSZAM = 16037;
constexpr int F_SZAMLAFEJ_GYUJTOPERIODUS = 16038;
constexpr int F_SZAMLAFEJ_GYUJTVESORSZAM = 16039;
constexpr int F_SZAMLAFEJ_ISMALLOMANYNEV = 16040;
constexpr int F_SZAMLAFEJ_ISMETLES = 16041;
constexpr int F_SZAMLAFEJ_ISMTETELSZAM = 16042;
constexpr int F_SZAMLAFEJ_AFAKULCS1 = 16043;
constexpr int F_SZAMLAFEJ_AFAKULCS2 = 16044;
constexpr int F_SZAMLAFEJ_AFAKULCS3 = 16045;
// Keys of szamlafej_rec.
constexpr int K_SZAMLAFEJ_AZON = 16046;
// The key is named after the member that sets it apart but consists of four members. A search by
// performance date alone is not possible with it: pad kind and pad code come first and have to be
// filled in.
constexpr int K_SZAMLAFEJ_TELJESITES = 16047;
constexpr int K_SZAMLAFEJ_KELT = 16048;
constexpr int K_SZAMLAFEJ_VEVOKOD = 16049;
constexpr int K_SZAMLAFEJ_PARTNERKOD = 16050;

// Field numbers of szamlatetel_rec.
constexpr int F_SZAMLATETEL_ALLOMANYJELLEG = 17000;
constexpr int F_SZAMLATETEL_ALLOMANYKOD = 17001;
constexpr int F_SZAMLATETEL_TETELSZAM = 17002;
constexpr int F_SZAMLATETEL_TETELSORSZAM = 17003;
constexpr int F_SZAMLATETEL_TETELKOD = 17004;
constexpr int F_SZAMLATETEL_ARUKOD = 17005;
constexpr int F_SZAMLATETEL_MEGNEVEZES = 17006;
constexpr int F_SZAMLATETEL_MENNYISEG = 17007;
constexpr int F_SZAMLATETEL_EGYSEGNEV = 17008;
constexpr int F_SZAMLATETEL_AFAKULCS = 17009;
constexpr int F_SZAMLATETEL_ITJ = 17010;
constexpr int F_SZAMLATETEL_ARBEVFKVSZLA = 17011;
constexpr int F_SZAMLATETEL_NYILVAR = 17012;
constexpr int F_SZAMLATETEL_ARFORMAAR = 17013;
constexpr int F_SZAMLATETEL_KEDVAR = 17014;
constexpr int F_SZAMLATETEL_KIALAR = 17015;
constexpr int F_SZAMLATETEL_RAKTARKOD = 17016;
// The position is 17, counted from 0, and the member is numbered like any other because it holds
// real data. The spare bytes of szlaceg_rec and teteltorzs_rec get no constant.
constexpr int F_SZAMLATETEL_TOLTELEK = 17017;
// Keys of szamlatetel_rec.
constexpr int K_SZAMLATETEL_AZON = 17018;
// Number 17019 belongs to the four-member key, while the account alone is field 17011. The two
// constants differ only in their first letter, so mixing them up compiles without a message.
constexpr int K_SZAMLATETEL_ARBEVFKVSZLA = 17019;

// Field numbers of szlapenzkontir_rec.
constexpr int F_SZLAPENZKONTIR_VEVOFKVSZLA = 18000;
// No key constants follow this group or the next three, in line with records that are reached
// through their set.
constexpr int F_SZLAPENZKONTIR_AFATIPUSKOD = 18001;
constexpr int F_SZLAPENZKONTIR_ARBEVGYUJTO = 18002;
constexpr int F_SZLAPENZKONTIR_MASODLAGOSFKVSZLA = 18003;
constexpr int F_SZLAPENZKONTIR_BIZJELLEG = 18004;
constexpr int F_SZLAPENZKONTIR_BIZADATBAZISKOD = 18005;
constexpr int F_SZLAPENZKONTIR_BIZTETELSZAM = 18006;

// Field numbers of szlaanyagkontir_rec.
constexpr int F_SZLAANYAGKONTIR_ARUGYUJTO1 = 19000;
constexpr int F_SZLAANYAGKONTIR_ARUGYUJTO2 = 19001;
constexpr int F_SZLAANYAGKONTIR_ANYAGTETELSZAM = 19002;
constexpr int F_SZLAANYAGKONTIR_ARUKONYVSZAM = 19003;

// Field numbers of szamladevadat_rec.
constexpr int F_SZAMLADEVADAT_ATVEVOKOD = 20000;
// The field numbers of this record, 20000 to 20017, are exactly the same as the set numbers at the
// end of the constants. The value 20001 is both F_SZAMLADEVADAT_ATVEVONEV and
// S_SZAMLAFEJ1PENZKONTIR, so a bare number does not tell which is meant, and the compiler accepts
// one in place of the other.
constexpr int F_SZAMLADEVADAT_ATVEVONEV = 20001;
constexpr int F_SZAMLADEVADAT_ATVEVOVAROS = 20002;
constexpr int F_SZAMLADEVADAT_ATVEVOIRSZAM = 20003;
constexpr int F_SZAMLADEVADAT_ATVEVOUTCA = 20004;
constexpr int F_SZAMLADEVADAT_ATVEVOORSZAG = 20005;
constexpr int F_SZAMLADEVADAT_RENDELKEZOKOD = 20006;
constexpr int F_SZAMLADEVADAT_RENDELKEZONEV = 20007;
constexpr int F_SZAMLADEVADAT_RENDELKEZOVAROS = 20008;
constexpr int F_SZAMLADEVADAT_RENDELKEZOIRSZAM = 20009;
constexpr int F_SZAMLADEVADAT_RENDELKEZOUTCA = 20010;
constexpr int F_SZAMLADEVADAT_RENDELKEZOORSZAG = 20011;
constexpr int F_SZAMLADEVADAT_PARITAS = 20012;
constexpr int F_SZAMLADEVADAT_SZERZODESSZAM = 20013;
constexpr int F_SZAMLADEVADAT_FELADO = 20014;
constexpr int F_SZAMLADEVADAT_RENDELTETES = 20015;
constexpr int F_SZAMLADEVADAT_SZALLITASMOD = 20016;
constexpr int F_SZAMLADEVADAT_UGYINTEZO = 20017;

// Field numbers of szlaceg_rec.
constexpr int F_SZLACEG_CEGNEV = 21000;
constexpr int F_SZLACEG_IRANYITOSZAM = 21001;
constexpr int F_SZLACEG_VAROS = 21002;
constexpr int F_SZLACEG_KERULET = 21003;
constexpr int F_SZLACEG_UTCA = 21004;
constexpr int F_SZLACEG_KOZTTIPUS = 21005;
constexpr int F_SZLACEG_HAZSZAM = 21006;
constexpr int F_SZLACEG_EPULET = 21007;
constexpr int F_SZLACEG_LEPCSOHAZ = 21008;
constexpr int F_SZLACEG_EMELET = 21009;
constexpr int F_SZLACEG_AJTO = 21010;
// Number 21011 is left out because it is the position of the unused toltelek bytes. Closing the
// gap would give the bank name and the three fields after it numbers that no longer match the
// rule.
constexpr int F_SZLACEG_BANKNEV = 21012;
constexpr int F_SZLACEG_TBSZAM = 21013;
constexpr int F_SZLACEG_ADOSZAM = 21014;
constexpr int F_SZLACEG_BANKSZAMLA = 21015;

// Field numbers of szmegj_rec.
constexpr int F_SZMEGJ_SZEGMENS = 22000;

// Field numbers of teteltorzs_rec.
constexpr int F_TETELTORZS_ROGZITETTE = 26000;
constexpr int F_TETELTORZS_ROGZITESDATUM = 26001;
constexpr int F_TETELTORZS_ROGZITESIDO = 26002;
constexpr int F_TETELTORZS_MODOSITOTTA = 26003;
constexpr int F_TETELTORZS_MODOSITASDATUM = 26004;
constexpr int F_TETELTORZS_MODOSITASIDO = 26005;
// A key made of one member has no number of its own. K_TETELTORZS_TETELKOD is 26006 as well, so
// the two constants can stand for each other, unlike field and key constants of a compound key.
constexpr int F_TETELTORZS_TETELKOD = 26006;
constexpr int F_TETELTORZS_NEV = 26007;
constexpr int F_TETELTORZS_EGYSEGAR = 26008;
constexpr int F_TETELTORZS_ITJ = 26009;
constexpr int F_TETELTORZS_EGYSEG = 26010;
constexpr int F_TETELTORZS_AFAKULCS = 26011;
constexpr int F_TETELTORZS_FKVSZAMLA = 26012;
// Keys of teteltorzs_rec.
constexpr int K_TETELTORZS_TETELKOD = 26006;

// Field numbers of nyomtatasimod_rec.
constexpr int F_NYOMTATASIMOD_ROGZITETTE = 27000;
constexpr int F_NYOMTATASIMOD_ROGZITESDATUM = 27001;
constexpr int F_NYOMTATASIMOD_ROGZITESIDO = 27002;
constexpr int F_NYOMTATASIMOD_MODOSITOTTA = 27003;
constexpr int F_NYOMTATASIMOD_MODOSITASDATUM = 27004;
constexpr int F_NYOMTATASIMOD_MODOSITASIDO = 27005;
// The single-member key constant repeats this number, 27006, so both have to change together.
constexpr int F_NYOMTATASIMOD_NYOMTATASIMODKOD = 27006;
constexpr int F_NYOMTATASIMOD_NEV = 27007;
constexpr int F_NYOMTATASIMOD_FEJLEC = 27008;
constexpr int F_NYOMTATASIMOD_HATAS = 27009;
// Keys of nyomtatasimod_rec.
constexpr int K_NYOMTATASIMOD_NYOMTATASIMODKOD = 27006;

// Field numbers of szamlacim_rec.
constexpr int F_SZAMLACIM_ALLOMANYJELLEG = 29000;
// The three key members have the numbers 29000 to 29002, while the key made of them is 29016, the
// number after the last field.
constexpr int F_SZAMLACIM_ALLOMANYKOD = 29001;
constexpr int F_SZAMLACIM_TETELSZAM = 29002;
constexpr int F_SZAMLACIM_NEV1 = 29003;
constexpr int F_SZAMLACIM_NEV2 = 29004;
constexpr int F_SZAMLACIM_IRANYITOSZAM = 29005;
constexpr int F_SZAMLACIM_VAROS = 29006;
constexpr int F_SZAMLACIM_KERULET = 29007;
constexpr int F_SZAMLACIM_UTCA = 29008;
constexpr int F_SZAMLACIM_KOZTTIPUS = 29009;
constexpr int F_SZAMLACIM_HAZSZAM = 29010;
constexpr int F_SZAMLACIM_EPULET = 29011;
constexpr int F_SZAMLACIM_LEPCSOHAZ = 29012;
constexpr int F_SZAMLACIM_EMELET = 29013;
constexpr int F_SZAMLACIM_AJTO = 29014;
constexpr int F_SZAMLACIM_ORSZAG = 29015;
// Keys of szamlacim_rec.
constexpr int K_SZAMLACIM_AZON = 29016;

// Set types.
constexpr int S_SZAMLAFEJ1TETEL = 20000;
// The numbers 20000 to 20008 are the sets of the older records, and 20009 to 20017 those of the
// current ones. The order differs between the halves, so adding 9 does not always lead to the
// counterpart: the foreign-trade data is 20004 here but 20013 there.
constexpr int S_SZAMLAFEJ1PENZKONTIR = 20001;
constexpr int S_SZAMLAFEJ1ANYAGKONTIR = 20002;
constexpr int S_SZAMLAFEJ1MEGJ = 20003;
constexpr int S_SZAMLAFEJ1DEVADAT = 20004;
// This number lies in the middle of the sets of the older invoice header but is not in that
// record's list of owned sets, so the range 20000 to 20008 must not be walked as if it all
// belonged to SZAMLAFEJ1.
constexpr int S_SZAMLAALLOMANY1MEGJ = 20005;
constexpr int S_SZAMLAFEJ1PELDANY = 20006;
constexpr int S_SZAMLAFEJ1PARTNER = 20007;
constexpr int S_SZAMLAFEJ1CEG = 20008;
constexpr int S_SZAMLAFEJSZAMLATETEL = 20009;
constexpr int S_SZAMLAFEJSZLAPENZKONTIR = 20010;
constexpr int S_SZAMLAFEJSZLAANYAGKONTIR = 20011;
constexpr int S_SZAMLAFEJMEGJ = 20012;
constexpr int S_SZAMLAFEJSZAMLADEVADAT = 20013;
// The owner of this set is the pad and not the invoice, although the numbers around it belong to
// szamlafej_rec. Its members are the same szmegj_rec segments as in set 20012.
constexpr int S_SZAMLAALLMEGJ = 20014;
// The invoice header owns this set and the next, but no struct above is listed as a member of
// them. Reading their members needs a layout from elsewhere.
constexpr int S_SZAMLAFEJISMSZLAPELDANY = 20015;
constexpr int S_SZAMLAFEJISMSZLAPARTNER = 20016;
constexpr int S_SZAMLAFEJSZLACEG = 20017;

}  // namespace dbrec::szamla

namespace dbrec::szamla::layout {

// The rows repeat the struct's members in stored order, so a row's index added to 1000 gives its
// field number: index 9 is szamlaszam, 1009. Being inline, the table is one object for the whole
// program, however many source files include the header.
inline constexpr FieldLayout szamlafej1_rec_fields[] = {
    TERVIX_DBREC_FIELD(szamlafej1_rec, rogzitette),
    TERVIX_DBREC_FIELD(szamlafej1_rec, rogzitesdatum),
    TERVIX_DBREC_FIELD(szamlafej1_rec, rogzitesido),
    TERVIX_DBREC_FIELD(szamlafej1_rec, modositotta),
    TERVIX_DBREC_FIELD(szamlafej1_rec, modositasdatum),
    TERVIX_DBREC_FIELD(szamlafej1_rec, modositasido),
    TERVIX_DBREC_FIELD(szamlafej1_rec, allomanyjelleg),
    TERVIX_DBREC_FIELD(szamlafej1_rec, allomanykod),
    TERVIX_DBREC_FIELD(szamlafej1_rec, tetelszam),
    TERVIX_DBREC_FIELD(szamlafej1_rec, szamlaszam),
    TERVIX_DBREC_FIELD(szamlafej1_rec, vevokod),
    TERVIX_DBREC_FIELD(szamlafej1_rec, vevonev),
    TERVIX_DBREC_FIELD(szamlafej1_rec, varos),
    TERVIX_DBREC_FIELD(szamlafej1_rec, iranyitoszam),
    TERVIX_DBREC_FIELD(szamlafej1_rec, utcacim),
    TERVIX_DBREC_FIELD(szamlafej1_rec, fizmodkod),
    TERVIX_DBREC_FIELD(szamlafej1_rec, teljesites),
    TERVIX_DBREC_FIELD(szamlafej1_rec, kelt),
    TERVIX_DBREC_FIELD(szamlafej1_rec, hatarido),
    TERVIX_DBREC_FIELD(szamlafej1_rec, mnbkod),
    TERVIX_DBREC_FIELD(szamlafej1_rec, arfolyam),
    TERVIX_DBREC_FIELD(szamlafej1_rec, ertek),
    TERVIX_DBREC_FIELD(szamlafej1_rec, arszorzo),
    TERVIX_DBREC_FIELD(szamlafej1_rec, arformakod),
    TERVIX_DBREC_FIELD(szamlafej1_rec, partnerkod),
    TERVIX_DBREC_FIELD(szamlafej1_rec, partnernev),
    TERVIX_DBREC_FIELD(szamlafej1_rec, nyomtatva),
    TERVIX_DBREC_FIELD(szamlafej1_rec, nyomtatasmodkod),
    TERVIX_DBREC_FIELD(szamlafej1_rec, sztornirozva),
    TERVIX_DBREC_FIELD(szamlafej1_rec, stornosorszam),
    TERVIX_DBREC_FIELD(szamlafej1_rec, gyujtoperiodus),
    TERVIX_DBREC_FIELD(szamlafej1_rec, gyujtvesorszam),
    TERVIX_DBREC_FIELD(szamlafej1_rec, ismallomanynev),
    TERVIX_DBREC_FIELD(szamlafej1_rec, ismetles),
    TERVIX_DBREC_FIELD(szamlafej1_rec, ismtetelszam),
    TERVIX_DBREC_FIELD(szamlafej1_rec, afakulcs1),
    TERVIX_DBREC_FIELD(szamlafej1_rec, afakulcs2),
    TERVIX_DBREC_FIELD(szamlafej1_rec, afakulcs3),
};
// The rows carry the stored names, such as rogzitesdatum, and say nothing of the other content
// some of these members have. A generic listing made from this table would label the price form of
// a pad as an entry date.
inline constexpr FieldLayout szamlaallomany_rec_fields[] = {
    TERVIX_DBREC_FIELD(szamlaallomany_rec, rogzitette),
    TERVIX_DBREC_FIELD(szamlaallomany_rec, rogzitesdatum),
    TERVIX_DBREC_FIELD(szamlaallomany_rec, rogzitesido),
    TERVIX_DBREC_FIELD(szamlaallomany_rec, modositotta),
    TERVIX_DBREC_FIELD(szamlaallomany_rec, modositasdatum),
    TERVIX_DBREC_FIELD(szamlaallomany_rec, modositasido),
    TERVIX_DBREC_FIELD(szamlaallomany_rec, allomanyjelleg),
    TERVIX_DBREC_FIELD(szamlaallomany_rec, allomanykod),
    TERVIX_DBREC_FIELD(szamlaallomany_rec, nev),
    TERVIX_DBREC_FIELD(szamlaallomany_rec, vevofkvszla),
    TERVIX_DBREC_FIELD(szamlaallomany_rec, tetelfkvszla),
    TERVIX_DBREC_FIELD(szamlaallomany_rec, szamlajel),
    TERVIX_DBREC_FIELD(szamlaallomany_rec, vevokod),
    TERVIX_DBREC_FIELD(szamlaallomany_rec, penztarkod),
    TERVIX_DBREC_FIELD(szamlaallomany_rec, raktarkod),
    TERVIX_DBREC_FIELD(szamlaallomany_rec, afatipuskod),
    TERVIX_DBREC_FIELD(szamlaallomany_rec, mennytizedes),
    TERVIX_DBREC_FIELD(szamlaallomany_rec, azonnalnyomtat),
    TERVIX_DBREC_FIELD(szamlaallomany_rec, konyvelendo),
    TERVIX_DBREC_FIELD(szamlaallomany_rec, kerekertek),
    TERVIX_DBREC_FIELD(szamlaallomany_rec, kerekalap),
    TERVIX_DBREC_FIELD(szamlaallomany_rec, folyoszamlara),
    TERVIX_DBREC_FIELD(szamlaallomany_rec, kezdotetelszam),
};
// Keep the rows in struct order. Row 31, counted from 0, is arformakod, in agreement with field
// number 16031. The compiler does not notice a missing or swapped row, because each row on its own
// is valid.
inline constexpr FieldLayout szamlafej_rec_fields[] = {
    TERVIX_DBREC_FIELD(szamlafej_rec, rogzitette),
    TERVIX_DBREC_FIELD(szamlafej_rec, rogzitesdatum),
    TERVIX_DBREC_FIELD(szamlafej_rec, rogzitesido),
    TERVIX_DBREC_FIELD(szamlafej_rec, modositotta),
    TERVIX_DBREC_FIELD(szamlafej_rec, modositasdatum),
    TERVIX_DBREC_FIELD(szamlafej_rec, modositasido),
    TERVIX_DBREC_FIELD(szamlafej_rec, allomanyjelleg),
    TERVIX_DBREC_FIELD(szamlafej_rec, allomanykod),
    TERVIX_DBREC_FIELD(szamlafej_rec, tetelszam),
    TERVIX_DBREC_FIELD(szamlafej_rec, szamlaszam),
    TERVIX_DBREC_FIELD(szamlafej_rec, vevokod),
    TERVIX_DBREC_FIELD(szamlafej_rec, vevonev),
    TERVIX_DBREC_FIELD(szamlafej_rec, iranyitoszam),
    TERVIX_DBREC_FIELD(szamlafej_rec, varos),
    TERVIX_DBREC_FIELD(szamlafej_rec, kerulet),
    TERVIX_DBREC_FIELD(szamlafej_rec, utca),
    TERVIX_DBREC_FIELD(szamlafej_rec, kozttipus),
    TERVIX_DBREC_FIELD(szamlafej_rec, hazszam),
    TERVIX_DBREC_FIELD(szamlafej_rec, epulet),
    TERVIX_DBREC_FIELD(szamlafej_rec, lepcsohaz),
    TERVIX_DBREC_FIELD(szamlafej_rec, emelet),
    TERVIX_DBREC_FIELD(szamlafej_rec, ajto),
    TERVIX_DBREC_FIELD(szamlafej_rec, orszag),
    TERVIX_DBREC_FIELD(szamlafej_rec, fizmodkod),
    TERVIX_DBREC_FIELD(szamlafej_rec, teljesites),
    TERVIX_DBREC_FIELD(szamlafej_rec, kelt),
    TERVIX_DBREC_FIELD(szamlafej_rec, hatarido),
    TERVIX_DBREC_FIELD(szamlafej_rec, mnbkod),
    TERVIX_DBREC_FIELD(szamlafej_rec, arfolyam),
    TERVIX_DBREC_FIELD(szamlafej_rec, ertek),
    TERVIX_DBREC_FIELD(szamlafej_rec, arszorzo),
    TERVIX_DBREC_FIELD(szamlafej_rec, arformakod),
    TERVIX_DBREC_FIELD(szamlafej_rec, partnerkod),
    TERVIX_DBREC_FIELD(szamlafej_rec, partnernev),
    TERVIX_DBREC_FIELD(szamlafej_rec, nyomtatva),
    TERVIX_DBREC_FIELD(szamlafej_rec, nyomtatasmodkod),
    TERVIX_DBREC_FIELD(szamlafej_rec, sztornirozva),
    TERVIX_DBREC_FIELD(szamlafej_rec, stornosorszam),
    TERVIX_DBREC_FIELD(szamlafej_rec, gyujtoperiodus),
    TERVIX_DBREC_FIELD(szamlafej_rec, gyujtvesorszam),
    TERVIX_DBREC_FIELD(szamlafej_rec, ismallomanynev),
    TERVIX_DBREC_FIELD(szamlafej_rec, ismetles),
    TERVIX_DBREC_FIELD(szamlafej_rec, ismtetelszam),
    TERVIX_DBREC_FIELD(szamlafej_rec, afakulcs1),
    TERVIX_DBREC_FIELD(szamlafej_rec, afakulcs2),
    TERVIX_DBREC_FIELD(szamlafej_rec, afakulcs3),
};
// The toltelek row belongs here because the member holds text in use. Without it, code that walks
// the table would pass over the last 12 bytes of the item.
inline constexpr FieldLayout szamlatetel_rec_fields[] = {
    TERVIX_DBREC_FIELD(szamlatetel_rec, allomanyjelleg),
    TERVIX_DBREC_FIELD(szamlatetel_rec, allomanykod),
    TERVIX_DBREC_FIELD(szamlatetel_rec, tetelszam),
    TERVIX_DBREC_FIELD(szamlatetel_rec, tetelsorszam),
    TERVIX_DBREC_FIELD(szamlatetel_rec, tetelkod),
    TERVIX_DBREC_FIELD(szamlatetel_rec, arukod),
    TERVIX_DBREC_FIELD(szamlatetel_rec, megnevezes),
    TERVIX_DBREC_FIELD(szamlatetel_rec, mennyiseg),
    TERVIX_DBREC_FIELD(szamlatetel_rec, egysegnev),
    TERVIX_DBREC_FIELD(szamlatetel_rec, afakulcs),
    TERVIX_DBREC_FIELD(szamlatetel_rec, itj),
    TERVIX_DBREC_FIELD(szamlatetel_rec, arbevfkvszla),
    TERVIX_DBREC_FIELD(szamlatetel_rec, nyilvar),
    TERVIX_DBREC_FIELD(szamlatetel_rec, arformaar),
    TERVIX_DBREC_FIELD(szamlatetel_rec, kedvar),
    TERVIX_DBREC_FIELD(szamlatetel_rec, kialar),
    TERVIX_DBREC_FIELD(szamlatetel_rec, raktarkod),
    TERVIX_DBREC_FIELD(szamlatetel_rec, toltelek),
};
// The seven rows cover all 33 bytes of the record, from offset 0 to the end of biztetelszam.
inline constexpr FieldLayout szlapenzkontir_rec_fields[] = {
    TERVIX_DBREC_FIELD(szlapenzkontir_rec, vevofkvszla),
    TERVIX_DBREC_FIELD(szlapenzkontir_rec, afatipuskod),
    TERVIX_DBREC_FIELD(szlapenzkontir_rec, arbevgyujto),
    TERVIX_DBREC_FIELD(szlapenzkontir_rec, masodlagosfkvszla),
    TERVIX_DBREC_FIELD(szlapenzkontir_rec, bizjelleg),
    TERVIX_DBREC_FIELD(szlapenzkontir_rec, bizadatbaziskod),
    TERVIX_DBREC_FIELD(szlapenzkontir_rec, biztetelszam),
};
// The table follows the naming pattern of the others, the struct name with _fields added, which a
// new record should follow as well.
inline constexpr FieldLayout szlaanyagkontir_rec_fields[] = {
    TERVIX_DBREC_FIELD(szlaanyagkontir_rec, arugyujto1),
    TERVIX_DBREC_FIELD(szlaanyagkontir_rec, arugyujto2),
    TERVIX_DBREC_FIELD(szlaanyagkontir_rec, anyagtetelszam),
    TERVIX_DBREC_FIELD(szlaanyagkontir_rec, arukonyvszam),
};
// Rows 0 to 5 and 6 to 11 describe two address groups with the same sequence of parts, but the
// widths must be taken row by row, since the two cities differ.
inline constexpr FieldLayout szamladevadat_rec_fields[] = {
    TERVIX_DBREC_FIELD(szamladevadat_rec, atvevokod),
    TERVIX_DBREC_FIELD(szamladevadat_rec, atvevonev),
    TERVIX_DBREC_FIELD(szamladevadat_rec, atvevovaros),
    TERVIX_DBREC_FIELD(szamladevadat_rec, atvevoirszam),
    TERVIX_DBREC_FIELD(szamladevadat_rec, atvevoutca),
    TERVIX_DBREC_FIELD(szamladevadat_rec, atvevoorszag),
    TERVIX_DBREC_FIELD(szamladevadat_rec, rendelkezokod),
    TERVIX_DBREC_FIELD(szamladevadat_rec, rendelkezonev),
    TERVIX_DBREC_FIELD(szamladevadat_rec, rendelkezovaros),
    TERVIX_DBREC_FIELD(szamladevadat_rec, rendelkezoirszam),
    TERVIX_DBREC_FIELD(szamladevadat_rec, rendelkezoutca),
    TERVIX_DBREC_FIELD(szamladevadat_rec, rendelkezoorszag),
    TERVIX_DBREC_FIELD(szamladevadat_rec, paritas),
    TERVIX_DBREC_FIELD(szamladevadat_rec, szerzodesszam),
    TERVIX_DBREC_FIELD(szamladevadat_rec, felado),
    TERVIX_DBREC_FIELD(szamladevadat_rec, rendeltetes),
    TERVIX_DBREC_FIELD(szamladevadat_rec, szallitasmod),
    TERVIX_DBREC_FIELD(szamladevadat_rec, ugyintezo),
};
// There is no row for toltelek, so the table has a hole of 26 bytes between ajto and banknev. From
// banknev on, the field number is one higher than 21000 plus the row index: row 11 is field 21012.
inline constexpr FieldLayout szlaceg_rec_fields[] = {
    TERVIX_DBREC_FIELD(szlaceg_rec, cegnev),
    TERVIX_DBREC_FIELD(szlaceg_rec, iranyitoszam),
    TERVIX_DBREC_FIELD(szlaceg_rec, varos),
    TERVIX_DBREC_FIELD(szlaceg_rec, kerulet),
    TERVIX_DBREC_FIELD(szlaceg_rec, utca),
    TERVIX_DBREC_FIELD(szlaceg_rec, kozttipus),
    TERVIX_DBREC_FIELD(szlaceg_rec, hazszam),
    TERVIX_DBREC_FIELD(szlaceg_rec, epulet),
    TERVIX_DBREC_FIELD(szlaceg_rec, lepcsohaz),
    TERVIX_DBREC_FIELD(szlaceg_rec, emelet),
    TERVIX_DBREC_FIELD(szlaceg_rec, ajto),
    TERVIX_DBREC_FIELD(szlaceg_rec, banknev),
    TERVIX_DBREC_FIELD(szlaceg_rec, tbszam),
    TERVIX_DBREC_FIELD(szlaceg_rec, adoszam),
    TERVIX_DBREC_FIELD(szlaceg_rec, bankszamla),
};
// A table with a single row keeps this record uniform with the others, so that code walking the
// tables needs no special case.
inline constexpr FieldLayout szmegj_rec_fields[] = {
    TERVIX_DBREC_FIELD(szmegj_rec, szegmens),
};
// The last row ends at byte 108, while the record is 129 bytes long. The size of the record must
// therefore not be worked out from the last row.
inline constexpr FieldLayout teteltorzs_rec_fields[] = {
    TERVIX_DBREC_FIELD(teteltorzs_rec, rogzitette),
    TERVIX_DBREC_FIELD(teteltorzs_rec, rogzitesdatum),
    TERVIX_DBREC_FIELD(teteltorzs_rec, rogzitesido),
    TERVIX_DBREC_FIELD(teteltorzs_rec, modositotta),
    TERVIX_DBREC_FIELD(teteltorzs_rec, modositasdatum),
    TERVIX_DBREC_FIELD(teteltorzs_rec, modositasido),
    TERVIX_DBREC_FIELD(teteltorzs_rec, tetelkod),
    TERVIX_DBREC_FIELD(teteltorzs_rec, nev),
    TERVIX_DBREC_FIELD(teteltorzs_rec, egysegar),
    TERVIX_DBREC_FIELD(teteltorzs_rec, itj),
    TERVIX_DBREC_FIELD(teteltorzs_rec, egyseg),
    TERVIX_DBREC_FIELD(teteltorzs_rec, afakulcs),
    TERVIX_DBREC_FIELD(teteltorzs_rec, fkvszamla),
};
// Row 2 describes the member that carries the basic type in the invoice-type view, again under its
// stored name.
inline constexpr FieldLayout nyomtatasimod_rec_fields[] = {
    TERVIX_DBREC_FIELD(nyomtatasimod_rec, rogzitette),
    TERVIX_DBREC_FIELD(nyomtatasimod_rec, rogzitesdatum),
    TERVIX_DBREC_FIELD(nyomtatasimod_rec, rogzitesido),
    TERVIX_DBREC_FIELD(nyomtatasimod_rec, modositotta),
    TERVIX_DBREC_FIELD(nyomtatasimod_rec, modositasdatum),
    TERVIX_DBREC_FIELD(nyomtatasimod_rec, modositasido),
    TERVIX_DBREC_FIELD(nyomtatasimod_rec, nyomtatasimodkod),
    TERVIX_DBREC_FIELD(nyomtatasimod_rec, nev),
    TERVIX_DBREC_FIELD(nyomtatasimod_rec, fejlec),
    TERVIX_DBREC_FIELD(nyomtatasimod_rec, hatas),
};
// All 16 members are present, so the rows run without a hole from byte 0 to 223.
inline constexpr FieldLayout szamlacim_rec_fields[] = {
    TERVIX_DBREC_FIELD(szamlacim_rec, allomanyjelleg),
    TERVIX_DBREC_FIELD(szamlacim_rec, allomanykod),
    TERVIX_DBREC_FIELD(szamlacim_rec, tetelszam),
    TERVIX_DBREC_FIELD(szamlacim_rec, nev1),
    TERVIX_DBREC_FIELD(szamlacim_rec, nev2),
    TERVIX_DBREC_FIELD(szamlacim_rec, iranyitoszam),
    TERVIX_DBREC_FIELD(szamlacim_rec, varos),
    TERVIX_DBREC_FIELD(szamlacim_rec, kerulet),
    TERVIX_DBREC_FIELD(szamlacim_rec, utca),
    TERVIX_DBREC_FIELD(szamlacim_rec, kozttipus),
    TERVIX_DBREC_FIELD(szamlacim_rec, hazszam),
    TERVIX_DBREC_FIELD(szamlacim_rec, epulet),
    TERVIX_DBREC_FIELD(szamlacim_rec, lepcsohaz),
    TERVIX_DBREC_FIELD(szamlacim_rec, emelet),
    TERVIX_DBREC_FIELD(szamlacim_rec, ajto),
    TERVIX_DBREC_FIELD(szamlacim_rec, orszag),
};

// Each row ties a struct to its record type. The numbers are written out again instead of using
// the constants above, so a wrong one compiles and both places have to be kept equal by hand. The
// rows ascend by record type, with one for each struct in the header and none for the five types
// that have a number only.
inline constexpr RecordLayout records[] = {
    TERVIX_DBREC_RECORD(szamlafej1_rec, 10001),
    TERVIX_DBREC_RECORD(szamlaallomany_rec, 10015),
    TERVIX_DBREC_RECORD(szamlafej_rec, 10016),
    TERVIX_DBREC_RECORD(szamlatetel_rec, 10017),
    TERVIX_DBREC_RECORD(szlapenzkontir_rec, 10018),
    TERVIX_DBREC_RECORD(szlaanyagkontir_rec, 10019),
    TERVIX_DBREC_RECORD(szamladevadat_rec, 10020),
    TERVIX_DBREC_RECORD(szlaceg_rec, 10021),
    TERVIX_DBREC_RECORD(szmegj_rec, 10022),
    TERVIX_DBREC_RECORD(teteltorzs_rec, 10026),
    TERVIX_DBREC_RECORD(nyomtatasimod_rec, 10027),
    TERVIX_DBREC_RECORD(szamlacim_rec, 10029),
};

// Names and numbers repeat the K_ constants as plain data, because a constant's name is not
// available at run time. A new key needs both its constant and a row here. The members that make
// up a key are not part of the table.
inline constexpr NumberedName keys[] = {
    {"K_SZAMLAALLOMANY_AZON", 15023},
    {"K_SZAMLAFEJ_AZON", 16046},
    {"K_SZAMLAFEJ_TELJESITES", 16047},
    {"K_SZAMLAFEJ_KELT", 16048},
    {"K_SZAMLAFEJ_VEVOKOD", 16049},
    {"K_SZAMLAFEJ_PARTNERKOD", 16050},
    {"K_SZAMLATETEL_AZON", 17018},
    {"K_SZAMLATETEL_ARBEVFKVSZLA", 17019},
    {"K_TETELTORZS_TETELKOD", 26006},
    {"K_NYOMTATASIMOD_NYOMTATASIMODKOD", 27006},
    {"K_SZAMLACIM_AZON", 29016},
};

// Index plus 20000 gives the set number, as the 18 rows have no gap. Owner and member records are
// not stored in the rows, so that relation cannot be derived from this table except through the
// names.
inline constexpr NumberedName sets[] = {
    {"S_SZAMLAFEJ1TETEL", 20000},
    {"S_SZAMLAFEJ1PENZKONTIR", 20001},
    {"S_SZAMLAFEJ1ANYAGKONTIR", 20002},
    {"S_SZAMLAFEJ1MEGJ", 20003},
    {"S_SZAMLAFEJ1DEVADAT", 20004},
    {"S_SZAMLAALLOMANY1MEGJ", 20005},
    {"S_SZAMLAFEJ1PELDANY", 20006},
    {"S_SZAMLAFEJ1PARTNER", 20007},
    {"S_SZAMLAFEJ1CEG", 20008},
    {"S_SZAMLAFEJSZAMLATETEL", 20009},
    {"S_SZAMLAFEJSZLAPENZKONTIR", 20010},
    {"S_SZAMLAFEJSZLAANYAGKONTIR", 20011},
    {"S_SZAMLAFEJMEGJ", 20012},
    {"S_SZAMLAFEJSZAMLADEVADAT", 20013},
    {"S_SZAMLAALLMEGJ", 20014},
    {"S_SZAMLAFEJISMSZLAPELDANY", 20015},
    {"S_SZAMLAFEJISMSZLAPARTNER", 20016},
    {"S_SZAMLAFEJSZLACEG", 20017},
};

}  // namespace dbrec::szamla::layout

namespace dbrec::szamla {
// Keys and sets are tables of the same type, so swapping the last two arguments would compile and
// silently present set numbers as keys. The object is inline so that its address, which the list
// of all databases stores, is the same in every source file.
inline constexpr DatabaseLayout database{
    "szamla", layout::records, layout::keys, layout::sets};
}  // namespace dbrec::szamla
