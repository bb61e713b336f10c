// The administration operations: a new company with its catalogue entries and module
// databases on a temporary data root, the failures that leave nothing behind, the checks of
// the users window, the choice lists and the printer list.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/sys/literal.h"
#include "platform/vcl/dbclient.h"
#include "servicetest.h"
#include "tervix/db/datasets/biltosys/cegcds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/services/QzFelugyelet.h"
#include "tervix/services/dbwframe.h"
#include "tests/packedvalue.h"

namespace {

using namespace svctest;
using namespace dbrec::biltosys;
namespace fs = std::filesystem;

// Runs QzFelugyelet on a temporary data root with one company and checks both what it writes and
// what it leaves untouched. Creating a company concerns three places: the company row, its
// catalogue entries and, when files are asked for, a folder of module databases. The helpers give
// the found and the expected state of these, and the tests compare them after success and after
// failure. The last test creates no company: it calls static checks and list fillers on data of
// its own.
class FelugyeletTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function only, so this one has to
        // stop by itself before it uses the root or the databases.
        if (HasFatalFailure()) return;
        fs::create_directories((root + "/cat").c_str());
        // The schemas are copied so that a test can move one away without touching the shipped
        // set.
        fs::copy(Shipped("cat/dbd").c_str(), (root + "/cat/dbd").c_str(), fs::copy_options::recursive);
        // the fixture's company 1, whose parameter database is open
        ceg_rec one{};
        one.cegkod = 1;
        put(biltosys, CEG, std::vector<ceg_rec>{one});
        qz = std::make_unique<QzFelugyelet>(&session, 0);
        ASSERT_TRUE(qz->AttachSession(0));
    }
    void TearDown() override {
        // The service was given a pointer to the session, so it is destroyed before the base class
        // tears down the fixture.
        qz.reset();
        ServiceTest::TearDown();
    }
    // The row carries a name and no cegkod; CreateCeg works out the code and hands it back through
    // the pointer. Failure tests start from -1 and expect that value to survive.
    int create(const char* name, int32_t* code, bool files) {
        LocalCds<TDBWCegCDS> ds;
        ds->Append();
        ds->FieldByName("cegnev")->SetAsString(name);
        ds->Post();
        return qz->CreateCeg(ds.get(), code, files);
    }
    std::vector<ceg_rec> companies() { return recordsOf<ceg_rec>(biltosys, CEG); }
    // Also checks two fields of each entry it collects: adatbaziskod equals the company's code and
    // defaultjogkod is 0. The paths stay in the order they were read, which the comparisons with
    // pathsOf depend on.
    std::vector<std::string> entriesOf(int32_t company) {
        std::vector<std::string> out;
        for (const adatbazis_rec& a : recordsOf<adatbazis_rec>(biltosys, ADATBAZIS)) {
            if (a.cegkod != company) continue;
            EXPECT_EQ(Val(a.adatbaziskod), company);
            EXPECT_EQ(Val(a.defaultjogkod), 0);
            out.push_back(a.eleresiut);
        }
        return out;
    }
    std::string folder(int32_t company) {
        char b[8];
        std::snprintf(b, sizeof b, "%03d", company);
        return std::string(root.c_str()) + "/" + b;
    }
    // Company 2 and module 6 give 002\06\002\szamla. The modules rise by number, with gaps at 5,
    // 12 and 13; whole vectors are compared, so an entry that is missing, extra or out of order
    // fails.
    static std::vector<std::string> pathsOf(int32_t c) {
        std::vector<std::string> out;
        const std::pair<int, const char*> modules[] = {{1, "param"},     {2, "penzugy"},  {3, "fokonyv"}, {4, "merleg"},
                                                       {6, "szamla"},    {7, "anyag"},    {8, "rendeles"},
                                                       {9, "munkalap"},  {10, "eszkoz"},  {11, "partner"},
                                                       {14, "nyilv"}};
        for (auto [m, s] : modules) {
            char b[64];
            std::snprintf(b, sizeof b, "%03d\\%02d\\%03d\\%s", c, m, c, s);
            out.push_back(b);
        }
        return out;
    }
    std::unique_ptr<QzFelugyelet> qz;
};

TEST_F(FelugyeletTest, CreateCegMakesTheCompanyItsEntriesAndItsDatabases) {
    int32_t code = -1;
    ASSERT_EQ(create("Minta Kft.", &code, true), 0);
    EXPECT_EQ(code, 2);
    auto cs = companies();
    ASSERT_EQ(cs.size(), 2u);
    EXPECT_EQ(Val(cs[1].cegkod), 2);
    EXPECT_STREQ(cs[1].cegnev, "Minta Kft.");
    EXPECT_EQ(entriesOf(2), pathsOf(2));
    for (const std::string& p : pathsOf(2)) {
        std::string path = std::string(root.c_str()) + "/" + p;
        for (char& ch : path)
            if (ch == '\\') ch = '/';
        EXPECT_TRUE(fs::exists(path + ".dbd")) << path;
        EXPECT_TRUE(serverrun::Stored(path)) << path;
    }
    EXPECT_FALSE(fs::exists(std::string(root.c_str()) + "/initdb.taf"));

    // the new databases open through the catalogue and are empty
    ASSERT_TRUE(session.loadCatalogue());
    // Module 6 of company 2 is reached through the entries just written, so this shows that the
    // stored path leads to a database that opens.
    RDMDb* szamla = session.openModuleDb(6, 2);
    ASSERT_NE(szamla, nullptr);
    EXPECT_EQ(countOf(szamla, 10016), 0);
}

TEST_F(FelugyeletTest, CodesFollowTheHighestAndTheCatalogueNamesEveryModule) {
    // With company 1 from SetUp the codes are 1, 2 and 7, so the next is 8 although 3 to 6 are
    // free. Once 11 is added, the next is 12.
    std::vector<ceg_rec> existing;
    for (int32_t c : {2, 7}) {
        ceg_rec r{};
        r.cegkod = c;
        existing.push_back(r);
    }
    put(biltosys, CEG, existing);
    int32_t code = 0;
    ASSERT_EQ(create("Nyolc", &code, false), 0);
    EXPECT_EQ(code, 8) << "gaps are not reused";
    ceg_rec eleven{};
    eleven.cegkod = 11;
    put(biltosys, CEG, std::vector<ceg_rec>{eleven});
    ASSERT_EQ(create("Tizenkettő"_cp, &code, false), 0);
    EXPECT_EQ(code, 12);
    auto entries = entriesOf(12);
    EXPECT_EQ(entries, pathsOf(12));
    EXPECT_EQ(entries.front(), "012\\01\\012\\param");
    EXPECT_EQ(entries.back(), "012\\14\\012\\nyilv");
    // without files nothing is made on disk
    EXPECT_FALSE(fs::exists(folder(8)));
    EXPECT_FALSE(fs::exists(folder(12)));
}

TEST_F(FelugyeletTest, AFailedCreationLeavesNoCompanyNoEntryAndNoFolder) {
    // The schema taken away belongs to module 6, in the middle of the list, so there are earlier
    // modules whose files have to be cleaned up.
    const std::string missing = std::string(root.c_str()) + "/cat/dbd/szamla.dbd";
    fs::rename(missing, missing + ".away");
    int32_t code = -1;
    EXPECT_EQ(create("Hiányos"_cp, &code, true), dbw::kRefused);
    EXPECT_EQ(code, -1);
    EXPECT_EQ(companies().size(), 1u);
    EXPECT_TRUE(entriesOf(2).empty());
    EXPECT_FALSE(fs::exists(folder(2))) << "the modules made before the missing one are removed";
    EXPECT_FALSE(fs::exists(std::string(root.c_str()) + "/initdb.taf"));

    // a second attempt with the schema back succeeds with the same code
    fs::rename(missing + ".away", missing);
    EXPECT_EQ(create("Teljes", &code, true), 0);
    // Getting 2 again shows that the failed attempt used up no code.
    EXPECT_EQ(code, 2);

    // refused locks: nothing is written
    auto other = otherUser();
    RDMDb* theirs = other->getModuleDb(0, 0);
    // Another user's read lock on the catalogue table is enough to refuse the creation, which has
    // to write there. The company table is not in this request, so the unchanged count of 2 shows
    // that no company row stays behind when only the entries are blocked.
    RDMLocks req;
    req.add('r', ADATBAZIS);
    ASSERT_TRUE(theirs->lock(req));
    EXPECT_EQ(create("Zárolt"_cp, &code, true), dbw::kLockRefused);
    EXPECT_EQ(companies().size(), 2u);
    EXPECT_FALSE(fs::exists(folder(3)));
    ASSERT_TRUE(theirs->unlock(req));
}

// The search for the highest company code fails with an engine error (its key table is gone):
// the creation stops with that status; no code is guessed into the row, nothing is written.
TEST_F(FelugyeletTest, AnEngineErrorInTheCodeSearchStopsTheCreation) {
    const std::string file = std::string(root.c_str()) + "/biltosys/biltosys.db3";
    // The renaming below works on this file directly, so the test applies only where the system
    // database is stored that way.
    if (!fs::exists(file)) GTEST_SKIP() << "the system database is not a file of its own here";
    auto rename = [&](const char* from, const char* to) { svctest::RenameTable(file, from, to); };
    const size_t entries = recordsOf<adatbazis_rec>(biltosys, ADATBAZIS).size();
    rename("k_17_6", "k_17_6_away");  // the key 17006 of ceg_rec
    // Built here and not through create, because the row itself is inspected after the call.
    LocalCds<TDBWCegCDS> ds;
    ds->Append();
    ds->FieldByName("cegnev")->SetAsString("Hibás"_cp);
    ds->Post();
    int32_t code = -1;
    const int status = qz->CreateCeg(ds.get(), &code, true);
    EXPECT_NE(status, dbw::kOk);
    // Had the failed search been taken for an empty table, the next code would have been 1, which
    // the fixture's company already holds.
    EXPECT_NE(status, 3) << "no second company 1 was tried";
    EXPECT_EQ(code, -1);
    EXPECT_EQ(ds->FieldByName("cegkod")->AsInteger(), 0) << "no code was guessed";
    EXPECT_EQ(companies().size(), 1u);
    EXPECT_EQ(recordsOf<adatbazis_rec>(biltosys, ADATBAZIS).size(), entries);
    EXPECT_FALSE(fs::exists(folder(2)));

    // With the key table back the creation gets 2, so the failure left nothing that blocks a
    // retry.
    rename("k_17_6_away", "k_17_6");
    EXPECT_EQ(create("Teljes", &code, false), 0);
    EXPECT_EQ(code, 2);
}

TEST_F(FelugyeletTest, TextChecksChoiceListsAndPrinters) {
    // The two checks are independent. In these samples alfa needs at least two characters, all of
    // them unaccented letters or digits: "a" is too short and "áb" fails on its accent. hossz
    // looks at length alone and needs four, so "ab-c" passes it while "abc" does not.
    struct {
        const char* text;
        bool alfa, hossz;
    } texts[] = {{"", false, false},        {"a", false, false},       {"ab", true, false},
                 {"abc", true, false},      {"ab12", true, true},      {"áb"_cp, false, false},
                 {"ab-c", false, true},     {"AZ09", true, true},      {"a b", false, false}};
    for (auto& t : texts) {
        EXPECT_EQ(QzFelugyelet::IsAlfanumerikus(t.text), t.alfa) << t.text;
        EXPECT_EQ(QzFelugyelet::CheckMinHossz(t.text), t.hossz) << t.text;
    }

    // Turns a filled list into one string per row, such as "2 852 kódlap/852", so code, text and
    // order are compared together. An empty short text leaves the slash at the end.
    auto rows = [](int (*fill)(TDataSet*), bool withShort) {
        TClientDataSet ds(nullptr);
        ds.FieldDefs()->Add("kod", ftInteger);
        ds.FieldDefs()->Add("nev", ftString, 40);
        if (withShort) ds.FieldDefs()->Add("rovid", ftString, 10);
        ds.CreateDataSet();
        EXPECT_EQ(fill(&ds), 0);
        std::vector<std::string> out;
        for (ds.First(); !ds.Eof(); ds.Next())
            out.push_back(std::to_string(ds.Fields(0)->AsInteger()) + " " + ds.Fields(1)->AsString().c_str() +
                          (withShort ? "/" + std::string(ds.Fields(2)->AsString().c_str()) : ""));
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(rows(QzFelugyelet::FillPortok, false),
              (V{"1 COM1", "2 COM2", "3 COM3", "4 COM4", "5 LPT1", "6 LPT2", "7 LPT3", "8 LPT4"}));
    EXPECT_EQ(rows(QzFelugyelet::FillKodlapok, true),
              (V{"1 437 kódlap/437"_cp, "2 852 kódlap/852"_cp, "3 ANSI-OEM/OEM", "4 Konverzió nélkül/"_cp}));
    EXPECT_EQ(rows(QzFelugyelet::FillNyomtatoTipusok, false), (V{"1 IBM", "2 EPSON"}));
    EXPECT_EQ(rows(QzFelugyelet::FillKarakterkeszletek, false), (V{"1 MS Windows", "2 IBM"}));
    EXPECT_EQ(rows(QzFelugyelet::FillCimkenyomtatoNyelvek, false), (V{"1 ZPL II", "2 EPL2"}));

    Collect groups(0, sizeof(dbw::CodeListRow));
    EXPECT_EQ(QzFelugyelet::ListModulok(groups), 0);
    // The expected order is the list's own and not numeric: 11 stands before 6, and 2 and 3 come
    // last.
    EXPECT_EQ(CodeRows(groups), (V{"0 Rendszer", "1 Törzsadatok"_cp, "11 Partnerek", "6 Számlázás"_cp,
                                   "7 Készlet"_cp, "2 Pénzügy"_cp, "3 Könyvelés"_cp}));

    TClientDataSet printers(nullptr);
    printers.FieldDefs()->Add("kod", ftInteger);
    printers.FieldDefs()->Add("nev", ftString, 60);
    printers.CreateDataSet();
    EXPECT_FALSE(QzFelugyelet::FillNyomtatok(&printers, "kod", "nincs", nullptr));
    int selected = -5;
    ASSERT_TRUE(QzFelugyelet::FillNyomtatok(&printers, "kod", "nev", &selected));
    // The number of installed printers depends on the machine, so only the one row that must be
    // there in any case is required.
    ASSERT_GE(printers.RecordCount(), 1);
    // the system's default printer is the row of code 0, after the installed ones
    int zero = 0;
    for (printers.First(); !printers.Eof(); printers.Next())
        if (printers.FieldByName("kod")->AsInteger() == 0) {
            // Counting through the whole list makes a second row of code 0 fail just as a missing
            // one does.
            ++zero;
            EXPECT_EQ(printers.FieldByName("nev")->AsString(), "Rendszer nyomtató"_cp);
        }
    EXPECT_EQ(zero, 1);
}

}  // namespace
