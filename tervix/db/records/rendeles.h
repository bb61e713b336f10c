#pragma once
// Stored records of the order database "rendeles":
// packed layouts, record types, field and key numbers and set types. The schema file
// data/cat/dbd/rendeles.dbd describes the same layouts; a test checks the two against each other.

#include <cstddef>
#include <cstdint>

#include "tervix/db/records/layout.h"

#pragma pack(push, 1)

#pragma pack(pop)

namespace dbrec::rendeles {

// Record types.

}  // namespace dbrec::rendeles

namespace dbrec::rendeles::layout {


}  // namespace dbrec::rendeles::layout

namespace dbrec::rendeles {
inline constexpr DatabaseLayout database{
    "rendeles", Span<RecordLayout>{}, Span<NumberedName>{}, Span<NumberedName>{}};
}  // namespace dbrec::rendeles
