/*
 * Keeps numbered text and numeric parameters in one process-wide store and builds database paths
 * from them. The public functions turn a number into a slot through textSlot or longSlot, and a
 * null slot means that the number is undefined. The text functions hand out the address of the
 * live value, so a caller's pointer shows later changes. InitOPTSET derives parameter 8 from the
 * root in parameter 7, so it has to run after the root is set. Nothing here takes a lock.
 */
#include "optbase/optset.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/sys/literal.h"

namespace {

constexpr int kModules = 16;

// The capacity leaves out the closing zero, so 299 is the largest that fits the 300-byte value.
struct TextParam {
    int number;
    int capacity;
    const char* initial;
    char value[300];
};

struct ModuleRow {
    const char* display;
    const char* shortName;
};

const ModuleRow kModuleTable[kModules] = {
    {"PARAMÉTER"_cp, "param"},       {"PÉNZÜGY"_cp, "penzugy"},
    {"FŐKÖNYV"_cp, "fokonyv"},       {"MÉRLEG"_cp, "merleg"},
    {"BÉRSZÁM"_cp, "berszam"},       {"SZÁMLA"_cp, "szamla"},
    {"ANYAG"_cp, "anyag"},           {"RENDELÉS"_cp, "rendeles"},
    {"MUNKALAP"_cp, "munkalap"},     {"TÁRGYI ESZKÖZ"_cp, "eszkoz"},
    {"PARTNER"_cp, "partner"},       {"FIZIKAI BÉR"_cp, "ber"},
    {"GÉPKOCSI"_cp, "gepkocsi"},     {"NYILVÁNTARTÓ"_cp, "nyilv"},
    {"TERMELÉSIRÁNYÍTÁS"_cp, "prodman"}, {"16.modul", "_16."},
};

struct Store {
    TextParam texts[9] = {
        {1, 50, "", {}},
        {2, 9, "", {}},
        {3, 50, "Vevő"_cp, {}},
        {4, 9, "", {}},
        {7, 299, "k:\\davek\\db\\", {}},
        {8, 299, "k:\\davek\\db\\biltosys\\biltosys", {}},
        {9, 3, "s", {}},
        {18, 299, "k:\\davek\\", {}},
        {30, 20, "", {}},
    };
    // Module names: the capacity is the length of the stored name.
    char display[kModules][32] = {};
    // A module name can be replaced only by one that is no longer than the initial name: "param"
    // gives a capacity of 5, so a six-character name is refused.
    char shortName[kModules][16] = {};
    int displayCap[kModules] = {};
    int shortCap[kModules] = {};

    long scalars[32] = {};  // by number 0..31; only the listed numbers are defined
    long moduleNumber[kModules] = {};
    long moduleValueA[kModules] = {};  // 521..536
    long moduleValueB[kModules] = {};  // 541..556

    Store() { reset(); }
    // Serves both the constructor and ResetOPTSET. It overwrites the values in place, so addresses
    // handed out earlier stay valid but show the initial values again.
    void reset() {
        for (TextParam& t : texts) {
            std::memset(t.value, 0, sizeof t.value);
            std::strncpy(t.value, t.initial, sizeof t.value - 1);
        }
        for (int m = 0; m < kModules; ++m) {
            std::memset(display[m], 0, sizeof display[m]);
            std::memset(shortName[m], 0, sizeof shortName[m]);
            std::strncpy(display[m], kModuleTable[m].display, sizeof display[m] - 1);
            std::strncpy(shortName[m], kModuleTable[m].shortName, sizeof shortName[m] - 1);
            // Measured on the stored copy, so the capacity cannot exceed what the array holds.
            displayCap[m] = static_cast<int>(std::strlen(display[m]));
            shortCap[m] = static_cast<int>(std::strlen(shortName[m]));
            moduleNumber[m] = m + 1;
            moduleValueA[m] = 0;
            moduleValueB[m] = 0;
        }
        for (long& v : scalars) v = 0;
        scalars[6] = 1;
        scalars[10] = 3;
        scalars[11] = 64;
        scalars[12] = 16;
        scalars[15] = 1;
        scalars[21] = 100;
    }
};

Store& store() {
    // Built on first use, so the store is ready even when another file's static initialiser asks
    // for a parameter.
    static Store s;
    return s;
}

bool scalarDefined(int n) {
    // Text and numeric parameters are numbered separately: 30 is a text parameter and is undefined
    // here.
    return n == 5 || n == 6 || n == 10 || n == 11 || n == 12 || n == 15 || n == 17 || (n >= 19 && n <= 29) || n == 31;
}

// The address and capacity of a text parameter; null when undefined.
char* textSlot(int number, int* capacity) {
    Store& s = store();
    // Module m has its display name at 100 + m and its short name at 120 + m, so 106 and 126 both
    // belong to module 6, at index 5. When the result is null, *capacity is left as it was.
    if (number >= 101 && number <= 100 + kModules) {
        *capacity = s.displayCap[number - 101];
        return s.display[number - 101];
    }
    if (number >= 121 && number <= 120 + kModules) {
        *capacity = s.shortCap[number - 121];
        return s.shortName[number - 121];
    }
    for (TextParam& t : s.texts)
        if (t.number == number) {
            *capacity = t.capacity;
            return t.value;
        }
    return nullptr;
}

long* longSlot(int number) {
    Store& s = store();
    // The three module ranges leave gaps: 517 to 520 and 537 to 540 are undefined.
    if (number >= 501 && number <= 500 + kModules) return &s.moduleNumber[number - 501];
    if (number >= 521 && number <= 520 + kModules) return &s.moduleValueA[number - 521];
    if (number >= 541 && number <= 540 + kModules) return &s.moduleValueB[number - 541];
    if (number >= 0 && number < 32 && scalarDefined(number)) return &s.scalars[number];
    return nullptr;
}

}  // namespace

char* GetOPTSETString(int number, char* buffer) {
    int cap = 0;
    char* p = textSlot(number, &cap);
    // With a null buffer the call only looks up the address, which is how the path functions use
    // it.
    if (buffer) {
        if (p) {
            // The value and its closing zero only: a buffer sized for the value is enough.
            size_t n = strnlen(p, static_cast<size_t>(cap));
            std::memcpy(buffer, p, n);
            buffer[n] = 0;
        } else {
            buffer[0] = 0;
        }
    }
    return p;
}

char* SetOPTSETString(int number, const char* text) {
    int cap = 0;
    char* p = textSlot(number, &cap);
    if (!p) return nullptr;
    // Null counts as an empty text, which fits any capacity and so clears the parameter.
    const char* t = text ? text : "";
    // A text longer than the parameter's capacity is refused whole: a cut path or name would
    // silently point at another folder or database.
    if (std::strlen(t) > static_cast<size_t>(cap)) return nullptr;
    // The old value is wiped before the copy, so text must not point into this same parameter.
    // Clearing capacity plus one bytes also supplies the closing zero.
    std::memset(p, 0, static_cast<size_t>(cap) + 1);
    std::memcpy(p, t, std::strlen(t));
    return p;
}

int OPTSETStringCapacity(int number) {
    int cap = 0;
    return textSlot(number, &cap) ? cap : -1;
}

long GetOPTSETLong(int number) {
    long* p = longSlot(number);
    return p ? *p : 0;
}

long SetOPTSETLong(int number, long value) {
    long* p = longSlot(number);
    if (!p) return 19;
    long old = *p;
    *p = value;
    return old;
}

char* GetDbSubPath(long module, long sub, char* buffer) {
    if (!buffer) return buffer;
    buffer[0] = 0;
    if (module < 1 || module > kModules) return buffer;
    const char* name = store().shortName[module - 1];
    // Company 1, module 6 and sub-number 2 give 001\06\002\szamla. The widths are minimums, so a
    // company number of 1234 prints all four digits. The short name is read from the store, so a
    // change to parameters 121 to 136 changes the path.
    std::snprintf(buffer, kDbPathSize, "%03ld\\%02ld\\%03ld\\%s", GetOPTSETLong(17), module, sub, name);
    return buffer;
}

char* GetDbPath(long module, long sub, char* buffer) {
    if (!buffer) return buffer;
    buffer[0] = 0;
    if (module < 1 || module > kModules) return buffer;
    char subPath[300];
    GetDbSubPath(module, sub, subPath);
    // Root and sub-path are joined without a separator, so parameter 7 must end in a backslash.
    std::snprintf(buffer, kDbPathSize, "%s%s", GetOPTSETString(7, nullptr), subPath);
    return buffer;
}

void InitOPTSET() {
    // The added part has 17 characters, so a root of up to 282 characters fits the capacity of
    // 299.
    std::string sys = std::string(GetOPTSETString(7, nullptr)) + "biltosys\\biltosys";
    // A path that does not fit is not cut (it would name another database): the system
    // database path is left empty, and opening it fails.
    if (!SetOPTSETString(8, sys.c_str())) SetOPTSETString(8, "");
    for (int m = 0; m < kModules; ++m) store().moduleValueA[m] = -1;
}

void* GetOPTSETInstance() {
    // Only the address matters, as a unique non-null handle; the value is not used.
    static int instance;
    return &instance;
}

void ResetOPTSET() { store().reset(); }
