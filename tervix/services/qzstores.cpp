/*
 * Keeps an item-name dataset to one row per code by searching it before each insert, and holds two
 * small helpers for stamping integer fields and formatting a number.
 */
#include "tervix/services/qzstores.h"

#include <cstring>
#include <string_view>


CikknevCDSStore::CikknevCDSStore(TCikknevCDS* dataSet, int rowLimit)
    : CDSRecStore<cikknev_rec, 0>(dataSet, rowLimit) {}

// The first name received for a code wins: a later one is dropped and still reported as received.
// The search steps through the dataset, so it moves the current row.
bool CikknevCDSStore::receive(const void* record, int partKey) {
    if (rowLimit() == -1 || !dataSet()) return CDSRecStoreBase::receive(record, partKey);
    const auto* in = static_cast<const cikknev_rec*>(record);
    // The length is bounded by the field, so a code that fills it without a terminating zero is
    // still read correctly.
    const std::string_view code(in->cikkszam, strnlen(in->cikkszam, sizeof in->cikkszam));
    cikknev_rec row;
    for (bool has = first(); has; has = next()) {
        if (!fillRecord(&row, 0)) continue;
        if (sys::SameTextIC(std::string_view(row.cikkszam, strnlen(row.cikkszam, sizeof row.cikkszam)), code))
            return true;  // the code is listed already
    }
    return CDSRecStoreBase::receive(record, partKey);
}

bool IntegerFieldsAssignOperator::apply(TIntegerField* first, TIntegerField* second) {
    first->SetAsInteger(static_cast<int>(first_));
    second->SetAsInteger(static_cast<int>(second_));
    return true;
}

bool IntegerFieldsAssignOperator::apply(TIntegerField* first, TIntegerField* second, TIntegerField* third) {
    apply(first, second);
    third->SetAsInteger(static_cast<int>(third_));
    return true;
}

AnsiString WordToText(uint16_t value) { return AnsiString::Format("%hu", value); }
