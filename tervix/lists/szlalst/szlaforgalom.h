// The turnover lists of the invoiced goods: the purchase value (registered price × quantity) set
// against the sales value, with the margin in total, per unit and in percent, per goods code,
// per party and per item group; and the item-group table the goods lists sum into.
#pragma once
#include <string>
#include <vector>

#include "tervix/lists/cikkcsoport.h"
#include "tervix/lists/szlalst/szlaosszesito.h"

using TCikkCsoportEladas = TCikkCsoport;

// The margin cells of a turnover line: the margin, the margin per unit (empty without quantity)
// and the margin percent of the sales value (ofSales) or of the purchase value (empty when that
// divisor is 0).
struct ForgalomValues {
    double quantity = 0, purchase = 0, sales = 0;
    void Add(const szamlaosszesito_rec& r);
    void Add(const ForgalomValues& o) { quantity += o.quantity, purchase += o.purchase, sales += o.sales; }
    double Margin() const { return sales - purchase; }
};

class TAruOsszesitoForgalomQuery : public TAruListaRootQuery {
public:
    using TAruListaRootQuery::TAruListaRootQuery;
    void MakePageHead() override;
    int PrintList() override;
    // Goods code, item name, quantity, purchase and sales value, margin, per unit, percent.
    void PrintGoodsLine(const char* code, const char* name, const ForgalomValues& v);

protected:
    // The item-group form: the table it sums into (none in the plain list).
    virtual void AfterGoodsLine(const char*, const ForgalomValues&) {}
    virtual void AfterTotals() {}
    virtual bool SelfPaging() const { return false; }
    bool ofSales_ = true;
};

class TAruOsszesitoForgalomSpecQuery : public TAruOsszesitoForgalomQuery {
public:
    TAruOsszesitoForgalomSpecQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                   const char* jobSection, TPrnOut* stream);
    int Execute() override;
    int PrintPhase() override;

protected:
    void AfterGoodsLine(const char* code, const ForgalomValues& v) override;
    void AfterTotals() override;
    bool SelfPaging() const override { return true; }

private:
    TCikkCsoport groups_;
    ARUTORZS* aru_ = nullptr;
};

class TPartnerForgalomQuery : public TPartnerListaRootQuery {
public:
    using TPartnerListaRootQuery::TPartnerListaRootQuery;
    void MakePageHead() override;
    int PrintList() override;
};

// The margin-per-unit and margin-percent cells of a turnover line (empty cells where the divisor
// is 0), then the line feed.
void PrintMarginCells(TPrnOut& out, const ForgalomValues& v, bool ofSales, bool average);
