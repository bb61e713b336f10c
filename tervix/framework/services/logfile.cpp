#include "tervix/framework/services/logfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/sys/files.h"
#include "tervix/framework/services/logging.h"

std::unique_ptr<std::ofstream> OpenLogFile(const AnsiString& path, bool append) {
    if (path.IsEmpty()) return nullptr;
    const std::string os = sys::ToOsPath(sys::ResolvePath(path));
    // Make the file first with its mode, so that others can read it but only the owner writes.
    const int fd = ::open(os.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0644);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid()) ::fchmod(fd, 0644);
    ::close(fd);
    auto out = std::make_unique<std::ofstream>(os, append ? std::ios::app | std::ios::binary : std::ios::binary);
    if (!*out) return nullptr;
    return out;
}

void WriteLogLine(LogGroup& group, int level, const AnsiString& text) {
    if (!group.IsEnabled(level)) return;
    group.Enter();
    group.Begin();
    group.Stream() << text.c_str();
    group.Flush();
    group.Leave();
}
