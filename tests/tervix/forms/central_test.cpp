// The central module "tervix" and the start page module "startlap": texts, the main menu and the
// navigator per product variant, the forwarding of every front function to its module and index,
// the start-up actions of "setup.cfg", "bilto.ini" in the configuration folder and the stubs of
// the modules not built yet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

#include "platform/sys/codepage.h"
#include "platform/sys/files.h"
#include "platform/sys/inifiles.h"
#include "platform/sys/literal.h"
#include "platform/vcl/shell.h"
#include "tests/tervix/framekit/fixture.h"
#include "testutil.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/forms/central/helpdocument.h"
#include "tervix/forms/central/stubmodules.h"
#include "tervix/forms/central/tervixmodule.h"
#include "tervix/forms/central/tervixtexts.h"
#include "tervix/forms/startlap/startlapmodule.h"
#include "tervix/framework/core/appserver.h"

namespace {

// A module front that records its calls.
class FakeFront : public UIModulePublics {
public:
    int getVersion() override { return 62; }
    bool CallFunc(int index, void* argument) override {
        calls.push_back(index);
        arguments.push_back(argument);
        // The argument is copied into a string, because the caller's buffer need not outlive the
        // call. Function 24 is the one whose argument is a printer name.
        if (index == 24 && argument) printer = static_cast<const char*>(argument);
        return true;
    }
    std::string printer;
    std::vector<int> calls;
    std::vector<void*> arguments;
};

// The id is the module number used in the forwarding table of the tests and also the key into the
// fixture's fronts. The row with id 0 ends the list and gets no front.
const ModuleEntry kTable[] = {
    {103, "FEL", "felugyelet"}, {104, "TOR", "torzs"},   {105, "PAR", "partner"},
    {106, "SZA", "szamla"},     {108, "PEN", "penzugy"}, {111, "KES", "keszlet"}, {0, "", ""},
};

// Runs the central module with a fake front behind each module name. Tests change the context or
// the files in dir, call Start, send notifications and then read what the fronts, the page
// counters and the message box sink have recorded.
class CentralTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitWindows();
        dir = sys::MakePrivateTempFolder("central");
        // This value comes back in the test of "bilto.ini", where the module is expected to write
        // it as DBPATH.
        std::strcpy(server.GetSettings().dataFolder, "/adat/qzdb");
        host = std::make_unique<ModuleManager>(&server, 1);
        host->SetModuleTable(kTable);
        for (const ModuleEntry& e : kTable)
            if (e.id) publics.Publish(e.name, &fronts[e.id]);
        context.productVariant = 6;
        context.moduleHost = host.get();
        context.cfgDir = dir;
        context.textDir = dir;
        context.skinDir = AnsiString(TERVIX_SOURCE_DIR) + "/data/skin";
        context.publics = &publics;
        context.messageBoxes = &boxes;
        // The openers count instead of building pages. They are static and capture this, so
        // TearDown has to clear them before the fixture goes away.
        TervixGuiModule::MenuPageOpener() = [this](TervixGuiModule&) { ++menuPages; };
        TervixGuiModule::MaintenancePageOpener() = [this](TervixGuiModule&) { ++maintenancePages; };
        TervixGuiModule::PrinterLister() = [](int& current) {
            // The index counts from 0, so 1 marks "Raktar" as the current printer. The start-up
            // test expects exactly that name to be passed on.
            current = 1;
            return std::vector<AnsiString>{"Iroda", "Raktar"};
        };
    }
    void TearDown() override {
        // The module goes first, while the host, the published fronts and the folder it was given
        // are still there.
        module.reset();
        TervixGuiModule::MenuPageOpener() = nullptr;
        TervixGuiModule::MaintenancePageOpener() = nullptr;
        TervixGuiModule::PrinterLister() = [](int& c) { return std::vector<AnsiString>{}; };
        sys::RemoveDirTree(dir);
    }
    TervixGuiModule& Start() {
        // On a repeated call the new module is constructed before the old one is destroyed, and
        // Init follows after both. Pointers taken from Navigator or Menu before the call are
        // invalid afterwards.
        module = std::make_unique<TervixGuiModule>("tervix");
        EXPECT_TRUE(module->Init(context));
        return *module;
    }
    // Entries with a visitor belong to the navigator, those without one to the main menu. The
    // pointers lead into the module's own list, so they last no longer than the module.
    std::vector<const UIFuncInfo*> Navigator() {
        UIModuleInfo* info = nullptr;
        module->GetModuleInfo(info);
        std::vector<const UIFuncInfo*> out;
        for (const UIFuncInfo& f : info->functions)
            if (f.visitor) out.push_back(&f);
        return out;
    }
    std::vector<const UIFuncInfo*> Menu() {
        UIModuleInfo* info = nullptr;
        module->GetModuleInfo(info);
        std::vector<const UIFuncInfo*> out;
        for (const UIFuncInfo& f : info->functions)
            if (!f.visitor) out.push_back(&f);
        return out;
    }
    // Clears the calls and their arguments in each front. The printer name, the page counters and
    // the message boxes are kept.
    void Reset() {
        for (auto& [id, f] : fronts) f.calls.clear(), f.arguments.clear();
    }

    AnsiString dir;
    Appserver server;
    std::unique_ptr<ModuleManager> host;
    UIPublicsStore publics;
    std::map<int, FakeFront> fronts;
    RecordingSink boxes;
    UIModuleShared context;
    std::unique_ptr<TervixGuiModule> module;
    int menuPages = 0, maintenancePages = 0;
};

TEST_F(CentralTest, TextsFromTheTableAndTheTextFile) {
    EXPECT_STREQ(LookupTervixText("tervixmsg_mainmenu"), "Tervix");
    EXPECT_STREQ(LookupTervixText("tervixmsg_TervixRaktariKonyvelesKarbantartas"), "Könyvelés karbatnartása"_cp);
    EXPECT_EQ(LookupTervixText("tervixmsg_nincs"), nullptr);
    // The lookup is case-sensitive: the same key in capitals is not found.
    EXPECT_EQ(LookupTervixText("TERVIXMSG_MAINMENU"), nullptr);
    // Pos counts from 1, so the line break is the 59th character, after 58 characters of text.
    EXPECT_EQ(AnsiString(LookupTervixText("tervixmsg_dbeditor_danger_desc")).Pos("\n"), 59);
    Start();
    // Where the plain lookup gives null, the module returns the key itself, so a missing text
    // shows up as its key instead of an empty caption.
    EXPECT_EQ(module->GetText("tervixmsg_nincs"), "tervixmsg_nincs");

    // The module's text file overrides the built-in caption in the menu and the navigator.
    ASSERT_TRUE(sys::AtomicWriteFile(sys::JoinPath(dir, "qz.txr"), "[messages]\r\ntervixmsg_TervixSzamlaKereses=Bizonylatok\r\n"));
    // A new module is started to take up the file written above.
    Start();
    EXPECT_EQ(Navigator()[1]->caption, "Bizonylatok");
    EXPECT_EQ(Menu()[0]->caption, "Bizonylatok");
}

TEST_F(CentralTest, MenuAndNavigatorOfThisProduct) {
    Start();
    const auto nav = Navigator();
    ASSERT_EQ(nav.size(), 9u);
    const char* nodes[] = {"TervixModul", "Szamlak", "SzallitoLevelek", "Kiegyenlitesek", "Arumozgasok",
                           "Aruk",        "Partnerek", "Listazas",      "AFALista"};
    // The position gives the number: entry 0 has group 14000 and id "0.14000", entry 8 has 14008.
    // Reordering the navigator would therefore renumber its entries.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(nav[i]->visitor->group, 14000 + i);
        EXPECT_EQ(nav[i]->visitor->itemData->id, "0." + std::to_string(14000 + i));
        EXPECT_EQ(nav[i]->text, nodes[i]);
    }
    EXPECT_EQ(nav[0]->caption, "Tervix");
    EXPECT_EQ(nav[8]->caption, "ÁFA lista"_a);

    const auto menu = Menu();
    int separators = 0;
    std::vector<size_t> submenus;
    for (const UIFuncInfo* f : menu) {
        if (f->caption == "-") ++separators;
        if (!f->children.empty()) submenus.push_back(f->children.size());
    }
    EXPECT_EQ(separators, 11);
    EXPECT_EQ(submenus, (std::vector<size_t>{14, 7, 2, 4}));
    // The top level holds 11 separators, 4 submenus and 19 plain entries, 34 in all. The entries
    // inside submenus are not part of this count.
    EXPECT_EQ(menu.size(), 11u + 4u + 19u);
    EXPECT_EQ(menu.back()->caption, "Karbantartás"_a);
    EXPECT_EQ(menu.back()->children.back().caption, "Karbantartás"_a);

    // Choosing entries runs the central functions with no parameter record.
    module->OnNotify(1, nullptr);
    nav[2]->visitor->activate();  // Szállítólevelek: 106:2
    EXPECT_EQ(fronts[106].calls, (std::vector<int>{2}));
    // The recorded null shows that the entry passes no parameter record, unlike a call with a
    // record, which hands its address through.
    EXPECT_EQ(fronts[106].arguments, (std::vector<void*>{nullptr}));
    nav[0]->visitor->activate();
    EXPECT_EQ(menuPages, 1);
    PtrHandle empty;
    menu[1]->operation->Execute(empty);  // Új számla: 106:1
    menu.back()->children.back().operation->Execute(empty);
    EXPECT_EQ(fronts[106].calls, (std::vector<int>{2, 1}));
    EXPECT_EQ(maintenancePages, 1);
}

TEST_F(CentralTest, OtherProductsGetNoEntries) {
    // Products other than 6 get an empty list in both places, yet the module still starts and
    // reports its name and its front.
    for (int variant : {0, 3, 5, 7}) {
        context.productVariant = variant;
        Start();
        EXPECT_TRUE(Navigator().empty()) << variant;
        EXPECT_TRUE(Menu().empty()) << variant;
        UIModuleInfo* info = nullptr;
        module->GetModuleInfo(info);
        EXPECT_EQ(info->name, "Tervix");
        EXPECT_EQ(info->front, module->Front());
    }
}

TEST_F(CentralTest, EveryFrontFunctionForwardsToItsModuleAndIndex) {
    // central index = module:function, "own" for the central module's own functions.
    const std::string table =
        "0=106:0 1=106:1 2=106:2 3=106:3 4=106:6 5=106:7 6=106:8 7=106:9 8=106:12 9=106:13 10=106:14 11=108:27 "
        "12=108:28 13=111:0 14=111:1 15=111:2 16=own 17=104:14 18=104:15 19=104:16 20=104:18 21=104:20 22=106:33 "
        "23=105:0 24=105:1 25=105:2 26=104:11 27=104:2 28=104:1 29=104:5 30=104:4 31=104:9 32=106:31 33=104:19 "
        "34=104:6 35=111:4 36=106:42 37=106:43 38=106:44 39=106:45 40=106:41 41=111:13 42=111:14 43=111:15 44=own "
        "45=103:0 46=103:4 47=103:5 48=106:35 49=103:2 50=103:7 51=103:8 52=103:15 53=103:16 54=own 55=105:6 "
        "56=106:36 57=111:10 58=103:17 59=104:29 60=105:7 61=104:31 62=106:40";
    Start();
    module->OnNotify(1, nullptr);
    std::istringstream in(table);
    std::string item;
    int count = 0;
    while (in >> item) {
        // stoi stops at the equals sign. For "11=108:27" it gives 11, and the text after the sign,
        // "108:27", is the expected target.
        const int index = std::stoi(item);
        const std::string target = item.substr(item.find('=') + 1);
        Reset();
        boxes.boxes.clear();
        // The record is passed by address, and the check below wants that same address at the
        // target: the forwarding must neither copy nor replace it.
        DKYOperationParam param;
        EXPECT_TRUE(module->Front()->CallFunc(index, &param)) << index;
        // The calls of all fronts are joined into one text. A second call, or one to another
        // module as well, would make it longer than the target, so a match means exactly one call
        // in the right place.
        std::string seen;
        for (auto& [id, f] : fronts)
            for (size_t k = 0; k < f.calls.size(); ++k) {
                seen += std::to_string(id) + ":" + std::to_string(f.calls[k]);
                EXPECT_EQ(f.arguments[k], &param) << index;
            }
        if (target == "own") EXPECT_EQ(seen, "") << index;
        else EXPECT_EQ(seen, target) << index;
        ++count;
    }
    // The table covers the indexes 0 to 62; the count catches an item lost from the text.
    EXPECT_EQ(count, 63);
    // 16 and 44 warn "not implemented"; 54 opens the maintenance page.
    boxes.boxes.clear();
    module->Front()->CallFunc(16, nullptr);
    module->Front()->CallFunc(44, nullptr);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].kind, "notImplemented");
    EXPECT_EQ(boxes.boxes[0].text, "A funkció neve: Évnyitás"_a.str());
    EXPECT_EQ(boxes.boxes[1].text, "A funkció neve: Etikett nyomtatás"_a.str());
    // Every central function has a name of its own to show.
    for (int index = 0; index < 63; ++index) {
        SCOPED_TRACE(index);
        const AnsiString name = module->FunctionCaption(index);
        EXPECT_FALSE(name.IsEmpty());
        // A missing caption would come back as its key, which contains "tervixmsg_". Position 0
        // means that no such key shows through.
        EXPECT_EQ(name.Pos("tervixmsg_"), 0);
    }
    EXPECT_EQ(maintenancePages, 1);  // the plain request of the table run
    DKYOperationParam select;
    // With select set the request does not open the maintenance page, so the counter stays at the
    // 1 reached in the table run.
    select.select = 1;
    module->Front()->CallFunc(54, &select);
    EXPECT_EQ(maintenancePages, 1);

    // 63 and beyond call nothing.
    Reset();
    // Past either end of the range the answer is false and no front is called. A valid index whose
    // module is not loaded is a different case and still answers true.
    for (int index : {63, 64, -1, 1000}) EXPECT_FALSE(module->Front()->CallFunc(index, nullptr)) << index;
    for (auto& [id, f] : fronts) EXPECT_TRUE(f.calls.empty());
}

TEST_F(CentralTest, UnloadedModulesAreNotReached) {
    // The name is withdrawn before Start, so the first notification finds no stock module to bind.
    publics.Unpublish("keszlet", &fronts[111]);
    Start();
    module->OnNotify(1, nullptr);
    for (int index : {13, 14, 15, 41, 42, 43}) EXPECT_TRUE(module->Front()->CallFunc(index, nullptr));
    EXPECT_TRUE(fronts[111].calls.empty());
    EXPECT_EQ(module->BoundFront(111), nullptr);
    // A module loaded later is reached after the next notification.
    publics.Publish("keszlet", &fronts[111]);
    // Publishing alone changes nothing: the module works from the fronts it bound at the last
    // notification, and still has none for 111.
    module->Front()->CallFunc(13, nullptr);
    EXPECT_TRUE(fronts[111].calls.empty());
    // A notification of type 5 has no start-up action, but it does look up the fronts again, so
    // the next call arrives.
    module->OnNotify(5, nullptr);
    module->Front()->CallFunc(13, nullptr);
    EXPECT_EQ(fronts[111].calls, (std::vector<int>{0}));
}

TEST_F(CentralTest, StartupActionsOfSetupCfg) {
    Start();
    module->OnNotify(1, nullptr);
    EXPECT_EQ(menuPages, 0);

    ASSERT_TRUE(sys::AtomicWriteFile(sys::JoinPath(dir, "setup.cfg"), "[setup]\r\nrun=DKLUPGRADE\r\n"));
    // Type 2 is where the pending action is read. An upgrade goes to the supervision module, as
    // function 15 or 16 depending on the action, and takes the place of the menu page.
    module->OnNotify(2, nullptr);
    EXPECT_EQ(fronts[103].calls, (std::vector<int>{15}));
    EXPECT_EQ(menuPages, 0);

    Reset();
    ASSERT_TRUE(sys::AtomicWriteFile(sys::JoinPath(dir, "setup.cfg"), "[setup]\r\nrun=tvv6upgrade\r\n"));
    module->OnNotify(2, nullptr);
    EXPECT_EQ(fronts[103].calls, (std::vector<int>{16}));

    // Another action: nothing; type 3: the printer and the menu page.
    Reset();
    ASSERT_TRUE(sys::AtomicWriteFile(sys::JoinPath(dir, "setup.cfg"), "[setup]\r\nrun=other\r\n"));
    // An action the module does not know still counts as pending: neither the printer nor the menu
    // page follows on type 2. Type 3 below does both even though the file is still there.
    module->OnNotify(2, nullptr);
    EXPECT_TRUE(fronts[103].calls.empty());
    EXPECT_EQ(menuPages, 0);
    module->OnNotify(3, nullptr);
    EXPECT_EQ(fronts[103].calls, (std::vector<int>{24}));
    // The lister reported index 1 as current, so the second name is the one sent with function 24.
    EXPECT_EQ(fronts[103].printer, "Raktar");
    EXPECT_EQ(menuPages, 1);

    // No pending action: the same; types 4 and 5: nothing.
    Reset();
    // With the file gone, type 2 behaves as type 3 did: the printer is sent and the page counter
    // rises from 1 to 2.
    sys::DeleteFile(sys::JoinPath(dir, "setup.cfg"));
    module->OnNotify(2, nullptr);
    EXPECT_EQ(fronts[103].calls, (std::vector<int>{24}));
    EXPECT_EQ(menuPages, 2);
    module->OnNotify(4, nullptr);
    module->OnNotify(5, nullptr);
    EXPECT_EQ(menuPages, 2);
    EXPECT_TRUE(boxes.boxes.empty());

    // Without printers nothing goes to the supervision module.
    Reset();
    // With an empty list there is no current printer to name, so function 24 must not be called.
    // TearDown puts in such a list too, so nothing has to be restored here.
    TervixGuiModule::PrinterLister() = [](int& c) { return std::vector<AnsiString>{}; };
    module->OnNotify(3, nullptr);
    EXPECT_TRUE(fronts[103].calls.empty());
}

TEST_F(CentralTest, DatabaseEditorWarningForEveryTypeAboveOne) {
    NimbrelComplexity switches;
    // The switch has to be in the context before Start, because the module takes its parameters
    // from there at Init.
    switches.GetSwitch(7) = 1;
    switches.WriteTo(context.generalParams);
    Start();
    std::vector<std::string> warnings;
    // The shower is static and refers to the local list, so it is cleared again before the test
    // returns.
    TervixGuiModule::WarningShower() = [&](const AnsiString& title, const AnsiString&) { warnings.push_back(title.str()); };
    module->OnNotify(1, nullptr);
    module->OnNotify(2, nullptr);
    module->OnNotify(4, nullptr);
    TervixGuiModule::WarningShower() = nullptr;
    // Type 1 stays silent, types 2 and 4 warn once each, which makes two.
    EXPECT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], LookupTervixText("tervixmsg_dbeditor_danger"));
}

TEST_F(CentralTest, BiltoIniLivesInTheConfigurationFolder) {
    const AnsiString bilto = sys::JoinPath(dir, "bilto.ini");
    // The file already holds a foreign section. It has to survive when the module adds its own
    // entry, as the check of "mas" shows.
    ASSERT_TRUE(sys::AtomicWriteFile(bilto, "[mas]\r\nx=1\r\n"));
    Start();
    // The ini object reads the file into memory when it is constructed, so it has to be created
    // after Start for the new entry to be seen.
    TMemIniFile ini(bilto);
    EXPECT_EQ(ini.ReadString("modulok", "DBPATH", ""), "/adat/qzdb");
    EXPECT_EQ(ini.ReadString("mas", "x", ""), "1");
    // Unchanged: not written again.
    const int64_t age = sys::FileAge(bilto);
    sys::DeleteFile(bilto);
    ASSERT_TRUE(sys::AtomicWriteFile(bilto, "[modulok]\r\nDBPATH=/adat/qzdb\r\n"));
    Start();
    EXPECT_GE(sys::FileAge(bilto), age);
    // A configuration folder that cannot be written does not stop the module; the failed write
    // is logged as a warning.
    struct Log : MessageMachine {
        // The kind is put in front of the text as its first character, so a single list shows
        // both; a warning about "bilto.ini" begins with "w".
        void Message(char kind, const AnsiString& text) override { lines.push_back(std::string(1, kind) + text.str()); }
        void MessageText(const AnsiString& text) override { lines.push_back(text.str()); }
        std::vector<std::string> lines;
    } log;
    context.messageLog = &log;
    // Neither part of this path exists, so the file cannot be created there. Start still expects
    // Init to succeed.
    context.cfgDir = sys::JoinPath(dir, "nincs/ilyen");
    Start();
    EXPECT_FALSE(sys::FileExists(sys::JoinPath(context.cfgDir, "bilto.ini")));
    const auto warning = std::find_if(log.lines.begin(), log.lines.end(),
                                      [](const std::string& l) { return l.find("bilto.ini") != std::string::npos; });
    ASSERT_NE(warning, log.lines.end()) << ::testing::PrintToString(log.lines);
    // Searching backwards from position 0 can match at the very start alone, so this tests for the
    // prefix "w".
    EXPECT_EQ(warning->rfind("w", 0), 0u);
    // The module was given a pointer to the local log and has to be gone before the log leaves its
    // scope. The context is then cleared for the same reason.
    module.reset();
    context.messageLog = nullptr;
}

// Help pages come only from the documentation folder: a topic is a page name, never a path, a
// link out of the folder or a command.
TEST_F(CentralTest, HelpDocumentsOnlyFromTheDocumentationFolder) {
    const AnsiString doc = sys::JoinPath(dir, "doc");
    ASSERT_TRUE(sys::ForceDirectories(doc));
    for (const char* page : {"index.html", "Számlák.html"})
        ASSERT_TRUE(sys::AtomicWriteFile(sys::JoinPath(doc, AnsiString(sys::FromUtf8(page))), "<html></html>"));
    // This page lies outside the documentation folder. It really exists, so refusing "../titok"
    // cannot be put down to a missing file.
    ASSERT_TRUE(sys::AtomicWriteFile(sys::JoinPath(dir, "titok.html"), "x"));
    // The link sits inside the folder under an ordinary page name but leads to the page outside.
    // Its name gives no reason to refuse it; where it leads does.
    ASSERT_EQ(::symlink(sys::ToOsPath(sys::JoinPath(dir, "titok.html")).c_str(),
                        sys::ToOsPath(sys::JoinPath(doc, "kifele.html")).c_str()),
              0);
    struct Case {
        const char* topic;  // UTF-8
        const char* page;   // expected page in the folder, "" none
    };
    // Topics are given without ".html". Null and an empty text both mean the index page, a name
    // without a page gives nothing, and the remaining refused topics are paths, an address, an
    // option, a hidden name, a command and a text with a line break.
    const Case cases[] = {
        {nullptr, "index.html"},  {"", "index.html"},       {"Számlák", "Számlák.html"},
        {"nincs", ""},            {"../titok", ""},         {"..", ""},
        {"/etc/passwd", ""},      {"a\\b", ""},           {"kifele", ""},
        {"-x", ""},               {".rejtett", ""},         {"http://pelda.hu/x", ""},
        {"x; rm -rf ~", ""},      {"sor\nvege", ""},
    };
    std::vector<AnsiString> opened;
    // The hook stands in for the system's opener, so no browser starts. It refers to the local
    // list and is therefore removed after the loop.
    vcl::SetShellOpenHook([&](const AnsiString& target, bool) {
        opened.push_back(target);
        return true;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.topic ? c.topic : "(none)");
        // topic is a named variable because both calls below borrow its c_str(). Null is passed on
        // as null, so it remains a case apart from the empty text.
        const AnsiString topic = c.topic ? AnsiString(sys::FromUtf8(c.topic)) : AnsiString();
        const AnsiString path = HelpDocumentPath(doc, c.topic ? topic.c_str() : nullptr);
        const AnsiString want = *c.page ? sys::JoinPath(doc, AnsiString(sys::FromUtf8(c.page))) : AnsiString();
        EXPECT_EQ(path, want);
        opened.clear();
        // The result and the number of opened targets must agree: true with one target when a page
        // is expected, false with none when the topic is refused.
        EXPECT_EQ(OpenHelpDocument(doc, c.topic ? topic.c_str() : nullptr), *c.page != 0);
        EXPECT_EQ(opened.size(), *c.page ? 1u : 0u);
    }
    vcl::SetShellOpenHook(nullptr);
    // Without the folder even the index page gives an empty path.
    EXPECT_TRUE(HelpDocumentPath(sys::JoinPath(dir, "nincsdoc"), nullptr).IsEmpty());
}

TEST_F(CentralTest, RegisteredStubsAnswerEveryFunction) {
    RegisterStubGuiModules();
    RegisterTervixModule();
    DynaModule* slot = nullptr;
    ASSERT_TRUE(CreateStaticModule(&slot, "penzugy", "penzugy", 0));
    // The cast checks that the name leads to a stub and not to some other registered module. The
    // stub's own call list is needed further down.
    auto* stub = dynamic_cast<StubGuiModule*>(slot);
    ASSERT_NE(stub, nullptr);
    UIModuleShared ctx = context;
    ASSERT_TRUE(stub->Init(ctx));
    // A store of its own holds nothing but the stub, so the central module binds the stub for
    // "penzugy" instead of the fixture's fake front.
    UIPublicsStore store;
    store.Publish("penzugy", stub->Front());
    context.publics = &store;
    Start();
    module->OnNotify(1, nullptr);
    module->Front()->CallFunc(tfBefizetesKeszites, nullptr);
    // The forwarding table sends central function 12 to 108:28, hence the 28 recorded by the stub.
    EXPECT_EQ(stub->Front()->calls, (std::vector<int>{28}));
    ASSERT_FALSE(boxes.boxes.empty());
    // The warning names the function as the menu does, not the module's internal code.
    EXPECT_EQ(boxes.boxes.back().text, "A funkció neve: Új kiegyenlítés"_a.str());
    // Reached past the central front, the stub names its module.
    stub->Front()->CallFunc(3, nullptr);
    EXPECT_EQ(boxes.boxes.back().text, "A(z) Pénzügy modul egyik funkciója"_a.str());
    ReleaseModule(slot, nullptr);

    DynaModule* central = nullptr;
    ASSERT_TRUE(CreateStaticModule(&central, "tervix", "tervix", 0));
    // The accessor gives the module made by the factory, and null once that module is released, so
    // callers have to expect null.
    EXPECT_EQ(GetTervixGuiModule(), central);
    ReleaseModule(central, nullptr);
    EXPECT_EQ(GetTervixGuiModule(), nullptr);
}

TEST(StartlapTest, TextsNodeAndSupervisionFront) {
    // There is no fixture here, so the windows, the folder, the host and the fronts are set up in
    // the test, and the folder is removed at its end.
    InitWindows();
    EXPECT_STREQ(LookupStartlapText("StartlapMenu_Main"), "Információ"_cp);
    EXPECT_STREQ(LookupStartlapText("startlap_msg_missing_file"), "Hiányzó fájl: "_cp);
    EXPECT_EQ(LookupStartlapText("startlap_nincs"), nullptr);
    const AnsiString dir = sys::MakePrivateTempFolder("startlap");
    Appserver server;
    ModuleManager host(&server, 1);
    host.SetModuleTable(kTable);
    UIPublicsStore publics;
    FakeFront supervision;
    publics.Publish("felugyelet", &supervision);
    UIModuleShared ctx;
    ctx.moduleHost = &host;
    ctx.cfgDir = ctx.textDir = dir;
    ctx.skinDir = AnsiString(TERVIX_SOURCE_DIR) + "/data/skin";
    ctx.publics = &publics;
    // Unlike the central module, the start page offers its single entry for product 3 as well as
    // for 6.
    for (int variant : {6, 3}) {
        ctx.productVariant = variant;
        // The module lives for one round. When it goes, the global form pointer goes back to null,
        // which is checked after the loop.
        StartlapGuiModule m("startlap");
        ASSERT_TRUE(m.Init(ctx));
        UIModuleInfo* info = nullptr;
        m.GetModuleInfo(info);
        ASSERT_EQ(info->functions.size(), 1u);
        EXPECT_EQ(info->functions[0].visitor->group, 2000);
        EXPECT_EQ(info->functions[0].caption, "Információ"_a);
        ASSERT_NE(StartlapGuiForm, nullptr);
        EXPECT_EQ(StartlapGuiForm->moduleImageIndex, 0);
        int opened = 0;
        // The opener is static and counts into a local variable, so it is cleared right after the
        // one activation.
        StartlapGuiModule::PageOpener() = [&](StartlapGuiModule&) { ++opened; };
        info->functions[0].visitor->activate();
        StartlapGuiModule::PageOpener() = nullptr;
        EXPECT_EQ(opened, 1);
        // The supervision front is looked up by module name at this notification, so it is read
        // afterwards.
        m.OnNotify(1, nullptr);
        EXPECT_EQ(m.SupervisionFront(), &supervision);
    }
    EXPECT_EQ(StartlapGuiForm, nullptr);
    sys::RemoveDirTree(dir);
}

}  // namespace
