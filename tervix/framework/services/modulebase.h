// The interface of every module that the module manager starts (the application-server module,
// the users-and-rights module), and the entries of the valid-module table.
#pragma once
#include <cstdint>

#include "tervix/framework/services/dynamodule.h"

class ModuleManager;
class LogGroup;

// One entry of the valid-module table; an entry with an empty code ends the table.
struct ModuleEntry {
    int32_t id = 0;
    char code[5] = {};
    char name[31] = {};
};

class ModuleBase {
public:
    virtual ~ModuleBase() = default;
    virtual bool GetVersion(uint32_t& packed) = 0;
    virtual bool CheckVersion(uint32_t packed) = 0;
    virtual bool GetVersionParts(VersionParts& parts) = 0;
    virtual bool Init(ModuleManager* manager, int value, void* extra) = 0;
    virtual bool Unload() = 0;
    virtual int Reserved() { return 0; }
    // The instance this module serves to the manager (one per manager), or null.
    virtual void* Start(ModuleManager* manager) = 0;
    virtual bool Stop(void* instance, ModuleManager* manager) = 0;
    virtual bool Owns(void* instance, ModuleManager* manager) = 0;
    virtual bool Shutdown(void* instance, ModuleManager* manager) = 0;
    virtual void SetLogParent(LogGroup* group) = 0;
};

// The version answers of the framework's own modules (0.1.0.140301; they accept major 0 and
// minor 1 whatever the release and build).
class FrameworkModule : public ModuleBase {
public:
    bool GetVersion(uint32_t& packed) override {
        packed = FrameworkModuleVersion();
        return true;
    }
    bool CheckVersion(uint32_t packed) override { return FrameworkVersionAccepted(packed); }
    bool GetVersionParts(VersionParts& parts) override {
        parts = {0, 1, 0, 140301};
        return true;
    }
};
