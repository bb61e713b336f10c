// The users (felhasznalo_rec, 10006). The rovidnev is the login name; bit 0 of the
// modositasido member marks the default-login user (deflogin).
//
// Passwords: the field "pwd" is never filled from a record. A password typed into it is
// hashed when the row is written: the row's credential record (jelszohash_rec, 10018: the user
// id and the salted slow hash) is read from the row as its part 10018, so a dataset store of
// that record type hands it to a writer. The user record's jelszo member is always written as
// zeros: it holds no secret.
#pragma once
#include "tervix/db/datasets/biltosys/sysstructcds.h"
#include "tervix/db/records/biltosys.h"

class TDBWFelhasznaloCDS : public TSysStructCDS<felhasznalo_rec, 10006> {
public:
    static constexpr int kCredentialPart = dbrec::biltosys::JELSZOHASH;

    explicit TDBWFelhasznaloCDS(TComponent* owner, int recordType = kRecordType);
    void recordToFields(const felhasznalo_rec* record) override;
    bool fieldsToRecord(felhasznalo_rec* record) override;
    // Part 10018: the credential record of the current row's password; false without a current
    // row, or when "pwd" is empty or breaks the length rule (3 to 8 characters).
    bool readRecord(void* record, int partKey) override;

    // The current row's credential record (see readRecord).
    bool credentialRecord(jelszohash_rec& out);
};
