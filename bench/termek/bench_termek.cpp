// The product form over a company of 50 000 products with five price forms (each product with a
// stock record, five sale prices and every second one a barcode): a search by a name prefix that
// fills the list's 50 rows (and loads the first product into the details, as the form does), and
// the change of the list row that loads one product with its warehouse record, prices,
// characteristics and description. Targets: search under 50 ms, row change under 30 ms.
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
#include "tervix/modules/torzs/termekform.h"
#include "tervix/modules/torzs/torzsmodule.h"

namespace {

using bench::Code;
using bench::Text;

constexpr int kProducts = 50000;
constexpr int kForms = 5;

// Names spread over the alphabet: a one-letter prefix finds about 1 900 products.
std::string Name(int i) {
    return bench::SpreadName(i, "termek");
}

struct Company : bench::Company {
    std::unique_ptr<TorzsGuiModule> module;
    TTermekForm* form = nullptr;

    Company() {
        open("/tmp/benchtermekXXXXXX");
        module = std::make_unique<TorzsGuiModule>("");
        if (!module->Init(context)) std::abort();
        fill();
        module->Front()->CallFunc(tzTermekKereses, nullptr);
        QApplication::processEvents();
        form = TermekForm;
        if (!form) std::abort();
        form->panDetail->SetVisible(true);
    }
    ~Company() {
        delete TermekForm;
        module.reset();
        close();
    }

    void fill() {
        TShellDMod* d = module->GetDMod();
        RDMDb* stock = session->getModuleDb(7, d->GetModCeg()[7]);
        RDMDb* param = session->getModuleDb(1, d->GetModCeg()[1]);
        if (!session->beginTrans("fill")) std::abort();
        bench::AddWarehouseAndPriceForms(stock, param, kForms);
        for (int i = 0; i < kProducts; ++i) {
            bench::AddProduct(stock, i, Name(i), kForms);
        }
        if (!session->commitTrans()) std::abort();
    }
};

Company& TheCompany() {
    static Company c;
    return c;
}

void Search(TTermekForm* f, const char* prefix) {
    f->filterRow->Edit();
    f->filterRow->cikkszam->SetAsString("");
    f->filterRow->vonalkod->SetAsString("");
    f->filterRow->nev->SetAsString(prefix);
    f->filterRow->Post();
    f->refreshRec(0);
}

void BM_NamePrefixSearch(benchmark::State& state) {
    TTermekForm* f = TheCompany().form;
    const char* prefixes[] = {"K", "Ma", "Q", "Zb"};
    int n = 0, rows = 0;
    for (auto _ : state) {
        Search(f, prefixes[n++ % 4]);
        rows = f->list->RecordCount();
    }
    if (rows != TTermekForm::kRowLimit) std::abort();
    state.counters["rows"] = rows;
}
BENCHMARK(BM_NamePrefixSearch)->Unit(benchmark::kMillisecond);

void BM_RowChange(benchmark::State& state) {
    TTermekForm* f = TheCompany().form;
    Search(f, "K");
    bool forward = true;
    for (auto _ : state) {
        if (forward) f->list->Next();
        else f->list->Prior();
        if (f->list->Eof() || f->list->RecNo() >= f->list->RecordCount()) forward = false;
        if (f->list->Bof() || f->list->RecNo() <= 1) forward = true;
    }
    if (f->arak->RecordCount() != kForms) std::abort();
    state.counters["prices"] = f->arak->RecordCount();
}
BENCHMARK(BM_RowChange)->Unit(benchmark::kMillisecond);

}  // namespace
