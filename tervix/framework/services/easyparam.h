// EasyParam: the ordered parameter list of a command line or of a parameter file.
//
// An item is an option ("-key=value" or "/key=value"), a flag ("-word", stored without its dash)
// or a plain word. Item 0 is the program (the first token of a command line, "program.exe" for a
// parameter file) and is never matched by a lookup. Texts returned by GetArg, GetValue and
// GetItem point into the list and stay valid until the next parse.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/sys/ansistring.h"

class EasyParam {
public:
    // Kinds of the items.
    enum { kindNone = 0, kindPlain = 1, kindOption = 2 };
    // Selectors of Find.
    enum { selectAny = 0, selectPlain = 1, selectOption = 2 };

    EasyParam() = default;
    virtual ~EasyParam() = default;

    // Replaces the items by those of a command-line text; false for a null or empty text (items
    // unchanged) and for a text of blanks only (no items left). Items are split at blanks; an
    // item in double quotes keeps its blanks, with "" inside standing for one quote.
    bool ParseText(const char* text);
    // The item as ParseText reads it back as one item: in double quotes, inner quotes doubled.
    static AnsiString QuoteItem(const char* item);
    // Reads a parameter file; false when it cannot be opened (items and file name unchanged).
    bool LoadFile(const AnsiString& path);
    // The line parser behind LoadFile; false when the stream is not readable.
    bool ParseStream(std::istream& in);
    // Replaces the items by the given texts; 1, or 0 when count is 0. `total` is the caller's
    // estimate of the stored length; the list sizes its buffer itself.
    int ParseArgv(int count, const char* const* texts, int total);

    // n = 0: item 0; n >= 1: the n-th plain item; null when absent or nothing parsed yet.
    const char* GetArg(int n) const;
    // A plain item equals the name (letter case significant).
    bool HasFlag(const char* name) const;
    // An option item has exactly this key, letter case ignored.
    bool HasValue(const char* name) const;
    // An option item has exactly this key, letter case significant.
    bool HasValueExact(const char* name) const;
    // The value of the first option whose key equals the name (letter case significant); null
    // when there is none. An option written "-key=" gives the empty text.
    const char* GetValue(const char* name) const;
    // The leading decimal number of the value when HasValue finds the name and GetValue gives a
    // text; else the default.
    int GetInt(const char* name, int def) const;
    // Removes the first item that matches the name (options by key, other items by their whole
    // text; letter case significant for keys, ignored for words); true when one was removed.
    bool Remove(const char* name);
    // The shared matcher: the index of the first match among any items (selectAny, absolute
    // index), among the plain items or among the option items (from 0); -1 when none.
    int Find(const char* name, int selector, bool flag) const;
    // The item at an absolute index; null when nothing was parsed or past the last item.
    const char* GetItem(int index) const;

    int Count() const { return static_cast<int>(offsets_.size()); }
    int Kind(int index) const { return index >= 0 && index < Count() ? kinds_[index] : kindNone; }
    // The path of the last parameter file loaded; empty before the first.
    const AnsiString& FileName() const { return fileName_; }

private:
    bool parsed_ = false;
    std::vector<char> buffer_;
    std::vector<int> offsets_;
    std::vector<int> kinds_;
    AnsiString fileName_;
};
