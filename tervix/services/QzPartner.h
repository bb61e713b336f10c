// The operation object that puts a partner's data into an invoice being edited: the buyer's
// name and address into the invoice header, the partner's billing address into the invoice's
// billing-address dataset. The invoicing operations make one for a single fill and free it.
#pragma once

class DBWBiltosys;
class DBWParam;
class DBWPartner;
class DKYSession;
class TDataSet;
class TStringField;

// The invoice fields a partner is copied into, in this order: the buyer's name, town,
// postcode, street, district, street type, house number, building, staircase, floor and door
// (fields of the invoice header dataset); then the billing name 1, name 2, postcode, town,
// district, street, street type, house number, building, staircase, floor, door and country
// (fields of the billing-address dataset; null when the invoice has none).
struct SzamlaPartnerMezok {
    TStringField* vevonev;
    TStringField* varos;
    TStringField* iranyitoszam;
    TStringField* utca;
    TStringField* kerulet;
    TStringField* kozttipus;
    TStringField* hazszam;
    TStringField* epulet;
    TStringField* lepcsohaz;
    TStringField* emelet;
    TStringField* ajto;
    TStringField* nev1;
    TStringField* nev2;
    TStringField* szlaIranyitoszam;
    TStringField* szlaVaros;
    TStringField* szlaKerulet;
    TStringField* szlaUtca;
    TStringField* szlaKozttipus;
    TStringField* szlaHazszam;
    TStringField* szlaEpulet;
    TStringField* szlaLepcsohaz;
    TStringField* szlaEmelet;
    TStringField* szlaAjto;
    TStringField* szlaOrszag;
};

class QzPartner {
public:
    // Keeps the session and the integer and makes its own partner, parameter and system
    // services on the session.
    QzPartner(DKYSession* session, int adat);
    ~QzPartner();
    QzPartner(const QzPartner&) = delete;
    QzPartner& operator=(const QzPartner&) = delete;

    // The billing address (when the address dataset has a row and the billing fields are
    // given), then the buyer (when the partner dataset has a row). The partner's own country
    // stays off the header: the billing address carries it. Returns true.
    bool CopyPartnerToSzamla(TDataSet* partner, TDataSet* szlacim, const SzamlaPartnerMezok& cel);

    DBWPartner* partnerService() const { return partner_; }
    int adat() const { return adat_; }

private:
    DKYSession* session_;
    int adat_;
    DBWPartner* partner_;
    DBWParam* param_;
    DBWBiltosys* biltosys_;
};
