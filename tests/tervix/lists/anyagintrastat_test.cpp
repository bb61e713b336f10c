// The INTRASTAT lists (list kind 721) on seeded documents of warehouse 1 with their INTRASTAT
// headers and lines: each list case against its golden queue (golden/intrastat_<case>.que), the
// declaration files against their golden copies (golden/intrastat_<case>.csv) and an independent
// check of the file's shape, and the runs that leave no file.
#include <memory>
#include <string>
#include <vector>

#include "listfixture.h"
#include "pageout/abortwin.h"
#include "pageout/printinfo.h"
#include "pageout/prnout.h"
#include "printwindow_test.h"
#include "platform/sys/datetime.h"
#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "tervix/lists/anyagintrastat.h"

using namespace listfix;

namespace {

namespace a = dbrec::anyag;

// The zeroed record keeps the fields not set here at 0. The defaults, state 1 in warehouse 1, fit
// the ordinary headers; document 8 passes state 0 and header 11 passes another warehouse.
intrastat2fej_rec IHead(int32_t number, int32_t datum, int32_t allapot = 1, int32_t warehouse = 1) {
    intrastat2fej_rec h{};
    h.raktarkod = warehouse;
    h.tetelszam = number;
    h.datum = datum;
    h.allapot = allapot;
    return h;
}

// The rows of the seed fill this by position. The four doubles at the end stand side by side with
// the same type, so swapping two of them compiles and only shows up in the golden queues.
struct ILineSpec {
    int32_t number, line;
    const char *kn, *nature, *terms, *transport, *country, *origin;
    double mass, quantity, invoiced, statistical;
};

// The warehouse is fixed at 1; a line for another warehouse must have raktarkod overwritten
// afterwards. The country goes to orszag1 and the origin to orszag2.
intrastat2lab_rec ILine(const ILineSpec& s) {
    intrastat2lab_rec l{};
    l.raktarkod = 1;
    l.tetelszam = s.number;
    l.tetelsorszam = s.line;
    Text(l.knkod, s.kn);
    Text(l.ugylet, s.nature);
    Text(l.paritas, s.terms);
    Text(l.fuvar, s.transport);
    Text(l.orszag1, s.country);
    Text(l.orszag2, s.origin);
    l.tomeg = s.mass;
    l.kiegmenny = s.quantity;
    l.szamlazott = s.invoiced;
    l.statertek = s.statistical;
    return l;
}

// Dispatches of March 2009 (documents 1 to 3, 7 and 8; document 4 has direction byte 0),
// an arrival (5) and the arrivals of 31 December 2009 (9).
void SeedIntrastat(StockCompany& c) {
    c.Stock(a::RAKTAR, std::vector<raktar_rec>{Warehouse(1, "Központi raktár"_cp, 1, 2)});
    c.Stock(a::ARUTORZS, std::vector<arutorzs_rec>{Item("A-100", "Acélcső varrat nélküli"_cp, 0, "kg"),
                                                   Item("B-200", "Bronzlemez"),
                                                   Item("C-300", "Csaptelep egykaros"_cp, 0, "db")});
    // The sign of beki is the direction: 1 arrival, -1 dispatch, 0 neither. Head takes only a
    // bool, which would turn both -1 and 0 into false, so the direction byte is written again from
    // the number, -1 becoming 255.
    auto doc = [](int32_t number, int32_t kind, int beki, int32_t date, std::vector<const char*> items) {
        Document d{Head(1, number, kind, beki > 0, date), {}};
        d.head.beki = static_cast<unsigned char>(beki);
        Text(d.head.bizonylatszam, ("B-" + std::to_string(number)).c_str());
        Text(d.head.szoveg, "Kivitel"_cp);
        for (const char* i : items) d.lines.push_back(Line(i, 2, 100));
        return d;
    };
    std::vector<Document> docs{
        doc(1, 3, -1, 20090305, {"A-100", "B-200", "C-300", "A-100", "B-200"}),
        doc(2, 5, -1, 20090310, {"C-300", "A-100"}),
        doc(3, 7, -1, 20090312, {"A-100"}),
        doc(4, 3, 0, 20090315, {"B-200"}),
        doc(5, 3, 1, 20090320, {"A-100", "B-200"}),
        doc(7, 3, -1, 20090325, {"A-100"}),
        doc(8, 3, -1, 20090326, {"A-100"}),
        doc(9, 3, 1, 20091231, {"B-200", "C-300"}),
    };
    // An ASSERT leaves only this function, so after a refused document the INTRASTAT headers and
    // lines are not stocked. The first failure message, with its document number, is the one to
    // read.
    for (const Document& d : docs) ASSERT_EQ(c.Post(d), 0) << d.head.tetelszam;
    // Document 7 has no header here, and document 8 has one with state 0. Header 11 lies in
    // warehouse 40960 and has no posted document.
    c.Stock(a::INTRASTAT2FEJ,
            std::vector<intrastat2fej_rec>{IHead(1, 20090305), IHead(2, 20090310), IHead(3, 20090312),
                                           IHead(4, 20090315), IHead(5, 20090320), IHead(8, 20090326, 0),
                                           IHead(9, 20091231), IHead(11, 20090305, 1, 40960)});
    std::vector<ILineSpec> lines{
        // Nature code 11 without origin: the origin cell stays empty.
        {1, 1, "73061100", "11", "DAP", "3", "AT", "", 120.2, 10.1, 80000.4, 81000},
        // 0.4 below the threshold: gathered under 99500000, printed as 50000 with "?" marks.
        {1, 2, "74091100", "", "", "", "AT", "", 5, 0, 49999.6, 0},
        // Nature code 91 without origin: "?" in the origin cell.
        {1, 3, "84818011", "91", "EXW", "3", "DE", "", 2.1, 3, 60000, 61000},
        // The same item and attributes as line 1; masses rounded up before the sum.
        {1, 4, "73061100", "11", "DAP", "3", "AT", "", 0.3, 0.2, 70000, 70500},
        // No value at all: no row.
        {1, 5, "74091100", "11", "DAP", "3", "AT", "", 1, 1, 0, 0},
        // Another item of the same commodity code and attributes.
        {2, 1, "73061100", "11", "DAP", "3", "AT", "", 10.5, 1, 55000, 56000},
        {2, 2, "73061100", "11", "DAP", "3", "DE", "", 1, 1, 1000, 1000},
        // Movement kind 7.
        {3, 1, "73061100", "11", "DAP", "3", "AT", "", 3, 1, 90000, 90000},
        // Direction byte 0: in both directions.
        {4, 1, "74091100", "11", "DAP", "3", "AT", "AT", 1, 0, 52000, 52000},
        {5, 1, "73061100", "11", "CIP", "3", "DE", "CN", 100, 5, 75000, 76000},
        // An arrival without origin above the threshold.
        {5, 2, "74091100", "11", "CIP", "3", "DE", "", 0, 0, 65000, 65000},
        {8, 1, "73061100", "11", "DAP", "3", "AT", "", 1, 1, 1000, 1000},
        {9, 1, "74091100", "", "", "", "AT", "", 4, 0, 980.4, 0},
        {9, 2, "84818011", "", "", "", "DE", "", 1, 0, 499.6, 0},
    };
    std::vector<intrastat2lab_rec> records;
    for (const ILineSpec& s : lines) records.push_back(ILine(s));
    // ILine writes warehouse 1, so this line gets its warehouse by hand to match header 11. Its
    // date is in March and its value of 99999 would stand out in a golden queue if the line were
    // taken in.
    intrastat2lab_rec journal = ILine({11, 1, "73061100", "11", "DAP", "3", "AT", "", 1, 1, 99999, 99999});
    journal.raktarkod = 40960;
    records.push_back(journal);
    c.Stock(a::INTRASTAT2LAB, records);
}

// The seeded company is built once per suite and shared by its tests. The suites derived from this
// class use the same static pointer one after the other, each filling it at its start and clearing
// it at its end.
class IntrastatTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        company_ = new StockCompany;
        SeedIntrastat(*company_);
    }
    static void TearDownTestSuite() {
        delete company_;
        company_ = nullptr;
    }
    // Settings and movement kinds live in the shared company, so what one test wrote, such as a
    // separator or a kind filter, is cleared before the next. The folders TEXT and pdf are not
    // reset here; the tests that use them clear them themselves.
    void SetUp() override {
        RegisterAnyagINTRASTATQueries();
        company_->Settings("");
        MovementKinds(nullptr);
    }
    // Writes "MOZGAS.INI" beside the stock database (null: none).
    static void MovementKinds(const char* text) {
        // The section line is added below, so callers pass only key lines. The folder parts 001,
        // 07 and 000 agree with the 1, 7 and 0 that the fault test hands to Aim.
        const AnsiString path = company_->root + "001/07/000/MOZGAS.INI";
        if (text)
            listtest::WriteFile(path, std::string("[MOZGASNEMEK]\n") + text);
        else
            sys::DeleteFile(path);
    }
    static StockCompany* company_;
};
StockCompany* IntrastatTest::company_ = nullptr;

// A case with a status other than 0 needs no golden file, because only the status is compared.
struct ListCase {
    const char* name;
    const char* job;  // after LISTAKOD=721
    const char* mozgas;  // "MOZGAS.INI" text; null: no file
    int status;
};
// GoogleTest finds this by argument lookup and shows the case name in its messages; without it a
// failing case would be printed as raw bytes.
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class IntrastatListTest : public IntrastatTest, public ::testing::WithParamInterface<ListCase> {};

// These are macros because the compiler joins neighbouring string literals; a constant variable
// could not be appended to the job text in this way.
#define MARCH "DATUM1=20090301\nDATUM2=20090331\n"
#define APRIL "DATUM1=20090401\nDATUM2=20090430\n"

TEST_P(IntrastatListTest, QueueAsGolden) {
    const ListCase& c = GetParam();
    // The filter file must be in place before the list runs. A null text removes the file, which
    // is a different case from a file without the key.
    MovementKinds(c.mozgas);
    ListRun run = RunStockList(*company_, std::string("LISTAKOD=721\n") + c.job);
    ASSERT_EQ(run.status, c.status) << run.queue;
    if (c.status == 0) ExpectGolden(run.queue, std::string("intrastat_") + c.name + ".que");
}

// In these jobs IRANY 1 and 2 are dispatches, 3 and 4 arrivals, the second of each pair without
// the statistical value. MOD picks the form: 1 itemised, 2 summary, 3 declaration, 5 check. No
// seeded document is dated in April, which gives the 103 cases.
INSTANTIATE_TEST_SUITE_P(
    Lists, IntrastatListTest,
    ::testing::Values(
        ListCase{"ItemisedDispatch", "MOD=1\nIRANY=1\n" MARCH, nullptr, 0},
        ListCase{"ItemisedDispatchNoStat", "MOD=1\nIRANY=2\n" MARCH, nullptr, 0},
        ListCase{"ItemisedArrival", "MOD=1\nIRANY=3\n" MARCH, nullptr, 0},
        ListCase{"SummaryDispatch", "MOD=2\nIRANY=1\n" MARCH, nullptr, 0},
        ListCase{"DeclarationDispatch", "MOD=3\nIRANY=1\n" MARCH, nullptr, 0},
        ListCase{"DeclarationArrivalNoStat", "MOD=3\nIRANY=4\n" MARCH, nullptr, 0},
        // Kinds 3 and 5 only: document 3 (kind 7) is left out.
        ListCase{"ItemisedKinds", "MOD=1\nIRANY=1\n" MARCH, "INTRASTAT=3;5,0,-2\n", 0},
        // A file without the key filters nothing.
        ListCase{"ItemisedNoKey", "MOD=1\nIRANY=1\n" MARCH, "OTHER=3\n", 0},
        ListCase{"CheckDispatch", "MOD=5\nIRANY=1\n" MARCH, nullptr, 0},
        ListCase{"CheckArrival", "MOD=5\nIRANY=3\n" MARCH, nullptr, 0},
        ListCase{"NoneInRange", "MOD=1\nIRANY=1\n" APRIL, nullptr, 103},
        ListCase{"CheckNoneInRange", "MOD=5\nIRANY=3\n" APRIL, nullptr,
                 103}),
    [](const ::testing::TestParamInfo<ListCase>& i) { return std::string(i.param.name); });

// The declaration list and the check list to PDF: their pictures are looked at.
TEST_F(IntrastatTest, DeclarationAndCheckToPdf) {
    // Each text to be found proves that a special row reached the page: 99500000 is the code that
    // gathers small values, and R1/7 matches document 7 of warehouse 1, the one without an
    // INTRASTAT header.
    const struct {
        const char* job;
        const char* picture;
        const char* shows;
    } cases[] = {{"LISTAKOD=721\nMOD=3\nIRANY=1\n" MARCH, "intrastat_declaration", "99500000"},
                 {"LISTAKOD=721\nMOD=5\nIRANY=1\n" MARCH, "intrastat_check", "R1/7"}};
    for (const auto& c : cases) {
        // Without this the PDF of the first pass would still lie in the folder when the second
        // pass expects exactly one file.
        sys::RemoveDirTree(company_->root + "pdf");
        PdfRun run = RunStockListToPdf(*company_, c.job, c.picture);
        ASSERT_EQ(run.status, 0) << c.picture;
        EXPECT_EQ(run.files, 1) << c.picture;
        EXPECT_NE(run.text.find(c.shows), std::string::npos) << run.text;
    }
}

// The order is ascending, not that of the text: "12,4;4" gives 4, 4, 12, with the duplicate kept.
// Both separators may be mixed, and zero, negative and non-numeric parts are dropped without
// stopping the rest.
TEST(IntrastatMovementKinds, ParsesPositiveNumbersInOrder) {
    const struct {
        const char* text;
        std::vector<long> kinds;
    } cases[] = {{"3;5,0,-2", {3, 5}}, {"", {}}, {"12,4;4", {4, 4, 12}}, {"x;7", {7}}};
    for (const auto& c : cases) {
        TIntrastatMozgasnemSzuroArray kinds;
        ParseIntrastatMozgasnemek(c.text, kinds);
        std::vector<long> got;
        for (int i = 0; i < kinds.Count(); ++i) got.push_back(kinds[i]);
        EXPECT_EQ(got, c.kinds) << c.text;
        for (long k : c.kinds) EXPECT_NE(kinds.Find(k), TIntrastatMozgasnemSzuroArray::kNotFound);
        EXPECT_EQ(kinds.Find(6), TIntrastatMozgasnemSzuroArray::kNotFound);
    }
}

// ---- the declaration file ----

std::vector<std::string> split(const std::string& line, const std::string& sep) {
    // Empty pieces are kept, so "a;b;" gives "a", "b" and "". The field counts below rely on this,
    // since the closing separator of the header shows up as one more, empty field.
    std::vector<std::string> out;
    size_t at = 0;
    for (size_t next; (next = line.find(sep, at)) != std::string::npos; at = next + sep.size())
        out.push_back(line.substr(at, next - at));
    out.push_back(line.substr(at));
    return out;
}

// The file's shape, checked apart from the code that writes it.
void ExpectDeclarationShape(const std::string& text, const std::string& sep) {
    ASSERT_FALSE(text.empty());
    ASSERT_EQ(text.substr(text.size() - 2), "\r\n");
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t next; (next = text.find("\r\n", at)) != std::string::npos; at = next + 2)
        lines.push_back(text.substr(at, next - at));
    ASSERT_EQ(at, text.size());
    // Lines were cut only at the pair "\r\n", so a lone "\r" or "\n" that came in through a field
    // would still be inside one of them.
    for (const std::string& l : lines) EXPECT_EQ(l.find_first_of("\r\n"), std::string::npos);
    ASSERT_GE(lines.size(), 2u);
    const std::vector<std::string> header = split(lines[0], sep);
    // Twelve fields and the closing separator.
    ASSERT_EQ(header.size(), 13u) << lines[0];
    EXPECT_EQ(header[0], "02");
    EXPECT_EQ(header[12], "");
    // The last header field is the number of lines after the header, four characters wide. With a
    // header and 4 lines it must read as 4. The width also sets the limit of 9999 lines that the
    // TooManyLines case exceeds.
    EXPECT_EQ(header[11].size(), 4u);
    EXPECT_EQ(std::stol(header[11]), static_cast<long>(lines.size()) - 1);
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> f = split(lines[i], sep);
        EXPECT_EQ(f.size(), 11u) << lines[i];
        // Lines are numbered from 1 without gaps, and the header is not counted.
        EXPECT_EQ(f[0], std::to_string(i));
    }
}

std::string today() {
    // The date arrives as one number, yyyymmdd: 20090315 is cut into 2009, 03 and 15 and gives
    // "2009.03.15.".
    const long t = sys::DateToLong(Date());
    char text[48];
    std::snprintf(text, sizeof text, "%04ld.%02ld.%02ld.", t / 10000, t / 100 % 100, t % 100);
    return text;
}

struct FileCase {
    const char* name;
    const char* job;
    const char* separator;  // "CSVseparator"; null: none
    const char* file;       // under the root
};
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class IntrastatFileTest : public IntrastatTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(IntrastatFileTest, FileAsGolden) {
    const FileCase& c = GetParam();
    company_->Settings(c.separator ? std::string("CSVseparator=") + c.separator + "\n" : std::string());
    // The name holds both ";" and "|", the two separators used by the cases. If the one in use got
    // into the file unchanged, the header would split into more than 13 fields and the shape check
    // would fail.
    listtest::WriteFile(company_->root + "ANYAG.INI",
                        "[INTRASTAT]\nADATSZOLGALTATO=12345678901\nJELENTESKESZITO=87654321\n"
                        "KITOLTO=Kovács; Anna|Mária\nEMAIL=anna@example.hu\nTELEFON=+36-1-234-5678 mellék 123\n");
    // The folder is removed first, so the file read below can only come from this run.
    sys::RemoveDirTree(company_->root + "TEXT");
    ListRun run = RunStockList(*company_, std::string("LISTAKOD=721\n") + c.job);
    ASSERT_EQ(run.status, 0) << run.queue;
    std::string text = ReadFileText(company_->root + c.file);
    ExpectDeclarationShape(text, c.separator ? c.separator : ";");
    // The file carries the day of the run, which would change the golden copy daily. The loop ends
    // because the replacement does not contain the date.
    for (size_t at; (at = text.find(today())) != std::string::npos;) text.replace(at, today().size(), "<today>");
    ExpectGolden(text, std::string("intrastat_") + c.name + ".csv");
}

// The file name is not a plain date. It ends in year and month of the period, 0903 for March 2009
// and 0912 for December; the four digits before it are 2010, 2011 and 2012 for IRANY 1, 2 and 3.
INSTANTIATE_TEST_SUITE_P(
    Files, IntrastatFileTest,
    ::testing::Values(FileCase{"Dispatch", "MOD=4\nIRANY=1\nDATUM1=20090301\nDATUM2=20090331\n", nullptr,
                               "TEXT/20100903.CSV"},
                      FileCase{"DispatchBar", "MOD=4\nIRANY=2\nDATUM1=20090301\nDATUM2=20090331\n", "|",
                               "TEXT/20110903.CSV"},
                      FileCase{"ArrivalDecember", "MOD=4\nIRANY=3\nDATUM1=20091231\n", nullptr,
                               "TEXT/20120912.CSV"}),
    [](const ::testing::TestParamInfo<FileCase>& i) { return std::string(i.param.name); });

// ---- runs that leave no declaration ----

enum class Fault { None, NotCreatable, Stopped, TooMany };

// The real export with a fault put in at one step: TooMany replaces the query, Stopped acts before
// printing. None and NotCreatable change nothing here; for the latter the test prepares the disk
// instead.
class FaultExport : public TAnyagINTRASTATExportQuery {
public:
    FaultExport(TAbortWindow* abort, const char* root, TPrnOut* out, const char* file, Fault fault)
        : TAnyagINTRASTATExportQuery(nullptr, abort, root, "JOB", out, file), fault_(fault) {}
    int QueryList() override {
        if (fault_ != Fault::TooMany) return TAnyagINTRASTATExportQuery::QueryList();
        // Ten thousand groups of one line each.
        for (long i = 0; i < 10000; ++i) {
            TEMPLIST row;
            char code[16];
            // The running number makes each code different, 00000000 to 00009999, so no two rows
            // can be merged and the count stays one above what four digits can hold.
            std::snprintf(code, sizeof code, "%08ld", i);
            PutTempText(row.rec, 1, code);
            PutTempAmount(row.rec, 11, 1);
            if (int st = StoreRow(row)) return st;
        }
        return 0;
    }
    int PrintList() override {
        // Stop is pressed after the rows are gathered and before the base class prints, so the run
        // has data to write when it is broken off.
        if (fault_ == Fault::Stopped) abortWindow->HandleButtonStop();
        return TAnyagINTRASTATExportQuery::PrintList();
    }

private:
    Fault fault_;
};

struct FaultCase {
    const char* name;
    const char* job;
    Fault fault;
    int status;
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class IntrastatFileFaultTest : public IntrastatTest, public ::testing::WithParamInterface<FaultCase> {};

// A failed run must return its own status and leave the declaration of an earlier run untouched,
// byte for byte.
TEST_P(IntrastatFileFaultTest, EarlierFileStays) {
    const FaultCase& c = GetParam();
    listtest::EnsureApplication();
    listtest::DialogLog dialogs;
    sys::RemoveDirTree(company_->root + "TEXT");
    AnsiString file = company_->root + "TEXT/20100903.CSV";
    if (c.fault == Fault::NotCreatable) {
        // A plain file where the folder of the declarations should be.
        listtest::WriteFile(company_->root + "TEXT", "x");
    } else {
        sys::ForceDirectories(company_->root + "TEXT");
        listtest::WriteFile(file, "earlier\r\n");
    }
    // The job is declared before the output because TPrnOut gets a bare pointer to its info;
    // locals are destroyed in reverse order, so the info outlives its user. The same holds for the
    // window and output used by the query.
    QueueJob job(company_->root, std::string("LISTAKOD=721\n") + c.job);
    TAbortWindow abort(nullptr, "Lista", "", "", "", "", ptQueueOnly, 1);
    TPrnOut out(job.info.get());
    FaultExport q(&abort, company_->root.c_str(), &out, file.c_str(), c.fault);
    listtest::Aim(q, company_->root, 1, 7, 0);
    EXPECT_EQ(q.MakeQuery(), c.status);
    out.End();
    if (c.fault == Fault::NotCreatable) {
        EXPECT_FALSE(sys::FileExists(file));
        // TEXT is a plain file in this case. It is deleted because the root is shared and the next
        // case needs a folder of that name.
        sys::DeleteFile(company_->root + "TEXT");
    } else {
        EXPECT_EQ(ReadFileText(file), "earlier\r\n");
    }
    // Nothing is left beside it under a passing name.
    EXPECT_FALSE(sys::FileExists(company_->root + "TEXT/.20100903.CSV.part"));
}

// NoRows needs no injected fault: its April range is empty, and the earlier file must survive that
// too. The other three use the March range, which has rows, so their status comes from the fault
// alone.
INSTANTIATE_TEST_SUITE_P(
    Faults, IntrastatFileFaultTest,
    ::testing::Values(FaultCase{"NotCreatable", "MOD=4\nIRANY=1\nDATUM1=20090301\nDATUM2=20090331\n",
                                Fault::NotCreatable, 110},
                      FaultCase{"Stopped", "MOD=4\nIRANY=1\nDATUM1=20090301\nDATUM2=20090331\n", Fault::Stopped, 102},
                      FaultCase{"NoRows", "MOD=4\nIRANY=1\nDATUM1=20090401\nDATUM2=20090430\n", Fault::None, 103},
                      FaultCase{"TooManyLines", "MOD=4\nIRANY=1\nDATUM1=20090301\nDATUM2=20090331\n", Fault::TooMany,
                                kIntrastatTooManyLines}),
    [](const ::testing::TestParamInfo<FaultCase>& i) { return std::string(i.param.name); });

}  // namespace
