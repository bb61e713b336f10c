// The pointers of an argument list ended by a null pointer (the package's "first, ..." lists).
#pragma once
#include <cstdarg>
#include <vector>

template <class T>
std::vector<T*> NullTerminated(T* first, va_list ap) {
    std::vector<T*> out;
    for (T* p = first; p; p = va_arg(ap, T*)) out.push_back(p);
    return out;
}

// Declares `out` holding the list that starts with the named last fixed argument `first`.
#define VCLKIT_NULL_LIST(T, first, out) \
    std::vector<T*> out;                 \
    {                                    \
        va_list ap_;                     \
        va_start(ap_, first);            \
        out = NullTerminated<T>(first, ap_); \
        va_end(ap_);                     \
    }
