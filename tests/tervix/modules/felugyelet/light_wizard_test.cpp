// The light-edition wizard offscreen: the light paths from "setup.cfg" and "bilto.ini", both
// sides' summaries, the conversion with its log, and the notices when it closes.
#include <gtest/gtest.h>

#include <QApplication>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sys/inifiles.h"
#include "platform/sys/literal.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/richedit.h"
#include "platform/vcl/stdctrls.h"
#include "tests/tervix/modules/felugyelet/fixture.h"
#include "tests/tervix/modules/felugyelet/lightfixture.h"
#include "tervix/db/datasets/work/nevcds.h"
#include "tervix/modules/felugyelet/lightconvform.h"

namespace {

struct IniCase {
    const char* name;
    const char* ini;       // contents of "bilto.ini", null: no file
    const char* expected;  // "@" stands for the program folder
};

// Each case runs in its own temporary folder; the program folder's path differs from run to run,
// which is why the expected paths carry a placeholder.
class LightDbPath : public ::testing::TestWithParam<IniCase> {};

TEST_P(LightDbPath, FromBiltoIni) {
    const IniCase& c = GetParam();
    TempDir dir;
    const std::string prog = dir / "prog";
    std::filesystem::create_directories(prog);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // path is read. A null ini leaves the file out, which is a different case from a file without
    // the key.
    if (c.ini) std::ofstream(prog + "/bilto.ini") << c.ini;
    std::string expected = c.expected;
    if (const size_t at = expected.find('@'); at != std::string::npos) expected.replace(at, 1, prog);
    EXPECT_EQ(TLightConvForm::LightDbPathFromIni(prog.c_str()).str(), expected);
}

// A missing file and a missing key both give DB under the program folder, a relative value is put
// under that folder, and a drive or network path is kept as it is. A key that is present but empty
// gives an empty path, not the default.
INSTANTIATE_TEST_SUITE_P(
    Ini, LightDbPath,
    ::testing::Values(IniCase{"no_file", nullptr, "@\\DB"}, IniCase{"no_key", "[MODULOK]\nX=1\n", "@\\DB"},
                      IniCase{"relative", "[MODULOK]\nDBPATH=adat\n", "@\\adat"},
                      IniCase{"drive", "[MODULOK]\nDBPATH=D:\\x\n", "D:\\x"},
                      IniCase{"network", "[MODULOK]\nDBPATH=\\\\srv\\x\n", "\\\\srv\\x"},
                      IniCase{"empty", "[MODULOK]\nDBPATH=\n", ""}),
    [](const auto& i) { return std::string(i.param.name); });

// Prepares a program folder with its own ini file and a pending upgrade in setup.cfg, but no light
// database: a test that needs one calls WriteLight before Open, since the wizard reads the light
// side while it opens.
class LightWizard : public FelugyeletFixture {
protected:
    // The main window has to be in the context before Start, which Open calls, so that the
    // wizard's events are recorded there.
    void SetUp() override {
        FelugyeletFixture::SetUp();
        context.mainWindow = &mainWindow;
        std::filesystem::create_directories(dir / "cfg");
        prog = dir / "prog";
        std::filesystem::create_directories(prog);
        std::ofstream(prog + "/bilto.ini") << "[MODULOK]\nDBPATH=DB\n";
        std::ofstream(dir / "cfg/setup.cfg") << "[setup]\nrun=dklupgrade\n[dklupgrade]\npath=" << prog << "\n";
    }
    // The wizard is closed first, while the session and the main window it reports to still exist.
    void TearDown() override {
        CloseLightConvForm();
        FelugyeletFixture::TearDown();
    }
    // Leaves two customers and one user, the figures the summary test expects. The writer is
    // destroyed on return, so the wizard finds the files closed.
    void WriteLight() {
        LightDbWriter w(prog + "/DB", 3);
        w.user(3, "anna", "alma1");
        w.company({{210, "Light Kft."}, {251, "Light Kereskedelmi Kft."}, {292, "Szeged"}, {333, "Fő utca 1."_cp},
                   {374, "6720"}, {390, "Magyarország"_cp}, {100, "12345678241"}, {113, "OTP"}});
        w.customer({{24, "V1"}, {31, "Első Vevő"_cp}});
        w.customer({{24, "V2"}, {31, "Második Vevő"_cp}});
    }
    // Returns the global form pointer, so a wizard that did not open comes back as null and the
    // caller has to assert it.
    TLightConvForm* Open() {
        Start();
        EXPECT_TRUE(Front().CallFunc(15, nullptr));
        QApplication::processEvents();
        return LightConvForm;
    }
    // Turns the summary list into name=value lines; the count is held as text in rovidnev. The
    // walk leaves the list at its end.
    static std::vector<std::string> Counts(TNevCDS* list) {
        std::vector<std::string> out;
        for (list->First(); !list->Eof(); list->Next())
            out.push_back(list->nev->AsString().str() + "=" + list->rovidnev->AsString().str());
        return out;
    }
    static std::vector<std::string> Report(TLightConvForm* form) {
        std::vector<std::string> out;
        for (int i = 0; i < form->lvJelentes->ItemCount(); ++i) out.push_back(form->lvJelentes->Items(i)->Caption.str());
        return out;
    }
    RecordingMainWindow mainWindow;
    std::string prog;
};

TEST_F(LightWizard, ShowsBothSidesConvertsAndCloses) {
    WriteLight();
    TLightConvForm* form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(mainWindow.events, std::vector<std::string>{"34069:1:0"}) << "the navigator is hidden";
    EXPECT_EQ(form->PageControl1->ActivePage(), form->sheetWelcome);
    EXPECT_EQ(form->edLightPath->Text().str(), prog);
    EXPECT_EQ(form->edLightDbPath->Text().str(), prog + "\\DB");
    // A readable light database enables the conversion; the way on to the last page stays shut
    // until a conversion has succeeded.
    EXPECT_TRUE(form->btnConvert->Enabled());
    EXPECT_FALSE(form->btnNext2->Enabled());

    EXPECT_EQ(form->labCeg[0][DKLDbSummary::Nev]->Caption().str(), "Light Kft.");
    // Index 0 is the light side and index 1 the program's own company, whose name changes only
    // through the conversion below.
    EXPECT_EQ(form->labCeg[1][DKLDbSummary::Nev]->Caption().str(), "Minta Kft.");
    const std::vector<std::string> light = {
        "Számlatömbök száma=0"_cp, "Számlák száma=0"_cp, "Vevők száma=2"_cp, "Termékek száma=0"_cp,
        "Termék bevételezések/kiadások =0"_cp, "Befizetések száma=0"_cp, "Felhasználók száma=1"_cp};
    EXPECT_EQ(Counts(form->lightList), light);
    form->btnNext->Click();
    EXPECT_EQ(form->PageControl1->ActivePage(), form->sheetConvert);
    SaveScreenshot(form->WindowWidget(), "light_convert_compare");

    // The click returns after the conversion has finished, so the results can be checked without
    // processing events.
    form->btnConvert->Click();
    EXPECT_TRUE(form->btnNext2->Enabled());
    EXPECT_EQ(form->labCeg[1][DKLDbSummary::Nev]->Caption().str(), "Light Kft.");
    EXPECT_EQ(form->labCeg[1][DKLDbSummary::Adoszam]->Caption().str(), "12345678-2-41");
    const std::vector<std::string> report = Report(form);
    ASSERT_FALSE(report.empty());
    // A prefix test: rfind from position 0 gives 0 only if the line starts with the text; what
    // follows it is left open.
    EXPECT_EQ(report[0].rfind("DKL-Tervix konverzió napló: "_cp, 0), 0u) << report[0];
    // The file is parsed when the object is built, so it has to be created after the conversion.
    // The pending run entry is gone while the path stays.
    TMemIniFile setup(AnsiString((dir / "cfg/setup.cfg").c_str()));
    EXPECT_FALSE(setup.ValueExists("setup", "run"));
    EXPECT_EQ(setup.ReadString("dklupgrade", "path", "").str(), prog);
    SaveScreenshot(form->WindowWidget(), "light_convert_log");
    // The report's enlarge button lays the report over the page and back.
    const int laidOutTop = form->grpJelentes->Top(), laidOutHeight = form->grpJelentes->Height();
    form->SpeedButton3->Click();
    EXPECT_TRUE(form->reportEnlarged());
    EXPECT_LT(form->grpJelentes->Top(), form->labCeg[0][DKLDbSummary::Nev]->Parent()->Top());
    EXPECT_FALSE(form->labCeg[0][DKLDbSummary::Nev]->Parent()->Visible()) << "the two sides give the report their place";
    EXPECT_GT(form->lvJelentes->Height(), 4 * laidOutHeight);
    SaveScreenshot(form->WindowWidget(), "light_convert_log_enlarged");
    form->SpeedButton3->Click();
    EXPECT_FALSE(form->reportEnlarged());
    // The second click must bring back exactly the geometry measured before the first.
    EXPECT_EQ(form->grpJelentes->Top(), laidOutTop);
    EXPECT_EQ(form->grpJelentes->Height(), laidOutHeight);
    EXPECT_TRUE(form->labCeg[0][DKLDbSummary::Nev]->Parent()->Visible());

    const std::string saved = dir / "jelentes.txt";
    ASSERT_TRUE(form->SaveReport(saved.c_str()));
    std::ifstream in(saved);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, report[0]);

    form->btnNext2->Click();
    EXPECT_EQ(form->PageControl1->ActivePage(), form->sheetHappyEnd);
    // Clears the events of opening and converting, so that the next comparison covers closing
    // alone; its last event is the counterpart of the one sent when the wizard opened.
    mainWindow.events.clear();
    delete LightConvForm;
    EXPECT_EQ(mainWindow.events, (std::vector<std::string>{"34070:5:0", "34070:3:0", "34069:1:1"}));
}

// No WriteLight here: the ini file names a DB folder that does not exist.
TEST_F(LightWizard, UnreadableLightFolderLeavesConvertDisabled) {
    TLightConvForm* form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->btnConvert->Enabled());
    const std::vector<std::string> report = Report(form);
    EXPECT_NE(std::find(report.begin(), report.end(), std::string("Nem sikerült megnyitni a Light adatbázist!"_cp)),
              report.end());
    // The documents are not in the current folder here: each page says so.
    EXPECT_NE(form->edWelcome->Text().str().find("Hiányzik a doc\\DKLConvStart.rtf fájl"_cp), std::string::npos);
    EXPECT_NE(form->edHappyEnd->Text().str().find("Hiányzik a doc\\DKLConvFinish.rtf fájl"_cp), std::string::npos);
    TMemIniFile setup(AnsiString((dir / "cfg/setup.cfg").c_str()));
    EXPECT_TRUE(setup.ValueExists("setup", "run"));
}

// The shipped documents load as rich text when the program runs in the data folder.
TEST_F(LightWizard, ShowsTheShippedDocuments) {
    const std::filesystem::path shipped = std::filesystem::path(TERVIX_SOURCE_DIR) / "data" / "doc";
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::create_directories(std::filesystem::path(dir.path()) / "doc");
    for (const char* name : {"DKLConvStart.rtf", "DKLConvFinish.rtf"})
        std::filesystem::copy_file(shipped / name, std::filesystem::path(dir.path()) / "doc" / name);
    std::filesystem::current_path(dir.path());
    TLightConvForm* form = Open();
    // The current folder belongs to the whole process. It is restored right after opening and
    // before the next assertion, which could otherwise leave this test and the later ones in the
    // temporary folder.
    std::filesystem::current_path(here);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->edWelcome->Text().str().find("Hiányzik"_cp), std::string::npos);
    EXPECT_NE(form->edWelcome->Text().str().find("Light adatok"), std::string::npos);
    EXPECT_NE(form->edHappyEnd->Text().str().find("Befejez"), std::string::npos);
    // The wizard keeps the converting user: its own password, never the administrator's initial one.
    const std::string finish = form->edHappyEnd->Text().str();
    EXPECT_NE(finish.find("A konvertálást végző felhasználó megmaradt: ugyanazzal a névvel és jelszóval lép be"_cp),
              std::string::npos);
    EXPECT_EQ(finish.find("rendszergazda a kezdeti jelszóval lép be"_cp), std::string::npos);
    SaveScreenshot(form->WindowWidget(), "light_convert_welcome");
    form->PageControl1->SetActivePageIndex(form->PageControl1->PageCount() - 1);
    SaveScreenshot(form->WindowWidget(), "light_convert_finish");
}

// The light database gone between the summary and the conversion: the log names it, nothing of
// the target changes and the pending conversion stays in "setup.cfg".
TEST_F(LightWizard, LightDatabaseGoneBeforeTheConversion) {
    WriteLight();
    TLightConvForm* form = Open();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->btnConvert->Enabled());
    // The button was enabled from the summary read at opening, so the conversion must open the
    // light database again itself and cannot rely on that earlier success.
    std::filesystem::remove_all(prog + "/DB");
    form->btnConvert->Click();
    EXPECT_FALSE(form->btnNext2->Enabled());
    const std::vector<std::string> report = Report(form);
    EXPECT_NE(std::find(report.begin(), report.end(), std::string("Nem sikerült megnyitni a Light adatbázist!"_cp)),
              report.end());
    EXPECT_EQ(form->labCeg[1][DKLDbSummary::Nev]->Caption().str(), "Minta Kft.");
    TMemIniFile setup(AnsiString((dir / "cfg/setup.cfg").c_str()));
    EXPECT_TRUE(setup.ValueExists("setup", "run"));
}

}  // namespace
