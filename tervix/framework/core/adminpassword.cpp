#include "tervix/framework/core/adminpassword.h"

#include <cstdlib>

#include "platform/sys/codepage.h"

AnsiString InitialAdminPassword() {
    const char* value = std::getenv("TERVIX_ADMIN_PASSWORD");
    return value && *value ? AnsiString(sys::FromUtf8(value)) : AnsiString("kalmor");
}
