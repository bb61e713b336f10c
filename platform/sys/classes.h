// TStrings and TStringList: the class library's list of texts with an object pointer per item.
// Indexes are 0-based. Properties of the class library are member functions here: Count(),
// Strings(i) / operator[] / Put(i, s), Objects(i) / PutObject(i, p), Names(i), Values(name) /
// SetValue(name, v), Text() / SetText(t), CommaText() / SetCommaText(t), DelimitedText() /
// SetDelimitedText(t), Sorted() / SetSorted(b), CaseSensitive() / SetCaseSensitive(b).
// Plain settings without side effects are public members: Delimiter, QuoteChar,
// NameValueSeparator, StrictDelimiter, Duplicates, OnChange, OnChanging.
//
// Comparison: with CaseSensitive off (the default) texts compare by CP1250 letters ignoring case
// (sys::CompareIC); with it on, by their bytes (unsigned).
#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include "platform/sys/ansistring.h"

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStrings {
public:
    using TNotifyEvent = std::function<void(TStrings* sender)>;

    TStrings() = default;
    TStrings(const TStrings&) = delete;
    TStrings& operator=(const TStrings&) = delete;
    virtual ~TStrings() = default;

    // ---- the items (the storage is the subclass's) ----
    virtual int Count() const = 0;
    virtual const AnsiString& Get(int index) const = 0;  // EStringListError when out of range
    virtual void Put(int index, const AnsiString& s) = 0;
    virtual void* GetObject(int index) const = 0;
    virtual void PutObject(int index, void* object) = 0;
    virtual void InsertObject(int index, const AnsiString& s, void* object) = 0;
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;

    const AnsiString& Strings(int index) const { return Get(index); }
    const AnsiString& operator[](int index) const { return Get(index); }
    void* Objects(int index) const { return GetObject(index); }

    virtual int Add(const AnsiString& s);  // the index of the new item
    virtual int AddObject(const AnsiString& s, void* object);
    void Append(const AnsiString& s) { Add(s); }
    void Insert(int index, const AnsiString& s) { InsertObject(index, s, nullptr); }
    void AddStrings(const TStrings& other);  // texts and objects
    virtual void Assign(const TStrings& other);  // texts, objects and the delimiter settings
    virtual void Exchange(int index1, int index2);
    virtual void Move(int curIndex, int newIndex);
    bool Equals(const TStrings& other) const;  // the same texts in the same order (bytes)

    // The first index of the text, -1 when absent (compared as CompareStrings does).
    virtual int IndexOf(const AnsiString& s) const;
    // The first line whose name (the text before NameValueSeparator) equals `name`, -1 when none.
    int IndexOfName(const AnsiString& name) const;
    int IndexOfObject(const void* object) const;

    // ---- name=value lines ----
    AnsiString Names(int index) const;  // "" for a line without the separator
    AnsiString ValueFromIndex(int index) const;  // "" for a line without the separator
    void SetValueFromIndex(int index, const AnsiString& value);  // "" deletes the line
    // The value of the first line named `name`, "" when there is none.
    AnsiString Values(const AnsiString& name) const;
    // Sets the value of the first line named `name`, adding "name=value" when there is none;
    // an empty value deletes the line. Changing a line of a sorted TStringList raises
    // EStringListError, as Put does.
    void SetValue(const AnsiString& name, const AnsiString& value);

    // ---- whole-list texts ----
    // The lines, each followed by CR LF.
    virtual AnsiString Text() const;
    // Replaces the items with the lines of `text`, split at CR, LF or CR LF; a final line break
    // does not add an empty line.
    virtual void SetText(const AnsiString& text);
    // DelimitedText with ',' and '"' and StrictDelimiter off, whatever the settings are.
    AnsiString CommaText() const;
    void SetCommaText(const AnsiString& text);
    // Items joined by Delimiter; an item holding the Delimiter, the QuoteChar, a zero byte or
    // (without StrictDelimiter) a blank or control character is quoted with QuoteChar, a quote
    // inside doubled. A list of one empty item gives two quote characters.
    AnsiString DelimitedText() const;
    // Replaces the items. Items end at Delimiter; without StrictDelimiter also at blanks and
    // control characters (bytes 1..' ') outside quotes, which are skipped around items. An item
    // starting with QuoteChar runs to the closing quote (a doubled quote inside is one quote; no
    // closing quote takes the rest); text right after the closing quote starts the next item.
    // A Delimiter at the very end adds an empty last item. A zero byte ends the text.
    void SetDelimitedText(const AnsiString& text);

    char Delimiter = ',';
    char QuoteChar = '"';
    char NameValueSeparator = '=';
    bool StrictDelimiter = false;

    // ---- files (bytes as they are: CP1250) ----
    // Throws EFOpenError when the file cannot be read.
    virtual void LoadFromFile(const AnsiString& path);
    // Writes Text() atomically; throws EFCreateError on failure (the old file then stays).
    virtual void SaveToFile(const AnsiString& path) const;

    // ---- change notification ----
    // Between BeginUpdate and the matching EndUpdate no OnChange/OnChanging is sent; the last
    // EndUpdate sends one OnChange.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return updateCount_; }
    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

    // How two texts compare for IndexOf, IndexOfName, Values and sorting (<0, 0, >0).
    virtual int CompareStrings(const AnsiString& a, const AnsiString& b) const;

protected:
    AnsiString JoinDelimited(char delimiter, char quote, bool strict) const;
    void SplitDelimited(const AnsiString& text, char delimiter, char quote, bool strict);
    void Changing();
    void Changed();
    [[noreturn]] static void IndexError(int index);

private:
    int updateCount_ = 0;
};

class TStringList : public TStrings {
public:
    using TStringListSortCompare = std::function<int(TStringList* list, int index1, int index2)>;

    TStringList() = default;

    int Count() const override { return static_cast<int>(items_.size()); }
    const AnsiString& Get(int index) const override;
    // On a sorted list Put raises EStringListError ("Operation not allowed on sorted list").
    void Put(int index, const AnsiString& s) override;
    void* GetObject(int index) const override;
    void PutObject(int index, void* object) override;
    // On a sorted list Insert raises EStringListError; use Add.
    void InsertObject(int index, const AnsiString& s, void* object) override;
    void Delete(int index) override;
    void Clear() override;
    // On a sorted list Add goes to the item's place; a text already present is then handled by
    // Duplicates: dupIgnore returns the present index, dupError raises EStringListError
    // ("String list does not allow duplicates"), dupAccept adds it before its equals.
    int Add(const AnsiString& s) override;
    int AddObject(const AnsiString& s, void* object) override;
    void Exchange(int index1, int index2) override;
    // On a sorted list Move raises EStringListError and changes nothing.
    void Move(int curIndex, int newIndex) override;
    int IndexOf(const AnsiString& s) const override;

    // Binary search of a sorted list: true when found, `index` the first equal item or the place
    // where `s` would go. On an unsorted list the result means nothing (as in the class library).
    bool Find(const AnsiString& s, int& index) const;
    // Sorts by CompareStrings (stable: equal items keep their order).
    virtual void Sort();
    // Sorts by `compare` (stable); the list is not marked sorted.
    void CustomSort(const TStringListSortCompare& compare);

    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);  // turning it on sorts the list
    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool on);  // re-sorts a sorted list
    TDuplicates Duplicates = dupIgnore;

    int CompareStrings(const AnsiString& a, const AnsiString& b) const override;

private:
    struct Item {
        AnsiString text;
        void* object = nullptr;
    };
    void CheckIndex(int index) const;
    void InsertItem(int index, const AnsiString& s, void* object);
    std::vector<Item> items_;
    bool sorted_ = false;
    bool caseSensitive_ = false;
};
