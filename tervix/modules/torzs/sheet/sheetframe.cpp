/*
 * Builds the window part for one sheet export or import and runs its job when Start is pressed.
 * The constructor places the controls, ties a log to the results memo and hands the job to the
 * file frame, so settings, run and log share one job object. startClick checks the settings first,
 * lets beforeRun pass the options in, then reports through reportSuccess or an error message.
 */
#include "tervix/modules/torzs/sheet/sheetframe.h"

#include "platform/sys/literal.h"
#include "platform/vcl/dbclient.h"
#include "tervix/forms/placecontrol.h"
#include "tervix/framework/core/guimodule.h"

TSheetJobFrame::TSheetJobFrame(TDbBaseForm* host, QzGuiModule* module, const AnsiString& frameTitle, int k,
                               std::unique_ptr<ExpImpBase> j, TImageList* images)
    : TDbFrame(host, nullptr, module ? module->ModuleTexts() : nullptr, frameTitle), job(std::move(j)), kind(k),
      module_(module) {
    panFile = PlaceControl<TPanel>(this, this, "panFile", 0, 0, 632, 490);
    panFile->SetBevelOuter(bvNone);
    panFile->SetCaption("");
    fileFrame = new TExpImpFileFrame(panFile, host);
    grpRun = PlaceControl<TGroupBox>(this, this, "grpRun", 636, 4, 260, 176);
    grpRun->SetCaption(k == 0 ? " Kiírás (export) "_a : " Betöltés (import) "_a);
    btnStart = PlaceButton(this, grpRun, "btnStart", "Start", 10, 50, 90, 28);
    labNote = PlaceControl<TLabel>(this, grpRun, "labNote", 10, 86, 240, 84);
    labNote->SetWordWrap(true);
    grpResult = PlaceControl<TGroupBox>(this, this, "grpResult", 636, 184, 260, 300);
    grpResult->SetCaption(" Eredmények "_a);
    edMsg = PlaceControl<TMemo>(this, grpResult, "edMsg", 8, 20, 244, 272);
    edMsg->SetReadOnly(true);
    edMsg->SetWordWrap(true);
    log = std::make_unique<ExpImpFrameLog>(frameTitle, edMsg);
    job->log = log.get();
    fileFrame->Setup(k, images, job.get());
    btnStart->OnClick = [this](TObject*) { startClick(); };
}

TSheetJobFrame::~TSheetJobFrame() {
    // log is declared after job and so is destroyed first; without this line the job would hold a
    // pointer to a dead log during its own destruction.
    if (job) job->log = nullptr;
}

bool TSheetJobFrame::startClick() {
    TSheetColumnCDS* columns = job->Columns();
    // A row still in edit is posted first, so that the checks and the run see its last values.
    if (columns->State() == dsEdit || columns->State() == dsInsert) columns->Post();
    const bool import = kind != 0;
    const char* const hibasparam = import ? "msg_import_hibasparam" : "msg_export_hibasparam";
    if (!job->CheckSettings(import)) {
        showError(module_->GetMessage(hibasparam).c_str());
        return false;
    }
    if (import) {
        // With defcols on the default layout is used, so the key column is not looked for among
        // the selected ones.
        if (mandatoryColumn && !job->Settings()->FieldByName("defcols")->AsBoolean() && !job->FindColumn(mandatoryColumn)) {
            showError(module_->GetText(mandatoryKey).c_str());
            return false;
        }
        if (sureKey && !askYesNo(module_->GetText(sureKey).c_str())) return false;
    }
    // Row 0 stands for an empty list. The row is restored only if it still exists: row 4 is not
    // set again on a list left with 3 records.
    const int row = columns->IsEmpty() ? 0 : columns->RecNo();
    beforeRun();
    const bool ok = import ? job->RunImport() : job->RunExport();
    if (row > 0 && columns->RecordCount() >= row) columns->SetRecNo(row);
    if (ok) {
        reportSuccess();
        reportMessage(module_->GetMessage(import ? "msg_import_success" : "msg_export_success"), nullptr);
    } else {
        showError(module_->GetMessage(import ? "msg_import_fail" : "msg_export_fail").c_str());
    }
    return ok;
}
