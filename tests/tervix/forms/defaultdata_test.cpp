// The data root a first start prepares: its files, its two databases opened through the engine,
// the administrator's login through the core, and what a second or a failed preparation does.
#include "tervix/forms/defaultdata.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <system_error>
#include <thread>

#include "tests/tervix/framekit/fixture.h"
#include "platform/sys/literal.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/db/records/irszam.h"
#include "tervix/framework/core/biltosysservice.h"
#include "tervix/framework/startparams.h"
#include "tervix/db/datasets/szamla/afakulcscds.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/records/anyag.h"
#include "tervix/db/records/param.h"
#include "tervix/db/records/szamla.h"
#include "tervix/services/DBWAnyag.h"
#include "tervix/services/DBWBiltosys.h"
#include "tervix/services/DBWSzamla.h"
#include "tervix/services/QzTorzsadatok.h"
#include "tervix/services/rowstore.h"
#include "tests/packedvalue.h"

namespace {

namespace fs = std::filesystem;

// The shipped files are read straight from the source tree, so the tests check the files that are
// really delivered and not a copy.
const std::string kShipped = std::string(TERVIX_SOURCE_DIR) + "/data";

// Every file below the folder with its size and time of change.
std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> Listing(const std::string& folder) {
    std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> out;
    // Only regular files are entered, so a new empty folder does not show up in a comparison. Two
    // listings are equal when the paths, sizes and times of change all match, which also catches a
    // file rewritten with the same content at another time.
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) out[e.path().string()] = {e.file_size(), e.last_write_time()};
    return out;
}

// Counts the lines that are neither empty nor start with '#', which is the number of postal code
// records the prepared database must hold. Taking the number from the sample file keeps the test
// right when rows are added. Two '#' lines, one empty line and three rows give 3.
int SampleLines() {
    std::ifstream in(kShipped + "/irszam/minta.txt");
    int n = 0;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') ++n;
    return n;
}

// Each test gets a temporary folder of its own and a path for the data root in it. The root is
// only a name at first: a test that needs the folder to exist makes it itself.
class DefaultDataTest : public ::testing::Test {
protected:
    // Runs after a failed ASSERT too, so a core made by one test does not reach the next. The
    // window factory set by the login test is a local of that test, so the pointer to it has to be
    // dropped here.
    void TearDown() override {
        DeleteCore();
        SetCoreWindowFactory(nullptr);
    }
    // Must stay declared before `root`, whose initializer uses it; members are initialized in the
    // order of their declaration.
    TempDir base;
    std::string root = base / "tervix";
};

TEST_F(DefaultDataTest, AnEmptyRootGetsTheShippedFilesAndBothDatabases) {
    fs::create_directories(root);  // the user's data folder exists but is empty
    // The result separates two things: `ok` says the root can be used, `created` says that this
    // very call filled it. Later tests depend on the difference, as a root already in use gives ok
    // without created.
    const DataRootPreparation r = PrepareDataRoot(root.c_str(), kShipped.c_str(), "kalmor");
    ASSERT_TRUE(r.ok) << r.error.c_str();
    EXPECT_TRUE(r.created);
    for (const char* f : {"cat/dbd/biltosys.dbd", "cat/dbd/szamla.dbd", "cat/user/desktop.cfg", "cat/user/favorites.cfg",
                          "cat/user/datapref.cfg", "msg/hun/framekit.txr", "vista.ctb", "biltosys/biltosys.dbd",
                          "irszam/irszam.dbd", "tervix.cfg"})
        EXPECT_TRUE(fs::is_regular_file(base / ("tervix/" + std::string(f)))) << f;
    for (const char* d : {"log", "user"}) EXPECT_TRUE(fs::is_directory(base / ("tervix/" + std::string(d)))) << d;
    EXPECT_FALSE(fs::exists(root + ".prepare")) << "nothing is left beside the root";
    EXPECT_FALSE(fs::exists(root + ".prepare.lock"));
    EXPECT_FALSE(fs::exists(root + "/.prepare")) << "nor the work folder inside it";
    const std::string cfg = base.Read("tervix/tervix.cfg");
    // The line break closes the searched text, so the whole value has to match. A path that still
    // named the work folder, such as root + ".prepare", would not be found by this search.
    EXPECT_NE(cfg.find("dbdev_path=" + root + "\n"), std::string::npos) << cfg;
    EXPECT_NE(cfg.find("sys_modules=dkmsys\n"), std::string::npos) << cfg;
    // the backup's upload account is the installation's setting, not the program's
    for (const char* line : {"ftphost=\n", "ftphostusr=rovenb\n", "ftphostpwd=rovenb\n"})
        EXPECT_NE(cfg.find(line), std::string::npos) << line << cfg;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        // Read is given a path relative to the base, so the base and the slash after it are cut
        // off. With a base of "/tmp/x" (6 characters), "/tmp/x/tervix/tervix.cfg" is cut at 7 and
        // gives "tervix/tervix.cfg".
        const std::string bytes = base.Read(e.path().string().substr(base.path().size() + 1));
        // The search goes through the raw bytes of each regular file, the databases included, so
        // the initial password may not have been stored as plain text in a record either.
        EXPECT_EQ(bytes.find("kalmor"), std::string::npos) << "no password in the clear: " << e.path();
    }

    DKYSession s;
    s.setup(root.c_str(), "", "INTERNAL");
    ASSERT_TRUE(s.open());
    // The first argument is the module and the second the company. The system database (0) and the
    // postal codes (17) are opened with company 0, the modules further down with company 1.
    RDMDb* sys = s.openModuleDb(0, 0);
    ASSERT_NE(sys, nullptr);
    ASSERT_TRUE(s.loadCatalogue());
    DBWBiltosys svc(&s);
    svc.AttachSession(&s);
    EXPECT_TRUE(svc.CheckPassword("tervix", "kalmor"));
    // Differs from the right password only in the case of its last letter, so the check has to be
    // case-sensitive.
    EXPECT_FALSE(svc.CheckPassword("tervix", "kalmoR"));
    RDMDb* postal = s.openModuleDb(17, 0);
    ASSERT_NE(postal, nullptr);
    int count = 0;
    irszam_rec rec{};
    // A status of 0 means there is a current record; any other value ends the walk. A walk that
    // breaks off early is caught by the comparison of the count below.
    for (int st = postal->recFirst(dbrec::irszam::IRSZAM); st == 0; st = postal->recNext()) {
        ASSERT_EQ(postal->recRead(rec), 0);
        ++count;
        // One known row stands for the content of the fields. Its county has accented letters, so
        // the code page of the stored text is checked along with the value.
        if (std::strcmp(rec.irszam, "6720") == 0) {
            EXPECT_EQ(AnsiString(rec.helyseg), "Szeged");
            EXPECT_EQ(AnsiString(rec.megye), "Csongrád-Csanád"_a);
        }
    }
    EXPECT_EQ(count, SampleLines());

    // the first company with every module database of a new company, opened through the catalogue
    ceg_rec company{};
    // The key is handed over by address, so the value needs a variable of the key field's width.
    const int32_t one = 1;
    ASSERT_EQ(sys->findRead(dbrec::biltosys::K_CEG_CEGKOD, &one, &company), 0);
    EXPECT_STREQ(company.cegnev, "Minta Kft.");
    int entries = 0;
    adatbazis_rec a{};
    for (int st = sys->recFirst(dbrec::biltosys::ADATBAZIS); st == 0; st = sys->recNext()) {
        ASSERT_EQ(sys->recRead(a), 0);
        // Each catalogue entry has to belong to company 1, so no other company may have been
        // registered by the preparation.
        EXPECT_EQ(Val(a.cegkod), 1);
        ++entries;
    }
    // The same number as the modules listed in the next loop: 1 to 4, 6 to 11 and 14. A module
    // added to new companies has to be entered in both places.
    EXPECT_EQ(entries, 11);
    for (int module : {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 14}) EXPECT_NE(s.openModuleDb(module, 1), nullptr) << module;
    EXPECT_TRUE(fs::is_regular_file(root + "/001/06/001/szamla.db3"));
    // The module databases are closed before the session that opened them.
    s.closeAll();
    s.close();
}

// Every record of one type of a database, in key order, read as `Rec`.
template <class Rec>
std::vector<Rec> AllOf(RDMDb* db, int key) {
    std::vector<Rec> rows;
    for (int st = db->keyFirst(key); st == 0; st = db->keyNext(key)) {
        Rec r{};
        // EXPECT is used because ASSERT returns without a value and so compiles only in void
        // functions. After a failed read the failure is reported and the row is still added, so
        // the walk goes on.
        EXPECT_EQ(db->recRead(r), 0);
        rows.push_back(r);
    }
    return rows;
}

// What a new company's first day needs before any master data is typed: the lists its screens
// offer, pads that book their goods, invoice types with their printed titles.
TEST_F(DefaultDataTest, TheFirstCompanyHasTheListsItsFirstInvoiceNeeds) {
    ASSERT_TRUE(PrepareDataRoot(root.c_str(), kShipped.c_str(), "kalmor").created);
    // The line breaks on both sides make this a search for a whole line; a longer key that merely
    // ends in "window" would not match.
    EXPECT_NE(base.Read("tervix/tervix.cfg").find("\nwindow=max\n"), std::string::npos) << "the main window opens maximised";
    DKYSession s;
    s.setup(root.c_str(), "", "INTERNAL");
    ASSERT_TRUE(s.open());
    RDMDb* sys = s.openModuleDb(0, 0);
    ASSERT_TRUE(s.loadCatalogue());
    RDMDb* param = s.openModuleDb(1, 1);
    RDMDb* invoices = s.openModuleDb(6, 1);
    RDMDb* stock = s.openModuleDb(7, 1);
    // A null database stops the test here, before one of the pointers is used.
    ASSERT_TRUE(sys && param && invoices && stock);

    // invoice types: code, name, printed title, stock decrease
    std::vector<std::string> types;
    // Each record is packed into one text, so that a single comparison covers the fields, the
    // number of types and their order. Code 3 with order 3, name "Proforma", title "Proforma
    // számla" and effect 0 becomes "3/3 Proforma | Proforma számla | 0".
    for (const nyomtatasimod_rec& t : AllOf<nyomtatasimod_rec>(invoices, dbrec::szamla::K_NYOMTATASIMOD_NYOMTATASIMODKOD))
        types.push_back(std::to_string(Val(t.nyomtatasimodkod)) + "/" + std::to_string(Val(t.rogzitesido)) + " " +
                        t.nev + " | " + t.fejlec + " | " + std::to_string(Val(t.hatas)));
    EXPECT_EQ(types, (std::vector<std::string>{"1/1 Normál | Számla | 1"_cp,
                                               "2/2 Érvénytelenítő | Érvénytelenítő számla | 1"_cp,
                                               "3/3 Proforma | Proforma számla | 0"_cp,
                                               "5/5 Helyesbítő | Helyesbítő számla | 1"_cp}));

    // the pads: the invoice and delivery-note pads book to warehouse 1; quantities keep 2 decimals
    DBWSzamla szamla(&s);
    szamla.AttachSession();
    struct PadCase {
        int kind;
        bool books;
    };
    for (const PadCase c : {PadCase{DBWSzamla::kSzamla, true}, PadCase{DBWSzamla::kSzallitolevel, true},
                            PadCase{DBWSzamla::kEgyebBizonylat, false}}) {
        // The dataset is made anew for each kind, so the count of 1 below cannot include pads read
        // in an earlier round.
        LocalCds<TDBWSzamlaallomanyCDS> pads;
        SzamlaallomanyCDSStore store(pads.get());
        ASSERT_EQ(szamla.ReadSzamlaallomanyok(store, c.kind, true), 0);
        ASSERT_EQ(pads->RecordCount(), 1) << c.kind;
        EXPECT_EQ(pads->raktarikonyveles->AsBoolean(), c.books) << c.kind;
        // A pad that does not book stock must name no warehouse, which is stored as 0.
        EXPECT_EQ(pads->raktarkod->AsInteger(), c.books ? 1 : 0) << c.kind;
        EXPECT_EQ(pads->mennytizedes->AsInteger(), 2) << c.kind;
    }

    // the warehouse as the warehouse screen makes a new one: quantities to 2 decimals, price kind 5
    const auto warehouses = AllOf<raktar_rec>(stock, dbrec::anyag::K_RAKTAR_RAKTARKOD);
    ASSERT_EQ(warehouses.size(), 1u);
    EXPECT_EQ(AnsiString(warehouses[0].nev), "Központi raktár"_a);
    EXPECT_EQ(Val(warehouses[0].tizedes), 2);
    EXPECT_EQ(Val(warehouses[0].artipus), 5);

    // the factory movement types, as "Gyári értékek" restores them
    const auto shipped = AllOf<mozgasnem_rec>(stock, dbrec::anyag::K_MOZGASNEM_MOZGASNEMKOD);
    DBWAnyag anyag(&s);
    ASSERT_EQ(anyag.InsertGyariMozgasnemek(true, stock), 0);
    const auto factory = AllOf<mozgasnem_rec>(stock, dbrec::anyag::K_MOZGASNEM_MOZGASNEMKOD);
    ASSERT_FALSE(factory.empty());
    // Equal sizes show that the insert left no second copy beside the rows of the preparation. The
    // loop below also needs it, as it uses one index for both lists.
    ASSERT_EQ(shipped.size(), factory.size());
    for (size_t i = 0; i < factory.size(); ++i) {
        EXPECT_EQ(Val(shipped[i].mozgasnemkod), Val(factory[i].mozgasnemkod));
        EXPECT_STREQ(shipped[i].nev, factory[i].nev);
    }

    std::vector<std::string> units;
    for (const anyagmegyseg_rec& u : AllOf<anyagmegyseg_rec>(stock, dbrec::anyag::K_ANYAGMEGYSEG_EGYSEGNEV))
        units.push_back(u.egysegnev);
    // The records come in the order of their key and the expected names in a readable order, so
    // both lists are sorted the same way and only the set of names counts.
    std::sort(units.begin(), units.end());
    std::vector<std::string> expected{"db", "kg", "g", "l", "m", "m2", "m3", "óra"_cp, "pár"_cp, "csomag", "karton"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(units, expected);

    // one price form, of gross consumer prices, with its rule for every product group
    const auto forms = AllOf<arforma_rec>(param, dbrec::param::K_ARFORMA_ARFORMAKOD);
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(Val(forms[0].arformakod), 1);
    EXPECT_EQ(AnsiString(forms[0].arformanev), "Fogyasztói ár"_a);
    const auto rules = AllOf<cikkarforma_rec>(stock, dbrec::anyag::K_CIKKARFORMA_AZON);
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(Val(rules[0].arforma), 1);
    EXPECT_EQ(Val(rules[0].netto), 0);

    // the currencies of the shipped list, forint, euro and dollar first; the partners' collection type
    std::map<std::string, int> currencies;
    // Packs the place in the list and the unit of exchange into one number, place * 10000 + unit.
    // The forint at place 1 with unit 1 gives 10001; the yen at place 100 with unit 100 gives
    // 1000100. This stays readable as long as units are below 10000.
    for (const deviza_rec& d : AllOf<deviza_rec>(sys, dbrec::biltosys::K_DEVIZA_MNBKOD))
        currencies[d.mnbkod] = Val(d.rogzitesido) * 10000 + Val(d.valtasiegyseg);
    EXPECT_EQ(currencies.at("HUF"), 10001);
    EXPECT_EQ(currencies.at("EUR"), 20001);
    EXPECT_EQ(currencies.at("USD"), 30001);
    EXPECT_EQ(currencies.at("JPY"), 1000100);
    EXPECT_GE(currencies.size(), 30u);
    const auto collections = AllOf<gyujtotipus_rec>(sys, dbrec::biltosys::K_GYUJTOTIPUS_GYUJTOTIPUSKOD);
    ASSERT_EQ(collections.size(), 1u);
    EXPECT_EQ(Val(collections[0].gyujtotipuskod), 5);

    // the VAT keys as the product editor lists them: 27 % first, so it is the default
    QzTorzsadatok torzs(&s, 0);
    torzs.AttachSession();
    dbw::RowStore<afakulcs_rec> keys(0);
    ASSERT_EQ(torzs.FillAfakulcsok(keys, 20260101, false), 0);
    // Has to be an ASSERT, because the lines below index the first three rows. More keys may
    // follow them without failing the test.
    ASSERT_GE(keys.rows.size(), 3u);
    EXPECT_EQ(keys.rows[0].kulcs, 27);
    EXPECT_EQ(keys.rows[1].kulcs, 18);
    EXPECT_EQ(keys.rows[2].kulcs, 5);
    s.closeAll();
    s.close();
}

TEST_F(DefaultDataTest, TheAdministratorLogsInThroughTheCoreWithTheInitialPassword) {
    ASSERT_TRUE(PrepareDataRoot(root.c_str(), kShipped.c_str(), "kalmor").ok);
    UseBiltosysRightsModule();
    ScriptedLogin dialog;
    TestFactory factory;
    // The core gets its login window from this factory, so the scripted dialog answers in place of
    // a real window.
    factory.login = &dialog;
    SetCoreWindowFactory(&factory);
    CurrentDirGuard cwd(root);  // the program runs in its data root; no options on the command line
    QZCore* core = GetCore();
    // Only the quoted program path is passed, so the core has to find its settings without any
    // option, from the root that is now the current folder.
    ASSERT_TRUE(core->Configure(("\"" + root + "/prog/tervix\"").c_str()));
    ASSERT_TRUE(core->Start());
    RecordingSink sink;
    // One step is used up each time the dialog is shown: the first gives a wrong password, the
    // second the right one. That makes two showings and one message box for the refusal.
    dialog.steps = {{kModalOk, "tervix", "rossz", "", "hun"}, {kModalOk, "tervix", "kalmor", "", "hun"}};
    EXPECT_EQ(core->Login(&sink), kLoginOk);
    EXPECT_EQ(dialog.shown, 2);
    EXPECT_EQ(sink.boxes.size(), 1u) << "the wrong password is refused first";
    EXPECT_TRUE(core->IsLoggedIn());
    // The core is taken down inside the test while the sink, the dialog and the factory still
    // exist; they are locals and are gone by the time TearDown runs.
    core->UnloadModules();
    core->Logout();
    core->Shutdown();
}

TEST_F(DefaultDataTest, ASecondPreparationAndAUsedRootChangeNothing) {
    ASSERT_TRUE(PrepareDataRoot(root.c_str(), kShipped.c_str(), "kalmor").created);
    const auto before = Listing(root);
    // A different password is passed on purpose: since the listing has to stay the same, the
    // second call cannot have replaced the administrator's password.
    const DataRootPreparation again = PrepareDataRoot(root.c_str(), kShipped.c_str(), "masik1");
    EXPECT_TRUE(again.ok);
    EXPECT_FALSE(again.created);
    EXPECT_EQ(Listing(root), before);

    // A folder that already holds something is somebody's data: it is used as it is.
    const std::string other = base / "sajat";
    base.Write("sajat/jegyzet.txt", "x");
    const DataRootPreparation used = PrepareDataRoot(other.c_str(), kShipped.c_str(), "kalmor");
    EXPECT_TRUE(used.ok);
    EXPECT_FALSE(used.created);
    // Only the note written above is there, so neither shipped files nor a work folder were put
    // into a folder in use.
    EXPECT_EQ(Listing(other).size(), 1u);
}

// The prepared root holds the users' password hashes: it is the user's alone, unless the
// installation shares the folder with a group on purpose, which then keeps its rights and gets
// the group's rights on everything inside. Others never get a right.
enum class RootBefore { kNone, kMadeAsTheDataRoot, kMadeWithTheUmask, kMadeWithUmask002, kSharedWithAGroup };

// `before` says how the root is made ahead of the preparation. The three modes are what is
// expected afterwards, for the root itself, the folders below it and the files below it.
struct RightsCase {
    const char* name;
    RootBefore before;
    mode_t root, folders, files;
};
// GoogleTest finds this function by the type of its argument and prints the case's name in its
// messages instead of the bytes of the struct.
void PrintTo(const RightsCase& c, std::ostream* os) { *os << c.name; }

class DefaultDataRights : public DefaultDataTest, public ::testing::WithParamInterface<RightsCase> {};

TEST_P(DefaultDataRights, OfTheRootItsFoldersAndFiles) {
    const RightsCase& c = GetParam();
    // Sets a known mask, so that the results do not depend on the shell that runs the tests: a
    // folder made with 0777 gets 0755. The mask belongs to the whole process and is put back right
    // after the preparation, before its result is asserted.
    const mode_t oldMask = ::umask(022);
    switch (c.before) {
        case RootBefore::kNone: break;
        case RootBefore::kMadeAsTheDataRoot: ASSERT_TRUE(sys::ForceDataDirectories(root.c_str())); break;
        case RootBefore::kMadeWithTheUmask: fs::create_directories(root); break;
        case RootBefore::kMadeWithUmask002:
            // Under the mask set above the folder would get 0755, so the rights that a mask of 002
            // would give are set explicitly afterwards.
            fs::create_directories(root);
            ::chmod(root.c_str(), 0775);
            break;
        case RootBefore::kSharedWithAGroup:
            // The leading 2 of the mode set below is the setgid bit, by which entries made in the
            // folder take over its group. This is what marks a folder shared on purpose, unlike
            // the merely group-writable 0775.
            fs::create_directories(root);
            ::chmod(root.c_str(), 02770);
            break;
    }
    const DataRootPreparation r = PrepareDataRoot(root.c_str(), kShipped.c_str(), "kalmor");
    ::umask(oldMask);
    ASSERT_TRUE(r.ok) << r.error.c_str();
    struct stat st {};
    ASSERT_EQ(::stat(root.c_str(), &st), 0);
    // The mask 07777 removes the file type and keeps the permissions with the setuid, setgid and
    // sticky bits, so a lost setgid bit is noticed.
    EXPECT_EQ(st.st_mode & 07777, c.root);
    // Kept in a variable of its own because the loop below reuses `st` for each entry.
    const gid_t group = st.st_gid;
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        // lstat looks at the entry itself: a symbolic link is neither a folder nor a regular file
        // here, so its own mode is not checked.
        ASSERT_EQ(::lstat(e.path().c_str(), &st), 0);
        if (S_ISDIR(st.st_mode)) {
            EXPECT_EQ(st.st_mode & 07777, c.folders) << e.path();
        } else if (S_ISREG(st.st_mode)) {
            EXPECT_EQ(st.st_mode & 07777, c.files) << e.path();
            ++files;
        }
        if (c.before == RootBefore::kSharedWithAGroup) {
            EXPECT_EQ(st.st_gid, group) << e.path();
        }
    }
    // Without this the test would pass on an empty root, where the loop checks nothing.
    EXPECT_GT(files, 0);
    EXPECT_EQ(::stat((root + "/biltosys/biltosys.db3").c_str(), &st), 0) << "the system database is there";
}

// The modes stand in the order root, folders, files. In the shared case the folders inside must
// carry the setgid bit as well (02770), so that the group is passed on at each level, and files
// get 0660. The names become part of the test names, so they have to be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Roots, DefaultDataRights,
    ::testing::Values(RightsCase{"NoFolderYet", RootBefore::kNone, 0700, 0700, 0600},
                      RightsCase{"MadeAsTheDataRoot", RootBefore::kMadeAsTheDataRoot, 0700, 0700, 0600},
                      // a folder somebody made keeps its rights; what the program puts in is private
                      RightsCase{"MadeWithTheUmask", RootBefore::kMadeWithTheUmask, 0755, 0700, 0600},
                      // group-writable by the desktop's umask only: of the user's own group
                      RightsCase{"MadeWithUmask002", RootBefore::kMadeWithUmask002, 0775, 0700, 0600},
                      RightsCase{"SharedWithAGroup", RootBefore::kSharedWithAGroup, 02770, 02770, 0660}),
    [](const ::testing::TestParamInfo<RightsCase>& i) { return std::string(i.param.name); });

TEST_F(DefaultDataTest, TwoFirstStartsAtOnceTakeTurns) {
    DataRootPreparation a, b;
    // Both calls work on the same root, one in this thread and one in the other. Each writes its
    // own result, and `b` may be read only after the join.
    std::thread other([&] { b = PrepareDataRoot(root.c_str(), kShipped.c_str(), "kalmor"); });
    a = PrepareDataRoot(root.c_str(), kShipped.c_str(), "kalmor");
    other.join();
    EXPECT_TRUE(a.ok && b.ok) << a.error.c_str() << b.error.c_str();
    // The call that comes second has to find the finished root and use it, so its `created` is
    // false while both report ok.
    EXPECT_NE(a.created, b.created) << "exactly one of them prepares";
    EXPECT_TRUE(fs::is_regular_file(root + "/tervix.cfg"));
    EXPECT_FALSE(fs::exists(root + ".prepare"));
}

TEST_F(DefaultDataTest, AFailedPreparationLeavesNoHalfRoot) {
    struct Case {
        const char* name;
        std::string shipped;
        const char* password;
    };
    // The passwords refused here have 2 and 10 characters, while the one of 6 used elsewhere is
    // accepted. The first case has a good password, so only the missing folder can make it fail.
    const Case cases[] = {
        {"shipped files missing", base / "nincs", "kalmor"},
        {"password too short", kShipped, "ab"},
        {"password too long", kShipped, "kilenckar9"},
    };
    for (const auto& c : cases) {
        fs::create_directories(root);
        // Each round starts with a work folder left inside the root, so a failing preparation has
        // to clear away this old one too.
        base.Write("tervix/.prepare/regi.txt", "an interrupted earlier start");
        const DataRootPreparation r = PrepareDataRoot(root.c_str(), c.shipped.c_str(), c.password);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_FALSE(r.error.IsEmpty()) << c.name;
        // Pos counts from 1 and gives 0 when the text is not found, so the message must not repeat
        // the password. For "ab" this also rules out any word that contains these two letters.
        EXPECT_EQ(r.error.Pos(c.password), 0) << c.name;
        // The root itself stays, but empty, so the next start finds it in the state of a first
        // start.
        EXPECT_TRUE(fs::is_empty(root)) << c.name;
        EXPECT_FALSE(fs::exists(root + ".prepare")) << c.name;
    }
    // The stale work folder of an interrupted start does not stop the next one, nor what it
    // had moved into the root already.
    base.Write("tervix/.prepare/biltosys/biltosys.db3", "half");
    // By itself this file would make the root somebody's data, to be left alone. Together with the
    // work folder it is the remains of an interrupted start, so the preparation has to begin anew
    // and remove both.
    base.Write("tervix/cat/regi.txt", "moved before the start was cut");
    ASSERT_TRUE(PrepareDataRoot(root.c_str(), kShipped.c_str(), "kalmor").created);
    EXPECT_FALSE(fs::exists(root + "/regi.txt"));
    EXPECT_FALSE(fs::exists(root + "/cat/regi.txt"));
    EXPECT_FALSE(fs::exists(root + "/.prepare"));
}

TEST_F(DefaultDataTest, TheInitialPasswordIsASettingWithItsDefault) {
    const char* old = getenv("TERVIX_ADMIN_PASSWORD");
    // The value is copied because the changes below may invalidate the text behind `old`. The
    // pointer itself serves later only to tell whether the variable was set.
    const std::string kept = old ? old : "";
    unsetenv("TERVIX_ADMIN_PASSWORD");
    EXPECT_EQ(InitialAdminPassword(), "kalmor");
    // A variable that is set but empty counts the same as one that is not set, so an empty
    // password is not taken from it.
    setenv("TERVIX_ADMIN_PASSWORD", "", 1);
    EXPECT_EQ(InitialAdminPassword(), "kalmor");
    setenv("TERVIX_ADMIN_PASSWORD", "jelszó1", 1);
    EXPECT_EQ(InitialAdminPassword(), "jelszó1"_a);
    // An unset variable is removed again instead of being set to an empty text, so the environment
    // is as it was for the tests that follow.
    if (old) setenv("TERVIX_ADMIN_PASSWORD", kept.c_str(), 1);
    else unsetenv("TERVIX_ADMIN_PASSWORD");
}

// What the program entry hands over reaches the core's parameters item by item.
TEST_F(DefaultDataTest, ArgumentsWithBlanksReachTheCoreWhole) {
    CurrentDirGuard cwd(base.path());
    // Three items hold what a plain joining with blanks would lose: values with blanks inside and
    // a value whose quotation marks belong to it. The count of 4 passed below includes the
    // program's name.
    const char* argv[] = {"tervix", "-pwd=titkos jelszo", "-db=Kis Bolt", "-usr=\"ő\""};
    QZCore* core = GetCore();
    core->Configure(CommandLineText((root + "/my prog/tervix").c_str(), 4, argv).c_str());
    EXPECT_EQ(core->ParamText("pwd"), "titkos jelszo");
    EXPECT_EQ(core->ParamText("db"), "Kis Bolt");
    EXPECT_EQ(core->ParamText("usr"), "\"ő\""_a);
    EXPECT_EQ(core->GetProgramDir(), AnsiString((root + "/my prog").c_str()));
}

}  // namespace

// A data root that cannot be made says where and why (the system's own text of the error).
TEST_F(DefaultDataTest, AnUncreatableRootNamesThePathAndTheSystemsReason) {
    // A regular file takes the place of the parent folder, so creating the root below it fails
    // whatever the rights of the user are.
    base.Write("foglalt", "a file where a folder should be");
    const std::string below = base / "foglalt/tervix";
    const DataRootPreparation r = PrepareDataRoot(below.c_str(), kShipped.c_str(), "kalmor");
    ASSERT_FALSE(r.ok);
    EXPECT_GT(r.error.Pos(below.c_str()), 0) << r.error.c_str();
    const std::string reason = std::error_code(ENOTDIR, std::generic_category()).message();
    // Either reason is accepted, because it depends on the step that meets the file first: walking
    // through it gives ENOTDIR, making a folder in its place gives EEXIST.
    const std::string exists = std::error_code(EEXIST, std::generic_category()).message();
    const std::string text = r.error.str();
    EXPECT_TRUE(text.find(reason) != std::string::npos || text.find(exists) != std::string::npos) << text;
}

// What the company switch accepts as a data folder: only one that holds a company's databases.
struct FolderCase {
    const char* name;
    // Builds the folder under the test's base and returns its path. It also gets the prepared
    // root, which the accepted case returns as it is.
    std::function<std::string(const TempDir&, const std::string& prepared)> make;
    const char* reason;  // a part of the refusal ("" when the folder is accepted)
};

class CompanyFolder : public DefaultDataTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(CompanyFolder, IsCheckedBeforeItIsUsed) {
    const FolderCase& c = GetParam();
    ASSERT_TRUE(PrepareDataRoot(root.c_str(), kShipped.c_str(), "kalmor").ok);
    const std::string folder = c.make(base, root);
    // Listing throws on a folder that does not exist, so the missing case gets an empty map.
    // decltype only takes the type and does not run the call inside it.
    const auto before = fs::exists(folder) ? Listing(folder) : decltype(Listing(folder)){};
    const AnsiString problem = CompanyFolderProblem(folder.c_str(), "rdm", "", "INTERNAL");
    if (!*c.reason) {
        EXPECT_TRUE(problem.IsEmpty()) << problem.c_str();
    } else {
        EXPECT_GT(problem.Pos(c.reason), 0) << problem.c_str();
        EXPECT_GT(problem.Pos(folder.c_str()), 0) << "the refusal names the folder: " << problem.c_str();
    }
    // The look changes no file that was there and makes no database (the engine's lock files
    // are all it may leave).
    if (fs::exists(folder)) {
        const auto after = Listing(folder);
        for (const auto& [file, stamp] : before) {
            const auto it = after.find(file);
            EXPECT_TRUE(it != after.end() && it->second == stamp) << file << " changed";
        }
        // New files may appear, but not with the extension .db3: looking at a folder must not turn
        // it into one that seems to hold a database.
        for (const auto& [file, stamp] : after)
            EXPECT_TRUE(before.count(file) || fs::path(file).extension() != ".db3") << file << " made";
    }
}

// The refused folders get one step further each: no folder, nothing in it, files but no schema, a
// schema without its database, and both with an unreadable database. The expected text shows which
// check stopped it.
const FolderCase kFolderCases[] = {
    {"Prepared", [](const TempDir&, const std::string& prepared) { return prepared; }, ""},
    {"Missing", [](const TempDir& b, const std::string&) { return b / "nincs"; }, "nem érhető el"_cp},
    {"Empty",
     [](const TempDir& b, const std::string&) {
         fs::create_directories(b / "ures");
         return b / "ures";
     },
     "nincs cégadatbázis"_cp},
    {"Foreign",
     [](const TempDir& b, const std::string&) {
         b.Write("kepek/nyaralas.jpg", "not a database");
         return b / "kepek";
     },
     "biltosys.dbd"},
    {"SchemaOnly",
     [](const TempDir& b, const std::string&) {
         fs::create_directories(b / "csak/biltosys");
         // The schema is the shipped one, so the missing database is the only thing left to
         // refuse.
         fs::copy_file(kShipped + "/cat/dbd/biltosys.dbd", b / "csak/biltosys/biltosys.dbd");
         return b / "csak";
     },
     "biltosys.db3"},
    {"GarbledSystemDatabase",
     [](const TempDir& b, const std::string&) {
         fs::create_directories(b / "mas/biltosys");
         fs::copy_file(kShipped + "/cat/dbd/biltosys.dbd", b / "mas/biltosys/biltosys.dbd");
         b.Write("mas/biltosys/biltosys.db3", "garbage, not a database");
         return b / "mas";
     },
     "nem olvasható"_cp},
};

INSTANTIATE_TEST_SUITE_P(Folders, CompanyFolder, ::testing::ValuesIn(kFolderCases),
                         [](const ::testing::TestParamInfo<FolderCase>& i) { return std::string(i.param.name); });
