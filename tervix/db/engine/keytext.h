// Key-text comparisons shared by every key manipulator. Each takes the collation of the task
// whose keys are compared (its session's country table); null, or a collation without a loaded
// table, compares CP1250 bytes, as the engine orders the keys of a task without a country table.
#pragma once

class RDMCmp;

// Compares two key texts in full: negative, 0 or positive. ignoreCase selects the collation's
// case-insensitive table (without a table: CP1250 letter case folded).
int KeyTextCompare(const RDMCmp* cmp, const char* a, const char* b, bool ignoreCase);
// 0 when text begins with prefix by the collation (letter case ignored when ignoreCase is set),
// else 1; 1 also when either text is empty.
int KeyTextStartsWith(const RDMCmp* cmp, const char* prefix, const char* text, bool ignoreCase);
// The order the engine keeps the keys in: the collation's exact table, texts of equal weight by
// their bytes. Letter case is never ignored here: the engine's keys are not ordered that way.
int KeyTextOrder(const RDMCmp* cmp, const char* a, const char* b);

using KeyTextFunction = int (*)(const RDMCmp*, const char*, const char*, bool);
// The hook table: entry 0 the full comparison, entry 1 the starts-with test.
extern const KeyTextFunction KeyCompareHooks[2];
