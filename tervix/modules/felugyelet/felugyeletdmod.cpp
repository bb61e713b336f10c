/*
 * Builds the services of the supervision windows over the login's session and takes them down
 * again. Attach derives the company code, opens the databases, creates each service over its
 * database and then fills parameter group 0 if it is empty. The opened flags record which
 * databases were obtained, so Release gives back exactly those. Services hang on the session, so
 * they are deleted before their database is released.
 */
#include "tervix/modules/felugyelet/felugyeletdmod.h"

#include <cstdlib>

#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/param/paramcds.h"
#include "tervix/db/records/param.h"
#include "tervix/framework/core/modulemanager.h"
#include "tervix/services/DBWBiltosys.h"
#include "tervix/services/DBWParam.h"
#include "tervix/services/QzFelugyelet.h"

namespace {

constexpr int kPostalCodeModule = 17;

// The default rows of the system parameter group 0: the printer settings and the control codes
// of the character printers.
const ParamDefault kSystemDefaults[] = {
    {1, 0, 1, "rendszer", "", 0}, {2, 0, 1, "LPT2", "", 0}, {3, 0, 1, "", "", 0},     {4, 0, 1, "", "", 0},
    {5, 0, 1, "", "", 0},         {6, 0, 1, "", "", 0},     {7, 0, 1, "", "", 0},     {8, 0, 1, "", "", 0},
    {9, 0, 3, "0x71", "", 0},     {10, 0, 3, "0x72", "", 0}, {11, 0, 3, "0x73", "", 0}, {12, 0, 3, "0x74", "", 0},
    {13, 0, 3, "0x80", "", 0},    {14, 0, 3, "0x76", "", 0}, {15, 0, 3, "0x77", "", 0}, {16, 0, 3, "0x81", "", 0},
    {17, 0, 3, "0x78", "", 0},    {18, 0, 3, "0x7a", "", 0}, {0, 0, 0, "", "", 0},
};

}  // namespace

TFelugyeletDMod::TFelugyeletDMod(TComponent* owner) : TDataModule(owner), paramCds_(std::make_unique<TDBWParamCDS>(nullptr)) {
    paramCds_->CreateDataSet();
}

TFelugyeletDMod::~TFelugyeletDMod() { Release(); }

bool TFelugyeletDMod::Attach(ModuleManager* connection) {
    connection_ = connection;
    session_ = connection ? dynamic_cast<DKYSession*>(connection->GetUserDbSession().session) : nullptr;
    dbText_ = connection ? connection->GetLoginInfo().database : AnsiString();
    // atoi reads only the leading digits: "0012" gives 12, and an empty text gives 0.
    cegkod_ = std::atoi(dbText_.c_str());
    // Must precede the opens below, because modCeg_[1] selects which company's parameter database
    // is opened.
    if (session_) session_->moduleCompanies(modCeg_, cegkod_);
    if (session_) {
        if (session_->openModuleDb(0, 0)) {
            systemOpened_ = true;
            // the postal codes, which the address fields of the windows look up
            postalOpened_ = session_->openModuleDb(kPostalCodeModule, 0) != nullptr;
            biltosys_ = std::make_unique<DBWBiltosys>(session_);
        }
        // Independent of the system database: when only this one opens, GetParam() has a service
        // although Attach returns false.
        if (session_->openModuleDb(1, modCeg_[1])) {
            paramOpened_ = true;
            param_ = std::make_unique<DBWParam>(session_);
        }
    }
    // Made even without a session, so after Attach this service exists while the other two may be
    // null.
    felugyelet_ = std::make_unique<QzFelugyelet>(session_, cegkod_);
    if (biltosys_) biltosys_->AttachSession(session_);
    if (param_) param_->AttachSession(session_);
    felugyelet_->AttachSession(cegkod_);
    if (param_) writeDefaultParams();
    return biltosys_ != nullptr;
}

// Reads group 0 into the shared paramCds_ first; a single stored row is enough to leave the group
// untouched, so defaults are never merged into it.
void TFelugyeletDMod::writeDefaultParams() {
    paramCds_->EmptyDataSet();
    CDSRecStore<str50param_rec, dbrec::param::STR50PARAM> store(paramCds_.get());
    param_->ReadParamok(store, 0);
    if (paramCds_->RecordCount() > 0) return;
    FillParamDefaults(paramCds_.get(), kSystemDefaults);
    if (paramCds_->RecordCount() == 0) return;
    CDSRecStore<str50param_rec, dbrec::param::STR50PARAM> rows(paramCds_.get());
    param_->CreateParam(rows, 0, true);
}

// Also run by the destructor, since deleting the services alone would not give the databases back.
// A repeated call does nothing more, as the flags and the session are cleared. paramCds_ survives
// it.
void TFelugyeletDMod::Release() {
    if (session_) {
        biltosys_.reset();
        if (postalOpened_) session_->releaseModuleDb(kPostalCodeModule, 0);
        if (systemOpened_) session_->releaseModuleDb(0, 0);
        param_.reset();
        if (paramOpened_) session_->releaseModuleDb(1, modCeg_[1]);
    }
    biltosys_.reset();
    param_.reset();
    systemOpened_ = paramOpened_ = postalOpened_ = false;
    modCeg_[1] = 0;
    felugyelet_.reset();
    session_ = nullptr;
    connection_ = nullptr;
}
