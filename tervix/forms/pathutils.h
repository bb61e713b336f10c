// Path and file utilities of the form framework. Paths use "\" as separator (the platform's file
// layer turns it into "/" and resolves letter case); the operations that can fail return 0 on
// success, non-zero on failure, and put a Hungarian text naming the path into `message`.
//  - Removing a folder tree never follows a symbolic link: a link inside is removed as a link, and
//    a link given as the folder itself is refused.
//  - Moving files removes the source folder afterwards only when it is empty, so a folder that
//    still holds files (entries the pattern did not match) stays.
#pragma once
#include "platform/sys/ansistring.h"

int MakeDirTree(AnsiString& path, AnsiString& message);
int RemoveDirTree(const AnsiString& path, AnsiString& message);
// kind 1 copies, 2 moves; the source is a file, a folder ending with "\" or a pattern with "*"/"?".
int CopyMoveFiles(int kind, const AnsiString& source, const AnsiString& target, bool overwrite, bool recursive,
                  AnsiString& message);
int CopyMoveDir(int kind, const AnsiString& sourcePattern, const AnsiString& targetFolder, bool overwrite,
                bool recursive, AnsiString& message);
int CopyMoveFile(int kind, const AnsiString& source, const AnsiString& target, bool overwrite, AnsiString& message);
int CopyFiles(const AnsiString& source, const AnsiString& target, bool overwrite, bool recursive, AnsiString& message);
int EnsureDir(const AnsiString& path, AnsiString& message);
bool IsDirectory(const char* path);
bool IsAbsolutePath(const char* path);
// Empties the buffer and appends the parts up to the first null one, with one "\" between two
// parts. The caller's buffer must hold the result.
char* JoinPath(char* buffer, const char* part, ...);
char* ResolvePath(char* buffer, const char* folder, const char* base, const char* file);
// A copy with every "/" made "\" and one trailing separator removed; the path itself when it has
// neither (the caller frees a returned copy that differs from the argument with delete[]).
const char* NormalizeSeparators(const char* path);
bool MatchesExtension(const char* fileName, const char* pattern);
bool GetExtension(const char* fileName, AnsiString& out);
bool GetFileNamePart(const char* path, AnsiString& out);
char* StripTrailingSeparator(char* path);
// Splits into folder (drive and folder, no trailing separator), name and extension (with its ".").
void SplitPath(const char* path, AnsiString& folder, AnsiString& name, AnsiString& ext);

// Keeps the current folder and sets it back when it goes out of scope.
class CurrentPathGuard {
public:
    CurrentPathGuard();
    ~CurrentPathGuard();
    CurrentPathGuard(const CurrentPathGuard&) = delete;
    CurrentPathGuard& operator=(const CurrentPathGuard&) = delete;

private:
    AnsiString saved_;
};
