/*
 * Installs or clears the hook that answers and counts dialogs.
 */
#include "tests/tervix/modules/keszlet/printhook.h"

#include "platform/owl/window.h"

namespace keszlettest {

void AnswerPrintDialogs(int* shown) {
    if (!shown) {
        TDialog::SetExecuteHook(nullptr);
        return;
    }
    // The hook keeps the pointer, so the counter must live until the reset.
    TDialog::SetExecuteHook([shown](TDialog&) {
        ++*shown;
        return 1;
    });
}

}  // namespace keszlettest
