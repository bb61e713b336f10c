/*
 * Gives a dataset its report connection, first creating the table of a closed one; a null dataset
 * yields an unbound connection.
 */
#include "tervix/db/datasets/reportconnection.h"

TRvDataSetConnection* CreateRaveConnection(TClientDataSet* dataSet, const AnsiString& name, TComponent* owner) {
    if (dataSet && !dataSet->Active()) dataSet->CreateDataSet();
    auto* c = new TRvDataSetConnection(owner);
    c->DataSet = dataSet;
    c->RuntimeVisibility = rtDeveloper;
    c->Name = name + "DC";
    return c;
}
