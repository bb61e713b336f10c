/*
 * Builds the bulk product deletion frame and runs the deletion from one parameter row. The
 * controls edit that row through a shared data source, refreshFrame creates or resets it, and
 * btnTorlesClick posts it, checks it and hands it to the master data service. refreshFrame
 * therefore has to run before a deletion can go through. Choosing a group clears the code limits,
 * so the two kinds of selection do not mix.
 */
#include "tervix/modules/torzs/termektorlesframe.h"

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

constexpr int kTorlesMuvelet = 1;
// Returned when the frame itself stops the deletion, before the service is reached.
constexpr int kRefused = -1;

}  // namespace

TTermekTorlesFrame::TTermekTorlesFrame(TDbBaseForm* window, TorzsGuiModule* module)
    : TQzKarbantartasFrame(window, "Termékek törlése"_a), module_(module) {
    // Both datasets and the controls below get the window as owner, not the frame. The datasets
    // are created before any control is bound to their fields.
    params = new TTermekKarbantartasCDS(window);
    cikkcsoportok = new TDBWCikkcsoportCDS(window);
    params->CreateDataSet();
    cikkcsoportok->CreateDataSet();
    TDataSource* paramSource = NewDataSource(window, params);

    auto* heading = FrameText(window, this, " Termékek törlése"_a, 12, 12, 460);
    heading->Font().SetStyle(fsBold);
    heading->Font().SetSize(10);
    auto* note = PlaceControl<TLabel>(window, this, "labFigyelmeztetes", 12, 38, 470, 66);
    note->SetWordWrap(true);
    note->SetCaption("A termékek törlése különleges figyelmet igényel. Az egyszerűbb eset az ha már letiltott "
                     "termékeket töröl. Ha nem így dolgozik, és cikkszám alapján töröl termék tartományt, akkor "
                     "különösen figyelni kell a pontos cikkszám megadásra, mert a program mindazt törli amit itt "
                     "megjelölnek."_a);

    auto* grpKivalasztas = PlaceControl<TGroupBox>(window, this, "grpTorlesKivalasztas", 12, 110, 470, 150);
    grpKivalasztas->SetCaption(" Termék kiválasztás "_a);
    grpMod = PlaceControl<TDBRadioGroup>(window, grpKivalasztas, "grpTorlesMod", 10, 20, 170, 120);
    grpMod->SetCaption(" Tartomány "_a);
    // These values land in the tartomany field and are the ones btnTorlesClick tests: 1 needs a
    // group, 2 needs a starting code, 0 needs neither.
    addRadioValue(grpMod, 0, "Letiltott termékek"_a.c_str());
    addRadioValue(grpMod, 1, "Termékcsoport"_a.c_str());
    addRadioValue(grpMod, 2, "Egyedi kiválasztás"_a.c_str());
    grpMod->SetDataSource(paramSource);
    grpMod->SetDataField("tartomany");
    FrameText(window, grpKivalasztas, "Termékcsoport"_a, 190, 28, 94);
    cbCikkcsoport = PlaceControl<TDBLookupComboBox>(window, grpKivalasztas, "cbTorlesCikkcsoport", 286, 24, 174, 22);
    // The combo lists nev from the group dataset but stores the chosen cikkcsoportkod in the
    // cikkcsoport field of the parameter row.
    setupDBLookupComboBox(cbCikkcsoport, "cikkcsoport", paramSource, cikkcsoportok, NewDataSource(window, cikkcsoportok),
                          "cikkcsoportkod", "nev", nullptr);
    cbCikkcsoport->OnClick = [this](TObject*) { cikkcsoportClick(); };
    FrameText(window, grpKivalasztas, "Termék kódtól"_a, 190, 62, 94);
    edKodtol = PlaceControl<TQzDBEdit>(window, grpKivalasztas, "edTorlesKodtol", 286, 58, 140, 22);
    BindToField(edKodtol, paramSource, params->cikkszamtol);
    FrameText(window, grpKivalasztas, "Termék kódig"_a, 190, 96, 94);
    edKodig = PlaceControl<TQzDBEdit>(window, grpKivalasztas, "edTorlesKodig", 286, 92, 140, 22);
    BindToField(edKodig, paramSource, params->cikkszamig);
    btnTorles = PlaceControl<TButton>(window, this, "btnTorles", 376, 270, 106, 26);
    btnTorles->SetCaption("Törlés"_a);
    btnTorles->OnClick = [this](TObject*) { btnTorlesClick(); };
}

void TTermekTorlesFrame::refreshFrame() {
    TShellDMod* d = module_ ? module_->GetDMod() : nullptr;
    FillCikkcsoportList(cikkcsoportok, d);
    // The parameter dataset holds a single row: the first refresh appends it and later ones edit
    // it. Only the range and the operation are reset, so a group or code entered earlier stays in
    // the row.
    if (params->RecordCount() == 0) params->Append();
    else params->Edit();
    params->tartomany->SetAsInteger(0);
    params->muvelet->SetAsInteger(kTorlesMuvelet);
    params->Post();
}

void TTermekTorlesFrame::cikkcsoportClick() {
    // Fields can be changed only in an edit or insert state, and refreshFrame leaves the row
    // browsing after its Post. The cleared limits stay pending until btnTorlesClick posts them.
    if (params->State() == dsBrowse) params->Edit();
    params->cikkszamtol->Clear();
    params->cikkszamig->Clear();
}

int TTermekTorlesFrame::btnTorlesClick() {
    // Posts what the controls have pending, so the checks and the service see the same values as
    // the user.
    if (params->State() == dsEdit || params->State() == dsInsert) params->Post();
    // No row means refreshFrame has not run yet, so there is no selection to act on.
    if (params->RecordCount() == 0) return kRefused;
    // An empty group or code range would select every product.
    const int range = params->tartomany->AsInteger();
    // An unset field reads as 0, the same as the empty group's code, so this one test catches both
    // no choice and the empty row.
    if (range == 1 && params->cikkcsoport->AsInteger() == 0) {
        showError("Válasszon termékcsoportot!"_a.c_str(), "Termékcsoport nélkül minden termék törlődne."_a.c_str());
        return kRefused;
    }
    // Trim makes a code of blanks count as missing. The upper limit is not checked here and may be
    // empty.
    if (range == 2 && params->cikkszamtol->AsString().Trim().IsEmpty()) {
        showError("Adja meg a kezdő termék kódot!"_a.c_str(), "Kezdő kód nélkül minden termék törlődne."_a.c_str());
        return kRefused;
    }
    if (params->muvelet->AsInteger() != kTorlesMuvelet) {
        params->Edit();
        params->muvelet->SetAsInteger(kTorlesMuvelet);
        params->Post();
    }
    TShellDMod* d = module_ ? module_->GetDMod() : nullptr;
    QzTorzsadatok* torzs = d ? d->GetTorzsadatok() : nullptr;
    long kept = 0;
    // Without a module, data module or service the status becomes kNoDatabase and no deletion is
    // tried. kept is filled by the service and starts at 0.
    const int status = torzs ? torzs->Termekkarbantartas(params, nullptr, &kept) : kNoDatabase;
    if (status == 0) {
        showSuccess(nullptr);
    } else if (status == QzTorzsadatok::kBizonylatosTermek) {
        // Products left in place count as a success for the user: with kept at 3 the message
        // starts with "3 termék megmaradt". The caller still gets the service's nonzero status,
        // not 0.
        const AnsiString text = AnsiString::Format(
            "%ld termék megmaradt, mert készletbizonylat hivatkozik rá; a többi termék törlődött."_cp, kept);
        showSuccess(text.c_str());
    } else {
        showError(nullptr);
    }
    return status;
}
