// The stock status lists of the stock module (list kind 707): the inventory list of a warehouse
// with its variants by ledger account, over all warehouses and by batch, and the free-stock,
// order, minimum-stock, margin and stock-value lists. Every one walks the warehouse stock
// records of an item range; the stock of an item is its running booked stock (accumulation
// kind 1: incoming minus outgoing). The ledger-account and all-warehouse variants collect one
// temporary row per item and print the rows in their own order; the others print while they walk.
#pragma once
#include <string>

#include "tervix/lists/anyaglist.h"

// Accumulation kinds.
inline constexpr int kHalmozasKeszlet = 1;
inline constexpr int kHalmozasFoglalt = 2;
inline constexpr int kHalmozasRendelt = 3;
inline constexpr int kHalmozasBizAdva = 4;
inline constexpr int kHalmozasBizVeve = 5;

class TAnyagLeltarRootQuery : public TAnyagListQuery {
public:
    TAnyagLeltarRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                          TPrnOut* stream, float formVersion = 0, bool collecting = false);

    int Execute() override;
    int FetchList() override;
    int TerminateList() override { return 0; }
    // The item filter: code pattern, movement (or a correction cost), no product.
    int FilterFunc() override;
    // Reads the item's kind-1 accumulation (cleared when missing): 0.
    int QueryFilterData() override;
    // Finds the goods record: 1 unless it marks a product.
    int QueryNonFilterData() override;

    // ---- parameters and settings
    long warehouse = 1;
    char firstCode[32] = {};
    char lastCode[32] = {};
    int listType = 1;
    char pattern[32] = {};
    unsigned char mask[20] = {};
    int nameChoice = 1;
    int movements = 0;        // LELTAR_MOZGAS
    int zeroStock = 0;        // LELTAR_KESZLET
    int variant = 1;
    int certified = 0;
    int characteristics = 0;  // LELTAR_JELLEMZOK
    char type1Title[64] = {};
    int accountTitle = 0;     // LELTAR_FKVSZAMLA_CIM
    long priceForm = 0;
    int breakdown = 0;        // LELTAR_RAKTARBONTASBAN
    int unitColumn = 0;
    int firstUnit = 1;        // PARAM6 = 1

    // ---- the record objects of a run
    ARUTORZS* aru = nullptr;
    RAKTARTORZS* raktartorzs = nullptr;
    HALMOZAS* halmozas = nullptr;
    GYUJTOKOD* gyujto = nullptr;
    ANYAGJELLEMZO* jellemzo = nullptr;
    ARUJELLEMZO* arujellemzo = nullptr;
    bool goodsFound = false;
    // The item's kind-1 accumulation as the filter read it (zeros when missing).
    halmozas_rec stock{};
    bool stockFound = false;

    // The balance of an accumulation in the chosen unit; the incoming and outgoing quantity.
    double Incoming(const halmozas_rec& h) const { return firstUnit ? h.bevetelmenny : h.bevetelmenny2; }
    double Outgoing(const halmozas_rec& h) const { return firstUnit ? h.kiadasmenny : h.kiadasmenny2; }
    double Balance(const halmozas_rec& h) const { return Incoming(h) - Outgoing(h); }
    // Reads the current item's accumulation of a kind: false, with a cleared record, when there
    // is none.
    bool ReadAccumulation(int kind, halmozas_rec& out);
    // The item code of the current warehouse stock record.
    std::string ItemCode() const { return FieldText(raktartorzs->rec.cikkszam); }
    // The name printed for the current item (foreign name by PARAM7); "" without a goods record.
    std::string ItemName() const;

protected:
    void ReadParams() override;
    void AddDirectLocks(GroupLock& lock) override;
    // Positions the warehouse stock record on the first item of the range that the filter
    // accepts: the walk's start status.
    int StartWalk();
    // The rest of a walk positioned on its first item: each item through `each` (the stop
    // request polled before each) until the end (0), an error (its status) or a stop (102).
    template <class Each>
    int EachItem(Each&& each);
    // Header, title, headline and the column headings; the stream is left in the data part
    // with the page length by orientation, the line counter 0 and automatic paging on.
    void PrintPageHeading(std::initializer_list<const char*> columns);
    // The inventory columns of the variants 1 to 3 (code and name heading, price heading).
    void PrintInventoryHeading(const char* codeHeading, const char* nameHeading, const char* priceHeading);
    // A total in square brackets with the quantity decimals.
    std::string Bracketed(double value, int decimals);
    // Form line 1, the item's code and name (a blank cell without a goods record).
    void PrintCodeAndName();
    // The end of an inventory total line: the unit column's blank, the price's blank, the
    // value (or a blank) and the line feed.
    void PrintValueTail(bool valued, double value);
    // The grand total line of the collecting inventories (form line 1): the label, a blank, the
    // incoming, outgoing and balance totals in square brackets, then the value end.
    void PrintGrandTotal(const char* label, int decimals, double in, double out, double value);
    // The supplier's code and name of the current item.
    void PrintSupplier();
    // The inventory filter: the root's, then a balance that rounds to zero is left out unless
    // LELTAR_KESZLET is set.
    int InventoryFilter();
};

template <class Each>
int TAnyagLeltarRootQuery::EachItem(Each&& each) {
    int st = 0;
    while (st == 0) {
        if (Cancelled()) return kListStopped;
        each();
        st = GetNextObj();
    }
    return st == 2 ? 0 : st;
}

// Type 1, variant 1: the inventory of one warehouse with its value.
class TAnyagLeltarQuery : public TAnyagLeltarRootQuery {
public:
    TAnyagLeltarQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                      TPrnOut* stream, float formVersion = 0, bool collecting = false)
        : TAnyagLeltarRootQuery(window, abort, handOverFolder, jobSection, stream, formVersion, collecting) {}
    int FilterFunc() override { return InventoryFilter(); }
    int PrintList() override;

private:
    void PrintCharacteristics();
};

// Type 1, variant 2: the inventory grouped by the ledger account of each item's ledger type.
class TAnyagLeltarFkvQuery : public TAnyagLeltarQuery {
public:
    TAnyagLeltarFkvQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                         TPrnOut* stream, float formVersion = 0);
    int Execute() override;
    int QueryList() override;
    int PrintList() override;

protected:
    void AddCollectLocks(GroupLock& lock) override;
    void AddPrintLocks(GroupLock& lock) override;
    int PrintLockTries() override { return 5; }
    const char* TransactionName() const override;

    ANYAGFKVTIPUS* fkvtipus = nullptr;
    FKVSZAMLA* fkvszamla = nullptr;
};

// Type 1, variant 3: the inventory of an item range over all warehouses.
class TAnyagLeltarFullQuery : public TAnyagLeltarQuery {
public:
    TAnyagLeltarFullQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                          TPrnOut* stream, float formVersion = 0);
    int Execute() override;
    int FetchList() override;
    int FilterFunc() override;
    int QueryFilterData() override;
    int QueryList() override;
    int PrintList() override;

protected:
    void AddCollectLocks(GroupLock& lock) override;
    const char* TransactionName() const override;

    RAKTAR* raktar = nullptr;
};

// Type 1, variant 4: the open receipt batches of every item.
class TAnyagLeltarKeszletQuery : public TAnyagLeltarRootQuery {
public:
    TAnyagLeltarKeszletQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                             const char* jobSection, TPrnOut* stream);
    int Execute() override;
    int FilterFunc() override;
    int QueryFilterData() override;
    int QueryNonFilterData() override;
    int PrintList() override;

    int itemTotals = 1;  // CIKKOSSZESITES

protected:
    void ReadParams() override;
    void AddDirectLocks(GroupLock& lock) override;
    // Moves the batch object to the next batch whose remaining quantity is not exactly 0.
    void NextOpenBatch();

    FIFOBE* fifobe = nullptr;
    FIFOKI* fifoki = nullptr;
};

// Type 2: booked stock beside the reserved, ordered and consignment quantities.
class TAnyagLeltarSzabadQuery : public TAnyagLeltarRootQuery {
public:
    using TAnyagLeltarRootQuery::TAnyagLeltarRootQuery;
    int FilterFunc() override;
    int QueryFilterData() override { return 0; }
    int QueryNonFilterData() override;
    int PrintList() override;
};

// Type 3: the items with an open order quantity.
class TAnyagLeltarRendQuery : public TAnyagLeltarRootQuery {
public:
    using TAnyagLeltarRootQuery::TAnyagLeltarRootQuery;
    int FilterFunc() override;
    int QueryFilterData() override;
    int QueryNonFilterData() override;
    int PrintList() override;

    halmozas_rec ordered{};
};

// Type 4: the items that have a minimum quantity, with their shortage.
class TAnyagLeltarMinQuery : public TAnyagLeltarRootQuery {
public:
    using TAnyagLeltarRootQuery::TAnyagLeltarRootQuery;
    int FilterFunc() override;
    int QueryFilterData() override { return 0; }
    int QueryNonFilterData() override;
    int PrintList() override;

    int freeStock = 0;  // LELTARMINIMUM
};

// Type 5: sales value, purchase value of the goods sold and the margin.
class TAnyagLeltarArresQuery : public TAnyagLeltarRootQuery {
public:
    using TAnyagLeltarRootQuery::TAnyagLeltarRootQuery;
    int PrintList() override;
};

// Type 6: received and issued value against the stock value.
class TAnyagLeltarErtekQuery : public TAnyagLeltarRootQuery {
public:
    using TAnyagLeltarRootQuery::TAnyagLeltarRootQuery;
    int PrintList() override;
};

// The ledger account number of a ledger type record: the text behind the type's number and its
// 31-character name.
std::string LedgerAccountOf(const anyagfkvtipus_rec& type);

// Puts the stock status lists into the query registry.
void RegisterAnyagLeltarQueries();
