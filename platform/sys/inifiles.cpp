/*
 * Reads and writes ini files while leaving untouched lines as they stand. IniData keeps a file as
 * a list of raw lines, each with the section or key name found in it, and edits that list in
 * place. UpdateIniFile wraps load, change and save in locks against other threads and processes.
 * TIniFile loads the file anew for each read or write, whereas TMemIniFile works on a copy in
 * memory and brings its changes to the file in UpdateFile. TCustomIniFile converts numbers,
 * booleans and dates to and from the strings those two classes store.
 */
#include "platform/sys/inifiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <set>

#include "platform/sys/classes.h"
#include "platform/sys/datetime.h"
#include "platform/sys/exceptions.h"
#include "platform/sys/files.h"
#include "platform/sys/format.h"

namespace sys {

namespace {

// Without the cast, bytes from 0x80 up would be negative where char is signed and count as blanks,
// so accented letters would be trimmed.
bool isBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Returns a view into the caller's text, which must outlive it.
std::string_view trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// A line break inside a name or value would split the line and could make up keys or sections
// of its own when the file is read again; such bytes are written as blanks.
std::string oneLine(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c == '\r' || c == '\n') c = ' ';
    return r;
}

}  // namespace

// Classifies one line, given without its line break. "[ Main ] x" is section "Main"; without a "]"
// the name runs to the end. " a = b=c " is key "a" with value "b=c", as the first "=" splits.
// Other lines, such as comments or "=x", survive only as raw text.
IniData::Line IniData::ParseLine(std::string raw) {
    Line l;
    std::string_view t = trim(raw);
    if (!t.empty() && t[0] == '[') {
        std::string_view n = t.substr(1);
        size_t close = n.find(']');
        if (close != std::string_view::npos) n = n.substr(0, close);
        l.kind = Line::Section;
        l.name = std::string(trim(n));
    } else if (!t.empty() && t[0] != ';') {
        size_t eq = t.find('=');
        if (eq != std::string_view::npos) {
            std::string_view key = trim(t.substr(0, eq));
            if (!key.empty()) {
                l.kind = Line::Key;
                l.name = std::string(key);
                l.value = std::string(trim(t.substr(eq + 1)));
            }
        }
    }
    // Moved last, since t and the views cut from it point into raw.
    l.raw = std::move(raw);
    return l;
}

void IniData::Parse(std::string_view bytes) {
    lines_.clear();
    // The first line break found decides for the whole text, so a file with mixed breaks is saved
    // with one kind.
    lineBreak_ = "\r\n";
    size_t nl = bytes.find('\n');
    if (nl != std::string_view::npos) lineBreak_ = (nl > 0 && bytes[nl - 1] == '\r') ? "\r\n" : "\n";
    size_t i = 0;
    while (i < bytes.size()) {
        size_t j = bytes.find('\n', i);
        size_t end = j == std::string_view::npos ? bytes.size() : j;
        size_t len = end - i;
        // A CR before the LF belongs to the break, even when the first line ended in a bare LF.
        if (len > 0 && bytes[i + len - 1] == '\r') --len;
        lines_.push_back(ParseLine(std::string(bytes.substr(i, len))));
        if (j == std::string_view::npos) break;
        i = j + 1;
    }
    modified_ = false;
}

// The last line gets a break too, even if the file that was read had none there.
std::string IniData::Serialize() const {
    std::string r;
    for (const auto& l : lines_) {
        r += l.raw;
        r += lineBreak_;
    }
    return r;
}

void IniData::Clear() {
    if (!lines_.empty()) modified_ = true;
    lines_.clear();
}

// Parses even after a failed read, so that lines from an earlier load do not linger.
bool IniData::Load(const AnsiString& path) {
    std::string bytes;
    bool ok = ReadFileBytes(path, bytes);
    Parse(bytes);
    return ok;
}

bool IniData::Save(const AnsiString& path) const { return AtomicWriteFile(path, Serialize()); }

// Gives the header's index in lines_, or -1. Only the first section of a name is found, so Read,
// Write and Keys do not look into a later one of the same name.
int IniData::FindSection(std::string_view section) const {
    std::string_view s = trim(section);
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Line::Section && SameTextIC(lines_[i].name, s)) return static_cast<int>(i);
    return -1;
}

// Index one past the section's last line. The header must be a found one: -1 would give the end of
// the lines above the first section.
int IniData::SectionEnd(int header) const {
    size_t i = static_cast<size_t>(header) + 1;
    while (i < lines_.size() && lines_[i].kind != Line::Section) ++i;
    return static_cast<int>(i);
}

int IniData::FindKey(int header, std::string_view key) const {
    std::string_view k = trim(key);
    int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const Line& l = lines_[static_cast<size_t>(i)];
        if (l.kind == Line::Key && SameTextIC(l.name, k)) return i;
    }
    return -1;
}

// Leaves value untouched when it returns false. A key with nothing after "=" is found and gives an
// empty value.
bool IniData::Read(std::string_view section, std::string_view key, AnsiString& value) const {
    int h = FindSection(section);
    if (h < 0) return false;
    int k = FindKey(h, key);
    if (k < 0) return false;
    value = AnsiString(lines_[static_cast<size_t>(k)].value);
    return true;
}

// Changes the first matching key, else adds the key to its section, else adds both at the end.
// Names are cleaned before the search, so the name looked up is the one that would be written.
// Blanks around the value are lost on reading, as ParseLine trims them.
void IniData::Write(std::string_view section, std::string_view key, std::string_view value) {
    const std::string sec = oneLine(trim(section));
    const std::string k = oneLine(trim(key));
    const std::string v = oneLine(value);
    int h = FindSection(sec);
    if (h < 0) {
        if (!lines_.empty() && !trim(lines_.back().raw).empty()) lines_.push_back(ParseLine(""));
        lines_.push_back(ParseLine("[" + sec + "]"));
        lines_.push_back(ParseLine(k + "=" + v));
        modified_ = true;
        return;
    }
    int at = FindKey(h, k);
    if (at >= 0) {
        Line& l = lines_[static_cast<size_t>(at)];
        // Keep the key as spelled in the file and the blanks around "=".
        size_t eq = l.raw.find('=');
        // With raw "Size = 10" and value "20", after points at the "1" and the new line is "Size =
        // 20". An equal result leaves the modified flag alone, which spares a save.
        size_t after = eq + 1;
        while (after < l.raw.size() && (l.raw[after] == ' ' || l.raw[after] == '\t')) ++after;
        std::string raw = l.raw.substr(0, after) + v;
        if (raw != l.raw) {
            l = ParseLine(std::move(raw));
            modified_ = true;
        }
        return;
    }
    // Step back over the blank lines that end the section, so the gap before the next header
    // stays. For "[A]", "x=1", "", "[B]" pos goes from 3 to 2. The test against h keeps the key
    // below its header.
    int pos = SectionEnd(h);
    while (pos - 1 > h && trim(lines_[static_cast<size_t>(pos - 1)].raw).empty()) --pos;
    lines_.insert(lines_.begin() + pos, ParseLine(k + "=" + v));
    modified_ = true;
}

// Removes all matching keys in all sections of the name; taking out only the first would let Read
// find a duplicate behind it.
bool IniData::DeleteKey(std::string_view section, std::string_view key) {
    std::string_view s = trim(section), k = trim(key);
    bool removed = false;
    bool in = false;
    for (size_t i = 0; i < lines_.size();) {
        const Line& l = lines_[i];
        if (l.kind == Line::Section) in = SameTextIC(l.name, s);
        if (in && l.kind == Line::Key && SameTextIC(l.name, k)) {
            // The next line moves into place i, so i must not advance, and l is invalid from here
            // on.
            lines_.erase(lines_.begin() + static_cast<long>(i));
            removed = true;
            continue;
        }
        ++i;
    }
    if (removed) modified_ = true;
    return removed;
}

// Searches again after each removal, as a later section of the same name would otherwise be read
// in its place. Comments up to the next header go too.
bool IniData::EraseSection(std::string_view section) {
    bool removed = false;
    for (int h = FindSection(section); h >= 0; h = FindSection(section)) {
        lines_.erase(lines_.begin() + h, lines_.begin() + SectionEnd(h));
        removed = true;
    }
    if (removed) modified_ = true;
    return removed;
}

// Holds what Read would find, under upper-case names: the first section of a name and, since
// try_emplace does not overwrite, the first of equal keys. Keys above the first header are left
// out.
std::map<std::string, IniData::SectionIndex> IniData::Index() const {
    std::map<std::string, SectionIndex> index;
    SectionIndex* current = nullptr;
    for (const auto& l : lines_) {
        if (l.kind == Line::Section) {
            auto [it, added] = index.try_emplace(UpperCase(l.name));
            current = added ? &it->second : nullptr;  // a later section of the name is not read
            if (current) current->name = l.name;
        } else if (l.kind == Line::Key && current) {
            current->keys.try_emplace(UpperCase(l.name), Entry{l.name, l.value});
        }
    }
    return index;
}

// Three-way merge into this object, which holds the file as it now stands. Only differences
// between before and after are applied, so edits by other writers survive. With a=1, b=1 before,
// a=2, b=1 after and a=1, b=5 here, the result is a=2, b=5. Where both sides changed a key, after
// wins.
void IniData::ApplyChanges(const IniData& before, const IniData& after) {
    const auto was = before.Index(), now = after.Index();
    for (const auto& [id, section] : was) {
        const auto kept = now.find(id);
        if (kept == now.end()) {
            EraseSection(section.name);
            continue;
        }
        for (const auto& [keyId, key] : section.keys)
            if (!kept->second.keys.count(keyId)) DeleteKey(section.name, key.name);
    }
    // New and changed keys in the order of `after`, so new sections and keys keep its order.
    std::set<std::string> sectionsSeen, keysSeen;
    const SectionIndex* wasSection = nullptr;  // the section as it was; null when it is new
    bool first = false;                        // within the first section of its name
    std::string section;
    for (const auto& l : after.lines_) {
        if (l.kind == Line::Section) {
            const std::string id = UpperCase(l.name);
            // Later sections of a name and repeated keys are skipped because Index leaves them out
            // too; comparing them with the old values would make up changes.
            first = sectionsSeen.insert(id).second;
            const auto it = was.find(id);
            wasSection = it == was.end() ? nullptr : &it->second;
            section = l.name;
            keysSeen.clear();
        } else if (l.kind == Line::Key && first && keysSeen.insert(UpperCase(l.name)).second) {
            const Entry* old = nullptr;
            if (wasSection) {
                const auto it = wasSection->keys.find(UpperCase(l.name));
                if (it != wasSection->keys.end()) old = &it->second;
            }
            // A key that did not change between before and after is not written, even if another
            // writer has changed or deleted it here.
            if (!old || old->value != l.value) Write(section, l.name, l.value);
        }
    }
}

bool IniData::SectionExists(std::string_view section) const { return FindSection(section) >= 0; }

bool IniData::ValueExists(std::string_view section, std::string_view key) const {
    int h = FindSection(section);
    return h >= 0 && FindKey(h, key) >= 0;
}

namespace {
// Adds a section or key name unless the list holds it already (in any letter case).
void addOnce(std::vector<AnsiString>& names, const std::string& name) {
    for (const auto& o : names)
        if (SameTextIC(o.view(), name)) return;
    names.emplace_back(name);
}
}  // namespace

std::vector<AnsiString> IniData::Sections() const {
    std::vector<AnsiString> out;
    for (const auto& l : lines_)
        if (l.kind == Line::Section) addOnce(out, l.name);
    return out;
}

std::vector<AnsiString> IniData::Keys(std::string_view section) const {
    std::vector<AnsiString> out;
    int h = FindSection(section);
    if (h < 0) return out;
    int end = SectionEnd(h);
    for (int i = h + 1; i < end; ++i) {
        const Line& l = lines_[static_cast<size_t>(i)];
        if (l.kind == Line::Key) addOnce(out, l.name);
    }
    return out;
}

// A repeated key appears once, with its first value.
std::vector<AnsiString> IniData::SectionValues(std::string_view section) const {
    std::vector<AnsiString> out;
    for (const auto& k : Keys(section)) {
        AnsiString v;
        Read(section, k.view(), v);
        out.push_back(k + "=" + v);
    }
    return out;
}

std::vector<AnsiString> IniData::Lines() const {
    std::vector<AnsiString> out;
    out.reserve(lines_.size());
    for (const auto& l : lines_) out.emplace_back(l.raw);
    return out;
}

// Unlike Parse, this keeps the current line break style and marks the data as modified.
void IniData::SetLines(const std::vector<AnsiString>& lines) {
    lines_.clear();
    for (const auto& s : lines) {
        // a line holding line breaks becomes several lines, as it would when read from a file
        const std::string& t = s.str();
        size_t i = 0;
        for (;;) {
            size_t j = t.find_first_of("\r\n", i);
            if (j == std::string::npos) {
                lines_.push_back(ParseLine(t.substr(i)));
                break;
            }
            lines_.push_back(ParseLine(t.substr(i, j - i)));
            // CR LF counts as one break: in "a\r\nb" i goes from 0 to 3. A break at the very end
            // adds no empty line, while an empty string gives one.
            i = j + ((t[j] == '\r' && j + 1 < t.size() && t[j + 1] == '\n') ? 2 : 1);
            if (i >= t.size()) break;
        }
    }
    modified_ = true;
}

namespace {

// An exclusive lock on "<file>.lock" beside an ini file, held for one read-modify-write, so that
// writers in other processes wait for each other (the file itself is replaced by each save, so
// it cannot carry the lock). The lock file stays: removing it would let a waiting writer lock a
// file that a newcomer no longer sees. Without a lock file (a folder without write rights) the
// update runs unlocked; it cannot change the file then anyway.
class IniUpdateLock {
public:
    explicit IniUpdateLock(const AnsiString& path) {
        const std::string name = ToOsPath(ResolvePath(path)) + ".lock";
        // Read-only is enough for the lock, so a lock file another user made serves as well; a
        // link planted at its name is not followed.
        fd_ = ::open(name.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ < 0) return;
        // A wait interrupted by a signal is taken up again; after any other error the update goes
        // on without the lock.
        while (::flock(fd_, LOCK_EX) != 0)
            if (errno != EINTR) break;
    }
    ~IniUpdateLock() {
        // Closing the descriptor releases the lock.
        if (fd_ >= 0) ::close(fd_);
    }
    IniUpdateLock(const IniUpdateLock&) = delete;
    IniUpdateLock& operator=(const IniUpdateLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace

// Returns false when an existing file cannot be read or the save fails. The change function runs
// with the locks held, so it must not call UpdateIniFile again, not even through a TIniFile write:
// the mutex is not recursive.
bool UpdateIniFile(const AnsiString& path, const std::function<void(IniData&)>& change) {
    static std::mutex lock;
    // One mutex serves all paths, and it still orders the threads of this process when no lock
    // file can be opened.
    std::lock_guard<std::mutex> guard(lock);
    IniUpdateLock fileLock(path);
    IniData d;
    // A link at the name is replaced by the saved file, so what it names is never read into it.
    struct stat st;
    const bool link = ::lstat(ToOsPath(ResolvePath(path)).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    // An existing file that cannot be read is not replaced by one holding only the change.
    if (!link && !d.Load(path) && PathExists(path)) return false;
    // A missing file arrives here as empty data, so the first write creates it. If nothing was
    // modified, nothing is saved and the result is true.
    change(d);
    return !d.Modified() || d.Save(path);
}

// Takes off one matching pair of quotes; a lone quote or an unmatched pair stays. TIniFile applies
// this on reading, while TMemIniFile returns values with their quotes.
AnsiString UnquoteProfileValue(const AnsiString& value) {
    const std::string& s = value.str();
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return AnsiString(s.substr(1, s.size() - 2));
    return value;
}

AnsiString ProfilePath(const AnsiString& fileName) {
    if (fileName.IsEmpty()) return ResolvePath(ConfigFolder() + "/win.ini");
    const std::string& f = fileName.str();
    // Only a plain name goes to the configuration folder: "app.ini" does, while "./app.ini" and
    // "C:app.ini" are resolved as given.
    bool bare = f.find_first_of("/\\") == std::string::npos && !(f.size() >= 2 && f[1] == ':');
    if (bare) return ResolvePath(ConfigFolder() + "/" + fileName);
    return ResolvePath(fileName);
}

}  // namespace sys

namespace {

// EndUpdate must follow BeginUpdate even when Add throws, or the list would stay in its updating
// state.
void fill(TStrings& strings, const std::vector<AnsiString>& items) {
    strings.BeginUpdate();
    try {
        strings.Clear();
        for (const auto& s : items) strings.Add(s);
    } catch (...) {
        strings.EndUpdate();
        throw;
    }
    strings.EndUpdate();
}

}  // namespace

// ---- TCustomIniFile -------------------------------------------------------------------------

int TCustomIniFile::ReadInteger(const AnsiString& section, const AnsiString& ident, int def) const {
    // With an empty default, a missing key and an empty value look the same, and both give def.
    // The other typed readers work this way too.
    AnsiString s = ReadString(section, ident, AnsiString());
    return s.IsEmpty() ? def : s.ToIntDef(def);
}

void TCustomIniFile::WriteInteger(const AnsiString& section, const AnsiString& ident, int value) {
    WriteString(section, ident, AnsiString(value));
}

bool TCustomIniFile::ReadBool(const AnsiString& section, const AnsiString& ident, bool def) const {
    AnsiString s = ReadString(section, ident, AnsiString());
    if (s.IsEmpty()) return def;
    // Two different defaults show whether the text is a number: "7" gives 7 twice, hence true,
    // while "abc" gives 0 and 1 and goes on to the word tests.
    int a = s.ToIntDef(0), b = s.ToIntDef(1);
    if (a == b) return a != 0;
    if (sys::SameTextIC(s.view(), "true")) return true;
    if (sys::SameTextIC(s.view(), "false")) return false;
    return def;
}

void TCustomIniFile::WriteBool(const AnsiString& section, const AnsiString& ident, bool value) {
    WriteString(section, ident, value ? "1" : "0");
}

double TCustomIniFile::ReadFloat(const AnsiString& section, const AnsiString& ident, double def) const {
    AnsiString s = ReadString(section, ident, AnsiString());
    // Uses the process-wide settings: under the Hungarian ones "2,5" gives 2.5, but "2.5" gives
    // def. WriteFloat depends on them too, so changing them can make stored numbers unreadable.
    return s.IsEmpty() ? def : StrToFloatDef(s, def);
}

void TCustomIniFile::WriteFloat(const AnsiString& section, const AnsiString& ident, double value) {
    // Keeps 15 significant digits, so the value read back can differ slightly from the one
    // written.
    WriteString(section, ident, FloatToStr(value));
}

TDateTime TCustomIniFile::ReadDate(const AnsiString& section, const AnsiString& ident, const TDateTime& def) const {
    AnsiString s = ReadString(section, ident, AnsiString());
    return s.IsEmpty() ? def : StrToDateDef(s, def);
}

TDateTime TCustomIniFile::ReadDateTime(const AnsiString& section, const AnsiString& ident,
                                       const TDateTime& def) const {
    AnsiString s = ReadString(section, ident, AnsiString());
    return s.IsEmpty() ? def : StrToDateTimeDef(s, def);
}

void TCustomIniFile::WriteDate(const AnsiString& section, const AnsiString& ident, const TDateTime& value) {
    WriteString(section, ident, DateToStr(value));
}

void TCustomIniFile::WriteDateTime(const AnsiString& section, const AnsiString& ident, const TDateTime& value) {
    WriteString(section, ident, DateTimeToStr(value));
}

// ---- TIniFile ---------------------------------------------------------------------------------

TIniFile::TIniFile(const AnsiString& fileName) : TCustomIniFile(fileName), path_(sys::ProfilePath(fileName)) {}

// The result is ignored, so with a missing file the readers return their defaults. Loading each
// time lets a read see what others have saved since.
sys::IniData TIniFile::Load() const {
    sys::IniData d;
    d.Load(path_);
    return d;
}

// Each call is a whole load, change and save, so many single writes can rewrite the file many
// times.
void TIniFile::Change(const std::function<void(sys::IniData&)>& change) {
    if (!sys::UpdateIniFile(path_, change)) throw EIniFileException("Unable to write to " + FileName());
}

AnsiString TIniFile::ReadString(const AnsiString& section, const AnsiString& ident, const AnsiString& def) const {
    AnsiString v;
    return Load().Read(section.view(), ident.view(), v) ? sys::UnquoteProfileValue(v) : def;
}

void TIniFile::WriteString(const AnsiString& section, const AnsiString& ident, const AnsiString& value) {
    Change([&](sys::IniData& d) { d.Write(section.view(), ident.view(), value.view()); });
}

void TIniFile::ReadSection(const AnsiString& section, TStrings& strings) const {
    fill(strings, Load().Keys(section.view()));
}

void TIniFile::ReadSections(TStrings& strings) const { fill(strings, Load().Sections()); }

void TIniFile::ReadSectionValues(const AnsiString& section, TStrings& strings) const {
    // One load serves the whole list, so names and values come from the same state of the file.
    sys::IniData d = Load();
    std::vector<AnsiString> items;
    for (const auto& k : d.Keys(section.view())) {
        AnsiString v;
        d.Read(section.view(), k.view(), v);
        items.push_back(k + "=" + sys::UnquoteProfileValue(v));
    }
    fill(strings, items);
}

bool TIniFile::SectionExists(const AnsiString& section) const { return Load().SectionExists(section.view()); }

bool TIniFile::ValueExists(const AnsiString& section, const AnsiString& ident) const {
    return Load().ValueExists(section.view(), ident.view());
}

void TIniFile::EraseSection(const AnsiString& section) {
    Change([&](sys::IniData& d) { d.EraseSection(section.view()); });
}

void TIniFile::DeleteKey(const AnsiString& section, const AnsiString& ident) {
    Change([&](sys::IniData& d) { d.DeleteKey(section.view(), ident.view()); });
}

// ---- TMemIniFile ------------------------------------------------------------------------------

TMemIniFile::TMemIniFile(const AnsiString& fileName) : TCustomIniFile(fileName) {
    // Set when the file exists but could not be read; UpdateFile then refuses to replace it. A
    // missing file is no error. The name does not go through ProfilePath, unlike in TIniFile.
    unreadable_ = !fileName.IsEmpty() && !data_.Load(fileName) && sys::PathExists(fileName);
    Loaded();
}

// Makes data_ the base of the next merge. Call it only when data_ matches the file, or unsaved
// changes would no longer count as differences.
void TMemIniFile::Loaded() {
    base_ = data_;
    replaceWhole_ = false;
}

AnsiString TMemIniFile::ReadString(const AnsiString& section, const AnsiString& ident,
                                   const AnsiString& def) const {
    AnsiString v;
    return data_.Read(section.view(), ident.view(), v) ? v : def;
}

void TMemIniFile::WriteString(const AnsiString& section, const AnsiString& ident, const AnsiString& value) {
    // Changes only the copy in memory; UpdateFile carries it to the file.
    data_.Write(section.view(), ident.view(), value.view());
}

void TMemIniFile::ReadSection(const AnsiString& section, TStrings& strings) const {
    fill(strings, data_.Keys(section.view()));
}

void TMemIniFile::ReadSections(TStrings& strings) const { fill(strings, data_.Sections()); }

void TMemIniFile::ReadSectionValues(const AnsiString& section, TStrings& strings) const {
    fill(strings, data_.SectionValues(section.view()));
}

bool TMemIniFile::SectionExists(const AnsiString& section) const { return data_.SectionExists(section.view()); }

bool TMemIniFile::ValueExists(const AnsiString& section, const AnsiString& ident) const {
    return data_.ValueExists(section.view(), ident.view());
}

void TMemIniFile::EraseSection(const AnsiString& section) { data_.EraseSection(section.view()); }

void TMemIniFile::DeleteKey(const AnsiString& section, const AnsiString& ident) {
    data_.DeleteKey(section.view(), ident.view());
}

// Saves the copy, then takes over what was written, so changes by other writers appear in data_ as
// well. A failure throws before data_ and base_ are touched, so the unsaved changes are kept for
// another try.
void TMemIniFile::UpdateFile() {
    sys::IniData written;
    const bool ok = !unreadable_ && !fileName_.IsEmpty() && sys::UpdateIniFile(fileName_, [&](sys::IniData& file) {
        const std::string now = file.Serialize();
        // If the file still reads as it did at the last load or save, the copy goes in whole, with
        // its comments and line order. Otherwise only the differences from base_ are merged in.
        if (replaceWhole_ || now == base_.Serialize())
            file = data_;
        else
            file.ApplyChanges(base_, data_);
        // A missing file is created even when empty: callers rely on it existing afterwards.
        file.SetModified(file.Serialize() != now || !sys::PathExists(fileName_));
        // Copied while the locks are held, so it matches what this update saves.
        written = file;
    });
    if (!ok) throw EFCreateError("Cannot create file " + fileName_);
    data_ = std::move(written);
    data_.SetModified(false);
    Loaded();
}

void TMemIniFile::Clear() { data_.Clear(); }

void TMemIniFile::GetStrings(TStrings& list) const { fill(list, data_.Lines()); }

void TMemIniFile::SetStrings(const TStrings& list) {
    std::vector<AnsiString> lines;
    lines.reserve(static_cast<size_t>(list.Count()));
    for (int i = 0; i < list.Count(); ++i) lines.push_back(list.Get(i));
    data_.SetLines(lines);
}

void TMemIniFile::Rename(const AnsiString& fileName, bool reload) {
    // Must be worked out before fileName_ is overwritten.
    const bool sameFile = sys::ResolvePath(fileName) == sys::ResolvePath(fileName_);
    fileName_ = fileName;
    // Reloading drops unsaved changes. Without it the data stays, and for the same file base_
    // still fits, so the next UpdateFile can merge. No ini file is written here.
    if (reload) {
        unreadable_ = !data_.Load(fileName) && sys::PathExists(fileName);
        Loaded();
    } else if (!sameFile) {
        // The copy now belongs to a file it was not read from: it replaces that file whole.
        unreadable_ = false;
        replaceWhole_ = true;
    }
}
