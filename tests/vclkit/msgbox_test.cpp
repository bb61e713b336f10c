// Message boxes on real widgets: texts split into title and body, buttons and their layout,
// answers by click, Escape and the window's close, the timed box, the details panel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "platform/sys/codepage.h"
#include "platform/sys/literal.h"
#include "vclkit/Msgbox.h"

namespace {

// Builds real message boxes and inspects or answers them through a hook, the sink, that receives
// each box before it is shown. When the sink returns an answer, that becomes the result of the
// call and the box's own loop is not run; -1 lets the loop run, and then a timer has to press a
// key, click or close the window, or the box must time out. The sink is shared by the whole
// process, so it is removed after each test. The last part repeats one placement check for several
// parent windows.
class MsgboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application->Initialize();
        Application->ResetTerminated();
        SetMessageboxPictureFolder(AnsiString(TERVIX_SOURCE_DIR) + "/data/skin");
    }
    void TearDown() override { SetMessageboxSink(nullptr); }
    // Reads the text from the Qt widget, not from the label's caption, so the checks see what is
    // really displayed.
    static QString Shown(TLabel* l) { return static_cast<QLabel*>(l->Widget())->text(); }
};

struct TextCase {
    const char* title;
    const char* text;
    const char* shownTitle;
    const char* shownBody;
};

TEST_F(MsgboxTest, TitleAndBodyFromTheTexts) {
    // Without a title, the first line becomes the title, and a single line serves as both. A
    // backslash followed by n also breaks lines in the body, but it does not yield a title. Quotes
    // around a whole title are removed, while a lone opening quote in the body stays. Tags and
    // entities are shown as typed.
    const TextCase cases[] = {
        {nullptr, "Egy sor", "Egy sor", "Egy sor"},
        {nullptr, "Első sor\nMásodik sor", "Első sor", "Második sor"},
        {nullptr, "a\\nb\\nc", "", "a\nb\nc"},
        {"\"Idézett cím\"", "\"Nyitó idézőjel", "Idézett cím", "\"Nyitó idézőjel"},
        {"Cím", "sor1\nsor2\\nsor3", "Cím", "sor1\nsor2\nsor3"},
        {"<b>Cím</b>", "&lt;", "<b>Cím</b>", "&lt;"},
    };
    for (const TextCase& c : cases) {
        SetMessageboxSink([&](TFormMessagebox& box) {
            EXPECT_EQ(Shown(box.labTitle), QString::fromUtf8(c.shownTitle)) << c.text;
            EXPECT_EQ(Shown(box.labBody), QString::fromUtf8(c.shownBody)) << c.text;
            EXPECT_EQ(static_cast<QLabel*>(box.labBody->Widget())->textFormat(), Qt::PlainText);
            return 1;
        });
        // The converted title needs a name so that its characters live through the call. A null
        // title must be passed on as null, because that is what makes the text supply the title.
        const AnsiString title = c.title ? AnsiString(sys::FromUtf8(c.title)) : AnsiString();
        Msgbox(nullptr, c.title ? title.c_str() : nullptr, AnsiString(sys::FromUtf8(c.text)).c_str());
    }
}

struct KindCase {
    // The box functions take different arguments; wrapping each in a parameterless call lets one
    // loop run them all.
    const char* name;
    std::function<int()> show;
    const char* caption;
    int iconType;
    int buttons;      // the visible buttons as a MsgResult set
    int escapeAnswer; // 0: Escape does not end the box
};

TEST_F(MsgboxTest, KindsButtonsAndEscape) {
    // The button numbers are bits: 12 is 4 + 8 and 36 is 4 + 32. Escape answers 1 where that is
    // the only button, 2 with a cancel button, 8 for yes and no, and 4 for the pair 4 + 32.
    const KindCase cases[] = {
        {"Msgbox", [] { return Msgbox(nullptr, "t", "x"); }, "Üzenet!", 5, 1, 1},
        {"Warningbox", [] { return Warningbox(nullptr, "t", "x"); }, "Figyelmeztetés!", 3, 1, 1},
        {"Errorbox", [] { return Errorbox(nullptr, "t", "x"); }, "Hiba történt!", 2, 1, 1},
        {"Successbox", [] { return Successbox(nullptr, "t", "x"); }, "Sikerült!", 1, 1, 1},
        {"Exceptionbox", [] { return Exceptionbox(nullptr, "t", "x"); }, "Súlyos hiba történt!", 4, 1, 1},
        {"YesNobox", [] { return YesNobox(nullptr, "t", "x", nullptr, 4); }, "Kérem válasszon!", 0, 12, 8},
        {"OkCancelbox", [] { return OkCancelbox(nullptr, "t", "x"); }, "Kérem válasszon!", 0, 3, 2},
        {"Questionbox", [] { return Questionbox(nullptr, "t", "x", 4 + 32, 32); }, "Kérem válasszon!", 0, 36, 4},
    };
    for (const KindCase& c : cases) {
        SetMessageboxSink([&](TFormMessagebox& box) {
            EXPECT_EQ(box.Caption(), AnsiString(sys::FromUtf8(c.caption))) << c.name;
            EXPECT_EQ(box.IconType, c.iconType) << c.name;
            int set = 0;
            for (int i = 0; i < 8; ++i)
                if (box.ButtonInOrder(i)->Visible()) set |= box.ButtonInOrder(i)->Tag;
            EXPECT_EQ(set, c.buttons) << c.name;
            // A timer of 0 fires only when events are processed, which is after this sink has
            // returned and the box's loop is running. Sent directly, the key would arrive before
            // there was a loop to end.
            QTimer::singleShot(0, qApp, [&box] { QTest::keyClick(box.Widget(), Qt::Key_Escape); });
            return -1;  // run the box's own loop
        });
        EXPECT_EQ(c.show(), c.escapeAnswer) << c.name;
    }
}

TEST_F(MsgboxTest, ButtonsRightToLeftInPanelOrderWithEqualGaps) {
    SetMessageboxSink([](TFormMessagebox& box) {
        const int n = 3, w = 82;
        const int panel = box.panButton->Width();
        // Three buttons have four gaps. At the narrowest allowed panel, 4 * 12 + 3 * 82 = 294, the
        // gap is 12, and the buttons start at 200, 106 and 12.
        const int gap = (panel - n * w) / (n + 1);
        EXPECT_EQ(box.btnCancel->Left(), panel - w - gap);
        EXPECT_EQ(box.btnOk->Left(), panel - 2 * (w + gap));
        EXPECT_EQ(box.btnContinue->Left(), panel - 3 * (w + gap));
        EXPECT_GE(panel, (n + 1) * 12 + n * w);
        EXPECT_EQ(box.labBody->Top(), box.labTitle->BoundsBottom() + 10);
        EXPECT_EQ(box.panButton->Top(), box.panMessage->BoundsBottom() + 1);
        EXPECT_EQ(box.ClientWidth(), panel);
        return 2;
    });
    EXPECT_EQ(Questionbox(nullptr, "Cím", "Szöveg", 1 + 2 + 32, 1), 2);
}

TEST_F(MsgboxTest, ClickAnswersAndClosingAnswersCancel) {
    SetMessageboxSink([](TFormMessagebox& box) {
        QTimer::singleShot(0, qApp, [&box] { box.btnNo->Click(); });
        return -1;
    });
    EXPECT_EQ(YesNobox(nullptr, "Kérdés", "Folytatja?", nullptr, 4), 8);
    // No buttons: Escape does nothing, closing the window answers 2.
    SetMessageboxSink([](TFormMessagebox& box) {
        QTimer::singleShot(0, qApp, [&box] { QTest::keyClick(box.Widget(), Qt::Key_Escape); });
        // Runs after the Escape of the timer above, so a box that is still modal shows that the
        // key was ignored. Closing it here is what ends the loop.
        QTimer::singleShot(20, qApp, [&box] {
            EXPECT_TRUE(box.IsShownModal()) << "Escape must not end a box without buttons";
            box.WindowWidget()->close();
        });
        return -1;
    });
    EXPECT_EQ(Questionbox(nullptr, "Kérdés", "Nincs gomb", 0, 0), 2);
    // Enter presses the default button.
    SetMessageboxSink([](TFormMessagebox& box) {
        QTimer::singleShot(0, qApp, [&box] { QTest::keyClick(box.Widget(), Qt::Key_Return); });
        return -1;
    });
    // The default is 8, the second of the two buttons, so the answer shows that Enter follows the
    // default and not the order.
    EXPECT_EQ(YesNobox(nullptr, "Kérdés", "Folytatja?", nullptr, 8), 8);
}

TEST_F(MsgboxTest, TimedBoxClosesAfterRealMilliseconds) {
    SetMessageboxSink([](TFormMessagebox&) { return -1; });
    QElapsedTimer clock;
    clock.start();
    // Nobody answers this box: the time runs out and the result is 1, as if Ok had been pressed.
    EXPECT_EQ(MsgboxTimed(nullptr, "Mentés", 300, "Az adatok mentése megtörtént."_a.c_str()), 1);
    // The lower limit leaves 5 ms for a timer that fires slightly early; the upper one is wide
    // enough for a slow machine.
    EXPECT_GE(clock.elapsed(), 295);
    EXPECT_LT(clock.elapsed(), 3000);
    // Ticks of 1 never close the box by itself.
    SetMessageboxSink([](TFormMessagebox& box) {
        QTimer::singleShot(150, qApp, [&box] {
            // Still open after 150 ms, so the 1 was not taken as a time of one millisecond. The
            // click is then needed to end the loop.
            EXPECT_TRUE(box.IsShownModal());
            box.btnOk->Click();
        });
        return -1;
    });
    EXPECT_EQ(MsgboxTimed(nullptr, "Cím", 1, "Szöveg"), 1);
}

TEST_F(MsgboxTest, DetailsButtonTogglesThePanel) {
    SetMessageboxSink([](TFormMessagebox& box) {
        EXPECT_TRUE(box.btnDetails->Visible());
        EXPECT_FALSE(box.panDetails->Visible());
        // Kept so that closing the panel can be checked to restore the exact layout, not merely to
        // hide the panel.
        const int buttonsTop = box.panButton->Top();
        box.btnDetails->Click();
        EXPECT_TRUE(box.panDetails->Visible());
        EXPECT_GT(box.panButton->Top(), buttonsTop);
        EXPECT_EQ(box.panButton->Top(), box.panDetails->BoundsBottom() + 1);
        box.btnDetails->Click();
        EXPECT_FALSE(box.panDetails->Visible());
        EXPECT_EQ(box.panButton->Top(), buttonsTop);
        return 1;
    });
    EXPECT_EQ(Errorbox(nullptr, "Hiba", "Nem sikerült.", "Részletes leírás"), 1);
    SetMessageboxSink([](TFormMessagebox& box) {
        EXPECT_FALSE(box.btnDetails->Visible());
        return 1;
    });
    // An empty description counts as none, and the button is not offered.
    Errorbox(nullptr, "Hiba", "Nem sikerült.", "");
}

TEST_F(MsgboxTest, LongBodyWrapsIntoABlock) {
    SetMessageboxSink([](TFormMessagebox& box) {
        // 400 characters on one line would be some 2800 pixels wide: the body becomes a block
        // 4 x sqrt(width x height) wide, a few lines high, and the box fits a screen.
        EXPECT_TRUE(box.labBody->WordWrap());
        EXPECT_LT(box.labBody->Width(), 1000);
        EXPECT_GE(box.labBody->Height(), 3 * 14);
        EXPECT_LE(box.ClientWidth(), 1024);
        return 1;
    });
    std::string longText(400, 'x');
    // A space after every seven letters gives the wrapping places to break; one word of 400
    // letters would have none.
    for (size_t i = 7; i < longText.size(); i += 8) longText[i] = ' ';
    Msgbox(nullptr, "Hosszú üzenet", longText.c_str());
}

// Every box sits centred on its parent window once it has taken its size: a long box used to keep
// the left edge where its designed size had put it.
struct PlacementCase {
    const char* name;
    bool owned;   // the parent is the box's owner (else the main form is the parent)
    int length;   // characters of the body
    int x, y, w, h;  // the parent window
};

// The test library finds this by its name and the argument's type, and prints the case name
// instead of the raw bytes of the struct.
void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class MsgboxPlacement : public MsgboxTest, public testing::WithParamInterface<PlacementCase> {};

TEST_P(MsgboxPlacement, CentredOnTheParentWindow) {
    const PlacementCase& c = GetParam();
    TForm parent(nullptr);
    parent.SetBounds(c.x, c.y, c.w, c.h);
    parent.Show();
    // A box without an owner takes the main form as its parent, so the window is registered as
    // such only for those cases.
    if (!c.owned) Application->SetMainForm(&parent);
    // Lets the window system finish showing the parent, so that the centre read below is the final
    // one.
    QApplication::processEvents();
    std::string body(c.length, 'x');
    for (size_t i = 7; i < body.size(); i += 8) body[i] = ' ';
    QPoint boxCentre, parentCentre = parent.WindowWidget()->frameGeometry().center();
    QSize boxSize;
    // The geometry is read in the sink because the box has its size and place by then, and it is
    // gone once the call returns.
    SetMessageboxSink([&](TFormMessagebox& box) {
        boxCentre = box.WindowWidget()->frameGeometry().center();
        boxSize = box.WindowWidget()->frameGeometry().size();
        return 1;
    });
    Warningbox(c.owned ? &parent : nullptr, "Figyelem", body.c_str());
    // The parent is a local variable, so the application must not keep its address after the test.
    if (!c.owned) Application->SetMainForm(nullptr);
    // An untouched QSize has a width of -1, so this also fails if the sink was never called.
    EXPECT_GT(boxSize.width(), 100);
    EXPECT_NEAR(boxCentre.x(), parentCentre.x(), 3) << "box " << boxSize.width() << " wide";
    EXPECT_NEAR(boxCentre.y(), parentCentre.y(), 3) << "box " << boxSize.height() << " high";
}

const PlacementCase kPlacements[] = {
    {"ShortOwned", true, 20, 100, 80, 900, 600},
    {"LongOwned", true, 400, 100, 80, 900, 600},
    {"LongOnTheMainForm", false, 400, 40, 30, 1000, 700},
    {"ShortOnASmallParent", true, 30, 300, 200, 320, 240},
};
// The test library accepts only unique names made of letters, digits and underscores, which limits
// what a case may be called.
INSTANTIATE_TEST_SUITE_P(Boxes, MsgboxPlacement, testing::ValuesIn(kPlacements),
                         [](const testing::TestParamInfo<PlacementCase>& i) { return std::string(i.param.name); });

}  // namespace
