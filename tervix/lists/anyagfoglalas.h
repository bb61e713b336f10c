// The reservation list (list kind 712): for one series of a product, each component's need, its
// free stock in the warehouse (booked - reserved - given on consignment + taken on consignment),
// the quantity to order and the component's supplier. It prints while it walks the product's
// components.
#pragma once
#include <string>

#include "tervix/lists/anyaglist.h"

class TAnyagFoglalasQuery : public TAnyagListQuery {
public:
    TAnyagFoglalasQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                        TPrnOut* stream);

    int Execute() override;
    int FetchList() override { return SelectRaktar(warehouse); }
    int PrintList() override;
    int TerminateList() override { return 0; }

    long warehouse = 1;
    int showAll = 1;
    char product[32] = {};
    double series = 1;

protected:
    void ReadParams() override;
    int FetchFailed(int) override { return kListLockRefused; }
    void AddDirectLocks(GroupLock& lock) override;

private:
    // The balance of a kind of the component's accumulation in the warehouse (0 without one).
    double Balance(const char* code, int kind);

    ARUTORZS* termek = nullptr;
    ARUTORZS* aru = nullptr;
    RAKTARTORZS* raktartorzs = nullptr;
    HALMOZAS* halmozas = nullptr;
    BEEPULO* beepulo = nullptr;
    GYUJTOKOD* gyujto = nullptr;
};


void RegisterAnyagFoglalasQueries();
