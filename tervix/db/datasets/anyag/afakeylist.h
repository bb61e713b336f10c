// What the item datasets need of the VAT key list: the list itself (its order is set by field
// name around each step) and its step that brings one row's rate, key text and printable text
// into step (modes 2 and 3 take the key from the rate, 0 and 1 the rate from the key).
#pragma once
#include <functional>

#include "platform/vcl/dbclient.h"

struct AfaKeyList {
    TClientDataSet* list = nullptr;
    // rate (float field), key (string field), printable text (string field or null), mode
    std::function<void(TField*, TField*, TField*, int)> sync;
};

// Orders the list by its "ertek" field (modes 2 and 3) or its "kod" field (modes 0 and 1) for
// the lifetime of the guard, and gives its index name back afterwards.
class AfaKeyOrder {
public:
    AfaKeyOrder(const AfaKeyList* keys, int mode);
    ~AfaKeyOrder();
    AfaKeyOrder(const AfaKeyOrder&) = delete;
    AfaKeyOrder& operator=(const AfaKeyOrder&) = delete;

private:
    TClientDataSet* list_ = nullptr;
    AnsiString indexName_;
};
