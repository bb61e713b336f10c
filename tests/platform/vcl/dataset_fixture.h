// A small warehouse-like dataset shared by the dataset tests.
#pragma once
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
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

// The name of a row of a table of cases: its number, then the words of its texts (UTF-8) in
// letters and digits, accented letters as their base letters, joined by "_".
std::string CaseName(size_t index, std::initializer_list<std::string_view> texts);
// The options of an index as words: "CaseInsensitive", "Descending"; "Plain" for none.
std::string IndexOptionsName(TIndexOptions options);
