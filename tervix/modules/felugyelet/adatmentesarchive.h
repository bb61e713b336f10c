// The backup archives of the data backup window: the zip writer, the archive names, and the
// archive of one module database made from a consistent state of its files.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/sys/ansistring.h"

// The temporary file an archive is written into, ".<archive name>.<pid>.tmp" beside it, locked
// (flock) by its writer for as long as it is open; the database snapshot of the same save is
// ".<archive name without extension>.<pid>.db3". commit() fsyncs it, renames it over the archive
// and fsyncs the folder; an uncommitted one is removed when it goes.
class ArchivePart {
public:
    explicit ArchivePart(const AnsiString& archive);
    ~ArchivePart();
    ArchivePart(const ArchivePart&) = delete;
    ArchivePart& operator=(const ArchivePart&) = delete;

    // Removes what dead writers left in the folder first (RemoveDeadArchiveParts).
    bool create(AnsiString& error);
    bool commit(AnsiString& error);
    bool isOpen() const { return fd_ >= 0; }
    const AnsiString& path() const { return path_; }
    const AnsiString& snapshotPath() const { return snapshot_; }
    // The folder of a server database's copy: ".<archive name without extension>.<pid>.d".
    const AnsiString& copyFolder() const { return copyFolder_; }

private:
    AnsiString archive_, folder_, path_, snapshot_, copyFolder_;
    int fd_ = -1;
    bool committed_ = false;
};

// Removes the temporaries of saves that ended without removing them (a killed process): a
// temporary archive whose lock nobody holds, or that was not written for oldSeconds, and a
// snapshot or copy folder whose temporary archive is so. A process id in the name is never
// trusted: the folder may be a stick carried between machines. Only the temporaries of the
// program's own archive names (MakeBackupFileName) of this account are touched, each of the kind
// a save makes (a file, a copy folder; never a link): other files of the folder the user chose
// stay, whatever their names.
void RemoveDeadArchiveParts(const AnsiString& folder, int64_t oldSeconds = 24 * 3600);

// Packs a list of files into one zip archive (deflate, the zlib default level). Entry names are
// the paths relative to the base folder with "/" between the parts; a file not below the base
// folder (or a name with a ".." part) fails the archive before anything is written. Each entry
// carries its file's last-write time in local time as a DOS date and time. The archive is
// written into an ArchivePart and put in place when every file went in whole: a failed run
// removes the temporary file and leaves an earlier archive of the same name as it was.
class ZLib {
public:
    std::vector<AnsiString> files;   // full paths, packed in this order
    // When not empty, the file actually read for files[i] (a copy of it); the entry keeps the
    // name and time of files[i].
    std::vector<AnsiString> sources;
    AnsiString archive;              // the zip file to make
    AnsiString baseFolder;           // entry names relative to it; empty: the whole path
    AnsiString error;                // after a failure: what failed (a file or the archive)

    bool zip();
    // The same into a temporary the caller made (or that zip creates when it is not open).
    bool zip(ArchivePart& part);
    // The entry name of a path under the base folder; false for a path outside it.
    bool entryName(const AnsiString& path, AnsiString& name) const;
};

// The archive's name without folder and extension from today's date: naming mode 0 or 1, one
// archive per database or a single archive (then the module and database number are not in the
// name); any other mode gives an empty name.
AnsiString MakeBackupFileName(int mode, int tipus, int kod, int ceg, int installation, bool single = false);
// The same for a given date (year with century).
AnsiString MakeBackupFileName(int mode, int tipus, int kod, int ceg, int installation, bool single, int year,
                              int month, int day);

// What the archive of one database needs besides its place: the engine settings of the
// program's session, so that the database is opened with the same text order and task folder.
struct ZipDatabaseRequest {
    AnsiString dataRoot;       // entry names are relative to it
    AnsiString databaseFolder; // the folder of the module's files
    AnsiString destination;    // the folder the archive goes into
    int module = 0;
    int database = 0;
    int company = 0;
    int mode = 0;
    int installation = 0;
    AnsiString ctbPath;        // the session's country table folder (empty: none)
    AnsiString taskFilePath;   // the session's task file (empty: the engine's default)
    int waitSeconds = 5;       // how long to wait for a writer of the database to finish (the files)
    // While a database kept on a database server is read, the name of each of its record types
    // and sets before it is read (none: nothing is told).
    std::function<void(const AnsiString&)> progress;
};

struct ZipDatabaseResult {
    AnsiString archive;
    int64_t size = -1;
    AnsiString error;
};

// The archives of one save (the backup window's saving of the marked databases): every database
// of the requests from one committed state of them all, so that a change that touched two of them
// (a printed invoice and its stock posting) is in both archives or in neither. take() reads that
// state into store files beside the archives, each as ZipDatabase below reads one database: on
// the files the snapshots of their store files, all taken while one engine task holds the write
// byte of every one of the databases at once (taken together or not at all; writers wait while
// the snapshots are taken, and no longer); on a database server their copies, all read in one
// snapshot of the server (one transaction of one task for all of them; nobody waits). Then zip(i)
// packs the archive of the i-th request, which the later changes of the databases do not reach.
// The engine settings (country table, task file, wait) are those of the first request. A failure
// of take writes no archive; the snapshots of databases not packed are removed when the moment
// goes.
class BackupMoment {
public:
    BackupMoment();
    ~BackupMoment();
    BackupMoment(const BackupMoment&) = delete;
    BackupMoment& operator=(const BackupMoment&) = delete;

    // False with the reason in error when a database cannot be saved (unknown module, outside the
    // data root), an archive's temporary cannot be made, or the state cannot be had (a writer keeps
    // a database past the wait, a database does not open).
    bool take(const std::vector<ZipDatabaseRequest>& requests, AnsiString& error);
    size_t size() const;
    // The archive of the i-th request, from the state take read; its snapshot is removed.
    bool zip(size_t i, ZipDatabaseResult& result);

private:
    struct Part;
    std::vector<std::unique_ptr<Part>> parts_;
};

// Archives one module database (a BackupMoment of it alone). A snapshot of its store file is taken while this process holds
// the database's write byte through the engine (rdm::SnapshotDatabase, beside the archive), so
// the archive holds one committed state; the byte is given back before the packing, which reads
// the snapshot and not the live file. A database folder outside the data root is refused. When the database cannot be held (a writer keeps it past
// the wait, or it cannot be opened) or no snapshot can be had, nothing is written and the result
// is false with the reason. The snapshot is removed in every case.
// When the databases are kept on a database server (the process's store), the database is read
// through the engine in one snapshot of the server (rdm_snapshot: one committed state, the one of
// the read's start, while other workstations go on writing and committing, none of them waiting)
// and copied into embedded files beside the archive (rdm::CopyOpenDatabase), which the archive holds
// under the same names as on the files: unzipped, it is a database of the files, and
// `rdmcopy --to pgsql` puts it back on a server.
bool ZipDatabase(const ZipDatabaseRequest& request, ZipDatabaseResult& result);

// Whether the process keeps its databases on a database server (the engine's store).
bool DatabasesOnServer();
// Whether the server holds the module database of a folder (its schema file lies there); false
// on the files.
bool StoredOnServer(const AnsiString& databaseFolder, int module);
// The bytes the server keeps of that database (its tables and indexes there); -1 when it holds
// none, or on the files.
int64_t ServerDatabaseSize(const AnsiString& databaseFolder, int module);
// The database of a request (module, folder, engine settings) read on the server as a save
// reads it and copied into embedded files in `folder` (made here; it must not exist): the
// copy's base path (without extension) goes into copyBase. What the check tool checks on a
// server installation.
bool CopyServerDatabase(const ZipDatabaseRequest& request, const AnsiString& folder, AnsiString& copyBase,
                        AnsiString& error);
// Whether a path lies below the data root (no ".." part on the way).
bool BelowDataRoot(const AnsiString& dataRoot, const AnsiString& path);
