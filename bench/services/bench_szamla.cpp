// The invoice service: one invoice of 50 lines stored by InsertSzamla in its own transaction
// (the pad's next serial, its printed number, locks), 1 000 times; the same records written as
// plain engine calls in one transaction each as the baseline. Each benchmark reports the
// median and the worst single insert in microseconds; the ratio of the medians is printed last.
// The invoice search by delivery-date range (KeresSzamla, "d1-d2") over a pad of 100 000
// invoices: one day (about 270 invoices) and one month (about 8 200).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/sys/files.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/engine/recstore.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/db/records/szamla.h"
#include "tervix/services/DBWSzamla.h"

namespace {

using namespace dbrec::szamla;

constexpr int kLines = 50;
// Serves as the iteration count of both insert benchmarks and as the room reserved for their
// times.
constexpr int kInvoices = 1000;

// Hands its rows to the writers from the first.
class Rows : public RecStore {
public:
    // The size is that of one record of the given type; RowsOf fills it in from the record's
    // struct.
    Rows(int type, int size) : RecStore(type, size) {}
    // Keeps a byte copy of the record, so R must be a plain struct without pointers of its own,
    // and the caller may change or drop r afterwards.
    template <class R>
    void add(const R& r) {
        rows.emplace_back(reinterpret_cast<const char*>(&r), sizeof(R));
    }
    // These stores only hand rows out; a row given to them is accepted and dropped.
    bool receive(const void*, int) override { return true; }
    // Rewinding leaves the rows in place, which lets one Invoice be stored a thousand times.
    bool first() override {
        pos = 0;
        return !rows.empty();
    }
    // Steps first and tests after: with a single row, pos goes from 0 to 1 and the answer is
    // false, after which hasRow is false too.
    bool next() override { return ++pos < rows.size(); }
    bool hasRow() override { return pos < rows.size(); }
    // Copies the current row without moving on. The length comes from the row and not from the
    // second argument, so the target must have room for the whole record.
    bool fillRecord(void* record, int) override {
        if (pos >= rows.size()) return false;
        std::memcpy(record, rows[pos].data(), rows[pos].size());
        return true;
    }
    std::vector<std::string> rows;
    size_t pos = 0;
};

// Nothing checks that type and R belong together; the caller has to pair them.
template <class R>
std::unique_ptr<Rows> RowsOf(int type) {
    return std::make_unique<Rows>(type, static_cast<int>(sizeof(R)));
}

// Clears the whole member and copies at most size - 1 characters, so the text is always terminated
// and a longer one is cut.
void Text(char* member, size_t size, const char* text) {
    std::memset(member, 0, size);
    std::strncpy(member, text, size - 1);
}
#define BENCH_TEXT(rec, member, text) Text((rec).member, sizeof((rec).member), text)

// One invoice of kLines lines with every other part, for pad {1, kod}.
struct Invoice {
    // The invoice owns its stores, and the service benchmark passes them by reference or plain
    // pointer.
    std::unique_ptr<Rows> fej = RowsOf<szamlafej_rec>(SZAMLAFEJ), tetelek = RowsOf<szamlatetel_rec>(SZAMLATETEL),
                          cim = RowsOf<szamlacim_rec>(SZAMLACIM), ceg = RowsOf<szlaceg_rec>(SZLACEG),
                          megj = RowsOf<szmegj_rec>(SZMEGJ), penz = RowsOf<szlapenzkontir_rec>(SZLAPENZKONTIR),
                          anyag = RowsOf<szlaanyagkontir_rec>(SZLAANYAGKONTIR);
    // The same data as in the stores, kept as plain records for the engine baseline, which copies
    // and numbers them itself. A change to one form must be made to the other, or the ratio
    // compares different invoices.
    szamlafej_rec h{};
    std::vector<szamlatetel_rec> lines;
    szamlacim_rec a{};
    szlaceg_rec c{};
    szmegj_rec m{};
    explicit Invoice(int kod) {
        h.allomanyjelleg = 1;
        h.allomanykod = kod;
        BENCH_TEXT(h, vevonev, "Vevo Kft.");
        h.kelt = 20260301;
        fej->add(h);
        for (int i = 0; i < kLines; ++i) {
            szamlatetel_rec t{};
            // Gives ARU00000 to ARU00049.
            std::snprintf(t.arukod, sizeof t.arukod, "ARU%05d", i);
            BENCH_TEXT(t, megnevezes, "termek");
            t.mennyiseg = i + 1;
            t.kialar = 125.5;
            lines.push_back(t);
            tetelek->add(t);
        }
        BENCH_TEXT(a, nev1, "Vevo Kft.");
        cim->add(a);
        BENCH_TEXT(c, cegnev, "Elado Bt.");
        ceg->add(c);
        // Copies exactly ten bytes with no terminator; whatever follows them in the member is zero
        // from m's initialiser.
        std::memcpy(m.szegmens, "megjegyzes", 10);
        megj->add(m);
        penz->add(szlapenzkontir_rec{});
        anyag->add(szlaanyagkontir_rec{});
    }
};

// A data root with the system database and company 1's invoice database, and an open session.
struct Company {
    AnsiString root = sys::MakePrivateTempFolder("benchszamla");
    DKYSession session;
    RDMDb* szamla = nullptr;

    void copy(const char* folder, const char* name) {
        AnsiString dir = root + "/" + folder;
        sys::ForceDirectories(dir);
        sys::CopyFile(AnsiString(TERVIX_SOURCE_DIR) + "/data/cat/dbd/" + name + ".dbd", dir + "/" + name + ".dbd",
                      true);
    }
    Company() {
        copy("biltosys", "biltosys");
        // The folder must match the path written into the catalogue row below.
        copy("001/06/001", "szamla");
        sys::CopyFile(AnsiString(TERVIX_SOURCE_DIR) + "/data/vista.ctb", root + "/vista.ctb", true);
        session.setup(root, "", "INTERNAL");
        if (!session.open()) std::abort();
        RDMDb* b = session.openModuleDb(0, 0);
        if (!b) std::abort();
        adatbazis_rec e{};
        e.modulkod = 6;
        e.adatbaziskod = 1;
        e.cegkod = 1;
        BENCH_TEXT(e, adatbazisnev, "szamla");
        BENCH_TEXT(e, eleresiut, "001\\06\\001\\szamla");
        session.beginTrans("fill");
        if (b->fillNew(10005, &e) != 0) std::abort();
        session.commitTrans();
        // Run after the commit, so that the new row is there to be read when module 6 is opened.
        if (!session.loadCatalogue()) std::abort();
        szamla = session.openModuleDb(6, 1);
        if (!szamla) std::abort();
        session.beginTrans("fill");
        // Pad 1 takes the invoices of the service and pad 2 those of the plain writes.
        for (int kod : {1, 2}) {
            szamlaallomany_rec p{};
            p.allomanyjelleg = 1;
            p.allomanykod = kod;
            p.rogzitette = 1;
            BENCH_TEXT(p, szamlajel, "N");
            p.azonnalnyomtat = 2;
            if (szamla->fillNew(SZAMLAALLOMANY, &p) != 0) std::abort();
        }
        session.commitTrans();
    }
    // Everything is closed before the folder with the files goes.
    ~Company() {
        session.closeAll();
        session.close();
        sys::RemoveDirTree(root);
    }
};

// Filled by the two insert benchmarks and read at program exit by Ratio; 0 means that the
// benchmark has not finished.
double g_serviceMedian = 0, g_plainMedian = 0;

// insert does one whole insert and returns 0 on success. Only that call lies between the two clock
// readings. A failure returns before median is written, so the global keeps its former value.
template <class Insert>
void Measure(benchmark::State& state, Insert insert, double& median) {
    std::vector<double> us;
    us.reserve(kInvoices);
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        if (insert() != 0) {
            state.SkipWithError("insert failed");
            return;
        }
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(us.begin(), us.end());
    // With 1 000 sorted times this is the element at index 500, the upper of the two middle ones.
    // At least one iteration must have run.
    median = us[us.size() / 2];
    state.counters["median_us"] = median;
    state.counters["worst_us"] = us.back();
}

void BM_InsertSzamla(benchmark::State& state) {
    Company co;
    DBWSzamla svc(&co.session);
    Invoice inv(1);
    Measure(
        state,
        [&] {
            int32_t serial = 0;
            return svc.InsertSzamla(*inv.fej, *inv.tetelek, inv.cim.get(), *inv.ceg, inv.megj.get(), *inv.penz,
                                    *inv.anyag, serial, true);
        },
        g_serviceMedian);
}

// The same records through the engine calls alone: one transaction, the header with its set
// owners, the lines connected, the other parts.
void BM_PlainEngineWrites(benchmark::State& state) {
    Company co;
    Invoice inv(2);
    RDMDb& d = *co.szamla;
    int32_t serial = 0;
    Measure(
        state,
        [&] {
            // The baseline numbers its invoices itself, 1, 2, 3 and so on, where the service finds
            // the pad's next serial.
            ++serial;
            if (!co.session.beginTrans("plain")) return -26;
            // A copy, so that the template in inv stays without a serial.
            szamlafej_rec h = inv.h;
            h.tetelszam = serial;
            int s = d.fillNew(SZAMLAFEJ, &h);
            // setOwner is given only the set, so it has to follow the storing of the header
            // directly; the connect calls below then attach each new row to this header.
            for (int set : {S_SZAMLAFEJSZAMLATETEL, S_SZAMLAFEJSZLACEG, S_SZAMLAFEJSZLAPENZKONTIR,
                            S_SZAMLAFEJSZLAANYAGKONTIR, S_SZAMLAFEJMEGJ})
                if (s == 0) s = d.setOwner(set);
            int32_t sor = 1;
            for (szamlatetel_rec t : inv.lines) {
                // s keeps the first error: once it is not 0, the remaining lines and parts are
                // skipped and the transaction is aborted at the end.
                if (s != 0) break;
                t.allomanyjelleg = 1;
                t.allomanykod = 2;
                t.tetelszam = serial;
                t.tetelsorszam = sor++;
                s = d.fillNew(SZAMLATETEL, &t);
                if (s == 0) s = d.connect(S_SZAMLAFEJSZAMLATETEL);
            }
            if (s == 0) s = d.fillNew(SZLACEG, &inv.c);
            if (s == 0) s = d.connect(S_SZAMLAFEJSZLACEG);
            // The address gets the invoice's three key fields and no connect call, unlike the
            // parts around it.
            szamlacim_rec a = inv.a;
            a.allomanyjelleg = 1;
            a.allomanykod = 2;
            a.tetelszam = serial;
            if (s == 0) s = d.fillNew(SZAMLACIM, &a);
            szlapenzkontir_rec p{};
            if (s == 0) s = d.fillNew(SZLAPENZKONTIR, &p);
            if (s == 0) s = d.connect(S_SZAMLAFEJSZLAPENZKONTIR);
            szlaanyagkontir_rec k{};
            if (s == 0) s = d.fillNew(SZLAANYAGKONTIR, &k);
            if (s == 0) s = d.connect(S_SZAMLAFEJSZLAANYAGKONTIR);
            if (s == 0) s = d.fillNew(SZMEGJ, &inv.m);
            if (s == 0) s = d.connect(S_SZAMLAFEJMEGJ);
            if (s != 0) {
                co.session.abortTrans();
                return s;
            }
            // Measure tests only for a value other than 0, so the 5 merely marks a failed commit.
            return co.session.commitTrans() ? 0 : 5;
        },
        g_plainMedian);
}

// The count is fixed so that the median and the worst value of both benchmarks come from the same
// number of inserts.
BENCHMARK(BM_InsertSzamla)->Iterations(kInvoices)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainEngineWrites)->Iterations(kInvoices)->Unit(benchmark::kMicrosecond);

constexpr int kSearchInvoices = 100000;

// Counts the headers a search hands over.
class CountRows : public RecStore {
public:
    CountRows() : RecStore(SZAMLAFEJ, sizeof(szamlafej_rec)) {}
    // Counts without copying the record, which keeps the store's own cost out of the search time.
    bool receive(const void*, int) override {
        ++rows;
        return true;
    }
    int rows = 0;
};

// Company 1 with kSearchInvoices headers in pad {1, 1}, delivered over 2025 (about 274 a day).
struct SearchCompany {
    Company co;
    // All headers go into one transaction. They have no lines or other parts.
    SearchCompany() {
        if (!co.session.beginTrans("fill")) std::abort();
        for (int i = 1; i <= kSearchInvoices; ++i) {
            szamlafej_rec h{};
            h.allomanyjelleg = 1;
            h.allomanykod = 1;
            h.tetelszam = i;
            // Multiplied before the division, so the days fill evenly: i = 1 gives 0 and i = 100
            // 000 gives 364. The largest product is about 36.5 million, well within an int.
            int day = (i - 1) * 365 / kSearchInvoices;  // 0..364
            static const int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
            // The loop below takes off whole months: day 165 loses 151 for January to May, leaving
            // month 5 and day 14, which is stored as 20250615.
            int month = 0;
            while (day >= kMonthDays[month]) day -= kMonthDays[month++];
            h.teljesites = 20250000 + (month + 1) * 100 + day + 1;
            h.kelt = h.teljesites;
            // The number repeats after 5 000 invoices, so each customer code occurs 20 times.
            std::snprintf(h.vevokod, sizeof h.vevokod, "V%05d", i % 5000);
            BENCH_TEXT(h, vevonev, "Vevo Kft.");
            if (co.szamla->fillNew(SZAMLAFEJ, &h) != 0) std::abort();
        }
        if (!co.session.commitTrans()) std::abort();
    }
};

// Filled at the first call and kept until the program ends. Both searches share it, and so do the
// repeated runs by which the library finds its iteration count, so the 100 000 headers are written
// once, and only if a search is run.
SearchCompany& Searched() {
    static SearchCompany s;
    return s;
}

void SearchByDates(benchmark::State& state, const char* range) {
    // Fetched before the loop, so the filling does not count in the measured time.
    SearchCompany& s = Searched();
    DBWSzamla svc(&s.co.session);
    int rows = 0;
    for (auto _ : state) {
        // A new counter for each search; the rows figure is that of the last one and not a sum.
        CountRows count;
        if (svc.KeresSzamla(count, DBWSzamla::kKeresTeljesites, 1, 1, range, false) != 0) {
            state.SkipWithError("search failed");
            return;
        }
        rows = count.rows;
    }
    state.counters["rows"] = rows;
}

// Both ends of the range are the same date, which selects that single day.
void BM_KeresSzamlaOneDay(benchmark::State& state) { SearchByDates(state, "20250615-20250615"); }
void BM_KeresSzamlaOneMonth(benchmark::State& state) { SearchByDates(state, "20250601-20250630"); }
BENCHMARK(BM_KeresSzamlaOneDay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeresSzamlaOneMonth)->Unit(benchmark::kMillisecond);

struct Ratio {
    // Runs when the static object is destroyed at exit, after the benchmarks. If either was
    // filtered out or failed, its median is still 0 and no ratio is printed, which also avoids a
    // division by zero.
    ~Ratio() {
        if (g_serviceMedian > 0 && g_plainMedian > 0)
            std::printf("InsertSzamla / plain engine writes, medians: %.2f\n", g_serviceMedian / g_plainMedian);
    }
} g_ratio;

}  // namespace
