// What the invoice list tests share to read a body's numbers and to put a fault into a run: the
// cells of a body line, an amount as the lists print it, a query that presses the progress
// window's stop after its n-th accepted record, and a temporary database that refuses rows.
#pragma once
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "pageout/abortwin.h"
#include "tervix/lists/tempdb.h"

namespace szlalst {

// "1.234,56" and "-" as numbers.
inline double Amount(const std::string& text) {
    if (text == "-" || text.empty()) return 0;
    std::string plain;
    for (char ch : text)
        if (ch == ',') plain += '.';
        else if (ch != '.') plain += ch;
    return std::strtod(plain.c_str(), nullptr);
}

// The texts of a body line's "formline:text|" cells.
inline std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    size_t at = 0;
    while (at < line.size()) {
        size_t colon = line.find(':', at), bar = line.find('|', at);
        if (colon == std::string::npos || bar == std::string::npos) break;
        cells.push_back(line.substr(colon + 1, bar - colon - 1));
        at = bar + 1;
    }
    return cells;
}

// Presses the stop of the query's progress window when its n-th record is accepted.
template <class Base>
class StoppingQuery : public Base {
public:
    template <class... Args>
    explicit StoppingQuery(int after, Args&&... args) : Base(std::forward<Args>(args)...), after_(after) {}
    int QueryNonFilterData() override {
        if (--after_ == 0) this->abortWindow->HandleButtonStop();
        return Base::QueryNonFilterData();
    }

private:
    int after_;
};

// Runs the work with a temporary database that is not open as the current one: every row the
// work stores is refused. The work's result.
template <class Work>
int WithRefusedRows(Work&& work) {
    StoreDb* before = CurrentListDb(ListDb::Temp);
    TEMP_DB closed("");
    CurrentListDb(ListDb::Temp) = &closed;
    const int st = work();
    CurrentListDb(ListDb::Temp) = before;
    return st;
}

}  // namespace szlalst
