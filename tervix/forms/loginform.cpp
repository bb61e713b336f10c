/*
 * Builds the login window in code, moves its values between the caller and the controls, and
 * supplies the borderless start-up picture window. The database and language lists have to be
 * filled before the fields are set, because setting the fields selects entries by the ids and
 * codes stored while filling. Reading the fields maps the selected rows back through the same two
 * vectors, so a list row and its vector element must share one index. Layout changes only hide
 * parts, and each ends by fitting the window height to what is still visible.
 */
#include "tervix/forms/loginform.h"

#include <cstring>

#include "platform/sys/codepage.h"
#include "platform/sys/literal.h"
#include "platform/vcl/shell.h"
#include "tervix/forms/central/helpdocument.h"
#include "tervix/forms/pathutils.h"
#include "tervix/framework/services/utilities.h"
#include "vclkit/Imageutils.h"

TSplashForm* SplashForm = nullptr;

namespace {
// A TColor holds blue in the high byte, then green, then red: $CFE1E6 is red E6, green E1, blue
// CF. A web colour needs its outer bytes swapped before it is entered here.
constexpr TColor kHeadColor = 13623782;  // $CFE1E6
constexpr TColor kBackColor = 7564116;
constexpr TColor kBandColor = 6709579;
constexpr TColor kDbCaptionColor = 5718035;

// The zero width and height rely on the label sizing itself to its caption. The owner frees the
// label, the parent only displays it.
TLabel* AddLabel(TComponent* owner, TWinControl* parent, const AnsiString& caption, int x, int y) {
    auto* l = new TLabel(owner);
    l->SetParent(parent);
    l->SetBounds(x, y, 0, 0);
    l->SetCaption(caption);
    return l;
}
// The bounds are set before the alignment because panels with the same alignment are stacked by
// their top. The width of 100 does not last: the alignments used here stretch the panel across its
// parent.
TPanel* AddPanel(TComponent* owner, TWinControl* parent, TAlign align, int top, int height) {
    auto* p = new TPanel(owner);
    p->SetParent(parent);
    p->SetBevelOuter(bvNone);
    p->SetBounds(0, top, 100, height);
    p->SetAlign(align);
    return p;
}
}  // namespace

TLoginForm::TLoginForm(TComponent* owner, TImageList* buttonImages, TImageList* languageImages)
    : TLoginBaseForm(owner), languageImages_(languageImages) {
    SetCaption("Bejelentkezés"_a);
    SetBorderStyle(bsSingle);
    SetBorderIcons(0);
    SetColor(kBackColor);
    Font().SetName("Tahoma");
    Font().SetHeight(-12);
    // The form sees key presses before the focused control does; without this the Escape handler
    // below would not run while an edit field has the focus.
    KeyPreview = true;
    Position = poScreenCenter;
    Scaled = false;
    SetClientWidth(326);
    SetClientHeight(300);

    Panel1 = AddPanel(this, this, alTop, 0, 76);
    Panel1->SetColor(kHeadColor);
    panProductImage = new TPanel(this);
    panProductImage->SetParent(Panel1);
    panProductImage->SetBevelOuter(bvLowered);
    panProductImage->SetColor(clWhite);
    panProductImage->SetBounds(10, 11, 54, 54);
    imgProduct = new TImage(this);
    imgProduct->SetParent(panProductImage);
    // Leaves 2 pixels on every side of the 54 pixel panel, so the picture does not cover the
    // lowered bevel.
    imgProduct->SetBounds(2, 2, 50, 50);
    imgProduct->Center = true;
    imgProduct->Stretch = true;
    imgProduct->Proportional = true;
    imgProduct->Transparent = true;
    Shape1 = new TShape(this);
    Shape1->SetParent(Panel1);
    Shape1->SetBounds(74, 14, 242, 2);
    Shape1->SetPenWidth(0);
    Shape1->SetBrushColor(kBandColor);
    labProduct = new TLabel(this);
    labProduct->SetParent(Panel1);
    labProduct->SetAutoSize(false);
    labProduct->SetBounds(74, 19, 242, 38);
    labProduct->SetAlignment(taCenter);
    labProduct->SetLayout(tlCenter);
    labProduct->SetColor(kBandColor);
    labProduct->Font().SetName("Arial");
    labProduct->Font().SetHeight(-27);
    labProduct->Font().SetStyle(fsBold);
    labProduct->Font().SetColor(clCream);
    Shape2 = new TShape(this);
    Shape2->SetParent(Panel1);
    Shape2->SetBounds(74, 60, 242, 2);
    Shape2->SetPenWidth(0);
    Shape2->SetBrushColor(kBandColor);

    panMain = AddPanel(this, this, alClient, 80, 200);
    panMain->SetColor(kBackColor);
    // The border takes 8 pixels on both sides of the 326 pixel client width, which leaves the 310
    // pixels given to the group boxes.
    panMain->SetBorderWidth(8);

    grpUsr = new TGroupBox(this);
    grpUsr->SetParent(panMain);
    grpUsr->SetCaption(" Felhasználó "_a);
    grpUsr->SetColor(kHeadColor);
    grpUsr->SetBounds(0, 0, 310, 88);
    grpUsr->SetAlign(alTop);
    lbUsr = AddLabel(this, grpUsr, "Név"_a, 14, 28);
    edUsr = new TEdit(this);
    edUsr->SetParent(grpUsr);
    edUsr->SetBounds(96, 23, 196, 24);
    edUsr->SetColor(clCream);
    edUsr->Font().SetName("Tahoma");
    edUsr->Font().SetHeight(-13);
    edUsr->Font().SetStyle(fsBold);
    lbPwd = AddLabel(this, grpUsr, "Jelszó"_a, 14, 58);
    edPwd = new TEdit(this);
    edPwd->SetParent(grpUsr);
    edPwd->SetBounds(96, 53, 196, 24);
    edPwd->SetColor(clCream);
    edPwd->SetPasswordChar('*');

    grpDb = new TGroupBox(this);
    grpDb->SetParent(panMain);
    grpDb->SetCaption(" Munkaterület "_a);
    grpDb->SetColor(kHeadColor);
    grpDb->SetBounds(0, 96, 310, 90);
    grpDb->SetAlign(alTop);
    panDb = AddPanel(this, grpDb, alTop, 0, 34);
    labDb = AddLabel(this, panDb, "Adatbázis"_a, 12, 9);
    cbDb = new TComboBox(this);
    cbDb->SetParent(panDb);
    cbDb->SetStyle(csDropDownList);
    cbDb->SetBounds(94, 4, 196, 24);
    cbDb->SetColor(clCream);
    panLang = AddPanel(this, grpDb, alTop, 40, 34);
    labLanguage = AddLabel(this, panLang, "Felhasználói nyelv "_a, 12, 9);
    cbLanguage = new TComboBoxEx(this);
    cbLanguage->SetParent(panLang);
    cbLanguage->SetBounds(140, 4, 150, 24);
    cbLanguage->SetColor(clCream);
    cbLanguage->SetImages(languageImages);

    panSave = AddPanel(this, panMain, alTop, 200, 26);
    chkSave = new TCheckBox(this);
    chkSave->SetParent(panSave);
    chkSave->SetCaption("Bejelentkezés megjegyzése"_a);
    chkSave->SetBounds(4, 4, 250, 18);
    // Only the check box is hidden, not panSave around it, so FitHeight still counts the panel's
    // 26 pixels. The box keeps carrying the `remember` value between SetFields and GetFields.
    chkSave->SetVisible(false);
    chkSave->SetEnabled(false);

    panButtons = AddPanel(this, panMain, alBottom, 300, 40);
    // Each row holds the address of a member pointer, which the loop fills with the button it
    // creates. The step of 103 is a 96 pixel button and a gap of 7, giving left edges 4, 107 and
    // 210; the last button ends at 306 of 310.
    const struct { TBitBtn** b; const char* caption; int image; } buttons[] = {
        {&btnOk, "Ok", 0}, {&btnCancel, "Mégsem"_cp, 1}, {&btnInfo, "Segít"_cp, 2}};
    int x = 4;
    for (const auto& d : buttons) {
        auto* b = new TBitBtn(this);
        b->SetParent(panButtons);
        b->SetCaption(d.caption);
        b->SetBounds(x, 8, 96, 30);
        GetImageListBmp(b, buttonImages, d.image);
        *d.b = b;
        x += 103;
    }
    btnOk->Default = true;
    btnOk->OnClick = [this](TObject*) { SetModalResult(mrOk); };
    btnCancel->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
    btnInfo->OnClick = [this](TObject*) { ShowHelp(this, HelpFolder(), nullptr); };
    OnKeyDown = [this](TObject*, WORD& key, TShiftState) {
        if (key == VK_ESCAPE) {
            // Clearing the key keeps the focused control from handling the same Escape again.
            key = 0;
            SetModalResult(mrCancel);
        }
    };

    knownLanguages.SetCommaText("hun,eng,ger,hrv,ita");
    edUsr->SetMaxLength(12);
    edPwd->SetMaxLength(12);
    // Replaces the provisional height of 300 set at the top, now that the panels exist.
    FitHeight();
    SetActiveControl(edUsr);
}

// DoDestroy is called in this destructor because the members of this class still exist here; in a
// base class destructor they would already be gone.
TLoginForm::~TLoginForm() { DoDestroy(); }

// Adds up the head, the borders, the button row and those blocks that are visible. With everything
// shown this is 76 + 16 + 40 + 88 + 90 + 26 = 336 pixels.
void TLoginForm::FitHeight() {
    int h = 2 * panMain->BorderWidth() + panButtons->Height();
    for (TControl* c : {static_cast<TControl*>(grpUsr), static_cast<TControl*>(grpDb), static_cast<TControl*>(panSave)})
        if (c->Visible()) h += c->Height();
    SetClientHeight(Panel1->Height() + h);
}

// A null `databases` empties the database list, while a null `languages` leaves the language list
// as it was.
void TLoginForm::SetDatabases(const std::vector<LoginDbChoice>* databases, const char* languages) {
    cbDb->Items().Clear();
    dbIds_.clear();
    if (databases) {
        int pos = 1;
        for (const LoginDbChoice& d : *databases) {
            // The number is only part of the shown text, counted from 1: a second database named
            // Main reads "2 - Main". Its id goes into dbIds_ at the same index as the row.
            cbDb->Items().Add(AnsiString(pos++) + " - " + d.name);
            dbIds_.push_back(d.id);
        }
    }
    cbDb->SetItemIndex(cbDb->Items().Count() > 0 ? 0 : -1);
    if (!languages) return;
    cbLanguage->ClearItems();
    langCodes_.clear();
    const std::string list = languages;
    size_t start = 0;
    // Cuts the list at its commas. The part after the last comma is taken too, and empty parts are
    // dropped, so "hun,,eng," gives two entries.
    while (start <= list.size()) {
        const size_t comma = list.find(',', start);
        std::string code = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (code.size() > 26) code.resize(26);
        if (!code.empty()) {
            char name[64];
            const char* n = LanguageNameByCode(code.c_str(), name, sizeof name);
            langCodes_.push_back(code);
            // A code without a known name is shown as the code itself. The flag comes from the
            // code's place in knownLanguages: "eng" gives 1, a code not listed there gives -1.
            cbLanguage->AddItem(n ? AnsiString(n) : AnsiString(code), knownLanguages.IndexOf(code), nullptr);
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    cbLanguage->SetItemIndex(cbLanguage->ItemCount() > 0 ? 0 : -1);
}

// A null user or password empties its field, but a null database, language or remember leaves its
// control unchanged.
void TLoginForm::SetFields(const char* user, const char* password, const char* database, const char* language,
                           const bool* remember) {
    edUsr->SetText(user ? user : "");
    edPwd->SetText(password ? password : "");
    if (database) {
        int found = -1;
        // The database is looked for by id first, then by the shown text such as "1 - Main". If
        // both fail, a single available database is taken; with several of them the selection is
        // cleared.
        for (size_t i = 0; i < dbIds_.size() && found < 0; ++i)
            if (dbIds_[i] == database) found = static_cast<int>(i);
        for (int i = 0; i < cbDb->Items().Count() && found < 0; ++i)
            if (cbDb->Items()[i] == database) found = i;
        if (found < 0 && cbDb->Items().Count() == 1) found = 0;
        cbDb->SetItemIndex(found);
        // Once SetStyle has hidden the combo box, the label shows the chosen database. SetStyle
        // therefore has to run before this method, or the label keeps its old caption.
        if (!(styleBits & 1)) labDb->SetCaption(found >= 0 ? cbDb->Items()[found] : AnsiString(database));
    }
    if (language) {
        const int images = languageImages_ ? languageImages_->Count() : 0;
        int found = -1;
        for (size_t i = 0; i < langCodes_.size(); ++i)
            if (langCodes_[i] == language && static_cast<int>(i) < images) found = static_cast<int>(i);
        if (found < 0 && images > 0 && !langCodes_.empty()) found = 0;
        if (found >= 0) cbLanguage->SetItemIndex(found);
    }
    if (remember) chkSave->SetChecked(*remember);
    // With a user name already filled in, only the password is left to type, so the focus goes
    // there.
    SetActiveControl(edUsr->Text().IsEmpty() ? edUsr : edPwd);
}

// Null pointers mark values the caller does not want. Database and language come back as id and
// code, not as the texts shown in the lists.
void TLoginForm::GetFields(AnsiString* user, AnsiString* password, AnsiString* database, AnsiString* language,
                           bool* remember) {
    if (user) *user = edUsr->Text();
    if (password) *password = edPwd->Text();
    if (database) {
        const int i = cbDb->ItemIndex();
        // Asks the control that currently shows the database: the combo box while bit 1 is set,
        // otherwise the label.
        const bool empty = (styleBits & 1) ? cbDb->Text().IsEmpty() : labDb->Caption().IsEmpty();
        *database = empty || i < 0 || i >= static_cast<int>(dbIds_.size()) ? AnsiString() : dbIds_[static_cast<size_t>(i)];
    }
    if (language) {
        const int i = cbLanguage->ItemIndex();
        *language = i >= 0 && i < static_cast<int>(langCodes_.size()) ? langCodes_[static_cast<size_t>(i)] : AnsiString();
    }
    if (remember) *remember = chkSave->Checked();
}

// In styleBits, 1 stands for the database combo box and 2 for the language row. A bit is cleared
// when its part is hidden, so a repeated call does nothing more, and passing true does not bring a
// hidden part back.
void TLoginForm::SetStyle(bool showDatabase, bool showLanguage, bool) {
    if (!showDatabase && (styleBits & 1)) {
        cbDb->SetVisible(false);
        cbDb->SetEnabled(false);
        labDb->SetAutoSize(false);
        labDb->SetAlign(alClient);
        labDb->SetAlignment(taCenter);
        labDb->SetLayout(tlCenter);
        labDb->Font().SetStyle(fsBold);
        labDb->Font().SetSize(12);
        labDb->Font().SetColor(kDbCaptionColor);
        grpDb->SetCaption("");
        styleBits ^= 1;
    }
    if (!showLanguage && (styleBits & 2)) {
        panLang->SetVisible(false);
        styleBits ^= 2;
        // Only the database row is left in the group: 34 + 18 = 52 pixels in place of 90.
        grpDb->SetHeight(panDb->Height() + 18);
    }
    FitHeight();
}

// Null arguments leave the title or picture alone. A picture that cannot be loaded is ignored, so
// the login still opens.
void TLoginForm::SetProduct(const char* title, const char* pictureFile) {
    if (title) labProduct->SetCaption(title);
    if (pictureFile) {
        try {
            imgProduct->Picture.LoadFromFile(pictureFile);
        } catch (const Exception&) {
        }
    }
}

// ---- TSplashForm ----

TSplashForm::TSplashForm(TComponent* owner, const char* pictureName) : TForm(owner) {
    SetBorderStyle(bsNone);
    SetBorderIcons(0);
    SetColor(clWhite);
    Position = poScreenCenter;
    AutoSize = true;
    Image1 = new TImage(this);
    Image1->SetParent(this);
    Image1->SetBounds(0, 0, 300, 94);
    Image1->SetAutoSize(true);
    Image1->Center = true;
    labConnect = new TLabel(this);
    labConnect->SetParent(this);
    labConnect->SetAlignment(taRightJustify);
    labConnect->SetTransparent(true);
    labConnect->Font().SetName("Tahoma");
    labConnect->Font().SetHeight(-13);
    labConnect->Font().SetStyle(fsBold);
    labConnect->Font().SetColor(clBlue);
    labConnect->SetBounds(200, 76, 96, 16);
    if (pictureName) {
        try {
            const AnsiString skin = SkinDir();
            Image1->Picture.LoadFromFile(skin + "\\" + pictureName);
            // The label can be put into the lower right corner only after loading, when the
            // picture's size is known. A 400 by 200 picture and a 96 by 16 label give position
            // 304, 184.
            labConnect->SetBounds(Image1->Width() - labConnect->Width(), Image1->Height() - labConnect->Height(),
                                  labConnect->Width(), labConnect->Height());
            labConnect->SetVisible(false);
        } catch (const Exception&) {
        }
    }
    OnClose = [](TObject*, TCloseAction& action) {
        // The form is freed after closing, so the global pointer is cleared here, before it could
        // point to a deleted window.
        action = caFree;
        SplashForm = nullptr;
    };
    OnDestroy = [this](TObject*) {
        // The comparison keeps the pointer intact when it already refers to another splash window.
        if (SplashForm == this) SplashForm = nullptr;
    };
}

TSplashForm::~TSplashForm() {
    DoDestroy();
    // Repeats the check of OnDestroy, because that handler can be replaced from outside.
    if (SplashForm == this) SplashForm = nullptr;
}
