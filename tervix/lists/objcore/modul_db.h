// The two database bases of the list layer in optbase: the record object that answers the
// object layer's request for the user's id from the company parameters (BiltoObj), and the
// module database whose open waits while another workstation holds the database (MODUL_DB).
#pragma once
#include <functional>

#include "tervix/lists/objcore/dbcore.h"

class BiltoObj : public DavekObj {
public:
    BiltoObj() = default;
    explicit BiltoObj(const SetObj& set) : DavekObj(set) {}
    explicit BiltoObj(const KeyObj& key) : DavekObj(key) {}
    // Numeric company parameter 5, read at each call.
    long GetUserId() override;
};

class MODUL_DB : public StoreDb {
public:
    MODUL_DB(const char* name, StoreDb** current) : StoreDb(name, current) {}
    explicit MODUL_DB(StoreDb** current) : StoreDb(current) {}
    // Each module database class stores itself in the pointer of its kind.
    void MakeCurrent() override = 0;
    // Opens with the busy retry: while the database answers busy (5 or -925), attempts go on,
    // about 50 ms apart, until T whole seconds (company parameter 15) have passed since the
    // first; a database still closed then gets one last attempt. The task's lock time-out is
    // set to T afterwards. 1 when open, else 0 with the reason in the status.
    int Open() override;

protected:
    // One attempt: StoreDb's open.
    virtual int OpenAttempt() { return StoreDb::Open(); }
};

// The clock and pause of the busy retry: the time in milliseconds, and a pause of so many
// milliseconds. Tests put their own in; null functions restore the real ones.
void SetModulDbClock(std::function<long long()> nowMs, std::function<void(int)> pauseMs);
// Pause between two attempts at a busy database.
inline constexpr int kBusyRetryPauseMs = 50;

// An error procedure that ignores every database error.
void null_error_handler(ROMErrInfo& info);
