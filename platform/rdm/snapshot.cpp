#include "platform/rdm/snapshot.h"

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <thread>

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

}  // namespace

int SnapshotDatabase(const std::string& base, const std::string& target, int waitMillis, std::string& detail) {
    detail.clear();
    if (CurrentStore().type != "rdm") {
        detail = "the databases are kept on a database server";
        return S_NOTIMPLEMENTED;
    }
    const std::string source = OsFile(base + ".db3"), dest = OsFile(target);
    Connection from, to;
    if (sqlite3_open_v2(source.c_str(), &from.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        detail = source + ": " + (from.db ? sqlite3_errmsg(from.db) : "out of memory");
        return S_NOFILE;
    }
    ::unlink(dest.c_str());
    auto fail = [&](int status, const std::string& why) {
        detail = why;
        sqlite3_close(to.db);
        to.db = nullptr;
        ::unlink(dest.c_str());
        ::unlink((dest + "-journal").c_str());
        return status;
    };
    if (sqlite3_open_v2(dest.c_str(), &to.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        return fail(S_WRITE, dest + ": " + (to.db ? sqlite3_errmsg(to.db) : "out of memory"));
    // The source's pages are read from a mapping of the file rather than one read call each.
    sqlite3_exec(from.db, "PRAGMA mmap_size=1073741824;", nullptr, nullptr, nullptr);
    // The copy is new and whole or removed: it needs neither a journal nor waits for the disk.
    sqlite3_exec(to.db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
    sqlite3_backup* b = sqlite3_backup_init(to.db, "main", from.db, "main");
    if (!b) return fail(S_WRITE, dest + ": " + sqlite3_errmsg(to.db));
    // Every page in one step: the source stays read-locked for the whole copy, so the copy is one
    // committed state. A writer that is committing makes the step busy; it is tried again.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMillis);
    int rc;
    for (;;) {
        rc = sqlite3_backup_step(b, -1);
        if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    sqlite3_backup_finish(b);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) return fail(S_UNAVAIL, source + ": " + sqlite3_errstr(rc));
    if (rc != SQLITE_DONE) {
        int code = rc & 0xff;
        bool sourceFault = code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_CANTOPEN ||
                           sqlite3_errcode(from.db) != SQLITE_OK;
        return fail(sourceFault ? S_NOFILE : S_WRITE, (sourceFault ? source : dest) + ": " + sqlite3_errstr(rc));
    }
    if (sqlite3_close(to.db) != SQLITE_OK) return fail(S_WRITE, dest + ": " + sqlite3_errmsg(to.db));
    to.db = nullptr;
    return S_OKAY;
}

}  // namespace rdm
