#pragma once
// Stored records of the work-sheet database "munkalap":
// packed layouts, record types, field and key numbers and set types. The schema file
// data/cat/dbd/munkalap.dbd describes the same layouts; a test checks the two against each other.

#include <cstddef>
#include <cstdint>

#include "tervix/db/records/layout.h"

#pragma pack(push, 1)

#pragma pack(pop)

namespace dbrec::munkalap {

// Record types.

}  // namespace dbrec::munkalap

namespace dbrec::munkalap::layout {


}  // namespace dbrec::munkalap::layout

namespace dbrec::munkalap {
inline constexpr DatabaseLayout database{
    "munkalap", Span<RecordLayout>{}, Span<NumberedName>{}, Span<NumberedName>{}};
}  // namespace dbrec::munkalap
