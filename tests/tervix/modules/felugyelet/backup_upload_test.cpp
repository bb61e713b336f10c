// The backup window's FTP upload against a local server started by the test: the connection
// check, a saved archive sent into the own server's folder (replacing an older one), a wrong
// password, a server without TLS, and the maker's server taken from the installation's settings.
#include <filesystem>
#include <string>
#include <vector>

#include "backupwindow.h"
#include "ftpserver.h"
#include "tervix/framework/core/appserver.h"
#include "tervix/framework/services/easyparam.h"
#include "tervix/modules/felugyelet/adatmentesftp.h"

namespace {

namespace fs = std::filesystem;

class BackupUpload : public BackupWindow {
protected:
    void SetUp() override {
        BackupWindow::SetUp();
        ftp.prepare();
        saved = GetAppserverConfig();
    }
    void TearDown() override {
        GetAppserverConfig() = saved;
        ftp.finish();
        BackupWindow::TearDown();
    }
    // The own server's settings in the window: the address with the given folder.
    void ownServer(const std::string& folder, const char* password) {
        form->chkDavekserver->SetChecked(false);
        std::string address = "127.0.0.1:" + std::to_string(ftp.target.port);
        if (!folder.empty()) address += "/" + folder;
        form->edFTPPath->SetText(address.c_str());
        form->edFTPUser->SetText("mentes");
        form->edFTPPwd->SetText(password);
    }
    // Saves the current row (the system database) into dir/mentes; the archive's path.
    std::string saveFirstRow() {
        fs::create_directories(dir / "mentes");
        form->edSavePath->SetText((dir / "mentes").c_str());
        list->First();
        EXPECT_TRUE(form->SaveDatabase()) << log().back();
        return list->FieldByName("fajlnev")->AsString().str();
    }
    std::string last() const { return log().back(); }

    ftptest::LocalFtpServer ftp;
    EasyParam saved;
};

TEST_F(BackupUpload, CheckAndUploadToTheOwnServersFolderReplacingAnOlderArchive) {
    ftp.start(false);
    form->settings.allowPlain = true;   // "ftpplain" 1: the test server has no TLS
    ownServer("mentes", "Jelszo-42");
    form->CheckFtpConnection();
    EXPECT_EQ(last(), ("Sikeres!"_a).str());

    const std::string archive = saveFirstRow();
    ASSERT_FALSE(archive.empty());
    const fs::path remote = ftp.dir / "root" / "mentes" / fs::path(archive).filename();
    std::ofstream(remote, std::ios::binary) << std::string(100000, 'r');   // an older upload
    form->UploadBackup();
    EXPECT_EQ(last(), AnsiString::Format("Sikeres fájl feltöltés! (%s)"_a.c_str(), archive.c_str()).str());
    EXPECT_EQ(ftptest::Slurp(remote), ftptest::Slurp(archive));
    EXPECT_EQ(form->ProgressBar->Max(), 100);

    // a wrong password fails both without showing it
    form->edFTPPwd->SetText("Rossz-Jelszo-77");
    form->CheckFtpConnection();
    EXPECT_EQ(last().rfind(("Nem sikerült kapcsolatot teremteni az FTP szerverrel! ("_a).str(), 0), 0u) << last();
    EXPECT_EQ(last().find("Rossz-Jelszo-77"), std::string::npos) << last();
    form->UploadBackup();
    EXPECT_EQ(last().rfind(("Nem sikerült kapcsolódni az FTP szerverhez! ("_a).str(), 0), 0u) << last();
    EXPECT_EQ(last().find("Rossz-Jelszo-77"), std::string::npos) << last();
}

TEST_F(BackupUpload, AServerWithoutTlsIsRefusedUnlessAllowed) {
    ftp.start(false);
    ownServer("", "Jelszo-42");
    const std::string archive = saveFirstRow();
    form->CheckFtpConnection();
    EXPECT_EQ(last().rfind(("Nem sikerült kapcsolatot teremteni az FTP szerverrel! ("_a).str(), 0), 0u) << last();
    form->UploadBackup();
    EXPECT_EQ(last().rfind(("Nem sikerült kapcsolódni az FTP szerverhez! ("_a).str(), 0), 0u) << last();
    EXPECT_FALSE(fs::exists(ftp.dir / "root" / fs::path(archive).filename()));
}

TEST_F(BackupUpload, TheMakersServerComesFromTheInstallationSettings) {
    ftp.start(false);
    form->settings.allowPlain = true;
    // the own server's fields are not used for the maker's server
    ownServer("mentes", "nem-ez");
    form->chkDavekserver->SetChecked(true);
    const std::string archive = saveFirstRow();

    // with no host the upload names the setting and sends nothing
    form->UploadBackup();
    EXPECT_EQ(last(), ("Nem sikerült kapcsolódni az FTP szerverhez! (A gyártó FTP szervere nincs beállítva (ftphost))"_a).str());

    // without an account the test server refuses the login
    std::string host = "-ftphost=127.0.0.1:" + std::to_string(ftp.target.port);
    ASSERT_TRUE(GetAppserverConfig().ParseText(("tervix " + host).c_str()));
    form->UploadBackup();
    EXPECT_EQ(last().rfind(("Nem sikerült kapcsolódni az FTP szerverhez! ("_a).str(), 0), 0u) << last();
    EXPECT_EQ(last().find("rovenb"), std::string::npos) << last();

    ASSERT_TRUE(GetAppserverConfig().ParseText(("tervix " + host + " -ftphostusr=mentes -ftphostpwd=Jelszo-42").c_str()));
    form->UploadBackup();
    EXPECT_EQ(last(), AnsiString::Format("Sikeres fájl feltöltés! (%s)"_a.c_str(), archive.c_str()).str());
    // into the login folder, not the own server's folder
    EXPECT_EQ(ftptest::Slurp(ftp.dir / "root" / fs::path(archive).filename()), ftptest::Slurp(archive));
    EXPECT_FALSE(fs::exists(ftp.dir / "root" / "mentes" / fs::path(archive).filename()));
}

struct AccountCase {
    const char* name;
    const char* params;
    const char* host;
    const char* user;
    const char* password;
};

class MakerAccount : public ::testing::TestWithParam<AccountCase> {};

TEST_P(MakerAccount, SettingsAndDefaults) {
    const AccountCase& c = GetParam();
    EasyParam p;
    p.ParseText(c.params);
    MakerFtpAccount a = ReadMakerFtpAccount(p);
    EXPECT_EQ(a.host, c.host);
    EXPECT_EQ(a.user, c.user);
    EXPECT_EQ(a.password, c.password);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MakerAccount,
    ::testing::Values(AccountCase{"Nothing", "tervix", "", "", ""},
                      AccountCase{"HostOnly", "tervix -ftphost=ftp.example.hu", "ftp.example.hu", "", ""},
                      AccountCase{"Everything", "tervix -FTPHOST=h:2121 -ftphostusr=u -ftphostpwd=p", "h:2121", "u", "p"}),
    [](const ::testing::TestParamInfo<AccountCase>& i) { return std::string(i.param.name); });

}  // namespace
