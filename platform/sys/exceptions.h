// The class library's exception classes that the program raises and catches.
// Message holds CP1250 text; what() gives the same bytes.
#pragma once
#include <exception>

#include "platform/sys/ansistring.h"

class Exception : public std::exception {
public:
    explicit Exception(const AnsiString& msg) : Message(msg) {}
    ~Exception() override = default;
    const char* what() const noexcept override { return Message.c_str(); }
    AnsiString Message;
};

#define TERVIX_EXCEPTION(Name, Base)                                  \
    class Name : public Base {                                        \
    public:                                                           \
        explicit Name(const AnsiString& msg) : Base(msg) {}           \
    }

TERVIX_EXCEPTION(EConvertError, Exception);
TERVIX_EXCEPTION(EAbort, Exception);
TERVIX_EXCEPTION(EInOutError, Exception);
TERVIX_EXCEPTION(EStreamError, Exception);
TERVIX_EXCEPTION(EFCreateError, EStreamError);
TERVIX_EXCEPTION(EFOpenError, EStreamError);
TERVIX_EXCEPTION(EListError, Exception);
TERVIX_EXCEPTION(EStringListError, Exception);
TERVIX_EXCEPTION(EIniFileException, Exception);
TERVIX_EXCEPTION(EOutOfMemory, Exception);
TERVIX_EXCEPTION(ERangeError, Exception);
TERVIX_EXCEPTION(EInvalidOperation, Exception);
TERVIX_EXCEPTION(EInvalidPointer, Exception);
TERVIX_EXCEPTION(EAccessViolation, Exception);
TERVIX_EXCEPTION(EZeroDivide, Exception);
TERVIX_EXCEPTION(EVariantError, Exception);
TERVIX_EXCEPTION(EExternalException, Exception);

// Raises EAbort, the silent exception that ends an operation without a message.
[[noreturn]] void Abort();
