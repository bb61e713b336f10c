// The module database's busy retry under an injected clock, a real database held by a task of
// one user, the user id of the record objects, and the network-wait popup offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <deque>
#include <string>

#include "tervix/lists/objcore/modul_db.h"
#include "optbase/optset.h"
#include "optbase/waitnet.h"
#include "platform/sys/files.h"

namespace {

// One slot serves both kinds of database below. It is returned by reference so that its address
// can go to the MODUL_DB constructor while a test reads what the slot holds.
StoreDb*& Cell() {
    static StoreDb* db = nullptr;
    return db;
}

// A module database whose attempts answer from a script of statuses (0 = opens); the clock
// advances by the pauses the retry takes, plus a cost per attempt.
class ScriptedDb : public MODUL_DB {
public:
    // The clock is kept by reference, so the cost of an attempt moves the same time that the
    // fixture's clock function reads.
    ScriptedDb(std::deque<int> script, long long& clock, int attemptMs)
        : MODUL_DB("scripted", &Cell()), script_(std::move(script)), clock_(clock), attemptMs_(attemptMs) {}
    void MakeCurrent() override { *CurrentCell() = this; }
    int attempts = 0;

protected:
    int OpenAttempt() override {
        ++attempts;
        clock_ += attemptMs_;
        // The last status repeats once the script has run out: {5} stays busy for ever, {5, 5,
        // -925, 0} opens at the fourth attempt.
        int st = script_.empty() ? last_ : script_.front();
        if (!script_.empty()) script_.pop_front();
        last_ = st;
        setStatus(st);
        return st == 0 ? 1 : 0;
    }

private:
    std::deque<int> script_;
    long long& clock_;
    int attemptMs_;
    int last_ = 0;
};

class ModulDbTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetOPTSET();
        task.MakeCurrent();
        // Pauses are noted and added to the clock instead of being slept through. If the clock
        // stood still here, a busy database whose attempts cost 0 ms would never reach its time
        // limit.
        SetModulDbClock([this] { return now; }, [this](int ms) {
            pauses.push_back(ms);
            now += ms;
        });
    }
    void TearDown() override {
        // Null functions bring back the real clock. The lambdas hold the fixture's address, so
        // they must not stay installed after it is gone.
        SetModulDbClock(nullptr, nullptr);
        ResetOPTSET();
    }
    DavekTask task{"s"};
    long long now = 1'000'000;
    std::vector<int> pauses;
};

TEST_F(ModulDbTest, OpensAtOnceAndSetsTheLockTimeoutAnyway) {
    // Parameter 15 is the limit in seconds. It reaches the task as its lock timeout even when the
    // first attempt succeeds.
    SetOPTSETLong(15, 7);
    ScriptedDb db({0}, now, 0);
    EXPECT_EQ(db.Open(), 1);
    EXPECT_EQ(db.attempts, 1);
    EXPECT_TRUE(pauses.empty());
    EXPECT_EQ(task.timeoutSeconds(), 7);
}

TEST_F(ModulDbTest, ABusyDatabaseIsTriedWithPausesUntilTheLimitThenOnceMore) {
    for (int busy : {5, -925}) {
        pauses.clear();
        SetOPTSETLong(15, 2);
        ScriptedDb db({busy}, now, 3);
        long long start = now;
        EXPECT_EQ(db.Open(), 0);
        EXPECT_EQ(db.Status(), busy);
        // Every attempt but the last two is followed by a pause of about 50 ms.
        ASSERT_FALSE(pauses.empty());
        for (int p : pauses) EXPECT_EQ(p, kBusyRetryPauseMs);
        // One attempt goes before each pause, then one finds the time used up, then comes the
        // last.
        EXPECT_EQ(db.attempts, static_cast<int>(pauses.size()) + 2);
        EXPECT_GE(now - start, 2000);
        // With a pause of 50 ms the bound is 2000 + 2 * 53 + 3 = 2109 ms: two rounds of pause and
        // attempt, and one attempt more, may pass the limit.
        EXPECT_LT(now - start, 2000 + 2 * (kBusyRetryPauseMs + 3) + 3);
        EXPECT_EQ(task.timeoutSeconds(), 2);
    }
}

TEST_F(ModulDbTest, ABusyDatabaseThatFreesItselfOpensOnTheWay) {
    SetOPTSETLong(15, 5);
    ScriptedDb db({5, 5, -925, 0}, now, 1);
    EXPECT_EQ(db.Open(), 1);
    EXPECT_EQ(db.attempts, 4);
    EXPECT_EQ(pauses.size(), 3u);
}

TEST_F(ModulDbTest, AnotherFailureGetsOneMoreAttemptAndNoWait) {
    // Parameter 15 keeps its default here, so the missing pauses come from the status and not from
    // a limit of 0.
    ScriptedDb db({-4, -4}, now, 0);
    EXPECT_EQ(db.Open(), 0);
    EXPECT_EQ(db.attempts, 2);
    EXPECT_TRUE(pauses.empty());
    EXPECT_EQ(db.Status(), -4);
    ScriptedDb second({-905, 0}, now, 0);
    EXPECT_EQ(second.Open(), 1);
    EXPECT_EQ(second.attempts, 2);
}

TEST_F(ModulDbTest, WithNoTimeABusyDatabaseGetsTwoAttempts) {
    SetOPTSETLong(15, 0);
    ScriptedDb db({5}, now, 0);
    EXPECT_EQ(db.Open(), 0);
    EXPECT_EQ(db.attempts, 2);
    EXPECT_TRUE(pauses.empty());
    EXPECT_EQ(task.timeoutSeconds(), 0);
}

class ANYAG_DB : public MODUL_DB {
public:
    using MODUL_DB::MODUL_DB;
    void MakeCurrent() override { *CurrentCell() = this; }
};

TEST_F(ModulDbTest, ADatabaseHeldByAOneUserTaskStaysClosedAndBusy) {
    SetModulDbClock(nullptr, nullptr);  // the real clock: a short real wait
    AnsiString dir = sys::MakePrivateTempFolder("modul");
    AnsiString name = dir + "/anyag";
    ASSERT_TRUE(sys::CopyFile(AnsiString(OUTSIDE_FIXTURES) + "/outside.dbd", name + ".dbd", true));
    {
        DavekTask one("o");
        one.MakeCurrent();
        ANYAG_DB held(name.c_str(), &Cell());
        ASSERT_EQ(held.Open(), 1);
        SetOPTSETLong(15, 0);
        // The fixture's task must be current again before the second database is made, or both
        // would be opened under the one-user task.
        task.MakeCurrent();
        ANYAG_DB db(name.c_str(), &Cell());
        EXPECT_EQ(db.Open(), 0);
        EXPECT_TRUE(rdm_busy(db.Status())) << db.Status();
        held.Close();
        // The same object can be opened again after a failed Open, once the holder has closed.
        EXPECT_EQ(db.Open(), 1);
        db.MakeCurrent();
        EXPECT_EQ(Cell(), &db);
    }
    EXPECT_EQ(Cell(), nullptr);  // a deleted database leaves the pointer of its kind
    sys::RemoveDirTree(dir);
}

class USER : public BiltoObj {
public:
    void* RecData() override { return &x; }
    int RecDataSize() override { return 4; }
    int RecType() override { return 10000; }
    int32_t x = 0;
};

TEST_F(ModulDbTest, RecordObjectsAnswerTheUserIdFromTheParameters) {
    USER u;
    EXPECT_EQ(u.GetUserId(), 0);
    SetOPTSETLong(5, 42);
    // The id is looked up at each call: the object made before the parameter was set answers the
    // new value.
    EXPECT_EQ(u.GetUserId(), 42);
    ROMErrInfo info;
    null_error_handler(info);  // ignores it
}

class WaitNetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char arg0[] = "test_optbase";
        // Qt refers to argc and argv as long as the application lives, hence the statics.
        static char* argv[] = {arg0, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
    void SetUp() override { ResetOPTSET(); }
    void TearDown() override {
        CloseWaitNetMsg();
        ResetOPTSET();
        QCoreApplication::processEvents();
    }
};

TEST_F(WaitNetTest, WithoutTheSwitchOnlyTheCursorChanges) {
    EXPECT_EQ(OpenWaitNetMsg(), 1);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_EQ(WaitNetWindow(), nullptr);
    EXPECT_EQ(CloseWaitNetMsg(), 1);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // With parameter 24 at 0 a close answers 1 even when there is nothing left to undo; with the
    // popup switched on it answers 0.
    EXPECT_EQ(CloseWaitNetMsg(), 1);  // the cursor is restored once only
}

TEST_F(WaitNetTest, ThePopupIsCentredShownOnceAndGoesOnClickOrClose) {
    SetOPTSETLong(24, 1);
    ASSERT_EQ(OpenWaitNetMsg(), 1);
    QWidget* w = WaitNetWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->width(), 241 + 6);
    EXPECT_EQ(w->height(), 97 + 6);
    QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Each half is rounded by itself: on a screen 800 wide the window of 247 stands at 400 - 123 =
    // 277, where (800 - 247) / 2 would give 276.
    EXPECT_EQ(w->x(), screen.width() / 2 - w->width() / 2);
    EXPECT_EQ(w->y(), screen.height() / 2 - w->height() / 2);
    EXPECT_EQ(OpenWaitNetMsg(), 1);
    EXPECT_EQ(WaitNetWindow(), w);  // one window
    QImage shot = w->grab().toImage();
    shot.save(QString::fromUtf8(TERVIX_BUILD_DIR) + QStringLiteral("/waitnet.png"));
    EXPECT_EQ(shot.size(), w->size());
    EXPECT_EQ(CloseWaitNetMsg(), 1);
    EXPECT_EQ(WaitNetWindow(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(CloseWaitNetMsg(), 0);  // no popup any more

    // Clicked away: the next close finds none; a later open shows a new one.
    ASSERT_EQ(OpenWaitNetMsg(), 1);
    QTest::mouseClick(WaitNetWindow(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(WaitNetWindow(), nullptr);
    EXPECT_EQ(CloseWaitNetMsg(), 0);
    ASSERT_EQ(OpenWaitNetMsg(), 1);
    EXPECT_NE(WaitNetWindow(), nullptr);
}

}  // namespace
