// The templates of the module shell (included by moduleshell.h).
#pragma once
#include "platform/vcl/forms.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/framework/services/dynamodule.h"

// A single function makes and destroys the one M: an empty slot receives it, a slot already
// holding it gets it deleted, and a null slot just queries it.
template <class M, int Slot>
DynaModule* ShellModuleCreator(DynaModule** slot, const char* argument) {
    static M* instance = nullptr;
    if (!slot) return instance;
    if (*slot == nullptr) {
        if (!instance) {
            instance = new M(argument ? argument : "");
            SetGuiModuleInstance(static_cast<GuiModuleSlot>(Slot), instance);
        }
        *slot = instance;
        return instance;
    }
    if (*slot == instance && instance) {
        // Unregistered before the delete, so the binding slot is not left naming a destroyed
        // module.
        SetGuiModuleInstance(static_cast<GuiModuleSlot>(Slot), nullptr);
        delete instance;
        instance = nullptr;
        *slot = nullptr;
        return nullptr;
    }
    // A slot holding another module stays untouched.
    return instance;
}
