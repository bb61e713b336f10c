// The central module's picture holder: the shared image lists of its menu pages, loaded from the
// skin folder while the module's user interface exists.
#pragma once
#include "platform/vcl/component.h"
#include "platform/vcl/graphics.h"

class TImageList;
class UIModuleShared;

// The image lists and colour maps a GUI module's pages share.
class TModuleImageHolder : public TComponent {
public:
    explicit TModuleImageHolder(TComponent* owner);
    TImageList* imgGridEdit;
    TImageList* imgRows;
    TImageList* imgShared16;
    TImageList* imgShared24;
    TImageList* imgShared32;
    TColor FrameColorMap = 13623782;
    TColor GridEditorColorMap = 15333114;
    TColor FormColorMap = 13623782;
    TColor ToolbarColorMap = 13623782;
    int moduleImageIndex = -1;
};

class TTervixGuiForm : public TModuleImageHolder {
public:
    explicit TTervixGuiForm(TComponent* owner) : TModuleImageHolder(owner) {}
    // imgShared16 / imgShared24 from the context's comma-separated name lists, imgShared32 from
    // "TervixModul.bmp,KarbantartasModul.bmp"; a missing picture is replaced by its joker.
    void LoadImages(const UIModuleShared& context);
    int maintenanceImageIndex = -1;
};

extern TTervixGuiForm* TervixGuiForm;

// An image list of square pictures of that size, owned by `owner`.
TImageList* NewImageList(TComponent* owner, int size);

// Loads a comma-separated list of picture names from the skin folder into the list (mode 2:
// appended), with the joker for a missing file; true when the last picture loaded.
bool LoadNamedImages(TImageList* list, const AnsiString& folder, const AnsiString& names, const char* joker,
                     TColor mask);
