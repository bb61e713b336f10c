// Making a control of a designed form in code: owned by the form (so that FindComponent finds it
// by name), placed on its parent at its designed bounds.
#pragma once
#include "platform/vcl/controls.h"
#include "platform/vcl/stdctrls.h"

template <class T>
T* PlaceControl(TComponent* owner, TWinControl* parent, const char* name, int left, int top, int width, int height) {
    T* c = new T(owner);
    c->Name = name;
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}

// A control with its caption, placed as above: a label one text line high (16), a push button
// 25 high, a check box 20 high, unless the height is given.
template <class T>
T* PlaceCaptioned(TComponent* owner, TWinControl* parent, const char* name, const AnsiString& caption, int left,
                  int top, int width, int height) {
    T* c = PlaceControl<T>(owner, parent, name, left, top, width, height);
    c->SetCaption(caption);
    return c;
}
inline TLabel* PlaceLabel(TComponent* owner, TWinControl* parent, const AnsiString& caption, int left, int top,
                          int width, const char* name = "", int height = 16) {
    return PlaceCaptioned<TLabel>(owner, parent, name, caption, left, top, width, height);
}
inline TButton* PlaceButton(TComponent* owner, TWinControl* parent, const char* name, const AnsiString& caption,
                            int left, int top, int width, int height = 25) {
    return PlaceCaptioned<TButton>(owner, parent, name, caption, left, top, width, height);
}
inline TCheckBox* PlaceCheckBox(TComponent* owner, TWinControl* parent, const char* name, const AnsiString& caption,
                                int left, int top, int width, int height = 20) {
    return PlaceCaptioned<TCheckBox>(owner, parent, name, caption, left, top, width, height);
}
