// The supervision module's data module: the login's database session, the company of each module
// database, and the services the supervision windows use over them (the system database, the
// company's parameter database, the supervision operations) with the system parameter group 0.
#pragma once
#include <memory>

#include "platform/sys/ansistring.h"
#include "platform/vcl/datamodule.h"
#include "tervix/db/engine/dkysession.h"

class DBWBiltosys;
class DBWParam;
class ModuleManager;
class QzFelugyelet;
class TDBWParamCDS;

class TFelugyeletDMod : public TDataModule {
public:
    explicit TFelugyeletDMod(TComponent* owner);
    ~TFelugyeletDMod() override;

    // Takes the login's session from the connection, opens the system and the parameter database
    // and makes the services over them; writes the default rows of the system parameter group 0
    // when the group has none. True when the system service was made.
    bool Attach(ModuleManager* connection);
    // Releases the databases it opened and deletes the services; the session is forgotten.
    void Release();

    DKYSession* GetSession() const { return session_; }
    DBWBiltosys* GetBiltosys() const { return biltosys_.get(); }
    DBWParam* GetParam() const { return param_.get(); }
    QzFelugyelet* GetFelugyelet() const { return felugyelet_.get(); }
    TDBWParamCDS* GetParamCDS() const { return paramCds_.get(); }
    const int* GetModCeg() const { return modCeg_; }
    int GetCegkod() const { return cegkod_; }
    ModuleManager* GetConnection() const { return connection_; }

private:
    void writeDefaultParams();

    ModuleManager* connection_ = nullptr;
    DKYSession* session_ = nullptr;
    AnsiString dbText_;
    int cegkod_ = 0;
    int modCeg_[kModuleCount] = {};
    bool systemOpened_ = false;
    bool paramOpened_ = false;
    bool postalOpened_ = false;
    std::unique_ptr<DBWBiltosys> biltosys_;
    std::unique_ptr<DBWParam> param_;
    std::unique_ptr<QzFelugyelet> felugyelet_;
    std::unique_ptr<TDBWParamCDS> paramCds_;
};
