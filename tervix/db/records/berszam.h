#pragma once
// Stored records of the payroll accounting database "berszam":
// packed layouts, record types, field and key numbers and set types. The schema file
// data/cat/dbd/berszam.dbd describes the same layouts; a test checks the two against each other.

#include <cstddef>
#include <cstdint>

#include "tervix/db/records/layout.h"

#pragma pack(push, 1)

#pragma pack(pop)

namespace dbrec::berszam {

// Record types.

}  // namespace dbrec::berszam

namespace dbrec::berszam::layout {


}  // namespace dbrec::berszam::layout

namespace dbrec::berszam {
inline constexpr DatabaseLayout database{
    "berszam", Span<RecordLayout>{}, Span<NumberedName>{}, Span<NumberedName>{}};
}  // namespace dbrec::berszam
