// TQzDBMemo: the package's own TDBMemo, placed by the forms; it adds nothing to its base.
#pragma once
#include "platform/vcl/dbctrls.h"

class TQzDBMemo : public TDBMemo {
public:
    explicit TQzDBMemo(TComponent* owner) : TDBMemo(owner) {}
};
