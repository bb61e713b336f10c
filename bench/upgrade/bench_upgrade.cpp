// The previous-version converter on a company of 10 000 old invoices of 10 items each, with a
// member in every other set of the invoice and two partners: the time of one conversion run,
// and its ratio to a bare walk that reads the same old records in the same databases.
// Target: under 20 s.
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
#include "tervix/forms/defaultdata.h"
#include "tervix/modules/felugyelet/tvv6converter.h"

namespace {

constexpr int kInvoices = 10000;
constexpr int kItems = 10;

using Bytes = std::vector<unsigned char>;

// Copies the closing zero too and checks no bounds, so offset plus length plus one must stay
// within b.
void Text(Bytes& b, int offset, const char* s) { std::memcpy(&b[static_cast<size_t>(offset)], s, std::strlen(s) + 1); }
void Int(Bytes& b, int offset, int32_t v) { std::memcpy(&b[static_cast<size_t>(offset)], &v, 4); }

// A record whose every 4-byte word holds a number of its own, so no two share a key.
Bytes Filled(int size, int& serial) {
    // The loop fills whole words only: for 165 bytes it writes 41 words and leaves the last byte
    // zero, for 7 bytes it writes one word and leaves three zero bytes.
    Bytes b(static_cast<size_t>(size), 0);
    for (size_t i = 0; i + 4 <= b.size(); i += 4) {
        // One invoice uses up 602 serial numbers, so the fill takes 6 020 000 and stays below the
        // mask's wrap at 8 388 608. Beyond 13 934 invoices of this shape the values would start to
        // repeat.
        const int32_t v = 0x100 + (serial++ & 0x7fffff);
        std::memcpy(&b[i], &v, 4);
    }
    return b;
}

// Evaluates its argument in every build, unlike assert, so calls with side effects can stand
// inside it. abort runs no destructors, so after a failure the temporary folder stays on disk.
void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "bench_upgrade: %s\n", what);
        std::abort();
    }
}

// Owns the temporary folder and the open session for one benchmark iteration. The constructor does
// all the set-up and the fill; the two database pointers come from the session and are not used
// after it closes.
struct Company {
    std::string dir;
    DKYSession session;
    RDMDb* partner = nullptr;
    RDMDb* szamla = nullptr;

    Company() {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/benchupgradeXXXXXX";
        Check(mkdtemp(tmpl) != nullptr, "no temporary folder");
        dir = tmpl;
        const std::string root = dir + "/root";
        const DataRootPreparation r =
            PrepareDataRoot(root.c_str(), (std::string(TERVIX_SOURCE_DIR) + "/data").c_str(), "kalmor");
        Check(r.ok, "the data root could not be prepared");
        session.setup(root.c_str(), "", "INTERNAL");
        // The && chain fixes the order: each step runs only when the one before it succeeded.
        Check(session.open() && session.openModuleDb(0, 0) && session.loadCatalogue(), "the session did not open");
        partner = session.openModuleDb(11, 1);
        szamla = session.openModuleDb(6, 1);
        Check(partner && szamla, "the company's databases did not open");
        Fill();
    }
    ~Company() {
        // The databases are closed before their folder is removed. The error_code overload keeps a
        // failed removal from throwing out of the destructor.
        session.closeAll();
        session.close();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // fillNew is given no length, so b must already have the full size of the record type.
    void Store(RDMDb* db, int type, const Bytes& b) { Check(db->fillNew(type, b.data()) == S_OKAY, "a store failed"); }
    void Member(RDMDb* db, int set, int type, const Bytes& b) {
        Store(db, type, b);
        // connect names only the set: the member is the record just stored, and the owner is the
        // one chosen earlier with setOwner.
        Check(db->connect(set) == S_OKAY, "a connect failed");
    }

    void Fill() {
        int serial = 0;
        Check(session.beginTrans("fill"), "no transaction");
        for (int p = 0; p < 2; ++p) {
            Bytes old(476, 0);
            Text(old, 24, p == 0 ? "P00001" : "P00002");
            Text(old, 47, "Partner");
            Text(old, 262, "Kossuth ter 1-3");
            Store(partner, 10000, old);
        }
        Bytes pad(111, 0);
        Int(pad, 24, 1);
        Int(pad, 28, 1);
        Store(szamla, 10000, pad);
        // One row for each member type: the set that joins it to the invoice, the record type, its
        // size in bytes and how many to store. The counts add up to 17 members for each invoice.
        const struct { int set, type, size, count; } members[] = {
            {20000, 10002, 165, kItems}, {20001, 10003, 33, 1}, {20002, 10004, 56, 1}, {20003, 10005, 66, 1},
            {20004, 10006, 390, 1},      {20008, 10009, 183, 1}, {20006, 10007, 47, 1}, {20007, 10008, 7, 1}};
        for (int inv = 1; inv <= kInvoices; ++inv) {
            Bytes head(294, 0);
            Int(head, 24, 1);
            Int(head, 28, 1);
            Int(head, 32, inv);
            Text(head, 36, ("SZ-" + std::to_string(inv)).c_str());
            Text(head, 60, "Vevo Kft.");
            Text(head, 123, "Baross ut 7.");
            Store(szamla, 10001, head);
            // All the owners are set while the invoice head is still the current record. The first
            // member stored takes over that place, so moving this into the loop below would pick a
            // member as owner.
            for (const auto& m : members) Check(szamla->setOwner(m.set) == S_OKAY, "no owner");
            for (const auto& m : members) {
                for (int i = 0; i < m.count; ++i) {
                    Bytes b = Filled(m.size, serial);
                    if (m.type == 10009) {
                        // The numeric filler gives way to zeros and two texts, so these records
                        // are alike in all invoices; their share of the serial numbers is used up
                        // all the same.
                        std::memset(b.data(), 0, b.size());
                        Text(b, 0, "Kiallito Kft.");
                        Text(b, 58, "Bartok Bela ut 62");
                    }
                    Member(szamla, m.set, m.type, b);
                }
            }
        }
        Check(session.commitTrans(), "the fill did not commit");
    }

    // Reads every old invoice record once, as the converter must at the least.
    long Walk() {
        long n = 0;
        // Larger than the largest old record read here, 390 bytes.
        Bytes b(400);
        for (int type : {10001, 10002, 10003, 10004, 10005, 10006, 10007, 10008, 10009})
            for (int st = szamla->recFirst(type); st == S_OKAY; st = szamla->recNext())
                if (szamla->recRead(b.data(), b.size()) == S_OKAY) ++n;
        return n;
    }
};

void BM_ConvertTenThousandInvoices(benchmark::State& state) {
    for (auto _ : state) {
        // Building and filling the company is kept out of the measured time.
        state.PauseTiming();
        Company company;
        state.ResumeTiming();
        const auto w0 = std::chrono::steady_clock::now();
        // The walk has to come before the conversion, while the old records are still as the fill
        // left them.
        const long walked = company.Walk();
        const double walk = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
        TVv6Converter converter;
        converter.setLogPath((company.dir + "/dbupgrade.log").c_str());
        Check(converter.Attach(company.session), "the converter did not attach");
        const auto c0 = std::chrono::steady_clock::now();
        Check(converter.Run(company.session), "the conversion failed");
        // Covers Run alone. The library's own time also includes the walk, Attach and the
        // company's teardown, so convert_s is the figure to hold against target_s.
        const double run = std::chrono::duration<double>(std::chrono::steady_clock::now() - c0).count();
        state.counters["records_walked"] = static_cast<double>(walked);
        state.counters["walk_s"] = walk;
        state.counters["convert_s"] = run;
        state.counters["ratio_to_walk"] = walk > 0 ? run / walk : 0;
        state.counters["target_s"] = 20;
    }
}
BENCHMARK(BM_ConvertTenThousandInvoices)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
