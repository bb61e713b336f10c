/*
 * Registers each TModule in one program-wide list from construction to destruction, and derives
 * the program's path and folder as plain strings.
 */
#include "platform/owl/module.h"

#include <unistd.h>

#include <algorithm>

namespace {
// The list is a function-local static, so it exists before the first module registers, even one
// constructed during static initialisation.
std::vector<TModule*>& moduleList() {
    static std::vector<TModule*> list;
    return list;
}
}  // namespace

TModule::TModule(const char* name, const std::string& instance) : name_(name ? name : ""), instance_(instance) {
    moduleList().push_back(this);
}

TModule::~TModule() { std::erase(moduleList(), this); }

std::string TModule::GetFolder() const {
    size_t slash = instance_.rfind('/');
    return slash == std::string::npos ? std::string() : instance_.substr(0, slash + 1);
}

std::string TModule::ProgramInstance() {
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

const std::vector<TModule*>& TModule::Modules() { return moduleList(); }
