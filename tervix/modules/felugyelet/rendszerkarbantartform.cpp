/*
 * Shows a maintenance window with one frame, whose button puts the first stored company back into
 * an empty base state. After the user agrees, the handler reads the company into a memory dataset,
 * clears and refills it there, and writes it back over the same record. One status value carries
 * the outcome through these steps, and only zero leads to the success message.
 */
#include "tervix/modules/felugyelet/rendszerkarbantartform.h"

#include "platform/sys/literal.h"
#include "tervix/db/datasets/biltosys/cegcds.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/engine/dbwriters.h"
#include "tervix/db/engine/keymanip.h"
#include "tervix/db/engine/recselector.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/forms/placecontrol.h"
#include "tervix/modules/felugyelet/cegform.h"
#include "tervix/modules/felugyelet/felugyeletdmod.h"
#include "tervix/modules/felugyelet/felugyeletmodule.h"
#include "tervix/services/DBWBiltosys.h"
#include "tervix/services/dbwkeys.h"

TRendszerKarbantartForm* RendszerKarbantartForm = nullptr;

using namespace dbrec::biltosys;

namespace {
using CegekById = TypedRecSelector<int32_t, CEG, K_CEG_CEGKOD, ByteStructManipL>;
using CegById = TypedSingleRecSelector<int32_t, CEG, K_CEG_CEGKOD, ByteStructManipL>;
}  // namespace

TCegResetKarbFrame::TCegResetKarbFrame(TDbBaseForm* window, TFelugyeletDMod* dmod)
    : TQzKarbantartasFrame(window, "Cég adat javítása"_a), dmod_(dmod) {
    labCim = PlaceControl<TLabel>(window, this, "labCim", 12, 12, 400, 20);
    labCim->Font().SetStyle(fsBold);
    labCim->Font().SetSize(10);
    labCim->SetCaption(" Cégadatok javítása"_a);
    labLeiras = PlaceControl<TLabel>(window, this, "labLeiras", 12, 44, 440, 48);
    labLeiras->SetWordWrap(true);
    labLeiras->SetCaption("A funkció a régi verziókban előforduló hibás cég adatokat hozza üres alap állapotba! "
                          "Ezután a saját cég adatokat újra fel kell tölteni!"_a);
    panEgyceg = PlaceControl<TPanel>(window, this, "panEgyceg", 12, 100, 440, 48);
    panEgyceg->SetBevelOuter(bvNone);
    panEgyceg->SetCaption("");
    btnStart2 = PlaceControl<TButton>(window, panEgyceg, "btnStart2", 0, 10, 120, 28);
    btnStart2->SetCaption("Indítás"_a);
    btnStart2->OnClick = [this](TObject* s) { btnStart2Click(s); };
    panCegek = PlaceControl<TPanel>(window, this, "panCegek", 12, 156, 440, 200);
    panCegek->SetCaption(" Cég választás "_a);
    btnStart = PlaceControl<TButton>(window, panCegek, "btnStart", 8, 164, 120, 28);
    btnStart->SetCaption("Indítás"_a);
    panCegek->SetVisible(false);
}

void TCegResetKarbFrame::btnStart2Click(TObject*) {
    // The company is emptied for good: only after the user agreed.
    if (askYesNo("Valóban alaphelyzetbe állítja a cég adatait?"_a.c_str(),
                 "A cég minden adata törlődik, csak a \"Saját cég\" név marad."_a.c_str()) != 1)
        return;
    // `status` is -4 without a database, 2 when no company was found, and otherwise the result of
    // the last database call. Anything but 0 ends in the error message and skips the refresh of
    // the company window.
    RDMDb* db = dmod_ && dmod_->GetBiltosys() ? dmod_->GetBiltosys()->GetBiltosysDb() : nullptr;
    int status = db ? 0 : -4;
    if (db) {
        TDBWCegCDS company(nullptr);
        company.CreateDataSet();
        CDSRecStore<ceg_rec, CEG> first(&company, 1);
        // The key range runs from 0 to kMaxLong, so the company is found even if its id isn't 1.
        CegekById all(0, dbw::kMaxLong);
        DbRef ref;
        status = ref.select(first, all, true, db);
        if (status == 0 && company.RecordCount() == 0) status = 2;
        if (status == 0) {
            // The id is read before the fields are cleared, because the update finds the record by
            // its old key. A company stored under 3 is selected with 3 and written back with 1.
            const int32_t id = company.FieldByName("cegkod")->AsInteger();
            company.First();
            company.Edit();
            // The loop clears the id and the name as well, so both must be set after it. Read-only
            // fields are passed over because they can't be changed.
            for (int i = 0; i < company.FieldCount(); ++i)
                if (!company.Fields(i)->ReadOnly) company.Fields(i)->Clear();
            company.FieldByName("cegkod")->SetAsInteger(1);
            company.FieldByName("cegnev")->SetAsString("Saját cég"_a);
            company.Post();
            CDSRecStore<ceg_rec, CEG> row(&company);
            CegById byId{id};
            status = ref.updateRecord(row, byId, true, "update_rec", db);
        }
    }
    if (status != 0) {
        showError("A művelet nem sikerült!"_a.c_str());
        return;
    }
    // An open own company window would write the old data back with its next save.
    if (CegForm) CegForm->refreshRec(8);
    showSuccess("A művelet sikeresen lefutott!"_a.c_str());
}

// Without a module `dmod_` is null; the window still opens, and the repair then ends with status
// -4.
TRendszerKarbantartForm::TRendszerKarbantartForm(TComponent* owner, FelugyeletGuiModule* module)
    // The base clears the given pointer when the window goes; both are plain form pointers.
    : TKarbantartForm(owner, reinterpret_cast<TKarbantartForm**>(&RendszerKarbantartForm)),
      dmod_(module ? module->Front()->GetDMod() : nullptr) {
    SetCaption("Rendszer karbantartása"_a);
    cegReset = new TCegResetKarbFrame(this, dmod_);
    addFrame(this, cegReset, true);
    // Runs after addFrame because it hides the tabs of the pages that exist at this moment.
    for (int i = pageFunc.PageCount() - 1; i >= 0; --i) pageFunc.Page(i).sheet->SetTabVisible(false);
}
