/*
 * Composes each exception's full text once, during construction, so that what() only returns a
 * stored string and has nothing left to build while an error is being handled.
 */
#include "tervix/framework/services/exexception.h"

#include <string>

ExException::ExException(const AnsiString& caption, const AnsiString& message)
    : std::logic_error(""), caption_(caption), message_(message) {
    // Inside this constructor the virtual call reaches the base version, even for a derived
    // object.
    ComposeText();
}

const char* ExException::what() const noexcept { return fullText_.c_str(); }

void ExException::ComposeText() {
    fullText_ = caption_;
    if (!message_.IsEmpty()) fullText_ += "\n" + message_;
}

ExCommunication::ExCommunication(const AnsiString& caption, const AnsiString& message, int code)
    : ExException(caption, message), code_(code) {
    // Composed again because the base constructor ran before code_ was set. Caption "A", message
    // "B" and code 5 give "A\nB\nExCommunication: 5".
    ComposeText();
}

void ExCommunication::ComposeText() {
    ExException::ComposeText();
    fullText_ += "\nExCommunication: " + AnsiString(std::to_string(code_));
}

ExApplication::ExApplication(const AnsiString& caption, const AnsiString& message)
    : ExException(caption, message) {}

ExApplication::ExApplication(const ExApplication& other)
    : ExException(other.caption_, other.message_) {}
