// The supervision module's picture holder: the shared image lists and colour maps of its windows
// and its menu page, alive from the module's user-interface build to its teardown.
#pragma once
#include "platform/vcl/datamodule.h"
#include "platform/vcl/graphics.h"

class TImageList;
class UIModuleShared;

class TFelugyeletGuiForm : public TDataModule {
public:
    explicit TFelugyeletGuiForm(TComponent* owner);
    // imgShared16 / imgShared24 from the context's picture lists, imgShared32 the module picture
    // "FelugyeletModul.bmp"; a missing picture is replaced by its joker.
    void LoadImages(const UIModuleShared& context);

    TImageList* imgShared16;
    TImageList* imgShared24;
    TImageList* imgShared32;
    TImageList* imgGridEdit;
    TImageList* imgRows;

    struct ColorMap {
        TColor HighlightColor, UnusedColor, Color, SelectedColor, FrameBottomRightInner, FrameBottomRightOuter;
    };
    ColorMap FrameColorMap{clWhite, clWhite, 16579836, clHighlight, clNone, clNone};
    ColorMap GridEditorColorMap{clWhite, clWhite, 16579836, clCream, clNone, clNone};
    ColorMap FormColorMap{13169151, 14415615, clCream, clHighlight, 16579836, 14934237};
    ColorMap ToolbarColorMap{clWhite, clWhite, 16579836, 14934237, 16579836, 14934237};
    // The module picture's index in imgShared32: -1 until it is loaded.
    int moduleImageIndex = -1;
};

extern TFelugyeletGuiForm* FelugyeletGuiForm;
