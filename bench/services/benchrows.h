// Rows handed to a service's writer from the first one, for the service benchmarks.
#pragma once
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tervix/db/engine/recstore.h"

template <class R>
class Rows : public RecStore {
public:
    explicit Rows(int type) : RecStore(type, static_cast<int>(sizeof(R))) {}
    bool receive(const void*, int) override { return false; }
    bool first() override { return !rows.empty() && (pos = 0, true); }
    bool next() override { return ++pos < rows.size(); }
    bool hasRow() override { return pos < rows.size(); }
    bool fillRecord(void* record, int) override {
        if (pos >= rows.size()) return false;
        std::memcpy(record, &rows[pos], sizeof(R));
        return true;
    }
    std::vector<R> rows;
    size_t pos = 0;
};

// The item code of the i-th benchmark item.
inline std::string BenchCode(int i) {
    char b[17];
    std::snprintf(b, sizeof b, "C%08d", i);
    return b;
}
