/*
 * Runs the stop logic, texts and animation of the progress boxes shown during long jobs. Stop
 * requests from the button, Escape or the close command end in HandleButtonStop, which clears
 * goOn_; the job sees this at its next CheckStatus call. Nothing here interrupts the job itself,
 * so a loop that does not poll cannot be stopped and its box does not react. The derived windows
 * create the animation in their constructors and call setupStop after the base set-up.
 */
#include "pageout/abortwin.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <cstdio>

#include "pageout/xyprofile.h"
#include "platform/owl/dc.h"
#include "platform/owl/printer.h"
#include "platform/sys/literal.h"

namespace owl {
QImage SkinImage(const char* name);
}

// ---- TTimerWindow -----------------------------------------------------------------------------

TTimerWindow::TTimerWindow(TWindow* parent, int id, const char*, int x, int y, int w, int h, bool)
    : TWindow(parent), id_(id), x_(x), y_(y), w_(w), h_(h) {
    SetPaintsItself(true);
}

TTimerWindow::~TTimerWindow() = default;

void TTimerWindow::SetupWindow() {
    widget_->setGeometry(x_, y_, w_, h_);
    auto* t = new QTimer(widget_);
    // The widget is both the timer's parent and the connection's context, so the ticks end when
    // the widget is destroyed.
    QObject::connect(t, &QTimer::timeout, widget_, [this] { Tick(); });
    t->start(300);
}

void TTimerWindow::SetAnimation(int firstPicture, int frames) {
    first_ = firstPicture;
    // At least one frame, so CurrentPicture always names the first picture or one after it.
    frames_ = frames < 1 ? 1 : frames;
    frame_ = 0;
    Invalidate();
}

void TTimerWindow::Tick() {
    // With 121 and 8 frames the pictures run from 121 to 128 and start again at 121. A single
    // frame stays at index 0.
    if (++frame_ >= frames_) frame_ = 0;
    Invalidate();
}

void TTimerWindow::Paint(TDC& dc) {
    char name[32];
    std::snprintf(name, sizeof name, "hourglass_%d.png", CurrentPicture());
    QImage img = owl::SkinImage(name);
    // The picture is 64 x 64; the control is narrower, so its right-hand part is cut off.
    if (dc.Painter() && !img.isNull()) dc.Painter()->drawImage(0, 0, img);
}

// ---- TStopDialog ------------------------------------------------------------------------------

TStopDialog::TStopDialog(TWindow* parent, const char* title, const char* text, int stopAllowed)
    : TMsgDialog(parent, "ABORT_DLG", title, text, 1), goOn_(stopAllowed), stopAllowed_(stopAllowed != 0) {}

TStopDialog::TStopDialog(TWindow* parent, const char* title, const char* l1, const char* l2, const char* l3,
                         const char* l4, const char* l5, int stopAllowed)
    : TMsgDialog(parent, "ABORT_DLG", title, l1, l2, l3, l4, l5), goOn_(stopAllowed), stopAllowed_(stopAllowed != 0) {}

TStopDialog::~TStopDialog() = default;

void TStopDialog::setupStop() {
    // Until this point goOn_ carries the constructor's stopAllowed value. It must be used for the
    // button before it is set to 1; the other way round, Stop would be enabled for a job that may
    // not be stopped.
    EnableDlgItem(16, goOn_ != 0);
    goOn_ = 1;
    GreySystemClose();
    // While the box is up the other windows take no input, as the desktop disables the owner of a
    // print's progress box: a window closed or the program left from the menu would free what
    // the running list still works on.
    if (QWidget* w = GetWidget()) w->setWindowModality(Qt::ApplicationModal);
}

void TStopDialog::HandleButtonStop() {
    // Later requests change nothing: the flag stays 0 until setupStop runs again.
    if (goOn_) {
        goOn_ = 0;
        EnableDlgItem(16, false);
    }
}

void TStopDialog::SetWaitIcon(waitIcon icon) {
    // The base class creates no animation itself, so the pointer can be null here. An icon value
    // other than the two known ones leaves the animation as it is.
    if (!anim_) return;
    if (icon == wiHourglass) anim_->SetAnimation(121, 8);
    else if (icon == wiStill) anim_->SetAnimation(151, 1);
}

int TStopDialog::CheckStatus() {
    // Lets the window handle what waits for it; never blocks.
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Read after the events are handled, so a Stop click that was waiting in the queue already
    // counts in this call.
    return goOn_;
}

void TStopDialog::EvCommand(int id) {
    if (id == 16) HandleButtonStop();
    else if (id == IDCANCEL) {
        // Escape does not go through the button, so disabling the button would not hold it back.
        // goOn_ cannot answer this either, as it is 1 for every running job; stopAllowed_ keeps
        // the constructor's choice.
        if (stopAllowed_) HandleButtonStop();
    } else TMsgDialog::EvCommand(id);
}

bool TStopDialog::EvClose() {
    // The close command becomes a stop request, and the answer is false whether stopping is
    // allowed or not.
    if (stopAllowed_) HandleButtonStop();
    return false;
}

// ---- TAbortWindow -----------------------------------------------------------------------------

TAbortWindow::TAbortWindow(TWindow* parent, const char* title, const char* t1, const char* t2, const char* t3,
                           const char* t4, int target, int stopAllowed)
    : TStopDialog(parent, title, nullptr, stopAllowed), target_(target) {
    const char* t[4] = {t1, t2, t3, t4};
    // The window keeps its own copies because SetTarget builds the lines again long after the
    // constructor's arguments may be gone. A null text becomes an empty one.
    for (int i = 0; i < 4; ++i) {
        t_[i][0] = 0;
        xstrncpy(t_[i], t[i] ? t[i] : "", sizeof t_[i]);
    }
    anim_ = std::make_unique<TTimerWindow>(this, 701, "", 21, 20, 48, 64, false);
}

void TAbortWindow::SetDlgText() {
    char l4[128], l5[128];
    // The target picks the wording: 0, 1 and 64 report gathering data, 4 an export, 8 printing to
    // a file, 16, 128 and 512 character printing, and other values ordinary printing. Only the
    // printer cases use t_[3], as the connection on the fifth line.
    switch (target_) {
        case 0:
        case 1:
        case 64: SetTextPuffer("Az adatok összegyüjtése/elökészítése..."_cp, "", t_[0], t_[1], ""); break;
        case 4: SetTextPuffer("Az adat exportálás folyamatban..."_cp, t_[0], t_[1], t_[2], "file-ba"); break;
        case 8: SetTextPuffer("A 'file'-ba nyomtatás folyamatban..."_cp, t_[0], t_[1], t_[2], "file-ba"); break;
        case 16:
        case 128:
        case 512:
            std::snprintf(l4, sizeof l4, "%s nyomtatóra,"_cp, t_[2]);
            std::snprintf(l5, sizeof l5, "csatlakoztatva : %s", t_[3]);
            SetTextPuffer("Karakteres nyomtatás..."_cp, t_[0], t_[1], l4, l5);
            break;
        default:
            std::snprintf(l4, sizeof l4, "%s nyomtatóra"_cp, t_[2]);
            std::snprintf(l5, sizeof l5, "csatlakoztatva : %s", t_[3]);
            SetTextPuffer("A nyomtatás folyamatban..."_cp, t_[0], t_[1], l4, l5);
            break;
    }
}

void TAbortWindow::SetupWindow() {
    // The constructor passed no text to the base, so the lines are filled in before the base
    // set-up. setupStop comes last because it works on the dialog's button and widget.
    SetDlgText();
    TMsgDialog::SetupWindow();
    setupStop();
}

void TAbortWindow::SetTarget(int target) {
    // An unchanged target returns at once, so a loop can call this repeatedly without rewriting
    // the lines.
    if (target == target_) return;
    target_ = target;
    SetDlgText();
    SetupTexts();
}

void TAbortWindow::HandleButtonStop() {
    // The mark is set before the base clears goOn_, and again on repeated requests. It holds 0
    // unless SetPrnDC was called first.
    TPrinter::UserAbortDC = prnDC_;
    TStopDialog::HandleButtonStop();
}

// ---- TXAbortWindow ----------------------------------------------------------------------------

TXAbortWindow::TXAbortWindow(TWindow* parent, const char* title, const char* l1, const char* l2, const char* l3,
                             const char* l4, const char* l5, int stopAllowed)
    : TStopDialog(parent, title, l1, l2, l3, l4, l5, stopAllowed) {
    InitAbortWindow();
}

TXAbortWindow::TXAbortWindow(TWindow* parent, const char* title, const char* text, int stopAllowed)
    : TStopDialog(parent, title, text, stopAllowed) {
    InitAbortWindow();
}

// Shared by both constructors. A further call would replace the animation, and the unique_ptr
// would free the earlier one.
void TXAbortWindow::InitAbortWindow() { anim_ = std::make_unique<TTimerWindow>(this, 701, "", 21, 20, 48, 64, false); }

void TXAbortWindow::SetupWindow() {
    // No SetDlgText call is needed first, since the constructors already passed the texts to the
    // base.
    TMsgDialog::SetupWindow();
    setupStop();
}
