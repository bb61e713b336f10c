// The goods sales summary: per goods code the quantity and value invoiced before the period
// (opening), within it (period) and both together (closing), with totals per item group, in
// goods order or one page per party; optionally in the goods' second unit and in thousands.
#pragma once
#include <memory>
#include <string>

#include "tervix/lists/szlalst/szlaforgalom.h"
#include "tervix/lists/szlalst/szlaosszesito.h"

class TSzamlaAruEladasQuery : public TSzlaCollectingQuery {
public:
    // Opening quantity and value, period quantity and value.
    struct Sums {
        double v[4] = {};
        void Add(const Sums& o) {
            for (int i = 0; i < 4; ++i) v[i] += o.v[i];
        }
    };

    TSzamlaAruEladasQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                          TPrnOut* stream);
    ~TSzamlaAruEladasQuery() override;

    int Execute() override;
    // Every invoice fulfilled up to the end date: the earlier ones make the opening columns.
    int FilterFunc() override;
    int FetchList() override { return 0; }
    // The row collection: 103 when no pad gave a first invoice, the status of a row that was
    // not stored, 102 after a stop, else 0.
    int QueryList() override;
    int TerminateList() override { return 0; }
    virtual void ReadListParams();
    virtual void MakePageHead();

    // Adds one row to the sums: the quantity in the second unit where the goods have one, the
    // value at the final unit price, both in thousands when asked.
    void AddRow(const eladasosszesito_rec& r, Sums& sums);

    long startDate = 0, endDate = 0;
    long order = 1;
    int partyKind = 1;
    bool secondUnit = false;
    bool thousands = false;
    std::string goodsFrom, goodsTo, partyFrom, partyTo;  // an empty highest code is open

protected:
    // The goods line of one goods code's sums.
    void PrintGoodsLine(const std::string& code, const std::string& name, const Sums& s);
    // The total block, the item-group section and the pad list.
    void PrintClosing(const Sums& total, const TCikkCsoportEladas& groups);
    // The group of the goods record of a code (0 without one); the goods record object then
    // stands on the goods.
    long GoodsGroup(const std::string& code);
    void LoadGroups(TCikkCsoportEladas& groups);

    std::unique_ptr<ELADASOSSZESITO> byGoods, byPartner;
    ELADASOSSZESITO* row = nullptr;
    std::unique_ptr<ARUTORZS> aru;
    bool aruFound = false;
};

class TSzamlaAruEladasAruQuery : public TSzamlaAruEladasQuery {
public:
    using TSzamlaAruEladasQuery::TSzamlaAruEladasQuery;
    int PrintList() override;
};

class TSzamlaAruEladasPartnerQuery : public TSzamlaAruEladasQuery {
public:
    using TSzamlaAruEladasQuery::TSzamlaAruEladasQuery;
    int PrintList() override;
};
