// TLoginForm: the login dialog (user, password, database, language) and TSplashForm: the
// borderless picture window of the start-up.
#pragma once
#include <vector>

#include "platform/vcl/extctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"
#include "tervix/forms/loginforms.h"

class TLoginForm : public TLoginBaseForm {
public:
    // The buttons take images 0, 1 and 2 of `buttonImages`; the language entries take their
    // flags from `languageImages` (both may be null).
    TLoginForm(TComponent* owner, TImageList* buttonImages, TImageList* languageImages);
    ~TLoginForm() override;

    void SetDatabases(const std::vector<LoginDbChoice>* databases, const char* languages);
    void SetFields(const char* user, const char* password, const char* database, const char* language,
                   const bool* remember);
    void GetFields(AnsiString* user, AnsiString* password, AnsiString* database, AnsiString* language,
                   bool* remember);
    void SetStyle(bool showDatabase, bool showLanguage, bool third);
    void SetProduct(const char* title, const char* pictureFile);

    void setChoices(const std::vector<LoginDbChoice>* d, const char* l) override { SetDatabases(d, l); }
    void setValues(const char* u, const char* p, const char* d, const char* l, const bool* r) override {
        SetFields(u, p, d, l, r);
    }
    void getValues(AnsiString* u, AnsiString* p, AnsiString* d, AnsiString* l, bool* r) override {
        GetFields(u, p, d, l, r);
    }
    void setLayout(bool a, bool b, bool c) override { SetStyle(a, b, c); }
    void setProductInfo(const char* t, const char* p) override { SetProduct(t, p); }

    TPanel* Panel1;
    TLabel* labProduct;
    TShape* Shape1;
    TShape* Shape2;
    TPanel* panProductImage;
    TImage* imgProduct;
    TPanel* panMain;
    TGroupBox* grpUsr;
    TLabel* lbUsr;
    TEdit* edUsr;
    TLabel* lbPwd;
    TEdit* edPwd;
    TGroupBox* grpDb;
    TPanel* panDb;
    TLabel* labDb;
    TComboBox* cbDb;
    TPanel* panLang;
    TLabel* labLanguage;
    TComboBoxEx* cbLanguage;
    TPanel* panSave;
    TCheckBox* chkSave;
    TPanel* panButtons;
    TBitBtn* btnOk;
    TBitBtn* btnCancel;
    TBitBtn* btnInfo;

    // The known language codes; a code's position is its flag's image index.
    TStringList knownLanguages;
    int styleBits = 3;

private:
    void FitHeight();
    std::vector<AnsiString> dbIds_;
    std::vector<AnsiString> langCodes_;
    TImageList* languageImages_;
};

class TSplashForm : public TForm {
public:
    // Loads the skin folder's picture `pictureName` (none: no picture).
    TSplashForm(TComponent* owner, const char* pictureName);
    ~TSplashForm() override;
    TImage* Image1;
    TLabel* labConnect;
};

extern TSplashForm* SplashForm;
