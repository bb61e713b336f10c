// TQzRadioGroup: the package's own TRadioGroup, placed by the forms; it adds nothing to its base.
#pragma once
#include "platform/vcl/choicectrls.h"

class TQzRadioGroup : public TRadioGroup {
public:
    explicit TQzRadioGroup(TComponent* owner) : TRadioGroup(owner) {}
};
