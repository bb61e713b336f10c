// The progress log of the partner and product export and import jobs, and its writer into a memo
// of the export or import frame.
#pragma once
#include "platform/sys/ansistring.h"

class TMemo;

class ExpImpLog {
public:
    virtual ~ExpImpLog() = default;
    virtual void logLine(const AnsiString& text) = 0;
    virtual void logFailure(const AnsiString& text) = 0;
    virtual void logSuccess(const AnsiString& text) = 0;
    virtual void logSeparator() = 0;
};

// Lines go to the memo (none: nothing happens). A failure or success adds the separator line,
// the job title followed by " hibás" or " sikeres", then the text.
class ExpImpFrameLog : public ExpImpLog {
public:
    ExpImpFrameLog(const AnsiString& title, TMemo* memo);
    void logLine(const AnsiString& text) override;
    void logFailure(const AnsiString& text) override;
    void logSuccess(const AnsiString& text) override;
    void logSeparator() override;

private:
    void add(const AnsiString& line);
    TMemo* memo_;
    AnsiString title_;
    AnsiString failure_;
    AnsiString success_;
    AnsiString empty_;
    AnsiString separator_;
};
