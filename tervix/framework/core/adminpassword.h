// The administrator's initial password of a new data root, which the core also knows so that it
// can force the change at the first login.
#pragma once
#include "platform/sys/ansistring.h"

// $TERVIX_ADMIN_PASSWORD when set and not empty, else "kalmor". It is stored only as the
// password hash.
AnsiString InitialAdminPassword();
