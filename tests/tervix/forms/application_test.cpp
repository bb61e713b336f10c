// One Qt application object per process, whichever side asks first: the print library's windows
// (platform/owl) or the program's application object (platform/vcl).
#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>
#include <cstdlib>

#include "platform/owl/qtbridge.h"
#include "platform/vcl/forms.h"

namespace {

// Each order runs in a fresh process (the death-test child), where no application exists yet.
void PrintLibraryFirst() {
    owl::EnsureApplication();
    QCoreApplication* first = QCoreApplication::instance();
    Application->Initialize();
    Application->Initialize();
    const bool same = QCoreApplication::instance() == first;
    const bool styled = QApplication::style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) == 0;
    std::exit(same && styled ? 0 : 1);
}

void ProgramFirst() {
    Application->Initialize();
    QCoreApplication* first = QCoreApplication::instance();
    owl::EnsureApplication();
    owl::EnsureApplication();
    std::exit(first && QCoreApplication::instance() == first ? 0 : 1);
}

TEST(OneApplication, WhicheverSideComesFirstTheOtherReusesIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(PrintLibraryFirst(), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(ProgramFirst(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
