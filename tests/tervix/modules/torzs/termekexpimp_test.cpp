// The product export/import job on a temporary company: the warehouse's products with registered
// price, barcode and five prices; services and goods by the kind cell; VAT keys through their
// texts; a zero price and an empty barcode removing theirs; absent columns keeping kind, flags
// and VAT; blocked items only when asked; an import that a bad row stops stores nothing.
#include "platform/sys/files.h"
#include "tests/casename.h"
#include "tests/tervix/modules/torzs/termekfixture.h"
#include "tervix/forms/expimplog.h"
#include "tervix/modules/torzs/sheet/termekexpimp.h"
#include "tervix/modules/torzs/termekexpimpform.h"
#include "tests/tervix/modules/torzs/sheetjobtest.h"

namespace {

// Runs the product sheet job against a small company and compares the results with the written
// file, the stored records and the last log line. Set-up starts the module, empties the product
// tables, fills the company and builds the job on the module's own databases. A test then calls
// Set for the columns, Write for an import's input, and RunImport or RunExport. The parameterized
// suites reuse this for price and VAT cells, while the window test drives the same kind of job
// through its form.
class TermekJobTest : public TermekFixture {
protected:
    void SetUp() override {
        TermekFixture::SetUp();
        // Start has to come before the clearing, because Stock() reaches the database through the
        // module that Start creates. Start empties only the warehouse, group, characteristic and
        // price form records, so the product tables are emptied here before Company() fills them;
        // the tests count on exactly four products.
        Start();
        Clear(Stock(), dbrec::anyag::ARUTORZS);
        Clear(Stock(), dbrec::anyag::RAKTARTORZS);
        Clear(Stock(), dbrec::anyag::ELADASIAR);
        Clear(Stock(), dbrec::anyag::MASODCIKK);
        Company();
        TShellDMod* d = torzs->GetDMod();
        job = std::make_unique<TermekExpImp>(d->GetAnyag(), d->GetTorzsadatok());
        // The job gets a plain pointer to the fixture's log, so the log must outlive the job;
        // TearDown resets the job while the log still exists.
        job->log = &log;
    }
    void TearDown() override {
        // The window test leaves its form open, and it is deleted here; in the other tests the
        // pointer is null and delete does nothing. Form and job both go before the base TearDown,
        // which destroys the module whose databases the job was built on.
        delete TermekExpImpForm;
        job.reset();
        TermekFixture::TearDown();
    }
    void Set(const std::vector<std::string>& columns, int numbers = 1) {
        // The path is handed over at this call, so a test that changes `file` does so before
        // calling Set.
        SetSheetJob(*job, file, 3, 1250, 2, numbers, true, columns);
    }
    std::string Read() { return FileBytes(file); }
    // A failed ASSERT leaves only this helper; the test calling it goes on, already marked as
    // failed.
    void Write(const std::string& bytes) { ASSERT_TRUE(sys::AtomicWriteFile(AnsiString(file), bytes)); }
    bool HasBarcode(const char* code) {
        masodcikk_rec m{};
        // The key has 17 zeroed bytes and at most 16 are copied, so it stays terminated even for a
        // code of full length.
        char key[17] = {};
        std::strncpy(key, code, 16);
        // The search is by product code, so the answer tells whether the product has a secondary
        // record, not which barcode that record holds.
        return Stock()->findRead(dbrec::anyag::K_MASODCIKK_CIKKSZAM, key, &m) == 0;
    }
    int Items() {
        int n = 0;
        // Any status other than 0 ends the walk, so a read error would look like the end of the
        // table and give a smaller count.
        for (int s = Stock()->recFirst(dbrec::anyag::ARUTORZS); s == 0; s = Stock()->recNext()) ++n;
        return n;
    }

    std::unique_ptr<TermekExpImp> job;
    SheetLog log;
    std::string file = dir / "termekek.txt";
};

TEST_F(TermekJobTest, ExportOfAWarehouse) {
    Set({"termekkod", "tipus", "afakod", "nyilvar", "vonalkod", "ar1", "ar2", "ar3", "csoportnev"});
    job->includeBlocked = false;
    ASSERT_TRUE(job->RunExport());
    // Three of the four products are written: A1, A2 and S1. B1 is left out because its stock
    // record in warehouse 1 carries the blocked bit.
    EXPECT_EQ(job->exported, 3);
    // A1 shows 250.00 and not 260.00, so the prices are those of warehouse 1. A2 and S1 have no
    // stock record there and no prices, which gives 0.00 in each numeric column; S1 has no
    // barcode, which gives an empty quoted text.
    EXPECT_EQ(Read(), "\"termekkod\";\"tipus\";\"afakod\";nyilvar;\"vonalkod\";ar1;ar2;ar3;\"csoportnev\"\r\n"
                      "\"A1\";\"A\";\"27\";100.00;\"5990001\";250.00;199.50;0.00;\"\"\r\n"
                      "\"A2\";\"A\";\"18\";0.00;\"5990002\";0.00;0.00;0.00;\"\"\r\n"
                      "\"S1\";\"S\";\"27\";0.00;\"\";0.00;0.00;0.00;\"\"\r\n");
    job->includeBlocked = true;
    ASSERT_TRUE(job->RunExport());
    EXPECT_EQ(job->exported, 4);
    EXPECT_NE(Read().find("\"B1\""), std::string::npos);
}

TEST_F(TermekJobTest, ExportToAFileThatCannotBeWrittenLogsWhy) {
    // The directory "nincs" does not exist under the test directory, so opening the file fails
    // before any product is written.
    file = dir / "nincs/termekek.txt";
    Set({"termekkod"});
    EXPECT_FALSE(job->RunExport());
    EXPECT_EQ(job->exported, 0);
    ASSERT_FALSE(log.lines.empty());
    // The expected line ends with the operating system's own error text, so it depends on the
    // platform's wording for a missing path.
    EXPECT_EQ(log.lines.back(), "failure " + file + " megnyitása nem sikerült!\r\nNo such file or directory"_a.str());
}

TEST_F(TermekJobTest, ImportKindsVatPricesAndBarcodes) {
    Set({"termekkod", "nev", "tipus", "afakod", "ar1", "ar2", "vonalkod"});
    // A1 exists with prices 250 and 199.5 in warehouse 1; its row clears the first, changes the
    // second to 210.5, turns it into a service through a lower-case s and empties its barcode. The
    // N rows are new: N1 is a service, while N2, N3 and N4 try A, an unknown letter and an empty
    // kind.
    Write("termekkod;nev;tipus;afakod;ar1;ar2;vonalkod\r\n"
          "A1;alma;s;5;0;210.5;\r\n"
          "N1;uj1;S;18;100;0;777\r\n"
          "N2;uj2;A;27;0;0;\r\n"
          "N3;uj3;X;;0;0;\r\n"
          "N4;uj4;;27;0;0;\r\n");
    ASSERT_TRUE(job->RunImport()) << (log.lines.empty() ? "" : log.lines.back());
    EXPECT_EQ(job->created, 4);
    EXPECT_EQ(job->modified, 1);
    EXPECT_EQ(Stored("A1").termek, 2);
    EXPECT_EQ(Stored("N1").termek, 2);
    // An unknown or empty kind cell on a new product gives goods, kind 0, and does not refuse the
    // row.
    for (const char* c : {"N2", "N3", "N4"}) EXPECT_EQ(Stored(c).termek, 0) << c;
    EXPECT_FLOAT_EQ(Stored("A1").afakulcs, 5);
    EXPECT_FLOAT_EQ(Stored("N1").afakulcs, 18);
    // The empty VAT cell of N3 is stored as 0 percent.
    EXPECT_FLOAT_EQ(Stored("N3").afakulcs, 0);
    EXPECT_EQ(Prices(1, "A1"), (std::map<int, double>{{2, 210.5}})) << "a zero price removes that price";
    EXPECT_EQ(Prices(2, "A1"), (std::map<int, double>{{1, 260}})) << "other warehouses stay";
    EXPECT_EQ(Prices(1, "N1"), (std::map<int, double>{{1, 100}}));
    EXPECT_FALSE(HasBarcode("A1")) << "an empty barcode removes the secondary code";
    EXPECT_TRUE(HasBarcode("N1"));
}

TEST_F(TermekJobTest, AbsentColumnsKeepKindFlagsAndVat) {
    // S2 gets values that differ from a zeroed record in kind, flag and VAT, so an import that
    // rebuilt the record from its two columns would show up in the checks below.
    arutorzs_rec s = Item("S2", "szerviz", "ora", 0, 18, 2);
    s.specialis = 3;
    Product(s);
    Set({"termekkod", "nev"});
    Write("termekkod;nev\r\nS2;szerviz uj\r\n");
    ASSERT_TRUE(job->RunImport());
    const arutorzs_rec r = Stored("S2");
    EXPECT_STREQ(r.nev, "szerviz uj");
    EXPECT_EQ(r.termek, 2);
    EXPECT_EQ(r.specialis, 3);
    EXPECT_FLOAT_EQ(r.afakulcs, 18);
    // A1 is not in the file at all; its two prices and its barcode must survive an import without
    // price and barcode columns.
    EXPECT_EQ(Prices(1, "A1").size(), 2u);
    EXPECT_TRUE(HasBarcode("A1"));
}

TEST_F(TermekJobTest, BadRowStoresNothing) {
    Set({"termekkod", "nev", "ar1"});
    // The bad cell stands in the last row, after four good ones, so a job that stored rows as it
    // read them would leave A1 renamed and N1 to N3 created. The header counts as row 1, which
    // makes N4 row 6, and ar1 is column 3.
    Write("termekkod;nev;ar1\r\nA1;x;1\r\nN1;a;2\r\nN2;b;3\r\nN3;c;4\r\nN4;d;1,5,5\r\n");
    EXPECT_FALSE(job->RunImport());
    EXPECT_EQ(job->created + job->modified, 0);
    EXPECT_EQ(Items(), 4);
    EXPECT_STREQ(Stored("A1").nev, "alma");
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back(), "failure Hibás adat a(z) 6. sorban: 3. oszlop (1,5,5)"_a.str());
    // The second refusal is about the key: row 3 has an empty product code after a good row 2, and
    // the message names the missing code instead of a column.
    Write("termekkod;nev;ar1\r\nN1;a;2\r\n;b;3\r\n");
    EXPECT_FALSE(job->RunImport());
    EXPECT_EQ(Items(), 4);
    EXPECT_EQ(log.lines.back(), "failure Hibás adat a(z) 3. sorban: Hiányzik a termék kód!"_a.str());
}

// A price cell beyond any amount stops the import at its row and column; nothing is stored.
struct PriceCase {
    const char* name;
    const char* column;
    const char* cell;
    // When true, the import has to fail with the cell quoted in the log; when false, it only has
    // to succeed, and the stored price is not compared.
    bool refused;
};

class TermekPriceRange : public TermekJobTest, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(TermekPriceRange, BeyondAnyAmountStopsTheImport) {
    const PriceCase& c = GetParam();
    Set({"termekkod", "nev", c.column});
    // Row 2 is a good row ahead of the tested one, so the count of four products afterwards proves
    // that it was dropped too. The tested cell is then row 3, column 3, as the expected message
    // says.
    Write(std::string("termekkod;nev;") + c.column + "\r\nN1;uj1;12.5\r\nN2;uj2;" + c.cell + "\r\n");
    const bool ok = job->RunImport();
    if (!c.refused) {
        EXPECT_TRUE(ok) << (log.lines.empty() ? "" : log.lines.back());
        return;
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(Items(), 4) << "nothing of the import is stored";
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back(), "failure Hibás adat a(z) 3. sorban: 3. oszlop ("_a.str() + c.cell + ")");
}

// The accepted cells are a million and a negative price; the refused ones are beyond 1e12 in
// either sign. 1e308 still fits a double, so it has to be stopped by a range check and not by the
// number parsing. The registered price column is covered as well as the selling prices.
INSTANTIATE_TEST_SUITE_P(
    Cells, TermekPriceRange,
    ::testing::Values(PriceCase{"PriceOfAMillion", "ar1", "1000000", false}, PriceCase{"NegativePrice", "ar2", "-250", false},
                      PriceCase{"Price1e308", "ar1", "1e308", true}, PriceCase{"PriceBeyondAnyAmount", "ar5", "2e12", true},
                      PriceCase{"NegativeBeyondAnyAmount", "ar3", "-2e12", true},
                      PriceCase{"RegisteredPrice1e308", "nyilvar", "1e308", true}),
    [](const auto& info) { return casename::Make(info.index, info.param.name); });

// A VAT text is a key or wholly a number; any other text refuses its row and the import stores
// nothing.
struct VatTextCase {
    const char* name;
    const char* text;
    double rate;         // the stored percentage when the import succeeds
    const char* refusal; // the logged refusal, or null
};

class VatTextTest : public TermekJobTest, public ::testing::WithParamInterface<VatTextCase> {};

TEST_P(VatTextTest, NumberOrKeyOrTheRowIsRefused) {
    const VatTextCase& c = GetParam();
    Set({"termekkod", "nev", "afakod"});
    Write(std::string("termekkod;nev;afakod\r\nN1;uj1;18\r\nN2;uj2;") + c.text + "\r\n");
    const bool ok = job->RunImport();
    // A null refusal selects the success branch. In the refused cases the rate is not read, so its
    // 0 there means nothing.
    if (c.refusal) {
        EXPECT_FALSE(ok);
        EXPECT_EQ(Items(), 4) << "nothing of the import is stored";
        ASSERT_FALSE(log.lines.empty());
        EXPECT_EQ(log.lines.back(), std::string("failure ") + c.refusal);
    } else {
        ASSERT_TRUE(ok) << (log.lines.empty() ? "" : log.lines.back());
        // The rate is a double and the record field is compared as a float, hence the float
        // comparison with its small tolerance.
        EXPECT_FLOAT_EQ(Stored("N2").afakulcs, c.rate);
    }
}

// "5.5" is accepted while "5,5" is refused, and "26a" shows that a leading number is not enough.
// The key "tam" is stored as -1, an empty text as 0. The upper limit includes 100 itself, and a
// number above it gets a message of its own, different from that for an unknown text.
INSTANTIATE_TEST_SUITE_P(
    Texts, VatTextTest,
    ::testing::Values(VatTextCase{"Number", "26", 26, nullptr}, VatTextCase{"Decimal", "5.5", 5.5, nullptr},
                      VatTextCase{"Key", "tam", -1, nullptr}, VatTextCase{"Empty", "", 0, nullptr},
                      VatTextCase{"Letter", "x", 0, "Hibás adat a(z) 3. sorban: Ismeretlen áfakulcs: x"_cp},
                      VatTextCase{"Comma", "5,5", 0, "Hibás adat a(z) 3. sorban: Ismeretlen áfakulcs: 5,5"_cp},
                      VatTextCase{"Trailing", "26a", 0, "Hibás adat a(z) 3. sorban: Ismeretlen áfakulcs: 26a"_cp},
                      VatTextCase{"AHundred", "100", 100, nullptr},
                      VatTextCase{"AboveAHundred", "100.5", 0, "Hibás adat a(z) 3. sorban: Az áfakulcs legfeljebb 100 lehet: 100.5"_cp},
                      VatTextCase{"Huge", "999999", 0, "Hibás adat a(z) 3. sorban: Az áfakulcs legfeljebb 100 lehet: 999999"_cp}),
    [](const auto& info) { return casename::Make(info.index, info.param.name); });

}  // namespace

namespace {

std::vector<std::string> MemoLines(TMemo* memo) {
    std::vector<std::string> out;
    for (int i = 0; i < memo->Lines().Count(); ++i) out.push_back(memo->Lines().Strings(i).str());
    return out;
}

// The window opened from the menu: its warehouses, the refused settings and key column, No to
// the question, and a run of each frame with its log.
TEST_F(TermekJobTest, WindowFromTheMenu) {
    ASSERT_TRUE(torzs->Front()->CallFunc(tzTermekExpImp, nullptr));
    QApplication::processEvents();
    ASSERT_NE(TermekExpImpForm, nullptr);
    TTermekSheetFrame* exp = TermekExpImpForm->expFrame;
    TTermekSheetFrame* imp = TermekExpImpForm->impFrame;
    // The company also has warehouse 40960, which must not be offered.
    EXPECT_EQ(exp->warehouses, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(exp->cbRaktar->Items().Strings(0).str(), "Központi"_a.str());  // the name, not its code
    // Emptying the recorded calls makes sure that the last one checked below comes from this
    // click.
    statusSlots.calls.clear();
    EXPECT_FALSE(exp->startClick());
    EXPECT_EQ(statusSlots.calls.back(), "error msg_export_hibasparam|");

    TermekExpImp* j = exp->Job();
    j->Settings()->Edit();
    j->Settings()->FieldByName("file")->SetAsString(AnsiString(file));
    j->Settings()->FieldByName("tipus")->SetAsInteger(3);
    j->Settings()->FieldByName("kodlap")->SetAsInteger(852);
    j->Settings()->FieldByName("datumforma")->SetAsInteger(2);
    j->Settings()->FieldByName("szamforma")->SetAsInteger(2);
    j->Settings()->FieldByName("fejlec")->SetAsBoolean(true);
    j->Settings()->FieldByName("defcols")->SetAsBoolean(true);
    j->Settings()->Post();
    // Index 1 is the second entry of the warehouse list, which the click has to turn into code 2
    // on the job.
    exp->cbRaktar->SetItemIndex(1);
    EXPECT_TRUE(exp->startClick());
    EXPECT_EQ(j->warehouse, 2);
    // All four products are written, B1 included: its blocked stock record belongs to warehouse 1,
    // not to the chosen one.
    EXPECT_EQ(MemoLines(exp->edMsg).back(), "4 termék adatainak kiírása sikeresen megtörtént."_a.str());

    TermekExpImp* i = imp->Job();
    i->Settings()->Edit();
    i->Settings()->FieldByName("file")->SetAsString(AnsiString(file));
    i->Settings()->FieldByName("tipus")->SetAsInteger(3);
    i->Settings()->FieldByName("kodlap")->SetAsInteger(852);
    // With the default columns off, the list holds only the name column added below, so the start
    // is refused for lack of the product code.
    i->Settings()->FieldByName("defcols")->SetAsBoolean(false);
    i->Settings()->Post();
    i->Columns()->Append();
    i->Columns()->FieldByName("pozicio")->SetAsInteger(1);
    i->Columns()->FieldByName("nev")->SetAsString("nev");
    i->Columns()->FieldByName("tipus")->SetAsInteger(1);
    i->Columns()->Post();
    EXPECT_FALSE(imp->startClick());
    EXPECT_EQ(statusSlots.calls.back(), "error Kötelező oszlop a termék kód!|"_a.str());
    i->Settings()->Edit();
    i->Settings()->FieldByName("defcols")->SetAsBoolean(true);
    i->Settings()->Post();
    statusSlots.answer = kAnswerNo;
    // Answering No ends the click before the run, so the message memo stays empty.
    EXPECT_FALSE(imp->startClick());
    EXPECT_TRUE(MemoLines(imp->edMsg).empty());
    // The export's default layout carries the group name, which the import's does not.
    Write("termekkod;nev;tipus;idegennev;egyseg;vtsz;afakod;nyilvar;vonalkod;csoportkod;specialis;ar1;ar2;ar3;ar4;ar5\r\n"
          "A1;alma;A;;kg;;27;100;5990001;2;0;250;199,5;0;0;0\r\n"
          "N1;k\x94rte;A;;kg;;27;0;;2;0;300;0;0;0;0\r\n");
    // The import now reads the text just written over the earlier export: A1 exists and N1 is new,
    // which gives the two loaded, one new and one modified in the last two memo lines.
    statusSlots.answer = kAnswerYes;
    EXPECT_TRUE(imp->startClick()) << (MemoLines(imp->edMsg).empty() ? "" : MemoLines(imp->edMsg).back());
    const std::vector<std::string> lines = MemoLines(imp->edMsg);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "2 termék adatának betöltése sikeresen megtörtént."_a.str());
    EXPECT_EQ(lines[3], "Ebből 1 új, 1 pedig módosítás."_a.str());
    // Byte 0x94 is ö in code page 852, so the stored name proves that the setting reached the
    // reader.
    EXPECT_STREQ(Stored("N1").nev, "körte"_cp) << "read in code page 852";
    EXPECT_EQ(Prices(1, "N1"), (std::map<int, double>{{1, 300}})) << "into the first warehouse, chosen";

    // The window must leave any maximized state before its bounds are set, and the events are
    // processed after each page change so that the picture shows the page laid out.
    TermekExpImpForm->SetWindowState(wsNormal);
    TermekExpImpForm->SetBounds(0, 0, 920, 560);
    TermekExpImpForm->pageFunc.SetActivePageIndex(1);
    QApplication::processEvents();
    SaveScreenshot(TermekExpImpForm->WindowWidget(), "torzs_termek_expimp_import");
    TermekExpImpForm->pageFunc.SetActivePageIndex(0);
    QApplication::processEvents();
    SaveScreenshot(TermekExpImpForm->WindowWidget(), "torzs_termek_expimp_export");
}

}  // namespace
