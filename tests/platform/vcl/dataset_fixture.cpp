#include "dataset_fixture.h"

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
    for (ds.First(); !ds.Eof(); ds.Next()) {
        if (!out.empty()) out += ",";
        out += sys::ToUtf8(f->AsString().view());
    }
    return out;
}
