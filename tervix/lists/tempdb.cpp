/*
 * Keeps the sort database of the list runs in a folder of its own and removes both afterwards.
 * Setup comes first, since the dictionary is read from the path it stores; PrepareFiles then makes
 * the folder and the dictionary, and OpenDb opens an empty database there. CloseDb aborts the
 * run's transaction instead of committing it, and RemoveFiles deletes the folder.
 */
#include "tervix/lists/tempdb.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "platform/sys/files.h"
#include "tervix/lists/listcore/listcore.h"

namespace {

// A new folder "dbwtempXXXXXX" of mode 0700 inside `parent`; "" when it cannot be made.
AnsiString makePrivateFolder(const AnsiString& parent) {
    if (parent.IsEmpty()) {
        try {
            return sys::MakePrivateTempFolder("dbwtemp");
        } catch (const std::exception&) {
            return AnsiString();
        }
    }
    std::string tmpl = sys::ToOsPath(sys::JoinPath(parent, "dbwtempXXXXXX"));
    // mkdtemp replaces the X's in the string itself, so from here on tmpl holds the real folder
    // name.
    if (!::mkdtemp(tmpl.data())) return AnsiString();
    ::chmod(tmpl.c_str(), 0700);
    AnsiString made;
    return sys::TryFromOsPath(tmpl, made) ? made : AnsiString();
}

}  // namespace

TEMP_TASK::TEMP_TASK() : DavekTask("o") {
    DavekTask::MakeCurrent();
    on_opt(64 | 1);
    off_opt(0x40000 | 256);
    on_opt(128);
    setpages(32, 8);
    set_dberr(&ListROMErrorProc, this);
}

// The database is closed before its files are deleted.
TEMP_TASK::~TEMP_TASK() {
    CloseDb();
    RemoveFiles(true);
}

TEMP_TASK& TEMP_TASK::Instance() {
    static TEMP_TASK task;
    return task;
}

void TEMP_TASK::MakeCurrent() {
    DavekTask::MakeCurrent();
    if (db_) db_->MakeCurrent();
}

int TEMP_TASK::Setup(const char* ctbPath) {
    if (!ctbPath || !*ctbPath) return 0;
    DavekTask::MakeCurrent();
    if (ctbpath(ctbPath) != 0 || lockcomm(3) != 0) return 0;
    ctbPath_ = ctbPath;
    return takeUserId("dbwtemp", "DBWTMP") == 0 ? 1 : 0;
}

int TEMP_TASK::PrepareFiles(const char* folder) {
    // The folder of an earlier call goes first, because its name is overwritten below and nothing
    // could remove it later.
    if (!folder_.IsEmpty()) RemoveFiles(true);
    AnsiString parent = folder && *folder ? AnsiString(folder) : AnsiString();
    folder_ = makePrivateFolder(parent);
    if (folder_.IsEmpty()) return 0;
    AnsiString withSep = sys::IncludeTrailingPathDelimiter(folder_);
    if (dbtaf((withSep + "vista.taf").c_str()) == 0) dblog(withSep.c_str());
    // The files keep the names the engine opens them by: the folder is private, so the fixed
    // names cannot meet another process's.
    basePath_ = withSep + "dbwtemp";
    return WriteDictionary(basePath_.c_str());
}

int TEMP_TASK::WriteDictionary(const char* basePath) {
    if (!basePath || !*basePath) return 0;
    std::string bytes;
    if (!sys::ReadFileBytes(sys::JoinPath(ctbPath_, "cat/dbd/dbwtemp.dbd"), bytes) || bytes.empty()) return 0;
    return sys::AtomicWriteFile(AnsiString(basePath) + ".dbd", bytes) ? 1 : 0;
}

int TEMP_TASK::OpenDb() {
    if (basePath_.IsEmpty()) return 0;
    DavekTask::MakeCurrent();
    if (db_) CloseDb();
    db_ = new TEMP_DB(basePath_.c_str());
    MakeCurrent();
    // On failure db_ stays set; the next OpenDb or CloseDb releases it.
    if (!db_->Open() || db_->initialize() != 0) return 0;
    run_ = std::make_unique<TransAction>(this);
    // A transaction that cannot begin does not fail the call: run_ is emptied, and CloseDb then
    // clears the rows through initialize alone.
    if (run_->Begin("dbwtemp") != 0) run_.reset();
    return 1;
}

int TEMP_TASK::CloseDb() {
    if (!db_) return 0;
    DavekTask::MakeCurrent();
    // The rows are discarded with the run.
    if (run_) run_->Abort();
    run_.reset();
    if (db_->IsOpen()) {
        db_->initialize();
        db_->Close();
    }
    // The shared current pointer is cleared before the delete, and only if it is this database, so
    // it is not left pointing at freed memory.
    if (CurrentListDb(ListDb::Temp) == db_) CurrentListDb(ListDb::Temp) = nullptr;
    delete db_;
    db_ = nullptr;
    return 1;
}

int TEMP_TASK::RemoveFiles(bool) {
    if (!folder_.IsEmpty()) sys::RemoveDirTree(folder_);
    folder_ = AnsiString();
    // With the base path empty, OpenDb returns 0 until PrepareFiles has run again.
    basePath_ = AnsiString();
    return 1;
}
