// The typed data edit: key filtering by value type, Esc, pasted texts, writing to the field with
// its bad-value colour, and the printing formats.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>

#include "kittestutil.h"
#include "platform/sys/literal.h"
#include "platform/sys/codepage.h"
#include "vclkit/Messageboxform.h"
#include "vclkit/Qzdbedit.h"

namespace {

// The fixture links one dataset record through a data source to an edit on a shown form. The
// record holds 5 in szam, nulls in datum and ido, and "alma" in nev. The form owns the edit, and
// as the first member it is destroyed last, after the source and the dataset.
class QzDBEditTest : public ::testing::Test, protected KitInit {
protected:
    void SetUp() override {
        InitKit();
        // The definitions must stand before CreateDataSet, which makes the fields from them;
        // AppendRecord then takes its values in the same order.
        ds.FieldDefs()->Add("szam", ftFloat);
        ds.FieldDefs()->Add("datum", ftDate);
        ds.FieldDefs()->Add("ido", ftTime);
        ds.FieldDefs()->Add("nev", ftString, 20);
        ds.CreateDataSet();
        ds.AppendRecord({Variant(5.0), Variant::Null(), Variant::Null(), Variant("alma")});
        src.SetDataSet(&ds);
        edit = new TQzDBEdit(&form);
        edit->SetParent(&form);
        edit->SetDataSource(&src);
        form.Show();
    }
    // The field and the value type are set separately, so a test can also pair a field with a type
    // that does not filter for it.
    void Bind(const char* field, TQzEditType type) {
        edit->SetDataField(field);
        edit->EditType = type;
    }
    QLineEdit* line() { return static_cast<QLineEdit*>(edit->Widget()); }
    // Puts the caret behind the text, so that the keys typed next are added at its end.
    void SetTextAtEnd(const AnsiString& t) {
        edit->SetText(t);
        line()->setCursorPosition(line()->text().size());
    }
    TForm form{nullptr};
    TClientDataSet ds{nullptr};
    TDataSource src{nullptr};
    TQzDBEdit* edit = nullptr;
};

// One row types the keys one by one behind the text "before" and expects "after".
struct KeyCase {
    TQzEditType type;
    int precision;
    const char* before;
    const char* keys;
    const char* after;
};

TEST_F(QzDBEditTest, KeysFilteredByValueType) {
    // The letters s, e and t append two, three and four zeros to a number: 12 becomes 1200, 12000
    // and 120000. Only lower case counts, so "S" is dropped. In a date edit a single letter writes
    // a whole date, such as j for 2016.01.01 and v for 2016.12.31, and there "D" works in upper
    // case too. Keys that mean nothing for the type are swallowed: "8:3a0" leaves "8:30".
    const KeyCase cases[] = {
        {etNumber, 0, "12", "-", "-12"},      {etNumber, 0, "-12", "-", "-12"},
        {etNumber, 0, "-12", "+", "12"},      {etNumber, 0, "12", "+", "12+"},
        {etNumber, 0, "1", ",", "1,"},        {etNumber, 0, "1,5", ",", "1,5"},
        {etNumber, 0, "1", ".", "1,"},        {etNumber, 2, "1,5", ",", "1,5,"},
        {etNumber, 2, "2", ".5", "2,5"},      {etMoney, 2, "7", ".25", "7,25"},
        {etNumber, 0, "1,5", ".", "1,5"},     {etDate, 0, "2016", ".06", "2016.06"},
        {etNumber, 0, "12", "s", "1200"},     {etNumber, 0, "12", "e", "12000"},
        {etNumber, 0, "12", "t", "120000"},   {etNumber, 0, "12", "S", "12"},
        {etNumber, 0, "12", " x", "12"},      {etMoney, 2, "7", "9a", "79"},
        {etDate, 0, "", "u", "2016.05.31"},   {etDate, 0, "", "e", "2016.05.01"},
        {etDate, 0, "", "j", "2016.01.01"},   {etDate, 0, "", "v", "2016.12.31"},
        {etDate, 0, "", "m", "2016.05.31"},   {etDate, 0, "", "D", "2016.05.31"},
        {etDate, 0, "", "x", ""},             {etDate, 0, "", "6.12", "6.12"},
        {etTime, 0, "", "8:3a0", "8:30"},     {etText, 0, "", "ab-1", "ab-1"},
        {etNumber, 0, "", "-2", "-2"},        {etNumber, 2, "", "-1,5", "-1,5"},
        {etMoney, 2, "", "-7", "-7"},         {etNumber, 0, "", "-+3", "3"},
        {etNumber, 0, "", "-2-", "-2"},
    };
    for (const KeyCase& c : cases) {
        // Each type is bound to the field of its own kind; etNumber and etMoney share the float
        // field.
        Bind(c.type == etDate ? "datum" : c.type == etText ? "nev" : c.type == etTime ? "ido" : "szam", c.type);
        // Set before the typing, because the filter depends on it: a second decimal comma is
        // dropped at precision 0.
        edit->Precision = c.precision;
        SetTextAtEnd(c.before);
        Type(edit->Widget(), QString::fromUtf8(c.keys));
        EXPECT_EQ(edit->Text(), c.after) << c.before << " + " << c.keys;
    }
}

TEST_F(QzDBEditTest, TypingOverASelectionDeletesItFirst) {
    Bind("szam", etNumber);
    edit->SetText("12345");
    // Selects "345", three characters from position 2, so the 9 lands behind "12".
    line()->setSelection(2, 3);
    Type(edit->Widget(), "9");
    EXPECT_EQ(edit->Text(), "129");
    // The key itself has put the dataset into edit; the test never calls Edit.
    EXPECT_EQ(ds.State(), dsEdit);
}

// With everything selected, "-" replaces the text instead of switching its sign, which would have
// given "-12345".
TEST_F(QzDBEditTest, AMinusOverTheWholeNumberStartsANegativeOne) {
    Bind("szam", etNumber);
    const struct {
        const char* keys;
        const char* typed;
        // For the lone "-" the 0 does not tell a stored zero from a cleared field, since a null
        // field also reads as 0.
        double stored;
    } cases[] = {{"-2", "-2", -2}, {"-", "-", 0}, {"-0,5", "-0,5", -0.5}};
    for (const auto& c : cases) {
        edit->SetText("12345");
        line()->selectAll();
        Type(edit->Widget(), c.keys);
        EXPECT_EQ(edit->Text(), c.typed) << c.keys;
        edit->ExitMessage();
        EXPECT_DOUBLE_EQ(ds.FieldByName("szam")->AsFloat(), c.stored) << c.keys;
    }
}

// The same rule on the edit without a field, where entering and leaving are called directly and
// the result is read from the text.
TEST(QzEdit, AMinusOverTheWholeNumberStartsANegativeOne) {
    InitKit();
    TForm form(nullptr);
    auto* edit = new TQzEdit(&form);
    edit->SetParent(&form);
    form.Show();
    edit->EditType = etNumber;
    edit->SetText("12");
    edit->DoEnter();
    // Selected after DoEnter, so that entering cannot disturb the selection the key has to
    // replace.
    static_cast<QLineEdit*>(edit->Widget())->selectAll();
    Type(edit->Widget(), "-4");
    EXPECT_EQ(edit->Text(), "-4");
    edit->DoExit();
    EXPECT_EQ(edit->Text(), "-4");
}

// DoEnter remembers the text that Esc brings back, so "alma" must be set before it and the changed
// text after it.
TEST_F(QzDBEditTest, EscapeRestoresTheEntryTextAlsoWhenReadOnly) {
    for (bool readOnly : {false, true}) {
        Bind("nev", etText);
        edit->SetReadOnly(readOnly);
        edit->SetText("alma");
        edit->DoEnter();
        edit->SetText("körte"_a);
        PressKey(edit->Widget(), Qt::Key_Escape, QStringLiteral("\x1b"));
        EXPECT_EQ(edit->Text(), "alma") << readOnly;
    }
}

// A paste is cleaned as a whole and not key by key. The point in "1 234.5x" is dropped, giving
// 12345, while a typed point becomes a decimal comma. What is left without a digit, such as "-" or
// "a,", becomes empty.
TEST_F(QzDBEditTest, PastedNumberTextIsCleaned) {
    Bind("szam", etNumber);
    const struct {
        const char* pasted;
        const char* after;
    } cases[] = {{"1 234.5x", "12345"}, {"-", ""}, {"-3,5", "-3,5"}, {"a,", ""}};
    for (const auto& c : cases) {
        edit->SetText("");
        QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        line()->paste();
        EXPECT_EQ(edit->Text(), c.after) << c.pasted;
    }
}

// ExitMessage parses the text by value type. A good value goes to the field and is shown again in
// its full form; a bad one leaves the field alone and is coloured and selected. The steps build on
// each other, as the edit and the dataset keep their state between them.
TEST_F(QzDBEditTest, LeavingWritesTheParsedValueOrMarksTheBadOne) {
    Bind("datum", etDate);
    // Called by hand, because the texts are set by code here and no key is typed that would start
    // the edit.
    ds.Edit();
    // Read as month 6, day 12 of 2016, without any separators.
    edit->SetText("612");
    edit->ExitMessage();
    EXPECT_EQ(sys::DateToLong(ds.FieldByName("datum")->AsDateTime()), 20160612);
    EXPECT_EQ(edit->Text(), "2016.06.12");
    EXPECT_NE(edit->Color(), TQzEditBase::DefBadValueColor);

    edit->SetText("99.99");
    edit->ExitMessage();
    EXPECT_EQ(edit->Color(), TQzEditBase::DefBadValueColor) << "the bad value is marked";
    EXPECT_EQ(line()->selectedText(), QStringLiteral("99.99")) << "and selected to be mended";
    EXPECT_EQ(sys::DateToLong(ds.FieldByName("datum")->AsDateTime()), 20160612) << "the field keeps its value";

    // A colour set here is used for bad values in place of the default one.
    edit->ColorBadValue = clYellow;
    edit->SetText("abc");
    edit->ExitMessage();
    EXPECT_EQ(edit->Color(), clYellow);

    // Empty is a valid entry, unlike "abc" just before: it clears the date instead of being
    // marked.
    edit->SetText("");
    edit->ExitMessage();
    EXPECT_TRUE(ds.FieldByName("datum")->IsNull()) << "an empty date edit clears the field";
    EXPECT_EQ(edit->Color(), edit->NormalColor) << "a good write takes the normal colour back";

    Bind("szam", etNumber);
    edit->SetText("12,5");
    edit->ExitMessage();
    EXPECT_DOUBLE_EQ(ds.FieldByName("szam")->AsFloat(), 12.5);

    Bind("ido", etTime);
    // With clNone the edit falls back to the default bad-value colour, as the last check of this
    // test shows.
    edit->ColorBadValue = clNone;
    edit->SetText("8:30");
    edit->ExitMessage();
    EXPECT_EQ(ds.FieldByName("ido")->AsDateTime().FormatString("hh:nn"), "08:30");
    // The text begins like a time but does not parse. Taking it for an empty one would clear the
    // 08:30 stored before.
    edit->SetText("8:x");
    edit->ExitMessage();
    EXPECT_EQ(ds.FieldByName("ido")->AsDateTime().FormatString("hh:nn"), "08:30") << "a bad time is no empty time";
    EXPECT_EQ(edit->Color(), TQzEditBase::DefBadValueColor);
}

// The number of decimals allowed comes from the field's display format: 2 for "0.00", 3 for
// "#,##0.000", none for "0". A longer value such as 12,555 is refused with a message, and the
// field keeps its 5.
TEST_F(QzDBEditTest, AValueWithMoreDecimalsThanTheFieldKeepsIsRefusedNotRounded) {
    std::vector<std::string> boxes;
    // Collects the message text of each box and answers 1 without showing it. The lambda refers to
    // the local list, so the sink has to be taken off again before the test ends.
    SetMessageboxSink([&](TFormMessagebox& box) {
        boxes.push_back(sys::ToUtf8(std::string_view(box.labTitle->Caption().str())));
        return 1;
    });
    // The fixture's edit is unlinked, so only the edit of the current case follows the field.
    edit->SetDataSource(nullptr);
    auto* f = static_cast<TFloatField*>(ds.FieldByName("szam"));
    const struct {
        const char* format;
        const char* typed;
        double stored;  // 0: refused, the field keeps its 5
        const char* message;
    } cases[] = {
        {"0.00", "12,5", 12.5, ""},
        {"0.00", "2,25", 2.25, ""},
        {"0.00", "12,555", 0, "Ide legfeljebb 2 tizedesjegy írható!"},
        {"0.,;-0.,;#", "13", 13, ""},
        {"0.,;-0.,;#", "12,5", 0, "Ide csak egész szám írható!"},
        {"0", "2,5", 0, "Ide csak egész szám írható!"},
        {"#,##0.000", "1,234", 1.234, ""},
        {"#,##0.000", "-1,2345", 0, "Ide legfeljebb 3 tizedesjegy írható!"},
        {"0.0000,;-0.0000,;#", "0,3", 0.3, ""},
    };
    for (const auto& c : cases) {
        // each case on an edit of its own: a refused one keeps its text and takes the focus back
        TForm caseForm(nullptr);
        auto* edit = new TQzDBEdit(&caseForm);
        edit->SetParent(&caseForm);
        edit->SetDataSource(&src);
        edit->SetDataField("szam");
        edit->EditType = etNumber;
        caseForm.Show();
        ds.Edit();
        // The known value a refusal has to leave in place; it is also what a refused case compares
        // with.
        ds.FieldByName("szam")->SetAsFloat(5);
        f->DisplayFormat = c.format;
        // Emptied after the setup, so that only boxes raised by leaving the edit are counted.
        boxes.clear();
        edit->SetText(c.typed);
        edit->ExitMessage();
        // Runs what the refusal has posted, and once more for what that posts in turn, before the
        // boxes are counted.
        QApplication::processEvents();
        QApplication::processEvents();
        // 0 serves as the mark of a refusal, so no row can expect a stored zero.
        const bool refused = c.stored == 0;
        EXPECT_DOUBLE_EQ(ds.FieldByName("szam")->AsFloat(), refused ? 5 : c.stored) << c.format << " " << c.typed;
        EXPECT_EQ(boxes.empty() ? std::string() : boxes.front(), c.message) << c.format << " " << c.typed;
        if (refused) {
            EXPECT_EQ(edit->Text(), c.typed) << "the refused value stays to be mended";
            EXPECT_EQ(edit->Color(), TQzEditBase::DefBadValueColor);
        }
        EXPECT_LE(boxes.size(), 1u) << "one box for one refusal";
        // Drops the value written in this case, so the next one begins from the saved record.
        ds.Cancel();
        // Unlinked before the case's form, and the edit with it, is destroyed at the end of the
        // round.
        edit->SetDataSource(nullptr);
    }
    SetMessageboxSink(nullptr);
}

// A number typed in front of a shown amount ("15 000"): the digits stay where they were typed,
// the thousands separator taken out behind them.
TEST_F(QzDBEditTest, DigitsTypedBeforeAGroupedAmountStayInPlace) {
    auto* f = static_cast<TFloatField*>(ds.FieldByName("szam"));
    f->DisplayFormat = "0.,;-0.,;#";
    Bind("szam", etNumber);
    // The caret counts the separator, so "15 000" has six characters and 6 is its end. At 0 the
    // digits 1500015 go before 15000, giving 150001515000; at 2 the 9 goes between 15 and 000,
    // giving 159000.
    const struct {
        int caret;
        const char* keys;
        const char* typed;
    } cases[] = {{0, "1500015", "150001515000"}, {0, "-", "-15000"}, {2, "9", "159000"}, {6, "7", "150007"}};
    for (const auto& c : cases) {
        ds.Edit();
        // Writing the field makes the edit show the grouped amount again, so the caret is placed
        // only after this.
        f->SetAsFloat(15000);
        // Without a separator in the shown text the rows would pass without testing its removal,
        // so this stops the test.
        ASSERT_NE(edit->Text(), "15000") << "shown with its thousands apart";
        line()->setCursorPosition(c.caret);
        Type(edit->Widget(), c.keys);
        EXPECT_EQ(edit->Text(), c.typed) << c.caret << " " << c.keys;
        ds.Cancel();
    }
}

// A text a number or date field cannot take, in an edit that does not filter it: a Hungarian
// refusal that says what the field takes, the text kept to be mended, the field unchanged.
TEST_F(QzDBEditTest, ATextTheFieldCannotTakeIsRefusedInHungarian) {
    // Filled by the sink and compared as a whole, so a second box for the same refusal would fail
    // the case.
    std::vector<std::string> boxes;
    SetMessageboxSink([&](TFormMessagebox& box) {
        boxes.push_back(sys::ToUtf8(std::string_view(box.labTitle->Caption().str())));
        return 1;
    });
    const struct {
        const char* field;
        const char* typed;
        const char* message;
    } cases[] = {{"szam", "1500015 000", "Ide csak szám írható!"}, {"szam", "12,5 Ft", "Ide csak szám írható!"},
                 {"datum", "tegnap", "Ide csak dátum írható!"}};
    for (const auto& c : cases) {
        TForm caseForm(nullptr);
        auto* e = new TQzDBEdit(&caseForm);
        e->SetParent(&caseForm);
        e->SetDataSource(&src);
        e->SetDataField(c.field);
        // The text type lets each character through, so the refusal has to come from writing to
        // the field and not from the key filter.
        e->EditType = etText;
        caseForm.Show();
        ds.Edit();
        // Taken before the edit is left: 5 for szam, null for datum. Both sides are compared as
        // strings, where a null gives an empty one.
        const Variant before = ds.FieldByName(c.field)->Value();
        boxes.clear();
        e->SetText(c.typed);
        e->ExitMessage();
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(boxes, std::vector<std::string>{c.message}) << c.typed;
        EXPECT_EQ(e->Text(), c.typed) << "the text stays to be mended";
        EXPECT_EQ(VarToStr(ds.FieldByName(c.field)->Value()), VarToStr(before)) << c.typed;
        ds.Cancel();
        e->SetDataSource(nullptr);
    }
    SetMessageboxSink(nullptr);
}

// Moves the real keyboard focus between two edits instead of calling ExitMessage, so the return of
// the focus is tested as well.
TEST_F(QzDBEditTest, LeavingWithABadValueKeepsTheFocus) {
    Bind("datum", etDate);
    auto* other = new TEdit(&form);
    other->SetParent(&form);
    other->SetTop(40);
    form.Widget()->activateWindow();
    QApplication::setActiveWindow(form.Widget());
    edit->SetFocus();
    QApplication::processEvents();
    // Focus needs an active window, which some displays do not give; the test is then skipped, not
    // failed.
    if (!edit->Focused()) GTEST_SKIP() << "no keyboard focus on this display";
    Type(edit->Widget(), "99.99");
    EXPECT_EQ(ds.State(), dsEdit) << "typing puts the dataset into edit";
    other->SetFocus();
    // The focus is given back only while events are processed, not inside the SetFocus call, so
    // the check has to wait for two rounds.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(edit->Focused()) << "the focus comes back to the bad value";
    EXPECT_EQ(edit->Color(), TQzEditBase::DefBadValueColor);
    // The new date has to replace the bad text, not follow it.
    line()->selectAll();
    Type(edit->Widget(), "2016.06.01");
    other->SetFocus();
    QApplication::processEvents();
    EXPECT_TRUE(other->Focused());
    EXPECT_EQ(sys::DateToLong(ds.FieldByName("datum")->AsDateTime()), 20160601);
}

// The print methods fill the edit with a formatted value, and getBareText takes the formatting off
// again: 1234.5 is shown with its thousands apart and two decimals, and comes back as "1234,5".
TEST_F(QzDBEditTest, PrintFormatsAndBareTexts) {
    struct Case {
        TQzEditType type;
        int precision;
        std::function<void(TQzDBEdit*)> print;
        const char* shown;
        // A null pointer here means that getBareText is expected to return false, as for the empty
        // date and the time.
        const char* bare;
    };
    // The literal is split after "\xA0" because a hex escape takes in all hex digits that follow,
    // and the 234 would become part of it. The money row shows the rounding of a half away from
    // zero: -7.125 gives "-7,13". A number as small as 0.000000001 counts as zero and is shown
    // empty.
    const Case cases[] = {
        {etNumber, 2, [](TQzDBEdit* e) { e->PrintNumber(1234.5); }, "1\xA0" "234,50", "1234,5"},
        {etNumber, 0, [](TQzDBEdit* e) { e->PrintNumber(0.000000001); }, "", "0"},
        {etMoney, 2, [](TQzDBEdit* e) { e->PrintMoney(-7.125); }, "-7,13 Ft", "-7,13"},
        {etDate, 0, [](TQzDBEdit* e) { e->PrintDate(20160612); }, "2016.06.12", "20160612"},
        {etDate, 0, [](TQzDBEdit* e) { e->PrintDate(TDateTime()); }, "", nullptr},
        {etTime, 0, [](TQzDBEdit* e) { e->PrintTime(83000); }, "08:30", nullptr},
    };
    for (const Case& c : cases) {
        edit->EditType = c.type;
        edit->Precision = c.precision;
        c.print(edit);
        AnsiString shown = edit->Text();
        EXPECT_EQ(shown, c.shown);
        AnsiString bare;
        const bool ok = edit->getBareText(bare);
        EXPECT_EQ(ok, c.bare != nullptr) << c.shown;
        if (c.bare) {
            EXPECT_EQ(bare, c.bare) << c.shown;
        }
    }
    // Month 13 and day 99 make no date, so the call throws instead of showing something.
    EXPECT_THROW(edit->PrintDate(20161399), EConvertError);
}

// Entering applies the focus colour, the length limit of the value type and the focus width;
// leaving puts the width back and sets the colour for no focus.
TEST_F(QzDBEditTest, EnteringAppliesFocusColoursLengthAndWidth) {
    Bind("szam", etNumber);
    edit->ColorOnFocus = clAqua;
    edit->ColorOnNotFocus = clWhite;
    edit->WidthOnFocus = 200;
    // Kept before entering, to check that leaving restores exactly this width.
    const int width = edit->Width();
    int entered = 0;
    edit->OnEnter = [&](TObject*) { ++entered; };
    edit->DoEnter();
    EXPECT_EQ(edit->Color(), clAqua);
    EXPECT_EQ(edit->MaxLength(), TQzEditBase::CurrencyLength);
    EXPECT_EQ(edit->Width(), 200);
    EXPECT_EQ(entered, 1);
    edit->DoExit();
    EXPECT_EQ(edit->Color(), clWhite);
    EXPECT_EQ(edit->Width(), width);

    edit->ColorMandatory = clNone;
    edit->SetMandatory(true);
    EXPECT_EQ(edit->Color(), clWhite) << "no mandatory colour: nothing visible changes";
    edit->ColorMandatory = clYellow;
    // The flag is already on, so it is turned off first: the new colour is applied when the flag
    // is set again.
    edit->SetMandatory(false);
    edit->SetMandatory(true);
    EXPECT_EQ(edit->Color(), clYellow);
    edit->SetMandatory(false);
    EXPECT_EQ(edit->Color(), edit->NormalColor);
}

}  // namespace

namespace {

// Checks the same edit without a field at two moments: "typed" is the text after the key filter,
// "left" the text after DoExit has formatted it. For example 830 in a time edit stays as typed and
// becomes 08:30 on leaving.
TEST(QzEdit, FiltersKeysAndReformatsOnLeaving) {
    InitKit();
    TForm form(nullptr);
    auto* edit = new TQzEdit(&form);
    edit->SetParent(&form);
    form.Show();
    struct Case {
        TQzEditType type;
        int precision;
        const char* keys;
        const char* typed;
        const char* left;
    };
    const Case cases[] = {
        {etNumber, 2, "12s3,5", "123,5", "123,5"},  // no multiplying letters without a field
        {etNumber, 0, "7-", "-7", "-7"},            // "-" switches the sign of what is there
        {etNumber, 0, "-7", "-7", "-7"},            // "-" in an empty edit starts a negative number
        {etNumber, 2, "-1,5", "-1,5", "-1,5"},
        {etMoney, 2, "-3", "-3", "-3,00 Ft"},
        {etNumber, 0, "--2", "-2", "-2"},           // a second "-" changes nothing
        {etNumber, 0, "-", "-", ""},                // a sign left without a digit is no number
        {etNumber, 0, "1.5", "1,5", "1,5"},         // "." is the decimal separator
        {etMoney, 2, "2.5", "2,5", "2,50 Ft"},
        {etMoney, 2, "1234", "1234", "1\xA0" "234,00 Ft"},
        {etDate, 0, "2016.6.12x", "2016.6.12", "2016.06.12"},
        {etTime, 0, "830", "830", "08:30"},
    };
    for (const Case& c : cases) {
        edit->EditType = c.type;
        edit->Precision = c.precision;
        // Emptied before DoEnter, so that each row starts from nothing and not from the formatted
        // text of the row before.
        edit->SetText("");
        edit->DoEnter();
        Type(edit->Widget(), QString::fromUtf8(c.keys));
        EXPECT_EQ(edit->Text(), c.typed) << c.keys;
        edit->DoExit();
        EXPECT_EQ(edit->Text(), c.left) << c.keys;
    }
    // The type is still etTime from the last row, yet Esc brings "abc" back: the remembered text
    // is restored as it was, without being checked as a value.
    edit->SetText("abc");
    edit->DoEnter();
    edit->SetText("x");
    PressKey(edit->Widget(), Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_EQ(edit->Text(), "abc");
}

}  // namespace

