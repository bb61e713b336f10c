// The posting lists by revenue ledger account: itemised, extract, their collector-code forms and
// the items without an account, on a small invoice company; their statuses and faults.
#include "tervix/lists/szlalst/szlakontir.h"

#include <cctype>
#include <cstring>
#include <type_traits>
#include <string>
#include <vector>

#include "listtest.h"
#include "pageout/abortwin.h"
#include "pageout/printinfo.h"
#include "platform/sys/files.h"
#include "szlalst_faults.h"
#include "szlalst_fixture.h"
#include "tervix/lists/tempdb.h"
#include "tervix/services/dbwprintparams.h"
// Last: the application header defines words the list headers use.
#include "printwindow_test.h"

namespace szlalst {
namespace {

// Fills a fixed record field: zeroed in full, then at most N - 1 bytes copied, so a terminating
// zero remains and longer text is cut.
template <size_t N>
void Put(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

// Accounts 911 and 912 with names, collector codes GY1 and GY2; pads of kinds 1, 64, 4 and 8;
// euros at a unit of 1, a currency whose unit is stored as 0.
void Company(ListCompany& c) {
    // The pads have to match the kinds in Invoices() and the list in kPads; each invoice uses pad
    // number 1 of its kind.
    c.AddPad({1, 1, "Számlák"});
    c.AddPad({64, 1, "Egyéb számlák"});
    c.AddPad({4, 1, "Devizás számlák"});
    c.AddPad({8, 1, "Szállítólevelek"});
    c.Currency("EUR", 1);
    c.Currency("USD", 0);
    listtest::WithDb<ListDb::Param>(c.data.Db("001/01/000", "param"), [](StoreDb&) {
        // Only these two accounts get a name. The accounts a95 and é91 on one of the invoices have
        // no record here, so the lists also meet accounts they cannot look up.
        for (auto [code, name] : {std::pair{"911", "Belföldi árbevétel"}, std::pair{"912", "Export árbevétel"}}) {
            FKVSZAMLA a;
            Put(a.rec.fkvszamlaszam, code);
            Put(a.rec.fkvszamlanev, Cp(name));
            ASSERT_EQ(a.NewObj(), 0);
        }
        for (auto [code, name] : {std::pair{"GY1", "Budapest"}, std::pair{"GY2", "Vidék"}}) {
            GYUJTOKOD g;
            Put(g.rec.gyujtokod, code);
            Put(g.rec.gyujtonev, Cp(name));
            ASSERT_EQ(g.NewObj(), 0);
        }
    });
}

// Builds an invoice on pad 1 of the given kind. A null collector means no posting record at all,
// while an empty text is passed on as an empty code.
Invoice Posted(long kind, long serial, long date, std::vector<Item> items, const char* collector) {
    Invoice inv{kind, 1, serial, date, std::move(items)};
    inv.collector = collector;
    return inv;
}

// The data behind all the tests here; the golden files and the amounts in the fault cases depend
// on it, so a changed item or order of invoices means checking those again.
std::vector<Invoice> Invoices() {
    std::vector<Invoice> v = {
        // 333.33 net: VAT 90 in whole units; no account twice, one of zero quantity.
        Posted(1, 1, 20090305,
               {{2, 1500, 27, 0, "", "Szekrény", 0, "911"},
                {1, 333.333, 27, 0, "", "Polc", 0, "911"},
                {3, 100, 5, 0, "", "Szállítás", 0, ""},
                {0, 50, 27, 0, "", "Csomagolás", 0, ""}},
               "GY1"),
        // Pad kind 64 prints "N"; no posting record: no collector code.
        Posted(64, 1, 20090306, {{1, 1000, 27, 0, "", "Asztal", 0, "912"}}, nullptr),
        // Kind 4 at 300 Ft/EUR: 9297.00 net, VAT 2510.19 unrounded.
        Posted(4, 1, 20090307, {{3, 10.33, 27, 0, "", "Lámpa", 0, "912"}}, "GY2"),
        // A delivery note in a currency of unit 0 (taken as 1): converted in the collector forms only.
        Posted(8, 1, 20090308, {{2, 4, 27, 0, "", "Szék", 0, "911"}}, "GY1"),
        // Outside the date range.
        Posted(1, 2, 20090415, {{5, 100, 27, 0, "", "Ágy", 0, "911"}}, "GY1"),
        // A lower-case and an accented account, under the open last account.
        Posted(1, 3, 20090310, {{1, 200, 27, 0, "", "Tükör", 0, "a95"}, {1, 300, 27, 0, "", "Kép", 0, "é91"}}, ""),
        // Its only unposted item has no quantity: not in the unposted list.
        Posted(1, 4, 20090311, {{0, 10, 27, 0, "", "Minta", 0, ""}, {1, 100, 27, 0, "", "Szőnyeg", 0, "911"}}, "GY2"),
    };
    // Set by position: index 2 is the kind 4 invoice and index 3 the delivery note, so inserting
    // an invoice before them would move the currencies to the wrong ones. The delivery note's 2 x
    // 4 = 8 becomes 2000 when converted at 250.
    v[2].currency = "EUR", v[2].rate = 300;
    v[3].currency = "USD", v[3].rate = 250;
    return v;
}

// Selects all four pads as kind:number pairs. The closing line break matters, because further
// settings are appended directly behind it.
const char* kPads = "PARAM3=[1:1],[64:1],[4:1],[8:1]\n";
// Covers March, which leaves out the invoice of 20090415.
const char* kRange = "DATUM1=20090301\nDATUM2=20090331\n";

// Puts the date range in front of the given settings and runs the named query class on them. The
// class is chosen by the template argument, so the caller has to keep PARAM1 and PARAM2 in step
// with it.
template <class Query>
int RunList(ListCompany& c, const std::string& job, const std::function<void(TModulRootQuery&)>& before = {}) {
    c.Job(std::string(kRange) + job);
    return c.Run<Query>(1, before);
}

// One list compared with its stored text. The run member is a plain function pointer, which the
// lambdas in the table convert to because they capture nothing; job is added after the pads.
struct GoldenCase {
    const char* name;
    int (*run)(ListCompany&, const std::string&);
    const char* job;
    const char* golden;
};

// Each row names its query class and also sets the parameters that belong to it. In the last row
// both bounds are 912, which leaves the items Asztal and Lámpa within the date range.
const GoldenCase kGolden[] = {
    {"itemised", [](ListCompany& c, const std::string& j) { return RunList<TKontirTetelesListaQuery>(c, j); },
     "PARAM1=1\n", "szlalst/kontir_teteles.txt"},
    {"extract", [](ListCompany& c, const std::string& j) { return RunList<TKontirKivonatListaQuery>(c, j); },
     "PARAM1=2\n", "szlalst/kontir_kivonat.txt"},
    {"itemised by collector",
     [](ListCompany& c, const std::string& j) { return RunList<TKontirTetelesGyujtoListaQuery>(c, j); },
     "PARAM1=1\nPARAM2=1\n", "szlalst/kontir_teteles_gyujto.txt"},
    {"extract by collector",
     [](ListCompany& c, const std::string& j) { return RunList<TKontirKivonatGyujtoListaQuery>(c, j); },
     "PARAM1=2\nPARAM2=1\n", "szlalst/kontir_kivonat_gyujto.txt"},
    {"items without an account",
     [](ListCompany& c, const std::string& j) { return RunList<TNemKontirozottListaQuery>(c, j); }, "PARAM1=3\n",
     "szlalst/kontir_nem.txt"},
    {"one account typed as both bounds",
     [](ListCompany& c, const std::string& j) { return RunList<TKontirTetelesListaQuery>(c, j); },
     "PARAM1=1\nSZAMLA1=912\nSZAMLA2=912\n", "szlalst/kontir_teteles_912.txt"},
};

// Registered under the prefix All, so these cases form the suite All/PostingLists and stay apart
// from the plain PostingLists tests below.
class PostingLists : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(PostingLists, Golden) {
    const GoldenCase& k = GetParam();
    ListCompany c;
    Company(c);
    c.Put(Invoices());
    // EXPECT lets the comparison with the golden text still run after a bad status, which shows
    // what was printed.
    EXPECT_EQ(k.run(c, std::string(kPads) + k.job), 0);
    // Heading and body are compared as one text, so a changed column title fails as well as a
    // changed amount.
    ExpectGolden(c.head + c.Body(), k.golden);
}

// GoogleTest accepts only letters, digits and underscores in these names, so "itemised by
// collector" becomes itemised_by_collector. Two case names must not differ in punctuation alone,
// or they would collide. The cast is needed because isalnum is undefined for negative char values.
INSTANTIATE_TEST_SUITE_P(All, PostingLists, ::testing::ValuesIn(kGolden), [](const auto& info) {
    std::string n;
    for (const char* p = info.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
});

// The extract's account lines and grand total equal the itemised list's account totals.
TEST(PostingLists, ExtractSumsEqualTheItemisedTotals) {
    ListCompany c;
    Company(c);
    c.Put(Invoices());
    ASSERT_EQ(RunList<TKontirTetelesListaQuery>(c, std::string(kPads) + "PARAM1=1\n"), 0);
    std::vector<double> itemised;
    // Cell 4 of an account's total line is its net. The values are kept in print order, since they
    // are paired by index with the extract's lines.
    for (const std::string& line : LinesWith(c.Body(), "Összesen:")) itemised.push_back(Amount(Cells(line)[4]));
    ASSERT_EQ(RunList<TKontirKivonatListaQuery>(c, std::string(kPads) + "PARAM1=2\n"), 0);
    std::vector<double> extract;
    double total = 0;
    for (const std::string& line : LinesWith(c.Body(), "")) {
        std::vector<std::string> cells = Cells(line);
        // An account line of the extract has three cells and starts with "1:"; the rest is
        // skipped. The grand total has the same shape and is told apart by its first cell.
        if (cells.size() != 3 || line.rfind("1:", 0) != 0) continue;
        if (cells[0] == "Összesen:") total = Amount(cells[2]);
        else extract.push_back(Amount(cells[2]));
    }
    // ASSERT, because the loop below indexes both vectors by the same i. An account missing from
    // one list stops the test here.
    ASSERT_EQ(extract.size(), itemised.size()) << c.Body();
    double sum = 0;
    for (size_t i = 0; i < extract.size(); ++i) {
        // Both sides are parsed from printed amounts, so equal print gives equal doubles and no
        // tolerance is needed. The sum further down can pick up binary rounding and is given one.
        EXPECT_DOUBLE_EQ(extract[i], itemised[i]) << i;
        sum += itemised[i];
    }
    EXPECT_NEAR(total, sum, 0.001);
}

// The collection's rows refused.
template <class Base>
class RefusingFetch : public Base {
public:
    using Base::Base;
    // Only the collecting step runs with its rows refused; the rest of the query works as usual.
    // The qualified call reaches the base version, where a plain FetchList() would call this
    // override again.
    int FetchList() override {
        return WithRefusedRows([this] { return Base::FetchList(); });
    }
};

// How RunFault brings each about: NoPad leaves out the pad setting, Lock holds a lock on the
// invoice database during the run, Stop swaps in a query that stops partway, and StoreFails
// refuses the collected rows.
enum class Fault { None, NoPad, Lock, Stop, StoreFails };

// A status of -1 is not expected literally: it means any failure other than 102 and 103. The texts
// in present must occur in the printed body and those in absent must not.
struct FaultCase {
    const char* name;
    int list;  // 1 itemised, 2 extract, 3 unposted, 4 itemised by collector, 5 extract by collector
    Fault fault;
    int status;
    std::vector<std::string> present, absent;
};

int RunFault(ListCompany& c, const FaultCase& k) {
    std::string job = k.fault == Fault::NoPad ? "" : kPads;
    // Maps the list number to PARAM1, with an unused entry at 0. List 4 gives PARAM1=1 and,
    // through the next condition, PARAM2=1: itemised by collector.
    const int kinds[] = {0, 1, 2, 3, 1, 2};
    job += "PARAM1=" + std::to_string(kinds[k.list]) + "\n";
    if (k.list >= 4) job += "PARAM2=1\n";
    c.Job(std::string(kRange) + job);
    TAbortWindow abort(nullptr, "Lista", "", "", "", "", ptQueueOnly, 1);
    c.abort = &abort;
    // Declared at function level so that the lock lasts until the run has returned its status.
    std::unique_ptr<InvoiceLock> held;
    SZAMLAFEJ record;
    if (k.fault == Fault::Lock) held = std::make_unique<InvoiceLock>(c.InvoiceDb(), record);
    // The tag is a null pointer that only carries the query type; it is not dereferenced. The
    // maker it returns refers to locals of this function, so it may be used only while RunFault is
    // running.
    const auto make = [&](auto* tag) -> ListCompany::Maker {
        using Q = std::remove_pointer_t<decltype(tag)>;
        return [&](const char* root, TPrnOut* out) -> std::unique_ptr<TModulRootQuery> {
            if (k.fault == Fault::Stop) return std::make_unique<StoppingQuery<Q>>(5, nullptr, &abort, root, "JOB", out);
            // Has to be decided at compile time: RefusingFetch overrides FetchList and is
            // instantiated only for queries derived from the collector root. For another list
            // StoreFails would fall through to the ordinary query.
            if constexpr (std::is_base_of_v<TKontirGyujtoListaRootQuery, Q>)
                if (k.fault == Fault::StoreFails) return std::make_unique<RefusingFetch<Q>>(nullptr, &abort, root, "JOB", out);
            return std::make_unique<Q>(nullptr, &abort, root, "JOB", out);
        };
    };
    switch (k.list) {
    case 1: return c.RunQuery(make(static_cast<TKontirTetelesListaQuery*>(nullptr)));
    case 2: return c.RunQuery(make(static_cast<TKontirKivonatListaQuery*>(nullptr)));
    case 3: return c.RunQuery(make(static_cast<TNemKontirozottListaQuery*>(nullptr)));
    case 4: return c.RunQuery(make(static_cast<TKontirTetelesGyujtoListaQuery*>(nullptr)));
    default: return c.RunQuery(make(static_cast<TKontirKivonatGyujtoListaQuery*>(nullptr)));
    }
}

TEST(PostingLists, Faults) {
    // Comes before RunFault creates its abort window.
    listtest::EnsureApplication();
    // In the stop case of the itemised list, 3.000,00 is 2 x 1500 and 810,00 is 27 percent of it.
    // Polc, the next item of the same account, must be missing.
    const std::vector<FaultCase> cases = {
        {"no pad: itemised", 1, Fault::NoPad, 103, {}, {"Összesen:"}},
        {"no pad: extract", 2, Fault::NoPad, 103, {}, {"Összesen:"}},
        {"no pad: unposted", 3, Fault::NoPad, 103, {}, {"A lista állományai:"}},
        {"no pad: itemised by collector", 4, Fault::NoPad, 103, {}, {"Összesen:"}},
        {"no pad: extract by collector", 5, Fault::NoPad, 103, {}, {"Összesen:"}},
        {"lock refused: itemised", 1, Fault::Lock, 601, {}, {"Összesen:"}},
        {"lock refused: unposted", 3, Fault::Lock, 601, {}, {"Szállítás"}},
        {"lock refused: itemised by collector", 4, Fault::Lock, 601, {}, {"Összesen:"}},
        {"lock refused: extract by collector", 5, Fault::Lock, 601, {}, {"Összesen:"}},
        // The second accepted item is the first of account 911: its footer holds it alone.
        {"stop inside an account: its footer follows", 1, Fault::Stop, 102,
         {"1:Összesen:|1:|1:|1:|1:3.000,00|1:810,00|"}, {"Polc"}},
        {"stop in the extract: the account's line follows", 2, Fault::Stop, 102, {"1:911|1:Belföldi árbevétel|1:3.000,00|"},
         {"912"}},
        {"stop while collecting: nothing printed", 4, Fault::Stop, 102, {}, {"Összesen:"}},
        {"row refused while collecting: nothing printed", 4, Fault::StoreFails, -1, {}, {"Összesen:"}},
        {"row refused in the collector extract", 5, Fault::StoreFails, -1, {}, {"Összesen:"}},
    };
    for (const FaultCase& k : cases) {
        SCOPED_TRACE(k.name);
        // A new company for each case, so a held lock or a partial print cannot carry over to the
        // next.
        ListCompany c;
        Company(c);
        c.Put(Invoices());
        const int status = RunFault(c, k);
        // The exact code is left open, but success, 103 as without pads and 102 as after a stop
        // are ruled out, so the refusal cannot pass for one of those.
        if (k.status == -1) {
            EXPECT_NE(status, 0);
            EXPECT_NE(status, 103);
            EXPECT_NE(status, 102);
        } else {
            EXPECT_EQ(status, k.status);
        }
        // Read after failed runs too: the stopped lists must still show what they had printed, the
        // collector forms nothing.
        const std::string body = c.Body();
        for (const std::string& p : k.present) EXPECT_NE(body.find(p), std::string::npos) << p << "\n" << body;
        for (const std::string& a : k.absent) EXPECT_EQ(body.find(a), std::string::npos) << a << "\n" << body;
    }
}

// Through the invoice print window: a missing PARAM1 gives the extract with its own headline.
TEST(PostingLists, ThroughThePrintWindowWithoutListKind) {
    ListCompany c;
    Company(c);
    c.Put(Invoices());
    // The window run needs dbwtemp.dbd in the company's folder, and the copy needs the directory.
    sys::ForceDirectories(c.data.root + "cat/dbd");
    ASSERT_TRUE(sys::CopyFile(AnsiString(listtest::ShippedData()) + "/cat/dbd/dbwtemp.dbd",
                              c.data.root + "cat/dbd/dbwtemp.dbd", true));
    const int status = c.RunWindow(
        [&](DBWPrintParams& p) {
            p.listakod = 603;
            p.cel = 8;
            p.WriteInteger("DATUM1", 20090301);
            p.WriteInteger("DATUM2", 20090331);
            // Only pad 1/1, so the delivery note and the invoices on the other pads stay out of
            // the total checked below.
            p.WriteString("PARAM3", "[1:1]");
        },
        ptQueueOnly);
    EXPECT_EQ(status, 0);
    EXPECT_NE(c.head.find("Kontírozási kivonat"), std::string::npos) << c.head;
    EXPECT_NE(c.head.find("0:Számla|0:Megnevezés|0:Forgalom|"), std::string::npos) << c.head;
    // 3000 + 333.33 from the first invoice and 100 from the fourth make 3433.33. The 500 of April
    // lies outside the dates. Exactly one such line may appear.
    EXPECT_EQ(LinesWith(c.Body(), "1:911|1:Belföldi árbevétel|1:3.433,33|").size(), 1u) << c.Body();
}

}  // namespace
}  // namespace szlalst
