// The typed edits' shared key filter and focus handling, and TQzEdit.
#include "vclkit/Qzedit.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <cmath>
#include <cstring>

#include "platform/sys/format.h"
#include "platform/vcl/db.h"
#include "platform/vcl/qtbridge.h"

// Turns raw key presses, text changes and focus moves of a Qt line edit into typed number, money,
// date and time entry. A key press runs through KeyEvent, KeyPress and FilterKey, which let the
// key pass, replace it or set it to 0 to swallow it. The change that follows comes back through
// the textChanged signal into Change and CleanChange. InOwnChange ties the two paths together:
// text set through SetOwnText is neither cleaned nor reported to OnChange. EnterSteps must run
// before ExitColours, since it stores the width that is restored and the text Esc brings back.
const char* const TQzEditBase::SpaceStr = " ";
const char* const TQzEditBase::DashStr = "-";
const char* const TQzEditBase::KeyTestDate = "0123456789";
int TQzEditBase::TodayOverride = 0;
bool TQzEditBase::InsertToggled = false;
const char* const TQzEdit::KeyTestNumber = "0123456789-+";

namespace {
// The test for a zero character is needed because strchr also finds the terminating null, so a
// swallowed key would otherwise count as a member of the set.
bool In(const char* set, char c) { return c && std::strchr(set, c) != nullptr; }
bool Has(const AnsiString& s, char c) { return s.str().find(c) != std::string::npos; }
QLineEdit* Line(TEdit* e) { return static_cast<QLineEdit*>(e->Widget()); }
}  // namespace

// ---- shared conversions ----

AnsiString qzedit::NumberText(double v, int precision, bool money) {
    // Zero, or anything closer to it than 1e-8, shows as an empty text. NumberSource reads an
    // empty text back as "0", so the value survives the round trip.
    if (std::fabs(v) < 1e-8) return AnsiString();
    return money ? FloatToStrF(v, ffCurrency, 15, std::max(0, precision))
                 : FloatToStrF(v, ffGeneral, 15, std::max(0, precision));
}

AnsiString qzedit::NumberSource(const AnsiString& text) {
    return text.IsEmpty() || text == TQzEditBase::DashStr ? AnsiString("0") : text;
}

AnsiString qzedit::TimeText(const TDateTime& t, bool seconds) {
    return FormatDateTime(seconds ? "hh:nn:ss" : "hh:nn", t);
}

bool qzedit::ScanTime(const AnsiString& text, TDateTime& value) {
    const AnsiString t = text.Trim();
    if (t.IsEmpty()) return false;
    bool digits = true;
    for (char c : t.str()) digits = digits && c >= '0' && c <= '9';
    // Digits alone are read by their count: up to two are hours, so "7" gives 7:00, while three or
    // four end in the minutes, so "930" gives 930 / 100 = 9 and 930 % 100 = 30. TryEncodeTime then
    // refuses values out of range such as "2575".
    if (digits) {
        if (t.Length() > 4) return false;
        const int n = t.ToInt();
        const int h = t.Length() <= 2 ? n : n / 100, m = t.Length() <= 2 ? 0 : n % 100;
        return TryEncodeTime(h, m, 0, 0, value);
    }
    return TryStrToTime(t, value);
}

int qzedit::FormatDecimals(const AnsiString& format) {
    const std::string& f = format.str();
    // A format without ";" has one section: find returns npos and substr then takes the whole
    // string.
    const size_t section = f.find(';');
    const std::string first = f.substr(0, section);
    const size_t point = first.find('.');
    if (point == std::string::npos) return 0;
    int decimals = 0;
    for (size_t i = point + 1; i < first.size(); ++i) {
        const char c = first[i];
        // Commas among the digit places are skipped and any other character ends the count.
        // "#,##0.000" gives 3, and "0.,;-0.,;#" gives 0 because its first section "0.," has no
        // place after the point.
        if (c == '0' || c == '#') ++decimals;
        else if (c != ',') break;
    }
    return decimals;
}

// ---- TQzEditBase ----

TQzEditBase::TQzEditBase(TEdit* edit, const char* keyTestNumber, int dateLength, bool dataAware)
    : edit_(edit), keyTestNumber_(keyTestNumber), dateLength_(dateLength), dataAware_(dataAware),
      memory_(std::make_unique<TStringList>()) {
    // The separators are copied when the edit is built, so a later change of the process-wide
    // settings does not reach an existing edit. The colour is read here too, so the TEdit part
    // must already be constructed.
    const TFormatSettings& fs = sys::DefaultFormatSettings();
    DateSeparator = fs.DateSeparator;
    TimeSeparator = fs.TimeSeparator;
    DecimalSeparator = fs.DecimalSeparator;
    NormalColor = edit->Color();
}
TQzEditBase::~TQzEditBase() = default;

void TQzEditBase::SetMandatory(bool on) {
    // Colours are applied on a real switch only, so ColorMandatory has to be set before the edit
    // is made mandatory. A colour of clNone means the current one is left alone.
    if (on == mandatory_) return;
    mandatory_ = on;
    if (on && ColorMandatory != clNone && ColorMandatory != edit_->Color()) edit_->SetColor(ColorMandatory);
    if (!on && NormalColor != clNone && NormalColor != edit_->Color()) edit_->SetColor(NormalColor);
}

void TQzEditBase::EditIfBrowsing() {
    if (TDataSet* ds = EditDataSet(); ds && ds->State() == dsBrowse) ds->Edit();
}

void TQzEditBase::SetOwnText(const AnsiString& text) {
    // The earlier flag value is put back instead of false, so a nested call does not end the
    // protection of the outer one. The catch does the same when SetText throws; otherwise later
    // typing would go uncleaned and unreported.
    const bool was = InOwnChange;
    InOwnChange = true;
    try {
        edit_->SetText(text);
    } catch (...) {
        InOwnChange = was;
        throw;
    }
    InOwnChange = was;
}

TDateTime TQzEditBase::Today() const {
    // The override is split by decimal places: 20240315 gives 2024, 202403 % 100 = 3 and 15.
    if (TodayOverride) return EncodeDate(TodayOverride / 10000, TodayOverride / 100 % 100, TodayOverride % 100);
    return ::Date();
}

void TQzEditBase::EnterSteps() {
    if (ColorOnFocus != clNone && ColorOnFocus != edit_->Color()) edit_->SetColor(ColorOnFocus);
    if (FontColorOnFocus != clNone && FontColorOnFocus != edit_->Font().Color()) edit_->Font().SetColor(FontColorOnFocus);
    EntryText = edit_->Text();
    // A length limit set beforehand wins. The one chosen here stays after the focus leaves, so
    // changing EditType later does not pick a new limit.
    if (edit_->MaxLength() == 0) {
        switch (EditType) {
            case etNumber: case etMoney: edit_->SetMaxLength(CurrencyLength); break;
            case etDate: edit_->SetMaxLength(dateLength_); break;
            case etTime: edit_->SetMaxLength(UseSeconds ? TimeSecLength : TimeLength); break;
            default: break;
        }
    }
    // ExitColours tests WidthOnFocus again before it restores SavedWidth, so the field must not be
    // switched on or off while the edit has the focus.
    if (WidthOnFocus > 0) {
        SavedWidth = edit_->Width();
        edit_->SetWidth(WidthOnFocus);
    }
}

void TQzEditBase::ExitColours() {
    if (ColorOnNotFocus != clNone && ColorOnNotFocus != edit_->Color()) edit_->SetColor(ColorOnNotFocus);
    if (FontColorOnNotFocus != clNone && FontColorOnNotFocus != edit_->Font().Color())
        edit_->Font().SetColor(FontColorOnNotFocus);
    if (WidthOnFocus > 0) edit_->SetWidth(SavedWidth);
}

void TQzEditBase::NumberKey(char& key) {
    QLineEdit* e = Line(edit_);
    if (dataAware_ && e && e->hasSelectedText() && e->selectionStart() >= 0) {
        const int start = e->selectionStart();
        AnsiString t = edit_->Text();
        // The selection is taken out first so that the sign and multiplier rules below see the
        // text that remains. Qt counts positions from 0 and AnsiString from 1, hence start + 1.
        t.Delete(start + 1, static_cast<int>(e->selectedText().size()));
        EditIfBrowsing();
        edit_->SetText(t);
        e->setCursorPosition(start);
    }
    if (key == Space) { key = 0; return; }
    if (!In(keyTestNumber_, key) && key != DecimalSeparator) { key = 0; return; }
    const AnsiString text = edit_->Text();
    if (key == Dash) {
        if (text.IsEmpty()) {
            // a "-" typed into an empty number starts a negative one: the lone sign stays
            // until a digit follows (the change cleaning would take it away)
            EditIfBrowsing();
            SetOwnText(DashStr);
            if (e) e->setCursorPosition(1);
        } else if (!Has(text, Dash)) {
            // The sign goes to the front wherever the caret is, so "15" becomes "-15". A text that
            // already has a "-" is left as it is, and the key is swallowed in both cases.
            EditIfBrowsing();
            edit_->SetText(AnsiString(DashStr) + text);
        }
        key = 0;
        return;
    }
    if (key == Plus) {
        // "+" undoes the sign: "-15" becomes "15".
        if (Has(text, Dash)) {
            AnsiString t = text;
            t.Delete(t.Pos(DashStr), 1);
            EditIfBrowsing();
            edit_->SetText(t);
            key = 0;
        }
        return;
    }
    if ((key == Comma || key == Point) && key == DecimalSeparator) {
        if (Precision <= 0 && Has(text, DecimalSeparator)) key = 0;
        return;
    }
    // These letters multiply the number already shown: after "15", "s" gives 1500, "e" gives 15000
    // and "t" gives 150000. A text that does not parse counts as 0. The letters reach this point
    // because the data-aware edit's key set contains them.
    if (dataAware_ && (key == 's' || key == 'e' || key == 't')) {
        double v = 0;
        if (!TryStrToFloat(text, v)) v = 0;
        v *= key == 's' ? 100 : key == 'e' ? 1000 : 10000;
        EditIfBrowsing();
        edit_->SetText(FloatToStr(v));
        if (e) e->setCursorPosition(static_cast<int>(e->text().size()));
        key = 0;
    }
}

void TQzEditBase::FilterKey(char& key) {
    // Esc is handled ahead of the read-only test. The text is set with the flag off, so the
    // restore goes through the normal change handling.
    if (key == 27) {
        edit_->SetText(EntryText);
        key = 0;
        return;
    }
    if (edit_->ReadOnly() || key == Backspace || (dataAware_ && key == 13)) return;
    // "." (the numeric keypad's key on many layouts) is a number's decimal separator
    if ((EditType == etNumber || EditType == etMoney) && key == Point && DecimalSeparator != Point)
        key = DecimalSeparator;
    // This must follow the replacement above: with a decimal comma, a "." in a number edit is
    // already "," here and goes on to NumberKey.
    if (!dataAware_ && (key == '.' || key == 12)) return;
    if (!dataAware_) {
        // a selection that starts at the first character is typed over unfiltered
        QLineEdit* e = Line(edit_);
        if (e && e->hasSelectedText() && e->selectionStart() == 0) {
            // a "-" over the whole number starts a negative one in its place
            const bool whole = e->selectedText().size() == e->text().size();
            if (whole && key == Dash && (EditType == etNumber || EditType == etMoney)) {
                SetOwnText(DashStr);
                e->setCursorPosition(1);
                key = 0;
            }
            return;
        }
    }
    const TColor font = GetInsertKeyState() == 1 ? FontColorOnOverWrite : FontColorOnFocus;
    if (font != clNone && font != edit_->Font().Color()) edit_->Font().SetColor(font);
    switch (EditType) {
        case etNumber:
        case etMoney: NumberKey(key); break;
        case etDate: {
            if (key == DateSeparator || In(KeyTestDate, key)) return;
            if (dataAware_) {
                const TDateTime today = Today();
                uint16_t y, m, d;
                DecodeDate(today, y, m, d);
                TDateTime shown;
                bool letter = true;
                switch (key) {
                    // With today at 15 February 2024, "m" or "d" gives that day, "e" 1 February,
                    // "u" 29 February, "j" 1 January and "v" 31 December. DaysInAMonth takes care
                    // of leap years.
                    case 'm': case 'M': case 'd': case 'D': shown = today; break;
                    case 'e': case 'E': shown = EncodeDate(y, m, 1); break;
                    case 'u': case 'U': shown = EncodeDate(y, m, DaysInAMonth(y, m)); break;
                    case 'j': case 'J': shown = EncodeDate(y, 1, 1); break;
                    case 'v': case 'V': shown = EncodeDate(y, 12, 31); break;
                    default: letter = false; break;
                }
                if (letter) {
                    EditIfBrowsing();
                    edit_->SetText(DateToStr(shown));
                }
            }
            // Reached by accepted letters as well as refused characters: a letter has already
            // replaced the whole text, so it must not be typed too.
            key = 0;
            break;
        }
        case etTime:
            if (key != TimeSeparator && !In(KeyTestDate, key)) key = 0;
            break;
        default: break;
    }
}

bool TQzEditBase::CleanChange() {
    // False tells the caller to skip OnChange as well as the cleaning.
    if (InOwnChange) return false;
    QLineEdit* e = Line(edit_);
    if (e && EditType == etNumber && !edit_->Text().IsEmpty()) {
        const int caret = e->cursorPosition();
        AnsiString t = edit_->Text();
        // only what is deleted in front of the caret moves it: a digit typed before a shown
        // "15 000" stays where it was typed
        int deleted = 0, before = 0;
        // Running from the end keeps the positions still to be visited valid after a deletion. The
        // caret equals the number of characters before it, so position i lies in front of it when
        // i <= caret: "115 000" with the caret at 7 becomes "115000" with the caret at 6.
        for (int i = t.Length(); i >= 1; --i)
            if (t[i] == Space || (!In(keyTestNumber_, t[i]) && t[i] != Comma)) {
                t.Delete(i, 1);
                ++deleted;
                if (i <= caret) ++before;
            }
        if (t == DashStr || t == ",") t = AnsiString();
        // Setting the text fires textChanged again; SetOwnText makes that inner change return
        // early, so OnChange is raised once for the edit.
        if (deleted > 0 || t != edit_->Text()) SetOwnText(t);
        if (!t.IsEmpty() && caret - before >= 0 && caret - before <= t.Length()) e->setCursorPosition(caret - before);
    }
    return true;
}

// A key press of the edit's widget as the typed character; true when the filter swallowed it.
bool TQzEditBase::KeyEvent(QEvent* ev) {
    auto* ke = static_cast<QKeyEvent*>(ev);
    if (ke->key() == Qt::Key_Insert) {
        // The flag is static, so one press switches the state for all the typed edits. The key
        // itself still goes on to the widget.
        InsertToggled = !InsertToggled;
        return false;
    }
    // shortcuts (copy, paste, select all) are the edit's own; a pasted text is cleaned on change
    if (ke->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
    char key = 0;
    switch (ke->key()) {
        case Qt::Key_Escape: key = 27; break;
        case Qt::Key_Backspace: key = 8; break;
        case Qt::Key_Return: case Qt::Key_Enter: key = 13; break;
        default:
            if (!ke->text().isEmpty()) {
                const AnsiString t = vcl::FromQ(ke->text().left(1));
                // Control characters below 32 leave key at 0, so keys such as Tab are passed on
                // unfiltered.
                if (!t.IsEmpty() && static_cast<unsigned char>(t[1]) >= 32) key = t[1];
            }
    }
    if (!key) return false;
    // Remembered because KeyPress may change the key: 0 means swallowed, the same character lets
    // the widget type it, and another one is inserted here while the original press is dropped.
    const char typed = key;
    KeyPress(key);
    if (key != 0 && key != typed) {
        // the filter typed another character in the key's place
        if (QLineEdit* e = Line(edit_)) e->insert(vcl::ToQ(AnsiString(key)));
        return true;
    }
    return key == 0;
}

bool TQzEditBase::ParseDate(int& value) {
    TDateTime d;
    // On failure the caller's value stays untouched, as in the time version below.
    if (!ParseDate(d)) return false;
    value = sys::DateToLong(d);
    return true;
}

bool TQzEditBase::ParseTime(TDateTime& value) { return qzedit::ScanTime(edit_->Text(), value); }

bool TQzEditBase::ParseTime(int& value) {
    TDateTime t;
    if (!ParseTime(t)) return false;
    uint16_t h, m, s, ms;
    DecodeTime(t, h, m, s, ms);
    // Packs the time as hhmmss and drops the milliseconds: 9:30:00 becomes 93000, which
    // PrintTime(int) splits again.
    value = h * 10000 + m * 100 + s;
    return true;
}

void TQzEditBase::PrintDate(int v) {
    // 20240315 gives y = 2024, m = 315 / 100 = 3 and d = 15.
    const int y = v / 10000, m = (v - y * 10000) / 100, d = v % 100;
    PrintDate(EncodeDate(y, m, d));
}

void TQzEditBase::PrintTime(int v) { PrintTime(EncodeTime(v / 10000, v / 100 % 100, v % 100, 0)); }
void TQzEditBase::PrintTime(const TDateTime& t) { SetOwnText(qzedit::TimeText(t, UseSeconds)); }

// ---- TQzEdit ----

TQzEdit::TQzEdit(TComponent* owner) : TEdit(owner), TQzEditBase(this, KeyTestNumber, DateLength, false) {
    QLineEdit* e = Line(this);
    // textChanged also fires for text set by code, which is why SetOwnText is needed. With the
    // line edit as context object, the connection ends when the widget is destroyed.
    QObject::connect(e, &QLineEdit::textChanged, e, [this](const QString&) {
        GuardedCall([this] { Change(); });
    });
}

bool TQzEdit::ParseNumber(double& value) {
    const AnsiString t = qzedit::NumberSource(Text());
    double v;
    if (!TryStrToFloat(t, v)) return false;
    value = v;
    return true;
}
bool TQzEdit::ParseDate(TDateTime& value) {
    // An empty text is a valid answer, the zero date, and PrintDate shows a date whose whole-day
    // part is 0 as empty again.
    if (Text().IsEmpty()) {
        value = TDateTime();
        return true;
    }
    TDateTime d;
    if (!TryStrToDate(Text(), d)) return false;
    value = d;
    return true;
}
void TQzEdit::PrintNumber(double v) { SetOwnText(qzedit::NumberText(v, Precision, false)); }
void TQzEdit::PrintMoney(double v) { SetOwnText(qzedit::NumberText(v, Precision, true)); }
void TQzEdit::PrintDate(const TDateTime& d) {
    SetOwnText(static_cast<int>(d.Val) == 0 ? AnsiString() : DateToStr(d));
}
void TQzEdit::DoEnter() {
    EnterSteps();
    FireNotify(OnEnter);
}

void TQzEdit::DoExit() {
    ExitColours();
    // A text that does not parse stays as typed. The others are rewritten through SetOwnText, so
    // leaving the edit raises no OnChange for the new format.
    switch (EditType) {
        case etNumber: { double v = 0; if (ParseNumber(v)) PrintNumber(v); break; }
        case etMoney: { double v = 0; if (ParseNumber(v)) PrintMoney(v); break; }
        case etDate: { TDateTime d; if (ParseDate(d)) PrintDate(d); break; }
        case etTime: { TDateTime t; if (ParseTime(t)) PrintTime(t); break; }
        default: break;
    }
    // Export and OnExit come after the rewriting, so both see the formatted text. Export runs even
    // if the text did not parse.
    if (DataBuffer) Export();
    FireNotify(OnExit);
}

void TQzEdit::Change() {
    if (!CleanChange()) return;
    FireNotify(OnChange);
}

bool TQzEdit::QtEvent(QObject* obj, QEvent* e) {
    // Events that arrive while the edit is being destroyed skip the typed handling and go straight
    // to the base class.
    if (obj == Widget() && !destroying_) {
        if (e->type() == QEvent::KeyPress) {
            bool swallowed = false;
            GuardedCall([&] { swallowed = KeyEvent(e); });
            // Returning true keeps the key from the line edit. Focus events carry on to the base
            // class after DoEnter or DoExit.
            if (swallowed) return true;
        } else if (e->type() == QEvent::FocusIn) {
            GuardedCall([this] { DoEnter(); });
        } else if (e->type() == QEvent::FocusOut) {
            GuardedCall([this] { DoExit(); });
        }
    }
    return TEdit::QtEvent(obj, e);
}
