// TQzDBCheckBox: the package's own TDBCheckBox, placed by the forms; it adds nothing to its base.
#pragma once
#include "platform/vcl/dbctrls.h"

class TQzDBCheckBox : public TDBCheckBox {
public:
    explicit TQzDBCheckBox(TComponent* owner) : TDBCheckBox(owner) {}
};
