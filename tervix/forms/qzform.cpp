/*
 * Builds and runs the program's main window: menu, record toolbar, navigator, head and status
 * texts. The constructor creates the controls, binds them to actions and ends with a first layout;
 * resizing repeats the navigator and head layouts, while LayoutRecToolBar works from the current
 * actionSetup. Menu commands go through ExecuteFrameActions, which handles the support and
 * feedback commands here and passes others to the base. SetupFormatting lends the window's value
 * formatter to the whole program, and the destructor takes it back. Closing passes through
 * CloseQuery, which can refuse it.
 */
#include "tervix/forms/qzform.h"

#include <algorithm>
#include <cstdio>

#include "platform/sys/files.h"
#include "platform/sys/format.h"
#include "platform/sys/codepage.h"
#include "platform/sys/literal.h"
#include "platform/vcl/canvas.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/shell.h"
#include "tervix/forms/central/helpdocument.h"
#include "tervix/forms/loginforms.h"
#include "tervix/forms/pathutils.h"
#include "tervix/framework/services/utilities.h"
#include "vclkit/Imageutils.h"
#include "vclkit/Msgbox.h"

// Set by the constructor and cleared by the destructor if it still points to the window being
// destroyed, so it may be null outside the window's lifetime.
TQZForm* QZForm = nullptr;

namespace {
constexpr TColor kBarColor = 13623782;  // $CFE1E6: red E6, green E1, blue CF

// A caption of "-" marks a separator. The position in kRecItems is the key: kRecImages, recActions
// and the modes in LayoutRecToolBar use the same 18 positions, so an item added or moved must
// change in all four.
struct RecItem {
    const char* caption;
    const char* hint;
};
// The record toolbar's items in their fixed order (13 to 16 are never shown).
const RecItem kRecItems[18] = {
    {"Mentés"_cp, "Mentés (F2)"_cp},       {"Új"_cp, "Új tétel (F3)"_cp},         {"Törlés"_cp, "Törlés (F4)"_cp},
    {"Frissítés"_cp, "Frissítés (F5)"_cp}, {"Nyomtatási kép"_cp, "Nyomtatás"_cp}, {"-", ""},
    {"Első"_cp, "Első (Ctrl+F7)"_cp},      {"Előző"_cp, "Előző (F7)"_cp},         {"Következő"_cp, "Következő (F8)"_cp},
    {"Utolsó"_cp, "Utolsó (Ctrl+F8)"_cp},  {"-", ""},                             {"Tallózás"_cp, "Tallózás (F9)"_cp},
    {"-", ""},                             {"", ""},                              {"", ""},
    {"", ""},                              {"", ""},                              {"Paraméterek"_cp, "Nyomtatási paraméterek"_cp},
};
// Picture numbers differ from positions: item 2 (delete) takes picture 3 and item 3 (refresh)
// picture 2, while -1 means no picture.
const int kRecImages[18] = {0, 1, 3, 2, 5, -1, 6, 7, 8, 9, -1, 10, -1, 13, 12, 11, -1, 4};

}  // namespace

TQZForm::TQZForm(TComponent* owner, const QZFormSettings& s) : TMainBaseForm(owner), settings(s) {
    QZForm = this;
    MenuActMan = new TActionManager(this);
    NavigatorActMan = new TActionManager(this);
    RecActMan = new TActionManager(this);
    imgShared16 = new TImageList(this);
    imgShared24 = new TImageList(this);
    imgShared24->Width = imgShared24->Height = 24;
    imgsMenu = new TImageList(this);
    MenuActMan->Images = imgsMenu;
    NavigatorActMan->Images = imgsModules;
    RecActMan->Images = imgShared24;
    RecToolBar->ActionManager = RecActMan;
    NavigatorToolBar->ActionManager = NavigatorActMan;

    MainMenuActionBar = new TActionMainMenuBar(this);
    MainMenuActionBar->SetParent(this);
    // A negative top before the top alignment puts the menu bar above the other controls aligned
    // to the top.
    MainMenuActionBar->SetTop(-10);
    MainMenuActionBar->SetHeight(24);
    MainMenuActionBar->SetAlign(alTop);
    MainMenuActionBar->ActionManager = MenuActMan;
    MenuActMan->ActionBars.push_back(MainMenuActionBar);
    MainMenuBar = MainMenuActionBar;

    // The actions share this handler and are told apart by the sender in ExecuteFrameActions;
    // actExit is the exception and closes the window directly, which leads to CloseQuery.
    auto frame = [this](TObject* sender) { ExecuteFrameActions(static_cast<TAction*>(sender)); };
    actNevjegy = MenuActMan->AddAction("actNevjegy", "Névjegy"_a, frame);
    actNyilatkozat = MenuActMan->AddAction("actNyilatkozat", "Megfelelőségi nyilatkozat"_a, frame);
    actUgyfelszolgalat = MenuActMan->AddAction("actUgyfelszolgalat", "Ügyfélszolgálat"_a, frame);
    actTavfelugyelet = MenuActMan->AddAction("actTavfelugyelet", "Távfelügyelet"_a, frame);
    actWeboldal = MenuActMan->AddAction("actWeboldal", "Honlap"_a, frame);
    actHirek = MenuActMan->AddAction("actHirek", "Hírek"_a, frame);
    actUpgrade = MenuActMan->AddAction("actUpgrade", "Frissítés"_a, frame);
    actContact = MenuActMan->AddAction("actContact", "Észrevétel küldése"_a, frame);
    actContact->Hint = "Észrevétel küldése a programról email-ben"_a;
    actExit = MenuActMan->AddAction("actExit", "Kilépés"_a, [this](TObject*) { Close(); });

    TActionClientItem* root = MainMenuActionBar->Items().Add();
    root->Caption = "Program"_a;
    for (TAction* a : {actNevjegy, actNyilatkozat, actUgyfelszolgalat, actTavfelugyelet, actWeboldal, actHirek,
                       actUpgrade, actContact, actExit}) {
        // A separator goes in front of these three, which gives four groups: the about entry, the
        // support documents, the feedback and the exit.
        if (a == actNyilatkozat || a == actContact || a == actExit) root->Add()->Caption = "-";
        root->Add()->Action = a;
    }
    // The window list under its own menu item.
    TActionClientItem* windows = MainMenuActionBar->Items().Add();
    windows->Caption = "Ablakok";
    WindowListItem = windows;
    FrameActions = {actNevjegy, actNyilatkozat, actUgyfelszolgalat, actTavfelugyelet, actWeboldal,
                    actHirek,   actUpgrade,     actContact,         actExit};
    FrameExitAction = actExit;
    // 1. the base's menu and navigator managers, the menu root item
    MenuActionManager = MenuActMan;
    NavigatorActionManager = NavigatorActMan;
    MenuRootItem = root;
    // 2. keyboard assignment of the main menu
    keyboardAssignment = "mainmenu=F12";
    // 3. the feedback action and its button
    labTitle = new TLabel(this);
    labTitle->SetParent(panHead);
    labTitle->SetBounds(0, 9, 0, 0);
    labTitle->Font().SetName("Arial");
    labTitle->Font().SetHeight(-22);
    labTitle->Font().SetStyle(fsBold);
    labTitle->Font().SetColor(RGB(0x2E, 0x4A, 0x62));
    imgLogoUpper = new TImage(this);
    imgLogoUpper->SetParent(panHead);
    imgLogoUpper->SetBounds(10, 4, 36, 36);
    imgLogoUpper->Stretch = imgLogoUpper->Proportional = imgLogoUpper->Center = true;
    imgLogoLower = new TImage(this);
    imgLogoLower->SetParent(panNavigator);
    imgLogoLower->SetBounds(0, 0, 36, 36);
    imgLogoLower->SetAlign(alBottom);
    imgLogoLower->Stretch = imgLogoLower->Proportional = imgLogoLower->Center = true;
    btnContact = new TSpeedButton(this);
    btnContact->SetParent(panHead);
    btnContact->SetFlat(true);
    btnContact->SetHint(actContact->Hint);
    btnContact->SetShowHint(true);
    btnContact->SetCaption("Észrevétel"_a);
    btnContact->SetBounds(0, 0, 100, 28);
    // Takes the same path as the menu entry, so button and menu cannot drift apart.
    btnContact->OnClick = [this](TObject*) { ExecuteFrameActions(actContact); };
    actContact->Enabled = true;
    btnContact->SetVisible(true);
    // 5. sizes by the screen's pixels per inch
    wideNavigatorWidth = settings.productId == 7 ? 120 : 122;
    // Widths are scaled once, here. At 120 pixels per inch 64 becomes 80 and 122 becomes 152;
    // WideNavigatorWidth later uses wideNavigatorWidth as already scaled.
    compactNavigatorWidth = Scale(64);
    wideNavigatorWidth = Scale(wideNavigatorWidth);
    expandedNavigatorWidth = wideNavigatorWidth;
    // 6. hints and colours
    NavigatorToolBar->SetShowHint(true);
    RecToolBar->SetColor(kBarColor);
    NavigatorToolBar->SetColor(kBarColor);
    MainMenuActionBar->SetColor(kBarColor);
    panHead->SetColor(RGB(0xF4, 0xF1, 0xE8));
    panToolbar->SetColor(kBarColor);
    panNavigator->SetColor(kBarColor);
    NavigatorToolBar->SetHeight(315);
    // The modules' entries are the navigator tree's; the toolbar stays empty and out of the way.
    NavigatorToolBar->SetVisible(false);
    NavigatorTree->Images = imgsModules;
    NavigatorTree->SetColor(kBarColor);
    // 7. placement
    ApplyWindowPlacement(settings.window);
    // 8. 9. title
    labStatusMessage->SetCaption("");
    // The label begins at the panel's left edge, where the logo also stands (10 to 46), so the
    // leading blanks push the text to the right.
    labTitle->SetCaption(AnsiString::StringOfChar(' ', 39) + "Davek Tervix");
    SetCaption("Davek Tervix");
    // 10. the record toolbar's items and their pictures
    NavigatorToolBar->Items().Clear();
    // Items start hidden; LayoutRecToolBar decides which appear. It addresses positions 0 to 17
    // directly, so the 18 items must exist before its first call.
    for (int i = 0; i < 18; ++i) {
        TActionClientItem* item = RecToolBar->Items().Add();
        item->Caption = kRecItems[i].caption;
        item->Hint = kRecItems[i].hint;
        item->ImageIndex = kRecImages[i];
        item->Visible = false;
    }
    // The null entries belong to the separators at 5, 10 and 12 and to the unused position 16.
    TAction* const recActions[18] = {DataSetPost,   DataSetInsert, DataSetDelete, DataSetRefresh, PrintPreview,
                                     nullptr,       DataSetFirst,  DataSetPrior,  DataSetNext,    DataSetLast,
                                     nullptr,       DataBrowse,    nullptr,       ZoomFullPage,   ZoomPageWidth,
                                     ZoomOptimal,   nullptr,       DataSetPrint};
    for (int i = 0; i < 18; ++i) RecToolBar->Items().Items(i)->Action = recActions[i];
    RecToolBar->Items().Items(17)->Clear();
    RecToolBar->ButtonWidth = Scale(recButtonWidth);
    RecToolBar->SeparatorWidth = Scale(recSeparatorWidth);
    // 11. status bar panels
    StatusBar->Panels(0)->SetWidth(40);
    StatusBar->Panels(5)->SetWidth(120);
    StatusBar->Panels(4)->SetWidth(250);
    // 12. version texts
    labVersion->SetCaption(settings.versionText);
    const AnsiString versionHint = "Programváltozat: "_a + settings.versionText;
    btnVersion->SetHint(versionHint);
    btnVersion->SetShowHint(true);
    labVersion->SetHint(versionHint);
    labVersion->SetShowHint(true);
    // 13. the messages button shows only its hint
    btnMessages->SetHint(btnMessages->Caption());
    btnMessages->SetCaption("");
    btnMessages->SetShowHint(true);
    // The head's buttons show pictures of the skin.
    auto glyph = [](TSpeedButton* b, const char* file) {
        TBitmap bmp;
        try {
            bmp.LoadFromFile(SkinDir() + "\\" + file);
            TImageList fit(nullptr);
            fit.AddMasked(bmp, clBlack);
            fit.GetBitmap(0, bmp);
            b->SetGlyph(bmp);
        } catch (const Exception&) {
        }
    };
    glyph(btnUser, "userstate.bmp");
    glyph(btnVersion, "dbver.bmp");
    glyph(btnMessages, "log_info.bmp");
    glyph(btnContact, "log_user.bmp");
    // 14.
    valueFormatter = new ValueFormatterImp;
    userMenu = new TPopupMenu(this);
    userMenu->AutoHotkeys = maManual;
    databaseMenu = new TPopupMenu(this);
    // Automatic hotkeys would, as in VCL, insert "&" into the captions; the database entry's click
    // reads the path back out of its caption, where an extra character would spoil it.
    databaseMenu->AutoHotkeys = maManual;
    btnUser->DropdownMenu = userMenu;
    btnVersion->DropdownMenu = databaseMenu;

    // The reference is passed on, so CloseQuery's answer decides whether the window closes.
    OnCloseQuery = [this](TObject*, bool& can) { CloseQuery(can); };
    OnResize = [this](TObject*) {
        LayoutNavigator();
        LayoutHead();
        LayoutFormArea();
    };
    panHead->OnResize = [this](TObject*) { LayoutHead(); };
    SetMDIColor(RGB(0xDD, 0xE3, 0xE8));
    panToolbar->OnResize = [this](TObject*) { RecToolBar->RecreateControls(); };

    OnShow = [this](TObject*) { LayoutHead(); };
    // These run last because they use the items, panels and buttons created above.
    MainMenuActionBar->RecreateControls();
    LayoutRecToolBar();
    LayoutNavigator();
    LayoutHead();
}

TQZForm::~TQZForm() {
    DoDestroy();
    // Withdrawn before the delete, so the global pointer never refers to a freed formatter; one
    // set by someone else is left alone.
    if (GlobalValueFormatter::get() == valueFormatter) GlobalValueFormatter::set(nullptr);
    delete valueFormatter;
    if (QZForm == this) QZForm = nullptr;
}

// Multiplies before dividing and drops the fraction: 113 at 120 pixels per inch gives 13560 / 96 =
// 141. Without a Screen object 96 is assumed.
int TQZForm::Scale(int px) const {
    const int ppi = Screen ? Screen->PixelsPerInch() : 96;
    return ppi == 96 ? px : px * ppi / 96;
}

// Accepts "max" or "<width>x<height>". For "1280x900" the "x" is at 5, so the width is characters
// 1 to 4 and the height the 3 characters from 6. Width and height are judged separately: "800x900"
// gives 1024 by 900, since 800 is not above the lower bound. Text without an "x" gives 1024 by
// 730.
void TQZForm::ApplyWindowPlacement(const AnsiString& window) {
    if (window == "max") {
        SetWindowState(wsMaximized);
    } else {
        SetWindowState(wsNormal);
        int w = 1024, h = 730;
        const int x = window.Pos("x");
        if (x > 0) {
            const int ww = StrToIntDef(window.SubString(1, x - 1), 0);
            const int hh = StrToIntDef(window.SubString(x + 1, window.Length() - x), 0);
            if (ww > 800 && ww <= 1920) w = ww;
            if (hh > 600 && hh <= 1080) h = hh;
        }
        SetBounds(Left(), Top(), w, h);
    }
    Position = poDesktopCenter;
}

// Keeps the contact button 8 pixels from the right edge and vertically centred: a client width of
// 1000 puts its left at 892. The status bar follows, so callers get both layouts from one call.
void TQZForm::LayoutHead() {
    const int w = 100, h = 28;
    if (btnContact->Visible()) btnContact->SetBounds(panHead->ClientWidth() - 8 - w, (panHead->Height() - h) / 2, w, h);
    LayoutStatusBar();
}

// Turns the current actionSetup into visible buttons and a bar width. It must run again whenever
// actionSetup changes, since nothing here watches it.
void TQZForm::LayoutRecToolBar() {
    int width = Scale(recStartWidth);
    using E = DatasetActionSetup;
    const int* a = actionSetup.entries;
    const int print = a[E::PrintUpdate];
    // One value per item, nonzero meaning shown. Separator 10 borrows the value of Last and
    // separator 12 that of Browse, so they come and go with those buttons; item 5 is 0 because it
    // is settled after the loop.
    const int modes[18] = {a[E::Save], a[E::Insert], a[E::Delete], a[E::Refresh], print,        0,
                           a[E::First], a[E::Prior], a[E::Next],   a[E::Last],    a[E::Last],   a[E::Browse],
                           a[E::Browse], 0,          0,            0,             0,            print};
    const int button = Scale(recButtonWidth), sep = Scale(recSeparatorWidth);
    bool anyFirst = false;
    for (int i = 0; i < 18; ++i) {
        TActionClientItem* item = RecToolBar->Items().Items(i);
        bool shown = modes[i] != 0;
        if (i >= 13 && i <= 16) shown = false;
        item->Visible = shown;
        // Remembers whether a button of the first group, items 0 to 4, is shown. With just Save
        // and PrintUpdate set, items 0, 4 and 17 appear and the width grows by two buttons and
        // Scale(113).
        if (i <= 4 && shown) anyFirst = true;
        if (!shown) continue;
        if (i <= 9 && i != 5) width += button;
        else if (i == 10 || i == 11 || i == 12) width += sep;
        else if (i == 17) width += Scale(113);
    }
    // The separator after the first group depends on the whole group, so it can be set only once
    // the loop has finished.
    RecToolBar->Items().Items(5)->Visible = anyFirst;
    // The preview button names where its click leads: to the preview, or back to the parameters
    // of a form that shows its preview. It follows the form in view, not the prints run.
    TActionClientItem* preview = RecToolBar->Items().Items(4);
    preview->ImageIndex = actionSetup.previewShown ? 18 : kRecImages[4];
    preview->Caption = actionSetup.previewShown ? "Paraméterek"_a : AnsiString(kRecItems[4].caption);
    RecToolBar->SetColor(kBarColor);
    panPrinter->SetVisible(print != 0);
    RecToolBar->SetWidth(width + 10);
    if (!edPageFrom->Text().IsEmpty()) edPageFrom->SelectAll();
    if (!edPageTo->Text().IsEmpty()) edPageTo->SelectAll();
    // Rebuilt with the new captions and visibility before ContentWidth is read below.
    RecToolBar->RecreateControls();
    // A caption wider than its button widens the bar instead of being cut.
    if (RecToolBar->ContentWidth() + 10 > RecToolBar->Width()) RecToolBar->SetWidth(RecToolBar->ContentWidth() + 10);
    panToolbar->AlignControls();
}

// Fills the formatter from the fixed locale 1038 instead of the machine's own settings, then makes
// it the program's formatter. The formatter must outlive that use, which the destructor ensures by
// withdrawing it.
void TQZForm::SetupFormatting() {
    TFormatSettings fs;
    GetLocaleFormatSettings(1038, fs);
    valueFormatter->SetFormat(fs);
    TrueBoolStrs = {"1", "Y", "y", "I", "i", "ok", "T", "True"};
    FalseBoolStrs = {"0", "N", "n", "no", "F", "False"};
    // Keeps, as in VCL, the application from reloading the format settings when the system's
    // settings change while it runs.
    Application->UpdateFormatSettings = false;
    GlobalValueFormatter::set(valueFormatter);
}

// The base loads its own pictures first, then the two shared lists are filled from the skin
// folder. The bars are rebuilt at the end so that they show the pictures just loaded.
void TQZForm::LoadLanguageImages(const std::vector<AnsiString>& codes) {
    TMainBaseForm::LoadLanguageImages(codes);
    const AnsiString skin = SkinDir();
    auto load = [&](TImageList* list, const std::vector<AnsiString>& names, const char* joker) {
        // With no names configured the list keeps what it has.
        if (names.empty()) return;
        std::vector<const char*> ptrs;
        // The pointers refer to the strings in `names`, which must stay unchanged until
        // LoadImageList returns; the null added below ends the list.
        for (const AnsiString& n : names) ptrs.push_back(n.c_str());
        ptrs.push_back(nullptr);
        std::string failed;
        LoadImageList(list, skin.c_str(), skin.c_str(), ptrs.data(), joker, 2, statusColor, nullptr, failed);
    };
    load(imgShared16, settings.smallBitmaps, "joker16.bmp");
    load(imgShared24, settings.largeBitmaps, "joker24.bmp");
    SetIconFile(skin + "\\TervixLogo.ico");
    for (TImage* img : {imgLogoUpper, imgLogoLower}) {
        // Each logo is tried separately, and an icon that cannot be loaded leaves the start-up
        // running.
        try {
            img->Picture.LoadFromFile(skin + "\\TervixLogo.ico");
        } catch (const Exception&) {
        }
    }
    actNevjegy->ImageIndex = 10;
    MainMenuActionBar->RecreateControls();
    RecToolBar->RecreateControls();
}

// Rebuilds the user and database menus and the user label from companyName, userText and dataPath.
// The menus are cleared first, so it can be called again after a change without doubling entries.
void TQZForm::ShowUserInfo() {
    if (userText.IsEmpty()) userText = "???";
    userMenu->Items()->Clear();
    auto* company = new TMenuItem(userMenu);
    company->Caption = "Cég:\t"_a + companyName;
    userMenu->Items()->Add(company);
    auto* user = new TMenuItem(userMenu);
    user->Caption = "Felhasználó:\t"_a + userText;
    userMenu->Items()->Add(user);

    databaseMenu->Items()->Clear();
    auto* db = new TMenuItem(databaseMenu);
    db->Caption = "Adatbázis: "_a + dataPath;
    db->OnClick = [](TObject* sender) {
        const AnsiString caption = static_cast<TMenuItem*>(sender)->Caption;
        // The path is what follows the first ": ". With one byte per letter, "Adatbázis: D:\adat"
        // has length 18 and p = 10, so 18 - 10 - 1 = 7 characters are taken from 12: "D:\adat".
        // Changing the caption's wording is harmless as long as ": " stands first before the path.
        const int p = caption.Pos(": ");
        if (p > 0) vcl::ShellOpen(caption.SubString(p + 2, caption.Length() - p - 1));
    };
    databaseMenu->Items()->Add(db);
    // Switching to another database is offered only when freeDbPath allows it.
    if (freeDbPath) {
        auto* line = new TMenuItem(databaseMenu);
        line->Caption = "-";
        databaseMenu->Items()->Add(line);
        auto* other = new TMenuItem(databaseMenu);
        other->Caption = "Másik adatbázis választása"_a;
        other->OnClick = [this](TObject*) { ChooseOtherDatabase(); };
        databaseMenu->Items()->Add(other);
    }
    btnUser->SetHint(companyName);
    btnUser->SetShowHint(true);
    labUser->SetHint("Cég: "_a + companyName + "\n" + "Felhasználó: "_a + userText);
    labUser->SetShowHint(true);
    labUser->SetCaption(companyName + " / " + userText);
    LayoutHead();
}

// Sends a command to its handler. The commands recognised here return at once and do not reach the
// base, even when the about box is not shown because the product differs or no ShowAboutBox is
// set.
void TQZForm::ExecuteFrameActions(TAction* action) {
    if (action == actNevjegy) {
        if (settings.productId == 6 && ShowAboutBox) ShowAboutBox();
        return;
    }
    if (action == actContact) {
        SendFeedbackMail();
        return;
    }
    if (action == actNyilatkozat || action == actUgyfelszolgalat || action == actTavfelugyelet ||
        action == actWeboldal || action == actHirek || action == actUpgrade) {
        OpenSupportDocument(action);
        return;
    }
    TMainBaseForm::ExecuteFrameActions(action);
}

// The last name is the fallback for any other action, so callers must pass one of the six support
// actions, as ExecuteFrameActions does.
AnsiString TQZForm::SupportDocumentPage(TAction* action) {
    return action == actNyilatkozat       ? "Megfeleloseg"
           : action == actUgyfelszolgalat ? "Ugyfelszolgalat"
           : action == actTavfelugyelet   ? "Tavfelugyelet"
           : action == actWeboldal        ? "Honlap"
           : action == actHirek           ? "Hirek"
                                          : "Frissites";
}

bool TQZForm::OpenSupportDocument(TAction* action) {
    // The page of the installation's documentation folder; a missing page or a desktop that
    // cannot show it is told, never passed over in silence.
    const AnsiString name = SupportDocumentPage(action);
    const AnsiString page = HelpDocumentPath(settings.docFolder, name.c_str());
    if (!page.IsEmpty() && vcl::ShellOpen(page)) return true;
    const AnsiString heading = "A(z) „"_a + action->Caption + "” dokumentum nem nyitható meg."_a;
    const AnsiString text = page.IsEmpty() ? "Ehhez a telepítéshez nem tartozik ilyen dokumentum."_a
                                           : "Ezen a gépen nincs beállítva program a weblapok megjelenítésére."_a;
    // Put together anew because `page` may be empty, and the user should still see which file was
    // looked for.
    const AnsiString where = sys::JoinPath(settings.docFolder, name + ".html");
    Warningbox(this, heading.c_str(), text.c_str(), where.c_str());
    return false;
}

// Builds the mail link with subject and program version, then copies it character by character,
// turning blanks into "%20": "a b" becomes "a%20b".
AnsiString TQZForm::FeedbackMailLink() const {
    AnsiString link = "mailto:" + settings.supportMail + "?subject=" + "Észrevétel a Tervix programról"_a +
                      "&body=" + "Programváltozat: "_a + settings.versionText;
    AnsiString out;
    for (int i = 1; i <= link.Length(); ++i) out += link[i] == ' ' ? AnsiString("%20") : AnsiString(link[i]);
    return out;
}

bool TQZForm::SendFeedbackMail() {
    if (vcl::OpenUrl(FeedbackMailLink())) return true;
    // Without a support address the line naming the addressee is left out of the box; the version
    // is shown either way, so the user can still write by other means.
    const AnsiString to = settings.supportMail.IsEmpty() ? AnsiString() : "Címzett: "_a + settings.supportMail + "\n";
    Warningbox(this, "Az észrevétel levele nem készíthető el."_a.c_str(),
               "Ezen a gépen nincs beállítva levelezőprogram. Írja meg észrevételét levélben, és adja meg\n"
               "benne a program változatát."_a.c_str(),
               (to + "Programváltozat: "_a + settings.versionText).c_str());
    return false;
}

int TQZForm::WideNavigatorWidth() const {
    // At least the wide width; wider when an entry's text beside its picture would be cut: the
    // tree's steps (one for the top-level marks, one more below a module), the picture with its
    // spacing, and the tree's frame.
    TCanvas measure;
    // Measured with the tree's own font, since another font would give other text widths.
    measure.Font()->Assign(NavigatorTree->Font());
    const int step = Scale(12), picture = Scale(16), room = Scale(18);
    int width = wideNavigatorWidth;
    TTreeNodes& nodes = NavigatorTree->Items();
    for (int i = 0; i < nodes.Count(); ++i) {
        TTreeNode* root = nodes.Item(i);
        width = std::max(width, step + picture + room + measure.TextWidth(root->Text()));
        // Just two levels are measured, modules and their direct entries. At 96 pixels per inch a
        // text 90 wide needs 12 + 16 + 18 + 90 = 136 at module level and 24 + 16 + 18 + 90 = 148
        // below it; the larger beats a base width of 122.
        for (int j = 0; j < root->Count(); ++j)
            width = std::max(width, 2 * step + picture + room + measure.TextWidth(root->Item(j)->Text()));
    }
    return width;
}

void TQZForm::LayoutNavigator() {
    // A width of exactly 1024, the default of ApplyWindowPlacement, still counts as wide.
    const bool compact = Width() < 1024;
    // Measured again on each wide layout, so entries added to the tree since then widen the
    // navigator at the next call.
    if (!compact) expandedNavigatorWidth = WideNavigatorWidth();
    panNavigator->SetWidth(compact ? compactNavigatorWidth : expandedNavigatorWidth);
    NavigatorToolBar->HorzMargin = compact ? 3 : 1;
    labNavigator->SetCaption(compact ? "Nav" : "Navigátor"_a);
    NavigatorToolBar->ShowCaptions = !compact;
    NavigatorToolBar->RecreateControls();
    // The compact navigator shows pictures only, as the toolbar did: every entry by its picture,
    // its text as its tooltip.
    NavigatorTree->SetShowTexts(!compact);
    AlignControls();
}

// Refuses while a modal loop is running, whatever the incoming value. Otherwise the user is asked
// only if closing is still allowed and formCenter reports unsaved work; a refusal there keeps the
// window open.
void TQZForm::CloseQuery(bool& canClose) {
    if (Application->ModalLevel() != 0) {
        canClose = false;
        if (ShowWarning)
            ShowWarning("Tallózás közben nem lehet lekapcsolni a programot!"_a,
                        "Először ki kell lépni az aktív tallózásból,\nés utána már ki lehet kapcsolni a programot!"_a);
        return;
    }
    // the open forms are closed by force on the way out: unsaved work goes only when the user lets it
    if (canClose && formCenter && formCenter->hasUnsavedWork() && !formCenter->confirmClose(AnsiString()))
        canClose = false;
}

// The order protects the stored path: confirm, pick a folder, check it, save it, and only then
// switch company. Leaving at any earlier step keeps the old setting.
void TQZForm::ChooseOtherDatabase() {
    const int answer = YesNobox(this, "Biztos benne hogy egy másik cég adataira vált át?"_a.c_str(),
                                "Az adatbázis útvonal direkt kiválasztása haladó szintű hozzáértést kíván!\nA választás végleges, a legközelebbi indításnál is az új adatbázis látja majd."_a.c_str(),
                                nullptr, 8);
    // Any answer other than 4 ends the change here.
    if (answer != 4) return;
    CurrentPathGuard keep;
    AnsiString folder;
    if (!SelectDirectory("Adatbázis útvonala"_a, ".\\", folder)) return;
    // A folder without a company's databases is refused before it is saved: saved, it would
    // fail every later login until the settings file were mended by hand.
    const AnsiString problem = CheckDatabasePath ? CheckDatabasePath(folder) : AnsiString();
    if (!problem.IsEmpty()) {
        Errorbox(this, "A választott mappa nem használható adatbázisként!"_a.c_str(),
                 (problem + "\nAz adatbázis útvonala nem változott."_a).c_str());
        return;
    }
    if (SetDatabasePath && !SetDatabasePath(folder)) {
        Errorbox(this, "Az adatbázis útvonala nem menthető!"_a.c_str(),
                 "A beállításfájl nem írható; az adatbázis útvonala nem változott."_a.c_str());
        return;
    }
    // Comes last, so the switch runs after SetDatabasePath, where set, has reported success.
    if (SwitchCompany) SwitchCompany();
}

