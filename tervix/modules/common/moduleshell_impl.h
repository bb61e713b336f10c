// The templates of the module shell (included by moduleshell.h).
#pragma once
#include "platform/vcl/forms.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/framework/services/dynamodule.h"

template <class Form, class Make>
Form* ShowSingleForm(Form*& global, Make make, bool& created) {
    created = false;
    if (global) {
        global->Show();
        global->BringToFront();
        Application->ProcessMessages();
        return global;
    }
    Form* form = nullptr;
    try {
        form = make();
        global = form;
        form->SetWindowState(wsMaximized);
        form->Show();
        Application->ProcessMessages();
    } catch (...) {
        delete form;
        global = nullptr;
        return nullptr;
    }
    created = global != nullptr;
    return global;
}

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
        SetGuiModuleInstance(static_cast<GuiModuleSlot>(Slot), nullptr);
        delete instance;
        instance = nullptr;
        *slot = nullptr;
        return nullptr;
    }
    return instance;
}
