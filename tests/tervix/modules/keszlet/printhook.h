// The print side's message dialogs answered at once in the tests (its window headers do not mix
// with the form headers, so the hook lives in a unit of its own).
#pragma once
#include <string>
#include <vector>

namespace keszlettest {

// every modal dialog of the print side returns 1 and counts in *shown; nullptr resets
void AnswerPrintDialogs(int* shown);
// every modal dialog of the print side returns `answer` (1 the first button, 2 "Vissza"), its
// template name and texts kept in *shown; nullptr resets
void CapturePrintDialogs(std::vector<std::string>* shown, int answer = 1);

}  // namespace keszlettest
