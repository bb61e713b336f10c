// The GUI modules whose screens are not built yet: each is registered under its name with a front
// that answers every function with the "not implemented" warning, so that the central menu, the
// navigator and the pages reach something for every entry.
#pragma once
#include <vector>

#include "tervix/framework/core/guimodule.h"

// The Hungarian name of the function being run, as the user chose it (the caption of the menu,
// navigator or page entry): the central front names each function it forwards for the time of
// the call, so that a module which answers "not implemented" can say which function it was.
class RunningFunctionName {
public:
    explicit RunningFunctionName(const AnsiString& name);
    ~RunningFunctionName();
    RunningFunctionName(const RunningFunctionName&) = delete;
    RunningFunctionName& operator=(const RunningFunctionName&) = delete;
    // The innermost name being run; empty outside any.
    static const AnsiString& Current();

private:
    AnsiString previous_;
};

// The text of the "not implemented" warning naming the function: "A funkció neve: <name>"; with
// no name, the module's Hungarian name.
AnsiString NotImplementedNote(const AnsiString& functionName, const AnsiString& moduleName);

class StubGuiFront : public UIModulePublics {
public:
    explicit StubGuiFront(QzGuiModule* module) : module_(module) {}
    int getVersion() override { return 62; }
    // Records the call and shows the warning naming the function (RunningFunctionName, else the
    // module); true.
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

// Registers a stub for each of "felugyelet", "torzs", "partner", "szamla", "penzugy" and
// "keszlet" that nothing has registered yet. The program registers its built modules
// (tervix/modules) before it starts, so the stubs only stand in where the frame runs alone.
void RegisterStubGuiModules();
