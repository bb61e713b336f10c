// The select run of the partner forms: a private instance gets the request, runs modally over
// the active window, and hands the result back through `result` on OK; a cancelled run clears
// the request's code. The instance is deleted on every path.
#pragma once
#include <cstring>

#include "platform/vcl/forms.h"

template <class Form, class Request, class Result>
bool RunPartnerSelect(Form* form, Request* request, Result (Form::*result)(Request*)) {
    bool ok = false;
    try {
        form->applyRequest(request);
        TWinControl* caller = nullptr;
        if (TForm* main = Application->MainForm()) caller = main->ActiveMDIChild() ? main->ActiveMDIChild() : main;
        ok = form->showModalFor(mrOk, caller);
        if (ok) ok = (form->*result)(request);
        else std::memset(request->kod, 0, sizeof request->kod);
    } catch (...) {
        delete form;
        throw;
    }
    delete form;
    return ok;
}
