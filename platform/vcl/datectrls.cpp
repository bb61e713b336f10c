// The date controls over QDateTimeEdit and QCalendarWidget.
#include "platform/vcl/datectrls.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QEvent>

#include "platform/sys/format.h"
#include "platform/vcl/qtbridge.h"

namespace {

QDateTime ToQ(const TDateTime& dt) {
    uint16_t y, m, d, h, n, s, ms;
    DecodeDate(dt, y, m, d);
    DecodeTime(dt, h, n, s, ms);
    return QDateTime(QDate(y, m, d), QTime(h, n, s, ms));
}
// An invalid date gives a default TDateTime. Otherwise whole days and the fraction of a day are
// added, so 18:00 contributes 0.75.
TDateTime FromQ(const QDateTime& q) {
    TDateTime d, t;
    if (!TryEncodeDate(q.date().year(), q.date().month(), q.date().day(), d)) return TDateTime();
    TryEncodeTime(q.time().hour(), q.time().minute(), q.time().second(), q.time().msec(), t);
    return TDateTime(d.Val + t.Val);
}

// The class library's date letters as Qt's ("yyyy.mm.dd" months are "MM", "hh:nn" minutes "mm").
QString QtFormat(const AnsiString& format, TDateTimeKind kind) {
    AnsiString f = format;
    const TFormatSettings& fs = sys::DefaultFormatSettings();
    if (f.IsEmpty()) f = kind == dtkDate ? fs.ShortDateFormat : fs.ShortTimeFormat;
    QString in = vcl::ToQ(f), out;
    // afterHour decides what "m" means: minutes once an hour letter has been seen, months
    // otherwise; a year or day letter resets it. So "yyyy.mm.dd" becomes "yyyy'.'MM'.'dd", while
    // "hh:mm" becomes "HH':'mm".
    bool any = false, afterHour = false;
    for (int i = 0; i < in.size(); ++i) {
        QChar c = in[i];
        const QChar l = c.toLower();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = in.indexOf(c, i + 1);
            const QString lit = in.mid(i + 1, (end < 0 ? in.size() : end) - i - 1);
            out += QLatin1Char('\'') + lit + QLatin1Char('\'');
            // An unclosed quote takes the rest of the format as literal text and ends the loop.
            i = end < 0 ? in.size() : end;
            continue;
        }
        if (l == QLatin1Char('y') || l == QLatin1Char('d')) { out += l; any = true; afterHour = false; }
        else if (l == QLatin1Char('m')) { out += afterHour ? QLatin1Char('m') : QLatin1Char('M'); any = true; }
        else if (l == QLatin1Char('h')) { out += QLatin1Char('H'); any = true; afterHour = true; }
        else if (l == QLatin1Char('n')) { out += QLatin1Char('m'); any = true; }
        else if (l == QLatin1Char('s')) { out += QLatin1Char('s'); any = true; }
        else if (c.isLetter()) { /* a letter without meaning here */ }
        else out += QLatin1Char('\'') + QString(c) + QLatin1Char('\'');
    }
    // A format without a date or time letter, such as a single space, shows a blank field.
    return any ? out : QStringLiteral("' '");
}

}  // namespace

TDateTimePicker::TDateTimePicker(TComponent* owner) : TWinControl(owner) {
    auto* e = new QDateTimeEdit;
    e->setCalendarPopup(true);
    e->setDateTime(ToQ(::Date()));
    // The bounds come before SetWidget, which copies them to the widget.
    bounds_[2] = 186;
    bounds_[3] = 21;
    SetWidget(e);
    // Mouse presses on the text go to the inner line editor and not to the QDateTimeEdit, so it
    // needs its own hook for Click.
    HookWidget(e->findChild<QWidget*>(QStringLiteral("qt_spinbox_lineedit")));
    ApplyFormat();
    // Connected after the initial date and format are set, so construction does not fire OnChange.
    // With the widget as context, the connection ends when the widget is deleted.
    QObject::connect(e, &QDateTimeEdit::dateTimeChanged, e, [this](const QDateTime&) {
        if (!setting_) GuardedCall([this] { Change(); });
    });
}

void TDateTimePicker::ApplyFormat() {
    auto* e = static_cast<QDateTimeEdit*>(Widget());
    if (!e) return;
    setting_ = true;
    // The value is saved and put back in case the new format alters it; setting_ keeps both steps
    // from firing OnChange.
    const QDateTime keep = e->dateTime();
    e->setDisplayFormat(QtFormat(format_, kind_));
    e->setDateTime(keep);
    setting_ = false;
}

TDateTime TDateTimePicker::Date() const {
    auto* e = static_cast<QDateTimeEdit*>(Widget());
    return e ? TDateTime(static_cast<double>(static_cast<int>(FromQ(e->dateTime()).Val))) : TDateTime();
}
// Replaces the whole days and keeps the time of day: with 45000.75 stored, setting 45010.25 gives
// 45010.75.
void TDateTimePicker::SetDate(const TDateTime& d) {
    const double t = DateTime().Val - static_cast<int>(DateTime().Val);
    SetDateTime(TDateTime(static_cast<int>(d.Val) + t));
}
TDateTime TDateTimePicker::DateTime() const {
    auto* e = static_cast<QDateTimeEdit*>(Widget());
    return e ? FromQ(e->dateTime()) : TDateTime();
}
void TDateTimePicker::SetDateTime(const TDateTime& dt) {
    auto* e = static_cast<QDateTimeEdit*>(Widget());
    if (!e) return;
    // OnChange is meant for changes by the user, so a value set from code is kept silent.
    setting_ = true;
    e->setDateTime(ToQ(dt));
    setting_ = false;
}
void TDateTimePicker::SetKind(TDateTimeKind k) {
    kind_ = k;
    if (auto* e = static_cast<QDateTimeEdit*>(Widget())) e->setCalendarPopup(k == dtkDate);
    // Needed even if format_ is unchanged, because an empty one takes its default from the kind.
    ApplyFormat();
}
void TDateTimePicker::SetFormat(const AnsiString& f) {
    format_ = f;
    ApplyFormat();
}

void TDateTimePicker::Click() { FireNotify(OnClick); }
void TDateTimePicker::Change() { FireNotify(OnChange); }

// A press on either hooked widget fires Click. Events of the inner editor then return false, so it
// still handles them itself.
bool TDateTimePicker::QtEvent(QObject* obj, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress && !destroying_) GuardedCall([this] { Click(); });
    if (obj != Widget()) return false;
    return TWinControl::QtEvent(obj, e);
}

TMonthCalendar::TMonthCalendar(TComponent* owner) : TWinControl(owner) {
    auto* c = new QCalendarWidget;
    c->setGridVisible(true);
    c->setFirstDayOfWeek(Qt::Monday);
    c->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    bounds_[2] = 240;
    bounds_[3] = 180;
    SetWidget(c);
    QObject::connect(c, &QCalendarWidget::clicked, c, [this](QDate) { FireNotify(OnClick); });
    // Qt also emits selectionChanged for a date set from code, so SetDate with a different date
    // runs OnChange here, unlike in the picker.
    QObject::connect(c, &QCalendarWidget::selectionChanged, c, [this] { FireNotify(OnChange); });
}
TDateTime TMonthCalendar::Date() const {
    auto* c = static_cast<QCalendarWidget*>(Widget());
    if (!c) return TDateTime();
    TDateTime d;
    TryEncodeDate(c->selectedDate().year(), c->selectedDate().month(), c->selectedDate().day(), d);
    return d;
}
void TMonthCalendar::SetDate(const TDateTime& d) {
    // Only the date part is used; a time of day in d is dropped.
    if (auto* c = static_cast<QCalendarWidget*>(Widget())) c->setSelectedDate(ToQ(d).date());
}
