// TModule: a module of the class library, standing for a program or library instance. Its
// instance is the running program (the executable's path), so resources asked for through a
// module are looked up in the host program; the modules made are kept in one list.
#pragma once
#include <string>
#include <vector>

class TModule {
public:
    // `name` may be null (a module without a name); `instance` is the program's path.
    TModule(const char* name, const std::string& instance);
    ~TModule();
    TModule(const TModule&) = delete;
    TModule& operator=(const TModule&) = delete;

    const std::string& GetName() const { return name_; }
    // The path of the program the module stands for.
    const std::string& GetInstance() const { return instance_; }
    // The folder of that program (with a trailing "/"), where companion files are looked for.
    std::string GetFolder() const;

    // The path of the running program.
    static std::string ProgramInstance();
    // The modules that exist, in the order they were made.
    static const std::vector<TModule*>& Modules();

private:
    std::string name_;
    std::string instance_;
};
