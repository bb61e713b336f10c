/*
 * Supplies helpers that mostly stand alone: text handling for C strings and AnsiString, a
 * tokenizer, version and host texts, fixed lookup tables, and files written from registered bytes.
 * Some of them depend on each other's rules: SplitToArray sizes its array with CountTokens and its
 * result goes back through FreeStringArray, while the language getters look up a table row and
 * pass its text through Deliver. A StringTokenizer keeps its place in the caller's text from one
 * Next to the following one. The resource part holds process-wide state: Register fills a table,
 * GetFolder makes a folder on first need, and WriteToFile brings the two together.
 */
#include "tervix/framework/services/utilities.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "platform/sys/classes.h"
#include "platform/sys/exceptions.h"
#include "platform/sys/files.h"

#ifndef TERVIX_VERSION
#define TERVIX_VERSION "0.0.0"
#endif

namespace {
const char* Separators(const char* set) { return set ? set : ",;"; }
// strchr also finds the terminator of the set, so without the NUL test a zero byte inside a text
// would count as a separator.
bool IsSeparator(char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; }
}  // namespace

// ---- C strings ----------------------------------------------------------------------------

int StrICompare(const char* a, const char* b) { return sys::CompareIC(a ? a : "", b ? b : ""); }

char* StrDupNew(const char* text) {
    if (!text) return nullptr;
    const size_t n = std::strlen(text);
    char* copy = new char[n + 1];
    // n + 1 bytes take the terminator along; the caller releases the copy with delete[].
    std::memcpy(copy, text, n + 1);
    return copy;
}

char* ReplaceChar(char* text, char from, char to) {
    if (!text || from == to) return text;
    for (char* p = text; *p; ++p)
        if (*p == from) *p = to;
    return text;
}

// *array must be null or come from new[], because it is released with delete[]. A null text
// appends nothing, yet still turns a null *array into an empty string.
void StrAppendRealloc(char** array, const char* text) {
    if (!array) return;
    const char* add = text ? text : "";
    if (!*array) {
        *array = StrDupNew(add);
        return;
    }
    const size_t a = std::strlen(*array), b = std::strlen(add);
    char* joined = new char[a + b + 1];
    std::memcpy(joined, *array, a);
    std::memcpy(joined + a, add, b + 1);
    // Released only after both parts are copied, so `text` may point into the old array.
    delete[] *array;
    *array = joined;
}

char* SetStringCase(char* text, int mode) {
    if (!text) return text;
    for (char* p = text; *p; ++p) *p = mode == 1 ? sys::UpperChar(*p) : sys::LowerChar(*p);
    return text;
}

char* StrUpper(char* text) { return sys::StrUpperInPlace(text); }

// The two ends are handled independently, so a quote on one side only is removed as well. "abc" in
// quotes has n = 5: the move brings four characters and the NUL forward, n becomes 4, and the
// quote now at index 3 turns into the NUL. A text that is a single quote ends with n = 0, which
// keeps the second test from reading text[-1].
char* StripQuotes(char* text) {
    if (!text) return text;
    size_t n = std::strlen(text);
    if (n && text[0] == '"') {
        std::memmove(text, text + 1, n);  // with the NUL
        --n;
    }
    if (n && text[n - 1] == '"') text[n - 1] = '\0';
    return text;
}

char* StrFill(char* buffer, size_t size, char c) {
    if (!buffer || size == 0) return buffer;
    std::memset(buffer, c, size - 1);
    buffer[size - 1] = '\0';
    return buffer;
}

// With "ab" and width 5, n is 2, two blanks follow and the NUL lands at index 4. The blank count
// width - 1 - n relies on the bounded copy leaving at most width - 1 characters; a longer one
// would make the unsigned subtraction wrap.
char* PadFields(char* target, const char* text, size_t width) {
    if (!target || width == 0) return target;
    const size_t n = std::strlen(StrCopyBounded(target, text, width));
    std::memset(target + n, ' ', width - 1 - n);
    target[width - 1] = '\0';
    return target;
}

void RemoveChar(AnsiString& out, const AnsiString& text, char c) {
    // Collected in a separate string, so `out` and `text` may be the same object.
    std::string r;
    r.reserve(text.str().size());
    for (char ch : text.str())
        if (ch != c) r += ch;
    out = AnsiString(std::move(r));
}

// ---- text lists -------------------------------------------------------------------------------

bool SplitString(TStrings& out, const AnsiString& text, const char* separators) {
    const char* set = Separators(separators);
    out.Clear();
    const std::string& s = text.str();
    size_t i = 0;
    bool added = false;
    while (i < s.size()) {
        while (i < s.size() && IsSeparator(s[i], set)) ++i;
        const size_t start = i;
        while (i < s.size() && !IsSeparator(s[i], set)) ++i;
        // Trailing separators leave an empty run here, which must not become an item: ",a,,b;"
        // gives just "a" and "b".
        if (i > start) {
            out.Add(AnsiString(s.substr(start, i - start)));
            added = true;
        }
    }
    return added;
}

int SplitTokens(std::vector<AnsiString>& out, const AnsiString& text, const char* separators) {
    const char* set = Separators(separators);
    out.clear();
    const std::string& s = text.str();
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (!IsSeparator(s[i], set)) continue;
        out.emplace_back(s.substr(start, i - start));
        start = i + 1;
    }
    // The field after the last separator is added even when empty: "a," ends with start = 2, equal
    // to the size, where substr still returns an empty text. This is why the result is at least 1.
    out.emplace_back(s.substr(start));
    return static_cast<int>(out.size());
}

void JoinStrings(AnsiString& out, const TStrings& list, const AnsiString& separator) {
    // Built apart from `out`, so the caller may pass the same object as `out` and as `separator`.
    AnsiString r;
    for (int i = 0; i < list.Count(); ++i) {
        if (i) r += separator;
        r += list[i];
    }
    out = r;
}

void JoinTokens(AnsiString& out, const std::vector<AnsiString>& items, const AnsiString& separator) {
    AnsiString r;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) r += separator;
        r += items[i];
    }
    out = r;
}

// Whether a separator splits depends on the parity of `quotes`, which counts single and double
// quotes together; the quotes themselves stay in the item. With a blank as separator, a "b c" d
// gives three items: a, "b c" with its quotes, and d.
bool SplitToList(TStrings& out, const AnsiString& text, char separator) {
    const char sep = separator ? separator : ' ';
    out.Clear();
    std::string item;
    int quotes = 0;
    for (char c : text.str()) {
        // Dropped before the separator test, so a tab, CR or LF given as `separator` does not
        // split.
        if (c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '"' || c == '\'') ++quotes;
        if (c != sep) {
            item += c;
        } else if (quotes % 2) {
            if (!item.empty()) item += c;
        } else if (!item.empty()) {
            out.Add(AnsiString(item));
            item.clear();
        }
    }
    // Added without a test for emptiness, so the list ends up with at least one item, an empty one
    // for an empty text.
    out.Add(AnsiString(item));
    return true;
}

int CountTokens(const char* text, char separator) {
    if (!text || !*text) return 0;
    const size_t n = std::strlen(text);
    int count = 1;
    // The last character is left out, so a closing separator opens no further token: "a,b," counts
    // 2, "a,,b" counts 3 and a lone "," counts 1.
    for (size_t i = 0; i + 1 < n; ++i)
        if (text[i] == separator) ++count;
    return count;
}

int SplitToArray(const char* text, char**& out, char separator) {
    out = nullptr;
    const int n = CountTokens(text, separator);
    if (n == 0) return 0;
    // One entry more than the items, for the null that FreeStringArray stops at.
    out = new char*[static_cast<size_t>(n) + 1];
    const size_t len = std::strlen(text);
    size_t start = 0;
    int k = 0;
    // Must skip the same last character as CountTokens does; a different bound would store more or
    // fewer items than the array was sized for.
    for (size_t i = 0; i + 1 < len; ++i) {
        if (text[i] != separator) continue;
        out[k++] = StrDupNew(std::string(text + start, i - start).c_str());
        start = i + 1;
    }
    size_t end = len;
    // Cuts off the closing separator that the loop did not look at: in "a,b," the last item starts
    // at 2 and `end` goes from 4 to 3, which leaves "b".
    if (end > start && text[end - 1] == separator) --end;
    out[k++] = StrDupNew(std::string(text + start, end - start).c_str());
    out[k] = nullptr;
    return n;
}

void FreeStringArray(char** array) {
    if (!array) return;
    // Relies on the closing null entry; items and array must both come from new[], as SplitToArray
    // makes them.
    for (char** p = array; *p; ++p) delete[] *p;
    delete[] array;
}

// ---- tokenizer ----------------------------------------------------------------------------

void StringTokenizer::Reset(int maxLength, const char* text, char separator) {
    // A zero or negative maximum becomes 0, and Next then returns empty tokens; the extra byte in
    // token_ always leaves room for the NUL.
    maxLength_ = maxLength > 0 ? static_cast<size_t>(maxLength) : 0;
    token_.assign(maxLength_ + 1, '\0');
    // Just the pointer is kept, so the text must stay alive and unchanged for as long as Next is
    // called.
    text_ = text;
    pos_ = text;
    separator_ = separator;
    length_ = text ? std::strlen(text) : 0;
    // The search begins at the second character, which makes a leading separator part of the first
    // token: ",a,b" gives ",a" and then "b".
    nextSep_ = length_ > 1 ? static_cast<const char*>(std::memchr(text + 1, separator, length_ - 1)) : nullptr;
}

// nextSep_ is found one step ahead, so each call knows where its token ends. For "a,,b" the second
// call has pos_ equal to nextSep_ and returns an empty token. For "a," pos_ reaches the end of the
// text after the first token, and the next call returns null.
const char* StringTokenizer::Next() {
    if (!pos_ || pos_ >= text_ + length_) return nullptr;
    const char* end = nextSep_ ? nextSep_ : text_ + length_;
    size_t n = static_cast<size_t>(end - pos_);
    // Only the copy is shortened; pos_ still moves past the separator, so the cut-off rest does
    // not come back as a token.
    if (n > maxLength_) n = maxLength_;
    std::memcpy(token_.data(), pos_, n);
    token_[n] = '\0';
    if (nextSep_) {
        pos_ = nextSep_ + 1;
        const size_t rest = static_cast<size_t>(text_ + length_ - pos_);
        nextSep_ = rest ? static_cast<const char*>(std::memchr(pos_, separator_, rest)) : nullptr;
    } else {
        // No separator is left, so this was the last token; the null makes later calls return
        // null.
        pos_ = nullptr;
    }
    return token_.data();
}

// ---- time, version, host ----------------------------------------------------------------

AnsiString FormatTimestamp(const std::tm& t, bool withTime) {
    // std::tm counts years from 1900 and months from 0, hence the corrections below: tm_year 100
    // and tm_mon 0 print as "2000.01.".
    char buf[64];
    if (withTime)
        std::snprintf(buf, sizeof buf, "%4d.%02d.%02d. %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                      t.tm_hour, t.tm_min, t.tm_sec);
    else
        std::snprintf(buf, sizeof buf, "%4d.%02d.%02d.", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return AnsiString(buf);
}

AnsiString FormatTimestamp(bool withTime) {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    // localtime_r fills the local `t`, whereas localtime would return storage shared with other
    // callers.
    localtime_r(&now, &t);
    return FormatTimestamp(t, withTime);
}

AnsiString GetFileVersionText(int kind) { return VersionText(TERVIX_VERSION, kind); }

AnsiString ProgramVersionText() { return AnsiString("v") + TERVIX_VERSION; }

// Each round reads the number at `p`, then skips to just behind the next dot, so text after a
// number is ignored. "6.4.2016" leaves the fourth part 0, and anything after a fourth part is not
// read. A null version gives zeros.
AnsiString VersionText(const char* version, int kind) {
    int part[4] = {0, 0, 0, 0};
    const char* p = version ? version : "";
    for (int i = 0; i < 4 && *p; ++i) {
        part[i] = LeadingDecimal(p);
        while (*p && *p != '.') ++p;
        if (*p == '.') ++p;
    }
    char buf[64];
    switch (kind) {
        case 1: std::snprintf(buf, sizeof buf, "%d", part[0]); break;
        case 2: std::snprintf(buf, sizeof buf, "%d.%d", part[0], part[1]); break;
        case 3: std::snprintf(buf, sizeof buf, "%d.%d.%d", part[0], part[1], part[2]); break;
        default: std::snprintf(buf, sizeof buf, "%d.%d.%d.%d", part[0], part[1], part[2], part[3]); break;
    }
    return AnsiString(buf);
}

// Expects a four-digit third part and a last part of month and day. In 6.4.2016.916 the last dot
// is at position 9, so position 4 becomes '-'; three characters follow the dot, so a "0" goes in
// at 10; the "." then goes in before the last two characters, giving 6.4-2016.09.16. The zero must
// come before that final insert, which changes the length being tested.
void ShortVersionText(AnsiString& out, const AnsiString& version) {
    AnsiString v = version;
    const int dot = v.LastDelimiter(".");
    if (dot > 5) v[dot - 5] = '-';
    if (dot > 0 && v.Length() - dot == 3) v.Insert("0", dot + 1);
    if (v.Length() >= 2) v.Insert(".", v.Length() - 1);
    out = v;
}

int GetHostName(char* buffer, size_t size, uint8_t* address, uint16_t* halves) {
    // The outputs are cleared first, so they hold an empty name and zeros if the query fails or no
    // address is found.
    if (buffer && size) buffer[0] = '\0';
    if (address) std::memset(address, 0, 4);
    if (halves) halves[0] = halves[1] = 0;
    char name[256] = {};
    // The size passed keeps the last byte free, since gethostname need not terminate a name it
    // cuts. The -1 keeps the result non-zero should errno be 0.
    if (gethostname(name, sizeof name - 1) != 0) return errno ? errno : -1;
    name[sizeof name - 1] = '\0';

    std::string official = name;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* found = nullptr;
    // A name that does not resolve is no error: the plain host name is delivered, the address
    // stays zero and the result is still 0.
    if (getaddrinfo(name, nullptr, &hints, &found) == 0 && found) {
        if (found->ai_canonname && *found->ai_canonname) official = found->ai_canonname;
        for (addrinfo* a = found; a; a = a->ai_next) {
            if (a->ai_family != AF_INET || !a->ai_addr) continue;
            const auto* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
            uint8_t bytes[4];
            std::memcpy(bytes, &in->sin_addr, 4);
            if (address) std::memcpy(address, bytes, 4);
            if (halves) std::memcpy(halves, bytes, 4);
            break;
        }
        // `official` already holds its own copy of the canonical name, which belongs to this list
        // and goes away with it.
        freeaddrinfo(found);
    }
    StrCopyBounded(buffer, official.c_str(), size);
    return 0;
}

// ---- languages ----------------------------------------------------------------------------

const LanguageEntry LanguageTable[12] = {
    {1038, "hun", "Magyar"},  {1033, "eng", "English"}, {1031, "ger", "German"},  {1040, "ita", "Italian"},
    {1034, "esp", "Spanish"}, {1029, "csy", "Czech"},   {1051, "sky", "Slovak"},  {1050, "hrv", "Croatian"},
    {1049, "rus", "Russian"}, {1048, "rom", "Romanian"}, {1036, "fra", "French"}, {1043, "nld", "Dutch"},
};

namespace {
const LanguageEntry* ById(int id) {
    for (const auto& e : LanguageTable)
        if (e.id == id) return &e;
    return nullptr;
}
const LanguageEntry* ByCode(const char* code) {
    if (!code) return nullptr;
    for (const auto& e : LanguageTable)
        if (std::strcmp(e.code, code) == 0) return &e;
    return nullptr;
}
// A null text returns before the buffer is touched, so an unknown language leaves the caller's
// buffer as it was. Otherwise the result points to the buffer if one is given, or to the static
// table, which the caller must not free.
const char* Deliver(const char* text, char* buffer, size_t size) {
    if (!text) return nullptr;
    if (buffer && size > 0) return StrCopyBounded(buffer, text, size);
    return text;
}
}  // namespace

const char* LanguageNameById(int id, char* buffer, size_t size) {
    const auto* e = ById(id);
    return Deliver(e ? e->name : nullptr, buffer, size);
}

const char* LanguageNameByCode(const char* code, char* buffer, size_t size) {
    const auto* e = ByCode(code);
    return Deliver(e ? e->name : nullptr, buffer, size);
}

const char* LanguageCodeById(int id, char* buffer, size_t size) {
    const auto* e = ById(id);
    return Deliver(e ? e->code : nullptr, buffer, size);
}

int LanguageIdByCode(const char* code) {
    const auto* e = ByCode(code);
    // No table row has the id 0, so it can stand for an unknown code.
    return e ? e->id : 0;
}

// The result points behind the "l." prefix, so the full folder name is read from `buffer` itself.
// A three-letter code needs 6 bytes to fit whole; with size 4 the code part of "hun" is cut to
// "h".
const char* LanguageFolderName(int id, char* buffer, size_t size) {
    const auto* e = ById(id);
    if (!e || !buffer || size < 3) return nullptr;
    buffer[0] = 'l';
    buffer[1] = '.';
    StrCopyBounded(buffer + 2, e->code, size - 2);
    return buffer + 2;
}

// ---- keys ---------------------------------------------------------------------------------

const KeyName KeyNames[17] = {
    {"F1", 0x70},     {"F2", 0x71},   {"F3", 0x72},   {"F4", 0x73},  {"F5", 0x74},  {"F6", 0x75},
    {"F7", 0x76},     {"F8", 0x77},   {"F9", 0x78},   {"F10", 0x79}, {"F11", 0x7A}, {"F12", 0x7B},
    {"PGDOWN", 0x22}, {"PGUP", 0x21}, {"HOME", 0x24}, {"END", 0x23}, {"ESC", 0x1B},
};

// The position is the index that CompareFunctionKeyName takes, from "save" at 0 to "exit" at 19,
// so an entry put in the middle shifts those after it.
const char* const FunctionKeyNames[20] = {
    "save", "insert", "sticky", "delete",    "refresh",  "browse",      "first",      "prev",        "next", "last",
    "search", "navigator", "add", "replace", "remove", "nextinput", "previnput", "cancelinput", "finishinput", "exit",
};

const char* const ModifierNames[5] = {"CTRL", "SHIFT", "ALT", "SHIFT+CTRL", "SHIFT+ALT"};

// Works from left to right: "first=CTRL+F7" has its "=" at 6, so Name is "first"; the first round
// takes "CTRL" and deletes up to the "+", the second finds no "+", and the remaining "F7" is
// looked up in KeyNames for the code 0x76.
bool KeyboardAssignment::Parse(const AnsiString& text) {
    *this = KeyboardAssignment();
    const int eq = text.Pos("=");
    if (eq == 0) return false;
    Name = text.SubString(1, eq - 1);
    AnsiString rest = text.SubString(eq + 1, text.Length());
    // After two rounds a third modifier is still in `rest`, which then equals no key name, and the
    // parse fails.
    for (int i = 0; i < 2; ++i) {
        const int plus = rest.Pos("+");
        if (plus == 0) break;
        const AnsiString modifier = rest.SubString(1, plus - 1);
        if (modifier.Pos("SHIFT"))
            Shift = 1;
        else if (modifier.Pos("CTRL"))
            Ctrl = 1;
        else if (modifier.Pos("ALT"))
            Alt = 1;
        rest.Delete(1, plus);
    }
    for (const auto& k : KeyNames) {
        if (rest == k.name) {
            KeyCode = k.code;
            return true;
        }
    }
    KeyCode = 0;
    Name = AnsiString();
    return false;
}

// The flags count only between equal key codes and are compared as zero or non-zero, so F7 with
// Ctrl sorts after plain F7 and F8 after both.
int KeyboardAssignment::Compare(int keyCode, bool shift, bool ctrl, bool alt) const {
    if (KeyCode != keyCode) return KeyCode < keyCode ? -1 : 1;
    if ((Ctrl != 0) != ctrl) return Ctrl ? 1 : -1;
    if ((Alt != 0) != alt) return Alt ? 1 : -1;
    if ((Shift != 0) != shift) return Shift ? 1 : -1;
    return 0;
}

int CompareFunctionKeyName(const char* text, int index) {
    // An index outside the table or a null text gives 1, which reads as "not equal"; the bound
    // must follow the size of FunctionKeyNames.
    if (!text || index < 0 || index >= 20) return 1;
    return std::strcmp(text, FunctionKeyNames[index]);
}

// ---- resources ----------------------------------------------------------------------------

namespace {

std::map<std::pair<std::string, int>, std::string_view>& Resources() {
    // Created on first call, so Register also works from static initializers of other source
    // files, whatever order they run in.
    static std::map<std::pair<std::string, int>, std::string_view> table;
    return table;
}

// The process's private temporary folder, made on first use and removed at exit.
struct PrivateFolder {
    // Empty until GetFolder has made the folder; the destructor then has nothing to remove.
    AnsiString path;
    ~PrivateFolder() {
        if (!path.IsEmpty()) sys::RemoveDirTree(path);
    }
};

PrivateFolder& ResourceFolder() {
    // Destroyed at normal program exit, which is when the folder is deleted; a process that ends
    // by abort or _exit leaves it behind.
    static PrivateFolder folder;
    return folder;
}

}  // namespace

void BinaryResource::Register(const AnsiString& type, int id, std::string_view bytes) {
    // Stores a view, not a copy; registering the same type and id again replaces the earlier
    // bytes.
    Resources()[{type.str(), id}] = bytes;
}

bool BinaryResource::GetFolder(AnsiString& out) {
    PrivateFolder& f = ResourceFolder();
    if (f.path.IsEmpty()) {
        try {
            f.path = sys::MakePrivateTempFolder("tervix-");
        } catch (const Exception&) {
            // The path stays empty after a failure, so a later call tries again; `out` is not
            // changed and the caller sees false instead of an exception.
            f.path = AnsiString();
        }
    }
    if (f.path.IsEmpty()) return false;
    out = f.path;
    return true;
}

bool BinaryResource::WriteToFile(const AnsiString& type, int id, const AnsiString& fileName) {
    // Only a plain file name: the target must stay inside the private folder.
    if (fileName.IsEmpty() || fileName.Pos("/") || fileName.Pos("\\") || fileName == "." || fileName == "..")
        return false;
    AnsiString folder;
    // GetFolder is virtual, so a derived class can choose another folder for the files.
    if (!GetFolder(folder)) return false;
    const auto& table = Resources();
    const auto it = table.find({type.str(), id});
    // An unregistered type and id become an empty view, so the result tells whether the file was
    // written, not whether the resource exists.
    const std::string_view bytes = it == table.end() ? std::string_view() : it->second;
    return sys::AtomicWriteFile(folder + "/" + fileName, bytes);
}
