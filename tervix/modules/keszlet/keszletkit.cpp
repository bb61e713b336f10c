/*
 * Helpers that reach the stock data through the module's TShellDMod and refill, filter or extend
 * datasets the forms already own. The readers accept a null module or a missing stock service and
 * answer with null, 0 or kNoDb. The invoice helpers work on a document head or pass a search
 * request to another module's front.
 */
#include "tervix/modules/keszlet/keszletkit.h"

#include "tervix/db/datasets/anyag/anyagbizcds.h"
#include "tervix/db/datasets/anyag/kodtablacds.h"
#include "tervix/db/datasets/anyag/raktarcds.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/engine/dbwriters.h"
#include "tervix/db/engine/recselector.h"
#include "tervix/db/records/anyag.h"
#include "tervix/modules/keszlet/keszletmodule.h"
#include "tervix/services/DBWAnyag.h"
#include "tervix/services/dbwframe.h"

namespace keszlet {

TShellDMod* DMod(KeszletGuiModule* module) { return module ? module->GetDMod() : nullptr; }

RDMDb* StockDb(KeszletGuiModule* module) {
    TShellDMod* d = DMod(module);
    return d && d->GetAnyag() ? d->GetAnyag()->GetAnyagDb() : nullptr;
}

int StockCompany(KeszletGuiModule* module) {
    TShellDMod* d = DMod(module);
    return d ? d->GetModCeg()[kStockModule] : 0;
}

// Switches off the list's filter and empties it before reading, so a caller that wants a filter
// must set it again afterwards. Without the stock service the list stays empty and kNoDb comes
// back.
int ReadWarehouses(KeszletGuiModule* module, TDBWRaktarCDS* list) {
    TShellDMod* d = DMod(module);
    list->DisableControls();
    list->SetFiltered(false);
    list->EmptyDataSet();
    int status = dbw::kNoDb;
    if (d && d->GetAnyag()) {
        CDSRecStore<raktar_rec, dbrec::anyag::RAKTAR> store(list);
        status = d->GetAnyag()->ReadRaktarak(store, true);
    }
    list->First();
    list->EnableControls();
    return status;
}

void FilterPostingWarehouses(TDBWRaktarCDS* list) {
    // The limit itself is excluded: code 40959 passes, 40960 does not.
    list->SetFilter(AnsiString::Format("not segednaplo and raktarkod < %d", int(kWarehouseLimit)));
    list->SetFiltered(true);
    list->First();
}

int ReadMovementTypes(KeszletGuiModule* module, TDBWMozgasnemCDS* list, int32_t first) {
    list->DisableControls();
    list->SetFiltered(false);
    list->EmptyDataSet();
    int status = dbw::kNoDb;
    if (RDMDb* db = StockDb(module)) {
        using Range = TypedRecSelector<int32_t, dbrec::anyag::MOZGASNEM, dbrec::anyag::K_MOZGASNEM_MOZGASNEMKOD,
                                       ByteStructManipL>;
        // Selects by movement code from first upwards; with first = 1 a stored code 0 is left out.
        Range range(first, kMaxNumber);
        CDSRecStore<mozgasnem_rec, dbrec::anyag::MOZGASNEM> store(list);
        DbRef ref;
        status = ref.select(store, range, true, db);
        // Status 2 from the select counts as success here; other values go to the caller
        // unchanged.
        if (status == 2) status = 0;
    }
    list->First();
    list->EnableControls();
    return status;
}

void AddMovementTypeRow(TDBWMozgasnemCDS* list, int32_t code, const char* name) {
    list->Append();
    list->FieldByName("mozgasnemkod")->SetAsInteger(code);
    list->FieldByName("mozgastipuskod")->SetAsInteger(0);
    list->FieldByName("nev")->SetAsString(name);
    list->Post();
}

bool HasInvoiceLink(TDBWAnyagfejCDS* head) {
    // The record count is tested before the fields are read. A part that is 0 counts as not set,
    // so 1-0-5 is no link.
    return head->RecordCount() > 0 && head->bizjelleg->AsInteger() != 0 && head->bizallomany->AsInteger() != 0 &&
           head->biztetelszam->AsInteger() != 0;
}

AnsiString InvoiceLinkText(TDBWAnyagfejCDS* head) {
    if (!HasInvoiceLink(head)) return AnsiString();
    return AnsiString::Format("%d-%d-%d", head->bizjelleg->AsInteger(), head->bizallomany->AsInteger(),
                              head->biztetelszam->AsInteger());
}

// True says only that the front was found and called. The caller reads the outcome from request,
// which therefore has to outlive the call.
bool AskInvoiceSerial(KeszletGuiModule* module, SzamlaKeresesFuncParams& request, int32_t padKind, int32_t pad,
                      int32_t serial) {
    UIModulePublics* front = module ? module->BoundFront(106) : nullptr;
    if (!front) return false;
    request.select = 1;
    request.mode = 64;
    request.kulcsmezo = 16046;
    request.allomanyjelleg = padKind;
    request.allomanykod = pad;
    // A serial of 0 or below becomes -50, while 1 and above pass as they are.
    request.tetelszam = serial < 1 ? -50 : serial;
    // Pad kind 8 has a search function of its own; both functions take the same request.
    front->CallFunc(padKind == 8 ? sfSzallitoLevelKereses : sfSzamlaKereses, &request);
    return true;
}

}  // namespace keszlet
