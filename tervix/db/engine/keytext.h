// Key-text comparisons shared by every key manipulator: the program-wide hook table and the
// collation of the database session in use.
#pragma once

class RDMCmp;

// Compares two key texts in full through the current collation (with its case-folding table
// when ignoreCase is set): negative, 0 or positive. Without a collation, or with one that has no
// country table loaded, CP1250 bytes are compared (letter case folded when ignoreCase is set;
// the engine orders the keys of a task without a country table by the exact bytes).
int KeyTextCompare(const char* a, const char* b, bool ignoreCase);
// 0 when text begins with prefix (CP1250 letter case ignored when ignoreCase is set), else 1;
// 1 also when either text is empty.
int KeyTextStartsWith(const char* prefix, const char* text, bool ignoreCase);

using KeyTextFunction = int (*)(const char*, const char*, bool);
// The hook table: entry 0 the full comparison, entry 1 the starts-with test.
extern const KeyTextFunction KeyCompareHooks[2];

// The collation of the database session in use (set by the login, and by whoever works on a
// session of its own); null when none.
void SetKeyCompareTable(const RDMCmp* cmp);
const RDMCmp* KeyCompareTable();
