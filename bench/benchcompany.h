// What the benchmarks over a whole company share: the module host that answers the rights
// module, form slots that stay silent, and a company of its own
// temporary data root with an open session, a host and the context the modules start from.
#pragma once
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/benchrecords.h"
#include "platform/vcl/forms.h"
#include "tests/tervix/modules/fixedrights.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/records/anyag.h"
#include "tervix/db/records/param.h"
#include "tervix/forms/formcenter.h"
#include "tervix/forms/loginforms.h"
#include "tervix/framework/core/appserver.h"
#include "tervix/forms/defaultdata.h"
#include "tervix/framework/core/modulemanager.h"
#include "tervix/framework/services/featureswitches.h"
#include "tervix/framework/services/uimodel.h"

namespace bench {

// A module host whose rights module is the fixed one.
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

// Form slots that show nothing and answer every question yes.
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

// A company 1 in a temporary data root, with the session, the host logged in as "tervix" and the
// modules' context of product variant 6. open() makes it, close() takes it down after the
// modules went.
struct Company {
    std::string dir;
    Appserver server;
    FixedRights rights;
    std::unique_ptr<DKYSession> session;
    std::unique_ptr<Host> host;
    Silent silent;
    std::unique_ptr<FormCenter> center;
    UIModuleShared context;

    // `tmpl` is a mkdtemp template ending in "XXXXXX".
    void open(const char* tmpl) {
        std::string name = tmpl;
        if (!mkdtemp(name.data())) std::abort();
        dir = name;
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
    }

    void close() {
        center.reset();
        host.reset();
        session->closeAll();
        session->close();
        std::filesystem::remove_all(dir);
    }
};

// Warehouse 1 "Raktar" (unless there is one) and the price forms 1 to `forms`, inside the caller's
// transaction.
inline void AddWarehouseAndPriceForms(RDMDb* stock, RDMDb* param, int forms) {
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
    for (int f = 1; f <= forms; ++f) {
        arforma_rec a{};
        a.arformakod = f;
        Text(a.arformanev, "Arforma " + std::to_string(f));
        a.rogzitesido = 2;
        if (param->fillNew(dbrec::param::ARFORMA, &a)) std::abort();
    }
}

// The i-th product `name` with its stock record in warehouse 1, a sale price of each of the
// `forms` price forms and, for every second one, a barcode.
inline void AddProduct(RDMDb* stock, int i, const std::string& name, int forms) {
    arutorzs_rec item{};
    Text(item.cikkszam, Code(i));
    Text(item.nev, name);
    Text(item.mennyegyseg, "db");
    item.afakulcs = 27.0f;
    raktartorzs_rec r{};
    r.raktarkod = 1;
    std::memcpy(r.cikkszam, item.cikkszam, sizeof r.cikkszam);
    r.nyilvar = 100 + i % 900;
    if (stock->fillNew(dbrec::anyag::ARUTORZS, &item) || stock->fillNew(dbrec::anyag::RAKTARTORZS, &r)) std::abort();
    for (int f = 1; f <= forms; ++f) {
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

}  // namespace bench
