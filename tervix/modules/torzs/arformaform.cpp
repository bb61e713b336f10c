/*
 * Edits price forms together with their price rules of product group 0: rounding, currency, gross
 * flag, base price, multiplier and constant. The list is read through ArformaTable, but saving
 * goes through writeRow and WriteArformaSzabaly, which pass rule and form to the master-data
 * service in one call. The names in the grid are computed fields that fillNames takes from lookup
 * datasets, so refreshLookups has to run before a load or a renaming. Choosing a row or a currency
 * looks up the rate and takes it as the multiplier, while one special multiplier value stands for
 * the product's VAT.
 */
#include "tervix/modules/torzs/arformaform.h"

#include <cmath>
#include <cstring>

#include "platform/sys/format.h"
#include "platform/sys/literal.h"
#include "platform/sys/rounding.h"
#include "platform/vcl/dbctrls.h"
#include "platform/vcl/stdctrls.h"
#include "tervix/db/datasets/biltosys/devizacds.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/fielddefs.h"
#include "tervix/db/datasets/param/arformacds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/datasets/work/nevcds.h"
#include "tervix/db/datasets/work/workhelpers.h"
#include "tervix/db/records/anyag.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/db/records/param.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/forms/placecontrol.h"
#include "tervix/framework/services/msgsink.h"
#include "tervix/modules/torzs/arfolyambrowser.h"
#include "tervix/modules/torzs/torzsmodule.h"
#include "tervix/services/Argeneralas.h"
#include "tervix/services/DBWBiltosys.h"
#include "tervix/services/DBWParam.h"
#include "tervix/services/QzTorzsadatok.h"
#include "vclkit/Gridhelper.h"
#include "vclkit/Qzdbedit.h"
#include "vclkit/Vclhelper.h"

TCikkcsoportArformaForm* CikkcsoportArformaForm = nullptr;

namespace {

// A marker stored in the multiplier field, not a real factor. It is compared exactly, so it must
// be written unrounded, as btnAFAClick does.
constexpr double kAfaSzorzo = Argeneralas::kGrossMultiplier;
using dbrec::param::ARFORMA;
using dbrec::param::K_ARFORMA_ARFORMAKOD;

RDMDb* ParamDb(TShellDMod* d) { return d->GetParam() ? d->GetParam()->GetParamDb() : nullptr; }

// The rules of group 0 through the master-data operations, which keep the price form (parameter
// database) and its rule (stock database) in one transaction.
class ArformaTable : public CodeTable {
public:
    TClientDataSet* makeDataSet(TComponent* owner) const override { return new TArformaSzabalyCDS(owner); }
    // The cast relies on makeDataSet, whose class derives from TDBWCikkarformaCDS. The 0 is the
    // product group, the same one used in erase and in the save.
    int selectAll(TClientDataSet* list, RDMDb*, TShellDMod* dmod) const override {
        QzTorzsadatok* qz = dmod->GetTorzsadatok();
        return qz ? qz->ReadCikkarformak(static_cast<TDBWCikkarformaCDS*>(list), 0) : kNoDatabase;
    }
    // Creating and updating are refused here because one record cannot carry both rule and price
    // form; the form's writeRow saves the pair instead.
    int create(TClientDataSet*, RDMDb*, TShellDMod*) const override { return kNoDatabase; }
    int update(const CodeKey&, TClientDataSet*, RDMDb*, TShellDMod*) const override { return kNoDatabase; }
    int erase(const CodeKey& key, RDMDb*, TShellDMod* dmod) const override {
        QzTorzsadatok* qz = dmod->GetTorzsadatok();
        return qz ? qz->deleteCikkarforma(0, key.number) : kNoDatabase;
    }
    int lastKey(int32_t& key, RDMDb* db) const override { return ReadLastKey(&key, K_ARFORMA_ARFORMAKOD, ARFORMA, true, db); }
};

// Only the name gets its edit box from this description; the constructor places the other inputs
// by hand. The columns with names of precision, gross flag, multiplier and base show computed
// fields that stay empty until fillNames has run.
const CodeScreenSpec kArforma{
    "Árformák"_cp,
    "arforma",
    5006,
    {{"arforma", 30, true, 8001, "arforma", "#"},
     {"arformanev", 100, false, 0, nullptr, "Név"_cp},
     {"prec2", 60, true, 0, nullptr, "Tizedesek"},
     {"devizanem", 40, true, 0, nullptr, "Dev."},
     {"bruttonev", 45, true, 0, nullptr, "N/B"},
     {"szorzonev", 60, true, 0, nullptr, "Szorzó"_cp},
     {"alaparformanev", 100, false, 0, nullptr, "Viszonyítás"_cp}},
    {{"edNev", "arformanev", "Név"_cp, 240}},
    {"arforma", "arformanev"},
    true,
    "edNev",
    1,
    &ParamDb,
};

void AddRow(TDBWArformaCDS* ds, int32_t code, const AnsiString& name) {
    ds->Append();
    ds->arformakod->SetAsInteger(code);
    ds->arformanev->SetAsString(name);
    ds->Post();
}

// Two data sources are at work: the given one holds the record being edited, and a new one, made
// for this box, feeds the choices.
TDBLookupComboBox* Lookup(TComponent* owner, TWinControl* parent, const char* name, int left, int top, int width,
                          TDataSource* source, const char* field, TClientDataSet* list, const char* key,
                          const char* shown) {
    auto* c = PlaceControl<TDBLookupComboBox>(owner, parent, name, left, top, width, 22);
    setupDBLookupComboBox(c, field, source, list, NewDataSource(owner, list), key, shown, nullptr);
    return c;
}

}  // namespace

// Adds five computed fields to the stored ones. fieldCount in the class adds the same 5, so a
// further field here needs that number raised too.
TArformaSzabalyCDS::TArformaSzabalyCDS(TComponent* owner) : TDBWCikkarformaCDS(owner) {
    auto* d = &descriptors_;
    arformanev = DefineStringField(this, d, "arformanev", 31, kComputed, "Név"_a);
    alaparformanev = DefineStringField(this, d, "alaparformanev", 31, kComputed, "Viszonyítás"_a);
    prec2 = DefineStringField(this, d, "prec2", 31, kComputed, "Tizedesek"_a);
    bruttonev = DefineStringField(this, d, "bruttonev", 10, kComputed, "N/B"_a);
    szorzonev = DefineStringField(this, d, "szorzonev", 25, kComputed, "Szorzó"_a);
}

TCikkcsoportArformaForm::TCikkcsoportArformaForm(TComponent* owner, TCikkcsoportArformaForm** global,
                                                 TorzsGuiModule* module)
    : TCodeScreenForm(owner, reinterpret_cast<TCodeScreenForm**>(global), module, kArforma,
                      std::make_unique<ArformaTable>()),
      torzs_(module) {
    sortKey = 5006;
    // This assignment takes the place of any handler set before, which is why rowChanged calls
    // listDataChange itself.
    listSource->OnDataChange = [this](TObject* s, TField* f) { rowChanged(s, f); };
    CreateCDS(bazisok, this);
    CreateCDS(nevek, this);
    CreateCDS(devizak, this);
    CreateCDS(precList, this);
    CreateCDS(precNames, this);
    CreateCDS(bruttoList, this);
    rate = new TClientDataSet(this);
    rate->FieldDefs()->Add("devizanem", ftString, 5);
    rate->FieldDefs()->Add("arfolyam", ftFloat);
    rate->FieldDefs()->Add("datum", ftDateTime);
    rate->CreateDataSet();
    // The rate dataset gets its one row here, and currencyStep later edits that row instead of
    // adding more. The browser below is bound to the three fields, so the dataset must keep
    // existing as long as the browser is used.
    rate->Append();
    rate->Post();
    TShellDMod* d = dmod();
    arfolyam = std::make_unique<ArfolyamBrowser>(d ? d->GetParam() : nullptr, rate->FieldByName("devizanem"),
                                                 rate->FieldByName("arfolyam"), rate->FieldByName("datum"));
    for (TClientDataSet* ds : {list, edit}) static_cast<TFloatField*>(ds->FieldByName("szorzoszam"))->DisplayFormat = "0.0000";

    // Makes room below the name box for the controls placed by hand, down to the button at top
    // 150.
    grpEdit->SetHeight(grpEdit->Height() + 110);
    TWinControl* g = grpEdit;
    addLabel("Tizedesek"_a, 12, 56, 130);
    cbPrec = Lookup(this, g, "cbPrec", 146, 52, 120, editSource, "pontossag", precList, "kod", "nev");
    cbPrec->SetDropDownRows(9);
    addLabel("Devizanem"_a, 12, 86, 130);
    cbDevizanem = Lookup(this, g, "cbDevizanem", 146, 82, 80, editSource, "devizanem", devizak, "mnbkod", "mnbkod");
    // Picking a currency takes over its rate at once, just as the rate button does.
    cbDevizanem->OnClick = [this](TObject*) { currencyStep(); };
    chkBrutto = PlaceControl<TDBCheckBox>(this, g, "chkBrutto", 146, 112, 120, 20);
    chkBrutto->SetCaption("Bruttó ár"_a);
    chkBrutto->SetDataSource(editSource);
    chkBrutto->SetDataField("brutto");

    auto* calc = PlaceCaptioned<TGroupBox>(this, g, "grpKeplet", " Kiszámítása (képlete) "_a, 396, 16, 306, 140);
    PlaceLabel(this, calc, "Viszonyítás"_a, 8, 24, 80);
    cbBazis = Lookup(this, calc, "cbBazis", 92, 20, 200, editSource, "alaparforma", bazisok, "arformakod", "arformanev");
    PlaceLabel(this, calc, "Szorzó"_a, 8, 54, 80);
    edSzorzo = PlaceControl<TQzDBEdit>(this, calc, "edSzorzo", 92, 50, 90, 22);
    BindToField(edSzorzo, editSource, edit->FieldByName("szorzoszam"));
    // Lies exactly over edSzorzo; showMultiplier shows one of the two, so the marker value does
    // not appear as a number.
    edAFA = PlaceControl<TEdit>(this, calc, "edAFA", 92, 50, 90, 22);
    edAFA->SetText("ÁFA%"_a);
    edAFA->SetReadOnly(true);
    edAFA->SetVisible(false);
    // Backspace arrives as a character but Delete only as a key code, so two handlers are needed.
    // Both set the key to 0 to consume it.
    edAFA->OnKeyPress = [this](TObject*, char& key) {
        if (key == '\b') {
            key = 0;
            clearAfa();
        }
    };
    edAFA->OnKeyDown = [this](TObject*, WORD& key, TShiftState) {
        if (key == VK_DELETE) {
            key = 0;
            clearAfa();
        }
    };
    PlaceLabel(this, calc, "Konstans"_a, 8, 84, 80);
    BindToField(PlaceControl<TQzDBEdit>(this, calc, "edKonstans", 92, 80, 90, 22), editSource,
                edit->FieldByName("konstans"));
    PlaceLabel(this, calc, "Árfolyam"_a, 8, 114, 80);
    edArfolyam = PlaceControl<TEdit>(this, calc, "edArfolyam", 92, 110, 90, 22);
    edArfolyam->SetReadOnly(true);
    btnArf = PlaceButton(this, calc, "btnArf", "Aktuális árfolyam"_a, 188, 108, 110);
    btnArf->OnClick = [this](TObject*) { currencyStep(); };
    btnReciprok = PlaceButton(this, calc, "btnReciprok", "Reciprok szorzó"_a, 188, 78, 110);
    btnReciprok->OnClick = [this](TObject*) { btnReciprokClick(); };
    btnAFA = PlaceButton(this, calc, "btnAFA", "Termék ÁFA%"_a, 188, 48, 110);
    btnAFA->OnClick = [this](TObject*) { btnAFAClick(); };
    btnGener = PlaceButton(this, g, "btnGener", "Eladási árak kiszámítása"_a, 12, 150, 200);
    btnGener->OnClick = [this](TObject*) { btnGenerClick(); };
}

// Defined here, where ArfolyamBrowser is a complete type; the header only declares it, and the
// unique_ptr could not delete it there.
TCikkcsoportArformaForm::~TCikkcsoportArformaForm() = default;

TArformaSzabalyCDS* TCikkcsoportArformaForm::rules() const { return static_cast<TArformaSzabalyCDS*>(list); }
// Splits the edit row in two: code, name, precision and currency are copied into a one-row price
// form, while base, multiplier, constant and gross flag travel in the rule. The code is taken from
// the rule's arforma, so both halves carry the same number. The service's result code is returned
// unchanged.
int WriteArformaSzabaly(QzTorzsadatok& qz, TArformaSzabalyCDS* row, bool create) {
    // The rule is the edit row's own record (its read image the compare); the price form is
    // made from the row's fields, its read digest kept by the row's dataset.
    LocalCds<TDBWArformaCDS> form;
    form->Append();
    form->arformakod->SetAsInteger(row->arforma->AsInteger());
    form->arformanev->SetAsString(row->arformanev->AsString());
    form->pontossag->SetAsInteger(row->pontossag->AsInteger());
    form->devizanem->SetAsString(row->devizanem->AsString());
    form->Post();
    row->First();
    CDSRecStore<cikkarforma_rec, dbrec::anyag::CIKKARFORMA> rules(row);
    CDSRecStore<arforma_rec, ARFORMA> forms(form.get());
    return create ? qz.CreateCikkarforma(rules, forms, 0) : qz.UpdateCikkarforma(rules, forms, 0);
}

TArformaSzabalyCDS* TCikkcsoportArformaForm::editRow() const { return static_cast<TArformaSzabalyCDS*>(edit); }

// Rebuilds the lists in a fixed order: stored price forms, then the three stock prices, then the
// copy into nevek. Without a parameter service only the stock prices and the empty choice remain.
void TCikkcsoportArformaForm::refreshLookups() {
    TShellDMod* d = dmod();
    FillDevizaList(devizak, d ? d->GetBiltosys() : nullptr);
    bazisok->EmptyDataSet();
    if (d && d->GetParam()) d->GetParam()->ReadArformak(bazisok, true);
    AddRow(bazisok, Argeneralas::kBaseNyilvar, "Nyilvántartási ár"_a);
    AddRow(bazisok, Argeneralas::kBaseUtolsoftar, "Beszerzési ár"_a);
    AddRow(bazisok, Argeneralas::kBaseUtolsodevar, "Bevizás beszerzési ár"_a);
    nevek->EmptyDataSet();
    for (bazisok->First(); !bazisok->Eof(); bazisok->Next()) AddRow(nevek, bazisok->arformakod->AsInteger(), bazisok->arformanev->AsString());
    // Added after the copy, so the user can choose "no base" while nevek holds no row for it.
    AddRow(bazisok, 0, AnsiString());
}

void TCikkcsoportArformaForm::initForm() {
    // Calls TQzBaseForm directly, so the initForm of TCodeScreenForm is not run by this form. The
    // request of a modal window is applied at the end, once the lookups are filled.
    TQzBaseForm::initForm();
    refreshLookups();
    TShellDMod* d = dmod();
    // Both lists get the same rounding kinds, but the filter below applies to precList alone: a
    // form with a kind outside 0 to 4 can still be named in the grid, though it is not offered for
    // choice.
    for (TNevCDS* k : {precList, precNames}) {
        if (d && d->GetBiltosys()) d->GetBiltosys()->FillKerekitesek(k, true);
    }
    precList->SetFilter("kod >= 0 and kod <= 4");
    precList->SetFiltered(true);
    for (auto [value, name] : {std::pair<bool, const char*>{true, "Bruttó"_cp}, {false, "Nettó"_cp}}) {
        bruttoList->Append();
        bruttoList->kod->SetAsBoolean(value);
        bruttoList->nev->SetAsString(name);
        bruttoList->Post();
    }
    if (isModal()) applyRequest(&request_);
}

// The row must be in edit state, which the callers arrange with LocalCdsEdit. A code not found in
// its lookup gives an empty name.
void TCikkcsoportArformaForm::fillNames(TArformaSzabalyCDS* row) {
    const int prec = row->pontossag->AsInteger();
    row->prec2->SetAsString(precNames->Locate("kod", Variant(prec), {}) ? precNames->nev->AsString() : AnsiString());
    row->bruttonev->SetAsString(row->brutto->AsBoolean() ? "Bruttó"_a : "Nettó"_a);
    const int form = row->arforma->AsInteger(), base = row->alaparforma->AsInteger();
    row->arformanev->SetAsString(nevek->Locate("arformakod", Variant(form), {}) ? nevek->arformanev->AsString()
                                                                                  : AnsiString());
    // The second Locate moves the same cursor of nevek, so the form's own name has to be read
    // before it. Base 0 skips the search.
    row->alaparformanev->SetAsString(base != 0 && nevek->Locate("arformakod", Variant(base), {})
                                         ? nevek->arformanev->AsString()
                                         : AnsiString());
    const double m = row->szorzoszam->IsNull() ? 0 : row->szorzoszam->AsFloat();
    // The marker is tested first, or it would show as a huge number. A multiplier of 1.27 is shown
    // with four decimals as 1.2700, and null or 0 as nothing.
    row->szorzonev->SetAsString(m == kAfaSzorzo ? "ÁFA%"_a : m == 0 ? AnsiString() : FormatFloat("0.0000", m));
}

void TCikkcsoportArformaForm::afterLoad() {
    for (list->First(); !list->Eof(); list->Next()) {
        // The edit is scoped to one pass, so it ends on its own row before Next moves the cursor.
        LocalCdsEdit e(list);
        fillNames(rules());
    }
}

void TCikkcsoportArformaForm::fillNewRow() {
    TCodeScreenForm::fillNewRow();
    // Group 0 is the one the list reads; a rule of another group would be missing from it.
    editRow()->cikkcsoportkod->SetAsInteger(0);
    editRow()->brutto->SetAsBoolean(false);
    editRow()->pontossag->SetAsInteger(0);
}

void TCikkcsoportArformaForm::showMultiplier() {
    const bool afa = !editRow()->szorzoszam->IsNull() && editRow()->szorzoszam->AsFloat() == kAfaSzorzo;
    edAFA->SetVisible(afa);
    edSzorzo->SetVisible(!afa);
}

void TCikkcsoportArformaForm::rowChanged(TObject* sender, TField* field) {
    // A given field means one value changed, not the row, and an empty list has no row to show.
    if (field || list->RecordCount() == 0) return;
    listDataChange(sender, field);
    edArfolyam->SetText(AnsiString());
    {
        // Keeps the edit controls from reacting while currencyStep writes to the edit row. If the
        // row has a currency with a rate, that rate replaces the multiplier in the edit row.
        DisableDataChange quiet(editSource);
        currencyStep();
    }
    // Has to follow currencyStep, which switches to the plain multiplier box whenever the row has
    // a currency.
    showMultiplier();
    resetState();
}

void TCikkcsoportArformaForm::setMultiplier(double value) {
    LocalCdsEdit e(edit);
    editRow()->szorzoszam->SetAsFloat(value);
}

// Runs for the currency box, for the rate button and for a newly selected row. With a rate of
// 395.5 the box shows 395.5000 and the multiplier becomes 395.5. A row without a currency is left
// as it is, including the rate shown.
void TCikkcsoportArformaForm::currencyStep() {
    // Posts first, so that a currency just picked is in the record before it is read.
    PostIfEditing(edit, true);
    const AnsiString currency = editRow()->devizanem->AsString();
    if (currency.IsEmpty()) return;
    {
        LocalCdsEdit e(rate);
        rate->FieldByName("devizanem")->SetAsString(currency);
        // Clears the date so that the one from the previous lookup does not limit this one.
        rate->FieldByName("datum")->Clear();
    }
    // The parameter service is handed over again at each lookup, since the constructor may have
    // passed null.
    if (TShellDMod* d = dmod()) arfolyam->param = d->GetParam();
    arfolyam->FillRate();
    const double found = rate->FieldByName("arfolyam")->IsNull() ? 0 : rate->FieldByName("arfolyam")->AsFloat();
    if (found > 0) {
        edArfolyam->SetText(FormatFloat("0.0000", found));
        setMultiplier(found);
    } else {
        // no current rate: the multiplier stays as it is (a 0 here would be saved as 1)
        edArfolyam->SetText(AnsiString());
    }
    edAFA->SetVisible(false);
    edSzorzo->SetVisible(true);
}

// Works from the rate on display, not from the multiplier, so a second click gives the same
// result. A rate of 400 gives 0.0025.
void TCikkcsoportArformaForm::btnReciprokClick() {
    if (editRow()->devizanem->AsString().IsEmpty() || edArfolyam->Text().IsEmpty()) return;
    const double r = StrToFloat(edArfolyam->Text());
    // Guards the division: a tiny rate such as 0.00004 is displayed as 0.0000 and reads back as
    // zero.
    if (r == 0) return;
    setMultiplier(sys::RoundMoney(1.0 / r, 4));
    edAFA->SetVisible(false);
    edSzorzo->SetVisible(true);
}

void TCikkcsoportArformaForm::btnAFAClick() {
    setMultiplier(kAfaSzorzo);
    showMultiplier();
}

// The 0 is no longer the marker, so showMultiplier brings back the plain edit box. On saving,
// beforeCheck turns that 0 into 1 if a base is chosen.
void TCikkcsoportArformaForm::clearAfa() {
    setMultiplier(0);
    showMultiplier();
}

void TCikkcsoportArformaForm::btnGenerClick() {
    if (torzs_) torzs_->Front()->CallFunc(tzArgeneralas, nullptr);
}

// Corrects the row rather than refusing it. A chosen base with an empty multiplier gets 1, and a
// multiplier of 1.27 without a base is cleared to null. The VAT marker counts as a multiplier and
// stays if there is a base.
bool TCikkcsoportArformaForm::beforeCheck() {
    // a base needs a multiplier, no base has none
    LocalCdsEdit e(edit);
    TField* m = editRow()->szorzoszam;
    const bool zero = m->IsNull() || m->AsFloat() == 0;
    if (editRow()->alaparforma->AsInteger() != 0 && zero) m->SetAsFloat(1);
    else if (editRow()->alaparforma->AsInteger() == 0 && !zero) m->Clear();
    return true;
}

int TCikkcsoportArformaForm::writeRow(int mode) {
    TShellDMod* d = dmod();
    QzTorzsadatok* qz = d ? d->GetTorzsadatok() : nullptr;
    if (!qz) return kNoDatabase;
    // Mode 4 creates a new pair; any other mode updates the stored one.
    return WriteArformaSzabaly(*qz, editRow(), mode == 4);
}

// After a successful save the lookups are read again before the names are filled, since a new or
// renamed form would otherwise get an empty or old name in the grid. A failed save leaves lookups
// and list row alone.
bool TCikkcsoportArformaForm::commitRec(int& reason) {
    if (!TCodeScreenForm::commitRec(reason)) return false;
    refreshLookups();
    // Keeps this edit of the list row from starting rowChanged, which would look up the rate and
    // overwrite the multiplier. It is declared before the edit, so it is destroyed after it and
    // still covers the edit's end.
    DisableDataChange quiet(listSource);
    LocalCdsEdit e(list);
    fillNames(rules());
    return true;
}

bool TCikkcsoportArformaForm::confirmMore() {
    // Anything but an explicit Yes counts as a refusal.
    return askQuestion(torzs_->GetText("torzsmsg_arforma_toroles2"),
                       torzs_->GetText("torzsmsg_arforma_toroles2_desc").c_str(), kAnswerYes | kAnswerNo,
                       kAnswerNo) == kAnswerYes;
}

bool TCikkcsoportArformaForm::refreshRec(int mode) {
    // The lookups come first because afterLoad takes the names of the freshly read rows from them.
    refreshLookups();
    // The sort key is put back after the base call, so a refresh does not lose the order in use,
    // whether the call succeeds or not.
    const int keep = sortKey;
    const bool ok = TCodeScreenForm::refreshRec(mode);
    sortKey = keep;
    return ok;
}

bool OpenCikkcsoportArformaForm(TorzsGuiModule* module, void* request) {
    return OpenCodeScreen(
        module, 1, CikkcsoportArformaForm,
        [&] {
            // The global's address goes along as well, so that the base constructor knows which
            // pointer belongs to this window.
            return new TCikkcsoportArformaForm(module->Front()->Owner(), &CikkcsoportArformaForm, module);
        },
        request);
}
