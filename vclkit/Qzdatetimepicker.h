// TQzDateTimePicker: a date picker 90 pixels wide that can show a blank field (BlankFormat) in
// place of its date until it is clicked or changed.
#pragma once
#include "platform/vcl/datectrls.h"

class TQzDateTimePicker : public TDateTimePicker {
public:
    static const char* const BlankFormat;  // "gg"
    explicit TQzDateTimePicker(TComponent* owner);
    bool BlankEnabled() const { return blankEnabled_; }
    void SetUseBlank(bool on);
    void SetBlankEnabled(bool on) { SetUseBlank(on); }
    void Click() override;
    void Change() override;
    void clear() {}

private:
    void ShowDate();
    bool blankEnabled_ = false;
};
