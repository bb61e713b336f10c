// TQzComboBox: the package's own TComboBox, placed by the forms; it adds nothing to its base.
#pragma once
#include "platform/vcl/stdctrls.h"

class TQzComboBox : public TComboBox {
public:
    explicit TQzComboBox(TComponent* owner) : TComboBox(owner) {}
};
