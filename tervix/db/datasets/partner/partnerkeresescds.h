// The partner search view: one row per partner found, assembled from the partner record and
// the billing address (partner database, module 11) and the partner's bank (system database,
// module 0), with the billing name and address, e-mail, blocked and passive states and the
// street address computed as each part arrives.
#pragma once
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/fielddefs.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/db/records/partner.h"

class RDMDb;

namespace partnerkereses {
constexpr int kPartner = TRecCDS::partKey(dbrec::partner::PARTNER, 11);  // 1110012
constexpr int kSzlacim = TRecCDS::partKey(dbrec::partner::SZLACIM, 11);  // 1110016
constexpr int kBank = TRecCDS::partKey(10016, 0);                       // 10016
}  // namespace partnerkereses

class TDBWPartnerKeresesCDS : public TRecCDS {
public:
    explicit TDBWPartnerKeresesCDS(TComponent* owner);
    int fieldCount() const override { return 57; }
    // The part's fields, then for the partner: email, tiltva (tiltott above 0, as the partner
    // dataset shows it), passziv and cim (street, kind, house number and "."); for the billing
    // address: szlacimnev (the two name lines joined) and szlacimcim (the two lines with ", ").
    bool writeRecord(const void* record, int partKey) override;

    TStringField* partnerkod;
    TIntegerField* bankkod;
    TStringField* partnernev;
    TSmallintField* aktiv;
    TSmallintField* tiltott;
    TStringField* utca;
    TStringField* kozttipus;
    TStringField* hazszam;
    TStringField* nev1;
    TStringField* nev2;
    TStringField* cim1;
    TStringField* cim2;
    TStringField* banknev;
    TStringField* szlacimnev;
    TStringField* szlacimcim;
    TStringField* email;
    TBooleanField* tiltva;
    TBooleanField* passziv;
    TStringField* cim;
};

// One search row of a partner: the partner record, its billing address (found by the partner
// code) and, when bankkod is not 0, its bank in the system database (when that is given). The
// row is posted when every part was taken, cancelled otherwise. Returns 0, the first engine
// error, or 5 when the store refused the row.
int ReadPartnerKeresesRow(RDMDb* partnerDb, RDMDb* systemDb, CDSRecStoreBase& store, const partner_rec& partner);
