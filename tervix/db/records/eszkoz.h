#pragma once
// Stored records of the fixed-asset database "eszkoz":
// packed layouts, record types, field and key numbers and set types. The schema file
// data/cat/dbd/eszkoz.dbd describes the same layouts; a test checks the two against each other.

#include <cstddef>
#include <cstdint>

#include "tervix/db/records/layout.h"

#pragma pack(push, 1)

#pragma pack(pop)

namespace dbrec::eszkoz {

// Record types.

}  // namespace dbrec::eszkoz

namespace dbrec::eszkoz::layout {


}  // namespace dbrec::eszkoz::layout

namespace dbrec::eszkoz {
inline constexpr DatabaseLayout database{
    "eszkoz", Span<RecordLayout>{}, Span<NumberedName>{}, Span<NumberedName>{}};
}  // namespace dbrec::eszkoz
