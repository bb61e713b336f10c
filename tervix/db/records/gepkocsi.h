#pragma once
// Stored records of the vehicle database "gepkocsi":
// packed layouts, record types, field and key numbers and set types. The schema file
// data/cat/dbd/gepkocsi.dbd describes the same layouts; a test checks the two against each other.

#include <cstddef>
#include <cstdint>

#include "tervix/db/records/layout.h"

#pragma pack(push, 1)

#pragma pack(pop)

namespace dbrec::gepkocsi {

// Record types.

}  // namespace dbrec::gepkocsi

namespace dbrec::gepkocsi::layout {


}  // namespace dbrec::gepkocsi::layout

namespace dbrec::gepkocsi {
inline constexpr DatabaseLayout database{
    "gepkocsi", Span<RecordLayout>{}, Span<NumberedName>{}, Span<NumberedName>{}};
}  // namespace dbrec::gepkocsi
