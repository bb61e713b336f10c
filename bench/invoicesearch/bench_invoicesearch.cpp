// The invoice search window on a prepared company of 20 000 invoices of one pad from 2 000 buyers:
// a search by the buyer's name on the invoice that finds the ten invoices of one buyer, and one
// that finds a thousand (target: under 300 ms a search). Each search walks the pad's headers,
// fills the list and the type names and amounts due of its rows.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "tests/tervix/modules/szamla/szamlafixture.h"
#include "tervix/db/datasets/szamla/szamlafejcds.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/records/szamla.h"
#include "tervix/modules/szamla/szamlakereses.h"

namespace {

constexpr int kInvoices = 20000;
constexpr int kBuyers = 2000;

// The module fixture of the tests, run once for the whole program.
class Company : public szamlatest::SzamlaModuleTest {
public:
    void TestBody() override {}
    bool open() {
        SetUp();
        Start();
        if (!DMod()) return false;
        RDMDb* szamla = DMod()->szamla->GetSzamlaDb();
        if (!szamla || !session.beginTrans("bench")) return false;
        for (int i = 1; i <= kInvoices; ++i) {
            szamlafej_rec h{};
            h.allomanyjelleg = 1;
            h.allomanykod = 1;
            h.tetelszam = i;
            const int buyer = i % kBuyers;
            std::snprintf(h.szamlaszam, sizeof h.szamlaszam, "SZ-%05d", i);
            std::snprintf(h.vevokod, sizeof h.vevokod, "V%04d", buyer);
            std::snprintf(h.vevonev, sizeof h.vevonev, "Vevo %04d Kft", buyer);
            h.teljesites = h.kelt = 20100101 + i % 28;
            h.hatarido = h.kelt + 8;
            h.fizmodkod = 2;
            h.ertek = 1000 + i % 977;
            h.nyomtatasmodkod = 1;
            if (szamla->fillNew(dbrec::szamla::SZAMLAFEJ, &h) != 0) return false;
        }
        if (!session.commitTrans()) return false;
        form = new TSzamlaKeresesForm(nullptr, &cell, module->Front(), TSzamlaKeresesForm::kSzamla);
        form->SetBounds(0, 0, 1100, 620);
        form->Show();
        QApplication::processEvents();
        if (!form->initialized) form->initForm();
        return true;
    }
    void close() {
        delete form;
        form = nullptr;
        TearDown();
    }
    int search(const char* name) {
        SzamlaKeresesFuncParams r;
        r.mode = 2;
        r.kulcsmezo = 16033;
        r.allomanyjelleg = 1;
        r.allomanykod = 1;
        std::strcpy(r.vevonev, name);
        form->applySearch(r);
        return form->list->RecordCount();
    }
    TSzamlaKeresesForm* form = nullptr;
    TSzamlaKeresesForm* cell = nullptr;
};

Company* company = nullptr;

void BM_SearchOneBuyer(benchmark::State& state) {
    for (auto _ : state) {
        const int rows = company->search("Vevo 0123");
        if (rows != kInvoices / kBuyers) state.SkipWithError("wrong row count");
    }
}
BENCHMARK(BM_SearchOneBuyer)->Unit(benchmark::kMillisecond);

void BM_SearchThousandInvoices(benchmark::State& state) {
    for (auto _ : state) {
        const int rows = company->search("Vevo 01");
        if (rows != 1000) state.SkipWithError("wrong row count");
    }
}
BENCHMARK(BM_SearchThousandInvoices)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    int qargc = 1;
    QApplication app(qargc, argv);
    benchmark::Initialize(&argc, argv);
    company = new Company;
    if (!company->open()) {
        std::fprintf(stderr, "the company could not be prepared\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    company->close();
    delete company;
    benchmark::Shutdown();
    return 0;
}
