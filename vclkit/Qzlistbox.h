// TQzListBox: the package's own TListBox, placed by the forms; it adds nothing to its base.
#pragma once
#include "platform/vcl/choicectrls.h"

class TQzListBox : public TListBox {
public:
    explicit TQzListBox(TComponent* owner) : TListBox(owner) {}
};
