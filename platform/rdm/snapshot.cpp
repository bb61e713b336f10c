#include "platform/rdm/snapshot.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/rdm/copy.h"
#include "platform/rdm/rdm.h"
#include "platform/sys/ansistring.h"
#include "platform/sys/files.h"

namespace rdm {

namespace {

// A file name SQLite takes as it stands (never as a URI).
std::string OsFile(const std::string& path) {
    std::string os = sys::ToOsPath(sys::ResolvePath(AnsiString(path)));
    if (sys::StartsWithIC(os, "file:")) os = "./" + os;
    return os;
}

struct Connection {
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close(db); }
};

bool Busy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

// Runs `step` until it is not busy or the deadline passes; its last result.
template <class Step>
int UntilNotBusy(std::chrono::steady_clock::time_point deadline, Step step) {
    for (;;) {
        const int rc = step();
        if (!Busy(rc) || std::chrono::steady_clock::now() >= deadline) return rc;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The journal mode of the source ("delete", "wal", ...), lower case; empty when unread.
std::string JournalMode(sqlite3* db) {
    std::string mode;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA main.journal_mode", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        if (const unsigned char* text = sqlite3_column_text(s, 0)) mode = reinterpret_cast<const char*>(text);
    sqlite3_finalize(s);
    for (char& c : mode) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return mode;
}

}  // namespace

int SnapshotDatabase(const std::string& base, const std::string& target, int waitMillis, std::string& detail) {
    detail.clear();
    if (CurrentStore().type != "rdm") {
        detail = "the databases are kept on a database server";
        return S_NOTIMPLEMENTED;
    }
    const std::string source = OsFile(base + ".db3"), dest = OsFile(target);
    Connection from;
    if (sqlite3_open_v2(source.c_str(), &from.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        detail = source + ": " + (from.db ? sqlite3_errmsg(from.db) : "out of memory");
        return S_NOFILE;
    }
    ::unlink(dest.c_str());
    auto fail = [&](int status, const std::string& why) {
        detail = why;
        ::unlink(dest.c_str());
        ::unlink((dest + "-journal").c_str());
        return status;
    };
    auto sourceFailure = [&](int rc) {
        return fail(Busy(rc) ? S_UNAVAIL : S_NOFILE, source + ": " + sqlite3_errstr(rc));
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMillis);

    // A read transaction holds the file's shared lock: no writer can change the file until it
    // ends, so the file's bytes are one committed state. A writer that is committing makes the
    // first read busy; it is tried again until the wait is over.
    std::string mode;
    int rc = UntilNotBusy(deadline, [&] {
        sqlite3_exec(from.db, "ROLLBACK", nullptr, nullptr, nullptr);
        int r = sqlite3_exec(from.db, "BEGIN", nullptr, nullptr, nullptr);
        if (r == SQLITE_OK) r = sqlite3_exec(from.db, "SELECT count(*) FROM main.sqlite_schema", nullptr, nullptr, nullptr);
        if (r == SQLITE_OK) {
            mode = JournalMode(from.db);
            if (mode.empty()) r = sqlite3_errcode(from.db) != SQLITE_OK ? sqlite3_errcode(from.db) : SQLITE_ERROR;
        }
        return r;
    });
    if (rc != SQLITE_OK) return sourceFailure(rc);

    if (mode != "wal") {
        // Rollback journal: the committed state is the file itself, copied in large pieces through
        // SQLite's own handle of it (a second descriptor of the file, once closed, would drop the
        // locks this process holds on it).
        sqlite3_file* file = nullptr;
        sqlite3_int64 size = 0;
        if (sqlite3_file_control(from.db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
            !file->pMethods || file->pMethods->xFileSize(file, &size) != SQLITE_OK)
            return fail(S_NOFILE, source + ": the file's size cannot be read");
        const int out = ::open(dest.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (out < 0) return fail(S_WRITE, dest + ": " + std::strerror(errno));
        // A copy of the database has the database's rights: the user's (or the sharing group's).
        sys::SetDataFileMode(out, sys::ExtractFileDir(sys::FromOsPath(dest)));
        auto writeAll = [out](const char* p, size_t n) {
            while (n > 0) {
                const ssize_t w = ::write(out, p, n);
                if (w < 0 && errno == EINTR) continue;
                if (w == 0) errno = ENOSPC;
                if (w <= 0) return false;
                p += w, n -= static_cast<size_t>(w);
            }
            return true;
        };
        // Pieces that stay in the processor's cache between the read and the write.
        constexpr sqlite3_int64 kPiece = 256 << 10;
        std::vector<char> buffer(static_cast<size_t>(kPiece));
        std::string why;
        int status = S_OKAY;
        for (sqlite3_int64 at = 0; at < size && status == S_OKAY;) {
            const int n = static_cast<int>(std::min(kPiece, size - at));
            if (const int r = file->pMethods->xRead(file, buffer.data(), n, at); r != SQLITE_OK) {
                status = S_NOFILE, why = source + ": " + sqlite3_errstr(r);
                break;
            }
            const bool ok = writeAll(buffer.data(), static_cast<size_t>(n));
            if (!ok) status = S_WRITE, why = dest + ": " + std::strerror(errno);
            at += n;
        }
        if (::close(out) != 0 && status == S_OKAY) status = S_WRITE, why = dest + ": " + std::strerror(errno);
        sqlite3_exec(from.db, "ROLLBACK", nullptr, nullptr, nullptr);
        return status == S_OKAY ? S_OKAY : fail(status, why);
    }

    // Write-ahead log: the committed state lies in the file and the log; SQLite's online backup
    // copies it page by page.
    sqlite3_exec(from.db, "ROLLBACK", nullptr, nullptr, nullptr);
    // The source's pages are read from a mapping of the file rather than one read call each.
    sqlite3_exec(from.db, "PRAGMA mmap_size=1073741824;", nullptr, nullptr, nullptr);
    Connection to;
    auto failTo = [&](int status, const std::string& why) {
        sqlite3_close(to.db);
        to.db = nullptr;
        return fail(status, why);
    };
    if (sqlite3_open_v2(dest.c_str(), &to.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        return failTo(S_WRITE, dest + ": " + (to.db ? sqlite3_errmsg(to.db) : "out of memory"));
    // The copy is new and whole or removed: it needs neither a journal nor waits for the disk.
    sqlite3_exec(to.db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
    sqlite3_backup* b = sqlite3_backup_init(to.db, "main", from.db, "main");
    if (!b) return failTo(S_WRITE, dest + ": " + sqlite3_errmsg(to.db));
    // Every page in one step: the source stays read-locked for the whole copy.
    rc = UntilNotBusy(deadline, [&] { return sqlite3_backup_step(b, -1); });
    sqlite3_backup_finish(b);
    if (Busy(rc)) return failTo(S_UNAVAIL, source + ": " + sqlite3_errstr(rc));
    if (rc != SQLITE_DONE) {
        const int code = rc & 0xff;
        const bool sourceFault = code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_CANTOPEN ||
                                 sqlite3_errcode(from.db) != SQLITE_OK;
        return failTo(sourceFault ? S_NOFILE : S_WRITE, (sourceFault ? source : dest) + ": " + sqlite3_errstr(rc));
    }
    if (sqlite3_close(to.db) != SQLITE_OK) return failTo(S_WRITE, dest + ": " + sqlite3_errmsg(to.db));
    to.db = nullptr;
    return S_OKAY;
}

}  // namespace rdm
