// Records kept in memory for a writer: received one by one, handed out from the first.
#pragma once
#include <cstring>
#include <vector>

#include "tervix/db/engine/recstore.h"

namespace dbw {

template <class Rec>
class RowStore : public RecStore {
public:
    explicit RowStore(int type) : RecStore(type, static_cast<int>(sizeof(Rec))) {}
    bool receive(const void* record, int) override {
        rows.push_back(*static_cast<const Rec*>(record));
        return true;
    }
    bool first() override {
        pos_ = 0;
        return !rows.empty();
    }
    bool next() override { return ++pos_ < rows.size(); }
    bool hasRow() override { return pos_ < rows.size(); }
    bool fillRecord(void* record, int) override {
        if (pos_ >= rows.size()) return false;
        std::memcpy(record, &rows[pos_], sizeof(Rec));
        return true;
    }
    std::vector<Rec> rows;

private:
    size_t pos_ = 0;
};

}  // namespace dbw
