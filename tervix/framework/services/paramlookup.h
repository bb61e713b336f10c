// Option values looked up with the key's letter case ignored, the way the presence tests of
// EasyParam compare keys, so that a key found present always gives its value.
#pragma once
#include "platform/sys/ansistring.h"

class EasyParam;

// The value of the first option whose key equals `key` ignoring letter case; null when none.
const char* GetValueIC(const EasyParam& params, const char* key);
