// The GUI modules whose screens are not built yet: each is registered under its name with a front
// that answers every function with the "not implemented" warning, so that the central menu, the
// navigator and the pages reach something for every entry.
#pragma once
#include <vector>

#include "tervix/framework/core/guimodule.h"

class StubGuiFront : public UIModulePublics {
public:
    explicit StubGuiFront(QzGuiModule* module) : module_(module) {}
    int getVersion() override { return 62; }
    // Records the call and shows the warning naming the module and the function; true.
    bool CallFunc(int index, void* argument) override;
    std::vector<int> calls;

private:
    QzGuiModule* module_;
};

class StubGuiModule : public QzGuiModule {
public:
    StubGuiModule(const char* argument, const char* name) : QzGuiModule(argument, name), front_(this) {}
    ~StubGuiModule() override { TeardownUI(); }
    bool Init(const UIModuleShared& context) override;
    void BuildUI() override;
    void TeardownUI() override;
    StubGuiFront* Front() { return &front_; }

private:
    StubGuiFront front_;
};

// Registers the stub of "szamla"; a module built later registers its own factory over its stub.
// The supervision, master-data, partner, finance and stock modules are built (tervix/modules)
// and registered by the program entry.
void RegisterStubGuiModules();
