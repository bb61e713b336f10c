#include "tervix/modules/felugyelet/felugyeletguiform.h"

#include "platform/vcl/extctrls.h"
#include "tervix/forms/central/tervixguiform.h"
#include "tervix/framework/services/uimodel.h"

TFelugyeletGuiForm* FelugyeletGuiForm = nullptr;

namespace {
TImageList* MakeList(TComponent* owner, int size) {
    auto* l = new TImageList(owner);
    l->Width = l->Height = size;
    return l;
}
}  // namespace

TFelugyeletGuiForm::TFelugyeletGuiForm(TComponent* owner)
    : TDataModule(owner),
      imgShared16(MakeList(this, 16)),
      imgShared24(MakeList(this, 24)),
      imgShared32(MakeList(this, 32)),
      imgGridEdit(MakeList(this, 24)),
      imgRows(MakeList(this, 24)) {}

void TFelugyeletGuiForm::LoadImages(const UIModuleShared& context) {
    const TColor mask = 0;  // the skin's bitmaps mask black
    LoadNamedImages(imgShared16, context.skinDir, context.toolbarBitmaps[0], "joker16.bmp", mask);
    LoadNamedImages(imgShared24, context.skinDir, context.toolbarBitmaps[1], "joker24.bmp", mask);
    if (LoadNamedImages(imgShared32, context.skinDir, "FelugyeletModul.bmp", "joker32.bmp", mask)) moduleImageIndex = 0;
}
