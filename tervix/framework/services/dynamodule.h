// Modules created by name: the module base, the creator protocol, the program-wide registry of
// built-in creators and the packed version number a caller states when it creates a module.
//
// Modules come only from the built-in registry: module libraries are never loaded, so
// CreateLibraryModule always refuses (code from outside the program is never run).
#pragma once
#include <cstdint>

#include "platform/sys/ansistring.h"

class DynaModule;

// Called with an empty slot: creates the module's single instance (with the argument text),
// stores it in the slot and returns it. Called with the slot holding that instance: deletes it
// and empties the slot. With any other object in the slot: changes nothing.
using ModuleCreator = DynaModule* (*)(DynaModule** slot, const char* argument);

class DynaModule {
public:
    explicit DynaModule(const AnsiString& name) : name_(name) {}
    virtual ~DynaModule() = default;
    DynaModule(const DynaModule&) = delete;
    DynaModule& operator=(const DynaModule&) = delete;

    // Copies the name into `out`; the number of its characters.
    virtual int GetName(AnsiString& out) const {
        out = name_;
        return name_.Length();
    }
    // The part of the object that implements the named interface ("ModuleBase", "UIModuleBase"),
    // or null.
    virtual void* Cast(const char* className) { return nullptr; }
    // True when the module can work with the caller's required version; the base accepts all.
    virtual bool CheckVersion(uint32_t packedVersion, AnsiString* errorText) { return true; }
    virtual DynaModule* AsDynaModule() { return this; }

    const AnsiString& Name() const { return name_; }
    ModuleCreator Creator() const { return creator_; }
    // 2 for a built-in module (the only kind made).
    int Kind() const { return kind_; }

private:
    friend bool CreateDynaModule(int, DynaModule**, const char*, const char*, uint32_t);
    AnsiString name_;
    ModuleCreator creator_ = nullptr;
    int kind_ = 0;
};

// The creator of a single-instance module class: `T` is built with the argument text.
template <class T>
DynaModule* SingleModuleCreator(DynaModule** slot, const char* argument) {
    static T* instance = nullptr;
    if (!slot) return instance;
    if (*slot == nullptr) {
        if (!instance) instance = new T(argument ? argument : "");
        *slot = instance;
        return instance;
    }
    if (*slot == instance && instance) {
        delete instance;
        instance = nullptr;
        *slot = nullptr;
        return nullptr;
    }
    return instance;
}

enum { kModuleKindLibrary = 1, kModuleKindBuiltIn = 2 };

// The registry: names are stored in lower case; a second registration replaces the first.
void RegisterStaticModule(const AnsiString& name, ModuleCreator creator);
ModuleCreator FindStaticModule(const AnsiString& name);
void ClearStaticModules();

bool CreateLibraryModule(DynaModule** out, const char* libraryFile, const char* argument, uint32_t required);
bool CreateStaticModule(DynaModule** out, const char* name, const char* argument, uint32_t required);
// Kind 1 (library) finds nothing; kind 2 takes the built-in creator. False and a null module on
// any failure; a module made and then refused is deleted through its creator.
bool CreateDynaModule(int kind, DynaModule** out, const char* name, const char* argument, uint32_t required);
bool ReleaseLibraryModule(DynaModule* module, const char* argument);
bool ReleaseStaticModule(DynaModule* module, const char* argument);
// Deletes the module through its creator; true for a built-in module.
bool ReleaseDynaModule(int kind, DynaModule* module, const char* argument);
// Releases the module by the kind it was made as.
bool ReleaseModule(DynaModule* module, const char* argument);

// ---- packed version: major 4 bits (28-31), minor 5 (23-27), release 5 (18-22), build 18 -------
struct VersionParts {
    short major = 0;
    short minor = 0;
    short release = 0;
    int build = 0;
};

uint32_t PackVersion(int major, int minor, int release, int build);
int VersionMajor(uint32_t packed);
int VersionMinor(uint32_t packed);
int VersionRelease(uint32_t packed);
int VersionBuild(uint32_t packed);
// 1 major, 2 minor, 3 release, 4 build, 5 major + minor, 6 major + minor + release; any other
// selector gives the packed value.
uint32_t VersionPart(uint32_t packed, int selector);
// The rule of the framework's own modules: major 0 and minor 1, whatever release and build.
bool FrameworkVersionAccepted(uint32_t packed);
// The framework modules' own version: 0.1.0.140301.
uint32_t FrameworkModuleVersion();
