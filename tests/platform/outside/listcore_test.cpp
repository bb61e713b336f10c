// The list library's query base run through MakeQuery on a fixture company, the catalogue
// paths and linked databases, the list profile, text output and the user's ini folder.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "outsidetest.h"
#include "tervix/lists/objcore/modul_db.h"
#include "pageout/abortwin.h"
#include "tervix/lists/listcore/listcore.h"
#include "platform/sys/literal.h"
#include "platform/sys/profile.h"
#include "tervix/db/records/biltosys.h"
#include "tests/packedvalue.h"

namespace {

// Builds a small system catalogue in a temporary folder and runs scripted list queries over it.
// One static pointer joins the pieces: MakeCurrent of the catalogue database sets it and the
// catalogue records take it as their default database, so a database has to be opened and made
// current before such records are used. The fixture fills the catalogue and closes it, and a
// FakeQuery then opens it again under its own task. Each slot of FakeQuery adds its name to a
// string, by which the tests see the order of the calls and where a run stopped. The profile, text
// output and user folder tests work on temporary folders of their own.
StoreDb*& SystemDb() {
    static StoreDb* db = nullptr;
    return db;
}

class BILTOSYS_DB : public MODUL_DB {
public:
    using MODUL_DB::MODUL_DB;
    void MakeCurrent() override { SystemDb() = this; }
};

// Type is the record type number the store asks for through RecType. Rec has to be plain data,
// because it is cleared with memset and handed to the store as a bare address and size.
template <class Rec, int Type>
class SysRecord : public BiltoObj {
public:
    // Clearing the record gives the fields a test does not set a zero or an empty text when it is
    // stored.
    SysRecord() { std::memset(&rec, 0, sizeof rec); }
    explicit SysRecord(const KeyObj& k) : BiltoObj(k) { std::memset(&rec, 0, sizeof rec); }
    StoreDb* DefaultDb() override { return SystemDb(); }
    void* RecData() override { return &rec; }
    int RecDataSize() override { return sizeof rec; }
    int RecType() override { return Type; }
    Rec rec;
};
using ADATBAZIS = SysRecord<adatbazis_rec, dbrec::biltosys::ADATBAZIS>;
using KAPCSADATBAZIS = SysRecord<kapcsadatbazis_rec, dbrec::biltosys::KAPCSADATBAZIS>;

// A company with a stock database (7/0) linked to finance, parameters, another company's
// partners, an invoice database out of use and an entry whose path leaves the data folder.
class CompanyFixture : public ::testing::Test {
protected:
    void SetUp() override {
        sysFolder = tmp.path + "/";
        sys::ForceDirectories(tmp.path + "/biltosys");
        // The dictionary is copied under the same base name the database is opened by below, so it
        // has to be in place before Open.
        ASSERT_TRUE(sys::CopyFile(AnsiString(TERVIX_SOURCE_DIR) + "/data/cat/dbd/biltosys.dbd",
                                  tmp.path + "/biltosys/biltosys.dbd", true));
        // The task is made current before the database object is built, and is declared first so
        // that it outlives the database when SetUp returns.
        DavekTask t("s");
        t.ctbpath((std::string(TERVIX_SOURCE_DIR) + "/data").c_str());
        t.MakeCurrent();
        BILTOSYS_DB db((tmp.path + "/biltosys/biltosys").c_str(), &SystemDb());
        ASSERT_EQ(db.Open(), 1) << db.Status();
        db.MakeCurrent();
        struct Entry {
            int module, code, company, status;
            const char* path;
            const char* name;
        };
        // The rows differ from the plain one in one respect each: company 2 for module 11, status
        // -1 for 6/1, a path climbing out for module 3 and an absolute path for module 9.
        const Entry entries[] = {
            {7, 0, 1, 0, "001\\07\\000\\", "Anyag"},      {2, 0, 1, 0, "001\\02\\000\\", "Pénzügy"_cp},
            {1, 0, 1, 0, "001\\01\\000\\", "Paraméter"_cp}, {11, 0, 2, 0, "002\\11\\000\\", "Partner"},
            {6, 1, 1, -1, "001\\06\\001\\", "Számla"_cp},   {3, 0, 1, 0, "..\\..\\etc\\", "Főkönyv"_cp},
            {9, 0, 1, 0, "\\abs\\", "Munkalap"},
        };
        for (const Entry& e : entries) {
            ADATBAZIS a;
            a.rec.modulkod = e.module;
            a.rec.adatbaziskod = e.code;
            a.rec.cegkod = e.company;
            a.rec.workstatus = e.status;
            // The texts are copied without a length check, so a new row must fit the fixed fields
            // of the record together with its closing zero.
            std::strcpy(a.rec.eleresiut, e.path);
            std::strcpy(a.rec.adatbazisnev, e.name);
            ASSERT_EQ(a.NewObj(), 0);
        }
        // A link sets just the module and code of both ends. Company, status and path stand in the
        // catalogue entry it points to, so dropping 11/0, 6/1 and 3/0 needs a lookup there.
        for (auto [m, c] : {std::pair{2, 0}, {1, 0}, {11, 0}, {6, 1}, {3, 0}}) {
            KAPCSADATBAZIS k;
            k.rec.modulkod = 7;
            k.rec.adatbaziskod = 0;
            k.rec.kapcsmodulkod = m;
            k.rec.kapcsadatbaziskod = c;
            ASSERT_EQ(k.NewObj(), 0);
        }
        db.Close();
        // The database is local to SetUp, so the shared pointer is cleared before it would point
        // to a dead object.
        SystemDb() = nullptr;
    }
    TempFolder tmp;
    AnsiString sysFolder;
};

// A list over the fixture: opens its task and the system database, finds its own database's
// folder and its links, then runs the scripted Execute.
class FakeQuery : public TModulRootQuery {
public:
    FakeQuery(AnsiString sys, TAbortWindow* abort, long module, long code)
        : TModulRootQuery(nullptr, abort, sys.c_str(), "JOB", nullptr) {
        systemFolder = sys;
        // The queries run for company 1, which is what makes the entry of module 11, filed under
        // company 2, a foreign one.
        company = 1;
        moduleIndex = module;
        dbCode = code;
    }
    ~FakeQuery() override {
        // The database is closed and released before the task it was opened under. It is still
        // null when OpenTask failed, since the run then ends before the database is created.
        if (db) db->Close();
        db.reset();
        task.reset();
    }
    long OpenTask(const char*, const char*, const char*, const char*, int, const char*, const char*) override {
        task = std::make_unique<DavekTask>("s");
        // Engine errors go to the list's own error procedure with this query as its data, which is
        // how ListLastError has something to show when the catalogue cannot be opened.
        task->set_dberr(&ListROMErrorProc, this);
        task->ctbpath((std::string(TERVIX_SOURCE_DIR) + "/data").c_str());
        SetTask(task.get());
        calls += "task ";
        return openTaskStatus;
    }
    // Opens the catalogue, then looks up the path and heading of the query's own database and last
    // its links. A non-zero return ends the run before the module database is opened, and is also
    // kept as the class status.
    long OpenSystemDatabases() override {
        calls += "sys ";
        task->MakeCurrent();
        db = std::make_unique<BILTOSYS_DB>((systemFolder + "biltosys/biltosys").c_str(), &SystemDb());
        if (!db->Open()) return classStatus_ = 501;
        // Has to come before the records below are used, because they find their database through
        // the shared pointer.
        db->MakeCurrent();
        ADATBAZIS cat(KeyObj(dbrec::biltosys::K_ADATBAZIS_AZON, nullptr)), byCompany;
        KAPCSADATBAZIS links;
        int st = GetModulDatabasePath(&cat, &byCompany, systemFolder.c_str(), modulDbPath, heading, company,
                                      moduleIndex, dbCode);
        // With no usable path the links are not read, so linkedDbs is filled just for a database
        // that was found.
        if (st != 0) return classStatus_ = st;
        FillLinkedDbArray(&cat, &links, systemFolder.c_str(), company, moduleIndex, dbCode, linkedDbs);
        return 0;
    }
    void CloseSystemDatabases() override {
        calls += "closesys ";
        // The object is kept after closing and is released by the destructor.
        if (db) db->Close();
    }
    int OpenModulDatabase() override {
        calls += "modul ";
        // The two module database slots answer 1 for success, while FetchList and PrintList answer
        // 0. Mixing them up would turn a good run into a failed one.
        return 1;
    }
    int CloseModulDatabase() override {
        calls += "closemodul ";
        return 1;
    }
    int FetchList() override {
        calls += "fetch ";
        return fetchStatus;
    }
    int PrintList() override {
        calls += "print ";
        // kListNothing is the answer for an empty list, and MakeQuery reports it as 103.
        return rows == 0 ? kListNothing : 0;
    }
    std::unique_ptr<DavekTask> task;
    std::unique_ptr<BILTOSYS_DB> db;
    std::string calls;
    long openTaskStatus = 0;
    int fetchStatus = 0;
    int rows = 1;
};

TEST_F(CompanyFixture, MakeQueryRunsTheSlotsInOrderAndReportsTheListStatus) {
    FakeQuery q(sysFolder, nullptr, 7, 0);
    ASSERT_TRUE(q.isOK());
    EXPECT_EQ(q.MakeQuery(), 0);
    // The closing slots run in the reverse order of the opening ones, after printing.
    EXPECT_EQ(q.calls, "task sys modul fetch print closemodul closesys ");
    EXPECT_EQ(std::string(q.modulDbPath), std::string(sysFolder.c_str()) + "001\\07\\000\\");
    EXPECT_STREQ(q.heading, "Anyag");
    // Links: finance and parameters; another company's, an unused and an unsafe entry are left out.
    ASSERT_EQ(q.linkedDbs.size(), 2u);
    const TLinkedDb* fin = FindLinkedDb(q.linkedDbs, 2);
    ASSERT_NE(fin, nullptr);
    EXPECT_EQ(std::string(fin->path), std::string(sysFolder.c_str()) + "001\\02\\000\\");
    EXPECT_EQ(fin->number, 0);
    EXPECT_NE(FindLinkedDb(q.linkedDbs, 1), nullptr);
    EXPECT_EQ(FindLinkedDb(q.linkedDbs, 11), nullptr);
    EXPECT_EQ(FindLinkedDb(q.linkedDbs, 6), nullptr);
    EXPECT_EQ(FindLinkedDb(q.linkedDbs, 3), nullptr);

    FakeQuery empty(sysFolder, nullptr, 7, 0);
    empty.rows = 0;
    EXPECT_EQ(empty.MakeQuery(), 103);
    EXPECT_EQ(empty.GetClassStatus(), 103);

    // Stopped in the progress window: 102, and nothing printed.
    TAbortWindow abort(nullptr, "Lista", "", "", "", "", 1, 1);
    // Stop is pressed before the query starts, so the run finds the window already stopped and
    // needs no timing.
    abort.HandleButtonStop();
    FakeQuery stopped(sysFolder, &abort, 7, 0);
    EXPECT_EQ(stopped.MakeQuery(), 102);
    EXPECT_EQ(stopped.calls.find("print"), std::string::npos);
}

TEST_F(CompanyFixture, FailuresOfTheSlotsAndOfTheCatalogue) {
    FakeQuery task(sysFolder, nullptr, 7, 0);
    task.openTaskStatus = 621;
    EXPECT_EQ(task.MakeQuery(), 621);
    // When the task does not open, no closing slot is called either, as nothing was opened yet.
    EXPECT_EQ(task.calls, "task ");

    FakeQuery fetch(sysFolder, nullptr, 7, 0);
    fetch.fetchStatus = 601;
    EXPECT_EQ(fetch.MakeQuery(), 601);
    // A failed fetch skips the printing, but both databases are still closed.
    EXPECT_EQ(fetch.calls, "task sys modul fetch closemodul closesys ");

    struct Case {
        long module, code;
        int status;
    };
    // 7/1 fails although 7/0 exists, so the code counts as well as the module. The last row, 2/0,
    // shows that a database reached elsewhere as a link can be the query's own.
    const Case cases[] = {{7, 1, kNoModuleDatabase},   // no entry
                          {11, 0, kNoModuleDatabase},  // another company's
                          {6, 1, kNoModuleDatabase},   // out of use
                          {3, 0, kUnsafeDatabasePath}, // "..\..\etc\"
                          {9, 0, kUnsafeDatabasePath}, // an absolute path
                          {2, 0, 0}};
    for (const Case& c : cases) {
        FakeQuery q(sysFolder, nullptr, c.module, c.code);
        EXPECT_EQ(q.MakeQuery(), c.status) << c.module << "/" << c.code;
        if (c.status != 0) {
            // A refused entry must leave no path behind that a later step could open.
            EXPECT_STREQ(q.modulDbPath, "");
            EXPECT_EQ(q.calls, "task sys closesys ");
        }
    }

    FakeQuery missing(tmp.path + "/nowhere/", nullptr, 7, 0);
    EXPECT_EQ(missing.MakeQuery(), 501);
    EXPECT_LT(ListLastError().status, 0);  // the engine's error reached the list's procedure
    EXPECT_EQ(missing.GetClassStatus(), 501);
}

TEST_F(CompanyFixture, ACatalogueLockedByAnotherTaskIsRefused) {
    DavekTask other("s");
    other.ctbpath((std::string(TERVIX_SOURCE_DIR) + "/data").c_str());
    other.MakeCurrent();
    BILTOSYS_DB odb((tmp.path + "/biltosys/biltosys").c_str(), nullptr);
    ASSERT_EQ(odb.Open(), 1);
    ADATBAZIS held;
    // This database was opened without the shared pointer and was not made current, so the record
    // has to be bound to it by hand.
    held.BindDb(&odb);
    ASSERT_EQ(held.Lock("w"), 0);
    FakeQuery q(sysFolder, nullptr, 7, 0);
    // fetchStatus is still 0 here, so the 601 comes from reading the locked catalogue and not from
    // the scripted fetch.
    EXPECT_EQ(q.MakeQuery(), 601);
    held.FreeLock();
}

TEST_F(CompanyFixture, QueryWalkOverAKeyRangeWithAFilter) {
    struct Walk : FakeQuery {
        using FakeQuery::FakeQuery;
        int PrintList() override {
            ADATBAZIS a;
            walked = &a;
            // The bounds are whole keys of two 4-byte numbers, module and code, hence the length
            // 8. Both ends belong to the range: 2/0 and 9/0 are found, and 6/1 lies between them
            // by its module.
            int32_t from[2] = {2, 0}, to[2] = {9, 0};
            for (int st = InitQuery(&a, 8, dbrec::biltosys::K_ADATBAZIS_AZON, from, to, 0); st == 0; st = GetNextObj())
                seen.push_back(Val(a.rec.modulkod));
            // The record is local to this method, so the pointer used by FilterFunc is cleared
            // before it goes.
            walked = nullptr;
            return seen.empty() ? kListNothing : 0;
        }
        // Non-zero lets a record through. The filter looks at the company alone, which is why
        // module 6 is listed although its status is -1.
        int FilterFunc() override { return walked && static_cast<ADATBAZIS*>(walked)->rec.cegkod == 1; }
        StoreObj* walked = nullptr;
        std::vector<int> seen;
    };
    Walk q(sysFolder, nullptr, 7, 0);
    EXPECT_EQ(q.MakeQuery(), 0);
    EXPECT_EQ(q.seen, (std::vector<int>{2, 3, 6, 7, 9}));  // 11 lies above, 1 below the range

    // A range over the first part of the key only (the module): the same records.
    struct ByModule : Walk {
        using Walk::Walk;
        int PrintList() override {
            ADATBAZIS a;
            walked = &a;
            const int32_t from = 2, to = 9;
            // Length 4 compares the module alone, so an upper bound of 9 still takes in 9/0.
            for (int st = InitQuery(&a, 4, dbrec::biltosys::K_ADATBAZIS_AZON, &from, &to, 0); st == 0; st = GetNextObj())
                seen.push_back(Val(a.rec.modulkod));
            walked = nullptr;
            return seen.empty() ? kListNothing : 0;
        }
    };
    ByModule m(sysFolder, nullptr, 7, 0);
    EXPECT_EQ(m.MakeQuery(), 0);
    EXPECT_EQ(m.seen, (std::vector<int>{2, 3, 6, 7, 9}));

    // A writing walk stops when the transaction hole answers non-zero.
    struct Writing : Walk {
        using Walk::Walk;
        int PrintList() override {
            TransAction t(Task());
            t.Begin("walk");
            GroupLock g;
            // The walk is given the addresses of a local transaction and lock, so it is ended
            // before they go out of scope, and before the transaction ends.
            BeginWritingWalk(&t, &g);
            int st = Walk::PrintList();
            EndWritingWalk();
            t.End();
            return st;
        }
        // The hole is asked before each step to a next record: after 2 it answers 0 and 3 is read,
        // after 3 it answers 777 and the walk stops. PrintList has seen records by then, so the
        // query still returns 0.
        int QueryTransactionHole(TransAction* t, GroupLock*) override { return t && ++holes == 2 ? 777 : 0; }
        int holes = 0;
    };
    Writing w(sysFolder, nullptr, 7, 0);
    EXPECT_EQ(w.MakeQuery(), 0);
    EXPECT_EQ(w.seen, (std::vector<int>{2, 3}));
    EXPECT_EQ(w.holes, 2);
    EXPECT_EQ(q.rstrcmp("árvíz"_cp, "ÁRVÍZ"_cp, 0), 0);
    EXPECT_LT(q.rstrcmp("alma", "árpa"_cp, 0), 0);
}

TEST(ListProfileTest, ReadsWithDefaultsAndWrites) {
    TempFolder tmp;
    AnsiString file = tmp.path + "/DBWPRINT.INI";
    {
        std::ofstream f(sys::ToOsPath(file).c_str());
        // The values cover spaces around a number, a decimal comma, a decimal point and a text
        // that is no number, for which the caller's default is returned.
        f << "[JOB]\r\nLISTAKOD=705\r\nPARAM1= 12 \r\nARANY=1,25\r\nPONT=2.5\r\nNEV=Raktár\r\nROSSZ=abc\r\n";
    }
    TListProfile prof("JOB", file.c_str());
    EXPECT_EQ(prof.GetInt("LISTAKOD", 0), 705);
    EXPECT_EQ(prof.GetLong("param1", 0), 12);
    EXPECT_EQ(prof.GetLong("MISSING", -7), -7);
    EXPECT_EQ(prof.GetInt("ROSSZ", 3), 3);
    EXPECT_DOUBLE_EQ(prof.GetDouble("ARANY", 0), 1.25);
    EXPECT_DOUBLE_EQ(prof.GetDouble("PONT", 0), 2.5);
    EXPECT_DOUBLE_EQ(prof.GetDouble("MISSING", 50000.0), 50000.0);
    char buf[5];
    // Five bytes hold four characters and the closing zero, so the cut falls before the accented
    // letter.
    EXPECT_STREQ(prof.GetString("NEV", buf, sizeof buf, nullptr), "Rakt");  // cut to the buffer
    char big[64];
    EXPECT_STREQ(prof.GetString("MISSING", big, sizeof big, nullptr), "");
    EXPECT_STREQ(prof.GetString("MISSING", big, sizeof big, "alap"), "alap");
    EXPECT_TRUE(prof.WriteInt("PARAM2", 3));
    EXPECT_TRUE(prof.WriteLong("DATUM1", 20261217));
    EXPECT_TRUE(prof.WriteString("NEV", "Új"_cp));
    // A null value removes the key, so reading it later gives the default 9.
    EXPECT_TRUE(prof.WriteString("LISTAKOD", nullptr));
    // A second object reads the file anew, which shows that the writes reached the disk.
    TListProfile again("JOB", file.c_str());
    EXPECT_EQ(again.GetInt("PARAM2", 0), 3);
    EXPECT_EQ(again.GetLong("DATUM1", 0), 20261217);
    EXPECT_STREQ(again.GetString("NEV", big, sizeof big, nullptr), "Új"_cp);
    EXPECT_EQ(again.GetInt("LISTAKOD", 9), 9);
    EXPECT_EQ(again.GetDouble("ARANY", 0), 1.25);  // the other keys stay
}

TEST(TextOutTest, TheFileAppearsWholeWhenClosed) {
    TempFolder tmp;
    AnsiString file = tmp.path + "/export.txt";
    {
        TTextOut out(file.c_str(), "w");
        ASSERT_TRUE(out.good());
        out << "sor1\r\n";
        EXPECT_FALSE(sys::FileExists(file));  // not there while it is written
        EXPECT_EQ(out.CloseTextOutput(), 0);
    }
    TTextOut more;
    // Mode "a" must carry over what the file already held, although the result again appears at
    // closing.
    more.OpenTextOutput(file.c_str(), "a");
    more << "sor2\r\n";
    EXPECT_EQ(more.CloseTextOutput(), 0);
    std::ifstream in(sys::ToOsPath(file).c_str(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), "sor1\r\nsor2\r\n");
    TTextOut bad((tmp.path + "/no/such/folder/x.txt").c_str(), "w");
    EXPECT_FALSE(bad.good());
    // A failed open is reported twice, by good and by the closing status, so a caller that checks
    // just the latter still learns of it.
    EXPECT_NE(bad.CloseTextOutput(), 0);
}

// Someone who can write the export folder plants links at the names a temporary could take:
// the export neither writes through them nor turns the target into one.
TEST(TextOutTest, PlantedLinksBesideTheTargetAreNotFollowed) {
    TempFolder tmp;
    const std::string folder = sys::ToOsPath(tmp.path);
    const std::string victim = folder + "/victim.txt";
    std::ofstream(victim, std::ios::binary) << "keep";
    for (const char* planted : {"/.export.txt.part", "/.export.txt.tmp"}) ::symlink(victim.c_str(), (folder + planted).c_str());
    // The order matters: "w" creates the export and "a" adds to it, giving two lines in the end.
    for (const char* mode : {"w", "a"}) {
        TTextOut out((tmp.path + "/export.txt").c_str(), mode);
        ASSERT_TRUE(out.good()) << mode;
        out << "sor\r\n";
        EXPECT_EQ(out.CloseTextOutput(), 0) << mode;
    }
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    EXPECT_EQ(read(victim), "keep");
    EXPECT_EQ(read(folder + "/export.txt"), "sor\r\nsor\r\n");
    struct stat st {};
    // lstat looks at the name itself, where stat would follow a link and report the regular file
    // behind it.
    ASSERT_EQ(::lstat((folder + "/export.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST(UserIniTest, TheFolderStaysInsideTheUsersFolderAndNamesMustBePlain) {
    TempFolder tmp;
    // The variable belongs to the whole process and is removed at the end, or later tests would
    // look in a folder that is gone.
    setenv("TERVIX_CONFIG", tmp.path.c_str(), 1);
    sys::ForceDirectories(tmp.path + "/users/kovacs");
    sys::ForceDirectories(tmp.path + "/users/Kiss Éva"_cp);
    char buf[300];
    EXPECT_EQ(std::string(GetUserIniPath("kovacs", buf)), std::string(tmp.path.c_str()) + "/users/kovacs/");
    EXPECT_EQ(std::string(GetUserIni("kovacs", buf)), std::string(tmp.path.c_str()) + "/users/kovacs/USER.INI");
    EXPECT_NE(std::string(GetUserIniPath("Kiss Éva"_cp, buf)), "");
    EXPECT_STREQ(GetUserIniPath("nagy", buf), "");  // no folder
    // Names are refused by their form, before any folder is looked for: "../kovacs" would lead to
    // an existing one. "a..b" is refused too, though it climbs nowhere, and so is the name of 33
    // characters.
    for (const char* bad : {"", "..", "../kovacs", "kovacs/../..", "a\\b", ".hidden", "x/y", "a..b",
                            "abcdefghijklmnopqrstuvwxyz0123456", "ki\x01s"}) {
        EXPECT_FALSE(IsPlainUserName(bad)) << bad;
        EXPECT_STREQ(GetUserIniPath(bad, buf), "") << bad;
        EXPECT_STREQ(GetUserIni(bad, buf), "") << bad;
    }
    SetListUser("kovacs");
    EXPECT_NE(std::string(GetUserIniPath(static_cast<TWindow*>(nullptr), buf)), "");
    // With a null window the name set here is used, and it passes through the same check as one
    // given directly.
    SetListUser("../kovacs");
    EXPECT_STREQ(GetUserIni(static_cast<TWindow*>(nullptr), buf), "");
    // The list user outlives this test, so it is reset.
    SetListUser(nullptr);
    unsetenv("TERVIX_CONFIG");
}

}  // namespace
