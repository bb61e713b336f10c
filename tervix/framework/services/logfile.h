// Log files of the framework, opened for appending as sys::OpenAppendLog opens them: never
// through a link, only a regular file; 0644 (readable by everyone, written by its owner), or
// 0660 in a folder shared with a group so that every member of it writes the same log.
#pragma once
#include <cstdint>
#include <fstream>
#include <memory>

#include "platform/sys/ansistring.h"

class LogGroup;

// The open stream, or null when the file cannot be made or opened. With `bound` > 0 a log grown
// beyond that many bytes is put aside as "<name>.1" and begun anew.
std::unique_ptr<std::ofstream> OpenLogFile(const AnsiString& path, int64_t bound = 0);
// Writes one line to the group when it accepts the level.
void WriteLogLine(LogGroup& group, int level, const AnsiString& text);
