/*
 * Pairs the master's fields with this dataset's own by parameter name; a name that either side
 * lacks adds nothing, so both lists keep equal length and match by index.
 */
#include "platform/vcl/sqldataset.h"

TDataSet* TSQLDataSet::Master() const { return dataSource_ ? dataSource_->DataSet() : nullptr; }

void TSQLDataSet::GetDetailLinkFields(std::vector<TField*>& masterFields, std::vector<TField*>& detailFields) {
    masterFields.clear();
    detailFields.clear();
    TDataSet* master = Master();
    if (!master) return;
    for (int i = 0; i < Params.Count(); ++i) {
        TField* m = master->FindField(Params[i]);
        TField* d = FindField(Params[i]);
        if (m && d) {
            masterFields.push_back(m);
            detailFields.push_back(d);
        }
    }
}
