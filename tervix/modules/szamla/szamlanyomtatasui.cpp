/*
 * Builds single controls for the printing screens and dialogs, and prepares the serial pickers'
 * search. Each control builder makes the parent both owner and visual container, so the parent
 * frees the control and callers must not. For a pick, SerialPickRequest fills the record and the
 * function from FrontSearch sends it to the front, which answers in the same record.
 */
#include "tervix/modules/szamla/szamlanyomtatasui.h"

#include "vclkit/Labellink.h"

namespace szamlaprint {

TLabelLink* Link(TWinControl* parent, const AnsiString& caption, int left, int top, int width) {
    auto* l = new TLabelLink(parent);
    l->SetParent(parent);
    l->SetCaption(caption);
    l->SetBounds(left, top + 3, width, 17);
    // The control is made in code and not streamed from a form, so nothing else calls Loaded for
    // it.
    l->Loaded();
    return l;
}

TDBCheckBox* Check(TWinControl* parent, const AnsiString& caption, int left, int top, int width) {
    auto* c = new TDBCheckBox(parent);
    c->SetParent(parent);
    c->SetCaption(caption);
    c->SetBounds(left, top, width, 21);
    return c;
}

TButton* Button(TWinControl* parent, const AnsiString& caption, int left, int top, int width) {
    auto* b = new TButton(parent);
    b->SetParent(parent);
    b->SetCaption(caption);
    b->SetBounds(left, top, width, 25);
    return b;
}

SzamlaKeresesFuncParams SerialPickRequest(int kind, int pad, int serial) {
    // The constructor has already reset the record, so whatever is not set below keeps its
    // default.
    SzamlaKeresesFuncParams r;
    r.select = 1;
    r.mode = 64;
    r.kulcsmezo = 16046;
    r.allomanyjelleg = kind;
    r.allomanykod = pad;
    r.tetelszam = serial;
    return r;
}

std::function<void(SzamlaKeresesFuncParams&)> FrontSearch(SzamlaGuiFront* front) {
    // Captures the bare pointer, so the front must outlive the returned function. With a null
    // front the call leaves the request untouched.
    return [front](SzamlaKeresesFuncParams& r) {
        if (front) front->CallFunc(sfSzamlaKereses, &r);
    };
}

void UseSharedPageImages(TListDialogForm* form) {
    if (!SzamlaGuiForm || !form) return;
    form->imageList = SzamlaGuiForm->imgShared24;
    form->pageWidthImage = 11;
    form->pageHeightImage = 12;
    form->pageOptImage = 13;
}

TShape* Line(TWinControl* parent, int left, int top, int width) {
    auto* s = new TShape(parent);
    s->SetParent(parent);
    s->SetBounds(left, top, width, 1);
    s->SetPenColor(clGray);
    s->SetBrushColor(clGray);
    return s;
}

}  // namespace szamlaprint
