#include "tervix/modules/szamla/szamladmod.h"

#include <exception>

#include "platform/report/report.h"
#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/param/paramcds.h"
#include "tervix/db/datasets/reportconnection.h"
#include "tervix/db/datasets/szamla/szamlakepcds.h"
#include "tervix/framework/core/qzcore.h"
#include "tervix/framework/core/modulemanager.h"
#include "tervix/services/DBWAnyag.h"
#include "tervix/services/DBWBiltosys.h"
#include "tervix/services/DBWParam.h"
#include "tervix/services/DBWPartner.h"
#include "tervix/services/DBWPenzugy.h"
#include "tervix/services/DBWSzamla.h"
#include "tervix/services/QzSzamlazas.h"
#include "tervix/services/QzTorzsadatok.h"

TSzamlaDMod* SzamlaDMod = nullptr;
TSzamlaRiportDMod* SzamlaRiportDMod = nullptr;

// {index, group, value type, default, name}; the names document the rows and are not stored.
const ParamDefault kSzamlaParamDefaults[] = {
    {1, 6, kParamInteger, "0", "", 0},  // Számla árfolyama teljesítési dátum alapján
    {2, 6, kParamText, "rendszer", "", 0},  // Számlázás nyomtató
    {3, 6, kParamLogical, "false", "", 0},  // Bizonylat azonnali nyomtatása
    {4, 6, kParamLogical, "false", "", 0},  // Szállítólevél számlázás aznapi teljesítéssel
    {5, 6, kParamLogical, "false", "", 0},  // Számla logó nyomtatás
    {6, 6, kParamLogical, "false", "", 0},  // Számla logó cégenként
    {7, 6, kParamInteger, "0", "", 0},  // Árfolyam típusa adó megállapításához
    {8, 6, kParamLogical, "true", "", 0},  // Készpénzes számla mint kiegyenlített
    {9, 6, kParamLogical, "true", "", 0},  // Érvénytelenítés mint kiegyenlítés
    {10, 6, kParamInteger, "1", "", 0},  // Alap fizetésimód
    {11, 6, kParamInteger, "0", "", 0},  // Számla pontosság
    {12, 6, kParamInteger, "2", "", 0},  // Devizás számla pontosság
    {13, 6, kParamText, "", "", 0},  // E-számla nyomtató
    {14, 6, kParamLogical, "false", "", 0},  // Számla aktív
    {15, 6, kParamText, "", "", 0},  // Számla másolat nyomtató
    {16, 6, kParamLogical, "false", "", 0},  // Számla PDF másolat
    {17, 6, kParamText, "", "", 0},  // Nyugtás vásárló kód
    {18, 6, kParamText, "", "", 0},  // Nyugta felirata
    {19, 6, kParamText, "", "", 0},  // Nyugta számlaszám felirata
    {20, 6, kParamInteger, "0", "", 0},  // Számlázás dátuma
    {200, 6, kParamLogical, "false", "", 0},  // Logó aktív
    {201, 6, kParamText, "", "", 0},  // Logó fájlnév
    {202, 6, kParamInteger, "0", "", 0},  // Logó mértékegység
    {203, 6, kParamInteger, "0", "", 0},  // Logó elhelyezés
    {204, 6, kParamInteger, "0", "", 0},  // Logó ismétlés
    {205, 6, kParamInteger, "0", "", 0},  // Logó torzítás
    {206, 6, kParamInteger, "0", "", 0},  // Logó teteje
    {207, 6, kParamInteger, "0", "", 0},  // Logó bal oldal
    {208, 6, kParamInteger, "0", "", 0},  // Logó szélesség
    {209, 6, kParamInteger, "0", "", 0},  // Logó magasság
    {0, 0, 0, "", "", 0},
};

// ---- report data module ----------------------------------------------------------------------

TSzamlaRiportDMod::TSzamlaRiportDMod(TComponent* owner)
    : TDataModule(owner),
      SzamlakepFej(new TSzamlakepFejCDS(this, 0)),
      SzamlakepSor(new TSzamlakepSorCDS(this, 0)),
      SzamlakepFejDC(CreateRaveConnection(SzamlakepFej, "SzamlakepFej", this)),
      SzamlakepSorDC(CreateRaveConnection(SzamlakepSor, "SzamlakepSor", this)) {}

// ---- invoice data module ---------------------------------------------------------------------

TSzamlaDMod::TSzamlaDMod(TComponent* owner)
    : TDataModule(owner),
      params(new TDBWParamCDS(this)),
      reportProject(new report::TRvProject),
      riport(new TSzamlaRiportDMod(this)) {
    params->CreateDataSet();
    reportProject->Active = false;
    SzamlaRiportDMod = riport;
}

TSzamlaDMod::~TSzamlaDMod() {
    deleteServices();
    delete reportProject;
    if (SzamlaRiportDMod == riport) SzamlaRiportDMod = nullptr;
    if (SzamlaDMod == this) SzamlaDMod = nullptr;
    // The report data module and the parameter dataset are owned components: the base frees them.
}

void TSzamlaDMod::deleteServices() {
    delete szamla;
    delete param;
    delete partner;
    delete anyag;
    delete penzugy;
    delete biltosys;
    delete szamlazas;
    delete torzsadatok;
    szamla = nullptr;
    param = nullptr;
    partner = nullptr;
    anyag = nullptr;
    penzugy = nullptr;
    biltosys = nullptr;
    szamlazas = nullptr;
    torzsadatok = nullptr;
}

bool TSzamlaDMod::Open(ModuleManager* h) {
    host = h;
    session = host ? dynamic_cast<DKYSession*>(host->GetUserDbSession().session) : nullptr;
    companyText = host ? host->GetLoginInfo().database : AnsiString();
    companyId = StrToIntDef(companyText, 0);
    if (session) session->moduleCompanies(moduleCompanies, companyId);
    if (session) {
        auto open = [this](int module) {
            opened_[module] = session->openModuleDb(module, moduleCompanies[module]) != nullptr;
            return opened_[module];
        };
        if (open(6)) szamla = new DBWSzamla(session);
        if (open(1)) param = new DBWParam(session);
        if (open(11)) partner = new DBWPartner(session);
        if (open(7)) anyag = new DBWAnyag(session);
        if (open(2)) penzugy = new DBWPenzugy(session);
        moduleCompanies[0] = 0;
        if (open(0)) biltosys = new DBWBiltosys(session);
        if (biltosys) biltosys->AttachSession(session);
        if (param) param->AttachSession(session);
        if (partner) partner->AttachSession();
        if (penzugy) penzugy->AttachSession();
        if (anyag) anyag->AttachSession();
        if (szamla) szamla->AttachSession();
        szamlazas = new QzSzamlazas(session, companyId);
        torzsadatok = new QzTorzsadatok(session, companyId);
    }
    if (param) writeDefaults();
    try {
        QZCore* core = GetCore();
        const AnsiString folder = core ? core->GetProgramDir() : AnsiString();
        const AnsiString file = folder + "/" + "TervixRep.rav";
        if (!folder.IsEmpty() && sys::FileExists(file)) {
            reportProject->ProjectFile = file;
            reportProject->Active = true;
        }
    } catch (const std::exception&) {
        // A report project that cannot be opened only leaves the project closed.
    }
    return param && biltosys;
}

void TSzamlaDMod::writeDefaults() {
    params->EmptyDataSet();
    CDSRecStore<str50param_rec, dbrec::param::STR50PARAM> store(params);
    param->ReadParamok(store, 6);
    if (!params->IsEmpty()) return;
    FillParamDefaults(params, kSzamlaParamDefaults);
    if (params->IsEmpty()) return;
    CDSRecStore<str50param_rec, dbrec::param::STR50PARAM> source(params);
    param->CreateParam(source, 0, true);
}

void TSzamlaDMod::Close() {
    if (!session) return;
    for (int module : {6, 1, 11, 7, 2, 0}) {
        if (opened_[module]) session->releaseModuleDb(module, moduleCompanies[module]);
        opened_[module] = false;
        moduleCompanies[module] = 0;
    }
    deleteServices();
    reportProject->Active = false;
    session = nullptr;
}
