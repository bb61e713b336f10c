// The partner and product sheets over a company of 50 000 partners (with billing addresses) and
// 50 000 products (stock record, five sale prices, every second one a barcode): export of all
// rows into a semicolon file in code page 852 with header, and import of that file back (every
// row an existing code). Targets: export under 5 s, import under 20 s for each; the counters
// report rows per second.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/benchcompany.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/records/anyag.h"
#include "tervix/db/records/param.h"
#include "tervix/db/records/partner.h"
#include "tervix/modules/partner/partnermodule.h"
#include "tervix/modules/torzs/sheet/partnerexpimp.h"
#include "tervix/modules/torzs/sheet/termekexpimp.h"
#include "tervix/modules/torzs/torzsmodule.h"
#include "tervix/services/DBWPartner.h"

namespace {

using bench::Code;
using bench::Text;

// Partners and products alike, since one pass of fill adds one of each. A run counts as good only
// when its counter equals this number, and the rate is computed from it.
constexpr int kRows = 50000;
constexpr int kForms = 5;

// The order of the constructor matters: fill takes its databases from the initialised modules, and
// each job is built on data objects that a module's GetDMod hands out.
struct Company : bench::Company {
    std::unique_ptr<TorzsGuiModule> torzs;
    std::unique_ptr<PartnerGuiModule> partner;
    std::unique_ptr<PartnerExpImp> partnerJob;
    std::unique_ptr<TermekExpImp> termekJob;

    Company() {
        open("/tmp/benchsheetsXXXXXX");
        torzs = std::make_unique<TorzsGuiModule>("");
        partner = std::make_unique<PartnerGuiModule>("");
        if (!torzs->Init(context) || !partner->Init(context)) std::abort();
        fill();
        partnerJob = std::make_unique<PartnerExpImp>(partner->GetDMod()->GetPartner());
        termekJob = std::make_unique<TermekExpImp>(torzs->GetDMod()->GetAnyag(), torzs->GetDMod()->GetTorzsadatok());
        settings(*partnerJob, dir + "/partnerek.txt");
        settings(*termekJob, dir + "/termekek.txt");
    }
    ~Company() {
        // Members are destroyed only after this body, which would be after close(). The resets let
        // the jobs go first, then the modules whose objects they were given, and the company last.
        partnerJob.reset();
        termekJob.reset();
        partner.reset();
        torzs.reset();
        close();
    }
    // A semicolon file in code page 852 with header and the import layout, so that the export
    // reads back.
    static void settings(ExpImpBase& job, const std::string& file) {
        // The settings are one appended record. The job keeps them for both directions, so its
        // import looks for the very file its export wrote.
        TExpImpFileCDS* s = job.Settings();
        s->Append();
        s->FieldByName("file")->SetAsString(AnsiString(file));
        s->FieldByName("tipus")->SetAsInteger(3);
        s->FieldByName("kodlap")->SetAsInteger(852);
        s->FieldByName("datumforma")->SetAsInteger(2);
        s->FieldByName("szamforma")->SetAsInteger(2);
        s->FieldByName("fejlec")->SetAsBoolean(true);
        s->FieldByName("defcols")->SetAsBoolean(false);
        s->Post();
        job.FillDefaultColumns(job.Columns(), true, false);
    }

    void fill() {
        TShellDMod* d = torzs->GetDMod();
        // The module number is given twice, as the module and as the index into GetModCeg; the two
        // must agree.
        RDMDb* stock = session->getModuleDb(7, d->GetModCeg()[7]);
        RDMDb* param = session->getModuleDb(1, d->GetModCeg()[1]);
        RDMDb* partners = partner->GetDMod()->GetPartner()->GetPartnerDb();
        if (!session->beginTrans("fill")) std::abort();
        bench::AddWarehouseAndPriceForms(stock, param, kForms);
        for (int i = 0; i < kRows; ++i) {
            bench::AddProduct(stock, i, "Term\xE9k \xF5 " + std::to_string(i), kForms);
            partner_rec p;
            DBWPartner::NewPartnerRecord(p);
            // P49999 takes six characters and the terminator, so eight bytes suffice; seven digits
            // would be cut and codes would repeat.
            char code[8];
            std::snprintf(code, sizeof code, "P%05d", i);
            Text(p.partnerkod, code);
            Text(p.partnernev, "Partner \xF5r " + std::to_string(i));
            // The literal is split because a hex escape takes every hex digit that follows: the c
            // of "cs" would otherwise become part of it.
            Text(p.varos, "P\xE9" "cs");
            Text(p.utca, "F\xF5 utca " + std::to_string(i % 200));
            // Both calls return 0 on success. keyStore is given no record, so it depends on the
            // one just added and must come before the address is stored.
            if (partners->fillNew(dbrec::partner::PARTNER, &p) || partners->keyStore(dbrec::partner::K_PARTNER_PARTNERNEV))
                std::abort();
            // The address belongs to the partner through the same code; the braces zero the fields
            // not set here.
            szlacim_rec a{};
            Text(a.partnerkod, code);
            Text(a.nev1, "Partner Kft.");
            if (partners->fillNew(dbrec::partner::SZLACIM, &a)) std::abort();
        }
        if (!session->commitTrans()) std::abort();
    }
};

// One instance serves all four benchmarks, which is how an import finds the file of the export
// before it.
Company& TheCompany() {
    static Company c;
    return c;
}

// Each iteration handles kRows rows, and kIsRate divides the total by the measured time: one
// iteration of 2.5 s gives 20 000 rows per second.
template <class Run>
void Measure(benchmark::State& state, Run run) {
    for (auto _ : state)
        if (!run()) state.SkipWithError("the run failed");
    state.counters["rows_per_s"] = benchmark::Counter(static_cast<double>(kRows) * static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate);
}

void BM_PartnerExport(benchmark::State& state) {
    // A run that reports success but wrote a different number of rows fails too.
    Measure(state, [] { return TheCompany().partnerJob->RunExport() && TheCompany().partnerJob->exported == kRows; });
}
void BM_PartnerImport(benchmark::State& state) {
    // Counts changed rows, not added ones: the codes in the file must all be found among the
    // partners filled in.
    Measure(state, [] { return TheCompany().partnerJob->RunImport() && TheCompany().partnerJob->modified == kRows; });
}
void BM_TermekExport(benchmark::State& state) {
    Measure(state, [] { return TheCompany().termekJob->RunExport() && TheCompany().termekJob->exported == kRows; });
}
void BM_TermekImport(benchmark::State& state) {
    Measure(state, [] { return TheCompany().termekJob->RunImport() && TheCompany().termekJob->modified == kRows; });
}

}  // namespace

// Benchmarks run in the order registered here, and each import needs the file of its export, so an
// import can't be moved ahead or selected alone.
BENCHMARK(BM_PartnerExport)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PartnerImport)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TermekExport)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TermekImport)->Unit(benchmark::kMillisecond)->Iterations(1);
