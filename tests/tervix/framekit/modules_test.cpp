// Modules by name: the built-in registry, the packed version, the program-wide module list with
// its reference counts, the module manager's starts, and the GUI modules the core loads,
// notifies and unloads.
#include "fixture.h"
#include "tervix/framework/core/guimodule.h"
#include "tervix/framework/services/dynamodule.h"

namespace {

// ---- version --------------------------------------------------------------------------------

TEST(PackedVersion, PartsAndSums) {
    // The expected numbers fix the layout: 18 bits of build, then 5 of release, 5 of minor and 4
    // of major. For 0.1.0.140301 that is 1 << 23 = 8388608 plus 140301 = 8528909. The third case
    // fills each field to its maximum, and the fourth puts each one past it, so nothing but zero
    // bits remain.
    const struct {
        int major, minor, release, build;
        uint32_t packed;
    } cases[] = {{0, 1, 0, 140301, 8528909u}, {6, 4, 0, 161016, 1644328184u}, {15, 31, 31, 262143, 0xFFFFFFFFu},
                 {16, 32, 32, 262144, 0u} /* high bits lost */};
    for (const auto& c : cases) {
        const uint32_t p = PackVersion(c.major, c.minor, c.release, c.build);
        EXPECT_EQ(p, c.packed) << c.major;
        // The overflowing case can't be read back, as its parts are gone; only its packed value is
        // compared.
        if (c.major < 16) {
            EXPECT_EQ(VersionMajor(p), c.major);
            EXPECT_EQ(VersionMinor(p), c.minor);
            EXPECT_EQ(VersionRelease(p), c.release);
            EXPECT_EQ(VersionBuild(p), c.build);
        }
    }
    const uint32_t p = PackVersion(6, 4, 0, 161016);
    // Parts 5 and 6 are sums, not fields: major + minor is 6 + 4 = 10, and with release 0 added it
    // is still 10. Part 100 gives the whole packed number.
    EXPECT_EQ(VersionPart(p, 5), 10u);
    EXPECT_EQ(VersionPart(p, 6), 10u);
    EXPECT_EQ(VersionPart(p, 100), p);
    EXPECT_EQ(GetProductVersion(100), p);
    EXPECT_EQ(GetProductVersion(4), 161016u);
    EXPECT_EQ(GetProductVersion(5), 10u);
    EXPECT_EQ(GetProductVersion(7), 0u);
    // Release 7 and build 5 do not stop 0.1.x from being accepted, while the product's own 6.4 is
    // refused: framework and product versions are two separate numberings.
    EXPECT_TRUE(FrameworkVersionAccepted(PackVersion(0, 1, 7, 5)));
    EXPECT_FALSE(FrameworkVersionAccepted(p));
}

// ---- registry -------------------------------------------------------------------------------

int gProbeAlive = 0;
int gProbeInstances = 0;  // started and not yet stopped
class Probe : public DynaModule, public ModuleBase {
public:
    explicit Probe(const char*) : DynaModule("probe") { ++gProbeAlive; }
    ~Probe() override { --gProbeAlive; }
    // The result travels as void*, so the cast to ModuleBase has to happen here: with two base
    // classes the ModuleBase part need not lie at the address of the DynaModule part, and a caller
    // could not correct that afterwards.
    void* Cast(const char* n) override { return std::strcmp(n, "ModuleBase") == 0 ? static_cast<ModuleBase*>(this) : nullptr; }
    // Refuses just the number 99, which gives the registry test a version that fails at will; the
    // one-argument overload below goes by the framework's own rule instead.
    bool CheckVersion(uint32_t packed, AnsiString*) override { return packed != 99; }
    bool GetVersion(uint32_t& p) override { return p = FrameworkModuleVersion(), true; }
    bool CheckVersion(uint32_t packed) override { return FrameworkVersionAccepted(packed); }
    bool GetVersionParts(VersionParts& v) override { return v = {0, 1, 0, 140301}, true; }
    bool Init(ModuleManager*, int, void*) override { return ++inits, true; }
    bool Unload() override { return ++unloads, true; }
    void* Start(ModuleManager* m) override {
        ++starts;
        ++gProbeInstances;
        // The started instance is an int holding the manager's client id, so a test can tell whose
        // instance it got. Stop must delete it as the same type.
        return new int(m ? m->GetClientId() : 0);
    }
    bool Stop(void* i, ModuleManager*) override {
        ++stops;
        --gProbeInstances;
        delete static_cast<int*>(i);
        return true;
    }
    bool Owns(void* i, ModuleManager*) override { return i != nullptr; }
    bool Shutdown(void*, ModuleManager*) override { return true; }
    void SetLogParent(LogGroup*) override {}
    // These counters die with the module. What has to be checked after its deletion is kept in the
    // globals gProbeAlive and gProbeInstances.
    int inits = 0, unloads = 0, starts = 0, stops = 0;
};

TEST(ModuleRegistry, NamesIgnoreLetterCaseAndABuiltInModuleIsOneInstance) {
    RegisterStaticModule("ProbeMod", &SingleModuleCreator<Probe>);
    DynaModule* a = nullptr;
    DynaModule* b = nullptr;
    ASSERT_TRUE(CreateStaticModule(&a, "probemod", "", 0));
    ASSERT_TRUE(CreateStaticModule(&b, "PROBEMOD", "", 0));
    // The creator hands out the existing object on the second call, so both names lead to one
    // Probe and the alive count stays 1.
    EXPECT_EQ(a, b);
    EXPECT_EQ(gProbeAlive, 1);
    EXPECT_EQ(a->Kind(), kModuleKindBuiltIn);
    // One release is enough after two creations: creating through the registry does not count
    // references. Both a and b dangle from here on.
    EXPECT_TRUE(ReleaseModule(a, nullptr));
    EXPECT_EQ(gProbeAlive, 0);
    // A refused version deletes the module again; an unknown name and a library give nothing.
    DynaModule* c = reinterpret_cast<DynaModule*>(1);
    EXPECT_FALSE(CreateStaticModule(&c, "probemod", "", 99));
    // The pointer went in as the non-null value 1, so null here shows that a refused creation
    // overwrites its output.
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(gProbeAlive, 0);
    EXPECT_FALSE(CreateStaticModule(&c, "nincsilyen", "", 0));
    EXPECT_FALSE(CreateLibraryModule(&c, "probemod", "", 0));
    EXPECT_EQ(FindStaticModule("nincsilyen"), nullptr);
    EXPECT_NE(FindStaticModule("PROBEmod"), nullptr);
}

// ---- module list and module manager ------------------------------------------------------------

class ManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStaticModule("probe", &SingleModuleCreator<Probe>);
        server = StartAppserver(root.CommandLine("").c_str());
        ASSERT_NE(server, nullptr);
    }
    void TearDown() override { StopAppserver(); }
    ModuleManager* Connect(const char* name) {
        Appserver::ClientInfo info;
        // The name is copied into a fixed array without a length check, so test names have to stay
        // short.
        std::strcpy(info.name, name);
        return server->Connect(info, nullptr);
    }
    DataRoot root;
    Appserver* server = nullptr;
};

TEST_F(ManagerTest, StartsCountPerManagerAndTheListCountsLoads) {
    ModuleManager* m1 = Connect("egy");
    ModuleManager* m2 = Connect("ketto");
    ModuleBase* a = m1->StartModule("probe", FrameworkModuleVersion());
    ASSERT_NE(a, nullptr);
    // A repeated start by the same manager returns the same module and makes no second instance;
    // it raises counts only.
    EXPECT_EQ(m1->StartModule("probe", FrameworkModuleVersion()), a);
    auto* probe = static_cast<Probe*>(a);
    EXPECT_EQ(probe->starts, 1);
    EXPECT_EQ(probe->inits, 1);
    EXPECT_EQ(m2->StartModule("probe", 0), a);
    EXPECT_EQ(probe->starts, 2);  // one instance per manager
    ASSERT_EQ(LoadedModuleList().size(), 1u);
    // Two starts by m1 and one by m2 make three loads, although the module was started only twice.
    EXPECT_EQ(LoadedModuleList()[0].refCount, 3);
    EXPECT_EQ(*static_cast<int*>(m2->FindModule("probe")), m2->GetClientId());
    // Takes m1's count from 2 to 1, so its instance lives on; the second stop brings it to 0 and
    // calls Stop on the module.
    EXPECT_TRUE(m1->StopModule("probe"));
    EXPECT_EQ(probe->stops, 0);
    EXPECT_TRUE(m1->StopModule("probe"));
    EXPECT_EQ(probe->stops, 1);
    EXPECT_EQ(m1->FindModule("probe"), nullptr);
    // The last reference goes here and the module is deleted, so probe and a must not be used
    // below this line.
    EXPECT_TRUE(m2->StopModule("probe"));
    EXPECT_TRUE(LoadedModuleList().empty());
    EXPECT_EQ(gProbeAlive, 0);
    int code = 0;
    EXPECT_FALSE(UnloadModule("probe", &code));
    // The codes tell the failures apart: 1 for unloading a name that is not in the list, 2 for a
    // load that found no module.
    EXPECT_EQ(code, 1);
    EXPECT_EQ(LoadModule("probe.dll", "", 0, &code), nullptr);
    EXPECT_EQ(code, 2);
    EXPECT_EQ(m1->StartModule("probe", PackVersion(6, 4, 0, 0)), nullptr);  // version refused at the load
    EXPECT_TRUE(LoadedModuleList().empty());
    EXPECT_EQ(m1->StartModule("", 0), nullptr);
    // Stopping "appserv" succeeds although this test never started it.
    EXPECT_TRUE(m1->StopModule("appserv"));
}

TEST_F(ManagerTest, ModulesLeftLoadedAreReleasedWhenTheServerStops) {
    ModuleManager* m = Connect("egy");
    ASSERT_NE(m->StartModule("probe", 0), nullptr);
    EXPECT_EQ(gProbeAlive, 1);
    // Nobody called StopModule, so the server itself has to stop the instance and then drop the
    // module.
    StopAppserver();
    EXPECT_EQ(gProbeInstances, 0) << "the client's started instance is stopped before its module goes";
    EXPECT_EQ(gProbeAlive, 0);
    EXPECT_TRUE(LoadedModuleList().empty());
    // TearDown stops a server in every test of this fixture, so a new one is started for it.
    server = StartAppserver(root.CommandLine("").c_str());
}

TEST_F(ManagerTest, ModuleIdsFromTheValidModuleTable) {
    // The third entry stays zeroed, with id 0 and an empty name.
    ModuleEntry table[3] = {};
    table[0].id = 1;
    std::strcpy(table[0].code, "SYS");
    std::strcpy(table[0].name, "dkmsys");
    table[1].id = 7;
    std::strcpy(table[1].code, "SZL");
    std::strcpy(table[1].name, "szamla");
    ModuleManager* m = Connect("egy");
    EXPECT_STREQ(FindModuleById(m, 1), "");  // the server's table is empty
    m->SetModuleTable(table);
    EXPECT_STREQ(FindModuleById(m, 7), "szamla");
    EXPECT_STREQ(FindModuleById(m, 1), "dkmsys");
    EXPECT_STREQ(FindModuleById(m, 0), "");
    EXPECT_STREQ(FindModuleById(m, 5), "");
    // An unknown id gives an empty string, but a missing manager gives null, so callers must tell
    // the two apart.
    EXPECT_EQ(FindModuleById(nullptr, 1), nullptr);
}

// ---- GUI modules -----------------------------------------------------------------------------

std::vector<std::string>& Notes() {
    // The list is shared by the module types and outlives each test, so SetUp has to clear it.
    static std::vector<std::string> notes;
    return notes;
}

class NoteFront : public UIModulePublics {};

// Each N is a type of its own, with its own alive counter and its own single-instance creator;
// that lets one template stand for three modules.
template <int N>
class NoteModule : public QzGuiModule {
public:
    explicit NoteModule(const char* argument) : QzGuiModule(argument, Name()) { ++alive; }
    ~NoteModule() override { --alive; }
    // Static because the constructor passes it to the base class before the object exists.
    static const char* Name() { return N == 0 ? "alfa" : N == 1 ? "beta" : "rossz"; }
    bool Init(const UIModuleShared& context) override {
        if (N == 2) return false;  // a module whose initialisation fails
        QzGuiModule::Init(context);
        BuildUI();
        return true;
    }
    // Both functions become entries in the main window, but only the first, built with a visitor,
    // is also recorded as an action: "alfa/alfa" is in both lists, "alfa/Lista" in the entries
    // alone.
    void BuildUI() override {
        moduleInfo_ = new UIModuleInfo(Name());
        moduleInfo_->functions.emplace_back(Name(), "", 0, nullptr, new NavigatorVisitor(nullptr));
        moduleInfo_->AddFunc("Lista", nullptr);
        // The info points at a member of this module, so it must not be used once the module is
        // gone.
        moduleInfo_->front = &front;
    }
    void TeardownUI() override {
        if (moduleInfo_) moduleInfo_->ClearFuncs();
        delete moduleInfo_;
        // Cleared so that a second teardown finds nothing to delete.
        moduleInfo_ = nullptr;
    }
    void OnNotify(int code, void*) override { Notes().push_back(std::string(Name()) + ":" + std::to_string(code)); }
    NoteFront front;
    static int alive;
};
template <int N>
int NoteModule<N>::alive = 0;

class GuiModulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Notes().clear();
        RegisterStaticModule("alfa", &SingleModuleCreator<NoteModule<0>>);
        RegisterStaticModule("beta", &SingleModuleCreator<NoteModule<1>>);
        RegisterStaticModule("rossz", &SingleModuleCreator<NoteModule<2>>);
        core = GetCore();
        // The list is made awkward on purpose: out of name order, "beta" twice, "rossz" failing in
        // Init and "hiany" never registered. Two of the five names should end up loaded.
        ASSERT_TRUE(core->Configure(root.CommandLine("-modules=beta,alfa,beta,rossz,hiany").c_str()));
        core->SetMainForm(&window);
        ASSERT_TRUE(core->Start());
    }
    void TearDown() override {
        // Modules go before the core shuts down and is deleted. After a test that already unloaded
        // them this finds an empty list.
        core->UnloadModules();
        core->Shutdown();
        DeleteCore();
    }
    DataRoot root;
    RecordingMainWindow window;
    QZCore* core = nullptr;
};

TEST_F(GuiModulesTest, LoadedOnceEachInNameOrderAndNotified) {
    core->LoadModules();
    ASSERT_EQ(core->LoadedModules().size(), 2u);
    EXPECT_EQ(NoteModule<0>::alive, 1);
    EXPECT_EQ(NoteModule<1>::alive, 1);
    EXPECT_EQ(NoteModule<2>::alive, 0);  // released after its failed initialisation
    EXPECT_EQ(Notes(), (std::vector<std::string>{"alfa:1", "beta:1"}));
    EXPECT_EQ(window.actions, (std::vector<std::string>{"alfa/alfa", "beta/beta"}));
    EXPECT_EQ(window.entries, (std::vector<std::string>{"alfa/alfa", "alfa/Lista", "beta/beta", "beta/Lista"}));
    // One relayout for the whole load, not one for each module.
    EXPECT_EQ(window.relayouts, 1);
    EXPECT_NE(core->Publics().Find("alfa", '=', 0), nullptr);
    EXPECT_NE(core->Publics().Find("CentralGui", '=', 0), nullptr);
    // The two failing names each give two lines: the loader's and the list's.
    const std::string fail = core->GetMessageText("msg_guimod_fail").str();
    int failures = 0;
    // The message holds a module name at "%s", so only the text before it is compared, and it must
    // stand at the very start of the line.
    for (const auto& m : core->SystemMessages()) failures += m.str().find(fail.substr(0, fail.find("%s"))) == 0;
    EXPECT_EQ(failures, 4);

    Notes().clear();
    core->NotifyUIModules(4, nullptr);
    core->NotifyUIModules(5, nullptr);
    // A code reaches both modules, in name order, before the next code is sent.
    EXPECT_EQ(Notes(), (std::vector<std::string>{"alfa:4", "beta:4", "alfa:5", "beta:5"}));

    core->LoadModule("alfa", "");  // a second load only counts
    // Unloading ignores the count: "alfa" was loaded twice and is still gone after this one call.
    core->UnloadModules();
    EXPECT_TRUE(core->LoadedModules().empty());
    EXPECT_EQ(NoteModule<0>::alive, 0);
    EXPECT_EQ(NoteModule<1>::alive, 0);
    EXPECT_EQ(core->Publics().Find("alfa", '=', 0), nullptr);
}

TEST_F(GuiModulesTest, AModuleSeesTheContextAndChecksRightsAndFeatures) {
    core->LoadModules();
    DynaModule* m = nullptr;
    ASSERT_TRUE(CreateStaticModule(&m, "alfa", "", 0));  // the loaded single instance
    auto* gui = static_cast<QzGuiModule*>(static_cast<NoteModule<0>*>(m));
    EXPECT_EQ(gui->Context().productVariant, 6);
    EXPECT_EQ(gui->Formats().DateFormat(), u"yyyy.mm.dd");
    EXPECT_FALSE(gui->Switches().IsOn(2));
    EXPECT_TRUE(gui->Switches().IsOn(43));
    // Without a running users-and-rights service every access check fails.
    EXPECT_EQ(gui->RightsService(), nullptr);
    // Each refused check shows one box, which gives the five boxes counted next.
    for (int mode : {2, 4, 8, 16, 1}) EXPECT_FALSE(gui->CheckAccess(mode, 6, 1)) << mode;
    EXPECT_EQ(window.sink.boxes.size(), 5u);
    EXPECT_TRUE(gui->CheckFunctionRight(2, 6, 1));  // rights are no feature of this variant
    EXPECT_FALSE(gui->CheckFeature(2));
    EXPECT_EQ(window.sink.boxes.back().kind, "featureOff");
    EXPECT_EQ(window.sink.boxes.back().text, "Jogosultsagok");
    EXPECT_EQ(gui->CheckFeatureWarn(1, 2, "x"), 1);
    EXPECT_TRUE(gui->NotifyMainForm4());
    EXPECT_TRUE(gui->NotifyMainForm5());
    gui->ShowNavigator(false);
    // The two notifications share message 34070 and differ in the 4 or 5 after it; hiding the
    // navigator arrives as 34069 with a last value of 0.
    EXPECT_EQ(window.events, (std::vector<std::string>{"34070:4:0", "34070:5:0", "34069:1:0"}));
    // A text id that is not found comes back as its own text.
    EXPECT_EQ(gui->GetText("nincs_ilyen"), "nincs_ilyen");
}

TEST(RequiredLevels, ModesMapToCumulativeMasks) {
    const struct {
        // Levels grow by adding bits: 1, then 1 + 2 = 3, then 3 + 4 = 7, which modes 8 and 16
        // share. Any other mode tried here, 0 included, asks for the full mask 63, so an unknown
        // mode demands the most rights and not the least.
        int mode, level;
    } cases[] = {{2, 1}, {4, 3}, {8, 7}, {16, 7}, {1, 63}, {0, 63}, {32, 63}};
    for (const auto& c : cases) EXPECT_EQ(RequiredRightsLevel(c.mode), c.level) << c.mode;
}

}  // namespace
