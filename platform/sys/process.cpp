/*
 * Runs a child program to its end and collects its output through one pipe. RunCaptured sets up
 * the pipe and the child's descriptors, spawns, drains the pipe and only then reaps the child.
 * Setup and spawn errors leave through Fail, which overwrites the output text and gives -1.
 */
#include "platform/sys/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sys {

namespace {

// argv and environ of the child: pointers into the given strings, ended by a null pointer.
std::vector<char*> Pointers(const std::vector<std::string>& items) {
    // The result borrows the strings' buffers, so items must outlive its use.
    std::vector<char*> out;
    out.reserve(items.size() + 1);
    for (const std::string& s : items) out.push_back(const_cast<char*>(s.c_str()));
    out.push_back(nullptr);
    return out;
}

int Fail(std::string* output, int err) {
    if (output) *output = std::strerror(err);
    return -1;
}

}  // namespace

int RunCaptured(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                std::string* output) {
    if (argv.empty()) return Fail(output, EINVAL);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return Fail(output, errno);

    posix_spawn_file_actions_t actions;
    // The posix_spawn calls return their error number instead of setting errno, so err is what
    // gets reported.
    int err = posix_spawn_file_actions_init(&actions);
    if (err != 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return Fail(output, err);
    }
    // dup2 onto 1 and 2 clears close-on-exec there; both pipe descriptors close at the exec.
    err = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (err == 0) err = posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    if (err == 0) err = posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    pid_t pid = -1;
    if (err == 0) {
        std::vector<char*> args = Pointers(argv), env = Pointers(environment);
        err = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), env.data());
    }
    // The parent's write end is closed next, before reading: while it stayed open, read would
    // never report the end of the pipe.
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (err != 0) {
        ::close(fds[0]);
        return Fail(output, err);
    }

    char piece[4096];
    for (;;) {
        ssize_t n = ::read(fds[0], piece, sizeof piece);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (output) output->append(piece, static_cast<size_t>(n));
    }
    ::close(fds[0]);

    // Waiting comes after draining, since a child blocked on a full pipe would never exit.
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return Fail(output, errno);
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // Appended, so output captured before the signal is kept.
    if (output) *output += strsignal(WTERMSIG(status));
    return -1;
}

}  // namespace sys
