// The message-box sink: one operation per kind of framework message. The main window's sink
// (MainFormMsgboxM) turns each into a standard box; tests answer through their own sink.
#pragma once
#include "platform/sys/ansistring.h"

// Answers and buttons of the boxes.
enum BoxAnswer { kAnswerOk = 1, kAnswerCancel = 2, kAnswerYes = 4, kAnswerNo = 8 };

class MessageboxMachine {
public:
    virtual ~MessageboxMachine() = default;
    virtual void exceptionMsg(const char* heading, const char* text, const char* details) = 0;
    virtual void emptyMsg() = 0;
    virtual int notImplementedMsg(const char* text) = 0;
    virtual void accessDeniedMsg(int unused, const char* details) = 0;
    virtual void stdFuncFailedMsg(const char* text, const char* details) = 0;
    virtual int insufficientInputMsg(const char* text) = 0;
    virtual int commitFailedMsg(const char* text) = 0;
    virtual bool confirmLoseData(const char* details) = 0;
    virtual bool confirmYesNo(const char* heading, const char* text) = 0;
    virtual int insufficientSelectionMsg(const char* text) = 0;
    virtual void commitSuccessMsg(const char* text) = 0;
    virtual void queryEmptyMsg(const char* text) = 0;
    virtual int circularFormsMsg(const char* text) = 0;
    virtual int notLoadedMsg(const char* text) = 0;
    virtual void featureOffMsg(int kind, const char* switchName, const char* details) = 0;
    virtual void mustSelectMsg(int unused, const char* details) = 0;
    virtual int infoBox(const char* heading, const char* text, const char* details) = 0;
    virtual int warningBox(const char* heading, const char* text, const char* details) = 0;
    virtual int errorBox(const char* heading, const char* text, const char* details) = 0;
    virtual int successBox(const char* heading, const char* text, const char* details) = 0;
    virtual int questionBox(const char* heading, const char* text, int buttons, int defaultAnswer,
                            const char* details) = 0;
    virtual bool isShowing() = 0;
};

// Appends an entry to the emergency log "disaster.log" of the current folder: the texts joined
// (null second and third texts skipped), a line end, then the user name, " - " and the local
// time as "Www Mmm dd hh:mm:ss yyyy". A null text writes nothing; an empty user name is written
// as "user". A file that cannot be opened loses the entry.
void WriteDisasterLog(const char* user, const char* text, const char* text2 = nullptr, const char* text3 = nullptr);
// The file name of the emergency log (relative to the current folder).
const char* DisasterLogName();
// "Www Mmm dd hh:mm:ss yyyy" of the local time (24 characters).
AnsiString AscTimeText();

// The texts of the message keys, as the core gives them (the form text file, else the key).
class FormTextSource {
public:
    virtual ~FormTextSource() = default;
    virtual AnsiString GetFormText(const AnsiString& key) = 0;
};

// The standard boxes of the component package: kinds of box with heading, text and details.
class StandardBoxes {
public:
    enum Kind { kMsgbox, kWarningbox, kErrorbox, kSuccessbox, kExceptionbox, kOkCancelbox, kYesNobox, kMsgboxTimed, kQuestionbox };
    virtual ~StandardBoxes() = default;
    // Shows one box modally; its answer (BoxAnswer). `buttons` and `defaultAnswer` serve the
    // question box; `ticks` the timed box.
    virtual int Show(Kind kind, const AnsiString& heading, const AnsiString& text, const AnsiString& details,
                     int buttons, int defaultAnswer, int ticks) = 0;
};

class MessageMachine;

// The main window's sink: each framework message becomes one standard box, with heading and
// description texts looked up by key.
class MainFormMsgboxM : public MessageboxMachine {
public:
    MainFormMsgboxM(void* owner, StandardBoxes* boxes) : owner_(owner), boxes_(boxes) {}
    void Bind(FormTextSource* core, MessageMachine* log, int timedTicks);

    void exceptionMsg(const char* heading, const char* text, const char* details) override;
    void emptyMsg() override {}
    int notImplementedMsg(const char* text) override;
    void accessDeniedMsg(int unused, const char* details) override;
    void stdFuncFailedMsg(const char* text, const char* details) override;
    int insufficientInputMsg(const char* text) override;
    int commitFailedMsg(const char* text) override;
    bool confirmLoseData(const char* details) override;
    bool confirmYesNo(const char* heading, const char* text) override;
    int insufficientSelectionMsg(const char* text) override;
    void commitSuccessMsg(const char* text) override;
    void queryEmptyMsg(const char* text) override;
    int circularFormsMsg(const char* text) override;
    int notLoadedMsg(const char* text) override;
    void featureOffMsg(int kind, const char* switchName, const char* details) override;
    void mustSelectMsg(int unused, const char* details) override;
    int infoBox(const char* heading, const char* text, const char* details) override;
    int warningBox(const char* heading, const char* text, const char* details) override;
    int errorBox(const char* heading, const char* text, const char* details) override;
    int successBox(const char* heading, const char* text, const char* details) override;
    int questionBox(const char* heading, const char* text, int buttons, int defaultAnswer, const char* details) override;
    bool isShowing() override { return showing_; }

    void* Owner() const { return owner_; }
    MessageMachine* Log() const { return log_; }
    int TimedTicks() const { return ticks_; }

private:
    int Box(StandardBoxes::Kind kind, const AnsiString& heading, const char* text, const char* details,
            int buttons = kAnswerOk, int defaultAnswer = kAnswerOk);
    // The heading text of a key, looked up again while it is empty.
    const AnsiString& Heading(AnsiString& cache, const char* key);
    // A description text, looked up once.
    const AnsiString& Description(AnsiString& cache, bool& done, const char* key);
    AnsiString Text(const char* key);

    void* owner_;
    StandardBoxes* boxes_;
    MessageMachine* log_ = nullptr;
    FormTextSource* core_ = nullptr;
    int ticks_ = 100;
    bool showing_ = false;
    struct Cache {
        AnsiString notImplemented, accessDenied, accessDeniedDesc, stdFuncFailed, insufficientInput, commitFailed,
            sureLoosing, loosingDesc, areYouSure, insufficientSelection, commitSuccess, queryEmpty, circular,
            notLoaded, mustSelect, mustSelectDesc;
        bool accessDeniedDone = false, loosingDone = false, mustSelectDone = false;
    } cache_;
};

// A message log that also records the sender of each message.
class SenderMessageMachine {
public:
    virtual ~SenderMessageMachine() = default;
    virtual void MessageFrom(char kind, const AnsiString& text, const char* sender) = 0;
};

// Logs a message with its sender when the log records senders, else without.
void LogMessageFrom(MessageMachine* log, char kind, const AnsiString& text, const char* sender);
