// The data service of a company's partner database (module 11, "partner"), with the
// collection codes of the parameter database (module 1) and the banks of the system database
// (module 0): the partner search, one partner read with its billing address, classifications
// and sites, the check of a partner row, and the writers that create, rewrite (also under a new
// code), delete, import partners and rebuild the optional name key.
//
// Every partner has a mirror collection code of type 5 in the parameter database (code = the
// partner code, name = the partner name); the writers keep it in step. Sites and contact
// persons are both telephely_rec members of the partner's set 20007, numbered 1..n, the sites
// first.
//
// The active flag: a partner record's aktiv is 1 for an active partner and 0 for a passive
// one. Every partner this program creates starts active (NewPartnerRecord), whichever screen
// or operation creates it; the search's activity filter 1 lists the passive partners only.
#pragma once
#include <cstdint>

#include "platform/sys/ansistring.h"
#include "tervix/db/engine/dbwriters.h"

class ConfigData;
class DKYSession;
class RDMDb;
class RecStore;
class TDataSet;
class TDBWPartnerCDS;
class TDBWPartnerbesorolasCDS;
class TDBWSzlacimCDS;
class TDBWTelephelyCDS;
class TDBWUgyintezoCDS;
struct partner_rec;

class DBWPartner {
public:
    // Search modes of KeresPartner (key or field numbers).
    enum KeresMod {
        kKeresKod = 12006,      // code from the text on, as a prefix
        kKeresNev = 12011,      // name key from the text on, as a prefix
        kKeresGyujtokod = 2008,  // type-5 collection codes by name prefix
        kKeresVaros = 12022,    // town contains the text
        kKeresSzlaNev = 16001,  // billing-address first name line starts with the text
        kKeresSzlaCim = 16003,  // billing-address first address line starts with the text
    };
    // Activity filter of KeresPartner: only the passive partners (aktiv 0).
    static constexpr int kCsakPassziv = 1;

    explicit DBWPartner(DKYSession* session);
    ~DBWPartner();
    DBWPartner(const DBWPartner&) = delete;
    DBWPartner& operator=(const DBWPartner&) = delete;

    // Takes the open partner, system and parameter databases of the session; opens nothing.
    bool AttachSession();
    RDMDb* GetPartnerDb() const { return partnerDb_; }
    RDMDb* GetParamDb() const { return paramDb_; }

    // The text table of the module that made the service (not owned), read by CheckPartner;
    // and an integer that module sets with it.
    ConfigData* messages = nullptr;
    int modulAdat = 0;

    // A cleared partner record of an active partner: the start of every partner created.
    static void NewPartnerRecord(partner_rec& out);

    // ---- reads ----
    // Rows of partner part 1110012, billing address 1110016 and bank 10016 to the receiver.
    // The text is only ever a key bound or a compared value. Unknown mode: 2.
    int KeresPartner(RecStore& receiver, int mode, const char* text, int aktivFilter, bool lock,
                     RDMDb* db = nullptr);
    // The partner by code, then (each only while the result is 0) its billing address, its
    // classifications and its sites into the stores given (each may be null).
    int ReadPartner(RecStore* partner, RecStore* szlacim, RecStore* besorolas, RecStore* telephely,
                    RecStore* telephely2, const char* partnerkod, bool lock, RDMDb* db = nullptr);
    int GetPartner(RecStore& store, const char* partnerkod, bool lock, RDMDb* db = nullptr);
    // A blank active partner row (part 1110012); 0, or -7 when the receiver refused it.
    int InitPartner(RecStore& receiver);
    // Moves the rows that the source's own row filter admits into the contact dataset.
    static void MoveRows(TDBWUgyintezoCDS* target, TDBWTelephelyCDS* source);

    // ---- validation and writes ----
    // Form modes 4 (new) and 8 (modify): false when code or name is empty (message
    // "msg_mandatory_fields", detail the two labels) or an e-invoicing partner has no e-mail.
    bool CheckPartner(TDataSet* row, AnsiString& message, AnsiString& detail, int mode);
    // Creates every partner row with its mirror collection code, billing address,
    // classifications and sites. A billing-address row of another partner code refuses the
    // whole save (-100): no partner is left without the address it was saved with.
    int InsertPartnerKapcs(TDBWPartnerCDS* partner, TDBWSzlacimCDS* szlacim, TDBWPartnerbesorolasCDS* besorolas,
                           TDBWTelephelyCDS* telephely, TDBWUgyintezoCDS* ugyintezo, bool flag,
                           RDMDb* db = nullptr);
    // Rewrites the partner stored under regiKod from the partner row (whose code may be new);
    // a new code moves the billing address, classifications, sites, discounts and the mirror
    // collection code along with it. A billing-address row of another partner gives -100.
    int UpdatePartnerKapcs(TDBWPartnerCDS* partner, TDBWSzlacimCDS* szlacim, TDBWPartnerbesorolasCDS* besorolas,
                           TDBWTelephelyCDS* telephely, TDBWUgyintezoCDS* ugyintezo, const char* regiKod,
                           bool flag, RDMDb* db = nullptr);
    // Deletes the partner with its classifications, sites and contacts, history, billing
    // address, discounts and mirror collection code; a code without partner gives 0.
    int DeletePartnerKapcs(const char* partnerkod, bool flag, RDMDb* db = nullptr);
    // Rows of the source with parts 1110012 (partner) and 1110016 (billing address).
    int ImportPartner(RecStore& source, bool updateExisting, int* created, int* updated, bool flag,
                      RDMDb* db = nullptr);
    // Stores the name key of every partner that lacks it, in its own transaction.
    int PartnernevStore();

private:
    template <class Work>
    int write(RDMDb* db, bool flag, const char* name, Work work);

    DbRef partnerRef_;
    DKYSession* session_;
    RDMDb* partnerDb_ = nullptr;
    RDMDb* biltosysDb_ = nullptr;
    RDMDb* paramDb_ = nullptr;
};
