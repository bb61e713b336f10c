// The program's database session: the data folder, the catalogue of module databases read
// from the system database, and the module databases opened, shared (by open count) and
// released by module index and database code.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sys/ansistring.h"
#include "tervix/db/engine/rdmsession.h"

class OperationGuard;

class TStrings;

constexpr int kModuleCount = 18;

struct ModuleTableRow {
    int index;
    const char* shortName;
    const char* title;  // CP1250
};
// 18 rows {module index, short name, title}, ended by {-1, null, "???"}.
extern const ModuleTableRow ModuleTable[];

struct ModuleFileRow {
    int index;
    const char* files;  // names relative to the database folder, separated by ";"
};
// The files the engine keeps for each module's database (its schema file and its data file),
// ended by {-1, "???"}.
extern const ModuleFileRow ModuleFileTable[];

// kind 1: the short name; any other kind: the title. An unknown index gives the end row
// (no short name, title "???").
const char* ModuleName(int module, int kind);
// The module's file names into the list; false (and the list left empty) for an unknown index.
bool ModuleFiles(int module, std::vector<AnsiString>& files);
bool ModuleFiles(int module, TStrings& files);

struct DKYDbGroupInfo {
    AnsiString companyName;
    int companyCode = 0;
};
using DKYDbGroupInfoCont = std::vector<DKYDbGroupInfo>;

// The request a module front receives from another module's form.
class DKYOperationParam {
public:
    DKYOperationParam() { DKYOperationParam::reset(); }
    virtual ~DKYOperationParam() = default;
    virtual void reset() {
        select = 0;
        mode = 1;
    }
    int select;  // set: hand the chosen row back
    int mode;    // 1 browse, 4 new, 8 modify, 16 delete
};

// Base of the list-parameter records.
struct lst_rec {
    lst_rec() { lst_rec::reset(); }
    virtual ~lst_rec() = default;
    virtual void reset();

    int32_t Id;
    int32_t Cel;
    bool Karakteres;
    char Nyomtato[64];
    char Port[64];
    char Fajlnev[128];
    bool KellJobnev;
    bool Kozvetlen;
};

class DKYSession : public RDMSession {
public:
    struct DBWDbInfo {
        RDMDb* db = nullptr;
        int moduleIndex = -1;
        int dbCode = 0;       // 0 matches any code when looking up
        int companyCode = 0;  // 0 matches any company when looking up
        int defaultRight = 0;
        int workStatus = 0;
        AnsiString name;
        AnsiString path;  // relative to the data folder
        int linked[kModuleCount] = {};
        int closingMark = 0;
        int openCount = 0;

        bool operator<(const DBWDbInfo& b) const;
    };

    DKYSession() = default;

    void setup(const AnsiString& dataPath, const AnsiString& lockMgrName, const AnsiString& lockComm);
    void dataPath(AnsiString& out) const { out = dataPath_; }
    const AnsiString& dataPath() const { return dataPath_; }

    bool loadCatalogue();
    // Null when the database cannot be opened, or when its dictionary lays out a record type
    // otherwise than the program's structs (status S_INCOMPAT), unless the check is off.
    RDMDb* openModuleDb(int module, int code);
    // Off for a session over another edition's databases, whose reader checks their layouts.
    void checkLayouts(bool on) { checkLayouts_ = on; }
    void releaseModuleDb(int module, int code);
    void releaseModuleDb(RDMDb* db);
    // The same, the read locks a guard holds on the database with it: when the release closes
    // the database (its last use, outside a transaction) they go with the close, in its one
    // request on the server; otherwise the guard frees them first. The guard is gone after.
    void releaseModuleDb(RDMDb* db, std::unique_ptr<OperationGuard>& held);
    RDMDb* getModuleDb(int module, int code);
    bool getDbInfo(DBWDbInfo& out, int module, int code) const;
    int companyOfModuleDb(int module, int company) const;
    void moduleCompanies(int out[kModuleCount], int company) const;
    bool dbFolderName(AnsiString& out, int module, int code) const;
    bool loadCompanies(DKYDbGroupInfoCont& out);
    void closeAll();
    bool closeDatabaseByIndex(int index) override;
    // The last close ends the task, which closes every database: the entries become closed.
    bool close() override;

    const std::vector<DBWDbInfo>& databases() const { return set_; }

private:
    int find(int module, int code, int company) const;
    int findForRelease(int module, int code) const;
    bool insert(const DBWDbInfo& e);
    void release(DBWDbInfo& e);

    AnsiString dataPath_;
    std::vector<DBWDbInfo> set_;  // kept in the order of DBWDbInfo::operator<
    bool checkLayouts_ = true;
};
