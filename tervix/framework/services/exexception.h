// The framework's own exceptions: a caption and a message composed into one full text.
// Thrown by value, caught by reference to ExException at the framework's boundaries, which show
// the caption and the message.
#pragma once
#include <stdexcept>
#include <vector>

#include "platform/sys/ansistring.h"

class ExException : public std::logic_error {
public:
    // A null caption or message is stored as the empty text.
    ExException(const AnsiString& caption, const AnsiString& message);
    ~ExException() override = default;

    // The full text.
    const char* what() const noexcept override;
    // Full text = caption, then "\n" and the message when the message is not empty.
    virtual void ComposeText();

    const AnsiString& FullText() const { return fullText_; }
    const AnsiString& Caption() const { return caption_; }
    const AnsiString& Message() const { return message_; }

protected:
    AnsiString caption_;
    AnsiString message_;
    AnsiString fullText_;
};

// A failure of a communication partner; the full text carries the code.
class ExCommunication : public ExException {
public:
    ExCommunication(const AnsiString& caption, const AnsiString& message, int code);
    // The base text followed by "\nExCommunication: " and the code in decimal.
    void ComposeText() override;
    int Code() const { return code_; }

private:
    int code_;
};

// An application-level failure (the application server cannot be reached, a module cannot be
// loaded). It carries a list of detail texts; a copy starts with an empty list.
class ExApplication : public ExException {
public:
    ExApplication(const AnsiString& caption, const AnsiString& message);
    ExApplication(const ExApplication& other);
    ExApplication& operator=(const ExApplication&) = delete;

    void AddDetail(const AnsiString& text) { details_.push_back(text); }
    const std::vector<AnsiString>& Details() const { return details_; }

private:
    std::vector<AnsiString> details_;
};
