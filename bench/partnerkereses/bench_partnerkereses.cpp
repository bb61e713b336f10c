// The partner search window over a company of 50 000 partners, each with an invoice address: a
// name-prefix search from the filter (F5) that fills the grid's 50 rows. Target: under 100 ms.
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
#include "tervix/db/records/partner.h"
#include "tervix/modules/partner/partnerkeresesform.h"
#include "tervix/modules/partner/partnermodule.h"
#include "tervix/services/DBWPartner.h"

namespace {

using bench::Text;

constexpr int kPartners = 50000;

// Names spread over the alphabet: a one-letter prefix finds about 1 900 partners.
std::string Name(int i) {
    return bench::SpreadName(i, "partner");
}

struct Company : bench::Company {
    std::unique_ptr<PartnerGuiModule> module;
    TPartnerKeresesForm* form = nullptr;

    Company() {
        open("/tmp/benchpartnerkeresesXXXXXX");
        module = std::make_unique<PartnerGuiModule>("");
        if (!module->Init(context)) std::abort();
        fill();
        // opened on an empty list, so that set-up does not list every partner
        PartnerKeresesFuncParams empty;
        empty.mode = 4;
        module->Front()->CallFunc(pfPartnerKereses, &empty);
        QApplication::processEvents();
        form = PartnerKeresesForm;
        if (!form) std::abort();
    }
    ~Company() {
        delete PartnerKeresesForm;
        module.reset();
        close();
    }

    void fill() {
        RDMDb* db = module->GetDMod()->GetPartner()->GetPartnerDb();
        if (!session->beginTrans("fill")) std::abort();
        for (int i = 0; i < kPartners; ++i) {
            partner_rec p;
            DBWPartner::NewPartnerRecord(p);
            char code[8];
            std::snprintf(code, sizeof code, "P%05d", i);
            Text(p.partnerkod, code);
            Text(p.partnernev, Name(i));
            Text(p.varos, "Budapest");
            szlacim_rec a{};
            Text(a.partnerkod, code);
            Text(a.nev1, Name(i));
            if (db->fillNew(dbrec::partner::PARTNER, &p) != 0 || db->keyStore(dbrec::partner::K_PARTNER_PARTNERNEV) != 0 ||
                db->fillNew(dbrec::partner::SZLACIM, &a) != 0)
                std::abort();
        }
        if (!session->commitTrans()) std::abort();
    }
};

Company& TheCompany() {
    static Company c;
    return c;
}

// F5 with a name in the filter: 50 rows into the grid's dataset.
void BM_NamePrefixSearch(benchmark::State& state) {
    TPartnerKeresesForm* f = TheCompany().form;
    const char* prefixes[] = {"K", "Ma", "Q", "Zb"};
    int n = 0, rows = 0;
    for (auto _ : state) {
        f->filterRow->Edit();
        f->filterRow->partnerkod->SetAsString("");
        f->filterRow->varos->SetAsString("");
        f->filterRow->partnernev->SetAsString(prefixes[n++ % 4]);
        f->filterRow->Post();
        f->refreshRec(0);
        rows = f->list->RecordCount();
    }
    if (rows != TPartnerKeresesForm::kRowLimit) std::abort();
    state.counters["rows"] = rows;
}
BENCHMARK(BM_NamePrefixSearch)->Unit(benchmark::kMillisecond);

}  // namespace
