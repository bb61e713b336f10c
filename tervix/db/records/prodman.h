#pragma once
// Stored records of the production database "prodman":
// packed layouts, record types, field and key numbers and set types. The schema file
// data/cat/dbd/prodman.dbd describes the same layouts; a test checks the two against each other.

#include <cstddef>
#include <cstdint>

#include "tervix/db/records/layout.h"

#pragma pack(push, 1)

#pragma pack(pop)

namespace dbrec::prodman {

// Record types.

}  // namespace dbrec::prodman

namespace dbrec::prodman::layout {


}  // namespace dbrec::prodman::layout

namespace dbrec::prodman {
inline constexpr DatabaseLayout database{
    "prodman", Span<RecordLayout>{}, Span<NumberedName>{}, Span<NumberedName>{}};
}  // namespace dbrec::prodman
