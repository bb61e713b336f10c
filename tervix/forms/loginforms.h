// The two windows around the login: the abstract login window and the background window.
#pragma once
#include <vector>

#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"

// One database the user may choose: its id text and its name.
struct LoginDbChoice {
    AnsiString id;
    AnsiString name;
};

class TLoginBaseForm : public TForm {
public:
    explicit TLoginBaseForm(TComponent* owner) : TForm(owner) { SetCaption("LoginBaseForm"); }
    virtual void setChoices(const std::vector<LoginDbChoice>* databases, const char* languages) = 0;
    virtual void setValues(const char* user, const char* password, const char* database, const char* language,
                           const bool* remember) = 0;
    virtual void getValues(AnsiString* user, AnsiString* password, AnsiString* database, AnsiString* language,
                           bool* remember) = 0;
    virtual void setLayout(bool showDatabase, bool showLanguage, bool third) = 0;
    virtual void setProductInfo(const char* title, const char* pictureFile) = 0;
};

// A maximised window with the skin's "LoginFrame.jpg" filling it, shown behind the splash and
// the login while the program starts. It frees itself when closed.
class TLoginFrameForm : public TForm {
public:
    explicit TLoginFrameForm(TComponent* owner);
    ~TLoginFrameForm() override;
    TImage* imgLoginFrame;
};

extern TLoginFrameForm* LoginFrameForm;

// The skin folder of the pictures (set by the core from its configuration; by default the
// program's data/skin).
AnsiString SkinDir();
void SetSkinDir(const AnsiString& folder);
