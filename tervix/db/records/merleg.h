#pragma once
// Stored records of the balance-sheet database "merleg":
// packed layouts, record types, field and key numbers and set types. The schema file
// data/cat/dbd/merleg.dbd describes the same layouts; a test checks the two against each other.

#include <cstddef>
#include <cstdint>

#include "tervix/db/records/layout.h"

#pragma pack(push, 1)

#pragma pack(pop)

namespace dbrec::merleg {

// Record types.

}  // namespace dbrec::merleg

namespace dbrec::merleg::layout {


}  // namespace dbrec::merleg::layout

namespace dbrec::merleg {
inline constexpr DatabaseLayout database{
    "merleg", Span<RecordLayout>{}, Span<NumberedName>{}, Span<NumberedName>{}};
}  // namespace dbrec::merleg
