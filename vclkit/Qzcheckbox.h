// TQzCheckBox: the package's own TCheckBox, placed by the forms; it adds nothing to its base.
#pragma once
#include "platform/vcl/stdctrls.h"

class TQzCheckBox : public TCheckBox {
public:
    explicit TQzCheckBox(TComponent* owner) : TCheckBox(owner) {}
};
