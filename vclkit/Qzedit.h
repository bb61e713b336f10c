// The typed edits' shared part (value types, colours, focus width, key filtering, the cleaning of
// changed number texts) and TQzEdit, the typed edit without a data field, which re-formats its
// text when the focus leaves it. TQzDBEdit (Qzdbedit.h) is the data-aware one.
#pragma once
#include <functional>
#include <memory>

#include "platform/sys/classes.h"
#include "platform/sys/datetime.h"
#include "platform/vcl/stdctrls.h"

class TDataSet;

enum TQzEditType { etText = 0, etNumber = 1, etMoney = 2, etDate = 3, etTime = 4 };
enum TQzEditDataType {
    dtCharArray = 0, dtAnsiString = 1, dtWideString = 2, dtInteger = 3, dtShort = 4, dtFloat = 5, dtMoney = 6,
    dtCurrency = 7, dtDate = 8, dtDateInt = 9, dtDateTime = 10, dtTime = 11
};

class TQzEditBase {
public:
    static constexpr char Space = ' ', Dash = '-', Plus = '+', Comma = ',', Point = '.', Backspace = 8;
    static const char* const SpaceStr;
    static const char* const DashStr;
    static const char* const KeyTestDate;
    static constexpr int CurrencyLength = 25;
    static constexpr int TimeLength = 5;
    static constexpr int TimeSecLength = 8;
    static constexpr TColor DefBadValueColor = 0x009191FF;
    // "Today" for the date letters (yyyymmdd; 0: the clock). Tests fix it.
    static int TodayOverride;
    // The Insert key's toggled state as the edits track it (the platform reports none).
    static bool InsertToggled;

    virtual ~TQzEditBase();

    TNotifyEvent OnEnter, OnExit, OnChange;
    TColor ColorOnFocus = clNone, ColorOnNotFocus = clNone, ColorBadValue = clNone, ColorMandatory = clNone;
    TColor FontColorOnFocus = clNone, FontColorOnNotFocus = clNone, FontColorOnOverWrite = clNone;
    TQzEditType EditType = etText;
    TQzEditDataType DataType = dtCharArray;
    int Precision = 0;
    bool Mandatory() const { return mandatory_; }
    void SetMandatory(bool on);
    int ValueInteger() const { return 0; }
    double ValueFloat() const { return 0; }
    TDateTime ValueDate() const { return TDateTime(); }
    TDateTime ValueTime() const { return TDateTime(); }
    double ValueCurrency() const { return 0; }
    char EditKeyByTab = 9;
    bool UseSeconds = false;
    int WidthOnFocus = 0;
    bool TextHint = true;
    TStringList* Memory() { return memory_.get(); }

    char DateSeparator, TimeSeparator, DecimalSeparator;
    TColor NormalColor = clDefault;
    AnsiString EntryText;
    int SavedWidth = 0;
    void* DataBuffer = nullptr;
    bool InOwnChange = false;

    void SetDataBuffer(void* buffer) { DataBuffer = buffer; Import(); }
    virtual void Import() {}
    virtual void Export() {}
    virtual void ShowError(const AnsiString&) {}
    // The typed character; 0 swallows it.
    virtual void KeyPress(char& key) { FilterKey(key); }

    // Reading and showing the value by the edit's type; numbers and dates each edit reads its
    // own way, times both alike.
    virtual bool ParseNumber(double& value) = 0;
    virtual bool ParseDate(TDateTime& value) = 0;
    bool ParseDate(int& value);
    bool ParseTime(TDateTime& value);
    bool ParseTime(int& value);
    virtual void PrintNumber(double value) = 0;
    virtual void PrintMoney(double value) = 0;
    // An integer date yyyymmdd; one that is no date raises EConvertError.
    void PrintDate(int value);
    virtual void PrintDate(const TDateTime& value) = 0;
    void PrintTime(int value);
    void PrintTime(const TDateTime& value);
    // 1 while the Insert key's state is on, else 0.
    int GetInsertKeyState() const { return InsertToggled ? 1 : 0; }

protected:
    TQzEditBase(TEdit* edit, const char* keyTestNumber, int dateLength, bool dataAware);
    // The dataset to put into edit state before the control changes its text (null: none).
    virtual TDataSet* EditDataSet() const { return nullptr; }
    void EditIfBrowsing();
    void SetOwnText(const AnsiString& text);
    TDateTime Today() const;

    void EnterSteps();
    void ExitColours();
    // The key filter; a key set to 0 is swallowed.
    void FilterKey(char& key);
    // The cleaning of a changed number text; false when the change is the control's own.
    bool CleanChange();
    bool KeyEvent(QEvent* e);

    TEdit* edit_;
    const char* keyTestNumber_;
    int dateLength_;
    bool dataAware_;

private:
    void NumberKey(char& key);
    bool mandatory_ = false;
    std::unique_ptr<TStringList> memory_;
};

class TQzEdit : public TEdit, public TQzEditBase {
public:
    static const char* const KeyTestNumber;  // "0123456789-+"
    static constexpr int DateLength = 10;
    explicit TQzEdit(TComponent* owner);
    using TQzEditBase::OnChange;
    using TQzEditBase::OnEnter;
    using TQzEditBase::OnExit;

    using TQzEditBase::ParseDate;
    using TQzEditBase::PrintDate;
    bool ParseNumber(double& value) override;
    bool ParseDate(TDateTime& value) override;
    void PrintNumber(double value) override;
    void PrintMoney(double value) override;
    void PrintDate(const TDateTime& value) override;

    virtual void DoEnter();
    virtual void DoExit();
    virtual void Change();
    bool QtEvent(QObject* obj, QEvent* e) override;
};

namespace qzedit {
// The class library's conversions under the process-wide settings, shared by both edits.
AnsiString NumberText(double v, int precision, bool money);
// The text a number edit reads: an empty text or a lone "-" (a sign typed with no digit yet)
// counts as 0.
AnsiString NumberSource(const AnsiString& text);
AnsiString TimeText(const TDateTime& t, bool seconds);
// A time of day from "h:mm", "h:mm:ss" or the digits "hmm"/"hhmm"; false for anything else.
bool ScanTime(const AnsiString& text, TDateTime& value);
// The decimals a number display format ("0.00", "#,##0.000", "0.,;-0.,;#") shows: the digit
// places after the point of its first section.
int FormatDecimals(const AnsiString& format);
}  // namespace qzedit
