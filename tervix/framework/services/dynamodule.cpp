/*
 * Creates and releases modules through creator functions registered by name, and packs version
 * numbers into 32 bits for the check made at creation. A creator both makes and deletes: an empty
 * slot asks for the instance, a slot holding it asks for its deletion. CreateDynaModule therefore
 * records the creator in the module, and ReleaseDynaModule calls that same function again.
 * Registration has to come before creation, because an unknown name fails.
 */
#include "tervix/framework/services/dynamodule.h"

#include <map>

namespace {
std::map<AnsiString, ModuleCreator>& Registry() {
    // Built on the first call, so a registration made during static initialisation of another
    // source file finds a constructed map.
    static std::map<AnsiString, ModuleCreator> registry;
    return registry;
}
}  // namespace

void RegisterStaticModule(const AnsiString& name, ModuleCreator creator) { Registry()[name.LowerCase()] = creator; }

ModuleCreator FindStaticModule(const AnsiString& name) {
    auto it = Registry().find(name.LowerCase());
    return it == Registry().end() ? nullptr : it->second;
}

void ClearStaticModules() { Registry().clear(); }

bool CreateLibraryModule(DynaModule** out, const char* libraryFile, const char* argument, uint32_t required) {
    // The library kind gets no creator in CreateDynaModule, so the result is false and a given out
    // becomes null.
    return CreateDynaModule(kModuleKindLibrary, out, libraryFile, argument, required);
}

bool CreateStaticModule(DynaModule** out, const char* name, const char* argument, uint32_t required) {
    return CreateDynaModule(kModuleKindBuiltIn, out, name, argument, required);
}

bool CreateDynaModule(int kind, DynaModule** out, const char* name, const char* argument, uint32_t required) {
    if (out) *out = nullptr;
    // Only built-in creators are used: a library named from outside is never loaded.
    ModuleCreator creator = kind == kModuleKindBuiltIn && name ? FindStaticModule(name) : nullptr;
    if (!creator) return false;
    DynaModule* slot = nullptr;
    creator(&slot, argument ? argument : "");
    if (!slot) return false;
    // Creator and kind are stored before the version check, so a module handed out can be released
    // by ReleaseModule without the caller knowing either.
    slot->creator_ = creator;
    slot->kind_ = kind;
    DynaModule* self = slot->AsDynaModule();
    if (!self || !self->CheckVersion(required, nullptr)) {
        // The slot still holds the refused instance, so this second call deletes it; out was set
        // to null at the start and stays so.
        creator(&slot, argument ? argument : "");
        return false;
    }
    if (out) *out = slot;
    return true;
}

bool ReleaseLibraryModule(DynaModule* module, const char* argument) {
    return ReleaseDynaModule(kModuleKindLibrary, module, argument);
}

bool ReleaseStaticModule(DynaModule* module, const char* argument) {
    return ReleaseDynaModule(kModuleKindBuiltIn, module, argument);
}

bool ReleaseDynaModule(int kind, DynaModule* module, const char* argument) {
    if (module && module->Creator()) {
        // The creator empties this local copy, not the caller's pointer, which must not be used
        // afterwards. SingleModuleCreator keeps no use count, so one release ends the instance for
        // all its holders.
        DynaModule* slot = module;
        module->Creator()(&slot, argument ? argument : "");
    }
    // No library is ever loaded, so there is none to release.
    return kind == kModuleKindBuiltIn;
}

bool ReleaseModule(DynaModule* module, const char* argument) {
    // A null module counts as built-in, so releasing nothing reports true.
    return ReleaseDynaModule(module ? module->Kind() : kModuleKindBuiltIn, module, argument);
}

uint32_t PackVersion(int major, int minor, int release, int build) {
    const uint32_t ma = static_cast<uint8_t>(major), mi = static_cast<uint8_t>(minor), re = static_cast<uint8_t>(release);
    // Each part is cut to its field: minor 32 becomes 0, and so does build 262144. Major needs no
    // mask, as the shift drops its upper bits. For 0.1.0.140301 the minor gives 0x00800000 and the
    // build 0x2240D, together 0x0082240D.
    return (ma << 28) | ((mi << 23) & 0x0F800000u) | ((re << 18) & 0x007C0000u) |
           (static_cast<uint32_t>(build) & 0x3FFFFu);
}
int VersionMajor(uint32_t p) { return static_cast<int>(p >> 28); }
int VersionMinor(uint32_t p) { return static_cast<int>((p >> 23) & 0x1F); }
int VersionRelease(uint32_t p) { return static_cast<int>((p >> 18) & 0x1F); }
int VersionBuild(uint32_t p) { return static_cast<int>(p & 0x3FFFF); }

uint32_t VersionPart(uint32_t p, int selector) {
    switch (selector) {
        case 1: return static_cast<uint32_t>(VersionMajor(p));
        case 2: return static_cast<uint32_t>(VersionMinor(p));
        case 3: return static_cast<uint32_t>(VersionRelease(p));
        case 4: return static_cast<uint32_t>(VersionBuild(p));
        // The sums are taken from the unpacked fields: version 2.3.4 gives 5 here and 9 for
        // selector 6.
        case 5: return static_cast<uint32_t>(VersionMajor(p) + VersionMinor(p));
        case 6: return static_cast<uint32_t>(VersionMajor(p) + VersionMinor(p) + VersionRelease(p));
        default: return p;
    }
}

// Must keep accepting the major and minor that FrameworkModuleVersion packs; change the two
// together.
bool FrameworkVersionAccepted(uint32_t p) { return VersionMajor(p) == 0 && VersionMinor(p) == 1; }
uint32_t FrameworkModuleVersion() { return PackVersion(0, 1, 0, 140301); }
