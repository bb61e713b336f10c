// The partners of the partner database (partner_rec, 10012), keyed by partnerkod, with the
// bank account split into an IBAN or three groups of 8 characters, the whole excise licence
// number, and the e-mail, e-invoice flag, country code and special flag of the extension area.
#pragma once
#include <cstdint>

#include "tervix/db/datasets/fielddefs.h"
#include "tervix/db/records/partner.h"

// The blocked state of a partner: every value of tiltott above 0 blocks it.
inline bool PartnerTiltva(int tiltott) { return tiltott > 0; }

// The extension area `toltelek` of partner_rec: offsets within the 90 bytes.
namespace partnerext {
constexpr int kEmail = 0;         // 50 bytes, at most 49 characters
constexpr int kEszamla = 51;      // flag byte
constexpr int kText52 = 52;       // text area written empty
constexpr int kText70 = 70;       // text area written empty
constexpr int kOrszagkod = 79;    // 3 bytes, at most 2 characters
constexpr int kSpecialis = 82;    // flag byte
constexpr int kJovedekiRest = 83;  // 6 bytes: characters 16 to 20 of the excise licence
}  // namespace partnerext

// The e-mail address kept at the start of the extension area.
AnsiString PartnerEmail(const partner_rec& record);

class TDBWPartnerCDS : public TStructCDS<partner_rec, dbrec::partner::PARTNER> {
public:
    explicit TDBWPartnerCDS(TComponent* owner, int recordType = kRecordType);
    int fieldCount() const override { return 49; }
    void recordToFields(const partner_rec* record) override;
    bool fieldsToRecord(partner_rec* record) override;

    AuditFields audit;
    TStringField* partnerkod;
    TIntegerField* bankkod;
    TIntegerField* osztalyzat;
    TIntegerField* arforma;
    TIntegerField* fizetesimodkod;
    TStringField* partnernev;
    TFloatField* hitelkepesseg;
    TFloatField* kesedelmikamat;
    TFloatField* engedmeny;
    TStringField* ugyintezo;
    TStringField* beosztas;
    TStringField* bankszamlaszam;  // empty after reading: iban or bankszla1..3 show the account
    TStringField* csekkszamlaszam;
    TSmallintField* aktiv;
    TSmallintField* tiltott;
    TStringField* iranyitoszam;
    TStringField* varos;
    TStringField* kerulet;
    TStringField* utca;
    TStringField* kozttipus;
    TStringField* hazszam;
    TStringField* epulet;
    TStringField* lepcsohaz;
    TStringField* emelet;
    TStringField* ajto;
    TStringField* orszag;
    TStringField* telefonszam;
    TStringField* faxszam;
    TStringField* kapcsolodo_partnerkod;
    TStringField* adoszam;
    TStringField* jovedekiengedely;  // the first 15 characters of jovedekiszam
    TBytesField* toltelek;
    TBooleanField* passziv;
    TBooleanField* tiltva;
    TBooleanField* specialis;
    TBooleanField* eszamla;
    TStringField* email;
    TStringField* iban;
    TStringField* bankszla1;
    TStringField* bankszla2;
    TStringField* bankszla3;
    TStringField* orszagkod;
    TStringField* jovedekiszam;
};
