// TQzDBEdit: the data-aware typed edit. Keys are filtered by the value type (with the "-", "+",
// "s"/"e"/"t" and date-letter shortcuts), a changed number text is cleaned, and the text is
// parsed and re-formatted through the process-wide value formatter when it is written into the
// field. A value the field refuses colours the background (ColorBadValue, else
// DefBadValueColor) and keeps the focus in the edit with the whole text selected; Esc restores
// the text the edit had when it was entered.
#pragma once
#include "platform/vcl/dbctrls.h"
#include "vclkit/Qzedit.h"

class ValueFormatter;

class TQzDBEdit : public TDBEdit, public TQzEditBase {
public:
    static const char* const KeyTestNumber;  // "0123456789-+set"
    static constexpr int DateLength = 11;

    explicit TQzDBEdit(TComponent* owner);
    ~TQzDBEdit() override;
    using TQzEditBase::OnChange;
    using TQzEditBase::OnEnter;
    using TQzEditBase::OnExit;

    bool CustomFormat() const { return customFormat_; }
    void SetCustomFormat(bool on) { customFormat_ = on; }

    using TQzEditBase::ParseDate;
    using TQzEditBase::PrintDate;
    bool ParseNumber(double& value) override;
    bool ParseDate(TDateTime& value) override;
    void PrintNumber(double value) override;
    void PrintMoney(double value) override;
    void PrintDate(const TDateTime& value) override;
    bool getBareText(AnsiString& text);

    // After the form has set the edit up: the normal background is the current one.
    virtual void Loaded();
    virtual void DoEnter();
    virtual void DoExit();
    void ExitMessage() override;
    // Writes the text into the field by the value type (the data link's update handler).
    void UpdateData(TObject* sender);
    // What a field of this type takes, as a refusal says it ("Ide csak szám írható!"); empty for
    // a text field.
    static AnsiString ExpectedValue(TField* f);
    // Throws the refusal of a text the field cannot take (nothing for a text field).
    void refuseText(TField* f);
    bool QtEvent(QObject* obj, QEvent* e) override;

protected:
    TDataSet* EditDataSet() const override;
    void Change() override;

private:
    ValueFormatter* formatter_ = nullptr;
    std::function<void(TObject*)> savedUpdate_;
    bool customFormat_ = false;
    AnsiString refusal_;  // why the last write into the field was refused, until it is shown
    bool refusalShown_ = false;
};
