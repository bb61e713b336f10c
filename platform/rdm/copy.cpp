// Copies databases between the engine's stores through the engine's own calls, and checks them.
#include "platform/rdm/copy.h"
#include "platform/rdm/copy_parts.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/rdm/rdm.h"
#include "platform/rdm/schema.h"
#include "platform/sys/ansistring.h"
#include "platform/sys/files.h"

namespace rdm {

using copyparts::StoreTask;

namespace {

std::string Describe(const Store& s) { return s.type == "rdm" || s.type.empty() ? "files" : s.type + " " + s.name; }

// The addresses of a record type's records, in storage order.
int Addresses(RDM_TASK t, int rectype, std::vector<DB_ADDR>& out, int db = 0) {
    int st;
    for (st = d_recfrst(rectype, t, db); st == S_OKAY; st = d_recnext(t, db)) {
        DB_ADDR a = 0;
        if ((st = d_crget(&a, t, db)) != S_OKAY) return st;
        out.push_back(a);
    }
    return st == S_NOTFOUND ? S_OKAY : st;
}

// The owners of a set: the records of its owner type, or none (0) for a system-owned set.
int Owners(RDM_TASK t, const SetDef& s, std::vector<DB_ADDR>& out, int db = 0) {
    if (s.systemOwned()) {
        out.push_back(0);
        return S_OKAY;
    }
    return Addresses(t, 10000 + s.owner, out, db);
}

// An owner's members in the set's order.
int Members(RDM_TASK t, const SetDef& s, DB_ADDR owner, std::vector<DB_ADDR>& out, int db = 0) {
    int st = S_OKAY;
    if (owner != 0 && ((st = d_crset(&owner, t, db)) != S_OKAY || (st = d_setor(s.type(), t, db)) != S_OKAY)) return st;
    for (st = d_findfm(s.type(), t, db); st == S_OKAY; st = d_findnm(s.type(), t, db)) {
        DB_ADDR m = 0;
        if ((st = d_crget(&m, t, db)) != S_OKAY) return st;
        out.push_back(m);
    }
    return st == S_EOS ? S_OKAY : st;
}

// A key's entries in order: each entry's value and address.
int KeyEntries(RDM_TASK t, const Field& f, std::vector<std::pair<std::string, DB_ADDR>>& out) {
    std::vector<char> buf(RDM_MAXKEYLEN);
    int st;
    for (st = d_keyfrst(f.number, t, 0); st == S_OKAY; st = d_keynext(f.number, t, 0)) {
        DB_ADDR a = 0;
        if ((st = d_keyread(buf.data(), t)) != S_OKAY || (st = d_crget(&a, t, 0)) != S_OKAY) return st;
        out.emplace_back(std::string(buf.data(), static_cast<size_t>(f.size)), a);
    }
    return st == S_NOTFOUND ? S_OKAY : st;
}

int LoadSchema(const std::string& base, Schema& out, CopyResult& result) {
    std::string dbd = sys::ResolvePath(AnsiString(base + ".dbd")).str();
    try {
        out = LoadSchemaFile(dbd);
    } catch (const SchemaError& e) {
        result.problems.push_back(base + ": " + e.what());
        return S_INVDB;
    }
    return S_OKAY;
}

int Fail(CopyResult& result, const std::string& base, const std::string& what, int st) {
    // the engine's own text of the failure, with its reason, when a task of the copy reported it
    std::string& last = copyparts::LastError();
    const std::string code = std::to_string(st) + " ";
    const std::string text = last.rfind(code, 0) == 0 ? last : code + rdm_status_text(st);
    last.clear();
    result.problems.push_back(base + ": " + what + " (" + text + ")");
    return st;
}

bool OnFiles(const Store& s) { return s.type.empty() || sys::SameTextIC(s.type, "rdm"); }

// The name a database's file lies under once its data moved to a server.
std::string AsideName(const std::string& base) { return sys::ToOsPath(sys::ResolvePath(AnsiString(base + ".db3.onserver"))); }
std::string FileName(const std::string& base) { return sys::ToOsPath(sys::ResolvePath(AnsiString(base + ".db3"))); }

bool SameStore(const Store& a, const Store& b) {
    bool fa = a.type.empty() || sys::SameTextIC(a.type, "rdm"), fb = b.type.empty() || sys::SameTextIC(b.type, "rdm");
    return fa == fb && (fa || a.name == b.name);
}

}  // namespace

namespace copyparts {

int CopyRecords(RDM_TASK src, RDM_TASK dst, const Schema& schema, const std::string& base, CopyResult& result,
                const PartProgress& progress, int srcDb) {
    int st;
    for (const Record& r : schema.records) {
        if (progress) progress(r.name);
        std::vector<DB_ADDR> addrs;
        if ((st = Addresses(src, r.type(), addrs, srcDb)) != S_OKAY) return Fail(result, base, "reading " + r.name, st);
        std::vector<char> buf(static_cast<size_t>(std::max(r.size, 1)));
        for (DB_ADDR a : addrs) {
            if ((st = d_crset(&a, src, srcDb)) != S_OKAY || (st = d_recread(buf.data(), src, srcDb)) != S_OKAY)
                return Fail(result, base, "reading " + r.name, st);
            if ((st = rdm_fillat(r.type(), buf.data(), a, dst, 0)) != S_OKAY) return Fail(result, base, "writing " + r.name, st);
            for (const Field& f : r.fields) {
                if (!f.isKey() || !f.optional) continue;
                int has = d_keyexist(f.number, src, srcDb);
                if (has == S_NOTFOUND) continue;
                if (has != S_OKAY) return Fail(result, base, "reading the key " + f.name, has);
                if ((st = d_keystore(f.number, dst, 0)) != S_OKAY) return Fail(result, base, "storing the key " + f.name, st);
            }
            ++result.records;
        }
    }
    return S_OKAY;
}

int CopySets(RDM_TASK src, RDM_TASK dst, const Schema& schema, const std::string& base, CopyResult& result,
             const PartProgress& progress, int srcDb) {
    int st;
    for (const SetDef& s : schema.sets) {
        if (progress) progress(s.name);
        std::vector<DB_ADDR> owners;
        if ((st = Owners(src, s, owners, srcDb)) != S_OKAY) return Fail(result, base, "reading the set " + s.name, st);
        for (DB_ADDR owner : owners) {
            std::vector<DB_ADDR> members;
            if ((st = Members(src, s, owner, members, srcDb)) != S_OKAY)
                return Fail(result, base, "reading the set " + s.name, st);
            if (members.empty()) continue;
            if (owner != 0 && ((st = d_crset(&owner, dst, 0)) != S_OKAY || (st = d_setor(s.type(), dst, 0)) != S_OKAY))
                return Fail(result, base, "writing the set " + s.name, st);
            // A set that puts new members first gets them from the last; the others in order
            // ("next" places each after the one connected before it).
            if (s.order == SetOrder::First) std::reverse(members.begin(), members.end());
            for (DB_ADDR m : members)
                if ((st = d_crset(&m, dst, 0)) != S_OKAY || (st = d_connect(s.type(), dst, 0)) != S_OKAY)
                    return Fail(result, base, "writing the set " + s.name, st);
        }
    }
    return S_OKAY;
}

}  // namespace copyparts

namespace {

using copyparts::CopyRecords;
using copyparts::CopySets;

// Opens a database in the tasks of both stores: the source must hold it; for a copy (mode "x")
// the target's data is removed first, for a check (mode "s") it must be there too. aBase and
// bBase: where each store's task finds it (the same path, or on the files a put-aside file's
// copy); failures name base.
int OpenBoth(const std::string& base, const StoreTask& a, const StoreTask& b, const Store& from, const Store& to,
             const char* mode, CopyResult& result, const std::string& aBase, const std::string& bBase) {
    if (a.status() != S_OKAY) return Fail(result, base, "task of " + Describe(from), a.status());
    if (b.status() != S_OKAY) return Fail(result, base, "task of " + Describe(to), b.status());
    bool copy = std::strcmp(mode, "x") == 0;
    int st = d_stored(aBase.c_str(), a.task());
    if (st != S_OKAY) return Fail(result, base, "not stored in " + Describe(from), st);
    st = copy ? d_destroy(bBase.c_str(), b.task()) : d_stored(bBase.c_str(), b.task());
    if (st != S_OKAY) return Fail(result, base, (copy ? "emptying in " : "not stored in ") + Describe(to), st);
    if ((st = d_open(aBase.c_str(), mode, a.task())) != S_OKAY) return Fail(result, base, "opening in " + Describe(from), st);
    if ((st = d_open(bBase.c_str(), mode, b.task())) != S_OKAY) return Fail(result, base, "opening in " + Describe(to), st);
    return S_OKAY;
}
int OpenBoth(const std::string& base, const StoreTask& a, const StoreTask& b, const Store& from, const Store& to,
             const char* mode, CopyResult& result) {
    return OpenBoth(base, a, b, from, to, mode, result, base, base);
}

// Whether a database's file on the files was put aside after a move to the server (its
// "<name>.db3.onserver" lies there, no "<name>.db3").
bool PutAside(const std::string& base) {
    std::error_code ec;
    return !std::filesystem::exists(FileName(base), ec) && std::filesystem::is_regular_file(AsideName(base), ec);
}

// A working copy of a put-aside file with its schema file, in a private temporary folder, that
// the engine opens as a database of the files; removed when it goes.
class AsideCopy {
public:
    int make(const std::string& base, CopyResult& result) {
        try {
            folder_ = sys::MakePrivateTempFolder("rdmcopy-").str();
        } catch (const std::exception& e) {
            result.problems.push_back(base + ": " + e.what());
            return S_WRITE;
        }
        const AnsiString name = sys::ExtractFileName(AnsiString(base));
        base_ = sys::JoinPath(AnsiString(folder_), name).str();
        if (!sys::CopyFile(sys::ResolvePath(AnsiString(base + ".dbd")), AnsiString(base_ + ".dbd"), false) ||
            !sys::CopyFile(sys::FromOsPath(AsideName(base)), AnsiString(base_ + ".db3"), false)) {
            result.problems.push_back(base + ": the put-aside file cannot be copied into " + folder_ + " (" +
                                      std::strerror(errno) + ")");
            return S_WRITE;
        }
        return S_OKAY;
    }
    ~AsideCopy() {
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(sys::ToOsPath(AnsiString(folder_)), ec);
    }
    const std::string& base() const { return base_; }

private:
    std::string folder_, base_;
};

}  // namespace

int CopyDatabase(const std::string& base, const Store& from, const Store& to, const std::string& ctbFolder,
                 CopyResult& result) {
    if (SameStore(from, to)) return Fail(result, base, "the source and the target are one store", S_EACCESS);
    Schema schema;
    int st = LoadSchema(base, schema, result);
    if (st != S_OKAY) return st;
    // A copy back to the files replaces the file that a move to the server put aside.
    if (OnFiles(to)) {
        std::error_code ec;
        if (std::filesystem::exists(AsideName(base), ec) && !std::filesystem::exists(FileName(base), ec))
            std::filesystem::remove(AsideName(base), ec);
    }
    {
        StoreTask src(from, ctbFolder), dst(to, ctbFolder);
        // Both exclusively: nobody works on the database while it moves; the target starts empty.
        if ((st = OpenBoth(base, src, dst, from, to, "x", result)) != S_OKAY) return st;
        if ((st = d_trbegin("rdmcopy", dst.task())) != S_OKAY) return Fail(result, base, "transaction", st);
        st = CopyRecords(src.task(), dst.task(), schema, base, result);
        if (st == S_OKAY) st = CopySets(src.task(), dst.task(), schema, base, result);
        if (st != S_OKAY) {
            d_trabort(dst.task());
            return st;
        }
        if ((st = d_trend(dst.task())) != S_OKAY) return Fail(result, base, "commit in " + Describe(to), st);
    }
    ++result.databases;
    CopyResult check;
    st = CheckCopy(base, from, to, ctbFolder, check);
    result.problems.insert(result.problems.end(), check.problems.begin(), check.problems.end());
    return st;
}

namespace {

// CheckCopy of a database that each store's task finds at its own path (aBase in from, bBase in
// to); problems name base.
int CheckBases(const std::string& base, const std::string& aBase, const std::string& bBase, const Store& from,
               const Store& to, const std::string& ctbFolder, CopyResult& result) {
    Schema schema;
    int st = LoadSchema(base, schema, result);
    if (st != S_OKAY) return st;
    StoreTask a(from, ctbFolder), b(to, ctbFolder);
    if ((st = OpenBoth(base, a, b, from, to, "s", result, aBase, bBase)) != S_OKAY) return st;
    size_t before = result.problems.size();
    auto differs = [&](const std::string& what) { result.problems.push_back(base + ": " + what + " differs"); };
    for (const Record& r : schema.records) {
        std::vector<DB_ADDR> x, y;
        if ((st = Addresses(a.task(), r.type(), x)) != S_OKAY || (st = Addresses(b.task(), r.type(), y)) != S_OKAY)
            return Fail(result, base, "reading " + r.name, st);
        if (x != y) {
            differs("the records of " + r.name);
            continue;
        }
        std::vector<char> p(static_cast<size_t>(std::max(r.size, 1))), q(p.size());
        for (DB_ADDR addr : x) {
            if ((st = d_crset(&addr, a.task(), 0)) != S_OKAY || (st = d_recread(p.data(), a.task(), 0)) != S_OKAY ||
                (st = d_crset(&addr, b.task(), 0)) != S_OKAY || (st = d_recread(q.data(), b.task(), 0)) != S_OKAY)
                return Fail(result, base, "reading " + r.name, st);
            if (p != q) {
                differs("the record " + std::to_string(addr) + " of " + r.name);
                break;
            }
        }
        result.records += static_cast<long long>(x.size());
        for (const Field& f : r.fields) {
            if (!f.isKey()) continue;
            std::vector<std::pair<std::string, DB_ADDR>> kx, ky;
            if ((st = KeyEntries(a.task(), f, kx)) != S_OKAY || (st = KeyEntries(b.task(), f, ky)) != S_OKAY)
                return Fail(result, base, "reading the key " + f.name, st);
            if (kx != ky) differs("the key " + f.name);
        }
    }
    for (const SetDef& s : schema.sets) {
        std::vector<DB_ADDR> owners;
        if ((st = Owners(a.task(), s, owners)) != S_OKAY) return Fail(result, base, "reading the set " + s.name, st);
        for (DB_ADDR owner : owners) {
            std::vector<DB_ADDR> x, y;
            if ((st = Members(a.task(), s, owner, x)) != S_OKAY || (st = Members(b.task(), s, owner, y)) != S_OKAY)
                return Fail(result, base, "reading the set " + s.name, st);
            if (x != y) {
                differs("the set " + s.name);
                break;
            }
        }
    }
    if (result.problems.size() == before) ++result.databases;
    return S_OKAY;
}

// The check of a database after a move: its files' side is the put-aside file when the move put
// it aside (a working copy of it; the put-aside file itself is never opened, so no workstation
// set to the files finds it in use or changed).
int CheckMoved(const std::string& base, const Store& from, const Store& to, const std::string& ctbFolder,
               CopyResult& result) {
    const bool fromAside = OnFiles(from) && PutAside(base), toAside = OnFiles(to) && PutAside(base);
    if (!fromAside && !toAside) return CheckBases(base, base, base, from, to, ctbFolder, result);
    AsideCopy copy;
    int st = copy.make(base, result);
    if (st != S_OKAY) return st;
    const size_t before = result.problems.size();
    st = CheckBases(base, fromAside ? copy.base() : base, toAside ? copy.base() : base, from, to, ctbFolder, result);
    if (st == S_OKAY && result.problems.size() == before) result.checkedAside.push_back(AsideName(base));
    return st;
}

}  // namespace

int CheckCopy(const std::string& base, const Store& from, const Store& to, const std::string& ctbFolder,
              CopyResult& result) {
    return CheckBases(base, base, base, from, to, ctbFolder, result);
}

int CopyInstallation(const std::string& folder, const Store& from, const Store& to, const std::string& ctbFolder,
                     bool checkOnly, CopyResult& result, const std::function<void(const std::string&)>& progress) {
    std::vector<std::string> bases;
    std::error_code ec;
    const std::string os = sys::ToOsPath(sys::ResolvePath(AnsiString(folder)));
    for (std::filesystem::recursive_directory_iterator it(os, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        std::string name = it->path().string();
        if (name.size() < 4 || !sys::SameTextIC(name.substr(name.size() - 4), ".dbd")) continue;
        AnsiString cp = sys::FromOsPath(name);
        if (cp.IsEmpty()) continue;
        bases.push_back(cp.str().substr(0, cp.str().size() - 4));
    }
    if (ec) {
        result.problems.push_back(folder + ": " + ec.message());
        return S_BADPATH;
    }
    std::sort(bases.begin(), bases.end());
    StoreTask probe(from, std::string());
    if (probe.status() != S_OKAY) return Fail(result, folder, "task of " + Describe(from), probe.status());
    int worst = S_OKAY;
    std::vector<std::string> copied;
    for (const std::string& base : bases) {
        int st = d_stored(base.c_str(), probe.task());
        // A check after a move finds the files' side put aside.
        if (st == S_NOTFOUND && checkOnly && OnFiles(from) && PutAside(base)) st = S_OKAY;
        if (st == S_NOTFOUND) continue;   // a schema file without a database (the catalogue's)
        if (st != S_OKAY) return Fail(result, base, "looking for it in " + Describe(from), st);
        if (progress) progress(base);
        st = checkOnly ? CheckMoved(base, from, to, ctbFolder, result) : CopyDatabase(base, from, to, ctbFolder, result);
        if (st != S_OKAY && worst == S_OKAY) worst = st;
        if (st == S_OKAY) copied.push_back(base);
    }
    if (!checkOnly) result.copied.insert(result.copied.end(), copied.begin(), copied.end());
    return worst;
}

int PutFilesAside(CopyResult& result) {
    if (!result.ok()) return S_NOTFOUND;
    for (const std::string& base : result.copied) {
        std::error_code ec;
        std::filesystem::rename(FileName(base), AsideName(base), ec);
        if (ec) result.problems.push_back(base + ": not put aside (" + ec.message() + ")");
    }
    return result.ok() ? S_OKAY : S_SYSERR;
}

}  // namespace rdm
