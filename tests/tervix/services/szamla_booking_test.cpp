// The stock booked by an invoice's print, line by line, when the invoice names the same goods on
// several lines: each line books against the stock the lines before it left (its movement
// records that stock as the one it found), and the running totals and balances end as the sum
// of the lines. On both stores.
#include <map>
#include <string>
#include <vector>

#include "qztest.h"

namespace {

struct BookingCase {
    const char* name;
    std::vector<std::pair<const char*, double>> lines;  // item code, quantity
};

void PrintTo(const BookingCase& c, std::ostream* os) { *os << c.name; }

class PrintBooking : public qztest::QzTest, public ::testing::WithParamInterface<BookingCase> {
protected:
    void SetUp() override {
        QzTest::SetUp();
        if (HasFatalFailure()) return;
        qz = std::make_unique<QzSzamlazas>(&session, 0);
        stockUp(10, 10);  // "A" and "B", 10 of each at warehouse 1
    }
    std::unique_ptr<QzSzamlazas> qz;
};

TEST_P(PrintBooking, EachLineBooksAgainstWhatTheLinesBeforeLeft) {
    const BookingCase& c = GetParam();
    std::vector<szamlatetel_rec> lines;
    for (const auto& [code, qty] : c.lines) lines.push_back(qztest::WLine(code, qty, 200));
    const int32_t serial = issue(lines);
    ASSERT_GT(serial, 0);
    int counter = 0;
    ASSERT_EQ(qz->NyomtatSzamla(SzamlaKulcs{1, 1, serial}, serial, counter, QzSzamlazas::kCsakUjat, 1, 0, true), 0);
    const std::vector<anyagfej_rec> documents = documentsOf(serial);
    ASSERT_EQ(documents.size(), 1u);

    // The stock each line should have found, and the balance left, by item.
    std::map<std::string, double> left{{"A", 10}, {"B", 10}};
    std::vector<std::pair<std::string, double>> found;
    for (const auto& [code, qty] : c.lines) {
        found.emplace_back(code, left[code]);
        left[code] -= qty;
    }
    std::vector<std::pair<std::string, double>> booked;
    anyaglab_rec l{};
    std::map<int32_t, std::pair<std::string, double>> byLine;
    for (int s = anyag->recFirst(dbrec::anyag::ANYAGLAB); s == 0; s = anyag->recNext()) {
        ASSERT_EQ(anyag->recRead(l), 0);
        if (l.raktarkod != documents[0].raktarkod || l.tetelszam != documents[0].tetelszam) continue;
        byLine[l.tetelsorszam] = {std::string(l.cikkszam, strnlen(l.cikkszam, sizeof l.cikkszam)), l.athozat1};
    }
    for (const auto& [n, line] : byLine) booked.push_back(line);
    EXPECT_EQ(booked, found) << "the stock each movement found";
    for (const auto& [code, balance] : left) {
        EXPECT_DOUBLE_EQ(balanceOf(1, code.c_str()), balance) << code;
        const raktartorzs_rec r = stockOf(1, code.c_str());
        EXPECT_EQ(std::string(r.cikkszam, strnlen(r.cikkszam, sizeof r.cikkszam)), code);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, PrintBooking,
    ::testing::Values(BookingCase{"each_item_once", {{"A", 2}, {"B", 1}}},
                      BookingCase{"one_item_on_two_lines", {{"A", 2}, {"A", 3}, {"B", 1}}},
                      BookingCase{"one_item_on_three_lines_between_others", {{"B", 1}, {"A", 4}, {"B", 2}, {"A", 1}, {"A", 2}}}),
    [](const ::testing::TestParamInfo<BookingCase>& info) { return std::string(info.param.name); });

}  // namespace
