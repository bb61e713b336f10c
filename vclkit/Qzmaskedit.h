// TQzMaskEdit: the package's own TMaskEdit, placed by the forms; it adds nothing to its base.
#pragma once
#include "platform/vcl/choicectrls.h"

class TQzMaskEdit : public TMaskEdit {
public:
    explicit TQzMaskEdit(TComponent* owner) : TMaskEdit(owner) {}
};
