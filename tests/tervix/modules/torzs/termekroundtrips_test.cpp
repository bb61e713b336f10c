// Round trips to the database server of the product window's opening: its code lists, the first
// search and the details of the list's first product. Each opening is counted at its second run,
// the statements of the task prepared by the first. A lock and a release of their own for each
// list, the details read again after the search (a lock call in between ends what the search
// read ahead), or the price forms read again by the search, break the budget. Only on the
// server; the files have none.
#include <cstring>
#include <string>

#include "platform/rdm/rdm.h"
#include "tests/casename.h"
#include "tests/tervix/db/engine/serverrun.h"
#include "tests/tervix/modules/torzs/termekfixture.h"

namespace {

enum class Opening { FromTheMenu, ToSelect };

struct OpeningBudget {
    const char* name;
    Opening how;
    long long atMost;
};

class TermekOpeningTrips : public TermekFixture, public ::testing::WithParamInterface<OpeningBudget> {
protected:
    // The round trips of one opening, up to the first search's list and details; the list's codes
    // and the code of the product the details show.
    struct Opened {
        long long trips = -1;
        std::vector<std::string> codes;
        std::string shown;
    };
    Opened open(Opening how) {
        Opened out;
        const long long at = rdm_server_round_trips();
        auto seen = [&](TTermekForm* f) {
            out.trips = rdm_server_round_trips() - at;
            out.codes = Codes(f);
            out.shown = f->shownCode().c_str();
        };
        if (how == Opening::FromTheMenu) {
            TTermekForm* f = Open();
            if (!f) return out;
            seen(f);
            delete TermekForm;
            QApplication::processEvents();
            return out;
        }
        AruKeresesFuncParams r;
        r.select = 1;
        r.mode = 8;
        r.kulcs = 2006;
        WhenSelecting([&](TTermekForm* f) {
            seen(f);
            f->SetModalResult(mrCancel);
        });
        torzs->Front()->TermekKereses(tzTermekKereses, &r);
        return out;
    }
};

// Per opening: one lock set and one release over the databases read (stock, parameters,
// system), the first reads of every code list and the two parameters together (warehouses,
// groups, price forms once, VAT keys, units, characteristic types), the list's walk in one read
// of the rows it takes, the read-ahead of its rows' stock records, totals, barcodes and whole
// price ranges, and the details' set reads (the product, its stock record, barcode and prices
// come from the walk and the read-ahead). A round trip per code list breaks it.
const OpeningBudget kOpenings[] = {
    {"FromTheMenu", Opening::FromTheMenu, 11},
    {"ToSelect", Opening::ToSelect, 11},
};

TEST_P(TermekOpeningTrips, StaysWithinItsBudget) {
    if (!serverrun::OnServer()) GTEST_SKIP() << "round trips are the server's";
    Start();
    Company();
    const OpeningBudget& b = GetParam();
    Opened first = open(b.how);
    Opened second = open(b.how);
    ASSERT_GE(second.trips, 0) << "the window did not open";
    // B1 is blocked in warehouse 1: the list and its first product are the same both times.
    EXPECT_EQ(second.codes, (std::vector<std::string>{"A1", "A2", "S1"}));
    EXPECT_EQ(second.codes, first.codes);
    EXPECT_EQ(second.shown, "A1");
    RecordProperty("round_trips", static_cast<int>(second.trips));
    EXPECT_LE(second.trips, b.atMost) << b.name;
}

INSTANTIATE_TEST_SUITE_P(Openings, TermekOpeningTrips, ::testing::ValuesIn(kOpenings),
                         [](const auto& info) { return casename::Make(info.index, info.param.name); });

}  // namespace
