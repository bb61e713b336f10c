// Two users of one group start the program one after the other, each as a user of its own (the
// test, run as root, makes them and runs each start under that user): on a data root of each
// user's own, and on the shared data folder an office makes before the first start (a folder of
// the group, mode 2770, in a folder its users may not write). Every start reaches the login
// window, whoever prepared the folder and whoever wrote its logs before.
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/sys/codepage.h"
#include "platform/sys/files.h"
#include "platform/vcl/dialogs.h"
#include "testutil.h"
#include "tests/tervix/framework/tempdir.h"
#include "tervix/forms/defaultdata.h"
#include "tervix/forms/programstart.h"
#include "tervix/framework/core/adminpassword.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kChildFlag = "TERVIX_TEST_START_AS_USER";
constexpr const char* kGroup = "tvxiroda";
const char* const kUsers[] = {"tvxanna", "tvxbela"};

bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// The group and its two users (each with a primary group of its own), made once per machine.
bool MakeUsers() {
    if (!::getgrnam(kGroup) && !Run(std::string("groupadd ") + kGroup)) return false;
    for (const char* user : kUsers)
        if (!::getpwnam(user) && !Run(std::string("useradd -M -U -s /usr/sbin/nologin -G ") + kGroup + " " + user))
            return false;
    return true;
}

// One start as `user`, by this test program run again under that user with the child's test
// only: its exit status and what it printed.
struct Start {
    int status;
    std::string output;
};
Start StartAs(const TempDir& base, const char* user, const std::string& dataRoot) {
    const std::string home = base / (std::string("home/") + user);
    const std::string out = base / (std::string("out-") + user + ".txt");
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string command = std::string("timeout 300 setpriv --reuid=") + user + " --regid=" + user + " --init-groups -- env -i PATH=/usr/bin:/bin HOME='" +
                          home + "' QT_QPA_PLATFORM=offscreen " + kChildFlag + "=1";
    if (!dataRoot.empty()) command += " TERVIX_DATA='" + dataRoot + "'";
    command += " '" + self + "' --gtest_filter=StartAsUser.ReachesTheLoginWindow >'" + out + "' 2>&1";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, base.Read(std::string("out-") + user + ".txt")};
}

enum class Root { kEachUsersOwn, kSharedAsTheReadmeSays };

class SharedUse : public ::testing::TestWithParam<Root> {};

TEST_P(SharedUse, EveryStartOfEitherUserReachesTheLoginWindow) {
    if (::geteuid() != 0) GTEST_SKIP() << "the test cannot start the program as other users";
    ASSERT_TRUE(MakeUsers()) << "useradd/groupadd";
    TempDir base;
    ::chmod(base.path().c_str(), 0755);
    std::string shared;
    for (const char* user : kUsers) {
        const std::string home = base / (std::string("home/") + user);
        fs::create_directories(home);
        const passwd* pw = ::getpwnam(user);
        ASSERT_NE(pw, nullptr);
        ASSERT_EQ(::chown(home.c_str(), pw->pw_uid, pw->pw_gid), 0);
        ::chmod(home.c_str(), 0700);
    }
    if (GetParam() == Root::kSharedAsTheReadmeSays) {
        // mkdir -p /srv/tervix; chgrp <group> /srv/tervix; chmod 2770 /srv/tervix
        shared = base / "srv/tervix";
        fs::create_directories(shared);
        ::chmod((base / "srv").c_str(), 0755);
        ASSERT_EQ(::chown(shared.c_str(), 0, ::getgrnam(kGroup)->gr_gid), 0);
        ::chmod(shared.c_str(), 02770);
    }
    std::string moduleLog;
    for (int round = 0; round < 2; ++round)
        for (const char* user : kUsers) {
            SCOPED_TRACE(std::string(user) + (round ? ", again" : ", first start"));
            const Start s = StartAs(base, user, shared);
            EXPECT_EQ(s.status, 0) << s.output;
            EXPECT_NE(s.output.find("[  PASSED  ] 1 test"), std::string::npos) << s.output;
            if (shared.empty()) continue;
            // The program log of the folder: each start adds its lines to what was there.
            const std::string now = base.Read("srv/tervix/log/tervix.log");
            EXPECT_GT(now.size(), moduleLog.size());
            EXPECT_EQ(now.compare(0, moduleLog.size(), moduleLog), 0) << "the earlier starts' lines are kept";
            moduleLog = now;
        }
    if (!shared.empty()) {
        struct stat st {};
        ASSERT_EQ(::stat((shared + "/tervix.cfg").c_str(), &st), 0) << "the shared folder was prepared in place";
        EXPECT_EQ(st.st_gid, ::getgrnam(kGroup)->gr_gid);
        EXPECT_EQ(st.st_mode & 07777, 0660u);
        EXPECT_FALSE(fs::exists(shared + "/.prepare"));
    } else {
        for (const char* user : kUsers)
            EXPECT_TRUE(fs::exists(base / (std::string("home/") + user + "/.local/share/tervix/tervix.cfg"))) << user;
    }
}

INSTANTIATE_TEST_SUITE_P(Roots, SharedUse, ::testing::Values(Root::kEachUsersOwn, Root::kSharedAsTheReadmeSays),
                         [](const ::testing::TestParamInfo<Root>& i) {
                             return std::string(i.param == Root::kEachUsersOwn ? "EachUsersOwn" : "SharedAsTheReadmeSays");
                         });

// The start that SharedUse runs as each user: as the program starts, on the data root of the
// environment, until the login window shows; cancelling it ends the run. Runs only so started.
TEST(StartAsUser, ReachesTheLoginWindow) {
    if (!std::getenv(kChildFlag)) GTEST_SKIP() << "run by SharedUse under another user";
    InitWindows();
    const AnsiString data = sys::DataRoot();
    const DataRootPreparation prepared =
        PrepareDataRoot(data, (std::string(TERVIX_SOURCE_DIR) + "/data").c_str(), InitialAdminPassword());
    ASSERT_TRUE(prepared.ok) << sys::ToUtf8(prepared.error.view());
    CurrentDirGuard inRoot(data.c_str());
    // A box (a refused start) is answered and printed instead of waiting for a click.
    SetMessageboxSink([](TFormMessagebox& box) {
        std::printf("box: %s\n", sys::ToUtf8(std::string_view((box.labTitle->Caption() + "|" + box.labBody->Caption()).str())).c_str());
        return 1;
    });
    bool shown = false;
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [&, timer] {
        if (!FrameworkLoginForm || !FrameworkLoginForm->WindowWidget()->isVisible()) return;
        shown = true;
        timer->stop();
        timer->deleteLater();
        FrameworkLoginForm->btnCancel->Click();
    });
    timer->start(20);
    EXPECT_EQ(RunProgram(AnsiString("\"" + std::string(TERVIX_SOURCE_DIR) + "/data/tervix\"")), 0);
    EXPECT_TRUE(shown) << "the login window";
    SetMessageboxSink(nullptr);
    Application->ResetTerminated();
}

}  // namespace
