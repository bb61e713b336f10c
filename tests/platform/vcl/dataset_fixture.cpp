/*
 * Builds a dataset of five stored fields for the tests, reads one column back as joined text and
 * makes names for test cases. Texts go in through sys::FromUtf8 and come out through sys::ToUtf8,
 * so expectations can be plain UTF-8 literals. The maker hands over an open dataset standing on
 * its first row.
 */
#include "dataset_fixture.h"

#include "tests/casename.h"

#include "platform/sys/codepage.h"

std::unique_ptr<TClientDataSet> MakeWarehouses(const std::vector<WarehouseRow>& rows) {
    auto ds = std::make_unique<TClientDataSet>(nullptr);
    ds->FieldDefs()->Add("raktarkod", ftInteger);
    ds->FieldDefs()->Add("nev", ftString, 20);
    ds->FieldDefs()->Add("segednaplo", ftBoolean);
    ds->FieldDefs()->Add("devizanem", ftString, 4);
    ds->FieldDefs()->Add("ertek", ftFloat);
    ds->CreateDataSet();
    for (const WarehouseRow& r : rows) {
        ds->Append();
        ds->FieldByName("raktarkod")->SetAsInteger(r.raktarkod);
        ds->FieldByName("nev")->SetAsString(AnsiString(sys::FromUtf8(r.nev)));
        ds->FieldByName("segednaplo")->SetAsBoolean(r.segednaplo);
        // A null pointer leaves the field unset, so the posted row holds no value there.
        if (r.devizanem) ds->FieldByName("devizanem")->SetAsString(r.devizanem);
        ds->FieldByName("ertek")->SetAsFloat(r.ertek);
        ds->Post();
    }
    ds->First();
    return ds;
}

std::unique_ptr<TClientDataSet> MakeWarehouses() {
    return MakeWarehouses({
        {1, "Központi", false, "", 100},
        {2, "Segéd", true, "EUR", 200},
        {3, "ábel", false, nullptr, 300},
        {40960, "Tiltott", false, "HUF", 400},
        {50000, "Zárt", true, nullptr, 500},
    });
}

std::string Column(TDataSet& ds, const char* field) {
    std::string out;
    TField* f = ds.FieldByName(field);
    // The walk moves the caller's cursor and leaves it at the end, so a caller that needs a
    // certain row must go there again.
    for (ds.First(); !ds.Eof(); ds.Next()) {
        if (!out.empty()) out += ",";
        out += sys::ToUtf8(f->AsString().view());
    }
    return out;
}

std::string CaseName(size_t index, std::initializer_list<std::string_view> texts) {
    std::string name = std::to_string(index);
    for (std::string_view text : texts) {
        const std::string piece = casename::Clean(std::string(text));
        if (!piece.empty()) name += "_" + piece;
    }
    return name;
}

std::string IndexOptionsName(TIndexOptions options) {
    std::string out;
    if (options & ixCaseInsensitive) out += "CaseInsensitive";
    if (options & ixDescending) out += "Descending";
    return out.empty() ? "Plain" : out;
}
