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

#include "platform/vcl/forms.h"
#include "tests/tervix/modules/fixedrights.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/records/partner.h"
#include "tervix/forms/formcenter.h"
#include "tervix/forms/loginforms.h"
#include "tervix/framework/core/appserver.h"
#include "tervix/framework/core/defaultdata.h"
#include "tervix/framework/core/modulemanager.h"
#include "tervix/framework/services/featureswitches.h"
#include "tervix/modules/partner/partnerkeresesform.h"
#include "tervix/modules/partner/partnermodule.h"
#include "tervix/services/DBWPartner.h"

namespace {

constexpr int kPartners = 50000;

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

// Names spread over the alphabet: a one-letter prefix finds about 1 900 partners.
std::string Name(int i) {
    char b[31];
    std::snprintf(b, sizeof b, "%c%c partner %05d", 'A' + (i * 7) % 26, 'a' + (i / 26) % 26, i);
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
    std::unique_ptr<PartnerGuiModule> module;
    TPartnerKeresesForm* form = nullptr;

    Company() {
        char tmpl[] = "/tmp/benchpartnerkeresesXXXXXX";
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
        center.reset();
        host.reset();
        session->closeAll();
        session->close();
        std::filesystem::remove_all(dir);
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
