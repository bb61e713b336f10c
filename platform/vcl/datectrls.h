// The date controls of the class library: TDateTimePicker (a date or time field with a drop-down
// calendar) over QDateTimeEdit, and TMonthCalendar over QCalendarWidget.
#pragma once
#include "platform/sys/datetime.h"
#include "platform/vcl/controls.h"

enum TDateTimeKind { dtkDate, dtkTime };

class TDateTimePicker : public TWinControl {
public:
    explicit TDateTimePicker(TComponent* owner);
    TDateTime Date() const;
    void SetDate(const TDateTime& d);
    TDateTime DateTime() const;
    void SetDateTime(const TDateTime& dt);
    TDateTimeKind Kind() const { return kind_; }
    void SetKind(TDateTimeKind k);
    // The display format in the class library's letters ("yyyy.MM.dd", "HH:mm"); an empty format
    // is the short date (or time) of the format settings. A format without any date or time
    // letter ("gg", quoted texts) shows just its text.
    AnsiString Format() const { return format_; }
    void SetFormat(const AnsiString& f);
    TNotifyEvent OnChange;

    // The user clicked the control or changed its value.
    virtual void Click();
    virtual void Change();
    bool QtEvent(QObject* obj, QEvent* e) override;

private:
    void ApplyFormat();
    TDateTimeKind kind_ = dtkDate;
    AnsiString format_;
    bool setting_ = false;
};

class TMonthCalendar : public TWinControl {
public:
    explicit TMonthCalendar(TComponent* owner);
    TDateTime Date() const;
    void SetDate(const TDateTime& d);
    TNotifyEvent OnChange;
};
