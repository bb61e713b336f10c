// The backup archives of the data backup window: the zip writer, the archive names, and the
// archive of one module database made from a consistent state of its files.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/sys/ansistring.h"

// Packs a list of files into one zip archive (deflate, the zlib default level). Entry names are
// the paths relative to the base folder with "/" between the parts; each entry carries its
// file's last-write time in local time as a DOS date and time. The archive is written under a
// temporary name in the destination folder and renamed when every file went in whole: a failed
// run removes the temporary file and leaves an earlier archive of the same name as it was.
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
    // The entry name of a path under the base folder.
    AnsiString entryName(const AnsiString& path) const;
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
    int waitSeconds = 5;       // how long to wait for a writer of the database to finish
};

struct ZipDatabaseResult {
    AnsiString archive;
    int64_t size = -1;
    AnsiString error;
};

// Archives one module database. A snapshot of its store file is taken while this process holds
// the database's write byte through the engine (rdm::SnapshotDatabase, beside the archive), so
// the archive holds one committed state; the byte is given back before the packing, which reads
// the snapshot and not the live file. When the database cannot be held (a writer keeps it past
// the wait, or it cannot be opened) or no snapshot can be had, nothing is written and the result
// is false with the reason. The snapshot is removed in every case.
bool ZipDatabase(const ZipDatabaseRequest& request, ZipDatabaseResult& result);
