// The product data lists (list kind 708): for every product of a warehouse in an item-code
// range the components it is built from, one product per page under the product's name; two
// components per line with their plain quantities, or one per line with the quantity for a
// given number of products in both units.
#pragma once
#include "tervix/lists/anyaglist.h"

// The quantity of a component per product.
float ComponentQuantity(const beepulo_rec& part);

class TAnyagTermekRootQuery : public TAnyagListQuery {
public:
    TAnyagTermekRootQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                          TPrnOut* stream);

    int Execute() override;
    int FetchList() override;
    int FilterFunc() override;
    int QueryFilterData() override;
    int QueryNonFilterData() override { return 0; }
    int PrintList() override;
    int TerminateList() override { return 0; }

    long warehouse = 1;
    std::string firstCode, lastCode;
    double multiplier = 1.0;

protected:
    void ReadParams() override;
    int FetchFailed(int) override { return kListLockRefused; }
    void AddDirectLocks(GroupLock& lock) override;
    // The headline's value and label pairs and the column headings of the layout.
    virtual std::vector<std::string> HeadlinePairs();
    virtual std::vector<const char*> Columns() = 0;
    // One product's page: its components from the first one.
    virtual void ProductBlock() = 0;
    // The component's article (the second goods object): false when missing.
    bool ComponentArticle();

    RAKTARTORZS* raktartorzs = nullptr;
    ARUTORZS* aru = nullptr;
    ARUTORZS* part = nullptr;
    BEEPULO* beepulo = nullptr;
};

class TAnyagTermekQuery : public TAnyagTermekRootQuery {
public:
    using TAnyagTermekRootQuery::TAnyagTermekRootQuery;

protected:
    std::vector<const char*> Columns() override;
    void ProductBlock() override;
};

class TAnyagTermekSpecQuery : public TAnyagTermekRootQuery {
public:
    using TAnyagTermekRootQuery::TAnyagTermekRootQuery;

protected:
    std::vector<std::string> HeadlinePairs() override;
    std::vector<const char*> Columns() override;
    void ProductBlock() override;
};
