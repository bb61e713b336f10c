// The print side's dialogs of the stock card run answered at once, their texts kept (the print
// window headers do not mix with the form headers, so the hook lives in a unit of its own).
#include <string>
#include <vector>

#include "platform/owl/window.h"

namespace keszlettest {

void CapturePrintDialogs(std::vector<std::string>* shown, int answer) {
    if (!shown) {
        TDialog::SetExecuteHook(nullptr);
        return;
    }
    TDialog::SetExecuteHook([shown, answer](TDialog& d) {
        std::string text = d.GetTemplateName();
        for (int i = 981; i <= 985; ++i)
            if (!d.GetDlgItemText(i).empty()) text += " " + d.GetDlgItemText(i);
        shown->push_back(text);
        return answer;
    });
}

}  // namespace keszlettest
