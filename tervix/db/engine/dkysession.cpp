#include "tervix/db/engine/dkysession.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "platform/sys/classes.h"
#include "tervix/db/engine/opguard.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/engine/recordlayout.h"
#include "tervix/db/records/biltosys.h"

const ModuleTableRow ModuleTable[] = {
    {0, "biltosys", "Biltosys"},
    {1, "param", "Paraméterek"_cp},
    {2, "penzugy", "Pénzügy"_cp},
    {3, "fokonyv", "Főkönyv"_cp},
    {4, "merleg", "Mérleg"_cp},
    {5, "berszam", "Bérszám"_cp},
    {6, "szamla", "Számla"_cp},
    {7, "anyag", "Anyag"},
    {8, "rendeles", "Rendelés"_cp},
    {9, "munkalap", "Munkalap"},
    {10, "eszkoz", "Eszköz"_cp},
    {11, "partner", "Partner"},
    {12, "ber", "Bér"_cp},
    {13, "gepkocsi", "Gépkocsi"_cp},
    {14, "nyilv", "Nyilvántartó"_cp},
    {15, "prodman", "Termelés"_cp},
    {16, "szamla", "DKL"},
    {17, "irszam", "Irányítószámok"_cp},
    {-1, nullptr, "???"},
};

// Each database is its schema file and its SQLite file beside it; the wage and vehicle
// modules keep no data of this program, only their schema.
const ModuleFileRow ModuleFileTable[] = {
    {0, "biltosys.dbd;biltosys.db3"},
    {1, "param.dbd;param.db3"},
    {2, "penzugy.dbd;penzugy.db3"},
    {3, "fokonyv.dbd;fokonyv.db3"},
    {4, "merleg.dbd;merleg.db3"},
    {5, "berszam.dbd;berszam.db3"},
    {6, "szamla.dbd;szamla.db3"},
    {7, "anyag.dbd;anyag.db3"},
    {8, "rendeles.dbd;rendeles.db3"},
    {9, "munkalap.dbd;munkalap.db3"},
    {10, "eszkoz.dbd;eszkoz.db3"},
    {11, "partner.dbd;partner.db3"},
    {12, "ber.dbd"},
    {13, "gepkocsi.dbd"},
    {14, "nyilv.dbd;nyilv.db3"},
    {15, "prodman.dbd;prodman.db3"},
    {16, "szamla.dbd;szamla.db3"},
    {17, "irszam.dbd;irszam.db3"},
    {-1, "???"},
};

namespace {

const ModuleTableRow* moduleRow(int module) {
    const ModuleTableRow* r = ModuleTable;
    while (r->index != -1 && r->index != module) ++r;
    return r;
}

std::vector<AnsiString> splitFiles(int module, bool& found) {
    std::vector<AnsiString> out;
    found = false;
    for (const ModuleFileRow* r = ModuleFileTable; r->index != -1; ++r) {
        if (r->index != module) continue;
        found = true;
        std::string s = r->files;
        size_t from = 0;
        for (;;) {
            size_t semi = s.find(';', from);
            out.emplace_back(s.substr(from, semi == std::string::npos ? std::string::npos : semi - from));
            if (semi == std::string::npos) break;
            from = semi + 1;
        }
        break;
    }
    return out;
}

AnsiString fixedText(const char* p, size_t n) { return AnsiString(p, static_cast<int>(strnlen(p, n))); }

// A catalogue path names a database below the data folder: relative, without a drive and
// without ".." components.
bool safeRelativePath(const AnsiString& path) {
    const std::string& s = path.str();
    if (s.empty() || s[0] == '\\' || s[0] == '/') return false;
    if (s.find(':') != std::string::npos) return false;
    size_t from = 0;
    for (;;) {
        size_t sep = s.find_first_of("\\/", from);
        std::string part = s.substr(from, sep == std::string::npos ? std::string::npos : sep - from);
        if (part == "..") return false;
        if (sep == std::string::npos) break;
        from = sep + 1;
    }
    return true;
}

}  // namespace

const char* ModuleName(int module, int kind) {
    const ModuleTableRow* r = moduleRow(module);
    return kind == 1 ? r->shortName : r->title;
}

bool ModuleFiles(int module, std::vector<AnsiString>& files) {
    bool found;
    files = splitFiles(module, found);
    return found;
}

bool ModuleFiles(int module, TStrings& files) {
    bool found;
    std::vector<AnsiString> names = splitFiles(module, found);
    for (const AnsiString& n : names) files.Add(n);
    return found;
}

void lst_rec::reset() {
    Id = 1;
    Cel = 1;
    Karakteres = false;
    KellJobnev = false;
    Kozvetlen = false;
    Nyomtato[0] = Port[0] = Fajlnev[0] = 0;
}

bool DKYSession::DBWDbInfo::operator<(const DBWDbInfo& b) const {
    if (moduleIndex != b.moduleIndex) return moduleIndex < b.moduleIndex;
    if (dbCode != 0 && b.dbCode != 0 && dbCode != b.dbCode) return dbCode < b.dbCode;
    if (dbCode == b.dbCode && companyCode != 0 && b.companyCode != 0) return companyCode < b.companyCode;
    return false;
}

void DKYSession::setup(const AnsiString& dataPath, const AnsiString& lockMgr, const AnsiString& comm) {
    dataPath_ = dataPath;
    lockMgrName = lockMgr;
    lockComm = comm;
    ctbPath = dataPath;
    taskFilePath = dataPath + "\\" + taskFileName;
    openMode = 's';
    if (RDMErrorLogPath().IsEmpty()) RDMErrorLogPath() = dataPath + "\\log\\" + errorLogName;
}

// The first entry of the set that compares equal to {module, code, company}.
int DKYSession::find(int module, int code, int company) const {
    DBWDbInfo key;
    key.moduleIndex = module;
    key.dbCode = code;
    key.companyCode = company;
    for (size_t i = 0; i < set_.size(); ++i)
        if (!(set_[i] < key) && !(key < set_[i])) return static_cast<int>(i);
    return -1;
}

// With a code (or for the system database) the entry of {module, code}; otherwise the first
// open entry of the module.
int DKYSession::findForRelease(int module, int code) const {
    if (code != 0 || module == 0) return find(module, code, 0);
    for (size_t i = 0; i < set_.size(); ++i)
        if (set_[i].moduleIndex == module && set_[i].db) return static_cast<int>(i);
    return -1;
}

bool DKYSession::insert(const DBWDbInfo& e) {
    size_t pos = 0;
    for (; pos < set_.size(); ++pos) {
        if (!(set_[pos] < e) && !(e < set_[pos])) return false;
        if (e < set_[pos]) break;
    }
    for (size_t i = pos; i < set_.size(); ++i)
        if (!(set_[i] < e) && !(e < set_[i])) return false;
    set_.insert(set_.begin() + static_cast<long>(pos), e);
    return true;
}

bool DKYSession::loadCatalogue() {
    int i = find(0, 0, 0);
    if (i < 0 || !set_[static_cast<size_t>(i)].db) return false;
    RDMDb* db = set_[static_cast<size_t>(i)].db;
    // The catalogue is read again from the start, but the entries of open databases (the
    // system database among them) stay with their databases and open counts: their users
    // still release them through the set. Their links are read again below.
    std::vector<DBWDbInfo> open;
    for (DBWDbInfo& e : set_)
        if (e.db) {
            std::fill(std::begin(e.linked), std::end(e.linked), 0);
            open.push_back(e);
        }
    set_ = std::move(open);

    OperationGuard g(db);
    g.request().add('r', 10005, 10012, 0);
    if (!g.lock()) return false;

    // Along the catalogue's key {module, code} where the dictionary has it (every entry then has
    // one, and no two share it): a key walk is read ahead with its records, where a walk of the
    // record type reads each entry on its own. A dictionary without it is walked by records.
    const int byKey = DictionaryHasKey(db->name(), dbrec::biltosys::K_ADATBAZIS_AZON) ? dbrec::biltosys::K_ADATBAZIS_AZON : 0;
    adatbazis_rec a{};
    int status = byKey ? db->keyFirst(byKey) : db->recFirst(10005);
    while (status == 0) {
        status = db->recRead(a);
        if (status != 0) break;
        DBWDbInfo e;
        e.moduleIndex = a.modulkod;
        e.dbCode = a.adatbaziskod;
        e.companyCode = a.cegkod;
        e.defaultRight = a.defaultjogkod;
        e.workStatus = a.workstatus;
        e.name = fixedText(a.adatbazisnev, sizeof a.adatbazisnev);
        e.path = fixedText(a.eleresiut, sizeof a.eleresiut);
        insert(e);
        status = byKey ? db->keyNext(byKey) : db->recNext();
    }
    if (status == S_NOTFOUND) status = 0;

    if (status == 0) {
        kapcsadatbazis_rec k{};
        status = db->recFirst(10012);
        while (status == 0) {
            status = db->recRead(k);
            if (status != 0) break;
            int at = find(k.modulkod, k.adatbaziskod, 0);
            // The linked module index comes from the record: only the table's indexes count.
            if (at >= 0 && k.kapcsmodulkod >= 0 && k.kapcsmodulkod < kModuleCount)
                set_[static_cast<size_t>(at)].linked[k.kapcsmodulkod] = k.kapcsadatbaziskod;
            status = db->recNext();
        }
        if (status == S_NOTFOUND) status = 0;
    }
    // The walks' end (not found) is no failure: what the database's status tells after this is
    // the release of the lock, when this read took one (under a lock held outside it, none).
    if (status == 0) db->setStatus(0);
    g.unlock();
    return status == 0 && db->statusOk();
}

RDMDb* DKYSession::openModuleDb(int module, int code) {
    int i = find(module, code, 0);
    if (i < 0 && (module == 0 || module == 17)) {
        DBWDbInfo e;
        e.moduleIndex = module;
        e.dbCode = code;
        insert(e);
        i = find(module, code, 0);
    }
    if (i < 0) return nullptr;
    DBWDbInfo& e = set_[static_cast<size_t>(i)];
    if (e.db) {
        ++e.openCount;
        return e.db;
    }
    AnsiString path;
    if (module == 0) {
        path = dataPath_ + "\\biltosys\\biltosys";
    } else if (module == 17) {
        path = dataPath_ + "\\irszam\\irszam";
    } else {
        if (!safeRelativePath(e.path)) return nullptr;
        path = dataPath_ + "\\" + e.path;
    }
    // A dictionary that lays out a record type otherwise than the program's struct would have
    // records read past the struct or fields taken from other bytes: it is refused.
    if (checkLayouts_ && !DictionaryMismatch(path).empty()) {
        lastStatus_ = S_INCOMPAT;
        return nullptr;
    }
    RDMDb* db = openDb(path.c_str(), e.name.IsEmpty() ? nullptr : e.name.c_str(), true);
    if (db) {
        e.db = db;
        e.openCount = 1;
    }
    return db;
}

// One release of an open entry: the last one closes the database; the entry stays, closed.
void DKYSession::release(DBWDbInfo& e) {
    if (!e.db) return;
    if (e.openCount > 1) {
        --e.openCount;
        return;
    }
    RDMDb* db = e.db;
    e.db = nullptr;
    e.openCount = 0;
    closeDb(db);
}

void DKYSession::releaseModuleDb(int module, int code) {
    int i = findForRelease(module, code);
    if (i >= 0) release(set_[static_cast<size_t>(i)]);
}

void DKYSession::releaseModuleDb(RDMDb* db) {
    if (!db) return;
    for (DBWDbInfo& e : set_)
        if (e.db == db) return release(e);
}

void DKYSession::releaseModuleDb(RDMDb* db, std::unique_ptr<OperationGuard>& held) {
    DBWDbInfo* entry = nullptr;
    for (DBWDbInfo& e : set_)
        if (db && e.db == db) entry = &e;
    // The engine frees a closed database's locks with its open byte; a close is refused only
    // inside a transaction.
    if (entry && held && held->db() == db && held->locked() && entry->openCount <= 1 && transDepth() == 0)
        held->unlockedTogether();
    held.reset();
    if (entry) release(*entry);
}

RDMDb* DKYSession::getModuleDb(int module, int code) {
    int i = findForRelease(module, code);
    return i < 0 ? nullptr : set_[static_cast<size_t>(i)].db;
}

bool DKYSession::getDbInfo(DBWDbInfo& out, int module, int code) const {
    int i = find(module, code, 0);
    if (i < 0) return false;
    out = set_[static_cast<size_t>(i)];
    return true;
}

int DKYSession::companyOfModuleDb(int module, int company) const {
    for (const DBWDbInfo& e : set_)
        if (e.moduleIndex == module && e.companyCode == company) return e.dbCode;
    return 0;
}

void DKYSession::moduleCompanies(int out[kModuleCount], int company) const {
    for (int m = 0; m < kModuleCount; ++m) out[m] = companyOfModuleDb(m, company);
}

bool DKYSession::dbFolderName(AnsiString& out, int module, int code) const {
    int i = find(module, code, 0);
    if (i < 0) return false;
    AnsiString path = set_[static_cast<size_t>(i)].path.LowerCase();
    int cut = path.LastDelimiter("\\");
    out = cut > 0 ? path.SubString(1, cut - 1) : path;
    return true;
}

bool DKYSession::loadCompanies(DKYDbGroupInfoCont& out) {
    int i = find(0, 0, 0);
    if (i < 0 || !set_[static_cast<size_t>(i)].db) return false;
    RDMDb* db = set_[static_cast<size_t>(i)].db;
    out.clear();
    OperationGuard g(db);
    g.request().add('r', 10017);
    if (!g.lock()) return false;
    ceg_rec c{};
    int status = db->keyFirst(17006);
    while (status == 0) {
        status = db->recRead(c);
        if (status != 0) break;
        DKYDbGroupInfo info;
        info.companyName = fixedText(c.cegnev, sizeof c.cegnev);
        info.companyCode = c.cegkod;
        out.push_back(info);
        status = db->keyNext(17006);
    }
    if (status == S_NOTFOUND) status = 0;
    g.unlock();
    return status == 0;
}

bool DKYSession::close() {
    if (openCount() == 1)
        for (DBWDbInfo& e : set_) {
            e.db = nullptr;
            e.openCount = 0;
        }
    return RDMSession::close();
}

void DKYSession::closeAll() {
    for (DBWDbInfo& e : set_)
        if (e.db) {
            RDMDb* db = e.db;
            e.db = nullptr;
            closeDb(db);
        }
    set_.clear();
}

// The entry whose database has the given number in the task is closed and marked.
bool DKYSession::closeDatabaseByIndex(int index) {
    if (!isOpen()) return true;
    for (DBWDbInfo& e : set_) {
        if (!e.db || e.db->dbNumber() != index) continue;
        e.closingMark = -1;
        RDMDb* db = e.db;
        e.db = nullptr;
        e.openCount = 0;
        closeDb(db);
        break;
    }
    return true;
}
