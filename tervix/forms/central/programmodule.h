// The start of the program's own GUI modules (the central module, the start page): the base
// Init, then inside an exception barrier the module's parameter file from the configuration
// folder, the module's own preparation and its texts; with the texts loaded, the user's session,
// the user interface, the hook and the start. A failure unloads the module.
#pragma once
#include <functional>

#include "tervix/framework/core/guimodule.h"

class ProgramGuiModule : public QzGuiModule {
public:
    using QzGuiModule::QzGuiModule;
    const AnsiString& ConfigFolder() const { return cfgFolder_; }

protected:
    bool InitProgramModule(const UIModuleShared& context, const char* paramFile, const std::function<void()>& prepare);
    AnsiString cfgFolder_;
};
