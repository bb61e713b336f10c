/*
 * Opens and closes the supervision windows and supplies the navigator node that leads to the menu
 * page. The openers go through ShowSingleForm and a global pointer per window, building the form
 * with the front's owner and module; the password window alone is modal and manages its pointer
 * itself. Closing comes in two strengths, one for losing the data module and one for the end of
 * the module.
 */
#include "tervix/modules/felugyelet/felugyeletwindows.h"

#include "platform/sys/ansistring.h"
#include "platform/vcl/forms.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/framework/services/msgsink.h"
#include "tervix/framework/services/uimodel.h"
#include "tervix/modules/felugyelet/adatmentesform.h"
#include "tervix/modules/felugyelet/cegform.h"
#include "tervix/modules/felugyelet/convtvv6form.h"
#include "tervix/modules/felugyelet/felhasznaloform.h"
#include "tervix/modules/felugyelet/felugyeletmenuform.h"
#include "tervix/modules/felugyelet/felugyeletmodule.h"
#include "tervix/modules/felugyelet/jelszoform.h"
#include "tervix/modules/felugyelet/rendszerkarbantartform.h"

namespace {

// The request a window applies: the caller's, or modify.
DKYOperationParam* RequestOrModify(DKYOperationParam* request, DKYOperationParam& fresh) {
    // The default request lives in the caller's variable because its address may be returned; that
    // variable must last until the window has applied the request.
    if (request) return request;
    fresh.reset();
    fresh.mode = 8;
    return &fresh;
}

}  // namespace

// The request is applied to a window that was already open as well as to a new one, so a second
// call can change what the open window shows. The result is true even when no form could be had.
bool OpenCegForm(FelugyeletGuiFront& front, DKYOperationParam* request) {
    bool created = false;
    TCegForm* form = ShowSingleForm(CegForm, [&] { return new TCegForm(front.Owner(), front.Module()); }, created);
    if (!form) return true;
    DKYOperationParam fresh;
    form->ApplyRequest(RequestOrModify(request, fresh));
    return true;
}

bool OpenFelhasznaloForm(FelugyeletGuiFront& front, DKYOperationParam* request) {
    bool created = false;
    TFelhasznaloForm* form = ShowSingleForm(
        FelhasznaloForm, [&] { return new TFelhasznaloForm(front.Owner(), front.Module()); }, created);
    if (!form) return true;
    DKYOperationParam fresh;
    form->runRequest(RequestOrModify(request, fresh));
    return true;
}

int RunJelszoForm(FelugyeletGuiFront& front, bool initial) {
    // A second call while the window is up does not nest another modal loop; it returns mrNone,
    // which callers must not take for success.
    if (JelszoForm) {
        JelszoForm->BringToFront();
        return mrNone;
    }
    int result = mrCancel;
    try {
        JelszoForm = new TJelszoForm(front.Owner(), front.Module(), initial);
        result = JelszoForm->ShowModal();
    } catch (...) {
        // A failure while building or showing the window counts as cancelling. If the constructor
        // throws, JelszoForm is still null and the delete below does nothing.
        result = mrCancel;
    }
    delete JelszoForm;
    JelszoForm = nullptr;
    return result;
}
bool OpenRendszerKarbantartForm(FelugyeletGuiFront& front) {
    bool created = false;
    TRendszerKarbantartForm* form = ShowSingleForm(
        RendszerKarbantartForm, [&] { return new TRendszerKarbantartForm(front.Owner(), front.Module()); }, created);
    // The frames run once, when the window is made.
    if (form && created) form->runFrames();
    return true;
}

bool OpenAdatmentesForm(FelugyeletGuiFront& front) {
    bool created = false;
    ShowSingleForm(AdatmentesForm, [&] { return new TAdatmentesForm(front.Owner(), front.Module()); }, created);
    return true;
}

// The pointers are not reset here although this can run twice in one teardown, so each window has
// to clear its own global pointer when destroyed.
void CloseFelugyeletWindows() {
    delete FelhasznaloForm;
    delete CegForm;
    delete RendszerKarbantartForm;
    delete FelugyeletMenuForm;
}

void CloseAllFelugyeletWindows() {
    if (AdatmentesForm) {
        // Must come before the delete, since it is what keeps the closing window from notifying
        // the main window.
        AdatmentesForm->forgetModule();
        delete AdatmentesForm;
    }
    if (ConvTVv6Form) {
        ConvTVv6Form->forgetModule();
        delete ConvTVv6Form;
    }
    CloseFelugyeletWindows();
}

namespace {

// Opens the module's menu page.
class MenuPageOper : public GenericOperation {
public:
    explicit MenuPageOper(FelugyeletGuiModule* module) : module_(module) {}
    // The owner and the module flag are read when the command runs, not when the node is built, so
    // the page follows the current context.
    void Execute(PtrHandle&) override {
        ShowFelugyeletMenuForm(module_->Front()->Owner(), module_, module_->Context().moduleFlag);
    }

private:
    FelugyeletGuiModule* module_;
};

// The module's navigator node: its command opens the menu page; it has no children.
class FelugyeletVisitor : public NavigatorVisitor {
public:
    FelugyeletVisitor(FelugyeletGuiModule* module, const AnsiString& caption) : NavigatorVisitor(new MenuPageOper(module)) {
        this->caption = caption;
        expandable = false;
    }
};

}  // namespace

NavigatorVisitor* NewFelugyeletVisitor(FelugyeletGuiModule* module, const AnsiString& caption) {
    return new FelugyeletVisitor(module, caption);
}
