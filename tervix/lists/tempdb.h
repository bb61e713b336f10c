// The temporary sort database of the list runs: one task for the process (TEMP_TASK, one user),
// its database (TEMP_DB) of sort rows (TEMPLIST) in a private folder of the process, so two
// programs running lists at once never touch each other's files.
#pragma once
#include <memory>

#include "tervix/lists/listdb.h"

using TEMP_DB = ListModulDb<ListDb::Temp>;

// The walk bounds of the sort rows: every text a list writes lies between them.
inline constexpr char kTempListLow[] = "";
inline constexpr char kTempListHigh[] = "~~~~~~~~~~~~~~~~";

class TEMP_TASK : public DavekTask {
public:
    TEMP_TASK();
    ~TEMP_TASK() override;
    TEMP_TASK(const TEMP_TASK&) = delete;
    TEMP_TASK& operator=(const TEMP_TASK&) = delete;

    // The one task of the process.
    static TEMP_TASK& Instance();

    void MakeCurrent() override;

    // The ctb path (the system data folder, which also holds the shipped dictionaries) and a
    // user id ("dbwtemp", else "DBWTMP<0-99>"): 1 when all are accepted.
    int Setup(const char* ctbPath);
    // A private folder of this process inside the given folder (or the system's temporary
    // folder), the task's transaction and log folders there, and the dictionary: 1 on success.
    int PrepareFiles(const char* folder);
    // An empty database, current: 1 on success. Its rows are written in one transaction that
    // lasts until CloseDb: they live for one run only, so nothing is synced to disk row by row.
    int OpenDb();
    // Empties and closes the database: 1 when there was one.
    int CloseDb();
    // Removes the private folder with every file of the database in it. Always 1.
    int RemoveFiles(bool second);
    // Writes the shipped dictionary as the base path followed by ".dbd": 1 when it is complete.
    int WriteDictionary(const char* basePath);

    const AnsiString& BasePath() const { return basePath_; }
    const AnsiString& Folder() const { return folder_; }
    TEMP_DB* Db() const { return db_; }

private:
    TEMP_DB* db_ = nullptr;
    std::unique_ptr<TransAction> run_;
    AnsiString basePath_;
    AnsiString folder_;
    AnsiString ctbPath_;
};
