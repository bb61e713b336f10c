#include "tervix/forms/central/stubmodules.h"

#include "platform/sys/literal.h"
#include "tervix/framework/services/dynamodule.h"
#include "tervix/framework/services/msgsink.h"

bool StubGuiFront::CallFunc(int index, void*) {
    calls.push_back(index);
    if (MessageboxMachine* boxes = module_ ? module_->Context().messageBoxes : nullptr)
        boxes->notImplementedMsg((module_->Name() + ":" + AnsiString(index)).c_str());
    return true;
}

bool StubGuiModule::Init(const UIModuleShared& context) {
    if (!QzGuiModule::Init(context)) return false;
    BuildUI();
    return true;
}

void StubGuiModule::BuildUI() {
    TeardownUI();
    moduleInfo_ = new UIModuleInfo(Name().c_str());
    moduleInfo_->front = &front_;
}

void StubGuiModule::TeardownUI() {
    if (!moduleInfo_) return;
    moduleInfo_->ClearFuncs();
    delete moduleInfo_;
    moduleInfo_ = nullptr;
}

namespace {
const char* const kStubNames[] = {"szamla"};

template <int N>
class NamedStub : public StubGuiModule {
public:
    explicit NamedStub(const char* argument) : StubGuiModule(argument, kStubNames[N]) {}
};
}  // namespace

void RegisterStubGuiModules() {
    RegisterStaticModule("szamla", &SingleModuleCreator<NamedStub<0>>);
}
