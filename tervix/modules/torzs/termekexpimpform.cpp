/*
 * Puts a warehouse choice and a switch for blocked products on two sheet frames, one that exports
 * and one that imports, and carries them into the job that does the work. Each frame makes its own
 * TermekExpImp, which the base frame holds; run fills the warehouse list, beforeRun copies the
 * choices into the job, and reportSuccess reads the job's counters for the log. OpenTermekExpImp
 * checks the right, shows the single window and runs the frames only when that call made it.
 */
#include "tervix/modules/torzs/termekexpimpform.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "platform/sys/literal.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/records/anyag.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/forms/placecontrol.h"
#include "tervix/modules/torzs/sheet/termekexpimp.h"
#include "tervix/modules/torzs/torzsmodule.h"
#include "tervix/services/DBWAnyag.h"

TTermekExpImpForm* TermekExpImpForm = nullptr;

namespace {
constexpr int32_t kLastWarehouse = 40959;

// A job is made even without a data module; it then gets null services.
std::unique_ptr<ExpImpBase> NewJob(TorzsGuiModule* module) {
    TShellDMod* d = module ? module->GetDMod() : nullptr;
    return std::make_unique<TermekExpImp>(d ? d->GetAnyag() : nullptr, d ? d->GetTorzsadatok() : nullptr);
}
TImageList* Images(TorzsGuiModule* module) { return module && module->GuiForm() ? module->GuiForm()->imgShared16 : nullptr; }
}  // namespace

TTermekSheetFrame::TTermekSheetFrame(TDbBaseForm* host, TorzsGuiModule* module, int k)
    : TSheetJobFrame(host, module, k == 0 ? "Termék export"_a : "Termék import"_a, k, NewJob(module), Images(module)),
      torzs_(module) {
    PlaceLabel(this, grpRun, "Raktár"_a, 10, 26, 50);
    cbRaktar = PlaceControl<TComboBox>(this, grpRun, "cbRaktar", 64, 22, 186, 22);
    cbRaktar->SetStyle(csDropDownList);
    // Moves the base frame's button and note down to make room for the warehouse row and, on the
    // export, the check box at top 50.
    btnStart->SetTop(76);
    labNote->SetTop(110);
    labNote->SetHeight(62);
    if (k == 0) {
        chkTiltottak = PlaceCaptioned<TCheckBox>(this, grpRun, "chkTiltottak", "Tiltott termékek is"_a, 10, 50, 200, 20);
        labNote->SetCaption("Jelen funkció indításával az összes termék kiírásra kerül."_a);
    } else {
        labNote->SetCaption("A funkció indításával azok a termékek kerülnek be az adatbázisba, amelyek a megadott "
                            "fájlban szerepelnek. A többi termék adatai nem változnak."_a);
        mandatoryColumn = "termekkod";
        mandatoryKey = "torzsmsg_termekimport_kotelezomezo";
        sureKey = "torzsmsg_import_sure";
    }
}

// The cast holds because the constructor gives the base frame what NewJob makes, a TermekExpImp.
TermekExpImp* TTermekSheetFrame::Job() const { return static_cast<TermekExpImp*>(job.get()); }

void TTermekSheetFrame::run() {
    cbRaktar->Items().Clear();
    warehouses.clear();
    TShellDMod* d = torzs_ ? torzs_->GetDMod() : nullptr;
    RDMDb* stock = d && d->GetAnyag() ? d->GetAnyag()->GetAnyagDb() : nullptr;
    // The map orders the warehouses by code whatever order the records come in; a repeated code
    // keeps the last name read.
    std::map<int32_t, std::string> found;
    if (stock) {
        raktar_rec r{};
        for (int s = stock->recFirst(dbrec::anyag::RAKTAR); s == 0; s = stock->recNext())
            if (stock->recRead(r) == 0 && r.raktarkod >= 1 && r.raktarkod <= kLastWarehouse)
                found[r.raktarkod] = std::string(r.nev, strnlen(r.nev, sizeof r.nev));
    }
    for (const auto& [code, name] : found) {
        // warehouses and the combo items are filled in step, so an item's index finds its code;
        // sorting the combo box would break Warehouse().
        warehouses.push_back(code);
        cbRaktar->Items().Add(AnsiString(name));  // of the list fields "nev;raktarkod" the first is shown
    }
    if (!warehouses.empty()) cbRaktar->SetItemIndex(0);
}

int32_t TTermekSheetFrame::Warehouse() const {
    const int i = cbRaktar->ItemIndex();
    return i >= 0 && i < static_cast<int>(warehouses.size()) ? warehouses[static_cast<size_t>(i)] : 0;
}

void TTermekSheetFrame::beforeRun() {
    Job()->warehouse = Warehouse();
    // Only the export frame has the check box; on the import includeBlocked keeps the job's
    // default.
    if (chkTiltottak) Job()->includeBlocked = chkTiltottak->Checked();
}

void TTermekSheetFrame::reportSuccess() {
    TermekExpImp* j = Job();
    if (kind == 0) {
        log->logSuccess(AnsiString::Format("%d termék adatainak kiírása sikeresen megtörtént."_cp, j->exported));
        return;
    }
    log->logSuccess(AnsiString::Format("%d termék adatának betöltése sikeresen megtörtént."_cp, j->created + j->modified));
    log->logLine(AnsiString::Format("Ebből %d új, %d pedig módosítás."_cp, j->created, j->modified));
}

TTermekExpImpForm::TTermekExpImpForm(TComponent* owner, TorzsGuiModule* module)
    : TDbFramesForm(owner, reinterpret_cast<TDbFramesForm**>(&TermekExpImpForm)) {
    SetCaption("Termék export/import"_a);
    SetClientWidth(910);
    SetClientHeight(530);
    designPanel(910, 530, TAnchors());
    expFrame = new TTermekSheetFrame(this, module, 0);
    addFrame(this, expFrame);
    impFrame = new TTermekSheetFrame(this, module, 1);
    addFrame(this, impFrame);
}

bool OpenTermekExpImp(TorzsGuiModule* module, void* request) {
    TShellDMod* dmod = module->GetDMod();
    if (!module->CheckFunctionRight(8, 1, dmod ? dmod->GetModCeg()[1] : 0)) return true;
    // A selecting request has nothing to choose here and is answered without a window.
    if (request && static_cast<DKYOperationParam*>(request)->select) return true;
    bool created = false;
    TTermekExpImpForm* form = ShowSingleForm(
        TermekExpImpForm, [&] { return new TTermekExpImpForm(module->ShellFront()->Owner(), module); }, created);
    // An already open window keeps its warehouse lists and choices.
    if (form && created) form->runFrames();
    return true;
}
