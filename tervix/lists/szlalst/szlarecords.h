// The record classes that only the invoice printout reads: the finance document header and its
// write-offs (the cash document of a printed invoice), the finance register (its whole-forint
// rounding), the print mode (document title), the segments of an invoice note and of a goods
// remark, and the payment method.
#pragma once
#include <cstdint>

#include "tervix/db/records/penzugy.h"
#include "tervix/db/records/szamlatipus.h"
#include "tervix/lists/listdb.h"

class BIZONYLATFEJ : public ListRecord<bizonylatfej_rec, dbrec::penzugy::BIZONYLATFEJ, ListDb::Finance> {
public:
    using ListRecord::ListRecord;
    using StoreObj::Find;
    const char* GetName() override { return "BIZONYLATFEJ"; }
    const char* RecName() override { return "BIZONYLATFEJ_REC"; }
    // By document kind, pad (register) and serial: 0 when found.
    int Find(long kind, long pad, long serial);
};

class KIVEZETES : public ListRecord<kivezetes_rec, dbrec::penzugy::KIVEZETES, ListDb::Finance> {
public:
    using ListRecord::ListRecord;
    const char* GetName() override { return "KIVEZETES"; }
    const char* RecName() override { return "KIVEZETES_REC"; }
    // The first write-off of a document header: 0 when there is one.
    int FromOwner(BIZONYLATFEJ& header);
};

class NYOMTATASIMOD : public ListRecord<nyomtatasimod_rec, dbrec::szamla::NYOMTATASIMOD, ListDb::Invoice> {
public:
    using ListRecord::ListRecord;
    using StoreObj::Find;
    const char* GetName() override { return "NYOMTATASIMOD"; }
    const char* RecName() override { return "NYOMTATASIMOD_REC"; }
    int Find(long code);
    // The base type of a kind (the record is left on the kind when it is listed).
    int Alaptipus(long code);
    // Whether the header cancels the invoice it names: its kind's base type says so, not its
    // reference (a correction names the invoice it corrects too).
    bool Ervenytelenito(const szamlafej_rec& h) { return szamlatipus::Ervenytelenito(Alaptipus(h.nyomtatasmodkod)); }
};

// Whether the header cancels the invoice it names, by a type-list record of its own (the
// caller's type records keep where they stand).
bool ErvenytelenitoSzamla(const szamlafej_rec& h);

class SZMEGJ : public ListRecord<szmegj_rec, dbrec::szamla::SZMEGJ, ListDb::Invoice> {
public:
    using ListRecord::ListRecord;
    const char* GetName() override { return "SZMEGJEGYZES"; }
    const char* RecName() override { return "SZMEGJ_REC"; }
};

class FIZETESIMOD : public ListRecord<fizetesimod_rec, dbrec::param::FIZETESIMOD, ListDb::Param> {
public:
    using ListRecord::ListRecord;
    using StoreObj::Find;
    const char* GetName() override { return "FIZET\xC9SIM\xD3" "D"; }
    const char* RecName() override { return "FIZETESIMOD_REC"; }
    int Find(long code);
};

class BIZADATBAZIS : public ListRecord<bizadatbazis_rec, dbrec::penzugy::BIZADATBAZIS, ListDb::Finance> {
public:
    using ListRecord::ListRecord;
    using StoreObj::Find;
    const char* GetName() override { return "BIZADATB\xC1ZIS"; }
    const char* RecName() override { return "BIZADATBAZIS_REC"; }
    // By register kind and code: 0 when found.
    int Find(long kind, long code);
};

// The stock posting of an invoice: its reference names the stock document the printing posted,
// "R<warehouse>-<document>". Member of the header's set 20011.
class SZLAANYAGKONTIR
    : public ListRecord<szlaanyagkontir_rec, dbrec::szamla::SZLAANYAGKONTIR, ListDb::Invoice> {
public:
    SZLAANYAGKONTIR() : ListRecord(SetObj(dbrec::szamla::S_SZAMLAFEJSZLAANYAGKONTIR)) {}
    using ListRecord::ListRecord;
    const char* GetName() override { return "SZLAANYAGKONTIR"; }
    const char* RecName() override { return "SZLAANYAGKONTIR_REC"; }
};

class ARUTORZSMEGJ : public ListRecord<arutorzsmegj_rec, dbrec::anyag::ARUTORZSMEGJ, ListDb::Stock> {
public:
    using ListRecord::ListRecord;
    const char* GetName() override { return "\xC1RUT\xD6RZSMEGJ"; }
    const char* RecName() override { return "ARUTORZSMEGJ_REC"; }
};

// ---- navigation of the invoice records for the invoice lists ----

// The VAT table record valid on a date: the record of that validity date, else the latest one
// before it. 0 when found (the object stands on it), 2 when the date lies before every record.
int FindAfaTorzs(AFATORZS& vatTable, long date);
// The pad {kind, number}: 0 when it exists (the object stands on it), else 2.
int FindSzamlaAllomany(SZAMLAALLOMANY& pad, long kind, long number);
// The invoice item {kind, pad, serial, line}: 0 when it exists, else 2.
int FindSzamlaTetel(SZAMLATETEL& item, long kind, long pad, long serial, long line);
// Positions the member object on the first item (the first supplementary data record) of the
// header the owner object stands on: 0 when there is one, else 2 (the member reads nothing).
// The item object then steps on with operator[](NavNext).
int FirstSZAMLATETEL(SZAMLAFEJ& header, SZAMLATETEL& item);
int FirstSZAMLADEVADAT(SZAMLAFEJ& header, SZAMLADEVADAT& data);
// The company data stored with the header the owner object stands on (its member of set 20017):
// 0 when there is one, else 2.
int FirstSZLACEG(SZAMLAFEJ& header, SZLACEG& company);
// The finance posting record (set 20010) and the stock posting record (set 20011) of the
// header the owner object stands on: 0 when there is one, else 2.
int FirstSZLAPENZKONTIR(SZAMLAFEJ& header, SZLAPENZKONTIR& posting);
int FirstSZLAANYAGKONTIR(SZAMLAFEJ& header, SZLAANYAGKONTIR& posting);
// Positions the header object on the invoice of the item the item object stands on: 0, else 2.
int ToSZAMLAFEJ(SZAMLATETEL& item, SZAMLAFEJ& header);
// The address record of the invoice {kind, pad, serial} on key 29016: 0 when it exists, else 2.
int FindSzamlaCim(SZAMLACIM& address, long kind, long pad, long serial);
// A pad with the foreign-currency bit (bit 0 of azonnalnyomtat), whatever its kind.
inline bool DevizasAllomany(const szamlaallomany_rec& pad) { return (pad.azonnalnyomtat & 1) != 0; }
// The letter of a pad on the lists: "D" for a foreign-currency pad, else by kind: 1 and 64 "N",
// 2 "K", 4 "D", 8 "S", any other a blank.
char SzamlaAllomanyBetu(const szamlaallomany_rec& pad);
