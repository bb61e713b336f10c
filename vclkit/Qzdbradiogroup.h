// TQzDBRadioGroup: the package's own TDBRadioGroup, placed by the forms; it adds nothing to its base.
#pragma once
#include "platform/vcl/dbctrls.h"

class TQzDBRadioGroup : public TDBRadioGroup {
public:
    explicit TQzDBRadioGroup(TComponent* owner) : TDBRadioGroup(owner) {}
};
