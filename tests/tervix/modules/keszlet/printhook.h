// The print side's message dialogs answered at once in the tests (its window headers do not mix
// with the form headers, so the hook lives in a unit of its own).
#pragma once

namespace keszlettest {

// every modal dialog of the print side returns 1 and counts in *shown; nullptr resets
void AnswerPrintDialogs(int* shown);

}  // namespace keszlettest
