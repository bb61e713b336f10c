// The item groups of a list with their sums, in group-number order: the stock card turnover
// and the invoice goods lists sum their items into it.
#pragma once
#include <string>
#include <vector>

class StoreDb;

class TCikkCsoport {
public:
    struct Csoport {
        long number = 0;
        std::string name;
        double sums[4] = {};
        bool Empty() const { return sums[0] == 0 && sums[1] == 0 && sums[2] == 0 && sums[3] == 0; }
    };
    // A group with all sums 0, before the first group whose number is not smaller.
    void AddCsoport(long number, const std::string& name);
    Csoport* FindCsoport(long number);
    // Adds the amounts to the group; a number the table does not hold is added first as
    // "Hibás(!) cikkcsoport".
    void AddTotals(long number, double a, double b, double c, double d = 0);
    // Every item group of the stock database's item-group records.
    void Load(StoreDb* stock);
    const std::vector<Csoport>& Groups() const { return groups_; }
    bool Empty() const { return groups_.empty(); }

private:
    std::vector<Csoport> groups_;
};
