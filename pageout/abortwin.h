// Progress windows of a running job: a modeless dialog with five lines, an animated hourglass
// and a Stop button. Long loops poll CheckStatus, which lets the dialog handle the events that
// wait and answers whether to go on (0: the user stopped the job).
#pragma once
#include <cstdint>
#include <memory>

#include "pageout/msgdlg.h"

enum waitIcon { wiHourglass = 0, wiStill = 1 };

// The animated picture: frames first .. first + count - 1 ("hourglass_<id>.png"), one every 300 ms.
class TTimerWindow : public TWindow {
public:
    TTimerWindow(TWindow* parent, int id, const char* text, int x, int y, int w, int h, bool isDefault);
    ~TTimerWindow() override;
    void SetupWindow() override;
    void Paint(TDC& dc) override;
    // Re-chooses the animation and starts it again from its first frame.
    void SetAnimation(int firstPicture, int frames);
    // One timer tick.
    void Tick();
    int CurrentPicture() const { return first_ + frame_; }

private:
    int id_;
    int x_, y_, w_, h_;
    int first_ = 121;
    int frames_ = 9;
    int frame_ = 0;
};

// What both progress windows share: the go-on flag, the Stop button (16), the animation (701).
// Stop, Escape and the close command reach HandleButtonStop; a job that may not be stopped
// ignores Escape and the close command as well as the disabled button.
class TStopDialog : public TMsgDialog {
public:
    TStopDialog(TWindow* parent, const char* title, const char* text, int stopAllowed);
    TStopDialog(TWindow* parent, const char* title, const char* l1, const char* l2, const char* l3, const char* l4,
                const char* l5, int stopAllowed);
    ~TStopDialog() override;

    virtual void HandleButtonStop();
    int CheckStatus();
    void SetWaitIcon(waitIcon icon);
    int IsEnabled() const { return goOn_; }
    TTimerWindow* Animation() const { return anim_.get(); }

    void EvCommand(int id) override;
    bool EvClose() override;

protected:
    // After the base set-up: Stop enabled by the constructor's flag, go on, close greyed.
    void setupStop();
    int goOn_;
    bool stopAllowed_;
    std::unique_ptr<TTimerWindow> anim_;
};

class TAbortWindow : public TStopDialog {
public:
    TAbortWindow(TWindow* parent, const char* title, const char* t1, const char* t2, const char* t3, const char* t4,
                 int target, int stopAllowed);

    void SetupWindow() override;
    void SetDlgText() override;
    // Also sets the printer's abort mark for the remembered device context.
    void HandleButtonStop() override;
    void SetTarget(int target);
    int GetTarget() const { return target_; }
    void SetPrnDC(intptr_t dc) { prnDC_ = dc; }

private:
    intptr_t prnDC_ = 0;
    char t_[4][64];
    int target_;
};

class TXAbortWindow : public TStopDialog {
public:
    TXAbortWindow(TWindow* parent, const char* title, const char* l1, const char* l2, const char* l3, const char* l4,
                  const char* l5, int stopAllowed);
    TXAbortWindow(TWindow* parent, const char* title, const char* text, int stopAllowed);

    void InitAbortWindow();
    void SetupWindow() override;
};
