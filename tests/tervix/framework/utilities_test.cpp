/*
 * Exercises the framework's helpers for C strings, text lists, packed fields, timestamps,
 * versions, host names, languages, key assignments and embedded resources. Most tests walk a table
 * of inputs and expected results and stream the input, so a failure names its row. Output buffers
 * are often filled with '#' first, so a byte written past the allowed size shows, and several
 * output arguments start with stale values that the call has to replace. The Items helpers turn
 * both kinds of list into the same vector type, which lets whole lists be compared at once.
 */
#include "tervix/framework/services/utilities.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/sys/classes.h"
#include "tempdir.h"

namespace {

std::vector<std::string> Items(const TStrings& list) {
    std::vector<std::string> r;
    for (int i = 0; i < list.Count(); ++i) r.push_back(list[i].str());
    return r;
}
std::vector<std::string> Items(const std::vector<AnsiString>& v) {
    std::vector<std::string> r;
    for (const auto& s : v) r.push_back(s.str());
    return r;
}
using Strings = std::vector<std::string>;

// ---- C strings ----------------------------------------------------------------------------

TEST(CStrings, BoundedCopiesAndPadding) {
    // The width counts the terminator: width 5 pads "ABC" to four characters and cuts "ABCDEF" to
    // "ABCD", and width 1 leaves room for the terminator alone.
    const struct {
        const char* text;
        size_t width;
        const char* padded;
    } cases[] = {
        {"ABC", 5, "ABC "}, {"ABCDEF", 5, "ABCD"}, {"", 3, "  "}, {"AB", 1, ""}, {"ABCD", 5, "ABCD"},
    };
    for (const auto& c : cases) {
        char buf[16];
        std::memset(buf, '#', sizeof buf);
        EXPECT_STREQ(PadFields(buf, c.text, c.width), c.padded) << c.text << " " << c.width;
        EXPECT_EQ(buf[c.width], '#');
    }

    char buf[8];
    std::memset(buf, '#', sizeof buf);
    EXPECT_STREQ(StrCopyBounded(buf, "abcdefghij", 5), "abcd");
    EXPECT_EQ(buf[5], '#');
    EXPECT_STREQ(StrCopyBounded(buf, nullptr, 5), "");
    EXPECT_STREQ(StrFill(buf, 4, '-'), "---");
}

TEST(CStrings, StripQuotesRemovesOneOfEach) {
    // At most one quote goes from each end, so the doubled pairs in the sixth row keep their inner
    // quotes. A lone quote is both first and last character and must not be removed twice.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"\"db01\"", "db01"}, {"\"", ""}, {"\"\"", ""}, {"\"a", "a"}, {"a\"", "a"}, {"\"\"a\"\"", "\"a\""}, {"", ""},
    };
    for (const auto& c : cases) {
        char buf[16];
        std::strcpy(buf, c.in);
        EXPECT_STREQ(StripQuotes(buf), c.out) << c.in;
    }
}

TEST(CStrings, LetterCaseFollowsTheHungarianLetters) {
    char buf[32];
    std::strcpy(buf, "árvíztűrő tükörfúrógép"_cp);
    EXPECT_STREQ(StrUpper(buf), "ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP"_cp);
    EXPECT_STREQ(SetStringCase(buf, 2), "árvíztűrő tükörfúrógép"_cp);
    EXPECT_STREQ(SetStringCase(buf, 1), "ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP"_cp);
    EXPECT_EQ(StrICompare("ŐSZ"_cp, "ősz"_cp), 0);
    EXPECT_LT(StrICompare("a", "B"), 0);
    EXPECT_GT(StrICompare("b", nullptr), 0);
}

TEST(CStrings, ReplaceAppendDuplicateRemove) {
    char buf[16];
    std::strcpy(buf, "a\\b\\c");
    EXPECT_STREQ(ReplaceChar(buf, '\\', '/'), "a/b/c");

    char* s = nullptr;
    StrAppendRealloc(&s, "abc");
    StrAppendRealloc(&s, "def");
    EXPECT_STREQ(s, "abcdef");
    delete[] s;

    char* d = StrDupNew("copy");
    EXPECT_STREQ(d, "copy");
    delete[] d;
    EXPECT_EQ(StrDupNew(nullptr), nullptr);

    AnsiString out;
    RemoveChar(out, "1 234 567", ' ');
    EXPECT_EQ(out, "1234567");
}

TEST(Numbers, LeadingDecimal) {
    // Leading blanks and one sign are accepted, reading stops at the first character that is no
    // digit, and a value beyond int is clamped to the nearest limit. The lowest int is written as
    // a difference because 2147483648 itself does not fit an int.
    const struct {
        const char* text;
        int value;
    } cases[] = {{"42", 42}, {"  -7x", -7}, {"+3", 3}, {"x1", 0}, {"", 0}, {nullptr, 0},
                 {"-99999999999", -2147483647 - 1}, {"99999999999", 2147483647}};
    for (const auto& c : cases) EXPECT_EQ(LeadingDecimal(c.text), c.value) << (c.text ? c.text : "null");
}

// ---- text lists -------------------------------------------------------------------------------

TEST(TextLists, SplitTokensKeepsEmptyFields) {
    // A null separator list means comma and semicolon; with "|" given, the comma is ordinary text.
    // There is one field more than there are separators, so "" gives one empty field and ",,"
    // three.
    const struct {
        const char* text;
        const char* seps;
        Strings fields;
    } cases[] = {
        {"a,b", nullptr, {"a", "b"}},     {"a,", nullptr, {"a", ""}},      {",,", nullptr, {"", "", ""}},
        {"", nullptr, {""}},              {"a;b,c", nullptr, {"a", "b", "c"}}, {"a|b,c", "|", {"a", "b,c"}},
    };
    for (const auto& c : cases) {
        std::vector<AnsiString> out{"stale"};
        EXPECT_EQ(SplitTokens(out, c.text, c.seps), static_cast<int>(c.fields.size())) << c.text;
        EXPECT_EQ(Items(out), c.fields) << c.text;
    }
}

TEST(TextLists, SplitStringDropsEmptyRuns) {
    TStringList list;
    list.Add("stale");
    EXPECT_TRUE(SplitString(list, ",,a;;b,", nullptr));
    EXPECT_EQ(Items(list), (Strings{"a", "b"}));
    EXPECT_FALSE(SplitString(list, ",;,", nullptr));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(SplitString(list, "x y", " "));
    EXPECT_EQ(Items(list), (Strings{"x", "y"}));
}

TEST(TextLists, JoinIsTheInverseOfSplit) {
    std::vector<AnsiString> v;
    SplitTokens(v, "a,,b", nullptr);
    AnsiString joined;
    JoinTokens(joined, v, ",");
    EXPECT_EQ(joined, "a,,b");
    TStringList list;
    SplitString(list, "torzs,partner,szamla", nullptr);
    JoinStrings(joined, list, ", ");
    EXPECT_EQ(joined, "torzs, partner, szamla");
    list.Clear();
    JoinStrings(joined, list, ",");
    EXPECT_EQ(joined, "");
}

TEST(TextLists, SplitToListRespectsQuotes) {
    // Separators inside single or double quotes do not split, and the quotes stay in the item.
    // Empty items are dropped between separators but the last one is kept, so "a,," gives "a" and
    // "". Separator 0 splits at blanks and merges runs of them; with a comma, blanks stay, while
    // tab, CR and LF vanish even inside an item.
    const struct {
        const char* text;
        char sep;
        Strings items;
    } cases[] = {
        {"a,\"b,c\",d", ',', {"a", "\"b,c\"", "d"}},
        {"a,,b", ',', {"a", "b"}},
        {"a,,", ',', {"a", ""}},
        {"", ',', {""}},
        {"1, 2", ',', {"1", " 2"}},
        {"x y  z", 0, {"x", "y", "z"}},
        {"a\tb,c\r\n", ',', {"ab", "c"}},
        {"'it,s',x", ',', {"'it,s'", "x"}},
        {"\",a\",b", ',', {"\",a\"", "b"}},
    };
    for (const auto& c : cases) {
        TStringList list;
        EXPECT_TRUE(SplitToList(list, c.text, c.sep));
        EXPECT_EQ(Items(list), c.items) << c.text;
    }
}

TEST(TextLists, CountTokensAndSplitToArray) {
    // A separator closes a token rather than opening the next: "a,b," has two tokens, "," one
    // empty token, and "" none. Empty tokens at the front or in the middle count.
    const struct {
        const char* text;
        int count;
        Strings items;
    } cases[] = {
        {"a,b", 2, {"a", "b"}}, {"a,b,", 2, {"a", "b"}}, {",a", 2, {"", "a"}}, {"a", 1, {"a"}},
        {"", 0, {}},            {",", 1, {""}},          {"a,,b", 3, {"a", "", "b"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CountTokens(c.text, ','), c.count) << c.text;
        // Starts as a non-null junk pointer, so the null expected for zero tokens can only come
        // from SplitToArray writing it.
        char** array = reinterpret_cast<char**>(1);
        EXPECT_EQ(SplitToArray(c.text, array, ','), c.count) << c.text;
        Strings got;
        if (c.count == 0) {
            EXPECT_EQ(array, nullptr);
        }
        // The array ends with a null pointer; the first test covers the empty case, where there is
        // no array at all.
        for (int i = 0; array && array[i]; ++i) got.push_back(array[i]);
        EXPECT_EQ(got, c.items) << c.text;
        FreeStringArray(array);
    }
}

TEST(StringTokenizer, TokensBetweenSeparators) {
    // Unlike with CountTokens, a leading separator becomes part of the first token, so ",a,b"
    // gives ",a" and "b". A token longer than maxLength is cut and its rest skipped: "abcdef,g"
    // with 3 gives "abc", then "g".
    const struct {
        const char* text;
        int maxLength;
        Strings tokens;
    } cases[] = {
        {"a,,b", 10, {"a", "", "b"}}, {",a,b", 10, {",a", "b"}}, {"a,", 10, {"a"}},
        {"", 10, {}},                 {"abcdef,g", 3, {"abc", "g"}}, {"one", 10, {"one"}},
        {",", 10, {","}},
    };
    for (const auto& c : cases) {
        StringTokenizer t(c.maxLength, c.text, ',');
        Strings got;
        while (const char* tok = t.Next()) got.push_back(tok);
        EXPECT_EQ(got, c.tokens) << c.text;
        EXPECT_EQ(t.Next(), nullptr);
    }
    StringTokenizer none(10, nullptr, ',');
    EXPECT_EQ(none.Next(), nullptr);
}

// ---- four-character codes -------------------------------------------------------------------

TEST(PackedFields, RoundTripAndBounds) {
    int32_t v = 0;
    // Here unpacking turns text into a number and packing turns it back into text; the last
    // argument of PackField4 is the buffer size, terminator included.
    UnpackField4("ABCD", v);
    char buf[8];
    std::memset(buf, '#', sizeof buf);
    PackField4(v, buf, 5);
    EXPECT_STREQ(buf, "ABCD");

    std::memset(buf, '#', sizeof buf);
    PackField4(v, buf, 2);  // never more than the target's size
    EXPECT_EQ(buf[0], 'A');
    EXPECT_EQ(buf[1], '\0');
    EXPECT_EQ(buf[2], '#');

    EXPECT_EQ(UnpackField4("AB", v), v);
    char two[5] = {};
    PackField4(v, two, 5);
    EXPECT_STREQ(two, "AB");

    int32_t a = 1, b = 1;
    UnpackField8("ABCDEFG", a, b);
    char eight[9];
    std::memset(eight, '#', sizeof eight);
    PackField8(a, b, eight, 8);
    EXPECT_STREQ(eight, "ABCDEFG");
    EXPECT_EQ(eight[8], '#');

    UnpackField8("AB", a, b);  // stops at the end of a short text
    // The text ended within the first number, so the second, nonzero from the call before, must be
    // cleared.
    EXPECT_EQ(b, 0);
    std::memset(eight, '#', sizeof eight);
    PackField8(a, b, eight, 6);
    EXPECT_STREQ(eight, "AB");
    EXPECT_EQ(eight[6], '#');
}

// ---- time, version, host ----------------------------------------------------------------

TEST(Timestamp, Formats) {
    std::tm t{};
    t.tm_year = 2016 - 1900;
    t.tm_mon = 9;
    t.tm_mday = 16;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 3;
    EXPECT_EQ(FormatTimestamp(t, true), "2016.10.16. 09:05:03");
    EXPECT_EQ(FormatTimestamp(t, false), "2016.10.16.");
    t.tm_year = 999 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 2;
    EXPECT_EQ(FormatTimestamp(t, false), " 999.01.02.");
    // The current time is not known in advance, so the length alone is checked: 11 characters of
    // date, a blank and 8 of time.
    EXPECT_EQ(FormatTimestamp(true).Length(), 20);
}

TEST(Version, ShortVersionText) {
    // The last part holds month and day as one number, split before its last two digits: 916
    // becomes 09.16. Texts such as "7" are passed through unchanged.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"6.4.2016.1016", "6.4-2016.10.16"},
        {"6.4.2016.916", "6.4-2016.09.16"},
        {"1.0.2013.315", "1.0-2013.03.15"},
        {"1.0.2013.1015", "1.0-2013.10.15"},
        {"7", "7"},
        {"", ""},
    };
    for (const auto& c : cases) {
        AnsiString out;
        ShortVersionText(out, c.in);
        EXPECT_EQ(out, c.out) << c.in;
    }
}

TEST(Version, VersionTextHasTheAskedParts) {
    struct {
        const char* version;
        const char* parts[4];  // kinds 1 to 4
    } cases[] = {
        {"6.4.2016.1016", {"6", "6.4", "6.4.2016", "6.4.2016.1016"}},
        {"0.1.0", {"0", "0.1", "0.1.0", "0.1.0.0"}},
        {"7", {"7", "7.0", "7.0.0", "7.0.0.0"}},
        {"1.2rc.3.4.5", {"1", "1.2", "1.2.3", "1.2.3.4"}},
        {"", {"0", "0.0", "0.0.0", "0.0.0.0"}},
    };
    for (const auto& c : cases) {
        for (int kind = 1; kind <= 4; ++kind) EXPECT_EQ(VersionText(c.version, kind), c.parts[kind - 1]) << c.version;
        // any other kind gives all four parts
        EXPECT_EQ(VersionText(c.version, 0), c.parts[3]) << c.version;
        EXPECT_EQ(VersionText(c.version, 5), c.parts[3]) << c.version;
    }
    // the program's own version is that of the build
    EXPECT_EQ(GetFileVersionText(3), VersionText(TERVIX_TEST_VERSION, 3));
}

TEST(HostName, IsFilledAndBounded) {
    char buf[256];
    uint8_t address[4];
    uint16_t halves[2];
    ASSERT_EQ(GetHostName(buf, sizeof buf, address, halves), 0);
    EXPECT_GT(std::strlen(buf), 0u);
    EXPECT_EQ(std::memcmp(address, halves, 4), 0);
    char small[4];
    ASSERT_EQ(GetHostName(small, sizeof small), 0);
    EXPECT_LE(std::strlen(small), 3u);
}

// ---- languages ----------------------------------------------------------------------------

TEST(Languages, LookupsCompareExactly) {
    EXPECT_EQ(LanguageIdByCode("hun"), 1038);
    EXPECT_EQ(LanguageIdByCode("HUN"), 0);
    EXPECT_EQ(LanguageIdByCode("nld"), 1043);
    EXPECT_EQ(LanguageIdByCode(nullptr), 0);
    EXPECT_STREQ(LanguageCodeById(1033), "eng");
    EXPECT_EQ(LanguageCodeById(9999), nullptr);
    EXPECT_STREQ(LanguageNameById(1038), "Magyar");
    EXPECT_STREQ(LanguageNameByCode("ger"), "German");
    EXPECT_EQ(LanguageNameByCode("Ger"), nullptr);

    char buf[8];
    EXPECT_EQ(LanguageNameById(1031, buf, 3), buf);
    EXPECT_STREQ(buf, "Ge");
    // The buffer gets the folder name with its "l." prefix, while the result reads as the code
    // behind the prefix.
    EXPECT_STREQ(LanguageFolderName(1038, buf, sizeof buf), "hun");
    EXPECT_STREQ(buf, "l.hun");
    EXPECT_EQ(LanguageFolderName(1, buf, sizeof buf), nullptr);
    EXPECT_STREQ(LanguageFolderName(1033, buf, 4), "e");
    EXPECT_STREQ(buf, "l.e");
}

// ---- keys ---------------------------------------------------------------------------------

TEST(KeyboardAssignment, Parse) {
    // Function keys run from F1 at 0x70, so F7 is 0x76. Parsing is case-sensitive and takes at
    // most two modifiers: the row with three fails, leaving the flags of the first two set but no
    // name and no code.
    const struct {
        const char* text;
        bool ok;
        const char* name;
        int code;
        int shift, ctrl, alt;
    } cases[] = {
        {"first=CTRL+F7", true, "first", 0x76, 0, 1, 0},
        {"save=F2", true, "save", 0x71, 0, 0, 0},
        {"last=SHIFT+CTRL+F8", true, "last", 0x77, 1, 1, 0},
        {"x=ALT+ESC", true, "x", 0x1B, 0, 0, 1},
        {"x=SHIFT+CTRL+PGDOWN", true, "x", 0x22, 1, 1, 0},
        {"x=FOO+F12", true, "x", 0x7B, 0, 0, 0},  // an unknown modifier sets nothing
        {"save=f2", false, "", 0, 0, 0, 0},
        {"x=SHIFT+CTRL+ALT+F1", false, "", 0, 1, 1, 0},
        {"save", false, "", 0, 0, 0, 0},
        {"save=", false, "", 0, 0, 0, 0},
        {"save=F13", false, "", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        KeyboardAssignment k;
        // Leftovers from an earlier use, which Parse must clear even when it fails.
        k.KeyCode = 5;
        k.Alt = 1;
        EXPECT_EQ(k.Parse(c.text), c.ok) << c.text;
        EXPECT_EQ(k.Name, c.name) << c.text;
        EXPECT_EQ(k.KeyCode, c.code) << c.text;
        EXPECT_EQ(k.Shift, c.shift) << c.text;
        EXPECT_EQ(k.Ctrl, c.ctrl) << c.text;
        EXPECT_EQ(k.Alt, c.alt) << c.text;
        EXPECT_EQ(k.KeyText, "");
    }
}

TEST(KeyboardAssignment, CompareByCodeThenCtrlAltShift) {
    KeyboardAssignment k;
    ASSERT_TRUE(k.Parse("first=CTRL+F7"));
    // The sign is that of the assignment minus the arguments: 0x76 against 0x77 gives -1, and Ctrl
    // set against not set gives 1. Each row differs from the assignment in at most one field.
    const struct {
        int code;
        bool shift, ctrl, alt;
        int expected;
    } cases[] = {
        {0x76, false, true, false, 0}, {0x77, false, true, false, -1}, {0x75, false, true, false, 1},
        {0x76, false, false, false, 1}, {0x76, false, true, true, -1}, {0x76, true, true, false, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(k.Compare(c.code, c.shift, c.ctrl, c.alt), c.expected) << c.code << c.shift << c.ctrl << c.alt;
}

TEST(KeyboardAssignment, FunctionKeyNames) {
    EXPECT_EQ(CompareFunctionKeyName("save", 0), 0);
    EXPECT_EQ(CompareFunctionKeyName("exit", 19), 0);
    EXPECT_NE(CompareFunctionKeyName("Save", 0), 0);
    EXPECT_NE(CompareFunctionKeyName("save", 1), 0);
    EXPECT_NE(CompareFunctionKeyName("save", 20), 0);
    EXPECT_NE(CompareFunctionKeyName(nullptr, 0), 0);
}

// ---- resources ----------------------------------------------------------------------------

TEST(BinaryResource, WritesIntoAPrivateFolder) {
    static const char bytes[] = "MZ\0\x01tool";
    // The length is given because the bytes contain a zero that would end a C string early; the
    // one subtracted is the literal's own terminator. The array is static, so the view stays valid
    // after this test.
    BinaryResource::Register("RCDATA", 101, std::string_view(bytes, sizeof bytes - 1));
    BinaryResource res;
    AnsiString folder;
    ASSERT_TRUE(res.GetFolder(folder));
    AnsiString again;
    ASSERT_TRUE(res.GetFolder(again));
    EXPECT_EQ(folder, again);
    struct stat st{};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // The file first gets 24 bytes, more than the 8 of the resource, so leftover content would
    // show if the write did not truncate.
    const std::string target = folder.str() + "/qzdbchk.exe";
    { std::ofstream(target) << "older and longer content"; }
    ASSERT_TRUE(res.WriteToFile("RCDATA", 101, "qzdbchk.exe"));
    std::ifstream in(target, std::ios::binary);
    const std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, std::string(bytes, sizeof bytes - 1));

    // An unregistered id is no failure: the result is true and an empty file is made.
    ASSERT_TRUE(res.WriteToFile("RCDATA", 999, "missing.bin"));
    struct stat empty{};
    ASSERT_EQ(stat((folder.str() + "/missing.bin").c_str(), &empty), 0);
    EXPECT_EQ(empty.st_size, 0);

    // Names with a separator, ".." and the empty name are refused, which keeps the output inside
    // the private folder.
    for (const char* bad : {"../escape", "a/b", "a\\b", "", ".."}) EXPECT_FALSE(res.WriteToFile("RCDATA", 101, bad)) << bad;
}

}  // namespace
