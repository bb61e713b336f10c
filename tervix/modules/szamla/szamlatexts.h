// The invoice module's built-in key-to-text table "szamlamsg": the captions of its functions,
// menus and the texts of its messages, behind the module text file "szamla.txr".
#pragma once
#include "tervix/forms/central/tervixtexts.h"

// The table in its order, ended by a pair without a key.
extern const ModuleTextPair kSzamlaMsg[];
// The text of the first row whose key equals `key` exactly; null when the key is absent or its
// text is null. CP1250.
const char* LookupSzamlaText(const char* key);
