#pragma once
// Stored records of the register database "nyilv":
// packed layouts, record types, field and key numbers and set types. The schema file
// data/cat/dbd/nyilv.dbd describes the same layouts; a test checks the two against each other.

#include <cstddef>
#include <cstdint>

#include "tervix/db/records/layout.h"

#pragma pack(push, 1)

#pragma pack(pop)

namespace dbrec::nyilv {

// Record types.

}  // namespace dbrec::nyilv

namespace dbrec::nyilv::layout {


}  // namespace dbrec::nyilv::layout

namespace dbrec::nyilv {
inline constexpr DatabaseLayout database{
    "nyilv", Span<RecordLayout>{}, Span<NumberedName>{}, Span<NumberedName>{}};
}  // namespace dbrec::nyilv
