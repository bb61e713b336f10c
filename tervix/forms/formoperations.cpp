/*
 * Opens a form through a factory, or shows the existing one again when reuse is on and the global
 * getter returns one.
 */
#include "tervix/forms/formoperations.h"

bool CreateFormFunc::execute(PtrHandle*) {
    if (!factory) return false;
    if (reuse && getGlobal) {
        if (TBaseForm* existing = getGlobal()) {
            lastForm = existing;
            existing->showForm();
            return true;
        }
    }
    TBaseForm* form = factory->create(owner);
    lastForm = form;
    if (mdiChild && form->FormStyle() != fsMDIChild) form->SetFormStyle(fsMDIChild);
    if (maximize) form->SetWindowState(wsMaximized);
    // Published before showForm, so code run by showing already finds it.
    if (setGlobal) setGlobal(form);
    form->showForm();
    return true;
}
