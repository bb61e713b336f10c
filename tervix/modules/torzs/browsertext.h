// The lookup helpers' copy of a field's text into a fixed request member, cut to what it holds.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/vcl/db.h"

namespace browser {

template <size_t N>
void CopyCut(char (&target)[N], TField* field) {
    std::memset(target, 0, N);
    if (!field) return;
    const AnsiString text = field->AsString();
    std::memcpy(target, text.c_str(), std::min(N - 1, static_cast<size_t>(text.Length())));
}

}  // namespace browser
