// Running another program and capturing what it writes.
#pragma once
#include <string>
#include <vector>

namespace sys {

// Starts argv[0] (a path; no search along PATH) with the arguments argv[1..] as they stand (an
// argument list: no shell reads them) and environment (entries "NAME=value") as its whole
// environment. Its standard input is the null device; its standard output and standard error go
// into one pipe, read in pieces until the program closes it, and what arrives is appended to
// *output in the order written (when output is given). Waits for the program's end and returns
// its exit code. When it cannot be started, or ends by a signal, the result is -1 and *output
// holds the system's text for the reason. Names and texts are the system's bytes (UTF-8).
int RunCaptured(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                std::string* output);

}  // namespace sys
