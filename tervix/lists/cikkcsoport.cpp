/*
 * Keeps item groups in a vector sorted by number and adds amounts to their four sums; Load fills
 * it from the database records, and AddTotals creates a group it cannot find.
 */
#include "tervix/lists/cikkcsoport.h"

#include <algorithm>

#include "platform/sys/literal.h"
#include "tervix/lists/anyaglist.h"
#include "tervix/lists/anyagrec.h"

void TCikkCsoport::AddCsoport(long number, const std::string& name) {
    // With 10 and 30 held, 20 goes in before 30, which keeps the order.
    auto at = std::find_if(groups_.begin(), groups_.end(), [&](const Csoport& g) { return g.number >= number; });
    Csoport g;
    g.number = number;
    g.name = name.substr(0, 32);
    groups_.insert(at, g);
}

TCikkCsoport::Csoport* TCikkCsoport::FindCsoport(long number) {
    for (Csoport& g : groups_)
        if (g.number == number) return &g;
    return nullptr;
}

void TCikkCsoport::AddTotals(long number, double a, double b, double c, double d) {
    Csoport* g = FindCsoport(number);
    if (!g) {
        AddCsoport(number, "Hibás(!) cikkcsoport"_cp);
        // Inserting can move the groups in memory, so pointers from earlier FindCsoport calls no
        // longer hold.
        g = FindCsoport(number);
    }
    g->sums[0] += a, g->sums[1] += b, g->sums[2] += c, g->sums[3] += d;
}

void TCikkCsoport::Load(StoreDb* stock) {
    CIKKCSOPORT c;
    if (stock) c.BindDb(stock);
    for (int st = c.Goto(NavFirst); st == 0; st = c.Goto(NavNext)) AddCsoport(c.rec.cikkcsoportkod, FieldText(c.rec.nev));
}

