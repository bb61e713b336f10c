// What the benchmarks of the database server share: the server (the one whose state folder
// RDM_BENCH_PG names, its "host" a socket folder or the address of a server elsewhere, or a
// private cluster on a local socket that syncs to disk, scripts/pg-test-cluster ... durable),
// and each store's work in a process of its own, its figures handed back through a pipe.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace serverbench {

// The server's state folder; `own` when it was started here (Stop stops it). Empty when it did
// not start. libpq's settings of the caller's environment would lead the connections
// elsewhere: they are removed first.
inline std::string Start(const char* name, bool& own) {
    std::vector<std::string> names;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "PG", 2) == 0) names.emplace_back(*e, std::strcspn(*e, "="));
    for (const auto& n : names) unsetenv(n.c_str());
    unsetenv("RDM_TEST_PG");
    own = false;
    if (const char* given = std::getenv("RDM_BENCH_PG"); given && *given) return given;
    std::string tmpl = std::string("/tmp/") + name + "XXXXXX";
    if (!mkdtemp(tmpl.data())) return std::string();
    own = true;
    const std::string cmd = std::string(TERVIX_SOURCE_DIR) + "/scripts/pg-test-cluster start '" + tmpl + "' durable >&2";
    if (std::system(cmd.c_str()) != 0) {
        std::fprintf(stderr, "%s: the database server did not start\n", name);
        return std::string();
    }
    return tmpl;
}

inline void Stop(const char* name, const std::string& state, bool own) {
    if (!own) return;
    const std::string cmd = std::string(TERVIX_SOURCE_DIR) + "/scripts/pg-test-cluster stop '" + state + "' >&2";
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "%s: the server did not stop\n", name);
    std::filesystem::remove_all(state);
}

// run() in a child process, on the server when `state` names it (the engine's tasks and the
// fixtures' moves go there, as in the tests' server runs). Figures is plain data with a member
// `failed`, -2 when the child gave nothing back.
template <class Figures>
Figures InChild(const std::string& state, Figures (*run)()) {
    int fds[2];
    if (pipe(fds) != 0) std::abort();
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (!state.empty()) {
            setenv("RDM_TEST_PG", state.c_str(), 1);
            // A server elsewhere (its address in place of a socket folder, as behind a link
            // with a delay): the engine's local connection reaches it through libpq's PGHOST.
            std::ifstream in(state + "/host");
            std::string host;
            std::getline(in, host);
            if (!host.empty() && host[0] != '/') setenv("PGHOST", host.c_str(), 1);
        }
        Figures f = run();
        if (write(fds[1], &f, sizeof f) != static_cast<ssize_t>(sizeof f)) _exit(1);
        _exit(0);
    }
    close(fds[1]);
    Figures f;
    f.failed = -2;
    if (read(fds[0], &f, sizeof f) != static_cast<ssize_t>(sizeof f)) f.failed = -2;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return f;
}

}  // namespace serverbench
