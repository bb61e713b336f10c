// The light-edition converter on a light database of 20 000 invoices of 8 items, 5 000
// customers, 1 000 products, 5 000 stock documents of 10 lines and 10 000 payments: the time of
// one conversion into a fresh company, and its ratio to a bare walk that reads every light
// record once. Target: under 60 s.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/rdm/rdm.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/forms/defaultdata.h"
#include "tervix/modules/felugyelet/dklconverter.h"

namespace {

// The sizes depend on one another: payment n names invoice 2n, so kPayments may be at most half of
// kInvoices, and the goods and customer codes below are taken modulo kProducts and kCustomers so
// that each names a stored record.
constexpr int kInvoices = 20000;
constexpr int kItems = 8;
constexpr int kCustomers = 5000;
constexpr int kProducts = 1000;
constexpr int kStockDocs = 5000;
constexpr int kStockLines = 10;
constexpr int kPayments = 10000;

using Bytes = std::vector<char>;

// The terminating zero is copied too, so the caller has to keep offset plus length plus one inside
// the buffer.
void Text(Bytes& b, int offset, const std::string& s) { std::memcpy(&b[static_cast<size_t>(offset)], s.c_str(), s.size() + 1); }
void Int(Bytes& b, int offset, int32_t v) { std::memcpy(&b[static_cast<size_t>(offset)], &v, 4); }
void Num(Bytes& b, int offset, double v) { std::memcpy(&b[static_cast<size_t>(offset)], &v, 8); }

// Its argument is evaluated in every build, unlike that of assert, so calls with side effects such
// as fillNew and connect can stand inside it.
void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "bench_lightconvert: %s\n", what);
        std::abort();
    }
}

std::string Code(const char* prefix, int n) {
    char b[16];
    std::snprintf(b, sizeof b, "%s%05d", prefix, n);
    return b;
}

// The light database: this program's system dictionary, the light invoice dictionary of the
// tests, the records written through the engine.
struct LightDb {
    // All the work is done in the constructor, which leaves the files closed for the walk and the
    // converter. The folder has to be new, since copy_file throws when the target exists.
    explicit LightDb(const std::string& folder) {
        namespace fs = std::filesystem;
        const std::string src = TERVIX_SOURCE_DIR;
        fs::create_directories(folder + "/biltosys");
        fs::create_directories(folder + "/szamla");
        fs::copy_file(src + "/data/cat/dbd/biltosys.dbd", folder + "/biltosys/biltosys.dbd");
        fs::copy_file(src + "/tests/tervix/modules/felugyelet/light/szamla.dbd", folder + "/szamla/szamla.dbd");
        session.setup(folder.c_str(), "", "INTERNAL");
        session.checkLayouts(false);  // the light invoice dictionary is not the program's
        Check(session.open(), "the light session did not open");
        // The order is fixed: the system database must be open to take the catalogue entry, the
        // entry must be stored before the catalogue is loaded, and only then is module 6 opened.
        RDMDb* sys = session.openModuleDb(0, 0);
        Check(sys != nullptr, "no light system database");
        adatbazis_rec a{};
        a.modulkod = 6;
        a.adatbaziskod = 1;
        std::strcpy(a.adatbazisnev, "szamla");
        // Folder and base name of the dictionary copied above to szamla/szamla.dbd; the two must
        // agree.
        std::strcpy(a.eleresiut, "szamla\\szamla");
        Check(sys->fillNew(10005, &a) == S_OKAY, "no catalogue entry");
        Check(session.loadCatalogue(), "no catalogue");
        db = session.openModuleDb(6, 0);
        Check(db != nullptr, "no light invoice database");
        Fill();
        session.closeAll();
        session.close();
    }

    // No length is passed on, so the buffer must be as long as the dictionary's record of that
    // type.
    void Store(int type, const Bytes& b) { Check(db->fillNew(type, b.data()) == S_OKAY, "a store failed"); }

    // Everything goes into one transaction. The buffer sizes and byte offsets follow the light
    // dictionary, so they have to change with it; bytes not set stay zero.
    void Fill() {
        Check(session.beginTrans("fill"), "no transaction");
        Bytes company(416, 0);
        Text(company, 0, "Light");
        Text(company, 210, "Light Kft.");
        Store(10010, company);
        for (int c = 1; c <= kCustomers; ++c) {
            Bytes v(385, 0);
            Text(v, 24, Code("V", c).substr(0, 6));
            Text(v, 31, "Vevo " + std::to_string(c));
            Text(v, 69, "Budapest");
            Text(v, 100, "Kossuth Lajos utca 12/B");
            Store(10008, v);
        }
        for (int p = 1; p <= kProducts; ++p) {
            Bytes a(147, 0);
            Text(a, 24, Code("T", p));
            Text(a, 41, "Termek " + std::to_string(p));
            Text(a, 72, "db");
            Num(a, 79, 100);
            Num(a, 87, 27);
            Store(10007, a);
        }
        for (int d = 1; d <= kStockDocs; ++d) {
            Bytes h(100, 0);
            Int(h, 24, d);
            Int(h, 28, d % 3 == 0 ? 1 : 2);
            Int(h, 32, 20080101 + d % 28);
            Text(h, 36, "B-" + std::to_string(d));
            Store(10005, h);
            // setOwner and connect name only the set and work on the current record, so setOwner
            // must follow the store of the head and connect the store of each line.
            Check(db->setOwner(20003) == S_OKAY, "no stock owner");
            for (int l = 0; l < kStockLines; ++l) {
                Bytes i(115, 0);
                Int(i, 0, d);
                // Document 1 takes T00011 to T00020 and document 100 takes T00001 to T00010, so a
                // hundred documents go once through all the products.
                Text(i, 12, Code("T", 1 + (d * kStockLines + l) % kProducts));
                Num(i, 29, 2);
                Num(i, 37, 50);
                Store(10006, i);
                Check(db->connect(20003) == S_OKAY, "no stock connect");
            }
        }
        for (int pad = 1; pad <= 2; ++pad) {
            Bytes p(177, 0);
            Int(p, 24, 1);
            Int(p, 28, pad);
            Text(p, 32, "Tomb " + std::to_string(pad));
            Text(p, 63, "A" + std::to_string(pad));
            p[76] = 4;
            Store(10000, p);
        }
        for (int n = 1; n <= kInvoices; ++n) {
            // Odd numbers go to pad 2 and even ones to pad 1; the numbering runs across both, so
            // each pad holds every second number.
            const int pad = 1 + n % 2;
            Bytes h(471, 0);
            Int(h, 24, 1);
            Int(h, 28, pad);
            Int(h, 32, n);
            Text(h, 36, "SZ-" + std::to_string(n));
            Text(h, 53, "Light Kft.");
            Text(h, 224, Code("V", 1 + n % kCustomers).substr(0, 6));
            Text(h, 231, "Vevo");
            Text(h, 300, "Kossuth Lajos utca 12/B");
            Int(h, 433, 1);
            for (int off : {437, 441, 445}) Int(h, off, 20080310);
            Store(10002, h);
            Check(db->setOwner(20001) == S_OKAY, "no invoice owner");
            for (int i = 1; i <= kItems; ++i) {
                Bytes t(186, 0);
                Int(t, 12, i);
                // Eight neighbouring goods, wrapping at the end: invoice 999 takes T00001 to
                // T00008.
                Text(t, 16, Code("T", 1 + (n + i) % kProducts));
                Text(t, 33, "Termek");
                Num(t, 80, 27);
                // Even items carry the unit with blanks and capitals, which a plain comparison
                // would not match to the "db" of the goods.
                Text(t, 88, i % 2 ? "db" : " DB ");
                Num(t, 95, i);
                Num(t, 103, 99.5);
                Store(10003, t);
                Check(db->connect(20001) == S_OKAY, "no item connect");
            }
        }
        for (int n = 1; n <= kPayments; ++n) {
            Bytes b(138, 0);
            Int(b, 0, 1);
            // 2 * n is even, so this is 1, the pad that the invoice loop gave to even numbers:
            // payment 3 names invoice 6 in pad 1.
            Int(b, 4, 1 + (2 * n) % 2);
            Int(b, 8, 2 * n);
            Int(b, 12, 1);
            Int(b, 16, 20080320);
            Num(b, 20, 1000);
            Text(b, 28, "BF-" + std::to_string(n));
            Store(10013, b);
        }
        Check(session.commitTrans(), "the fill did not commit");
    }

    DKYSession session;
    RDMDb* db = nullptr;
};

// Reads every light record once, as the converter must at the least.
long Walk(const std::string& folder) {
    DKYSession s;
    s.checkLayouts(false);
    s.setup(folder.c_str(), "", "INTERNAL");
    Check(s.open() && s.openModuleDb(0, 0) && s.loadCatalogue(), "the light session did not open");
    RDMDb* db = s.openModuleDb(6, 0);
    Check(db != nullptr, "no light invoice database");
    long n = 0;
    std::vector<char> b(600);
    // The range takes in every record type that Fill stores, 251 003 records in all; the longest,
    // the invoice head, has 471 bytes and fits the buffer.
    for (int type = 10000; type <= 10013; ++type)
        for (int st = db->recFirst(type); st == S_OKAY; st = db->recNext())
            if (db->recRead(b.data(), b.size()) == S_OKAY) ++n;
    s.closeAll();
    s.close();
    return n;
}

void BM_ConvertTwentyThousandInvoices(benchmark::State& state) {
    for (auto _ : state) {
        // Building both databases is kept off the clock. The framework's time then covers the walk
        // and the conversion together, so convert_s is the figure to hold against target_s.
        state.PauseTiming();
        char tmpl[] = "/tmp/benchlightXXXXXX";
        Check(mkdtemp(tmpl) != nullptr, "no temporary folder");
        const std::string dir = tmpl;
        const std::string light = dir + "/light";
        { LightDb db(light); }
        const std::string root = dir + "/root";
        const DataRootPreparation r =
            PrepareDataRoot(root.c_str(), (std::string(TERVIX_SOURCE_DIR) + "/data").c_str(), "kalmor");
        Check(r.ok, "the data root could not be prepared");
        DKYSession target;
        target.setup(root.c_str(), "", "INTERNAL");
        Check(target.open() && target.openModuleDb(0, 0) && target.loadCatalogue(), "the target did not open");
        state.ResumeTiming();

        const auto w0 = std::chrono::steady_clock::now();
        const long walked = Walk(light);
        const double walk = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
        DKLConverter conv;
        DKLConverter::Lines log;
        conv.setLog(&log);
        const auto c0 = std::chrono::steady_clock::now();
        const bool ok = conv.Convert(target, light.c_str());
        const double run = std::chrono::duration<double>(std::chrono::steady_clock::now() - c0).count();
        // The last log line has to be printed first, as Check aborts.
        if (!ok) std::fprintf(stderr, "bench_lightconvert: %s\n", log.empty() ? "?" : log.back().c_str());
        Check(ok, "the conversion failed");
        state.counters["records_walked"] = static_cast<double>(walked);
        state.counters["walk_s"] = walk;
        state.counters["convert_s"] = run;
        state.counters["ratio_to_walk"] = walk > 0 ? run / walk : 0;
        state.counters["target_s"] = 60;

        state.PauseTiming();
        // The files are closed before their folder is removed; the error_code form keeps a failed
        // removal from throwing.
        target.closeAll();
        target.close();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        // The loop stops the timer itself at its end and needs it running.
        state.ResumeTiming();
    }
}
// A fixed count of one, as the framework would otherwise choose its own and could repeat the whole
// fill.
BENCHMARK(BM_ConvertTwentyThousandInvoices)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
