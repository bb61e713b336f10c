/*
 * Starts a module in a fixed order and reports the outcome as one bool. Texts that do not load and
 * an exception from a step share one exit, which unloads what was set up so far.
 */
#include "tervix/forms/central/programmodule.h"

#include "platform/sys/files.h"
#include "tervix/framework/core/appserver.h"
#include "tervix/framework/services/exexception.h"

bool ProgramGuiModule::InitProgramModule(const UIModuleShared& context, const char* paramFile,
                                         const std::function<void()>& prepare) {
    if (!QzGuiModule::Init(context) || !host_) return false;
    bool result = false;
    try {
        Appserver* server = host_->GetAppserver();
        cfgFolder_ = !context_.cfgDir.IsEmpty() ? context_.cfgDir
                     : server                   ? AnsiString(server->GetSettings().cfgFolder)
                                                : AnsiString();
        moduleParams_.LoadFile(sys::JoinPath(cfgFolder_, paramFile));
        if (prepare) prepare();
        result = LoadTexts();
        if (result) {
            OpenSession();
            BuildUI();
            Hook1();
            StartModule();
        }
    } catch (const ExException&) {
        // The result is already true while the session and the user interface are built, so it
        // must be reset here or a half-started module would skip Unload.
        result = false;
    } catch (const std::exception&) {
        result = false;
    }
    if (!result) Unload();
    return result;
}
