/*
 * Shows the framework's messages to the user and records disasters in a log file. The main
 * window's sink takes standard headings and descriptions from the bound text source by key, keeps
 * them after the first fetch, and sends every message through one function that opens the box and
 * returns the answer. Bind belongs before the first message, since texts already kept are not
 * fetched again.
 */
#include "tervix/framework/services/msgsink.h"

#include <ctime>
#include <fstream>

#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "tervix/framework/services/corewindows.h"
#include "tervix/framework/services/logfile.h"

namespace {
// A function-local static is initialised on first use, so the factory can be set even while other
// static objects are being constructed. The returned reference lets the setter write the same
// pointer; it is null until then.
CoreWindowFactory*& FactoryPointer() {
    static CoreWindowFactory* factory = nullptr;
    return factory;
}
}  // namespace

CoreWindowFactory* GetCoreWindowFactory() { return FactoryPointer(); }
void SetCoreWindowFactory(CoreWindowFactory* factory) { FactoryPointer() = factory; }

const char* DisasterLogName() { return "disaster.log"; }

// Gives local time in the layout of asctime without its line end, for example "Mon Mar  3 14:05:09
// 2014". The name tables keep the words English whatever the locale, and a one-digit day is padded
// with a blank.
AnsiString AscTimeText() {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    // localtime_r fills the local struct, not the shared one that localtime uses.
    localtime_r(&now, &t);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s %s %2d %02d:%02d:%02d %d", days[t.tm_wday % 7], months[t.tm_mon % 12], t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec, t.tm_year + 1900);
    return buf;
}

void WriteDisasterLog(const char* user, const char* text, const char* text2, const char* text3) {
    // Without a first text nothing is written, even when the other texts are given.
    if (!text) return;
    auto file = OpenLogFile(DisasterLogName());
    // A log that cannot be opened is passed over silently; the caller is not told.
    if (!file) return;
    std::ofstream& out = *file;
    // The three texts are joined without separators, so callers supply their own blanks. "Load ",
    // "failed" and null for user "u1" give the line "Load failed", then "u1 - " with the time. A
    // null or empty user becomes "user".
    out << text;
    if (text2) out << text2;
    if (text3) out << text3;
    const AnsiString when = AscTimeText();
    out << "\n" << (user && *user ? user : "user") << " - " << when.c_str() << "\n";
}

// ---- the main window's sink -------------------------------------------------------------------

void MainFormMsgboxM::Bind(FormTextSource* core, MessageMachine* log, int timedTicks) {
    // Without a core, Text returns the key itself, and a heading first used in that state stays
    // the key even after a later Bind.
    core_ = core;
    log_ = log;
    ticks_ = timedTicks;
}

AnsiString MainFormMsgboxM::Text(const char* key) { return core_ ? core_->GetFormText(key) : AnsiString(key); }

const AnsiString& MainFormMsgboxM::Heading(AnsiString& cache, const char* key) {
    // An empty cache means not fetched yet, so a heading whose text is empty is asked for again at
    // each use.
    if (cache.IsEmpty()) cache = Text(key);
    return cache;
}

const AnsiString& MainFormMsgboxM::Description(AnsiString& cache, bool& done, const char* key) {
    // A description may rightly be empty, so a separate flag, not the text, records that it was
    // fetched.
    if (!done) {
        cache = Text(key);
        done = true;
    }
    return cache;
}

int MainFormMsgboxM::Box(StandardBoxes::Kind kind, const AnsiString& heading, const char* text, const char* details,
                         int buttons, int defaultAnswer) {
    // Marks that a box is open for as long as Show runs. The flag is cleared on both ways out,
    // because an exception from Show is passed on to the caller.
    showing_ = true;
    // The answer when no boxes are bound. Both confirm functions then return false, so nothing is
    // confirmed without the user.
    int answer = kAnswerCancel;
    try {
        if (boxes_)
            answer = boxes_->Show(kind, heading, text ? text : "", details ? details : "", buttons, defaultAnswer, ticks_);
    } catch (...) {
        showing_ = false;
        throw;
    }
    showing_ = false;
    return answer;
}

void MainFormMsgboxM::exceptionMsg(const char* heading, const char* text, const char* details) {
    // A null heading becomes the empty text here, as in the plain boxes further down.
    Box(StandardBoxes::kExceptionbox, heading ? heading : "", text, details);
}
int MainFormMsgboxM::notImplementedMsg(const char* text) {
    return Box(StandardBoxes::kWarningbox, Heading(cache_.notImplemented, "msg_not_implemented"), text, nullptr);
}
void MainFormMsgboxM::accessDeniedMsg(int, const char* details) {
    // The description is the standard text, and only the details come from the caller. The integer
    // argument is not used.
    const AnsiString desc = Description(cache_.accessDeniedDesc, cache_.accessDeniedDone, "msg_access_denied_desc");
    Box(StandardBoxes::kErrorbox, Heading(cache_.accessDenied, "msg_access_denied"), desc.c_str(), details);
}
void MainFormMsgboxM::stdFuncFailedMsg(const char* text, const char* details) {
    Box(StandardBoxes::kErrorbox, Heading(cache_.stdFuncFailed, "msg_stdfunc_failed"), text, details);
}
int MainFormMsgboxM::insufficientInputMsg(const char* text) {
    return Box(StandardBoxes::kErrorbox, Heading(cache_.insufficientInput, "msg_insufficient_input"), text, nullptr);
}
int MainFormMsgboxM::commitFailedMsg(const char* text) {
    return Box(StandardBoxes::kErrorbox, Heading(cache_.commitFailed, "msg_commit_failed"), text, nullptr);
}
bool MainFormMsgboxM::confirmLoseData(const char* details) {
    const AnsiString desc = Description(cache_.loosingDesc, cache_.loosingDone, "msg_loosing_data");
    // Only an explicit OK gives true; any other answer counts as refusal. OK is passed as the
    // default answer, whereas confirmYesNo passes No.
    return Box(StandardBoxes::kOkCancelbox, Heading(cache_.sureLoosing, "msg_sure_loosing_data"), desc.c_str(), details,
               kAnswerOk | kAnswerCancel, kAnswerOk) == kAnswerOk;
}
bool MainFormMsgboxM::confirmYesNo(const char* heading, const char* text) {
    // Only a null heading is replaced by the standard question; an empty one is shown as empty.
    const AnsiString h = heading ? AnsiString(heading) : Heading(cache_.areYouSure, "msg_are_you_sure");
    return Box(StandardBoxes::kYesNobox, h, text, nullptr, kAnswerYes | kAnswerNo, kAnswerNo) == kAnswerYes;
}
int MainFormMsgboxM::insufficientSelectionMsg(const char* text) {
    return Box(StandardBoxes::kErrorbox, Heading(cache_.insufficientSelection, "msg_insufficient_selection"), text,
               nullptr);
}
void MainFormMsgboxM::commitSuccessMsg(const char* text) {
    // Uses the timed kind of box, and its answer is dropped because the message asks nothing.
    Box(StandardBoxes::kMsgboxTimed, Heading(cache_.commitSuccess, "msg_commit_success"), text, nullptr);
}
void MainFormMsgboxM::queryEmptyMsg(const char* text) {
    Box(StandardBoxes::kMsgboxTimed, Heading(cache_.queryEmpty, "msg_query_empty"), text, nullptr);
}
int MainFormMsgboxM::circularFormsMsg(const char* text) {
    return Box(StandardBoxes::kErrorbox, Heading(cache_.circular, "msg_circular_forms"), text, nullptr);
}
int MainFormMsgboxM::notLoadedMsg(const char* text) {
    return Box(StandardBoxes::kErrorbox, Heading(cache_.notLoaded, "msg_not_loaded"), text, nullptr);
}
void MainFormMsgboxM::featureOffMsg(int, const char* switchName, const char* details) {
    // These texts are built in, not fetched by key, so the message reads the same without a bound
    // core. A null switch name leaves the sentence ending after the colon.
    const AnsiString text = "A funkció ki van kapcsolva ebben a változatban: "_a + (switchName ? switchName : "");
    Box(StandardBoxes::kWarningbox, "Nem elérhető funkció"_a, text.c_str(), details);
}
void MainFormMsgboxM::mustSelectMsg(int, const char* details) {
    const AnsiString desc = Description(cache_.mustSelectDesc, cache_.mustSelectDone, "msg_mustselect_desc");
    Box(StandardBoxes::kMsgbox, Heading(cache_.mustSelect, "msg_mustselect"), desc.c_str(), details);
}
int MainFormMsgboxM::infoBox(const char* heading, const char* text, const char* details) {
    // Unlike the messages with a standard heading, this box and the four after it show only what
    // the caller gives; nothing is fetched or cached.
    return Box(StandardBoxes::kMsgbox, heading ? heading : "", text, details);
}
int MainFormMsgboxM::warningBox(const char* heading, const char* text, const char* details) {
    return Box(StandardBoxes::kWarningbox, heading ? heading : "", text, details);
}
int MainFormMsgboxM::errorBox(const char* heading, const char* text, const char* details) {
    return Box(StandardBoxes::kErrorbox, heading ? heading : "", text, details);
}
int MainFormMsgboxM::successBox(const char* heading, const char* text, const char* details) {
    return Box(StandardBoxes::kSuccessbox, heading ? heading : "", text, details);
}
int MainFormMsgboxM::questionBox(const char* heading, const char* text, int buttons, int defaultAnswer,
                                 const char* details) {
    // The caller gets the raw answer and must be ready for kAnswerCancel even if Cancel was not
    // among the buttons, since that is the result when no boxes are bound.
    return Box(StandardBoxes::kQuestionbox, heading ? heading : "", text, details, buttons, defaultAnswer);
}

#include "tervix/framework/services/logging.h"

void LogMessageFrom(MessageMachine* log, char kind, const AnsiString& text, const char* sender) {
    // A null log is accepted and the message is dropped.
    if (!log) return;
    // Only a SenderMessageMachine can take the sender. For any other sink the sender is left out
    // and not added to the text.
    if (auto* s = dynamic_cast<SenderMessageMachine*>(log))
        s->MessageFrom(kind, text, sender);
    else
        log->Message(kind, text);
}
