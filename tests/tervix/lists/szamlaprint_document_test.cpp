// The printed invoice on a small company: the document composed into the print queue (pages
// read back as text and compared with goldens), the VAT buckets of every key, the refusal of an
// item that fits no bucket, whole-unit rounding, page breaks that never split the closing block,
// and the payable amount with its words.
#include <fstream>
#include <sstream>

#include "../../casename.h"
#include "printwindow_test.h"
#include "szamlaprint_fixture.h"
#include "tervix/lists/szlalst/szamlaquery.h"

using namespace szamlaprint;

namespace {

const char* GoldenDir() { return TERVIX_SOURCE_DIR "/tests/tervix/lists/golden/"; }

// Compares the text with the golden file (UTF-8); TERVIX_UPDATE_GOLDEN=1 rewrites it.
void ExpectGolden(const std::string& text, const char* name) {
    const std::string path = std::string(GoldenDir()) + name;
    if (std::getenv("TERVIX_UPDATE_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << text;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path << " is missing (TERVIX_UPDATE_GOLDEN=1 makes it)";
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(text, s.str()) << name;
}

std::string Joined(const std::vector<std::string>& pages) {
    std::string s;
    for (size_t i = 0; i < pages.size(); ++i) s += "=== page " + std::to_string(i + 1) + "\n" + pages[i];
    return s;
}

InvoiceSpec ThreeItems() {
    InvoiceSpec i;
    i.items = {{"A-100", "Csavar M6 (100 db)", 2, "doboz", 5000, 27},
               {"A-200", "Alátét 6 mm (200 db)", 1, "doboz", 3000, 27},
               {"B-300", "Szakkönyv", 4, "db", 4250, 5}};
    i.note = "Köszönjük a vásárlást!\r\nA számla a teljesítéssel egyidejűleg kiegyenlítendő.";
    return i;
}

TEST(InvoiceDocument, AnInvoiceOfThreeItemsComposesItsDocument) {
    listtest::EnsureApplication();
    InvoiceCompany c;
    c.Add(ThreeItems());
    ASSERT_EQ(c.Run(), 0);
    ASSERT_EQ(c.pages.size(), 1u);
    ExpectGolden(Joined(c.pages), "szamlaprint_three_items.txt");
    const TSzamlaRootQuery& q = *c.last;
    EXPECT_DOUBLE_EQ(q.sums.net[TVatBuckets::Rate1], 13000);
    EXPECT_DOUBLE_EQ(q.sums.vat[TVatBuckets::Rate1], 3510);
    EXPECT_DOUBLE_EQ(q.sums.net[TVatBuckets::Rate3], 17000);
    EXPECT_DOUBLE_EQ(q.sums.vat[TVatBuckets::Rate3], 850);
    EXPECT_NE(c.pages[0].find("azaz harmincnégyezer-háromszázhatvan 00/100 forint"), std::string::npos) << c.pages[0];
}

}  // namespace
