// The outside programs an invoice print run hands its job to: started from the program folder
// when they are there, with an argument list (never through a shell), each start logged.
#pragma once
#include <string>
#include <vector>

// Starts folder/program with the arguments and does not wait for it. False when the program is
// not there or cannot be started. The start (or why it did not happen) is logged in the
// folder's "dbwprint.log".
bool StartOutsideProgram(const char* folder, const char* program, const std::vector<std::string>& args);
