/*
 * Exercises ConfigData, a store of sections with key=value lines that is filled by Open, changed
 * in memory and put on disk by Rename, and the message text lookups built on it. Files are
 * prepared in a TempDir, and where the disk matters a second ConfigData opens the same path,
 * because the first would only show its own memory. Reads without a section name use the section
 * given to Open, or "messages" when none is given. A null result means that the key is missing,
 * while an empty string is a value, and the tests keep the two apart.
 */
#include "tervix/framework/services/configdata.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "tempdir.h"

namespace {

// Comparing the raw pointer with a literal would compare addresses, and building a std::string
// from null is undefined. The optional compares the text and keeps null distinct from "".
std::optional<std::string> Opt(const char* p) { return p ? std::optional<std::string>(p) : std::nullopt; }

TEST(ConfigData, ClosedStoreReadsNothingAndIgnoresWrites) {
    ConfigData c;
    EXPECT_FALSE(c.IsOpen());
    EXPECT_EQ(c.ReadString("k"), nullptr);
    EXPECT_FALSE(c.ValueExists("k"));
    AnsiString out = "old";
    EXPECT_EQ(c.ReadSectionText("s", "k", out), "");
    // Writing and deleting without Open are dropped silently and do not open the store, as the
    // last check shows.
    c.WriteString("k", "v");
    c.DeleteKey("k");
    // On a closed store Rename succeeds without a path but fails with one, so its result alone
    // does not tell that something was written.
    EXPECT_TRUE(c.Rename());
    EXPECT_FALSE(c.Rename("/tmp/never-written.cfg"));
    EXPECT_FALSE(c.IsOpen());
}

// Open returns true for a file that does not exist, so callers cannot use its result to detect a
// missing file. Reads then behave as in an empty section.
TEST(ConfigData, MissingFileOpensEmptyWithTheMessagesSection) {
    TempDir dir;
    ConfigData c;
    EXPECT_TRUE(c.Open((dir / "none.txr").c_str()));
    EXPECT_TRUE(c.IsOpen());
    EXPECT_EQ(c.Section(), "messages");
    EXPECT_EQ(c.ReadString("k"), nullptr);
    EXPECT_FALSE(c.ValueExists("k"));
}

TEST(ConfigData, ReadsIgnoreLetterCaseOfSectionsAndKeys) {
    TempDir dir;
    // Lines end in CR LF and the CR must not stay in the values. The key "modules" stands in both
    // sections with different values, which shows that sections are kept apart even when letter
    // case is ignored.
    const std::string path = dir.Write("tervix.cfg",
                                       "; comment\r\n[Options]\r\nModules=torzs,partner\r\nempty=\r\n"
                                       "eq=a=b\r\n[messages]\r\nmodules=other\r\n");
    ConfigData c;
    ASSERT_TRUE(c.Open(path.c_str(), "options"));
    EXPECT_EQ(Opt(c.ReadString("MODULES")), "torzs,partner");
    EXPECT_EQ(Opt(c.ReadString("empty")), "");
    // Only the first '=' separates key and value, so the second one belongs to the value.
    EXPECT_EQ(Opt(c.ReadString("eq")), "a=b");
    EXPECT_TRUE(c.ValueExists("Empty"));
    EXPECT_FALSE(c.ValueExists("comment"));
    EXPECT_EQ(Opt(c.ReadSectionString("MESSAGES", "modules")), "other");
    EXPECT_TRUE(c.SectionValueExists("messages", "MODULES"));
    EXPECT_FALSE(c.SectionValueExists("nosuch", "modules"));
}

TEST(ConfigData, BufferedReadsAreBounded) {
    TempDir dir;
    const std::string value(40, 'x');
    const std::string path = dir.Write("t.txr", "[messages]\nlong=" + value + "\n");
    ConfigData c;
    c.Open(path.c_str());

    char buf[64];
    // The filler makes any byte written past the allowed length visible.
    std::memset(buf, '#', sizeof buf);
    // The length includes the closing zero: with 30, 29 characters are copied, the zero goes to
    // buf[29], and buf[30] must keep its '#'.
    EXPECT_EQ(c.ReadString("long", buf, 30), buf);
    EXPECT_EQ(std::string(buf), value.substr(0, 29));
    EXPECT_EQ(buf[30], '#');  // nothing beyond the given length

    std::memset(buf, '#', sizeof buf);
    // The result points to the full text outside the buffer, so callers have to use the returned
    // pointer and not buf.
    const char* whole = c.ReadString("long", buf, 0);  // no known size: nothing copied
    EXPECT_NE(whole, buf);
    EXPECT_EQ(Opt(whole), value);
    EXPECT_EQ(buf[0], '#');

    EXPECT_EQ(Opt(c.ReadString("long")), value);

    // A missing key returns null and also empties the buffer, so old contents cannot be taken for
    // a value.
    std::strcpy(buf, "stale");
    EXPECT_EQ(c.ReadString("absent", buf, 10), nullptr);
    EXPECT_STREQ(buf, "");
}

// Reads see a change at once, but destroying the store does not save it. The first block drops its
// changes, the second repeats some of them with Rename, and the last store reads what the file
// really holds.
TEST(ConfigData, ChangesReachTheDiskOnlyWithRename) {
    TempDir dir;
    const std::string path = dir.Write("qzuser.cfg", "[login]\nuser=a\nold=1\n");
    {
        ConfigData c;
        c.Open(path.c_str(), "login");
        c.WriteString("user", "b");
        c.WriteString("new", "x");
        c.DeleteKey("old");
        EXPECT_EQ(Opt(c.ReadString("user")), "b");
        EXPECT_FALSE(c.ValueExists("old"));
    }  // discarded without writing
    {
        ConfigData c;
        c.Open(path.c_str(), "login");
        // Still "a", although the block above had read back "b" from its own memory.
        EXPECT_EQ(Opt(c.ReadString("user")), "a");
        c.WriteString("user", "c");
        c.DeleteKey("old");
        EXPECT_TRUE(c.Rename());
    }
    ConfigData c;
    c.Open(path.c_str(), "login");
    EXPECT_EQ(Opt(c.ReadString("user")), "c");
    EXPECT_FALSE(c.ValueExists("old"));
}

TEST(ConfigData, RenameToAPathWritesThereAndLeavesTheOriginal) {
    TempDir dir;
    const std::string path = dir.Write("a.cfg", "[options]\nk=1\n");
    const std::string copy = dir / "b.cfg";
    ConfigData c;
    c.Open(path.c_str(), "options");
    c.WriteString("k", "2");
    // Writes k=2 to the new path and makes that path the store's own. The next Rename without a
    // path therefore replaces b.cfg with k=3, and a.cfg keeps k=1.
    EXPECT_TRUE(c.Rename(copy.c_str()));
    c.WriteString("k", "3");
    EXPECT_TRUE(c.Rename());  // now its own path is the new one

    ConfigData a, b;
    a.Open(path.c_str(), "options");
    b.Open(copy.c_str(), "options");
    EXPECT_EQ(Opt(a.ReadString("k")), "1");
    EXPECT_EQ(Opt(b.ReadString("k")), "3");
}

// Neither the file nor the section exists at first: WriteString adds both section and key in
// memory, and Rename creates the file.
TEST(ConfigData, WriteCreatesSectionAndKeyInAnEmptyStore) {
    TempDir dir;
    const std::string path = dir / "new.cfg";
    ConfigData c;
    c.Open(path.c_str(), "options");
    c.WriteString("language", "hun");
    EXPECT_TRUE(c.Rename());
    ConfigData d;
    d.Open(path.c_str(), "options");
    EXPECT_EQ(Opt(d.ReadString("language")), "hun");
}

// A second Open starts afresh: it neither merges the two files nor saves the pending "z" into the
// first one.
TEST(ConfigData, SecondOpenReplacesTheContents) {
    TempDir dir;
    const std::string a = dir.Write("a.txr", "[messages]\nx=1\n");
    const std::string b = dir.Write("b.txr", "[messages]\ny=2\n");
    ConfigData c;
    c.Open(a.c_str());
    c.WriteString("z", "3");
    c.Open(b.c_str());
    EXPECT_FALSE(c.ValueExists("x"));
    EXPECT_FALSE(c.ValueExists("z"));
    EXPECT_TRUE(c.ValueExists("y"));
    ConfigData again;
    again.Open(a.c_str());
    EXPECT_FALSE(again.ValueExists("z"));
}

// A pair of quotes around a value is removed, but a lone quote stays: for "single" the same
// character would otherwise count as both the opening and the closing one. The OrKey form falls
// back to the key when the text is empty as well as when it is missing, so "pair" gives "" in one
// form and "pair" in the other.
TEST(MessageText, QuotesAndFallbacks) {
    TempDir dir;
    const std::string path = dir.Write("framekit.txr",
                                       std::string("[messages]\n")+
                                       "word=\"word\"\n"
                                       "single=\"\n"
                                       "pair=\"\"\n"
                                       "plain=" + std::string("Sikeres mentés"_cp) + "\n"
                                       "open=\"open\n"
                                       "empty=\n"
                                       "[other]\n"
                                       "elsewhere=x\n");
    ConfigData store;
    store.Open(path.c_str(), "other");  // the messages section is read whatever the current one is
    const struct {
        const char* key;
        const char* text;
        const char* textOrKey;
    } cases[] = {
        {"word", "word", "word"},      {"single", "\"", "\""},  {"pair", "", "pair"},
        {"plain", "Sikeres mentés"_cp, "Sikeres mentés"_cp},          {"open", "\"open", "\"open"},
        {"empty", "", "empty"},        {"absent", "", "absent"}, {"elsewhere", "", "elsewhere"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetMessageText(&store, c.key), c.text) << c.key;
        EXPECT_EQ(GetMessageTextOrKey(&store, c.key), c.textOrKey) << c.key;
    }
    // Null and closed stores act like a store without the key, so callers need no check of their
    // own.
    EXPECT_EQ(GetMessageText(nullptr, "k"), "");
    EXPECT_EQ(GetMessageTextOrKey(nullptr, "k"), "k");
    ConfigData closed;
    EXPECT_EQ(GetMessageTextOrKey(&closed, "k"), "k");
}

}  // namespace
