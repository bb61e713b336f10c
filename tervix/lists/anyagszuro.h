// The item-number and collector-code filter list of the stock module (list kind 719): the lines
// of one warehouse's documents in a date range whose movement type is chosen, grouped on two
// levels by two of three codes of a line (the item code, the line's first and second collector
// codes, or in partner mode the document's two partners); the third code is shown on every line.
// Each first-level group starts a page of its own.
#pragma once
#include <string>

#include "tervix/lists/anyaglist.h"

class TAnyagSzuroRootQuery : public TAnyagListQuery {
public:
    static constexpr int kKinds = 32;

    TAnyagSzuroRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                         TPrnOut* stream);

    void ReadSzuroParams();
    // Whether the movement type is in the filter (read up to its first 0).
    bool KindListed(long kind) const;

    long firstDate = 0, lastDate = 0;
    long warehouse = 1;
    std::string firstCode, lastCode;
    int grouping1 = 0, grouping2 = 0;
    long printMode = 0;
    int partnerMode = 0;
    bool ledgerMode = false;
    long kinds[kKinds] = {};
};

class TAnyagSzuroQuery : public TAnyagSzuroRootQuery {
public:
    using TAnyagSzuroRootQuery::TAnyagSzuroRootQuery;

    int FilterFunc() override;
    int QueryFilterData() override;
    int QueryNonFilterData() override { return 0; }
    int Execute() override;
    int FetchList() override;
    int QueryList() override;
    int PrintList() override;

    // The direction of a movement type (its record's `irany`), 0 when there is none.
    int DirectionOfKind(long kind);
    // The page title of a first-level group.
    void SzuroTitle(const std::string& code);
    // The name of a code in position 1, 2 or 3; "" when it has none.
    std::string CodeName(const std::string& code, int position);

protected:
    void ReadParams() override { ReadSzuroParams(); }
    void AddCollectLocks(GroupLock& lock) override;
    void AddPrintLocks(GroupLock& lock) override;
    const char* TransactionName() const override;

private:
    // The three codes of a line by the groupings.
    void Codes(const anyagfej_rec& head, const anyaglab_rec& line, std::string& c1, std::string& c2,
               std::string& c3) const;
    bool IsItemCode(int position) const;
    bool IsSecondCollector(int position) const;
    // The movement types of the print mode's first column, under a read lock of its own.
    void KindsOfPrintMode();

    MOZGASNEM* mozgasnem_ = nullptr;
    ARUTORZS* aru_ = nullptr;
    ANYAGFEJ* fej_ = nullptr;
    ANYAGLAB* lab_ = nullptr;
    GYUJTOKOD* gyujto_ = nullptr;
    FKVSZAMLA* fkv_ = nullptr;
};

// Puts the filter list into the query registry.
void RegisterAnyagSzuroQueries();
