/*
 * Lets the logged-in user replace their password in a modal window with three masked fields. The
 * constructor lays out the controls by hand, shifting them down when the notice for the first
 * login is shown. The OK handler checks the input, verifies the current password through the data
 * module's service, stores the new one, and only then closes with mrOk. The caller relies on that
 * result to tell a stored password from a cancelled dialog.
 */
#include "tervix/modules/felugyelet/jelszoform.h"

#include "platform/sys/literal.h"
#include "tervix/forms/placecontrol.h"
#include "tervix/framework/core/dkmsysbase.h"
#include "tervix/framework/services/msgsink.h"
#include "tervix/modules/felugyelet/felugyeletdmod.h"
#include "tervix/modules/felugyelet/felugyeletmodule.h"
#include "tervix/services/DBWBiltosys.h"

TJelszoForm* JelszoForm = nullptr;

TJelszoForm::TJelszoForm(TComponent* owner, FelugyeletGuiModule* module, bool initial)
    : TForm(owner), module_(module), dmod_(module ? module->Front()->GetDMod() : nullptr) {
    SetCaption("Jelszó megadása"_a);
    Position = poMainFormCenter;
    KeyPreview = true;
    Font().SetName("Tahoma");
    Font().SetSize(8);
    // Room for the notice, which spans 8 to 40: with it the group starts at 44 and the window is
    // 44 + 168 = 212 high, without it 8 + 168 = 176. The buttons sit at top + 128, 12 below the
    // group's end at top + 116.
    const int top = initial ? 44 : 8;
    SetClientWidth(330);
    SetClientHeight(top + 168);
    labInitial = PlaceControl<TLabel>(this, this, "labInitial", 8, 8, 314, 32);
    labInitial->SetWordWrap(true);
    labInitial->SetCaption("Az első belépéskor a kezdeti jelszót meg kell változtatni. Adjon meg egy új jelszót!"_a);
    labInitial->SetVisible(initial);
    grpJelszo = PlaceControl<TGroupBox>(this, this, "grpJelszo", 8, top, 314, 116);
    grpJelszo->SetCaption("");
    PlaceLabel(this, grpJelszo, "Aktuális jelszó"_a, 12, 20, 150);
    PlaceLabel(this, grpJelszo, "Új jelszó"_a, 12, 50, 150);
    PlaceLabel(this, grpJelszo, "Új jelszó ismétlés"_a, 12, 80, 150);
    edRegijelszo = PlaceControl<TEdit>(this, grpJelszo, "edRegijelszo", 170, 16, 130, 22);
    edUjjelszo = PlaceControl<TEdit>(this, grpJelszo, "edUjjelszo", 170, 46, 130, 22);
    edUjjelszo2 = PlaceControl<TEdit>(this, grpJelszo, "edUjjelszo2", 170, 76, 130, 22);
    for (TEdit* e : {edRegijelszo, edUjjelszo, edUjjelszo2}) {
        e->SetPasswordChar('*');
        e->SetMaxLength(8);
    }
    btnOk = PlaceControl<TButton>(this, this, "btnOk", 98, top + 128, 110, 28);
    btnOk->SetCaption("Rendben");
    btnOk->Default = true;
    btnOk->OnClick = [this](TObject* s) { btnOkClick(s); };
    btnCancel = PlaceControl<TButton>(this, this, "btnCancel", 212, top + 128, 110, 28);
    btnCancel->SetCaption("Elvet");
    btnCancel->Cancel = true;
    btnCancel->ModalResult = mrCancel;
    OnKeyDown = [this](TObject* s, WORD& key, TShiftState shift) { FormKeyDown(s, key, shift); };
}

TJelszoForm::~TJelszoForm() {
    // The comparison keeps a form that is not the registered one from clearing the pointer to
    // another.
    if (JelszoForm == this) JelszoForm = nullptr;
}

void TJelszoForm::FormKeyDown(TObject*, WORD& key, TShiftState) {
    if (key == VK_ESCAPE) SetModalResult(mrCancel);
}

void TJelszoForm::showError(const AnsiString& text) {
    if (MessageboxMachine* boxes = module_ ? module_->MessageBoxes() : nullptr) boxes->errorBox(text.c_str(), "", "");
}

// Each failed check returns without setting a modal result, so the window stays open for another
// try. The checks that need no service come first.
void TJelszoForm::btnOkClick(TObject*) {
    const AnsiString login = module_ ? module_->UserSession().user : AnsiString();
    const AnsiString current = edRegijelszo->Text(), fresh = edUjjelszo->Text(), repeated = edUjjelszo2->Text();
    if (current.IsEmpty() || fresh.IsEmpty() || repeated.IsEmpty()) {
        showError(module_ ? module_->GetMessage("msg_mandatory_fields") : AnsiString("msg_mandatory_fields"));
        return;
    }
    if (fresh != repeated) {
        showError("Az új jelszó nem egyzik meg az ismétléssel!"_a);
        return;
    }
    DBWBiltosys* svc = dmod_ ? dmod_->GetBiltosys() : nullptr;
    if (!svc || !svc->CheckPassword(login.c_str(), current.c_str())) {
        showError("Hibásan megadott aktuális jelszó!"_a);
        return;
    }
    // module_ needs no test from here on: a service exists only with a data module, and the
    // constructor takes that from a non-null module.
    DKMSysBase* rights = module_->RightsService();
    const PasswordChangeAuth auth{login.c_str(), current.c_str(), rights ? rights->getDefaultRight() : 0};
    // Any non-zero result counts as not stored, so neither the success message nor mrOk follows.
    if (svc->writeDBWPwd(login.c_str(), fresh.c_str(), auth) != 0) return;
    if (MessageboxMachine* boxes = module_->MessageBoxes()) boxes->successBox("Jelszó átírása sikeresen megtörtént!"_a.c_str(), "", "");
    SetModalResult(mrOk);
}
