// Builders the printing screens, the list dialogs and the logo set-up share beside the module's
// form kit: a link label, a data-aware check box, a separator line, the opener of a list dialog
// with its invoice list connector.
#pragma once
#include <functional>

#include "platform/vcl/dbctrls.h"
#include "platform/vcl/stdctrls.h"
#include "platform/sys/inifiles.h"
#include "platform/vcl/forms.h"
#include "tervix/forms/listdialog.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/modules/szamla/szamlafront.h"
#include "tervix/modules/szamla/szamlamodule.h"
#include "tervix/modules/szamla/szamlaformkit.h"
#include "tervix/modules/szamla/szamlanyomtatas.h"
#include "tervix/modules/szamla/szamlaparams.h"

class TLabelLink;

namespace szamlaprint {
using szamlaui::Group;
using szamlaui::Place;
inline TLabel* Heading(TWinControl* parent, const AnsiString& caption, int left, int top, int width = 130) {
    return szamlaui::Label(parent, caption, left, top, width);
}
TLabelLink* Link(TWinControl* parent, const AnsiString& caption, int left, int top, int width = 110);
TDBCheckBox* Check(TWinControl* parent, const AnsiString& caption, int left, int top, int width);
TShape* Line(TWinControl* parent, int left, int top, int width);
TButton* Button(TWinControl* parent, const AnsiString& caption, int left, int top, int width);

// The invoice search's select request a serial picker sends: the pad of the kind, the serial the
// field holds (the search answers in tetelszam, 0 or less for none chosen).
SzamlaKeresesFuncParams SerialPickRequest(int kind, int pad, int serial);
// The pickers' search: the invoice front's search function in select mode.
std::function<void(SzamlaKeresesFuncParams&)> FrontSearch(SzamlaGuiFront* front);
// The module's shared images for the page width, page height and page option buttons.
void UseSharedPageImages(TListDialogForm* form);

// Shows the list window of the global cell or makes it (maximised, owner the main window); a new
// one gets an invoice list connector over its preview panel. Null when it could not be made.
template <class Form, class Make>
Form* OpenListWindow(Form*& cell, SzamlaGuiFront* front, Make make, bool& created) {
    Form* form = ShowSingleForm(cell, make, created);
    if (!form) return nullptr;
    if (created) {
        form->setListConnector(CreateSzamlaListConnector(front ? front->Module() : nullptr, form->panPreviewParent));
        Application->ProcessMessages();
    }
    return cell;
}
}  // namespace szamlaprint
