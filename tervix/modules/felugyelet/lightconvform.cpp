/*
 * Runs a three-page wizard that copies a light database into the database of the program's own
 * session. On opening, the source paths come from the setup file and both databases are summarised
 * side by side, as company labels and a grid of counts. The light check decides whether the
 * conversion may start; a successful conversion opens the way to the last page and has the target
 * summarised again. Each check or run uses a DKLConverter of its own, whose log lines feed the
 * report list. The global form pointer marks the open window and is reset by the destructor.
 */
#include "tervix/modules/felugyelet/lightconvform.h"

#include <cstdio>

#include "platform/sys/datetime.h"
#include "platform/sys/files.h"
#include "platform/sys/inifiles.h"
#include "platform/sys/literal.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/dialogs.h"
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

TLightConvForm* LightConvForm = nullptr;

namespace {

// The caller owns the returned customizer; the form keeps one per grid and deletes both in its
// destructor. The quantity is taken from `rovidnev`, so whatever fills the list must put the count
// there.
GridCustomizer* CountGrid(TDBGrid* grid) {
    auto* c = new GridCustomizer(grid, clNone, clNone);
    c->addColumn("nev", 250)->Title()->SetCaption("Adat típusa"_a);
    c->addColumn("rovidnev", 80, true)->Title()->SetCaption("Mennyiség"_a);
    SetupGridLook(c, 0, 15333114, 16711680);
    return c;
}

}  // namespace

// Builds the controls only; the lists and summary labels stay empty until initForm runs. `module`
// may be null, in which case the document and setup folders stay empty.
TLightConvForm::TLightConvForm(TComponent* owner, FelugyeletGuiModule* module)
    : TDialogForm(owner, &LightConvForm), module_(module) {
    LightConvForm = this;
    Name = "LightConvForm";
    SetCaption("Davek Bilto Light adatok átmásolása"_a);
    SetFormStyle(fsMDIChild);
    SetClientWidth(784);
    SetClientHeight(600);
    designPanel(784, 600, akLeft | akTop | akRight | akBottom);

    // Both sources must exist before the loop below hands them to the grids; in the other order
    // the grids would be bound to null.
    CreateLookupCDS<TNevCDS>(lightList, lightSource, nullptr, this);
    CreateLookupCDS<TNevCDS>(tervixList, tervixSource, nullptr, this);

    PageControl1 = PlaceControl<TPageControl>(this, panMain, "PageControl1", 0, 0, 784, 600);
    PageControl1->SetAlign(alClient);
    sheetWelcome = WizardPage(this, PageControl1, "sheetWelcome", "Üdvözlés"_a);
    sheetConvert = WizardPage(this, PageControl1, "sheetConvert", "Másolás"_a);
    sheetHappyEnd = WizardPage(this, PageControl1, "sheetHappyEnd", "Befejezés"_a);

    edWelcome = PlaceControl<TRichEdit>(this, sheetWelcome, "edWelcome", 8, 8, 760, 510);
    edWelcome->SetReadOnly(true);
    edWelcome->SetWordWrap(true);
    btnNext = WizardButton(this, sheetWelcome, "btnNext", "Tovább >>"_a, 560, 528);
    btnNext->OnClick = [this](TObject*) { PageControl1->SetActivePage(sheetConvert); };
    bntElvet2 = WizardButton(this, sheetWelcome, "bntElvet2", "Elvet"_a, 668, 528);
    bntElvet2->OnClick = [this](TObject*) { Close(); };

    auto* grpStart = PlaceControl<TGroupBox>(this, sheetConvert, "grpStart", 8, 4, 768, 52);
    grpStart->SetCaption("");
    btnConvert = WizardButton(this, grpStart, "btnConvert", "Indítás"_a, 12, 16);
    btnConvert->OnClick = [this](TObject* s) { btnConvertClick(s); };
    // Stays disabled until CheckLightDb has read the light database, so a conversion can't start
    // from a folder that failed the check.
    btnConvert->SetEnabled(false);
    btnCheck = WizardButton(this, grpStart, "btnCheck", "Ellenőrzés"_a, 120, 16);
    btnCheck->OnClick = [this](TObject*) { CheckLightDb(); };
    btnNext2 = WizardButton(this, grpStart, "btnNext2", "Tovább >>"_a, 548, 16);
    btnNext2->OnClick = [this](TObject*) { PageControl1->SetActivePage(sheetHappyEnd); };
    btnNext2->SetEnabled(false);
    btnCancel = WizardButton(this, grpStart, "btnCancel", "Elvet"_a, 656, 16);
    btnCancel->OnClick = [this](TObject*) { Close(); };

    // The two sides: light on the left, the program on the right.
    const char* const kSide[2] = {"Light", "Tervix"};
    // The entries must follow the index order of DKLDbSummary, because a label's component name is
    // "lab" + side + kField[index], for example "labLightIrszam".
    const char* const kField[DKLDbSummary::Count] = {"Nev",       "Hosszunev", "Irszam",   "Varos",     "Utca",
                                                     "Orszagkod", "Orszagnev", "Banknev",  "Bankszla1", "Adoszam"};
    for (int side = 0; side < 2; ++side) {
        // Side 0 starts at 8 and side 1 at 8 + 388 = 396, so the boxes of width 380 leave a gap of
        // 8. Only the outer controls of a side go into dataControls_, since hiding a group box
        // hides what is inside it.
        const int x = 8 + side * 388;
        dataControls_.push_back(PlaceLabel(this, sheetConvert, side == 0 ? "Light adatok"_a : "Tervix adatok"_a, x,
                                           62, 120, side == 0 ? "labDKLName" : "labTervixName"));
        auto* grpPath = PlaceControl<TGroupBox>(this, sheetConvert, side == 0 ? "grpLightPath" : "grpTervixPath",
                                                x, 80, 380, 76);
        grpPath->SetCaption(" Útvonalak "_a);
        dataControls_.push_back(grpPath);
        PlaceLabel(this, grpPath, "Program útvonala"_a, 12, 22, 110, "");
        PlaceLabel(this, grpPath, "Adatbázis helye"_a, 12, 48, 110, "");
        if (side == 0) {
            edLightPath = PlaceControl<TEdit>(this, grpPath, "edLightPath", 124, 18, 216, 22);
            btnLightPath = PlaceButton(this, grpPath, "btnLightPath", "...", 344, 18, 26, 22);
            btnLightPath->OnClick = [this](TObject*) { choosePath(true); };
            edLightDbPath = PlaceControl<TEdit>(this, grpPath, "edLightDbPath", 124, 44, 216, 22);
            btnLightDbPath = PlaceButton(this, grpPath, "btnLightDbPath", "...", 344, 44, 26, 22);
            btnLightDbPath->OnClick = [this](TObject*) { choosePath(false); };
        } else {
            labTervixPath = PlaceLabel(this, grpPath, "", 124, 22, 246, "labTervixPath");
            labTervixDbPath = PlaceLabel(this, grpPath, "", 124, 48, 246, "labTervixDbPath");
        }
        auto* grpCeg = PlaceControl<TGroupBox>(this, sheetConvert, side == 0 ? "grpLightCeg" : "grpTervixCeg", x,
                                               160, 380, 150);
        grpCeg->SetCaption(" Cég "_a);
        dataControls_.push_back(grpCeg);
        // caption, label of the summary text beside it
        const struct { const char* caption; int row; } rows[] = {
            {"Név"_cp, 0}, {"Hosszú név"_cp, 1}, {"Település"_cp, 2}, {"Utca"_cp, 3}, {"Ország"_cp, 4},
            {"Bankszámla"_cp, 5}, {"Adószám"_cp, 6}};
        for (const auto& r : rows) PlaceLabel(this, grpCeg, AnsiString(r.caption), 12, 20 + r.row * 18, 86, "");
        // Two fields may share a row: Irszam at 100 with width 50 and Varos at 154 both lie at y =
        // 20 + 2 * 18 = 56.
        const struct { int index, row, left, width; } at[] = {
            {DKLDbSummary::Nev, 0, 100, 270},     {DKLDbSummary::HosszuNev, 1, 100, 270},
            {DKLDbSummary::Irszam, 2, 100, 50},   {DKLDbSummary::Varos, 2, 154, 216},
            {DKLDbSummary::Utca, 3, 100, 270},    {DKLDbSummary::OrszagKod, 4, 100, 30},
            {DKLDbSummary::Orszag, 4, 134, 236},  {DKLDbSummary::BankNev, 5, 100, 96},
            {DKLDbSummary::BankSzamla, 5, 200, 170}, {DKLDbSummary::Adoszam, 6, 100, 270}};
        for (const auto& a : at)
            labCeg[side][a.index] = PlaceLabel(this, grpCeg, "", a.left, 20 + a.row * 18, a.width,
                                               (AnsiString("lab") + kSide[side] + kField[a.index]).c_str());
        auto* grpData = PlaceControl<TGroupBox>(this, sheetConvert, side == 0 ? "grpLightData" : "grpTervixData",
                                                x, 314, 380, 170);
        grpData->SetCaption(" Adatok "_a);
        dataControls_.push_back(grpData);
        TDBGrid* grid = PlaceControl<TDBGrid>(this, grpData, side == 0 ? "gridLight" : "gridTervix", 8, 18, 364, 144);
        grid->SetDataSource(side == 0 ? lightSource : tervixSource);
        (side == 0 ? gridLight : gridTervix) = grid;
        (side == 0 ? lightCustomizer_ : tervixCustomizer_) = CountGrid(grid);
    }
    gridLight->OnCellClick = [this](TColumn*) { gridCellClick(true); };
    gridTervix->OnCellClick = [this](TColumn*) { gridCellClick(false); };
    const AnsiString hint = "Ellenőrzés során hibátlannak bizonyult adatbázisokat végül mentse is"_a;
    chkCreateTervixDb = PlaceControl<TCheckBox>(this, sheetConvert, "chkCreateTervixDb", 520, 60, 132, 18);
    chkCreateTervixDb->SetCaption("Adatbázis felülírása"_a);
    chkCreateTervixDb->SetHint(hint);
    chkCopySettings = PlaceControl<TCheckBox>(this, sheetConvert, "chkCopySettings", 656, 60, 124, 18);
    chkCopySettings->SetCaption("Beállítások másolása"_a);
    chkCopySettings->SetHint(hint);
    dataControls_.push_back(chkCreateTervixDb);
    dataControls_.push_back(chkCopySettings);

    grpJelentes = PlaceControl<TGroupBox>(this, sheetConvert, "grpJelentes", 8, 488, 768, 100);
    grpJelentes->SetCaption(" Jelentés "_a);
    lvJelentes = PlaceControl<TListView>(this, grpJelentes, "lvJelentes", 8, 18, 700, 74);
    lvJelentes->AddColumn("", 684);
    lvJelentes->SetShowColumnHeaders(false);
    lvJelentes->SetReadOnly(true);
    auto* save = PlaceButton(this, grpJelentes, "SpeedButton4", "Mentés"_a, 712, 18, 48, 24);
    save->SetHint("Jelentés mentése"_a);
    save->OnClick = [this](TObject*) {
        TSaveDialog dlg(this);
        dlg.Filter = "Szöveg|*.txt|Minden fájl|*.*"_a;
        if (dlg.Execute()) SaveReport(dlg.FileName);
    };
    SpeedButton3 = PlaceButton(this, grpJelentes, "SpeedButton3", "Nagyít"_a, 712, 46, 48, 24);
    SpeedButton3->SetHint("Jelentés nagyítása, visszaállítása"_a);
    SpeedButton3->OnClick = [this](TObject*) { SpeedButton3Click(); };

    edHappyEnd = PlaceControl<TRichEdit>(this, sheetHappyEnd, "edHappyEnd", 8, 8, 760, 510);
    edHappyEnd->SetReadOnly(true);
    edHappyEnd->SetWordWrap(true);
    btnOk = WizardButton(this, sheetHappyEnd, "btnOk", "Befejezés"_a, 668, 528);
    btnOk->OnClick = [this](TObject*) { Close(); };

    PageControl1->SetActivePage(sheetWelcome);
    if (module_) {
        docFolder = "doc";
        cfgFolder = module_->Context().cfgDir;
    }
}

// The result may be null, so each caller tests it before using the target.
DKYSession* TLightConvForm::session() const { return WizardSession(module_); }

TLightConvForm::~TLightConvForm() {
    delete lightCustomizer_;
    delete tervixCustomizer_;
    // Reset only while it still points here, so that destroying one form can't drop the pointer to
    // another.
    if (LightConvForm == this) LightConvForm = nullptr;
    NotifyWizardClosed(module_);
}

void TLightConvForm::loadDocument(TRichEdit* target, const char* name) {
    LoadWizardDocument(target, target, docFolder, name);
}

void TLightConvForm::initForm() {
    TDialogForm::initForm();
    const TCursor saved = Screen->Cursor();
    Screen->SetCursor(crHourGlass);
    loadDocument(edWelcome, "DKLConvStart.rtf");
    loadDocument(edHappyEnd, "DKLConvFinish.rtf");
    AnsiString program = ExtractFilePath(Application->ExeName);
    // ExtractFilePath keeps the closing backslash, so "C:\Tervix\" is cut to "C:\Tervix". The
    // empty test keeps the length from becoming -1.
    if (!program.IsEmpty()) program.SetLength(program.Length() - 1);
    labTervixPath->SetCaption(program);
    if (DKYSession* s = session()) labTervixDbPath->SetCaption(s->dataPath());
    ReadSetupPaths();
    // The order matters: a successful light check clears the report and enables btnConvert, while
    // a failed target check adds its lines and disables the button. The other way round, the light
    // check could wipe those lines and enable the start again.
    CheckLightDb();
    CheckTargetDb();
    Screen->SetCursor(saved);
}

void TLightConvForm::ReadSetupPaths() {
    TMemIniFile setup(sys::JoinPath(cfgFolder, "setup.cfg"));
    const AnsiString path = setup.ReadString("dklupgrade", "path", "");
    AnsiString dbpath = setup.ReadString("dklupgrade", "dbpath", "");
    // A stored `dbpath` wins; bilto.ini is consulted only when `path` is known and `dbpath` is
    // empty. With neither stored, the edit fields are left as they are.
    if (!path.IsEmpty()) {
        edLightPath->SetText(path);
        if (dbpath.IsEmpty()) dbpath = LightDbPathFromIni(path);
    }
    if (!dbpath.IsEmpty()) edLightDbPath->SetText(dbpath);
}

AnsiString TLightConvForm::LightDbPathFromIni(const AnsiString& programPath) {
    TMemIniFile ini(programPath + "\\bilto.ini");
    // A missing key yields "DB", so the program folder C:\Light gives C:\Light\DB. A value with a
    // colon or a double backslash, such as D:\Adat, counts as a full path and is returned
    // unchanged.
    const AnsiString value = ini.ReadString("MODULOK", "DBPATH", "DB");
    if (value.IsEmpty()) return "";
    if (value.Pos(":") > 0 || value.Pos("\\\\") > 0) return value;
    return programPath + "\\" + value;
}

// Appends to the report; messages of successive checks and runs pile up until a successful
// CheckLightDb clears the list.
void TLightConvForm::ShowLog(const DKLConverter::Lines& log) {
    for (const AnsiString& line : log) lvJelentes->AddItem()->Caption = line;
    lvJelentes->UpdateItems();
}

// `side` counts from 1 (1 light, 2 the program) while labCeg is indexed from 0, hence side - 1.
void TLightConvForm::FillCompanyLabels(int side, const DKLDbSummary& summary) {
    for (int i = 0; i < DKLDbSummary::Count; ++i)
        if (TLabel* l = labCeg[side - 1][i]) l->SetCaption(summary.text[i]);
}

// Checks the folder now in edLightDbPath. The list is emptied first, so a repeated check doesn't
// add to the earlier rows. The labels are rewritten after a failure too, from the fresh summary,
// so the company of the previous folder doesn't linger.
bool TLightConvForm::CheckLightDb() {
    lightList->EmptyDataSet();
    DKLConverter::Lines log;
    DKLConverter conv;
    // The converter works through a pointer to `log`, which is declared first and so outlives it.
    conv.setLog(&log);
    DKLDbSummary summary;
    const bool ok = conv.SummarizeLight(edLightDbPath->Text(), summary, lightList);
    if (ok) {
        lvJelentes->ClearItems();
        lvJelentes->UpdateItems();
    } else {
        ShowLog(log);
    }
    FillCompanyLabels(1, summary);
    lightList->First();
    btnConvert->SetEnabled(ok);
    return ok;
}

// A missing session counts as a failure. This check can disable btnConvert but doesn't enable it,
// and after a failure the company labels keep their earlier text.
bool TLightConvForm::CheckTargetDb() {
    tervixList->EmptyDataSet();
    DKLConverter::Lines log;
    DKLConverter conv;
    conv.setLog(&log);
    DKLDbSummary summary;
    DKYSession* s = session();
    const bool ok = s && conv.SummarizeTarget(*s, summary, tervixList);
    if (ok) {
        FillCompanyLabels(2, summary);
    } else {
        // Without a session the converter isn't called and the log is empty; this line still gives
        // the user a reason.
        if (log.empty()) log.push_back("Nem sikerült megnyitni a Tervix adatbázist!"_a);
        ShowLog(log);
        btnConvert->SetEnabled(false);
    }
    tervixList->First();
    return ok;
}

bool TLightConvForm::RunConversion() {
    DKLConverter::Lines log;
    log.push_back(AnsiString("DKL-Tervix konverzió napló: "_cp) + DateTimeToStr(Now()));
    DKLConverter conv;
    conv.setLog(&log);
    // The administrator who converts keeps the login and password it has.
    if (module_) conv.setConvertingUser(module_->UserSession().user);
    DKYSession* s = session();
    const bool ok = s && conv.Convert(*s, edLightDbPath->Text());
    if (ok) {
        // The "run" key goes only after a successful conversion; a failed one leaves setup.cfg as
        // it was. TMemIniFile changes its copy in memory, and UpdateFile writes it to disk.
        TMemIniFile setup(sys::JoinPath(cfgFolder, "setup.cfg"));
        setup.DeleteKey("setup", "run");
        setup.UpdateFile();
    }
    ShowLog(log);
    return ok;
}

void TLightConvForm::btnConvertClick(TObject*) {
    const TCursor saved = Screen->Cursor();
    Screen->SetCursor(crHourGlass);
    if (!RunConversion()) {
        Screen->SetCursor(saved);
        showError("Az adatok másolása nem sikerült!"_cp);
        return;
    }
    btnNext2->SetEnabled(true);
    // CheckTargetDb may turn btnConvert off. The earlier state is put back, so the fresh look at
    // the target after the copy doesn't affect the button.
    const bool convertEnabled = btnConvert->Enabled();
    CheckTargetDb();
    btnConvert->SetEnabled(convertEnabled);
    Screen->SetCursor(saved);
    reportMessage("Az adatok másolása sikeresen befejeződött!"_a, nullptr);
}

// A new program folder also replaces the database folder if bilto.ini names one; a new database
// folder leaves the program folder alone. Cancelling the dialog changes nothing and starts no
// check.
void TLightConvForm::choosePath(bool programPath) {
    AnsiString folder;
    if (!SelectDirectory("Útvonal választás"_a, ".\\", folder)) return;
    if (programPath) {
        edLightPath->SetText(folder);
        const AnsiString db = LightDbPathFromIni(folder);
        if (!db.IsEmpty()) edLightDbPath->SetText(db);
    } else {
        edLightDbPath->SetText(folder);
    }
    CheckLightDb();
}

// Moves the other grid to the same row number. Rows are paired by position, not by content, so
// both lists must hold the same kinds of data in the same order. If row 5 is clicked and the other
// list has 3 records, its cursor stays.
void TLightConvForm::gridCellClick(bool fromLight) {
    TNevCDS* from = fromLight ? lightList : tervixList;
    TNevCDS* to = fromLight ? tervixList : lightList;
    const int row = from->RecNo();
    if (row != to->RecNo() && to->RecordCount() >= row) to->SetRecNo(row);
}

// The report fills the page below the buttons in place of the two sides, or goes back to its
// place below them.
void TLightConvForm::SpeedButton3Click() {
    reportEnlarged_ = !reportEnlarged_;
    for (TControl* c : dataControls_) c->SetVisible(!reportEnlarged_);
    // Both states end at the same lower edge: 60 + 528 = 588 and 488 + 100 = 588. The list is 26
    // lower than its box, so 502 or 74.
    const int top = reportEnlarged_ ? 60 : 488;
    const int height = reportEnlarged_ ? 528 : 100;
    grpJelentes->SetBounds(8, top, 768, height);
    lvJelentes->SetBounds(8, 18, 700, height - 26);
    SpeedButton3->SetCaption(reportEnlarged_ ? "Vissza"_a : "Nagyít"_a);
}

bool TLightConvForm::SaveReport(const AnsiString& fileName) {
    std::FILE* f = sys::OpenAppendLogStream(fileName);
    if (!f) return false;
    for (int i = 0; i < lvJelentes->ItemCount(); ++i) {
        std::fputs(lvJelentes->Items(i)->Caption.c_str(), f);
        std::fputs("\n", f);
    }
    std::fclose(f);
    return true;
}

bool OpenLightConvForm(FelugyeletGuiFront& front) { return OpenConvWizard(front, LightConvForm); }

void CloseLightConvForm() {
    if (!LightConvForm) return;
    // The module is forgotten before the delete, so the destructor passes null to
    // NotifyWizardClosed instead of a module that is going away. The destructor also resets
    // LightConvForm.
    LightConvForm->forgetModule();
    delete LightConvForm;
}
