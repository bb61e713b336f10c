// The invoice module's data modules: TSzamlaDMod opens the company databases the invoice screens
// need and owns the data services and operation objects on them, the group-6 parameters and the
// report data module; TSzamlaRiportDMod offers the two invoice-image datasets to report layouts.
#pragma once
#include "platform/vcl/datamodule.h"
#include "tervix/db/engine/dkysession.h"

class DBWAnyag;
class DBWBiltosys;
class DBWParam;
class DBWPartner;
class DBWPenzugy;
class DBWSzamla;
class ModuleManager;
class QzSzamlazas;
class QzTorzsadatok;
class TDBWParamCDS;
class TRvDataSetConnection;
namespace report {
class TRvProject;
}
class TSzamlakepFejCDS;
class TSzamlakepSorCDS;
struct ParamDefault;

// The defaults of the invoice parameters (group 6), ended by an entry with number 0.
extern const ParamDefault kSzamlaParamDefaults[];

class TSzamlaRiportDMod : public TDataModule {
public:
    explicit TSzamlaRiportDMod(TComponent* owner);
    TSzamlakepFejCDS* SzamlakepFej;
    TSzamlakepSorCDS* SzamlakepSor;
    TRvDataSetConnection* SzamlakepFejDC;
    TRvDataSetConnection* SzamlakepSorDC;
};
extern TSzamlaRiportDMod* SzamlaRiportDMod;

class TSzamlaDMod : public TDataModule {
public:
    explicit TSzamlaDMod(TComponent* owner);
    ~TSzamlaDMod() override;

    // Opens the module databases of the host's company and makes a service for each that
    // opened; writes the group-6 defaults when the group is empty. True when the parameter and
    // the system services exist.
    bool Open(ModuleManager* host);
    // Releases the databases and deletes the services and operation objects.
    void Close();

    DBWParam* GetParam() const { return param; }
    QzSzamlazas* GetSzamlazas() const { return szamlazas; }
    // The module's copy of the invoice parameters (group 6).
    TDBWParamCDS* GetParamCDS() const { return params; }

    ModuleManager* host = nullptr;
    DKYSession* session = nullptr;
    AnsiString companyText;
    int companyId = 0;
    int moduleCompanies[kModuleCount] = {};
    DBWSzamla* szamla = nullptr;
    DBWParam* param = nullptr;
    DBWPartner* partner = nullptr;
    DBWAnyag* anyag = nullptr;
    DBWPenzugy* penzugy = nullptr;
    DBWBiltosys* biltosys = nullptr;
    QzSzamlazas* szamlazas = nullptr;
    QzTorzsadatok* torzsadatok = nullptr;
    TDBWParamCDS* params;
    report::TRvProject* reportProject;
    TSzamlaRiportDMod* riport;

private:
    void writeDefaults();
    bool opened_[kModuleCount] = {};
    void deleteServices();
};
extern TSzamlaDMod* SzamlaDMod;
