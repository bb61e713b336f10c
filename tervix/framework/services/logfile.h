// Log files of the framework: created readable by everyone and writable by their owner only
// (mode 0644 whatever the process's umask allows more), opened for appending or from empty.
#pragma once
#include <fstream>
#include <memory>

#include "platform/sys/ansistring.h"

class LogGroup;

// The open stream, or null when the file cannot be made or opened.
std::unique_ptr<std::ofstream> OpenLogFile(const AnsiString& path, bool append);
// Writes one line to the group when it accepts the level.
void WriteLogLine(LogGroup& group, int level, const AnsiString& text);
