// What the build compiles into the library from the source tree (shipped_ctb.cpp.in): the bytes
// of data/vista.ctb, and the tree's own folder, where a program run from the build folder finds
// the shipped data. Kept out of the other sources' compile commands, so that the compiler cache
// serves a checkout in another folder.
#pragma once

#include <cstddef>

namespace sys {
extern const unsigned char kShippedCountryTable[];
extern const std::size_t kShippedCountryTableSize;
extern const char* const kBuildSourceRoot;
}  // namespace sys
