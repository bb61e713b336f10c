// The print hand-over file: the head keys a job's section gets, dates, other jobs' sections
// kept, Clear, a file that cannot be written, values that try to add keys or sections; and the
// section of each list code as the list-parameter rows fill it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/sys/datetime.h"
#include "platform/sys/literal.h"
#include "platform/vcl/dbclient.h"
#include "tervix/db/datasets/szamla/szlalstcds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/services/dbwprintparams.h"
#include "tervix/services/lstprintparams.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a directory of its own, in which the code under test writes dbwprint.ini. The
// tests then compare the file itself and not the object that wrote it, so key order and line
// breaks count as well as values.
class HandOver : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char templ[] = "/tmp/tervix-handover-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
    }
    void TearDown() override {
        // With an error code remove_all reports a failure instead of throwing, so a cleanup
        // problem does not fail the test.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string file() const { return dir + "/dbwprint.ini"; }
    // The file with its CR LF line breaks shown as "\n"; every line must end in CR LF.
    std::string content() const {
        // Binary mode keeps each CR in the text for the check below. A file that cannot be opened
        // gives an empty string, which then shows up in the caller's comparison.
        std::ifstream in(file(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string raw = ss.str(), out;
        for (size_t i = 0; i < raw.size(); ++i) {
            // The LF of a CR LF pair does not get here, because the branch below steps over it: in
            // "A\r\n" the pair is found at 1 and the loop goes on at 3. ADD_FAILURE does not stop
            // the loop, so the whole text is still returned for the message.
            if (raw[i] == '\n') ADD_FAILURE() << "a bare LF at " << i;
            if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') {
                out += '\n';
                ++i;
            } else {
                out += raw[i];
            }
        }
        return out;
    }
    void write(const std::string& text) {
        // The text goes out byte for byte, so callers must write "\r\n" themselves or content()
        // will report a bare LF.
        std::ofstream out(file(), std::ios::binary);
        out << text;
    }
    std::string dir;
};

// The head of a job of module 6, company 1 and database 2 with everything else at its default.
// JOBNAME is absent because PRINTJOBNAME is 0. In the section these keys follow the ones the job
// wrote itself, so tests put kHead last.
const char* const kHead =
    "MODUL=6\nLISTAKOD=0\nCEG=1\nADATBAZIS=2\nCEL=0\nKARAKTERES=0\nINITDIALOG=0\nNYOMTATO_VEZERLO=WINSPOOL\n"
    "NYOMTATO_ESZKOZ=\nNYOMTATO_PORT=\nPRINTJOBNAME=0\n";

TEST_F(HandOver, NewJobWritesTheHeadKeys) {
    DBWPrintParams p(dir.c_str(), 6);
    p.SetSection("anna", 1, 2);
    ASSERT_TRUE(p.Save());
    EXPECT_EQ(content(), std::string("[anna]\n") + kHead);

    p.printJobName = true;
    p.jobName = "Számla 42"_a;
    p.karakteres = true;
    // The key has the opposite sense of the field: false here becomes INITDIALOG=1, while the
    // default above gives 0. karakteres is written straight, true as 1.
    p.initDialog = false;
    p.cel = 3;
    p.listakod = 601;
    ASSERT_TRUE(p.Save());
    // Saving the same job again replaces its section; a second [anna] or a leftover old key would
    // break this exact comparison. JOBNAME appears only now that printJobName is set.
    EXPECT_EQ(content(),
              "[anna]\nMODUL=6\nLISTAKOD=601\nCEG=1\nADATBAZIS=2\nCEL=3\nKARAKTERES=1\nINITDIALOG=1\n"
              "NYOMTATO_VEZERLO=WINSPOOL\nNYOMTATO_ESZKOZ=\nNYOMTATO_PORT=\nPRINTJOBNAME=1\nJOBNAME=" +
                  std::string("Számla 42"_cp) + "\n");
}

TEST_F(HandOver, DatesAsEightDigitsOrEmpty) {
    DBWPrintParams p(dir.c_str(), 7);
    p.SetSection("job", 0, 0);
    // The 0.75 is the time 18:00. Only the day is handed over, so it must neither show in the
    // value nor round it up to the 17th.
    p.WriteDate("DATUM1", TDateTime(2026, 12, 16) + 0.75);
    p.WriteDate("DATUM2", TDateTime(0.4));  // no whole day: no date
    p.WriteDate("KOD1", TDateTime(1000, 1, 1));
    p.WriteInteger("SORSZAM1", -5);
    // A null text still writes its key, with nothing after the equals sign, just as the missing
    // date does.
    p.WriteString("GYUJTO1", nullptr);
    ASSERT_TRUE(p.Save());
    std::string c = content();
    EXPECT_NE(c.find("DATUM1=20261216\n"), std::string::npos) << c;
    EXPECT_NE(c.find("DATUM2=\n"), std::string::npos) << c;
    EXPECT_NE(c.find("KOD1=10000101\n"), std::string::npos) << c;
    EXPECT_NE(c.find("SORSZAM1=-5\n"), std::string::npos) << c;
    EXPECT_NE(c.find("GYUJTO1=\n"), std::string::npos) << c;
}

TEST_F(HandOver, OtherJobsStayAndClearLeavesOnlyThisOne) {
    write("[bela]\r\nMODUL=7\r\nPARAM1=x\r\n");
    {
        // The inner block ends this job before the next one is constructed, so the second object
        // starts from the file that already holds both sections.
        DBWPrintParams p(dir.c_str(), 6);
        p.SetSection("anna", 1, 2);
        ASSERT_TRUE(p.Save());
    }
    // The older section keeps its place and its keys, and one blank line separates it from the
    // section added after it.
    EXPECT_EQ(content(), std::string("[bela]\nMODUL=7\nPARAM1=x\n\n[anna]\n") + kHead);
    DBWPrintParams p(dir.c_str(), 6);
    p.SetSection("anna", 1, 2);
    // Clear resets modul to 0, so it has to be set again before Save for the head to say MODUL=6.
    // The section name, company and database given to SetSection survive, as the expected head
    // shows. The other job's section is gone after the Save.
    p.Clear();
    EXPECT_EQ(p.modul, 0);
    p.modul = 6;
    p.WriteInteger("SORSZAM1", 4);
    ASSERT_TRUE(p.Save());
    EXPECT_EQ(content(), std::string("[anna]\nSORSZAM1=4\n") + kHead);
}

TEST_F(HandOver, AFileThatCannotBeWrittenIsReported) {
    DBWPrintParams missing((dir + "/no/such/folder").c_str(), 6);
    missing.SetSection("anna", 1, 2);
    EXPECT_FALSE(missing.Save());

    // a file that exists but cannot be read is never replaced by this job alone
    fs::create_directory(file());
    // A directory in the file's place cannot be read as a file even by root, whom permission bits
    // would not stop.
    DBWPrintParams unreadable(dir.c_str(), 6);
    unreadable.SetSection("anna", 1, 2);
    EXPECT_FALSE(unreadable.Save());
    EXPECT_TRUE(fs::is_directory(file()));
}

TEST_F(HandOver, ValuesCannotAddKeysOrSections) {
    DBWPrintParams p(dir.c_str(), 6);
    // In a section name the brackets and line breaks each turn into a space: the four characters
    // between "anna" and "CEL" become the four spaces expected at the end of this test.
    p.SetSection("anna]\r\n[CEL", 1, 2);
    // In a value CR and LF each become one space but brackets and equals signs stay, so the text
    // remains on one line and cannot start a section or key.
    p.WriteText("PARAM7", "COM1\r\n[bela]\r\nCEL=9");
    p.WriteText("PARAM8", "x\nLISTAKOD=999\rCEG=5");
    // In a key name the equals sign is replaced too; otherwise the key would end at PARAM9 and the
    // rest would become its value.
    p.WriteText("PARAM9=CEL", "1");
    p.WriteText("PARAM4", "[1:5],[2:17]");
    // This value reaches the file through the head and not through WriteText, so it checks that
    // path as well. printJobName is unset, so a JOBNAME line could only come from here.
    p.nyomtatoPort = "LPT1\r\nJOBNAME=evil";
    ASSERT_TRUE(p.Save());
    std::string c = content();
    // The offset 6 is the four letters of COM1 plus the two spaces that replaced CR LF.
    EXPECT_EQ(c.find("[bela]"), c.find("COM1") + 6) << "only inside its value: " << c;
    // The job's own header opens the file and has no line break before it, so a match would be a
    // second section.
    EXPECT_EQ(c.find("\n[", 1), std::string::npos) << "one section only: " << c;
    EXPECT_EQ(c.find("\nCEL=9"), std::string::npos) << c;
    EXPECT_EQ(c.find("\nLISTAKOD=999"), std::string::npos) << c;
    EXPECT_EQ(c.find("\nJOBNAME"), std::string::npos) << c;
    EXPECT_NE(c.find("\nPARAM7=COM1  [bela]  CEL=9\n"), std::string::npos) << c;
    EXPECT_NE(c.find("\nPARAM9 CEL=1\n"), std::string::npos) << c;
    EXPECT_NE(c.find("\nPARAM4=[1:5],[2:17]\n"), std::string::npos) << "the pad selection arrives whole: " << c;
    // rfind from position 0 can match only at the start, which makes this a test of how the file
    // begins.
    EXPECT_EQ(c.rfind("[anna    CEL]\n", 0), 0u) << c;
    // read back, the job holds exactly its own keys with their values
}

// ---- list parameters into the section ----

// One saved job of module 6 (or 7 for the stock lists) in section "anna", company 1, database 2.
class ListHandOver : public HandOver {
protected:
    // Returns the whole file, not just the section. The file stays between calls within one test,
    // so a test that compares everything after a second fill removes it first.
    std::string section(const std::function<void(DBWPrintParams&)>& fill, int module = 6) {
        DBWPrintParams p(dir.c_str(), module);
        p.SetSection("anna", 1, 2);
        fill(p);
        // An ASSERT cannot be used here, because it returns without a value and this function
        // returns a string.
        EXPECT_TRUE(p.Save());
        return content();
    }
};

// Builds the head with its variable parts; Head(6, 0, 0, "", "", nullptr) equals kHead. A null job
// means PRINTJOBNAME=0 and no JOBNAME line, whereas an empty one would give PRINTJOBNAME=1 and an
// empty JOBNAME.
std::string Head(int module, int list, int target, const char* printer, const char* port, const char* job) {
    std::string s = "MODUL=" + std::to_string(module) + "\nLISTAKOD=" + std::to_string(list) +
                    "\nCEG=1\nADATBAZIS=2\nCEL=" + std::to_string(target) +
                    "\nKARAKTERES=0\nINITDIALOG=0\nNYOMTATO_VEZERLO=WINSPOOL\nNYOMTATO_ESZKOZ=" + printer +
                    "\nNYOMTATO_PORT=" + port + "\nPRINTJOBNAME=" + (job ? "1" : "0") + "\n";
    if (job) s += std::string("JOBNAME=") + job + "\n";
    return s;
}

TEST_F(ListHandOver, InvoicePrinting601) {
    TDBWSzamlanyomtatasParamCDS ds(nullptr);
    ds.CreateDataSet();
    szlalstszamla_rec r;
    r.Cel = 2;
    std::strcpy(r.Nyomtato, "HP LaserJet");
    std::strcpy(r.Port, "lp0");
    r.KellJobnev = 1;
    std::strcpy(r.Fajlnev, "szamla");
    r.Karakteres = 1;  // not handed over
    r.Sorszamtol = 10;
    r.Sorszamig = 12;
    r.Allomanyjelleg = 1;
    r.Allomanykod = 5;
    r.Cikkszammal = 1;
    r.Peldanyszam = 2;
    r.Uressorok = 3;
    r.Formatum = 4;
    // One field feeds two keys: PARAM8 and PARAM9 both carry the language.
    std::strcpy(r.Nyelv, "magyar");
    std::strcpy(r.Blokkport, "COM2");
    r.Penztarbizonylat = 1;
    r.Jellemzokod1 = 0;
    r.Jellemzonev1 = 1;  // no attribute chosen: no name either
    r.Targyiadomentes = 1;
    // The second attribute has a code, so its code and name flag both pass, as PARAM16=8 and
    // PARAM17=1.
    r.Jellemzokod2 = 8;
    r.Jellemzonev2 = 1;
    r.Eszamla = 1;
    r.Devizas = 1;
    r.OsszegPrec = 2;
    r.TetelPrec = 3;
    r.AFAPrec = 1;
    r.UnitPrec = 4;
    r.Szallitoar = 1;
    r.Sorszamozas = 1;
    r.Szallitokod = 77;  // not handed over
    r.Szallitonev = 1;
    // List 601 writes no DATUM keys, so this value must leave no trace in the exact comparison
    // below.
    r.Datumtol = 20261201;
    ds.Append();
    ds.writeRecord(&r, 0);
    ds.Post();
    std::string c = section([&](DBWPrintParams& p) { FillSzamlaNyomtatasParams(&p, &ds, 601); });
    EXPECT_EQ(c, "[anna]\nSORSZAM1=10\nSORSZAM2=12\nPARAM1=1\nPARAM2=5\nPARAM3=1\nPARAM4=1\nPARAM5=2\nPARAM6=3\n"
                 "PARAM7=4\nPARAM8=magyar\nPARAM9=magyar\nPARAM10=COM2\nPARAM11=1\nPARAM12=0\nPARAM13=0\n"
                 "PARAM14=0\nPARAM15=1\nPARAM16=8\nPARAM17=1\nESZAMLA=1\nESZAMLA_MASOLAT=0\nUSER_PRINTER=1\n"
                 "DEVIZAS=1\nEGYSZERUSITETT=0\nOSSZEGPREC=2\nTETELPREC=3\nTETELAFAPONTOSSAG=1\nSZALLITOAR=1\n"
                 "UNITPREC=4\nSORSZAMOZAS=1\nSZALLITOKOD=0\nSZALLITONEV=0\n" +
                     Head(6, 601, 2, "HP LaserJet", "lp0", "szamla"));
    // with an attribute chosen, its code and name flag go under both pairs of keys
    ds.Edit();
    // Only the code changes. Jellemzonev1 has been 1 all along, so PARAM14 and SZALLITONEV turning
    // from 0 to 1 shows that the name flag depends on the code.
    ds.Jellemzokod1->SetAsInteger(3);
    ds.Post();
    c = section([&](DBWPrintParams& p) { FillSzamlaNyomtatasParams(&p, &ds, 601); });
    EXPECT_NE(c.find("PARAM13=3\nPARAM14=1\n"), std::string::npos) << c;
    EXPECT_NE(c.find("SZALLITOKOD=3\nSZALLITONEV=1\n"), std::string::npos) << c;
}

TEST_F(ListHandOver, InvoiceList606) {
    TDBWSzamlalistaParamCDS ds(nullptr);
    ds.CreateDataSet();
    szlalstszamlalista_rec r;
    r.Sorszamtol = 1;
    r.Sorszamig = 99;
    // The record holds a date as the number yyyymmdd. The end date is not set and comes out as an
    // empty DATUM2, not as 0.
    r.Datumtol = 20260101;
    r.Allomanyjelleg = 8;
    r.Allomanykod = 2;
    r.Tipus = 3;
    r.Blokknyomtatora = 1;
    r.Mod = 2;
    r.Nyomtatasimod = 5;
    std::strcpy(r.Blokkport, "COM1");
    r.Etikettol = 4;
    r.Ugyintezovel = 1;  // neither is handed over
    r.TetelPrec = 2;
    r.AFAPrec = 2;
    // A precision of 0 is a real value and is written as OSSZEGPREC=0, unlike an unset date, which
    // is left empty.
    r.OsszegPrec = 0;
    ds.Append();
    ds.writeRecord(&r, 0);
    ds.Post();
    std::string c = section([&](DBWPrintParams& p) { FillSzamlaListaParams(&p, &ds, 606); });
    EXPECT_EQ(c, "[anna]\nSORSZAM1=1\nSORSZAM2=99\nDATUM1=20260101\nDATUM2=\nPARAM1=8\nPARAM2=2\nPARAM3=3\n"
                 "PARAM4=1\nPARAM5=2\nPARAM6=5\nPARAM7=COM1\nTETELPREC=2\nTETELAFAPONTOSSAG=2\nOSSZEGPREC=0\n" +
                     Head(6, 606, 1, "", "", nullptr));
}

TEST_F(ListHandOver, VatList602) {
    TDBWAFAListaParamCDS ds(nullptr);
    ds.CreateDataSet();
    szlalstafalista_rec r;
    r.Cel = 0;
    r.Tipus = 2;
    // The brackets and commas must arrive unchanged in PARAM4.
    std::strcpy(r.Tombok, "[1:5],[2:17]");
    r.TetelPrec = 2;
    r.AFAPrec = 0;
    r.OsszegPrec = 0;
    ds.Append();
    ds.writeRecord(&r, 0);
    ds.Post();
    std::string c = section([&](DBWPrintParams& p) { FillAfaListaParams(&p, &ds, 602); });
    EXPECT_EQ(c, "[anna]\nDATUM1=\nDATUM2=\nPARAM1=2\nPARAM2=0\nPARAM3=\nPARAM4=[1:5],[2:17]\nTETELPREC=2\n"
                 "TETELAFAPONTOSSAG=0\nOSSZEGPREC=0\n" +
                     Head(6, 602, 0, "", "", nullptr));
}

// A stock list's parameter row: the fields the stock list datasets share, and the list's own.
class StockRow {
public:
    // The fields are created before CreateDataSet, which builds the dataset from them. Numbers
    // differ where possible so that a key can be traced to its field. Both dates stay null until a
    // test sets them.
    StockRow() {
        for (const char* f : {"Cel", "Raktar", "Sorszamtol", "Sorszamig", "Arforma", "Nyomtatasimod", "Mozgasnem"})
            NewIntegerField(f, 0, &ds);
        for (const char* f : {"Nyomtato", "Port", "Fajlnev", "Cikktol", "Cikkig", "Cikkszuro"}) NewStringField(f, 65, &ds);
        NewBooleanField("KellJobnev", 0, &ds);
        NewDateTimeField("Datumtol", 0, &ds);
        NewDateTimeField("Datumig", 0, &ds);
        ds.CreateDataSet();
        ds.Append();
        set("Cel", 1);
        set("Raktar", 3);
        set("Sorszamtol", 5);
        set("Sorszamig", 6);
        set("Arforma", 1280);
        set("Nyomtatasimod", 2);
        set("Mozgasnem", 4);
        // This filter text appears in none of the three sections expected by the first stock test;
        // each has a key holding a run of asterisks.
        ds.FieldByName("Cikkszuro")->SetAsString("A*");
        ds.Post();
    }
    // Does not call Edit, so it works only while the row is being inserted or edited, as in the
    // constructor. After the Post there, use text() or call Edit first.
    void set(const char* f, int v) { ds.FieldByName(f)->SetAsInteger(v); }
    void text(const char* f, const char* v) {
        ds.Edit();
        // An empty text makes the field null instead of storing an empty string.
        if (*v) ds.FieldByName(f)->SetAsString(v);
        else ds.FieldByName(f)->Clear();
        ds.Post();
    }
    TClientDataSet ds{nullptr};
};

TEST_F(ListHandOver, StockLists707702701) {
    StockRow row;
    row.text("Cikktol", "A100");
    row.text("Cikkig", "B200");
    std::string c = section([&](DBWPrintParams& p) { FillLeltarListaParams(&p, &row.ds, 707); }, 7);
    // Of the row's numbers, 1280 is expected only here, as PARAM9, and the 4 of Mozgasnem only in
    // list 701. Keys without a value are still written, up to PARAM13 here and up to PARAM10 in
    // list 701.
    EXPECT_EQ(c, "[anna]\nSORSZAM1=5\nSORSZAM2=6\nPARAM1=3\nPARAM2=A100\nPARAM3=B200\nPARAM4=****************\n"
                 "PARAM5=\nPARAM6=\nPARAM7=\nPARAM8=\nPARAM9=1280\nPARAM10=\nPARAM11=\nPARAM12=\nPARAM13=\n" +
                     Head(7, 707, 1, "", "", nullptr));

    // All three lists use the same section name, so the file is removed to make the comparison
    // depend on this fill alone.
    fs::remove(file());
    row.ds.Edit();
    // The start date stays in the row for list 701 below, whose expected section has no DATUM
    // keys.
    row.ds.FieldByName("Datumtol")->SetAsDateTime(TDateTime(2026, 1, 31));
    row.ds.Post();
    c = section([&](DBWPrintParams& p) { FillKartonListaParams(&p, &row.ds, 702); }, 7);
    EXPECT_EQ(c, "[anna]\nSORSZAM1=5\nSORSZAM2=6\nDATUM1=20260131\nDATUM2=\nPARAM1=3\nPARAM2=A100\nPARAM3=B200\n"
                 "PARAM4=1\nPARAM5=2\nPARAM6=\nPARAM7=****************\nPARAM8=\nPARAM9=\nPARAM10=\nPARAM11=\n"
                 "PARAM12=\nPARAM13=\n" +
                     Head(7, 702, 1, "", "", nullptr));

    fs::remove(file());
    c = section([&](DBWPrintParams& p) { FillNaplolistaParams(&p, &row.ds, 701); }, 7);
    EXPECT_EQ(c, "[anna]\nSORSZAM1=5\nSORSZAM2=6\nPARAM1=3\nPARAM2=A100\nPARAM3=B200\nPARAM4=4\nPARAM5=2\nPARAM6=1\n"
                 "PARAM7=****************\nPARAM8=3\nPARAM9=\nPARAM10=\n" +
                     Head(7, 701, 1, "", "", nullptr));
}

// The card list and the inventory list hand over the same product range: both codes empty are
// every product (the open end), a first code alone is that product.
TEST_F(ListHandOver, StockCodeRangeOfTheCardAndTheInventoryList) {
    StockRow row;
    // An empty start with an end code stays empty. Both empty puts a run of Z characters in PARAM3
    // as the open end. A start alone must leave PARAM3 empty, since the Z end would turn the
    // single product A1 into everything from A1 on.
    const struct {
        const char* from;
        const char* to;
        const char* param2;
        const char* param3;
    } cases[] = {{"", "B200", "", "B200"}, {"", "", "", "ZZZZZZZZZZZZZZZZZ"}, {"A1", "", "A1", ""}};
    // Both fill functions put the range under PARAM2 and PARAM3, so one expectation serves the two
    // lists although their other keys differ.
    const struct {
        const char* name;
        void (*fill)(DBWPrintParams*, TDataSet*, int);
        int code;
    } lists[] = {{"card", FillKartonListaParams, 702}, {"inventory", FillLeltarListaParams, 707}};
    for (const auto& l : lists)
        for (const auto& k : cases) {
            // On the first pass there is no file yet; remove then just returns false.
            fs::remove(file());
            row.text("Cikktol", k.from);
            row.text("Cikkig", k.to);
            std::string c = section([&](DBWPrintParams& p) { l.fill(&p, &row.ds, l.code); }, 7);
            // The line break in front keeps the match to a whole key, and the one at the end
            // proves that PARAM3 stops there, which is what tells an empty value from a filled
            // one.
            EXPECT_NE(c.find(std::string("\nPARAM2=") + k.param2 + "\nPARAM3=" + k.param3 + "\n"), std::string::npos)
                << l.name << " " << k.from << "/" << k.to << "\n" << c;
        }
}

}  // namespace
