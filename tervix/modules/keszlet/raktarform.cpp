/*
 * Lets the user list, add, change and delete warehouses on top of the shared TCodeScreenForm.
 * RaktarTable supplies the rows and the highest code in use, kRaktar the columns and edit fields,
 * and TRaktarForm the extra controls and the rules at save and delete. The constructor leaves the
 * dataset of rounding names empty; initForm fills it, and afterLoad adds the posting counts to the
 * loaded rows. A delete runs from deleteRec, which asks and checks, to eraseRow, which takes the
 * code from currentKey_. Whether several warehouses are allowed is settled at construction.
 */
#include "tervix/modules/keszlet/raktarform.h"

#include "platform/sys/literal.h"
#include "tervix/db/datasets/anyag/raktarcds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/datasets/work/nevcds.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/db/records/anyag.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/forms/placecontrol.h"
#include "tervix/modules/keszlet/keszletmodule.h"
#include "tervix/services/Argeneralas.h"
#include "tervix/services/DBWAnyag.h"
#include "tervix/services/DBWBiltosys.h"
#include "tervix/services/DBWParam.h"
#include "vclkit/Vclhelper.h"

TCodeScreenForm* RaktarForm = nullptr;

namespace {

constexpr int kTobbRaktar = 28;
constexpr int kRaktariKonyveles = 27;
constexpr int kArNyilvantartasimod = 29;
constexpr int kFokonyviKonyveles = 47;
constexpr int32_t kCodeLimit = 40960;  // codes from here on are not warehouses of the user

// Null while the stock service is missing, so callers test the result before they use it.
RDMDb* StockDb(TShellDMod* d) { return d->GetAnyag() ? d->GetAnyag()->GetAnyagDb() : nullptr; }

using Range = TypedRecSelector<int32_t, dbrec::anyag::RAKTAR, dbrec::anyag::K_RAKTAR_RAKTARKOD, ByteStructManipL>;

// The warehouses below the code limit; with one warehouse only the shown one.
class RaktarTable : public NumberedCodeTable<raktar_rec, dbrec::anyag::RAKTAR, dbrec::anyag::K_RAKTAR_RAKTARKOD, TDBWRaktarCDS> {
public:
    // The flag is copied here and into the form's several_, so a switch changed later has no
    // effect on a form that already exists.
    explicit RaktarTable(bool several) : several_(several) {}
    // The list with the names of its two precisions and its number of postings.
    TClientDataSet* makeListDataSet(TComponent* owner) override {
        // The two name fields are lookups: the number in tizedes or nyilvartizedes is searched as
        // kod in kerekitesek and shown as nev. They stay blank until initForm fills that dataset.
        // tetelszam is no lookup; afterLoad computes it.
        auto* list = new TDBWRaktarCDS(owner);
        kerekitesek = new TNevCDS(owner);
        kerekitesek->CreateDataSet();
        NewLookupField(owner, list, "mennyprecnev", "tizedes", kerekitesek, "kod", "nev");
        NewLookupField(owner, list, "nyilvprecnev", "nyilvartizedes", kerekitesek, "kod", "nev");
        NewIntegerField("tetelszam", 0, list);
        return list;
    }
    TNevCDS* kerekitesek = nullptr;
    int selectAll(TClientDataSet* list, RDMDb* db, TShellDMod*) const override {
        // Both ends are inclusive, so the list takes codes 0 to 40959, while lastKey starts its
        // search at 1.
        Range range = several_ ? Range(0, kCodeLimit - 1) : Range(1, 1);
        return selectRange(list, range, db);
    }
    // Reads the whole range into a scratch dataset and keeps the highest code: with 1, 2 and 7 the
    // key becomes 7. An empty range gives status 2 and leaves the key untouched, which nextCode
    // turns into code 1.
    int lastKey(int32_t& key, RDMDb* db) const override {
        Range range(1, kCodeLimit - 1);
        TDBWRaktarCDS rows(nullptr);
        rows.CreateDataSet();
        const int status = selectRange(&rows, range, db);
        if (status != 0) return status;
        if (rows.RecordCount() == 0) return 2;
        key = 0;
        for (rows.First(); !rows.Eof(); rows.Next()) key = std::max<int32_t>(key, rows.FieldByName("raktarkod")->AsInteger());
        return 0;
    }

private:
    bool several_;
};

// The column and edit names refer to dataset fields by text, so mennyprecnev, nyilvprecnev and
// tetelszam must match the names given in makeListDataSet.
const CodeScreenSpec kRaktar{
    "Raktárak"_cp,
    "raktarkod",
    6,
    {{"raktarkod", 40, true, 6, nullptr, "Sorsz."},
     {"nev", 200, false, 7, nullptr, nullptr},
     {"mennyprecnev", 60, true, 0, nullptr, "Mennyiség"_cp},
     {"nyilvprecnev", 60, true, 0, nullptr, "Nyilv.ár"_cp},
     {"tetelszam", 70, true, 0, nullptr, "Tétel (db)"_cp}},
    {{"edSorszam", "raktarkod", "Sorszám"_cp, 60, true}, {"edNev", "nev", "Raktár neve"_cp, 240}},
    {"nev", "raktarkod", "artipus"},
    true,
    "edNev",
    7,
    &StockDb,
};

bool Several(KeszletGuiModule* module) { return module && module->Switches().IsOn(kTobbRaktar); }

}  // namespace

// The base class receives the address of RaktarForm, the same pointer that OpenRaktarForm hands to
// OpenCodeScreen. A null module counts as one warehouse and as both optional switches off.
TRaktarForm::TRaktarForm(TComponent* owner, KeszletGuiModule* module)
    : TCodeScreenForm(owner, &RaktarForm, module, kRaktar, std::make_unique<RaktarTable>(Several(module))),
      several_(Several(module)) {
    grpEdit->SetCaption(" Raktár "_a);
    // The cast holds because the initializer above passes a RaktarTable as the table. It also
    // relies on makeListDataSet having run by now, since that is where the pointer is set.
    kerekitesek_ = static_cast<RaktarTable*>(table_.get())->kerekitesek;
    if (!several_) grid->SetVisible(false);
    // The precisions and the round item value in a second column beside the name.
    constexpr int kLeft = 402, kLabel = 176;
    // A provisional height of 126 pixels; the list height below is worked out from it before the
    // final panel height is set.
    grpEdit->SetHeight(36 + 3 * 30);
    kerekitesSource_ = new TDataSource(this);
    addLabel("Mennyiség pontossága"_a, kLeft, 26, kLabel);
    cbPontossag = PlaceControl<TDBLookupComboBox>(this, grpEdit, "cbPontossag", kLeft + kLabel + 4, 22, 110, 22);
    // Both combo boxes share one list and one source, so the filter set in initForm limits the
    // choice in both.
    setupDBLookupComboBox(cbPontossag, "tizedes", editSource, kerekitesek_, kerekitesSource_, "kod", "nev", nullptr);
    addLabel("Nyilvántartási ár pontossága"_a, kLeft, 56, kLabel);
    cbNyilvarPrec = PlaceControl<TDBLookupComboBox>(this, grpEdit, "cbNyilvarPrec", kLeft + kLabel + 4, 52, 110, 22);
    setupDBLookupComboBox(cbNyilvarPrec, "nyilvartizedes", editSource, kerekitesek_, kerekitesSource_, "kod", "nev",
                          nullptr);
    chkKerekertek = PlaceControl<TDBCheckBox>(this, grpEdit, "chkKerekertek", kLeft, 82, 200, 20);
    chkKerekertek->SetCaption("Kerek tételérték"_a);
    chkKerekertek->ValueChecked = "True";
    chkKerekertek->ValueUnchecked = "False";
    BindToField(chkKerekertek, editSource, edit->FieldByName("kerekvegosszeg"));

    // Controls that carry no data: shown by their switches, stacked below the round item value.
    const bool ledger = module && module->Switches().IsOn(kFokonyviKonyveles);
    const bool priceMode = module && module->Switches().IsOn(kArNyilvantartasimod);
    // top moves down only for groups that are shown. The panel height top + 18 is thus 126 with
    // both switches off, 152 with the ledger alone, 212 with the price mode alone and 238 with
    // both.
    int top = 108;
    chkErtekkonyveles = PlaceCheckBox(this, grpEdit, "chkErtekkonyveles", "Értékek könyvelése"_a, kLeft, top, 200);
    chkErtekkonyveles->SetVisible(ledger);
    if (ledger) top += 26;
    labArforma = addLabel("Nyilvántatási ár számítása"_a, kLeft, top + 4, kLabel);
    cbArforma = PlaceControl<TComboBox>(this, grpEdit, "cbArforma", kLeft + kLabel + 4, top, 110, 22);
    chkDevizas = PlaceCheckBox(this, grpEdit, "chkDevizas", "Devizás árnyilvántartás"_a, kLeft, top + 30, 200);
    labDeviza = addLabel("Devizanem"_a, kLeft, top + 60, kLabel);
    cbDevizanem = PlaceControl<TComboBox>(this, grpEdit, "cbDevizanem", kLeft + kLabel + 4, top + 56, 110, 22);
    for (TControl* c : {static_cast<TControl*>(labArforma), static_cast<TControl*>(cbArforma),
                        static_cast<TControl*>(chkDevizas), static_cast<TControl*>(labDeviza),
                        static_cast<TControl*>(cbDevizanem)})
        c->SetVisible(priceMode);
    if (priceMode) top += 86;
    // The panel ends below its last shown control (below the round item value with both switches
    // off); without several warehouses the list is hidden and the form loses its height too.
    const int panelHeight = top + 18;
    // (the panel's caption needs a few pixels above it when nothing stands there).
    const int listHeight = several_ ? ClientHeight() - grpEdit->Height() : 8;
    grpEdit->SetHeight(panelHeight);
    SetClientHeight(listHeight + panelHeight);
}

void TRaktarForm::initForm() {
    if (TShellDMod* d = dmod()) {
        if (d->GetBiltosys()) {
            kerekitesek_->EmptyDataSet();
            d->GetBiltosys()->FillKerekitesek(kerekitesek_, true);
            // Only codes 0 to 4 can be chosen. The combo boxes build their lists after the filter
            // is set, so that they take up the reduced set.
            kerekitesek_->SetFilter("kod >= 0 and kod <= 4");
            kerekitesek_->SetFiltered(true);
            cbPontossag->RebuildList();
            cbNyilvarPrec->RebuildList();
        }
        // The member changes only when the parameter is read with status 0; otherwise new
        // warehouses keep the default of 2 decimals.
        int decimals = 2;
        if (d->GetParam() && d->GetParam()->GetParamInt(decimals, 1, 4, false) == 0) defaultDecimals_ = decimals;
    }
    TCodeScreenForm::initForm();
}

int TRaktarForm::nextCode() {
    int32_t last = 0;
    RDMDb* db = database();
    return db && table_->lastKey(last, db) == 0 ? last + 1 : 1;
}

void TRaktarForm::fillNewRow() {
    edit->FieldByName("raktarkod")->SetAsInteger(nextCode());
    edit->FieldByName("tizedes")->SetAsInteger(defaultDecimals_);
    edit->FieldByName("artipus")->SetAsInteger(5);
    // These fields go through FindField and are skipped when the dataset lacks them, while the
    // three above are required.
    for (const char* name : {"ertekkonyveles", "tetelertek", "devizas", "nyilvartizedes"})
        if (TField* f = edit->FindField(name)) f->SetAsInteger(0);
    for (const char* name : {"fkvkonyveles", "devizasnyilv", "segednaplo"})
        if (TField* f = edit->FindField(name)) f->SetAsBoolean(false);
    if (TField* f = edit->FindField("kerekvegosszeg")) f->SetAsBoolean(true);
}

// Only a price kind of 0 is replaced; another stored value stays as it is. The result is true in
// each case, so this step never stops a save.
bool TRaktarForm::beforeCheck() {
    // Every warehouse of this program keeps its prices by price kind 5.
    if (edit->FieldByName("artipus")->AsInteger() == 0) {
        DisableDataChange quiet(editSource);
        edit->Edit();
        edit->FieldByName("artipus")->SetAsInteger(5);
        edit->Post();
    }
    return true;
}

int TRaktarForm::writeRow(int mode) {
    if (mode == 4) {
        // The code is taken again at the save: another user may have taken the proposed one.
        DisableDataChange quiet(editSource);
        edit->Edit();
        // The stored code can differ from the one shown while editing: if 5 was proposed and
        // someone else has saved 5 since, lastKey now gives 5 and the row is written as 6.
        edit->FieldByName("raktarkod")->SetAsInteger(nextCode());
        edit->Post();
    }
    return TCodeScreenForm::writeRow(mode);
}

bool TRaktarForm::newRec() {
    if (!several_) return false;
    return TCodeScreenForm::newRec();
}

// False with reason 0 means that there is no status to report: the right is missing, nothing can
// be deleted here, the user said no, or the warning was already shown.
bool TRaktarForm::deleteRec(int& reason) {
    reason = 0;
    if (!module_ || !module_->CheckAccess(16, 7, rightsCompany())) return false;
    if (currentKey_.number == 0 && getMode() == 16) {
        reason = 2;
        return false;
    }
    if (!several_ || list->RecordCount() == 0) return false;
    TShellDMod* d = dmod();
    if (!d || !d->GetAnyag()) {
        reason = kNoDatabase;
        return false;
    }
    const int32_t code = list->FieldByName("raktarkod")->AsInteger();
    int32_t first = 0, last = 0;
    const int queried = d->GetAnyag()->GetElsoUtolsoSorszam(&first, &last, code, true);
    // Status 0 with a first number of at least 1 means postings exist; first 1 and last 12 put 12
    // into the question. Status 2 counts as a warehouse without postings.
    const bool postings = queried == 0 && first >= 1;
    AnsiString detail;
    if (postings) {
        detail = module_->GetText("keszletmsg_konyveles_torlese_desc1");
        detail = AnsiString::Format(detail.c_str(), int(last - first + 1));
    } else {
        detail = module_->GetText("keszletmsg_raktar_torlese_desc2");
    }
    if (!askYesNo(module_->GetText("keszletmsg_raktar_torlese").c_str(), detail.c_str())) return false;
    // With postings a yes leads to this warning and not to a delete. A query status other than 0
    // and 2 also refuses, because it is then unknown whether postings exist.
    if (postings || (queried != 0 && queried != 2)) {
        showWarning(module_->GetText("keszletmsg_raktar_torlese_nemures"));
        return false;
    }
    // eraseRow has no parameter and reads the code from here, so this must be set before the call.
    currentKey_.number = code;
    const int status = eraseRow();
    if (status != 0) {
        reason = status;
        return false;
    }
    list->Delete();
    return true;
}

// Erases the single key by a range that starts and ends at the code. The transaction belongs to
// eraseRow, so an override must return its status and leave ending the transaction to the caller.
int TRaktarForm::eraseWarehouse(RDMDb* stockDb, int32_t code) {
    Range one(code, code);
    DbRef ref;
    return ref.erase(one, true, nullptr, stockDb);
}

// Runs three steps, each only if the one before gave status 0. The checks return before
// beginTrans, so no transaction stays open on those paths; after it, the single way out passes
// endTrans, which is told whether a step failed.
int TRaktarForm::eraseRow() {
    // The postings, the prices and the warehouse go together or not at all.
    TShellDMod* d = dmod();
    DKYSession* session = d ? d->GetSession() : nullptr;
    RDMDb* stockDb = database();
    if (!session || !stockDb || !d->GetAnyag()) return kNoDatabase;
    const int32_t code = currentKey_.number;
    if (!session->beginTrans("raktarTorles")) return kNoTransaction;
    int status = d->GetAnyag()->EraseRaktariKonyveles(code, 0, 0, true);
    if (status == 0) {
        DBWEladasiar prices(*d->GetAnyag(), session);
        status = prices.DeleteRaktarEladasiarak(code, true);
        if (status == 2) status = 0;  // a warehouse without prices
    }
    if (status == 0) status = eraseWarehouse(stockDb, code);
    session->endTrans(status != 0);
    return status;
}

// Makes one query for each listed row. Edit and Post touch the list dataset only, with data change
// events held back, and the cursor ends on the first row. A failed query shows as 0.
void TRaktarForm::afterLoad() {
    // The postings of each warehouse: last - first + 1 of their numbers, 0 without any.
    TShellDMod* d = dmod();
    if (!d || !d->GetAnyag()) return;
    DisableDataChange quiet(listSource);
    for (list->First(); !list->Eof(); list->Next()) {
        int32_t first = 0, last = 0;
        const int status = d->GetAnyag()->GetElsoUtolsoSorszam(&first, &last, list->FieldByName("raktarkod")->AsInteger(), true);
        list->Edit();
        list->FieldByName("tetelszam")->SetAsInteger(status == 0 && first >= 1 ? last - first + 1 : 0);
        list->Post();
    }
    list->First();
}

// With the switch off CheckFeatureWarn is called and the result is still true, though no screen
// opens. The lambda builds the form only when OpenCodeScreen calls it; the module must not be
// null.
bool OpenRaktarForm(KeszletGuiModule* module, void* request) {
    if (!module->Switches().IsOn(kRaktariKonyveles)) {
        module->CheckFeatureWarn(0, kRaktariKonyveles, "RaktariKonyveles");
        return true;
    }
    return OpenCodeScreen(
        module, 7, RaktarForm, [&]() -> TCodeScreenForm* { return new TRaktarForm(module->Front()->Owner(), module); },
        request);
}
