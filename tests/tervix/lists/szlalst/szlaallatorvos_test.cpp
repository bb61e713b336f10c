// The veterinary order form of print format 14.
#include "tervix/lists/szlalst/szlaallatorvos.h"
#include "szlalst_fixture.h"
#include "printscreen_handover.h"
#include "paper.h"
#include "pageout/printinfo.h"
#include "tervix/db/datasets/szamla/szlalstcds.h"
#include "tervix/services/dbwprintparams.h"
#include "tervix/services/lstprintparams.h"

#include <algorithm>
#include <cstring>

namespace szlalst {
namespace {

using listtest::WithDb;

// Fills a fixed-size record field: the whole array is zeroed first, then at most N - 1 bytes are
// copied, so the last byte stays zero and longer text is cut. N is deduced from the array, so a
// plain pointer does not compile here.
template <size_t N>
void PutText(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

struct VetItem {
    const char* name;
    double quantity;
    const char* unit = "db";
};

// The serial keys the header and its items and also becomes the invoice number and the name of the
// place of use: serial 2 gives "2" and "Tanya 2". An invoice written as {1, items} carries the
// supplementary record by default.
struct VetInvoice {
    long serial;
    std::vector<VetItem> items;
    bool supplementary = true;
    const char* buyer = "Gazda Kft.";
};

// Invoices of pad 1/1 with named items and, where asked, the supplementary data record of the
// veterinarian and the place of use.
void PutVet(ListCompany& c, const std::vector<VetInvoice>& invoices) {
    // The asserts inside return from this lambda only, so the test goes on after a failed store
    // and its later checks may fail as a result.
    WithDb<ListDb::Invoice>(c.InvoiceDb(), [&](StoreDb& db) {
        TransAction trans(db.Task());
        ASSERT_EQ(trans.Begin("vet"), 0);
        for (const VetInvoice& inv : invoices) {
            SZAMLAFEJ h;
            h.rec.allomanyjelleg = 1;
            h.rec.allomanykod = 1;
            h.rec.tetelszam = static_cast<int32_t>(inv.serial);
            PutText(h.rec.szamlaszam, std::to_string(inv.serial));
            PutText(h.rec.vevonev, Cp(inv.buyer));
            h.rec.teljesites = h.rec.kelt = 20090310;
            // The header has to be stored before the items and the supplementary record, which are
            // connected to it below.
            ASSERT_EQ(h.NewObj(), 0);
            int n = 0;
            for (const VetItem& i : inv.items) {
                SZAMLATETEL t;
                t.rec.allomanyjelleg = 1;
                t.rec.allomanykod = 1;
                t.rec.tetelszam = h.rec.tetelszam;
                // Items are numbered from 1 in list order, and an item that prints no line still
                // takes its number.
                t.rec.tetelsorszam = ++n;
                PutText(t.rec.megnevezes, Cp(i.name));
                PutText(t.rec.egysegnev, Cp(i.unit));
                t.rec.mennyiseg = i.quantity;
                ASSERT_EQ(t.NewObj(), 0);
                ASSERT_EQ(t.Connect(h, dbrec::szamla::S_SZAMLAFEJSZAMLATETEL), 0);
            }
            if (inv.supplementary) {
                SZAMLADEVADAT d;
                PutText(d.rec.atvevonev, Cp("Tanya " + std::to_string(inv.serial)));
                PutText(d.rec.atvevoirszam, "6000");
                PutText(d.rec.atvevovaros, Cp("Kecskemét"));
                PutText(d.rec.atvevoutca, Cp("Dűlő út 3."));
                PutText(d.rec.rendelkezonev, Cp("Dr. Állat Orvos"));
                PutText(d.rec.rendelkezoirszam, "1111");
                PutText(d.rec.rendelkezovaros, "Budapest");
                PutText(d.rec.rendelkezoutca, Cp("Rendelő utca 1."));
                ASSERT_EQ(d.NewObj(), 0);
                ASSERT_EQ(d.Connect(h, dbrec::szamla::S_SZAMLAFEJSZAMLADEVADAT), 0);
            }
        }
        ASSERT_EQ(trans.End(), 0);
    });
}

// Quantities run 1, 2, 3 and so on, so none is 0 and each item prints a line. The shared name lets
// a test count item lines by "Vakcina".
std::vector<VetItem> Items(int count) {
    std::vector<VetItem> items;
    for (int i = 0; i < count; ++i) items.push_back({"Vakcina", 1.0 + i});
    return items;
}

int Count(const std::string& body, const std::string& text) { return static_cast<int>(LinesWith(body, text).size()); }

int Pages(const std::string& body) { return Count(body, "=== page"); }

TEST(VeterinaryOrder, OneFormGolden) {
    ListCompany c;
    c.AddPad({1, 1, "Számlák", 3});
    c.Settings("ALLATIFORGALMAZO=Gyógyszer Nagyker Zrt.\n");
    // Items of quantity 0 or without a name print no line.
    PutVet(c, {{1, {{"Oltóanyag", 2.5, "üveg"}, {"Nulla", 0}, {"", 4}, {"Féreghajtó", 10, "tabl"}}}});
    c.Job("SORSZAM1=1\nSORSZAM2=1\n");
    EXPECT_EQ(c.Run<TAllatorvosiMegrendeloQuery>(), 0);
    // The golden text holds the head as well as the body, so a change of wording or layout shows
    // here, while the other tests look at single marks.
    ExpectGolden(c.head + c.Body(), "szlalst/vet_order.txt");
}

TEST(VeterinaryOrder, WhichInvoicesGetAForm) {
    struct Case {
        const char* name;
        std::vector<VetInvoice> invoices;
        const char* job;
        int status;
        int forms;
    };
    // In the second case invoice 1 lacks the supplementary record and 3 has no items, so 2 and 4
    // give two forms and status 0. Skipped invoices do not fail the run; 103 comes only when the
    // range yields no form, and 2 when the pad is not found.
    const Case cases[] = {
        {"without supplementary data or items no form", {{1, Items(2), false}, {2, {}}}, "SORSZAM2=9\n", 103, 0},
        {"only the invoices with both", {{1, Items(2), false}, {2, Items(1)}, {3, {}}, {4, Items(3)}},
         "SORSZAM2=9\n", 0, 2},
        {"the serial range", {{1, Items(1)}, {2, Items(1)}, {3, Items(1)}}, "SORSZAM1=2\nSORSZAM2=2\n", 0, 1},
        {"a missing pad ends the run", {{1, Items(1)}}, "PARAM2=7\nSORSZAM2=9\n", 2, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ListCompany c;
        c.AddPad({1, 1});
        PutVet(c, k.invoices);
        c.Job(k.job);
        EXPECT_EQ(c.Run<TAllatorvosiMegrendeloQuery>(), k.status);
        EXPECT_EQ(Count(c.Body(), "ÁLLATORVOSI MEGRENDELŐ"), k.forms);
    }
}

TEST(VeterinaryOrder, EachFormStartsOnANewPage) {
    ListCompany c;
    c.AddPad({1, 1});
    // Two items leave each form far short of a full page, so the second page can only come from
    // the start of the second form.
    PutVet(c, {{1, Items(2)}, {2, Items(2), true, "Másik Bt."}});
    c.Job("SORSZAM2=2\n");
    EXPECT_EQ(c.Run<TAllatorvosiMegrendeloQuery>(), 0);
    const std::string body = c.Body();
    EXPECT_EQ(Pages(body), 2);
    EXPECT_EQ(Count(body, "Kelt:"), 2);
    // The second form's page begins with its own head, not after the first form's footer.
    const size_t second = body.find("=== page 2");
    ASSERT_NE(second, std::string::npos);
    EXPECT_NE(body.find("Másik Bt.", second), std::string::npos);
    // The first "Kelt:" from page 2 on must also be the last one in the body. With two in all, the
    // other footer therefore stands on page 1.
    EXPECT_EQ(body.find("Kelt:", second), body.rfind("Kelt:"));
}

TEST(VeterinaryOrder, PageBreaks) {
    struct Case {
        const char* name;
        int items;
        int pages;
        int heads;  // "Magán-állatorvos neve:" lines
        int columnHeads;
    };
    const Case cases[] = {
        // 24 head and column lines and 3 after the items: 30 items end on line 57, 31 past it.
        {"the footer fits on the page", 30, 1, 1, 1},
        {"a form ending past line 57 repeats the head before the footer", 31, 2, 2, 1},
        // 48 items reach line 72 and the next one goes to a new page after the heads.
        {"items past line 71 repeat head and column heads", 49, 2, 2, 2},
        {"both breaks in one form", 48 + 34, 3, 3, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ListCompany c;
        c.AddPad({1, 1});
        PutVet(c, {{1, Items(k.items)}});
        // No job is set here, and the run without one still covers invoice 1.
        EXPECT_EQ(c.Run<TAllatorvosiMegrendeloQuery>(), 0);
        const std::string body = c.Body();
        EXPECT_EQ(Pages(body), k.pages);
        EXPECT_EQ(Count(body, "Magán-állatorvos neve:"), k.heads);
        EXPECT_EQ(Count(body, "Gyógyszer megnevezése"), k.columnHeads);
        // Counted over all pages, so an item lost or printed twice at a break would show.
        EXPECT_EQ(Count(body, "Vakcina"), k.items);
    }
}

TEST(VeterinaryOrder, ItemsAfterAPageBreakKeepTheItemForm) {
    ListCompany c;
    c.AddPad({1, 1});
    // 49 is the smallest count that sends an item to a second page.
    PutVet(c, {{1, Items(49)}});
    EXPECT_EQ(c.Run<TAllatorvosiMegrendeloQuery>(), 0);
    const std::vector<std::string> items = LinesWith(c.Body(), "Vakcina");
    ASSERT_EQ(items.size(), 49u);
    // A line begins with its form mark, so equal first three characters mean that the heads
    // repeated at the break did not leave their own form in force for the items after it.
    EXPECT_EQ(items.front().substr(0, 3), items.back().substr(0, 3));
}

TEST(VeterinaryOrder, LogoOnlyWhenSet) {
    for (const bool withLogo : {false, true}) {
        SCOPED_TRACE(withLogo);
        ListCompany c;
        c.AddPad({1, 1});
        if (withLogo) c.Settings("ALLATILOGO=ALLATLOGO\n");
        PutVet(c, {{1, Items(1)}});
        std::string logo, path;
        // The hook receives the query as its base class, and the cast holds because Run is given
        // the same type. ReadParams is called by hand so that both fields are filled when they are
        // copied out for the checks below.
        EXPECT_EQ(c.Run<TAllatorvosiMegrendeloQuery>(1,
                                                     [&](TModulRootQuery& q) {
                                                         auto& vet = static_cast<TAllatorvosiMegrendeloQuery&>(q);
                                                         vet.ReadParams();
                                                         logo = vet.logoName, path = vet.settingsPath;
                                                     }),
                  0);
        EXPECT_EQ(logo, withLogo ? "ALLATLOGO" : "");
        EXPECT_EQ(path.empty(), !withLogo);
    }
}

// The invoice printing screen's hand-over of format 14 previews the order forms of the range.
TEST(VeterinaryOrder, FromThePrintingScreensHandOver) {
    ListCompany c;
    c.AddPad({1, 1});
    PutVet(c, {{1, Items(2)}, {2, Items(1)}});
    // The numbers are pad kind 1, pad 1, serials 1 to 2 and print format 14.
    const int status = c.RunWindow(
        [](DBWPrintParams& p) { FillPrintingScreenHandOver(p, {1, 1, 1, 2, 14}); },
        ptPreview);
    EXPECT_EQ(status, 0);
    const std::string body = c.Body();
    EXPECT_EQ(Count(body, "ÁLLATORVOSI MEGRENDELŐ"), 2);
    EXPECT_EQ(Count(body, "Számla"), 0);
}

// A range of order forms on the printer: each form a print job of its own (a file of the PDF
// printer). The range used to print nothing at all and report success.
TEST(VeterinaryOrder, OnPaper) {
    ListCompany c;
    c.AddPad({1, 1});
    // Invoice 3 has no items and so gives no form: the range of three makes two files.
    PutVet(c, {{1, Items(3)}, {2, Items(1)}, {3, {}}});
    // Prepare is called as an argument of the run and so comes before it; Text reads the files and
    // belongs after it.
    PaperRun paper(c);
    ASSERT_EQ(c.RunWindow([](DBWPrintParams& p) { FillPrintingScreenHandOver(p, {1, 1, 1, 3, 14, 8}); }, ptPrinter,
                          paper.Prepare()),
              0);
    size_t files = 0;
    const std::string text = paper.Text("szlalst_vet_order", &files);
    EXPECT_EQ(files, 2u);
    EXPECT_EQ(Count(text, "ÁLLATORVOSI MEGRENDELŐ"), 2) << text;
}

}  // namespace
}  // namespace szlalst
