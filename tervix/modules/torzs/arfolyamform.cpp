/*
 * Shows one currency's exchange rates over a chosen period, lets the user edit them, and loads
 * this year's rates from the bank's service. The filter boxes write to one-row datasets; a change
 * there calls refreshRec, and selectAll then asks the form for currency and period through the
 * chosen callback and turns them into a key range. The flag loading_ holds such reloads back while
 * the form itself fills those datasets. Downloaded rates pass through a temporary dataset into the
 * parameter database and reach the screen by the same reload.
 */
#include "tervix/modules/torzs/arfolyamform.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/sys/codepage.h"
#include "platform/sys/datetime.h"
#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "platform/vcl/dbctrls.h"
#include "platform/vcl/forms.h"
#include "tervix/db/datasets/biltosys/devizacds.h"
#include "tervix/db/datasets/param/arfolyamcds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/datasets/work/nevcds.h"
#include "tervix/db/records/param.h"
#include "tervix/forms/placecontrol.h"
#include "tervix/framework/services/easyparam.h"
#include "tervix/framework/services/msgsink.h"
#include "tervix/modules/torzs/torzsmodule.h"
#include "tervix/services/DBWBiltosys.h"
#include "tervix/services/DBWParam.h"
#include "vclkit/Vclhelper.h"

TCodeScreenForm* ArfolyamForm = nullptr;

namespace {

// The module pointer must not be null here; a module without the parameter service gives a null
// database.
RDMDb* ParamDb(TShellDMod* d) { return d->GetParam() ? d->GetParam()->GetParamDb() : nullptr; }

// The key of a rate as stored: the code text[5], then the date as a long.
struct RateKey {
    char bytes[9];
};
// For "EUR" and 20240315 the bytes are E, U, R, two zeros, then the four bytes of the number. The
// value initialization matters: it zeroes the unused code bytes, so equal codes give equal keys.
RateKey KeyOf(const AnsiString& code, int32_t date) {
    RateKey k{};
    // at most 4 bytes of the code: the fifth stays its terminating zero
    std::memcpy(k.bytes, code.c_str(), std::min<size_t>(static_cast<size_t>(code.Length()), 4));
    // Offset 5 is not aligned for a 32-bit integer, hence the byte copy instead of an assignment
    // through a pointer.
    std::memcpy(k.bytes + 5, &date, sizeof date);
    return k;
}
using RateRange = TypedRecSelector<RateKey, dbrec::param::ARFOLYAM, dbrec::param::K_ARFOLYAM_AZON, ByteStructManipSL<5>>;
using RateOne = TypedSingleRecSelector<RateKey, dbrec::param::ARFOLYAM, dbrec::param::K_ARFOLYAM_AZON, ByteStructManipSL<5>>;

// The rates of one currency in a date range; the key is {currency as text, date as number}.
class RateTable : public RecordCodeTable<arfolyam_rec, dbrec::param::ARFOLYAM, TDBWArfolyamCDS> {
public:
    // The chosen currency and period, asked at every read.
    std::function<void(AnsiString&, int32_t&, int32_t&)> chosen;

    bool textKey() const override { return true; }
    CodeKey keyOf(TClientDataSet* data, const char*) const override {
        CodeKey k;
        k.text = data->FieldByName("mnbkod")->AsString();
        TField* d = data->FieldByName("ervenyes");
        // A row without a date gets 0, the same number selectAll uses as its open lower bound.
        k.number = d->IsNull() ? 0 : DateToLong(d->AsDateTime());
        return k;
    }
    int selectAll(TClientDataSet* list, RDMDb* db, TShellDMod*) const override {
        AnsiString currency;
        // Without a callback the date bounds stay wide open, from 0 to the largest 32-bit value.
        int32_t from = 0, to = 2147483647;
        if (chosen) chosen(currency, from, to);
        // Both ends carry the same currency, so only the date part spans a range.
        RateRange range{KeyOf(currency, from), KeyOf(currency, to)};
        return selectRange(list, range, db);
    }
    // The record of the row that was shown, rewritten: a changed date re-keys it; a date another
    // rate of the currency has is refused by the unique key.
    int update(const CodeKey& key, TClientDataSet* edit, RDMDb* db, TShellDMod*) const override {
        RateOne one{KeyOf(key.text, key.number)};
        return updateOne(one, edit, db);
    }
    int erase(const CodeKey& key, RDMDb* db, TShellDMod*) const override {
        const RateKey k = KeyOf(key.text, key.number);
        // Equal ends narrow the range to the single key of the shown row.
        RateRange range{k, k};
        return find_erase_rec(range, true, nullptr, db);
    }
    // A key of currency and date has no running number to continue, so the argument is left
    // untouched.
    int lastKey(int32_t&, RDMDb*) const override { return 2; }
};

// The currency is a column but has no edit box: a new row gets it from the filter in fillNewRow,
// and it is the first half of the key.
const CodeScreenSpec kArfolyam{
    "Deviza árfolyamok"_cp,
    "ervenyes",
    10,
    {{"mnbkod", 60, true, 0, nullptr, nullptr},
     {"ervenyes", 90, false, 10, "mnbkod;ervenyes", nullptr},
     {"vetel", 90, true, 0, nullptr, nullptr},
     {"kozep", 90, true, 0, nullptr, nullptr},
     {"eladas", 90, true, 0, nullptr, nullptr}},
    {{"edErvenyes", "ervenyes", "Érvényes"_cp, 100},
     {"edVetel", "vetel", "Vétel"_cp, 100},
     {"edKozep", "kozep", "Közép"_cp, 100},
     {"edEladas", "eladas", "Eladás"_cp, 100}},
    {"ervenyes", "vetel", "eladas"},
    false,
    "edErvenyes",
    1,
    &ParamDb,
};

struct PeriodChoice {
    int kod;
    const char* nev;
};
// The codes must match the cases of periodRange; a code without a case there, as 0 is, means no
// date limit.
const PeriodChoice kPeriods[] = {{1, "10 nap"}, {2, "30 nap"}, {4, "Év"_cp}, {0, "Összes"_cp}};

// The cast holds because the constructor below hands the base a RateTable.
RateTable& Rates(CodeTable* t) { return *static_cast<RateTable*>(t); }

}  // namespace

TArfolyamForm::TArfolyamForm(TComponent* owner, TorzsGuiModule* module)
    : TCodeScreenForm(owner, &ArfolyamForm, module, kArfolyam, std::make_unique<RateTable>()) {
    grpEdit->SetCaption(" &Jellemzők"_a);
    // The callback reads the filter and period datasets, which are created further down, so no
    // read of the list may happen before they exist.
    Rates(table_.get()).chosen = [this](AnsiString& currency, int32_t& from, int32_t& to) {
        currency = chosenCurrency();
        periodRange(from, to);
    };
    AnsiString rateFormat = AnsiString(sys::FromUtf16(module->Formats().RateFormat()));
    if (rateFormat.IsEmpty()) rateFormat = "0.0000";
    // The cast yields null for a missing or non-float field, which is then skipped. The format
    // changes the display, not the stored value.
    for (TClientDataSet* d : {list, edit})
        for (const char* name : {"vetel", "kozep", "eladas"})
            if (auto* f = dynamic_cast<TFloatField*>(d->FindField(name))) f->DisplayFormat = rateFormat;

    devizak = new TDBWDevizaCDS(this);
    createCDSWithDS(devizak, devizakSource, nullptr, this);
    // A currency or period chosen in the filter boxes reads the list again.
    const auto reload = [this](TObject*, TField* f) {
        // A null field reports a move or a whole-record change, not an edit of one value, and does
        // not reload.
        if (f && !loading_ && initialized) refreshRec(8);
    };
    filter = new TDBWArfolyamCDS(this);
    createCDSWithDS(filter, filterSource, reload, this);
    periods = new TNevCDS(this);
    createCDSWithDS(periods, periodsSource, nullptr, this);
    period = new TNevCDS(this);
    createCDSWithDS(period, periodSource, reload, this);

    grpFilter = PlaceControl<TGroupBox>(this, panMain, "grpFilter", 0, 0, 708, 56);
    grpFilter->SetAlign(alTop);
    grpFilter->SetCaption(" Szűrés "_a);
    auto label = [this](const AnsiString& caption, int left, int width) {
        auto* l = PlaceControl<TLabel>(this, grpFilter, "", left, 25, width, 16);
        l->SetCaption(caption);
    };
    label("Devizanem", 12, 80);
    cbDevizaFilter = PlaceControl<TDBLookupComboBox>(this, grpFilter, "cbDevizaFilter", 96, 21, 90, 22);
    setupDBLookupComboBox(cbDevizaFilter, "mnbkod", filterSource, devizak, devizakSource, "mnbkod", "mnbkod", nullptr);
    label("Dátum tartomány"_a, 206, 120);
    cbDatumFilter = PlaceControl<TDBLookupComboBox>(this, grpFilter, "cbDatumFilter", 330, 21, 110, 22);
    setupDBLookupComboBox(cbDatumFilter, "kod", periodSource, periods, periodsSource, "kod", "nev", nullptr);
    edDatumFilter = PlaceControl<TEdit>(this, grpFilter, "edDatumFilter", 450, 21, 90, 22);
    edDatumFilter->SetVisible(false);
    btnArfolyam = PlaceControl<TButton>(this, grpFilter, "btnArfolyam", 520, 19, 176, 26);
    btnArfolyam->SetCaption("MNB árf. betöltése"_a);
    btnArfolyam->OnClick = [this](TObject*) { downloadRates(); };
    btnDeviza = PlaceControl<TButton>(this, grpFilter, "btnDeviza", 420, 19, 90, 26);
    btnDeviza->SetCaption("Új &deviza"_a);
    btnDeviza->SetVisible(false);
    btnDeviza->SetEnabled(false);
}

// Fills the filter datasets first and calls the base last, so that a read started from there finds
// a currency and a period. Emptying filter, periods and period first keeps them free of duplicate
// rows if this runs again.
void TArfolyamForm::initForm() {
    loading_ = true;
    {
        CDSRecStore<deviza_rec, dbrec::biltosys::DEVIZA> store(devizak);
        TShellDMod* d = dmod();
        if (d && d->GetBiltosys()) d->GetBiltosys()->ReadDevizak(store, false);
        // The index decides which currency is preselected below: the one with the lowest
        // fontossag, then the lowest code.
        devizak->SetIndexFieldNames("fontossag;mnbkod");
        devizak->First();
    }
    filter->EmptyDataSet();
    filter->Append();
    if (!devizak->IsEmpty()) filter->mnbkod->SetAsString(devizak->FieldByName("mnbkod")->AsString());
    filter->Post();
    periods->EmptyDataSet();
    for (const PeriodChoice& p : kPeriods) {
        periods->Append();
        periods->kod->SetAsInteger(p.kod);
        periods->nev->SetAsString(p.nev);
        periods->Post();
    }
    period->EmptyDataSet();
    period->Append();
    period->kod->SetAsInteger(1);
    period->Post();
    cbDevizaFilter->RebuildList();
    cbDatumFilter->RebuildList();
    loading_ = false;
    TCodeScreenForm::initForm();
}

AnsiString TArfolyamForm::chosenCurrency() const { return filter->IsEmpty() ? AnsiString() : filter->mnbkod->AsString(); }

// Both posts happen under loading_, so the list is read once at the end instead of after each
// changed field, and not with the new currency but the old period in between.
void TArfolyamForm::choose(const AnsiString& currency, int kod) {
    loading_ = true;
    filter->Edit();
    filter->mnbkod->SetAsString(currency);
    filter->Post();
    period->Edit();
    period->kod->SetAsInteger(kod);
    period->Post();
    loading_ = false;
    refreshRec(8);
}

// On 5 March 2024, kod 1 gives 20240224 to 20240305, kod 2 gives 20240204 to 20240305, and kod 4
// gives 20240101 to 20241231, which includes days still to come. An empty period dataset counts as
// kod 1.
void TArfolyamForm::periodRange(int32_t& from, int32_t& to) const {
    const TDateTime today = Date();
    const int kod = period->IsEmpty() ? 1 : period->kod->AsInteger();
    uint16_t y, m, d;
    DecodeDate(today, y, m, d);
    switch (kod) {
        // The days are subtracted before the conversion: 20240305 minus 10 as a plain number would
        // be 20240295, which is no date.
        case 1: from = DateToLong(today - 10), to = DateToLong(today); break;
        case 2: from = DateToLong(today - 30), to = DateToLong(today); break;
        case 4: from = y * 10000 + 101, to = y * 10000 + 1231; break;
        default: from = 0, to = 2147483647;
    }
}

void TArfolyamForm::fillNewRow() {
    edit->FieldByName("mnbkod")->SetAsString(chosenCurrency());
    edit->FieldByName("ervenyes")->SetAsDateTime(Date());
}

bool TArfolyamForm::beforeCheck() {
    // Without a message sink the refusal is silent, but the check still returns false.
    if (!isModeAllowed(8)) {
        if (module_ && module_->Context().messageBoxes) module_->Context().messageBoxes->accessDeniedMsg(0, nullptr);
        return false;
    }
    return true;
}

void TArfolyamForm::afterLoad() {
    // Codes beginning with "^" are no currencies of their own and show no rates.
    list->First();
    // Delete leaves the cursor on the following row, so Next belongs to the other branch; calling
    // it after a deletion would skip a row unchecked.
    while (!list->Eof()) {
        if (list->FieldByName("mnbkod")->AsString().str().rfind("^", 0) == 0) list->Delete();
        else list->Next();
    }
}

// The default endpoint stays when there is no module, no readable file, no such key or an empty
// value.
MnbServiceSettings TArfolyamForm::serviceSettings() const {
    MnbServiceSettings s;
    if (!module_) return s;
    EasyParam cfg;
    if (cfg.LoadFile(sys::JoinPath(module_->ConfigFolder(), "torzs.cfg")))
        if (const char* url = cfg.GetValue(kMnbEndpointKey); url && *url) s.endpoint = url;
    return s;
}

// Success needs both the service's answer and a zero result from updateArfolyam; without a
// parameter service neither is tried and the failure message follows.
bool TArfolyamForm::downloadRates() {
    TShellDMod* d = dmod();
    uint16_t y, m, day;
    DecodeDate(Date(), y, m, day);
    bool ok = false;
    AnsiString why;
    // The service may take up to its time-out to answer.
    const TCursor saved = Screen->Cursor();
    Screen->SetCursor(crHourGlass);
    if (d && d->GetParam()) {
        // The dataset has no owner to free it, so it is deleted by hand after the try block, which
        // both the normal path and a caught standard exception reach.
        auto* rows = new TDBWArfolyamCDS(nullptr);
        rows->CreateDataSet();
        try {
            ok = GetMNBArfolyamok(rows, y * 10000 + 101, y * 10000 + 1231, chosenCurrency(), devizak, serviceSettings(), &why);
            if (ok) {
                // The store works on rows and ends with this block, before rows is deleted.
                CDSRecStore<arfolyam_rec, dbrec::param::ARFOLYAM> store(rows);
                ok = d->GetParam()->updateArfolyam(store, true) == 0;
            }
        } catch (const std::exception&) {
            ok = false;
        }
        delete rows;
    }
    // The cursor is restored before a message box opens, so the user does not answer it under an
    // hourglass.
    Screen->SetCursor(saved);
    if (ok) {
        refreshRec(8);
        showSuccess(module_->GetText("torzsmsg_mnbarf_loaded").c_str());
    } else {
        // The reason is filled by the service call at most; when it is empty, the message goes out
        // without details.
        showError(module_->GetText("torzsmsg_mnbarf_failed").c_str(), why.IsEmpty() ? nullptr : why.c_str());
    }
    return ok;
}

bool OpenArfolyamForm(TorzsGuiModule* module, void* request) {
    return OpenCodeScreen(
        module, 1, ArfolyamForm,
        [&]() -> TCodeScreenForm* {
            auto* form = new TArfolyamForm(module->Front()->Owner(), module);
            form->setAccess(16);
            return form;
        },
        request, 16, 16);
}
