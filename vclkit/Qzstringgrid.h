// TQzStringGrid: the package's own TStringGrid, placed by the forms; it adds nothing to its base.
#pragma once
#include "platform/vcl/grids.h"

class TQzStringGrid : public TStringGrid {
public:
    explicit TQzStringGrid(TComponent* owner) : TStringGrid(owner) {}
};
