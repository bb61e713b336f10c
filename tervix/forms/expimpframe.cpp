/*
 * Keeps the settings row and the column list of a text-file export or import job in in-memory
 * datasets and lets the user edit both through data-bound controls. Setup has to run before the
 * frame is of use: it binds the controls to the job's datasets, fills the choice lists and writes
 * the starting settings. A picked column goes from the basic layout into the one-row buffer, where
 * its name and position are checked, and from there into the job's list, which an index keeps in
 * pozicio order. Inserting and deleting renumber that list, so positions follow the row order.
 * While the defcols field is true the column edits do nothing, and the settings check accepts an
 * empty list.
 */
#include "tervix/forms/expimpframe.h"

#include <algorithm>
#include <vector>

#include "platform/sys/codepage.h"
#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "tervix/forms/placecontrol.h"
#include "platform/vcl/dbctrls.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/extctrls.h"
#include "vclkit/Gridhelper.h"
#include "vclkit/Imageutils.h"

// ---- datasets -----------------------------------------------------------------------------------

TExpImpFileCDS::TExpImpFileCDS(TComponent* owner) : TClientDataSet(owner) {
    // The integer fields tipus, kodlap, datumforma and szamforma hold codes, not texts: the
    // frame's combo boxes look them up in the kod field of the choice lists.
    FieldDefs()->Add("id", ftInteger);
    FieldDefs()->Add("file", ftString, 260);
    FieldDefs()->Add("tipus", ftInteger);
    FieldDefs()->Add("kodlap", ftInteger);
    FieldDefs()->Add("datumforma", ftInteger);
    FieldDefs()->Add("szamforma", ftInteger);
    FieldDefs()->Add("fejlec", ftBoolean);
    FieldDefs()->Add("autocol", ftBoolean);
    FieldDefs()->Add("defcols", ftBoolean);
    CreateDataSet();
}

// Rows are read through the pozicio index, so the order seen by First and Next is the order of the
// positions, not of the appends. Writing pozicio can therefore move a row while a loop walks the
// list, which is why the renumbering works from bookmarks.
TSheetColumnCDS::TSheetColumnCDS(TComponent* owner) : TClientDataSet(owner) {
    FieldDefs()->Add("pozicio", ftInteger);
    FieldDefs()->Add("nev", ftString, 21);
    FieldDefs()->Add("tipus", ftInteger);
    FieldDefs()->Add("meret", ftInteger);
    FieldDefs()->Add("feluliras", ftInteger);
    FieldDefs()->Add("tartalom", ftString, 31);
    FieldDefs()->Add("forma", ftString, 31);
    IndexDefs()->Add("pozicio", "pozicio", 0);
    CreateDataSet();
    SetIndexName("pozicio");
    // The titles are set after CreateDataSet, since the field objects that carry them are made
    // when the dataset opens.
    FieldByName("pozicio")->SetDisplayLabel("Poz.");
    FieldByName("nev")->SetDisplayLabel("Név"_a);
    FieldByName("meret")->SetDisplayLabel("Méret"_a);
    FieldByName("tartalom")->SetDisplayLabel("Tartalom");
}

TChoiceCDS::TChoiceCDS(TComponent* owner) : TClientDataSet(owner) {
    FieldDefs()->Add("kod", ftInteger);
    FieldDefs()->Add("nev", ftString, 31);
    CreateDataSet();
}

// Adds without looking for an existing code; Fill empties the list beforehand, so filling it again
// does not double the choices.
void TChoiceCDS::AddChoice(int code, const AnsiString& name) {
    Append();
    FieldByName("kod")->SetAsInteger(code);
    FieldByName("nev")->SetAsString(name);
    Post();
}

// ---- the job ------------------------------------------------------------------------------------

ExpImpBase::ExpImpBase()
    : settings_(std::make_unique<TExpImpFileCDS>(nullptr)), columns_(std::make_unique<TSheetColumnCDS>(nullptr)) {}

ExpImpBase::~ExpImpBase() = default;

// Checks the buffer row before it goes into the column list. The name is compared with the whole
// list, so a second "name" column is refused; the empty column, which may repeat, is let through
// by columnHandler and not here.
bool ExpImpBase::CheckColumnPosition(TDataSet* buffer) {
    const AnsiString name = buffer->FieldByName("nev")->AsString();
    if (name.IsEmpty() || buffer->FieldByName("pozicio")->AsInteger() < 1) return false;
    return !FindColumn(name);
}

namespace {
// Turns one row of a constant table into a list row. The position comes from the caller, because
// one filler takes it from the table and the other counts it. The fields feluliras and forma are
// left unset.
void AppendColumn(TDataSet* list, const SheetColumnDef& c, int position) {
    list->Append();
    list->FieldByName("pozicio")->SetAsInteger(position);
    list->FieldByName("nev")->SetAsString(c.nev);
    list->FieldByName("tipus")->SetAsInteger(c.tipus);
    // The table holds the width plus one: 11 is stored as 10, 2 as 1, and 0 or 1 also as 1, so a
    // width below 1 cannot arise.
    list->FieldByName("meret")->SetAsInteger(c.meret > 1 ? c.meret - 1 : 1);
    list->FieldByName("tartalom")->SetAsString(c.tartalom);
    list->Post();
}

// A filler column. Its name "ures" is what columnHandler compares with to allow it more than once,
// so the two must stay the same; its width 2 is stored as 1.
const SheetColumnDef kEmptyColumn{0, "ures", 0, 2, "Üres"_cp};
}  // namespace

// The table has to end with a row whose nev is null or empty, as nothing else stops the loop.
// Positions are taken over from the table as they stand.
void ExpImpBase::FillColumnsFromTable(const SheetColumnDef* table, TDataSet* list, bool withEmpty) {
    list->DisableControls();
    for (const SheetColumnDef* c = table; c->nev && c->nev[0]; ++c) AppendColumn(list, *c, c->pozicio);
    if (withEmpty) AppendColumn(list, kEmptyColumn, 0);
    list->EnableControls();
}

bool ExpImpBase::FillColumnsFromList(TDataSet* list, const SheetColumnDef* table, const int* rows, bool withEmpty) {
    list->DisableControls();
    // Only a client dataset can be emptied this way; with another kind of dataset the old rows
    // stay and the new ones are appended to them.
    if (auto* cds = dynamic_cast<TClientDataSet*>(list)) cds->EmptyDataSet();
    int k = 0;
    // The row numbers count from 1, hence the minus one. With rows {3, 1, 0} the third table row
    // gets position 1, the first gets position 2, and the zero ends the loop.
    for (const int* r = rows; *r; ++r) AppendColumn(list, table[*r - 1], ++k);
    // Position 0 puts the empty column ahead of the numbered ones in a list indexed by pozicio, so
    // First below lands on it.
    if (withEmpty) AppendColumn(list, kEmptyColumn, 0);
    list->First();
    list->EnableControls();
    return true;
}

bool ExpImpBase::CheckSettings(bool forImport) {
    TExpImpFileCDS* s = settings_.get();
    // A control may still hold the row in edit; posting first makes the checks below read what is
    // stored.
    if (s->State() == dsEdit || s->State() == dsInsert) s->Post();
    // The row does not exist until Setup has appended it, so a job that was not set up fails here.
    if (s->IsEmpty()) return false;
    sys::CodePage cp;
    const int kind = s->FieldByName("tipus")->AsInteger();
    if (s->FieldByName("file")->AsString().Trim().IsEmpty()) return false;
    // Only the conversion's success matters here; cp itself is not used further.
    if (!sys::CodePageFromNumber(s->FieldByName("kodlap")->AsInteger(), cp)) return false;
    // Kinds 1 to 4 are the codes of FillSheetFileKinds. Kind 4, fixed width, passes for an export
    // and fails for an import.
    if (kind < 1 || kind > 4 || (forImport && kind == 4)) return false;
    return s->FieldByName("defcols")->AsBoolean() || !columns_->IsEmpty();
}

// Walks the dataset itself and so moves its cursor; the bookmark puts the user's selected row
// back, and the disabled controls keep the grid from following the walk. columnHandler relies on
// this, as it goes on to edit the current row after the check.
bool ExpImpBase::FindColumn(const AnsiString& name) {
    TSheetColumnCDS* list = columns_.get();
    const TBookmark mark = list->GetBookmark();
    list->DisableControls();
    bool found = false;
    for (list->First(); !list->Eof() && !found; list->Next()) found = list->FieldByName("nev")->AsString() == name;
    // An empty list gives no bookmark to return to.
    if (!mark.empty()) list->GotoBookmark(mark);
    list->EnableControls();
    return found;
}

namespace {
// Replaces the list's content, so that Setup can be run again on the same frame without repeated
// entries.
void Fill(TChoiceCDS* list, std::initializer_list<std::pair<int, AnsiString>> items) {
    list->DisableControls();
    list->EmptyDataSet();
    for (const auto& [code, name] : items) list->AddChoice(code, name);
    list->First();
    list->EnableControls();
}
}  // namespace

// The codes are stored in the tipus field and tested by CheckSettings; changing one means changing
// its range check and the starting value in Setup too.
void FillSheetFileKinds(ExpImpBase*, TChoiceCDS* list) {
    Fill(list, {{1, "Szövegfájl TAB-al"_a}, {2, "Szövegfájl vesszővel"_a}, {3, "Szövegfájl pontosvesszővel"_a},
                {4, "Szövegfájl fix szélességgel"_a}});
}

// The codes are the code page numbers themselves. A new entry must be one that
// sys::CodePageFromNumber accepts, or CheckSettings will refuse the job.
void FillSheetCodePages(ExpImpBase*, TChoiceCDS* list) {
    Fill(list, {{1250, "Win1250 - Közép Európai"_a}, {1252, "Win1252 - Nyugat Európai"_a}, {850, "850 - Nyugat Európai"_a},
                {852, "852 - Közép Európai"_a}});
}

// The codes are not in list order: the Hungarian form stands first but has code 2. Choices are
// found by code, so entries can be moved but not recoded without touching Setup, which starts with
// 2.
void FillSheetDateFormats(ExpImpBase*, TChoiceCDS* list) {
    Fill(list, {{2, "Magyar: ÉÉÉÉ.HH.NN"_a}, {1, "ISO: ÉÉÉÉ-MM-NN"_a}, {3, "Amerikai: NN/HH/ÉÉÉÉ"_a},
                {4, "Angol: HH/NN/ÉÉÉÉ"_a}, {5, "Német: NN.HH.ÉÉÉÉ"_a}});
}

// As with the dates, the Hungarian form leads the list with code 2, the value Setup starts with.
void FillSheetNumberFormats(ExpImpBase*, TChoiceCDS* list) {
    Fill(list, {{2, "Magyar: 123 456,00"_a}, {1, "Általános: 123456.78"_a}, {3, "Angol: 123,456.00"},
                {4, "Német: 123.456,00"_a}});
}

// The position counts rows in index order, not the old pozicio values. With four rows and position
// 2 the numbers become 1, 3, 4, 5, leaving 2 for a new row; with position 0 they become 1, 2, 3,
// 4, which closes a gap after a deletion.
void RenumberSheetColumns(ExpImpBase*, TDataSet* list, int position) {
    const TBookmark mark = list->GetBookmark();
    list->DisableControls();
    std::vector<TBookmark> rows;
    // The order is fixed in bookmarks before a position is changed, because each Post below may
    // move its row in the index and a First/Next walk would then skip or repeat rows.
    for (list->First(); !list->Eof(); list->Next()) rows.push_back(list->GetBookmark());
    const int n = static_cast<int>(rows.size());
    std::vector<int> numbers(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        numbers[static_cast<size_t>(i)] = position == 0 || i + 1 < position ? i + 1 : i + 2;
    // Two passes, so that no two rows hold one position on the way.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < n; ++i) {
            list->GotoBookmark(rows[static_cast<size_t>(i)]);
            list->Edit();
            // The first pass parks the rows on -1, -2, -3 and so on, values that the final
            // numbers, all 1 or more, cannot meet.
            list->FieldByName("pozicio")->SetAsInteger(pass == 0 ? -(i + 1) : numbers[static_cast<size_t>(i)]);
            list->Post();
        }
    // The bookmark returns to the same row, whose position may now be a different number.
    if (!mark.empty()) list->GotoBookmark(mark);
    list->EnableControls();
}

// ---- the frame ----------------------------------------------------------------------------------

namespace {

// The target must already be in edit or insert state, and the caller posts. Without the key the
// target's pozicio is untouched: an update keeps its place, while a new row needs its position set
// separately.
void CopyRow(TDataSet* from, TDataSet* to, bool withKey) {
    for (const char* f : {"nev", "tipus", "meret", "feluliras", "tartalom", "forma"})
        to->FieldByName(f)->SetValue(from->FieldByName(f)->Value());
    if (withKey) to->FieldByName("pozicio")->SetAsInteger(from->FieldByName("pozicio")->AsInteger());
}

// Gives 0 for an empty list, so the first added column gets position 1. It leaves the cursor at
// the end; the caller has to restore it.
int MaxPosition(TDataSet* list) {
    int best = 0;
    for (list->First(); !list->Eof(); list->Next()) best = std::max(best, list->FieldByName("pozicio")->AsInteger());
    return best;
}

// The content name of the default column with the same name, or empty.
AnsiString DefaultContent(TDataSet* defaults, const AnsiString& name) {
    // Moves the cursor of the defaults and leaves it there, so call it only on a dataset whose
    // current row does not matter.
    for (defaults->First(); !defaults->Eof(); defaults->Next())
        if (defaults->FieldByName("nev")->AsString() == name) return defaults->FieldByName("tartalom")->AsString();
    return AnsiString();
}
}  // namespace

// Only builds the controls, datasets and event handlers. Nothing is bound to data until Setup gets
// the job, so the column handlers test for a null job first.
TExpImpFileFrame::TExpImpFileFrame(TWinControl* owner, TDbBaseForm*) : TPanel(owner) {
    SetParent(owner);
    SetAlign(alClient);
    SetBevelOuter(bvNone);
    SetCaption("");
    grpFile = PlaceControl<TGroupBox>(this, this, "grpFile", 4, 4, 620, 120);
    grpFile->SetCaption(" Fájl "_a);
    labFajl = PlaceControl<TLabel>(this, grpFile, "labFajl", 10, 22, 80, 16);
    labFajl->SetCaption("Fájlnév"_a);
    labFajl->SetCursor(crHandPoint);
    labFajl->Font().SetStyle(fsUnderline);
    edFnev = PlaceControl<TDBEdit>(this, grpFile, "edFnev", 100, 20, 500, 22);
    const char* labels[] = {"Típus"_cp, "Kódlap"_cp, "Dátum forma"_cp, "Szám forma"_cp};
    TDBLookupComboBox** combos[] = {&cbFtipus, &cbKodlap, &cbDatumforma, &cbSzamforma};
    const char* names[] = {"cbFtipus", "cbKodlap", "cbDatumforma", "cbSzamforma"};
    // Lays the four label and combo pairs out in two columns and two rows, storing the combos
    // through pointers to the members. For i = 3 the label stands at 310, 80 and the combo at 400,
    // 78.
    for (int i = 0; i < 4; ++i) {
        auto* l = PlaceControl<TLabel>(this, grpFile, "", 10 + (i % 2) * 300, 52 + (i / 2) * 28, 90, 16);
        l->SetCaption(labels[i]);
        *combos[i] = PlaceControl<TDBLookupComboBox>(this, grpFile, names[i], 100 + (i % 2) * 300, 50 + (i / 2) * 28, 190, 22);
    }
    grpColumns = PlaceControl<TGroupBox>(this, this, "grpColumns", 4, 128, 620, 300);
    grpColumns->SetCaption(" Adatoszlopok megadása "_a);
    chkFejlec = PlaceControl<TDBCheckBox>(this, grpColumns, "chkFejlec", 10, 20, 120, 20);
    chkFejlec->SetCaption("Fejléc sor"_a);
    chkAutocol = PlaceControl<TDBCheckBox>(this, grpColumns, "chkAutocol", 140, 20, 120, 20);
    chkAutocol->SetCaption("Fejléc alapján"_a);
    chkDefcols = PlaceControl<TDBCheckBox>(this, grpColumns, "chkDefcols", 270, 20, 120, 20);
    chkDefcols->SetCaption("Összes oszlop"_a);
    gridCol = PlaceControl<TDBGrid>(this, grpColumns, "gridCol", 10, 46, 270, 240);
    panColButtons = PlaceControl<TPanel>(this, grpColumns, "panColButtons", 286, 46, 84, 150);
    panColButtons->SetBevelOuter(bvNone);
    panColButtons->SetCaption("");
    btnColAdd = PlaceControl<TButton>(this, panColButtons, "btnColAdd", 2, 0, 80, 26);
    btnColInsert = PlaceControl<TButton>(this, panColButtons, "btnColInsert", 2, 30, 80, 26);
    btnColUpdate = PlaceControl<TButton>(this, panColButtons, "btnColUpdate", 2, 60, 80, 26);
    btnColDel = PlaceControl<TButton>(this, panColButtons, "btnColDel", 2, 90, 80, 26);
    btnColAdd->SetCaption("Új"_a);
    btnColInsert->SetCaption("Beszúr"_a);
    btnColUpdate->SetCaption("Módosít"_a);
    btnColDel->SetCaption("Töröl"_a);
    btnAllcol = PlaceControl<TButton>(this, grpColumns, "btnAllcol", 288, 200, 80, 26);
    btnAllcol->SetCaption("Összes"_a);
    gridNames = PlaceControl<TDBGrid>(this, grpColumns, "gridNames", 376, 46, 234, 240);
    chkColfel = PlaceControl<TDBCheckBox>(this, grpColumns, "chkColfel", 376, 20, 120, 20);
    chkColfel->SetCaption("Felülírás"_a);
    grpSaveSetting = PlaceControl<TGroupBox>(this, this, "grpSaveSetting", 4, 432, 620, 50);
    grpSaveSetting->SetCaption(" Korábbi beállítások "_a);
    btnSettings = PlaceControl<TButton>(this, grpSaveSetting, "btnSettings", 10, 18, 26, 26);
    btnSettings->SetCaption("");

    // The frame is the owner of these datasets and data sources, so they are freed with it and
    // need no delete.
    fileKinds = new TChoiceCDS(this);
    codePages = new TChoiceCDS(this);
    dateForms = new TChoiceCDS(this);
    numberForms = new TChoiceCDS(this);
    basicLayout = new TSheetColumnCDS(this);
    defaultColumns = new TSheetColumnCDS(this);
    buffer = new TSheetColumnCDS(this);
    settingsSource_ = new TDataSource(this);
    columnsSource_ = new TDataSource(this);

    labFajl->OnClick = [this](TObject*) { fileNameClick(); };
    btnAllcol->OnClick = [this](TObject*) { allColumnsClick(); };
    chkDefcols->OnClick = [this](TObject*) { defcolsClick(); };
    for (TControl* c : {static_cast<TControl*>(btnColAdd), static_cast<TControl*>(btnColInsert),
                        static_cast<TControl*>(btnColUpdate), static_cast<TControl*>(btnColDel)})
        c->OnClick = [this](TObject* s) { columnHandler(s); };
    // The double clicks pass the grid itself as the sender; columnHandler maps it to the matching
    // button.
    gridCol->OnDblClick = [this](TObject* s) { columnHandler(s); };
    gridNames->OnDblClick = [this](TObject* s) { columnHandler(s); };
}

// The customizers were built on the two grids, so they are released here, before the base panel's
// destructor runs.
TExpImpFileFrame::~TExpImpFileFrame() {
    colCustomizer_.reset();
    namesCustomizer_.reset();
}

// Keeps a plain pointer to the job without owning it, and binds the controls to the job's own
// datasets; the job must therefore stay alive while the frame uses it. The settings row is
// overwritten with starting values, but the job's selected columns are not cleared here.
void TExpImpFileFrame::Setup(int k, TImageList* images, ExpImpBase* j) {
    kind = k;
    job = j;
    FillSheetFileKinds(job, fileKinds);
    FillSheetCodePages(job, codePages);
    FillSheetDateFormats(job, dateForms);
    FillSheetNumberFormats(job, numberForms);
    basicLayout->EmptyDataSet();
    // The basic layout is what the user picks from, so for an import it is asked for with the
    // empty column, which can stand for a file column to be passed over.
    job->FillDefaultColumns(basicLayout, kind != 0, kind == 1);
    basicLayout->First();
    defaultColumns->EmptyDataSet();
    // The defaults are asked for without the empty column, so allColumnsClick copies real columns
    // only.
    job->FillDefaultColumns(defaultColumns, kind != 0, false);

    TExpImpFileCDS* settings = job->Settings();
    settingsSource_->SetDataSet(settings);
    columnsSource_->SetDataSet(job->Columns());
    struct Lookup {
        TDBLookupComboBox* combo;
        const char* field;
        TChoiceCDS* list;
    } lookups[] = {{cbFtipus, "tipus", fileKinds}, {cbKodlap, "kodlap", codePages},
                   {cbDatumforma, "datumforma", dateForms}, {cbSzamforma, "szamforma", numberForms}};
    // Each combo shows nev from its choice list and writes the chosen kod into the job's settings
    // field.
    for (Lookup& l : lookups) {
        auto* source = new TDataSource(this);
        source->SetDataSet(l.list);
        l.combo->SetDataSource(settingsSource_);
        l.combo->SetDataField(l.field);
        l.combo->SetListSource(source);
        l.combo->SetKeyField("kod");
        l.combo->SetListField("nev");
    }
    edFnev->SetDataSource(settingsSource_);
    edFnev->SetDataField("file");
    for (auto [box, field] : {std::pair{chkFejlec, "fejlec"}, std::pair{chkAutocol, "autocol"}, std::pair{chkDefcols, "defcols"}}) {
        box->SetDataSource(settingsSource_);
        box->SetDataField(field);
    }
    auto* basicSource = new TDataSource(this);
    basicSource->SetDataSet(basicLayout);
    gridCol->SetDataSource(columnsSource_);
    gridNames->SetDataSource(basicSource);
    colCustomizer_ = std::make_unique<GridCustomizer>(gridCol, 15333114, 16711680);
    // The narrow number columns are a little wider than designed so that their titles show whole.
    colCustomizer_->addColumn("pozicio", 34, true, 1);
    colCustomizer_->addColumn("nev", 70, true);
    colCustomizer_->addColumn("meret", 40, true);
    colCustomizer_->addColumn("tartalom", 120);
    SetupGridLook(colCustomizer_.get(), 1, 15333114, 16711680);
    namesCustomizer_ = std::make_unique<GridCustomizer>(gridNames, 15333114, 16711680);
    namesCustomizer_->addColumn("pozicio", 34, true);
    namesCustomizer_->addColumn("tartalom", 80);
    namesCustomizer_->addColumn("meret", 40, true);
    SetupGridLook(namesCustomizer_.get(), 0, 15333114, 16711680);
    gridCol->OnKeyDown = [this](TObject*, WORD& key, TShiftState) {
        // The Delete key takes the path of the delete button, so the same defcols test and
        // renumbering apply.
        if (key == 46 && !job->Columns()->IsEmpty()) columnHandler(btnColDel);
    };

    chkAutocol->SetVisible(false);
    chkColfel->SetVisible(false);
    grpSaveSetting->SetVisible(false);

    // The job has a single settings row: a first Setup appends it and a later one edits it.
    if (settings->IsEmpty()) settings->Append();
    else settings->Edit();
    settings->FieldByName("file")->SetAsString("");
    settings->FieldByName("tipus")->SetAsInteger(1);
    settings->FieldByName("kodlap")->SetAsInteger(1250);
    settings->FieldByName("datumforma")->SetAsInteger(2);
    settings->FieldByName("szamforma")->SetAsInteger(2);
    settings->FieldByName("fejlec")->SetAsBoolean(true);
    settings->FieldByName("autocol")->SetAsBoolean(false);
    settings->FieldByName("defcols")->SetAsBoolean(true);
    settings->Post();
    // Brings the buttons and the column grid into line with the defcols value just written; they
    // start disabled.
    defcolsClick();
    if (images) {
        GetImageListBmp(btnSettings, images, 22);
        GetImageListBmp(btnColAdd, images, 13);
        GetImageListBmp(btnColInsert, images, 13);
        GetImageListBmp(btnColUpdate, images, 14);
        GetImageListBmp(btnColDel, images, 15);
    }
    resetBuffer();
}

// Reads the settings field and not the check box. The names grid and the "all" button stay
// enabled, so their handlers test defcols themselves.
void TExpImpFileFrame::defcolsClick() {
    const bool all = job && job->Settings()->FieldByName("defcols")->AsBoolean();
    panColButtons->SetEnabled(!all);
    gridCol->SetEnabled(!all);
}

// Replaces the selected columns with the whole default layout, positions included, as a starting
// point for removing or inserting single ones.
void TExpImpFileFrame::allColumnsClick() {
    if (!job || job->Settings()->FieldByName("defcols")->AsBoolean()) return;
    TSheetColumnCDS* list = job->Columns();
    list->DisableControls();
    list->EmptyDataSet();
    for (defaultColumns->First(); !defaultColumns->Eof(); defaultColumns->Next()) {
        list->Append();
        CopyRow(defaultColumns, list, true);
        list->Post();
    }
    list->First();
    list->EnableControls();
    resetBuffer();
}

void TExpImpFileFrame::fileNameClick() {
    // A save dialog is also a TOpenDialog, so one pointer serves both; an export may name a new
    // file.
    TOpenDialog* dialog = kind == 0 ? new TSaveDialog(nullptr) : new TOpenDialog(nullptr);
    std::unique_ptr<TOpenDialog> keep(dialog);
    // The file dialog can change the program's current folder. It is put back right after Execute,
    // also on a cancel, so that relative paths keep their meaning.
    const AnsiString folder = sys::GetCurrentDir();
    dialog->Filter = "Szöveg fájlok (*.txt)|*.txt|Struktúrált szöveg fájlok (*.csv)|*.csv"_a;
    const bool chosen = dialog->Execute();
    sys::SetCurrentDir(folder);
    if (!chosen || dialog->FileName.IsEmpty()) return;
    // An import reads an existing file only.
    if (kind != 0 && !sys::FileExists(dialog->FileName)) return;
    TExpImpFileCDS* settings = job->Settings();
    // A row already in edit is left so, and the Post below then stores the user's other pending
    // changes together with the file name.
    if (settings->State() == dsBrowse) settings->Edit();
    settings->FieldByName("file")->SetAsString(dialog->FileName);
    settings->Post();
}

// An import leaves one row in the buffer and an export leaves none; columnHandler accepts both by
// choosing between Edit and Append, so the buffer does not grow past one row.
void TExpImpFileFrame::resetBuffer() {
    buffer->EmptyDataSet();
    if (kind == 1) {
        buffer->Append();
        buffer->FieldByName("feluliras")->SetAsInteger(1);
        buffer->Post();
    }
}

// One handler for add, insert, update and delete. The first three copy the picked layout row into
// the buffer and check it there, so a refused column leaves the job's list unchanged. The returns
// for a refusal come before DisableControls, which keeps the disable and enable calls paired.
void TExpImpFileFrame::columnHandler(TObject* sender) {
    if (!job || job->Settings()->FieldByName("defcols")->AsBoolean()) return;
    if (sender == gridNames) sender = btnColAdd;
    if (sender == gridCol) sender = btnColDel;
    TSheetColumnCDS* list = job->Columns();
    // The selected row's position, or 1 in an empty list, so that an insert there makes the first
    // column.
    const int current = list->IsEmpty() ? 1 : list->FieldByName("pozicio")->AsInteger();
    if (sender == btnColAdd || sender == btnColInsert || sender == btnColUpdate) {
        if (basicLayout->IsEmpty()) return;
        const TBookmark at = list->GetBookmark();
        const int position = sender == btnColAdd ? MaxPosition(list) + 1 : current;
        // MaxPosition has walked to the end of the list; this restores the selection, also for the
        // case that the column is refused below.
        if (!at.empty()) list->GotoBookmark(at);
        if (buffer->IsEmpty()) buffer->Append();
        else buffer->Edit();
        CopyRow(basicLayout, buffer, false);
        // The position must be in the buffer before the check, since CheckColumnPosition refuses
        // one below 1.
        buffer->FieldByName("pozicio")->SetAsInteger(position);
        buffer->Post();
        // The empty column skips the check and may stand in the list several times; other names
        // may occur once.
        if (basicLayout->FieldByName("nev")->AsString() != "ures" && !job->CheckColumnPosition(buffer)) return;
    }
    list->DisableControls();
    // The empty column is not asked for in the defaults, so its lookup gives an empty text and add
    // and insert fall back to the buffer's own content.
    const AnsiString content = DefaultContent(defaultColumns, buffer->FieldByName("nev")->AsString());
    if (sender == btnColAdd) {
        list->Append();
        CopyRow(buffer, list, true);
        list->FieldByName("tartalom")->SetAsString(content.IsEmpty() ? buffer->FieldByName("tartalom")->AsString() : content);
        list->Post();
    } else if (sender == btnColInsert) {
        // The place is freed before the new row is appended: inserting at 2 into 1, 2, 3 first
        // makes 1, 3, 4, and then the new row takes 2.
        if (!list->IsEmpty()) RenumberSheetColumns(job, list, current);
        list->Append();
        CopyRow(buffer, list, false);
        list->FieldByName("tartalom")->SetAsString(content.IsEmpty() ? buffer->FieldByName("tartalom")->AsString() : content);
        list->FieldByName("pozicio")->SetAsInteger(current);
        list->Post();
    } else if (sender == btnColUpdate) {
        if (!list->IsEmpty()) {
            list->Edit();
            // Copied without the key, so the changed column keeps its place in the file.
            CopyRow(buffer, list, false);
            list->Post();
        }
    } else if (sender == btnColDel) {
        if (!list->IsEmpty()) {
            // The row number is taken before the deletion, because afterwards the cursor stands on
            // another row.
            const int row = list->RecNo();
            list->Delete();
            // Deleting the second of 1, 2, 3 leaves 1, 3, which becomes 1, 2.
            RenumberSheetColumns(job, list, 0);
            // Selects the row that moved up into the deleted one's place, so repeated deletes work
            // downwards. When the last row was deleted, the count is below its number and the
            // cursor stays where the renumbering left it.
            if (list->RecordCount() >= row) list->SetRecNo(row);
        }
    }
    list->EnableControls();
    resetBuffer();
}
