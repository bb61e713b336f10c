#include "tervix/modules/felugyelet/adatmentesarchive.h"

#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/rdm/copy_open.h"
#include "platform/rdm/rdm.h"
#include "platform/rdm/schema.h"
#include "platform/rdm/snapshot.h"
#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "tervix/db/engine/dkysession.h"

namespace {

constexpr size_t kPiece = 64 * 1024;

// The file's last-write time in local time, as minizip's date fields; false when it has none.
bool EntryTime(const AnsiString& path, zip_fileinfo& info) {
    std::memset(&info, 0, sizeof info);
    int64_t age = sys::FileAge(path);
    if (age < 0) return false;
    time_t t = static_cast<time_t>(age);
    struct tm lt {};
    if (!localtime_r(&t, &lt)) return false;
    info.tmz_date.tm_sec = static_cast<uInt>(lt.tm_sec);
    info.tmz_date.tm_min = static_cast<uInt>(lt.tm_min);
    info.tmz_date.tm_hour = static_cast<uInt>(lt.tm_hour);
    info.tmz_date.tm_mday = static_cast<uInt>(lt.tm_mday);
    info.tmz_date.tm_mon = static_cast<uInt>(lt.tm_mon);
    info.tmz_date.tm_year = static_cast<uInt>(lt.tm_year + 1900);
    return true;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Copies one file (its bytes read from `read`) into a newly opened entry with the name and time
// of `path`; false with the reason in error.
bool AddFile(zipFile z, const AnsiString& path, const AnsiString& read, const AnsiString& name,
             std::vector<char>& buf, AnsiString& error) {
    zip_fileinfo info;
    // a database kept on a server has no store file of its own: the copy's time serves
    if (!EntryTime(path, info)) EntryTime(read, info);
    std::unique_ptr<std::FILE, FileCloser> in(std::fopen(sys::ToOsPath(read).c_str(), "rb"));
    if (!in) {
        error = "A fájl nem olvasható: "_a + path + " ("_a + AnsiString(std::strerror(errno)) + ")";
        return false;
    }
    std::string osName = sys::ToOsPath(name);
    if (zipOpenNewFileInZip3_64(z, osName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0,
                                1) != ZIP_OK) {
        error = "Az archívum nem írható: "_a + name;
        return false;
    }
    bool ok = true;
    for (;;) {
        size_t n = std::fread(buf.data(), 1, buf.size(), in.get());
        if (n > 0 && zipWriteInFileInZip(z, buf.data(), static_cast<unsigned>(n)) != ZIP_OK) {
            error = "Az archívum nem írható: "_a + name;
            ok = false;
            break;
        }
        if (n < buf.size()) {
            if (std::ferror(in.get())) {
                error = "A fájl nem olvasható: "_a + path + " ("_a + AnsiString(std::strerror(errno)) + ")";
                ok = false;
            }
            break;
        }
    }
    if (zipCloseFileInZip(z) != ZIP_OK && ok) {
        error = "Az archívum nem írható: "_a + name;
        ok = false;
    }
    return ok;
}

}  // namespace

namespace {

AnsiString SystemError(const AnsiString& what, int code) {
    return what + " (" + AnsiString(std::strerror(code)) + ")";
}

void FsyncFolder(const AnsiString& folder) {
    int fd = ::open(sys::ToOsPath(folder.IsEmpty() ? AnsiString(".") : folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Whether `name` is an archive name MakeBackupFileName makes: groups of digits joined by "-" in
// one of the four naming shapes (a number wider than its field widens its group).
bool BackupName(std::string_view name) {
    std::vector<size_t> groups(1, 0);
    for (char c : name) {
        if (c >= '0' && c <= '9') ++groups.back();
        else if (c == '-' && groups.back() > 0) groups.push_back(0);
        else return false;
    }
    static const std::vector<size_t> kShapes[] = {{4, 3, 2, 3, 6}, {4, 6, 3, 2, 3}, {4, 3, 6}, {4, 6, 3}};
    for (const auto& shape : kShapes) {
        if (shape.size() != groups.size()) continue;
        bool fits = true;
        for (size_t i = 0; i < shape.size(); ++i) fits = fits && groups[i] >= shape[i];
        if (fits) return true;
    }
    return false;
}

// Whether `name` is ".<archive name><middle>.<digits><ext>" for an archive name of the program;
// the archive name and the digits (with their ".") go out.
bool PartName(std::string_view name, std::string_view middle, std::string_view ext, std::string& archive,
              std::string& pid) {
    if (name.size() <= 1 + ext.size() || name[0] != '.' || name.substr(name.size() - ext.size()) != ext) return false;
    const std::string_view rest = name.substr(1, name.size() - 1 - ext.size());
    const size_t dot = rest.rfind('.');
    if (dot == std::string_view::npos || dot + 1 == rest.size()) return false;
    for (char c : rest.substr(dot + 1))
        if (c < '0' || c > '9') return false;
    const std::string_view head = rest.substr(0, dot);
    if (head.size() <= middle.size() || head.substr(head.size() - middle.size()) != middle) return false;
    const std::string_view stem = head.substr(0, head.size() - middle.size());
    if (!BackupName(stem)) return false;
    archive = stem;
    pid = rest.substr(dot);
    return true;
}

// Whether a writer holds the lock of a temporary archive (a writer that lives keeps it).
bool Locked(const std::string& osPath) {
    int fd = ::open(osPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

}  // namespace

// A temporary archive ".<archive name>.<pid>.tmp" beside the archive, locked while its writer
// works; the database snapshot of the same save is ".<archive name without .zip>.<pid>.db3".
ArchivePart::ArchivePart(const AnsiString& archive) : archive_(archive) {
    folder_ = sys::ExtractFilePath(archive);
    AnsiString pid = AnsiString::Format(".%d", static_cast<int>(getpid()));
    path_ = folder_ + "." + sys::ExtractFileName(archive) + pid + ".tmp";
    AnsiString stem = folder_ + "." + sys::ChangeFileExt(sys::ExtractFileName(archive), AnsiString()) + pid;
    snapshot_ = stem + ".db3";
    copyFolder_ = stem + ".d";
}

ArchivePart::~ArchivePart() {
    if (fd_ >= 0) {
        if (!committed_) ::unlink(sys::ToOsPath(path_).c_str());
        ::close(fd_);
    }
}

void RemoveDeadArchiveParts(const AnsiString& folder, int64_t oldSeconds) {
    std::string os = sys::ToOsPath(folder.IsEmpty() ? AnsiString(".") : folder);
    DIR* d = ::opendir(os.c_str());
    if (!d) return;
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) names.emplace_back(e->d_name);
    ::closedir(d);
    const time_t now = std::time(nullptr);
    auto in = [&](const std::string& n) { return os + (os.back() == '/' ? "" : "/") + n; };
    // Only what a save of this account makes: a file (or a snapshot's copy folder) of its own
    // kind, never a link, another account's file or a file another program named alike.
    auto ours = [&](const std::string& p, bool folder, struct stat& st) {
        return ::lstat(p.c_str(), &st) == 0 && st.st_uid == ::geteuid() && (folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode));
    };
    for (const std::string& n : names) {
        std::string archive, pid;
        struct stat st {};
        if (PartName(n, ".zip", ".tmp", archive, pid)) {
            // No pid is asked about: a stick carried between machines holds other machines' pids.
            if (ours(in(n), false, st) && (!Locked(in(n)) || now - st.st_mtime >= oldSeconds)) ::unlink(in(n).c_str());
            continue;
        }
        const bool snapshot = PartName(n, "", ".db3", archive, pid);
        if (!snapshot && !PartName(n, "", ".d", archive, pid)) continue;
        if (!ours(in(n), !snapshot, st)) continue;
        // a snapshot belongs to the temporary archive of its save, ".<name>.zip.<pid>.tmp"
        if (Locked(in("." + archive + ".zip" + pid + ".tmp")) && now - st.st_mtime < oldSeconds) continue;
        std::error_code ec;
        std::filesystem::remove_all(in(n), ec);
    }
}

bool ArchivePart::create(AnsiString& error) {
    RemoveDeadArchiveParts(folder_);
    std::string os = sys::ToOsPath(path_);
    ::unlink(os.c_str());
    fd_ = ::open(os.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    // The archive holds the databases (password hashes too): the user's, or the sharing group's.
    sys::SetDataFileMode(fd_, sys::ExcludeTrailingPathDelimiter(folder_));
    if (fd_ < 0 || ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        error = SystemError("Az archívum nem hozható létre: "_a + archive_, errno);
        return false;
    }
    return true;
}

bool ArchivePart::commit(AnsiString& error) {
    // The archive's bytes reach the disk before its name, and the name before success is said.
    if (::fsync(fd_) != 0) {
        error = SystemError("Az archívum nem írható: "_a + archive_, errno);
        return false;
    }
    if (!sys::RenameFile(path_, archive_)) {
        error = SystemError("Az archívum nem hozható létre: "_a + archive_, errno);
        return false;
    }
    committed_ = true;
    FsyncFolder(folder_);
    return true;
}

bool ZLib::entryName(const AnsiString& path, AnsiString& name) const {
    name = path;
    if (!baseFolder.IsEmpty()) {
        // only a file below the base folder has a name there
        AnsiString base = sys::IncludeTrailingPathDelimiter(baseFolder);
        if (path.Length() <= base.Length() || path.SubString(1, base.Length()) != base) return false;
        name = path.SubString(base.Length() + 1, path.Length() - base.Length());
    }
    std::string s = name.c_str();
    for (char& c : s) {
        if (c == '\\') c = '/';
    }
    if (s.empty() || s[0] == '/') return false;
    for (size_t from = 0;;) {
        size_t sep = s.find('/', from);
        if (s.compare(from, sep == std::string::npos ? std::string::npos : sep - from, "..") == 0) return false;
        if (sep == std::string::npos) break;
        from = sep + 1;
    }
    name = AnsiString(s.c_str());
    return true;
}

bool ZLib::zip() {
    ArchivePart part(archive);
    return zip(part);
}

bool ZLib::zip(ArchivePart& part) {
    error = AnsiString();
    std::vector<AnsiString> names(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        if (!entryName(files[i], names[i])) {
            error = "A fájl nincs a mentett mappán belül: "_a + files[i];
            return false;
        }
    }
    if (!part.isOpen() && !part.create(error)) return false;
    zipFile z = zipOpen64(sys::ToOsPath(part.path()).c_str(), APPEND_STATUS_CREATE);
    if (!z) {
        error = SystemError("Az archívum nem hozható létre: "_a + archive, errno);
        return false;
    }
    std::vector<char> buf(kPiece);
    bool ok = true;
    for (size_t i = 0; i < files.size(); ++i) {
        const AnsiString& path = files[i];
        const AnsiString& read = i < sources.size() && !sources[i].IsEmpty() ? sources[i] : path;
        if (!AddFile(z, path, read, names[i], buf, error)) {
            ok = false;
            break;
        }
    }
    if (zipClose(z, nullptr) != ZIP_OK && ok) {
        error = "Az archívum nem írható: "_a + archive;
        ok = false;
    }
    return ok && part.commit(error);
}

AnsiString MakeBackupFileName(int mode, int tipus, int kod, int ceg, int installation, bool single, int year,
                              int month, int day) {
    int yy = year - 2000;
    AnsiString s;
    if (!single && mode == 0)
        s.sprintf("%04d-%03d-%02d-%03d-%02d%02d%02d", installation, ceg, tipus, kod, yy, month, day);
    else if (!single && mode == 1)
        s.sprintf("%04d-%02d%02d%02d-%03d-%02d-%03d", installation, yy, month, day, ceg, tipus, kod);
    else if (single && mode == 0)
        s.sprintf("%04d-%03d-%02d%02d%02d", installation, ceg, yy, month, day);
    else if (single && mode == 1)
        s.sprintf("%04d-%02d%02d%02d-%03d", installation, yy, month, day, ceg);
    return s;
}

AnsiString MakeBackupFileName(int mode, int tipus, int kod, int ceg, int installation, bool single) {
    time_t now = std::time(nullptr);
    struct tm lt {};
    localtime_r(&now, &lt);
    return MakeBackupFileName(mode, tipus, kod, ceg, installation, single, lt.tm_year + 1900, lt.tm_mon + 1,
                              lt.tm_mday);
}

namespace {

// One committed state of several databases, read through an engine task of their own for as
// long as it lives (the databases open in it in the order given, d_open's 0 first): on the files
// by holding the write byte of every one of them at once (writers wait; all are taken together or
// none, so a writer holding one of them is never waited for while another is held), on a database
// server in one snapshot of the server for all of them (rdm_snapshot: one transaction of the
// task's one connection), which holds no writer back.
class DatabasesHold {
public:
    ~DatabasesHold() {
        if (!task_) return;
        if (snapshot_) rdm_endsnapshot(task_);
        if (inTrans_) d_trabort(task_);
        if (open_) d_close(task_);
        d_closetask(task_);
    }

    // server: the databases are kept on a database server (the process's store). The engine
    // settings are those of r.
    bool take(const ZipDatabaseRequest& r, const std::vector<AnsiString>& bases, bool server, AnsiString& error) {
        AnsiString named;
        for (const AnsiString& b : bases) named += (named.IsEmpty() ? "" : ", ") + b;
        auto failed = [&](const AnsiString& what, int st, const AnsiString& base) {
            error = "Az adatbázis pillanatképe nem készíthető el ("_a + what + AnsiString::Format(": %d): ", st) + base;
            return false;
        };
        // the first record type of each database; a database without any has no writer to wait for
        std::vector<int> first(bases.size(), 0);
        for (size_t i = 0; i < bases.size(); ++i) {
            try {
                rdm::Schema schema = rdm::LoadSchemaFile(sys::ToOsPath(bases[i] + ".dbd"));
                if (!schema.records.empty()) first[i] = schema.records.front().type();
            } catch (const std::exception&) {
                return failed("séma"_a, 0, bases[i]);
            }
        }
        if (bases.empty()) return true;
        int st = d_opentask(&task_);
        if (st != S_OKAY) return failed("task", st, named);
        if (!r.ctbPath.IsEmpty() && (st = d_ctbpath(r.ctbPath.c_str(), task_)) != S_OKAY) return failed("ctb", st, named);
        if (!r.taskFilePath.IsEmpty() && (st = d_dbtaf(r.taskFilePath.c_str(), task_)) != S_OKAY)
            return failed("taf", st, named);
        d_timeout(r.waitSeconds, task_);
        for (size_t i = 0; i < bases.size(); ++i) {
            st = i == 0 ? d_open(bases[i].c_str(), "s", task_) : d_iopen(bases[i].c_str(), task_);
            if (st != S_OKAY) return failed("open", st, bases[i]);
            open_ = true;
        }
        if (server) {
            if ((st = rdm_snapshot(task_)) != S_OKAY) return failed("snapshot", st, named);
            snapshot_ = true;
            return true;
        }
        std::vector<LOCK_REQUEST> locks;
        std::vector<RDM_LOCKSET> sets;
        locks.reserve(bases.size());
        for (size_t i = 0; i < bases.size(); ++i) {
            if (first[i] == 0) continue;
            locks.push_back(LOCK_REQUEST{first[i], 'w'});
            sets.push_back(RDM_LOCKSET{static_cast<int>(i), 1, &locks.back()});
        }
        if (sets.empty()) return true;
        if ((st = d_trbegin("adatmentes", task_)) != S_OKAY) return failed("trbegin", st, named);
        inTrans_ = true;
        if ((st = rdm_lockdbs(static_cast<int>(sets.size()), sets.data(), task_)) != S_OKAY)
            return failed("lock", st, named);
        return true;
    }

    RDM_TASK task() const { return task_; }

private:
    RDM_TASK task_ = nullptr;
    bool open_ = false;
    bool inTrans_ = false;
    bool snapshot_ = false;
};

// Removes the snapshot file, or the folder of the server database's copy, when the archive is
// done with it.
struct SnapshotRemover {
    AnsiString path;
    ~SnapshotRemover() { remove(); }
    void remove() {
        if (path.IsEmpty()) return;
        std::error_code ec;
        std::filesystem::remove_all(sys::ToOsPath(path), ec);
        path = AnsiString();
    }
};

bool OnServer() {
    rdm::Store s = rdm::CurrentStore();
    return !s.type.empty() && !sys::SameTextIC(s.type, "rdm");
}

// The database `db` held open by `hold` copied into the embedded files of `folder` (made here,
// with the schema file beside it): one committed state of the server's database.
bool CopyHeldDatabase(const DatabasesHold& hold, int db, const AnsiString& engineBase, const AnsiString& folder,
                      const AnsiString& ctbFolder, const ZipDatabaseRequest& r, AnsiString& error) {
    AnsiString copyBase = sys::JoinPath(folder, sys::ExtractFileName(engineBase));
    if (::mkdir(sys::ToOsPath(folder).c_str(), 0700) != 0 || !sys::CopyFile(engineBase + ".dbd", copyBase + ".dbd", true)) {
        error = SystemError("Az adatbázis másolata nem készíthető el: "_a + folder, errno);
        return false;
    }
    rdm::CopyResult copied;
    std::function<void(const std::string&)> progress;
    if (r.progress) progress = [&r](const std::string& part) { r.progress(AnsiString(part)); };
    int st = rdm::CopyOpenDatabase(hold.task(), copyBase.str(), ctbFolder.str(), copied, progress, db);
    if (st != S_OKAY || !copied.ok()) {
        error = "Az adatbázis másolata nem készíthető el ("_a + AnsiString::Format("%d): ", st) + engineBase;
        if (!copied.problems.empty()) error += " (" + sys::FromOsPath(copied.problems.front()) + ")";
        return false;
    }
    return true;
}

// The country table folder the keys of a server database's copy follow: the session's.
AnsiString CopyCtb(const ZipDatabaseRequest& r) { return r.ctbPath.IsEmpty() ? sys::ResolvePath(r.dataRoot) : r.ctbPath; }

}  // namespace

// One database of a save: its archive's files, the temporary it is written into, and the store
// file (a snapshot, or a server database's copy) it is packed from.
struct BackupMoment::Part {
    ZipDatabaseRequest request;
    ZLib z;
    std::unique_ptr<ArchivePart> part;
    AnsiString engineBase;   // the database's path without extension; empty: no store file
    AnsiString snapshot;     // the snapshot file, or the copy's folder
    SnapshotRemover remover;

    // The archive's files and names; false (the reason in error) for a database that is not
    // the installation's to save.
    bool prepare(const ZipDatabaseRequest& r, bool server, AnsiString& error) {
        request = r;
        std::vector<AnsiString> names;
        if (!ModuleFiles(r.module, names)) {
            error = AnsiString::Format("Ismeretlen modul: %d", r.module);
            return false;
        }
        // catalogue paths are written with "\" and in any letter case
        AnsiString folder = sys::IncludeTrailingPathDelimiter(sys::ResolvePath(r.databaseFolder));
        z.baseFolder = sys::ResolvePath(r.dataRoot);
        AnsiString destination = sys::IncludeTrailingPathDelimiter(r.destination);
        z.archive = destination + MakeBackupFileName(r.mode, r.module, r.database, r.company, r.installation) + ".zip";
        part = std::make_unique<ArchivePart>(z.archive);
        // On a database server the store file is a copy of the server's database made in a folder
        // beside the archive; on the files, a snapshot of the store file.
        snapshot = server ? part->copyFolder() : part->snapshotPath();
        for (const AnsiString& n : names) {
            z.files.push_back(folder + n);
            bool store = sys::ExtractFileExt(n) == ".db3";
            if (store) engineBase = folder + sys::ChangeFileExt(n, AnsiString());
            z.sources.push_back(store ? (server ? sys::JoinPath(snapshot, n) : snapshot) : AnsiString());
        }
        // A database of the catalogue outside the data root is not the installation's to save.
        if (!BelowDataRoot(r.dataRoot, folder + names.front())) {
            error = "Az adatbázis nincs az adatmappán belül: "_a + r.databaseFolder;
            return false;
        }
        return true;
    }
};

BackupMoment::BackupMoment() = default;
BackupMoment::~BackupMoment() = default;

bool BackupMoment::take(const std::vector<ZipDatabaseRequest>& requests, AnsiString& error) {
    parts_.clear();
    const bool server = OnServer();
    for (const ZipDatabaseRequest& r : requests) {
        auto p = std::make_unique<Part>();
        if (!p->prepare(r, server, error)) return false;
        parts_.push_back(std::move(p));
    }
    std::vector<Part*> stored;
    std::vector<AnsiString> bases;
    for (auto& p : parts_) {
        if (!p->part->create(error)) return false;
        p->remover.path = p->snapshot;
        if (p->engineBase.IsEmpty()) continue;
        stored.push_back(p.get());
        bases.push_back(p->engineBase);
    }
    if (stored.empty()) return true;
    // The state of every database is read while one hold keeps it for all of them; the hold ends
    // before the packing, which reads the snapshots and copies, not the live databases.
    DatabasesHold hold;
    const ZipDatabaseRequest& first = stored.front()->request;
    if (!hold.take(first, bases, server, error)) return false;
    for (size_t i = 0; i < stored.size(); ++i) {
        Part& p = *stored[i];
        if (server) {
            // the keys of the copy follow the text order the session's keys follow
            if (!CopyHeldDatabase(hold, static_cast<int>(i), p.engineBase, p.snapshot, CopyCtb(p.request), p.request, error))
                return false;
            continue;
        }
        std::string why;
        int st = rdm::SnapshotDatabase(p.engineBase.str(), p.snapshot.str(), p.request.waitSeconds * 1000, why);
        if (st != S_OKAY) {
            error = "Az adatbázis pillanatképe nem készíthető el ("_a + AnsiString::Format("%d): ", st) + p.engineBase +
                    " (" + sys::FromOsPath(why) + ")";
            return false;
        }
    }
    return true;
}

size_t BackupMoment::size() const { return parts_.size(); }

bool BackupMoment::zip(size_t i, ZipDatabaseResult& result) {
    result = ZipDatabaseResult();
    if (i >= parts_.size()) return false;
    Part& p = *parts_[i];
    const bool ok = p.z.zip(*p.part);
    p.remover.remove();
    if (!ok) {
        result.error = p.z.error;
        return false;
    }
    result.archive = p.z.archive;
    result.size = sys::FileSize(p.z.archive);
    return true;
}

bool DatabasesOnServer() { return OnServer(); }

bool BelowDataRoot(const AnsiString& dataRoot, const AnsiString& path) {
    ZLib z;
    z.baseFolder = sys::ResolvePath(dataRoot);
    AnsiString entry;
    return z.entryName(sys::ResolvePath(path), entry);
}

bool StoredOnServer(const AnsiString& databaseFolder, int module) { return ServerDatabaseSize(databaseFolder, module) >= 0; }

int64_t ServerDatabaseSize(const AnsiString& databaseFolder, int module) {
    std::vector<AnsiString> names;
    if (!OnServer() || !ModuleFiles(module, names)) return -1;
    AnsiString folder = sys::IncludeTrailingPathDelimiter(sys::ResolvePath(databaseFolder));
    for (const AnsiString& n : names) {
        if (sys::ExtractFileExt(n) != ".db3") continue;
        if (!sys::FileExists(folder + sys::ChangeFileExt(n, ".dbd"))) return -1;
        RDM_TASK t = nullptr;
        if (d_opentask(&t) != S_OKAY) return -1;
        long long bytes = 0;
        const int st = rdm_storedsize((folder + sys::ChangeFileExt(n, AnsiString())).c_str(), &bytes, t);
        d_closetask(t);
        return st == S_OKAY ? bytes : -1;
    }
    return -1;
}

bool CopyServerDatabase(const ZipDatabaseRequest& r, const AnsiString& folder, AnsiString& copyBase, AnsiString& error) {
    std::vector<AnsiString> names;
    if (!ModuleFiles(r.module, names)) {
        error = AnsiString::Format("Ismeretlen modul: %d", r.module);
        return false;
    }
    AnsiString databaseFolder = sys::IncludeTrailingPathDelimiter(sys::ResolvePath(r.databaseFolder));
    for (const AnsiString& n : names) {
        if (sys::ExtractFileExt(n) != ".db3") continue;
        AnsiString engineBase = databaseFolder + sys::ChangeFileExt(n, AnsiString());
        DatabasesHold hold;
        if (!hold.take(r, {engineBase}, OnServer(), error)) return false;
        if (!CopyHeldDatabase(hold, 0, engineBase, folder, CopyCtb(r), r, error)) return false;
        copyBase = sys::JoinPath(folder, sys::ExtractFileName(engineBase));
        return true;
    }
    error = "Az adatbázisnak nincs adatfájlja: "_a + r.databaseFolder;
    return false;
}

bool ZipDatabase(const ZipDatabaseRequest& r, ZipDatabaseResult& result) {
    result = ZipDatabaseResult();
    BackupMoment moment;
    if (!moment.take({r}, result.error)) return false;
    return moment.zip(0, result);
}
