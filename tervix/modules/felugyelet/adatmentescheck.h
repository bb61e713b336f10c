// The database check of the data backup window: the engine's check tool run on one database,
// and the report lines the window logs from its output.
#pragma once
#include <vector>

#include "platform/sys/ansistring.h"

// The check tool "qzdbchk" installed beside the program.
AnsiString DbCheckProgram();

// Runs "<program> -a <database path>" (an argument list, no shell, sys::RunCaptured) with an
// environment holding only CTBPATH=<ctb folder> (the folder of the country table the keys follow:
// the session's, by default the data root); its standard output and error go into output in the
// order written. True exactly when the tool exits with 0. When it cannot be started, output is
// the system's reason and the result is false.
bool RunDbCheck(const AnsiString& program, const AnsiString& databasePath, const AnsiString& ctbFolder,
                AnsiString& output);

// The error lines of a check's output: every line longer than three characters whose third
// character is "*", at most eleven of them, then "és még további hibák is..." when more follow.
std::vector<AnsiString> DbCheckFindings(const AnsiString& output);
