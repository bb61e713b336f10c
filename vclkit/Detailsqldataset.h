// TDetailSQLDataSet: an SQL dataset whose master-detail field pairs are listed, one a line, as
// "detail field=master field" in Links, instead of being taken from its query parameters.
// Without links it links as any SQL dataset does.
#pragma once
#include "platform/sys/classes.h"
#include "platform/vcl/sqldataset.h"

class TDetailSQLDataSet : public TSQLDataSet {
public:
    explicit TDetailSQLDataSet(TComponent* owner) : TSQLDataSet(owner) {}
    TStrings* Links() { return &links_; }
    // Copies the lines.
    void SetLinks(const TStrings* links);
    void addLink(const AnsiString& link);
    void GetDetailLinkFields(std::vector<TField*>& masterFields, std::vector<TField*>& detailFields) override;

private:
    TStringList links_;
};
