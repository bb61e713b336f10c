#include "tervix/lists/outsideprograms.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "pageout/prnutil.h"
#include "platform/sys/files.h"

extern char** environ;

namespace {
void log(const char* folder, const std::string& text) { ErrorLog(folder, "dbwprint.log", text.c_str()); }
}  // namespace

bool StartOutsideProgram(const char* folder, const char* program, const std::vector<std::string>& args) {
    AnsiString path = sys::JoinPath(folder ? folder : "", program ? program : "");
    std::string line = std::string(path.c_str());
    for (const std::string& a : args) line += " [" + a + "]";
    if (!program || !*program || !sys::FileExists(path)) {
        log(folder, "not present: " + line);
        return false;
    }
    std::string os = sys::ToOsPath(sys::ResolvePath(path));
    std::vector<std::string> argv = {os};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    // The program outlives the list and is not waited for: a short-lived child starts it and
    // ends at once, so the program is nobody's child here and leaves no zombie behind.
    pid_t child = fork();
    if (child == 0) {
        pid_t pid = 0;
        _exit(posix_spawn(&pid, raw[0], nullptr, nullptr, raw.data(), environ) == 0 ? 0 : 1);
    }
    int status = 0;
    bool ok = child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    log(folder, (ok ? "started: " : "not started: ") + line);
    return ok;
}
