// Small helpers that screens use on any dataset.
#pragma once
#include "tervix/db/datasets/vcldbutil.h"

// A browsing dataset goes into edit: true. Otherwise nothing happens: false.
bool EditIfBrowsing(TDataSet* dataSet);
// With the flag, a dataset in edit or insert state is posted; otherwise nothing happens.
void PostIfEditing(TDataSet* dataSet, bool flag);
// NewLookupField with its arguments in this order.
TStringField* NewLookupFieldInline(TComponent* owner, TClientDataSet* dataSet, TDataSet* lookupDataSet,
                                   const AnsiString& name, const AnsiString& keyFields,
                                   const AnsiString& lookupKeyFields, const AnsiString& resultField);
// MaxFieldValueQuiet.
int MaxFieldValueInline(TIntegerField* field, bool last);
