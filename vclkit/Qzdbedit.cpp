// TQzDBEdit: the typed data edit.
#include "vclkit/Qzdbedit.h"

#include <QEvent>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/sys/format.h"
#include "platform/sys/literal.h"
#include "platform/sys/rounding.h"
#include "vclkit/Msgbox.h"
#include "vclkit/Valueformatter.h"

const char* const TQzDBEdit::KeyTestNumber = "0123456789-+set";

// The data link's own update handler is kept and replaced by UpdateData, which still calls it for
// the edit types that need no parsing here.
TQzDBEdit::TQzDBEdit(TComponent* owner)
    : TDBEdit(owner), TQzEditBase(this, KeyTestNumber, DateLength, true), formatter_(GlobalValueFormatter::get()) {
    savedUpdate_ = DataLink()->OnUpdateData;
    DataLink()->OnUpdateData = [this](TObject* sender) { UpdateData(sender); };
}
TQzDBEdit::~TQzDBEdit() = default;

TDataSet* TQzDBEdit::EditDataSet() const { return const_cast<TQzDBEdit*>(this)->DataLink()->DataSet(); }

// Records the colour to which UpdateData returns once a refused value has been mended, so it has
// to run after the edit's colour is set.
void TQzDBEdit::Loaded() { NormalColor = Color(); }

// ---- parsing and printing ----

bool TQzDBEdit::ParseNumber(double& value) {
    const AnsiString t = qzedit::NumberSource(Text());
    if (formatter_) return formatter_->ScanNumber(value, t);
    value = StrToFloat(t);
    return true;
}

bool TQzDBEdit::ParseDate(TDateTime& value) {
    const AnsiString t = Text();
    if (formatter_) {
        // With a formatter, an empty text that does not scan gives false and an unreadable one
        // throws. UpdateData can therefore take false to mean that the field is to be cleared.
        if (formatter_->ScanDate(value, t)) return true;
        if (t.IsEmpty()) {
            value = TDateTime();
            return false;
        }
        throw EConvertError("ParseDate");
    }
    if (t.IsEmpty()) {
        value = TDateTime();
        return true;
    }
    value = StrToDate(t);
    return true;
}

void TQzDBEdit::PrintNumber(double v) {
    AnsiString t;
    if (formatter_) formatter_->PrintFloat(v, t, Precision);
    else t = qzedit::NumberText(v, Precision, false);
    // Zero shows as an empty edit. The test is on the value and not on the printed text, so 0.004
    // is still printed when Precision is 2.
    SetOwnText(std::fabs(v) < 1e-8 ? AnsiString() : t);
}

void TQzDBEdit::PrintMoney(double v) {
    AnsiString t;
    if (formatter_) formatter_->PrintMoney(v, t, Precision);
    else t = qzedit::NumberText(v, Precision, true);
    SetOwnText(std::fabs(v) < 1e-8 ? AnsiString() : t);
}

void TQzDBEdit::PrintDate(const TDateTime& d) {
    AnsiString t;
    if (formatter_) formatter_->PrintDate(d, t);
    else t = DateToStr(d);
    // The cast drops the time of day, so a value of day 0 such as 0.75 also shows as empty.
    SetOwnText(static_cast<int>(d.Val) == 0 ? AnsiString() : t);
}

// Gives the value without display formatting: numbers with up to 15 significant digits, dates as
// eight digits. The default case fills in the text and still returns false, so callers must not
// take false to mean that text is untouched.
bool TQzDBEdit::getBareText(AnsiString& text) {
    switch (EditType) {
        case etNumber:
        case etMoney: {
            double v;
            if (!ParseNumber(v)) return false;
            text = FloatToStrF(v, ffGeneral, 15, Precision);
            return true;
        }
        case etDate: {
            TDateTime d;
            if (!ParseDate(d)) return false;
            text = FormatDateTime("yyyymmdd", d);
            return true;
        }
        case etTime: return false;
        default:
            text = Text();
            return false;
    }
}

// ---- focus ----

void TQzDBEdit::DoEnter() {
    EnterSteps();
    FireNotify(OnEnter);
}

void TQzDBEdit::DoExit() {
    ExitColours();
    if (DataBuffer) Export();
    FireNotify(OnExit);
}

void TQzDBEdit::ExitMessage() {
    // the box that says why a value was refused takes the focus: that is no second leaving
    if (refusalShown_) return;
    try {
        // Writing comes first because it is the step that refuses a bad value; the exception then
        // skips DoExit, and OnExit does not fire for an edit that is about to get the focus back.
        DataLink()->UpdateRecord();
        DataChange();
        DoExit();
    } catch (...) {
        // the value stays in the edit to be mended; a refusal says why
        SelectAll();
        if (QWidget* w = Widget()) {
            if (refusal_.IsEmpty()) {
                // The focus is still moving while this event is handled, so taking it back waits
                // for the event loop. With w as its context, the timer is dropped if the widget is
                // destroyed first.
                QTimer::singleShot(0, w, [w] { w->setFocus(Qt::OtherFocusReason); });
            } else {
                refusalShown_ = true;
                // The exchange empties refusal_ as it hands the text over, so a later failure
                // without a message of its own does not show this one again.
                QTimer::singleShot(0, w, [this, w, text = std::exchange(refusal_, AnsiString())] {
                    Warningbox(this, nullptr, text.c_str());
                    // the focus comes back once the box's window has gone
                    w->setFocus(Qt::OtherFocusReason);
                    // The flag stays set for one more turn of the event loop, so that focus
                    // changes caused by the closing box are still ignored by ExitMessage.
                    QTimer::singleShot(0, w, [this, w] {
                        w->setFocus(Qt::OtherFocusReason);
                        refusalShown_ = false;
                    });
                });
            }
        }
    }
}

bool TQzDBEdit::QtEvent(QObject* obj, QEvent* e) {
    if (obj == Widget() && !destroying_) {
        switch (e->type()) {
            case QEvent::KeyPress: {
                bool swallowed = false;
                GuardedCall([&] { swallowed = KeyEvent(e); });
                if (swallowed) return true;
                break;
            }
            case QEvent::FocusIn: {
                // On entry the base handles the event before DoEnter, so the enter steps and
                // OnEnter find its work done.
                const bool r = TDBEdit::QtEvent(obj, e);
                GuardedCall([this] { DoEnter(); });
                return r;
            }
            case QEvent::FocusOut:
                GuardedCall([this] { ExitMessage(); });
                // This goes straight to TControl and passes over TDBEdit's handling, since
                // ExitMessage has already written the value and run DoExit.
                return TControl::QtEvent(obj, e);
            default: break;
        }
    }
    return TDBEdit::QtEvent(obj, e);
}

// ---- changes and writing ----

void TQzDBEdit::Change() {
    if (!CleanChange()) return;
    FireNotify(OnChange);
    TDBEdit::Change();
}

AnsiString TQzDBEdit::ExpectedValue(TField* f) {
    if (!f) return AnsiString();
    switch (f->DataType()) {
        case ftSmallint: case ftInteger: case ftWord: case ftByte: case ftLargeint:
            return "Ide csak egész szám írható!"_a;
        case ftFloat: case ftCurrency: case ftBCD: return "Ide csak szám írható!"_a;
        case ftDate: case ftDateTime: return "Ide csak dátum írható!"_a;
        case ftTime: return "Ide csak időpont írható!"_a;
        default: return AnsiString();
    }
}

void TQzDBEdit::refuseText(TField* f) {
    const AnsiString expected = ExpectedValue(f);
    // Without a message for the field's type this returns normally, and the caller's own throw
    // passes on the original exception.
    if (expected.IsEmpty()) return;
    refusal_ = expected;
    throw EConvertError(refusal_);
}

// Reads the edit by its EditType and writes the result to the field. A conversion or database
// error colours the edit and is passed on, which lets ExitMessage hold the focus; refusal_ is
// emptied first so that it can hold a reason from this attempt alone.
void TQzDBEdit::UpdateData(TObject* sender) {
    TField* f = Field();
    refusal_ = AnsiString();
    try {
        switch (EditType) {
            case etNumber: {
                double v;
                if (!ParseNumber(v)) break;
                auto* ff = dynamic_cast<TFloatField*>(f);
                if (ff && !ff->DisplayFormat.IsEmpty()) {
                    // the field keeps the decimals its format shows: a value with more is
                    // refused, never rounded into another quantity
                    const int kept = qzedit::FormatDecimals(ff->DisplayFormat);
                    // The value must survive rounding to the kept decimals. With two, 1.25 passes
                    // and 1.257 is refused, being 0.003 away from 1.26. The tolerance grows with
                    // the value and absorbs binary noise: at 2000000 it is 0.002.
                    if (std::fabs(sys::RoundMoney(v, kept) - v) > 1e-9 * std::max(1.0, std::fabs(v))) {
                        refusal_ = kept == 0 ? "Ide csak egész szám írható!"_a
                                             : AnsiString::Format("Ide legfeljebb %d tizedesjegy írható!"_cp, kept);
                        throw EConvertError(refusal_);
                    }
                    SetOwnText(FormatFloat(ff->DisplayFormat, v));
                    // the shown text rounds the value; its thousands separators are no part of it
                    AnsiString t = Text();
                    const char sep = sys::DefaultFormatSettings().ThousandSeparator;
                    // Going backwards, a deletion does not shift the characters still to be
                    // checked; AnsiString counts from 1. With a space as separator, "12 345"
                    // becomes "12345".
                    for (int i = t.Length(); i >= 1; --i)
                        if (sep && t[i] == sep) t.Delete(i, 1);
                    f->SetText(t);
                } else {
                    f->SetText(FloatToStr(v));
                }
                break;
            }
            case etMoney: {
                double v;
                // The parsed value is written, not the shown text, so decimals hidden by the money
                // format are kept.
                if (ParseNumber(v)) f->SetText(FloatToStr(v));
                break;
            }
            case etDate: {
                TDateTime d;
                if (ParseDate(d)) {
                    AnsiString t;
                    if (formatter_) formatter_->PrintDate(d, t);
                    else t = DateToStr(d);
                    // The date is put back in its standard form and the field gets that same text,
                    // so both hold the same value however it was typed.
                    SetOwnText(t);
                    f->SetText(Text());
                } else {
                    f->Clear();
                }
                break;
            }
            case etTime: {
                TDateTime t;
                if (ParseTime(t)) {
                    SetOwnText(TimeToStr(t));
                    f->SetText(Text());
                } else if (Text().Trim().IsEmpty()) {
                    f->Clear();
                } else {
                    // an unreadable time is refused like a bad date, never stored as empty
                    throw EConvertError("ParseTime");
                }
                break;
            }
            default:
                // a text the field cannot convert is refused with what the field takes; the text
                // stays in the edit to be mended
                try {
                    if (savedUpdate_) savedUpdate_(sender);
                } catch (const EDatabaseError&) {
                    // refuseText replaces the error with an EConvertError where it has a message.
                    // That one is caught by the outer handlers below, not by the neighbouring
                    // catch, so the edit is coloured as well.
                    refuseText(f);
                    throw;
                } catch (const EConvertError&) {
                    refuseText(f);
                    throw;
                }
                break;
        }
        // Reached when nothing was thrown, this removes the bad-value colour left by an earlier
        // attempt.
        if (Color() != NormalColor) SetColor(NormalColor);
    } catch (const EConvertError&) {
        SetColor(ColorBadValue != clNone ? ColorBadValue : DefBadValueColor);
        throw;
    } catch (const EDatabaseError&) {
        SetColor(ColorBadValue != clNone ? ColorBadValue : DefBadValueColor);
        throw;
    }
}
