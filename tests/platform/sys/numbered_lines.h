// A long program output whose every line differs: "line 0000\n" .. "line 0499\n" (5 000 bytes),
// and the shell command that prints it, for tests of captured output (a piece lost or repeated
// shows).
#pragma once
#include <cstdio>
#include <string>

namespace systest {

inline constexpr const char* kNumberedLinesCommand =
    "i=0; while [ $i -lt 500 ]; do printf 'line %04d\\n' $i; i=$((i+1)); done";

inline std::string NumberedLines() {
    std::string text;
    for (int i = 0; i < 500; ++i) {
        char line[16];
        std::snprintf(line, sizeof line, "line %04d\n", i);
        text += line;
    }
    return text;
}

}  // namespace systest
