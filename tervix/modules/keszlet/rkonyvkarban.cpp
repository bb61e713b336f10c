/*
 * Provides three maintenance panels that start bulk work on stock postings: one deletes or reposts
 * a warehouse or opens its year, one exchanges movement types, and one posts invoices or delivery
 * notes to stock. Each keeps the user's input in a one-row dataset, params, to which its edits and
 * combo boxes are bound. refreshFrame fills the lists and the defaults. The button handlers check
 * the switch, post the pending input, run the service call under Busy and report success only for
 * status 0.
 */
#include "tervix/modules/keszlet/rkonyvkarban.h"

#include <QApplication>

#include "platform/sys/datetime.h"
#include "platform/sys/literal.h"
#include "tervix/db/datasets/anyag/kodtablacds.h"
#include "tervix/db/datasets/anyag/raktarcds.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/datasets/work/nevcds.h"
#include "tervix/db/datasets/work/workhelpers.h"
#include "tervix/db/records/szamla.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/forms/placecontrol.h"
#include "tervix/modules/keszlet/keszletkit.h"
#include "tervix/modules/keszlet/keszletmodule.h"
#include "tervix/modules/keszlet/keszletparams.h"
#include "tervix/modules/szamla/szamlaparams.h"
#include "tervix/services/DBWAnyag.h"
#include "tervix/services/DBWSzamla.h"
#include "tervix/services/QzSzamlazas.h"
#include "vclkit/Gridhelper.h"
#include "vclkit/Qzdbedit.h"
#include "vclkit/Vclhelper.h"

using namespace keszlet;

namespace {

// TColor keeps blue in the high byte, then green, then red, so this is red 250, green 246, blue
// 233: a pale cream for alternate rows.
constexpr TColor kAltRow = TColor(233 << 16 | 246 << 8 | 250);
// The access level that prepare and btnRkonyvModositasClick demand for the stock module.
constexpr int kFullRights = 63;

TLabel* Label(TDbBaseForm* w, TWinControl* parent, const char* name, const AnsiString& text, int left, int top,
                int width) {
    auto* l = PlaceControl<TLabel>(w, parent, name, left, top, width, 16);
    l->SetCaption(text);
    return l;
}

// Creates the bold caption and also writes its trimmed text to title. The callers' texts start
// with a blank, which shows in the label but not in the title.
TLabel* Title(TDbBaseForm* w, TWinControl* parent, const AnsiString& text, AnsiString& title) {
    auto* l = PlaceControl<TLabel>(w, parent, "labCaption", 12, 12, 400, 20);
    l->Font().SetStyle(fsBold);
    l->Font().SetSize(10);
    l->SetCaption(text);
    title = l->Caption().Trim();
    return l;
}

void Help(TDbBaseForm* w, TWinControl* parent, const AnsiString& text) {
    auto* l = PlaceControl<TLabel>(w, parent, "labHelp", 12, 38, 490, 32);
    l->SetWordWrap(true);
    l->SetCaption(text);
}

// Gives a label the look of a link only; the caller must still assign OnClick.
TLabel* Link(TDbBaseForm* w, TWinControl* parent, const char* name, const AnsiString& text, int left, int top) {
    TLabel* l = Label(w, parent, name, text, left, top, 100);
    l->Font().SetColor(clBlue);
    l->Font().SetStyle(fsUnderline);
    l->SetCursor(crHandPoint);
    return l;
}

// Looks the field up in the source's dataset at once, so ParamRow must have run before an edit is
// created.
TQzDBEdit* Edit(TDbBaseForm* w, TWinControl* parent, const char* name, TDataSource* source, const char* field,
                int left, int top, int width) {
    auto* e = PlaceControl<TQzDBEdit>(w, parent, name, left, top, width, 22);
    BindToField(e, source, source->DataSet()->FieldByName(field));
    return e;
}

// The one-row parameter dataset of a frame.
TClientDataSet* ParamRow(TDbBaseForm* w, TDataSource*& source, std::initializer_list<std::pair<const char*, TFieldType>> fields) {
    auto* row = new TClientDataSet(w);
    for (const auto& [name, type] : fields) row->FieldDefs()->Add(name, type);
    row->CreateDataSet();
    row->Append();
    row->Post();
    source = new TDataSource(w);
    source->SetDataSet(row);
    return row;
}

// Null reads as 0, so the handlers cannot tell an empty field from a typed 0 and treat both as not
// given.
int Int(TClientDataSet* row, const char* field) {
    TField* f = row->FieldByName(field);
    return f->IsNull() ? 0 : f->AsInteger();
}

void SetInt(TClientDataSet* row, const char* field, int value) {
    row->Edit();
    row->FieldByName(field)->SetAsInteger(value);
    row->Post();
}

// Every warehouse with the switch for several warehouses, else warehouse 1 alone; `limited`
// keeps the codes below the first auxiliary one.
void FillWarehouses(KeszletGuiModule* module, TDBWRaktarCDS* list, bool limited) {
    ReadWarehouses(module, list);
    const bool several = module && module->Switches().IsOn(kTobbRaktar);
    // The single-warehouse rule comes first: with the switch off the filter is "raktarkod = 1"
    // whatever limited says. With several warehouses and no limit the text stays empty and
    // filtering is turned off.
    AnsiString filter;
    if (!several) filter = "raktarkod = 1";
    else if (limited) filter = AnsiString::Format("raktarkod < %d", int(kWarehouseLimit));
    list->SetFilter(filter);
    list->SetFiltered(!filter.IsEmpty());
    list->First();
}

// The posting count of a warehouse: last - first + 1, 0 without postings.
int32_t PostingCount(KeszletGuiModule* module, int32_t raktar) {
    // Numbers 5 to 12 give 8, whether or not each number between them is in use. A missing service
    // or a query status other than 0 also gives 0, so callers see the same result as for a
    // warehouse without postings.
    TShellDMod* d = DMod(module);
    int32_t first = 0, last = 0;
    if (!d || !d->GetAnyag() || d->GetAnyag()->GetElsoUtolsoSorszam(&first, &last, raktar, true) != 0) return 0;
    return last > 0 ? last - first + 1 : 0;
}

// The hourglass while a service call runs, pending messages processed once before it.
class Busy {
public:
    Busy() {
        Screen->SetCursor(crHourGlass);
        QApplication::processEvents();
    }
    // Restores the cursor on each way out of the block. The handlers close that block before
    // reportMessage, so the message does not appear under an hourglass.
    ~Busy() { Screen->SetCursor(crDefault); }
};

// Opens the posting search for one warehouse, starting from the number now in the field. The
// pending input is posted first, so a number just typed is the one used. tetelszam in the request
// is both input and answer; only a value above 0 is written back.
void BrowsePosting(KeszletGuiModule* module, TClientDataSet* row, const char* field, int32_t raktar) {
    PostIfEditing(row, true);
    RaktariKonyvKeresesFuncParams r;
    r.select = 1;
    r.mode = 64;
    r.kulcs = kRkKeySorszam;
    r.raktarkod = raktar;
    r.tetelszam = Int(row, field);
    if (module) module->Front()->CallFunc(kfRaktariKonyvKereses, &r);
    if (r.tetelszam > 0) SetInt(row, field, r.tetelszam);
}

}  // namespace

// ---- warehouse book ------------------------------------------------------------------------------

TRkonyvKarbanFrame::TRkonyvKarbanFrame(TDbBaseForm* window, KeszletGuiModule* module)
    : TQzKarbantartasFrame(window), module_(module) {
    labCaption = Title(window, this, " Raktári könyvelés"_a, title);
    Help(window, this,
         "A raktár kiválasztása után a jobb oldali gombokkal lehet az egyes műveleteket (esetleg paraméterek "
         "megadásával) a kiválasztott raktárra indítani."_a);
    // Source and target warehouses are two datasets with the same content, so that moving the
    // cursor in one does not move the other.
    CreateLookupCDS(raktarak, raktarSource, nullptr, window);
    CreateLookupCDS(celRaktarak, celRaktarSource, nullptr, window);
    // Holds what the grid shows. It exists only in memory, and refreshFrame rebuilds it from
    // raktarak and the posting counts.
    counts = new TClientDataSet(window);
    counts->FieldDefs()->Add("raktarkod", ftInteger);
    counts->FieldDefs()->Add("nev", ftString, 30);
    counts->FieldDefs()->Add("tetelszam", ftInteger);
    counts->CreateDataSet();
    countSource = new TDataSource(window);
    countSource->SetDataSet(counts);
    params = ParamRow(window, paramSource,
                      {{"tetelszamtol", ftInteger}, {"tetelszamig", ftInteger}, {"raktarba", ftInteger}, {"datum", ftDate}});

    auto* grp = PlaceControl<TGroupBox>(window, this, "grpRaktar", 12, 76, 330, 230);
    grp->SetCaption(" Raktár választás "_a);
    gridRkonyvtorlesRaktar = PlaceControl<TDBGrid>(window, grp, "gridRkonyvtorlesRaktar", 8, 20, 314, 200);
    gridRkonyvtorlesRaktar->SetDataSource(countSource);
    customizer_ = std::make_unique<GridCustomizer>(gridRkonyvtorlesRaktar, kAltRow, clBlue);
    // sortable by code and by name, by code at first
    customizer_->sortKeyVar = &sortKey;
    customizer_->addColumn("raktarkod", 50, true, 1, "raktarkod")->Title()->SetCaption("Sorsz."_a);
    customizer_->addColumn("nev", 200, false, 2, "nev")->Title()->SetCaption("Név"_a);
    customizer_->addColumn("tetelszam", 80, true)->Title()->SetCaption("Tétel (db)"_a);
    SetupGridLook(customizer_.get(), 1, kAltRow, clBlue);
    counts->SetIndexFieldNames("raktarkod");
    gridRkonyvtorlesRaktar->OnTitleClick = [this](TColumn* column) { customizer_->TitleClick(column); };

    panTetelszam = PlaceControl<TPanel>(window, this, "panTetelszam", 12, 314, 330, 48);
    panTetelszam->SetBevelOuter(bvNone);
    labTetelszamtol = Link(window, panTetelszam, "labTetelszamtol", "Tételszámtól"_a, 0, 4);
    labTetelszamtol->OnClick = [this](TObject*) { browseNumber("tetelszamtol"); };
    edTetelszamtol = Edit(window, panTetelszam, "edTetelszamtol", paramSource, "tetelszamtol", 0, 22, 100);
    labTetelszamig = Link(window, panTetelszam, "labTetelszamig", "Tételszámig"_a, 120, 4);
    labTetelszamig->OnClick = [this](TObject*) { browseNumber("tetelszamig"); };
    edTetelszamig = Edit(window, panTetelszam, "edTetelszamig", paramSource, "tetelszamig", 120, 22, 100);
    // Hiding the panel does not change btnUjrakonyvelesClick: it still reads both fields, finds
    // them empty and passes on 1 and 0.
    panTetelszam->SetVisible(module_ && module_->Switches().IsOn(kDbEditor));

    btnTorles = PlaceControl<TButton>(window, this, "btnTorles", 354, 76, 150, 28);
    btnTorles->SetCaption("Könyvelés törlése"_a);
    btnTorles->OnClick = [this](TObject* s) { btnTorlesClick(s); };
    btnUjrakonyveles = PlaceControl<TButton>(window, this, "btnUjrakonyveles", 354, 112, 150, 28);
    btnUjrakonyveles->SetCaption("Újrakönyvelés"_a);
    btnUjrakonyveles->OnClick = [this](TObject* s) { btnUjrakonyvelesClick(s); };
    chkMozgasiarcsere = PlaceControl<TCheckBox>(window, this, "chkMozgasiarcsere", 354, 144, 160, 20);
    chkMozgasiarcsere->SetCaption("Mozgási ár helyettesítés"_a);

    auto* grpEv = PlaceControl<TGroupBox>(window, this, "grpEvnyitas", 354, 172, 150, 150);
    grpEv->SetCaption(" Évnyitás "_a);
    Label(window, grpEv, "", "Melyik raktárba"_a, 8, 18, 134);
    cbRaktarba = PlaceControl<TDBLookupComboBox>(window, grpEv, "cbRaktarba", 8, 34, 134, 22);
    setupDBLookupComboBox(cbRaktarba, "raktarba", paramSource, celRaktarak, celRaktarSource, "raktarkod", "nev",
                          nullptr);
    Label(window, grpEv, "", "Dátum"_a, 8, 60, 100);
    edDatum = Edit(window, grpEv, "edDatum", paramSource, "datum", 8, 76, 100);
    btnEvnyitas = PlaceControl<TButton>(window, grpEv, "btnEvnyitas", 8, 108, 134, 28);
    btnEvnyitas->SetCaption("Évnyitás"_a);
    btnEvnyitas->OnClick = [this](TObject* s) { btnEvnyitasClick(s); };
}

// The customizer holds pointers to the grid and to sortKey. Releasing it here, while the other
// members still exist, makes the order in which they are declared irrelevant.
TRkonyvKarbanFrame::~TRkonyvKarbanFrame() { customizer_.reset(); }

void TRkonyvKarbanFrame::refreshFrame() {
    // Remembers the selected code, because emptying counts loses the cursor. 0 stands for no
    // selection, and then the first row stays selected.
    const int32_t current = counts->IsEmpty() ? 0 : counts->FieldByName("raktarkod")->AsInteger();
    FillWarehouses(module_, raktarak, true);
    FillWarehouses(module_, celRaktarak, true);
    // Keeps the grid from redrawing for each added row; EnableControls below must follow on every
    // path.
    counts->DisableControls();
    counts->EmptyDataSet();
    for (raktarak->First(); !raktarak->Eof(); raktarak->Next()) {
        const int32_t code = raktarak->FieldByName("raktarkod")->AsInteger();
        counts->Append();
        counts->FieldByName("raktarkod")->SetAsInteger(code);
        counts->FieldByName("nev")->SetAsString(raktarak->FieldByName("nev")->AsString());
        // One service query per warehouse, so the time for a refresh grows with their number.
        counts->FieldByName("tetelszam")->SetAsInteger(PostingCount(module_, code));
        counts->Post();
    }
    raktarak->First();
    counts->First();
    if (current) counts->Locate("raktarkod", Variant(current), {});
    counts->EnableControls();
    params->Edit();
    // raktarak stands on its first row here, so the target becomes the first warehouse and the
    // date today. As the handlers refresh at their end, a target or date chosen by the user lasts
    // for one operation; the number range is kept.
    params->FieldByName("raktarba")->SetAsInteger(raktarak->IsEmpty() ? 0 : raktarak->FieldByName("raktarkod")->AsInteger());
    params->FieldByName("datum")->SetAsDateTime(Date());
    params->Post();
}

// The grid's current row is the selection; there is no separate field for it. 0 means that the
// list is empty.
int32_t TRkonyvKarbanFrame::selectedWarehouse() const {
    return counts->IsEmpty() ? 0 : counts->FieldByName("raktarkod")->AsInteger();
}

// Common entry check of the three buttons: a selected row, the switch, then the access level.
// raktar and count are set only when the result is true. The count is queried again and not taken
// from the grid, whose number may be out of date. Posting params here is what lets the handlers
// read the values last typed.
bool TRkonyvKarbanFrame::prepare(int32_t& raktar, int32_t& count) {
    if (counts->IsEmpty() || !module_) return false;
    if (!module_->CheckFeature(kRaktariKonyveles)) return false;
    if (!module_->CheckAccessLevel(kFullRights, kStockModule, StockCompany(module_))) return false;
    PostIfEditing(params, true);
    raktar = selectedWarehouse();
    count = PostingCount(module_, raktar);
    return true;
}

void TRkonyvKarbanFrame::browseNumber(const char* field) {
    if (counts->IsEmpty()) return;
    BrowsePosting(module_, params, field, selectedWarehouse());
}

void TRkonyvKarbanFrame::btnTorlesClick(TObject*) {
    int32_t raktar = 0, count = 0;
    if (!prepare(raktar, count)) return;
    // The message text must contain exactly one integer placeholder, which receives the count.
    const AnsiString detail = AnsiString::Format(module_->GetText("keszletmsg_konyveles_torlese_desc1").c_str(), count);
    if (!askYesNo(module_->GetText("keszletmsg_konyveles_torlese").c_str(), detail.c_str())) return;
    // Starts as an error, so that a missing stock service ends in the failure message and not in
    // the success one.
    int status = kNoDatabase;
    {
        Busy busy;
        TShellDMod* d = DMod(module_);
        int32_t first = 0, last = 0;
        if (d && d->GetAnyag()) {
            // The last number is needed here, not the count: postings 5 to 12 have a count of 8,
            // but the erase must reach 12.
            d->GetAnyag()->GetElsoUtolsoSorszam(&first, &last, raktar, true);
            status = d->GetAnyag()->EraseRaktariKonyveles(raktar, 0, last, true);
        }
    }
    reportMessage(module_->GetText(status == 0 ? "keszletmsg_konyveles_torles_ok" : "keszletmsg_konyveles_torles_fail"),
                  nullptr);
    refreshFrame();
}

void TRkonyvKarbanFrame::btnUjrakonyvelesClick(TObject*) {
    int32_t raktar = 0, count = 0;
    if (!prepare(raktar, count)) return;
    // Unlike the delete, reposting needs at least one posting and stops before the question
    // without any.
    if (count == 0) {
        reportMessage(module_->GetText("keszletmsg_konyveles_nincstetel"), nullptr);
        return;
    }
    const AnsiString detail = AnsiString::Format(module_->GetText("keszletmsg_konyveles_repeat_desc1").c_str(), count);
    if (!askYesNo(module_->GetText("keszletmsg_konyveles_repeat").c_str(), detail.c_str())) return;
    // A lower bound of 0 or 1 is passed as 1, and an upper bound of 0 or 1 as 0. Empty fields thus
    // give 1 and 0, while 5 and 20 go through unchanged.
    const int32_t from = Int(params, "tetelszamtol"), to = Int(params, "tetelszamig");
    int status = kNoDatabase;
    {
        Busy busy;
        TShellDMod* d = DMod(module_);
        if (d && d->GetAnyag())
            status = d->GetAnyag()->Ujrakonyveles(raktar, from <= 1 ? 1 : from, to <= 1 ? 0 : to,
                                                  chkMozgasiarcsere->Checked(), true);
    }
    reportMessage(module_->GetText(status == 0 ? "keszletmsg_konyveles_repeat_ok" : "keszletmsg_konyveles_repeat_fail"),
                  nullptr);
    refreshFrame();
}

void TRkonyvKarbanFrame::btnEvnyitasClick(TObject*) {
    int32_t raktar = 0, count = 0;
    if (!prepare(raktar, count)) return;
    if (count == 0) {
        reportMessage(module_->GetText("keszletmsg_konyveles_nincstetel"), nullptr);
        return;
    }
    // The target may be the warehouse itself; that case gets its own explanation in the question.
    const int32_t cel = Int(params, "raktarba");
    const char* detail = cel == raktar ? "keszletmsg_evnyitas_torlese_desc" : "keszletmsg_evnyitas_torlese_desc2";
    if (!askYesNo(module_->GetText("keszletmsg_evnyitas_torlese").c_str(), module_->GetText(detail).c_str())) return;
    TField* datum = params->FieldByName("datum");
    // An emptied date field falls back to today. The service takes the date as a whole number,
    // hence the conversion.
    const int32_t date = sys::DateToLong(datum->IsNull() ? Date() : datum->AsDateTime());
    int status = kNoDatabase;
    {
        Busy busy;
        TShellDMod* d = DMod(module_);
        if (d && d->GetAnyag()) status = d->GetAnyag()->Evnyitas(raktar, cel, 0, 0, date);
    }
    reportMessage(module_->GetText(status == 0 ? "keszletmsg_evnyitas_torles_ok" : "keszletmsg_evnyitas_torles_fail"),
                  nullptr);
    refreshFrame();
}

// ---- movement-type repair ------------------------------------------------------------------------

TRKonyvtetelJavitasFrame::TRKonyvtetelJavitasFrame(TDbBaseForm* window, KeszletGuiModule* module)
    : TQzKarbantartasFrame(window), module_(module) {
    labCaption = Title(window, this, " Könyvelés javítása"_a, title);
    Help(window, this,
         "A raktár és a tétel tartomány kiválasztása ez első lépés. Eztán kell az egyes művelekhez megadni a "
         "szükséges paramétereket."_a);
    // The old and the new movement type need separate lists, because refreshFrame adds two rows to
    // the first that are no valid target.
    CreateLookupCDS(raktarak, raktarSource, nullptr, window);
    CreateLookupCDS(mozgasnemekrol, mozgasnemrolSource, nullptr, window);
    CreateLookupCDS(mozgasnemek, mozgasnemSource, nullptr, window);
    params = ParamRow(window, paramSource,
                      {{"raktar", ftInteger}, {"tetelszamtol", ftInteger}, {"tetelszamig", ftInteger},
                       {"mozgasnemrol", ftInteger}, {"mozgasnemre", ftInteger}});
    Label(window, this, "", "Raktár"_a, 12, 76, 120);
    cbRaktar = PlaceControl<TDBLookupComboBox>(window, this, "cbRaktar", 12, 94, 200, 22);
    setupDBLookupComboBox(cbRaktar, "raktar", paramSource, raktarak, raktarSource, "raktarkod", "nev", nullptr);
    labTetelszamtol = Link(window, this, "labTetelszamtol", "Tételszámtól"_a, 224, 76);
    labTetelszamtol->OnClick = [this](TObject*) { browseNumber("tetelszamtol"); };
    edTetelszamtol = Edit(window, this, "edTetelszamtol", paramSource, "tetelszamtol", 224, 94, 100);
    labTetelszamig = Link(window, this, "labTetelszamig", "Tételszámig"_a, 336, 76);
    labTetelszamig->OnClick = [this](TObject*) { browseNumber("tetelszamig"); };
    edTetelszamig = Edit(window, this, "edTetelszamig", paramSource, "tetelszamig", 336, 94, 100);

    grpMozgasnem = PlaceControl<TGroupBox>(window, this, "grpMozgasnem", 12, 130, 440, 110);
    grpMozgasnem->SetCaption(" Mozgásnem csere "_a);
    Label(window, grpMozgasnem, "", "Mozgásnemről"_a, 8, 20, 140);
    cbMozgasnemrol = PlaceControl<TDBLookupComboBox>(window, grpMozgasnem, "cbMozgasnemrol", 8, 38, 200, 22);
    setupDBLookupComboBox(cbMozgasnemrol, "mozgasnemrol", paramSource, mozgasnemekrol, mozgasnemrolSource,
                          "mozgasnemkod", "nev", nullptr);
    Label(window, grpMozgasnem, "", "Mozgásnemre"_a, 220, 20, 140);
    cbMozgasnemre = PlaceControl<TDBLookupComboBox>(window, grpMozgasnem, "cbMozgasnemre", 220, 38, 200, 22);
    setupDBLookupComboBox(cbMozgasnemre, "mozgasnemre", paramSource, mozgasnemek, mozgasnemSource, "mozgasnemkod",
                          "nev", nullptr);
    btnRkonyvModositas = PlaceControl<TButton>(window, grpMozgasnem, "btnRkonyvModositas", 8, 72, 130, 28);
    btnRkonyvModositas->SetCaption("Módosítás"_a);
    btnRkonyvModositas->OnClick = [this](TObject* s) { btnRkonyvModositasClick(s); };
    // Without the switch only the exchange group disappears; the warehouse and the number range
    // stay visible.
    grpMozgasnem->SetVisible(module_ && module_->Switches().IsOn(kDbEditor));
}

void TRKonyvtetelJavitasFrame::refreshFrame() {
    // Not limited, so with several warehouses the auxiliary ones can be repaired here too, unlike
    // in the other two frames.
    FillWarehouses(module_, raktarak, false);
    ReadMovementTypes(module_, mozgasnemek, 1);
    ReadMovementTypes(module_, mozgasnemekrol, 1);
    // The added codes travel to the service as the old type: 0 is shown as all types, -1 as wrong
    // or missing ones. Since Int reads null as 0, an untouched combo box means the same as the row
    // for all. The additions come after ReadMovementTypes has filled the list.
    AddMovementTypeRow(mozgasnemekrol, 0, "Mind");
    AddMovementTypeRow(mozgasnemekrol, -1, "Hibás vagy hiányzó"_cp);
    mozgasnemekrol->First();
    // Only an empty choice is filled in, so a warehouse the user has picked survives a refresh.
    if (Int(params, "raktar") == 0 && !raktarak->IsEmpty())
        SetInt(params, "raktar", raktarak->FieldByName("raktarkod")->AsInteger());
}

void TRKonyvtetelJavitasFrame::browseNumber(const char* field) {
    if (raktarak->IsEmpty()) return;
    BrowsePosting(module_, params, field, Int(params, "raktar"));
}

// Makes the same checks as prepare of the warehouse book, but the change starts without a
// question, and the frame is not refreshed afterwards because it shows no counts.
void TRKonyvtetelJavitasFrame::btnRkonyvModositasClick(TObject*) {
    if (raktarak->IsEmpty() || !module_) return;
    if (!module_->CheckFeature(kRaktariKonyveles)) return;
    if (!module_->CheckAccessLevel(kFullRights, kStockModule, StockCompany(module_))) return;
    PostIfEditing(params, true);
    // The bounds are normalised in the call below: an empty lower bound with an upper bound of 20
    // goes out as 1 and 20, and an empty upper bound goes out as 0.
    const int32_t from = Int(params, "tetelszamtol"), to = Int(params, "tetelszamig");
    DBWAnyag::MozgasnemValtas valtas;
    // Marks the exchange as requested; regi is the type to be replaced and uj the one to put in
    // its place.
    valtas.aktiv = 1;
    valtas.regi = Int(params, "mozgasnemrol");
    valtas.uj = Int(params, "mozgasnemre");
    int status = kNoDatabase;
    {
        Busy busy;
        TShellDMod* d = DMod(module_);
        if (d && d->GetAnyag())
            status = d->GetAnyag()->RaktariKonyvelesModositas(Int(params, "raktar"), from <= 1 ? 1 : from,
                                                              to <= 1 ? 0 : to, valtas, true);
    }
    reportMessage(module_->GetText(status == 0 ? "keszletmsg_konyveles_modositas_ok"
                                               : "keszletmsg_konyveles_modositas_fail"),
                  nullptr);
}

// ---- invoices to stock ---------------------------------------------------------------------------

TSzamlakRaktariKonyvFrame::TSzamlakRaktariKonyvFrame(TDbBaseForm* window, KeszletGuiModule* module)
    : TQzKarbantartasFrame(window), module_(module) {
    labCaption = Title(window, this, " Számlák könyvelése"_a, title);
    Help(window, this,
         "A számlatömb és a tételtartomány megadása után a kiválasztott raktárba történik a könyvelés."_a);
    CreateLookupCDS(raktarak, raktarSource, nullptr, window);
    CreateLookupCDS(tombtipusok, tombtipusSource, nullptr, window);
    CreateLookupCDS(tombok, tombSource, nullptr, window);
    params = ParamRow(window, paramSource,
                      {{"raktar", ftInteger}, {"szamlatipus", ftInteger}, {"szamlatomb", ftInteger},
                       {"tetelszamtol", ftInteger}, {"tetelszamig", ftInteger}});
    Label(window, this, "", "Raktár"_a, 12, 76, 120);
    cbRaktar = PlaceControl<TDBLookupComboBox>(window, this, "cbRaktar", 12, 94, 200, 22);
    setupDBLookupComboBox(cbRaktar, "raktar", paramSource, raktarak, raktarSource, "raktarkod", "nev", nullptr);
    Label(window, this, "", "Tömb típusa"_a, 12, 124, 120);
    cbTombtipus = PlaceControl<TDBLookupComboBox>(window, this, "cbTombtipus", 12, 142, 200, 22);
    setupDBLookupComboBox(cbTombtipus, "szamlatipus", paramSource, tombtipusok, tombtipusSource, "kod", "nev",
                          nullptr);
    // Choosing another kind must refilter the pads at once, otherwise the second combo box would
    // still offer pads of the old kind.
    cbTombtipus->OnClick = [this](TObject*) { padKindChosen(); };
    Label(window, this, "", "Tömb"_a, 224, 124, 120);
    cbTomb = PlaceControl<TDBLookupComboBox>(window, this, "cbTomb", 224, 142, 200, 22);
    setupDBLookupComboBox(cbTomb, "szamlatomb", paramSource, tombok, tombSource, "allomanykod", "nev", nullptr);
    labTetelszamtol = Link(window, this, "labTetelszamtol", "Tételszámtól"_a, 12, 172);
    labTetelszamtol->OnClick = [this](TObject*) { browseNumber("tetelszamtol"); };
    edTetelszamtol = Edit(window, this, "edTetelszamtol", paramSource, "tetelszamtol", 12, 190, 100);
    labTetelszamig = Link(window, this, "labTetelszamig", "Tételszámig"_a, 124, 172);
    labTetelszamig->OnClick = [this](TObject*) { browseNumber("tetelszamig"); };
    edTetelszamig = Edit(window, this, "edTetelszamig", paramSource, "tetelszamig", 124, 190, 100);
    btnKonyveles = PlaceControl<TButton>(window, this, "btnKonyveles", 12, 228, 130, 28);
    btnKonyveles->SetCaption("Könyvelés"_a);
    btnKonyveles->OnClick = [this](TObject* s) { btnKonyvelesClick(s); };
}

void TSzamlakRaktariKonyvFrame::refreshFrame() {
    FillWarehouses(module_, raktarak, true);
    tombtipusok->EmptyDataSet();
    // The codes 1 and 8 are also the kinds read into tombok below and the values compared with
    // allomanyjelleg. A further kind has to be added in both loops.
    for (const auto& [kod, nev] : {std::pair<int, AnsiString>{1, "Számlák"_a}, {8, "Szállítólevelek"_a}}) {
        tombtipusok->Append();
        tombtipusok->kod->SetAsInteger(kod);
        tombtipusok->nev->SetAsString(nev);
        tombtipusok->Post();
    }
    tombtipusok->First();
    tombok->DisableControls();
    // Takes off the filter of the last chosen kind before the reload; padKindChosen at the end
    // sets a new one.
    tombok->SetFiltered(false);
    tombok->EmptyDataSet();
    if (TShellDMod* d = DMod(module_); d && d->GetSzamla()) {
        CDSRecStore<szamlaallomany_rec, dbrec::szamla::SZAMLAALLOMANY> store(tombok);
        // Pads of both kinds are loaded together, so a change of kind needs only a new filter and
        // no further read.
        for (int kind : {1, 8}) d->GetSzamla()->ReadSzamlaallomanyok(store, kind, true);
    }
    tombok->EnableControls();
    params->Edit();
    // Each refresh goes back to kind 1, while a warehouse already chosen is kept. The row is
    // posted before padKindChosen, which reads the kind from it.
    params->FieldByName("szamlatipus")->SetAsInteger(1);
    if (Int(params, "raktar") == 0 && !raktarak->IsEmpty())
        params->FieldByName("raktar")->SetAsInteger(raktarak->FieldByName("raktarkod")->AsInteger());
    params->Post();
    padKindChosen();
}

// Brings the pad and the number range into line with the chosen kind. The first matching pad is
// selected, or the field is cleared if there is none. Both numbers are cleared because they were
// chosen for the previous pad.
void TSzamlakRaktariKonyvFrame::padKindChosen() {
    PostIfEditing(params, true);
    const int kind = Int(params, "szamlatipus");
    // Kind 8 gives "allomanyjelleg = 8"; an empty kind is treated as 1.
    tombok->SetFilter(AnsiString::Format("allomanyjelleg = %d", kind ? kind : 1));
    tombok->SetFiltered(true);
    tombok->First();
    params->Edit();
    if (tombok->IsEmpty()) params->FieldByName("szamlatomb")->Clear();
    else params->FieldByName("szamlatomb")->SetAsInteger(tombok->FieldByName("allomanykod")->AsInteger());
    params->FieldByName("tetelszamtol")->Clear();
    params->FieldByName("tetelszamig")->Clear();
    params->Post();
}

void TSzamlakRaktariKonyvFrame::btnKonyvelesClick(TObject*) {
    if (raktarak->IsEmpty() || !module_) return;
    if (!module_->CheckFeature(kRaktariKonyveles)) return;
    PostIfEditing(params, true);
    // The start is a full invoice key of kind, pad and number, whereas the end is a number alone
    // and so applies to the same kind and pad. An empty start becomes 1, an empty end 0.
    SzamlaKulcs elso;
    elso.allomanyjelleg = Int(params, "szamlatipus");
    elso.allomanykod = Int(params, "szamlatomb");
    const int32_t from = Int(params, "tetelszamtol"), to = Int(params, "tetelszamig");
    elso.tetelszam = from <= 1 ? 1 : from;
    int status = kNoDatabase;
    {
        Busy busy;
        TShellDMod* d = DMod(module_);
        if (d && d->GetSession()) {
            // The invoicing service is created for this one call from the session and the company
            // code, so a session must exist; without one the status remains kNoDatabase.
            QzSzamlazas szamlazas(d->GetSession(), d->GetCegkod());
            status = szamlazas.NyomtatasRKonyvelesKulon(elso, to <= 1 ? 0 : to, 3, Int(params, "raktar"), true);
        }
    }
    reportMessage(module_->GetText(status == 0 ? "keszletmsg_szlakonyveles_ok" : "keszletmsg_szlakonyveles_fail"),
                  nullptr);
}

// The numbers here are invoice numbers, not posting numbers, so the search goes through
// AskInvoiceSerial with the chosen kind and pad. The input is posted first so that the search gets
// current values. A false result or a number of 0 leaves the field as it was.
void TSzamlakRaktariKonyvFrame::browseNumber(const char* field) {
    if (raktarak->IsEmpty() || !module_) return;
    PostIfEditing(params, true);
    SzamlaKeresesFuncParams s;
    if (!AskInvoiceSerial(module_, s, Int(params, "szamlatipus"), Int(params, "szamlatomb"), Int(params, field)))
        return;
    if (s.tetelszam > 0) SetInt(params, field, s.tetelszam);
}
