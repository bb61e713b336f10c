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

#include "platform/vcl/forms.h"
#include "tests/tervix/modules/fixedrights.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/records/anyag.h"
#include "tervix/db/records/param.h"
#include "tervix/forms/formcenter.h"
#include "tervix/forms/loginforms.h"
#include "tervix/framework/core/appserver.h"
#include "tervix/framework/core/defaultdata.h"
#include "tervix/framework/core/modulemanager.h"
#include "tervix/framework/services/featureswitches.h"
#include "tervix/modules/torzs/termekform.h"
#include "tervix/modules/torzs/torzsmodule.h"

namespace {

constexpr int kProducts = 50000;
constexpr int kForms = 5;

class Host : public ModuleManager {
public:
    Host(Appserver* server, FixedRights* rights) : ModuleManager(server, 1), rights_(rights) {}
    void* FindModule(const char* name) override {
        if (name && std::strcmp(name, "dkmsys") == 0) return static_cast<DKMSysBase*>(rights_);
        return ModuleManager::FindModule(name);
    }

private:
    FixedRights* rights_;
};

class Silent : public FormCenterSlots {
public:
    void showTitle(const char*) override {}
    void updateWindowList(DbFormConnector*, const AnsiString&, int) override {}
    void operationFailed(int, const AnsiString&, const char*) override {}
    bool confirmClose(const AnsiString&) override { return true; }
    void showException(const AnsiString&, const AnsiString&, const char*) override {}
    void showNotImplemented(const AnsiString&, const AnsiString&) override {}
    void showAccessDenied(const AnsiString&, const char*) override {}
    void showMustSelect(const AnsiString&, const char*) override {}
    void showInsufficientInput(const AnsiString&, const char*) override {}
    bool askLoseData(const AnsiString&, const char*) override { return true; }
    void showMessage(const AnsiString&, const AnsiString&, const char*) override {}
    void showWarning(const AnsiString&, const AnsiString&, const char*, const char*) override {}
    void showError(const AnsiString&, const AnsiString&, const char*, const char*) override {}
    void showSuccess(const AnsiString&, const AnsiString&, const char*, const char*) override {}
    int askQuestion(const AnsiString&, const AnsiString&, const char*, int, int, const char*) override { return 0; }
    bool askYesNo(const AnsiString&, const char*, const char*) override { return true; }
    void showStatus(int, int, int, DbFormConnector*) override {}
    void applyActionSetup(const DatasetActionSetup*) override {}
};

template <size_t N>
void Text(char (&to)[N], const std::string& s) {
    std::memset(to, 0, N);
    std::memcpy(to, s.data(), std::min(s.size(), N - 1));
}

std::string Code(int i) {
    char b[17];
    std::snprintf(b, sizeof b, "C%08d", i);
    return b;
}

// Names spread over the alphabet: a one-letter prefix finds about 1 900 products.
std::string Name(int i) {
    char b[31];
    std::snprintf(b, sizeof b, "%c%c termek %05d", 'A' + (i * 7) % 26, 'a' + (i / 26) % 26, i);
    return b;
}

struct Company {
    std::string dir;
    Appserver server;
    FixedRights rights;
    std::unique_ptr<DKYSession> session;
    std::unique_ptr<Host> host;
    Silent silent;
    std::unique_ptr<FormCenter> center;
    UIModuleShared context;
    std::unique_ptr<TorzsGuiModule> module;
    TTermekForm* form = nullptr;

    Company() {
        char tmpl[] = "/tmp/benchtermekXXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        dir = tmpl;
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        Application->Initialize();
        SetSkinDir(AnsiString(TERVIX_SOURCE_DIR) + "/data/skin");
        const std::string root = dir + "/root";
        if (!PrepareDataRoot(root.c_str(), (std::string(TERVIX_SOURCE_DIR) + "/data").c_str(), "kalmor").ok) std::abort();
        center = std::make_unique<FormCenter>(&silent);
        session = std::make_unique<DKYSession>();
        session->setup(root.c_str(), "", "INTERNAL");
        if (!session->open() || !session->openModuleDb(0, 0) || !session->loadCatalogue()) std::abort();
        host = std::make_unique<Host>(&server, &rights);
        host->SetDbSession(session.get());
        host->GetLoginInfo().database = "1";
        host->GetUserDbSession().user = "tervix";
        context.productVariant = 6;
        context.moduleHost = host.get();
        context.cfgDir = (dir + "/cfg").c_str();
        context.textDir = (dir + "/msg").c_str();
        context.userCfgDir = (dir + "/user").c_str();
        context.skinDir = AnsiString(TERVIX_SOURCE_DIR) + "/data/skin";
        NimbrelComplexity s;
        FillFeatureSwitchesForVariant(s, 6);
        s.WriteTo(context.generalParams);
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
        center.reset();
        host.reset();
        session->closeAll();
        session->close();
        std::filesystem::remove_all(dir);
    }

    void fill() {
        TShellDMod* d = module->GetDMod();
        RDMDb* stock = session->getModuleDb(7, d->GetModCeg()[7]);
        RDMDb* param = session->getModuleDb(1, d->GetModCeg()[1]);
        if (!session->beginTrans("fill")) std::abort();
        raktar_rec w{};
        w.raktarkod = 1;
        Text(w.nev, "Raktar");
        w.artipus = 5;
        w.tizedes = 2;
        int32_t one = 1;
        raktar_rec existing{};
        if (stock->findRead(dbrec::anyag::K_RAKTAR_RAKTARKOD, &one, &existing) != 0 &&
            stock->fillNew(dbrec::anyag::RAKTAR, &w))
            std::abort();
        for (int f = 1; f <= kForms; ++f) {
            arforma_rec a{};
            a.arformakod = f;
            Text(a.arformanev, "Arforma " + std::to_string(f));
            a.rogzitesido = 2;
            if (param->fillNew(dbrec::param::ARFORMA, &a)) std::abort();
        }
        for (int i = 0; i < kProducts; ++i) {
            arutorzs_rec item{};
            Text(item.cikkszam, Code(i));
            Text(item.nev, Name(i));
            Text(item.mennyegyseg, "db");
            item.afakulcs = 27.0f;
            raktartorzs_rec r{};
            r.raktarkod = 1;
            std::memcpy(r.cikkszam, item.cikkszam, sizeof r.cikkszam);
            r.nyilvar = 100 + i % 900;
            if (stock->fillNew(dbrec::anyag::ARUTORZS, &item) || stock->fillNew(dbrec::anyag::RAKTARTORZS, &r))
                std::abort();
            for (int f = 1; f <= kForms; ++f) {
                eladasiar_rec p{};
                p.raktarkod = 1;
                std::memcpy(p.cikkszam, item.cikkszam, sizeof p.cikkszam);
                p.arforma = f;
                p.ar = 10.0 * f + i % 1000;
                if (stock->fillNew(dbrec::anyag::ELADASIAR, &p)) std::abort();
            }
            if (i % 2 == 0) {
                masodcikk_rec m{};
                std::memcpy(m.cikkszam, item.cikkszam, sizeof m.cikkszam);
                Text(m.vonalkod, "599" + Code(i).substr(1));
                if (stock->fillNew(dbrec::anyag::MASODCIKK, &m)) std::abort();
            }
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
