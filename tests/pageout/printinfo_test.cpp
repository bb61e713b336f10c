/*
 * Checks the print job description TPrintInfo: its defaults, the limits of its text fields, the
 * values its setters accept, and who owns its printer. File names that are too long are refused
 * whole, while other texts are cut to fit. Setters of numeric modes return the value held before
 * the call, and refused values leave the field alone. The tests read fields back after bad input
 * to show that nothing was lost.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pageout/printinfo.h"
#include "pageout/xyprinter.h"
#include "platform/sys/literal.h"

namespace {

TEST(PrintInfo, Defaults) {
    TPrintInfo info;
    EXPECT_STREQ(info.GetPrgShortName(), "RUV");
    EXPECT_STREQ(info.GetModulName(), "");
    EXPECT_EQ(info.GetFormChkMode(), 1);
    EXPECT_EQ(info.GetNumofCopy(), 1);
    EXPECT_EQ(info.GetNumofPage(), 1);
    EXPECT_EQ(info.GetTarget(), 0);
    EXPECT_EQ(info.GetSource(), 0);
    EXPECT_EQ(info.InitialStatus(), 1);
    // A new job already has a printer without being given one.
    EXPECT_NE(info.GetPrinterA(), nullptr);
    EXPECT_EQ(info.Flag(~0ul), 0ul);
}

// A refused name must leave the stored one intact, which is why the fitting name is set first and
// read back after the long one and null have failed.
TEST(PrintInfo, FileNamesMustFitWhole) {
    struct {
        int (TPrintInfo::*set)(const char*);
        char* (TPrintInfo::*get)();
        size_t limit;
    } setters[] = {{&TPrintInfo::SetQueueFile, &TPrintInfo::GetQueueFile, 195},
                   {&TPrintInfo::SetQueueIndex, &TPrintInfo::GetQueueIndex, 195},
                   {&TPrintInfo::SetFormFile, &TPrintInfo::GetFormFile, 194}};
    for (const auto& s : setters) {
        TPrintInfo info;
        std::string fits(s.limit, 'a'), longer(s.limit + 1, 'b');
        EXPECT_EQ((info.*s.set)(fits.c_str()), 1);
        EXPECT_EQ((info.*s.set)(longer.c_str()), 0);
        EXPECT_EQ((info.*s.set)(nullptr), 0);
        EXPECT_EQ(std::string((info.*s.get)()), fits);
    }
    TPrintInfo info;
    info.SetQueueFile(std::string(190, 'q').c_str());
    // 190 + 5 characters reach the limit of 195 exactly, so one more is refused. The form file
    // stops at 194: adding 5 fails and changes nothing, and adding 4 then still fits.
    EXPECT_EQ(info.AddQueueFile("12345"), 1);
    EXPECT_EQ(info.AddQueueFile("6"), 0);
    EXPECT_EQ(std::strlen(info.GetQueueFile()), 195u);
    info.SetFormFile(std::string(190, 'f').c_str());
    EXPECT_EQ(info.AddFormFile("12345"), 0);
    EXPECT_EQ(info.AddFormFile("1234"), 1);
}

// Overlong text is cut, 70 characters to 63 for the section, and must not run into the
// neighbouring field. For the code page, empty and null input keep the old value, and 18
// characters are cut to 15.
TEST(PrintInfo, TextsAreCutToTheirBuffers) {
    TPrintInfo info;
    info.SetFormFile("FORM\\LISTA.INI");
    info.SetFormFileSection(std::string(70, 's').c_str());
    EXPECT_EQ(std::string(info.GetFormFileSection()), std::string(63, 's'));
    EXPECT_EQ(info.GetFormChkMode(), 1);  // the field after the section is untouched
    EXPECT_STREQ(info.GetFormFile(), "FORM\\LISTA.INI");
    info.SetDriver(std::string(80, 'd').c_str());
    EXPECT_EQ(std::strlen(info.GetDriver()), 63u);
    info.SetFile(std::string(300, 'o').c_str());
    EXPECT_EQ(std::strlen(info.GetFile()), 195u);
    info.SetCodePage("852");
    info.SetCodePage("");
    info.SetCodePage(nullptr);
    EXPECT_STREQ(info.GetCodePage(), "852");
    info.SetCodePage("0123456789abcdefgh");
    EXPECT_STREQ(info.GetCodePage(), "0123456789abcde");
    info.SetFunctionName("Számlák"_cp);
    info.SetFunctionName(nullptr);
    EXPECT_STRNE(info.GetFunctionName(), "");
}

// Up to 15 characters are kept in Port. Longer text is taken as an output file: it goes to the
// file name, Port is emptied, and GetPort returns the file name instead.
TEST(PrintInfo, PortOrOutputFile) {
    TPrintInfo info;
    info.SetPortA("LPT1");
    EXPECT_STREQ(info.GetPort(), "LPT1");
    info.SetPortA("/tmp/nyomtato.prn");  // 17 characters: an output file
    // Port is read directly because GetPort gives the same text in both cases.
    EXPECT_STREQ(info.Port, "");
    EXPECT_STREQ(info.GetFile(), "/tmp/nyomtato.prn");
    EXPECT_STREQ(info.GetPort(), "/tmp/nyomtato.prn");
    info.SetPortA("0123456789abcdef");  // 16
    EXPECT_STREQ(info.GetPort(), "0123456789abcdef");
    info.SetPortA("0123456789abcde");  // 15: a port again
    EXPECT_STREQ(info.Port, "0123456789abcde");
}

TEST(PrintInfo, RangesOfTheSetters) {
    TPrintInfo info;
    // Each return value also checks the call before it: SetTarget(512) returning 2 shows that 0
    // was not stored, and SetTarget(256) returning 2 shows the same for 512.
    EXPECT_EQ(info.SetTarget(2), 0);
    EXPECT_EQ(info.SetTarget(0), 2);
    EXPECT_EQ(info.SetTarget(512), 2);
    EXPECT_EQ(info.SetTarget(256), 2);
    EXPECT_EQ(info.GetTarget(), 256);
    EXPECT_TRUE(!info.isGraphTarget());
    info.SetTarget(8);
    EXPECT_TRUE(info.isGraphTarget());
    EXPECT_EQ(info.SetSource(1), 0);
    EXPECT_EQ(info.SetSource(0), 1);
    EXPECT_EQ(info.GetSource(), 1);
    EXPECT_EQ(info.SetFormChkMode(3), 1);
    EXPECT_EQ(info.SetFormChkMode(4), 3);
    EXPECT_EQ(info.GetFormChkMode(), 3);
    info.SetNumofCopy(0);
    info.SetNumofPage(-1);
    EXPECT_EQ(info.GetNumofCopy(), 1);
    EXPECT_EQ(info.GetNumofPage(), 1);
    // The flags add up as bits: 3, then 3 + 16 = 19, then 18 once pfPrintControl is cleared. Flag
    // returns only those of the asked bits that are set.
    EXPECT_EQ(info.SetFlag(pfNoCancel | pfPrintControl), 3ul);
    EXPECT_EQ(info.SetFlag(pfOverwrite), 19ul);
    EXPECT_EQ(info.ResetFlag(pfPrintControl), 18ul);
    EXPECT_EQ(info.Flag(pfNoCancel | pfNoFormFeed), 2ul);
}

// A printer that reports its destruction.
class CountedPrinter : public TXyPrinter {
public:
    explicit CountedPrinter(int& deaths) : deaths_(deaths) {}
    // The base destructor is virtual, so a delete through a TXyPrinter pointer is counted too.
    ~CountedPrinter() override { ++deaths_; }

private:
    int& deaths_;
};

// Neither replacing a given printer nor destroying the job may delete it. The counter is declared
// before the printers because their destructors still write to it.
TEST(PrintInfo, APrinterGivenIsNotOwned) {
    int deaths = 0;
    CountedPrinter p(deaths), q(deaths);
    {
        TPrintInfo info;
        info.SetPrinterA(&p);
        EXPECT_EQ(info.GetPrinterA(), &p);
        info.SetPrinterA(&q);
        EXPECT_EQ(info.GetPrinterA(), &q);
        info.SetPrinterA(nullptr);
        EXPECT_EQ(info.GetPrinterA(), nullptr);
    }
    EXPECT_EQ(deaths, 0);
}

TEST(PrintInfo, ItsOwnPrinterGivenAgainStaysOwned) {
    TPrintInfo info;
    TXyPrinter* own = info.GetPrinterA();
    // Deleting the old printer before storing the new pointer would leave the job with a dead one
    // here, as both are the same object.
    info.SetPrinterA(own);
    ASSERT_EQ(info.GetPrinterA(), own);
    EXPECT_EQ(info.OwnsPrinter, 1);  // still alive, and deleted with the job
    own->SetOrientation(TDevMode::Landscape);
    EXPECT_TRUE(info.GetPrinterA()->IsLandscape());
}

}  // namespace
