/*
 * Provides file, folder and path operations on CP1250 names that may carry backslashes, a drive
 * letter or the wrong letter case. A name passes through NativePath and ResolvePath, which find
 * the existing entry it means, and then through toOs, which gives the UTF-8 form handed to the
 * system. Whole-file writes go through AtomicFile: a temporary file beside the target is written,
 * flushed and renamed over it, so the target changes in one step. Cleanup code saves and restores
 * errno around its own system calls, because callers learn the cause of a failure from it.
 */
#include "platform/sys/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>

#include "platform/sys/codepage.h"
#include "platform/sys/datetime.h"
#include "platform/sys/exceptions.h"
#include "platform/sys/literal.h"
#include "platform/sys/shipped_ctb.h"

namespace sys {

namespace {

bool isSep(char c) { return c == '/' || c == '\\'; }
// The colon counts here so that "C:name.txt" splits after the drive; isSep leaves it out, as a
// colon is no separator to be added or dropped.
bool isPathDelim(char c) { return c == '/' || c == '\\' || c == ':'; }

bool isAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// ASCII text is the same in CP1250 and UTF-8, so it is passed on without conversion.
std::string toOs(std::string_view cp) { return isAscii(cp) ? std::string(cp) : ToUtf8(cp, CodePage::Cp1250); }

// The CP1250 form of a system name; false when the name does not come back unchanged from it
// (malformed UTF-8, or a character CP1250 lacks).
bool tryFromOs(std::string_view os, std::string& out) {
    if (isAscii(os)) {
        out.assign(os);
        return true;
    }
    std::string cp = FromUtf8(os, CodePage::Cp1250);
    if (ToUtf8(cp, CodePage::Cp1250) != os) {
        out.clear();
        return false;
    }
    out = std::move(cp);
    return true;
}

// The calls below take CP1250 paths and hand the system their UTF-8 form.
bool lexists(const std::string& p) {
    struct stat st;
    // lstat rather than stat, so a dangling link counts as present and is not searched for under
    // another letter case.
    return ::lstat(toOs(p).c_str(), &st) == 0;
}

bool statOk(const std::string& p, struct stat& st) { return ::stat(toOs(p).c_str(), &st) == 0; }

// Empty parts vanish: "/a//b/" gives "a" and "b". Whether the path was absolute or ended in a
// slash is lost, so a caller that needs this must note it beforehand.
std::vector<std::string> splitComponents(const std::string& p) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < p.size()) {
        while (i < p.size() && p[i] == '/') ++i;
        size_t j = i;
        while (j < p.size() && p[j] != '/') ++j;
        if (j > i) out.emplace_back(p.substr(i, j - i));
        i = j;
    }
    return out;
}

std::string joinNative(const std::string& base, const std::string& name) {
    // An empty base gives the bare name, which keeps a relative path from turning into one from
    // the root.
    if (base.empty()) return name;
    if (base.back() == '/') return base + name;
    return base + "/" + name;
}

// The name in `folder` equal to `name` ignoring CP1250 letter case; empty when none. Entries
// whose names cannot be represented in CP1250 are passed over.
std::string findIC(const std::string& folder, const std::string& name) {
    DIR* d = ::opendir(folder.empty() ? "." : toOs(folder).c_str());
    if (!d) return {};
    std::string best, n;
    while (dirent* e = ::readdir(d)) {
        std::string_view raw(e->d_name);
        if (raw == "." || raw == ".." || !tryFromOs(raw, n)) continue;
        // Of several names differing only in case the lowest in byte order wins, so the choice
        // does not depend on the order in which the folder lists them.
        if (SameTextIC(n, name) && (best.empty() || n < best)) best = n;
    }
    ::closedir(d);
    return best;
}

std::string errnoText(int err) { return std::strerror(err); }

std::string randomSuffix() {
    static std::atomic<unsigned> counter{0};
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device rd;
    // The counter and process id are mixed in so that names are still likely to differ if the
    // random device repeats a value. Uniqueness is not promised; AtomicFile creates with O_EXCL
    // and tries another name when one is taken.
    unsigned v = rd() ^ (counter.fetch_add(1) * 2654435761u) ^ static_cast<unsigned>(::getpid());
    std::string s;
    for (int i = 0; i < 6; ++i) {
        s += alphabet[v % 36];
        v /= 36;
        // Refilled when used up, as the remaining characters would otherwise all be the first
        // letter of the alphabet.
        if (v == 0) v = rd();
    }
    return s;
}

// The temporary file of an atomic write of `name` (system form) by this process:
// ".<name>.<pid>.<random>.tmp". The writer's process id in the name lets a later writer of the
// same target tell a temporary file whose writer was killed from one still being written.
std::string temporaryName(const std::string& name) {
    return "." + name + "." + std::to_string(::getpid()) + "." + randomSuffix() + ".tmp";
}

// The writer's process id of a temporary file of `name` as temporaryName makes it; 0 when
// `entry` is no such name.
pid_t temporaryWriter(std::string_view entry, const std::string& name) {
    const std::string head = "." + name + ".";
    const std::string_view tail = ".tmp";
    // The length is tested first, so that head and tail cannot overlap in a short entry and the
    // length of the middle cannot wrap below zero.
    if (entry.size() <= head.size() + tail.size() || entry.substr(0, head.size()) != head ||
        entry.substr(entry.size() - tail.size()) != tail)
        return 0;
    const std::string_view middle = entry.substr(head.size(), entry.size() - head.size() - tail.size());
    const size_t dot = middle.find('.');
    // The middle must be one to nine characters, a dot and six more, as temporaryName makes it.
    // For "a.txt" the entry ".a.txt.4711.k3x9qz.tmp" has the middle "4711.k3x9qz": dot is 4 and 11
    // - 4 - 1 is 6. The limit of nine digits also keeps pid from overflowing.
    if (dot == 0 || dot == std::string_view::npos || dot > 9 || middle.size() - dot - 1 != 6) return 0;
    pid_t pid = 0;
    for (size_t i = 0; i < dot; ++i) {
        if (middle[i] < '0' || middle[i] > '9') return 0;
        pid = pid * 10 + (middle[i] - '0');
    }
    for (char c : middle.substr(dot + 1))
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return 0;
    return pid;
}

// A temporary file is stale when the process named in it no longer runs and no one holds the
// lock its writer takes (a writer of another process-id namespace sharing the folder keeps its
// lock while it writes).
bool staleTemporary(int dirFd, const char* entry, pid_t writer) {
    // Signal 0 sends nothing and only tests whether the process exists. An error other than ESRCH,
    // such as EPERM for another user's process, does not show that it is gone, so the file is
    // kept.
    if (writer == ::getpid() || ::kill(writer, 0) == 0 || errno != ESRCH) return false;
    // O_NOFOLLOW and O_NONBLOCK keep a link or a FIFO of that name from diverting or blocking the
    // test. A file that cannot be opened for reading is tried for writing.
    int fd = ::openat(dirFd, entry, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) fd = ::openat(dirFd, entry, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == EACCES;  // no rights to look inside: the dead writer decides
    struct stat st;
    // The lock serves as a test only and is given up by the close below; a living writer's
    // AtomicFile holds the same lock as long as its file is open.
    const bool stale = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return stale;
}

// Removes the temporary files of atomic writes of `name` in `folder` (system forms) left by
// writers that were killed before they finished.
void removeStaleTemporaries(const std::string& folder, const std::string& name) {
    DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!d) return;
    // Restored at the end, so that failed calls of this cleanup are not taken for an error of the
    // write that follows.
    const int e = errno;
    while (dirent* entry = ::readdir(d)) {
        const pid_t writer = temporaryWriter(entry->d_name, name);
        if (writer > 0 && staleTemporary(::dirfd(d), entry->d_name, writer)) ::unlinkat(::dirfd(d), entry->d_name, 0);
    }
    ::closedir(d);
    errno = e;
}

// `folder` in its system form.
void fsyncFolder(const std::string& folder) {
    // Flushing the folder makes a rename in it last through a power failure. Errors are ignored,
    // since by then the file is already in place.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// "a.txt" gives ".", "/a.txt" gives "/" and "/x/a.txt" gives "/x"; the result is never empty, so
// it can be opened as it stands.
std::string folderOf(const std::string& nativePath) {
    size_t p = nativePath.find_last_of('/');
    if (p == std::string::npos) return ".";
    if (p == 0) return "/";
    return nativePath.substr(0, p);
}

// $HOME, else the account's home folder; in its system form. `source` names where it came from.
std::string homeFolder(AnsiString& source) {
    // Set ahead of each attempt, so that an early return leaves the text belonging to the value
    // returned.
    source = "HOME környezeti változó"_a;
    const char* h = std::getenv("HOME");
    if (h && *h) return h;
    source = "a felhasználó saját mappája"_a;
    if (passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}

// $var when set and not empty (in its system form).
bool envValue(const char* var, std::string& out) {
    const char* v = std::getenv(var);
    if (!v || !*v) return false;
    out = v;
    return true;
}

// A lone "/" stays, as the root would otherwise become an empty path.
AnsiString stripTrailingSlash(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return AnsiString(std::move(p));
}

// A folder named by the system (an environment variable, the home folder) in CP1250; a name
// CP1250 cannot hold is refused with a message rather than turned into another folder's name.
// `source` says where the name came from, for the message.
AnsiString systemFolder(const AnsiString& source, const std::string& os) {
    std::string cp;
    if (!tryFromOs(os, cp))
        throw EInOutError("A mappa neve olyan karaktert tartalmaz, amelyet a program nem tud kezelni ("_a + source +
                          "): " + AnsiString(FromUtf8(os, CodePage::Cp1250)));
    return AnsiString(std::move(cp));
}

AnsiString envSource(const char* var) { return AnsiString(var) + " környezeti változó"_a; }

// The program's own variable is used as given; else the XDG variable, if absolute, with "tervix"
// appended; else homeSub and "tervix" under the home folder. With the home folder /home/u and
// homeSub ".config" the last gives "/home/u/.config/tervix". The folder is made on the way, but
// whether that worked is not passed on to the caller.
AnsiString installFolder(const char* var, const char* xdgVar, const char* homeSub, bool data) {
    std::string os;
    AnsiString p;
    if (envValue(var, os)) {
        p = NativePath(systemFolder(envSource(var), os));
    } else if (envValue(xdgVar, os) && os[0] == '/') {
        p = JoinPath(systemFolder(envSource(xdgVar), os), "tervix");
    } else {
        AnsiString source;
        os = homeFolder(source);
        p = JoinPath(JoinPath(systemFolder(source, os), homeSub), "tervix");
    }
    // Resolved before the folder is made, so that an existing one differing only in letter case is
    // used instead of a second one beside it.
    AnsiString r = stripTrailingSlash(ResolvePath(p).str());
    if (data) ForceDataDirectories(r);
    else ForceDirectories(r);
    return r;
}

}  // namespace

// ---- names at the operating system ----------------------------------------------------------

std::string ToOsPath(const AnsiString& path) { return toOs(path.view()); }

// On failure out is emptied, as tryFromOs clears its result; FromOsPath relies on this and returns
// an empty text for a name CP1250 cannot hold.
bool TryFromOsPath(std::string_view osPath, AnsiString& out) {
    std::string cp;
    bool ok = tryFromOs(osPath, cp);
    out = AnsiString(std::move(cp));
    return ok;
}

AnsiString FromOsPath(std::string_view osPath) {
    AnsiString out;
    TryFromOsPath(osPath, out);
    return out;
}

// ---- path text --------------------------------------------------------------------------

AnsiString NativePath(const AnsiString& path) {
    const std::string& s = path.str();
    size_t start = 0;
    // A drive letter is dropped together with its colon: "C:\Data\a.dbf" becomes "/Data/a.dbf",
    // while "C:a.dbf" becomes the relative "a.dbf". The loop below also shrinks a run of
    // separators to one.
    if (s.size() >= 2 && s[1] == ':' &&
        ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z')))
        start = 2;
    std::string out;
    out.reserve(s.size());
    for (size_t i = start; i < s.size(); ++i) {
        char c = s[i] == '\\' ? '/' : s[i];
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out += c;
    }
    return AnsiString(std::move(out));
}

AnsiString ResolvePath(const AnsiString& path) {
    std::string p = NativePath(path).str();
    // A path that exists as written is returned at once, so the exact name wins over one differing
    // in case and no folder has to be read.
    if (p.empty() || lexists(p)) return AnsiString(std::move(p));
    const bool absolute = p[0] == '/';
    const bool trailing = p.size() > 1 && p.back() == '/';
    std::vector<std::string> parts = splitComponents(p);
    std::string base = absolute ? "/" : "";
    size_t i = 0;
    // Walks down from the root or the current folder, replacing each part that does not exist as
    // written by an entry equal but for letter case. For "/data/Cat" with "/data/CAT" on disk,
    // base goes from "/" to "/data" to "/data/CAT". The first part without a match ends the walk.
    for (; i < parts.size(); ++i) {
        const std::string& c = parts[i];
        std::string exact = joinNative(base, c);
        if (c == "." || c == ".." || lexists(exact)) {
            base = exact;
            continue;
        }
        std::string found = findIC(base, c);
        if (found.empty()) break;
        base = joinNative(base, found);
    }
    // The parts from the first unmatched one on are kept as written, so a path to something yet to
    // be created can be resolved as well.
    for (; i < parts.size(); ++i) base = joinNative(base, parts[i]);
    // splitComponents has lost the slash at the end, so it is put back; AtomicFile needs it to
    // refuse a name that denotes a folder.
    if (trailing && (base.empty() || base.back() != '/')) base += '/';
    return AnsiString(std::move(base));
}

AnsiString ExtractFilePath(const AnsiString& path) {
    const std::string& s = path.str();
    size_t i = s.size();
    while (i > 0 && !isPathDelim(s[i - 1])) --i;
    // The delimiter stays with the folder, so this and ExtractFileName together give the whole
    // path again: "/a/b.txt" splits into "/a/" and "b.txt".
    return AnsiString(s.substr(0, i));
}

AnsiString ExtractFileDir(const AnsiString& path) {
    const std::string& s = path.str();
    size_t i = s.size();
    while (i > 0 && !isPathDelim(s[i - 1])) --i;
    // i is the length up to and with the last delimiter; drop a trailing separator unless it
    // is the root or follows a drive or another separator.
    if (i > 1 && isSep(s[i - 1]) && !isPathDelim(s[i - 2])) --i;
    // "/a/b.txt" gives "/a", "/b.txt" gives "/", and "C:\b.txt" keeps its backslash because a
    // colon stands before it.
    return AnsiString(s.substr(0, i));
}

AnsiString ExtractFileName(const AnsiString& path) {
    const std::string& s = path.str();
    size_t i = s.size();
    while (i > 0 && !isPathDelim(s[i - 1])) --i;
    return AnsiString(s.substr(i));
}

AnsiString ExtractFileExt(const AnsiString& path) {
    const std::string& s = path.str();
    size_t i = s.size();
    while (i > 0 && !isPathDelim(s[i - 1]) && s[i - 1] != '.') --i;
    // The dot belongs to the extension, and only the last dot after the last delimiter counts:
    // "a.tar.gz" gives ".gz", "x.d/readme" gives nothing and ".profile" is all extension.
    if (i > 0 && s[i - 1] == '.') return AnsiString(s.substr(i - 1));
    return AnsiString();
}

AnsiString ChangeFileExt(const AnsiString& path, const AnsiString& ext) {
    const std::string& s = path.str();
    size_t i = s.size();
    while (i > 0 && !isPathDelim(s[i - 1]) && s[i - 1] != '.') --i;
    // The old dot goes too, so ext must bring its own: "a.txt" with ".bak" gives "a.bak".
    if (i > 0 && s[i - 1] == '.') return AnsiString(s.substr(0, i - 1)) + ext;
    return path + ext;
}

AnsiString IncludeTrailingPathDelimiter(const AnsiString& path) {
    const std::string& s = path.str();
    if (!s.empty() && isSep(s.back())) return path;
    // The delimiter follows the path's own style, a backslash if it holds one already and a slash
    // otherwise.
    return path + (s.find('\\') != std::string::npos ? '\\' : '/');
}

AnsiString ExcludeTrailingPathDelimiter(const AnsiString& path) {
    std::string s = path.str();
    // A lone separator is kept, as it names the root.
    if (s.size() > 1 && isSep(s.back())) s.pop_back();
    return AnsiString(std::move(s));
}

AnsiString ExpandFileName(const AnsiString& path) {
    std::string p = NativePath(path).str();
    if (p.empty() || p[0] != '/') {
        // A current folder that cannot be named (removed, or a name CP1250 cannot hold): the path
        // stays relative, which still names the right file.
        AnsiString cwd = GetCurrentDir();
        if (cwd.IsEmpty()) return ResolvePath(AnsiString(std::move(p)));
        p = joinNative(cwd.str(), p);
    }
    std::vector<std::string> out;
    for (auto& c : splitComponents(p)) {
        if (c == ".") continue;
        // ".." cancels the part before it in the text alone, without asking the file system, so a
        // link in that place is not followed. Above the root it has no effect: "/../a" becomes
        // "/a".
        if (c == "..") {
            if (!out.empty()) out.pop_back();
            continue;
        }
        out.push_back(c);
    }
    std::string r = "/";
    for (size_t i = 0; i < out.size(); ++i) r += (i ? "/" : "") + out[i];
    return ResolvePath(AnsiString(r));
}

AnsiString JoinPath(const AnsiString& folder, const AnsiString& name) {
    if (folder.IsEmpty()) return name;
    if (name.IsEmpty()) return folder;
    // "a/" and "/b" give "a/b". SubString counts from 1, so starting at 2 drops the leading
    // separator of name.
    bool a = isSep(folder.str().back()), b = isSep(name.str().front());
    if (a && b) return folder + name.SubString(2, name.Length());
    if (a || b) return folder + name;
    return folder + "/" + name;
}

// ---- existence and folder operations -----------------------------------------------------

bool FileExists(const AnsiString& path) {
    struct stat st;
    // stat follows links, so a link to a regular file counts and a dangling one does not.
    return !path.IsEmpty() && statOk(ResolvePath(path).str(), st) && S_ISREG(st.st_mode);
}

bool DirectoryExists(const AnsiString& path) {
    struct stat st;
    return !path.IsEmpty() && statOk(ResolvePath(path).str(), st) && S_ISDIR(st.st_mode);
}

bool PathExists(const AnsiString& path) {
    struct stat st;
    return !path.IsEmpty() && statOk(ResolvePath(path).str(), st);
}

bool CreateDir(const AnsiString& path) {
    if (path.IsEmpty()) return false;
    // Makes a single level and fails if the folder is already there; ForceDirectories handles both
    // cases.
    return ::mkdir(ToOsPath(ResolvePath(path)).c_str(), 0777) == 0;
}

namespace {
// A folder of a group on purpose: its group may write, others may not, and it hands its group
// to what is made in it (setgid) or is of a group other than the user's own.
bool sharedFolder(const struct stat& st) {
    // Mode 02775 qualifies, 0777 does not, and 0775 does only when the folder's group differs from
    // the effective group of the process.
    return S_ISDIR(st.st_mode) && (st.st_mode & S_IWGRP) && !(st.st_mode & S_IWOTH) &&
           ((st.st_mode & S_ISGID) || st.st_gid != ::getegid());
}

// The folder with its missing parents; with `data` each folder made gets DataFolderMode of the
// one above it, else 0777 less the umask.
bool forceFolders(const std::string& path, bool data) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    if (p.empty()) return false;
    struct stat st;
    if (statOk(p, st)) return S_ISDIR(st.st_mode);
    const size_t cut = p.find_last_of('/');
    // Parents come first, since mkdir makes one level only. No slash, or one at position 0, ends
    // the recursion at the current folder or the root.
    if (cut != std::string::npos && cut > 0 && !forceFolders(p.substr(0, cut), data)) return false;
    const std::string os = toOs(p);
    // A data folder starts as the user's alone and is opened to a group only after its group has
    // been settled, so the wrong group has access at no time.
    if (::mkdir(os.c_str(), data ? 0700 : 0777) == 0) {
        if (data) {
            const std::string parent = cut == 0 ? "/" : p.substr(0, cut);
            // In a shared folder that does not hand on its group the new folder takes it; one
            // that cannot take it stays the user's alone.
            struct stat up;
            const bool shared = statOk(parent, up) && sharedFolder(up);
            // The owner value -1 leaves the owner unchanged. Under a setgid parent the new folder
            // already has the parent's group, so the change is needed only without that bit.
            const bool grouped =
                shared && ((up.st_mode & S_ISGID) || ::lchown(os.c_str(), static_cast<uid_t>(-1), up.st_gid) == 0);
            ::chmod(os.c_str(), grouped ? 02770 : 0700);
        }
        return true;
    }
    // EEXIST means that something appeared at the name after the check above, perhaps made by
    // another process. A folder is as good as one made here; anything else is a failure.
    return errno == EEXIST && statOk(p, st) && S_ISDIR(st.st_mode);
}
}  // namespace

bool ForceDirectories(const AnsiString& path) { return forceFolders(ResolvePath(path).str(), false); }

bool SharedWithGroup(const AnsiString& folder) {
    struct stat st;
    return !folder.IsEmpty() && statOk(ResolvePath(folder).str(), st) && sharedFolder(st);
}

int DataFileMode(const AnsiString& folder) { return SharedWithGroup(folder) ? 0660 : 0600; }

// The setgid bit carries the sharing on: a folder made with 02770 passes the test of sharedFolder
// itself.
int DataFolderMode(const AnsiString& parent) { return SharedWithGroup(parent) ? 02770 : 0700; }

bool ForceDataDirectories(const AnsiString& path) { return forceFolders(ResolvePath(path).str(), true); }

void SetDataFileMode(int fd, const AnsiString& folder) {
    // fchmod sets the bits exactly, whereas a mode given to open is cut by the umask.
    if (fd >= 0) ::fchmod(fd, static_cast<mode_t>(DataFileMode(folder)));
}

int OpenAppendLog(const AnsiString& path, int64_t bound) {
    if (path.IsEmpty()) {
        errno = ENOENT;
        return -1;
    }
    const AnsiString resolved = ResolvePath(path);
    const std::string os = ToOsPath(resolved);
    const AnsiString folder = ExtractFileDir(resolved);
    // A bare file name has an empty folder part, which stands for the current folder. Outside a
    // shared folder the log is readable by others, unlike a data file.
    const mode_t mode = SharedWithGroup(folder.IsEmpty() ? AnsiString(".") : folder) ? 0660 : 0644;
    constexpr int kFlags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
    // Two rounds at most: the second comes only after an attempt to rename an oversized log. If
    // the rename failed, the old log is simply appended to, as attempt rules out another try.
    for (int attempt = 0;; ++attempt) {
        // O_EXCL tells whether this call made the file; an existing one is opened below without
        // creating. A link at the name fails in both calls.
        int fd = ::open(os.c_str(), kFlags | O_CREAT | O_EXCL, mode);
        const bool made = fd >= 0;
        // O_NONBLOCK: a FIFO planted at the name does not hold the start.
        if (fd < 0 && errno == EEXIST) fd = ::open(os.c_str(), kFlags | O_NONBLOCK);
        if (fd < 0) return -1;
        struct stat st;
        // A file with a second hard link is refused, since appending would also change it under
        // its other name.
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
            ::close(fd);
            errno = EPERM;
            return -1;
        }
        // A log above bound becomes ".1", replacing an earlier one, and the next round starts a
        // new file. With bound 1000 a log of exactly 1000 bytes stays; 0 or less turns this off.
        if (!made && bound > 0 && st.st_size > bound && attempt == 0) {
            ::close(fd);
            // The name itself is renamed, so a link put there meanwhile is moved, never followed.
            ::rename(os.c_str(), (os + ".1").c_str());
            continue;
        }
        ::fcntl(fd, F_SETFL, O_APPEND);
        // Only the owner adjusts the bits, so a log made by another user keeps its mode. A new
        // file needs this too, as the umask may have cut its mode.
        if (st.st_uid == ::geteuid() && (st.st_mode & 07777) != mode) ::fchmod(fd, mode);
        return fd;
    }
}

std::FILE* OpenAppendLogStream(const AnsiString& path) {
    const int fd = OpenAppendLog(path);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "ab");
    // On success the stream owns the descriptor and fclose closes it; after a failed fdopen it
    // still has to be closed here.
    if (!f) {
        const int e = errno;
        ::close(fd);
        errno = e;
    }
    return f;
}

bool RemoveDir(const AnsiString& path) {
    if (path.IsEmpty()) return false;
    return ::rmdir(ToOsPath(ResolvePath(path)).c_str()) == 0;
}

namespace {
// `p` in its system form, so that names CP1250 cannot hold are removed as well.
bool removeTree(const std::string& p) {
    struct stat st;
    // lstat, so that a link to a folder is itself unlinked and the tree it points to stays.
    if (::lstat(p.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) return ::unlink(p.c_str()) == 0;
    DIR* d = ::opendir(p.c_str());
    if (!d) return false;
    bool ok = true;
    // Names are collected and the folder closed before the recursion, so removals do not disturb
    // the listing and no descriptor stays open for each level of depth.
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
        std::string_view n(e->d_name);
        if (n != "." && n != "..") names.emplace_back(n);
    }
    ::closedir(d);
    // The call stands before ok, so that after one failure the remaining entries are still tried;
    // the other way round && would skip them.
    for (auto& n : names) ok = removeTree(joinNative(p, n)) && ok;
    return ::rmdir(p.c_str()) == 0 && ok;
}
}  // namespace

bool RemoveDirTree(const AnsiString& path) {
    if (path.IsEmpty()) return false;
    return removeTree(ToOsPath(ResolvePath(path)));
}

bool DeleteFile(const AnsiString& path) {
    if (path.IsEmpty()) return false;
    std::string p = ToOsPath(ResolvePath(path));
    struct stat st;
    // By lstat a link counts as itself, so even a link to a folder can be deleted, while a real
    // folder is refused.
    if (::lstat(p.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return ::unlink(p.c_str()) == 0;
}

bool RenameFile(const AnsiString& from, const AnsiString& to) {
    if (from.IsEmpty() || to.IsEmpty()) return false;
    // rename replaces an existing file without asking and fails between different file systems.
    return ::rename(ToOsPath(ResolvePath(from)).c_str(), ToOsPath(ResolvePath(to)).c_str()) == 0;
}

bool CopyFile(const AnsiString& from, const AnsiString& to, bool overwrite) {
    std::string src = ResolvePath(from).str();
    AnsiString dst = ResolvePath(to);
    struct stat st;
    if (!statOk(src, st) || !S_ISREG(st.st_mode)) return false;
    struct stat dt;
    if (statOk(dst.str(), dt)) {
        // Tested before the same-file case, so without overwrite even copying a file onto itself
        // returns false.
        if (!overwrite || S_ISDIR(dt.st_mode)) return false;
        if (dt.st_dev == st.st_dev && dt.st_ino == st.st_ino) return true;  // the same file
    }
    int in = ::open(toOs(src).c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    try {
        // The copy grows in a temporary file, so a failure part way leaves an existing target as
        // it was.
        AtomicFile out(dst);
        std::string buf(1 << 16, '\0');
        for (;;) {
            ssize_t n = ::read(in, buf.data(), buf.size());
            if (n < 0) {
                // A signal that arrives before any byte is read is no error, so the read is
                // repeated.
                if (errno == EINTR) continue;
                throw EInOutError(AnsiString("read error"));
            }
            if (n == 0) break;
            out.Write(std::string_view(buf.data(), static_cast<size_t>(n)));
        }
        ::chmod(out.osTemp_.c_str(), st.st_mode & 07777);
        // The permission bits are set before this, so the copy does not appear under its final
        // name with bits still to be changed.
        out.Commit();
    } catch (const Exception&) {
        int e = errno;
        ::close(in);
        errno = e;
        return false;
    }
    ::close(in);
    return true;
}

int64_t FileSize(const AnsiString& path) {
    struct stat st;
    // -1 marks a file that cannot be examined, which 0 could not, being the size of an empty one.
    if (path.IsEmpty() || !statOk(ResolvePath(path).str(), st)) return -1;
    return static_cast<int64_t>(st.st_size);
}

int64_t FileAge(const AnsiString& path) {
    struct stat st;
    if (path.IsEmpty() || !statOk(ResolvePath(path).str(), st)) return -1;
    return static_cast<int64_t>(st.st_mtime);
}

int FileMode(const AnsiString& path) {
    struct stat st;
    if (path.IsEmpty() || !statOk(ResolvePath(path).str(), st)) return -1;
    return static_cast<int>(st.st_mode & 07777);
}

double FileDateToDateTime(int64_t unixSeconds) {
    time_t t = static_cast<time_t>(unixSeconds);
    tm lt{};
    ::localtime_r(&t, &lt);
    TDateTime day, tod;
    // tm counts years from 1900 and months from 0. A leap second of 60 becomes 59, the highest
    // TryEncodeTime accepts; a date that cannot be encoded gives 0.0, the empty date.
    if (!TryEncodeDate(lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday, day) ||
        !TryEncodeTime(lt.tm_hour, lt.tm_min, lt.tm_sec > 59 ? 59 : lt.tm_sec, 0, tod))
        return 0.0;
    // Whole days plus the fraction of the day: noon on 1899-12-31 is 1 + 0.5 = 1.5.
    return day.Val + tod.Val;
}

AnsiString GetCurrentDir() {
    // With a null buffer the C library allocates one of the needed size, which is freed below. An
    // empty result means failure, with errno from getcwd or EILSEQ for a name CP1250 cannot hold.
    char* cwd = ::getcwd(nullptr, 0);
    if (!cwd) return AnsiString();
    std::string cp;
    bool ok = tryFromOs(cwd, cp);
    std::free(cwd);
    if (!ok) errno = EILSEQ;
    return AnsiString(std::move(cp));
}

bool SetCurrentDir(const AnsiString& path) {
    // The current folder belongs to the whole process, so relative paths change their meaning in
    // all threads.
    return !path.IsEmpty() && ::chdir(ToOsPath(ResolvePath(path)).c_str()) == 0;
}

// ---- listing ---------------------------------------------------------------------------------

bool MatchesMask(const AnsiString& name, const AnsiString& pattern) {
    std::string_view n = name.view(), p = pattern.view();
    // "*.*" stands for all names, also those without a dot, which the loop below would turn down.
    if (p.empty() || p == "*" || p == "*.*") return true;
    // iterative wildcard match with one backtrack point
    size_t ni = 0, pi = 0, starP = std::string_view::npos, starN = 0;
    // On a mismatch the last star takes one more character and matching resumes behind it. For
    // "abcb" against "a*b" the star first takes nothing and "b" fits, but "c" is left over; starN
    // then moves from 1 to 2 and 3, where the final "b" fits.
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == '?' || UpperChar(p[pi]) == UpperChar(n[ni]))) {
            ++ni;
            ++pi;
        } else if (pi < p.size() && p[pi] == '*') {
            starP = pi++;
            starN = ni;
        } else if (starP != std::string_view::npos) {
            pi = starP + 1;
            ni = ++starN;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    return pi == p.size();
}

std::vector<DirEntry> ListDir(const AnsiString& folder, const AnsiString& pattern) {
    std::vector<DirEntry> out;
    std::string dir = ToOsPath(ResolvePath(folder));
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return out;
    std::string cp;
    while (dirent* e = ::readdir(d)) {
        std::string_view n(e->d_name);
        // Names CP1250 cannot hold are left out, as a caller could not open them by the text
        // returned.
        if (n == "." || n == ".." || !tryFromOs(n, cp)) continue;
        AnsiString name{cp};
        if (!MatchesMask(name, pattern)) continue;
        DirEntry de;
        de.Name = name;
        struct stat st;
        // stat follows links, so a link to a folder is listed as a folder. An entry that cannot be
        // examined, such as a dangling link, is still listed, with only its name filled in.
        if (::stat(joinNative(dir, std::string(n)).c_str(), &st) == 0) {
            de.IsDir = S_ISDIR(st.st_mode);
            de.Size = de.IsDir ? 0 : static_cast<int64_t>(st.st_size);
            de.Time = static_cast<int64_t>(st.st_mtime);
        }
        out.push_back(std::move(de));
    }
    ::closedir(d);
    std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.Name < b.Name; });
    return out;
}

std::vector<AnsiString> ListFiles(const AnsiString& folder, const AnsiString& pattern) {
    std::vector<AnsiString> out;
    // The order of ListDir is kept; the names come without the folder, which the caller has to put
    // in front to open them.
    for (auto& e : ListDir(folder, pattern))
        if (!e.IsDir) out.push_back(e.Name);
    return out;
}

// ---- temporary files ---------------------------------------------------------------------

AnsiString TempFolder() {
    std::string os, cp;
    struct stat st;
    // TMPDIR counts only if it names an existing folder and CP1250 can hold its name; otherwise
    // /tmp is used.
    if (envValue("TMPDIR", os) && tryFromOs(os, cp) && ::stat(os.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return stripTrailingSlash(cp);
    return "/tmp";
}

AnsiString MakeTempFile(const AnsiString& prefix) {
    AnsiString name = TempFolder() + "/" + NativePath(prefix) + "XXXXXX";
    std::string tmpl = ToOsPath(name);
    // mkstemp replaces the six X in tmpl and creates the file in the same step, so tmpl holds the
    // real name afterwards. The file remains after the close, and the caller has to delete it.
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) throw EFCreateError("Cannot create file " + name + ". " + errnoText(errno));
    ::close(fd);
    return FromOsPath(tmpl);
}

AnsiString MakePrivateTempFolder(const AnsiString& prefix) {
    AnsiString name = TempFolder() + "/" + NativePath(prefix) + "XXXXXX";
    std::string tmpl = ToOsPath(name);
    // Name and folder come from one step, so no other process can have made it first. The caller
    // removes it, with RemoveDirTree if it is not empty.
    if (!::mkdtemp(tmpl.data())) throw EFCreateError("Cannot create folder " + name + ". " + errnoText(errno));
    ::chmod(tmpl.c_str(), 0700);
    return FromOsPath(tmpl);
}

// ---- whole-file reading and atomic writing --------------------------------------------------

namespace {
// The rest of an open file into `bytes`; closes `fd`.
bool readAll(int fd, std::string& bytes) {
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            // bytes is emptied on a failed read, so that part of a file is not taken for the
            // whole, and errno is carried past the close.
            int e = errno;
            ::close(fd);
            bytes.clear();
            errno = e;
            return false;
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}
}  // namespace

bool ReadFileBytes(const AnsiString& path, std::string& bytes) {
    bytes.clear();
    int fd = ::open(ToOsPath(ResolvePath(path)).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // open succeeds on a folder when only reading is asked for, so a folder is turned away here.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return false;
    }
    return readAll(fd, bytes);
}

bool AtomicWriteFile(const AnsiString& path, std::string_view bytes) {
    return AtomicWriteFile(path, bytes, LinkAtTarget::kReplace);
}

bool AtomicWriteFile(const AnsiString& path, std::string_view bytes, LinkAtTarget link) {
    // Only the rename in Commit touches the target, so an exception before it leaves the old
    // content in place.
    try {
        AtomicFile f(path, link);
        f.Write(bytes);
        f.Commit();
        return true;
    } catch (const Exception&) {
        return false;
    }
}

AtomicFile::AtomicFile(const AnsiString& path, LinkAtTarget link)
    : target_(ResolvePath(path)), osTarget_(ToOsPath(target_)), follow_(link == LinkAtTarget::kFollow) {
    // A followed link: the file it names is replaced and the link stays. Path() keeps the link's
    // own name when the real one cannot be written in CP1250.
    struct stat lst;
    const bool isLink = ::lstat(osTarget_.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode);
    if (isLink && link == LinkAtTarget::kFollow) {
        // When realpath fails, as for a dangling link, osTarget_ keeps the link's own name and the
        // link itself is replaced.
        if (char* real = ::realpath(osTarget_.c_str(), nullptr)) {
            osTarget_ = real;
            std::free(real);
            std::string cp;
            if (tryFromOs(osTarget_, cp)) target_ = AnsiString(std::move(cp));
        }
    }
    const std::string& t = osTarget_;
    if (t.empty() || t.back() == '/') throw EFCreateError("Cannot create file " + path + ". Invalid name");
    std::string folder = folderOf(t);
    std::string name = t.substr(t.find_last_of('/') == std::string::npos ? 0 : t.find_last_of('/') + 1);
    removeStaleTemporaries(folder, name);
    int err = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The temporary file lies in the target's own folder, because rename works only within one
        // file system.
        std::string temp = joinNative(folder == "." && t.find('/') == std::string::npos ? "" : folder,
                                      temporaryName(name));
        // Without an old file to take the bits from, the target ends up with 0666 less the umask,
        // as the rename keeps those of the temporary file.
        fd_ = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            // Held until the file is closed: a writer alive in another process-id namespace.
            ::flock(fd_, LOCK_EX | LOCK_NB);
            osTemp_ = temp;
            temp_ = FromOsPath(temp);
            break;
        }
        err = errno;
        // Only a name already taken is worth another try; a missing folder or missing rights would
        // fail again.
        if (err != EEXIST) break;
    }
    if (fd_ < 0) {
        errno = err;
        throw EFCreateError("Cannot create file " + target_ + ". " + errnoText(err));
    }
    // An existing file keeps its permission bits; a replaced link gives none of its target's.
    struct stat st;
    const int found = link == LinkAtTarget::kFollow ? ::stat(t.c_str(), &st) : ::lstat(t.c_str(), &st);
    if (found == 0 && S_ISREG(st.st_mode)) ::fchmod(fd_, st.st_mode & 07777);
}

// Without a Commit this removes the temporary file and the target stays as it was; after one,
// done_ makes Discard return at once.
AtomicFile::~AtomicFile() { Discard(); }

// True with empty bytes means that there is no old content to keep: the target is missing, is a
// link to be replaced or is no regular file. False means that it could not be opened or read.
bool AtomicFile::ReadOld(std::string& bytes) const {
    bytes.clear();
    const int fd = ::open(osTarget_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (follow_ ? 0 : O_NOFOLLOW));
    if (fd < 0) return errno == ENOENT || errno == ELOOP;  // nothing there, or a link replaced
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return true;
    }
    return readAll(fd, bytes);
}

void AtomicFile::Discard() {
    if (done_) return;
    // Set first, so that later calls of Write and Commit are refused and a second Discard, such as
    // the destructor's, does nothing.
    done_ = true;
    int e = errno;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!osTemp_.empty()) ::unlink(osTemp_.c_str());
    errno = e;
}

void AtomicFile::Write(std::string_view bytes) {
    if (done_ || fd_ < 0) throw EFCreateError("Cannot create file " + target_ + ". Already closed");
    const char* p = bytes.data();
    size_t left = bytes.size();
    // write may take only part of the bytes, so p and left advance by what was accepted. An error
    // discards the whole file, and the target keeps its old content.
    while (left > 0) {
        ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            int e = errno;
            Discard();
            errno = e;
            throw EFCreateError("Cannot create file " + target_ + ". " + errnoText(e));
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
}

void AtomicFile::Commit() {
    if (done_ || fd_ < 0) throw EFCreateError("Cannot create file " + target_ + ". Already closed");
    // Takes the error as an argument because Discard comes first; it always throws, so the steps
    // below run only after success.
    auto fail = [this](int e) {
        Discard();
        errno = e;
        throw EFCreateError("Cannot create file " + target_ + ". " + errnoText(e));
    };
    // Flushed before the rename, so that after a crash the target's name does not stand for data
    // that never reached the disk.
    if (::fsync(fd_) != 0) fail(errno);
    int fd = fd_;
    // Cleared before the close, as Discard would otherwise close the same descriptor number again
    // if close reports an error.
    fd_ = -1;
    if (::close(fd) != 0) fail(errno);
    if (::rename(osTemp_.c_str(), osTarget_.c_str()) != 0) fail(errno);
    // The temporary name is gone after the rename, so Discard must have nothing left to do.
    done_ = true;
    fsyncFolder(folderOf(osTarget_));
}

// ---- the folders of an installation --------------------------------------------------------

AnsiString ConfigFolder() { return installFolder("TERVIX_CONFIG", "XDG_CONFIG_HOME", ".config", false); }

// The last argument gives new folders the data modes, private or shared like the folder above,
// whereas ConfigFolder takes 0777 less the umask.
AnsiString DataRoot() { return installFolder("TERVIX_DATA", "XDG_DATA_HOME", ".local/share", true); }

AnsiString ProgramDataFolder() {
    std::string os;
    // The variable wins and is used without a check that the folder exists. After it come a "data"
    // folder near the program, the source tree and finally "data" in the current folder.
    if (envValue("TERVIX_PROGRAM_DATA", os))
        return stripTrailingSlash(ResolvePath(systemFolder(envSource("TERVIX_PROGRAM_DATA"), os)).str());
    std::string exe(4096, '\0');
    // readlink adds no NUL and returns the length, to which exe is cut below.
    ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size() - 1);
    if (n > 0) {
        exe.resize(static_cast<size_t>(n));
        std::string dir = folderOf(exe);
        struct stat st;
        // For "/opt/t/bin/run" this tries data/cat under /opt/t/bin, /opt/t, /opt and /. It must
        // stop at the root, where folderOf would go on returning "/".
        for (;;) {
            std::string data = joinNative(dir, "data");
            if (::stat(joinNative(data, "cat").c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                return systemFolder("a program mappája"_a, data);
            if (dir == "/" || dir.empty()) break;
            dir = folderOf(dir);
        }
    }
    // The source tree of this build: a program run from its build folder.
    AnsiString root;
    if (kBuildSourceRoot[0] && TryFromOsPath(std::string(kBuildSourceRoot) + "/data", root)) return root;
    return "data";
}

}  // namespace sys
