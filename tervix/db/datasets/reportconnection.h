// The connection of a dataset to the report engine: a named component bound to the dataset,
// which report definitions find by its name. It carries only the binding until the report
// engine of the data forms provides its own connection class.
#pragma once
#include "platform/vcl/dbclient.h"

enum TRuntimeVisibility { rtNone, rtDeveloper, rtEndUser };

class TRvDataSetConnection : public TComponent {
public:
    explicit TRvDataSetConnection(TComponent* owner) : TComponent(owner) {}
    TDataSet* DataSet = nullptr;  // not owned
    TRuntimeVisibility RuntimeVisibility = rtNone;
};

// Creates the dataset's in-memory table (when it is not open yet) and a connection owned by
// `owner` on it, visible to report designers only, named `name` followed by "DC".
TRvDataSetConnection* CreateRaveConnection(TClientDataSet* dataSet, const AnsiString& name, TComponent* owner);
