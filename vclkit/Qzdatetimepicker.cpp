/*
 * Drops the blank format before a click or change reaches the base class, so that the date shows
 * again; any other format is left alone.
 */
#include "vclkit/Qzdatetimepicker.h"

const char* const TQzDateTimePicker::BlankFormat = "gg";

TQzDateTimePicker::TQzDateTimePicker(TComponent* owner) : TDateTimePicker(owner) { SetWidth(90); }

void TQzDateTimePicker::ShowDate() {
    if (Format() == BlankFormat) SetFormat(AnsiString());
}

void TQzDateTimePicker::SetUseBlank(bool on) {
    blankEnabled_ = on;
    if (!on) ShowDate();
}

void TQzDateTimePicker::Click() {
    ShowDate();
    TDateTimePicker::Click();
}

void TQzDateTimePicker::Change() {
    ShowDate();
    TDateTimePicker::Change();
}
