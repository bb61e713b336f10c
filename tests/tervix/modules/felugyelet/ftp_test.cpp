// The FTP client of the backup upload against a local server started by the test (pyftpdlib on
// 127.0.0.1, with TLS under a certificate the test makes, or without TLS), and the own-server
// address forms.
#include <filesystem>
#include <fstream>
#include <string>

#include "ftpserver.h"
#include "platform/sys/ansistring.h"
#include "platform/sys/literal.h"

namespace fs = std::filesystem;

namespace {

using ftptest::Slurp;

class FtpServer : public ::testing::Test, public ftptest::LocalFtpServer {
protected:
    void SetUp() override { prepare(); }
    void TearDown() override { finish(); }
};

// The transfer runs on a server without TLS: the test server resets a data connection whose TLS
// handshake comes before the transfer command, which is when the client makes it.
TEST_F(FtpServer, UploadArrivesWholeAndReplacesAnOlderOne) {
    start(false);
    target.allowPlain = true;
    std::string error;
    ASSERT_TRUE(net::FtpCheck(target, error)) << error;
    std::string bytes;
    for (int i = 0; i < 300000; ++i) bytes.push_back(static_cast<char>((static_cast<long long>(i) * 7919) >> 3));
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

// An upload that does not end in a whole file under the archive's name leaves the older archive
// of that name as it was on the server: a transfer cut off by the server's end, and a server that
// refuses the rename of the finished file.
TEST_F(FtpServer, AnUploadThatFailsLeavesTheOlderArchive) {
    const std::string name = "0012-001-06-000-100305.zip";
    const std::string older(500000, 'x');
    std::ofstream(dir / name, std::ios::binary) << std::string(40 << 20, 'n');
    auto olderOnServer = [&] {
        std::ofstream(dir / "root" / "mentes" / name, std::ios::binary) << older;
        target.folder = "mentes";
        target.allowPlain = true;
    };
    // the server goes away while the file is on its way
    start(false);
    olderOnServer();
    std::string error;
    bool stopped = false;
    EXPECT_FALSE(net::FtpUpload(target, (dir / name).string(), name,
                                [&](long long sent, long long) {
                                    if (sent > (1 << 20) && !stopped) stopped = true, stop();
                                },
                                error));
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Slurp(dir / "root" / "mentes" / name), older);

    // the whole file arrives, but the server allows no rename: said, and the older one stays
    start(false, "elradmwMT");
    olderOnServer();
    error.clear();
    EXPECT_FALSE(net::FtpUpload(target, (dir / name).string(), name, nullptr, error));
    EXPECT_NE(error.find(net::FtpPartName(name) + " -> " + name), std::string::npos) << error;
    EXPECT_EQ(Slurp(dir / "root" / "mentes" / name), older);
    EXPECT_FALSE(fs::exists(dir / "root" / "mentes" / net::FtpPartName(name))) << "the temporary file is deleted";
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

// Addresses that hold a secret where a port or a host is looked for: refused, and the reason, which
// the backup window shows and logs, repeats nothing of what was typed.
struct SecretCase {
    const char* name;
    const char* text;
    const char* secret;
    const char* reason;
};

class FtpAddressSecret : public ::testing::TestWithParam<SecretCase> {};

TEST_P(FtpAddressSecret, IsRefusedWithoutRepeatingIt) {
    const SecretCase& c = GetParam();
    net::FtpTarget t;
    std::string error;
    EXPECT_FALSE(net::ParseFtpAddress(c.text, t, error));
    EXPECT_EQ(error.find(c.secret), std::string::npos) << error;
    EXPECT_EQ(error, AnsiString(c.reason).str());
}

const char* const kCredentials = "az FTP címben nem lehet felhasználónév vagy jelszó"_cp;
const char* const kPort = "az FTP cím portja nem 1 és 65535 közötti szám"_cp;

INSTANTIATE_TEST_SUITE_P(
    Typed, FtpAddressSecret,
    ::testing::Values(SecretCase{"UserAndPassword", "mentes:Titok123@ftp.pelda.hu", "Titok123", kCredentials},
                      SecretCase{"UserPasswordAndFolder", "mentes:Titok123@ftp.pelda.hu/napi", "Titok123", kCredentials},
                      SecretCase{"UserOnly", "mentes@ftp.pelda.hu", "mentes", kCredentials},
                      SecretCase{"PasswordAsPort", "ftp.pelda.hu:Titok123", "Titok123", kPort},
                      SecretCase{"PasswordAfterTheFolder", "ftp.pelda.hu/napi:Titok123", "Titok123", kPort},
                      SecretCase{"DigitsBeyondAnyPort", "ftp.pelda.hu:987654", "987654", kPort}),
    [](const ::testing::TestParamInfo<SecretCase>& i) { return std::string(i.param.name); });

}  // namespace
