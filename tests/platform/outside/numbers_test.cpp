// Bank accounts and EU tax numbers against python-stdnum on a table of every member state's
// numbers (number_cases.py), and the forms the lists print.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "platform/outside/numbers.h"

namespace {

// Runs a Python script through a pipe, turns its tab-separated lines into cases and holds the
// answers of IBAN and EUTax against them. A case carries both the oracle's answer and the expected
// one, which may differ where a note is given. The last test checks the printed forms of a few
// fixed numbers without Python.
struct Case {
    std::string kind, number, note;
    int oracle = 0, expect = 0;
};

// Returns no cases on failure and puts the reason into why, from which the test decides between
// skipping and failing.
std::vector<Case> LoadCases(std::string& why) {
    std::vector<Case> cases;
    // The error output is joined to the normal one, so a Python error message ends up in the text
    // that why quotes.
    std::string cmd = std::string("/usr/bin/python3 ") + TERVIX_TEST_DATA + "/number_cases.py 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
        why = "python3 cannot be started";
        return cases;
    }
    std::string all;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) all.append(buf, n);
    int rc = pclose(p);
    if (rc != 0) {
        why = "the oracle did not run: " + all.substr(0, 300);
        return {};
    }
    std::istringstream in(all);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::istringstream ls(line);
        std::string part;
        while (std::getline(ls, part, '\t')) f.push_back(part);
        // Lines with fewer than four fields are passed over. The fifth, the note, may be left out.
        if (f.size() < 4) continue;
        Case c{f[0], f[1], f.size() > 4 ? f[4] : "", std::stoi(f[2]), std::stoi(f[3])};
        cases.push_back(c);
    }
    return cases;
}

TEST(NumbersOracle, IbanHungarianAccountsAndEuTaxNumbersAgreeWithStdnum) {
    std::string why;
    std::vector<Case> cases = LoadCases(why);
    // Just an absent interpreter or module skips the test; a script that breaks for another reason
    // fails it.
    if (cases.empty() && (why.find("No module named") != std::string::npos || why.find("not found") != std::string::npos))
        GTEST_SKIP() << "python3 or python3-stdnum is missing (scripts/install-deps)";
    ASSERT_FALSE(cases.empty()) << why;
    // Counts IBANs, Hungarian accounts and tax numbers, in this order.
    int counted[3] = {};
    for (const Case& c : cases) {
        if (c.note.empty()) {
            EXPECT_EQ(c.oracle, c.expect) << "the table itself: " << c.kind << " " << c.number;
        }
        int got;
        if (c.kind == "vat") {
            got = EUTax(c.number.c_str()) ? 1 : 0;
            ++counted[2];
        } else {
            IBAN i(c.number.c_str(), nullptr, nullptr);
            got = i.ok() ? 1 : 0;
            ++counted[c.kind == "iban" ? 0 : 1];
            if (got && c.kind == "huacct") {
                // A Hungarian account becomes the IBAN the oracle accepts.
                std::string digits;
                for (char ch : c.number)
                    if (ch != '-') digits += ch;
                // A short account is filled up with eight zeros, since the IBAN carries 24 digits
                // after its country code and check digits.
                if (digits.size() == 16) digits += "00000000";
                EXPECT_EQ(std::string(i.get()).substr(4), digits);
                EXPECT_EQ(std::string(i.get()).substr(0, 2), "HU");
            }
        }
        EXPECT_EQ(got, c.expect) << c.kind << " " << c.number;
    }
    // The lower limits catch a table that came through nearly empty and would otherwise pass.
    EXPECT_GT(counted[0], 500);
    EXPECT_GT(counted[1], 50);
    EXPECT_GT(counted[2], 200);
}

TEST(Iban, FormsOfAValidNumber) {
    // Small letters, spaces and hyphens are accepted on input and dropped from the stored form.
    IBAN i("hu42 1177-3016 1111 1018 0000 0000");
    ASSERT_TRUE(i.ok());
    EXPECT_STREQ(i.get(), "HU42117730161111101800000000");
    char buf[64];
    EXPECT_STREQ(i.getform(buf), "HU42 1177 3016 1111 1018 0000 0000");
    IBAN domestic("11773016-11111018");
    ASSERT_TRUE(domestic.ok());
    EXPECT_STREQ(domestic.get(), "HU42117730161111101800000000");
    // A long account's 16-digit part carries one check digit: its middle 8 need not pass alone.
    IBAN longAccount("11773016-12345678-90123452");
    ASSERT_TRUE(longAccount.ok());
    EXPECT_STREQ(longAccount.get() + 4, "117730161234567890123452");
    // One digit more at the end than in the account above, so its check fails.
    EXPECT_FALSE(IBAN("11773016-12345678-90123453").ok());
    IBAN bad("11773016-11111019");
    EXPECT_FALSE(bad.ok());
    EXPECT_STREQ(bad.get(), "");
    EXPECT_STREQ(bad.getform(buf), "");
    IBAN nothing(nullptr);
    EXPECT_FALSE(nothing.ok());
}

}  // namespace
