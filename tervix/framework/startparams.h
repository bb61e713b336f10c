// What the program entry gathers before the core starts: the program path, the command-line
// text and the main configuration file.
#pragma once
#include "platform/sys/ansistring.h"

class EasyParam;

struct ConfigLocation {
    AnsiString path;     // the file to open (a missing file opens as an empty store)
    bool exists = false;
};

// The main configuration file `fileName`:
// - with "cfgdir" on the command line (exact letter case): an existing folder gets the file
//   name appended, an absolute value that is no folder is the file itself, a relative value is
//   taken below the program folder (folder, then the file name);
// - otherwise the first that exists of "cfg/<fileName>" and "<fileName>" (relative to the
//   current folder) and "<userConfigFolder>/<fileName>";
// - when none exists, "<userConfigFolder>/<fileName>" (or the bare name without a user folder),
//   so that a store written later lands in the user's configuration folder.
ConfigLocation FindConfigFile(const EasyParam& params, const AnsiString& programDir, const AnsiString& fileName,
                              const AnsiString& userConfigFolder);

// The full path of the program file (the running executable, else `argv0` made absolute).
AnsiString ProgramPath(const char* argv0);

// Fills `params` from the program's arguments as the system split them: item 0 is the program
// path, then each argument, converted from UTF-8 to CP1250, as one item (blanks and quotes
// inside an argument stay part of it).
void ParseCommandLine(EasyParam& params, const AnsiString& programPath, int argc, const char* const* argv);

// The same items as one command-line text for the core: each item in double quotes (inner
// quotes doubled), so that `EasyParam::ParseText` gives back exactly the items of
// `ParseCommandLine`, blanks and quotes inside a value included.
AnsiString CommandLineText(const AnsiString& programPath, int argc, const char* const* argv);

// True for an argument that passes a password: an option whose key is "pwd" in any letter case
// ("-pwd=...", "/PWD=...").
bool IsPasswordArgument(const char* argument);

// Overwrites the value of every password argument in the argument memory with "x" characters,
// so that the password no longer shows in the process's argument list (/proc/<pid>/cmdline, ps)
// that every local user can read. The key ("-pwd=") stays.
void WipePasswordArguments(int argc, char** argv);

// What the program entry does with its arguments: ParseCommandLine into `params`, the
// CommandLineText for the core, then WipePasswordArguments, so that the password lives on only
// in the program's own memory. Returns the command-line text.
AnsiString TakeCommandLine(EasyParam& params, const AnsiString& programPath, int argc, char** argv);

// The text that shows the item at `index` to the user: an option whose key is "pwd" (any letter
// case) shows its key only, as "-pwd=***", so that no part of a password is printed.
AnsiString ShownParameter(const EasyParam& params, int index);
