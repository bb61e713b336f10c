// The data service of the system database (module 0, "biltosys": the database catalogue,
// companies, users, rights, collection-code types, currencies) and of the postal-code
// database (module 17, "irszam"); also the password check and change, the size of a module
// database on disk and three built-in code lists.
//
// Passwords are kept as a salted slow hash in the user's credential record (jelszohash_rec,
// 10018); the user record's jelszo member holds no secret. The reversible legacy form is only
// read by the converters that import old databases (pwhash::LegacyDecode); they store what they
// decode through writeDBWPwd, which hashes it.
#pragma once
#include <cstdint>

#include "platform/sys/ansistring.h"
#include "tervix/db/engine/dbwriters.h"

class DKYSession;
class RDMDb;
class RecStore;
class TDataSet;

// Who asks for a password change: the logged-in user's short name, the current password they
// typed, and their right level. A user changes their own password by giving the current one;
// a user of right level 63 (system administrator) changes anyone's.
struct PasswordChangeAuth {
    const char* bejelentkezett = nullptr;
    const char* regiJelszo = nullptr;
    int jogszint = 0;
};

class DBWBiltosys {
public:
    explicit DBWBiltosys(DKYSession* session);
    ~DBWBiltosys();
    DBWBiltosys(const DBWBiltosys&) = delete;
    DBWBiltosys& operator=(const DBWBiltosys&) = delete;

    // Takes the open system and postal-code databases of the session (a given session replaces
    // the held one); opens nothing. Without any session the slots stay as they are.
    bool AttachSession(DKYSession* session = nullptr);
    RDMDb* GetBiltosysDb() const { return biltosysDb_; }
    RDMDb* GetIrszamDb() const { return irszamDb_; }

    int ReadCegek(RecStore& receiver);
    // Company code below 1: the whole catalogue in module and database order; else the
    // entries of that company.
    int ReadAdatbazisok(RecStore& receiver, int cegkod);
    int ReadJogosultsagok(RecStore& receiver, const char* rovidnev, bool lock = true, RDMDb* db = nullptr);
    // The rights of the user whose record was read already.
    int ReadJogosultsagokOf(RecStore& receiver, const struct felhasznalo_rec& user, bool lock = true,
                            RDMDb* db = nullptr);
    // One default-rights row (user 0, jogkod = the entry's defaultjogkod) per catalogue entry.
    int ReadAdatbazisJogosultsagok(RecStore& receiver, int unused = 0, RDMDb* db = nullptr);
    int ListJogosultsagSzintek(RecStore& receiver);
    int ListFelhasznaloAllapotok(RecStore& receiver);
    int ReadGyujtotipusok(RecStore& receiver);
    int ReadDevizak(RecStore& receiver, bool lock, RDMDb* db = nullptr);
    // The postal codes whose town starts with the text (letter case ignored); every record for
    // an empty text. The database defaults to the postal-code slot.
    int ReadIrszamok(RecStore& receiver, const char* text, bool lock, RDMDb* db = nullptr);
    int FillKerekitesek(TDataSet* dataSet, bool all);

    // True when the password (3 to 8 characters) matches the user's stored hash.
    bool CheckPassword(const char* rovidnev, const char* jelszo, RDMDb* db = nullptr);
    // CheckPassword of the user whose record (by that short name) was read already.
    bool CheckPasswordOf(const struct felhasznalo_rec& user, const char* rovidnev, const char* jelszo,
                         RDMDb* db = nullptr);
    // True when the user may log in without a typed password: marked as the default-login
    // user, active, and a system administrator (default right 63).
    bool CheckDefaultLogin(const char* rovidnev, RDMDb* db = nullptr);
    // CheckDefaultLogin of a user record read already.
    static bool IsDefaultLogin(const struct felhasznalo_rec& user);
    // The legacy 9-byte form (see pwhash::LegacyEncode); false for an empty short name.
    static bool EncodePassword(unsigned char (&out)[9], const char* rovidnev, const char* jelszo);
    // Stores a new password (3 to 8 characters) as the user's hash and clears the legacy
    // member, in the transaction "writeDBWPwd". 2 when no such user; -100 for a bad length or
    // a short name of more than 8 characters, or when the asker may not change it.
    int writeDBWPwd(const char* rovidnev, const char* ujJelszo, const PasswordChangeAuth& auth);

    // The bytes on disk of a module database lying in the folder; 0 when the module has no
    // file list or a file is missing.
    int64_t GetAdatbazisMeret(const AnsiString& folder, int module);

private:
    int readUser(struct felhasznalo_rec& out, const char* rovidnev, bool lock, RDMDb* db);

    DbRef biltosysRef_;
    DbRef irszamRef_;
    DKYSession* session_;
    RDMDb* biltosysDb_ = nullptr;
    RDMDb* irszamDb_ = nullptr;
};
