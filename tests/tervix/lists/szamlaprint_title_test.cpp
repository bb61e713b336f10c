// The title of every document of a reprinted range: each document is titled by its own invoice
// kind, the job's print mode standing only for a header that holds none; in the main, the
// foreign-currency and the pre-printed layout, and on the receipt printer.
#include "tervix/lists/szlalst/szamlablockquery.h"

#include <regex>

#include "../../casename.h"
#include "platform/sys/codepage.h"
#include "platform/sys/files.h"
#include "szamlaprint_fixture.h"
#include "szamlavariant_pdf.h"
#include "tervix/lists/szlalst/szamladevizasquery.h"
#include "tervix/lists/szlalst/szamlaegyediquery.h"
#include "tervix/lists/szlalst/szamlaquery.h"

using namespace szamlaprint;

namespace {

enum class Layout { Main, Currency, Special11, Receipt };

struct TitleCase {
    const char* name;
    Layout layout;
    long jobMode;  // PARAM4: the kind of the document the printing was started from
    long first, last;
    std::vector<const char*> titles;  // of the printed documents, in serial order
};

// Serial 1 a normal invoice, 2 its cancellation, 3 an old header without a kind.
const char* const kNormal = "SZÁMLA";  // the caption "fejlec#01" of the main layout
const TitleCase kTitles[] = {
    {"main from the cancellation", Layout::Main, 2, 1, 3, {kNormal, "Érvénytelenítő számla", "Érvénytelenítő számla"}},
    {"main from a normal invoice", Layout::Main, 1, 1, 3, {kNormal, "Érvénytelenítő számla", kNormal}},
    {"main from the cancellation on", Layout::Main, 1, 2, 3, {"Érvénytelenítő számla", kNormal}},
    {"currency from the cancellation", Layout::Currency, 2, 1, 2, {"Számla", "Érvénytelenítő számla"}},
    {"currency from a normal invoice", Layout::Currency, 1, 1, 3, {"Számla", "Érvénytelenítő számla", "Számla"}},
    {"special from the cancellation", Layout::Special11, 2, 1, 3,
     {"Számla", "Érvénytelenítő számla", "Érvénytelenítő számla"}},
    {"special from a normal invoice", Layout::Special11, 1, 1, 2, {"Számla", "Érvénytelenítő számla"}},
    {"receipt of the normal from the cancellation", Layout::Receipt, 2, 1, 1, {"Számla"}},
    {"receipt of the cancellation from a normal", Layout::Receipt, 1, 2, 2, {"Érvénytelenítő számla"}},
    {"receipt of an old header", Layout::Receipt, 2, 3, 3, {"Érvénytelenítő számla"}},
};

// Where a layout prints its title: the cell of form line 1 (0 in the pre-printed layout), or
// the words over the receipt's banner rule.
std::string TitleMark(Layout layout, const char* title) {
    switch (layout) {
    case Layout::Special11:
        return std::string("\n0:") + title + "|";
    case Layout::Receipt:
    {
        // The bytes sent to the receipt printer, in its code page: the title over the banner's
        // rule.
        std::string text = kReceiptRule + (" " + Cp(title) + " ") + kReceiptRule;
        BlockControl(nullptr).Convert(text);
        return text;
    }
    default:
        return std::string("\n1:") + title + "|";
    }
}

class DocumentTitleTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(DocumentTitleTest, EachDocumentIsTitledByItsOwnKind) {
    const TitleCase& t = GetParam();
    listtest::EnsureApplication();
    InvoiceCompany c;
    c.InvoiceTypes();
    std::vector<InvoiceSpec> all(3);
    const char* numbers[] = {"SZ-1/26", "SZ-2/26", "SZ-3/26"};
    const long modes[] = {1, 2, 0};
    for (int n = 0; n < 3; ++n) {
        all[n].serial = n + 1;
        all[n].number = numbers[n];
        all[n].printMode = modes[n];
        all[n].items = {{"X-1", "Tétel", n == 1 ? -1.0 : 1.0, "db", 1000, 27}};
    }
    c.Add(all);
    std::string job = "PARAM4=" + std::to_string(t.jobMode) + "\nSORSZAM1=" + std::to_string(t.first) +
                      "\nSORSZAM2=" + std::to_string(t.last) + "\n";
    if (t.layout == Layout::Currency) {
        job += "DEVIZAS=1\nPARAM7=12\n";
        // Without the caption "szamla" the layout prints the invoice type's title.
        std::string captions;
        ASSERT_TRUE(sys::ReadFileBytes(AnsiString(ShippedData()) + "/form/devszla.ini", captions));
        captions = std::regex_replace(sys::ToUtf8(captions), std::regex("\nszamla=[^\r\n]*"), "\nszamla=");
        c.Captions(captions);
    }
    if (t.layout == Layout::Special11) job += "PARAM7=11\n";
    c.Job(job);

    std::vector<std::string> printed;
    if (t.layout == Layout::Receipt) {
        ASSERT_EQ(c.RunWith(
                      [](const char* root, TPrnOut* out, int) -> std::unique_ptr<TSzamlaRootQuery> {
                          return std::make_unique<TSzamlaBlockQuery>(nullptr, nullptr, root, "JOB", out, nullptr);
                      },
                      32),
                  0);
        printed = {c.RawBytes()};
    } else {
        TPrintInfo info;
        info.SetTarget(64);
        RangeList list(&info);
        std::unique_ptr<TSzamlaQuery> q;
        const char* root = c.data.root.c_str();
        if (t.layout == Layout::Main) q = std::make_unique<TSzamlaQuery>(nullptr, nullptr, root, "JOB", nullptr, &list, 64);
        if (t.layout == Layout::Currency)
            q = std::make_unique<TSzamlaDevizasQuery>(nullptr, nullptr, root, "JOB", nullptr, &list, 64);
        if (t.layout == Layout::Special11)
            q = std::make_unique<TSzamlaSpec3Query>(nullptr, nullptr, root, "JOB", nullptr, &list, 64);
        listtest::Aim(*q, c.data.root, 1, 6, 0);
        ASSERT_EQ(q->MakeQuery(), 0);
        printed = list.jobs;
    }
    ASSERT_EQ(printed.size(), t.titles.size());
    for (size_t n = 0; n < printed.size(); ++n) {
        SCOPED_TRACE(numbers[t.first - 1 + n]);
        EXPECT_NE(printed[n].find(TitleMark(t.layout, t.titles[n])), std::string::npos) << printed[n];
        for (const char* other : {kNormal, "Számla", "Érvénytelenítő számla"})
            if (std::string(other) != t.titles[n]) {
                EXPECT_EQ(printed[n].find(TitleMark(t.layout, other)), std::string::npos) << other << "\n" << printed[n];
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Titles, DocumentTitleTest, ::testing::ValuesIn(kTitles),
                         [](const auto& info) { return casename::Make(info.index, info.param.name); });

}  // namespace
