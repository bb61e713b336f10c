// The central module's pages: the home page of links to every module's main screens, the
// maintenance menu page, and the about box. Each link or speed button is bound to a function
// index of the central front; a click runs that function with no parameter record.
#pragma once
#include <vector>

#include "platform/vcl/forms.h"
#include "tervix/forms/qzbaseform.h"
#include "platform/vcl/stdctrls.h"
#include "vclkit/Labellink.h"
#include "tervix/framework/services/publicfuncoper.h"

class TervixGuiFront;
class TervixGuiModule;
class TImage;
enum TervixGuiFuncIndex : int;

// Colours of the pages.
constexpr TColor kPageColor = 13623782;
constexpr TColor kTitleColor = 5718035;
constexpr TColor kLinkColor = 147871;
constexpr TColor kGreyColor = 8421504;

// A link of a menu page: "Tahoma" bold 16 pixels in the title colour; the link colour, bold and
// underlined while the mouse is over it or it has the focus.
class TPageLink : public TLabelLink {
public:
    explicit TPageLink(TComponent* owner);
};

// A link's greyed look for a feature that is off: link and description in grey; it stays
// clickable.
void GreyLink(TPageLink* link, TLabel* description);

// The shared part of both menu pages: panel, title and its line, module image, the bindings.
class TTervixPageBase : public TQzBaseForm {
public:
    TTervixPageBase(TComponent* owner, TTervixPageBase** global, const AnsiString& caption, int clientWidth,
                    int clientHeight);
    ~TTervixPageBase() override;

    // Runs the binding of the sender (the first binding whose control it is); other senders
    // nothing.
    void controlClick(TObject* sender);
    // Every bound link and speed button without a click handler gets controlClick.
    void assignClickHandler();
    void FormKeyPress(TObject* sender, char& key);
    // A link shows the link look while it has the focus.
    void focusChanged(TWinControl* control, int entered) override;

    // A link at (left, top) with its description 25 pixels below and its bullet, bound to the
    // central function.
    TPageLink* AddLink(const char* name, const AnsiString& caption, int left, int top, const AnsiString& description,
                       TervixGuiFuncIndex index);
    // The link, its description and its bullet without a binding (a page of another module binds
    // it to its own front).
    TPageLink* AddLinkControls(const char* name, const AnsiString& caption, int left, int top,
                               const AnsiString& description);
    TSpeedButton* AddButton(const char* name, const AnsiString& caption, int left, int top, int width,
                            TervixGuiFuncIndex index);
    // A section head: a 24-pixel image, the label and the silver line under it.
    TImage* AddSection(const AnsiString& caption, int imageLeft, int imageTop, int labelLeft, int labelTop, int lineTop,
                       int lineLeft, int lineWidth);
    TLabel* Description(TPageLink* link) const;
    TShape* Bullet(TPageLink* link) const;

    TPanel* panMain;
    TLabel* labMenuForm;
    TShape* shpCaptionLine;
    TImage* imgModule;
    CtrlOperationList bindings;

protected:
    TervixGuiFront* front_;
    TTervixPageBase** global_;
    struct LinkParts {
        TPageLink* link;
        TLabel* description;
        TShape* bullet;
    };
    std::vector<LinkParts> links_;
};

class TTervixMenuForm : public TTervixPageBase {
public:
    explicit TTervixMenuForm(TComponent* owner);
    void bindControls();
    TLabel* labVersion;
    TImage* imgReports;
    TImage* imgBasedata;
};

class TTervixKarbantartasMenuForm : public TTervixPageBase {
public:
    explicit TTervixKarbantartasMenuForm(TComponent* owner);
    void bindControls();
    TImage* imgImpexp;
};

extern TTervixMenuForm* TervixMenuForm;
extern TTervixKarbantartasMenuForm* TervixKarbantartasMenuForm;

// Shows the maintenance page (one at a time; created maximized when missing). An exception on the
// way leaves no page behind and is not passed on. The page, or null.
TTervixKarbantartasMenuForm* ShowTervixKarbantartasMenuForm(TComponent* owner);
// Shows the central menu page (one at a time), maximized when `maximized`.
TTervixMenuForm* ShowTervixMenuForm(TComponent* owner, bool maximized);

// The about box: product name, version and the detailed version; Ok and Escape close it.
class TTervixNevjegyForm : public TForm {
public:
    explicit TTervixNevjegyForm(TComponent* owner);
    TPanel* panMain;
    TLabel* labTitle;
    TLabel* labTitle2;
    TLabel* labVer;
    TLabel* labVer2;
    TLabel* labVerDetail;
    TImage* imgHead;
    TButton* btnOk;
};

// The short form of a major.minor.year.monthday version ("6.4-2016.10.16"); another version as it is.
AnsiString ShownVersionText(const AnsiString& version);
// The one version text of the program ("v0.1.0", the build's version): the status bar, the
// central page, the start page, the about box and the feedback mail show it.
AnsiString ShownVersionText();

// The openers of the central module's pages, set on the module's hooks.
void InstallTervixPages();
