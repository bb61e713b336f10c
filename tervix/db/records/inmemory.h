#pragma once
// In-memory rows that services and datasets pass between them (record type 0, no database
// record); laid out with natural alignment.

#include <cstddef>
#include <cstdint>

// The VAT rates valid from a date, as the VAT-table screens and the VAT-key list see them.
struct ervenyesafakulcs_rec {
    int32_t ervenyes;  // YYYYMMDD
    double afa1;
    double afa2;
    double afa3;
    double afa4;
    double afa5;
};

static_assert(sizeof(ervenyesafakulcs_rec) == 48);
static_assert(offsetof(ervenyesafakulcs_rec, afa1) == 8);
