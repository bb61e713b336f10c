// The modal window "Jelszó megadása": the logged-in user changes his own password by giving the
// current one, the new one and its repetition. No password is logged or shown.
#pragma once
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"

class FelugyeletGuiModule;
class TFelugyeletDMod;

class TJelszoForm : public TForm {
public:
    // `initial`: the first login with the installation's initial password; the window says that
    // the password must be changed.
    TJelszoForm(TComponent* owner, FelugyeletGuiModule* module, bool initial);
    ~TJelszoForm() override;

    // The checks and the change; the window closes with OK once the new password is stored.
    void btnOkClick(TObject* sender);
    void FormKeyDown(TObject* sender, WORD& key, TShiftState shift);

    TGroupBox* grpJelszo;
    TLabel* labInitial;
    TEdit* edRegijelszo;
    TEdit* edUjjelszo;
    TEdit* edUjjelszo2;
    TButton* btnOk;
    TButton* btnCancel;

private:
    void showError(const AnsiString& text);
    FelugyeletGuiModule* module_;
    TFelugyeletDMod* dmod_;
};

extern TJelszoForm* JelszoForm;
