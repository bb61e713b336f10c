// The picking lists: the lines of the stock documents posted from a serial range of invoices,
// sorted and printed line by line or summed, or in invoice order with the supplier's item
// numbers; the invoices left out, the statuses and faults.
#include "tervix/lists/szlalst/szlaszedes.h"

#include <cctype>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "listtest.h"
#include "pageout/abortwin.h"
#include "pageout/printinfo.h"
#include "szlalst_faults.h"
#include "szlalst_fixture.h"
#include "tervix/lists/tempdb.h"
// Last: the application header defines words the list headers use.
#include "printwindow_test.h"

namespace szlalst {
namespace {

// Clears the whole field first, so no old bytes stay behind the text, and copies at most N - 1
// bytes, so a terminating zero is always left. Longer text is cut. N is deduced from the array, so
// a pointer can't be passed by mistake.
template <size_t N>
void Put(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

AnsiString StockDb(ListCompany& c) { return c.data.Db("001/07/000", "anyag"); }

struct DocLine {
    const char* code;
    double quantity;
    const char* id = "";
    // FIFO issues of the line: {batch identifier ("" no batch record), issued quantity}
    std::vector<std::pair<const char*, double>> issues = {};
};

// Stores one stock document: the header, its lines numbered from 1 and the FIFO issues of each
// line. Expects the stock database to be open. The picking lists take documents with beki 255 and
// movement kind 3; the others exist to be left out.
void Document(long warehouse, long number, unsigned char beki, long kind, const std::vector<DocLine>& lines) {
    ANYAGFEJ h;
    h.rec.raktarkod = static_cast<int32_t>(warehouse);
    h.rec.tetelszam = static_cast<int32_t>(number);
    h.rec.beki = beki;
    h.rec.mozgasnem = static_cast<int32_t>(kind);
    h.rec.datum = 20090305;
    ASSERT_EQ(h.NewObj(), 0);
    int n = 0;
    for (const DocLine& d : lines) {
        ANYAGLAB l(KeyObj(dbrec::anyag::K_ANYAGLAB_AZON, nullptr));
        l.rec.raktarkod = h.rec.raktarkod;
        l.rec.tetelszam = h.rec.tetelszam;
        l.rec.tetelsorszam = ++n;
        Put(l.rec.cikkszam, Cp(d.code));
        l.rec.mozgas = d.quantity;
        Put(l.rec.azonosito, d.id);
        // The line is stored first and then connected to its header, which was itself stored
        // before the loop. The set links records that exist.
        ASSERT_EQ(l.NewObj(), 0);
        ASSERT_EQ(l.Connect(h, dbrec::anyag::S_ANYAGFEJANYAGLAB), 0);
        for (const auto& [batch, quantity] : d.issues) {
            FIFOKI k;
            Put(k.rec.cikkszam, Cp(d.code));
            k.rec.raktarkod = l.rec.raktarkod;
            k.rec.tetelszam = l.rec.tetelszam;
            k.rec.tetelsorszam = l.rec.tetelsorszam;
            k.rec.mennyiseg = quantity;
            // The issue carries an identifier of its own, different from those of the batches, so
            // the printed list shows which of the two was used.
            Put(k.rec.azonosito, "SAJAT");
            ASSERT_EQ(k.NewObj(), 0);
            // With an empty batch identifier the issue is stored but connected to no batch, which
            // leaves only its own identifier to print.
            if (*batch) {
                FIFOBE b;
                Put(b.rec.cikkszam, Cp(d.code));
                Put(b.rec.azonosito, batch);
                ASSERT_EQ(b.NewObj(), 0);
                ASSERT_EQ(k.Connect(b, dbrec::anyag::S_FIFOBEFIFOKI), 0);
            }
        }
    }
}

// Warehouse 1 keeps whole units at price type 5, warehouse 2 three decimals at price type 1
// (FIFO); goods A-1 and B-2 in groups 5 and 7; C-3 has no goods record.
void Stock(ListCompany& c) {
    listtest::WithDb<ListDb::Stock>(StockDb(c), [](StoreDb&) {
        for (auto [code, name, type, decimals] :
             {std::tuple{1, "Központi raktár", 5, 0}, std::tuple{2, "FIFO raktár", 1, 3}}) {
            RAKTAR r;
            r.rec.raktarkod = code;
            Put(r.rec.nev, Cp(name));
            r.rec.artipus = type;
            r.rec.tizedes = static_cast<unsigned char>(decimals);
            ASSERT_EQ(r.NewObj(), 0);
        }
        for (auto [number, name] : {std::pair{5, "Gyümölcs"}, std::pair{7, "Zöldség"}}) {
            CIKKCSOPORT g;
            g.rec.cikkcsoportkod = number;
            Put(g.rec.nev, Cp(name));
            ASSERT_EQ(g.NewObj(), 0);
        }
        for (auto [code, name, group, unit] : {std::tuple{"A-1", "Alma", 5, "kg"}, std::tuple{"B-2", "Bab", 7, "db"}}) {
            ARUTORZS a;
            Put(a.rec.cikkszam, code);
            Put(a.rec.nev, Cp(name));
            a.rec.cikkcsoport = group;
            Put(a.rec.mennyegyseg, unit);
            ASSERT_EQ(a.NewObj(), 0);
        }
        // Each of the two goods has a supplier number in one warehouse only. B-2 from warehouse 1
        // and A-1 from warehouse 2 therefore cover the line without one.
        for (auto [warehouse, code, supplier] : {std::tuple{1, "A-1", "SZ-A1"}, std::tuple{2, "B-2", "SZ-B2"}}) {
            RAKTARTORZS s;
            s.rec.raktarkod = warehouse;
            Put(s.rec.cikkszam, code);
            Put(s.rec.szallcikkszam, supplier);
            ASSERT_EQ(s.NewObj(), 0);
        }
        // Two lines of A-1 with one identifier; B-2 without identifier in whole units; C-3.
        Document(1, 10, 255, 3, {{"A-1", 2, "L1"}, {"B-2", 1.4}, {"A-1", 3, "L1"}, {"C-3", 1}});
        // FIFO warehouse: A-1 without identifier issued from two batches (the second record
        // missing its batch gives the issue's own identifier); B-2 with an identifier.
        Document(2, 20, 255, 3, {{"A-1", 1.2346, "", {{"B-100", 0.5}, {"B-200", 0.7346}, {"", 0.25}}}, {"B-2", 2, "X9"}});
        Document(1, 11, 1, 3, {{"A-1", 7, "BE"}});      // incoming
        Document(1, 12, 255, 4, {{"A-1", 8, "MAS"}});   // another movement kind
        Document(1, 13, 255, 3, {});                    // no lines
    });
}

// Serials 1 to 8 follow the order of refs. Only 1 and 2 lead to lines to pick, documents 10 and
// 20. Number 3 has no reference, 4 points to an incoming document, 5 can't be parsed, 6 names a
// document that doesn't exist, 7 one of another movement kind and 8 one without lines. The fault
// cases rely on these positions.
std::vector<Invoice> Invoices() {
    std::vector<Invoice> v;
    const char* refs[] = {"R1-10", "R2-20", nullptr, "R1-11", "Rx-5", "R1-99", "R1-12", "R1-13"};
    long serial = 0;
    for (const char* ref : refs) {
        Invoice inv{1, 1, ++serial, 20090305, {{1, 100, 27}}};
        inv.stockRef = ref;
        v.push_back(inv);
    }
    return v;
}

void Company(ListCompany& c) {
    c.AddPad({1, 1, "Bolti számlák"});
    Stock(c);
    c.Put(Invoices());
}

struct GoldenCase {
    const char* name;
    int form;  // 0 one line per row, 1 summed, 2 supplier's numbers
    const char* settings;
    const char* golden;
};

// Form 1 is summed and form 2 lists the supplier's numbers; any other value runs the base class
// with one line per row.
int RunForm(ListCompany& c, int form, const std::function<void(TModulRootQuery&)>& before = {}) {
    if (form == 1) return c.Run<TRaktarQuery>(1, before);
    if (form == 2) return c.Run<TRaktar2Query>(1, before);
    return c.Run<TRaktarRootQuery>(1, before);
}

const GoldenCase kGolden[] = {
    {"one line per row", 0, "", "szlalst/szedes_sorok.txt"},
    {"one line per row with the code on every line", 0, "SZEDESILISTACIKKSZAM=1\n", "szlalst/szedes_sorok_cikk.txt"},
    {"summed", 1, "", "szlalst/szedes_osszegzett.txt"},
    {"summed with the code on every line", 1, "SZEDESILISTACIKKSZAM=1\n", "szlalst/szedes_osszegzett_cikk.txt"},
    {"supplier item numbers", 2, "", "szlalst/szedes_szallcikk.txt"},
};

class PickingLists : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(PickingLists, Golden) {
    const GoldenCase& k = GetParam();
    ListCompany c;
    Company(c);
    c.Settings(k.settings);
    // The range covers all eight invoices, so the golden files also prove that the six without
    // lines to pick leave no trace.
    c.Job("PARAM1=1\nPARAM2=1\nSORSZAM1=1\nSORSZAM2=8\n");
    EXPECT_EQ(RunForm(c, k.form), 0);
    ExpectGolden(c.head + c.Body(), k.golden);
}

INSTANTIATE_TEST_SUITE_P(All, PickingLists, ::testing::ValuesIn(kGolden), [](const auto& info) {
    std::string n;
    // The names are sentences, so each character GoogleTest wouldn't accept becomes an underscore:
    // "one line per row" turns into one_line_per_row. Names must still differ afterwards. The cast
    // matters because isalnum is undefined for negative char values.
    for (const char* p = info.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
});

// The collection's rows refused.
template <class Base>
class RefusingQuery : public Base {
public:
    using Base::Base;
    // Rows are refused only while the collection runs; set-up and printing lie outside the
    // wrapper.
    int QueryList() override {
        return WithRefusedRows([this] { return Base::QueryList(); });
    }
};

enum class Fault { None, NoStockDb, Lock, Stop, StoreFails };

struct FaultCase {
    const char* name;
    int form;
    long first, last;
    Fault fault;
    // -1 stands for a failure whose exact number isn't fixed: anything except 0, the stop (102)
    // and the empty list (103).
    int status;
};

TEST(PickingLists, Faults) {
    listtest::EnsureApplication();
    // The ranges build on Invoices: 3 to 3 is the invoice without a reference, 3 to 8 are those
    // left out, and 50 to 60 matches none. In the fault cases the range 1 to 8 includes two
    // invoices with lines, so without the fault there would be something to print.
    const std::vector<FaultCase> cases = {
        {"never posted to stock", 0, 3, 3, Fault::None, 103},
        {"only invoices left out", 1, 3, 8, Fault::None, 103},
        {"no invoice in the range", 2, 50, 60, Fault::None, 103},
        {"no linked stock database", 0, 1, 8, Fault::NoStockDb, 103},
        {"no linked stock database: supplier numbers", 2, 1, 8, Fault::NoStockDb, 103},
        {"lock refused", 0, 1, 8, Fault::Lock, 601},
        {"lock refused: summed", 1, 1, 8, Fault::Lock, 601},
        {"lock refused: supplier numbers", 2, 1, 8, Fault::Lock, 601},
        {"stop", 0, 1, 8, Fault::Stop, 102},
        {"stop: supplier numbers", 2, 1, 8, Fault::Stop, 102},
        {"row refused", 0, 1, 8, Fault::StoreFails, -1},
        {"row refused: summed", 1, 1, 8, Fault::StoreFails, -1},
    };
    for (const FaultCase& k : cases) {
        SCOPED_TRACE(k.name);
        ListCompany c;
        Company(c);
        c.Job("PARAM1=1\nPARAM2=1\nSORSZAM1=" + std::to_string(k.first) + "\nSORSZAM2=" + std::to_string(k.last) +
              "\n");
        TAbortWindow abort(nullptr, "Lista", "", "", "", "", ptQueueOnly, 1);
        c.abort = &abort;
        std::unique_ptr<InvoiceLock> held;
        SZAMLAFEJ record;
        if (k.fault == Fault::Lock) held = std::make_unique<InvoiceLock>(c.InvoiceDb(), record);
        // The argument only carries a type: a null pointer that is never dereferenced, from which
        // Q is recovered. The maker returned holds references to this pass's case and window, so
        // it has to be used before the pass ends.
        const auto make = [&](auto* tag) -> ListCompany::Maker {
            using Q = std::remove_pointer_t<decltype(tag)>;
            return [&](const char* root, TPrnOut* out) -> std::unique_ptr<TModulRootQuery> {
                std::unique_ptr<TModulRootQuery> q;
                if (k.fault == Fault::Stop)
                    q = std::make_unique<StoppingQuery<Q>>(1, nullptr, &abort, root, "JOB", out);
                else if (k.fault == Fault::StoreFails)
                    q = std::make_unique<RefusingQuery<Q>>(nullptr, &abort, root, "JOB", out);
                else
                    q = std::make_unique<Q>(nullptr, &abort, root, "JOB", out);
                // With this flag off the run goes on without the stock database and must end as an
                // empty list does. The member belongs to TSzamlaModulQuery, hence the cast from
                // the root type.
                if (k.fault == Fault::NoStockDb) static_cast<TSzamlaModulQuery&>(*q).needsStockDb = false;
                return q;
            };
        };
        int status = 0;
        if (k.form == 1) status = c.RunQuery(make(static_cast<TRaktarQuery*>(nullptr)));
        else if (k.form == 2) status = c.RunQuery(make(static_cast<TRaktar2Query*>(nullptr)));
        else status = c.RunQuery(make(static_cast<TRaktarRootQuery*>(nullptr)));
        // A refused row must not be reported as a stop or as an empty list, since both would hide
        // the failure from the user.
        if (k.status == -1) {
            EXPECT_NE(status, 0);
            EXPECT_NE(status, 102);
            EXPECT_NE(status, 103);
        } else {
            EXPECT_EQ(status, k.status);
        }
        // "Alma" is the name of goods A-1, so finding it would mean that lines were printed
        // despite the fault. Stop cases are held to their status only.
        if (k.fault != Fault::Stop) {
            EXPECT_EQ(c.Body().find("Alma"), std::string::npos) << c.Body();
        }
    }
}

// A status the set-up stored is the run's result before any record is read.
TEST(PickingLists, StoredSetUpStatusComesFirst) {
    for (int form : {0, 1, 2}) {
        SCOPED_TRACE(form);
        TRaktarRootQuery sorted(nullptr, nullptr, "", "JOB", nullptr);
        TRaktarQuery summed(nullptr, nullptr, "", "JOB", nullptr);
        TRaktar2Query supplier(nullptr, nullptr, "", "JOB", nullptr);
        // The summed and the supplier query are different classes derived from TRaktarRootQuery.
        // The cast gives the conditional a common type, so that the reference binds to the object
        // itself.
        TRaktarRootQuery& q = form == 0 ? sorted : (form == 1 ? static_cast<TRaktarRootQuery&>(summed) : supplier);
        // The queries have an empty root and no output object, so Execute has to return the stored
        // 490 before it needs either.
        q.SetClassStatus(490);
        EXPECT_EQ(q.Execute(), 490);
    }
}

// A reference is a letter, the warehouse, a dash and the document number: "R3-1200" gives 3 and
// 1200. The letter need not be R, as "K12-7" shows, and zeros are valid numbers. Without a number
// after the letter, or without the dash, parsing fails.
TEST(PickingLists, StockReference) {
    struct Case {
        const char* text;
        bool ok;
        long warehouse, document;
    } cases[] = {{"R3-1200", true, 3, 1200}, {"R0-0", true, 0, 0}, {"", false, 0, 0}, {"Rx-5", false, 0, 0},
                 {"R4", false, 0, 0}, {"K12-7", true, 12, 7}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        long w = 0, d = 0;
        EXPECT_EQ(TRaktarRootQuery::ParseStockReference(k.text, w, d), k.ok);
        // The two numbers are compared only after a successful parse; what they hold after a
        // failed one is left open.
        if (k.ok) {
            EXPECT_EQ(w, k.warehouse);
            EXPECT_EQ(d, k.document);
        }
    }
}

}  // namespace
}  // namespace szlalst
