/*
 * Builds log lines in the buffer of the topmost group and writes them from there. Begin, Stream
 * and Text go straight to that root, while Flush climbs parent by parent. Groups under one root
 * share its buffer, so one line must be flushed before another begins, and a parent must not
 * change in between.
 */
#include "tervix/framework/services/logging.h"

#include <iostream>

#include "platform/sys/codepage.h"

DiagGroup::DiagGroup(bool enabled, int level, const AnsiString& name)
    : enabled_(enabled ? 1 : 0),
      level_(static_cast<uint8_t>(level)),
      buffer_(std::make_unique<strstream_holder>()),
      name_(name) {}

DiagGroup::~DiagGroup() = default;

std::ostream& DiagGroup::Stream() { return buffer_->stream; }
AnsiString DiagGroup::Text() const { return AnsiString(buffer_->stream.str()); }

LogGroup::LogGroup(bool enabled, int threshold, const AnsiString& name)
    : name_(name),
      enabled_(enabled ? 1 : 0),
      threshold_(static_cast<uint8_t>(threshold)),
      buffer_(std::make_unique<strstream_holder>()) {}

LogGroup::~LogGroup() = default;

LogGroup& LogGroup::Root() {
    LogGroup* g = this;
    while (g->parent_) g = g->parent_;
    return *g;
}

bool LogGroup::SetParent(LogGroup* parent) {
    // The walk starts at the new parent itself, so a group offered as its own parent is refused
    // too. Null skips the loop and clears the parent. Root and Flush rely on the chain having an
    // end.
    for (const LogGroup* g = parent; g; g = g->parent_)
        if (g == this) return false;
    parent_ = parent;
    return true;
}

void LogGroup::Begin() {
    auto& s = Root().buffer_->stream;
    s.str(std::string());
    // str() replaces only the text; clear() resets error flags, which would otherwise block later
    // writes.
    s.clear();
}

std::ostream& LogGroup::Stream() { return Root().buffer_->stream; }

AnsiString LogGroup::Text() { return AnsiString(Root().buffer_->stream.str()); }

void LogGroup::Flush() {
    // Tested again at each step up, so a disabled ancestor stops the line. The ancestors'
    // thresholds are not consulted.
    if (!enabled_) return;
    if (parent_) {
        parent_->Flush();
        return;
    }
    if (target_) {
        *target_ << buffer_->stream.str() << '\n';  // a log file keeps the CP1250 bytes
        target_->flush();
    } else {
        std::cout << sys::ToUtf8(buffer_->stream.str()) << '\n' << std::flush;  // the terminal reads UTF-8
    }
}

void DefaultMessageMachine::Message(char, const AnsiString& text) { MessageText(text); }
void DefaultMessageMachine::MessageText(const AnsiString& text) { std::cout << sys::ToUtf8(text.view()) << std::flush; }

LogGroup& FrameworkLogChannel() {
    static LogGroup group(true, 1, "Framekit");
    return group;
}

LogGroup& GetModKitLog() {
    static LogGroup group(true, 1, "ModKit");
    return group;
}

DiagGroup& GetDefaultDiagGroup() {
    static DiagGroup group(true, 0, "Def");
    return group;
}

MessageMachine& GetDefaultMessageMachine() {
    static DefaultMessageMachine machine;
    return machine;
}
