/*
 * A wizard with a welcome, a conversion and a closing page that upgrades the database through
 * `converter_`. initForm loads the texts and attaches the converter to the session; reading the
 * summary and running the conversion both depend on that having succeeded. Each step lends the
 * converter a local message list and takes it back afterwards. The messages go to the report list
 * on the conversion page, and writeReport appends that list to a text file.
 */
#include "tervix/modules/felugyelet/convtvv6form.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/sys/datetime.h"
#include "platform/sys/files.h"
#include "platform/sys/inifiles.h"
#include "platform/sys/literal.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/richedit.h"
#include "platform/vcl/stdctrls.h"
#include "tervix/db/datasets/work/nevcds.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/forms/placecontrol.h"
#include "tervix/framework/core/guimodule.h"
#include "tervix/framework/services/corewindows.h"
#include "tervix/modules/felugyelet/convwizard.h"
#include "tervix/modules/felugyelet/felugyeletdmod.h"
#include "tervix/modules/felugyelet/felugyeletmodule.h"
#include "vclkit/Gridhelper.h"

TConvTVv6Form* ConvTVv6Form = nullptr;

// Builds all three pages in code. Nothing is read from the database here: the value labels and the
// grid stay empty until initForm runs.
TConvTVv6Form::TConvTVv6Form(TComponent* owner, FelugyeletGuiModule* module)
    : TDialogForm(owner, &ConvTVv6Form), module_(module) {
    ConvTVv6Form = this;
    Name = "ConvTVv6Form";
    SetCaption("Adatbázis frissítés"_a);
    SetFormStyle(fsMDIChild);
    SetClientWidth(760);
    SetClientHeight(560);
    designPanel(760, 560, akLeft | akTop | akRight | akBottom);

    CreateLookupCDS<TNevCDS>(summaryList, summarySource, nullptr, this);

    PageControl1 = PlaceControl<TPageControl>(this, panMain, "PageControl1", 0, 0, 760, 560);
    PageControl1->SetAlign(alClient);
    sheetWelcome = WizardPage(this, PageControl1, "sheetWelcome", "Üdvözlés"_a);
    sheetConvert = WizardPage(this, PageControl1, "sheetConvert", "Konvertálás"_a);
    sheetHappyEnd = WizardPage(this, PageControl1, "sheetHappyEnd", "Befejezés"_a);

    // welcome
    edWelcome = PlaceControl<TRichEdit>(this, sheetWelcome, "edWelcome", 8, 8, 736, 470);
    edWelcome->SetReadOnly(true);
    edWelcome->SetWordWrap(true);
    btnNext = WizardButton(this, sheetWelcome, "btnNext", "Tovább >>"_a, 536, 488);
    btnNext->OnClick = [this](TObject*) { PageControl1->SetActivePage(sheetConvert); };
    bntElvet2 = WizardButton(this, sheetWelcome, "bntElvet2", "Elvet"_a, 644, 488);
    bntElvet2->OnClick = [this](TObject*) { Close(); };

    // conversion
    grpStart = PlaceControl<TGroupBox>(this, sheetConvert, "grpStart", 8, 4, 736, 52);
    grpStart->SetCaption("");
    btnConvert = WizardButton(this, grpStart, "btnConvert", "Indítás"_a, 12, 16);
    btnConvert->OnClick = [this](TObject* s) { btnConvertClick(s); };
    btnNext2 = WizardButton(this, grpStart, "btnNext2", "Tovább >>"_a, 516, 16);
    btnNext2->OnClick = [this](TObject*) { PageControl1->SetActivePage(sheetHappyEnd); };
    // Enabled by btnConvertClick after a successful run, so this button cannot lead to the closing
    // page before that.
    btnNext2->SetEnabled(false);
    btnCancel = WizardButton(this, grpStart, "btnCancel", "Elvet"_a, 624, 16);
    btnCancel->OnClick = [this](TObject*) { Close(); };

    auto* grpUt = PlaceControl<TGroupBox>(this, sheetConvert, "grpUtvonalak", 8, 60, 736, 76);
    grpUt->SetCaption(" Útvonalak "_a);
    PlaceLabel(this, grpUt, "Program útvonala"_a, 12, 20, 120, "");
    labTervixPath = PlaceLabel(this, grpUt, "", 136, 20, 380, "labTervixPath");
    PlaceLabel(this, grpUt, "Adatbázis helye"_a, 12, 46, 120, "");
    labTervixDbPath = PlaceLabel(this, grpUt, "", 136, 46, 380, "labTervixDbPath");
    const AnsiString hint = "Ellenőrzés során hibátlannak bizonyult adatbázisokat végül mentse is"_a;
    chkCreateTervixDb = PlaceControl<TCheckBox>(this, grpUt, "chkCreateTervixDb", 530, 18, 196, 20);
    chkCreateTervixDb->SetCaption("Adatbázis felülírása"_a);
    chkCreateTervixDb->SetHint(hint);
    chkCopySettings = PlaceControl<TCheckBox>(this, grpUt, "chkCopySettings", 530, 44, 196, 20);
    chkCopySettings->SetCaption("Beállítások másolása"_a);
    chkCopySettings->SetHint(hint);

    auto* grpCeg = PlaceControl<TGroupBox>(this, sheetConvert, "grpCeg", 8, 140, 736, 170);
    grpCeg->SetCaption(" Cég "_a);
    // caption, summary index, column, row
    const struct { const char* caption; int index; int col; int row; } fields[] = {
        {"Név"_cp, 0, 0, 0},          {"Hosszú név"_cp, 1, 0, 1},  {"Település"_cp, 3, 0, 2},  {"Utca név"_cp, 5, 0, 3},
        {"Típus"_cp, 6, 1, 3},        {"Házszám"_cp, 7, 0, 4},     {"Épület"_cp, 8, 1, 4},     {"Lépcs."_cp, 9, 2, 4},
        {"Emelet"_cp, 10, 0, 5},      {"Ajtó"_cp, 11, 1, 5},       {"Ország"_cp, 13, 2, 2},    {"Bankszámla"_cp, 15, 2, 0},
        {"Adószám"_cp, 16, 2, 1},     {"Kerület"_cp, 4, 2, 3},
    };
    // Indexed by the summary index, which is also the index into `labSummary`. The district at
    // index 4 has no name, so only its caption is placed and no value label is made for it.
    static const char* const kNames[17] = {
        "labTervixNev",      "labTervixHosszunev", "labTervixIrszam",    "labTervixVaros",    nullptr,
        "labTervixUtca",     "labTervixKozttipus", "labTervixHazszam",   "labTervixEpulet",   "labTervixLepcsohaz",
        "labTervixEmelet",   "labTervixAjto",      "labTervixOrszagkod", "labTervixOrszagnev", "labTervixBanknev",
        "labTervixBankszla1", "labTervixAdoszam"};
    for (const auto& f : fields) {
        // Columns are 244 pixels apart and rows 24. The country in column 2, row 2 starts at 12 +
        // 488 = 500 and 20 + 48 = 68, with its value 80 pixels further at 580.
        const int left = 12 + f.col * 244, top = 20 + f.row * 24;
        PlaceLabel(this, grpCeg, AnsiString(f.caption), left, top, 76, "");
        if (kNames[f.index]) labSummary[f.index] = PlaceLabel(this, grpCeg, "", left + 80, top, 156, kNames[f.index]);
    }
    // the postal code, country code and bank name beside their neighbours
    labSummary[2] = PlaceLabel(this, grpCeg, "", 92, 68, 40, kNames[2]);
    labSummary[3]->SetLeft(136);
    labSummary[3]->SetWidth(100);
    labSummary[12] = PlaceLabel(this, grpCeg, "", 580, 68, 28, kNames[12]);
    labSummary[13]->SetLeft(612);
    labSummary[13]->SetWidth(112);
    labSummary[14] = PlaceLabel(this, grpCeg, "", 580, 140, 144, kNames[14]);

    auto* grpAdatok = PlaceControl<TGroupBox>(this, sheetConvert, "grpAdatok", 8, 314, 360, 210);
    grpAdatok->SetCaption(" Adatok "_a);
    gridTervix = PlaceControl<TDBGrid>(this, grpAdatok, "gridTervix", 8, 18, 344, 184);
    gridTervix->SetDataSource(summarySource);
    customizer_ = new GridCustomizer(gridTervix, clNone, clNone);
    customizer_->addColumn("nev", 30 * 7)->Title()->SetCaption("Adat típusa"_a);
    // The `rovidnev` column carries the quantity in this grid.
    customizer_->addColumn("rovidnev", 40 * 2, true)->Title()->SetCaption("Mennyiség"_a);
    SetupGridLook(customizer_, 0, 15333114, 16711680);

    auto* grpJelentes = PlaceControl<TGroupBox>(this, sheetConvert, "grpJelentes", 376, 314, 368, 210);
    grpJelentes->SetCaption(" Jelentés "_a);
    lvJelentes = PlaceControl<TListView>(this, grpJelentes, "lvJelentes", 8, 18, 352, 184);
    lvJelentes->AddColumn("", 340);
    lvJelentes->SetShowColumnHeaders(false);
    lvJelentes->SetReadOnly(true);

    // closing page
    edHappyEnd = PlaceControl<TRichEdit>(this, sheetHappyEnd, "edHappyEnd", 8, 8, 736, 470);
    edHappyEnd->SetReadOnly(true);
    edHappyEnd->SetWordWrap(true);
    btnOk = WizardButton(this, sheetHappyEnd, "btnOk", "Befejezés"_a, 644, 488);
    btnOk->OnClick = [this](TObject*) { Close(); };

    PageControl1->SetActivePage(sheetWelcome);
    // Without a module the folder names are not set, and writeReport does nothing while the log
    // folder is empty.
    if (module_) {
        // the documents of the data folder, the program's current folder
        docFolder = "doc";
        logFolder = module_->Context().logDir;
        cfgFolder = module_->Context().cfgDir;
    }
}

// The data module is asked for each time: the module makes it again after the other modules were
// detached from their databases (notifications 4 and 5) while the wizard stays open.
DKYSession* TConvTVv6Form::session() const { return WizardSession(module_); }

TConvTVv6Form::~TConvTVv6Form() {
    delete customizer_;
    // The global pointer is cleared only if it still points to this window, so one that already
    // refers to another window is left alone.
    if (ConvTVv6Form == this) ConvTVv6Form = nullptr;
    // The other modules take their databases again, the upgrade is over, the navigator comes back.
    NotifyWizardClosed(module_);
}

void TConvTVv6Form::loadDocument(TRichEdit* target, const char* name) {
    // A document that cannot be read leaves a line on the welcome page, which then shows plain
    // text.
    LoadWizardDocument(target, edWelcome, docFolder, name);
}

// Runs once the window is built: it loads the two documents, shows the paths, attaches the
// converter and fills the summary. The hourglass cursor covers the whole of it and is put back at
// the end.
void TConvTVv6Form::initForm() {
    TDialogForm::initForm();
    const TCursor saved = Screen->Cursor();
    Screen->SetCursor(crHourGlass);
    loadDocument(edWelcome, "ConvV6Start.rtf");
    loadDocument(edHappyEnd, "ConvV6Finish.rtf");
    AnsiString program = ExtractFilePath(Application->ExeName);
    // ExtractFilePath leaves the closing backslash on the path, and the last character is cut off
    // for display. The test keeps an empty path from getting a negative length.
    if (!program.IsEmpty()) program.SetLength(program.Length() - 1);
    labTervixPath->SetCaption(program);
    DKYSession* session = this->session();
    if (session) labTervixDbPath->SetCaption(session->dataPath());
    TVv6Converter::Messages messages;
    // The list lives only in this function, so the converter must give up the pointer before the
    // function ends. ReadSummary and RunConversion follow the same pattern.
    converter_.setMessages(&messages);
    // Without a session the converter is not called at all. The result is kept in `attached_`,
    // which later steps check before they use the converter.
    attached_ = session && converter_.Attach(*session);
    converter_.setMessages(nullptr);
    if (!attached_) {
        for (const AnsiString& m : messages) lvJelentes->AddItem()->Caption = m;
        // A failure that left no message of its own still gets one line, so the report is not
        // empty.
        if (messages.empty()) lvJelentes->AddItem()->Caption = "Nem sikerült megnyitni a Tervix adatbázist!"_a;
        lvJelentes->UpdateItems();
    }
    // Called even if attaching failed: its failure branch is what disables the start button, and
    // it also writes the messages to the report file.
    ReadSummary();
    Screen->SetCursor(saved);
}

// Shows the company data and the quantities in the database. It runs on opening and again after a
// successful conversion, so the page then shows the converted state.
void TConvTVv6Form::ReadSummary() {
    summaryList->EmptyDataSet();
    DBv6Summary summary;
    TVv6Converter::Messages messages;
    converter_.setMessages(&messages);
    DKYSession* session = this->session();
    const bool ok = attached_ && session && converter_.ReadSummary(*session, summary, summaryList);
    converter_.setMessages(nullptr);
    if (ok) {
        // Success empties the report list. After a conversion the run's messages therefore
        // disappear from the window, but RunConversion has already written them to the file.
        lvJelentes->ClearItems();
        for (int i = 0; i < 17; ++i)
            if (labSummary[i]) labSummary[i]->SetCaption(summary.text[i]);
    } else {
        for (const AnsiString& m : messages) lvJelentes->AddItem()->Caption = m;
        // Without a readable summary the conversion cannot be started from this window.
        btnConvert->SetEnabled(false);
    }
    lvJelentes->UpdateItems();
    summaryList->First();
    writeReport();
}

// Appends the whole content of the list at the time of the call, so messages must be added to it
// first. With no log folder, or if the file cannot be opened, it returns quietly and the caller
// carries on.
void TConvTVv6Form::writeReport() {
    if (logFolder.IsEmpty()) return;
    std::FILE* f = sys::OpenAppendLogStream(sys::JoinPath(logFolder, "dbupgrade_v6.txt"));
    if (!f) return;
    for (int i = 0; i < lvJelentes->ItemCount(); ++i) {
        std::fputs(lvJelentes->Items(i)->Caption.c_str(), f);
        std::fputs("\n", f);
    }
    std::fclose(f);
}

// Runs the conversion and returns true only if the converter was attached, a session exists and
// the run succeeded. The messages are shown and written to the file in either case.
bool TConvTVv6Form::RunConversion() {
    TVv6Converter::Messages messages;
    // The heading is added before the converter gets the list, so it stands above the messages of
    // this run.
    messages.push_back(AnsiString("Tervix DB konvertálás napló: "_cp) + DateTimeToStr(Now()));
    converter_.setMessages(&messages);
    // The converter gets a log file of its own, separate from the report that writeReport keeps.
    converter_.setLogPath(sys::JoinPath(logFolder, "dbupgrade.log"));
    DKYSession* session = this->session();
    const bool ok = attached_ && session && converter_.Run(*session);
    converter_.setMessages(nullptr);
    // Every run's messages go to the report under the line with its date and time.
    for (const AnsiString& m : messages) lvJelentes->AddItem()->Caption = m;
    lvJelentes->UpdateItems();
    writeReport();
    // Only a successful run removes the `run` key from the setup file; after a failure it stays.
    // The ini object works in memory, so the removal reaches the disk only through UpdateFile.
    if (ok) {
        TMemIniFile setup(sys::JoinPath(cfgFolder, "setup.cfg"));
        setup.DeleteKey("setup", "run");
        setup.UpdateFile();
        // Prevents a second run from this window. After a failure the button stays as it was, so
        // the user can try again.
        btnConvert->SetEnabled(false);
    }
    return ok;
}

void TConvTVv6Form::btnConvertClick(TObject*) {
    const TCursor saved = Screen->Cursor();
    Screen->SetCursor(crHourGlass);
    const bool ok = RunConversion();
    if (ok) {
        btnNext2->SetEnabled(true);
        // Read before ReadSummary, which uses the same converter again, so the answer belongs to
        // the run that has just ended.
        const bool nothing = converter_.nothingConverted();
        ReadSummary();
        // The normal cursor returns before the message box opens, so the user does not answer it
        // under an hourglass. The failure branch does the same.
        Screen->SetCursor(saved);
        reportMessage(nothing ? AnsiString("Nem található konvertálandó előző verziós adat."_cp)
                              : AnsiString("Az adatok másolása sikeresen befejeződött!"_cp),
                      nullptr);
    } else {
        Screen->SetCursor(saved);
        showError("Az adatok másolása nem sikerült!"_cp);
    }
}

bool OpenConvTVv6Form(FelugyeletGuiFront& front) { return OpenConvWizard(front, ConvTVv6Form); }
