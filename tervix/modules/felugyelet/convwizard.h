// What the two conversion wizards (the upgrade wizard and the light-edition wizard) share: their
// documents, the session they work on, the notices to the main window when they close, and the
// opener that shows one wizard at a time.
#pragma once
#include "platform/vcl/forms.h"
#include "tervix/modules/felugyelet/felugyeletmodule.h"

class DKYSession;
class TButton;
class TComponent;
class TPageControl;
class TRichEdit;
class TTabSheet;
class TWinControl;

// A wizard button, 100 by 28.
TButton* WizardButton(TComponent* owner, TWinControl* parent, const char* name, const AnsiString& text, int left,
                      int top);
// A page of the wizard's page control.
TTabSheet* WizardPage(TComponent* owner, TPageControl* pages, const char* name, const AnsiString& caption);

// Loads the document `name` of `docFolder` into `target`; a document that cannot be read leaves
// the line "Hiányzik a doc\<name> fájl" in `missingTo`, which then shows plain text.
void LoadWizardDocument(TRichEdit* target, TRichEdit* missingTo, const AnsiString& docFolder, const char* name);

// The session of the module's data module, asked for each time: the module makes the data module
// again after the other modules were detached from their databases while a wizard stays open.
DKYSession* WizardSession(FelugyeletGuiModule* module);

// A wizard closes: the other modules take their databases again, the navigator comes back.
// Nothing is sent without a module (it went away) or a main window.
void NotifyWizardClosed(FelugyeletGuiModule* module);

// Shows the open wizard `current`, or makes one maximised and shown with the navigator hidden; a
// wizard that throws while it is made is deleted.
template <typename Form>
bool OpenConvWizard(FelugyeletGuiFront& front, Form*& current) {
    if (current) {
        current->Show();
        current->BringToFront();
        return true;
    }
    FelugyeletGuiModule* module = front.Module();
    if (module) module->ShowNavigator(false);
    Form* form = nullptr;
    try {
        form = new Form(front.Owner(), module);
        form->SetWindowState(wsMaximized);
        form->Show();
        Application->ProcessMessages();
    } catch (...) {
        delete form;
        current = nullptr;
    }
    return true;
}
