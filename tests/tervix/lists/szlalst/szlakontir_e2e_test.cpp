// End to end: goods received into stock and invoices inserted and printed through the services
// (the printing posts their stock issue documents), then the picking list and the posting lists
// run through the invoice print window: the picking list holds exactly the posted document
// lines, the posting extract's grand total is the invoices' line nets; both printed to PDF and
// their first pages saved as pictures.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "szlalst_faults.h"
#include "szlalst_fixture.h"
#include "pageout/printinfo.h"
#include "pageout/xyprinter.h"
#include "platform/sys/files.h"
#include "tervix/db/datasets/szamla/szamlaszamitas.h"
#include "tervix/db/datasets/szamla/szamlatetelcds.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/lists/anyagrec.h"
#include "tervix/services/DBWAnyag.h"
#include "tervix/services/DBWParam.h"
#include "tervix/services/DBWSzamla.h"
#include "tervix/services/QzSzamlazas.h"
#include "tervix/services/dbwprintparams.h"
#include "tervix/services/rowstore.h"
#include "tervix/lists/szlalst/szlarecords.h"

namespace szlalst {
namespace {

using listtest::WithDb;

// Taking the field as an array reference lets N be deduced, so the copy stops at N - 1 bytes
// whatever the record's field size. The memset leaves the rest zero, which ends the text and keeps
// old bytes out of the stored record. Longer text is cut by bytes without notice.
template <size_t N>
void PutText(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

// One invoice line as the tests state it. The goods code is "A" or "B", since Insert names
// anything other than "A" "Barack"; the account may be empty, which makes an item without a
// revenue account.
struct Line {
    const char* goods;
    double quantity, price;
    const char* account;
};

// Stores the invoice of pad 1/1 through the invoicing services, with its finance posting record
// of the collector code: its serial.
int32_t Insert(DKYSession& session, long date, const std::vector<Line>& lines, const char* collector) {
    // Value initialised, so the fields not set below go to the service as zero or empty text.
    szamlafej_rec h{};
    h.allomanyjelleg = 1;
    h.allomanykod = 1;
    PutText(h.vevokod, "V0001");
    PutText(h.vevonev, Cp("Vevő Bt."));
    h.fizmodkod = 1;
    // One date serves as completion, issue and due date, written as a yyyymmdd number. SetUp later
    // picks the March invoices by teljesites, so the date given here decides which nets are
    // summed.
    h.teljesites = h.kelt = h.hatarido = static_cast<int32_t>(date);
    h.nyomtatasmodkod = 1;
    std::vector<szamlatetel_rec> items;
    for (const Line& l : lines) {
        szamlatetel_rec t{};
        t.allomanyjelleg = 1;
        t.allomanykod = 1;
        // The size is read before the push, so the first item gets ordinal 1, the second 2.
        t.tetelsorszam = static_cast<int32_t>(items.size() + 1);
        PutText(t.arukod, l.goods);
        PutText(t.megnevezes, Cp(std::string(l.goods) == "A" ? "Alma" : "Barack"));
        PutText(t.arbevfkvszla, l.account);
        t.mennyiseg = l.quantity;
        t.kialar = l.price;
        t.afakulcs = 27;
        // The store created in SetUp; the goods receipt books its stock into the same one.
        t.raktarkod = 1;
        items.push_back(t);
    }
    dbw::RowStore<szamlafej_rec> heads(dbrec::szamla::SZAMLAFEJ);
    heads.rows = {h};
    dbw::RowStore<szamlatetel_rec> rows(dbrec::szamla::SZAMLATETEL);
    rows.rows = items;
    dbw::RowStore<szlaceg_rec> sellers(dbrec::szamla::SZLACEG);
    sellers.rows = {szlaceg_rec{}};
    szlapenzkontir_rec posting{};
    PutText(posting.arbevgyujto, collector);
    dbw::RowStore<szlapenzkontir_rec> postings(dbrec::szamla::SZLAPENZKONTIR);
    postings.rows = {posting};
    dbw::RowStore<szlaanyagkontir_rec> stock(dbrec::szamla::SZLAANYAGKONTIR);
    DBWSzamla invoices(&session);
    // Filled by InsertSzamla; the total calculation and the caller both need the assigned number.
    int32_t serial = 0;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a
    // function returning int32_t. After a failure the serial is still returned and the test goes
    // on.
    EXPECT_EQ(invoices.InsertSzamla(heads, rows, nullptr, sellers, nullptr, postings, stock, serial, true), 0);
    QzSzamlazas qz(&session, 0);
    // The key's serial and the one after it bound a range; with the same serial at both ends only
    // the new invoice is totalled.
    EXPECT_EQ(qz.CalcSzamlaVegosszeg(SzamlaKulcs{1, 1, serial}, serial, true), 0);
    return serial;
}

class PostingAndPickingEndToEnd : public ::testing::Test {
protected:
    // The order matters: master data first, then the goods receipt, then the invoices, then their
    // printing, which posts the stock issues. Only after that are the expected values read back
    // from the databases, so the tests compare the lists with stored data and not with constants.
    void SetUp() override {
        c.AddPad({1, 1, "Számlák", 2, 0, false, 0, "SZ", 1});
        WithDb<ListDb::Stock>(c.data.Db("001/07/000", "anyag"), [](StoreDb&) {
            RAKTAR w;
            w.rec.raktarkod = 1;
            PutText(w.rec.nev, Cp("Központi raktár"));
            w.rec.artipus = 5;
            w.rec.tizedes = 2;
            // An ASSERT inside these lambdas leaves only the lambda: the failure is recorded, but
            // SetUp carries on.
            ASSERT_EQ(w.NewObj(), 0);
            // Each article points to a group by number, 5 or 7; the loop after this one stores the
            // groups under the same numbers. Changing one side alone would leave an article
            // without its group name.
            for (auto [code, name, group, unit] : {std::tuple{"A", "Alma", 5, "kg"}, std::tuple{"B", "Barack", 7, "db"}}) {
                ARUTORZS a;
                PutText(a.rec.cikkszam, code);
                PutText(a.rec.nev, Cp(name));
                a.rec.cikkcsoport = group;
                PutText(a.rec.mennyegyseg, unit);
                ASSERT_EQ(a.NewObj(), 0);
            }
            for (auto [number, name] : {std::pair{5, "Gyümölcs"}, std::pair{7, "Csonthéjas"}}) {
                CIKKCSOPORT g;
                g.rec.cikkcsoportkod = number;
                PutText(g.rec.nev, Cp(name));
                ASSERT_EQ(g.NewObj(), 0);
            }
        });
        // The names of the two accounts that the invoice lines use; ListsOnPaper looks for the
        // first of them in the printed text.
        WithDb<ListDb::Param>(c.data.Db("001/01/000", "param"), [](StoreDb&) {
            for (auto [code, name] : {std::pair{"911", "Belföldi árbevétel"}, std::pair{"912", "Export árbevétel"}}) {
                FKVSZAMLA a;
                PutText(a.rec.fkvszamlaszam, code);
                PutText(a.rec.fkvszamlanev, Cp(name));
                ASSERT_EQ(a.NewObj(), 0);
            }
        });
        c.Session([&](DKYSession& session) {
            ASSERT_TRUE(session.openModuleDb(7, 0));
            DBWParam param(&session);
            EXPECT_EQ(param.SetParamInt(2, 6, 11, true), 0);
            EXPECT_EQ(param.SetParamInt(2, 6, 12, true), 0);
            // 100 of each in stock at a book price of 100.
            anyagfej_rec receipt{};
            receipt.raktarkod = 1;
            receipt.mozgastipus = 1;
            receipt.mozgasnem = 2;
            receipt.beki = 1;
            // Earlier than any invoice below, so the goods are in stock before the first sale.
            receipt.datum = 20090301;
            std::vector<anyaglab_rec> lines;
            for (const char* code : {"A", "B"}) {
                anyaglab_rec l{};
                l.raktarkod = 1;
                PutText(l.cikkszam, code);
                // The printed invoices issue 3 + 1.5 + 0.25 = 4.75 of A and 2 + 4 + 1 = 7 of B,
                // well within this quantity.
                l.mozgas = 100;
                l.mozgasiar = 100;
                lines.push_back(l);
            }
            dbw::RowStore<anyagfej_rec> heads(dbrec::anyag::ANYAGFEJ);
            heads.rows = {receipt};
            dbw::RowStore<anyaglab_rec> rows(dbrec::anyag::ANYAGLAB);
            rows.rows = lines;
            AnyagfejKulcs numbering{1, 0};
            DBWAnyag stock(&session);
            // Has to precede the printing below, whose issue documents draw on this stock.
            ASSERT_EQ(stock.InsertRaktariKonyveles(heads, rows, numbering, nullptr, true, 1, true), 0);

            // A braced list is evaluated from left to right, so the serials stand in the order of
            // insertion, and front() and back() can bound the print run. The third invoice has a
            // line with an empty account, so the posting totals also cover an item without one.
            serials = {
                Insert(session, 20090310, {{"A", 3, 250, "911"}, {"B", 2, 300.55, "912"}}, "GY1"),
                Insert(session, 20090311, {{"A", 1.5, 199.99, "911"}, {"B", 4, 10.01, "911"}}, ""),
                Insert(session, 20090312, {{"B", 1, 1000, "912"}, {"A", 0.25, 333.33, ""}}, "GY2"),
            };
            QzSzamlazas qz(&session, 0);
            int counter = 0;
            // Prints from the first serial through the last of the three stored so far. The two
            // invoices inserted afterwards must stay below this call, or they would be printed and
            // posted too.
            EXPECT_EQ(qz.NyomtatSzamla(SzamlaKulcs{1, 1, serials.front()}, serials.back(), counter,
                                       QzSzamlazas::kCsakUjat, 1, 0, true),
                      0);
            // Not printed, so never posted to stock; and one of April.
            serials.push_back(Insert(session, 20090313, {{"A", 2, 50, "911"}}, ""));
            // Kept out of serials, which holds the four March invoices only; Picking uses it as
            // the upper end of its range.
            april = Insert(session, 20090420, {{"A", 5, 100, "911"}}, "");
        });
        // What the printing posted: the lines of every sales document.
        WithDb<ListDb::Stock>(c.data.Db("001/07/000", "anyag"), [&](StoreDb&) {
            ANYAGFEJ h;
            for (int st = h.Goto(NavFirst); st == 0; st = h.Goto(NavNext)) {
                // The goods receipt was booked with 2 here, so it is passed over and only the
                // sales issues are collected.
                if (h.rec.mozgasnem != 3) continue;
                ANYAGLAB l;
                // FromOwner stands on the document's first line and NavNext steps through the
                // rest; a nonzero status ends the walk. Each line becomes text such as "A 1.50",
                // the form in which the picking test rebuilds the printed rows.
                for (int on = l.FromOwner(h, dbrec::anyag::S_ANYAGFEJANYAGLAB); on == 0; on = l.Goto(NavNext))
                    posted.push_back(std::string(l.rec.cikkszam) + " " + Fixed(l.rec.mozgas));
            }
        });
        // The line nets of the invoices as the invoice form computes them.
        WithDb<ListDb::Invoice>(c.InvoiceDb(), [&](StoreDb&) {
            SZAMLAFEJ h(KeyObj(dbrec::szamla::K_SZAMLAFEJ_AZON, nullptr));
            for (int st = h[NavFirst]; st == 0; st = h[NavNext]) {
                // The same inclusive March range that Posting asks for. It drops the April invoice
                // but keeps the unprinted fourth one, whose 2 x 50 = 100 is therefore part of the
                // expected total.
                if (h.rec.teljesites < 20090301 || h.rec.teljesites > 20090331) continue;
                TDBWSzamlatetelCDS ds(nullptr);
                ds.CreateDataSet();
                TetelSzamitas calc(1, 1, 1, 2, 2, 2, 2);
                SZAMLATETEL t(SetObj(dbrec::szamla::S_SZAMLAFEJSZAMLATETEL));
                for (int on = FirstSZAMLATETEL(h, t); on == 0; on = t[NavNext]) {
                    ds.Append();
                    ds.writeRecord(&t.rec, 0);
                    // Insert sets afakulcs but leaves afakod empty, so the code is supplied here,
                    // before the row is posted and calculated.
                    ds.afakod->SetAsString("27");
                    ds.Post();
                    calc.calcTetel(&ds);
                    // Read after calcTetel, for a line of any account, even an empty one. The
                    // first invoice gives 3 x 250 = 750 and 2 x 300.55 = 601.10.
                    lineNets += ds.nettoertek->AsFloat();
                }
            }
        });
        // The runs through the print window work in the company's own folder, so the shipped
        // dbwtemp.dbd is copied there; its directory has to exist first.
        sys::ForceDirectories(c.data.root + "cat/dbd");
        ASSERT_TRUE(sys::CopyFile(AnsiString(listtest::ShippedData()) + "/cat/dbd/dbwtemp.dbd",
                                  c.data.root + "cat/dbd/dbwtemp.dbd", true));
    }

    // Quantities from the database and from the printed list both pass through this, so they
    // compare as equal text, 0.25 as "0.25" on both sides.
    static std::string Fixed(double v) {
        char t[32];
        std::snprintf(t, sizeof t, "%.2f", v);
        return t;
    }

    // Runs the picking list through the print window and returns its status, 0 for success. The
    // optional prepare callback can change the print settings, as ListsOnPaper does to direct the
    // output to PDF.
    int Picking(int target = ptQueueOnly, const std::function<void(TPrintInfo&)>& prepare = {}) {
        return c.RunWindow(
            [&](DBWPrintParams& p) {
                p.listakod = 610;
                p.cel = 8;
                p.WriteInteger("PARAM1", 1);
                p.WriteInteger("PARAM2", 1);
                p.WriteInteger("SORSZAM1", serials.front());
                // The range deliberately reaches past the printed invoices to the unprinted one
                // and the April one. Their lines are not in posted, so the list matches only if it
                // leaves them out.
                p.WriteInteger("SORSZAM2", april);
            },
            target, prepare);
    }

    // Runs a posting list for March on pad 1/1. A kind of 1 gives the itemised list and 2 the
    // extract; byCollector asks for the form grouped by collector code.
    int Posting(int kind, int target = ptQueueOnly, const std::function<void(TPrintInfo&)>& prepare = {},
                bool byCollector = false) {
        return c.RunWindow(
            [&](DBWPrintParams& p) {
                p.listakod = 603;
                p.cel = 8;
                p.WriteInteger("DATUM1", 20090301);
                p.WriteInteger("DATUM2", 20090331);
                p.WriteInteger("PARAM1", kind);
                p.WriteInteger("PARAM2", byCollector ? 1 : 0);
                p.WriteString("PARAM3", "[1:1]");
            },
            target, prepare);
    }

    ListCompany c;
    std::vector<int32_t> serials;
    int32_t april = 0;
    // Goods code and quantity of each line in the sales issue documents, in document order until
    // the test sorts them.
    std::vector<std::string> posted;
    // Net sum of all lines of the March invoices, printed or not.
    double lineNets = 0;
};

TEST_F(PostingAndPickingEndToEnd, PickingListHoldsThePostedLines) {
    ASSERT_EQ(serials.size(), 4u);
    // Six lines posted by the three printed invoices.
    ASSERT_EQ(posted.size(), 6u);
    c.Settings("SZEDESILISTAAZONOSITO=0\nSZEDESILISTACIKKSZAM=1\n");
    ASSERT_EQ(Picking(), 0);
    std::vector<std::string> listed;
    for (const std::string& line : LinesWith(c.Body(), "|")) {
        const std::vector<std::string> cells = Cells(line);
        // Keeps the goods rows and drops headings, group lines and totals, which differ in the
        // number of cells or in the prefix.
        if (cells.size() != 6 || line.rfind("1:", 0) != 0) continue;
        // Cell 1 is the goods code and cell 3 the quantity. Parsing the printed amount and
        // formatting it again removes the list's own number style.
        listed.push_back(cells[1] + " " + Fixed(Amount(cells[3])));
    }
    // The list and the documents need not share an order. Sorted vectors still compare repeated
    // entries by count, so a line printed twice or lost shows up.
    std::sort(listed.begin(), listed.end());
    std::sort(posted.begin(), posted.end());
    EXPECT_EQ(listed, posted) << c.Body();
}

TEST_F(PostingAndPickingEndToEnd, ExtractGrandTotalIsTheLineNets) {
    ASSERT_EQ(Posting(2), 0);
    // A value the nets cannot have, so a list without any total line fails the comparison.
    double total = -1;
    // Each match overwrites the last, which leaves the amount of the final total line, the grand
    // total.
    for (const std::string& line : LinesWith(c.Body(), "Összesen:")) total = Amount(Cells(line).back());
    EXPECT_NEAR(total, lineNets, 0.005) << c.Body();
    // Without this, an empty list and an empty sum would agree at zero.
    EXPECT_GT(lineNets, 0);
    // The itemised list's account totals add up to the same.
    ASSERT_EQ(Posting(1), 0);
    double itemised = 0;
    // This list has one total line per account, so they are added up here, while the extract's
    // single grand total was taken as it stood.
    for (const std::string& line : LinesWith(c.Body(), "Összesen:")) itemised += Amount(Cells(line)[4]);
    EXPECT_NEAR(itemised, lineNets, 0.005) << c.Body();
}

// The itemised posting lists and the summed picking list on paper: pages of them as pictures.
TEST_F(PostingAndPickingEndToEnd, ListsOnPaper) {
    const AnsiString folder = c.data.root + "pdf";
    ASSERT_TRUE(sys::ForceDirectories(folder));
    // Handed to the print window as the prepare step of each run. Old PDFs are deleted first
    // because pdfText expects to find exactly one file.
    const auto toPdf = [&](TPrintInfo& info) {
        for (const AnsiString& f : sys::ListFiles(folder, "*.pdf")) sys::DeleteFile(sys::JoinPath(folder, f));
        info.GetPrinterA()->SetPrinter("PDF", "PDF", sys::ToOsPath(folder).c_str());
    };
    const auto pdfText = [&](const std::string& picture, int page = 1) {
        const std::vector<AnsiString> files = sys::ListFiles(folder, "*.pdf");
        EXPECT_EQ(files.size(), 1u);
        // The EXPECT has recorded the failure; the empty text keeps files[0] from being read on an
        // empty vector and fails the caller's searches too.
        if (files.size() != 1) return std::string();
        const std::string pdf = sys::ToOsPath(sys::JoinPath(folder, files[0]));
        std::string text;
        if (FILE* p = popen(("pdftotext -layout '" + pdf + "' -").c_str(), "r")) {
            char buffer[4096];
            // Reads blocks until fread returns 0, so the length of the text is not bound by the
            // buffer.
            for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) text.append(buffer, n);
            pclose(p);
        }
        const std::string shots = TERVIX_SCREENSHOT_DIR;
        std::system(("mkdir -p '" + shots + "'").c_str());
        // Saves just the requested page, while the returned text covers the whole document. The
        // command's result is not checked, so the assertions rest on the text alone and not on the
        // picture.
        std::system(("pdftoppm -png -r 80 -f " + std::to_string(page) + " -singlefile '" + pdf + "' '" + shots + "/" + picture + "'").c_str());
        return text;
    };
    ASSERT_EQ(Posting(1, ptPrinter, toPdf), 0);
    std::string text = pdfText("szlalst_kontir_teteles");
    EXPECT_NE(text.find("Belföldi árbevétel"), std::string::npos) << text;
    EXPECT_NE(text.find("Összesen:"), std::string::npos) << text;
    ASSERT_EQ(Posting(1, ptPrinter, toPdf, true), 0);
    // Its second page: the account with collector groups and invoices without a collector code.
    text = pdfText("szlalst_kontir_teteles_gyujto", 2);
    // The second and fourth invoices carry an empty collector code, and both post to account 911
    // next to the first one's GY1.
    EXPECT_NE(text.find("gyűjtőkód nélkül:"), std::string::npos) << text;
    ASSERT_EQ(Picking(ptPrinter, toPdf), 0);
    text = pdfText("szlalst_szedes_osszegzett");
    EXPECT_NE(text.find("Szedési lista"), std::string::npos) << text;
    // The name of group 5, found through article A.
    EXPECT_NE(text.find("Gyümölcs"), std::string::npos) << text;
}

}  // namespace
}  // namespace szlalst
