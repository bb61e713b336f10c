// TQzDBComboBox: the package's own TDBComboBox, placed by the forms; it adds nothing to its base.
#pragma once
#include "platform/vcl/dbctrls.h"

class TQzDBComboBox : public TDBComboBox {
public:
    explicit TQzDBComboBox(TComponent* owner) : TDBComboBox(owner) {}
};
