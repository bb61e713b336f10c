/*
 * Pins the contract of TStringList: ordering and duplicates, index checks, attached objects, name
 * and value lines, the text formats, files and change events. Most tests load a list through fill,
 * act on it, and compare a plain copy from itemsOf with the expected items. Tables of cases cover
 * the formats, and several are run both ways, writing the text and parsing it back. Non-ASCII
 * letters are written as CP1250 byte escapes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sys/classes.h"
#include "platform/sys/exceptions.h"

namespace {

using Items = std::vector<std::string>;

Items itemsOf(const TStrings& l) {
    Items out;
    for (int i = 0; i < l.Count(); ++i) out.push_back(l[i].str());
    return out;
}

// Clears first, so a list can be refilled. Items go through Add, so delimiter and sort settings
// made beforehand are in force.
void fill(TStrings& l, const Items& items) {
    l.Clear();
    for (auto& s : items) l.Add(AnsiString(s));
}

}  // namespace

TEST(StringList, SortedAddsByDuplicatesAndCase) {
    // Under dupAccept the later "a" lands before the equal "A". With case sensitivity the two
    // differ, so even dupError takes both, "A" (0x41) first.
    struct Case {
        TDuplicates dup;
        bool caseSensitive;
        Items expected;
        bool throws;  // adding "a" after "A" raises
    } cases[] = {
        {dupIgnore, false, {"A", "b", "c"}, false},
        {dupAccept, false, {"a", "A", "b", "c"}, false},
        {dupError, false, {"A", "b", "c"}, true},
        {dupIgnore, true, {"A", "a", "b", "c"}, false},
        {dupError, true, {"A", "a", "b", "c"}, false},
    };
    for (auto& c : cases) {
        TStringList l;
        l.Duplicates = c.dup;
        l.SetCaseSensitive(c.caseSensitive);
        l.SetSorted(true);
        l.Add("b");
        l.Add("A");
        // A refused Add must leave the list usable: "c" is still added afterwards and the items
        // stay A, b, c.
        if (c.throws) EXPECT_THROW(l.Add("a"), EStringListError);
        else l.Add("a");
        l.Add("c");
        EXPECT_EQ(itemsOf(l), c.expected) << c.dup << " " << c.caseSensitive;
    }

    TStringList l;
    l.SetSorted(true);
    l.Add("alma");
    EXPECT_EQ(l.Add("ALMA"), 0);  // dupIgnore gives the present index
    EXPECT_EQ(l.Count(), 1);
}

TEST(StringList, SortingFollowsCp1250Case) {
    TStringList l;
    // A hex escape swallows every hex digit after it, so the next letter must not be a to f; r and
    // R are fine.
    l.Add("\xF5r");   // "őr"
    l.Add("\xD5R");   // "ŐR"
    l.Add("alma");
    l.Add("Alma");
    l.Sort();  // stable: equal texts keep their order
    EXPECT_EQ(itemsOf(l), (Items{"alma", "Alma", "\xF5r", "\xD5R"}));
    EXPECT_EQ(l.IndexOf("\xD5r"), 2);
    l.SetSorted(true);
    int at = -1;
    EXPECT_TRUE(l.Find("ALMA", at));
    EXPECT_EQ(at, 0);
    // Find sets the index on a miss too: 2 is where "b" would go, after both spellings of alma and
    // before the ő items.
    EXPECT_FALSE(l.Find("b", at));
    EXPECT_EQ(at, 2);
    l.SetCaseSensitive(true);  // re-sorts by bytes
    EXPECT_EQ(itemsOf(l), (Items{"Alma", "alma", "\xD5R", "\xF5r"}));
    EXPECT_EQ(l.IndexOf("ALMA"), -1);
}

TEST(StringList, SortedListRefusesPositionalChanges) {
    TStringList l;
    fill(l, {"c", "a", "b"});
    l.SetSorted(true);
    EXPECT_THROW(l.Insert(0, "z"), EStringListError);
    EXPECT_THROW(l.Put(0, "z"), EStringListError);
    EXPECT_THROW(l.Move(0, 2), EStringListError);
    // The three refused calls must have changed nothing.
    EXPECT_EQ(itemsOf(l), (Items{"a", "b", "c"}));
}

TEST(StringList, IndexErrors) {
    TStringList l;
    fill(l, {"a", "b"});
    try {
        l.Strings(5);
        FAIL();
    } catch (const EStringListError& e) {
        EXPECT_EQ(e.Message, "List index out of bounds (5)");
    }
    EXPECT_THROW(l[-1], EStringListError);
    EXPECT_THROW(l.Delete(2), EStringListError);
    // Insert accepts an index equal to Count, here 2, and refuses 3; Delete and Move refuse 2
    // already.
    EXPECT_THROW(l.Insert(3, "x"), EStringListError);
    EXPECT_THROW(l.Move(0, 2), EStringListError);
    l.Insert(2, "c");  // the end is a valid place
    EXPECT_EQ(itemsOf(l), (Items{"a", "b", "c"}));
}

TEST(StringList, EditingKeepsObjects) {
    int x = 1, y = 2, z = 3;
    TStringList l;
    l.AddObject("x", &x);
    l.AddObject("y", &y);
    l.AddObject("z", &z);
    // The target is the final index: x is taken out, y and z close up, and x ends at 2.
    l.Move(0, 2);
    EXPECT_EQ(itemsOf(l), (Items{"y", "z", "x"}));
    EXPECT_EQ(l.Objects(2), &x);
    l.Exchange(0, 1);
    EXPECT_EQ(itemsOf(l), (Items{"z", "y", "x"}));
    EXPECT_EQ(l.Objects(0), &z);
    EXPECT_EQ(l.IndexOfObject(&y), 1);
    // The comparison gets indexes, not texts, and orders by the ints behind the objects: 1, 2, 3
    // gives x, y, z. The list holds plain pointers to these locals.
    l.CustomSort([](TStringList* list, int a, int b) { return *static_cast<int*>(list->Objects(a)) - *static_cast<int*>(list->Objects(b)); });
    EXPECT_EQ(itemsOf(l), (Items{"x", "y", "z"}));

    TStringList copy;
    copy.Delimiter = ';';
    copy.Add("old");
    l.Delimiter = '|';
    // Assign drops "old" and brings over items, objects and the delimiter.
    copy.Assign(l);
    EXPECT_EQ(itemsOf(copy), (Items{"x", "y", "z"}));
    EXPECT_EQ(copy.Objects(1), &y);
    EXPECT_EQ(copy.Delimiter, '|');
    // Adding a list to itself must append just the three items it had at the start, not chase its
    // own growing count.
    copy.AddStrings(copy);
    EXPECT_EQ(copy.Count(), 6);
    EXPECT_FALSE(copy.Equals(l));
}

TEST(StringList, NamesAndValues) {
    TStringList l;
    // "nincs" has no separator and therefore no name, while "=ures" has an empty name with a
    // value.
    fill(l, {"Nev=Kiss", "kod = 12", "=ures", "nincs", "Nev=masodik"});
    EXPECT_EQ(l.Values("NEV"), "Kiss");  // case-insensitive, first wins
    EXPECT_EQ(l.Values("kod "), " 12");  // no trimming
    EXPECT_EQ(l.Values("nincs"), "");
    EXPECT_EQ(l.IndexOfName("nev"), 0);
    EXPECT_EQ(l.IndexOfName("nincs"), -1);
    EXPECT_EQ(l.Names(2), "");
    EXPECT_EQ(l.ValueFromIndex(2), "ures");
    EXPECT_EQ(l.ValueFromIndex(3), "");

    l.SetValue("nev", "Nagy");  // replaces the first, spelled as given
    EXPECT_EQ(l[0], "nev=Nagy");
    l.SetValue("Uj", "1");
    EXPECT_EQ(l[l.Count() - 1], "Uj=1");
    l.SetValue("nev", "");  // an empty value deletes the line
    EXPECT_EQ(l.Values("Nev"), "masodik");
    l.SetValue("nincs2", "");
    // Five lines, plus Uj, minus the first nev, gives 5 again; setting an empty value for an
    // unknown name adds nothing.
    EXPECT_EQ(l.Count(), 5);

    TStringList c;
    c.NameValueSeparator = ':';
    fill(c, {"a:1", "b=2"});
    EXPECT_EQ(c.Values("a"), "1");
    // With ':' as separator "b=2" is a line without a name, so asking for it finds no value.
    EXPECT_EQ(c.Values("b=2"), "");
}

TEST(StringList, CommaTextRoundTrips) {
    // Blanks, commas, quotes and control characters force quoting, and inner quotes are doubled. A
    // single empty item is written as two quotes to tell it from an empty list, but an empty item
    // between others stays bare.
    struct Case { Items items; const char* text; } cases[] = {
        {{"a", "b"}, "a,b"},
        {{"a b", "c"}, "\"a b\",c"},
        {{"x,y"}, "\"x,y\""},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {{""}, "\"\""},
        {{"a", "", "b"}, "a,,b"},
        {{}, ""},
        {{"\xE1rv\xEDzt\xFBr\xF5"}, "\xE1rv\xEDzt\xFBr\xF5"},  // CP1250 letters are not quoted
        {{"tab\there"}, "\"tab\there\""},
    };
    for (auto& c : cases) {
        TStringList l;
        fill(l, c.items);
        EXPECT_EQ(l.CommaText(), c.text);
        TStringList back;
        back.SetCommaText(c.text);
        EXPECT_EQ(itemsOf(back), c.items) << c.text;
    }
}

TEST(StringList, CommaTextParsing) {
    // A trailing comma opens one more empty item, a closing quote ends its item even without a
    // comma, and an unclosed quote runs to the end of the text.
    struct Case { const char* text; Items items; } cases[] = {
        {" a , b ", {"a", "b"}},
        {"a b", {"a", "b"}},  // a blank ends an item
        {"a,", {"a", ""}},
        {",a", {"", "a"}},
        {"\"a\"b", {"a", "b"}},
        {"\"nincs v\xE9ge", {"nincs v\xE9ge"}},
        {"\"a\"\"\"", {"a\""}},
        {"  ", {}},
    };
    for (auto& c : cases) {
        TStringList l;
        l.Delimiter = ';';  // CommaText ignores the list's own settings
        l.SetCommaText(c.text);
        EXPECT_EQ(itemsOf(l), c.items) << c.text;
        EXPECT_EQ(l.Delimiter, ';');
    }
}

TEST(StringList, DelimitedTextSettings) {
    // Strict mode leaves blanks unquoted, since only the delimiter splits; an item holding the
    // delimiter or the quote character is still quoted.
    struct Case { char delim; char quote; bool strict; Items items; const char* text; } cases[] = {
        {';', '"', true, {"a b", "c"}, "a b;c"},
        {';', '"', false, {"a b", "c"}, "\"a b\";c"},
        {';', '"', true, {"a;b", "\"q\""}, "\"a;b\";\"\"\"q\"\"\""},
        {',', '\'', false, {"it's", "x"}, "'it''s',x"},
        {'|', '"', true, {" lead", "trail "}, " lead|trail "},
    };
    for (auto& c : cases) {
        TStringList l;
        l.Delimiter = c.delim;
        l.QuoteChar = c.quote;
        l.StrictDelimiter = c.strict;
        fill(l, c.items);
        EXPECT_EQ(l.DelimitedText(), c.text);
        l.SetDelimitedText(c.text);
        EXPECT_EQ(itemsOf(l), c.items) << c.text;
    }
    TStringList s;
    s.Delimiter = ';';
    s.StrictDelimiter = true;
    s.SetDelimitedText("a b; c");
    EXPECT_EQ(itemsOf(s), (Items{"a b", " c"}));
}

TEST(StringList, TextSplitsAtAnyLineBreak) {
    // A break ends a line instead of separating two, so "a\r\n" is one item and a lone "\r\n" is
    // one empty item. The pair counts as a single break.
    struct Case { const char* text; Items items; } cases[] = {
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\r\n", {"a"}},
        {"a\n\nb", {"a", "", "b"}},
        {"\r\n", {""}},
        {"", {}},
    };
    for (auto& c : cases) {
        TStringList l;
        l.SetText(c.text);
        EXPECT_EQ(itemsOf(l), c.items) << c.text;
    }
    TStringList l;
    fill(l, {"a", "", "b"});
    // The last line gets its break too, so a final empty item would survive a round trip.
    EXPECT_EQ(l.Text(), "a\r\n\r\nb\r\n");
}

TEST(StringList, FilesKeepBytes) {
    // mkdtemp writes the generated name into this buffer, so it must be a writable array.
    char tmpl[] = "/tmp/tervix-classes-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string root = tmpl;
    TStringList l;
    fill(l, {"\xC1rv\xEDz", "t\xFBr\xF5"});
    // The backslash must act as a directory separator, as the stream below opens the same file
    // with a slash. The later load also has to find it under another letter case.
    l.SaveToFile(AnsiString(root + "\\Lista.txt"));
    std::ifstream in(root + "/Lista.txt", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes, "\xC1rv\xEDz\r\nt\xFBr\xF5\r\n");
    TStringList back;
    back.LoadFromFile(AnsiString(root + "/LISTA.TXT"));
    EXPECT_EQ(itemsOf(back), itemsOf(l));
    EXPECT_THROW(back.LoadFromFile(AnsiString(root + "/nincs.txt")), EFOpenError);
    EXPECT_EQ(back.Count(), 2);  // a failed load changes nothing
    // Saving does not create the missing directory.
    EXPECT_THROW(l.SaveToFile(AnsiString(root + "/nincs/x.txt")), EFCreateError);
    std::filesystem::remove_all(root);
}

TEST(StringList, ChangeNotifications) {
    TStringList l;
    int changes = 0, changing = 0;
    l.OnChange = [&](TStrings* sender) {
        EXPECT_EQ(sender, &l);
        ++changes;
    };
    l.OnChanging = [&](TStrings*) { ++changing; };
    l.Add("a");
    l.Add("b");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(changing, 2);
    // Updates nest: the add and the delete stay silent, the inner EndUpdate too, and only the
    // outer one raises a single OnChange, taking the count from 2 to 3.
    l.BeginUpdate();
    l.Add("c");
    l.BeginUpdate();
    l.Delete(0);
    l.EndUpdate();
    EXPECT_EQ(changes, 2);
    l.EndUpdate();
    EXPECT_EQ(changes, 3);
    l.SetCommaText("x,y,z");  // one change for the whole text
    EXPECT_EQ(changes, 4);
}
