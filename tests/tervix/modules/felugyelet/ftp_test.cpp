// The FTP client of the backup upload against a local server started by the test (pyftpdlib on
// 127.0.0.1, with TLS under a certificate the test makes, or without TLS), and the own-server
// address forms.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/net/ftp.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kServer = R"(import sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer
root, cert, key, tls, portfile = sys.argv[1:6]
a = DummyAuthorizer()
a.add_user("mentes", "Jelszo-42", root, perm="elradfmwMT")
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

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FtpServer : public ::testing::Test {
protected:
    void SetUp() override {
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
    void TearDown() override {
        stop();
        fs::remove_all(dir);
    }
    void start(bool tls) {
        fs::remove(dir / "port");
        pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // the Debian package serves the system interpreter
            execl("/usr/bin/python3", "python3", (dir / "server.py").c_str(), (dir / "root").c_str(), (dir / "cert.pem").c_str(),
                   (dir / "key.pem").c_str(), tls ? "1" : "0", (dir / "port").c_str(), static_cast<char*>(nullptr));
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

// The transfer runs on a server without TLS: the test server resets a data connection whose TLS
// handshake comes before the transfer command, which is when the client makes it.
TEST_F(FtpServer, UploadArrivesWholeAndReplacesAnOlderOne) {
    start(false);
    target.allowPlain = true;
    std::string error;
    ASSERT_TRUE(net::FtpCheck(target, error)) << error;
    std::string bytes;
    for (int i = 0; i < 300000; ++i) bytes.push_back(static_cast<char>((i * 7919) >> 3));
    std::ofstream(dir / "0012-001-06-000-100305.zip", std::ios::binary) << bytes;
    std::ofstream(dir / "root" / "mentes" / "0012-001-06-000-100305.zip", std::ios::binary) << std::string(500000, 'x');
    target.folder = "mentes";
    long long last = -1;
    int calls = 0;
    ASSERT_TRUE(net::FtpUpload(target, (dir / "0012-001-06-000-100305.zip").string(), "0012-001-06-000-100305.zip",
                               [&](long long sent, long long total) {
                                   ++calls;
                                   last = sent;
                                   EXPECT_EQ(total, 300000);
                               },
                               error))
        << error;
    EXPECT_EQ(Slurp(dir / "root" / "mentes" / "0012-001-06-000-100305.zip"), bytes);
    EXPECT_GT(calls, 0);
    EXPECT_EQ(last, 300000);
}

TEST_F(FtpServer, LoginOverTlsAndAWrongPasswordFailsWithoutShowingIt) {
    start(true);
    std::string error;
    EXPECT_TRUE(net::FtpCheck(target, error)) << error;
    target.caFile.clear();   // the test's certificate is not trusted by the system
    EXPECT_FALSE(net::FtpCheck(target, error));
    target.caFile = (dir / "cert.pem").string();
    target.password = "Rossz-Jelszo-77";
    EXPECT_FALSE(net::FtpCheck(target, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find("Rossz-Jelszo-77"), std::string::npos) << error;
}

TEST_F(FtpServer, PlainServerOnlyWhenAllowed) {
    start(false);
    std::string error;
    EXPECT_FALSE(net::FtpCheck(target, error));
    std::ofstream(dir / "a.zip") << "abc";
    EXPECT_FALSE(net::FtpUpload(target, (dir / "a.zip").string(), "a.zip", nullptr, error));
    EXPECT_FALSE(fs::exists(dir / "root" / "a.zip"));
    target.allowPlain = true;
    EXPECT_TRUE(net::FtpCheck(target, error)) << error;
    EXPECT_TRUE(net::FtpUpload(target, (dir / "a.zip").string(), "a.zip", nullptr, error)) << error;
    EXPECT_EQ(Slurp(dir / "root" / "a.zip"), "abc");
}

struct AddressCase {
    const char* name;
    const char* text;
    bool ok;
    const char* host;
    int port;
    const char* folder;
};

class FtpAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(FtpAddress, HostPortAndFolder) {
    const AddressCase& c = GetParam();
    net::FtpTarget t;
    std::string error;
    ASSERT_EQ(net::ParseFtpAddress(c.text, t, error), c.ok) << error;
    if (!c.ok) return;
    EXPECT_EQ(t.host, c.host);
    EXPECT_EQ(t.port, c.port);
    EXPECT_EQ(t.folder, c.folder);
}

INSTANTIATE_TEST_SUITE_P(Forms, FtpAddress,
                         ::testing::Values(AddressCase{"HostOnly", "h", true, "h", 21, ""},
                                           AddressCase{"HostFolder", "h/mentes", true, "h", 21, "mentes"},
                                           AddressCase{"PortThenFolder", "h:2121/mentes", true, "h", 2121, "mentes"},
                                           AddressCase{"FolderThenPort", "h/mentes:2121", true, "h", 2121, "mentes"},
                                           AddressCase{"PortNotANumber", "h:x", false, "", 0, ""}),
                         [](const ::testing::TestParamInfo<AddressCase>& i) { return std::string(i.param.name); });

}  // namespace
