// The invoice issuing form on a prepared company with 10 000 products (each in stock with a
// price) and 5 000 partners: entering 200 lines through the entry row, each followed by the
// totals, the VAT summary and the cash-rounding line (target: under 20 ms a line), and the item
// drop-down filled for a typed code prefix (target: under 50 ms a keystroke).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "tests/tervix/modules/szamla/szamlafixture.h"
#include "tervix/db/datasets/anyag/raktariarucds.h"
#include "tervix/db/datasets/szamla/szamlafejcds.h"
#include "tervix/db/datasets/szamla/szamlatetelcds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/records/anyag.h"
#include "tervix/db/records/partner.h"
#include "tervix/modules/szamla/szamlakeszites.h"
#include "tervix/services/DBWAnyag.h"
#include "tervix/services/DBWPartner.h"
#include "tervix/services/FldSearch.h"

namespace {

// Drives the real form without a user, by writing to its entry row and calling the steps that
// follow an input. main creates the Qt application, then has Company store the products and
// partners and bring the form into a state ready for entry. Both benchmarks reach that form
// through the global pointer and work on the same entry row, one after the other. The form has to
// go before the fixture is torn down, and both before the application object.
constexpr int kProducts = 10000;
constexpr int kPartners = 5000;
constexpr int kLinesPerDocument = 200;

// The array's size is deduced from the field. At most N - 1 bytes are copied over the zeros, so a
// longer text is cut and the field still ends in a zero.
template <size_t N>
void Text(char (&to)[N], const char* text) {
    std::memset(to, 0, N);
    std::memcpy(to, text, strnlen(text, N - 1));
}

// The module fixture of the tests, run once for the whole program.
class Company : public szamlatest::SzamlaModuleTest {
public:
    // The test base class declares this as pure virtual, so an empty body is needed to create the
    // fixture by hand, outside the test runner.
    void TestBody() override {}
    // Returns false at the first step that fails. All records go into one transaction, committed
    // before the form is created, so the form starts on stored data.
    bool open() {
        SetUp();
        Start();
        if (!DMod()) return false;
        RDMDb* anyag = DMod()->anyag->GetAnyagDb();
        RDMDb* partner = DMod()->partner->GetPartnerDb();
        if (!anyag || !partner || !session.beginTrans("bench")) return false;
        char code[17];
        for (int i = 0; i < kProducts; ++i) {
            std::snprintf(code, sizeof code, "P%05d", i);
            arutorzs_rec a{};
            Text(a.cikkszam, code);
            std::snprintf(a.nev, sizeof a.nev, "Termek %05d", i);
            Text(a.mennyegyseg, "db");
            // Every third product has the rate 5 and the others 27, so the entered lines mix two
            // VAT rates.
            a.afakulcs = i % 3 == 0 ? 5.0f : 27.0f;
            raktartorzs_rec s{};
            s.raktarkod = 1;
            Text(s.cikkszam, code);
            eladasiar_rec p{};
            p.raktarkod = 1;
            Text(p.cikkszam, code);
            p.arforma = 1;
            p.ar = 100 + i % 997;
            if (anyag->fillNew(dbrec::anyag::ARUTORZS, &a) != 0 || anyag->fillNew(dbrec::anyag::RAKTARTORZS, &s) != 0 ||
                anyag->fillNew(dbrec::anyag::ELADASIAR, &p) != 0)
                return false;
        }
        for (int i = 0; i < kPartners; ++i) {
            partner_rec r{};
            std::snprintf(r.partnerkod, sizeof r.partnerkod, "V%05d", i);
            std::snprintf(r.partnernev, sizeof r.partnernev, "Vevo %05d Kft", i);
            if (partner->fillNew(dbrec::partner::PARTNER, &r) != 0) return false;
        }
        if (!session.commitTrans()) return false;
        form = new TSzamlaKeszitesForm(nullptr, &cell, module->Front(), 0);
        form->SetBounds(0, 0, 1280, 800);
        form->Show();
        QApplication::processEvents();
        form->initForm();
        TDBWSzamlafejCDS* h = form->fej;
        h->Edit();
        h->allomanyjelleg->SetAsInteger(1);
        h->allomanykod->SetAsInteger(1);
        h->fizmodkod->SetAsInteger(1);  // cash: the rounding line runs too
        h->Post();
        form->applyDisplayFormats();
        form->setDisplayFromPad();
        // Clearing comes before the defaults, so that it cannot wipe them.
        form->clearEntryRow();
        form->setEntryDefaults();
        return true;
    }
    // The form was built on the module's front object, so it is deleted before TearDown takes the
    // fixture apart.
    void close() {
        delete form;
        form = nullptr;
        TearDown();
    }
    void clearLines() {
        TDBWSzamlatetelCDS* l = form->tetelek;
        // The scroll handler is set aside so that emptying the lines does not run it. The explicit
        // null is needed because a move alone does not promise to leave the source empty.
        auto held = std::move(l->AfterScroll);
        l->AfterScroll = nullptr;
        l->EmptyDataSet();
        l->AfterScroll = std::move(held);
    }
    TSzamlaKeszitesForm* form = nullptr;
    TSzamlaKeszitesForm* cell = nullptr;
};

// Benchmark functions receive only their State, so main hands them the company through this
// pointer before it runs them.
Company* company = nullptr;

void BM_EnterLine(benchmark::State& state) {
    TSzamlaKeszitesForm* f = company->form;
    int line = 0;
    char code[17];
    for (auto _ : state) {
        if (line == kLinesPerDocument) {
            state.PauseTiming();
            company->clearLines();
            line = 0;
            state.ResumeTiming();
        }
        // Steps of 37 give a different product for each line of a document: P00000, P00037, and
        // P07363 for the 200th, still below 10000.
        std::snprintf(code, sizeof code, "P%05d", (line * 37) % kProducts);
        f->tetel->Edit();
        f->tetel->arukod->SetAsString(code);
        f->tetel->Post();
        // The call takes no argument, so the code must already be posted in the entry row. The
        // quantity, 1 to 5, is set after it.
        f->fillEntryFromItem();
        f->tetel->Edit();
        f->tetel->mennyiseg->SetAsFloat(1 + line % 5);
        f->tetel->Post();
        f->lineOperation(TSzamlaKeszitesForm::opUj);
        ++line;
    }
    state.SetItemsProcessed(state.iterations());
}
// The fixed count makes a run one document of 200 lines, so the reported time is the average over
// a document growing from empty to full.
BENCHMARK(BM_EnterLine)->Unit(benchmark::kMillisecond)->Iterations(kLinesPerDocument);

void BM_ItemDropDown(benchmark::State& state) {
    TSzamlaKeszitesForm* f = company->form;
    // The codes run from P00000 to P09999, so these prefixes fit 10000, 10000, 1000, 100 and 10
    // products. The result is an average over the five lengths.
    const char* prefixes[] = {"P", "P0", "P01", "P012", "P0123"};
    int i = 0;
    for (auto _ : state) {
        f->tetel->Edit();
        f->tetel->arukod->SetAsString(prefixes[i++ % 5]);
        f->tetel->Post();
        // Emptied first, so each prefix starts from a list without the rows of the one before.
        f->raktariaruk->EmptyDataSet();
        f->aruSearch->fillList(f->tetel->arukod);
        benchmark::DoNotOptimize(f->raktariaruk->RecordCount());
    }
}
BENCHMARK(BM_ItemDropDown)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Qt is shown only the program name, which leaves the benchmark flags for
    // benchmark::Initialize. QApplication keeps a reference to the count, so qargc must live as
    // long as app.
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
