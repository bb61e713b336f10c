// The loopback server of the web-service tests (loopback_server.py on 127.0.0.1, started and
// stopped by the test), the requests it recorded, a port that refuses connections, and the
// schema check of a request body with xmllint.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace loopback {

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Starts a python3 server script with its arguments; the script prints the port it listens on
// as its first line. The server ends with the test, even when the test dies. Returns the port
// (0 when it did not start) and sets `pid`.
inline int StartPythonServer(const std::string& script, const std::vector<std::string>& args, pid_t& pid) {
    int fds[2];
    if (::pipe(fds) != 0) return 0;
    pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::close(fds[1]);
        std::vector<char*> argv{const_cast<char*>("python3"), const_cast<char*>(script.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv("/usr/bin/python3", argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    FILE* out = ::fdopen(fds[0], "r");
    char line[32] = {};
    const bool ok = out && std::fgets(line, sizeof line, out) != nullptr;
    if (out) std::fclose(out);
    return ok ? std::atoi(line) : 0;
}

class Server {
public:
    // Serves the files of `answers`; false when python3 cannot start it.
    bool Start(const std::string& answers) {
        record_ = std::filesystem::temp_directory_path() / ("loopback_" + std::to_string(::getpid()) + "_" + std::to_string(++Counter()));
        std::filesystem::create_directories(record_);
        const std::string script = std::string(TERVIX_SOURCE_DIR) + "/tests/platform/net/loopback_server.py";
        port_ = StartPythonServer(script, {answers, record_.string()}, pid_);
        return port_ > 0;
    }
    ~Server() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        std::error_code ec;
        if (!record_.empty()) std::filesystem::remove_all(record_, ec);
    }
    int Port() const { return port_; }
    // The address that answers `file` with `status` after `delay` seconds.
    std::string Url(int status, double delay, const std::string& file) const {
        char d[16];
        std::snprintf(d, sizeof d, "%g", delay);
        return "http://127.0.0.1:" + std::to_string(port_) + "/" + std::to_string(status) + "/" + d + "/" + file;
    }
    std::string Proxy() const { return "127.0.0.1:" + std::to_string(port_); }
    std::string LastHeaders() const { return ReadAll((record_ / "request.headers").string()); }
    std::string LastBody() const { return ReadAll((record_ / "request.body").string()); }
    void ForgetLast() const {
        std::error_code ec;
        std::filesystem::remove(record_ / "request.headers", ec);
        std::filesystem::remove(record_ / "request.body", ec);
    }

private:
    static int& Counter() {
        static int n = 0;
        return n;
    }
    pid_t pid_ = -1;
    int port_ = 0;
    std::filesystem::path record_;
};

// The answer files beside the tests.
inline std::string Answers() { return std::string(TERVIX_TEST_DATA) + "/answers"; }

// A test suite with one server over the answers beside its tests, started before the suite's
// first test and stopped after its last; `server_` is null when python3 could not start it.
template <class Base>
class ServerSuite : public Base {
protected:
    static void SetUpTestSuite() {
        server_ = new Server;
        if (!server_->Start(Answers())) {
            delete server_;
            server_ = nullptr;
        }
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    inline static Server* server_ = nullptr;
};

// A port of 127.0.0.1 on which nothing listens.
inline int RefusingPort() {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

// The element inside the Body of an envelope that the clients wrote.
inline std::string BodyPayload(const std::string& envelope) {
    const std::string open = "<soap:Body>", close = "</soap:Body>";
    const size_t from = envelope.find(open), to = envelope.rfind(close);
    if (from == std::string::npos || to == std::string::npos || to < from) return std::string();
    return envelope.substr(from + open.size(), to - from - open.size());
}

// xmllint's verdict on the XML text against the schema: "" when valid, else its messages.
inline std::string SchemaErrors(const std::string& xml, const std::string& schema) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / ("payload_" + std::to_string(::getpid()) + ".xml");
    std::ofstream(file, std::ios::binary) << xml;
    const std::string cmd = "xmllint --nonet --noout --schema '" + schema + "' '" + file.string() + "' 2>&1";
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        const int rc = ::pclose(p);
        std::filesystem::remove(file);
        return rc == 0 ? std::string() : out.empty() ? std::string("xmllint failed") : out;
    }
    return "xmllint cannot be started";
}

}  // namespace loopback
