// TQzDBGrid: the list grid of the forms: rows 20 pixels high and a read-only, whole-row
// selecting option set with title clicks (no indicator, no editing, no tabbing).
#pragma once
#include "platform/vcl/dbgrids.h"

class TQzDBGrid : public TDBGrid {
public:
    static constexpr TDBGridOptions DefaultOptions = dgTitles | dgColumnResize | dgColLines | dgRowLines | dgRowSelect |
                                                     dgAlwaysShowSelection | dgTitleClick | dgTitleHotTrack;
    explicit TQzDBGrid(TComponent* owner) : TDBGrid(owner) {
        SetDefaultRowHeight(20);
        SetOptions(DefaultOptions);
    }
};
