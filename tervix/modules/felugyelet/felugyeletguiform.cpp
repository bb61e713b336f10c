/*
 * Creates the module's image lists, owned by the data module, and fills the three shared ones from
 * the skin directory; the grid and row lists start without pictures here.
 */
#include "tervix/modules/felugyelet/felugyeletguiform.h"

#include "platform/vcl/extctrls.h"
#include "tervix/forms/central/tervixguiform.h"
#include "tervix/framework/services/uimodel.h"

TFelugyeletGuiForm* FelugyeletGuiForm = nullptr;

TFelugyeletGuiForm::TFelugyeletGuiForm(TComponent* owner)
    : TDataModule(owner),
      imgShared16(NewImageList(this, 16)),
      imgShared24(NewImageList(this, 24)),
      imgShared32(NewImageList(this, 32)),
      imgGridEdit(NewImageList(this, 24)),
      imgRows(NewImageList(this, 24)) {}

void TFelugyeletGuiForm::LoadImages(const UIModuleShared& context) {
    const TColor mask = 0;  // the skin's bitmaps mask black
    LoadNamedImages(imgShared16, context.skinDir, context.toolbarBitmaps[0], "joker16.bmp", mask);
    LoadNamedImages(imgShared24, context.skinDir, context.toolbarBitmaps[1], "joker24.bmp", mask);
    // The index stays -1 unless this load reports success; the menu page tests it before drawing
    // the picture.
    if (LoadNamedImages(imgShared32, context.skinDir, "FelugyeletModul.bmp", "joker32.bmp", mask)) moduleImageIndex = 0;
}
