// The value formatter: numbers, amounts and dates to display text and back, always under the
// formatter's own fixed format settings (never the process's or the host's).
#pragma once
#include "platform/sys/ansistring.h"
#include "platform/sys/datetime.h"
#include "platform/sys/format.h"

class ValueFormatter {
public:
    virtual ~ValueFormatter() = default;
    virtual AnsiString& PrintInt(int value, AnsiString& out) = 0;
    virtual AnsiString& PrintFloat(double value, AnsiString& out, int decimals) = 0;
    virtual AnsiString& PrintMoney(double value, AnsiString& out, int decimals) = 0;
    virtual AnsiString& PrintDate(int date, AnsiString& out) = 0;
    virtual AnsiString& PrintDate(const TDateTime& date, AnsiString& out) = 0;
    virtual bool ScanInt(int& out, const AnsiString& text) = 0;
    virtual bool ScanNumber(double& out, const AnsiString& text) = 0;
    virtual bool ScanDate(int& out, const AnsiString& text) = 0;
    virtual bool ScanDate(TDateTime& out, const AnsiString& text) = 0;
    virtual void SetFormat(const TFormatSettings& settings) = 0;
    virtual AnsiString IntDisplayFormat() const = 0;
    virtual AnsiString FloatDisplayFormat() const = 0;
    virtual AnsiString MoneyDisplayFormat() const = 0;
    virtual AnsiString DateDisplayFormat() const = 0;
    virtual AnsiString TimeDisplayFormat() const = 0;
};

// Prints and scans under its own copy of a TFormatSettings record, usable after SetFormat.
//  - PrintDate(int) of 0 (no date) is the empty text; another number that is no date raises
//    EConvertError. PrintDate(TDateTime) of a value whose whole part is 0 is empty.
//  - ScanDate completes short entries with today's year and month ("7" is the 7th of this
//    month, "612" the 12th of June, "60612" 2006.06.12) and reads the result with the
//    formatter's own settings.
class ValueFormatterImp : public ValueFormatter {
public:
    ValueFormatterImp();
    AnsiString& PrintInt(int value, AnsiString& out) override;
    AnsiString& PrintFloat(double value, AnsiString& out, int decimals) override;
    AnsiString& PrintMoney(double value, AnsiString& out, int decimals) override;
    AnsiString& PrintDate(int date, AnsiString& out) override;
    AnsiString& PrintDate(const TDateTime& date, AnsiString& out) override;
    bool ScanInt(int& out, const AnsiString& text) override;
    bool ScanNumber(double& out, const AnsiString& text) override;
    bool ScanDate(int& out, const AnsiString& text) override;
    bool ScanDate(TDateTime& out, const AnsiString& text) override;
    void SetFormat(const TFormatSettings& settings) override;
    AnsiString IntDisplayFormat() const override { return intFormat_; }
    AnsiString FloatDisplayFormat() const override { return floatFormat_; }
    AnsiString MoneyDisplayFormat() const override { return moneyFormat_; }
    AnsiString DateDisplayFormat() const override { return dateFormat_; }
    AnsiString TimeDisplayFormat() const override { return timeFormat_; }

    const TFormatSettings& Settings() const { return settings_; }
    // Fixes "today" (yyyymmdd) for the completion of short dates; 0 uses the clock.
    void SetToday(int yyyymmdd) { today_ = yyyymmdd; }

private:
    TFormatSettings settings_;
    AnsiString intFormat_, floatFormat_, moneyFormat_, dateFormat_, timeFormat_;
    int today_ = 0;
};

// The program-wide formatter of the components (not owned).
class GlobalValueFormatter {
public:
    static void set(ValueFormatter* formatter) { Formatter = formatter; }
    static ValueFormatter* get() { return Formatter; }
    static ValueFormatter* Formatter;
};
