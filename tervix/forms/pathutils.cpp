/*
 * Creates, removes, copies and moves files and folders and takes path strings apart, with
 * backslash paths on the outside and POSIX calls inside. CopyFiles enters CopyMoveFiles, which
 * inspects the source and passes a folder or wildcard to CopyMoveDir and a single file to
 * CopyMoveFile. CopyMoveDir makes the target with MakeDirTree and calls itself for subfolders. The
 * functions with a message parameter return 0 or -1 and explain a failure in that text. Kind 1
 * copies and kind 2 moves.
 */
#include "tervix/forms/pathutils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sys/files.h"
#include "platform/sys/literal.h"

namespace {

// Resolves the path before converting it, through the one-argument function of sys, not the
// four-argument ResolvePath below.
std::string Os(const AnsiString& path) { return sys::ToOsPath(sys::ResolvePath(path)); }

AnsiString InParens(const AnsiString& text, const AnsiString& path) { return text + " (" + path + ")"; }

AnsiString OsErrorText(int err) { return AnsiString(std::strerror(err)); }

// Looks at a link itself, while Exists and IsDirectory follow it: a link to a missing target
// passes here and fails there.
bool LStat(const AnsiString& path, struct stat& st) { return ::lstat(Os(path).c_str(), &st) == 0; }

bool Exists(const AnsiString& path) {
    struct stat st;
    return ::stat(Os(path).c_str(), &st) == 0;
}

// The names of a folder's entries other than "." and ".."; false when it cannot be listed.
bool List(const AnsiString& folder, std::vector<std::string>& names) {
    DIR* d = ::opendir(Os(folder).c_str());
    if (!d) return false;
    // The names are gathered and the folder closed before the caller changes anything, so deleting
    // or adding entries cannot disturb a running listing, and recursion holds no folder open.
    while (dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        names.emplace_back(e->d_name);
    }
    ::closedir(d);
    return true;
}

bool HasWildcard(const AnsiString& s) { return s.Pos("*") > 0 || s.Pos("?") > 0; }

// Gives 0 or an errno value. The data goes to a temporary file beside the target, which is renamed
// over it only after everything was written; a failed copy leaves an existing target as it was.
int CopyOne(const std::string& from, const std::string& to, bool overwrite) {
    FILE* in = std::fopen(from.c_str(), "rb");
    if (!in) return errno;
    if (!overwrite) {
        struct stat st;
        if (::stat(to.c_str(), &st) == 0) {
            std::fclose(in);
            return EEXIST;
        }
    }
    const std::string tmp = to + ".tvxcopy";
    // Whatever is at the temporary name (a copy cut short, a planted link) goes first, and the
    // copy is made there as a new file, never through a link.
    ::unlink(tmp.c_str());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    FILE* out = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!out) {
        // Taken before the closing calls, which may change errno.
        const int e = errno;
        if (fd >= 0) ::close(fd);
        std::fclose(in);
        return e;
    }
    char buf[65536];
    size_t n;
    int err = 0;
    while ((n = std::fread(buf, 1, sizeof buf, in)) > 0)
        if (std::fwrite(buf, 1, n, out) != n) { err = errno ? errno : EIO; break; }
    if (std::ferror(in) && !err) err = EIO;
    std::fclose(in);
    // Closing flushes the last buffered bytes, so a full disk may show only here. The rename has
    // to wait for this result.
    if (std::fclose(out) != 0 && !err) err = errno;
    if (!err && std::rename(tmp.c_str(), to.c_str()) != 0) err = errno;
    if (err) std::remove(tmp.c_str());
    return err;
}

}  // namespace

// Tries the folder itself first and climbs only when that fails. With just C:\a present, C:\a\b\c
// fails at once, the recursive call makes C:\a\b, and the second mkdir then makes c.
int MakeDirTree(AnsiString& path, AnsiString& message) {
    if (Exists(path)) return 0;
    if (::mkdir(Os(path).c_str(), 0777) == 0) return 0;
    const int p = path.LastDelimiter("\\");
    // Positions count from 1: 0 means no backslash and 1 a leading one, and neither leaves a
    // parent to create.
    if (p > 1) {
        AnsiString parent = path.SubString(1, p - 1);
        if (MakeDirTree(parent, message) == 0 && ::mkdir(Os(path).c_str(), 0777) == 0) return 0;
    }
    message = InParens("Nem sikerült létrehozni a könyvtárat!"_a, path);
    return -1;
}

int RemoveDirTree(const AnsiString& path, AnsiString& message) {
    struct stat st;
    if (LStat(path, st) && S_ISLNK(st.st_mode)) {
        // A link is never followed: what it points to stays.
        message = InParens("Nem sikerült a könyvtár törlése!"_a, path);
        return -1;
    }
    // An empty folder is gone after this one call; any other failure, a missing folder included,
    // falls through to the listing.
    if (::rmdir(Os(path).c_str()) == 0) return 0;
    std::vector<std::string> names;
    if (!List(path, names)) {
        message = InParens("Nem sikerült megnyitni!"_a, path);
        return -1;
    }
    int result = 0;
    for (const std::string& osName : names) {
        const AnsiString full = path + "\\" + sys::FromOsPath(osName);
        // The system calls use the name exactly as the folder listed it; the converted form above
        // serves the recursion and the messages.
        const std::string osFull = Os(path) + "/" + osName;
        struct stat es;
        // lstat makes a link to a folder count as a non-folder, so the link is unlinked and the
        // contents behind it stay.
        const bool isDir = ::lstat(osFull.c_str(), &es) == 0 && S_ISDIR(es.st_mode);
        if (isDir) {
            result = RemoveDirTree(full, message);
        } else if (::unlink(osFull.c_str()) != 0) {
            message = InParens("Nem sikerült az állomány törlése!"_a, full);
            result = -1;
        }
        // Stops at the first failure; what was deleted before it is not brought back.
        if (result != 0) return result;
    }
    if (::rmdir(Os(path).c_str()) != 0) {
        message = InParens("Nem sikerült a könyvtár törlése!"_a, path);
        return -1;
    }
    return 0;
}

int CopyMoveFile(int kind, const AnsiString& source, const AnsiString& target, bool overwrite, AnsiString& message) {
    // An existing target counts as success when overwriting is off: nothing is copied, and in a
    // move the source stays.
    if (!overwrite && Exists(target)) return 0;
    if (kind == 1) {
        const int err = CopyOne(Os(source), Os(target), overwrite);
        if (err) {
            message = OsErrorText(err) + "\n" + "Nem sikerült az állomány másolása!"_a + " (" + source + " -> " + target + ")";
            return -1;
        }
        return 0;
    }
    if (kind == 2) {
        const std::string from = Os(source), to = Os(target);
        int err = std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
        // rename cannot cross file systems, so the move becomes a copy followed by deleting the
        // source. Overwriting is passed as true because the check at the top has already settled
        // it. If the delete fails, both files exist and the error is reported.
        if (err == EXDEV) {
            err = CopyOne(from, to, true);
            if (!err && ::unlink(from.c_str()) != 0) err = errno;
        }
        if (err) {
            message = OsErrorText(err) + "\n" + "Nem sikerült az állomány mozgatása!"_a + " ( " + source + " -> " + target + " )";
            return -1;
        }
        return 0;
    }
    return 0;
}

int CopyMoveDir(int kind, const AnsiString& sourcePattern, const AnsiString& targetFolder, bool overwrite,
                bool recursive, AnsiString& message) {
    AnsiString folder, name, ext;
    SplitPath(sourcePattern.c_str(), folder, name, ext);
    // "C:\a\*.txt" splits into the folder "C:\a" and the pattern "*.txt". A source ending in a
    // backslash leaves the pattern empty, which lets every file of the folder through.
    const AnsiString pattern = name + ext;
    std::vector<std::string> names;
    if (!List(folder, names)) {
        message = InParens("Nem sikerült megnyitni!"_a, sourcePattern);
        return -1;
    }
    AnsiString target = targetFolder;
    int result = MakeDirTree(target, message);
    if (result != 0) {
        message = InParens("Nem sikerült létrehozni a könyvtárat!"_a, targetFolder);
        return result;
    }
    for (const std::string& osName : names) {
        if (result != 0) break;
        const AnsiString entryName = sys::FromOsPath(osName);
        const AnsiString src = folder + "\\" + entryName;
        const AnsiString dst = targetFolder + "\\" + entryName;
        struct stat st;
        // An entry that vanished since the listing is passed over without an error.
        if (!LStat(src, st)) continue;
        if (S_ISDIR(st.st_mode)) {
            if (!recursive) continue;
            result = CopyMoveDir(kind, pattern.IsEmpty() ? src : src + "\\" + pattern, dst, overwrite, recursive, message);
        } else if (pattern.IsEmpty() || pattern == "*" || MatchesExtension(src.c_str(), pattern.c_str())) {
            result = CopyMoveFile(kind, src, dst, overwrite, message);
        } else {
            continue;
        }
        // Each level replaces the text from the level below, so the caller reads the entry
        // directly under its own source folder.
        if (result != 0) message = InParens("Nem sikerült az állomány másolása!"_a, src);
    }
    // Only an empty source folder goes: rmdir refuses a folder that still holds entries.
    if (kind == 2 && result == 0) ::rmdir(Os(folder).c_str());
    return result;
}

int CopyMoveFiles(int kind, const AnsiString& source, const AnsiString& target, bool overwrite, bool recursive,
                  AnsiString& message) {
    message = AnsiString();
    AnsiString folder, name, ext;
    SplitPath(source.c_str(), folder, name, ext);
    const bool wildcard = HasWildcard(name) || HasWildcard(ext);
    const AnsiString notFound = "Nem létezik a megadott útvonal!"_a + " (" + source + " -> " + target + ")";
    // A source without a folder part, such as "x.txt", is refused. The existence test is left out
    // for wildcards, since a pattern names no entry of its own.
    if (folder.IsEmpty() || (!wildcard && !Exists(source))) {
        message = notFound;
        return -1;
    }
    if (wildcard && IsDirectory(folder.c_str())) return CopyMoveDir(kind, source, target, overwrite, recursive, message);
    // A source ending in a backslash means the folder itself, so its name is added to the target.
    // "C:\data\" is stripped to "C:\data", the last backslash is at 3, and "data" is taken from
    // position 4: the target "D:\bak" becomes "D:\bak\data". A wildcard source above copies
    // straight into the target.
    if (!wildcard && name.IsEmpty() && ext.IsEmpty()) {
        AnsiString stripped = source;
        if (stripped.Length() > 0 && stripped[stripped.Length()] == '\\') stripped.SetLength(stripped.Length() - 1);
        const int p = stripped.LastDelimiter("\\");
        return CopyMoveDir(kind, source, target + "\\" + stripped.SubString(p + 1, stripped.Length() - p), overwrite,
                           recursive, message);
    }
    if (wildcard || name.IsEmpty()) {
        message = notFound;
        return -1;
    }
    // An existing folder as target receives the file under its own name; any other target is taken
    // as the new file's full path.
    const AnsiString targetFile = IsDirectory(target.c_str()) ? target + "\\" + name + ext : target;
    return CopyMoveFile(kind, source, targetFile, overwrite, message);
}

int CopyFiles(const AnsiString& source, const AnsiString& target, bool overwrite, bool recursive, AnsiString& message) {
    return CopyMoveFiles(1, source, target, overwrite, recursive, message);
}

int EnsureDir(const AnsiString& path, AnsiString& message) {
    message = AnsiString();
    if (IsDirectory(path.c_str())) return 0;
    // MakeDirTree takes its path by non-const reference, so the constant argument needs a copy.
    AnsiString copy = path;
    return MakeDirTree(copy, message);
}

bool IsDirectory(const char* path) {
    if (!path) return false;
    struct stat st;
    return ::stat(Os(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// "\x" and "C:\x" are absolute; a lone "\", "C:" and "C:x" are not, and forward slashes do not
// count.
bool IsAbsolutePath(const char* path) {
    if (!path) return false;
    const size_t n = std::strlen(path);
    if (n > 1 && path[0] == '\\') return true;
    return n > 2 && path[1] == ':' && path[2] == '\\';
}

// The argument list must end with a null pointer. The buffer needs room for all parts, the added
// separators and the closing zero, and must not be one of the parts, because it is emptied first.
// "C:\a", "b" and "\c" give "C:\a\b\c".
char* JoinPath(char* buffer, const char* part, ...) {
    buffer[0] = 0;
    va_list ap;
    va_start(ap, part);
    for (const char* p = part; p; p = va_arg(ap, const char*)) {
        const size_t n = std::strlen(buffer);
        if (n > 0 && buffer[n - 1] != '\\' && p[0] != '\\') std::strcat(buffer, "\\");
        std::strcat(buffer, p);
    }
    va_end(ap);
    return buffer;
}

char* ResolvePath(char* buffer, const char* folder, const char* base, const char* file) {
    const bool noFolder = !folder || !*folder, noFile = !file || !*file;
    // With both names null or both empty the buffer keeps its old content; it is cleared only
    // after this test.
    if ((!folder && !file) || (folder && file && !*folder && !*file)) return buffer;
    buffer[0] = 0;
    const bool hasBase = base && *base;
    if (!noFile && IsAbsolutePath(file)) {
        std::strcpy(buffer, file);
    } else if (!noFolder) {
        // The base goes only before a relative folder: base "C:\app", folder "data" and file
        // "x.txt" give "C:\app\data\x.txt". A missing file is passed to JoinPath as null, which
        // ends its list early.
        const bool useBase = hasBase && !IsAbsolutePath(folder);
        if (!IsDirectory(folder)) {
            if (!useBase) std::strcpy(buffer, folder);
            else JoinPath(buffer, base, folder, noFile ? nullptr : file, nullptr);
        } else {
            if (!useBase) JoinPath(buffer, folder, noFile ? nullptr : file, nullptr);
            else JoinPath(buffer, base, folder, noFile ? nullptr : file, nullptr);
        }
    } else if (hasBase) {
        JoinPath(buffer, base, noFile ? nullptr : file, nullptr);
    } else if (!noFile) {
        std::strcpy(buffer, file);
    }
    return buffer;
}

// Ownership depends on the result: an unchanged path comes back as the same pointer, otherwise the
// caller gets a new[] copy to release, so it must compare the two pointers. "C:/a/b/" gives a copy
// holding "C:\a\b"; an empty path is copied too.
const char* NormalizeSeparators(const char* path) {
    if (!path) return path;
    const size_t n = std::strlen(path);
    if (!std::strchr(path, '/') && n > 0 && path[n - 1] != '\\') return path;
    char* copy = new char[n + 1];
    std::strcpy(copy, path);
    for (char* c = copy; *c; ++c)
        if (*c == '/') *c = '\\';
    const size_t m = std::strlen(copy);
    if (m > 0 && copy[m - 1] == '\\') copy[m - 1] = 0;
    return copy;
}

bool MatchesExtension(const char* fileName, const char* pattern) {
    if (!fileName || !pattern) return false;
    const char* dot = std::strrchr(fileName, '.');
    const char* ext = dot ? dot + 1 : "";
    return std::strstr(pattern, ext) != nullptr;
}

// The extension comes without its dot, unlike the one from SplitPath. Without a dot, out keeps its
// old value.
bool GetExtension(const char* fileName, AnsiString& out) {
    const char* dot = fileName ? std::strrchr(fileName, '.') : nullptr;
    if (!dot) return false;
    out = dot + 1;
    return true;
}

// A path without a backslash gives false and leaves out alone, even though it may be a bare file
// name.
bool GetFileNamePart(const char* path, AnsiString& out) {
    const char* sep = path ? std::strrchr(path, '\\') : nullptr;
    if (!sep) return false;
    out = sep + 1;
    return true;
}

// Shortens the caller's string in place by at most one separator; null comes back as null.
char* StripTrailingSeparator(char* path) {
    const size_t n = path ? std::strlen(path) : 0;
    if (n > 0 && (path[n - 1] == '\\' || path[n - 1] == '/')) path[n - 1] = 0;
    return path;
}

// The last dot divides the file name and stays with the extension, so name + ext rebuilds it:
// "C:\a\b.tar.gz" gives "C:\a", "b.tar" and ".gz".
void SplitPath(const char* path, AnsiString& folder, AnsiString& name, AnsiString& ext) {
    const std::string p = path ? path : "";
    const size_t sep = p.find_last_of("\\/");
    const std::string dir = sep == std::string::npos ? std::string() : p.substr(0, sep);
    const std::string file = sep == std::string::npos ? p : p.substr(sep + 1);
    const size_t dot = file.find_last_of('.');
    // For "\x" the part before the separator is empty; the root is returned instead, as
    // CopyMoveFiles treats an empty folder as a missing path.
    folder = dir.empty() && sep == 0 ? AnsiString("\\") : AnsiString(dir);
    name = dot == std::string::npos ? AnsiString(file) : AnsiString(file.substr(0, dot));
    ext = dot == std::string::npos ? AnsiString() : AnsiString(file.substr(dot));
}

CurrentPathGuard::CurrentPathGuard() : saved_(sys::GetCurrentDir()) {}
// Runs also when an exception leaves the scope; an empty saved path means there is nothing to
// return to.
CurrentPathGuard::~CurrentPathGuard() {
    if (!saved_.IsEmpty()) sys::SetCurrentDir(saved_);
}
