// The bytes of data/vista.ctb, compiled in when the library is built (shipped_ctb.cpp.in).
#pragma once

#include <cstddef>

namespace sys {
extern const unsigned char kShippedCountryTable[];
extern const std::size_t kShippedCountryTableSize;
}  // namespace sys
