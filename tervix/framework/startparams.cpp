/*
 * Turns the raw program arguments into what the core needs: a parsed EasyParam, one quoted
 * command-line text and the place of the configuration file. ParseCommandLine and CommandLineText
 * both work on the list from ArgumentItems, which keeps their items identical. TakeCommandLine
 * runs them first and overwrites passwords in argv last, since both read argv. IsPasswordArgument
 * decides both what is overwritten there and what ShownParameter hides.
 */
#include "tervix/framework/startparams.h"

#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/codepage.h"
#include "platform/sys/files.h"
#include "tervix/framework/services/easyparam.h"

namespace {
bool IsAbsolute(const AnsiString& path) {
    const AnsiString native = sys::NativePath(path);
    // AnsiString counts characters from 1, so native[1] is the first one.
    return !native.IsEmpty() && native[1] == '/';
}
}  // namespace

ConfigLocation FindConfigFile(const EasyParam& params, const AnsiString& programDir, const AnsiString& fileName,
                              const AnsiString& userConfigFolder) {
    ConfigLocation loc;
    // Once "cfgdir" is given, the search below is not reached, even if the file it leads to does
    // not exist; `exists` reports that. With the program folder /opt/app, the value conf and the
    // file main.ini, the path is /opt/app/conf/main.ini.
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
    // The order is the priority. Without a user folder the third entry is empty and is passed
    // over.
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
    // Nothing was found, so `exists` stays false and the path only says where the file would
    // belong.
    loc.path = candidates[2].IsEmpty() ? fileName : candidates[2];
    return loc;
}

AnsiString ProgramPath(const char* argv0) {
    std::string exe(4096, '\0');
    // readlink adds no terminator, so the length has to come from `n`; 0 or -1 leads on to argv0.
    const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size() - 1);
    AnsiString path, arg;
    // System names are UTF-8; one CP1250 cannot hold leaves the path empty rather than wrong.
    if (n > 0 && sys::TryFromOsPath(std::string_view(exe.data(), static_cast<size_t>(n)), path)) return path;
    if (argv0 && sys::TryFromOsPath(argv0, arg)) path = sys::ExpandFileName(arg);
    return path;
}

namespace {
// Item 0 the program path, then each argument converted from UTF-8 to CP1250.
std::vector<std::string> ArgumentItems(const AnsiString& programPath, int argc, const char* const* argv) {
    // The given program path takes the place of argv[0], which is why the loop starts at 1; a null
    // argument becomes an empty item, so the later positions do not shift.
    std::vector<std::string> items{programPath.str()};
    for (int i = 1; i < argc; ++i) items.push_back(sys::FromUtf8(argv[i] ? argv[i] : ""));
    return items;
}
}  // namespace

void ParseCommandLine(EasyParam& params, const AnsiString& programPath, int argc, const char* const* argv) {
    const std::vector<std::string> items = ArgumentItems(programPath, argc, argv);
    std::vector<const char*> texts;
    int total = 0;
    for (const auto& item : items) {
        // These pointers lead into `items`, which must stay unchanged until ParseArgv returns.
        texts.push_back(item.c_str());
        // Each item counts with its terminator: two items of 2 characters give 6.
        total += static_cast<int>(item.size()) + 1;
    }
    params.ParseArgv(static_cast<int>(texts.size()), texts.data(), total);
}

AnsiString CommandLineText(const AnsiString& programPath, int argc, const char* const* argv) {
    AnsiString text;
    for (const auto& item : ArgumentItems(programPath, argc, argv)) {
        if (!text.IsEmpty()) text += " ";
        text += EasyParam::QuoteItem(item.c_str());
    }
    return text;
}

bool IsPasswordArgument(const char* argument) {
    if (!argument) return false;
    const std::string_view text(argument);
    // In "-pwd=abc" the key fills positions 1 to 3 and "=" is at 4. "-pwd" alone is too short, and
    // "-pwdx=1" has no "=" at 4.
    return text.size() > 4 && (text[0] == '-' || text[0] == '/') && text[4] == '=' &&
           sys::SameTextIC(text.substr(1, 3), "pwd");
}

void WipePasswordArguments(int argc, char** argv) {
    // Writes into the memory behind argv, starting after "=" and stopping at the NUL, so the
    // length stays the same: "-pwd=abc" becomes "-pwd=xxx".
    for (int i = 1; i < argc; ++i) {
        if (!IsPasswordArgument(argv[i])) continue;
        // volatile: the stores must happen although nothing reads the bytes afterwards
        for (volatile char* p = argv[i] + 5; *p; ++p) *p = 'x';
    }
}

AnsiString TakeCommandLine(EasyParam& params, const AnsiString& programPath, int argc, char** argv) {
    ParseCommandLine(params, programPath, argc, argv);
    AnsiString text = CommandLineText(programPath, argc, argv);
    // Must come last: run earlier, it would put the "x" characters into `params` and the returned
    // text in place of the password.
    WipePasswordArguments(argc, argv);
    return text;
}

AnsiString ShownParameter(const EasyParam& params, int index) {
    const char* item = params.GetItem(index);
    if (!item) return AnsiString();
    // Item 0 is the program path and is shown whole, as is an item that EasyParam does not class
    // as an option. The first five characters kept below are the key with its "=", and the fixed
    // "***" does not give away the length of the value.
    if (index > 0 && params.Kind(index) == EasyParam::kindOption && IsPasswordArgument(item))
        return AnsiString(std::string_view(item).substr(0, 5)) + "***";
    return AnsiString(item);
}
