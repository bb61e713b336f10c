// TQzRadioButton: the package's own TRadioButton, placed by the forms; it adds nothing to its base.
#pragma once
#include "platform/vcl/choicectrls.h"

class TQzRadioButton : public TRadioButton {
public:
    explicit TQzRadioButton(TComponent* owner) : TRadioButton(owner) {}
};
