/*
 * Supplies building blocks for the bulk product frames: a positioned label and a refill of the
 * product group list. The list is emptied, given its code 0 row, then filled through a record
 * store while bound controls are held still.
 */
#include "tervix/modules/torzs/termekframeparts.h"

#include "platform/vcl/db.h"
#include "tervix/forms/modulebinding.h"

#include "tervix/db/datasets/anyag/kodtablacds.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/engine/dbwriters.h"
#include "tervix/db/engine/keymanip.h"
#include "tervix/db/engine/recselector.h"
#include "tervix/db/records/anyag.h"
#include "tervix/forms/placecontrol.h"
#include "tervix/modules/common/moduleshell.h"
#include "tervix/services/DBWAnyag.h"

TLabel* FrameText(TComponent* owner, TWinControl* parent, const AnsiString& caption, int left, int top, int width,
                  int height) {
    auto* l = PlaceControl<TLabel>(owner, parent, "", left, top, width, height);
    l->SetCaption(caption);
    return l;
}

void FillCikkcsoportList(TDBWCikkcsoportCDS* groups, TShellDMod* dmod) {
    // Keeps bound lookups from following each inserted row; EnableControls below must balance this
    // call.
    groups->DisableControls();
    groups->EmptyDataSet();
    groups->Append();
    groups->cikkcsoportkod->SetAsInteger(0);
    groups->Post();
    if (dmod && dmod->GetAnyag()) {
        using Range = TypedRecSelector<int32_t, dbrec::anyag::CIKKCSOPORT, dbrec::anyag::K_CIKKCSOPORT_CIKKCSOPORTKOD,
                                       ByteStructManipL>;
        // Covers codes from 0 up to the largest 32-bit signed value, so a negative code would stay
        // out of the list.
        Range all(0, 2147483647);
        CDSRecStore<cikkcsoport_rec, dbrec::anyag::CIKKCSOPORT> store(groups);
        DbRef ref;
        ref.select(store, all, true, dmod->GetAnyag()->GetAnyagDb());
    }
    groups->First();
    groups->EnableControls();
}
