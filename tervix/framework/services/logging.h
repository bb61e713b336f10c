// Log groups, diagnostic groups and message sinks.
//
// A log group builds one line at a time in a text buffer and writes it, with a line end, to its
// target stream as CP1250 bytes, or to standard output as UTF-8 when it has none. A group with
// a parent hands its lines to the parent, so only the root's buffer and target are used.
// Writing one line:
//   if (g.IsEnabled(1)) { g.Enter(); g.Begin(); g.Stream() << ...; g.Flush(); g.Leave(); }
#pragma once
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <sstream>

#include "platform/sys/ansistring.h"

class DiagGroup {
public:
    // The abstract holder of a group's text buffer.
    class stream_holder {
    public:
        virtual ~stream_holder() = default;
    };

    DiagGroup(bool enabled, int level, const AnsiString& name);
    virtual ~DiagGroup();

    bool Enabled() const { return enabled_ != 0; }
    int Level() const { return level_; }
    const AnsiString& Name() const { return name_; }
    std::ostream& Stream();
    AnsiString Text() const;

private:
    uint8_t enabled_;
    uint8_t level_;
    std::unique_ptr<class strstream_holder> buffer_;
    AnsiString name_;
};

// Holds the output string stream of a group.
class strstream_holder : public DiagGroup::stream_holder {
public:
    std::ostringstream stream;
};

class LogGroup {
public:
    LogGroup(bool enabled, int threshold, const AnsiString& name);
    virtual ~LogGroup();
    LogGroup(const LogGroup&) = delete;
    LogGroup& operator=(const LogGroup&) = delete;

    // True when the group is enabled and the level reaches its threshold.
    bool IsEnabled(int level) const { return enabled_ != 0 && level >= threshold_; }
    // Hooks around one log line (the place of a lock); they do nothing.
    void Enter() {}
    void Leave() {}
    // Empties the root's buffer.
    void Begin();
    // The root's string stream, to which the parts of the line are written.
    std::ostream& Stream();
    // A disabled group writes nothing; a group with a parent flushes the parent; the root writes
    // its whole buffer and a line end to its target. The buffer stays until the next Begin.
    virtual void Flush();

    void SetTarget(std::ostream* target) { target_ = target; }
    // Sets the parent (null clears it). A parent that is this group or has it among its own
    // parents would make a cycle: it is refused, the parent stays as it was and the result is
    // false.
    bool SetParent(LogGroup* parent);
    // Clears target and parent.
    void Detach() { target_ = nullptr; parent_ = nullptr; }

    const AnsiString& Name() const { return name_; }
    std::ostream* Target() const { return target_; }
    LogGroup* Parent() const { return parent_; }
    int Threshold() const { return threshold_; }
    // The text of the root's buffer.
    AnsiString Text();

private:
    LogGroup& Root();

    AnsiString name_;
    std::ostream* target_ = nullptr;  // not owned
    LogGroup* parent_ = nullptr;      // not owned
    uint8_t enabled_;
    uint8_t threshold_;
    std::unique_ptr<strstream_holder> buffer_;
};

// The framework's interface for messages shown to the user.
class MessageMachine {
public:
    virtual ~MessageMachine() = default;
    virtual void Message(char kind, const AnsiString& text) = 0;
    virtual void MessageText(const AnsiString& text) = 0;
};

// Writes the texts to standard output (as UTF-8, for the terminal), without a line end.
class DefaultMessageMachine : public MessageMachine {
public:
    void Message(char kind, const AnsiString& text) override;
    void MessageText(const AnsiString& text) override;
};

// The program-wide groups and sink, created on first use.
LogGroup& FrameworkLogChannel();      // "Framekit": the core's log
LogGroup& GetModKitLog();             // "ModKit": application server and module manager
DiagGroup& GetDefaultDiagGroup();     // "Def"
MessageMachine& GetDefaultMessageMachine();
