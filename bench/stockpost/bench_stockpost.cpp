// The stock posting editor on a prepared company with 500 products in stock: a receipt of 500
// lines entered through the edit line, each line added with the document's totals recomputed
// (target: under 5 ms a line), the 500-line document saved through the posting operation
// (target: under 1 s) and a stored 500-line document read into the editor (target: under 200 ms).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "tests/tervix/modules/keszlet/keszletfixture.h"
#include "tervix/modules/keszlet/rkonyvkeszites.h"

namespace {

using keszlettest::KeszletFixture;

// Number of products as well as of lines in a document, so each line of a full receipt has a
// product of its own.
constexpr int kLines = 500;

// The test fixture is used outside a test runner: TestBody is overridden only to make the class
// concrete, and open and close call SetUp and TearDown themselves.
class StockCompany : public KeszletFixture {
public:
    void TestBody() override {}
    bool open() {
        SetUp();
        Start();
        Warehouse(1, "Központi"_cp);
        char code[17];
        for (int i = 0; i < kLines; ++i) {
            std::snprintf(code, sizeof code, "P%04d", i);
            char name[31];
            std::snprintf(name, sizeof name, "Termek %04d", i);
            Product(code, name);
            StockRecord(1, code, 100 + i % 97, 90);
        }
        keszlet->Front()->CallFunc(kfRaktariKonyvKeszites, nullptr);
        // Pending events are handled before the global form pointer is read; if it is still null,
        // open reports failure.
        QApplication::processEvents();
        form = RaktarikonyvKeszitesForm;
        if (!form) return false;
        form->SetBounds(0, 0, 1024, 640);
        return true;
    }
    // A new receipt of warehouse 1 in the editor.
    void newReceipt() {
        RaktariKonyvKeszitesFuncParams r;
        r.mode = 4;
        r.raktarkod = 1;
        r.mozgasnem = 2;
        form->applyRequest(&r);
    }
    bool addLine(int i) {
        char code[17];
        std::snprintf(code, sizeof code, "P%04d", i % kLines);
        form->tetel->Edit();
        form->tetel->cikkszam->SetAsString(code);
        form->tetel->Post();
        form->fillFromArticle();
        form->tetel->Edit();
        form->tetel->mozgas->SetAsFloat(1 + i % 5);
        form->tetel->mozgasiar->SetAsFloat(100 + i % 13);
        form->tetel->Post();
        return form->lineOperation(TRaktarikonyvKeszitesForm::loNew);
    }
    void close() {
        keszlet->CloseWindows();
        TearDown();
    }
    TRaktarikonyvKeszitesForm* form = nullptr;
    // Key of the document saved last; BM_SaveDocument sets it and BM_ReadDocument reads by it.
    AnyagfejKulcs saved;
};

// Set by main before the benchmarks run; they use it without a check.
StockCompany* company = nullptr;

void BM_AddLine(benchmark::State& state) {
    int line = 0;
    company->newReceipt();
    for (auto _ : state) {
        // With kLines iterations one receipt takes them all, and this branch is reached only if
        // the count is raised. The figure is thus a mean over a document growing from empty to
        // full.
        if (line == kLines) {
            state.PauseTiming();
            company->newReceipt();
            line = 0;
            state.ResumeTiming();
        }
        if (!company->addLine(line++)) state.SkipWithError("the line was refused");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AddLine)->Unit(benchmark::kMillisecond)->Iterations(kLines);

void BM_SaveDocument(benchmark::State& state) {
    for (auto _ : state) {
        // Entering the lines is kept out of the time, which covers commitRec and the copy of the
        // key.
        state.PauseTiming();
        company->newReceipt();
        for (int i = 0; i < kLines; ++i) company->addLine(i);
        state.ResumeTiming();
        int reason = 0;
        if (!company->form->commitRec(reason)) state.SkipWithError("the save failed");
        company->saved = company->form->currentKey;
    }
}
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadDocument(benchmark::State& state) {
    for (auto _ : state) {
        if (!company->form->readDocument(company->saved)) state.SkipWithError("the document was not read");
        benchmark::DoNotOptimize(company->form->tetelek->RecordCount());
    }
}
// Registered after the save because it needs the stored key.
BENCHMARK(BM_ReadDocument)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    // QApplication keeps a reference to its count and may change it, so it gets one of its own
    // that outlives it, and argc stays whole for the benchmark flags.
    int qargc = 1;
    QApplication app(qargc, argv);
    benchmark::Initialize(&argc, argv);
    company = new StockCompany;
    if (!company->open()) {
        std::fprintf(stderr, "the company could not be prepared\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    // The form still holds the document of the last benchmark. A wrong count is only reported; the
    // exit code stays 0.
    if (company->form->tetelek->RecordCount() != kLines)
        std::fprintf(stderr, "the read document has %d lines\n", company->form->tetelek->RecordCount());
    // The windows have to be closed while the application object still exists.
    company->close();
    delete company;
    benchmark::Shutdown();
    return 0;
}
