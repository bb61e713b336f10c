// The data backup window on a data root with two companies: the list and its company filter, the
// counters and the space estimate, a check with findings, and marked saves stopping at the first
// failure.
#include <sys/stat.h>

#include <fstream>

#include "backupwindow.h"
#include "platform/vcl/dialogs.h"
#include "vclkit/Labellink.h"
#include "platform/sys/literal.h"
#include "tervix/db/datasets/biltosys/cegcds.h"
#include "tervix/modules/felugyelet/adatmentesarchive.h"
#include "tervix/modules/felugyelet/adatmentesform.h"
#include "tervix/services/QzFelugyelet.h"

namespace {

TEST_F(BackupWindow, ListsTheSystemDatabaseFirstAndFiltersByCompany) {
    ASSERT_FALSE(list->IsEmpty());
    EXPECT_EQ(list->FieldByName("nev")->AsString().str(), "biltosys");
    EXPECT_EQ(list->FieldByName("ceg")->AsInteger(), 0);
    std::vector<int> first = companies();
    EXPECT_GT(std::count(first.begin(), first.end(), 1), 0);
    EXPECT_EQ(std::count(first.begin(), first.end(), 2), 0);
    for (list->First(); !list->Eof(); list->Next()) EXPECT_GT(list->FieldByName("size")->AsInteger(), 0);
    EXPECT_EQ(form->labDbCount->Caption().str(),
              AnsiString::Format("Adatbázisok száma: %d"_a.c_str(), static_cast<int>(first.size())).str());
    EXPECT_EQ(form->labCegCount->Caption().str(), ("Cégek száma: 2"_a).str());

    form->cbCeg->SetKeyValue(2);
    form->ApplyFilter(2, true);
    std::vector<int> second = companies();
    EXPECT_GT(std::count(second.begin(), second.end(), 2), 0);
    EXPECT_EQ(std::count(second.begin(), second.end(), 1), 0);
    for (list->First(); !list->Eof(); list->Next()) {
        if (list->FieldByName("ceg")->AsInteger() == 2) {
            EXPECT_EQ(list->FieldByName("cegnev")->AsString().str(), ("Második Bt."_a).str());
        }
    }

    // marking and unmarking brings both numbers back
    mark("check", 1);
    EXPECT_EQ(form->labCheckCount->Caption().str(), ("Ellenőrzésre kijelölt: 1 (1)"_a).str());
    mark("check", 1);
    EXPECT_EQ(form->labCheckCount->Caption().str(), ("Ellenőrzésre kijelölt: 0 (0)"_a).str());
}

struct EstimateCase {
    const char* name;
    int size;
    const char* text;
};

class BackupEstimate : public BackupWindow, public ::testing::WithParamInterface<EstimateCase> {};

TEST_P(BackupEstimate, FifthOfTheMarkedSizes) {
    list->First();
    list->Edit();
    list->FieldByName("size")->SetAsInteger(GetParam().size);
    list->FieldByName("save")->SetAsBoolean(true);
    list->Post();
    form->RefreshEstimate();
    EXPECT_EQ(form->txtKbSize->Caption().str(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BackupEstimate,
                         ::testing::Values(EstimateCase{"Kb4000", 4000, "800 KB"}, EstimateCase{"Mb6000", 6000, "1 MB"},
                                           EstimateCase{"Kb4995", 4995, "999 KB"}),
                         [](const ::testing::TestParamInfo<EstimateCase>& i) { return std::string(i.param.name); });

TEST_F(BackupWindow, CheckWithFindingsAndSavesStoppingAtTheFirstFailure) {
    // a stand-in check tool: the system database is clean, every other one has fifteen findings
    std::string tool = dir / "qzdbchk";
    std::ofstream(tool) << "#!/bin/sh\ncase \"$2\" in *biltosys) exit 0;; esac\n"
                           "i=1; while [ $i -le 15 ]; do echo \"  * key entry $i has no record\"; i=$((i+1)); done\nexit 1\n";
    chmod(tool.c_str(), 0755);
    form->checkProgram = tool.c_str();
    mark("check", 2);
    form->CheckSelected();
    std::vector<std::string> lines = log();
    ASSERT_GE(lines.size(), 16u);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("  * key entry", 0) == 0; }), 11);
    EXPECT_NE(std::find(lines.begin(), lines.end(), ("és még további hibák is..."_a).str()), lines.end());
    EXPECT_EQ(lines.back(), ("2 db adatbázis ellenőrizve, ebből 1 hibás."_a).str());
    list->First();
    EXPECT_TRUE(list->FieldByName("checked")->AsBoolean());

    // three marked saves: the second one's archive name is taken by a folder, so it fails and the
    // third is not tried
    std::filesystem::create_directories(dir / "mentes");
    form->edSavePath->SetText((dir / "mentes").c_str());
    mark("save", 3);
    list->First();
    list->Next();
    std::string second = MakeBackupFileName(0, list->FieldByName("tipus")->AsInteger(), list->FieldByName("kod")->AsInteger(),
                                            list->FieldByName("ceg")->AsInteger(), form->installation)
                             .str();
    std::filesystem::create_directories(std::filesystem::path(dir / "mentes") / (second + ".zip"));
    form->SaveSelected();
    list->First();
    EXPECT_TRUE(list->FieldByName("saved")->AsBoolean());
    std::string archive = list->FieldByName("fajlnev")->AsString().str();
    EXPECT_TRUE(std::filesystem::is_regular_file(archive)) << archive;
    EXPECT_GT(list->FieldByName("savesize")->AsInteger(), 0);
    list->Next();
    EXPECT_FALSE(list->FieldByName("saved")->AsBoolean());
    list->Next();
    EXPECT_FALSE(list->FieldByName("saved")->AsBoolean());
    lines = log();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind(("Mentés OK."_a).str(), 0) == 0; }), 1);
    int zips = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir / "mentes")) zips += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(zips, 1);
    list->First();
    SaveScreenshot(form->WindowWidget(), "backup_window");
}

// "Mentés helye" opens the folder chooser, whose folder becomes the backup folder; the marks show
// no text (the grid draws check boxes); the pop-up check runs no tool on an empty list or on a
// path outside the data root.
TEST_F(BackupWindow, FolderChooserMarksAndACheckWithoutARow) {
    AnsiString asked;
    vcl::SetDialogHook([&](DialogKind kind, const AnsiString& title, AnsiString& path) {
        EXPECT_EQ(kind, DialogKind::Folder);
        asked = title;
        path = (dir / "pendrive").c_str();
        return true;
    });
    form->labSavePath->Click();
    vcl::SetDialogHook(nullptr);
    EXPECT_EQ(asked.str(), ("Útvonal választás"_a).str());
    EXPECT_EQ(form->edSavePath->Text().str(), std::string(dir / "pendrive"));

    mark("check", 1);
    mark("save", 1);
    for (const char* f : {"check", "save", "checked", "saved"})
        EXPECT_EQ(list->FieldByName(f)->DisplayText().str(), "") << f;
    SaveScreenshot(form->WindowWidget(), "backup_window_marks");

    std::string tool = dir / "qzdbchk";
    std::string ran = dir / "ran";
    std::ofstream(tool) << "#!/bin/sh\necho \"$2\" > '" << ran << "'\nexit 1\n";
    chmod(tool.c_str(), 0755);
    form->checkProgram = tool.c_str();
    // a catalogue path climbing out of the data root is not checked either
    list->First();
    list->Edit();
    list->FieldByName("path")->SetAsString("..\\kint\\szamla");
    list->Post();
    EXPECT_FALSE(form->CheckDatabase());
    EXPECT_EQ(log().back().rfind(("Az adatbázis nincs az adatmappán belül: "_a).str(), 0), 0u) << log().back();
    list->EmptyDataSet();
    EXPECT_FALSE(form->CheckDatabase());
    EXPECT_FALSE(std::filesystem::exists(ran)) << "the tool ran on " << std::ifstream(ran).rdbuf();
    EXPECT_EQ(log().back(), ("Nincs kijelölve egyetlen adatbázis sem!"_a).str());
}

// Closing writes the settings and the marks; the home folder is written as an empty path; reopening
// shows the remembered selections only in the counters.
TEST_F(BackupWindow, RemembersTheSelectionsAndWritesTheSettingsFile) {
    EXPECT_EQ(form->edSavePath->Text().str(), std::string(dir / "user"));
    markRow(1, 6, 1, "check");
    markRow(1, 7, 1, "check");
    delete AdatmentesForm;
    std::ifstream in(cfg());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text,
              "[parameter]\r\nbackuppath=\r\nftpurl=\r\nftpusr=\r\nftppwd=\r\nftppassive=0\r\nsajatftp=0\r\n"
              "autosave=0\r\nlogsave=0\r\ncheckdb=001:06:001,001:07:001\r\nsavedb=\r\n");

    // an entry of two parts and one that is not decimal are skipped
    {
        AdatmentesParam p;
        p.fileName = cfg().c_str();
        p.keyFolder = (dir / "user").c_str();
        ASSERT_TRUE(p.Load());
        p.checkSelection = p.checkSelection + ",001:06,001:0x:001";
        ASSERT_TRUE(p.Save());
    }
    ASSERT_TRUE(Front().CallFunc(8, nullptr));
    form = AdatmentesForm;
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->labCheckCount->Caption().str(), ("Ellenőrzésre kijelölt: 0 (2)"_a).str());
    EXPECT_EQ(form->checkList.size(), 2u);
}

// Upload failures that send nothing: the maker's server without its host setting, a port that is
// not a number, a row without an archive of this window.
TEST_F(BackupWindow, UploadFailuresLogTheUploadErrorLine) {
    const std::string failed = ("Nem sikerült kapcsolódni az FTP szerverhez! ("_a).str();
    form->chkDavekserver->SetChecked(true);
    form->UploadBackup();
    EXPECT_EQ(log().back(), failed + ("A gyártó FTP szervere nincs beállítva (ftphost)"_a).str() + ")");
    form->chkDavekserver->SetChecked(false);
    form->edFTPPath->SetText("h:x");
    form->UploadBackup();
    EXPECT_EQ(log().back(), failed + ("az FTP cím portja nem 1 és 65535 közötti szám"_a).str() + ")");
    // a password typed into the address is never shown back
    for (const char* typed : {"mentes:Titkos-98@ftp.pelda.hu", "ftp.pelda.hu:Titkos-98"}) {
        form->edFTPPath->SetText(typed);
        form->UploadBackup();
        EXPECT_EQ(log().back().rfind(failed, 0), 0u) << log().back();
        EXPECT_EQ(log().back().find("Titkos-98"), std::string::npos) << log().back();
        form->CheckFtpConnection();
        EXPECT_EQ(log().back().find("Titkos-98"), std::string::npos) << log().back();
    }
    form->edFTPPath->SetText("127.0.0.1:1/mentes");
    form->edFTPPwd->SetText("Titkos-99");
    form->UploadBackup();
    EXPECT_EQ(log().back(), failed + ("Nincs mentett archívum"_a).str() + ")");
    form->CheckFtpConnection();
    EXPECT_EQ(log().back().rfind(("Nem sikerült kapcsolatot teremteni az FTP szerverrel! ("_a).str(), 0), 0u);
    EXPECT_EQ(log().back().find("Titkos-99"), std::string::npos);
    EXPECT_EQ(form->ProgressBar->Max(), 100);
}

TEST(BackupSettings, PasswordIsStoredEncryptedAndAPlainValueIsAccepted) {
    TempDir dir;
    AdatmentesParam p;
    p.fileName = (dir / "felugyelet.cfg").c_str();
    p.keyFolder = (dir / "user").c_str();
    p.ftpPassword = "Titok-123";
    ASSERT_TRUE(p.Save());
    std::ifstream in(dir / "felugyelet.cfg");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("Titok-123"), std::string::npos) << text;
    EXPECT_NE(text.find("ftppwd=sodium1:"), std::string::npos) << text;
    struct stat st {};
    ASSERT_EQ(stat((dir / "user/felugyelet.key").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    AdatmentesParam q = p;
    q.ftpPassword = "";
    ASSERT_TRUE(q.Load());
    EXPECT_EQ(q.ftpPassword.str(), "Titok-123");

    // a value written by hand in the clear is taken as it stands and protected at the next save
    std::ofstream(dir / "felugyelet.cfg") << "[parameter]\nftppwd=kezzel\n";
    ASSERT_TRUE(q.Load());
    EXPECT_EQ(q.ftpPassword.str(), "kezzel");
    ASSERT_TRUE(q.Save());
    std::ifstream again(dir / "felugyelet.cfg");
    std::string saved((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
    EXPECT_EQ(saved.find("kezzel"), std::string::npos) << saved;
    ASSERT_TRUE(q.Load());
    EXPECT_EQ(q.ftpPassword.str(), "kezzel");
}

// The settings file is shared by the installation's users, each with a key of their own: one
// user's saving keeps the password another user's key sealed unless it was changed, and a user
// whose key cannot be had still saves everything but the password.
TEST(BackupSettings, UsersSharingTheFileKeepEachOthersPassword) {
    TempDir dir;
    auto user = [&](const char* name) {
        AdatmentesParam p;
        p.fileName = (dir / "felugyelet.cfg").c_str();
        p.keyFolder = (dir / name).c_str();
        EXPECT_TRUE(p.Load());
        return p;
    };
    AdatmentesParam a = user("anna");
    a.ftpPassword = "Anna-jelszo-1";
    ASSERT_TRUE(a.Save());

    AdatmentesParam b = user("bela");
    EXPECT_EQ(b.ftpPassword.str(), "");   // sealed under another key
    b.backupPath = "/media/pendrive";
    ASSERT_TRUE(b.Save()) << b.saveError.str();
    a = user("anna");
    EXPECT_EQ(a.ftpPassword.str(), "Anna-jelszo-1");
    EXPECT_EQ(a.backupPath.str(), "/media/pendrive");

    // a password typed by the other user replaces it
    b = user("bela");
    b.ftpPassword = "Bela-jelszo-2";
    ASSERT_TRUE(b.Save());
    a = user("anna");
    EXPECT_EQ(a.ftpPassword.str(), "");
    ASSERT_TRUE(a.Save());
    EXPECT_EQ(user("bela").ftpPassword.str(), "Bela-jelszo-2");

    // no key can be made where a file stands: the rest is saved and the failure named
    std::ofstream(dir / "nokey") << "x";
    AdatmentesParam c;
    c.fileName = (dir / "felugyelet.cfg").c_str();
    c.keyFolder = (dir / "nokey/user").c_str();
    ASSERT_TRUE(c.Load());
    c.backupPath = "/media/masik";
    c.saveSelection = "001:06:001";
    c.ftpPassword = "Uj-jelszo-3";
    EXPECT_FALSE(c.Save());
    EXPECT_NE(c.saveError.str().find("felugyelet.key"), std::string::npos) << c.saveError.str();
    b = user("bela");
    EXPECT_EQ(b.backupPath.str(), "/media/masik");
    EXPECT_EQ(b.saveSelection.str(), "001:06:001");
    EXPECT_EQ(b.ftpPassword.str(), "Bela-jelszo-2");
}

}  // namespace
