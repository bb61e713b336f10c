// The desktop notification stepped on an injected clock: the fade in, wait and fade out of the
// defaults, seNone, the slides (opaque, or transparent until arrived for spTopLeft from the
// top), positions refused by the effect, the indent, hovering, clicks by location, the theme's
// colour type, the close button; the position picker; and the screenshot of a notification.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "kittestutil.h"
#include "platform/sys/literal.h"
#include "vclkit/MsgNotifier.h"
#include "vclkit/MsgOptionCtrls.h"

namespace {

// Nothing here fires by itself: the interval and the enabled flag are only stored, and the test
// calls FadeTick or EnterTick in place of a timeout.
class StepTimer : public TNotifierTimer {
public:
    int Interval() const override { return interval; }
    void SetInterval(int ms) override { interval = ms; }
    bool Enabled() const override { return enabled; }
    void SetEnabled(bool on) override { enabled = on; }
    int interval = 1000;
    bool enabled = false;
};

// The test's clock and surroundings: timers fire only when the test steps them.
class StepEnv : public TNotifierEnv {
public:
    // The caller owns the timer. The raw pointer kept in the list does not keep it alive, so it is
    // valid only as long as the owner holds the timer.
    std::unique_ptr<TNotifierTimer> NewTimer() override {
        auto t = std::make_unique<StepTimer>();
        timers.push_back(t.get());
        return t;
    }
    // No time passes: the requested milliseconds are added up, so a test can tell from the sum how
    // many pauses were asked for.
    void Pause(int ms) override { paused += ms; }
    TPoint CursorPos() override { return cursor; }
    int ScreenWidth() override { return 1024; }
    int ScreenHeight() override { return 768; }
    bool MouseButtonDown() override { return buttonDown; }
    void ThemeNames(AnsiString& f, AnsiString& s) override {
        f = themeFile;
        s = themeScheme;
    }
    std::vector<StepTimer*> timers;
    int paused = 0;
    // Far outside the 1024 x 768 screen, so the cursor is over no notification until a test moves
    // it.
    TPoint cursor{-1000, -1000};
    bool buttonDown = false;
    AnsiString themeFile, themeScheme;
};

// Each test gets a new notifier wired to the fixture's own environment. KitInit is a base class,
// so it is constructed before the members and before SetUp creates the notifier.
class NotifierTest : public ::testing::Test, protected KitInit {
protected:
    void SetUp() override {
        n = std::make_unique<TMsgNotifier>(nullptr, &env);
        // Message boxes are answered with IDOK at once and kept as "text | caption", so a refusal
        // can be compared as one string and never blocks the run.
        Application->MessageBoxHook = [this](const AnsiString& text, const AnsiString& caption, int) {
            boxes.push_back(std::string(text.c_str()) + " | " + caption.c_str());
            return IDOK;
        };
    }
    // The hook captures this fixture, while Application lives on after it; left in place, a later
    // message box would call into a destroyed object.
    void TearDown() override { Application->MessageBoxHook = nullptr; }
    // The casts here and in enter() hold because StepEnv::NewTimer makes nothing but StepTimer
    // objects.
    StepTimer* fade() { return static_cast<StepTimer*>(n->FadeTimer()); }
    StepTimer* enter() { return static_cast<StepTimer*>(n->EnterTimer()); }
    // One tick of the fade timer when it runs; false when it does not.
    bool step() {
        // A stopped timer gives false, which is what ends the "while (step())" loops once the
        // notifier has switched its fade timer off.
        if (!fade()->enabled) return false;
        n->FadeTick();
        return true;
    }
    bool visible() { return n->Window()->WindowWidget()->isVisible(); }
    // Declared before the notifier and so destroyed after it: the notifier is given this object's
    // address and must not outlive it.
    StepEnv env;
    std::unique_ptr<TMsgNotifier> n;
    std::vector<std::string> boxes;
};

// Walks one whole life of a notification: shown at opacity 50, raised by 20 a step to 255, held
// for the wait, lowered by 20 a step and hidden. One fade timer serves all phases, so its
// interval, 75 or 2000, tells animation from waiting.
TEST_F(NotifierTest, DefaultsFadeInWaitAndFadeOut) {
    EXPECT_EQ(n->ShowEffect(), seFade);
    EXPECT_EQ(n->ShowPosition(), spBottomRight);
    EXPECT_EQ(n->WaitInterval, 2000u);
    EXPECT_EQ(n->FadeInterval, 75u);
    EXPECT_EQ(n->Title, "Title");
    EXPECT_EQ(n->Window()->Width(), 329);
    n->Show("Új számla"_a, "A 2026/0042 számla elkészült."_a, "");
    const int w = n->Window()->Width(), h = n->Window()->Height();
    // The bottom right corner: with a width of 329 the left edge is at 695. The height is read
    // after Show, since it depends on what is shown.
    EXPECT_EQ(n->Window()->Left(), 1024 - w);
    EXPECT_EQ(n->Window()->Top(), 768 - h);
    EXPECT_TRUE(visible());
    EXPECT_EQ(n->Alpha(), 50);
    EXPECT_EQ(fade()->interval, 75);
    EXPECT_TRUE(n->Showing());

    // The opacity is recorded after each step, and the loop stops when the interval is no longer
    // 75. The tenth step goes from 230 straight to 255 and sets the wait in the same tick, so 255
    // is still recorded.
    std::vector<int> alphas;
    while (fade()->interval == 75 && step()) alphas.push_back(n->Alpha());
    EXPECT_EQ(alphas, (std::vector<int>{70, 90, 110, 130, 150, 170, 190, 210, 230, 255})) << "ten steps of 75 ms";
    EXPECT_EQ(fade()->interval, 2000) << "then the wait";
    EXPECT_TRUE(n->Showing());
    // This single step stands for the whole wait of 2000 ms. It only turns the notification
    // towards its exit; the opacity starts to fall with the next step.
    ASSERT_TRUE(step());
    EXPECT_FALSE(n->Showing()) << "after the wait the exit begins";
    EXPECT_EQ(fade()->interval, 75);
    int out = 0;
    while (step()) ++out;
    // The eleventh step would leave 255 - 11 * 20 = 35, below the starting opacity of 50. That
    // step hides the window, stops the timer and puts the opacity back to 50 for the next Show.
    EXPECT_EQ(out, 11) << "255 down to 35 in steps of 20";
    EXPECT_FALSE(visible());
    EXPECT_EQ(n->Alpha(), 50);
    EXPECT_EQ(n->Window()->Height(), 93);
    EXPECT_FALSE(enter()->enabled);
}

// Shown again while it fades out, the notification fades back in from where it was, waits and
// goes: at no opacity of the fade-out does it stay on the screen.
TEST_F(NotifierTest, ShownAgainWhileFadingOutComesBackAndGoes) {
    // steps of the fade timer while it runs at the animation interval, at most 50 of them
    auto animate = [this] {
        // The limit of 50 is well above the 10 steps in and 11 steps out, so a fade that never
        // ends fails the checks instead of hanging the run.
        for (int i = 0; i < 50 && fade()->interval == 75 && step(); ++i) {
        }
    };
    // Ten is the last count that leaves the window visible, since the eleventh step out hides it.
    for (int outSteps = 1; outSteps <= 10; ++outSteps) {
        SCOPED_TRACE(outSteps);
        n->Show("T", "M", "");
        animate();
        ASSERT_EQ(fade()->interval, 2000);
        ASSERT_TRUE(step());  // the wait is over
        for (int i = 0; i < outSteps; ++i) ASSERT_TRUE(step());
        // Between 235 and 55, that is 255 - 20 * outSteps. These values lie 5 off the 50, 70, 90
        // of a first fade in, so the way back to 255 starts from opacities the plain case never
        // meets.
        const int left = n->Alpha();
        n->Show("T", "Again", "");
        animate();
        ASSERT_EQ(n->Alpha(), 255) << "back in from " << left;
        ASSERT_EQ(fade()->interval, 2000);
        // Ends the second wait; the animate() after it must then run the whole fade out.
        ASSERT_TRUE(step());
        animate();
        EXPECT_FALSE(visible());
        EXPECT_EQ(n->Alpha(), 50);
    }
}

// Without an effect the opacity stays at 200 throughout. The first step only sets the wait
// interval, the second hides the window, and the third finds the timer stopped.
TEST_F(NotifierTest, NoEffectShowsAtTheTransparencyForTheWait) {
    n->SetShowEffect(seNone);
    n->Show("T", "M", "");
    EXPECT_EQ(n->Alpha(), 200);
    ASSERT_TRUE(step());
    EXPECT_EQ(n->Alpha(), 200);
    EXPECT_EQ(fade()->interval, 2000);
    EXPECT_TRUE(visible());
    ASSERT_TRUE(step());
    EXPECT_FALSE(visible());
    EXPECT_FALSE(step());
}

// A slide starts with the window just outside the screen edge. The order of the setters matters: a
// position is checked against the effect in force, while setting an effect leaves the position
// alone.
TEST_F(NotifierTest, SlidesAndPositionsThatFitTheEffect) {
    // from the top at the top left: transparent until it has arrived
    n->SetShowPosition(spTopLeft);
    n->SetShowEffect(seTopBottom);
    n->Show("T", "M", "");
    const int h = n->Window()->Height();
    EXPECT_EQ(n->Window()->Left(), 0);
    EXPECT_EQ(n->Window()->Top(), -h);
    EXPECT_EQ(n->Alpha(), 0);
    int steps = 0;
    while (fade()->interval == 75 && step()) {
        ++steps;
        if (fade()->interval == 75) {
            EXPECT_EQ(n->Alpha(), 0);
        }
    }
    EXPECT_EQ(n->Window()->Top(), 0);
    EXPECT_EQ(n->Alpha(), 255);
    // The expression comes to h div 5: a height of 93 gives 18 steps, which at 5 pixels cover 90,
    // and the remaining 3 are made up by the arrival at 0.
    EXPECT_EQ(steps, (h - 4 + 4) / 5) << "5 pixels a step";
    n->CloseNotification();

    // from the right at the bottom right: opaque while it moves, 20 pixels a step
    n->SetShowEffect(seRightLeft);
    // Emptied so that the comparison below sees only the box of the next call.
    boxes.clear();
    // The position is already spTopLeft, yet it is checked again and refused, because the effect
    // has changed to seRightLeft since it was set.
    n->SetShowPosition(spTopLeft);
    EXPECT_EQ(boxes, (std::vector<std::string>{std::string(TMsgNotifier::kInvalidPosition) + " | Error"}));
    EXPECT_EQ(n->ShowPosition(), spTopLeft) << "kept as it was (it fitted the effect before)";
    // Going through the fade lets the new position be accepted; the slide is set last.
    n->SetShowEffect(seFade);
    n->SetShowPosition(spBottomRight);
    n->SetShowEffect(seRightLeft);
    n->Show("T", "M", "");
    // The window starts with its left edge on the screen's right edge, moves to 1004 after one
    // step and stops at 1024 - 329 = 695.
    EXPECT_EQ(n->Window()->Left(), 1024);
    EXPECT_EQ(n->Alpha(), 255);
    ASSERT_TRUE(step());
    EXPECT_EQ(n->Window()->Left(), 1004);
    while (fade()->interval == 75 && step()) {
    }
    EXPECT_EQ(n->Window()->Left(), 1024 - 329);
    ASSERT_TRUE(step());  // the wait ends
    while (step()) {
    }
    EXPECT_FALSE(visible()) << "slid out past the right edge";

    // the indent turns a slide into a fade and moves the window 100 pixels in
    n->SetIndentFromScreenEdge(true);
    EXPECT_EQ(n->ShowEffect(), seFade);
    n->Show("T", "M", "");
    // 1024 - 329 - 100 = 595: the indent is taken off both the right and the bottom distance.
    EXPECT_EQ(n->Window()->Left(), 1024 - 329 - 100);
    EXPECT_EQ(n->Window()->Top(), 768 - n->Window()->Height() - 100);
}

// Entering jumps to full opacity and swaps the timers: the fade timer stops and the enter timer
// runs, asking at each tick whether the cursor is still over the window. Once it has left, the
// timers swap back and the exit begins.
TEST_F(NotifierTest, HoverPausesAndLeavingStartsTheExitAtOnce) {
    n->Show("T", "M", "");
    step();
    step();
    // Put inside the window before the first EnterTick, which goes by the environment's cursor
    // position and not by the MouseEntered call.
    env.cursor = {n->Window()->Left() + 10, n->Window()->Top() + 10};
    n->MouseEntered();
    EXPECT_EQ(n->Alpha(), 255);
    EXPECT_FALSE(fade()->enabled);
    EXPECT_TRUE(enter()->enabled);
    EXPECT_EQ(n->Window()->Color(), clRed);
    n->EnterTick();
    EXPECT_TRUE(enter()->enabled) << "still over the window";
    // Outside the window, whose left edge is at 695.
    env.cursor = {0, 0};
    n->EnterTick();
    EXPECT_FALSE(enter()->enabled);
    EXPECT_TRUE(fade()->enabled);
    EXPECT_EQ(fade()->interval, 75);
    EXPECT_EQ(n->Window()->Color(), n->InactiveColor());
    // A remaining wait would show here as 255; the first step already gives 255 - 20 = 235.
    ASSERT_TRUE(step());
    EXPECT_EQ(n->Alpha(), 235) << "fading out without a second wait";
}

// Clicks are given in window coordinates and sorted into title, body, footer, close-button area or
// none. The handler records each location and decides through its last argument whether the window
// closes.
TEST_F(NotifierTest, ClicksByLocation) {
    n->CaptionOptions()->SetShowCaption(true);
    n->Show("Cim", "Uzenet", "Lablec");
    std::vector<TClickLocation> seen;
    bool closeNext = false;
    n->OnNotifierClick = [&](TMsgNotifier*, int, int, TClickLocation loc, bool& close) {
        seen.push_back(loc);
        close = closeNext;
    };
    // Read after Show, with all three texts present; the offsets of 2 used below put each click
    // just inside its area.
    const TRect title = n->TitleRect(), body = n->MessageRect(true), foot = n->FooterRect();
    const int cw = n->Window()->ClientWidth();
    n->LeftButtonUp(50, 3);  // the caption strip
    n->LeftButtonUp(title.Left + 2, title.Top + 2);
    n->LeftButtonUp(body.Left + 2, body.Top + 2);
    n->LeftButtonUp(foot.Left + 2, foot.Top + 2);
    n->LeftButtonUp(cw - 10, 10);  // the close-button area
    n->LeftButtonUp(2, n->Window()->Height() - 2);
    // Six clicks but five reports: the one on the caption strip does not reach the handler. The
    // close-button area is reported as clIgnore.
    EXPECT_EQ(seen, (std::vector<TClickLocation>{TClickLocation::clTitle, TClickLocation::clBody,
                                                 TClickLocation::clFooter, TClickLocation::clIgnore,
                                                 TClickLocation::clNone}));
    // One pause of 80 ms for each reported click, so the strip click adds none.
    EXPECT_EQ(env.paused, 5 * 80);
    closeNext = true;
    n->LeftButtonUp(body.Left + 2, body.Top + 2);
    EXPECT_FALSE(visible());

    // the strip drags the window while the effect is a fade
    n->Show("Cim", "Uzenet", "");
    // Height 2 lies in the strip and starts a drag, which holds the fade timer until the button is
    // released. Height 30, tried further down, is below the strip and is not taken as a drag.
    EXPECT_TRUE(n->LeftButtonDown(40, 2));
    EXPECT_TRUE(n->Dragging());
    EXPECT_FALSE(fade()->enabled);
    n->LeftButtonUp(40, 2);
    EXPECT_FALSE(n->Dragging());
    EXPECT_TRUE(fade()->enabled);
    EXPECT_FALSE(n->LeftButtonDown(40, 30));
    // the close button closes the window; the running fade timer goes on (the button takes
    // its place when the window paints)
    n->Window()->WindowWidget()->grab();
    TOffice11Button* close = n->CaptionOptions()->CloseButton();
    EXPECT_TRUE(close->Visible());
    // An 18 pixel wide button at this place leaves one pixel free at the right edge.
    EXPECT_EQ(close->Left(), cw - 19);
    close->MouseUp(mbLeft, 0, 5, 5);
    EXPECT_FALSE(visible());
    EXPECT_TRUE(fade()->enabled);

    boxes.clear();
    n->AllowMulipleMsgs = true;
    // Setting the flag is accepted silently; it is Add that answers with the message box.
    n->Add("T", "M");
    EXPECT_EQ(boxes, (std::vector<std::string>{"Multiple messages not supported | Not Implemented"}));
}

// The scheme counts only together with the luna file, as the royale case shows. The file is
// matched by its name whatever the folder, and LUNA.MSSTYLES is as good as luna.msstyles.
TEST_F(NotifierTest, ThemeColourTypeAndWindowHeight) {
    struct Case {
        const char* file;
        const char* scheme;
        TOffice2003ColorType type;
    } cases[] = {{"", "", ctNormal},
                 {"C:\\WINDOWS\\Resources\\Themes\\Luna\\LUNA.MSSTYLES", "Metallic", ctMetallic},
                 {"C:\\x\\luna.msstyles", "HomeStead", ctHomestead},
                 {"C:\\x\\luna.msstyles", "NormalColor", ctNormal},
                 {"C:\\x\\royale.msstyles", "metallic", ctNormal}};
    for (const Case& c : cases) {
        env.themeFile = c.file;
        env.themeScheme = c.scheme;
        // The theme names are read again at each Show, so the environment has to be changed before
        // it.
        n->Show("T", "M", "");
        EXPECT_EQ(n->ColorType(), c.type) << c.file << " " << c.scheme;
    }
    n->Show("T", "M", "");
    const int plain = n->Window()->Height();
    n->Show("T", "M", "F");
    const int withFooter = n->Window()->Height();
    EXPECT_GT(withFooter, plain + 10);
    n->CaptionOptions()->SetShowCaption(true);
    n->Show("T", "M", "F");
    // The caption strip adds exactly 8 pixels to the height.
    EXPECT_EQ(n->Window()->Height(), withFooter + 8);
    // The handler receives the height by reference and has the last word: footer and caption no
    // longer matter once it sets 150.
    n->OnMeasureHeight = [](TMsgNotifier*, int& h) { h = 150; };
    n->Show("T", "M", "F");
    EXPECT_EQ(n->Window()->Height(), 150);
}

// Drives a button of its own, outside any notification, by calling its mouse methods directly.
TEST_F(NotifierTest, CloseButtonLooks) {
    TOffice11Button b(nullptr, &env);
    EXPECT_EQ(b.Width(), 18);
    EXPECT_TRUE(b.Transparent());
    int clicks = 0;
    b.OnClick = [&](TObject*) { ++clicks; };
    b.MouseEnter();
    EXPECT_TRUE(b.MouseIn());
    b.SetKeepHighlighted(true);
    // With KeepHighlighted set, the highlight survives the leaving only while the environment
    // reports a mouse button down. The second MouseLeave, with the button released, clears it.
    env.buttonDown = true;
    b.MouseLeave();
    EXPECT_TRUE(b.MouseIn()) << "kept while a button is held";
    env.buttonDown = false;
    b.MouseLeave();
    EXPECT_FALSE(b.MouseIn());
    // 30 is beyond the width of 18, so a release there is no click. It does not pause either,
    // which the total of 80 confirms further down.
    b.MouseUp(mbLeft, 0, 30, 5);
    EXPECT_EQ(clicks, 0);
    b.MouseUp(mbLeft, 0, 5, 5);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(env.paused, 80);
    int actions = 0;
    // An Action takes the place of OnClick: the next release counts one action and leaves clicks
    // at 1.
    b.Action = [&] { ++actions; };
    b.MouseUp(mbLeft, 0, 5, 5);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(NotifierTest, PositionPicker) {
    TForm form(nullptr);
    // The form owns the picker and destroys it, so the test never deletes it.
    TMsgPosition& pick = *new TMsgPosition(&form);
    pick.SetParent(&form);
    EXPECT_EQ(pick.Width(), 90);
    EXPECT_EQ(pick.Height(), 50);
    pick.SetMsgNotifier(n.get());
    // The quarter of the 90 x 50 control that is clicked names the corner. The last click is at
    // the top left, which the box rectangle checked afterwards relies on.
    struct Click {
        int x, y;
        TShowPosition want;
    } clicks[] = {{80, 10, spTopRight}, {80, 40, spBottomRight}, {10, 40, spBottomLeft}, {10, 10, spTopLeft}};
    for (const Click& c : clicks) {
        pick.MouseDown(mbLeft, 0, c.x, c.y);
        EXPECT_EQ(pick.ShowPosition(), c.want);
        EXPECT_EQ(n->ShowPosition(), c.want);
    }
    EXPECT_EQ(pick.BoxRect(), TRect(2, 2, 18, 10));  // after a resize: width div 5, height div 5

    auto* box = new TCheckBox(&form);
    box->SetParent(&form);
    pick.SetIndentCheckBox(box);
    // A slide cannot go with an indent. Without the forced correction the indent is refused; with
    // it the effect is changed to seFade and the indent is accepted.
    n->SetShowEffect(seLeftRight);
    pick.ForceCorrectShowEffect = false;
    pick.SetIndentFromScreenEdge(true);
    EXPECT_FALSE(pick.IndentFromScreenEdge()) << "a slide is kept without the forced correction";
    pick.ForceCorrectShowEffect = true;
    int userClicks = 0;
    box->OnClick = [&](TObject*) { ++userClicks; };
    pick.SetIndentCheckBox(box);  // binds the box's click again
    pick.SetIndentFromScreenEdge(true);
    EXPECT_TRUE(pick.IndentFromScreenEdge());
    EXPECT_EQ(n->ShowEffect(), seFade);
    EXPECT_TRUE(n->IndentFromScreenEdge());
    EXPECT_TRUE(box->Checked());
    // The earlier box (2, 2, 18, 10) moved by 10 pixels right and down, its size unchanged.
    EXPECT_EQ(pick.BoxRect(), TRect(12, 12, 28, 20));
    // the linked notifier goes: the link empties
    n.reset();
    EXPECT_EQ(pick.MsgNotifier(), nullptr);
    // With no notifier linked, the picker must still take a position on its own.
    pick.SetShowPosition(spBottomLeft);
    delete box;
    EXPECT_EQ(pick.IndentCheckBox(), nullptr);
}

// Uses no fixture and no StepEnv: the notifier runs with its default environment, and InitKit is
// called by hand.
TEST(NotifierRealClock, RunsItsStepsOnTheEventLoop) {
    InitKit();
    TMsgNotifier n(nullptr);
    // Short intervals keep the run quick: 10 steps in, a wait of 20 ms and 11 steps out come to
    // about 41 ms, far below the limit of 5000.
    n.FadeInterval = 1;
    n.WaitInterval = 20;
    n.Show("T", "M", "");
    QWidget* w = n.Window()->WindowWidget();
    EXPECT_TRUE(w->isVisible());
    bool reachedFull = false;
    QElapsedTimer t;
    t.start();
    while (w->isVisible() && t.elapsed() < 5000) {
        // Each round handles events for about 5 ms, shorter than the 20 ms wait at full opacity,
        // so the sampling after it can catch the 255.
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        reachedFull = reachedFull || n.Alpha() == 255;
    }
    EXPECT_TRUE(reachedFull);
    EXPECT_FALSE(w->isVisible()) << "faded in, waited and faded out by the event loop's timers";
    EXPECT_EQ(n.Alpha(), 50);
}

TEST_F(NotifierTest, ScreenshotOfANotification) {
    n->CaptionOptions()->SetShowCaption(true);
    // A negative font height gives the character height in pixels, without the extra line spacing.
    n->Fonts()->TitleFont.SetHeight(-13);
    n->Fonts()->FooterFont.SetColor(clGray);
    n->Show("Új számla készült"_a, "A 2026/00042 számú számla elkészült\nVevő: Árpád Fuvarozó Zrt."_a,
            "Számlázás, 2026.12.17. 10:42"_a);
    // Runs the fade in to its end and stops before the wait, so the picture is taken at full
    // opacity.
    while (fade()->interval == 75 && step()) {
    }
    QWidget* w = n->Window()->WindowWidget();
    SaveShot(w, "vclkit_notifier");
    const QImage img = w->grab().toImage();
    EXPECT_EQ(img.width(), 329);
    TForm form(nullptr);
    form.SetClientWidth(120);
    form.SetClientHeight(70);
    auto* pick = new TMsgPosition(&form);
    pick->SetParent(&form);
    pick->SetBounds(10, 10, 100, 50);
    pick->SetShowPosition(spTopRight);
    form.Show();
    SaveShot(form.Widget(), "vclkit_notifier_position");
}

}  // namespace
