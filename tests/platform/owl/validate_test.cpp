// The edit validators of the dialogs and the edits' focus notifications to their dialog.
#include "platform/owl/validate.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <string>
#include <utility>
#include <vector>

#include "platform/owl/window.h"

namespace {

constexpr const char* kDate = "####.##.##,##.##.##";

TEST(PictureValidator, DatePicture) {
    using R = TPictureValidator;
    const struct {
        const char* text;
        bool autoFill;
        R::TPicResult result;
        const char* after;
    } cases[] = {
        {"2024", true, R::prIncomplete, "2024."},            // the point filled in
        {"2024", false, R::prIncomplete, "2024"},
        {"2024.03", true, R::prIncomplete, "2024.03."},
        {"2024.03.15", true, R::prComplete, "2024.03.15"},
        {"24.03.15", true, R::prComplete, "24.03.15"},       // a two-digit year
        {"24", true, R::prAmbiguous, "24"},                  // either year: nothing filled in
        {"24.", true, R::prIncomplete, "24."},
        {"24.03", true, R::prIncomplete, "24.03."},
        {"240", true, R::prIncomplete, "240"},
        {"2024.13.01", true, R::prComplete, "2024.13.01"},   // a digit is all the picture asks
        {"2024a", true, R::prError, "2024a"},                // letters refused
        {"2024-03", true, R::prError, "2024-03"},
        {"2024.03.155", true, R::prError, "2024.03.155"},    // longer than the picture
        {"", true, R::prEmpty, ""},
    };
    for (const auto& c : cases) {
        TPictureValidator v(kDate, true);
        std::string text = c.text;
        EXPECT_EQ(v.Picture(text, c.autoFill), c.result) << c.text;
        EXPECT_EQ(text, c.after) << c.text;
    }
    TPictureValidator v(kDate, true);
    std::string typed = "2024";
    EXPECT_TRUE(v.IsValidInput(typed, false));
    EXPECT_EQ(typed, "2024.");
    std::string deleted = "2024";  // a deletion is not filled in again
    EXPECT_TRUE(v.IsValidInput(deleted, true));
    EXPECT_EQ(deleted, "2024");
    std::string letters = "20x";
    EXPECT_FALSE(v.IsValidInput(letters, false));
    EXPECT_TRUE(v.IsValid("2024.03.15"));
    EXPECT_TRUE(v.IsValid("24.03.15"));
    EXPECT_FALSE(v.IsValid("2024.03"));
    EXPECT_FALSE(v.IsValid(""));
}

TEST(PictureValidator, OtherPictures) {
    const struct {
        const char* picture;
        const char* text;
        TPictureValidator::TPicResult result;
        const char* after;
    } cases[] = {
        {"&&-###", "ab", TPictureValidator::prIncomplete, "AB-"},     // letters made upper case
        {"&&-###", "a1", TPictureValidator::prError, "a1"},
        {"??", "\xE1\xE9", TPictureValidator::prComplete, "\xE1\xE9"},  // accented letters
        {"!@", "xy", TPictureValidator::prComplete, "Xy"},
        {"#;#", "1#", TPictureValidator::prComplete, "1#"},          // an escaped picture character
        {"#;#", "12", TPictureValidator::prError, "12"},
        {"Kod-#", "k", TPictureValidator::prIncomplete, "Kod-"},       // a literal in either case
        {"##[#]", "12", TPictureValidator::prSyntax, "12"},          // not understood
    };
    for (const auto& c : cases) {
        TPictureValidator v(c.picture, true);
        std::string text = c.text;
        EXPECT_EQ(v.Picture(text, true), c.result) << c.picture << " " << c.text;
        EXPECT_EQ(text, c.after) << c.picture << " " << c.text;
    }
    TPictureValidator unknown("##[#]", true);
    std::string any = "abc";
    EXPECT_TRUE(unknown.IsValidInput(any, false));
    EXPECT_TRUE(unknown.IsValid("abc"));
}

// The application lives to the end of the process: Qt's own objects go before it at exit.
QApplication& App() {
    static int argc = 1;
    static char name[] = "test_platform_owl";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

const bool kTemplate = [] {
    owl::RegisterDialogTemplate({"VALIDTEST",
                                 "Teszt",
                                 0,
                                 0,
                                 200,
                                 80,
                                 {{TDlgItem::Edit, 101, "", 10, 10, 80, 12, 0, nullptr},
                                  {TDlgItem::Edit, 102, "", 10, 30, 80, 12, 0, nullptr},
                                  {TDlgItem::Button, 12, "&M", 100, 50, 40, 20, 0, nullptr}}});
    return true;
}();

class NotifyingDialog : public TDialog {
public:
    NotifyingDialog() : TDialog(nullptr, "VALIDTEST") {}
    void EvChildNotify(int id, int code) override { notes.emplace_back(id, code, GetFocusItem()); }
    struct Note {
        Note(int i, int c, int f) : id(i), code(c), focus(f) {}
        int id, code, focus;
        bool operator==(const Note& o) const { return id == o.id && code == o.code && focus == o.focus; }
    };
    std::vector<Note> notes;
};

// The dialog shown and active, so the focus moves as the user moves it.
void Show(TDialog& d) {
    App();
    ASSERT_TRUE(d.Create());
    QWidget* w = d.GetWidget();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

TEST(DialogEdit, TypedThroughItsValidator) {
    NotifyingDialog d;
    Show(d);
    d.SetItemValidator(101, new TPictureValidator(kDate, true));
    auto* edit = qobject_cast<QLineEdit*>(d.Item(101));
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, "20240315");
    EXPECT_EQ(d.GetDlgItemText(101), "2024.03.15");  // the points filled in as typed
    EXPECT_TRUE(edit->hasAcceptableInput());
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(d.GetDlgItemText(101), "2024.03");  // deleting is not undone by the filling
    EXPECT_FALSE(edit->hasAcceptableInput());
    d.SetDlgItemText(101, "");
    QTest::keyClicks(edit, "20a24");
    EXPECT_EQ(d.GetDlgItemText(101), "2024.");  // the letter was refused
    EXPECT_NE(d.GetItemValidator(101), nullptr);
    EXPECT_EQ(d.GetItemValidator(102), nullptr);
}

TEST(DialogEdit, FocusNotificationsReachTheDialog) {
    NotifyingDialog d;
    Show(d);
    d.SetFocusItem(101);
    QApplication::processEvents();
    EXPECT_EQ(d.GetFocusItem(), 101);
    d.notes.clear();
    d.SetFocusItem(102);
    QApplication::processEvents();
    using Note = NotifyingDialog::Note;
    // Each after the focus has moved: the dialog sees where it went.
    const std::vector<Note> moved = {Note(101, EN_KILLFOCUS, 102), Note(102, EN_SETFOCUS, 102)};
    EXPECT_EQ(d.notes, moved);
    // A notification still queued when the dialog closes is not delivered.
    d.notes.clear();
    d.SetFocusItem(101);
    d.CloseWindow(2);
    QApplication::processEvents();
    EXPECT_TRUE(d.notes.empty());
}

}  // namespace
