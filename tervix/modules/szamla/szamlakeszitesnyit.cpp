// Opening the issuing form: the front's issuing functions, the form reused or made in its cell,
// and a private form run modally for a caller that asks for a document to be chosen or made.
#include "platform/vcl/forms.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/modules/szamla/szamladmod.h"
#include "tervix/modules/szamla/szamlakeszites.h"
#include "tervix/modules/szamla/szamlamodule.h"

TSzamlaKeszitesForm* EgyszeruSzamlaKeszitesForm = nullptr;
TSzamlaKeszitesForm* EgyebbizKeszitesForm = nullptr;

namespace {

TSzamlaKeszitesForm** CellOf(int kind) {
    switch (kind) {
        case TSzamlaKeszitesForm::kSzallitolevel: return &SzallitolevelKeszitesForm;
        case TSzamlaKeszitesForm::kEgyszerusitett: return &EgyszeruSzamlaKeszitesForm;
        case TSzamlaKeszitesForm::kEgyeb: return &EgyebbizKeszitesForm;
        default: return &SzamlaKeszitesForm;
    }
}

TSzamlaKeszitesForm* OpenOrReuse(SzamlaGuiFront* front, int kind) {
    // The form opens inside the main window, as the other module windows do, so the main
    // window's menu and record toolbar stay within reach while a document is issued.
    TSzamlaKeszitesForm** cell = CellOf(kind);
    bool created = false;
    return ShowSingleForm(*cell, [&] { return new TSzamlaKeszitesForm(Application->MainForm(), cell, front, kind); }, created);
}

bool RunModal(SzamlaGuiFront* front, int kind, SzamlaKeszitesFuncParams& params) {
    TSzamlaKeszitesForm* own = nullptr;
    TSzamlaKeszitesForm* form = nullptr;
    try {
        form = new TSzamlaKeszitesForm(Application->MainForm(), &own, front, kind);
        own = form;
        form->modal = true;
        form->load(params);
        TWinControl* disable = Application->MainForm();
        if (disable) {
            if (TForm* child = Application->MainForm()->ActiveMDIChild()) disable = child;
        }
        const bool ok = form->showModalFor(mrOk, disable);
        if (ok) {
            if (form->currentSerial > 0) {
                params.allomanyjelleg = form->currentPadKind;
                params.allomanykod = form->currentPadCode;
                params.tetelszam = form->currentSerial;
            } else {
                params.allomanyjelleg = params.allomanykod = params.tetelszam = 0;
            }
        }
        delete own;
        return ok;
    } catch (const std::exception&) {
        delete own;
        return false;
    }
}

}  // namespace

void OpenSzamlaKeszites(SzamlaGuiFront* front, int kind, int padKind, int invoiceKind, void* argument) {
    SzamlaGuiModule* module = front ? front->Module() : nullptr;
    if (!module) return;
    auto* given = static_cast<SzamlaKeszitesFuncParams*>(argument);
    if (given && given->select) {
        if (!RunModal(front, kind, *given)) given->tetelszam = 0;
        return;
    }
    TSzamlaDMod* d = front->GetDMod();
    if (!given && !module->CheckAccess(fmNew, 6, d ? d->companyId : 0)) return;
    // A new empty document (no caller's request, whose fill may ask its user) is read under
    // read locks taken once for the whole opening, a new form's lists included; a reused form
    // takes them after its user's answer below, so that no lock waits on a question.
    szamlaui::ListReadLocks locks;
    if (!given && !*CellOf(kind)) TSzamlaKeszitesForm::HoldOpeningLocks(locks, d);
    TSzamlaKeszitesForm* form = OpenOrReuse(front, kind);
    if (!form) return;
    // A reused form with unsaved changes keeps them unless its user lets them go.
    const int state = form->getState();
    if ((state == esChanged || state == esInProgress) && form->formCenter &&
        !form->formCenter->confirmClose(form->getTitle()))
        return;
    if (!given && !locks.holding()) TSzamlaKeszitesForm::HoldOpeningLocks(locks, d);
    SzamlaKeszitesFuncParams defaults;
    defaults.mode = fmNew;
    defaults.allomanyjelleg = padKind;
    defaults.allomanykod = 0;
    defaults.tetelszam = 0;
    defaults.nyomtatasmodkod = invoiceKind;
    form->request = given ? *given : defaults;
    form->load(form->request);
}
