/*
 * Checks how ini text is read, changed and saved, mostly byte for byte. The IniData tests stay in
 * memory: Parse takes the text, reads or changes follow, and Serialize is compared with the
 * expected bytes. The other tests get a folder of their own from the IniTest fixture and look at
 * return values and file contents after using TIniFile, which writes at each call, TMemIniFile,
 * which holds changes until UpdateFile, or the profile functions. The later ones set two or more
 * writers on one file, through fork, threads or a write between load and save, and require that
 * changes to different keys and sections all survive.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/sys/classes.h"
#include "platform/sys/exceptions.h"
#include "platform/sys/inifiles.h"
#include "platform/sys/profile.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps CR LF as it is on disk, so line breaks can be compared. A file that cannot be
// opened gives an empty string, the same as an empty file.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole content of an existing file. The stream is closed on return, so the bytes are
// there for whichever object or process opens the file next. The folder must already exist.
void spit(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A file with the awkward parts of real ini files: comments, a key before any section, blanks
// around keys and values, duplicate keys and sections, a line without "=".
const std::string kSample =
    "; Be\xE1ll\xEDt\xE1sok\r\n"
    "lonely=before any section\r\n"
    "[Alap]\r\n"
    "Nev = Kiss B\xE9la  \r\n"
    "kod=12\r\n"
    "kod=13\r\n"
    "nokey line\r\n"
    "  Spaced Key  =  value with = sign  \r\n"
    ";commented=1\r\n"
    "\r\n"
    "[ alap2 ]\r\n"
    "x=\r\n"
    "[\xC1RAK]\r\n"
    "\xE1" "fa=27\r\n"
    "[ALAP]\r\n"
    "later=1\r\n";

// Gives each test a fresh folder and points TERVIX_CONFIG at "config" inside it, so bare file
// names do not reach the real configuration. The "config" folder is not created here: the tests
// that write to a bare name rely on the library to make it.
class IniTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp puts the chosen name in place of the X letters, so this has to be a writable
        // array and not a pointer to a literal.
        char tmpl[] = "/tmp/tervix-ini-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        // The text is copied before setenv below, which may invalidate the pointer from getenv.
        // The comma makes both assignments the body of the if; hadConfig tells a variable that was
        // set but empty from one that was not set.
        if (const char* v = std::getenv("TERVIX_CONFIG")) oldConfig = v, hadConfig = true;
        setenv("TERVIX_CONFIG", (root + "/config").c_str(), 1);
    }
    void TearDown() override {
        // The environment belongs to the whole process, so tests that run later would otherwise
        // see a folder that no longer exists.
        if (hadConfig) setenv("TERVIX_CONFIG", oldConfig.c_str(), 1);
        else unsetenv("TERVIX_CONFIG");
        fs::remove_all(root);
    }
    std::string root;
    std::string oldConfig;
    bool hadConfig = false;
};

// Copies the list into standard strings, so that content, order and length are checked in one
// comparison and a failure prints the items.
std::vector<std::string> itemsOf(const TStrings& l) {
    std::vector<std::string> out;
    for (int i = 0; i < l.Count(); ++i) out.push_back(l[i].str());
    return out;
}

}  // namespace

TEST(IniData, ReadRules) {
    sys::IniData d;
    d.Parse(kSample);
    struct Case { const char* section; const char* key; bool found; const char* value; } cases[] = {
        {"alap", "NEV", true, "Kiss B\xE9la"},              // case and trimming
        {"Alap", "kod", true, "12"},                        // the first duplicate
        {"alap", "spaced key", true, "value with = sign"},  // the first "=" splits
        {" alap ", " nev ", true, "Kiss B\xE9la"},
        {"alap", "nokey line", false, ""},
        {"alap", ";commented", false, ""},
        {"alap2", "x", true, ""},
        {"\xE1rak", "\xC1" "FA", true, "27"},               // CP1250 letter case
        {"alap", "later", false, ""},                       // only the first section is read
        {"", "lonely", false, ""},
        {"nincs", "x", false, ""},
    };
    for (auto& c : cases) {
        // A new, empty string for each case: where found is false, the second check shows that
        // Read left nothing in it.
        AnsiString v;
        EXPECT_EQ(d.Read(c.section, c.key, v), c.found) << c.section << "/" << c.key;
        EXPECT_EQ(v, c.value) << c.section << "/" << c.key;
    }
    // "[ALAP]" does not come up a second time, since it differs from "[Alap]" in letter case
    // alone, and the blanks inside "[ alap2 ]" are dropped.
    EXPECT_EQ(d.Sections(), (std::vector<AnsiString>{"Alap", "alap2", "\xC1RAK"}));
    // The two "kod" lines give one name. Comments and lines without "=" give none, and "later" is
    // absent because it stands in the second section of that name.
    EXPECT_EQ(d.Keys("ALAP"), (std::vector<AnsiString>{"Nev", "kod", "Spaced Key"}));
    EXPECT_EQ(d.SectionValues("alap"),
              (std::vector<AnsiString>{"Nev=Kiss B\xE9la", "kod=12", "Spaced Key=value with = sign"}));
    EXPECT_TRUE(d.ValueExists("alap2", "X"));
    EXPECT_FALSE(d.ValueExists("alap2", "y"));
    EXPECT_TRUE(d.SectionExists("ALAP2"));
    EXPECT_EQ(d.Serialize(), kSample);  // reading changes nothing
}

TEST(IniData, RewriteKeepsEverythingElseInPlace) {
    sys::IniData d;
    d.Parse(kSample);
    d.Write("alap", "KOD", "99");        // the first duplicate, spelling kept
    d.Write("alap", "nev", "Nagy");      // blanks around "=" kept
    d.Write("alap", "uj", "1");          // after the section's last non-blank line
    d.Write("Uj szakasz", "a", "b");     // a new section at the end
    d.Write("alap2", "x", "line\r\n[evil]\r\nk=v");  // a line break cannot make up lines
    // A new value takes the place of the old one with its trailing blanks: "Nev = Kiss B\xE9la  "
    // becomes "Nev = Nagy". CR and LF are each stored as a blank, hence the two blanks on either
    // side of "[evil]". The new section is set off by an empty line.
    const std::string expected =
        "; Be\xE1ll\xEDt\xE1sok\r\n"
        "lonely=before any section\r\n"
        "[Alap]\r\n"
        "Nev = Nagy\r\n"
        "kod=99\r\n"
        "kod=13\r\n"
        "nokey line\r\n"
        "  Spaced Key  =  value with = sign  \r\n"
        ";commented=1\r\n"
        "uj=1\r\n"
        "\r\n"
        "[ alap2 ]\r\n"
        "x=line  [evil]  k=v\r\n"
        "[\xC1RAK]\r\n"
        "\xE1" "fa=27\r\n"
        "[ALAP]\r\n"
        "later=1\r\n"
        "\r\n"
        "[Uj szakasz]\r\n"
        "a=b\r\n";
    EXPECT_EQ(d.Serialize(), expected);
    EXPECT_FALSE(d.SectionExists("evil"));
}

TEST(IniData, DeleteAndErase) {
    sys::IniData d;
    d.Parse(kSample);
    EXPECT_TRUE(d.DeleteKey("alap", "KOD"));  // every duplicate goes
    AnsiString v;
    // Had only the first duplicate gone, this read would now find 13.
    EXPECT_FALSE(d.Read("alap", "kod", v));
    EXPECT_FALSE(d.DeleteKey("alap", "kod"));
    EXPECT_TRUE(d.EraseSection("alap"));  // both sections named so
    EXPECT_FALSE(d.SectionExists("alap"));
    // Erasing a section takes everything up to the next header, here also the comment, the line
    // without "=" and the empty line. "lonely" stays because it comes before the first header.
    EXPECT_EQ(d.Serialize(),
              "; Be\xE1ll\xEDt\xE1sok\r\n"
              "lonely=before any section\r\n"
              "[ alap2 ]\r\n"
              "x=\r\n"
              "[\xC1RAK]\r\n"
              "\xE1" "fa=27\r\n");
}

TEST(IniData, LineBreakStyle) {
    struct Case { const char* in; const char* out; } cases[] = {
        {"[a]\nk=1\n", "[a]\nk=2\n"},
        {"[a]\r\nk=1\r\n", "[a]\r\nk=2\r\n"},
        {"[a]\r\nk=1", "[a]\r\nk=2\r\n"},  // a last line without a break gets one
        {"", "[a]\r\nk=2\r\n"},            // a new file: CR LF
        {"[a]\nk=1\r\n", "[a]\nk=2\n"},    // the first break decides
    };
    // The same write changes k where it exists and adds section and key where the text is empty.
    // In the empty case no blank line is put before "[a]", as there is nothing to set it off from.
    for (auto& c : cases) {
        sys::IniData d;
        d.Parse(c.in);
        d.Write("a", "k", "2");
        EXPECT_EQ(d.Serialize(), c.out) << c.in;
    }
}

TEST_F(IniTest, TypedReadsAndWrites) {
    // The reads below pass -1, true and -1 as defaults, so these values in a row can mean that the
    // text was not understood. "1,5" is a float with a decimal comma but no integer, and gives the
    // default, not 1. "0x1F" and "$10" are both hexadecimal integers, 31 and 16, but not floats.
    struct Case { const char* text; int asInt; bool asBool; double asFloat; } cases[] = {
        {"12", 12, true, 12},
        {"-7", -7, true, -7},
        {"0", 0, false, 0},
        {"0x1F", 31, true, -1},
        {"$10", 16, true, -1},
        {"1,5", -1, true, 1.5},   // not an integer: the defaults
        {"abc", -1, true, -1},
        {"True", -1, true, -1},
        {"false", -1, false, -1},
        {"", -1, true, -1},
    };
    // UpdateFile is not called in this test, so the values go in and out of memory only. Each case
    // overwrites the same key.
    TMemIniFile ini(AnsiString(root + "/typed.ini"));
    for (auto& c : cases) {
        ini.WriteString("t", "v", c.text);
        EXPECT_EQ(ini.ReadInteger("t", "v", -1), c.asInt) << c.text;
        EXPECT_EQ(ini.ReadBool("t", "v", true), c.asBool) << c.text;
        EXPECT_DOUBLE_EQ(ini.ReadFloat("t", "v", -1), c.asFloat) << c.text;
    }
    EXPECT_EQ(ini.ReadInteger("t", "missing", 5), 5);
    ini.WriteBool("t", "b", true);
    ini.WriteFloat("t", "f", 2.5);
    ini.WriteInteger("t", "i", -3);
    EXPECT_EQ(ini.ReadString("t", "b", ""), "1");
    // The decimal comma is written as well as read, so a stored float can be read back by
    // ReadFloat.
    EXPECT_EQ(ini.ReadString("t", "f", ""), "2,5");
    EXPECT_EQ(ini.ReadString("t", "i", ""), "-3");
}

TEST_F(IniTest, MemIniFileHoldsChangesUntilUpdate) {
    std::string path = root + "/Mem.ini";
    TMemIniFile ini(AnsiString(root + "\\MEM.INI"));  // missing: empty
    EXPECT_FALSE(ini.SectionExists("a"));
    ini.WriteString("a", "k", "v");
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(root + "/MEM.INI"));
    // With false the object takes the new name and keeps its unsaved content; the save below then
    // creates the file under exactly this spelling. With true, as further down, the content is
    // loaded again from the file.
    ini.Rename(AnsiString(path), false);
    ini.UpdateFile();
    EXPECT_EQ(slurp(path), "[a]\r\nk=v\r\n");

    spit(path, kSample);
    TMemIniFile again(AnsiString(root + "\\mem.INI"));  // an existing file in another case
    EXPECT_EQ(again.ReadString("alap", "nev", ""), "Kiss B\xE9la");
    TStringList lines;
    again.GetStrings(lines);
    // The sample has 16 lines, the empty one included. The break at its very end does not count as
    // the start of a seventeenth.
    EXPECT_EQ(lines.Count(), 16);
    EXPECT_EQ(lines[0], "; Be\xE1ll\xEDt\xE1sok");
    lines.Clear();
    lines.Add("[b]");
    lines.Add("x = 1");
    again.SetStrings(lines);
    EXPECT_EQ(again.ReadInteger("B", "X", 0), 1);
    again.UpdateFile();
    EXPECT_EQ(slurp(path), "[b]\r\nx = 1\r\n");

    TStringList names;
    // ReadSections has to empty the list it is given, or "stale" would still be in the result.
    names.Add("stale");
    again.ReadSections(names);
    EXPECT_EQ(itemsOf(names), std::vector<std::string>{"b"});
    // Clear acts on the copy in memory. The file still holds "[b]", which is why the reload two
    // lines below brings it back.
    again.Clear();
    EXPECT_FALSE(again.SectionExists("b"));
    again.Rename(AnsiString(path), true);
    EXPECT_TRUE(again.SectionExists("b"));

    // Opening a name in a folder that does not exist is no error, and neither is writing to the
    // object. The exception comes when UpdateFile has to create the file.
    TMemIniFile bad(AnsiString(root + "/nincs/x.ini"));
    bad.WriteString("a", "b", "c");
    EXPECT_THROW(bad.UpdateFile(), EFCreateError);
}

TEST_F(IniTest, IniFileWritesAtOnce) {
    std::string path = root + "/Beallit.ini";
    spit(path, kSample);
    TIniFile ini(AnsiString(root + "\\BEALLIT.INI"));
    ini.WriteString("alap", "kod", "1");
    // The search text has a line break right after "kod=1", so the old "kod=12" cannot match it.
    // It also shows that the second duplicate was left alone.
    EXPECT_NE(slurp(path).find("kod=1\r\nkod=13"), std::string::npos);
    spit(path, "[a]\nk=\"idezett\"\n");  // changed by another program: read anew
    // TIniFile must not answer from what it read earlier. One pair of quotes around the value is
    // removed here, and in ReadSectionValues too.
    EXPECT_EQ(ini.ReadString("A", "K", ""), "idezett");
    TStringList values;
    ini.ReadSectionValues("a", values);
    EXPECT_EQ(itemsOf(values), std::vector<std::string>{"k=idezett"});
    ini.DeleteKey("a", "k");
    EXPECT_EQ(slurp(path), "[a]\n");
    ini.EraseSection("a");
    EXPECT_EQ(slurp(path), "");

    // A bare name lives in the configuration folder.
    TIniFile bare("szamla.ini");
    bare.WriteString("PARAMETEREK", "x", "1");
    EXPECT_EQ(slurp(root + "/config/szamla.ini"), "[PARAMETEREK]\r\nx=1\r\n");

    TIniFile bad(AnsiString(root + "/nincs/x.ini"));
    // The write itself reports the failure, as there is no later save, and with another exception
    // type than TMemIniFile uses.
    EXPECT_THROW(bad.WriteString("a", "b", "c"), EIniFileException);
}

TEST_F(IniTest, ProfileStringBuffers) {
    std::string path = root + "/Adat/Prof.INI";
    fs::create_directories(root + "/Adat");
    spit(path, "[A]\r\nk=abcdef\r\nq=\"quoted\"\r\ns='single'\r\nk2=x\r\n[B]\r\n");
    // Folder and file name both differ in letter case from those on disk, and the separators are
    // backslashes, so the calls succeed only if every part of the path is matched.
    std::string file = root + "\\adat\\prof.ini";
    const char* f = file.c_str();
    // Lists are returned as names that each end in a zero, with one more zero after the last. The
    // count includes the zeros of the names but not the final one: k, q, s and k2 make 2 + 2 + 2 +
    // 3 = 9. With size 6 the list is cut to 4 bytes, "k" and "q" with their zeros, and two zeros
    // follow. The lengths given to std::string are needed because a plain literal would end at its
    // first zero.
    struct Case { const char* section; const char* key; const char* def; uint32_t size; uint32_t ret; std::string bytes; } cases[] = {
        {"a", "K", "", 64, 6, std::string("abcdef\0", 7)},
        {"a", "k", "", 4, 3, std::string("abc\0", 4)},               // cut to size - 1
        {"a", "q", "", 64, 6, std::string("quoted\0", 7)},           // quotes dropped
        {"a", "s", "", 64, 6, std::string("single\0", 7)},
        {"a", "nincs", "def  ", 64, 3, std::string("def\0", 4)},     // trailing blanks of the default go
        {"a", "nincs", nullptr, 64, 0, std::string("\0", 1)},
        {nullptr, nullptr, "", 64, 4, std::string("A\0B\0\0", 5)},   // section names
        {nullptr, nullptr, "", 4, 2, std::string("A\0\0\0", 4)},     // cut: two zeros, size - 2
        {"a", nullptr, "", 64, 9, std::string("k\0q\0s\0k2\0\0", 10)},  // key names
        {"a", nullptr, "", 6, 4, std::string("k\0q\0\0\0", 6)},
        {"b", nullptr, "", 64, 0, std::string("\0", 1)},
    };
    for (auto& c : cases) {
        char buf[64];
        // The filler makes visible how far the call wrote.
        std::memset(buf, '#', sizeof buf);
        uint32_t r = GetPrivateProfileString(c.section, c.key, c.def, buf, c.size, f);
        EXPECT_EQ(r, c.ret) << (c.section ? c.section : "(null)") << "/" << (c.key ? c.key : "(null)") << " " << c.size;
        EXPECT_EQ(std::string(buf, c.bytes.size()), c.bytes) << (c.key ? c.key : "(null)") << " " << c.size;
        EXPECT_EQ(buf[c.bytes.size()], c.size > c.bytes.size() ? '#' : buf[c.bytes.size()]);  // nothing past it
    }
    char buf[4] = {'#', '#', '#', '#'};
    // With size 0 there is no room even for the closing zero, so the buffer must stay untouched.
    EXPECT_EQ(GetPrivateProfileString("a", "k", "", buf, 0, f), 0u);
    EXPECT_EQ(buf[0], '#');
    EXPECT_EQ(GetPrivateProfileString("a", "k", "def", buf, sizeof buf, (root + "/nincs.ini").c_str()), 3u);
}

TEST_F(IniTest, ProfileIntegersAndWrites) {
    std::string path = root + "/p.ini";
    spit(path, "[s]\nn=42abc\nz=abc\nneg=-5\nhex=0x10\nempty=\nsp= 7\n");
    const char* f = path.c_str();
    // Leading digits count and the rest is ignored, so "42abc" gives 42. Text without digits gives
    // 0, while an empty value or a missing key gives the default. Negative numbers come back
    // converted to unsigned: -5 is 4294967291 with 32 bits.
    struct Case { const char* key; int def; unsigned int value; } cases[] = {
        {"n", 9, 42u}, {"z", 9, 0u}, {"neg", 9, static_cast<unsigned int>(-5)}, {"hex", 9, 16u},
        {"empty", 9, 9u}, {"nincs", -1, static_cast<unsigned int>(-1)}, {"sp", 0, 7u},
    };
    for (auto& c : cases) EXPECT_EQ(GetPrivateProfileInt("S", c.key, c.def, f), c.value) << c.key;

    EXPECT_EQ(WritePrivateProfileString("s", "n", "1", f), 1);
    EXPECT_EQ(WritePrivateProfileString("s", "z", nullptr, f), 1);  // deletes the key
    // The lines not written to keep their exact form, such as the blank in "sp= 7", and the LF
    // breaks stay.
    EXPECT_EQ(slurp(path), "[s]\nn=1\nneg=-5\nhex=0x10\nempty=\nsp= 7\n");
    EXPECT_EQ(WritePrivateProfileString("S", nullptr, nullptr, f), 1);  // erases the section
    EXPECT_EQ(slurp(path), "");
    EXPECT_EQ(WritePrivateProfileString(nullptr, "a", "b", f), 0);
    EXPECT_EQ(WritePrivateProfileString("a", "b", "c", (root + "/nincs/x.ini").c_str()), 0);

    // The WIN.INI calls use win.ini of the configuration folder.
    EXPECT_EQ(WriteProfileString("PAGEOUT", "LEFT MARGIN", "20"), 1);
    EXPECT_EQ(slurp(root + "/config/win.ini"), "[PAGEOUT]\r\nLEFT MARGIN=20\r\n");
    EXPECT_EQ(GetProfileInt("pageout", "left margin", 0), 20u);
    char buf[16];
    EXPECT_EQ(GetProfileString("PAGEOUT", "LEFT MARGIN", "", buf, sizeof buf), 2u);
    EXPECT_STREQ(buf, "20");
    EXPECT_EQ(GetPrivateProfileInt("PAGEOUT", "LEFT MARGIN", 0, "WIN.INI"), 20u);  // a bare name
}

TEST_F(IniTest, UnreadableFileIsNotReplaced) {
    const std::string path = root + "/locked.ini";
    const std::string content = "[a]\nk=1\nother=2\n";
    spit(path, content);
    ASSERT_EQ(chmod(path.c_str(), 0200), 0);  // writable, not readable
    // mkdtemp makes the folder accessible to its owner alone. The child may run as another user
    // and needs to get into it; as it can also create files there, a refused write is not due to
    // the folder.
    ASSERT_EQ(chmod(root.c_str(), 0777), 0);
    // Root reads every file, so the writer runs as an ordinary user.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The exit code tells the parent what went wrong: 2 if the user could not be changed, 3 if
        // the file is readable after all, 1 if a writer did not refuse. _exit ends the child
        // without running the exit handlers and test code inherited from the parent.
        if (geteuid() == 0 && setuid(65534) != 0) _exit(2);
        if (access(path.c_str(), R_OK) == 0) _exit(3);
        const bool refused = WritePrivateProfileString("a", "k", "9", path.c_str()) == 0;
        bool threw = false;
        try {
            TIniFile(AnsiString(path)).WriteString("a", "new", "x");
        } catch (const EIniFileException&) {
            threw = true;
        }
        bool memThrew = false;
        try {
            TMemIniFile mem{AnsiString(path)};  // reads as empty
            mem.WriteString("a", "k", "9");
            // Saving here would replace the file by one holding just "k=9" and lose "other=2",
            // because the object could not see the old content. The error must therefore come
            // before the file is touched.
            mem.UpdateFile();
        } catch (const EFCreateError&) {
            memThrew = true;
        }
        _exit(refused && threw && memThrew ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Gives the owner read access again, which slurp needs below.
    chmod(path.c_str(), 0600);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(slurp(path), content);
}

TEST_F(IniTest, ProfileWritesFromTwoProcessesLoseNothing) {
    std::string path = root + "/shared.ini";
    // Stops at the first write that fails. The letter keeps the keys of the two processes apart,
    // a0 to a299 and b0 to b299, so no key is written twice and exactly 600 must remain.
    auto writeKeys = [&](char who) {
        for (int k = 0; k < 300; ++k) {
            std::string key = std::string(1, who) + std::to_string(k);
            if (!WritePrivateProfileString("s", key.c_str(), "1", path.c_str())) return false;
        }
        return true;
    };
    // The file does not exist yet, so the processes may also compete to create it. A writer that
    // saved text read before the other's last write would drop that key, which is what the count
    // at the end would show.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) _exit(writeKeys('b') ? 0 : 1);
    const bool parentWrote = writeKeys('a');
    int status = 0;
    // The child must have finished before the keys are counted.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(parentWrote);
    TMemIniFile ini{AnsiString(path)};
    TStringList keys;
    ini.ReadSection("s", keys);
    EXPECT_EQ(keys.Count(), 600);
    for (const char* key : {"a0", "a299", "b0", "b299"}) EXPECT_TRUE(ini.ValueExists("s", key)) << key;
}

TEST_F(IniTest, ProfileWritesFromThreadsLoseNothing) {
    std::string path = root + "/shared.ini";
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int k = 0; k < 25; ++k) {
                std::string key = "k" + std::to_string(t) + "_" + std::to_string(k);
                WritePrivateProfileString("s", key.c_str(), "1", path.c_str());
            }
        });
    for (auto& th : threads) th.join();
    TMemIniFile ini{AnsiString(path)};
    TStringList keys;
    ini.ReadSection("s", keys);
    // 4 threads with 25 keys each. Threads need a check of their own: a POSIX record lock, for
    // one, belongs to the process and does not keep its threads apart.
    EXPECT_EQ(keys.Count(), 100);
}

namespace {

// A TMemIniFile's own changes saved after another writer changed the file meanwhile.
struct MergeCase {
    // Also becomes the last part of the test's name, so it must be unique and made of letters,
    // digits or underscores.
    const char* name;
    std::string initial;
    std::function<void(TMemIniFile&)> ours;                // on the object, between load and save
    std::function<void(const char* path)> theirs;          // another writer, after the load
    std::string expected;
};

// GoogleTest finds this by argument type and prints the case name in its messages instead of the
// raw bytes of the struct.
void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }

class MemIniMerge : public IniTest, public ::testing::WithParamInterface<MergeCase> {};

// The expected texts follow from making our changes on the file as the other writer left it. In
// the second case the file already has n=4 when our m=3 is added, so m comes after n, although it
// was set first. A section added to a text that is not empty gets a blank line before it.
const MergeCase kMergeCases[] = {
    {"OthersNewSectionStays", "[a]\r\nk=1\r\n", [](TMemIniFile& m) { m.WriteString("a", "k", "2"); },
     [](const char* f) { WritePrivateProfileString("b", "x", "1", f); }, "[a]\r\nk=2\r\n\r\n[b]\r\nx=1\r\n"},
    {"OthersKeyInTheSameSectionStays", "[a]\r\nk=1\r\n", [](TMemIniFile& m) { m.WriteString("a", "m", "3"); },
     [](const char* f) { WritePrivateProfileString("a", "n", "4", f); }, "[a]\r\nk=1\r\nn=4\r\nm=3\r\n"},
    {"OthersChangeOfAKeyWeLeftStays", "[a]\r\nk=1\r\nj=1\r\n", [](TMemIniFile& m) { m.WriteString("a", "j", "2"); },
     [](const char* f) { WritePrivateProfileString("a", "k", "5", f); }, "[a]\r\nk=5\r\nj=2\r\n"},
    {"OurValueWinsOnTheSameKey", "[a]\r\nk=1\r\n", [](TMemIniFile& m) { m.WriteString("a", "k", "ours"); },
     [](const char* f) { WritePrivateProfileString("a", "k", "theirs", f); }, "[a]\r\nk=ours\r\n"},
    {"OurErasedSectionGoesOthersNewOneStays", "[a]\r\nk=1\r\n[b]\r\nx=1\r\n",
     [](TMemIniFile& m) { m.EraseSection("a"); }, [](const char* f) { WritePrivateProfileString("c", "y", "1", f); },
     "[b]\r\nx=1\r\n\r\n[c]\r\ny=1\r\n"},
    {"OurDeletedKeyGoesOthersNewKeyStays", "[a]\r\nk=1\r\n", [](TMemIniFile& m) { m.DeleteKey("a", "k"); },
     [](const char* f) { WritePrivateProfileString("a", "n", "4", f); }, "[a]\r\nn=4\r\n"},
    {"WhatOthersErasedIsNotBroughtBack", "[a]\r\nk=1\r\n[b]\r\nx=1\r\n",
     [](TMemIniFile& m) { m.WriteString("a", "k", "2"); },
     [](const char* f) { WritePrivateProfileString("b", nullptr, nullptr, f); }, "[a]\r\nk=2\r\n"},
    {"ClearErasesOurSectionsOnly", "[a]\r\nk=1\r\n",
     [](TMemIniFile& m) {
         // The object loaded only "[a]", so Clear amounts to erasing that section; "[b]" came
         // later and stays. The blank line before "[b]" was part of "[a]" and goes with it.
         m.Clear();
         m.WriteString("z", "q", "1");
     },
     [](const char* f) { WritePrivateProfileString("b", "x", "1", f); }, "[b]\r\nx=1\r\n\r\n[z]\r\nq=1\r\n"},
    {"AloneOurCopyIsWrittenAsItStands", "; note\r\n[a]\r\nk = 1\r\n",
     [](TMemIniFile& m) {
         TStringList lines;
         lines.Add("; new note");
         lines.Add("[b]");
         lines.Add("x = 1");
         // The other writer does nothing in this case, so the text set here replaces the file as a
         // whole, with its comment and the blanks around "=".
         m.SetStrings(lines);
     },
     [](const char*) {}, "; new note\r\n[b]\r\nx = 1\r\n"},
};

}  // namespace

TEST_P(MemIniMerge, SavesOnlyItsOwnChangesOverTheFileAsItIsNow) {
    const MergeCase& c = GetParam();
    const std::string path = root + "/merge.ini";
    spit(path, c.initial);
    // The order matters: the object loads the initial text first, and the other writer must change
    // the file after that but before UpdateFile, or there would be nothing to merge.
    TMemIniFile ini{AnsiString(path)};
    c.ours(ini);
    c.theirs(path.c_str());
    ini.UpdateFile();
    EXPECT_EQ(slurp(path), c.expected);
    // The object holds what it wrote, the other writer's changes included.
    TStringList lines;
    ini.GetStrings(lines);
    // The right side is read from disk by a new object, so the two agree only if UpdateFile also
    // refreshed the copy in memory.
    EXPECT_EQ(lines.Text().str(), TMemIniFile(AnsiString(path)).Data().Serialize());
}

INSTANTIATE_TEST_SUITE_P(Cases, MemIniMerge, ::testing::ValuesIn(kMergeCases),
                         [](const ::testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.name); });

// Two processes each adding 200 sections through TMemIniFile: one makes a new object for each
// section, the other keeps one object and saves it after each section.
TEST_F(IniTest, MemIniFilesOfTwoProcessesLoseNothing) {
    const std::string path = root + "/atadas.ini";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        bool ok = true;
        try {
            // The kept object goes through 200 saves, each of which may meet sections the parent
            // has added since the last one. It must take them over and must not treat them as
            // erased because its own copy lacks them.
            TMemIniFile kept{AnsiString(path)};
            for (int i = 0; i < 200; ++i) {
                kept.WriteString(AnsiString("child" + std::to_string(i)), "k", "1");
                kept.UpdateFile();
            }
        } catch (...) {
            ok = false;
        }
        _exit(ok ? 0 : 1);
    }
    for (int i = 0; i < 200; ++i) {
        // The child may save between this load and UpdateFile, so a new object too has to merge
        // rather than write back what it loaded.
        TMemIniFile ini{AnsiString(path)};
        ini.WriteString(AnsiString("parent" + std::to_string(i)), "k", "1");
        ini.UpdateFile();
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    TMemIniFile ini{AnsiString(path)};
    TStringList sections;
    ini.ReadSections(sections);
    // 200 sections from each process, all with different names.
    EXPECT_EQ(sections.Count(), 400);
    for (const char* s : {"parent0", "parent199", "child0", "child199"}) EXPECT_TRUE(ini.SectionExists(s)) << s;
}
