// The select run of the master-data choosers: a private window gets the request, runs in its own
// modal loop over the active window and, on OK, writes its current row into the request; a
// cancelled or failed run empties the request's code. The window is deleted on every path.
#pragma once
#include <cstring>

#include "platform/vcl/forms.h"

template <class Form, class Request>
bool RunChooser(Form* form, Request* request) {
    bool ok = false;
    try {
        form->applyRequest(request);
        TWinControl* caller = nullptr;
        if (TForm* main = Application->MainForm()) caller = main->ActiveMDIChild() ? main->ActiveMDIChild() : main;
        ok = form->showModalFor(mrOk, caller);
        if (ok) form->takeChoice(request);
    } catch (...) {
        ok = false;
    }
    delete form;
    if (!ok) std::memset(request->kod, 0, sizeof request->kod);
    return ok;
}

// A lookup refused before its window opens (no right) chose nothing: the request's code and name
// are emptied, so the caller keeps its own fields as they were.
template <class Request>
bool RefuseChooser(Request* request) {
    if (request && request->select) {
        std::memset(request->kod, 0, sizeof request->kod);
        std::memset(request->nev, 0, sizeof request->nev);
    }
    return true;
}
