/*
 * Exercises EasyParam, which splits a command line, an argument array or a configuration file into
 * items and answers lookups on them. Item 0 stands for the program and is kept out of flag lookups
 * and removal. A later item with a leading dash or slash and a '=' is an option with a value;
 * without '=' it is a flag, and a bare word is found as a flag too. GetItem counts every item,
 * while GetArg passes over the options, so the two can give different results for one index. Tests
 * with tables parse each line into a new object, so no case depends on the one before.
 */
#include "tervix/framework/services/easyparam.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tempdir.h"

namespace {

// Keeps a missing value apart from an empty one: "-key=" gives "", while "-key" gives no value at
// all.
std::optional<std::string> Opt(const char* p) { return p ? std::optional<std::string>(p) : std::nullopt; }

// The name is given without its dash or slash, which the parser has already taken off the item.
struct FlagCase {
    const char* line;
    const char* name;
    bool hasFlag;
};

// Letter case must match exactly, so "-AutoLogin" does not answer to "autologin".
TEST(EasyParamFlags, FlagsAreWordsWithOrWithoutDashAndRespectLetterCase) {
    const FlagCase cases[] = {
        {"p -autologin", "autologin", true},  {"p /autologin", "autologin", true},
        {"p autologin", "autologin", true},   {"p -AutoLogin", "autologin", false},
        {"p -autologin=1", "autologin", false},  // an option is no flag
        {"autologin", "autologin", false},    // item 0 is never matched
        {"p x -autologin y", "autologin", true},
    };
    for (const auto& c : cases) {
        EasyParam p;
        ASSERT_TRUE(p.ParseText(c.line)) << c.line;
        EXPECT_EQ(p.HasFlag(c.name), c.hasFlag) << c.line;
    }
}

// hasValue is the lookup that ignores letter case; hasValueExact and value respect it. For
// "-Cfgdir=x" and the name "cfgdir" the option is therefore reported as present although GetValue
// returns null.
struct OptionCase {
    const char* line;
    const char* name;
    bool hasValue;
    bool hasValueExact;
    std::optional<std::string> value;
};

// The name must cover the whole key, so neither "-keyx=1" nor "-ke=1" matches "key". The key ends
// at the first '=', which makes "a=b" the value of "-key=a=b".
TEST(EasyParamOptions, KeyLookupsByLetterCaseAndLength) {
    const OptionCase cases[] = {
        {"p -Cfgdir=x", "cfgdir", true, false, std::nullopt},
        {"p -cfgdir=x", "cfgdir", true, true, "x"},
        {"p /cfgdir=x", "cfgdir", true, true, "x"},
        {"p -key=a=b", "key", true, true, "a=b"},
        {"p -key=", "key", true, true, ""},
        {"p -keyx=1", "key", false, false, std::nullopt},
        {"p -ke=1", "key", false, false, std::nullopt},
        {"p xkey", "key", false, false, std::nullopt},      // a word is no option
        {"p -key", "key", false, false, std::nullopt},      // a flag is no option
        {"p -a=1 -key=2 -b=3", "key", true, true, "2"},
        {"p -k=v\tw", "k", true, true, "v\tw"},             // only blanks split the line
    };
    for (const auto& c : cases) {
        EasyParam p;
        ASSERT_TRUE(p.ParseText(c.line)) << c.line;
        EXPECT_EQ(p.HasValue(c.name), c.hasValue) << c.line;
        EXPECT_EQ(p.HasValueExact(c.name), c.hasValueExact) << c.line;
        EXPECT_EQ(Opt(p.GetValue(c.name)), c.value) << c.line;
    }
}

// The default is used only when the option is missing, which includes a key in another letter
// case: "-N=5" gives 99. An option that is there but has no leading number gives 0, "-7x" gives
// -7, and a number too large for int stops at 2147483647.
TEST(EasyParamOptions, GetIntTakesTheLeadingNumberOrTheDefault) {
    const struct {
        const char* line;
        int expected;
    } cases[] = {
        {"p -n=42", 42},    {"p -n=-7x", -7},  {"p -n=+3", 3},  {"p -n=abc", 0},
        {"p -n=", 0},       {"p -N=5", 99},    {"p", 99},       {"p -n=99999999999", 2147483647},
    };
    for (const auto& c : cases) {
        EasyParam p;
        p.ParseText(c.line);
        EXPECT_EQ(p.GetInt("n", 99), c.expected) << c.line;
    }
}

// A repeated option is read from its first occurrence. One Remove therefore uncovers the next
// value instead of clearing the key, and a caller who wants it gone repeats the call until it
// returns false.
TEST(EasyParamRemove, RemovesOnlyTheFirstMatchSoTheNextBecomesVisible) {
    EasyParam p;
    ASSERT_TRUE(p.ParseText("p -a=1 -a=2"));
    EXPECT_STREQ(p.GetValue("a"), "1");
    EXPECT_TRUE(p.Remove("a"));
    EXPECT_STREQ(p.GetValue("a"), "2");
    EXPECT_TRUE(p.Remove("a"));
    EXPECT_EQ(p.GetValue("a"), nullptr);
    EXPECT_FALSE(p.HasValue("a"));
    EXPECT_FALSE(p.Remove("a"));
}

TEST(EasyParamRemove, RemovedFlagNoLongerCountsAmongTheArguments) {
    EasyParam p;
    ASSERT_TRUE(p.ParseText("p -autologin first"));
    // A flag counts as an argument, without its dash. Removing it moves the following words down,
    // so "first" goes from 2 to 1, and indexes taken before a Remove no longer fit.
    EXPECT_STREQ(p.GetArg(1), "autologin");
    EXPECT_TRUE(p.Remove("autologin"));
    EXPECT_FALSE(p.HasFlag("autologin"));
    EXPECT_STREQ(p.GetArg(1), "first");
    EXPECT_FALSE(p.Remove("p"));  // item 0 stays
    EXPECT_STREQ(p.GetArg(0), "p");
}

// Inside a quoted item a doubled quote stands for one quote. The closing quote ends the item even
// without a blank after it, so "x" right behind "/my prog" becomes an item of its own.
TEST(EasyParamText, QuotedItemsKeepBlanksAndDoubledQuotes) {
    struct Case {
        const char* line;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"p \"-db=Kis Bolt\" \"-pwd=titkos jelszo\"", {"p", "-db=Kis Bolt", "-pwd=titkos jelszo"}},
        {"p \"a \"\"b\"\" c\"", {"p", "a \"b\" c"}},
        {"p \"\" x", {"p", "", "x"}},
        {"p a\"b \"c", {"p", "a\"b", "\"c"}},  // a quote inside or unclosed is an ordinary character
        {"\"/my prog\"x y", {"/my prog", "x", "y"}},
    };
    for (const auto& c : cases) {
        EasyParam p;
        ASSERT_TRUE(p.ParseText(c.line)) << c.line;
        // Has to stop the test on a mismatch: GetItem returns null past the end, and the loop
        // below compares its result with a std::string.
        ASSERT_EQ(p.Count(), static_cast<int>(c.items.size())) << c.line;
        for (int i = 0; i < p.Count(); ++i) EXPECT_EQ(p.GetItem(i), c.items[static_cast<size_t>(i)]) << c.line;
        // The way back: each expected item is quoted by QuoteItem, and parsing the joined text
        // must give the same items. The blank after the last one must not add an empty item.
        EasyParam back;
        std::string text;
        for (const auto& item : c.items) text += EasyParam::QuoteItem(item.c_str()).str() + " ";
        ASSERT_TRUE(back.ParseText(text.c_str())) << text;
        ASSERT_EQ(back.Count(), p.Count()) << text;
        for (int i = 0; i < p.Count(); ++i) EXPECT_STREQ(back.GetItem(i), p.GetItem(i)) << text;
    }
}

TEST(EasyParamText, QuotedProgramPathKeepsItsBlanks) {
    EasyParam p;
    ASSERT_TRUE(p.ParseText("\"/opt/my prog/tervix\" first  -k=v   second"));
    EXPECT_STREQ(p.GetArg(0), "/opt/my prog/tervix");
    EXPECT_STREQ(p.GetArg(1), "first");
    // The option is item 2 but no argument, so "second" is argument 2 while it is item 3. Count
    // includes the option and gives 4, and the repeated blanks add nothing.
    EXPECT_STREQ(p.GetArg(2), "second");
    EXPECT_EQ(p.GetArg(3), nullptr);
    EXPECT_STREQ(p.GetValue("k"), "v");
    EXPECT_EQ(p.Count(), 4);
    EXPECT_EQ(p.GetItem(4), nullptr);
}

// Item 0 keeps its leading slash, as a path would otherwise lose its first character. That
// protection covers item 0 alone, as the last check shows.
TEST(EasyParamText, UnquotedProgramPathIsNotTakenForAFlag) {
    EasyParam p;
    ASSERT_TRUE(p.ParseText("/usr/bin/tervix /autologin /tmp/x"));
    EXPECT_STREQ(p.GetArg(0), "/usr/bin/tervix");
    EXPECT_TRUE(p.HasFlag("autologin"));
    EXPECT_STREQ(p.GetArg(2), "tmp/x");  // later items follow the "/flag" rule
}

TEST(EasyParamText, UnclosedQuoteIsAnOrdinaryCharacter) {
    EasyParam p;
    // Without a closing quote the text is split at the blank as usual, and the quote stays in the
    // first item.
    ASSERT_TRUE(p.ParseText("\"abc def"));
    EXPECT_STREQ(p.GetArg(0), "\"abc");
    EXPECT_STREQ(p.GetArg(1), "def");
}

TEST(EasyParamText, EmptyAndBlankTexts) {
    EasyParam p;
    // Before any parsing item 0 is null. After a text of blanks, further down, it is "" although
    // Count is 0 there too.
    EXPECT_EQ(p.GetArg(0), nullptr);  // nothing parsed yet
    EXPECT_EQ(p.GetItem(0), nullptr);
    EXPECT_FALSE(p.HasValue("x"));
    EXPECT_EQ(p.GetInt("x", 5), 5);

    ASSERT_TRUE(p.ParseText("p -x=1"));
    // A null or empty text is refused before anything changes, but a text of blanks also returns
    // false and does drop the old items. A false result thus does not tell whether earlier values
    // are still there.
    EXPECT_FALSE(p.ParseText(nullptr));
    EXPECT_FALSE(p.ParseText(""));
    EXPECT_STREQ(p.GetValue("x"), "1");  // unchanged by a null or empty text

    EXPECT_FALSE(p.ParseText("    "));
    EXPECT_EQ(p.Count(), 0);
    EXPECT_STREQ(p.GetArg(0), "");
    EXPECT_EQ(p.GetArg(1), nullptr);
    EXPECT_FALSE(p.HasValue("x"));
}

// The position depends on the selector. selectPlain counts the words after item 0, so a is 0 and b
// is 1; selectOption counts only options, so x is 0 and y is 1; selectAny gives the item's own
// index, with p at 0 and b at 3.
TEST(EasyParamFind, PositionsBySelector) {
    EasyParam p;
    ASSERT_TRUE(p.ParseText("p a -x=1 b -y=2"));
    EXPECT_EQ(p.Find("b", EasyParam::selectPlain, false), 1);
    EXPECT_EQ(p.Find("y", EasyParam::selectOption, false), 1);
    EXPECT_EQ(p.Find("b", EasyParam::selectAny, true), 3);
    EXPECT_EQ(p.Find("Y", EasyParam::selectAny, true), -1);   // keys respect case with the flag set
    EXPECT_EQ(p.Find("B", EasyParam::selectAny, true), 3);    // words ignore it
    EXPECT_EQ(p.Find("z", EasyParam::selectAny, false), -1);
}

TEST(EasyParamArgv, SeparatorCharacterInsideATextStartsMoreItems) {
    // The second text is written as two literals because a hex escape takes every hex digit that
    // follows, so the "c" would become part of the character code. The text splits into a, -b=1
    // and c, which makes five items with the other two.
    const char* texts[] = {"prog", "a\x0B-b=1\x0B" "c", "-d=2"};
    EasyParam p;
    ASSERT_EQ(p.ParseArgv(3, texts, 1), 1);  // a too small total does not matter
    EXPECT_EQ(p.Count(), 5);
    EXPECT_STREQ(p.GetArg(1), "a");
    EXPECT_STREQ(p.GetArg(2), "c");
    EXPECT_STREQ(p.GetValue("b"), "1");
    EXPECT_STREQ(p.GetValue("d"), "2");
    // Parsing no texts returns 0 and also clears the items of the call before.
    EXPECT_EQ(p.ParseArgv(0, texts, 0), 0);
    EXPECT_EQ(p.Count(), 0);
}

// Lines need no dash: "key=value" is an option and "word" a flag. Leading blanks and tabs are
// dropped before a line is judged, so an indented '#' still starts a comment and an indented
// "/slashflag" is still a flag.
TEST(EasyParamFile, LineRules) {
    TempDir dir;
    const std::string path = dir.Write("mod.cfg",
                                       "   # a note\n"
                                       "; comment\n"
                                       "   key=value\n"
                                       "-flag\n"
                                       "/opt=1\n"
                                       "spaced = value2  \n"
                                       "word\n"
                                       "   \t  \n"
                                       "crlf=yes\r\n"
                                       "\t/slashflag\n");
    EasyParam p;
    ASSERT_TRUE(p.LoadFile(path.c_str()));
    EXPECT_EQ(p.FileName(), path.c_str());
    // Item 0 is a fixed name and not taken from the file, so the first usable line becomes item 1,
    // where flag lookups can find it.
    EXPECT_STREQ(p.GetItem(0), "program.exe");
    EXPECT_STREQ(p.GetValue("key"), "value");
    EXPECT_STREQ(p.GetValue("opt"), "1");
    EXPECT_EQ(p.GetValue("spaced"), nullptr);
    // Blanks next to '=' and at the end of the line are kept, so the key itself ends in a blank
    // and a lookup of "spaced" misses it.
    EXPECT_STREQ(p.GetValue("spaced "), " value2  ");
    EXPECT_STREQ(p.GetValue("crlf"), "yes");
    EXPECT_TRUE(p.HasFlag("flag"));
    EXPECT_TRUE(p.HasFlag("word"));
    EXPECT_TRUE(p.HasFlag("slashflag"));
    EXPECT_FALSE(p.HasFlag("a note"));
    // The program item and seven lines; the two comments and the line of blanks add none.
    EXPECT_EQ(p.Count(), 8);
}

TEST(EasyParamFile, FileWithoutUsableLinesStillGivesTheProgramItem) {
    TempDir dir;
    const std::string path = dir.Write("empty.cfg", "# only\n;comments\n\n");
    EasyParam p;
    ASSERT_TRUE(p.LoadFile(path.c_str()));
    EXPECT_EQ(p.Count(), 1);
    EXPECT_STREQ(p.GetArg(0), "program.exe");
}

// A failed load changes nothing: both the items and FileName stay those of the last file read.
TEST(EasyParamFile, UnreadablePathsKeepItemsAndFileName) {
    TempDir dir;
    const std::string path = dir.Write("a.cfg", "x=1\n");
    // Written only to create the folder "sub", which is then tried as a path that exists but is
    // not a file.
    dir.Write("sub/b.cfg", "y=2\n");
    EasyParam p;
    ASSERT_TRUE(p.LoadFile(path.c_str()));
    for (const std::string& bad : {dir / "missing.cfg", dir / "sub", std::string()}) {
        EXPECT_FALSE(p.LoadFile(bad.c_str())) << bad;
        EXPECT_STREQ(p.GetValue("x"), "1") << bad;
        EXPECT_EQ(p.FileName(), path.c_str()) << bad;
    }
}

// Backslashes work as separators, and both the folder and the file name are matched without regard
// to letter case: "CFG" finds "Cfg" and "modul.CFG" finds "Modul.cfg".
TEST(EasyParamFile, WindowsStylePathFindsTheFileInAnyLetterCase) {
    TempDir dir;
    dir.Write("Cfg/Modul.cfg", "key=value\n");
    EasyParam p;
    ASSERT_TRUE(p.LoadFile((dir.path() + "\\CFG\\modul.CFG").c_str()));
    EXPECT_STREQ(p.GetValue("key"), "value");
}

TEST(EasyParamFile, UnreadableStreamIsRefused) {
    std::istringstream in("x=1\n");
    // The text itself would parse, so the refusal comes from the failed state of the stream alone.
    in.setstate(std::ios::failbit);
    EasyParam p;
    EXPECT_FALSE(p.ParseStream(in));
}

}  // namespace
