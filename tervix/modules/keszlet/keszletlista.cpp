/*
 * Runs the stock module's three list dialogs and the direct printing of one stock document.
 * OpenKeszletLista picks the form type, and OpenList shows its single instance, gives a new one
 * its connector and applies the request to the form's one-row parameter dataset. The controls edit
 * that same row. On printing, the row is written to a hand-over section keyed by user and
 * companies, and only then does the connector's side run, reading from that folder.
 * PrintStockDocument takes the same route without a dialog.
 */
#include "tervix/modules/keszlet/keszletlista.h"

#include <QWidget>

#include "platform/sys/literal.h"
#include "platform/vcl/forms.h"
#include "tervix/db/datasets/work/nevcds.h"
#include "tervix/db/datasets/work/workhelpers.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/forms/placecontrol.h"
#include "tervix/framework/core/modulemanager.h"
#include "tervix/modules/keszlet/keszletkit.h"
#include "tervix/modules/keszlet/keszletmodule.h"
#include "tervix/modules/torzs/arubrowser.h"
#include "tervix/services/DBWAnyag.h"
#include "tervix/services/dbwprintparams.h"
#include "tervix/services/lstprintparams.h"
#include "vclkit/Qzdbedit.h"

using namespace keszlet;

// Each points to the single open dialog of its type. The form's constructor sets it, and OpenList
// reads it to tell a new dialog from one already open.
TKartonListaTervixForm* KartonListaTervixForm = nullptr;
TLeltarListaTervixForm* LeltarListaTervixForm = nullptr;
TRaktariKonyvelesListaTervixForm* RaktariKonyvelesListaTervixForm = nullptr;

namespace {

// The highest document number a list range can name.
constexpr int kLastDocumentNumber = 2147483647;

// The same name keys the saved section and is given to the connector, so both sides must take it
// from here. Empty when there is no module or host.
AnsiString LoginUser(KeszletGuiModule* module) {
    ModuleManager* host = module ? module->ModuleHost() : nullptr;
    return host ? host->GetUserDbSession().user : AnsiString();
}

}  // namespace

// Without a dialog there is no preview panel and the default folder is used, which is where
// PrintStockDocument saves. The caller takes over the connector: PrintStockDocument closes and
// releases it, OpenList gives it to the form.
AnyagListConnector* CreateAnyagListConnector(KeszletGuiModule* module, TKeszletListaForm* dialog) {
    AnyagListConnector* connector = NewAnyagListConnector();
    void* panel = dialog && dialog->panPreviewParent ? dialog->panPreviewParent->Widget() : nullptr;
    // The list side reads the hand-over section where the dialog writes it.
    const AnsiString folder = dialog ? dialog->handOverFolder : DBWPrintParams::DefaultFolder();
    connector->attach(panel, folder.c_str(), LoginUser(module).c_str());
    return connector;
}

// Prints one document by giving the list a range of one: number 125 goes out as SORSZAM1 = 125 and
// SORSZAM2 = 125. The parameters have to be saved before the connector prints, because it works
// from the stored section.
DocumentPrint PrintStockDocument(KeszletGuiModule* module, int32_t warehouse, int32_t number, AnsiString* handOverPath) {
    constexpr int kDocumentList = 710;
    TShellDMod* d = DMod(module);
    DBWPrintParams params(DBWPrintParams::DefaultFolder(), kStockModule);
    params.SetSection(LoginUser(module), d ? d->GetCegkod() : 0, StockCompany(module));
    params.listakod = kDocumentList;
    params.cel = 0;  // the printer
    params.WriteInteger("PARAM1", warehouse);
    params.WriteInteger("SORSZAM1", number);
    params.WriteInteger("SORSZAM2", number);
    params.WriteInteger("PARAM2", 1);  // the voucher
    params.WriteInteger("PARAM3", 1);  // one copy
    params.WriteInteger("PARAM4", 0);  // the posting's own prices
    params.WriteInteger("PARAM5", 1);
    if (!params.Save()) {
        // The path is filled in only on this outcome; on the others the caller's string is left
        // untouched.
        if (handOverPath) *handOverPath = params.path();
        return DocumentPrint::HandOverNotSaved;
    }
    AnyagListConnector* c = CreateAnyagListConnector(module, nullptr);
    const bool printed = c->print(0, 0, -2, 0, false);
    // Read before close and release, after which the connector is not used again.
    const bool told = c->outcomeShown();
    c->close();
    c->release();
    // Told means nothing was printed but the connector has already shown the outcome; Failed means
    // neither happened.
    return printed ? DocumentPrint::Printed : told ? DocumentPrint::Told : DocumentPrint::Failed;
}

// ---- common dialog ----------------------------------------------------------------------------------

void TKeszletListaForm::construct() {
    handOverFolder = DBWPrintParams::DefaultFolder();
    raktarak = new TDBWRaktarCDS(this);
    createCDSWithDS(raktarak, raktarSource, nullptr, this);
    grpHatarok = PlaceControl<TGroupBox>(this, panMain, "grpHatarok", 12, 12, 520, 180);
    UIModulePublics* torzs = module_ ? module_->BoundFront(104) : nullptr;
    // One browser serves all product fields of the dialog; browseProduct points it at the right
    // field before each use. The front it gets may be null.
    aruBrowser_ = std::make_unique<AruBrowser>(torzs, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                               nullptr, nullptr, nullptr);
}

TKeszletListaForm::~TKeszletListaForm() { DoDestroy(); }

// Appends and posts the dialog's only record, so later Edit calls have a row to work on. It must
// come before addEdit and addWarehouseBox, which bind to row and rowSource.
void TKeszletListaForm::setRow(TRecCDS* dataSet) {
    row = dataSet;
    createCDSWithDS(row, rowSource, nullptr, this);
    row->Append();
    row->Post();
}

// With link set, the label looks like a hyperlink and a click goes to BrowseField. Such a label
// also needs a bindNumberLookup or bindProductLookup call, which registers what the click should
// open.
TLabel* TKeszletListaForm::addLabel(const char* name, const AnsiString& caption, int left, int top, int width,
                                    bool link) {
    auto* l = PlaceControl<TLabel>(this, grpHatarok, name, left, top, width, 17);
    l->SetCaption(caption);
    if (link) {
        l->Font().SetColor(clBlue);
        l->Font().SetStyle(fsUnderline);
        l->OnClick = [this](TObject* s) { BrowseField(s); };
    }
    return l;
}

TQzDBEdit* TKeszletListaForm::addEdit(const char* name, const char* field, int left, int top, int width) {
    auto* e = PlaceControl<TQzDBEdit>(this, grpHatarok, name, left, top, width, 22);
    BindToField(e, rowSource, row->FieldByName(field));
    return e;
}

TDBLookupComboBox* TKeszletListaForm::addWarehouseBox(int left, int top, int width) {
    auto* box = PlaceControl<TDBLookupComboBox>(this, grpHatarok, "cbRaktar", left, top, width, 22);
    setupDBLookupComboBox(box, "Raktar", rowSource, raktarak, raktarSource, "raktarkod", "nev", nullptr);
    return box;
}

// Registers the label and the edit with the same action, so the lookup can start from either. The
// lambda keeps the field pointer, not a copy of the text, so pass a string literal or something
// that outlives the form.
void TKeszletListaForm::bindNumberLookup(TLabel* link, TQzDBEdit* edit, const char* field) {
    for (TControl* c : {static_cast<TControl*>(link), static_cast<TControl*>(edit)})
        browse_.push_back({c, 0, [this, field](TObject*) { browseNumber(field); }});
}

void TKeszletListaForm::bindProductLookup(TLabel* link, TQzDBEdit* edit, const char* field) {
    for (TControl* c : {static_cast<TControl*>(link), static_cast<TControl*>(edit)})
        browse_.push_back({c, 0, [this, edit, link, field](TObject*) { browseProduct(edit, link, field); }});
}

// Opens the posting search in select mode for the row's warehouse, starting from the number now in
// the field. The row is posted first so that values just typed are the ones read.
void TKeszletListaForm::browseNumber(const char* field) {
    PostIfEditing(row, true);
    RaktariKonyvKeresesFuncParams r;
    r.select = 1;
    r.mode = 64;
    r.kulcs = kRkKeySorszam;
    r.raktarkod = row->FieldByName("Raktar")->AsInteger();
    r.tetelszam = row->FieldByName(field)->AsInteger();
    if (module_) module_->Front()->CallFunc(kfRaktariKonyvKereses, &r);
    refreshModebox();
    // The request carries the start number in and the result out. If 120 went in and 135 comes
    // back, the field becomes 135; 0 or less leaves the row alone.
    if (r.tetelszam > 0) {
        row->Edit();
        row->FieldByName(field)->SetAsInteger(r.tetelszam);
        row->Post();
    }
}

void TKeszletListaForm::browseProduct(TQzDBEdit* edit, TLabel* link, const char* field) {
    PostIfEditing(row, true);
    // These three targets are set on every call because the browser is shared: the last lookup may
    // have been for Cikktol and this one for Cikkig.
    aruBrowser_->codeField = row->FieldByName(field);
    aruBrowser_->codeEdit = edit;
    aruBrowser_->codeLink = link;
    aruBrowser_->Browse(edit);
    refreshModebox();
    EditIfBrowsing(row);
    PostIfEditing(row, true);
}

void TKeszletListaForm::initForm() {
    TListDialogForm::initForm();
    ReadWarehouses(module_, raktarak);
    // Runs once the warehouses are loaded, because ReadWarehouses would switch off a filter set
    // earlier.
    afterInit();
    // The empty entry ends the table, so it has to be the last one. The pointer is taken only
    // after it, since a later push_back could move the vector's storage and leave setBrowseFields
    // with a dangling address; lookups must therefore be bound in the constructor or in afterInit.
    browse_.push_back({});
    setBrowseFields(browse_.data());
}

// Loads a request's list record into the row. The record is untyped here, so each form must pass
// the structure that belongs to its own dataset.
bool TKeszletListaForm::applyListRecord(const void* record) {
    row->Edit();
    row->writeRecord(record, 0);
    row->Post();
    // A record with Kozvetlen set prints at once and the print's result is returned. Otherwise the
    // dialog stays open for the user, and only its preview mode is set again when viewMode is 1.
    if (row->FieldByName("Kozvetlen")->AsBoolean()) return printRec(0, 0, 0, 0, 0, 0);
    if (viewMode == 1) setPreviewMode(0);
    return true;
}

bool TKeszletListaForm::writeHandOver() {
    TShellDMod* d = DMod(module_);
    DBWPrintParams params(handOverFolder, kStockModule);
    params.SetSection(LoginUser(module_), d ? d->GetCegkod() : 0, StockCompany(module_));
    // The order matters: open edits are posted, beforeHandOver may still change the row, and only
    // then does fillHandOver copy it into the parameters. Filling earlier would hand over stale
    // values.
    PostIfEditing(row, true);
    beforeHandOver();
    fillHandOver(&params);
    if (params.Save()) return true;
    // Nothing is printed from a hand-over that was not written.
    showError("A nyomtatási paraméterek mentése nem sikerült!"_cp, params.path().c_str());
    return false;
}

// Replaces the open ends of the document number range with real numbers. With Sorszamtol empty,
// Sorszamig 50 and stored numbers 1 to 340, it writes SORSZAM1 = 1 and leaves SORSZAM2 alone. It
// is called after the Fill function so that its values are the last ones written.
void TKeszletListaForm::handOverOpenNumberRange(DBWPrintParams* params) const {
    auto empty = [this](const char* field) {
        TField* f = row->FieldByName(field);
        // Null and 0 both mean that the user left this end open.
        return f->IsNull() || f->AsInteger() == 0;
    };
    const bool openStart = empty("Sorszamtol"), openEnd = empty("Sorszamig");
    if (!openStart && !openEnd) return;
    // The widest range, 0 to 2147483647, stays in force when there is no stock service, the query
    // fails or the warehouse has no positive last number.
    int32_t first = 0, last = kLastDocumentNumber, stored1 = 0, stored2 = 0;
    TShellDMod* d = DMod(module_);
    if (d && d->GetAnyag() &&
        d->GetAnyag()->GetElsoUtolsoSorszam(&stored1, &stored2, row->FieldByName("Raktar")->AsInteger(), true) == 0 &&
        stored2 > 0) {
        first = stored1;
        last = stored2;
    }
    if (openStart) params->WriteInteger("SORSZAM1", first);
    if (openEnd) params->WriteInteger("SORSZAM2", last);
}

// Saves the current row before each print, including the one started by applyListRecord, so the
// list cannot run on the parameters of an earlier job. If saving fails, the base class is not
// called.
bool TKeszletListaForm::printRec(int from, int to, int zoom, int orientation, int kind, int ownPrint) {
    if (!writeHandOver()) return false;
    return TListDialogForm::printRec(from, to, zoom, orientation, kind, ownPrint);
}

// ---- stock card list ----------------------------------------------------------------------------

TKartonListaTervixForm::TKartonListaTervixForm(TComponent* owner, KeszletGuiModule* module)
    : TKeszletListaForm(owner, &KartonListaTervixForm, module, kKartonlistaKod) {
    KartonListaTervixForm = this;
    SetCaption("Karton lista");
    params = new TDBWKartonlistaParamCDS(this);
    // Makes params the base class's row too, so the request, the controls and the hand-over all
    // work on one dataset.
    setRow(params);
    grpHatarok->SetCaption(" Nyomtatási határok "_a);
    grpHatarok->SetHeight(150);
    labTeteltol = addLabel("labTeteltol", "Kezdő tétel"_a, 12, 28, 110, true);
    edTeteltol = addEdit("edTeteltol", "Sorszamtol", 126, 24, 90);
    labTetelig = addLabel("labTetelig", "Utolsó tétel"_a, 260, 28, 110, true);
    edTetelig = addEdit("edTetelig", "Sorszamig", 374, 24, 90);
    labKodtol = addLabel("labKodtol", "Kezdő áru kód"_a, 12, 58, 110, true);
    edKodtol = addEdit("edKodtol", "Cikktol", 126, 54, 130);
    labKodig = addLabel("labKodig", "Utolsó áru kód"_a, 260, 58, 110, true);
    edKodig = addEdit("edKodig", "Cikkig", 374, 54, 130);
    addLabel("labRaktar", "Raktár"_a, 12, 88, 110);
    cbRaktar = addWarehouseBox(126, 84, 200);
    addLabel("labDatumtol", "Dátumtól"_a, 12, 118, 110);
    edDatumtol = addEdit("edDatumtol", "Datumtol", 126, 114, 100);
    addLabel("labDatumig", "Dátumig"_a, 260, 118, 110);
    edDatumig = addEdit("edDatumig", "Datumig", 374, 114, 100);
    grpMod = PlaceControl<TDBRadioGroup>(this, panMain, "grpMod", 12, 170, 240, 72);
    grpMod->SetCaption(" Nyomtatási mód "_a);
    // The numbers are the values stored in Nyomtatasimod: 1 for the itemised list, 2 for the
    // summary.
    addRadioValue(grpMod, 1, "Tételes"_cp);
    addRadioValue(grpMod, 2, "Kivonatos");
    grpMod->SetDataSource(rowSource);
    grpMod->SetDataField("Nyomtatasimod");
    bindNumberLookup(labTeteltol, edTeteltol, "Sorszamtol");
    bindNumberLookup(labTetelig, edTetelig, "Sorszamig");
    bindProductLookup(labKodtol, edKodtol, "Cikktol");
    bindProductLookup(labKodig, edKodig, "Cikkig");
}

// A null request leaves the row as it is and counts as success.
bool TKartonListaTervixForm::applyRequest(RaktarikartonListaFuncParams* r) {
    return r ? applyListRecord(&r->lista) : true;
}

void TKartonListaTervixForm::fillHandOver(DBWPrintParams* p) {
    FillKartonListaParams(p, row, listCode());
    handOverOpenNumberRange(p);
}

// ---- inventory list ---------------------------------------------------------------------------------

TLeltarListaTervixForm::TLeltarListaTervixForm(TComponent* owner, KeszletGuiModule* module)
    : TKeszletListaForm(owner, &LeltarListaTervixForm, module, kLeltarlistaKod) {
    LeltarListaTervixForm = this;
    SetCaption("Leltár listák"_a);
    params = new TDBWLeltarlistaParamCDS(this);
    setRow(params);
    arformak = new TNevCDS(this);
    // createCDSWithDS sets this pointer, and the price box below needs it as its list source.
    TDataSource* arformaSource = nullptr;
    createCDSWithDS(arformak, arformaSource, nullptr, this);
    // The codes are what the price box stores in the row's Arforma field; the names are only
    // shown. The 2147483647 entry ends the table and is never added to the list.
    const struct {
        int32_t code;
        const char* name;
    } forms[] = {{1280, "Nyilvántartási ár"_cp}, {1281, "Utolsó beszerzési ár"_cp}, {1283, "Érték nélkül"_cp},
                 {2147483647, ""}};
    for (const auto& f : forms) {
        if (f.code == 2147483647) break;
        arformak->Append();
        arformak->FieldByName("kod")->SetAsInteger(f.code);
        arformak->FieldByName("nev")->SetAsString(f.name);
        arformak->Post();
    }
    grpHatarok->SetCaption(" Tartomány "_a);
    grpHatarok->SetHeight(130);
    labKodtol = addLabel("labKodtol", "Kezdő kód"_a, 12, 28, 130, true);
    edKodtol = addEdit("edKodtol", "Cikktol", 146, 24, 130);
    labKodig = addLabel("labKodig", "Utolsó kód"_a, 12, 58, 130, true);
    edKodig = addEdit("edKodig", "Cikkig", 146, 54, 130);
    addLabel("labRaktar", "Raktár"_a, 12, 88, 130);
    cbRaktar = addWarehouseBox(146, 84, 200);
    addLabel("Label1", "Készletértékelési ár"_a, 290, 28, 130);
    cbArforma = PlaceControl<TDBLookupComboBox>(this, grpHatarok, "cbArforma", 290, 44, 200, 22);
    setupDBLookupComboBox(cbArforma, "Arforma", rowSource, arformak, arformaSource, "kod", "nev", nullptr);
    radAr = PlaceControl<TRadioGroup>(this, panMain, "radAr", 12, 150, 240, 72);
    radAr->SetCaption(" Figyelembe vett ár "_a);
    radAr->Items().Add("Átlagár"_a);
    radAr->Items().Add("Beszerzési ár"_a);
    radAr->SetEnabled(false);
    bindProductLookup(labKodtol, edKodtol, "Cikktol");
    bindProductLookup(labKodig, edKodig, "Cikkig");
}

bool TLeltarListaTervixForm::applyRequest(LeltarListaFuncParams* r) { return r ? applyListRecord(&r->lista) : true; }

// This list has no document number fields, so the open-range step of the other two forms does not
// apply.
void TLeltarListaTervixForm::fillHandOver(DBWPrintParams* p) { FillLeltarListaParams(p, row, listCode()); }

// ---- posting journal ----------------------------------------------------------------------------

TRaktariKonyvelesListaTervixForm::TRaktariKonyvelesListaTervixForm(TComponent* owner, KeszletGuiModule* module)
    : TKeszletListaForm(owner, &RaktariKonyvelesListaTervixForm, module, kNaplolistaKod) {
    RaktariKonyvelesListaTervixForm = this;
    SetCaption("Napló lista - raktári könyvelések"_a);
    params = new TDBWAnyagNaplolistaParamCDS(this);
    setRow(params);
    mozgasnemek = new TDBWMozgasnemCDS(this);
    createCDSWithDS(mozgasnemek, mozgasnemSource, nullptr, this);
    grpHatarok->SetCaption(" Tartomány "_a);
    grpHatarok->SetHeight(150);
    addLabel("labRaktar", "Raktár"_a, 12, 28, 100);
    cbRaktar = addWarehouseBox(116, 24, 200);
    addLabel("labMozgasnem", "Mozgásnem"_a, 12, 58, 100);
    cbMozgasnem = PlaceControl<TDBLookupComboBox>(this, grpHatarok, "cbMozgasnem", 116, 54, 200, 22);
    setupDBLookupComboBox(cbMozgasnem, "Mozgasnem", rowSource, mozgasnemek, mozgasnemSource, "mozgasnemkod", "nev",
                          nullptr);
    labTeteltol = addLabel("labTeteltol", "Kezdő tétel"_a, 12, 88, 100, true);
    edTeteltol = addEdit("edTeteltol", "Sorszamtol", 116, 84, 90);
    labTetelig = addLabel("labTetelig", "Utolsó tétel"_a, 250, 88, 100, true);
    edTetelig = addEdit("edTetelig", "Sorszamig", 354, 84, 90);
    labCikk = addLabel("labCikk", "Cikkszám"_a, 12, 118, 100, true);
    edCikk = addEdit("edCikk", "Cikktol", 116, 114, 130);
    bindNumberLookup(labTeteltol, edTeteltol, "Sorszamtol");
    bindNumberLookup(labTetelig, edTetelig, "Sorszamig");
    bindProductLookup(labCikk, edCikk, "Cikktol");
}

void TRaktariKonyvelesListaTervixForm::afterInit() {
    // Wider than FilterPostingWarehouses: only auxiliary journals are left out, so warehouses with
    // codes from 40960 on can still be chosen. The box is rebuilt after filtering so that it
    // offers the filtered rows.
    raktarak->SetFilter("not segednaplo");
    raktarak->SetFiltered(true);
    raktarak->First();
    cbRaktar->RebuildList();
    // Reading starts at code 1, which keeps 0 free for the "Mind" (all) row. That row has to be
    // added afterwards, because ReadMovementTypes empties the list first.
    ReadMovementTypes(module_, mozgasnemek, 1);
    AddMovementTypeRow(mozgasnemek, 0, "Mind");
    cbMozgasnem->RebuildList();
}

bool TRaktariKonyvelesListaTervixForm::applyRequest(RaktarikonyvListaFuncParams* r) {
    return r ? applyListRecord(&r->lista) : true;
}

void TRaktariKonyvelesListaTervixForm::beforeHandOver() {
    // The journal is asked for one product code, or for all when it is empty.
    row->Edit();
    // The dialog has one product field, but the hand-over takes a range: "A100" in Cikktol gives
    // the range A100 to A100, and an empty code leaves both ends empty.
    row->FieldByName("Cikkig")->SetAsString(row->FieldByName("Cikktol")->AsString());
    row->Post();
}

void TRaktariKonyvelesListaTervixForm::fillHandOver(DBWPrintParams* p) {
    FillNaplolistaParams(p, row, listCode());
    handOverOpenNumberRange(p);
}

// ---- front --------------------------------------------------------------------------------------

namespace {

// Shows the form held in global, creating it if needed, and applies the request. The in pointer is
// cast without a check, so it must be null or point to the Request type named in the call.
template <class Form, class Request>
bool OpenList(KeszletGuiModule* module, Form*& global, void* in, const char* featureName, int function) {
    auto* r = static_cast<Request*>(in);
    // A request in select mode opens no dialog. The feature check still runs for the other two
    // lists, but its result does not change the answer.
    if (r && r->select) {
        if (function == kfRaktariKonyvLista) return true;
        module->CheckFeatureWarn(1, kRaktariKonyveles, featureName);
        return true;
    }
    // Noted before ShowSingleForm, since creating the form sets global and the difference would be
    // lost.
    const bool existed = global != nullptr;
    bool created = false;
    Form* form = ShowSingleForm(global, [&] { return new Form(module->Front()->Owner(), module); }, created);
    // Only a new form gets a connector; one that was already open keeps its own.
    if (form && created) form->setListConnector(CreateAnyagListConnector(module, form));
    Application->ProcessMessages();
    if (form) {
        Request fresh;
        Request* use = r;
        // Defaults apply only to a new dialog opened without a request: warehouse 1, and for the
        // journal also movement type 3 and print mode 1. A dialog that was already open keeps what
        // the user entered.
        if (!use && !existed) {
            fresh.lista.Raktar = 1;
            // Decided at compile time, so the other request types need not have a Mozgasnem field.
            if constexpr (std::is_same_v<Request, RaktarikonyvListaFuncParams>) {
                fresh.lista.Mozgasnem = 3;
                fresh.lista.Nyomtatasimod = 1;
            }
            use = &fresh;
        }
        if (use) form->applyRequest(use);
    }
    if (function == kfRaktariKonyvLista) return true;
    // The dialog is already open at this point; the check decides only what the caller is told.
    return module->CheckFeatureWarn(1, kRaktariKonyveles, featureName) != 0;
}

}  // namespace

// Module must not be null for the three list functions, and request must be null or match the
// function. An unknown function does nothing and returns true.
bool OpenKeszletLista(KeszletGuiModule* module, int function, void* request) {
    switch (function) {
        case kfRaktariKonyvLista:
            // The journal is checked here, before its dialog opens, and opens whatever the result;
            // OpenList skips its own check for this function so that the warning does not come
            // twice.
            module->CheckFeatureWarn(1, kRaktariKonyveles, "RaktariKonyvelesLista");
            return OpenList<TRaktariKonyvelesListaTervixForm, RaktarikonyvListaFuncParams>(
                module, RaktariKonyvelesListaTervixForm, request, "RaktariKonyvelesLista", function);
        case kfKartonLista:
            return OpenList<TKartonListaTervixForm, RaktarikartonListaFuncParams>(module, KartonListaTervixForm, request,
                                                                                 "KartonLista", function);
        case kfLeltarLista:
            return OpenList<TLeltarListaTervixForm, LeltarListaFuncParams>(module, LeltarListaTervixForm, request,
                                                                          "LeltarLista", function);
        default: return true;
    }
}
