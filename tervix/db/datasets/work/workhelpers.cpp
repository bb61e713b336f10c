/*
 * Wraps common dataset steps with null and state checks.
 */
#include "tervix/db/datasets/work/workhelpers.h"

bool EditIfBrowsing(TDataSet* ds) {
    // A dataset already in edit or insert also gives false, so the result can serve as the flag of
    // PostIfEditing: just an edit started here is then posted.
    if (!ds || ds->State() != dsBrowse) return false;
    ds->Edit();
    return true;
}

void PostIfEditing(TDataSet* ds, bool flag) {
    if (flag && ds && (ds->State() == dsEdit || ds->State() == dsInsert)) ds->Post();
}

TStringField* NewLookupFieldInline(TComponent* owner, TClientDataSet* ds, TDataSet* lookupDataSet,
                                   const AnsiString& name, const AnsiString& keyFields,
                                   const AnsiString& lookupKeyFields, const AnsiString& resultField) {
    return NewLookupField(owner, ds, name, keyFields, lookupDataSet, lookupKeyFields, resultField);
}

int MaxFieldValueInline(TIntegerField* field, bool last) { return MaxFieldValueQuiet(field, last); }
