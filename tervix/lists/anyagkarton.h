// The stock card lists of the stock module (list kind 702, sub-kinds 1 to 5): the itemised card
// with a running balance and values, the one-line summary per item, the itemised card of one
// partner, the fixed-page register of goods in production, the summary by partner and movement
// class, the turnover list of a period with its item-group summary, and the consignment
// settlement per consignor. They share the card parameters, the movement-type and movement-class
// tables, the warehouse selection, the page header and the item title.
#pragma once
#include "tervix/lists/cikkcsoport.h"
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "tervix/lists/anyaglist.h"

// ---- the lists' clock ----

// What the lists take of the clock: today's date and the time of day to the millisecond.
struct ListClockTime {
    int year = 2000, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};
using ListClockSource = ListClockTime (*)();
// The clock the stock card and excise lists read (null restores the system clock).
void SetListClock(ListClockSource source);
ListClockTime ListNow();
// A date as YYYYMMDD.
long TDateToLong(const ListClockTime& date);

// ---- the root of the cards ----

class TAnyagKartonRootQuery : public TAnyagListQuery {
public:
    TAnyagKartonRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                          TPrnOut* stream, bool collecting = false);

    // The movement-type and movement-class tables and the warehouse: 0 or 601.
    int FetchList() override;
    // The direction of a movement type (0 when unknown); its movement class in `klass` (-1 when
    // unknown).
    int MovementKindDirection(long type, long* klass = nullptr) const;
    // Page header, headline and column headings of sub-kinds 1 to 4.
    void KartonHeadline();
    // The page title of an item.
    void KartonItemTitle(const std::string& code);

    struct MovementKind {
        long number = 0;
        long klass = 0;
        std::string name;
        int direction = 0;
    };
    struct MovementClass {
        long number = 0;
        std::string name;
        double quantity = 0;
    };
    std::vector<MovementKind> kinds;
    std::vector<MovementClass> classes;

    // The card parameters.
    long warehouse = 1;
    std::string firstCode, lastCode;
    long movementClass = 1;
    int subKind = 1;
    std::string partnerCode;
    std::string pattern;
    int partnerField = 1;
    long firstSerial = 1, lastSerial = 1;
    long firstDate = 0, lastDate = 0;
    bool dateRange = false;
    int titleForm = -1;
    int showIdentifier = 0;
    int companyData = 0;
    std::string companyLabel;
    unsigned char mask[16] = {};

protected:
    void ReadParams() override { ReadKartonParams(); }
    void ReadKartonParams();
    // The book-mode rule: first-unit lists drop book mode 2, the others book mode 1.
    bool BookModeDrops(unsigned char konyvmod) const;
    // The document's partner by the partner-field parameter.
    std::string HeadPartner(const anyagfej_rec& head) const;
    // The key images of the printing walk over the lines on their item key; `widen`: the
    // document parts span every number.
    void CardRange(void* from, void* to, bool widen) const;
    // The upper item bound as a key text: a bound of tildes only is the highest key.
    void UpperItem(char* out, int width, const std::string& code) const;
    // The item's name from the goods records ("" when missing); `found` tells which.
    std::string ItemName(const std::string& code, bool* found = nullptr);
    std::string MovementClassName(long number) const;
    // Starts a walk over the collected rows between two key images: 0, 103 without rows, else
    // the walk's status.
    int StartRowWalk(TEMPLIST* rows, const char* from, const char* to);

    ANYAGFEJ* fej = nullptr;
    ANYAGLAB* lab = nullptr;
    ARUTORZS* aru = nullptr;
    GYUJTOKOD* gyujto = nullptr;
};

// ---- itemised card, summary, partner card, register ----

class TAnyagKartonTetelesQuery : public TAnyagKartonRootQuery {
public:
    using TAnyagKartonRootQuery::TAnyagKartonRootQuery;
    int Execute() override;
    int FilterFunc() override;
    int QueryFilterData() override;
    int QueryNonFilterData() override { return 0; }
    int PrintList() override;

protected:
    void AddDirectLocks(GroupLock& lock) override;
    // Starts the printing walk: 0, 2 for an empty range, else the walk's status.
    int StartCardWalk();
    // Quantity, unit price and value of the current line.
    void LineAmounts(const std::string& item, double& q, double& p, double& v);
    // The filter of the card's lines; `beforeRange`: the lines dated before the date range
    // instead of those within it.
    int CardLine(bool beforeRange);
    // The stock and value of each item on the day before the date range (none without one).
    struct Opening {
        double quantity = 0, value = 0;
    };
    int CollectOpenings();
    Opening OpeningOf(const std::string& item) const;
    std::map<std::string, Opening> openings;  // by the upper-case item code
    // The itemised cards' walk (partner: the partner card's differences).
    int PrintItemised(bool partner);
};

class TAnyagKartonNyilvQuery : public TAnyagKartonTetelesQuery {
public:
    using TAnyagKartonTetelesQuery::TAnyagKartonTetelesQuery;
    int PrintList() override;

    unsigned emptyLines = 0;
    int emptyFirstPageOnly = 0;
    std::string logo;
    unsigned capacity = 34;
    unsigned lineCount = 0;
    int pageNumber = 1;

protected:
    void NyilvSetup();
    void NyilvPageHeader(const std::string& item);
    void NyilvPageEnd();
};

class TAnyagKartonKivonatQuery : public TAnyagKartonTetelesQuery {
public:
    using TAnyagKartonTetelesQuery::TAnyagKartonTetelesQuery;
    int PrintList() override;
};

class TAnyagKartonPrtTetelesQuery : public TAnyagKartonTetelesQuery {
public:
    using TAnyagKartonTetelesQuery::TAnyagKartonTetelesQuery;
    int FilterFunc() override;
    int PrintList() override;
};

// ---- summary by partner ----

class TAnyagKartonPrtKivonatQuery : public TAnyagKartonRootQuery {
public:
    TAnyagKartonPrtKivonatQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                const char* jobSection, TPrnOut* stream);
    int Execute() override;
    int FilterFunc() override;
    int QueryList() override;
    int PrintList() override;
    // Adds to the running quantity of a movement class (nothing for an unknown class).
    void AddToMovementType(long klass, double quantity);

protected:
    void AddCollectLocks(GroupLock& lock) override;
    void AddPrintLocks(GroupLock& lock) override;
    int PrintLockTries() override { return 5; }
    const char* TransactionName() const override;

    ANYAGLAB* byKey = nullptr;
    TEMPLIST* row = nullptr;
};

// ---- turnover ----

class TAnyagKartonForgalomQuery : public TAnyagKartonRootQuery {
public:
    using TAnyagKartonRootQuery::TAnyagKartonRootQuery;
    int Execute() override;
    int FilterFunc() override;
    int QueryFilterData() override;
    int QueryNonFilterData() override { return 0; }
    int PrintList() override;
    // The item group of an item, 0 when the item is missing.
    long ItemGroupOf(const std::string& code);

    int turnoverFilter = 0;
    long returnKind = 0;      // the return movement type, 0: none
    int registerPrice = 0;

protected:
    void AddDirectLocks(GroupLock& lock) override;
    void ForgalomHeadline();

    RAKTARTORZS* raktartorzs = nullptr;
    CIKKCSOPORT* csoport = nullptr;
};

// ---- consignment settlement ----

class TAnyagKartonBizomanyosQuery : public TAnyagKartonRootQuery {
public:
    TAnyagKartonBizomanyosQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder,
                                const char* jobSection, TPrnOut* stream);
    int Execute() override;
    int QueryList() override;
    int PrintList() override;

protected:
    void AddCollectLocks(GroupLock& lock) override;
    void AddPrintLocks(GroupLock& lock) override;
    int PrintLockTries() override { return 5; }
    const char* TransactionName() const override;
    void BizomanyosHeadline();
    // The consignor of a sale line: the partner and price of the nearest earlier consignment
    // receipt of the item in item-key order; false when there is none.
    bool FindConsignor(const anyaglab_rec& sale, std::string& partner, double& price);

    RAKTARTORZS* raktartorzs = nullptr;
    ANYAGFEJ* fej2 = nullptr;
    ANYAGLAB* lab2 = nullptr;
    TEMPLIST* row = nullptr;
};

// Puts the stock card lists into the query registry.
void RegisterAnyagKartonQueries();
