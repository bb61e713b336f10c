// The central module's built-in texts: the captions of its menu, navigator and pages by key.
#pragma once

// One pair of a module's built-in key-to-text table; the table ends with a pair without a key.
struct ModuleTextPair {
    const char* key;
    const char* text;
};
// The text of the first pair whose key equals `key` exactly, or null when the key is missing or
// its text is empty.
const char* LookupModuleText(const ModuleTextPair* table, const char* key);

// The text of the key (exact, case-sensitive), or null when the key is not in the table or its
// text is empty. CP1250.
const char* LookupTervixText(const char* key);
