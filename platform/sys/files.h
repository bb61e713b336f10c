// Files, folders and paths.
//
// The program writes paths the Windows way ("\" separators, any letter case). Every function here
// first turns the path into a native one (NativePath) and then resolves it against what exists on
// disk (ResolvePath), so "ADAT\Cikk.DB" finds "adat/cikk.db". Names that do not exist yet stay as
// written, so new files and folders are created with the names the program gives them.
//
// Paths are CP1250 inside the program, like all its text; the system's names are UTF-8. Every
// system call here is given the UTF-8 form of its path (ToOsPath), and every name that comes from
// the system (folder listings, the current folder, environment variables, the executable's path)
// is turned back into CP1250 (TryFromOsPath). A system name that CP1250 cannot hold ("ñ", "ß",
// Cyrillic or CJK letters, malformed UTF-8) is never approximated, as "?" in its place would name
// another file:
//   - ListDir, ListFiles and the case-insensitive resolution pass such entries over (as if they
//     were not there); RemoveDirTree still removes them with their folder;
//   - GetCurrentDir returns an empty string (errno EILSEQ) and ExpandFileName then leaves a
//     relative path relative;
//   - TempFolder ignores such a $TMPDIR;
//   - ConfigFolder, DataRoot and ProgramDataFolder throw EInOutError with a message naming the
//     variable, rather than using another folder.
//
// The class library's free functions (FileExists, ExtractFileName, ...) are declared at global
// scope after namespace sys; they forward to the functions of sys.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/ansistring.h"

namespace sys {

// ---- names at the operating system -----------------------------------------------------------
// The UTF-8 form of a CP1250 path, for a system or library call (ASCII passes unchanged).
std::string ToOsPath(const AnsiString& path);
// The CP1250 form of a name from the system; false (and `out` empty) when the name is not
// well-formed UTF-8 or holds a character CP1250 lacks.
bool TryFromOsPath(std::string_view osPath, AnsiString& out);
// As TryFromOsPath; a name that cannot be represented gives an empty string.
AnsiString FromOsPath(std::string_view osPath);

// ---- path text --------------------------------------------------------------------------

// "\" becomes "/"; a drive prefix ("C:") is dropped and what follows it kept as it stands, so
// "C:\tervix\adat" gives "/tervix/adat" and "C:adat" gives "adat". Runs of separators collapse
// to one ("a//b" -> "a/b"). Nothing else changes; the path is not made absolute.
AnsiString NativePath(const AnsiString& path);

// NativePath, then: when the path does not exist exactly, each component is looked up in its
// folder with CP1250 case-insensitive comparison (sys::SameTextIC) and replaced by the name found
// on disk; when a folder holds several names differing only in case, an exact match wins, else
// the first in byte order. The first component that does not exist and every one after it stay
// as written. "." and ".." are kept. An empty path stays empty.
AnsiString ResolvePath(const AnsiString& path);

// The parts of a path; both "\" and "/" count as separators, a drive "C:" as a folder part.
AnsiString ExtractFilePath(const AnsiString& path);   // up to and with the last separator
AnsiString ExtractFileDir(const AnsiString& path);    // as ExtractFilePath without the trailing
                                                      // separator (except a root "/" or "C:\")
AnsiString ExtractFileName(const AnsiString& path);   // after the last separator
AnsiString ExtractFileExt(const AnsiString& path);    // from the last "." of the name, with it; ""
AnsiString ChangeFileExt(const AnsiString& path, const AnsiString& ext);  // ext with its "."
// These keep the path's own separator style: a path holding "\" gets "\", else "/".
AnsiString IncludeTrailingPathDelimiter(const AnsiString& path);
AnsiString ExcludeTrailingPathDelimiter(const AnsiString& path);
inline AnsiString IncludeTrailingBackslash(const AnsiString& path) { return IncludeTrailingPathDelimiter(path); }
inline AnsiString ExcludeTrailingBackslash(const AnsiString& path) { return ExcludeTrailingPathDelimiter(path); }
// A native absolute path: relative paths are taken from the current folder; "." and ".."
// components are folded. Existing components are resolved as by ResolvePath.
AnsiString ExpandFileName(const AnsiString& path);
// Joins two parts with one "/" between them (none added when either side has one already).
AnsiString JoinPath(const AnsiString& folder, const AnsiString& name);

// ---- existence and folder operations -----------------------------------------------------
bool FileExists(const AnsiString& path);        // a regular file (or a link to one)
bool DirectoryExists(const AnsiString& path);
bool PathExists(const AnsiString& path);        // a file or a folder
bool CreateDir(const AnsiString& path);         // one level; false when it exists or fails
bool ForceDirectories(const AnsiString& path);  // with its parents; true when it exists after
bool RemoveDir(const AnsiString& path);         // an empty folder
bool RemoveDirTree(const AnsiString& path);     // a folder with everything below it
bool DeleteFile(const AnsiString& path);
// Renames a file or folder; an existing target file is replaced (rename(2)); false on failure.
bool RenameFile(const AnsiString& from, const AnsiString& to);
// Copies a file's bytes (and its permission bits). With overwrite false an existing target is
// left alone and the call returns false. The copy is written to a temporary name beside the
// target and renamed into place, so a failed copy never leaves a half-written target.
bool CopyFile(const AnsiString& from, const AnsiString& to, bool overwrite);
// The size in bytes; -1 when the file does not exist.
int64_t FileSize(const AnsiString& path);
// The modification time as Unix seconds; -1 when the file does not exist.
int64_t FileAge(const AnsiString& path);
// The permission bits (07777) of a file or folder, links followed; -1 when it does not exist.
int FileMode(const AnsiString& path);
// A Unix time as a TDateTime value (days since 1899-12-30, local time).
double FileDateToDateTime(int64_t unixSeconds);

AnsiString GetCurrentDir();
bool SetCurrentDir(const AnsiString& path);

// ---- listing ---------------------------------------------------------------------------------
struct DirEntry {
    AnsiString Name;      // the name on disk, without the folder
    bool IsDir = false;
    int64_t Size = 0;     // bytes (0 for folders)
    int64_t Time = 0;     // modification time, Unix seconds
};
// Entries of a folder other than "." and "..", sorted by name (bytes). `pattern` filters the
// names with "*" (any run) and "?" (any one byte), compared case-insensitively by CP1250 letters;
// "*" and "*.*" match every name ("*.*" also names without a "."). An empty pattern means "*".
std::vector<DirEntry> ListDir(const AnsiString& folder, const AnsiString& pattern = AnsiString());
// The names of the regular files of a folder matching the pattern, sorted.
std::vector<AnsiString> ListFiles(const AnsiString& folder, const AnsiString& pattern = "*");
// The wildcard match ListDir uses.
bool MatchesMask(const AnsiString& name, const AnsiString& pattern);

// ---- temporary files ---------------------------------------------------------------------
// $TMPDIR when it names an existing folder, else "/tmp"; without a trailing "/".
AnsiString TempFolder();
// Creates an empty file with a unique name "<prefix>XXXXXX" in TempFolder() (mode 0600) and
// returns its path; throws EFCreateError when it cannot.
AnsiString MakeTempFile(const AnsiString& prefix);
// Creates a private folder "<prefix>XXXXXX" in TempFolder() (mkdtemp, mode 0700) and returns its
// path; throws EFCreateError when it cannot.
AnsiString MakePrivateTempFolder(const AnsiString& prefix);

// ---- whole-file reading and atomic writing --------------------------------------------------
// Reads a whole file into `bytes`; false (and `bytes` empty) when it cannot be read.
bool ReadFileBytes(const AnsiString& path, std::string& bytes);
// Writes `bytes` to a temporary file in the target's folder, flushes and fsyncs it, renames it
// over the target and fsyncs the folder. On any failure the old file is untouched, the
// temporary file is removed and the call returns false (errno tells why). A new file gets mode
// 0666 less the umask; an existing file keeps its permission bits. A symbolic link at the target
// is replaced by the new file and what it names stays untouched, unless `link` asks to follow it.
// The target's folder must exist.
// The temporary file is ".<name>.<pid>.<random>.tmp" beside the target, locked by its writer
// while open. Each atomic write first removes the temporary files of its target whose writer is
// gone (a killed process: the pid no longer runs and the lock is free), so kills leave nothing
// behind for good.
enum class LinkAtTarget;
bool AtomicWriteFile(const AnsiString& path, std::string_view bytes);
bool AtomicWriteFile(const AnsiString& path, std::string_view bytes, LinkAtTarget link);

// A writer that streams bytes to a temporary file and puts it in place with the same guarantees:
//   sys::AtomicFile f(path);  f.Write(...);  f.Commit();
// Until Commit the target is unchanged; destroying an uncommitted writer removes the temporary.
// The temporary file is created exclusively without following a link (O_EXCL, O_NOFOLLOW), so a
// link planted at its name is never followed. A link at the target is replaced by default
// (LinkAtTarget::kReplace): the writers put files into folders the user chose or shares, where a
// link planted at the target's name must not redirect the write. Only a caller that means to
// write through a link of its own asks for LinkAtTarget::kFollow.
// The constructor creates the temporary file and throws EFCreateError when it cannot; Write and
// Commit throw EFCreateError ("Cannot create file <path>. <reason>") on failure, in which case
// the old target stays as it was.
// What a writer does when the target's name is a symbolic link.
enum class LinkAtTarget {
    kFollow,   // the file the link names is replaced and the link stays
    kReplace,  // the link itself is replaced by the new file; what it names is never touched
};

class AtomicFile {
public:
    explicit AtomicFile(const AnsiString& path, LinkAtTarget link = LinkAtTarget::kReplace);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void Write(std::string_view bytes);
    void Write(const AnsiString& text) { Write(text.view()); }
    void Write(const std::string& bytes) { Write(std::string_view(bytes)); }
    void Write(const char* text) { Write(std::string_view(text ? text : "")); }
    void Commit();
    void Discard();  // drops the temporary; the target stays as it was
    const AnsiString& Path() const { return target_; }  // the resolved target (a followed link's file)
    // What the target holds now, for a writer that appends: the bytes of a regular file of its
    // own; empty for a missing target and for a link the writer replaces (what a link names is
    // never read into the new file). False when an existing file cannot be read.
    bool ReadOld(std::string& bytes) const;
    const AnsiString& TempPath() const { return temp_; }

private:
    friend bool CopyFile(const AnsiString& from, const AnsiString& to, bool overwrite);
    AnsiString target_;
    AnsiString temp_;
    std::string osTarget_;  // the system forms of both
    std::string osTemp_;
    int fd_ = -1;
    bool done_ = false;
    bool follow_ = false;
};

// ---- the rights of the program's data ----------------------------------------------------------
// The data root, its databases (which hold the users' password hashes) and the backup archives
// are the user's alone: a folder the program makes for them is 0700 and a file 0600, whatever the
// umask. A folder the installation shares with a group on purpose (e.g. 2770 of a group of the
// program's users) is the exception: what the program makes inside it is the group's too
// (folders 2770 of that group, files 0660). Others never get any right.
//
// Whether a folder is shared with its group on purpose: the group may write into it, others may
// not, and it is setgid or of a group other than the user's own (effective) group. A folder any
// user may write (1777) or one made group-writable by the umask (0775 of the user's own group)
// is not shared.
bool SharedWithGroup(const AnsiString& folder);
// The permission bits of a new data file in `folder`: 0600, or 0660 in a shared folder.
int DataFileMode(const AnsiString& folder);
// The permission bits of a new data folder made in `parent`: 0700, or 02770 in a shared folder.
int DataFolderMode(const AnsiString& parent);
// ForceDirectories for data: each folder made here gets DataFolderMode of the one above it;
// folders that exist keep their rights. True when the folder exists after.
bool ForceDataDirectories(const AnsiString& path);
// Sets `mode` on an open file descriptor of a new data file (its creation mode was cut by the
// umask); the file of `folder` gets DataFileMode(folder).
void SetDataFileMode(int fd, const AnsiString& folder);

// Opens a log file for appending without following a link (O_NOFOLLOW): only a regular file
// that has one name is written; a link or anything else is refused (-1, errno ELOOP or EPERM).
// A new log gets 0644, or the data files' 0660 in a folder shared with a group; a log of this
// user's is given that mode again, one of another user's keeps its own. With `bound` > 0 a log
// grown beyond `bound` bytes is renamed to "<name>.1" (replacing an older one) and begun anew.
// The descriptor, or -1 with errno.
int OpenAppendLog(const AnsiString& path, int64_t bound = 0);
// The same as a stdio stream ("ab"), or null with errno.
std::FILE* OpenAppendLogStream(const AnsiString& path);

// ---- the folders of an installation --------------------------------------------------------
// The user's configuration folder: $TERVIX_CONFIG, else $XDG_CONFIG_HOME/tervix, else
// ~/.config/tervix. Created (with parents) when missing. No trailing "/".
AnsiString ConfigFolder();
// The data root (companies, databases): $TERVIX_DATA, else $XDG_DATA_HOME/tervix, else
// ~/.local/share/tervix. Created (with parents, each made one by ForceDataDirectories) when
// missing. No trailing "/".
AnsiString DataRoot();
// The shipped, read-only data folder: $TERVIX_PROGRAM_DATA, else the first folder "data"
// holding "data/cat" found beside the executable's folder or one of its parents, else the
// source tree's "data". Never created. No trailing "/".
AnsiString ProgramDataFolder();
// These three throw EInOutError when the folder's name (from the environment or the system)
// cannot be written in CP1250.

}  // namespace sys

// The class library's free functions, for code written against it (the same functions, so a
// call inside namespace sys is not ambiguous).
using sys::ChangeFileExt;
using sys::CreateDir;
using sys::DeleteFile;
using sys::DirectoryExists;
using sys::ExcludeTrailingBackslash;
using sys::ExcludeTrailingPathDelimiter;
using sys::ExpandFileName;
using sys::ExtractFileDir;
using sys::ExtractFileExt;
using sys::ExtractFileName;
using sys::ExtractFilePath;
using sys::FileAge;
using sys::FileDateToDateTime;
using sys::FileExists;
using sys::ForceDirectories;
using sys::GetCurrentDir;
using sys::IncludeTrailingBackslash;
using sys::IncludeTrailingPathDelimiter;
using sys::RemoveDir;
using sys::RenameFile;
using sys::SetCurrentDir;
