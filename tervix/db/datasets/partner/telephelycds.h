// Sites and contact persons of a partner: both are telephely_rec (10014) records; a contact
// person's record holds "K" in iranyitoszam and keeps its position, remark and e-mail in the
// members a site uses for town, country and street.
//
// The record has no member for a telephone, mobile or fax number and no spare bytes, so the
// telefon, mobil and fax fields of both views are read-only: they stay empty and refuse a
// typed text rather than lose it when the row is stored.
#pragma once
#include "tervix/db/datasets/fielddefs.h"
#include "tervix/db/records/partner.h"

// The mark of a contact-person record in iranyitoszam.
constexpr const char* kUgyintezoJel = "K";

struct TelephelyPhoneFields {
    TStringField* telefon;
    TStringField* mobil;
    TStringField* fax;
};

// The site view, index "telephely_azon" on partnerkod;telephelykod. Always of record type 10014.
class TDBWTelephelyCDS : public TStructCDS<telephely_rec, dbrec::partner::TELEPHELY> {
public:
    explicit TDBWTelephelyCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 16; }
    AuditFields audit;
    TIntegerField* telephelykod;
    TStringField* partnerkod;
    TStringField* telephelynev;
    TStringField* varos;
    TStringField* iranyitoszam;
    TStringField* utcahazszam;
    TStringField* orszag;
    TelephelyPhoneFields phones;
};

// The contact-person view, index "telephely_azon" on partnerkod;ugyintezokod.
class TDBWUgyintezoCDS : public TStructCDS<telephely_rec, dbrec::partner::TELEPHELY> {
public:
    explicit TDBWUgyintezoCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 16; }
    AuditFields audit;
    TIntegerField* ugyintezokod;    // telephelykod
    TStringField* partnerkod;
    TStringField* iranyitoszam;     // "K"
    TStringField* ugyintezonev;     // telephelynev
    TStringField* beosztas;         // varos
    TStringField* megjegyzes;       // orszag
    TStringField* email;            // utcahazszam
    TelephelyPhoneFields phones;
};

// Modes 0 and 1 mark the rows they visit as contact persons (iranyitoszam "K"); modes 2 and 3
// change nothing. Modes 0 and 2 walk every row and return to the current one.
void MarkUgyintezoRows(TDBWUgyintezoCDS* persons, int mode);
