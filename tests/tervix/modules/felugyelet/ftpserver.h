// A local FTP server for the upload tests: pyftpdlib on 127.0.0.1 started by the test, with TLS
// under a certificate the test makes, or without TLS; one user "mentes" / "Jelszo-42" whose home
// is dir/root (with a folder "mentes").
#pragma once
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/net/ftp.h"

namespace ftptest {

namespace fs = std::filesystem;

inline constexpr const char* kServer = R"(import sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer
root, cert, key, tls, portfile, perm = sys.argv[1:7]
a = DummyAuthorizer()
a.add_user("mentes", "Jelszo-42", root, perm=perm)
if tls == "1":
    h = TLS_FTPHandler
    h.certfile = cert
    h.keyfile = key
    h.tls_control_required = True
    h.tls_data_required = True
    # the server library closes TLS 1.3 data connections before the client has read them
    from OpenSSL import SSL
    h.ssl_options = (h.ssl_options or 0) | SSL.OP_NO_TLSv1_3
else:
    h = FTPHandler
h.authorizer = a
s = FTPServer(("127.0.0.1", 0), h)
with open(portfile + ".tmp", "w") as f:
    f.write(str(s.address[1]))
import os
os.rename(portfile + ".tmp", portfile)
s.serve_forever()
)";

inline std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class LocalFtpServer {
public:
    // The server's folder and certificate, named after the running test.
    void prepare() {
        dir = fs::temp_directory_path() / ("tervix-ftp-" + std::to_string(getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "root" / "mentes");
        std::ofstream(dir / "server.py") << kServer;
        std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                          "-addext subjectAltName=IP:127.0.0.1 -keyout '" + (dir / "key.pem").string() + "' -out '" +
                          (dir / "cert.pem").string() + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    void finish() {
        stop();
        fs::remove_all(dir);
    }
    // perm: the user's rights in the server library's letters (all of them by default; without
    // "f" no rename is allowed).
    void start(bool tls, const char* perm = "elradfmwMT") {
        fs::remove(dir / "port");
        pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // the Debian package serves the system interpreter
            execl("/usr/bin/python3", "python3", (dir / "server.py").c_str(), (dir / "root").c_str(), (dir / "cert.pem").c_str(),
                   (dir / "key.pem").c_str(), tls ? "1" : "0", (dir / "port").c_str(), perm, static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 200 && !fs::exists(dir / "port"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(fs::exists(dir / "port"));
        target.host = "127.0.0.1";
        target.port = std::stoi(Slurp(dir / "port"));
        target.user = "mentes";
        target.password = "Jelszo-42";
        target.caFile = (dir / "cert.pem").string();
        target.timeoutSeconds = 10;
    }
    void stop() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }
    fs::path dir;
    pid_t pid = -1;
    net::FtpTarget target;
};

}  // namespace ftptest
