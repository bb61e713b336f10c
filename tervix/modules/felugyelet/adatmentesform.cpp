/*
 * Runs the backup window: it lists the databases, checks or saves the marked ones and can upload
 * an archive. initForm fills dbList and then lets the system module go, so everything later works
 * from dbList and from the paths copied in the constructor. Checking, saving and uploading act on
 * the current row of dbList, which is why the loops move the dataset before they call them.
 * Results are reported through AddLogLine, and a save leaves the archive path in its row for the
 * upload. closing stores the settings and reopens the system module.
 */
#include "tervix/modules/felugyelet/adatmentesform.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <filesystem>

#include <string>
#include <vector>

#include <functional>
#include <utility>

#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/forms.h"
#include "tervix/db/datasets/biltosys/adatbaziscds.h"
#include "tervix/db/datasets/biltosys/cegcds.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/forms/central/tervixguiform.h"
#include "tervix/forms/placecontrol.h"
#include "tervix/framework/core/appserver.h"
#include "tervix/modules/felugyelet/adatmentesarchive.h"
#include "tervix/modules/felugyelet/adatmentescheck.h"
#include "tervix/modules/felugyelet/adatmentesftp.h"
#include "tervix/modules/felugyelet/felugyeletdmod.h"
#include "tervix/modules/felugyelet/felugyeletmodule.h"
#include "tervix/services/DBWBiltosys.h"
#include "vclkit/Gridhelper.h"
#include "vclkit/Labellink.h"
#include "vclkit/Vclhelper.h"

TAdatmentesForm* AdatmentesForm = nullptr;

using namespace dbrec::biltosys;

namespace {

// The folder of a database path (its last separator and what follows dropped).
AnsiString FolderOf(const AnsiString& path) { return sys::ExcludeTrailingPathDelimiter(sys::ExtractFilePath(path)); }

// Keeps the dataset's current row and its controls quiet for a scope.
class KeepRow {
public:
    // The row is marked before the controls are disabled, and the destructor enables them last, so
    // bound controls show only the restored row. DisableControls calls nest, so one KeepRow may
    // live inside another.
    explicit KeepRow(TDataSet* ds) : ds_(ds), mark_(ds->GetBookmark()) { ds_->DisableControls(); }
    ~KeepRow() {
        // The marked row may no longer be reachable; then the dataset stays where the walk left
        // it. The bookmark is freed either way.
        if (ds_->BookmarkValid(mark_)) ds_->GotoBookmark(mark_);
        ds_->FreeBookmark(mark_);
        ds_->EnableControls();
    }

private:
    TDataSet* ds_;
    TBookmark mark_;
};

// The hourglass cursor for a scope (a check or a save may take a while).
class Hourglass {
public:
    // Nested use works because each object restores the cursor it found: CheckDatabase called from
    // CheckSelected puts the hourglass back, and the outer object then restores the former cursor.
    Hourglass() : saved_(Screen->Cursor()) { Screen->SetCursor(crHourGlass); }
    ~Hourglass() { Screen->SetCursor(saved_); }

private:
    TCursor saved_;
};

}  // namespace

// Only defines the columns; the form calls CreateDataSet afterwards, and no row can be added
// before that. ceg, tipus and kod together name a database, check and save are the user's marks,
// checked and saved the results of the last successful runs.
TDbMaintainCDS::TDbMaintainCDS(TComponent* owner) : TClientDataSet(owner) {
    TFieldDefs* d = FieldDefs();
    d->Add("nev", ftString, 51);
    d->Add("path", ftString, 128);
    d->Add("tipus", ftInteger);
    d->Add("tipusnev", ftString, 31);
    d->Add("kod", ftInteger);
    d->Add("ceg", ftInteger);
    d->Add("cegnev", ftString, 51);
    d->Add("id", ftInteger);
    d->Add("size", ftInteger);
    d->Add("check", ftBoolean);
    d->Add("checked", ftBoolean);
    d->Add("save", ftBoolean);
    d->Add("saved", ftBoolean);
    // the whole path of the archive written: the upload sends that file
    d->Add("fajlnev", ftString, 1024);
    // In bytes, unlike size, which counts units of 1000 bytes. The upload uses it as the length of
    // the progress bar.
    d->Add("savesize", ftInteger);
    // 1: the database exists (its files, or on a database server its data there)
    d->Add("letezo", ftInteger);
}

// Builds the controls, wires the events and copies what later steps need from the session and the
// module. It reads no database rows; initForm does that. module may be null: then dmod_ is null
// too, settings.fileName stays unset here and no log icons are loaded.
TAdatmentesForm::TAdatmentesForm(TComponent* owner, FelugyeletGuiModule* module)
    : TDialogForm(owner, &AdatmentesForm), module_(module), dmod_(module ? module->Front()->GetDMod() : nullptr) {
    AdatmentesForm = this;
    SetCaption("Adatmentés"_a);
    SetFormStyle(fsMDIChild);
    SetClientWidth(790);
    SetClientHeight(640);
    designPanel(790, 640, akLeft | akTop | akRight | akBottom);

    cegek = new TDBWCegCDS(this);
    createCDSWithDS(cegek, cegSource, nullptr, this);
    dbList = new TDbMaintainCDS(this);
    dbList->CreateDataSet();
    dbList->SetIndexFieldNames("ceg;tipus;kod");
    dbSource = new TDataSource(this);
    dbSource->SetDataSet(dbList);
    // the marks and results show no text: the grid draws them as check boxes
    for (const char* f : {"check", "checked", "save", "saved"})
        static_cast<TBooleanField*>(dbList->FieldByName(f))->DisplayValues = ";";
    // The comma asks for thousands separators, so 12345 is shown with its digits grouped and
    // followed by KB.
    static_cast<TNumericField*>(dbList->FieldByName("size"))->DisplayFormat = "0, KB";

    grpDb = PlaceControl<TGroupBox>(this, panMain, "grpDb", 4, 4, 782, 330);
    grpDb->Anchors = akLeft | akTop | akRight | akBottom;
    grpDb->SetCaption(" Adatbázisok "_a);
    chkCsakCeg = PlaceCheckBox(this, grpDb, "chkCsakCeg", "Szűrés cégre"_a, 10, 20, 110);
    cbCeg = PlaceControl<TDBLookupComboBox>(this, grpDb, "cbCeg", 124, 18, 260, 22);
    setupDBLookupComboBox(cbCeg, "", nullptr, cegek, cegSource, "cegkod", "cegnev", nullptr);
    chkMindCheck = PlaceCheckBox(this, grpDb, "chkMindCheck", "Mind ellenőrzése"_a, 400, 20, 140);
    chkMindSave = PlaceCheckBox(this, grpDb, "chkMindSave", "Mind mentése"_a, 550, 20, 140);
    gridDb = PlaceControl<TDBGrid>(this, grpDb, "gridDb", 10, 46, 762, 240);
    gridDb->Anchors = akLeft | akTop | akRight | akBottom;
    gridDb->SetDataSource(dbSource);
    gridDb->ReadOnly = true;
    // A TColor keeps blue in the high byte and red in the low one, so this is red 250, green 246,
    // blue 233, a pale cream.
    const TColor alternate = TColor(233 << 16 | 246 << 8 | 250);
    customizer_ = new GridCustomizer(gridDb, alternate, clBlue);
    customizer_->addColumn("cegnev", 130, true)->Title()->SetCaption("Cég"_a);
    customizer_->addColumn("nev", 110, true)->Title()->SetCaption("Név"_a);
    customizer_->addColumn("path", 200, false)->Title()->SetCaption("Útvonal"_a);
    customizer_->addColumn("tipusnev", 80, true)->Title()->SetCaption("Típus"_a);
    customizer_->addColumn("size", 70, true)->Title()->SetCaption("DB méret"_a);
    customizer_->addColumn("check", 70, true)->Title()->SetCaption("Ellenőrzés"_a);
    customizer_->addColumn("checked", 30, true)->Title()->SetCaption("OK"_a);
    customizer_->addColumn("save", 55, true)->Title()->SetCaption("Mentés"_a);
    customizer_->addColumn("saved", 30, true)->Title()->SetCaption("OK"_a);
    SetupGridLook(customizer_, 0, alternate, clBlue);
    // Draws the four boolean columns as check boxes; a null value is drawn as unticked.
    customizer_->OnDrawCell = [this](TObject*, const TRect& rect, int, TColumn* column, TGridDrawState) {
        TField* f = column ? column->Field() : nullptr;
        if (f && f->DataType() == ftBoolean) customizer_->drawCheckCell(rect, !f->IsNull() && f->AsBoolean());
    };
    // The handler already on the grid is kept and run first. customizer_ is tested because the
    // destructor deletes it while the grid may still exist.
    gridDb->OnResize = [this, before = gridDb->OnResize](TObject* s) {
        if (before) before(s);
        if (customizer_) customizer_->fixColumnsWidth();
    };
    labCegCount = PlaceLabel(this, grpDb, "Cégek száma:"_a, 10, 296, 200);
    labDbCount = PlaceLabel(this, grpDb, "Adatbázisok száma:"_a, 190, 296, 180);
    labCheckCount = PlaceLabel(this, grpDb, "Ellenőrzésre kijelölt: 0"_a, 380, 296, 200);
    labSaveCount = PlaceLabel(this, grpDb, "Mentésre kijelölt: 0"_a, 590, 296, 180);
    for (TLabel* l : {labCegCount, labDbCount, labCheckCount, labSaveCount}) l->Anchors = akLeft | akBottom;

    grpJelentes = PlaceControl<TGroupBox>(this, panMain, "grpJelentes", 4, 338, 466, 298);
    grpJelentes->Anchors = akLeft | akRight | akBottom;
    grpJelentes->SetCaption(" Jelentés "_a);
    lvJelentes = PlaceControl<TListView>(this, grpJelentes, "lvJelentes", 10, 20, 446, 210);
    lvJelentes->Anchors = akLeft | akTop | akRight | akBottom;
    lvJelentes->AddColumn("", 800);
    lvJelentes->SetShowColumnHeaders(false);
    lvJelentes->SetReadOnly(true);
    lvJelentes->SetRowSelect(true);
    ImageList1 = NewImageList(this, 16);
    // The order of the names matters: AddLogLine uses image 0 for an error and image 1 for a
    // success.
    if (module_) LoadNamedImages(ImageList1, module_->Context().skinDir, "log_error.bmp,log_ok.bmp", "joker16.bmp", 0);
    lvJelentes->SmallImages = ImageList1;
    ProgressBar = PlaceControl<TProgressBar>(this, grpJelentes, "ProgressBar", 10, 236, 446, 16);
    ProgressBar->Anchors = akLeft | akRight | akBottom;
    ProgressBar->SetPosition(0);
    btnCheck = PlaceButton(this, grpJelentes, "btnCheck", "1.  Ellenőrzés"_a, 10, 262, 130);
    btnSave = PlaceButton(this, grpJelentes, "btnSave", "2.  Mentés"_a, 150, 262, 130);
    btnCancel = PlaceButton(this, grpJelentes, "btnCancel", "Kilép"_a, 326, 262, 130);
    for (TButton* b : {btnCheck, btnSave, btnCancel}) b->Anchors = akLeft | akBottom;

    auto* sheetSave = PlaceControl<TGroupBox>(this, panMain, "sheetSave", 476, 338, 310, 298);
    sheetSave->Anchors = akRight | akBottom;
    sheetSave->SetCaption(" Általános beállítások "_a);
    PlaceLabel(this, sheetSave, "Fájlnév képzése"_a, 10, 22, 120);
    cbNevMod = PlaceControl<TComboBox>(this, sheetSave, "cbNevMod", 10, 40, 290, 22);
    cbNevMod->SetStyle(csDropDownList);
    // The item's position is the naming mode: saveRequest passes ItemIndex on as the mode, so the
    // two entries must keep this order. The list style and the preset index 0 keep a mode selected
    // from the start.
    cbNevMod->Items().Add("Licenc-Cég-Modul-Db-Dátum"_a);
    cbNevMod->Items().Add("Licenc-Dátum-Cég-Modul-Db"_a);
    cbNevMod->SetItemIndex(0);
    labSavePath = PlaceControl<TLabelLink>(this, sheetSave, "labSavePath", 10, 72, 120, 16);
    labSavePath->SetCaption("Mentés helye"_a);
    labSavePath->Loaded();
    labSavePath->OnClick = [this](TObject*) { ChooseSavePath(); };
    edSavePath = PlaceControl<TEdit>(this, sheetSave, "edSavePath", 10, 90, 290, 22);
    auto* route = PlaceControl<TGroupBox>(this, sheetSave, "GroupBox3", 10, 124, 290, 110);
    route->SetCaption(" Útvonal ellenőrzés "_a);
    PlaceLabel(this, route, "Becsült helyigény:"_a, 10, 22, 130);
    txtKbSize = PlaceLabel(this, route, "", 150, 22, 140);
    PlaceLabel(this, route, "Rendelkezésre áll:"_a, 10, 46, 130);
    txtSize = PlaceLabel(this, route, "", 150, 46, 140);
    btnCheckSize = PlaceButton(this, route, "btnCheckSize", "Ellenőrzés"_a, 10, 72, 120);

    auto* sheetFTP = PlaceControl<TGroupBox>(this, panMain, "sheetFTP", 476, 338, 310, 298);
    sheetFTP->SetCaption(" FTP beállítások "_a);
    sheetFTP->SetVisible(false);   // its settings are kept, the page is not shown
    chkDavekserver = PlaceCheckBox(this, sheetFTP, "chkDavekserver", "Feltöltés a Davek Computer szerverére"_a, 10, 20, 290);
    PlaceLabel(this, sheetFTP, "Feltöltési mappa"_a, 10, 48, 120);
    edFTPPath = PlaceControl<TEdit>(this, sheetFTP, "edFTPPath", 130, 44, 170, 22);
    PlaceLabel(this, sheetFTP, "Felhasználó"_a, 10, 76, 120);
    edFTPUser = PlaceControl<TEdit>(this, sheetFTP, "edFTPUser", 130, 72, 170, 22);
    PlaceLabel(this, sheetFTP, "Jelszó"_a, 10, 104, 120);
    edFTPPwd = PlaceControl<TEdit>(this, sheetFTP, "edFTPPwd", 130, 100, 170, 22);
    edFTPPwd->SetPasswordChar('#');
    chkPassiveFTP = PlaceCheckBox(this, sheetFTP, "chkPassiveFTP", "Passzív FTP"_a, 130, 128, 170);
    btnCheckFTP = PlaceButton(this, sheetFTP, "btnCheckFTP", "Ellenőrzés"_a, 130, 156, 120);
    btnCheckFTP->OnClick = [this](TObject*) { CheckFtpConnection(); };
    popupGrid = new TPopupMenu(this);
    const std::pair<AnsiString, std::function<void()>> entries[] = {
        {"Ellenőrzés"_a, [this] { CheckDatabase(); }},
        {"Mentés"_a, [this] { SaveDatabase(); }},
        {"Feltöltés"_a, [this] { UploadBackup(); }},
    };
    for (const auto& [caption, run] : entries) {
        auto* item = new TMenuItem(popupGrid);
        item->Caption = caption;
        // run is captured by copy because entries is a local array that is gone when the
        // constructor returns, long before a menu item is clicked.
        item->OnClick = [run](TObject*) { run(); };
        popupGrid->Items()->Add(item);
    }
    gridDb->PopupMenu = popupGrid;

    // Company 0 means no company restriction, so unticking the box lists the databases of every
    // company. The lookup box below shares this handler, so choosing a company while the box is
    // unticked does not narrow the list.
    chkCsakCeg->OnClick = [this](TObject*) { ApplyFilter(chkCsakCeg->Checked() ? currentCompany() : 0, true); };
    cbCeg->OnClick = chkCsakCeg->OnClick;
    chkMindCheck->OnClick = [this](TObject*) {
        MarkAll("check", chkMindCheck->Checked());
        RefreshCounters();
    };
    chkMindSave->OnClick = [this](TObject*) {
        MarkAll("save", chkMindSave->Checked());
        RefreshEstimate();
    };
    // The grid is read-only, so a click on these two columns is the way to change the mark of one
    // row. Clicks on other columns change no mark.
    gridDb->OnCellClick = [this](TColumn* column) {
        if (!column || !column->Field()) return;
        AnsiString name = column->Field()->FieldName;
        if (name == "check" || name == "save") ToggleMark(name.c_str());
    };
    btnCheck->OnClick = [this](TObject*) { CheckSelected(); };
    btnSave->OnClick = [this](TObject*) {
        // With an empty path the button does nothing. The popup's save does not pass here; there
        // saveRequestFor refuses the empty path and logs it.
        if (!edSavePath->Text().IsEmpty()) SaveSelected();
    };
    btnCancel->OnClick = [this](TObject*) { Close(); };
    btnCheckSize->OnClick = [this](TObject*) { RefreshFreeSpace(); };
    edSavePath->OnChange = [this](TObject*) { RefreshFreeSpace(); };
    // closing runs before the earlier handler, while the controls it reads are still intact.
    OnClose = [this, before = OnClose](TObject* s, TCloseAction& action) {
        closing();
        if (before) before(s, action);
    };

    // These values are copied because initForm ends by dropping dmod_, while checks and saves need
    // the paths as long as the window is open.
    if (dmod_ && dmod_->GetSession()) {
        DKYSession* session = dmod_->GetSession();
        dataRoot = session->dataPath();
        ctbPath_ = session->ctbPath;
        taskFilePath_ = session->taskFilePath;
    }
    if (module_) {
        installation = module_->RegisteredNumber();
        // A non-empty fileName is what switches the storing of settings on: SyncSettings,
        // RestoreSelections and StoreSelections all return at once without it.
        settings.fileName = sys::JoinPath(module_->Context().cfgDir, "felugyelet.cfg");
        settings.keyFolder = module_->Context().userCfgDir;
        homePath = module_->Context().userCfgDir;
    }
    checkProgram = DbCheckProgram();
}

// Calls closing for a window that is destroyed without OnClose having run; after a normal close
// that call does nothing. It must come before DoDestroy, since it reads the controls and dbList.
TAdatmentesForm::~TAdatmentesForm() {
    closing();
    DoDestroy();
    delete customizer_;
    // The grid's resize handler tests this pointer, so it must not keep the deleted address.
    customizer_ = nullptr;
    // Cleared only when it still points here, so that the pointer to a newer window survives the
    // end of this one.
    if (AdatmentesForm == this) AdatmentesForm = nullptr;
}

// The code of the chosen company, or 0 when none is chosen; ApplyFilter takes 0 as "all
// companies".
int TAdatmentesForm::currentCompany() const {
    Variant v = cbCeg->KeyValue();
    return v.IsNull() ? 0 : static_cast<int>(v);
}

// Fills the window in an order the steps depend on: the companies first, because loadDatabaseList
// looks their names up, then the rows, then their sizes. Only after that may the filter be set,
// since it hides rows whose letezo is 0 and computeSizes has to reach them all. Without a service
// the lists stay empty and the rest still runs.
void TAdatmentesForm::initForm() {
    TQzBaseForm::initForm();
    DBWBiltosys* svc = dmod_ ? dmod_->GetBiltosys() : nullptr;
    if (svc) {
        cegek->DisableControls();
        cegek->EmptyDataSet();
        CDSRecStore<ceg_rec, CEG> store(cegek);
        svc->ReadCegek(store);
        cegek->First();
        cegek->EnableControls();
        // The first company is preselected, so that the filter set below has a company to work
        // with.
        if (!cegek->IsEmpty()) cbCeg->SetKeyValue(cegek->FieldByName("cegkod")->AsInteger());
        loadDatabaseList();
        computeSizes();
    }
    ApplyFilter(currentCompany(), true);
    chkCsakCeg->SetChecked(true);
    // With switch 1 off the company controls are hidden and the filter is widened to all
    // companies, because the user could not change it any more.
    if (module_ && !module_->Switches().IsOn(1)) {
        chkCsakCeg->SetChecked(false);
        for (TControl* c : std::initializer_list<TControl*>{chkCsakCeg, cbCeg, labCegCount}) c->SetVisible(false);
        ApplyFilter(0, true);
    } else {
        labCegCount->SetCaption(AnsiString::Format("Cégek száma: %d"_a.c_str(), cegek->RecordCount()));
    }
    SyncSettings(1);
    RestoreSelections();
    // Set only after the settings were read into the controls: closing writes them back only when
    // this is true, so a window that never got this far cannot overwrite the file with unfilled
    // fields.
    opened_ = true;
    RefreshCounters();
    RefreshEstimate();
    RefreshFreeSpace();
    AddLogLine(false, AnsiString::Format("Adatbázisok beolvasása sikerült! (%s)"_a.c_str(), dataRoot.c_str()));
    // The other modules let their databases go while the window is open; from here on the
    // window uses only what it read above.
    if (module_) {
        module_->NotifyMainForm4();
        module_->CloseSystemModule();
        module_->ShowNavigator(false);
        // Records that the system module was closed here, so that closing reopens it exactly once.
        released_ = true;
    }
    // Nothing may reach the data module after the system module was closed. loadDatabaseList and
    // computeSizes dereference dmod_ and therefore belong to initForm alone.
    dmod_ = nullptr;
}

// Called from both OnClose and the destructor. Each half clears its flag before it works, so a
// second call does nothing.
void TAdatmentesForm::closing() {
    if (opened_) {
        opened_ = false;
        // The settings go first and the marks second; each call loads the file and saves it again,
        // so the second keeps what the first wrote.
        SyncSettings(2);
        StoreSelections();
    }
    // When initForm did not reach the release, the system module was not closed by this window and
    // must not be reopened by it.
    if (!released_) return;
    released_ = false;
    if (module_) {
        module_->ReopenSystemModule();
        module_->NotifyMainForm5();
        module_->ShowNavigator(true);
    }
}

// Reads the catalogue into a temporary dataset and copies it row by row into dbList, after one
// fixed row for the system database. cegek must be filled before and dmod_ must be set.
void TAdatmentesForm::loadDatabaseList() {
    DBWBiltosys* svc = dmod_->GetBiltosys();
    TDBWAdatbazisCDS catalogue(nullptr);
    catalogue.CreateDataSet();
    {
        CDSRecStore<adatbazis_rec, ADATBAZIS> store(&catalogue);
        svc->ReadAdatbazisok(store, 0);
    }
    dbList->DisableControls();
    dbList->EmptyDataSet();
    auto append = [&](const AnsiString& nev, const AnsiString& path, int tipus, const AnsiString& tipusnev, int kod,
                      int ceg, bool systemRow) {
        dbList->Append();
        dbList->FieldByName("nev")->SetAsString(nev);
        dbList->FieldByName("path")->SetAsString(path);
        dbList->FieldByName("tipus")->SetAsInteger(tipus);
        dbList->FieldByName("tipusnev")->SetAsString(tipusnev);
        dbList->FieldByName("kod")->SetAsInteger(kod);
        dbList->FieldByName("ceg")->SetAsInteger(ceg);
        // The id packs the three codes into one number, for example company 3, module 12, database
        // 5 gives 30000 + 1200 + 5 = 31205. checkList and saveList hold these ids.
        dbList->FieldByName("id")->SetAsInteger(ceg * 10000 + tipus * 100 + kod);
        dbList->FieldByName("size")->SetAsInteger(0);
        // Size and existence are placeholders until computeSizes measures them; a filter on letezo
        // = 1 would hide every row now.
        dbList->FieldByName("letezo")->SetAsInteger(0);
        for (const char* f : {"check", "checked", "save", "saved"}) dbList->FieldByName(f)->SetAsBoolean(false);
        if (cegek->Locate("cegkod", ceg, {})) {
            dbList->FieldByName("cegnev")->SetAsString(cegek->FieldByName("cegnev")->AsString());
        } else if (ceg != 0) {
            dbList->FieldByName("cegnev")->SetAsString("???");
        } else if (systemRow) {
            dbList->FieldByName("cegnev")->SetAsString("");   // the system database: an empty name
        } else {
            dbList->FieldByName("cegnev")->Clear();
        }
        dbList->Post();
    };
    append("biltosys", "biltosys\\biltosys", 0, "Biltosys", 0, 0, true);
    for (catalogue.First(); !catalogue.Eof(); catalogue.Next()) {
        int tipus = catalogue.FieldByName("modulkod")->AsInteger();
        append(catalogue.FieldByName("adatbazisnev")->AsString(), catalogue.FieldByName("eleresiut")->AsString(), tipus,
               ModuleName(tipus, 0), catalogue.FieldByName("adatbaziskod")->AsInteger(),
               catalogue.FieldByName("cegkod")->AsInteger(), false);
    }
    dbList->First();
    dbList->EnableControls();
}

// Measures every row of dbList once, when the window opens, and sets letezo from the result. It
// must run unfiltered, or hidden rows would keep letezo at 0.
void TAdatmentesForm::computeSizes() {
    DBWBiltosys* svc = dmod_->GetBiltosys();
    KeepRow keep(dbList);
    for (dbList->First(); !dbList->Eof(); dbList->Next()) {
        // The last part of the stored path is the base name of the files, so "biltosys\biltosys"
        // leads to the folder biltosys below the data root.
        AnsiString folder = FolderOf(sys::JoinPath(dataRoot, dbList->FieldByName("path")->AsString()));
        const int tipus = dbList->FieldByName("tipus")->AsInteger();
        // On a database server the data lie there, and what the move to the server left among
        // the files is no part of them: the size is the server's.
        int64_t bytes = 0;
        bool exists = false;
        if (DatabasesOnServer()) {
            bytes = ServerDatabaseSize(folder, tipus);
            // The server answers -1 when it holds no such database, so 0 bytes still counts as
            // existing here. The next line turns -1 into 0 so that no negative size is listed.
            exists = bytes >= 0;
            bytes = std::max<int64_t>(bytes, 0);
        } else {
            bytes = svc->GetAdatbazisMeret(folder, tipus);
            // On the files there is no separate answer for a missing database: 0 bytes is taken as
            // not existing.
            exists = bytes > 0;
        }
        dbList->Edit();
        // Integer division into units of 1000 bytes: 1234567 bytes give 1234, and 900 bytes give
        // 0. That is why existence is kept in letezo and not read from the size.
        dbList->FieldByName("size")->SetAsInteger(static_cast<int>(bytes / 1000));
        dbList->FieldByName("letezo")->SetAsInteger(exists ? 1 : 0);
        dbList->Post();
    }
}

// Rows of company 0 pass every company filter, so the system database stays visible. For company 5
// with existingOnly the text is "(ceg = 5 or ceg = 0) and (letezo = 1)"; with company 0 and
// existingOnly false it is empty and filtering stays off. The walks over dbList in the other
// methods see only the rows this filter lets through.
void TAdatmentesForm::ApplyFilter(int ceg, bool existingOnly) {
    AnsiString filter;
    if (ceg > 0 && existingOnly) filter.sprintf("(ceg = %d or ceg = 0) and (letezo = 1)", ceg);
    else if (ceg > 0) filter.sprintf("ceg = %d or ceg = 0", ceg);
    else if (existingOnly) filter = "letezo = 1";
    // Filtering is off while the text changes, so the new expression is applied once. The count
    // below is taken afterwards and follows the new filter.
    dbList->SetFiltered(false);
    dbList->SetFilter(filter);
    dbList->SetFiltered(!filter.IsEmpty());
    labDbCount->SetCaption(AnsiString::Format("Adatbázisok száma: %d"_a.c_str(), dbList->RecordCount()));
}

// Flips one mark of the current row and keeps the matching id set in step with it. field must be
// "check" or "save": anything other than "check" is booked in saveList.
void TAdatmentesForm::ToggleMark(const char* field) {
    if (dbList->IsEmpty()) return;
    TField* f = dbList->FieldByName(field);
    if (f->IsNull()) return;
    std::set<int>& ids = std::string(field) == "check" ? checkList : saveList;
    int id = dbList->FieldByName("id")->AsInteger();
    // The old value is read before the row is edited; both the id set and the field are then
    // changed from it, so they cannot move in opposite directions.
    bool on = f->AsBoolean();
    if (on) ids.erase(id);
    else ids.insert(id);
    dbList->Edit();
    f->SetAsBoolean(!on);
    dbList->Post();
    RefreshCounters();
    if (std::string(field) == "save") RefreshEstimate();
}

// Sets the mark on every listed row, or, with the company box ticked, on the rows of the chosen
// company.
void TAdatmentesForm::MarkAll(const char* field, bool on) {
    KeepRow keep(dbList);
    int ceg = currentCompany();
    for (dbList->First(); !dbList->Eof(); dbList->Next()) {
        // The filter also lets the rows of company 0 through, but they are not the chosen
        // company's, so their marks stay as they are.
        if (chkCsakCeg->Checked() && dbList->FieldByName("ceg")->AsInteger() != ceg) continue;
        dbList->Edit();
        dbList->FieldByName(field)->SetAsBoolean(on);
        dbList->Post();
    }
}

// The number before the parentheses counts the marked rows the filter shows, the one inside them
// is the size of the id set, so the two can differ.
void TAdatmentesForm::RefreshCounters() {
    int checks = 0, saves = 0;
    {
        KeepRow keep(dbList);
        for (dbList->First(); !dbList->Eof(); dbList->Next()) {
            if (dbList->FieldByName("check")->AsBoolean()) ++checks;
            if (dbList->FieldByName("save")->AsBoolean()) ++saves;
        }
    }
    labCheckCount->SetCaption(
        AnsiString::Format("Ellenőrzésre kijelölt: %d (%d)"_a.c_str(), checks, static_cast<int>(checkList.size())));
    labSaveCount->SetCaption(
        AnsiString::Format("Mentésre kijelölt: %d (%d)"_a.c_str(), saves, static_cast<int>(saveList.size())));
}

// Sums the sizes of the listed rows marked for saving and takes one fifth as the expected size of
// the archives. It is only an estimate; nothing is packed to get it.
void TAdatmentesForm::RefreshEstimate() {
    long long sum = 0;
    {
        KeepRow keep(dbList);
        for (dbList->First(); !dbList->Eof(); dbList->Next()) {
            if (dbList->FieldByName("save")->AsBoolean()) sum += dbList->FieldByName("size")->AsInteger();
        }
    }
    long long e = static_cast<long long>(static_cast<double>(sum) * 0.2);
    // The value is in units of 1000 bytes. Marked sizes of 4000 give 800 and are shown as 800 KB;
    // 12000 give 2400, and the integer division shows 2 MB, rounded down.
    if (e < 1000) txtKbSize->SetCaption(FormatFloat("0, KB", static_cast<double>(e)));
    else txtKbSize->SetCaption(FormatFloat("0, MB", static_cast<double>(e / 1000)));
}

// Runs at each change of the path field, so half-typed paths are normal here: a folder that
// statvfs cannot read just clears the text and logs nothing.
void TAdatmentesForm::RefreshFreeSpace() {
    AnsiString folder = edSavePath->Text();
    struct statvfs st {};
    if (folder.IsEmpty() || statvfs(sys::ToOsPath(folder).c_str(), &st) != 0) {
        txtSize->SetCaption("");
        return;
    }
    // f_bavail counts the blocks an ordinary user may still fill, in units of f_frsize. The
    // product is formed in double, so a large disk cannot overflow it.
    double bytes = static_cast<double>(st.f_bavail) * static_cast<double>(st.f_frsize);
    txtSize->SetCaption(FormatFloat("0, MB", static_cast<double>(static_cast<long long>(bytes * 0.000001))));
}

// Adds one line to the report list and selects it, so the newest line is the current one.
void TAdatmentesForm::AddLogLine(bool error, const AnsiString& text) {
    AnsiString t = text;
    // A leading "-" or "+" overrides the error argument and is cut off: "-abc" is logged as "abc"
    // with the error icon, even when error was false. AnsiString counts from 1, so t[1] is the
    // first character, and the empty text has to be excluded before it is read.
    if (!t.IsEmpty() && t[1] == '-') {
        error = true;
        t = t.SubString(2, t.Length() - 1);
    } else if (!t.IsEmpty() && t[1] == '+') {
        error = false;
        t = t.SubString(2, t.Length() - 1);
    }
    std::string s = t.c_str();
    // Each message is one row of the list, so CR LF pairs are removed, not replaced: the texts on
    // both sides join without a space.
    for (size_t at; (at = s.find("\r\n")) != std::string::npos;) s.erase(at, 2);
    TListItem* item = lvJelentes->AddItem();
    item->Caption = AnsiString(s.c_str());
    item->ImageIndex = error ? 0 : 1;
    lvJelentes->UpdateItems();
    lvJelentes->SetItemIndex(lvJelentes->ItemCount() - 1);
}

// Builds the request from the current row of dbList, which must exist. destination stays empty:
// the server check does not use it, and saveRequestFor fills it for a save.
ZipDatabaseRequest TAdatmentesForm::saveRequest() const {
    ZipDatabaseRequest r;
    r.dataRoot = dataRoot;
    r.databaseFolder = FolderOf(sys::JoinPath(dataRoot, dbList->FieldByName("path")->AsString()));
    r.module = dbList->FieldByName("tipus")->AsInteger();
    r.database = dbList->FieldByName("kod")->AsInteger();
    r.company = dbList->FieldByName("ceg")->AsInteger();
    r.mode = cbNevMod->ItemIndex();
    r.installation = installation;
    r.ctbPath = ctbPath_;
    r.taskFilePath = taskFilePath_;
    return r;
}

void TAdatmentesForm::ChooseSavePath() {
    AnsiString folder = edSavePath->Text();
    if (!SelectDirectory("Útvonal választás"_a, ".\\", folder)) return;
    edSavePath->SetText(folder);
}

// Checks the database of the current row and logs the outcome. Returns true only when the tool
// ended with success; each refusal or failure on the way is logged and returns false, so
// CheckSelected needs only to count.
bool TAdatmentesForm::CheckDatabase() {
    // with no row there is no database to give the check tool (never the data root itself)
    if (dbList->IsEmpty()) {
        AddLogLine(true, "Nincs kijelölve egyetlen adatbázis sem!"_a);
        return false;
    }
    Hourglass wait;
    AnsiString path = sys::JoinPath(dataRoot, dbList->FieldByName("path")->AsString());
    // a catalogue entry naming a place outside the data root is not the installation's database
    if (!BelowDataRoot(dataRoot, path)) {
        AddLogLine(true, "Az adatbázis nincs az adatmappán belül: "_a + path);
        return false;
    }
    AnsiString cegnev = dbList->FieldByName("cegnev")->AsString();
    AnsiString nev = dbList->FieldByName("nev")->AsString();
    AnsiString output;
    // the tool checks the keys' text order against the country table the session orders by
    const AnsiString ctb = ctbPath_.IsEmpty() ? dataRoot : ctbPath_;
    bool ok;
    if (DatabasesOnServer()) {
        // The tool reads the files: on a server it checks a copy of the database read as a
        // save reads it (records, keys and sets as the engine gives them).
        ok = false;
        AnsiString temp, copyBase;
        try {
            temp = sys::MakePrivateTempFolder("tervix-ellenorzes-");
        } catch (const Exception& e) {
            // Without a temporary folder temp stays empty and the copy is skipped. The reason goes
            // into output, which the failure branch below logs like any output without finding
            // lines.
            output = e.Message;
        }
        if (!temp.IsEmpty()) {
            ZipDatabaseRequest r = saveRequest();
            // The copy goes into a subfolder because CopyServerDatabase makes its folder itself
            // and must not find it there. When the copy fails, output holds the reason and the
            // tool is not started.
            if (CopyServerDatabase(r, sys::JoinPath(temp, "db"), copyBase, output))
                ok = RunDbCheck(checkProgram, copyBase, ctb, output);
            // The copy is removed whether the check passed or not. The error_code form does not
            // throw on a file that cannot be deleted, so the result of the check is still
            // reported.
            std::error_code ec;
            std::filesystem::remove_all(sys::ToOsPath(temp), ec);
        }
    } else {
        ok = RunDbCheck(checkProgram, sys::NativePath(path), ctb, output);
    }
    if (ok) {
        dbList->Edit();
        dbList->FieldByName("checked")->SetAsBoolean(true);
        dbList->Post();
        AddLogLine(false, AnsiString::Format("Ellenőrzés OK.  %s - %s adatbázis (%s)"_a.c_str(), cegnev.c_str(),
                                             nev.c_str(), path.c_str()));
    } else {
        AddLogLine(true, AnsiString::Format("Hibás adatbázis.  %s - %s (%s)"_a.c_str(), cegnev.c_str(), nev.c_str(),
                                            path.c_str()));
        std::vector<AnsiString> findings = DbCheckFindings(output);
        // a tool that could not be started says why in its output, without finding lines
        if (findings.empty() && !output.IsEmpty()) findings.push_back(output);
        for (const AnsiString& line : findings) AddLogLine(true, line);
    }
    return ok;
}

// Moves dbList from marked row to marked row, because CheckDatabase takes its database from the
// current one. A failed check does not stop the others. With five marked and four good, the
// closing line tells five checked and one faulty.
void TAdatmentesForm::CheckSelected() {
    Hourglass wait;
    KeepRow keep(dbList);
    int marked = 0, good = 0;
    for (dbList->First(); !dbList->Eof(); dbList->Next()) {
        if (!dbList->FieldByName("check")->AsBoolean()) continue;
        ++marked;
        if (CheckDatabase()) ++good;
        // Lets the window repaint between two checks, so each result is visible before the next,
        // possibly long, check starts.
        Application->ProcessMessages();
    }
    if (marked == 0) AddLogLine(true, "Nincs kijelölve egyetlen adatbázis sem!"_a);
    else if (good == marked) AddLogLine(false, AnsiString::Format("Mind a %d db adatbázis hibátlan."_a.c_str(), marked));
    else
        AddLogLine(true, AnsiString::Format("%d db adatbázis ellenőrizve, ebből %d hibás."_a.c_str(), marked,
                                            marked - good));
}

// Decides whether the current row can be saved and fills r for it. On false r is untouched and
// refused holds the text; nothing is logged here, because SaveSelected tells it only after the
// earlier archives.
bool TAdatmentesForm::saveRequestFor(ZipDatabaseRequest& r, AnsiString& refused) const {
    AnsiString folder = edSavePath->Text();
    if (folder.IsEmpty() || !sys::DirectoryExists(folder)) {
        refused = AnsiString::Format("Nem elérhető az útvonal a mentéshez! (%s)"_a.c_str(), folder.c_str());
        return false;
    }
    // letezo is what computeSizes found when the window opened; it is not measured again here.
    if (dbList->IsEmpty() || dbList->FieldByName("letezo")->AsInteger() == 0) {
        refused = AnsiString::Format("Nem elérhető az adatbázis a mentéshez! (%s)"_a.c_str(),
                                     dbList->FieldByName("path")->AsString().c_str());
        return false;
    }
    r = saveRequest();
    r.destination = folder;
    return true;
}

// Packs the i-th archive of the moment and books it in the current row, so the caller must have
// positioned dbList on the row that request i was made from.
bool TAdatmentesForm::saveFrom(BackupMoment& moment, size_t i, const ZipDatabaseRequest& r) {
    ZipDatabaseResult res;
    bool ok = moment.zip(i, res);
    if (ok) {
        AddLogLine(false, AnsiString::Format("Mentés OK.  %s - %s modul (%s)"_a.c_str(),
                                             dbList->FieldByName("cegnev")->AsString().c_str(),
                                             dbList->FieldByName("nev")->AsString().c_str(), r.databaseFolder.c_str()));
        dbList->Edit();
        dbList->FieldByName("saved")->SetAsBoolean(true);
        // UploadBackup reads this path later; a row without it has nothing to upload.
        dbList->FieldByName("fajlnev")->SetAsString(res.archive);
        dbList->FieldByName("savesize")->SetAsInteger(static_cast<int>(res.size));
        dbList->Post();
    } else {
        AddLogLine(true, res.error);
    }
    return ok;
}

// Saves the current row alone, as a moment with one request. The same two steps serve
// SaveSelected: take reads the state, saveFrom packs it.
bool TAdatmentesForm::SaveDatabase() {
    ZipDatabaseRequest r;
    AnsiString refused, error;
    if (!saveRequestFor(r, refused)) {
        AddLogLine(true, refused);
        return false;
    }
    Hourglass wait;
    BackupMoment moment;
    if (!moment.take({r}, error)) {
        AddLogLine(true, error);
        return false;
    }
    return saveFrom(moment, 0, r);
}

// Works in three passes: count the marked rows for the progress bar, collect their requests, then
// take one common state and pack the archives one by one.
void TAdatmentesForm::SaveSelected() {
    Hourglass wait;
    KeepRow keep(dbList);
    int marked = 0;
    for (dbList->First(); !dbList->Eof(); dbList->Next()) {
        if (dbList->FieldByName("save")->AsBoolean()) ++marked;
    }
    ProgressBar->SetMin(0);
    // With nothing marked the range is still 1, so the bar never has an empty range.
    ProgressBar->SetMax(marked > 0 ? marked : 1);
    ProgressBar->SetPosition(0);
    // The marked rows up to the first that cannot be saved; its reason is told after the archives
    // of those before it, where the walk stops.
    std::vector<ZipDatabaseRequest> requests;
    std::vector<int> rows;
    AnsiString refused;
    for (dbList->First(); !dbList->Eof(); dbList->Next()) {
        if (!dbList->FieldByName("save")->AsBoolean()) continue;
        ZipDatabaseRequest r;
        // With three marked rows and the second refused, only the first is requested: the third is
        // not tried, and refused is logged at the end.
        if (!saveRequestFor(r, refused)) break;
        requests.push_back(r);
        rows.push_back(dbList->RecNo());
    }
    // One committed state of every database saved: a change that touched several of them (an
    // invoice and its stock posting) is in all their archives or in none.
    BackupMoment moment;
    AnsiString error;
    bool ok = requests.empty() || moment.take(requests, error);
    if (!ok) AddLogLine(true, error);
    // The first archive that fails ends the loop; saveFrom has logged its reason, and the archives
    // finished before it stay.
    for (size_t i = 0; ok && i < requests.size(); ++i) {
        // saveFrom writes into the current row, so the row of this request is brought back first.
        // The fields it writes are in neither the index nor the filter, so these edits do not
        // shift the record numbers.
        dbList->SetRecNo(rows[i]);
        ok = saveFrom(moment, i, requests[i]);
        ProgressBar->SetPosition(static_cast<int>(i) + 1);
        Application->ProcessMessages();
    }
    // Told only when all the earlier archives succeeded; otherwise the log already ends with the
    // failure that stopped the save.
    if (ok && !refused.IsEmpty()) AddLogLine(true, refused);
    if (marked == 0) AddLogLine(true, "Nincs kijelölve egyetlen adatbázis sem!"_a);
}

// Kind 1 copies the settings file into the controls, kind 2 the controls into the file; other
// values do nothing.
void TAdatmentesForm::SyncSettings(int kind) {
    if (settings.fileName.IsEmpty()) return;
    if (kind == 1) {
        settings.Load();
        edSavePath->SetText(settings.backupPath.IsEmpty() ? homePath : settings.backupPath);
        edFTPPath->SetText(settings.ftpUrl);
        edFTPUser->SetText(settings.ftpUser);
        edFTPPwd->SetText(settings.ftpPassword);
        chkPassiveFTP->SetChecked(settings.passive);
        chkDavekserver->SetChecked(!settings.ownServer);
        // The address and account fields can be edited only for the user's own server; with the
        // maker's server ApplyFtpSettings does not read them.
        for (TControl* c : std::initializer_list<TControl*>{edFTPPath, edFTPUser, edFTPPwd, chkPassiveFTP})
            c->SetEnabled(settings.ownServer);
    } else if (kind == 2) {
        // Loads the file again before changing it, so that settings without a control here, such
        // as the stored selections, are written back with their values on disk.
        settings.Load();
        AnsiString path = edSavePath->Text();
        // The default folder is stored as an empty text, which kind 1 turns back into homePath. A
        // user who kept the default thus follows homePath if it changes.
        settings.backupPath = path == homePath ? AnsiString() : path;
        settings.ftpUrl = edFTPPath->Text();
        settings.ftpUser = edFTPUser->Text();
        settings.ftpPassword = edFTPPwd->Text();
        settings.passive = chkPassiveFTP->Checked();
        settings.ownServer = !chkDavekserver->Checked();
        if (!settings.Save()) AddLogLine(true, settings.saveError);
    }
}

namespace {

bool DecimalPart(const std::string& s, int& out) {
    // Nine digits are at most 999999999, which fits an int, so stoi below cannot overflow. Signs,
    // spaces and empty parts are refused; leading zeros are fine, "005" gives 5.
    if (s.empty() || s.size() > 9) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    out = std::stoi(s);
    return true;
}

// Empty parts are kept: "1::2" gives three parts, and an empty text gives one empty part.
// RestoreSelections relies on the count of parts to reject a malformed entry.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = s.find(sep, start)) != std::string::npos; start = at + 1) parts.push_back(s.substr(start, at - start));
    parts.push_back(s.substr(start));
    return parts;
}

}  // namespace

// Clears the marks of the listed rows and fills the two id sets from the stored texts. It needs
// the filled list, since ids are taken from its rows.
void TAdatmentesForm::RestoreSelections() {
    if (settings.fileName.IsEmpty()) return;
    settings.Load();
    KeepRow keep(dbList);
    for (dbList->First(); !dbList->Eof(); dbList->Next()) {
        dbList->Edit();
        dbList->FieldByName("check")->SetAsBoolean(false);
        dbList->FieldByName("save")->SetAsBoolean(false);
        dbList->Post();
    }
    auto restore = [this](const AnsiString& text, std::set<int>& ids) {
        ids.clear();
        // An empty selection yields a single empty entry, which has one part and not three, and is
        // skipped like any malformed one.
        std::vector<std::string> entries = Split(text.c_str(), ',');
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            std::vector<std::string> parts = Split(*it, ':');
            int ceg = 0, tipus = 0, kod = 0;
            // an entry of other than three decimal parts is skipped
            if (parts.size() != 3 || !DecimalPart(parts[0], ceg) || !DecimalPart(parts[1], tipus) ||
                !DecimalPart(parts[2], kod))
                continue;
            // The entry "003:12:005" is looked up as company 3, module 12, database 5. An entry
            // with no matching listed row adds nothing to the set.
            for (dbList->First(); !dbList->Eof(); dbList->Next()) {
                if (dbList->FieldByName("ceg")->AsInteger() == ceg && dbList->FieldByName("tipus")->AsInteger() == tipus &&
                    dbList->FieldByName("kod")->AsInteger() == kod) {
                    ids.insert(dbList->FieldByName("id")->AsInteger());
                    break;
                }
            }
        }
    };
    restore(settings.checkSelection, checkList);
    restore(settings.saveSelection, saveList);
}

// Writes the marks of the listed rows as text in the form RestoreSelections reads, one list for
// checks and one for saves.
void TAdatmentesForm::StoreSelections() {
    if (settings.fileName.IsEmpty()) return;
    std::string checks, saves;
    {
        KeepRow keep(dbList);
        for (dbList->First(); !dbList->Eof(); dbList->Next()) {
            AnsiString entry;
            // The three codes are stored and not the packed id. The widths are minimums: company
            // 3, module 12, database 5 become "003:12:005,", and a larger code just takes more
            // digits.
            entry.sprintf("%03d:%02d:%03d,", dbList->FieldByName("ceg")->AsInteger(), dbList->FieldByName("tipus")->AsInteger(),
                          dbList->FieldByName("kod")->AsInteger());
            if (dbList->FieldByName("check")->AsBoolean()) checks += entry.c_str();
            if (dbList->FieldByName("save")->AsBoolean()) saves += entry.c_str();
        }
    }
    // Drops the comma after the last entry; the test keeps pop_back away from an empty text.
    if (!checks.empty()) checks.pop_back();
    if (!saves.empty()) saves.pop_back();
    // Loading first keeps the other settings as they are on disk, among them those SyncSettings
    // has just written.
    settings.Load();
    settings.checkSelection = checks.c_str();
    settings.saveSelection = saves.c_str();
    if (!settings.Save()) AddLogLine(true, settings.saveError);
}

// Fills target from the maker's account in the application's configuration or from the controls,
// as chkDavekserver says. Edits in the controls count at once, before they are stored. On false
// error holds the reason and target must not be used, since it may be partly filled.
bool TAdatmentesForm::ApplyFtpSettings(net::FtpTarget& target, AnsiString& error) {
    target = net::FtpTarget();
    std::string why;
    if (chkDavekserver->Checked()) {
        // the maker's upload server and its account are installation settings
        MakerFtpAccount account = ReadMakerFtpAccount(GetAppserverConfig());
        if (account.host.empty()) {
            error = "A gyártó FTP szervere nincs beállítva (ftphost)"_a;
            return false;
        }
        if (!net::ParseFtpAddress(account.host, target, why)) {
            error = AnsiString(why.c_str()) + " (ftphost)";
            return false;
        }
        // Only the server part of the configured address is used; a folder in it is dropped, and
        // the account comes from the same configuration.
        target.folder.clear();
        target.user = account.user;
        target.password = account.password;
    } else {
        if (!net::ParseFtpAddress(edFTPPath->Text().c_str(), target, why)) {
            error = AnsiString(why.c_str());
            return false;
        }
        target.user = edFTPUser->Text().c_str();
        target.password = edFTPPwd->Text().c_str();
        target.passive = chkPassiveFTP->Checked();
    }
    // Set after the address was parsed and for both kinds of server, so these two come from the
    // settings file in every case.
    target.allowPlain = settings.allowPlain;
    target.caFile = settings.caFile.c_str();
    return true;
}

void TAdatmentesForm::CheckFtpConnection() {
    net::FtpTarget target;
    AnsiString why;
    std::string error;
    if (ApplyFtpSettings(target, why) && net::FtpCheck(target, error)) {
        AddLogLine(false, "Sikeres!"_a);
        return;
    }
    // Two sources of error: ApplyFtpSettings fills why, FtpCheck fills error. An empty why means
    // that the settings were accepted and the connection failed.
    if (why.IsEmpty()) why = AnsiString(error.c_str());
    AddLogLine(true, AnsiString::Format("Nem sikerült kapcsolatot teremteni az FTP szerverrel! (%s)"_a.c_str(), why.c_str()));
}

// Sends the archive that a save has booked in the current row; it does not make one. Problems
// after the row test end in one common error line with their reason in why.
void TAdatmentesForm::UploadBackup() {
    if (dbList->IsEmpty()) {
        AddLogLine(true, "Nincs kiválasztott adatbázis! A feltöltéshez egy adatbázist ki kell választani!"_a);
        return;
    }
    AnsiString local = dbList->FieldByName("fajlnev")->AsString();
    net::FtpTarget target;
    AnsiString why;
    std::string error;
    // The bar counts bytes of the archive. A row not saved yet has no size, and the lower limit of
    // 1 keeps the range from being empty.
    ProgressBar->SetMax(std::max(1, dbList->FieldByName("savesize")->AsInteger()));
    ProgressBar->SetPosition(0);
    bool ok = ApplyFtpSettings(target, why);
    if (ok && local.IsEmpty()) {
        ok = false;
        why = "Nincs mentett archívum"_a;
    }
    if (ok) {
        // The file arrives under its bare name; the local folder is not passed on as part of it.
        ok = net::FtpUpload(target, sys::ToOsPath(local), sys::ToOsPath(sys::ExtractFileName(local)),
                            [this](long long sent, long long) {
                                ProgressBar->SetPosition(static_cast<int>(sent));
                                // The upload blocks this method, so pending events are handled at
                                // each progress call to keep the window drawn.
                                Application->ProcessMessages();
                            },
                            error);
        if (!ok) why = AnsiString(error.c_str());
    }
    if (ok) AddLogLine(false, AnsiString::Format("Sikeres fájl feltöltés! (%s)"_a.c_str(), local.c_str()));
    else AddLogLine(true, AnsiString::Format("Nem sikerült kapcsolódni az FTP szerverhez! (%s)"_a.c_str(), why.c_str()));
    ProgressBar->SetMax(100);
}
