/*
 * Builds the controls of the conversion wizards, loads their documents and links them to the
 * module's session and the main window. The helpers keep no state of their own: the owner, page
 * control or module is passed in each time, and a null module gives a null session and no message.
 */
#include "tervix/modules/felugyelet/convwizard.h"

#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/richedit.h"
#include "platform/vcl/stdctrls.h"
#include "tervix/forms/placecontrol.h"
#include "tervix/framework/services/corewindows.h"
#include "tervix/modules/felugyelet/felugyeletdmod.h"

TButton* WizardButton(TComponent* owner, TWinControl* parent, const char* name, const AnsiString& text, int left,
                      int top) {
    return PlaceButton(owner, parent, name, text, left, top, 100, 28);
}

TTabSheet* WizardPage(TComponent* owner, TPageControl* pages, const char* name, const AnsiString& caption) {
    auto* s = new TTabSheet(owner);
    s->Name = name;
    s->SetPageControl(pages);
    s->SetCaption(caption);
    return s;
}

void LoadWizardDocument(TRichEdit* target, TRichEdit* missingTo, const AnsiString& docFolder, const char* name) {
    try {
        target->LoadFromFile(sys::JoinPath(docFolder, name));
    } catch (const Exception&) {
        // Plain text mode is set first, so that the line is taken as text and not read as RTF.
        missingTo->SetPlainText(true);
        missingTo->Lines().Add(AnsiString("Hiányzik a doc\\"_cp) + name + " fájl"_cp);
    }
}

DKYSession* WizardSession(FelugyeletGuiModule* module) {
    // A null result means there is no module or no data module now, so a caller has to test it.
    TFelugyeletDMod* dmod = module ? module->Front()->GetDMod() : nullptr;
    return dmod ? dmod->GetSession() : nullptr;
}

void NotifyWizardClosed(FelugyeletGuiModule* module) {
    if (CoreMainWindow* main = module ? module->Context().mainWindow : nullptr) {
        main->SendMessage(kMsgMainNotify, 5, 0);
        main->SendMessage(kMsgMainNotify, 3, 0);
        main->SendMessage(kMsgMainStart, 1, 1);
    }
}
