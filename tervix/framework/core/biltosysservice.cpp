/*
 * Adapts the system data service DBWBiltosys to the SystemDbService interface that the login and
 * rights code calls. User records are read here with selectors on the adapter's own database
 * reference, while password and rights questions are forwarded to the wrapped service.
 * AttachSession has to run before any read, because it fetches the database pointer that the
 * reference is built on. Rows are appended to the caller's vectors, and the reads answer with
 * status numbers.
 */
#include "tervix/framework/core/biltosysservice.h"

#include <cstring>
#include <vector>

#include "tervix/db/engine/dbwriters.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/db/engine/keymanip.h"
#include "tervix/db/engine/recselector.h"
#include "tervix/db/engine/recstore.h"
#include "tervix/db/engine/rdmsession.h"
#include "tervix/services/DBWBiltosys.h"
#include "tervix/services/dbwkeys.h"

namespace {

using namespace dbrec::biltosys;

using UserByName = TypedSingleRecSelector<dbw::TextKey<9>, FELHASZNALO, K_FELHASZNALO_ROVIDNEV, ByteStructManipS<9>>;
using UsersById = TypedRecSelector<int32_t, FELHASZNALO, K_FELHASZNALO_FELHASZNALOKOD, ByteStructManipL>;

// Collects the records of a walk.
template <class Rec, int RecordType>
class CollectStore : public RecStore {
public:
    explicit CollectStore(std::vector<Rec>& out) : RecStore(RecordType, static_cast<int>(sizeof(Rec))), out_(out) {}
    bool receive(const void* record, int) override {
        // The record arrives as an untyped pointer, so its bytes are copied into a local before it
        // joins the vector.
        Rec r;
        std::memcpy(&r, record, sizeof r);
        out_.push_back(r);
        return true;
    }

private:
    std::vector<Rec>& out_;
};

class BiltosysSystemDbService : public SystemDbService {
public:
    // The reference gets the address of db_, which is still null here; AttachSession fills the
    // pointer later.
    explicit BiltosysSystemDbService(DKYSession& session) : service_(&session), ref_(&db_) {}

    // The service is attached first, since its database is asked for right after. DKMSys::open
    // calls this with null before any database is open.
    void AttachSession(DKYSession* session) override {
        service_.AttachSession(session);
        db_ = service_.GetBiltosysDb();
    }
    bool CheckPassword(const char* shortName, const char* password) override {
        return service_.CheckPassword(shortName, password);
    }
    bool IsDefaultLoginUser(const char* shortName) override { return service_.CheckDefaultLogin(shortName); }
    // The record is zeroed first, so a failed read does not leave old data in it. An engine error
    // becomes its status number instead of leaving as an exception.
    int ReadUser(const char* shortName, felhasznalo_rec& out) override {
        std::memset(&out, 0, sizeof out);
        try {
            TypedSingleRecStore<felhasznalo_rec, FELHASZNALO> store(&out);
            UserByName sel(dbw::MakeTextKey<9>(shortName));
            return ref_.selectSingle(store, sel, true);
        } catch (const RDMEngineError& e) {
            return e.status;
        }
    }
    int ReadUsers(std::vector<felhasznalo_rec>& out) override {
        try {
            CollectStore<felhasznalo_rec, FELHASZNALO> store(out);
            // The key range starts at 0, so negative user codes fall outside the walk.
            UsersById sel(0, dbw::kMaxLong);
            return ref_.select(store, sel, true);
        } catch (const RDMEngineError& e) {
            return e.status;
        }
    }
    int ReadRights(const char* shortName, std::vector<jogosultsag_rec>& out) override {
        CollectStore<jogosultsag_rec, JOGOSULTSAG> store(out);
        return service_.ReadJogosultsagok(store, shortName, true);
    }
    int ReadDatabaseRights(std::vector<jogosultsag_rec>& out) override {
        CollectStore<jogosultsag_rec, JOGOSULTSAG> store(out);
        return service_.ReadAdatbazisJogosultsagok(store);
    }
    bool CheckPasswordOf(const felhasznalo_rec& user, const char* shortName, const char* password) override {
        return service_.CheckPasswordOf(user, shortName, password);
    }
    bool IsDefaultLoginRecord(const felhasznalo_rec& user) override {
        // The length is bounded because the field may be filled to its end without a terminator.
        // Names of 1 to 8 characters go on to the default-login test; an empty one is refused.
        const size_t n = strnlen(user.rovidnev, sizeof user.rovidnev);
        return n > 0 && n <= 8 && DBWBiltosys::IsDefaultLogin(user);
    }
    // The name is not needed here, as the record already identifies the user.
    int ReadRightsOf(const felhasznalo_rec& user, const char*, std::vector<jogosultsag_rec>& out) override {
        CollectStore<jogosultsag_rec, JOGOSULTSAG> store(out);
        return service_.ReadJogosultsagokOf(store, user, true);
    }

private:
    DBWBiltosys service_;
    RDMDb* db_ = nullptr;
    DbRef ref_;
};

}  // namespace

std::unique_ptr<SystemDbService> MakeBiltosysSystemDbService(DKYSession& session) {
    return std::make_unique<BiltosysSystemDbService>(session);
}

// DKMSys::open asks for the maker, so this has to run before the first service opens; without a
// maker a login ends with -100.
void UseBiltosysRightsModule() {
    SetSystemDbServiceMaker(&MakeBiltosysSystemDbService);
    RegisterDkmsysModule();
}
