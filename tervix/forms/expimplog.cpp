/*
 * Writes job progress into a memo: every line passes through one private append that checks for
 * the memo, and an outcome becomes a block of three lines.
 */
#include "tervix/forms/expimplog.h"

#include "platform/sys/literal.h"
#include "platform/vcl/stdctrls.h"

ExpImpFrameLog::ExpImpFrameLog(const AnsiString& title, TMemo* memo)
    : memo_(memo), title_(title), failure_(" hibás"_a), success_(" sikeres"), separator_(std::string(60, '-')) {}

// The memo shows its newest line: the lines are appended at its end.
void ExpImpFrameLog::add(const AnsiString& line) {
    if (memo_) memo_->Lines().Add(line);
}

void ExpImpFrameLog::logLine(const AnsiString& text) { add(text); }

void ExpImpFrameLog::logFailure(const AnsiString& text) {
    // Leaves before the title is joined with the outcome, since add would drop all three lines
    // anyway.
    if (!memo_) return;
    add(separator_);
    add(title_ + failure_);
    add(text);
}

void ExpImpFrameLog::logSuccess(const AnsiString& text) {
    if (!memo_) return;
    add(separator_);
    add(title_ + success_);
    add(text);
}

void ExpImpFrameLog::logSeparator() { add(separator_); }
