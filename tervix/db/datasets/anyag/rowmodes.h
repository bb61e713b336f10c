// The row modes of the routines that fill derived fields of a dataset: modes 0 and 2 work on
// every row from the first to the end, putting each into edit and posting it; modes 1 and 3
// work on the current row once, which the caller has already put into edit, and post nothing.
#pragma once
#include <functional>

#include "platform/vcl/db.h"

inline bool ModeWalksAllRows(int mode) { return mode == 0 || mode == 2; }

// The step over the rows of the mode. Walking every row leaves the dataset at its end.
void ForRowsOfMode(TDataSet* dataSet, int mode, const std::function<void()>& step);

// The bits of a flag byte or word as booleans, and back.
inline bool BitSet(int value, int bit) { return ((value >> bit) & 1) != 0; }
inline int BitOf(const TField* field, int bit) { return field && field->AsBoolean() ? 1 << bit : 0; }
