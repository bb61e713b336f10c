// The module database session: the catalogue, opening, sharing and releasing module databases,
// the module tables.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "dbtest.h"
#include "platform/sys/classes.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/db/engine/opguard.h"
#include "tervix/db/engine/rdmlocks.h"
#include "tervix/db/engine/recordlayout.h"
#include "tervix/db/records/biltosys.h"

namespace {

// The record starts zeroed and each copy stops one byte short of its field, so both texts stay
// terminated even when cut. The default right of 7 is what the catalogue test expects back.
adatbazis_rec Catalogue(int modul, int kod, int ceg, const char* path, const char* nev = "db") {
    adatbazis_rec a{};
    a.modulkod = modul;
    a.adatbaziskod = kod;
    a.cegkod = ceg;
    a.defaultjogkod = 7;
    std::strncpy(a.adatbazisnev, nev, sizeof a.adatbazisnev - 1);
    std::strncpy(a.eleresiut, path, sizeof a.eleresiut - 1);
    return a;
}

// The fixture builds a data folder with a system database, a postal code database and four module
// databases, fills the catalogue, and leaves a session open with the catalogue loaded. Only the
// system database is open when a test begins.
class DKYSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // setup fills the error log path only while it is empty, so a path left from elsewhere
        // would keep this test's folder from being used.
        RDMErrorLogPath() = AnsiString();
        root.makeDb("biltosys", "biltosys", "biltosys.dbd");
        root.makeDb("irszam", "irszam", "modul.dbd");
        root.makeDb("001/06/001", "szamla", "modul.dbd");
        root.makeDb("002/06/002", "szamla", "modul.dbd");
        root.makeDb("001/11/001", "partner", "modul.dbd");
        root.makeDb("001/12/001", "ber", "modul.dbd");
        // The rows are written and committed by a separate session that is closed again before the
        // tested one opens.
        fillCatalogue();
        s.setup(root.path, "", "INTERNAL");
        s.busyRetryPauseMs = 1;
        ASSERT_TRUE(s.open());
        // The catalogue is read from the system database, module 0 code 0, so this has to be open
        // before loadCatalogue.
        ASSERT_NE(s.openModuleDb(0, 0), nullptr);
        ASSERT_TRUE(s.loadCatalogue());
    }
    void TearDown() override {
        s.closeAll();
        s.close();
        // Emptying the path lets the next test's setup take its own folder instead of one that has
        // been removed.
        RDMErrorLogPath() = AnsiString();
    }
    void fillCatalogue() {
        RDMSession w;
        ASSERT_TRUE(w.open());
        RDMDb* db = w.openDb((root.path + "/biltosys/biltosys").c_str(), nullptr, true);
        ASSERT_NE(db, nullptr);
        ASSERT_TRUE(w.beginTrans("catalogue"));
        // The paths are stored with backslashes, relative to the data folder. The last three rows
        // leave it in three different ways: by climbing up, by a leading backslash and by a drive
        // letter.
        adatbazis_rec rows[] = {
            Catalogue(6, 1, 1, "001\\06\\001\\szamla", "Alfa sz\xE1mla"),
            Catalogue(6, 2, 2, "002\\06\\002\\szamla"),
            Catalogue(11, 1, 1, "001\\11\\001\\partner"),
            Catalogue(12, 1, 1, "001\\12\\001\\ber"),
            Catalogue(6, 1, 1, "001\\06\\001\\masik"),  // repeats {6, 1, 1}: ignored
            Catalogue(6, 3, 3, "..\\..\\kint\\szamla"),
            Catalogue(6, 4, 4, "\\abs\\szamla"),
            Catalogue(6, 5, 5, "C:\\adat\\szamla"),
        };
        for (const auto& r : rows) ASSERT_EQ(db->fillNew(10005, &r), 0);
        // Only the first link joins two catalogued databases. The second points to module 99,
        // which the module table does not know, and the third starts from a database that has no
        // catalogue row; loading has to cope with both.
        kapcsadatbazis_rec links[] = {{6, 1, 11, 1, 0}, {6, 1, 99, 5, 0}, {7, 9, 11, 1, 0}};
        for (const auto& k : links) ASSERT_EQ(db->fillNew(10012, &k), 0);
        ceg_rec c2{}, c1{};
        c2.cegkod = 2;
        std::strcpy(c2.cegnev, "Beta Kft.");
        c1.cegkod = 1;
        std::strcpy(c1.cegnev, "Alfa Bt.");
        // Company 2 is stored before company 1, so a list that comes back as 1, 2 has been ordered
        // by code and not by insertion.
        ASSERT_EQ(db->fillNew(10017, &c2), 0);
        ASSERT_EQ(db->fillNew(10017, &c1), 0);
        ASSERT_TRUE(w.commitTrans());
        w.close();
    }
    // Each match adds 1, so an answer above 1 reveals a database entered twice.
    int entries(int module, int code) const {
        int n = 0;
        for (const auto& e : s.databases()) n += e.moduleIndex == module && e.dbCode == code;
        return n;
    }

    // The folder is declared before the session, so it is destroyed after it and is not removed
    // while the session still exists.
    TempRoot root;
    DKYSession s;
};

TEST_F(DKYSessionTest, SetupDerivesThePathsFromTheDataFolder) {
    EXPECT_EQ(s.dataPath(), root.path);
    AnsiString copy;
    s.dataPath(copy);
    EXPECT_EQ(copy, root.path);
    EXPECT_EQ(s.ctbPath, root.path);
    EXPECT_EQ(s.taskFilePath, root.path + "\\vista.taf");
    EXPECT_EQ(RDMErrorLogPath(), root.path + "\\log\\rdmerr.log");
    DKYSession later;
    // A second session takes its own lock setting, but the log path is shared by the whole process
    // and keeps its first value.
    later.setup("/mashol", "", "TCP");
    EXPECT_EQ(RDMErrorLogPath(), root.path + "\\log\\rdmerr.log");  // set once
    EXPECT_EQ(later.lockComm, "TCP");
}

TEST_F(DKYSessionTest, TheCatalogueKeepsEachDatabaseOnceWithItsLinks) {
    EXPECT_EQ(entries(6, 1), 1);
    DKYSession::DBWDbInfo info;
    ASSERT_TRUE(s.getDbInfo(info, 6, 1));
    // The first row for {6, 1} wins: the path ends in szamla, not in the masik of the repeated
    // row.
    EXPECT_EQ(info.path, "001\\06\\001\\szamla");
    EXPECT_EQ(info.name, "Alfa sz\xE1mla");
    EXPECT_EQ(info.defaultRight, 7);
    // The links are indexed by module and hold the database code, so this reads as module 11, code
    // 1.
    EXPECT_EQ(info.linked[11], 1);
    // A catalogued database has an entry before it is opened; its pointer stays null until then.
    EXPECT_EQ(info.db, nullptr);
    EXPECT_FALSE(s.getDbInfo(info, 9, 1));
    AnsiString folder;
    ASSERT_TRUE(s.dbFolderName(folder, 6, 2));
    EXPECT_EQ(folder, "002\\06\\002");
    EXPECT_FALSE(s.dbFolderName(folder, 9, 9));
}

TEST_F(DKYSessionTest, OpensAreSharedAndTheLastReleaseCloses) {
    RDMDb* a = s.openModuleDb(6, 1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name(), root.path + "\\001\\06\\001\\szamla");
    // The second open returns the same object and raises the count to 2, so two releases are
    // needed to close it. getModuleDb only looks the database up: calling it between the releases
    // does not keep it open.
    EXPECT_EQ(s.openModuleDb(6, 1), a);
    DKYSession::DBWDbInfo info;
    ASSERT_TRUE(s.getDbInfo(info, 6, 1));
    EXPECT_EQ(info.openCount, 2);
    s.releaseModuleDb(6, 1);
    EXPECT_EQ(s.getModuleDb(6, 1), a);
    s.releaseModuleDb(6, 1);
    EXPECT_EQ(s.getModuleDb(6, 1), nullptr);
    EXPECT_EQ(entries(6, 1), 1);  // the entry stays, closed
    s.releaseModuleDb(6, 1);      // not open: nothing happens

    // released by the database itself as well
    RDMDb* b = s.openModuleDb(6, 2);
    ASSERT_NE(b, nullptr);
    s.releaseModuleDb(b);
    EXPECT_EQ(s.getModuleDb(6, 2), nullptr);
    EXPECT_EQ(s.openModuleDb(9, 1), nullptr);  // not catalogued
}

TEST_F(DKYSessionTest, CodeZeroFindsTheFirstOpenDatabaseOfTheModule) {
    RDMDb* ber = s.openModuleDb(12, 1);
    ASSERT_NE(ber, nullptr);
    // Module 12 is open at this point and module 11 is only catalogued. Code 0 must neither settle
    // for another module nor open anything itself.
    EXPECT_EQ(s.getModuleDb(11, 0), nullptr);
    RDMDb* partner = s.openModuleDb(11, 1);
    ASSERT_NE(partner, nullptr);
    EXPECT_EQ(s.getModuleDb(11, 0), partner);
    RDMDb* second = s.openModuleDb(6, 2);
    EXPECT_EQ(s.getModuleDb(6, 0), second);
    // A release with code 0 finds its database in the same way as the lookup does.
    s.releaseModuleDb(11, 0);
    EXPECT_EQ(s.getModuleDb(11, 0), nullptr);
    // the databases work under their numbers after one before them closed
    EXPECT_EQ(second->recFirst(10000), 2);
}

TEST_F(DKYSessionTest, ThePostalCodeDatabaseOpensWithoutACatalogueEntry) {
    EXPECT_EQ(entries(17, 0), 0);
    // The entry is created by the open itself, and the path comes from the module's own name
    // instead of a catalogue row.
    RDMDb* ir = s.openModuleDb(17, 0);
    ASSERT_NE(ir, nullptr);
    EXPECT_EQ(ir->name(), root.path + "\\irszam\\irszam");
    EXPECT_EQ(entries(17, 0), 1);
    EXPECT_EQ(s.getModuleDb(17, 0), ir);
}

TEST_F(DKYSessionTest, ACataloguePathOutsideTheDataFolderIsRefused) {
    for (int code : {3, 4, 5}) EXPECT_EQ(s.openModuleDb(6, code), nullptr) << code;
    // A refused path must not leave a folder behind above the data root either.
    EXPECT_FALSE(sys::PathExists(root.path + "/../kint"));
    EXPECT_EQ(s.dbCount(), 1);  // only the system database
}

TEST_F(DKYSessionTest, CompaniesAndTheirDatabases) {
    DKYDbGroupInfoCont list;
    ASSERT_TRUE(s.loadCompanies(list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].companyCode, 1);
    EXPECT_EQ(list[0].companyName, "Alfa Bt.");
    EXPECT_EQ(list[1].companyName, "Beta Kft.");

    EXPECT_EQ(s.companyOfModuleDb(6, 2), 2);
    // Module 11 has no database with code 2, and the answer for an unknown database is company 0.
    EXPECT_EQ(s.companyOfModuleDb(11, 2), 0);
    // The array is indexed by module and needs room for kModuleCount entries. Modules in which the
    // company has no database get 0, as module 2 does here.
    int codes[kModuleCount];
    s.moduleCompanies(codes, 1);
    EXPECT_EQ(codes[6], 1);
    EXPECT_EQ(codes[11], 1);
    EXPECT_EQ(codes[2], 0);
}

// Reading the catalogue again keeps the open databases with their open counts, so that their
// users still share and release them; closed entries and links are read afresh.
TEST_F(DKYSessionTest, ReadingTheCatalogueAgainKeepsTheOpenDatabases) {
    RDMDb* a = s.openModuleDb(6, 1);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(s.openModuleDb(6, 1), a);
    // The reload happens with an open count of 2, which has to survive it.
    ASSERT_TRUE(s.loadCatalogue());
    EXPECT_EQ(entries(6, 1), 1);
    EXPECT_EQ(entries(0, 0), 1);
    EXPECT_EQ(entries(6, 2), 1);
    DKYSession::DBWDbInfo info;
    ASSERT_TRUE(s.getDbInfo(info, 6, 1));
    EXPECT_EQ(info.db, a);
    EXPECT_EQ(info.openCount, 2);
    EXPECT_EQ(info.linked[11], 1);
    EXPECT_EQ(s.openModuleDb(6, 1), a);  // shared, not opened a second time
    EXPECT_EQ(s.dbCount(), 2);
    // The open after the reload made the count 3, so exactly three releases bring it to 0 and
    // close the database. Had the reload reset the count, it would have closed too early.
    for (int i = 0; i < 3; ++i) s.releaseModuleDb(6, 1);
    EXPECT_EQ(s.getModuleDb(6, 1), nullptr);
    EXPECT_EQ(s.dbCount(), 1);  // the last release closed it
}

// The catalogue read inside a step that holds its read locks already (a login's reads under one
// lock set) is read as on its own: the lock it finds held is no failure, and stays held.
TEST_F(DKYSessionTest, TheCatalogueReadsUnderALockHeldAroundIt) {
    RDMDb* sys = s.getModuleDb(0, 0);
    ASSERT_NE(sys, nullptr);
    {
        // The guard holds read locks on both catalogue tables until the end of this block, so the
        // load inside it meets locks that its own session already has.
        const auto held = HoldReadLocks(sys, {dbrec::biltosys::ADATBAZIS, dbrec::biltosys::KAPCSADATBAZIS});
        ASSERT_TRUE(held && held->locked());
        ASSERT_TRUE(s.loadCatalogue());
        EXPECT_EQ(entries(6, 2), 1);
        DKYSession::DBWDbInfo info;
        ASSERT_TRUE(s.getDbInfo(info, 6, 1));
        EXPECT_EQ(info.linked[11], 1);
        RDMLock key;
        key.item = dbrec::biltosys::ADATBAZIS;
        // find answers a position, so 0 or more means that the lock is in the list. A load that
        // freed the locks it merely found would fail here.
        EXPECT_GE(sys->heldLocks().find(key), 0) << "the outer lock is still held";
    }
    // With the guard gone, the load has to take its locks itself again.
    EXPECT_TRUE(s.loadCatalogue());
}

// The last close ends the task: the entries are closed, and a reopened session opens them anew.
TEST_F(DKYSessionTest, ClosingTheSessionClosesItsEntries) {
    ASSERT_NE(s.openModuleDb(6, 1), nullptr);
    // The session is closed without releasing the module database first, so close has to clear the
    // pointers in the entries; otherwise they would point to closed databases.
    ASSERT_TRUE(s.close());
    for (const auto& e : s.databases()) EXPECT_EQ(e.db, nullptr) << e.moduleIndex;
    ASSERT_TRUE(s.open());
    // Numbers are given out in order of opening and start again after the close: the system
    // database gets 0 and the next one 1.
    RDMDb* sys = s.openModuleDb(0, 0);
    ASSERT_NE(sys, nullptr);
    EXPECT_EQ(sys->dbNumber(), 0);
    ASSERT_TRUE(s.loadCatalogue());
    RDMDb* a = s.openModuleDb(6, 1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->dbNumber(), 1);
}

TEST_F(DKYSessionTest, CloseAllEmptiesTheSet) {
    ASSERT_NE(s.openModuleDb(6, 1), nullptr);
    // closeAll does not wait for the open counts: module 6 is closed although its user never
    // released it.
    s.closeAll();
    EXPECT_TRUE(s.databases().empty());
    EXPECT_EQ(s.dbCount(), 0);
    EXPECT_FALSE(s.loadCatalogue());  // the system database is gone
}

TEST_F(DKYSessionTest, TheFileTableNamesTheFilesTheEngineKeeps) {
    for (int module : {6, 11}) {
        RDMDb* db = s.openModuleDb(module, 1);
        ASSERT_NE(db, nullptr);
        std::vector<AnsiString> files;
        ASSERT_TRUE(ModuleFiles(module, files));
        // Database names carry backslashes, so the name is turned into the host's form before its
        // folder is cut off. SetUp placed only the .dbd file there, so any other file listed must
        // have been created by the open.
        AnsiString folder = sys::ExtractFilePath(sys::NativePath(db->name()));
        for (const AnsiString& f : files) EXPECT_TRUE(sys::FileExists(folder + f)) << f.c_str();
    }
}

// A module database whose dictionary (it travels in backups) lays out a record type otherwise
// than the program's struct is refused at open: a longer record would be read past the struct,
// a moved field taken from other bytes.
struct DictionaryCase {
    // Each case replaces one piece of text, from, with another, to, in the shipped dictionary;
    // opens tells whether the result may still be opened.
    const char* name;
    const char* from;
    const char* to;
    bool opens;
};

// The parameter interface is added to the existing fixture, so each case runs on a fresh data
// folder with the catalogue loaded.
class DKYSessionDictionary : public DKYSessionTest, public ::testing::WithParamInterface<DictionaryCase> {};

TEST_P(DKYSessionDictionary, OnlyTheProgramsLayoutsOpen) {
    const DictionaryCase& c = GetParam();
    std::ifstream in(std::string(TERVIX_SOURCE_DIR) + "/data/cat/dbd/partner.dbd");
    std::stringstream all;
    all << in.rdbuf();
    std::string text = all.str();
    const size_t at = text.find(c.from);
    // If the shipped dictionary no longer holds the text, the case stops here instead of testing
    // an unaltered file.
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, std::strlen(c.from), c.to);
    // This replaces the fixture's dictionary while the database is still closed. The temporary
    // stream is closed at the end of the statement, so the open below reads the complete text.
    std::ofstream(std::string((root.path + "/001/11/001/partner.dbd").c_str())) << text;
    RDMDb* db = s.openModuleDb(11, 1);
    EXPECT_EQ(db != nullptr, c.opens);
    if (!c.opens) {
        EXPECT_EQ(s.getStatus(), S_INCOMPAT);
    }
    // the check stays off for a session that reads another edition's databases
    s.releaseModuleDb(11, 1);
    s.checkLayouts(false);
    EXPECT_NE(s.openModuleDb(11, 1), nullptr);
}

// The second case changes only the record's length, 526 to 726. The third keeps the record line
// and changes one number of a single field, so comparing record lengths alone would not catch it.
INSTANTIATE_TEST_SUITE_P(
    Cases, DKYSessionDictionary,
    ::testing::Values(DictionaryCase{"AsShipped", "record partner_rec 12 526", "record partner_rec 12 526", true},
                      DictionaryCase{"RecordLonger", "record partner_rec 12 526", "record partner_rec 12 726", false},
                      DictionaryCase{"FieldOtherwise", "  field 6 partnerkod char 24 7", "  field 6 partnerkod char 24 6", false}),
    [](const auto& i) { return std::string(i.param.name); });

// Every shipped dictionary passes the check at open.
TEST(ShippedDictionaries, AgreeWithTheProgramsLayouts) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(std::string(TERVIX_SOURCE_DIR) + "/data/cat/dbd")) {
        if (e.path().extension() != ".dbd") continue;
        ++n;
        // The mismatch check takes the path without its extension and answers with an empty text
        // when the layouts agree.
        const std::string stem = (e.path().parent_path() / e.path().stem()).string();
        EXPECT_EQ(DictionaryMismatch(stem.c_str()), "") << stem;
    }
    // An empty or wrong folder would pass the loop without checking anything; the count rules that
    // out.
    EXPECT_GT(n, 10);
}

TEST(ModuleTables, NamesAndFiles) {
    EXPECT_STREQ(ModuleName(16, 1), "szamla");
    EXPECT_STREQ(ModuleName(16, 2), "DKL");
    // For an unknown module the display name is a placeholder but the file name is null, so a
    // caller building a path from the latter has to check it first.
    EXPECT_STREQ(ModuleName(99, 2), "???");
    EXPECT_EQ(ModuleName(99, 1), nullptr);
    EXPECT_STREQ(ModuleName(17, 2), "Irányítószámok"_cp);

    std::vector<AnsiString> files;
    ASSERT_TRUE(ModuleFiles(17, files));
    EXPECT_EQ(files, (std::vector<AnsiString>{"irszam.dbd", "irszam.db3"}));
    // The list still holds two names from the call before; a failed call has to empty it so that
    // they are not taken for this module's files.
    EXPECT_FALSE(ModuleFiles(18, files));
    EXPECT_TRUE(files.empty());
    TStringList list;
    EXPECT_TRUE(ModuleFiles(0, list));
    EXPECT_EQ(list.Count(), 2);
    for (int m = 0; m < kModuleCount; ++m) {
        ASSERT_TRUE(ModuleFiles(m, files)) << m;
        // The dictionary always comes first in the list, and its name is built from the module's
        // file name, so the two tables have to be changed together.
        EXPECT_EQ(files[0], AnsiString(ModuleName(m, 1)) + ".dbd") << m;
    }
}

TEST(OperationParam, ResetsToBrowseWithoutSelect) {
    DKYOperationParam p;
    EXPECT_EQ(p.select, 0);
    EXPECT_EQ(p.mode, 1);
    p.select = 1;
    p.mode = 8;
    // A reset gives the same values as a new object, so a parameter can be reused without carrying
    // over the earlier selection or mode.
    p.reset();
    EXPECT_EQ(p.select, 0);
    EXPECT_EQ(p.mode, 1);
    lst_rec l;
    l.Id = 5;
    std::strcpy(l.Port, "LPT1");
    // Here the reset value of Id is 1, not 0, and the port becomes an empty text.
    l.reset();
    EXPECT_EQ(l.Id, 1);
    EXPECT_EQ(l.Port[0], 0);
}

}  // namespace
