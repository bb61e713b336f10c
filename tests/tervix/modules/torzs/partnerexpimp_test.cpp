// The partner export/import job on a temporary company: a file exported, imported into an empty
// company and exported again is the same; new and existing codes are counted; absent columns keep
// stored values; blocked partners only when asked; the lookup names; and an import that a bad row
// stops stores nothing.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "tests/tervix/modules/felugyelet/fixture.h"
#include "tervix/db/datasets/partner/partnercds.h"
#include "tervix/db/datasets/partner/partnerkeresescds.h"
#include "tervix/db/engine/recstore.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/db/records/param.h"
#include "tervix/db/records/partner.h"
#include "tervix/forms/expimplog.h"
#include "tervix/modules/partner/partnerexpimpform.h"
#include "tervix/modules/partner/partnerkarbantartform.h"
#include "tervix/modules/partner/partnermodule.h"
#include "platform/vcl/dbgrids.h"
#include "tervix/modules/torzs/sheet/partnerexpimp.h"
#include "tervix/services/DBWPartner.h"
#include "tests/tervix/modules/torzs/sheetjobtest.h"

namespace {

using namespace dbrec::partner;

// N is deduced from the field, so the text is cut to what fits with its closing zero: a seven-byte
// code field keeps six characters. Clearing first leaves no bytes of an earlier text behind.
template <size_t N>
void Put(char (&field)[N], const char* text) {
    std::memset(field, 0, N);
    std::strncpy(field, text, N - 1);
}

// Each test runs the job against a partner module on its own emptied tables. Add, Address and
// Lookups store records, Set describes the file to the job, and Write supplies a file to import.
// Results are read from three places: the database through Stored and Count, the file through
// Read, and the job's messages in log.
class PartnerJobTest : public FelugyeletFixture {
protected:
    void SetUp() override {
        FelugyeletFixture::SetUp();
        partner = std::make_unique<PartnerGuiModule>("");
        ASSERT_TRUE(partner->Init(context));
        service = partner->GetDMod()->GetPartner();
        // The tables cleared below are reached through these two databases, so SetUp stops here if
        // either is missing.
        ASSERT_TRUE(service && service->GetPartnerDb() && service->GetParamDb());
        job = std::make_unique<PartnerExpImp>(service);
        job->log = &log;
        Clear(Db(), SZLACIM);
        Clear(Db(), PARTNER);
        Clear(service->GetParamDb(), dbrec::param::GYUJTOKOD);
    }
    // The job works through service, which belongs to the partner module, so the windows and the
    // job go before the module does.
    void TearDown() override {
        delete PartnerExpImpForm;
        delete PartnerKarbantartForm;
        job.reset();
        partner.reset();
        FelugyeletFixture::TearDown();
    }
    RDMDb* Db() { return service->GetPartnerDb(); }
    // The first record is looked up again after each delete, so the loop never steps on from a
    // record that is gone. It ends when recFirst finds none, and a failed delete leaves the
    // function instead of repeating for ever.
    static void Clear(RDMDb* db, int type) {
        for (int s = db->recFirst(type); s == 0; s = db->recFirst(type)) ASSERT_EQ(db->deleteRec(), 0);
    }
    // Only the code and name are required; the other arguments default to an active kind of plain
    // partner with no lookups. With nameKey false the record is stored without its name key, and
    // the name search cannot find it until the key is rebuilt.
    void Add(const char* code, const char* name, const char* email = "", int16_t blocked = 0, const char* agent = "",
             int32_t bank = 0, int32_t fizmod = 0, int32_t arforma = 0, bool einvoice = false, bool nameKey = true) {
        partner_rec p;
        DBWPartner::NewPartnerRecord(p);
        Put(p.partnerkod, code);
        Put(p.partnernev, name);
        Put(p.varos, "Pécs"_cp);
        Put(p.kapcsolodo_partnerkod, agent);
        p.tiltott = blocked;
        p.bankkod = bank;
        p.fizetesimodkod = fizmod;
        p.arforma = arforma;
        // The e-mail and the e-invoice flag have no fields of their own; they sit inside toltelek
        // at the offsets given by partnerext.
        std::strncpy(p.toltelek + partnerext::kEmail, email, 49);
        p.toltelek[partnerext::kEszamla] = einvoice ? 1 : 0;
        ASSERT_EQ(Db()->fillNew(PARTNER, &p), 0);
        if (nameKey) {
            // The name key is stored in a separate step for the record just added, so it has to
            // follow fillNew directly, before another record becomes current.
            ASSERT_EQ(Db()->keyStore(K_PARTNER_PARTNERNEV), 0);
        }
    }
    void Address(const char* code, const char* nev1) {
        szlacim_rec a{};
        Put(a.partnerkod, code);
        Put(a.nev1, nev1);
        Put(a.orszag, "HU");
        ASSERT_EQ(Db()->fillNew(SZLACIM, &a), 0);
    }
    // The codes stored here, bank 117, payment mode 2 and price form 3, are the ones the tests
    // pass to Add. The bank goes into a different database from the other two, whose tables are
    // emptied first so that the codes are free.
    void Lookups() {
        bank_rec b{};
        b.bankkod = 117;
        Put(b.banknev, "OTP Bank");
        ASSERT_EQ(session->getModuleDb(0, 0)->fillNew(dbrec::biltosys::BANK, &b), 0);
        fizetesimod_rec f{};
        f.fizetesimodkod = 2;
        Put(f.fizetesimodnev, "Átutalás"_cp);
        RDMDb* param = service->GetParamDb();
        Clear(param, dbrec::param::FIZETESIMOD);
        Clear(param, dbrec::param::ARFORMA);
        ASSERT_EQ(param->fillNew(dbrec::param::FIZETESIMOD, &f), 0);
        arforma_rec a{};
        a.arformakod = 3;
        Put(a.arformanev, "Nagyker");
        ASSERT_EQ(param->fillNew(dbrec::param::ARFORMA, &a), 0);
    }
    // EXPECT is used because ASSERT cannot be used in a function that returns a value. A missing
    // partner is reported with its code and the test continues.
    partner_rec Stored(const char* code) {
        partner_rec p{};
        char key[7] = {};
        std::strncpy(key, code, 6);
        EXPECT_EQ(Db()->findRead(K_PARTNER_PARTNERKOD, key, &p), 0) << code;
        return p;
    }
    // Walking the table moves the database's current record, so nothing should rely on that record
    // after a count.
    int Count() {
        int n = 0;
        for (int s = Db()->recFirst(PARTNER); s == 0; s = Db()->recNext()) ++n;
        return n;
    }
    // Settings of a semicolon file with header; the named columns, or the default layout.
    void Set(int cp, const std::vector<std::string>& columns = {}) { Set(job.get(), cp, columns); }
    // The job is a parameter so that the jobs inside the window's frames can be set up the same
    // way. The path is taken from file at the time of the call, so a test that changes file has to
    // do it before calling Set.
    void Set(ExpImpBase* j, int cp, const std::vector<std::string>& columns) {
        SetSheetJob(*j, file, 3, cp, 2, 2, true, columns);
    }
    std::string Read() { return FileBytes(file); }
    void Write(const std::string& bytes) { ASSERT_TRUE(sys::AtomicWriteFile(AnsiString(file), bytes)); }
    // The import layout as column names.
    std::vector<std::string> ImportLayout() {
        // The job fills a temporary column list with its defaults, and only the column names are
        // taken from it. This keeps the round-trip test in step with the layout when columns are
        // added.
        TSheetColumnCDS list(nullptr);
        job->FillDefaultColumns(&list, true, false);
        std::vector<std::string> names;
        for (list.First(); !list.Eof(); list.Next()) names.push_back(list.FieldByName("nev")->AsString().str());
        return names;
    }

    std::unique_ptr<PartnerGuiModule> partner;
    // Borrowed from the partner module, so it is valid only while partner is.
    DBWPartner* service = nullptr;
    std::unique_ptr<PartnerExpImp> job;
    SheetLog log;
    // The path lies in the test's own directory, and export and import share it, so a file just
    // exported can be imported without further settings.
    std::string file = (dir / "partnerek.txt");
};

TEST_F(PartnerJobTest, ExportImportIntoAnEmptyCompanyExportsTheSameFile) {
    Lookups();
    Add("A1", "Alfa Kft.", "alfa@pelda.hu", 0, "", 117, 2, 3, true);
    // The name contains both the separator and quotation marks, so the round trip fails if the
    // export does not quote them or the import does not undo it. The agent A1 is itself a partner
    // in the same file.
    Add("B2", "Béta; \"Bt.\""_cp, "", 0, "A1");
    Add("C3", "Ceres Zrt.");
    Address("A1", "Alfa Kereskedelmi Kft.");
    // Exporting with the import layout makes the file hold the columns that the import reads back.
    const std::vector<std::string> layout = ImportLayout();
    Set(852, layout);
    ASSERT_TRUE(job->RunExport());
    EXPECT_EQ(job->exported, 3);
    const std::string first = Read();
    // With the tables empty again, the three rows have to be counted as new and none as modified.
    Clear(Db(), SZLACIM);
    Clear(Db(), PARTNER);
    Clear(service->GetParamDb(), dbrec::param::GYUJTOKOD);
    ASSERT_TRUE(job->RunImport()) << (log.lines.empty() ? "" : log.lines.back());
    EXPECT_EQ(job->created, 3);
    EXPECT_EQ(job->modified, 0);
    EXPECT_EQ(PartnerEmail(Stored("A1")).str(), "alfa@pelda.hu");
    EXPECT_EQ(Stored("B2").aktiv, 1);
    ASSERT_TRUE(job->RunExport());
    // The comparison covers the whole file, so a value lost or altered by the import shows up even
    // if no check above names its field.
    EXPECT_EQ(Read(), first);
}

TEST_F(PartnerJobTest, ExportToAFileThatCannotBeWrittenLogsWhy) {
    Add("A1", "Alfa");
    // The directory does not exist, so the file cannot be opened. Set comes after this line
    // because it hands the path to the job.
    file = dir / "nincs/partnerek.txt";
    Set(1250, {"partnerkod"});
    EXPECT_FALSE(job->RunExport());
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back(), "failure " + file + " megnyitása nem sikerült!\r\nNo such file or directory"_a.str());
}

TEST_F(PartnerJobTest, ExportWritesTheLookupNamesAndBlockedOnlyWhenAsked) {
    Lookups();
    Add("A1", "Alfa", "", 0, "", 117, 2, 3);
    // B2 has A1 as its agent, so its agent column shows A1's name, "Alfa". Its bank, payment mode
    // and price form are 0 and come out as empty quoted cells.
    Add("B2", "Beta", "", 0, "A1");
    Add("X9", "Tiltott", "", 1);
    Set(1250, {"partnerkod", "ugynoknev", "banknev", "fizetesimod", "arforma", "szlanev1"});
    Address("A1", "Alfa Kft.");
    ASSERT_TRUE(job->RunExport());
    EXPECT_EQ(Read(), "\"partnerkod\";\"ugynoknev\";\"banknev\";\"fizetesimod\";\"arforma\";\"szlanev1\"\r\n"
                      "\"A1\";\"\";\"OTP Bank\";\"Átutalás\";\"Nagyker\";\"Alfa Kft.\"\r\n"
                      "\"B2\";\"Alfa\";\"\";\"\";\"\";\"\"\r\n"_a.str());
    // X9 is blocked and was left out of the first run. The count of 3 is that of the second run
    // alone, since exported starts again with each run.
    job->includeBlocked = true;
    ASSERT_TRUE(job->RunExport());
    EXPECT_EQ(job->exported, 3);
    EXPECT_NE(Read().find("\"X9\""), std::string::npos);
}

TEST_F(PartnerJobTest, NewAndExistingCodesAreCountedAndAbsentColumnsKeepTheirValues) {
    Add("A1", "Alfa", "alfa@pelda.hu");
    Add("B2", "Beta", "beta@pelda.hu");
    Set(1250, {"partnerkod", "partnernev"});
    // A1 and B2 are stored already and count as modified; N1, N2 and N3 are new, which makes five
    // partners. Mixing the two kinds in the file shows that each row is judged on its own.
    Write("partnerkod;partnernev\r\nA1;Alfa Új\r\nN1;Egy\r\nB2;Beta Új\r\nN2;Kettő\r\nN3;Három\r\n"_a.str());
    ASSERT_TRUE(job->RunImport());
    EXPECT_EQ(job->created, 3);
    EXPECT_EQ(job->modified, 2);
    EXPECT_EQ(Count(), 5);
    EXPECT_STREQ(Stored("A1").partnernev, "Alfa Új"_cp);
    EXPECT_EQ(PartnerEmail(Stored("A1")).str(), "alfa@pelda.hu") << "a layout without e-mail keeps it";
    EXPECT_EQ(Stored("N1").aktiv, 1) << "a new partner starts active";

    Set(1250, {"partnerkod", "email"});
    // The cell for A1 is present but empty, which clears its e-mail, whereas the file above had no
    // such column and left it alone. The count is 2 again, not 4, because each run counts afresh.
    Write("partnerkod;email\r\nA1;\r\nB2;uj@pelda.hu\r\n");
    ASSERT_TRUE(job->RunImport());
    EXPECT_EQ(job->modified, 2);
    EXPECT_EQ(PartnerEmail(Stored("A1")).str(), "") << "an empty cell clears it";
    EXPECT_EQ(PartnerEmail(Stored("B2")).str(), "uj@pelda.hu");
    EXPECT_STREQ(Stored("B2").partnernev, "Beta Új"_cp);
}

struct BadRow {
    const char* name;
    std::string file;
    std::string message;
};
// GoogleTest uses this to print a parameter by its name instead of dumping its bytes.
void PrintTo(const BadRow& c, std::ostream* os) { *os << c.name; }

class PartnerBadRow : public PartnerJobTest, public ::testing::WithParamInterface<BadRow> {};

// A row that does not convert or that the job refuses leaves the company as it was.
TEST_P(PartnerBadRow, StoresNothing) {
    // The first data row would rename A1 to "Uj" and is valid in itself. Finding "Alfa"
    // afterwards, with a count of 1, shows that the good rows before the bad one were not kept
    // either.
    Add("A1", "Alfa");
    Set(1250, {"partnerkod", "partnernev", "bankkod", "eszamla", "email"});
    Write(GetParam().file);
    EXPECT_FALSE(job->RunImport());
    EXPECT_EQ(job->created, 0);
    EXPECT_EQ(job->modified, 0);
    EXPECT_EQ(Count(), 1);
    EXPECT_STREQ(Stored("A1").partnernev, "Alfa");
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back(), "failure " + GetParam().message);
}

const std::string kHead = "partnerkod;partnernev;bankkod;eszamla;email\r\n";
const std::string kRows = "A1;Uj;0;0;\r\nN1;a;1;0;\r\nN2;b;2;0;\r\nN3;c;3;0;\r\n";

INSTANTIATE_TEST_SUITE_P(
    Rows, PartnerBadRow,
    ::testing::Values(BadRow{"bad_cell_in_row_5", kHead + kRows + "N4;d;xy;0;\r\n", "Hibás adat a(z) 6. sorban: 3. oszlop (xy)"_a.str()},
                      BadRow{"short_line", kHead + kRows + "N4;d\r\nN5;e;1;0;\r\n", "Hiányzó mezők a(z) 6. sorban: 3. oszloptól"_a.str()},
                      BadRow{"row_without_code", kHead + kRows + ";d;1;0;\r\n", "Hibás adat a(z) 6. sorban: Hiányzik a partner kód!"_a.str()},
                      // a code longer than the field would be cut onto N10000 and overwrite it
                      BadRow{"code_longer_than_its_field", kHead + kRows + "N10000;d;1;0;\r\nN100001;e;1;0;\r\n",
                             "Hibás adat a(z) 7. sorban: 1. oszlop (N100001)"_a.str()},
                      BadRow{"number_outside_its_range", kHead + kRows + "N4;d;4294967297;0;\r\n",
                             "Hibás adat a(z) 6. sorban: 3. oszlop (4294967297)"_a.str()},
                      BadRow{"einvoice_without_email", kHead + kRows + "N4;d;1;1;\r\n",
                             "Hibás adat a(z) 6. sorban: E-számlás partner e-mail cím nélkül: N4"_a.str()}),
    [](const ::testing::TestParamInfo<BadRow>& i) { return std::string(i.param.name); });

// Discount and late interest are percentages and the credit limit an amount: a cell outside its
// field's values stops the import at its row and column, and nothing of the file is stored.
struct RangeRow {
    const char* name;
    const char* cells;    // engedmeny;keskamat;hitelkeret of the second data row
    const char* refused;  // the cell named in the log, or null when the row reads
    // The column is counted from 1 in the whole row, where code and name come first. In "0;250;0"
    // the refused cell is the second of the three, so its column is 4. Rows that are accepted
    // leave it at 0.
    int column = 0;
};
void PrintTo(const RangeRow& c, std::ostream* os) { *os << c.name; }

class PartnerNumberRange : public PartnerJobTest, public ::testing::WithParamInterface<RangeRow> {};

TEST_P(PartnerNumberRange, OutsideItsFieldStopsTheImport) {
    const RangeRow& c = GetParam();
    Set(1250, {"partnerkod", "partnernev", "engedmeny", "keskamat", "hitelkeret"});
    Write(std::string("partnerkod;partnernev;engedmeny;keskamat;hitelkeret\r\nN1;a;10;8,5;500000\r\nN2;b;") + c.cells +
          "\r\n");
    const bool ok = job->RunImport();
    if (!c.refused) {
        EXPECT_TRUE(ok) << (log.lines.empty() ? "" : log.lines.back());
        EXPECT_EQ(Count(), 2);
        return;
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(Count(), 0);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back(), "failure " + AnsiString::Format("Hibás adat a(z) 3. sorban: %d. oszlop (%s)"_cp, c.column, c.refused).str());
}

// The limits themselves are allowed: 0 and 100 are read, while 100,01 and -5 are refused. Empty
// cells are accepted in all three columns.
INSTANTIATE_TEST_SUITE_P(
    Cells, PartnerNumberRange,
    ::testing::Values(RangeRow{"percentages_at_their_ends", "0;100;0", nullptr}, RangeRow{"empty_cells", ";;", nullptr},
                      RangeRow{"discount_1e308", "1e308;0;0", "1e308", 3}, RangeRow{"discount_above_100", "100,01;0;0", "100,01", 3},
                      RangeRow{"discount_below_0", "-5;0;0", "-5", 3}, RangeRow{"interest_above_100", "0;250;0", "250", 4},
                      RangeRow{"credit_limit_beyond_any_amount", "0;0;1e15", "1e15", 5},
                      RangeRow{"credit_limit_below_0", "0;0;-1", "-1", 5}),
    [](const ::testing::TestParamInfo<RangeRow>& i) { return std::string(i.param.name); });

// Partner codes found by the name search.
class NameHits : public RecStore {
public:
    NameHits() : RecStore(PARTNER, sizeof(partner_rec)) {}
    bool receive(const void* record, int partKey) override {
        // The search can hand over different kinds of record, told apart by partKey, so the cast
        // is made only for the partner part. The code is copied into a string and stays valid
        // after the record buffer is reused.
        if (partKey == partnerkereses::kPartner) codes.push_back(static_cast<const partner_rec*>(record)->partnerkod);
        return true;
    }
    bool finishRow(int) override { return true; }
    std::vector<std::string> codes;
};

TEST_F(PartnerJobTest, NameKeyRebuildMakesPartnersFindableByName) {
    Add("A1", "Zeta Kft.");
    // The last argument leaves out the name key, so the first search finds A1 alone although both
    // names begin with "Zeta".
    Add("B2", "Zeta Bt.", "", 0, "", 0, 0, 0, false, false);
    // Each call collects into a new store, so hits from an earlier search cannot mix in, and
    // sorting makes the result independent of the search order.
    auto byName = [&] {
        NameHits hits;
        EXPECT_EQ(service->KeresPartner(hits, DBWPartner::kKeresNev, "Zeta", 0, true), 0);
        std::sort(hits.codes.begin(), hits.codes.end());
        return hits.codes;
    };
    EXPECT_EQ(byName(), (std::vector<std::string>{"A1"}));
    ASSERT_TRUE(partner->Front()->CallFunc(pfPartnerKarbantartas, nullptr));
    QApplication::processEvents();
    ASSERT_NE(PartnerKarbantartForm, nullptr);
    EXPECT_EQ(PartnerKarbantartForm->Caption(), "Partnerek karbantartása"_a);
    // Calls made while opening the window are dropped, so the single success message expected
    // below belongs to the rebuild.
    formSlots.calls.clear();
    EXPECT_EQ(PartnerKarbantartForm->nevFrame->btnRunClick(), 0);
    EXPECT_EQ(byName(), (std::vector<std::string>{"A1", "B2"}));
    EXPECT_EQ(formSlots.calls.size(), 1u);
    EXPECT_EQ(formSlots.calls.back().rfind("success ", 0), 0u);
    // Nothing missing: it succeeds and changes no record.
    const partner_rec before = Stored("B2");
    EXPECT_EQ(PartnerKarbantartForm->nevFrame->btnRunClick(), 0);
    const partner_rec after = Stored("B2");
    // Comparing the raw bytes also catches a change in fields that the test does not name. The
    // second run must leave a partner whose key exists exactly as it was.
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    EXPECT_EQ(byName(), (std::vector<std::string>{"A1", "B2"}));
    EXPECT_EQ(Count(), 2);
    PartnerKarbantartForm->SetWindowState(wsNormal);
    PartnerKarbantartForm->SetBounds(0, 0, 900, 460);
    PartnerKarbantartForm->pageFunc.SetActivePageIndex(1);
    QApplication::processEvents();
    SaveScreenshot(PartnerKarbantartForm->WindowWidget(), "partner_karbantartas_nevek");
}

std::vector<std::string> MemoLines(TMemo* memo) {
    std::vector<std::string> out;
    for (int i = 0; i < memo->Lines().Count(); ++i) out.push_back(memo->Lines().Strings(i).str());
    return out;
}

// The window opened from the menu: refused settings, the missing key column, No to the question,
// a run's log lines, and the column list's row kept across a run.
TEST_F(PartnerJobTest, WindowFromTheMenu) {
    Add("A1", "Alfa");
    Add("X9", "Tiltott", "", 1);
    ASSERT_TRUE(partner->Front()->CallFunc(pfPartnerExpImp, nullptr));
    QApplication::processEvents();
    ASSERT_NE(PartnerExpImpForm, nullptr);
    ASSERT_EQ(PartnerExpImpForm->pageFunc.PageCount(), 2);
    EXPECT_EQ(PartnerExpImpForm->pageFunc.Page(0).caption, "Partner export");
    EXPECT_EQ(PartnerExpImpForm->pageFunc.Page(1).caption, "Partner import");
    TPartnerExpFrame* exp = PartnerExpImpForm->expFrame;
    TPartnerImpFrame* imp = PartnerExpImpForm->impFrame;

    formSlots.calls.clear();
    // No file or columns have been set yet, so the start is refused with an error instead of a
    // run.
    EXPECT_FALSE(exp->startClick());
    ASSERT_FALSE(formSlots.calls.empty());
    EXPECT_EQ(formSlots.calls.back(), "error msg_export_hibasparam|");

    // The settings go straight into the job inside the frame, and the empty column list selects
    // the default layout. The blocked X9 is left out, so the log speaks of one partner until the
    // check box is ticked.
    Set(exp->job.get(), 1250, {});
    EXPECT_TRUE(exp->startClick());
    EXPECT_EQ(formSlots.calls.back(), "message msg_export_success");
    std::vector<std::string> lines = MemoLines(exp->edMsg);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "Partner export sikeres");
    EXPECT_EQ(lines[2], "1 partner adatainak kiírása sikeresen megtörtént."_a.str());
    exp->chkTiltottak->SetChecked(true);
    EXPECT_TRUE(exp->startClick());
    EXPECT_EQ(MemoLines(exp->edMsg).back(), "2 partner adatainak kiírása sikeresen megtörtént."_a.str());

    // The layout lacks the partner code, by which rows are matched to stored partners, so the
    // import is refused before it starts.
    Set(imp->job.get(), 1250, {"partnernev", "email"});
    EXPECT_FALSE(imp->startClick());
    EXPECT_EQ(formSlots.calls.back(), "error Kötelező mező a partner kód!|"_a.str());
    Set(imp->job.get(), 1250, {"partnerkod", "partnernev"});
    Write("partnerkod;partnernev\r\nA1;Alfa Új\r\nN1;Egy\r\n"_a.str());
    // The list is placed on its second row before the run. The run has to read through the
    // columns, so finding row 2 again afterwards shows that the position was put back.
    imp->job->Columns()->SetRecNo(2);
    formSlots.answer = kAnswerNo;
    // After No the count is still the two partners added above, and the log stays empty because
    // nothing was run.
    EXPECT_FALSE(imp->startClick());
    EXPECT_EQ(formSlots.calls.back(), "yesno "_a.str() + PartnerMsg("partnermsg_import_sure"));
    EXPECT_EQ(Count(), 2);
    EXPECT_TRUE(MemoLines(imp->edMsg).empty());
    formSlots.answer = kAnswerYes;
    // A1 exists and N1 does not, so the log reports two partners loaded, one new and one modified.
    EXPECT_TRUE(imp->startClick());
    EXPECT_EQ(imp->job->Columns()->RecNo(), 2);
    lines = MemoLines(imp->edMsg);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "2 partner adatának betöltése sikeresen megtörtént."_a.str());
    EXPECT_EQ(lines[3], "Ebből 1 új, 1 pedig módosítás."_a.str());
    EXPECT_EQ(formSlots.calls.back(), "message msg_import_success");

    // A second call shows the same window with the settings entered.
    TPartnerExpImpForm* first = PartnerExpImpForm;
    // The pointer is compared to prove that the open window was shown again rather than replaced.
    // The file path and the two columns entered earlier must still be there.
    ASSERT_TRUE(partner->Front()->CallFunc(pfPartnerExpImp, nullptr));
    EXPECT_EQ(PartnerExpImpForm, first);
    EXPECT_EQ(imp->job->Settings()->FieldByName("file")->AsString().str(), file);
    EXPECT_EQ(imp->job->Columns()->RecordCount(), 2);

    PartnerExpImpForm->SetWindowState(wsNormal);
    PartnerExpImpForm->SetBounds(0, 0, 920, 560);
    // Each page is selected and its events processed before its picture is taken, so the picture
    // shows that page and not the one before.
    PartnerExpImpForm->pageFunc.SetActivePageIndex(1);
    QApplication::processEvents();
    SaveScreenshot(PartnerExpImpForm->WindowWidget(), "partner_expimp_import");
    PartnerExpImpForm->pageFunc.SetActivePageIndex(0);
    QApplication::processEvents();
    SaveScreenshot(PartnerExpImpForm->WindowWidget(), "partner_expimp_export");
}

}  // namespace
