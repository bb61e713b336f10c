#include "platform/sys/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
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

#include "platform/sys/datetime.h"
#include "platform/sys/exceptions.h"

namespace sys {

namespace {

bool isSep(char c) { return c == '/' || c == '\\'; }
bool isPathDelim(char c) { return c == '/' || c == '\\' || c == ':'; }

bool lexists(const std::string& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}

bool statOk(const std::string& p, struct stat& st) { return ::stat(p.c_str(), &st) == 0; }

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
    if (base.empty()) return name;
    if (base.back() == '/') return base + name;
    return base + "/" + name;
}

// The name in `folder` equal to `name` ignoring CP1250 letter case; empty when none.
std::string findIC(const std::string& folder, const std::string& name) {
    DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!d) return {};
    std::string best;
    while (dirent* e = ::readdir(d)) {
        std::string_view n(e->d_name);
        if (n == "." || n == "..") continue;
        if (SameTextIC(n, name) && (best.empty() || n < best)) best = std::string(n);
    }
    ::closedir(d);
    return best;
}

std::string errnoText(int err) { return std::strerror(err); }

std::string randomSuffix() {
    static std::atomic<unsigned> counter{0};
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device rd;
    unsigned v = rd() ^ (counter.fetch_add(1) * 2654435761u) ^ static_cast<unsigned>(::getpid());
    std::string s;
    for (int i = 0; i < 6; ++i) {
        s += alphabet[v % 36];
        v /= 36;
        if (v == 0) v = rd();
    }
    return s;
}

void fsyncFolder(const std::string& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

std::string folderOf(const std::string& nativePath) {
    size_t p = nativePath.find_last_of('/');
    if (p == std::string::npos) return ".";
    if (p == 0) return "/";
    return nativePath.substr(0, p);
}

std::string homeFolder() {
    const char* h = std::getenv("HOME");
    if (h && *h) return h;
    if (passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}

// $var when set and not empty.
bool envValue(const char* var, std::string& out) {
    const char* v = std::getenv(var);
    if (!v || !*v) return false;
    out = v;
    return true;
}

AnsiString stripTrailingSlash(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return AnsiString(std::move(p));
}

AnsiString installFolder(const char* var, const char* xdgVar, const char* homeSub) {
    std::string p;
    if (envValue(var, p)) {
        p = NativePath(AnsiString(p)).str();
    } else {
        std::string xdg;
        if (envValue(xdgVar, xdg) && xdg[0] == '/') p = joinNative(xdg, "tervix");
        else p = joinNative(joinNative(homeFolder(), homeSub), "tervix");
    }
    AnsiString r = stripTrailingSlash(ResolvePath(AnsiString(p)).str());
    ForceDirectories(r);
    return r;
}

}  // namespace

// ---- path text --------------------------------------------------------------------------

AnsiString NativePath(const AnsiString& path) {
    const std::string& s = path.str();
    size_t start = 0;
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
    if (p.empty() || lexists(p)) return AnsiString(std::move(p));
    const bool absolute = p[0] == '/';
    const bool trailing = p.size() > 1 && p.back() == '/';
    std::vector<std::string> parts = splitComponents(p);
    std::string base = absolute ? "/" : "";
    size_t i = 0;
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
    for (; i < parts.size(); ++i) base = joinNative(base, parts[i]);
    if (trailing && (base.empty() || base.back() != '/')) base += '/';
    return AnsiString(std::move(base));
}

AnsiString ExtractFilePath(const AnsiString& path) {
    const std::string& s = path.str();
    size_t i = s.size();
    while (i > 0 && !isPathDelim(s[i - 1])) --i;
    return AnsiString(s.substr(0, i));
}

AnsiString ExtractFileDir(const AnsiString& path) {
    const std::string& s = path.str();
    size_t i = s.size();
    while (i > 0 && !isPathDelim(s[i - 1])) --i;
    // i is the length up to and with the last delimiter; drop a trailing separator unless it
    // is the root or follows a drive or another separator.
    if (i > 1 && isSep(s[i - 1]) && !isPathDelim(s[i - 2])) --i;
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
    if (i > 0 && s[i - 1] == '.') return AnsiString(s.substr(i - 1));
    return AnsiString();
}

AnsiString ChangeFileExt(const AnsiString& path, const AnsiString& ext) {
    const std::string& s = path.str();
    size_t i = s.size();
    while (i > 0 && !isPathDelim(s[i - 1]) && s[i - 1] != '.') --i;
    if (i > 0 && s[i - 1] == '.') return AnsiString(s.substr(0, i - 1)) + ext;
    return path + ext;
}

AnsiString IncludeTrailingPathDelimiter(const AnsiString& path) {
    const std::string& s = path.str();
    if (!s.empty() && isSep(s.back())) return path;
    return path + (s.find('\\') != std::string::npos ? '\\' : '/');
}

AnsiString ExcludeTrailingPathDelimiter(const AnsiString& path) {
    std::string s = path.str();
    if (s.size() > 1 && isSep(s.back())) s.pop_back();
    return AnsiString(std::move(s));
}

AnsiString ExpandFileName(const AnsiString& path) {
    std::string p = NativePath(path).str();
    if (p.empty() || p[0] != '/') p = joinNative(GetCurrentDir().str(), p);
    std::vector<std::string> out;
    for (auto& c : splitComponents(p)) {
        if (c == ".") continue;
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
    bool a = isSep(folder.str().back()), b = isSep(name.str().front());
    if (a && b) return folder + name.SubString(2, name.Length());
    if (a || b) return folder + name;
    return folder + "/" + name;
}

// ---- existence and folder operations -----------------------------------------------------

bool FileExists(const AnsiString& path) {
    struct stat st;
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
    return ::mkdir(ResolvePath(path).c_str(), 0777) == 0;
}

bool ForceDirectories(const AnsiString& path) {
    std::string p = ResolvePath(path).str();
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    if (p.empty()) return false;
    struct stat st;
    if (statOk(p, st)) return S_ISDIR(st.st_mode);
    size_t cut = p.find_last_of('/');
    if (cut != std::string::npos && cut > 0 && !ForceDirectories(AnsiString(p.substr(0, cut)))) return false;
    if (::mkdir(p.c_str(), 0777) == 0) return true;
    return errno == EEXIST && statOk(p, st) && S_ISDIR(st.st_mode);
}

bool RemoveDir(const AnsiString& path) {
    if (path.IsEmpty()) return false;
    return ::rmdir(ResolvePath(path).c_str()) == 0;
}

namespace {
bool removeTree(const std::string& p) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) return ::unlink(p.c_str()) == 0;
    DIR* d = ::opendir(p.c_str());
    if (!d) return false;
    bool ok = true;
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
        std::string_view n(e->d_name);
        if (n != "." && n != "..") names.emplace_back(n);
    }
    ::closedir(d);
    for (auto& n : names) ok = removeTree(joinNative(p, n)) && ok;
    return ::rmdir(p.c_str()) == 0 && ok;
}
}  // namespace

bool RemoveDirTree(const AnsiString& path) {
    if (path.IsEmpty()) return false;
    return removeTree(ResolvePath(path).str());
}

bool DeleteFile(const AnsiString& path) {
    if (path.IsEmpty()) return false;
    std::string p = ResolvePath(path).str();
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return ::unlink(p.c_str()) == 0;
}

bool RenameFile(const AnsiString& from, const AnsiString& to) {
    if (from.IsEmpty() || to.IsEmpty()) return false;
    return ::rename(ResolvePath(from).c_str(), ResolvePath(to).c_str()) == 0;
}

bool CopyFile(const AnsiString& from, const AnsiString& to, bool overwrite) {
    std::string src = ResolvePath(from).str();
    AnsiString dst = ResolvePath(to);
    struct stat st;
    if (!statOk(src, st) || !S_ISREG(st.st_mode)) return false;
    struct stat dt;
    if (statOk(dst.str(), dt)) {
        if (!overwrite || S_ISDIR(dt.st_mode)) return false;
        if (dt.st_dev == st.st_dev && dt.st_ino == st.st_ino) return true;  // the same file
    }
    int in = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    try {
        AtomicFile out(dst);
        std::string buf(1 << 16, '\0');
        for (;;) {
            ssize_t n = ::read(in, buf.data(), buf.size());
            if (n < 0) {
                if (errno == EINTR) continue;
                throw EInOutError(AnsiString("read error"));
            }
            if (n == 0) break;
            out.Write(std::string_view(buf.data(), static_cast<size_t>(n)));
        }
        ::chmod(out.TempPath().c_str(), st.st_mode & 07777);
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
    if (path.IsEmpty() || !statOk(ResolvePath(path).str(), st)) return -1;
    return static_cast<int64_t>(st.st_size);
}

int64_t FileAge(const AnsiString& path) {
    struct stat st;
    if (path.IsEmpty() || !statOk(ResolvePath(path).str(), st)) return -1;
    return static_cast<int64_t>(st.st_mtime);
}

double FileDateToDateTime(int64_t unixSeconds) {
    time_t t = static_cast<time_t>(unixSeconds);
    tm lt{};
    ::localtime_r(&t, &lt);
    TDateTime day, tod;
    if (!TryEncodeDate(lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday, day) ||
        !TryEncodeTime(lt.tm_hour, lt.tm_min, lt.tm_sec > 59 ? 59 : lt.tm_sec, 0, tod))
        return 0.0;
    return day.Val + tod.Val;
}

AnsiString GetCurrentDir() {
    std::string buf(4096, '\0');
    if (!::getcwd(buf.data(), buf.size())) return AnsiString();
    buf.resize(std::strlen(buf.c_str()));
    return AnsiString(std::move(buf));
}

bool SetCurrentDir(const AnsiString& path) {
    return !path.IsEmpty() && ::chdir(ResolvePath(path).c_str()) == 0;
}

// ---- listing ---------------------------------------------------------------------------------

bool MatchesMask(const AnsiString& name, const AnsiString& pattern) {
    std::string_view n = name.view(), p = pattern.view();
    if (p.empty() || p == "*" || p == "*.*") return true;
    // iterative wildcard match with one backtrack point
    size_t ni = 0, pi = 0, starP = std::string_view::npos, starN = 0;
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
    std::string dir = ResolvePath(folder).str();
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return out;
    while (dirent* e = ::readdir(d)) {
        std::string_view n(e->d_name);
        if (n == "." || n == "..") continue;
        AnsiString name{n};
        if (!MatchesMask(name, pattern)) continue;
        DirEntry de;
        de.Name = name;
        struct stat st;
        if (statOk(joinNative(dir, std::string(n)), st)) {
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
    for (auto& e : ListDir(folder, pattern))
        if (!e.IsDir) out.push_back(e.Name);
    return out;
}

// ---- temporary files ---------------------------------------------------------------------

AnsiString TempFolder() {
    std::string t;
    struct stat st;
    if (envValue("TMPDIR", t) && statOk(t, st) && S_ISDIR(st.st_mode)) return stripTrailingSlash(t);
    return "/tmp";
}

AnsiString MakeTempFile(const AnsiString& prefix) {
    std::string tmpl = TempFolder().str() + "/" + NativePath(prefix).str() + "XXXXXX";
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) throw EFCreateError("Cannot create file " + AnsiString(tmpl) + ". " + errnoText(errno));
    ::close(fd);
    return AnsiString(tmpl);
}

AnsiString MakePrivateTempFolder(const AnsiString& prefix) {
    std::string tmpl = TempFolder().str() + "/" + NativePath(prefix).str() + "XXXXXX";
    if (!::mkdtemp(tmpl.data()))
        throw EFCreateError("Cannot create folder " + AnsiString(tmpl) + ". " + errnoText(errno));
    ::chmod(tmpl.c_str(), 0700);
    return AnsiString(tmpl);
}

// ---- whole-file reading and atomic writing --------------------------------------------------

bool ReadFileBytes(const AnsiString& path, std::string& bytes) {
    bytes.clear();
    int fd = ::open(ResolvePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return false;
    }
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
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

bool AtomicWriteFile(const AnsiString& path, std::string_view bytes) {
    try {
        AtomicFile f(path);
        f.Write(bytes);
        f.Commit();
        return true;
    } catch (const Exception&) {
        return false;
    }
}

AtomicFile::AtomicFile(const AnsiString& path) : target_(ResolvePath(path)) {
    // A link is followed, so the file it names is replaced and the link stays.
    struct stat lst;
    if (::lstat(target_.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
        if (char* real = ::realpath(target_.c_str(), nullptr)) {
            target_ = AnsiString(real);
            std::free(real);
        }
    }
    const std::string& t = target_.str();
    if (t.empty() || t.back() == '/') throw EFCreateError("Cannot create file " + path + ". Invalid name");
    std::string folder = folderOf(t);
    std::string name = t.substr(t.find_last_of('/') == std::string::npos ? 0 : t.find_last_of('/') + 1);
    int err = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temp = joinNative(folder == "." && t.find('/') == std::string::npos ? "" : folder,
                                      "." + name + "." + randomSuffix() + ".tmp");
        fd_ = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            temp_ = AnsiString(temp);
            break;
        }
        err = errno;
        if (err != EEXIST) break;
    }
    if (fd_ < 0) {
        errno = err;
        throw EFCreateError("Cannot create file " + target_ + ". " + errnoText(err));
    }
    struct stat st;
    if (statOk(t, st) && S_ISREG(st.st_mode)) ::fchmod(fd_, st.st_mode & 07777);
}

AtomicFile::~AtomicFile() { Discard(); }

void AtomicFile::Discard() {
    if (done_) return;
    done_ = true;
    int e = errno;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.IsEmpty()) ::unlink(temp_.c_str());
    errno = e;
}

void AtomicFile::Write(std::string_view bytes) {
    if (done_ || fd_ < 0) throw EFCreateError("Cannot create file " + target_ + ". Already closed");
    const char* p = bytes.data();
    size_t left = bytes.size();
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
    auto fail = [this](int e) {
        Discard();
        errno = e;
        throw EFCreateError("Cannot create file " + target_ + ". " + errnoText(e));
    };
    if (::fsync(fd_) != 0) fail(errno);
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) fail(errno);
    if (::rename(temp_.c_str(), target_.c_str()) != 0) fail(errno);
    done_ = true;
    fsyncFolder(folderOf(target_.str()));
}

// ---- the folders of an installation --------------------------------------------------------

AnsiString ConfigFolder() { return installFolder("TERVIX_CONFIG", "XDG_CONFIG_HOME", ".config"); }

AnsiString DataRoot() { return installFolder("TERVIX_DATA", "XDG_DATA_HOME", ".local/share"); }

AnsiString ProgramDataFolder() {
    std::string p;
    if (envValue("TERVIX_PROGRAM_DATA", p)) return stripTrailingSlash(ResolvePath(AnsiString(p)).str());
    std::string exe(4096, '\0');
    ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size() - 1);
    if (n > 0) {
        exe.resize(static_cast<size_t>(n));
        std::string dir = folderOf(exe);
        struct stat st;
        for (;;) {
            if (statOk(joinNative(dir, "data/cat"), st) && S_ISDIR(st.st_mode)) return AnsiString(joinNative(dir, "data"));
            if (dir == "/" || dir.empty()) break;
            dir = folderOf(dir);
        }
    }
#ifdef TERVIX_SOURCE_ROOT
    return AnsiString(std::string(TERVIX_SOURCE_ROOT) + "/data");
#endif
    // The source tree this file was compiled from: <root>/platform/sys/files.cpp (the build
    // names sources by absolute paths).
    std::string src = __FILE__;
    const std::string tail = "platform/sys/files.cpp";
    if (src.size() >= tail.size() && src.compare(src.size() - tail.size(), tail.size(), tail) == 0)
        return AnsiString(src.substr(0, src.size() - tail.size()) + "data");
    return "data";
}

}  // namespace sys
