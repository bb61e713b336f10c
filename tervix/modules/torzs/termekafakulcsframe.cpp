/*
 * Collects the choices for a bulk VAT key change in one parameter row and hands that row to the
 * product service in a single call. refreshFrame fills the two key lists and the group list and
 * puts the row back to its starting operation and range, so it has to run before the button can
 * find a row to send. The button posts pending input, refuses a blank target key, and otherwise
 * passes the row with the old-key list to Termekkarbantartas, whose status decides which message
 * appears.
 */
#include "tervix/modules/torzs/termekafakulcsframe.h"

#include <algorithm>

#include "platform/sys/datetime.h"
#include "platform/sys/literal.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/engine/dbwriters.h"
#include "tervix/db/engine/keymanip.h"
#include "tervix/db/engine/recselector.h"
#include "tervix/db/records/anyag.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/forms/placecontrol.h"
#include "tervix/modules/torzs/termekframeparts.h"
#include "tervix/modules/torzs/torzsmodule.h"
#include "tervix/services/DBWAnyag.h"
#include "tervix/services/QzTorzsadatok.h"
#include "vclkit/Qzdbedit.h"
#include "vclkit/Vclhelper.h"

namespace {

constexpr int kUresKulcs = -1;

}  // namespace

TTermekAfakulcsFrame::TTermekAfakulcsFrame(TDbBaseForm* window, TorzsGuiModule* module)
    : TQzKarbantartasFrame(window, "Áfakulcsok módosítása"_a), module_(module) {
    // The window is given as owner of the data sets, as it is of the controls, and frees them; the
    // frame must not delete the pointers it keeps.
    params = new TTermekKarbantartasCDS(window);
    regiKulcsok = new TAfakulcsCDS(window);
    // Two separate copies of the key list, because only the old-key list gets the extra empty key
    // and each combo box needs a list cursor of its own.
    ujKulcsok = new TAfakulcsCDS(window);
    cikkcsoportok = new TDBWCikkcsoportCDS(window);
    for (TClientDataSet* ds : std::initializer_list<TClientDataSet*>{params, regiKulcsok, ujKulcsok, cikkcsoportok})
        ds->CreateDataSet();
    TDataSource* paramSource = NewDataSource(window, params);

    auto* heading = FrameText(window, this, " Termék ÁFA kulcs karbantartása"_a, 12, 12, 460, 20);
    heading->Font().SetStyle(fsBold);
    heading->Font().SetSize(10);
    auto* note = PlaceControl<TLabel>(window, this, "labMegjegyzes", 12, 38, 470, 50);
    note->SetWordWrap(true);
    note->SetCaption("A termékek lehetséges nagy száma miatt a műveletet nem egyes termékekre, hanem tartományokat "
                     "kijelölve lehet elvégezni. Az eredmény ellenőrzése a normál termék ablakban lehetséges."_a);

    auto* grpAfa = PlaceControl<TGroupBox>(window, this, "grpAfa", 12, 94, 470, 64);
    grpAfa->SetCaption(" ÁFA kulcs módosítás "_a);
    FrameText(window, grpAfa, "Régi ÁFA kulcs"_a, 10, 28, 90);
    cbRegiAfakulcs = PlaceControl<TDBLookupComboBox>(window, grpAfa, "cbRegiAfakulcs", 100, 24, 70, 22);
    setupDBLookupComboBox(cbRegiAfakulcs, "afakulcsrol", paramSource, regiKulcsok, NewDataSource(window, regiKulcsok), "kod",
                          "afaprint", nullptr);
    FrameText(window, grpAfa, "Új ÁFA kulcs"_a, 184, 28, 80);
    cbUjAfakulcs = PlaceControl<TDBLookupComboBox>(window, grpAfa, "cbUjAfakulcs", 266, 24, 70, 22);
    setupDBLookupComboBox(cbUjAfakulcs, "afakulcsra", paramSource, ujKulcsok, NewDataSource(window, ujKulcsok), "kod",
                          "afaprint", nullptr);
    btnAfaModositas = PlaceControl<TButton>(window, grpAfa, "btnAfaModositas", 352, 22, 106, 26);
    btnAfaModositas->SetCaption("Módosítás"_a);
    btnAfaModositas->OnClick = [this](TObject*) { btnAfaModositasClick(); };

    auto* grpKivalasztas = PlaceControl<TGroupBox>(window, this, "grpKivalasztas", 12, 166, 470, 150);
    grpKivalasztas->SetCaption(" Termék kiválasztás "_a);
    grpMod = PlaceControl<TDBRadioGroup>(window, grpKivalasztas, "grpMod", 10, 20, 170, 120);
    grpMod->SetCaption(" Tartomány "_a);
    // The numbers are what the radio group stores in tartomany; refreshFrame writes 0 there, which
    // selects the first button.
    addRadioValue(grpMod, 0, "Összes termék"_a.c_str());
    addRadioValue(grpMod, 1, "Termékcsoport"_a.c_str());
    addRadioValue(grpMod, 2, "Egyedi kiválasztás"_a.c_str());
    grpMod->SetDataSource(paramSource);
    grpMod->SetDataField("tartomany");
    FrameText(window, grpKivalasztas, "Termékcsoport"_a, 190, 28, 94);
    cbCikkcsoport = PlaceControl<TDBLookupComboBox>(window, grpKivalasztas, "cbCikkcsoport", 286, 24, 174, 22);
    setupDBLookupComboBox(cbCikkcsoport, "cikkcsoport", paramSource, cikkcsoportok, NewDataSource(window, cikkcsoportok),
                          "cikkcsoportkod", "nev", nullptr);
    FrameText(window, grpKivalasztas, "Termék kódtól"_a, 190, 62, 94);
    edKodtol = PlaceControl<TQzDBEdit>(window, grpKivalasztas, "edKodtol", 286, 58, 140, 22);
    BindToField(edKodtol, paramSource, params->cikkszamtol);
    FrameText(window, grpKivalasztas, "Termék kódig"_a, 190, 96, 94);
    edKodig = PlaceControl<TQzDBEdit>(window, grpKivalasztas, "edKodig", 286, 92, 140, 22);
    BindToField(edKodig, paramSource, params->cikkszamig);
    edKodig->SetEnabled(false);
}

void TTermekAfakulcsFrame::refreshFrame() {
    TShellDMod* d = module_ ? module_->GetDMod() : nullptr;
    QzTorzsadatok* torzs = d ? d->GetTorzsadatok() : nullptr;
    const int32_t today = sys::DateToLong(TDateTime::CurrentDate());
    for (TAfakulcsCDS* keys : {regiKulcsok, ujKulcsok}) {
        // Controls stay disabled through both loops, because the empty key is still to be added to
        // the old list; the second loop enables them once each cursor is back on the first row.
        keys->DisableControls();
        keys->EmptyDataSet();
        if (torzs) {
            CDSRecStore<afakulcs_rec, 0> store(keys);
            torzs->FillAfakulcsok(store, today, false);
        }
    }
    // the old keys end with the empty key, which selects the products without one; the list is
    // ordered by id, so it takes the id after the last
    int lastId = 0;
    for (regiKulcsok->First(); !regiKulcsok->Eof(); regiKulcsok->Next())
        lastId = std::max(lastId, regiKulcsok->id->AsInteger());
    regiKulcsok->Append();
    // With ids 1, 4 and 6 read, the empty key gets 7 and stays last; with nothing read lastId is 0
    // and it gets 1.
    regiKulcsok->id->SetAsInteger(lastId + 1);
    regiKulcsok->kod->SetAsString("");
    regiKulcsok->Post();
    for (TAfakulcsCDS* keys : {regiKulcsok, ujKulcsok}) {
        keys->First();
        keys->EnableControls();
    }
    FillCikkcsoportList(cikkcsoportok, d);
    // The parameter set holds a single row: the first refresh appends it, later ones edit it, so
    // repeated refreshes do not pile up rows.
    if (params->RecordCount() == 0) params->Append();
    else params->Edit();
    params->muvelet->SetAsInteger(0);
    params->tartomany->SetAsInteger(0);
    params->Post();
}

int TTermekAfakulcsFrame::btnAfaModositasClick() {
    // A value still in the edit buffer has to be posted first, so that the check below and the
    // service work from a finished row.
    if (params->State() == dsEdit || params->State() == dsInsert) params->Post();
    if (params->RecordCount() == 0 || params->afakulcsra->AsString().Trim().IsEmpty()) {
        // an empty new key would give every selected product 0 %
        showError("Az új ÁFA kulcsot meg kell adni!"_a.c_str(), "Üres ÁFA kulcsra nem lehet módosítani."_a.c_str());
        return kUresKulcs;
    }
    TShellDMod* d = module_ ? module_->GetDMod() : nullptr;
    QzTorzsadatok* torzs = d ? d->GetTorzsadatok() : nullptr;
    // Without a data module or product service the status is kNoDatabase, so the user gets the
    // error message rather than no answer.
    const int status = torzs ? torzs->Termekkarbantartas(params, regiKulcsok) : kNoDatabase;
    if (status == 0) showSuccess(nullptr);
    else showError(nullptr);
    return status;
}
