// The database object and task bases of the list layer: a task of a database group that can be
// made current (DavekTask) and a record object with its display name and the id of the user who
// works with it (DavekObj).
#pragma once
#include <cstdint>

#include "tervix/lists/objcore/objcore.h"

class DavekTask : public StoreTask {
public:
    // Open mode "s" (shared) or "o" (one user).
    explicit DavekTask(const char* openMode = "s") : StoreTask(openMode) {}
    // Makes the task the current one: databases made afterwards belong to it.
    virtual void MakeCurrent() { makeCurrentTask(); }
};

class DavekObj : public StoreObj {
public:
    DavekObj() = default;
    explicit DavekObj(const KeyObj& key) : StoreObj(key) {}
    explicit DavekObj(const SetObj& set) : StoreObj(set) {}

    // The record's display name ("ADATBÁZIS" ...) and the name of its record ("ADATBAZIS_REC").
    virtual const char* GetName() { return ""; }
    virtual const char* RecName() { return ""; }
    // The id of the current user; 0 unless a derived class knows it.
    virtual long GetUserId() { return 0; }

    // The two per-class flags each record class sets in its constructor.
    int16_t flag1 = 0;
    int16_t flag2 = 0;
};
