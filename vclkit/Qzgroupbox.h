// TQzGroupBox: the package's own TGroupBox, placed by the forms; it adds nothing to its base.
#pragma once
#include "platform/vcl/stdctrls.h"

class TQzGroupBox : public TGroupBox {
public:
    explicit TQzGroupBox(TComponent* owner) : TGroupBox(owner) {}
};
