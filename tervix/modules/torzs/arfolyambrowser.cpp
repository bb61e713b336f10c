/*
 * Finds the exchange rate of a currency for a day and writes it into a dataset field, and also
 * fills the currency choice list. FillRate takes its input from the currency and date fields,
 * reads through the parameter service into a temporary dataset, checks the row it gets and then
 * either stores the rate or clears the field. The fields usually belong to the caller's dataset,
 * whose current row is posted when the rate changes.
 */
#include "tervix/modules/torzs/arfolyambrowser.h"

#include "platform/sys/datetime.h"
#include "platform/vcl/dbclient.h"
#include "tervix/db/datasets/biltosys/devizacds.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/param/arfolyamcds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/services/DBWBiltosys.h"
#include "tervix/services/DBWParam.h"

ArfolyamBrowser::ArfolyamBrowser(DBWParam* param, TField* currencyField, TField* rateField, TField* dateField)
    : param(param), currencyField(currencyField), rateField(rateField), dateField(dateField) {
    // One given field is enough to stay on the caller's dataset; the private one is made only when
    // all three are null.
    if (currencyField || rateField || dateField) return;
    own_ = std::make_unique<TClientDataSet>(nullptr);
    own_->FieldDefs()->Add("devizanem", ftString, 5);
    own_->FieldDefs()->Add("arfolyam", ftFloat);
    own_->FieldDefs()->Add("datum", ftDate);
    own_->CreateDataSet();
    // The private dataset needs one row, since FillRate edits the current row.
    own_->Append();
    own_->Post();
    // The constructor parameters hide the members of the same name, so this-> is needed to reach
    // the members.
    this->currencyField = own_->FieldByName("devizanem");
    this->rateField = own_->FieldByName("arfolyam");
    this->dateField = own_->FieldByName("datum");
}

// Defined here because the header only declares TClientDataSet, and destroying the unique_ptr
// needs the full type.
ArfolyamBrowser::~ArfolyamBrowser() = default;

void ArfolyamBrowser::clearRate() {
    // A rate already null or 0 is left alone, so the dataset is not edited or posted needlessly.
    if (!rateField || rateField->IsNull() || rateField->AsFloat() == 0) return;
    TDataSet* ds = rateField->DataSet();
    if (ds->State() == dsBrowse) ds->Edit();
    rateField->Clear();
    ds->Post();
}

bool ArfolyamBrowser::FillRate(int kind) {
    if (kind == kAlap) kind = defaultKind;
    const AnsiString currency = currencyField ? currencyField->AsString() : AnsiString();
    if (currency.IsEmpty()) {
        clearRate();
        return true;
    }
    const TDateTime day = dateField && !dateField->IsNull() ? dateField->AsDateTime() : Date();
    const int32_t date = DateToLong(day);
    LocalCds<TDBWArfolyamCDS> rates;
    CDSRecStore<arfolyam_rec, dbrec::param::ARFOLYAM> store(rates.get(), 1);
    // The read delivers the rate of the day or the latest earlier one, else the first later
    // one; a later rate, or one of another currency, is no rate on that day.
    bool found = param && param->ReadArfolyamok(store, currency.c_str(), date) == 0 && rates->RecordCount() > 0;
    if (found) {
        rates->First();
        // For 20240310 a row dated 20240308 passes, while one dated 20240312 is turned down.
        found = rates->mnbkod->AsString() == currency && DateToLong(rates->ervenyes->AsDateTime()) <= date;
    }
    double rate = 0;
    if (found) {
        // A kind outside the three leaves the rate at 0 and so ends up with the middle rate too.
        switch (kind) {
            case kEladas: rate = rates->eladas->AsFloat(); break;
            case kVetel: rate = rates->vetel->AsFloat(); break;
            case kKozep: rate = rates->kozep->AsFloat(); break;
            default: break;
        }
        // A rate of the kind never entered falls back to the middle rate: a rate of 0 would
        // make every converted amount 0.
        if (rate == 0) rate = rates->kozep->AsFloat();
    }
    if (!found || rate <= 0) {
        clearRate();
        return true;
    }
    TDataSet* ds = rateField->DataSet();
    // A row already being edited or inserted is used as it is; the Post below then also stores its
    // other pending changes.
    if (ds->State() == dsBrowse) ds->Edit();
    rateField->SetAsFloat(rate);
    ds->Post();
    return true;
}

void FillDevizaList(TDBWDevizaCDS* list, DBWBiltosys* biltosys) {
    // The blank row goes in before the read, so it is there even without the service.
    list->EmptyDataSet();
    list->Append();
    list->Post();
    if (biltosys) {
        CDSRecStore<deviza_rec, dbrec::biltosys::DEVIZA> store(list);
        biltosys->ReadDevizak(store, true);
    }
    // The order is set once all rows are in; the blank row has no value in either field, which
    // sorts it first.
    list->SetIndexFieldNames("fontossag;mnbkod");
}
