/*
 * Sets up the generic code screen for the VAT table. VatTable translates the screen's read, create
 * and update calls into calls of the parameter service, moving rows through a record store on a
 * TErvenyesAfakulcsCDS. kAfakulcs describes the columns, edits and key field, and the form class
 * adds the labels, the number formats and the refusal to delete. OpenAfakulcsForm is the way in.
 */
#include "tervix/modules/torzs/afakulcsform.h"

#include "platform/sys/codepage.h"
#include "platform/sys/literal.h"
#include "tervix/db/datasets/szamla/afakulcscds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/records/inmemory.h"
#include "tervix/modules/torzs/torzsmodule.h"
#include "tervix/services/DBWBiltosys.h"
#include "tervix/services/DBWParam.h"

TCodeScreenForm* AfakulcsForm = nullptr;

namespace {

// Gives null unless both services are present. VatTable ignores this handle and reads through
// GetParam, so the check on GetParam matters here although the handle comes from the other
// service.
RDMDb* VatDb(TShellDMod* d) { return d->GetParam() && d->GetBiltosys() ? d->GetBiltosys()->GetBiltosysDb() : nullptr; }

// The VAT table through the parameter service, which maps each record to a row (the rates at
// bytes 44, 28 and 36 as afa1, afa2, afa3) and back; the key is the validity date YYYYMMDD.
class VatTable : public CodeTable {
public:
    using Store = CDSRecStore<ervenyesafakulcs_rec, 0>;
    // The static_casts in the methods below rely on the screen's datasets being made here; another
    // dataset class would break them all.
    TClientDataSet* makeDataSet(TComponent* owner) const override { return new TErvenyesAfakulcsCDS(owner); }
    CodeKey keyOf(TClientDataSet* data, const char* keyField) const override {
        CodeKey k;
        TField* f = data->FieldByName(keyField);
        // A row without a date gets key 0. 1 January 2012 becomes 20120101, so the keys sort in
        // date order.
        k.number = f->IsNull() ? 0 : DateToLong(f->AsDateTime());
        return k;
    }
    int selectAll(TClientDataSet* list, RDMDb*, TShellDMod* dmod) const override {
        Store store(static_cast<TErvenyesAfakulcsCDS*>(list));
        return dmod->GetParam()->ReadAfatorzs(store);
    }
    int create(TClientDataSet* edit, RDMDb*, TShellDMod* dmod) const override {
        Store store(static_cast<TErvenyesAfakulcsCDS*>(edit));
        return dmod->GetParam()->CreateAfatorzs(store);
    }
    int update(const CodeKey& key, TClientDataSet* edit, RDMDb*, TShellDMod* dmod) const override {
        Store store(static_cast<TErvenyesAfakulcsCDS*>(edit));
        // The key is passed apart from the row, whose own ervenyes field comes from the edit
        // dataset.
        return dmod->GetParam()->UpdateAfatorzs(store, key.number);
    }
    // Touches nothing and reports 2. The form's deleteRec stops a deletion before it gets this
    // far.
    int erase(const CodeKey&, RDMDb*, TShellDMod*) const override { return 2; }
    // Leaves the output number unset, so a caller must look at the result first. The keys are
    // dates, and fillNewRow supplies the new one instead of counting on from a last key.
    int lastKey(int32_t&, RDMDb*) const override { return 2; }
};

// The field names here must match those of the dataset made in VatTable; "ervenyes" is the key and
// also the first column and the first edit.
const CodeScreenSpec kAfakulcs{
    "Érvényes ÁFA kulcsok"_cp,
    "ervenyes",
    1,
    {{"ervenyes", 90, true, 1, nullptr, nullptr},
     {"afa1", 90, false, 0, nullptr, nullptr},
     {"afa2", 90, false, 0, nullptr, nullptr},
     {"afa3", 90, false, 0, nullptr, nullptr}},
    {{"edErvenyes", "ervenyes", "Érvényesség kezdete"_cp, 100},
     {"edAFA1", "afa1", "1.", 80},
     {"edAFA2", "afa2", "2.", 80},
     {"edAFA3", "afa3", "3.", 80}},
    {"ervenyes", "afa1", "afa2", "afa3"},
    false,
    "edErvenyes",
    1,
    &VatDb,
};

}  // namespace

TAfakulcsForm::TAfakulcsForm(TComponent* owner, TorzsGuiModule* module)
    : TCodeScreenForm(owner, &AfakulcsForm, module, kAfakulcs, std::make_unique<VatTable>()) {
    grpEdit->SetCaption(" ÁFA kulcs értékek"_a);
    // the rates from the smallest to the highest
    addLabel("<"_a, 232, 71, 12);
    addLabel("<"_a, 232, 101, 12);
    addLabel("legkisebb...................legmagasabb"_a, 146, 136, 260);
    // the rates in the program's 4-decimal number format
    const AnsiString format = module ? AnsiString(sys::FromUtf16(module->Formats().NumberFormat(4)))
                                     : AnsiString(sys::FromUtf16(DisplayFormats().NumberFormat(4)));
    // FindField gives null for a name the dataset lacks, and the cast passes that on, so absent
    // fields are simply skipped.
    for (const char* name : {"afa1", "afa2", "afa3", "afa4", "afa5"})
        if (auto* f = dynamic_cast<TFloatField*>(list->FindField(name))) f->DisplayFormat = format;
    // The edit dataset has field objects of its own, so the format set on the list does not reach
    // it.
    for (const char* name : {"afa1", "afa2", "afa3"})
        if (auto* f = dynamic_cast<TFloatField*>(edit->FindField(name))) f->DisplayFormat = format;
}

// Today is only a starting value; the date stays editable in edErvenyes.
void TAfakulcsForm::fillNewRow() { edit->FieldByName("ervenyes")->SetAsDateTime(Date()); }

bool TAfakulcsForm::deleteRec(int&) {
    showNotImplemented("");
    return false;
}

bool OpenAfakulcsForm(TorzsGuiModule* module, void* request) {
    return OpenCodeScreen(
        module, 1, AfakulcsForm,
        [&]() -> TCodeScreenForm* {
            auto* form = new TAfakulcsForm(module->Front()->Owner(), module);
            // The same 16 is passed to OpenCodeScreen below, so a change of the right has to be
            // made in both places.
            form->setAccess(16);
            return form;
        },
        // a living VAT table is shown where it stands, not raised over the other windows
        request, 16, 16, false);
}
