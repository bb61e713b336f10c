/*
 * Answers C-style settings calls from an ini file and holds no state between them. A read parses
 * the whole file into a fresh sys::IniData, looks up one value or a list of names, and copies the
 * result into the caller's buffer or converts it to a number. A write passes its single change to
 * sys::UpdateIniFile, which does the locking and saving. The calls without a file name forward a
 * null one to the others.
 */
#include "platform/sys/profile.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/sys/files.h"
#include "platform/sys/inifiles.h"

namespace {

AnsiString pathOf(const char* fileName) { return sys::ProfilePath(AnsiString(fileName)); }

// Copies one value into the buffer, cut to size - 1 bytes; returns the bytes copied.
uint32_t copyValue(const std::string& v, char* buffer, uint32_t size) {
    if (!buffer || size == 0) return 0;
    size_t n = std::min<size_t>(v.size(), size - 1);
    std::memcpy(buffer, v.data(), n);
    buffer[n] = '\0';
    return static_cast<uint32_t>(n);
}

// Copies names, each closed by a zero, and a final zero. A list that does not fit is cut and
// closed with two zeros; the result is then size - 2.
uint32_t copyList(const std::vector<AnsiString>& names, char* buffer, uint32_t size) {
    if (!buffer || size == 0) return 0;
    // Handled apart because size - 2 below would wrap around for an unsigned size of 1.
    if (size == 1) {
        buffer[0] = '\0';
        return 0;
    }
    std::string all;
    for (const auto& n : names) {
        all += n.str();
        all += '\0';
    }
    // The names "ab" and "cd" make 6 bytes with their zeros and need a size of 7. With size 6 the
    // first 4 bytes are copied, two zeros close them and 4 is returned, so the last name may be
    // cut short. An empty list gives a single zero and returns 0.
    if (all.size() + 1 <= size) {
        std::memcpy(buffer, all.data(), all.size());
        buffer[all.size()] = '\0';
        return static_cast<uint32_t>(all.size());
    }
    std::memcpy(buffer, all.data(), size - 2);
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    return size - 2;
}

}  // namespace

uint32_t GetPrivateProfileString(const char* section, const char* key, const char* def, char* buffer,
                                 uint32_t size, const char* fileName) {
    if (!buffer || size == 0) return 0;
    sys::IniData d;
    // The result of Load can be ignored: a failed load leaves empty content, so the lookup below
    // falls through to def.
    d.Load(pathOf(fileName));
    if (!section) return copyList(d.Sections(), buffer, size);
    if (!key) return copyList(d.Keys(section), buffer, size);
    AnsiString v;
    if (d.Read(section, key, v)) return copyValue(sys::UnquoteProfileValue(v).str(), buffer, size);
    // Only spaces are trimmed here, not tabs, and quotes around def stay, unlike those around a
    // value from the file.
    std::string dv = def ? def : "";
    while (!dv.empty() && dv.back() == ' ') dv.pop_back();
    return copyValue(dv, buffer, size);
}

unsigned int GetPrivateProfileInt(const char* section, const char* key, int def, const char* fileName) {
    if (!section || !key) return static_cast<unsigned int>(def);
    sys::IniData d;
    d.Load(pathOf(fileName));
    AnsiString v;
    if (!d.Read(section, key, v)) return static_cast<unsigned int>(def);
    const std::string s = sys::UnquoteProfileValue(v).str();
    // Tested after unquoting, so a value of just two quotes gives def too, while text such as
    // "abc" goes on and gives 0.
    if (s.empty()) return static_cast<unsigned int>(def);
    // Read has already trimmed the value, so leading blanks can remain only where quotes enclosed
    // them.
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
    unsigned int base = 10;
    // For "0x1F" the digits start after the prefix and give 1 * 16 + 15 = 31.
    if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    unsigned int r = 0;
    for (; i < s.size(); ++i) {
        char c = s[i];
        unsigned int dgt;
        if (c >= '0' && c <= '9') dgt = static_cast<unsigned int>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f') dgt = static_cast<unsigned int>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F') dgt = static_cast<unsigned int>(c - 'A' + 10);
        else break;
        r = r * base + dgt;  // wraps as the 32-bit original does
    }
    // Unsigned subtraction is well defined for each r: "-1" gives 4294967295, which a caller
    // converts back to int.
    return neg ? 0u - r : r;
}

int WritePrivateProfileString(const char* section, const char* key, const char* value, const char* fileName) {
    if (!section) return 0;
    // The key is tested before the value, so a null key erases the section whatever value holds.
    bool ok = sys::UpdateIniFile(pathOf(fileName), [&](sys::IniData& d) {
        if (!key) d.EraseSection(section);
        else if (!value) d.DeleteKey(section, key);
        else d.Write(section, key, value);
    });
    return ok ? 1 : 0;
}

uint32_t GetProfileString(const char* section, const char* key, const char* def, char* buffer, uint32_t size) {
    return GetPrivateProfileString(section, key, def, buffer, size, nullptr);
}

unsigned int GetProfileInt(const char* section, const char* key, int def) {
    return GetPrivateProfileInt(section, key, def, nullptr);
}

int WriteProfileString(const char* section, const char* key, const char* value) {
    return WritePrivateProfileString(section, key, value, nullptr);
}
