// The item-code summaries of the invoice lists: every invoice item that carries a short item
// code, in the selected pads and a fulfilment-date range, is collected as a summary row in the
// temporary list database, and the lists print the rows item code first or partner first,
// itemised or summed per code and partner, or as the turnover per item code.
#pragma once
#include <string>

#include "tervix/lists/szlalst/szlaosszesito.h"

// The family root: the parameters, the row collection over the selected pads and the run. The
// rows are those of the goods summaries with the item's short code as the goods code, so the
// printing of the goods summaries serves here too.
class TTetelOsszesitoRootQuery : public TAruOsszesitoRootQuery {
public:
    // itemFirst: the order of the list (item code first, or partner code first).
    TTetelOsszesitoRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                             TPrnOut* stream, bool itemFirst);

    // "PARAM1" 2: "GYUJTO1" and "GYUJTO2" bound the partner codes, else the item codes; the
    // other code is listed whole. An empty or "~" last code is open.
    void ReadListParams() override;
    // Header "Anyag: Tételkód összesítő lista"; the stream moves to the headline part.
    void MakePageHead() override;

    long rangeKind = 1;  // "PARAM1"

protected:
    // The rows of the items of the header under the walk that carry an item code (the goods
    // summaries' collection walks the pads).
    int CollectItems() override;
    const char* CollectionName() const override;
    bool RowsInGoodsOrder() const override { return GoodsFirst(); }
};

// The page heads of the item-first and partner-first lists.
class TTetelAruListaRootQuery : public TTetelOsszesitoRootQuery {
public:
    TTetelAruListaRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                            TPrnOut* stream)
        : TTetelOsszesitoRootQuery(window, abort, handOverFolder, jobSection, stream, true) {}
    void MakePageHead() override;
};

class TTetelPartnerListaRootQuery : public TTetelOsszesitoRootQuery {
public:
    TTetelPartnerListaRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                const char* jobSection, TPrnOut* stream)
        : TTetelOsszesitoRootQuery(window, abort, handOverFolder, jobSection, stream, false) {}
    void MakePageHead() override;
};

class TTetelAruTetelesListaQuery : public TTetelAruListaRootQuery {
public:
    using TTetelAruListaRootQuery::TTetelAruListaRootQuery;
    int PrintList() override { return PrintItemised(); }
};

class TTetelPartnerTetelesListaQuery : public TTetelPartnerListaRootQuery {
public:
    using TTetelPartnerListaRootQuery::TTetelPartnerListaRootQuery;
    int PrintList() override { return PrintItemised(); }
};

class TTetelAruKivonatListaQuery : public TTetelAruListaRootQuery {
public:
    using TTetelAruListaRootQuery::TTetelAruListaRootQuery;
    int PrintList() override;
    // One summed line: code, name, quantity, net, gross.
    virtual void PrintGroupLine(const char* code, const char* name, double quantity, double net, double vat);
};

class TTetelPartnerKivonatListaQuery : public TTetelPartnerListaRootQuery {
public:
    using TTetelPartnerListaRootQuery::TTetelPartnerListaRootQuery;
    int PrintList() override;
    virtual void PrintGroupLine(const char* code, const char* name, double quantity, double net, double vat);
};

// The turnover per item code: quantity and sales value summed per code, one line each, and the
// grand total.
class TTetelOsszesitoForgalomQuery : public TTetelAruListaRootQuery {
public:
    using TTetelAruListaRootQuery::TTetelAruListaRootQuery;
    void MakePageHead() override;
    int PrintList() override;
};
