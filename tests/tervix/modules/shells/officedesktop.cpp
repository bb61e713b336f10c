// The whole test program runs on the office desktop of 1280 x 1024: its application object is
// made by whichever test comes first, and a screen looked at after another test would otherwise
// meet the platform's small default screen and report its windows cut off.
#include "tests/tervix/modules/e2ehelpers.h"

namespace {
const bool officeDesktopFromTheStart = UseOfficeDesktopFromTheStart();
}  // namespace
