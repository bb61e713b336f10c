#pragma once
// Stored records of the postal-code database "irszam":
// packed layouts, record types, field and key numbers and set types. The schema file
// data/cat/dbd/irszam.dbd describes the same layouts; a test checks the two against each other.

#include <cstddef>
#include <cstdint>

#include "tervix/db/records/layout.h"

#pragma pack(push, 1)

// 10000: Postal code of a settlement.
// Keys: 1 irszam (duplicates); 2 helyseg (duplicates).
struct irszam_rec {
    char megye[31];
    char irszam[7];
    char helyseg[41];
};

#pragma pack(pop)

static_assert(sizeof(irszam_rec) == 79);
static_assert(offsetof(irszam_rec, megye) == 0);
static_assert(offsetof(irszam_rec, irszam) == 31);
static_assert(offsetof(irszam_rec, helyseg) == 38);

namespace dbrec::irszam {

// Record types.
constexpr int IRSZAM = 10000;

// Field numbers of irszam_rec.
constexpr int F_IRSZAM_MEGYE = 0;
constexpr int F_IRSZAM_IRSZAM = 1;
constexpr int F_IRSZAM_HELYSEG = 2;
// Keys of irszam_rec.
constexpr int K_IRSZAM_IRSZAM = 1;
constexpr int K_IRSZAM_HELYSEG = 2;

}  // namespace dbrec::irszam

namespace dbrec::irszam::layout {

inline constexpr FieldLayout irszam_rec_fields[] = {
    TERVIX_DBREC_FIELD(irszam_rec, megye),
    TERVIX_DBREC_FIELD(irszam_rec, irszam),
    TERVIX_DBREC_FIELD(irszam_rec, helyseg),
};

inline constexpr RecordLayout records[] = {
    TERVIX_DBREC_RECORD(irszam_rec, 10000),
};

inline constexpr NumberedName keys[] = {
    {"K_IRSZAM_IRSZAM", 1},
    {"K_IRSZAM_HELYSEG", 2},
};

}  // namespace dbrec::irszam::layout

namespace dbrec::irszam {
inline constexpr DatabaseLayout database{
    "irszam", layout::records, layout::keys, Span<NumberedName>{}};
}  // namespace dbrec::irszam
