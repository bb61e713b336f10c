// Printing with stock posting: 1 000 invoices of 20 lines (20 items of one warehouse, opening
// stock enough for all), each invoice's sale document built, posted with running totals, stock
// values and the negative-stock check, linked both ways and marked printed. Two figures: the
// whole run in one print call (one transaction), and each invoice printed by a call of its own
// (a transaction per invoice). The counter us_per_invoice is the wall time per invoice.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/sys/files.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/engine/recstore.h"
#include "tervix/db/records/records.h"
#include "bench/services/benchrows.h"
#include "tervix/services/DBWSzamla.h"
#include "tervix/services/QzSzamlazas.h"

namespace {

// Both the number of invoices stored and the last serial the print calls ask for, so the two must
// stay equal; Report divides by it as well.
constexpr int kInvoices = 1000;
constexpr int kLines = 20;

// Writes no terminator when the text fills the member, so the record must be zeroed first, as each
// record here is by its {} initialiser.
#define BENCH_TEXT(rec, member, text) std::strncpy((rec).member, text, sizeof((rec).member) - 1)


// A data root with company 1's parameter, stock and invoice databases, warehouse 1 with the
// items in stock, and pad 1/1 (posting to warehouse 1) holding the invoices.
struct Company {
    AnsiString root = sys::MakePrivateTempFolder("benchprint");
    DKYSession session;

    void copy(const char* folder, const char* name) {
        AnsiString dir = root + "/" + folder;
        sys::ForceDirectories(dir);
        sys::CopyFile(AnsiString(TERVIX_SOURCE_DIR) + "/data/cat/dbd/" + name + ".dbd", dir + "/" + name + ".dbd",
                      true);
    }
    // Registers database 1 of a module for company 1 in the catalogue and opens it. For modul 7
    // and "anyag" the definition file goes into 001/07/001 and the row gets the path
    // 001\07\001\anyag; both are built from the same two arguments, so folder and path agree.
    RDMDb* catalogue(RDMDb* b, int modul, const char* name) {
        char folder[32], path[64];
        std::snprintf(folder, sizeof folder, "001/%02d/001", modul);
        std::snprintf(path, sizeof path, "001\\%02d\\001\\%s", modul, name);
        copy(folder, name);
        adatbazis_rec e{};
        e.modulkod = modul;
        e.adatbaziskod = 1;
        e.cegkod = 1;
        BENCH_TEXT(e, adatbazisnev, name);
        BENCH_TEXT(e, eleresiut, path);
        session.beginTrans("fill");
        if (b->fillNew(10005, &e) != 0) std::abort();
        session.commitTrans();
        // The row is committed before the catalogue is loaded, and the database is opened after
        // that, by the modulkod and adatbaziskod just written.
        if (!session.loadCatalogue()) std::abort();
        RDMDb* d = session.openModuleDb(modul, 1);
        if (!d) std::abort();
        return d;
    }
    Company() {
        // The system database's definition and vista.ctb have to lie in the root before the
        // session is set up and opened on it; the three company databases follow through b, the
        // system database.
        copy("biltosys", "biltosys");
        sys::CopyFile(AnsiString(TERVIX_SOURCE_DIR) + "/data/vista.ctb", root + "/vista.ctb", true);
        session.setup(root, "", "INTERNAL");
        if (!session.open()) std::abort();
        RDMDb* b = session.openModuleDb(0, 0);
        if (!b) std::abort();
        // The handle is not kept, because no row is written to this database here; the call is
        // made for its catalogue entry and for opening it.
        catalogue(b, 1, "param");
        RDMDb* anyag = catalogue(b, 7, "anyag");
        RDMDb* szamla = catalogue(b, 6, "szamla");

        // One transaction covers the rows of both anyag and szamla up to the commit after the pad.
        session.beginTrans("fill");
        raktar_rec w{};
        w.raktarkod = 1;
        w.artipus = 5;
        w.rogzitesido = 2;
        if (anyag->fillNew(dbrec::anyag::RAKTAR, &w) != 0) std::abort();
        // Each item gets three rows under the same code: the item itself, its record in warehouse
        // 1 and its running total.
        for (int i = 0; i < kLines; ++i) {
            arutorzs_rec item{};
            BENCH_TEXT(item, cikkszam, BenchCode(i).c_str());
            BENCH_TEXT(item, nev, "Cikk");
            BENCH_TEXT(item, mennyegyseg, "db");
            raktartorzs_rec stock{};
            stock.raktarkod = 1;
            BENCH_TEXT(stock, cikkszam, BenchCode(i).c_str());
            stock.nyilvar = 100;
            halmozas_rec total{};
            total.raktarkod = 1;
            BENCH_TEXT(total, cikkszam, BenchCode(i).c_str());
            total.mozgastipus = 1;
            // Far above what the run takes: an item leaves with at most 4 pieces per invoice, so 1
            // 000 invoices need no more than 4 000, and the negative-stock check cannot stop the
            // printing.
            total.bevetelmenny = 1e9;
            if (anyag->fillNew(dbrec::anyag::ARUTORZS, &item) != 0 ||
                anyag->fillNew(dbrec::anyag::RAKTARTORZS, &stock) != 0 ||
                anyag->fillNew(dbrec::anyag::HALMOZAS, &total) != 0)
                std::abort();
        }
        szamlaallomany_rec p{};
        p.allomanyjelleg = 1;
        p.allomanykod = 1;
        p.rogzitette = 1;
        BENCH_TEXT(p, szamlajel, "N");
        p.azonnalnyomtat = 2;
        // The same warehouse as in the stock rows above and in the invoice lines below; the three
        // have to agree for the sale to find its stock.
        p.raktarkod = 1;
        if (szamla->fillNew(dbrec::szamla::SZAMLAALLOMANY, &p) != 0) std::abort();
        session.commitTrans();

        // the invoices, stored by the invoice service in one call
        Rows<szamlafej_rec> fej(dbrec::szamla::SZAMLAFEJ);
        Rows<szamlatetel_rec> tetelek(dbrec::szamla::SZAMLATETEL);
        Rows<szlaceg_rec> ceg(dbrec::szamla::SZLACEG);
        Rows<szlapenzkontir_rec> penz(dbrec::szamla::SZLAPENZKONTIR);
        Rows<szlaanyagkontir_rec> kontir(dbrec::szamla::SZLAANYAGKONTIR);
        // n ties the lines to their header, and the benchmarks later print the serials 1 to
        // kInvoices of this pad.
        for (int n = 1; n <= kInvoices; ++n) {
            szamlafej_rec h{};
            h.allomanyjelleg = 1;
            h.allomanykod = 1;
            h.tetelszam = n;
            BENCH_TEXT(h, vevokod, "V1");
            BENCH_TEXT(h, vevonev, "Vevo");
            h.kelt = 20261201;
            fej.rows.push_back(h);
            for (int i = 0; i < kLines; ++i) {
                szamlatetel_rec t{};
                t.allomanyjelleg = 1;
                t.allomanykod = 1;
                t.tetelszam = n;
                t.tetelsorszam = i + 1;
                BENCH_TEXT(t, arukod, BenchCode(i).c_str());
                // The quantities run 1, 2, 3, 4 and start again, so the 20 lines of an invoice
                // take 50 pieces in all.
                t.mennyiseg = 1 + i % 4;
                t.kialar = 150;
                t.afakulcs = 27;
                t.raktarkod = 1;
                tetelek.rows.push_back(t);
            }
            // One blank row per header, which keeps these three stores in step with fej.
            ceg.rows.push_back(szlaceg_rec{});
            penz.rows.push_back(szlapenzkontir_rec{});
            kontir.rows.push_back(szlaanyagkontir_rec{});
        }
        DBWSzamla svc(&session);
        int32_t serial = 0;
        // The two null arguments are the stores of address and remark rows, which these invoices
        // do without.
        if (svc.InsertSzamla(fej, tetelek, nullptr, ceg, nullptr, penz, kontir, serial, true) != 0) std::abort();
    }
    // The databases and the session are closed before the folder that holds their files is
    // removed.
    ~Company() {
        session.closeAll();
        session.close();
        sys::RemoveDirTree(root);
    }
};

// Takes the seconds of the whole run: 2.5 s over 1 000 invoices is reported as 2 500 us per
// invoice.
void Report(benchmark::State& state, double seconds) {
    state.counters["us_per_invoice"] = seconds * 1e6 / kInvoices;
    state.counters["invoices"] = kInvoices;
}

// The clock starts after the company is built, so us_per_invoice holds printing alone. The
// library's own time column covers the whole loop body, with the building and removal of the
// company.
void BM_PrintRunOfAThousand(benchmark::State& state) {
    for (auto _ : state) {
        Company co;
        QzSzamlazas qz(&co.session, 0);
        auto t0 = std::chrono::steady_clock::now();
        int counter = 0;
        // The key names the first serial and the next argument the last, so this one call covers 1
        // to kInvoices.
        if (qz.NyomtatSzamla(SzamlaKulcs{1, 1, 1}, kInvoices, counter, QzSzamlazas::kCsakUjat, 1, 0, true) != 0) {
            state.SkipWithError("print failed");
            return;
        }
        Report(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
}

// Starts from a company of its own, so its invoices are as unprinted as those of the single run
// and the two figures compare like with like.
void BM_PrintEachInvoiceAlone(benchmark::State& state) {
    for (auto _ : state) {
        Company co;
        QzSzamlazas qz(&co.session, 0);
        auto t0 = std::chrono::steady_clock::now();
        for (int32_t n = 1; n <= kInvoices; ++n) {
            int counter = 0;
            // First and last serial are both n, a range of one invoice.
            if (qz.NyomtatSzamla(SzamlaKulcs{1, 1, n}, n, counter, QzSzamlazas::kCsakUjat, 1, 0, true) != 0) {
                state.SkipWithError("print failed");
                return;
            }
        }
        Report(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
}

// One iteration is fixed because each needs a new company with all its invoices; otherwise the
// library would choose the count itself.
BENCHMARK(BM_PrintRunOfAThousand)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintEachInvoiceAlone)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
