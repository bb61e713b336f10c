// Making a control of a designed form in code: owned by the form (so that FindComponent finds it
// by name), placed on its parent at its designed bounds.
#pragma once
#include "platform/vcl/controls.h"

template <class T>
T* PlaceControl(TComponent* owner, TWinControl* parent, const char* name, int left, int top, int width, int height) {
    T* c = new T(owner);
    c->Name = name;
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}
