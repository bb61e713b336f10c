// What the module fixtures share: another user's lock on a company database, waiting for the
// private select-mode copy of a single window, and the file dialogs and shell opens of an export.
#pragma once
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QPainter>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/dialogs.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/shell.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/engine/rdmlocks.h"

// Saves a screenshot of the form's window with a combo's open list painted in where it stands:
// the open list is a window of its own, which a grab of the form leaves out.
inline void SaveShotWithOpenList(QWidget* window, QComboBox* box, const QString& name) {
    QPixmap shot = window->grab();
    QWidget* popup = box->view() ? box->view()->window() : nullptr;
    ASSERT_TRUE(popup && popup->isVisible());
    QPainter painter(&shot);
    painter.drawPixmap(popup->mapToGlobal(QPoint(0, 0)) - window->mapToGlobal(QPoint(0, 0)), popup->grab());
    painter.end();
    QDir().mkpath(QString::fromUtf8(TERVIX_SCREENSHOT_DIR));
    shot.save(QString::fromUtf8(TERVIX_SCREENSHOT_DIR) + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// For its lifetime every file dialog is answered with `path`, recording the name it offered, and
// every file handed to the shell is recorded instead of opened.
class FileDialogRecorder {
public:
    explicit FileDialogRecorder(std::string path) : path_(std::move(path)) {
        vcl::SetDialogHook([this](DialogKind, const AnsiString&, AnsiString& shown) {
            offered.push_back(shown.c_str());
            shown = path_.c_str();
            return true;
        });
        vcl::SetShellOpenHook([this](const AnsiString& target, bool) {
            opened.push_back(target.c_str());
            return true;
        });
    }
    ~FileDialogRecorder() {
        vcl::SetDialogHook(nullptr);
        vcl::SetShellOpenHook(nullptr);
    }
    FileDialogRecorder(const FileDialogRecorder&) = delete;
    FileDialogRecorder& operator=(const FileDialogRecorder&) = delete;
    std::vector<std::string> offered, opened;

private:
    std::string path_;
};

// Another user's session on the same data root holding a lock of `kind` on one record type of
// the company's database of `module` for its lifetime.
class OtherUserLock {
public:
    OtherUserLock(const std::string& root, int module, int company, char kind, int type) {
        session_.setup(root.c_str(), "", "INTERNAL");
        session_.busyRetryPauseMs = 1;
        if (!session_.open() || !session_.openModuleDb(0, 0) || !session_.loadCatalogue()) return;
        db_ = session_.openModuleDb(module, company);
        if (!db_) return;
        locks_.add(kind, type);
        held = db_->lock(locks_);
    }
    ~OtherUserLock() {
        if (held) db_->unlock(locks_);
        session_.closeAll();
        session_.close();
    }
    OtherUserLock(const OtherUserLock&) = delete;
    OtherUserLock& operator=(const OtherUserLock&) = delete;
    bool held = false;

private:
    DKYSession session_;
    RDMDb* db_ = nullptr;
    RDMLocks locks_;
};

// The open window of type Form other than the single one `single` (the private select-mode copy).
template <typename Form>
Form* PrivateForm(Form* single) {
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (auto* f = dynamic_cast<Form*>(Screen->Forms(i)); f && f != single) return f;
    return nullptr;
}

// Runs `act` once the private copy runs its modal loop with its first search done; `single` is
// read again at each try.
template <typename Form>
void WhenPrivateFormSelecting(Form* const* single, std::function<void(Form*)> act) {
    QTimer::singleShot(5, [single, act] {
        Form* f = PrivateForm(*single);
        if (!f || !f->inOwnModalLoop || !f->initialized) {
            WhenPrivateFormSelecting(single, act);
            return;
        }
        act(f);
    });
}
