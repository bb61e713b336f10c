// The price list of one selling-price form in one warehouse over an item-code range (list kind
// 711): per article the net price, the VAT rate, the VAT amount and the gross price, the stored
// price being net or gross by the form's setting for item group 16384.
#pragma once
#include "tervix/lists/anyaglist.h"

class TAnyagArlistaQuery : public TAnyagListQuery {
public:
    TAnyagArlistaQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                       TPrnOut* stream);
    ~TAnyagArlistaQuery() override;

    int Execute() override;
    int FetchList() override;
    int FilterFunc() override;
    int PrintList() override;
    int TerminateList() override { return 0; }

    long warehouse = 1;
    std::string firstCode, lastCode;
    long priceForm = 1;

protected:
    void ReadParams() override;
    int FetchFailed(int) override { return kListLockRefused; }
    void AddDirectLocks(GroupLock& lock) override;
    // The price form's name under a short lock of its own; "" when refused or missing.
    std::string PriceFormName();
    // Whether the form's prices are stored net (no setting: net).
    bool StoredNet();

    ARUTORZS* aru = nullptr;
    ELADASIAR* ar = nullptr;
    CIKKARFORMA* setting = nullptr;
    StoreObj* aruArforma = nullptr;
};

