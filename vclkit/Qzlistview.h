// TQzListView: the package's own TListView, placed by the forms; it adds nothing to its base.
#pragma once
#include "platform/vcl/stdctrls.h"

class TQzListView : public TListView {
public:
    explicit TQzListView(TComponent* owner) : TListView(owner) {}
};
