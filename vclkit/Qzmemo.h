// TQzMemo: the package's own TMemo, placed by the forms; it adds nothing to its base.
#pragma once
#include "platform/vcl/stdctrls.h"

class TQzMemo : public TMemo {
public:
    explicit TQzMemo(TComponent* owner) : TMemo(owner) {}
};
