/*
 * Supplies master-detail field pairs from a stored list of lines, and leaves the pairing to the
 * base class while that list is empty.
 */
#include "vclkit/Detailsqldataset.h"

void TDetailSQLDataSet::SetLinks(const TStrings* links) {
    if (links) links_.Assign(*links);
    else links_.Clear();
}

void TDetailSQLDataSet::addLink(const AnsiString& link) { links_.Add(link); }

void TDetailSQLDataSet::GetDetailLinkFields(std::vector<TField*>& masterFields, std::vector<TField*>& detailFields) {
    if (links_.Count() == 0) {
        TSQLDataSet::GetDetailLinkFields(masterFields, detailFields);
        return;
    }
    // Cleared before the master is checked, so without a master both lists come back empty.
    masterFields.clear();
    detailFields.clear();
    TDataSet* master = Master();
    if (!master) return;
    for (int i = 0; i < links_.Count(); ++i) {
        if (links_[i].IsEmpty()) continue;
        const AnsiString detailName = links_.Names(i).IsEmpty() ? links_[i] : links_.Names(i);
        // a repeated detail name takes the master field of its first line
        const AnsiString masterName = links_.Values(detailName);
        TField* m = master->FindField(masterName);
        TField* d = FindField(detailName);
        // Added only as a pair: entry i of one list always belongs to entry i of the other.
        if (m && d) {
            masterFields.push_back(m);
            detailFields.push_back(d);
        }
    }
}
