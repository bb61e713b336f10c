#include "platform/sys/collation.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/sys/ansistring.h"
#include "platform/sys/files.h"
#include "platform/sys/shipped_ctb.h"

namespace sys {

namespace {

bool IsLetterOrDigit(unsigned char c) {
    if (c >= '0' && c <= '9') return true;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    // CP1250 letters are the codes that have a case partner.
    char ch = static_cast<char>(c);
    return c >= 0x80 && (sys::LowerChar(ch) != ch || sys::UpperChar(ch) != ch);
}

int SortCompare(const CtbEntry& x, const CtbEntry& y, bool ic, const unsigned char* lower) {
    unsigned char a[2] = {x.sort0, x.sort1}, b[2] = {y.sort0, y.sort1};
    for (int i = 0; i < 2; ++i) {
        unsigned char ca = ic ? lower[a[i]] : a[i];
        unsigned char cb = ic ? lower[b[i]] : b[i];
        if (ca != cb) return ca < cb ? -1 : 1;
        if (a[i] == 0) break;
    }
    return 0;
}

// Cuts a chunk read by fgets at its last line feed (and the carriage return before it).
size_t ChunkLength(const char* buf) {
    size_t n = std::strlen(buf);
    const char* lf = static_cast<const char*>(std::memchr(buf, '\n', n));
    if (lf) {
        const char* last = buf + n;
        while (last > buf && last[-1] != '\n') --last;
        n = static_cast<size_t>(last - 1 - buf);
    }
    if (n > 0 && buf[n - 1] == '\r') --n;
    return n;
}

}  // namespace

CountryTable::CountryTable() { clear(); }

void CountryTable::clear() {
    a_.clear();
    b_.clear();
    ignoreCase_ = false;
    for (int i = 0; i < 256; ++i) {
        indexA_[i] = indexB_[i] = -1;
        lower_[i] = static_cast<unsigned char>(sys::LowerChar(static_cast<char>(i)));
    }
    lower_[0] = 0;
    // The code 255 keeps its value so that a text of 255 bytes stays above every other text
    // (open upper bounds are written with it).
    lower_[255] = 255;
    // Without a table texts compare as bytes (table B: as their lower-case forms).
    for (int i = 0; i < 256; ++i) {
        weightA_[i] = static_cast<unsigned char>(i);
        weightB_[i] = lower_[i];
    }
    sortableA_ = sortableB_ = true;
}

bool CountryTable::load(const std::string& path) {
    clear();
    FILE* f = std::fopen(sys::ToOsPath(AnsiString(path)).c_str(), "rb");
    if (!f) return false;
    parse(f);
    std::fclose(f);
    return true;
}

bool CountryTable::loadText(const std::string& text) {
    clear();
    if (text.empty()) return false;
    FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
    if (!f) return false;
    parse(f);
    std::fclose(f);
    return true;
}

void CountryTable::parse(FILE* f) {
    char buf[20];
    std::vector<std::string> lines;
    while (std::fgets(buf, sizeof buf, f)) lines.emplace_back(buf, ChunkLength(buf));

    size_t first = 0;
    if (!lines.empty() && sys::SameTextIC(lines[0], "ignorecase")) {
        ignoreCase_ = true;
        first = 1;
    }
    auto at = [](const std::string& s, size_t i) -> unsigned char {
        return i < s.size() ? static_cast<unsigned char>(s[i]) : 0;
    };
    for (size_t i = first; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        CtbEntry e;
        e.ch = at(l, 0);
        e.ch2 = at(l, 2);
        unsigned char d = at(l, 4);
        e.digit = (d >= '0' && d <= '9') ? static_cast<unsigned char>(d - '0') : 0;
        e.sort0 = at(l, 6);
        unsigned char s1 = at(l, 7);
        e.sort1 = IsLetterOrDigit(s1) ? s1 : 0;
        a_.push_back(e);
    }
    b_ = a_;
    build(a_, indexA_, false);
    build(b_, indexB_, true);
    sortableA_ = buildWeights(false, weightA_);
    sortableB_ = buildWeights(true, weightB_);
}

// compare() decides at the first position where two texts differ, by those two characters
// alone, and a text that ends there is the smaller. So the order of texts is the order of their
// characters one by one, and when that order of single characters is a total order of classes,
// each character can be written as its class number and texts compared as those numbers. The
// class number of a character is the count of characters below it; the table is sortable when
// every pair compares as its class numbers do.
bool CountryTable::buildWeights(bool useB, unsigned char* weights) const {
    signed char c[256][256];
    int below[256] = {0};
    for (int a = 1; a < 256; ++a)
        for (int b = 1; b < 256; ++b) {
            const char x[2] = {static_cast<char>(a), 0}, y[2] = {static_cast<char>(b), 0};
            c[a][b] = static_cast<signed char>(a == b ? 0 : compare(x, y, 1, useB));
            if (c[a][b] > 0) ++below[a];
        }
    bool ok = true;
    for (int a = 1; a < 256 && ok; ++a)
        for (int b = 1; b < 256 && ok; ++b) {
            int byBelow = below[a] < below[b] ? -1 : (below[a] > below[b] ? 1 : 0);
            ok = byBelow == c[a][b];
        }
    // The distinct counts numbered 1, 2, ... in increasing order; at most 255 of them.
    bool used[256] = {false};
    for (int a = 1; a < 256; ++a) used[below[a]] = true;
    unsigned char number[256] = {0};
    int next = 0;
    for (int v = 0; v < 256; ++v)
        if (used[v]) number[v] = static_cast<unsigned char>(++next);
    weights[0] = 0;
    for (int a = 1; a < 256; ++a) weights[a] = number[below[a]];
    return ok;
}

void CountryTable::sortKey(const char* text, int n, bool useB, std::string& out) const {
    const unsigned char* w = useB ? weightB_ : weightA_;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    for (int i = 0; (n <= 0 || i < n) && s[i]; ++i) out.push_back(static_cast<char>(w[s[i]]));
    out.push_back('\0');
}

void CountryTable::build(std::vector<CtbEntry>& t, int16_t* index, bool caseInsensitiveSort) {
    std::stable_sort(t.begin(), t.end(), [&](const CtbEntry& x, const CtbEntry& y) {
        return SortCompare(x, y, caseInsensitiveSort, lower_) < 0;
    });
    for (size_t i = 0; i < t.size(); ++i) {
        t[i].rank = static_cast<int>(i);
        if (i > 0 && SortCompare(t[i], t[i - 1], ignoreCase_, lower_) == 0) t[i].rank = t[i - 1].rank;
    }
    for (int i = 0; i < 256; ++i) index[i] = -1;
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i].ch != 255) index[t[i].ch] = static_cast<int16_t>(i);
}

int CountryTable::compare(const char* a, const char* b, int n, bool useB) const {
    const auto* ua = reinterpret_cast<const unsigned char*>(a);
    const auto* ub = reinterpret_cast<const unsigned char*>(b);
    if (!loaded()) {
        for (int i = 0; n <= 0 || i < n; ++i) {
            unsigned char ca = useB ? lower_[ua[i]] : ua[i];
            unsigned char cb = useB ? lower_[ub[i]] : ub[i];
            if (ca != cb) return ca < cb ? -1 : 1;
            if (ca == 0) return 0;
        }
        return 0;
    }
    const std::vector<CtbEntry>& t = useB ? b_ : a_;
    const int16_t* index = useB ? indexB_ : indexA_;
    for (int i = 0; n <= 0 || i < n; ++i) {
        unsigned char ca = ua[i], cb = ub[i];
        if (ca == 0 || cb == 0) return ca ? 1 : (cb ? -1 : 0);
        if (ca == cb) continue;
        int ia = index[ca], ib = index[cb];
        if (ia < 0 && ib < 0) {
            unsigned char la = lower_[ca], lb = lower_[cb];
            if (la != lb) return la > lb ? 1 : -1;
            continue;
        }
        if (ia >= 0 && ib >= 0) {
            if (t[ia].rank != t[ib].rank) return t[ia].rank > t[ib].rank ? 1 : -1;
            continue;
        }
        // One character with an entry (x), one without (y).
        bool xIsA = ia >= 0;
        const CtbEntry& x = t[xIsA ? ia : ib];
        unsigned char y = xIsA ? cb : ca;
        unsigned char lx = lower_[x.sort0], ly = lower_[y];
        int r;
        if (lx != ly) r = lx > ly ? 1 : -1;
        else if (x.sort1) r = 1;
        else continue;
        return xIsA ? r : -r;
    }
    return 0;
}

uint64_t CountryTable::fingerprint() const {
    if (!loaded()) return 0;
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](unsigned char c) {
        h ^= c;
        h *= 1099511628211ull;
    };
    mix(ignoreCase_ ? 1 : 0);
    for (const auto& e : a_) {
        mix(e.ch);
        mix(e.sort0);
        mix(e.sort1);
        mix(static_cast<unsigned char>(e.rank));
        mix(static_cast<unsigned char>(e.rank >> 8));
        mix(static_cast<unsigned char>(e.rank >> 16));
    }
    for (int i = 0; i < 256; ++i) mix(lower_[i]);
    return h ? h : 1;
}

const CountryTable& HungarianCountryTable() {
    static const CountryTable table = [] {
        CountryTable t;
        t.loadText(std::string(reinterpret_cast<const char*>(kShippedCountryTable), kShippedCountryTableSize));
        return t;
    }();
    return table;
}

}  // namespace sys
