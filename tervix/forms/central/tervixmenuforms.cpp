/*
 * Builds two menu pages and an about box in code, and ties the links and buttons of the pages to
 * function indexes of the central front. The page base creates the controls and records a binding
 * for each link or button; a derived constructor first calls bindControls and then
 * assignClickHandler, which walks those bindings. A click returns through controlClick, which
 * finds the sender's binding and executes its operation. The Show functions reuse the page that a
 * global pointer names, and the page's destructor clears that pointer.
 */
#include "tervix/forms/central/tervixmenuforms.h"

#include <algorithm>

#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "tervix/forms/placecontrol.h"
#include "platform/vcl/canvas.h"
#include "platform/vcl/extctrls.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/forms/central/tervixguiform.h"
#include "tervix/forms/central/tervixmodule.h"
#include "tervix/framework/services/utilities.h"
#include "vclkit/Imageutils.h"

TTervixMenuForm* TervixMenuForm = nullptr;
TTervixKarbantartasMenuForm* TervixKarbantartasMenuForm = nullptr;

namespace {
void SetFont(TFont& f, int height, bool bold, TColor color) {
    f.SetName("Tahoma");
    // A negative height asks for the character height without the internal leading; a positive one
    // would mean the whole cell and give smaller letters.
    f.SetHeight(-height);
    f.SetStyle(bold ? fsBold : 0);
    f.SetColor(color);
}

}  // namespace

// ---- link ---------------------------------------------------------------------------------------

TPageLink::TPageLink(TComponent* owner) : TLabelLink(owner) {
    SetFont(Font(), 16, true, kTitleColor);
    NormalFontStyle = fsBold;
    LinkFontColor = kLinkColor;
    LinkFontStyle = fsBold | fsUnderline;
    GetBasicFontStyle();
}

// Either pointer may be null, so a name that was not found is simply passed over. Only the looks
// change: the binding and the click handler stay as they are. The link colour is set as well
// because the TPageLink constructor gave it a value of its own.
void GreyLink(TPageLink* link, TLabel* description) {
    if (link) {
        link->Font().SetColor(kGreyColor);
        link->LinkFontColor = kGreyColor;
        link->GetBasicFontStyle();
        link->Invalidate();
    }
    if (description) {
        description->Font().SetColor(kGreyColor);
        description->SetCaption(description->Caption());
    }
}

// ---- page base ----------------------------------------------------------------------------------

TTervixPageBase::TTervixPageBase(TComponent* owner, TTervixPageBase** global, const AnsiString& caption, int clientWidth,
                                 int clientHeight)
    : TQzBaseForm(owner), front_(GetTervixGuiModule() ? GetTervixGuiModule()->Front() : nullptr), global_(global) {
    // The main window's record toolbar does nothing on a menu page; the page has its own title.
    actionSetup.reset();
    actionSetup.setAll(0);
    showHeader = false;
    SetCaption(caption);
    SetFormStyle(fsMDIChild);
    SetColor(kPageColor);
    SetFont(Font(), 11, false, clWindowText);
    SetClientWidth(clientWidth);
    SetClientHeight(clientHeight);
    panMain = PlaceControl<TPanel>(this, this, "panMain", 0, 0, clientWidth, clientHeight);
    panMain->SetAlign(alClient);
    panMain->SetBevelOuter(bvNone);
    panMain->SetBorderWidth(8);
    panMain->SetColor(kPageColor);
    panMain->SetCaption("");
    // The title and the line below it keep 8 pixels free at both sides, the same as the panel's
    // border: a page 792 wide gives them 776.
    labMenuForm = PlaceControl<TLabel>(this, panMain, "labMenuForm", 8, 8, clientWidth - 16, 24);
    labMenuForm->SetAutoSize(false);
    labMenuForm->SetAlignment(taCenter);
    SetFont(labMenuForm->Font(), 19, true, kTitleColor);
    labMenuForm->SetCaption(caption);
    shpCaptionLine = PlaceControl<TShape>(this, panMain, "shpCaptionLine", 8, 34, clientWidth - 16, 2);
    shpCaptionLine->SetPenColor(kTitleColor);
    shpCaptionLine->SetBrushColor(kTitleColor);
    imgModule = PlaceControl<TImage>(this, panMain, "imgModule", 8, 2, 32, 32);
    imgModule->Transparent = true;
    KeyPreview = true;
    OnKeyPress = [this](TObject* sender, char& key) { FormKeyPress(sender, key); };
}

TTervixPageBase::~TTervixPageBase() {
    // The bindings refer to the controls, so they are dropped here, while the controls still
    // exist; the form frees those it owns after this body has run.
    bindings.DeleteAll();
    // The comparison keeps a second instance from clearing the pointer while it names another
    // page.
    if (global_ && *global_ == this) *global_ = nullptr;
}

TPageLink* TTervixPageBase::AddLinkControls(const char* name, const AnsiString& caption, int left, int top,
                                            const AnsiString& description) {
    // A link at (35, 52) gets its description at (35, 77) and its bullet at (20, 59). The width of
    // 200 is only a start value, replaced once the caption has been measured.
    auto* link = PlaceControl<TPageLink>(this, panMain, name, left, top, 200, 20);
    link->SetCaption(caption);
    // The link is as wide as its text, so that the free room beside it (and a button there) is
    // not part of the link.
    TCanvas measure;
    // The measuring canvas needs the link's own bold font, otherwise the width would be taken from
    // a default font and could cut the text.
    measure.Font()->Assign(link->Font());
    link->SetWidth(measure.TextWidth(caption) + 4);
    auto* desc = PlaceControl<TLabel>(this, panMain, (AnsiString(name) + "Desc").c_str(), left, top + 25, 240, 16);
    SetFont(desc->Font(), 13, false, clWindowText);
    desc->SetCaption(description);
    // The bullet's name replaces the first three characters, so "labSzamla" gives "shpSzamla"
    // beside "labSzamlaDesc". A name must therefore have a prefix of three characters; a shorter
    // one would be read past its end.
    auto* bullet = PlaceControl<TShape>(this, panMain, (AnsiString("shp") + (name + 3)).c_str(), left - 15, top + 7, 5, 5);
    bullet->SetBrushColor(kTitleColor);
    bullet->SetPenColor(kTitleColor);
    // The three controls are kept as one record because they are separate children of the panel:
    // whoever greys or hides a link has to reach the other two through Description and Bullet.
    links_.push_back({link, desc, bullet});
    return link;
}

TPageLink* TTervixPageBase::AddLink(const char* name, const AnsiString& caption, int left, int top,
                                    const AnsiString& description, TervixGuiFuncIndex index) {
    TPageLink* link = AddLinkControls(name, caption, left, top, description);
    // The front was read once, in the constructor, and the operation gets that pointer, which is
    // null if no module existed then. The new object passes to the bindings, which the destructor
    // empties.
    bindings.Append(new PublicCtrlOperation<TervixGuiFront, TervixGuiFuncIndex>(link, index, front_));
    return link;
}

TSpeedButton* TTervixPageBase::AddButton(const char* name, const AnsiString& caption, int left, int top, int width,
                                         TervixGuiFuncIndex index) {
    // The height is fixed at 26, so a width of 26 with an empty caption makes a square button for
    // a picture. A button has no entry in links_, so it has no description or bullet to look up.
    auto* b = PlaceControl<TSpeedButton>(this, panMain, name, left, top, width, 26);
    b->SetFlat(true);
    b->SetCaption(caption);
    bindings.Append(new PublicCtrlOperation<TervixGuiFront, TervixGuiFuncIndex>(b, index, front_));
    return b;
}

// The label's left is only a minimum: both pages pass 10 for the picture and 35 for the label, and
// since 10 + 24 + 6 is 40, the label stands at 40. The controls get no name, so several sections
// can share a page without a clash; the returned picture is the caller's only handle for filling
// it.
TImage* TTervixPageBase::AddSection(const AnsiString& caption, int imageLeft, int imageTop, int labelLeft, int labelTop,
                                    int lineTop, int lineLeft, int lineWidth) {
    auto* img = PlaceControl<TImage>(this, panMain, "", imageLeft, imageTop, 24, 24);
    img->Transparent = true;
    // The section's picture fills its 24 pixels: the label keeps 6 pixels clear of it.
    auto* label = PlaceControl<TLabel>(this, panMain, "", std::max(labelLeft, imageLeft + 24 + 6), labelTop, 300, 16);
    SetFont(label->Font(), 13, true, clBlack);
    label->SetCaption(caption);
    auto* line = PlaceControl<TShape>(this, panMain, "", lineLeft, lineTop, lineWidth, 1);
    line->SetPenColor(clSilver);
    line->SetBrushColor(clSilver);
    return img;
}

TLabel* TTervixPageBase::Description(TPageLink* link) const {
    // A null link matches no record and gives null, so the result can go to GreyLink untested.
    for (const LinkParts& p : links_)
        if (p.link == link) return p.description;
    return nullptr;
}

TShape* TTervixPageBase::Bullet(TPageLink* link) const {
    for (const LinkParts& p : links_)
        if (p.link == link) return p.bullet;
    return nullptr;
}

void TTervixPageBase::controlClick(TObject* sender) {
    // A sender that is not a control becomes null in the cast, and one without a binding or an
    // operation is ignored.
    CtrlOperation* op = bindings.Find(dynamic_cast<TControl*>(sender));
    if (!op || !op->operation) return;
    // A menu entry has no data to pass on, so its operation runs with an empty handle.
    PtrHandle empty;
    op->operation->Execute(empty);
}

void TTervixPageBase::assignClickHandler() {
    bindings.ForEach([this](CtrlOperation& op) {
        auto* c = static_cast<TControl*>(op.control);
        // A handler that is already set is kept, so a control can be given special treatment
        // before this call, and calling it twice changes nothing. Only controls bound by now are
        // reached.
        if ((dynamic_cast<TPageLink*>(c) || dynamic_cast<TSpeedButton*>(c)) && !c->OnClick)
            c->OnClick = [this](TObject* s) { controlClick(s); };
    });
}

void TTervixPageBase::FormKeyPress(TObject* sender, char& key) {
    if (key == 13) controlClick(sender);
}

void TTervixPageBase::focusChanged(TWinControl* control, int entered) {
    // This gives keyboard users the same cue that the link style gives; buttons and the panel fail
    // the cast and are left alone.
    if (auto* link = dynamic_cast<TPageLink*>(control)) link->SetStyle(entered ? 1 : 0);
}

// ---- the central page ---------------------------------------------------------------------------

TTervixMenuForm::TTervixMenuForm(TComponent* owner)
    : TTervixPageBase(owner, reinterpret_cast<TTervixPageBase**>(&TervixMenuForm), "Tervix", 792, 553) {
    Position = poDesktopCenter;
    panMain->TabStop = true;
    // The panel takes the first focus, so the page does not open with one of its links in the
    // focused style. It has to be a tab stop for that.
    SetActiveControl(panMain);
    // This must come before everything below: the click handlers, the greying and the pictures all
    // need controls that it creates.
    bindControls();
    assignClickHandler();
    // Links of switched-off features are grey; they stay bound and clickable.
    TervixGuiModule* module = GetTervixGuiModule();
    // The cast is unchecked, so only names created through AddLink may be asked for here. An
    // unknown name gives null.
    auto link = [this](const char* name) { return static_cast<TPageLink*>(FindComponent(name)); };
    // Each row holds a switch number and the links that depend on it: with switch 35 off, the two
    // delivery note links turn grey. The names must match those in bindControls letter for letter,
    // since a misspelt one is skipped silently.
    const struct {
        int sw;
        std::vector<const char*> names;
    } greyed[] = {
        {27, {"labAruMozgas", "labNaplolista", "labLeltarlista", "labKartonlista", "labRaktar"}},
        {35, {"labSzallitoLevel", "labSzallitotombok"}},
        {38, {"labEgyebbiz", "labEgyebbizTomb"}},
        {45, {"labBefizetes"}},
    };
    // Without a module there are no switches to ask, and the links keep their normal colours.
    for (const auto& g : greyed)
        if (module && !module->Switches().IsOn(g.sw))
            for (const char* n : g.names) GreyLink(link(n), Description(link(n)));

    // Without the picture holder the page still opens, only with no pictures. The numbers are
    // positions in the 24 pixel list and so depend on the order in which its names were loaded;
    // the buttons all share position 14.
    if (TervixGuiForm) {
        GetImageListBmp(imgReports, TervixGuiForm->imgShared24, 16);
        GetImageListBmp(imgBasedata, TervixGuiForm->imgShared24, 19);
        for (const char* b : {"btnSzamla", "btnEgyszeruSzamla", "btnBefizetes", "btnSzallitoLevel", "btnEgyebbiz",
                              "btnAruMozgas", "btnPartner", "btnAru"})
            GetImageListBmp(FindComponent(b), TervixGuiForm->imgShared24, 14);
    }
    // The top of 529 is the page height less the border and 16 pixels. The bottom alignment then
    // takes over, so the label follows the lower edge when the page is maximized.
    labVersion = PlaceControl<TLabel>(this, panMain, "labVersion", 8, 553 - 8 - 16, 792 - 16, 14);
    labVersion->SetAutoSize(false);
    labVersion->SetAlignment(taRightJustify);
    labVersion->SetAlign(alBottom);
    SetFont(labVersion->Font(), 11, false, clWindowText);
    labVersion->SetCaption(ShownVersionText());
}

void TTervixMenuForm::bindControls() {
    // The second and third columns start a little left of 302 and 565, so that the longest
    // descriptions of the third column end inside the page at its own width (792) and the second
    // column's keep clear of the third column's bullets.
    constexpr int kCol2 = 283, kCol3 = 545;
    // Rows within a group are 50 pixels apart. A button starts 3 or 4 pixels above its link, which
    // centres its 26 pixels on the link's 20: 49 + 13 and 52 + 10 both give 62.
    AddLink("labSzamla", "Számlák"_a, 35, 52, "Számlák keresése, nyomtatása"_a, tfSzamlaKereses);
    // The button has a different function index from the link to its left. It can stand at 111,
    // inside the link's start width of 200, because the link was cut to its text.
    AddButton("btnSzamla", "", 111, 49, 26, tfSzamlaKeszites);
    // The blank at the end of the caption separates the text from the picture that follows it.
    TSpeedButton* simplified = AddButton("btnEgyszeruSzamla", "Egyszerűsített "_a, 149, 49, 105, tfEgyszeruKeszites);
    // Its picture stands right of the text.
    simplified->SetLayout(blGlyphRight);
    AddLink("labBefizetes", "Kiegyenlítések"_a, kCol3, 152, "Számlák banki vagy kp. kiegyenlítései"_a, tfBefizetesKereses);
    // The button ends at 545 + 181 + 26 = 752, inside the page's 792; moving the third column to
    // the right uses up that margin.
    AddButton("btnBefizetes", "", kCol3 + 181, 149, 26, tfBefizetesKeszites);
    AddLink("labSzamlatombok", "Számlatömbök"_a, kCol2, 52, "Számlatömbök jellemzői és kapcsolatai"_a, tfSzamlaAllomany);
    AddLink("labSzallitoLevel", "Szállítólevelek"_a, 35, 102, "Raktári mozgások szállítólevelei"_a, tfSzallitoKereses);
    AddLink("labSzallitotombok", "Szállítólevél tömbök"_a, kCol2, 102, "Szállítólevelek tömbjei és kapcsolatai"_a,
            tfSzallitoAllomany);
    AddButton("btnSzallitoLevel", "", 228, 98, 26, tfSzallitoKeszites);
    AddLink("labEgyebbiz", "Proforma számlák"_a, 35, 152, "Proforma számlák keresése"_a, tfEgyebbizKereses);
    AddLink("labEgyebbizTomb", "Proforma tömbök"_a, kCol2, 152, "Proforma számlák tömbjei"_a, tfEgyebbizAllomany);
    AddButton("btnEgyebbiz", "", 228, 148, 26, tfEgyebbizKeszites);
    AddLink("labAruMozgas", "Raktári könyvelések"_a, kCol3, 52, "Bevételezés, kiadás, eladás, vásárlás"_a,
            tfRaktariKonyvKereses);
    AddButton("btnAruMozgas", "", kCol3 + 181, 49, 26, tfRaktariKonyvKeszites);
    AddLink("labRaktar", "Raktárak"_a, kCol3, 102, "Egy vagy több raktár adminisztrációja "_a, tfRaktar);
    AddLink("labPartner", "Partnerek"_a, 35, 234, "Vevők, ügyfelek címei és elérhetőségei"_a, tfPartnerKereses);
    AddButton("btnPartner", "", 228, 231, 26, tfPartnerKeszites);
    AddLink("labBesorolas", "Besorolások"_a, 35, 284, "Partnerek saját szempontú besorolása"_a, tfBesorolas);
    AddLink("labCeg", "Saját adatok"_a, 35, 334, "Saját cég neve, címe"_a, tfCeg);
    AddLink("labAru", "Termékek"_a, kCol2, 234, "Áruk és szolgáltatások, árak"_a, tfAruKereses);
    // It ends at 283 + 166 + 26 = 475, well before the third column's bullets at 530.
    AddButton("btnAru", "", kCol2 + 166, 230, 26, tfAruKeszites);
    AddLink("labCikkcsoport", "Termékcsoportok"_a, kCol2, 284, "Áru és szolgáltatási csoportok kialakítása"_a, tfCikkcsoport);
    AddLink("labArforma", "Árformák"_a, kCol2, 334, "Eladási árak képletei"_a, tfArforma);
    AddLink("labGyujtokod", "Gyűjtőkódok"_a, kCol3, 234, "Projektek, költséghelyek, költségnemek"_a, tfGyujtokod);
    AddLink("labArfolyam", "Deviza árfolyamok"_a, kCol3, 284, "Devizanemek és árfolyamaik"_a, tfDevizaArfolyam);
    AddLink("labFizmod", "Fizetési módok"_a, kCol3, 334, "Fizetés típusai és határidők"_a, tfFizetesiModok);
    AddLink("labSzamlalista", "Számla lista"_a, 35, 424, "Tételes és összesítő számla listák"_a, tfSzamlaLista);
    AddLink("labAFAlista", "ÁFA lista"_a, 35, 474, "ÁFA lista választott időszakra"_a, tfAfaLista);
    AddLink("labVevolista", "Vevő lista"_a, kCol2, 474, "Számlaforgalom partnerek szerint"_a, tfVevoLista);
    AddLink("labNaplolista", "Napló lista"_a, kCol2, 424, "Raktári könyvelés áttekintése"_a, tfNaploLista);
    AddLink("labKartonlista", "Karton lista"_a, kCol3, 424, "Raktári könyvelés árunként"_a, tfKartonLista);
    AddLink("labLeltarlista", "Leltár lista"_a, kCol3, 474, "Leltár lista raktáranként"_a, tfLeltarLista);
    // The two pictures are still empty here; the constructor fills them afterwards. The lines run
    // from 20 to 780 and separate the groups of rows, the first one between the rows at 152 and
    // 234.
    imgBasedata = AddSection("Törzsadatok"_a, 10, 201, 35, 209, 223, 20, 760);
    imgReports = AddSection("Listák"_a, 10, 390, 35, 398, 413, 20, 760);
}

// ---- the maintenance page -----------------------------------------------------------------------

TTervixKarbantartasMenuForm::TTervixKarbantartasMenuForm(TComponent* owner)
    : TTervixPageBase(owner, reinterpret_cast<TTervixPageBase**>(&TervixKarbantartasMenuForm), "Karbantartás"_a, 857,
                      598) {
    // This undoes the base constructor's setting, so the form no longer sees keys before the
    // focused control does.
    KeyPreview = false;
    bindControls();
    assignClickHandler();
    TervixGuiModule* module = GetTervixGuiModule();
    // Here a switched-off feature disappears instead of turning grey. All three parts must be
    // hidden, or the description and the bullet would remain alone on the page. The pointers are
    // used untested, so "labDbkarb" has to stay among the links made by bindControls.
    if (module && !module->Switches().IsOn(7)) {
        auto* link = static_cast<TPageLink*>(FindComponent("labDbkarb"));
        link->SetVisible(false);
        Description(link)->SetVisible(false);
        Bullet(link)->SetVisible(false);
    }
    // The address conversion link is kept hidden and disabled.
    auto* conv = static_cast<TPageLink*>(FindComponent("labCimkonvert"));
    // The casts give the list a single element type, without which the loop's braced list would
    // not compile.
    for (TControl* c : {static_cast<TControl*>(conv), static_cast<TControl*>(Description(conv)),
                        static_cast<TControl*>(Bullet(conv))}) {
        c->SetVisible(false);
        c->SetEnabled(false);
    }
    if (TervixGuiForm) {
        // The index stays at -1 until the 32 pixel pictures have been loaded, and the test keeps
        // that value away from the image list.
        if (TervixGuiForm->moduleImageIndex >= 0)
            GetImageListBmp(imgModule, TervixGuiForm->imgShared32, TervixGuiForm->moduleImageIndex);
        GetImageListBmp(imgImpexp, TervixGuiForm->imgShared24, 22);
    }
}

void TTervixKarbantartasMenuForm::bindControls() {
    // The place of a link comes from its coordinates alone, not from the order of the calls. The
    // columns start at 35, 320 and 600; the export group begins at 270, below the section line at
    // 252.
    AddLink("labPartnerkarb", "Partnerek", 35, 50, "Partnertörzs tisztítása"_a, tfPartnerKarbantartas);
    AddLink("labSzamlakarb", "Számlák"_a, 320, 50, "Számlák speciális adatműveletei"_a, tfSzamlaKarbantartas);
    AddLink("labRkonyvkarb", "Raktári könyvelések"_a, 320, 100, "Könyvelési tételek, leltár karbantartása"_a,
            tfKeszletKarbantartas);
    AddLink("labRendszerkarb", "Rendszer", 600, 50, "Rendszer adatok karbantartása"_a, tfRendszerKarbantartas);
    AddLink("labDbkarb", "Adatbázisok"_a, 600, 150, "Ellenőrzés és biztonsági mentés"_a, tfAdatmentes);
    AddLink("labTermekkarb", "Termékek"_a, 35, 100, "Termék jellemzők tömeges módosítása"_a, tfTorzsKarbantartas);
    AddLink("labCimkonvert", "Adat konverzió - v6"_a, 600, 100, "Címek részletes bontása"_a, tfUpgradeV6);
    AddLink("labPartnerExp", "Partnerek", 35, 270, "Partnertörzs betöltése, kiiírása"_a, tfPartnerExpImp);
    AddLink("labTermekExp", "Termékek"_a, 35, 320, "Áruk, szolgáltatások betöltése, kiiírása"_a, tfTermekExpImp);
    AddLink("labSzamlaExp", "NAV Számla export"_a, 320, 270, "Adóhatósági ellenőrzési adatszolgáltatás"_a, tfSzamlaExport);
    imgImpexp = AddSection("Export / Import", 10, 229, 35, 237, 252, 20, 760);
}

TTervixKarbantartasMenuForm* ShowTervixKarbantartasMenuForm(TComponent* owner) {
    // A failure at any step here ends with no page and a null result instead of an exception. If
    // the constructor itself throws, the global was not assigned yet and the delete below meets a
    // null pointer.
    try {
        if (TervixKarbantartasMenuForm) {
            TervixKarbantartasMenuForm->Show();
            TervixKarbantartasMenuForm->BringToFront();
        } else {
            TervixKarbantartasMenuForm = new TTervixKarbantartasMenuForm(owner);
            // The state is set before Show, so the page does not appear in its design size first.
            TervixKarbantartasMenuForm->SetWindowState(wsMaximized);
            TervixKarbantartasMenuForm->Show();
        }
        Application->ProcessMessages();
    } catch (...) {
        delete TervixKarbantartasMenuForm;
        TervixKarbantartasMenuForm = nullptr;
    }
    // The global is read again after the messages were handled, so a page destroyed meanwhile
    // gives null and not a stale pointer.
    return TervixKarbantartasMenuForm;
}

TTervixMenuForm* ShowTervixMenuForm(TComponent* owner, bool maximized) {
    // The maximized argument counts only for a new page; one that already exists keeps the state
    // the user left it in. Exceptions from the constructor reach the caller, unlike on the
    // maintenance page.
    if (TervixMenuForm) {
        TervixMenuForm->Show();
        TervixMenuForm->BringToFront();
        return TervixMenuForm;
    }
    TervixMenuForm = new TTervixMenuForm(owner);
    if (maximized) TervixMenuForm->SetWindowState(wsMaximized);
    TervixMenuForm->Show();
    return TervixMenuForm;
}

// One pass over the text counts the dots and the digits of each part. "6.2.2024.315" has three
// dots and the lengths 1, 1, 4 and 3, so it is shortened; "6.2.2024.1" fails on the last length
// and comes back unchanged.
AnsiString ShownVersionText(const AnsiString& version) {
    // major.minor.year.monthday: the short form; any other version as it is.
    int parts[4] = {}, lengths[4] = {}, n = 0;
    for (char ch : version.str()) {
        if (ch == '.') {
            // The fourth dot returns at once, before n could index past the four elements of the
            // arrays.
            if (++n > 3) return version;
        } else if (ch >= '0' && ch <= '9') {
            parts[n] = parts[n] * 10 + (ch - '0');
            ++lengths[n];
        } else {
            return version;
        }
    }
    // The last part has three digits for a month below ten, as in 315, and four otherwise, as in
    // 1105. Empty text also ends here, because n is still 0.
    if (n != 3 || lengths[2] != 4 || lengths[3] < 3 || lengths[3] > 4) return version;
    AnsiString shortText;
    ShortVersionText(shortText, version);
    return shortText;
}

AnsiString ShownVersionText() { return ProgramVersionText(); }

// ---- about box ----------------------------------------------------------------------------------

TTervixNevjegyForm::TTervixNevjegyForm(TComponent* owner) : TForm(owner) {
    SetCaption("Névjegy"_a);
    SetBorderStyle(bsDialog);
    Position = poMainFormCenter;
    SetColor(8816762);
    SetFont(Font(), 11, false, kTitleColor);
    // The form must see the keys first, otherwise Escape would go to the focused Ok button and not
    // to the handler at the end.
    KeyPreview = true;
    SetClientWidth(425);
    SetClientHeight(150);
    // The panel's 116 and the button bar's 34 add up to the client height of 150.
    panMain = PlaceControl<TPanel>(this, this, "panMain", 0, 0, 425, 116);
    panMain->SetAlign(alClient);
    panMain->SetColor(8881784);
    panMain->SetBevelOuter(bvNone);
    panMain->SetBorderWidth(6);
    panMain->SetCaption("");
    auto* head = PlaceControl<TPanel>(this, panMain, "panHead", 7, 7, 411, 92);
    head->SetColor(kPageColor);
    head->SetBevelOuter(bvNone);
    head->SetCaption("");
    // The lines leave the rows from 16 to 51 free between them, and the product band, 34 high from
    // 17, fits in that gap.
    for (int top : {14, 52}) {
        auto* line = PlaceControl<TShape>(this, head, "", 0, top, 411, 2);
        line->SetPenColor(kTitleColor);
        line->SetBrushColor(kTitleColor);
    }
    auto* frame = PlaceControl<TShape>(this, head, "shpHead", 8, 16, 60, 60);
    frame->SetPenColor(6709579);
    frame->BrushClear = true;
    imgHead = PlaceControl<TImage>(this, head, "imgHead", 10, 18, 56, 56);
    imgHead->Stretch = true;
    imgHead->Proportional = true;
    // A missing or unreadable picture only leaves the frame empty; the box must open all the same.
    try {
        imgHead->Picture.LoadFromFile(sys::JoinPath(vclkit::DefaultSkinFolder(), "TervixModul.bmp"));
    } catch (...) {
    }
    auto* band = PlaceControl<TPanel>(this, head, "labProduct", 90, 17, 318, 34);
    band->SetColor(8881784);
    band->SetBevelOuter(bvNone);
    band->SetCaption("");
    // Makes a caption with a shadow from two labels, returned through the reference parameters.
    // The shadow is created first and sits one pixel to the right and below, so the cream label is
    // painted over it. Both must be transparent, or the upper one's background would cover the
    // shadow.
    auto shadowed = [&](TLabel*& top, TLabel*& shadow, const char* name, int left, int width, const AnsiString& text) {
        shadow = PlaceControl<TLabel>(this, band, (AnsiString(name) + "2").c_str(), left + 1, 1, width, 32);
        top = PlaceControl<TLabel>(this, band, name, left, 0, width, 32);
        for (TLabel* l : {shadow, top}) {
            l->SetAutoSize(false);
            l->SetAlignment(taCenter);
            l->SetTransparent(true);
            l->SetCaption(text);
        }
        SetFont(shadow->Font(), 27, true, kTitleColor);
        SetFont(top->Font(), 27, true, clCream);
    };
    shadowed(labTitle, labTitle2, "labTitle", 4, 210, "Davek Tervix");
    shadowed(labVer, labVer2, "labVer", 220, 90, GetFileVersionText(2));
    labVerDetail = PlaceControl<TLabel>(this, head, "labVerDetail", 90, 56, 318, 16);
    labVerDetail->SetAutoSize(false);
    labVerDetail->SetAlignment(taRightJustify);
    // Cream on the light header would not be readable: the detail takes the title colour.
    SetFont(labVerDetail->Font(), 11, false, kTitleColor);
    labVerDetail->SetCaption(ShownVersionText());
    auto* bar = PlaceControl<TPanel>(this, this, "panButtons", 0, 116, 425, 34);
    bar->SetAlign(alBottom);
    bar->SetBevelOuter(bvNone);
    bar->SetColor(8816762);
    bar->SetCaption("");
    // The left of 340 leaves 10 pixels between the button and the right edge.
    btnOk = PlaceControl<TButton>(this, bar, "btnOk", 425 - 75 - 10, 4, 75, 25);
    btnOk->SetCaption("Ok");
    // The modal result ends a box shown with ShowModal, and the Close in the click handler serves
    // one shown with Show.
    btnOk->ModalResult = mrOk;
    btnOk->OnClick = [this](TObject*) { Close(); };
    OnKeyDown = [this](TObject*, WORD& key, TShiftState) {
        if (key == 27) Close();
    };
}

// ---- hooks --------------------------------------------------------------------------------------

void InstallTervixPages() {
    // The module reaches the pages through these two slots, so they have to be filled before it
    // opens a page. The main form is looked up at each opening, not now, so the hooks can be
    // installed before that window exists. The context's moduleFlag decides whether a new menu
    // page starts maximized.
    TervixGuiModule::MenuPageOpener() = [](TervixGuiModule& m) {
        ShowTervixMenuForm(Application->MainForm(), m.Context().moduleFlag);
    };
    TervixGuiModule::MaintenancePageOpener() = [](TervixGuiModule&) { ShowTervixKarbantartasMenuForm(Application->MainForm()); };
}
