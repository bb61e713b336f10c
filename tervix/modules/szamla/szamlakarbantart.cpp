/*
 * Builds the maintenance window of the invoice module and does the work of its pages: erasing the
 * documents of a pad, recalculating foreign-currency totals and correcting the marks of one
 * document. Each page keeps its own in-memory copy of the pads, filled by refreshFrame, and its
 * buttons work on the current or ticked rows of that copy. The data module is asked from the front
 * at every use, so a page stays open without it and its work then ends early. Erasing and
 * correcting need access level 63; the last two pages exist only while the maintenance switch is
 * on.
 */
#include "tervix/modules/szamla/szamlakarbantart.h"

#include <cstring>
#include <memory>
#include <optional>

#include "platform/sys/codepage.h"
#include "platform/sys/literal.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/db/datasets/szamla/szamlafejcds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/datasets/work/workhelpers.h"
#include "tervix/db/engine/opguard.h"
#include "tervix/db/records/penzugy.h"
#include "tervix/db/records/szamla.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/forms/placecontrol.h"
#include "tervix/modules/common/moduleshell.h"
#include "tervix/modules/szamla/szamladmod.h"
#include "tervix/modules/szamla/szamlafront.h"
#include "tervix/modules/szamla/szamlakereses.h"
#include "tervix/modules/szamla/szamlamodule.h"
#include "tervix/services/DBWPenzugy.h"
#include "tervix/services/DBWSzamla.h"
#include "tervix/services/QzSzamlazas.h"
#include "tervix/services/dbwframe.h"
#include "vclkit/Datasetguards.h"
#include "vclkit/Gridhelper.h"
#include "vclkit/Labellink.h"
#include "vclkit/Qzdbedit.h"
#include "vclkit/Vclhelper.h"

// Its address goes to the form's base and the pointer itself to ShowSingleForm, so the one open
// window can be found again.
TSzamlaKarbantartForm* SzamlaKarbantartForm = nullptr;

namespace {

constexpr TColor kAltRow = TColor(15333114);
// TColor holds blue in its highest colour byte, so 16711680, FF0000 in hexadecimal, is blue and
// not red.
constexpr TColor kTitle = TColor(16711680);
constexpr int kMaintenanceSwitch = 7;

TLabel* Heading(TDbBaseForm* window, TWinControl* parent, const char* caption) {
    auto* heading = PlaceControl<TLabel>(window, parent, "labCaption", 12, 10, 470, 20);
    heading->Font().SetStyle(fsBold);
    heading->Font().SetSize(10);
    heading->SetCaption(AnsiString(caption));
    return heading;
}

// The default height holds one line of text. A longer hint has to pass its own, as the currency
// page does with 36, or the wrapped part is cut off.
TLabel* HintLabel(TDbBaseForm* window, TWinControl* parent, const char* text, int height = 20) {
    auto* hint = PlaceControl<TLabel>(window, parent, "labHint", 12, 38, 470, height);
    hint->SetWordWrap(true);
    hint->SetCaption(AnsiString(text));
    return hint;
}

// The frame title from its caption label: the text without the blanks around it.
AnsiString TitleOf(const char* caption) { return AnsiString(caption).Trim(); }

// Refills the list from the databases; rows and ticks held before are lost. Without a front, an
// open data module or its invoice service the list simply stays empty, and the pages treat an
// empty list as nothing to do.
void ReadPads(SzamlaGuiFront* front, TDBWSzamlaallomanyCDS* pads, int padKind) {
    // Bound controls stay still until the guard goes at the end of the function, after the cursor
    // is back on the first row.
    EnableControlsGuard g(pads, true);
    // The currency page leaves its filter on after a refresh. It has to be off here so that the
    // rows are emptied and refilled unfiltered; that page sets it again afterwards.
    pads->SetFiltered(false);
    pads->EmptyDataSet();
    TSzamlaDMod* d = front ? front->GetDMod() : nullptr;
    if (d && d->szamla) {
        SzamlaallomanyCDSStore store(pads);
        d->szamla->ReadSzamlaallomanyok(store, padKind, true);
    }
    SyncSzamlaallomanyAzon(pads, 2);
    pads->First();
}

}  // namespace

// ---- pad deletion ------------------------------------------------------------------------------

TSzlatombTorlesFrame::TSzlatombTorlesFrame(TDbBaseForm* window, SzamlaGuiFront* front, int kind, const char* caption,
                                           const char* hint, const char* listCaption)
    : TQzKarbantartasFrame(window, TitleOf(caption)), padKind(kind), front_(front) {
    // The caption goes to the heading with its blanks, while the frame's title was trimmed by
    // TitleOf.
    Heading(window, this, caption);
    HintLabel(window, this, hint);
    auto* group = PlaceControl<TGroupBox>(window, this, "grpTombok", 12, 64, 470, 260);
    group->SetCaption(AnsiString(listCaption));
    // The window owns the dataset, not the frame.
    pads = new TDBWSzamlaallomanyCDS(window);
    pads->CreateDataSet();
    gridSzamlatombTorles = PlaceControl<TDBGrid>(window, group, "gridSzamlatombTorles", 8, 20, 454, 232);
    gridSzamlatombTorles->SetDataSource(NewDataSource(window, pads));
    // Whole rows are selected and nothing can be edited, because the current row alone tells the
    // button which pad to erase.
    gridSzamlatombTorles->SetOptions((gridSzamlatombTorles->Options() | dgRowSelect | dgTitles) & ~dgEditing);
    customizer_ = std::make_unique<GridCustomizer>(gridSzamlatombTorles, kAltRow, kTitle);
    GridCustomizer& c = *customizer_;
    c.addColumn("allomanykod", 30, true);
    c.addColumn("nev", 100, false);
    c.addColumn("szamlajel", 55, true);
    c.addColumn("idoszak", 45, true);
    c.addColumn("devizanem", 60, true);  // as wide as its title "Devizanem"
    SetupGridLook(customizer_.get(), 15023, kAltRow, kTitle);
    btnSzamlatetelTorles = PlaceControl<TButton>(window, this, "btnSzamlatetelTorles", 12, 332, 130, 26);
    btnSzamlatetelTorles->SetCaption("Tételek törlése"_a);
    btnSzamlatetelTorles->OnClick = [this](TObject*) { btnSzamlatetelTorlesClick(); };
}

// The customizer was given the grid, so it is dropped first, while the grid still exists; the
// frame's base and its controls are torn down only after this body.
TSzlatombTorlesFrame::~TSzlatombTorlesFrame() { customizer_.reset(); }

void TSzlatombTorlesFrame::refreshFrame() { ReadPads(front_, pads, padKind); }

// Returns -1 when the right is missing, 0 when there is nothing to erase, the user declines or the
// erase succeeds, and otherwise the status of the step that failed.
int TSzlatombTorlesFrame::btnSzamlatetelTorlesClick() {
    SzamlaGuiModule* m = front_ ? front_->Module() : nullptr;
    TSzamlaDMod* d = front_ ? front_->GetDMod() : nullptr;
    if (!m || !m->CheckAccessLevel(63, 0, 0)) return -1;
    if (pads->RecordCount() == 0 || !d || !d->szamla) return 0;
    // The key is copied before any question is asked, so the pad erased is the one that was
    // current at the click.
    const int jelleg = pads->allomanyjelleg->AsInteger(), kod = pads->allomanykod->AsInteger();
    int32_t first = 0, last = 0;
    int status = d->szamla->GetElsoUtolsoSzamla(&first, &last, jelleg, kod, true);
    if (status != 0) {
        showError(nullptr);
        return status;
    }
    // A first serial of 0 means that the pad holds no documents; the user is told so and no
    // transaction is opened.
    if (first == 0) {
        reportMessage(m->GetText("szamlamsg_szamlak_torlese2"), nullptr);
        return 0;
    }
    // The number is the length of the serial range: serials 5 to 12 give 12 - 5 + 1 = 8. Both
    // messages are used as format strings, so the first text must hold one integer placeholder and
    // the later one a string placeholder for the pad's name.
    const AnsiString count = AnsiString::Format(m->GetText("szamlamsg_szamlak_torlese_desc2").c_str(), last - first + 1);
    if (!askYesNo(m->GetText("szamlamsg_szamlak_torlese1").c_str(), count.c_str())) return 0;
    const AnsiString sure = AnsiString::Format(m->GetText("szamlamsg_szamlak_torlese3").c_str(), pads->nev->AsString().c_str());
    // The erase needs a yes to both questions; a no to either returns 0 with nothing changed.
    if (!askYesNo(sure.c_str(), nullptr)) return 0;

    // The documents and, for invoice pads, their payments go in one transaction: a failure of
    // either leaves both as they were. Payments belong to invoice pads only; a delivery-note or
    // other pad of the same code must not take an invoice pad's payments with it.
    RDMDb* szamlaDb = d->szamla->GetSzamlaDb();
    const bool withPayments = jelleg == DBWSzamla::kSzamla && d->penzugy;
    // A null database here means that the payment tables are neither locked nor touched further
    // down.
    RDMDb* penzugyDb = withPayments ? d->penzugy->GetPenzugyDb() : nullptr;
    try {
        OperationGuard g(szamlaDb);
        // Filled only when payments are erased too. It is declared after g, so it is destroyed
        // before g, also when an exception leaves the block.
        std::optional<OperationGuard> gp;
        if (!g.beginTrans("EraseSzamla")) {
            status = dbw::kNoTrans;
        } else {
            using namespace dbrec::szamla;
            // Every record type has to be in the request before lock is called. If the erase
            // begins to write another type, that type must be added here as well.
            for (int t : {SZAMLAALLOMANY, SZAMLAFEJ, SZAMLATETEL, SZAMLACIM, SZLAPENZKONTIR, SZLAANYAGKONTIR, SZMEGJ,
                          SZAMLADEVADAT, ISMSZLAPELDANY, ISMSZLAPARTNER, SZLACEG})
                g.request().add('w', t);
            bool locked = g.lock();
            if (locked && penzugyDb) {
                // The second guard only adds locks on the payment tables; the transaction is begun
                // and ended through g. These locks are asked for only after the document tables
                // are locked.
                gp.emplace(penzugyDb);
                using namespace dbrec::penzugy;
                for (int t : {BIZONYLATFEJ, BIZONYLATTETEL, KIVEZETES, BIZADATBAZIS}) gp->request().add('w', t);
                locked = gp->lock();
            }
            // Either refusal ends here, also when the documents were locked and only the payments
            // were not. Nothing has been written yet, so giving back the locks and closing the
            // transaction is enough.
            if (!locked) {
                if (gp) gp->unlock();
                g.unlock();
                g.endTrans(true);
                status = dbw::kLockRefused;
            } else {
                // The erasing calls inside this transaction pass false as their last argument,
                // where the service calls made outside one in these pages pass true.
                status = d->szamla->EraseSzamla(jelleg, kod, 0, 0, false);
                // The optional afterErase step runs between the documents and the payments. A
                // nonzero answer skips the payments and becomes the status the transaction is
                // finished with.
                if (status == 0 && afterErase) status = afterErase();
                // Payments are found by the pad code alone, without the document kind, which is
                // why withPayments has to be false for the other kinds of pad.
                if (status == 0 && withPayments)
                    status = d->penzugy->DeleteSzamlaKiegyenlites(kod, 1, DBWSzamla::kUtolso, false);
                if (gp) gp->unlock();
                // The answer of finish replaces the status, so what the user is told covers the
                // closing of the transaction and not just the steps before it.
                status = g.finish(status);
            }
        }
    } catch (const RDMEngineError& e) {
        // Both guards are already destroyed when this runs. The engine's status is kept so that
        // the failure is shown and returned like any other.
        status = e.status;
    }
    if (status != 0) showError(nullptr);
    else showSuccess(nullptr);
    return status;
}

// The three pages differ in pad kind and texts only. This kind is the one for which the inherited
// click also erases payments.
TSzamlatombTorlesFrame::TSzamlatombTorlesFrame(TDbBaseForm* window, SzamlaGuiFront* front)
    : TSzlatombTorlesFrame(window, front, DBWSzamla::kSzamla, " Számlák törlése"_cp,
                           "Jelölje ki a számlatömböt, amelynél a törlést kéri!"_cp, " Számlatömbök "_cp) {}

TSzallitotombTorlesFrame::TSzallitotombTorlesFrame(TDbBaseForm* window, SzamlaGuiFront* front)
    : TSzlatombTorlesFrame(window, front, DBWSzamla::kSzallitolevel, " Szállítólevelek törlése"_cp,
                           "Jelölje ki a szállítólevél tömböt, amelynél a törlést kéri!"_cp, " Szállítólevelek"_cp) {}

TEgyebtombTorlesFrame::TEgyebtombTorlesFrame(TDbBaseForm* window, SzamlaGuiFront* front)
    : TSzlatombTorlesFrame(window, front, DBWSzamla::kEgyebBizonylat, " Egyéb bizonylatok törlése"_cp,
                           "Jelölje ki a tömböt, amelynél a törlést kéri!"_cp, " Tömbök "_cp) {}

// ---- foreign-currency totals -------------------------------------------------------------------

TDevszlaOsszegFrame::TDevszlaOsszegFrame(TDbBaseForm* window, SzamlaGuiFront* front)
    : TQzKarbantartasFrame(window, TitleOf(" Devizás számla összeg újraszámítás"_cp)), front_(front) {
    Heading(window, this, " Devizás számla összeg újraszámítás"_cp);
    HintLabel(window, this,
         "Jelölje ki azokat a devizás számlatömböket, amelyekben a műveletet el kell végezni, majd a Start gombra "_cp
         "kattintva indíthatja is!"_cp,
         36);
    pads = new TDBWSzamlaallomanyCDS(window);
    // The tick is an extra field that no stored record fills. It must be added before
    // CreateDataSet, which builds the dataset's structure from the fields present at that moment.
    checked = NewBooleanField("checked", 0, pads);
    pads->CreateDataSet();
    gridDevszlaosszeg = PlaceControl<TDBGrid>(window, this, "gridDevszlaosszeg", 12, 80, 400, 240);
    gridDevszlaosszeg->SetDataSource(NewDataSource(window, pads));
    // Editing in the grid is off, so a tick changes only through the cell click below or the box
    // that ticks all.
    gridDevszlaosszeg->SetOptions(gridDevszlaosszeg->Options() & ~(dgTitles | dgRowSelect | dgEditing));
    customizer_ = std::make_unique<GridCustomizer>(gridDevszlaosszeg, kAltRow, kTitle);
    customizer_->addColumn("allomanykod", 30, true);
    customizer_->addColumn("nev", 100, false);
    customizer_->addColumn("checked", 25, true);
    // Columns are counted from 0: allomanykod is 0, nev is 1 and checked is 2. A column added
    // before checked moves this number.
    customizer_->addColAttr(2, GridCustomizer::boolCheck);
    SetupGridLook(customizer_.get(), 15023, kAltRow, kTitle);
    // Only a click in the tick column changes the tick; a click elsewhere just moves to that row.
    gridDevszlaosszeg->OnCellClick = [this](TColumn* column) {
        if (column && column->FieldName() == "checked") toggleCurrent();
    };
    chkDevszlaosszegAll = PlaceControl<TCheckBox>(window, this, "chkDevszlaosszegAll", 12, 328, 200, 20);
    chkDevszlaosszegAll->SetCaption("Mindet kiválaszt"_a);
    chkDevszlaosszegAll->OnClick = [this](TObject*) { setAll(chkDevszlaosszegAll->Checked()); };
    btnDevszlaosszegStart = PlaceControl<TButton>(window, this, "btnDevszlaosszegStart", 12, 354, 110, 26);
    btnDevszlaosszegStart->SetCaption("Indítás"_a);
    btnDevszlaosszegStart->OnClick = [this](TObject*) { btnDevszlaosszegStartClick(); };
}

TDevszlaOsszegFrame::~TDevszlaOsszegFrame() { customizer_.reset(); }

void TDevszlaOsszegFrame::refreshFrame() {
    // The pads come back with their ticks empty, so a refresh also forgets what the user had
    // selected.
    ReadPads(front_, pads, DBWSzamla::kSzamla);
    // The filter leaves the foreign-currency pads. It limits more than the display: setAll and the
    // start button walk the same filtered rows, so other pads are never ticked or recalculated.
    pads->SetFilter("devizas = true");
    pads->SetFiltered(true);
    pads->First();
}

void TDevszlaOsszegFrame::toggleCurrent() {
    if (pads->RecordCount() == 0) return;
    pads->Edit();
    // A pad not ticked since the last read holds null and not false, so the first click has to
    // give true; after that the value alternates.
    checked->SetAsBoolean(checked->IsNull() ? true : !checked->AsBoolean());
    pads->Post();
}

// Every visible row is edited and posted by itself with the controls held still. The cursor ends
// on the first pad, not on the one the user had selected.
void TDevszlaOsszegFrame::setAll(bool on) {
    EnableControlsGuard g(pads, true);
    for (pads->First(); !pads->Eof(); pads->Next()) {
        pads->Edit();
        checked->SetAsBoolean(on);
        pads->Post();
    }
    pads->First();
}

int TDevszlaOsszegFrame::btnDevszlaosszegStartClick() {
    if (pads->RecordCount() == 0) return 0;
    TSzamlaDMod* d = front_ ? front_->GetDMod() : nullptr;
    // Without the invoicing service the status is nonzero from the start, so the loop is not
    // entered and the failure message follows.
    int status = d && d->szamlazas ? 0 : kNoDatabase;
    {
        EnableControlsGuard g(pads, true);
        // The first failure stops the loop. Pads recalculated before it are not undone here, and
        // the ones after it are not tried.
        for (pads->First(); status == 0 && !pads->Eof(); pads->Next()) {
            // An empty tick reads as false, so pads the user never touched are skipped.
            if (!checked->AsBoolean()) continue;
            SzamlaKulcs first;
            first.allomanyjelleg = DBWSzamla::kSzamla;
            first.allomanykod = pads->allomanykod->AsInteger();
            // The range runs from serial 1 to kUtolso, so the whole pad is recalculated.
            first.tetelszam = 1;
            status = d->szamlazas->CalcSzamlaVegosszeg(first, DBWSzamla::kUtolso, true);
        }
        // Still inside the guard's block, so the controls wake up on the first row and do not
        // follow the walk.
        pads->First();
    }
    if (status != 0) showError("A művelet nem sikerült!"_cp);
    else showSuccess("A művelet sikeresen lefutott!"_cp);
    return status;
}

// ---- document correction -----------------------------------------------------------------------

TSzamlaJavitasFrame::TSzamlaJavitasFrame(TDbBaseForm* window, SzamlaGuiFront* front)
    : TQzKarbantartasFrame(window, TitleOf(" Számla javítása "_cp)), front_(front) {
    Heading(window, this, " Számla javítása "_cp);
    pads = new TDBWSzamlaallomanyCDS(window);
    // Holds at most one row, the document being corrected. The controls below are bound to it, so
    // choosing a kind, a pad or a serial fills the key that loading and saving use.
    header = new TDBWSzamlafejCDS(window);
    pads->CreateDataSet();
    header->CreateDataSet();
    padSource = NewDataSource(window, pads);
    headerSource = NewDataSource(window, header);

    radJelleg = PlaceControl<TDBRadioGroup>(window, this, "radJelleg", 12, 40, 380, 44);
    radJelleg->SetCaption(" Bizonylat típusa "_a);
    radJelleg->SetColumns(3);
    addRadioValue(radJelleg, 1, AnsiString("Számla"_cp).c_str());
    addRadioValue(radJelleg, 8, AnsiString("Szállítólevél"_cp).c_str());
    addRadioValue(radJelleg, 64, "Proforma");
    radJelleg->SetDataSource(headerSource);
    radJelleg->SetDataField("allomanyjelleg");
    radJelleg->OnClick = [this](TObject*) {
        // The order must match the addRadioValue calls above: the second button has index 1 and so
        // gives 8. With no button chosen the index is -1 and nothing happens.
        static const int kinds[] = {1, 8, 64};
        const int i = radJelleg->ItemIndex();
        if (i >= 0 && i < 3) kindChanged(kinds[i]);
    };
    auto label = [&](const char* caption, int top) {
        // The caption sits 3 pixels lower than its control so that the texts line up: top 94 puts
        // the label at 97.
        auto* l = PlaceControl<TLabel>(window, this, "", 12, top + 3, 120, 18);
        l->SetCaption(AnsiString(caption));
        return l;
    };
    label("Tömb"_cp, 94);
    cbAllomany = PlaceControl<TDBLookupComboBox>(window, this, "cbAllomany", 140, 94, 252, 22);
    // The list shows name, period and currency, but what it writes into the header is the pad
    // code. The pads must therefore be of the kind the header holds, which kindChanged takes care
    // of.
    setupDBLookupComboBox(cbAllomany, "allomanykod", headerSource, pads, padSource, "allomanykod",
                          "nev;idoszak;devizanem", nullptr);
    labTetelszam = PlaceControl<TLabelLink>(window, this, "labTetelszam", 12, 125, 120, 18);
    labTetelszam->SetCaption("Sorszám"_a);
    edTetelszam = PlaceControl<TQzDBEdit>(window, this, "edTetelszam", 140, 122, 80, 22);
    BindToField(edTetelszam, headerSource, header->tetelszam);
    labSzamlaszam = PlaceControl<TLabelLink>(window, this, "labSzamlaszam", 12, 153, 120, 18);
    labSzamlaszam->SetCaption("Számlaszám"_a);
    edSzamlaszam = PlaceControl<TQzDBEdit>(window, this, "edSzamlaszam", 140, 150, 140, 22);
    BindToField(edSzamlaszam, headerSource, header->szamlaszam);
    // The number is only shown; a document is found by kind, pad and serial.
    edSzamlaszam->SetReadOnly(true);
    for (TLabelLink* l : {labTetelszam, labSzamlaszam}) l->OnClick = [this](TObject*) { pickSerial(); };
    btnLoadSzlajavitas = PlaceControl<TButton>(window, this, "btnLoadSzlajavitas", 292, 148, 100, 26);
    btnLoadSzlajavitas->SetCaption("Betöltés"_a);
    btnLoadSzlajavitas->OnClick = [this](TObject*) { btnLoadClick(); };
    chkNyomtatva = PlaceControl<TDBCheckBox>(window, this, "chkNyomtatva", 140, 184, 200, 20);
    chkNyomtatva->SetCaption("Nyomtatva");
    // This mark, the cancelled mark and the cancelling serial are the three values the save button
    // passes on.
    BindToField(chkNyomtatva, headerSource, header->nyomtatott);
    chkErvenytelenitve = PlaceControl<TDBCheckBox>(window, this, "chkErvenytelenitve", 140, 208, 200, 20);
    chkErvenytelenitve->SetCaption("Érvénytelenítve"_a);
    BindToField(chkErvenytelenitve, headerSource, header->ervenytelenitve);
    label("Érvénytelenítő/és sorszám"_cp, 234);
    edStornoszam = PlaceControl<TQzDBEdit>(window, this, "edStornoszam", 180, 234, 80, 22);
    BindToField(edStornoszam, headerSource, header->stornosorszam);
    btnStartSzlajavitas = PlaceControl<TButton>(window, this, "btnStartSzlajavitas", 12, 272, 110, 26);
    btnStartSzlajavitas->SetCaption("Rögzítés"_a);
    btnStartSzlajavitas->OnClick = [this](TObject*) { btnStartClick(); };
}

void TSzamlaJavitasFrame::readPads(int padKind) { ReadPads(front_, pads, padKind); }

void TSzamlaJavitasFrame::refreshFrame() {
    readPads(DBWSzamla::kSzamla);
    // The first refresh creates the header's single row and later ones reuse it, so rows do not
    // pile up.
    if (header->RecordCount() == 0) header->Append();
    else header->Edit();
    header->allomanyjelleg->SetAsInteger(DBWSzamla::kSzamla);
    header->Post();
}

void TSzamlaJavitasFrame::kindChanged(int padKind) {
    // The old pads go first, so the lookup cannot pair the new kind with a pad of the previous one
    // while the header changes.
    pads->EmptyDataSet();
    if (header->RecordCount() == 0) header->Append();
    else header->Edit();
    header->allomanyjelleg->SetAsInteger(padKind);
    // Pad codes and serials have meaning only within a kind. Setting them to 0 also blocks saving,
    // since btnStartClick refuses a key with a zero in it, until a new document is chosen.
    header->allomanykod->SetAsInteger(0);
    header->tetelszam->SetAsInteger(0);
    header->Post();
    readPads(padKind);
}

bool TSzamlaJavitasFrame::load(int jelleg, int kod, int32_t tetelszam) {
    TSzamlaDMod* d = front_ ? front_->GetDMod() : nullptr;
    if (!d || !d->szamla) return false;
    // The record is read into a local dataset first, so a failed read or an unknown key returns
    // false and leaves the header on screen as it was.
    LocalCds<TDBWSzamlafejCDS> read;
    CDSRecStore<szamlafej_rec, dbrec::szamla::SZAMLAFEJ> store(read.get());
    DbRef ref;
    TypedSingleRecSelector<dbw::Long3, dbrec::szamla::SZAMLAFEJ, dbrec::szamla::K_SZAMLAFEJ_AZON, ByteStructManipL3> one(
        dbw::Long3{jelleg, kod, tetelszam});
    const int status = ref.selectSingle(store, one, true, d->szamla->GetSzamlaDb());
    if (status != 0 || read->RecordCount() == 0) return false;
    read->First();
    szamlaui::ReplaceRow(header, read.get());
    return true;
}

bool TSzamlaJavitasFrame::btnLoadClick() {
    // Posts what the user is still typing, or the key read below would be the old one.
    PostIfEditing(header, true);
    if (header->RecordCount() == 0) return false;
    return load(header->allomanyjelleg->AsInteger(), header->allomanykod->AsInteger(), header->tetelszam->AsInteger());
}

void TSzamlaJavitasFrame::pickSerial() {
    PostIfEditing(header, true);
    const int jelleg = header->RecordCount() > 0 ? header->allomanyjelleg->AsInteger() : DBWSzamla::kSzamla;
    SzamlaKeresesFuncParams r;
    // This marks the call as a selection: the search writes the chosen document's key back into r.
    r.select = 1;
    r.mode = 64;
    r.kulcsmezo = DBWSzamla::kKeresSorszam;
    r.allomanyjelleg = jelleg;
    r.allomanykod = header->RecordCount() > 0 ? header->allomanykod->AsInteger() : 0;
    const int serial = header->RecordCount() > 0 ? header->tetelszam->AsInteger() : 0;
    // A serial of 1 or more starts the search there. Otherwise the negative row limit goes in,
    // which the test after the search can tell from a chosen serial.
    r.tetelszam = serial >= 1 ? serial : -TSzamlaKeresesForm::kRowLimit;
    // Delivery notes and other documents have their own searches; every other kind uses the
    // invoice search, with the kind itself carried in r.
    const int index = jelleg == DBWSzamla::kSzallitolevel    ? sfSzallitoLevelKereses
                      : jelleg == DBWSzamla::kEgyebBizonylat ? sfEgyebbizKereses
                                                             : sfSzamlaKereses;
    OpenSzamlaKereses(front_, sfSzamlaKereses, index, &r);
    // r is read right after the call, so the choice must be complete when the search returns. The
    // key comes from r and not from the header, because the chosen document may be in another pad;
    // a serial of 0 or below loads nothing.
    if (r.tetelszam > 0) load(r.allomanyjelleg, r.allomanykod, r.tetelszam);
}

// Returns -1 without a message when the key is incomplete or the right is missing; later outcomes
// are shown to the user and returned as the status.
int TSzamlaJavitasFrame::btnStartClick() {
    PostIfEditing(header, true);
    if (header->RecordCount() == 0 || header->allomanyjelleg->AsInteger() == 0 ||
        header->allomanykod->AsInteger() == 0 || header->tetelszam->AsInteger() == 0)
        return -1;
    // rewriting stored marks needs the right of the pad deletion
    SzamlaGuiModule* m = front_ ? front_->Module() : nullptr;
    if (!m || !m->CheckAccessLevel(63, 0, 0)) return -1;
    TSzamlaDMod* d = front_ ? front_->GetDMod() : nullptr;
    SzamlaKulcs key;
    key.allomanyjelleg = header->allomanyjelleg->AsInteger();
    key.allomanykod = header->allomanykod->AsInteger();
    key.tetelszam = header->tetelszam->AsInteger();
    // Only the three marks go to the service together with the key; changes to other header fields
    // on screen are not saved.
    const int status = d && d->szamla ? d->szamla->JavitSzamlaJelek(key, header->nyomtatott->AsBoolean(),
                                                                     header->ervenytelenitve->AsBoolean(),
                                                                     header->stornosorszam->AsInteger(), true)
                                      : kNoDatabase;
    if (status != 0) showError("A művelet nem sikerült!"_cp);
    else showSuccess("A művelet sikeresen lefutott!"_cp);
    return status;
}

// ---- window and front --------------------------------------------------------------------------

TSzamlaKarbantartForm::TSzamlaKarbantartForm(TComponent* owner, SzamlaGuiFront* front)
    : TKarbantartForm(owner, reinterpret_cast<TKarbantartForm**>(&SzamlaKarbantartForm)) {
    SetCaption("Számlák karbantartása"_a);
    TQzKarbantartasFrame* intro = NewKarbIsmFrame(this);
    intro->title = "Ismertetés"_a;
    addFrame(this, intro, true);
    szamlaTorles = new TSzamlatombTorlesFrame(this, front);
    addFrame(this, szamlaTorles, true);
    szallitoTorles = new TSzallitotombTorlesFrame(this, front);
    addFrame(this, szallitoTorles, true);
    egyebTorles = new TEgyebtombTorlesFrame(this, front);
    addFrame(this, egyebTorles, true);
    SzamlaGuiModule* m = front ? front->Module() : nullptr;
    // The switch is read once, while the window is built. Changing it has no effect on a window
    // that is already open.
    const bool more = m && m->Switches().IsOn(kMaintenanceSwitch);
    if (more) {
        devszlaOsszeg = new TDevszlaOsszegFrame(this, front);
        addFrame(this, devszlaOsszeg, true);
        javitas = new TSzamlaJavitasFrame(this, front);
        addFrame(this, javitas, true);
    }
    // All tabs are hidden, the introduction's too. Going from last to first means that hiding one
    // cannot shift the index of a page still to be visited.
    for (int i = pageFunc.PageCount() - 1; i >= 0; --i) pageFunc.Page(i).sheet->SetTabVisible(false);
}

bool OpenSzamlaKarbantartas(SzamlaGuiFront* front, void* argument) {
    SzamlaGuiModule* m = front ? front->Module() : nullptr;
    // The right is level 8 of index 1, the same as for the payment modes. Without a data module
    // company 0 is checked. A refusal answers true, like the module's other screens.
    if (!m || !m->CheckFunctionRight(8, 1, front->GetDMod() ? front->GetDMod()->companyId : 0)) return true;
    auto* request = static_cast<DKYOperationParam*>(argument);
    if (request && request->select) return true;
    bool created = false;
    TSzamlaKarbantartForm* form = ShowSingleForm(
        SzamlaKarbantartForm, [&] { return new TSzamlaKarbantartForm(front->Owner(), front); }, created);
    // Only a newly built window runs its frames with the request. When the window is already open
    // it is just shown, and the new request is not used.
    if (form && created) {
        DKYOperationParam defaults;
        defaults.mode = 8;
        form->runFrames(request ? request : &defaults);
    }
    return true;
}

bool SzamlaGuiFront::SzamlaKarbantartas(int, void* argument) { return OpenSzamlaKarbantartas(this, argument); }
