/*
 * Describes the stock database in two forms: packed structs that give a stored record its byte
 * layout, and constant tables that let code walk the same layout at run time. The structs come
 * first, then compile-time checks of their sizes and offsets, then the numbers by which records,
 * fields, keys and sets are addressed. The record, key and set tables feed the one `database`
 * object at the end. There are no functions here, so a layout change has to be carried through the
 * struct, its checks, its numbers and its field array together.
 */
#pragma once
// Stored records of the stock database "anyag":
// packed layouts, record types, field and key numbers and set types. The schema file
// data/cat/dbd/anyag.dbd describes the same layouts; a test checks the two against each other.

#include <cstddef>
#include <cstdint>

#include "tervix/db/records/layout.h"

#pragma pack(push, 1)

// 10000: Warehouse.
// Keys: 6 raktarkod (unique).
struct raktar_rec {
    // The six int32_t members from here to modositasido open eight of the structs, so the first
    // member of their own lies at offset 24 there. Some records carry other values in these slots,
    // as the notes beside single members tell, so code that treats the six alike across records
    // must know those exceptions.
    int32_t rogzitette;
    int32_t rogzitesdatum;
    // A 2 here means book prices with two decimals. Writing some other kind of value into this
    // slot would change the decimals of the warehouse's book prices.
    int32_t rogzitesido;  // carries nyilvartizedes (book-price decimals, 0 to 4)
    int32_t modositotta;
    int32_t modositasdatum;
    int32_t modositasido;
    int32_t raktarkod;
    char nev[31];
    // Under packing this int32_t starts right behind the 31 bytes of nev, at 28 + 31 = 59, not at
    // the aligned 60. Read and write it through the member: a plain int32_t pointer to it would be
    // misaligned.
    int32_t artipus;
    unsigned char tizedes;
    // Test single bits: the value 2 has jovedeki set and fkvkonyveles clear, so a check for
    // non-zero can't tell which flag is meant. When one flag changes, the other bit has to be
    // kept.
    unsigned char ertekkonyveles;  // bit 0 fkvkonyveles, bit 1 jovedeki
    unsigned char tetelertek;
    unsigned char devizas;
    unsigned char naplo;  // bit 0 segednaplo
    // Five bytes, as in raktartorzs_rec and anyagfej_rec, so the code can be copied between the
    // three with one size. The next member begins at 68 + 5 = 73 without a gap, and a copy one
    // byte too long would spoil it.
    char mnbkod[5];
    // The flag sits in bit 0 of a four-byte number, so mask before testing: 5 & 1 gives 1, 4 & 1
    // gives 0. Adding 1 to the whole value would flip the flag.
    int32_t szallitosorszam;  // bit 0 kerekvegosszeg
    char cim1[31];
    // Ends the record at 108 + 31 = 139 bytes. Packing leaves no tail padding, so in an array the
    // next record starts at byte 139.
    char cim2[31];
};

// 10001: Item group.
// Keys: 1006 cikkcsoportkod (unique).
struct cikkcsoport_rec {
    int32_t rogzitette;
    int32_t rogzitesdatum;
    int32_t rogzitesido;
    int32_t modositotta;
    int32_t modositasdatum;
    int32_t modositasido;
    // The same int32_t code is the first part of key 8006 in cikkarforma_rec, which is how the
    // price forms of one group are found.
    int32_t cikkcsoportkod;
    char nev[31];
    char itj[16];
};

// 10002: Item.
// Keys: 2006 cikkszam (unique); 2008 nev (duplicates).
// Owner of sets 20000, 20001, 20002.
struct arutorzs_rec {
    int32_t rogzitette;
    int32_t rogzitesdatum;
    int32_t rogzitesido;
    int32_t modositotta;
    int32_t modositasdatum;
    int32_t modositasido;
    // Seventeen bytes in each of the twelve structs that have a cikkszam, so the value can be
    // copied whole from record to record. Widening it here would mean the same change in the other
    // eleven, and new offsets for the members behind it.
    char cikkszam[17];
    int32_t cikkcsoport;
    // Key 2008 allows duplicates, so a search by name may meet several items in a row. Code that
    // needs one definite item has to go by cikkszam, whose key 2006 is unique.
    char nev[31];
    char idegennev[31];
    char itj[16];
    char mennyegyseg[7];
    // A float keeps about seven significant digits, and one such as 0.1f does not equal the double
    // 0.1. Compare these float members after rounding, or against float values, not against double
    // literals.
    float afakulcs;
    float termekado;
    float kozvkoltseg;
    float koltsegszorzo;
    int32_t fkvtipus;
    unsigned char termek;
    unsigned char egyediazonosito;
    // Both bits can be set together, giving 3. Comparing the whole byte with 1 would then take a
    // special item that is also an excise item for an ordinary one.
    unsigned char specialis;  // bit 0 special item, bit 1 excise item
    unsigned char ketegyseges;
    // As long as mennyegyseg above and as egysegnev in anyagmegyseg_rec, seven bytes, so a unit
    // name fits any of the three without being cut.
    char mennyegyseg2[7];
    float szamlalo;
    float nevezo;
};

// 10003: Remark segment of an item.
// Member of set 20000.
struct arutorzsmegj_rec {
    // The segment is the whole record: there is no item number and no sequence number in it. The
    // item it belongs to is known through set 20000, not from a field. Text that fills the 31
    // bytes leaves no room for a closing zero.
    unsigned char szegmens[31];  // text segment
};

// 10004: Stock record of an item in a warehouse.
// Keys: 4006 raktarkod (duplicates); 4033 {raktarkod, cikkszam} (unique).
// Owner of set 20003.
struct raktartorzs_rec {
    int32_t rogzitette;
    int32_t rogzitesdatum;
    int32_t rogzitesido;
    int32_t modositotta;
    int32_t modositasdatum;
    int32_t modositasido;
    // raktarkod and cikkszam lie side by side in the order of key 4033, 4 + 17 = 21 bytes from
    // offset 24. Key 4006 uses raktarkod alone and allows duplicates, so it serves to walk the
    // stock of one warehouse, while 4033 finds one item in it.
    int32_t raktarkod;
    char cikkszam[17];
    // The first of many doubles in this file that start at an odd offset, here 45. Pass the value
    // on by copy; a double pointer or reference to it would not meet the type's alignment.
    double nyilvar;
    double korrkoltseg;
    double utolsoftar;
    double utolsodevar;
    char szallcikkszam[17];
    char szallitokod[7];
    // Three independent flags in one byte: 5 means evzarastorli and tiltottaru without
    // inkurrensaru, since 5 = 1 + 4. Set or clear one of them with a mask so that the other two
    // survive.
    unsigned char evzarastorles;  // bit 0 evzarastorli, bit 1 inkurrensaru, bit 2 tiltottaru
    unsigned char minszamitassal;
    double minmennyiseg;
    double maxmennyiseg;
    double minertek;
    double maxertek;
    char vamtarifakod[16];
    char mnbkod[5];
    // This and the next three members are two bytes wide and take 8 bytes together, offsets 156 to
    // 163. They hold -32768 to 32767, and a larger int assigned to them does not keep its value.
    int16_t idoszakegyseg;
    int16_t figyelendo;
    int16_t inkurrens;
    int16_t atfutas;
    double eladottmenny;
    double idoszakatlag;
    // Two bytes between doubles: beertek therefore starts at 180 + 2 = 182. Default alignment on
    // common platforms would move it to a multiple of 8 and shift the rest of the record.
    int16_t szamitasimod;
    double beertek;
    double kiertek;
    double eladasiertek;
    double elabe;
};

// 10005: Component of a product.
// Member of set 20001.
struct beepulo_rec {
    char cikkszam[17];
    // Keeps the record at its stored size, 17 + 21 = 38 bytes, and has no field number. An
    // uninitialised local beepulo_rec has indeterminate bytes here, so clear the record before
    // filling a new one; the buffer that RecStore allocates for itself starts out zeroed.
    unsigned char toltelek17[21];
};

// 10007: Selling price.
// Keys: 7004 {raktarkod, cikkszam, arforma} (unique).
struct eladasiar_rec {
    // The three parts of key 7004 are the first 4 + 17 + 4 = 25 bytes of the record, in key order.
    // The key is unique, so a warehouse, item and price form have at most one price: a new price
    // replaces ar in the found record instead of adding a second one.
    int32_t raktarkod;
    char cikkszam[17];
    int32_t arforma;
    double ar;
};

// 10008: Price form of an item group.
// Keys: 8006 {cikkcsoportkod, arforma} (unique).
struct cikkarforma_rec {
    // Key 8006 is the first 8 bytes, group code and then price form. One group can have several
    // price forms, but the same form just once.
    int32_t cikkcsoportkod;
    int32_t arforma;
    int32_t alaparforma;
    // A float that meets a double price is widened first: 1.1f becomes about 1.10000002, so the
    // product needs rounding before it is compared or stored as a price.
    float szorzoszam;
    float konstans;
    unsigned char netto;
};

// 10009: Ledger type.
// Keys: 9000 fkvtipus (unique).
struct anyagfkvtipus_rec {
    int32_t fkvtipus;
    // The number in a filler's name is its byte offset: toltelek4 starts at 4, toltelek17 at 17.
    // If a member in front of a filler changes size, the name has to follow. Here the filler
    // brings the record to 4 + 66 = 70 bytes.
    unsigned char toltelek4[66];
};

// 10010: Unit of measure.
// Keys: 10000 egysegnev (unique).
struct anyagmegyseg_rec {
    // The record is nothing but its own key 10000, so there is no separate code behind a unit
    // name. Changing the name means changing the key.
    char egysegnev[7];
};

// 10011: Characteristic definition.
// Keys: 11000 jellemzokod (unique).
struct anyagjellemzo_rec {
    // The same code is the second part of key 12003 in arujellemzo_rec; it leads from an item's
    // value to the definition and its name.
    int32_t jellemzokod;
    char jellemzonev[31];
};

// 10012: Characteristic value of an item.
// Keys: 12003 {cikkszam, jellemzokod} (unique).
// Member of set 20002.
struct arujellemzo_rec {
    // Key 12003 is the first 17 + 4 = 21 bytes and unique, so an item has at most one value for a
    // given jellemzokod. The record also hangs on its item through set 20002, which gives two ways
    // to reach it: by key for one value, by the set for the list.
    char cikkszam[17];
    int32_t jellemzokod;
    char jellemzoertek[31];
};

// 10013: Receipt batch.
// Owner of set 20004.
// Member of set 20003.
struct fifobe_rec {
    // No key is declared for this record, so a batch is reached through set 20003 from its stock
    // record in raktartorzs_rec. No member here is named raktarkod; the owner has one.
    char cikkszam[17];
    // Filler of 12 bytes that puts azonosito at 17 + 12 = 29. It is left out of the field table,
    // but its place still shows in the field numbers, which jump from 13000 to 13004.
    unsigned char toltelek17[12];
    char azonosito[21];
    unsigned char toltelek50[4];
    double beszar;
    unsigned char toltelek62[8];
    double maradek;
};

// 10014: Issue from a receipt batch.
// Keys: 14007 {cikkszam, raktarkod, tetelszam, tetelsorszam} (duplicates).
// Member of set 20004.
struct fifoki_rec {
    // cikkszam comes before raktarkod here, the reverse of raktartorzs_rec and eladasiar_rec, and
    // key 14007 follows this order over the first 29 bytes. A key built in the other order would
    // not match.
    char cikkszam[17];
    int32_t raktarkod;
    int32_t tetelszam;
    // raktarkod, tetelszam and tetelsorszam are also the three parts of key 16015, so they name
    // one document line. Key 14007 allows duplicates, which lets one line have several issues; a
    // reader has to go on past the first match.
    int32_t tetelsorszam;
    unsigned char toltelek29[4];
    double mennyiseg;
    // Twenty-one bytes, the same as azonosito in fifobe_rec and anyaglab_rec, so the value passes
    // between the three without being cut.
    char azonosito[21];
};

// 10015: Stock document header.
// Keys: 15024 {raktarkod, tetelszam} (unique); 15025 {raktarkod, datum, tetelszam} (duplicates);
// 15026 {raktarkod, partner1, tetelszam} (duplicates, optional); 15027 {raktarkod, partner2,
// tetelszam} (duplicates, optional); 15028 {raktarkod, bizonylatszam} (duplicates).
// Owner of set 20005.
struct anyagfej_rec {
    // This slot and the next two belong together as the document's link to its invoice. Code that
    // fills the opening six members in the same way for different records would destroy that link
    // here.
    int32_t rogzitette;  // carries the invoice pad kind (bizjelleg)
    int32_t rogzitesdatum;  // carries the invoice pad code (bizallomany)
    int32_t rogzitesido;  // carries the invoice serial (biztetelszam)
    int32_t modositotta;
    int32_t modositasdatum;
    // Read this before atvevoraktar and atveteliarforma, because it decides what those two mean. 1
    // is a cancelled document, 2 one that cancels another, and 0 has neither flag. Test the bits
    // with a mask.
    int32_t modositasido;  // cancellation flags: bit 0 cancelled, bit 1 cancels another
    int32_t raktarkod;
    // Numbers are unique within a warehouse, not across warehouses: key 15024 starts with
    // raktarkod, so warehouses 1 and 2 may both have a document 50. A tetelszam without its
    // raktarkod does not name a document.
    int32_t tetelszam;
    int32_t mozgastipus;
    int32_t mozgasnem;
    // Convert to signed char before using the sign. Read as it stands, an outgoing document gives
    // 255, and a test for less than zero is never true on an unsigned char.
    unsigned char beki;  // direction as a signed byte: 1 incoming, -1 (255) outgoing
    char bizonylatszam[16];
    // Part of key 15025, so changing the date also moves the document in that key. anyaglab_rec
    // has a datum of its own with key 16017, and a change made here does not reach the lines by
    // itself.
    int32_t datum;
    double ertek;
    char szoveg[31];
    char utobizszam[16];
    char szallitoszam[16];
    // With a flag set in modositasido, this and the next member form the key 15024 of the paired
    // document. For example 3 here and 120 in atveteliarforma lead to the header with raktarkod 3
    // and tetelszam 120. Without a flag the two must not be followed that way.
    int32_t atvevoraktar;  // with a cancellation flag: warehouse of the paired document
    int32_t atveteliarforma;  // with a cancellation flag: number of the paired document
    char mnbkod[5];
    double arfolyam;
    unsigned char konyvmod;
    // Key 15026 on this member is optional, as is 15027 on partner2, so a walk along either may
    // pass over documents that have no entry in it. Use 15024 or 15025 where the full list of a
    // warehouse is needed.
    char partner1[7];
    char partner2[7];
};

// 10016: Stock document line.
// Keys: 16015 {raktarkod, tetelszam, tetelsorszam} (unique); 16016 {raktarkod, cikkszam,
// tetelszam, tetelsorszam} (duplicates); 16017 {raktarkod, datum} (duplicates, optional); 16018
// {raktarkod, gyujtokod1, datum} (duplicates, optional); 16019 {raktarkod, gyujtokod2, datum}
// (duplicates, optional).
// Member of set 20005.
struct anyaglab_rec {
    // The first 12 bytes are key 16015: the header's raktarkod and tetelszam, then the line
    // number. The same three values lead from a line to intrastat2lab_rec by key 40014.
    int32_t raktarkod;
    int32_t tetelszam;
    int32_t tetelsorszam;
    int32_t datum;
    // Key 16016 places this between raktarkod and tetelszam, although in the record it comes after
    // datum. The parts of that key therefore cannot be taken as one run of bytes from the record.
    char cikkszam[17];
    double mozgas;
    double mozgasiar;
    double eladasiar;
    // gyujtokod1 and gyujtokod2 have a key each, 16018 and 16019, both optional and both continued
    // by datum. A line can thus be in one of the keys, in both or in neither.
    char gyujtokod1[7];
    char gyujtokod2[7];
    char azonosito[21];
    double athozat1;
    double athozat2;
    double mozgasiardev;
    double eladasiardev;
};

// 10017: Running totals of an item by movement kind.
// Keys: 17011 {raktarkod, cikkszam, mozgastipus} (unique).
struct halmozas_rec {
    // Key 17011 covers the first 25 bytes and is unique, so the totals of an item are split over
    // one record per movement kind. A posting has to look for the record and add to it, creating
    // one when none is found; the item's overall total is the sum over its kinds.
    int32_t raktarkod;
    char cikkszam[17];
    int32_t mozgastipus;
    int32_t utolsobevetel;
    int32_t utolsokiadas;
    // Receipts and issues run in separate totals: 100 in and 30 out are stored as 100 and 30, not
    // as a balance of 70.
    double bevetelmenny;
    double kiadasmenny;
    double tartalek;
    double bevetelmenny2;
    double kiadasmenny2;
};

// 10019: Monthly totals by collection code.
// Keys: 19004 {raktarkod, gyujtoszam, gyujtokod} (unique).
struct gyujtohalmozas_rec {
    int32_t raktarkod;
    // A single byte in the middle of key 19004. The key is 4 + 1 + 7 = 12 bytes long, and
    // haviertek follows at once.
    unsigned char gyujtoszam;
    char gyujtokod[7];
    // Valid indexes are 0 to 23. The 24 doubles take 192 of the record's 204 bytes and share one
    // field number, so a write by field number concerns the whole array and not a single month.
    double haviertek[24];
};

// 10020: Monthly totals by partner.
// Keys: 20004 {raktarkod, partnertipus, partnerkod} (unique).
struct partnerhalmozas_rec {
    // Laid out exactly like gyujtohalmozas_rec: the same member types, offsets and size. Neither
    // the size nor the bytes tell the two apart, so the record type passed along with a buffer has
    // to be right.
    int32_t raktarkod;
    unsigned char partnertipus;
    char partnerkod[7];
    double haviertek[24];
};

// 10021: Movement kind.
// Keys: 21006 mozgastipuskod (unique).
struct mozgastipus_rec {
    int32_t rogzitette;
    int32_t rogzitesdatum;
    int32_t rogzitesido;
    int32_t modositotta;
    int32_t modositasdatum;
    int32_t modositasido;
    // This code comes back as mozgastipuskod in mozgasnem_rec and as the last part of key 17011 in
    // halmozas_rec, as int32_t in both.
    int32_t mozgastipuskod;
    char nev[31];
};

// 10022: Movement type.
// Keys: 22006 mozgasnemkod (unique).
struct mozgasnem_rec {
    int32_t rogzitette;
    int32_t rogzitesdatum;
    int32_t rogzitesido;
    int32_t modositotta;
    int32_t modositasdatum;
    int32_t modositasido;
    int32_t mozgasnemkod;
    // Each movement type names one kind, while several types can name the same one. The unique key
    // 22006 is on mozgasnemkod, so finding the types of a given kind means walking the records.
    int32_t mozgastipuskod;
    char nev[31];
    // Stored unsigned, so convert to signed char before testing the sign: 255 stands for -1, just
    // as with beki in anyagfej_rec.
    unsigned char irany;  // direction as a signed byte
};

// 10023: Stock print mode.
// Keys: 23000 nyomtatasimodkod (unique).
// Owner of set 20006.
struct anyagnyomtmod_rec {
    int32_t nyomtatasimodkod;
    unsigned char toltelek4[31];
    // Values 3 and, say, 0 or 4 print the same two figures in opposite order. Because unknown
    // values fall into the last case, a new mode number needs its own branch, or it prints value
    // and quantity.
    unsigned char tipus;  // signed byte: 1 quantity, 2 value, 3 quantity and value, else value and quantity
};

// 10024: Print-mode column, member of set 20006.
struct nyomtoszlop_rec {
    // One filler byte in front, which puts oszlopnev at offset 1 and not at the start. The record
    // has no nyomtatasimodkod, so the print mode it belongs to is known through set 20006.
    unsigned char toltelek0[1];
    char oszlopnev[31];
    // After conversion to signed char, 255 is -1: a column that sums to 12 then enters the balance
    // as -12. Without the conversion it would be multiplied by 255.
    unsigned char szorzo;  // signed byte: the column's multiplier in the balance
};

// 10025: Column parameter, member of set 20007: a movement type the column sums.
struct oszlopparam_rec {
    // Names one movement type; a column that sums several has several of these records in set
    // 20007. The record itself does not say which column it belongs to.
    int32_t mozgasnemkod;
    // With quantities 5 and -2, a stored 255 (-1) takes -2, a 1 takes 5, and a 0 takes both. The
    // comparison with -1 works only on the value converted to signed char.
    unsigned char elojel;  // signed byte: -1 negative quantities only, 1 positive only, else all
};

// 10026: Customs tariff code.
// Keys: 26000 vamtarifakod (unique).
struct vamtarifa_rec {
    // Sixteen bytes, as in raktartorzs_rec, so the code stored with the stock record can be looked
    // up with key 26000 as it is.
    char vamtarifakod[16];
    char vamtarifanev[31];
};

// 10027: Counted quantity of a stocktaking.
// Keys: 27010 {raktarkod, leltarszam} (duplicates); 27011 {raktarkod, cikkszam, leltarszam}
// (duplicates).
struct leltar_rec {
    int32_t rogzitette;
    int32_t rogzitesdatum;
    int32_t rogzitesido;
    int32_t modositotta;
    int32_t modositasdatum;
    int32_t modositasido;
    int32_t raktarkod;
    // Second in key 27010 but last in key 27011, where cikkszam comes before it. Key 27010 gathers
    // the records of one stocktaking; 27011 gathers those of one item.
    int32_t leltarszam;
    char cikkszam[17];
    // Neither key is unique, so an item may have more than one count in the same stocktaking, for
    // example 12 in one record and 5 in another. A reader that stops at the first would miss the
    // second.
    double mennyiseg;
};

// 10029: Secondary code (bar code) of an item.
// Keys: 29000 cikkszam (unique); 29001 vonalkod (duplicates).
struct masodcikk_rec {
    // Unique, so an item has at most one secondary code. The reverse does not hold: vonalkod has a
    // key with duplicates, and one bar code can lead to several items.
    char cikkszam[17];
    char vonalkod[20];
};

// 10035: Environmental product-fee data of an item.
// Keys: 35008 {cikkszam, ktkod} (duplicates).
struct arutermekdij_rec {
    // Key 35008 is the first 17 + 17 = 34 bytes and allows duplicates, so the same item and ktkod
    // may come up in several records. They then differ in the members behind the key.
    char cikkszam[17];
    char ktkod[17];
    double menny;
    double ar;
    int32_t dijfajta;
    double kedv;
    char partner[7];
    unsigned char tipus;
    // The trailing 20 bytes carry the record from 70 to 90. They have no field number and are not
    // in the field table, so code that works by fields does not see them.
    unsigned char toltelek70[20];
};

// 10039: INTRASTAT data of a stock document.
// Keys: 39009 {raktarkod, tetelszam} (unique); 39010 {datum} (duplicates).
struct intrastat2fej_rec {
    // raktarkod and tetelszam have the same types and order as in anyagfej_rec, so the header's
    // key values find this record through key 39009. That key is unique: a document has at most
    // one such record.
    int32_t raktarkod;
    int32_t tetelszam;
    int32_t datum;
    // Eleven bytes, which place allapot at 12 + 11 = 23. Shortening the filler would make the code
    // read the state from the wrong bytes.
    unsigned char toltelek12[11];
    int32_t allapot;
    unsigned char toltelek27[91];
};

// 10040: INTRASTAT data of a stock document line.
// Keys: 40014 {raktarkod, tetelszam, tetelsorszam} (unique).
struct intrastat2lab_rec {
    // Three int32_t values that match key 16015 of the document line one for one. Key 40014 is
    // unique, so a line has at most one record here.
    int32_t raktarkod;
    int32_t tetelszam;
    int32_t tetelsorszam;
    // Six short codes follow each other from here without gaps: 9 + 3 + 4 + 2 + 3 + 3 = 24 bytes,
    // so tomeg starts at 36. A copy longer than its member runs into the next code.
    char knkod[9];
    char ugylet[3];
    char paritas[4];
    char fuvar[2];
    char orszag1[3];
    char orszag2[3];
    double tomeg;
    double kiegmenny;
    double szamlazott;
    double statertek;
    // Fills the record from 68 up to 118 bytes, which is also the size of intrastat2fej_rec. Equal
    // size does not make the two interchangeable: their members differ from offset 8 on.
    unsigned char toltelek68[50];
};

#pragma pack(pop)

// The checks come after the pack(pop) but still see the packed layouts, since packing is fixed
// where a struct is defined. The size check catches a member that was added, dropped or resized;
// the offset checks also catch members that changed places. A type swapped for another of the same
// width, such as int32_t for float, passes both.
static_assert(sizeof(raktar_rec) == 139);
static_assert(offsetof(raktar_rec, rogzitette) == 0);
static_assert(offsetof(raktar_rec, rogzitesdatum) == 4);
static_assert(offsetof(raktar_rec, rogzitesido) == 8);
static_assert(offsetof(raktar_rec, modositotta) == 12);
static_assert(offsetof(raktar_rec, modositasdatum) == 16);
static_assert(offsetof(raktar_rec, modositasido) == 20);
static_assert(offsetof(raktar_rec, raktarkod) == 24);
static_assert(offsetof(raktar_rec, nev) == 28);
// With default alignment this would be 60 on common platforms, so it is one of the first checks to
// fail if the structs lose their packing.
static_assert(offsetof(raktar_rec, artipus) == 59);
static_assert(offsetof(raktar_rec, tizedes) == 63);
static_assert(offsetof(raktar_rec, ertekkonyveles) == 64);
static_assert(offsetof(raktar_rec, tetelertek) == 65);
static_assert(offsetof(raktar_rec, devizas) == 66);
static_assert(offsetof(raktar_rec, naplo) == 67);
static_assert(offsetof(raktar_rec, mnbkod) == 68);
static_assert(offsetof(raktar_rec, szallitosorszam) == 73);
static_assert(offsetof(raktar_rec, cim1) == 77);
static_assert(offsetof(raktar_rec, cim2) == 108);

// 28 bytes of int32_t members, then 31 and 16 bytes of text: 28 + 31 + 16 = 75.
static_assert(sizeof(cikkcsoport_rec) == 75);
static_assert(offsetof(cikkcsoport_rec, rogzitette) == 0);
static_assert(offsetof(cikkcsoport_rec, rogzitesdatum) == 4);
static_assert(offsetof(cikkcsoport_rec, rogzitesido) == 8);
static_assert(offsetof(cikkcsoport_rec, modositotta) == 12);
static_assert(offsetof(cikkcsoport_rec, modositasdatum) == 16);
static_assert(offsetof(cikkcsoport_rec, modositasido) == 20);
static_assert(offsetof(cikkcsoport_rec, cikkcsoportkod) == 24);
static_assert(offsetof(cikkcsoport_rec, nev) == 28);
static_assert(offsetof(cikkcsoport_rec, itj) == 59);

static_assert(sizeof(arutorzs_rec) == 169);
static_assert(offsetof(arutorzs_rec, rogzitette) == 0);
static_assert(offsetof(arutorzs_rec, rogzitesdatum) == 4);
static_assert(offsetof(arutorzs_rec, rogzitesido) == 8);
static_assert(offsetof(arutorzs_rec, modositotta) == 12);
static_assert(offsetof(arutorzs_rec, modositasdatum) == 16);
static_assert(offsetof(arutorzs_rec, modositasido) == 20);
static_assert(offsetof(arutorzs_rec, cikkszam) == 24);
// 24 bytes of opening members plus 17 of cikkszam give 41. From here on, offsets depend on the
// length of that text field.
static_assert(offsetof(arutorzs_rec, cikkcsoport) == 41);
static_assert(offsetof(arutorzs_rec, nev) == 45);
static_assert(offsetof(arutorzs_rec, idegennev) == 76);
static_assert(offsetof(arutorzs_rec, itj) == 107);
static_assert(offsetof(arutorzs_rec, mennyegyseg) == 123);
static_assert(offsetof(arutorzs_rec, afakulcs) == 130);
static_assert(offsetof(arutorzs_rec, termekado) == 134);
static_assert(offsetof(arutorzs_rec, kozvkoltseg) == 138);
static_assert(offsetof(arutorzs_rec, koltsegszorzo) == 142);
static_assert(offsetof(arutorzs_rec, fkvtipus) == 146);
static_assert(offsetof(arutorzs_rec, termek) == 150);
static_assert(offsetof(arutorzs_rec, egyediazonosito) == 151);
static_assert(offsetof(arutorzs_rec, specialis) == 152);
static_assert(offsetof(arutorzs_rec, ketegyseges) == 153);
static_assert(offsetof(arutorzs_rec, mennyegyseg2) == 154);
static_assert(offsetof(arutorzs_rec, szamlalo) == 161);
static_assert(offsetof(arutorzs_rec, nevezo) == 165);

static_assert(sizeof(arutorzsmegj_rec) == 31);
static_assert(offsetof(arutorzsmegj_rec, szegmens) == 0);

// Adds up as 28 + 17 + 32 + 17 + 7 + 2 + 32 + 16 + 5 + 8 + 16 + 2 + 32 = 214, taking neighbours of
// one type together. When a member changes, the expected numbers behind it have to move by the
// same amount.
static_assert(sizeof(raktartorzs_rec) == 214);
static_assert(offsetof(raktartorzs_rec, rogzitette) == 0);
static_assert(offsetof(raktartorzs_rec, rogzitesdatum) == 4);
static_assert(offsetof(raktartorzs_rec, rogzitesido) == 8);
static_assert(offsetof(raktartorzs_rec, modositotta) == 12);
static_assert(offsetof(raktartorzs_rec, modositasdatum) == 16);
static_assert(offsetof(raktartorzs_rec, modositasido) == 20);
static_assert(offsetof(raktartorzs_rec, raktarkod) == 24);
static_assert(offsetof(raktartorzs_rec, cikkszam) == 28);
static_assert(offsetof(raktartorzs_rec, nyilvar) == 45);
static_assert(offsetof(raktartorzs_rec, korrkoltseg) == 53);
static_assert(offsetof(raktartorzs_rec, utolsoftar) == 61);
static_assert(offsetof(raktartorzs_rec, utolsodevar) == 69);
static_assert(offsetof(raktartorzs_rec, szallcikkszam) == 77);
static_assert(offsetof(raktartorzs_rec, szallitokod) == 94);
static_assert(offsetof(raktartorzs_rec, evzarastorles) == 101);
static_assert(offsetof(raktartorzs_rec, minszamitassal) == 102);
static_assert(offsetof(raktartorzs_rec, minmennyiseg) == 103);
static_assert(offsetof(raktartorzs_rec, maxmennyiseg) == 111);
static_assert(offsetof(raktartorzs_rec, minertek) == 119);
static_assert(offsetof(raktartorzs_rec, maxertek) == 127);
static_assert(offsetof(raktartorzs_rec, vamtarifakod) == 135);
static_assert(offsetof(raktartorzs_rec, mnbkod) == 151);
static_assert(offsetof(raktartorzs_rec, idoszakegyseg) == 156);
static_assert(offsetof(raktartorzs_rec, figyelendo) == 158);
static_assert(offsetof(raktartorzs_rec, inkurrens) == 160);
static_assert(offsetof(raktartorzs_rec, atfutas) == 162);
static_assert(offsetof(raktartorzs_rec, eladottmenny) == 164);
static_assert(offsetof(raktartorzs_rec, idoszakatlag) == 172);
static_assert(offsetof(raktartorzs_rec, szamitasimod) == 180);
static_assert(offsetof(raktartorzs_rec, beertek) == 182);
static_assert(offsetof(raktartorzs_rec, kiertek) == 190);
static_assert(offsetof(raktartorzs_rec, eladasiertek) == 198);
static_assert(offsetof(raktartorzs_rec, elabe) == 206);

// Counts the filler too: the named member alone would give 17. This check protects the stored size
// where the field table says nothing about the remaining 21 bytes.
static_assert(sizeof(beepulo_rec) == 38);
static_assert(offsetof(beepulo_rec, cikkszam) == 0);
static_assert(offsetof(beepulo_rec, toltelek17) == 17);

static_assert(sizeof(eladasiar_rec) == 33);
static_assert(offsetof(eladasiar_rec, raktarkod) == 0);
static_assert(offsetof(eladasiar_rec, cikkszam) == 4);
static_assert(offsetof(eladasiar_rec, arforma) == 21);
static_assert(offsetof(eladasiar_rec, ar) == 25);

static_assert(sizeof(cikkarforma_rec) == 21);
static_assert(offsetof(cikkarforma_rec, cikkcsoportkod) == 0);
static_assert(offsetof(cikkarforma_rec, arforma) == 4);
static_assert(offsetof(cikkarforma_rec, alaparforma) == 8);
static_assert(offsetof(cikkarforma_rec, szorzoszam) == 12);
static_assert(offsetof(cikkarforma_rec, konstans) == 16);
static_assert(offsetof(cikkarforma_rec, netto) == 20);

static_assert(sizeof(anyagfkvtipus_rec) == 70);
static_assert(offsetof(anyagfkvtipus_rec, fkvtipus) == 0);
static_assert(offsetof(anyagfkvtipus_rec, toltelek4) == 4);

static_assert(sizeof(anyagmegyseg_rec) == 7);
static_assert(offsetof(anyagmegyseg_rec, egysegnev) == 0);

static_assert(sizeof(anyagjellemzo_rec) == 35);
static_assert(offsetof(anyagjellemzo_rec, jellemzokod) == 0);
static_assert(offsetof(anyagjellemzo_rec, jellemzonev) == 4);

static_assert(sizeof(arujellemzo_rec) == 52);
static_assert(offsetof(arujellemzo_rec, cikkszam) == 0);
static_assert(offsetof(arujellemzo_rec, jellemzokod) == 17);
static_assert(offsetof(arujellemzo_rec, jellemzoertek) == 21);

// Named members and fillers alternate: 17 + 12 + 21 + 4 + 8 + 8 + 8 = 78. The offsets of the
// fillers are checked as well, which ties the numbers in their names to the layout.
static_assert(sizeof(fifobe_rec) == 78);
static_assert(offsetof(fifobe_rec, cikkszam) == 0);
static_assert(offsetof(fifobe_rec, toltelek17) == 17);
static_assert(offsetof(fifobe_rec, azonosito) == 29);
static_assert(offsetof(fifobe_rec, toltelek50) == 50);
static_assert(offsetof(fifobe_rec, beszar) == 54);
static_assert(offsetof(fifobe_rec, toltelek62) == 62);
static_assert(offsetof(fifobe_rec, maradek) == 70);

static_assert(sizeof(fifoki_rec) == 62);
static_assert(offsetof(fifoki_rec, cikkszam) == 0);
static_assert(offsetof(fifoki_rec, raktarkod) == 17);
static_assert(offsetof(fifoki_rec, tetelszam) == 21);
static_assert(offsetof(fifoki_rec, tetelsorszam) == 25);
static_assert(offsetof(fifoki_rec, toltelek29) == 29);
static_assert(offsetof(fifoki_rec, mennyiseg) == 33);
static_assert(offsetof(fifoki_rec, azonosito) == 41);

static_assert(sizeof(anyagfej_rec) == 168);
static_assert(offsetof(anyagfej_rec, rogzitette) == 0);
static_assert(offsetof(anyagfej_rec, rogzitesdatum) == 4);
static_assert(offsetof(anyagfej_rec, rogzitesido) == 8);
static_assert(offsetof(anyagfej_rec, modositotta) == 12);
static_assert(offsetof(anyagfej_rec, modositasdatum) == 16);
static_assert(offsetof(anyagfej_rec, modositasido) == 20);
static_assert(offsetof(anyagfej_rec, raktarkod) == 24);
static_assert(offsetof(anyagfej_rec, tetelszam) == 28);
static_assert(offsetof(anyagfej_rec, mozgastipus) == 32);
static_assert(offsetof(anyagfej_rec, mozgasnem) == 36);
static_assert(offsetof(anyagfej_rec, beki) == 40);
// beki in front is a single byte, so the text begins at 41. The odd offset carries on to datum at
// 41 + 16 = 57.
static_assert(offsetof(anyagfej_rec, bizonylatszam) == 41);
static_assert(offsetof(anyagfej_rec, datum) == 57);
static_assert(offsetof(anyagfej_rec, ertek) == 61);
static_assert(offsetof(anyagfej_rec, szoveg) == 69);
static_assert(offsetof(anyagfej_rec, utobizszam) == 100);
static_assert(offsetof(anyagfej_rec, szallitoszam) == 116);
static_assert(offsetof(anyagfej_rec, atvevoraktar) == 132);
static_assert(offsetof(anyagfej_rec, atveteliarforma) == 136);
static_assert(offsetof(anyagfej_rec, mnbkod) == 140);
static_assert(offsetof(anyagfej_rec, arfolyam) == 145);
static_assert(offsetof(anyagfej_rec, konyvmod) == 153);
// partner1 and partner2 have the same type, so swapping them would leave the size at 168. Only
// these two offsets, 154 and 161, would show it.
static_assert(offsetof(anyagfej_rec, partner1) == 154);
static_assert(offsetof(anyagfej_rec, partner2) == 161);

// 16 bytes of int32_t, 17 of cikkszam, three doubles, 7 + 7 + 21 bytes of text and four doubles:
// 16 + 17 + 24 + 35 + 32 = 124.
static_assert(sizeof(anyaglab_rec) == 124);
static_assert(offsetof(anyaglab_rec, raktarkod) == 0);
static_assert(offsetof(anyaglab_rec, tetelszam) == 4);
static_assert(offsetof(anyaglab_rec, tetelsorszam) == 8);
static_assert(offsetof(anyaglab_rec, datum) == 12);
static_assert(offsetof(anyaglab_rec, cikkszam) == 16);
static_assert(offsetof(anyaglab_rec, mozgas) == 33);
static_assert(offsetof(anyaglab_rec, mozgasiar) == 41);
static_assert(offsetof(anyaglab_rec, eladasiar) == 49);
static_assert(offsetof(anyaglab_rec, gyujtokod1) == 57);
static_assert(offsetof(anyaglab_rec, gyujtokod2) == 64);
static_assert(offsetof(anyaglab_rec, azonosito) == 71);
static_assert(offsetof(anyaglab_rec, athozat1) == 92);
static_assert(offsetof(anyaglab_rec, athozat2) == 100);
static_assert(offsetof(anyaglab_rec, mozgasiardev) == 108);
static_assert(offsetof(anyaglab_rec, eladasiardev) == 116);

static_assert(sizeof(halmozas_rec) == 73);
static_assert(offsetof(halmozas_rec, raktarkod) == 0);
static_assert(offsetof(halmozas_rec, cikkszam) == 4);
static_assert(offsetof(halmozas_rec, mozgastipus) == 21);
static_assert(offsetof(halmozas_rec, utolsobevetel) == 25);
static_assert(offsetof(halmozas_rec, utolsokiadas) == 29);
static_assert(offsetof(halmozas_rec, bevetelmenny) == 33);
static_assert(offsetof(halmozas_rec, kiadasmenny) == 41);
static_assert(offsetof(halmozas_rec, tartalek) == 49);
static_assert(offsetof(halmozas_rec, bevetelmenny2) == 57);
static_assert(offsetof(halmozas_rec, kiadasmenny2) == 65);

static_assert(sizeof(gyujtohalmozas_rec) == 204);
static_assert(offsetof(gyujtohalmozas_rec, raktarkod) == 0);
static_assert(offsetof(gyujtohalmozas_rec, gyujtoszam) == 4);
static_assert(offsetof(gyujtohalmozas_rec, gyujtokod) == 5);
static_assert(offsetof(gyujtohalmozas_rec, haviertek) == 12);

// The same five numbers as for gyujtohalmozas_rec. They hold separately: changing one struct does
// not oblige the other to follow.
static_assert(sizeof(partnerhalmozas_rec) == 204);
static_assert(offsetof(partnerhalmozas_rec, raktarkod) == 0);
static_assert(offsetof(partnerhalmozas_rec, partnertipus) == 4);
static_assert(offsetof(partnerhalmozas_rec, partnerkod) == 5);
static_assert(offsetof(partnerhalmozas_rec, haviertek) == 12);

static_assert(sizeof(mozgastipus_rec) == 59);
static_assert(offsetof(mozgastipus_rec, rogzitette) == 0);
static_assert(offsetof(mozgastipus_rec, rogzitesdatum) == 4);
static_assert(offsetof(mozgastipus_rec, rogzitesido) == 8);
static_assert(offsetof(mozgastipus_rec, modositotta) == 12);
static_assert(offsetof(mozgastipus_rec, modositasdatum) == 16);
static_assert(offsetof(mozgastipus_rec, modositasido) == 20);
static_assert(offsetof(mozgastipus_rec, mozgastipuskod) == 24);
static_assert(offsetof(mozgastipus_rec, nev) == 28);

static_assert(sizeof(mozgasnem_rec) == 64);
static_assert(offsetof(mozgasnem_rec, rogzitette) == 0);
static_assert(offsetof(mozgasnem_rec, rogzitesdatum) == 4);
static_assert(offsetof(mozgasnem_rec, rogzitesido) == 8);
static_assert(offsetof(mozgasnem_rec, modositotta) == 12);
static_assert(offsetof(mozgasnem_rec, modositasdatum) == 16);
static_assert(offsetof(mozgasnem_rec, modositasido) == 20);
static_assert(offsetof(mozgasnem_rec, mozgasnemkod) == 24);
static_assert(offsetof(mozgasnem_rec, mozgastipuskod) == 28);
static_assert(offsetof(mozgasnem_rec, nev) == 32);
static_assert(offsetof(mozgasnem_rec, irany) == 63);

// The checks for the three print-mode records stand together here. The leading filler of
// nyomtoszlop_rec has none of its own, but oszlopnev at offset 1 fixes it.
static_assert(sizeof(anyagnyomtmod_rec) == 36);
static_assert(offsetof(anyagnyomtmod_rec, nyomtatasimodkod) == 0);
static_assert(offsetof(anyagnyomtmod_rec, toltelek4) == 4);
static_assert(offsetof(anyagnyomtmod_rec, tipus) == 35);
static_assert(sizeof(nyomtoszlop_rec) == 33);
static_assert(offsetof(nyomtoszlop_rec, oszlopnev) == 1);
static_assert(offsetof(nyomtoszlop_rec, szorzo) == 32);
// 4 + 1 = 5 bytes. Default alignment would usually round this up to 8, so in an array the records
// would no longer lie where the packed layout puts them.
static_assert(sizeof(oszlopparam_rec) == 5);
static_assert(offsetof(oszlopparam_rec, mozgasnemkod) == 0);
static_assert(offsetof(oszlopparam_rec, elojel) == 4);

static_assert(sizeof(vamtarifa_rec) == 47);
static_assert(offsetof(vamtarifa_rec, vamtarifakod) == 0);
static_assert(offsetof(vamtarifa_rec, vamtarifanev) == 16);

static_assert(sizeof(leltar_rec) == 57);
static_assert(offsetof(leltar_rec, rogzitette) == 0);
static_assert(offsetof(leltar_rec, rogzitesdatum) == 4);
static_assert(offsetof(leltar_rec, rogzitesido) == 8);
static_assert(offsetof(leltar_rec, modositotta) == 12);
static_assert(offsetof(leltar_rec, modositasdatum) == 16);
static_assert(offsetof(leltar_rec, modositasido) == 20);
static_assert(offsetof(leltar_rec, raktarkod) == 24);
static_assert(offsetof(leltar_rec, leltarszam) == 28);
// leltarszam stands before cikkszam in the record, at 28 and 32, while key 27011 has them the
// other way round.
static_assert(offsetof(leltar_rec, cikkszam) == 32);
static_assert(offsetof(leltar_rec, mennyiseg) == 49);

static_assert(sizeof(masodcikk_rec) == 37);
static_assert(offsetof(masodcikk_rec, cikkszam) == 0);
static_assert(offsetof(masodcikk_rec, vonalkod) == 17);

static_assert(sizeof(arutermekdij_rec) == 90);
static_assert(offsetof(arutermekdij_rec, cikkszam) == 0);
static_assert(offsetof(arutermekdij_rec, ktkod) == 17);
static_assert(offsetof(arutermekdij_rec, menny) == 34);
static_assert(offsetof(arutermekdij_rec, ar) == 42);
static_assert(offsetof(arutermekdij_rec, dijfajta) == 50);
static_assert(offsetof(arutermekdij_rec, kedv) == 54);
static_assert(offsetof(arutermekdij_rec, partner) == 62);
static_assert(offsetof(arutermekdij_rec, tipus) == 69);
static_assert(offsetof(arutermekdij_rec, toltelek70) == 70);

static_assert(sizeof(intrastat2fej_rec) == 118);
static_assert(offsetof(intrastat2fej_rec, raktarkod) == 0);
static_assert(offsetof(intrastat2fej_rec, tetelszam) == 4);
static_assert(offsetof(intrastat2fej_rec, datum) == 8);
static_assert(offsetof(intrastat2fej_rec, toltelek12) == 12);
static_assert(offsetof(intrastat2fej_rec, allapot) == 23);
static_assert(offsetof(intrastat2fej_rec, toltelek27) == 27);

static_assert(sizeof(intrastat2lab_rec) == 118);
static_assert(offsetof(intrastat2lab_rec, raktarkod) == 0);
static_assert(offsetof(intrastat2lab_rec, tetelszam) == 4);
static_assert(offsetof(intrastat2lab_rec, tetelsorszam) == 8);
static_assert(offsetof(intrastat2lab_rec, knkod) == 12);
static_assert(offsetof(intrastat2lab_rec, ugylet) == 21);
static_assert(offsetof(intrastat2lab_rec, paritas) == 24);
static_assert(offsetof(intrastat2lab_rec, fuvar) == 28);
static_assert(offsetof(intrastat2lab_rec, orszag1) == 30);
static_assert(offsetof(intrastat2lab_rec, orszag2) == 33);
// An aligned-looking offset that comes about by the sum of the codes in front, not by padding: 12
// + 24 = 36.
static_assert(offsetof(intrastat2lab_rec, tomeg) == 36);
static_assert(offsetof(intrastat2lab_rec, kiegmenny) == 44);
static_assert(offsetof(intrastat2lab_rec, szamlazott) == 52);
static_assert(offsetof(intrastat2lab_rec, statertek) == 60);
static_assert(offsetof(intrastat2lab_rec, toltelek68) == 68);

namespace dbrec::anyag {

// Record types.
constexpr int RAKTAR = 10000;
// A struct and its number belong together, as in TypedSingleRecStore<cikkcsoport_rec,
// CIKKCSOPORT>, where the compiler does not check that the two match. A wrong pair would give a
// store whose record size and type disagree.
constexpr int CIKKCSOPORT = 10001;
constexpr int ARUTORZS = 10002;
constexpr int ARUTORZSMEGJ = 10003;
constexpr int RAKTARTORZS = 10004;
constexpr int BEEPULO = 10005;
constexpr int ARUARFORMA = 10006;
constexpr int ELADASIAR = 10007;
constexpr int CIKKARFORMA = 10008;
constexpr int ANYAGFKVTIPUS = 10009;
constexpr int ANYAGMEGYSEG = 10010;
constexpr int ANYAGJELLEMZO = 10011;
constexpr int ARUJELLEMZO = 10012;
constexpr int FIFOBE = 10013;
constexpr int FIFOKI = 10014;
constexpr int ANYAGFEJ = 10015;
constexpr int ANYAGLAB = 10016;
constexpr int HALMOZAS = 10017;
// The numbers have gaps: 10018 is skipped here, and later 10028 among others. Don't use the type
// minus 10000 as an index into a table.
constexpr int GYUJTOHALMOZAS = 10019;
constexpr int PARTNERHALMOZAS = 10020;
constexpr int MOZGASTIPUS = 10021;
constexpr int MOZGASNEM = 10022;
constexpr int ANYAGNYOMTMOD = 10023;
constexpr int NYOMTOSZLOP = 10024;
constexpr int OSZLOPPARAM = 10025;
constexpr int VAMTARIFA = 10026;
constexpr int LELTAR = 10027;
constexpr int MASODCIKK = 10029;
constexpr int ARUTERMEKDIJ = 10035;
constexpr int INTRASTAT2FEJ = 10039;
constexpr int INTRASTAT2LAB = 10040;

// Field numbers of raktar_rec.
constexpr int F_RAKTAR_ROGZITETTE = 0;
// Field numbers are (record type - 10000) * 1000 plus a number within the record. So raktar_rec
// starts at 0, cikkcsoport_rec, type 10001, at 1000, and nev of arutorzs_rec, counted 8 from 0, is
// 2008.
constexpr int F_RAKTAR_ROGZITESDATUM = 1;
constexpr int F_RAKTAR_ROGZITESIDO = 2;
constexpr int F_RAKTAR_MODOSITOTTA = 3;
constexpr int F_RAKTAR_MODOSITASDATUM = 4;
constexpr int F_RAKTAR_MODOSITASIDO = 5;
constexpr int F_RAKTAR_RAKTARKOD = 6;
constexpr int F_RAKTAR_NEV = 7;
constexpr int F_RAKTAR_ARTIPUS = 8;
constexpr int F_RAKTAR_TIZEDES = 9;
constexpr int F_RAKTAR_ERTEKKONYVELES = 10;
constexpr int F_RAKTAR_TETELERTEK = 11;
constexpr int F_RAKTAR_DEVIZAS = 12;
constexpr int F_RAKTAR_NAPLO = 13;
constexpr int F_RAKTAR_MNBKOD = 14;
constexpr int F_RAKTAR_SZALLITOSORSZAM = 15;
constexpr int F_RAKTAR_CIM1 = 16;
constexpr int F_RAKTAR_CIM2 = 17;
// Keys of raktar_rec.
constexpr int K_RAKTAR_RAKTARKOD = 6;

// Field numbers of cikkcsoport_rec.
constexpr int F_CIKKCSOPORT_ROGZITETTE = 1000;
// In the eight records that open with the same six members, those members have the numbers 0 to 5
// behind the record's thousands: 1001 here, 2001 and 4001 further on.
constexpr int F_CIKKCSOPORT_ROGZITESDATUM = 1001;
constexpr int F_CIKKCSOPORT_ROGZITESIDO = 1002;
constexpr int F_CIKKCSOPORT_MODOSITOTTA = 1003;
constexpr int F_CIKKCSOPORT_MODOSITASDATUM = 1004;
constexpr int F_CIKKCSOPORT_MODOSITASIDO = 1005;
constexpr int F_CIKKCSOPORT_CIKKCSOPORTKOD = 1006;
constexpr int F_CIKKCSOPORT_NEV = 1007;
constexpr int F_CIKKCSOPORT_ITJ = 1008;
// Keys of cikkcsoport_rec.
constexpr int K_CIKKCSOPORT_CIKKCSOPORTKOD = 1006;

// Field numbers of arutorzs_rec.
constexpr int F_ARUTORZS_ROGZITETTE = 2000;
constexpr int F_ARUTORZS_ROGZITESDATUM = 2001;
constexpr int F_ARUTORZS_ROGZITESIDO = 2002;
constexpr int F_ARUTORZS_MODOSITOTTA = 2003;
constexpr int F_ARUTORZS_MODOSITASDATUM = 2004;
constexpr int F_ARUTORZS_MODOSITASIDO = 2005;
constexpr int F_ARUTORZS_CIKKSZAM = 2006;
constexpr int F_ARUTORZS_CIKKCSOPORT = 2007;
constexpr int F_ARUTORZS_NEV = 2008;
constexpr int F_ARUTORZS_IDEGENNEV = 2009;
constexpr int F_ARUTORZS_ITJ = 2010;
constexpr int F_ARUTORZS_MENNYEGYSEG = 2011;
constexpr int F_ARUTORZS_AFAKULCS = 2012;
constexpr int F_ARUTORZS_TERMEKADO = 2013;
constexpr int F_ARUTORZS_KOZVKOLTSEG = 2014;
constexpr int F_ARUTORZS_KOLTSEGSZORZO = 2015;
constexpr int F_ARUTORZS_FKVTIPUS = 2016;
constexpr int F_ARUTORZS_TERMEK = 2017;
constexpr int F_ARUTORZS_EGYEDIAZONOSITO = 2018;
constexpr int F_ARUTORZS_SPECIALIS = 2019;
constexpr int F_ARUTORZS_KETEGYSEGES = 2020;
constexpr int F_ARUTORZS_MENNYEGYSEG2 = 2021;
constexpr int F_ARUTORZS_SZAMLALO = 2022;
constexpr int F_ARUTORZS_NEVEZO = 2023;
// Keys of arutorzs_rec.
constexpr int K_ARUTORZS_CIKKSZAM = 2006;
// Keys on one field mostly reuse the field's number, so 2008 is both F_ARUTORZS_NEV and this key.
// Use the K_ name where a key is meant: it stays right for the keys whose number differs.
constexpr int K_ARUTORZS_NEV = 2008;

// Field numbers of arutorzsmegj_rec.
constexpr int F_ARUTORZSMEGJ_SZEGMENS = 3000;

// Field numbers of raktartorzs_rec.
constexpr int F_RAKTARTORZS_ROGZITETTE = 4000;
constexpr int F_RAKTARTORZS_ROGZITESDATUM = 4001;
constexpr int F_RAKTARTORZS_ROGZITESIDO = 4002;
constexpr int F_RAKTARTORZS_MODOSITOTTA = 4003;
constexpr int F_RAKTARTORZS_MODOSITASDATUM = 4004;
constexpr int F_RAKTARTORZS_MODOSITASIDO = 4005;
constexpr int F_RAKTARTORZS_RAKTARKOD = 4006;
constexpr int F_RAKTARTORZS_CIKKSZAM = 4007;
constexpr int F_RAKTARTORZS_NYILVAR = 4008;
constexpr int F_RAKTARTORZS_KORRKOLTSEG = 4009;
constexpr int F_RAKTARTORZS_UTOLSOFTAR = 4010;
constexpr int F_RAKTARTORZS_UTOLSODEVAR = 4011;
constexpr int F_RAKTARTORZS_SZALLCIKKSZAM = 4012;
constexpr int F_RAKTARTORZS_SZALLITOKOD = 4013;
constexpr int F_RAKTARTORZS_EVZARASTORLES = 4014;
constexpr int F_RAKTARTORZS_MINSZAMITASSAL = 4015;
constexpr int F_RAKTARTORZS_MINMENNYISEG = 4016;
constexpr int F_RAKTARTORZS_MAXMENNYISEG = 4017;
constexpr int F_RAKTARTORZS_MINERTEK = 4018;
constexpr int F_RAKTARTORZS_MAXERTEK = 4019;
constexpr int F_RAKTARTORZS_VAMTARIFAKOD = 4020;
constexpr int F_RAKTARTORZS_MNBKOD = 4021;
constexpr int F_RAKTARTORZS_IDOSZAKEGYSEG = 4022;
constexpr int F_RAKTARTORZS_FIGYELENDO = 4023;
constexpr int F_RAKTARTORZS_INKURRENS = 4024;
constexpr int F_RAKTARTORZS_ATFUTAS = 4025;
constexpr int F_RAKTARTORZS_ELADOTTMENNY = 4026;
constexpr int F_RAKTARTORZS_IDOSZAKATLAG = 4027;
constexpr int F_RAKTARTORZS_SZAMITASIMOD = 4028;
constexpr int F_RAKTARTORZS_BEERTEK = 4029;
constexpr int F_RAKTARTORZS_KIERTEK = 4030;
constexpr int F_RAKTARTORZS_ELADASIERTEK = 4031;
constexpr int F_RAKTARTORZS_ELABE = 4032;
// Keys of raktartorzs_rec.
constexpr int K_RAKTARTORZS_RAKTARKOD = 4006;
// A key on several fields has no field number to borrow and gets one behind the fields: the last
// field is 4032, the key 4033.
constexpr int K_RAKTARTORZS_AZON = 4033;

// Field numbers of beepulo_rec.
constexpr int F_BEEPULO_CIKKSZAM = 5000;

// Field numbers of eladasiar_rec.
constexpr int F_ELADASIAR_RAKTARKOD = 7000;
constexpr int F_ELADASIAR_CIKKSZAM = 7001;
constexpr int F_ELADASIAR_ARFORMA = 7002;
constexpr int F_ELADASIAR_AR = 7003;
// Keys of eladasiar_rec.
constexpr int K_ELADASIAR_AZON = 7004;

// Field numbers of cikkarforma_rec.
constexpr int F_CIKKARFORMA_CIKKCSOPORTKOD = 8000;
constexpr int F_CIKKARFORMA_ARFORMA = 8001;
constexpr int F_CIKKARFORMA_ALAPARFORMA = 8002;
constexpr int F_CIKKARFORMA_SZORZOSZAM = 8003;
constexpr int F_CIKKARFORMA_KONSTANS = 8004;
constexpr int F_CIKKARFORMA_NETTO = 8005;
// Keys of cikkarforma_rec.
constexpr int K_CIKKARFORMA_AZON = 8006;

// Field numbers of anyagfkvtipus_rec.
constexpr int F_ANYAGFKVTIPUS_FKVTIPUS = 9000;
// Keys of anyagfkvtipus_rec.
constexpr int K_ANYAGFKVTIPUS_FKVTIPUS = 9000;

// Field numbers of anyagmegyseg_rec.
constexpr int F_ANYAGMEGYSEG_EGYSEGNEV = 10000;
// Keys of anyagmegyseg_rec.
constexpr int K_ANYAGMEGYSEG_EGYSEGNEV = 10000;

// Field numbers of anyagjellemzo_rec.
constexpr int F_ANYAGJELLEMZO_JELLEMZOKOD = 11000;
constexpr int F_ANYAGJELLEMZO_JELLEMZONEV = 11001;
// Keys of anyagjellemzo_rec.
constexpr int K_ANYAGJELLEMZO_JELLEMZOKOD = 11000;

// Field numbers of arujellemzo_rec.
constexpr int F_ARUJELLEMZO_CIKKSZAM = 12000;
constexpr int F_ARUJELLEMZO_JELLEMZOKOD = 12001;
constexpr int F_ARUJELLEMZO_JELLEMZOERTEK = 12002;
// Keys of arujellemzo_rec.
constexpr int K_ARUJELLEMZO_AZON = 12003;

// Field numbers of fifobe_rec.
constexpr int F_FIFOBE_CIKKSZAM = 13000;
// Numbers 13001 to 13003 are skipped for the filler behind cikkszam, and 13005 and 13007 for the
// two others. The number minus 13000 is therefore not the position in fifobe_rec_fields, where
// this field is entry 1.
constexpr int F_FIFOBE_AZONOSITO = 13004;
constexpr int F_FIFOBE_BESZAR = 13006;
constexpr int F_FIFOBE_MARADEK = 13008;

// Field numbers of fifoki_rec.
constexpr int F_FIFOKI_CIKKSZAM = 14000;
constexpr int F_FIFOKI_RAKTARKOD = 14001;
constexpr int F_FIFOKI_TETELSZAM = 14002;
constexpr int F_FIFOKI_TETELSORSZAM = 14003;
// 14004 is skipped for the four filler bytes in front, so the field numbers go from 14003 to
// 14005.
constexpr int F_FIFOKI_MENNYISEG = 14005;
constexpr int F_FIFOKI_AZONOSITO = 14006;
// Keys of fifoki_rec.
constexpr int K_FIFOKI_AZON = 14007;

// Field numbers of anyagfej_rec.
constexpr int F_ANYAGFEJ_ROGZITETTE = 15000;
constexpr int F_ANYAGFEJ_ROGZITESDATUM = 15001;
constexpr int F_ANYAGFEJ_ROGZITESIDO = 15002;
constexpr int F_ANYAGFEJ_MODOSITOTTA = 15003;
constexpr int F_ANYAGFEJ_MODOSITASDATUM = 15004;
constexpr int F_ANYAGFEJ_MODOSITASIDO = 15005;
constexpr int F_ANYAGFEJ_RAKTARKOD = 15006;
constexpr int F_ANYAGFEJ_TETELSZAM = 15007;
constexpr int F_ANYAGFEJ_MOZGASTIPUS = 15008;
constexpr int F_ANYAGFEJ_MOZGASNEM = 15009;
constexpr int F_ANYAGFEJ_BEKI = 15010;
constexpr int F_ANYAGFEJ_BIZONYLATSZAM = 15011;
constexpr int F_ANYAGFEJ_DATUM = 15012;
constexpr int F_ANYAGFEJ_ERTEK = 15013;
constexpr int F_ANYAGFEJ_SZOVEG = 15014;
constexpr int F_ANYAGFEJ_UTOBIZSZAM = 15015;
constexpr int F_ANYAGFEJ_SZALLITOSZAM = 15016;
constexpr int F_ANYAGFEJ_ATVEVORAKTAR = 15017;
constexpr int F_ANYAGFEJ_ATVETELIARFORMA = 15018;
constexpr int F_ANYAGFEJ_MNBKOD = 15019;
constexpr int F_ANYAGFEJ_ARFOLYAM = 15020;
constexpr int F_ANYAGFEJ_KONYVMOD = 15021;
constexpr int F_ANYAGFEJ_PARTNER1 = 15022;
constexpr int F_ANYAGFEJ_PARTNER2 = 15023;
// Keys of anyagfej_rec.
constexpr int K_ANYAGFEJ_AZON = 15024;
// Not the number of F_ANYAGFEJ_DATUM, which is 15012: this key also holds raktarkod and tetelszam.
// Passing the field number in place of the key number would compile, as both are plain int.
constexpr int K_ANYAGFEJ_DATUM = 15025;
constexpr int K_ANYAGFEJ_PARTNER1 = 15026;
constexpr int K_ANYAGFEJ_PARTNER2 = 15027;
constexpr int K_ANYAGFEJ_BIZSZAM = 15028;

// Field numbers of anyaglab_rec.
constexpr int F_ANYAGLAB_RAKTARKOD = 16000;
constexpr int F_ANYAGLAB_TETELSZAM = 16001;
constexpr int F_ANYAGLAB_TETELSORSZAM = 16002;
constexpr int F_ANYAGLAB_DATUM = 16003;
constexpr int F_ANYAGLAB_CIKKSZAM = 16004;
constexpr int F_ANYAGLAB_MOZGAS = 16005;
constexpr int F_ANYAGLAB_MOZGASIAR = 16006;
constexpr int F_ANYAGLAB_ELADASIAR = 16007;
constexpr int F_ANYAGLAB_GYUJTOKOD1 = 16008;
constexpr int F_ANYAGLAB_GYUJTOKOD2 = 16009;
constexpr int F_ANYAGLAB_AZONOSITO = 16010;
constexpr int F_ANYAGLAB_ATHOZAT1 = 16011;
constexpr int F_ANYAGLAB_ATHOZAT2 = 16012;
constexpr int F_ANYAGLAB_MOZGASIARDEV = 16013;
constexpr int F_ANYAGLAB_ELADASIARDEV = 16014;
// Keys of anyaglab_rec.
constexpr int K_ANYAGLAB_AZON = 16015;
// Starts with raktarkod although the name gives just the item, so a search needs the warehouse
// first. The same holds for the three keys below.
constexpr int K_ANYAGLAB_CIKKSZAM = 16016;
constexpr int K_ANYAGLAB_DATUM = 16017;
constexpr int K_ANYAGLAB_GYUJTO1 = 16018;
constexpr int K_ANYAGLAB_GYUJTO2 = 16019;

// Field numbers of halmozas_rec.
constexpr int F_HALMOZAS_RAKTARKOD = 17000;
constexpr int F_HALMOZAS_CIKKSZAM = 17001;
constexpr int F_HALMOZAS_MOZGASTIPUS = 17002;
constexpr int F_HALMOZAS_UTOLSOBEVETEL = 17003;
constexpr int F_HALMOZAS_UTOLSOKIADAS = 17004;
constexpr int F_HALMOZAS_BEVETELMENNY = 17005;
constexpr int F_HALMOZAS_KIADASMENNY = 17006;
constexpr int F_HALMOZAS_TARTALEK = 17007;
constexpr int F_HALMOZAS_BEVETELMENNY2 = 17008;
constexpr int F_HALMOZAS_KIADASMENNY2 = 17009;
// Keys of halmozas_rec.
constexpr int K_HALMOZAS_AZON = 17011;

// Field numbers of gyujtohalmozas_rec.
constexpr int F_GYUJTOHALMOZAS_RAKTARKOD = 19000;
constexpr int F_GYUJTOHALMOZAS_GYUJTOSZAM = 19001;
constexpr int F_GYUJTOHALMOZAS_GYUJTOKOD = 19002;
constexpr int F_GYUJTOHALMOZAS_HAVIERTEK = 19003;
// Keys of gyujtohalmozas_rec.
constexpr int K_GYUJTOHALMOZAS_AZON = 19004;

// Field numbers of partnerhalmozas_rec.
constexpr int F_PARTNERHALMOZAS_RAKTARKOD = 20000;
// These field numbers run through the same range as the set types: 20001 is also
// S_ARUTORZSBEEPULO, and key 20004 equals S_FIFOBEFIFOKI. A bare number does not tell whether a
// field, a key or a set is meant; the call that takes it has to.
constexpr int F_PARTNERHALMOZAS_PARTNERTIPUS = 20001;
constexpr int F_PARTNERHALMOZAS_PARTNERKOD = 20002;
constexpr int F_PARTNERHALMOZAS_HAVIERTEK = 20003;
// Keys of partnerhalmozas_rec.
constexpr int K_PARTNERHALMOZAS_AZON = 20004;

// Field numbers of mozgastipus_rec.
constexpr int F_MOZGASTIPUS_ROGZITETTE = 21000;
constexpr int F_MOZGASTIPUS_ROGZITESDATUM = 21001;
constexpr int F_MOZGASTIPUS_ROGZITESIDO = 21002;
constexpr int F_MOZGASTIPUS_MODOSITOTTA = 21003;
constexpr int F_MOZGASTIPUS_MODOSITASDATUM = 21004;
constexpr int F_MOZGASTIPUS_MODOSITASIDO = 21005;
constexpr int F_MOZGASTIPUS_MOZGASTIPUSKOD = 21006;
constexpr int F_MOZGASTIPUS_NEV = 21007;
// Keys of mozgastipus_rec.
constexpr int K_MOZGASTIPUS_MOZGASTIPUSKOD = 21006;

// Field numbers of mozgasnem_rec.
constexpr int F_MOZGASNEM_ROGZITETTE = 22000;
constexpr int F_MOZGASNEM_ROGZITESDATUM = 22001;
constexpr int F_MOZGASNEM_ROGZITESIDO = 22002;
constexpr int F_MOZGASNEM_MODOSITOTTA = 22003;
constexpr int F_MOZGASNEM_MODOSITASDATUM = 22004;
constexpr int F_MOZGASNEM_MODOSITASIDO = 22005;
constexpr int F_MOZGASNEM_MOZGASNEMKOD = 22006;
constexpr int F_MOZGASNEM_MOZGASTIPUSKOD = 22007;
constexpr int F_MOZGASNEM_NEV = 22008;
constexpr int F_MOZGASNEM_IRANY = 22009;
// Keys of mozgasnem_rec.
constexpr int K_MOZGASNEM_MOZGASNEMKOD = 22006;

// Field numbers of anyagnyomtmod_rec.
constexpr int F_ANYAGNYOMTMOD_NYOMTATASIMODKOD = 23000;
// Here the 31 filler bytes in front take no number, unlike the fillers of fifobe_rec, so tipus
// follows directly as 23001.
constexpr int F_ANYAGNYOMTMOD_TIPUS = 23001;
// Keys of anyagnyomtmod_rec.
constexpr int K_ANYAGNYOMTMOD_NYOMTATASIMODKOD = 23000;

// Field numbers of nyomtoszlop_rec.
constexpr int F_NYOMTOSZLOP_OSZLOPNEV = 24000;
constexpr int F_NYOMTOSZLOP_SZORZO = 24001;

// Field numbers of oszlopparam_rec.
constexpr int F_OSZLOPPARAM_MOZGASNEMKOD = 25000;
constexpr int F_OSZLOPPARAM_ELOJEL = 25001;

// Field numbers of vamtarifa_rec.
constexpr int F_VAMTARIFA_VAMTARIFAKOD = 26000;
constexpr int F_VAMTARIFA_VAMTARIFANEV = 26001;
// Keys of vamtarifa_rec.
constexpr int K_VAMTARIFA_VAMTARIFAKOD = 26000;

// Field numbers of leltar_rec.
constexpr int F_LELTAR_ROGZITETTE = 27000;
constexpr int F_LELTAR_ROGZITESDATUM = 27001;
constexpr int F_LELTAR_ROGZITESIDO = 27002;
constexpr int F_LELTAR_MODOSITOTTA = 27003;
constexpr int F_LELTAR_MODOSITASDATUM = 27004;
constexpr int F_LELTAR_MODOSITASIDO = 27005;
constexpr int F_LELTAR_RAKTARKOD = 27006;
constexpr int F_LELTAR_LELTARSZAM = 27007;
constexpr int F_LELTAR_CIKKSZAM = 27008;
constexpr int F_LELTAR_MENNYISEG = 27009;
// Keys of leltar_rec.
constexpr int K_LELTAR_AZON = 27010;
constexpr int K_LELTAR_CIKKSZAM = 27011;

// Field numbers of masodcikk_rec.
constexpr int F_MASODCIKK_CIKKSZAM = 29000;
constexpr int F_MASODCIKK_VONALKOD = 29001;
// Keys of masodcikk_rec.
constexpr int K_MASODCIKK_CIKKSZAM = 29000;
// Both members of masodcikk_rec are keys by themselves, so field and key numbers coincide for the
// whole record. They differ in kind: 29000 is unique, 29001 allows duplicates.
constexpr int K_MASODCIKK_VONALKOD = 29001;

// Field numbers of arutermekdij_rec.
constexpr int F_ARUTERMEKDIJ_CIKKSZAM = 35000;
constexpr int F_ARUTERMEKDIJ_KTKOD = 35001;
constexpr int F_ARUTERMEKDIJ_MENNY = 35002;
constexpr int F_ARUTERMEKDIJ_AR = 35003;
constexpr int F_ARUTERMEKDIJ_DIJFAJTA = 35004;
constexpr int F_ARUTERMEKDIJ_KEDV = 35005;
constexpr int F_ARUTERMEKDIJ_PARTNER = 35006;
constexpr int F_ARUTERMEKDIJ_TIPUS = 35007;
// Keys of arutermekdij_rec.
constexpr int K_ARUTERMEKDIJ_AZON = 35008;

// Field numbers of intrastat2fej_rec.
constexpr int F_INTRASTAT2FEJ_RAKTARKOD = 39000;
constexpr int F_INTRASTAT2FEJ_TETELSZAM = 39001;
constexpr int F_INTRASTAT2FEJ_DATUM = 39002;
constexpr int F_INTRASTAT2FEJ_ALLAPOT = 39003;
// Keys of intrastat2fej_rec.
constexpr int K_INTRASTAT2FEJ_AZON = 39009;
// A key on the single field datum that does not reuse its number: the field is 39002, the key
// 39010. The rule seen with other one-field keys fails here.
constexpr int K_INTRASTAT2FEJ_DATUM = 39010;

// Field numbers of intrastat2lab_rec.
constexpr int F_INTRASTAT2LAB_RAKTARKOD = 40000;
constexpr int F_INTRASTAT2LAB_TETELSZAM = 40001;
constexpr int F_INTRASTAT2LAB_TETELSORSZAM = 40002;
constexpr int F_INTRASTAT2LAB_KNKOD = 40003;
constexpr int F_INTRASTAT2LAB_UGYLET = 40004;
constexpr int F_INTRASTAT2LAB_PARITAS = 40005;
constexpr int F_INTRASTAT2LAB_FUVAR = 40006;
constexpr int F_INTRASTAT2LAB_ORSZAG1 = 40007;
constexpr int F_INTRASTAT2LAB_ORSZAG2 = 40008;
constexpr int F_INTRASTAT2LAB_TOMEG = 40009;
constexpr int F_INTRASTAT2LAB_KIEGMENNY = 40010;
constexpr int F_INTRASTAT2LAB_SZAMLAZOTT = 40011;
constexpr int F_INTRASTAT2LAB_STATERTEK = 40012;
// Keys of intrastat2lab_rec.
constexpr int K_INTRASTAT2LAB_AZON = 40014;

// Set types.
constexpr int S_ARUTORZSMEGJ = 20000;
// Set numbers are their own series and say nothing about the records joined. This one leads from
// an item in arutorzs_rec to its components in beepulo_rec.
constexpr int S_ARUTORZSBEEPULO = 20001;
constexpr int S_ARUTORZSARUJELLEMZO = 20002;
constexpr int S_RAKTARTORZSFIFOBE = 20003;
// Continues the set above: from a stock record 20003 gives the receipt batches, and from a batch
// this one gives its issues. Going from stock to issues takes both steps, with the batch as the
// current record in between.
constexpr int S_FIFOBEFIFOKI = 20004;
constexpr int S_ANYAGFEJANYAGLAB = 20005;
constexpr int S_ANYAGNYOMTMODOSZLOP = 20006;
// Its members are oszlopparam_rec records, which have no key, so this set is the way to reach
// them.
constexpr int S_NYOMTOSZLOPPARAM = 20007;

}  // namespace dbrec::anyag

namespace dbrec::anyag::layout {

// Entries stand in the order of the struct, and for this record the position equals the field
// number: entry 7 is nev, field 7. A new member needs its entry at the same place. Being inline
// constexpr, the array is one object for the program, however many sources include the header.
inline constexpr FieldLayout raktar_rec_fields[] = {
    TERVIX_DBREC_FIELD(raktar_rec, rogzitette),
    TERVIX_DBREC_FIELD(raktar_rec, rogzitesdatum),
    TERVIX_DBREC_FIELD(raktar_rec, rogzitesido),
    TERVIX_DBREC_FIELD(raktar_rec, modositotta),
    TERVIX_DBREC_FIELD(raktar_rec, modositasdatum),
    TERVIX_DBREC_FIELD(raktar_rec, modositasido),
    TERVIX_DBREC_FIELD(raktar_rec, raktarkod),
    TERVIX_DBREC_FIELD(raktar_rec, nev),
    TERVIX_DBREC_FIELD(raktar_rec, artipus),
    TERVIX_DBREC_FIELD(raktar_rec, tizedes),
    TERVIX_DBREC_FIELD(raktar_rec, ertekkonyveles),
    TERVIX_DBREC_FIELD(raktar_rec, tetelertek),
    TERVIX_DBREC_FIELD(raktar_rec, devizas),
    TERVIX_DBREC_FIELD(raktar_rec, naplo),
    TERVIX_DBREC_FIELD(raktar_rec, mnbkod),
    TERVIX_DBREC_FIELD(raktar_rec, szallitosorszam),
    TERVIX_DBREC_FIELD(raktar_rec, cim1),
    TERVIX_DBREC_FIELD(raktar_rec, cim2),
};
inline constexpr FieldLayout cikkcsoport_rec_fields[] = {
    TERVIX_DBREC_FIELD(cikkcsoport_rec, rogzitette),
    TERVIX_DBREC_FIELD(cikkcsoport_rec, rogzitesdatum),
    TERVIX_DBREC_FIELD(cikkcsoport_rec, rogzitesido),
    TERVIX_DBREC_FIELD(cikkcsoport_rec, modositotta),
    TERVIX_DBREC_FIELD(cikkcsoport_rec, modositasdatum),
    TERVIX_DBREC_FIELD(cikkcsoport_rec, modositasido),
    TERVIX_DBREC_FIELD(cikkcsoport_rec, cikkcsoportkod),
    TERVIX_DBREC_FIELD(cikkcsoport_rec, nev),
    TERVIX_DBREC_FIELD(cikkcsoport_rec, itj),
};
// Position and number agree here as well: entry 8 is nev, field 2000 + 8. Inserting a member in
// the middle would shift the numbers behind it, and with them keys such as 2008.
inline constexpr FieldLayout arutorzs_rec_fields[] = {
    TERVIX_DBREC_FIELD(arutorzs_rec, rogzitette),
    TERVIX_DBREC_FIELD(arutorzs_rec, rogzitesdatum),
    TERVIX_DBREC_FIELD(arutorzs_rec, rogzitesido),
    TERVIX_DBREC_FIELD(arutorzs_rec, modositotta),
    TERVIX_DBREC_FIELD(arutorzs_rec, modositasdatum),
    TERVIX_DBREC_FIELD(arutorzs_rec, modositasido),
    TERVIX_DBREC_FIELD(arutorzs_rec, cikkszam),
    TERVIX_DBREC_FIELD(arutorzs_rec, cikkcsoport),
    TERVIX_DBREC_FIELD(arutorzs_rec, nev),
    TERVIX_DBREC_FIELD(arutorzs_rec, idegennev),
    TERVIX_DBREC_FIELD(arutorzs_rec, itj),
    TERVIX_DBREC_FIELD(arutorzs_rec, mennyegyseg),
    TERVIX_DBREC_FIELD(arutorzs_rec, afakulcs),
    TERVIX_DBREC_FIELD(arutorzs_rec, termekado),
    TERVIX_DBREC_FIELD(arutorzs_rec, kozvkoltseg),
    TERVIX_DBREC_FIELD(arutorzs_rec, koltsegszorzo),
    TERVIX_DBREC_FIELD(arutorzs_rec, fkvtipus),
    TERVIX_DBREC_FIELD(arutorzs_rec, termek),
    TERVIX_DBREC_FIELD(arutorzs_rec, egyediazonosito),
    TERVIX_DBREC_FIELD(arutorzs_rec, specialis),
    TERVIX_DBREC_FIELD(arutorzs_rec, ketegyseges),
    TERVIX_DBREC_FIELD(arutorzs_rec, mennyegyseg2),
    TERVIX_DBREC_FIELD(arutorzs_rec, szamlalo),
    TERVIX_DBREC_FIELD(arutorzs_rec, nevezo),
};
inline constexpr FieldLayout arutorzsmegj_rec_fields[] = {
    TERVIX_DBREC_FIELD(arutorzsmegj_rec, szegmens),
};
// Thirty-three entries for the fields 4000 to 4032. Key 4033 has no entry, since it is made of two
// fields already listed.
inline constexpr FieldLayout raktartorzs_rec_fields[] = {
    TERVIX_DBREC_FIELD(raktartorzs_rec, rogzitette),
    TERVIX_DBREC_FIELD(raktartorzs_rec, rogzitesdatum),
    TERVIX_DBREC_FIELD(raktartorzs_rec, rogzitesido),
    TERVIX_DBREC_FIELD(raktartorzs_rec, modositotta),
    TERVIX_DBREC_FIELD(raktartorzs_rec, modositasdatum),
    TERVIX_DBREC_FIELD(raktartorzs_rec, modositasido),
    TERVIX_DBREC_FIELD(raktartorzs_rec, raktarkod),
    TERVIX_DBREC_FIELD(raktartorzs_rec, cikkszam),
    TERVIX_DBREC_FIELD(raktartorzs_rec, nyilvar),
    TERVIX_DBREC_FIELD(raktartorzs_rec, korrkoltseg),
    TERVIX_DBREC_FIELD(raktartorzs_rec, utolsoftar),
    TERVIX_DBREC_FIELD(raktartorzs_rec, utolsodevar),
    TERVIX_DBREC_FIELD(raktartorzs_rec, szallcikkszam),
    TERVIX_DBREC_FIELD(raktartorzs_rec, szallitokod),
    TERVIX_DBREC_FIELD(raktartorzs_rec, evzarastorles),
    TERVIX_DBREC_FIELD(raktartorzs_rec, minszamitassal),
    TERVIX_DBREC_FIELD(raktartorzs_rec, minmennyiseg),
    TERVIX_DBREC_FIELD(raktartorzs_rec, maxmennyiseg),
    TERVIX_DBREC_FIELD(raktartorzs_rec, minertek),
    TERVIX_DBREC_FIELD(raktartorzs_rec, maxertek),
    TERVIX_DBREC_FIELD(raktartorzs_rec, vamtarifakod),
    TERVIX_DBREC_FIELD(raktartorzs_rec, mnbkod),
    TERVIX_DBREC_FIELD(raktartorzs_rec, idoszakegyseg),
    TERVIX_DBREC_FIELD(raktartorzs_rec, figyelendo),
    TERVIX_DBREC_FIELD(raktartorzs_rec, inkurrens),
    TERVIX_DBREC_FIELD(raktartorzs_rec, atfutas),
    TERVIX_DBREC_FIELD(raktartorzs_rec, eladottmenny),
    TERVIX_DBREC_FIELD(raktartorzs_rec, idoszakatlag),
    TERVIX_DBREC_FIELD(raktartorzs_rec, szamitasimod),
    TERVIX_DBREC_FIELD(raktartorzs_rec, beertek),
    TERVIX_DBREC_FIELD(raktartorzs_rec, kiertek),
    TERVIX_DBREC_FIELD(raktartorzs_rec, eladasiertek),
    TERVIX_DBREC_FIELD(raktartorzs_rec, elabe),
};
// Describes 17 of the record's 38 bytes. A copy made field by field would lose the filler, so copy
// the whole record where the stored bytes must stay the same.
inline constexpr FieldLayout beepulo_rec_fields[] = {
    TERVIX_DBREC_FIELD(beepulo_rec, cikkszam),
};
inline constexpr FieldLayout eladasiar_rec_fields[] = {
    TERVIX_DBREC_FIELD(eladasiar_rec, raktarkod),
    TERVIX_DBREC_FIELD(eladasiar_rec, cikkszam),
    TERVIX_DBREC_FIELD(eladasiar_rec, arforma),
    TERVIX_DBREC_FIELD(eladasiar_rec, ar),
};
inline constexpr FieldLayout cikkarforma_rec_fields[] = {
    TERVIX_DBREC_FIELD(cikkarforma_rec, cikkcsoportkod),
    TERVIX_DBREC_FIELD(cikkarforma_rec, arforma),
    TERVIX_DBREC_FIELD(cikkarforma_rec, alaparforma),
    TERVIX_DBREC_FIELD(cikkarforma_rec, szorzoszam),
    TERVIX_DBREC_FIELD(cikkarforma_rec, konstans),
    TERVIX_DBREC_FIELD(cikkarforma_rec, netto),
};
// Lists 4 of 70 bytes: the code that key 9000 uses is the one named field.
inline constexpr FieldLayout anyagfkvtipus_rec_fields[] = {
    TERVIX_DBREC_FIELD(anyagfkvtipus_rec, fkvtipus),
};
inline constexpr FieldLayout anyagmegyseg_rec_fields[] = {
    TERVIX_DBREC_FIELD(anyagmegyseg_rec, egysegnev),
};
inline constexpr FieldLayout anyagjellemzo_rec_fields[] = {
    TERVIX_DBREC_FIELD(anyagjellemzo_rec, jellemzokod),
    TERVIX_DBREC_FIELD(anyagjellemzo_rec, jellemzonev),
};
inline constexpr FieldLayout arujellemzo_rec_fields[] = {
    TERVIX_DBREC_FIELD(arujellemzo_rec, cikkszam),
    TERVIX_DBREC_FIELD(arujellemzo_rec, jellemzokod),
    TERVIX_DBREC_FIELD(arujellemzo_rec, jellemzoertek),
};
// The three fillers are left out, so four entries stand for seven members. Entry 2 is beszar,
// whose field number is 13006.
inline constexpr FieldLayout fifobe_rec_fields[] = {
    TERVIX_DBREC_FIELD(fifobe_rec, cikkszam),
    TERVIX_DBREC_FIELD(fifobe_rec, azonosito),
    TERVIX_DBREC_FIELD(fifobe_rec, beszar),
    TERVIX_DBREC_FIELD(fifobe_rec, maradek),
};
inline constexpr FieldLayout fifoki_rec_fields[] = {
    TERVIX_DBREC_FIELD(fifoki_rec, cikkszam),
    TERVIX_DBREC_FIELD(fifoki_rec, raktarkod),
    TERVIX_DBREC_FIELD(fifoki_rec, tetelszam),
    TERVIX_DBREC_FIELD(fifoki_rec, tetelsorszam),
    TERVIX_DBREC_FIELD(fifoki_rec, mennyiseg),
    TERVIX_DBREC_FIELD(fifoki_rec, azonosito),
};
// The table shows the slots under their struct names. It does not tell that rogzitette carries
// invoice data or that modositasido holds flags, so code that lists fields from here shows those
// values raw.
inline constexpr FieldLayout anyagfej_rec_fields[] = {
    TERVIX_DBREC_FIELD(anyagfej_rec, rogzitette),
    TERVIX_DBREC_FIELD(anyagfej_rec, rogzitesdatum),
    TERVIX_DBREC_FIELD(anyagfej_rec, rogzitesido),
    TERVIX_DBREC_FIELD(anyagfej_rec, modositotta),
    TERVIX_DBREC_FIELD(anyagfej_rec, modositasdatum),
    TERVIX_DBREC_FIELD(anyagfej_rec, modositasido),
    TERVIX_DBREC_FIELD(anyagfej_rec, raktarkod),
    TERVIX_DBREC_FIELD(anyagfej_rec, tetelszam),
    TERVIX_DBREC_FIELD(anyagfej_rec, mozgastipus),
    TERVIX_DBREC_FIELD(anyagfej_rec, mozgasnem),
    TERVIX_DBREC_FIELD(anyagfej_rec, beki),
    TERVIX_DBREC_FIELD(anyagfej_rec, bizonylatszam),
    TERVIX_DBREC_FIELD(anyagfej_rec, datum),
    TERVIX_DBREC_FIELD(anyagfej_rec, ertek),
    TERVIX_DBREC_FIELD(anyagfej_rec, szoveg),
    TERVIX_DBREC_FIELD(anyagfej_rec, utobizszam),
    TERVIX_DBREC_FIELD(anyagfej_rec, szallitoszam),
    TERVIX_DBREC_FIELD(anyagfej_rec, atvevoraktar),
    TERVIX_DBREC_FIELD(anyagfej_rec, atveteliarforma),
    TERVIX_DBREC_FIELD(anyagfej_rec, mnbkod),
    TERVIX_DBREC_FIELD(anyagfej_rec, arfolyam),
    TERVIX_DBREC_FIELD(anyagfej_rec, konyvmod),
    TERVIX_DBREC_FIELD(anyagfej_rec, partner1),
    TERVIX_DBREC_FIELD(anyagfej_rec, partner2),
};
// Fifteen entries that cover the 124 bytes without a gap, as the struct has no filler.
inline constexpr FieldLayout anyaglab_rec_fields[] = {
    TERVIX_DBREC_FIELD(anyaglab_rec, raktarkod),
    TERVIX_DBREC_FIELD(anyaglab_rec, tetelszam),
    TERVIX_DBREC_FIELD(anyaglab_rec, tetelsorszam),
    TERVIX_DBREC_FIELD(anyaglab_rec, datum),
    TERVIX_DBREC_FIELD(anyaglab_rec, cikkszam),
    TERVIX_DBREC_FIELD(anyaglab_rec, mozgas),
    TERVIX_DBREC_FIELD(anyaglab_rec, mozgasiar),
    TERVIX_DBREC_FIELD(anyaglab_rec, eladasiar),
    TERVIX_DBREC_FIELD(anyaglab_rec, gyujtokod1),
    TERVIX_DBREC_FIELD(anyaglab_rec, gyujtokod2),
    TERVIX_DBREC_FIELD(anyaglab_rec, azonosito),
    TERVIX_DBREC_FIELD(anyaglab_rec, athozat1),
    TERVIX_DBREC_FIELD(anyaglab_rec, athozat2),
    TERVIX_DBREC_FIELD(anyaglab_rec, mozgasiardev),
    TERVIX_DBREC_FIELD(anyaglab_rec, eladasiardev),
};
inline constexpr FieldLayout halmozas_rec_fields[] = {
    TERVIX_DBREC_FIELD(halmozas_rec, raktarkod),
    TERVIX_DBREC_FIELD(halmozas_rec, cikkszam),
    TERVIX_DBREC_FIELD(halmozas_rec, mozgastipus),
    TERVIX_DBREC_FIELD(halmozas_rec, utolsobevetel),
    TERVIX_DBREC_FIELD(halmozas_rec, utolsokiadas),
    TERVIX_DBREC_FIELD(halmozas_rec, bevetelmenny),
    TERVIX_DBREC_FIELD(halmozas_rec, kiadasmenny),
    TERVIX_DBREC_FIELD(halmozas_rec, tartalek),
    TERVIX_DBREC_FIELD(halmozas_rec, bevetelmenny2),
    TERVIX_DBREC_FIELD(halmozas_rec, kiadasmenny2),
};
// haviertek is one entry for 24 doubles, so code walking the table has to treat it as an array.
inline constexpr FieldLayout gyujtohalmozas_rec_fields[] = {
    TERVIX_DBREC_FIELD(gyujtohalmozas_rec, raktarkod),
    TERVIX_DBREC_FIELD(gyujtohalmozas_rec, gyujtoszam),
    TERVIX_DBREC_FIELD(gyujtohalmozas_rec, gyujtokod),
    TERVIX_DBREC_FIELD(gyujtohalmozas_rec, haviertek),
};
inline constexpr FieldLayout partnerhalmozas_rec_fields[] = {
    TERVIX_DBREC_FIELD(partnerhalmozas_rec, raktarkod),
    TERVIX_DBREC_FIELD(partnerhalmozas_rec, partnertipus),
    TERVIX_DBREC_FIELD(partnerhalmozas_rec, partnerkod),
    TERVIX_DBREC_FIELD(partnerhalmozas_rec, haviertek),
};
inline constexpr FieldLayout mozgastipus_rec_fields[] = {
    TERVIX_DBREC_FIELD(mozgastipus_rec, rogzitette),
    TERVIX_DBREC_FIELD(mozgastipus_rec, rogzitesdatum),
    TERVIX_DBREC_FIELD(mozgastipus_rec, rogzitesido),
    TERVIX_DBREC_FIELD(mozgastipus_rec, modositotta),
    TERVIX_DBREC_FIELD(mozgastipus_rec, modositasdatum),
    TERVIX_DBREC_FIELD(mozgastipus_rec, modositasido),
    TERVIX_DBREC_FIELD(mozgastipus_rec, mozgastipuskod),
    TERVIX_DBREC_FIELD(mozgastipus_rec, nev),
};
inline constexpr FieldLayout mozgasnem_rec_fields[] = {
    TERVIX_DBREC_FIELD(mozgasnem_rec, rogzitette),
    TERVIX_DBREC_FIELD(mozgasnem_rec, rogzitesdatum),
    TERVIX_DBREC_FIELD(mozgasnem_rec, rogzitesido),
    TERVIX_DBREC_FIELD(mozgasnem_rec, modositotta),
    TERVIX_DBREC_FIELD(mozgasnem_rec, modositasdatum),
    TERVIX_DBREC_FIELD(mozgasnem_rec, modositasido),
    TERVIX_DBREC_FIELD(mozgasnem_rec, mozgasnemkod),
    TERVIX_DBREC_FIELD(mozgasnem_rec, mozgastipuskod),
    TERVIX_DBREC_FIELD(mozgasnem_rec, nev),
    TERVIX_DBREC_FIELD(mozgasnem_rec, irany),
};
// tipus is entry 1 and field 23001, so position and number agree although the struct has a filler
// between the two.
inline constexpr FieldLayout anyagnyomtmod_rec_fields[] = {
    TERVIX_DBREC_FIELD(anyagnyomtmod_rec, nyomtatasimodkod),
    TERVIX_DBREC_FIELD(anyagnyomtmod_rec, tipus),
};
inline constexpr FieldLayout nyomtoszlop_rec_fields[] = {
    TERVIX_DBREC_FIELD(nyomtoszlop_rec, oszlopnev),
    TERVIX_DBREC_FIELD(nyomtoszlop_rec, szorzo),
};
inline constexpr FieldLayout oszlopparam_rec_fields[] = {
    TERVIX_DBREC_FIELD(oszlopparam_rec, mozgasnemkod),
    TERVIX_DBREC_FIELD(oszlopparam_rec, elojel),
};
inline constexpr FieldLayout vamtarifa_rec_fields[] = {
    TERVIX_DBREC_FIELD(vamtarifa_rec, vamtarifakod),
    TERVIX_DBREC_FIELD(vamtarifa_rec, vamtarifanev),
};
inline constexpr FieldLayout leltar_rec_fields[] = {
    TERVIX_DBREC_FIELD(leltar_rec, rogzitette),
    TERVIX_DBREC_FIELD(leltar_rec, rogzitesdatum),
    TERVIX_DBREC_FIELD(leltar_rec, rogzitesido),
    TERVIX_DBREC_FIELD(leltar_rec, modositotta),
    TERVIX_DBREC_FIELD(leltar_rec, modositasdatum),
    TERVIX_DBREC_FIELD(leltar_rec, modositasido),
    TERVIX_DBREC_FIELD(leltar_rec, raktarkod),
    TERVIX_DBREC_FIELD(leltar_rec, leltarszam),
    TERVIX_DBREC_FIELD(leltar_rec, cikkszam),
    TERVIX_DBREC_FIELD(leltar_rec, mennyiseg),
};
inline constexpr FieldLayout masodcikk_rec_fields[] = {
    TERVIX_DBREC_FIELD(masodcikk_rec, cikkszam),
    TERVIX_DBREC_FIELD(masodcikk_rec, vonalkod),
};
inline constexpr FieldLayout arutermekdij_rec_fields[] = {
    TERVIX_DBREC_FIELD(arutermekdij_rec, cikkszam),
    TERVIX_DBREC_FIELD(arutermekdij_rec, ktkod),
    TERVIX_DBREC_FIELD(arutermekdij_rec, menny),
    TERVIX_DBREC_FIELD(arutermekdij_rec, ar),
    TERVIX_DBREC_FIELD(arutermekdij_rec, dijfajta),
    TERVIX_DBREC_FIELD(arutermekdij_rec, kedv),
    TERVIX_DBREC_FIELD(arutermekdij_rec, partner),
    TERVIX_DBREC_FIELD(arutermekdij_rec, tipus),
};
// Four int32_t fields, 16 of 118 bytes. Comparing two records by fields would not notice a
// difference in the two fillers.
inline constexpr FieldLayout intrastat2fej_rec_fields[] = {
    TERVIX_DBREC_FIELD(intrastat2fej_rec, raktarkod),
    TERVIX_DBREC_FIELD(intrastat2fej_rec, tetelszam),
    TERVIX_DBREC_FIELD(intrastat2fej_rec, datum),
    TERVIX_DBREC_FIELD(intrastat2fej_rec, allapot),
};
// Covers the first 68 bytes, from raktarkod to statertek; the 50 bytes behind them stay outside.
inline constexpr FieldLayout intrastat2lab_rec_fields[] = {
    TERVIX_DBREC_FIELD(intrastat2lab_rec, raktarkod),
    TERVIX_DBREC_FIELD(intrastat2lab_rec, tetelszam),
    TERVIX_DBREC_FIELD(intrastat2lab_rec, tetelsorszam),
    TERVIX_DBREC_FIELD(intrastat2lab_rec, knkod),
    TERVIX_DBREC_FIELD(intrastat2lab_rec, ugylet),
    TERVIX_DBREC_FIELD(intrastat2lab_rec, paritas),
    TERVIX_DBREC_FIELD(intrastat2lab_rec, fuvar),
    TERVIX_DBREC_FIELD(intrastat2lab_rec, orszag1),
    TERVIX_DBREC_FIELD(intrastat2lab_rec, orszag2),
    TERVIX_DBREC_FIELD(intrastat2lab_rec, tomeg),
    TERVIX_DBREC_FIELD(intrastat2lab_rec, kiegmenny),
    TERVIX_DBREC_FIELD(intrastat2lab_rec, szamlazott),
    TERVIX_DBREC_FIELD(intrastat2lab_rec, statertek),
};

// Search by record type, not by position: entry 6 is eladasiar_rec with type 10007. The types are
// written as literals, so a number changed among the constants above has to be changed here too. A
// new struct has to be entered here to be part of `database`.
inline constexpr RecordLayout records[] = {
    TERVIX_DBREC_RECORD(raktar_rec, 10000),
    TERVIX_DBREC_RECORD(cikkcsoport_rec, 10001),
    TERVIX_DBREC_RECORD(arutorzs_rec, 10002),
    TERVIX_DBREC_RECORD(arutorzsmegj_rec, 10003),
    TERVIX_DBREC_RECORD(raktartorzs_rec, 10004),
    TERVIX_DBREC_RECORD(beepulo_rec, 10005),
    TERVIX_DBREC_RECORD(eladasiar_rec, 10007),
    TERVIX_DBREC_RECORD(cikkarforma_rec, 10008),
    TERVIX_DBREC_RECORD(anyagfkvtipus_rec, 10009),
    TERVIX_DBREC_RECORD(anyagmegyseg_rec, 10010),
    TERVIX_DBREC_RECORD(anyagjellemzo_rec, 10011),
    TERVIX_DBREC_RECORD(arujellemzo_rec, 10012),
    TERVIX_DBREC_RECORD(fifobe_rec, 10013),
    TERVIX_DBREC_RECORD(fifoki_rec, 10014),
    TERVIX_DBREC_RECORD(anyagfej_rec, 10015),
    TERVIX_DBREC_RECORD(anyaglab_rec, 10016),
    TERVIX_DBREC_RECORD(halmozas_rec, 10017),
    TERVIX_DBREC_RECORD(gyujtohalmozas_rec, 10019),
    TERVIX_DBREC_RECORD(partnerhalmozas_rec, 10020),
    TERVIX_DBREC_RECORD(mozgastipus_rec, 10021),
    TERVIX_DBREC_RECORD(mozgasnem_rec, 10022),
    TERVIX_DBREC_RECORD(anyagnyomtmod_rec, 10023),
    TERVIX_DBREC_RECORD(nyomtoszlop_rec, 10024),
    TERVIX_DBREC_RECORD(oszlopparam_rec, 10025),
    TERVIX_DBREC_RECORD(vamtarifa_rec, 10026),
    TERVIX_DBREC_RECORD(leltar_rec, 10027),
    TERVIX_DBREC_RECORD(masodcikk_rec, 10029),
    TERVIX_DBREC_RECORD(arutermekdij_rec, 10035),
    TERVIX_DBREC_RECORD(intrastat2fej_rec, 10039),
    TERVIX_DBREC_RECORD(intrastat2lab_rec, 10040),
};

// Repeats the K_ constants with their names as text, in rising order. Names and numbers are
// literals, so a renamed or renumbered key needs the same edit here. Five records have no entry,
// among them fifobe_rec and beepulo_rec; they are members of sets and are reached that way.
inline constexpr NumberedName keys[] = {
    {"K_RAKTAR_RAKTARKOD", 6},
    {"K_CIKKCSOPORT_CIKKCSOPORTKOD", 1006},
    {"K_ARUTORZS_CIKKSZAM", 2006},
    {"K_ARUTORZS_NEV", 2008},
    {"K_RAKTARTORZS_RAKTARKOD", 4006},
    {"K_RAKTARTORZS_AZON", 4033},
    {"K_ELADASIAR_AZON", 7004},
    {"K_CIKKARFORMA_AZON", 8006},
    {"K_ANYAGFKVTIPUS_FKVTIPUS", 9000},
    {"K_ANYAGMEGYSEG_EGYSEGNEV", 10000},
    {"K_ANYAGJELLEMZO_JELLEMZOKOD", 11000},
    {"K_ARUJELLEMZO_AZON", 12003},
    {"K_FIFOKI_AZON", 14007},
    {"K_ANYAGFEJ_AZON", 15024},
    {"K_ANYAGFEJ_DATUM", 15025},
    {"K_ANYAGFEJ_PARTNER1", 15026},
    {"K_ANYAGFEJ_PARTNER2", 15027},
    {"K_ANYAGFEJ_BIZSZAM", 15028},
    {"K_ANYAGLAB_AZON", 16015},
    {"K_ANYAGLAB_CIKKSZAM", 16016},
    {"K_ANYAGLAB_DATUM", 16017},
    {"K_ANYAGLAB_GYUJTO1", 16018},
    {"K_ANYAGLAB_GYUJTO2", 16019},
    {"K_HALMOZAS_AZON", 17011},
    {"K_GYUJTOHALMOZAS_AZON", 19004},
    {"K_PARTNERHALMOZAS_AZON", 20004},
    {"K_MOZGASTIPUS_MOZGASTIPUSKOD", 21006},
    {"K_MOZGASNEM_MOZGASNEMKOD", 22006},
    {"K_ANYAGNYOMTMOD_NYOMTATASIMODKOD", 23000},
    {"K_VAMTARIFA_VAMTARIFAKOD", 26000},
    {"K_LELTAR_AZON", 27010},
    {"K_LELTAR_CIKKSZAM", 27011},
    {"K_MASODCIKK_CIKKSZAM", 29000},
    {"K_MASODCIKK_VONALKOD", 29001},
    {"K_ARUTERMEKDIJ_AZON", 35008},
    {"K_INTRASTAT2FEJ_AZON", 39009},
    {"K_INTRASTAT2FEJ_DATUM", 39010},
    {"K_INTRASTAT2LAB_AZON", 40014},
};

// The S_ constants again, as name and number. Owner and member are not part of an entry, so which
// records a set joins has to be known from the notes on the structs.
inline constexpr NumberedName sets[] = {
    {"S_ARUTORZSMEGJ", 20000},
    {"S_ARUTORZSBEEPULO", 20001},
    {"S_ARUTORZSARUJELLEMZO", 20002},
    {"S_RAKTARTORZSFIFOBE", 20003},
    {"S_FIFOBEFIFOKI", 20004},
    {"S_ANYAGFEJANYAGLAB", 20005},
    {"S_ANYAGNYOMTMODOSZLOP", 20006},
    {"S_NYOMTOSZLOPPARAM", 20007},
};

}  // namespace dbrec::anyag::layout

namespace dbrec::anyag {
// The single entry point to the tables: the database name, then records, keys and sets in that
// order. keys and sets have the same element type, NumberedName, so exchanging them could go
// unnoticed by the compiler. It stands last because the arrays must be declared before it.
inline constexpr DatabaseLayout database{
    "anyag", layout::records, layout::keys, layout::sets};
}  // namespace dbrec::anyag
