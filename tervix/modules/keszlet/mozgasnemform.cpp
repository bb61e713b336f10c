/*
 * Maintains the movement types in two places: a code screen for editing them and a maintenance
 * frame that restores the factory set. Both reach the stock database through StockDb and use the
 * same table type. The screen lets new codes in only with the database editor switch, while the
 * frame reloads its grid after each restore.
 */
#include "tervix/modules/keszlet/mozgasnemform.h"

#include "platform/sys/literal.h"
#include "tervix/db/datasets/anyag/kodtablacds.h"
#include "tervix/db/records/anyag.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/forms/placecontrol.h"
#include "tervix/modules/keszlet/keszletmodule.h"
#include "tervix/services/DBWAnyag.h"
#include "vclkit/Gridhelper.h"

// Typed as the base form because the base constructor and OpenCodeScreen both work on this
// pointer.
TCodeScreenForm* MozgasnemForm = nullptr;

namespace {

constexpr int kDbEditor = 7;

// Gives null when the stock service is absent; `d` itself must not be null.
RDMDb* StockDb(TShellDMod* d) { return d->GetAnyag() ? d->GetAnyag()->GetAnyagDb() : nullptr; }

using MozgasnemTable = NumberedCodeTable<mozgasnem_rec, dbrec::anyag::MOZGASNEM, dbrec::anyag::F_MOZGASNEM_MOZGASNEMKOD,
                                         TDBWMozgasnemCDS>;

const CodeScreenSpec kMozgasnem{
    "Mozgásnemek"_cp,
    "mozgasnemkod",
    22006,
    {{"mozgasnemkod", 30, true, 22006, nullptr, "Kód"_cp}, {"nev", 200, false, 0, nullptr, "Mozgásnem"_cp}},
    {{"edNev", "nev", "Név"_cp, 240}},
    {"nev"},
    true,
    "edNev",
    1,
    &StockDb,
};

}  // namespace

TMozgasnemForm::TMozgasnemForm(TComponent* owner, KeszletGuiModule* module)
    : TCodeScreenForm(owner, &MozgasnemForm, module, kMozgasnem, std::make_unique<MozgasnemTable>()) {}

void TMozgasnemForm::refuseNew() { showError(module_->GetText("keszletmsg_nincs_uj_mnem").c_str()); }

// Without the switch the message is shown and the base method, which would start the new record,
// is not reached.
bool TMozgasnemForm::newRec() {
    if (!module_->Switches().IsOn(kDbEditor)) {
        refuseNew();
        return false;
    }
    return TCodeScreenForm::newRec();
}

// Second barrier beside newRec: mode 4 is refused with the same message even if the form got there
// another way. Other modes pass.
bool TMozgasnemForm::beforeCheck() {
    if (getMode() == 4 && !module_->Switches().IsOn(kDbEditor)) {
        refuseNew();
        return false;
    }
    return true;
}

bool OpenMozgasnemForm(KeszletGuiModule* module, void* request) {
    return OpenCodeScreen(
        module, 1, MozgasnemForm,
        [&]() -> TCodeScreenForm* { return new TMozgasnemForm(module->Front()->Owner(), module); }, request);
}

// ---- restore frame ------------------------------------------------------------------------------

TMozgasnemKarbanFrame::TMozgasnemKarbanFrame(TDbBaseForm* window, KeszletGuiModule* module)
    : TQzKarbantartasFrame(window), module_(module) {
    labCaption = PlaceControl<TLabel>(window, this, "labCaption", 12, 12, 400, 20);
    labCaption->Font().SetStyle(fsBold);
    labCaption->Font().SetSize(10);
    labCaption->SetCaption(" Mozgásnemek helyreállítása"_a);
    // Trim removes the leading blank that the caption has for display.
    title = labCaption->Caption().Trim();
    PlaceControl<TLabel>(window, this, "labLeiras", 12, 44, 440, 20)
        ->SetCaption("Hiányzó vagy hibás mozgásnemek helyreállítása gyári értékekre"_a);
    btnGyariMozgasnem = PlaceControl<TButton>(window, this, "btnGyariMozgasnem", 12, 72, 130, 28);
    btnGyariMozgasnem->SetCaption("Gyári értékek"_a);
    btnGyariMozgasnem->OnClick = [this](TObject* s) { btnGyariMozgasnemClick(s); };
    grpMozgasnem = PlaceControl<TGroupBox>(window, this, "grpMozgasnem", 12, 112, 300, 220);
    grpMozgasnem->SetCaption(" Mozgásnemek "_a);
    mozgasnemek = new TDBWMozgasnemCDS(window);
    createCDSWithDS(mozgasnemek, mozgasnemSource, nullptr, window);
    gridMozgasnem = PlaceControl<TDBGrid>(window, grpMozgasnem, "gridMozgasnem", 8, 20, 284, 190);
    gridMozgasnem->SetDataSource(mozgasnemSource);
    // A TColor holds blue in the high byte, so this is red 250, green 246, blue 233.
    constexpr TColor kAltRow = TColor(233 << 16 | 246 << 8 | 250);
    customizer_ = std::make_unique<GridCustomizer>(gridMozgasnem, kAltRow, clBlue);
    customizer_->addColumn("mozgasnemkod", 30, true, 22006, "mozgasnemkod")->Title()->SetCaption("Kód"_a);
    customizer_->addColumn("nev", 200, false);
    SetupGridLook(customizer_.get(), 22006, kAltRow, clBlue);
}

// Empties the rows before loading, so a repeated call does not double them and a missing database
// leaves an empty grid. DisableControls must be matched by EnableControls, so do not return in
// between.
void TMozgasnemKarbanFrame::refreshFrame() {
    mozgasnemek->DisableControls();
    mozgasnemek->EmptyDataSet();
    TShellDMod* d = module_ ? module_->GetDMod() : nullptr;
    if (RDMDb* db = d ? StockDb(d) : nullptr) {
        MozgasnemTable table;
        table.selectAll(mozgasnemek, db, d);
    }
    mozgasnemek->First();
    mozgasnemek->EnableControls();
}

void TMozgasnemKarbanFrame::btnGyariMozgasnemClick(TObject*) {
    TShellDMod* d = module_ ? module_->GetDMod() : nullptr;
    // Without a stock service nothing is restored and the status is kNoDatabase. Only status 0 is
    // reported as success.
    const int status = d && d->GetAnyag() ? d->GetAnyag()->InsertGyariMozgasnemek(true) : kNoDatabase;
    reportMessage(module_->GetText(status == 0 ? "keszletmsg_gyarimozgasnem_ok" : "keszletmsg_gyarimozgasnem_fail"),
                  nullptr);
    // Runs after a failure too, so that the grid shows what the table holds now.
    refreshFrame();
}
