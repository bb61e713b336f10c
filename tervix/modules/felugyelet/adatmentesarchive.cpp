#include "tervix/modules/felugyelet/adatmentesarchive.h"

#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

#include <unistd.h>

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
    EntryTime(path, info);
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

AnsiString ZLib::entryName(const AnsiString& path) const {
    AnsiString name = path;
    if (!baseFolder.IsEmpty()) {
        AnsiString base = sys::IncludeTrailingPathDelimiter(baseFolder);
        if (path.Length() > base.Length()) name = path.SubString(base.Length() + 1, path.Length() - base.Length());
    }
    std::string s = name.c_str();
    for (char& c : s) {
        if (c == '\\') c = '/';
    }
    return AnsiString(s.c_str());
}

bool ZLib::zip() {
    error = AnsiString();
    AnsiString folder = sys::ExtractFilePath(archive);
    AnsiString temp = folder + "." + sys::ExtractFileName(archive) + AnsiString::Format(".%d.tmp", static_cast<int>(getpid()));
    sys::DeleteFile(temp);
    zipFile z = zipOpen64(sys::ToOsPath(temp).c_str(), APPEND_STATUS_CREATE);
    if (!z) {
        error = "Az archívum nem hozható létre: "_a + archive + " ("_a + AnsiString(std::strerror(errno)) + ")";
        return false;
    }
    std::vector<char> buf(kPiece);
    bool ok = true;
    for (size_t i = 0; i < files.size(); ++i) {
        const AnsiString& path = files[i];
        const AnsiString& read = i < sources.size() && !sources[i].IsEmpty() ? sources[i] : path;
        if (!AddFile(z, path, read, entryName(path), buf, error)) {
            ok = false;
            break;
        }
    }
    if (zipClose(z, nullptr) != ZIP_OK && ok) {
        error = "Az archívum nem írható: "_a + archive;
        ok = false;
    }
    if (ok && !sys::RenameFile(temp, archive)) {
        error = "Az archívum nem hozható létre: "_a + archive + " ("_a + AnsiString(std::strerror(errno)) + ")";
        ok = false;
    }
    if (!ok) sys::DeleteFile(temp);
    return ok;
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

// Holds a database's write byte through an engine task of its own for as long as it lives.
class DatabaseHold {
public:
    ~DatabaseHold() {
        if (!task_) return;
        if (inTrans_) d_trabort(task_);
        if (open_) d_close(task_);
        d_closetask(task_);
    }

    bool take(const ZipDatabaseRequest& r, const AnsiString& base, AnsiString& error) {
        auto failed = [&](const AnsiString& what, int st) {
            error = "Az adatbázis pillanatképe nem készíthető el ("_a + what + AnsiString::Format(": %d): ", st) + base;
            return false;
        };
        int first = 10000;
        try {
            rdm::Schema schema = rdm::LoadSchemaFile(sys::ToOsPath(base + ".dbd"));
            // a database without record types has no writer to wait for: its snapshot is whole
            if (schema.records.empty()) return true;
            first = schema.records.front().type();
        } catch (const std::exception&) {
            return failed("séma"_a, 0);
        }
        int st = d_opentask(&task_);
        if (st != S_OKAY) return failed("task", st);
        if (!r.ctbPath.IsEmpty() && (st = d_ctbpath(r.ctbPath.c_str(), task_)) != S_OKAY) return failed("ctb", st);
        if (!r.taskFilePath.IsEmpty() && (st = d_dbtaf(r.taskFilePath.c_str(), task_)) != S_OKAY)
            return failed("taf", st);
        d_timeout(r.waitSeconds, task_);
        if ((st = d_open(base.c_str(), "s", task_)) != S_OKAY) return failed("open", st);
        open_ = true;
        if ((st = d_trbegin("adatmentes", task_)) != S_OKAY) return failed("trbegin", st);
        inTrans_ = true;
        LOCK_REQUEST lock{};
        lock.item = first;
        lock.type = 'w';
        if ((st = d_lock(1, &lock, task_, 0)) != S_OKAY) return failed("lock", st);
        return true;
    }

private:
    RDM_TASK task_ = nullptr;
    bool open_ = false;
    bool inTrans_ = false;
};

// Removes the snapshot file when the archive is done with it.
struct SnapshotRemover {
    AnsiString path;
    ~SnapshotRemover() { sys::DeleteFile(path); }
};

}  // namespace

bool ZipDatabase(const ZipDatabaseRequest& r, ZipDatabaseResult& result) {
    result = ZipDatabaseResult();
    std::vector<AnsiString> names;
    if (!ModuleFiles(r.module, names)) {
        result.error = AnsiString::Format("Ismeretlen modul: %d", r.module);
        return false;
    }
    ZLib z;
    // catalogue paths are written with "\" and in any letter case
    AnsiString folder = sys::IncludeTrailingPathDelimiter(sys::ResolvePath(r.databaseFolder));
    AnsiString engineBase;
    z.baseFolder = sys::ResolvePath(r.dataRoot);
    AnsiString destination = sys::IncludeTrailingPathDelimiter(r.destination);
    AnsiString name = MakeBackupFileName(r.mode, r.module, r.database, r.company, r.installation);
    z.archive = destination + name + ".zip";
    AnsiString snapshot = destination + "." + name + AnsiString::Format(".%d.db3", static_cast<int>(getpid()));
    for (const AnsiString& n : names) {
        z.files.push_back(folder + n);
        bool store = sys::ExtractFileExt(n) == ".db3";
        if (store) engineBase = folder + sys::ChangeFileExt(n, AnsiString());
        z.sources.push_back(store ? snapshot : AnsiString());
    }
    SnapshotRemover remover{snapshot};
    if (!engineBase.IsEmpty()) {
        DatabaseHold hold;
        if (!hold.take(r, engineBase, result.error)) return false;
        std::string why;
        int st = rdm::SnapshotDatabase(engineBase.str(), snapshot.str(), r.waitSeconds * 1000, why);
        if (st != S_OKAY) {
            result.error = "Az adatbázis pillanatképe nem készíthető el ("_a + AnsiString::Format("%d): ", st) +
                           engineBase + " (" + sys::FromOsPath(why) + ")";
            return false;
        }
    }
    if (!z.zip()) {
        result.error = z.error;
        return false;
    }
    result.archive = z.archive;
    result.size = sys::FileSize(z.archive);
    return true;
}
