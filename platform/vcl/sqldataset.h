// TSQLDataSet: the class library's SQL dataset, as far as its master-detail links go. There is
// no SQL database layer here: the dataset keeps its rows in memory (a client dataset), its
// command text and the names of its query parameters; its data source names the master. What
// asks for its detail link fields gets, for each parameter, the master field of the parameter's
// name and its own field of that name, when both exist.
#pragma once
#include <vector>

#include "platform/sys/classes.h"
#include "platform/vcl/dbclient.h"

class TSQLDataSet : public TClientDataSet {
public:
    explicit TSQLDataSet(TComponent* owner) : TClientDataSet(owner) {}
    AnsiString CommandText;
    TStringList Params;  // the parameter names, one a line
    TDataSource* DataSource() const { return dataSource_; }
    void SetDataSource(TDataSource* s) { dataSource_ = s; }
    // The master of the link (the data source's dataset), or null.
    TDataSet* Master() const;
    // Clears both lists and fills them in parallel: master fields and the detail fields they
    // link to.
    virtual void GetDetailLinkFields(std::vector<TField*>& masterFields, std::vector<TField*>& detailFields);

private:
    TDataSource* dataSource_ = nullptr;
};
