/*
 * Builds the two-tab partner export and import window and tells the user what a run did. Each tab
 * has its own PartnerExpImp job over the module's partner service; the shared frame class holds
 * the job, while the frames here add their texts and keys, pass a setting into it and read its
 * counts. One global pointer keeps the window single.
 */
#include "tervix/modules/partner/partnerexpimpform.h"

#include "platform/sys/literal.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/forms/placecontrol.h"
#include "tervix/modules/partner/partnermodule.h"
#include "tervix/modules/torzs/sheet/partnerexpimp.h"

TPartnerExpImpForm* PartnerExpImpForm = nullptr;

namespace {
// Without a module or its data module the job is still built, with a null service.
std::unique_ptr<ExpImpBase> NewJob(PartnerGuiModule* module) {
    return std::make_unique<PartnerExpImp>(module && module->GetDMod() ? module->GetDMod()->GetPartner() : nullptr);
}
}  // namespace

TPartnerExpFrame::TPartnerExpFrame(TDbBaseForm* host, PartnerGuiModule* module)
    : TSheetJobFrame(host, module, "Partner export", 0, NewJob(module), PartnerImages16(module)) {
    chkTiltottak = PlaceCaptioned<TCheckBox>(this, grpRun, "chkTiltottak", "Tiltott partnerek is", 10, 24, 200, 20);
    labNote->SetCaption("Jelen funkció indításával az összes partner kiírásra kerül."_a);
}

// The base holds the job by its base type; the cast is sound because NewJob makes nothing but a
// PartnerExpImp.
PartnerExpImp* TPartnerExpFrame::Job() const { return static_cast<PartnerExpImp*>(job.get()); }

void TPartnerExpFrame::beforeRun() { Job()->includeBlocked = chkTiltottak->Checked(); }

void TPartnerExpFrame::reportSuccess() {
    log->logSuccess(AnsiString::Format("%d partner adatainak kiírása sikeresen megtörtént."_cp, Job()->exported));
}

TPartnerImpFrame::TPartnerImpFrame(TDbBaseForm* host, PartnerGuiModule* module)
    : TSheetJobFrame(host, module, "Partner import", 1, NewJob(module), PartnerImages16(module)) {
    chkEgyesevel = PlaceCaptioned<TCheckBox>(this, grpRun, "chkEgyesevel", "Sorok rögzítése egyesével"_a, 10, 24, 200, 20);
    chkEgyesevel->SetVisible(false);
    labNote->SetCaption("A funkció indításával azok a partnerek kerülnek be az adatbázisba, amelyek a megadott "
                        "fájlban szerepelnek. A többi partner adatai nem változnak."_a);
    mandatoryColumn = "partnerkod";
    mandatoryKey = "partnermsg_partnerimp_kotelezomezo";
    sureKey = "partnermsg_import_sure";
}

PartnerExpImp* TPartnerImpFrame::Job() const { return static_cast<PartnerExpImp*>(job.get()); }

void TPartnerImpFrame::reportSuccess() {
    PartnerExpImp* j = Job();
    // The total is the sum of both counts: 3 new and 4 modified partners are told as 7, and the
    // next line splits them.
    log->logSuccess(AnsiString::Format("%d partner adatának betöltése sikeresen megtörtént."_cp, j->created + j->modified));
    log->logLine(AnsiString::Format("Ebből %d új, %d pedig módosítás."_cp, j->created, j->modified));
}

TPartnerExpImpForm::TPartnerExpImpForm(TComponent* owner, PartnerGuiModule* module)
    : TDbFramesForm(owner, reinterpret_cast<TDbFramesForm**>(&PartnerExpImpForm)) {
    SetCaption("Partner export/import");
    // The file frame and the run and result boxes beside it.
    SetClientWidth(910);
    SetClientHeight(530);
    designPanel(910, 530, TAnchors());
    expFrame = new TPartnerExpFrame(this, module);
    addFrame(this, expFrame);
    impFrame = new TPartnerImpFrame(this, module);
    addFrame(this, impFrame);
}

// The result is true on each path, a refused right included, so it does not tell the caller
// whether the window opened.
bool OpenPartnerExpImp(PartnerGuiModule* module, void* request) {
    TShellDMod* dmod = module->GetDMod();
    if (!module->CheckFunctionRight(8, 11, dmod ? dmod->GetModCeg()[11] : 0)) return true;
    if (request && static_cast<DKYOperationParam*>(request)->select) return true;
    bool created = false;
    TPartnerExpImpForm* form =
        ShowSingleForm(PartnerExpImpForm, [&] { return new TPartnerExpImpForm(module->ShellFront()->Owner(), module); }, created);
    // An already open window keeps its frames as they stand; they are started just for a newly
    // built one.
    if (form && created) form->runFrames();
    return true;
}
