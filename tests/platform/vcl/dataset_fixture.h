// A small warehouse-like dataset shared by the dataset tests.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/dbclient.h"

struct WarehouseRow {
    int raktarkod;
    const char* nev;  // UTF-8 source text, stored as CP1250
    bool segednaplo;
    const char* devizanem;  // nullptr: no value
    double ertek;
};

std::unique_ptr<TClientDataSet> MakeWarehouses(const std::vector<WarehouseRow>& rows);
// The default rows: codes 1, 2, 3, 40960, 50000 with mixed flags and currencies.
std::unique_ptr<TClientDataSet> MakeWarehouses();
// The values of one field over the view, in order, joined by ",".
std::string Column(TDataSet& ds, const char* field);
