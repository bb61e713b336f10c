// Reads a member of a packed record by value. Assertions and containers take their arguments by
// reference, and a reference bound to a member that sits at an unaligned address is undefined
// behaviour; the copy made here is aligned.
#pragma once

template <class T>
constexpr T Val(T v) {
    return v;
}
