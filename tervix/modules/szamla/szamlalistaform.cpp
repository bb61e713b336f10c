/*
 * Builds two list dialogs, one for documents of a single pad and one for VAT over several chosen
 * pads, and turns their settings into a saved parameter file that the list is then run on. Each
 * dialog edits one parameter row through bound controls. The openers find or create the window and
 * pass a request to ApplyRequest, which overwrites the row and may print at once. printRec
 * completes the row, copies it to the hand-over, adds values the row does not hold, saves, and
 * continues only if the save worked. Pads must have been read by initForm before a request can
 * fall back on one.
 */
#include "tervix/modules/szamla/szamlalistaform.h"

#include <algorithm>

#include "platform/sys/literal.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/szamla/nyomtatasimodcds.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/db/datasets/szamla/szamlatombvalasztas.h"
#include "tervix/db/datasets/szamla/szlalstcds.h"
#include "tervix/modules/szamla/szamladmod.h"
#include "tervix/modules/szamla/szamlamodule.h"
#include "tervix/modules/szamla/szamlanyomtatas.h"
#include "tervix/modules/szamla/szamlanyomtatasui.h"
#include "tervix/services/DBWSzamla.h"
#include "tervix/services/lstprintparams.h"
#include "vclkit/Datasetguards.h"
#include "vclkit/Gridhelper.h"
#include "vclkit/Imageutils.h"
#include "vclkit/Labellink.h"
#include "vclkit/Rowselector.h"
#include "vclkit/Vclhelper.h"

using namespace szamlaprint;

// One cell per document kind, so the three list windows can be open side by side.
// OpenSzamlaListaForm chooses the cell by kind, and the form is constructed with the address of
// its own cell.
TSzamlaListaForm* SzamlaListaForm = nullptr;
TSzamlaListaForm* SzallitolevelListaForm = nullptr;
TSzamlaListaForm* EgyebbizListaForm = nullptr;
TAFAListaForm* AFAListaForm = nullptr;

namespace {

// Entry of the "options" section holding the kind and code of the last pad listed. printRec writes
// it, and initForm reads it back to preselect that pad.
constexpr const char* kRememberedPad = "SzamlaListaAllomany";

// A pad list in descending order of kind and code.
void Descending(TDBWSzamlaallomanyCDS* pads) {
    // The index option is changed while the data set is closed, and CreateDataSet then builds the
    // set with it. Call this before any rows are read, as both construct methods do. A set without
    // index definitions is simply created again.
    pads->Close();
    if (pads->IndexDefs()->Count() > 0) pads->IndexDefs()->Items(0)->Options |= ixDescending;
    pads->CreateDataSet();
}

// Without a data module or its service no pads are read, but the closing sync step still runs on
// whatever the data set holds, so callers need no check of their own beforehand.
void ReadPads(TSzamlaDMod* d, TDBWSzamlaallomanyCDS* pads, int padKind) {
    EnableControlsGuard g(pads, true);
    if (d && d->szamla) {
        SzamlaallomanyCDSStore store(pads);
        d->szamla->ReadSzamlaallomanyok(store, padKind, true);
    }
    SyncSzamlaallomanyAzon(pads, 2);
}

// Puts the pad list on the pad of the kind and code; the walk stops on the match, so the last row
// stays current when it is the one (a step past the last row leaves it current, and a step back
// would land on the row before it).
bool LocatePad(TDBWSzamlaallomanyCDS* pads, int kind, int code) {
    for (pads->First(); !pads->Eof(); pads->Next())
        if (pads->allomanyjelleg->AsInteger() == kind && pads->allomanykod->AsInteger() == code) return true;
    // A miss leaves the list past its end, not on the row it started from. Callers therefore have
    // to act on false: initForm goes to the first pad, and printRec passes no pad to the precision
    // step.
    return false;
}

// What the hand-over of a list dialog could not do: the box of the module's texts with the file.
void ReportHandOverFailure(TDbBaseForm* form, QzGuiModule* module, const SzlalstParams& params) {
    // With no module there are no texts, so the box gets an empty title and just the path in
    // brackets.
    const AnsiString detail = (module ? module->GetText("szamlamsg_stop_print_dberr_desc") : AnsiString()) + " (" +
                              params.path() + ")";
    form->showError(module ? module->GetText("szamlamsg_stop_print_dberr").c_str() : "", detail.c_str());
}

TDBRadioGroup* Radio(TComponent* owner, TWinControl* parent, const AnsiString& caption, int left, int top, int width,
                     int height) {
    auto* r = new TDBRadioGroup(owner);
    r->SetParent(parent);
    r->SetCaption(caption);
    r->SetBounds(left, top, width, height);
    return r;
}

}  // namespace

// ---- the invoice list ------------------------------------------------------------------------

TSzamlaListaForm::~TSzamlaListaForm() = default;

// Runs from the constructor body, when front_ and kind_ are already set. The order matters: data
// sets come first, then controls, then the bindings that join them, and the parameter row is
// appended last so that the bound controls follow it.
void TSzamlaListaForm::construct() {
    SetCaption(kind_ == 1 ? "Szállítólevél lista"_a : "Számla lista"_a);
    CreateCDS(params, this);
    CreateCDS(pads, this);
    CreateCDS(types, this);
    Descending(pads);
    TDataSource* rowSource = NewDataSource(this, params);

    TGroupBox* grpTartomany = Group(panMain, " Listázási tartomány "_a, 8, 8, 560, 140);
    Heading(grpTartomany, "Tömb"_a, 12, 22);
    cbAllomany = Place(new TDBLookupComboBox(this), grpTartomany, 130, 22, 300);
    labSorszamok = Heading(grpTartomany, "Sorszámok"_a, 130, 48);
    labDatumok = Heading(grpTartomany, "Dátumok"_a, 350, 48);
    labSorszamtol = Link(grpTartomany, "Kezdő sorszám"_a, 12, 70);
    edSorszamtol = Place(new TDBEdit(this), grpTartomany, 130, 70, 100);
    labSorszamig = Link(grpTartomany, "Utolsó sorszám"_a, 12, 100);
    edSorszamig = Place(new TDBEdit(this), grpTartomany, 130, 100, 100);
    labDatumtol = Link(grpTartomany, "Dátumtól"_a, 262, 70, 80);
    edDatumtol = Place(new TDBEdit(this), grpTartomany, 350, 70, 100);
    labDatumig = Link(grpTartomany, "Dátumig"_a, 262, 100, 80);
    edDatumig = Place(new TDBEdit(this), grpTartomany, 350, 100, 100);

    TGroupBox* grpTipus = Group(panMain, "", 8, 156, 275, 150);
    radTipus = Radio(this, grpTipus, " Lista típusa "_a, 8, 12, 120, 90);
    chkBlokk = Check(grpTipus, "Blokknyomtatóra"_a, 140, 18, 130);
    chkUgyintezo = Check(grpTipus, "Ügyintézővel"_a, 140, 44, 130);
    labEtikettol = Heading(grpTipus, "Kezdő etikett"_a, 140, 72, 90);
    edEtikettol = Place(new TDBEdit(this), grpTipus, 230, 72, 36);
    TGroupBox* grpMod = Group(panMain, "", 293, 156, 275, 150);
    radMod = Radio(this, grpMod, " Lista mód "_a, 8, 12, 140, 90);
    labNyomtatasimod = Heading(grpMod, "Nyomtatási mód"_a, 8, 108, 100);
    cbNyomtatasimod = Place(new TDBLookupComboBox(this), grpMod, 110, 108, 155);

    // The drop-down lists the pads by name and currency and stores the chosen code in the row's
    // Allomanykod. The pad kind is not part of this key, so the row carries it separately.
    setupDBLookupComboBox(cbAllomany, "Allomanykod", rowSource, pads, NewDataSource(this, pads), "allomanykod",
                          "nev;devizanem", nullptr);
    setupDBLookupComboBox(cbNyomtatasimod, "Nyomtatasimod", rowSource, types, NewDataSource(this, types),
                          "nyomtatasimodkod", "nev", nullptr);
    // The empty entry ends the table for bindFields, so new bindings go before it.
    FieldBind binds[] = {{edSorszamtol, params->range.Sorszamtol}, {edSorszamig, params->range.Sorszamig},
                         {edDatumtol, params->range.Datumtol},     {edDatumig, params->range.Datumig},
                         {radTipus, params->Tipus},                {chkBlokk, params->Blokknyomtatora},
                         {chkUgyintezo, params->Ugyintezovel},     {edEtikettol, params->Etikettol},
                         {radMod, params->Mod},                    {}};
    bindFields(rowSource, binds);
    // The number is what the row stores and what typeChanged and the list work with. The calls set
    // the order on screen, which is why 2 stands before 1.
    addRadioValue(radTipus, 2, "Tételes"_cp);
    addRadioValue(radTipus, 1, "Összesítő"_cp);
    addRadioValue(radTipus, 3, "Etikett"_cp);
    // The label options follow the list type however it changes (a click or a request).
    rowSource->OnDataChange = [this](TObject*, TField* field) {
        // A null field means the change is not limited to one field, for example when the row
        // itself changes, so the label options are refreshed then too.
        if (!field || field == params->Tipus) typeChanged();
    };
    addRadioValue(radMod, 1, "Teljes"_cp);
    addRadioValue(radMod, 2, "Nem nyomtatott"_cp);
    // Kinds 1 and 2 get a third mode, stored as 4. The window of kind 0 offers just the first two.
    if (kind_ == 1 || kind_ == 2) addRadioValue(radMod, 4, "Nem számlázott"_cp);
    radMod->OnClick = [this](TObject*) { cbNyomtatasimod->SetEnabled(false); };

    // The dialog works on this single row, and the later Edit calls rely on it being there. Its
    // pad kind comes from the window kind: 0 gives 1, 1 gives 8 and 2 gives 64.
    params->Append();
    params->range.Allomanyjelleg->SetAsInteger(padKind());
    params->Post();

    // One handler serves both ends of the range, from the edit as well as from its label.
    // pickSerial tells the ends apart by the sender, so a further control must be added to its
    // comparison as well.
    auto pick = [this](TObject* s) { pickSerial(s); };
    labSorszamtol->OnClick = pick;
    labSorszamig->OnClick = pick;
    browseTable_[0] = {edSorszamtol, 0, pick};
    browseTable_[1] = {labSorszamtol, 0, pick};
    browseTable_[2] = {edSorszamig, 0, pick};
    browseTable_[3] = {labSorszamig, 0, pick};
    browseTable_[4] = {};
    setBrowseFields(browseTable_);
    // The two precisions are read once, when the window is made, and each print reuses them.
    ReadInvoicePrecisions(front_ ? front_->GetDMod() : nullptr, invoicePrecision, foreignPrecision);
    // These controls are created and bound like the rest but stay hidden and disabled, so the user
    // cannot reach the print mode field from this window.
    for (TControl* c : std::initializer_list<TControl*>{labSorszamok, labDatumok, labNyomtatasimod, cbNyomtatasimod})
        setVisibleEnable(c, false);
    typeChanged();
    mainWidth = 576;
    mainHeight = 314;
    panMain->SetBounds(0, 0, mainWidth, mainHeight);
    UseSharedPageImages(this);
    searchInvoice = FrontSearch(front_);
}

void TSzamlaListaForm::typeChanged() {
    // Type 3 is the label list. Its starting label and the clerk option can be changed for that
    // type alone; for types 1 and 2 both are disabled but keep their values in the row.
    const bool labels = params->Tipus->AsInteger() == 3;
    edEtikettol->SetEnabled(labels);
    chkUgyintezo->SetEnabled(labels);
}

void TSzamlaListaForm::initForm() {
    if (kind_ == 1) SetCaption("Szállítólevél lista"_a);
    TListDialogForm::initForm();
    TSzamlaDMod* d = front_ ? front_->GetDMod() : nullptr;
    ReadPads(d, pads, padKind());
    // The list height is held between 1 and 20 rows: no pads give 1, 7 pads give 7 and 35 pads
    // give 20.
    cbAllomany->SetDropDownRows(std::min(20, std::max(1, pads->RecordCount())));
    {
        EnableControlsGuard g(types, true);
        if (d && d->szamla) {
            CDSRecStore<nyomtatasimod_rec, dbrec::szamla::NYOMTATASIMOD> store(types);
            d->szamla->ReadSzamlatipusok(store, padKind(), true);
        }
        cbNyomtatasimod->SetDropDownRows(std::max(1, types->RecordCount()));
    }
    // The remembered pad, else the first.
    SzamlaModuleIni ini(front_ ? front_->Module() : nullptr);
    // Without an ini the text is empty, which leads to the first pad just as a missing entry does.
    const AnsiString remembered = ini ? ini->ReadString("options", kRememberedPad, "") : AnsiString();
    bool found = false;
    if (remembered.Pos(":") > 0) {
        SzamlatombTartomany key;
        // parse may throw on a damaged entry. That must not stop the window from opening, so it
        // counts as no remembered pad.
        try {
            key.parse(remembered);
            found = LocatePad(pads, key.first, key.second);
        } catch (const std::exception&) {
            found = false;
        }
    }
    if (!found) pads->First();
    // The key set here is what ApplyRequest takes when a request names no pad. With an empty pad
    // list nothing is set.
    if (pads->RecordCount() > 0) cbAllomany->SetKeyValue(pads->allomanykod->AsInteger());
    // A modal window applies its own request here, once the pads are loaded. Otherwise
    // OpenSzamlaListaForm applies one after the window has been opened.
    if (isModal()) ApplyRequest(own_);
}

// Works on a copy, so a pad code filled in here does not reach the caller's request. The result is
// that of printRec for a direct request and true in the other cases.
bool TSzamlaListaForm::ApplyRequest(const SzamlaListaFuncParams& request) {
    SzamlaListaFuncParams r = request;
    // Code 0 means that no pad was named. The pad shown in the drop-down is tried first, then the
    // first of the list; if there are no pads the code stays 0. This has to happen before
    // writeRecord, which puts the request's values over those in the row.
    if (r.lista.Allomanykod == 0) {
        r.lista.Allomanykod = cbAllomany->KeyValue().IsNull() ? 0 : static_cast<int>(cbAllomany->KeyValue());
        if (r.lista.Allomanykod == 0 && pads->RecordCount() > 0) {
            pads->First();
            r.lista.Allomanykod = pads->allomanykod->AsInteger();
        }
    }
    params->Edit();
    params->writeRecord(&r.lista, 0);
    params->Post();
    typeChanged();
    if (r.lista.Kozvetlen) return printRec(0, 0, 0, 0, 0, 1);
    if (viewMode == 1) setPreviewMode(0);
    return true;
}

// Completes the row, copies it to the hand-over, corrects the copy, saves it, and then starts the
// list. The corrections go to the hand-over alone, so the dialog still shows what the user
// entered. The order of filling, correcting and saving must be kept, since the list reads the
// saved values.
bool TSzamlaListaForm::printRec(int from, int to, int zoom, int orientation, int kind, int ownPrint) {
    SzamlaGuiModule* m = front_ ? front_->Module() : nullptr;
    TSzamlaDMod* d = front_ ? front_->GetDMod() : nullptr;
    SzlalstParams handOver(SzamlaHandOverFolder());
    SetSzamlaJobSection(handOver, m, d);
    // An edit still open is posted first, so what the user has just typed is in the row before the
    // print changes it.
    if (params->State() != dsBrowse) params->Post();
    params->Edit();
    params->lst.Nyomtato->SetAsString(SelectedPrinterName(m));
    // Kind -13 asks for a text file. It switches the hand-over's output further down and takes a
    // separate way out at the end.
    const bool textFile = kind == -13;
    // The pad of the drop-down is the pad list's current row.
    const int code = params->range.Allomanykod->AsInteger();
    const bool onPad = LocatePad(pads, padKind(), code);
    // If the pad is not in the list, a null goes in its place, because the list then stands at its
    // end and has no pad row to take flags from.
    SetPadPrecisions(params, onPad ? pads : nullptr, invoicePrecision, foreignPrecision);
    params->Post();
    FillSzamlaListaParams(&handOver, params, 606);
    // A serial left 0 is the open end of the pad: the list reads the range as it stands, so 0-0
    // would list nothing.
    const int32_t fromSerial = params->range.Sorszamtol->AsInteger(), toSerial = params->range.Sorszamig->AsInteger();
    // Each open end is replaced separately. With 0 to 50 entered and a pad running from 1 to 120,
    // SORSZAM1 becomes 1 and the upper end stays 50. If the query fails or reports no last serial,
    // the range is handed over as entered.
    if ((fromSerial == 0 || toSerial == 0) && d && d->szamla) {
        int32_t first = 0, last = 0;
        if (d->szamla->GetElsoUtolsoSzamla(&first, &last, params->range.Allomanyjelleg->AsInteger(), code, true) == 0 &&
            last > 0) {
            if (fromSerial == 0) handOver.WriteInteger("SORSZAM1", first);
            if (toSerial == 0) handOver.WriteInteger("SORSZAM2", last);
        }
    }
    // The text-file export hands the job over with the text-file output (the address labels then
    // write their file); the row keeps its own output for the next print.
    if (textFile) handOver.cel = ListOutputFromPrintKind(kind);
    handOver.WriteInteger("ETIKETT_START", params->Etikettol->AsInteger());
    handOver.WriteInteger("UGYINTEZOVEL", params->Ugyintezovel->AsBoolean() ? 1 : 0);
    // A list run on an older hand-over would show other parameters than the dialog's.
    if (!handOver.Save()) {
        ReportHandOverFailure(this, m, handOver);
        return false;
    }
    // Reached only after a successful save, so a failed attempt does not change the remembered
    // pad. The pad list still stands on the row LocatePad found, and kind and code are read from
    // there.
    if (onPad) {
        SzamlaModuleIni ini(m);
        if (ini) {
            ini->WriteString("options", kRememberedPad,
                             SzamlatombTartomany(pads->allomanyjelleg->AsInteger(), pads->allomanykod->AsInteger()).toText());
            ini.save();
        }
    }
    if (textFile) {
        // The list writes its file: nothing is previewed or printed, the page stays.
        DBWListConnectorBase* c = getListConnector();
        // Without a connector the base class does the run, with print kind -2 in place of -13.
        if (!c) return TListDialogForm::printRec(from, to, zoom, orientation, -2, ownPrint);
        c->close();
        // The connector is closed before the new run. A run that returns false still counts as
        // done if its outcome has already been shown to the user.
        return c->run() || c->outcomeShown();
    }
    return TListDialogForm::printRec(from, to, zoom, orientation, kind, ownPrint);
}

// Starts the invoice search with the row's pad and the serial now at the chosen end, then writes
// the picked serial back to that same end. The other end of the range is not touched, nor is the
// order of the two checked.
void TSzamlaListaForm::pickSerial(TObject* sender) {
    const bool fromSide = sender == edSorszamtol || sender == labSorszamtol;
    SzamlaKeresesFuncParams r =
        SerialPickRequest(params->range.Allomanyjelleg->AsInteger(), params->range.Allomanykod->AsInteger(),
                          fromSide ? params->range.Sorszamtol->AsInteger() : params->range.Sorszamig->AsInteger());
    if (searchInvoice) searchInvoice(r);
    refreshModebox();
    // Zero or less means nothing was picked, so the serial already in the row stays.
    if (r.tetelszam <= 0) return;
    params->Edit();
    (fromSide ? params->range.Sorszamtol : params->range.Sorszamig)->SetAsInteger(r.tetelszam);
    params->Post();
}

TSzamlaListaForm* OpenSzamlaListaForm(SzamlaGuiFront* front, int kind, const SzamlaListaFuncParams* request) {
    // A selection request gets no window, since this dialog has nothing to select.
    if (request && request->select) return nullptr;
    // A reference to the global pointer, not a copy: OpenListWindow and the form's constructor
    // both need the variable itself. Kinds other than 1 and 2 share the invoice window.
    TSzamlaListaForm*& cell = kind == 1 ? SzallitolevelListaForm : kind == 2 ? EgyebbizListaForm : SzamlaListaForm;
    bool created = false;
    TSzamlaListaForm* form = OpenListWindow(
        cell, front, [&] { return new TSzamlaListaForm(Application->MainForm(), &cell, front, kind); }, created);
    if (!form) return nullptr;
    // A request is applied to a new and to an existing window alike. Without one, an existing
    // window keeps the settings the user left in it, and only a new one gets defaults.
    if (request) {
        form->ApplyRequest(*request);
    } else if (created) {
        SzamlaListaFuncParams r;
        r.lista.Allomanyjelleg = form->padKind();
        // Code 0 leaves the choice to ApplyRequest, which takes the pad preselected in the
        // drop-down.
        r.lista.Allomanykod = 0;
        form->ApplyRequest(r);
    }
    return cell;
}

// ---- the VAT list ----------------------------------------------------------------------------

TAFAListaForm::~TAFAListaForm() = default;

// Builds the text from the kind and code of the chosen rows, since a code alone does not identify
// a pad. The guard covers the whole build, so the bound grid does not follow it.
AnsiString ChosenPadsText(TDBWSzamlaallomanyCDS* chosen) {
    EnableControlsGuard g(chosen, true);
    SzamlatombValasztasString text(chosen->allomanyjelleg, chosen->allomanykod);
    text.build(chosen);
    return text.text();
}

// Sets up two pad lists of the same layout, one to choose from and one with the chosen pads, plus
// the row for dates and type. Unlike the invoice dialog it appends no row; ApplyRequest or
// printRec does that when needed.
void TAFAListaForm::construct() {
    SetCaption("ÁFA lista"_a);
    CreateCDS(params, this);
    CreateCDS(allPads, this);
    CreateCDS(chosenPads, this);
    Descending(allPads);
    Descending(chosenPads);
    TDataSource* rowSource = NewDataSource(this, params);

    TGroupBox* grpAllomanyok = Group(panMain, " Állományok kiválasztása "_a, 8, 8, 560, 220);
    Heading(grpAllomanyok, "Összes állomány"_a, 12, 18);
    Heading(grpAllomanyok, "Összesítendő állomány"_a, 312, 18, 160);
    // Makes one grid with its single name column. The customizer goes into a member of the form,
    // through the reference, so that it outlives this method.
    auto grid = [&](TDBWSzamlaallomanyCDS* ds, int left, std::unique_ptr<GridCustomizer>& look) {
        auto* g = Place(new TDBGrid(this), grpAllomanyok, left, 42, 236, 166);
        g->SetDataSource(NewDataSource(this, ds));
        look = std::make_unique<GridCustomizer>(g, 15333114, 16711680);
        look->addColumn("nev", 100, false, 15007, "nev");
        SetupGridLook(look.get(), 15007, 15333114, 16711680);
        return g;
    };
    gridAll = grid(allPads, 12, allLook);
    gridSel = grid(chosenPads, 312, selLook);
    btnAdd = Button(grpAllomanyok, ">", 256, 90, 48);
    btnRemove = Button(grpAllomanyok, "<", 256, 124, 48);
    // The pictures come from the module's main form. If that form does not exist, the buttons show
    // just their ">" and "<" captions.
    if (SzamlaGuiForm) {
        GetImageListBmp(btnAdd, SzamlaGuiForm->imgShared16, 6);
        GetImageListBmp(btnRemove, SzamlaGuiForm->imgShared16, 10);
    }
    TGroupBox* grpTartomany = Group(panMain, " Tartomány "_a, 8, 236, 275, 90);
    Link(grpTartomany, "Kezdő dátum"_a, 12, 24);
    edDatumtol = Place(new TDBEdit(this), grpTartomany, 130, 24, 120);
    Link(grpTartomany, "Utolsó dátum"_a, 12, 54);
    edDatumig = Place(new TDBEdit(this), grpTartomany, 130, 54, 120);
    TGroupBox* grpTipus = Group(panMain, "", 293, 236, 275, 90);
    chkBlokk = Check(grpTipus, "Blokknyomtató"_a, 150, 24, 120);
    radTipus = Radio(this, grpTipus, " Típus "_a, 8, 10, 130, 72);

    // The selector joins both lists, both buttons and both grids, and Bind comes after init has
    // given it these. It is a member because it has to work as long as the window is open.
    mover = std::make_unique<RowSelector>();
    mover->init(allPads, chosenPads, btnAdd, btnRemove, gridAll, gridSel, nullptr, nullptr);
    mover->Bind();
    FieldBind binds[] = {{edDatumtol, params->range.Datumtol},
                         {edDatumig, params->range.Datumig},
                         {radTipus, params->Tipus},
                         {chkBlokk, params->Blokknyomtatora},
                         {}};
    bindFields(rowSource, binds);
    addRadioValue(radTipus, 2, "Tételes"_cp);
    addRadioValue(radTipus, 1, "Kivonat"_cp);
    ReadInvoicePrecisions(front_ ? front_->GetDMod() : nullptr, invoicePrecision, foreignPrecision);
    mainWidth = 576;
    mainHeight = 334;
    panMain->SetBounds(0, 0, mainWidth, mainHeight);
    UseSharedPageImages(this);
}

void TAFAListaForm::initForm() {
    TListDialogForm::initForm();
    // The VAT list offers pads of kind 1 only, the same kind the invoice list of window kind 0
    // uses.
    ReadPads(front_ ? front_->GetDMod() : nullptr, allPads, 1);
    allPads->First();
    if (isModal()) ApplyRequest(own_);
}

bool TAFAListaForm::ApplyRequest(const AFAListaFuncParams& request) {
    params->Edit();
    // The first request has to create the row; later ones overwrite the same row, so there is
    // never a second set of parameters.
    if (params->RecordCount() == 0) params->Append();
    params->writeRecord(&request.lista, 0);
    params->Post();
    if (request.lista.Kozvetlen) return printRec(0, 0, 0, 0, 0, 1);
    if (viewMode == 1) setPreviewMode(0);
    return true;
}

// Follows the same path as the invoice list, but hands over a text naming several pads and has no
// serial range to complete. A failed save ends it with false before the base class starts the
// list.
bool TAFAListaForm::printRec(int from, int to, int zoom, int orientation, int kind, int ownPrint) {
    SzamlaGuiModule* m = front_ ? front_->Module() : nullptr;
    SzlalstParams handOver(SzamlaHandOverFolder());
    SetSzamlaJobSection(handOver, m, front_ ? front_->GetDMod() : nullptr);
    if (params->State() != dsBrowse) params->Post();
    if (params->RecordCount() == 0) params->Append();
    else params->Edit();
    params->lst.Nyomtato->SetAsString(SelectedPrinterName(m));
    // The text is built at each print, so it matches the pads standing in the right-hand grid at
    // that moment. Moving pads between the grids does not update the row by itself.
    params->Tombok->SetAsString(ChosenPadsText(chosenPads));
    // The list rounds each pad by that pad's own flags: it gets the decimals of forint amounts
    // and those of foreign-currency amounts, not the roundings of one chosen pad.
    SetPadPrecisions(params, nullptr, invoicePrecision, foreignPrecision);
    params->Post();
    FillAfaListaParams(&handOver, params, 602);
    // Written to the hand-over directly, after the fill and before the save, so that the list has
    // the foreign-currency decimals as a separate value.
    handOver.WriteInteger("DEVIZASPREC", foreignPrecision);
    if (!handOver.Save()) {
        ReportHandOverFailure(this, m, handOver);
        return false;
    }
    return TListDialogForm::printRec(from, to, zoom, orientation, kind, ownPrint);
}

TAFAListaForm* OpenAFAListaForm(SzamlaGuiFront* front, const AFAListaFuncParams* request) {
    if (request && request->select) return nullptr;
    bool created = false;
    TAFAListaForm* form = OpenListWindow(
        AFAListaForm, front, [&] { return new TAFAListaForm(Application->MainForm(), &AFAListaForm, front); }, created);
    if (!form) return nullptr;
    if (request) form->ApplyRequest(*request);
    else if (created) form->ApplyRequest(AFAListaFuncParams());
    return AFAListaForm;
}
