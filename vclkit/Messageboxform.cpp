/*
 * Builds a message dialog entirely in code and sizes it to its texts. The constructor creates the
 * controls with the answer buttons hidden, setup fills in texts, icon and visible buttons, and
 * layout computes the positions when the box is shown or activated and when the details are
 * toggled. An answer is a button's tag, which is also its modal result; Escape, closing and the
 * optional timer produce the same numbers. The sink and the picture folder are shared by the whole
 * program.
 */
#include "vclkit/Messageboxform.h"

#include <cmath>

#include "platform/sys/codepage.h"
#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "vclkit/Imageutils.h"

namespace {
// The static object is built on first use, so the sink can be set or read at any point, even
// during start-up of other static objects.
MessageboxSink& Sink() {
    static MessageboxSink sink;
    return sink;
}
AnsiString& PictureFolder() {
    static AnsiString folder;
    return folder;
}
constexpr TColor kFrameColor = 8816762;
constexpr int kButtonW = 82, kButtonH = 28;
// The message pictures by IconType: question, success, error, warning, severe error,
// information, spare.
const char* kIconNames[] = {"MsgQuestion.png", "MsgSuccess.png", "MsgError.png", "MsgWarning.png",
                            "MsgSevere.png",   "MsgInfo.png",    "MsgSpare.png", nullptr};

TLabel* NewLabel(TComponent* owner, TWinControl* parent, int x, int y) {
    auto* l = new TLabel(owner);
    l->SetParent(parent);
    l->SetShowAccelChar(false);  // the box shows its texts as they stand
    l->SetTransparent(true);
    l->SetBounds(x, y, 0, 0);
    return l;
}
}  // namespace

void SetMessageboxSink(MessageboxSink sink) { Sink() = std::move(sink); }
MessageboxSink& CurrentMessageboxSink() { return Sink(); }
void SetMessageboxPictureFolder(const AnsiString& folder) { PictureFolder() = folder; }
// The constructor asks for the folder, so a change affects only boxes created afterwards.
AnsiString MessageboxPictureFolder() {
    return PictureFolder().IsEmpty() ? vclkit::DefaultSkinFolder() : PictureFolder();
}

TFormMessagebox::TFormMessagebox(TComponent* owner) : TForm(owner) {
    SetBorderStyle(bsSingle);
    SetBorderIcons(0);
    AutoSize = true;
    SetColor(kFrameColor);
    Font().SetName("Tahoma");
    Font().SetHeight(-11);
    SetPadding(0, 0, 0, 4);
    Position = poMainFormCenter;

    panMessage = new TPanel(this);
    panMessage->SetParent(this);
    panMessage->SetBevelOuter(bvNone);
    panMessage->SetColor(clCream);
    panMessage->SetBorderWidth(2);
    panMessage->SetBounds(0, 0, 145, 74);

    imgIcon = new TImage(this);
    imgIcon->SetParent(panMessage);
    imgIcon->SetBounds(10, 8, 38, 41);
    imgIcon->Center = true;
    imgIcon->Transparent = true;

    labTitle = NewLabel(this, panMessage, 60, 20);
    labTitle->Font().SetName("Tahoma");
    labTitle->Font().SetHeight(-16);
    labTitle->Font().SetStyle(fsBold);
    labTitle->Font().SetColor(clBlue);
    labTitle->SetLayout(tlCenter);
    labBody = NewLabel(this, panMessage, 60, 46);
    labBody->Font().SetName("Tahoma");
    labBody->Font().SetHeight(-13);

    btnDetails = new TSpeedButton(this);
    btnDetails->SetParent(panMessage);
    btnDetails->SetFlat(true);
    btnDetails->SetCaption("Részletek..."_a);
    btnDetails->SetHint("Részletek"_a);
    btnDetails->SetShowHint(true);
    btnDetails->SetBounds(0, 0, 80, 18);
    btnDetails->SetVisible(false);
    // The panel and its label are switched together, and layout must follow because the details
    // change the box's height and perhaps its width.
    btnDetails->OnClick = [this](TObject*) {
        const bool show = !panDetails->Visible();
        panDetails->SetVisible(show);
        labDetails->SetVisible(show);
        layout();
    };

    panDetails = new TPanel(this);
    panDetails->SetParent(this);
    panDetails->SetBevelOuter(bvNone);
    panDetails->SetColor(clCream);
    panDetails->SetBounds(0, 74, 178, 25);
    panDetails->SetVisible(false);
    Bevel1 = new TShape(this);
    Bevel1->SetParent(panDetails);
    Bevel1->SetPenWidth(0);
    Bevel1->SetBrushColor(kFrameColor);
    Bevel1->SetBounds(0, 0, 178, 1);
    labDetails = NewLabel(this, panDetails, 4, 8);
    labDetails->Font().SetName("MS Sans Serif");
    labDetails->Font().SetHeight(-11);
    labDetails->SetVisible(false);

    panButton = new TPanel(this);
    panButton->SetParent(this);
    panButton->SetBevelOuter(bvNone);
    panButton->SetColor(kFrameColor);
    panButton->SetBounds(0, 75, 178, 40);
    Bevel2 = new TShape(this);
    Bevel2->SetParent(panButton);
    Bevel2->SetPenWidth(0);
    Bevel2->SetBrushColor(clCream);
    Bevel2->SetBounds(0, 0, 178, 1);

    struct Def { TButton** b; const char* caption; int tag; };
    // The tags are distinct bits and double as modal results. Escape handling, OnClose and the
    // timer use the same numbers as literals, and layout compares the tags with DefaultAnswer, so
    // changing a tag here means changing it there too.
    const Def defs[] = {{&btnHelp, "Segít"_cp, 128}, {&btnRetry, "Újra"_cp, 64}, {&btnCancel, "Mégsem"_cp, 2},
                        {&btnBack, "Vissza", 16}, {&btnNo, "Nem", 8},     {&btnYes, "Igen", 4},
                        {&btnOk, "Ok", 1},        {&btnContinue, "Tovább"_cp, 32}};
    for (const Def& d : defs) {
        auto* b = new TButton(this);
        b->SetParent(panButton);
        b->SetCaption(d.caption);
        b->Tag = d.tag;
        b->ModalResult = d.tag;
        b->SetBounds(0, 8, kButtonW, kButtonH);
        b->SetVisible(false);
        *d.b = b;
    }

    imgsIcon = new TImageList(this);
    // The size must be set before loading, since LoadImageList fits each picture to the list's
    // height.
    imgsIcon->Width = imgsIcon->Height = 32;
    std::string failed;
    const AnsiString folder = MessageboxPictureFolder();
    // setup uses the icon number as an index into this list, so the order of kIconNames matters,
    // and the numbers fit only while every earlier picture loads. The result and the failed paths
    // are not used, so a box still opens without its pictures.
    LoadImageList(imgsIcon, folder.c_str(), nullptr, kIconNames, nullptr, 0, clPurple, nullptr, failed);
    TBitmap bmp;
    if (imgsIcon->GetBitmap(1, bmp)) imgIcon->Picture.Assign(bmp);

    OnShow = [this](TObject*) { layout(); };
    OnActivate = [this](TObject*) { layout(); };
    OnClose = [this](TObject*, TCloseAction&) {
        // Closing the box without an answer counts as 2, the result of btnCancel, even when that
        // button is hidden.
        if (ModalResult() == 0) SetModalResult(2);
    };
}

// The timer is created without an owner, so the form has to delete it itself.
TFormMessagebox::~TFormMessagebox() { delete timer_; timer_ = nullptr; }

// Index 0 is the rightmost button, because layout places them from the right edge inwards. The
// loops in layout use the result unchecked and must stay within 0 to 7.
TButton* TFormMessagebox::ButtonInOrder(int i) const {
    TButton* order[] = {btnHelp, btnRetry, btnCancel, btnBack, btnNo, btnYes, btnOk, btnContinue};
    return i >= 0 && i < 8 ? order[i] : nullptr;
}

void TFormMessagebox::setup(const char* caption, const char* title, const char* text, const char* details, int icon,
                            bool ok, bool cancel, bool yes, bool no, bool retry, bool cont, bool back, bool help,
                            int defaultAnswer) {
    SetCaption(caption ? AnsiString(caption) : "Üzenet"_a);
    labTitle->SetCaption(title ? AnsiString(title) : AnsiString("???"));
    labBody->SetCaption(text ? AnsiString(text) : AnsiString());
    const bool hasDetails = details && *details;
    if (hasDetails) labDetails->SetCaption(details);
    IconType = icon;
    TColor titleColor = clBlue;
    switch (icon) {
        case 3: titleColor = clOlive; break;
        case 2:
        case 4: titleColor = clRed; break;
        case 1: titleColor = clGreen; break;
        default: break;
    }
    labTitle->Font().SetColor(titleColor);
    btnDetails->SetVisible(hasDetails);
    btnOk->SetVisible(ok);
    btnCancel->SetVisible(cancel);
    btnYes->SetVisible(yes);
    btnNo->SetVisible(no);
    btnRetry->SetVisible(retry);
    btnContinue->SetVisible(cont);
    btnBack->SetVisible(back);
    btnHelp->SetVisible(help);
    DefaultAnswer = defaultAnswer;
    TBitmap bmp;
    // An icon number with no picture clears the image; layout then sees a width of 0 and moves the
    // texts left to 12.
    if (imgsIcon->GetBitmap(icon, bmp)) imgIcon->Picture.Assign(bmp);
    else imgIcon->Picture.Clear();
}

// Works from the texts outwards: wrap the body, measure message, details and buttons, then give
// the three panels the largest width. Run it again after anything that changes a text or a
// control's visibility.
void TFormMessagebox::layout() {
    const int left = imgIcon->Picture.Width() == 0 ? 12 : imgIcon->BoundsRight() + 12;
    labTitle->SetLeft(left);
    labBody->SetLeft(left);
    // A long body is wrapped into a block about four times as wide as it is high.
    if (labBody->Width() > 4 * labBody->Height()) {
        // A body of 900 by 16 exceeds the limit of 64, and 4 * sqrt(14400) gives a width of 480,
        // so the text folds into about two lines.
        const int w = static_cast<int>(4 * std::sqrt(static_cast<double>(labBody->Width()) * labBody->Height()));
        labBody->SetWidth(w);
        labBody->SetWordWrap(true);
        // The wrapped body is kept at least as wide as the title.
        if (labBody->Width() < labTitle->Width()) {
            labBody->SetWidth(labTitle->Width());
            labBody->SetWordWrap(true);
        }
    }
    if (labDetails->Caption().IsEmpty()) panDetails->SetVisible(false);
    int n = 0;
    for (int i = 0; i < 8; ++i)
        if (ButtonInOrder(i)->Visible()) ++n;
    // The smallest width that leaves 12 pixels around each button: two buttons need 3 * 12 + 2 *
    // 82 = 200.
    int buttonPanelW = (n + 1) * 12 + n * kButtonW;
    int messageW = std::max(labTitle->BoundsRight(), labBody->BoundsRight()) + 12;
    labBody->SetTop(labTitle->BoundsBottom() + 10);
    int messageH = labBody->BoundsBottom() + imgIcon->Top() + 4;
    if (btnDetails->Visible()) {
        messageH += btnDetails->Height();
        messageW = std::max(messageW, left + btnDetails->Width() + 4);
    }
    messageH = std::max(messageH, imgIcon->BoundsBottom() + 8);
    int detailsW = 0, detailsH = 0;
    if (panDetails->Visible()) {
        detailsW = labDetails->Width() + 2 * labDetails->Left();
        detailsH = labDetails->Height() + 2 * labDetails->Top();
    }
    const int common = std::max({buttonPanelW, messageW, detailsW});
    panMessage->SetBounds(0, 0, common, messageH);
    if (panDetails->Visible()) {
        panDetails->SetBounds(0, messageH, common, detailsH);
        Bevel1->SetWidth(common);
    } else {
        panDetails->SetBounds(0, messageH, 0, 0);
    }
    buttonPanelW = common;
    // Spare width is spread evenly over the gaps. With two buttons in 300 pixels the gap is (300 -
    // 164) / 3 = 45, so they land at 173 and 46. Dividing by n + 1 also keeps a box with no
    // buttons from dividing by zero.
    const int gap = (buttonPanelW - n * kButtonW) / (n + 1);
    if (btnDetails->Visible())
        btnDetails->SetBounds(common - btnDetails->Width() - 2, messageH - btnDetails->Height() - 2, btnDetails->Width(),
                              btnDetails->Height());
    int x = buttonPanelW;
    for (int i = 0; i < 8; ++i) {
        TButton* b = ButtonInOrder(i);
        if (!b->Visible()) continue;
        x = x - kButtonW - gap;
        b->SetBounds(x, 8, kButtonW, kButtonH);
    }
    // The extra pixel leaves a thin line of the form's own colour above the button panel.
    const int top = (btnDetails->Visible() && panDetails->Visible() ? panDetails->BoundsBottom() : messageH) + 1;
    panButton->SetBounds(0, top, buttonPanelW, 40);
    Bevel2->SetWidth(buttonPanelW);
    AutoSizeNow();
    // The box takes its size only now: a shown box is centred on its parent window whenever its
    // size differs from the one it was centred with (a box the user moved stays where it is).
    if (Visible() && (Width() != centredWidth_ || Height() != centredHeight_)) {
        TForm* parent = nullptr;
        // Takes the nearest form among the owners; parent stays null when there is none.
        for (TComponent* c = Owner(); c && !parent; c = c->Owner()) parent = dynamic_cast<TForm*>(c);
        CentreOnParent(parent);
        centredWidth_ = Width();
        centredHeight_ = Height();
    }
    for (int i = 0; i < 8; ++i) {
        TButton* b = ButtonInOrder(i);
        // No button has tag 0, so a DefaultAnswer of 0 selects none, and neither does the tag of a
        // hidden button.
        if (b->Visible() && b->Tag == DefaultAnswer) {
            b->Default = true;
            SetActiveControl(b);
        }
    }
}

// Calling this again drops the running timer and starts the wait afresh. The ticks are
// milliseconds, compared with a steady clock rather than counted in timer events, so late events
// do not add up and a changed system time has no effect.
void TFormMessagebox::startTimer(int ticks) {
    delete timer_;
    ticks_ = ticks;
    started_ = std::chrono::steady_clock::now();
    timer_ = new TTimer(nullptr);
    timer_->SetInterval(1);
    timer_->OnTimer = [this](TObject*) { OnTimer(); };
}

void TFormMessagebox::OnTimer() {
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_);
    if (elapsed.count() >= ticks_) {
        // The timer is stopped before the answer is set, so it is given once. Without a
        // DefaultAnswer the result is 1, as for btnOk.
        timer_->SetEnabled(false);
        SetModalResult(DefaultAnswer ? DefaultAnswer : 1);
    }
}

bool TFormMessagebox::DialogKey(WORD key, TShiftState shift) {
    // Escape gives the first visible choice of cancel, no, ok and yes, so a box with yes and no
    // answers 8. If none of these is shown, the key goes on to the form's own handling.
    if (key == VK_ESCAPE) {
        int r = 0;
        if (btnCancel->Visible()) r = 2;
        else if (btnNo->Visible()) r = 8;
        else if (btnOk->Visible()) r = 1;
        else if (btnYes->Visible()) r = 4;
        if (r) {
            SetModalResult(r);
            return true;
        }
    }
    return TForm::DialogKey(key, shift);
}
