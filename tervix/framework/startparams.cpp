#include "tervix/framework/startparams.h"

#include <unistd.h>

#include <string>

#include "platform/sys/codepage.h"
#include "platform/sys/files.h"
#include "tervix/framework/services/easyparam.h"

namespace {
bool IsAbsolute(const AnsiString& path) {
    const AnsiString native = sys::NativePath(path);
    return !native.IsEmpty() && native[1] == '/';
}
}  // namespace

ConfigLocation FindConfigFile(const EasyParam& params, const AnsiString& programDir, const AnsiString& fileName,
                              const AnsiString& userConfigFolder) {
    ConfigLocation loc;
    if (params.HasValueExact("cfgdir")) {
        const char* v = params.GetValue("cfgdir");
        const AnsiString value = v ? AnsiString(v) : AnsiString();
        if (IsAbsolute(value))
            loc.path = sys::DirectoryExists(value) ? sys::JoinPath(sys::NativePath(value), fileName) : sys::NativePath(value);
        else if (programDir.IsEmpty())
            loc.path = sys::JoinPath(sys::NativePath(value), fileName);
        else
            loc.path = sys::JoinPath(sys::JoinPath(programDir, sys::NativePath(value)), fileName);
        loc.exists = sys::FileExists(loc.path);
        return loc;
    }
    const AnsiString candidates[] = {
        sys::JoinPath("cfg", fileName),
        fileName,
        userConfigFolder.IsEmpty() ? AnsiString() : sys::JoinPath(userConfigFolder, fileName),
    };
    for (const auto& c : candidates) {
        if (!c.IsEmpty() && sys::FileExists(c)) {
            loc.path = sys::ResolvePath(c);
            loc.exists = true;
            return loc;
        }
    }
    loc.path = candidates[2].IsEmpty() ? fileName : candidates[2];
    return loc;
}

AnsiString ProgramPath(const char* argv0) {
    std::string exe(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size() - 1);
    AnsiString path, arg;
    // System names are UTF-8; one CP1250 cannot hold leaves the path empty rather than wrong.
    if (n > 0 && sys::TryFromOsPath(std::string_view(exe.data(), static_cast<size_t>(n)), path)) return path;
    if (argv0 && sys::TryFromOsPath(argv0, arg)) path = sys::ExpandFileName(arg);
    return path;
}

AnsiString CommandLineText(const AnsiString& programPath, int argc, const char* const* argv) {
    AnsiString text = "\"" + programPath + "\" ";
    for (int i = 1; i < argc; ++i) {
        if (i > 1) text += " ";
        text += AnsiString(sys::FromUtf8(argv[i] ? argv[i] : ""));
    }
    return text;
}
