/*
 * Builds the maintenance window from an introduction frame and a frame whose button refreshes
 * partner names. The click goes through the module's data module to the partner service, and the
 * returned status chooses the success or the error box. One global pointer keeps the window
 * single, and just a newly built window starts its frames.
 */
#include "tervix/modules/partner/partnerkarbantartform.h"

#include "platform/sys/literal.h"
#include "tervix/db/engine/dbwriters.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/forms/placecontrol.h"
#include "tervix/modules/partner/partnermodule.h"
#include "tervix/services/DBWPartner.h"

TPartnerKarbantartForm* PartnerKarbantartForm = nullptr;

TPartnerNevKarbFrame::TPartnerNevKarbFrame(TDbBaseForm* window, PartnerGuiModule* module)
    : TQzKarbantartasFrame(window, "Partner nevek frissítése"_a), module_(module) {
    auto* heading = PlaceControl<TLabel>(window, this, "", 12, 12, 460, 20);
    heading->Font().SetStyle(fsBold);
    heading->Font().SetSize(10);
    heading->SetCaption(" Partner nevek frissítése"_a);
    auto* note = PlaceControl<TLabel>(window, this, "labNevKarb", 12, 44, 460, 34);
    note->SetWordWrap(true);
    note->SetCaption("A partnerek keresésénél hiányzó nevek frissíthetők a funkcióval."_a);
    btnRun = PlaceControl<TButton>(window, this, "btnRun", 12, 86, 106, 26);
    btnRun->SetCaption("Indítás"_a);
    btnRun->OnClick = [this](TObject*) { btnRunClick(); };
}

// A missing module, data module or partner service gives kNoDatabase, so the click ends in the
// error box and not in a call through null.
int TPartnerNevKarbFrame::btnRunClick() {
    TShellDMod* d = module_ ? module_->GetDMod() : nullptr;
    DBWPartner* partner = d ? d->GetPartner() : nullptr;
    const int status = partner ? partner->PartnernevStore() : kNoDatabase;
    if (status == 0) showSuccess(nullptr);
    else showError(nullptr);
    return status;
}

TPartnerKarbantartForm::TPartnerKarbantartForm(TComponent* owner, PartnerGuiModule* module)
    : TKarbantartForm(owner, reinterpret_cast<TKarbantartForm**>(&PartnerKarbantartForm)) {
    SetCaption("Partnerek karbantartása"_a);
    addFrame(this, NewKarbIsmFrame(this), true);
    nevFrame = new TPartnerNevKarbFrame(this, module);
    addFrame(this, nevFrame, true);
    // This runs after both frames are added, because the loop reaches just the pages that exist by
    // now.
    for (int i = pageFunc.PageCount() - 1; i >= 0; --i) pageFunc.Page(i).sheet->SetTabVisible(false);
}

bool OpenPartnerKarbantartas(PartnerGuiModule* module, void* request) {
    TShellDMod* dmod = module->GetDMod();
    // The right is checked before the window is built; a refusal still returns true, as does a
    // selecting request.
    if (!module->CheckFunctionRight(8, 11, dmod ? dmod->GetModCeg()[11] : 0)) return true;
    if (request && static_cast<DKYOperationParam*>(request)->select) return true;
    bool created = false;
    TPartnerKarbantartForm* form = ShowSingleForm(
        PartnerKarbantartForm, [&] { return new TPartnerKarbantartForm(module->ShellFront()->Owner(), module); }, created);
    if (form && created) form->runFrames(request);
    return true;
}
