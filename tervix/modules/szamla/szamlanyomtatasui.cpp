#include "tervix/modules/szamla/szamlanyomtatasui.h"

#include "vclkit/Labellink.h"

namespace szamlaprint {

TLabelLink* Link(TWinControl* parent, const AnsiString& caption, int left, int top, int width) {
    auto* l = new TLabelLink(parent);
    l->SetParent(parent);
    l->SetCaption(caption);
    l->SetBounds(left, top + 3, width, 17);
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

TShape* Line(TWinControl* parent, int left, int top, int width) {
    auto* s = new TShape(parent);
    s->SetParent(parent);
    s->SetBounds(left, top, width, 1);
    s->SetPenColor(clGray);
    s->SetBrushColor(clGray);
    return s;
}

}  // namespace szamlaprint
