/*
 * Reads companies, databases, users, rights, currencies and postal codes into the caller's record
 * stores, and checks and changes user passwords. AttachSession fetches two databases from the
 * session, and the two database references then serve the reads, most of which pass a key range
 * and a receiver to select. Work on a user starts with readUser, which turns the short name into a
 * record; the user code in it leads on to the rights and to the password hash, which is kept in a
 * record of its own. Variants ending in "Of" take a user record already read and so save that
 * lookup. Engine exceptions are turned into a status, or into false in the password and login
 * checks.
 */
#include "tervix/services/DBWBiltosys.h"

#include <cstring>
#include <vector>

#include "platform/sys/files.h"
#include "tervix/db/datasets/biltosys/adatbaziscds.h"
#include "tervix/db/datasets/biltosys/passwordhash.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/db/engine/keymanip.h"
#include "tervix/db/engine/recselector.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/db/records/irszam.h"
#include "tervix/services/dbwframe.h"
#include "tervix/services/dbwkeys.h"

namespace {

using namespace dbrec::biltosys;

using dbw::HighestText;
using dbw::kMaxLong;
using dbw::Long2;
using dbw::Long3;
using dbw::MakeTextKey;
using dbw::TextKey;

using UserByName = TypedSingleRecSelector<TextKey<9>, FELHASZNALO, K_FELHASZNALO_ROVIDNEV, ByteStructManipS<9>>;
using CredentialById =
    TypedSingleRecSelector<int32_t, JELSZOHASH, K_JELSZOHASH_FELHASZNALOKOD, ByteStructManipL>;

// The levels are cumulative bit masks: each code holds all the bits of the level before it, as 7
// is 3 plus 4. A new level has to keep that pattern, because IsAdministrator tests bits.
const dbw::CodeListEntry kJogosultsagSzintek[] = {
    {1, "Olvasás"_cp}, {3, "Új"_cp}, {7, "Módosítás"_cp}, {15, "Írás"_cp},
    {31, "Operátor"_cp}, {63, "Rendszergazda"_cp}, {-1, ""},
};
const dbw::CodeListEntry kFelhasznaloAllapotok[] = {{0, "Inaktív"_cp}, {1, "Aktív"_cp}, {-1, ""}};
// Here -1 and 0 are real codes, so the end is marked by a text starting with "x"; no other entry's
// text may start with that letter.
const dbw::CodeListEntry kKerekitesek[] = {
    {100, "alap"}, {0, "egész"_cp}, {1, "1 tizedes"}, {2, "2 tizedes"}, {3, "3 tizedes"},
    {4, "4 tizedes"}, {-1, "tízre"_cp}, {-2, "százra"_cp}, {-3, "ezerre"}, {0, "x"},
};

// All six low bits must be set, and higher bits do not matter: 63 and 127 pass, 31 does not.
bool IsAdministrator(int rightLevel) { return (rightLevel & 63) == 63; }

// The postal-code search: passes on the records whose town starts with the search text.
class IrszamKeresesFromHelyseg : public RecStore {
public:
    // A null text becomes an empty one, since a std::string must not be built from null.
    IrszamKeresesFromHelyseg(RecStore& receiver, RDMDb* db, const char* text)
        : RecStore(dbrec::irszam::IRSZAM, static_cast<int>(sizeof(irszam_rec))), receiver_(receiver), db_(db),
          text_(text ? text : "") {}

    // The search text is lower-cased once here, before the first record, so that receive only has
    // to convert the town.
    bool begin() override {
        text_ = LowerAZ(text_);
        return receiver_.begin();
    }
    void end() override { receiver_.end(); }
    RDMDb* database() const { return db_; }
    // A record that does not match also answers true, because false would end the walk before
    // later matches are seen.
    bool receive(const void* record, int) override {
        const auto* r = static_cast<const irszam_rec*>(record);
        helyseg_ = LowerAZ(std::string(r->helyseg, strnlen(r->helyseg, sizeof r->helyseg)));
        if (sys::StartsWithIC(helyseg_, text_)) receiver_.receive(record, 0);
        return true;
    }

private:
    // Changes only the letters A to Z; the bytes of accented letters stay as they are.
    static std::string LowerAZ(std::string s) {
        for (char& c : s)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return s;
    }
    RecStore& receiver_;
    RDMDb* db_;
    std::string text_;
    std::string helyseg_;
};

}  // namespace

// The references get the addresses of the handle members, not their values, so they can be built
// before AttachSession fills the handles.
DBWBiltosys::DBWBiltosys(DKYSession* session)
    : biltosysRef_(&biltosysDb_), irszamRef_(&irszamDb_), session_(session) {
    AttachSession();
}

DBWBiltosys::~DBWBiltosys() = default;

// A null session keeps the one already set, which is how the constructor calls it. Without any
// session the handles stay as they are and the answer is still true, so the result does not tell
// whether a database is there; the other methods test that themselves.
bool DBWBiltosys::AttachSession(DKYSession* session) {
    if (session) session_ = session;
    if (!session_) return true;
    biltosysDb_ = session_->getModuleDb(0, 0);
    irszamDb_ = session_->getModuleDb(17, 0);
    return true;
}

int DBWBiltosys::ReadCegek(RecStore& receiver) {
    TypedRecSelector<int32_t, CEG, K_CEG_CEGKOD, ByteStructManipL> sel(0, kMaxLong);
    return biltosysRef_.select(receiver, sel, true);
}

// A company code below 1 lists the databases of every company, walking the main key; otherwise a
// range whose two ends are equal picks one company.
int DBWBiltosys::ReadAdatbazisok(RecStore& receiver, int cegkod) {
    if (cegkod < 1) {
        TypedRecSelector<Long2, ADATBAZIS, K_ADATBAZIS_AZON, ByteStructManipL2> sel(Long2{0, 0},
                                                                                   Long2{kMaxLong, kMaxLong});
        return biltosysRef_.select(receiver, sel, true);
    }
    TypedRecSelector<int32_t, ADATBAZIS, K_ADATBAZIS_CEGKOD, ByteStructManipL> sel(cegkod, cegkod);
    return biltosysRef_.select(receiver, sel, true);
}

int DBWBiltosys::readUser(felhasznalo_rec& out, const char* rovidnev, bool lock, RDMDb* db) {
    // Cleared first, so a user who is not found leaves an empty short name, which the password
    // methods test for.
    std::memset(&out, 0, sizeof out);
    TypedSingleRecStore<felhasznalo_rec, FELHASZNALO> store(&out);
    UserByName sel(MakeTextKey<9>(rovidnev));
    return biltosysRef_.selectSingle(store, sel, lock, db);
}

// The rights are keyed by user code, not by short name, so the user record has to be found first;
// an unknown name returns that lookup's status and hands over no rows.
int DBWBiltosys::ReadJogosultsagok(RecStore& receiver, const char* rovidnev, bool lock, RDMDb* db) {
    if (!biltosysRef_.database(db)) return dbw::kNoDb;
    try {
        felhasznalo_rec user;
        int status = readUser(user, rovidnev, true, db);
        if (status != 0) return status;
        return ReadJogosultsagokOf(receiver, user, lock, db);
    } catch (const RDMEngineError& e) {
        return e.status;
    }
}

int DBWBiltosys::ReadJogosultsagokOf(RecStore& receiver, const felhasznalo_rec& user, bool lock, RDMDb* db) {
    if (!biltosysRef_.database(db)) return dbw::kNoDb;
    try {
        // The range fixes the user code and leaves the second key part open: for user 12 it runs
        // from 12, 0, 0 to 12, kMaxLong, 0.
        TypedRecSelector<Long3, JOGOSULTSAG, K_JOGOSULTSAG_FELHASZNALO, ByteStructManipL3> sel(
            Long3{user.felhasznalokod, 0, 0}, Long3{user.felhasznalokod, kMaxLong, 0});
        return biltosysRef_.select(receiver, sel, lock, db);
    } catch (const RDMEngineError& e) {
        return e.status;
    }
}

// Builds one rights row per database from its default right. The rows belong to no user, so their
// user code stays 0. The catalogue is read in full into a local dataset before the first row is
// handed on.
int DBWBiltosys::ReadAdatbazisJogosultsagok(RecStore& receiver, int, RDMDb* db) {
    if (!biltosysRef_.database(db)) return dbw::kNoDb;
    LocalCds<TDBWAdatbazisCDS> catalogue;
    CDSRecStore<adatbazis_rec, ADATBAZIS> store(catalogue.get());
    int status = ReadAdatbazisok(store, 0);
    if (status != 0) return status;
    TDBWAdatbazisCDS* ds = catalogue.get();
    for (ds->First(); !ds->Eof(); ds->Next()) {
        jogosultsag_rec row{};
        row.modulkod = ds->FieldByName("modulkod")->AsInteger();
        row.adatbaziskod = ds->FieldByName("adatbaziskod")->AsInteger();
        row.jogkod = ds->FieldByName("defaultjogkod")->AsInteger();
        receiver.receive(&row, 0);
    }
    return status;
}

int DBWBiltosys::ListJogosultsagSzintek(RecStore& receiver) { return dbw::HandCodeList(kJogosultsagSzintek, receiver); }

int DBWBiltosys::ListFelhasznaloAllapotok(RecStore& receiver) {
    return dbw::HandCodeList(kFelhasznaloAllapotok, receiver);
}

int DBWBiltosys::ReadGyujtotipusok(RecStore& receiver) {
    TypedRecSelector<int32_t, GYUJTOTIPUS, K_GYUJTOTIPUS_GYUJTOTIPUSKOD, ByteStructManipL> sel(0, kMaxLong);
    return biltosysRef_.select(receiver, sel, true);
}

int DBWBiltosys::ReadDevizak(RecStore& receiver, bool lock, RDMDb* db) {
    // The bounds are the all-zero key and the highest text key, so every currency code lies
    // between them.
    TypedRecSelector<TextKey<5>, DEVIZA, K_DEVIZA_MNBKOD, ByteStructManipS<5>> sel(TextKey<5>{}, HighestText<5>());
    return biltosysRef_.select(receiver, sel, lock, db);
}

int DBWBiltosys::ReadIrszamok(RecStore& receiver, const char* text, bool lock, RDMDb* db) {
    RDMDb* d = irszamRef_.database(db);
    if (!d) return dbw::kNoDb;
    IrszamKeresesFromHelyseg store(receiver, d, text);
    // This selector is given only the record type and no key range; narrowing by town is left to
    // the store above.
    DbaSelector sel(dbrec::irszam::IRSZAM);
    return irszamRef_.select(store, sel, lock, d);
}

int DBWBiltosys::FillKerekitesek(TDataSet* dataSet, bool all) {
    if (!dataSet) return dbw::kOk;
    for (const dbw::CodeListEntry* r = kKerekitesek; r->szoveg[0] != 'x'; ++r) {
        // Negative codes round to tens, hundreds and thousands and are offered only on request:
        // six entries without all, nine with it.
        if (r->kod < 0 && !all) continue;
        dataSet->Append();
        // Fields are addressed by position, so the dataset must have the code first and the text
        // second.
        dataSet->Fields(0)->SetAsInteger(r->kod);
        dataSet->Fields(1)->SetAsString(r->szoveg);
        dataSet->Post();
    }
    return dbw::kOk;
}

// A failed read counts as a wrong password; the caller cannot tell the two apart.
bool DBWBiltosys::CheckPassword(const char* rovidnev, const char* jelszo, RDMDb* db) {
    if (!biltosysRef_.database(db)) return false;
    try {
        felhasznalo_rec user;
        if (readUser(user, rovidnev, true, db) != 0) return false;
        return CheckPasswordOf(user, rovidnev, jelszo, db);
    } catch (const RDMEngineError&) {
        return false;
    }
}

// The user must come from a successful readUser. A user without a credential record is refused, as
// is any engine error.
bool DBWBiltosys::CheckPasswordOf(const felhasznalo_rec& user, const char* rovidnev, const char* jelszo, RDMDb* db) {
    if (!biltosysRef_.database(db)) return false;
    try {
        // Looking at nine bytes is enough to tell a short name of up to 8 characters from a longer
        // one without reading further.
        if (!pwhash::LengthOk(jelszo) || !rovidnev || strnlen(rovidnev, 9) > 8 || user.rovidnev[0] == 0)
            return false;
        jelszohash_rec credential{};
        TypedSingleRecStore<jelszohash_rec, JELSZOHASH> store(&credential);
        CredentialById sel(int32_t(user.felhasznalokod));  // a copy: the record is packed
        if (biltosysRef_.selectSingle(store, sel, true, db) != 0) return false;
        return pwhash::Verify(credential.jelszohash, jelszo);
    } catch (const RDMEngineError&) {
        return false;
    }
}

bool DBWBiltosys::CheckDefaultLogin(const char* rovidnev, RDMDb* db) {
    if (!biltosysRef_.database(db) || !rovidnev || rovidnev[0] == 0 || strnlen(rovidnev, 9) > 8) return false;
    try {
        felhasznalo_rec user;
        if (readUser(user, rovidnev, true, db) != 0) return false;
        return IsDefaultLogin(user);
    } catch (const RDMEngineError&) {
        return false;
    }
}

bool DBWBiltosys::IsDefaultLogin(const felhasznalo_rec& user) {
    // Three conditions must hold together: the lowest bit of modositasido is set, the user is
    // active, and the default right is the administrator level. Only that one bit counts: 7 has
    // it, 8 does not.
    return (user.modositasido & 1) != 0 && user.aktiv != 0 && IsAdministrator(user.defaultjogkod);
}

bool DBWBiltosys::EncodePassword(unsigned char (&out)[9], const char* rovidnev, const char* jelszo) {
    return pwhash::LegacyEncode(out, rovidnev, jelszo);
}

// Order matters: the user is read, then the new password and the caller's right are checked, then
// the hash is made, and only then does a transaction open. A refusal at any of these steps leaves
// the database unchanged.
int DBWBiltosys::writeDBWPwd(const char* rovidnev, const char* ujJelszo, const PasswordChangeAuth& auth) {
    RDMDb* d = biltosysDb_;
    if (!d) return dbw::kNoDb;
    felhasznalo_rec user;
    try {
        int status = readUser(user, rovidnev, true, nullptr);
        if (status != 0) return status;
    } catch (const RDMEngineError& e) {
        return e.status;
    }
    if (!pwhash::LengthOk(ujJelszo) || strnlen(rovidnev, 9) > 8 || user.rovidnev[0] == 0) return dbw::kRefused;
    // Only the user who gives the current password, or a system administrator.
    bool own = auth.bejelentkezett && sys::SameTextIC(auth.bejelentkezett, user.rovidnev) &&
               CheckPassword(user.rovidnev, auth.regiJelszo);
    // An administrator needs no current password; anyone else must be logged in as this very user
    // and have passed CheckPassword.
    if (!own && !IsAdministrator(auth.jogszint)) return dbw::kRefused;

    jelszohash_rec credential{};
    credential.felhasznalokod = user.felhasznalokod;
    if (!pwhash::Hash(ujJelszo, credential.jelszohash)) return dbw::kRefused;
    // The password field in the user record is blanked; from here on the hash record alone carries
    // the password.
    std::memset(user.jelszo, 0, sizeof user.jelszo);

    // Both record types are written in one transaction, so the blanked field and the new hash
    // belong together. A failed user update returns before the credential is touched.
    return dbw::Write(d, true, "writeDBWPwd", {FELHASZNALO, JELSZOHASH}, {}, [&](RDMDb& db) {
        TypedSingleRecStore<felhasznalo_rec, FELHASZNALO> userStore(&user);
        UserByName byName(MakeTextKey<9>(user.rovidnev));
        int status = update_rec(byName, userStore, false, nullptr, &db);
        if (status != 0) return status;
        TypedSingleRecStore<jelszohash_rec, JELSZOHASH> credentialStore(&credential);
        CredentialById byId(int32_t(credential.felhasznalokod));  // a copy: the record is packed
        return crup_rec(byId, credentialStore, false, nullptr, &db);
    });
}

// The total is all or nothing: files of 100 and 250 bytes give 350, but if one size cannot be had
// the result is 0, not a partial sum. An unknown module gives 0 as well.
int64_t DBWBiltosys::GetAdatbazisMeret(const AnsiString& folder, int module) {
    std::vector<AnsiString> files;
    if (!ModuleFiles(module, files)) return 0;
    int64_t total = 0;
    for (const AnsiString& name : files) {
        int64_t size = sys::FileSize(folder + "\\" + name);
        if (size < 0) return 0;
        total += size;
    }
    return total;
}
