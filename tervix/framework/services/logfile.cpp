/*
 * Turns a checked log descriptor into an append stream, and writes single lines through a log
 * group.
 */
#include "tervix/framework/services/logfile.h"

#include <unistd.h>

#include <string>

#include "platform/sys/files.h"
#include "tervix/framework/services/logging.h"

std::unique_ptr<std::ofstream> OpenLogFile(const AnsiString& path, int64_t bound) {
    if (path.IsEmpty()) return nullptr;
    // This descriptor must stay open until the stream has opened its /proc/self/fd entry; the
    // stream then holds its own.
    const int fd = sys::OpenAppendLog(path, bound);
    if (fd < 0) return nullptr;
    // The stream opens the very file the checked descriptor holds, whatever its name names now.
    auto out = std::make_unique<std::ofstream>("/proc/self/fd/" + std::to_string(fd), std::ios::app | std::ios::binary);
    ::close(fd);
    if (!*out) return nullptr;
    return out;
}

void WriteLogLine(LogGroup& group, int level, const AnsiString& text) {
    if (!group.IsEnabled(level)) return;
    group.Enter();
    // Without Begin the previous line, still in the buffer, would be written again.
    group.Begin();
    group.Stream() << text.c_str();
    group.Flush();
    group.Leave();
}
