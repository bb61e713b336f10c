#pragma once
// Stored records of the wage database "ber":
// packed layouts, record types, field and key numbers and set types. The schema file
// data/cat/dbd/ber.dbd describes the same layouts; a test checks the two against each other.

#include <cstddef>
#include <cstdint>

#include "tervix/db/records/layout.h"

#pragma pack(push, 1)

#pragma pack(pop)

namespace dbrec::ber {

// Record types.

}  // namespace dbrec::ber

namespace dbrec::ber::layout {


}  // namespace dbrec::ber::layout

namespace dbrec::ber {
inline constexpr DatabaseLayout database{
    "ber", Span<RecordLayout>{}, Span<NumberedName>{}, Span<NumberedName>{}};
}  // namespace dbrec::ber
