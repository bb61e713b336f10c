// The previous-version converter: finds company 1's system, partner and invoice databases in the
// session, reads a summary of what the new record types hold, and converts the old records in
// one named transaction under locks, logging to "dbupgrade.log".
#pragma once
#include <cstdio>
#include <vector>

#include "platform/sys/ansistring.h"
#include "tervix/modules/felugyelet/dbupgrade.h"

class DKYSession;
class RDMDb;
class TNevCDS;

// Appends one line per converter run to the log file: the run's entries one after another, the
// line ended when the logger goes; nothing when nothing was written.
class UpgradeLoggerFile : public UpgradeLogger {
public:
    explicit UpgradeLoggerFile(const AnsiString& path);
    ~UpgradeLoggerFile() override;
    UpgradeLoggerFile(const UpgradeLoggerFile&) = delete;
    UpgradeLoggerFile& operator=(const UpgradeLoggerFile&) = delete;
    void write(const char* text) override;
    void write(const AnsiString& text) override;
    void write(int32_t value) override;
    void write(uint32_t value) override;

private:
    std::FILE* file_ = nullptr;
    bool written_ = false;
};

// The 17 summary texts: 0 name, 1 long name, 2 postal code, 3 town, 4 not filled, 5 street, 6
// type, 7 house number, 8 building, 9 staircase, 10 floor, 11 door, 12 country code, 13 country,
// 14 bank name, 15 bank account, 16 tax number.
struct DBv6Summary {
    AnsiString text[17];
};

class TVv6Converter {
public:
    using Messages = std::vector<AnsiString>;

    void setMessages(Messages* messages) { messages_ = messages; }
    // Where "dbupgrade.log" lies (the log folder of the data root).
    void setLogPath(const AnsiString& path) { logPath_ = path; }

    bool Attach(DKYSession& session);
    bool ReadSummary(DKYSession& session, DBv6Summary& summary, TNevCDS* dataset);
    bool Run(DKYSession& session);

    // The last run found no previous-version records at all and changed nothing.
    bool nothingConverted() const { return nothing_; }
    int lastStatus() const { return status_; }

private:
    void message(const AnsiString& text);
    bool Prepare(DKYSession& session);
    void Finish(DKYSession& session, int status);

    Messages* messages_ = nullptr;
    AnsiString logPath_ = "dbupgrade.log";
    RDMDb* system_ = nullptr;
    RDMDb* szamla_ = nullptr;
    RDMDb* partner_ = nullptr;
    bool nothing_ = false;
    int status_ = 0;
    struct Held;
    Held* held_ = nullptr;
};
