// TQzDBListBox: the package's own TDBListBox, placed by the forms; it adds nothing to its base.
#pragma once
#include "platform/vcl/dbctrls.h"

class TQzDBListBox : public TDBListBox {
public:
    explicit TQzDBListBox(TComponent* owner) : TDBListBox(owner) {}
};
