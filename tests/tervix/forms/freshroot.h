// The end-to-end run of the window tests: the program started the way an installation starts
// it, on a new data root prepared from the shipped files, with the administrator logged in.
#pragma once
#include <QApplication>
#include <QTimer>
#include <functional>
#include <string>

#include "testutil.h"
#include "tests/tervix/framework/tempdir.h"
#include "tervix/forms/central/tervixmenuforms.h"
#include "tervix/forms/programstart.h"
#include "tervix/forms/defaultdata.h"

// Prepares "<base>/tervix" from data/, runs the program in it (the program lying beside the
// shipped files), logs in as "tervix" and, once the central menu page has opened, calls `body`
// with the main window sized 1280 x 800. `body` ends the run by closing the main window.
inline void RunOnAFreshDataRoot(TempDir& base, const std::function<void(TQZForm& main)>& body) {
    InitWindows();
    const std::string root = base / "tervix";
    const DataRootPreparation prepared =
        PrepareDataRoot(root.c_str(), (std::string(TERVIX_SOURCE_DIR) + "/data").c_str(), "kalmor");
    ASSERT_TRUE(prepared.ok) << prepared.error.c_str();
    CurrentDirGuard inRoot(root);
    bool typed = false, done = false;
    int waited = 0;
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [&, timer] {
        if (AwaitMainWindowAfterLogin(typed)) return;
        // The central module opens its page after the start (a posted notification).
        if (!TervixMenuForm && ++waited < 100) return;
        timer->stop();
        timer->deleteLater();
        TQZForm* main = QZForm;
        main->SetBounds(main->Left(), main->Top(), 1280, 800);
        QApplication::processEvents();
        done = true;
        body(*main);
    });
    timer->start(20);
    EXPECT_EQ(RunProgram(AnsiString("\"" + std::string(TERVIX_SOURCE_DIR) + "/data/tervix\"")), 0);
    EXPECT_TRUE(done);
    Application->ResetTerminated();
}
