// Round trips to the database server of an invoice's work, each within a budget that a round
// trip per line or per lock would break: the invoice issued, the invoice printed with its stock
// booked. Each is counted at its second run, the statements of the task prepared by the first.
// Only on the server; the files have none.
#include <string>
#include <vector>

#include "platform/rdm/rdm.h"
#include "tervix/db/engine/keymanip.h"
#include "tervix/db/engine/recselector.h"
#include "tervix/services/dbwkeys.h"
#include "qztest.h"

namespace {

bool OnServer() { return std::string(rdm_dbserver_type()) == "pgsql"; }

constexpr int kLines = 20;

// The company of the invoice services' tests with kLines goods in stock at warehouse 1 and pad
// 1/1 booking to it.
class InvoiceRoundTrips : public qztest::QzTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        QzTest::SetUp();
        if (HasFatalFailure()) return;
        qz = std::make_unique<QzSzamlazas>(&session, 0);
        codes = stockGoods(kLines, 1000);
    }
    std::vector<szamlatetel_rec> lines() const {
        std::vector<szamlatetel_rec> out;
        for (size_t i = 0; i < codes.size(); ++i) out.push_back(qztest::WLine(codes[i].c_str(), 1 + i % 3, 200));
        return out;
    }
    int print(int32_t serial) {
        int counter = 0;
        return qz->NyomtatSzamla(SzamlaKulcs{1, 1, serial}, serial, counter, QzSzamlazas::kCsakUjat, 1, 0, true);
    }
    std::unique_ptr<QzSzamlazas> qz;
    std::vector<std::string> codes;
};

enum Step { Issue, Print };

struct StepBudget {
    const char* name;
    long long atMost;
};
// Neither grows with the lines: the lines' unique values are checked on the server for the first
// line only (the range above it is then known free while the write lock is held), the print reads
// the lines' stock records and totals ahead for the whole document, one read per key, and finds
// them there. The writes whose result is not read (the records written back, the set places, the
// other key entries, the stock movements) go with the next statement that must wait for its
// answer and with the commit. A round trip per line (20) breaks either budget.
const StepBudget kStepBudgets[] = {
    {"an invoice of 20 lines issued", 15},
    {"the invoice printed with its stock booked", 32},
};

TEST_P(InvoiceRoundTrips, StayWithinTheBudget) {
    if (!OnServer()) GTEST_SKIP() << "round trips are the server's";
    const StepBudget& b = kStepBudgets[GetParam()];
    long long trips = 0;
    for (int round = 0; round < 2; ++round) {
        long long at = rdm_server_round_trips();
        const int32_t serial = issue(lines());
        ASSERT_GT(serial, 0);
        if (GetParam() == Issue) trips = rdm_server_round_trips() - at;
        at = rdm_server_round_trips();
        ASSERT_EQ(print(serial), 0);
        if (GetParam() == Print) trips = rdm_server_round_trips() - at;
        // Printed and booked: the invoice's stock document holds its lines.
        EXPECT_EQ(documentsOf(serial).size(), 1u);
    }
    RecordProperty("round_trips", static_cast<int>(trips));
    EXPECT_LE(trips, b.atMost) << b.name;
}

INSTANTIATE_TEST_SUITE_P(Steps, InvoiceRoundTrips, ::testing::Values(Issue, Print),
                         [](const auto& info) { return std::string(info.param == Issue ? "Issue" : "Print"); });

// The codes of a walk, kept in their order.
class CodeRows : public RecStore {
public:
    CodeRows() : RecStore(dbrec::anyag::ARUTORZS, sizeof(arutorzs_rec)) {}
    bool receive(const void* record, int) override {
        codes.emplace_back(static_cast<const arutorzs_rec*>(record)->cikkszam);
        return true;
    }
    std::vector<std::string> codes;
};

// A range of product codes with an upper bound is read from its lower bound on, the products
// with their keys: no find of the range's last key goes before the walk.
TEST_F(InvoiceRoundTrips, ABoundedKeyRangeIsReadFromItsLowerBound) {
    if (!OnServer()) GTEST_SKIP() << "round trips are the server's";
    using CodeRange = TypedRecSelector<dbw::TextKey<17>, dbrec::anyag::ARUTORZS, dbrec::anyag::K_ARUTORZS_CIKKSZAM,
                                       ByteStructManipS<17>>;
    const auto lo = dbw::MakeTextKey<17>(codes[2].c_str()), hi = dbw::MakeTextKey<17>(codes[6].c_str());
    long long trips = 0;
    // counted the second time, the statements prepared; the release of the read lock lets
    // nothing read ahead in the first serve the second
    for (int round = 0; round < 2; ++round) {
        CodeRange sel(lo, hi);
        CodeRows rows;
        const long long at = rdm_server_round_trips();
        ASSERT_EQ(RecSelector::select(sel, rows, true, anyag), 0);
        trips = rdm_server_round_trips() - at;
        EXPECT_EQ(rows.codes, (std::vector<std::string>{codes.begin() + 2, codes.begin() + 7}));
    }
    // the read lock and its release, the find of the lower bound with the first entries, the
    // rest in the next batch
    EXPECT_LE(trips, 4);
}

}  // namespace
