/*
 * Lets the user choose invoice pads, a buyer range and a date range, and shows the matching
 * invoices as a buyer list. The choices live in two in-memory datasets, filter and chosenPads;
 * refreshRec packs them into request_, and applyRequest hands that to the invoice service, which
 * fills list and buyers. BuildVevolista then works on both before the grid shows list, where
 * drawCell paints the rows of sortipus 1 and 2 itself. Requests from outside enter through
 * OpenSzamlaVevoLista and take the same applyRequest path. A request that comes before the form is
 * initialized is only stored in request_, and initForm applies it when the form is modal.
 */
#include "tervix/modules/szamla/szamlavevolista.h"

#include <QWidget>
#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/sys/codepage.h"
#include "platform/sys/datetime.h"
#include "platform/sys/literal.h"
#include "platform/vcl/canvas.h"
#include "platform/vcl/dbctrls.h"
#include "platform/vcl/forms.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/param/gyujtokodcds.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/db/datasets/szamla/szamlatombvalasztas.h"
#include "tervix/db/datasets/szamla/szlalstcds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/datasets/work/workhelpers.h"
#include "tervix/db/records/param.h"
#include "tervix/forms/gridexport.h"
#include "tervix/forms/placecontrol.h"
#include "tervix/modules/partner/partnerparams.h"
#include "tervix/modules/szamla/szamladmod.h"
#include "tervix/modules/szamla/szamlakereses.h"
#include "tervix/modules/szamla/szamlamodule.h"
#include "tervix/services/DBWSzamla.h"
#include "vclkit/Datasetguards.h"
#include "vclkit/Dropdownbutton.h"
#include "vclkit/Gridhelper.h"
#include "vclkit/Labellink.h"
#include "vclkit/Qzdbedit.h"
#include "vclkit/Rowselector.h"

TSzamlaVevoListaForm* SzamlaVevoListaForm = nullptr;

namespace {

// Number of the module switch that decides in buildMenus whether the XLS export entry is offered.
constexpr int kXLSRiport = 49;
// Dates travel in the request as YYYYMMDD numbers, so this is 31 December 9999, above any date a
// user would enter.
constexpr int32_t kOpenDate = 99991231;
constexpr TColor kAltRow = TColor(15333114);
constexpr TColor kTitle = TColor(16711680);

// Clears the whole buffer, then copies at most N - 1 bytes, so the text is terminated whatever its
// length. Longer text is cut without notice: "ABCDEFG" into a char[5] gives "ABCD". Callers for
// whom a cut matters have to check the length first, as refreshRec does for the pad selection.
template <size_t N>
void CopyText(char (&target)[N], const AnsiString& text) {
    std::memset(target, 0, N);
    std::strncpy(target, text.c_str(), N - 1);
}

// The width of the band the per-buyer rows draw their text in: the first three columns, each
// with its grid line; the same for the rest of the run.
int BandWidth(TDBGrid* grid) {
    // -1 means not measured yet. The first call fixes the value, even a 0 from a grid without
    // columns, so the columns must exist by then. Widths of 100, 80 and 80 give 101 + 81 + 81 =
    // 263.
    static int width = -1;
    if (width < 0) {
        width = 0;
        for (int i = 0; i < 3 && i < grid->Columns()->Count(); ++i) width += grid->Columns()->Items(i)->Width() + 1;
    }
    return width;
}

}  // namespace

// Creates the datasets first, then the data sources, then the controls bound to them, and the
// menus last because they fill the popup menus made in buildControls.
TSzamlaVevoListaForm::TSzamlaVevoListaForm(TComponent* owner, TSzamlaVevoListaForm** global, SzamlaGuiFront* front)
    : TSzamlaDialogForm(owner, global, front) {
    if (global) *global = this;
    SetCaption("Vevő lista"_a);
    SetClientWidth(1000);
    SetClientHeight(600);
    designPanel(1000, 600, akLeft | akTop | akRight | akBottom);

    list = new TSzamlaVevoListaCDS(this);
    filter = new TSzamlaVevoListaParamCDS(this);
    allPads = new TDBWSzamlaallomanyCDS(this);
    chosenPads = new TDBWSzamlaallomanyCDS(this);
    buyers = new TDBWGyujtokodCDS(this);
    // The descending option has to be on the index definition before CreateDataSet below, which
    // builds the indexes from the definitions. A pad dataset without definitions is left as it is.
    for (TClientDataSet* pads : {static_cast<TClientDataSet*>(allPads), static_cast<TClientDataSet*>(chosenPads)})
        if (pads->IndexDefs()->Count() > 0) pads->IndexDefs()->Items(0)->Options |= ixDescending;
    for (TClientDataSet* ds : std::initializer_list<TClientDataSet*>{list, filter, allPads, chosenPads, buyers})
        if (!ds->Active()) ds->CreateDataSet();
    // The sum fields of the list get a value only while aggregates are active.
    list->SetAggregatesActive(true);
    listSource = NewDataSource(this, list);
    filterSource = NewDataSource(this, filter);
    allSource = NewDataSource(this, allPads);
    chosenSource = NewDataSource(this, chosenPads);
    // The filter dataset holds a single row, and the edits and the check box need it to write
    // into. initForm posts it.
    filter->Append();

    buildControls();
    buildMenus();
    // Any value but 1 makes applyRequest run the list; refreshRec uses 2 as well.
    request_.mode = 2;
    initActionSetup(actionSetup, 4);
    actionSetup.gridSource = listSource;
}

// The customizers and the selector were given plain pointers to grids and datasets owned by the
// form, so they are released here, before the base class destructor frees those components.
TSzamlaVevoListaForm::~TSzamlaVevoListaForm() {
    DoDestroy();
    customizer_.reset();
    allCustomizer_.reset();
    chosenCustomizer_.reset();
    selector_.reset();
}

void TSzamlaVevoListaForm::buildControls() {
    auto* top = PlaceControl<TPanel>(this, panMain, "panFilter", 0, 0, 1000, 150);
    top->SetAlign(alTop);
    top->SetBevelOuter(bvNone);
    grpTartomany = PlaceControl<TGroupBox>(this, top, "grpTartomany", 4, 2, 300, 144);
    grpTartomany->SetCaption(" Szűrés "_a);
    auto link = [&](const char* name, const char* caption, int left, int top) {
        auto* l = PlaceControl<TLabelLink>(this, grpTartomany, name, left, top, 110, 18);
        l->SetCaption(AnsiString(caption));
        return l;
    };
    labDatumtol = link("labDatumtol", "Kezdő dátum"_cp, 10, 22);
    labDatumig = link("labDatumig", "Utolsó dátum"_cp, 10, 48);
    labPartnertol = link("labPartnertol", "Kezdő partner"_cp, 10, 74);
    labPartnerig = link("labPartnerig", "Utolsó partner"_cp, 10, 100);
    // the date labels are links without an action
    labDatumtol->LinkActive = labDatumig->LinkActive = false;
    edDatumtol = PlaceControl<TQzDBEdit>(this, grpTartomany, "edDatumtol", 130, 20, 100, 22);
    edDatumig = PlaceControl<TQzDBEdit>(this, grpTartomany, "edDatumig", 130, 46, 100, 22);
    edPartnertol = PlaceControl<TQzDBEdit>(this, grpTartomany, "edPartnertol", 130, 72, 80, 22);
    edPartnerig = PlaceControl<TQzDBEdit>(this, grpTartomany, "edPartnerig", 130, 98, 80, 22);
    BindToField(edDatumtol, filterSource, filter->Datumtol);
    BindToField(edDatumig, filterSource, filter->Datumig);
    BindToField(edPartnertol, filterSource, filter->Partnertol);
    BindToField(edPartnerig, filterSource, filter->Partnerig);
    chkEgyenleg = PlaceControl<TDBCheckBox>(this, grpTartomany, "chkEgyenleg", 10, 122, 280, 20);
    chkEgyenleg->SetCaption("Csak egyenleggel rendelkezők"_a);
    BindToField(chkEgyenleg, filterSource, filter->Csakegyenleggel);
    // The label click and the browse entry of the edit beside it open the same search; true stands
    // for the first buyer code, false for the last.
    labPartnertol->OnClick = [this](TObject*) { partnerKereses(true); };
    labPartnerig->OnClick = [this](TObject*) { partnerKereses(false); };
    // Ties each buyer edit to its search for browseRec, which runs the entry of the active
    // control. The row with the null control ends the table.
    const BrowseFieldEntry browse[] = {{edPartnertol, 0, [this](TObject*) { partnerKereses(true); }},
                                       {edPartnerig, 0, [this](TObject*) { partnerKereses(false); }},
                                       {nullptr, 0, nullptr}};
    setBrowseFields(browse);

    grpAllomanyok = PlaceControl<TGroupBox>(this, top, "grpAllomanyok", 310, 2, 480, 144);
    grpAllomanyok->SetCaption(" Állományok kiválasztása "_a);
    gridAll = PlaceControl<TDBGrid>(this, grpAllomanyok, "gridAll", 8, 20, 200, 118);
    gridAll->SetDataSource(allSource);
    gridSel = PlaceControl<TDBGrid>(this, grpAllomanyok, "gridSel", 272, 20, 200, 118);
    gridSel->SetDataSource(chosenSource);
    btnAdd = PlaceControl<TButton>(this, grpAllomanyok, "btnAdd", 216, 48, 48, 26);
    btnAdd->SetCaption(">");
    btnRemove = PlaceControl<TButton>(this, grpAllomanyok, "btnRemove", 216, 82, 48, 26);
    btnRemove->SetCaption("<");
    // Takes the member by reference so that the customizer outlives this method: it is created in
    // place and stays with the form. Both pad grids share the layout key 15007.
    auto padGrid = [](std::unique_ptr<GridCustomizer>& c, TDBGrid* g, const char* title) {
        c = std::make_unique<GridCustomizer>(g, kAltRow, kTitle);
        c->addColumn("nev", 100, false, 15007)->Title()->SetCaption(AnsiString(title));
        SetupGridLook(c.get(), 15007, kAltRow, kTitle);
    };
    padGrid(allCustomizer_, gridAll, "Számlatömbök"_cp);
    padGrid(chosenCustomizer_, gridSel, "Kiválasztott számlatömbök"_cp);
    selector_ = std::make_unique<RowSelector>();
    // Moves rows between allPads and chosenPads for the two buttons and the two grids. addPad and
    // removePad go through this same object, so there is one way for a pad to change sides.
    selector_->init(allPads, chosenPads, btnAdd, btnRemove, nullptr, nullptr, gridAll, gridSel);
    selector_->Bind();

    funcMenu = new TPopupMenu(this);
    auto* drop = PlaceControl<TDropdownButton>(this, top, "btnFunc", 800, 12, 120, 26);
    drop->PopupMenu = funcMenu;
    btnFunc = drop->btnDropdownButton;
    btnFunc->SetCaption("Egyéb"_a);
    btnFunc->OnClick = [drop](TObject* s) { drop->btnDropdownClick(s); };
    settingsMenu = new TPopupMenu(this);
    labSettings = PlaceControl<TLabelLink>(this, top, "labSettings", 800, 48, 100, 18);
    labSettings->SetCaption("Beállítások"_a);
    labSettings->OnClick = [this](TObject*) {
        // under the middle of the label's lower edge
        QPoint p(labSettings->Width() / 2, labSettings->Height());
        // Popup takes screen coordinates, while p is relative to the label until it is mapped. For
        // a label 100 wide and 18 high, p starts as (50, 18).
        if (QWidget* w = labSettings->Widget()) p = w->mapToGlobal(p);
        settingsMenu->Popup(p.x(), p.y());
    };

    grid = PlaceControl<TDBGrid>(this, panMain, "grid", 0, 150, 1000, 450);
    grid->SetAlign(alClient);
    grid->SetDataSource(listSource);
    // The grid's context menu and the "Egyéb" button share one menu, so entries added in
    // buildMenus appear in both.
    grid->PopupMenu = funcMenu;
    customizer_ = std::make_unique<GridCustomizer>(grid, kAltRow, kTitle);
    // The customizer keeps the address of the form's sortKey, so the member has to live as long as
    // the customizer does.
    customizer_->sortKeyVar = &sortKey;
    GridCustomizer& c = *customizer_;
    // The column order matters: drawCell runs the row text across indexes 0 to 2, which are this
    // column and the two date columns added next.
    c.addColumn("szoveg", 100, false);
    for (auto [field, width] : std::vector<std::pair<const char*, int>>{{"kiallitva", 80},
                                                                        {"teljesitve", 80},
                                                                        {"fizetendo", 90},
                                                                        {"hatarido", 80},
                                                                        {"fizetes", 90},
                                                                        {"fizetve", 80},
                                                                        {"egyenleg", 90}})
        c.addColumn(field, width, true);
    c.addColumn("devizanem", 30, true)->Title()->SetCaption("Dev");
    SetupGridLook(customizer_.get(), 16046, kAltRow, kTitle);
    // Gives drawCell the chance to paint a cell; it sets cellDrawn on the customizer when it has
    // done so.
    customizer_->OnDrawCell = [this](TObject*, const TRect& rect, int dataCol, TColumn* column, TGridDrawState state) {
        drawCell(rect, dataCol, column, state);
    };
    grid->OnDblClick = [this](TObject*) { gridDblClick(); };
    const AnsiString amount = "#,##0.00";
    // The list mixes plain numeric fields with aggregate fields. The two classes each have their
    // own DisplayFormat, hence the two casts; a field of neither class is skipped.
    for (TField* f : std::initializer_list<TField*>{list->fizetendo, list->fizetve, list->egyenleg, list->egyenleg_sum,
                                                    list->fizetve_sum, list->fizetendo_sum})
        if (auto* n = dynamic_cast<TNumericField*>(f)) n->DisplayFormat = amount;
        else if (auto* a = dynamic_cast<TAggregateField*>(f)) a->DisplayFormat = amount;
}

void TSzamlaVevoListaForm::buildMenus() {
    std::vector<SzamlaMenuEntry> entries = {{"Számla megtekintése"_cp, 0, true, [this] { szamlaMegtekintese(); }},
                                            {"Partner adatlap", 0, true, [this] { partnerAdatlap(); }},
                                            {"-", 0, true, nullptr},
                                            {"Vágólapra másol"_cp, 0, true, [this] { vagolapra(); }}};
    // The switch is read once, while the form is being built, so a later change shows only in a
    // newly created form. Without a module the entry is left out.
    if (module() && module()->Switches().IsOn(kXLSRiport))
        entries.push_back({"XLS export", 0, true, [this] { xlsExport(); }});
    FillSzamlaMenu(this, funcMenu, entries, false);
    FillSzamlaMenu(this, settingsMenu,
                   {{"Mentése"_cp, 0, true, [this] { showNotImplemented(FunctionNameNote("Mentése"_cp)); }},
                    {"Betöltése"_cp, 0, true, [this] { showNotImplemented(FunctionNameNote("Betöltése"_cp)); }}},
                   false);
}

// Reloads the available pads and resets the balance-only flag. The chosen pads and the other
// filter fields are not touched here.
void TSzamlaVevoListaForm::initForm() {
    TQzBaseForm::initForm();
    TSzamlaDMod* d = dmod();
    {
        // The controls stay detached until the block ends, so the grid does not follow each row
        // while the pads are being read.
        EnableControlsGuard g(allPads, true);
        allPads->EmptyDataSet();
        if (d && d->szamla) {
            SzamlaallomanyCDSStore store(allPads);
            d->szamla->ReadSzamlaallomanyok(store, DBWSzamla::kSzamla, true);
        }
        // Rows of other pad types are loaded too but stay hidden. The filter is set after the read
        // and must name each type that can be picked, here 2 and 4.
        allPads->SetFilter(AnsiString::Format("tombtipus = %d or tombtipus = %d", 2, 4));
        allPads->SetFiltered(true);
        SyncSzamlaallomanyAzon(allPads, 2);
        allPads->First();
    }
    // The row can still be in insert state from the Append in the constructor; Edit is needed only
    // when it has been posted already.
    if (filter->State() != dsEdit && filter->State() != dsInsert) filter->Edit();
    filter->Csakegyenleggel->SetAsBoolean(false);
    filter->Post();
    // Applies the request stored before the form was ready. applyRequest runs the list only if
    // initialized is set by now; otherwise it just keeps the request again.
    if (isModal()) applyRequest(request_);
}

// Builds request_ from scratch out of the filter row and the chosen pads, then runs it. The false
// return comes before applyRequest, so a refused selection leaves the rows on screen as they were.
bool TSzamlaVevoListaForm::refreshRec(int) {
    // A value still being typed is not in the field until the row is posted, and the lines below
    // read the fields.
    PostIfEditing(filter, true);
    request_.reset();
    CopyText(request_.vevokodtol, filter->Partnertol->AsString());
    CopyText(request_.vevokodig, filter->Partnerig->AsString());
    // An empty first date becomes 0, which is below every YYYYMMDD number and so leaves the range
    // open downwards. 5 March 2024 becomes 20240305.
    request_.datumtol = filter->Datumtol->IsNull() ? 0 : DateToLong(filter->Datumtol->AsDateTime());
    // an empty last date leaves the range open (the list service takes it as an upper bound)
    request_.datumig = filter->Datumig->IsNull() ? kOpenDate : DateToLong(filter->Datumig->AsDateTime());
    request_.csaknyitott = filter->Csakegyenleggel->AsBoolean();
    AnsiString selection;
    {
        // Building the text works on chosenPads itself and may move its cursor, so the current pad
        // is remembered and selected again afterwards. An empty dataset has no row to return to,
        // which the checks on the bookmark cover.
        TBookmark here = chosenPads->GetBookmark();
        SzamlatombValasztasString text(chosenPads->allomanyjelleg, chosenPads->allomanykod);
        selection = text.build(chosenPads).text();
        if (!here.empty() && chosenPads->BookmarkValid(here)) chosenPads->GotoBookmark(here);
    }
    // a selection that does not fit would silently drop pads from the list: it is refused
    if (selection.Length() > kTombokMax) {
        showWarning("Túl sok számlatömb van kiválasztva!"_a,
                    AnsiString::Format("A kiválasztott tömbök listája legfeljebb %d karakter lehet."_cp, kTombokMax).c_str());
        return false;
    }
    // The length check above has to stay ahead of this copy, since CopyText would cut a longer
    // text without a word. Exactly 600 characters still pass, so the buffer needs at least 601
    // bytes.
    CopyText(request_.tombok, selection);
    request_.mode = 2;
    // Remembered because the focus may move during the run. With rows in the list the grid gets
    // it; with none the user returns to the control they were in, usually to correct the filter.
    TWinControl* before = ActiveControl();
    if (applyRequest(request_)) {
        if (list->RecordCount() > 0 && grid->CanFocus()) grid->SetFocus();
        else if (before && before->CanFocus()) before->SetFocus();
    }
    return true;
}

// Returns true on every path; the outcome of the read is reported through showSearchStatus
// instead. refreshRec and initForm pass request_ itself, and the address comparison then skips
// copying the object onto itself.
bool TSzamlaVevoListaForm::applyRequest(const SzamlaVevoListaFuncParams& r) {
    if (!initialized) {
        if (&r != &request_) request_ = r;
        return true;
    }
    // From here on a mode 1 request neither replaces the stored one nor touches the rows.
    if (r.mode == 1) return true;
    if (&r != &request_) request_ = r;
    int status = 0;
    {
        // The guard covers the emptying, the read and BuildVevolista in one block, so the grid
        // shows only the finished list. The focus and status calls below come after the block,
        // when the controls work again.
        EnableControlsGuard off(list, true);
        list->EmptyDataSet();
        // The list goes back to its "pk" index before it is filled, whatever order the user had
        // sorted it in, so BuildVevolista gets the rows in key order.
        list->SetIndexName("pk");
        buyers->EmptyDataSet();
        TSzamlaDMod* d = dmod();
        if (d && d->szamla) {
            CDSRecStoreBase rows(list, 0, 0, sizeof(szamlavevolista_rec));
            CDSRecStoreBase codes(buyers, 0, dbrec::param::GYUJTOKOD, sizeof(gyujtokod_rec));
            // One call fills both stores: the invoice rows go to list, the buyer codes to buyers.
            // Without the service nothing is read and status stays 0.
            status = d->szamla->ReadVevolista(rows, codes, request_.vevokodtol, request_.vevokodig, request_.datumtol,
                                              request_.datumig, request_.csaknyitott, request_.tombok);
        }
        list->First();
        BuildVevolista(list, buyers);
        list->First();
    }
    if (list->RecordCount() > 0 && grid->CanFocus()) grid->SetFocus();
    setMode(8);
    showSearchStatus(status, 1, list->RecordCount());
    return true;
}

// With argument 1 the active control's own search is tried first. If it has none, or for any other
// argument, the focus goes to the list.
bool TSzamlaVevoListaForm::browseRec(int argument) {
    if (argument == 1 && ActiveControl() && runBrowseField(ActiveControl())) return true;
    if (grid->Visible() && grid->CanFocus()) grid->SetFocus();
    return true;
}

void TSzamlaVevoListaForm::addPad() { selector_->Move(RowSelector::moveToTarget); }
void TSzamlaVevoListaForm::removePad() { selector_->Move(RowSelector::moveToSource); }

// r.kod works both ways: it carries the current code into the search and the chosen one back. An
// empty code afterwards leaves the field unchanged, and without a partner module nothing happens.
void TSzamlaVevoListaForm::partnerKereses(bool from) {
    // Posts what is being typed first, so that the search starts from the code the user sees and
    // the Edit below starts from a posted row.
    PostIfEditing(filter, true);
    SzamlaGuiModule* m = module();
    UIModulePublics* partners = m ? m->PartnerFront() : nullptr;
    if (!partners) return;
    TField* field = from ? filter->Partnertol : filter->Partnerig;
    PartnerKeresesFuncParams r;
    r.select = 1;
    r.mode = 64;
    r.kulcs = 12006;
    CopyText(r.kod, field->AsString());
    partners->CallFunc(0, &r);
    if (r.kod[0] != 0) {
        filter->Edit();
        field->SetAsString(r.kod);
        filter->Post();
    }
    refreshModebox();
}

void TSzamlaVevoListaForm::gridDblClick() {
    if (list->RecordCount() == 0) return;
    // Rows of type 1 and 2 open the partner sheet; every other type is treated as an invoice row.
    const int type = list->sortipus->AsInteger();
    if (type == 1 || type == 2) partnerAdatlap();
    else szamlaMegtekintese();
}

// The invoice is identified by three values of the current row: allomanyjelleg, allomanykod and
// tetelszam. Does nothing in a modal form, on an empty list or without a front.
void TSzamlaVevoListaForm::szamlaMegtekintese() {
    if (isModal() || list->RecordCount() == 0 || !front_) return;
    SzamlaKeszitesFuncParams r;
    r.mode = 8;
    r.allomanyjelleg = list->allomanyjelleg->AsInteger();
    r.allomanykod = list->allomanykod->AsInteger();
    r.tetelszam = list->tetelszam->AsInteger();
    front_->CallFunc(sfSzamlaKeszites, &r);
}

// Opens the sheet of the buyer whose code is in the current row, under the same modal and
// empty-list conditions as szamlaMegtekintese.
void TSzamlaVevoListaForm::partnerAdatlap() {
    if (isModal() || list->RecordCount() == 0) return;
    SzamlaGuiModule* m = module();
    UIModulePublics* partners = m ? m->PartnerFront() : nullptr;
    if (!partners) return;
    PartnerKeszitesFuncParams r;
    r.reset();
    r.mode = 8;
    CopyText(r.kod, list->vevokod->AsString());
    partners->CallFunc(1, &r);
}

void TSzamlaVevoListaForm::vagolapra() { CopyGridToClipboard(CdsWithWidth{list, 0}, grid->Columns(), 0); }

void TSzamlaVevoListaForm::xlsExport() {
    if (isModal() || list->RecordCount() == 0) return;
    // The export takes its columns from the grid, so it follows the columns shown there. The
    // module may be null, and the exporter then gets no message boxes.
    GridXLS xls(list, grid->Columns(), "vevolista.xls");
    GridXLSExport exporter(&xls, "vevolista.xls", module(), module() ? module()->MessageBoxes() : nullptr, Caption());
    exporter.SaveGridAsXls(true);
}

// Paints the text of type 1 and 2 rows as one band over the first three columns. Returning without
// setting cellDrawn leaves the cell to the customizer, which is what happens for invoice rows and
// for the columns after the band.
void TSzamlaVevoListaForm::drawCell(const TRect& rect, int, TColumn* column, TGridDrawState state) {
    if (list->RecordCount() == 0 || !column) return;
    const int type = list->sortipus->AsInteger();
    if (type != 1 && type != 2) return;
    TCanvas* canvas = grid->Canvas();
    if (type == 2) {
        // A selected row keeps its selection colours; only the bold style is added to it.
        if (!(state & gdSelected)) {
            canvas->Brush()->Color = kSumRowColor;
            canvas->Font()->SetColor(clBlack);
        }
        canvas->Font()->SetStyle(fsBold);
    }
    const int index = column->Index();
    // For the later columns of a type 2 row the brush and font set above are still in place when
    // the customizer draws the amount.
    if (index > 2) return;
    // the first three columns are one band that carries the row's text
    int bandLeft = rect.Left;
    // Each of the three cells works back to the same left edge, draws the whole text from there
    // and clips it to its own rectangle, so the pieces join up. With widths 100, 80, 80, column 1
    // at 111 gives 111 - 101 = 10, and column 2 at 192 gives 192 - 81 - 101 = 10. The band then
    // ends at 10 + 263 - 1 = 272, with room for 260 pixels of text.
    for (int i = 0; i < index; ++i) bandLeft -= grid->Columns()->Items(i)->Width() + 1;
    const int bandRight = bandLeft + BandWidth(grid) - 1;
    AnsiString text = list->szoveg->AsString();
    const int room = bandRight - bandLeft - 2;
    // Takes off one character at a time until the rest fits together with the dots. If not even
    // the dots fit, the loop stops at the empty text and the dots alone are drawn, clipped by the
    // cell.
    if (canvas->TextWidth(text) > room) {
        while (text.Length() > 0 && canvas->TextWidth(text + "...") > room) text = text.SubString(1, text.Length() - 1);
        text = text + "...";
    }
    // Centres the text vertically: a cell 18 high with text 13 high gives an offset of 2. Text
    // taller than the cell starts at the top edge instead of above it.
    const int y = rect.Top + std::max(0, (rect.Height() - canvas->TextHeight(text)) / 2);
    canvas->TextRect(rect, bandLeft + 1, y, text);
    customizer_->cellDrawn = true;
}

// ---- front -------------------------------------------------------------------------------------

bool OpenSzamlaVevoLista(SzamlaGuiFront* front, void* argument) {
    auto* r = static_cast<SzamlaVevoListaFuncParams*>(argument);
    // A selection request is answered without showing the form.
    if (r && r->select) return true;
    if (!front) return true;
    // Has to be read before ShowSingleForm, which makes the form visible and would hide whether it
    // was open already.
    const bool visible = SzamlaVevoListaForm != nullptr && SzamlaVevoListaForm->Visible();
    bool created = false;
    TSzamlaVevoListaForm* form = ShowSingleForm(
        SzamlaVevoListaForm, [&] { return new TSzamlaVevoListaForm(front->Owner(), &SzamlaVevoListaForm, front); },
        created);
    Application->ProcessMessages();
    if (!form) return true;
    if (r) {
        // An explicit request is applied even to a form already on screen. Without one, only a
        // form that was not visible gets a default request; a visible one keeps its current list.
        form->applyRequest(*r);
    } else if (!visible) {
        SzamlaVevoListaFuncParams fresh;
        form->applyRequest(fresh);
    }
    return true;
}

bool SzamlaGuiFront::SzamlaVevoLista(int, void* argument) { return OpenSzamlaVevoLista(this, argument); }
