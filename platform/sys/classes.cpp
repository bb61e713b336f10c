/*
 * Keeps an ordered list of texts, each with an object pointer that is stored but never freed here.
 * TStrings builds the bulk work (joining, splitting, name=value lines, files) on virtual item
 * access, and TStringList supplies the storage in a vector. Single edits are framed by Changing
 * and Changed, which stay silent while the update count is above zero; bulk operations raise that
 * count with BeginUpdate and must lower it on every exit, exceptions included. CompareStrings is
 * the one ordering behind text searches, Sort and Find, so a sorted list has to be re-sorted
 * whenever that ordering changes.
 */
#include "platform/sys/classes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/sys/exceptions.h"
#include "platform/sys/files.h"

namespace {

// Byte 0 is excluded on purpose from this test, so JoinDelimited checks for it separately.
bool isBlankOrControl(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 1 && u <= ' ';
}

}  // namespace

// ---- TStrings -----------------------------------------------------------------------------------

void TStrings::IndexError(int index) {
    throw EStringListError(AnsiString::Format("List index out of bounds (%d)", index));
}

int TStrings::Add(const AnsiString& s) { return AddObject(s, nullptr); }

int TStrings::AddObject(const AnsiString& s, void* object) {
    int i = Count();
    InsertObject(i, s, object);
    return i;
}

// Items go in through the virtual AddObject, so a sorted TStringList puts each in its place and
// applies its own Duplicates setting.
void TStrings::AddStrings(const TStrings& other) {
    if (&other == this) {
        // copy first: adding to the list being read would never end
        std::vector<std::pair<AnsiString, void*>> items;
        for (int i = 0; i < other.Count(); ++i) items.emplace_back(other.Get(i), other.GetObject(i));
        BeginUpdate();
        try {
            for (auto& [s, o] : items) AddObject(s, o);
        } catch (...) {
            EndUpdate();
            throw;
        }
        EndUpdate();
        return;
    }
    BeginUpdate();
    try {
        for (int i = 0; i < other.Count(); ++i) AddObject(other.Get(i), other.GetObject(i));
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStrings::Assign(const TStrings& other) {
    // Without this return, Clear would empty the source before it was read.
    if (&other == this) return;
    BeginUpdate();
    try {
        Clear();
        Delimiter = other.Delimiter;
        QuoteChar = other.QuoteChar;
        NameValueSeparator = other.NameValueSeparator;
        StrictDelimiter = other.StrictDelimiter;
        AddStrings(other);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStrings::Exchange(int index1, int index2) {
    BeginUpdate();
    try {
        // Get returns references into the list, so both texts are copied before the first Put
        // overwrites one of them.
        AnsiString s1 = Get(index1), s2 = Get(index2);
        void* o1 = GetObject(index1);
        void* o2 = GetObject(index2);
        Put(index1, s2);
        PutObject(index1, o2);
        Put(index2, s1);
        PutObject(index2, o1);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// newIndex is the item's position in the finished list: moving 0 to 2 in A B C D first leaves B C
// D, then gives B C A D.
void TStrings::Move(int curIndex, int newIndex) {
    if (curIndex == newIndex) return;
    BeginUpdate();
    try {
        AnsiString s = Get(curIndex);
        void* o = GetObject(curIndex);
        // Checked before Delete, so that a bad target cannot cost the list its item.
        if (newIndex < 0 || newIndex >= Count()) IndexError(newIndex);
        Delete(curIndex);
        InsertObject(newIndex, s, o);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// Compares with operator==, not CompareStrings, so a difference in letter case counts even when
// the list ignores case.
bool TStrings::Equals(const TStrings& other) const {
    if (Count() != other.Count()) return false;
    for (int i = 0; i < Count(); ++i)
        if (!(Get(i) == other.Get(i))) return false;
    return true;
}

int TStrings::IndexOf(const AnsiString& s) const {
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(Get(i), s) == 0) return i;
    return -1;
}

// Scans from the front even in a sorted list, as lines are ordered by their whole text and not by
// name. A line without the separator is never a match, not even for an empty name.
int TStrings::IndexOfName(const AnsiString& name) const {
    for (int i = 0; i < Count(); ++i) {
        const std::string& s = Get(i).str();
        size_t p = s.find(NameValueSeparator);
        if (p != std::string::npos && CompareStrings(AnsiString(s.substr(0, p)), name) == 0) return i;
    }
    return -1;
}

int TStrings::IndexOfObject(const void* object) const {
    for (int i = 0; i < Count(); ++i)
        if (GetObject(i) == object) return i;
    return -1;
}

AnsiString TStrings::Names(int index) const {
    const std::string& s = Get(index).str();
    size_t p = s.find(NameValueSeparator);
    return p == std::string::npos ? AnsiString() : AnsiString(s.substr(0, p));
}

AnsiString TStrings::ValueFromIndex(int index) const {
    const std::string& s = Get(index).str();
    size_t p = s.find(NameValueSeparator);
    // Only the first separator divides the line: "a=b=c" has the name "a" and the value "b=c".
    return p == std::string::npos ? AnsiString() : AnsiString(s.substr(p + 1));
}

void TStrings::SetValueFromIndex(int index, const AnsiString& value) {
    if (value.IsEmpty()) {
        Delete(index);
        return;
    }
    Put(index, Names(index) + NameValueSeparator + value);
}

AnsiString TStrings::Values(const AnsiString& name) const {
    int i = IndexOfName(name);
    return i < 0 ? AnsiString() : ValueFromIndex(i);
}

void TStrings::SetValue(const AnsiString& name, const AnsiString& value) {
    int i = IndexOfName(name);
    if (value.IsEmpty()) {
        if (i >= 0) Delete(i);
        return;
    }
    AnsiString line = name + NameValueSeparator + value;
    if (i < 0) Add(line);
    else Put(i, line);
}

AnsiString TStrings::Text() const {
    std::string r;
    for (int i = 0; i < Count(); ++i) {
        r += Get(i).str();
        r += "\r\n";
    }
    return AnsiString(std::move(r));
}

// Bytes are scanned line by line; "a\r\n\nb" gives "a", "" and "b". The loop ends once the text is
// used up, so a closing line break starts no further item.
void TStrings::SetText(const AnsiString& text) {
    BeginUpdate();
    try {
        Clear();
        const std::string& s = text.str();
        size_t i = 0;
        while (i < s.size()) {
            size_t j = i;
            while (j < s.size() && s[j] != '\r' && s[j] != '\n') ++j;
            Add(AnsiString(s.substr(i, j - i)));
            // The CR is tested before the LF, so CR LF is consumed as one break, while LF CR
            // counts as two.
            if (j < s.size() && s[j] == '\r') ++j;
            if (j < s.size() && s[j] == '\n') ++j;
            i = j;
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

AnsiString TStrings::JoinDelimited(char delimiter, char quote, bool strict) const {
    // Joined plainly, a single empty item would give an empty text, the same as a list with no
    // items; the quote pair keeps the two apart.
    if (Count() == 1 && Get(0).IsEmpty()) return AnsiString(std::string(2, quote));
    std::string r;
    for (int i = 0; i < Count(); ++i) {
        const std::string& s = Get(i).str();
        bool quoted = false;
        for (char c : s)
            if (c == '\0' || c == quote || c == delimiter || (!strict && isBlankOrControl(c))) {
                quoted = true;
                break;
            }
        if (i) r += delimiter;
        if (quoted) {
            r += quote;
            for (char c : s) {
                r += c;
                if (c == quote) r += c;
            }
            r += quote;
        } else {
            r += s;
        }
    }
    return AnsiString(std::move(r));
}

// Each pass reads one item, quoted or plain, then at most one delimiter. An empty plain item does
// not move p, but it can only arise when p stands on a delimiter, which the end of the pass
// consumes, so the loop always advances.
void TStrings::SplitDelimited(const AnsiString& text, char delimiter, char quote, bool strict) {
    // A zero byte ends the text, as the class library reads it through a C string.
    std::string_view s(text.c_str());
    BeginUpdate();
    try {
        Clear();
        size_t p = 0;
        auto skipBlanks = [&] {
            if (!strict)
                while (p < s.size() && isBlankOrControl(s[p])) ++p;
        };
        skipBlanks();
        while (p < s.size()) {
            std::string item;
            if (s[p] == quote) {
                ++p;
                for (;;) {
                    if (p >= s.size()) break;  // no closing quote: the rest is the item
                    if (s[p] == quote) {
                        // Two quotes in a row stand for one quote inside the item; a single one
                        // closes it.
                        if (p + 1 < s.size() && s[p + 1] == quote) {
                            item += quote;
                            p += 2;
                            continue;
                        }
                        ++p;
                        break;
                    }
                    item += s[p++];
                }
            } else {
                size_t b = p;
                while (p < s.size() && s[p] != delimiter && (strict || !isBlankOrControl(s[p]))) ++p;
                item.assign(s.substr(b, p - b));
            }
            Add(AnsiString(std::move(item)));
            skipBlanks();
            if (p < s.size() && s[p] == delimiter) {
                // The loop would end right after this delimiter, so the empty item behind it is
                // added here: "a," gives "a" and "". In "a,,b" the middle item comes from the
                // normal path instead.
                if (p + 1 == s.size()) Add(AnsiString());
                ++p;
                skipBlanks();
            }
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

AnsiString TStrings::DelimitedText() const { return JoinDelimited(Delimiter, QuoteChar, StrictDelimiter); }

void TStrings::SetDelimitedText(const AnsiString& text) { SplitDelimited(text, Delimiter, QuoteChar, StrictDelimiter); }

AnsiString TStrings::CommaText() const { return JoinDelimited(',', '"', false); }

void TStrings::SetCommaText(const AnsiString& text) { SplitDelimited(text, ',', '"', false); }

void TStrings::LoadFromFile(const AnsiString& path) {
    std::string bytes;
    // The whole file is read before SetText runs, so a failed read leaves the present items in
    // place.
    if (!sys::ReadFileBytes(path, bytes))
        throw EFOpenError("Cannot open file \"" + path + "\". " + std::strerror(errno));
    SetText(AnsiString(std::move(bytes)));
}

void TStrings::SaveToFile(const AnsiString& path) const {
    // The temporary returned by Text() lives until the call ends, which keeps its view valid
    // throughout the write.
    if (!sys::AtomicWriteFile(path, Text().view()))
        throw EFCreateError("Cannot create file \"" + path + "\". " + std::strerror(errno));
}

// OnChanging runs before the count goes up, so a handler that throws leaves the count as it was.
// That is why callers put BeginUpdate ahead of their try block: nothing has to be undone yet.
void TStrings::BeginUpdate() {
    if (updateCount_ == 0 && OnChanging) OnChanging(this);
    ++updateCount_;
}

// Only the step from 1 to 0 sends OnChange, so nested updates report once, at the outermost end.
// It is sent even if no item changed. A call without a matching BeginUpdate is ignored.
void TStrings::EndUpdate() {
    if (updateCount_ <= 0) return;
    if (--updateCount_ == 0 && OnChange) OnChange(this);
}

void TStrings::Changing() {
    if (updateCount_ == 0 && OnChanging) OnChanging(this);
}

void TStrings::Changed() {
    if (updateCount_ == 0 && OnChange) OnChange(this);
}

int TStrings::CompareStrings(const AnsiString& a, const AnsiString& b) const {
    return sys::CompareIC(a.view(), b.view());
}

// ---- TStringList --------------------------------------------------------------------------------

void TStringList::CheckIndex(int index) const {
    if (index < 0 || index >= Count()) IndexError(index);
}

// The reference points into the vector, so it must not be kept across an insert, delete or sort.
const AnsiString& TStringList::Get(int index) const {
    CheckIndex(index);
    return items_[static_cast<size_t>(index)].text;
}

void TStringList::Put(int index, const AnsiString& s) {
    if (sorted_) throw EStringListError("Operation not allowed on sorted list");
    CheckIndex(index);
    Changing();
    items_[static_cast<size_t>(index)].text = s;
    Changed();
}

void* TStringList::GetObject(int index) const {
    CheckIndex(index);
    return items_[static_cast<size_t>(index)].object;
}

// Allowed on a sorted list, unlike Put, because the object plays no part in the order.
void TStringList::PutObject(int index, void* object) {
    CheckIndex(index);
    Changing();
    items_[static_cast<size_t>(index)].object = object;
    Changed();
}

// Checks neither the index nor the sorted flag; callers must have settled both. AddObject passes
// the place Find returned or the end of the list, and InsertObject has checked the range.
void TStringList::InsertItem(int index, const AnsiString& s, void* object) {
    Changing();
    items_.insert(items_.begin() + index, Item{s, object});
    Changed();
}

void TStringList::InsertObject(int index, const AnsiString& s, void* object) {
    if (sorted_) throw EStringListError("Operation not allowed on sorted list");
    if (index < 0 || index > Count()) IndexError(index);
    InsertItem(index, s, object);
}

// Removing an item cannot disturb the order, so this works on sorted lists too. The object pointer
// is dropped and the object itself left alone.
void TStringList::Delete(int index) {
    CheckIndex(index);
    Changing();
    items_.erase(items_.begin() + index);
    Changed();
}

void TStringList::Clear() {
    // Clearing an empty list sends no events of its own.
    if (items_.empty()) return;
    Changing();
    items_.clear();
    Changed();
}

int TStringList::Add(const AnsiString& s) { return AddObject(s, nullptr); }

int TStringList::AddObject(const AnsiString& s, void* object) {
    int index = Count();
    // On an unsorted list Find is skipped and index stays at Count(), which appends. On a sorted
    // one Find sets index to the insertion place even when it returns false.
    if (sorted_ && Find(s, index)) {
        if (Duplicates == dupIgnore) return index;
        if (Duplicates == dupError) throw EStringListError("String list does not allow duplicates");
    }
    InsertItem(index, s, object);
    return index;
}

// Both indexes are checked before Changing, so a bad one raises no event. Text and object are
// swapped together, under one Changing and Changed pair.
void TStringList::Exchange(int index1, int index2) {
    CheckIndex(index1);
    CheckIndex(index2);
    Changing();
    std::swap(items_[static_cast<size_t>(index1)], items_[static_cast<size_t>(index2)]);
    Changed();
}

void TStringList::Move(int curIndex, int newIndex) {
    // Must come before the inherited Move: that one deletes first and then inserts, and on a
    // sorted list the insert would throw after the item was already gone.
    if (sorted_) throw EStringListError("Operation not allowed on sorted list");
    CheckIndex(curIndex);
    CheckIndex(newIndex);
    TStrings::Move(curIndex, newIndex);
}

int TStringList::IndexOf(const AnsiString& s) const {
    if (!sorted_) return TStrings::IndexOf(s);
    int i;
    return Find(s, i) ? i : -1;
}

// Narrows [lo, hi) to the first item not less than s. It does not stop at the first hit, so equals
// resolve to the leftmost: for "b" in a b b c, hi goes 4, 2, 1, then lo becomes 1 and the result
// is index 1. If s is greater than all items, index is Count().
bool TStringList::Find(const AnsiString& s, int& index) const {
    int lo = 0, hi = Count();
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        if (CompareStrings(items_[static_cast<size_t>(mid)].text, s) < 0) lo = mid + 1;
        else hi = mid;
    }
    index = lo;
    return lo < Count() && CompareStrings(items_[static_cast<size_t>(lo)].text, s) == 0;
}

void TStringList::Sort() {
    // Fewer than two items are in order already, so no events are sent.
    if (items_.size() < 2) return;
    Changing();
    std::stable_sort(items_.begin(), items_.end(),
                     [this](const Item& a, const Item& b) { return CompareStrings(a.text, b.text) < 0; });
    Changed();
}

void TStringList::CustomSort(const TStringListSortCompare& compare) {
    if (items_.size() < 2 || !compare) return;
    Changing();
    // Sort a permutation: the callback compares by index into the list as it stands.
    std::vector<int> order(items_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(this, a, b) < 0; });
    std::vector<Item> sorted;
    sorted.reserve(items_.size());
    // Items are moved out only after the sort has finished, since compare may read any of them
    // through the list while it runs.
    for (int i : order) sorted.push_back(std::move(items_[static_cast<size_t>(i)]));
    items_ = std::move(sorted);
    Changed();
}

void TStringList::SetSorted(bool sorted) {
    if (sorted == sorted_) return;
    // The flag is set after sorting, so handlers called from Sort still see Sorted() as false, and
    // a sort that throws leaves the list marked unsorted.
    if (sorted) Sort();
    sorted_ = sorted;
}

void TStringList::SetCaseSensitive(bool on) {
    if (on == caseSensitive_) return;
    // Sort reads this flag through CompareStrings, so it has to change first. Without the re-sort,
    // Find would search by one order in a list arranged by another.
    caseSensitive_ = on;
    if (sorted_) Sort();
}

int TStringList::CompareStrings(const AnsiString& a, const AnsiString& b) const {
    if (caseSensitive_) {
        // string_view compares char data as unsigned bytes; the result is reduced to -1, 0 or 1,
        // the same values CompareIC gives.
        int c = a.view().compare(b.view());
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    return sys::CompareIC(a.view(), b.view());
}
