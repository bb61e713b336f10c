#include "tervix/forms/central/stubmodules.h"

#include <iterator>

#include "platform/sys/literal.h"
#include "tervix/framework/services/dynamodule.h"
#include "tervix/framework/services/msgsink.h"

namespace {
AnsiString& RunningName() {
    static AnsiString name;
    return name;
}

// The modules' names as the user knows them.
const struct {
    const char* name;
    const char* caption;
} kModuleCaptions[] = {
    {"felugyelet", "Felügyelet"_cp}, {"torzs", "Törzsadatok"_cp}, {"partner", "Partnerek"_cp},
    {"szamla", "Számlázás"_cp},      {"penzugy", "Pénzügy"_cp},   {"keszlet", "Készlet"_cp},
};
}  // namespace

// The old name is saved before the new one replaces it, so nested calls unwind correctly: with A
// running, a call named B shows B and then A again.
RunningFunctionName::RunningFunctionName(const AnsiString& name) : previous_(RunningName()) { RunningName() = name; }
RunningFunctionName::~RunningFunctionName() { RunningName() = previous_; }
const AnsiString& RunningFunctionName::Current() { return RunningName(); }

AnsiString NotImplementedNote(const AnsiString& functionName, const AnsiString& moduleName) {
    if (!functionName.IsEmpty()) return "A funkció neve: "_a + functionName;
    AnsiString caption = moduleName;
    // A module name outside the table is used as its own caption; only an empty one gives an empty
    // note.
    for (const auto& m : kModuleCaptions)
        if (moduleName == m.name) caption = m.caption;
    return caption.IsEmpty() ? AnsiString() : "A(z) "_a + caption + " modul egyik funkciója"_a;
}

bool StubGuiFront::CallFunc(int index, void*) {
    calls.push_back(index);
    if (MessageboxMachine* boxes = module_ ? module_->Context().messageBoxes : nullptr)
        boxes->notImplementedMsg(NotImplementedNote(RunningFunctionName::Current(), module_->Name()).c_str());
    return true;
}

bool StubGuiModule::Init(const UIModuleShared& context) {
    if (!QzGuiModule::Init(context)) return false;
    BuildUI();
    return true;
}

void StubGuiModule::BuildUI() {
    // Any earlier info is released first, so a repeated build does not leak it.
    TeardownUI();
    moduleInfo_ = new UIModuleInfo(Name().c_str());
    // The info only points at the front, which is a member of the module and outlives it.
    moduleInfo_->front = &front_;
}

void StubGuiModule::TeardownUI() {
    if (!moduleInfo_) return;
    moduleInfo_->ClearFuncs();
    delete moduleInfo_;
    moduleInfo_ = nullptr;
}

namespace {
const char* const kStubNames[] = {"felugyelet", "torzs", "partner", "szamla", "penzugy", "keszlet"};

// The creator template is given a type and no name, so each name needs a class of its own, chosen
// by its index N.
template <int N>
class NamedStub : public StubGuiModule {
public:
    explicit NamedStub(const char* argument) : StubGuiModule(argument, kStubNames[N]) {}
};
}  // namespace

void RegisterStubGuiModules() {
    // Only a module that nothing has registered yet gets its stub: the program registers the
    // built modules before it starts, and a test that runs the frame alone meets the stubs.
    const ModuleCreator creators[] = {&SingleModuleCreator<NamedStub<0>>, &SingleModuleCreator<NamedStub<1>>,
                                      &SingleModuleCreator<NamedStub<2>>, &SingleModuleCreator<NamedStub<3>>,
                                      &SingleModuleCreator<NamedStub<4>>, &SingleModuleCreator<NamedStub<5>>};
    // The two arrays are matched by position: a new name needs its creator at the same index.
    for (size_t i = 0; i < std::size(kStubNames); ++i)
        if (!FindStaticModule(kStubNames[i])) RegisterStaticModule(kStubNames[i], creators[i]);
}
