#pragma once
// Stored records of the general ledger database "fokonyv":
// packed layouts, record types, field and key numbers and set types. The schema file
// data/cat/dbd/fokonyv.dbd describes the same layouts; a test checks the two against each other.

#include <cstddef>
#include <cstdint>

#include "tervix/db/records/layout.h"

#pragma pack(push, 1)

#pragma pack(pop)

namespace dbrec::fokonyv {

// Record types.

}  // namespace dbrec::fokonyv

namespace dbrec::fokonyv::layout {


}  // namespace dbrec::fokonyv::layout

namespace dbrec::fokonyv {
inline constexpr DatabaseLayout database{
    "fokonyv", Span<RecordLayout>{}, Span<NumberedName>{}, Span<NumberedName>{}};
}  // namespace dbrec::fokonyv
