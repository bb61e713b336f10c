// The engine task: opening with its settings, the database table, the error callback and its
// log, the status texts.
#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "dbtest.h"
#include "tervix/db/engine/rdmerrortext.h"
#include "tests/packedvalue.h"
#include "tests/casename.h"

namespace {

// A file that cannot be opened gives an empty string and no error, so a test on a missing log
// fails at its comparison. Binary mode keeps the line ends as they were written, which the log
// checks below depend on.
std::string readFile(const AnsiString& path) {
    std::ifstream f(path.c_str(), std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// The tests start from the state that DbTest sets up: `session` has been opened once and holds one
// database, `db`, called `name`, under number 0. The counts and numbers expected below build on
// that.
class SessionTest : public DbTest {
protected:
    // A second database of the task, "masik", holding the item {2, 2} "masik".
    RDMDb* openMasik() {
        // It shares the definition proba.dbd with the fixture's database, so the same record and
        // key constants fit both.
        AnsiString n2 = root.makeDb("b", "masik", "proba.dbd");
        RDMDb* db2 = session.openDb(n2.c_str(), nullptr, true);
        EXPECT_NE(db2, nullptr);
        // EXPECT_NE does not leave the function, so a failed open must return here before the
        // pointer is used. Callers assert the result for the same reason.
        if (!db2) return nullptr;
        tetel_rec r = Tetel(2, 2, "masik");
        EXPECT_EQ(db2->fillNew(kTetel, &r), 0);
        return db2;
    }
    // Whether the database reaches the item of "masik".
    static bool holdsMasik(RDMDb* d) {
        tetel_rec back{};
        grpnum_key k{2, 2};
        // The name is compared as well as the key, so an equal key found in another database would
        // not pass as a hit.
        return d->findRead(kGrpNum, &k, &back) == 0 && std::string(back.nev) == "masik";
    }
};

// The fixture's open counts as the first, so the open here makes 2. One close brings the count to
// 1 with the task still usable, the second ends it and clears the task pointer.
TEST_F(SessionTest, NestedOpenOnlyCountsAndTheLastCloseEndsTheTask) {
    ASSERT_TRUE(session.open());
    EXPECT_EQ(session.openCount(), 2);
    EXPECT_TRUE(session.close());
    EXPECT_TRUE(session.isOpen());
    EXPECT_NE(session.task(), nullptr);
    tetel_rec r = Tetel(1, 1, "a");
    EXPECT_EQ(db->fillNew(kTetel, &r), 0);  // the task still works
    EXPECT_TRUE(session.close());
    EXPECT_FALSE(session.isOpen());
    EXPECT_EQ(session.task(), nullptr);
}

struct LockCommCase {
    const char* comm;
    bool opens;
};

// Not based on SessionTest, because lockComm has to be set before the session's first open.
class LockCommTest : public ::testing::TestWithParam<LockCommCase> {};

// Letter case does not matter, but the whole text must match: "tcp" and "TCP" open, "TCP " with
// its trailing blank does not. A refused open leaves no task and a count of 0, so that branch
// needs no close.
TEST_P(LockCommTest, KnownKindsOpenOthersFailWithMinus53) {
    TempRoot root;
    RDMSession s;
    s.taskFilePath = root.path + "/vista.taf";
    s.lockComm = GetParam().comm;
    bool ok = s.open();
    EXPECT_EQ(ok, GetParam().opens);
    if (ok) {
        EXPECT_EQ(s.getStatus(), 0);
        s.close();
    } else {
        EXPECT_EQ(s.getStatus(), -53);
        EXPECT_EQ(s.lastError.message, "lockcomm error");
        EXPECT_EQ(s.task(), nullptr);
        EXPECT_EQ(s.openCount(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, LockCommTest,
                         ::testing::Values(LockCommCase{"INTERNAL", true}, LockCommCase{"internal", true},
                                           LockCommCase{"tcp", true}, LockCommCase{"TCP", true},
                                           LockCommCase{"IPX", false}, LockCommCase{"TCP ", false}),
    [](const auto& info) {
        const auto& p = info.param;
        return casename::Make(info.index, p.comm);
    });

// Opening a name that is already in the table gives null, not the existing object. The first entry
// stays as it was and can be had through findDb.
TEST_F(SessionTest, TheSameDatabaseNameOpensOnce) {
    EXPECT_EQ(session.openDb(name.c_str(), nullptr, true), nullptr);
    EXPECT_EQ(session.dbCount(), 1);
    EXPECT_EQ(session.findDb(name.c_str()), db);
    EXPECT_EQ(db->shortName(), "proba");
}

// A database's number is its position in the session's table. The three start as 0, 1 and 2;
// closing the middle one moves the last to 1, and closing the first then moves it to 0.
TEST_F(SessionTest, ClosingADatabaseRenumbersTheLaterOnes) {
    AnsiString n2 = root.makeDb("b", "masik", "proba.dbd");
    AnsiString n3 = root.makeDb("c", "harmadik", "proba.dbd");
    RDMDb* db2 = session.openDb(n2.c_str(), nullptr, true);
    RDMDb* db3 = session.openDb(n3.c_str(), nullptr, true);
    ASSERT_TRUE(db2 && db3);
    EXPECT_EQ(db3->dbNumber(), 2);
    tetel_rec r = Tetel(3, 3, "harmadik");
    // The item goes into the third database alone, so a read that used an outdated number would
    // not find it.
    ASSERT_EQ(db3->fillNew(kTetel, &r), 0);

    session.closeDb(db2);
    EXPECT_EQ(session.dbCount(), 2);
    EXPECT_EQ(db3->dbNumber(), 1);
    EXPECT_EQ(session.dbEntry(1).db, db3);
    EXPECT_EQ(session.dbEntry(1).name, n3);
    tetel_rec back{};
    grpnum_key k{3, 3};
    EXPECT_EQ(db3->findRead(kGrpNum, &k, &back), 0);  // reaches its own database under number 1
    EXPECT_STREQ(back.nev, "harmadik");

    session.closeDb(db);
    // The pointer must not be used after closeDb, so the fixture's copy is cleared.
    db = nullptr;
    EXPECT_EQ(db3->dbNumber(), 0);
    EXPECT_EQ(db3->findRead(kGrpNum, &k, &back), 0);
}

// Inside a transaction the engine refuses to close a database; the table keeps it under its
// number, so that the databases after it still reach their own data.
TEST_F(SessionTest, ADatabaseTheEngineRefusesToCloseKeepsItsPlace) {
    RDMDb* db2 = openMasik();
    ASSERT_NE(db2, nullptr);

    ASSERT_TRUE(session.beginTrans("bent"));
    // The refusal shows in the session's status; `db` stays a valid object that can be closed
    // after the commit.
    session.closeDb(db);
    EXPECT_EQ(session.getStatus(), S_TRACTIVE);
    EXPECT_EQ(session.dbCount(), 2);
    EXPECT_EQ(session.dbEntry(0).db, db);
    EXPECT_EQ(db2->dbNumber(), 1);
    EXPECT_TRUE(holdsMasik(db2));
    ASSERT_TRUE(session.commitTrans());

    session.closeDb(db);
    db = nullptr;
    EXPECT_EQ(session.dbCount(), 1);
    EXPECT_EQ(db2->dbNumber(), 0);
    EXPECT_TRUE(holdsMasik(db2));
}

// The last close ends the task and with it every database: a reopened task numbers its
// databases from 0 again, as the engine does, and can open the same names again.
TEST_F(SessionTest, AReopenedTaskNumbersItsDatabasesAfresh) {
    RDMDb* db2 = openMasik();
    ASSERT_NE(db2, nullptr);
    AnsiString n2 = db2->name();
    ASSERT_TRUE(session.close());
    EXPECT_EQ(session.dbCount(), 0);
    EXPECT_EQ(session.findDb(name.c_str()), nullptr);
    EXPECT_EQ(db2->dbNumber(), RDMDb::kNotOpen);  // still an object, but of no database

    open(session);
    // The names are reopened in the opposite order, so "masik" now gets 0 and the fixture's
    // database 1. Numbers kept over from the ended task would be noticed.
    RDMDb* again = session.openDb(n2.c_str(), nullptr, true);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->dbNumber(), 0);
    RDMDb* first = session.openDb(name.c_str(), nullptr, true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->dbNumber(), 1);
    EXPECT_TRUE(holdsMasik(again));
    // The item {2, 2} was stored in "masik" alone, so finding it here would mean that the two
    // numbers were mixed up.
    EXPECT_FALSE(holdsMasik(first));
    session.closeDb(db2);  // a database closed with the task is only deleted
    EXPECT_EQ(session.dbCount(), 2);
    db = first;
}

TEST(SessionFiles, AOneUserSessionDeletesItsTaskFileASharedOneKeepsIt) {
    for (char mode : {'o', 's'}) {
        TempRoot root;
        AnsiString name = root.makeDb("p", "proba", "proba.dbd");
        RDMSession s;
        s.taskFilePath = root.path + "/vista.taf";
        s.openMode = mode;
        ASSERT_TRUE(s.open());
        ASSERT_NE(s.openDb(name.c_str(), nullptr, true), nullptr);
        // The file must be seen while the session is open; otherwise its absence after the close
        // would not prove a deletion.
        ASSERT_TRUE(sys::FileExists(s.taskFilePath));
        s.close();
        EXPECT_EQ(sys::FileExists(s.taskFilePath), mode == 's') << mode;
    }
}

// The exception carries a fixed text, so the status, here -7, has to be looked for in the log.
TEST_F(SessionTest, AnEngineErrorIsLoggedAndRaisedAsDberrHandler) {
    char buf[48];
    try {
        db->recRead(buf);  // no current record
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "dberr_handler");
    }
    std::string log = readFile(RDMErrorLogPath());
    // regex_match covers the whole file, so the log must hold exactly one line: date and time, a
    // part with "@", status and text, separated by tabs.
    EXPECT_TRUE(std::regex_match(log, std::regex(R"(\d{4}\.\d{2}\.\d{2}\. \d{2}:\d{2}:\d{2}\t[^\t@]+@[^\t]*\t-7\t[^\r\n]*\n)"))) << log;
}

// The callback is called directly, without a session. Carriage return and line feed each become a
// blank, hence the two blanks in "first  second", and the entry stays on one line.
TEST(ErrorCallback, ReplacesLineBreaksOfTheTextAndRaisesWithoutALogPath) {
    TempRoot root;
    RDMErrorLogPath() = root.path + "/log/rdmerr.log";
    char text[] = "first\r\nsecond";
    EXPECT_THROW(RDMErrorCallback(-905, text), std::runtime_error);
    std::string log = readFile(RDMErrorLogPath());
    EXPECT_NE(log.find("\t-905\tfirst  second\n"), std::string::npos) << log;
    // The path is shared by the whole process. Emptying it turns the logging off for the next
    // call, which must still throw, and leaves no path into the removed folder for later tests.
    RDMErrorLogPath() = AnsiString();
    EXPECT_THROW(RDMErrorCallback(-905, text), RDMEngineError);
}

// The user id is taken while `a` is open. After a.close() the same object `b` opens, so a failed
// open leaves a session that can be tried again.
TEST_F(SessionTest, ASecondTaskWithTheSameUserIdFailsToOpen) {
    RDMSession a, b;
    a.userId = "kovacs";
    b.userId = "kovacs";
    open(a);
    ASSERT_NE(a.openDb(name.c_str(), nullptr, true), nullptr);
    b.taskFilePath = root.path + "/vista.taf";
    EXPECT_FALSE(b.open());
    EXPECT_EQ(b.getStatus(), -921);
    EXPECT_EQ(b.lastError.message, "dbuserid error");
    EXPECT_EQ(b.task(), nullptr);
    EXPECT_EQ(b.openCount(), 0);
    a.close();
    EXPECT_TRUE(b.open());
    b.close();
}

TEST_F(SessionTest, AMissingDatabaseFailsToOpenWithItsStatus) {
    EXPECT_EQ(session.openDb((root.path + "/nincs/ilyen").c_str(), nullptr, true), nullptr);
    EXPECT_LT(session.getStatus(), 0);
    // A failed open adds no entry; the fixture's database is still the one counted.
    EXPECT_EQ(session.dbCount(), 1);
}

TEST_F(SessionTest, ADatabaseHeldExclusivelyIsTriedTenTimesWithAPause) {
    RDMSession x;
    x.openMode = 'x';
    open(x);
    AnsiString n2 = root.makeDb("x", "kizar", "proba.dbd");
    ASSERT_NE(x.openDb(n2.c_str(), nullptr, true), nullptr);

    RDMSession s;
    open(s);
    s.busyRetryPauseMs = 20;
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(s.openDb(n2.c_str(), nullptr, true), nullptr);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(s.getStatus(), 5);
    // Ten tries have nine pauses between them, so at least 9 * 20 = 180 ms must pass. There is no
    // upper limit, since a loaded machine may take longer.
    EXPECT_GE(ms, 9 * 20);
    x.close();
    EXPECT_NE(s.openDb(n2.c_str(), nullptr, true), nullptr);
    s.close();
}

// The stored keys are {1, 10}, {1, 20} and {1, 30}. For {1, 25} the lookup backwards lands on 20
// and the one forwards on 30. Where nothing lies on the wanted side the result is 2 and the
// caller's buffer keeps its content, as "untouched" and {7, 7} show.
TEST_F(SessionTest, CombinedLookupsPositionAroundTheKey) {
    insert({Tetel(1, 10, "a"), Tetel(1, 20, "b"), Tetel(1, 30, "c")});
    tetel_rec r = Tetel(0, 0, "untouched");
    grpnum_key below{0, 5}, between{1, 25}, above{9, 9}, out{7, 7};

    EXPECT_EQ(db->findOrPrevRead(kGrpNum, &below, &r), 2);
    EXPECT_STREQ(r.nev, "untouched");
    EXPECT_EQ(db->findOrPrevRead(kGrpNum, &between, &r), 0);
    EXPECT_EQ(Val(r.num), 20);

    EXPECT_EQ(db->findKeyOrNextRead(kGrpNum, &above, &out), 2);
    EXPECT_EQ(Val(out.grp), 7);
    EXPECT_EQ(db->findKeyOrNextRead(kGrpNum, &between, &out), 0);
    EXPECT_EQ(Val(out.num), 30);
    // This goes on from the position left by the lookup before it, which is the last key, so there
    // is no next one.
    EXPECT_EQ(db->keyNextRead(kGrpNum, &out), 2);
}

struct ErrorTextCase {
    int status;
    const char* text;
    const char* symbol;  // null: the symbol buffer stays as it was
};

class ErrorTextTest : public ::testing::TestWithParam<ErrorTextCase> {};

// Both buffers are filled beforehand, so a symbol that was not written shows as "keep". With size
// 0 the text is not cut, so the buffer must have room for the longest one.
TEST_P(ErrorTextTest, GivesTheTableTextOrTheNumber) {
    const ErrorTextCase& c = GetParam();
    char symbol[kRDMErrorSymbolSize] = "keep";
    char text[64] = "x";
    EXPECT_EQ(RDMErrorText(c.status, symbol, text, 0), text);
    EXPECT_STREQ(text, c.text);
    EXPECT_STREQ(symbol, c.symbol ? c.symbol : "keep");
    EXPECT_STREQ(RDMErrorText(c.status), c.text);  // the program-wide buffer
}

// The cases cover a status with text and symbol, one whose text is its own number (-44), one with
// a symbol but an empty text (-926), and those without a symbol: 0 gives an empty text, -100 and 5
// give "dberr=" and the number.
INSTANTIATE_TEST_SUITE_P(
    Table, ErrorTextTest,
    ::testing::Values(ErrorTextCase{-26, "transaction already active", "S_TRACTIVE"}, ErrorTextCase{-44, "-44", "S_44"},
                      ErrorTextCase{-926, "", "S_TTSERROR"}, ErrorTextCase{-100, "dberr=-100", nullptr},
                      ErrorTextCase{0, "", nullptr}, ErrorTextCase{5, "dberr=5", nullptr},
                      ErrorTextCase{-921, "DBUSERID is already being used", "S_DUPUSERID"},
                      ErrorTextCase{-931, "-931", "S_931"},
                      ErrorTextCase{-948, "too many databases open in one task", "S_DBLIMIT"},
                      ErrorTextCase{-9030, "locked file was modified by another user", "SYS_FILEMODIFIED"}),
    [](const auto& info) {
        const auto& p = info.param;
        return casename::Make(info.index, p.status);
    });

// Eight bytes hold seven characters and the terminator, so "transaction already active" is cut to
// "transac". The symbol buffer may be null.
TEST(ErrorText, ABoundedBufferGetsATerminatedPrefix) {
    char text[8];
    RDMErrorText(-26, nullptr, text, sizeof text);
    EXPECT_STREQ(text, "transac");
}

}  // namespace
