// The message-box dialog of the package: a message panel (picture, title, body, details button),
// an optional details panel and a row of buttons, laid out to its texts.
#pragma once
#include <chrono>
#include <functional>

#include "platform/vcl/extctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"

// Answers and button sets of the boxes (a set is the sum of its buttons).
enum MsgResult { mrbOk = 1, mrbCancel = 2, mrbYes = 4, mrbNo = 8, mrbBack = 16, mrbContinue = 32, mrbRetry = 64,
                 mrbHelp = 128 };

class TFormMessagebox : public TForm {
public:
    explicit TFormMessagebox(TComponent* owner);
    ~TFormMessagebox() override;

    void setup(const char* caption, const char* title, const char* text, const char* details, int icon, bool ok,
               bool cancel, bool yes, bool no, bool retry, bool cont, bool back, bool help, int defaultAnswer);
    void layout();
    // Closes the box with its default answer (1 without one) once `ticks` milliseconds have
    // passed; the time is measured on the clock, so a busy event loop does not stretch it.
    void startTimer(int ticks);

    bool DialogKey(WORD key, TShiftState shift) override;

    int IconType = 1;
    int DefaultAnswer = 0;

    TPanel* panMessage;
    TImage* imgIcon;
    TLabel* labTitle;
    TLabel* labBody;
    TSpeedButton* btnDetails;
    TPanel* panDetails;
    TShape* Bevel1;
    TLabel* labDetails;
    TPanel* panButton;
    TShape* Bevel2;
    TButton* btnHelp;
    TButton* btnRetry;
    TButton* btnCancel;
    TButton* btnBack;
    TButton* btnNo;
    TButton* btnYes;
    TButton* btnOk;
    TButton* btnContinue;
    TImageList* imgsIcon;

    // The eight buttons in the panel's control order.
    TButton* ButtonInOrder(int i) const;

private:
    void OnTimer();
    TTimer* timer_ = nullptr;
    int centredWidth_ = -1, centredHeight_ = -1;
    int ticks_ = 0;
    std::chrono::steady_clock::time_point started_;
};

// The one place through which every box of the package passes: when set, it is called with the
// prepared box, laid out and shown; an answer >= 0 ends the box with it, a negative answer lets
// the box run its modal loop (the observer may have queued clicks or keys). Tests set it.
using MessageboxSink = std::function<int(TFormMessagebox& box)>;
void SetMessageboxSink(MessageboxSink sink);

// The folder of the message pictures (the skin folder); by default the program's data/skin.
void SetMessageboxPictureFolder(const AnsiString& folder);
AnsiString MessageboxPictureFolder();
