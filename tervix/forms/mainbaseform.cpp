/*
 * Builds the MDI main window and connects its tool bar, function keys, status bar, window list and
 * module menus to the active data form. Record actions and function keys meet in ExecuteAction,
 * which reads the action setup last sent by FormCenter and either hands the operation to
 * FormCenter or runs it on a dataset. Reports come back through the slot objects, which copy the
 * setup, write the status line or open message boxes. Module functions and open windows are kept
 * in vectors that tie an action to its operation or form, and an action must leave all of these
 * places before it is deleted. The images have to be loaded before LoadStage, which puts them on
 * the buttons.
 */
#include "tervix/forms/mainbaseform.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/sys/codepage.h"
#include "platform/sys/files.h"
#include "platform/sys/format.h"
#include "platform/sys/literal.h"
#include "platform/vcl/dbclient.h"
#include "platform/vcl/dbgrids.h"
#include "tervix/forms/dbbaseform.h"
#include "tervix/forms/loginforms.h"
#include "tervix/forms/pathutils.h"
#include "tervix/framework/services/msgsink.h"
#include "tervix/framework/services/uimodel.h"
#include "tervix/framework/services/utilities.h"
#include "vclkit/Imageutils.h"
#include "vclkit/Msgbox.h"

namespace {

// The position in this list is the image index used in the rest of the code, for example 13 and 14
// for the commit results, 15 to 17 for the states and 18 to 20 for the modes. A new name belongs
// at the end, before the null that closes the list.
const char* const kStatusImages[] = {
    "verlog.bmp",      "userstate.bmp",     "security.bmp",  "dbver.bmp",       "userlog.bmp",     "systemlog.bmp",
    "log_info.bmp",    "log_ok.bmp",        "log_error.bmp", "log_question.bmp", "log_warning.bmp", "log_excpt.bmp",
    "log_user.bmp",    "log_commitok.bmp",  "log_commitfail.bmp", "modeclean.bmp", "modedirty.bmp", "modeworking.bmp",
    "modeinsert.bmp",  "modeupdate.bmp",    "moderead.bmp",  nullptr};

// The assignment names and what they enter into the key table: operation, sub-operation.
struct AssignmentName {
    const char* name;
    int operation;
    int sub;
};
// The operation numbers have to agree with the op constants, because DispatchKey compares the two.
// The rows with operation 1 differ only in their sub-operation, which is what SubOperationOf and
// KeyOf work with.
const AssignmentName kKeyNames[] = {
    {"save", 7, 0},   {"insert", 4, 0},     {"delete", 6, 0},      {"refresh", 3, 0},       {"first", 8, 0},
    {"prev", 9, 0},   {"next", 10, 0},      {"last", 11, 0},       {"browse", 15, 0},       {"search", 16, 0},
    {"exit", 17, 0},  {"add", 1, 13},       {"replace", 1, 14},    {"remove", 1, 3},        {"nextinput", 1, 21},
    {"previnput", 1, 22}, {"cancelinput", 1, 23}, {"finishinput", 1, 24},
};

// The search status text with the found count: the text comes from the text file, so it is no
// printf format; its first "%d" takes the count, "%%" is one "%", any other "%" stays as it is.
AnsiString WithCount(const AnsiString& text, int count) {
    std::string out;
    const std::string s = text.str();
    // Only the first "%d" is replaced. With a count of 7, "%d of 100%%" becomes "7 of 100%", and
    // "%d/%d" becomes "7/%d".
    bool placed = false;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 1 < s.size() && s[i + 1] == '%') {
            out += '%';
            ++i;
        } else if (!placed && s[i] == '%' && i + 1 < s.size() && s[i + 1] == 'd') {
            out += std::to_string(count);
            placed = true;
            ++i;
        } else {
            out += s[i];
        }
    }
    return AnsiString(out.c_str());
}

AnsiString WithoutAmpersands(const AnsiString& s) {
    AnsiString out;
    // AnsiString counts its characters from 1, so the loop runs up to and including Length().
    for (int i = 1; i <= s.Length(); ++i)
        if (s[i] != '&') out += s[i];
    return out;
}

// `id` is the number exchanged with SetLanguage and CurrentLanguage. `name` is the menu caption,
// and SwitchLanguage finds the menu entry by it, so two languages must not share a name.
struct Language {
    const char* code;
    int id;
    const char* name;
};
const Language kLanguages[] = {
    {"hun", 1038, "Magyar"},   {"eng", 1033, "English"}, {"ger", 1031, "German"}, {"ita", 1040, "Italian"},
    {"esp", 1034, "Spanish"},  {"csy", 1029, "Czech"},   {"sky", 1051, "Slovak"}, {"hrv", 1050, "Croatian"},
    {"rus", 1049, "Russian"},  {"rom", 1048, "Romanian"}, {"fra", 1036, "French"}, {"nld", 1043, "Dutch"},
};
const Language* LanguageOf(const AnsiString& code) {
    for (const Language& l : kLanguages)
        if (code == l.code) return &l;
    return nullptr;
}
const Language* LanguageOf(int id) {
    for (const Language& l : kLanguages)
        if (l.id == id) return &l;
    return nullptr;
}

// Makes the flat buttons of the printer panel and the navigator head as well as those of the
// status bar. Position and size are left to the caller.
TSpeedButton* StatusButton(TMainBaseForm* owner, TWinControl* parent, const AnsiString& caption) {
    auto* b = new TSpeedButton(owner);
    b->SetParent(parent);
    b->SetFlat(true);
    b->SetCaption(caption);
    return b;
}

}  // namespace

// ---- the key table ----

std::vector<KeyboardAssignment> DefaultKeyAssignments() {
    // The defaults go through the same Parse as assignments given from outside, and a text that
    // does not parse is left out. Names such as "search", "exit" and the input steps have no
    // default key.
    std::vector<KeyboardAssignment> out;
    for (const char* t : {"save=F2", "insert=F3", "delete=F4", "refresh=F5", "first=CTRL+F7", "prev=F7", "next=F8",
                          "last=CTRL+F8", "browse=F9"}) {
        KeyboardAssignment a;
        if (a.Parse(t)) out.push_back(a);
    }
    return out;
}

// A given list replaces the defaults completely; the two are not merged, so a key missing from the
// list has no function. An empty list means the defaults.
void FunctionKeyTable::Build(const std::vector<KeyboardAssignment>& given) {
    const std::vector<KeyboardAssignment> list = given.empty() ? DefaultKeyAssignments() : given;
    entries.clear();
    // These are virtual key codes: 112 to 123 are F1 to F12, 27 is Escape. KeyHook drops keys
    // outside the ranges, so an assignment to another key is stored but not reached from there.
    ranges = {{112, 123}, {27, 27}};
    for (const KeyboardAssignment& a : list) {
        for (const AssignmentName& k : kKeyNames) {
            if (a.Name != k.name) continue;
            if (Find(a.KeyCode, a.Shift, a.Ctrl, a.Alt)) break;  // the first entry of a key stays
            entries.push_back({a.KeyCode, a.Shift, a.Ctrl, a.Alt, k.operation, k.sub});
            break;
        }
    }
}

// A table without ranges accepts every key. Both ends of a range belong to it.
bool FunctionKeyTable::InRange(int key) const {
    if (ranges.empty()) return true;
    for (const auto& r : ranges)
        if (key >= r.first && key <= r.second) return true;
    return false;
}

// All three modifiers must match exactly, so an entry for F7 is not found with Ctrl held down. The
// flags are stored as numbers and are compared as true or false.
const FunctionKeyEntry* FunctionKeyTable::Find(int key, bool shift, bool ctrl, bool alt) const {
    for (const FunctionKeyEntry& e : entries)
        if (e.key == key && (e.shift != 0) == shift && (e.ctrl != 0) == ctrl && (e.alt != 0) == alt) return &e;
    return nullptr;
}

// The modifiers come here in the order ctrl, alt, shift, but Find takes shift, ctrl, alt. The
// result 0 stands both for a key without an entry and for an entry without a sub-operation.
int FunctionKeyTable::SubOperationOf(int key, bool ctrl, bool alt, bool shift) const {
    const FunctionKeyEntry* e = Find(key, shift, ctrl, alt);
    return e ? e->subOperation : 0;
}

// `out` may be null when only the existence of a key matters; it is written only when one is
// found.
bool FunctionKeyTable::KeyOf(int sub, Key* out) const {
    FunctionKeyEntry e;
    if (!KeyOf(sub, &e)) return false;
    if (out) *out = Key{e.key, e.ctrl != 0, e.alt != 0, e.shift != 0};
    return true;
}

// The first matching entry wins when several keys lead to one sub-operation. Entries without a
// sub-operation carry 0, so asking for 0 finds the first of those, which is F2 in the default
// table.
bool FunctionKeyTable::KeyOf(int sub, FunctionKeyEntry* out) const {
    for (const FunctionKeyEntry& e : entries) {
        if (e.subOperation != sub) continue;
        if (out) *out = e;
        return true;
    }
    return false;
}

// ---- construction ----

TMainBaseForm::TMainBaseForm(TComponent* owner) : TBaseForm(owner) {
    SetFormStyle(fsMDIForm);
    Font().SetName("Tahoma");
    Font().SetHeight(-12);
    // The mode box comes first because FormCenter receives it; the destructor releases them in the
    // opposite order.
    modebox = new Modebox(&modeboxSlots);
    formCenter = new FormCenter(&centerSlots, modebox);

    panHead = new TPanel(this);
    panHead->SetParent(this);
    panHead->SetBevelOuter(bvNone);
    panHead->SetHeight(44);
    panHead->SetAlign(alTop);

    panToolbar = new TPanel(this);
    panToolbar->SetParent(this);
    panToolbar->SetBevelOuter(bvNone);
    // The top of 50 lies below the 44 pixels of panHead. Both panels are aligned to the top, and
    // this keeps the tool bar under the head.
    panToolbar->SetTop(50);
    panToolbar->SetHeight(58);
    panToolbar->SetAlign(alTop);
    RecToolBar = new TActionToolBar(this);
    RecToolBar->SetParent(panToolbar);
    RecToolBar->SetAlign(alLeft);
    RecToolBar->SetWidth(40);
    RecToolBar->Font().SetHeight(-11);
    panToolbarMiddle = new TPanel(this);
    panToolbarMiddle->SetParent(panToolbar);
    panToolbarMiddle->SetBevelOuter(bvNone);
    panToolbarMiddle->SetAlign(alClient);
    panPrinter = new TPanel(this);
    panPrinter->SetParent(panToolbar);
    panPrinter->SetBevelOuter(bvNone);
    panPrinter->SetWidth(204);
    panPrinter->SetAlign(alRight);
    panPrinter->SetVisible(false);
    cbPrinters = new TComboBox(this);
    cbPrinters->SetParent(panPrinter);
    cbPrinters->SetStyle(csDropDownList);
    cbPrinters->SetBounds(4, 5, 196, 24);
    btnPortrait = StatusButton(this, panPrinter, "");
    btnPortrait->SetBounds(4, 31, 22, 24);
    btnPortrait->SetHint("Álló"_a);
    btnLandscape = StatusButton(this, panPrinter, "");
    btnLandscape->SetBounds(27, 31, 22, 24);
    btnLandscape->SetHint("Fekvő"_a);
    edPageFrom = new TEdit(this);
    edPageFrom->SetParent(panPrinter);
    edPageFrom->SetBounds(53, 32, 36, 22);
    lanPrinterPageSep = new TLabel(this);
    lanPrinterPageSep->SetParent(panPrinter);
    lanPrinterPageSep->SetCaption("-");
    lanPrinterPageSep->SetBounds(91, 35, 8, 16);
    edPageTo = new TEdit(this);
    edPageTo->SetParent(panPrinter);
    edPageTo->SetBounds(99, 32, 36, 22);
    btnCurrentPage = StatusButton(this, panPrinter, "Ez");
    btnCurrentPage->SetBounds(138, 31, 26, 24);
    btnAllPages = StatusButton(this, panPrinter, "Mind");
    btnAllPages->SetBounds(165, 31, 36, 24);
    // Both page buttons share one handler, which tells them apart by the sender.
    btnCurrentPage->OnClick = [this](TObject* s) { CurrentPageClick(s); };
    btnAllPages->OnClick = [this](TObject* s) { CurrentPageClick(s); };
    btnPortrait->OnClick = [this](TObject* s) { DataSetPrintExecute(s); };
    btnLandscape->OnClick = [this](TObject* s) { DataSetPrintExecute(s); };
    cbPrinters->OnChange = [this](TObject* s) { DataSetPrintExecute(s); };
    edPageFrom->OnClick = [this](TObject*) { edPageFrom->SetFocus(); };

    // The status bar: message, language, mode and state buttons, user and version, status line.
    StatusBar = new TStatusBar(this);
    StatusBar->SetParent(this);
    // LayoutStatusBar refers to these seven panels by index, so their order has to match its
    // switch. The widths are starting values, and the last panel grows with the window.
    const int widths[7] = {40, 90, 90, 100, 250, 120, 200};
    for (int i = 0; i < 7; ++i) {
        TStatusPanel* p = StatusBar->AddPanel();
        p->Style = psOwnerDraw;
        p->SetWidth(widths[i]);
    }
    btnMessages = StatusButton(this, StatusBar, "Üzenetek"_a);
    btnMessages->SetHint("Üzenetek"_a);
    // Opening or closing the message panel changes the height left for the data forms, so
    // FormCenter has to receive the new area as well.
    btnMessages->OnClick = [this](TObject*) {
        panMessages->SetVisible(!panMessages->Visible());
        AlignControls();
        LayoutFormArea();
    };
    btnLanguages = StatusButton(this, StatusBar, "Magyar");
    btnModebox = StatusButton(this, StatusBar, "Üzemmód"_a);
    btnStatebox = StatusButton(this, StatusBar, "Állapot"_a);
    btnUser = StatusButton(this, StatusBar, "");
    btnVersion = StatusButton(this, StatusBar, "");
    labUser = new TLabel(this);
    labUser->SetParent(StatusBar);
    labUser->SetLayout(tlCenter);
    labUser->SetAutoSize(false);
    labVersion = new TLabel(this);
    labVersion->SetParent(StatusBar);
    labVersion->SetLayout(tlCenter);
    labVersion->SetAutoSize(false);
    imgResultType = new TImage(this);
    imgResultType->SetParent(StatusBar);
    imgResultType->SetBounds(0, 0, 20, 20);
    imgResultType->Center = true;
    labStatusMessage = new TLabel(this);
    labStatusMessage->SetParent(StatusBar);
    labStatusMessage->SetLayout(tlCenter);
    labStatusMessage->SetAutoSize(false);
    StatusBar->OnResize = [this](TObject*) { LayoutStatusBar(); };

    // The message panel: own messages, the system events (the message log) and updates.
    panMessages = new TPanel(this);
    panMessages->SetParent(this);
    panMessages->SetBevelOuter(bvNone);
    panMessages->SetHeight(150);
    panMessages->SetTop(2000);
    panMessages->SetAlign(alBottom);
    panMessages->SetVisible(false);
    pageMessages = new TPageControl(this);
    pageMessages->SetParent(panMessages);
    pageMessages->SetAlign(alClient);
    sheetMsgs = new TTabSheet(this);
    sheetMsgs->SetPageControl(pageMessages);
    sheetMsgs->SetCaption("Üzenetek"_a);
    edUserMsg = new TMemo(this);
    edUserMsg->SetParent(sheetMsgs);
    edUserMsg->SetAlign(alClient);
    sheetEvents = new TTabSheet(this);
    sheetEvents->SetPageControl(pageMessages);
    sheetEvents->SetCaption("Rendszer események"_a);
    sheetUpdates = new TTabSheet(this);
    sheetUpdates->SetPageControl(pageMessages);
    sheetUpdates->SetCaption("Frissítések"_a);
    pageMessages->SetActivePage(sheetEvents);

    // The log lives in memory only. The field definitions must be complete before CreateDataSet,
    // and the fields whose labels are set below exist only after it.
    messageLog = new TClientDataSet(this);
    messageLog->FieldDefs()->Add("type", ftString, 1);
    messageLog->FieldDefs()->Add("date", ftDateTime);
    messageLog->FieldDefs()->Add("text", ftString, 100);
    messageLog->FieldDefs()->Add("sender", ftString, 50);
    messageLog->CreateDataSet();
    // "ddddd" is the system's short date and "t" its short time.
    if (auto* f = dynamic_cast<TDateTimeField*>(messageLog->FindField("date"))) f->DisplayFormat = "ddddd t";
    messageLog->FieldByName("type")->SetDisplayLabel("Típus"_a);
    messageLog->FieldByName("date")->SetDisplayLabel("Időpont"_a);
    messageLog->FieldByName("text")->SetDisplayLabel("Üzenet"_a);
    messageLog->FieldByName("sender")->SetDisplayLabel("Küldő"_a);
    messageSource = new TDataSource(this);
    messageSource->SetDataSet(messageLog);
    gridSystem = new TDBGrid(this);
    gridSystem->SetParent(sheetEvents);
    gridSystem->SetAlign(alClient);
    gridSystem->SetDataSource(messageSource);
    const int colWidths[4] = {40, 130, 640, 160};
    // The columns come from the dataset that has just been attached, so the widths can be set only
    // now. The loop stops at the smaller of the column count and the four widths.
    for (int i = 0; i < gridSystem->Columns()->Count() && i < 4; ++i) gridSystem->Columns()->Items(i)->SetWidth(colWidths[i]);

    panNavigator = new TPanel(this);
    panNavigator->SetParent(this);
    panNavigator->SetBevelOuter(bvNone);
    panNavigator->SetWidth(expandedNavigatorWidth);
    panNavigator->SetAlign(alLeft);
    labNavigator = new TLabel(this);
    labNavigator->SetParent(panNavigator);
    labNavigator->SetAutoSize(false);
    labNavigator->SetHeight(22);
    labNavigator->SetAlign(alTop);
    labNavigator->SetAlignment(taCenter);
    labNavigator->SetLayout(tlCenter);
    labNavigator->Font().SetStyle(fsBold);
    // "*" in the navigator's head moves the navigator to the other side of the window.
    btnNavSideAlign = StatusButton(this, panNavigator, "*");
    btnNavSideAlign->SetHint("Navigátor a másik oldalra"_a);
    btnNavSideAlign->SetShowHint(true);
    btnNavSideAlign->OnClick = [this](TObject*) { NavSideAlignClick(); };
    // Keeps the 16 pixel button 3 pixels from the right edge: a panel 200 wide puts it at 181. It
    // has to be brought to the front because the head label covers the same strip.
    panNavigator->OnResize = [this](TObject*) {
        btnNavSideAlign->SetBounds(std::max(0, panNavigator->Width() - 19), 3, 16, 16);
        btnNavSideAlign->BringToFront();
    };
    NavigatorToolBar = new TActionToolBar(this);
    NavigatorToolBar->SetParent(panNavigator);
    NavigatorToolBar->Orientation = boTopToBottom;
    NavigatorToolBar->SetTop(30);
    NavigatorToolBar->SetAlign(alTop);
    // The modules' navigator entries: a node for each, under the module's first entry.
    NavigatorTree = new TTreeView(this);
    NavigatorTree->SetParent(panNavigator);
    NavigatorTree->SetTop(60);
    NavigatorTree->SetAlign(alClient);
    NavigatorTree->SetIndent(12);
    NavigatorTree->OnChoose = [this](TObject*, TTreeNode* node) { ChooseNavigatorNode(node); };

    imgsLanguages = new TImageList(this);
    imgsLanguages->Width = 20;
    imgsLanguages->Height = 14;
    imgsStatusbar = new TImageList(this);
    imgsModules = new TImageList(this);
    imgsModules->Width = imgsModules->Height = 32;
    languageMenu = new TPopupMenu(this);
    languageMenu->Images = imgsLanguages;
    btnLanguages->DropdownMenu = languageMenu;
    WindowListActionManager = new TActionManager(this);

    // The record actions and what each runs.
    DatasetActions = new TActionManager(this);
    auto dsAction = [this](const char* name, const AnsiString& caption, TDataSetActionKind kind) {
        auto* a = new TDataSetAction(this, kind);
        a->Name = name;
        a->Caption = caption;
        DatasetActions->Add(a);
        return a;
    };
    using E = DatasetActionSetup;
    DataSetPost = dsAction("DataSetPost", "Rögzít"_a, dakPost);
    // The keys named in these hints are plain text that matches DefaultKeyAssignments, so a change
    // of a default key has to be made here too.
    DataSetPost->Hint = "Rögzítés - F2"_a;
    DataSetInsert = dsAction("DataSetInsert", "Új"_a, dakInsert);
    DataSetInsert->Hint = "Új adatlap - F3"_a;
    DataSetDelete = dsAction("DataSetDelete", "Töröl"_a, dakDelete);
    DataSetDelete->Hint = "Törlés - F4"_a;
    DataSetRefresh = dsAction("DataSetRefresh", "Frissít"_a, dakRefresh);
    DataSetRefresh->Hint = "Frissítés - F5"_a;
    DataSetFirst = dsAction("DataSetFirst", "Első"_a, dakFirst);
    DataSetFirst->Hint = "Első tétel - Ctrl-F7"_a;
    DataSetPrior = dsAction("DataSetPrior", "Előző"_a, dakPrior);
    DataSetPrior->Hint = "Előző tétel - F7"_a;
    DataSetNext = dsAction("DataSetNext", "Következő"_a, dakNext);
    DataSetNext->Hint = "Következő tétel - F8"_a;
    DataSetLast = dsAction("DataSetLast", "Utolsó"_a, dakLast);
    DataSetLast->Hint = "Utolsó tétel - Ctrl-F8"_a;
    DataSetCancel = dsAction("DataSetCancel", "Elvet"_a, dakCancel);
    auto plain = [this](TActionManager* list, const char* name, const AnsiString& caption) {
        auto* a = new TAction(this);
        a->Name = name;
        a->Caption = caption;
        list->Add(a);
        return a;
    };
    DataBrowse = plain(DatasetActions, "DataBrowse", "Tallóz"_a);
    DataBrowse->Hint = "Adatmező tallózása - F9"_a;
    DataSetPrint = plain(DatasetActions, "DataSetPrint", "Nyomtatás"_a);
    PrintPreview = plain(DatasetActions, "PrintPreview", "Nyomtatási kép"_a);
    ZoomFullPage = plain(DatasetActions, "ZoomFullPage", "Teljes lap"_a);
    ZoomPageWidth = plain(DatasetActions, "ZoomPageWidth", "Szélesség"_a);
    ZoomOptimal = plain(DatasetActions, "ZoomOptimal", "Optimális"_a);
    // Each row holds the action, its operation, the setup entry that decides how it runs and the
    // setup entry that decides how it is enabled. A -1 in the third place sends the action
    // straight to DataSetPrintExecute.
    recordActions_ = {
        {DataSetPost, opSave, E::Save, E::EditingUpdate},
        {DataSetInsert, opNew, E::Insert, E::EditingUpdate},
        {DataSetDelete, opDelete, E::Delete, E::EditingUpdate},
        {DataSetRefresh, opRefresh, E::Refresh, E::RefreshUpdate},
        {DataSetFirst, opFirst, E::First, E::NavigationUpdate},
        {DataSetPrior, opPrior, E::Prior, E::NavigationUpdate},
        {DataSetNext, opNext, E::Next, E::NavigationUpdate},
        {DataSetLast, opLast, E::Last, E::NavigationUpdate},
        {DataBrowse, opBrowse, E::Browse, E::NavigationUpdate},
        {DataSetPrint, opPrint, -1, E::PrintUpdate},
        {PrintPreview, opPreview, -1, E::PreviewUpdate},
        {ZoomFullPage, opPrint, -1, E::PreviewUpdate},
        {ZoomPageWidth, opPrint, -1, E::PreviewUpdate},
        {ZoomOptimal, opPrint, -1, E::PreviewUpdate},
    };
    for (const RecordAction& r : recordActions_) {
        TAction* a = r.action;
        // The action pointer is captured, not the table row, so the handlers do not depend on
        // where the vector keeps its rows.
        a->OnExecute = [this, a](TObject*) { ExecuteAction(a, 0); };
        a->OnUpdate = [this, a](TObject*) { UpdateAction(a); };
    }
    PrintActions = new TActionManager(this);
    PrintPDF = plain(PrintActions, "PrintPDF", "PDF");
    PrintRTF = plain(PrintActions, "PrintRTF", "RTF");
    PrintTXT = plain(PrintActions, "PrintTXT", "TXT");
    PrintXLS = plain(PrintActions, "PrintXLS", "XLS");
    PrintXML = plain(PrintActions, "PrintXML", "XML");
    PrintHTML = plain(PrintActions, "PrintHTML", "HTML");
    PrintCharacter = plain(PrintActions, "PrintCharacter", "Karakteres");
    // The file format actions are not in recordActions_, so they bypass ExecuteAction and
    // UpdateAction and go directly to printing.
    for (TAction* a : PrintActions->Actions) a->OnExecute = [this](TObject* s) { DataSetPrintExecute(s); };
    mnuPrintFileType = new TPopupMenu(this);

    ShowWarning = [this](const AnsiString& heading, const AnsiString& text) {
        Warningbox(this, heading.c_str(), text.c_str());
    };

    // WParam selects the step: 0 runs the start-up, 1 shows or hides the navigator depending on
    // LParam, 2 switches the company. Other values are ignored.
    SetMessageHandler(WM_MAIN_STARTUP, [this](TMessage& m) {
        switch (m.WParam) {
            case 0:
                if (StartUp) {
                    // Cleared however the start-up ends, a thrown one included.
                    struct Flag {
                        bool& on;
                        ~Flag() { on = false; }
                    } running{startingUp};
                    startingUp = true;
                    StartUp();
                }
                break;
            case 1:
                if (!closing) ShowNavigator(m.LParam == 1);
                break;
            case 2:
                if (SwitchCompany) SwitchCompany();
                break;
            default: break;
        }
    });
    SetMessageHandler(WM_MAIN_NOTIFY, [this](TMessage& m) {
        // A notification still in the queue when the window closes is dropped, because the forms
        // it might concern are going away.
        if (!closing && Notify) Notify(m.WParam, m.LParam);
    });
    TCloseEvent close = [this](TObject*, TCloseAction&) {
        // CloseForms sets `closing`, so a second close event does not run the shutdown again.
        if (closing) return;
        if (Screen) Screen->OnActiveControlChange = nullptr;
        CloseForms();
        // Handles the messages left over from closing the forms before ShutDown runs.
        Application->ProcessMessages();
        if (ShutDown) ShutDown();
    };
    OnClose = close;
    // Has to stay behind the filling of recordActions_, because it ends by updating all of those
    // actions.
    ShowModeAndState();
    LayoutStatusBar();
}

// The order matters: the key hook goes first because it captures this window, then the slots are
// detached, then the data forms, FormCenter and finally the mode box that FormCenter was given.
TMainBaseForm::~TMainBaseForm() {
    DoDestroy();
    if (hookInstalled_) Application->OnMessage = previousHook_;
    // The data forms this window owns go before FormCenter, which they still talk to.
    formCenter->setSlots(nullptr);
    // Runs backwards and checks the count again at each step, because deleting one form may remove
    // further components from the list.
    for (int i = ComponentCount() - 1; i >= 0; --i)
        if (i < ComponentCount())
            if (auto* f = dynamic_cast<TDbBaseForm*>(Components(i))) delete f;
    formCenter->closeAll();
    delete formCenter;
    formCenter = nullptr;
    delete modebox;
}

// Without a text source the key itself is returned, so a message still shows something that can be
// identified.
AnsiString TMainBaseForm::Text(const char* key) const {
    return MessageText ? MessageText(AnsiString(key)) : AnsiString(key);
}

// `closing` is set first so that navigator and notification messages are ignored from here on. The
// slots stay connected while the forms close, so reports made during closing still arrive, and are
// detached afterwards. AttachFormCenter undoes both.
void TMainBaseForm::CloseForms() {
    closing = true;
    formCenter->closeAll();
    formCenter->setSlots(nullptr);
}

void TMainBaseForm::AttachFormCenter() {
    closing = false;
    formCenter->setSlots(&centerSlots);
}

void TMainBaseForm::ShowNavigator(bool show) {
    // ShowStartFailure leaves panNavigator null and also deletes the tool bar panel that
    // LayoutFormArea reads, so this return covers both.
    if (!panNavigator) return;
    panNavigator->SetVisible(show);
    navigatorShown = show;
    // The frame's actions follow the navigator, except for the exit action, which keeps its state
    // so that the program can still be left.
    for (TAction* a : FrameActions)
        if (a != FrameExitAction) a->Enabled = show;
    if (MainMenuBar) MainMenuBar->RecreateControls();
    AlignControls();
    LayoutFormArea();
}

void TMainBaseForm::NavSideAlignClick() {
    if (!panNavigator) return;
    // Any alignment other than left is turned into left, so repeated clicks switch between the two
    // sides.
    panNavigator->SetAlign(panNavigator->Align() == alLeft ? alRight : alLeft);
    AlignControls();
    LayoutFormArea();
}

// The height is what the tool bar, the status bar and an open message panel leave over: 700 - 58 -
// 20 - 150 = 472. A closed message panel counts as 0, and a very small window gives 0, not a
// negative height.
void TMainBaseForm::LayoutFormArea() {
    const int h = ClientHeight() - panToolbar->Height() - StatusBar->Height() -
                  (panMessages->Visible() ? panMessages->Height() : 0);
    formCenter->setClientRect(0, 0, ClientWidth(), std::max(0, h));
}

void TMainBaseForm::LoadLanguageImages(const std::vector<AnsiString>& codes) {
    // The codes are kept in the order of their images, because BuildLanguageMenu uses a code's
    // place in this list as its flag's index.
    languageCodes = codes;
    imgsLanguages->Clear();
    std::vector<std::string> names;
    for (const AnsiString& c : codes) names.push_back(("lang_" + c + ".bmp").str());
    // The pointers are collected in a second loop, after `names` has its final size. Adding
    // further strings could move the earlier ones and leave their c_str() pointers invalid.
    std::vector<const char*> ptrs;
    for (const std::string& n : names) ptrs.push_back(n.c_str());
    ptrs.push_back(nullptr);
    std::string failed;
    const AnsiString skin = SkinDir();
    LoadImageList(imgsLanguages, skin.c_str(), nullptr, ptrs.data(), "flag_joker.bmp", 2, clNone, nullptr, failed);
}

void TMainBaseForm::LoadStatusImages() {
    imgsStatusbar->Clear();
    std::string failed;
    const AnsiString skin = SkinDir();
    // The replacement picture follows the height of the image list, so the height has to be set
    // before this call: 24 takes the 24 pixel joker, any other height the 16 pixel one.
    LoadImageList(imgsStatusbar, skin.c_str(), nullptr, const_cast<const char**>(kStatusImages),
                  imgsStatusbar->Height == 24 ? "joker24.bmp" : "joker16.bmp", 0, statusColor, nullptr, failed);
}

// When the list has no image at this index, the button keeps the picture it had.
void TMainBaseForm::SetGlyph(TSpeedButton* button, int image) {
    TBitmap bmp;
    if (imgsStatusbar->GetBitmap(image, bmp)) button->SetGlyph(bmp);
}

// Finishes the window once its settings and images are in place. The status images must be loaded
// by then, or the SetGlyph calls change nothing, and languageCodes must be filled for the language
// menu.
void TMainBaseForm::LoadStage() {
    if (moduleUiEnabled) LayoutFormArea();
    panMessages->SetVisible(messagePanelShown || panMessages->Visible());
    SetGlyph(btnMessages, 4);
    SetGlyph(btnModebox, 20);
    SetGlyph(btnStatebox, 15);
    SetGlyph(btnUser, 1);
    SetGlyph(btnVersion, 3);
    refreshTexts();
    InstallKeyHook();
    modebox->setMode(0, fmRead);
    modebox->setState(esNone);
    if (languageMenuEnabled) {
        BuildLanguageMenu();
    } else {
        // Without the language choice the button stays visible as a display, but has no menu and
        // cannot be pressed.
        btnLanguages->DropdownMenu = nullptr;
        btnLanguages->SetEnabled(false);
    }
    refreshToolbars();
    // Build clears the table first, so assignments from a configuration have to be built after
    // this stage or they are replaced by the defaults.
    keyTable.Build(DefaultKeyAssignments());
    ShowModeAndState();
    AlignControls();
    LayoutStatusBar();
}

// ---- message log, status bar ----

void TMainBaseForm::AddMessageRow(int type, const char* sender, const char* text) {
    // Append and Post enclose the assignments, so the row enters the log as a whole. A null sender
    // or text leaves that field empty. The type field is one character wide, which limits `type`
    // to 0 to 9.
    messageLog->Append();
    messageLog->FieldByName("type")->SetAsString(IntToStr(type));
    if (sender) messageLog->FieldByName("sender")->SetAsString(sender);
    if (text) messageLog->FieldByName("text")->SetAsString(text);
    messageLog->Post();
}

// Turns the main window into a plain message page after a failed start: tool bar and navigator are
// removed, the status bar is hidden and the event page fills the window.
void TMainBaseForm::ShowStartFailure(const std::vector<AnsiString>& messages) {
    delete panToolbar;
    panToolbar = nullptr;
    delete panNavigator;
    panNavigator = nullptr;
    // The tree and the side button sat on the deleted navigator panel. With the tree set to null,
    // AddNavigatorNode and NavigatorNodeOf return early.
    NavigatorTree = nullptr;
    btnNavSideAlign = nullptr;
    StatusBar->SetVisible(false);
    panMessages->SetVisible(true);
    panMessages->SetAlign(alClient);
    pageMessages->SetActivePage(sheetEvents);
    sheetMsgs->SetTabVisible(false);
    sheetUpdates->SetTabVisible(false);
    OnResize = nullptr;
    // One row per line: every part before a line end, and the rest after the last one when it
    // is not empty (a text without a line end is one row).
    for (const AnsiString& m : messages) {
        const std::string s = m.str();
        size_t start = 0;
        bool split = false;
        for (size_t p; (p = s.find('\n', start)) != std::string::npos; start = p + 1) {
            AddMessageRow(1, nullptr, s.substr(start, p - start).c_str());
            split = true;
        }
        // "a\nb" gives the rows "a" and "b", and "a\nb\n" gives the same two without an empty
        // third. An empty message has no line end and still gives one empty row.
        if (!split || start < s.size()) AddMessageRow(1, nullptr, s.substr(start).c_str());
    }
    // Each added row moved the cursor to the end, so the view is set back to the first message.
    messageLog->First();
    AlignControls();
}

// opNone clears the line. Only refresh, delete and save write a new message; any other operation
// leaves the present one standing.
void TMainBaseForm::ShowStatus(int operation, int result, int count) {
    if (operation == opNone) {
        labStatusMessage->SetCaption("");
        imgResultType->Picture.Clear();
        statusShown = false;
        return;
    }
    if (operation != opRefresh && operation != opDelete && operation != opSave) return;
    // An empty key means no text. A save or delete with result 3 or 4 therefore shows only the
    // picture, while a refresh falls back to the general search text for every result except 1 and
    // 2.
    const char* key = "";
    if (operation == opSave) key = result == 1 ? "msg_status_commit_ok" : result == 2 ? "msg_status_commit_failure" : "";
    if (operation == opDelete) key = result == 1 ? "msg_status_delete_ok" : result == 2 ? "msg_status_delete_failure" : "";
    if (operation == opRefresh)
        key = result == 1 ? "msg_status_search_ok_count" : result == 2 ? "msg_status_search_failure" : "msg_status_search_ok";
    AnsiString text = *key ? Text(key) : AnsiString();
    if (operation == opRefresh && result == 1) text = WithCount(text, count);
    labStatusMessage->SetCaption(text);
    // Indexed by result - 1. TColor has red in the low byte, so the four values are green, red,
    // blue and yellow. The images below belong to the same results: commit done, commit failed,
    // information and warning.
    static const TColor colours[4] = {0x008000, 0x0000FF, 0xFF0000, 0x00FFFF};
    static const int images[4] = {13, 14, 6, 10};
    const TColor colour = result >= 1 && result <= 4 ? colours[result - 1] : clBlack;
    if (labStatusMessage->Font().Color() != colour) labStatusMessage->Font().SetColor(colour);
    imgResultType->Picture.Clear();
    if (result >= 1 && result <= 4) {
        TBitmap bmp;
        if (imgsStatusbar->GetBitmap(images[result - 1], bmp)) imgResultType->Picture.Assign(bmp);
    }
    statusShown = true;
}

// Shares labStatusMessage with ShowStatus, so whichever runs last decides the text. When the setup
// asks for no page status, the label is emptied.
void TMainBaseForm::ShowPageStatus() {
    if (!actionSetup.showPageStatus()) {
        labStatusMessage->SetCaption("");
        return;
    }
    char buffer[100];
    // Page 2 of 5 at full size reads "Lapok: 2/5   Nagyitás:100%"; the doubled percent sign prints
    // as one. A longer text is cut to fit the buffer.
    std::snprintf(buffer, sizeof buffer, "Lapok: %d/%d   Nagyitás:%d%%"_cp, actionSetup.currentPage,
                  actionSetup.pageCount, actionSetup.zoomPercent);
    labStatusMessage->SetCaption(buffer);
}

void TMainBaseForm::ShowModeAndState() {
    int image;
    const char* caption;
    switch (modebox->getState()) {
        case esChanged:
            image = 16;
            caption = "Változott"_cp;
            break;
        case esInProgress:
            image = 17;
            caption = "Folyamatban";
            break;
        default:
            image = 15;
            caption = "Eredeti";
            break;
    }
    // Each picture has its own caption, so comparing the picture number is enough to see a change.
    // An unchanged picture is not set again, which is why LoadStage sets the pictures itself: the
    // call in the constructor ran with an empty image list.
    if (image != lastStateImage) {
        SetGlyph(btnStatebox, image);
        btnStatebox->SetCaption(caption);
        lastStateImage = image;
    }
    switch (modebox->getMode()) {
        case fmRead:
            image = 20;
            caption = "Olvas";
            break;
        case fmNew:
            image = 18;
            caption = "Új"_cp;
            break;
        case fmModify:
            image = 19;
            caption = "Módosít"_cp;
            break;
        default:
            // No picture and no text of its own: the log picture and the mode-box caption.
            image = 0;
            caption = "Üzemmód"_cp;
            break;
    }
    if (image != lastModeImage) {
        SetGlyph(btnModebox, image);
        btnModebox->SetCaption(caption);
        lastModeImage = image;
    }
    // Runs even when neither picture changed, because whether an action is allowed can change
    // without a new mode or state.
    UpdateRecordActions();
}

void TMainBaseForm::LayoutStatusBar() {
    if (!StatusBar || !StatusBar->Visible()) return;
    const int h = std::max(0, StatusBar->ClientHeight() - 2);
    int x = 0;
    for (int i = 0; i < StatusBar->PanelCount(); ++i) {
        int w = StatusBar->Panels(i)->Width();
        // The last panel takes the rest of the bar. With a client width of 1200 and 690 used by
        // the first six it gets 510, but it never shrinks below its own width of 200.
        if (i == StatusBar->PanelCount() - 1) w = std::max(w, StatusBar->ClientWidth() - x);
        const int top = 1;
        switch (i) {
            case 0: btnMessages->SetBounds(x, top, w, h); break;
            case 1: btnLanguages->SetBounds(x, top, w, h); break;
            case 2: btnModebox->SetBounds(x, top, w, h); break;
            case 3: btnStatebox->SetBounds(x, top, w, h); break;
            case 4:
                // The button is a square as high as the bar; the label starts 4 pixels to its
                // right and takes what is left of the panel, at least 0.
                btnUser->SetBounds(x, top, h, h);
                labUser->SetBounds(x + h + 4, top, std::max(0, w - h - 4), h);
                break;
            case 5:
                btnVersion->SetBounds(x, top, h, h);
                labVersion->SetBounds(x + h + 4, top, std::max(0, w - h - 4), h);
                break;
            case 6:
                imgResultType->SetBounds(x, top, imgResultType->Width(), h);
                labStatusMessage->SetBounds(x + imgResultType->Width() + 4, top, std::max(0, w - 4), h);
                break;
        }
        x += w;
    }
}

// ---- FormCenter's reports ----

void MainFormCenterSlots::showTitle(const char* header) {
    if (m->OpenDocument) m->OpenDocument(header);
}

void MainFormCenterSlots::updateWindowList(DbFormConnector* form, const AnsiString& title, int action) {
    m->UpdateWindowList(form, title, action);
}

void MainFormCenterSlots::operationFailed(int operation, const AnsiString& title, const char* details) {
    if (!m->boxes) return;
    // The suffix names the failed operation behind the form's title, so a title "Partner" becomes
    // "Partner - törlés" for a delete. An operation not listed here adds "?".
    const char* suffix = operation == opRefresh  ? " - beolvasás"_cp
                         : operation == opDelete ? " - törlés"_cp
                         : operation == opSave   ? " - rögzítés"_cp
                         : operation == opPrint  ? " - nyomtatás"_cp
                                                 : "?";
    const AnsiString text = title + suffix;
    m->boxes->stdFuncFailedMsg(text.c_str(), details);
}

// Without message boxes nobody can be asked, and the answer is yes, so that closing is not
// blocked.
bool MainFormCenterSlots::confirmClose(const AnsiString&) { return !m->boxes || m->boxes->confirmLoseData(nullptr); }

void MainFormCenterSlots::showException(const AnsiString&, const AnsiString& text, const char* detail) {
    if (m->boxes) m->boxes->exceptionMsg(text.c_str(), detail, nullptr);
}

void MainFormCenterSlots::showNotImplemented(const AnsiString&, const AnsiString& note) {
    if (m->boxes) m->boxes->notImplementedMsg(note.c_str());
}

void MainFormCenterSlots::showAccessDenied(const AnsiString&, const char* caption) {
    if (m->boxes) m->boxes->accessDeniedMsg(0, caption);
}

void MainFormCenterSlots::showMustSelect(const AnsiString&, const char* caption) {
    if (m->boxes) m->boxes->mustSelectMsg(0, caption);
}

void MainFormCenterSlots::showInsufficientInput(const AnsiString& title, const char*) {
    if (m->boxes) m->boxes->insufficientInputMsg(title.c_str());
}

// Answers yes without message boxes, like confirmClose.
bool MainFormCenterSlots::askLoseData(const AnsiString&, const char* caption) {
    return !m->boxes || m->boxes->confirmLoseData(caption);
}

void MainFormCenterSlots::showMessage(const AnsiString&, const AnsiString& text, const char* detail) {
    if (m->boxes) m->boxes->infoBox(text.c_str(), detail, nullptr);
}

void MainFormCenterSlots::showWarning(const AnsiString&, const AnsiString& text, const char* detail,
                                      const char* caption) {
    if (m->boxes) m->boxes->warningBox(text.c_str(), detail, caption);
}

void MainFormCenterSlots::showError(const AnsiString&, const AnsiString& text, const char* detail, const char* caption) {
    if (m->boxes) m->boxes->errorBox(text.c_str(), detail, caption);
}

void MainFormCenterSlots::showSuccess(const AnsiString&, const AnsiString& text, const char* detail,
                                      const char* caption) {
    if (m->boxes) m->boxes->successBox(text.c_str(), detail, caption);
}

int MainFormCenterSlots::askQuestion(const AnsiString&, const AnsiString& text, const char* detail, int buttons,
                                     int defaultButton, const char* caption) {
    // -1 tells the caller that no question was shown, and so no button was chosen.
    return m->boxes ? m->boxes->questionBox(text.c_str(), detail, buttons, defaultButton, caption) : -1;
}

bool MainFormCenterSlots::askYesNo(const AnsiString&, const char* text, const char* detail) {
    // Here missing message boxes count as no, unlike in the two questions about losing data: what
    // was to be confirmed is not done.
    return m->boxes && m->boxes->confirmYesNo(text, detail);
}

void MainFormCenterSlots::showStatus(int operation, int result, int count, DbFormConnector*) {
    m->ShowStatus(operation, result, count);
}

// The setup is copied, so the caller's object may go away afterwards; null sets the own copy back
// to its initial state. The tool bar, the page status and the enabled states all read this copy
// and therefore come after it.
void MainFormCenterSlots::applyActionSetup(const DatasetActionSetup* setup) {
    if (setup) m->actionSetup = *setup;
    else m->actionSetup.reset();
    m->LayoutRecToolBar();
    m->ShowPageStatus();
    m->UpdateRecordActions();
}

void MainModeboxSlots::stateChanged() { m->ShowModeAndState(); }
void MainModeboxSlots::modeChanged() { m->ShowModeAndState(); }

// ---- record actions ----

const TMainBaseForm::RecordAction* TMainBaseForm::FindRecordAction(const TAction* action) const {
    // Returns null for an action outside the table, such as the file format actions. ExecuteAction
    // then reports it as not handled.
    for (const RecordAction& r : recordActions_)
        if (r.action == action) return &r;
    return nullptr;
}

TDataSource* TMainBaseForm::SourceOf(const TAction* action) const {
    // Saving works on the record being edited, every other record action on the list.
    return action == DataSetPost ? actionSetup.editSource : actionSetup.gridSource;
}

// The return value says whether the action was dealt with, which DispatchKey passes on so that the
// key is consumed or goes its normal way. The setup entry gives the mode: 1 works directly on the
// dataset, 2 and 3 go to FormCenter, anything else does nothing.
bool TMainBaseForm::ExecuteAction(TAction* action, int argument) {
    const RecordAction* r = FindRecordAction(action);
    if (!r) return false;
    if (r->entry < 0) {
        DataSetPrintExecute(action);
        return true;
    }
    const int mode = actionSetup.entries[r->entry];
    if (mode == 2 || mode == 3) {
        formCenter->execute(r->operation, argument);
        UpdateRecordActions();
        return true;
    }
    if (mode != 1) return false;
    TDataSource* src = SourceOf(action);
    // A missing source still counts as handled, so a key assigned to this action does not reach
    // the focused control.
    if (!src) return true;
    bool handled = false;
    if (action->HandlesTarget(src)) {
        // A save or delete needs no applying afterwards: the in-memory datasets keep no change
        // log of their own.
        action->ExecuteTarget(src);
        // A direct refresh of the list also blanks the edit record: Cancel drops input in
        // progress, then all its fields are cleared and posted, and the active connector leaves
        // its state. An edit dataset of another type is left as it is.
        if (action == DataSetRefresh && actionSetup.editSource) {
            if (auto* edit = dynamic_cast<TClientDataSet*>(actionSetup.editSource->DataSet())) {
                edit->Cancel();
                edit->Edit();
                for (int i = 0; i < edit->FieldCount(); ++i) edit->Fields(i)->Clear();
                edit->Post();
                if (DbFormConnector* c = formCenter->activeConnector()) c->leaveState();
            }
        }
        handled = true;
    }
    // The last message belongs to an earlier operation, so it is removed after a direct action.
    ShowStatus(opNone, 0, 0);
    UpdateRecordActions();
    return handled;
}

// Decides only whether the action is enabled. Mode 0 disables it, 3 enables it, 2 asks FormCenter,
// and 1 looks at the dataset. An action without a table row is treated like mode 1.
void TMainBaseForm::UpdateAction(TAction* action) {
    const RecordAction* r = FindRecordAction(action);
    const int mode = r && r->updateEntry >= 0 ? actionSetup.entries[r->updateEntry] : 1;
    if (mode == 0) {
        action->Enabled = false;
        return;
    }
    if (mode == 3) {
        action->Enabled = true;
        return;
    }
    if (mode == 2) {
        bool handled = false;
        formCenter->updateAction(action, r->operation, handled);
        // If FormCenter does not decide, the dataset check below does, as in mode 1.
        if (handled) return;
    }
    TDataSource* src = SourceOf(action);
    if (!src) {
        action->Enabled = false;
        return;
    }
    if (!action->HandlesTarget(src)) return;
    if (!src->DataSet() || !src->DataSet()->Active()) {
        action->Enabled = false;
        return;
    }
    action->UpdateTarget(src);
    // An enabled save means the dataset has something to post, so a clean form is marked as
    // changed. The test for esClean also stops a loop: should the state report lead back here
    // through ShowModeAndState, the state is not set again.
    if (action == DataSetPost && action->Enabled) {
        if (DbFormConnector* c = formCenter->activeConnector())
            if (c->state() == esClean) c->setState(esChanged);
    }
}

void TMainBaseForm::UpdateRecordActions() {
    // The actions are brought up to date first, because the tool bar and the printer panel below
    // only read their results.
    for (const RecordAction& r : recordActions_) UpdateAction(r.action);
    if (RecToolBar) RecToolBar->UpdateStates();
    // The printer's choice and page range serve the print actions: usable while one of them is.
    if (panPrinter) panPrinter->SetEnabled(DataSetPrint->Enabled || PrintPreview->Enabled);
}

bool TMainBaseForm::DispatchKey(int key, bool shift, bool ctrl, bool alt) {
    int operation, argument = 1;
    if (const FunctionKeyEntry* e = keyTable.Find(key, shift, ctrl, alt)) {
        operation = e->operation;
    } else {
        // An unassigned combination is tried again without Shift, but only the browse key is
        // accepted that way. With the default table F9 browses with argument 1 and Shift+F9 with
        // argument 2, while Shift+F8 is not taken for "next".
        const FunctionKeyEntry* plain = keyTable.Find(key, false, ctrl, alt);
        if (!plain || plain->operation != opBrowse) return false;
        operation = opBrowse;
        argument = 2;
    }
    // In page mode the browse key opens the print preview instead.
    if (operation == opBrowse && (modebox->getMode() & fmPage)) operation = opPreview;
    TAction* action = nullptr;
    switch (operation) {
        case opSave: action = DataSetPost; break;
        case opNew: action = DataSetInsert; break;
        case opDelete: action = DataSetDelete; break;
        case opRefresh: action = DataSetRefresh; break;
        case opFirst: action = DataSetFirst; break;
        case opPrior: action = DataSetPrior; break;
        case opNext: action = DataSetNext; break;
        case opLast: action = DataSetLast; break;
        case opBrowse: action = DataBrowse; break;
        case opPrint: action = DataSetPrint; break;
        case opPreview: action = PrintPreview; break;
        default: break;
    }
    if (action) return ExecuteAction(action, argument);
    // Close and title have no record action and go directly to FormCenter. For any other operation
    // the result is false and the key is processed as usual.
    if (operation == opClose || operation == opTitle) {
        formCenter->execute(operation);
        return true;
    }
    return false;
}

void TMainBaseForm::KeyHook(TMessage& msg, bool& handled) {
    if (msg.Msg != WM_KEYDOWN) return;
    // While a message box is open its keys belong to the box; a function key must not start an
    // operation behind it.
    if (boxes && boxes->isShowing()) return;
    const int key = static_cast<int>(msg.WParam);
    if (!keyTable.InRange(key)) return;
    if (msg.LParam & 0x04000000) return;
    // GetKeyState returns a negative value while the key is down. A handled key is not passed on
    // to the focused control.
    handled = DispatchKey(key, GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_MENU) < 0);
}

void TMainBaseForm::InstallKeyHook() {
    // A second installation would store this hook as its own predecessor, and the first message
    // would then call it without end.
    if (hookInstalled_) return;
    previousHook_ = Application->OnMessage;
    hookInstalled_ = true;
    Application->OnMessage = [this](TMessage& m, bool& handled) {
        // The earlier handler is served first, and the function keys are looked at only when it
        // did not take the message.
        if (previousHook_) previousHook_(m, handled);
        if (!handled) KeyHook(m, handled);
    };
}

bool TMainBaseForm::Print(int kind, int zoom, int orientation) {
    int from = StrToIntDef(edPageFrom->Text(), 0);
    int to = StrToIntDef(edPageTo->Text(), 0);
    // Swaps a range entered backwards: 5 and 2 become 2 and 5. An empty or unreadable field counts
    // as 0, so 3 with an empty second field becomes 0 and 3, and then 1 to 3 below.
    if (to < from) std::swap(from, to);
    // An empty first page with a last page of 4 prints 1 to 4, and two negative numbers become 0
    // and 0. When both fields are empty the pair 0 and 0 is passed on unchanged.
    if (from < 0 || to > 0) {
        if (to >= 0 && from < 1) from = 1;
        else if (from < 0 && to < 0) from = to = 0;
    }
    return formCenter->print(opPrint, from, to, zoom, orientation, kind);
}

void TMainBaseForm::DataSetPrintExecute(TObject* sender) {
    // The sender decides the output kind, the zoom and the orientation: 1 for portrait, 2 for
    // landscape, 0 where the sender does not choose one. The printer list passes its position plus
    // 1 as the kind, so the first printer is 1 and no selection is 0. An unknown sender opens the
    // preview.
    if (sender == PrintPreview) Print(pkPreview, 0, 0);
    else if (sender == DataSetPrint) Print(pkPrinter, 0, 0);
    else if (sender == PrintPDF) Print(pkPdf, 0, 0);
    else if (sender == PrintRTF) Print(pkRtf, 0, 0);
    else if (sender == PrintTXT) Print(pkText, 0, 0);
    else if (sender == PrintXLS) Print(pkSheet, 0, 0);
    else if (sender == PrintXML) Print(pkXml, 0, 0);
    else if (sender == PrintHTML) Print(pkHtml, 0, 0);
    else if (sender == PrintCharacter) Print(pkCharacter, 0, 0);
    else if (sender == ZoomFullPage) Print(pkPreview, zcWholePage, 0);
    else if (sender == ZoomPageWidth) Print(pkPreview, zcPageWidth, 0);
    else if (sender == ZoomOptimal) Print(pkPreview, zcOptimal, 0);
    else if (sender == btnPortrait) Print(pkPreview, 0, 1);
    else if (sender == btnLandscape) Print(pkPreview, 0, 2);
    else if (sender == cbPrinters) Print(cbPrinters->ItemIndex() + 1, 0, 0);
    else Print(pkPreview, 0, 0);
}

// Only fills the two page fields; Print reads them when an output is started. The current page is
// at least 1, even when the setup does not know a page yet.
void TMainBaseForm::CurrentPageClick(TObject* sender) {
    if (sender == btnCurrentPage) {
        const AnsiString page = IntToStr(std::max(1, actionSetup.currentPage));
        edPageFrom->SetText(page);
        edPageTo->SetText(page);
    } else {
        edPageFrom->SetText("1");
        edPageTo->SetText(actionSetup.pageCount < 1 ? AnsiString() : IntToStr(actionSetup.pageCount));
    }
}

void TMainBaseForm::FillPrinters(const std::vector<AnsiString>& fullNames, const std::vector<AnsiString>& shown,
                                 int selected) {
    // `shown` must list the printers in the same order as `fullNames`, because GetSelectedPrinter
    // uses the position in the combo box to find the full name.
    printerNames = fullNames;
    cbPrinters->Items().Clear();
    for (const AnsiString& n : shown) cbPrinters->Items().Add(n);
    if (selected >= 0 && selected < cbPrinters->Items().Count()) cbPrinters->SetItemIndex(selected);
    mnuPrintFileType->Items()->Clear();
    const char* const kinds[] = {"PDF  (Adobe Acrobat)", "RTF  (Formázott szöveg)"_cp, "TXT  (Egyszerű szöveg)"_cp,
                                 "XLS  (MS Excel táblázat)"_cp, "XML  (XML adatfájl)"_cp, "HTML (Web lap)"};
    int i = 0;
    for (const char* k : kinds) {
        auto* item = new TMenuItem(mnuPrintFileType);
        item->Caption = k;
        // The image index is the position of the file type in the list above, so a new type needs
        // its picture at the same place.
        item->ImageIndex = i++;
        mnuPrintFileType->Items()->Add(item);
    }
}

void TMainBaseForm::SelectPrinter(const AnsiString& name, int& index) {
    // A given name takes precedence over the index and is searched among the texts shown in the
    // list. If it is not found, the caller gets -1 and the selection stays as it was.
    if (!name.IsEmpty()) index = cbPrinters->Items().IndexOf(name);
    if (index >= 0 && index < cbPrinters->Items().Count()) cbPrinters->SetItemIndex(index);
}

void TMainBaseForm::GetSelectedPrinter(int& index, AnsiString& name) const {
    // The index is always written, -1 when nothing is selected; `name` keeps its old value in that
    // case.
    index = cbPrinters->ItemIndex();
    if (index >= 0 && index < static_cast<int>(printerNames.size())) name = printerNames[static_cast<size_t>(index)];
}

// ---- module menus ----

void TMainBaseForm::AddFuncAction(const UIModuleInfo& module, const UIFuncInfo& func) {
    // Handles only functions with a visitor; the others become menu entries in AddModuleMenu.
    if (!moduleUiEnabled || !func.visitor) return;
    // The picture is named after the page, or after the function's text when there is no page
    // name: "Partner" looks for "Partner.bmp" in the skin folder.
    const AnsiString image = (func.pageName.IsEmpty() ? func.text : func.pageName) + ".bmp";
    const std::string name = image.str();
    const char* names[] = {name.c_str(), nullptr};
    std::string failed;
    const AnsiString skin = SkinDir();
    const bool loaded = LoadImageList(imgsModules, skin.c_str(), nullptr, names, "JokerModul.bmp", 2, statusColor,
                                      nullptr, failed);
    auto* a = new TAction(this);
    a->Category = func.visitor->caption;
    a->Caption = func.caption;
    a->Hint = func.caption;
    // A newly loaded picture is the last one in the list. If loading failed, the first picture is
    // used.
    a->ImageIndex = loaded ? imgsModules->Count() - 1 : 0;
    a->OnExecute = [this, a](TObject*) { RunModuleFunction(a); };
    if (MenuActionManager) MenuActionManager->Add(a);
    if (MainMenuBar) {
        TActionClientItem* item = MainMenuBar->Items().Add();
        item->Action = a;
        item->Caption = func.caption;
    }
    // This pair is how RunModuleFunction gets from the chosen action to its operation; an action
    // without it does nothing when clicked.
    moduleActions_.push_back({a, func.visitor->operation});
    AddNavigatorNode(module, a);
}

void TMainBaseForm::AddNavigatorNode(const UIModuleInfo& module, TAction* action) {
    if (!NavigatorTree) return;
    TTreeNode* root = nullptr;
    const std::string key = module.name.str();
    // The module's first entry is remembered by its action, not by its tree node. If that node has
    // been removed since, the search returns null and the next entry becomes the new top node
    // instead of being attached to a deleted one.
    if (auto it = navigatorRoots_.find(key); it != navigatorRoots_.end()) root = NavigatorNodeOf(it->second);
    if (!root) {
        navigatorRoots_[key] = action;
        NavigatorTree->Items().Add(action->Caption, action)->SetImageIndex(action->ImageIndex);
        return;
    }
    // Every entry shows its picture, with its text beside it or (compact) alone.
    NavigatorTree->Items().AddChild(root, action->Caption, action)->SetImageIndex(action->ImageIndex);
    root->SetExpanded(true);
}

// Two levels are enough, because AddNavigatorNode creates only top nodes and their direct
// children. Null means the action has no node or there is no navigator.
TTreeNode* TMainBaseForm::NavigatorNodeOf(const TAction* action) const {
    if (!NavigatorTree || !action) return nullptr;
    TTreeNodes& nodes = NavigatorTree->Items();
    for (int i = 0; i < nodes.Count(); ++i) {
        TTreeNode* root = nodes.Item(i);
        if (root->Data == action) return root;
        for (int j = 0; j < root->Count(); ++j)
            if (root->Item(j)->Data == action) return root->Item(j);
    }
    return nullptr;
}

void TMainBaseForm::ChooseNavigatorNode(TTreeNode* node) {
    if (!node || !moduleUiEnabled) return;
    auto* action = static_cast<TAction*>(node->Data);
    // The pointer stored in the node is only compared until it is found among the known actions,
    // so one that is no longer registered is not used.
    for (const auto& p : moduleActions_)
        if (p.first == action) {
            RunModuleFunction(action);
            return;
        }
}

namespace {
// The caption of a module's menu: its text, or the caption it was made with when it has no text.
AnsiString MenuCaption(const UIModuleInfo& module) { return module.text.IsEmpty() ? module.name : module.text; }

// Ampersands are removed from the menu's own captions but not from the text searched for, so
// `caption` must not contain any: "&Partner" in the menu is found by "Partner". The search runs
// from the end, so the last of equal captions wins.
TActionClientItem* FindTopItem(TActionMainMenuBar* bar, const AnsiString& caption) {
    if (!bar) return nullptr;
    TActionClientItem& root = bar->Items();
    for (int i = root.Count() - 1; i >= 0; --i)
        if (WithoutAmpersands(root.Items(i)->ShownCaption()) == caption) return root.Items(i);
    return nullptr;
}
}  // namespace

void TMainBaseForm::AddModuleMenu(const UIModuleInfo& module, const UIFuncInfo& func) {
    TActionClientItem* top = FindTopItem(MainMenuBar, MenuCaption(module));
    // The module's top menu must already exist; without it the function is left out.
    if (!top) return;
    // Leaves out entries with neither operation nor caption, and those with a visitor, which
    // AddFuncAction handles.
    if ((!func.operation && func.caption.IsEmpty()) || func.visitor) return;
    auto make = [&](TActionClientItem* parent, const UIFuncInfo& f) {
        TActionClientItem* item = parent->Add();
        item->Caption = f.caption;
        // A separator or a plain submenu head gets no action, because there is nothing to run.
        if (f.caption == "-" || !f.operation) return item;
        auto* a = new TAction(this);
        a->Caption = f.caption;
        a->Category = module.text;
        a->OnExecute = [this, a](TObject*) { RunModuleFunction(a); };
        if (MenuActionManager) MenuActionManager->Add(a);
        item->Action = a;
        moduleActions_.push_back({a, f.operation});
        return item;
    };
    TActionClientItem* child = make(top, func);
    // Adds one level of submenu. A child without an operation is left out unless it is a
    // separator, and children of children are not followed.
    for (const UIFuncInfo& sub : func.children)
        if (sub.operation || sub.caption == "-") make(child, sub);
    if (MainMenuBar) MainMenuBar->RecreateControls();
}

// Empties the module's whole menu, not just the entry of one function; the top item itself stays.
void TMainBaseForm::RemoveModuleMenu(const UIModuleInfo& module, const UIFuncInfo&) {
    TActionClientItem* top = FindTopItem(MainMenuBar, MenuCaption(module));
    if (!top) return;
    auto forget = [this](TActionClientItem* item) {
        // Only actions with a handler are released here, since those are the ones AddModuleMenu
        // and AddFuncAction create.
        if (!item->Action || !item->Action->OnExecute) return;
        ForgetModuleAction(item->Action);
        item->Action = nullptr;
    };
    // The actions are reached through the menu items, so each must be released before Clear
    // removes the items. The submenu comes first, then the entry that holds it.
    for (int i = top->Count() - 1; i >= 0; --i) {
        TActionClientItem* child = top->Items(i);
        for (int j = child->Count() - 1; j >= 0; --j) forget(child->Items(j));
        child->Clear();
        forget(child);
    }
    top->Clear();
    if (MainMenuBar) MainMenuBar->RecreateControls();
}

void TMainBaseForm::RemoveFuncAction(const UIModuleInfo& module, const UIFuncInfo& func) {
    if (!moduleUiEnabled || !MainMenuBar) return;
    TActionClientItem* top = FindTopItem(MainMenuBar, MenuCaption(module));
    // AddFuncAction places its entry in the top menu under the function's own caption, so that is
    // searched when no menu with the module's caption exists.
    if (!top && func.visitor) top = FindTopItem(MainMenuBar, func.caption);
    if (!top) return;
    TActionClientItem& root = MainMenuBar->Items();
    // Delete needs an index, so the item found above is searched for again. The loop ends after
    // deleting, because the later items have moved up by then.
    for (int i = 0; i < root.Count(); ++i) {
        if (root.Items(i) != top) continue;
        if (top->Action && top->Action->OnExecute) ForgetModuleAction(top->Action);
        root.Delete(i);
        break;
    }
    MainMenuBar->RecreateControls();
}

// Takes the action out of the navigator, the module roots, the function list and the action
// manager, and deletes it last. A menu item that still points to it must be cleared or removed by
// the caller.
void TMainBaseForm::ForgetModuleAction(TAction* a) {
    if (TTreeNode* node = NavigatorNodeOf(a)) NavigatorTree->Items().Delete(node);
    // erase returns the entry after the removed one, so the loop goes on without touching an
    // invalid iterator.
    for (auto it = navigatorRoots_.begin(); it != navigatorRoots_.end();)
        it = it->second == a ? navigatorRoots_.erase(it) : std::next(it);
    moduleActions_.erase(
        std::remove_if(moduleActions_.begin(), moduleActions_.end(), [a](const auto& p) { return p.first == a; }),
        moduleActions_.end());
    if (MenuActionManager) MenuActionManager->Remove(a);
    delete a;
}

void TMainBaseForm::Relayout() {
    if (MainMenuBar) MainMenuBar->RecreateControls();
    if (NavigatorToolBar) NavigatorToolBar->RecreateControls();
    // Lets pending messages from rebuilding the bars run before the navigator gets its full width
    // again.
    Application->ProcessMessages();
    if (panNavigator) panNavigator->SetWidth(expandedNavigatorWidth);
    AlignControls();
}

// An action without an operation does nothing. The method returns right after Execute and does not
// go on with the loop, since the called function may itself add or remove module actions.
void TMainBaseForm::RunModuleFunction(TAction* action) {
    for (const auto& p : moduleActions_) {
        if (p.first != action) continue;
        if (p.second) {
            PtrHandle none(nullptr);
            p.second->Execute(none);
        }
        return;
    }
}

// ---- the window list ----

void TMainBaseForm::UpdateWindowList(DbFormConnector* form, const AnsiString& title, int action) {
    // Without a window menu no entries are kept, but the tool bar refresh and the clearing of the
    // status line at the end still take place.
    if (WindowListItem) {
        // The entries are the forms themselves, so a title decorated like a number still finds
        // its own entry.
        auto it = std::find_if(windows_.begin(), windows_.end(), [form](const WindowEntry& e) { return e.form == form; });
        // Gives the menu position of an action, or -1. The position is looked up each time because
        // removing an entry moves the later ones.
        auto itemOf = [this](TAction* a) {
            for (int i = 0; i < WindowListItem->Count(); ++i)
                if (WindowListItem->Items(i)->Action == a) return i;
            return -1;
        };
        switch (action) {
            case wlAdd:
                // A form that is already listed is not added a second time.
                if (form && it == windows_.end()) {
                    ++windowListCounter;
                    auto* a = new TAction(this);
                    a->Category = "Ablakok";
                    a->Tag = windowListCounter;
                    char caption[300];
                    // The ampersand makes the number the menu shortcut, so the third window reads
                    // "3 - title" and opens with 3. A caption that does not fit the buffer is cut.
                    std::snprintf(caption, sizeof caption, "&%d - %s", windowListCounter, title.c_str());
                    a->Caption = caption;
                    a->OnExecute = [this, a](TObject*) { ShowListedWindow(a); };
                    WindowListActionManager->Add(a);
                    WindowListItem->Add()->Action = a;
                    windows_.push_back({form, a, title});
                }
                break;
            case wlRemove:
                if (it != windows_.end()) {
                    TAction* a = it->action;
                    // The highest number is given back when its window closes: after closing 3 of
                    // 1, 2, 3 the next window is 3 again. Closing 2 leaves a gap and the next one
                    // becomes 4.
                    if (a->Tag == windowListCounter) windowListCounter = static_cast<int>(a->Tag) - 1;
                    // The menu item, the manager and the window entry let go of the action before
                    // it is deleted. The pointer was copied to `a` because `it` is invalid after
                    // the erase.
                    const int i = itemOf(a);
                    if (i >= 0) WindowListItem->Delete(i);
                    WindowListActionManager->Remove(a);
                    windows_.erase(it);
                    delete a;
                    // With the last window gone, numbering starts again at 1.
                    if (WindowListItem->Count() == 0) windowListCounter = 0;
                }
                break;
            case wlDisable:
            case wlEnable:
                if (it != windows_.end()) it->action->Enabled = action == wlEnable;
                break;
            case wlPageMode: ShowPageStatus(); break;
            default: break;
        }
        // A refresh or page mode report changes no menu entry, so the menu is not rebuilt for
        // them.
        if (action != wlRefresh && action != wlPageMode && MainMenuBar) MainMenuBar->RecreateControls();
    }
    if (action == wlRefresh) refreshToolbars();
    // Relies on the order of the wl constants: those up to wlEnable clear the status line. A new
    // constant has to be placed with this in mind.
    if (action <= wlEnable) ShowStatus(opNone, 0, 0);
}

void TMainBaseForm::ShowListedWindow(TAction* action) {
    auto it = std::find_if(windows_.begin(), windows_.end(), [action](const WindowEntry& e) { return e.action == action; });
    // The action may have outlived its entry, or the connector may have no window; in both cases
    // nothing is shown.
    if (it == windows_.end() || !it->form || !it->form->form()) return;
    TForm* f = it->form->form();
    // A disabled window cannot be used, so the user gets a warning and the window is not brought
    // forward.
    if (!f->Enabled()) {
        if (boxes)
            boxes->warningBox(Text("msg_disabled_window_notshown").c_str(),
                              Text("msg_disabled_window_notshown_desc").c_str(), nullptr);
        return;
    }
    f->Show();
    if (f->WindowState() == wsMinimized) f->SetWindowState(wsNormal);
    f->BringToFront();
}

// ---- languages ----

void TMainBaseForm::BuildLanguageMenu() {
    int current = CurrentLanguage ? CurrentLanguage() : 0;
    // 1038 is Hungarian in kLanguages, used when the core names no language.
    if (current == 0) current = 1038;
    int remembered = -1;
    int position = 0;
    // The flags were loaded for every code of the list, the unknown ones too: a language's flag
    // is at its code's place in the list, not at its place in the menu.
    int place = -1;
    TMenuItem* root = languageMenu->Items();
    for (const AnsiString& code : languageCodes) {
        ++place;
        const Language* l = LanguageOf(code);
        // An unknown code gets no menu entry but has already advanced `place`. With hun, xyz, eng
        // the entry for English is second in the menu and has image 2.
        if (!l) continue;
        TMenuItem* item;
        // Entries left from an earlier call are reused, so building the menu again does not double
        // it.
        if (position < root->Count()) {
            item = root->Items(position);
        } else {
            item = new TMenuItem(languageMenu);
            root->Add(item);
        }
        item->Caption = l->name;
        item->Tag = l->id;
        item->ImageIndex = place;
        const int id = l->id;
        item->OnClick = [this, id](TObject*) { SwitchLanguage(id); };
        if (id == current) remembered = place;
        ++position;
    }
    if (const Language* l = LanguageOf(current)) btnLanguages->SetCaption(l->name);
    TBitmap flag;
    // `remembered` stays -1 when the current language is not in the list, and the button then
    // keeps its picture.
    if (remembered >= 0 && imgsLanguages->GetBitmap(remembered, flag)) btnLanguages->SetGlyph(flag);
}

bool TMainBaseForm::SwitchLanguage(int id) {
    // If there is no language callback or it refuses the change, texts, button and forms all stay
    // as they are.
    if (!SetLanguage || !SetLanguage(id)) return false;
    refreshTexts();
    const Language* l = LanguageOf(id);
    // A language outside the table shows its number. No menu entry has such a caption, so the flag
    // does not change.
    const AnsiString name = l ? AnsiString(l->name) : IntToStr(id);
    btnLanguages->SetCaption(name);
    TMenuItem* root = languageMenu->Items();
    for (int i = 0; i < root->Count(); ++i) {
        if (root->Items(i)->Caption != name) continue;
        TBitmap flag;
        if (imgsLanguages->GetBitmap(root->Items(i)->ImageIndex, flag)) btnLanguages->SetGlyph(flag);
    }
    // The open forms are told last, when the main window's own texts are already in the new
    // language.
    formCenter->notifyAll(id);
    return true;
}
