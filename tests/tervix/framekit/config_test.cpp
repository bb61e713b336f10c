// The core's configuration: the command line over "tervix.cfg", the search for that file, the
// two readings of it (the core's options, the server's parameter list), the message texts with
// their defaults, start options, display formats and the feature switches by product variant.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "fixture.h"
#include "platform/sys/literal.h"
#include "tervix/framework/services/configdata.h"
#include "tervix/framework/services/easyparam.h"
#include "tervix/framework/services/featureswitches.h"
#include "tervix/framework/services/generalparams.h"

namespace {

// Fixture around the one core of the process, which GetCore hands out and DeleteCore removes. A
// core reads its configuration when Configure is called, so a test that wants another command line
// deletes the core and takes a new one. The files of a test are written under root before that.
class ConfigTest : public ::testing::Test {
protected:
    // The shut-down comes before the deletion and is left out for a core that was merely
    // configured. If a test has deleted its core with "started" still set, GetCore makes a new one
    // here, so Shutdown must also bear a core without configuration.
    void TearDown() override {
        if (started) GetCore()->Shutdown();
        DeleteCore();
    }
    QZCore* Configure(const std::string& args) {
        QZCore* core = GetCore();
        EXPECT_TRUE(core->Configure(root.CommandLine(args).c_str()));
        return core;
    }
    // The flag is set before Start is called, so a core whose start fails halfway is shut down as
    // well.
    QZCore* Started(const std::string& args) {
        QZCore* core = Configure(args);
        started = true;
        EXPECT_TRUE(core->Start());
        return core;
    }
    DataRoot root;
    bool started = false;
};

TEST_F(ConfigTest, TheCommandLineWinsOverTheOptionsFile) {
    root.dir.Write("tervix.cfg", "[options]\nmodules=szamla\nclient=gep1\nLanguages=\nautoload=off\n");
    const struct {
        const char* args;
        const char* key;
        // Null means that the key is found in neither place. That differs from the empty value of
        // "-client=", which still wins over gep1 from the file.
        const char* value;
    } cases[] = {
        {"", "modules", "szamla"},
        {"-modules=keszlet", "modules", "keszlet"},
        {"-Modules=keszlet", "modules", "keszlet"},  // the key's letter case is ignored throughout
        {"", "CLIENT", "gep1"},
        {"-client=", "client", ""},
        {"", "nincs", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.args) + " " + c.key);
        QZCore* core = Configure(c.args);
        const char* v = core->GetParam(c.key);
        EXPECT_STREQ(v ? v : "(none)", c.value ? c.value : "(none)");
        EXPECT_EQ(core->HasParam(c.key), c.value != nullptr);
        DeleteCore();
    }
    QZCore* core = Configure("");
    AnsiString languages;
    core->GetLanguages(languages);
    EXPECT_EQ(languages, "hun");  // an empty "languages" still gives hun
}

TEST_F(ConfigTest, TheConfigurationFileIsSearchedInOrder) {
    // The same key "hol" has a different value in each file, so its value tells which file was
    // read.
    root.dir.Write("egyedi/tervix.cfg", "[options]\nhol=egyedi\n");
    root.dir.Write("cfg/tervix.cfg", "[options]\nhol=cfg\n");
    root.dir.Write("tervix.cfg", "[options]\nhol=itt\n");
    const struct {
        std::string args;
        // The order is: the "cfgdir" option, given as a folder or as the file itself, then cfg,
        // then the root folder. All three files exist during these rows, so a lower place cannot
        // win by accident.
        const char* where;
    } cases[] = {
        {"-cfgdir=" + (root.dir / "egyedi"), "egyedi"},
        {"-cfgdir=" + (root.dir / "egyedi/tervix.cfg"), "egyedi"},
        {"-Cfgdir=" + (root.dir / "egyedi"), "cfg"},  // "cfgdir" is taken in exact letter case only
        {"", "cfg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        QZCore* core = Configure(c.args);
        EXPECT_STREQ(core->GetParam("hol"), c.where);
        DeleteCore();
    }
    // Taking away the better places one by one brings the next one forward: first the file in the
    // root folder, then none.
    std::filesystem::remove(root.dir / "cfg/tervix.cfg");
    EXPECT_STREQ(Configure("")->GetParam("hol"), "itt");
    DeleteCore();
    std::filesystem::remove(root.dir / "tervix.cfg");
    QZCore* core = Configure("");  // no file: empty options, configure still succeeds
    EXPECT_EQ(core->GetParam("hol"), nullptr);
}

TEST_F(ConfigTest, TheServerReadsTheSameFileAsAParameterList) {
    // The start needs no options on the command line here: "skip_appserver=off" lets the server
    // run, and the other keys reach it through this file alone.
    root.dir.Write("cfg/tervix.cfg", "[options]\nskip_appserver=off\ndbdev_path=" + root.dir.path() +
                                         "\nlockmgr_x=1\nclient_max=2\n");
    QZCore* core = Started("");
    ASSERT_NE(core->GetServer(), nullptr);
    EXPECT_STREQ(core->GetServer()->GetSettings().dataFolder, root.dir.path().c_str());
    EXPECT_EQ(core->GetServer()->GetClientMax(), 2);
    EXPECT_STREQ(core->GetParam("client_max"), "2");  // and the core sees it as an option
    EXPECT_NE(core->GetModuleManager(), nullptr);
}

TEST_F(ConfigTest, MessageTextsComeFromTheTextFileElseTheKey) {
    // The quotes round a value are not part of the text. A key with an empty value counts as
    // missing, so "msg_ures" comes back as itself.
    root.dir.Write("prog/msg/hun/framekit.txr", "[messages]\nmsg_connect_ok=\"Kapcsolat rendben\"\nmsg_ures=\n");
    root.dir.Write("prog/msg/hun/qz.txr", "[messages]\nmsg_azonosito_torlese=Torles?\n");
    QZCore* core = Started("-skip_appserver=on");
    const struct {
        const char* key;
        const char* text;
    } cases[] = {{"msg_connect_ok", "Kapcsolat rendben"}, {"msg_ures", "msg_ures"}, {"msg_nincs", "msg_nincs"}};
    for (const auto& c : cases) EXPECT_EQ(core->GetMessageText(c.key), c.text) << c.key;
    // Form texts come from qz.txr and message texts from framekit.txr, both in the folder of the
    // language.
    EXPECT_EQ(core->GetFormText("msg_azonosito_torlese"), "Torles?");
    EXPECT_EQ(core->GetFormText("msg_nincs"), "msg_nincs");
    EXPECT_EQ(core->GetTextDir(), root.dir / "prog/msg/hun");
}

// The message boxes look their texts up as form texts (the product file "qz"): the framework's
// keys live in "framekit", which the lookup falls back on, whether the product file is missing,
// lacks the key or leaves it empty; a text of the product file still comes first.
TEST_F(ConfigTest, FormTextsFallBackOnTheFrameworkMessages) {
    const std::string framekit = ("[messages]\r\nmsg_not_implemented=Ez a művelet még fejlesztés alatt áll!\r\n"
                                  "msg_access_denied=Hozzáférés megtagadva!\r\n"_a).str();
    const AnsiString notImplemented = "Ez a művelet még fejlesztés alatt áll!"_a;
    const struct {
        const char* name;
        const char* qz;  // null: no product file
        const char* key;
        AnsiString text;
    } cases[] = {
        {"no product file", nullptr, "msg_not_implemented", notImplemented},
        {"product file without the key", "[messages]\r\nmsg_mas=M\r\n", "msg_not_implemented", notImplemented},
        {"empty text in the product file", "[messages]\r\nmsg_not_implemented=\r\n", "msg_not_implemented",
         notImplemented},
        {"product text comes first", "[messages]\r\nmsg_access_denied=Tiltva\r\n", "msg_access_denied", "Tiltva"},
        {"key in neither file", nullptr, "msg_nincs", "msg_nincs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        root.dir.Write("prog/msg/hun/framekit.txr", framekit);
        // The rows share one folder, so the product file of the previous row has to go first;
        // otherwise a row with null would still find it.
        std::filesystem::remove(root.dir / "prog/msg/hun/qz.txr");
        if (c.qz) root.dir.Write("prog/msg/hun/qz.txr", c.qz);
        QZCore* core = Started("-skip_appserver=on");
        EXPECT_EQ(core->GetFormText(c.key), c.text);
        // The box's heading as the main window's sink shows it.
        struct Boxes : StandardBoxes {
            std::string heading;
            // Keeps the heading and shows nothing, so the test can run without a window. The 0 is
            // merely an answer for the caller.
            int Show(Kind, const AnsiString& h, const AnsiString&, const AnsiString&, int, int, int) override {
                heading = h.str();
                return 0;
            }
        } boxes;
        MainFormMsgboxM sink(nullptr, &boxes);
        sink.Bind(core, nullptr, 0);
        // notImplementedMsg looks up its own fixed key, so its heading can be compared only in the
        // rows that test this key. They cover the three ways in which the product file can fail to
        // give the text.
        if (std::string(c.key) == "msg_not_implemented") {
            sink.notImplementedMsg("A funkció neve: Számlák"_a.c_str());
            EXPECT_EQ(boxes.heading, c.text.str());
        }
        // The shut-down unloads the framework texts: the product texts keep no dangling fallback.
        core->Shutdown();
        // With the framework texts gone the lookup has to end at the key itself. Reading the
        // earlier fallback here would mean using freed texts.
        EXPECT_EQ(core->GetFormText("msg_not_implemented"), "msg_not_implemented");
        DeleteCore();
        // The core is already shut down and deleted, so TearDown must not shut down another one.
        // Started sets the flag again in the next round.
        started = false;
    }
}

TEST_F(ConfigTest, StartOptions) {
    // "On" in any letter case skips the server and the system modules.
    QZCore* core = Started("-skip_appserver=On -sys_modules=dkmsys");
    // With the server skipped there is no module manager to load "dkmsys" into, so the named
    // system module is not started either.
    EXPECT_EQ(core->GetServer(), nullptr);
    EXPECT_TRUE(core->StartedSysModules().empty());
    core->Shutdown();
    DeleteCore();
    // Start loads the system modules, so the module and its fake database service must be
    // registered before the core is started again.
    RegisterDkmsysModule();
    SetSystemDbServiceMaker(&FakeSystemDbService::Make);
    core = Started("-autoload=OFF -sys_modules=dkmsys");
    ASSERT_NE(core->GetModuleManager(), nullptr);
    // "autoload=OFF" keeps the server and its manager but loads no module. UnloadModules then
    // returns false, as there is nothing to unload, while the last part of the test, with the
    // module loaded, gets true.
    EXPECT_EQ(core->GetModuleManager()->FindModule("dkmsys"), nullptr);
    EXPECT_FALSE(core->UnloadModules());
    core->Shutdown();
    DeleteCore();
    core = Started("-sys_modules=dkmsys");
    EXPECT_NE(core->GetModuleManager()->FindModule("dkmsys"), nullptr);
    EXPECT_EQ(core->StartedSysModules().count("dkmsys"), 1u);
    EXPECT_TRUE(core->UnloadModules());
}

TEST_F(ConfigTest, AFailingSystemModuleFailsTheStart) {
    QZCore* core = Configure("-sys_modules=nincsilyen");
    // Started would report the failing start as a test error, so Configure is used and the flag is
    // set by hand. TearDown then cleans up after the failed start.
    started = true;
    EXPECT_FALSE(core->Start());
    const auto& m = core->SystemMessages();
    ASSERT_FALSE(m.empty());
    // The general failure text is the last message; more exact ones may stand before it.
    EXPECT_EQ(m.back(), core->GetMessageText("msg_sys_module_fail"));
}

TEST_F(ConfigTest, LogLinesJoinTheirLinesAndKeepNoPassword) {
    QZCore* core = Started("-skip_appserver=on -pwd=titok1 -logfile=" + (root.dir / "napl.log"));
    // A line break inside a message becomes "| ", so "egy\nketto" is written as "egy| ketto" and
    // each call stays one line in the log.
    core->LogLine(1, "egy\nketto");
    core->Shutdown();
    DeleteCore();
    std::ifstream in(root.dir / "napl.log");
    std::string line;
    std::getline(in, line);
    EXPECT_NE(line.find(" egy| ketto"), std::string::npos) << line;
    // The whole log is searched, because the password was on the start line and could turn up in
    // any entry.
    EXPECT_EQ(root.dir.Read("napl.log").find("titok1"), std::string::npos);
}

namespace {

// A "pwd" in tervix.cfg counts only when the file is readable by its owner alone.
struct PasswordFileCase {
    const char* name;
    mode_t mode;
    bool taken;
};

// GoogleTest finds this function by the type of its argument and prints the name in place of the
// raw bytes of the struct.
void PrintTo(const PasswordFileCase& c, std::ostream* os) { *os << c.name; }

class PasswordInTheConfigurationFile : public ConfigTest, public ::testing::WithParamInterface<PasswordFileCase> {};

// The two accepted modes give rights to the owner alone. One bit for the group or for others is
// enough to refuse the password, even 0620, where the group may write but not read.
const PasswordFileCase kPasswordFiles[] = {
    {"OwnerReadWriteIsTaken", 0600, true},     {"OwnerReadOnlyIsTaken", 0400, true},
    {"ReadableByAllIsIgnored", 0644, false},   {"ReadableByTheGroupIsIgnored", 0640, false},
    {"WritableByTheGroupIsIgnored", 0620, false}, {"OpenToOthersOnlyIsIgnored", 0604, false},
};

}  // namespace

TEST_P(PasswordInTheConfigurationFile, IsTakenOnlyFromAFileOthersCannotRead) {
    const PasswordFileCase& c = GetParam();
    const std::string cfg = root.dir.Write("tervix.cfg", "[options]\npwd=titok2\nusr=anna\n");
    // The rights are set after writing and before the start, since they are looked at when the
    // core reads the file.
    ASSERT_EQ(chmod(cfg.c_str(), c.mode), 0);
    QZCore* core = Started("-skip_appserver=on -logfile=" + (root.dir / "napl.log"));
    const char* pwd = core->GetParam("pwd");
    EXPECT_STREQ(pwd ? pwd : "(none)", c.taken ? "titok2" : "(none)");
    EXPECT_EQ(core->HasParam("pwd"), c.taken);
    // ParamText gives an empty string where GetParam gives null, and it ignores the key's letter
    // case.
    EXPECT_EQ(core->ParamText("PWD"), c.taken ? "titok2" : "");
    EXPECT_STREQ(core->GetParam("usr"), "anna");  // the file's other options are used either way
    core->Shutdown();
    DeleteCore();
    // The log is read after the core has gone, and the flag is cleared because the shut-down has
    // been done.
    started = false;
    const std::string log = root.dir.Read("napl.log");
    const std::string why = ("\"pwd\" beállítását a program nem használja"_a).str();
    char bits[32];
    // Four octal digits with a leading zero: the mode 0640 gives "(jogok: 0640)", 13 characters,
    // which fits the buffer.
    std::snprintf(bits, sizeof bits, "(jogok: %04o)", static_cast<unsigned>(c.mode));
    // Both sides are truth values, so this checks two things at once: the reason is logged when
    // the password is ignored and is absent when it is taken.
    EXPECT_EQ(log.find(why) != std::string::npos, !c.taken) << log;
    EXPECT_EQ(log.find(bits) != std::string::npos, !c.taken) << log;
    EXPECT_EQ(log.find("titok2"), std::string::npos);
    EXPECT_EQ(root.dir.Read("tervix.cfg"), "[options]\npwd=titok2\nusr=anna\n");  // the file stays
}

INSTANTIATE_TEST_SUITE_P(Cases, PasswordInTheConfigurationFile, ::testing::ValuesIn(kPasswordFiles),
                         [](const ::testing::TestParamInfo<PasswordFileCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and each must be unique. That is why the names in the table
                             // have no blanks.
                             return std::string(info.param.name);
                         });

TEST_F(ConfigTest, ThePasswordOnTheCommandLineWinsOverAnIgnoredOne) {
    // The mode 0644 makes the password in the file unusable. Refusing it must not touch the one
    // from the command line.
    chmod(root.dir.Write("tervix.cfg", "[options]\npwd=titok2\n").c_str(), 0644);
    QZCore* core = Configure("-pwd=parancs");
    EXPECT_STREQ(core->GetParam("pwd"), "parancs");
    EXPECT_TRUE(core->HasParam("pwd"));
}

TEST_F(ConfigTest, DisplayFormatsOfTheProduct) {
    QZCore* core = Configure("");
    const DisplayFormats& f = core->GetDisplayFormats();
    EXPECT_EQ(f.DateFormat(), u"yyyy.mm.dd");
    EXPECT_EQ(f.NumberFormat(2), u"0.00,;-0.00,;#");
    EXPECT_EQ(f.PercentFormat(4), u"0.0000%;-0.0000%;#");
    // A number of digits outside the range, above it with 5 or below it with -1, gives "0?" and no
    // error; 2 and 4 are within it.
    EXPECT_EQ(f.NumberFormat(5), u"0?");
    EXPECT_EQ(f.NumberFormat(-1), u"0?");
    EXPECT_EQ(f.RateFormat(), u"0.0000,;-0.0000,;#");
    // An object that no core has set up answers even the date with the two-digit number format, so
    // usable formats have to come from a configured core.
    EXPECT_EQ(DisplayFormats().DateFormat(), u"0.00,;-0.00,;#");
}

TEST_F(ConfigTest, ACompanySwitchConfiguresWithTheStoredLineWithoutAutologin) {
    QZCore* core = Configure("-autologin -usr=anna -modules=szamla");
    EXPECT_TRUE(core->HasFlagOrKey("autologin"));
    DeleteCore();
    core = GetCore();
    // Null stands for the command line of the previous Configure. That line outlives DeleteCore,
    // and so does the program folder taken from it; "autologin" is left out so that the new
    // company does not log in by itself.
    ASSERT_TRUE(core->Configure(nullptr));
    EXPECT_FALSE(core->HasFlagOrKey("autologin"));
    EXPECT_STREQ(core->GetParam("usr"), "anna");
    EXPECT_STREQ(core->GetParam("modules"), "szamla");
    EXPECT_EQ(core->GetProgramDir(), root.dir / "prog");
}

TEST_F(ConfigTest, OptionsAreChangedAndWrittenBack) {
    root.dir.Write("cfg/tervix.cfg", "; megjegyzes\n[options]\nmodules=szamla\nregi=1\n[mas]\nx=y\n");
    QZCore* core = Configure("");
    EXPECT_TRUE(core->SetOption("modules", "keszlet"));
    // An empty value removes the key from the file, whereas "uj", which was not there, is added.
    EXPECT_TRUE(core->SetOption("regi", ""));
    EXPECT_TRUE(core->SetOption("uj", "2"));
    EXPECT_TRUE(core->SaveOptions());
    const std::string text = root.dir.Read("cfg/tervix.cfg");
    EXPECT_NE(text.find("modules=keszlet"), std::string::npos);
    EXPECT_EQ(text.find("regi="), std::string::npos);
    EXPECT_NE(text.find("uj=2"), std::string::npos);
    // Saving changes the touched keys in place: the note and the other section have to survive it.
    EXPECT_NE(text.find("; megjegyzes"), std::string::npos);
    EXPECT_NE(text.find("x=y"), std::string::npos);
}

// A settings file that is no settings text stops the configuration with a reason naming it,
// instead of a start on keys made of garbage; settings text in any usual shape is read.
TEST_F(ConfigTest, ASettingsFileThatIsNoSettingsTextIsReportedByName) {
    // The literal is split after \x7f because the E of "ELF" is a hexadecimal digit and would be
    // read as part of the escape.
    static const char binary[] = "\x7f" "ELF\x02\x01\x01\0\0\0servername=lockmgr\x89\xfe";
    static const char utf16[] = "[\0o\0p\0t\0]\0\n\0";
    const struct {
        const char* name;
        // The two arrays contain zero bytes, so these strings are built with a length; otherwise
        // they would end at the first zero. The length is one less than the array, which leaves
        // out the terminator.
        std::string bytes;
        bool read;
    } cases[] = {
        {"binary garbage", std::string(binary, sizeof binary - 1), false},
        {"UTF-16 text", std::string(utf16, sizeof utf16 - 1), false},
        {"text without settings", "Kedves Kollégák, ez egy levél.\n"_a.str(), false},
        {"empty", "", true},
        {"settings with CR LF, tabs and a note", "; note\r\n[options]\r\nmodules=\tszamla\r\n", true},
        {"CP1250 values", "[options]\ncegnev="_a.str() + "Árvíztűrő Kft."_a.str() + "\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = root.dir.Write("cfg/tervix.cfg", c.bytes);
        QZCore* core = GetCore();
        EXPECT_EQ(core->Configure(root.CommandLine("").c_str()), c.read);
        if (c.read) {
            EXPECT_TRUE(core->ConfigProblem().IsEmpty());
        } else {
            // The message gives the full path of the file. It is read before DeleteCore, since the
            // core holds it.
            EXPECT_GT(core->ConfigProblem().Pos(file.c_str()), 0) << core->ConfigProblem().c_str();
            EXPECT_GT(core->ConfigProblem().Pos("nem olvasható beállításként"_a), 0);
        }
        DeleteCore();
    }
}

TEST_F(ConfigTest, TheUserFileKeepsOnlyItsSection) {
    QZCore* core = Configure("");
    LoginInfo info;
    info.user = "anna";
    info.password = "titok1";
    // With true the file is written, but neither the user name nor the password goes into it. The
    // path starts at the working folder, which is the test's root.
    EXPECT_TRUE(core->WriteUserFile(true, "./qzuser.cfg", info));
    const std::string text = root.dir.Read("qzuser.cfg");
    EXPECT_EQ(text.find("titok1"), std::string::npos);
    EXPECT_EQ(text.find("anna"), std::string::npos);
    EXPECT_TRUE(core->WriteUserFile(false, "./qzuser.cfg", info));
    EXPECT_FALSE(std::filesystem::exists(root.dir / "qzuser.cfg"));
    // With false the file is removed. The second call finds none and still succeeds.
    EXPECT_TRUE(core->WriteUserFile(false, "./qzuser.cfg", info));
}

// ---- feature switches -------------------------------------------------------------------------

std::vector<int> OnSwitches(const NimbrelComplexity& s) {
    // The indexes are collected in rising order, so two sets can be compared as plain vectors.
    std::vector<int> on;
    for (int i = 0; i < kFeatureSwitchCount; ++i)
        if (s.GetSwitch(i)) on.push_back(i);
    return on;
}

TEST(FeatureSwitches, ByProductVariantAndTheEditorFlag) {
    const std::vector<int> six = {0, 12, 17, 27, 28, 35, 36, 37, 38, 43, 45, 49};
    std::vector<int> seven;
    // This variant is described by the switches that are off. It does not simply extend variant 6:
    // 43 and 45 are on there and off here.
    for (int i = 0; i < kFeatureSwitchCount; ++i)
        if (i != 4 && i != 5 && i != 6 && i != 7 && i != 8 && i != 22 && i != 25 && i != 33 && i != 43 && i != 45 &&
            i != 51)
            seven.push_back(i);
    // The vector is copied, so "six" itself stays as it is. Sorting puts the 7 where OnSwitches
    // would report it, between 0 and 12.
    auto with7 = [](std::vector<int> v) {
        v.push_back(7);
        std::sort(v.begin(), v.end());
        return v;
    };
    const struct {
        int variant;
        const char* args;
        // The flag "-dbeditor" turns on switch 7 and has to be in exact letter case: "-DbEditor"
        // leaves variant 6 unchanged.
        std::vector<int> on;
    } cases[] = {
        {6, "", six},       {6, "-dbeditor", with7(six)}, {6, "-DbEditor", six}, {7, "", seven},
        {1, "", {0, 12, 17, 36}}, {1, "-dbeditor", {0, 7, 12, 17, 36}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.variant) + c.args);
        NimbrelComplexity s;
        EasyParam p;
        p.ParseText((std::string("prog ") + c.args).c_str());
        // The variant is filled in first and the start options are applied over it. In the other
        // order the filling could undo what the options turned on.
        FillFeatureSwitchesForVariant(s, c.variant);
        ApplySwitchOverrides(s, p);
        EXPECT_EQ(OnSwitches(s), c.on);
    }
}

TEST(FeatureSwitches, WrittenByNameAndReadBack) {
    NimbrelComplexity s;
    FillFeatureSwitchesForVariant(s, 6);
    GeneralParameters params;
    s.WriteTo(params);
    // Switches that are off are written as well, so reading back does not depend on what a fresh
    // object holds.
    EXPECT_EQ(params.Count(), kFeatureSwitchCount);
    EXPECT_TRUE(params.GetBool("ESzamla"));
    EXPECT_FALSE(params.GetBool("TobbCeg"));
    NimbrelComplexity back;
    back.ReadFrom(params);
    EXPECT_EQ(OnSwitches(back), OnSwitches(s));
    EXPECT_STREQ(SwitchName(51), "TobbTelephely");
    // The names end at index 51; the next index gives null, not a read past the table.
    EXPECT_EQ(SwitchName(52), nullptr);
}

}  // namespace
