/*
 * Creates the shared image lists and fills them from comma-separated picture names. The holder
 * owns its lists, while LoadImages decides which names go to which size and records the positions
 * that the pages use later.
 */
#include "tervix/forms/central/tervixguiform.h"

#include <string>
#include <vector>

#include "platform/vcl/extctrls.h"
#include "tervix/framework/services/uimodel.h"
#include "vclkit/Imageutils.h"

TTervixGuiForm* TervixGuiForm = nullptr;

TImageList* NewImageList(TComponent* owner, int size) {
    auto* l = new TImageList(owner);
    l->Width = l->Height = size;
    return l;
}

TModuleImageHolder::TModuleImageHolder(TComponent* owner)
    : TComponent(owner),
      imgGridEdit(NewImageList(this, 24)),
      imgRows(NewImageList(this, 24)),
      imgShared16(NewImageList(this, 16)),
      imgShared24(NewImageList(this, 24)),
      imgShared32(NewImageList(this, 32)) {}

bool LoadNamedImages(TImageList* list, const AnsiString& folder, const AnsiString& names, const char* joker, TColor mask) {
    std::vector<std::string> parts;
    std::string s = names.str();
    // Empty parts are dropped, so "a.bmp,,b.bmp" gives two names. A trailing comma leaves start
    // equal to the size, where substr still returns an empty string.
    for (size_t start = 0; start <= s.size();) {
        const size_t comma = s.find(',', start);
        const std::string part = s.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!part.empty()) parts.push_back(part);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (parts.empty()) return false;
    std::vector<const char*> ptrs;
    // The pointers refer to the strings in parts, so that vector must be complete before they are
    // taken. The null added after them ends the list.
    for (const std::string& p : parts) ptrs.push_back(p.c_str());
    ptrs.push_back(nullptr);
    std::string failed;
    return LoadImageList(list, folder.c_str(), nullptr, ptrs.data(), joker, 2, mask, nullptr, failed);
}

void TTervixGuiForm::LoadImages(const UIModuleShared& context) {
    const TColor mask = 0;  // the skin's bitmaps mask black
    LoadNamedImages(imgShared16, context.skinDir, context.toolbarBitmaps[0], "joker16.bmp", mask);
    LoadNamedImages(imgShared24, context.skinDir, context.toolbarBitmaps[1], "joker24.bmp", mask);
    // The two positions follow the order of the names in this string; they stay at -1 when the
    // load reports failure.
    if (LoadNamedImages(imgShared32, context.skinDir, "TervixModul.bmp,KarbantartasModul.bmp", "joker32.bmp", mask)) {
        moduleImageIndex = 0;
        maintenanceImageIndex = 1;
    }
}
